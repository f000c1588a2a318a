// What absences do to the plan: the records they create, moves and swaps as
// mirrored pairs, undoing and deleting, and the removal of what an absence
// produced. Expected records are worked out by hand from the standard school
// (rows 1 08:00-08:45, 2 08:50-09:35, 3 09:55-10:40, ...).
#include <gtest/gtest.h>

#include <QSet>

#include <functional>
#include <vector>

#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege.h"
#include "tests/plan/PlanFixture.h"

namespace tuPlaneintraege_Fehlzeitvertretungen_ {

using plantests::Datum;
using plantests::DatumUhr;
using plantests::Uhr;
using G = TZETFehlstellengrund;
using M = TZETVertretungsmerkmal;
using L = TZETVertretungslehrermerkmal;
using St = TZETAenderungsStatus;

// Shared set-up for the tests here. S refers to the school held by the base's builder B, and
// AufsichtMi is a member initialiser, so both exist before the constructor body runs. The school
// comes with change records of its own, such as S.Vertretung and S.Raumaenderung, so tests measure
// against a snapshot (Merke, Neue) or an earlier Anzahl instead of expecting an empty plan.
struct uPlaneintraege_Fehlzeitvertretungen : plantests::TPlanFixture
{
    const plantests::TStandardSchule& S = B.Schule();
    // MUE's own break supervision on Wednesdays.
    TZETAufsicht* AufsichtMi = B.Aufsicht(S.Hof, S.MUE, TZETDay::zetWednesday, Uhr(9, 35), Uhr(9, 55));

    uPlaneintraege_Fehlzeitvertretungen()
    {
        // Appointments carry their lesson's teachers.
        for (int32_t i = 0; i < Plan()->Veranstaltungen()->Count(); ++i) {
            const TZETVeranstaltung* v = Plan()->Veranstaltungen()->GetItem(i);
            for (int32_t j = 0; j < v->Termine()->Count(); ++j)
                v->Termine()->GetItem(j)->Lehrer()->AddAll(v->Lehrer());
        }
    }

    // Addresses noted by the last Merke. They are compared and not dereferenced, so an entry may
    // outlive its record.
    QSet<const TZETAenderung*> Vorher;
    // Replaces the previous snapshot, so call it right before the step whose records Neue is to
    // report. Without a snapshot Neue returns the whole list.
    void Merke()
    {
        Vorher.clear();
        for (int32_t i = 0; i < Plan()->Aenderungen()->Count(); ++i)
            Vorher.insert(Plan()->Aenderungen()->GetItem(i));
    }
    // Keeps the order of the plan's list; the tables rely on that, because PruefeSaetze compares
    // by index.
    std::vector<TZETAenderung*> Neue() const
    {
        std::vector<TZETAenderung*> result;
        for (int32_t i = 0; i < Plan()->Aenderungen()->Count(); ++i)
            if (!Vorher.contains(Plan()->Aenderungen()->GetItem(i)))
                result.push_back(Plan()->Aenderungen()->GetItem(i));
        return result;
    }
    int32_t Anzahl() const { return Plan()->Aenderungen()->Count(); }
    // By address only: A may have been freed.
    bool ImPlan(const void* A) const
    {
        for (int32_t i = 0; i < Plan()->Aenderungen()->Count(); ++i)
            if (static_cast<const void*>(Plan()->Aenderungen()->Item(i)) == A)
                return true;
        return false;
    }
};

// One created record as the tables below state it.
struct TSatz
{
    const char* Art; // "V" substitution, "A" supervision substitution, "R" room change
    // Compared as a pointer, so a row must name the school's own appointment object and not an
    // equal one.
    const TZETAbstrakterTermin* Termin;
    // Full date-time: the day plus a fraction of a day, such as Datum(2025, 9, 17) + Uhr(8, 50).
    double Start;
    double Ende;
    // Grund, Merkmal and Lehrermerkmal are compared for "V" rows only; "A" and "R" rows carry the
    // Kein values, which nothing checks.
    G Grund;
    M Merkmal;
    L Lehrermerkmal;
    St Status;
};

// Compares record by record in list order and requires each one to point at Fehlzeit. The size
// check must come first because Soll's index is used on Ist. A failed ASSERT leaves only this
// function, so the calling test goes on to its clean-up.
void PruefeSaetze(const std::vector<TZETAenderung*>& Ist, const std::vector<TSatz>& Soll,
                  const TZETFehlzeit* Fehlzeit)
{
    ASSERT_EQ(Ist.size(), Soll.size());
    for (size_t i = 0; i < Soll.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "record " << i);
        const TZETAenderung* a = Ist[i];
        const TSatz& s = Soll[i];
        // The kind is read from the dynamic type. A record of some other class becomes "?", which
        // matches no row and so fails instead of slipping through.
        const QString art = dynamic_cast<const TZETVertretung*>(a)          ? QStringLiteral("V")
                            : dynamic_cast<const TZETAufsichtsVertretung*>(a) ? QStringLiteral("A")
                            : dynamic_cast<const TZETRaumaenderung*>(a)      ? QStringLiteral("R")
                                                                             : QStringLiteral("?");
        EXPECT_EQ(art, QString::fromLatin1(s.Art));
        EXPECT_EQ(a->ATermin(), s.Termin);
        // Both sides are doubles, and sums of day and time can differ in their last bits, so they
        // go through ZETCompareDateTimes rather than ==. The raw value is printed on failure.
        EXPECT_EQ(ZETCompareDateTimes(a->Start(), s.Start), 0) << a->Start();
        EXPECT_EQ(ZETCompareDateTimes(a->Ende(), s.Ende), 0) << a->Ende();
        EXPECT_EQ(a->Fehlzeit(), Fehlzeit);
        EXPECT_EQ(a->Aenderungsstatus(), s.Status);
        if (const auto* v = dynamic_cast<const TZETVertretung*>(a)) {
            EXPECT_EQ(v->Fehlstellengrund(), s.Grund);
            EXPECT_EQ(v->Vertretungsmerkmal(), s.Merkmal);
            EXPECT_EQ(v->Vertretungslehrermerkmal(), s.Lehrermerkmal);
        }
    }
}

