/*
 * Offers Windows-style path, file, folder and drive operations on top of Linux system calls.
 * TMarletFilePath mostly works on text under a PathPolicy that sets the delimiter, drive letters
 * and case; TMarletFileSystem acts on the disk and raises EMarletFileSystemError with
 * Windows-style codes derived from errno. The file, directory and drive objects keep a name plus
 * cached details, delegate their operations to TMarletFileSystem and go stale until refreshed.
 * Times travel as day numbers counted from 1899-12-30. Deletions put off by DeleteFileAfterReboot
 * collect in one locked list, which FinalizeMarletFileSystem works off.
 */
#include "foundation/MarletFileSystem.h"

#include "foundation/MarletDateTime.h"
#include "foundation/MarletClasses_Collections.h"
#include "foundation/MarletGuid.h"
#include "foundation/MarletHash.h"
#include "foundation/MarletI18n.h"
#include "foundation/TesmarPaths.h"
#include "platform/FileShare.h"
#include "platform/SystemErrors.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTimeZone>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <mntent.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

using Policy = platform::PathPolicy;

MARLET_RESOURCESTRING(SUnnamed, "Unbenannt");
const QString UnknownDriveText = QStringLiteral("Unknown");

// Windows-style codes used beyond the errno mapping.
constexpr int ErrorPathNotFound = 3;
// Copying reports an existing target with this code, while MoveDirectory, CreateDirectory and a
// MoveFile done by renaming use ErrorAlreadyExists.
constexpr int ErrorFileExists = 80;
constexpr int ErrorNotSupported = 50;
constexpr int ErrorAlreadyExists = 183;

// Callers that use constData() of the result inline rely on the temporary living to the end of
// that statement; keep the QByteArray in a variable when the pointer is needed longer.
QByteArray Encoded(const QString& path)
{
    return QFile::encodeName(path);
}

