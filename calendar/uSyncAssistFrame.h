#pragma once
// The frame the three calendar synchronisation wizards share: a page stack
// without tabs (welcome, Google sign-in, the wizard's own choice pages,
// ready, progress, finished, error), the navigation buttons, the Outlook
// check, the Google sign-in, the run with its progress and abort, and the
// remembered choice of the service. Each wizard adds its pages, its page
// flow and the steps of its run.
//
// Every wizard asks for the synchronisation right of the chosen service
// before the user may leave the welcome page, exports as well as imports.
// The Google refresh token is kept in the secret store while the option
// StoreGoogleRefreshToken is on; with the option off a kept token is
// removed.
#include "controls/fAbstractForm.h"

#include <QString>

#include <cstdint>
#include <memory>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QVBoxLayout;
class TCustomCalendarSynchronizer;
class TMarletGoogleCalendarClient;
class TMarletGoogleCalendarList;
class TZETKalender;
class TZETLehrer;
class TZETZusatzkalender;

// What the wizards ask about the user; the default answers by the plan
// server's rights (offline: every right, no administrator limits).
class TSyncAssistRights
{
public:
    virtual ~TSyncAssistRights() = default;
    virtual bool HasRight(const QString& APolicyName, int32_t APolicyValue) const;
    // Administrators and sub-administrators (and everyone offline).
    virtual bool IsAdministrator() const;
    virtual TZETLehrer* CurrentLehrer() const;
};
// The installed answer (not owned); nullptr restores the default.
TSyncAssistRights* SyncAssistRights();
void SetSyncAssistRights(TSyncAssistRights* ARights);

// Keeps a wrapped page text tall enough for its lines (after a new text).
void FitWrappedLabel(QLabel* ALabel);

// The policies and the value they need.
QString SyncOutlookPolicy();
QString SyncGooglePolicy();
constexpr int32_t SyncPolicyValue = 2;

// The frame alone has no pages of its own and does nothing on its run.
class TSyncAssistForm : public TAbstractForm
{
    MARLET_FORM_CLASS(TSyncAssistForm, TAbstractForm)
public:
    explicit TSyncAssistForm(QWidget* AOwner = nullptr);
    ~TSyncAssistForm() override;

    QStackedWidget* PageControl() const { return FPageControl; }
    QWidget* ActivePage() const;
    QString PageHeader(QWidget* APage) const;
    QLabel* HeaderLabel() const { return FHeaderLabel; }
    QWidget* WelcomeTabSheet() const { return FWelcomeTabSheet; }
    QWidget* GoogleLoginTabSheet() const { return FGoogleLoginTabSheet; }
    QWidget* ReadyTabSheet() const { return FReadyTabSheet; }
    QWidget* ProgressTabSheet() const { return FProgressTabSheet; }
    QWidget* FinishedTabSheet() const { return FFinishedTabSheet; }
    QWidget* ErrorTabSheet() const { return FErrorTabSheet; }
    QRadioButton* OutlookRadioButton() const { return FOutlookRadioButton; }
    QRadioButton* GoogleRadioButton() const { return FGoogleRadioButton; }
    QPushButton* GoogleSignInButton() const { return FGoogleSignInButton; }
    QPushButton* BackwardButton() const { return FBackwardButton; }
    QPushButton* ForewardButton() const { return FForewardButton; }
    QPushButton* StartButton() const { return FStartButton; }
    QPushButton* ExitButton() const { return FExitButton; }
    QLabel* ProgressLabel() const { return FProgressLabel; }
    QProgressBar* ProgressBar() const { return FProgressBar; }
    QLabel* ErrorMessageLabel() const { return FErrorMessageLabel; }

    TMarletGoogleCalendarClient* GoogleClient() const { return FGoogleClient.get(); }
    TMarletGoogleCalendarList* GoogleCalendars() const { return FGoogleCalendars.get(); }
    // The synchroniser of the running synchronisation; nil outside a run.
    TCustomCalendarSynchronizer* Synchronizer() const { return FSynchronizer; }
    bool GoogleChosen() const;

    void ForewardButtonClick();
    void BackwardButtonClick();
    void StartButtonClick();
    void ExitButtonClick();
    void GoogleSignInButtonClick();
    // The captions, then the buttons (every page change and input change).
    void EditChange();