// Each case creates an absence, generates its records, compares them, generates again and removes
// the absence. The removal keeps the cases independent: three of them use the same Wednesday
// lesson.
TEST_F(uPlaneintraege_Fehlzeitvertretungen, AbsencesCreateTheirRecords)
{
    struct TFall
    {
        const char* Name;
        // True gives one record per time unit, so 08:50-10:40 becomes 08:50-09:35 and 09:55-10:40.
        // False keeps one record for the whole overlap.
        bool Teilen;
        // True marks the lesson's record vmFaelltAus and sets KeineVertretung on the supervision's
        // record.
        bool Entfall;
        // A function rather than a pointer, so that an absence enters the plan only when its case
        // runs and the five never coexist.
        std::function<TZETFehlzeit*()> Fehlzeit;
        // Listed in the order of the plan's list. In the split case the supervision at 09:35
        // stands between the lesson's two halves at 08:50 and 09:55.
        std::vector<TSatz> Soll;
    };
    plantests::TPlanBuilder& b = B;
    const plantests::TStandardSchule& s = S;
    // Wednesday 17 September: MathA 2nd-3rd (08:50-10:40) and the supervision 09:35-09:55.
    const double mi = Datum(2025, 9, 17);
    // A record covers the overlap of absence and appointment. An absence from 10:00 to 17:00 cuts
    // the lesson 08:50-10:40 down to 10:00-10:40, and misses the supervision that ended at 09:55.
    const std::vector<TFall> faelle = {
        {"teacher, split per time unit", true, false,
         [&] { return b.Lehrerfehlzeit(s.MUE, DatumUhr(2025, 9, 17, 7, 0), DatumUhr(2025, 9, 17, 17, 0)); },
         {{"V", s.MathAMi, mi + Uhr(8, 50), mi + Uhr(9, 35), G::vaLehrerFehlzeit, M::vmKein, L::vlmKein, St::aeOpen},
          {"A", AufsichtMi, mi + Uhr(9, 35), mi + Uhr(9, 55), G::vaKein, M::vmKein, L::vlmKein, St::aeOpen},
          {"V", s.MathAMi, mi + Uhr(9, 55), mi + Uhr(10, 40), G::vaLehrerFehlzeit, M::vmKein, L::vlmKein,
           St::aeOpen}}},
        {"teacher, whole lesson, cancelled", false, true,
         [&] { return b.Lehrerfehlzeit(s.MUE, DatumUhr(2025, 9, 17, 7, 0), DatumUhr(2025, 9, 17, 17, 0)); },
         {{"V", s.MathAMi, mi + Uhr(8, 50), mi + Uhr(10, 40), G::vaLehrerFehlzeit, M::vmFaelltAus, L::vlmKein,
           St::aeOpen},
          {"A", AufsichtMi, mi + Uhr(9, 35), mi + Uhr(9, 55), G::vaKein, M::vmKein, L::vlmKein, St::aeOpen}}},
        {"teacher from 10:00: the part of the lesson, not the supervision before", false, false,
         [&] { return b.Lehrerfehlzeit(s.MUE, DatumUhr(2025, 9, 17, 10, 0), DatumUhr(2025, 9, 17, 17, 0)); },
         {{"V", s.MathAMi, mi + Uhr(10, 0), mi + Uhr(10, 40), G::vaLehrerFehlzeit, M::vmKein, L::vlmKein,
           St::aeOpen}}},
        {"class: finished at once", false, false,
         [&] { return b.Klassenfehlzeit(s.K5a, DatumUhr(2025, 9, 16, 7, 0), DatumUhr(2025, 9, 16, 17, 0)); },
         {{"V", s.DeutschADi, Datum(2025, 9, 16) + Uhr(8, 0), Datum(2025, 9, 16) + Uhr(8, 45), G::vaKlassenFehlzeit,
           M::vmKlasseFehlt, L::vlmKein, St::aeFinished}}},
        {"room with a new room", false, false,
         [&] {
             TZETRaumfehlzeit* f =
                 b.Raumfehlzeit(s.R102, DatumUhr(2025, 9, 19, 7, 0), DatumUhr(2025, 9, 19, 17, 0));
             // The replacement room has to be on the absence before the records are generated; the
             // loop then looks for TH in the room change's Neu.
             f->SetNeuerRaum(s.TH);
             return f;
         },
         {{"R", s.MathBFr, Datum(2025, 9, 19) + Uhr(8, 0), Datum(2025, 9, 19) + Uhr(8, 45), G::vaKein, M::vmKein,
           L::vlmKein, St::aeFinished}}},
    };
    for (const TFall& f : faelle) {
        SCOPED_TRACE(f.Name);
        // Taken before the absence is created, so Neue reports what this case adds and nothing
        // from the standard school.
        Merke();
        TZETFehlzeit* absence = f.Fehlzeit();
        QStringList meldungen;
        // Mind the argument order: cancelling comes before splitting, while TFall lists Teilen
        // before Entfall. Both are bool, so a mix-up would compile.
        ErzeugeFehlzeitVertretungen(absence, f.Entfall, f.Teilen, nullptr, nullptr, &meldungen);
        EXPECT_TRUE(meldungen.isEmpty());
        const std::vector<TZETAenderung*> neue = Neue();
        PruefeSaetze(neue, f.Soll, absence);
        // Applies to the room case alone; in the others the first record is a substitution and the
        // cast gives null.
        if (auto* r = neue.empty() ? nullptr : dynamic_cast<TZETRaumaenderung*>(neue[0])) {
            EXPECT_TRUE(r->Neu()->Contains(S.TH));
        }
        // Only the first two cases have a supervision as second record: KeineVertretung is
        // expected false for the split one and true for the cancelled one.
        if (auto* a = neue.size() < 2 ? nullptr : dynamic_cast<TZETAufsichtsVertretung*>(neue[1])) {
            EXPECT_EQ(a->KeineVertretung(), f.Entfall);
        }

        // Running it again adds nothing.
        const int32_t count = Anzahl();
        ErzeugeFehlzeitVertretungen(absence, f.Entfall, f.Teilen, nullptr, nullptr, nullptr);
        EXPECT_EQ(Anzahl(), count);

        // Removing the absence removes exactly its records.
        EXPECT_EQ(EntferneFehlzeit(absence), int32_t(f.Soll.size()));
        // Measured against the snapshot from the start of the case, so the next case begins with
        // the same records.
        EXPECT_TRUE(Neue().empty());
    }
}

