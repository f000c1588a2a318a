#include <gtest/gtest.h>

#include <QByteArray>

#include <functional>

#include "plan/uDataUtils.h"
#include "plan/uPlaneintraege.h"
#include "tests/plan/PlanFixture.h"
#include "tests/plan/PlanFixtureSupport.h"

namespace tuPlaneintraegeKonflikte_ {

using plantests::Datum;
using plantests::DatumUhr;
using plantests::Uhr;

// A small school, Monday to Friday, timetable from 1 September 2025; rows
// 1 08:00-08:45, 2 08:50-09:35, 3 09:55-10:40, 4 10:45-11:30.
// Buildings HA (walking time 0) with rooms A1, A2 and HB (10 minutes) with B1.
// Monday:
//   row 1  LM: 5a, M, T1, A1 (TM1)
//   row 2  LD: 5a, D, T2, A2 (TD2)      LE: 5b, E, T1, B1 (TE2)
//   row 3  LD: 5a, D, T2, A2 (TD3)
//   09:35-09:55 supervision of T3 in HOF
//   5b is blocked in row 4; T2 has a conference on 8 September in row 4 and
//   B1 is booked by an assignment on 8 September in row 3.
// Tracks of 5a on the other days, all in row 1: Tuesday tracks 1 and 1,
// Wednesday 1 and 2, Thursday 5 and 1, Friday track 0 twice in lesson group G.
// A block BL of two lessons of 5b on Tuesday row 2: LX (T2, A1) and LY (T3, A2);
// T3 teaches 5a in B1 on Tuesday row 1 (LZ).
struct TKonflikte : plantests::TPlanFixture
{
    TZETKlasse* K = nullptr;
    TZETKlasse* K2 = nullptr;
    TZETLehrer* T1 = nullptr;
    TZETLehrer* T2 = nullptr;
    TZETLehrer* T3 = nullptr;
    TZETRaum* A1 = nullptr;
    TZETRaum* A2 = nullptr;
    TZETRaum* B1 = nullptr;
    TZETGebaeude* HB = nullptr;
    TZETTermin* TM1 = nullptr;
    TZETTermin* TD2 = nullptr;
    TZETTermin* TD3 = nullptr;
    TZETTermin* TE2 = nullptr;
    TZETTermin* TX = nullptr;
    TZETTermin* TY = nullptr;
    TZETTermin* Spur[8] = {};
    TZETKalendereintrag* Konferenz = nullptr;

    TZETVeranstaltung* Lesson(const char* Fach, TZETKlasse* Klasse, TZETLehrer* Lehrer, TZETRaum* Raum)
    {
        return B.Veranstaltung(B.Fach(QString::fromLatin1(Fach)), {Klasse}, {Lehrer}, {Raum});
    }

    TZETTermin* SpurTermin(TZETDay Tag, int32_t Schiene, const QString& Gruppe)
    {
        TZETVeranstaltung* v = B.Veranstaltung(B.Fach(QStringLiteral("S%1").arg(Schiene)), {K}, {});
        v->SetSchiene(Schiene);
        v->SetGruppe(Gruppe);
        return B.Termin(v, Tag, Uhr(8, 0), Uhr(8, 45));
    }

