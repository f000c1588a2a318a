#pragma once
// System error codes in the numbering the stored texts and messages use (the
// Windows codes: 2 file not found, 5 access denied, 32 sharing violation,
// 10060 time-out ...), mapped from the errno values of this system.
#include <QString>

namespace platform {

// The Windows-style code for an errno value; unknown values map to 31
// ("general failure") so that a code is never 0 for a real failure.
int WindowsErrorFromErrno(int errnoValue);

// The errno value behind a Windows-style code, or 0 when the table has none.
int ErrnoFromWindowsError(int windowsCode);

// The calling thread's last failure: errno mapped to its Windows-style code,
// 0 when errno is 0.
int LastWindowsError();

// The system's message text for a Windows-style code: the strerror text of
// the mapped errno, or a fixed text naming the code when there is no mapping.
QString SystemErrorText(int windowsCode);

} // namespace platform