// The return value counts added records, not absences. With splitting, the Wednesday gives three:
// 08:50-09:35, the supervision 09:35-09:55 and 09:55-10:40.
TEST_F(uPlaneintraege_Fehlzeitvertretungen, AllAbsencesCountOnlyWhatTheyAdd)
{
    B.Lehrerfehlzeit(S.MUE, DatumUhr(2025, 9, 17, 7, 0), DatumUhr(2025, 9, 17, 17, 0));
    // The standard absence of MUE on 8 September already has its substitution.
    EXPECT_EQ(ErzeugeAlleFehlzeitVertretungen(Plan(), true, Datum(2025, 9, 1)), 3);
    // The same call again finds the records in place and reports 0.
    EXPECT_EQ(ErzeugeAlleFehlzeitVertretungen(Plan(), true, Datum(2025, 9, 1)), 0);
    // Only absences from Ab on count.
    B.Lehrerfehlzeit(S.MUE, DatumUhr(2025, 9, 24, 7, 0), DatumUhr(2025, 9, 24, 17, 0));
    // This check has to precede the next one. Once the records of 24 September exist, a result of
    // 0 would no longer prove that the date limit works.
    EXPECT_EQ(ErzeugeAlleFehlzeitVertretungen(Plan(), false, Datum(2025, 9, 25)), 0);
    // Without splitting, the same kind of Wednesday gives two records: the whole lesson and the
    // supervision. The limit includes its own day.
    EXPECT_EQ(ErzeugeAlleFehlzeitVertretungen(Plan(), false, Datum(2025, 9, 24)), 2);
}

// SCH is away on Tuesday 9 September from 07:00 to 09:00, which covers the 08:00 lesson that
// already has a room change. The substitution replaces that record and carries its rooms on.
TEST_F(uPlaneintraege_Fehlzeitvertretungen, ATeacherAbsenceTakesOverARoomChange)
{
    // Kept for its address only; after the call the record may be freed, and ImPlan does not read
    // it.
    TZETRaumaenderung* raumaenderung = S.Raumaenderung;
    TZETFehlzeit* absence = B.Lehrerfehlzeit(S.SCH, DatumUhr(2025, 9, 9, 7, 0), DatumUhr(2025, 9, 9, 9, 0));
    Merke();
    const int32_t count = Anzahl();
    ErzeugeFehlzeitVertretungen(absence, false, false, nullptr, nullptr, nullptr);
    // One record goes and one comes, so the total stays. The count alone would also fit a call
    // that did nothing, hence the checks on identity that follow.
    EXPECT_EQ(Anzahl(), count);
    EXPECT_FALSE(ImPlan(raumaenderung));
    const std::vector<TZETAenderung*> neue = Neue();
    ASSERT_EQ(neue.size(), 1u);
    auto* v = dynamic_cast<TZETVertretung*>(neue[0]);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->ATermin(), S.DeutschADi);
    EXPECT_EQ(v->Fehlzeit(), absence);
    EXPECT_EQ(v->Fehlstellengrund(), G::vaLehrerFehlzeit);
    // The rooms of the former room change survive in the substitution: R102 as new, R101 as
    // missing.
    EXPECT_TRUE(v->Neu()->Contains(S.R102));
    EXPECT_TRUE(v->Fehlend()->Contains(S.R101));
}

