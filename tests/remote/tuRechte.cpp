/*
 * Tests which rights, objects and teams count as the user's own, offline and while connected to a
 * plan server. Connect gives the server a login profile, logs in, loads the plan and publishes the
 * storage proxy; the rights functions then read this global connection. Offline they grant nearly
 * everything. UpdateCurrentUser picks the current teacher from a plan, by code offline and by
 * login name online, and the ownership checks compare against that teacher. The connection, the
 * current teacher and the enabled views are global, so tests must release or reset them before the
 * objects behind them go.
 */
#include <gtest/gtest.h>

#include <QString>

#include <memory>
#include <vector>

#include "foundation/MarletDataObjects.h"
#include "foundation/MarletGuid.h"
#include "plan/PlanConnection.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege_Eintrag.h"
#include "remote/MarletRemoteClient.h"
#include "remote/MarletRemoteStorageServiceProxy.h"
#include "remote/MarletRemoteUserWorkspace.h"
#include "remote/MarletTCPRemoteChannel.h"
#include "remote/uRechte.h"
#include "remote/uRemoteClient.h"
#include "tools/TestPlanServer.h"
#include "tools/TestPlanStorage.h"
#include "tests/remote/RemotePlanSupport.h"

namespace tuRechte_ {

// The parts of a login profile that the tests vary. The defaults describe an ordinary user without
// a tenant, so Connect({}) gives just the listed permissions.
struct TRechteProfile
{
    bool Admin = false;
    QString Tenant;
    bool CanChangePassword = true;
};

// A plan server whose login profile gives "anna" on the plan document the
// values EditRooms 3 (twice: the first counts) and Login 2; the plan holds
// the teacher "MUE" whose login name is "Anna".
struct RechteFixture : ::testing::Test
{
    void SetUp() override
    {
        // This plan is only what the server hands out. The member Plan stays without MUE until
        // Connect loads the document into it.
        TMarletDataPtr<TZETPlan> plan(NewDataObject<TZETPlan>());
        auto* teacher = NewDataObject<TZETLehrer>(plan->Lehrer());
        plan->Lehrer()->Add(teacher);
        teacher->SetKuerzel(QStringLiteral("MUE"));
        teacher->SetUsername(QStringLiteral("Anna"));
        Storage.AddDocument(PlanID, MarletRemoteStorage::ZippedStorage(plan.get()));
        Server.ReadTimeout = 3000;
        Server.SetStorage(&Storage);
        Server.Start();
        InitializeRemoteClient();
        RemoteChannel()->SetRemoteHost(QStringLiteral("127.0.0.1"));
        RemoteChannel()->SetRemotePort(Server.Port());
        RemoteChannel()->Deadline = 3000;
        RemoteClient()->SetUserName(QStringLiteral("anna"));
        RemoteClient()->SetPassword(QStringLiteral("x"));
    }
    void TearDown() override
    {
        // The order follows the pointers: the global storage refers to Proxy, and Proxy was built
        // on the remote client, so each pointer is dropped before its target goes.
        SetRemoteStorage(nullptr);
        Proxy.reset();
        FinalizeRemoteClient();
        // Lets go of the current teacher, which may belong to the plan that is destroyed with the
        // fixture.
        UpdateCurrentUser(nullptr, QString());
    }
    // Logs in with a profile for anna and opens the plan. The profile has to be on the server
    // before Login, since the client takes it from the login, and the proxy is published only
    // after Load, when Plan holds the document.
    void Connect(const TRechteProfile& AProfile)
    {
        TMarletRemoteUserWorkspace profile;
        profile.SetUserName(QStringLiteral("anna"));
        profile.SetAdmin(AProfile.Admin);
        profile.SetTenant(AProfile.Tenant);
        profile.SetCanChangePassword(AProfile.CanChangePassword);
        auto* document = new TMarletRemoteUserWorkspaceDocument();
        document->SetID(PlanID);
        document->Permissions()->Add(new TMarletRemoteUserWorkspacePermission(QStringLiteral("TesmarOndo.EditRooms"), 3));
        // The value 9 would satisfy level 4, so a lookup that took the last or the highest entry
        // would show up in the tests.
        document->Permissions()->Add(new TMarletRemoteUserWorkspacePermission(QStringLiteral("TesmarOndo.EditRooms"), 9));
        document->Permissions()->Add(new TMarletRemoteUserWorkspacePermission(QStringLiteral("TesmarOndo.Login"), 2));
        profile.FileSpace()->Documents()->Add(document);
        Server.SetLoginProfile(&profile);
        RemoteClient()->Login();
        Proxy = std::make_unique<TMarletRemoteStorageServiceProxy>(RemoteClient(), Plan.get());
        Proxy->Load(PlanID, QStringLiteral("Plan"));
        SetRemoteStorage(Proxy.get());
    }

