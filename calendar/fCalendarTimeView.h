#pragma once
// The page "Kalender" of the calendar screen: the shown plan object's plan
// entries and supervisions, the plan calendar's entries and those of the
// visible additional calendars in the scheduler, and the edits made there
// (move, resize, delete), painted as in the timetable.
#include "calendar/MarletScheduler.h"
#include "controls/VclColors.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QMenu;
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
};
