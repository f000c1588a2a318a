/*
 * Checks how clashes between lessons, supervisions, calendar entries, absences, rooms and
 * resources are found, and whether an appointment may be moved or swapped. The fixture builds a
 * small timetable with one known clash or gap per slot, enters the teachers into the appointments
 * and updates the plan's molecules last, once everything is in place. The tests then ask about
 * real appointments or about plan entries tried in another slot. Calls that test a move run
 * through a wrapper that compares the saved plan before and after, since a test move must leave no
 * trace. Flags differ between the functions, so one slot can be free for one and taken for
 * another.
 */
#include <gtest/gtest.h>

#include <QByteArray>

#include <cmath>
#include <functional>
#include <memory>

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
    // Pairs by day: 0 and 1 on Tuesday, 2 and 3 on Wednesday, 4 and 5 on Thursday, 6 and 7 on
    // Friday. The tests ask about the even one, and the odd one is its counterpart in the same
    // row.
    TZETTermin* Spur[8] = {};
    TZETKalendereintrag* Konferenz = nullptr;

    // Creates the lesson without a time. The caller places it with B.Termin, so one lesson can
    // have several appointments, as the German lesson has on Monday.
    TZETVeranstaltung* Lesson(const char* Fach, TZETKlasse* Klasse, TZETLehrer* Lehrer, TZETRaum* Raum)
    {
        return B.Veranstaltung(B.Fach(QString::fromLatin1(Fach)), {Klasse}, {Lehrer}, {Raum});
    }

    // No teacher and no room are given, so the class is the one object two of these appointments
    // can share, and the result depends on track and lesson group alone.
    TZETTermin* SpurTermin(TZETDay Tag, int32_t Schiene, const QString& Gruppe)
    {
        TZETVeranstaltung* v = B.Veranstaltung(B.Fach(QStringLiteral("S%1").arg(Schiene)), {K}, {});
        v->SetSchiene(Schiene);
        v->SetGruppe(Gruppe);
        return B.Termin(v, Tag, Uhr(8, 0), Uhr(8, 45));
    }

    // The grid is set up first, then the objects, then the lessons that refer to them. The tests
    // depend on these exact slots: one more lesson on Monday or Tuesday can change their counts of
    // conflicts.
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
        // Ten minutes are more than the five between rows 1 and 2 (08:45 to 08:50), so changing
        // buildings there is a conflict.
        HB->SetWegzeit(10);
        A1 = B.Raum(QStringLiteral("A1"));
        A2 = B.Raum(QStringLiteral("A2"));
        B1 = B.Raum(QStringLiteral("B1"));
        A1->SetGebaeude(ha);
        A2->SetGebaeude(ha);
        B1->SetGebaeude(HB);
        const auto mo = TZETDay::zetMonday, di = TZETDay::zetTuesday;
        TM1 = B.Termin(Lesson("M", K, T1, A1), mo, Uhr(8, 0), Uhr(8, 45));
        // One lesson with two appointments. Trying the first in the slot of the second therefore
        // meets the same class, teacher and room.
        TZETVeranstaltung* ld = Lesson("D", K, T2, A2);
        TD2 = B.Termin(ld, mo, Uhr(8, 50), Uhr(9, 35));
        TD3 = B.Termin(ld, mo, Uhr(9, 55), Uhr(10, 40));
        TE2 = B.Termin(Lesson("E", K2, T1, B1), mo, Uhr(8, 50), Uhr(9, 35));
        // Fills the break between rows 2 and 3 exactly, so T3 is busy there without having a
        // lesson.
        B.Aufsicht(B.Aufsichtsbereich(QStringLiteral("HOF")), T3, mo, Uhr(9, 35), Uhr(9, 55));
        // The blocked time belongs to the class itself, not to an appointment, so excluding an
        // appointment from a check doesn't lift it. First and last weekday are both Monday, which
        // limits it to that day.
        auto* sperrung = NewDataObject<TZETZeitpraeferenz>(K2->Zeitpraeferenzen());
        sperrung->SetWochenstart(mo);
        sperrung->SetWochenende(mo);
        sperrung->SetStart(Uhr(10, 45));
        sperrung->SetEnde(Uhr(11, 30));
        K2->Zeitpraeferenzen()->Add(sperrung);
        // Neither all-day nor lesson-free: it takes up time just through its participant T2 and
        // blocks no lessons for anyone else.
        Konferenz = B.Kalendereintrag(QStringLiteral("Konferenz"), DatumUhr(2025, 9, 8, 10, 45),
                                      DatumUhr(2025, 9, 8, 11, 30), false, false);
        AddTeilnehmer(Konferenz, T2);
        // Books B1 in row 3 on this one date, when no lesson uses the room. A clash there can
        // therefore come from the assignment alone.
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
        // The shared ID joins the two lessons into a block, so their appointments form one group
        // and are moved together.
        SetzeVeranstaltungBlockID(lx, QStringLiteral("BL"), true);
        SetzeVeranstaltungBlockID(ly, QStringLiteral("BL"), true);
        // No pointer is kept to this lesson; the test on moving the block recognises it by its
        // subject Z. Its teacher T3 is what stops the block from moving to row 1.
        B.Termin(Lesson("Z", K, T3, B1), di, Uhr(8, 0), Uhr(8, 45));
        // Has to follow the last appointment above. A test that adds lessons later calls it again
        // where their teachers matter.
        plantests::LehrerInTermine(Plan());
        Plan()->Molecules()->Update();
    }

    // The entry of the appointment on its date in week 2 (from 8 September).
    std::unique_ptr<TZETPlaneintrag> Eintrag(TZETTermin* T)
    {
        // The date is a whole number of days and the time a fraction of one, so adding them gives
        // the moment: for TD2 this is 8 September 2025, 08:50 to 09:35. The caller owns the entry.
        const double day = GetWochentagDatum(Plan(), 2, T->Wochentag());
        return std::unique_ptr<TZETPlaneintrag>(ErzeugePlaneintrag(T, false, day + T->Start(), day + T->Ende()));
    }
};

