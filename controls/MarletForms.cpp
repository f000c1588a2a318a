/*
 * Gives windows a start position, a stored placement, stored properties and a modal loop.
 * TMarletFormStorage works on a window it is handed, and the form classes forward to it and add
 * their events. The order matters: AfterConstruction loads the properties, the first show applies
 * the start position, OnShow and then the stored placement, and BeforeDestruction saves both.
 * TMarletDialog wraps the modal run, with LoadControls before it and SaveControls after it on mrOk
 * only.
 */
#include "controls/MarletForms.h"

#include <algorithm>

#include "foundation/MarletPropertySaver.h"
#include "foundation/MarletStorage.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>

namespace {

// Show commands as the stored placement keeps them.
constexpr int32_t kShowNormal = 1;
constexpr int32_t kShowMinimized = 2;
constexpr int32_t kShowMaximized = 3;

int32_t FormShowCommand(const QWidget* AWindow)
{
    // Maximized is tested first: a window minimized from the maximized state carries both flags
    // and is stored as maximized.
    if (AWindow->isMaximized())
        return kShowMaximized;
    if (AWindow->isMinimized())
        return kShowMinimized;
    return kShowNormal;
}

QRect FormNormalRect(const QWidget* AWindow)
{
    // The normal geometry is the rectangle behind a maximized or minimized window. It can be
    // empty, for a child widget for instance, and then the current geometry serves.
    const QRect normal = AWindow->normalGeometry();
    return normal.isValid() && !normal.isEmpty() ? normal : AWindow->geometry();
}

} // namespace

QRect MarletBringOnScreen(const QRect& ARect)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    // Any overlap with a screen's free area is enough to leave the rectangle as it is.
    for (const QScreen* screen : screens)
        if (screen->availableGeometry().intersects(ARect))
            return ARect;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary)
        return ARect;
    const QRect area = primary->availableGeometry();
    QRect result = ARect;
    // On a free area of 1920 x 1040 at (0, 0) a lost rectangle of 2400 x 800 shrinks to 1920 x 800
    // and moves to (0, 120).
    result.setSize(ARect.size().boundedTo(area.size()));
    result.moveTopLeft(area.topLeft() + QPoint((area.width() - result.width()) / 2,
                                               (area.height() - result.height()) / 2));
    return result;
}

// ---------------------------------------------------------------------------

TMarletFormStorage::TMarletFormStorage(QWidget* AWindow)
    : FWindow(AWindow), FStorageLinks(std::make_unique<TMarletComponentLinks>(AWindow))
{
}

TMarletFormStorage::~TMarletFormStorage() = default;

TMarletStorage* TMarletFormStorage::Storage() const
{
    // FStorageObject decides whether the pointer is handed out, so the other methods ask Storage()
    // before they touch FStorage.
    return FStorageObject ? FStorage : nullptr;
}

void TMarletFormStorage::SetStorage(TMarletStorage* Value)
{
    FStorage = Value;
    FStorageObject = Value;
}

void TMarletFormStorage::SetStorageKey(const QString& Value)
{
    // Separators are trimmed at both ends and kept inside: "/Forms/Main/" becomes "Forms/Main". A
    // key of separators alone becomes empty, which PlacementUsable refuses.
    qsizetype first = 0;
    qsizetype last = Value.size();
    auto separator = [](QChar c) { return c == QLatin1Char('\\') || c == QLatin1Char('/'); };
    while (first < last && separator(Value[first]))
        ++first;
    while (last > first && separator(Value[last - 1]))
        --last;
    FStorageKey = Value.mid(first, last - first);
}

bool TMarletFormStorage::PlacementUsable() const
{
    return Storage() && FStorage->Active() && FStorePlacement && !FStorageKey.isEmpty();
}

