/*
 * Checks how calendar entries act on a plan: which lesson-free entry is found for a span, whether
 * it blocks lessons, how school days are counted across it, and which texts and participant lists
 * an entry yields. The fixture builds the standard school first and then adds three members-only
 * entries, two of which need its classes as participants. GoogleTest constructs a new fixture for
 * each test, so a test may alter or clear the calendar without affecting the next. Several tests
 * run a table of cases; the two on the kept lesson-free list change the calendar step by step, and
 * there the order of statements matters.
 */
#include <gtest/gtest.h>

#include "plan/uDataUtils.h"
#include "plan/uPlaneintraege.h"
#include "tests/plan/PlanFixture.h"
#include "tests/plan/PlanFixtureSupport.h"

namespace tuPlaneintraegeKalender_ {

// The standard school with more lesson-free entries around the autumn
// holidays (13 to 24 October 2025, public): project days of 5a from
// Saturday 11 October to Tuesday 14 October noon (members only, found before
// the holidays), a study day without participants on 5 November (members
// only) and a class trip of 5b from 10 to 12 November (members only).
struct TKalender : plantests::TPlanFixture
{
    // Null until SetUp has run, as are the three entries below, so a table that uses these
    // pointers has to be built inside a test body.
    const plantests::TStandardSchule* S = nullptr;
    TZETKalendereintrag* Projekttage = nullptr;
    TZETKalendereintrag* Studientag = nullptr;
    TZETKalendereintrag* Klassenfahrt = nullptr;

    void SetUp() override
    {
        S = &B.Schule();
        // The two flags are all-day and lesson-free. Not being all-day, the entry keeps its 12:00
        // end. On 13 October and the morning of the 14th it overlaps the autumn holidays, so for
        // 5a both entries can answer for the same span.
        Projekttage = B.Kalendereintrag(QStringLiteral("Projekttage"), plantests::Datum(2025, 10, 11),
            plantests::DatumUhr(2025, 10, 14, 12, 0), false, true, TZETVisibility::zetMembersOnly);
        AddTeilnehmer(Projekttage, S->K5a);
        // An all-day entry stores its end as 0:00 after the last day, so 5 to 6 November is a
        // single day. Adding a participant here would change the results below, which expect the
        // plan as a whole to see this entry and 5a not to.
        Studientag = B.Kalendereintrag(QStringLiteral("Studientag"), plantests::Datum(2025, 11, 5),
            plantests::Datum(2025, 11, 6), true, true, TZETVisibility::zetMembersOnly);
        // The end is exclusive here too: 10 to 13 November gives the three days 10, 11 and 12.
        Klassenfahrt = B.Kalendereintrag(QStringLiteral("Klassenfahrt"), plantests::Datum(2025, 11, 10),
            plantests::Datum(2025, 11, 13), true, true, TZETVisibility::zetMembersOnly);
        AddTeilnehmer(Klassenfahrt, S->K5b);
    }
};

} // namespace tuPlaneintraegeKalender_

using uPlaneintraegeKalender = tuPlaneintraegeKalender_::TKalender;

