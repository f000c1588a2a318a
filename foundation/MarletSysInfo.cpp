/*
 * Answers questions about the computer, its user, folders, clock, volumes, network addresses and
 * screen on a Linux system. The constructor reads what is treated as fixed, such as product name,
 * processor count and architecture; the other queries ask Qt, the system or the foundation classes
 * at each call. A question without a counterpart here gets a neutral answer, an empty text, 0 or
 * false, so callers must expect these. The one instance is reached through SystemInfo(), created
 * by InitializeMarletSysInfo and given up by FinalizeMarletSysInfo.
 */
#include "foundation/MarletSysInfo.h"

#include "foundation/MarletDateTime.h"
#include "foundation/MarletFileSystem.h"
#include "foundation/MarletSockets.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QStyle>

#include <cmath>

#include <climits>
#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace {

// The folder need not exist yet, and the text is empty when Qt knows no such location. Callers
// that write there have to create it first.
QString Standard(QStandardPaths::StandardLocation location)
{
    return QStandardPaths::writableLocation(location);
}

// An XDG folder that exists, or an empty text.
QString ExistingFolder(const QString& path)
{
    return !path.isEmpty() && QDir(path).exists() ? path : QString();
}

// The first system-wide data folder of the XDG search path.
QString SysInfoCommonDataFolder(const QString& sub = QString())
{
    // This list also contains the user's own data folder, which is skipped below so that only
    // system-wide folders remain.
    const QStringList all = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    const QString own = Standard(QStandardPaths::GenericDataLocation);
    for (const QString& folder : all) {
        if (folder == own)
            continue;
        // The test covers the whole path including sub. For "applications", a data folder without
        // that subfolder is passed over and the next one is tried.
        const QString path = sub.isEmpty() ? folder : folder + QLatin1Char('/') + sub;
        if (QDir(path).exists())
            return path;
    }
    return QString();
}

