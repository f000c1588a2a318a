/*
 * Runs a wizard that asks for a service, a kind of plan data and a target, and then drives the
 * synchronizer with the answers. After the source page the route splits: calendar entries pass
 * through a page for the plan calendar and one for the external calendar, while teachers, classes
 * and rooms share a single page with a check list. The controls themselves hold all choices, so
 * Forward, Backward, CanForward, UpdateCaptions and RunSteps each read the radio buttons again and
 * must agree on the same split. Lists are filled by Forward just before their page is shown.
 */
#include "calendar/fSyncToCalAssist.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "calendar/MarletGoogleCalendar.h"
#include "calendar/MarletOutlookCal.h"
#include "calendar/uCalSynchronization.h"
#include "foundation/MarletI18n.h"
#include "foundation/MarletMsgBox.h"
#include "foundation/MarletUtils.h"
#include "plan/PlanOptions.h"
#include "plan/uDetailkalender.h"
#include "plan/uPlandaten_Kalender.h"
#include "plan/uPlandaten_Klassen.h"
#include "plan/uPlandaten_Lehrer.h"
#include "plan/uPlandaten_Raeume.h"
#include "plan/uPlandaten_Plan.h"
#include "plan/uZusatzkalender.h"

namespace fSyncToCalAssist_ {
MARLET_RESOURCESTRING(SToCalCaption, "Tesmar > Externer Kalender");
MARLET_RESOURCESTRING(SToCalOutlookCaption, "Tesmar > Outlook");
MARLET_RESOURCESTRING(SToCalGoogleCaption, "Tesmar > Google-Kalender");
MARLET_RESOURCESTRING(SToCalOutlookHeader, "Outlook-Kalender auswählen");
MARLET_RESOURCESTRING(SToCalGoogleHeader, "Google-Kalender auswählen");
MARLET_RESOURCESTRING(SToCalWelcome,
                      "Dieser Assistent hilft Ihnen dabei, Ihre aktuellen Stundenplaneinträge bzw. Kalendereinträge "
                      "mit einem externen Kalender abzugleichen. ");
MARLET_RESOURCESTRING(SToCalChoose,
                      "Bitte wählen Sie, mit welchem Kalender-Dienst Sie Ihre Daten abgleichen möchten und klicken "
                      "Sie anschließend auf \"Weiter\".");
MARLET_RESOURCESTRING(SToCalSourceHeader, "Datenquelle auswählen");
MARLET_RESOURCESTRING(SToCalSourceText, "Bitte wählen Sie, welche Tesmar Daten Sie abgleichen möchten und klicken "
                                        "Sie anschließend auf \"Weiter\"");
MARLET_RESOURCESTRING(SToCalLehrer, "Lehrer-Planeinträge");
MARLET_RESOURCESTRING(SToCalKalender, "Kalender");
MARLET_RESOURCESTRING(SToCalRaum, "Raum-Planeinträge");
MARLET_RESOURCESTRING(SToCalKlassen, "Klassen-Planeinträge");
MARLET_RESOURCESTRING(SToCalCalendarHeader, "Tesmar Kalender auswählen");
MARLET_RESOURCESTRING(SToCalCalendarText,
                      "Bitte wählen Sie, aus welchem Tesmar-Kalender Sie die Daten übertragen möchten und klicken "
                      "Sie anschließend auf \"Weiter\".");
MARLET_RESOURCESTRING(SToCalTesmarKalender, "Tesmar-Kalender");
MARLET_RESOURCESTRING(SToCalSelectAll, "Alle markieren");
MARLET_RESOURCESTRING(SToCalUnselectAll, "Alle demarkieren");
MARLET_RESOURCESTRING(SToCalExternalText, "Bitte wählen Sie, in welchen Kalender Sie die Daten übertragen möchten "
                                          "und klicken Sie anschließend auf \"Weiter\".");
MARLET_RESOURCESTRING(SToCalExisting, "In einen bereits vorhandenen Kalender übertragen");
MARLET_RESOURCESTRING(SToCalNew, "In einen neuen Kalender übertragen");
MARLET_RESOURCESTRING(SToCalExternalLabel, "Kalender");
MARLET_RESOURCESTRING(SToCalNameLabel, "Kalendername");
MARLET_RESOURCESTRING(SToCalLehrerHeader, "Lehrer auswählen");
MARLET_RESOURCESTRING(SToCalKlassenHeader, "Klassen auswählen");
MARLET_RESOURCESTRING(SToCalRaeumeHeader, "Räume auswählen");
MARLET_RESOURCESTRING(SToCalLehrerText,
                      "Bitte markieren Sie die Lehrer, deren Planeinträge übertragen werden sollen. Für jeden Lehrer "
                      "wird dabei ein eigener Kalender angelegt, die Sie dann wahlweise einblenden können. Klicken Sie "
                      "anschließend auf \"Weiter\".");
MARLET_RESOURCESTRING(SToCalKlassenText,
                      "Bitte markieren Sie die Klassen, deren Planeinträge übertragen werden sollen. Für jede Klasse "
                      "wird dabei ein eigener Kalender angelegt, die Sie dann wahlweise einblenden können. Klicken Sie "
                      "anschließend auf \"Weiter\".");
MARLET_RESOURCESTRING(SToCalRaeumeText,
                      "Bitte markieren Sie die Räume, deren Planeinträge übertragen werden sollen. Für jeden Raum wird "
                      "dabei ein eigener Kalender angelegt, die Sie dann wahlweise einblenden können. Klicken Sie "
                      "anschließend auf \"Weiter\".");
MARLET_RESOURCESTRING(SToCalSyncKalender, "Synchronisiere Kalender");
MARLET_RESOURCESTRING(SToCalSyncZusatz, "Synchronisiere Zusatzkalender");
MARLET_RESOURCESTRING(SToCalSyncLehrer, "Synchronisiere Lehrer %d von %d");
MARLET_RESOURCESTRING(SToCalSyncKlasse, "Synchronisiere Klasse %d von %d");
MARLET_RESOURCESTRING(SToCalSyncRaum, "Synchronisiere Raum %d von %d");
} // namespace fSyncToCalAssist_