// Three questions are put to the same span: which entry is found, whether one is found at all, and
// whether lessons are blocked. Being found is not enough to block: the study day and the class
// trip are found where they are visible, yet leave the span unblocked, while the public holidays
// block it.
TEST_F(uPlaneintraegeKalender, LessonFreeEntriesBlockSpans)
{
    struct TCase
    {
        const char* Name;
        // Null asks for the plan as a whole instead of one class, which also changes which
        // members-only entries are visible.
        TZETDataObject* Objekt;
        double Von;
        double Bis;
        TZETKalendereintrag* Found;
        // Kept apart from Found because the blocking entry need not be the one found: for 5a on 13
        // October the project days are found, but the holidays block.
        bool Gesperrt;
    };
    const TCase cases[] = {
        { "holidays for the whole plan", nullptr, plantests::DatumUhr(2025, 10, 14, 8, 0),
            plantests::DatumUhr(2025, 10, 14, 8, 45), S->Herbstferien, true },
        // The project days are found first, but the public holidays that
        // cover the span still block it.
        { "members-only entry before the holidays", S->K5a, plantests::DatumUhr(2025, 10, 13, 8, 0),
            plantests::DatumUhr(2025, 10, 13, 8, 45), Projekttage, true },
        { "other class in the holidays", S->K5b, plantests::DatumUhr(2025, 10, 13, 8, 0),
            plantests::DatumUhr(2025, 10, 13, 8, 45), S->Herbstferien, true },
        { "project days alone", S->K5a, plantests::DatumUhr(2025, 10, 11, 8, 0),
            plantests::DatumUhr(2025, 10, 11, 9, 0), Projekttage, false },
        { "project days hidden from another class", S->K5b, plantests::DatumUhr(2025, 10, 11, 8, 0),
            plantests::DatumUhr(2025, 10, 11, 9, 0), nullptr, false },
        { "entry without participants for the plan", nullptr, plantests::DatumUhr(2025, 11, 5, 8, 0),
            plantests::DatumUhr(2025, 11, 5, 9, 0), Studientag, false },
        { "entry without participants for a class", S->K5a, plantests::DatumUhr(2025, 11, 5, 8, 0),
            plantests::DatumUhr(2025, 11, 5, 9, 0), nullptr, false },
        { "class trip for its class", S->K5b, plantests::DatumUhr(2025, 11, 11, 8, 0),
            plantests::DatumUhr(2025, 11, 11, 9, 0), Klassenfahrt, false },
        { "class trip for another class", S->K5a, plantests::DatumUhr(2025, 11, 11, 8, 0),
            plantests::DatumUhr(2025, 11, 11, 9, 0), nullptr, false },
        { "class trip for the plan", nullptr, plantests::DatumUhr(2025, 11, 11, 8, 0),
            plantests::DatumUhr(2025, 11, 11, 9, 0), nullptr, false },
        // The end test is strict, the start test is not.
        { "span ending with the holidays", nullptr, plantests::DatumUhr(2025, 10, 24, 23, 0),
            plantests::Datum(2025, 10, 25), S->Herbstferien, false },
        { "span starting with the holidays", nullptr, plantests::Datum(2025, 10, 13),
            plantests::DatumUhr(2025, 10, 13, 8, 0), S->Herbstferien, true },
        { "span right after the holidays", nullptr, plantests::Datum(2025, 10, 25),
            plantests::DatumUhr(2025, 10, 25, 8, 0), nullptr, false },
        { "a conference is not lesson-free", nullptr, plantests::DatumUhr(2025, 9, 17, 14, 0),
            plantests::DatumUhr(2025, 9, 17, 15, 0), nullptr, false },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(FindUnterrichtsfreiEintrag(Plan(), c.Objekt, c.Von, c.Bis), c.Found);
        // The expectation is derived from Found, so the yes-or-no question can't drift from the
        // search in any case of the table.
        EXPECT_EQ(IstUnterrichtsfrei(Plan(), c.Objekt, c.Von, c.Bis), c.Found != nullptr);
        EXPECT_EQ(IstDurchKalendereintragGesperrt(Plan(), c.Objekt, c.Von, c.Bis), c.Gesperrt);
    }
    // The same class and span gave the project days in the table. This search passes over them
    // because they are not an all-day entry, and so reaches the holidays.
    EXPECT_EQ(FindGanztaegigUnterrichtsfreiEintrag(Plan(), S->K5a, plantests::DatumUhr(2025, 10, 13, 8, 0),
                  plantests::DatumUhr(2025, 10, 13, 8, 45)),
        S->Herbstferien);
    // Visibility of a members-only entry depends on who asks: 5a takes part in the project days
    // and sees them, 5b does not, and neither does the plan as a whole (null). The study day has
    // no participants, and there null does see it.
    EXPECT_TRUE(IstKalendereintragSichtbar(S->K5a, Projekttage));
    EXPECT_FALSE(IstKalendereintragSichtbar(S->K5b, Projekttage));
    EXPECT_FALSE(IstKalendereintragSichtbar(nullptr, Projekttage));
    EXPECT_TRUE(IstKalendereintragSichtbar(nullptr, Studientag));
    EXPECT_TRUE(IstKalendereintragSichtbar(S->MUE, S->Konferenz));
}

