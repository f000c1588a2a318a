#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "controls/SchedGrd2.h"
#include "controls/uColors.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege.h"
#include "tests/plan/PlanFixture.h"
#include "views/uPlanFarben.h"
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

    // The standard school with the lessons' teachers on their appointments,
    // as plan files hold them.
    const plantests::TStandardSchule& Schule()
    {
        const plantests::TStandardSchule& s = B.Schule();
        TZETVeranstaltungsliste* lessons = Plan()->Veranstaltungen();
        for (int32_t i = 0; i < lessons->Count(); ++i) {
            TZETVeranstaltung* v = lessons->GetItem(i);
            for (int32_t j = 0; j < v->Termine()->Count(); ++j)
                for (int32_t k = 0; k < v->Lehrer()->Count(); ++k)
                    if (!v->Termine()->GetItem(j)->Lehrer()->Contains(v->Lehrer()->GetItem(k)))
                        v->Termine()->GetItem(j)->Lehrer()->Add(v->Lehrer()->GetItem(k));
        }
        return s;
    }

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
    const plantests::TStandardSchule& S = Schule();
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
    const plantests::TStandardSchule& S = Schule();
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
    const plantests::TStandardSchule& S = Schule();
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
    // Valid up to Sunday 14 September: the week from Monday 15 September
    // has no valid day and none of its entries shows.
    B.Gueltigkeit(Datum(2025, 9, 3), Datum(2025, 9, 14));
    Grid.Reset();
    View.AddSchedule(S.K5a, 0, Woche(Plan(), 3), false, &Liste);
    EXPECT_EQ(Grid.MinDayIndex(), 7);
    EXPECT_EQ(Grid.MaxDayIndex(), 7);
    EXPECT_EQ(Grid.Items()->Count(), 0);
    Grid.Reset();
    View.AddSchedule(S.K5a, 0, Woche(Plan(), 2), false, &Liste);
    EXPECT_EQ(Grid.MaxDayIndex(), 7);
    EXPECT_EQ(Grid.Items()->Count(), 4);
}

TEST_F(uScheduler, TrackTabsAndTheirFilter)
{
    const plantests::TStandardSchule& S = Schule();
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

    // Track 6 ("Y") shows on the first tab and on "#" only.
    S.DeutschA->SetSchiene(6);
    const struct
    {
        int32_t Tab;
        bool Deutsch;
        bool Mathe;
    } faelle[] = {{0, true, true}, {1, false, false}, {2, true, true}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.Tab);
        Grid.Reset();
        Grid.SetTabSetIndex(f.Tab);
        View.AddSchedule(S.K5a, 0, Woche(Plan(), 2), false, &Liste);
        EXPECT_EQ(ItemOf(S.DeutschADi) != nullptr, f.Deutsch);
        EXPECT_EQ(ItemOf(S.MathAMo) != nullptr, f.Mathe);
        EXPECT_NE(ItemOf(S.SportABDo), nullptr);
    }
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

TEST_F(uScheduler, CellMarkersOfHolidaysAndAbsences)
{
    const plantests::TStandardSchule& S = Schule();
    // Week 7 holds the autumn holidays (13 to 24 October): every cell of
    // the class is marked striped in scheduler colour 13, the name only in
    // the first cell of the run; no entry of the week gets an item.
    View.AddSchedule(S.K5a, 0, Woche(Plan(), 7), false, &Liste);
    EXPECT_EQ(Grid.Items()->Count(), 0);
    ASSERT_EQ(Grid.Markers()->Count(), 5 * 6);
    int32_t named = 0;
    for (const auto& m : *Grid.Markers()) {
        EXPECT_EQ(m->Pattern(), TMarkPattern::pDefault);
        EXPECT_EQ(m->Color(), TColor(0x8C5C40));
        if (!m->Text2().isEmpty()) {
            ++named;
            EXPECT_EQ(m->Text2(), QStringLiteral("Herbstferien"));
            EXPECT_EQ(m->Col(), 0);
            EXPECT_EQ(m->Row(), 0);
        }
    }
    EXPECT_EQ(named, 1);

    // The absence of MUE on Monday 8 September marks her Monday with
    // changes only, in the absence colour (no reason: 0x3C14DC).
    Grid.Reset();
    View.AddSchedule(S.MUE, 0, Woche(Plan(), 2), false, &Liste);
    EXPECT_EQ(Grid.Markers()->Count(), 0);
    Grid.Reset();
    View.MitAenderungen = true;
    View.AddSchedule(S.MUE, 0, Woche(Plan(), 2), false, &Liste);
    ASSERT_EQ(Grid.Markers()->Count(), 6);
    for (const auto& m : *Grid.Markers()) {
        EXPECT_EQ(m->Col(), 0);
        EXPECT_EQ(m->Level(), 0);
        EXPECT_EQ(m->Pattern(), TMarkPattern::pDefault);
        EXPECT_EQ(m->Color(), TColor(0x3C14DC));
    }
}

