// Applying changes to a plan entry: one row per kind of change with the
// effective, new and missing lists and the flags worked out by hand, and
// the absence rules of the entry.
#include "tests/plan/AenderungenFixture.h"

#include <QStringList>

#include <functional>
#include <vector>

#include "plan/uPlaneintraege.h"

namespace tuPlaneintraege_Anwenden_ {

using plantests::Datum;
using plantests::DatumUhr;
using plantests::Uhr;

// The helpers here prepare an entry and turn it into text; the computing itself is left to
// AktualisierePlaneintrag, which the tests call on their own. Comparing short codes instead of
// pointers makes a failed row readable.
struct uPlaneintraege_Anwenden : plantests::TAenderungenFixture
{
    // A substitution of T1 on Montag without subject of its own, so that
    // a row shows only what it sets.
    TZETVertretung* Vertretung(std::initializer_list<TZETLehrer*> AFehlend, std::initializer_list<TZETLehrer*> ANeu,
                               TZETFehlstellengrund AGrund)
    {
        TZETVertretung* v = B.Vertretung(T1, Montag, AFehlend, ANeu);
        // A subject left on the change would fill two more lists, as the row "new subject" shows:
        // D becomes the new subject and M the missing one.
        v->SetNeuesFach(nullptr);
        v->SetFehlstellengrund(AGrund);
        return v;
    }
    // An entry of the appointment (or none) on the day at its clock times.
    static void Setze(TZETPlaneintrag& E, TZETTermin* ATermin, TZETAenderung* AnAenderung, double ATag)
    {
        E.SetTermin(ATermin);
        // Without a change the list stays empty. The rows for a plain appointment and for absent
        // classes depend on that, since there the flags may come from the absence alone.
        if (AnAenderung)
            E.Aenderungen()->Add(AnAenderung);
        // Dates count in days and clock times are fractions of a day, so the two can be added. The
        // span is 08:00 to 08:45 whatever appointment is passed; an absence set up by a row has to
        // overlap it to have an effect.
        E.SetStart(ATag + Uhr(8, 0));
        E.SetFinish(ATag + Uhr(8, 45));
    }
    static QString Codes(const TMarletDataList* AList)
    {
        QStringList codes;
        // The codes keep the order of the list, so "SCH,KRA" and "KRA,SCH" are different results;
        // an empty list gives an empty string. The cast is unchecked: pass only lists whose items
        // really are TZETStammobjekt.
        for (int32_t i = 0; i < AList->Count(); ++i)
            codes << static_cast<const TZETStammobjekt*>(AList->Item(i))->Kuerzel();
        return codes.join(QLatin1Char(','));
    }
    // The thirteen lists in a fixed order, then KlasseFehlt and Changes.
    static QStringList Ergebnis(const TZETPlaneintrag& E)
    {
        // The result has 15 places. A flag that is off leaves an empty string instead of dropping
        // out, so a place keeps its meaning and a row must spell out 15 strings to match.
        return {Codes(E.Faecher()),         Codes(E.Klassen()),         Codes(E.Lehrer()),
                Codes(E.Raeume()),          Codes(E.Schueler()),        Codes(E.NeueFaecher()),
                Codes(E.NeueKlassen()),     Codes(E.NeueLehrer()),      Codes(E.NeueRaeume()),
                Codes(E.FehlendeFaecher()), Codes(E.FehlendeKlassen()), Codes(E.FehlendeLehrer()),
                Codes(E.FehlendeRaeume()),  E.KlasseFehlt() ? QStringLiteral("KlasseFehlt") : QString(),
                E.Changes() ? QStringLiteral("Changes") : QString()};
    }
};

struct TAnwendenFall
{
    const char* Name;
    // Held as a function because the table is needed when the tests are registered, before a
    // fixture with its appointments and teachers exists. The test calls it later with itself and a
    // fresh entry.
    std::function<void(uPlaneintraege_Anwenden&, TZETPlaneintrag&)> Setup;
    // Faecher, Klassen, Lehrer, Raeume, Schueler | NeueFaecher, NeueKlassen,
    // NeueLehrer, NeueRaeume | FehlendeFaecher, FehlendeKlassen,
    // FehlendeLehrer, FehlendeRaeume | KlasseFehlt | Changes
    QStringList Erwartet;
};

// The table is built at the first call and then kept, so the returned reference stays valid. The
// test and the parameter range below both read it, which keeps index and size in step.
const std::vector<TAnwendenFall>& AnwendenFaelle()
{
    using G = TZETFehlstellengrund;
    // Both words must be spelled as in Ergebnis, which writes them into the last two places.
    const QString kf = QStringLiteral("KlasseFehlt");
    const QString ch = QStringLiteral("Changes");
    static const std::vector<TAnwendenFall> faelle = {
        {"appointment without change",
         [](auto& f, auto& e) { f.Setze(e, f.T1, nullptr, f.Montag); },
         {"M", "5a", "MUE", "R1", "", "", "", "", "", "", "", "", "", "", ""}},
        {"substitution for an absent teacher",
         [](auto& f, auto& e) {
             // The absence from 07:00 to 17:00 covers the entry. With vaLehrerFehlzeit the absent
             // MUE stays among the effective teachers beside the substitute, hence "MUE,SCH"; the
             // next row uses vaFreigestellt and expects MUE to be gone from that list.
             TZETLehrerfehlzeit* abs = f.B.Lehrerfehlzeit(f.MUE, f.Montag + Uhr(7, 0), f.Montag + Uhr(17, 0));
             TZETVertretung* v = f.Vertretung({f.MUE}, {f.SCH}, G::vaLehrerFehlzeit);
             v->SetFehlzeit(abs);
             f.Setze(e, f.T1, v, f.Montag);
         },
         {"M", "5a", "MUE,SCH", "R1", "", "", "", "SCH", "", "", "", "MUE", "", "", ch}},
        {"released teacher and room",
         [](auto& f, auto& e) {
             TZETVertretung* v = f.Vertretung({f.MUE}, {}, G::vaFreigestellt);
             // Fehlend takes teachers and rooms in one list, and the entry sorts them by kind: MUE
             // goes to FehlendeLehrer, R1 to FehlendeRaeume. Nothing replaces them, so both
             // effective lists end up empty.
             v->Fehlend()->Add(f.R1);
             f.Setze(e, f.T1, v, f.Montag);
         },
         {"M", "5a", "", "", "", "", "", "", "", "", "", "MUE", "R1", "", ch}},
        {"open gap without appointment",
         [](auto& f, auto& e) {
             TZETVertretung* v = f.Vertretung({f.MUE}, {}, G::vaFehlstelle);
             // Vertretung ties the change to T1, so the link is cleared by hand. With no
             // appointment on either side, the objects in Fehlend describe the lesson: they appear
             // in the effective lists and the missing lists stay empty.
             v->SetATermin(nullptr);
             v->Fehlend()->Add(f.R1);
             v->Fehlend()->Add(f.K5a);
             v->Fehlend()->Add(f.M);
             f.Setze(e, nullptr, v, f.Montag);
         },
         {"M", "5a", "MUE", "R1", "", "", "", "", "", "", "", "", "", "", ch}},
        {"teachers swapped with another lesson",
         [](auto& f, auto& e) {
             TZETVertretung* v = f.Vertretung({}, {}, G::vaLehrerRaumTausch);
             v->SetNeuerTermin(f.T2);
             // Only what the flag names is exchanged: SCH comes in for MUE while room R1 stays.
             // The next row sets the room flag instead, so R2 comes in for R1 and MUE stays.
             v->SetTauschTerminLehrer(true);
             f.Setze(e, f.T1, v, f.Montag);
         },
         {"M", "5a", "SCH", "R1", "", "", "", "SCH", "", "", "", "MUE", "", "", ch}},
        {"rooms swapped with another lesson",
         [](auto& f, auto& e) {
             TZETVertretung* v = f.Vertretung({}, {}, G::vaLehrerRaumTausch);
             v->SetNeuerTermin(f.T2);
             v->SetTauschTerminRaum(true);
             f.Setze(e, f.T1, v, f.Montag);
         },
         {"M", "5a", "MUE", "R2", "", "", "", "", "R2", "", "", "", "R1", "", ch}},
        {"new room replaces the rooms",
         [](auto& f, auto& e) {
             TZETVertretung* v = f.Vertretung({}, {}, G::vaKein);
             // Fehlend does not name the old room, yet R1 is replaced and listed as missing.
             // Teachers behave differently in the row "additional lesson", where KRA in Neu joins
             // SCH.
             v->Neu()->Add(f.R3);
             f.Setze(e, f.T1, v, f.Montag);
         },
         {"M", "5a", "MUE", "R3", "", "", "", "", "R3", "", "", "", "R1", "", ch}},
        {"new subject",
         [](auto& f, auto& e) {
             TZETVertretung* v = f.Vertretung({}, {}, G::vaKein);
             v->SetNeuesFach(f.D);
             f.Setze(e, f.T1, v, f.Montag);
         },
         {"D", "5a", "MUE", "R1", "", "D", "", "", "", "M", "", "", "", "", ch}},
        {"new appointment takes its teachers and rooms",
         [](auto& f, auto& e) {
             TZETVertretung* v = f.Vertretung({}, {}, G::vaVerschoben);
             // The entry has no appointment, but the change still knows T1 and now T2 as well.
             // Classes, teachers and rooms of both are joined, and none of them counts as new.
             // With no subject on the change, M is listed as missing and no subject is effective.
             v->SetNeuerTermin(f.T2);
             v->SetVertretungsmerkmal(TZETVertretungsmerkmal::vmVorgezogen);
             f.Setze(e, nullptr, v, f.Montag);
         },
         {"", "5a,5b", "MUE,SCH", "R1,R2", "", "", "", "", "", "M", "", "", "", "", ch}},
        {"new appointment with a released substitute",
         [](auto& f, auto& e) {
             TZETVertretung* v = f.Vertretung({}, {}, G::vaVerschoben);
             v->SetNeuerTermin(f.T2);
             v->SetVertretungsmerkmal(TZETVertretungsmerkmal::vmVorgezogen);
             // The one difference from the row above. SCH and R2 no longer join, which leaves MUE
             // and R1, while both classes stay.
             v->SetVertretungslehrermerkmal(TZETVertretungslehrermerkmal::vlmFreigestellt);
             f.Setze(e, nullptr, v, f.Montag);
         },
         {"", "5a,5b", "MUE", "R1", "", "", "", "", "", "M", "", "", "", "", ch}},
        {"room change",
         [](auto& f, auto& e) {
             TZETRaumaenderung* r = f.B.Raumaenderung(f.T1, f.Montag, f.R3);
             // Cleared for the same reason as in Vertretung. The expected lists are then those of
             // the row "new room replaces the rooms", although the change is of another kind.
             r->SetNeuesFach(nullptr);
             f.Setze(e, f.T1, r, f.Montag);
         },
         {"M", "5a", "MUE", "R3", "", "", "", "", "R3", "", "", "", "R1", "", ch}},
        {"additional lesson",
         [](auto& f, auto& e) {
             TZETZusatzunterricht* z =
                 f.B.Zusatzunterricht(f.Montag + Uhr(8, 0), f.Montag + Uhr(8, 45), f.D, {f.K5b}, {f.SCH}, {f.R2});
             // Objects handed over at creation are effective without being new. KRA is added
             // through Neu and therefore shows up in both places: "SCH,KRA" as teachers and "KRA"
             // as new teacher.
             z->Neu()->Add(f.KRA);
             f.Setze(e, nullptr, z, f.Montag);
         },
         {"D", "5b", "SCH,KRA", "R2", "", "", "", "KRA", "", "", "", "", "", "", ch}},
        {"message to an absent class",
         [](auto& f, auto& e) {
             // The absence covers the whole day, yet 5a is not listed as missing and KlasseFehlt
             // stays off. The same absence on a plain appointment, in the row "absent class
             // without change", sets both.
             f.B.Klassenfehlzeit(f.K5a, f.Montag, f.Montag + 1);
             TZETMitteilung* m = f.B.Mitteilung(f.Montag, f.Montag + 1, QStringLiteral("Wandertag"), {f.K5a, f.MUE});
             f.Setze(e, nullptr, m, f.Montag);
         },
         {"", "5a", "MUE", "", "", "", "", "", "", "", "", "", "", "", ch}},
        {"assignment",
         [](auto& f, auto& e) {
             TZETZuweisung* z = f.B.Zuweisung(f.Montag + Uhr(8, 0), f.Montag + Uhr(8, 45), {f.R3, f.KRA});
             // The assignment reaches the entry twice, here and as its change through Setze. Its
             // teacher and room become effective without counting as new.
             e.SetZuweisung(z);
             f.Setze(e, nullptr, z, f.Montag);
         },
         {"", "", "KRA", "R3", "", "", "", "", "", "", "", "", "", "", ch}},
        {"supervision substitution",
         [](auto& f, auto& e) {
             TZETAufsichtsVertretung* a = f.B.AufsichtsVertretung(f.A, f.Montag, f.KRA);
             // SCH is not named in this row and is expected as the missing teacher, so the name
             // has to come from the duty. Unlike in the row with the teacher's absence, SCH does
             // not stay among the effective teachers.
             e.SetAufsicht(f.A);
             f.Setze(e, nullptr, a, f.Montag);
         },
         {"", "", "KRA", "", "", "", "", "KRA", "", "", "", "SCH", "", "", ch}},
        {"absent class without change",
         [](auto& f, auto& e) {
             f.B.Klassenfehlzeit(f.K5a, f.Montag, f.Montag + 1);
             f.Setze(e, f.T1, nullptr, f.Montag);
         },
         {"M", "5a", "MUE", "R1", "", "", "", "", "", "", "5a", "", "", kf, ch}},
        {"one of two classes absent",
         [](auto& f, auto& e) {
             // An absent class stays in the effective list and is also listed as missing.
             // KlasseFehlt needs the whole lesson to be without classes: with 5b away and 5a
             // present it is off, and the next row, with both away, turns it on.
             f.B.Klassenfehlzeit(f.K5b, f.Montag + 2, f.Montag + 3);
             f.Setze(e, f.T3, nullptr, f.Montag + 2);
         },
         {"SP", "5a,5b", "KRA", "R3", "", "", "", "", "", "", "5b", "", "", "", ch}},
        {"both classes absent",
         [](auto& f, auto& e) {
             f.B.Klassenfehlzeit(f.K5a, f.Montag + 2, f.Montag + 3);
             f.B.Klassenfehlzeit(f.K5b, f.Montag + 2, f.Montag + 3);
             f.Setze(e, f.T3, nullptr, f.Montag + 2);
         },
         {"SP", "5a,5b", "KRA", "R3", "", "", "", "", "", "", "5a,5b", "", "", kf, ch}},
    };
    return faelle;
}

// Each row on a plan of its own.
struct uPlaneintraege_AnwendenArten : uPlaneintraege_Anwenden, ::testing::WithParamInterface<size_t>
{
};

TEST_P(uPlaneintraege_AnwendenArten, FillsTheListsAndFlags)
{
    const TAnwendenFall& fall = AnwendenFaelle()[GetParam()];
    // The parameter is a bare index, so the test name ends in a number. The trace adds the row's
    // name to a failure message.
    SCOPED_TRACE(fall.Name);
    TZETPlaneintrag e;
    fall.Setup(*this, e);
    AktualisierePlaneintrag(&e, true, false);
    EXPECT_EQ(Ergebnis(e), fall.Erwartet);
    // Repeating the computation gives the same entry.
    AktualisierePlaneintrag(&e, true, false);
    // A run that added to the lists of the run before would give "MUE,MUE" for the plain
    // appointment here.
    EXPECT_EQ(Ergebnis(e), fall.Erwartet);
}

// The range excludes its end and takes it from the table, so a new row is run without a change
// here.
INSTANTIATE_TEST_SUITE_P(EachKindOfChange, uPlaneintraege_AnwendenArten,
                         ::testing::Range<size_t>(0, AnwendenFaelle().size()));

} // namespace tuPlaneintraege_Anwenden_

