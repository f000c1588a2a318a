/*
 * Checks which plan objects pass the building and group filters of the options. The fixture builds
 * a small school and writes the four filter options through Setze; a TZETFilter on that plan then
 * answers from the options as they stand at the call. Because the options are shared by the whole
 * process, they are cleared before and after each test. The cases are tables that run through one
 * filter object, so a result kept from an earlier case would show up as a failure.
 */
#include <gtest/gtest.h>

#include "plan/uPlandaten.h"
#include "tests/plan/PlanFixture.h"
#include "tests/plan/PlanFixtureSupport.h"
#include "views/uFilter.h"
#include "views/uOptions.h"

namespace tuFilter_ {

// A school with two buildings and two groups: 5a and R101 in building A,
// 5b and R102 in B; 5a in group G1, 5b in G2; MUE in G1, SCH in none.
struct uFilter : plantests::TPlanFixture
{
    // Links the standard school to two buildings and two groups. TH, M and SCH stay without a link
    // and serve as the objects that a filter rejects.
    void SetUp() override
    {
        S = &B.Schule();
        A = plantests::AddTo<TZETGebaeude>(Plan()->Gebaeude(), QStringLiteral("A"));
        BB = plantests::AddTo<TZETGebaeude>(Plan()->Gebaeude(), QStringLiteral("B"));
        G1 = plantests::AddTo<TZETTeam>(Plan()->Teams(), QStringLiteral("G1"));
        G2 = plantests::AddTo<TZETTeam>(Plan()->Teams(), QStringLiteral("G2"));
        S->K5a->SetGebaeude(A);
        S->R101->SetGebaeude(A);
        S->K5b->SetGebaeude(BB);
        S->R102->SetGebaeude(BB);
        S->K5a->SetTeam(G1);
        S->K5b->SetTeam(G2);
        // A teacher has a list of groups, while a class has a single one, so the filter has two
        // ways to find a match.
        S->MUE->Teams()->Add(G1);
        Setze(false, QString(), false, QString());
    }
    void TearDown() override { Setze(false, QString(), false, QString()); }
    // Sets all four options at once, so a case cannot inherit a setting from the one before.
    static void Setze(bool ANurGebaeude, const QString& AGebaeude, bool ANurTeam, const QString& ATeams)
    {
        GetOptions()->SetNurGebaeude(ANurGebaeude);
        GetOptions()->SetGebaeudeFilter(AGebaeude);
        GetOptions()->SetNurTeam(ANurTeam);
        GetOptions()->SetTeamFilter(ATeams);
    }

    const plantests::TStandardSchule* S = nullptr;
    TZETGebaeude* A = nullptr;
    TZETGebaeude* BB = nullptr;
    TZETTeam* G1 = nullptr;
    TZETTeam* G2 = nullptr;
};

} // namespace tuFilter_

using tuFilter_::uFilter;

TEST_F(uFilter, BuildingByCodeWhileTheOptionIsOn)
{
    // One filter serves all cases and is created before the options are set, so it has to read
    // them on each call.
    TZETFilter filter(Plan());
    struct TFall
    {
        bool Nur;
        const char* Code;
        TZETGebaeude* Erwartet;
    };
    // A code that matches no building gives null, just as the switched-off option does. For
    // example " B " finds B, but "AB" finds neither A nor B.
    const TFall faelle[] = {
        { false, "A", nullptr }, // option off
        { true, "A", A },
        { true, " B ", BB }, // blanks ignored
        { true, "a", nullptr }, // case counts
        { true, "AB", nullptr }, // the whole code
        { true, "", nullptr },
        { true, "X", nullptr },
    };
    for (const TFall& f : faelle) {
        SCOPED_TRACE(f.Code);
        Setze(f.Nur, QString::fromUtf8(f.Code), false, QString());
        EXPECT_EQ(filter.Gebaeude(), f.Erwartet);
    }
}