// Unlike ExistingFolder, this does not check that the folder is there.
QString ConfigSubFolder(const QString& sub)
{
    return Standard(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') + sub;
}

// The values of /etc/os-release, the installation's description.
QString OsReleaseValue(const QByteArray& key)
{
    QFile file(QStringLiteral("/etc/os-release"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    while (!file.atEnd()) {
        // trimmed() also removes the line end, which would otherwise hide the closing quote from
        // the test below.
        const QByteArray line = file.readLine(4096).trimmed();
        // The "=" belongs to the comparison: without it, the key VERSION would also match a
        // VERSION_ID line.
        if (!line.startsWith(key + '='))
            continue;
        QByteArray value = line.mid(key.size() + 1);
        // Removes one matching pair of quotes, so "12" in quotes becomes 12. The size test keeps a
        // single quote character from counting as both ends of a pair.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        return QString::fromUtf8(value);
    }
    return QString();
}

// Null in a program without a QGuiApplication, such as a console tool, and also when no screen is
// connected. Callers therefore test the result and use a fallback.
QScreen* PrimaryScreen()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen() : nullptr;
}

} // namespace

TMarletSystemInfo::TMarletSystemInfo()
    : TMarletSingleton("TMarletSystemInfo")
{
    // Nothing here distinguishes a safe start.
    FBootMode = TBootMode::bmNormal;
    // Both texts stay empty when the file or the key is missing.
    FProductName = OsReleaseValue("PRETTY_NAME");
    FProductID = OsReleaseValue("VERSION_ID");
    // The page size serves as the allocation granularity. sysconf reports failure as -1, which the
    // test replaces by 4096.
    const long page = sysconf(_SC_PAGESIZE);
    FAllocationGranularity = page > 0 ? uint32_t(page) : 4096u;
    // Counts the processors online now; one switched on or off later does not change the stored
    // number. The fallback of 1 lets callers divide by it.
    const long processors = sysconf(_SC_NPROCESSORS_ONLN);
    FNumberOfProcessors = processors > 0 ? uint32_t(processors) : 1u;
    // The machine text selects the architecture below: fixed names for the 64-bit systems, a
    // pattern for i386 to i686. Any other text, or a failed uname, leaves the field at its initial
    // value.
    struct utsname u = {};
    if (uname(&u) == 0)
        FMachine = QString::fromLatin1(u.machine);
    // The architecture of the system, not of this build.
    if (FMachine == QLatin1String("x86_64") || FMachine == QLatin1String("aarch64")
        || FMachine == QLatin1String("ppc64le") || FMachine == QLatin1String("s390x")
        || FMachine == QLatin1String("riscv64"))
        FProcessorArchitecture = TProcessorArchitecture::pa64Bit;
    else if (FMachine == QLatin1String("ia64"))
        FProcessorArchitecture = TProcessorArchitecture::paIA_64;
    else if (FMachine.size() == 4 && FMachine.startsWith(QLatin1Char('i')) && FMachine.endsWith(QLatin1String("86")))
        FProcessorArchitecture = TProcessorArchitecture::pa32Bit;
}

TMarletSystemInfo::~TMarletSystemInfo() = default;

// paUnknown leaves the switch and shares the final return with any value outside the enumeration.
QString TMarletSystemInfo::ProcessorArchitectureAsString() const
{
    switch (FProcessorArchitecture) {
    case TProcessorArchitecture::pa32Bit:
        return QStringLiteral("32-Bit");
    case TProcessorArchitecture::pa64Bit:
        return QStringLiteral("64-Bit");
    case TProcessorArchitecture::paIA_64:
        return QStringLiteral("Intel Itanium Processor Family");
    case TProcessorArchitecture::paUnknown:
        break;
    }
    return QStringLiteral("Unknown");
}

QString TMarletSystemInfo::GetMyPath() const
{
    // Qt can name the program file only once an application object exists. Before that, the link
    // /proc/self/exe gives the path.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    char buffer[PATH_MAX + 1] = {};
    // readlink does not terminate the text, so the returned length decides how much of the buffer
    // is used. A failure gives -1 and so an empty path.
    const ssize_t n = readlink("/proc/self/exe", buffer, PATH_MAX);
    return n > 0 ? QFile::decodeName(QByteArray(buffer, int(n))) : QString();
}

QString TMarletSystemInfo::GetMyFileName() const
{
    return TMarletFilePath::GetFileName(GetMyPath());
}

QString TMarletSystemInfo::GetMyFolder() const
{
    return TMarletFilePath::GetDirectoryName(GetMyPath());
}

// Applies GetDirectoryName twice to the program path, once in GetMyFolder and once here.
QString TMarletSystemInfo::GetMyParentFolder() const
{
    return TMarletFilePath::GetDirectoryName(GetMyFolder());
}

QString TMarletSystemInfo::GetAppDataFolder() const { return Standard(QStandardPaths::GenericDataLocation); }
// May be empty when no system-wide data folder exists, so test it before appending a file name.
QString TMarletSystemInfo::GetCommonAppDataFolder() const { return SysInfoCommonDataFolder(); }
// Empty means that there is no such folder here. The same holds for the other getters in this
// group that return a bare QString().
QString TMarletSystemInfo::GetCommonDesktopFolder() const { return QString(); }
QString TMarletSystemInfo::GetCommonDocumentsFolder() const { return QString(); }
QString TMarletSystemInfo::GetCommonFavoritesFolder() const { return QString(); }
// Programs and start menu share one answer, because desktop systems build their menu from the
// launcher files in "applications".
QString TMarletSystemInfo::GetCommonProgramsFolder() const { return SysInfoCommonDataFolder(QStringLiteral("applications")); }
QString TMarletSystemInfo::GetCommonStartMenuFolder() const { return SysInfoCommonDataFolder(QStringLiteral("applications")); }
// Programs started at login for every user; GetStartupFolder gives the place for the current user
// alone.
QString TMarletSystemInfo::GetCommonStartupFolder() const { return ExistingFolder(QStringLiteral("/etc/xdg/autostart")); }
QString TMarletSystemInfo::GetCommonTemplatesFolder() const { return QString(); }
QString TMarletSystemInfo::GetCookiesFolder() const { return QString(); }
QString TMarletSystemInfo::GetDesktopFolder() const { return Standard(QStandardPaths::DesktopLocation); }
QString TMarletSystemInfo::GetFavoritesFolder() const { return QString(); }
QString TMarletSystemInfo::GetFontsFolder() const { return Standard(QStandardPaths::FontsLocation); }
QString TMarletSystemInfo::GetHistoryFolder() const { return QString(); }
// The cache root shared by all programs of the user, not a folder of this application.
QString TMarletSystemInfo::GetInternetCacheFolder() const { return Standard(QStandardPaths::GenericCacheLocation); }
QString TMarletSystemInfo::GetPersonalFolder() const { return Standard(QStandardPaths::DocumentsLocation); }
QString TMarletSystemInfo::GetProgramsFolder() const { return Standard(QStandardPaths::ApplicationsLocation); }
QString TMarletSystemInfo::GetRecentFolder() const { return QString(); }
QString TMarletSystemInfo::GetSendToFolder() const { return QString(); }
QString TMarletSystemInfo::GetStartMenuFolder() const { return Standard(QStandardPaths::ApplicationsLocation); }
// Returned even when the folder is missing, so that a caller can create it to register a program.
QString TMarletSystemInfo::GetStartupFolder() const { return ConfigSubFolder(QStringLiteral("autostart")); }
// Looks for the literal name "Templates" in the home folder and returns an empty text when it is
// not there.
QString TMarletSystemInfo::GetTemplatesFolder() const { return ExistingFolder(QDir::homePath() + QStringLiteral("/Templates")); }
QString TMarletSystemInfo::GetProgramFilesFolder() const { return ExistingFolder(QStringLiteral("/opt")); }
QString TMarletSystemInfo::GetProgramFilesCommonFolder() const { return ExistingFolder(QStringLiteral("/usr/share")); }

QString TMarletSystemInfo::GetWindowsFolder() const { return QString(); }
QString TMarletSystemInfo::GetWindowsSystemFolder() const { return QString(); }
// The one getter in this group with a real answer; the others around it return an empty text.
QString TMarletSystemInfo::GetWindowsTempFolder() const { return TMarletFilePath::GetTempPath(); }
QString TMarletSystemInfo::GetWindowsDriversFolder() const { return QString(); }
QString TMarletSystemInfo::GetDirectXDiagnosePath() const { return QString(); }
QString TMarletSystemInfo::GetServicesMscPath() const { return QString(); }
QString TMarletSystemInfo::GetSystemControlPath() const { return QString(); }
QString TMarletSystemInfo::GetWindowsExplorerPath() const { return QString(); }

// With the empty Windows folder above this returns the null character, so callers must test for it
// before building a path.
QChar TMarletSystemInfo::GetSystemDriveLetter() const
{
    const QString windows = GetWindowsFolder();
    return windows.isEmpty() ? QChar(0) : windows[0];
}

QString TMarletSystemInfo::GetLocalUserName() const
{
    // The strings in pw point into buffer, so the name has to be copied into a QString before the
    // method returns.
    struct passwd pw = {};
    struct passwd* found = nullptr;
    char buffer[4096];
    // getpwuid_r also returns 0 when the user has no entry, and then only found is null. In that
    // case, or when the entry does not fit the buffer, the USER variable is used.
    if (getpwuid_r(geteuid(), &pw, buffer, sizeof buffer, &found) == 0 && found && found->pw_name)
        return QString::fromLocal8Bit(found->pw_name).left(255);
    return qEnvironmentVariable("USER").left(255);
}

QString TMarletSystemInfo::GetLocalComputerName() const
{
    char buffer[HOST_NAME_MAX + 1] = {};
    // One byte less than the buffer is offered: a name that is cut off may come without a
    // terminator, and the zero in the last byte then ends it.
    if (gethostname(buffer, sizeof buffer - 1) != 0)
        return QString();
    return QString::fromLocal8Bit(buffer);
}

double TMarletSystemInfo::GetLocalDate() const
{
    return std::trunc(GetLocalTimeStamp());
}

double TMarletSystemInfo::GetLocalTime() const
{
    // Reads the clock once, so that both operands belong to the same moment. Code that needs date
    // and time together should split one time stamp too, since midnight can fall between two
    // calls.
    const double now = GetLocalTimeStamp();
    return now - std::trunc(now);
}

double TMarletSystemInfo::GetLocalTimeStamp() const
{
    return platform::Clock::Now();
}

// The same split as for the local values, but taken from the UTC clock.
double TMarletSystemInfo::GetSystemDate() const
{
    return std::trunc(GetSystemTimeStamp());
}

double TMarletSystemInfo::GetSystemTime() const
{
    const double now = GetSystemTimeStamp();
    return now - std::trunc(now);
}

double TMarletSystemInfo::GetSystemTimeStamp() const
{
    return platform::Clock::NowUtc();
}

// An EMarletException becomes an empty text, so a volume without a label and one that cannot be
// read look the same to the caller. Other exceptions pass through.
QString TMarletSystemInfo::GetVolumeName(const QString& RootPath) const
{
    try {
        return TMarletFileSystem::GetVolumeLabel(RootPath);
    } catch (const EMarletException&) {
        return QString();
    }
}

QString TMarletSystemInfo::GetVolumeSerialNumber(const QString& RootPath) const
{
    try {
        QString label;
        QString name;
        uint32_t serial = 0;
        TMarletFileSystemFlags flags;
        TMarletFileSystem::GetVolumeInfo(RootPath, label, serial, name, flags);
        // Two groups of four hex digits, upper half first, each padded with zeros: 0x1A2B003C
        // gives "1A2B-003C".
        return QStringLiteral("%1-%2")
            .arg(serial >> 16, 4, 16, QLatin1Char('0'))
            .arg(serial & 0xFFFF, 4, 16, QLatin1Char('0'))
            .toUpper();
    } catch (const EMarletException&) {
        return QString();
    }
}

// An empty host name means this computer.
QString TMarletSystemInfo::GetIPAddress(const QString& HostName) const
{
    return HostName.isEmpty() ? TMarletSocketUtils::GetHostAddress() : TMarletSocketUtils::GetHostAddress(HostName);
}

QStringList TMarletSystemInfo::GetIPAddressList(const QString& HostName) const
{
    if (HostName.isEmpty())
        return TMarletSocketUtils::GetHostAddressList();
    const std::unique_ptr<QStringList> list = TMarletSocketUtils::GetHostAddressList(HostName);
    // A null result from the lookup becomes an empty list, so callers need no pointer test.
    return list ? *list : QStringList();
}

// Width and height are constants, not read from the user's cursor settings.
int32_t TMarletSystemInfo::GetCursorWidth() const { return 32; }
int32_t TMarletSystemInfo::GetCursorHeight() const { return 32; }

int32_t TMarletSystemInfo::GetScreenWidth() const
{
    QScreen* s = PrimaryScreen();
    // Covers the primary screen only, in Qt's device-independent pixels, which differ from the
    // physical ones on a scaled display. 0 means that there is no screen to ask.
    return s ? s->geometry().width() : 0;
}

int32_t TMarletSystemInfo::GetScreenHeight() const
{
    QScreen* s = PrimaryScreen();
    return s ? s->geometry().height() : 0;
}

int32_t TMarletSystemInfo::GetHorizontalScrollbarHeight() const
{
    // Styles belong to the widgets module, so a plain QGuiApplication is not enough here and gives
    // 0.
    return qobject_cast<QApplication*>(QCoreApplication::instance())
        ? QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent)
        : 0;
}

