/*
 * Builds the page stack shared by the calendar synchronisation wizards and drives a run of the
 * synchroniser from it. A derived wizard calls BuildFrame first, adds its own pages with AddPage
 * and ends with FinishFrame; until then EditChange returns at once. After that, page changes and a
 * change of the service go through EditChange, which sets captions, header and buttons from the
 * active page. StartButtonClick calls Run, which connects, lets the wizard's RunSteps work and
 * disconnects; the outcome picks the finished or the error page. The Google client and its
 * calendar list belong to the form and serve the sign-in, the choice pages and the run.
 */
#include "calendar/uSyncAssistFrame.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <exception>

#include "calendar/MarletGoogleCalendar.h"
#include "calendar/MarletOutlookCal.h"
#include "calendar/uCalSynchronization.h"
#include "foundation/MarletExceptions.h"
#include "foundation/MarletI18n.h"
#include "foundation/MarletMsgBox.h"
#include "foundation/MarletStorage.h"
#include "foundation/MarletUtils.h"
#include "plan/PlanOptions.h"
#include "plan/uDetailkalender.h"
#include "plan/uPlandaten_Kalender.h"
#include "plan/uPlandaten_Plan.h"
#include "plan/uZusatzkalender.h"
#include "remote/uRechte.h"
#include "views/ViewsShell.h"
#include "views/uOptions.h"

namespace uSyncAssistFrame_ {
// The page texts are wrapped in a column narrower than the window, so that
// a list below them cannot squeeze their lines.
constexpr int TextWidth = 460;
} // namespace uSyncAssistFrame_

// The minimum height is computed once from the current text, so it has to be set again after a new
// text. An empty label gets 0 and leaves no gap on its page.
void FitWrappedLabel(QLabel* ALabel)
{
    ALabel->setMinimumHeight(ALabel->text().isEmpty() ? 0 : ALabel->heightForWidth(uSyncAssistFrame_::TextWidth));
}

namespace uSyncAssistFrame_ {
MARLET_RESOURCESTRING(SSyncWelcomeHeader, "Kalender-Dienst auswählen");
MARLET_RESOURCESTRING(SSyncOutlook, "Microsoft Outlook");
MARLET_RESOURCESTRING(SSyncGoogle, "Google Kalender");
MARLET_RESOURCESTRING(SSyncLoginHeader, "Google-Anmeldung");
MARLET_RESOURCESTRING(SSyncLoginText,
                      "Klicken Sie auf \"Sign in with Google\". Sollte der Refresh-Token nicht gesetzt oder "
                      "abgelaufen sein, werden Sie automatisch zur Google-Anmeldung weitergeleitet. ");
MARLET_RESOURCESTRING(SSyncSignIn, "Google");
MARLET_RESOURCESTRING(SSyncReadyHeader, "Daten können synchronisiert werden");
MARLET_RESOURCESTRING(SSyncReadyText,
                      "Der Assistent ist bereit. Klicken Sie auf  \"Starten\", um die Synchronisation zu starten");
MARLET_RESOURCESTRING(SSyncProgressHeader, "Daten werden synchronisiert...");
MARLET_RESOURCESTRING(SSyncProgressText,
                      "Bitte warten Sie, während die Synchronisation durchgeführt wird. Sie können die "
                      "Synchronisation durch das Klicken auf \"Abbrechen\" vorzeitig beenden.");
MARLET_RESOURCESTRING(SSyncFinishedHeader, "Daten wurden synchronisiert!");
MARLET_RESOURCESTRING(SSyncFinishedText, "Alle ausgewählten Daten wurden erfolgreich synchronisiert.");
MARLET_RESOURCESTRING(SSyncCloseText, "Klicken Sie auf \"Schließen\".");
MARLET_RESOURCESTRING(SSyncErrorHeader, "Fehler");
MARLET_RESOURCESTRING(SSyncErrorText, "Beim Synchronisieren der Daten trat der folgende Fehler auf:");
// The ampersand in the button texts marks the letter that works as the keyboard shortcut.
MARLET_RESOURCESTRING(SSyncBack, "< &Zurück");
MARLET_RESOURCESTRING(SSyncForward, "&Weiter >");
MARLET_RESOURCESTRING(SSyncStart, "&Starten");
MARLET_RESOURCESTRING(SSyncCancel, "Abbrechen");
MARLET_RESOURCESTRING(SSyncClose, "Schließen");
MARLET_RESOURCESTRING(SSyncConfirm, "Bestätigen");
MARLET_RESOURCESTRING(SSyncAskAbort, "Möchten Sie die Kalender-Synchronisation vorzeitig abbrechen?");
// The %s takes the name of the external calendar that is about to be replaced.
MARLET_RESOURCESTRING(SSyncAskReplace,
                      "Der Kalender \"%s\" wurde nicht von Tesmar angelegt. Möchten Sie ihn ersetzen?");
// An abort ends on the error page: StartButtonClick puts this text where the message of an
// exception would stand.
MARLET_RESOURCESTRING(SSyncAborted, "Die Synchronisation wurde vorzeitig abgebrochen");
MARLET_RESOURCESTRING(SSyncConnecting, "Verbindung aufbauen");
MARLET_RESOURCESTRING(SSyncStarting, "Synchronisation starten");
MARLET_RESOURCESTRING(SSyncClosing, "Verbindung schließen");
MARLET_RESOURCESTRING(SSyncEnded, "Synchronisation beendet");
MARLET_RESOURCESTRING(SSyncHauptkalender, "Hauptkalender");

// Item data of the plan calendar boxes: the object, and whether it is an
// additional calendar.
constexpr int KindRole = Qt::UserRole + 1;

// The default object answers while gRights is null. gRights is only borrowed, so an installed
// object must outlive its use here or be taken out again with nullptr.
TSyncAssistRights gDefaultRights;
TSyncAssistRights* gRights = nullptr;

QLabel* WrappedLabel(const QString& AText, QWidget* AParent)
{
    auto* label = new QLabel(AText, AParent);
    // Word wrap has to be on before the fit, otherwise the height would be worked out for
    // unwrapped lines.
    label->setWordWrap(true);
    FitWrappedLabel(label);
    return label;
}

// Whether the option keeps the Google refresh token (on without options).
bool KeepRefreshToken()
{
    return !GetOptions() || GetOptions()->StoreGoogleRefreshToken();
}
} // namespace uSyncAssistFrame_

