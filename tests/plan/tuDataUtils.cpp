/*
 * Checks the helper routines that work on a plan: comparing GUIDs and courses, filtering by team,
 * building and statistics, curriculum targets, block ids, duplicates and short texts. Most tests
 * run on a small upper school built anew by the fixture's SetUp, and many use tables in which each
 * flag is the expected result of one routine. Several tests change the plan as they go, adding
 * appointments or subjects between two checks, so the order of their statements matters. The rest
 * need no plan or build a tiny one themselves.
 */
#include <gtest/gtest.h>

#include <vector>

#include "foundation/MarletSysInfo.h"
#include "plan/uDataUtils.h"
#include "plan/uPlaneintraege.h"
#include "tests/plan/PlanFixture.h"
#include "tests/plan/PlanFixtureSupport.h"

TEST(uDataUtils, GuidTextsAreLowerCaseWithoutBraces)
{
    // The input has braces and capitals, so both the stripping and the lower case are visible in
    // the result.
    const TMarletGuid id = TMarletGuid::FromString(QStringLiteral("{0A1B2C3D-4E5F-6A7B-8C9D-AEBFC0D1E2F3}"));
    EXPECT_EQ(GUIDToText(id), QStringLiteral("0a1b2c3d-4e5f-6a7b-8c9d-aebfc0d1e2f3"));
    EXPECT_EQ(GUIDToText(TMarletGuid()), QStringLiteral("00000000-0000-0000-0000-000000000000"));
}

TEST(uDataUtils, GuidsCompareInTheOrderOfTheirTexts)
{
    // Values that differ in each group, in digits and letters, and in the
    // high bits where a signed comparison would go wrong.
    const std::vector<const char*> texts = {
        "{00000000-0000-0000-0000-000000000000}",
        "{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}",
        "{80000000-0000-0000-0000-000000000000}",
        "{7FFFFFFF-0000-0000-0000-000000000000}",
        "{00000009-0000-0000-0000-000000000000}",
        "{0000000A-0000-0000-0000-000000000000}",
        "{00000000-A000-0000-0000-000000000000}",
        "{00000000-9FFF-0000-0000-000000000000}",
        "{00000000-0000-0001-0000-000000000000}",
        "{00000000-0000-0000-0100-000000000000}",
        "{00000000-0000-0000-00FF-000000000000}",
        "{00000000-0000-0000-0000-000000000001}",
        "{00000000-0000-0000-0000-F00000000000}",
        "{00000000-0000-0000-0000-0000000000A0}",
    };
    std::vector<TMarletGuid> ids;
    for (const char* text : texts)
        ids.push_back(TMarletGuid::FromString(QString::fromLatin1(text)));
    // Each of the 14 values meets each other in both orders and also itself, 196 pairs in all, so
    // the comparison must be antisymmetric and give 0 for equal values.
    for (const TMarletGuid& a : ids)
        for (const TMarletGuid& b : ids) {
            SCOPED_TRACE((GUIDToText(a) + QStringLiteral(" ") + GUIDToText(b)).toStdString());
            const int text = QString::compare(GUIDToText(a), GUIDToText(b), Qt::CaseSensitive);
            // QString::compare promises only the sign of its result, so it is reduced to -1, 0 or
            // 1, the values CompareGUIDTexts has to return exactly.
            EXPECT_EQ(CompareGUIDTexts(a, b), text < 0 ? -1 : (text > 0 ? 1 : 0));
        }
}

// ---------------------------------------------------------------------------
// The routines over a small upper school: three classes, four teachers,
// advanced and basic courses, two teams and a curriculum.

namespace tuDataUtils_ {

using plantests::AddTo;

// The plan behind the larger tests. Its objects differ on purpose in single points, such as team,
// course number or statistics flag, and many expected values below rest on these differences, so a
// change in SetUp has to be traced through all tests that use it.
struct TOberstufe : plantests::TPlanFixture
{
    TZETUnterrichtsart* LK = nullptr;
    TZETUnterrichtsart* GK = nullptr;
    TZETFachstatus* AGK = nullptr;
    TZETLehrerSollAenderungsSchluessel* Konto1 = nullptr;
    TZETLehrerSollAenderungsSchluessel* Konto2 = nullptr;
    TZETTeam* NAT = nullptr;
    TZETTeam* SPR = nullptr;
    TZETKlasse* K11a = nullptr;
    TZETKlasse* K11b = nullptr;
    TZETKlasse* K12c = nullptr;
    TZETLehrer* MUE = nullptr;
    TZETLehrer* SCH = nullptr;
    TZETLehrer* KRA = nullptr;
    TZETLehrer* BAU = nullptr;
    TZETRaum* R1 = nullptr;
    TZETFach* M = nullptr;
    TZETFach* D = nullptr;
    TZETFach* E = nullptr;
    // M LK 11a/11b MUE course 1; M GK (raised) 11a/11b SCH course 1; M GK
    // 11a KRA course 2; D GK 11a BAU and again SCH; E GK 12c; M GK 12c.
    TZETVeranstaltung* MLK = nullptr;
    TZETVeranstaltung* MGK = nullptr;
    TZETVeranstaltung* MGK2 = nullptr;
    TZETVeranstaltung* DGK = nullptr;
    TZETVeranstaltung* DGK2 = nullptr;
    TZETVeranstaltung* EGK = nullptr;
    TZETVeranstaltung* M12 = nullptr;