TEST_F(uScheduler, LessonOnALessonFreeDayGetsNoItemButStaysInTheList)
{
    const plantests::TStandardSchule& S = Schule();
    // A lesson-free hour on Wednesday 10 September: the lesson-free part of
    // a day with a timed entry is the whole day, so the double lesson that
    // day is hidden; plan logic still builds its entry.
    B.Kalendereintrag(QStringLiteral("Versammlung"), DatumUhr(2025, 9, 10, 8, 50), DatumUhr(2025, 9, 10, 9, 35),
                      false, true);
    View.AddSchedule(S.K5a, 0, Woche(Plan(), 2), false, &Liste);
    EXPECT_EQ(ItemOf(S.MathAMi), nullptr);
    EXPECT_NE(ItemOf(S.MathAMo), nullptr);
    EXPECT_EQ(Grid.Items()->Count(), 3);
    EXPECT_EQ(Liste.Count(), 4);
    EXPECT_GE(Liste.FindTermin(S.MathAMi), 0);
}

TEST_F(uScheduler, DeploymentMatrixShowsWhatEachObjectDoesNow)
{
    const plantests::TStandardSchule& S = Schule();
    TZETLehrer* frei = B.Lehrer(QStringLiteral("ZZZ"));
    // Wednesday 10 September 10:00: MUE teaches 5a (8:50-10:40), SCH has an
    // additional lesson later today (10:45), ZZZ has nothing.
    TScheduleGrid2 matrix;
    matrix.resize(800, 600);
    matrix.SetLayout(TScheduleGridLayout::loMatrix);
    TZETPlanEintragListe liste;
    View.UpdateEinsatzplan(&matrix, Plan()->Lehrer(), nullptr, &liste);
    EXPECT_TRUE(View.MitAenderungen);
    // Four teachers: 2 x 2, column by column in list order.
    EXPECT_EQ(matrix.RowCount(), 2);
    EXPECT_EQ(matrix.ColCount(), 2);
    auto itemOf = [&](const TZETLehrer* ALehrer) -> TScheduleGrid2Item* {
        for (const auto& item : *matrix.Items())
            if (item->DataOwner() == ALehrer)
                return item.get();
        return nullptr;
    };
    for (int32_t i = 0; i < Plan()->Lehrer()->Count(); ++i) {
        TScheduleGrid2Item* item = itemOf(Plan()->Lehrer()->GetItem(i));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->AbsCol(), i / 2);
        EXPECT_EQ(item->AbsRow(), i % 2);
        ASSERT_GE(item->TextLines()->Count(), 2);
        EXPECT_EQ(item->TextLines()->GetItem(0)->Text(), Plan()->Lehrer()->GetItem(i)->Kuerzel());
        EXPECT_TRUE(item->TextLines()->GetItem(0)->Bold());
        EXPECT_TRUE(item->TextLines()->GetItem(0)->StrikeOut());
    }
    TScheduleGrid2Item* mue = itemOf(S.MUE);
    ASSERT_NE(mue->Data(), nullptr);
    EXPECT_EQ(static_cast<TZETPlaneintrag*>(mue->Data())->Termin(), S.MathAMi);
    EXPECT_EQ(mue->Color(), TColor(0xFFFFFF)); // scheduler colour 1
    // The matrix is no week layout: its items name their subject.
    EXPECT_TRUE(mue->TextLines()->AsString().startsWith(QStringLiteral("MUE, M, 5a")));
    TScheduleGrid2Item* sch = itemOf(S.SCH);
    ASSERT_NE(sch->Data(), nullptr);
    EXPECT_EQ(static_cast<TZETPlaneintrag*>(sch->Data())->Aenderung(), S.Zusatzunterricht);
    EXPECT_EQ(sch->Color(), TColor(0x00F2F2)); // scheduler colour 32: later today
    // Its start is not now: it shows its time.
    EXPECT_EQ(sch->TextLines()->GetItem(1)->Text(), QStringLiteral("10:45-11:30"));
    TScheduleGrid2Item* zzz = itemOf(frei);
    EXPECT_EQ(zzz->Data(), nullptr);
    EXPECT_EQ(zzz->Color(), TColor(0xC08000)); // scheduler colour 34
    ASSERT_EQ(zzz->TextLines()->Count(), 2);
    EXPECT_EQ(zzz->TextLines()->GetItem(1)->Text(), QStringLiteral("/// frei"));
    // The entries shown belong to the list; the grid points into it.
    for (const auto& item : *matrix.Items()) {
        if (item->Data()) {
            EXPECT_GE(liste.IndexOf(static_cast<TMarletObject*>(item->Data())), 0);
        }
    }

    // An empty list: one cell.
    TZETPlanEintragListe leer;
    TMarletDataPtr<TMarletDataList> keine(TMarletDataList::Create(false));
    View.UpdateEinsatzplan(&matrix, keine.get(), nullptr, &leer);
    EXPECT_EQ(matrix.RowCount(), 1);
    EXPECT_EQ(matrix.ColCount(), 1);
    EXPECT_EQ(matrix.Items()->Count(), 0);
}