    TMarletGuid PlanID = TMarletGuid::NewGuid();
    platform::TTestPlanStorage Storage{[] { return static_cast<TMarletDataStorage*>(NewDataObject<TZETPlan>()); }};
    platform::TTestPlanServer Server;
    TMarletDataPtr<TZETPlan> Plan{NewDataObject<TZETPlan>()};
    std::unique_ptr<TMarletRemoteStorageServiceProxy> Proxy;
};

} // namespace tuRechte_

using uRechte = tuRechte_::RechteFixture;

TEST_F(uRechte, OfflineEveryRightIsGranted)
{
    EXPECT_FALSE(IsRemoteConnected());
    EXPECT_FALSE(platform::ConnectionInfo()->Connected());
    EXPECT_EQ(platform::ConnectionInfo()->UserName(), QString());
    EXPECT_TRUE(HasAllRights());
    EXPECT_TRUE(HasRight(QStringLiteral("TesmarOndo.EditRooms"), 4));
    EXPECT_EQ(GetCurrentPolicyValue(QStringLiteral("Irgendwas")), 9);
    // Refused although HasAllRights is true: offline there is no login whose password could be
    // changed.
    EXPECT_FALSE(MayChangeOwnPassword());
    TMarletDataPtr<TZETLehrer> other(NewDataObject<TZETLehrer>());
    other->SetChangedBy(QStringLiteral("bert"));
    // Another user's name does not matter here, because offline there is no login name to compare
    // with.
    EXPECT_TRUE(IsOwnDataObject(other.get()));
    // Offline the current teacher is the one of the option UserKey.
    auto* teacher = static_cast<TZETLehrer*>(NewDataObject<TZETLehrer>(Plan->Lehrer()));
    Plan->Lehrer()->Add(teacher);
    teacher->SetKuerzel(QStringLiteral("SCH"));
    UpdateCurrentUser(Plan.get(), QStringLiteral("SCH"));
    EXPECT_EQ(CurrentLehrer(), teacher);
    EXPECT_EQ(GetCurrentUserName(), QStringLiteral("SCH"));
    UpdateCurrentUser(Plan.get(), QStringLiteral("sch")); // codes compare case-sensitively
    EXPECT_EQ(CurrentLehrer(), nullptr);
}

