#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>

#include "controls/SchedGrd2.h"
#include "controls/uColors.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege.h"
#include "tests/plan/PlanFixture.h"
#include "views/uScheduler.h"

namespace tuScheduler_ {

using plantests::Datum;
using plantests::DatumUhr;
using plantests::Uhr;

// A week grid of five days and six periods, as the timetable view lays it out.
void LayoutWeek(TScheduleGrid2& AGrid, int32_t ADays = 5, int32_t APositions = 6)
{
    AGrid.resize(1000, 700);
    AGrid.SetDaysCount(ADays);
    AGrid.SetPosPerDay(APositions);
    AGrid.InitLayout(TScheduleGridLayout::loWeek);
}

// The term index of plan week W (after the plan's time windows).
int32_t Woche(const TZETPlan* APlan, int32_t W)
{
    return APlan->Zeitraeume()->Count() + W;
}

struct TPlatz
{
    int32_t Col;
    int32_t Row;
    int32_t Height;
};

class uScheduler : public plantests::TPlanFixture
{
protected:
    void SetUp() override
    {
        InitColors(FDir.filePath(QStringLiteral("Tesmar.colors")));
        LayoutWeek(Grid);
        View.Scheduler = &Grid;
    }
    void TearDown() override { DoneColors(); }

    TScheduleGrid2Item* ItemOf(const TZETTermin* ATermin) const
    {
        for (const auto& item : *Grid.Items()) {
            auto* e = dynamic_cast<TZETPlaneintrag*>(static_cast<TMarletObject*>(item->Data()));
            if (e && e->Termin() == ATermin)
                return item.get();
        }
        return nullptr;
    }

    QTemporaryDir FDir;
    TScheduleGrid2 Grid;
    TZETSchedulerView View;
    TZETPlanEintragListe Liste;
};

} // namespace tuScheduler_

using namespace tuScheduler_;

TEST_F(uScheduler, ClassWeekPlacesOneItemPerEntryByDayAndUnit)
{
    const plantests::TStandardSchule& S = B.Schule();
    S.MathAMo->Lehrer()->Add(S.MUE);
    View.AddSchedule(S.K5a, 0, Woche(Plan(), 2), false, &Liste);

    // Without changes: the four weekly appointments of 5a in week 2.
    ASSERT_EQ(Grid.Items()->Count(), 4);
    EXPECT_EQ(Liste.Count(), 4);
    EXPECT_EQ(Grid.DataIndex(), 2);
    EXPECT_EQ(Grid.SubRowCount(), 1);
    const struct
    {
        TZETTermin* Termin;
        TPlatz Platz;
    } faelle[] = {
        {S.MathAMo, {0, 0, 1}},   // Monday 1st
        {S.DeutschADi, {1, 0, 1}}, // Tuesday 1st
        {S.MathAMi, {2, 1, 2}},   // Wednesday 2nd-3rd
        {S.SportABDo, {3, 4, 2}}, // Thursday 5th-6th
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.Platz.Col);
        TScheduleGrid2Item* item = ItemOf(f.Termin);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->AbsCol(), f.Platz.Col);
        EXPECT_EQ(item->AbsRow(), f.Platz.Row);
        EXPECT_EQ(item->Height(), f.Platz.Height);
        // Whole periods: no time line.
        EXPECT_EQ(item->TimelineOffset(), 0.0);
        EXPECT_EQ(item->TimelineHeight(), 0.0);
        EXPECT_EQ(item->Category(), 0);
    }
    // The class's own plan in the week layout: subject, teacher and room
    // lines, but no class line.
    TScheduleGrid2Item* mathe = ItemOf(S.MathAMo);
    EXPECT_EQ(mathe->TextLines()->AsString(), QStringLiteral("M, MUE, R101"));
    // A weekly appointment of all weeks carries no symbol.
    EXPECT_EQ(mathe->Symbols()->Count(), 0);
    // Today (Wednesday 10 September) is column 2 of week 2; week 1 starts
    // on the validity's first day, so no day is shaded.
    EXPECT_EQ(Grid.MarkDayIndex(), 2);
    EXPECT_EQ(Grid.MinDayIndex(), -1);
    EXPECT_EQ(Grid.MaxDayIndex(), 7);
}

TEST_F(uScheduler, ChangedWeekShowsChangesOnlyWithChanges)
{
    const plantests::TStandardSchule& S = B.Schule();
    View.MitAenderungen = true;
    View.AddSchedule(S.K5a, 0, Woche(Plan(), 2), false, &Liste);
    // The day-long message of Thursday 11 September becomes an item of its
    // own that stays inside its day.
    int32_t messages = 0;
    for (const auto& item : *Grid.Items()) {
        auto* e = static_cast<TZETPlaneintrag*>(item->Data());
        if (!dynamic_cast<TZETMitteilung*>(e->Aenderung()))
            continue;
        ++messages;
        EXPECT_EQ(item->AbsCol(), 3);
        EXPECT_EQ(item->AbsRow(), 0);
        EXPECT_LE(item->AbsRow() + item->Height(), 6);
        // A message has no time line.
        EXPECT_EQ(item->TimelineOffset(), 0.0);
        EXPECT_EQ(item->TimelineHeight(), 0.0);
    }
    EXPECT_EQ(messages, 1);
    // The absence of MUE on Monday 8 September marks her cells; the class
    // itself has none.
    EXPECT_EQ(Grid.Markers()->Count(), 0);
}

