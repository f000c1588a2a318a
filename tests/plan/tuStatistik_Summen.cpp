#include <gtest/gtest.h>

#include <vector>

#include "plan/PlanOptions.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege.h"
#include "plan/uStatistik.h"
#include "tests/plan/PlanFixture.h"
#include "tests/plan/PlanFixtureSupport.h"

namespace tuStatistik_Summen_ {

using plantests::Datum;
using plantests::Uhr;

class TLehrerIstOption : public platform::TPlanOptions
{
public:
    TZETDisplayLehrerIst Wert = TZETDisplayLehrerIst::liDefault;
    TZETDisplayLehrerIst DisplayLehrerIst() const override { return Wert; }
};

// Four weeks (1 to 26 September 2025), 45-minute lessons, the statistics
// count 4 weeks; class 5a has six teachers, each with target entries (the
// obligation "P" and credited hours "+" and "-"):
//   T1 P 25;          Monday 1st, weekly                    1 lesson a week
//   T2 P 25, - 3;     Monday 2nd and Tuesday 1st, weekly    2
//   T3 P 20, + 2;     Wednesday 1st, weeks 1 and 2 only     2 in all
//   T4 none;          one unscheduled lesson of 90 minutes  0 scheduled
//   T5 P 10, "D" 5;   Thursday 1st-2nd (90 net minutes)     2 a week
//   T6 P 12, - 12;    Friday 1st, weekly                    1
// The curriculum of 5a asks for 4 hours of maths, adjusted by 1.
struct uStatistik_Summen : plantests::TPlanFixture
{
    TZETKlasse* K5a = nullptr;
    std::vector<TZETLehrer*> T;
    TZETStatistik S;
    TLehrerIstOption Optionen;

    TZETLehrerSollAenderungsSchluessel* Key(const QString& Operator)
    {
        auto* key = plantests::AddSchluessel<TZETLehrerSollAenderungsSchluessel>(
            Plan()->Verzeichnisse()->LehrerSollSchluessel(), Operator, QString(), Operator);
        key->SetOperator(Operator);
        return key;
    }

    void Soll(TZETLehrer* L, const QString& Operator, float Stunden)
    {
        auto* entry = plantests::AddTo<TZETLehrerSollAenderung>(L->LehrerSoll());
        entry->SetSollSchluessel(Key(Operator));
        entry->SetStdAnzahl(Stunden);
    }

    TZETVeranstaltung* Stunde(TZETLehrer* L, const QString& Fach, TZETDay Tag, double Von, double Bis)
    {
        TZETVeranstaltung* v = B.Veranstaltung(B.Fach(Fach), {K5a}, {L});
        if (Von > 0)
            B.Termin(v, Tag, Von, Bis)->Lehrer()->Add(L);
        return v;
    }

    void SetUp() override
    {
        platform::SetPlanOptions(&Optionen);
        B.Zeitraum(Datum(2025, 9, 1), Datum(2025, 9, 26))
            .Planwoche(TZETDay::zetMonday, TZETDay::zetFriday)
            .Raster(1, {{QStringLiteral("1"), Uhr(8, 0), Uhr(8, 45)},
                        {QStringLiteral("2"), Uhr(8, 50), Uhr(9, 35)}});
        B.Einstellungen()->SetStatistikWochenAnzahl(4);
        K5a = B.Klasse(QStringLiteral("5a"));
        for (int i = 1; i <= 6; ++i)
            T.push_back(B.Lehrer(QStringLiteral("T%1").arg(i)));
        Soll(T[0], QStringLiteral("P"), 25);
        Soll(T[1], QStringLiteral("P"), 25);
        Soll(T[1], QStringLiteral("-"), 3);
        Soll(T[2], QStringLiteral("P"), 20);
        Soll(T[2], QStringLiteral("+"), 2);
        Soll(T[4], QStringLiteral("P"), 10);
        Soll(T[4], QStringLiteral("D"), 5);
        Soll(T[5], QStringLiteral("P"), 12);
        Soll(T[5], QStringLiteral("-"), 12);
        TZETVeranstaltung* m = Stunde(T[0], QStringLiteral("M"), TZETDay::zetMonday, Uhr(8, 0), Uhr(8, 45));
        Stunde(T[1], QStringLiteral("D"), TZETDay::zetMonday, Uhr(8, 50), Uhr(9, 35));
        Stunde(T[1], QStringLiteral("E"), TZETDay::zetTuesday, Uhr(8, 0), Uhr(8, 45));
        Stunde(T[2], QStringLiteral("BIO"), TZETDay::zetWednesday, Uhr(8, 0), Uhr(8, 45))
            ->SetWochen(plantests::Wochen({1, 2}));
        TZETVeranstaltung* kunst = Stunde(T[3], QStringLiteral("KU"), TZETDay::zetNoDay, 0, 0);
        B.Termin(kunst, TZETDay::zetNoDay, 0, 0)->SetSollDauer(90);
        kunst->Termine()->GetItem(0)->Lehrer()->Add(T[3]);
        Stunde(T[4], QStringLiteral("SP"), TZETDay::zetThursday, Uhr(8, 0), Uhr(9, 35));
        Stunde(T[5], QStringLiteral("MU"), TZETDay::zetFriday, Uhr(8, 0), Uhr(8, 45));

        auto* table = plantests::AddTo<TZETStundentafel>(Plan()->Stundentafeln(), QStringLiteral("ST5"));
        auto* math = plantests::AddTo<TZETStundentafelEintrag>(table->Eintraege());
        math->SetFach(m->Fach());
        math->SetSollStdAnzahl(4);
        math->SetSollDifferenz(1);
        K5a->SetStundentafel(table);
    }