TSyncToCalAssistForm::TSyncToCalAssistForm(QWidget* AOwner)
    : TSyncAssistForm(AOwner)
{
    using namespace fSyncToCalAssist_;
    setObjectName(QStringLiteral("SyncToCalAssistForm"));
    // TSyncMyCalAssistForm uses the same key, so changing it in one place only would separate the
    // settings the two wizards share.
    SetStorageKey(QStringLiteral("SyncToCalAssist"));
    BuildFrame(platform::ResStr(SToCalWelcome), platform::ResStr(SToCalChoose));

    FSourceTabSheet = AddPage(QStringLiteral("SourceTabSheet"), platform::ResStr(SToCalSourceHeader),
                              platform::ResStr(SToCalSourceText));
    FLehrerRadioButton = new QRadioButton(platform::ResStr(SToCalLehrer), FSourceTabSheet);
    FKalenderRadioButton = new QRadioButton(platform::ResStr(SToCalKalender), FSourceTabSheet);
    FRaumRadioButton = new QRadioButton(platform::ResStr(SToCalRaum), FSourceTabSheet);
    FKlassenRadioButton = new QRadioButton(platform::ResStr(SToCalKlassen), FSourceTabSheet);
    // The four buttons have the same parent, so Qt keeps them exclusive. With one checked from the
    // start, there is a source at any time, which is why CanForward needs no test on this page.
    FKalenderRadioButton->setChecked(true);
    for (QRadioButton* b : {FLehrerRadioButton, FKalenderRadioButton, FRaumRadioButton, FKlassenRadioButton})
        FSourceTabSheet->layout()->addWidget(b);
    static_cast<QVBoxLayout*>(FSourceTabSheet->layout())->addStretch(1);

    FCalendarTabSheet = AddPage(QStringLiteral("CalendarTabSheet"), platform::ResStr(SToCalCalendarHeader),
                                platform::ResStr(SToCalCalendarText));
    auto* calRow = new QHBoxLayout;
    auto* calLabel = new QLabel(platform::ResStr(SToCalTesmarKalender), FCalendarTabSheet);
    FCalendarComboBox = new QComboBox(FCalendarTabSheet);
    FCalendarComboBox->setObjectName(QStringLiteral("CalendarComboBox"));
    calLabel->setBuddy(FCalendarComboBox);
    calRow->addWidget(calLabel);
    calRow->addWidget(FCalendarComboBox, 1);
    static_cast<QVBoxLayout*>(FCalendarTabSheet->layout())->addLayout(calRow);
    static_cast<QVBoxLayout*>(FCalendarTabSheet->layout())->addStretch(1);

    // Header and text stay empty here because the page serves three kinds of objects. The label
    // comes back through FObjectsText so that UpdateCaptions can fill in the wording for the
    // chosen source.
    FObjectsTabSheet = AddPage(QStringLiteral("ObjectsTabSheet"), QString(), QString(), &FObjectsText);
    FObjectsListBox = new QListWidget(FObjectsTabSheet);
    FObjectsListBox->setObjectName(QStringLiteral("ObjectsListBox"));
    // Rows are ordered by their text, not by their place in the plan list, so a row number must
    // not be used as an index into the plan. Each item carries its object instead.
    FObjectsListBox->setSortingEnabled(true);
    FSelectAllButton = new QPushButton(platform::ResStr(SToCalSelectAll), FObjectsTabSheet);
    FSelectAllButton->setObjectName(QStringLiteral("SelectAllButton"));
    FUnselectAllButton = new QPushButton(platform::ResStr(SToCalUnselectAll), FObjectsTabSheet);
    FUnselectAllButton->setObjectName(QStringLiteral("UnselectAllButton"));
    auto* objRow = new QHBoxLayout;
    objRow->addStretch(1);
    objRow->addWidget(FSelectAllButton);
    objRow->addWidget(FUnselectAllButton);
    FObjectsTabSheet->layout()->addWidget(FObjectsListBox);
    static_cast<QVBoxLayout*>(FObjectsTabSheet->layout())->addLayout(objRow);

    // The header is left empty because it names the service; UpdateCaptions sets it once the
    // choice between Outlook and Google can be read.
    FExternalCalendarTabSheet = AddPage(QStringLiteral("ExternalCalendarTabSheet"), QString(),
                                        platform::ResStr(SToCalExternalText));
    FExistingRadioButton = new QRadioButton(platform::ResStr(SToCalExisting), FExternalCalendarTabSheet);
    FExistingRadioButton->setObjectName(QStringLiteral("ExistingCalendarRadioButton"));
    // This button and FNewRadioButton exclude each other through their common parent, so testing
    // this one alone tells which target is meant.
    FExistingRadioButton->setChecked(true);
    FExternalCalendarLabel = new QLabel(platform::ResStr(SToCalExternalLabel), FExternalCalendarTabSheet);
    FExternalCalendarComboBox = new QComboBox(FExternalCalendarTabSheet);
    FExternalCalendarComboBox->setObjectName(QStringLiteral("ExternalCalendarComboBox"));
    FExternalCalendarLabel->setBuddy(FExternalCalendarComboBox);
    FNewRadioButton = new QRadioButton(platform::ResStr(SToCalNew), FExternalCalendarTabSheet);
    FNewRadioButton->setObjectName(QStringLiteral("NewCalendarRadioButton"));
    FExternalCalendarNameLabel = new QLabel(platform::ResStr(SToCalNameLabel), FExternalCalendarTabSheet);
    FExternalCalendarNameEdit = new QLineEdit(FExternalCalendarTabSheet);
    FExternalCalendarNameEdit->setObjectName(QStringLiteral("ExternalCalendarNameEdit"));
    FExternalCalendarNameLabel->setBuddy(FExternalCalendarNameEdit);
    // The radio buttons span both columns, and each has its label and field in the row below it.
    auto* grid = new QGridLayout;
    grid->addWidget(FExistingRadioButton, 0, 0, 1, 2);
    grid->addWidget(FExternalCalendarLabel, 1, 0);
    grid->addWidget(FExternalCalendarComboBox, 1, 1);
    grid->addWidget(FNewRadioButton, 2, 0, 1, 2);
    grid->addWidget(FExternalCalendarNameLabel, 3, 0);
    grid->addWidget(FExternalCalendarNameEdit, 3, 1);
    static_cast<QVBoxLayout*>(FExternalCalendarTabSheet->layout())->addLayout(grid);
    static_cast<QVBoxLayout*>(FExternalCalendarTabSheet->layout())->addStretch(1);

    connect(FSelectAllButton, &QPushButton::clicked, this, [this] { SelectAllButtonClick(); });
    connect(FUnselectAllButton, &QPushButton::clicked, this, [this] { UnselectAllButtonClick(); });
    // Ticking a single row arrives here as itemChanged, so the check for at least one ticked
    // object can be made again.
    connect(FObjectsListBox, &QListWidget::itemChanged, this, [this] { EditChange(); });
    connect(FCalendarComboBox, &QComboBox::currentIndexChanged, this, [this] { EditChange(); });
    connect(FExternalCalendarComboBox, &QComboBox::currentIndexChanged, this, [this] { EditChange(); });
    // One connection covers both buttons: choosing the other one unchecks this one, and toggled is
    // emitted in both directions.
    connect(FExistingRadioButton, &QRadioButton::toggled, this, [this] { EditChange(); });
    connect(FExternalCalendarNameEdit, &QLineEdit::textChanged, this, [this] { EditChange(); });
    FinishFrame();
}