// Within a scope the searches walk the lesson-free entries the calendar
// list keeps; after every kind of alteration a new scope must find what a
// walk of the calendar as it is now finds (the search outside a scope).
TEST_F(uPlaneintraegeKalender, AScopeSeesEveryAlterationOfTheCalendar)
{
    // One hour on 5 November, inside the study day and also inside the sports day added later, so
    // both entries compete for this span.
    const double von = plantests::DatumUhr(2025, 11, 5, 8, 0);
    const double bis = plantests::DatumUhr(2025, 11, 5, 9, 0);
    // Each call opens its own scope, which ends when the lambda returns. The result is computed
    // while the scope is still open, and the next call starts with a new one that has to notice
    // whatever was altered in between.
    auto inScope = [&] {
        TZETUnterrichtsfreiScope scope(Plan());
        return FindUnterrichtsfreiEintrag(Plan(), nullptr, von, bis);
    };
    // The same search with no scope open serves as the reference for the results found within one.
    auto walked = [&] { return FindUnterrichtsfreiEintrag(Plan(), nullptr, von, bis); };
    TZETKalenderEintragList* entries = Plan()->Kalender()->Eintraege();
    EXPECT_EQ(inScope(), Studientag);
    // The flag is changed on the entry itself and not through the list, so the list has to learn
    // of a change made to one of its items.
    Studientag->SetUnterrichtsfrei(false);
    EXPECT_EQ(inScope(), nullptr);
    Studientag->SetUnterrichtsfrei(true);
    EXPECT_EQ(inScope(), Studientag);

    // A second lesson-free entry on the same day, public: the first of the
    // two in list order is found, whichever order the moves give.
    TZETKalendereintrag* sportfest = B.Kalendereintrag(QStringLiteral("Sportfest"), plantests::Datum(2025, 11, 5),
        plantests::Datum(2025, 11, 6), true, true);
    // Reads the list positions anew at each call, so the test doesn't depend on where a new entry
    // is inserted. Both entries must be in the list when it is called.
    auto firstOfTwo = [&] {
        return entries->IndexOf(Studientag) < entries->IndexOf(sportfest) ? Studientag : sportfest;
    };
    EXPECT_EQ(inScope(), firstOfTwo());
    // Swaps the two positions, so the entry that came second now answers the search. Neither the
    // number of entries nor any flag changes here, just the order.
    entries->Exchange(entries->IndexOf(sportfest), entries->IndexOf(Studientag));
    EXPECT_EQ(inScope(), firstOfTwo());
    EXPECT_EQ(walked(), firstOfTwo());
    // The entry that is not found at this point. Moving it to the front must make it the answer,
    // whichever of the two it is.
    TZETKalendereintrag* second = firstOfTwo() == Studientag ? sportfest : Studientag;
    entries->MoveToFirstIndex(second);
    EXPECT_EQ(inScope(), second);
    EXPECT_EQ(walked(), second);

    // Taken out of the list, into it again, deleted, and lesson-free
    // through a copy.
    TMarletDataObject* taken = entries->Extract(Studientag);
    // Extract hands the object back alive, which is what lets the same pointer go into the list
    // again below. While it is out, the sports day is the remaining lesson-free entry on that day.
    ASSERT_EQ(taken, Studientag);
    EXPECT_EQ(inScope(), sportfest);
    // Where Add places the entry is left open, so the expectation is the reference search and not
    // a fixed entry.
    entries->Add(taken);
    EXPECT_EQ(inScope(), walked());
    // From here on firstOfTwo must not be called, because it would look up an entry that is gone
    // from the list.
    entries->Delete(entries->IndexOf(sportfest));
    EXPECT_EQ(inScope(), Studientag);
    // A separate object outside the calendar. Its flag is cleared and then assigned back, so the
    // study day loses its lesson-free state through Assign, without its own setter being called.
    // With the sports day deleted, nothing is left to find.
    TMarletDataPtr<TZETKalendereintrag> copy(NewDataObject<TZETKalendereintrag>());
    copy->Assign(Studientag);
    copy->SetUnterrichtsfrei(false);
    Studientag->Assign(copy.get());
    EXPECT_EQ(inScope(), nullptr);

    // The kept list is the calendar's lesson-free entries in list order.
    Studientag->SetUnterrichtsfrei(true);
    // Collected by walking the list, because the standard school brings lesson-free entries of its
    // own, such as the autumn holidays. Comparing the vectors checks the pointers and their order,
    // not just how many there are.
    std::vector<TZETKalendereintrag*> expected;
    for (int32_t i = 0; i < entries->Count(); ++i)
        if (entries->GetItem(i)->Unterrichtsfrei())
            expected.push_back(entries->GetItem(i));
    EXPECT_EQ(entries->UnterrichtsfreiEintraege(), expected);
    // Neither expected nor the fixture's entry pointers may be followed after this; the remaining
    // checks just ask for an empty list and a search without result.
    entries->Clear();
    EXPECT_TRUE(entries->UnterrichtsfreiEintraege().empty());
    EXPECT_EQ(inScope(), nullptr);
}