    void TearDown() override { platform::SetPlanOptions(nullptr); }

    void Art(TZETStatistikArt A) { B.Einstellungen()->SetStatistikArt(A); }
};

// Target: the "P", "+" and "-" entries. Actual per week: day-based the
// scheduled hours of the period / 4 weeks (T3: 2 / 4); factor-based the
// scheduled factor sum (T3: week factor 2/4), or, with nothing scheduled,
// the actual hours (T4: 90 minutes = 2).
TEST_F(uStatistik_Summen, UpdateLehrerSollIstFillsTargetAndActualHours)
{
    struct TFall
    {
        float Soll, IstTage, IstFaktor;
    };
    const std::vector<TFall> faelle = {
        {25, 1, 1}, {22, 2, 2}, {22, 0.5f, 0.5f}, {0, 0, 2}, {10, 2, 2}, {0, 1, 1},
    };
    for (TZETStatistikArt art : {TZETStatistikArt::saTagesbezogen, TZETStatistikArt::saFaktorbezogen}) {
        Art(art);
        for (TZETLehrer* l : T) {
            l->SetSoll(-1);
            l->SetIst(-1);
        }
        S.UpdateLehrerSollIst(Plan());
        for (size_t i = 0; i < T.size(); ++i) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(int(art)).arg(T[i]->Kuerzel()).toStdString());
            EXPECT_FLOAT_EQ(T[i]->Soll(), faelle[i].Soll);
            EXPECT_FLOAT_EQ(T[i]->Ist(),
                            art == TZETStatistikArt::saTagesbezogen ? faelle[i].IstTage : faelle[i].IstFaktor);
        }
    }
}

TEST_F(uStatistik_Summen, PlannedHoursOfUnscheduledLessons)
{
    Art(TZETStatistikArt::saFaktorbezogen);
    // Nothing scheduled: the actual hours, but 0 for the year.
    EXPECT_FLOAT_EQ(S.CalculateLehrerGeplant(T[3], false, false), 2);
    EXPECT_FLOAT_EQ(S.CalculateLehrerGeplant(T[3], true, false), 0);
    EXPECT_FLOAT_EQ(S.CalculateLehrerIst(T[1], true, false), 8);
    // "Planned" shows the actual hours over all appointments, scheduled or not.
    Optionen.Wert = TZETDisplayLehrerIst::liGeplant;
    EXPECT_FLOAT_EQ(S.CalculateLehrerGeplant(T[3], true, false), 8);
    Art(TZETStatistikArt::saTagesbezogen);
    EXPECT_FLOAT_EQ(S.CalculateLehrerGeplant(T[1], false, false), 2);
    EXPECT_FLOAT_EQ(S.CalculateLehrerGeplant(T[1], true, false), 8);
}

TEST_F(uStatistik_Summen, ChangingAnAppointmentUpdatesItsTeachers)
{
    Art(TZETStatistikArt::saTagesbezogen);
    TZETTermin* t = T[5]->Veranstaltungen()->GetItem(0)->Termine()->GetItem(0);
    S.UpdateLehrerSollIst(t);
    EXPECT_FLOAT_EQ(T[5]->Ist(), 1);
    EXPECT_FLOAT_EQ(T[0]->Ist(), 0);
}