// Calls the supervision part alone and checks its limits. A refusal returns false with one message
// and no records; a valid span without any supervision to cover still returns true.
TEST_F(uPlaneintraege_Fehlzeitvertretungen, SupervisionsNeedACompleteAndShortSpan)
{
    struct TFall
    {
        const char* Name;
        double Start;
        double Ende;
        bool Erwartet;
        QString Meldung;
        // Records expected. Zero goes with a refusal, but also with success, as in the holiday
        // case.
        int32_t Aufsichten;
    };
    // The limit lies between the first two rows: 2 days 23 hours passes, exactly 3 days is
    // refused. A bare Uhr(7, 0) has no day part and counts as incomplete. 15 October 2025 is a
    // Wednesday, so only the holidays keep MUE's supervision from producing a record.
    const TFall faelle[] = {
        {"2 days 23 hours", DatumUhr(2025, 9, 15, 7, 0), DatumUhr(2025, 9, 18, 6, 0), true, QString(), 1},
        {"3 days", DatumUhr(2025, 9, 15, 7, 0), DatumUhr(2025, 9, 18, 7, 0), false,
         QStringLiteral("Zeitspanne zu groß!"), 0},
        {"no start date", Uhr(7, 0), DatumUhr(2025, 9, 17, 17, 0), false,
         QStringLiteral("Zeitspanne nicht vollständig!"), 0},
        {"in the autumn holidays", DatumUhr(2025, 10, 15, 7, 0), DatumUhr(2025, 10, 15, 17, 0), true, QString(), 0},
    };
    for (const TFall& f : faelle) {
        SCOPED_TRACE(f.Name);
        TZETFehlzeit* absence = B.Lehrerfehlzeit(S.MUE, f.Start, f.Ende);
        Merke();
        QStringList meldungen;
        EXPECT_EQ(ErzeugeAufsichtsVertretungen(Plan(), absence, true, &meldungen), f.Erwartet);
        EXPECT_EQ(meldungen, f.Meldung.isEmpty() ? QStringList() : QStringList{f.Meldung});
        const std::vector<TZETAenderung*> neue = Neue();
        ASSERT_EQ(int32_t(neue.size()), f.Aufsichten);
        for (TZETAenderung* a : neue) {
            EXPECT_EQ(a->ATermin(), AufsichtMi);
            // The cast is unchecked and relies on this call creating nothing but supervision
            // substitutions. KeineVertretung follows from the true passed as third argument.
            EXPECT_TRUE(static_cast<TZETAufsichtsVertretung*>(a)->KeineVertretung());
            // The span from 15 to 18 September holds a single Wednesday, the 17th, so the weekly
            // supervision yields one record.
            EXPECT_EQ(ZETCompareDateTimes(a->Start(), DatumUhr(2025, 9, 17, 9, 35)), 0);
            // Deleting while looping is fine because neue is a separate vector and not the plan's
            // list.
            LoescheVertretung(a);
        }
        // The spans of the cases overlap for the same teacher, so each absence has to leave the
        // plan before the next one is added.
        Plan()->Fehlzeiten()->Remove(absence);
    }
}

