#pragma once
// The clean-up of a plan after a version-5 conversion: passes that remove
// objects that cannot be valid, drop references to objects outside the
// plan, rebuild back-references, put dates and clock times in order and
// remove duplicates. Progress and the user's cancel go through a sink, so
// that the conversion can run with the shell's progress dialog or without
// any user interface.
#include <QString>

#include <cstdint>

class TZETPlan;

// Where the clean-up reports its progress.
class IZETCleanupProgress
{
public:
    virtual ~IZETCleanupProgress() = default;
    virtual void Begin(const QString& ATitle, const QString& ALine, int64_t ATotal) = 0;
    // One step done; true when the user asked to cancel.
    virtual bool Step() = 0;
    virtual void End() = 0;
};

enum class TZETCleanupResult { crDone, crCancelled };

class TZETCleanup
{
public:
    // Runs every pass on APlan in its fixed order; ASink may be nil. A
    // cancel ends the sweep at once and leaves the plan as the finished
    // passes made it. Errors propagate; the plan's modification log is
    // switched back on in every case.
    TZETCleanupResult Execute(TZETPlan* APlan, IZETCleanupProgress* ASink = nullptr);

    // The message that tells the user how the run ended.
    static QString ResultMessage(TZETCleanupResult AResult);
};

// The process-wide instance the conversion uses.
TZETCleanup& GetCleanup();
