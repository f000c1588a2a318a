#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "plan/PlanOptions.h"
#include "plan/uPlaneintraege.h"
#include "tests/plan/PlanFixture.h"

namespace tuPlaneintraegeErzeugen_ {

using plantests::Datum;
using plantests::DatumUhr;
using plantests::Uhr;
using D = TZETDay;

// A small school of ten plan weeks (Monday 1 September to Friday 7 November
// 2025): one class 5a with one student, six lessons with ten weekly
// appointments, five changes and two absences, all in plan week 2
// (8 to 12 September). Rows 1 08:00-08:45, 2 08:50-09:35, 3 09:55-10:40,
// 4 10:45-11:30, one unit each; the time frame books adaptively.
struct uPlaneintraege_Erzeugen : plantests::TPlanFixture
{
    TZETKlasse* K = nullptr;
    TZETSchueler* Anna = nullptr;
    TZETLehrer* MUE = nullptr;
    TZETLehrer* SCH = nullptr;
    TZETRaum* R1 = nullptr;
    TZETRaum* R2 = nullptr;
    TZETVeranstaltung* Mathe = nullptr;
    TZETVeranstaltung* Deutsch = nullptr;
    TZETVeranstaltung* Englisch = nullptr;
    TZETVeranstaltung* Sport = nullptr;
    TZETVeranstaltung* Bio = nullptr;
    TZETVeranstaltung* Kunst = nullptr;  // a course: Anna is in its student list
    TZETTermin* MaMo = nullptr;   // Monday 1st
    TZETTermin* MaMi = nullptr;   // Wednesday 2nd-3rd 08:50-10:40
    TZETTermin* DeDi = nullptr;   // Tuesday 1st
    TZETTermin* DeDo = nullptr;   // Thursday 1st
    TZETTermin* EnMo = nullptr;   // Monday 2nd
    TZETTermin* EnFr = nullptr;   // Friday 2nd
    TZETTermin* SpDi = nullptr;   // Tuesday 3rd-4th 09:55-11:30
    TZETTermin* BiDo = nullptr;   // Thursday 3rd
    TZETTermin* KuFr = nullptr;   // Friday 3rd
    TZETTermin* KuMi = nullptr;   // Wednesday 4th
    TZETVertretung* C1 = nullptr;        // Mathe Mon 8 Sept 1st: SCH for MUE
    TZETRaumaenderung* C2 = nullptr;     // Sport Tue 9 Sept, 3rd only, into R1
    TZETVertretung* C3 = nullptr;        // Deutsch Thu 11 Sept cancelled
    TZETZusatzunterricht* C4 = nullptr;  // Fri 12 Sept 4th, D with SCH in R1
    TZETMitteilung* C5 = nullptr;        // Wed 10 Sept, all day, to 5a