// Moves Monday's 08:00 lesson to Tuesday 09:55, where no lesson is replaced. Both records are new,
// and deleting either one must take its partner along, so the whole sequence runs twice.
TEST_F(uPlaneintraege_Fehlzeitvertretungen, AMoveIsAMirroredPair)
{
    const double mo = Datum(2025, 9, 15), di = Datum(2025, 9, 16);
    for (const bool loescheZiel : {true, false}) {
        SCOPED_TRACE(loescheZiel ? "deleting the target" : "deleting the source");
        const int32_t count = Anzahl();
        // Start as null so that the ASSERTs below prove that the call filled in both results.
        TZETVertretung* ziel = nullptr;
        TZETVertretung* quelle = nullptr;
        ErzeugeVerlegung(Plan(), nullptr, S.MathAMo, nullptr, mo + Uhr(8, 0), mo + Uhr(8, 45), di + Uhr(9, 55),
                         di + Uhr(10, 40), ziel, quelle, L::vlmVerschoben, S.R102, false, false, false);
        ASSERT_NE(ziel, nullptr);
        ASSERT_NE(quelle, nullptr);
        EXPECT_EQ(Anzahl(), count + 2);
        EXPECT_EQ(ziel->SpiegelAenderung(), quelle);
        EXPECT_EQ(quelle->SpiegelAenderung(), ziel);

        // Nothing is displaced in the target slot, so ATermin stays empty and the moved lesson
        // stands in NeuerTermin.
        EXPECT_EQ(ziel->ATermin(), nullptr);
        EXPECT_EQ(ziel->NeuerTermin(), S.MathAMo);
        EXPECT_EQ(ZETCompareDateTimes(ziel->Start(), di + Uhr(9, 55)), 0);
        EXPECT_EQ(ZETCompareDateTimes(ziel->Ende(), di + Uhr(10, 40)), 0);
        // Each half stores the other's start: the target points back to Monday 08:00, the source
        // ahead to Tuesday 09:55.
        EXPECT_EQ(ZETCompareDateTimes(ziel->NeuesTerminDatum(), mo + Uhr(8, 0)), 0);
        EXPECT_TRUE(ziel->Neu()->Contains(S.R102));
        EXPECT_EQ(ziel->Fehlstellengrund(), G::vaVerschoben);
        EXPECT_EQ(ziel->Vertretungsmerkmal(), M::vmVorgezogen);
        EXPECT_EQ(ziel->Vertretungslehrermerkmal(), L::vlmVerschoben);
        EXPECT_TRUE(ziel->TauschTerminLehrer());
        // R102 was passed as the room here. The next test passes none and gets TauschTerminRaum
        // true.
        EXPECT_FALSE(ziel->TauschTerminRaum());
        EXPECT_EQ(ziel->Aenderungsstatus(), St::aeFinished);

        EXPECT_EQ(quelle->ATermin(), S.MathAMo);
        EXPECT_EQ(ZETCompareDateTimes(quelle->Start(), mo + Uhr(8, 0)), 0);
        EXPECT_EQ(ZETCompareDateTimes(quelle->NeuesTerminDatum(), di + Uhr(9, 55)), 0);
        EXPECT_EQ(quelle->Fehlstellengrund(), G::vaWeggezogen);
        EXPECT_EQ(quelle->Vertretungsmerkmal(), M::vmWeggezogen);
        EXPECT_EQ(quelle->Aenderungsstatus(), St::aeFinished);

        LoescheVertretung(loescheZiel ? ziel : quelle);
        EXPECT_EQ(Anzahl(), count);
        // No remaining record may still point at a deleted partner. The school's own records have
        // no mirror, so the check can cover the whole list.
        for (int32_t i = 0; i < Plan()->Aenderungen()->Count(); ++i)
            EXPECT_EQ(Plan()->Aenderungen()->GetItem(i)->SpiegelAenderung(), nullptr);
    }
}

// Unlike the move above, an existing substitution serves as the target. Undoing the source must
// therefore delete one record and restore the other.
TEST_F(uPlaneintraege_Fehlzeitvertretungen, UndoingAMoveKeepsAnOwnTargetAndDropsTheSource)
{
    const double mo = Datum(2025, 9, 15), di = Datum(2025, 9, 16);
    // The target is an existing substitution of the lesson that takes the moved one's place.
    TZETVertretung* vorhanden = B.Vertretung(S.DeutschADi, di, {S.SCH}, {});
    // This reason has to survive the move; a target created by the move would get vaVerschoben
    // instead.
    vorhanden->SetFehlstellengrund(G::vaLehrerFehlzeit);
    const int32_t count = Anzahl();
    TZETVertretung* ziel = nullptr;
    TZETVertretung* quelle = nullptr;
    ErzeugeVerlegung(Plan(), vorhanden, S.MathAMo, S.DeutschADi, mo + Uhr(8, 0), mo + Uhr(8, 45), di + Uhr(8, 0),
                     di + Uhr(8, 45), ziel, quelle, L::vlmKein, nullptr, false, false, false);
    EXPECT_EQ(ziel, vorhanden);
    EXPECT_EQ(ziel->ATermin(), S.DeutschADi);
    EXPECT_EQ(ziel->Fehlstellengrund(), G::vaLehrerFehlzeit);
    EXPECT_TRUE(ziel->TauschTerminRaum());
    // Only the source is added, since the target was in the plan before.
    EXPECT_EQ(Anzahl(), count + 1);

    // The source is deleted with its mirror left as it was before the move.
    HebeVertretungAuf(quelle, nullptr, nullptr);
    EXPECT_EQ(Anzahl(), count);
    EXPECT_TRUE(ImPlan(vorhanden));
    // The kept record loses all traces of the move: mirror, moved lesson and marker are cleared
    // and its status is open again.
    EXPECT_EQ(vorhanden->SpiegelAenderung(), nullptr);
    EXPECT_EQ(vorhanden->NeuerTermin(), nullptr);
    EXPECT_EQ(vorhanden->Vertretungsmerkmal(), M::vmKein);
    EXPECT_EQ(vorhanden->Aenderungsstatus(), St::aeOpen);

    // Undoing a lone moved-away record gives it no reason.
    TZETVertretung* weg = ErzeugeVertretung(S.MathBFr, Datum(2025, 9, 19) + Uhr(8, 0), Datum(2025, 9, 19) + Uhr(8, 45));
    // Reason and marker are set by hand, so the record looks moved away but has no mirror.
    weg->SetFehlstellengrund(G::vaWeggezogen);
    weg->SetVertretungsmerkmal(M::vmWeggezogen);
    // Resets the record in place without deleting it, which is why weg can still be read below.
    VertretungZuruecksetzen(weg);
    EXPECT_EQ(weg->Fehlstellengrund(), G::vaKein);
    EXPECT_EQ(weg->Vertretungsmerkmal(), M::vmKein);
}