TEST_F(uScheduler, TimeLineIsTheEntrysShareOfItsUnits)
{
    // One unit per slot; slot 1 of 8:00-8:45, slot 2 of 9:00-10:00.
    B.Zeitraum(Datum(2025, 9, 1), Datum(2026, 7, 31))
        .Planwoche(TZETDay::zetMonday, TZETDay::zetFriday)
        .Raster(1, {{QStringLiteral("1"), Uhr(8, 0), Uhr(8, 45)}, {QStringLiteral("2"), Uhr(9, 0), Uhr(10, 0)}});
    TZETKlasse* k = B.Klasse(QStringLiteral("7c"));
    TZETVeranstaltung* v = B.Veranstaltung(B.Fach(QStringLiteral("E")), {k}, {B.Lehrer(QStringLiteral("LEH"))});
    const struct
    {
        TZETDay Tag;
        double Start;
        double Ende;
        double Offset;
        double Height;
        int32_t Row;
    } faelle[] = {
        // 15 of 45 minutes late, ends with the slot: the last two thirds.
        {TZETDay::zetMonday, Uhr(8, 15), Uhr(8, 45), 1.0 / 3, 2.0 / 3, 0},
        // Starts with the slot, ends 15 minutes early: the first two thirds.
        {TZETDay::zetTuesday, Uhr(8, 0), Uhr(8, 30), 0, 2.0 / 3, 0},
        // 9:15-9:45 in 9:00-10:00: from a quarter for half the slot.
        {TZETDay::zetWednesday, Uhr(9, 15), Uhr(9, 45), 0.25, 0.5, 1},
    };
    std::vector<TZETTermin*> termine;
    for (const auto& f : faelle)
        termine.push_back(B.Termin(v, f.Tag, f.Start, f.Ende));
    View.AddSchedule(k, 0, Woche(Plan(), 2), false, &Liste);
    for (size_t i = 0; i < termine.size(); ++i) {
        SCOPED_TRACE(i);
        TScheduleGrid2Item* item = ItemOf(termine[i]);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->AbsRow(), faelle[i].Row);
        EXPECT_EQ(item->Height(), 1);
        EXPECT_NEAR(item->TimelineOffset(), faelle[i].Offset, 1e-9);
        EXPECT_NEAR(item->TimelineHeight(), faelle[i].Height, 1e-9);
        // A partial slot shows its times.
        EXPECT_TRUE(item->TextLines()->AsString().contains(QStringLiteral(":")));
    }
}

TEST_F(uScheduler, ValidityLimitsOfTheShownWeek)
{
    const plantests::TStandardSchule& S = B.Schule();
    // The validity starts on Wednesday 3 September, two days after the
    // Monday of week 1, and ends on Tuesday 16 September (week 3).
    B.Gueltigkeit(Datum(2025, 9, 3), Datum(2025, 9, 16));
    const struct
    {
        int32_t Term;
        int32_t Min;
        int32_t Max;
    } faelle[] = {
        {0, -1, -1},                      // all weeks: no limit
        {Woche(Plan(), 1), 2, 7},         // starts two days before the validity
        {Woche(Plan(), 2), -1, 7},        // wholly valid
        {Woche(Plan(), 3), -1, 1},        // valid up to Tuesday
        {Woche(Plan(), 5), 7, 7},         // no day valid
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.Term);
        Grid.Reset();
        View.AddSchedule(S.K5a, 0, f.Term, false, &Liste);
        EXPECT_EQ(Grid.MinDayIndex(), f.Min);
        EXPECT_EQ(Grid.MaxDayIndex(), f.Max);
    }
}

TEST_F(uScheduler, TrackTabsAndTheirFilter)
{
    const plantests::TStandardSchule& S = B.Schule();
    // 5b gets lessons of track 2 ("C") only; 5a keeps the main track.
    S.MathB->SetSchiene(2);
    View.AddSchienenTabs(S.K5b);
    EXPECT_EQ(Grid.TabSetRegister(), QStringList({QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("#")}));
    EXPECT_EQ(Grid.TabSetIndex(), 0);
    EXPECT_EQ(View.Schiene(), 0);
    // A class without tracks has no tabs, and every entry shows.
    View.AddSchienenTabs(S.K5a);
    EXPECT_TRUE(Grid.TabSetRegister().isEmpty());
    EXPECT_EQ(View.Schiene(), 0);
    // The tabs of a list: every track any class has.
    S.SportAB->SetSchiene(5);
    TZETKlassenliste* klassen = Plan()->Klassen();
    View.AddSchienenTabs(nullptr, klassen);
    EXPECT_EQ(Grid.TabSetRegister(), QStringList({QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("X"),
                                                  QStringLiteral("#")}));

    // The filter on 5a's week: tab "C" hides track 0 but keeps track 5 ("X").
    View.AddSchienenTabs(S.K5a);
    Grid.TabSetRegister() = QStringList({QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("#")});
    Grid.BeginUpdate();
    Grid.SetTabSetIndex(1);
    Grid.EndUpdate(false);
    ASSERT_EQ(Grid.TabSetIndex(), 1);
    EXPECT_EQ(View.Schiene(), 2);
    View.AddSchedule(S.K5a, 0, Woche(Plan(), 2), false, &Liste);
    ASSERT_EQ(Grid.Items()->Count(), 1);
    EXPECT_NE(ItemOf(S.SportABDo), nullptr);
    EXPECT_EQ(ItemOf(S.SportABDo)->Category(), 5);
    // The hidden entries still belong to the list.
    EXPECT_EQ(Liste.Count(), 4);
}

