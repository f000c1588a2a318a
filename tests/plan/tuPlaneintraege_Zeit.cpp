// Plan weeks, week sets, days of the plan week, overlaps, minutes and the
// date, week, time and duration texts. Every expected value is computed by
// hand from the calendar: 1 September 2025 is the Monday of ISO week 36,
// 12 May 2025 a Monday, 1 January 2026 a Thursday (so 29 December 2025
// opens ISO week 1 of 2026).
#include "tests/plan/PlanFixture.h"

#include "plan/uPlaneintraege.h"
#include "plan/uStatistik.h"

namespace tuPlaneintraege_Zeit_ {

using plantests::Datum;
using plantests::DatumUhr;
using plantests::Uhr;

// Takes plan week numbers counted from 1, not ISO weeks: in a plan that starts on 1 September
// 2025, W({1}) is ISO week 36.
TZETWeeks W(std::initializer_list<int> AWeeks)
{
    return plantests::Wochen(AWeeks);
}

// Both ends are included, and AFrom greater than ATo gives an empty set. Range(1, 56) is the full
// set of weeks, which several functions below treat like the empty set.
TZETWeeks Range(int AFrom, int ATo)
{
    TZETWeeks set;
    for (int w = AFrom; w <= ATo; ++w)
        set.Include(w);
    return set;
}

// Adds nothing to the base; it only gives the tests their suite name. The builder B, Plan() and
// the clock setter Jetzt() come from the fixture, whose today is Wednesday 10 September 2025
// unless a test moves it.
struct uPlaneintraege_Zeit : plantests::TPlanFixture
{
};

TEST_F(uPlaneintraege_Zeit, WeekIndexesOfAPeriodThatStartsMidWeek)
{
    // Wednesday 3 September to Friday 31 October 2025: nine weeks.
    B.Zeitraum(Datum(2025, 9, 3), Datum(2025, 10, 31));
    // Index is the plan week, or 0 outside the plan. Nummer keeps counting outside it, in both
    // directions and with both end weeks included, so it cannot tell before from after: 8
    // September and 31 August both give 2.
    struct Case { double Date; int Index; int Nummer; };
    const Case cases[] = {
        {Datum(2025, 9, 1), 1, 1},    // the Monday of the first week, before the period's start
        {Datum(2025, 9, 3), 1, 1},
        {DatumUhr(2025, 9, 7, 23, 59), 1, 1},
        {Datum(2025, 9, 8), 2, 2},
        {Datum(2025, 8, 31), 0, 2},   // the Sunday before: no plan week; one week back counts as 2
        {Datum(2025, 8, 18), 0, 3},   // two weeks before the first week
        {Datum(2025, 10, 31), 9, 9},
        {Datum(2025, 11, 2), 9, 9},   // Sunday of the last week
        {Datum(2025, 11, 3), 0, 10},  // the week after the last
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(GetDatumText(c.Date).toStdString());
        EXPECT_EQ(GetWochenIndex(Plan(), c.Date), c.Index);
        EXPECT_EQ(GetWochenNummer(Plan(), c.Date), c.Nummer);
    }
    EXPECT_EQ(GetPlanWochenAnzahl(Plan()), 9);
    // Counts calendar weeks touched, with both ends included: the weeks of 1 September to 27
    // October are 9, although 3 September to 31 October is only 58 days apart.
    EXPECT_EQ(WochenZwischen(Datum(2025, 10, 31), Datum(2025, 9, 3)), 9);
    EXPECT_EQ(GetWochenDatum(Plan(), 1), Datum(2025, 9, 1));
    // Week 0, which elsewhere means no week or all weeks, falls back to the Monday of week 1
    // instead of going back to 25 August.
    EXPECT_EQ(GetWochenDatum(Plan(), 0), Datum(2025, 9, 1));
    EXPECT_EQ(GetWochenDatum(Plan(), 3), Datum(2025, 9, 15));
    // Monday of week 3 is 1 September plus 14 days, the 15th; Friday lies four days later.
    EXPECT_EQ(GetWochentagDatum(Plan(), 3, TZETDay::zetFriday), Datum(2025, 9, 19));
    // Today is Wednesday 10 September 2025.
    EXPECT_EQ(GetAktuelleWoche(Plan()), 2);
    // Moves the clock to the Monday right after the last plan week, so that the current week
    // becomes 0 and is not held at 9.
    Jetzt(DatumUhr(2025, 11, 3, 8, 0));
    EXPECT_EQ(GetAktuelleWoche(Plan()), 0);
}

TEST_F(uPlaneintraege_Zeit, WeeksAcrossTheYearBoundaryCountISOWeeks)
{
    B.Zeitraum(Datum(2025, 12, 1), Datum(2026, 2, 27));
    // ISO year 2025 ends with week 52, so plan week 5, which opens on 29 December, starts again at
    // 1. Adding the plan week to the first ISO week would give 53.
    const int iso[] = {49, 50, 51, 52, 1, 2, 3};
    for (int w = 1; w <= 7; ++w)
        EXPECT_EQ(GetKalenderwoche(w, Datum(2025, 12, 1)), iso[w - 1]) << w;
    EXPECT_EQ(GetKalenderwoche(0, Datum(2025, 12, 1)), 0);
    EXPECT_EQ(GetWochenIndex(Plan(), Datum(2026, 1, 1)), 5);
    EXPECT_EQ(GetKalenderwocheNummerText(Plan(), 5), QStringLiteral("1"));
    // Runs are found in plan week order, not by ISO number: plan weeks 3 to 6 are ISO 51, 52, 1, 2
    // and still form one run, whose end is smaller than its start.
    EXPECT_EQ(GetWochenBereichText(Plan(), W({3, 4, 5, 6})), QStringLiteral("51-2"));
    EXPECT_EQ(GetWochenListeText(W({4, 5}), Datum(2025, 12, 1), Datum(2026, 2, 27)), QStringLiteral("52,1"));
    // The year stands only at the end and is that of the Sunday, so a week across New Year shows
    // 26 although it opens in December 2025.
    EXPECT_EQ(GetPlanKalenderwochenText(Plan(), 5), QStringLiteral("1. KW: 29. Dez -04. Jan 26"));
}

TEST_F(uPlaneintraege_Zeit, CalendarWeekTextsUseTheISOYear)
{
    // The ISO year is the year of the week's Thursday. 1 January 2021 is a Friday, its Thursday is
    // 31 December 2020, hence week 53 of 2020; 29 December 2025 has its Thursday on 1 January
    // 2026. Date 0 stands for no date and selects all weeks.
    struct Case { double Date; const char* Text; };
    const Case cases[] = {
        {Datum(2021, 1, 1), "53. Woche 2020"},  // Friday of the last ISO week of 2020
        {Datum(2025, 12, 29), "1. Woche 2026"},
        {Datum(2026, 1, 1), "1. Woche 2026"},
        {Datum(2027, 1, 1), "53. Woche 2026"},
        {Datum(2025, 9, 7), "36. Woche 2025"},
        {0, "Alle Wochen"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetKalenderwocheText(c.Date), QString::fromUtf8(c.Text)) << c.Text;
}

TEST_F(uPlaneintraege_Zeit, WeekRangeTexts)
{
    B.Schule(); // plan week 1 is ISO week 36; 48 plan weeks, the last ISO week 31 of 2026
    // A dash needs at least three weeks in a row; two stay separated by a comma. Weeks 1, 2, 3, 5,
    // 7, 8 become 36-38, then 40, then 42,43. The full set gives the same empty text as the empty
    // set, so a caller cannot tell them apart by the text.
    struct Case { TZETWeeks Weeks; const char* Text; };
    const Case cases[] = {
        {W({1, 2, 3, 5, 7, 8}), "36-38,40,42,43"},
        {W({1, 2}), "36,37"},
        {W({1, 2, 3}), "36-38"},
        {W({2}), "37"},
        {W({46, 47, 48}), "29-31"},  // a run that ends with the last plan week
        {W({47, 48}), "30,31"},
        {W({48, 60}), "31"},          // no week beyond the plan's
        {TZETWeeks(), ""},
        {Range(1, 56), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetWochenBereichText(Plan(), c.Weeks), QString::fromUtf8(c.Text)) << c.Text;
    // The list form takes the period as dates instead of a plan and drops weeks outside it, here
    // 63.
    EXPECT_EQ(GetWochenListeText(W({1, 3, 63}), Datum(2025, 9, 1), Datum(2026, 7, 31)), QStringLiteral("36,38"));
    // The period ends on the Monday of week 2, so week 3, which opens on 15 September, is left
    // out.
    EXPECT_EQ(GetWochenListeText(W({1, 3}), Datum(2025, 9, 1), Datum(2025, 9, 8)), QStringLiteral("36"));
    // A start date in mid-week still counts from its Monday, so week 1 runs from the 1st, not from
    // the 3rd.
    EXPECT_EQ(GetKalenderwochenText(1, Datum(2025, 9, 3)), QStringLiteral("36. KW: 01.-07. Sept 25"));
    // The month is written once when the week lies in one month and twice when it crosses into the
    // next: week 5 opens 28 days after 1 September, on the 29th.
    EXPECT_EQ(GetKalenderwochenText(5, Datum(2025, 9, 1)), QStringLiteral("40. KW: 29. Sept -05. Okt 25"));
    EXPECT_EQ(GetKalenderwochenText(0, Datum(2025, 9, 1)), QStringLiteral("Alle Wochen"));
}

TEST_F(uPlaneintraege_Zeit, WeekSelectionListsTimeWindowsBeforeThePlanWeeks)
{
    B.Schule();
    TZETZeitraum* hj1 = B.Zeitfenster(QStringLiteral("HJ1"), Datum(2025, 9, 1), Datum(2026, 1, 31));
    TZETZeitraum* hj2 = B.Zeitfenster(QStringLiteral("HJ2"), Datum(2026, 2, 1), Datum(2026, 7, 31));
    // Two time windows plus 48 plan weeks. The entry for all weeks at index 0 is not counted, so
    // the last valid index equals this number.
    EXPECT_EQ(GetWochenauswahlAnzahl(Plan()), 50);
    struct Case { int Index; int Woche; TZETZeitraum* Zeitraum; };
    // Index 0 is all weeks, 1 and 2 are the windows, and plan weeks follow, so the week is the
    // index minus the number of windows: 50 - 2 = 48. An index below 0 acts like 0.
    const Case cases[] = {{-1, 0, nullptr}, {0, 0, nullptr}, {1, 0, hj1}, {2, 0, hj2}, {3, 1, nullptr}, {50, 48, nullptr}};
    for (const Case& c : cases) {
        // Both outputs start with values that most cases do not expect, so a call that leaves one
        // of them unwritten shows up instead of passing by chance.
        int week = 99;
        TZETZeitraum* window = hj1;
        GetWochenauswahl(Plan(), c.Index, week, window);
        EXPECT_EQ(week, c.Woche) << c.Index;
        EXPECT_EQ(window, c.Zeitraum) << c.Index;
    }
    // The first flag chooses between the plan week number (Wo) and the ISO week (KW), the second
    // between the short numeric dates and the month name with the year.
    EXPECT_EQ(GetWochenauswahlText(Plan(), 0, true, true), QStringLiteral("Alle Wochen"));
    EXPECT_EQ(GetWochenauswahlText(Plan(), 2, true, true), QStringLiteral("HJ2"));
    EXPECT_EQ(GetWochenauswahlText(Plan(), 3, true, true), QStringLiteral("1. Wo: 1.-5.09."));
    EXPECT_EQ(GetWochenauswahlText(Plan(), 3, false, false), QStringLiteral("36. KW: 1.-5. Sept 2025"));
    // Week 2 is the current one.
    EXPECT_EQ(GetWochenauswahlText(Plan(), 4, true, false), QStringLiteral("2. Wo: Aktuelle Woche"));
    // The text for the current week replaces the dates in either date form; only the number in
    // front still follows the first flag.
    EXPECT_EQ(GetWochenauswahlText(Plan(), 4, false, true), QStringLiteral("37. KW: Aktuelle Woche"));
    // A week across two months names both months, across two years both
    // years: never "29.-3. Okt 2025".
    EXPECT_EQ(GetWochenauswahlText(Plan(), 7, false, false), QStringLiteral("40. KW: 29. Sept-3. Okt 2025"));
    EXPECT_EQ(GetWochenauswahlText(Plan(), 7, true, true), QStringLiteral("5. Wo: 29.09.-3.10."));
    // Index 20 is plan week 18: 1 September plus 17 * 7 = 119 days is 29 December 2025. The dates
    // end on Friday 2 January, the last school day, not on the Sunday.
    EXPECT_EQ(GetWochenauswahlText(Plan(), 20, false, false), QStringLiteral("1. KW: 29. Dez 2025-2. Jan 2026"));
    // In the short form a year appears only when the week crosses into a new one, and then only on
    // the first date.
    EXPECT_EQ(GetWochenauswahlText(Plan(), 20, true, true), QStringLiteral("18. Wo: 29.12.25-2.01."));
}

TEST_F(uPlaneintraege_Zeit, DaysOfPlanWeeksThatDoNotStartOnMonday)
{
    B.Zeitraum(Datum(2025, 9, 1), Datum(2025, 12, 19));
    // Index counts days forward from Start and wraps after Sunday. In a week from Wednesday to
    // Sunday, Monday is 5 days after Wednesday and gets 5. An index of Tage or more is therefore a
    // day without school, not an error.
    struct Case { TZETDay Start, Ende; int Tage; TZETDay Tag; int Index; };
    const Case cases[] = {
        {TZETDay::zetWednesday, TZETDay::zetSunday, 5, TZETDay::zetWednesday, 0},
        {TZETDay::zetWednesday, TZETDay::zetSunday, 5, TZETDay::zetSunday, 4},
        {TZETDay::zetWednesday, TZETDay::zetSunday, 5, TZETDay::zetMonday, 5},
        {TZETDay::zetWednesday, TZETDay::zetSunday, 5, TZETDay::zetTuesday, 6},
        {TZETDay::zetSunday, TZETDay::zetThursday, 5, TZETDay::zetSunday, 0},
        {TZETDay::zetSunday, TZETDay::zetThursday, 5, TZETDay::zetMonday, 1},
        {TZETDay::zetSunday, TZETDay::zetThursday, 5, TZETDay::zetThursday, 4},
        {TZETDay::zetMonday, TZETDay::zetSunday, 7, TZETDay::zetSunday, 6},
        {TZETDay::zetMonday, TZETDay::zetMonday, 1, TZETDay::zetMonday, 0},
    };
    for (const Case& c : cases) {
        B.Planwoche(c.Start, c.Ende);
        // Puts both days into one number for the failure message, because the cases have no name
        // of their own.
        SCOPED_TRACE(int(c.Start) * 10 + int(c.Tag));
        EXPECT_EQ(GetTageProWoche(Plan()), c.Tage);
        EXPECT_EQ(GetPlanTagIndex(Plan(), c.Tag), c.Index);
        EXPECT_EQ(GetPlanTagOffset(Plan(), c.Tag), c.Index);
        // The way back has to work for days outside the school week too: index 5 of a week from
        // Wednesday is Monday again.
        EXPECT_EQ(GetPlanWochentag(Plan(), c.Index), c.Tag);
        EXPECT_EQ(PlanTagZuWochentag(Plan(), c.Index), c.Tag);
    }
    B.Planwoche(TZETDay::zetWednesday, TZETDay::zetSunday);
    EXPECT_EQ(GetPlanWochentagName(Plan(), 0), QStringLiteral("Mi"));
    EXPECT_EQ(GetPlanWochentagLangname(Plan(), 4), QStringLiteral("Sonntag"));
    // Week dates stay Mondays; the plan week is the five school days from
    // Wednesday to Sunday, never Monday to Friday.
    EXPECT_EQ(GetWochenDatum(Plan(), 2), Datum(2025, 9, 8));
    // Sunday the 14th closes the week that opened on Wednesday the 10th.
    EXPECT_EQ(GetPlanWochenBeginn(Plan(), Datum(2025, 9, 14)), Datum(2025, 9, 10));
    EXPECT_EQ(GetPlanWochenEnde(Plan(), Datum(2025, 9, 10)), Datum(2025, 9, 14));
    TZETDateTime start = 0, end = 0;
    GetPlanWochenZeitraum(Plan(), 2, start, end);
    EXPECT_EQ(start, Datum(2025, 9, 10));
    // The end of the span is exclusive, midnight after Sunday the 14th, while GetPlanWochenEnde
    // returns the last day itself. Mixing the two shifts a week by one day.
    EXPECT_EQ(end, Datum(2025, 9, 15));
    EXPECT_EQ(GetWochentagDatum(Plan(), 2, TZETDay::zetSunday), Datum(2025, 9, 14));
    // Sunday to Thursday: the week starts on the Sunday before its Monday,
    // and that Sunday belongs to it.
    B.Planwoche(TZETDay::zetSunday, TZETDay::zetThursday);
    EXPECT_EQ(GetWochenDatum(Plan(), 2), Datum(2025, 9, 8));
    // An index of 7 wraps around to the first day of the plan week.
    EXPECT_EQ(GetPlanWochentag(Plan(), 7), TZETDay::zetSunday);
    // The days before Monday are taken from the preceding calendar week: week 2 has its Monday on
    // the 8th and so opens on Sunday the 7th. The exclusive end is Friday the 12th, after Thursday
    // the 11th.
    GetPlanWochenZeitraum(Plan(), 2, start, end);
    EXPECT_EQ(start, Datum(2025, 9, 7));
    EXPECT_EQ(end, Datum(2025, 9, 12));
    EXPECT_EQ(GetWochentagDatum(Plan(), 2, TZETDay::zetSunday), Datum(2025, 9, 7));
    EXPECT_EQ(GetWochentagDatum(Plan(), 2, TZETDay::zetThursday), Datum(2025, 9, 11));
    // With a week that starts on Monday this same Sunday belongs to week 1. Here it opens week 2,
    // and the border between the weeks lies between Saturday and Sunday.
    EXPECT_EQ(GetWochenIndex(Plan(), Datum(2025, 9, 7)), 2);
    EXPECT_EQ(GetWochenIndex(Plan(), Datum(2025, 9, 6)), 1);
    EXPECT_EQ(GetPlanWochenBeginn(Plan(), Datum(2025, 9, 11)), Datum(2025, 9, 7));
    EXPECT_TRUE(IstPlanWochentag(Plan(), TZETDay::zetMonday));
    EXPECT_TRUE(IstPlanWochentag(Plan(), TZETDay::zetSunday));
    EXPECT_FALSE(IstPlanWochentag(Plan(), TZETDay::zetFriday));
    EXPECT_FALSE(IstPlanWochentag(Plan(), TZETDay::zetSaturday));
}

// Schools whose week runs across the weekend, through a whole term: every
// lesson gets its dates, every week its lessons, and the school days are
// counted from Wochenstart to Wochenende in the week's own order.
TEST_F(uPlaneintraege_Zeit, AWeekAcrossTheWeekendThroughAWholeTerm)
{
    // Sunday 7 September to Thursday 18 December 2025: 15 school weeks of
    // five days, the first from Sunday 7 to Thursday 11 September.
    B.Zeitraum(Datum(2025, 9, 7), Datum(2025, 12, 18));
    B.Planwoche(TZETDay::zetSunday, TZETDay::zetThursday);
    TZETKlasse* k = B.Klasse(QStringLiteral("9a"));
    TZETLehrer* t = B.Lehrer(QStringLiteral("NAS"));
    TZETVeranstaltung* v = B.Veranstaltung(B.Fach(QStringLiteral("AR")), {k}, {t}, {B.Raum(QStringLiteral("R1"))});
    // The three lessons share one time of day, so only the order of the days within the plan week
    // can decide the order of the entries checked below.
    TZETTermin* sonntag = B.Termin(v, TZETDay::zetSunday, Uhr(8, 0), Uhr(8, 45));
    TZETTermin* montag = B.Termin(v, TZETDay::zetMonday, Uhr(8, 0), Uhr(8, 45));
    TZETTermin* donnerstag = B.Termin(v, TZETDay::zetThursday, Uhr(8, 0), Uhr(8, 45));
    // The Sunday of week 15 is 7 September plus 14 * 7 = 98 days, 14 December. The loops below
    // count on 15 weeks, so a different number ends the test here.
    ASSERT_EQ(GetPlanWochenAnzahl(Plan()), 15);
    struct TCase
    {
        const TZETTermin* Termin;
        double Erster;
        double Letzter;
    };
    const TCase cases[] = {
        {sonntag, Datum(2025, 9, 7), Datum(2025, 12, 14)},
        {montag, Datum(2025, 9, 8), Datum(2025, 12, 15)},
        {donnerstag, Datum(2025, 9, 11), Datum(2025, 12, 18)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.Termin->Wochentag()));
        QList<TZETDate> dates;
        // Returns the number of dates and also fills the list; a lesson without weeks of its own
        // takes place once in each of the 15 weeks.
        EXPECT_EQ(GetTerminDaten(c.Termin, dates, 0), 15);
        // Has to stop the test, because front() and back() must not be called on an empty list.
        ASSERT_FALSE(dates.isEmpty());
        EXPECT_EQ(dates.front(), c.Erster);
        EXPECT_EQ(dates.back(), c.Letzter);
    }
    // Each week of the term holds its Sunday, Monday and Thursday lesson, in
    // that order, within the week's span.
    for (int32_t w = 1; w <= 15; ++w) {
        SCOPED_TRACE(w);
        TZETDateTime von = 0, bis = 0;
        GetPlanWochenZeitraum(Plan(), w, von, bis);
        // Dates are day numbers, so a week is an addition of 7: week 3 opens on 7 + 14 = 21
        // September.
        EXPECT_EQ(von, Datum(2025, 9, 7) + 7 * (w - 1));
        EXPECT_EQ(bis - von, 5);
        TZETPlanEintragListe L;
        ErzeugePlaneintraege(Plan(), k, false, false, von, bis, &L, nullptr, false, GetMaxPlaneintraege(), false,
                             false);
        // Has to stop the test before the entries are read by index.
        ASSERT_EQ(L.Count(), 3);
        EXPECT_EQ(L.Items(0)->Termin(), sonntag);
        EXPECT_EQ(L.Items(1)->Termin(), montag);
        EXPECT_EQ(L.Items(2)->Termin(), donnerstag);
        // The Sunday lesson must map back to the week whose span produced it; a week index counted
        // from Monday would give w - 1.
        EXPECT_EQ(GetWochenIndex(Plan(), L.Items(0)->Start()), w);
    }
    // 75 school days: Sunday to Thursday of 15 weeks, no Friday or Saturday.
    TZETStatistik statistik;
    statistik.CalculateRealWochen(Plan());
    EXPECT_EQ(statistik.RealDaysCount, 75);
    EXPECT_EQ(statistik.DaysCount, 75);

    // Wednesday to Sunday: the week runs from Wednesday to the Monday after
    // Sunday, so the Sunday lesson stays in its week.
    B.Planwoche(TZETDay::zetWednesday, TZETDay::zetSunday);
    TZETDateTime von = 0, bis = 0;
    GetPlanWochenZeitraum(Plan(), 2, von, bis);
    EXPECT_EQ(von, Datum(2025, 9, 10));
    EXPECT_EQ(bis, Datum(2025, 9, 15));
    TZETPlanEintragListe L;
    ErzeugePlaneintraege(Plan(), k, false, false, von, bis, &L, nullptr, false, GetMaxPlaneintraege(), false, false);
    // Thursday the 11th and Sunday the 14th remain. They come in date order, the reverse of their
    // order in the week from Sunday to Thursday.
    ASSERT_EQ(L.Count(), 2);
    EXPECT_EQ(L.Items(0)->Termin(), donnerstag);
    EXPECT_EQ(L.Items(1)->Termin(), sonntag);
    // Start carries the time of day as a fraction, so floor leaves the plain date to compare.
    EXPECT_EQ(std::floor(L.Items(1)->Start()), Datum(2025, 9, 14));
}

TEST_F(uPlaneintraege_Zeit, ThePlanWeekOfADateBeforeThePeriodIsItsOwnWeek)
{
    B.Zeitraum(Datum(2025, 9, 1), Datum(2025, 12, 19));
    // 20 August 2025 is a Wednesday; its week runs from Monday the 18th to Friday the 22nd. The
    // result is not moved to the first plan week of 1 September.
    EXPECT_EQ(GetPlanWochenBeginn(Plan(), Datum(2025, 8, 20)), Datum(2025, 8, 18));
    EXPECT_EQ(GetPlanWochenEnde(Plan(), Datum(2025, 8, 20)), Datum(2025, 8, 22));
}

TEST_F(uPlaneintraege_Zeit, WeekdayRangesAcrossTheWeekend)
{
    B.Planwoche(TZETDay::zetMonday, TZETDay::zetFriday);
    // Abstand counts school days from the start of the range, so the weekend is skipped: Thursday
    // 0, Friday 1, Monday 2. Wednesday lies outside a range from Thursday to Tuesday but still
    // gets its distance, 4, so the distance alone does not show whether a day is inside.
    struct Case { TZETDay Tag; bool Inside; int Abstand; };
    const Case cases[] = {
        {TZETDay::zetThursday, true, 0}, {TZETDay::zetFriday, true, 1}, {TZETDay::zetMonday, true, 2},
        {TZETDay::zetTuesday, true, 3},  {TZETDay::zetWednesday, false, 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IstWochentagImBereich(Plan(), c.Tag, TZETDay::zetThursday, TZETDay::zetTuesday), c.Inside)
            << int(c.Tag);
        EXPECT_EQ(GetTagAbstand(Plan(), c.Tag, TZETDay::zetThursday, TZETDay::zetTuesday), c.Abstand) << int(c.Tag);
    }
    EXPECT_TRUE(IstWochentagImBereich(Plan(), TZETDay::zetTuesday, TZETDay::zetMonday, TZETDay::zetWednesday));
    EXPECT_FALSE(IstWochentagImBereich(Plan(), TZETDay::zetFriday, TZETDay::zetMonday, TZETDay::zetWednesday));
    EXPECT_EQ(GetTagAbstand(Plan(), TZETDay::zetWednesday, TZETDay::zetMonday, TZETDay::zetFriday), 2);
}

TEST_F(uPlaneintraege_Zeit, WeekdaysAndTheirNames)
{
    // The time of day does not change the weekday. Date 0 is not treated as unset here, unlike in
    // the date texts: it gives the weekday of day number 0.
    struct Case { double Date; TZETDay Tag; const char* Kurz; const char* Lang; };
    const Case cases[] = {
        {Datum(2025, 5, 12), TZETDay::zetMonday, "Mo", "Montag"},
        {DatumUhr(2025, 5, 14, 23, 0), TZETDay::zetWednesday, "Mi", "Mittwoch"},
        {Datum(2025, 5, 18), TZETDay::zetSunday, "So", "Sonntag"},
        {0, TZETDay::zetSaturday, "Sa", "Samstag"},  // 30 December 1899
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetWochentag(c.Date), c.Tag) << c.Lang;
        EXPECT_EQ(GetWochentagName(c.Tag), QString::fromUtf8(c.Kurz));
        EXPECT_EQ(GetWochentagLangname(c.Tag), QString::fromUtf8(c.Lang));
    }
    // No day and values beyond the seven days give an empty name.
    EXPECT_EQ(GetWochentagName(TZETDay::zetNoDay), QString());
    EXPECT_EQ(GetWochentagLangname(TZETDay(9)), QString());
    // Drops the time and goes back to Monday; a Sunday belongs to the Monday six days before it.
    EXPECT_EQ(platform::WochenstartDatum(DatumUhr(2025, 5, 18, 12, 0)), Datum(2025, 5, 12));
}

TEST_F(uPlaneintraege_Zeit, WeekSetsAgainstThePlansLessonWeeks)
{
    EXPECT_EQ(ZaehleWochen(W({1, 5, 56})), 3);
    // Bits 0, 2 and 57 are set, but only weeks 1 to 56 count. Bits outside that range can be
    // present in a set built from raw bits and must not add to the number.
    EXPECT_EQ(ZaehleWochen(TZETWeeks::FromBits(1 | (uint64_t(1) << 2) | (uint64_t(1) << 57))), 1);
    EXPECT_EQ(ZaehleWochen(Range(1, 56)), 56);
    // A new plan has all 56 weeks as lesson weeks.
    EXPECT_TRUE(IstAlleWochen(Plan(), TZETWeeks()));
    EXPECT_TRUE(IstAlleWochen(Plan(), Range(1, 56)));
    EXPECT_FALSE(IstAlleWochen(Plan(), W({1, 2})));
    EXPECT_EQ(BeschraenkeAufPlanwochen(Plan(), W({1, 2})), W({1, 2}));

    const TZETWeeks lessonWeeks = Range(1, 10) - W({5});
    // All weeks now means these nine lesson weeks. Empty and full sets both become them, and any
    // other set is cut down to them: of 4, 5, 6, 12 only 4 and 6 remain.
    B.Lernwochen(lessonWeeks);
    EXPECT_TRUE(IstAlleWochen(Plan(), lessonWeeks));
    EXPECT_EQ(BeschraenkeAufPlanwochen(Plan(), TZETWeeks()), lessonWeeks);
    EXPECT_EQ(BeschraenkeAufPlanwochen(Plan(), Range(1, 56)), lessonWeeks);
    EXPECT_EQ(BeschraenkeAufPlanwochen(Plan(), W({4, 5, 6, 12})), W({4, 6}));

    // A plan without lesson weeks does not restrict anything: the set comes back as it was instead
    // of being cut to nothing.
    B.Lernwochen(TZETWeeks());
    EXPECT_EQ(BeschraenkeAufPlanwochen(Plan(), TZETWeeks()), TZETWeeks());
    EXPECT_EQ(BeschraenkeAufPlanwochen(Plan(), W({3})), W({3}));
}

TEST_F(uPlaneintraege_Zeit, EffectiveWeeksAreBoundedByTheValidities)
{
    const plantests::TStandardSchule& s = B.Schule();
    TZETVeranstaltung* v = s.MathA;
    EXPECT_EQ(GetVeranstaltungWochen(v), Range(1, 48));
    EXPECT_EQ(GetVeranstaltungStundenplanWochen(v), Range(1, 48));
    // Valid from Wednesday 17 September (week 3) to Friday 10 October (week 6).
    v->SetGueltigVon(Datum(2025, 9, 17));
    // A week that the validity only touches counts in full. Week 3 opens on Monday 15 September,
    // two days before the start, and is included.
    v->SetGueltigBis(Datum(2025, 10, 10));
    EXPECT_EQ(GetVeranstaltungWochen(v), Range(3, 6));
    EXPECT_EQ(GetWirksameWochen(v, W({1, 4, 6, 9})), W({4, 6}));
    // The end now lies before the start, which gives no weeks at all. The bounds are not swapped.
    v->SetGueltigBis(Datum(2025, 9, 10));
    EXPECT_EQ(GetVeranstaltungWochen(v), TZETWeeks());
    // Date 0 removes a bound, so that the next check sees only the lesson's own week set.
    v->SetGueltigVon(0);
    v->SetGueltigBis(0);
    v->SetWochen(W({2, 4, 50}));
    // Week 50 drops out because the plan's period has 48 weeks.
    EXPECT_EQ(GetVeranstaltungWochen(v), W({2, 4}));
    v->SetWochen(TZETWeeks());

    // The plan's validity bounds the views, the timetable period the statistics.
    B.Gueltigkeit(Datum(2025, 10, 1), Datum(2025, 10, 31));
    // 1 October is a Wednesday in week 5, which opens on 29 September; 31 October is the Friday of
    // week 9.
    EXPECT_EQ(GetVeranstaltungWochen(v), Range(5, 9));
    EXPECT_EQ(GetVeranstaltungStundenplanWochen(v), Range(1, 48));
    v->SetGueltigVon(Datum(2025, 9, 15));
    // The later of the two starts wins. The lesson's 15 September is before the plan's 1 October,
    // so the view stays the same, while the timetable weeks, which ignore the plan's validity, now
    // begin with week 3.
    EXPECT_EQ(GetVeranstaltungWochen(v), Range(5, 9));
    EXPECT_EQ(GetVeranstaltungStundenplanWochen(v), Range(3, 48));
}

TEST_F(uPlaneintraege_Zeit, EffectiveWeeksOfUnsetOrEarlyBoundsStartAtWeekOne)
{
    const plantests::TStandardSchule& s = B.Schule();
    // A plan without validity dates is not bounded by them.
    B.Gueltigkeit(0, 0);
    // Without dates the upper limit is the 56 weeks a set can hold, not the 48 weeks of the
    // period.
    EXPECT_EQ(GetVeranstaltungWochen(s.MathA), Range(1, 56));
    // A lesson valid from two weeks before the first plan week keeps week 1.
    B.Gueltigkeit(Datum(2025, 8, 18), Datum(2026, 7, 31));
    s.MathA->SetGueltigVon(Datum(2025, 8, 18));
    // 18 August lies two weeks before the first plan week, where GetWochenNummer counts 3. A bound
    // taken from that count would lose weeks 1 and 2, so an early start has to become week 1.
    EXPECT_EQ(GetVeranstaltungWochen(s.MathA), Range(1, 48));
    s.MathA->SetGueltigBis(Datum(2025, 8, 25));
    // An end before the first plan week leaves nothing. It must not be raised to week 1 the way an
    // early start is.
    EXPECT_EQ(GetVeranstaltungWochen(s.MathA), TZETWeeks());
}

TEST_F(uPlaneintraege_Zeit, AppointmentWeeksComeFromItsOwnPeriodOrItsLesson)
{
    const plantests::TStandardSchule& s = B.Schule();
    // Week 52 lies beyond the plan's 48 weeks and is cut from both results below.
    TZETPeriode* period = B.Periode(QStringLiteral("A"), W({2, 3, 52}));
    s.MathAMo->SetPeriode(period);
    EXPECT_EQ(GetTerminWochen(s.MathAMo), W({2, 3}));
    EXPECT_EQ(GetTerminStundenplanWochen(s.MathAMo), W({2, 3}));
    // An own week set of the appointment is not consulted.
    s.MathAMi->SetWochen(W({7}));
    s.MathA->SetWochen(W({1, 8}));
    EXPECT_EQ(GetTerminWochen(s.MathAMi), W({1, 8}));
    EXPECT_EQ(GetTerminWochen(nullptr), TZETWeeks());
    EXPECT_EQ(GetVeranstaltungWochen(nullptr), TZETWeeks());
}

TEST_F(uPlaneintraege_Zeit, Overlaps)
{
    const double mo10 = DatumUhr(2025, 5, 12, 10, 0), mo12 = DatumUhr(2025, 5, 12, 12, 0);
    // Spans include their start and exclude their end, so two that only touch do not overlap. Each
    // case is also run with the spans exchanged, because the answer must not depend on their
    // order.
    struct Case { double S1, E1, S2, E2; bool Zeitraeume; };
    const Case cases[] = {
        {mo10, mo12, mo10, mo10, true},   // a zero-length span at the start overlaps
        {mo10, mo12, mo12, mo12, false},  // one at the end does not
        {mo10, mo12, mo12, mo12 + 1, false},
        {mo10, mo12, mo10 - 0.1, mo10 + 0.01, true},
        {mo10, mo12, mo10 + 0.01, mo12 - 0.01, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZeitraeumeUeberschneiden(c.S1, c.E1, c.S2, c.E2), c.Zeitraeume);
        EXPECT_EQ(ZeitraeumeUeberschneiden(c.S2, c.E2, c.S1, c.E1), c.Zeitraeume);
    }
    TZETDateTime s = 0, e = 0;
    EXPECT_TRUE(ZeitraeumeSchnitt(s, e, mo10, mo12, DatumUhr(2025, 5, 12, 11, 0), DatumUhr(2025, 5, 12, 13, 0)));
    EXPECT_EQ(s, DatumUhr(2025, 5, 12, 11, 0));
    EXPECT_EQ(e, mo12);
    // The outputs are written even when the result is false: the later start and the earlier end,
    // here both 12:00. Callers have to look at the return value, not at s and e.
    EXPECT_FALSE(ZeitraeumeSchnitt(s, e, mo10, mo12, mo12, mo12 + 1));
    EXPECT_EQ(s, mo12);
    EXPECT_EQ(e, mo12);
    // Whole days, ends included: Monday until 10:00 and Monday from 18:00.
    EXPECT_TRUE(TageUeberschneiden(DatumUhr(2025, 5, 11, 8, 0), mo10, DatumUhr(2025, 5, 12, 18, 0),
                                   DatumUhr(2025, 5, 13, 9, 0)));
    EXPECT_FALSE(TageUeberschneiden(Datum(2025, 5, 10), Datum(2025, 5, 11), Datum(2025, 5, 12), Datum(2025, 5, 12)));
    // Times of day: an end at midnight counts as 0:00.
    EXPECT_TRUE(TageszeitenUeberschneiden(DatumUhr(2025, 5, 12, 22, 0), Datum(2025, 5, 13), Uhr(21, 0), Uhr(23, 0)));
    // An end of 0:00 does not reach 22:30, so there is no overlap. The call before it still finds
    // one, because 22:00 itself lies between 21:00 and 23:00.
    EXPECT_FALSE(TageszeitenUeberschneiden(DatumUhr(2025, 5, 12, 22, 0), Datum(2025, 5, 13), Uhr(22, 30), Uhr(23, 0)));
    // Only the clock times are compared: 8:30 to 8:40 lies within 8:00 to 9:00 although the dates
    // are three weeks apart.
    EXPECT_TRUE(TageszeitenUeberschneiden(DatumUhr(2025, 5, 12, 8, 0), DatumUhr(2025, 5, 12, 9, 0),
                                          DatumUhr(2025, 6, 2, 8, 30), DatumUhr(2025, 6, 2, 8, 40)));
    EXPECT_TRUE(TageszeitenSchnitt(s, e, DatumUhr(2025, 5, 12, 8, 0), DatumUhr(2025, 5, 12, 9, 0),
                                   DatumUhr(2025, 6, 2, 8, 30), DatumUhr(2025, 6, 2, 8, 40)));
    EXPECT_EQ(s, DatumUhr(2025, 6, 2, 8, 30));  // the full values, not the times of day
    // The end is the smaller full value, the 9:00 in May, not the 8:40 in June. With different
    // dates s can thus lie after e although the call returned true, so the pair is not always a
    // usable span.
    EXPECT_EQ(e, DatumUhr(2025, 5, 12, 9, 0));
}

TEST_F(uPlaneintraege_Zeit, TimesOfDayAndMinutes)
{
    const double seconds = 20.0 / 86400.0;
    EXPECT_EQ(GetTageszeit(DatumUhr(2025, 9, 1, 8, 30) + seconds), Uhr(8, 30));
    // Midnight is judged to the minute: 0:00:20 still counts, 0:01 does not.
    EXPECT_TRUE(IstMitternacht(Datum(2025, 9, 1) + seconds));
    EXPECT_FALSE(IstMitternacht(DatumUhr(2025, 9, 1, 0, 1)));
    // An end at midnight of the start's own day means the end of that day and moves to the next
    // midnight. An end that is already the next midnight stays.
    EXPECT_EQ(GetEndzeit(DatumUhr(2025, 9, 1, 22, 0), Datum(2025, 9, 1)), Datum(2025, 9, 2));
    EXPECT_EQ(GetEndzeit(DatumUhr(2025, 9, 1, 22, 0), DatumUhr(2025, 9, 1, 23, 0)), DatumUhr(2025, 9, 1, 23, 0));
    EXPECT_EQ(GetEndzeit(DatumUhr(2025, 9, 1, 22, 0), Datum(2025, 9, 2)), Datum(2025, 9, 2));
    TZETDateTime a = 5, b = 3;
    OrdneVonBis(a, b);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 5);
    // A 0 means unset and never wins: the earlier of 0 and 3 is 3. With both set, the earlier of 4
    // and 3 is 3 and the later is 4.
    struct Pair { double A, B, Spaeter, Frueher, NichtVor; };
    const Pair pairs[] = {{0, 3, 3, 3, 3}, {4, 0, 4, 4, 4}, {4, 3, 4, 3, 4}, {2, 3, 3, 2, 3}};
    for (const Pair& p : pairs) {
        EXPECT_EQ(SpaeteresDatum(p.A, p.B), p.Spaeter);
        EXPECT_EQ(FrueheresDatum(p.A, p.B), p.Frueher);
        EXPECT_EQ(DatumNichtVor(p.A, p.B), p.NichtVor);
        // Differs from FrueheresDatum when the variable is unset: 0 with 3 stays 0 here but gives
        // 3 there. Only a value that is set and smaller is taken over.
        TZETDateTime x = p.A;
        NimmFrueheren(x, p.B);
        EXPECT_EQ(x, p.B > 0 && p.B < p.A ? p.B : p.A);
    }
    EXPECT_EQ(MinutenZuZeit(510), Uhr(8, 30));
    EXPECT_EQ(MinutenZuZeit(1439), Uhr(23, 59));
    // A full day is 0 as a time of day, but 1.0 in ZeitAusMinuten, which yields a duration. The
    // two agree only below 1440 minutes.
    EXPECT_EQ(MinutenZuZeit(1440), 0);
    EXPECT_EQ(ZeitAusMinuten(90), Uhr(1, 30));
    EXPECT_EQ(ZeitAusMinuten(1440), 1.0);
    EXPECT_EQ(MinutenZuUhrzeit(90.5f), Uhr(1, 30));  // halves to even
    EXPECT_EQ(MinutenZuUhrzeit(91.5f), Uhr(1, 32));
    // Fractions of a minute are cut off here, 45.9 to 45. MinutenZuUhrzeit rounds halves to the
    // even minute and ZeitInMinuten rounds them away from zero, so these functions cannot replace
    // each other.
    EXPECT_EQ(AddMinuten(DatumUhr(2025, 9, 1, 8, 0), 45.9f), DatumUhr(2025, 9, 1, 8, 45));
    EXPECT_EQ(AddMinuten(DatumUhr(2025, 9, 1, 23, 30), 60), DatumUhr(2025, 9, 2, 0, 30));
    EXPECT_EQ(ZeitInMinuten(2.5f), 3);
    EXPECT_EQ(ZeitInMinuten(-2.5f), -3);
    EXPECT_EQ(ZeitInMinuten(2.4f), 2);
    EXPECT_EQ(MinutenZwischen(Uhr(9, 0), Uhr(8, 15)), 45);
    TZETDateTime v = 0;
    // Turns an exclusive end into the last day: midnight of the 15th becomes the 14th. An end with
    // a time of day stays as it is, and an unset end takes the third argument.
    SetzeZeitraumVariant(v, Datum(2025, 5, 15), Datum(2025, 5, 12));
    EXPECT_EQ(v, Datum(2025, 5, 14));
    SetzeZeitraumVariant(v, DatumUhr(2025, 5, 15, 10, 0), Datum(2025, 5, 12));
    EXPECT_EQ(v, DatumUhr(2025, 5, 15, 10, 0));
    SetzeZeitraumVariant(v, 0, Datum(2025, 5, 12));
    EXPECT_EQ(v, Datum(2025, 5, 12));
}