void TSyncToCalAssistForm::SelectAllButtonClick()
{
    TMarletWaitCursorScope wait;
    // EditChange is called once after the bulk change, so the update of the wizard does not depend
    // on signals from the single rows.
    CheckAllItems(FObjectsListBox);
    EditChange();
}

void TSyncToCalAssistForm::UnselectAllButtonClick()
{
    TMarletWaitCursorScope wait;
    UncheckAllItems(FObjectsListBox);
    EditChange();
}

// Rebuilds the check list for the chosen source. Previous ticks are lost, so going back to the
// source page and forward again starts with nothing selected. Rooms are the fallback of the
// choice, so this must be called only when the calendar source is not checked, as Forward does.
void TSyncToCalAssistForm::FillObjects()
{
    FObjectsListBox->clear();
    TZETPlan* plan = GetPlan();
    // The casts bring the three list types to their common base, which the conditional expression
    // needs in order to have one type.
    const TMarletDataList* list = FLehrerRadioButton->isChecked() ? static_cast<const TMarletDataList*>(plan->Lehrer())
                                  : FKlassenRadioButton->isChecked() ? static_cast<const TMarletDataList*>(plan->Klassen())
                                                                     : static_cast<const TMarletDataList*>(plan->Raeume());
    // Keeps the list's signals from reaching EditChange for each row while the list is being
    // filled; it ends with the method.
    QSignalBlocker block(FObjectsListBox);
    for (int32_t i = 0; i < list->Count(); ++i) {
        auto* object = static_cast<TZETPlanobjekt*>(list->Item(i));
        auto* item = new QListWidgetItem(object->Kuerzel());
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // The flag alone shows no check box: Qt draws one only when the item has a check state, so
        // unchecked must be set explicitly.
        item->setCheckState(Qt::Unchecked);
        // The item only refers to the plan object. The pointer is stored as TZETPlanobjekt*
        // converted to void*, and RunSteps has to convert it back to exactly that type.
        item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(object)));
        FObjectsListBox->addItem(item);
    }
}

