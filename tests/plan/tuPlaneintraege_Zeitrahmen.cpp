// Time frames and time units. The frame of most cases has the rows
// 08:00-08:45 (1), 08:50-09:35 (2) and 09:55-10:40 (3) with three units of
// 15 minutes per row: unit indexes 0..2, 3..5 and 6..8; breaks of 5 and 20
// minutes.
#include "tests/plan/PlanFixture.h"

#include "plan/uPlaneintraege.h"

namespace tuPlaneintraege_Zeitrahmen_ {

using plantests::Datum;
using plantests::DatumUhr;
using plantests::Uhr;

// Google Test builds a new fixture object and runs SetUp before each test, so a test may change
// Frame (lessons per day, units per row, adaptive booking) without the next one seeing it.
struct uPlaneintraege_Zeitrahmen : plantests::TPlanFixture
{
    // Fetched again in SetUp and not deleted here. Tests that need other rows create a separate
    // frame and leave this one alone.
    TZETZeitrahmen* Frame = nullptr;

    void SetUp() override
    {
        // 1 September 2025 is a Monday, so plan week 2 starts on Monday 8 September. The dated
        // expectations below rest on this.
        B.Zeitraum(Datum(2025, 9, 1), Datum(2026, 7, 31));
        B.Raster(3, {{QStringLiteral("1"), Uhr(8, 0), Uhr(8, 45)},
                     {QStringLiteral("2"), Uhr(8, 50), Uhr(9, 35)},
                     {QStringLiteral("3"), Uhr(9, 55), Uhr(10, 40)}});
        Frame = B.Zeitrahmen();
    }
};

TEST_F(uPlaneintraege_Zeitrahmen, ClockTimesMapToRows)
{
    // Zeile is the lookup that moves forward out of a break, Vorher the one that moves back, and
    // Find the strict one that gives -1 when no row contains the time.
    struct Case { double Zeit; int Zeile; int Vorher; int Find; };
    // For the strict lookup a row includes its start and excludes its end: 08:00 and 08:44 are in
    // row 0, 08:45 is in none. The other two still give a row outside the rows, so their result
    // does not prove that the time lies in a lesson.
    const Case cases[] = {
        {Uhr(7, 30), 0, 0, -1},   // before the first row: the following row
        {Uhr(8, 0), 0, 0, 0},
        {Uhr(8, 44), 0, 0, 0},
        {Uhr(8, 45), 1, 0, -1},   // a row's end: the next row, or the row it ends
        {Uhr(8, 47), 1, 0, -1},   // in the break
        {Uhr(8, 50), 1, 0, 1},    // a row's start belongs to the row before it
        {Uhr(9, 40), 2, 1, -1},
        {Uhr(10, 40), 2, 2, -1},
        {Uhr(12, 0), 2, 2, -1},   // after every row: the last
        {DatumUhr(2025, 9, 8, 9, 0) + 20.0 / 86400, 1, 1, 1},  // date and seconds play no part
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(GetZeitText(c.Zeit).toStdString());
        EXPECT_EQ(GetZeitrahmenzeile(Frame, c.Zeit), c.Zeile);
        // Both functions must agree for each time in the table, including those in breaks and
        // outside the day.
        EXPECT_EQ(GetZeitrahmenzeileIndex(Frame, c.Zeit), c.Zeile);
        EXPECT_EQ(GetZeitrahmenzeileVorher(Frame, c.Zeit), c.Vorher);
        EXPECT_EQ(FindZeitrahmenzeile(Frame, c.Zeit), c.Find);
    }
    // The label follows the forward lookup: 09:40 lies in the break after row 1 and gets the label
    // of row 2, which is "3".
    EXPECT_EQ(GetStundenBezeichnung(Frame, Uhr(9, 40)), QStringLiteral("3"));
    EXPECT_EQ(GetStundenBezeichnung(Frame, Uhr(8, 10)), QStringLiteral("1"));
    // No time frame, no rows.
    EXPECT_EQ(GetZeitrahmenzeile(nullptr, Uhr(8, 0)), -1);
    // Unlike the other lookups this one gives 0 without a frame, so a caller cannot tell a missing
    // frame from the first row by the result.
    EXPECT_EQ(GetZeitrahmenzeileVorher(nullptr, Uhr(8, 0)), 0);
    EXPECT_EQ(FindZeitrahmenzeile(nullptr, Uhr(8, 0)), -1);
    EXPECT_EQ(GetStundenBezeichnung(nullptr, Uhr(8, 0)), QString());
    // A frame without rows is a case of its own beside the null pointer: the forward lookup gives
    // -1, and start and end are 0, the same value as midnight.
    TZETZeitrahmen* empty = B.NeuerZeitrahmen(QStringLiteral("leer"), 1, {});
    EXPECT_EQ(GetZeitrahmenzeile(empty, Uhr(8, 0)), -1);
    EXPECT_EQ(GetZeitrahmenBeginn(empty), 0);
    EXPECT_EQ(GetZeitrahmenEnde(empty), 0);
}

TEST_F(uPlaneintraege_Zeitrahmen, RowsByBoundariesAndIndex)
{
    EXPECT_EQ(FindZeitrahmenzeileImBereich(Frame, Uhr(8, 0), Uhr(8, 45)), 0);
    // Overlapping a row is not enough: 08:10 to 08:50 covers most of row 0 but not its start, and
    // only touches the start of row 1.
    EXPECT_EQ(FindZeitrahmenzeileImBereich(Frame, Uhr(8, 10), Uhr(8, 50)), -1);
    EXPECT_EQ(FindZeitrahmenzeileImBereich(Frame, Uhr(8, 50), Uhr(9, 35)), 1);
    EXPECT_EQ(FindZeitrahmenzeileByStart(Frame, Uhr(8, 50)), 1);
    EXPECT_EQ(FindZeitrahmenzeileByStart(Frame, DatumUhr(2025, 9, 8, 8, 50)), 1);
    EXPECT_EQ(FindZeitrahmenzeileByStart(Frame, Uhr(8, 45)), -1);
    EXPECT_EQ(FindZeitrahmenzeileByStart(Frame, Uhr(8, 50) + 0.5 / 86400), -1);  // to the millisecond
    EXPECT_EQ(FindZeitrahmenzeileByEnde(Frame, Uhr(8, 45)), 0);
    // A boundary may be either edge of a row: 09:35 is the end of row 1 and 09:55 the start of row
    // 2, while 09:00 is inside row 1 and matches nothing.
    EXPECT_EQ(FindZeitrahmenzeileByGrenze(Frame, Uhr(9, 35)), 1);
    EXPECT_EQ(FindZeitrahmenzeileByGrenze(Frame, Uhr(9, 55)), 2);
    EXPECT_EQ(FindZeitrahmenzeileByGrenze(Frame, Uhr(9, 0)), -1);
    EXPECT_EQ(GetZeitrahmenBeginn(Frame), Uhr(8, 0));
    EXPECT_EQ(GetZeitrahmenEnde(Frame), Uhr(10, 40));
    EXPECT_EQ(GetZeileStart(Frame, 1), Uhr(8, 50));
    EXPECT_EQ(GetZeileEnde(Frame, 2), Uhr(10, 40));
    // A row index outside 0..2 gives 0, which reads as midnight. GetZeitrahmenzeileZeiten below
    // reports the same case through its return value.
    EXPECT_EQ(GetZeileStart(Frame, 3), 0);
    EXPECT_EQ(GetZeileEnde(Frame, -1), 0);
    // Seeded with a value that is no expected result, so the checks show that both outputs were
    // written.
    TZETTime s = 1, e = 1;
    EXPECT_TRUE(GetZeitrahmenzeileZeiten(Frame, 2, s, e));
    EXPECT_EQ(s, Uhr(9, 55));
    EXPECT_EQ(e, Uhr(10, 40));
    EXPECT_FALSE(GetZeitrahmenzeileZeiten(Frame, 3, s, e));
    EXPECT_FALSE(GetZeitrahmenzeileZeiten(Frame, -1, s, e));
    EXPECT_EQ(GetZeilenBezeichnung(Frame, 1), QStringLiteral("2"));
    EXPECT_EQ(GetZeilenBezeichnung(Frame, -1), QString());
    EXPECT_EQ(GetZeilenBezeichnung(Frame, 3), QString());
    Frame->SetStdProTag(2);
    EXPECT_EQ(GetZeilenBezeichnung(Frame, 2), QString());  // a row beyond the lessons per day
}

TEST_F(uPlaneintraege_Zeitrahmen, StartAndEndUnitsOfClockTimes)
{
    // Grenze is the edge of the unit found: its start in the table of starts, its end in the table
    // of ends.
    struct Case { double Zeit; int Einheit; double Grenze; };
    // A start is rounded down to its unit: 08:20 is 20 minutes into row 0, one whole unit of 15
    // has passed, so it is unit 1, which begins at 08:15.
    const Case starts[] = {
        {Uhr(8, 20), 1, Uhr(8, 15)},
        {Uhr(8, 44), 2, Uhr(8, 30)},
        {Uhr(7, 30), 0, Uhr(8, 0)},
        {Uhr(9, 40), 6, Uhr(9, 55)},   // in a break: the next row's first unit
        {Uhr(11, 0), 8, Uhr(10, 25)},  // after the last row: its last unit
    };
    // GetStartStunde and GetEndStunde share one signature, so a plain function pointer lets both
    // tables use the same check.
    auto check = [this](const Case& c, void (*AStunde)(const TZETZeitrahmen*, TZETDateTime, int32_t&, TZETDateTime&)) {
        SCOPED_TRACE(GetZeitText(c.Zeit).toStdString());
        int32_t unit = -1;
        TZETDateTime bound = -1;
        AStunde(Frame, c.Zeit, unit, bound);
        EXPECT_EQ(unit, c.Einheit);
        EXPECT_EQ(bound, c.Grenze);
    };
    for (const Case& c : starts)
        check(c, GetStartStunde);
    // An end is rounded up: 08:31 is 31 minutes into row 0 and needs three units, so the last one
    // is unit 2, ending at 08:45. In a break an end goes back to the row before, where a start
    // goes forward.
    const Case ends[] = {
        {Uhr(8, 30), 1, Uhr(8, 30)},  // an end on a unit boundary belongs to the unit before
        {Uhr(8, 31), 2, Uhr(8, 45)},
        {Uhr(8, 45), 2, Uhr(8, 45)},
        {Uhr(9, 40), 5, Uhr(9, 35)},  // in the break: the row before
        {Uhr(12, 0), 8, Uhr(10, 40)},
        {Uhr(7, 0), 0, Uhr(8, 15)},   // before every row: the first unit
    };
    for (const Case& c : ends)
        check(c, GetEndStunde);
    // Here the caller names the row instead of having it searched. The seed of 7 shows that a row
    // outside the frame sets both outputs to 0 and does not leave them as they were.
    int32_t unit = 7;
    TZETDateTime at = 7;
    GetStartEinheit(Frame, 3, Uhr(8, 0), unit, at);
    EXPECT_EQ(unit, 0);
    EXPECT_EQ(at, 0);
    GetEndEinheit(Frame, -1, Uhr(8, 0), unit, at);
    EXPECT_EQ(unit, 0);
    EXPECT_EQ(at, 0);
}

TEST_F(uPlaneintraege_Zeitrahmen, SpansToUnitRanges)
{
    int32_t from = -1, to = -1;
    // The range includes both ends: 08:00 starts unit 0 and 09:35 ends unit 5, which makes 5 - 0 +
    // 1 = 6 units in the count below.
    GetZeitrahmenBereich(Frame, from, to, Uhr(8, 0), Uhr(9, 35));
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, 5);
    EXPECT_EQ(GetZeitrahmenStundenAnzahl(Frame, Uhr(8, 0), Uhr(9, 35)), 6);
    EXPECT_EQ(GetZeitrahmenStundenAnzahl(Frame, Uhr(8, 20), Uhr(8, 30)), 1);
    // 08:20 starts inside unit 1 (08:15-08:30): both ends move on by one.
    GetZeitrahmenBereichGerundet(Frame, from, to, Uhr(8, 20), Uhr(9, 0));
    // Unrounded, the span would be units 1 to 3, as 09:00 is ten minutes into unit 3. Moving both
    // ends keeps the number of units at three.
    EXPECT_EQ(from, 2);
    EXPECT_EQ(to, 4);
    // 08:15 lies exactly on a unit boundary, so nothing moves and the range stays 1 to 3.
    GetZeitrahmenBereichGerundet(Frame, from, to, Uhr(8, 15), Uhr(9, 0));
    EXPECT_EQ(from, 1);
    EXPECT_EQ(to, 3);
    TZETDateTime fromTime = -1, toTime = -1;
    // The end falls on the following day, so the range runs to the last unit, 8, and the end time
    // is 0, not 10:40. The times returned are clock times without the date.
    GetZeitrahmenStunden(Frame, from, to, DatumUhr(2025, 9, 8, 8, 20), DatumUhr(2025, 9, 9, 2, 0), fromTime, toTime);
    EXPECT_EQ(from, 1);
    EXPECT_EQ(fromTime, Uhr(8, 15));
    EXPECT_EQ(to, 8);
    EXPECT_EQ(toTime, 0);
    // With both ends on one day the end is rounded up as usual: 08:31 gives unit 2 and 08:45.
    GetZeitrahmenStunden(Frame, from, to, DatumUhr(2025, 9, 8, 8, 20), DatumUhr(2025, 9, 8, 8, 31), fromTime, toTime);
    EXPECT_EQ(to, 2);
    EXPECT_EQ(toTime, Uhr(8, 45));
}