    // Creates a lesson with exactly one teacher. Tests also pass a null subject or an empty class
    // list to get incomplete lessons.
    TZETVeranstaltung* Kurs(TZETFach* AFach, std::initializer_list<TZETKlasse*> AKlassen, TZETLehrer* ALehrer,
        TZETUnterrichtsart* AnArt, int32_t ANr)
    {
        TZETVeranstaltung* lesson = B.Veranstaltung(AFach, AKlassen, { ALehrer });
        lesson->SetUnterrichtsart(AnArt);
        lesson->SetKursNr(ANr);
        return lesson;
    }

    void SetUp() override
    {
        TZETVerzeichnisse* tables = Plan()->Verzeichnisse();
        LK = plantests::AddSchluessel<TZETUnterrichtsart>(
            tables->Unterrichtsarten(), QStringLiteral("LK"), QString(), QStringLiteral("LK"));
        GK = plantests::AddSchluessel<TZETUnterrichtsart>(
            tables->Unterrichtsarten(), QStringLiteral("GK"), QString(), QStringLiteral("GK"));
        // MGK gets this status below. Its lesson type stays GK, so the status is what marks it as
        // a raised basic course.
        AGK = plantests::AddSchluessel<TZETFachstatus>(
            tables->Fachstatus(), QStringLiteral("aGK"), QString(), QStringLiteral("AufgestGK"));
        Konto1 = plantests::AddSchluessel<TZETLehrerSollAenderungsSchluessel>(
            tables->LehrerSollSchluessel(), QStringLiteral("Z1"), QString(), QStringLiteral("Z1"));
        // No subject uses this second account, so it serves as the one that does not match.
        Konto2 = plantests::AddSchluessel<TZETLehrerSollAenderungsSchluessel>(
            tables->LehrerSollSchluessel(), QStringLiteral("Z2"), QString(), QStringLiteral("Z2"));
        NAT = AddTo<TZETTeam>(Plan()->Teams(), QStringLiteral("NAT"));
        SPR = AddTo<TZETTeam>(Plan()->Teams(), QStringLiteral("SPR"));

        K11a = B.Klasse(QStringLiteral("11a"));
        K11a->SetStufe(11);
        // The teams split the objects three ways: 11a, MUE and R1 belong to NAT, 11b and SCH to
        // SPR, BAU to both, and 12c and KRA to none.
        K11a->SetTeam(NAT);
        K11b = B.Klasse(QStringLiteral("11b"));
        K11b->SetStufe(11);
        K11b->SetTeam(SPR);
        K12c = B.Klasse(QStringLiteral("12c"));
        K12c->SetStufe(12);
        // Together with the same flag on English this gives lessons that drop out of the
        // statistics for two different reasons, the class or the subject.
        K12c->SetKeineStatistik(true);

        MUE = B.Lehrer(QStringLiteral("MUE"), QStringLiteral("Müller"), QStringLiteral("Anna"));
        MUE->Teams()->Add(NAT);
        SCH = B.Lehrer(QStringLiteral("SCH"), QStringLiteral("Schmidt"), QStringLiteral("Bernd"));
        SCH->Teams()->Add(SPR);
        KRA = B.Lehrer(QStringLiteral("KRA"), QStringLiteral("Krause"), QStringLiteral("Clara"));
        BAU = B.Lehrer(QStringLiteral("BAU"), QStringLiteral("Bauer"), QStringLiteral("Dirk"));
        BAU->Teams()->Add(NAT);
        BAU->Teams()->Add(SPR);
        R1 = B.Raum(QStringLiteral("R1"));
        R1->Teams()->Add(NAT);

        M = B.Fach(QStringLiteral("M"), QStringLiteral("Mathematik"));
        M->SetLehrerSollSchluessel(Konto1);
        D = B.Fach(QStringLiteral("D"), QStringLiteral("Deutsch"));
        E = B.Fach(QStringLiteral("E"), QStringLiteral("Englisch"));
        E->SetKeineStatistik(true);

        // The order of creation counts: where two lessons are alike, the earlier one is found
        // first and takes the curriculum target. MGK must stay before MGK2 and DGK before DGK2.
        MLK = Kurs(M, { K11a, K11b }, MUE, LK, 1);
        MGK = Kurs(M, { K11a, K11b }, SCH, GK, 1);
        MGK->SetFachstatus(AGK);
        MGK2 = Kurs(M, { K11a }, KRA, GK, 2);
        DGK = Kurs(D, { K11a }, BAU, GK, 0);
        DGK2 = Kurs(D, { K11a }, SCH, GK, 0);
        EGK = Kurs(E, { K12c }, KRA, GK, 0);
        M12 = Kurs(M, { K12c }, KRA, GK, 0);

        // Curriculum of 11a: mathematics 3 hours a week plus 0.5, German 80
        // hours in the statistics period plus 1; 40 statistics weeks.
        auto* table = AddTo<TZETStundentafel>(Plan()->Stundentafeln(), QStringLiteral("ST11"));
        // Both entries are for basic courses, so the advanced course MLK finds no target although
        // its subject is in the table.
        auto* math = AddTo<TZETStundentafelEintrag>(table->Eintraege());
        math->SetFach(M);
        math->SetUnterrichtsart(GK);
        math->SetSollStdAnzahl(3);
        math->SetSollDifferenz(0.5f);
        // This flag decides the unit of the entry: true reads the 3 as hours per week, false reads
        // the 80 of the German entry as hours for the whole period.
        math->SetReoccur(true);
        auto* german = AddTo<TZETStundentafelEintrag>(table->Eintraege());
        german->SetFach(D);
        german->SetUnterrichtsart(GK);
        german->SetSollStdAnzahl(80);
        german->SetSollDifferenz(1);
        german->SetReoccur(false);
        K11a->SetStundentafel(table);
        B.Einstellungen()->SetStatistikWochenAnzahl(40);
    }
};

} // namespace tuDataUtils_