bool TSyncAssistRights::HasRight(const QString& APolicyName, int32_t APolicyValue) const
{
    // The leading :: picks the free function. Without it the name would resolve to this method,
    // which would call itself without end.
    return ::HasRight(APolicyName, APolicyValue);
}

bool TSyncAssistRights::IsAdministrator() const
{
    return HasAllRights();
}

TZETLehrer* TSyncAssistRights::CurrentLehrer() const
{
    // As in HasRight, the :: is what keeps this from calling itself.
    return ::CurrentLehrer();
}

TSyncAssistRights* SyncAssistRights()
{
    return uSyncAssistFrame_::gRights ? uSyncAssistFrame_::gRights : &uSyncAssistFrame_::gDefaultRights;
}

// Takes effect at the next query, because SyncAssistRights reads the pointer on every call and the
// form keeps no copy of it.
void SetSyncAssistRights(TSyncAssistRights* ARights)
{
    uSyncAssistFrame_::gRights = ARights;
}

QString SyncOutlookPolicy()
{
    return QStringLiteral("tesmar.CalendarOutlookSyn");
}

QString SyncGooglePolicy()
{
    return QStringLiteral("tesmar.CalendarGoogleSync");
}

// Creates the Google client and an empty calendar list but no pages. The page pointers stay null
// until the derived wizard calls BuildFrame.
TSyncAssistForm::TSyncAssistForm(QWidget* AOwner)
    : TAbstractForm(AOwner)
    , FGoogleClient(std::make_unique<TMarletGoogleCalendarClient>())
    , FGoogleCalendars(std::make_unique<TMarletGoogleCalendarList>())
{
    // LoadProperties and SaveProperties read and write the remembered service through this
    // storage.
    SetStorage(ShellStorage());
}

// Defined here and not in the header, because the unique_ptr members need the complete Google
// types to delete them and the header only declares those types.
TSyncAssistForm::~TSyncAssistForm() = default;

