#pragma once
// The base windows of the program. Every window can keep its placement and
// chosen control properties in a settings component under a key of its
// own, and is translated when it is created. Forms are made through
// CreateForm, which runs the steps that follow construction (reading the
// stored properties); the stored placement is applied on the first showing.
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class QEventLoop;
class TMarletComponentLinks;
class TMarletForm;
class TMarletStorage;

enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum class TFormPosition { poDesigned, poDefault, poScreenCenter, poMainFormCenter, poOwnerFormCenter };

// Modal results of ShowModal.
constexpr int32_t mrNone = 0;
constexpr int32_t mrOk = 1;
constexpr int32_t mrCancel = 2;
constexpr int32_t mrAbort = 3;
constexpr int32_t mrRetry = 4;
constexpr int32_t mrIgnore = 5;
constexpr int32_t mrYes = 6;
constexpr int32_t mrNo = 7;
constexpr int32_t mrClose = 8;

// A class of forms: its name, its parent class and how to make one owned by
// a widget. Containers create forms by class.
struct TMarletFormClassInfo
{
    const char* Name;
    const TMarletFormClassInfo* Parent;
    TMarletForm* (*Create)(QWidget* AOwner);
    bool InheritsFrom(const TMarletFormClassInfo* AClass) const
    {
        for (const TMarletFormClassInfo* c = this; c; c = c->Parent)
            if (c == AClass)
                return true;
        return false;
    }
};
using TMarletFormClass = const TMarletFormClassInfo*;

// Declares a form's class record; the class needs a constructor taking the
// owner widget.
#define MARLET_FORM_CLASS(ThisClass, ParentClass)                                                                    \
public:                                                                                                              \
    static TMarletFormClass StaticFormClass()                                                                       \
    {                                                                                                                \
        static const TMarletFormClassInfo info{#ThisClass, ParentClass::StaticFormClass(), [](QWidget* AOwner) {    \
                                                   return static_cast<TMarletForm*>(new ThisClass(AOwner));          \
                                               }};                                                                   \
        return &info;                                                                                                \
    }                                                                                                                \
    TMarletFormClass FormClass() const override { return StaticFormClass(); }                                       \
                                                                                                                     \
private:

// The storage services of one window, shared by the plain and the ribbon
// forms.
class TMarletFormStorage
{
public:
    explicit TMarletFormStorage(QWidget* AWindow);
    ~TMarletFormStorage();
    TMarletFormStorage(const TMarletFormStorage&) = delete;
    TMarletFormStorage& operator=(const TMarletFormStorage&) = delete;

    // Not owned; nil again once the storage component is freed.
    TMarletStorage* Storage() const;
    void SetStorage(TMarletStorage* Value);
    const QString& StorageKey() const { return FStorageKey; }
    // Leading and trailing "\" and "/" are removed.
    void SetStorageKey(const QString& Value);
    TMarletComponentLinks* StorageLinks() const { return FStorageLinks.get(); }
    bool StorePlacement() const { return FStorePlacement; }
    void SetStorePlacement(bool Value) { FStorePlacement = Value; }
    bool StoreComponents() const { return FStoreComponents; }
    void SetStoreComponents(bool Value) { FStoreComponents = Value; }
    bool Restored() const { return FRestored; }
    void SetRestored(bool Value) { FRestored = Value; }
    // Whether a window without an owner is also kept within the screen's
    // free area when it first shows (dialogs always are).
    bool FitToScreen() const { return FFitToScreen; }
    void SetFitToScreen(bool Value) { FFitToScreen = Value; }
    bool QueryEndSession() const { return FQueryEndSession; }

    // The first showing: centred when asked, then the host's show event,
    // then the stored placement, once.
    void Shown(TFormPosition APosition, const std::function<void()>& AOnShow,
               const std::function<void()>& ALoadPlacement);
    // QueryEndSession is true while the close query runs.
    bool EndSessionQuery(const std::function<bool()>& ACloseQuery);
    // Shows the window above all others without activating it.
    void ShowTopMost();

    // The placement operations; Resizable says whether the stored right and
    // bottom edges apply.
    void LoadPlacement(bool Resizable);
    void SavePlacement();
    // The linked properties; return false when the storage guard stopped
    // them (the caller then fires no event either).
    bool LoadProperties();
    bool SaveProperties();

private:
    bool PlacementUsable() const;

    QWidget* FWindow;
    QPointer<QObject> FStorageObject;
    TMarletStorage* FStorage = nullptr;
    QString FStorageKey;
    std::unique_ptr<TMarletComponentLinks> FStorageLinks;
    bool FStorePlacement = false;
    bool FStoreComponents = false;
    bool FRestored = false;
    bool FFitToScreen = false;
    bool FQueryEndSession = false;
};

