// Appointment occurrences, validity, durations and texts, on the standard
// school of the plan fixture: timetable period and validity Monday
// 1 September 2025 to Friday 31 July 2026 (plan week 1 = ISO week 36),
// MathA on Monday 08:00-08:45 and Wednesday 08:50-10:40 for 5a, autumn
// holidays 13 to 24 October 2025.
#include "tests/plan/PlanFixture.h"

#include <functional>

#include "plan/uPlaneintraege.h"

namespace tuPlaneintraege_Termine_ {

using plantests::Datum;
using plantests::DatumUhr;
using plantests::TStandardSchule;
using plantests::Uhr;

// A short form that lets the tables read W({2, 4}). The numbers are plan weeks, not ISO weeks.
TZETWeeks W(std::initializer_list<int> AWeeks)
{
    return plantests::Wochen(AWeeks);
}

struct uPlaneintraege_Termine : plantests::TPlanFixture
{
    // Bound while the fixture is constructed, which works because the base class with its builder
    // is complete before this member is initialised.
    const TStandardSchule& S = B.Schule();
};

// Asks for the first occurrence in a range, with one reason at a time for dropping an earlier one.
// The expected date is then the next Monday that passes all checks, or nothing at all.
TEST_F(uPlaneintraege_Termine, OccurrencesSkipEveryReasonNotToTakePlace)
{
    struct Case
    {
        const char* Name;
        // Changes the school it is handed and returns the appointment to search. It must use its
        // two parameters and not the fixture's B and S, which belong to another plan.
        std::function<const TZETTermin*(plantests::TPlanBuilder&, const TStandardSchule&)> Setup;
        bool FuerKlasse;  // the search is for class 5a
        // Range of the search. The start of an occurrence must lie before Bis, though its end may
        // lie after it. An Ab of 0 searches from the start of the timetable period.
        double Ab, Bis;
        double Start;  // 0: none found
        // Compared only when an occurrence is expected and found.
        double Ende;
    };
    // The last day of the timetable period, for cases in which the end of the range should not
    // matter.
    const double far = Datum(2026, 7, 31);
    // Leaves the school as it is, for cases that vary only the range.
    auto mathMo = [](plantests::TPlanBuilder&, const TStandardSchule& s) -> const TZETTermin* { return s.MathAMo; };
    // A one-off lesson on Wednesday 10 September 2025, 09:00-10:00.
    auto oneOff = [](plantests::TPlanBuilder& b, const TStandardSchule& s) -> const TZETTermin* {
        TZETVeranstaltung* v = b.Veranstaltung(s.D, {s.K5b}, {s.SCH});
        // Makes the lesson one-off. Its appointment then has no weekday and carries start and end
        // as full dates.
        v->SetReoccur(false);
        return b.Termin(v, TZETDay::zetNoDay, DatumUhr(2025, 9, 10, 9, 0), DatumUhr(2025, 9, 10, 10, 0));
    };
    const Case cases[] = {
        {"from a Wednesday the Monday after", mathMo, false, Datum(2025, 9, 3), far, DatumUhr(2025, 9, 8, 8, 0),
         DatumUhr(2025, 9, 8, 8, 45)},
        {"from its own Monday", mathMo, false, Datum(2025, 9, 1), far, DatumUhr(2025, 9, 1, 8, 0),
         DatumUhr(2025, 9, 1, 8, 45)},
        {"without a start date from the period's start", mathMo, false, 0, far, DatumUhr(2025, 9, 1, 8, 0),
         DatumUhr(2025, 9, 1, 8, 45)},
        {"the end bounds the start", mathMo, false, Datum(2025, 9, 2), DatumUhr(2025, 9, 8, 8, 0), 0, 0},
        {"a start just before the end", mathMo, false, Datum(2025, 9, 2), DatumUhr(2025, 9, 8, 8, 1),
         DatumUhr(2025, 9, 8, 8, 0), DatumUhr(2025, 9, 8, 8, 45)},
        {"a week not in the lesson's weeks",
         [](plantests::TPlanBuilder&, const TStandardSchule& s) -> const TZETTermin* {
             // 1 September lies in week 1 and drops out; week 2 begins on the 8th.
             s.MathA->SetWochen(W({2, 4}));
             return s.MathAMo;
         },
         false, Datum(2025, 9, 1), far, DatumUhr(2025, 9, 8, 8, 0), DatumUhr(2025, 9, 8, 8, 45)},
        {"a week the plan excludes",
         [](plantests::TPlanBuilder& b, const TStandardSchule& s) -> const TZETTermin* {
             TZETWeeks weeks = b.Einstellungen()->WochenAusgenommen();
             // Weeks 1 and 2 hold the Mondays 1 and 8 September, which leaves the 15th as the
             // first.
             b.Lernwochen(weeks.Exclude(1).Exclude(2));
             return s.MathAMo;
         },
         false, Datum(2025, 9, 1), far, DatumUhr(2025, 9, 15, 8, 0), DatumUhr(2025, 9, 15, 8, 45)},
        {"before the plan's validity",
         [](plantests::TPlanBuilder& b, const TStandardSchule& s) -> const TZETTermin* {
             // The plan is valid from a Wednesday, so the Monday of that same week is already out.
             b.Gueltigkeit(Datum(2025, 9, 10), Datum(2026, 7, 31));
             return s.MathAMo;
         },
         false, Datum(2025, 9, 1), far, DatumUhr(2025, 9, 15, 8, 0), DatumUhr(2025, 9, 15, 8, 45)},
        {"before the lesson's validity",
         [](plantests::TPlanBuilder&, const TStandardSchule& s) -> const TZETTermin* {
             // One day after Monday the 15th, so that occurrence just misses the validity and the
             // 22nd is next.
             s.MathA->SetGueltigVon(Datum(2025, 9, 16));
             return s.MathAMo;
         },
         false, Datum(2025, 9, 1), far, DatumUhr(2025, 9, 22, 8, 0), DatumUhr(2025, 9, 22, 8, 45)},
        {"after the lesson's validity",
         [](plantests::TPlanBuilder&, const TStandardSchule& s) -> const TZETTermin* {
             // Friday the 19th. The search starts on Tuesday the 16th, and no Monday lies between
             // the two.
             s.MathA->SetGueltigBis(Datum(2025, 9, 19));
             return s.MathAMo;
         },
         false, Datum(2025, 9, 16), far, 0, 0},
        {"before the first class's start",
         [](plantests::TPlanBuilder&, const TStandardSchule& s) -> const TZETTermin* {
             // The class's own start applies even though the search names no class; it comes from
             // the class of the lesson.
             s.K5a->SetZeitraumStart(Datum(2025, 9, 2));
             return s.MathAMo;
         },
         false, Datum(2025, 9, 1), far, DatumUhr(2025, 9, 8, 8, 0), DatumUhr(2025, 9, 8, 8, 45)},
        {"before the first class's time window",
         [](plantests::TPlanBuilder& b, const TStandardSchule& s) -> const TZETTermin* {
             // A child of a window without start, so that it excludes nothing itself.
             TZETZeitraum* parent = b.Zeitfenster(QStringLiteral("SJ"), 0, 0);
             TZETZeitraum* window = b.Zeitfenster(QStringLiteral("HJ1"), Datum(2025, 10, 1), Datum(2026, 1, 31));
             window->SetParentZeitraum(parent);
             // The window is set on the class, not on the lesson. It opens on Wednesday 1 October,
             // so 29 September is too early and 6 October the first Monday inside.
             s.K5a->SetZeitraum(window);
             return s.MathAMo;
         },
         false, Datum(2025, 9, 1), far, DatumUhr(2025, 10, 6, 8, 0), DatumUhr(2025, 10, 6, 8, 45)},
        {"a top-level window excludes a lesson without window",
         [](plantests::TPlanBuilder& b, const TStandardSchule& s) -> const TZETTermin* {
             // Covers Monday to Friday of week 2. Having no parent, it claims those days from any
             // lesson without a window, so 8 September drops out.
             b.Zeitfenster(QStringLiteral("PR"), Datum(2025, 9, 8), Datum(2025, 9, 12));
             return s.MathAMo;
         },
         false, Datum(2025, 9, 2), far, DatumUhr(2025, 9, 15, 8, 0), DatumUhr(2025, 9, 15, 8, 45)},
        {"a child window excludes the lesson of its parent, other windows do not",
         [](plantests::TPlanBuilder& b, const TStandardSchule& s) -> const TZETTermin* {
             TZETZeitraum* p = b.Zeitfenster(QStringLiteral("P"), Datum(2025, 9, 1), Datum(2026, 1, 31));
             TZETZeitraum* c = b.Zeitfenster(QStringLiteral("C"), Datum(2025, 9, 8), Datum(2025, 9, 12));
             c->SetParentZeitraum(p);
             b.Zeitfenster(QStringLiteral("Q"), Datum(2025, 9, 15), Datum(2025, 9, 19));
             // The lesson belongs to P. Its child C takes the week of the 8th away, while Q has no
             // tie to P and leaves the 15th alone.
             s.MathA->SetZeitraum(p);
             return s.MathAMo;
         },
         false, Datum(2025, 9, 2), far, DatumUhr(2025, 9, 15, 8, 0), DatumUhr(2025, 9, 15, 8, 45)},
        {"after the lesson's time window",
         [](plantests::TPlanBuilder& b, const TStandardSchule& s) -> const TZETTermin* {
             // The window closes on 31 January 2026, a Saturday, and the search starts on Tuesday
             // the 27th, so no Monday remains.
             s.MathA->SetZeitraum(b.Zeitfenster(QStringLiteral("P"), Datum(2025, 9, 1), Datum(2026, 1, 31)));
             return s.MathAMo;
         },
         false, Datum(2026, 1, 27), far, 0, 0},
        {"a public lesson-free day", mathMo, false, Datum(2025, 10, 13), far, DatumUhr(2025, 10, 27, 8, 0),
         DatumUhr(2025, 10, 27, 8, 45)},
        {"a public lesson-free day for the class", mathMo, true, Datum(2025, 10, 13), far,
         DatumUhr(2025, 10, 27, 8, 0), DatumUhr(2025, 10, 27, 8, 45)},
        {"a members-only entry does not hide the public holiday",
         [](plantests::TPlanBuilder& b, const TStandardSchule& s) -> const TZETTermin* {
             TZETKalendereintrag* e = b.Kalendereintrag(QStringLiteral("Fahrt"), Datum(2025, 10, 13), Datum(2025, 10, 14),
                                                        true, true, TZETVisibility::zetMembersOnly);
             // Makes 5a a participant, so that the entry concerns the class searched for. The
             // public holidays on the same day must still apply and push the result to 27 October.
             AddTeilnehmer(e, s.K5a);
             return s.MathAMo;
         },
         true, Datum(2025, 10, 13), far, DatumUhr(2025, 10, 27, 8, 0),
         DatumUhr(2025, 10, 27, 8, 45)},
        {"a members-only lesson-free entry blocks nothing",
         [](plantests::TPlanBuilder& b, const TStandardSchule& s) -> const TZETTermin* {
             // Lies on the first Monday after the holidays, where no public entry interferes. As
             // only its members see it, the lesson on that day still takes place.
             TZETKalendereintrag* e = b.Kalendereintrag(QStringLiteral("Fahrt"), Datum(2025, 10, 27), Datum(2025, 10, 28),
                                                        true, true, TZETVisibility::zetMembersOnly);
             AddTeilnehmer(e, s.K5a);
             return s.MathAMo;
         },
         true, Datum(2025, 10, 25), far, DatumUhr(2025, 10, 27, 8, 0),
         DatumUhr(2025, 10, 27, 8, 45)},
        {"a lesson-free entry that is not lesson-free for all of it",
         [](plantests::TPlanBuilder& b, const TStandardSchule& s) -> const TZETTermin* {
             // Covers 30 of the lesson's 45 minutes. A lesson drops out only when the entry covers
             // it whole.
             b.Kalendereintrag(QStringLiteral("Konferenz"), DatumUhr(2025, 9, 8, 8, 0), DatumUhr(2025, 9, 8, 8, 30), false,
                               true);
             return s.MathAMo;
         },
         false, Datum(2025, 9, 8), far, DatumUhr(2025, 9, 8, 8, 0), DatumUhr(2025, 9, 8, 8, 45)},
        {"after the timetable period", mathMo, false, Datum(2026, 7, 28), Datum(2026, 12, 31), 0, 0},
        {"an end at 0:00 is the next midnight",
         [](plantests::TPlanBuilder& b, const TStandardSchule& s) -> const TZETTermin* {
             // 0:00 as an end belongs to the following day. Taken as it stands, the end would lie
             // 22 hours before the start.
             return b.Termin(s.DeutschA, TZETDay::zetTuesday, Uhr(22, 0), Uhr(0, 0));
         },
         false, Datum(2025, 9, 1), far, DatumUhr(2025, 9, 2, 22, 0), Datum(2025, 9, 3)},
        {"an unscheduled appointment",
         [](plantests::TPlanBuilder& b, const TStandardSchule& s) -> const TZETTermin* {
             // No weekday and no times: there is nothing to place, however wide the range.
             return b.Termin(s.DeutschA, TZETDay::zetNoDay, 0, 0);
         },
         false, 0, far, 0, 0},
        {"a one-off appointment from its day",
         oneOff,
         false, Datum(2025, 9, 10), Datum(2025, 9, 11), DatumUhr(2025, 9, 10, 9, 0), DatumUhr(2025, 9, 10, 10, 0)},
        {"a one-off appointment that starts before the search is never found",
         oneOff,
         false, DatumUhr(2025, 9, 10, 9, 30), Datum(2025, 9, 11), 0, 0},
        {"a one-off appointment outside the range",
         oneOff,
         false, Datum(2025, 9, 1), DatumUhr(2025, 9, 10, 9, 0), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new plan for each case, since the setups change lessons, classes and calendar and
        // would otherwise add up.
        plantests::TPlanBuilder b;
        const TStandardSchule& s = b.Schule();
        const TZETTermin* t = c.Setup(b, s);
        // Values that no case expects, so a search that reports success without setting the times
        // fails below.
        TZETDateTime start = -1, end = -1;
        const bool found = FindTerminVorkommen(b.Plan(), c.FuerKlasse ? s.K5a : nullptr, t, c.Ab, c.Bis, start, end);
        EXPECT_EQ(found, c.Start != 0);
        // When only one of the two holds, the check above has already failed, and comparing times
        // would add noise.
        if (found && c.Start != 0) {
            // Compared as text first, because a failure then shows a readable date and not a bare
            // floating point number.
            EXPECT_EQ((GetDatumText(start) + QLatin1Char(' ') + GetZeitText(start)).toStdString(),
                      (GetDatumText(c.Start) + QLatin1Char(' ') + GetZeitText(c.Start)).toStdString());
            // The times are floating point values that may be computed along different paths,
            // hence the small tolerance.
            EXPECT_NEAR(start, c.Start, 1e-9);
            EXPECT_NEAR(end, c.Ende, 1e-9);
        }
    }
}

// Checks the questions about plan weeks, from the bare set of weeks to those that also consider
// holidays and validity. The weeks of MathA change several times on the way, so the order of the
// steps matters.
TEST_F(uPlaneintraege_Termine, PlanWeeksOfAppointments)
{
    struct Case { int Woche; bool In; };
    // Without weeks of its own the lesson is in weeks 1 to 56, beyond week 48 where the timetable
    // period ends; this question does not look at the period. Numbers outside, also 0 and negative
    // ones, give false.
    for (const Case& c : {Case{1, true}, Case{48, true}, Case{56, true}, Case{57, false}, Case{63, false},
                          Case{64, false}, Case{0, false}, Case{-1, false}, Case{200, false}})
        EXPECT_EQ(TerminInWoche(S.MathAMo, c.Woche), c.In) << c.Woche;
    S.MathA->SetWochen(W({2, 5}));
    EXPECT_TRUE(TerminInWoche(S.MathAMo, 5));
    EXPECT_FALSE(TerminInWoche(S.MathAMo, 4));
    TZETVeranstaltung* once = B.Veranstaltung(S.D, {S.K5b}, {S.SCH});
    once->SetReoccur(false);
    TZETTermin* t = B.Termin(once, TZETDay::zetNoDay, DatumUhr(2025, 9, 10, 9, 0), DatumUhr(2025, 9, 10, 10, 0));
    // A one-off lesson has no set of weeks to go by. Its date decides: 10 September lies in week
    // 2.
    EXPECT_TRUE(TerminInWoche(t, 2));
    EXPECT_FALSE(TerminInWoche(t, 3));
    // Wednesday is 3, counted from Monday as 1. For the one-off appointment the number comes from
    // the date, for the weekly one in the next line from the stored weekday.
    EXPECT_EQ(GetTerminWochentag(t), 3);
    EXPECT_EQ(GetTerminWochentag(S.MathAMi), 3);
    EXPECT_TRUE(IstTerminAmWochentag(t, TZETDay::zetWednesday));
    EXPECT_FALSE(IstTerminAmWochentag(S.MathAMo, TZETDay::zetWednesday));

    TZETDateTime start = 0, end = 0;
    // Turns a plan week into real times: week 2 begins on 8 September, and Wednesday is two days
    // later.
    ASSERT_TRUE(GetTerminInPlanwoche(S.MathAMi, 2, start, end));
    EXPECT_EQ(start, DatumUhr(2025, 9, 10, 8, 50));
    EXPECT_EQ(end, DatumUhr(2025, 9, 10, 10, 40));
    // Weeks count from 1, so 0 names no week and gives false.
    EXPECT_FALSE(GetTerminInPlanwoche(S.MathAMi, 0, start, end));
    EXPECT_TRUE(GetTerminInPlanwoche(t, 2, start, end));
    EXPECT_FALSE(GetTerminInPlanwoche(t, 3, start, end));
    // The lesson's weeks are still 2 and 5 from above.
    EXPECT_TRUE(FindetTerminInWocheStatt(S.MathAMo, 2));
    EXPECT_FALSE(FindetTerminInWocheStatt(S.MathAMo, 3));  // not in the lesson's weeks
    // An empty set lifts the restriction; it does not mean that the lesson never takes place.
    S.MathA->SetWochen(TZETWeeks());
    // Week 7 is the first week of the autumn holidays.
    EXPECT_TRUE(FindetTerminInWocheStatt(S.MathAMo, 7));
    // Differs from the line above only in that holidays count. Week 9, beginning on 27 October, is
    // the first one after them.
    EXPECT_FALSE(FindetTerminInWocheGueltigStatt(S.MathAMo, 7));
    EXPECT_TRUE(FindetTerminInWocheGueltigStatt(S.MathAMo, 9));

    // Friday 5 to Monday 8 September: the last day of the range counts.
    EXPECT_TRUE(IstWochentagImZeitraum(TZETDay::zetMonday, Datum(2025, 9, 5), Datum(2025, 9, 8)));
    EXPECT_FALSE(IstWochentagImZeitraum(TZETDay::zetMonday, Datum(2025, 9, 9), Datum(2025, 9, 14)));
    // A range that ends before it begins contains no day, not even the Monday it starts on.
    EXPECT_FALSE(IstWochentagImZeitraum(TZETDay::zetMonday, Datum(2025, 9, 8), Datum(2025, 9, 7)));
    // Only Monday 15 September remains, so the two ranges below differ in whether they reach
    // beyond its beginning.
    S.MathA->SetWochen(W({3}));
    EXPECT_TRUE(TerminInWochenbereich(Plan(), S.MathAMo, Datum(2025, 9, 8), Datum(2025, 9, 16)));
    EXPECT_FALSE(TerminInWochenbereich(Plan(), S.MathAMo, Datum(2025, 9, 8), Datum(2025, 9, 15)));  // 0:00 counts to the day before
    // A range that runs past the period's end still tries the weeks inside it.
    S.MathA->SetWochen(W({48}));
    EXPECT_TRUE(TerminInWochenbereich(Plan(), S.MathAMo, Datum(2026, 7, 20), Datum(2026, 8, 15)));
}

// Looks for occurrences between two points in time; here the hours matter as well as the day.
TEST_F(uPlaneintraege_Termine, OccurrencesInARange)
{
    TZETDateTime start = 0, end = 0;
    EXPECT_TRUE(FindTerminVorkommenImBereich(S.MathAMo, start, end, Datum(2025, 9, 8), Datum(2025, 9, 9)));
    EXPECT_EQ(start, DatumUhr(2025, 9, 8, 8, 0));
    EXPECT_FALSE(IstTerminImBereich(S.MathAMo, Datum(2025, 9, 9), Datum(2025, 9, 14)));
    // The right day, but the lesson ended at 8:45. In the next line the range starts at 8:30 and
    // catches its last 15 minutes.
    EXPECT_FALSE(IstTerminImBereich(S.MathAMo, DatumUhr(2025, 9, 8, 9, 0), DatumUhr(2025, 9, 8, 10, 0)));
    EXPECT_TRUE(IstTerminImBereich(S.MathAMo, DatumUhr(2025, 9, 8, 8, 30), DatumUhr(2025, 9, 8, 10, 0)));
    // Asks the lesson and not a single appointment: of its two, only the one on Wednesday the 10th
    // lies in the range.
    EXPECT_EQ(FindTerminImBereich(S.MathA, Datum(2025, 9, 9), Datum(2025, 9, 11)), S.MathAMi);
    EXPECT_EQ(FindTerminImBereich(S.MathA, Datum(2025, 9, 11), Datum(2025, 9, 13)), nullptr);
    // Takes no range and starts with the period, so it finds the first Wednesday, 3 September.
    EXPECT_TRUE(FindErstesTerminVorkommen(Plan(), nullptr, S.MathAMi, start, end));
    EXPECT_EQ(start, DatumUhr(2025, 9, 3, 8, 50));
    // Compares times of day alone. 10:00 to 10:40 is shared here; in the next line the spans only
    // touch at 10:40, which does not count.
    EXPECT_TRUE(TerminTageszeitenUeberschneiden(S.MathAMi, Uhr(10, 0), Uhr(11, 0)));
    EXPECT_FALSE(TerminTageszeitenUeberschneiden(S.MathAMi, Uhr(10, 40), Uhr(11, 0)));
}

// Validity is the overlap of several ranges: the latest start and the earliest end win. The steps
// add up, each one applied on top of those before it, so their order cannot be changed without new
// expected dates.
TEST_F(uPlaneintraege_Termine, ValidityNarrowsStepByStep)
{
    // Apply makes one more change to the same school; Von and Bis are the validity after it.
    struct Step { std::function<void()> Apply; double Von, Bis; };
    TZETZeitraum* classWindow = nullptr;
    const Step steps[] = {
        {[] {}, Datum(2025, 9, 1), Datum(2026, 7, 31)},
        {[&] { S.MathA->SetGueltigVon(Datum(2025, 9, 15)); }, Datum(2025, 9, 15), Datum(2026, 7, 31)},
        {[&] {
             classWindow = B.Zeitfenster(QStringLiteral("K"), Datum(2025, 10, 1), Datum(2026, 6, 30));
             S.K5a->SetZeitraum(classWindow);
         },
         Datum(2025, 10, 1), Datum(2026, 6, 30)},
        {[&] { S.K5a->SetZeitraumEnde(Datum(2025, 12, 19)); }, Datum(2025, 10, 1), Datum(2025, 12, 19)},
        {[&] { S.MathA->SetZeitraum(B.Zeitfenster(QStringLiteral("L"), Datum(2025, 11, 3), Datum(2026, 3, 31))); },
         Datum(2025, 11, 3), Datum(2025, 12, 19)},
    };
    for (const Step& step : steps) {
        step.Apply();
        // Set to 0 anew for each step, so that a result left over from the step before cannot pass
        // for a new one.
        TZETDate von = 0, bis = 0;
        GetTerminGueltigkeit(Plan(), S.MathAMo, von, bis);
        EXPECT_EQ(von, step.Von);
        EXPECT_EQ(bis, step.Bis);
    }
    // The timetable period in place of the plan's validity.
    B.Gueltigkeit(Datum(2025, 11, 10), Datum(2025, 11, 30));
    TZETDate von = 0, bis = 0;
    // The plan's validity, 10 to 30 November, lies wholly inside the range of the last step and
    // therefore sets both ends.
    GetTerminGueltigkeit(Plan(), S.MathAMo, von, bis);
    EXPECT_EQ(von, Datum(2025, 11, 10));
    EXPECT_EQ(bis, Datum(2025, 11, 30));
    // Leaves the plan's validity out, so the ends come again from the lesson's window, 3 November,
    // and the class's end, 19 December.
    GetTerminStundenplanGueltigkeit(Plan(), S.MathAMo, von, bis);
    EXPECT_EQ(von, Datum(2025, 11, 3));
    EXPECT_EQ(bis, Datum(2025, 12, 19));
    EXPECT_TRUE(IstTerminGueltigAm(Plan(), S.MathAMo, Datum(2025, 11, 10)));
    // 1 December is after the plan's validity but within the timetable range. The two lines below
    // put the same date to both questions and must get opposite answers.
    EXPECT_FALSE(IstTerminGueltigAm(Plan(), S.MathAMo, Datum(2025, 12, 1)));
    EXPECT_TRUE(IstTerminImStundenplanzeitraum(Plan(), S.MathAMo, DatumUhr(2025, 12, 1, 8, 0), DatumUhr(2025, 12, 1, 8, 45)));
    EXPECT_FALSE(IstTerminGueltig(Plan(), S.MathAMo, DatumUhr(2025, 12, 1, 8, 0), DatumUhr(2025, 12, 1, 8, 45)));
}

// Checks whether two appointments can meet at all, first by their validity and then by their weeks
// and blocks.
TEST_F(uPlaneintraege_Termine, ValidityOfTwoAppointments)
{
    S.MathA->SetGueltigBis(Datum(2025, 12, 19));
    S.DeutschA->SetGueltigVon(Datum(2026, 1, 5));
    EXPECT_FALSE(TerminGueltigkeitenUeberschneiden(Plan(), S.MathAMo, S.DeutschADi));
    // Both are now valid on 19 December. The ends belong to the validity, so this one common day
    // is enough.
    S.DeutschA->SetGueltigVon(Datum(2025, 12, 19));
    EXPECT_TRUE(TerminGueltigkeitenUeberschneiden(Plan(), S.MathAMo, S.DeutschADi));
    TZETVeranstaltung* once = B.Veranstaltung(S.D, {S.K5b}, {S.SCH});
    once->SetReoccur(false);
    TZETTermin* t = B.Termin(once, TZETDay::zetNoDay, DatumUhr(2026, 1, 7, 9, 0), DatumUhr(2026, 1, 7, 10, 0));
    // The one-off appointment is valid only on its own day, 7 January, and MathA has ended by
    // then.
    EXPECT_FALSE(TerminGueltigkeitenUeberschneiden(Plan(), S.MathAMo, t));
    EXPECT_TRUE(TerminGueltigkeitenUeberschneiden(Plan(), t, S.DeutschADi));
    EXPECT_TRUE(TermineInGleicherWoche(t, S.DeutschADi));
    S.DeutschA->SetWochen(W({3}));
    // Asked with the arguments the other way round from the check above.
    EXPECT_FALSE(TermineInGleicherWoche(S.DeutschADi, t));  // 7 January 2026 is in plan week 19
    // Only the weeks are compared, not the days, so Monday and Thursday agree.
    EXPECT_TRUE(TermineInGleicherWoche(S.MathAMo, S.SportABDo));  // other weekdays in shared weeks
    EXPECT_TRUE(IstGleicherTerminOderBlock(S.MathAMo, S.MathAMo));
    EXPECT_FALSE(IstGleicherTerminOderBlock(S.MathAMo, S.MathAMi));
    // The block identity is set on the appointments themselves. Equal identities are enough for
    // this question; no molecules are built here.
    S.MathAMo->SetBlockID(QStringLiteral("B1.1"));
    S.MathBFr->SetBlockID(QStringLiteral("B1.1"));
    EXPECT_TRUE(IstGleicherTerminOderBlock(S.MathAMo, S.MathBFr));
}

// Net time is the span less the breaks between the rows of the time frame. Three things switch the
// deduction off: the flag, a missing frame, and a frame that does not book adaptively.
TEST_F(uPlaneintraege_Termine, NetMinutesDeductBreaksOnlyWhenBookingAdaptively)
{
    TZETZeitrahmen* frame = B.Zeitrahmen();  // rows 08:00-08:45, 08:50-09:35, 09:55-10:40, ...
    const double from = DatumUhr(2025, 9, 8, 8, 0), to = DatumUhr(2025, 9, 8, 10, 40);
    EXPECT_FLOAT_EQ(GetNettoMinuten(frame, false, from, to), 135);  // 160 - 5 - 20
    EXPECT_FLOAT_EQ(GetNettoMinuten(frame, true, from, to), 160);
    EXPECT_FLOAT_EQ(GetNettoMinuten(nullptr, false, from, to), 160);
    // 135 net minutes in units of 45 make 3.
    EXPECT_FLOAT_EQ(GetNettoStunden(frame, from, to, 45), 3);
    // A unit of 0 gives the minutes unchanged, so there is no division by zero.
    EXPECT_FLOAT_EQ(GetNettoStunden(frame, from, to, 0), 135);
    // Takes the length of a unit from the plan, and 45 minutes again give 3.
    EXPECT_FLOAT_EQ(GetNettoPlanStunden(Plan(), frame, from, to), 3);
    frame->SetBookAdaptive(false);
    EXPECT_FLOAT_EQ(GetNettoMinuten(frame, false, from, to), 160);
    // Set back because the durations below count on the breaks being deducted.
    frame->SetBookAdaptive(true);

    // 8:50 to 10:40 is 110 minutes; the break from 9:35 to 9:55 leaves 90.
    EXPECT_FLOAT_EQ(GetTerminDauer(S.MathAMi, frame), 90);
    EXPECT_FLOAT_EQ(GetTerminDauer(S.MathAMi, nullptr), 110);
    S.MathAMi->SetAttribute(uint8_t(1) << 5);  // breaks count
    EXPECT_FLOAT_EQ(GetTerminDauer(S.MathAMi, frame), 110);
    // Cleared again, or the lesson count below would include the break.
    S.MathAMi->SetAttribute(0);
    // Given no frame, this still gives 90 / 45 = 2, whereas GetTerminDauer without a frame counts
    // the full 110 minutes.
    EXPECT_FLOAT_EQ(GetTerminLektionen(S.MathAMi, nullptr), 2);
    EXPECT_FLOAT_EQ(GetTerminDauerFuerObjekt(S.K5a, S.MathAMi), 90);
    TZETTermin* late = B.Termin(S.DeutschA, TZETDay::zetTuesday, Uhr(22, 0), Uhr(0, 0));
    // An end at 0:00 is read as midnight here too, so the result is 120 and not negative.
    EXPECT_FLOAT_EQ(GetTerminDauer(late, nullptr), 120);
    TZETTermin* open = B.Termin(S.DeutschA, TZETDay::zetNoDay, 0, 0);
    // An unscheduled appointment has no times to subtract, so its required duration stands in.
    open->SetSollDauer(45);
    EXPECT_FLOAT_EQ(GetTerminDauer(open, frame), 45);
    S.MathAMi->SetSollDauer(90);
    EXPECT_TRUE(IstDoppelstunde(S.MathAMi));
    // One minute more than two units of 45 is no longer a double lesson.
    S.MathAMi->SetSollDauer(91);
    EXPECT_FALSE(IstDoppelstunde(S.MathAMi));
    // Plain addition without breaks: 8:50 plus the 91 minutes set above is 10:21.
    EXPECT_EQ(GetSollEnde(S.MathAMi, DatumUhr(2025, 9, 10, 8, 50)), DatumUhr(2025, 9, 10, 10, 21));
    // The end of the last row of the frame.
    EXPECT_EQ(GetZeitrahmenSchluss(frame), Uhr(13, 25));
}

// Adds up a lesson's appointments in minutes and in units of 45, limited by object, week and kind
// of count.
TEST_F(uPlaneintraege_Termine, LessonHoursAndLessonCounts)
{
    EXPECT_FLOAT_EQ(GetVeranstaltungsStunden(S.MathA, nullptr, 0, 0), 135);  // 45 + 90
    EXPECT_FLOAT_EQ(GetVeranstaltungsStunden(S.MathA, nullptr, 1, 0), 135);
    // With 2 or 3 as the third argument the lesson counts for nothing; with 0 or 1 it counts in
    // full.
    EXPECT_FLOAT_EQ(GetVeranstaltungsStunden(S.MathA, nullptr, 2, 0), 0);
    EXPECT_FLOAT_EQ(GetVeranstaltungsStunden(S.MathA, nullptr, 3, 0), 0);
    // The class 5b does not take part in MathA, so nothing is counted for it.
    EXPECT_FLOAT_EQ(GetVeranstaltungsStunden(S.MathA, S.K5b, 0, 0), 0);
    // Asks for one plan week: week 2 is an ordinary one with both appointments.
    EXPECT_FLOAT_EQ(GetVeranstaltungsStunden(S.MathA, S.K5a, 0, 2), 135);
    EXPECT_FLOAT_EQ(GetVeranstaltungsStunden(S.MathA, S.K5a, 0, 7), 0);  // autumn holidays
    // 135 minutes / 45 = 3 units for one week.
    EXPECT_FLOAT_EQ(GetVeranstaltungsLektionen(S.K5a, S.MathA, nullptr, false, true), 3);
    B.Einstellungen()->SetStatistikWochenAnzahl(40);
    // With the last flag false the weekly 3 units are multiplied by the 40 statistics weeks set
    // just above: 120.
    EXPECT_FLOAT_EQ(GetVeranstaltungsLektionen(S.K5a, S.MathA, nullptr, false, false), 120);
    EXPECT_FLOAT_EQ(GetVeranstaltungsLektionen(S.K5a, S.MathA, nullptr, true, true), 0);
    S.MathA->SetReoccur(false);
    // A lesson that does not recur has no weekly count.
    EXPECT_FLOAT_EQ(GetVeranstaltungsLektionen(S.K5a, S.MathA, nullptr, false, true), 0);
}

// Cuts an appointment down to the part inside a span and converts that part into units.
TEST_F(uPlaneintraege_Termine, PartsOfAnAppointmentInASpan)
{
    TZETDateTime start = 0, end = 0;
    EXPECT_TRUE(GetTerminAnteil(S.MathAMi, start, end, Datum(2025, 9, 10), Datum(2025, 9, 11)));
    EXPECT_EQ(start, DatumUhr(2025, 9, 10, 8, 50));
    EXPECT_EQ(end, DatumUhr(2025, 9, 10, 10, 40));
    // The span lies within the appointment, so both ends come from the span. Above, where it
    // covers the whole day, they come from the appointment.
    EXPECT_TRUE(GetTerminAnteil(S.MathAMi, start, end, DatumUhr(2025, 9, 10, 9, 0), DatumUhr(2025, 9, 10, 10, 0)));
    EXPECT_EQ(start, DatumUhr(2025, 9, 10, 9, 0));
    EXPECT_EQ(end, DatumUhr(2025, 9, 10, 10, 0));
    // The appointment is over at 10:40, before the span begins, so there is no part to return.
    EXPECT_FALSE(GetTerminAnteil(S.MathAMi, start, end, DatumUhr(2025, 9, 10, 11, 0), Datum(2025, 9, 11)));
    // 09:00-10:00 less the break 09:35-09:55: 40 minutes of 45.
    EXPECT_FLOAT_EQ(GetTerminAnteilLektionen(Plan(), S.MathAMi, nullptr, DatumUhr(2025, 9, 10, 9, 0),
                                             DatumUhr(2025, 9, 10, 10, 0)),
                    40.0f / 45.0f);
}

// Lists the real dates of a weekly appointment and the texts made from them.
TEST_F(uPlaneintraege_Termine, DatesOfAnAppointment)
{
    // Ends on a Monday within the holidays, so that holidays and validity both cut the list.
    S.MathA->SetGueltigBis(Datum(2025, 10, 20));
    QList<TZETDate> dates;
    // Mondays from 1 September; 13 and 20 October are holidays.
    EXPECT_EQ(GetTerminDaten(S.MathAMo, dates, 0), 6);
    const QList<TZETDate> expected = {Datum(2025, 9, 1), Datum(2025, 9, 8), Datum(2025, 9, 15), Datum(2025, 9, 22),
                                      Datum(2025, 9, 29), Datum(2025, 10, 6)};
    EXPECT_EQ(dates, expected);
    QString text;
    EXPECT_EQ(GetTerminDatenText(S.MathAMo, QStringLiteral("dd.mm."), text), 6);
    EXPECT_EQ(text, QStringLiteral("01.09., 08.09., 15.09., 22.09., 29.09., 06.10."));
    // W in the format stands for the ISO week, not the plan week: 8 September is in plan week 2
    // and ISO week 37.
    EXPECT_EQ(FormatTerminDatum(S.MathAMo, QStringLiteral("W"), Datum(2025, 9, 8)), QStringLiteral("37"));
    EXPECT_EQ(FormatTerminDatum(S.MathAMo, QStringLiteral("dd.mm. (W)"), Datum(2025, 9, 8)),
              QStringLiteral("08.09. (37)"));
    // The format comes from the plan's settings and yields ISO weeks here, for the same six
    // Mondays.
    EXPECT_EQ(GetTerminDatenTextNachEinstellung(S.MathAMo), QStringLiteral("36, 37, 38, 39, 40, 41"));
    EXPECT_TRUE(HabenTermineGemeinsamesDatum(S.MathAMo, S.MathAMo));
    // Monday and Wednesday of the same lesson share all their weeks but no date.
    EXPECT_FALSE(HabenTermineGemeinsamesDatum(S.MathAMo, S.MathAMi));
    TZETTermin* open = B.Termin(S.DeutschA, TZETDay::zetNoDay, 0, 0);
    dates.clear();
    // An appointment without a time has no dates; the count is 0.
    EXPECT_EQ(GetTerminDaten(open, dates, 0), 0);
}

// Checks the texts for validity, weeks, periods and times. Settings and periods are changed on the
// way and partly set back, so later lines depend on earlier ones.
TEST_F(uPlaneintraege_Termine, ValidityWeekAndDayTexts)
{
    EXPECT_EQ(GetGueltigkeitText(S.MathAMo), QString());
    S.MathA->SetGueltigVon(Datum(2025, 9, 15));
    EXPECT_EQ(GetGueltigkeitText(S.MathAMo), QStringLiteral("von 15.09.2025"));
    S.MathA->SetGueltigBis(Datum(2025, 12, 19));
    EXPECT_EQ(GetGueltigkeitText(S.MathAMo), QStringLiteral("von 15.09.2025 bis 19.12.2025"));
    // 0 as a date means no limit on that side, and its half of the text disappears.
    S.MathA->SetGueltigVon(0);
    EXPECT_EQ(GetGueltigkeitText(S.MathAMo), QStringLiteral("bis 19.12.2025"));
    // Removes the last limit; otherwise the week text of the lesson further down would end in
    // December and not with week 31.
    S.MathA->SetGueltigBis(0);

    // A lesson that does not recur is called one-off whatever its set of weeks holds.
    EXPECT_EQ(GetWochenText(Plan(), false, W({1}), true), QStringLiteral("Einmalig"));
    // An empty set stands for no restriction and therefore for every week.
    EXPECT_EQ(GetWochenText(Plan(), true, TZETWeeks(), true), QStringLiteral("Jede Woche"));
    // Plan weeks are shown as ISO weeks: 1 to 3 become 36 to 38. The flag decides whether the
    // prefix from the settings is put around them.
    EXPECT_EQ(GetWochenText(Plan(), true, W({1, 2, 3}), true), QStringLiteral("[KW 36-38]"));
    EXPECT_EQ(GetWochenText(Plan(), true, W({1, 2, 3}), false), QStringLiteral("36-38"));
    B.Einstellungen()->SetWochenPrefix(QStringLiteral("%d"));  // a prefix that can't take the text
    // The text is given without the unusable prefix, so no stray format character shows.
    EXPECT_EQ(GetWochenText(Plan(), true, W({1, 2, 3}), true), QStringLiteral("36-38"));
    // Put back because the texts below expect the brackets again.
    B.Einstellungen()->SetWochenPrefix(QStringLiteral("[KW %s]"));
    // Bounded by the validity, the weeks 1 to 48 of the plan are not "every week".
    EXPECT_EQ(GetVeranstaltungsWochenText(S.MathA), QStringLiteral("[KW 36-31]"));

    TZETPeriode* period = B.Periode(QStringLiteral("A"), W({2, 3}));
    S.MathAMo->SetPeriode(period);
    // Week 2 belongs to the period, so the text starts with "Diese". Two neighbouring weeks are
    // joined by a comma; the three above became a range.
    EXPECT_EQ(GetTerminWochenbeschreibung(S.MathAMo, 2), QStringLiteral("Diese, [KW 37,38]"));
    // Week 5 is outside the period, and the text stays empty.
    EXPECT_EQ(GetTerminWochenbeschreibung(S.MathAMo, 5), QString());
    // 0 asks about no particular week, so the weeks appear without "Diese".
    EXPECT_EQ(GetTerminWochenbeschreibung(S.MathAMo, 0), QStringLiteral("[KW 37,38]"));
    EXPECT_EQ(GetTerminPeriodeText(S.MathAMo), QStringLiteral("A"));
    EXPECT_EQ(GetTerminPeriodeText(S.MathAMi), QString());
    S.MathA->SetPeriode(B.Periode(QStringLiteral("HJ"), W({1})));
    // MathAMi has no period of its own and shows that of its lesson, in brackets to mark it as
    // inherited.
    EXPECT_EQ(GetTerminPeriodeText(S.MathAMi), QStringLiteral("(HJ)"));
    S.MathA->SetPeriode(nullptr);
    S.MathAMo->SetPeriode(nullptr);

    EXPECT_EQ(GetTerminTagZeitText(Plan(), S.MathAMo, true), QStringLiteral("Mo 08:00-08:45"));
    EXPECT_EQ(GetTerminTagZeitText(Plan(), S.MathAMo, false), QStringLiteral("08:00-08:45"));
    TZETVeranstaltung* once = B.Veranstaltung(S.D, {S.K5b}, {S.SCH});
    once->SetReoccur(false);
    TZETTermin* t = B.Termin(once, TZETDay::zetNoDay, DatumUhr(2025, 9, 10, 9, 0), DatumUhr(2025, 9, 10, 10, 0));
    // A one-off appointment shows its date ahead of the weekday, since the weekday alone would not
    // identify it.
    EXPECT_EQ(GetTerminTagZeitText(Plan(), t, true), QStringLiteral("10.09 Mi 09:00-10:00"));
    EXPECT_EQ(GetTerminWochenbeschreibung(t, 0), QStringLiteral("Einmalig 10.09 Mi 09:00-10:00"));
}

// Unschedules a block through one of its appointments and restores it, checking that the others
// follow and that the old times survive in between.
TEST_F(uPlaneintraege_Termine, AMoleculeIsUnscheduledAndRestored)
{
    // Two appointments with one block identity form one molecule.
    S.MathAMo->SetBlockID(QStringLiteral("B7.1"));
    S.MathBFr->SetBlockID(QStringLiteral("B7.1"));
    // The molecules are worked out from the block identities only in this call; setting the
    // identities alone does not yet connect the two appointments.
    Plan()->Molecules()->Update();
    // Stops the test if there is no molecule, because the next line dereferences it.
    ASSERT_NE(S.MathAMo->Molecule(), nullptr);
    ASSERT_EQ(S.MathAMo->Molecule()->Atoms()->Count(), 2);
    // Called on one appointment only; the loop below checks both.
    EntplaneMolekuel(S.MathAMo);
    for (const TZETTermin* t : {S.MathAMo, S.MathBFr}) {
        EXPECT_FALSE(t->Scheduled());
        // Unscheduling keeps the former times in the Org fields, and restoring depends on them.
        // Both lessons run from 8:00 to 8:45, so one loop can check the two.
        EXPECT_EQ(t->OrgStart(), Uhr(8, 0));
        EXPECT_EQ(t->OrgEnde(), Uhr(8, 45));
    }
    // The weekdays differ, which shows that each appointment keeps its own and does not take over
    // the first one's.
    EXPECT_EQ(S.MathAMo->OrgWochentag(), TZETDay::zetMonday);
    EXPECT_EQ(S.MathBFr->OrgWochentag(), TZETDay::zetFriday);
    EXPECT_TRUE(S.MathAMi->Scheduled());  // not of the molecule
    // Again called for one appointment; the check on MathBFr below shows that the other was
    // restored with it.
    StelleMolekuelZeitenWiederHer(S.MathAMo);
    EXPECT_EQ(S.MathAMo->Start(), Uhr(8, 0));
    EXPECT_EQ(S.MathAMo->Ende(), Uhr(8, 45));
    EXPECT_EQ(S.MathBFr->Wochentag(), TZETDay::zetFriday);
    // Both calls must accept null and do nothing.
    EntplaneMolekuel(nullptr);
    StelleMolekuelZeitenWiederHer(nullptr);
}

// Works out where an appointment of a required length ends, counted in rows of the time frame or
// in plain minutes.
TEST_F(uPlaneintraege_Termine, TheRequiredEndInAnAdaptiveTimeFrame)
{
    TZETZeitrahmen* frame = B.Zeitrahmen();  // one unit per row of 45 minutes
    S.MathAMi->SetSollDauer(90);
    // Two units from the row of 08:50: the end of the row of 09:55.
    EXPECT_EQ(GetSollEndeImZeitrahmen(S.MathAMi, frame, DatumUhr(2025, 9, 10, 8, 50)), DatumUhr(2025, 9, 10, 10, 40));
    // Without adaptive booking the 90 minutes are simply added: 8:50 gives 10:20, which leaves out
    // the 20 minutes of the break.
    frame->SetBookAdaptive(false);
    EXPECT_EQ(GetSollEndeImZeitrahmen(S.MathAMi, frame, DatumUhr(2025, 9, 10, 8, 50)), DatumUhr(2025, 9, 10, 10, 20));
}

} // namespace tuPlaneintraege_Termine_
