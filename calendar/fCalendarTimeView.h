#pragma once
// The page "Kalender" of the calendar screen: the shown plan object's plan
// entries and supervisions, the plan calendar's entries and those of the
// visible additional calendars in the scheduler, and the edits made there
// (move, resize, delete), painted as in the timetable.
#include "calendar/MarletScheduler.h"
#include "controls/VclColors.h"
#include "views/uViewHost.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class TCalendarAufgabenViewForm;
class TSchedulerDruckformatDialog;
class QCalendarWidget;
class QLabel;
class QMenu;
class QMimeData;
class QPushButton;
class QSplitter;
class QTextBrowser;
class QToolBox;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TZETAufgabe;
class TZETDetailkalender;
class TMarletMsgBox;
class TMarletObject;
class TZETAufgabe;
class TZETAufsicht;
class TZETDataObject;
class TZETKalenderEintragList;
class TZETKalendereintrag;
class TZETLehrer;
class TZETPlanEintragListe;
class TZETPlaneintrag;
class TZETTermin;

// What the time view reads of the options; FromOptions takes the program's
// options (their defaults when none are loaded).
struct TCalendarTimeViewOptions
{
    bool ViewCalLessons = true;
    bool ViewCalEvents = true;
    bool ViewBlackAndWhiteCalendar = false;
    bool SchedulerUseLessonGradient = true;
    bool SchedulerUseTextComplementColor = true;
    double WorkTimeStart = 8.0 / 24.0;
    double WorkTimeFinish = 17.0 / 24.0;
    QString SchedulerFontName = QStringLiteral("Tahoma");
    int32_t SchedulerFontSize = 8;
    uint8_t SchedulerFontStyle = 0;
    QString CaptionFontName = QStringLiteral("Tahoma");
    int32_t CaptionFontSize = 8;
    uint8_t CaptionFontStyle = 0;
    QList<int32_t> SchedulerColors;
    // Scheduler colour I (clNone beyond the array).
    TColor SchedulerColor(int32_t I) const;
    static TCalendarTimeViewOptions FromOptions();
};

class TCalendarTimeViewForm : public QWidget
{
public:
    explicit TCalendarTimeViewForm(QWidget* AParent = nullptr);
    ~TCalendarTimeViewForm() override;

    // The process-wide reference to the one living instance.
    static TCalendarTimeViewForm* Instance();

    TMarletScheduler* Scheduler() const { return FScheduler; }
    TCalendarTimeViewOptions& Options() { return FOptions; }
    // The plan object of the calendar screen's master view info (none: only
    // calendar entries).
    TZETDataObject* MasterPlanobjekt() const { return FMasterPlanobjekt; }
    void SetMasterPlanobjekt(TZETDataObject* AnObject) { FMasterPlanobjekt = AnObject; }
    TZETDataObject* CurrentPlanobjekt() const;
    bool Overflow() const { return FOverflow; }

    void UpdateContent();
    void LoadEvents();
    // The page as it comes on screen: the ribbon taken over, the view mode
    // of the options, the calendar list and the events.
    void ShowPage();

    // --- View modes, navigation and the ribbon ----------------------------
    // The handler of the six view commands: option ViewCalendar := AMode.
    void SetViewMode(int32_t AMode);
    void ApplyViewMode();
    void ApplyViewOptions();
    // Time steps (tags 10 to 15) and scale units (20 to 26) by the view.
    void SetTimeScale(int32_t ATag);
    void GotoDate(double ADate);
    // Tags 70 to 73: start of the week, previous day, next day, week end.
    void DayNavigation(int32_t ATag);
    // By periods of the view mode; no reload.
    void ShiftPeriod(int32_t N);
    void GotoToday();
    // Tags 90 to 93: previous week, this week, next week, the navigator's date.
    void WeekCommand(int32_t ATag);
    // Tags 80 to 83 over the calendar screen's objects.
    void ObjectNavigation(int32_t ATag);
    // The header button's text and the group label's.
    QString HeaderText() const;
    QString GroupText() const;
    // The commands the page serves while it lives, by name (main-window
    // commands), and the page's own header buttons.
    void BindRibbon();
    void ReleaseRibbon();
    QAction* PrevDataCommand() const { return FPrevDataCommand; }
    QAction* NextDataCommand() const { return FNextDataCommand; }
    QToolButton* HeaderButton() const { return FHeaderButton; }
    QLabel* GruppenLabel() const { return FGruppenLabel; }

