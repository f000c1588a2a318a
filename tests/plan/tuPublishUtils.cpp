// Publishing lists: captions with the plan's designations, the collection
// of substitution entries, splitting entries per row and the filters.
#include <gtest/gtest.h>

#include <QSet>

#include <memory>

#include "plan/uDataUtils.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege.h"
#include "plan/uPublishUtils.h"
#include "tests/plan/PlanFixture.h"

namespace tuPublishUtils_ {

using plantests::Datum;
using plantests::DatumUhr;
using plantests::Uhr;
using G = TZETFehlstellengrund;
using M = TZETVertretungsmerkmal;
using SI = TZETVertretungslisteSpalteninhalt;
using VSI = TZETVeranstaltungslisteSpalteninhalt;
using LSI = TZETLehrerSollIstVergleichSpalteninhalt;

// Gives the tests the standard school and one entry list that hand-made entries and the collecting
// functions both fill. A test that changes its subject midway has to empty the list itself, since
// L lives as long as the test.
struct uPublishUtils : plantests::TPlanFixture
{
    // Bound once per test, so S.MUE or S.K5a name the same objects the plan under test holds, and
    // pointer comparisons with list entries are valid.
    const plantests::TStandardSchule& S = B.Schule();
    TZETPlanEintragListe L;