TEST_F(uPlaneintraege_Zeit, LessonsAndUnitsNeverDivideByZero)
{
    TZETZeitrahmen* frame = B.Zeitrahmen();
    frame->SetMinutenProStd(45);
    frame->SetEinheitenProStd(3);
    EXPECT_FLOAT_EQ(MinutenInStunden(90, 45), 2);
    // A lesson length of 0 leaves the minutes as they are instead of dividing.
    EXPECT_FLOAT_EQ(MinutenInStunden(90, 0), 90);
    EXPECT_FLOAT_EQ(MinutenInPlanStunden(Plan(), frame, 90), 2);
    B.Einstellungen()->SetMinProDefaultStd(60);
    // Without a time frame the lesson length comes from the settings: 90 / 60 = 1.5.
    EXPECT_FLOAT_EQ(MinutenInPlanStunden(Plan(), nullptr, 90), 1.5f);
    // Lessons times units per lesson: 45 / 45 * 3 = 3. Without a frame a lesson counts as one
    // unit, so 90 minutes give 1.5.
    EXPECT_FLOAT_EQ(MinutenInEinheiten(Plan(), frame, 45), 3);
    EXPECT_FLOAT_EQ(MinutenInEinheiten(Plan(), nullptr, 90), 1.5f);
    frame->SetEinheitenProStd(0);
    // Zero units per lesson count as one; otherwise every duration would become 0.
    EXPECT_FLOAT_EQ(MinutenInEinheiten(Plan(), frame, 45), 1);
    frame->SetMinutenProStd(0);
    EXPECT_FLOAT_EQ(MinutenInEinheiten(Plan(), frame, 45), 45);
    EXPECT_FLOAT_EQ(MinutenInPlanStunden(Plan(), frame, 45), 45);
    B.Einstellungen()->SetMinProDefaultStd(0);
    EXPECT_FLOAT_EQ(MinutenInPlanStunden(Plan(), nullptr, 45), 45);
    // This direction multiplies, so a length of 0 simply gives 0 and needs no substitute.
    EXPECT_FLOAT_EQ(StundenInMinuten(Plan(), 2), 0);
    B.Einstellungen()->SetMinProDefaultStd(45);
    EXPECT_FLOAT_EQ(StundenInMinuten(Plan(), 2), 90);
    B.Einstellungen()->SetStatistikWochenAnzahl(40);
    EXPECT_FLOAT_EQ(AufStatistikWochenRechnen(Plan(), 2.5f), 100);
}