    void SetUp() override
    {
        B.Zeitraum(Datum(2025, 9, 1), Datum(2026, 7, 31))
            .Planwoche(TZETDay::zetMonday, TZETDay::zetFriday)
            .Raster(1, {{QStringLiteral("1"), Uhr(8, 0), Uhr(8, 45)},
                        {QStringLiteral("2"), Uhr(8, 50), Uhr(9, 35)},
                        {QStringLiteral("3"), Uhr(9, 55), Uhr(10, 40)},
                        {QStringLiteral("4"), Uhr(10, 45), Uhr(11, 30)}});
        K = B.Klasse(QStringLiteral("5a"));
        K2 = B.Klasse(QStringLiteral("5b"));
        T1 = B.Lehrer(QStringLiteral("T1"));
        T2 = B.Lehrer(QStringLiteral("T2"));
        T3 = B.Lehrer(QStringLiteral("T3"));
        auto* ha = plantests::AddTo<TZETGebaeude>(Plan()->Gebaeude(), QStringLiteral("HA"));
        HB = plantests::AddTo<TZETGebaeude>(Plan()->Gebaeude(), QStringLiteral("HB"));
        HB->SetWegzeit(10);
        A1 = B.Raum(QStringLiteral("A1"));
        A2 = B.Raum(QStringLiteral("A2"));
        B1 = B.Raum(QStringLiteral("B1"));
        A1->SetGebaeude(ha);
        A2->SetGebaeude(ha);
        B1->SetGebaeude(HB);
        const auto mo = TZETDay::zetMonday, di = TZETDay::zetTuesday;
        TM1 = B.Termin(Lesson("M", K, T1, A1), mo, Uhr(8, 0), Uhr(8, 45));
        TZETVeranstaltung* ld = Lesson("D", K, T2, A2);
        TD2 = B.Termin(ld, mo, Uhr(8, 50), Uhr(9, 35));
        TD3 = B.Termin(ld, mo, Uhr(9, 55), Uhr(10, 40));
        TE2 = B.Termin(Lesson("E", K2, T1, B1), mo, Uhr(8, 50), Uhr(9, 35));
        B.Aufsicht(B.Aufsichtsbereich(QStringLiteral("HOF")), T3, mo, Uhr(9, 35), Uhr(9, 55));
        auto* sperrung = NewDataObject<TZETZeitpraeferenz>(K2->Zeitpraeferenzen());
        sperrung->SetWochenstart(mo);
        sperrung->SetWochenende(mo);
        sperrung->SetStart(Uhr(10, 45));
        sperrung->SetEnde(Uhr(11, 30));
        K2->Zeitpraeferenzen()->Add(sperrung);
        Konferenz = B.Kalendereintrag(QStringLiteral("Konferenz"), DatumUhr(2025, 9, 8, 10, 45),
                                      DatumUhr(2025, 9, 8, 11, 30), false, false);
        AddTeilnehmer(Konferenz, T2);
        B.Zuweisung(DatumUhr(2025, 9, 8, 9, 55), DatumUhr(2025, 9, 8, 10, 40), {B1});

        Spur[0] = SpurTermin(di, 1, QString());
        Spur[1] = SpurTermin(di, 1, QString());
        Spur[2] = SpurTermin(TZETDay::zetWednesday, 1, QString());
        Spur[3] = SpurTermin(TZETDay::zetWednesday, 2, QString());
        Spur[4] = SpurTermin(TZETDay::zetThursday, 5, QString());
        Spur[5] = SpurTermin(TZETDay::zetThursday, 1, QString());
        Spur[6] = SpurTermin(TZETDay::zetFriday, 0, QStringLiteral("G"));
        Spur[7] = SpurTermin(TZETDay::zetFriday, 0, QStringLiteral("G"));

        TZETVeranstaltung* lx = Lesson("X", K2, T2, A1);
        TZETVeranstaltung* ly = Lesson("Y", K2, T3, A2);
        TX = B.Termin(lx, di, Uhr(8, 50), Uhr(9, 35));
        TY = B.Termin(ly, di, Uhr(8, 50), Uhr(9, 35));
        SetzeVeranstaltungBlockID(lx, QStringLiteral("BL"), true);
        SetzeVeranstaltungBlockID(ly, QStringLiteral("BL"), true);
        B.Termin(Lesson("Z", K, T3, B1), di, Uhr(8, 0), Uhr(8, 45));
        plantests::LehrerInTermine(Plan());
        Plan()->Molecules()->Update();
    }

    // The entry of the appointment on its date in week 2 (from 8 September).
    std::unique_ptr<TZETPlaneintrag> Eintrag(TZETTermin* T)
    {
        const double day = GetWochentagDatum(Plan(), 2, T->Wochentag());
        return std::unique_ptr<TZETPlaneintrag>(ErzeugePlaneintrag(T, false, day + T->Start(), day + T->Ende()));
    }
};

QString Codes(const TMarletDataList* L)
{
    QString text;
    for (int32_t i = 0; i < L->Count(); ++i)
        text += (i ? QStringLiteral(",") : QString()) + GetKuerzel(dynamic_cast<TZETDataObject*>(L->Item(i)));
    return text;
}

} // namespace tuPlaneintraegeKonflikte_

using uPlaneintraegeKonflikte = tuPlaneintraegeKonflikte_::TKonflikte;
using plantests::Datum;
using plantests::DatumUhr;
using plantests::Uhr;

