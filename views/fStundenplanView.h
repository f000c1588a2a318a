#pragma once
// The timetable view: the plan of one master object (class, teacher, room,
// subject, student, resource or supervision area) for one plan week, one
// time window or all weeks, in a timetable grid filled by the schedule
// adapter. The overview layout shows every object of the list side by side,
// the year layout one column per plan week. Around the grid: a header with
// the object's name and the navigation buttons, an optional footer with the
// object's info line, bottom tabs with the objects of the selected entry
// and a popup menu. While it is the active view it serves the navigation
// commands of the main window's ribbon; floating copies of it receive the
// main window's broadcasts like the embedded one.
#include "controls/fAbstractForm.h"
#include "controls/VclColors.h"
#include "views/uViewHost.h"

#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QEvent;
class QLabel;
class QMenu;
class QTabBar;
class QWheelEvent;
class TMarletButton;
class TMarletPanel;
class TScheduleGrid2;
class TZETAbstrakterTermin;
class TZETKlasse;
class TZETLehrer;
class TZETPlanEintragListe;
class TZETPlaneintrag;
class TZETPlanobjekt;
class TZETPlanobjektliste;
class TZETRaum;
class TZETSchedulerView;
class TZETStammobjekt;
class TZETStammobjektliste;
class TZETTermin;
class TZETViewInfo;
class TZETZeitrahmen;
enum class TScheduleGridLayout;

class TStundenplanViewForm : public TAbstractForm
{
    MARLET_FORM_CLASS(TStundenplanViewForm, TAbstractForm)
public:
    // Window messages of the views.
    static constexpr int32_t WM_UPDATECONTENT = 1025;
    static constexpr int32_t WM_REFRESHCONTENT = 1026;
    static constexpr int32_t WM_GOTOTERM = 1033;

    explicit TStundenplanViewForm(QWidget* AOwner = nullptr);
    ~TStundenplanViewForm() override;

    // The last timetable view created while it exists.
    static TStundenplanViewForm* LastCreated();

    TScheduleGrid2* Scheduler() const { return FScheduler; }
    TZETSchedulerView* SchedulerView() const { return FSchedulerView.get(); }
    TZETViewInfo* ViewInfo() const { return FViewInfo; }
    TZETPlanobjektliste* PlanobjektListe() const { return FPlanobjektListe; }
    TZETPlanEintragListe* PlaneintragListe() const { return FPlaneintragListe; }

    // Term index: 0 all weeks, 1 .. N a time window, N + k plan week k.
    int32_t SelTermIndex() const { return FSelTermIndex; }
    virtual void SetSelTermIndex(int32_t AValue);
    int32_t SelWeekIndex() const;
    void SetSelWeekIndex(int32_t AValue);
    TScheduleGridLayout Layout() const;
    void SetLayout(TScheduleGridLayout AValue);
    bool NewContent() const { return FNewContent; }
    int32_t IsUpdating() const { return FIsUpdating; }
    bool SchedulerTabs() const { return FSchedulerTabs; }
    bool AlternativeTiming() const { return FAlternativeTiming; }
    void SetAlternativeTiming(bool AValue) { FAlternativeTiming = AValue; }
    bool MultiColorHeader() const { return false; }
    double SelZeitpunkt() const { return FSelZeitpunkt; }

    // The view's operations, in the order of its virtual table.
    virtual void SelectionHook() {}
    virtual void UpdateTabs();
    virtual void PublishSelection();
    virtual void ApplySkin();
    virtual void UpdateFooter();
    virtual void UpdateCommands();
    virtual void ApplyFonts();
    virtual void SelectItem(int32_t AIndex);
    virtual void SelectWeek(int32_t AWeekIndex);
    virtual void SelectionChanged();
    virtual void FloatCopy();
    virtual void ChooseObject();
    virtual void ShowTermindetails();
    virtual void SynchronizeRibbon();
    virtual TZETStammobjektliste* GetDefaultViewList();
    virtual void UpdateContent(QObject* Sender);
    virtual void BeforeUpdateContent() {}
    virtual void RefreshContent();
    virtual void PostUpdateContent();