namespace tuPlaneintraege_Anwenden_ {

TEST_F(uPlaneintraege_Anwenden, AnAbsentTeacherCancelsTheEntryForHimWithoutAChange)
{
    B.Lehrerfehlzeit(MUE, Montag + Uhr(7, 0), Montag + Uhr(12, 0));
    TZETPlaneintrag e;
    Setze(e, T1, nullptr, Montag);
    AktualisierePlaneintrag(&e, true, false);
    EXPECT_EQ(Codes(e.FehlendeLehrer()), QStringLiteral("MUE"));
    EXPECT_TRUE(e.Changes());
    // The third argument leaves absences out when it is true, as the last check on this entry
    // shows. The fourth brings in absent classes; the next test turns it off for KRA.
    EXPECT_TRUE(IstEntfall(MUE, &e, false, true));
    // The class still has its lesson; nobody else is absent.
    EXPECT_FALSE(IstEntfall(K5a, &e, false, true));
    EXPECT_FALSE(IstEntfall(R1, &e, false, true));
    // Without absences only the change decides.
    EXPECT_FALSE(IstEntfall(MUE, &e, true, true));

    TZETPlaneintrag dienstag;
    // Montag + 7 is the Monday one week later. The absence ends at 12:00 on Montag, so the same
    // appointment takes place for MUE there.
    Setze(dienstag, T1, nullptr, Montag + 7);
    AktualisierePlaneintrag(&dienstag, true, false);
    EXPECT_FALSE(IstEntfall(MUE, &dienstag, false, true));
}

TEST_F(uPlaneintraege_Anwenden, CancellingChangesAndAbsentClassesCancelTheEntry)
{
    TZETPlaneintrag e;
    TZETVertretung* v = Vertretung({}, {}, TZETFehlstellengrund::vaKein);
    Setze(e, T1, v, Montag);
    AktualisierePlaneintrag(&e, true, false);
    EXPECT_FALSE(IstEntfall(K5a, &e, false, true));
    // From here on the change is altered without computing the entry again, and IstEntfall still
    // answers by the new mark and reason.
    v->SetVertretungsmerkmal(TZETVertretungsmerkmal::vmEntfaellt);
    EXPECT_TRUE(IstEntfall(K5a, &e, false, true));
    // The cancelling mark is taken back first, so that the next result rests on the reason
    // vaWeggezogen alone.
    v->SetVertretungsmerkmal(TZETVertretungsmerkmal::vmAenderung);
    v->SetFehlstellengrund(TZETFehlstellengrund::vaWeggezogen);
    EXPECT_TRUE(IstEntfall(K5a, &e, false, true));
    // Moved away: any entry of the appointment in the span is cancelled.
    TZETPlaneintrag ohne;
    // This entry carries no change of its own. It is cancelled because the plan holds one for T1
    // on that date; the day after, the same question is answered with no.
    Setze(ohne, T1, nullptr, Montag);
    EXPECT_TRUE(IstTerminWeggezogen(T1, Montag, Montag + 1));
    EXPECT_TRUE(IstEntfall(MUE, &ohne, false, true));
    EXPECT_FALSE(IstTerminWeggezogen(T1, Montag + 1, Montag + 2));

    // Every class of the lesson absent: cancelled for every object when
    // asked with classes.
    TZETPlaneintrag mi;
    // This entry is not computed at all, so IstEntfall has to find the class absences itself. One
    // absent class of two is not enough; the second one tips the result.
    Setze(mi, T3, nullptr, Montag + 2);
    B.Klassenfehlzeit(K5a, Montag + 2, Montag + 3);
    EXPECT_FALSE(IstEntfall(KRA, &mi, false, true));
    B.Klassenfehlzeit(K5b, Montag + 2, Montag + 3);
    EXPECT_TRUE(IstEntfall(KRA, &mi, false, true));
    EXPECT_FALSE(IstEntfall(KRA, &mi, false, false));
}

TEST_F(uPlaneintraege_Anwenden, ACourseBoundClassAbsenceCountsOnlyForItsCourse)
{
    TZETKlassenfehlzeit* f = B.Klassenfehlzeit(K5a, Montag, Montag + 1);
    // Bound to L3, the absence leaves no trace on the entry, not even in Changes. Bound to L1
    // further down, the same absence counts in full.
    f->SetKurs(L3);
    TZETPlaneintrag e;
    Setze(e, T1, nullptr, Montag);
    AktualisierePlaneintrag(&e, true, false);
    EXPECT_EQ(Codes(e.FehlendeKlassen()), QString());
    EXPECT_FALSE(e.KlasseFehlt());
    EXPECT_FALSE(e.Changes());
    f->SetKurs(L1);
    AktualisierePlaneintrag(&e, true, false);
    EXPECT_EQ(Codes(e.FehlendeKlassen()), QStringLiteral("5a"));
    EXPECT_TRUE(e.KlasseFehlt());
    // The entry was computed twice, but the absence is recorded once, by the run in which it
    // applied.
    EXPECT_EQ(e.Fehlzeiten()->Count(), 1);
}

// Today is Wednesday 10 September; with two released school days Monday 8
// September is released, Monday 15 September is not.
TEST_F(uPlaneintraege_Anwenden, AbsencesApplyOnlyOnReleasedDates)
{
    B.Einstellungen()->SetAenderungenFreigeben(true);
    B.Einstellungen()->SetPublishDaysScope(2);
    // The absence covers both Mondays, 8 and 15 September. The different results below can
    // therefore come only from the release setting.
    B.Lehrerfehlzeit(MUE, Datum(2025, 9, 8), Datum(2025, 9, 16));
    TZETPlaneintrag frei;
    Setze(frei, T1, nullptr, Datum(2025, 9, 8));
    AktualisierePlaneintrag(&frei, true, false);
    EXPECT_EQ(Codes(frei.FehlendeLehrer()), QStringLiteral("MUE"));
    TZETPlaneintrag spaeter;
    Setze(spaeter, T1, nullptr, Montag);
    AktualisierePlaneintrag(&spaeter, true, false);
    EXPECT_EQ(Codes(spaeter.FehlendeLehrer()), QString());
    // An absence that is not released must not show through anywhere: not in the missing teachers,
    // not in the recorded absences and not in Changes.
    EXPECT_EQ(spaeter.Fehlzeiten()->Count(), 0);
    EXPECT_FALSE(spaeter.Changes());
}

TEST_F(uPlaneintraege_Anwenden, WithoutAbsencesChangesAndModifiedKeepTheirValues)
{
    // The change is stamped when it is made (now, 10 September 10:00).
    TZETVertretung* v = Vertretung({MUE}, {SCH}, TZETFehlstellengrund::vaKein);
    // Guards the premise: if the change were not newer than the stamp given to the entry, the
    // checks on Modified would prove nothing.
    ASSERT_GT(v->Modified(), DatumUhr(2025, 9, 1, 12, 0));
    TZETPlaneintrag e;
    Setze(e, T1, v, Montag);
    e.SetModified(DatumUhr(2025, 9, 1, 12, 0));
    AktualisierePlaneintrag(&e, false, false);
    // With the second argument false the lists are still filled, SCH being the new teacher, but
    // the flag and the stamp are left as they were.
    EXPECT_FALSE(e.Changes());
    EXPECT_DOUBLE_EQ(e.Modified(), DatumUhr(2025, 9, 1, 12, 0));
    EXPECT_EQ(Codes(e.NeueLehrer()), QStringLiteral("SCH"));
    AktualisierePlaneintrag(&e, true, false);
    EXPECT_TRUE(e.Changes());
    // The later stamp wins: 10 September of the change replaces 1 September of the entry. The 11
    // September set below is later than the change and is kept.
    EXPECT_DOUBLE_EQ(e.Modified(), v->Modified());
    // A later stamp of the entry stays.
    e.SetModified(DatumUhr(2025, 9, 11, 12, 0));
    AktualisierePlaneintrag(&e, true, false);
    EXPECT_DOUBLE_EQ(e.Modified(), DatumUhr(2025, 9, 11, 12, 0));
}

TEST_F(uPlaneintraege_Anwenden, OpenEntriesAndConcernedObjects)
{
    TZETPlaneintrag e;
    TZETVertretung* v = Vertretung({MUE}, {}, TZETFehlstellengrund::vaFreigestellt);
    // Even a change marked as finished leaves the entry open while MUE is missing and nobody is
    // new.
    v->SetAenderungsstatus(TZETAenderungsStatus::aeFinished);
    Setze(e, T1, v, Montag);
    AktualisierePlaneintrag(&e, true, false);
    // A missing teacher without a new one still needs work.
    EXPECT_TRUE(IstPlaneintragOffen(&e));
    // Neu belongs to the change, so the run after it carries SCH into the entry's lists. The
    // status changes further down take effect without such a run.
    v->Neu()->Add(SCH);
    AktualisierePlaneintrag(&e, true, false);
    EXPECT_FALSE(IstPlaneintragOffen(&e));
    v->SetAenderungsstatus(TZETAenderungsStatus::aeOpen);
    EXPECT_TRUE(IstPlaneintragOffen(&e));
    v->SetAenderungsstatus(TZETAenderungsStatus::aeClosed);
    EXPECT_FALSE(IstPlaneintragOffen(&e));
    // A null entry is allowed and counts as not open.
    EXPECT_FALSE(IstPlaneintragOffen(nullptr));

    EXPECT_TRUE(BetrifftPlaneintrag(K5a, &e));
    // MUE has been released from this lesson and is still concerned by the entry.
    EXPECT_TRUE(BetrifftPlaneintrag(MUE, &e));
    EXPECT_FALSE(BetrifftPlaneintrag(K5b, &e));
    EXPECT_TRUE(PlaneintragEnthaeltRaumOderKlasse(R1, &e));
    EXPECT_TRUE(PlaneintragEnthaeltRaumOderKlasse(K5a, &e));
    // Only rooms and classes are looked at, so a teacher gives false even though the entry
    // concerns him.
    EXPECT_FALSE(PlaneintragEnthaeltRaumOderKlasse(MUE, &e));
    EXPECT_FALSE(PlaneintragEnthaeltRaumOderKlasse(R2, &e));
}

} // namespace tuPlaneintraege_Anwenden_