    // --- Printing and export ----------------------------------------------
    // The shown period as a printout (PDF file, preview or printer).
    void PrintToPDF(const QString& AFileName);
    void PrintPreview();
    void PrintScheduler();
    void PageSetup();
    // "Druckformat": the printout's design window over the run's settings.
    void PrintFormat();
    // Runs the design window in place of its modal loop (tests); true for OK.
    static std::function<bool(TSchedulerDruckformatDialog& AWindow)> OnExecutePrintFormat;
    // The save dialog's filters, in the order of their index (1 to 5).
    static QStringList ExportFilters();
    // Writes the events of the shown period (1 to 4: workbook, text, HTML,
    // XML) or the calendars as one iCalendar file (5); false when the file
    // could not be written (the user was told).
    bool ExportTo(const QString& AFileName, int32_t AFilterIndex);
    void ExportScheduler();
    // The save dialog (tests answer it): the filters and the chosen index and
    // file back; false when cancelled.
    static std::function<bool(const QStringList& AFilters, int32_t& AIndex, QString& AFileName)> OnExportDialog;

    // --- Side panes -------------------------------------------------------
    QToolBox* NavBar() const { return FNavBar; }
    QCalendarWidget* DateNavigator() const { return FDateNavigator; }
    QTreeWidget* KalenderTreeList() const { return FKalenderTreeList; }
    int32_t DetailkalenderStartIndex() const { return FDetailkalenderStartIndex; }
    void UpdateKalenderTreeList();
    // A check box of the calendar list changed on row ARow.
    void KalenderRowToggled(int32_t ARow, bool AChecked);
    QMenu* ZusatzkalenderPopupMenu() const { return FZusatzkalenderMenu; }
    QAction* ZusatzkalenderAction(const QString& AText) const;
    void UpdateZusatzkalenderCommands();
    TZETDetailkalender* FocusedDetailkalender() const;
    void RemoveFocusedZusatzkalender();
    QLabel* DetailHeaderLabel() const { return FDetailHeaderLabel; }
    QTreeWidget* ValueGridView() const { return FValueGridView; }
    QTextBrowser* DetailsEdit() const { return FDetailsEdit; }
    void UpdateDetails();
    QWidget* AufgabenPane() const { return FAufgabenPane; }
    TCalendarAufgabenViewForm* AufgabenView() const { return FAufgabenView; }
    QPushButton* NeueAufgabeButton() const { return FNeueAufgabeButton; }
    QPushButton* AufgabeBearbeitenButton() const { return FAufgabeBearbeitenButton; }

    TMarletObject* SelectedDataObject() const;
    TZETKalendereintrag* SelectedKalendereintrag() const;
    TZETPlaneintrag* SelectedPlaneintrag() const;
    TZETAufsicht* SelectedAufsicht() const;
    TZETTermin* SelectedTermin() const;

    // Deletes the selected calendar entries (right "Tesmar.EditCalendarEvents"
    // at level 2) and, only with the lesson right
    // "Tesmar.EditTimeTableEvents" at level 2 and a second yes, the
    // appointments of selected plan entries; supervisions stay.
    void DeleteSelected();
    // Copies the selected calendar entry (calendar right), else the selected
    // plan entry's appointment (lesson right).
    void DuplicateSelected();
    // Takes the appointments of the selected plan entries out of the
    // timetable (lesson right).
    void UnscheduleSelected();
    // The entry editor for a new entry over the selected cells, or for the
    // selected calendar entry (right "Tesmar.EditCalendarEvents" at level 2).
    void NewKalendereintrag(bool AAllDay);
    void EditKalendereintrag();
    // "Neue Aufgabe": the task editor for a new task on the selected day
    // (right "Tesmar.EditCalendarTasks" at level 2).
    void NeueAufgabe();
    // A task dropped on the scheduler becomes an entry of the plan calendar
    // over AStart .. AFinish and leaves its task list; it needs the calendar
    // and the task right, and AStart on a shown day. True when it was done.
    bool DropAufgabe(TZETAufgabe* AnAufgabe, double AStart, double AFinish);

    // The event popup menu; UpdateCommands sets what it enables.
    QMenu* PopupMenu() const { return FPopupMenu; }
    QAction* PopupAction(const QString& AText) const;
    void UpdateCommands();

    // The rights check; the signed-in user's rights unless a caller (a test)
    // puts another in.
    std::function<bool(const QString& APolicy, int32_t ALevel)> HasRight;
    // After an edit in the scheduler: the main window's PostRefreshContent.
    std::function<void()> OnPostRefreshContent;