TEST_F(uPlaneintraege_Zeit, DurationTexts)
{
    using F = TZETDurationDisplayFormat;
    TZETZeitrahmen* frame = B.Zeitrahmen(); // 45 minutes per lesson
    frame->SetMinutenProStd(45);
    // LeerBeiNull empties the text for 0 minutes. With ZeitStattBruch a duration that is no whole
    // number of lessons is shown as a clock time: 50 minutes at 45 per lesson give 0:50, while 90
    // give 2. Nachkomma 0 does not round to whole numbers but shows up to three places as needed:
    // 60 / 45 becomes 1,333.
    struct Case { bool LeerBeiNull; F Modus; float Minuten; bool MitRahmen; int Nachkomma; bool ZeitStattBruch; const char* Text; };
    const Case cases[] = {
        {true, F::diEventHours, 0, false, 2, false, ""},
        {false, F::diEventHours, 0, false, 2, false, "0,00"},
        {false, F::diTimeHours, 0, false, 0, false, "0"},
        {false, F::diMinutes, 75.4f, false, 0, false, "75"},
        {false, F::diTimeHours, 75, false, 0, false, "1:15"},
        {false, F::diTimeHours, 30, false, 0, false, "0:30"},
        {false, F::diTimeHours, 1440, false, 0, false, "1T"},
        {false, F::diTimeHours, 1530, false, 0, false, "1T 1:30"},
        {false, F::diTimeHours, 1500, false, 0, false, "1T 1:00"},
        {false, F::diEventHours, 50, true, 0, true, "0:50"},
        {false, F::diEventHours, 90, true, 2, true, "2,00"},
        {false, F::diEventHours, 90, true, 0, true, "2"},
        {false, F::diEventHours, 60, false, 0, false, "1,333"},
        {false, F::diEventHours, 60.5f, true, 0, true, "1,344"},  // not whole minutes: the fraction stays
        {false, F::diEventHours, 45 * 1000, true, 0, false, "1.000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetDauerText(Plan(), c.LeerBeiNull, c.Modus, c.Minuten, c.MitRahmen ? frame : nullptr, c.Nachkomma,
                               c.ZeitStattBruch),
                  QString::fromUtf8(c.Text))
            << c.Text;
    // The argument is in lessons, not minutes: 2 * 45 = 90 minutes, shown as 1:30.
    EXPECT_EQ(GetStundenText(Plan(), F::diTimeHours, 2), QStringLiteral("1:30"));
    EXPECT_EQ(GetDauerZwischenText(Plan(), Uhr(8, 0), Uhr(8, 50)), QStringLiteral("0:50"));
    EXPECT_EQ(GetDauerZwischenText(Plan(), Uhr(8, 0), Uhr(9, 30)), QStringLiteral("2"));
    EXPECT_EQ(FormatZahl(1234.5), QStringLiteral("1.234,5"));
    EXPECT_EQ(FormatZahl(2), QStringLiteral("2"));
    EXPECT_EQ(FormatZahl(0.0001), QStringLiteral("0"));
    // A negative value that rounds to zero must lose its sign, or the text would read -0.
    EXPECT_EQ(FormatZahl(-0.0001), QStringLiteral("0"));
    EXPECT_EQ(FormatZahlNachkomma(2, 1234.5), QStringLiteral("1.234,50"));
    // Zero places means as many as needed, so 1,25 keeps both digits, while 2 places fill up with
    // a zero.
    EXPECT_EQ(FormatZahlNachkomma(0, 1.25), QStringLiteral("1,25"));
    struct Span { int Tage; const char* Text; };
    // The largest unit that fits is used and the rest is dropped: 45 days are 1 month, 400 days 1
    // year.
    for (const Span& c : {Span{29, "29 Tag(en)"}, Span{45, "1 Monat(en)"}, Span{400, "1 Jahr(en)"}, Span{0, "0 Tag(en)"}})
        EXPECT_EQ(GetZeitdauerText(c.Tage), QString::fromUtf8(c.Text));
    // Counts calendar days with both ends included, whatever the hours, and accepts the dates in
    // either order: the 5th back to the 1st gives 5.
    EXPECT_EQ(GetTageDauerText(DatumUhr(2025, 9, 1, 8, 0), DatumUhr(2025, 9, 1, 17, 0)), QStringLiteral("1T"));
    EXPECT_EQ(GetTageDauerText(Datum(2025, 9, 5), Datum(2025, 9, 1)), QStringLiteral("5T"));
}