class TMarletForm : public QWidget
{
public:
    using TNotifyEvent = std::function<void(TMarletForm* Sender)>;
    using TCacheQueryEvent = std::function<void(TMarletForm* Sender, bool& CanCache)>;
    using TFocusChangedEvent = std::function<void(TMarletForm* Sender, QWidget* AControl)>;
    using TCloseQueryEvent = std::function<void(TMarletForm* Sender, bool& CanClose)>;

    explicit TMarletForm(QWidget* AOwner = nullptr);
    ~TMarletForm() override;

    static TMarletFormClass StaticFormClass();
    virtual TMarletFormClass FormClass() const { return StaticFormClass(); }

    // Makes a form and runs the steps after its construction.
    template <class T, class... A>
    static T* CreateForm(A&&... Args)
    {
        T* form = new T(std::forward<A>(Args)...);
        form->AfterConstruction();
        return form;
    }
    static TMarletForm* CreateForm(TMarletFormClass AClass, QWidget* AOwner);
    // Saves what the form keeps and frees it.
    static void FreeForm(TMarletForm* AForm);

    TMarletStorage* Storage() const { return FFormStorage.Storage(); }
    void SetStorage(TMarletStorage* Value) { FFormStorage.SetStorage(Value); }
    const QString& StorageKey() const { return FFormStorage.StorageKey(); }
    void SetStorageKey(const QString& Value) { FFormStorage.SetStorageKey(Value); }
    TMarletComponentLinks* StorageLinks() const { return FFormStorage.StorageLinks(); }
    bool StorePlacement() const { return FFormStorage.StorePlacement(); }
    void SetStorePlacement(bool Value) { FFormStorage.SetStorePlacement(Value); }
    bool StoreComponents() const { return FFormStorage.StoreComponents(); }
    void SetStoreComponents(bool Value) { FFormStorage.SetStoreComponents(Value); }
    bool QueryEndSession() const { return FFormStorage.QueryEndSession(); }
    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle Value);
    TFormPosition Position() const { return FPosition; }
    void SetPosition(TFormPosition Value) { FPosition = Value; }

    virtual void LoadPlacement();
    virtual void LoadProperties();
    virtual void SavePlacement();
    virtual void SaveProperties();

    bool CacheQuery();
    // Asks OnCloseQuery whether the form may close.
    virtual bool CloseQuery();
    void DisableRedraw() { DisableRedraw(this); }
    void DisableRedraw(QWidget* AControl);
    void EnableRedraw() { EnableRedraw(this); }
    void EnableRedraw(QWidget* AControl);
    // Shows the form above all other windows, without activating it.
    void ShowTopMost();
    // Runs the end-of-session query: QueryEndSession is true while the close
    // query runs. Returns whether the session may end.
    bool HandleEndSessionQuery();

    // Shows the form modally until a modal result is set or it is closed
    // (mrCancel); returns the modal result.
    int32_t ShowModal();
    int32_t ModalResult() const { return FModalResult; }
    void SetModalResult(int32_t Value);

    TNotifyEvent OnLoadProperties;
    TNotifyEvent OnSaveProperties;
    TCacheQueryEvent OnCacheQuery;
    TFocusChangedEvent OnFocusChanged;
    TCloseQueryEvent OnCloseQuery;
    TNotifyEvent OnShow;

    // The steps after construction: the creation handling, Restored false,
    // the stored properties. CreateForm calls it.
    virtual void AfterConstruction();
    // Saves properties and placement once, before the form goes.
    void BeforeDestruction();

protected:
    // The creation handling of the abstract bases (translation).
    virtual void DoCreate() {}
    void showEvent(QShowEvent* AEvent) override;
    void closeEvent(QCloseEvent* AEvent) override;
    void hideEvent(QHideEvent* AEvent) override;

private:
    TMarletFormStorage FFormStorage;
    bool FDestroying = false;
    TFormBorderStyle FBorderStyle = TFormBorderStyle::bsSizeable;
    TFormPosition FPosition = TFormPosition::poDesigned;
    int32_t FModalResult = mrNone;
    bool FInModal = false;
    QEventLoop* FModalLoop = nullptr;
    QMetaObject::Connection FFocusConnection;
};

class TMarletDialog : public TMarletForm
{
    MARLET_FORM_CLASS(TMarletDialog, TMarletForm)
public:
    explicit TMarletDialog(QWidget* AOwner = nullptr);

    void BeginUpdateControls() { ++FUpdateCount; }
    void EndUpdateControls();
    bool LockControlsUpdate() const { return FUpdateCount != 0; }
    // Fills the controls, shows the dialog modally and stores the controls
    // when OK was pressed.
    bool Execute();

protected:
    virtual void LoadControls() {}
    virtual void SaveControls() {}
    virtual void UpdateControls() {}

private:
    int32_t FUpdateCount = 0;
};

// Moves a rectangle that lies off every screen onto the primary screen.
QRect MarletBringOnScreen(const QRect& ARect);