// A reload exchanges the content of the calendar lists of two plans: what
// the list kept of its lesson-free entries must be the new content's, even
// when both hold as many entries, and never an entry of the other list.
TEST_F(uPlaneintraegeKalender, ExchangedCalendarListsKeepNoLessonFreeEntryOfTheOther)
{
    TZETKalenderEintragList* entries = Plan()->Kalender()->Eintraege();
    TMarletDataPtr<TZETKalenderEintragList> other(NewDataList<TZETKalenderEintragList>(nullptr, true));
    std::vector<TZETKalendereintrag*> otherFree;
    // Builds as many entries as the plan's calendar holds, so a kept list that went by the number
    // of entries alone could not tell the two contents apart.
    for (int32_t i = 0; i < entries->Count(); ++i) {
        auto* entry = NewDataObject<TZETKalendereintrag>(other.get());
        // Dates are doubles in which 1 is a day: entry 0 covers 2 March 2026, entry 1 covers 3
        // March, and so on, one day each without overlap.
        entry->SetStart(plantests::Datum(2026, 3, 2) + i);
        entry->SetEnde(plantests::Datum(2026, 3, 3) + i);
        // Entries 0, 2, 4 and so on are lesson-free. Entry 0 is therefore the first in otherFree,
        // and the search on 2 March below relies on that.
        entry->SetUnterrichtsfrei(i % 2 == 0);
        other->Add(entry);
        if (entry->Unterrichtsfrei())
            otherFree.push_back(entry);
    }
    ASSERT_EQ(other->Count(), entries->Count());
    // A copy of the vector, so it still holds the plan's own entries after the contents have
    // changed places.
    std::vector<TZETKalendereintrag*> ownFree = entries->UnterrichtsfreiEintraege();
    // With no lesson-free entry in the plan the comparison after the exchange would prove little.
    ASSERT_FALSE(ownFree.empty());
    // Both lists have been asked once before the exchange, so each has had the chance to keep its
    // own answer, which must not survive the exchange.
    EXPECT_EQ(other->UnterrichtsfreiEintraege(), otherFree);

    // The list objects stay where they are and just their contents change places, so entries is
    // still the plan's list afterwards.
    entries->ExchangeContent(*other);
    EXPECT_EQ(entries->UnterrichtsfreiEintraege(), otherFree);
    EXPECT_EQ(other->UnterrichtsfreiEintraege(), ownFree);
    {
        TZETUnterrichtsfreiScope scope(Plan());
        // The search now has to reach the other content: entry 0, created for 2 March 2026.
        EXPECT_EQ(FindUnterrichtsfreiEintrag(Plan(), nullptr, plantests::DatumUhr(2026, 3, 2, 8, 0),
                      plantests::DatumUhr(2026, 3, 2, 9, 0)),
            otherFree.front());
        // The holidays blocked this span before, but they now sit in the other list, so the plan
        // finds nothing.
        EXPECT_EQ(FindUnterrichtsfreiEintrag(Plan(), nullptr, plantests::DatumUhr(2025, 10, 14, 8, 0),
                      plantests::DatumUhr(2025, 10, 14, 8, 45)),
            nullptr);
    }
    // Exchanged back before other goes out of scope, so the plan ends with the entries the fixture
    // built.
    entries->ExchangeContent(*other);
}

// The appointment takes place in a range if at least one of its Mondays there is a school day. The
// end is exclusive: 13 to 27 October holds the Mondays 13 and 20, both in the holidays, while an
// end of 28 October adds Monday the 27th and turns the answer to true.
TEST_F(uPlaneintraegeKalender, AppointmentsTakePlaceOnLessonDays)
{
    struct TCase
    {
        const char* Name;
        double Von;
        double Bis;
        bool Statt;
    };
    const TCase cases[] = {
        { "a week of lessons", plantests::Datum(2025, 10, 6), plantests::Datum(2025, 10, 11), true },
        { "the first holiday week", plantests::Datum(2025, 10, 13), plantests::Datum(2025, 10, 18), false },
        { "both holiday weeks", plantests::Datum(2025, 10, 13), plantests::Datum(2025, 10, 27), false },
        { "the Monday after", plantests::Datum(2025, 10, 13), plantests::Datum(2025, 10, 28), true },
        { "a week without Monday", plantests::Datum(2025, 10, 7), plantests::Datum(2025, 10, 11), false },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(FindetTerminStatt(S->MathAMo, c.Von, c.Bis), c.Statt);
    }
    // Without an appointment the answer is false, even for the week of lessons that gave true
    // above.
    EXPECT_FALSE(FindetTerminStatt(nullptr, plantests::Datum(2025, 10, 6), plantests::Datum(2025, 10, 11)));
}