// Times are fractions of a day held in doubles, so equal times may differ in the last digits.
// Anything closer than a second, 1/86400 of a day, counts as equal.
bool GleicherZeitpunkt(double A, double B)
{
    return std::fabs(A - B) < 1.0 / (24 * 60 * 60);
}

// Joins the codes in list order, for example "5a,T2,A2"; an empty list gives an empty text. The
// order matters to the expectations that compare against it.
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

// One table for three functions: whether an object is busy, whether an appointment clashes for the
// class, and which objects of an entry clash in a slot.
TEST_F(uPlaneintraegeKonflikte, CollisionMatrix)
{
    const double r1 = DatumUhr(2025, 9, 8, 8, 0), r1e = DatumUhr(2025, 9, 8, 8, 45);
    const double r2 = DatumUhr(2025, 9, 8, 8, 50), r2e = DatumUhr(2025, 9, 8, 9, 35);
    const double r3 = DatumUhr(2025, 9, 8, 9, 55), r3e = DatumUhr(2025, 9, 8, 10, 40);
    const double r4 = DatumUhr(2025, 9, 8, 10, 45), r4e = DatumUhr(2025, 9, 8, 11, 30);
    // The break runs from the end of row 2 to the start of row 3. 5a has lessons on both sides and
    // still counts as free, so spans that just touch don't clash.
    const double pause = r2e, pauseEnde = r3;
    auto eLD = Eintrag(TD2);
    auto eLE = Eintrag(TE2);
    auto eLM = Eintrag(TM1);
    // Week 3: the Monday maths lesson is cancelled on 15 September.
    B.Entfall(TM1, Datum(2025, 9, 15));
    // The German lesson a week later. Eintrag is fixed to week 2, so this one is built by hand for
    // the date on which maths in row 1 is cancelled and the class is free.
    std::unique_ptr<TZETPlaneintrag> eLD3(
        ErzeugePlaneintrag(TD2, false, DatumUhr(2025, 9, 15, 8, 50), DatumUhr(2025, 9, 15, 9, 35)));
    // Tries entry E in another span, with A as an entry to leave out. Each case runs twice, with
    // and without a list, because leaving out the list must not change the answer.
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
        // Stored as a function and run in the loop below. Just the cases that look for colliding
        // objects fill the text; the others leave it empty, which is why their expected text is
        // "".
        std::function<bool(QString*)> Test;
        bool Erwartet;
        const char* Objekte;
    };
    // An exception excuses just the entry named: 5b in row 4 stays blocked although its English
    // lesson is left out. Differing tracks are not enough to avoid a clash either: 1 and 2 get
    // along, but 5 and 1 don't. Tried in row 3, German meets its own second appointment there, so
    // class, teacher and room all clash.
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
        // Declared inside the loop, so a text from one case can't leak into a case that sets none.
        QString objects;
        EXPECT_EQ(c.Test(&objects), c.Erwartet) << c.Name;
        EXPECT_EQ(objects.toStdString(), std::string(c.Objekte)) << c.Name;
    }
}