bool ParentExists(const QString& path)
{
    // A bare name has no parent text and "/" is its own parent. Both count as having one, so their
    // errors stay "file not found".
    const QString parent = TMarletFilePath::GetDirectoryName(path);
    if (parent.isEmpty() || parent == path)
        return true;
    struct stat st = {};
    return ::stat(Encoded(parent).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The code for a failed call on path: a missing folder on the way is
// "path not found" (3) as the stored texts expect, not "file not found".
int CodeFor(int errnoValue, const QString& path)
{
    // With "/a" missing, a failed access to "/a/b.txt" gives 3; with "/a" present it gives the
    // mapped code for ENOENT. The errno value comes in as a parameter because the stat in
    // ParentExists can overwrite errno.
    if (errnoValue == ENOENT && !ParentExists(path))
        return ErrorPathNotFound;
    return platform::WindowsErrorFromErrno(errnoValue);
}

// Being noreturn, it lets callers leave out a return after it, and being void it can stand beside
// RaiseErrno in a conditional expression.
[[noreturn]] void Raise(int code)
{
    throw EMarletFileSystemError(code);
}

// Reads errno, so nothing that might change it may come between the failed call and this one.
[[noreturn]] void RaiseErrno(const QString& path)
{
    Raise(CodeFor(errno, path));
}

bool IsDelimiter(QChar c, const Policy& p)
{
    // Under a policy with drives the colon also separates, so "C:x.txt" splits into "C:" and
    // "x.txt".
    return c == p.Delimiter || (p.Drives && c == QLatin1Char(':'));
}

int LastDelimiter(const QString& path, const Policy& p)
{
    for (int i = int(path.size()) - 1; i >= 0; --i)
        if (IsDelimiter(path[i], p))
            return i;
    return -1;
}

// Index of the last of the delimiters and ".", or -1.
int LastDelimiterOrDot(const QString& path, const Policy& p)
{
    // Searching for both at once keeps a dot in a folder name from being taken for an extension:
    // in "/a.b/c" the scan stops at the slash at index 4 and never reaches the dot.
    for (int i = int(path.size()) - 1; i >= 0; --i)
        if (IsDelimiter(path[i], p) || path[i] == QLatin1Char('.'))
            return i;
    return -1;
}

Qt::CaseSensitivity Case(const Policy& p)
{
    return p.IgnoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
}

// Day numbers: days since 1899-12-30, the time of day as the fraction.
const QDate DayZero(1899, 12, 30);

double ToDayNumber(const QDateTime& t)
{
    const QDate d = t.date();
    const QTime tod = t.time();
    const double days = double(DayZero.daysTo(d));
    const double fraction = double(tod.msecsSinceStartOfDay()) / 86400000.0;
    // Before day zero the time of day is subtracted, so that the whole part still names the day:
    // 1899-12-31 06:00 is 1.25, and 1899-12-29 06:00 is -1.25.
    return days >= 0 ? days + fraction : days - fraction;
}

QDateTime FromDayNumber(double value, Qt::TimeSpec spec)
{
    // Mirrors ToDayNumber: -1.25 splits into day -1 and the absolute fraction 0.25, which is 06:00
    // on 1899-12-29. Rounding down instead of towards zero would pick the wrong day for negative
    // values.
    const double whole = std::trunc(value);
    const double fraction = std::fabs(value - whole);
    const QDate d = DayZero.addDays(qint64(whole));
    const QTime t = QTime::fromMSecsSinceStartOfDay(int(std::llround(fraction * 86400000.0)) % 86400000);
    return QDateTime(d, t, spec);
}

double TimespecToDayNumber(const struct timespec& ts, bool utc)
{
    // Anything finer than a millisecond is cut off here, so a time read and written back can
    // differ from the original by less than a millisecond.
    const qint64 ms = qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
    return ToDayNumber(utc ? QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC) : QDateTime::fromMSecsSinceEpoch(ms));
}

struct timespec DayNumberToTimespec(double value, bool utc)
{
    const qint64 ms = FromDayNumber(value, utc ? Qt::UTC : Qt::LocalTime).toMSecsSinceEpoch();
    struct timespec ts = {};
    ts.tv_sec = time_t(ms / 1000);
    ts.tv_nsec = long((ms % 1000) * 1000000);
    // Times before 1970 leave a negative remainder, but tv_nsec must lie within 0 to 999999999.
    // For -1500 ms the division gives -1 s and -500000000 ns, which becomes -2 s and +500000000
    // ns.
    if (ts.tv_nsec < 0) {
        ts.tv_nsec += 1000000000L;
        --ts.tv_sec;
    }
    return ts;
}

// What a directory entry or path looks like, through one statx call.
struct EntryInfo
{
    TMarletFileAttributes Attributes;
    struct timespec Creation = {};
    struct timespec Access = {};
    struct timespec Write = {};
    int64_t Size = 0;
    bool Directory = false;
};

// Returns false with errno from the last statx call, which callers such as GetAttributes turn into
// an error. info is written only on success.
bool ReadEntry(const QString& path, EntryInfo& info)
{
    struct statx stx = {};
    const QByteArray name = Encoded(path);
    // This first call follows links, so a link shows the kind, size and times of its target. Its
    // failure is not final, since the entry itself may still be there.
    if (statx(AT_FDCWD, name.constData(), AT_STATX_SYNC_AS_STAT, STATX_BASIC_STATS | STATX_BTIME, &stx) != 0) {
        // A dangling link is still an entry.
        if (statx(AT_FDCWD, name.constData(), AT_SYMLINK_NOFOLLOW | AT_STATX_SYNC_AS_STAT,
                  STATX_BASIC_STATS | STATX_BTIME, &stx) != 0)
            return false;
    }
    const mode_t mode = stx.stx_mode;
    // Exactly one of directory, archive and system is set. Devices, sockets and dangling links all
    // land in system.
    info.Directory = S_ISDIR(mode);
    TMarletFileAttributes a;
    if (info.Directory)
        a.Include(TMarletFileAttribute::fattrDirectory);
    else if (S_ISREG(mode))
        a.Include(TMarletFileAttribute::fattrArchive);
    else
        a.Include(TMarletFileAttribute::fattrSystem);
    // Read-only means that nobody has write permission: mode 0444 has the attribute, 0644 does
    // not. Folders never get it, in line with SetAttributes, which leaves folders alone.
    if (!info.Directory && !(mode & (S_IWUSR | S_IWGRP | S_IWOTH)))
        a.Include(TMarletFileAttribute::fattrReadOnly);
    const QString fileName = TMarletFilePath::GetFileName(path);
    // Hidden follows the Unix custom of a leading dot; the two special folder names are no hidden
    // entries.
    if (fileName.startsWith(QLatin1Char('.')) && fileName != QLatin1String(".") && fileName != QLatin1String(".."))
        a.Include(TMarletFileAttribute::fattrHidden);
    info.Attributes = a;
    auto toTs = [](const struct statx_timestamp& t) {
        struct timespec ts = {};
        ts.tv_sec = time_t(t.tv_sec);
        ts.tv_nsec = long(t.tv_nsec);
        return ts;
    };
    info.Access = toTs(stx.stx_atime);
    info.Write = toTs(stx.stx_mtime);
    // Without a birth time the file system knows only the change times.
    info.Creation = (stx.stx_mask & STATX_BTIME) ? toTs(stx.stx_btime) : toTs(stx.stx_mtime);
    info.Size = info.Directory ? 0 : int64_t(stx.stx_size);
    return true;
}

// Windows wildcards over one name: "*" and "?"; "*.*" is every name.
bool MatchesPattern(const QString& pattern, const QString& name)
{
    // "*.*" has to be caught here, because fnmatch would demand a real dot and so miss a name like
    // "Makefile".
    if (pattern.isEmpty() || pattern == QLatin1String("*") || pattern == QLatin1String("*.*"))
        return true;
    QString p;
    for (QChar c : pattern) {
        // Brackets and the backslash mean something to fnmatch but are plain characters in these
        // patterns, so "a[1].txt" is passed on as "a\[1\].txt".
        if (c == QLatin1Char('[') || c == QLatin1Char(']') || c == QLatin1Char('\\'))
            p += QLatin1Char('\\');
        p += c;
    }
    // With flags 0 the star also matches a leading dot, so hidden names are found, and upper and
    // lower case count as different.
    return fnmatch(p.toUtf8().constData(), name.toUtf8().constData(), 0) == 0;
}

// Gives bare names, not paths. A folder that cannot be opened yields an empty list and its errno
// in error, which tells it apart from an empty folder.
QStringList ListEntries(const QString& folder, int& error)
{
    QStringList names;
    error = 0;
    DIR* dir = opendir(Encoded(folder).constData());
    if (!dir) {
        error = errno;
        return names;
    }
    while (struct dirent* e = readdir(dir)) {
        const QString name = QFile::decodeName(e->d_name);
        if (name == QLatin1String(".") || name == QLatin1String(".."))
            continue;
        names.append(name);
    }
    closedir(dir);
    // readdir promises no order; sorting makes the results of GetFiles repeatable.
    names.sort();
    return names;
}

bool IsRealDirectory(const QString& path)
{
    // lstat does not follow links, so a link to a folder is no folder here. The deleting methods
    // depend on this to leave the target of such a link alone.
    struct stat st = {};
    return ::lstat(Encoded(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

struct MountEntry
{
    QString Device;
    QString MountPoint;
    QString Type;
    bool ReadOnly = false;
};

// An unreadable mount table gives an empty list rather than an error; GetLogicalDriveList turns
// that into an exception.
std::vector<MountEntry> Mounts()
{
    std::vector<MountEntry> result;
    FILE* f = setmntent("/proc/self/mounts", "r");
    if (!f)
        return result;
    struct mntent entry;
    char buffer[4096];
    // The strings in entry point into buffer, which the next round overwrites, so each field is
    // copied into the MountEntry first.
    while (getmntent_r(f, &entry, buffer, sizeof buffer)) {
        MountEntry m;
        m.Device = QFile::decodeName(entry.mnt_fsname);
        m.MountPoint = QFile::decodeName(entry.mnt_dir);
        m.Type = QString::fromLatin1(entry.mnt_type);
        m.ReadOnly = hasmntopt(&entry, "ro") != nullptr;
        result.push_back(m);
    }
    endmntent(f);
    return result;
}

// The mount that holds path: the longest mount point that is a prefix.
bool MountOf(const QString& path, MountEntry& found)
{
    const QString full = QDir::cleanPath(TMarletFilePath::GetFullPath(path));
    int best = -1;
    for (const MountEntry& m : Mounts()) {
        const QString root = m.MountPoint;
        // The added slash makes "/home" hold "/home/x" but not "/homework". The root is tested by
        // itself, since "//" would match nothing.
        const bool inside = full == root || root == QLatin1String("/")
            || full.startsWith(root + QLatin1Char('/'));
        // With >= the later of two equally long mount points wins, because a file system mounted
        // over another one hides the earlier.
        if (inside && int(root.size()) >= best) {
            best = int(root.size());
            found = m;
        }
    }
    return best >= 0;
}

// The nearest existing folder of path, so that a new file's drive is known.
QString ExistingAncestor(const QString& path)
{
    // The full path comes first, so that a relative name climbs through real folders up to the
    // root. If only "/data" exists, "/data/new/x.txt" gives "/data".
    QString p = QDir::cleanPath(TMarletFilePath::GetFullPath(path));
    for (;;) {
        struct stat st = {};
        if (::stat(Encoded(p).constData(), &st) == 0)
            return p;
        const QString up = TMarletFilePath::GetDirectoryName(p);
        // At the top GetDirectoryName returns its own argument, so without this test the loop
        // would never end.
        if (up.isEmpty() || up == p)
            return QString();
        p = up;
    }
}

TMarletDriveType DriveTypeOfStatfs(const struct statfs& fs)
{
    // The file system's magic number decides. Whatever is not listed counts as a fixed drive. The
    // cast matches the unsigned labels, some of which have bit 31 set.
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x6969UL:       // NFS
    case 0x517BUL:       // SMB
    case 0xFF534D42UL:   // CIFS
    case 0xFE534D42UL:   // SMB2
    case 0x5346414FUL:   // AFS
    case 0x73757245UL:   // Coda
    case 0x01021997UL:   // 9P
    case 0x564C:         // NCP
        return TMarletDriveType::dtypeRemoteDrive;
    case 0x01021994UL:   // tmpfs
    case 0x858458F6UL:   // ramfs
        return TMarletDriveType::dtypeRAMDisk;
    case 0x9660UL:       // ISO 9660
    case 0x15013346UL:   // UDF
        return TMarletDriveType::dtypeCDROM;
    default:
        return TMarletDriveType::dtypeFixedDrive;
    }
}

// Files left for deletion when the program ends.
std::mutex& PendingLock()
{
    // Created on first use and deliberately never destroyed, so the lock stays usable while static
    // objects are being torn down at program end. The list below is held the same way.
    static auto* lock = new std::mutex;
    return *lock;
}

QStringList& PendingDeletes()
{
    // Touch the list only while holding PendingLock().
    static auto* list = new QStringList;
    return *list;
}

// Copies data, permissions and times. Returns false solely when the progress handler aborts;
// failures raise. progress may be null, as MoveFile passes it, or an empty function, as CopyFile
// does.
bool CopyData(const QString& source, const QString& dest, const TMarletFileCopyProgressEvent* progress,
              bool replace)
{
    platform::ShareMode readMode;
    readMode.Read = true;
    // Keeps this program's openers from writing to the source while it is being copied.
    readMode.ShareWrite = false;
    int code = 0;
    const int in = platform::OpenShared(source, O_RDONLY, readMode, code);
    if (in < 0) {
        if (code == 2 && !ParentExists(source))
            code = ErrorPathNotFound;
        Raise(code);
    }
    struct stat st = {};
    fstat(in, &st);
    const QString folder = TMarletFilePath::GetDirectoryName(dest);
    // Into a temporary file beside the destination, renamed at the end, so
    // that a failed copy never leaves a half file under the wanted name.
    QByteArray temp = Encoded(TMarletFilePath::Combine(folder.isEmpty() ? QStringLiteral(".") : folder,
                                                      QStringLiteral(".ondo-copy-XXXXXX")));
    // mkstemp replaces the X characters inside temp, so from here on temp holds the real name that
    // unlink and rename need. It lies in the target's folder, which keeps the final rename within
    // one file system.
    const int out = mkstemp(temp.data());
    if (out < 0) {
        // Saved first, because close may overwrite errno.
        const int e = errno;
        close(in);
        Raise(CodeFor(e, dest));
    }
    // Clean-up for errors during the copy loop. The code is worked out as the argument, before the
    // close and unlink calls here can change errno. Raise throws, so the loop does not go on.
    auto fail = [&](int failCode) {
        close(in);
        close(out);
        unlink(temp.constData());
        Raise(failCode);
    };
    const int64_t total = int64_t(st.st_size);
    int64_t done = 0;
    std::vector<char> buffer(1 << 20);
    bool abort = false;
    // Reports 0 bytes before anything is read, which lets the handler abort early. For an empty
    // source this is the one and only call.
    if (progress && *progress) {
        (*progress)(total, done, abort);
    }
    while (!abort) {
        const ssize_t n = read(in, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(platform::LastWindowsError());
        }
        if (n == 0)
            break;
        ssize_t written = 0;
        // A single write may take part of the block, so the loop goes on from where it stopped;
        // done grows once the whole block has been written.
        while (written < n) {
            const ssize_t w = write(out, buffer.data() + written, size_t(n - written));
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                fail(platform::LastWindowsError());
            }
            written += w;
        }
        done += n;
        if (progress && *progress)
            (*progress)(total, done, abort);
    }
    // Tested after the loop, so an abort set in the report of the last block still discards the
    // copy.
    if (abort) {
        close(in);
        close(out);
        unlink(temp.constData());
        return false;
    }
    // mkstemp creates the file with access for its owner alone, so the source's permissions are
    // put on here. The times come after the last write, which would otherwise set the modification
    // time anew.
    fchmod(out, st.st_mode & 07777);
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    futimens(out, times);
    close(in);
    // Some file systems report a write error only on closing. Checking it before the rename keeps
    // a damaged copy from taking the target's name.
    if (close(out) != 0) {
        const int e = platform::LastWindowsError();
        unlink(temp.constData());
        Raise(e);
    }
    const QByteArray target = Encoded(dest);
    int rc;
    // A plain rename swaps the target in one step. RENAME_NOREPLACE makes the system itself refuse
    // an existing target, which also covers one that appeared after the check in CopyFileEx.
    if (replace)
        rc = ::rename(temp.constData(), target.constData());
    else
        rc = ::renameat2(AT_FDCWD, temp.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE);
    if (rc != 0) {
        const int e = errno;
        unlink(temp.constData());
        Raise(e == EEXIST ? ErrorFileExists : CodeFor(e, dest));
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
// Path texts

QString TMarletFilePath::GetFileName(const QString& Path, const Policy& P)
{
    // Without a delimiter the index is -1 and the whole text is the name; a path that ends in a
    // delimiter has an empty name.
    return Path.mid(LastDelimiter(Path, P) + 1);
}

QString TMarletFilePath::GetExtension(const QString& Path, const Policy& P)
{
    // Returns the extension without its dot: "a.tar.gz" gives "gz". A leading dot counts as well,
    // so ".profile" gives "profile".
    const int i = LastDelimiterOrDot(Path, P);
    if (i >= 0 && Path[i] == QLatin1Char('.'))
        return Path.mid(i + 1);
    return QString();
}

QString TMarletFilePath::RemoveExtension(const QString& Path, const Policy& P)
{
    // Removes the last extension alone: "a.tar.gz" becomes "a.tar", and ".profile" becomes empty.
    // "/a.b/c" stays as it is, because its dot is in the folder part.
    const int i = LastDelimiterOrDot(Path, P);
    if (i >= 0 && Path[i] == QLatin1Char('.'))
        return Path.left(i);
    return Path;
}

QString TMarletFilePath::GetFileNameWithoutExtension(const QString& Path, const Policy& P)
{
    return RemoveExtension(GetFileName(Path, P), P);
}

QString TMarletFilePath::GetDirectoryName(const QString& Path, const Policy& P)
{
    // Returns the parent without a trailing delimiter, except at a root: "/a/b" gives "/a", but
    // "/a" gives "/" and "C:\x" gives "C:\". A root returns itself, so loops that climb must stop
    // when the result no longer changes. A bare name gives an empty text.
    const int i = LastDelimiter(Path, P);
    if (i < 0)
        return QString();
    if (Path[i] == P.Delimiter && i > 0 && !IsDelimiter(Path[i - 1], P))
        return Path.left(i);
    return Path.left(i + 1);
}

QString TMarletFilePath::GetDriveName(const QString& Path, const Policy& P)
{
    // Without drives an absolute path has the delimiter as its drive. With drives "C:\x" gives
    // "C:", and "\\srv\share\dir" gives "\\srv\share". Relative paths give an empty text, on which
    // IsPathRooted relies.
    if (!P.Drives)
        return Path.startsWith(P.Delimiter) ? QString(P.Delimiter) : QString();
    if (Path.size() >= 2 && Path[1] == QLatin1Char(':'))
        return Path.left(2);
    const QString unc = QString(P.Delimiter) + P.Delimiter;
    if (Path.startsWith(unc)) {
        // The search starts at 2 to pass the two leading delimiters; the next delimiter ends the
        // server name and the one after it the share.
        const int server = int(Path.indexOf(P.Delimiter, 2));
        if (server < 0)
            return Path;
        const int share = int(Path.indexOf(P.Delimiter, server + 1));
        return share < 0 ? Path : Path.left(share);
    }
    return QString();
}

bool TMarletFilePath::IsPathRooted(const QString& Path, const Policy& P)
{
    return !GetDriveName(Path, P).isEmpty();
}

bool TMarletFilePath::IsRoot(const QString& Path, const Policy& P)
{
    // The comparison ignores a trailing delimiter, so "C:" and "C:\" are both roots. A relative
    // path has no drive name, and an empty text equals nothing, so it is never a root.
    return IsPathEqual(GetDriveName(Path, P), Path, P);
}

QString TMarletFilePath::AddExtension(const QString& Path, const QString& Extension, const Policy&)
{
    // An empty extension adds no dot, which lets ChangeExtension remove an extension by passing an
    // empty one.
    if (Path.isEmpty() || Extension.isEmpty())
        return Path;
    return Path + QLatin1Char('.') + Extension;
}

QString TMarletFilePath::ChangeExtension(const QString& Path, const QString& NewExtension, const Policy& P)
{
    return AddExtension(RemoveExtension(Path, P), NewExtension, P);
}

// Extensions name the kind of a file: they compare without regard to case
// on every system.
QString TMarletFilePath::ForceExtension(const QString& Path, const QString& Extension, const Policy& P)
{
    // Appends instead of replacing: "a.txt" forced to "pdf" becomes "a.txt.pdf", while "a.PDF" is
    // left as it is.
    if (GetExtension(Path, P).compare(Extension, Qt::CaseInsensitive) != 0)
        return AddExtension(Path, Extension, P);
    return Path;
}

bool TMarletFilePath::IsExtensionEqual(const QString& Path, const QString& Extension, const Policy& P)
{
    return GetExtension(Path, P).compare(Extension, Qt::CaseInsensitive) == 0;
}

bool TMarletFilePath::HasExtension(const QString& Path, const Policy& P)
{
    return !GetExtension(Path, P).isEmpty();
}

QString TMarletFilePath::AddTrailingPathDelimiter(const QString& Path, const Policy& P)
{
    // An empty path becomes the delimiter alone, which is the root under the Posix policy. Combine
    // therefore deals with empty parts before it comes here.
    if (!Path.isEmpty() && Path.endsWith(P.Delimiter))
        return Path;
    return Path + P.Delimiter;
}

QString TMarletFilePath::AddTrailingHTTPPathDelimiter(const QString& Path)
{
    return AddTrailingPathDelimiter(Path, Policy::Posix());
}

QString TMarletFilePath::RemoveTrailingPathDelimiter(const QString& Path, const Policy& P)
{
    qsizetype n = Path.size();
    // Takes off every trailing delimiter, so "/" becomes empty. CreateDirectory and ForceDirectory
    // test for that.
    while (n > 0 && Path[n - 1] == P.Delimiter)
        --n;
    return Path.left(n);
}

QString TMarletFilePath::RemoveLeadingPathDelimiter(const QString& Path, const Policy& P)
{
    qsizetype n = 0;
    while (n < Path.size() && Path[n] == P.Delimiter)
        ++n;
    return Path.mid(n);
}

QString TMarletFilePath::Combine(const QString& Path1, const QString& Path2, const Policy& P)
{
    if (Path1.isEmpty())
        return Path2;
    if (Path2.isEmpty())
        return Path1;
    // A rooted second path stands for itself, and the first one is dropped.
    if (IsPathRooted(Path2, P))
        return Path2;
    // Reached under a policy with drives, where "\b" has no drive and so is not rooted: "C:\a" and
    // "\b" give "C:\a\b". Without drives a leading delimiter already counted as rooted above.
    if (Path2.startsWith(P.Delimiter))
        return RemoveTrailingPathDelimiter(Path1, P) + Path2;
    return AddTrailingPathDelimiter(Path1, P) + Path2;
}

QString TMarletFilePath::Combine(std::initializer_list<QString> Paths, const Policy& P)
{
    QString result;
    // Joins from left to right, so a rooted part discards everything before it: "/a", "b", "/c"
    // gives "/c".
    for (const QString& part : Paths)
        result = Combine(result, part, P);
    return result;
}

QString TMarletFilePath::Combine(const QStringList& Paths, const Policy& P)
{
    QString result;
    for (const QString& part : Paths)
        result = Combine(result, part, P);
    return result;
}

QString TMarletFilePath::ChangeDirectoryName(const QString& Path, const QString& NewDirectoryName, const Policy& P)
{
    return Combine(NewDirectoryName, GetFileName(Path, P), P);
}

QString TMarletFilePath::ChangeDriveLetter(const QString& Path, QChar NewDriveLetter, const Policy& P)
{
    // Paths without a letter, such as share paths, come back unchanged.
    if (!P.Drives || Path.size() < 2 || Path[1] != QLatin1Char(':'))
        return Path;
    QString result = Path;
    result[0] = NewDriveLetter;
    return result;
}

QString TMarletFilePath::ChangeFileName(const QString& Path, const QString& NewFileName, const Policy& P)
{
    // The old extension is kept and added to the new name: "/a/b.txt" with "c" gives "/a/c.txt",
    // and with "c.pdf" it gives "/a/c.pdf.txt".
    return AddExtension(Combine(GetDirectoryName(Path, P), NewFileName, P), GetExtension(Path, P), P);
}

QString TMarletFilePath::GetFullPath(const QString& Path, const Policy& P)
{
    // Rooted paths are returned as written, so "/a/../b" is not shortened; just relative ones are
    // cleaned below.
    if (Path.isEmpty() || IsPathRooted(Path, P))
        return Path;
    // A relative path in another system's notation cannot be resolved against the current folder
    // of this one, so it stays as it is.
    if (&P != &Policy::Native() && P.Delimiter != Policy::Native().Delimiter)
        return Path;
    return QDir::cleanPath(QDir::current().absoluteFilePath(Path));
}

QString TMarletFilePath::GetLongPath(const QString& ShortPath)
{
    if (ShortPath.isEmpty())
        return QString();
    struct stat st = {};
    // A path that does not exist gives an empty text instead of an error.
    if (::stat(Encoded(ShortPath).constData(), &st) != 0)
        return QString();
    return GetFullPath(ShortPath);
}

QString TMarletFilePath::GetShortPath(const QString& LongPath)
{
    // There are no separate short names here, so both forms are the same full path.
    return GetLongPath(LongPath);
}

bool TMarletFilePath::IsPathEqual(const QString& Path1, const QString& Path2, const Policy& P)
{
    // An empty path equals nothing, not even another empty one. Without this test the added
    // delimiter would turn it into the root.
    if (Path1.isEmpty() || Path2.isEmpty())
        return false;
    // Both sides become full paths with one form of ending, so "/a" equals "/a/". This compares
    // text and does not resolve links.
    const QString a = AddTrailingPathDelimiter(GetFullPath(Path1, P), P);
    const QString b = AddTrailingPathDelimiter(GetFullPath(Path2, P), P);
    return a.compare(b, Case(P)) == 0;
}

QString TMarletFilePath::GetRelativePath(const QString& Path, const QString& BaseDirectory, const Policy& P)
{
    // Climbs from Path until an ancestor equals the base, then cuts that ancestor's length off:
    // for "/a/b/c.txt" and base "/a" the climb stops at "/a", and "/b/c.txt" loses its leading
    // slash.
    QString current = Path;
    for (;;) {
        if (IsPathEqual(current, BaseDirectory, P)) {
            // The matching ancestor's own length: the base may be written
            // differently (relative, or with a trailing delimiter).
            return RemoveLeadingPathDelimiter(Path.mid(current.size()), P);
        }
        const QString up = GetDirectoryName(current, P);
        // At the top without a match the base is no ancestor, and Path is returned unchanged.
        // IsFileInDirectory reads exactly this as "not inside".
        if (up == current || up.isEmpty())
            return Path;
        current = up;
    }
}

bool TMarletFilePath::IsPath(const QString& S, const Policy& P)
{
    // Judges the text alone, without asking the disk. With drives it takes a leading double
    // delimiter or a start like "C:\"; "C:x" is refused.
    const QString t = S.trimmed();
    if (!P.Drives)
        return t.startsWith(P.Delimiter);
    if (t.startsWith(QString(P.Delimiter) + P.Delimiter))
        return true;
    return t.size() >= 3 && t[1] == QLatin1Char(':') && t[2] == P.Delimiter;
}

QString TMarletFilePath::GetDisplayName(const QString& Path)
{
    return Path.isEmpty() ? platform::ResStr(SUnnamed) : Path;
}

namespace {

QString Stamped(const QString& path, const QString& stamp, const Policy& p)
{
    // Puts the stamp between name and extension: "/a/log.txt" with "-2024-05-01" becomes
    // "/a/log-2024-05-01.txt".
    const QString name = TMarletFilePath::GetFileNameWithoutExtension(path, p) + stamp;
    const QString file = TMarletFilePath::AddExtension(name, TMarletFilePath::GetExtension(path, p), p);
    return TMarletFilePath::Combine(TMarletFilePath::GetDirectoryName(path, p), file, p);
}

QString FileNameTwoDigits(int v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

} // namespace

QString TMarletFilePath::GetDateStampedFileName(const QString& Path, const Policy& P)
{
    return GetDateStampedFileName(Path, platform::Clock::Today(), P);
}

QString TMarletFilePath::GetDateStampedFileName(const QString& Path, double DateStamp, const Policy& P)
{
    // The time of day in DateStamp plays no part, so all calls for the same day give the same
    // name.
    const QDate d = FromDayNumber(DateStamp, Qt::LocalTime).date();
    const QString stamp = QStringLiteral("-%1-%2-%3").arg(d.year(), 4, 10, QLatin1Char('0')).arg(FileNameTwoDigits(d.month()), FileNameTwoDigits(d.day()));
    return Stamped(Path, stamp, P);
}

QString TMarletFilePath::GetTimeStampedFileName(const QString& Path, const Policy& P)
{
    return GetTimeStampedFileName(Path, platform::Clock::Now(), P);
}

QString TMarletFilePath::GetTimeStampedFileName(const QString& Path, double TimeStamp, const Policy& P)
{
    const QDateTime t = FromDayNumber(TimeStamp, Qt::LocalTime);
    const QDate d = t.date();
    // The short weekday name without an abbreviation dot, which would read
    // as the start of an extension.
    QString day = QLocale().dayName(d.dayOfWeek(), QLocale::ShortFormat);
    day.remove(QLatin1Char('.'));
    // "log.txt" becomes, with English day names, "log-2024-05-01-Wed-09-07-03.txt". The day name
    // follows the default locale, so code that parses such names must not count on its spelling or
    // length.
    const QString stamp = QStringLiteral("-%1-%2-%3-%4-%5-%6-%7")
                              .arg(d.year(), 4, 10, QLatin1Char('0'))
                              .arg(FileNameTwoDigits(d.month()), FileNameTwoDigits(d.day()), day, FileNameTwoDigits(t.time().hour()),
                                   FileNameTwoDigits(t.time().minute()), FileNameTwoDigits(t.time().second()));
    return Stamped(Path, stamp, P);
}

QString TMarletFilePath::GetGuidFileName(const TGUID& Guid, const QString& Prefix, const QString& Extension)
{
    // Pads with zeros, so that each group keeps its fixed width and the text has the usual
    // 8-4-4-4-12 form in lower case.
    const auto hex = [](uint32_t v, int width) { return QStringLiteral("%1").arg(v, width, 16, QLatin1Char('0')); };
    QString text = hex(Guid.Data1, 8) + QLatin1Char('-') + hex(Guid.Data2, 4) + QLatin1Char('-')
        + hex(Guid.Data3, 4) + QLatin1Char('-') + hex(Guid.Data4[0], 2) + hex(Guid.Data4[1], 2) + QLatin1Char('-');
    for (int i = 2; i < 8; ++i)
        text += hex(Guid.Data4[i], 2);
    // Prefix and text go in through a single arg call, so a "%2" inside Prefix is not taken for a
    // placeholder.
    if (Extension.isEmpty())
        return QStringLiteral("%1-%2").arg(Prefix, text);
    return QStringLiteral("%1-%2.%3").arg(Prefix, text, Extension);
}

QString TMarletFilePath::GetUniqueFileName(const QString& Prefix, const QString& Extension)
{
    return GetGuidFileName(TMarletGuid::NewGuid(), Prefix, Extension);
}

QString TMarletFilePath::GetTempPath()
{
    return AddTrailingPathDelimiter(QDir::tempPath());
}

QString TMarletFilePath::GetTempFileName(const QString& Prefix)
{
    // The prefix names a file, never a folder.
    QString prefix = Prefix;
    prefix.replace(QLatin1Char('/'), QLatin1Char('_'));
    QByteArray pattern = Encoded(GetTempPath() + prefix + QStringLiteral("XXXXXX.tmp"));
    // The 4 is the length of ".tmp"; the six X characters must stand right before it. The call
    // creates the file, and it is left in place, empty, to reserve the name, so the caller has to
    // delete it. On failure the result is an empty text, not an exception.
    const int fd = mkstemps(pattern.data(), 4);
    if (fd < 0)
        return QString();
    close(fd);
    return QFile::decodeName(pattern);
}

QString TMarletFilePath::GetPathFromRegistry(platform::RegistryScope RootKey, const QString& Key, const QString& Name,
                                             const QString& DefaultFileName)
{
    return platform::ReadRegistryString(RootKey, Key, Name, DefaultFileName);
}

// ---------------------------------------------------------------------------
// Files

TMarletFileAttributes TMarletFileSystem::GetAttributes(const QString& Path)
{
    EntryInfo info;
    if (!ReadEntry(Path, info))
        RaiseErrno(Path);
    return info.Attributes;
}

void TMarletFileSystem::SetAttributes(const QString& Path, TMarletFileAttributes FileAttributes)
{
    // Only read-only has a counterpart here: the write permissions.
    struct stat st = {};
    const QByteArray name = Encoded(Path);
    if (::stat(name.constData(), &st) != 0)
        RaiseErrno(Path);
    // Without write permission a folder could no longer take new entries, so folders are left as
    // they are.
    if (S_ISDIR(st.st_mode))
        return;
    mode_t mode = st.st_mode & 07777;
    // Read-only takes the write permission from everyone. Otherwise a mode that already lets
    // someone write is kept, and one without any gets the owner's back: 0444 becomes 0644, while
    // 0664 is not touched.
    if (FileAttributes.Contains(TMarletFileAttribute::fattrReadOnly))
        mode &= ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH);
    else if (!(mode & (S_IWUSR | S_IWGRP | S_IWOTH)))
        mode |= S_IWUSR;
    if (chmod(name.constData(), mode) != 0)
        RaiseErrno(Path);
}

double TMarletFileSystem::GetTime(const QString& Path, TMarletFileTimeInfo TimeInfo, bool UtcTime)
{
    EntryInfo info;
    // An empty path raises 2 directly, because no system call has run and errno would hold an
    // unrelated value. SetTime, GetSize and MoveFile follow the same pattern.
    if (Path.isEmpty() || !ReadEntry(Path, info))
        Path.isEmpty() ? Raise(2) : RaiseErrno(Path);
    switch (TimeInfo) {
    case TMarletFileTimeInfo::ftimeCreation:
        return TimespecToDayNumber(info.Creation, UtcTime);
    case TMarletFileTimeInfo::ftimeLastAccess:
        return TimespecToDayNumber(info.Access, UtcTime);
    case TMarletFileTimeInfo::ftimeLastWrite:
        break;
    }
    return TimespecToDayNumber(info.Write, UtcTime);
}

void TMarletFileSystem::SetTime(const QString& Path, double DateTime, TMarletFileTimeInfo TimeInfo, bool UtcTime)
{
    const QByteArray name = Encoded(Path);
    struct stat st = {};
    if (Path.isEmpty() || ::stat(name.constData(), &st) != 0)
        Path.isEmpty() ? Raise(2) : RaiseErrno(Path);
    // The creation time cannot be set on this system; it is left as it is.
    if (TimeInfo == TMarletFileTimeInfo::ftimeCreation)
        return;
    struct timespec times[2];
    // UTIME_OMIT tells utimensat to leave that time alone. The entry chosen below is then
    // overwritten, with access time at index 0 and write time at index 1, so the other one
    // survives.
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_nsec = UTIME_OMIT;
    times[0].tv_sec = times[1].tv_sec = 0;
    times[TimeInfo == TMarletFileTimeInfo::ftimeLastAccess ? 0 : 1] = DayNumberToTimespec(DateTime, UtcTime);
    if (utimensat(AT_FDCWD, name.constData(), times, 0) != 0)
        RaiseErrno(Path);
}

// The short forms fix the kind of time and the zone: names ending in Utc work with UTC day
// numbers, the others with local time.
double TMarletFileSystem::GetCreationTime(const QString& Path) { return GetTime(Path, TMarletFileTimeInfo::ftimeCreation, false); }
double TMarletFileSystem::GetCreationTimeUtc(const QString& Path) { return GetTime(Path, TMarletFileTimeInfo::ftimeCreation, true); }
double TMarletFileSystem::GetLastAccessTime(const QString& Path) { return GetTime(Path, TMarletFileTimeInfo::ftimeLastAccess, false); }
double TMarletFileSystem::GetLastAccessTimeUtc(const QString& Path) { return GetTime(Path, TMarletFileTimeInfo::ftimeLastAccess, true); }
double TMarletFileSystem::GetLastWriteTime(const QString& Path) { return GetTime(Path, TMarletFileTimeInfo::ftimeLastWrite, false); }
double TMarletFileSystem::GetLastWriteTimeUtc(const QString& Path) { return GetTime(Path, TMarletFileTimeInfo::ftimeLastWrite, true); }
// Both creation setters change nothing, yet still raise when the path is missing, as SetTime
// checks that first.
void TMarletFileSystem::SetCreationTime(const QString& Path, double DateTime) { SetTime(Path, DateTime, TMarletFileTimeInfo::ftimeCreation, false); }
void TMarletFileSystem::SetCreationTimeUtc(const QString& Path, double DateTime) { SetTime(Path, DateTime, TMarletFileTimeInfo::ftimeCreation, true); }
void TMarletFileSystem::SetLastAccessTime(const QString& Path, double DateTime) { SetTime(Path, DateTime, TMarletFileTimeInfo::ftimeLastAccess, false); }
void TMarletFileSystem::SetLastAccessTimeUtc(const QString& Path, double DateTime) { SetTime(Path, DateTime, TMarletFileTimeInfo::ftimeLastAccess, true); }
void TMarletFileSystem::SetLastWriteTime(const QString& Path, double DateTime) { SetTime(Path, DateTime, TMarletFileTimeInfo::ftimeLastWrite, false); }
void TMarletFileSystem::SetLastWriteTimeUtc(const QString& Path, double DateTime) { SetTime(Path, DateTime, TMarletFileTimeInfo::ftimeLastWrite, true); }

int64_t TMarletFileSystem::GetSize(const QString& Path)
{
    // Folders report 0, and a link reports the size of its target.
    EntryInfo info;
    if (Path.isEmpty() || !ReadEntry(Path, info))
        Path.isEmpty() ? Raise(2) : RaiseErrno(Path);
    return info.Size;
}

bool TMarletFileSystem::Exists(const QString& Path)
{
    if (Path.isEmpty())
        return false;
    struct stat st = {};
    // stat follows links, so a dangling link counts as missing here although ReadEntry and
    // GetFiles still see it.
    return ::stat(Encoded(Path).constData(), &st) == 0;
}

bool TMarletFileSystem::IsDirectory(const QString& Path)
{
    if (Path.isEmpty())
        return false;
    struct stat st = {};
    return ::stat(Encoded(Path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool TMarletFileSystem::IsFileInDirectory(const QString& ADirPath, const QString& AFilePath)
{
    // GetRelativePath returns its input unchanged when the folder is no ancestor. The folder
    // itself counts as inside, since its relative path is empty.
    return TMarletFilePath::GetRelativePath(AFilePath, ADirPath) != AFilePath;
}

bool TMarletFileSystem::IsRemote(const QString& Path)
{
    return GetDriveType(Path) == TMarletDriveType::dtypeRemoteDrive;
}

void TMarletFileSystem::CopyFile(const QString& SourceFileName, const QString& DestFileName, bool ReplaceExisting)
{
    // Without a handler nothing can abort the copy, so the result of CopyFileEx says nothing here
    // and is dropped.
    CopyFileEx(SourceFileName, DestFileName, TMarletFileCopyProgressEvent(), ReplaceExisting);
}

bool TMarletFileSystem::CopyFileEx(const QString& SourceFileName, const QString& DestFileName,
                                   const TMarletFileCopyProgressEvent& ProgressEvent, bool ReplaceExisting)
{
    QString dest = DestFileName;
    // When the target is a folder, the copy goes into it under the source's own name.
    if (IsDirectory(dest))
        dest = TMarletFilePath::Combine(dest, TMarletFilePath::GetFileName(SourceFileName));
    if (SourceFileName.isEmpty() || dest.isEmpty())
        Raise(2);
    // Refuses early, before any data is copied; CopyData enforces the same rule again at its final
    // rename.
    if (!ReplaceExisting && Exists(dest))
        Raise(ErrorFileExists);
    return CopyData(SourceFileName, dest, &ProgressEvent, ReplaceExisting);
}

void TMarletFileSystem::MoveFile(const QString& SourceFileName, const QString& DestFileName, bool ReplaceExisting)
{
    const QByteArray from = Encoded(SourceFileName);
    const QByteArray to = Encoded(DestFileName);
    struct stat st = {};
    // lstat looks at the link itself, so a dangling link can be moved too.
    if (SourceFileName.isEmpty() || ::lstat(from.constData(), &st) != 0)
        SourceFileName.isEmpty() ? Raise(2) : RaiseErrno(SourceFileName);
    int rc = ReplaceExisting ? ::rename(from.constData(), to.constData())
                             : ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
    if (rc == 0)
        return;
    if (errno == EEXIST || errno == ENOTEMPTY)
        Raise(ErrorAlreadyExists);
    // EXDEV means that the two paths are on different file systems. Files then go on to the copy
    // below, while folders are not copied and raise.
    if (errno != EXDEV || S_ISDIR(st.st_mode))
        RaiseErrno(DestFileName);
    // Across file systems: copy, then remove the source.
    CopyData(SourceFileName, DestFileName, nullptr, ReplaceExisting);
    // Runs after CopyData has completed, so a failed copy leaves the source in place. If the
    // removal itself fails, both files exist.
    if (::unlink(from.constData()) != 0)
        RaiseErrno(SourceFileName);
}

void TMarletFileSystem::DeleteFile(const QString& Path, bool CheckExistence, uint32_t LockedFileTimeout)
{
    if (CheckExistence && !Exists(Path))
        return;
    const QByteArray name = Encoded(Path);
    uint32_t elapsed = 0;
    for (;;) {
        int code = 0;
        // The order matters: Unix would happily unlink a file that is still open, so sharing is
        // checked first to give the sharing violation callers expect. A real folder is refused
        // with 5, while a link to a folder is unlinked like a file.
        if (Path.isEmpty())
            code = 2;
        else if (platform::IsOpenShared(Path))
            code = platform::SharingViolation;
        else if (IsRealDirectory(Path))
            code = 5;
        else if (::unlink(name.constData()) != 0)
            code = CodeFor(errno, Path);
        if (code == 0)
            return;
        // Timeout 0 means one attempt. Otherwise any failure is tried again every 100 ms: with 250
        // there are three attempts, and the last code is raised when the count reaches 300.
        if (LockedFileTimeout == 0)
            Raise(code);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        elapsed += 100;
        if (elapsed > LockedFileTimeout)
            Raise(code);
    }
}

void TMarletFileSystem::DeleteFileAfterReboot(const QString& Path, bool CheckExistence)
{
    if (CheckExistence && !Exists(Path))
        return;
    if (Path.isEmpty())
        Raise(2);
    // Here the file is merely noted, and FinalizeMarletFileSystem deletes it when the program
    // ends. The full path is stored because the current folder may change before then.
    std::lock_guard<std::mutex> lock(PendingLock());
    PendingDeletes().append(TMarletFilePath::GetFullPath(Path));
}

QString TMarletFileSystem::GetCurrentDirectory()
{
    return QDir::currentPath();
}

void TMarletFileSystem::SetCurrentDirectory(const QString& Path)
{
    if (Path.isEmpty())
        Raise(ErrorPathNotFound);
    // Changes the folder for the whole process, and with it what GetFullPath makes of relative
    // paths in any thread.
    if (::chdir(Encoded(Path).constData()) != 0)
        RaiseErrno(Path);
}

void TMarletFileSystem::CreateDirectory(const QString& Path)
{
    if (Path.isEmpty() || TMarletFilePath::IsRoot(Path))
        return;
    // Without the trailing delimiter GetDirectoryName gives the real parent; for "/a/b/" it would
    // otherwise return "/a/b" again.
    const QString p = TMarletFilePath::RemoveTrailingPathDelimiter(Path);
    if (p.isEmpty() || IsDirectory(p))
        return;
    // Missing parents are made first: for "/a/b/c" the calls go up to the first folder that exists
    // and then create downwards.
    const QString parent = TMarletFilePath::GetDirectoryName(p);
    if (!parent.isEmpty() && parent != p)
        CreateDirectory(parent);
    if (::mkdir(Encoded(p).constData(), 0777) != 0) {
        // The folder may have been created by someone else since the check above, which is just as
        // good. A file of that name is an error.
        if (errno == EEXIST && IsDirectory(p))
            return;
        if (errno == EEXIST)
            Raise(ErrorAlreadyExists);
        RaiseErrno(p);
    }
}

void TMarletFileSystem::ForceDirectory(const QString& Path)
{
    if (Path.isEmpty())
        return;
    const QString p = TMarletFilePath::RemoveTrailingPathDelimiter(Path);
    // "a/b" first forces "a", whose parent is an empty text and ends the recursion. Comparing with
    // the parent stops it at a root.
    if (!p.isEmpty() && !IsDirectory(p) && TMarletFilePath::GetDirectoryName(p) != p) {
        ForceDirectory(TMarletFilePath::GetDirectoryName(p));
        CreateDirectory(p);
    }
}

void TMarletFileSystem::ClearDirectory(const QString& Path, bool Recursiv, uint32_t LockedFileTimeout)
{
    // A missing folder is already clear and raises nothing.
    if (!Exists(Path))
        return;
    int error = 0;
    // The names are collected before the first deletion, so removing entries does not disturb the
    // listing.
    const QStringList names = ListEntries(Path, error);
    if (error != 0)
        Raise(CodeFor(error, Path));
    for (const QString& n : names) {
        const QString entry = TMarletFilePath::Combine(Path, n);
        // A link to a folder is removed as a link; what it points to stays.
        if (IsRealDirectory(entry)) {
            // Without Recursiv subfolders stay in place, and a DeleteDirectory that called this
            // will then fail on the folder that is not empty.
            if (Recursiv)
                DeleteDirectory(entry, true, LockedFileTimeout);
            continue;
        }
        EntryInfo info;
        // Passing archive alone, without read-only, makes SetAttributes give the owner write
        // permission again before the file is deleted.
        if (ReadEntry(entry, info) && info.Attributes.Contains(TMarletFileAttribute::fattrReadOnly)
            && !info.Attributes.Contains(TMarletFileAttribute::fattrSystem))
            SetAttributes(entry, TMarletFileAttributes{TMarletFileAttribute::fattrArchive});
        // The existence check is off, because Exists() is false for a dangling link, which would
        // then be left behind.
        DeleteFile(entry, false, LockedFileTimeout);
    }
}

void TMarletFileSystem::DeleteDirectory(const QString& Path, bool Recursiv, uint32_t LockedFileTimeout)
{
    if (!Exists(Path))
        return;
    // rmdir takes empty folders only, so the contents go first. If one entry cannot be deleted,
    // the exception ends the work with the entries before it already gone.
    ClearDirectory(Path, Recursiv, LockedFileTimeout);
    if (::rmdir(Encoded(Path).constData()) != 0)
        RaiseErrno(Path);
}

void TMarletFileSystem::MoveDirectory(const QString& SourceDirName, const QString& DestDirName)
{
    if (SourceDirName.isEmpty() || DestDirName.isEmpty())
        Raise(ErrorPathNotFound);
    // Never replaces an existing target, not even an empty folder, and does not copy between file
    // systems.
    if (::renameat2(AT_FDCWD, Encoded(SourceDirName).constData(), AT_FDCWD, Encoded(DestDirName).constData(),
                    RENAME_NOREPLACE) != 0) {
        if (errno == EEXIST || errno == ENOTEMPTY)
            Raise(ErrorAlreadyExists);
        // Names the path at fault, since CodeFor looks at its parent to choose between "file not
        // found" and "path not found".
        RaiseErrno(Exists(SourceDirName) ? DestDirName : SourceDirName);
    }
}

int32_t TMarletFileSystem::GetFiles(const QString& Path, const QString& SearchPattern,
                                    TMarletFileAttributes PosAttrFilter, TMarletFileAttributes NegAttrFilter,
                                    TMarletAbstractCollection* FileList)
{
    const QString full = TMarletFilePath::Combine(Path, SearchPattern);
    QString folder = TMarletFilePath::GetDirectoryName(full);
    const QString pattern = TMarletFilePath::GetFileName(full);
    if (folder.isEmpty())
        folder = QStringLiteral(".");
    int error = 0;
    const QStringList names = ListEntries(folder, error);
    if (error != 0)
        Raise(error == ENOENT ? ErrorPathNotFound : CodeFor(error, folder));
    int32_t added = 0;
    for (const QString& n : names) {
        if (!MatchesPattern(pattern, n))
            continue;
        const QString entry = TMarletFilePath::Combine(folder, n);
        EntryInfo info;
        // An entry can vanish between the listing and this call; it is then skipped instead of
        // failing the whole search.
        if (!ReadEntry(entry, info))
            continue;
        // An entry must have all attributes of PosAttrFilter and none of NegAttrFilter. An empty
        // filter on either side excludes nothing.
        if ((info.Attributes * PosAttrFilter) != PosAttrFilter || !(info.Attributes * NegAttrFilter).IsEmpty())
            continue;
        std::unique_ptr<TMarletAbstractFile> item;
        if (info.Directory) {
            item = std::make_unique<TMarletDirectory>(entry);
        } else {
            auto file = std::make_unique<TMarletFile>(entry);
            file->FSize = info.Size;
            item = std::move(file);
        }
        // Filled from the data already read, so the object needs no RefreshInfos() and no second
        // look at the disk.
        item->FAttributes = info.Attributes;
        item->FCreationTime = TimespecToDayNumber(info.Creation, false);
        item->FLastAccessTime = TimespecToDayNumber(info.Access, false);
        item->FLastWriteTime = TimespecToDayNumber(info.Write, false);
        // When Add accepts the object, release() below gives up ownership to the list. When it
        // refuses, or there is no list, the unique_ptr deletes the object and it is not counted.
        if (!FileList || !FileList->Add(item.get()))
            continue;
        item.release();
        ++added;
    }
    return added;
}

QString TMarletFileSystem::MakeFileNameUnique(const QString& Path)
{
    const QString folder = TMarletFilePath::GetDirectoryName(Path);
    const QString stem = TMarletFilePath::GetFileNameWithoutExtension(Path);
    const QString ext = TMarletFilePath::GetExtension(Path);
    QString candidate = Path;
    // If "a.txt" exists, "a (1).txt" is tried, then "a (2).txt", until a name is free. Nothing is
    // created, so the name is not reserved for the caller.
    for (int i = 1; Exists(candidate); ++i)
        candidate = TMarletFilePath::Combine(folder, TMarletFilePath::AddExtension(stem + QStringLiteral(" (%1)").arg(i), ext));
    return candidate;
}

bool TMarletFileSystem::SameFile(const QString& Path1, const QString& Path2)
{
    return TMarletFilePath::IsPathEqual(Path1, Path2);
}

TMarletFileMode TMarletFileSystem::GetFileMode(const QString& Path)
{
    // Finds out by really opening the file, first for reading and writing, then for reading alone,
    // so the answer reflects permissions and other openers at this moment. A missing file gives
    // fmodeUnknown.
    platform::ShareMode mode;
    mode.Read = true;
    mode.Write = true;
    int code = 0;
    int fd = platform::OpenShared(Path, O_RDWR, mode, code);
    if (fd >= 0) {
        close(fd);
        return TMarletFileMode::fmodeReadWrite;
    }
    mode.Write = false;
    fd = platform::OpenShared(Path, O_RDONLY, mode, code);
    if (fd >= 0) {
        close(fd);
        return TMarletFileMode::fmodeReadOnly;
    }
    return TMarletFileMode::fmodeUnknown;
}

// ---------------------------------------------------------------------------
// Drives

TMarletDriveType TMarletFileSystem::GetDriveType(const QString& Path)
{
    if (Path.isEmpty())
        return TMarletDriveType::dtypeUnknown;
    // Asking the nearest existing folder gives an answer even for a file that is still to be
    // created.
    const QString existing = ExistingAncestor(Path);
    if (existing.isEmpty())
        return TMarletDriveType::dtypeUnknown;
    struct statfs fs = {};
    if (statfs(Encoded(existing).constData(), &fs) != 0)
        return TMarletDriveType::dtypeUnknown;
    return DriveTypeOfStatfs(fs);
}

void TMarletFileSystem::GetLogicalDriveList(QStringList& DriveList)
{
    DriveList.clear();
    const std::vector<MountEntry> mounts = Mounts();
    if (mounts.empty())
        throw EMarletWin32Error(platform::LastWindowsError() ? platform::LastWindowsError() : 2);
    for (const MountEntry& m : mounts) {
        // Only file systems with storage: no proc, sysfs, cgroup and the like.
        struct statvfs vfs = {};
        // The virtual file systems report 0 blocks. Those in memory that do have blocks, such as
        // tmpfs, stay in the list.
        if (statvfs(Encoded(m.MountPoint).constData(), &vfs) != 0 || vfs.f_blocks == 0)
            continue;
        const QString root = TMarletFilePath::AddTrailingPathDelimiter(m.MountPoint);
        // Several file systems mounted on the same point are listed once.
        if (!DriveList.contains(root))
            DriveList.append(root);
    }
}

int32_t TMarletFileSystem::GetDrives(TMarletDriveTypes TypeFilter, TMarletAbstractCollection* DriveList, bool AutoRefresh)
{
    QStringList roots;
    GetLogicalDriveList(roots);
    int32_t added = 0;
    for (const QString& root : roots) {
        const TMarletDriveType type = GetDriveType(root);
        if (type == TMarletDriveType::dtypeUnknown || !TypeFilter.Contains(type))
            continue;
        auto drive = std::make_unique<TMarletDriveInfo>(root, AutoRefresh);
        // Ownership works as in GetFiles: the list takes the object over only when Add accepts it.
        if (!DriveList || !DriveList->Add(drive.get()))
            continue;
        drive.release();
        ++added;
    }
    return added;
}

QString TMarletFileSystem::QueryDosDevice(const QString& ADevice)
{
    // A single character is kept as it is, because stripping "/" would leave an empty text. An
    // empty name is treated as the root as well.
    const QString wanted = ADevice.size() > 1 ? TMarletFilePath::RemoveTrailingPathDelimiter(ADevice) : ADevice;
    for (const MountEntry& m : Mounts())
        if (m.MountPoint == wanted || (wanted.isEmpty() && m.MountPoint == QLatin1String("/")))
            return m.Device;
    throw EMarletWin32Error(2);
}

bool TMarletFileSystem::GetDriveLetter(const QString&, QChar& ADriveLetter)
{
    // No file system here has a drive letter.
    ADriveLetter = QLatin1Char(' ');
    return false;
}

bool TMarletFileSystem::HasDriveLetter(const QString& APath)
{
    QChar letter;
    return GetDriveLetter(APath, letter);
}

void TMarletFileSystem::GetDiskInfo(const QString& Path, uint32_t& SectorsPerCluster, uint32_t& BytesPerSector,
                                    int64_t& TotalNumberOfBytes, int64_t& TotalNumberOfFreeBytes)
{
    struct statvfs vfs = {};
    if (Path.isEmpty())
        Raise(ErrorPathNotFound);
    if (statvfs(Encoded(Path).constData(), &vfs) != 0)
        RaiseErrno(Path);
    // The system gives no sector size here, so 512 is assumed and the cluster expressed in it: a
    // 4096-byte fragment makes 8 sectors. The lower limit of 1 keeps the product from becoming 0.
    BytesPerSector = 512;
    SectorsPerCluster = uint32_t(std::max<unsigned long>(1, vfs.f_frsize / 512));
    // f_blocks counts in units of f_frsize. Both are widened to 64 bits before multiplying, so
    // large volumes do not overflow.
    TotalNumberOfBytes = int64_t(vfs.f_blocks) * int64_t(vfs.f_frsize);
    // f_bfree includes blocks reserved for the superuser, so an ordinary user may be able to write
    // less than this.
    TotalNumberOfFreeBytes = int64_t(vfs.f_bfree) * int64_t(vfs.f_frsize);
}

void TMarletFileSystem::PingDisk(const QString& Path)
{
    uint32_t spc = 0;
    uint32_t bps = 0;
    int64_t total = 0;
    int64_t free = 0;
    // The figures are thrown away; what counts is that GetDiskInfo raises when the path cannot be
    // reached.
    GetDiskInfo(Path, spc, bps, total, free);
}

void TMarletFileSystem::GetVolumeInfo(const QString& RootPathName, QString& VolumeLabel, uint32_t& VolumeSerialNumber,
                                      QString& FileSystemName, TMarletFileSystemFlags& FileSystemFlags)
{
    // Cleared before the first check, so after an exception the caller holds empty values and not
    // those of another volume.
    VolumeLabel.clear();
    VolumeSerialNumber = 0;
    FileSystemName.clear();
    FileSystemFlags = TMarletFileSystemFlags();
    struct statvfs vfs = {};
    if (RootPathName.isEmpty())
        Raise(ErrorPathNotFound);
    if (statvfs(Encoded(RootPathName).constData(), &vfs) != 0)
        RaiseErrno(RootPathName);
    // Keeps the low 32 bits of the file system id, as the serial number has no room for more.
    VolumeSerialNumber = uint32_t(vfs.f_fsid & 0xFFFFFFFFu);
    MountEntry mount;
    if (MountOf(RootPathName, mount)) {
        FileSystemName = mount.Type;
        // The label of a block device, where the system lists one.
        const QDir labels(QStringLiteral("/dev/disk/by-label"));
        // The entries in the label folder are links to devices, and the mounted device name may be
        // a link too, so both are resolved before comparing. A name like "tmpfs", which is no
        // existing path, resolves to an empty text and skips the search.
        const QString device = QFileInfo(mount.Device).canonicalFilePath();
        if (!device.isEmpty()) {
            for (const QFileInfo& l : labels.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
                if (l.canonicalFilePath() == device) {
                    // A blank in a label is written as \x20 in the link's name and is turned back
                    // here.
                    VolumeLabel = l.fileName().replace(QStringLiteral("\\x20"), QStringLiteral(" "));
                    break;
                }
            }
        }
    }
    using F = TMarletFileSystemFlag;
    const QString type = FileSystemName.toLower();
    // Decides by type name which file systems ignore case. An unknown or empty type counts as case
    // sensitive.
    const bool foldsCase = type == QLatin1String("vfat") || type == QLatin1String("exfat")
        || type == QLatin1String("ntfs") || type == QLatin1String("ntfs3") || type == QLatin1String("msdos");
    FileSystemFlags.Include(F::fsystemCasePreservedNames);
    if (!foldsCase)
        FileSystemFlags.Include(F::fsystemCaseSensitive);
    else
        FileSystemFlags.Include(F::fsystemUnicodeOnDisk);
    if (vfs.f_flag & ST_RDONLY)
        FileSystemFlags.Include(F::fsystemReadOnlyVolume);
    if (type.startsWith(QLatin1String("ext")) || type == QLatin1String("xfs") || type == QLatin1String("btrfs")
        || type == QLatin1String("tmpfs")) {
        FileSystemFlags.Include(F::fsystemSupportsSparseFiles);
        FileSystemFlags.Include(F::fsystemPersistentACLs);
    }
}

QString TMarletFileSystem::GetVolumeLabel(const QString& RootPathName)
{
    QString label;
    uint32_t serial = 0;
    QString name;
    TMarletFileSystemFlags flags;
    GetVolumeInfo(RootPathName, label, serial, name, flags);
    return label;
}

void TMarletFileSystem::SetVolumeLabel(const QString& RootPathName, const QString&)
{
    // Checked first, so a path that cannot be reached raises its own error rather than "not
    // supported".
    PingDisk(RootPathName);
    // Labels belong to the administrator's tools here.
    Raise(ErrorNotSupported);
}

// ---------------------------------------------------------------------------
// File objects

TMarletAbstractFile::TMarletAbstractFile(const QString& Path)
    : FFullName(Path)
{
}

TMarletAbstractFile::~TMarletAbstractFile() = default;

QString TMarletAbstractFile::Extension() const
{
    return TMarletFilePath::GetExtension(FFullName);
}

QString TMarletAbstractFile::Name() const
{
    return TMarletFilePath::GetFileName(FFullName);
}

bool TMarletAbstractFile::Exists() const
{
    return TMarletFileSystem::Exists(FFullName);
}

// Names compare as the running system compares them, which matches the hash.
bool TMarletAbstractFile::Equals(const TMarletObject* AnObject) const
{
    // The cast gives null for a null or foreign object, which makes it unequal. A file and a
    // folder object with the same full name are equal, as just the name is compared.
    const auto* other = dynamic_cast<const TMarletAbstractFile*>(AnObject);
    return other && other->FFullName.compare(FFullName, Case(Policy::Native())) == 0;
}

int32_t TMarletAbstractFile::GetHashCode() const
{
    // Lower-casing under the same policy as in Equals gives equal names equal hashes, which hashed
    // collections need.
    return ELFHashOf(Policy::Native().IgnoreCase ? FFullName.toLower() : FFullName);
}

namespace {

void Refresh(const QString& path, TMarletFileAttributes& attributes, double& creation, double& access,
             double& write, int64_t* size)
{
    EntryInfo info;
    // Raises before anything is assigned, so a failed refresh leaves the object's old values as
    // they were.
    if (!ReadEntry(path, info))
        RaiseErrno(path);
    attributes = info.Attributes;
    creation = TimespecToDayNumber(info.Creation, false);
    access = TimespecToDayNumber(info.Access, false);
    write = TimespecToDayNumber(info.Write, false);
    // Folders pass null, since they keep no size.
    if (size)
        *size = info.Size;
}

} // namespace

QString TMarletFile::DirectoryName() const
{
    return TMarletFilePath::GetDirectoryName(FFullName);
}

QString TMarletFile::DriveName() const
{
    return TMarletFilePath::GetDriveName(FFullName);
}

void TMarletFile::RefreshInfos()
{
    Refresh(FFullName, FAttributes, FCreationTime, FLastAccessTime, FLastWriteTime, &FSize);
}

void TMarletFile::Delete()
{
    // No existence check and no waiting: a missing or locked file raises at once.
    TMarletFileSystem::DeleteFile(FFullName, false, 0);
}

void TMarletFile::CopyTo(const QString& DestFileName, bool ReplaceExisting)
{
    TMarletFileSystem::CopyFile(FFullName, DestFileName, ReplaceExisting);
}

void TMarletFile::MoveTo(const QString& DestFileName, bool ReplaceExisting)
{
    // FFullName is not updated, so afterwards this object still names the old place.
    TMarletFileSystem::MoveFile(FFullName, DestFileName, ReplaceExisting);
}

QString TMarletDirectory::ParentName() const
{
    // The trailing delimiter has to go first, or "/a/b/" would give "/a/b" as its own parent.
    return TMarletFilePath::GetDirectoryName(TMarletFilePath::RemoveTrailingPathDelimiter(FFullName));
}

void TMarletDirectory::RefreshInfos()
{
    Refresh(FFullName, FAttributes, FCreationTime, FLastAccessTime, FLastWriteTime, nullptr);
}

void TMarletDirectory::Delete(bool Recursiv)
{
    TMarletFileSystem::DeleteDirectory(FFullName, Recursiv, 0);
}

void TMarletDirectory::MoveTo(const QString& DestDirName)
{
    TMarletFileSystem::MoveDirectory(FFullName, DestDirName);
}

void TMarletDirectory::Create()
{
    TMarletFileSystem::CreateDirectory(FFullName);
}

void TMarletDirectory::CreateSubdirectory(const QString& Path)
{
    // A rooted Path replaces this folder's name in Combine, so it is created where it says and not
    // below this folder.
    TMarletFileSystem::CreateDirectory(TMarletFilePath::Combine(FFullName, Path));
}

int32_t TMarletDirectory::GetFiles(const QString& SearchPattern, TMarletFileAttributes PosAttrFilter,
                                   TMarletFileAttributes NegAttrFilter, TMarletAbstractCollection* FileList)
{
    return TMarletFileSystem::GetFiles(FFullName, SearchPattern, PosAttrFilter, NegAttrFilter, FileList);
}

// ---------------------------------------------------------------------------

TMarletDriveInfo::TMarletDriveInfo(const QString& ADosDeviceName, bool AutoRefresh)
    : FDosDeviceName(ADosDeviceName)
{
    if (AutoRefresh) {
        QChar letter;
        // GetDriveLetter finds no letter on this system, so the letter keeps its initial value and
        // the refresh works with the device name.
        if (TMarletFileSystem::GetDriveLetter(FDosDeviceName, letter))
            FDriveLetter = letter;
        if (!RootPath().isEmpty())
            RefreshInfos();
    }
}

TMarletDriveInfo::TMarletDriveInfo(QChar ADriveLetter, TMarletDriveType ADriveType, bool AutoRefresh)
    : FDriveLetter(ADriveLetter.toUpper())
    , FDriveType(ADriveType)
{
    if (AutoRefresh)
        RefreshInfos();
}

TMarletDriveInfo::TMarletDriveInfo(const TMarletDriveInfo& ADriveInfo)
    : TMarletObject()
{
    // Copying relies wholly on Assign, so a new field has to be added there or copies will lose
    // it.
    Assign(&ADriveInfo);
}

TMarletDriveInfo::~TMarletDriveInfo() = default;

QString TMarletDriveInfo::RootPath() const
{
    // A blank stands for "no letter", a convention shared by the methods below. Without a letter
    // the device name, here the mount point, is the root.
    if (FDriveLetter != QLatin1Char(' '))
        return QString(FDriveLetter) + QStringLiteral(":\\");
    return FDosDeviceName;
}

void TMarletDriveInfo::ClearVolume()
{
    // Resets what was read from the volume; the letter, device name and drive type are kept.
    FVolumeLabel.clear();
    FSerialNumber = 0;
    FFileSystemFlags = TMarletFileSystemFlags();
    FFileSystemName.clear();
    FSectorsPerCluster = 0;
    FBytesPerSector = 0;
    FTotalNumberOfBytes = 0;
    FTotalNumberOfFreeBytes = 0;
}

void TMarletDriveInfo::RefreshInfos()
{
    const QString root = RootPath();
    if (root.isEmpty())
        return;
    // A letter's root does not exist on this system: its volume stays unknown.
    if (FDriveLetter != QLatin1Char(' ')) {
        FDriveType = TMarletDriveType::dtypeUnknown;
        ClearVolume();
        return;
    }
    FDriveType = TMarletFileSystem::GetDriveType(root);
    if (FDriveType == TMarletDriveType::dtypeUnknown) {
        ClearVolume();
        return;
    }
    // The two calls fill the fields in turn, so an error in the second leaves a mixture. Clearing
    // makes it all or nothing, while the drive type found above remains. The error itself is not
    // passed on.
    try {
        TMarletFileSystem::GetVolumeInfo(root, FVolumeLabel, FSerialNumber, FFileSystemName, FFileSystemFlags);
        TMarletFileSystem::GetDiskInfo(root, FSectorsPerCluster, FBytesPerSector, FTotalNumberOfBytes,
                                       FTotalNumberOfFreeBytes);
    } catch (const EMarletFileSystemError&) {
        ClearVolume();
    }
}

QString TMarletDriveInfo::DriveDisplayName() const
{
    if (FDriveLetter == QLatin1Char(' '))
        return FDosDeviceName.isEmpty() ? UnknownDriveText : FDosDeviceName;
    // Gives "C: (Data)" for a drive with a label and "C:" for one without.
    if (!FVolumeLabel.isEmpty())
        return QStringLiteral("%1: (%2)").arg(FDriveLetter).arg(FVolumeLabel);
    return QStringLiteral("%1:").arg(FDriveLetter);
}

QString TMarletDriveInfo::DrivePath() const
{
    if (FDriveLetter != QLatin1Char(' '))
        return QString(FDriveLetter) + QStringLiteral(":\\");
    // A mounted file system is reached through its mount point.
    if (!FDosDeviceName.isEmpty())
        return TMarletFilePath::AddTrailingPathDelimiter(FDosDeviceName);
    return UnknownDriveText;
}

void TMarletDriveInfo::Assign(const TMarletObject* AnObject)
{
    const auto* other = dynamic_cast<const TMarletDriveInfo*>(AnObject);
    // An object of another kind, null or this object itself leaves everything unchanged without an
    // error.
    if (!other || other == this)
        return;
    FBytesPerSector = other->FBytesPerSector;
    FDosDeviceName = other->FDosDeviceName;
    FDriveLetter = other->FDriveLetter;
    FDriveType = other->FDriveType;
    FFileSystemFlags = other->FFileSystemFlags;
    FFileSystemName = other->FFileSystemName;
    FSectorsPerCluster = other->FSectorsPerCluster;
    FSerialNumber = other->FSerialNumber;
    FTotalNumberOfBytes = other->FTotalNumberOfBytes;
    FTotalNumberOfFreeBytes = other->FTotalNumberOfFreeBytes;
    FVolumeLabel = other->FVolumeLabel;
}

// Drives without a letter are told apart by their mount point.
bool TMarletDriveInfo::Equals(const TMarletObject* AnObject) const
{
    const auto* other = dynamic_cast<const TMarletDriveInfo*>(AnObject);
    if (!other)
        return false;
    if (FDriveLetter == QLatin1Char(' ') && other->FDriveLetter == QLatin1Char(' '))
        return FDosDeviceName == other->FDosDeviceName;
    // Also covers a drive with a letter against one without: the blank differs from any letter, so
    // they are unequal.
    return FDriveLetter.toUpper() == other->FDriveLetter.toUpper();
}

int32_t TMarletDriveInfo::GetHashCode() const
{
    // Uses the same fields as Equals, with the letter in upper case, so that equal drives have
    // equal hashes.
    if (FDriveLetter == QLatin1Char(' '))
        return ELFHashOf(FDosDeviceName);
    return ELFHashOf(QString(FDriveLetter.toUpper()));
}

// ---------------------------------------------------------------------------

void InitializeMarletFileSystem()
{
}

void FinalizeMarletFileSystem()
{
    QStringList pending;
    {
        std::lock_guard<std::mutex> lock(PendingLock());
        // Takes the whole list over under the lock and deletes after releasing it, so slow disk
        // calls do not block other threads. A second call finds the list empty, and files that
        // cannot be removed are passed over silently.
        pending.swap(PendingDeletes());
    }
    for (const QString& path : pending)
        ::unlink(Encoded(path).constData());
}
