// Work on built plan entries over the standard school: block merging,
// doubled subjects, the objects and time frame of an entry, and the entry
// tests of the substitution proposals.
#include "tests/plan/PlanFixture.h"

#include <memory>
#include <vector>

#include "plan/uPlaneintraege.h"
#include "plan/uSchluessel.h"
#include "tests/plan/PlanFixtureSupport.h"

namespace tuPlaneintraege_Nachbearbeitung_ {

using plantests::Datum;
using plantests::DatumUhr;
using plantests::TStandardSchule;
using plantests::Uhr;

// Entries are built from real appointments of the standard school and carry a short remark as
// their name, so a test can tell them apart after lists were merged, sorted or thinned out. Each
// test changes the school's objects only as far as its case needs.
struct uPlaneintraege_Nachbearbeitung : plantests::TPlanFixture
{
    // The reference is const, but the objects behind its pointers are not: tests set block IDs,
    // resources, time frames and readiness directly on them.
    const TStandardSchule& S = B.Schule();

    // The entry of the appointment in week 3 (15 to 19 September 2025),
    // filled from the appointment, named by its remark. The standard
    // school's teachers are its lessons'; the entry lists them as an
    // appointment's own would be.
    static TZETPlaneintrag* Eintrag(TZETPlanEintragListe& AList, const TZETTermin* ATermin, const char* AName)
    {
        // Monday counts as 1, so it adds nothing to 15 September; a Thursday appointment gets 15 +
        // 3 = 18 September. Start and end are fractions of a day added to that date.
        const double day = Datum(2025, 9, 15) + double(int(ATermin->Wochentag()) - 1);
        TZETPlaneintrag* e = ErzeugePlaneintrag(ATermin, false, day + ATermin->Start(), day + ATermin->Ende());
        e->Lehrer()->Merge(ATermin->Veranstaltung()->Lehrer());
        e->SetBemerkung(QString::fromLatin1(AName));
        AList.Add(e);
        return e;
    }
    // Carries nothing but its remark. It is the case without appointment, and so without block,
    // subject and rooms, that the functions under test must answer without failing.
    static TZETPlaneintrag* OhneTermin(TZETPlanEintragListe& AList, const char* AName)
    {
        auto* e = new TZETPlaneintrag();
        e->SetBemerkung(QString::fromLatin1(AName));
        AList.Add(e);
        return e;
    }
    // Joins the remarks in list order, so one string comparison checks both which entries are left
    // and how they are sorted.
    static QString Namen(const TZETPlanEintragListe& AList)
    {
        QStringList names;
        for (int32_t i = 0; i < AList.Count(); ++i)
            names << AList.GetItem(i)->Bemerkung();
        return names.join(QLatin1Char(' '));
    }
};

// Merging goes by the block ID of the appointment, not by neighbouring positions: "di" of block B2
// stands between the entries of B1 and must survive untouched.
TEST_F(uPlaneintraege_Nachbearbeitung, TheUnchangedFirstEntryOfABlockTakesInTheLaterOnes)
{
    S.MathAMo->SetBlockID(QStringLiteral("B1"));
    S.MathBFr->SetBlockID(QStringLiteral("B1"));
    S.SportABDo->SetBlockID(QStringLiteral("B1"));
    S.DeutschADi->SetBlockID(QStringLiteral("B2"));
    TZETPlanEintragListe list;
    Eintrag(list, S.MathAMo, "mo");
    Eintrag(list, S.DeutschADi, "di");
    // The empty remark is deliberate: the joined text expected below is "mo", separator, "do", so
    // an entry without remark must not leave a second separator behind.
    Eintrag(list, S.MathBFr, "");
    // A later entry's own change is not looked at.
    Eintrag(list, S.SportABDo, "do")->Aenderungen()->Add(S.Vertretung);
    list.BloeckeZusammenfassen();

    // Four entries become two: "mo" takes in the Friday and the Thursday entry, and "di" moves up
    // to index 1 as the only one of its block.
    ASSERT_EQ(list.Count(), 2);
    const TZETPlaneintrag* block = list.GetItem(0);
    EXPECT_EQ(list.GetItem(1)->Termin(), S.DeutschADi);
    // The gathering entry lists its own appointment as well, hence 3 and not 2 for two absorbed
    // entries.
    EXPECT_EQ(block->Compressed()->Count(), 3);
    for (const TZETTermin* t : {S.MathAMo, S.MathBFr, S.SportABDo})
        EXPECT_TRUE(block->Compressed()->Contains(t));
    EXPECT_EQ(block->Klassen()->Count(), 2);     // 5a, 5b
    EXPECT_EQ(block->Lehrer()->Count(), 2);      // MUE once, KRA
    EXPECT_EQ(block->Raeume()->Count(), 3);      // R101, R102, TH
    EXPECT_EQ(block->Bemerkung(), QStringLiteral("mo") + GetDetailsSeparator() + QStringLiteral("do"));
    // The Thursday entry had a substitution, but only its objects and remark are taken over; the
    // block still counts as unchanged.
    EXPECT_EQ(block->Aenderung(), nullptr);

    // A changed first entry keeps its own; the next unchanged one gathers.
    TZETPlanEintragListe changed;
    // With the change on the first entry, "mo" neither gathers nor is gathered. "fr" then becomes
    // the collector and takes in "do", which leaves two entries.
    Eintrag(changed, S.MathAMo, "mo")->Aenderungen()->Add(S.Vertretung);
    Eintrag(changed, S.MathBFr, "fr");
    Eintrag(changed, S.SportABDo, "do");
    changed.BloeckeZusammenfassen();
    EXPECT_EQ(Namen(changed), QStringLiteral("mo fr") + GetDetailsSeparator() + QStringLiteral("do"));
    EXPECT_EQ(changed.GetItem(0)->Compressed()->Count(), 0);
}

// An entry is doubled only with regard to earlier ones: index 0 stays false although index 2
// repeats its subject and teacher.
TEST_F(uPlaneintraege_Nachbearbeitung, DoubledSubjectsShareATeacherOrLackOne)
{
    TZETPlanEintragListe list;
    Eintrag(list, S.MathAMo, "m-mue");
    Eintrag(list, S.DeutschADi, "d-sch");
    Eintrag(list, S.MathBFr, "m-mue2");
    TZETPlaneintrag* kra = Eintrag(list, S.MathAMi, "m-kra");
    // Cleared first so that KRA is the only teacher; the entry then shares the subject with the
    // earlier maths entries but no teacher, and is not doubled.
    kra->Lehrer()->Clear();
    kra->Lehrer()->Add(S.KRA);
    Eintrag(list, S.MathAMi, "m-keiner")->Lehrer()->Clear();
    OhneTermin(list, "ohne");
    // Index 2 shares maths and MUE with index 0. Index 3 has maths with KRA, whom no earlier entry
    // lists. Index 4 has no teacher at all, so the equal subject is enough. Index 5 has no subject
    // and is never a repeat here.
    const bool doppelt[] = {false, false, true, false, true, false};
    for (int32_t i = 0; i < list.Count(); ++i)
        EXPECT_EQ(IstDoppelterFacheintrag(i, &list), doppelt[i]) << i;
    // An index just outside the list on either side gives false, so callers need no range check of
    // their own.
    EXPECT_FALSE(IstDoppelterFacheintrag(-1, &list));
    EXPECT_FALSE(IstDoppelterFacheintrag(list.Count(), &list));

    // Sorting comes with the removal. The four maths entries keep their relative order, so "m-mue"
    // stays and "m-mue2" goes, "m-kra" stays and "m-keiner" goes.
    list.EntferneDoppelteFaecher();
    // By subject code, the entry without subject first, equal ones in order.
    EXPECT_EQ(Namen(list), QStringLiteral("ohne d-sch m-mue m-kra"));
}

TEST_F(uPlaneintraege_Nachbearbeitung, TheObjectsOfAnEntryLeaveOutTheNamedParts)
{
    auto* beamer = plantests::AddTo<TZETRessource>(Plan()->Ressourcen(), QStringLiteral("BEA"));
    // The resource hangs on the appointment here and the student on the lesson; the entry has to
    // report objects from both.
    S.SportABDo->Ressourcen()->Add(beamer);
    TZETSchueler* lea = B.Schueler(S.K5a, QStringLiteral("Lang"), QStringLiteral("Lea"));
    S.SportAB->Schueler()->Add(lea);
    TZETPlanEintragListe list;
    TZETPlaneintrag* e = Eintrag(list, S.SportABDo, "do");
    // Missing teachers and rooms count as objects of the entry too, and they are left out together
    // with the present ones: the third case drops SCH with KRA and R102 with TH.
    e->FehlendeLehrer()->Add(S.SCH);
    e->FehlendeRaeume()->Add(S.R102);

    namespace ohne = PlaneintragObjekteOhne;
    struct TFall
    {
        int32_t Ausschluss;
        std::vector<const TZETDataObject*> Drin;
        std::vector<const TZETDataObject*> Draussen;
    };
    // The exclusions are bits and can be combined with |. Mask 0 excludes nothing and gives all
    // eight objects.
    const TFall faelle[] = {
        {0, {S.K5a, S.K5b, S.KRA, S.SCH, S.TH, S.R102, beamer, lea}, {}},
        {ohne::Klassen, {S.KRA, S.SCH, S.TH, S.R102, beamer, lea}, {S.K5a, S.K5b}},
        {ohne::Lehrer | ohne::Raeume, {S.K5a, S.K5b, beamer, lea}, {S.KRA, S.SCH, S.TH, S.R102}},
        {ohne::Schueler | ohne::Ressourcen, {S.K5a, S.K5b, S.KRA, S.SCH, S.TH, S.R102}, {beamer, lea}},
    };
    for (const TFall& f : faelle) {
        TMarletDataPtr<TZETPlanobjektliste> objects(GetPlaneintragObjekte(e, f.Ausschluss));
        // Together with the Contains checks, the exact count also rules out duplicates and objects
        // that the table does not name.
        EXPECT_EQ(objects->Count(), int32_t(f.Drin.size())) << f.Ausschluss;
        for (const TZETDataObject* o : f.Drin)
            EXPECT_TRUE(objects->Contains(o)) << f.Ausschluss << " " << qPrintable(o->DisplayName());
        for (const TZETDataObject* o : f.Draussen)
            EXPECT_FALSE(objects->Contains(o)) << f.Ausschluss << " " << qPrintable(o->DisplayName());
    }
    // Merged: what the list holds already is not added twice.
    TMarletDataPtr<TZETPlanobjektliste> merged(NewDataList<TZETPlanobjektliste>(nullptr, false));
    merged->Add(S.KRA);
    // All kinds but the teachers are excluded, so the entry offers KRA and SCH. KRA is in the list
    // beforehand, which makes 2 and not 3.
    SammlePlaneintragObjekte(e, merged.get(), ohne::Klassen | ohne::Raeume | ohne::Schueler | ohne::Ressourcen);
    EXPECT_EQ(merged->Count(), 2); // KRA, SCH
}

TEST_F(uPlaneintraege_Nachbearbeitung, TheTimeFrameIsTheFirstOneWithARowAtTheEntrysStart)
{
    // A frame with a single row from 12:00 to 12:45. It reaches the entry only through KRA, who
    // teaches the sports lesson.
    TZETZeitrahmen* spaet = B.NeuerZeitrahmen(QStringLiteral("SPAET"), 1, {{"1", Uhr(12, 0), Uhr(12, 45)}});
    S.KRA->SetZeitrahmen(spaet);
    TZETPlanEintragListe list;
    TZETPlaneintrag* e = Eintrag(list, S.SportABDo, "do");
    // At 11:50 the classes' frame (the plan's) has a row.
    EXPECT_TRUE(BeginntMitZeile(e, B.Zeitrahmen()));
    EXPECT_FALSE(BeginntMitZeile(e, spaet));
    EXPECT_EQ(GetPlaneintragZeitrahmenEx(Plan(), e), B.Zeitrahmen());
    // At 12:00 only the teacher's frame has one.
    e->SetStart(Datum(2025, 9, 18) + Uhr(12, 0));
    // The start must meet the start of a row. The classes' frame has none at 12:00, so the search
    // goes on to the teacher's frame.
    EXPECT_TRUE(BeginntMitZeile(e, spaet));
    EXPECT_EQ(GetPlaneintragZeitrahmenEx(Plan(), e), spaet);
    // A millisecond later none has: the plan's frame.
    e->SetStart(Datum(2025, 9, 18) + Uhr(12, 0) + 1.0 / 86400000.0);
    // Times are in days, so 1.0 / 86400000.0 is one millisecond. Lying inside the row is not
    // enough, and even this small offset loses the match.
    EXPECT_FALSE(BeginntMitZeile(e, spaet));
    EXPECT_EQ(GetPlaneintragZeitrahmenEx(Plan(), e), B.Zeitrahmen());
    EXPECT_EQ(GetPlaneintragZeitrahmenEx(Plan(), nullptr), B.Zeitrahmen());
}

TEST_F(uPlaneintraege_Nachbearbeitung, AnEntryConcernsItsObjectsButNotItsMissingRooms)
{
    auto* beamer = plantests::AddTo<TZETRessource>(Plan()->Ressourcen(), QStringLiteral("BEA"));
    S.DeutschA->Ressourcen()->Add(beamer);
    TZETPlanEintragListe list;
    TZETPlaneintrag* e = Eintrag(list, S.DeutschADi, "di");
    // R101 goes, R102 comes; TH is listed both new and missing.
    e->Raeume()->Add(S.R102);
    e->Raeume()->Add(S.TH);
    e->NeueRaeume()->Add(S.R102);
    e->NeueRaeume()->Add(S.TH);
    e->FehlendeRaeume()->Add(S.R101);
    e->FehlendeRaeume()->Add(S.TH);
    struct TFall
    {
        const TZETDataObject* Objekt;
        bool Betrifft;
    };
    // R101 still comes from the appointment, but being missing rules it out. TH is missing as
    // well, yet being listed as new outweighs that. The resource counts although it is attached to
    // the lesson and not to the appointment.
    const TFall faelle[] = {{S.K5a, true},  {S.K5b, false}, {S.SCH, true},   {S.MUE, false}, {S.R102, true},
                            {S.R101, false}, {S.TH, true},   {beamer, true}, {nullptr, false}};
    for (const TFall& f : faelle)
        EXPECT_EQ(PlaneintragBetrifftObjekt(e, f.Objekt), f.Betrifft) << (f.Objekt ? qPrintable(f.Objekt->DisplayName()) : "nil");
    EXPECT_FALSE(PlaneintragBetrifftObjekt(nullptr, S.K5a));
}

TEST_F(uPlaneintraege_Nachbearbeitung, BlocksRoomsReadinessAndTeachersOfEntries)
{
    S.MathAMo->SetBlockID(QStringLiteral("B1"));
    S.MathBFr->SetBlockID(QStringLiteral("B1"));
    S.DeutschADi->SetBlockID(QStringLiteral("B2"));
    TZETPlanEintragListe pool;
    TZETPlaneintrag* mo = Eintrag(pool, S.MathAMo, "mo");
    TZETPlaneintrag* fr = Eintrag(pool, S.MathBFr, "fr");
    TZETPlaneintrag* di = Eintrag(pool, S.DeutschADi, "di");
    TZETPlaneintrag* mi = Eintrag(pool, S.MathAMi, "mi");
    TZETPlaneintrag* ohne = OhneTermin(pool, "ohne");

    auto blockList = [](std::initializer_list<TZETPlaneintrag*> AEntries) {
        auto list = std::make_unique<TZETPlanEintragListe>();
        // The entries belong to the pool. The list made here lives only for the one call, and as
        // an owner it would take them along when it is destroyed.
        list->SetItemOwner(false);
        for (TZETPlaneintrag* e : AEntries)
            list->Add(e);
        return list;
    };
    // An empty list accepts an entry that has a block. Otherwise every entry in the list must be
    // of the same block: one of B2, or one without appointment, spoils it. An entry without block
    // or appointment fails even against the empty list.
    EXPECT_TRUE(IstGleicherBlockWieListe(mo, blockList({}).get()));
    EXPECT_TRUE(IstGleicherBlockWieListe(mo, blockList({mo, fr}).get()));
    EXPECT_FALSE(IstGleicherBlockWieListe(mo, blockList({fr, di}).get()));
    EXPECT_FALSE(IstGleicherBlockWieListe(mo, blockList({fr, ohne}).get()));
    EXPECT_FALSE(IstGleicherBlockWieListe(mi, blockList({}).get()));
    EXPECT_FALSE(IstGleicherBlockWieListe(ohne, blockList({}).get()));

    // Rooms of the appointments: mo R101, di R101, do TH, ohne none, fr R102, do TH.
    TZETPlanEintragListe rooms;
    Eintrag(rooms, S.MathAMo, "mo");
    Eintrag(rooms, S.DeutschADi, "di");
    Eintrag(rooms, S.SportABDo, "do");
    OhneTermin(rooms, "ohne");
    Eintrag(rooms, S.MathBFr, "fr");
    Eintrag(rooms, S.SportABDo, "do2");
    // The whole list before the entry is searched, not just its neighbour: "do2" at index 5 finds
    // TH at index 2. An entry without rooms gives false.
    const bool gleich[] = {false, true, false, false, false, true};
    for (int32_t i = 0; i < rooms.Count(); ++i)
        EXPECT_EQ(HatVorherGleicheRaeume(i, &rooms), gleich[i]) << i;

    // Readiness comes from the subject: setting it on maths answers for "mo", while the German
    // entry and the one without subject stay false.
    S.M->SetVertretungsbereitschaft(true);
    EXPECT_TRUE(GetVertretungsbereitschaft(mo));
    EXPECT_FALSE(GetVertretungsbereitschaft(di));
    EXPECT_FALSE(GetVertretungsbereitschaft(ohne));

    // A second entry of the same appointment. Both conditions are needed: SCH fails as teacher,
    // and "mi" fails as a different appointment.
    TZETPlaneintrag* mo2 = Eintrag(pool, S.MathAMo, "mo2");
    EXPECT_TRUE(IstGleicherTerminMitLehrer(S.MUE, mo, mo2));
    EXPECT_FALSE(IstGleicherTerminMitLehrer(S.SCH, mo, mo2));
    EXPECT_FALSE(IstGleicherTerminMitLehrer(S.MUE, mo, mi));
}

TEST_F(uPlaneintraege_Nachbearbeitung, ATeacherIsOnlyReleasedWhenNoEntryNeedsThem)
{
    const double mo15 = Datum(2025, 9, 15);
    TZETVertretung* frei = B.Vertretung(S.MathAMo, mo15, {S.MUE}, {});
    frei->SetFehlstellengrund(TZETFehlstellengrund::vaFreigestellt);
    TZETVertretung* freiSch = B.Vertretung(S.DeutschADi, mo15 + 1, {S.SCH}, {});
    freiSch->SetFehlstellengrund(TZETFehlstellengrund::vaFreigestellt);
    // Here KRA is away and MUE steps in, so MUE is needed in this entry.
    TZETVertretung* herein = B.Vertretung(S.MathBFr, mo15 + 4, {S.KRA}, {S.MUE});
    TZETVertretung* klassenfrei = B.Vertretung(S.MathAMi, mo15 + 2, {S.MUE}, {});
    klassenfrei->SetFehlstellengrund(TZETFehlstellengrund::vaKlassenFehlzeit);
    // One week after the absence of class 5a, which covers 17 to 18 September; this substitution
    // falls on 24 September. Both entries are built for week 3, so only the date of the change can
    // tell the two cases apart.
    TZETVertretung* klassenDa = B.Vertretung(S.MathAMi, mo15 + 9, {S.MUE}, {});
    klassenDa->SetFehlstellengrund(TZETFehlstellengrund::vaKlassenFehlzeit);
    B.Klassenfehlzeit(S.K5a, mo15 + 2, mo15 + 3);
    TMarletDataPtr<TZETVertretungsentfall> grund(NewDataObject<TZETVertretungsentfall>(nullptr));
    TZETRaumaenderung* raumEntfall = B.Raumaenderung(S.DeutschADi, mo15 + 1, S.R102);
    raumEntfall->SetVertretungsentfall(grund.get());
    TZETRaumaenderung* raum = B.Raumaenderung(S.DeutschADi, mo15 + 8, S.R102);
    TZETZusatzunterricht* zusatz =
        B.Zusatzunterricht(mo15 + Uhr(10, 45), mo15 + Uhr(11, 30), S.D, {S.K5b}, {S.SCH});

    TZETPlanEintragListe pool;
    // Null stands for an entry without change. The date of the entry is always the one in week 3,
    // even where the change lies a week later.
    auto mit = [&](const TZETTermin* ATermin, TZETAenderung* AChange) {
        TZETPlaneintrag* e = Eintrag(pool, ATermin, "");
        if (AChange)
            e->Aenderungen()->Add(AChange);
        return e;
    };
    TZETPlaneintrag* eFrei = mit(S.MathAMo, frei);
    TZETPlaneintrag* eFreiSch = mit(S.DeutschADi, freiSch);
    TZETPlaneintrag* eHerein = mit(S.MathBFr, herein);
    TZETPlaneintrag* eKlassenfrei = mit(S.MathAMi, klassenfrei);
    TZETPlaneintrag* eKlassenDa = mit(S.MathAMi, klassenDa);
    TZETPlaneintrag* eRaumEntfall = mit(S.DeutschADi, raumEntfall);
    TZETPlaneintrag* eRaum = mit(S.DeutschADi, raum);
    TZETPlaneintrag* eUnveraendert = mit(S.MathAMo, nullptr);
    TZETPlaneintrag* eZusatz = mit(S.MathAMo, zusatz);

    struct TFall
    {
        const char* Name;
        std::vector<TZETPlaneintrag*> Eintraege;
        bool Freigestellt;
    };
    // One entry that needs the teacher is enough for false, whether it comes after the release or
    // before it. A release of SCH says nothing about MUE, and an empty list is not a release.
    const TFall faelle[] = {
        {"released", {eFrei}, true},
        {"released, unchanged one", {eFrei, eUnveraendert}, false},
        {"released, brought in", {eFrei, eHerein}, false},
        {"released, additional lesson", {eZusatz, eFrei}, false},
        {"someone else released", {eFreiSch}, false},
        {"classes all absent", {eKlassenfrei}, true},
        {"classes present", {eKlassenDa}, false},
        {"room change that cancels", {eRaumEntfall}, true},
        {"plain room change", {eRaum}, false},
        {"nothing", {}, false},
    };
    for (const TFall& f : faelle) {
        TZETPlanEintragListe list;
        // The same entry, such as eFrei, appears in several cases, so the list of one case must
        // not delete it.
        list.SetItemOwner(false);
        for (TZETPlaneintrag* e : f.Eintraege)
            list.Add(e);
        EXPECT_EQ(IstNurFreigestellt(S.MUE, &list), f.Freigestellt) << f.Name;
    }
    // The reason is a local object of this test, while the room change stays in the fixture's
    // plan; it is detached before the local goes away.
    raumEntfall->SetVertretungsentfall(nullptr);
}

// Two conditions must hold together: the reason vaFehlstelle and no appointment. The test takes
// away first the appointment and then the reason; a room change or null is never a gap.
TEST_F(uPlaneintraege_Nachbearbeitung, AnOpenGapIsASubstitutionWithoutAppointment)
{
    TZETVertretung* offen = B.Vertretung(S.MathAMo, Datum(2025, 9, 15), {S.MUE}, {});
    offen->SetFehlstellengrund(TZETFehlstellengrund::vaFehlstelle);
    EXPECT_FALSE(IstOffeneFehlstelle(offen));  // still on its appointment
    offen->SetATermin(nullptr);
    EXPECT_TRUE(IstOffeneFehlstelle(offen));
    offen->SetFehlstellengrund(TZETFehlstellengrund::vaKein);
    EXPECT_FALSE(IstOffeneFehlstelle(offen));
    EXPECT_FALSE(IstOffeneFehlstelle(S.Raumaenderung));
    EXPECT_FALSE(IstOffeneFehlstelle(nullptr));
}

} // namespace tuPlaneintraege_Nachbearbeitung_