int32_t TMarletSystemInfo::GetVerticalScrollbarWidth() const
{
    // The style has a single extent for both directions, so the two values are equal.
    return GetHorizontalScrollbarHeight();
}

uint8_t TMarletSystemInfo::GetBitsPerPixel() const
{
    QScreen* s = PrimaryScreen();
    return s ? uint8_t(s->depth()) : 0;
}

float TMarletSystemInfo::GetDPIRatio() const
{
    QScreen* s = PrimaryScreen();
    // 96 dots per inch count as 1.0, so 144 gives 1.5. Without a screen the factor is 1, which
    // leaves sizes unchanged when multiplied.
    return s ? float(s->logicalDotsPerInchY() / 96.0) : 1.0f;
}

// This system is not Windows: no Windows version is reached.
bool TMarletSystemInfo::IsWindowsVersionOrGreater(uint16_t, uint16_t, uint16_t) const { return false; }
// This and the tests below only pass major version, minor version and service pack to
// IsWindowsVersionOrGreater, so one change there changes them all.
bool TMarletSystemInfo::IsWindowsXPOrGreater() const { return IsWindowsVersionOrGreater(5, 1, 0); }
bool TMarletSystemInfo::IsWindowsXPSP1OrGreater() const { return IsWindowsVersionOrGreater(5, 1, 1); }
bool TMarletSystemInfo::IsWindowsXPSP2OrGreater() const { return IsWindowsVersionOrGreater(5, 1, 2); }
bool TMarletSystemInfo::IsWindowsXPSP3OrGreater() const { return IsWindowsVersionOrGreater(5, 1, 3); }
bool TMarletSystemInfo::IsWindowsVistaOrGreater() const { return IsWindowsVersionOrGreater(6, 0, 0); }
bool TMarletSystemInfo::IsWindowsVistaSP1OrGreater() const { return IsWindowsVersionOrGreater(6, 0, 1); }
bool TMarletSystemInfo::IsWindowsVistaSP2OrGreater() const { return IsWindowsVersionOrGreater(6, 0, 2); }
bool TMarletSystemInfo::IsWindows7OrGreater() const { return IsWindowsVersionOrGreater(6, 1, 0); }
bool TMarletSystemInfo::IsWindows7SP1OrGreater() const { return IsWindowsVersionOrGreater(6, 1, 1); }
bool TMarletSystemInfo::IsWindows8OrGreater() const { return IsWindowsVersionOrGreater(6, 2, 0); }
bool TMarletSystemInfo::IsWindows8Point1OrGreater() const { return IsWindowsVersionOrGreater(6, 3, 0); }
bool TMarletSystemInfo::IsWindows10OrGreater() const { return IsWindowsVersionOrGreater(10, 0, 0); }
bool TMarletSystemInfo::IsWindowsServer() const { return false; }
// Only the negation of IsWindowsServer and so true here. It cannot serve as a test for running on
// Windows.
bool TMarletSystemInfo::IsWindowsDesktop() const { return !IsWindowsServer(); }

