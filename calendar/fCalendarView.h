#pragma once
// The calendar screen: it owns which plan object (or selection group) the
// calendar shows and switches between its pages, one embedded at a time:
// the time view ("Kalender"), the task list ("Aufgaben"), the list of
// calendar entries ("Ereignisse") and the empty page "Veranstaltungstermine".
// One instance lives at a time; the pages read the shown object through it.
#include "views/fTesmarView.h"
#include "views/uViewHost.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QLabel;
class QVBoxLayout;
class TCalendarTimeViewForm;
struct TMarletDataClassInfo;
class TMarletMsgBox;
class TZETStammobjekt;
class TZETViewInfo;
enum class TZETCalendarView : uint8_t;

class TCalendarViewForm : public TTesmarViewForm
{
    MARLET_FORM_CLASS(TCalendarViewForm, TTesmarViewForm)
public:
    explicit TCalendarViewForm(QWidget* AOwner = nullptr);
    ~TCalendarViewForm() override;

    static TCalendarViewForm* Instance();

    // Tab index of a page value and back (0 Kalender, 1 Aufgaben,
    // 2 Ereignisse, 3 Veranstaltungstermine).
    static int32_t TabOf(TZETCalendarView AValue);
    static TZETCalendarView ViewOfTab(int32_t ATab);
    static QString TabCaption(int32_t ATab);

    TZETViewInfo* MasterViewInfo() const { return FMasterViewInfo; }
    int32_t ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int32_t Value) { FItemIndex = Value; }
    int32_t TabIndex() const { return FTabIndex; }

    // The stored state: view info 1 and the page of option CalendarView.
    void ShowView();
    void MakeActive(TZETCalendarView AValue);
    void UpdateContent(QObject* Sender) override;
    void RefreshContent() override;
    // Stores the state into the options: start view "Kalender", view info 1.
    void FormPost();
    // View info 1 := the shown object (the start view stays).
    void StoreViewInfo();
    void ShowCalendar(TZETStammobjekt* APlanobjekt);
    void ShowCalendar(TZETViewInfo* AViewInfo);
    void GotoPlanobjekt(TZETStammobjekt* AItem) { ShowCalendar(AItem); }
    // The selection dialog (AClass nil: starting at the shown object).
    void Auswahl(const TMarletDataClassInfo* AClass);
    // The signed-in teacher's calendar, or why it cannot be found.
    void MeinKalenderView();
    // "Importieren": an iCalendar file into the plan calendar.
    void ImportCalendar();
    void UpdateTabCommands();

    // The embedded page (nil on "Veranstaltungstermine") and the time view
    // when it is that page.
    QWidget* EmbeddedPage() const { return FPage; }
    TCalendarTimeViewForm* TimeView() const;
    QLabel* HeaderPanel() const { return FHeaderPanel; }
    TMarletMsgBox* LocalErgoMsgBox() const { return FLocalErgoMsgBox.get(); }
    TMarletMsgBox* RemoteErgoMsgBox() const { return FRemoteErgoMsgBox.get(); }
    TMarletMsgBox* ImportMsgBox() const { return FImportMsgBox.get(); }

    // Whether the program is closing (the state is then not stored).
    static std::function<bool()> IsAppClosing;
    // The rights check (the signed-in user's unless a test puts another in).
    std::function<bool(const QString& APolicy, int32_t ALevel)> HasRight;

protected:
    void showEvent(QShowEvent* AEvent) override;

private:
    void SetTab(int32_t ATab);
    void SwitchPage();
    void ShowTimeView();
    void Embed(QWidget* APage);
    void UpdateHeaderPanel();
    // The main window's entry, task and export commands act on the task
    // list and the entries list too; what has no work there says why.
    void BindPageCommands();
    // The master view info's references found again, the index kept inside
    // its list.
    void ResolveSelection();

    TZETViewInfo* FMasterViewInfo = nullptr;
    int32_t FItemIndex = -1;
    int32_t FTabIndex = 0;
    int32_t FUpdating = 0;
    bool FShown = false;
    QLabel* FHeaderPanel = nullptr;
    QWidget* FFormContainer = nullptr;
    QVBoxLayout* FContainerLayout = nullptr;
    QWidget* FPage = nullptr;
    TViewCommandBinder FRibbonCommands;
    TViewCommandBinder FPageCommands;
    // The commands BindPageCommands made unavailable; released with it.
    std::vector<QString> FPageReasons;
    void ReleasePageCommands();
    std::unique_ptr<TMarletMsgBox> FLocalErgoMsgBox;
    std::unique_ptr<TMarletMsgBox> FRemoteErgoMsgBox;
    std::unique_ptr<TMarletMsgBox> FImportMsgBox;
};