// Chooses the next page and fills its controls first. With the calendar source the order is
// source, calendar, external calendar, ready; with teachers, classes or rooms it is source,
// objects, ready. Where CheckOutlook or FillExternalCalendars returns false, no page is shown and
// the user stays on the current one.
void TSyncToCalAssistForm::Forward(QWidget* APage)
{
    if (APage == WelcomeTabSheet()) {
        if (GoogleChosen())
            ShowPage(GoogleLoginTabSheet());
        else if (CheckOutlook())
            ShowPage(FSourceTabSheet);
    } else if (APage == FSourceTabSheet) {
        if (FKalenderRadioButton->isChecked()) {
            // Filled on each pass through the source page, before the page appears, because
            // CanForward judges the calendar page by the current index of this box.
            FillPlanCalendars(FCalendarComboBox);
            ShowPage(FCalendarTabSheet);
        } else {
            FillObjects();
            ShowPage(FObjectsTabSheet);
        }
    } else if (APage == FCalendarTabSheet) {
        if (FillExternalCalendars(FExternalCalendarComboBox, true))
            ShowPage(FExternalCalendarTabSheet);
    } else if (APage == FObjectsTabSheet || APage == FExternalCalendarTabSheet) {
        ShowPage(ReadyTabSheet());
    }
}

