/*
 * Tests a modal dialog that lets the user pick one object from a list of rooms, subjects or
 * teachers, and marks each row by its relation to a plan entry. The fixture builds a school in the
 * global plan and looks up one lesson's entry. Its static helpers open a dialog without showing it
 * and turn rows and headers into text to compare. The last test runs the real modal call instead,
 * so its steps are queued before the call. Everything works on the one object behind GetPlan(), so
 * each test has to leave it empty.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>
#include <QTreeWidgetItem>

#include <memory>

#include "controls/MarletListView.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege_Eintrag.h"
#include "plan/uPlaneintraege_Texte.h"
#include "tests/app/ShellTestSupport.h"
#include "tests/plan/PlanFixture.h"
#include "tests/plan/PlanFixtureSupport.h"
#include "tests/views/ViewsTestSupport.h"
#include "views/fAuswaehlenDialog.h"

namespace tfAuswaehlenDialog_ {

using plantests::Datum;
using plantests::DatumUhr;
using plantests::Uhr;

// The standard school in the open plan, with the entry of Wednesday 10
// September's MathA (5a, R101, 08:50-10:40). Added: rooms R104 (not
// available at all) and R105 (a room absence "not available" that
// morning), a lesson of 5b in TH on Wednesdays 08:50-09:35 (TH is busy
// then), the groups G1, G2, G3 with R102 in G2 and G3 and TH in G1, and for
// R101 the room kind "Computerraum", capacity 1200 and building A.
struct fAuswaehlenDialog : ::testing::Test
{
    plantests::TDeutscheSprache Sprache;
    // Puts the clock at 10:00 on the day of the entry, inside its lesson, so that the results do
    // not depend on when the tests run.
    platform::ScopedClock Uhrzeit { plantests::DatumUhr(2025, 9, 10, 10, 0) };
    std::unique_ptr<plantests::TPlanBuilder> B;
    // Points at the school that B hands out by reference, so it is only good while B exists.
    const plantests::TStandardSchule* S = nullptr;
    TZETRaum* R104 = nullptr;
    TZETRaum* R105 = nullptr;
    TZETTeam* G1 = nullptr;
    TZETPlanEintragListe Eintraege;
    // Points to an item of Eintraege, so the list must stay filled for as long as this is used.
    TZETPlaneintrag* Entry = nullptr;

    void SetUp() override
    {
        B = std::make_unique<plantests::TPlanBuilder>(GetPlan());
        S = &B->Schule();
        TZETPlan* plan = GetPlan();
        R104 = B->Raum(QStringLiteral("R104"));
        R104->SetNichtVerfuegbar(true);
        R105 = B->Raum(QStringLiteral("R105"));
        // The absence from 07:00 to 12:00 covers the whole lesson of 08:50-10:40. Unlike the flag
        // on R104 it only counts when there is a time to test against.
        B->Raumfehlzeit(R105, DatumUhr(2025, 9, 10, 7, 0), DatumUhr(2025, 9, 10, 12, 0))->SetNichtVerfuegbar(true);
        TZETVeranstaltung* sport = B->Veranstaltung(S->SP, { S->K5b }, { S->KRA }, { S->TH });
        // 08:50-09:35 overlaps just the first part of the entry's 08:50-10:40, which is enough to
        // make TH busy.
        B->Termin(sport, TZETDay::zetWednesday, Uhr(8, 50), Uhr(9, 35));
        G1 = plantests::AddTo<TZETTeam>(plan->Teams(), QStringLiteral("G1"));
        auto* g2 = plantests::AddTo<TZETTeam>(plan->Teams(), QStringLiteral("G2"));
        auto* g3 = plantests::AddTo<TZETTeam>(plan->Teams(), QStringLiteral("G3"));
        // Two groups, neither of them G1: the filter on G1 has to drop this room, and the team
        // column has two names to join.
        S->R102->Teams()->Add(g2);
        S->R102->Teams()->Add(g3);
        S->TH->Teams()->Add(G1);
        S->R101->SetRaumtyp(plantests::AddSchluessel<TZETRaumtyp>(
            plan->Verzeichnisse()->Raumtypen(), QStringLiteral("PC"), QStringLiteral("Computerraum")));
        // Above 999, so that the column test sees the thousands separator.
        S->R101->SetKapazitaet(1200);
        S->R101->SetGebaeude(plantests::AddTo<TZETGebaeude>(plan->Gebaeude(), QStringLiteral("A")));
        // Comes after the last appointment is made, because it gives the appointments their
        // lessons' teachers. The entry is looked up afterwards.
        plantests::LehrerInTermine(plan);
        Entry = viewstest::EintragAmTag(Eintraege, S->K5a, Datum(2025, 9, 10), S->MathAMi);
        // A fatal failure here makes GoogleTest skip the test body, so the tests can use Entry
        // without a check of their own. TearDown still runs.
        ASSERT_NE(Entry, nullptr);
    }
    void TearDown() override
    {
        // Waits first, while the plan objects that a queued step may use still exist.
        EXPECT_TRUE(shelltest::WaitForPendingSteps());
        // The entries refer to objects of the plan, so they go before the builder and the plan.
        Eintraege.Clear();
        B.reset();
        GetPlan()->Clear();
    }
    using TDialogPtr = std::unique_ptr<TAuswaehlenDialog, void (*)(TAuswaehlenDialog*)>;
    // Opens a dialog that is not shown, so FormActivate is called by hand, after the list, the
    // exceptions and the entry are set. The deleter pairs CreateForm with FreeForm. A caller that
    // passes AExcept declares it before the dialog, so that it is destroyed later.
    static TDialogPtr Dialog(TMarletDataList* AList, TZETPlaneintrag* AEntry, TMarletDataList* AExcept = nullptr)
    {
        TDialogPtr dialog(TMarletForm::CreateForm<TAuswaehlenDialog>(nullptr),
            [](TAuswaehlenDialog* ADialog) { TMarletForm::FreeForm(ADialog); });
        dialog->SetDataList(AList);
        dialog->SetExceptList(AExcept);
        dialog->SetPlaneintrag(AEntry);
        dialog->FormActivate();
        return dialog;
    }
    // "Code:state" of every item, joined by blanks.
    static QString Items(const TAuswaehlenDialog* ADialog)
    {
        QStringList items;
        for (int32_t i = 0; i < ADialog->ListView()->ItemCount(); ++i) {
            const QTreeWidgetItem* item = ADialog->ListView()->Item(i);
            // The state is 9 for an object the entry itself uses, 0 for one that is busy at that
            // time and -1 for no mark.
            items << item->text(0) + QLatin1Char(':') + QString::number(TAuswaehlenDialog::ItemStateIndex(item));
        }
        return items.join(QLatin1Char(' '));
    }
    static QStringList VisibleHeaders(const TAuswaehlenDialog* ADialog)
    {
        QStringList headers;
        for (int column = 0; column < ADialog->ListView()->columnCount(); ++column)
            if (!ADialog->ListView()->header()->isSectionHidden(column))
                headers << ADialog->ListView()->headerItem()->text(column);
        return headers;
    }
};

} // namespace tfAuswaehlenDialog_

using tfAuswaehlenDialog_::fAuswaehlenDialog;

TEST_F(fAuswaehlenDialog, FillRulesOverTheRooms)
{
    // R101 is the entry's own room (9), TH busy with 5b's sport (0), R102
    // free; R104 and R105 are never offered.
    struct TFall
    {
        const char* Name;
        bool MitEintrag;
        bool Ausnahme;
        bool NurFreie;
        bool TeamG1;
        const char* Erwartet;
    };
    // With "only available" TH (0) goes, while R101 stays although the lesson occupies it, because
    // it is the entry's own room. Without an entry there is no time to test: TH stays despite the
    // same filter and R105 appears, last because it was added last. R104 is still missing, since
    // its flag needs no time.
    const TFall faelle[] = {
        { "all", true, false, false, false, "R101:9 R102:-1 TH:0" },
        { "R102 excepted", true, true, false, false, "R101:9 TH:0" },
        { "only available: busy TH left out, concerned R101 kept", true, false, true, false, "R101:9 R102:-1" },
        { "team G1: R102 (G2, G3) left out, R101 without group kept", true, false, false, true, "R101:9 TH:0" },
        { "without entry: no marks, no time test", false, false, true, false,
          "R101:-1 R102:-1 TH:-1 R105:-1" },
    };
    for (const TFall& fall : faelle) {
        SCOPED_TRACE(fall.Name);
        TMarletDataPtr<TMarletDataList> except(TMarletDataList::Create(false));
        if (fall.Ausnahme)
            except->Add(S->R102);
        auto dialog = Dialog(GetPlan()->Raeume(), fall.MitEintrag ? Entry : nullptr, except.get());
        // The filters are set on a dialog that is already filled, so this also checks that a
        // change refills the list at once.
        dialog->NurFreieCheckBox()->setChecked(fall.NurFreie);
        if (fall.TeamG1) {
            const int index = dialog->TeamComboBox()->findText(QStringLiteral("G1"));
            // findText gives -1 when the text is missing, and setting that index would clear the
            // choice instead of filtering.
            ASSERT_GE(index, 0);
            dialog->TeamComboBox()->setCurrentIndex(index);
        }
        EXPECT_EQ(Items(dialog.get()), QString::fromLatin1(fall.Erwartet));
        EXPECT_FALSE(dialog->OKButton()->isEnabled());
    }
}

TEST_F(fAuswaehlenDialog, ColumnsFollowTheKindOfList)
{
    auto rooms = Dialog(GetPlan()->Raeume(), Entry);
    // isHidden is asked rather than isVisible, because children of a dialog that is not shown all
    // count as not visible.
    EXPECT_FALSE(rooms->FilterGroupBox()->isHidden());
    EXPECT_EQ(VisibleHeaders(rooms.get()),
        (QStringList { "Name", "Art", "Kapazität", "Gebäude", "Team" }));
    ASSERT_GE(rooms->ListView()->ItemCount(), 2);
    const QTreeWidgetItem* r101 = rooms->ListView()->Item(0);
    EXPECT_EQ(r101->text(1), QStringLiteral("Computerraum"));
    // 1200 set in the fixture, written with the German separator.
    EXPECT_EQ(r101->text(2), QStringLiteral("1.200"));
    EXPECT_EQ(r101->text(3), QStringLiteral("A"));
    EXPECT_EQ(r101->text(4), QString());
    const QTreeWidgetItem* r102 = rooms->ListView()->Item(1);
    // No capacity was set for R102, and the cell stays empty instead of showing a zero.
    EXPECT_EQ(r102->text(2), QString());
    EXPECT_EQ(r102->text(4), QStringLiteral("G2, G3"));
    EXPECT_EQ(rooms->TeamComboBox()->count(), 3);

    auto subjects = Dialog(GetPlan()->Faecher(), Entry);
    EXPECT_TRUE(subjects->FilterGroupBox()->isHidden());
    EXPECT_EQ(VisibleHeaders(subjects.get()), (QStringList { "Name", "Bezeichnung", "Gebäude", "Team" }));
    ASSERT_GE(subjects->ListView()->ItemCount(), 1);
    EXPECT_EQ(subjects->ListView()->Item(0)->text(0), QStringLiteral("M"));
    EXPECT_EQ(subjects->ListView()->Item(0)->text(1), QStringLiteral("Mathematik"));
    // The entry's subject is concerned.
    EXPECT_EQ(TAuswaehlenDialog::ItemStateIndex(subjects->ListView()->Item(0)), 9);

    auto teachers = Dialog(GetPlan()->Lehrer(), Entry);
    EXPECT_TRUE(teachers->FilterGroupBox()->isHidden());
    EXPECT_EQ(VisibleHeaders(teachers.get()), (QStringList { "Name", "Gebäude", "Team" }));
    // Items gives "MUE:9 ..." and the first section is the first row: the entry's teacher, marked
    // as concerned.
    EXPECT_EQ(Items(teachers.get()).section(QLatin1Char(' '), 0, 0), QStringLiteral("MUE:9"));

    TMarletDataPtr<TMarletDataList> empty(TMarletDataList::Create(false));
    auto none = Dialog(empty.get(), Entry);
    EXPECT_EQ(none->ListView()->ItemCount(), 0);
    EXPECT_FALSE(none->OKButton()->isEnabled());
}

TEST_F(fAuswaehlenDialog, OKNeedsASelectionAndADoubleClickPicksTheRoom)
{
    // Proves that the queued steps ran to the double click. Without it, expectations that were
    // never reached would go unnoticed.
    bool checked = false;
    // Queued before the call below, which does not return until the dialog is closed.
    shelltest::WhenShown<TAuswaehlenDialog>([&checked](TAuswaehlenDialog* ADialog) {
        EXPECT_EQ(ADialog->windowTitle(), QStringLiteral("Raum wählen"));
        EXPECT_FALSE(ADialog->OKButton()->isEnabled());
        TMarletListView* list = ADialog->ListView();
        ASSERT_EQ(list->ItemCount(), 3);
        QTreeWidgetItem* r102 = list->Item(1);
        ASSERT_EQ(r102->text(0), QStringLiteral("R102"));
        // visualItemRect is in viewport coordinates, so the clicks go to the viewport and not to
        // the list itself.
        const QPoint centre = list->visualItemRect(r102).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
        EXPECT_TRUE(ADialog->OKButton()->isEnabled());
        // Set before the double click, since that one confirms and closes the dialog.
        checked = true;
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
    });
    // Starts with another room, so R102 can only come from the dialog.
    TMarletObject* picked = S->TH;
    EXPECT_TRUE(ExecuteAuswaehlenDialog(QStringLiteral("Raum wählen"), GetPlan()->Raeume(), picked, Entry, nullptr));
    EXPECT_TRUE(checked);
    EXPECT_EQ(picked, S->R102);

    // The keyboard: Return without a selection does nothing; the focused
    // list has its first row current but not selected, so Down selects the
    // second room, and Return confirms it.
    shelltest::WhenShown<TAuswaehlenDialog>([](TAuswaehlenDialog* ADialog) {
        EXPECT_EQ(ADialog->windowTitle(), QStringLiteral("Auswählen"));
        QTest::keyClick(ADialog->ListView(), Qt::Key_Return);
        EXPECT_TRUE(ADialog->isVisible());
        QTest::keyClick(ADialog->ListView(), Qt::Key_Down);
        EXPECT_TRUE(ADialog->OKButton()->isEnabled());
        QTest::keyClick(ADialog->ListView(), Qt::Key_Return);
    });
    // An empty title gives the default "Auswählen" checked above.
    EXPECT_TRUE(ExecuteAuswaehlenDialog(QString(), GetPlan()->Raeume(), picked, Entry, nullptr));
    EXPECT_EQ(GetKuerzel(dynamic_cast<TZETDataObject*>(picked)), QStringLiteral("R102"));

    shelltest::WhenShown<TAuswaehlenDialog>([](TAuswaehlenDialog* ADialog) {
        // Makes a row current first, so that Escape has something to discard.
        ADialog->ListView()->setCurrentItem(ADialog->ListView()->Item(0));
        QTest::keyClick(ADialog->ListView(), Qt::Key_Escape);
    });
    EXPECT_FALSE(ExecuteAuswaehlenDialog(QString(), GetPlan()->Raeume(), picked, Entry, nullptr));
    // Cancelling sets the result to nil; it does not keep the R102 picked before.
    EXPECT_EQ(picked, nullptr);
}