using uDataUtilsOberstufe = tuDataUtils_::TOberstufe;

// Compares lessons in two steps: do their types go together, and are they the same course. An
// advanced course goes with a raised basic course but not with a plain one.
TEST_F(uDataUtilsOberstufe, CourseKindsAndSameCourses)
{
    EXPECT_TRUE(IstLK(MLK));
    EXPECT_FALSE(IstLK(MGK));
    EXPECT_TRUE(IstAufgestGK(MGK));
    EXPECT_FALSE(IstAufgestGK(MGK2));

    struct TCase
    {
        const char* Name;
        TZETVeranstaltung* A;
        TZETVeranstaltung* B;
        bool Types;
        bool Same;
    };
    // Each of the two incomplete lessons lacks one thing that matters: with classes the first
    // would equal MLK, and with a subject the second would equal MGK2. The teacher makes no
    // difference, as DGK and DGK2 show with BAU and SCH.
    TZETVeranstaltung* noClasses = Kurs(M, {}, MUE, LK, 1);
    TZETVeranstaltung* noSubject = Kurs(nullptr, { K11a }, MUE, GK, 2);
    // MLK and MGK agree in subject, classes and number 1, so they are one course for advanced and
    // raised basic students. MGK and MGK2 fail on the numbers 1 and 2 alone, although their types
    // fit.
    const TCase cases[] = {
        { "advanced and raised basic course", MLK, MGK, true, true },
        { "raised basic and advanced course", MGK, MLK, true, true },
        { "other course number", MGK, MGK2, true, false },
        { "the same lesson", MGK2, MGK2, true, true },
        { "like German courses", DGK, DGK2, true, true },
        { "advanced and plain basic course", MLK, DGK, false, false },
        { "other subject", MGK2, DGK, true, false },
        { "other classes", MGK2, M12, true, false },
        { "first without classes", noClasses, MLK, true, false },
        { "first without subject", noSubject, MGK2, true, false },
        { "second missing", MLK, nullptr, false, false },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(UnterrichtsartenPassen(c.A, c.B), c.Types);
        EXPECT_EQ(SameKurs(c.A, c.B), c.Same);
    }
}