// Retraces the route of Forward without refilling anything, so ticks and selections survive a step
// back. From the ready page the source decides: the calendar source returns to the external
// calendar page, the others to the check list. A new page has to be entered in both methods.
void TSyncToCalAssistForm::Backward(QWidget* APage)
{
    if (APage == GoogleLoginTabSheet())
        ShowPage(WelcomeTabSheet());
    else if (APage == FSourceTabSheet)
        ShowPage(GoogleChosen() ? GoogleLoginTabSheet() : WelcomeTabSheet());
    else if (APage == FCalendarTabSheet || APage == FObjectsTabSheet)
        ShowPage(FSourceTabSheet);
    else if (APage == FExternalCalendarTabSheet)
        ShowPage(FCalendarTabSheet);
    else if (APage == ReadyTabSheet())
        ShowPage(FKalenderRadioButton->isChecked() ? FExternalCalendarTabSheet : FObjectsTabSheet);
}

// Sign-in replaces the Outlook check of the welcome page, so both services meet again at the
// source page.
void TSyncToCalAssistForm::AfterSignIn()
{
    ShowPage(FSourceTabSheet);
}

// Tells whether the current page has a usable answer; pages added by this class are decided here,
// the others by the frame. RunSteps relies on these conditions having been met.
bool TSyncToCalAssistForm::CanForward(QWidget* APage) const
{
    if (APage == FSourceTabSheet)
        return true;
    if (APage == FObjectsTabSheet)
        return HasCheckedItem(FObjectsListBox);
    if (APage == FCalendarTabSheet)
        return FCalendarComboBox->currentIndex() >= 0;
    // Only the field belonging to the checked button counts. If the service offers no calendar,
    // the index is -1 and the existing option blocks, but a name typed under the new option still
    // lets the user go on.
    if (APage == FExternalCalendarTabSheet)
        return FExistingRadioButton->isChecked() ? FExternalCalendarComboBox->currentIndex() >= 0
                                                 : !FExternalCalendarNameEdit->text().isEmpty();
    return TSyncAssistForm::CanForward(APage);
}

// Exactly one of the two label and field pairs is enabled, matching the one that CanForward tests
// and RunSteps uses.
void TSyncToCalAssistForm::UpdateOwnControls()
{
    const bool existing = FExistingRadioButton->isChecked();
    FExternalCalendarLabel->setEnabled(existing);
    FExternalCalendarComboBox->setEnabled(existing);
    FExternalCalendarNameLabel->setEnabled(!existing);
    FExternalCalendarNameEdit->setEnabled(!existing);
}

