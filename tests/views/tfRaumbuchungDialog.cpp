/*
 * Drives the room booking dialog and the additional lesson dialog, which both edit changes in the
 * global plan. Setting up a dialog without an existing change puts a new one into the plan at
 * once; confirming keeps it, and closing in any other way takes it out again. Dialog() and
 * Lesson() prepare a form that the test reads and operates directly. The Execute functions return
 * when the dialog is closed, so a test first registers with WhenShown what is to happen inside.
 * Clock, registry folder, secret store, options and plan are global, so SetUp replaces them and
 * TearDown undoes that.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QImage>
#include <QSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>

#include <memory>

#include "foundation/MarletDataObjects.h"
#include "foundation/MarletDateTime.h"
#include "foundation/MarletIO.h"
#include "foundation/MarletStorage.h"
#include "plan/uPlandaten.h"
#include "plan/uPlandaten_Aenderungen.h"
#include "plan/uPlandaten_Plan.h"
#include "platform/Registry.h"
#include "platform/SecretStore.h"
#include "tests/app/ShellTestSupport.h"
#include "tests/plan/PlanFixture.h"
#include "tests/plan/PlanFixtureSupport.h"
#include "plan/uPlaneintraege_Texte.h"
#include "views/fRaumbuchungDialog.h"
#include "views/fZusatzunterrichtDialog.h"
#include "views/ViewsShell.h"
#include "views/uDialogUtils.h"
#include "views/uOptions.h"

namespace tfRaumbuchungDialog_ {

using plantests::DatumUhr;

// The standard school; its additional lesson on Wednesday 10 September 2025
// 10:45-11:30 holds R102 and SCH.
struct fRaumbuchungDialog : ::testing::Test
{
    QTemporaryDir Folder;
    std::unique_ptr<plantests::TPlanBuilder> B;
    const plantests::TStandardSchule* S = nullptr;

    void SetUp() override
    {
        platform::SetRegistryFolder(platform::RegistryScope::CurrentUser, Folder.filePath(QStringLiteral("reg")));
        // The key file lies in the temporary folder too, so the tests keep away from the user's
        // own secrets.
        platform::SetSecretStore(platform::CreateFileSecretStore(Folder.filePath(QStringLiteral("keys/t.key"))));
        // No test here creates this file. TearDown loads the same name again, so the options are
        // loaded in the same way before and after a test.
        LoadOptions(Folder.filePath(QStringLiteral("none.opt")));
        GetPlan()->Clear();
        B = std::make_unique<plantests::TPlanBuilder>(GetPlan());
        S = &B->Schule();
        plantests::LehrerInTermine(GetPlan());
        // Before every date of the plan: nothing lies in the past.
        platform::Clock::SetFixedLocal(DatumUhr(2025, 9, 1, 7, 0));
    }
    void TearDown() override
    {
        // A step registered with WhenShown may still be waiting. It has to be over before the plan
        // it works on is emptied, and one that never finishes fails the test here.
        EXPECT_TRUE(shelltest::WaitForPendingSteps());
        platform::Clock::Reset();
        B.reset();
        GetPlan()->Clear();
        LoadOptions(Folder.filePath(QStringLiteral("none.opt")));
        // The key file of this store disappears with Folder, which is destroyed after TearDown, so
        // the store is taken out first.
        platform::SetSecretStore(nullptr);
        platform::SetRegistryFolder(platform::RegistryScope::CurrentUser, QString());
    }
    using TDialogPtr = std::unique_ptr<TRaumbuchungDialog, void (*)(TRaumbuchungDialog*)>;
    // Prepares a booking dialog without running it. Setup comes before FormShow, which the helper
    // calls itself. Pass null as the change for a new booking, and 0 for both times to leave them
    // to the dialog or to the existing booking. Releasing the pointer closes the dialog, and an
    // unconfirmed new booking then leaves the plan.
    static TDialogPtr Dialog(TZETAenderung* ATermin, bool AEditable, TZETStammobjekt* AObjekt, double AStart,
                             double AFinish)
    {
        TDialogPtr dialog(TMarletForm::CreateForm<TRaumbuchungDialog>(nullptr),
                          [](TRaumbuchungDialog* ADialog) { TMarletForm::FreeForm(ADialog); });
        dialog->Setup(ATermin, AEditable, AObjekt, AStart, AFinish);
        dialog->FormShow();
        return dialog;
    }
    // The log as bytes, so that two states can be compared in content and not just in number of
    // operations.
    static QByteArray LogBytes(TMarletDataChangeLog* ALog)
    {
        TMarletMemoryStream stream;
        ALog->SaveToStream(stream);
        return stream.ToByteArray();
    }
    using TLessonPtr = std::unique_ptr<TZusatzunterrichtDialog, void (*)(TZusatzunterrichtDialog*)>;
    // The counterpart of Dialog() for lessons, with the same order of calls and the same effect on
    // release. With ASetPublic the box for a non-public lesson is hidden and a confirmed new
    // lesson is published; without it the user has the box to decide.
    static TLessonPtr Lesson(TZETAenderung* ATermin, TZETStammobjekt* AObjekt, TZETFehlzeit* AFehlzeit,
                             bool ASetPublic, double AStart, double AFinish)
    {
        TLessonPtr dialog(TMarletForm::CreateForm<TZusatzunterrichtDialog>(nullptr),
                          [](TZusatzunterrichtDialog* ADialog) { TMarletForm::FreeForm(ADialog); });
        dialog->SetupLesson(ATermin, AObjekt, AFehlzeit, ASetPublic, AStart, AFinish);
        dialog->FormShow();
        return dialog;
    }
    // Selects by the object stored with the entry, not by its text. If the subject is not offered,
    // the selection stays as it was, so the caller has to check the box afterwards.
    static void SelectFach(QComboBox* ABox, const TZETFach* AFach)
    {
        for (int i = 0; i < ABox->count(); ++i)
            if (VarToObject(ABox->itemData(i)) == AFach)
                ABox->setCurrentIndex(i);
    }
    // Gives null if the list does not offer the object. A list that is filled again deletes its
    // items, so look the item up anew after any step that changes the list.
    static QListWidgetItem* ItemOf(const QListWidget* AList, const TZETStammobjekt* AObjekt)
    {
        for (int i = 0; i < AList->count(); ++i)
            if (TRaumbuchungDialog::ItemObject(AList->item(i)) == AObjekt)
                return AList->item(i);
        return nullptr;
    }
    // Finds the first additional lesson that starts at this time and has the room among its
    // participants, or null. The start is compared exactly, so pass the very value the booking was
    // made with. Original() is tested before use, and the const_cast is there because Contains
    // takes a non-const pointer.
    static TZETZusatzunterricht* Booking(const TZETRaum* ARaum, double AStart)
    {
        const TZETAenderungsliste* list = GetPlan()->Aenderungen();
        for (int32_t i = 0; i < list->Count(); ++i)
            if (auto* z = dynamic_cast<TZETZusatzunterricht*>(list->GetItem(i)))
                if (z->Start() == AStart && z->Original() && z->Original()->Contains(const_cast<TZETRaum*>(ARaum)))
                    return z;
        return nullptr;
    }
};

TEST_F(fRaumbuchungDialog, ANewBookingLivesInThePlanWhileOpenAndGoesOnCancel)
{
    TMarletDataChangeLog* log = GetPlan()->ChangeLog();
    // Earlier tests may have left records behind.
    log->Clear();
    // Recording is on from here, so that anything the dialog leaves in the log shows up in the
    // comparison below.
    log->SetActive(true);
    GetPlan()->SetModified(false);
    // One earlier edit: the log is not empty, and what it holds stays.
    S->Zusatzunterricht->SetInformation(QStringLiteral("vorher"));
    // The edit itself counts as a modification. With the flag cleared, Modified() at the end
    // speaks of the dialog alone.
    GetPlan()->SetModified(false);
    // Both images are taken after the earlier edit and before the dialog opens; they are what
    // cancelling has to restore.
    const QByteArray logImage = LogBytes(log);
    const QByteArray planImage = plantests::SaveBin(GetPlan());
    const int32_t operations = log->OperationCount();
    // Proves that the log is really recording. With an empty log the later comparison would say
    // little.
    ASSERT_EQ(operations, 1);
    const int32_t before = GetPlan()->Aenderungen()->Count();
    const double start = DatumUhr(2025, 9, 15, 8, 0);
    const double finish = DatumUhr(2025, 9, 15, 8, 45);
    bool shown = false;
    // Registered beforehand, because the Execute call below does not return until the dialog is
    // closed. Without the flag, a step that never ran would go unnoticed along with its checks.
    shelltest::WhenShown<TRaumbuchungDialog>([&](TRaumbuchungDialog* ADialog) {
        shown = true;
        EXPECT_EQ(GetPlan()->Aenderungen()->Count(), before + 1);
        EXPECT_TRUE(ADialog->Neu());
        EXPECT_EQ(Booking(S->TH, start), ADialog->Termin());
        // Opened from a room: that room takes part, so OK is possible at once.
        EXPECT_NE(ItemOf(ADialog->TeilnehmerList(), S->TH), nullptr);
        EXPECT_TRUE(ADialog->OKButton()->isEnabled());
        // Escape cancels the dialog and so lets the Execute call return.
        QTest::keyClick(ADialog, Qt::Key_Escape);
    });
    TZETAenderung* termin = nullptr;
    EXPECT_FALSE(ExecuteRaumbuchungDialog(termin, true, S->TH, start, finish));
    EXPECT_TRUE(shown);
    EXPECT_EQ(termin, nullptr);
    EXPECT_EQ(GetPlan()->Aenderungen()->Count(), before);
    EXPECT_EQ(Booking(S->TH, start), nullptr);
    // Adding the booking and removing it again must leave no operations of their own in the log,
    // and the earlier one must survive byte for byte.
    EXPECT_EQ(log->OperationCount(), operations);
    EXPECT_EQ(LogBytes(log), logImage);
    EXPECT_EQ(plantests::SaveBin(GetPlan()), planImage);
    EXPECT_FALSE(GetPlan()->Modified());
    // The log belongs to the global plan, so recording is switched off and the log emptied for the
    // tests that follow.
    log->SetActive(false);
    log->Clear();
}

TEST_F(fRaumbuchungDialog, OKStoresSpanTextsAndPublishesTheBooking)
{
    const int32_t before = GetPlan()->Aenderungen()->Count();
    const double start = DatumUhr(2025, 9, 15, 8, 0);
    shelltest::WhenShown<TRaumbuchungDialog>([](TRaumbuchungDialog* ADialog) {
        ADialog->InformationEdit()->setText(QStringLiteral("Elternabend"));
        ADialog->MitteilungEdit()->setPlainText(QStringLiteral("Bitte Stühle stellen"));
        ADialog->BemerkungEdit()->setText(QStringLiteral("Hausmeister"));
        // The call below passes 8:45 as the end. A stored end of 9:35 therefore shows that the
        // field was read and not the argument.
        ADialog->FinishTimeEdit()->setTime(QTime(9, 35));
        QTest::mouseClick(ADialog->OKButton(), Qt::LeftButton);
    });
    TZETAenderung* termin = nullptr;
    ASSERT_TRUE(ExecuteRaumbuchungDialog(termin, true, S->R101, start, DatumUhr(2025, 9, 15, 8, 45)));
    // The dialog hands back the base type; the cast checks that a room booking is stored as an
    // additional lesson.
    auto* booking = dynamic_cast<TZETZusatzunterricht*>(termin);
    ASSERT_NE(booking, nullptr);
    EXPECT_EQ(GetPlan()->Aenderungen()->Count(), before + 1);
    EXPECT_TRUE(GetPlan()->Aenderungen()->Contains(booking));
    // The times have passed through date and time fields, so they are compared with a small
    // tolerance.
    EXPECT_NEAR(booking->Start(), start, 1e-6);
    EXPECT_NEAR(booking->Ende(), DatumUhr(2025, 9, 15, 9, 35), 1e-6);
    EXPECT_EQ(booking->Information(), QStringLiteral("Elternabend"));
    EXPECT_EQ(booking->Mitteilung(), QStringLiteral("Bitte Stühle stellen"));
    EXPECT_EQ(booking->Bemerkung(), QStringLiteral("Hausmeister"));
    EXPECT_EQ(booking->Aenderungsstatus(), TZETAenderungsStatus::aePublished);
}

// OK is the default button: Enter in a field presses it; in the message
// field it makes a new line; while OK is disabled it does nothing.
TEST_F(fRaumbuchungDialog, EnterPressesOKButNotInTheMessageOrWhileOKIsDisabled)
{
    // Kept outside the step, because the dialog is gone when the result is checked.
    bool stillOpen = false;
    shelltest::WhenShown<TRaumbuchungDialog>([&](TRaumbuchungDialog* ADialog) {
        ADialog->MitteilungEdit()->setFocus();
        QTest::keyClick(ADialog->MitteilungEdit(), Qt::Key_Return);
        stillOpen = ADialog->isVisible();
        // The text is exactly one line break, so the key reached the message field and was not
        // taken by the button.
        EXPECT_EQ(ADialog->MitteilungEdit()->toPlainText(), QStringLiteral("\n"));
        ADialog->InformationEdit()->setText(QStringLiteral("Elternabend"));
        QTest::keyClick(ADialog->InformationEdit(), Qt::Key_Return);
        if (ADialog->isVisible()) // Enter did not take: the test goes on
            ADialog->SetModalResult(mrCancel);
    });
    TZETAenderung* termin = nullptr;
    ASSERT_TRUE(ExecuteRaumbuchungDialog(termin, true, S->R101, DatumUhr(2025, 9, 15, 8, 0),
                                         DatumUhr(2025, 9, 15, 8, 45)));
    EXPECT_TRUE(stillOpen);
    ASSERT_NE(termin, nullptr);
    EXPECT_EQ(termin->Information(), QStringLiteral("Elternabend"));
    EXPECT_EQ(termin->Aenderungsstatus(), TZETAenderungsStatus::aePublished);

    // Without a room OK is disabled: Enter leaves the dialog open.
    bool openWithoutRoom = false;
    shelltest::WhenShown<TRaumbuchungDialog>([&](TRaumbuchungDialog* ADialog) {
        // The dialog is opened from a class this time, so no room takes part yet.
        EXPECT_FALSE(ADialog->OKButton()->isEnabled());
        QTest::keyClick(ADialog->InformationEdit(), Qt::Key_Return);
        openWithoutRoom = ADialog->isVisible();
        // Enter has no effect here, so the step has to close the dialog itself, or the Execute
        // call would not return.
        ADialog->SetModalResult(mrCancel);
    });
    TZETAenderung* none = nullptr;
    EXPECT_FALSE(ExecuteRaumbuchungDialog(none, true, S->K5a, DatumUhr(2025, 9, 15, 8, 0), DatumUhr(2025, 9, 15, 8, 45)));
    EXPECT_TRUE(openWithoutRoom);
}

TEST_F(fRaumbuchungDialog, OKNeedsARoomAndAnEndAfterTheStart)
{
    // Opened from a teacher during the lesson that holds R102 and SCH.
    auto dialog = Dialog(nullptr, true, S->MUE, DatumUhr(2025, 9, 10, 10, 45), DatumUhr(2025, 9, 10, 11, 30));
    // A teacher alone is not enough: OK waits for a room.
    EXPECT_FALSE(dialog->OKButton()->isEnabled());
    // R102 is booked then and never offered; the free rooms are.
    const QListWidget* raeume = dialog->RaeumeList();
    EXPECT_EQ(ItemOf(raeume, S->R102), nullptr);
    // Asserted, because the item is dereferenced a few lines below.
    ASSERT_NE(ItemOf(raeume, S->R101), nullptr);
    EXPECT_NE(ItemOf(raeume, S->TH), nullptr);

    // The parent of the list is its tab page. That page is brought to the front before the add
    // button is used.
    dialog->AuswahlPages()->setCurrentIndex(dialog->AuswahlPages()->indexOf(raeume->parentWidget()));
    ItemOf(raeume, S->R101)->setSelected(true);
    EXPECT_TRUE(dialog->AddButton()->isEnabled());
    QTest::mouseClick(dialog->AddButton(), Qt::LeftButton);
    // An added room moves: it appears among the participants and is no longer offered.
    EXPECT_NE(ItemOf(dialog->TeilnehmerList(), S->R101), nullptr);
    EXPECT_EQ(ItemOf(raeume, S->R101), nullptr);
    EXPECT_TRUE(dialog->OKButton()->isEnabled());

    // The start is 10:45, so an end at 10:00 lies before it. Confirm() refuses as well, so the
    // rule does not hang on the disabled button alone.
    dialog->FinishTimeEdit()->setTime(QTime(10, 0));
    EXPECT_FALSE(dialog->OKButton()->isEnabled());
    EXPECT_FALSE(dialog->Confirm());
    dialog->FinishTimeEdit()->setTime(QTime(11, 30));
    EXPECT_TRUE(dialog->OKButton()->isEnabled());

    // Removing the only room turns OK off again.
    ItemOf(dialog->TeilnehmerList(), S->R101)->setSelected(true);
    QTest::mouseClick(dialog->RemoveButton(), Qt::LeftButton);
    EXPECT_EQ(ItemOf(dialog->TeilnehmerList(), S->R101), nullptr);
    EXPECT_FALSE(dialog->OKButton()->isEnabled());
}

TEST_F(fRaumbuchungDialog, ConflictingTeachersAreMarkedAndHiddenOnlyWithNurFreie)
{
    // The time of the standard lesson on Wednesday, which SCH holds; KRA is free then.
    auto dialog = Dialog(nullptr, true, S->R101, DatumUhr(2025, 9, 10, 10, 45), DatumUhr(2025, 9, 10, 11, 30));
    const QListWidget* lehrer = dialog->LehrerList();
    QListWidgetItem* sch = ItemOf(lehrer, S->SCH);
    ASSERT_NE(sch, nullptr);
    QListWidgetItem* kra = ItemOf(lehrer, S->KRA);
    ASSERT_NE(kra, nullptr);
    // A conflict shows as a different text colour. Which colour it is does not matter here, just
    // that it differs from that of a free teacher.
    EXPECT_NE(sch->foreground().color(), kra->foreground().color());
    dialog->NurFreie()->setChecked(true);
    // Looked up again instead of using the pointers from above, since the filter changes what the
    // list holds.
    EXPECT_EQ(ItemOf(lehrer, S->SCH), nullptr);
    EXPECT_NE(ItemOf(lehrer, S->KRA), nullptr);
    dialog->NurFreie()->setChecked(false);
    EXPECT_NE(ItemOf(lehrer, S->SCH), nullptr);
}

TEST_F(fRaumbuchungDialog, DurationsAndPeriodListsFollowTheTimes)
{
    auto dialog = Dialog(nullptr, true, S->R101, DatumUhr(2025, 9, 15, 8, 0), DatumUhr(2025, 9, 15, 8, 45));
    // 8:00 to 8:45 is the first period, so both boxes stand on index 0.
    EXPECT_EQ(dialog->StartPosBox()->currentIndex(), 0);
    EXPECT_EQ(dialog->FinishPosBox()->currentIndex(), 0);
    // Makes sure that index 7 is still the duration meant before it is chosen: 8:00 plus an hour
    // and a half is 9:30.
    ASSERT_EQ(dialog->DauerBox()->itemText(7), QStringLiteral("1,5 Stunden"));
    dialog->ChooseDuration(7);
    EXPECT_EQ(dialog->FinishTimeEdit()->time(), QTime(9, 30));
    // 09:29 lies in the second period (08:50-09:35).
    EXPECT_EQ(dialog->FinishPosBox()->currentIndex(), 1);
    // An end that is a period's end selects that period, not the next one.
    dialog->FinishTimeEdit()->setTime(QTime(9, 35));
    EXPECT_EQ(dialog->FinishPosBox()->currentIndex(), 1);
    // Choosing periods sets the times: third period start, fourth period end.
    dialog->StartPosBox()->setCurrentIndex(2);
    dialog->FinishPosBox()->setCurrentIndex(3);
    // The boxes count from 0, so index 2 gives the start of the third period, 9:55, and index 3
    // the end of the fourth, 11:30.
    EXPECT_EQ(dialog->StartTimeEdit()->time(), QTime(9, 55));
    EXPECT_EQ(dialog->FinishTimeEdit()->time(), QTime(11, 30));
}

TEST_F(fRaumbuchungDialog, WithoutAStartTheSecondPeriodOfTodayIsTaken)
{
    // Replaces the time from SetUp; TearDown resets the clock in any case.
    platform::Clock::SetFixedLocal(DatumUhr(2025, 9, 16, 7, 0));
    auto dialog = Dialog(nullptr, true, S->R101, 0, 0);
    ASSERT_NE(dialog->Termin(), nullptr);
    // With 0 for both times the dialog chooses for itself: the second period, 8:50 to 9:35, on the
    // day of the fixed clock.
    EXPECT_NEAR(dialog->Termin()->Start(), DatumUhr(2025, 9, 16, 8, 50), 1e-6);
    EXPECT_NEAR(dialog->Termin()->Ende(), DatumUhr(2025, 9, 16, 9, 35), 1e-6);
    EXPECT_EQ(dialog->DateEdit()->date(), QDate(2025, 9, 16));
}

TEST_F(fRaumbuchungDialog, APastBookingIsWarnedAbout)
{
    // Now it is 20 September, five days after the booking.
    platform::Clock::SetFixedLocal(DatumUhr(2025, 9, 20, 7, 0));
    auto dialog = Dialog(nullptr, true, S->R101, DatumUhr(2025, 9, 15, 8, 0), DatumUhr(2025, 9, 15, 8, 45));
    EXPECT_EQ(dialog->MessageLabel()->text(), QStringLiteral("Dieser Termin liegt in der Vergangenheit."));
    // Moving the booking to 22 September puts it ahead of the clock, and the warning has to go
    // without the dialog being reopened.
    dialog->DateEdit()->setDate(QDate(2025, 9, 22));
    EXPECT_TRUE(dialog->MessageLabel()->text().isEmpty());
}

TEST_F(fRaumbuchungDialog, AReadOnlyBookingChangesNothing)
{
    TZETZusatzunterricht* booking = S->Zusatzunterricht;
    const int32_t before = GetPlan()->Aenderungen()->Count();
    const int32_t teilnehmer = booking->Original()->Count();
    {
        // The inner block ends the dialog before the plan is counted again. Both times are 0
        // because an existing booking brings its own.
        auto dialog = Dialog(booking, false, S->R102, 0, 0);
        EXPECT_FALSE(dialog->Neu());
        EXPECT_EQ(dialog->Termin(), booking);
        EXPECT_EQ(dialog->TeilnehmerList()->count(), teilnehmer);
        // The fields are of different classes, so the list names their common base type.
        for (QWidget* w : std::initializer_list<QWidget*> { dialog->InformationEdit(), dialog->MitteilungEdit(),
                                                            dialog->DateEdit(), dialog->StartTimeEdit(),
                                                            dialog->DauerBox() })
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        dialog->TeilnehmerList()->item(0)->setSelected(true);
        // Called directly and not through the button, so the method itself has to refuse in a
        // read-only dialog.
        dialog->RemoveParticipants();
        EXPECT_EQ(booking->Original()->Count(), teilnehmer);
    }
    // Closing an existing booking leaves it in the plan.
    EXPECT_EQ(GetPlan()->Aenderungen()->Count(), before);
    EXPECT_TRUE(GetPlan()->Aenderungen()->Contains(booking));
}

TEST_F(fRaumbuchungDialog, ANewLessonNeedsASubjectNoRoomAndIsPublished)
{
    // Counted before the dialog exists, because setting it up already adds the new lesson.
    const int32_t before = GetPlan()->Aenderungen()->Count();
    auto dialog = Lesson(nullptr, S->K5a, nullptr, true, DatumUhr(2025, 9, 10, 10, 45), DatumUhr(2025, 9, 10, 11, 30));
    EXPECT_EQ(GetPlan()->Aenderungen()->Count(), before + 1);
    // The dialog is not on screen, where isVisible() would be false for every child. isHidden()
    // asks whether the widget itself was hidden.
    EXPECT_TRUE(dialog->NotPublicBox()->isHidden());
    EXPECT_TRUE(dialog->FehlzeitLabel()->isHidden());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Neuer Zusatzunterricht"));
    // No subject has been chosen yet.
    EXPECT_FALSE(dialog->OKButton()->isEnabled());
    // The first tab is the classes'.
    EXPECT_EQ(dialog->AuswahlPages()->currentWidget(), dialog->KlassenList()->parentWidget());
    // R102 holds the other lesson then: offered all the same, unless only free rooms are wanted.
    EXPECT_NE(ItemOf(dialog->RaeumeList(), S->R102), nullptr);
    dialog->NurFreieRaeume()->setChecked(true);
    EXPECT_EQ(ItemOf(dialog->RaeumeList(), S->R102), nullptr);
    EXPECT_NE(ItemOf(dialog->RaeumeList(), S->R101), nullptr);

    SelectFach(dialog->FachBox(), S->M);
    // An empty text would mean that SelectFach did not find the subject.
    ASSERT_FALSE(dialog->FachBox()->currentText().isEmpty());
    EXPECT_EQ(dialog->windowTitle(), dialog->FachBox()->currentText() + QStringLiteral(" - Neuer Zusatzunterricht"));
    // Still without a room: unlike a booking, a lesson can be confirmed with a subject alone.
    EXPECT_TRUE(dialog->OKButton()->isEnabled());
    EXPECT_TRUE(dialog->KursNrEdit()->text().trimmed().isEmpty());
    dialog->KursNrEdit()->setValue(3);
    dialog->AnrechnenEdit()->setValue(1.5);
    ASSERT_TRUE(dialog->Confirm());
    // Fetched while the dialog exists. After Confirm() the lesson stays in the plan, so the
    // pointer outlives the dialog.
    TZETZusatzunterricht* lesson = dialog->Termin();
    dialog.reset();
    ASSERT_TRUE(GetPlan()->Aenderungen()->Contains(lesson));
    EXPECT_EQ(lesson->NeuesFach(), S->M);
    EXPECT_EQ(lesson->KursNr(), 3);
    EXPECT_FLOAT_EQ(lesson->VerrechneteStd(), 1.5f);
    EXPECT_EQ(lesson->Aenderungsstatus(), TZETAenderungsStatus::aePublished);
    EXPECT_FALSE(lesson->NotPublic());
    // The class the dialog was opened from has become a participant.
    EXPECT_TRUE(lesson->Original()->Contains(S->K5a));
}

TEST_F(fRaumbuchungDialog, AnExistingLessonDecidesNotPublicAndKeepsItsStatus)
{
    TZETZusatzunterricht* lesson = S->Zusatzunterricht;
    // Set to open, so that a dialog that published the lesson on OK would be noticed at the end.
    lesson->SetAenderungsstatus(TZETAenderungsStatus::aeOpen);
    auto dialog = Lesson(lesson, S->K5b, nullptr, false, 0, 0);
    EXPECT_FALSE(dialog->NotPublicBox()->isHidden());
    // An existing lesson has a title without the word for new.
    EXPECT_EQ(dialog->windowTitle(), dialog->FachBox()->currentText() + QStringLiteral(" - Zusatzunterricht"));
    dialog->NotPublicBox()->setChecked(true);
    EXPECT_EQ(dialog->MessageLabel()->text(), QStringLiteral("Dieser Termin ist nicht öffentlich."));
    // The panel turns yellow: probe the label's row on a grab of the dialog.
    dialog->show();
    // Gives the window time to be painted before it is grabbed.
    QTest::qWait(50);
    const QImage image = dialog->grab().toImage();
    // The point lies two pixels from the right edge and one below the top, where the letters of
    // the label should not reach.
    const QPoint probe = dialog->MessageLabel()->mapTo(dialog.get(), QPoint(dialog->MessageLabel()->width() - 2, 1));
    // The grabbed image counts device pixels, the widget logical ones. At a ratio of 2 the point
    // (100, 20) becomes (200, 40).
    const QColor colour = image.pixelColor(probe * image.devicePixelRatio());
    // Much red and green with little blue is yellow; the bounds leave room for different shades.
    EXPECT_GT(colour.red(), 230);
    EXPECT_GT(colour.green(), 230);
    EXPECT_LT(colour.blue(), 140);
    ASSERT_TRUE(dialog->Confirm());
    dialog.reset();
    EXPECT_TRUE(GetPlan()->Aenderungen()->Contains(lesson));
    EXPECT_TRUE(lesson->NotPublic());
    EXPECT_EQ(lesson->Aenderungsstatus(), TZETAenderungsStatus::aeOpen);
    // The subject was never touched in the dialog, so confirming must leave it alone.
    EXPECT_EQ(lesson->NeuesFach(), S->D);
}

TEST_F(fRaumbuchungDialog, ALessonForAnAbsenceShowsAndKeepsIt)
{
    auto dialog = Lesson(nullptr, S->K5a, S->FehlzeitMUE, true, DatumUhr(2025, 9, 8, 8, 0), DatumUhr(2025, 9, 8, 8, 45));
    EXPECT_FALSE(dialog->FehlzeitLabel()->isHidden());
    EXPECT_EQ(dialog->FehlzeitLabel()->text(), GetFehlzeitText(S->FehlzeitMUE));
    // Two empty texts would have passed the comparison above.
    EXPECT_FALSE(dialog->FehlzeitLabel()->text().isEmpty());
    ASSERT_NE(dialog->Termin(), nullptr);
    EXPECT_EQ(dialog->Termin()->Fehlzeit(), S->FehlzeitMUE);
    // Cancelled: the lesson goes again.
    const int32_t count = GetPlan()->Aenderungen()->Count();
    // The count was taken with the new lesson already in the plan, so releasing the unconfirmed
    // dialog leaves one fewer.
    dialog.reset();
    EXPECT_EQ(GetPlan()->Aenderungen()->Count(), count - 1);
}

TEST_F(fRaumbuchungDialog, ALessonKeepsItsChoicesForTheNextNewOne)
{
    TMarletStorage storage;
    storage.SetStoragePath(QStringLiteral("Korbel Systems\\Tesmar 6\\Ondo"));
    storage.SetActive(true);
    // The shell gets a pointer to a local object, so the hook is removed at the end of the test,
    // before storage is destroyed.
    ViewsShell().Storage = [&storage] { return &storage; };
    const double start = DatumUhr(2025, 9, 15, 8, 0);
    const double finish = DatumUhr(2025, 9, 15, 8, 45);
    {
        // This dialog is never confirmed: closing it is enough for its choices to be remembered,
        // although the lesson itself leaves the plan.
        auto dialog = Lesson(nullptr, S->K5a, nullptr, false, start, finish);
        dialog->AnrechnenEdit()->setValue(0.75);
        dialog->NotPublicBox()->setChecked(true);
        dialog->NurFreieRaeume()->setChecked(true);
        dialog->NurFachlehrer()->setChecked(true);
    }
    {
        auto dialog = Lesson(nullptr, S->K5a, nullptr, false, start, finish);
        EXPECT_DOUBLE_EQ(dialog->AnrechnenEdit()->value(), 0.75);
        EXPECT_TRUE(dialog->NotPublicBox()->isChecked());
        EXPECT_TRUE(dialog->NurFreieRaeume()->isChecked());
        EXPECT_TRUE(dialog->NurFachlehrer()->isChecked());
        // This box was not ticked in the first dialog, so the values come back one by one and not
        // as a block of ticked boxes.
        EXPECT_FALSE(dialog->NurFreie()->isChecked());
    }
    {
        // An existing lesson shows its own values.
        auto dialog = Lesson(S->Zusatzunterricht, S->K5b, nullptr, false, 0, 0);
        // The remembered tick belongs to new lessons and must not reach one that is already in the
        // plan.
        EXPECT_FALSE(dialog->NotPublicBox()->isChecked());
    }
    ViewsShell().Storage = nullptr;
}

// The lesson dialog opens on its subject, the first row and the one thing OK
// needs: the keyboard alone makes a lesson (Down picks a subject, Enter is OK).
TEST_F(fRaumbuchungDialog, TheLessonDialogOpensOnItsSubjectAndTheKeyboardAloneMakesALesson)
{
    bool onSubject = false;
    shelltest::WhenShown<TZusatzunterrichtDialog>([&](TZusatzunterrichtDialog* ADialog) {
        // focusWidget() names the child that has the focus inside the dialog, so this holds even
        // if its window is not the active one.
        onSubject = ADialog->focusWidget() == ADialog->FachBox();
        // Opens no list and uses no mouse: Down moves the box from no subject to one, which
        // enables OK for the Enter that follows.
        QTest::keyClick(ADialog->FachBox(), Qt::Key_Down);
        QTest::keyClick(ADialog->FachBox(), Qt::Key_Return);
        if (ADialog->isVisible()) // Enter did not take: the test goes on
            ADialog->SetModalResult(mrCancel);
    });
    TZETAenderung* lesson = nullptr;
    EXPECT_TRUE(ExecuteZusatzunterrichtDialog(lesson, S->K5a, nullptr, true, DatumUhr(2025, 9, 10, 12, 0),
                                              DatumUhr(2025, 9, 10, 12, 45)));
    // The step has to be finished before the flag it sets is read.
    EXPECT_TRUE(shelltest::WaitForPendingSteps());
    EXPECT_TRUE(onSubject);
    // Checked before the cast below, which does no check of its own.
    ASSERT_NE(lesson, nullptr);
    EXPECT_NE(static_cast<TZETZusatzunterricht*>(lesson)->NeuesFach(), nullptr);
    EXPECT_EQ(lesson->Aenderungsstatus(), TZETAenderungsStatus::aePublished);
}

} // namespace tfRaumbuchungDialog_