TEST_F(uDataUtilsOberstufe, ListMembership)
{
    // A print selection whose content the test sets directly. It only points at objects of the
    // plan and does not own them.
    struct TSelection : platform::TPrintSelection
    {
        std::vector<TZETDataObject*> Items;
        int32_t Count() const override { return int32_t(Items.size()); }
        TZETDataObject* GetItem(int32_t Index) const override { return Items.at(size_t(Index)); }
    } selection;
    EXPECT_FALSE(AuswahlEnthaeltEines(&selection, MLK->Klassen()));
    // One common class is enough: 12c is not in MLK, but 11b is. MGK2 has 11a alone and so shares
    // nothing with the selection.
    selection.Items = { K12c, K11b };
    EXPECT_TRUE(AuswahlEnthaeltEines(&selection, MLK->Klassen()));
    EXPECT_FALSE(AuswahlEnthaeltEines(&selection, MGK2->Klassen()));
    EXPECT_FALSE(AuswahlEnthaeltEines(nullptr, MLK->Klassen()));

    EXPECT_TRUE(KlassenInListe(MGK2->Klassen(), MLK->Klassen()));
    EXPECT_FALSE(KlassenInListe(M12->Klassen(), MLK->Klassen()));
    // The last argument restricts the search to one data class. The two lists do share SCH, but no
    // class object, so the second call finds nothing.
    EXPECT_TRUE(ListeEnthaeltEines(Plan()->Lehrer(), MGK->Lehrer(), TZETLehrer::StaticDataClass()));
    EXPECT_FALSE(ListeEnthaeltEines(Plan()->Lehrer(), MGK->Lehrer(), TZETKlasse::StaticDataClass()));
    // The first lesson of 11b is attended by 11a and 11b, both of which SCH teaches through MGK.
    // BAU has lessons in 11a only, so 12c gives false.
    EXPECT_TRUE(LehrerHatKlasseInListe(SCH, K11b->Veranstaltungen()->GetItem(0)->Klassen()));
    EXPECT_FALSE(LehrerHatKlasseInListe(BAU, M12->Klassen()));
    // A teacher without subjects teaches every subject.
    EXPECT_TRUE(UnterrichtetFach(SCH, E));
    // The first entry in the subject list ends the rule that everything is allowed: from now on
    // only mathematics passes for SCH.
    auto* subject = plantests::AddTo<TZETLehrerfach>(SCH->Faecher());
    subject->SetFach(M);
    EXPECT_TRUE(UnterrichtetFach(SCH, M));
    EXPECT_FALSE(UnterrichtetFach(SCH, E));
    // This routine goes by the lessons and not by the subject list. SCH holds the German course
    // DGK2, so German passes although the list names only mathematics.
    EXPECT_TRUE(LehrerUnterrichtetFach(SCH, D));
    EXPECT_FALSE(LehrerUnterrichtetFach(SCH, E));
    // Grades count through the appointments of the teacher's lessons.
    EXPECT_FALSE(HatLehrerStufe(KRA, 12, 12));
    // KRA has had the lesson in 12c from the start, but grade 12 counts only now that it has an
    // appointment. Grade 11 follows in the same way with MGK2, and MUE stays without a grade
    // because MLK has no appointment.
    B.Termin(M12, TZETDay::zetMonday, plantests::Uhr(8, 0), plantests::Uhr(8, 45));
    EXPECT_TRUE(HatLehrerStufe(KRA, 12, 12));
    EXPECT_FALSE(HatLehrerStufe(KRA, 10, 11));
    B.Termin(MGK2, TZETDay::zetMonday, plantests::Uhr(8, 0), plantests::Uhr(8, 45));
    EXPECT_TRUE(HatLehrerStufe(KRA, 10, 11));
    EXPECT_FALSE(HatLehrerStufe(MUE, 11, 11));

    auto* building = plantests::AddTo<TZETGebaeude>(Plan()->Gebaeude(), QStringLiteral("A"));
    K11a->SetGebaeude(building);
    EXPECT_TRUE(IstImGebaeude(K11a, building));
    EXPECT_FALSE(IstImGebaeude(K11b, building));
    EXPECT_FALSE(IstImGebaeude(MUE, building));
    // Without a building a single object passes, whereas the list variant below returns false for
    // the same null. For a list, one object in the building is enough: 11a is there, 11b is not.
    EXPECT_TRUE(IstImGebaeude(MUE, nullptr));
    EXPECT_TRUE(ObjekteImGebaeude(MLK->Klassen(), building));
    EXPECT_FALSE(ObjekteImGebaeude(MLK->Klassen(), nullptr));
}

// A lesson counts if its subject does and at least one of its classes does. A lacking subject or
// class list does not exclude it, but a missing lesson gives false.
TEST_F(uDataUtilsOberstufe, StatisticsRelevance)
{
    TZETVeranstaltung* noSubject = Kurs(nullptr, { K12c }, MUE, GK, 0);
    TZETVeranstaltung* noClasses = Kurs(D, {}, MUE, GK, 0);
    // 12c is left out of the statistics and 11a is not, so the one counting class keeps this
    // lesson relevant.
    TZETVeranstaltung* mixed = Kurs(D, { K12c, K11a }, MUE, GK, 0);
    TZETVeranstaltungsattribute ignored = MGK2->Veranstaltungsattribute();
    ignored.Include(TZETVeranstaltungsattribut::vmIgnoriereStatistik);
    // The attribute set was copied and extended, so that the lesson keeps its other attributes
    // when it is set back.
    MGK2->SetVeranstaltungsattribute(ignored);
    struct TCase
    {
        const char* Name;
        TZETVeranstaltung* Lesson;
        bool Relevant;
    };
    const TCase cases[] = {
        { "plain course", MLK, true },
        { "subject without statistics", EGK, false },
        { "class without statistics", M12, false },
        { "no subject", noSubject, true },
        { "no classes", noClasses, true },
        { "one class counts", mixed, true },
        { "ignored by attribute", MGK2, false },
        { "none", nullptr, false },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(IstStatistikRelevant(c.Lesson), c.Relevant);
    }
    EXPECT_FALSE(KlasseZaehltStatistik(K12c));
    // A class that is not available drops out as well, even without the statistics flag that 12c
    // carries.
    K11b->SetNichtVerfuegbar(true);
    EXPECT_FALSE(KlasseZaehltStatistik(K11b));
    EXPECT_TRUE(KlasseZaehltStatistik(K11a));

    // Without an account every subject passes, even a missing one. With an account the subject
    // must carry that same account, so German, which has none, fails just like a null subject.
    EXPECT_TRUE(PasstZumZeitkonto(M, nullptr));
    EXPECT_TRUE(PasstZumZeitkonto(nullptr, nullptr));
    EXPECT_TRUE(PasstZumZeitkonto(M, Konto1));
    EXPECT_FALSE(PasstZumZeitkonto(M, Konto2));
    EXPECT_FALSE(PasstZumZeitkonto(D, Konto1));
    EXPECT_FALSE(PasstZumZeitkonto(nullptr, Konto1));
}