    // A hand-made entry of an appointment (nil for none) with a change.
    TZETPlaneintrag* Eintrag(TZETTermin* T, double Start, double Ende, TZETAenderung* C = nullptr)
    {
        auto* e = T ? ErzeugePlaneintrag(T, false, Start, Ende) : new TZETPlaneintrag();
        // Set for both branches, because an entry made without an appointment has not been given
        // the times yet.
        e->SetStart(Start);
        e->SetFinish(Ende);
        if (C)
            e->Aenderungen()->Add(C);
        L.Add(e);
        return e;
    }
    // Counts by pointer identity, so the result tells three cases apart: 0 means not listed, 1
    // listed once, and 2 or more listed in duplicate.
    int32_t Anzahl(const TZETAenderung* C) const
    {
        int32_t n = 0;
        for (int32_t i = 0; i < L.Count(); ++i)
            n += L.GetItem(i)->Aenderung() == C ? 1 : 0;
        return n;
    }
};

TEST_F(uPublishUtils, CaptionsUseThePlansDesignations)
{
    // The column content is kept as a plain int because three different enums share this table;
    // Liste decides which enum it is cast back to.
    struct TFall
    {
        bool MitBezeichnungen;
        int Liste; // 0 substitutions, 1 lessons, 2 target/actual
        int Inhalt;
        const char* Text;
    };
    // Composite captions join a designation and a fixed word. Without designations
    // siVLehrerKuerzel keeps its leading blank, " Kürzel", and with them it becomes "Vertreter
    // Kürzel". The bare numbers 99, 77 and 42 exercise the fallback captions "Info" and
    // "Bemerkung".
    const TFall faelle[] = {
        {false, 0, int(SI::siDatum), "Datum"},
        {false, 0, int(SI::siVLehrerKuerzel), " Kürzel"},
        {false, 0, int(SI::siKlasse), ""},
        {false, 0, int(SI::siMerkmal), "Mitteilung"},
        {false, 0, int(SI::siInfo), "Info"},
        {false, 0, 99, "Info"},
        {false, 0, int(SI::siVQualität), "VQualität"},
        {true, 0, int(SI::siVLehrerKuerzel), "Vertreter Kürzel"},
        {true, 0, int(SI::siVLehrerLangname), "Vertreter Name"},
        {true, 0, int(SI::siLehrerKuerzel), "Lehrkraft Kürzel"},
        {true, 0, int(SI::siOLehrerLangname), " Name"}, // designation 17 is empty
        {true, 0, int(SI::siKlasse), "Lerngruppe"},
        {true, 0, int(SI::siPos), "Stunde"},
        {false, 1, int(VSI::vsiDauerW), "/W"},
        {true, 1, int(VSI::vsiDauerJ), "Dauer/J"},
        {true, 1, int(VSI::vsiKlasse), "Lerngruppe"},
        {false, 1, int(VSI::vsiNr), "ID"},
        {false, 1, int(VSI::vsiZeile), "Nr"},
        {false, 1, int(VSI::vsiKurswahl), "Kurswahl"},
        {false, 1, 77, "Bemerkung"},
        {false, 2, int(LSI::lsivKuerzel), "Kürzel"},
        {false, 2, int(LSI::lsivSchluessel), "Schlüssel"},
        {false, 2, 42, "Bemerkung"},
    };
    // Twenty designations, indexes 0 to 19, of which five are filled. That leaves 17 as an
    // existing but empty one and 20 as the first index past the end, both needed below.
    QStringList names(20);
    names[0] = QStringLiteral("Lerngruppe");
    names[2] = QStringLiteral("Lehrkraft");
    names[10] = QStringLiteral("Stunde");
    names[11] = QStringLiteral("Dauer");
    names[14] = QStringLiteral("Vertreter");
    for (const TFall& f : faelle) {
        SCOPED_TRACE(testing::Message() << f.Liste << "/" << f.Inhalt);
        // Set anew for each row, since rows with and without designations are mixed and a leftover
        // list would change the next caption.
        B.Einstellungen()->SetBezeichnungen(f.MitBezeichnungen ? names : QStringList());
        QString text;
        if (f.Liste == 0)
            text = GetVertretungslisteSpaltenText(Plan(), TZETVertretungslisteSpalteninhalt(f.Inhalt));
        else if (f.Liste == 1)
            text = GetVeranstaltungslisteSpaltenText(Plan(), TZETVeranstaltungslisteSpalteninhalt(f.Inhalt));
        else
            text = GetLehrerSollIstSpaltenText(Plan(), TZETLehrerSollIstVergleichSpalteninhalt(f.Inhalt));
        EXPECT_EQ(text, QString::fromUtf8(f.Text));
    }
    // The last row of the table ran without designations, so they have to be put back before the
    // direct lookups.
    B.Einstellungen()->SetBezeichnungen(names);
    EXPECT_EQ(GetBezeichnung(Plan(), 2, QStringLiteral("x")), QStringLiteral("Lehrkraft"));
    // The default is returned in three different cases: the designation is empty (17), the index
    // is past the end (20), or there is no plan at all.
    EXPECT_EQ(GetBezeichnung(Plan(), 17, QStringLiteral("x")), QStringLiteral("x"));
    EXPECT_EQ(GetBezeichnung(Plan(), 20, QStringLiteral("x")), QStringLiteral("x"));
    EXPECT_EQ(GetBezeichnung(nullptr, 0, QStringLiteral("x")), QStringLiteral("x"));
}

TEST_F(uPublishUtils, TheModeDecidesWhichSubstitutionsAreListed)
{
    // A Monday; all changes lie in the same slot from 8:00 to 8:45, so only reason, feature and
    // status can make the difference.
    const double mo = Datum(2025, 9, 22);
    struct TFall
    {
        const char* Name;
        G Grund;
        M Merkmal;
        TZETAenderungsStatus Status;
        // Indexed by the mode 0 to 3: true where the change must appear in the list.
        bool Soll[4];
    };
    using St = TZETAenderungsStatus;
    // The reason alone does not decide. A swap is listed in modes 0, 1 and 3, but with the feature
    // vmWeggezogen in none. The status separates the last two modes: the open change appears in
    // mode 2 and not in mode 3, the finished ones never in mode 2.
    const TFall faelle[] = {
        {"moved away", G::vaWeggezogen, M::vmWeggezogen, St::aeFinished, {true, false, false, true}},
        {"swap, moved away", G::vaTausch, M::vmWeggezogen, St::aeFinished, {false, false, false, false}},
        {"swap", G::vaTausch, M::vmKein, St::aeFinished, {true, true, false, true}},
        {"class absence", G::vaKlassenFehlzeit, M::vmKein, St::aeFinished, {false, false, false, false}},
        {"no reason", G::vaKein, M::vmKein, St::aeFinished, {false, false, false, false}},
        {"missing lesson", G::vaFehlstelle, M::vmKein, St::aeFinished, {true, true, false, true}},
        {"moved, still open", G::vaVerschoben, M::vmVorgezogen, St::aeOpen, {true, true, true, false}},
    };
    // Runs parallel to the table: changes[i] was built from faelle[i], which the check below
    // relies on.
    std::vector<TZETVertretung*> changes;
    for (const TFall& f : faelle) {
        auto* v = NewDataObject<TZETVertretung>(Plan()->Aenderungen());
        v->SetStart(mo + Uhr(8, 0));
        v->SetEnde(mo + Uhr(8, 45));
        v->SetFehlstellengrund(f.Grund);
        v->SetVertretungsmerkmal(f.Merkmal);
        v->SetAenderungsstatus(f.Status);
        Plan()->Aenderungen()->Add(v);
        changes.push_back(v);
    }
    for (int32_t modus = 0; modus < 4; ++modus) {
        // L is not emptied between the modes, so the collector must start the list afresh. "moved
        // away" is listed in mode 0 and expected 0 times in mode 1, which an appending collector
        // would miss.
        SammleVertretungsplanEintraege(Plan(), nullptr, &L, false, false, false, modus, mo, mo + 1);
        for (size_t i = 0; i < changes.size(); ++i) {
            SCOPED_TRACE(testing::Message() << faelle[i].Name << ", mode " << modus);
            EXPECT_EQ(Anzahl(changes[i]), faelle[i].Soll[modus] ? 1 : 0);
        }
    }
}

TEST_F(uPublishUtils, SubstitutionsOfObjects)
{
    // Monday to Saturday, so the lesson cancelled on Friday still lies inside the period.
    const double von = Datum(2025, 9, 8), bis = Datum(2025, 9, 13);
    // MUE: the stand-in on Monday and the cancelled lesson on Friday.
    TMarletDataPtr<TMarletDataList> mue(TMarletDataList::Create(false));
    mue->Add(S.MUE);
    EXPECT_TRUE(GetVertretungen(Plan(), mue.get(), &L, nullptr, nullptr, false, false, false, von, bis));
    EXPECT_EQ(L.Count(), 2);
    EXPECT_EQ(Anzahl(S.Vertretung), 1);
    EXPECT_EQ(Anzahl(S.Entfall), 1);
    // Only entries in room R102.
    EXPECT_TRUE(GetVertretungen(Plan(), mue.get(), &L, S.R102, nullptr, false, false, false, von, bis));
    // One entry rather than three shows that the second query replaced the two earlier results
    // instead of adding to them.
    EXPECT_EQ(L.Count(), 1);
    EXPECT_EQ(Anzahl(S.Entfall), 1);

    // A team list none of the objects belongs to leaves the list as it was.
    auto* team = NewDataObject<TZETTeam>(Plan()->Teams());
    Plan()->Teams()->Add(team);
    TMarletDataPtr<TMarletDataList> teams(TMarletDataList::Create(false));
    teams->Add(team);
    // The new team has no members, so MUE is not in it. The single entry counted next is the
    // leftover of the room query: an emptied list would give 0, an unfiltered query 2.
    EXPECT_TRUE(GetVertretungen(Plan(), mue.get(), &L, nullptr, teams.get(), false, false, false, von, bis));
    EXPECT_EQ(L.Count(), 1);

    // SCH's supervision substitution is found twice and listed once.
    EXPECT_TRUE(GetObjektVertretungen(S.SCH, &L, nullptr, nullptr, true, false, false, von, bis));
    EXPECT_EQ(Anzahl(S.AufsichtsVertretung), 1);
    // Only the first flag differs from the call before, so it is this flag that brings in
    // supervision substitutions.
    EXPECT_TRUE(GetObjektVertretungen(S.SCH, &L, nullptr, nullptr, false, false, false, von, bis));
    EXPECT_EQ(Anzahl(S.AufsichtsVertretung), 0);
}

TEST_F(uPublishUtils, ClassAbsencesJoinTheListOfTheClass)
{
    const double di = Datum(2025, 9, 16);
    // Runs from 7:00 to 17:00 and so covers the Tuesday lesson that is looked for.
    B.Klassenfehlzeit(S.K5a, di + Uhr(7, 0), di + Uhr(17, 0));
    // Counts by appointment, not by change as Anzahl does, because the entry is recognised here by
    // the lesson that is dropped. It reads L at the time of the call, so it can be used after each
    // query.
    auto deutschAmDienstag = [&] {
        int32_t n = 0;
        for (int32_t i = 0; i < L.Count(); ++i)
            n += L.GetItem(i)->Termin() == S.DeutschADi ? 1 : 0;
        return n;
    };
    GetObjektVertretungen(S.K5a, &L, nullptr, nullptr, false, false, false, di, di + 1);
    EXPECT_EQ(deutschAmDienstag(), 0);
    // The same query with only the second flag turned on, which adds the lessons lost to class
    // absences.
    GetObjektVertretungen(S.K5a, &L, nullptr, nullptr, false, true, false, di, di + 1);
    EXPECT_EQ(deutschAmDienstag(), 1);
}

TEST_F(uPublishUtils, EntriesOverSeveralRowsAreSplitPerRow)
{
    const double mi = Datum(2025, 9, 17);
    // Three cases: a double lesson across the break from 9:35 to 9:55, an entry that fits one row,
    // and a double lesson without a long break. The entry's own times are what gets split; the
    // appointment only shows which entry a part came from.
    Eintrag(S.MathAMi, mi + Uhr(8, 50), mi + Uhr(10, 40));
    Eintrag(S.MathAMo, mi + Uhr(8, 0), mi + Uhr(8, 45));
    Eintrag(S.MathAMo, mi + Uhr(8, 0), mi + Uhr(9, 35));
    SplitPlaneintraege(S.K5a, &L);
    // The first parts keep the places of their entries, 0 to 2, and the second parts follow at the
    // end in the same order. The break belongs to no part: 8:50 to 10:40 becomes 8:50 to 9:35 and
    // 9:55 to 10:40.
    const struct
    {
        TZETTermin* Termin;
        double Start;
        double Ende;
    } soll[] = {
        {S.MathAMi, mi + Uhr(8, 50), mi + Uhr(9, 35)}, {S.MathAMo, mi + Uhr(8, 0), mi + Uhr(8, 45)},
        {S.MathAMo, mi + Uhr(8, 0), mi + Uhr(8, 45)},  {S.MathAMi, mi + Uhr(9, 55), mi + Uhr(10, 40)},
        {S.MathAMo, mi + Uhr(8, 50), mi + Uhr(9, 35)},
    };
    // Three entries, two of them cut once, make five. The test stops here on another count,
    // because the loop would read past the end.
    ASSERT_EQ(L.Count(), 5);
    for (int32_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(L.GetItem(i)->Termin(), soll[i].Termin);
        // Times are sums of floating-point day fractions, so they are compared with the plan's own
        // comparison instead of bit by bit.
        EXPECT_EQ(ZETCompareDateTimes(L.GetItem(i)->Start(), soll[i].Start), 0);
        EXPECT_EQ(ZETCompareDateTimes(L.GetItem(i)->Finish(), soll[i].Ende), 0);
    }
}

TEST_F(uPublishUtils, FiltersRemoveWhatTheySay)
{
    const double mi = Datum(2025, 9, 17);
    TZETPlaneintrag* fehlt = Eintrag(nullptr, mi, mi + 0.1);
    fehlt->FehlendeLehrer()->Add(S.MUE);
    TZETPlaneintrag* neu = Eintrag(nullptr, mi, mi + 0.1);
    neu->NeueLehrer()->Add(S.MUE);
    TZETPlaneintrag* klasse = Eintrag(nullptr, mi, mi + 0.1);
    klasse->FehlendeKlassen()->Add(S.K5a);
    // Has the same absent class as the entry before but carries an additional lesson as its
    // change, so the class filter must spare it.
    TZETPlaneintrag* zusatz = Eintrag(nullptr, mi, mi + 0.1, S.Zusatzunterricht);
    zusatz->FehlendeKlassen()->Add(S.K5a);
    const struct
    {
        // Mode 0 goes by absent classes, 1 by new teachers and 2 by missing teachers; mode 5
        // matches nothing and must leave the list alone.
        uint8_t Modus;
        const TZETPlaneintrag* Entfernt;
    } faelle[] = {{2, fehlt}, {1, neu}, {0, klasse}, {5, nullptr}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(int(f.Modus));
        const int32_t count = L.Count();
        // The modes need different kinds of object, the class for 0 and the teacher otherwise. The
        // cast gives both branches of the conditional a common pointer type.
        FilterPlaneintraegeNachObjekt(f.Modus, f.Modus == 0 ? static_cast<TZETDataObject*>(S.K5a) : S.MUE, &L);
        // The removed entry is only tested for null here, not read. The count goes 4, 3, 2, 1 and
        // stays at 1 for mode 5.
        EXPECT_EQ(L.Count(), f.Entfernt ? count - 1 : count);
    }
    ASSERT_EQ(L.Count(), 1);
    EXPECT_EQ(L.GetItem(0), zusatz);

    // Whole-day messages, and entries with a change but no class.
    L.Clear();
    TZETMitteilung* kurz = B.Mitteilung(mi + Uhr(8, 0), mi + Uhr(9, 0), QStringLiteral("Probe"), {S.K5a});
    Eintrag(nullptr, mi, mi + 1, S.Mitteilung);
    // Message and entry are both short, 0.1 day being 2 hours 24 minutes, whereas the entry before
    // spans a full day.
    TZETPlaneintrag* kurzeMitteilung = Eintrag(nullptr, mi, mi + 0.1, kurz);
    EntferneGanztaegigeMitteilungen(&L);
    ASSERT_EQ(L.Count(), 1);
    EXPECT_EQ(L.GetItem(0), kurzeMitteilung);

    L.Clear();
    TZETPlaneintrag* ohneAenderung = Eintrag(nullptr, mi, mi + 0.1);
    TZETPlaneintrag* aufsicht = Eintrag(nullptr, mi, mi + 0.1, S.AufsichtsVertretung);
    TZETPlaneintrag* mitKlasse = Eintrag(nullptr, mi, mi + 0.1, S.Vertretung);
    mitKlasse->NeueKlassen()->Add(S.K5b);
    // The only one of the four to go: it has a change but no class. The supervision substitution
    // has no class either and is still kept.
    Eintrag(nullptr, mi, mi + 0.1, S.Entfall);
    EntferneNichtKlassenEintraege(&L);
    ASSERT_EQ(L.Count(), 3);
    EXPECT_EQ(L.GetItem(0), ohneAenderung);
    EXPECT_EQ(L.GetItem(1), aufsicht);
    EXPECT_EQ(L.GetItem(2), mitKlasse);

    // Entries of absent classes, except messages and, with a selection, its classes.
    L.Clear();
    for (TZETKlasse* k : {S.K5a, S.K5b}) {
        // The two entries differ in nothing but the class, so only the selection can decide which
        // one survives.
        TZETPlaneintrag* e = Eintrag(nullptr, mi, mi + 0.1);
        e->Klassen()->Add(k);
        e->SetKlasseFehlt(true);
    }
    // A selection of exactly one object. GetItem ignores its index, which is enough because Count
    // is 1.
    struct TAuswahl : platform::TPrintSelection
    {
        TZETDataObject* Objekt;
        explicit TAuswahl(TZETDataObject* O) : Objekt(O) {}
        int32_t Count() const override { return 1; }
        TZETDataObject* GetItem(int32_t) const override { return Objekt; }
    } auswahl(S.K5a);
    // Without a selection nothing is removed, although both classes are marked absent.
    EntferneFehlendeKlassenAusserAuswahl(nullptr, &L);
    EXPECT_EQ(L.Count(), 2);
    EntferneFehlendeKlassenAusserAuswahl(&auswahl, &L);
    ASSERT_EQ(L.Count(), 1);
    EXPECT_TRUE(L.GetItem(0)->Klassen()->Contains(S.K5a));
    Eintrag(nullptr, mi, mi + 0.1, S.Mitteilung)->SetKlasseFehlt(true);
    // The variant without a selection also drops the entry of K5a that survived above; the message
    // stays although it is marked absent too.
    EntferneFehlendeKlassen(&L);
    ASSERT_EQ(L.Count(), 1);
    EXPECT_EQ(L.GetItem(0)->Aenderung(), S.Mitteilung);
}

} // namespace tuPublishUtils_