TEST_F(uPlaneintraege_Zeitrahmen, UnitsOfClockTimesAndTheirTimes)
{
    struct Case { double Zeit; int Einheit; };
    // Outside the rows the result is the last unit of the row before: 09:45 gives 5, where
    // GetStartStunde would go on to 6. Before the first row the row before is still row 0, so
    // 07:00 gives 2 and not 0.
    for (const Case& c : {Case{Uhr(8, 0), 0}, Case{Uhr(8, 14), 0}, Case{Uhr(8, 15), 1}, Case{Uhr(8, 44), 2},
                          Case{Uhr(9, 45), 5}, Case{Uhr(8, 47), 2}, Case{Uhr(10, 39), 8}, Case{Uhr(12, 0), 8},
                          Case{Uhr(7, 0), 2}})
        EXPECT_EQ(GetZeitrahmenEinheit(Frame, c.Zeit), c.Einheit) << GetZeitText(c.Zeit).toStdString();
    struct Unit { int U; bool Ok; double Start, Ende, EinheitEnde; };
    // Unit 4 is row 4 / 3 = 1 and position 1 in it, so it starts at 08:50 + 15 minutes = 09:05.
    // For unit 9, one past the last, GetEinheitZeiten reports failure, while GetEinheitEnde still
    // answers with the end of the last row.
    const Unit units[] = {
        {0, true, Uhr(8, 0), Uhr(8, 15), Uhr(8, 15)},
        {4, true, Uhr(9, 5), Uhr(9, 20), Uhr(9, 20)},
        {5, true, Uhr(9, 20), Uhr(9, 35), Uhr(9, 35)},
        {8, true, Uhr(10, 25), Uhr(10, 40), Uhr(10, 40)},
        {9, false, 0, 0, Uhr(10, 40)},
        {-1, false, 0, 0, 0},
    };
    for (const Unit& u : units) {
        SCOPED_TRACE(u.U);
        TZETTime start = 0, end = 0;
        EXPECT_EQ(GetEinheitZeiten(Frame, u.U, start, end), u.Ok);
        EXPECT_EQ(start, u.Start);
        EXPECT_EQ(end, u.Ende);
        EXPECT_EQ(GetEinheitEnde(Frame, u.U), u.EinheitEnde);
    }
    // Tag 2 of plan week 2: Wednesday 10 September 2025.
    TZETDateTime start = 1, end = 1;
    GetStundeZeitraum(Plan(), Frame, 2, 2, 5, start, end);
    EXPECT_EQ(start, DatumUhr(2025, 9, 10, 9, 20));
    EXPECT_EQ(end, DatumUhr(2025, 9, 10, 9, 35));
    GetStundeZeitraum(Plan(), Frame, 2, 2, 9, start, end);
    EXPECT_EQ(start, DatumUhr(2025, 9, 10, 9, 20));  // unchanged for a unit outside the rows
    // Days count from the first day of the plan week. With weeks from Wednesday to Sunday, week 2
    // starts on 10 September and day 4 is Sunday 14 September.
    B.Planwoche(TZETDay::zetWednesday, TZETDay::zetSunday);
    GetStundeZeitraum(Plan(), Frame, 2, 4, 0, start, end);
    EXPECT_EQ(start, DatumUhr(2025, 9, 14, 8, 0));
}