namespace tuPlaneintraegeKonflikte_ {

// Runs a move or swap test and checks that the plan's stored image and its
// change tracking are what they were before.
template <class Test>
auto Unveraendert(TZETPlan* APlan, Test ATest)
{
    // The whole plan in its stored form, so a change anywhere that gets saved is noticed, not just
    // one to the appointment moved.
    const QByteArray before = plantests::SaveBin(APlan);
    auto result = ATest();
    // Compared inside EXPECT_TRUE, so a difference reports false and doesn't print two complete
    // binary images.
    EXPECT_TRUE(plantests::SaveBin(APlan) == before);
    // A test move that left change tracking locked would not show in the stored image, so this is
    // asked separately.
    EXPECT_FALSE(APlan->IsChangeTrackingLocked());
    return result;
}

} // namespace tuPlaneintraegeKonflikte_

using tuPlaneintraegeKonflikte_::GleicherZeitpunkt;
using tuPlaneintraegeKonflikte_::Unveraendert;

// The return value is the number of conflicts and the text names the objects they concern. Each
// check works on the real appointments, so their times are read again afterwards to show they are
// back in place.
TEST_F(uPlaneintraegeKonflikte, MovingAnAppointment)
{
    QString text;
    // German to row 1 meets maths of the class.
    EXPECT_EQ(Unveraendert(Plan(), [&] { return PruefeTerminAmDatum(TD2, text, false, false, DatumUhr(2025, 9, 8, 8, 0)); }), 1);
    EXPECT_EQ(text, QStringLiteral("5a"));
    // T2 has the conference in this slot on this very date, yet the count is 0: with these
    // arguments the check doesn't report calendar entries. The text left by the previous call is
    // emptied.
    EXPECT_EQ(Unveraendert(Plan(), [&] { return PruefeTerminAmDatum(TD2, text, false, false, DatumUhr(2025, 9, 8, 10, 45)); }), 0);
    EXPECT_EQ(text, QString());
    // English to row 1 meets maths of the teacher.
    EXPECT_EQ(Unveraendert(Plan(), [&] { return PruefeTerminAmDatum(TE2, text, false, true, DatumUhr(2025, 9, 8, 8, 0)); }), 1);
    EXPECT_EQ(text, QStringLiteral("T1"));
    EXPECT_TRUE(GleicherZeitpunkt(TD2->Start(), Uhr(8, 50)));
    EXPECT_TRUE(GleicherZeitpunkt(TE2->Ende(), Uhr(9, 35)));

    // The block moves as a whole; T3 of the second lesson meets LZ.
    TMarletDataPtr<TZETTerminliste> group(GetTerminGruppe(TX));
    // Asking for one appointment of the block gives both, which is why moving TX alone also tests
    // TY.
    ASSERT_EQ(group->Count(), 2);
    TMarletDataPtr<TMarletDataList> list(TMarletDataList::Create(false));
    // On Tuesday in row 1 T2, A1 and 5b are free, but T3 of the second lesson teaches 5a then. One
    // conflict follows, though TX itself has none.
    EXPECT_EQ(Unveraendert(Plan(), [&] {
                  return PruefeTerminVerschiebung(TX, TZETDay::zetTuesday, text, false, false, nullptr, false, false,
                                                  nullptr, list.get(), DatumUhr(2025, 9, 9, 8, 0));
              }),
              1);
    EXPECT_EQ(text, QStringLiteral("T3"));
    // Has to hold before Item(0) is read.
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(dynamic_cast<TZETTermin*>(list->Item(0))->Veranstaltung()->Fach()->Kuerzel(), QStringLiteral("Z"));
    // Both appointments of the block must be back in row 2, not just the one named in the call.
    EXPECT_TRUE(GleicherZeitpunkt(TX->Start(), Uhr(8, 50)));
    EXPECT_TRUE(GleicherZeitpunkt(TY->Start(), Uhr(8, 50)));
    EXPECT_EQ(TY->Wochentag(), TZETDay::zetTuesday);

    // The count text and whether everything found is the object's own.
    bool own = false;
    EXPECT_EQ(Unveraendert(Plan(), [&] { return GetKonfliktAnzahlText(K, TD2, TZETDay::zetMonday, false, false, DatumUhr(2025, 9, 8, 8, 0), own); }),
              QStringLiteral("1x 5a"));
    EXPECT_TRUE(own);
    // The same move as before, asked for T2. The clash still concerns 5a, so the text is unchanged
    // but the conflict is not T2's own.
    EXPECT_EQ(Unveraendert(Plan(), [&] { return GetKonfliktAnzahlText(T2, TD2, TZETDay::zetMonday, false, false, DatumUhr(2025, 9, 8, 8, 0), own); }),
              QStringLiteral("1x 5a"));
    EXPECT_FALSE(own);
    EXPECT_EQ(Unveraendert(Plan(), [&] { return GetKonfliktAnzahlText(T1, TE2, TZETDay::zetMonday, false, false, DatumUhr(2025, 9, 8, 8, 0), own); }),
              QStringLiteral("1x T1"));
    EXPECT_TRUE(own);
    // Without a conflict the text is empty, not "0x". The flag is left unchecked here.
    EXPECT_EQ(Unveraendert(Plan(), [&] { return GetKonfliktAnzahlText(K, TD2, TZETDay::zetMonday, false, false, DatumUhr(2025, 9, 8, 10, 45), own); }),
              QString());
}