// Monday's and Tuesday's 08:00 lessons change places. The call returns the record of the first
// appointment; the second is reached through its mirror.
TEST_F(uPlaneintraege_Fehlzeitvertretungen, ASwapIsAMirroredPair)
{
    const double mo = Datum(2025, 9, 15), di = Datum(2025, 9, 16);
    const int32_t count = Anzahl();
    TZETVertretung* first = ErzeugeTausch(Plan(), S.MathAMo, S.DeutschADi, mo + Uhr(8, 0), mo + Uhr(8, 45),
                                          di + Uhr(8, 0), di + Uhr(8, 45), true, false);
    ASSERT_NE(first, nullptr);
    auto* second = dynamic_cast<TZETVertretung*>(first->SpiegelAenderung());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->SpiegelAenderung(), first);
    EXPECT_EQ(Anzahl(), count + 2);
    EXPECT_EQ(first->ATermin(), S.MathAMo);
    // Crosswise links: each record keeps its own appointment in ATermin and names the other's
    // appointment and start as the new one.
    EXPECT_EQ(first->NeuerTermin(), S.DeutschADi);
    EXPECT_EQ(ZETCompareDateTimes(first->NeuesTerminDatum(), di + Uhr(8, 0)), 0);
    EXPECT_EQ(second->ATermin(), S.DeutschADi);
    EXPECT_EQ(second->NeuerTermin(), S.MathAMo);
    EXPECT_EQ(ZETCompareDateTimes(second->NeuesTerminDatum(), mo + Uhr(8, 0)), 0);
    for (const TZETVertretung* v : {first, second}) {
        EXPECT_TRUE(v->TauschTerminLehrer());
        EXPECT_FALSE(v->TauschTerminRaum());
        EXPECT_EQ(v->Fehlstellengrund(), G::vaLehrerRaumTausch);
        EXPECT_EQ(v->Vertretungsmerkmal(), M::vmLehrerRaumTausch);
        EXPECT_EQ(v->Aenderungsstatus(), St::aeFinished);
    }
    // Neither record existed before the swap, so undoing one removes both and the count returns to
    // its start.
    HebeVertretungAuf(second, nullptr, nullptr);
    EXPECT_EQ(Anzahl(), count);
}

TEST_F(uPlaneintraege_Fehlzeitvertretungen, AShorterAbsenceDropsTheRecordsOutsideIt)
{
    TZETFehlzeit* absence = B.Lehrerfehlzeit(S.MUE, DatumUhr(2025, 9, 17, 7, 0), DatumUhr(2025, 9, 17, 17, 0));
    // Splitting matters here: a single record 08:50-10:40 would still overlap an absence ending at
    // 09:40, and nothing would be dropped.
    ErzeugeFehlzeitVertretungen(absence, false, true, nullptr, nullptr, nullptr);
    const int32_t count = Anzahl();
    absence->SetEnde(DatumUhr(2025, 9, 17, 9, 40));
    // Starts at -1 so that the 0 below shows that the call wrote it.
    int32_t konflikte = -1;
    // The 09:55 lesson goes; the supervision from 09:35 still overlaps.
    EXPECT_EQ(BereinigeFehlzeitAenderungen(absence, konflikte), 1);
    EXPECT_EQ(konflikte, 0);
    EXPECT_EQ(Anzahl(), count - 1);
}

// v1 covers MUE's Wednesday lesson, 08:50-10:40. v2 names MUE too and is placed at 09:00-09:30 the
// same day, so it collides. v3 shares both teachers with v1 but lies on Friday.
TEST_F(uPlaneintraege_Fehlzeitvertretungen, ConflictsAreMarkedOnOtherSubstitutionsOfTheTeachers)
{
    const double mi = Datum(2025, 9, 17);
    TZETVertretung* v1 = B.Vertretung(S.MathAMi, mi, {S.MUE}, {S.SCH});
    TZETVertretung* v2 = B.Vertretung(S.SportABDo, Datum(2025, 9, 18), {S.KRA}, {S.MUE});
    v2->SetStart(mi + Uhr(9, 0));
    v2->SetEnde(mi + Uhr(9, 30));
    // The starts were changed after v2 entered the list, so the list is sorted again before
    // anything searches it by time.
    Plan()->Aenderungen()->Sort();
    TZETVertretung* v3 = B.Vertretung(S.MathBFr, Datum(2025, 9, 19), {S.MUE}, {S.SCH});
    // Returns how many other records were marked; the record passed in stays unmarked itself.
    EXPECT_EQ(MarkiereVertretungskonflikte(v1), 1);
    EXPECT_TRUE(v2->Konflikt());
    EXPECT_FALSE(v1->Konflikt());
    EXPECT_FALSE(v3->Konflikt());
    EXPECT_EQ(MarkiereVertretungskonflikte(nullptr), 0);
}