TEST_F(uRechte, AUserHasTheValuesOfTheOpenPlan)
{
    Connect({});
    ASSERT_TRUE(IsRemoteConnected());
    EXPECT_FALSE(HasAllRights());
    struct TCase
    {
        const char* Policy;
        int Level;
        bool Granted;
    };
    // A right is granted when the value for the plan is at least the level: 3 passes level 3 and
    // fails level 4. A missing permission counts as -1, so even level 0 is refused, while level -1
    // passes.
    const std::vector<TCase> cases = {
        {"TesmarOndo.EditRooms", 3, true},
        {"TesmarOndo.EditRooms", 4, false}, // the first of two permissions counts
        {"tesmarondo.editrooms", 3, true},  // names compare without case
        {"TesmarOndo.Login", 2, true},
        {"TesmarOndo.EditAbsences", 0, false}, // missing: -1
        {"TesmarOndo.EditAbsences", -1, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Policy);
        EXPECT_EQ(HasRight(QString::fromLatin1(c.Policy), c.Level), c.Granted);
    }
    EXPECT_EQ(GetCurrentPolicyValue(QStringLiteral("TesmarOndo.EditRooms")), 3);
    EXPECT_EQ(GetCurrentPolicyValue(QStringLiteral("TesmarOndo.EditAbsences")), -1);
    EXPECT_TRUE(MayChangeOwnPassword());

    // Own objects by the login name, without regard to case; the changer
    // counts before the creator.
    struct TOwn
    {
        const char* ChangedBy;
        const char* CreatedBy;
        bool Own;
    };
    // The creator is looked at only when the changer is empty: bert/anna is not own, though anna
    // created the object. With both names empty the object counts as own.
    const std::vector<TOwn> owns = {
        {"", "", true}, {"ANNA", "", true}, {"", "Anna", true}, {"bert", "anna", false}, {"", "bert", false},
    };
    for (const TOwn& o : owns) {
        SCOPED_TRACE(std::string(o.ChangedBy) + "/" + o.CreatedBy);
        TMarletDataPtr<TZETLehrer> object(NewDataObject<TZETLehrer>());
        object->SetChangedBy(QString::fromLatin1(o.ChangedBy));
        object->SetCreatedBy(QString::fromLatin1(o.CreatedBy));
        EXPECT_EQ(IsOwnDataObject(object.get()), o.Own);
    }
    // Connected, the current teacher is found by the login name.
    UpdateCurrentUser(Plan.get(), QStringLiteral("XYZ"));
    // No teacher has the code XYZ, so finding MUE shows that the code is ignored online. The login
    // anna matches the user name Anna, so case does not matter.
    ASSERT_NE(CurrentLehrer(), nullptr);
    EXPECT_EQ(CurrentLehrer()->Kuerzel(), QStringLiteral("MUE"));
    // Plan logic reads the same connection: the session, the login name and
    // the current teacher as the user's own plan object.
    const platform::TConnectionInfo* info = platform::ConnectionInfo();
    EXPECT_TRUE(info->Connected());
    EXPECT_EQ(info->UserName(), QStringLiteral("anna"));
    EXPECT_EQ(info->OwnPlanObject(), CurrentLehrer());
    EXPECT_EQ(GetCurrentUserName(), QStringLiteral("anna"));
    TMarletDataPtr<TZETLehrer> unchanged(NewDataObject<TZETLehrer>());
    unchanged->SetChangedBy(QString());
    EXPECT_EQ(GetChangedByName(unchanged.get()), QStringLiteral("anna"));
}