// Three related questions with different answers for objects outside any team. GehoertZuTeam wants
// real membership, the variant for changes is narrower still, and IstInTeam rejects only objects
// that belong to other teams and not to this one.
TEST_F(uDataUtilsOberstufe, TeamMembership)
{
    // GehoertZuTeam, GehoertZuTeamFuerAenderung and IstInTeam for team NAT.
    struct TCase
    {
        const char* Name;
        TZETDataObject* Objekt;
        bool Team;
        bool ForChanges;
        bool InTeam;
    };
    // The room and the team itself show the difference between the first two columns: they belong
    // to NAT, but not for changes. Objects without a team fail in both and pass in the third.
    const TCase cases[] = {
        { "class of the team", K11a, true, true, true },
        { "class of another team", K11b, false, false, false },
        { "class without team", K12c, false, false, true },
        { "teacher of the team", MUE, true, true, true },
        { "teacher of another team", SCH, false, false, false },
        { "teacher without team", KRA, false, false, true },
        { "teacher of both teams", BAU, true, true, true },
        { "room of the team", R1, true, false, true },
        { "subject without team", M, false, false, true },
        { "the team itself", NAT, true, false, true },
        { "a lesson", MLK, false, false, true },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(GehoertZuTeam(c.Objekt, NAT), c.Team);
        EXPECT_EQ(GehoertZuTeamFuerAenderung(c.Objekt, NAT), c.ForChanges);
        EXPECT_EQ(IstInTeam(c.Objekt, NAT), c.InTeam);
        // No team: everything passes.
        EXPECT_TRUE(GehoertZuTeam(c.Objekt, nullptr));
        EXPECT_TRUE(GehoertZuTeamFuerAenderung(c.Objekt, nullptr));
        EXPECT_TRUE(IstInTeam(c.Objekt, nullptr));
    }

    // An empty list of teams sets no limit, so even KRA, who has no team, belongs.
    TMarletDataPtr<TZETTeamsliste> teams(NewDataList<TZETTeamsliste>(nullptr, false));
    EXPECT_TRUE(GehoertZuTeams(KRA, teams.get()));
    EXPECT_TRUE(IstInEinemTeam(SCH, teams.get()));
    teams->Add(NAT);
    // With NAT in the list SCH fails both checks, having only SPR. KRA still passes
    // IstInEinemTeam, which lets objects without a team through.
    EXPECT_FALSE(GehoertZuTeams(SCH, teams.get()));
    EXPECT_FALSE(IstInEinemTeam(SCH, teams.get()));
    EXPECT_TRUE(IstInEinemTeam(KRA, teams.get()));
    teams->Add(SPR);
    EXPECT_TRUE(GehoertZuTeams(SCH, teams.get()));

    // One class of the team is enough: 11b brings SPR into MLK, while MGK2 has only 11a.
    EXPECT_TRUE(KlassenGehoerenZuTeam(MLK->Klassen(), SPR));
    EXPECT_FALSE(KlassenGehoerenZuTeam(MGK2->Klassen(), SPR));
    // For lists a null team means no match, the opposite of the single-object routines in the
    // table above.
    EXPECT_FALSE(KlassenGehoerenZuTeam(MLK->Klassen(), nullptr));
    EXPECT_FALSE(ObjekteGehoerenZuTeam(MLK->Klassen(), nullptr));
    EXPECT_TRUE(ObjekteGehoerenZuTeam(MGK->Lehrer(), SPR));
    EXPECT_FALSE(ObjekteGehoerenZuTeam(MLK->Lehrer(), SPR));

    teams->Clear();
    teams->Add(NAT);
    // The filter returns a new list that the caller has to release, here through the pointer. KRA
    // is dropped too, so the filter wants real membership; the order of the plan is kept.
    TMarletDataPtr<TZETStammobjektliste> filtered(FilterNachTeams(Plan()->Lehrer(), teams.get()));
    EXPECT_EQ(GetObjektlistenText(filtered.get(), true), QStringLiteral("MUE, BAU"));
    TMarletDataPtr<TZETStammobjektliste> all(FilterNachTeams(Plan()->Lehrer(), nullptr));
    EXPECT_EQ(all->Count(), 4);

    TMarletDataPtr<TZETTeamsliste> found(NewDataList<TZETTeamsliste>(nullptr, false));
    // A lesson has no team of its own here and takes those of its objects. SPR can only come from
    // 11b, as 11a and MUE both belong to NAT.
    GetObjektTeams(MLK, found.get());
    EXPECT_EQ(GetObjektlistenText(found.get(), true), QStringLiteral("NAT, SPR"));
    // The list is refilled and not extended: the two teams found before are gone, since neither
    // 12c nor KRA has one.
    GetObjektTeams(M12, found.get());
    EXPECT_EQ(found->Count(), 0);
    GetObjektTeams(BAU, found.get());
    EXPECT_EQ(found->Count(), 2);
}