    // What is shown and selected.
    TZETStammobjekt* Stammobjekt() const;
    TZETStammobjekt* SelPlanobjekt() const { return Stammobjekt(); }
    TZETPlanobjekt* Planobjekt() const;
    TZETPlaneintrag* SelPlaneintrag() const;
    TZETAbstrakterTermin* SelAbstrakterTermin() const;
    TZETTermin* SelTermin() const;
    TZETTermin* SelRealerTermin() const;
    void SelDateTime(double& Start, double& Finish) const;
    double SelStart() const;
    double SelFinish() const;
    double SelTerminStart() const;
    double SelTerminFinish() const;
    bool GetCursorFocus(double& AStart, double& AFinish, int32_t& ADay, const TZETZeitrahmen* Z);
    int32_t SelWeekday();
    TZETKlasse* SelKlasse() const;
    TZETLehrer* SelLehrer() const;
    TZETRaum* SelRaum() const;
    bool CanGotoOtherPosition() const;

    // Navigation.
    void Clear();
    void GotoPlan(TZETStammobjekt* AStammobjekt, bool ForceWeekSchedule);
    void GotoPlanobjektWeek(TZETStammobjekt* APlanobjekt, int32_t AWeekIndex);
    void GotoPlanobjekt(TZETStammobjekt* APlanobjekt, double AStart, bool AllWeeksView);
    void GotoTermin(TZETTermin* ATermin, double AStart);
    void ShowStudent(TZETKlasse* AKlasse, double AStart, bool AllWeeksView);
    void GotoTermIndex(int32_t ATermIndex);
    void GotoOtherPosition();
    void GotoKlasse();
    void GotoLehrer();
    void GotoRaum();
    void GotoFirstPlan();
    void GotoLastPlan();
    void GotoNextPlan();
    void GotoPrevPlan();
    void GotoNextWeek();
    void GotoPrevWeek();
    void ChooseWeek();
    void AllWeeks();
    void ThisWeek();
    void GotoDate(double ADate);
    void ShowOutOfDate();
    void GotoDay(int32_t ADay);
    void MoveDay(int32_t ADelta);
    void ToggleBlackAndWhite();

    TZETPlaneintrag* FindPlaneintrag(const TZETTermin* ATermin, double AStart) const;
    void MarkTermin(const TZETTermin* ATermin);
    void BeginAutom();
    void StopAutom();
    bool RessourcenZuordnen();
    bool FollowButtonDown() const;
    void SetFormFocus();
    void UpdateSchedulerContent();
    void UpdateHeader();

    // The header's texts and layout, read by tests.
    TMarletPanel* HeaderPanel() const { return FHeaderPanel; }
    TMarletButton* HeaderButton() const { return FHeaderButton; }
    TMarletButton* TodaysWeekButton() const { return FTodaysWeekButton; }
    QWidget* LeftButtonPanel() const { return FLeftButtonPanel; }
    QWidget* WeekButtonsPanel() const { return FWeekButtonsPanel; }
    TMarletButton* PrevDataCommand() const { return FPrevDataCommand; }
    TMarletButton* NextDataCommand() const { return FNextDataCommand; }
    TMarletButton* PrevWeekCommand() const { return FPrevWeekCommand; }
    TMarletButton* NextWeekCommand() const { return FNextWeekCommand; }
    QLabel* GruppenLabel() const { return FGruppenLabel; }
    TMarletPanel* FooterPanel() const { return FFooterPanel; }
    QLabel* FooterLabel() const { return FFooterLabel; }
    QTabBar* TabControl() const { return FTabControl; }
    QMenu* PopupMenu() const { return FPopupMenu; }
    // The objects of the bottom tabs, in tab order (the first tab has none).
    const std::vector<TZETStammobjekt*>& TabObjects() const { return FTabObjects; }
    void TabControlClick(int32_t ATabIndex);
    // The header colour that UpdateHeader chose (clNone: the default).
    TColor HeaderColor() const { return FHeaderColor; }

    // The grid's handlers, public so that the ribbon and tests reach them.
    void SchedulerClick();
    void SchedulerDblClick();
    void SchedulerFocusChanged();
    // True: the wheel step was handled (always).
    bool SchedulerMouseWheel(Qt::KeyboardModifiers AShift, int32_t AWheelDelta);
    void SchedulerGetLeftHeaderAttr(int32_t ARow, QString& AText, TColor& ABannerColor, TColor& AHorzLineColor,
                                    TColor& AHighlightColor);
    void SchedulerGetTopHeaderAttr(int32_t ACol, int32_t ADataIndex, QString& AText1, QString& AText2,
                                   TColor& AHighlightColor);

