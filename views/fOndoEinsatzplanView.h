#pragma once
// The matrix of the viewer's "jetzt" screens: one cell per teacher, class or
// room with what it is doing now (else next, else "/// frei"). A click shows
// the object's timetable; a timer rebuilds the matrix so that it follows the
// time of day.
#include "views/fTesmarView.h"
#include "views/uViewHost.h"

#include <memory>

class QLabel;
class QMenu;
class QTimer;
class TMarletDataList;
class TMarletPanel;
class TScheduleGrid2;
class TZETPlanEintragListe;
class TZETPlanobjekt;
class TZETSchedulerView;
class TZETTermin;

class TOndoEinsatzplanViewForm : public TTesmarViewForm
{
    MARLET_FORM_CLASS(TOndoEinsatzplanViewForm, TTesmarViewForm)
public:
    explicit TOndoEinsatzplanViewForm(QWidget* AOwner = nullptr);
    ~TOndoEinsatzplanViewForm() override;

    // The one instance, nil when none exists.
    static TOndoEinsatzplanViewForm* Instance();

    void UpdateContent(QObject* Sender) override;
    void RefreshContent() override;
    void AdjustForFullScreen();

    // The title: the kind of the rows, with the building and teams of the
    // view filter in brackets.
    QString GetEinsatzplanTitel() const;
    const TMarletDataList* ParentList() const { return FParentList; }
    TScheduleGrid2* Scheduler() const { return FScheduler; }
    QLabel* HeaderLabel() const { return FHeaderLabel; }
    QTimer* Timer() const { return FTimer; }
    QMenu* PopupMenu() const { return FPopupMenu; }
    int32_t SelWeekIndex() const { return FSelWeekIndex; }
    void SetSelWeekIndex(int32_t AValue) { FSelWeekIndex = AValue; }
    void SetZoom(int32_t AValue);
    // 100 shows the focused object's plan as a click does.
    void SetFocusedPressed(int32_t AValue);
    // The row object of the focused item, nil without one.
    TZETPlanobjekt* FocusedObjekt() const;
    void GotoFocusedPlan();
    // The appointment of the focused item, nil without one.
    TZETTermin* FocusedTermin() const;

    // The ribbon's commands while the matrix is shown: "Schwarz/Weiß" takes
    // the command's state into the option and rebuilds; "E-Mail senden"
    // mails the focused appointment, "Mitteilung senden" opens the message
    // dialog for its first teacher. Both act only on an appointment with
    // teachers, and only then are they enabled.
    void PlanBlackAndWhite();
    void MailFocusedTermin();
    void SendMessageToTeacher();
    void UpdateMailCommand();

protected:
    // Shown, the screen keeps only the ribbon's "Start" tab: the timetable
    // tab's commands act on a timetable that is not there.
    void showEvent(QShowEvent* AEvent) override;
    void hideEvent(QHideEvent* AEvent) override;

private:
    void ShowRibbon();
    void ReleaseRibbon();

    void SetupScheduler();
    void RebuildGrid();
    void UpdateGridFonts();
    void GridClick();

    TMarletPanel* FHeaderPanel = nullptr;
    QLabel* FHeaderLabel = nullptr;
    TScheduleGrid2* FScheduler = nullptr;
    std::unique_ptr<TZETSchedulerView> FSchedulerView;
    std::unique_ptr<TZETPlanEintragListe> FPlaneintragListe;
    const TMarletDataList* FParentList = nullptr;
    QTimer* FTimer = nullptr;
    QMenu* FPopupMenu = nullptr;
    int32_t FSelWeekIndex = 0;
    float FFontSizeFactor = 1.0f;
    TViewCommandBinder FRibbonCommands;
};