TEST_F(uPlaneintraege_Fehlzeitvertretungen, CancelledLessonsAreCounted)
{
    const double fr = Datum(2025, 9, 19);
    // An impossible start value, so that a result of 0 must come from the call.
    float stunden = -1;
    // MUE on Friday: MathB 1st, 45 minutes.
    EXPECT_TRUE(BerechneAusfallStunden(stunden, S.MUE, nullptr, nullptr, fr, fr + 1));
    // The unit is a lesson of 45 minutes: 45 / 45 = 1, and below 15 / 45 = 1/3.
    EXPECT_FLOAT_EQ(stunden, 1.0f);
    // Only the part within the span: 08:30-08:45 is a third of a lesson.
    EXPECT_TRUE(BerechneAusfallStunden(stunden, S.MUE, nullptr, nullptr, fr + Uhr(8, 30), fr + Uhr(17, 0)));
    EXPECT_FLOAT_EQ(stunden, 1.0f / 3.0f);
    // No lesson in the span: nothing could count.
    EXPECT_FALSE(BerechneAusfallStunden(stunden, S.MUE, nullptr, nullptr, fr + Uhr(9, 0), fr + Uhr(17, 0)));
    // Even when it returns false the call writes the total, so no old value from the previous
    // check remains.
    EXPECT_FLOAT_EQ(stunden, 0.0f);
    // A subject that never falls out counts nothing.
    S.M->SetKeineAusfallstunde(true);
    // True although the sum is 0: the result tells that a lesson lay in the span, not that it
    // counted.
    EXPECT_TRUE(BerechneAusfallStunden(stunden, S.MUE, nullptr, nullptr, fr, fr + 1));
    EXPECT_FLOAT_EQ(stunden, 0.0f);
    // Switched back, or the class check at the end could not reach 1.
    S.M->SetKeineAusfallstunde(false);
    // For a class: only when the class is absent.
    EXPECT_FALSE(BerechneAusfallStunden(stunden, S.MUE, S.K5b, nullptr, fr, fr + 1));
    EXPECT_FLOAT_EQ(stunden, 0.0f);
    // Once the class's absence has its records, its lesson counts.
    ErzeugeFehlzeitVertretungen(B.Klassenfehlzeit(S.K5b, fr + Uhr(7, 0), fr + Uhr(17, 0)), false, false, nullptr,
                                nullptr, nullptr);
    EXPECT_TRUE(BerechneAusfallStunden(stunden, S.MUE, S.K5b, nullptr, fr, fr + 1));
    EXPECT_FLOAT_EQ(stunden, 1.0f);
}

// Links run from klasse to KRA's absence through KlassenFehlzeit and from there to KRA's record
// through Fehlzeit. Removing klasse has to follow both steps.
TEST_F(uPlaneintraege_Fehlzeitvertretungen, RemovingAClassAbsenceTakesItsDerivedAbsencesAndTotals)
{
    const double di = Datum(2025, 9, 16);
    TZETKlassenfehlzeit* klasse = B.Klassenfehlzeit(S.K5a, di + Uhr(7, 0), di + Uhr(17, 0));
    // Yields one record, for the Tuesday lesson at 08:00.
    ErzeugeFehlzeitVertretungen(klasse, false, false, nullptr, nullptr, nullptr);
    // KRA is freed by the class's absence; one of KRA's records points at it.
    TZETLehrerfehlzeit* kra = B.Lehrerfehlzeit(S.KRA, di + Uhr(7, 0), di + Uhr(17, 0));
    kra->SetKlassenFehlzeit(klasse);
    TZETVertretung* kraVertretung = B.Vertretung(S.DeutschADi, di, {S.KRA}, {});
    kraVertretung->SetFehlzeit(kra);
    auto* total = NewDataObject<TZETAnrechnung>(Plan()->Anrechnungen());
    total->SetFehlzeit(klasse);
    Plan()->Anrechnungen()->Add(total);
    const int32_t absences = Plan()->Fehlzeiten()->Count();
    const int32_t count = Anzahl();

    // The total, the class's substitution and, through KRA's absence, KRA's record.
    EXPECT_EQ(EntferneFehlzeit(klasse), 3);
    // Two absences go, klasse itself and the derived one of KRA, though the return value above
    // counts neither.
    EXPECT_EQ(Plan()->Fehlzeiten()->Count(), absences - 2);
    EXPECT_EQ(Plan()->Anrechnungen()->Count(), 0);
    // Two and not three, because the total is kept in Anrechnungen and not among the changes.
    EXPECT_EQ(Anzahl(), count - 2);
    EXPECT_FALSE(ImPlan(kraVertretung));
}

