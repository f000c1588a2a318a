/*
 * Builds a short wizard in which one teacher is picked on the welcome page and then handed to a
 * calendar synchronizer. The constructor adds the teacher list to the frame's welcome page, and
 * the page hooks lead from there to the ready page, with the sign-in page in between when Google
 * is chosen. The combo box is the only state the class adds: both the check for moving on and the
 * transfer itself read the teacher from it through SelectedLehrer.
 */
#include "calendar/fSyncMyCalAssist.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "calendar/uCalSynchronization.h"
#include "foundation/MarletI18n.h"
#include "foundation/MarletMsgBox.h"
#include "plan/uPlandaten_Lehrer.h"
#include "plan/uPlandaten_Plan.h"

namespace fSyncMyCalAssist_ {
MARLET_RESOURCESTRING(SMyCalCaption, "Meinen Kalender synchronisieren");
MARLET_RESOURCESTRING(SMyCalOutlookCaption, "Meine Termine -> Outlook");
MARLET_RESOURCESTRING(SMyCalGoogleCaption, "Meine Termine -> Google-Kalender");
MARLET_RESOURCESTRING(SMyCalWelcome,
                      "Dieser Assistent hilft Ihnen dabei, Ihre aktuellen Stundenplaneinträge bzw. Kalendereinträge "
                      "mit einem externen Kalender abzugleichen. ");
MARLET_RESOURCESTRING(SMyCalChoose,
                      "Bitte wählen Sie, mit welchem Kalender-Dienst Sie Ihre Daten abgleichen möchten und klicken "
                      "Sie anschließend auf \"Weiter\" bzw. \"Starten\".");
MARLET_RESOURCESTRING(SMyCalKuerzel, "Ihr Kürzel");
MARLET_RESOURCESTRING(SMyCalSyncLehrer, "Synchronisiere Lehrer \"%s\"");
} // namespace fSyncMyCalAssist_

TSyncMyCalAssistForm::TSyncMyCalAssistForm(QWidget* AOwner)
    : TSyncAssistForm(AOwner)
{
    using namespace fSyncMyCalAssist_;
    setObjectName(QStringLiteral("SyncMyCalAssistForm"));
    // The same key as the plan export: both remember one service.
    SetStorageKey(QStringLiteral("SyncToCalAssist"));
    BuildFrame(platform::ResStr(SMyCalWelcome), platform::ResStr(SMyCalChoose));
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(platform::ResStr(SMyCalKuerzel), WelcomeTabSheet());
    FcbxName = new QComboBox(WelcomeTabSheet());
    FcbxName->setObjectName(QStringLiteral("cbxName"));
    label->setBuddy(FcbxName);
    row->addWidget(label);
    row->addWidget(FcbxName, 1);
    // Above the service buttons.
    WelcomeLayout()->insertLayout(2, row);

    // Another teacher's timetable only for administrators: everyone else
    // gets the current teacher alone (or nobody when none is known).
    const TSyncAssistRights* rights = SyncAssistRights();
    TZETLehrer* current = rights->CurrentLehrer();
    const TZETLehrerliste* lehrer = GetPlan()->Lehrer();
    for (int32_t i = 0; i < lehrer->Count(); ++i) {
        auto* l = static_cast<TZETLehrer*>(lehrer->Item(i));
        // With no current teacher, the comparison matches no row, so a user without administrator
        // rights gets an empty list and CanForward holds the wizard on the welcome page.
        if (rights->IsAdministrator() || l == current)
            FcbxName->addItem(l->Kuerzel(), QVariant::fromValue(static_cast<void*>(l)));
    }
    // Qt selects the first row by itself when a combo box is filled, so the index is set
    // explicitly. With -1 an administrator without a known teacher has to choose one first.
    FcbxName->setCurrentIndex(current ? FcbxName->findData(QVariant::fromValue(static_cast<void*>(current))) : -1);
    connect(FcbxName, &QComboBox::currentIndexChanged, this, [this] { EditChange(); });
    FinishFrame();
}

TZETLehrer* TSyncMyCalAssistForm::SelectedLehrer() const
{
    return FcbxName->currentIndex() < 0 ? nullptr : static_cast<TZETLehrer*>(FcbxName->currentData().value<void*>());
}

// Google leads to the sign-in page, from which AfterSignIn goes on. Outlook skips that page, and a
// failed CheckOutlook leaves the wizard where it is.
void TSyncMyCalAssistForm::Forward(QWidget* APage)
{
    if (APage != WelcomeTabSheet())
        return;
    if (GoogleChosen())
        ShowPage(GoogleLoginTabSheet());
    else if (CheckOutlook())
        ShowPage(ReadyTabSheet());
}

void TSyncMyCalAssistForm::Backward(QWidget* APage)
{
    if (APage == GoogleLoginTabSheet())
        ShowPage(WelcomeTabSheet());
    else if (APage == ReadyTabSheet())
        ShowPage(GoogleChosen() ? GoogleLoginTabSheet() : WelcomeTabSheet());
}

void TSyncMyCalAssistForm::AfterSignIn()
{
    ShowPage(ReadyTabSheet());
}

bool TSyncMyCalAssistForm::CanForward(QWidget* APage) const
{
    // The teacher is demanded on the welcome page only, since that is where the combo box sits;
    // the frame's own conditions apply on top.
    return TSyncAssistForm::CanForward(APage) && (APage != WelcomeTabSheet() || SelectedLehrer() != nullptr);
}

void TSyncMyCalAssistForm::UpdateCaptions()
{
    using namespace fSyncMyCalAssist_;
    if (ActivePage() == WelcomeTabSheet())
        setWindowTitle(platform::ResStr(SMyCalCaption));
    else
        setWindowTitle(platform::ResStr(GoogleChosen() ? SMyCalGoogleCaption : SMyCalOutlookCaption));
}

void TSyncMyCalAssistForm::RunSteps(TCustomCalendarSynchronizer& ASync)
{
    using namespace fSyncMyCalAssist_;
    TZETLehrer* lehrer = SelectedLehrer();
    if (!lehrer)
        return;
    // Set before the call so that the text is already in place when the transfer starts.
    ASync.InfoText = platform::FormatTemplate(platform::ResStr(SMyCalSyncLehrer), {lehrer->Kuerzel()});
    ASync.CreateCalendar(lehrer);
}

bool ExecuteSyncMyCalAssist()
{
    return ExecuteSyncAssist<TSyncMyCalAssistForm>();
}
