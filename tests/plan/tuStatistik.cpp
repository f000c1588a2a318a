#include <gtest/gtest.h>

#include <vector>

#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege.h"
#include "plan/uStatistik.h"
#include "plan/uStatistikLib.h"
#include "tests/plan/PlanFixture.h"
#include "tests/plan/PlanFixtureSupport.h"

namespace tuStatistik_ {

using plantests::Datum;
using plantests::Uhr;

// A four-week period (1 to 26 September 2025, Monday to Friday, 45-minute
// lessons) with teacher MUE in class 5a:
//   L1 maths, Monday 08:00-08:45, every week;
//   L2 German, Tuesday 08:50-09:35, in weeks 1 and 2 only, with its own
//      factors (class 1, teacher 0.25) instead of computed ones;
//   L3 English, not scheduled, 90 minutes.
// L1 and L3 keep the default attributes: both factors are computed from the
// weeks. Monday 15 September is a lesson-free day. The statistics count 4
// weeks. The curriculum of 5a asks for 4 hours of maths, adjusted by 1.
struct uStatistik : plantests::TPlanFixture
{
    TZETKlasse* K5a = nullptr;
    TZETLehrer* MUE = nullptr;
    TZETVeranstaltung* L1 = nullptr;
    TZETVeranstaltung* L2 = nullptr;
    TZETVeranstaltung* L3 = nullptr;
    TZETStatistik S;

    static void MitLehrer(TZETTermin* T, TZETLehrer* L) { T->Lehrer()->Add(L); }

    TZETTermin* Unverplant(TZETVeranstaltung* V, float Minuten)
    {
        TZETTermin* t = B.Termin(V, TZETDay::zetNoDay, 0, 0);
        t->SetSollDauer(Minuten);
        return t;
    }

    TZETLehrerSollAenderungsSchluessel* Schluessel(const QString& Code, const QString& Operator)
    {
        auto* key = plantests::AddSchluessel<TZETLehrerSollAenderungsSchluessel>(
            Plan()->Verzeichnisse()->LehrerSollSchluessel(), Code, QString(), Code);
        key->SetOperator(Operator);
        return key;
    }

    void Soll(TZETLehrer* L, TZETLehrerSollAenderungsSchluessel* Key, float Stunden)
    {
        auto* entry = plantests::AddTo<TZETLehrerSollAenderung>(L->LehrerSoll());
        entry->SetSollSchluessel(Key);
        entry->SetStdAnzahl(Stunden);
    }

    void SetUp() override
    {
        B.Zeitraum(Datum(2025, 9, 1), Datum(2025, 9, 26))
            .Planwoche(TZETDay::zetMonday, TZETDay::zetFriday)
            .Raster(1, {{QStringLiteral("1"), Uhr(8, 0), Uhr(8, 45)},
                        {QStringLiteral("2"), Uhr(8, 50), Uhr(9, 35)},
                        {QStringLiteral("3"), Uhr(9, 55), Uhr(10, 40)}});
        B.Einstellungen()->SetStatistikWochenAnzahl(4);
        K5a = B.Klasse(QStringLiteral("5a"));
        MUE = B.Lehrer(QStringLiteral("MUE"));
        L1 = B.Veranstaltung(B.Fach(QStringLiteral("M")), {K5a}, {MUE});
        MitLehrer(B.Termin(L1, TZETDay::zetMonday, Uhr(8, 0), Uhr(8, 45)), MUE);
        L2 = B.Veranstaltung(B.Fach(QStringLiteral("D")), {K5a}, {MUE});
        L2->SetWochen(plantests::Wochen({1, 2}));
        L2->SetVeranstaltungsattribute(TZETVeranstaltungsattribute());
        L2->SetLehrerfaktor(0.25f);
        MitLehrer(B.Termin(L2, TZETDay::zetTuesday, Uhr(8, 50), Uhr(9, 35)), MUE);
        L3 = B.Veranstaltung(B.Fach(QStringLiteral("E")), {K5a}, {MUE});
        MitLehrer(Unverplant(L3, 90), MUE);
        B.Ferien(QStringLiteral("Brückentag"), Datum(2025, 9, 15), Datum(2025, 9, 15));
        Soll(MUE, Schluessel(QStringLiteral("PF"), QStringLiteral("P")), 25);
        Soll(MUE, Schluessel(QStringLiteral("AB"), QStringLiteral("-")), 2);
        Soll(MUE, Schluessel(QStringLiteral("ZU"), QStringLiteral("+")), 1);
        Soll(MUE, Schluessel(QStringLiteral("DO"), QStringLiteral("D")), 7);
        auto* table = plantests::AddTo<TZETStundentafel>(Plan()->Stundentafeln(), QStringLiteral("ST5"));
        auto* math = plantests::AddTo<TZETStundentafelEintrag>(table->Eintraege());
        math->SetFach(L1->Fach());
        math->SetSollStdAnzahl(4);
        math->SetSollDifferenz(1);
        math->SetBemerkung(QStringLiteral("Förderstunde"));
        K5a->SetStundentafel(table);
    }