// Creates the controls shared by the wizards. It has to run before AddPage, ShowPage or
// FinishFrame, which use the page stack and the labels made here. The signals connected here may
// fire early without harm, since EditChange does nothing before FinishFrame.
void TSyncAssistForm::BuildFrame(const QString& AWelcomeText, const QString& AChooseText)
{
    using namespace uSyncAssistFrame_;
    setMinimumSize(540, 400);
    auto* layout = new QVBoxLayout(this);
    FHeaderLabel = new QLabel(this);
    FHeaderLabel->setObjectName(QStringLiteral("HeaderLabel"));
    QFont bold = FHeaderLabel->font();
    bold.setBold(true);
    // A font whose size was set in pixels reports no positive point size, so the enlargement by a
    // fifth has two branches: 10 points become 12, and 13 pixels become 15 because the integer
    // division cuts 15.6.
    if (bold.pointSizeF() > 0)
        bold.setPointSizeF(bold.pointSizeF() * 1.2);
    else if (bold.pixelSize() > 0)
        bold.setPixelSize(bold.pixelSize() * 6 / 5);
    FHeaderLabel->setFont(bold);
    layout->addWidget(FHeaderLabel);
    FPageControl = new QStackedWidget(this);
    FPageControl->setObjectName(QStringLiteral("PageControl"));
    layout->addWidget(FPageControl, 1);

    FWelcomeTabSheet = AddPage(QStringLiteral("WelcomeTabSheet"), platform::ResStr(SSyncWelcomeHeader), AWelcomeText);
    // The cast relies on AddPage giving every page a QVBoxLayout; the same holds for the other
    // casts of page layouts below.
    FWelcomeLayout = static_cast<QVBoxLayout*>(FWelcomeTabSheet->layout());
    FWelcomeLayout->addWidget(WrappedLabel(AChooseText, FWelcomeTabSheet));
    FOutlookRadioButton = new QRadioButton(platform::ResStr(SSyncOutlook), FWelcomeTabSheet);
    FOutlookRadioButton->setObjectName(QStringLiteral("OutlookRadioButton"));
    // Outlook is the choice until LoadProperties applies the remembered one. The button is set
    // before its signal is connected, so this triggers no update.
    FOutlookRadioButton->setChecked(true);
    FGoogleRadioButton = new QRadioButton(platform::ResStr(SSyncGoogle), FWelcomeTabSheet);
    FGoogleRadioButton->setObjectName(QStringLiteral("GoogleRadioButton"));
    FWelcomeLayout->addWidget(FOutlookRadioButton);
    FWelcomeLayout->addWidget(FGoogleRadioButton);
    FWelcomeLayout->addStretch(1);
    // One connection is enough: the two radio buttons share a parent and exclude each other, so
    // choosing Google also toggles the Outlook button. Connecting both would run EditChange twice
    // per change.
    connect(FOutlookRadioButton, &QRadioButton::toggled, this, [this] { EditChange(); });

    FGoogleLoginTabSheet =
        AddPage(QStringLiteral("GoogleLoginTabSheet"), platform::ResStr(SSyncLoginHeader), platform::ResStr(SSyncLoginText));
    FGoogleSignInButton = new QPushButton(platform::ResStr(SSyncSignIn), FGoogleLoginTabSheet);
    FGoogleSignInButton->setObjectName(QStringLiteral("GoogleSignInButton"));
    static_cast<QVBoxLayout*>(FGoogleLoginTabSheet->layout())->addWidget(FGoogleSignInButton, 0, Qt::AlignLeft);
    connect(FGoogleSignInButton, &QPushButton::clicked, this, [this] { GoogleSignInButtonClick(); });

    FReadyTabSheet =
        AddPage(QStringLiteral("ReadyTabSheet"), platform::ResStr(SSyncReadyHeader), platform::ResStr(SSyncReadyText));
    FProgressTabSheet = AddPage(QStringLiteral("ProgressTabSheet"), platform::ResStr(SSyncProgressHeader),
                                platform::ResStr(SSyncProgressText));
    FProgressLabel = new QLabel(FProgressTabSheet);
    FProgressLabel->setObjectName(QStringLiteral("ProgressLabel"));
    FProgressBar = new QProgressBar(FProgressTabSheet);
    FProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    // OnSynchronize in Run passes its percentage to the bar unscaled, so the range has to stay 0
    // to 100.
    FProgressBar->setRange(0, 100);
    FProgressTabSheet->layout()->addWidget(FProgressLabel);
    FProgressTabSheet->layout()->addWidget(FProgressBar);
    FFinishedTabSheet = AddPage(QStringLiteral("FinishedTabSheet"), platform::ResStr(SSyncFinishedHeader),
                                platform::ResStr(SSyncFinishedText));
    FFinishedTabSheet->layout()->addWidget(WrappedLabel(platform::ResStr(SSyncCloseText), FFinishedTabSheet));
    FErrorTabSheet =
        AddPage(QStringLiteral("ErrorTabSheet"), platform::ResStr(SSyncErrorHeader), platform::ResStr(SSyncErrorText));
    // Starts empty and with no height; StartButtonClick fills it and fits it again when a run
    // fails.
    FErrorMessageLabel = WrappedLabel(QString(), FErrorTabSheet);
    FErrorMessageLabel->setObjectName(QStringLiteral("ErrorMessageLabel"));
    FErrorTabSheet->layout()->addWidget(FErrorMessageLabel);
    FErrorTabSheet->layout()->addWidget(WrappedLabel(platform::ResStr(SSyncCloseText), FErrorTabSheet));
    // The texts of these pages stay at the top.
    for (QWidget* page : {FGoogleLoginTabSheet, FReadyTabSheet, FProgressTabSheet, FFinishedTabSheet, FErrorTabSheet})
        static_cast<QVBoxLayout*>(page->layout())->addStretch(1);
    // The pages added later go before the ready page: the last four stay last.

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    FBackwardButton = new QPushButton(platform::ResStr(SSyncBack), this);
    FBackwardButton->setObjectName(QStringLiteral("BackwardButton"));
    FForewardButton = new QPushButton(platform::ResStr(SSyncForward), this);
    FForewardButton->setObjectName(QStringLiteral("ForewardButton"));
    FStartButton = new QPushButton(platform::ResStr(SSyncStart), this);
    FStartButton->setObjectName(QStringLiteral("StartButton"));
    FExitButton = new QPushButton(platform::ResStr(SSyncCancel), this);
    FExitButton->setObjectName(QStringLiteral("ExitButton"));
    for (QPushButton* b : {FBackwardButton, FForewardButton, FStartButton, FExitButton}) {
        // In a dialog, push buttons are auto-default and one of them could take the Enter key as a
        // click.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(FBackwardButton, &QPushButton::clicked, this, [this] { BackwardButtonClick(); });
    connect(FForewardButton, &QPushButton::clicked, this, [this] { ForewardButtonClick(); });
    connect(FStartButton, &QPushButton::clicked, this, [this] { StartButtonClick(); });
    connect(FExitButton, &QPushButton::clicked, this, [this] { ExitButtonClick(); });
    connect(FPageControl, &QStackedWidget::currentChanged, this, [this] { EditChange(); });
    // The welcome page was added first and is already current, so this only reaches EditChange,
    // which still waits for FinishFrame.
    ShowPage(FWelcomeTabSheet);
}

// The text label is named after the page, for example "ReadyTabSheet" gives "ReadyTabSheetText". A
// caller that wants to change the text later receives the label through ATextLabel and has to call
// FitWrappedLabel after the change.
QWidget* TSyncAssistForm::AddPage(const QString& AName, const QString& AHeader, const QString& AText,
                                  QLabel** ATextLabel)
{
    auto* page = new QWidget(FPageControl);
    page->setObjectName(AName);
    auto* layout = new QVBoxLayout(page);
    QLabel* text = uSyncAssistFrame_::WrappedLabel(AText, page);
    text->setObjectName(AName + QStringLiteral("Text"));
    layout->addWidget(text);
    if (ATextLabel)
        *ATextLabel = text;
    SetPageHeader(page, AHeader);
    // Own pages come before the four pages of the run's end.
    const int32_t at = FReadyTabSheet ? FPageControl->indexOf(FReadyTabSheet) : FPageControl->count();
    // Inserting may shift the indexes of other pages. The form therefore compares and shows pages
    // by pointer, and a wizard's page flow should not count on fixed indexes either.
    FPageControl->insertWidget(at, page);
    return page;
}

void TSyncAssistForm::SetPageHeader(QWidget* APage, const QString& AHeader)
{
    // The header is stored on the page itself as a dynamic property, so it needs no list beside
    // the stack. The visible label changes at once only for the page being shown; for other pages
    // EditChange fetches the header when they come up.
    APage->setProperty("header", AHeader);
    if (FHeaderLabel && ActivePage() == APage)
        FHeaderLabel->setText(AHeader);
}

QString TSyncAssistForm::PageHeader(QWidget* APage) const
{
    return APage ? APage->property("header").toString() : QString();
}

QWidget* TSyncAssistForm::ActivePage() const
{
    return FPageControl ? FPageControl->currentWidget() : nullptr;
}

// The stack emits currentChanged only when the page really changes. For a page already shown
// EditChange is therefore called directly, so that captions and buttons are refreshed in both
// cases.
void TSyncAssistForm::ShowPage(QWidget* APage)
{
    if (FPageControl->currentWidget() == APage)
        EditChange();
    else
        FPageControl->setCurrentWidget(APage);
}

bool TSyncAssistForm::GoogleChosen() const
{
    // False as well before BuildFrame has made the button, which then counts as Outlook.
    return FGoogleRadioButton && FGoogleRadioButton->isChecked();
}

bool TSyncAssistForm::HasServiceRight() const
{
    // Only the chosen service's policy is asked, so the answer can change with the radio buttons;
    // their toggled signal leads to EditChange, which asks again.
    return SyncAssistRights()->HasRight(GoogleChosen() ? SyncGooglePolicy() : SyncOutlookPolicy(), SyncPolicyValue);
}

// Returns false for the wizard's own pages, which stay closed to "Weiter" until an override opens
// them. An override has to pass the welcome page on to this method, or the check of the right is
// lost.
bool TSyncAssistForm::CanForward(QWidget* APage) const
{
    return APage == FWelcomeTabSheet && HasServiceRight();
}

// Must come after the wizard has created its controls, because EditChange calls the virtual
// UpdateOwnControls and UpdateCaptions, which may use them.
void TSyncAssistForm::FinishFrame()
{
    FReady = true;
    EditChange();
}

void TSyncAssistForm::EditChange()
{
    if (!FReady)
        return;
    // The order matters: the wizard's controls and captions come first, since UpdateCaptions may
    // set a new page header that is read next, and the buttons come last, since CanForward may
    // depend on the state of those controls.
    UpdateOwnControls();
    UpdateCaptions();
    FHeaderLabel->setText(PageHeader(ActivePage()));
    UpdateButtons();
}

// Decides the three navigation buttons from the active page alone. The exit button stays enabled
// throughout and only changes its text, because ExitButtonClick has a meaning on every page.
void TSyncAssistForm::UpdateButtons()
{
    using namespace uSyncAssistFrame_;
    QWidget* page = ActivePage();
    const bool ended = page == FFinishedTabSheet || page == FErrorTabSheet;
    if (page == FWelcomeTabSheet) {
        FBackwardButton->setEnabled(false);
        FForewardButton->setEnabled(CanForward(page));
        FStartButton->setEnabled(false);
    } else if (page == FGoogleLoginTabSheet) {
        // "Weiter" stays off here: the way forward is the sign-in button, which calls AfterSignIn
        // once the calendars have been read.
        FBackwardButton->setEnabled(true);
        FForewardButton->setEnabled(false);
        FStartButton->setEnabled(false);
    } else if (page == FReadyTabSheet) {
        FBackwardButton->setEnabled(true);
        FForewardButton->setEnabled(false);
        FStartButton->setEnabled(true);
    } else if (page == FProgressTabSheet || ended) {
        FBackwardButton->setEnabled(false);
        FForewardButton->setEnabled(false);
        FStartButton->setEnabled(false);
    } else {
        // The wizard's own pages: going back is open, going forward depends on the wizard's
        // CanForward.
        FBackwardButton->setEnabled(true);
        FForewardButton->setEnabled(CanForward(page));
        FStartButton->setEnabled(false);
    }
    FExitButton->setText(platform::ResStr(ended ? SSyncClose : SSyncCancel));
}

void TSyncAssistForm::ShowException()
{
    try {
        // Rethrows the exception being handled to find out its type. The method may therefore be
        // called only from inside a catch block; without a current exception this statement ends
        // the program.
        throw;
    } catch (const EMarletException& error) {
        ShowErrorMessage(error.Message(), TMarletMsgBoxParent::mbpApplication);
    } catch (const std::exception& error) {
        ShowErrorMessage(QString::fromLocal8Bit(error.what()), TMarletMsgBoxParent::mbpApplication);
    }
}

// Tries the connection and drops it again, so a wizard can report a missing Outlook before the
// user goes on. The cursor scope lies inside the try and has ended before the error box opens.
bool TSyncAssistForm::CheckOutlook()
{
    try {
        TMarletWaitCursorScope wait;
        TMarletOutlook outlook;
        outlook.Connect();
        outlook.Disconnect();
        return true;
    } catch (...) {
        ShowException();
        return false;
    }
}

// The items hold bare pointers to calendars of the plan, not copies. The box has to be filled
// again if those calendars are replaced or freed.
void TSyncAssistForm::FillPlanCalendars(QComboBox* ABox)
{
    using namespace uSyncAssistFrame_;
    ABox->clear();
    ABox->addItem(platform::ResStr(SSyncHauptkalender),
                               QVariant::fromValue(static_cast<void*>(GetPlan()->Kalender())));
    // The flag records which type the untyped pointer in the item data has; SelectedPlanCalendar
    // depends on it for the cast back.
    ABox->setItemData(0, false, KindRole);
    // Only additional calendars whose file is loaded can go out.
    if (TZETDetailkalenderListe* list = platform::PlanOptions() ? platform::PlanOptions()->Detailkalender() : nullptr)
        for (int32_t i = 0; i < list->Count(); ++i) {
            TZETDetailkalender* d = list->GetItem(i);
            if (!d || !d->Zusatzkalender())
                continue;
            ABox->addItem(d->Titel(), QVariant::fromValue(static_cast<void*>(d->Zusatzkalender())));
            ABox->setItemData(ABox->count() - 1, true, KindRole);
        }
    ABox->setCurrentIndex(0);
}

// Sets at most one of the two results. With nothing selected both are null, so callers have to
// check before using either.
void TSyncAssistForm::SelectedPlanCalendar(const QComboBox* ABox, TZETKalender*& AKalender,
                                           TZETZusatzkalender*& AZusatz)
{
    AKalender = nullptr;
    AZusatz = nullptr;
    const int32_t index = ABox->currentIndex();
    if (index < 0)
        return;
    // A void pointer may only be cast back to the type it came from, so the KindRole flag has to
    // be read before choosing the cast.
    void* object = ABox->itemData(index).value<void*>();
    if (ABox->itemData(index, uSyncAssistFrame_::KindRole).toBool())
        AZusatz = static_cast<TZETZusatzkalender*>(object);
    else
        AKalender = static_cast<TZETKalender*>(object);
}

// AReadGoogle matters only for Google; Outlook is connected and read on every call. After a
// failure the box may hold part of the calendars, so the contents count only when the result is
// true.
bool TSyncAssistForm::FillExternalCalendars(QComboBox* ABox, bool AReadGoogle)
{
    ABox->clear();
    try {
        TMarletWaitCursorScope wait;
        if (GoogleChosen()) {
            if (AReadGoogle)
                FGoogleClient->GetCalendars(*FGoogleCalendars);
            for (const auto& c : *FGoogleCalendars)
                ABox->addItem(c->Summary, c->ID());
        } else {
            TMarletOutlook outlook;
            outlook.Connect();
            // The default calendar goes in first, so that the selection of index 0 at the end
            // lands on it. If there is none, the list starts with the numbered calendars.
            if (std::unique_ptr<TMarletOutlookCalendar> d = outlook.GetDefaultCalendar())
                ABox->addItem(d->Name(), d->ID());
            for (int32_t i = 0; i < outlook.CalendarCount(); ++i) {
                std::unique_ptr<TMarletOutlookCalendar> c = outlook.GetCalendar(i);
                ABox->addItem(c->Name(), c->ID());
            }
            outlook.Disconnect();
        }
    } catch (...) {
        ShowException();
        return false;
    }
    // An empty list is no failure: nothing is selected and the result is still true.
    ABox->setCurrentIndex(ABox->count() > 0 ? 0 : -1);
    return true;
}

void TSyncAssistForm::ForewardButtonClick()
{
    // The click methods are public and can be called without the mouse, so the enabled state is
    // checked here too. Otherwise a direct call could skip the check of the right in CanForward.
    if (FForewardButton->isEnabled())
        Forward(ActivePage());
}

void TSyncAssistForm::BackwardButtonClick()
{
    if (FBackwardButton->isEnabled())
        Backward(ActivePage());
}

void TSyncAssistForm::GoogleSignInButtonClick()
{
    try {
        TMarletWaitCursorScope wait;
        // The settings have to be in the client before its first request for the calendars.
        LoadGoogleCalendarSettings(*FGoogleClient);
        FGoogleClient->GetCalendars(*FGoogleCalendars);
    } catch (...) {
        ShowException();
        return;
    }
    // Outside the try block, so the wait cursor scope has ended and the wizard's page change is
    // not treated as a failed sign-in.
    AfterSignIn();
}

void TSyncAssistForm::ShowProgress(const QString& AText)
{
    FProgressLabel->setText(AText);
    // The run occupies the GUI thread, so repainting and the click on "Abbrechen" get their turn
    // only here and in the two synchronise hooks. Button handlers can therefore run in the middle
    // of Run.
    QCoreApplication::processEvents();
}

// Creates a synchroniser for the chosen service, connects its hooks to the progress page and runs
// the wizard's steps between Connect and Disconnect. Errors leave as exceptions, an abort as
// false, and StartButtonClick turns both into the error page.
bool TSyncAssistForm::Run()
{
    using namespace uSyncAssistFrame_;
    std::unique_ptr<TCustomCalendarSynchronizer> sync;
    if (GoogleChosen()) {
        auto google = std::make_unique<TGoogleCalendarSynchronizer>();
        // The synchroniser borrows the form's client, so it works with the sign-in made there; the
        // form keeps ownership and outlives the run. The client is set before the move, as only
        // the Google type has this field.
        google->GoogleClient = FGoogleClient.get();
        sync = std::move(google);
    } else {
        sync = std::make_unique<TOutlookCalendarSynchronizer>();
    }
    sync->BeforeConnect = [this](TCustomCalendarSynchronizer*) { ShowProgress(platform::ResStr(SSyncConnecting)); };
    sync->AfterConnect = [this](TCustomCalendarSynchronizer*) { ShowProgress(platform::ResStr(SSyncStarting)); };
    sync->BeforeDisconnect = [this](TCustomCalendarSynchronizer*) { ShowProgress(platform::ResStr(SSyncClosing)); };
    sync->AfterDisconnect = [this](TCustomCalendarSynchronizer*) { ShowProgress(platform::ResStr(SSyncEnded)); };
    sync->BeforeSynchronize = [](TCustomCalendarSynchronizer*) { QCoreApplication::processEvents(); };
    sync->AfterSynchronize = [](TCustomCalendarSynchronizer*) { QCoreApplication::processEvents(); };
    sync->OnSynchronize = [this](TCustomCalendarSynchronizer* ASender, int32_t APercent) {
        FProgressBar->setValue(APercent);
        ShowProgress(ASender->InfoText);
    };
    // A calendar of the user's own that bears the name asks before it goes.
    sync->OnConfirmReplace = [](TCustomCalendarSynchronizer*, const QString& AName) {
        // Only an explicit Yes returns true; any other way of closing the question answers false.
        return ShowQuestionMessage(platform::ResStr(SSyncConfirm),
                                   platform::FormatTemplate(platform::ResStr(SSyncAskReplace), {AName}), false,
                                   TMarletMsgBoxParent::mbpApplication, 2)
               == TMarletMsgBoxResult::mbrYes;
    };
    FSynchronizer = sync.get();
    // Resets FSynchronizer on each way out, exceptions included. It is declared after sync and so
    // destroyed before it, which means the field never points to a deleted synchroniser.
    struct TClear
    {
        TCustomCalendarSynchronizer*& Field;
        ~TClear() { Field = nullptr; }
    } clear{FSynchronizer};

    // Connect stands outside the try: if it fails, no steps have run and Disconnect is not called.
    sync->Connect();
    try {
        RunSteps(*sync);
    } catch (...) {
        try {
            sync->Disconnect();
        } catch (...) {
            // The step's error is the one the user needs to see.
        }
        // Passes on the error from RunSteps; an error from Disconnect was already dropped in the
        // inner catch.
        throw;
    }
    // After successful steps an error while disconnecting is not swallowed; it reaches
    // StartButtonClick, and the run ends on the error page.
    sync->Disconnect();
    return !sync->Aborted();
}

void TSyncAssistForm::StartButtonClick()
{
    using namespace uSyncAssistFrame_;
    // Events are processed during a run, so a second start could arrive before the first has
    // ended; FRunning and the page check turn it away.
    if (ActivePage() != FReadyTabSheet || FRunning)
        return;
    FRunning = true;
    // Bar and label may still show the end of an earlier run.
    FProgressBar->setValue(0);
    FProgressLabel->clear();
    ShowPage(FProgressTabSheet);
    QString error;
    try {
        if (!Run())
            error = platform::ResStr(SSyncAborted);
    } catch (const EMarletException& e) {
        error = e.Message();
    } catch (const std::exception& e) {
        error = QString::fromLocal8Bit(e.what());
    }
    FRunning = false;
    if (error.isEmpty()) {
        ShowPage(FFinishedTabSheet);
    } else {
        FErrorMessageLabel->setText(error);
        // The label was fitted to its former text, so a long message would be cut off without this
        // call.
        FitWrappedLabel(FErrorMessageLabel);
        ShowPage(FErrorTabSheet);
    }
}

// The button has three meanings. On the finished or error page it closes with mrOk, which says
// that the wizard reached its end, not that the run succeeded. During a run it asks and requests
// an abort, and elsewhere it closes with mrCancel.
void TSyncAssistForm::ExitButtonClick()
{
    using namespace uSyncAssistFrame_;
    QWidget* page = ActivePage();
    if (page == FFinishedTabSheet || page == FErrorTabSheet) {
        SetModalResult(mrOk);
        close();
    } else if (page == FProgressTabSheet) {
        // FSynchronizer is tested again after the question, because it is null outside a run and
        // events are handled while the box is open. The form stays open after Abort;
        // StartButtonClick changes the page once Run has returned.
        if (FSynchronizer
            && ShowQuestionMessage(platform::ResStr(SSyncConfirm), platform::ResStr(SSyncAskAbort), false,
                                   TMarletMsgBoxParent::mbpApplication, 2)
                   == TMarletMsgBoxResult::mbrYes
            && FSynchronizer)
            FSynchronizer->Abort();
    } else {
        SetModalResult(mrCancel);
        close();
    }
}

void TSyncAssistForm::LoadProperties()
{
    TAbstractForm::LoadProperties();
    if (TMarletStorage* storage = Storage(); storage && !StorageKey().isEmpty()) {
        // The default for Outlook is the opposite of the Google value. With nothing stored Google
        // is false and Outlook true; with only Google stored as true Outlook becomes false and
        // Google is chosen. If both are stored as true, or both as false, Outlook wins.
        const bool google =
            storage->ReadBoolean(StorageKey() + QStringLiteral("\\Google"), QStringLiteral("Checked"), false);
        const bool outlook =
            storage->ReadBoolean(StorageKey() + QStringLiteral("\\Outlook"), QStringLiteral("Checked"), !google);
        if (google && !outlook)
            FGoogleRadioButton->setChecked(true);
        else
            FOutlookRadioButton->setChecked(true);
    }
    // The kept token only while the option keeps it; switched off, a token
    // kept earlier is removed from the secret store.
    if (uSyncAssistFrame_::KeepRefreshToken())
        FGoogleClient->SetRefreshToken(LoadGoogleRefreshToken());
    else
        StoreGoogleRefreshToken(QString());
    // Needed even after the radio buttons were set, since setting a button that is already checked
    // emits no toggled signal.
    EditChange();
}

void TSyncAssistForm::SaveProperties()
{
    TAbstractForm::SaveProperties();
    if (TMarletStorage* storage = Storage(); storage && !StorageKey().isEmpty()) {
        storage->WriteBoolean(StorageKey() + QStringLiteral("\\Google"), QStringLiteral("Checked"),
                              FGoogleRadioButton->isChecked());
        storage->WriteBoolean(StorageKey() + QStringLiteral("\\Outlook"), QStringLiteral("Checked"),
                              FOutlookRadioButton->isChecked());
    }
    // The token is taken from the client, so one obtained during this session replaces the one
    // loaded at the start. This also happens without a storage or key, because the token is kept
    // apart from the service choice.
    if (uSyncAssistFrame_::KeepRefreshToken())
        StoreGoogleRefreshToken(FGoogleClient->RefreshToken());
    else
        StoreGoogleRefreshToken(QString());
}