TEST_F(uScheduler, AutomationStudentSeesClassLessonsAndOwnCourses)
{
    B.Zeitraum(Datum(2025, 9, 1), Datum(2026, 7, 31))
        .Planwoche(TZETDay::zetMonday, TZETDay::zetFriday)
        .Raster(1, {{QStringLiteral("1"), Uhr(8, 0), Uhr(8, 45)}, {QStringLiteral("2"), Uhr(8, 50), Uhr(9, 35)}});
    TZETKlasse* k = B.Klasse(QStringLiteral("11"));
    TZETSchueler* anna = B.Schueler(k, QStringLiteral("Berg"), QStringLiteral("Anna"));
    TZETLehrer* t1 = B.Lehrer(QStringLiteral("TE1"));
    TZETLehrer* t2 = B.Lehrer(QStringLiteral("TE2"));
    TZETFach* latein = B.Fach(QStringLiteral("L"));
    auto termin = [&](TZETVeranstaltung* AV, TZETDay ATag, TZETLehrer* AL) {
        TZETTermin* t = B.Termin(AV, ATag, Uhr(8, 0), Uhr(8, 45));
        t->Lehrer()->Add(AL);
        return t;
    };
    TZETVeranstaltung* mathe = B.Veranstaltung(B.Fach(QStringLiteral("M")), {k}, {t1});
    TZETTermin* matheMo = termin(mathe, TZETDay::zetMonday, t1);
    TZETVeranstaltung* kurs2 = B.Veranstaltung(latein, {k}, {t1});
    kurs2->SetKursNr(2);
    kurs2->Schueler()->Add(anna);
    TZETTermin* kurs2Di = termin(kurs2, TZETDay::zetTuesday, t1);
    TZETVeranstaltung* kurs3 = B.Veranstaltung(latein, {k}, {t2});
    kurs3->SetKursNr(3);
    kurs3->Schueler()->Add(anna);
    TZETTermin* kurs3Mi = termin(kurs3, TZETDay::zetWednesday, t2);

    auto* info = new TZETSchuelerInfo();
    info->Klasse = k;
    info->AddKurs(0, 0, 0, QStringLiteral("L"), QStringLiteral("TE1"), QString(), 2);
    SetSchuelerInfo(info);
    struct TDrop
    {
        ~TDrop() { SetSchuelerInfo(nullptr); }
    } drop;

    View.AddStudentAutomSchedule(Woche(Plan(), 2), &Liste);
    EXPECT_FALSE(View.AutomFilter);
    EXPECT_NE(ItemOf(matheMo), nullptr);
    EXPECT_NE(ItemOf(kurs2Di), nullptr);
    EXPECT_EQ(ItemOf(kurs3Mi), nullptr);
    // The entries of other courses are dropped from the list too.
    EXPECT_EQ(Liste.Count(), 2);
    // Without the filter the class sees all three.
    Grid.Reset();
    TZETPlanEintragListe alle;
    View.AddSchedule(k, 0, Woche(Plan(), 2), false, &alle);
    EXPECT_EQ(alle.Count(), 3);
}

