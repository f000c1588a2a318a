#include <gtest/gtest.h>

#include <QString>

#include <memory>
#include <vector>

#include "foundation/MarletDataObjects.h"
#include "foundation/MarletGuid.h"
#include "plan/uPlandaten.h"
#include "remote/MarletRemoteClient.h"
#include "remote/MarletRemoteStorageServiceProxy.h"
#include "remote/MarletRemoteUserWorkspace.h"
#include "remote/MarletTCPRemoteChannel.h"
#include "remote/uRechte.h"
#include "remote/uRemoteClient.h"
#include "tools/TestPlanServer.h"
#include "tools/TestPlanStorage.h"

namespace tuRechte_ {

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
        SetRemoteStorage(nullptr);
        Proxy.reset();
        FinalizeRemoteClient();
        UpdateCurrentUser(nullptr, QString());
    }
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
    EXPECT_TRUE(HasAllRights());
    EXPECT_TRUE(HasRight(QStringLiteral("TesmarOndo.EditRooms"), 4));
    EXPECT_EQ(GetCurrentPolicyValue(QStringLiteral("Irgendwas")), 9);
    EXPECT_FALSE(MayChangeOwnPassword());
    TMarletDataPtr<TZETLehrer> other(NewDataObject<TZETLehrer>());
    other->SetChangedBy(QStringLiteral("bert"));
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
    ASSERT_NE(CurrentLehrer(), nullptr);
    EXPECT_EQ(CurrentLehrer()->Kuerzel(), QStringLiteral("MUE"));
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
        EXPECT_EQ(GetCurrentPolicyValue(QStringLiteral("TesmarOndo.EditAbsences")), 9);
        // The profile gives 127 for any document, also one it does not hold.
        EXPECT_EQ(RemoteClient()->UserWorkspace()->GetPolicyValue(TMarletGuid::NewGuid(), QStringLiteral("X")), 127);
        EXPECT_EQ(MayChangeOwnPassword(), c.MayChange);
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
    EXPECT_EQ(EnabledViews().count(), 17u);
    EXPECT_FALSE(EnabledViews().test(3));
    EXPECT_FALSE(EnabledViews().test(15));
    EXPECT_TRUE(EnabledViews().test(7));
    UpdateEnabledViews(TZETViewVisibility());
}