// The year and the week of T2 and of 5a, day-based: the year sums take the
// weekly targets x 4 and the real hours of the period; the weekly sums the
// targets and the hours / 4. 5a has 26 scheduled hours in the period (4 + 8
// + 2 + 8 + 4), its actual factor hours are 1 + 2 + 0.5 + 2 + 2 + 1 = 8.5.
TEST_F(uStatistik_Summen, SumRecordsOfTheTimetablePeriod)
{
    Art(TZETStatistikArt::saTagesbezogen);
    S.Berechnungsart = TZETStatistikArt::saTagesbezogen;
    TZETPlanSummen woche, jahr, wert, wertJahr;
    S.GetSummen(T[1], 0, woche, jahr, wert, wertJahr);
    EXPECT_EQ(woche.Caption, GetDatumBisText(Datum(2025, 9, 1), Datum(2025, 9, 26)));
    EXPECT_EQ(woche.Details1, QStringLiteral("Wochenfaktor 4 (real 4 Wochen)"));
    // No real-week count ran in this instance yet.
    EXPECT_EQ(woche.Details2, QStringLiteral("0 von 0 Tagen verfügbar"));
    EXPECT_FLOAT_EQ(jahr.LehrerSoll, 88);
    EXPECT_FLOAT_EQ(jahr.LehrerVerplant, 8);
    EXPECT_FLOAT_EQ(jahr.LehrerIst, 2);
    EXPECT_FLOAT_EQ(woche.LehrerSoll, 22);
    EXPECT_FLOAT_EQ(woche.LehrerVerplant, 2);
    EXPECT_FLOAT_EQ(woche.LehrerIst, 0.5f);
    EXPECT_FLOAT_EQ(woche.KlassenSoll, 0);

    S.GetSummen(K5a, 0, woche, jahr, wert, wertJahr);
    EXPECT_FLOAT_EQ(jahr.KlassenSoll, 16);
    EXPECT_FLOAT_EQ(jahr.Angleichung, 4);
    EXPECT_FLOAT_EQ(jahr.KlassenIst, 26);
    EXPECT_FLOAT_EQ(jahr.KlassenGeplant, 8.5f);
    EXPECT_FLOAT_EQ(jahr.SchuelerDifferenz, 16 - 26);
    EXPECT_FLOAT_EQ(jahr.LehrerDifferenz, 20 - 26);
    EXPECT_FLOAT_EQ(woche.KlassenSoll, 4);
    EXPECT_FLOAT_EQ(woche.KlassenIst, 6.5f);
    EXPECT_FLOAT_EQ(woche.KlassenVerplant, 26);
    EXPECT_FLOAT_EQ(woche.LehrerIst, 6.5f);
    EXPECT_FLOAT_EQ(woche.SchuelerDifferenz, 4 - 6.5f);
    EXPECT_FLOAT_EQ(woche.LehrerDifferenz, 5 - 6.5f);

    // Week-based: the excluded weeks instead of the lesson-free days.
    B.Einstellungen()->SetWochenAusgenommen(plantests::Wochen({1, 2, 4}));
    S.Berechnungsart = TZETStatistikArt::saWochenbezogen;
    Art(TZETStatistikArt::saWochenbezogen);
    TZETPlanSummen neu;
    S.GetSummen(T[1], 0, neu, jahr, wert, wertJahr);
    EXPECT_EQ(neu.Details1, QStringLiteral("Wochenfaktor 4 (real 4 Wochen)"));
    EXPECT_TRUE(neu.Details2.isEmpty());
}

// Factor-based: the heading names the week count; the year record of a
// class multiplies by it, but keeps the weekly scheduled hours; a teacher's
// year record is its week record.
TEST_F(uStatistik_Summen, SumRecordsOfTheFactorKind)
{
    Art(TZETStatistikArt::saFaktorbezogen);
    S.Berechnungsart = TZETStatistikArt::saFaktorbezogen;
    S.RealWochen = 3.5f;
    TZETPlanSummen woche, jahr, wert, wertJahr;
    jahr.JahresSoll = 7;
    S.GetSummen(K5a, 1, woche, jahr, wert, wertJahr);
    EXPECT_EQ(woche.Caption, QStringLiteral("Wochenfaktor 4 (real 3,5 Wochen)"));
    EXPECT_TRUE(woche.Details1.isEmpty());
    // Class factors: computed from the weeks, 1 each but 0.5 for T3's lesson.
    EXPECT_FLOAT_EQ(woche.KlassenIst, 8.5f);
    EXPECT_FLOAT_EQ(woche.KlassenVerplant, 6.5f);
    EXPECT_FLOAT_EQ(jahr.KlassenIst, 34);
    EXPECT_FLOAT_EQ(jahr.KlassenSoll, 16);
    EXPECT_FLOAT_EQ(jahr.KlassenVerplant, 6.5f);
    EXPECT_FLOAT_EQ(jahr.JahresSoll, 7);

    S.GetSummen(T[1], 1, woche, jahr, wert, wertJahr);
    EXPECT_FLOAT_EQ(jahr.LehrerSoll, woche.LehrerSoll);
    EXPECT_FLOAT_EQ(jahr.LehrerIst, 2);
}

TEST_F(uStatistik_Summen, WeekSums)
{
    TZETPlanSummen summen, wert;
    summen.LehrerSoll = 99;
    B.Einstellungen()->SetWochenAusgenommen(plantests::Wochen({1, 2, 4}));
    // Week 3 is not a lesson week: both records zeroed, nothing calculated.
    S.GetWochenSummen(T[1], 3, TZETStatistikArt::saTagesbezogen, TZETStatistikFilter::fiAlle, summen, wert);
    EXPECT_FLOAT_EQ(summen.LehrerSoll, 0);
    EXPECT_EQ(S.Planobjekt, nullptr);

    // Week 2 of T2: two lessons, no week factors.
    S.GetWochenSummen(T[1], 2, TZETStatistikArt::saTagesbezogen, TZETStatistikFilter::fiAlle, summen, wert);
    EXPECT_EQ(summen.Caption, GetDatumBisText(Datum(2025, 9, 8), Datum(2025, 9, 13)));
    EXPECT_FLOAT_EQ(summen.LehrerSoll, 22);
    EXPECT_FLOAT_EQ(summen.LehrerVerplant, 2);
    EXPECT_FLOAT_EQ(summen.LehrerIst, 2);
}

} // namespace tuStatistik_Summen_
