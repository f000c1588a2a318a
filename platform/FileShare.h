#pragma once
// Files opened with share modes: what an opener may do and what it lets
// others do at the same time, kept across descriptors and processes with
// open-file-description locks on bytes far behind any real data. Each
// opener registers what it does and what it denies, then checks the others.
#include <QString>

namespace platform {

struct ShareMode
{
    bool Read = false;        // this opener reads
    bool Write = false;       // this opener writes
    bool ShareRead = true;    // others may read meanwhile
    bool ShareWrite = true;   // others may write meanwhile
};

// Windows-style code of a sharing violation.
constexpr int SharingViolation = 32;

// Opens Path with the POSIX flags given (O_RDONLY, O_WRONLY or O_RDWR, and
// O_CREAT; O_TRUNC is applied only once the share check has passed).
// Directories are refused with code 5. Returns the descriptor, or -1 with
// windowsError set (32 when the share modes conflict).
int OpenShared(const QString& path, int flags, const ShareMode& mode, int& windowsError);

// True while any opener through OpenShared holds the file open.
bool IsOpenShared(const QString& path);

} // namespace platform