TEST_F(uDataUtilsOberstufe, TracksAndGroups)
{
    // Both appointments lie at the same time and share the class 11a, the situation in which
    // tracks and groups decide whether the lessons can run side by side.
    TZETTermin* t1 = B.Termin(MLK, TZETDay::zetMonday, plantests::Uhr(8, 0), plantests::Uhr(8, 45));
    TZETTermin* t2 = B.Termin(MGK, TZETDay::zetMonday, plantests::Uhr(8, 0), plantests::Uhr(8, 45));
    struct TCase
    {
        int32_t A;
        int32_t B;
        bool Passen;
        bool Vertraeglich;
    };
    // The two columns part at track 6: it fits itself but is not compatible with itself, and with
    // track 5 it is the other way round. Track 5 goes with 1 in both orders, while 1 and 2 fail in
    // both columns.
    const TCase cases[] = {
        { 0, 0, true, true },
        { 1, 2, false, false },
        { 5, 1, true, true },
        { 1, 5, true, true },
        { 5, 6, false, true },
        { 6, 5, false, true },
        { 6, 6, true, false },
        { 5, 5, true, true },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1/%2").arg(c.A).arg(c.B).toStdString());
        // An appointment's track is its lesson's.
        MLK->SetSchiene(c.A);
        MGK->SetSchiene(c.B);
        EXPECT_EQ(SchienenPassen(K11a, t1, t2), c.Passen);
        // Tracks matter for classes, so for a teacher the same two appointments fit in all rows.
        EXPECT_TRUE(SchienenPassen(MUE, t1, t2));
        EXPECT_EQ(SchienenVertraeglich(c.A, c.B), c.Vertraeglich);
        // The condition spells out the preference rule: equal tracks pass except 6 with 6, and a 5
        // on either side passes. For 5 and 6 that gives true, for 1 and 2 false.
        EXPECT_EQ(SchienePasstZuPraeferenz(K11a, t1, c.B), (c.A == c.B && c.A != 6) || c.A == 5 || c.B == 5);
    }

    EXPECT_TRUE(GruppenPassen(K11a, t1, t2));
    // A group on one side only is no conflict. It takes two different groups, A and B below, to
    // separate the lessons for the class.
    MLK->SetGruppe(QStringLiteral("A"));
    EXPECT_TRUE(GruppenPassen(K11a, t1, t2));
    MGK->SetGruppe(QStringLiteral("B"));
    EXPECT_FALSE(GruppenPassen(K11a, t1, t2));
    EXPECT_TRUE(GruppenPassen(MUE, t1, t2));
    // A missing appointment gives false even for a teacher, for whom groups are otherwise ignored.
    EXPECT_FALSE(GruppenPassen(MUE, t1, nullptr));
}

TEST_F(uDataUtilsOberstufe, CurriculumTargets)
{
    struct TCase
    {
        const char* Name;
        TZETKlasse* Klasse;
        TZETVeranstaltung* Lesson;
        float ProWoche;
        float Gesamt;
    };
    // Each target is granted once per class, subject and type. The later like lessons MGK2 and
    // DGK2 therefore get 0, so that adding up the lessons of the class does not count the entry
    // twice.
    const TCase cases[] = {
        // 3 + 0.5 a week, 40 x 3 + 0.5 in the period.
        { "weekly entry", K11a, MGK, 3.5f, 120.5f },
        // 80 / 40 + 1 a week, 80 + 1 in the period.
        { "period entry", K11a, DGK, 3.0f, 81.0f },
        { "second like lesson", K11a, MGK2, 0, 0 },
        { "second like German lesson", K11a, DGK2, 0, 0 },
        { "no entry of the type", K11a, MLK, 0, 0 },
        { "class without curriculum", K11b, MGK, 0, 0 },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_FLOAT_EQ(GetStundentafelSoll(c.Klasse, c.Lesson, true), c.ProWoche);
        EXPECT_FLOAT_EQ(GetStundentafelSoll(c.Klasse, c.Lesson, false), c.Gesamt);
    }
    // MGK counts as the earlier like lesson although its course number is 1 and not 2, so the
    // number plays no part in this search. MGK itself has none before it: MLK has the same subject
    // but another type.
    EXPECT_EQ(FindFruehereVeranstaltung(K11a, MGK2), MGK);
    EXPECT_EQ(FindFruehereVeranstaltung(K11a, MGK), nullptr);
    // No statistics weeks count as one.
    B.Einstellungen()->SetStatistikWochenAnzahl(0);
    // With one week in place of 40 the period entry gives 80 / 1 + 1 = 81 a week, and the weekly
    // entry gives 1 x 3 + 0.5 = 3.5 in the period.
    EXPECT_FLOAT_EQ(GetStundentafelSoll(K11a, DGK, true), 81.0f);
    EXPECT_FLOAT_EQ(GetStundentafelSoll(K11a, MGK, false), 3.5f);
}

TEST_F(uDataUtilsOberstufe, CoursesOfAClass)
{
    // Three mathematics courses are open to 11a, so type and number together have to pick the
    // right one.
    EXPECT_EQ(FindKlassenKurs(K11a, M, GK, 2), MGK2);
    EXPECT_EQ(FindKlassenKurs(K11a, M, LK, 1), MLK);
    // Course number 0 answers for 1 and -1, not for 2.
    EXPECT_EQ(FindKlassenKurs(K11a, D, GK, 1), DGK);
    // DGK and DGK2 both carry number 0 and would both answer; the search stops at the first in the
    // plan.
    EXPECT_EQ(FindKlassenKurs(K11a, D, GK, -1), DGK);
    EXPECT_EQ(FindKlassenKurs(K11a, D, GK, 2), nullptr);

    TZETSchueler* anna = B.Schueler(K11a, QStringLiteral("Abel"), QStringLiteral("Anna"));
    // The result is the number of courses the student was newly added to. Both German courses
    // match, which gives 2, and the second call finds her in both and gives 0.
    EXPECT_EQ(AddSchuelerZuKurs(anna, K11a, D, GK, 0), 2);
    EXPECT_EQ(AddSchuelerZuKurs(anna, K11a, D, GK, 0), 0);
    EXPECT_TRUE(DGK2->Schueler()->Contains(anna));
    EXPECT_EQ(GetSchuelerAnzahl(DGK), 1);
}