    void SetUp() override
    {
        B.Zeitraum(Datum(2025, 9, 1), Datum(2025, 11, 7))
            .Planwoche(D::zetMonday, D::zetFriday)
            .Raster(1, {{"1", Uhr(8, 0), Uhr(8, 45)},
                        {"2", Uhr(8, 50), Uhr(9, 35)},
                        {"3", Uhr(9, 55), Uhr(10, 40)},
                        {"4", Uhr(10, 45), Uhr(11, 30)}});
        K = B.Klasse("5a");
        Anna = B.Schueler(K, "Berg", "Anna");
        MUE = B.Lehrer("MUE");
        SCH = B.Lehrer("SCH");
        R1 = B.Raum("R1");
        R2 = B.Raum("R2");
        Mathe = B.Veranstaltung(B.Fach("M"), {K}, {MUE}, {R1});
        Deutsch = B.Veranstaltung(B.Fach("D"), {K}, {SCH}, {R1});
        Englisch = B.Veranstaltung(B.Fach("E"), {K}, {MUE}, {R2});
        Sport = B.Veranstaltung(B.Fach("SP"), {K}, {SCH}, {R2});
        Bio = B.Veranstaltung(B.Fach("BIO"), {K}, {MUE}, {R1});
        Kunst = B.Veranstaltung(B.Fach("KU"), {K}, {SCH}, {R2});
        Kunst->Schueler()->Add(Anna);
        MaMo = B.Termin(Mathe, D::zetMonday, Uhr(8, 0), Uhr(8, 45));
        MaMi = B.Termin(Mathe, D::zetWednesday, Uhr(8, 50), Uhr(10, 40));
        DeDi = B.Termin(Deutsch, D::zetTuesday, Uhr(8, 0), Uhr(8, 45));
        DeDo = B.Termin(Deutsch, D::zetThursday, Uhr(8, 0), Uhr(8, 45));
        EnMo = B.Termin(Englisch, D::zetMonday, Uhr(8, 50), Uhr(9, 35));
        EnFr = B.Termin(Englisch, D::zetFriday, Uhr(8, 50), Uhr(9, 35));
        SpDi = B.Termin(Sport, D::zetTuesday, Uhr(9, 55), Uhr(11, 30));
        BiDo = B.Termin(Bio, D::zetThursday, Uhr(9, 55), Uhr(10, 40));
        KuFr = B.Termin(Kunst, D::zetFriday, Uhr(9, 55), Uhr(10, 40));
        KuMi = B.Termin(Kunst, D::zetWednesday, Uhr(10, 45), Uhr(11, 30));
        // Appointments carry their lesson's teachers.
        for (TZETVeranstaltung* v : {Mathe, Deutsch, Englisch, Sport, Bio, Kunst})
            for (int32_t i = 0; i < v->Termine()->Count(); ++i)
                v->Termine()->GetItem(i)->Lehrer()->AddAll(v->Lehrer());
        C1 = B.Vertretung(MaMo, Datum(2025, 9, 8), {MUE}, {SCH});
        C2 = B.Raumaenderung(SpDi, Datum(2025, 9, 9), R1);
        C2->SetEnde(DatumUhr(2025, 9, 9, 10, 40));
        C3 = B.Entfall(DeDo, Datum(2025, 9, 11));
        C4 = B.Zusatzunterricht(DatumUhr(2025, 9, 12, 10, 45), DatumUhr(2025, 9, 12, 11, 30), B.Fach("D2"), {K},
                                {SCH}, {R1});
        C5 = B.Mitteilung(Datum(2025, 9, 10), Datum(2025, 9, 11), QStringLiteral("Wandertag"), {K});
        // MUE is away from the third row on Wednesday; the class all Friday.
        B.Lehrerfehlzeit(MUE, DatumUhr(2025, 9, 10, 9, 55), DatumUhr(2025, 9, 10, 17, 0));
        B.Klassenfehlzeit(K, DatumUhr(2025, 9, 12, 7, 0), DatumUhr(2025, 9, 12, 17, 0));
    }

    struct Expected
    {
        const void* Quelle;  // the appointment, or the change of an entry without appointment
        double Start;
        double Ende;
        const TZETAenderung* Aenderung;
    };

    static void Check(const TZETPlanEintragListe& L, const std::vector<Expected>& E)
    {
        ASSERT_EQ(L.Count(), int32_t(E.size()));
        for (int32_t i = 0; i < L.Count(); ++i) {
            SCOPED_TRACE(i);
            const TZETPlaneintrag* e = L.Items(i);
            const void* source = e->Termin() ? static_cast<const void*>(e->Termin())
                                             : static_cast<const void*>(e->Aenderung());
            EXPECT_EQ(source, E[i].Quelle);
            EXPECT_DOUBLE_EQ(e->Start(), E[i].Start);
            EXPECT_DOUBLE_EQ(e->Finish(), E[i].Ende);
            EXPECT_EQ(e->Aenderung(), E[i].Aenderung);
        }
    }

