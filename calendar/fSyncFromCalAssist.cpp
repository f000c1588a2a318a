/*
 * Guides the user through merging one Outlook or Google calendar into a calendar of the plan or an
 * additional calendar. The pages run from the welcome page, with a sign-in page for Google only,
 * over the external calendar and the target calendar to the ready page. Forward, AfterSignIn and
 * Backward hold this order, and each combo box is filled just before its page is first shown.
 * RunSteps finally reads both combo boxes and starts the merge, so the choices live in the
 * controls alone.
 */
#include "calendar/fSyncFromCalAssist.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "calendar/uCalSynchronization.h"
#include "foundation/MarletI18n.h"

namespace fSyncFromCalAssist_ {
MARLET_RESOURCESTRING(SFromCalCaption, "Externer Kalender > tesmar");
MARLET_RESOURCESTRING(SFromCalOutlookCaption, "Outlook > tesmar");
MARLET_RESOURCESTRING(SFromCalGoogleCaption, "Google-Kalender > tesmar");
MARLET_RESOURCESTRING(SFromCalOutlookHeader, "Outlook-Kalender auswählen");
MARLET_RESOURCESTRING(SFromCalGoogleHeader, "Google-Kalender auswählen");
MARLET_RESOURCESTRING(SFromCalWelcome,
                      "Dieser Assistent hilft ihnen dabei, einen externen Kalender mit dem Tesmar-Kalender abzugleichen.");
MARLET_RESOURCESTRING(SFromCalChoose,
                      "Bitte wählen Sie, mit welchem Kalender-Dienst Sie Ihre Daten abgleichen möchten und klicken "
                      "Sie anschließend auf \"Weiter\".");
MARLET_RESOURCESTRING(SFromCalExternalText, "Bitte wählen Sie, aus welchem Kalender Sie die Daten übertragen möchten "
                                            "und klicken Sie anschließend auf \"Weiter\".");
MARLET_RESOURCESTRING(SFromCalExternalLabel, "Kalender");
MARLET_RESOURCESTRING(SFromCalCalendarHeader, "Tesmar-Kalender auswählen");
MARLET_RESOURCESTRING(SFromCalCalendarText,
                      "Bitte wählen Sie, in welchen Tesmar-Kalender Sie die Daten übertragen möchten und klicken Sie "
                      "anschließend auf \"Weiter\".");
MARLET_RESOURCESTRING(SFromCalTesmarKalender, "Tesmar-Kalender");
MARLET_RESOURCESTRING(SFromCalSyncKalender, "Synchronisiere Kalender");
MARLET_RESOURCESTRING(SFromCalSyncZusatz, "Synchronisiere Zusatzkalender");

// A label and a combo box in one row of the page.
QComboBox* AddComboRow(QWidget* APage, const QString& ALabel, const QString& AName)
{
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(ALabel, APage);
    auto* box = new QComboBox(APage);
    box->setObjectName(AName);
    label->setBuddy(box);
    row->addWidget(label);
    row->addWidget(box, 1);
    // The cast is unchecked: the page must already have a QVBoxLayout. The stretch added below
    // keeps the row at the top, so a second call for the same page would put its row beneath that
    // stretch.
    auto* layout = static_cast<QVBoxLayout*>(APage->layout());
    layout->addLayout(row);
    layout->addStretch(1);
    return box;
}
} // namespace fSyncFromCalAssist_

TSyncFromCalAssistForm::TSyncFromCalAssistForm(QWidget* AOwner)
    : TSyncAssistForm(AOwner)
{
    using namespace fSyncFromCalAssist_;
    setObjectName(QStringLiteral("SyncFromCalAssistForm"));
    SetStorageKey(QStringLiteral("SyncFromCalAssist"));
    BuildFrame(platform::ResStr(SFromCalWelcome), platform::ResStr(SFromCalChoose));
    // The header stays empty here because it names the chosen service; UpdateCaptions fills it in.
    FExternalCalendarTabSheet = AddPage(QStringLiteral("ExternalCalendarTabSheet"), QString(),
                                        platform::ResStr(SFromCalExternalText));
    FExternalCalendarComboBox = AddComboRow(FExternalCalendarTabSheet, platform::ResStr(SFromCalExternalLabel),
                                            QStringLiteral("ExternalCalendarComboBox"));
    FCalendarTabSheet = AddPage(QStringLiteral("CalendarTabSheet"), platform::ResStr(SFromCalCalendarHeader),
                                platform::ResStr(SFromCalCalendarText));
    FCalendarComboBox = AddComboRow(FCalendarTabSheet, platform::ResStr(SFromCalTesmarKalender),
                                    QStringLiteral("CalendarComboBox"));
    // The right depends on the service: a click updates "Weiter" at once.
    connect(GoogleRadioButton(), &QRadioButton::clicked, this, [this] { EditChange(); });
    connect(OutlookRadioButton(), &QRadioButton::clicked, this, [this] { EditChange(); });
    // An index change, including one to -1 when a list is emptied, has to refresh the buttons,
    // since CanForward depends on the current index.
    connect(FExternalCalendarComboBox, &QComboBox::currentIndexChanged, this, [this] { EditChange(); });
    connect(FCalendarComboBox, &QComboBox::currentIndexChanged, this, [this] { EditChange(); });
    FinishFrame();
}