TEST_F(uFilter, TeamsAreRefilledFromTheCodesOnEveryRead)
{
    TZETFilter filter(Plan());
    Setze(false, QString(), false, QStringLiteral("G1"));
    // The code is known, but the option is off, so the list stays empty.
    EXPECT_EQ(filter.Teams()->Count(), 0);
    Setze(false, QString(), true, QStringLiteral("G1, g2,XX"));
    // The list belongs to the filter and is filled again by the next call of Teams(), so its items
    // are compared before that.
    TZETTeamsliste* teams = filter.Teams();
    ASSERT_EQ(teams->Count(), 2); // codes ignore case and blanks; unknown ones are left out
    EXPECT_EQ(teams->Item(0), G1);
    EXPECT_EQ(teams->Item(1), G2);
    Setze(false, QString(), true, QStringLiteral("G2"));
    // One item and not three: the earlier content is cleared before the codes are read again.
    ASSERT_EQ(filter.Teams()->Count(), 1);
    EXPECT_EQ(filter.Teams()->Item(0), G2);
    // References only: the groups stay in the plan.
    Setze(false, QString(), true, QString());
    EXPECT_EQ(filter.Teams()->Count(), 0);
    // Emptying the filter's list must not delete the groups or take them out of the plan.
    EXPECT_EQ(Plan()->Teams()->Count(), 2);
}

TEST_F(uFilter, CanDisplayByAvailabilityBuildingAndGroup)
{
    TZETFilter filter(Plan());
    struct TFall
    {
        const char* Name;
        bool NurGebaeude;
        const char* Gebaeude;
        bool NurTeam;
        const char* Teams;
        TZETPlanobjekt* Objekt;
        bool Erwartet;
    };
    // The two filters treat objects without a link alike: with a building set, a teacher or
    // subject fails, and with a group set, a teacher without groups fails. A filter that is on but
    // finds nothing to filter by admits the object. With both on, both must pass: 5b is in B and
    // G2, so B with G1 rejects it.
    const TFall faelle[] = {
        { "no filter", false, "", false, "", S->MUE, true },
        { "class in the building", true, "A", false, "", S->K5a, true },
        { "room in the building", true, "A", false, "", S->R101, true },
        { "class elsewhere", true, "A", false, "", S->K5b, false },
        { "room without building", true, "A", false, "", S->TH, false },
        { "teacher fails the building test", true, "A", false, "", S->MUE, false },
        { "subject fails the building test", true, "A", false, "", S->M, false },
        { "unknown building: no building filter", true, "X", false, "", S->MUE, true },
        { "empty team filter admits all", false, "", true, "", S->SCH, true },
        { "class of the group", false, "", true, "G1", S->K5a, true },
        { "class of another group", false, "", true, "G1", S->K5b, false },
        { "teacher of the group", false, "", true, "G1", S->MUE, true },
        { "teacher without group", false, "", true, "G1", S->SCH, false },
        { "one of two groups", false, "", true, "G1,G2", S->K5b, true },
        { "both filters", true, "B", true, "G2", S->K5b, true },
        { "building passes, group fails", true, "B", true, "G1", S->K5b, false },
    };
    for (const TFall& f : faelle) {
        SCOPED_TRACE(f.Name);
        Setze(f.NurGebaeude, QString::fromUtf8(f.Gebaeude), f.NurTeam, QString::fromUtf8(f.Teams));
        EXPECT_EQ(filter.CanDisplay(f.Objekt), f.Erwartet);
    }
}

TEST_F(uFilter, AnUnavailableObjectNeverPasses)
{
    TZETFilter filter(Plan());
    // With no filter set the class would pass, so the false comes from this flag.
    S->K5a->SetNichtVerfuegbar(true);
    EXPECT_FALSE(filter.CanDisplay(S->K5a));
    // Building A and group G1 both fit 5a, yet the flag still decides.
    Setze(true, QStringLiteral("A"), true, QStringLiteral("G1"));
    EXPECT_FALSE(filter.CanDisplay(S->K5a));
    EXPECT_FALSE(filter.CanDisplay(nullptr));
}

TEST_F(uFilter, TheViewFilterReadsTheOpenPlan)
{
    ASSERT_NE(ViewFilter(), nullptr);
    // The open plan has no buildings: the filter building is none.
    Setze(true, QStringLiteral("A"), false, QString());
    // The fixture's own plan does have a building A, so null shows that the view filter looks at
    // another plan.
    EXPECT_EQ(ViewFilter()->Gebaeude(), nullptr);
}