    int32_t AuswahlDerWoche(int32_t Woche) const
    {
        for (int32_t i = 0; i < GetWochenauswahlAnzahl(Plan()); ++i) {
            int32_t w = 0;
            TZETZeitraum* z = nullptr;
            GetWochenauswahl(Plan(), i, w, z);
            if (w == Woche)
                return i;
        }
        return -1;
    }
};

// Hand-computed: each occurrence of week 2 with its parts, in time order.
TEST_F(uPlaneintraege_Erzeugen, TheClassWeekWithItsChangesAndAbsences)
{
    TZETPlanEintragListe L;
    ErzeugePlaneintraege(Plan(), K, true, false, Datum(2025, 9, 8), Datum(2025, 9, 13), &L, nullptr, false,
                         GetMaxPlaneintraege(), false, false);
    auto at = [](int d, int h, int m) { return DatumUhr(2025, 9, d, h, m); };
    Check(L, {
        {MaMo, at(8, 8, 0), at(8, 8, 45), C1},     // exact cover
        {EnMo, at(8, 8, 50), at(8, 9, 35), nullptr},
        {DeDi, at(9, 8, 0), at(9, 8, 45), nullptr},
        {SpDi, at(9, 9, 55), at(9, 10, 40), C2},   // the changed first half
        {SpDi, at(9, 10, 45), at(9, 11, 30), nullptr},  // the rest from the next unit on
        {C5, at(10, 0, 0), at(11, 0, 0), C5},      // the message of the day
        {MaMi, at(10, 8, 50), at(10, 9, 55), nullptr},  // before the absence: no unit rounding
        {MaMi, at(10, 9, 55), at(10, 10, 40), nullptr}, // the absent part
        {KuMi, at(10, 10, 45), at(10, 11, 30), nullptr},
        {DeDo, at(11, 8, 0), at(11, 8, 45), C3},
        {BiDo, at(11, 9, 55), at(11, 10, 40), nullptr},
        {EnFr, at(12, 8, 50), at(12, 9, 35), nullptr},  // the class absence covers it whole
        {KuFr, at(12, 9, 55), at(12, 10, 40), nullptr},
        {C4, at(12, 10, 45), at(12, 11, 30), C4},  // additional lesson without appointment
    });
    for (int32_t i = 0; i < L.Count(); ++i) {
        const TZETPlaneintrag* e = L.Items(i);
        EXPECT_EQ(e->Wochen(), e->Termin() ? plantests::Wochen({2}) : TZETWeeks()) << i;
        EXPECT_EQ(e->Planobjekt(), K) << i;
    }
    // The absent teacher is missing in the absent part only.
    EXPECT_FALSE(L.Items(6)->FehlendeLehrer()->Contains(MUE));
    EXPECT_TRUE(L.Items(7)->FehlendeLehrer()->Contains(MUE));
    EXPECT_TRUE(L.Items(0)->NeueLehrer()->Contains(SCH));
    EXPECT_TRUE(L.Items(3)->NeueRaeume()->Contains(R1));
    EXPECT_FALSE(L.Gekappt());

    // Without changes every occurrence is one plain entry.
    TZETPlanEintragListe plain;
    ErzeugePlaneintraege(Plan(), K, false, false, Datum(2025, 9, 8), Datum(2025, 9, 13), &plain, nullptr, false,
                         GetMaxPlaneintraege(), false, false);
    EXPECT_EQ(plain.Count(), 10);
    for (int32_t i = 0; i < plain.Count(); ++i)
        EXPECT_EQ(plain.Items(i)->Aenderung(), nullptr);

    // GetPlaneintraege drops the message (and the cancelled lesson's shadow
    // unless asked to keep it).
    TZETPlanEintragListe shown;
    EXPECT_TRUE(GetPlaneintraege(K, true, false, Datum(2025, 9, 8), Datum(2025, 9, 13), &shown, false, false, true));
    EXPECT_EQ(shown.Count(), 13);
    EXPECT_EQ(shown.FindTermin(nullptr) >= 0, true);  // the additional lesson stays
}

// Over a range with thousands of changes an object's changes come from an
// index of the objects they name: it must find the same ones as the plain
// scan of a short range, and the messages to all classes or all teachers,
// which name no object.
// GetPlaneintraege drops the message entries after the sort, so it builds
// them only where their keys could reorder the rest: the result is the
// build of every entry, sorted, without its messages. A message at the
// start of the substitution C1 (an entry with an appointment and no week
// sort index, as a message's) takes that path; the all-day one does not.
TEST_F(uPlaneintraege_Erzeugen, TheListWithoutMessagesIsTheFullBuildLessItsMessages)
{
    for (const bool atTheSubstitution : {false, true}) {
        SCOPED_TRACE(atTheSubstitution ? "a message at the substitution's start" : "the all-day message only");
        if (atTheSubstitution)
            B.Mitteilung(DatumUhr(2025, 9, 8, 8, 0), DatumUhr(2025, 9, 8, 8, 45), QStringLiteral("Hinweis"), {K});
        for (TZETPlanobjekt* o : std::initializer_list<TZETPlanobjekt*>{K, MUE, R1}) {
            TZETPlanEintragListe full;
            ErzeugePlaneintraege(Plan(), o, true, false, Datum(2025, 9, 8), Datum(2025, 9, 13), &full, nullptr, false,
                                 GetMaxPlaneintraege(), false, false);
            const int32_t withMessages = full.Count();
            EntferneMitteilungseintraege(&full);
            if (o == K) {
                EXPECT_EQ(withMessages - full.Count(), atTheSubstitution ? 2 : 1);
            }
            TZETPlanEintragListe L;
            GetPlaneintraege(o, true, false, Datum(2025, 9, 8), Datum(2025, 9, 13), &L, false, false, true);
            ASSERT_EQ(L.Count(), full.Count());
            for (int32_t i = 0; i < L.Count(); ++i) {
                SCOPED_TRACE(i);
                EXPECT_EQ(L.Items(i)->Termin(), full.Items(i)->Termin());
                EXPECT_EQ(L.Items(i)->Aenderung(), full.Items(i)->Aenderung());
                EXPECT_DOUBLE_EQ(L.Items(i)->Start(), full.Items(i)->Start());
                EXPECT_DOUBLE_EQ(L.Items(i)->Finish(), full.Items(i)->Finish());
                EXPECT_EQ(L.Items(i)->Shadow(), full.Items(i)->Shadow());
            }
        }
    }
}

TEST_F(uPlaneintraege_Erzeugen, ALongRangeAmongThousandsOfChangesFindsTheSameChanges)
{
    TZETKlasse* other = B.Klasse("6b");
    const double firstOther = Datum(2025, 9, 15);  // plan weeks 3 to 10 (15 Sept to 7 Nov)
    for (int i = 0; i < 2100; ++i) {
        const double day = firstOther + double((i / 60) / 5 * 7 + (i / 60) % 5);
        B.Mitteilung(day, day + 1, QStringLiteral("Hinweis %1").arg(i), {other});
    }
    TZETMitteilung* allClasses = B.Mitteilung(Datum(2025, 10, 6), Datum(2025, 10, 7), QStringLiteral("Alle"), {});
    allClasses->SetAlleKlassen(true);
    TZETMitteilung* allTeachers =
        B.Mitteilung(Datum(2025, 10, 14), Datum(2025, 10, 15), QStringLiteral("Konferenz"), {});
    allTeachers->SetAlleLehrer(true);
    ASSERT_GT(Plan()->Aenderungen()->Count(), 2100);

    auto changesOf = [&](const TZETDataObject* O, double Von, double Bis, int32_t& WithAppointment) {
        TZETPlanEintragListe L;
        ErzeugePlaneintraege(Plan(), O, true, false, Von, Bis, &L, nullptr, false, GetMaxPlaneintraege(), false,
                             false);
        std::set<const TZETAenderung*> result;
        WithAppointment = 0;
        for (int32_t i = 0; i < L.Count(); ++i) {
            if (L.Items(i)->Termin())
                WithAppointment += L.Items(i)->Start() < Datum(2025, 9, 15) && L.Items(i)->Start() >= Datum(2025, 9, 8);
            else
                result.insert(L.Items(i)->Aenderung());
        }
        return result;
    };
    struct Case
    {
        const TZETDataObject* Objekt;
        std::set<const TZETAenderung*> Extra;  // beyond week 2's own
    };
    for (const Case& c : std::vector<Case>{{K, {allClasses}},
                                           {MUE, {allTeachers}},
                                           {SCH, {allTeachers}},
                                           {R1, {}},
                                           {R2, {}}}) {
        SCOPED_TRACE(c.Objekt->DisplayName().toStdString());
        int32_t weekEntries = 0, yearEntries = 0;
        const auto week = changesOf(c.Objekt, Datum(2025, 9, 8), Datum(2025, 9, 13), weekEntries);
        auto expected = week;
        expected.insert(c.Extra.begin(), c.Extra.end());
        EXPECT_EQ(changesOf(c.Objekt, Datum(2025, 9, 1), Datum(2025, 11, 8), yearEntries), expected);
        EXPECT_EQ(yearEntries, weekEntries);
        if (c.Objekt == K) {
            EXPECT_EQ(week, (std::set<const TZETAenderung*>{C4, C5}));
        }
    }
}

// Captions of the week's changes, by the caption rules, for the class and
// for the two teachers of the substitution.
TEST_F(uPlaneintraege_Erzeugen, CaptionsOfTheWeeksChanges)
{
    TZETPlanEintragListe L;
    ErzeugePlaneintraege(Plan(), K, true, false, Datum(2025, 9, 8), Datum(2025, 9, 13), &L, nullptr, false,
                         GetMaxPlaneintraege(), false, false);
    ASSERT_EQ(L.Count(), 14);
    struct Case { int Index; const TZETDataObject* Objekt; const char* Caption; };
    const Case cases[] = {
        {0, K, "Vertreten"},           // a stand-in teacher in the new objects
        // The substitution has no absence; the teacher it names as missing is
        // still the one it replaces, in the teacher's own timetable too.
        {0, MUE, "Vertreten"},
        {0, SCH, "Zusätzlich"},        // the teacher the change brings in
        {3, K, "Raumänderung"},        // a room change with a new room
        {9, K, "Keine Vertretung"},    // cancelled without stand-in
        {13, K, "Zusatzunterricht"},   // an open additional lesson with a subject and no absence
        {1, K, ""},                    // no change, no caption
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Caption);
        EXPECT_EQ(GetAenderungsBeschriftung(Plan(), L.Items(c.Index), c.Objekt, false), QString::fromUtf8(c.Caption));
    }
    EXPECT_EQ(GetPlaneintragAenderungsText(Plan(), L.Items(1), K), QString());
    EXPECT_EQ(GetPlaneintragAenderungsText(Plan(), L.Items(9), K), QStringLiteral("Keine Vertretung"));
    EXPECT_EQ(GetPlaneintragText(L.Items(1), K, true), QStringLiteral("E, 5a, MUE, R2"));
    // The class's teacher line: the stand-in new, the replaced teacher in
    // parentheses, not as a second teacher.
    EXPECT_EQ(GetPlaneintragLehrerText(L.Items(0), true, QString()), QStringLiteral("+SCH (MUE)"));
    EXPECT_TRUE(L.Items(0)->FehlendeLehrer()->Contains(MUE));
}

