#include "platform/FileShare.h"

#include "platform/SystemErrors.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Lock bytes near the end of the offset range: no file reaches them.
constexpr off_t LockBase = off_t(0x7FFFFFFFFFFF0000LL);
constexpr off_t OpenByte = LockBase + 1;
constexpr off_t ReadByte = LockBase + 2;
constexpr off_t WriteByte = LockBase + 3;
constexpr off_t DenyReadByte = LockBase + 4;
constexpr off_t DenyWriteByte = LockBase + 5;

int Lock(int fd, int command, short type, off_t at)
{
    struct flock fl = {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = at;
    fl.l_len = 1;
    int rc;
    do {
        rc = fcntl(fd, command, &fl);
    } while (rc != 0 && errno == EINTR);
    return rc;
}

// True when another open file description holds a lock on the byte.
bool Held(int fd, off_t at)
{
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = at;
    fl.l_len = 1;
    if (fcntl(fd, F_OFD_GETLK, &fl) != 0)
        return false;
    return fl.l_type != F_UNLCK;
}

} // namespace

int OpenShared(const QString& path, int flags, const ShareMode& mode, int& windowsError)
{
    windowsError = 0;
    const bool truncate = flags & O_TRUNC;
    const int access = flags & O_ACCMODE;
    const int rest = (flags & ~(O_TRUNC | O_ACCMODE)) | O_CLOEXEC;
    const QByteArray name = QFile::encodeName(path);
    // Read locks need a readable descriptor: a writer opens for both when it
    // may (what it may do through the handle is checked above this layer).
    bool canLock = true;
    int fd;
    if (access == O_WRONLY) {
        fd = open(name.constData(), O_RDWR | rest, 0666);
        if (fd < 0 && errno == EACCES) {
            fd = open(name.constData(), O_WRONLY | rest, 0666);
            canLock = false;
        }
    } else {
        fd = open(name.constData(), access | rest, 0666);
    }
    if (fd < 0) {
        windowsError = LastWindowsError();
        return -1;
    }
    struct stat st = {};
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        close(fd);
        windowsError = 5;
        return -1;
    }
    // Register first, then look for conflicting openers: two openers that
    // race can both see each other and both fail, but never both succeed
    // against each other's modes. Without lock support (some network file
    // systems) the modes cannot be kept; the file still opens.
    if (canLock && Lock(fd, F_OFD_SETLK, F_RDLCK, OpenByte) == 0) {
        if (mode.Read)
            Lock(fd, F_OFD_SETLK, F_RDLCK, ReadByte);
        if (mode.Write)
            Lock(fd, F_OFD_SETLK, F_RDLCK, WriteByte);
        if (!mode.ShareRead)
            Lock(fd, F_OFD_SETLK, F_RDLCK, DenyReadByte);
        if (!mode.ShareWrite)
            Lock(fd, F_OFD_SETLK, F_RDLCK, DenyWriteByte);
        const bool conflict = (mode.Read && Held(fd, DenyReadByte))
            || (mode.Write && Held(fd, DenyWriteByte))
            || (!mode.ShareRead && Held(fd, ReadByte))
            || (!mode.ShareWrite && Held(fd, WriteByte));
        if (conflict) {
            close(fd);
            windowsError = SharingViolation;
            return -1;
        }
    }
    if (truncate && ftruncate(fd, 0) != 0) {
        windowsError = LastWindowsError();
        close(fd);
        return -1;
    }
    return fd;
}

bool IsOpenShared(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    const bool held = Held(fd, OpenByte);
    close(fd);
    return held;
}

} // namespace platform