// An appointment's block id is the id of its lesson, a dot and a number. The test follows this
// pattern through a change of the lesson's id, with and without force.
TEST_F(uDataUtilsOberstufe, BlockIdsAreRenumbered)
{
    TZETTermin* first = B.Termin(MLK, TZETDay::zetMonday, plantests::Uhr(8, 0), plantests::Uhr(8, 45));
    TZETTermin* second = B.Termin(MLK, TZETDay::zetTuesday, plantests::Uhr(8, 0), plantests::Uhr(8, 45));
    MLK->SetBlockID(QStringLiteral("B0"));
    first->SetBlockID(QStringLiteral("B0.1"));
    // This id does not start with the lesson's B0, so the unforced change below must pass it over
    // while B0.1 becomes B1.1.
    second->SetBlockID(QStringLiteral("X.2"));

    SetzeVeranstaltungBlockID(MLK, QStringLiteral("B1"), false);
    EXPECT_EQ(MLK->BlockID(), QStringLiteral("B1"));
    EXPECT_EQ(first->BlockID(), QStringLiteral("B1.1"));
    EXPECT_EQ(second->BlockID(), QStringLiteral("X.2"));
    // The same identity again changes nothing unless forced.
    second->SetBlockID(QStringLiteral("Y.7"));
    SetzeVeranstaltungBlockID(MLK, QStringLiteral("B1"), false);
    EXPECT_EQ(second->BlockID(), QStringLiteral("Y.7"));
    // Force renumbers every appointment of the lesson by its position, whatever the id was before:
    // Y.7 becomes B1.2 because it is the second one.
    SetzeVeranstaltungBlockID(MLK, QStringLiteral("B1"), true);
    EXPECT_EQ(second->BlockID(), QStringLiteral("B1.2"));
    // An empty id for the lesson clears the ids of its appointments instead of leaving bare
    // numbers.
    SetzeVeranstaltungBlockID(MLK, QString(), true);
    EXPECT_EQ(first->BlockID(), QString());
    EXPECT_EQ(second->BlockID(), QString());

    MGK->SetBlockID(QStringLiteral("B7"));
    QStringList ids;
    // MLK lost its id just above, so B7 is the only one left to collect.
    AddVeranstaltungBlockIDs(Plan(), ids);
    EXPECT_EQ(ids, QStringList { QStringLiteral("B7") });
    // The result is a position in the plan's list of lessons, with -1 for none. Lessons without a
    // block id must not be found by searching for the empty text.
    EXPECT_EQ(
        FindVeranstaltungMitBlockID(Plan(), QStringLiteral("B7")), Plan()->Veranstaltungen()->IndexOf(MGK));
    EXPECT_EQ(FindVeranstaltungMitBlockID(Plan(), QString()), -1);
}

TEST_F(uDataUtilsOberstufe, DuplicatesOfAppointmentsAndLessons)
{
    TZETTermin* first = B.Termin(MLK, TZETDay::zetMonday, plantests::Uhr(8, 0), plantests::Uhr(8, 45));
    B.Termin(MLK, TZETDay::zetTuesday, plantests::Uhr(9, 0), plantests::Uhr(9, 45));
    MLK->SetBlockID(QStringLiteral("B1"));
    // Sharing the id links MLK and MGK into a ring through BlockNext, which the last lines of the
    // test rely on.
    MGK->SetBlockID(QStringLiteral("B1"));
    // The lesson already has this id, so force is needed to number its two appointments B1.1 and
    // B1.2.
    SetzeVeranstaltungBlockID(MLK, QStringLiteral("B1"), true);

    // The copy goes to the end of the same lesson and takes the next number, 3, rather than
    // repeating the 1 of its source. Day and time stay the same.
    TZETTermin* copy = DuplicateTermin(first);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(MLK->Termine()->Count(), 3);
    EXPECT_EQ(MLK->Termine()->IndexOf(copy), 2);
    EXPECT_EQ(copy->BlockID(), QStringLiteral("B1.3"));
    EXPECT_EQ(copy->Wochentag(), TZETDay::zetMonday);
    EXPECT_DOUBLE_EQ(copy->Start(), plantests::Uhr(8, 0));
    EXPECT_EQ(first->BlockID(), QStringLiteral("B1.1"));
    TZETTermin* plain
        = DuplicateTermin(B.Termin(DGK, TZETDay::zetFriday, plantests::Uhr(8, 0), plantests::Uhr(8, 45)));
    // The German lesson has no block id, so its copied appointment gets none either, not even a
    // number.
    EXPECT_EQ(plain->BlockID(), QString());

    const int32_t lessons = Plan()->Veranstaltungen()->Count();
    // The new lesson is already part of the plan and has copies of all three appointments. Its
    // block ids are cleared on both levels, as it would otherwise join the ring of MLK and MGK.
    TZETVeranstaltung* lesson = DuplicateVeranstaltung(MLK);
    ASSERT_NE(lesson, nullptr);
    EXPECT_EQ(Plan()->Veranstaltungen()->Count(), lessons + 1);
    EXPECT_TRUE(Plan()->Veranstaltungen()->Contains(lesson));
    EXPECT_EQ(lesson->Fach(), M);
    EXPECT_EQ(lesson->KursNr(), 1);
    EXPECT_EQ(lesson->BlockID(), QString());
    EXPECT_EQ(lesson->BlockNext(), nullptr);
    ASSERT_EQ(lesson->Termine()->Count(), 3);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(lesson->Termine()->GetItem(i)->BlockID(), QString());
    // The original ring is untouched.
    EXPECT_EQ(MLK->BlockNext(), MGK);
    // The ring has two members, so following BlockNext twice leads back to MLK.
    EXPECT_EQ(MGK->BlockNext(), MLK);
}

