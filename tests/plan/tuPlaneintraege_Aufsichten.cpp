/*
 * Checks how teachers' supervision duties are dated, found, listed, put into words and counted,
 * and on the same plan also gap lessons, lent resources and a teacher's whereabouts. The fixture
 * extends a standard school before each test; the tests then query the plan functions and compare
 * with values worked out by hand. A recurring duty is asked for by weekday and clock time, a dated
 * one by full date and time, and many functions accept both forms. Several tests alter the plan
 * between their checks, so the order of steps inside a test matters.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "plan/uPlaneintraege.h"
#include "tests/plan/PlanFixture.h"
#include "tests/plan/PlanFixtureSupport.h"

namespace tuPlaneintraegeAufsichten_ {

using plantests::Datum;
using plantests::DatumUhr;
using plantests::Uhr;

// Times are sums of day fractions in floating point, so equal times can differ in the last digits.
// A difference below one second, 1/86400 of a day, counts as equal.
bool GleicheZeit(double A, double B)
{
    return std::fabs(A - B) < 1.0 / (24 * 60 * 60);
}

// The standard school (HOF, SCH, Monday 09:35-09:55 exactly in the break
// between rows 2 and 3; KRA stands in on 8 September) with:
// - a one-off duty of KRA in HOF on Wednesday 17 September 12:30-12:40;
// - a Tuesday duty of MUE in HOF 13:25-13:45 (after the last row);
// - R101 among the rooms of HOF;
// - a teacher NEU with Tuesday lessons in rows 2 and 3 (D in R102) and an
//   extra Monday lesson of MUE in row 4 (M in R102);
// - a blocking (a time preference of type 1) of KRA on Fridays 08:00-09:00;
// - SP forbids a supervision right after it; KRA teaches D on Thursdays
//   14:00-14:45 after SP.
struct TAufsichten : plantests::TPlanFixture
{
    // The pointer is const, but the objects it leads to are not. SetUp and the tests change rooms,
    // subjects and substitutions through it.
    const plantests::TStandardSchule* S = nullptr;
    TZETAufsicht* Einmalig = nullptr;
    TZETAufsicht* MUEDi = nullptr;
    TZETLehrer* NEU = nullptr;

    void SetUp() override
    {
        S = &B.Schule();
        // No weekday together with full dates makes a one-off duty. The next one has a weekday and
        // bare clock times and therefore recurs every week.
        Einmalig = B.Aufsicht(S->Hof, S->KRA, TZETDay::zetNoDay, DatumUhr(2025, 9, 17, 12, 30),
                              DatumUhr(2025, 9, 17, 12, 40));
        MUEDi = B.Aufsicht(S->Hof, S->MUE, TZETDay::zetTuesday, Uhr(13, 25), Uhr(13, 45));
        // Makes R101 part of the area, which is what the text "In Bereichsnähe." in the
        // availability test depends on. Friday's lesson in R102 lacks that remark for HOF and gets
        // it for an area holding R102.
        S->Hof->Raeume()->Add(S->R101);
        NEU = B.Lehrer(QStringLiteral("NEU"));
        TZETVeranstaltung* d = B.Veranstaltung(S->D, {S->K5b}, {NEU}, {S->R102});
        // The two lessons end at 09:35 and start at 09:55, so they enclose the break with no
        // minute to spare. The availability test needs exactly that for its result asFreiKnapp.
        B.Termin(d, TZETDay::zetTuesday, Uhr(8, 50), Uhr(9, 35));
        B.Termin(d, TZETDay::zetTuesday, Uhr(9, 55), Uhr(10, 40));
        // KRA teaches after sport on Thursdays too.
        B.Termin(B.Veranstaltung(S->D, {S->K5b}, {S->KRA}, {S->R102}), TZETDay::zetThursday, Uhr(14, 0),
                 Uhr(14, 45));
        TZETVeranstaltung* m = B.Veranstaltung(S->M, {S->K5b}, {S->MUE}, {S->R102});
        // Gives MUE a lesson after the Monday break as well: from the end of the duty at 09:55 to
        // 10:45 there are 50 minutes.
        B.Termin(m, TZETDay::zetMonday, Uhr(10, 45), Uhr(11, 30));
        auto* sperrung = NewDataObject<TZETZeitpraeferenz>(S->KRA->Zeitpraeferenzen());
        // Start and end of the weekday range are the same, so the blocking covers Friday alone.
        sperrung->SetWochenstart(TZETDay::zetFriday);
        sperrung->SetWochenende(TZETDay::zetFriday);
        sperrung->SetStart(Uhr(8, 0));
        sperrung->SetEnde(Uhr(9, 0));
        S->KRA->Zeitpraeferenzen()->Add(sperrung);
        S->SP->SetKeineAufsicht(true);
        // Has to come after the last appointment is made. GapLessons adds more of them and calls
        // it again.
        plantests::LehrerInTermine(Plan());
    }
};

} // namespace tuPlaneintraegeAufsichten_

using uPlaneintraegeAufsichten = tuPlaneintraegeAufsichten_::TAufsichten;
using tuPlaneintraegeAufsichten_::GleicheZeit;
using plantests::Datum;
using plantests::DatumUhr;
using plantests::Uhr;

TEST_F(uPlaneintraegeAufsichten, DatesOfASupervisionInAPlanWeek)
{
    // Both variables are reused by the calls below, so a check on them refers to the latest call
    // that filled them.
    double s = 0, e = 0;
    // Week 2 starts on Monday 8 September.
    EXPECT_TRUE(GetAufsichtZeiten(S->AufsichtMo, 2, s, e));
    EXPECT_TRUE(GleicheZeit(s, DatumUhr(2025, 9, 8, 9, 35)));
    EXPECT_TRUE(GleicheZeit(e, DatumUhr(2025, 9, 8, 9, 55)));
    // Without a week: the weekday in plan week 1.
    EXPECT_TRUE(GetAufsichtZeiten(S->AufsichtMo, 0, s, e));
    // Week 0 stands for no week: Monday of plan week 1 is 1 September.
    EXPECT_TRUE(GleicheZeit(s, DatumUhr(2025, 9, 1, 9, 35)));
    // Week 7 is the first week of the autumn holidays (13 October).
    EXPECT_FALSE(GetAufsichtZeiten(S->AufsichtMo, 7, s, e));
    // A result of false does not mean that the times are untouched. In the holidays the start is
    // still worked out, so callers have to go by the returned value.
    EXPECT_TRUE(GleicheZeit(s, DatumUhr(2025, 10, 13, 9, 35)));
    // The one-off duty only in its own week 3.
    EXPECT_FALSE(GetAufsichtZeiten(Einmalig, 0, s, e));
    EXPECT_FALSE(GetAufsichtZeiten(Einmalig, 2, s, e));
    // Week 2 starts on 8 September and week 3 on the 15th, so the 17th lies in week 3. Without a
    // week a one-off duty has no date to fall back on and gives false.
    EXPECT_TRUE(GetAufsichtZeiten(Einmalig, 3, s, e));
    EXPECT_TRUE(GleicheZeit(s, DatumUhr(2025, 9, 17, 12, 30)));
    EXPECT_FALSE(GetAufsichtZeiten(nullptr, 2, s, e));
}

TEST_F(uPlaneintraegeAufsichten, SupervisionsAtATime)
{
    EXPECT_EQ(FindLehrerAufsichtZurZeit(S->SCH, DatumUhr(2025, 9, 15, 9, 40), DatumUhr(2025, 9, 15, 9, 50)),
              S->AufsichtMo);
    EXPECT_EQ(FindLehrerAufsichtZurZeit(S->SCH, DatumUhr(2025, 9, 16, 9, 40), DatumUhr(2025, 9, 16, 9, 50)),
              nullptr);
    // Half-open: a span starting at the duty's end does not meet it.
    EXPECT_EQ(FindLehrerAufsichtZurZeit(S->SCH, DatumUhr(2025, 9, 15, 9, 55), DatumUhr(2025, 9, 15, 10, 0)),
              nullptr);
    // 13 October is a Monday, so weekday and clock time fit the duty; the holidays rule it out.
    // The next check uses 3 August 2026, also a Monday, where again the date has to decide.
    EXPECT_EQ(FindLehrerAufsichtZurZeit(S->SCH, DatumUhr(2025, 10, 13, 9, 40), DatumUhr(2025, 10, 13, 9, 50)),
              nullptr);
    EXPECT_EQ(FindLehrerAufsichtZurZeit(S->SCH, DatumUhr(2026, 8, 3, 9, 40), DatumUhr(2026, 8, 3, 9, 50)),
              nullptr);
    // An overlap is enough. The span from 12:35 to 12:50 runs past the end of the duty at 12:40
    // and still finds it.
    EXPECT_EQ(FindLehrerAufsichtZurZeit(S->KRA, DatumUhr(2025, 9, 17, 12, 35), DatumUhr(2025, 9, 17, 12, 50)),
              Einmalig);

    EXPECT_EQ(FindLehrerAufsichtAmWochentag(S->SCH, TZETDay::zetMonday, Uhr(9, 50), Uhr(10, 0)), S->AufsichtMo);
    EXPECT_EQ(FindLehrerAufsichtAmWochentag(S->SCH, TZETDay::zetTuesday, Uhr(9, 50), Uhr(10, 0)), nullptr);
    // Without a weekday the times are read as full dates, which is how the one-off duty is found.
    // One minute of overlap, 12:30 to 12:31, suffices.
    EXPECT_EQ(FindLehrerAufsichtAmWochentag(S->KRA, TZETDay::zetNoDay, DatumUhr(2025, 9, 17, 12, 0),
                                            DatumUhr(2025, 9, 17, 12, 31)),
              Einmalig);

    // Asked by the teacher who is replaced, SCH. The weekday search further down is asked by the
    // one standing in, KRA, and finds nothing for SCH.
    EXPECT_EQ(FindAufsichtsVertretungZurZeit(S->SCH, DatumUhr(2025, 9, 8, 9, 40), DatumUhr(2025, 9, 8, 9, 45)),
              S->AufsichtsVertretung);
    EXPECT_EQ(FindAufsichtsVertretungZurZeit(S->SCH, DatumUhr(2025, 9, 15, 9, 40), DatumUhr(2025, 9, 15, 9, 45)),
              nullptr);
    // The substitution belongs to 8 September, but this search goes by its weekday and clock time
    // and needs no date.
    EXPECT_EQ(FindVertreterAufsichtAmWochentag(S->KRA, TZETDay::zetMonday, Uhr(9, 40), Uhr(9, 45)),
              S->AufsichtsVertretung);
    EXPECT_EQ(FindVertreterAufsichtAmWochentag(S->SCH, TZETDay::zetMonday, Uhr(9, 40), Uhr(9, 45)), nullptr);

    // The three results come back through references. For SCH the duty is reported together with
    // its substitution; the absence stays null.
    TZETFehlzeit* f = nullptr;
    TZETAufsichtsVertretung* v = nullptr;
    TZETAufsicht* a = nullptr;
    EXPECT_TRUE(FindLehrerAufsicht(S->SCH, TZETDay::zetNoDay, true, f, v, a, DatumUhr(2025, 9, 8, 9, 40),
                                   DatumUhr(2025, 9, 8, 9, 45)));
    EXPECT_EQ(a, S->AufsichtMo);
    EXPECT_EQ(v, S->AufsichtsVertretung);
    EXPECT_EQ(f, nullptr);
    EXPECT_TRUE(FindLehrerAufsicht(S->MUE, TZETDay::zetTuesday, true, f, v, a, Uhr(13, 30), Uhr(13, 35)));
    EXPECT_EQ(a, MUEDi);
    // MUE is absent on this morning, as the availability test shows, but has no duty on Mondays.
    // An absence alone is not a hit.
    EXPECT_FALSE(FindLehrerAufsicht(S->MUE, TZETDay::zetNoDay, true, f, v, a, DatumUhr(2025, 9, 8, 9, 40),
                                    DatumUhr(2025, 9, 8, 9, 45)));
}

TEST_F(uPlaneintraegeAufsichten, SupervisionEntriesOfATeacher)
{
    // The ends are midnight of a Monday, before its duty at 09:35. So w2 to w4 holds the duties of
    // 8 and 15 September but not that of the 22nd.
    const double w2 = Datum(2025, 9, 8), w3 = Datum(2025, 9, 15), w4 = Datum(2025, 9, 22);
    {
        TZETPlanEintragListe list;
        GetLehrerAufsichten(S->SCH, 0, false, &list, w2, w3);
        ASSERT_EQ(list.Count(), 1);
        const TZETPlaneintrag* e = list.Items(0);
        EXPECT_EQ(e->Aufsicht(), S->AufsichtMo);
        EXPECT_EQ(e->Aenderung(), S->AufsichtsVertretung);
        EXPECT_TRUE(GleicheZeit(e->Start(), DatumUhr(2025, 9, 8, 9, 35)));
        EXPECT_TRUE(GleicheZeit(e->Finish(), DatumUhr(2025, 9, 8, 9, 55)));
        ASSERT_EQ(e->Lehrer()->Count(), 1);
        // The list was asked for SCH, but the entry names the teacher who really stands there.
        EXPECT_EQ(e->Lehrer()->GetItem(0), S->KRA);
    }
    struct TCase
    {
        const char* Name;
        TZETLehrer* Lehrer;
        // Mode 0 lists all duties in the span, mode 1 only those substituted or hit by an absence.
        int32_t Modus;
        bool NurVeroeffentlichte;
        double Von;
        double Bis;
        int32_t Anzahl;
    };
    // Mode 1 keeps one of the two Mondays, that of 8 September. KRA has no Monday duty of his own
    // and still gets one entry in that week, through the substitution.
    const TCase cases[] = {
        {"two Mondays", S->SCH, 0, false, w2, w4, 2},
        {"only the substituted one", S->SCH, 1, false, w2, w4, 1},
        {"autumn holidays", S->SCH, 0, false, Datum(2025, 10, 13), Datum(2025, 10, 20), 0},
        {"the substitute's duty", S->KRA, 0, false, w2, w3, 1},
        {"one-off duty in its week", S->KRA, 0, false, w3, w4, 1},
        {"one-off duty, only substituted or absent", S->KRA, 1, false, w3, w4, 0},
        {"no duties", NEU, 0, false, w2, w4, 0},
    };
    for (const TCase& c : cases) {
        TZETPlanEintragListe list;
        GetLehrerAufsichten(c.Lehrer, c.Modus, c.NurVeroeffentlichte, &list, c.Von, c.Bis);
        EXPECT_EQ(list.Count(), c.Anzahl) << c.Name;
    }
    // An unpublished substitution hides the occurrence from published lists.
    S->AufsichtsVertretung->SetNotPublic(true);
    TZETPlanEintragListe published;
    GetLehrerAufsichten(S->SCH, 0, true, &published, w2, w3);
    // The duty is not shown as if SCH still had it. The whole occurrence is left out of the
    // published list.
    EXPECT_EQ(published.Count(), 0);
    EXPECT_FALSE(HatAufsichtenImZeitraum(S->SCH, w2, w3));
    // The substitution concerns 8 September alone, so a week later the duty belongs to SCH again.
    EXPECT_TRUE(HatAufsichtenImZeitraum(S->SCH, w3, w4));
    EXPECT_FALSE(HatAufsichtenImZeitraum(NEU, w2, w4));

    // Counts the Monday duty, the one-off duty and MUE's Tuesday duty. The substitution is not a
    // duty of its own.
    EXPECT_EQ(GetAufsichtenAnzahl(Plan()), 3);
    int32_t minutes = 0;
    // Returns the number of duties and hands back their minutes: 09:35 to 09:55 makes 20. Week 0
    // again means no particular week.
    EXPECT_EQ(GetAufsichtenMinuten(S->SCH, 0, minutes), 1);
    EXPECT_EQ(minutes, 20);
    // The one-off duty counts in its own week 3, from 12:30 to 12:40, which makes 10 minutes.
    EXPECT_EQ(GetAufsichtenMinuten(S->KRA, 3, minutes), 1);
    EXPECT_EQ(minutes, 10);
    EXPECT_EQ(GetAufsichtenMinuten(S->MUE, 3, minutes), 1);
    EXPECT_EQ(minutes, 20);
    EXPECT_EQ(GetAufsichtenMinuten(S->SCH, 7, minutes), 0);
    // The variable held 20 from the call before, so this also checks that it is reset when there
    // is no duty.
    EXPECT_EQ(minutes, 0);

    // A recurring duty alone lands on its weekday in the validity's first week.
    TZETPlanEintragListe recurring;
    AddWiederkehrendeAufsichten(S->MUE, &recurring);
    ASSERT_EQ(recurring.Count(), 1);
    EXPECT_TRUE(GleicheZeit(recurring.Items(0)->Start(), DatumUhr(2025, 9, 2, 13, 25)));
    EXPECT_EQ(recurring.Items(0)->Lehrer()->GetItem(0), S->MUE);
}

TEST_F(uPlaneintraegeAufsichten, CellTexts)
{
    TZETAufsichtsVertretung* v = S->AufsichtsVertretung;
    struct TCase
    {
        const char* Name;
        TZETLehrer* Lehrer;
        TZETAufsicht* Aufsicht;
        TZETAufsichtsVertretung* Vertretung;
        bool MitZeiten;
        TZETFehlzeit* Fehlzeit;
        const char* Text;
    };
    // The plus marks a substitution. The substitute's code is added unless the text is for the
    // substitute, so SCH sees "+KRA (HOF)" and KRA sees "+(HOF)". Brackets go around the area when
    // a duty is handed over or its teacher is absent; with the substitution alone the text is
    // "+HOF". Times appear only when the duty does not fill a break exactly.
    const TCase cases[] = {
        {"plain", S->SCH, S->AufsichtMo, nullptr, false, nullptr, "HOF"},
        {"substituted, seen by the teacher", S->SCH, S->AufsichtMo, v, false, nullptr, "+KRA (HOF)"},
        {"substituted, seen by the substitute", S->KRA, S->AufsichtMo, v, false, nullptr, "+(HOF)"},
        {"substitution alone", S->KRA, nullptr, v, false, nullptr, "+HOF"},
        {"absent", S->MUE, S->AufsichtMo, nullptr, false, S->FehlzeitMUE, "(HOF)"},
        // The duty fills exactly the break between rows 2 and 3.
        {"break duty with times", S->SCH, S->AufsichtMo, nullptr, true, nullptr, "HOF"},
        {"substituted break duty with times", S->SCH, S->AufsichtMo, v, true, nullptr, "+KRA (HOF)"},
        {"duty after the last row with times", S->MUE, MUEDi, nullptr, true, nullptr, "13:25-13:45 HOF"},
        {"nothing", S->MUE, nullptr, nullptr, true, nullptr, ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(GetAufsichtText(c.Lehrer, c.Aufsicht, c.Vertretung, c.MitZeiten, c.Fehlzeit),
                  QString::fromUtf8(c.Text))
            << c.Name;

    TZETPlanEintragListe list;
    // The same wording as in the table, reached this time through a computed entry that brings its
    // duty and substitution along.
    GetLehrerAufsichten(S->SCH, 0, false, &list, Datum(2025, 9, 8), Datum(2025, 9, 9));
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(GetPlaneintragAufsichtText(S->SCH, list.Items(0), false), QStringLiteral("+KRA (HOF)"));
}

TEST_F(uPlaneintraegeAufsichten, AvailabilityForASupervision)
{
    struct TCase
    {
        const char* Name;
        TZETLehrer* Lehrer;
        TZETDay Tag;
        // False checks against the weekly timetable with bare clock times. True checks against the
        // entries of a date, where substitutions and absences count as well.
        bool Datumsmodus;
        double Von;
        double Bis;
        TZETAufsichtStatus Status;
        int32_t Minuten;
        TZETAufsicht* Aufsicht;
        const char* Text;
        // Null stands for HOF. The field comes last and has a default so that only the rows with
        // another area need to fill it in.
        TZETAufsichtsbereich* Bereich = nullptr;
    };
    // An area around R102, where MathB is on Fridays.
    TZETAufsichtsbereich* Nord = B.Aufsichtsbereich(QStringLiteral("NORD"));
    Nord->Raeume()->Add(S->R102);
    const auto mo = TZETDay::zetMonday, di = TZETDay::zetTuesday, mi = TZETDay::zetWednesday,
               don = TZETDay::zetThursday, fr = TZETDay::zetFriday;
    // Some values worked out: after a lesson ending at 08:45 a duty from 09:00 leaves 15 minutes;
    // before one starting at 08:50 a duty until 08:20 leaves 30. Between lessons on 15 September
    // the 115 minutes run from 08:50 to 10:45, although the lesson before ends just as the duty
    // starts. The ban after SP takes precedence over the lesson that follows at 14:00.
    const TCase cases[] = {
        // By the weekly template.
        {"own duty", S->SCH, mo, false, Uhr(9, 40), Uhr(9, 50), TZETAufsichtStatus::asBelegt, 0, S->AufsichtMo,
         "Hat bereits Aufsicht \"HOF\" zu dieser Zeit."},
        {"lesson at the time", S->MUE, mo, false, Uhr(8, 30), Uhr(8, 50), TZETAufsichtStatus::asBelegt, 0, nullptr,
         "Hat Unterricht zu dieser Zeit."},
        {"right after a lesson in the area", S->MUE, fr, false, Uhr(8, 45), Uhr(9, 5),
         TZETAufsichtStatus::asDavorKnapp, 0, nullptr, "Unterrichtsende davor um 08:45. In Bereichsnähe.", Nord},
        {"after a lesson outside the area", S->MUE, fr, false, Uhr(9, 0), Uhr(9, 10),
         TZETAufsichtStatus::asDavorUnterricht, 15, nullptr, "Unterrichtsende davor um 08:45."},
        {"blocked", S->KRA, fr, false, Uhr(8, 10), Uhr(8, 20), TZETAufsichtStatus::asGesperrt, 0, nullptr,
         "Gesperrt zu dieser Zeit."},
        {"only lessons after", S->MUE, mi, false, Uhr(8, 0), Uhr(8, 20), TZETAufsichtStatus::asDanachUnterricht, 30,
         nullptr, "Unterrichtsbeginn danach um 08:50. In Bereichsnähe."},
        {"only lessons after, no gap", S->MUE, mi, false, Uhr(8, 45), Uhr(8, 50), TZETAufsichtStatus::asDanachKnapp,
         0, nullptr, "Unterrichtsbeginn danach um 08:50. In Bereichsnähe."},
        {"lessons before and after", S->MUE, mo, false, Uhr(9, 35), Uhr(9, 55), TZETAufsichtStatus::asFrei, 50,
         nullptr, "Frei. Unterricht davor bis 08:45 und danach ab 10:45. In Bereichsnähe."},
        {"in the break between lessons", NEU, di, false, Uhr(9, 35), Uhr(9, 55), TZETAufsichtStatus::asFreiKnapp,
         0, nullptr, "Frei. Unterricht davor bis 09:35 und danach ab 09:55. Hat Pause zu dieser Zeit."},
        {"after sport, lessons following", S->KRA, don, false, Uhr(13, 25), Uhr(13, 45), TZETAufsichtStatus::asAufsichtsverbot, 0,
         nullptr, "Aufsicht unmittelbar nach \"SP\" verboten."},
        {"no lessons", S->KRA, mo, false, Uhr(9, 0), Uhr(9, 10), TZETAufsichtStatus::asKeinUnterricht, 0, nullptr,
         "Kein Unterricht an diesem Tag."},
        {"one-off duty on the weekday", S->KRA, mi, false, DatumUhr(2025, 9, 17, 12, 35),
         DatumUhr(2025, 9, 17, 12, 45), TZETAufsichtStatus::asBelegt, 0, Einmalig,
         "Hat bereits am 17.09.2025 Aufsicht \"HOF\" zu dieser Zeit."},
        // By the entries of a date.
        {"absent", S->MUE, mo, true, DatumUhr(2025, 9, 8, 9, 0), DatumUhr(2025, 9, 8, 9, 10),
         TZETAufsichtStatus::asAbwesend, 0, nullptr, "Fehlt zu dieser Zeit."},
        {"duty on the date", S->SCH, mo, true, DatumUhr(2025, 9, 15, 9, 40), DatumUhr(2025, 9, 15, 9, 50),
         TZETAufsichtStatus::asBelegt, 0, S->AufsichtMo, "Hat bereits Aufsicht \"HOF\" zu dieser Zeit."},
        {"standing in for a lesson", S->SCH, mo, true, DatumUhr(2025, 9, 8, 8, 0), DatumUhr(2025, 9, 8, 8, 20),
         TZETAufsichtStatus::asBelegt, 0, nullptr, "Hat Unterricht zu dieser Zeit."},
        {"between lessons on a date", S->MUE, mo, true, DatumUhr(2025, 9, 15, 8, 45),
         DatumUhr(2025, 9, 15, 8, 50), TZETAufsichtStatus::asFrei, 115, nullptr,
         "Frei. Unterricht davor bis 08:45 und danach ab 10:45. In Bereichsnähe."},
        {"right after the last lesson of a date", S->MUE, fr, true, DatumUhr(2025, 9, 19, 8, 45),
         DatumUhr(2025, 9, 19, 9, 5), TZETAufsichtStatus::asDavorKnapp, 0, nullptr,
         "Unterrichtsende davor um 08:45."},
    };
    for (const TCase& c : cases) {
        // No row expects -1, so a call that leaves the minutes unset fails even in the rows that
        // expect 0.
        int32_t minutes = -1;
        TZETAufsicht* a = nullptr;
        QString text;
        TZETAufsichtStatus status = TZETAufsichtStatus::asFrei;
        GetAufsichtVerfuegbarkeit(c.Lehrer, c.Bereich ? c.Bereich : S->Hof, c.Tag, c.Datumsmodus, c.Von, c.Bis, minutes, a, text, status);
        // Compared as numbers, so that a failure prints readable values for the enumeration.
        EXPECT_EQ(int(status), int(c.Status)) << c.Name;
        EXPECT_EQ(minutes, c.Minuten) << c.Name;
        EXPECT_EQ(a, c.Aufsicht) << c.Name;
        // Both sides are UTF-8 here, which keeps the umlauts in the texts comparable.
        EXPECT_EQ(text.toStdString(), std::string(c.Text)) << c.Name;
    }
}

TEST_F(uPlaneintraegeAufsichten, GapLessons)
{
    // GAP teaches on Tuesdays in rows 1 and 4 (9 September).
    TZETLehrer* gap = B.Lehrer(QStringLiteral("GAP"));
    TZETVeranstaltung* v = B.Veranstaltung(S->M, {S->K5b}, {gap}, {S->R102});
    B.Termin(v, TZETDay::zetTuesday, Uhr(8, 0), Uhr(8, 45));
    B.Termin(v, TZETDay::zetTuesday, Uhr(10, 45), Uhr(11, 30));
    // Repeated because the appointments above were made after SetUp had already called it.
    plantests::LehrerInTermine(Plan());
    const double tag = Datum(2025, 9, 9);
    const double row2 = Uhr(8, 50), row2End = Uhr(9, 35), row4 = Uhr(10, 45), row4End = Uhr(11, 30);
    // Lessons in rows 1 and 4 leave rows 2 and 3 free between them, hence 2.
    EXPECT_EQ(ZaehleSpringstunden(gap, 0, 0, 0, false, tag), 2);
    // The slot as an added lesson in row 2.
    EXPECT_EQ(ZaehleSpringstunden(gap, 0, row2, row2End, false, tag), 1);
    // The slot counts as free in mode 2; in mode 1 even an occupied row.
    EXPECT_EQ(ZaehleSpringstunden(gap, 2, row2, row2End, false, tag), 2);
    // With row 4 taken as free only row 1 is left. No free row then lies between two lessons, so
    // the result is 0.
    EXPECT_EQ(ZaehleSpringstunden(gap, 1, row4, row4End, false, tag), 0);
    // The count with the slot minus the count without it. A negative value means that the added
    // lesson closes gaps.
    EXPECT_EQ(GetSpringstundenDifferenz(gap, 0, row2, row2End, false, tag), 1 - 2);
    // A day without entries.
    EXPECT_EQ(ZaehleSpringstunden(gap, 0, 0, 0, false, Datum(2025, 9, 8)), 0);

    // Rows 2 and 4 only: the free row 1 counts when an occupied row was seen before.
    v->Termine()->GetItem(0)->SetStart(Uhr(8, 50));
    // The first lesson now lies in row 2, so row 3 is the one gap. With the fifth argument true in
    // the last of these checks, the free row 1 is counted too and the result is 2.
    v->Termine()->GetItem(0)->SetEnde(Uhr(9, 35));
    EXPECT_EQ(ZaehleSpringstunden(gap, 0, 0, 0, false, tag), 1);
    EXPECT_EQ(ZaehleSpringstunden(gap, 0, 0, 0, true, tag), 2);
    // Only rows that start before the limit are visited.
    Plan()->Automatik()->SetCountLehrerGapHoursUntil(Uhr(10, 30));
    // Row 4 starts at 10:45, after the limit of 10:30. Without it no lesson follows the free row
    // 3, so that row is no longer a gap.
    EXPECT_EQ(ZaehleSpringstunden(gap, 0, 0, 0, false, tag), 0);
}

TEST_F(uPlaneintraegeAufsichten, DeploymentOfALendableResource)
{
    auto* beamer = plantests::AddTo<TZETRessource>(Plan()->Ressourcen(), QStringLiteral("BEA"));
    // Home room and present room are the same, which gives status 1. The time for the return makes
    // no difference then, and there is no return time.
    beamer->SetStammraum(S->R101);
    beamer->SetRaum(S->R101);
    EXPECT_EQ(GetEinsatzStatus(beamer), 1);
    beamer->SetRuecklaufzeit(10);
    EXPECT_EQ(GetEinsatzStatus(beamer), 1);
    EXPECT_EQ(GetRueckgabezeit(beamer), 0);

    // Lent to R102, where DeutschA moves on Tuesday 9 September 08:00-08:45
    // and NEU teaches from 08:50.
    beamer->SetRaum(S->R102);
    Jetzt(DatumUhr(2025, 9, 9, 8, 50));
    // The lesson in R102 ended at 08:45, five minutes ago, and ten are allowed for the return. The
    // lesson that starts at this very minute does not count yet.
    EXPECT_EQ(GetEinsatzStatus(beamer), 3);
    EXPECT_TRUE(GleicheZeit(GetRueckgabezeit(beamer), DatumUhr(2025, 9, 9, 8, 45)));
    beamer->SetRuecklaufzeit(4);
    // Four minutes after 08:45 is 08:49, which has passed by 08:50, so the status moves on from 3
    // to 4.
    EXPECT_EQ(GetEinsatzStatus(beamer), 4);
    beamer->SetRuecklaufzeit(0);
    // With no time set for the return the resource simply counts as lent, and no return time is
    // given.
    EXPECT_EQ(GetEinsatzStatus(beamer), 2);
    EXPECT_EQ(GetRueckgabezeit(beamer), 0);
    // In use again: the lesson from 08:50 runs to 09:35.
    beamer->SetRuecklaufzeit(10);
    Jetzt(DatumUhr(2025, 9, 9, 9, 0));
    EXPECT_EQ(GetEinsatzStatus(beamer), 2);
    // During a lesson the return time is the end of that lesson, without the ten minutes added.
    EXPECT_TRUE(GleicheZeit(GetRueckgabezeit(beamer), DatumUhr(2025, 9, 9, 9, 35)));
    // Nothing in the room yet today.
    beamer->SetRuecklaufzeit(10);
    Jetzt(DatumUhr(2025, 9, 9, 7, 30));
    EXPECT_EQ(GetEinsatzStatus(beamer), 2);
}

TEST_F(uPlaneintraegeAufsichten, WhereaboutsAndWeeks)
{
    // Room and text are shared by the calls below, so each check also shows that the values of the
    // call before were replaced.
    TZETRaum* room = nullptr;
    QString text;
    // In maths in R101 on Monday 15 September.
    GetAufenthaltText(S->MUE, 5, room, text, DatumUhr(2025, 9, 15, 8, 10));
    EXPECT_EQ(room, S->R101);
    EXPECT_FALSE(text.isEmpty());
    // On break duty: the duty without times.
    GetAufenthaltText(S->SCH, 5, room, text, DatumUhr(2025, 9, 15, 9, 40));
    // A duty has no room to report, so the R101 of the call before has to be gone.
    EXPECT_EQ(room, nullptr);
    EXPECT_EQ(text, QStringLiteral("HOF"));
    // Handed to KRA on 8 September: SCH is not there; KRA is.
    GetAufenthaltText(S->SCH, 5, room, text, DatumUhr(2025, 9, 8, 9, 40));
    // The text held HOF before this call. It must be emptied, because the duty of that day was
    // handed on.
    EXPECT_EQ(text, QString());
    // At a conference in R102.
    AddTeilnehmer(S->Konferenz, S->KRA);
    // The room is set after KRA has joined, and the query reports it together with the
    // conference's name.
    S->Konferenz->SetRaum(S->R102);
    GetAufenthaltText(S->KRA, 5, room, text, DatumUhr(2025, 9, 17, 14, 30));
    EXPECT_EQ(room, S->R102);
    EXPECT_EQ(text, QStringLiteral("Konferenz"));

    // Target durations in lessons of 45 minutes: 45 + 110 + 45 + 45 minutes.
    EXPECT_FLOAT_EQ(GetTermineDauer(S->MUE, 0), 245.0f / 45.0f);
    // The second argument chooses the appointments: 0 takes all, 1 those not yet scheduled, 2
    // those scheduled. At first nothing is unscheduled.
    EXPECT_FLOAT_EQ(GetTermineDauer(S->MUE, 1), 0.0f);
    // Moves 45 minutes from the scheduled to the unscheduled side: one lesson there and 200
    // minutes here, still 245 together.
    S->MathB->Termine()->GetItem(0)->ClearSchedule();
    EXPECT_FLOAT_EQ(GetTermineDauer(S->MUE, 1), 1.0f);
    EXPECT_FLOAT_EQ(GetTermineDauer(S->MUE, 2), 200.0f / 45.0f);

    // Week texts: every week gives none; a period its code and the weeks.
    EXPECT_EQ(GetTerminWochenText(S->MathAMo, false), QString());
    TZETPeriode* a = B.Periode(QStringLiteral("A"), plantests::Wochen({1, 3, 5}));
    S->MathAMo->SetPeriode(a);
    const QString text2 = GetTerminWochenText(S->MathAMo, false);
    // Only the frame of the text is checked, the code in front and the closing bracket, not the
    // weeks listed in it.
    EXPECT_TRUE(text2.startsWith(QStringLiteral("A [KW "))) << text2.toStdString();
    EXPECT_TRUE(text2.endsWith(QLatin1Char(']'))) << text2.toStdString();
    Plan()->Einstellungen()->SetZeigeWochen(QString());
    // With this setting changed the bracketed weeks are dropped and the code of the period is
    // left.
    EXPECT_EQ(GetTerminWochenText(S->MathAMo, false), QStringLiteral("A"));
    // The period is removed so that no code stands in front. The setting from above is still in
    // force, yet weeks set directly on the appointment are written out.
    S->MathAMo->SetPeriode(nullptr);
    S->MathAMo->SetWochen(plantests::Wochen({2, 4}));
    const QString text3 = GetTerminWochenText(S->MathAMo, false);
    EXPECT_TRUE(text3.startsWith(QStringLiteral("[KW "))) << text3.toStdString();
}