void TSyncToCalAssistForm::UpdateCaptions()
{
    using namespace fSyncToCalAssist_;
    if (ActivePage() == WelcomeTabSheet())
        setWindowTitle(platform::ResStr(SToCalCaption));
    else
        setWindowTitle(platform::ResStr(GoogleChosen() ? SToCalGoogleCaption : SToCalOutlookCaption));
    SetPageHeader(FExternalCalendarTabSheet,
                  platform::ResStr(GoogleChosen() ? SToCalGoogleHeader : SToCalOutlookHeader));
    // The calendar source has no branch because its route never shows the objects page; header and
    // text then keep their last values.
    if (FLehrerRadioButton->isChecked()) {
        SetPageHeader(FObjectsTabSheet, platform::ResStr(SToCalLehrerHeader));
        FObjectsText->setText(platform::ResStr(SToCalLehrerText));
        // The three texts differ in length, so the label is fitted again after each change.
        FitWrappedLabel(FObjectsText);
    } else if (FKlassenRadioButton->isChecked()) {
        SetPageHeader(FObjectsTabSheet, platform::ResStr(SToCalKlassenHeader));
        FObjectsText->setText(platform::ResStr(SToCalKlassenText));
        FitWrappedLabel(FObjectsText);
    } else if (FRaumRadioButton->isChecked()) {
        SetPageHeader(FObjectsTabSheet, platform::ResStr(SToCalRaeumeHeader));
        FObjectsText->setText(platform::ResStr(SToCalRaeumeText));
        FitWrappedLabel(FObjectsText);
    }
}

// Carries out the transfer in one of two ways: a single calendar that is merged into an existing
// target or created under a new name, or one CreateCalendar call for each ticked object.
void TSyncToCalAssistForm::RunSteps(TCustomCalendarSynchronizer& ASync)
{
    using namespace fSyncToCalAssist_;
    if (FKalenderRadioButton->isChecked()) {
        const int32_t index = FCalendarComboBox->currentIndex();
        if (index < 0)
            return;
        TZETKalender* kalender = nullptr;
        TZETZusatzkalender* zusatz = nullptr;
        // Both pointers start as null, and the one that is set afterwards decides the branch
        // below. If neither is set, nothing is transferred.
        SelectedPlanCalendar(FCalendarComboBox, kalender, zusatz);
        const bool existing = FExistingRadioButton->isChecked();
        // The target is identified by the item's data, not by the visible text. Both the id and
        // the name are read here, but only the one matching the checked button is passed on.
        const QString id = FExternalCalendarComboBox->currentData().toString();
        const QString name = FExternalCalendarNameEdit->text();
        if (kalender) {
            ASync.InfoText = platform::ResStr(SToCalSyncKalender);
            if (existing)
                ASync.MergeCalendar(kalender, id);
            else
                ASync.CreateCalendar(kalender, name, nullptr);
        } else if (zusatz) {
            ASync.InfoText = platform::ResStr(SToCalSyncZusatz);
            if (existing)
                ASync.MergeCalendar(zusatz, id);
            else
                ASync.CreateCalendar(zusatz, name);
        }
        return;
    }
    // The calendar source has already returned, so rooms are the only case left for the last
    // branch, in the same order of tests as in FillObjects.
    const platform::ResString& text = FLehrerRadioButton->isChecked()    ? SToCalSyncLehrer
                                      : FKlassenRadioButton->isChecked() ? SToCalSyncKlasse
                                                                         : SToCalSyncRaum;
    // Counts ticked rows, not all rows, as the total for the progress text. With 10 teachers
    // listed and 3 ticked, the texts run from "Lehrer 1 von 3" to "Lehrer 3 von 3".
    const int32_t count = CheckedItemCount(FObjectsListBox);
    int32_t number = 0;
    // The abort is looked at before each row, so no further object is started after it; calendars
    // handled earlier in the loop are not undone here.
    for (int32_t i = 0; i < FObjectsListBox->count() && !ASync.Aborted(); ++i) {
        QListWidgetItem* item = FObjectsListBox->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        // Advances only for ticked rows, which keeps the number within 1 and count even when
        // unticked rows lie in between.
        ++number;
        ASync.InfoText = platform::FormatTemplate(platform::ResStr(text), {number, count});
        ASync.CreateCalendar(static_cast<TZETPlanobjekt*>(item->data(Qt::UserRole).value<void*>()));
    }
}

bool ExecuteSyncToCalAssist()
{
    return ExecuteSyncAssist<TSyncToCalAssistForm>();
}