    // The week choice dialog: the chosen term index, or -1 when it was
    // cancelled (tests put their own in).
    static int32_t (*OnExecuteWochenAuswahlDialog)(int32_t ATermIndex);
    // The appointment details dialog (tests put their own in).
    static bool (*OnExecuteTerminDialog)(TZETPlaneintrag* APlaneintrag, TZETPlanobjekt* APlanobjekt);
    // The date of the "Datum" command, starting from ADate; false when it
    // was cancelled (tests put their own in).
    static bool (*OnExecuteDatumDialog)(double& ADate);

protected:
    bool event(QEvent* AEvent) override;
    void showEvent(QShowEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;
    void closeEvent(QCloseEvent* AEvent) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
    // The object tab set below the grid takes the grid's skin; every skin
    // change of the grid ends with it.
    void ApplyTabControlSkin();
    // For derived screens: the week buttons' actions, the main window's
    // commands, the bottom tabs' switch, and a hook run each time this view
    // takes over the ribbon, after its own commands are bound.
    void OnPrevWeekButton();
    void OnNextWeekButton();
    void BindCommand(const char* AName, std::function<void()> AHandler);
    void SetCommandEnabled(const char* AName, bool AEnabled);
    void SetSchedulerTabs(bool AValue) { FSchedulerTabs = AValue; }
    virtual void BindRibbonCommands() {}

private:
    void CreateControls();
    void SetupScheduler();
    void FormShow();
    void RegisterAsCurrentView();
    void SetHeaderColor(TColor AColor);
    void ReleaseRibbon();
    void DispatchPlanCommand(int32_t ATag);
    void DispatchWeekCommand(int32_t ATag);
    void DispatchDayCommand(int32_t ATag);
    const TZETZeitrahmen* ShownTimeframe() const;
    QString LeftHeaderPatternText() const;
    // Scheduler colour N of the options; clNone when there is none.
    static TColor SchedulerColor(int32_t AIndex);
    static TColor KlassenBlockFarbe(const TZETKlasse* AKlasse, int32_t ASlot);
    // The parts that work with the schedule adapter and the shared selection.
    void CreateSchedulerView();
    void ApplySchedulerViewFlags();
    bool AutomFilterOn() const;
    static int32_t SharedSelectionWeek();
    void ForgetSharedSelection();
    void SaveSelectedTerminID();
    void SyncSchedulerCursor();
    void FocusDate(const TZETStammobjekt* AObject, double ADate);

    TScheduleGrid2* FScheduler = nullptr;
    std::unique_ptr<TZETSchedulerView> FSchedulerView;
    TZETViewInfo* FViewInfo = nullptr;
    TZETPlanobjektliste* FPlanobjektListe = nullptr;
    TZETPlanEintragListe* FPlaneintragListe = nullptr;
    int32_t FSelTermIndex = 0;
    bool FNewContent = true;
    int32_t FIsUpdating = 0;
    bool FSchedulerTabs = true;
    bool FAlternativeTiming = false;
    double FSelZeitpunkt = 0;
    double FCursorStart = 0;
    int32_t FDefaultHeaderButtonWidth = 150;
    double FHeaderButtonFactor = 1;
    bool FShown = false;
    TColor FHeaderColor = clNone;

    TMarletPanel* FHeaderPanel = nullptr;
    TMarletButton* FHeaderButton = nullptr;
    TMarletButton* FTodaysWeekButton = nullptr;
    QWidget* FLeftButtonPanel = nullptr;
    TMarletButton* FPrevDataCommand = nullptr;
    TMarletButton* FNextDataCommand = nullptr;
    QWidget* FWeekButtonsPanel = nullptr;
    TMarletButton* FPrevWeekCommand = nullptr;
    TMarletButton* FNextWeekCommand = nullptr;
    QLabel* FGruppenLabel = nullptr;
    TMarletPanel* FFooterPanel = nullptr;
    QLabel* FFooterLabel = nullptr;
    QTabBar* FTabControl = nullptr;
    std::vector<TZETStammobjekt*> FTabObjects;
    QMenu* FPopupMenu = nullptr;
    QAction* FTerminInfoPopupCommand = nullptr;
    QAction* FGotoOtherPositionPopupCommand = nullptr;
    QAction* FGotoKlassePopupCommand = nullptr;
    QAction* FGotoLehrerPopupCommand = nullptr;
    QAction* FGotoRaumPopupCommand = nullptr;
    // The ribbon connections this view made, undone when it goes.
    TViewCommandBinder FRibbonCommands;
};
