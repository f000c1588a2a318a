// Which changes and absences concern which objects: publication, the
// concern tests and the searches, as tables of cases worked out by hand.
#include "tests/plan/AenderungenFixture.h"

#include "plan/PlanConnection.h"
#include "plan/uPlaneintraege.h"

#include <optional>

namespace tuPlaneintraege_Aenderungen_ {

using plantests::Datum;
using plantests::DatumUhr;
using plantests::Uhr;

// Builds a small timetable for each test, adds changes, absences or calendar entries through the
// fixture, and compares what the free functions answer with results worked out by hand. Table
// tests loop over rows and name the row through SCOPED_TRACE, so a failure points to its case.
// Times are doubles counted in days, so Montag + 1 is the next day and Uhr adds the time of day.
// Several searches return an index into the plan's or an object's list, so the order of entries in
// that list is part of what is expected. Other tests search, alter an entry and search again, to
// catch answers kept too long.
struct uPlaneintraege_Aenderungen : plantests::TAenderungenFixture
{
};

// Today is Wednesday 10 September 2025; two school days later is Friday 12
// September, the first day not yet released with PublishDaysScope 2.
TEST_F(uPlaneintraege_Aenderungen, PublicationFollowsSettingsStatusAndReleasedDays)
{
    struct TFall
    {
        const char* Name;
        bool Freigeben;
        int32_t Scope;
        TZETAenderungsStatus Status;
        bool AenderungNichtOeffentlich;
        bool FehlzeitNichtOeffentlich;
        // Each change starts on 8 September, so it is the end that is held against the released
        // days. With a scope of 2, an end on 11 September at 09:00 lies before the 12th and
        // passes, while 12 September at 08:45 does not.
        double Ende;
        bool Erwartet;
    };
    using S = TZETAenderungsStatus;
    // With release switched off even an aeOpen change counts as published, so the status matters
    // only once release is on. The two flags for non-public entries win even with release off, as
    // the second and third rows show.
    const TFall faelle[] = {
        {"not released: every change", false, 0, S::aeOpen, false, false, DatumUhr(2025, 9, 20, 9, 0), true},
        {"change not public", false, 0, S::aePublished, true, false, DatumUhr(2025, 9, 9, 9, 0), false},
        {"absence not public", false, 0, S::aePublished, false, true, DatumUhr(2025, 9, 9, 9, 0), false},
        {"released, no day bound, published", true, 0, S::aePublished, false, false, DatumUhr(2025, 9, 20, 9, 0),
         true},
        {"released, no day bound, finished only", true, 0, S::aeFinished, false, false, DatumUhr(2025, 9, 9, 9, 0),
         false},
        {"ends tomorrow", true, 2, S::aePublished, false, false, DatumUhr(2025, 9, 11, 9, 0), true},
        {"ends the school day after tomorrow", true, 2, S::aePublished, false, false, DatumUhr(2025, 9, 12, 8, 45),
         false},
        {"ended last Monday", true, 2, S::aePublished, false, false, DatumUhr(2025, 9, 8, 9, 0), true},
        {"within the days but not published", true, 2, S::aeFinished, false, false, DatumUhr(2025, 9, 8, 9, 0),
         false},
    };
    for (const TFall& f : faelle) {
        SCOPED_TRACE(f.Name);
        // The settings outlive a row, so both are written each time; otherwise a row would run
        // with the scope or switch of the one before it.
        B.Einstellungen()->SetAenderungenFreigeben(f.Freigeben);
        B.Einstellungen()->SetPublishDaysScope(f.Scope);
        // Changes and absences of earlier rows stay in the plan. That does not disturb the result,
        // because the question below is put about this one change and not about a list.
        TZETVertretung* v = B.Vertretung(T1, Datum(2025, 9, 8), {MUE}, {SCH});
        v->SetEnde(f.Ende);
        v->SetAenderungsstatus(f.Status);
        v->SetNotPublic(f.AenderungNichtOeffentlich);
        TZETLehrerfehlzeit* abs = B.Lehrerfehlzeit(MUE, Datum(2025, 9, 8), Datum(2025, 9, 9));
        abs->SetNotPublic(f.FehlzeitNichtOeffentlich);
        // The absence's flag can reach the change only through this link. In the row "absence not
        // public" the change itself is not marked, and the answer is still false.
        v->SetFehlzeit(abs);
        EXPECT_EQ(IstAenderungVeroeffentlicht(v), f.Erwartet);
    }
    // No change at all counts as published, so callers get true for null rather than a refusal.
    EXPECT_TRUE(IstAenderungVeroeffentlicht(nullptr));
}

TEST_F(uPlaneintraege_Aenderungen, NothingIsReleasedOnceTheTimetablePeriodIsOver)
{
    B.Einstellungen()->SetAenderungenFreigeben(true);
    B.Einstellungen()->SetPublishDaysScope(1);
    TZETVertretung* v = B.Vertretung(T1, Datum(2025, 9, 8), {MUE}, {SCH});
    // Taken before the clock moves, so that the false further down can come only from the new
    // date: the change and the settings are the same in both calls.
    EXPECT_TRUE(IstAenderungVeroeffentlicht(v));
    // One school day: released up to today, Wednesday 10 September.
    EXPECT_TRUE(IstDatumFreigegeben(Plan(), Datum(2025, 9, 10)));
    EXPECT_FALSE(IstDatumFreigegeben(Plan(), Datum(2025, 9, 11)));
    // Moves the clock past the end of the timetable period. 11 September now lies months back, yet
    // with a day bound it is still not released, because there are no school days left to count
    // from.
    Jetzt(DatumUhr(2026, 7, 31, 10, 0));
    EXPECT_FALSE(IstAenderungVeroeffentlicht(v));
    EXPECT_FALSE(IstDatumFreigegeben(Plan(), Datum(2025, 9, 11)));
    // A scope of 0 means no day bound, so the end of the period no longer matters and the same
    // date that was refused a line earlier is released.
    B.Einstellungen()->SetPublishDaysScope(0);
    EXPECT_TRUE(IstDatumFreigegeben(Plan(), Datum(2025, 9, 11)));
}

TEST_F(uPlaneintraege_Aenderungen, EachKindOfChangeConcernsItsObjects)
{
    const double mo = Montag;
    TZETVertretung* vertretung = B.Vertretung(T1, mo, {MUE}, {SCH});
    TZETVertretung* verlegt = B.Vertretung(T1, mo, {}, {});
    // The move has neither missing nor new people, so the new appointment is its only tie to K5b.
    // The substitution on the same T1 has no such tie and is expected not to concern K5b.
    verlegt->SetNeuerTermin(T2);
    TZETRaumaenderung* raum = B.Raumaenderung(T1, mo, R3);
    TZETMitteilung* mitteilung = B.Mitteilung(mo, mo + 1, QStringLiteral("Wandertag"), {K5a});
    TZETMitteilung* anAlleLehrer = B.Mitteilung(mo, mo + 1, QStringLiteral("Konferenz"), {});
    // The recipient list is left empty, so the flag alone must carry the message to teachers. The
    // row with K5a checks that it does not spill over to classes.
    anAlleLehrer->SetAlleLehrer(true);
    TZETMitteilung* anAlleKlassen = B.Mitteilung(mo, mo + 1, QStringLiteral("Feier"), {});
    anAlleKlassen->SetAlleKlassen(true);
    TZETAufsichtsVertretung* aufsicht = B.AufsichtsVertretung(A, mo, KRA);
    TZETZusatzunterricht* zusatz = B.Zusatzunterricht(mo + Uhr(10, 0), mo + Uhr(10, 45), D, {K5b}, {SCH});
    // Teachers and rooms go into the same lists. K5b comes in as a participant, KRA through Neu
    // and R2 through Fehlend, and each of the three routes has a row of its own in the table.
    zusatz->Neu()->Add(KRA);
    zusatz->Fehlend()->Add(R2);
    TZETZuweisung* zuweisung = B.Zuweisung(mo + Uhr(11, 0), mo + Uhr(11, 45), {R3});
    struct TFall
    {
        const char* Name;
        TZETAenderung* Aenderung;
        TZETDataObject* Objekt;
        bool Erwartet;
    };
    // The rows expecting false are as important as the others: they keep the test from passing if
    // the function answered too broadly. The last two pin down null on either side, where the
    // answer is false and not a crash.
    const TFall faelle[] = {
        {"substitution: missing teacher", vertretung, MUE, true},
        {"substitution: substitute", vertretung, SCH, true},
        {"substitution: class of the lesson", vertretung, K5a, true},
        {"substitution: room of the appointment", vertretung, R1, true},
        {"substitution: other class", vertretung, K5b, false},
        {"substitution: other teacher", vertretung, KRA, false},
        {"moved: class of the new appointment", verlegt, K5b, true},
        {"room change: new room", raum, R3, true},
        {"room change: class of the appointment", raum, K5a, true},
        {"room change: teacher of the appointment", raum, MUE, true},
        {"room change: other class", raum, K5b, false},
        {"message: addressed class", mitteilung, K5a, true},
        {"message: other class", mitteilung, K5b, false},
        {"message: teacher", mitteilung, MUE, false},
        {"message to all teachers", anAlleLehrer, KRA, true},
        {"message to all teachers: class", anAlleLehrer, K5a, false},
        {"message to all classes", anAlleKlassen, K5b, true},
        {"supervision: its teacher", aufsicht, SCH, true},
        {"supervision: substitute", aufsicht, KRA, true},
        {"supervision: other teacher", aufsicht, MUE, false},
        {"additional lesson: participant", zusatz, K5b, true},
        {"additional lesson: new teacher", zusatz, KRA, true},
        {"additional lesson: missing room", zusatz, R2, true},
        {"additional lesson: other class", zusatz, K5a, false},
        {"assignment: booked room", zuweisung, R3, true},
        {"assignment: other room", zuweisung, R1, false},
        {"no object", vertretung, nullptr, false},
        {"no change", nullptr, MUE, false},
    };
    // AenderungBetrifft is asked for each pair without altering the plan, so the rows do not
    // depend on their order.
    for (const TFall& f : faelle) {
        SCOPED_TRACE(f.Name);
        EXPECT_EQ(AenderungBetrifft(f.Aenderung, f.Objekt), f.Erwartet);
    }
}

TEST_F(uPlaneintraege_Aenderungen, ARoomChangeOfAnAppointmentWithoutClassesConcernsEveryClass)
{
    // The empty list is the class list; the teacher and the room are given. With no class to go
    // by, a room change here is taken to concern every class.
    TZETVeranstaltung* ohneKlassen = B.Veranstaltung(M, {}, {MUE}, {R1});
    TZETTermin* t = B.Termin(ohneKlassen, TZETDay::zetFriday, Uhr(8, 0), Uhr(8, 45));
    // 19 September 2025 is a Friday, matching the weekday of the appointment created above.
    TZETRaumaenderung* r = B.Raumaenderung(t, Datum(2025, 9, 19), R2);
    EXPECT_TRUE(AenderungBetrifft(r, K5a));
    EXPECT_TRUE(AenderungBetrifft(r, K5b));
    // The widening covers classes only. KRA does not teach this lesson, so the room change does
    // not concern that teacher.
    EXPECT_FALSE(AenderungBetrifft(r, KRA));
}

TEST_F(uPlaneintraege_Aenderungen, KindsAndStatusTexts)
{
    // A substitution counts as a room change when a room is all that is missing. Adding a missing
    // teacher, as in the next entry, makes it an ordinary substitution again.
    TZETVertretung* nurRaum = B.Vertretung(T1, Montag, {}, {});
    nurRaum->Fehlend()->Add(R1);
    TZETVertretung* raumUndLehrer = B.Vertretung(T1, Montag, {MUE}, {});
    raumUndLehrer->Fehlend()->Add(R1);
    EXPECT_TRUE(IstRaumaenderung(nurRaum));
    EXPECT_FALSE(IstRaumaenderung(raumUndLehrer));
    // An empty substitution is not a room change: the rule needs a missing room, not merely the
    // absence of teachers.
    EXPECT_FALSE(IstRaumaenderung(B.Vertretung(T1, Montag, {}, {})));
    EXPECT_TRUE(IstRaumaenderung(B.Raumaenderung(T1, Montag, R2)));
    const char* texte[] = {"Offen",  "Geändert", "Veröffentlicht", "Offen",         "Offen",
                           "Offen", "Geschlossen", "Benachrichtigt", "Offen"};
    // The loop runs over raw numbers, including ones that have no text of their own. Only 1, 2, 6
    // and 7 have a special text; the others, up to 8, fall back to "Offen".
    for (int32_t status = 0; status < 9; ++status)
        EXPECT_EQ(GetAenderungsStatusText(status), QString::fromUtf8(texte[status])) << status;
}

// Short changes on every day from 1 to 12 September and from 15 to 26
// September, and a two-week message from 15 September on: a span on 24
// September is overlapped by the message (index 12) long before the short
// change of that day.
TEST_F(uPlaneintraege_Aenderungen, TheFirstChangeSearchFindsALongChangeBeforeShortOnes)
{
    // An empty change list is the case that gives -1. Once there are entries, a span that lies
    // after them gives the last index instead.
    EXPECT_EQ(FindErsteAenderung(Plan(), Montag, Montag + 1), -1);
    for (int tag = 1; tag <= 12; ++tag)
        B.Zusatzunterricht(DatumUhr(2025, 9, tag, 8, 0), DatumUhr(2025, 9, tag, 8, 45), D, {K5b}, {SCH});
    // Starts at midnight on the 15th, so it sorts after the twelve short changes at indexes 0 to
    // 11 and before the one at 08:00 on the same day.
    TZETMitteilung* lang = B.Mitteilung(Datum(2025, 9, 15), Datum(2025, 9, 29), QStringLiteral("Projekt"), {K5a});
    for (int tag = 15; tag <= 26; ++tag)
        B.Zusatzunterricht(DatumUhr(2025, 9, tag, 8, 0), DatumUhr(2025, 9, tag, 8, 45), D, {K5b}, {SCH});
    // The expected values below are positions in this list, so its size and the place of the
    // message are asserted first; if they are off, the table would mean nothing.
    ASSERT_EQ(Plan()->Aenderungen()->Count(), 25);
    ASSERT_EQ(Plan()->Aenderungen()->GetItem(12), lang);
    struct TFall
    {
        double Von;
        double Bis;
        int32_t Erwartet;
    };
    // For 24 September the short change of that day stands at index 22, since the one on the 15th
    // is at 13. The answer must still be 12, because a scan starting at 22 would miss the message.
    const TFall faelle[] = {
        {DatumUhr(2025, 9, 24, 10, 0), DatumUhr(2025, 9, 24, 11, 0), 12},
        {DatumUhr(2025, 9, 15, 9, 0), DatumUhr(2025, 9, 15, 10, 0), 12},
        // The day of Von counts: the change at 08:00 overlaps.
        {DatumUhr(2025, 9, 5, 10, 0), DatumUhr(2025, 9, 5, 11, 0), 4},
        {DatumUhr(2025, 9, 1, 7, 0), DatumUhr(2025, 9, 1, 7, 30), 0},
        // After everything: the last index, from which a scan finds nothing.
        {Datum(2025, 10, 6), Datum(2025, 10, 7), 24},
    };
    for (const TFall& f : faelle)
        EXPECT_EQ(FindErsteAenderung(Plan(), f.Von, f.Bis), f.Erwartet) << f.Von;
    // The scans built on it find the long message.
    TMarletDataPtr<TZETAenderungsliste> gefunden(NewDataList<TZETAenderungsliste>(nullptr, false));
    // Only the message is found for K5a: the short change on 24 September belongs to K5b and is
    // over by 08:45.
    EXPECT_TRUE(GetObjektAenderungen(K5a, gefunden.get(), DatumUhr(2025, 9, 24, 10, 0), DatumUhr(2025, 9, 24, 11, 0)));
    EXPECT_EQ(gefunden->Count(), 1);
}

// The searches keep what they work out from the change list until the list
// or a change is altered: an end moved later, a change added, deleted or
// moved to another appointment after a search ran is seen by the next one.
TEST_F(uPlaneintraege_Aenderungen, TheChangeSearchesFollowAlterationsAfterTheyRan)
{
    const double von = DatumUhr(2025, 9, 10, 8, 0);
    const double bis = DatumUhr(2025, 9, 10, 8, 45);
    // Each call fills a new list, so the count belongs to that one search and does not add up over
    // the test.
    auto terminAenderungen = [&](const TZETTermin* ATermin, double AVon, double ABis) {
        TMarletDataPtr<TZETAenderungsliste> found(NewDataList<TZETAenderungsliste>(nullptr, false));
        GetTerminAenderungen(ATermin, found.get(), false, AVon, ABis);
        return found->Count();
    };
    TZETVertretung* v1 = B.Vertretung(T1, Datum(2025, 9, 1), {MUE}, {SCH});
    TZETVertretung* v2 = B.Vertretung(T1, Montag, {MUE}, {SCH});
    ASSERT_EQ(Plan()->Aenderungen()->Count(), 2);
    // Neither change touches 10 September, as the zero count in the next check shows, and still an
    // index comes back. The result is a place to start scanning from, not proof of an overlap.
    EXPECT_EQ(FindErsteAenderung(Plan(), von, bis), 1);
    EXPECT_EQ(terminAenderungen(T1, von, bis), 0);
    EXPECT_EQ(terminAenderungen(T1, Montag, Montag + 1), 1);

    v1->SetEnde(Datum(2025, 9, 12));  // now reaches over 10 September
    // Only the end of v1 was changed; its start and its place in the list are as before. An answer
    // kept from the first search would still be 1.
    EXPECT_EQ(FindErsteAenderung(Plan(), von, bis), 0);
    EXPECT_EQ(terminAenderungen(T1, von, bis), 1);

    // This adds a change to an appointment that had none so far, so the next search must also
    // notice a new appointment and not just a longer list for a known one.
    TZETVertretung* w = B.Vertretung(T2, Datum(2025, 9, 9), {SCH}, {MUE});
    w->SetEnde(Datum(2025, 9, 11));
    EXPECT_EQ(terminAenderungen(T2, von, bis), 1);

    // v1 is not used again after this line. The index is looked up at the moment of deletion,
    // because adding w may have shifted positions.
    Plan()->Aenderungen()->Delete(Plan()->Aenderungen()->IndexOf(v1));
    ASSERT_EQ(Plan()->Aenderungen()->Count(), 2);
    EXPECT_EQ(terminAenderungen(T1, von, bis), 0);
    EXPECT_EQ(FindErsteAenderung(Plan(), von, bis), 0);  // w

    // The dates stay the same and only the appointment changes. The change must vanish from T1 and
    // turn up under T2, so both sides are checked; w ended on the 11th and does not add to the
    // count.
    v2->SetATermin(T2);
    EXPECT_EQ(terminAenderungen(T1, Montag, Montag + 1), 0);
    EXPECT_EQ(terminAenderungen(T2, Montag, Montag + 1), 1);

    // Moved a week on by its start and end alone.
    v2->SetStart(v2->Start() + 7);
    v2->SetEnde(v2->Ende() + 7);
    // The old day and the new one are both asked, since a stale answer could show either as a
    // change still found or as one missed.
    EXPECT_EQ(terminAenderungen(T2, Montag, Montag + 1), 0);
    EXPECT_EQ(terminAenderungen(T2, Montag + 7, Montag + 8), 1);
}

// Each appointment's changes are found by the appointment among many: 60
// appointments, the k-th with one change on school day k + 1 and every
// third with a second one a week later; no appointment sees another's.
TEST_F(uPlaneintraege_Aenderungen, EveryAppointmentAmongManyFindsItsOwnChanges)
{
    const TZETDay tage[] = {TZETDay::zetMonday, TZETDay::zetTuesday, TZETDay::zetWednesday, TZETDay::zetThursday,
                            TZETDay::zetFriday};
    std::vector<TZETTermin*> termine;
    std::vector<double> tage1;
    for (int k = 0; k < 60; ++k) {
        // The weekday must agree with the date worked out below. For k = 7 that is tage[2], a
        // Wednesday, and 1 September + 7 + 2 days, which is Wednesday 10 September.
        TZETTermin* t = B.Termin(L1, tage[k % 5], Uhr(8, 0), Uhr(8, 45));
        // The k-th school day from Monday 1 September 2025 on, weekends left out.
        const double tag = Datum(2025, 9, 1) + (k / 5) * 7 + k % 5;
        B.Vertretung(t, tag, {MUE}, {SCH});
        // The second change falls on the day of another appointment's first one: for k = 0 it is 8
        // September, the same day as for k = 5. A search that went by date alone would therefore
        // count too many.
        if (k % 3 == 0)
            B.Vertretung(t, tag + 7, {MUE}, {KRA});
        termine.push_back(t);
        tage1.push_back(tag);
    }
    auto count = [&](const TZETTermin* ATermin, double AVon, double ABis) {
        TMarletDataPtr<TZETAenderungsliste> found(NewDataList<TZETAenderungsliste>(nullptr, false));
        GetTerminAenderungen(ATermin, found.get(), false, AVon, ABis);
        // Checks the owner of each change found, since a right count could still be made up of
        // wrong entries.
        for (int32_t i = 0; i < found->Count(); ++i)
            EXPECT_EQ(found->GetItem(i)->Termin(), ATermin);
        return found->Count();
    };
    for (int k = 0; k < 60; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(count(termine[size_t(k)], tage1[size_t(k)], tage1[size_t(k)] + 1), 1);
        EXPECT_EQ(count(termine[size_t(k)], tage1[size_t(k)] + 7, tage1[size_t(k)] + 8), k % 3 == 0 ? 1 : 0);
        // Over the whole period the counts are 2 for every third appointment and 1 for the rest,
        // so nothing is lost or doubled outside the single days asked above.
        EXPECT_EQ(count(termine[size_t(k)], Datum(2025, 9, 1), Datum(2026, 7, 31)), k % 3 == 0 ? 2 : 1);
    }
    // T2 has no change at all, which covers looking up an appointment that the changes do not
    // mention.
    EXPECT_EQ(count(T2, Datum(2025, 9, 1), Datum(2026, 7, 31)), 0);
}

TEST_F(uPlaneintraege_Aenderungen, AReleaseCountsAsNotOverlappingForTheSearchWithoutReleases)
{
    // The exemption runs from 8 to 20 September and so overlaps the Monday asked, standing at
    // index 0 before the real substitution. The search without releases has to step over it and
    // answer 1.
    TZETVertretung* frei = B.Vertretung(T1, Datum(2025, 9, 8), {MUE}, {});
    frei->SetFehlstellengrund(TZETFehlstellengrund::vaFreigestellt);
    frei->SetEnde(Datum(2025, 9, 20));
    B.Vertretung(T1, Montag, {MUE}, {SCH});
    EXPECT_EQ(FindErsteAenderung(Plan(), Montag, Montag + 1), 0);
    EXPECT_EQ(FindErsteAenderungOhneFreistellung(Plan(), Montag, Montag + 1), 1);
}

TEST_F(uPlaneintraege_Aenderungen, FindAenderungWantsTheExactSpan)
{
    TZETVertretung* v = B.Vertretung(T1, Montag, {MUE}, {SCH});
    // The substitution takes its span from T1, 08:00 to 08:45. One minute off at either end is
    // enough for no match, as the next two checks show.
    EXPECT_EQ(FindAenderung(MUE, T1, nullptr, Montag + Uhr(8, 0), Montag + Uhr(8, 45), nullptr), v);
    EXPECT_EQ(FindAenderung(MUE, T1, nullptr, Montag + Uhr(8, 1), Montag + Uhr(8, 45), nullptr), nullptr);
    EXPECT_EQ(FindAenderung(MUE, T1, nullptr, Montag + Uhr(8, 0), Montag + Uhr(8, 44), nullptr), nullptr);
    // The last argument names a change to leave out. With the only match excluded the answer is
    // null, which lets a caller look for a second change beside the one it holds.
    EXPECT_EQ(FindAenderung(MUE, T1, nullptr, Montag + Uhr(8, 0), Montag + Uhr(8, 45), v), nullptr);
    EXPECT_EQ(FindAenderung(KRA, T1, nullptr, Montag + Uhr(8, 0), Montag + Uhr(8, 45), nullptr), nullptr);
    EXPECT_EQ(FindAenderung(MUE, nullptr, nullptr, Montag + Uhr(8, 0), Montag + Uhr(8, 45), nullptr), nullptr);
}

// The absence look-ups of the entry builds keep an index of each object's
// list until the list or an absence is altered: an absence that starts days
// before the span and is lengthened into it, shortened again, a long one
// added and deleted, and a start moved out of order are all seen by the
// next search. Each answer is also the first absence in list order that
// overlaps.
TEST_F(uPlaneintraege_Aenderungen, TheAbsenceSearchesFollowAlterationsAfterTheyRan)
{
    const double von = Montag + 2 + Uhr(8, 0);
    const double bis = Montag + 2 + Uhr(8, 45);
    TZETLehrerfehlzeit* a1 = B.Lehrerfehlzeit(MUE, Montag + Uhr(8, 0), Montag + Uhr(9, 0));
    TZETLehrerfehlzeit* a2 = B.Lehrerfehlzeit(MUE, Montag + 1 + Uhr(8, 0), Montag + 1 + Uhr(9, 0));
    TZETLehrerfehlzeit* a3 = B.Lehrerfehlzeit(MUE, Montag + 2 + Uhr(8, 0), Montag + 2 + Uhr(9, 0));
    TZETFehlzeitenliste* list = MUE->Fehlzeiten();
    // The yardstick for the searches: a plain walk in list order with nothing kept between calls.
    // The return type is spelled out because the lambda returns both a pointer from the list and
    // nullptr, which could not be deduced together.
    auto firstOverlapping = [&]() -> TZETFehlzeit* {
        for (int32_t i = 0; i < list->Count(); ++i)
            if (ZeitraeumeUeberschneiden(list->GetItem(i)->Start(), list->GetItem(i)->Ende(), von, bis))
                return list->GetItem(i);
        return nullptr;
    };
    // Outside a build and inside one, whose index outlives it until an
    // alteration.
    auto check = [&](TZETFehlzeit* AnExpected) {
        EXPECT_EQ(firstOverlapping(), AnExpected);
        for (const bool indexed : {false, true}) {
            SCOPED_TRACE(indexed ? "indexed" : "walked");
            // The optional opens the index scope only in the second round and closes it at the end
            // of that round. The walked round comes first, so its answer is compared before this
            // check opens an index.
            std::optional<TFehlzeitenIndexScope> scope;
            if (indexed)
                scope.emplace();
            EXPECT_EQ(FindFehlzeit(MUE, nullptr, false, von, bis, nullptr), AnExpected);
            const int32_t first = FindErsteFehlzeit(MUE, von, bis);
            // FindErsteFehlzeit gives an index and FindFehlzeit the object, so the index is turned
            // into an object, with -1 standing for null. Both must name the same absence.
            EXPECT_EQ(first < 0 ? nullptr : list->GetItem(first), AnExpected);
        }
    };
    ASSERT_EQ(list->Count(), 3);
    check(a3);
    // a1 starts two days before the span, and only its longer end brings it in. As it stands first
    // in the list, it takes precedence over a3, which also overlaps.
    a1->SetEnde(Montag + 3);
    check(a1);
    a1->SetEnde(Montag + Uhr(9, 0));
    check(a3);
    TZETLehrerfehlzeit* lang = B.Lehrerfehlzeit(MUE, Montag - 7, Montag + 4);
    ASSERT_EQ(list->IndexOf(lang), 0);
    check(lang);
    list->Remove(lang);
    check(a3);
    // a2 now starts after a3, in a list that is no longer in start order.
    a2->SetStart(Montag + 2 + Uhr(8, 30));
    // a2 now runs from 08:30 to 10:00 and a3 will end at 08:15, so both overlap 08:00 to 08:45. a2
    // wins by standing earlier in the list, although a3 starts earlier.
    a2->SetEnde(Montag + 2 + Uhr(10, 0));
    ASSERT_EQ(list->IndexOf(a2), 1);
    a3->SetEnde(Montag + 2 + Uhr(8, 15));
    check(a2);
}

TEST_F(uPlaneintraege_Aenderungen, FindFehlzeitSkipsExemptionsOtherCoursesAndWhatIsAsked)
{
    const double mo = Montag;
    TZETLehrerfehlzeit* freistellung = B.Lehrerfehlzeit(MUE, mo + Uhr(8, 0), mo + Uhr(9, 0));
    freistellung->SetFreistellung(true);
    TZETLehrerfehlzeit* intern = B.Lehrerfehlzeit(MUE, mo + Uhr(10, 0), mo + Uhr(11, 0));
    intern->SetNotPublic(true);
    TZETKlassenfehlzeit* kurs = B.Klassenfehlzeit(K5a, mo, mo + 1);
    // Limits the class absence to the course L2. It then counts for L2 and when no lesson is
    // named, but not for L1.
    kurs->SetKurs(L2);
    TZETKlassenfehlzeit* ganz = B.Klassenfehlzeit(K5a, mo + 1, mo + 2);
    struct TFall
    {
        const char* Name;
        TZETDataObject* Objekt;
        TZETVeranstaltung* Veranstaltung;
        bool NurOeffentliche;
        double Von;
        double Bis;
        TZETFehlzeit* Ausser;
        TZETFehlzeit* Erwartet;
    };
    // The span from 11:00 touches the end of the absence from 10:00 to 11:00 and finds nothing, so
    // an end does not belong to its absence. The two class absences follow each other without a
    // gap, and each row hits only one of them.
    const TFall faelle[] = {
        {"an exemption is no absence", MUE, nullptr, false, mo + Uhr(8, 0), mo + Uhr(8, 45), nullptr, nullptr},
        {"absence", MUE, nullptr, false, mo + Uhr(10, 0), mo + Uhr(10, 30), nullptr, intern},
        {"only public ones", MUE, nullptr, true, mo + Uhr(10, 0), mo + Uhr(10, 30), nullptr, nullptr},
        {"all but one", MUE, nullptr, false, mo + Uhr(10, 0), mo + Uhr(10, 30), intern, nullptr},
        {"the end is excluded", MUE, nullptr, false, mo + Uhr(11, 0), mo + Uhr(12, 0), nullptr, nullptr},
        {"course of another lesson", K5a, L1, false, mo + Uhr(8, 0), mo + Uhr(8, 45), nullptr, nullptr},
        {"course of the lesson", K5a, L2, false, mo + Uhr(8, 0), mo + Uhr(8, 45), nullptr, kurs},
        {"course without a lesson asked", K5a, nullptr, false, mo + Uhr(8, 0), mo + Uhr(8, 45), nullptr, kurs},
        {"whole class", K5a, L1, false, mo + 1 + Uhr(8, 0), mo + 1 + Uhr(8, 45), nullptr, ganz},
        {"no object", nullptr, nullptr, false, mo, mo + 2, nullptr, nullptr},
    };
    for (const TFall& f : faelle) {
        SCOPED_TRACE(f.Name);
        EXPECT_EQ(FindFehlzeit(f.Objekt, f.Veranstaltung, f.NurOeffentliche, f.Von, f.Bis, f.Ausser), f.Erwartet);
    }
    // IstAbwesend must follow the same rules as the table: an exemption is not an absence, and a
    // course absence depends on the lesson asked.
    EXPECT_FALSE(IstAbwesend(MUE, nullptr, mo + Uhr(8, 0), mo + Uhr(8, 45)));
    EXPECT_TRUE(IstAbwesend(K5a, L2, mo + Uhr(8, 0), mo + Uhr(8, 45)));
    EXPECT_FALSE(IstAbwesend(K5a, L1, mo + Uhr(8, 0), mo + Uhr(8, 45)));
}

TEST_F(uPlaneintraege_Aenderungen, FindFehlzeitFindsALongAbsenceBeforeShortOnes)
{
    TZETLehrerfehlzeit* lang = B.Lehrerfehlzeit(KRA, Datum(2025, 9, 1), Datum(2025, 10, 1));
    B.Lehrerfehlzeit(KRA, DatumUhr(2025, 9, 10, 8, 0), DatumUhr(2025, 9, 10, 9, 0));
    B.Lehrerfehlzeit(KRA, DatumUhr(2025, 9, 12, 8, 0), DatumUhr(2025, 9, 12, 9, 0));
    // Both short absences start later than the long one but are over by 20 September. A search
    // that looked only at the nearest start before the span would miss the long one.
    EXPECT_EQ(FindFehlzeit(KRA, nullptr, false, DatumUhr(2025, 9, 20, 10, 0), DatumUhr(2025, 9, 20, 11, 0), nullptr),
              lang);
    EXPECT_EQ(FindErsteFehlzeit(KRA, DatumUhr(2025, 9, 20, 10, 0), DatumUhr(2025, 9, 20, 11, 0)), 0);
    // Unlike the search for changes, this one gives -1 when nothing overlaps, even though the list
    // is not empty.
    EXPECT_EQ(FindErsteFehlzeit(KRA, Datum(2025, 10, 2), Datum(2025, 10, 3)), -1);
}

// While an entry build runs, the first absence comes from an index of the
// object's absences (running latest ends, binary search): the answers are
// those of the walk over the list, and a later build sees what changed.
TEST_F(uPlaneintraege_Aenderungen, FindErsteFehlzeitAnswersAlikeWithTheBuildIndex)
{
    B.Lehrerfehlzeit(KRA, Datum(2025, 9, 1), Datum(2025, 10, 1));
    B.Lehrerfehlzeit(KRA, DatumUhr(2025, 9, 10, 8, 0), DatumUhr(2025, 9, 10, 9, 0));
    B.Lehrerfehlzeit(KRA, DatumUhr(2025, 9, 12, 8, 0), DatumUhr(2025, 9, 12, 9, 0));
    TZETLehrerfehlzeit* spaet = B.Lehrerfehlzeit(KRA, DatumUhr(2025, 10, 20, 8, 0), DatumUhr(2025, 10, 20, 10, 0));
    struct TFall
    {
        const char* Name;
        double Von;
        double Bis;
        int32_t Erwartet;
    };
    const TFall faelle[] = {
        {"inside the long one only", DatumUhr(2025, 9, 20, 10, 0), DatumUhr(2025, 9, 20, 11, 0), 0},
        {"the long one comes first in the list", DatumUhr(2025, 9, 10, 8, 30), DatumUhr(2025, 9, 10, 8, 45), 0},
        {"up to the long one's end", DatumUhr(2025, 9, 30, 23, 0), Datum(2025, 10, 1), 0},
        {"from the long one's end", Datum(2025, 10, 1), DatumUhr(2025, 10, 1, 1, 0), -1},
        {"between", Datum(2025, 10, 2), Datum(2025, 10, 3), -1},
        {"the last one", DatumUhr(2025, 10, 20, 9, 0), DatumUhr(2025, 10, 20, 9, 30), 3},
        {"ending at the last one's start", DatumUhr(2025, 10, 19, 23, 0), DatumUhr(2025, 10, 20, 8, 0), -1},
        {"from the last one's end", DatumUhr(2025, 10, 20, 10, 0), DatumUhr(2025, 10, 20, 11, 0), -1},
        {"over all", Datum(2025, 8, 1), Datum(2025, 12, 1), 0},
    };
    for (const TFall& f : faelle) {
        SCOPED_TRACE(f.Name);
        EXPECT_EQ(FindErsteFehlzeit(KRA, f.Von, f.Bis), f.Erwartet);
        // The scope opens after the first call, so that call answers without it. The two calls
        // that follow ask the same thing twice, so an answer from an index already built is
        // compared as well.
        TFehlzeitenIndexScope index;
        EXPECT_EQ(FindErsteFehlzeit(KRA, f.Von, f.Bis), f.Erwartet);
        EXPECT_EQ(FindErsteFehlzeit(KRA, f.Von, f.Bis), f.Erwartet);
    }
    {
        // Gets the answer -1 under a scope that is closed again before the absence is altered.
        // Lengthening it from 10:00 to 12:00 must then turn the same question into index 3 in the
        // next scope.
        TFehlzeitenIndexScope index;
        EXPECT_EQ(FindErsteFehlzeit(KRA, DatumUhr(2025, 10, 20, 10, 0), DatumUhr(2025, 10, 20, 11, 0)), -1);
    }
    spaet->SetEnde(DatumUhr(2025, 10, 20, 12, 0));
    TFehlzeitenIndexScope index;
    EXPECT_EQ(FindErsteFehlzeit(KRA, DatumUhr(2025, 10, 20, 10, 0), DatumUhr(2025, 10, 20, 11, 0)), 3);
}

TEST_F(uPlaneintraege_Aenderungen, MembersOnlyEntriesAreShownOfflineAsTheUsersOwn)
{
    TZETKalendereintrag* oeffentlich =
        B.Kalendereintrag(QStringLiteral("Fest"), Montag, Montag + 1, true, false, TZETVisibility::zetPublic);
    TZETKalendereintrag* intern =
        B.Kalendereintrag(QStringLiteral("Sitzung"), Montag, Montag + 1, true, false, TZETVisibility::zetMembersOnly);
    intern->SetCreatedBy(QStringLiteral("anna"));
    TMarletDataPtr<TMarletDataList> ziel(TMarletDataList::Create(false));
    FilterSichtbareKalendereintraege(Plan()->Kalender()->Eintraege(), ziel.get());
    // No connection is set yet, so the members-only entry counts as the user's own and both
    // entries pass, although it was created by "anna".
    EXPECT_EQ(ziel->Count(), 2);

    struct TOnline : platform::TConnectionInfo
    {
        bool Connected() const override { return true; }
        QString UserName() const override { return QStringLiteral("Bernd"); }
    } online;
    // The connection is global and points to a local object, so it must be taken back before this
    // test returns.
    platform::SetConnectionInfo(&online);
    EXPECT_FALSE(IsOwnDataObject(intern));
    // The name differs from the user's only in case and still matches. Having changed an entry
    // last makes it one's own just as creating it would.
    intern->SetChangedBy(QStringLiteral("BERND"));
    EXPECT_TRUE(IsOwnDataObject(intern));
    intern->SetChangedBy(QString());
    // The list is used a second time, so it is emptied to make the count that of the online run
    // alone.
    ziel->Clear();
    FilterSichtbareKalendereintraege(Plan()->Kalender()->Eintraege(), ziel.get());
    // Reset before the ASSERT, which leaves the test on failure. Done afterwards, it could be
    // skipped, and later tests would use a pointer to an object that is gone.
    platform::SetConnectionInfo(nullptr);
    ASSERT_EQ(ziel->Count(), 1);
    EXPECT_EQ(ziel->Item(0), oeffentlich);
}

} // namespace tuPlaneintraege_Aenderungen_