// Counting starts on the day after the given date, or before it for a negative number, and skips
// weekends and lesson-free days. Three from Friday 26 September gives Monday, Tuesday and then
// Wednesday 1 October.
TEST_F(uPlaneintraegeKalender, SchoolDaysAreCounted)
{
    struct TCase
    {
        const char* Name;
        int32_t Anzahl;
        double Datum;
        double Result;
    };
    // The fallback, a value that no expected date equals. It comes back when no step is asked for
    // and when not even one school day lies in the direction. If some days are found but too few,
    // the last one found is the result: five from 30 July 2026 end on 31 July.
    const double vorgabe = 1.0;
    // These cases have to run before the extra holiday is added below, since the first one counts
    // 29 September as a school day.
    const TCase before[] = {
        { "three from a Friday", 3, plantests::Datum(2025, 9, 26), plantests::Datum(2025, 10, 1) },
        { "none", 0, plantests::Datum(2025, 9, 26), vorgabe },
        { "one back from a Monday", -1, plantests::Datum(2025, 10, 6), plantests::Datum(2025, 10, 3) },
        { "over the holidays", 1, plantests::Datum(2025, 10, 10), plantests::Datum(2025, 10, 27) },
        { "stopped by the end of the period", 5, plantests::Datum(2026, 7, 30),
            plantests::Datum(2026, 7, 31) },
        { "at the start of the period", -1, plantests::Datum(2025, 9, 1), vorgabe },
    };
    for (const TCase& c : before) {
        SCOPED_TRACE(c.Name);
        EXPECT_DOUBLE_EQ(AddUnterrichtstage(Plan(), c.Anzahl, c.Datum, vorgabe), c.Result);
    }
    // A lesson-free Monday in between moves the third school day on.
    B.Ferien(QStringLiteral("Brückentag"), plantests::Datum(2025, 9, 29), plantests::Datum(2025, 9, 29));
    // Counted are now 30 September, 1 October and 2 October. B.Ferien takes its last day
    // inclusively, so equal start and end dates make one free day, unlike the exclusive end of an
    // all-day calendar entry.
    EXPECT_DOUBLE_EQ(
        AddUnterrichtstage(Plan(), 3, plantests::Datum(2025, 9, 26), vorgabe), plantests::Datum(2025, 10, 2));
    // A members-only day without participants counts for the whole school.
    EXPECT_DOUBLE_EQ(
        AddUnterrichtstage(Plan(), 1, plantests::Datum(2025, 11, 4), vorgabe), plantests::Datum(2025, 11, 6));
}