void TMarletFormStorage::LoadPlacement(bool Resizable)
{
    if (!PlacementUsable())
        return;
    // The present values are passed as defaults. The default right edge follows the left edge just
    // read, so a left of 300 and a width of 640 give 940 and the window keeps its width.
    const QRect current = FormNormalRect(FWindow);
    const int32_t left = FStorage->ReadInteger(FStorageKey, QStringLiteral("FormLeft"), current.left());
    const int32_t top = FStorage->ReadInteger(FStorageKey, QStringLiteral("FormTop"), current.top());
    int32_t right = left + current.width();
    int32_t bottom = top + current.height();
    if (Resizable) {
        right = FStorage->ReadInteger(FStorageKey, QStringLiteral("FormRight"), right);
        bottom = FStorage->ReadInteger(FStorageKey, QStringLiteral("FormBottom"), bottom);
    }
    const int32_t show = FStorage->ReadInteger(FStorageKey, QStringLiteral("FormState"), FormShowCommand(FWindow));
    // Right and bottom are exclusive edges, as the placement keeps them.
    const QRect normal = MarletBringOnScreen(QRect(left, top, std::max(0, right - left), std::max(0, bottom - top)));
    if (show == kShowMaximized) {
        // The restored rectangle stays the normal geometry behind the
        // maximized window; the size is not set from it.
        FWindow->setGeometry(normal);
        // The state is added to the present flags after the geometry, so that leaving the
        // maximized state returns to the stored rectangle.
        FWindow->setWindowState(FWindow->windowState() | Qt::WindowMaximized);
    } else {
        FWindow->setGeometry(normal);
        if (show == kShowMinimized)
            FWindow->setWindowState(FWindow->windowState() | Qt::WindowMinimized);
    }
}

void TMarletFormStorage::SavePlacement()
{
    if (!PlacementUsable())
        return;
    const QRect normal = FormNormalRect(FWindow);
    FStorage->WriteInteger(FStorageKey, QStringLiteral("FormLeft"), normal.left());
    FStorage->WriteInteger(FStorageKey, QStringLiteral("FormTop"), normal.top());
    // QRect::right() is left + width - 1, so the exclusive edge is computed: left 100 and width
    // 800 store 900, and LoadPlacement gets 900 - 100 = 800 back.
    FStorage->WriteInteger(FStorageKey, QStringLiteral("FormRight"), normal.left() + normal.width());
    FStorage->WriteInteger(FStorageKey, QStringLiteral("FormBottom"), normal.top() + normal.height());
    FStorage->WriteInteger(FStorageKey, QStringLiteral("FormState"), FormShowCommand(FWindow));
}

// Runs on each show made by the program, but centring and loading take place only until FRestored
// is set. The stored placement is loaded last, so it overrides both the centring and any move made
// in OnShow.
void TMarletFormStorage::Shown(TFormPosition APosition, const std::function<void()>& AOnShow,
                               const std::function<void()>& ALoadPlacement)
{
    if (!FRestored && APosition == TFormPosition::poScreenCenter && FWindow->isWindow()) {
        // A dialog opens over the window it belongs to, on that window's
        // screen; a window never larger than the screen's free area and
        // never partly off it (a scale factor of 2 makes the 1024 pixels of a
        // main window 2048).
        const QWidget* owner = FWindow->parentWidget() ? FWindow->parentWidget()->window() : nullptr;
        // A hidden owner gives no useful place, so the window is treated as one without an owner
        // and goes to the primary screen.
        if (owner && !owner->isVisible())
            owner = nullptr;
        const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
        if (screen) {
            const QRect area = screen->availableGeometry();
            // The frame counts: its edges stay on the screen too.
            const QSize frame = (FWindow->frameGeometry().size() - FWindow->size()).expandedTo(QSize(0, 0));
            // A window of its own keeps the size its host gave it unless it
            // asked to fit (the main window).
            const QSize size = owner || FFitToScreen ? FWindow->size().boundedTo(area.size() - frame) : FWindow->size();
            if (size != FWindow->size())
                FWindow->resize(size);
            const QSize outer = size + frame;
            QRect placed(QPoint(), outer);
            placed.moveCenter(owner ? owner->frameGeometry().center() : area.center());
            // In an area from 0 to 1920 a window 800 wide may start between 0 and 1120. For a
            // window wider than the area the inner max() keeps the upper bound from falling below
            // the lower one, which std::clamp requires; the left edge then stays in view.
            placed.moveLeft(std::clamp(placed.left(), area.left(), std::max(area.left(), area.left() + area.width() - outer.width())));
            placed.moveTop(std::clamp(placed.top(), area.top(), std::max(area.top(), area.top() + area.height() - outer.height())));
            // move() places the corner of the frame, which is why the rectangle was built from the
            // outer size.
            FWindow->move(placed.topLeft());
        }
    }
    AOnShow();
    if (!FRestored) {
        ALoadPlacement();
        // Set after the load, so a load that throws is tried again on the next show.
        FRestored = true;
    }
}