// Both appointments are tested in their new places at once. The two German lessons can swap
// although each would clash with the other's old slot.
TEST_F(uPlaneintraegeKonflikte, SwappingAppointments)
{
    const double mo8 = DatumUhr(2025, 9, 8, 8, 0), mo850 = DatumUhr(2025, 9, 8, 8, 50),
                 mo955 = DatumUhr(2025, 9, 8, 9, 55), mo1045 = DatumUhr(2025, 9, 8, 10, 45);
    struct TCase
    {
        const char* Name;
        TZETTermin* Termin;
        // Null means a plain move with no partner; the partner's start is 0 then and has no role.
        TZETTermin* Tausch;
        double Start;
        double TauschStart;
        bool Kann;
    };
    // Maths can't go to row 2 even though German leaves it, since T1 teaches 5b there.
    // Appointments of one block can't be swapped, nor one with itself, and a start of 0 is
    // refused. German alone may go to row 4 despite T2's conference, so this check, like the one
    // for a single date, lets the calendar entry pass.
    const TCase cases[] = {
        {"with itself", TD2, TD2, mo955, mo850, false},
        {"no new start", TD2, nullptr, 0, 0, false},
        {"the two German lessons", TD2, TD3, mo955, mo850, true},
        {"maths to row 2 meets English of T1", TM1, TD2, mo850, mo8, false},
        {"German alone to row 4", TD2, nullptr, mo1045, 0, true},
        {"German alone to row 1", TD2, nullptr, mo8, 0, false},
        {"two lessons of one block", TX, TY, mo8, mo850, false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Unveraendert(Plan(), [&] { return KannTerminVerschieben(K, c.Termin, c.Tausch, false, c.Start, c.TauschStart); }),
                  c.Kann)
            << c.Name;
    // TD3 was the swap partner, and it has to be back in its slot as well as the appointment being
    // moved.
    EXPECT_TRUE(GleicherZeitpunkt(TD3->Start(), Uhr(9, 55)));
    EXPECT_EQ(TD3->Wochentag(), TZETDay::zetMonday);
}

TEST_F(uPlaneintraegeKonflikte, ConflictsOfAnAppointment)
{
    QString text;
    TMarletDataPtr<TMarletDataList> list(TMarletDataList::Create(false));
    // Both appointments of the pair are on track 1 at the same time, so 5a clashes. The text names
    // the class, while the list holds the other appointment.
    EXPECT_TRUE(HatTerminKonflikt(Spur[0], false));
    EXPECT_EQ(GetTerminKonflikte(Spur[0], text, list.get(), false), 1);
    EXPECT_EQ(text, QStringLiteral("5a"));
    EXPECT_EQ(list->Item(0), Spur[1]);
    EXPECT_FALSE(HatTerminKonflikt(TM1, false));

    // T1 away on Monday 15 September: an absence on one of the dates.
    TZETLehrerfehlzeit* away = B.Lehrerfehlzeit(T1, DatumUhr(2025, 9, 15, 7, 0), DatumUhr(2025, 9, 15, 9, 0));
    // The flag brings absences in. TM1 recurs weekly, and one date within the absence is enough:
    // 15 September, 08:00 to 08:45, lies inside 07:00 to 09:00.
    EXPECT_TRUE(HatTerminKonflikt(TM1, true));
    // Cleared so that Item(0) below comes from this call and not from the one on the track.
    list->Clear();
    EXPECT_EQ(GetTerminKonflikte(TM1, text, list.get(), true), 1);
    EXPECT_EQ(text, QStringLiteral("T1"));
    // The list holds the absence itself, whereas the text names the teacher.
    EXPECT_EQ(list->Item(0), away);

    // The objects of an entry that are busy in another slot.
    auto eLD = Eintrag(TD2);
    EXPECT_EQ(GetKonfliktObjekteText(eLD.get(), DatumUhr(2025, 9, 8, 8, 0), DatumUhr(2025, 9, 8, 8, 45)),
              QStringLiteral("5a"));
    // Here the conference does count, unlike in the move checks above: T2 is named as busy in row
    // 4.
    EXPECT_EQ(GetKonfliktObjekteText(eLD.get(), DatumUhr(2025, 9, 8, 10, 45), DatumUhr(2025, 9, 8, 11, 30)),
              QStringLiteral("T2"));

    // Entries of the class that could move into the free row 4 on 8 September:
    // maths; German not, T2 is at the conference then.
    TZETPlanEintragListe movable;
    // The first span is the free slot to fill, the last two dates limit where entries are taken
    // from: one day, as 9 September is exclusive. Both German appointments drop out because of T2.
    EXPECT_TRUE(FindVorziehbarePlaneintraege(K, false, nullptr, &movable, DatumUhr(2025, 9, 8, 10, 45),
                                             DatumUhr(2025, 9, 8, 11, 30), Datum(2025, 9, 8), Datum(2025, 9, 9)));
    ASSERT_EQ(movable.Count(), 1);
    EXPECT_EQ(movable.Items(0)->Termin(), TM1);
    auto eLM = Eintrag(TM1);
    TZETPlanEintragListe none;
    // Maths is now passed as the entry to leave out. It was the sole candidate, so nothing is
    // found.
    EXPECT_FALSE(FindVorziehbarePlaneintraege(K, false, eLM.get(), &none, DatumUhr(2025, 9, 8, 10, 45),
                                              DatumUhr(2025, 9, 8, 11, 30), Datum(2025, 9, 8), Datum(2025, 9, 9)));
}

// Moving from one building to another needs the walking time. T1 has five minutes between A1 and
// B1 but needs ten.
TEST_F(uPlaneintraegeKonflikte, WalkingDistancesBetweenBuildings)
{
    // Starts with some content, so the check further down shows that the function empties the text
    // even when it reports a conflict.
    QString text = QStringLiteral("x");
    // T1 comes from A1 (HA) at 08:45 to B1 (HB, 10 minutes) at 08:50.
    EXPECT_TRUE(HatRaumwechselKonflikt(TE2, TZETDay::zetMonday, Uhr(8, 50), Uhr(9, 35), text));
    EXPECT_EQ(text, QString());
    auto eLE = Eintrag(TE2);
    auto eLM = Eintrag(TM1);
    auto eLD = Eintrag(TD2);
    // The same change of room seen from both ends: English looks back to the room before it, maths
    // looks ahead to the room after it.
    EXPECT_TRUE(GetRaumwechselText(Plan(), eLE.get(), 2, text, eLE->Start(), eLE->Finish()));
    EXPECT_EQ(text, QStringLiteral("davor: A1"));
    EXPECT_TRUE(GetRaumwechselText(Plan(), eLM.get(), 2, text, eLM->Start(), eLM->Finish()));
    EXPECT_EQ(text, QStringLiteral("danach: B1"));
    // Within one building nothing is reported.
    EXPECT_FALSE(GetRaumwechselText(Plan(), eLD.get(), 2, text, eLD->Start(), eLD->Finish()));
    // 5a goes from A1 to A2, both in HA, and T2 stays in A2 for row 3, so no change of building is
    // involved.
    EXPECT_FALSE(HatRaumwechselKonflikt(TD2, TZETDay::zetMonday, Uhr(8, 50), Uhr(9, 35), text));
    // No building with a walking time: never.
    HB->SetWegzeit(0);
    // The entries were made before the walking time was set to 0, and still no conflict is
    // reported, so the time is read when the question is asked.
    EXPECT_FALSE(HatRaumwechselKonflikt(TE2, TZETDay::zetMonday, Uhr(8, 50), Uhr(9, 35), text));
    EXPECT_FALSE(GetRaumwechselText(Plan(), eLE.get(), 2, text, eLE->Start(), eLE->Finish()));
    EXPECT_EQ(text, QString());
}

// A need is compared with what the whole plan requires at that time. In the text the first number
// is the lesson's own need, the second the total needed, the third what exists.
TEST_F(uPlaneintraegeKonflikte, ResourceNeeds)
{
    auto* bea = plantests::AddSchluessel<TZETRessourcenkategorie>(Plan()->Verzeichnisse()->Ressourcenkategorien(),
                                                                  QStringLiteral("BEA"));
    // Exactly two resources of the category exist, so a need of three can't be met at any time.
    for (const char* code : {"BEA1", "BEA2"})
        plantests::AddTo<TZETRessource>(Plan()->Ressourcen(), QString::fromLatin1(code))->SetKategorie(bea);
    // Adds a need to a lesson and returns it, so the test can change the number later and
    // recognise the need in the result list.
    auto need = [bea](TZETVeranstaltung* V, uint8_t Anzahl) {
        auto* r = NewDataObject<TZETRessourcenvorgabe>(V->Ressourcenvorgaben());
        r->SetKategorie(bea);
        r->SetAnzahl(Anzahl);
        V->Ressourcenvorgaben()->Add(r);
        return r;
    };
    // Wednesday row 2: a lesson of 5b needing three projectors of two.
    TZETVeranstaltung* lr = Lesson("R", K2, T3, A1);
    TZETTermin* tr = B.Termin(lr, TZETDay::zetWednesday, Uhr(8, 50), Uhr(9, 35));
    TZETRessourcenvorgabe* three = need(lr, 3);
    const double von = DatumUhr(2025, 9, 10, 8, 50), bis = DatumUhr(2025, 9, 10, 9, 35);
    TMarletDataPtr<TMarletDataList> list(TMarletDataList::Create(false));
    QStringList texts;
    // No other lesson needs the category here, so own need and total are both 3 against 2
    // available.
    EXPECT_TRUE(HatRessourcenKonflikt(tr, list.get(), von, bis, &texts));
    EXPECT_EQ(texts, QStringList{QStringLiteral("3x BEA > 3 benötigt, 2 verfügbar")});
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(list->Item(0), three);
    QString text;
    // Moving to the empty row 4 doesn't help, as the lesson alone asks for too many. In the text
    // of a move such a shortage appears as #R and not as an object's code.
    EXPECT_EQ(Unveraendert(Plan(), [&] { return PruefeTerminAmDatum(tr, text, false, false, DatumUhr(2025, 9, 10, 10, 45)); }), 1);
    EXPECT_EQ(text, QStringLiteral("#R"));

    // Two of two, but another lesson at the same time takes one.
    three->SetAnzahl(2);
    // Shares neither class, teacher nor room with the first lesson, so the two can meet just in
    // their need for resources.
    TZETVeranstaltung* lq = Lesson("Q", K, T1, A2);
    TZETTermin* tq = B.Termin(lq, TZETDay::zetWednesday, Uhr(8, 50), Uhr(9, 35));
    need(lq, 1);
    plantests::LehrerInTermine(Plan());
    list->Clear();
    texts.clear();
    // The lesson's own need of 2 could be met, but with the 1 of the other lesson the total is 3
    // against 2.
    EXPECT_TRUE(HatRessourcenKonflikt(tr, list.get(), von, bis, &texts));
    EXPECT_EQ(texts, QStringList{QStringLiteral("2x BEA > 3 benötigt, 2 verfügbar")});
    // Moved to row 3, the other lesson no longer overlaps, and two needed of two available is no
    // conflict.
    tq->SetStart(Uhr(9, 55));
    tq->SetEnde(Uhr(10, 40));
    list->Clear();
    // The list of texts may be left out; the result list stays empty when there is no conflict.
    EXPECT_FALSE(HatRessourcenKonflikt(tr, list.get(), von, bis, nullptr));
    EXPECT_EQ(list->Count(), 0);
}

TEST_F(uPlaneintraegeKonflikte, ParticipantsAndSubstitutes)
{
    // T2 at the conference in row 4 on 8 September: its own entry is no
    // conflict; a second entry at the same time is.
    EXPECT_FALSE(HatTeilnehmerKonflikt(Konferenz));
    // The conference is left out of its own search, otherwise each participant of an entry would
    // clash with the entry itself.
    EXPECT_EQ(FindTeilnehmerKonflikt(Konferenz, T2, true), nullptr);
    // Runs from 11:00 to 12:00 and so shares just 11:00 to 11:30 with the conference; a partial
    // overlap is enough.
    TZETKalendereintrag* meeting = B.Kalendereintrag(QStringLiteral("Elternabend"), DatumUhr(2025, 9, 8, 11, 0),
                                                     DatumUhr(2025, 9, 8, 12, 0), false, false);
    AddTeilnehmer(meeting, T2);
    EXPECT_TRUE(HatTeilnehmerKonflikt(meeting));
    EXPECT_EQ(FindTeilnehmerKonflikt(meeting, T2, true), Konferenz);
    // A lesson of a participant in the span.
    TZETKalendereintrag* early = B.Kalendereintrag(QStringLiteral("Besprechung"), DatumUhr(2025, 9, 8, 8, 0),
                                                   DatumUhr(2025, 9, 8, 8, 30), false, false);
    AddTeilnehmer(early, T1);
    EXPECT_TRUE(HatTeilnehmerKonflikt(early));
    // The result may be an appointment as well as a calendar entry. The last argument decides
    // whether lessons count: with false the maths lesson is passed over.
    EXPECT_EQ(FindTeilnehmerKonflikt(early, T1, true), TM1);
    EXPECT_EQ(FindTeilnehmerKonflikt(early, T1, false), nullptr);

    // Who may stand in for German on 8 September in row 2.
    TZETVertretung* v = B.Vertretung(TD2, Datum(2025, 9, 8), {T2}, {T3});
    // Row 2, in which German is to be replaced. T2 is the teacher being replaced and T1 teaches
    // 5b, so neither is free. T3 is free although already entered as the substitute for this same
    // time.
    const double von = DatumUhr(2025, 9, 8, 8, 50), bis = DatumUhr(2025, 9, 8, 9, 35);
    EXPECT_FALSE(IstFreiFuerVertretung(T2, v, nullptr, von, bis));
    EXPECT_FALSE(IstFreiFuerVertretung(T1, v, nullptr, von, bis));
    EXPECT_TRUE(IstFreiFuerVertretung(T3, v, TD2, von, bis));
    // Rooms can be asked about too, and without a substitution: A1 is empty in row 2, while B1
    // holds the English lesson.
    EXPECT_TRUE(IstFreiFuerVertretung(A1, nullptr, nullptr, von, bis));
    EXPECT_FALSE(IstFreiFuerVertretung(B1, nullptr, nullptr, von, bis));
}