TEST_F(uPlaneintraege_Zeitrahmen, AdaptiveBookingSnapsToUnits)
{
    // The result is not simply the nearest boundary: 08:20 and 09:25 go back five minutes, but
    // 08:05 goes forward to 08:15 although 08:00 is closer. The date is kept.
    Frame->SetBookAdaptive(true);
    EXPECT_EQ(RasteAufEinheit(Frame, DatumUhr(2025, 9, 8, 8, 20)), DatumUhr(2025, 9, 8, 8, 15));
    EXPECT_EQ(RasteAufEinheit(Frame, DatumUhr(2025, 9, 8, 9, 25)), DatumUhr(2025, 9, 8, 9, 20));
    EXPECT_EQ(RasteAufEinheit(Frame, DatumUhr(2025, 9, 8, 8, 5)), DatumUhr(2025, 9, 8, 8, 15));
    // With the flag off, or without a frame, the time comes back unchanged.
    Frame->SetBookAdaptive(false);
    EXPECT_EQ(RasteAufEinheit(Frame, DatumUhr(2025, 9, 8, 8, 20)), DatumUhr(2025, 9, 8, 8, 20));
    EXPECT_EQ(RasteAufEinheit(nullptr, DatumUhr(2025, 9, 8, 8, 20)), DatumUhr(2025, 9, 8, 8, 20));
}