// Judged by variables that SSH and xrdp sessions set and child processes inherit. A program
// started with a cleared environment is therefore taken as local.
bool TMarletSystemInfo::IsRemoteSession() const
{
    return !qEnvironmentVariable("SSH_CONNECTION").isEmpty() || !qEnvironmentVariable("SSH_CLIENT").isEmpty()
        || !qEnvironmentVariable("XRDP_SESSION").isEmpty();
}

bool TMarletSystemInfo::IsWow64() const
{
    // Pointers of 4 bytes mark a 32-bit build, and the stored architecture describes the system.
    // Both together mean a 32-bit program on a 64-bit system; a 64-bit build gets false without
    // looking further.
    return sizeof(void*) == 4 && FProcessorArchitecture == TProcessorArchitecture::pa64Bit;
}

// Nothing is switched in either method; false tells the caller so.
bool TMarletSystemInfo::EnableWow64FsRedirection() const { return false; }
bool TMarletSystemInfo::DisableWow64FsRedirection() const { return false; }

bool TMarletSystemInfo::GetDirectXVersion(QString& Version) const
{
    // Cleared so that a caller who ignores the result does not go on with an old text.
    Version.clear();
    return false;
}

// ---------------------------------------------------------------------------

TMarletSystemInfo* SystemInfo()
{
    return TMarletSystemInfo::Instance();
}

// Created at start-up, before any thread can ask for it.
void InitializeMarletSysInfo()
{
    SystemInfo();
}

// To be called at shut-down, when no other code uses SystemInfo() or a pointer kept from it any
// more.
void FinalizeMarletSysInfo()
{
    TMarletSystemInfo::FreeInstance();
}
