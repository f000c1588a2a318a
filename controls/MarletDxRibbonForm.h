#pragma once
// The base of windows with a ribbon: a main window whose command strip has
// tabs of button groups over actions, with the same placement and property
// storage as the plain forms.
#include "controls/MarletForms.h"

#include <QMainWindow>
#include <QString>
#include <QWidget>

#include <vector>

class QAction;
class QBoxLayout;
class QMenu;
class QStackedWidget;
class QTabBar;
class QToolButton;

// The command strip: named tabs, each with captioned groups of buttons.
class TMarletRibbon : public QWidget
{
public:
    explicit TMarletRibbon(QWidget* AParent = nullptr);

    int32_t AddTab(const QString& AName, const QString& ACaption);
    int32_t TabCount() const;
    int32_t FindTab(const QString& AName) const;
    QString TabName(int32_t ATab) const;
    int32_t ActiveTab() const;
    void SetActiveTab(int32_t ATab);
    void SetTabVisible(int32_t ATab, bool AVisible);
    bool TabVisible(int32_t ATab) const;

    // A group of buttons on a tab; returns the group's number on the strip.
    int32_t AddGroup(int32_t ATab, const QString& ACaption);
    // A button for the action in a group; large buttons show the text under
    // the icon.
    QToolButton* AddAction(int32_t AGroup, QAction* AAction, bool ALarge = false);
    void SetGroupVisible(int32_t AGroup, bool AVisible);
    bool GroupVisible(int32_t AGroup) const;
    QTabBar* Tabs() const { return FTabs; }
    // The colours of a skin name (see uColors) for the strip.
    void SetColorSchemeName(const QString& AName);
    const QString& ColorSchemeName() const { return FColorSchemeName; }
    // The button left of the tabs that opens the application menu.
    QToolButton* SetApplicationMenu(const QString& ACaption, QMenu* AMenu);
    QToolButton* ApplicationButton() const { return FApplicationButton; }
    // A small button for the action on the quick-access bar beside the tabs.
    QToolButton* AddQuickAccess(QAction* AAction);

private:
    struct TGroup
    {
        int32_t Tab;
        QBoxLayout* Buttons;
        QWidget* Frame;
        bool Visible;
    };
    QTabBar* FTabs;
    QStackedWidget* FPages;
    QToolButton* FApplicationButton = nullptr;
    QBoxLayout* FTopRow = nullptr;
    QBoxLayout* FQuickAccess = nullptr;
    std::vector<QString> FTabNames;
    // The row of groups of each tab, inside a scroll area of the pages so
    // that a narrow window scrolls the row instead of squeezing its buttons.
    std::vector<QWidget*> FTabRows;
    std::vector<TGroup> FGroups;
    QString FColorSchemeName;
};

class TMarletDxRibbonForm : public QMainWindow
{
public:
    using TNotifyEvent = std::function<void(TMarletDxRibbonForm* Sender)>;

    explicit TMarletDxRibbonForm(QWidget* AOwner = nullptr);
    ~TMarletDxRibbonForm() override;

    template <class T, class... A>
    static T* CreateForm(A&&... Args)
    {
        T* form = new T(std::forward<A>(Args)...);
        form->AfterConstruction();
        return form;
    }

    TMarletRibbon* Ribbon() const { return FRibbon; }

    TMarletStorage* Storage() const { return FFormStorage.Storage(); }
    void SetFitToScreen(bool Value) { FFormStorage.SetFitToScreen(Value); }
    void SetStorage(TMarletStorage* Value) { FFormStorage.SetStorage(Value); }
    const QString& StorageKey() const { return FFormStorage.StorageKey(); }
    void SetStorageKey(const QString& Value) { FFormStorage.SetStorageKey(Value); }
    TMarletComponentLinks* StorageLinks() const { return FFormStorage.StorageLinks(); }
    bool StorePlacement() const { return FFormStorage.StorePlacement(); }
    void SetStorePlacement(bool Value) { FFormStorage.SetStorePlacement(Value); }
    bool StoreComponents() const { return FFormStorage.StoreComponents(); }
    void SetStoreComponents(bool Value) { FFormStorage.SetStoreComponents(Value); }
    bool QueryEndSession() const { return FFormStorage.QueryEndSession(); }
    TFormPosition Position() const { return FPosition; }
    void SetPosition(TFormPosition Value) { FPosition = Value; }

    virtual void LoadPlacement();
    virtual void LoadProperties();
    virtual void SavePlacement();
    virtual void SaveProperties();
    virtual bool CloseQuery();
    void ShowTopMost();
    bool HandleEndSessionQuery();

    TNotifyEvent OnLoadProperties;
    TNotifyEvent OnSaveProperties;
    TNotifyEvent OnShow;
    std::function<void(TMarletDxRibbonForm* Sender, bool& CanClose)> OnCloseQuery;

    virtual void AfterConstruction();
    void BeforeDestruction();

protected:
    virtual void DoCreate() {}
    void showEvent(QShowEvent* AEvent) override;
    void closeEvent(QCloseEvent* AEvent) override;

private:
    TMarletFormStorage FFormStorage;
    TMarletRibbon* FRibbon;
    bool FDestroying = false;
    TFormPosition FPosition = TFormPosition::poDesigned;
};
