#pragma once
// Keeping the user interface calm during long work (the wait cursor and the
// update lock, both nesting, both process-wide) and small utilities.
#include "foundation/MarletClasses.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>

// Shows the wait cursor while an operation runs. Nested Start calls share
// one cursor: the outermost Start saves the cursor and shows the hourglass
// (through the application's override cursor), the outermost Stop restores
// it. Use on the user-interface thread.
class TMarletWaitCursor : public TMarletSingleton<TMarletWaitCursor>
{
public:
    TMarletWaitCursor();
    ~TMarletWaitCursor();

    void Start();
    // Does nothing when not started.
    void Stop();

    int32_t WaitCount() const { return FWaitCount; }
    // The cursor that the outermost Start found (the arrow when there was no
    // override cursor).
    Qt::CursorShape SaveCursor() const { return FSaveCursor; }
    Qt::CursorShape WaitCursorShape() const { return FWaitCursor; }

private:
    int32_t FWaitCount = 0;
    Qt::CursorShape FWaitCursor = Qt::WaitCursor;
    Qt::CursorShape FSaveCursor = Qt::ArrowCursor;
};

// Stops one window from repainting while it is rebuilt. Only the outermost
// Start locks (one window at a time); nested starts for any window only count.
class TMarletUpdateLock : public TMarletSingleton<TMarletUpdateLock>
{
public:
    TMarletUpdateLock();
    ~TMarletUpdateLock();

    void Start(QWidget* WindowControl);
    void Start(WId WindowHandle);
    // Does nothing when not started; the outermost Stop unlocks.
    void Stop();

    int32_t LockCount() const { return FLockCount; }
    // The window locked now, nullptr when none.
    QWidget* LockedWindow() const { return FLocked.data(); }

private:
    int32_t FLockCount = 0;
    QPointer<QWidget> FLocked;
    bool FWasEnabled = true;
};

TMarletWaitCursor* WaitCursor();
TMarletUpdateLock* UpdateLock();

// Brackets a block with WaitCursor()->Start() and Stop(), also on exceptions.
class TMarletWaitCursorScope
{
public:
    TMarletWaitCursorScope() { WaitCursor()->Start(); }
    ~TMarletWaitCursorScope() { WaitCursor()->Stop(); }
    TMarletWaitCursorScope(const TMarletWaitCursorScope&) = delete;
    TMarletWaitCursorScope& operator=(const TMarletWaitCursorScope&) = delete;
};

// Fills Guid with a new random GUID; 0 on success.
int32_t NewGuid(TGUID& Guid);
bool IsEmptyGuid(const TGUID& Guid);
// The 64-bit integer of two 32-bit halves.
int64_t MakeInt64(uint32_t Lo, uint32_t Hi);
// The nearest common ancestor of two classes (nullptr when either is nullptr).
const TMarletClassInfo* GetCommonBaseClass(const TMarletClassInfo* AClass, const TMarletClassInfo* AClass2);

void InitializeMarletUtils();
// Frees the wait cursor, then the update lock.
void FinalizeMarletUtils();