TEST(uDataUtils, SmallTexts)
{
    EXPECT_EQ(GetOperatorText(QVariant(0)), QStringLiteral("P"));
    EXPECT_EQ(GetOperatorText(QVariant(2)), QStringLiteral("-"));
    EXPECT_EQ(GetOperatorText(QVariant(5)), QStringLiteral("C"));
    // Codes without an operator give an empty text, and so does a variant without a value.
    EXPECT_EQ(GetOperatorText(QVariant(6)), QString());
    EXPECT_EQ(GetOperatorText(QVariant()), QString());
    // The names start at 1 and end at 31; numbers outside give an empty text and no error. The
    // departments below end at 5 in the same way.
    EXPECT_EQ(GetStandardFachName(0), QString());
    EXPECT_EQ(GetStandardFachName(1), QStringLiteral("Fremdsprache"));
    EXPECT_EQ(GetStandardFachName(22), QStringLiteral("Pädagogik"));
    EXPECT_EQ(GetStandardFachName(31), QStringLiteral("Literatur"));
    EXPECT_EQ(GetStandardFachName(32), QString());
    EXPECT_EQ(GetStandardFachbereichName(5), QStringLiteral("Sport"));
    EXPECT_EQ(GetStandardFachbereichName(6), QString());
    // The thousands are separated by points as in German. The flag turns a zero into an empty
    // text, so that such a cell stays blank.
    EXPECT_EQ(FormatAnzahl(1234567, true), QStringLiteral("1.234.567"));
    EXPECT_EQ(FormatAnzahl(0, true), QString());
    EXPECT_EQ(FormatAnzahl(0, false), QStringLiteral("0"));
    // The first argument is a bit number that wraps at 32: 33 becomes 1, and bit 1 added to 4
    // gives 6. With false the value 4 comes back unchanged.
    EXPECT_EQ(SetzeBitWenn(33, 4, true), 6);
    EXPECT_EQ(SetzeBitWenn(3, 4, false), 4);
    EXPECT_EQ(MakeNummerierterName(QStringLiteral("Kurs"), 3), QStringLiteral("Kurs.3"));
    // Blanks at the end of the value are cut off.
    EXPECT_EQ(GetVariantText(QVariant(QStringLiteral("ab  "))), QStringLiteral("ab"));
    TGUID raw {};
    // The remaining fields are zero through the empty braces, so the text shows where Data1 goes
    // and that it is padded to eight digits.
    raw.Data1 = 1;
    EXPECT_EQ(GUIDToText(TMarletGuid(raw)), QStringLiteral("00000001-0000-0000-0000-000000000000"));
}

TEST(uDataUtils, SystemText)
{
    // Product name, architecture and the word for the processor.
    const QString text = GetSystemText();
    EXPECT_TRUE(text.endsWith(QStringLiteral(" Prozessor"))) << text.toStdString();
    // The system information can be missing. Then only the ending checked above is required;
    // otherwise the whole text has to match, whatever machine the test runs on.
    if (const TMarletSystemInfo* info = SystemInfo()) {
        EXPECT_EQ(text, info->ProductName() + QStringLiteral(", ") + info->ProcessorArchitectureAsString()
                            + QStringLiteral(" Prozessor"));
    }
}

// The text starts with a blank in both cases. With no postcode and town the comma still follows
// it, so callers that want a tidy line have to trim it themselves.
TEST(uDataUtils, AddressTexts)
{
    plantests::TPlanBuilder b;
    TZETSchueler* s
        = b.Schueler(b.Klasse(QStringLiteral("5a")), QStringLiteral("Abel"), QStringLiteral("Anna"));
    s->SetStrasse(QStringLiteral("Hauptstr. 1"));
    EXPECT_EQ(GetAdresseText(s), QStringLiteral(" , Hauptstr. 1"));
    s->SetPostleitzahl(QStringLiteral("12345"));
    s->SetOrt(QStringLiteral("Berlin"));
    EXPECT_EQ(GetAdresseText(s), QStringLiteral(" 12345 Berlin, Hauptstr. 1"));
}
