#pragma once
// How path texts are built on a system: the folder delimiter, whether drive
// names ("X:", "\\server\share") exist, and whether names compare without
// regard to case. The path text operations take a policy, so that the same
// rules serve the running system and the Windows paths that stored data and
// settings may still hold.
#include <QChar>

namespace platform {

struct PathPolicy
{
    QChar Delimiter;
    bool Drives;      // "X:" and "\\server\share" are drive names; ":" ends a drive
    bool IgnoreCase;  // file names compare without regard to case

    static const PathPolicy& Windows()
    {
        static const PathPolicy policy{QLatin1Char('\\'), true, true};
        return policy;
    }
    static const PathPolicy& Posix()
    {
        static const PathPolicy policy{QLatin1Char('/'), false, false};
        return policy;
    }
    // The policy of the running system.
    static const PathPolicy& Native() { return Posix(); }
};

} // namespace platform