TEST_F(uPlaneintraege_Erzeugen, WeekModeJoinsTheUnchangedWeeks)
{
    TZETPlanEintragListe L;
    ErzeugePlaneintraege(Plan(), K, true, false, Datum(2025, 9, 1), Datum(2025, 11, 8), &L, nullptr, false,
                         GetMaxPlaneintraege(), true, false);
    // Ten appointments with one joined entry each, eight changed parts in
    // week 2, the additional lesson and the message.
    EXPECT_EQ(L.Count(), 20);
    auto weeksOf = [&](const TZETTermin* t) {
        for (int32_t i = 0; i < L.Count(); ++i)
            if (L.Items(i)->Termin() == t && L.Items(i)->Aenderung() == nullptr &&
                L.Items(i)->Start() < Datum(2025, 9, 8))
                return L.Items(i)->Wochen();
        return TZETWeeks();
    };
    const TZETWeeks all = plantests::Wochen({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    const TZETWeeks but2 = plantests::Wochen({1, 3, 4, 5, 6, 7, 8, 9, 10});
    EXPECT_EQ(weeksOf(DeDi), all);
    EXPECT_EQ(weeksOf(BiDo), all);
    EXPECT_EQ(weeksOf(KuMi), all);
    for (const TZETTermin* t : {MaMo, MaMi, DeDo, EnFr, SpDi, KuFr})
        EXPECT_EQ(weeksOf(t), but2);
    // Stop at the first unchanged occurrence: one entry per appointment.
    TZETPlanEintragListe first;
    ErzeugePlaneintraege(Plan(), K, true, false, Datum(2025, 9, 1), Datum(2025, 11, 8), &first, nullptr, false,
                         GetMaxPlaneintraege(), false, true);
    EXPECT_EQ(first.Count(), 10 + 2);
}

TEST_F(uPlaneintraege_Erzeugen, TheStudentSeesTheCourseOnlyWhenEnrolled)
{
    const int32_t week2 = AuswahlDerWoche(2);
    ASSERT_GE(week2, 0);
    TZETPlanEintragListe L;
    GetSchuelerPlaneintraege(Anna, week2, true, false, &L, false, 0);
    // The class week less the additional lesson, which names the class only.
    EXPECT_EQ(L.Count(), 13);
    EXPECT_GE(L.FindTermin(KuMi), 0);
    Kunst->Schueler()->Remove(Anna);
    Kunst->Schueler()->Add(B.Schueler(K, "Cem", "Ali"));
    TZETPlanEintragListe without;
    GetSchuelerPlaneintraege(Anna, week2, true, false, &without, false, 0);
    EXPECT_EQ(without.Count(), 11);
    EXPECT_EQ(without.FindTermin(KuMi), -1);
    EXPECT_EQ(without.FindTermin(KuFr), -1);
}

TEST_F(uPlaneintraege_Erzeugen, VisitedAppointmentsAreBuiltOnce)
{
    TZETPlaneintragBesucht visited;
    TZETPlanEintragListe L;
    GetObjektPlaneintraege(MUE, false, false, Datum(2025, 9, 15), Datum(2025, 9, 20), &L, &visited, false,
                           GetMaxPlaneintraege(), false, false);
    const int32_t mue = L.Count();
    EXPECT_EQ(mue, 5);  // Mathe twice, Englisch twice, Bio
    GetObjektPlaneintraege(K, false, false, Datum(2025, 9, 15), Datum(2025, 9, 20), &L, &visited, false,
                           GetMaxPlaneintraege(), false, false);
    EXPECT_EQ(L.Count(), 10);  // the class adds only the five not yet built
}

TEST_F(uPlaneintraege_Erzeugen, ChangedSinceLooksAtTheAppointmentsAndLessonsShown)
{
    const TZETDateTime since = DatumUhr(2030, 1, 1, 0, 0);
    const TZETDateTime von = Datum(2025, 9, 15);
    const TZETDateTime bis = Datum(2025, 9, 19);
    EXPECT_FALSE(IstGeaendertSeit(K, true, true, since, von, bis));
    EXPECT_FALSE(IstGeaendertSeit(nullptr, true, true, since, von, bis));
    // An appointment changed later: its class and teacher see it, another teacher not.
    MaMo->SetChanged(since + 1);
    EXPECT_TRUE(IstGeaendertSeit(K, true, true, since, von, bis));
    EXPECT_TRUE(IstGeaendertSeit(MUE, false, true, since, von, bis));
    EXPECT_FALSE(IstGeaendertSeit(SCH, true, true, since, von, bis));
    // At the very time counts; a second earlier not.
    EXPECT_TRUE(IstGeaendertSeit(MUE, false, true, since + 1, von, bis));
    MaMo->SetChanged(since - 1.0 / 86400);
    EXPECT_FALSE(IstGeaendertSeit(MUE, false, true, since, von, bis));
    // A changed lesson counts through its appointments, also in the week template.
    Kunst->SetChanged(since);
    EXPECT_TRUE(IstGeaendertSeit(SCH, false, true, since, von, bis));
    EXPECT_TRUE(IstGeaendertSeit(K, false, false, since, von, bis));
}

TEST_F(uPlaneintraege_Erzeugen, WeekTemplateAndOneTimeAppointments)
{
    TZETPlanEintragListe L;
    ErzeugeWochenvorlage(K, nullptr, nullptr, 0, 0, 0, 0, false, &L);
    EXPECT_EQ(L.Count(), 10);
    TZETPlanEintragListe mondays;
    ErzeugeWochenvorlage(K, nullptr, nullptr, 0, 0, uint8_t(D::zetMonday), 0, false, &mondays);
    EXPECT_EQ(mondays.Count(), 2);
    ASSERT_GE(mondays.FindTermin(MaMo), 0);
    // The first occurrence in the period: Monday 1 September.
    EXPECT_DOUBLE_EQ(mondays.Items(mondays.FindTermin(MaMo))->Start(), DatumUhr(2025, 9, 1, 8, 0));
    TZETPlanEintragListe classOnly;
    ErzeugeWochenvorlage(K, nullptr, nullptr, 0, 0, 0, 0, true, &classOnly);
    EXPECT_EQ(classOnly.Count(), 8);  // without the course
}

class TSmallCap : public platform::TPlanOptions
{
public:
    int32_t MaxPlaneintraege() const override { return 3; }
};

TEST_F(uPlaneintraege_Erzeugen, TheCapStopsTheBuildAndMarksTheList)
{
    TSmallCap cap;
    platform::SetPlanOptions(&cap);
    TZETPlanEintragListe L;
    GetPlaneintraege(K, false, false, Datum(2025, 9, 1), Datum(2025, 11, 8), &L, false, false, false);
    platform::SetPlanOptions(nullptr);
    EXPECT_TRUE(L.Gekappt());
    EXPECT_LT(L.Count(), 100);  // far below the 100 occurrences of ten weeks
    // A list already above the cap is left as it is.
    TZETPlanEintragListe full;
    for (int i = 0; i < 5; ++i)
        full.Add(new TZETPlaneintrag());
    ErzeugePlaneintraege(Plan(), K, false, false, Datum(2025, 9, 1), Datum(2025, 11, 8), &full, nullptr, false, 4,
                         false, false);
    EXPECT_EQ(full.Count(), 5);
    EXPECT_TRUE(full.Gekappt());
}

// The changes of an object are looked up by the objects they list; an edit
// of a change or of the plan's change list between two builds is seen by the
// next one: a class joining or leaving the additional lesson C4, a change
// added after a build.
TEST_F(uPlaneintraege_Erzeugen, ChangesEditedBetweenBuildsAreSeen)
{
    TZETKlasse* K2 = B.Klasse("5b");
    auto build = [&](TZETKlasse* AKlasse) {
        std::vector<const TZETAenderung*> ohneTermin;
        TZETPlanEintragListe L;
        ErzeugePlaneintraege(Plan(), AKlasse, true, false, Datum(2025, 9, 8), Datum(2025, 9, 13), &L, nullptr,
                             false, GetMaxPlaneintraege(), false, false);
        for (int32_t i = 0; i < L.Count(); ++i)
            if (!L.Items(i)->Termin())
                ohneTermin.push_back(L.Items(i)->Aenderung());
        return ohneTermin;
    };
    using V = std::vector<const TZETAenderung*>;
    // 5b has no lessons and no changes; 5a has the additional lesson and
    // the message.
    EXPECT_EQ(build(K2), V{});
    const V vorher = build(K);
    EXPECT_NE(std::find(vorher.begin(), vorher.end(), C4), vorher.end());
    EXPECT_NE(std::find(vorher.begin(), vorher.end(), C5), vorher.end());

    C4->Original()->Add(K2);
    EXPECT_EQ(build(K2), V{C4});
    C4->Original()->Remove(K);
    const V ohne = build(K);
    EXPECT_EQ(std::find(ohne.begin(), ohne.end(), C4), ohne.end());
    EXPECT_EQ(ohne.size() + 1, vorher.size());

    TZETZusatzunterricht* neu =
        B.Zusatzunterricht(DatumUhr(2025, 9, 9, 8, 0), DatumUhr(2025, 9, 9, 8, 45), B.Fach("CH"), {K2}, {MUE});
    EXPECT_EQ(build(K2), (V{neu, C4}));
}

} // namespace tuPlaneintraegeErzeugen_
