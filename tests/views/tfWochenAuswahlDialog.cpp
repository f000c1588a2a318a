/*
 * Tests the modal dialog in which a user picks a term from one list of all weeks, time windows and
 * single weeks. The modal tests first queue a step with WhenShown and then call
 * ExecuteWochenAuswahlDialog, which blocks until the step has closed the dialog and then returns
 * the chosen list index or -1. Two further tests create the form without showing it and call
 * FormActivate by hand to look at button states and tips. The fixture supplies the global plan and
 * a fixed clock, on which the list's length and captions depend.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QTreeWidgetItem>

#include <memory>

#include "controls/MarletListView.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege_Zeit.h"
#include "tests/app/ShellTestSupport.h"
#include "tests/plan/PlanFixture.h"
#include "views/fWochenAuswahlDialog.h"

namespace tfWochenAuswahlDialog_ {

using plantests::Datum;

// The open plan's timetable period is September 2025 (plan weeks 1 to 5 from
// ISO week 36) with the time windows H1 and H2: items 0 all weeks, 1 and 2
// the windows, 3 to 7 the weeks. "Now" is Wednesday 10 September (week 2,
// item 4).
struct fWochenAuswahlDialog : ::testing::Test
{
    plantests::TDeutscheSprache Sprache;
    // Being a member, the fixed time is in force before SetUp runs and stays until after TearDown.
    platform::ScopedClock Uhrzeit { plantests::DatumUhr(2025, 9, 10, 10, 0) };
    std::unique_ptr<plantests::TPlanBuilder> B;
    // Kept from SetUp because the tip test builds its expected text from this window's own start
    // and end.
    TZETZeitraum* H1 = nullptr;

    void SetUp() override
    {
        B = std::make_unique<plantests::TPlanBuilder>(GetPlan());
        B->Zeitraum(Datum(2025, 9, 1), Datum(2025, 9, 30));
        H1 = B->Zeitfenster(QStringLiteral("H1"), Datum(2025, 9, 1), Datum(2025, 9, 14));
        B->Zeitfenster(QStringLiteral("H2"), Datum(2025, 9, 15), Datum(2025, 9, 30));
    }
    void TearDown() override
    {
        // Checked before the plan is emptied, so a step whose dialog did not appear fails this
        // test instead of running later against a cleared plan.
        EXPECT_TRUE(shelltest::WaitForPendingSteps());
        // The builder was made on the global plan, so it goes before that plan is cleared.
        B.reset();
        GetPlan()->Clear();
    }
    // Gives the list index of the first selected item, or -1 when nothing is selected. Static, so
    // that the captureless step lambdas can call it too.
    static int32_t Ausgewaehlt(TWochenAuswahlDialog* ADialog)
    {
        const QList<QTreeWidgetItem*> items = ADialog->ListView()->selectedItems();
        return items.isEmpty() ? -1 : ADialog->ListView()->IndexOfItem(items.front());
    }
};

} // namespace tfWochenAuswahlDialog_

using tfWochenAuswahlDialog_::fWochenAuswahlDialog;

TEST_F(fWochenAuswahlDialog, OKReturnsTheChosenTerm)
{
    // The step has to be queued before the call that opens the dialog, because that call does not
    // return until the dialog is closed.
    shelltest::WhenShown<TWochenAuswahlDialog>([](TWochenAuswahlDialog* ADialog) {
        EXPECT_EQ(ADialog->windowTitle(), QStringLiteral("Zeitraum auswählen"));
        // Monday 1 to Tuesday 30 September touches the ISO weeks 36 to 40, so 1 + 2 windows + 5
        // weeks make 8; the last week counts although just two of its days lie in the period.
        ASSERT_EQ(ADialog->ListView()->ItemCount(), 8);
        EXPECT_EQ(ADialog->ListView()->Item(0)->text(0), QStringLiteral("Alle Wochen"));
        EXPECT_EQ(ADialog->ListView()->Item(4)->text(0), QStringLiteral("Aktuelle Woche"));
        EXPECT_EQ(fWochenAuswahlDialog::Ausgewaehlt(ADialog), 3);
        EXPECT_TRUE(ADialog->OKButton()->isEnabled());
        EXPECT_TRUE(ADialog->AktuelleButton()->isEnabled());
        QTreeWidgetItem* item = ADialog->ListView()->Item(6);
        // The click goes to the viewport because visualItemRect is given in viewport coordinates.
        QTest::mouseClick(ADialog->ListView()->viewport(), Qt::LeftButton, {},
            ADialog->ListView()->visualItemRect(item).center());
        EXPECT_EQ(fWochenAuswahlDialog::Ausgewaehlt(ADialog), 6);
        ADialog->OKButton()->click();
    });
    // The argument 3 is the preselection seen inside the step; the result is the item clicked
    // later.
    EXPECT_EQ(ExecuteWochenAuswahlDialog(3), 6);
}

TEST_F(fWochenAuswahlDialog, ATermBeyondTheListSelectsTheLastItemAndCancelGivesMinusOne)
{
    shelltest::WhenShown<TWochenAuswahlDialog>([](TWochenAuswahlDialog* ADialog) {
        EXPECT_EQ(fWochenAuswahlDialog::Ausgewaehlt(ADialog), 7);
        ADialog->CancelButton()->click();
    });
    // 99 lies outside the indexes 0 to 7 and is cut to 7. Cancel returns -1 even though an item is
    // selected.
    EXPECT_EQ(ExecuteWochenAuswahlDialog(99), -1);
    // Closing the window without a button counts as a cancel.
    shelltest::WhenShown<TWochenAuswahlDialog>([](TWochenAuswahlDialog* ADialog) { ADialog->close(); });
    EXPECT_EQ(ExecuteWochenAuswahlDialog(2), -1);
}

TEST_F(fWochenAuswahlDialog, ShortcutButtonsAndDoubleClick)
{
    shelltest::WhenShown<TWochenAuswahlDialog>(
        [](TWochenAuswahlDialog* ADialog) { ADialog->AlleWochenButton()->click(); });
    // The button replaces the preselected 5 and ends the dialog by itself, without OK.
    EXPECT_EQ(ExecuteWochenAuswahlDialog(5), 0);
    shelltest::WhenShown<TWochenAuswahlDialog>(
        [](TWochenAuswahlDialog* ADialog) { ADialog->AktuelleButton()->click(); });
    EXPECT_EQ(ExecuteWochenAuswahlDialog(0), 4); // week 2 after the two windows
    shelltest::WhenShown<TWochenAuswahlDialog>([](TWochenAuswahlDialog* ADialog) {
        QTreeWidgetItem* item = ADialog->ListView()->Item(1);
        ADialog->ListView()->setCurrentItem(item);
        // Emitting the signal runs the dialog's handler before the next line, so the visibility
        // test below already sees its effect.
        emit ADialog->ListView()->itemDoubleClicked(item, 0);
        // Without this way out a handler that fails to close the dialog would leave the modal call
        // waiting for ever.
        if (ADialog->isVisible()) {
            ADD_FAILURE() << "the double click did not close the dialog";
            ADialog->CancelButton()->click();
        }
    });
    EXPECT_EQ(ExecuteWochenAuswahlDialog(0), 1);
}

TEST_F(fWochenAuswahlDialog, ButtonStatesFollowTodayAndTheSelection)
{
    // Set before the form is made and filled. 20 October is in ISO week 43, outside the weeks 36
    // to 40, so no item is the current one.
    platform::Clock::SetFixedLocal(plantests::DatumUhr(2025, 10, 20, 8, 0)); // after the period
    std::unique_ptr<TWochenAuswahlDialog, void (*)(TWochenAuswahlDialog*)> dialog(
        TMarletForm::CreateForm<TWochenAuswahlDialog>(nullptr),
        [](TWochenAuswahlDialog* ADialog) { TMarletForm::FreeForm(ADialog); });
    dialog->SetTermIndex(-1);
    // The form is not shown here, so the activation that fills the list is called directly, after
    // the term index it has to apply.
    dialog->FormActivate();
    EXPECT_EQ(dialog->ListView()->ItemCount(), 8);
    // The same item read "Aktuelle Woche" while the clock stood in its week; now it carries its
    // number.
    EXPECT_EQ(dialog->ListView()->Item(4)->text(0), QStringLiteral("37. Woche 2025"));
    EXPECT_FALSE(dialog->AktuelleButton()->isEnabled());
    EXPECT_EQ(Ausgewaehlt(dialog.get()), -1);
    EXPECT_FALSE(dialog->OKButton()->isEnabled());
    // Selecting from code, without a click, must enable OK as well.
    dialog->ListView()->Item(2)->setSelected(true);
    EXPECT_TRUE(dialog->OKButton()->isEnabled());
}

TEST_F(fWochenAuswahlDialog, InfoTips)
{
    std::unique_ptr<TWochenAuswahlDialog, void (*)(TWochenAuswahlDialog*)> dialog(
        TMarletForm::CreateForm<TWochenAuswahlDialog>(nullptr),
        [](TWochenAuswahlDialog* ADialog) { TMarletForm::FreeForm(ADialog); });
    dialog->FormActivate();
    EXPECT_EQ(dialog->InfoTip(0), QStringLiteral("Alle Wochen"));
    // Comparing with the shared text function keeps the format of a span out of this test.
    EXPECT_EQ(dialog->InfoTip(1), GetDatumBisText(H1->Start(), H1->Ende()));
    // Week items show number, year and Monday: item 3 is week 36, so item 7 is week 36 + 4 = 40,
    // starting on 29 September.
    EXPECT_EQ(dialog->InfoTip(3), QStringLiteral("36. Woche 2025 Mo 01.09.2025"));
    EXPECT_EQ(dialog->InfoTip(7), QStringLiteral("40. Woche 2025 Mo 29.09.2025"));
    EXPECT_EQ(dialog->ListView()->Item(3)->toolTip(0), dialog->InfoTip(3));
}
