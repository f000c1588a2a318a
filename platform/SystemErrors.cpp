#include "platform/SystemErrors.h"

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

struct ErrorMapping
{
    int Errno;
    int Windows;
};

// One table, searched in order: the first row of an errno gives its code, the
// first row of a code gives its errno.
constexpr ErrorMapping Mappings[] = {
    {EACCES, 5},         // access denied
    {EPERM, 5},
    {ENOENT, 2},         // file not found
    {EINVAL, 87},        // invalid parameter
    {ESRCH, 87},
    {EINTR, 995},        // operation aborted
    {EIO, 1117},         // I/O device error
    {ENXIO, 21},         // device not ready
    {E2BIG, 87},
    {ENOEXEC, 193},      // bad executable format
    {EBADF, 6},          // invalid handle
    {ECHILD, 128},       // no child processes
    {EAGAIN, 33},        // lock violation (file locked by another process)
    {ENOMEM, 8},         // not enough memory
    {EFAULT, 487},       // invalid address
    {EBUSY, 32},         // sharing violation
    {EEXIST, 80},        // file exists
    {EEXIST, 183},       // already exists (folders, moves)
    {EPERM, 288},        // not the owner of a mutex
    {EXDEV, 17},         // not same device
    {ENODEV, 15},        // invalid drive
    {ENOENT, 3},         // path not found (a missing folder on the way)
    {ENOTDIR, 3},
    {EISDIR, 5},
    {ENFILE, 4},         // too many open files
    {EMFILE, 4},
    {ETXTBSY, 32},
    {EFBIG, 223},        // file too large
    {ENOSPC, 112},       // disk full
    {ESPIPE, 131},       // negative seek
    {EROFS, 19},         // write protected
    {EPIPE, 109},        // broken pipe
    {EDEADLK, 33},
    {ENAMETOOLONG, 206}, // file name too long
    {ENOLCK, 36},        // sharing buffer exceeded
    {ENOSYS, 50},        // not supported
    {ENOTEMPTY, 145},    // directory not empty
    {ELOOP, 1921},       // cannot be resolved (link loop)
    {EWOULDBLOCK, 10035},
    {ENOTSOCK, 10038},
    {EMSGSIZE, 10040},
    {EADDRINUSE, 10048},
    {EADDRNOTAVAIL, 10049},
    {ENETDOWN, 10050},
    {ENETUNREACH, 10051},
    {ECONNABORTED, 10053},
    {ECONNRESET, 10054},
    {ENOTCONN, 10057},
    {ETIMEDOUT, 10060},
    {ECONNREFUSED, 10061},
    {EHOSTUNREACH, 10065},
    {EALREADY, 10037},
    {EINPROGRESS, 10036},
};

constexpr int GeneralFailure = 31;

} // namespace

int WindowsErrorFromErrno(int errnoValue)
{
    if (errnoValue == 0)
        return 0;
    for (const ErrorMapping& m : Mappings)
        if (m.Errno == errnoValue)
            return m.Windows;
    return GeneralFailure;
}

int ErrnoFromWindowsError(int windowsCode)
{
    for (const ErrorMapping& m : Mappings)
        if (m.Windows == windowsCode)
            return m.Errno;
    return 0;
}

int LastWindowsError()
{
    return WindowsErrorFromErrno(errno);
}

QString SystemErrorText(int windowsCode)
{
    if (windowsCode == 0)
        return QStringLiteral("Der Vorgang wurde erfolgreich beendet.");
    const int e = ErrnoFromWindowsError(windowsCode);
    if (e == 0)
        return QStringLiteral("Unbekannter Systemfehler %1.").arg(windowsCode);
    char buffer[256] = {};
    // The GNU variant returns a pointer that may or may not be the buffer.
    const char* text = strerror_r(e, buffer, sizeof buffer);
    return QString::fromLocal8Bit(text);
}

} // namespace platform