TEST_F(uPlaneintraege_Zeit, NumbersTracksAndPlanEditions)
{
    EXPECT_EQ(StrToIntSicher(QStringLiteral("12")), 12);
    EXPECT_EQ(StrToIntSicher(QString()), 0);
    // Text that is not a number as a whole gives 0; leading digits are not used.
    EXPECT_EQ(StrToIntSicher(QStringLiteral("1x")), 0);
    EXPECT_FLOAT_EQ(StrToFloatSicher(QStringLiteral("1,5")), 1.5f);
    EXPECT_FLOAT_EQ(StrToFloatSicher(QStringLiteral("abc")), 0);
    // The bounds may come in either order, and both belong to the range.
    EXPECT_TRUE(IstZwischen(5, 7, 3));
    EXPECT_TRUE(IstZwischen(3, 3, 7));
    EXPECT_FALSE(IstZwischen(8, 7, 3));
    // After E the letters jump to X and Y, so index 5 is not F. Indexes outside 0 to 7 give an
    // empty text.
    const char* const letters[] = {"A", "B", "C", "D", "E", "X", "Y", "#"};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(GetSchienenText(i), QString::fromLatin1(letters[i]));
    EXPECT_EQ(GetSchienenText(8), QString());
    EXPECT_EQ(GetSchienenText(-1), QString());
    struct Track { const char* Text; int Index; };
    // Not the exact reverse of GetSchienenText: # gives -1 instead of 7, F is read as 5 like X,
    // only the first letter of C2 counts, and an empty text gives 0 like A.
    for (const Track& t : {Track{"#", -1}, Track{"X", 5}, Track{"F", 5}, Track{"Y", 6}, Track{"C2", 2}, Track{"", 0}})
        EXPECT_EQ(GetSchienenIndex(QString::fromLatin1(t.Text)), t.Index) << t.Text;
    EXPECT_EQ(GetPlanausgabeText(0), QString());
    EXPECT_EQ(GetPlanausgabeText(3), QStringLiteral("Planausgabe 3"));
}