TEST_F(uRechte, AdministratorsAndSubAdministratorsHaveAllRights)
{
    struct TCase
    {
        const char* What;
        tuRechte_::TRechteProfile Profile;
        bool MayChange;
    };
    // A tenant turns an administrator into a sub-administrator. Among administrators the password
    // flag counts only with a tenant: the first case may change the password with the flag false,
    // the second may not.
    const std::vector<TCase> cases = {
        {"administrator", {true, QString(), false}, true},
        {"sub-administrator", {true, QStringLiteral("Nord"), false}, false},
        {"sub-administrator with the flag", {true, QStringLiteral("Nord"), true}, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        Connect(c.Profile);
        EXPECT_TRUE(HasAllRights());
        EXPECT_TRUE(HasRight(QStringLiteral("TesmarOndo.EditAbsences"), 4));
        // The rights functions give 9, as offline, while the profile itself answers 127; code
        // comparing the two sources cannot expect equal numbers.
        EXPECT_EQ(GetCurrentPolicyValue(QStringLiteral("TesmarOndo.EditAbsences")), 9);
        // The profile gives 127 for any document, also one it does not hold.
        EXPECT_EQ(RemoteClient()->UserWorkspace()->GetPolicyValue(TMarletGuid::NewGuid(), QStringLiteral("X")), 127);
        EXPECT_EQ(MayChangeOwnPassword(), c.MayChange);
        // Takes the connection down in the order of TearDown, so the next pass can log in with
        // another profile and no global pointer outlives its proxy.
        SetRemoteStorage(nullptr);
        Proxy.reset();
        RemoteClient()->Logoff();
    }
}

TEST(uRechteViews, HiddenViewsClearTheirFlagsAndResourcesStay)
{
    TZETViewVisibility visibility;
    UpdateEnabledViews(visibility);
    EXPECT_TRUE(EnabledViews().all());
    visibility.CalendarViewVisible = false;
    visibility.StandInViewVisible = false;
    UpdateEnabledViews(visibility);
    // Hiding two views clears two flags, here bits 3 and 15, and 17 stay set.
    EXPECT_EQ(EnabledViews().count(), 17u);
    EXPECT_FALSE(EnabledViews().test(3));
    EXPECT_FALSE(EnabledViews().test(15));
    EXPECT_TRUE(EnabledViews().test(7));
    // The flags are global, so the default visibility is put back for tests that run later.
    UpdateEnabledViews(TZETViewVisibility());
}

namespace tuRechte_ {

using remotetest::AddCoded;

// Teachers MUE (team NAT, login "anna") and SCH (no team), classes 5a in
// NAT and 6b in SPR.
struct RechteOwnFixture : RechteFixture
{
    void SetUp() override
    {
        // gtest calls just the overriding SetUp, so the base has to be called by hand. It does not
        // connect, so the plan below is built locally and the tests begin offline.
        RechteFixture::SetUp();
        NAT = AddCoded<TZETTeam>(Plan->Teams(), QStringLiteral("NAT"));
        SPR = AddCoded<TZETTeam>(Plan->Teams(), QStringLiteral("SPR"));
        MUE = AddCoded<TZETLehrer>(Plan->Lehrer(), QStringLiteral("MUE"));
        MUE->SetNachname(QStringLiteral("Müller"));
        MUE->SetVorname(QStringLiteral("Anna"));
        MUE->SetUsername(QStringLiteral("Anna"));
        MUE->Teams()->Add(NAT);
        SCH = AddCoded<TZETLehrer>(Plan->Lehrer(), QStringLiteral("SCH"));
        SCH->SetUsername(QStringLiteral("bert"));
        K5a = AddCoded<TZETKlasse>(Plan->Klassen(), QStringLiteral("5a"));
        K5a->SetTeam(NAT);
        K6b = AddCoded<TZETKlasse>(Plan->Klassen(), QStringLiteral("6b"));
        K6b->SetTeam(SPR);
    }
    // Adds a change to Plan with ANew as its new plan object, or with none when ANew is null. The
    // returned change is an entry of Plan's list.
    TZETAenderung* Change(TZETLehrer* ANew, const QString& AChangedBy)
    {
        auto* change = NewDataObject<TZETAenderung>(Plan->Aenderungen());
        Plan->Aenderungen()->Add(change);
        if (ANew)
            change->Neu()->Add(ANew);
        change->SetChangedBy(AChangedBy);
        return change;
    }
    TZETTeam* NAT = nullptr;
    TZETTeam* SPR = nullptr;
    TZETLehrer* MUE = nullptr;
    TZETLehrer* SCH = nullptr;
    TZETKlasse* K5a = nullptr;
    TZETKlasse* K6b = nullptr;
};

} // namespace tuRechte_

using uRechteOwn = tuRechte_::RechteOwnFixture;

TEST_F(uRechteOwn, PlanEntriesChangesAndTeamsOfTheCurrentTeacher)
{
    // Offline by the option UserKey: MUE is the current teacher.
    UpdateCurrentUser(Plan.get(), QStringLiteral("MUE"));
    ASSERT_EQ(CurrentLehrer(), MUE);
    struct TCase
    {
        const char* What;
        std::vector<TZETLehrer*> Teachers;
        std::vector<TZETKlasse*> Classes;
        bool Own;
        bool OwnTeam;
    };
    // An entry is own when the current teacher is among its teachers, in any position. For the
    // team a class of MUE's team is needed, and one is enough: 6b and 5a together give true, while
    // MUE as the teacher without such a class gives false.
    const std::vector<TCase> cases = {
        {"taught by MUE", {MUE}, {}, true, false},
        {"taught by MUE and SCH", {SCH, MUE}, {K6b}, true, false},
        {"SCH alone, class of MUE's team", {SCH}, {K5a}, false, true},
        {"SCH alone, second class of the team", {SCH}, {K6b, K5a}, false, true},
        {"SCH alone, class of another team", {SCH}, {K6b}, false, false},
        {"nobody, no class", {}, {}, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TZETPlaneintrag entry;
        for (TZETLehrer* teacher : c.Teachers)
            entry.Lehrer()->Add(teacher);
        for (TZETKlasse* klasse : c.Classes)
            entry.Klassen()->Add(klasse);
        EXPECT_EQ(IsOwnPlaneintrag(&entry), c.Own);
        EXPECT_EQ(IsOwnTeamPlaneintrag(&entry), c.OwnTeam);
        EXPECT_EQ(IsOwnObject(&entry), c.Own);
    }
    // Strict team membership: the teacher's team, a class of it; not the
    // other team's class nor a teacher without team.
    EXPECT_TRUE(IsInOwnTeams(K5a));
    EXPECT_FALSE(IsInOwnTeams(K6b));
    EXPECT_FALSE(IsInOwnTeams(SCH));
    EXPECT_TRUE(IsInOwnTeams(MUE));
    // Changes: by the new plan objects.
    EXPECT_TRUE(IsOwnAenderung(Change(MUE, QString())));
    EXPECT_FALSE(IsOwnAenderung(Change(SCH, QString())));
    // A teacher without teams has no own teams.
    UpdateCurrentUser(Plan.get(), QStringLiteral("SCH"));
    EXPECT_FALSE(IsInOwnTeams(K6b));
    // Without a current teacher every change and object is the user's own,
    // but no plan entry and no team.
    UpdateCurrentUser(Plan.get(), QString());
    ASSERT_EQ(CurrentLehrer(), nullptr);
    TZETPlaneintrag entry;
    entry.Klassen()->Add(K5a);
    EXPECT_FALSE(IsOwnPlaneintrag(&entry));
    EXPECT_FALSE(IsInOwnTeams(K5a));
    EXPECT_TRUE(IsOwnAenderung(Change(SCH, QString())));
    // The same entry failed IsOwnPlaneintrag above: without a current teacher the general check
    // grants it, so the two functions are not interchangeable.
    EXPECT_TRUE(IsOwnObject(&entry));
    EXPECT_TRUE(IsOwnObject(SCH));
}

TEST_F(uRechteOwn, OwnObjectsOnlineByLoginNameOrNewPlanObjects)
{
    // Connect loads the server's document into Plan, so this test builds a plan of its own and
    // leaves the fixture's pointers alone.
    Connect({});
    // Online the current teacher is found by the login name "anna".
    TMarletDataPtr<TZETPlan> plan(NewDataObject<TZETPlan>());
    auto* mue = tuRechte_::AddCoded<TZETLehrer>(plan->Lehrer(), QStringLiteral("MUE"));
    mue->SetUsername(QStringLiteral("ANNA"));
    mue->SetNachname(QStringLiteral("Müller"));
    mue->SetVorname(QStringLiteral("Anna"));
    UpdateCurrentUser(plan.get(), QString());
    ASSERT_EQ(CurrentLehrer(), mue);

    auto* byBert = NewDataObject<TZETAenderung>(plan->Aenderungen());
    plan->Aenderungen()->Add(byBert);
    byBert->SetChangedBy(QStringLiteral("bert"));
    struct TCase
    {
        const char* What;
        bool NewIsMue;
        const char* ChangedBy;
        bool Own;
    };
    // Either reason is enough: MUE among the new plan objects, or a changer equal to the login
    // name without regard to case. The second case has neither.
    const std::vector<TCase> cases = {
        {"entered by another user for MUE", true, "bert", true},
        {"entered by another user for nobody", false, "bert", false},
        {"entered by anna in other case", false, "Anna", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        byBert->Neu()->Clear();
        if (c.NewIsMue)
            byBert->Neu()->Add(mue);
        byBert->SetChangedBy(QString::fromLatin1(c.ChangedBy));
        EXPECT_EQ(IsOwnObject(byBert), c.Own);
    }
    TMarletDataPtr<TZETLehrer> other(NewDataObject<TZETLehrer>());
    other->SetCreatedBy(QStringLiteral("bert"));
    EXPECT_FALSE(IsOwnObject(other.get()));

    // Display names: the teacher's name without the code, else the login.
    EXPECT_EQ(GetUserDisplayName(plan.get(), QStringLiteral("anna")), QStringLiteral("Müller, Anna"));
    EXPECT_EQ(GetUserDisplayName(plan.get(), QStringLiteral("carl")), QStringLiteral("carl"));
    EXPECT_EQ(GetUserDisplayName(plan.get(), QString()), QString());
    // The local plan is destroyed at the end of this body, before TearDown runs, so the current
    // teacher in it has to be released here.
    UpdateCurrentUser(nullptr, QString());
}