TEST_F(uScheduler, DeploymentMatrixLayout)
{
    const struct
    {
        int32_t Count;
        int32_t Rows;
        int32_t Cols;
    } faelle[] = {{10, 4, 3}, {13, 4, 4}, {2, 2, 1}, {1, 1, 1}, {0, 1, 1}, {9, 3, 3}, {12, 4, 3}, {42, 7, 6}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.Count);
        int32_t rows = 0;
        int32_t cols = 0;
        GetEinsatzplanLayout(f.Count, rows, cols);
        EXPECT_EQ(rows, f.Rows);
        EXPECT_EQ(cols, f.Cols);
        EXPECT_GE(rows * cols, f.Count);
    }
}

TEST_F(uScheduler, SchuelerInfoKeepsItsCourses)
{
    TZETSchuelerInfo info;
    EXPECT_EQ(info.Klasse, nullptr);
    info.AddKurs(3, 7, 1, QStringLiteral("M"), QStringLiteral("MUE"), QStringLiteral("GK"), 2);
    ASSERT_EQ(info.KursCount(), 1);
    EXPECT_EQ(info.Kurs(0)->FachKuerzel, QStringLiteral("M"));
    EXPECT_EQ(info.Kurs(0)->LehrerID, 7);
    EXPECT_EQ(info.Kurs(0)->KursNr, 2);
    info.ClearKursliste();
    EXPECT_EQ(info.KursCount(), 0);
}

TEST_F(uScheduler, ExamplePlanClassWeekStaysInsideItsDaysAndUnits)
{
    TMarletDataPtr<TZETPlan> plan(NewDataObject<TZETPlan>());
    plan->LoadFromFile(QStringLiteral(ONDO_TEST_DATA "/../../examples/Beispiel.tesmar"));
    ASSERT_GT(plan->Klassen()->Count(), 0);
    const int32_t days = GetTageProWoche(plan.get());
    View.MitAenderungen = true;

    int32_t checked = 0;
    const int32_t weeks = GetPlanWochenAnzahl(plan.get());
    for (int32_t k = 0; k < plan->Klassen()->Count(); ++k) {
        TZETKlasse* klasse = plan->Klassen()->GetItem(k);
        const TZETZeitrahmen* frame = GetSchedulerZeitrahmen(klasse);
        ASSERT_NE(frame, nullptr);
        const int32_t periods = frame->Zeilen()->Count();
        ASSERT_GT(periods, 0);
        LayoutWeek(Grid, days, periods);
        for (int32_t w : {1, std::max(1, weeks / 2)}) {
            SCOPED_TRACE(klasse->Kuerzel().toStdString() + " week " + std::to_string(w));
            Grid.Reset();
            TZETPlanEintragListe liste;
            View.AddSchedule(klasse, 0, Woche(plan.get(), w), false, &liste);
            const TZETDate d0 = GetWochenDatum(plan.get(), w);
            const int32_t units = Grid.SubRowCount();
            EXPECT_LE(Grid.Items()->Count(), liste.Count());
            for (const auto& item : *Grid.Items()) {
                const auto* e = static_cast<const TZETPlaneintrag*>(item->Data());
                ASSERT_NE(e, nullptr);
                EXPECT_GE(e->Start(), d0);
                EXPECT_LT(e->Start(), d0 + 7);
                EXPECT_EQ(item->AbsCol(), GetPlanTagIndex(plan.get(), GetWochentag(e->Start())));
                EXPECT_GE(item->AbsCol(), 0);
                EXPECT_LT(item->AbsCol(), days);
                EXPECT_GE(item->AbsRow(), 0);
                EXPECT_GE(item->Height(), 1);
                EXPECT_LE(item->AbsRow() + item->Height(), periods * units);
                if (GetTageszeit(e->Start()) > 0 && std::floor(e->Start()) == std::floor(e->Finish())) {
                    // The units the item covers overlap the entry's times.
                    TZETTime s = 0, f = 0, dummy = 0;
                    ASSERT_TRUE(GetEinheitZeiten(frame, item->AbsRow(), s, dummy));
                    ASSERT_TRUE(GetEinheitZeiten(frame, item->AbsRow() + item->Height() - 1, dummy, f));
                    EXPECT_LT(s, GetTageszeit(e->Finish()) + 1e-6);
                    EXPECT_GT(f, GetTageszeit(e->Start()) - 1e-6);
                }
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 0);
}