namespace tuScheduler_ {

void DragTo(TScheduleGrid2& AGrid, QPoint AFrom, QPoint ATo)
{
    QTest::mousePress(&AGrid, Qt::LeftButton, Qt::NoModifier, AFrom);
    for (QPoint p : {AFrom + QPoint(8, 8), ATo}) {
        QMouseEvent move(QEvent::MouseMove, QPointF(p), AGrid.mapToGlobal(QPointF(p)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&AGrid, &move);
    }
    QTest::mouseRelease(&AGrid, Qt::LeftButton, Qt::NoModifier, ATo);
}

QPoint Centre(const TScheduleGrid2& AGrid, int32_t ACol, int32_t AAbsRow)
{
    int32_t row = 0;
    int32_t subRow = 0;
    AGrid.ConvertAbsRow(AAbsRow, row, subRow);
    QRect r;
    AGrid.GetCellRect(ACol, 0, row, subRow, 1, 1, r);
    return r.center();
}

} // namespace tuScheduler_

TEST_F(uScheduler, SelectionRangesAndUnitStarts)
{
    // Two units per slot of an hour: 8:00-8:30, 8:30-9:00, 9:00-9:30 ...
    B.Zeitraum(Datum(2025, 9, 1), Datum(2026, 7, 31))
        .Planwoche(TZETDay::zetMonday, TZETDay::zetFriday)
        .Raster(2, {{QStringLiteral("1"), Uhr(8, 0), Uhr(9, 0)},
                    {QStringLiteral("2"), Uhr(9, 0), Uhr(10, 0)},
                    {QStringLiteral("3"), Uhr(10, 15), Uhr(11, 0)}});
    TZETKlasse* k = B.Klasse(QStringLiteral("7c"));
    const TZETZeitrahmen* frame = B.Zeitrahmen();
    LayoutWeek(Grid, 5, 3);
    View.AddSchedule(k, 0, Woche(Plan(), 2), false, &Liste);
    ASSERT_EQ(Grid.SubRowCount(), 2);
    Grid.show();
    QApplication::processEvents();

    TZETDateTime von = 0;
    TZETDateTime bis = 0;
    // The first unit of a slot selects the whole slot; Tuesday 9 September.
    Grid.SetDayPos(2, 1, 2);
    ASSERT_TRUE(GetSelZeitraum(&Grid, frame, 2, von, bis));
    EXPECT_NEAR(von, DatumUhr(2025, 9, 9, 9, 0), 1e-7);
    EXPECT_NEAR(bis, DatumUhr(2025, 9, 9, 10, 0), 1e-7);
    // A later unit only itself.
    Grid.SetDayPos(2, 1, 3);
    ASSERT_TRUE(GetSelZeitraum(&Grid, frame, 2, von, bis));
    EXPECT_NEAR(von, DatumUhr(2025, 9, 9, 9, 30), 1e-7);
    EXPECT_NEAR(bis, DatumUhr(2025, 9, 9, 10, 0), 1e-7);

    // The unit starts: slot 3 (45 minutes) in halves of 22.5 minutes, the
    // second one rounded to 10:38; the weekday is the focused day's.
    TZETDateTime start = 0;
    TZETDay tag = TZETDay::zetNoDay;
    GetEinheitStart(&Grid, k, start, tag, 5);
    EXPECT_NEAR(start, Uhr(10, 38), 1e-7);
    EXPECT_EQ(tag, TZETDay::zetTuesday);
    GetEinheitStart(&Grid, k, start, tag, 4);
    EXPECT_NEAR(start, Uhr(10, 15), 1e-7);
    GetEinheitStart(&Grid, k, start, tag, 6); // beyond the last slot
    EXPECT_EQ(start, 0);
    EXPECT_EQ(tag, TZETDay::zetNoDay);
    GetEinheitStart(&Grid, nullptr, start, tag, 0);
    EXPECT_EQ(start, 0);

    // A dragged range from Wednesday's second unit to Monday's fourth runs
    // from Monday 8:30 to Wednesday 10:00.
    Grid.SetMultiSelect(true);
    DragTo(Grid, Centre(Grid, 2, 1), Centre(Grid, 0, 3));
    ASSERT_TRUE(GetSelZeitraum(&Grid, frame, 2, von, bis));
    EXPECT_NEAR(von, DatumUhr(2025, 9, 8, 8, 30), 1e-7);
    EXPECT_NEAR(bis, DatumUhr(2025, 9, 10, 10, 0), 1e-7);

    // Day and unit of a date, and the focus on it.
    int32_t day = 0;
    int32_t pos = 0;
    GetDayPos(k, &Grid, day, pos, DatumUhr(2025, 9, 11, 9, 40));
    EXPECT_EQ(day, 3);
    EXPECT_EQ(pos, 3);
    SetFocusDate(k, &Grid, DatumUhr(2025, 9, 12, 8, 10));
    EXPECT_EQ(Grid.AbsCol(), 4);
    EXPECT_EQ(Grid.AbsRow(), 0);
}

TEST_F(uScheduler, SyncCursorFocusesTheSelectedAppointment)
{
    const plantests::TStandardSchule& S = Schule();
    View.AddSchedule(S.K5a, 0, Woche(Plan(), 2), false, &Liste);
    Grid.show();
    QApplication::processEvents();
    TZETSchedulerSelection& sel = SchedulerSelection();
    sel.Termin = nullptr;
    EXPECT_FALSE(View.SyncCursor());
    sel.Termin = S.SportABDo;
    // The focus elsewhere: the item is focused, but not at the focused cell.
    Grid.SetDayPos(2, 0, 0);
    EXPECT_FALSE(View.SyncCursor());
    EXPECT_EQ(Grid.FocusedItem(), ItemOf(S.SportABDo));
    Grid.SetDayPos(2, 3, 4);
    EXPECT_TRUE(View.SyncCursor());
    EXPECT_EQ(View.SelPlaneintrag(), static_cast<TZETPlaneintrag*>(ItemOf(S.SportABDo)->Data()));

    // After a reload the selection is found again by its saved IDs.
    sel.TerminID = S.SportABDo->ID();
    sel.ObjektID = S.K5a->ID();
    sel.Termin = nullptr;
    sel.Objekt = S.K5b;
    sel.Start = 1;
    ResolveSelection(Plan());
    EXPECT_EQ(sel.Termin, S.SportABDo);
    EXPECT_EQ(sel.Objekt, S.K5a);
    EXPECT_EQ(sel.Start, 0);
    sel = TZETSchedulerSelection();
}

TEST_F(uScheduler, SupervisionLabelsOfATeacher)
{
    const plantests::TStandardSchule& S = Schule();
    // SCH supervises HOF on Mondays 9:35-9:55, the break before the third
    // slot: the label sits in row 2 of Monday. In week 2 KRA stands in.
    View.AddSchedule(S.SCH, 0, Woche(Plan(), 2), true, &Liste);
    EXPECT_TRUE(Grid.ShowLabel());
    ASSERT_EQ(Grid.Labels()->Count(), 1);
    TGridLabel* label = Grid.Labels()->GetItem(0);
    EXPECT_EQ(label->Col(), 0);
    EXPECT_EQ(label->Row(), 2);
    // Without changes the substitution is not shown.
    EXPECT_EQ(label->Text1(), QStringLiteral("HOF"));
    EXPECT_EQ(label->Color(), TColor(0x567821)); // supervisionColor

    Grid.Reset();
    View.MitAenderungen = true;
    View.AddSchedule(S.SCH, 0, Woche(Plan(), 2), true, &Liste);
    ASSERT_EQ(Grid.Labels()->Count(), 1);
    label = Grid.Labels()->GetItem(0);
    EXPECT_EQ(label->Text1(), QStringLiteral("+KRA (HOF)"));
    EXPECT_EQ(label->Color(), TColor(0x3C14DC)); // supervisionChangeColor

    // No labels without ZeigeAufsichten, nor for a class.
    Grid.Reset();
    View.AddSchedule(S.SCH, 0, Woche(Plan(), 3), false, &Liste);
    EXPECT_FALSE(Grid.ShowLabel());
    EXPECT_EQ(Grid.Labels()->Count(), 0);
    Grid.Reset();
    View.AddSchedule(S.K5a, 0, Woche(Plan(), 3), true, &Liste);
    EXPECT_EQ(Grid.Labels()->Count(), 0);
}

TEST_F(uScheduler, SupervisionScheduleOfAnArea)
{
    const plantests::TStandardSchule& S = Schule();
    TZETAufsicht* offen = B.Aufsicht(S.Hof, nullptr, TZETDay::zetTuesday, Uhr(9, 35), Uhr(9, 55));
    auto itemOf = [&](const TZETAufsicht* A) -> TScheduleGrid2Item* {
        for (const auto& item : *Grid.Items())
            if (item->Data() == A)
                return item.get();
        return nullptr;
    };
    View.AddSupervisionSchedule(S.Hof, 0, 3);
    ASSERT_EQ(Grid.Items()->Count(), 2);
    TScheduleGrid2Item* mo = itemOf(S.AufsichtMo);
    ASSERT_NE(mo, nullptr);
    EXPECT_EQ(mo->AbsCol(), 0);
    // Between two rows: the last unit of the row before.
    EXPECT_EQ(mo->AbsRow(), 1);
    EXPECT_EQ(mo->TextLines()->AsString(), QStringLiteral("09:35-09:55, SCH"));
    EXPECT_EQ(mo->Color(), TColor(0xFFFFFF)); // no teacher colour: eventColor
    TScheduleGrid2Item* di = itemOf(offen);
    ASSERT_NE(di, nullptr);
    EXPECT_EQ(di->AbsCol(), 1);
    EXPECT_EQ(di->TextLines()->GetItem(1)->Text(), QStringLiteral("?-Lehrer"));
    EXPECT_EQ(di->Color(), TColor(0x00F2F2)); // scheduler colour 24
    EXPECT_EQ(Grid.DataIndex(), 3);

    // Week 2 with changes: KRA stands in for SCH.
    Grid.Reset();
    View.MitAenderungen = true;
    View.AddSupervisionSchedule(S.Hof, 0, 2);
    mo = itemOf(S.AufsichtMo);
    ASSERT_NE(mo, nullptr);
    EXPECT_EQ(mo->TextLines()->GetItem(1)->Text(), QStringLiteral("+KRA (SCH)"));
    EXPECT_EQ(mo->Color(), TColor(0x3C14DC)); // supervisionChangeColor

    // A teacher colour, and all weeks: the recurring duties.
    S.SCH->SetFarbe(0x112233);
    Grid.Reset();
    View.AddSupervisionSchedule(S.Hof, 0, 0);
    EXPECT_EQ(Grid.Items()->Count(), 2);
    EXPECT_EQ(itemOf(S.AufsichtMo)->Color(), TColor(0x112233));
    EXPECT_EQ(Grid.MinDayIndex(), -1);
}

namespace tuScheduler_ {

std::vector<int32_t> SymbolsOf(const TScheduleGrid2Item* AItem, TSymbolAlignment AAlignment)
{
    std::vector<int32_t> images;
    for (const auto& s : *AItem->Symbols())
        if (s->Alignment() == AAlignment)
            images.push_back(s->Image());
    return images;
}

} // namespace tuScheduler_

TEST_F(uScheduler, ItemAttributesFollowTheEntry)
{
    const plantests::TStandardSchule& S = Schule();
    S.MathAMo->SetBlockID(QStringLiteral("B1"));
    S.MathAMo->SetAttribute(1);
    S.DeutschADi->SetWochen(plantests::Wochen({2, 4}));
    S.M->SetFarbe(0x0000AA);
    B.Einstellungen()->SetTerminfarbe(1);
    View.AddSchedule(S.K5a, 0, Woche(Plan(), 2), false, &Liste);

    // Symbols at the top: block, then bit 0 of the attributes; some weeks only.
    EXPECT_EQ(SymbolsOf(ItemOf(S.MathAMo), TSymbolAlignment::saTop), std::vector<int32_t>({1, 4}));
    EXPECT_EQ(SymbolsOf(ItemOf(S.DeutschADi), TSymbolAlignment::saTop), std::vector<int32_t>({6}));
    // Some weeks only: a week line follows subject, teacher and room.
    ASSERT_EQ(ItemOf(S.DeutschADi)->TextLines()->Count(), 4);
    EXPECT_EQ(ItemOf(S.DeutschADi)->TextLines()->GetItem(3)->Text(), GetTerminWochenText(S.DeutschADi, false));
    EXPECT_FALSE(ItemOf(S.DeutschADi)->TextLines()->GetItem(3)->Text().isEmpty());
    EXPECT_TRUE(SymbolsOf(ItemOf(S.SportABDo), TSymbolAlignment::saTop).empty());
    // Colour by the plan's colouring, unchanged: the scheme's event colour
    // with the appointment colour as a stripe.
    EXPECT_EQ(ItemOf(S.MathAMo)->Color(), TColor(0xFFFFFF));
    EXPECT_EQ(ItemOf(S.MathAMo)->StripeColor(), TColor(0x0000AA));
    EXPECT_EQ(ItemOf(S.MathAMo)->StripeThickness(), 4);
    EXPECT_FALSE(ItemOf(S.MathAMo)->StripeGradientFill());
    // A lesson of two classes names them even in a class's week.
    EXPECT_EQ(ItemOf(S.SportABDo)->TextLines()->AsString(), QStringLiteral("SP, 5a, 5b, KRA, TH"));

    // A gradient of 2 and more colours the whole item; black and white
    // gives every item the scheme colour.
    B.Einstellungen()->SetTerminfarbverlauf(2);
    Grid.Reset();
    View.AddSchedule(S.K5a, 0, Woche(Plan(), 2), false, &Liste);
    EXPECT_EQ(ItemOf(S.MathAMo)->Color(), TColor(0x0000AA));
    EXPECT_EQ(ItemOf(S.MathAMo)->StripeThickness(), 0);
    View.BlackAndWhite = true;
    Grid.Reset();
    View.AddSchedule(S.K5a, 0, Woche(Plan(), 2), false, &Liste);
    EXPECT_EQ(ItemOf(S.MathAMo)->Color(), TColor(0xFFFFFF));
    View.BlackAndWhite = false;

    // In a subject's own week there is no subject line.
    Grid.Reset();
    View.AddSchedule(S.M, 0, Woche(Plan(), 2), false, &Liste);
    ASSERT_NE(ItemOf(S.MathAMo), nullptr);
    EXPECT_EQ(ItemOf(S.MathAMo)->TextLines()->AsString(), QStringLiteral("5a, MUE, R101"));

    // A class that shows an integrated class's lessons marks them.
    S.K5b->SetIntegrierteKlasse(S.K5a);
    Grid.Reset();
    View.AddSchedule(S.K5b, 0, Woche(Plan(), 3), false, &Liste);
    ASSERT_NE(ItemOf(S.MathAMo), nullptr);
    EXPECT_EQ(SymbolsOf(ItemOf(S.MathAMo), TSymbolAlignment::saTop), std::vector<int32_t>({1, 4, 9}));
    EXPECT_TRUE(SymbolsOf(ItemOf(S.MathBFr), TSymbolAlignment::saTop).empty());
}

TEST_F(uScheduler, ChangedItemsTakeTheChangesColoursAndCaptions)
{
    const plantests::TStandardSchule& S = Schule();
    // The caption is the change's text with the object's marker.
    auto changeText = [&S](const TZETPlaneintrag* AEintrag) {
        QString text;
        TColor textColor = clNone;
        TColor color = clNone;
        GetAenderungsFarbe(S.K5b, AEintrag, true, text, textColor, color);
        return text;
    };
    View.MitAenderungen = true;
    View.AddSchedule(S.K5b, 0, Woche(Plan(), 2), false, &Liste);
    bool zusatz = false;
    bool entfall = false;
    for (const auto& item : *Grid.Items()) {
        const auto* e = static_cast<const TZETPlaneintrag*>(item->Data());
        if (e->Aenderung() == S.Zusatzunterricht) {
            zusatz = true;
            EXPECT_EQ(item->Category(), -1);
            EXPECT_FALSE(item->Caption().isEmpty());
            EXPECT_EQ(item->Caption(), changeText(e));
            EXPECT_EQ(item->Color(), TColor(0xFF6600)); // additionalLessonColor
        }
        if (e->Aenderung() == S.Entfall) {
            entfall = true;
            EXPECT_FALSE(item->Caption().isEmpty());
            EXPECT_EQ(item->Caption(), changeText(e));
            EXPECT_EQ(item->Color(), TColor(0x3C14DC)); // lessonChangeColor
            if (e->Shadow()) {
                EXPECT_TRUE(item->StrikeOut());
                EXPECT_EQ(SymbolsOf(item.get(), TSymbolAlignment::saBottom), std::vector<int32_t>({5}));
            }
        }
    }
    EXPECT_TRUE(zusatz);
    EXPECT_TRUE(entfall);
    // Without changes nothing of that shows.
    Grid.Reset();
    View.MitAenderungen = false;
    View.AddSchedule(S.K5b, 0, Woche(Plan(), 2), false, &Liste);
    for (const auto& item : *Grid.Items())
        EXPECT_TRUE(item->Caption().isEmpty());
}