// The range is filled in even when the day is not touched. A touched day gives that day. Otherwise
// the holidays fall back to their own first day, 13 October, while the conference gives back the
// day that was asked for.
TEST_F(uPlaneintraegeKalender, DayRangesOfEntries)
{
    struct TCase
    {
        const char* Name;
        TZETKalendereintrag* Eintrag;
        double Datum;
        bool Beruehrt;
        double Von;
        double Bis;
    };
    const TCase cases[] = {
        { "a day in the holidays", S->Herbstferien, plantests::Datum(2025, 10, 15), true,
            plantests::Datum(2025, 10, 15), plantests::Datum(2025, 10, 16) },
        { "the last day of the holidays", S->Herbstferien, plantests::Datum(2025, 10, 24), true,
            plantests::Datum(2025, 10, 24), plantests::Datum(2025, 10, 25) },
        // An all-day entry ends at 0:00 after its last day: the day after
        // and the day before are not touched.
        { "the day after the holidays", S->Herbstferien, plantests::Datum(2025, 10, 25), false,
            plantests::Datum(2025, 10, 13), plantests::Datum(2025, 10, 14) },
        { "the day before the holidays", S->Herbstferien, plantests::Datum(2025, 10, 12), false,
            plantests::Datum(2025, 10, 13), plantests::Datum(2025, 10, 14) },
        { "the day of a conference", S->Konferenz, plantests::Datum(2025, 9, 17), true,
            plantests::Datum(2025, 9, 17), plantests::Datum(2025, 9, 18) },
        { "the day after a conference", S->Konferenz, plantests::Datum(2025, 9, 18), false,
            plantests::Datum(2025, 9, 18), plantests::Datum(2025, 9, 19) },
        { "the last day of the project days", Projekttage, plantests::Datum(2025, 10, 14), true,
            plantests::Datum(2025, 10, 14), plantests::Datum(2025, 10, 15) },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // No expected bound is -1, so a bound the function fails to set shows up as a difference.
        double von = -1;
        double bis = -1;
        EXPECT_EQ(GetKalendereintragTagesbereich(c.Eintrag, c.Datum, von, bis), c.Beruehrt);
        EXPECT_DOUBLE_EQ(von, c.Von);
        EXPECT_DOUBLE_EQ(bis, c.Bis);
        // The overlap test over the whole day, 0:00 to 0:00, has to agree with the day range about
        // whether the entry touches it.
        EXPECT_EQ(KalendereintragUeberschneidet(c.Eintrag, c.Datum, c.Datum + 1), c.Beruehrt);
    }
    // The stored end of the holidays is 25 October 0:00, shown as the last day, the 24th. An entry
    // with times, like the conference, keeps its real end of 16:00.
    EXPECT_DOUBLE_EQ(GetKalendereintragAnzeigeEnde(S->Herbstferien), plantests::Datum(2025, 10, 24));
    EXPECT_DOUBLE_EQ(GetKalendereintragAnzeigeEnde(S->Konferenz), plantests::DatumUhr(2025, 9, 17, 16, 0));
}

TEST_F(uPlaneintraegeKalender, DurationAndDueTexts)
{
    auto entry = [this](double AStart, double AnEnde, bool AGanztaegig) {
        return B.Kalendereintrag(QStringLiteral("E"), AStart, AnEnde, AGanztaegig, false);
    };
    struct TCase
    {
        const char* Name;
        TZETKalendereintrag* Eintrag;
        QString Text;
    };
    // A timed entry shorter than a day reads as hours and minutes, an all-day entry as its number
    // of days. From 24 hours on a timed entry counts whole days as well, and the rest is dropped:
    // 27 hours are 1.125 days, so one day.
    const TCase durations[] = {
        { "an hour and a half",
            entry(plantests::DatumUhr(2025, 9, 8, 8, 0), plantests::DatumUhr(2025, 9, 8, 9, 30), false),
            QStringLiteral("01:30") },
        { "to the end of the day",
            entry(plantests::DatumUhr(2025, 9, 8, 22, 0), plantests::Datum(2025, 9, 9), false),
            QStringLiteral("02:00") },
        { "one day", entry(plantests::Datum(2025, 9, 8), plantests::Datum(2025, 9, 9), true),
            QStringLiteral("1 Tag") },
        { "three days", entry(plantests::Datum(2025, 9, 8), plantests::Datum(2025, 9, 11), true),
            QStringLiteral("3 Tage") },
        // 27 hours are one whole day.
        { "over midnight",
            entry(plantests::DatumUhr(2025, 9, 8, 22, 0), plantests::DatumUhr(2025, 9, 10, 1, 0), false),
            QStringLiteral("1 Tag") },
        { "no times", entry(0, 0, false), QString() },
    };
    for (const TCase& c : durations) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(GetKalendereintragDauerText(c.Eintrag), c.Text);
    }

    // Today is Wednesday 10 September 2025.
    auto task = [this](double AStart, double AnEnde, TZETErfuellt AState) {
        auto* item = plantests::AddTo<TZETAufgabe>(Plan()->Kalender()->Aufgaben());
        item->SetStart(AStart);
        item->SetEnde(AnEnde);
        item->SetErfuellt(AState);
        return item;
    };
    // The three answers are separate. Overdue goes by the end date alone, so a completed or
    // cancelled task still counts as overdue, while its text stays empty and it is no longer
    // active.
    struct TTask
    {
        const char* Name;
        TZETAufgabe* Aufgabe;
        QString Faellig;
        bool Ueberfaellig;
        bool Aktiv;
    };
    // Due today is not yet overdue: the end has to lie before today. A start in the future gives
    // both dates and an inactive task; once started, just the end date is shown. A date of 0 means
    // none, and a task without dates is active but has no text.
    const TTask tasks[] = {
        { "due yesterday", task(0, plantests::Datum(2025, 9, 9), TZETErfuellt::zetNotStarted),
            QStringLiteral("Überfällig"), true, true },
        { "due yesterday but done", task(0, plantests::Datum(2025, 9, 9), TZETErfuellt::zetCompleted),
            QString(), true, false },
        { "cancelled", task(0, plantests::Datum(2025, 9, 9), TZETErfuellt::zetCancelled), QString(), true,
            false },
        { "starting tomorrow",
            task(plantests::Datum(2025, 9, 11), plantests::Datum(2025, 9, 15), TZETErfuellt::zet25Complete),
            QStringLiteral("11.09.2025-15.09.2025"), false, false },
        { "started, due later",
            task(plantests::Datum(2025, 9, 1), plantests::Datum(2025, 9, 15), TZETErfuellt::zet50Complete),
            QStringLiteral("15.09.2025"), false, true },
        { "due today", task(0, plantests::Datum(2025, 9, 10), TZETErfuellt::zetNotStarted),
            QStringLiteral("10.09.2025"), false, true },
        { "no dates", task(0, 0, TZETErfuellt::zetNotStarted), QString(), false, true },
    };
    for (const TTask& c : tasks) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(GetAufgabeFaelligText(c.Aufgabe), c.Faellig);
        EXPECT_EQ(IstTerminUeberfaellig(c.Aufgabe), c.Ueberfaellig);
        EXPECT_EQ(IstAufgabeAktiv(c.Aufgabe), c.Aktiv);
    }
}