TEST_F(uPlaneintraege_Zeit, DateAndTimeTexts)
{
    // A date is a whole day number and Uhr() adds the fraction, so mo alone is midnight, which the
    // time texts treat as no time given.
    const double mo = Datum(2025, 5, 12);
    struct Case { QString Actual; const char* Expected; };
    // GetVonBisText reads a midnight end as exclusive: mo to mo + 3 ends on Wednesday the 14th,
    // and 8:00 to the next midnight shows only its start. GetDatumBisText takes its end as the
    // last day, so mo + 2 already gives that Wednesday. A value with a time but no day gives an
    // empty relative date.
    const Case cases[] = {
        {GetDatumKurzText(mo), "12.05.2025"},
        {GetDatumKurzText(0), ""},
        {GetTagMonatText(mo), "12.05"},
        {GetTagMonatText(0), ""},
        {GetDatumText(mo), "Mo 12.05.2025"},
        {GetDatumText(0), ""},
        {GetUhrzeitText(mo + Uhr(8, 5)), "08:05"},
        {GetUhrzeitText(mo), ""},
        {GetZeitText(Uhr(0, 30)), "00:30"},
        {GetZeitText(mo), ""},
        {GetZeitstempelText(mo + Uhr(8, 5) + 7.0 / 86400), "Mo, 12.05.2025 08:05:07"},
        {GetZeitstempelText(0), ""},
        {GetDatumBisText(mo, mo), "Mo 12.05.2025"},
        {GetDatumBisText(mo, mo + 2), "Mo 12.05.2025 bis Mi 14.05.2025"},
        {GetZeitspanneText(mo + Uhr(8, 0), mo + Uhr(9, 30)), "08:00-09:30"},
        {GetZeitspanneText(mo, mo + Uhr(9, 30)), "09:30"},
        {GetVonBisText(mo + Uhr(8, 0), mo + Uhr(9, 30)), "12.05.2025 Mo 08:00-09:30"},
        {GetVonBisText(mo, mo + 1), "12.05.2025 Mo"},
        {GetVonBisText(mo, mo + 3), "12.05.2025 Mo-14.05.2025 Mi"},
        {GetVonBisText(mo + Uhr(8, 0), mo + 1 + Uhr(10, 0)), "12.05.2025 Mo 08:00-13.05.2025 Di 10:00"},
        {GetVonBisText(mo + Uhr(8, 0), mo + 1), "12.05.2025 Mo 08:00"},
        // Today is Wednesday 10 September 2025.
        {GetRelativesDatumText(QStringLiteral("dd.mm.yyyy"), Datum(2025, 9, 9)), "Gestern"},
        {GetRelativesDatumText(QStringLiteral("dd.mm.yyyy"), DatumUhr(2025, 9, 10, 14, 0)), "Heute"},
        {GetRelativesDatumText(QStringLiteral("dd.mm.yyyy"), Datum(2025, 9, 11)), "Morgen"},
        {GetRelativesDatumText(QStringLiteral("dd.mm.yyyy"), Datum(2025, 9, 12)), "12.09.2025"},
        {GetRelativesDatumText(QStringLiteral("dd.mm.yyyy"), Uhr(8, 0)), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.Actual, QString::fromUtf8(c.Expected));
}

TEST_F(uPlaneintraege_Zeit, TextsStayGermanWhateverTheMachineLocale)
{
    {
        // A test or program that set another locale before: the fixture's
        // German texts are what every plan test sees.
        plantests::TDeutscheSprache german;
        EXPECT_EQ(GetDatumText(Datum(2025, 5, 13)), QStringLiteral("Di 13.05.2025"));
        EXPECT_EQ(FormatZahl(1.5), QStringLiteral("1,5"));
    }
    // The default locale holds for the whole process. The names follow it at each call, so a
    // change takes effect at once and no earlier German name is kept.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(GetWochentagLangname(TZETDay::zetTuesday), QStringLiteral("Tuesday"));
    // Sets German again before the test ends, since later tests in the same process expect German
    // texts. The check above is an EXPECT, which lets the test run on to this line even when it
    // fails.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(GetWochentagLangname(TZETDay::zetTuesday), QStringLiteral("Dienstag"));
}

} // namespace tuPlaneintraege_Zeit_