bool TMarletFormStorage::EndSessionQuery(const std::function<bool()>& ACloseQuery)
{
    // The destructor lowers the flag on return as well as on an exception, so QueryEndSession()
    // does not stay true after the query.
    struct TReset
    {
        bool& Flag;
        ~TReset() { Flag = false; }
    } reset{FQueryEndSession};
    FQueryEndSession = true;
    return ACloseQuery();
}

void TMarletFormStorage::ShowTopMost()
{
    // The attribute has to be set before the window is shown. Changing a window flag hides a
    // visible window, so show() is needed in that case too.
    FWindow->setAttribute(Qt::WA_ShowWithoutActivating, true);
    FWindow->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    FWindow->show();
}

bool TMarletFormStorage::LoadProperties()
{
    // Unlike the placement, properties do not depend on FStorePlacement or on a non-empty key. The
    // result says whether the storage is active, not whether components were read; the forms raise
    // their own event on it.
    if (!Storage() || !FStorage->Active())
        return false;
    if (FStoreComponents)
        ReadComponentLinks(FStorage, FStorageKey, *FStorageLinks);
    return true;
}

bool TMarletFormStorage::SaveProperties()
{
    if (!Storage() || !FStorage->Active())
        return false;
    if (FStoreComponents)
        WriteComponentLinks(FStorage, FStorageKey, *FStorageLinks);
    return true;
}

// ---------------------------------------------------------------------------

TMarletForm::TMarletForm(QWidget* AOwner) : QWidget(AOwner, AOwner ? Qt::Window : Qt::WindowFlags()), FFormStorage(this)
{
    // The signal covers the whole application. isAncestorOf() keeps only controls inside this
    // form's window, so neither the form itself nor another window counts.
    FFocusConnection = QObject::connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* Now) {
        if (Now && OnFocusChanged && isAncestorOf(Now))
            OnFocusChanged(this, Now);
    });
}

TMarletForm::~TMarletForm()
{
    // Cut first, so that a focus change during the saves below no longer reaches OnFocusChanged.
    QObject::disconnect(FFocusConnection);
    BeforeDestruction();
}

TMarletFormClass TMarletForm::StaticFormClass()
{
    // The record is built on the first call and lives until the program ends, so the returned
    // pointer can be kept.
    static const TMarletFormClassInfo info{"TMarletForm", nullptr,
                                           [](QWidget* AOwner) { return new TMarletForm(AOwner); }};
    return &info;
}

TMarletForm* TMarletForm::CreateForm(TMarletFormClass AClass, QWidget* AOwner)
{
    // AfterConstruction follows as a second step because virtual calls reach a derived class only
    // after its constructor has finished.
    TMarletForm* form = AClass->Create(AOwner);
    form->AfterConstruction();
    return form;
}

void TMarletForm::FreeForm(TMarletForm* AForm)
{
    if (!AForm)
        return;
    // Called while the object is still whole, so overridden save methods run. The destructor's own
    // call then finds FDestroying set and does nothing.
    AForm->BeforeDestruction();
    delete AForm;
}

void TMarletForm::AfterConstruction()
{
    DoCreate();
    FFormStorage.SetRestored(false);
    LoadProperties();
}

void TMarletForm::BeforeDestruction()
{
    if (FDestroying)
        return;
    FDestroying = true;
    SaveProperties();
    SavePlacement();
}

void TMarletForm::SetBorderStyle(TFormBorderStyle Value)
{
    FBorderStyle = Value;
    if (Value == TFormBorderStyle::bsNone)
        setWindowFlag(Qt::FramelessWindowHint, true);
}

void TMarletForm::LoadPlacement()
{
    // Forms with another border are moved to the stored corner but keep their own size.
    FFormStorage.LoadPlacement(FBorderStyle == TFormBorderStyle::bsSizeable
                               || FBorderStyle == TFormBorderStyle::bsSizeToolWin);
}

void TMarletForm::LoadProperties()
{
    if (FFormStorage.LoadProperties() && OnLoadProperties)
        OnLoadProperties(this);
}

void TMarletForm::SavePlacement()
{
    FFormStorage.SavePlacement();
}

void TMarletForm::SaveProperties()
{
    if (FFormStorage.SaveProperties() && OnSaveProperties)
        OnSaveProperties(this);
}

