#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <memory>

#include "controls/SchedGrd2.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege_Eintrag.h"
#include "platform/Registry.h"
#include "tests/plan/PlanFixture.h"
#include "tests/plan/PlanFixtureSupport.h"
#include "views/fOndoEinsatzplanView.h"
#include "views/fOndoMainView.h"
#include "views/uOptions.h"

namespace tfOndoEinsatzplanView_ {

using plantests::DatumUhr;

// The standard school with its appointments' teachers: MathA of 5a (MUE,
// R101) Monday 08:00 and Wednesday 08:50-10:40, German of 5a (SCH, R101)
// Tuesday 08:00, sport of 5a and 5b (KRA, TH) Thursday 11:50-13:25, MathB
// of 5b (MUE, R102) Friday 08:00, cancelled on Friday 12 September; on
// Wednesday 10 September an additional German lesson of 5b (SCH, R102)
// 10:45-11:30 and a task of KRA 11:50-12:35.
struct fOndoEinsatzplanView : ::testing::Test
{
    std::unique_ptr<platform::ScopedClock> Uhrzeit;
    std::unique_ptr<plantests::TPlanBuilder> B;
    const plantests::TStandardSchule* S = nullptr;
    TOndoEinsatzplanViewForm* Form = nullptr;

    void SetUp() override
    {
        GetPlan()->Clear();
        B = std::make_unique<plantests::TPlanBuilder>(GetPlan());
        S = &B->Schule();
        plantests::LehrerInTermine(GetPlan());
        GetOptions()->SetJetztSeitenIntervall(10);
        GetOptions()->SetJetztWeiterschalten(true);
    }
    void TearDown() override
    {
        delete Form;
        GetOptions()->SetOndoStartView(TZETOndoStartView::svDefault);
        B.reset();
        GetPlan()->Clear();
        Uhrzeit.reset();
    }
    TOndoEinsatzplanViewForm* Show(TZETOndoStartView AView, double ANow)
    {
        // The old clock goes first: it restores the time it found.
        Uhrzeit.reset();
        Uhrzeit = std::make_unique<platform::ScopedClock>(ANow);
        GetOptions()->SetOndoStartView(AView);
        if (!Form) {
            Form = TMarletForm::CreateForm<TOndoEinsatzplanViewForm>(nullptr);
            Form->resize(1000, 600);
            Form->show();
        }
        Form->UpdateContent(nullptr);
        return Form;
    }
    // "code: what" per item: the change or appointment of its entry by its
    // fixture name, "/// frei" for an item without entry.
    QStringList Cells() const
    {
        QStringList cells;
        TScheduleGrid2Items* items = Form->Scheduler()->Items();
        for (int32_t i = 0; i < items->Count(); ++i) {
            TScheduleGrid2Item* item = items->GetItem(i);
            const auto* objekt = static_cast<TZETStammobjekt*>(static_cast<TMarletObject*>(item->DataOwner()));
            const auto* eintrag = static_cast<TZETPlaneintrag*>(static_cast<TMarletObject*>(item->Data()));
            QString what;
            if (eintrag && eintrag->Zuweisung())
                what = Name(eintrag->Zuweisung());
            else if (eintrag && eintrag->Aenderung())
                what = Name(eintrag->Aenderung());
            else if (eintrag && eintrag->Termin())
                what = Name(eintrag->Termin());
            else if (!eintrag)
                what = item->TextLines()->GetItem(item->TextLines()->Count() - 1)->Text();
            cells << objekt->Kuerzel() + QStringLiteral(": ") + what;
        }
        return cells;
    }
    QString Name(const TZETAenderung* AAenderung) const
    {
        const std::pair<const TZETAenderung*, const char*> names[] = {
            { S->Vertretung, "Vertretung" }, { S->Raumaenderung, "Raumaenderung" }, { S->Entfall, "Entfall" },
            { S->Zusatzunterricht, "Zusatzunterricht" }, { S->Zuweisung, "Zuweisung" } };
        for (const auto& [aenderung, name] : names)
            if (aenderung == AAenderung)
                return QString::fromLatin1(name);
        return QStringLiteral("?");
    }
    QString Name(const TZETTermin* ATermin) const
    {
        const std::pair<const TZETTermin*, const char*> names[] = {
            { S->MathAMo, "MathAMo" }, { S->MathAMi, "MathAMi" }, { S->DeutschADi, "DeutschADi" },
            { S->SportABDo, "SportABDo" }, { S->MathBFr, "MathBFr" } };
        for (const auto& [termin, name] : names)
            if (termin == ATermin)
                return QString::fromLatin1(name);
        return QStringLiteral("?");
    }
};

} // namespace tfOndoEinsatzplanView_