// The class's absence now begins at 09:00 instead of 07:00, and KRA's derived one must follow. The
// record frueh, 08:00-08:45, then lies outside it and is dropped.
TEST_F(uPlaneintraege_Fehlzeitvertretungen, AShorterClassAbsenceShortensItsDerivedAbsences)
{
    const double di = Datum(2025, 9, 16);
    TZETKlassenfehlzeit* klasse = B.Klassenfehlzeit(S.K5a, di + Uhr(7, 0), di + Uhr(17, 0));
    TZETLehrerfehlzeit* kra = B.Lehrerfehlzeit(S.KRA, di + Uhr(7, 0), di + Uhr(17, 0));
    kra->SetKlassenFehlzeit(klasse);
    TZETVertretung* frueh = B.Vertretung(S.DeutschADi, di, {S.KRA}, {});
    // Without this link the record would not belong to KRA's absence.
    frueh->SetFehlzeit(kra);
    klasse->SetStart(di + Uhr(9, 0));
    AktualisiereAbgeleiteteFehlzeiten(klasse);
    EXPECT_EQ(ZETCompareDateTimes(kra->Start(), di + Uhr(9, 0)), 0);
    EXPECT_FALSE(ImPlan(frueh));
}

// The absence lasts until 17:00 and so still covers the lesson's new time. Its record must end up
// at 10:45-11:30 and keep its link to the absence.
TEST_F(uPlaneintraege_Fehlzeitvertretungen, AMovedAppointmentGetsItsAbsenceRecordAgain)
{
    const double mi = Datum(2025, 9, 17);
    TZETFehlzeit* absence = B.Lehrerfehlzeit(S.MUE, mi + Uhr(7, 0), mi + Uhr(17, 0));
    ErzeugeFehlzeitVertretungen(absence, false, false, nullptr, nullptr, nullptr);
    const int32_t count = Anzahl();
    // Wednesday 2nd-3rd becomes Wednesday 4th.
    VerschiebeTermin(S.MathAMi, mi + Uhr(10, 45), mi + Uhr(11, 30));
    EXPECT_EQ(S.MathAMi->Wochentag(), TZETDay::zetWednesday);
    // The move takes full date-times, but the appointment repeats weekly and keeps a weekday and a
    // bare time, hence Uhr without a day.
    EXPECT_EQ(ZETCompareDateTimes(S.MathAMi->Start(), Uhr(10, 45)), 0);
    // The lesson still has one record, and the supervision's record is untouched by the move.
    EXPECT_EQ(Anzahl(), count);
    TZETAenderung* record = FindTerminAenderung(S.MathAMi);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->Fehlzeit(), absence);
    EXPECT_EQ(ZETCompareDateTimes(record->Start(), mi + Uhr(10, 45)), 0);
    EXPECT_EQ(ZETCompareDateTimes(record->Ende(), mi + Uhr(11, 30)), 0);

    // All changes of an appointment go.
    LoescheTerminVertretungen(S.MathAMi);
    EXPECT_EQ(FindTerminAenderung(S.MathAMi), nullptr);
    // Only the lesson's own record goes; the supervision belongs to another appointment.
    EXPECT_EQ(Anzahl(), count - 1);
}

TEST_F(uPlaneintraege_Fehlzeitvertretungen, OrphansAndTheChangesOfAnObjectGo)
{
    const double mi = Datum(2025, 9, 17);
    TZETVertretung* waise = B.Vertretung(S.MathAMi, mi, {S.MUE}, {});
    // A reason that calls for an absence, with no absence attached, makes this record an orphan.
    // ohneGrund below has no absence either, but no such reason, and stays.
    waise->SetFehlstellengrund(G::vaLehrerFehlzeit);
    TZETVertretung* ohneGrund = B.Vertretung(S.DeutschADi, Datum(2025, 9, 16), {S.SCH}, {});
    EntferneVerwaisteVertretungen(Plan());
    EXPECT_FALSE(ImPlan(waise));
    EXPECT_TRUE(ImPlan(ohneGrund));
    EXPECT_TRUE(ImPlan(S.Vertretung));

    // MUE's absence records go; KRA's supervision cover is only undone.
    TZETFehlzeit* absence = B.Lehrerfehlzeit(S.MUE, mi + Uhr(7, 0), mi + Uhr(17, 0));
    ErzeugeFehlzeitVertretungen(absence, false, true, nullptr, nullptr, nullptr);
    const int32_t count = Anzahl();
    int32_t konflikte = -1;
    EXPECT_EQ(EntferneObjektAenderungen(S.MUE, nullptr, konflikte, mi, mi + 1), 2);
    EXPECT_EQ(konflikte, 0);
    EXPECT_EQ(Anzahl(), count - 2);
    // The count includes records that were merely undone: the supervision cover remains in the
    // plan, emptied of its new teacher and open again.
    EXPECT_EQ(EntferneObjektAenderungen(S.KRA, nullptr, konflikte, Datum(2025, 9, 8), Datum(2025, 9, 9)), 1);
    EXPECT_TRUE(ImPlan(S.AufsichtsVertretung));
    EXPECT_EQ(S.AufsichtsVertretung->Neu()->Count(), 0);
    EXPECT_EQ(S.AufsichtsVertretung->Aenderungsstatus(), St::aeOpen);
}

} // namespace tuPlaneintraege_Fehlzeitvertretungen_