bool TMarletForm::CacheQuery()
{
    bool canCache = true;
    if (OnCacheQuery)
        OnCacheQuery(this, canCache);
    return canCache;
}

bool TMarletForm::CloseQuery()
{
    bool canClose = true;
    if (OnCloseQuery)
        OnCloseQuery(this, canClose);
    return canClose;
}

void TMarletForm::DisableRedraw(QWidget* AControl)
{
    AControl->setUpdatesEnabled(false);
}

void TMarletForm::EnableRedraw(QWidget* AControl)
{
    // Without a repaint of its own: the caller repaints when it is done.
    AControl->setAttribute(Qt::WA_UpdatesDisabled, false);
}

void TMarletForm::ShowTopMost()
{
    FFormStorage.ShowTopMost();
}

bool TMarletForm::HandleEndSessionQuery()
{
    return FFormStorage.EndSessionQuery([this] { return CloseQuery(); });
}

void TMarletForm::showEvent(QShowEvent* AEvent)
{
    QWidget::showEvent(AEvent);
    if (AEvent->spontaneous())
        return;
    FFormStorage.Shown(
        FPosition,
        [this] {
            if (OnShow)
                OnShow(this);
        },
        [this] { LoadPlacement(); });
}

void TMarletForm::closeEvent(QCloseEvent* AEvent)
{
    if (!CloseQuery()) {
        AEvent->ignore();
        return;
    }
    // Closing a modal form without a result counts as cancel. The field is set directly because
    // SetModalResult would hide the form in the middle of its close event.
    if (FInModal && FModalResult == mrNone)
        FModalResult = mrCancel;
    QWidget::closeEvent(AEvent);
}

void TMarletForm::SetModalResult(int32_t Value)
{
    FModalResult = Value;
    // Outside a modal run the value is only stored, and mrNone does not end a run. hide() normally
    // stops the loop through hideEvent; quit() also covers a form that is already hidden and gets
    // no such event.
    if (FInModal && Value != mrNone) {
        hide();
        if (FModalLoop)
            FModalLoop->quit();
    }
}

int32_t TMarletForm::ShowModal()
{
    // Result, flag and loop pointer are set before show(), because OnShow runs inside it and may
    // already set a result. quit() has no effect on a loop that has not started, hence the test
    // after show() before the loop is entered.
    FModalResult = mrNone;
    FInModal = true;
    // Modality takes effect when a window is shown, so it has to be set before show().
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    FModalLoop = &loop;
    show();
    // The loop ends when a result is set or the window is hidden or closed.
    if (isVisible() && FModalResult == mrNone)
        loop.exec(QEventLoop::DialogExec);
    // The loop is a local object, so the pointer must not outlive this call. The hide() below then
    // finds it null in hideEvent.
    FModalLoop = nullptr;
    FInModal = false;
    if (isVisible())
        hide();
    setWindowModality(Qt::NonModal);
    // A form hidden without a result reports mrCancel, so callers do not get mrNone.
    return FModalResult == mrNone ? mrCancel : FModalResult;
}

void TMarletForm::hideEvent(QHideEvent* AEvent)
{
    QWidget::hideEvent(AEvent);
    // Whatever hides the form, be it a close, a result or a plain hide(), releases ShowModal here.
    if (FModalLoop)
        FModalLoop->quit();
}

// ---------------------------------------------------------------------------

TMarletDialog::TMarletDialog(QWidget* AOwner) : TMarletForm(AOwner)
{
    // A dialog border is not sizeable, so LoadPlacement leaves the dialog's size alone.
    SetBorderStyle(TFormBorderStyle::bsDialog);
}

void TMarletDialog::EndUpdateControls()
{
    // A surplus call leaves the count at zero instead of making it negative.
    if (FUpdateCount > 0)
        --FUpdateCount;
}

bool TMarletDialog::Execute()
{
    BeginUpdateControls();
    try {
        LoadControls();
    } catch (...) {
        // A failed load gets the same two closing steps as a good one, so the update count is
        // balanced before the exception goes on to the caller. The dialog is not shown in that
        // case.
        UpdateControls();
        EndUpdateControls();
        throw;
    }
    UpdateControls();
    EndUpdateControls();
    const bool result = ShowModal() == mrOk;
    // ShowModal has already hidden the dialog here, so an exception from SaveControls reaches the
    // caller with the dialog closed.
    if (result)
        SaveControls();
    return result;
}