TEST_F(uPlaneintraegeKalender, ParticipantsAreAddedOnceAndSorted)
{
    TZETKalendereintrag* entry = S->Konferenz;
    auto* beamer = plantests::AddTo<TZETRessource>(Plan()->Ressourcen(), QStringLiteral("BEAM"));
    TZETSchueler* anna = B.Schueler(S->K5a, QStringLiteral("Abel"), QStringLiteral("Anna"));
    // A participant with a name but no plan object, put into the list directly, since
    // AddTeilnehmer takes an object.
    auto* guest = plantests::AddTo<TZETTeilnehmer>(entry->Teilnehmer());
    guest->SetName(QStringLiteral("Gast"));
    // Nine calls with seven different objects, deliberately out of order: SCH and 5a come twice
    // and must be entered once.
    for (TZETDataObject* object : std::initializer_list<TZETDataObject*> {
             S->R101, S->SCH, S->MathA, beamer, S->K5a, anna, S->KRA, S->SCH, S->K5a }) {
        AddTeilnehmer(entry, object);
    }
    struct TRow
    {
        TZETTeilnehmerArt Art;
        QString Name;
        TZETDataObject* Objekt;
    };
    // Sorted by kind first and by name within a kind, not by the order of the calls: KRA stands
    // before SCH although SCH was added earlier.
    const TRow expected[] = {
        { TZETTeilnehmerArt::tnPerson, QStringLiteral("Gast"), nullptr },
        { TZETTeilnehmerArt::tnGruppe, QStringLiteral("5a"), S->K5a },
        { TZETTeilnehmerArt::tnLehrer, QStringLiteral("KRA"), S->KRA },
        { TZETTeilnehmerArt::tnLehrer, QStringLiteral("SCH"), S->SCH },
        { TZETTeilnehmerArt::tnSchueler, QStringLiteral("Abel, Anna (5a)"), anna },
        { TZETTeilnehmerArt::tnRaum, QStringLiteral("R101"), S->R101 },
        { TZETTeilnehmerArt::tnRessource, QStringLiteral("BEAM"), beamer },
        { TZETTeilnehmerArt::tnKurs, QStringLiteral("5a, M"), S->MathA },
    };
    // Has to stop the test on a difference, because the loop indexes expected with the
    // participant's position.
    ASSERT_EQ(entry->Teilnehmer()->Count(), int32_t(std::size(expected)));
    for (int32_t i = 0; i < entry->Teilnehmer()->Count(); ++i) {
        SCOPED_TRACE(i);
        const TZETTeilnehmer* participant = entry->Teilnehmer()->GetItem(i);
        EXPECT_EQ(participant->Art(), expected[i].Art);
        EXPECT_EQ(participant->Name(), expected[i].Name);
        EXPECT_EQ(participant->DataObject(), expected[i].Objekt);
        if (expected[i].Objekt) {
            EXPECT_EQ(participant->DataObjectID(), expected[i].Objekt->ID());
            EXPECT_EQ(FindTeilnehmerIndex(entry, expected[i].Objekt), i);
            EXPECT_EQ(GetTeilnehmerAnzeigetext(participant), expected[i].Name);
        }
    }
    EXPECT_TRUE(IstTeilnehmer(S->SCH, entry));
    EXPECT_FALSE(IstTeilnehmer(S->MUE, entry));
    // The guest has no object either, but null must not match that participant.
    EXPECT_EQ(FindTeilnehmerIndex(entry, nullptr), -1);
    EXPECT_EQ(
        GetTeilnehmerText(entry), QStringLiteral("Gast, 5a, KRA, SCH, Abel, Anna (5a), R101, BEAM, 5a, M"));
    // Seven of the eight participants have an object, yet six come back, so this list must not be
    // taken as one item for each participant with an object.
    TMarletDataPtr<TZETPlanobjektliste> objects(GetTeilnehmerObjekte(entry));
    EXPECT_EQ(objects->Count(), 6);

    auto* role = plantests::AddSchluessel<TZETRolle>(Plan()->Verzeichnisse()->Rollen(), QStringLiteral("L"));
    EXPECT_EQ(FindTeilnehmerByRolle(entry, role), -1);
    // Position 3 is SCH in the sorted list. The search by role gave -1 until a participant held
    // the role.
    entry->Teilnehmer()->GetItem(3)->SetRolle(role);
    EXPECT_EQ(FindTeilnehmerByRolle(entry, role), 3);
}