// Handles the pages whose next step is decided here. The Google sign-in page has no branch,
// because AfterSignIn continues from there; for other pages nothing happens.
void TSyncFromCalAssistForm::Forward(QWidget* APage)
{
    if (APage == WelcomeTabSheet()) {
        // Google's calendars can only be listed after the sign-in, so that path shows the login
        // page first. For Outlook the check runs before the calendars are read, and if either step
        // fails the welcome page stays open.
        if (GoogleChosen())
            ShowPage(GoogleLoginTabSheet());
        else if (CheckOutlook() && FillExternalCalendars(FExternalCalendarComboBox, false))
            ShowPage(FExternalCalendarTabSheet);
    } else if (APage == FExternalCalendarTabSheet) {
        // Filled again each time the user moves on from the external calendar, also after going
        // back.
        FillPlanCalendars(FCalendarComboBox);
        ShowPage(FCalendarTabSheet);
    } else if (APage == FCalendarTabSheet) {
        ShowPage(ReadyTabSheet());
    }
}

// Mirrors Forward: the external calendar page leads back to the sign-in page for Google but
// straight to the welcome page for Outlook. On the welcome page itself there is no step back.
void TSyncFromCalAssistForm::Backward(QWidget* APage)
{
    if (APage == GoogleLoginTabSheet())
        ShowPage(WelcomeTabSheet());
    else if (APage == FExternalCalendarTabSheet)
        ShowPage(GoogleChosen() ? GoogleLoginTabSheet() : WelcomeTabSheet());
    else if (APage == FCalendarTabSheet)
        ShowPage(FExternalCalendarTabSheet);
    else if (APage == ReadyTabSheet())
        ShowPage(FCalendarTabSheet);
}

// Takes up the Google path where Forward left it, at the sign-in page. If the list cannot be
// filled, that page stays open.
void TSyncFromCalAssistForm::AfterSignIn()
{
    // The calendars read at sign-in, not read again.
    if (FillExternalCalendars(FExternalCalendarComboBox, false))
        ShowPage(FExternalCalendarTabSheet);
}

bool TSyncFromCalAssistForm::CanForward(QWidget* APage) const
{
    // A combo box without a selection, and so also an empty one, has the index -1 and blocks the
    // step. Pages not handled here follow the rules of the base class.
    if (APage == FExternalCalendarTabSheet)
        return FExternalCalendarComboBox->currentIndex() >= 0;
    if (APage == FCalendarTabSheet)
        return FCalendarComboBox->currentIndex() >= 0;
    return TSyncAssistForm::CanForward(APage);
}

void TSyncFromCalAssistForm::UpdateCaptions()
{
    using namespace fSyncFromCalAssist_;
    // On the welcome page the service can still change, so the title stays neutral there. The
    // header below is set whichever page is active and therefore fits the service before its page
    // appears.
    if (ActivePage() == WelcomeTabSheet())
        setWindowTitle(platform::ResStr(SFromCalCaption));
    else
        setWindowTitle(platform::ResStr(GoogleChosen() ? SFromCalGoogleCaption : SFromCalOutlookCaption));
    SetPageHeader(FExternalCalendarTabSheet,
                  platform::ResStr(GoogleChosen() ? SFromCalGoogleHeader : SFromCalOutlookHeader));
}

void TSyncFromCalAssistForm::RunSteps(TCustomCalendarSynchronizer& ASync)
{
    using namespace fSyncFromCalAssist_;
    TZETKalender* kalender = nullptr;
    TZETZusatzkalender* zusatz = nullptr;
    // Yields the target through one of two pointers. Both start as null, and if both stay null,
    // nothing is merged.
    SelectedPlanCalendar(FCalendarComboBox, kalender, zusatz);
    // The external calendar is identified by the item's data, not by the text the user sees.
    const QString id = FExternalCalendarComboBox->currentData().toString();
    if (kalender) {
        // Set before the merge starts, so that the text already fits the calendar kind while
        // MergeCalendar runs.
        ASync.InfoText = platform::ResStr(SFromCalSyncKalender);
        ASync.MergeCalendar(id, kalender);
    } else if (zusatz) {
        ASync.InfoText = platform::ResStr(SFromCalSyncZusatz);
        ASync.MergeCalendar(id, zusatz);
    }
}

bool ExecuteSyncFromCalAssist()
{
    return ExecuteSyncAssist<TSyncFromCalAssistForm>();
}