    void LoadProperties() override;
    void SaveProperties() override;

protected:
    // The welcome page's texts above the service buttons; the layout of the
    // welcome page for controls of the wizard's own.
    void BuildFrame(const QString& AWelcomeText, const QString& AChooseText);
    QVBoxLayout* WelcomeLayout() const { return FWelcomeLayout; }
    // The wizard's controls are made: captions and buttons follow from now on.
    void FinishFrame();
    // A new page with a header and a text, put before the ready page.
    QWidget* AddPage(const QString& AName, const QString& AHeader, const QString& AText, QLabel** ATextLabel = nullptr);
    void SetPageHeader(QWidget* APage, const QString& AHeader);
    void ShowPage(QWidget* APage);

    // The page flow of "Weiter" and "Zurück" from the active page.
    virtual void Forward(QWidget* APage) { (void)APage; }
    virtual void Backward(QWidget* APage) { (void)APage; }
    // After a sign-in that read the user's calendars.
    virtual void AfterSignIn() {}
    // "Weiter" on the welcome page (the right) and on the wizard's own pages.
    virtual bool CanForward(QWidget* APage) const;
    virtual void UpdateCaptions() {}
    virtual void UpdateOwnControls() {}
    // The wizard's steps between Connect and Disconnect.
    virtual void RunSteps(TCustomCalendarSynchronizer& ASync) { (void)ASync; }

    // Connects to Outlook once; false (after the error box) when it fails.
    bool CheckOutlook();
    // Whether the user holds the right for the chosen service.
    bool HasServiceRight() const;
    // The error box of the application for the running exception.
    static void ShowException();
    // "Hauptkalender" for the plan calendar, then the loaded additional
    // calendars by title; the first selected.
    static void FillPlanCalendars(QComboBox* ABox);
    // The selected item's calendar: the plan calendar or an additional one.
    static void SelectedPlanCalendar(const QComboBox* ABox, TZETKalender*& AKalender, TZETZusatzkalender*& AZusatz);
    // The external calendars of the chosen service (Google: read again when
    // AReadGoogle, else those read at sign-in), name as text and id as
    // value; false (after the error box) when the service failed.
    bool FillExternalCalendars(QComboBox* ABox, bool AReadGoogle);

private:
    void UpdateButtons();
    // True unless aborted; raises what the run raised.
    bool Run();
    void ShowProgress(const QString& AText);

    QStackedWidget* FPageControl = nullptr;
    QLabel* FHeaderLabel = nullptr;
    QVBoxLayout* FWelcomeLayout = nullptr;
    QWidget* FWelcomeTabSheet = nullptr;
    QWidget* FGoogleLoginTabSheet = nullptr;
    QWidget* FReadyTabSheet = nullptr;
    QWidget* FProgressTabSheet = nullptr;
    QWidget* FFinishedTabSheet = nullptr;
    QWidget* FErrorTabSheet = nullptr;
    QRadioButton* FOutlookRadioButton = nullptr;
    QRadioButton* FGoogleRadioButton = nullptr;
    QPushButton* FGoogleSignInButton = nullptr;
    QPushButton* FBackwardButton = nullptr;
    QPushButton* FForewardButton = nullptr;
    QPushButton* FStartButton = nullptr;
    QPushButton* FExitButton = nullptr;
    QLabel* FProgressLabel = nullptr;
    QProgressBar* FProgressBar = nullptr;
    QLabel* FErrorMessageLabel = nullptr;
    std::unique_ptr<TMarletGoogleCalendarClient> FGoogleClient;
    std::unique_ptr<TMarletGoogleCalendarList> FGoogleCalendars;
    TCustomCalendarSynchronizer* FSynchronizer = nullptr;
    bool FRunning = false;
    bool FReady = false;
};

// Shows a wizard modally and frees it; true when it was closed with
// "Schließen" from its finished or error page.
template <class TWizard>
bool ExecuteSyncAssist()
{
    auto* form = TMarletForm::CreateForm<TWizard>(nullptr);
    const int32_t result = form->ShowModal();
    TMarletForm::FreeForm(form);
    return result == mrOk;
}