TEST_F(uPlaneintraegeKalender, LessonsAndAdditionalLessons)
{
    EXPECT_TRUE(VeranstaltungBetrifft(S->MathA, S->MUE));
    EXPECT_TRUE(VeranstaltungBetrifft(S->MathA, S->R101));
    EXPECT_FALSE(VeranstaltungBetrifft(S->MathA, S->SCH));
    EXPECT_TRUE(KlasseHatVeranstaltungMit(S->K5a, S->KRA));
    // Asked before the lesson of 5b with SCH is created below, which would bring the two together.
    EXPECT_FALSE(KlasseHatVeranstaltungMit(S->K5b, S->SCH));

    // A lesson with an unscheduled appointment concerns its default room,
    // named by its room text.
    TZETVeranstaltung* lesson = B.Veranstaltung(S->D, { S->K5b }, { S->SCH });
    lesson->SetRaum(QStringLiteral("TH"));
    TZETTermin* appointment
        = B.Termin(lesson, TZETDay::zetMonday, plantests::Uhr(8, 0), plantests::Uhr(8, 45));
    // While the appointment is scheduled, the room text alone doesn't make the lesson concern the
    // room. Once its schedule is cleared the text counts, and just for the room it names.
    EXPECT_FALSE(BetrifftVeranstaltungObjekt(lesson, S->TH));
    appointment->ClearSchedule();
    EXPECT_TRUE(BetrifftVeranstaltungObjekt(lesson, S->TH));
    EXPECT_FALSE(BetrifftVeranstaltungObjekt(lesson, S->R101));

    TZETZusatzunterricht* extra = S->Zusatzunterricht;
    // Emptied first, so the counts below come from the calls in this test alone.
    extra->Original()->Clear();
    EXPECT_FALSE(ZusatzunterrichtHatOriginal(extra, S->K5a));
    AddZusatzunterrichtOriginal(extra, S->K5a);
    AddZusatzunterrichtOriginal(extra, S->K5a);
    AddZusatzunterrichtOriginal(extra, nullptr);
    // Three calls leave one item: the repeated class and the null are both ignored.
    EXPECT_EQ(extra->Original()->Count(), 1);
    EXPECT_TRUE(ZusatzunterrichtHatOriginal(extra, S->K5a));
    RemoveZusatzunterrichtOriginal(extra, S->K5a);
    EXPECT_EQ(extra->Original()->Count(), 0);
}