    TMarletMsgBox* TermineLoeschenMsgBox() const { return FTermineLoeschenMsgBox.get(); }
    TMarletMsgBox* UnterrichtLoeschenMsgBox() const { return FUnterrichtLoeschenMsgBox.get(); }
    TMarletMsgBox* KeinRechtMsgBox() const { return FKeinRechtMsgBox.get(); }
    TMarletMsgBox* OverflowMsgBox() const { return FOverflowMsgBox.get(); }

private:
    void CreateSidePanes(QSplitter* ASplitter);
    void BindCommand(const char* AName, std::function<void()> AHandler);
    void SetCommandEnabled(const char* AName, bool AEnabled);
    void SetCommandVisible(const char* AName, bool AVisible);
    void SetCommandChecked(const char* AName, bool AChecked);
    void SetCommandReason(const char* AName, const QString& AReason);
    void UpdateRibbonCommands();
    void UpdateHeader();
    void AddDetailRow(const QString& ACaption, const QString& AValue);
    void ShowOtherCalendar(int32_t AKind);
    bool MayEditCalendar() const;
    bool MayEditLessons() const;
    bool MayEditTasks() const;
    void UpdateTasks();
    void ApplyAppearance();
    void AddPlanobjektResource(TZETDataObject* AnObject);
    void LoadPlaneintraege(TZETDataObject* AnObject);
    void AddPlaneintragEvent(TZETDataObject* AnObject, TZETPlaneintrag* AnEintrag);
    void AddAufsichtEvents(TZETLehrer* ALehrer);
    void AddUnterrichtsfreiAusnahmen();
    void AddKalendereintragEvent(TZETKalendereintrag* AnEintrag);
    void AddKalendereintraege(TZETDataObject* AnObject, TZETKalenderEintragList* AList);
    void AddZusatzkalenderEvents(TZETDataObject* AnObject);
    void RunKalendereintragDialog(TZETKalendereintrag* AnEintrag, double AStart, double AFinish, bool AAllDay);
    bool AllowDrag(TSchedulerEvent* AnEvent, bool Resizing) const;
    void EventModified(TSchedulerEvent* AnEvent);

    void ShowPopup(const QPoint& AGlobal);
    void DrawContentCell(platform::TPaintCanvas* Canvas, TSchedulerContentCellDraw& Args);
    void DrawDayHeader(platform::TPaintCanvas* Canvas, TSchedulerDayHeaderDraw& Args);
    void DrawEvent(platform::TPaintCanvas* Canvas, TSchedulerEventDraw& Args);

    TMarletScheduler* FScheduler = nullptr;
    QMenu* FPopupMenu = nullptr;
    TCalendarTimeViewOptions FOptions;
    TZETDataObject* FMasterPlanobjekt = nullptr;
    TZETDataObject* FResource = nullptr;
    bool FUpdating = false;
    bool FOverflow = false;
    std::unique_ptr<TZETPlanEintragListe> FPlaneintragListe;
    std::unique_ptr<TMarletMsgBox> FTermineLoeschenMsgBox;
    std::unique_ptr<TMarletMsgBox> FUnterrichtLoeschenMsgBox;
    std::unique_ptr<TMarletMsgBox> FKeinRechtMsgBox;
    std::unique_ptr<TMarletMsgBox> FOverflowMsgBox;
    int32_t FLineHeight = 0;

    QWidget* FHeaderBar = nullptr;
    QToolButton* FHeaderButton = nullptr;
    QLabel* FGruppenLabel = nullptr;
    QAction* FPrevDataCommand = nullptr;
    QAction* FNextDataCommand = nullptr;
    QToolBox* FNavBar = nullptr;
    QCalendarWidget* FDateNavigator = nullptr;
    QTreeWidget* FKalenderTreeList = nullptr;
    int32_t FDetailkalenderStartIndex = 0;
    QMenu* FZusatzkalenderMenu = nullptr;
    QLabel* FDetailHeaderLabel = nullptr;
    QTreeWidget* FValueGridView = nullptr;
    QTextBrowser* FDetailsEdit = nullptr;
    QWidget* FAufgabenPane = nullptr;
    TCalendarAufgabenViewForm* FAufgabenView = nullptr;
    QPushButton* FNeueAufgabeButton = nullptr;
    QPushButton* FAufgabeBearbeitenButton = nullptr;
    bool FFillingTree = false;
    bool FNavBarCollapsed = false;
    TViewCommandBinder FRibbonCommands;
};