TEST_F(uPlaneintraegeKonflikte, CollisionMatrix)
{
    const double r1 = DatumUhr(2025, 9, 8, 8, 0), r1e = DatumUhr(2025, 9, 8, 8, 45);
    const double r2 = DatumUhr(2025, 9, 8, 8, 50), r2e = DatumUhr(2025, 9, 8, 9, 35);
    const double r3 = DatumUhr(2025, 9, 8, 9, 55), r3e = DatumUhr(2025, 9, 8, 10, 40);
    const double r4 = DatumUhr(2025, 9, 8, 10, 45), r4e = DatumUhr(2025, 9, 8, 11, 30);
    const double pause = r2e, pauseEnde = r3;
    auto eLD = Eintrag(TD2);
    auto eLE = Eintrag(TE2);
    auto eLM = Eintrag(TM1);
    // Week 3: the Monday maths lesson is cancelled on 15 September.
    B.Entfall(TM1, Datum(2025, 9, 15));
    std::unique_ptr<TZETPlaneintrag> eLD3(
        ErzeugePlaneintrag(TD2, false, DatumUhr(2025, 9, 15, 8, 50), DatumUhr(2025, 9, 15, 9, 35)));
    auto kollisionen = [&](const TZETPlaneintrag* E, const TZETPlaneintrag* A, bool MitRaeumen, double Von,
                           double Bis, QString* Objekte) {
        TMarletDataPtr<TMarletDataList> list(TMarletDataList::Create(false));
        const bool result = FindPlaneintragKollisionen(E, list.get(), nullptr, A, true, MitRaeumen, Von, Bis);
        *Objekte = tuPlaneintraegeKonflikte_::Codes(list.get());
        // Without a list the answer is the same.
        EXPECT_EQ(FindPlaneintragKollisionen(E, nullptr, nullptr, A, true, MitRaeumen, Von, Bis), result);
        return result;
    };
    auto termin = [&](TZETTermin* T) { return HatObjektTerminKonflikt(K, T, nullptr, true, false, false); };

    struct TCase
    {
        const char* Name;
        std::function<bool(QString*)> Test;
        bool Erwartet;
        const char* Objekte;
    };
    const TCase cases[] = {
        // HatZeitkonflikt (with changes, calendar and assignments unless named).
        {"teacher with a supervision only", [&](QString*) { return HatZeitkonflikt(T3, true, true, nullptr, true, pause, pauseEnde); }, true, ""},
        {"class in the same break", [&](QString*) { return HatZeitkonflikt(K, true, true, nullptr, true, pause, pauseEnde); }, false, ""},
        {"teacher in a lesson", [&](QString*) { return HatZeitkonflikt(T1, true, true, nullptr, true, r1, r1e); }, true, ""},
        {"teacher, the lesson as exception", [&](QString*) { return HatZeitkonflikt(T1, true, true, TM1, true, r1, r1e); }, false, ""},
        {"blocking despite the exception", [&](QString*) { return HatZeitkonflikt(K2, true, true, TE2, true, r4, r4e); }, true, ""},
        {"free teacher", [&](QString*) { return HatZeitkonflikt(T2, true, true, nullptr, true, pause, pauseEnde); }, false, ""},
        {"conference", [&](QString*) { return HatZeitkonflikt(T2, true, true, nullptr, true, r4, r4e); }, true, ""},
        {"conference without calendar", [&](QString*) { return HatZeitkonflikt(T2, true, false, nullptr, true, r4, r4e); }, false, ""},
        {"conference as exception", [&](QString*) { return HatZeitkonflikt(T2, true, true, Konferenz, true, r4, r4e); }, false, ""},
        {"booked room", [&](QString*) { return HatZeitkonflikt(B1, true, true, nullptr, true, r3, r3e); }, true, ""},
        {"booked room without assignments", [&](QString*) { return HatZeitkonflikt(B1, true, true, nullptr, false, r3, r3e); }, false, ""},
        // HatObjektTerminKonflikt for the class by tracks and lesson groups.
        {"tracks 1 and 1", [&](QString*) { return termin(Spur[0]); }, true, ""},
        {"tracks 1 and 2", [&](QString*) { return termin(Spur[2]); }, false, ""},
        {"tracks 5 and 1", [&](QString*) { return termin(Spur[4]); }, true, ""},
        {"same lesson group", [&](QString*) { return termin(Spur[6]); }, false, ""},
        // FindPlaneintragKollisionen: the entry tried in another slot.
        {"German in row 1: the class", [&](QString* o) { return kollisionen(eLD.get(), nullptr, false, r1, r1e, o); }, true, "5a"},
        {"German in row 1, maths as exception", [&](QString* o) { return kollisionen(eLD.get(), eLM.get(), false, r1, r1e, o); }, false, ""},
        {"German in row 1 after a cancellation", [&](QString* o) { return kollisionen(eLD3.get(), nullptr, false, DatumUhr(2025, 9, 15, 8, 0), DatumUhr(2025, 9, 15, 8, 45), o); }, false, ""},
        {"English in row 1: the teacher", [&](QString* o) { return kollisionen(eLE.get(), nullptr, false, r1, r1e, o); }, true, "T1"},
        {"English in row 4: the blocked class", [&](QString* o) { return kollisionen(eLE.get(), nullptr, false, r4, r4e, o); }, true, "5b"},
        {"German in row 4: the conference", [&](QString* o) { return kollisionen(eLD.get(), nullptr, false, r4, r4e, o); }, true, "T2"},
        {"English in row 3: the booked room", [&](QString* o) { return kollisionen(eLE.get(), nullptr, true, r3, r3e, o); }, true, "B1"},
        {"English in row 3 without rooms", [&](QString* o) { return kollisionen(eLE.get(), nullptr, false, r3, r3e, o); }, false, ""},
        {"German in row 3 with rooms: its own lesson", [&](QString* o) { return kollisionen(eLD.get(), nullptr, true, r3, r3e, o); }, true, "5a,T2,A2"},
    };
    for (const TCase& c : cases) {
        QString objects;
        EXPECT_EQ(c.Test(&objects), c.Erwartet) << c.Name;
        EXPECT_EQ(objects.toStdString(), std::string(c.Objekte)) << c.Name;
    }
}