namespace tuPlaneintraege_Aenderungen_ {

// The daily texts over the standard school: six slots from 08:00 to 13:25.
struct uPlaneintraege_AenderungenTexte : plantests::TPlanFixture
{
    // Runs for each test's own fixture object, after the base class is constructed, so B can
    // already be used here.
    const plantests::TStandardSchule& S = B.Schule();
};

TEST_F(uPlaneintraege_AenderungenTexte, TheDailyAbsenceHeaderNamesTheSlots)
{
    // From the second slot on 10 September to the end of 11 September.
    B.Klassenfehlzeit(S.K5a, DatumUhr(2025, 9, 10, 8, 50), Datum(2025, 9, 12));
    B.Lehrerfehlzeit(S.KRA, DatumUhr(2025, 9, 10, 9, 55), DatumUhr(2025, 9, 10, 11, 30));
    const QString lehrer = QStringLiteral("Lehrer");
    const QString klassen = QStringLiteral("Klassen");
    // The first flag asks for teachers and the second for classes, so KRA's absence on this day is
    // left out. Starting at 08:50, the class misses the first slot, which gives 2-6.
    EXPECT_EQ(GetTagesFehlzeitenText(Plan(), false, true, Datum(2025, 9, 10), Datum(2025, 9, 11), false, lehrer,
                                     klassen, QString()),
              QStringLiteral("Klassen: 5a (2-6)"));
    EXPECT_EQ(GetTagesFehlzeitenText(Plan(), false, true, Datum(2025, 9, 11), Datum(2025, 9, 12), false, lehrer,
                                     klassen, QString()),
              QStringLiteral("Klassen: 5a (ganztags)"));
    // With both kinds asked, teachers come first and the parts are joined by an HTML break,
    // whereas the message text further down uses a line feed. KRA's 09:55 to 11:30 covers slots 3
    // and 4.
    EXPECT_EQ(GetTagesFehlzeitenText(Plan(), true, true, Datum(2025, 9, 10), Datum(2025, 9, 11), true, lehrer,
                                     klassen, QString()),
              QStringLiteral("Lehrer: KRA (3-4)<br>Klassen: 5a (2-6)"));
    // A day without absences gives an empty text, not the two labels with nothing behind them.
    EXPECT_EQ(GetTagesFehlzeitenText(Plan(), true, true, Datum(2025, 9, 15), Datum(2025, 9, 16), true, lehrer,
                                     klassen, QString()),
              QString());

    // The all-day message to 5a on 11 September joins the header.
    QString kopf;
    QString mitteilungen;
    // The result is the header and the messages joined by a line feed. The same two parts also
    // come back separately through the output parameters, which the next checks compare.
    EXPECT_EQ(GetTagesMitteilungen(Plan(), S.K5a, false, Datum(2025, 9, 11), Datum(2025, 9, 12), true, false, lehrer,
                                   klassen, kopf, mitteilungen, QString()),
              QStringLiteral("Klassen: 5a (ganztags)\nWandertag"));
    EXPECT_EQ(kopf, QStringLiteral("Klassen: 5a (ganztags)"));
    EXPECT_EQ(mitteilungen, QStringLiteral("Wandertag"));
    // It ends at midnight: not a message of the next day, nor of another class.
    TMarletDataPtr<TZETAenderungsliste> liste(NewDataList<TZETAenderungsliste>(nullptr, false));
    EXPECT_FALSE(SammleGanztaegigeMitteilungen(Plan(), S.K5a, liste.get(), Datum(2025, 9, 12), Datum(2025, 9, 13)));
    EXPECT_FALSE(SammleGanztaegigeMitteilungen(Plan(), S.K5b, liste.get(), Datum(2025, 9, 11), Datum(2025, 9, 12)));
    // With no object given, the message to 5a is found without regard to whom it addresses.
    EXPECT_TRUE(SammleGanztaegigeMitteilungen(Plan(), nullptr, liste.get(), Datum(2025, 9, 11), Datum(2025, 9, 12)));
}

TEST_F(uPlaneintraege_AenderungenTexte, SupervisionSubstitutionsOfOneTeacherOnADay)
{
    EXPECT_TRUE(HatGleicheAufsichtsVertretung(S.AufsichtsVertretung));
    // Has no substitute, so there is nobody for whom a matching one could be found. Its date, 15
    // September, also keeps it out of the searches below, which cover only 8 September.
    TZETAufsichtsVertretung* ohne = B.AufsichtsVertretung(S.AufsichtMo, Datum(2025, 9, 15), nullptr);
    EXPECT_FALSE(HatGleicheAufsichtsVertretung(ohne));
    // Null for the teacher or for the supervision leaves that condition out, so either one alone
    // leads to the same substitution.
    EXPECT_EQ(FindAufsichtsVertretung(Plan(), nullptr, S.AufsichtMo, Datum(2025, 9, 8), Datum(2025, 9, 9)),
              S.AufsichtsVertretung);
    EXPECT_EQ(FindAufsichtsVertretung(Plan(), S.KRA, nullptr, Datum(2025, 9, 8), Datum(2025, 9, 9)),
              S.AufsichtsVertretung);
    EXPECT_EQ(FindAufsichtsVertretung(Plan(), S.MUE, nullptr, Datum(2025, 9, 8), Datum(2025, 9, 9)), nullptr);
}

} // namespace tuPlaneintraege_Aenderungen_

