/*
 * Counts nested requests for the wait cursor and the repaint lock, so that only the change between
 * zero and one touches the application or a window. Each Start therefore needs its own Stop.
 * WaitCursor and UpdateLock hand out the shared counters, which FinalizeMarletUtils frees. The
 * remaining functions keep no state.
 */
#include "foundation/MarletUtils.h"

#include <QCursor>
#include <QGuiApplication>
#include <QUuid>

#include <cstring>

TMarletWaitCursor::TMarletWaitCursor() : TMarletSingleton("TMarletWaitCursor")
{
}

TMarletWaitCursor::~TMarletWaitCursor()
{
    // A cursor still shown goes with the object.
    if (FWaitCount > 0 && qGuiApp)
        QGuiApplication::restoreOverrideCursor();
}

void TMarletWaitCursor::Start()
{
    if (FWaitCount == 0) {
        const QCursor* current = qGuiApp ? QGuiApplication::overrideCursor() : nullptr;
        // Kept for SaveCursor() only; Stop goes back through Qt's stack of override cursors and
        // doesn't read it.
        FSaveCursor = current ? current->shape() : Qt::ArrowCursor;
        if (qGuiApp)
            QGuiApplication::setOverrideCursor(QCursor(FWaitCursor));
    }
    ++FWaitCount;
}

void TMarletWaitCursor::Stop()
{
    if (FWaitCount <= 0)
        return;
    if (--FWaitCount == 0 && qGuiApp)
        // Pops the hourglass pushed by the outermost Start: what was shown
        // before comes back.
        QGuiApplication::restoreOverrideCursor();
}

TMarletUpdateLock::TMarletUpdateLock() : TMarletSingleton("TMarletUpdateLock")
{
}

TMarletUpdateLock::~TMarletUpdateLock()
{
    // FLocked is a QPointer, so it is null here if the window was destroyed while locked.
    if (FLockCount > 0 && FLocked)
        FLocked->setUpdatesEnabled(FWasEnabled);
}

void TMarletUpdateLock::Start(QWidget* WindowControl)
{
    // A null window still counts, which keeps the later Stop balanced, but nothing is locked until
    // the count is back at zero.
    if (FLockCount == 0 && WindowControl) {
        FLocked = WindowControl;
        FWasEnabled = WindowControl->updatesEnabled();
        WindowControl->setUpdatesEnabled(false);
    }
    ++FLockCount;
}

void TMarletUpdateLock::Start(WId WindowHandle)
{
    Start(QWidget::find(WindowHandle));
}

void TMarletUpdateLock::Stop()
{
    if (FLockCount <= 0)
        return;
    if (--FLockCount == 0) {
        if (FLocked)
            FLocked->setUpdatesEnabled(FWasEnabled);
        FLocked = nullptr;
    }
}

TMarletWaitCursor* WaitCursor()
{
    return TMarletWaitCursor::Instance();
}

TMarletUpdateLock* UpdateLock()
{
    return TMarletUpdateLock::Instance();
}

int32_t NewGuid(TGUID& Guid)
{
    const QUuid uuid = QUuid::createUuid();
    Guid.Data1 = uuid.data1;
    Guid.Data2 = uuid.data2;
    Guid.Data3 = uuid.data3;
    std::memcpy(Guid.Data4, uuid.data4, 8);
    return 0;
}

bool IsEmptyGuid(const TGUID& Guid)
{
    return Guid == TGUID();
}

int64_t MakeInt64(uint32_t Lo, uint32_t Hi)
{
    // Hi is widened before the shift, as shifting a 32-bit value by 32 is undefined. Lo 5 and Hi 1
    // give 4294967301; a set top bit in Hi gives a negative result.
    return int64_t((uint64_t(Hi) << 32) | Lo);
}

const TMarletClassInfo* GetCommonBaseClass(const TMarletClassInfo* AClass, const TMarletClassInfo* AClass2)
{
    // Both sides climb one level per round, and the InheritsFrom tests cover unequal depths: with
    // Root > X > A and Root > X > Y > B, the second round compares X with Y and returns X.
    while (AClass && AClass2) {
        if (AClass == AClass2)
            return AClass;
        if (AClass->InheritsFrom(AClass2))
            return AClass2;
        if (AClass2->InheritsFrom(AClass))
            return AClass;
        AClass = AClass->Parent;
        AClass2 = AClass2->Parent;
    }
    return nullptr;
}

void InitializeMarletUtils()
{
}

void FinalizeMarletUtils()
{
    TMarletWaitCursor::FreeInstance();
    TMarletUpdateLock::FreeInstance();
}