using tfOndoEinsatzplanView_::fOndoEinsatzplanView;

TEST_F(fOndoEinsatzplanView, EachObjectShowsWhatItDoesNowOrNext)
{
    using tfOndoEinsatzplanView_::DatumUhr;
    struct TFall
    {
        const char* Name;
        TZETOndoStartView View;
        double Now;
        const char* Title;
        QStringList Cells;
    };
    const TFall faelle[] = {
        { "teachers, Wednesday 10:00", TZETOndoStartView::svLehrereinsatz, DatumUhr(2025, 9, 10, 10, 0), "Lehrer",
          { "MUE: MathAMi", "SCH: Zusatzunterricht", "KRA: Zuweisung" } },
        { "teachers, Thursday 11:00: the next lessons, the cancelled one included", TZETOndoStartView::svLehrereinsatz,
          DatumUhr(2025, 9, 11, 11, 0), "Lehrer", { "MUE: Entfall", "SCH: /// frei", "KRA: SportABDo" } },
        { "classes, Wednesday 10:00", TZETOndoStartView::svKlasseneinsatz, DatumUhr(2025, 9, 10, 10, 0), "Klassen",
          { "5a: MathAMi", "5b: Zusatzunterricht" } },
        { "rooms, Thursday 12:00", TZETOndoStartView::svRaumeinsatz, DatumUhr(2025, 9, 11, 12, 0), "Räume",
          { "R101: /// frei", "R102: Entfall", "TH: SportABDo" } },
        { "the default view keeps the rows", TZETOndoStartView::svDefault, DatumUhr(2025, 9, 11, 12, 0), "Räume",
          { "R101: /// frei", "R102: Entfall", "TH: SportABDo" } },
    };
    for (const TFall& fall : faelle) {
        SCOPED_TRACE(fall.Name);
        Show(fall.View, fall.Now);
        EXPECT_EQ(Form->HeaderLabel()->text(), QString::fromUtf8(fall.Title));
        EXPECT_EQ(Cells(), fall.Cells);
    }
    // The timer rebuilds every JetztSeitenIntervall minutes.
    EXPECT_TRUE(Form->Timer()->isActive());
    EXPECT_EQ(Form->Timer()->interval(), 10 * 60 * 1000);
    GetOptions()->SetJetztSeitenIntervall(0);
    Form->UpdateContent(nullptr);
    EXPECT_FALSE(Form->Timer()->isActive());
}

TEST_F(fOndoEinsatzplanView, AClickAsksTheMainViewForTheObjectsPlan)
{
    TOndoMainViewForm* main = TMarletForm::CreateForm<TOndoMainViewForm>(nullptr);
    TZETPlanobjekt* shown = nullptr;
    TOndoMainViewForm::Host().ShowPlan = [&shown](TZETPlanobjekt* AObject) { shown = AObject; };
    Show(TZETOndoStartView::svKlasseneinsatz, tfOndoEinsatzplanView_::DatumUhr(2025, 9, 10, 10, 0));
    TScheduleGrid2* grid = Form->Scheduler();
    // Nothing focused: nothing happens.
    grid->SetFocusedItem(nullptr);
    grid->OnClick(grid);
    QApplication::processEvents();
    EXPECT_EQ(shown, nullptr);
    ASSERT_GE(grid->Items()->Count(), 2);
    grid->SetFocusedItem(grid->Items()->GetItem(1));
    grid->OnClick(grid);
    QApplication::processEvents();
    EXPECT_EQ(shown, S->K5b);
    shown = nullptr;
    Form->SetFocusedPressed(100);
    QApplication::processEvents();
    EXPECT_EQ(shown, S->K5b);
    TOndoMainViewForm::Host() = TOndoMainViewForm::THost();
    delete main;
}