namespace tuPlaneintraege_Aenderungen_ {

TEST_F(uPlaneintraege_Aenderungen, TheChangesListedForAnObject)
{
    const double mo = Montag;
    B.Vertretung(T1, mo, {MUE}, {SCH});
    TZETRaumaenderung* raum = B.Raumaenderung(T1, mo, R3);
    TZETMitteilung* mitteilung = B.Mitteilung(mo, mo + 1, QStringLiteral("Wandertag"), {K5a});
    struct TFall
    {
        const char* Name;
        TZETDataObject* Objekt;
        int32_t Anzahl;
        TZETAenderung* Erste;
    };
    // The listing is narrower than AenderungBetrifft. The substitution concerns MUE and R1 there,
    // but here it is listed only for the substitute; K5a gets just the message, although its
    // lesson is affected too.
    const TFall faelle[] = {
        // The substitute sees the substitution; the missing teacher of the
        // appointment does not.
        {"substitute", SCH, 1, nullptr},
        {"missing teacher", MUE, 0, nullptr},
        {"new room", R3, 1, raum},
        {"old room", R1, 0, nullptr},
        {"addressed class", K5a, 1, mitteilung},
        {"other class", K5b, 0, nullptr},
        {"no object", nullptr, 1, mitteilung},
    };
    for (const TFall& f : faelle) {
        SCOPED_TRACE(f.Name);
        TMarletDataPtr<TZETAenderungsliste> liste(NewDataList<TZETAenderungsliste>(nullptr, false));
        // The return value must agree with the list: true exactly when something was collected.
        // Each row has a new list, so nothing is carried over.
        EXPECT_EQ(SammleObjektAenderungen(Plan(), f.Objekt, liste.get(), mo, mo + 1), f.Anzahl > 0);
        ASSERT_EQ(liste->Count(), f.Anzahl);
        // Null in Erste means that the row does not check which change came first, only how many
        // there are. The ASSERT above makes sure that index 0 exists when it is read.
        if (f.Erste) {
            EXPECT_EQ(liste->GetItem(0), f.Erste);
        }
    }
}

} // namespace tuPlaneintraege_Aenderungen_