TEST_F(uPlaneintraege_Zeitrahmen, Breaks)
{
    // IstPause wants both edges of the break to match exactly, so 08:45 to 08:55 fails.
    // LiegtInPause also accepts a span inside the break, its edges included, but not one that
    // begins in a lesson, such as 09:30.
    EXPECT_TRUE(IstPause(Frame, Uhr(8, 45), Uhr(8, 50)));
    EXPECT_TRUE(IstPause(Frame, DatumUhr(2025, 9, 8, 9, 35), DatumUhr(2025, 9, 8, 9, 55)));
    EXPECT_FALSE(IstPause(Frame, Uhr(8, 45), Uhr(8, 55)));
    EXPECT_TRUE(LiegtInPause(Frame, Uhr(9, 40), Uhr(9, 50)));
    EXPECT_TRUE(LiegtInPause(Frame, Uhr(8, 45), Uhr(8, 50)));
    EXPECT_FALSE(LiegtInPause(Frame, Uhr(9, 30), Uhr(9, 50)));
    struct Case { double Von, Bis; float Minuten; };
    const Case cases[] = {
        {Uhr(8, 30), Uhr(10, 0), 25},  // 5 + 20
        {Uhr(9, 40), Uhr(10, 0), 0},   // starts in a break: the search starts at the row after it
        {Uhr(8, 0), Uhr(8, 40), 0},
        {Uhr(8, 0), Uhr(9, 40), 10},   // 5 and 5 of the 20
        {Uhr(8, 0), Uhr(12, 0), 25},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(GetPausenMinuten(Frame, c.Von, c.Bis), c.Minuten) << GetZeitText(c.Von).toStdString();
    EXPECT_FLOAT_EQ(GetPausenMinuten(nullptr, Uhr(8, 30), Uhr(10, 0)), 0);
    // The plain end is 09:40, and 08:00 to 09:40 holds 5 + 5 break minutes, which gives 09:50.
    // Breaks reached only through this extension are not added again: 09:50 is itself still in the
    // break.
    EXPECT_EQ(GetEndeMitPausen(Frame, DatumUhr(2025, 9, 8, 8, 0), 100), DatumUhr(2025, 9, 8, 9, 50));
    EXPECT_EQ(GetEndeMitPausen(Frame, DatumUhr(2025, 9, 8, 8, 0), 30), DatumUhr(2025, 9, 8, 8, 30));
    // A break needs a row on both sides, so the time after a single row is none.
    TZETZeitrahmen* single = B.NeuerZeitrahmen(QStringLiteral("eins"), 1, {{QStringLiteral("1"), Uhr(8, 0), Uhr(9, 0)}});
    EXPECT_FALSE(IstPause(single, Uhr(9, 0), Uhr(9, 5)));
    EXPECT_FALSE(LiegtInPause(single, Uhr(9, 0), Uhr(9, 5)));
}

TEST_F(uPlaneintraege_Zeitrahmen, TheBreakBeforeTheCurrentRowDependsOnTheClock)
{
    TZETDateTime begin = 0, end = 0;
    // The clock must be set before the call: it selects the row, and the last argument is only
    // tested against the break in front of that row.
    Jetzt(DatumUhr(2025, 9, 8, 8, 47));  // the current row is row 1
    EXPECT_TRUE(GetPauseVorAktuellerStunde(Frame, begin, end, Uhr(8, 47)));
    EXPECT_EQ(begin, Uhr(8, 45));
    EXPECT_EQ(end, Uhr(8, 50));
    // The break includes its start and excludes its end, so 08:45 counts and 08:50 does not. 09:40
    // lies in a break too, but not in the one before row 1.
    EXPECT_TRUE(GetPauseVorAktuellerStunde(Frame, begin, end, DatumUhr(2025, 9, 8, 8, 45)));
    EXPECT_FALSE(GetPauseVorAktuellerStunde(Frame, begin, end, Uhr(8, 50)));
    EXPECT_FALSE(GetPauseVorAktuellerStunde(Frame, begin, end, Uhr(9, 40)));
    Jetzt(DatumUhr(2025, 9, 8, 8, 10));  // row 0 has no break before it
    EXPECT_FALSE(GetPauseVorAktuellerStunde(Frame, begin, end, Uhr(8, 47)));
    // At 09:40 the forward lookup makes row 2 current, so the same time that failed above now
    // matches the break from 09:35 to 09:55.
    Jetzt(DatumUhr(2025, 9, 8, 9, 40));
    EXPECT_TRUE(GetPauseVorAktuellerStunde(Frame, begin, end, Uhr(9, 40)));
    EXPECT_EQ(begin, Uhr(9, 35));
    EXPECT_EQ(end, Uhr(9, 55));
}

TEST_F(uPlaneintraege_Zeitrahmen, AZeroUnitCountAndAZeroLengthRowNeverDivideByZero)
{
    Frame->SetEinheitenProStd(0);  // counts as one unit per row
    int32_t unit = -1;
    TZETDateTime at = -1;
    // With one unit per row the unit index equals the row index, and the unit's bounds are those
    // of the row.
    GetStartStunde(Frame, Uhr(8, 20), unit, at);
    EXPECT_EQ(unit, 0);
    EXPECT_EQ(at, Uhr(8, 0));
    GetEndStunde(Frame, Uhr(9, 0), unit, at);
    EXPECT_EQ(unit, 1);
    EXPECT_EQ(at, Uhr(9, 35));
    EXPECT_EQ(GetZeitrahmenEinheit(Frame, Uhr(10, 0)), 2);
    TZETTime s = 0, e = 0;
    EXPECT_TRUE(GetEinheitZeiten(Frame, 1, s, e));
    EXPECT_EQ(s, Uhr(8, 50));
    EXPECT_EQ(e, Uhr(9, 35));
    EXPECT_EQ(GetEinheitEnde(Frame, 0), Uhr(8, 45));

    // Two units per row give indexes 0 and 1, 2 and 3, 4 and 5. The middle row starts and ends at
    // 09:00, so its units have no length to divide by.
    TZETZeitrahmen* zero = B.NeuerZeitrahmen(QStringLiteral("null"), 2, {{QStringLiteral("1"), Uhr(8, 0), Uhr(8, 45)},
                                                                        {QStringLiteral("X"), Uhr(9, 0), Uhr(9, 0)},
                                                                        {QStringLiteral("2"), Uhr(9, 10), Uhr(9, 50)}});
    // Row 1 is named outright and 09:30 lies outside it. The zero length yields the row's first
    // unit, 1 * 2 = 2, at 09:00 for start and end alike.
    GetStartEinheit(zero, 1, Uhr(9, 30), unit, at);
    EXPECT_EQ(unit, 2);
    EXPECT_EQ(at, Uhr(9, 0));
    GetEndEinheit(zero, 1, Uhr(9, 30), unit, at);
    EXPECT_EQ(unit, 2);
    EXPECT_EQ(at, Uhr(9, 0));
    EXPECT_TRUE(GetEinheitZeiten(zero, 3, s, e));
    EXPECT_EQ(s, Uhr(9, 0));
    EXPECT_EQ(e, Uhr(9, 0));
    EXPECT_EQ(GetEinheitEnde(zero, 2), Uhr(9, 0));
    // A row that excludes its end contains no time when start and end are equal.
    EXPECT_EQ(GetZeitrahmenEinheit(zero, Uhr(9, 0)), 1);  // in no row: the last unit of the row before
    EXPECT_FLOAT_EQ(GetPausenMinuten(zero, Uhr(8, 0), Uhr(9, 50)), 25);  // 15 + 10
}

TEST_F(uPlaneintraege_Zeitrahmen, SlotTexts)
{
    TZETKlasse* klasse = B.Klasse(QStringLiteral("5a"));
    // Midnight of a Monday; adding a clock time to it gives a full date and time.
    const double mo = Datum(2025, 9, 8);
    struct Case { QString Actual; const char* Expected; };
    // Midnight passed to GetDatumStundeText prints neither lesson nor time. In GetStundeVonBisText
    // a start of 0 leaves just the end time, zetNoDay takes the weekday from the date, and without
    // a class the lesson number is dropped because no rows are known.
    const Case cases[] = {
        {GetDatumStundeText(Plan(), true, true, mo + Uhr(8, 20)), "08.09."},
        {GetDatumStundeText(Plan(), false, true, mo), "08.09. Mo"},
        {GetDatumStundeText(Plan(), false, false, mo + Uhr(8, 20)), "08.09. Mo 1"},
        {GetDatumStundeText(Plan(), false, true, mo + Uhr(9, 40)), "08.09. Mo 3 09:40"},
        {GetStundeVonBisText(klasse, TZETDay::zetMonday, 0, 0), ""},
        {GetStundeVonBisText(klasse, TZETDay::zetMonday, 0, Uhr(9, 35)), "09:35"},
        {GetStundeVonBisText(klasse, TZETDay::zetNoDay, mo, 0), "08.09. Mo-1"},
        {GetStundeVonBisText(klasse, TZETDay::zetNoDay, mo + Uhr(8, 50), mo + Uhr(9, 35)), "Mo-2 08:50-09:35"},
        {GetStundeVonBisText(klasse, TZETDay::zetMonday, mo + Uhr(8, 50), mo + Uhr(9, 35)), "08.09. Mo-2 08:50-09:35"},
        {GetStundeVonBisText(klasse, TZETDay::zetTuesday, Uhr(8, 50), Uhr(9, 35)), "Di-2 08:50-09:35"},
        {GetStundeVonBisText(nullptr, TZETDay::zetTuesday, Uhr(8, 50), Uhr(9, 35)), "Di 08:50-09:35"},
        {GetStundeVonBisText(klasse, TZETDay::zetTuesday, Uhr(8, 50), 0), "Di-2 08:50"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.Actual, QString::fromUtf8(c.Expected));
}

} // namespace tuPlaneintraege_Zeitrahmen_