    void Rechne(TZETPlanobjekt* P, TZETStatistikArt Art, TZETDateTime Von, TZETDateTime Bis)
    {
        B.Einstellungen()->SetStatistikArt(Art);
        S.Planobjekt = P;
        S.Filterobjekt = nullptr;
        S.Filter = TZETStatistikFilter::fiAlle;
        S.Berechnungsart = Art;
        S.WeekIndex = 0;
        S.Start = Von;
        S.Finish = Bis;
        S.DieseWoche = false;
        S.Calculate();
    }
};

// MUE by hand. Target: P 25 - 2 + 1 = 24 ("D" counts nothing).
// Actual, the factor sums over all appointments: factor-based with the
// teacher factors L1 1 (computed: all weeks) + L2 0.25 + L3 2 = 3.25; the
// other kinds with the week factors L1 1 + L2 2/4 x 1 + L3 2 = 3.5.
// Scheduled: factor-based L1 1 + L2 0.25 = 1.25; week-based four Mondays
// and two Tuesdays of the week template = 6; day-based the real entries,
// without the lesson-free Monday = 5.
TEST_F(uStatistik, FixtureTeacherInAllThreeKinds)
{
    struct TFall
    {
        TZETStatistikArt Art;
        float Soll, Ist, Verplant;
    };
    const std::vector<TFall> faelle = {
        {TZETStatistikArt::saFaktorbezogen, 24, 3.25f, 1.25f},
        {TZETStatistikArt::saWochenbezogen, 24, 3.5f, 6},
        {TZETStatistikArt::saTagesbezogen, 24, 3.5f, 5},
    };
    for (const TFall& f : faelle) {
        SCOPED_TRACE(int(f.Art));
        Rechne(MUE, f.Art, Datum(2025, 9, 1), Datum(2025, 9, 26));
        EXPECT_FLOAT_EQ(S.LehrerSoll, f.Soll);
        EXPECT_FLOAT_EQ(S.LehrerIst, f.Ist);
        EXPECT_FLOAT_EQ(S.LehrerVerplant, f.Verplant);
        EXPECT_EQ(S.ItemList, nullptr);
    }
    EXPECT_FLOAT_EQ(S.CalculateLehrerPflicht(MUE), 25);
}

// 5a by hand. Factor-based with the class factors: L1 1 + L2 1 + L3 2 = 4
// actual and planned, 2 scheduled; its teacher MUE gives it 3.25 (teacher
// factors). Entry-based: actual = scheduled = teacher hours = subject hours
// = the entries (6 in the week template, 5 real ones); planned are the
// factor sums with week factors, 3.5. Target 4 and adjustment 1 always.
TEST_F(uStatistik, FixtureClassInAllThreeKinds)
{
    struct TFall
    {
        TZETStatistikArt Art;
        float Ist, Geplant, Verplant, LehrerIst, FachIst;
    };
    const std::vector<TFall> faelle = {
        {TZETStatistikArt::saFaktorbezogen, 4, 4, 2, 3.25f, 4},
        {TZETStatistikArt::saWochenbezogen, 6, 3.5f, 6, 6, 6},
        {TZETStatistikArt::saTagesbezogen, 5, 3.5f, 5, 5, 5},
    };
    for (const TFall& f : faelle) {
        SCOPED_TRACE(int(f.Art));
        Rechne(K5a, f.Art, Datum(2025, 9, 1), Datum(2025, 9, 26));
        EXPECT_FLOAT_EQ(S.KlassenIst, f.Ist);
        EXPECT_FLOAT_EQ(S.KlassenGeplant, f.Geplant);
        EXPECT_FLOAT_EQ(S.KlassenVerplant, f.Verplant);
        EXPECT_FLOAT_EQ(S.LehrerIst, f.LehrerIst);
        EXPECT_FLOAT_EQ(S.FachIst, f.FachIst);
        EXPECT_FLOAT_EQ(S.Soll, 4);
        EXPECT_FLOAT_EQ(S.SollDifferenz, 1);
    }
}

// The curriculum entry's target matches its subject pattern ignoring case;
// the lessons must match with the same case. L1 is one lesson a week.
TEST_F(uStatistik, SubjectKeySums)
{
    struct TFall
    {
        QString Fach;
        bool Exakt;
        float Soll, Ist;
    };
    const std::vector<TFall> faelle = {
        {QStringLiteral("M"), false, 4, 1},
        {QStringLiteral("m"), false, 4, 0},
        {QStringLiteral("?"), false, 4, 1},
        {QStringLiteral("D"), false, 0, 0},
        {QStringLiteral("m"), true, 4, 1},
        {QStringLiteral("M*"), true, 0, 0},
    };
    for (const TFall& f : faelle) {
        SCOPED_TRACE(f.Fach.toStdString());
        float soll = -1, angleichung = -1, ist = -1;
        QString bemerkung = QStringLiteral("alt");
        if (f.Exakt)
            S.FachSchluesselSumme2(K5a, f.Fach, QString(), QString(), soll, angleichung, ist, bemerkung);
        else
            S.FachSchluesselSumme(K5a, f.Fach, QStringLiteral("*"), QStringLiteral("*"), soll, angleichung, ist,
                                  bemerkung);
        EXPECT_FLOAT_EQ(soll, f.Soll);
        EXPECT_FLOAT_EQ(angleichung, f.Soll > 0 ? 1 : 0);
        EXPECT_FLOAT_EQ(ist, f.Ist);
        EXPECT_EQ(bemerkung, f.Soll > 0 ? QStringLiteral("Förderstunde") : QString());
    }
}

TEST_F(uStatistik, WeekFactorsAndTheirTexts)
{
    B.Zeitraum(Datum(2025, 9, 1), Datum(2026, 7, 31));
    TZETWeeks neunzehn;
    for (int w = 1; w <= 19; ++w)
        neunzehn.Include(w);
    TZETWeeks alle;
    for (int w = 1; w <= 56; ++w)
        alle.Include(w);
    struct TFall
    {
        TZETWeeks Wochen;
        float Anzahl;
        float Faktor;
        QString Text;
    };
    const QString alleText = QStringLiteral("Alle Wochen");
    const std::vector<TFall> faelle = {
        {TZETWeeks(), 38, 1, alleText},
        {alle, 38, 1, alleText},
        {B.Einstellungen()->WochenAusgenommen(), 38, 1, alleText},
        {neunzehn, 38, 0.5f, QStringLiteral("Faktor = 0,500 = 19 Wochen / 38,000 [Wochenfaktor]")},
        // No week count: no factor, never a negative one.
        {neunzehn, 0, 0, QString()},
        {neunzehn, -3, 0, QString()},
    };
    for (const TFall& f : faelle) {
        SCOPED_TRACE(f.Text.toStdString());
        B.Einstellungen()->SetStatistikWochenAnzahl(f.Anzahl);
        QString text = QStringLiteral("alt");
        EXPECT_FLOAT_EQ(GetWochenfaktor(Plan(), f.Wochen, text), f.Faktor);
        EXPECT_EQ(text, f.Text);
    }
}

TEST_F(uStatistik, OneOffAppointmentsHaveFactorOne)
{
    L1->SetReoccur(false);
    QString text;
    const TZETTermin* t = L1->Termine()->GetItem(0);
    EXPECT_FLOAT_EQ(GetTerminKlassenfaktor(t, TZETStatistikArt::saFaktorbezogen, text), 1);
    EXPECT_EQ(text, QStringLiteral("Faktor = 1, da einmaliger Termin"));
    EXPECT_FLOAT_EQ(GetTerminLehrerfaktor(t, TZETStatistikArt::saFaktorbezogen), 1);
    EXPECT_FLOAT_EQ(GetVeranstaltungsfaktorMitText(L1, TZETStatistikArt::saTagesbezogen, text), 1);
    // A one-off appointment is not weighted by a week factor.
    B.Einstellungen()->SetStatistikWochenAnzahl(38);
    EXPECT_FLOAT_EQ(S.FaktorIst(MUE, t, TZETStatistikArt::saTagesbezogen, true, false), 1);
}

TEST_F(uStatistik, StandardDurationCutsToWholeLessons)
{
    struct TFall
    {
        bool Standard;
        float SollDauer;
        int32_t MinutenProStd;
        float Stunden;
    };
    // 100 min in 45-minute lessons: 2 lessons = 90 min = 2 h; 30 min: at
    // least one lesson; a frame without minutes per lesson takes the plan's
    // 45; without the setting the target duration counts as it is.
    const std::vector<TFall> faelle = {
        {true, 100, 45, 2}, {true, 30, 45, 1}, {true, 90, 45, 2}, {true, 100, 0, 2}, {false, 90, 45, 2},
    };
    TZETTermin* t = L3->Termine()->GetItem(0);
    for (const TFall& f : faelle) {
        SCOPED_TRACE(f.SollDauer);
        B.Einstellungen()->SetStandardDauerRechnen(f.Standard);
        B.Zeitrahmen()->SetMinutenProStd(f.MinutenProStd);
        t->SetSollDauer(f.SollDauer);
        EXPECT_FLOAT_EQ(S.FaktorIst(nullptr, t, TZETStatistikArt::saTagesbezogen, false, false), f.Stunden);
    }
}

// Two lessons of one block, one unscheduled appointment each (2 h and 3 h):
// in the same weeks the block counts once with its larger value, in
// disjoint weeks both add up.
TEST_F(uStatistik, BlockWeeksCountOnceOrAddUp)
{
    TZETKlasse* k = B.Klasse(QStringLiteral("6a"));
    TZETVeranstaltung* a = B.Veranstaltung(B.Fach(QStringLiteral("REL")), {k}, {MUE});
    TZETVeranstaltung* b = B.Veranstaltung(B.Fach(QStringLiteral("ETH")), {k}, {MUE});
    Unverplant(a, 90)->SetBlockID(QStringLiteral("B1"));
    Unverplant(b, 135)->SetBlockID(QStringLiteral("B1"));
    // The lessons' own class factor 1, not one computed from the weeks.
    for (TZETVeranstaltung* v : {a, b}) {
        TZETVeranstaltungsattribute attribute = v->Veranstaltungsattribute();
        attribute.Exclude(TZETVeranstaltungsattribut::vmFaktorAutomBerechnen);
        v->SetVeranstaltungsattribute(attribute);
    }
    struct TFall
    {
        TZETWeeks A, B;
        float Stunden;
    };
    const std::vector<TFall> faelle = {
        {plantests::Wochen({1, 2}), plantests::Wochen({1, 2}), 3},
        {plantests::Wochen({1, 2}), plantests::Wochen({3, 4}), 5},
    };
    for (const TFall& f : faelle) {
        SCOPED_TRACE(f.Stunden);
        a->SetWochen(f.A);
        b->SetWochen(f.B);
        // Twice: the blocks seen belong to one calculation only.
        for (int run = 0; run < 2; ++run) {
            Rechne(k, TZETStatistikArt::saFaktorbezogen, Datum(2025, 9, 1), Datum(2025, 9, 26));
            EXPECT_FLOAT_EQ(S.KlassenIst, f.Stunden);
        }
    }
}

TEST_F(uStatistik, TeacherTargets)
{
    TZETLehrer* ohne = B.Lehrer(QStringLiteral("NEU"));
    EXPECT_FLOAT_EQ(S.CalculateLehrerSoll(MUE), 24);
    EXPECT_FLOAT_EQ(S.CalculateLehrerPflicht(MUE), 25);
    EXPECT_FLOAT_EQ(S.CalculateLehrerSoll(ohne), 0);
    EXPECT_FLOAT_EQ(S.CalculateLehrerPflicht(ohne), 0);
    Soll(ohne, nullptr, 9);
    EXPECT_FLOAT_EQ(S.CalculateLehrerSoll(ohne), 0);
}

// Entries 09:00-10:30 and 10:00-11:00 of one class on one day, in hours of
// 60 minutes without breaks: projected they are one span 09:00-11:00 (2 h),
// otherwise 1.5 h + 1 h.
TEST_F(uStatistik, OverlappingEntriesCountOnceWhenProjected)
{
    B.Einstellungen()->SetMinProDefaultStd(60);
    B.Zeitrahmen()->SetBookAdaptive(false);
    TZETKlasse* k = B.Klasse(QStringLiteral("7a"));
    B.Termin(B.Veranstaltung(B.Fach(QStringLiteral("PH")), {k}, {MUE}), TZETDay::zetWednesday, Uhr(9, 0),
             Uhr(10, 30));
    B.Termin(B.Veranstaltung(B.Fach(QStringLiteral("CH")), {k}, {MUE}), TZETDay::zetWednesday, Uhr(10, 0),
             Uhr(11, 0));
    Rechne(k, TZETStatistikArt::saTagesbezogen, Datum(2025, 9, 3), Datum(2025, 9, 3));
    EXPECT_FLOAT_EQ(S.KlassenIst, 2);
    EXPECT_FLOAT_EQ(S.FachIst, 2.5f);
}

TEST_F(uStatistik, RealWeeksAndDays)
{
    S.InitJahresZeitraum(Plan());
    EXPECT_FLOAT_EQ(S.RealWochen, 4);
    // 20 school days, one of them lesson-free; 5 days x 4 plan weeks.
    EXPECT_FLOAT_EQ(S.CalculateRealWochen(Plan()), 4.0f * 19 / 20);
    EXPECT_EQ(S.RealDaysCount, 19);
    EXPECT_EQ(S.DaysCount, 20);
}

// MUE is absent on 8 September; SCH stands in for the Monday lesson with
// one credited hour: the day sums count it once until the bag clears the
// range.
TEST_F(uStatistik, DaySumsCountEachSubstitutionOnce)
{
    TZETLehrer* sch = B.Lehrer(QStringLiteral("SCH"));
    TZETLehrerfehlzeit* absence =
        B.Lehrerfehlzeit(MUE, plantests::DatumUhr(2025, 9, 8, 7, 0), plantests::DatumUhr(2025, 9, 8, 17, 0));
    TZETVertretung* v = B.Vertretung(L1->Termine()->GetItem(0), Datum(2025, 9, 8), {MUE}, {sch});
    v->SetFehlzeit(absence);
    v->SetFehlstellengrund(TZETFehlstellengrund::vaLehrerFehlzeit);
    v->SetVerrechneteStd(1);
    TZETStatisticFilter filter;
    TZETTeacherStatisticList changes;
    TZETDaySums first, second, third;
    S.CalculateDaySums(Datum(2025, 9, 8), MUE, filter, &changes, &first);
    EXPECT_FLOAT_EQ(first.Anrechenstd, 1);
    EXPECT_FLOAT_EQ(first.StundenAusfall.Value, 1);
    EXPECT_FLOAT_EQ(first.LehrerVertretungen.Value, 1);
    EXPECT_FLOAT_EQ(first.Unterrichtsausfall.Value, 0);
    ASSERT_EQ(changes.Count(), 1);
    EXPECT_EQ(changes.GetItem(0)->Lehrer, QStringLiteral("MUE"));
    EXPECT_EQ(changes.GetItem(0)->Vertreter, QStringLiteral("SCH"));
    EXPECT_FLOAT_EQ(changes.GetItem(0)->Stunden, 1);

    S.CalculateDaySums(Datum(2025, 9, 8), MUE, filter, &changes, &second);
    EXPECT_FLOAT_EQ(second.Anrechenstd, 0);
    EXPECT_FLOAT_EQ(second.StundenAusfall.Value, 0);
    EXPECT_EQ(changes.Count(), 1);
    EXPECT_FLOAT_EQ(second.Geaendert.Value, first.Geaendert.Value);

    TZETStatisticBag bag;
    bag.ClearChanges(Plan(), Datum(2025, 9, 8), Datum(2025, 9, 8));
    S.CalculateDaySums(Datum(2025, 9, 8), MUE, filter, &changes, &third);
    EXPECT_FLOAT_EQ(third.Anrechenstd, 1);
    EXPECT_EQ(changes.Count(), 2);
}

TEST_F(uStatistik, NothingToCountGivesZero)
{
    S.Planobjekt = nullptr;
    S.Calculate();
    EXPECT_FLOAT_EQ(S.LehrerIst + S.KlassenIst + S.FachIst, 0);
    TZETDaySums sums;
    EXPECT_FLOAT_EQ(S.CalculateDaySums(Datum(2025, 9, 8), nullptr, TZETStatisticFilter(), nullptr, &sums), 0);
    EXPECT_FLOAT_EQ(S.FaktorIst(K5a, static_cast<const TZETVeranstaltung*>(nullptr),
                                TZETStatistikArt::saTagesbezogen, true, false),
                    0);
    // An appointment that does not concern the object counts nothing.
    TZETKlasse* fremd = B.Klasse(QStringLiteral("9z"));
    EXPECT_FLOAT_EQ(S.FaktorIst(fremd, L1->Termine()->GetItem(0), TZETStatistikArt::saTagesbezogen, true, false), 0);
}

} // namespace tuStatistik_
