#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "foundation/MarletIO.h"
#include "remote/MarletRemoteUserWorkspace.h"
#include "remote/MarletRemoteUtils.h"
#include "remote/MarletRemoteWorkspace.h"
#include "remote/MarletTCPRemoteChannel.h"
#include "tests/remote/RemoteTestSupport.h"
#include "tools/TestPlanServer.h"
#include "plan/uPlandaten.h"
#include "remote/MarletRemoteStorageServiceProxy.h"
#include "tests/remote/RemotePlanSupport.h"

namespace tTestPlanServer_ {

template <class T>
T* AddToList(TMarletDataList* AList)
{
    T* item = NewDataObject<T>(AList);
    AList->Add(item);
    return item;
}

void Grant(TMarletRemoteWorkspaceAccess* AnAccess, const QString& AName, int32_t AValue)
{
    auto* permission = AddToList<TMarletRemoteWorkspacePermission>(AnAccess->Permissions());
    permission->SetPolicyName(AName);
    permission->SetValue(AValue);
}

// The workspace file of the tests: "anna" (of tenant "Nord", in group
// "Kollegium") sees the folder "Schule" and its document "Plan"; "bert"
// sees nothing; "carl" is disabled. The document's file holds "PLANDATEN".
class TestPlanServer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TMarletDataPtr<TMarletRemoteWorkspace> w(NewDataObject<TMarletRemoteWorkspace>());
        auto* tenant = AddToList<TMarletRemoteWorkspaceTenant>(w->Tenants());
        tenant->SetName(QStringLiteral("Nord"));
        auto* anna = AddToList<TMarletRemoteWorkspaceUser>(w->Users());
        anna->SetName(QStringLiteral("anna"));
        anna->SetPassword(QStringLiteral("Geheim-42"));
        anna->SetLastname(QStringLiteral("Schmidt"));
        anna->SetEMail(QStringLiteral("anna@example.invalid"));
        anna->SetTenant(tenant);
        anna->SetAdmin(true);
        auto* bert = AddToList<TMarletRemoteWorkspaceUser>(w->Users());
        bert->SetName(QStringLiteral("bert"));
        bert->SetPassword(QStringLiteral("bert-pw"));
        bert->SetCanChangePassword(true);
        auto* carl = AddToList<TMarletRemoteWorkspaceUser>(w->Users());
        carl->SetName(QStringLiteral("carl"));
        carl->SetPassword(QStringLiteral("carl-pw"));
        carl->SetEnabled(false);
        auto* group = AddToList<TMarletRemoteWorkspaceUserGroup>(w->UserGroups());
        group->SetName(QStringLiteral("Kollegium"));
        group->SetDescription(QStringLiteral("Lehrkräfte"));
        group->Members()->Add(anna);
        auto* folder = AddToList<TMarletRemoteWorkspaceFolder>(w->FileSpace()->Folders());
        folder->SetName(QStringLiteral("Schule"));
        folder->SetTenant(tenant);
        auto* groupAccess = AddToList<TMarletRemoteWorkspaceUserGroupAccess>(folder->UserGroupAccess());
        groupAccess->SetUserGroup(group);
        Grant(groupAccess, QStringLiteral("TesmarOndo.EditRooms"), 3);
        auto* plan = AddToList<TMarletRemoteWorkspaceDocument>(folder->Documents());
        plan->SetName(QStringLiteral("Plan"));
        plan->SetDescription(QStringLiteral("Stundenplan 2026"));
        plan->SetFilePrefix(QStringLiteral("plan"));
        plan->SetFileExtension(QStringLiteral("tesmar.zip"));
        auto* own = AddToList<TMarletRemoteWorkspaceUserAccess>(plan->UserAccess());
        own->SetUser(anna);
        Grant(own, QStringLiteral("TesmarOndo.Login"), 2);
        auto* hidden = AddToList<TMarletRemoteWorkspaceDocument>(w->FileSpace()->Documents());
        hidden->SetName(QStringLiteral("Geheim"));
        PlanID = plan->ID();
        HiddenID = hidden->ID();
        FolderID = folder->ID();

        const QString fileName = Dir.filePath(QStringLiteral("Tesmar.workspace"));
        w->SetRootFolder(Dir.path());
        ASSERT_TRUE(remotetest::WriteFileBytes(plan->FileName(), QByteArray("PLANDATEN")));
        w->SaveToFile(fileName);

        Server.ReadTimeout = 3000;
        Server.LoadWorkspace(fileName);
        Server.Start();
        Channel.SetRemoteHost(QStringLiteral("127.0.0.1"));
        Channel.SetRemotePort(Server.Port());
        Channel.Deadline = 3000;
        Client.SetVersion(QStringLiteral("6.0.173"));
    }

    void LogInAs(const QString& AUser, const QString& APassword)
    {
        Client.SetUserName(AUser);
        Client.SetPassword(APassword);
        Client.Login();
    }

    // The bytes of the document that a storage load answers, or the error code.
    std::pair<QByteArray, uint16_t> Load(const TMarletGuid& AnID)
    {
        Client.Request()->SetServiceID(4);
        Client.Request()->SetID(1);
        Client.Request()->ParamsQueue()->PushGuid(AnID);
        Client.Call();
        TMarletRemoteResponse* response = Client.Response();
        if (response->HasError())
            return {QByteArray(), response->ErrorCode()};
        std::unique_ptr<TMarletMemoryStream> stream(response->ParamsQueue()->PopBinary());
        return {stream->ToByteArray(), 0};
    }

    QTemporaryDir Dir;
    TMarletGuid PlanID;
    TMarletGuid HiddenID;
    TMarletGuid FolderID;
    platform::TTestPlanServer Server;
    TMarletTCPRemoteChannel Channel;
    TMarletRemoteClient Client{&Channel};
};

TEST_F(TestPlanServer, AKnownUserLogsInAndGetsTheProfileOfTheWorkspace)
{
    LogInAs(QStringLiteral("ANNA"), QStringLiteral("Geheim-42"));
    ASSERT_TRUE(Client.Connected());
    const TMarletRemoteUserWorkspace* profile = Client.UserWorkspace();
    EXPECT_EQ(profile->UserName(), QStringLiteral("anna"));
    EXPECT_EQ(profile->Lastname(), QStringLiteral("Schmidt"));
    EXPECT_EQ(profile->EMail(), QStringLiteral("anna@example.invalid"));
    EXPECT_TRUE(profile->IsSubAdmin());
    EXPECT_EQ(profile->Tenant(), QStringLiteral("Nord"));
    EXPECT_FALSE(profile->CanChangePassword());

    const TMarletRemoteUserWorkspaceFolder* folder = profile->FileSpace()->FindFolder(FolderID);
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->Name(), QStringLiteral("Schule"));
    EXPECT_EQ(folder->Tenant(), QStringLiteral("Nord"));
    EXPECT_EQ(folder->GetPolicyValue(QStringLiteral("TesmarOndo.EditRooms")), 3) << "through the group";
    const TMarletRemoteUserWorkspaceDocument* plan = profile->FileSpace()->FindDocument(PlanID);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->Name(), QStringLiteral("Plan"));
    EXPECT_EQ(plan->Description(), QStringLiteral("Stundenplan 2026"));
    EXPECT_EQ(plan->GetPolicyValue(QStringLiteral("TesmarOndo.Login")), 2);
    EXPECT_FALSE(profile->FileSpace()->FindDocument(HiddenID)) << "a document without rights stays unseen";

    EXPECT_EQ(Load(PlanID), std::make_pair(QByteArray("PLANDATEN"), uint16_t(0)));
    EXPECT_EQ(Load(HiddenID).second, 1);
    EXPECT_EQ(Load(TMarletGuid::NewGuid()).second, 1);
}

TEST_F(TestPlanServer, WrongPasswordsUnknownAndDisabledUsersAreRefused)
{
    const struct Case
    {
        const char* User;
        const char* Password;
    } cases[] = {{"anna", "geheim-42"}, {"anna", ""}, {"niemand", "Geheim-42"}, {"carl", "carl-pw"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.User);
        try {
            LogInAs(QString::fromLatin1(c.User), QString::fromLatin1(c.Password));
            ADD_FAILURE() << "logged in";
        } catch (const EMarletRemoteError& e) {
            EXPECT_EQ(e.ErrorCode(), 1);
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Login konnte nicht erfolgreich ausgeführt werden.")));
        }
        EXPECT_TRUE(Client.Disconnected());
    }
}

TEST_F(TestPlanServer, AUserSeesOnlyTheDocumentsItHasRightsOn)
{
    LogInAs(QStringLiteral("bert"), QStringLiteral("bert-pw"));
    ASSERT_TRUE(Client.Connected());
    EXPECT_TRUE(Client.UserWorkspace()->CanChangePassword());
    EXPECT_EQ(Client.UserWorkspace()->FileSpace()->Folders()->Count(), 0);
    EXPECT_EQ(Client.UserWorkspace()->FileSpace()->Documents()->Count(), 0);
    EXPECT_EQ(Load(PlanID).second, 1);
}

} // namespace tTestPlanServer_

namespace tTestPlanServer_ {

// A workspace in memory whose document "Plan" is a plan file that "anna"
// and "bert" see; "carl" sees nothing. Documents are served live.
struct LivePlanServer : ::testing::Test
{
    struct TSide
    {
        TSide(uint16_t APort, const QString& AUser)
        {
            Channel.SetRemoteHost(QStringLiteral("127.0.0.1"));
            Channel.SetRemotePort(APort);
            Channel.Deadline = 3000;
            Client.SetVersion(QStringLiteral("6.0.173"));
            Client.SetUserName(AUser);
            Client.SetPassword(AUser + QStringLiteral("-pw"));
            Client.Login();
        }
        TMarletTCPRemoteChannel Channel;
        TMarletRemoteClient Client{&Channel};
        TMarletDataPtr<TZETPlan> Plan{NewDataObject<TZETPlan>()};
        TMarletRemoteStorageServiceProxy Proxy{&Client, Plan.get()};
    };

    void SetUp() override
    {
        // The document's file is a plan file as the program saves it.
        TMarletDataPtr<TZETPlan> plan(NewDataObject<TZETPlan>());
        std::unique_ptr<TMarletMemoryStream> image(MarletRemoteStorage::StreamOf(remotetest::TwoRoomPlanImage()));
        plan->LoadFromZIPStream(*image);
        auto* w = NewDataObject<TMarletRemoteWorkspace>();
        w->SetRootFolder(Dir.path());
        auto* document = AddToList<TMarletRemoteWorkspaceDocument>(w->FileSpace()->Documents());
        document->SetName(QStringLiteral("Plan"));
        document->SetFilePrefix(QStringLiteral("plan"));
        document->SetFileExtension(QStringLiteral("tesmar"));
        for (const char* name : {"anna", "bert", "carl"}) {
            auto* user = AddToList<TMarletRemoteWorkspaceUser>(w->Users());
            user->SetName(QString::fromLatin1(name));
            user->SetPassword(QString::fromLatin1(name) + QStringLiteral("-pw"));
            if (user->Name() == QStringLiteral("carl"))
                continue;
            auto* access = AddToList<TMarletRemoteWorkspaceUserAccess>(document->UserAccess());
            access->SetUser(user);
            Grant(access, QStringLiteral("TesmarOndo.Login"), 2);
        }
        PlanID = document->ID();
        plan->SaveToFile(document->FileName());
        Server.ReadTimeout = 3000;
        Server.SetWorkspace(w);
        Server.SetDocumentFactory([] { return static_cast<TMarletDataStorage*>(NewDataObject<TZETPlan>()); });
        Server.Start();
    }

    QTemporaryDir Dir;
    TMarletGuid PlanID;
    platform::TTestPlanServer Server;
};

TEST_F(LivePlanServer, RelaysChangesOfAWorkspaceDocumentToItsUsersOnly)
{
    TSide anna(Server.Port(), QStringLiteral("anna"));
    TSide bert(Server.Port(), QStringLiteral("bert"));
    anna.Proxy.Load(PlanID, QStringLiteral("Plan"));
    bert.Proxy.Load(PlanID, QStringLiteral("Plan"));
    ASSERT_EQ(anna.Plan->Raeume()->Count(), 2);

    TZETTermin* appointment = anna.Plan->Veranstaltungen()->GetItem(0)->Termine()->GetItem(0);
    appointment->Raeume()->Remove(anna.Plan->Raeume()->Find(QStringLiteral("R1")));
    appointment->Raeume()->Add(anna.Plan->Raeume()->Find(QStringLiteral("R2")));
    QString message;
    EXPECT_EQ(anna.Proxy.Synchronize(message), TMarletRemoteStorageSynchronizeResult::ssrNoNewData);
    EXPECT_EQ(bert.Proxy.Synchronize(message), TMarletRemoteStorageSynchronizeResult::ssrNewData);
    const TZETTermin* seen = bert.Plan->Veranstaltungen()->GetItem(0)->Termine()->GetItem(0);
    ASSERT_EQ(seen->Raeume()->Count(), 1);
    EXPECT_EQ(seen->Raeume()->GetItem(0)->Kuerzel(), QStringLiteral("R2"));

    // A user without rights on the document gets "not found" for every method.
    TSide carl(Server.Port(), QStringLiteral("carl"));
    try {
        carl.Proxy.Load(PlanID, QStringLiteral("Plan"));
        ADD_FAILURE() << "loaded";
    } catch (const EMarletRemoteStorageServiceError& e) {
        EXPECT_EQ(e.ErrorCode(), 1);
    }
    EXPECT_EQ(carl.Plan->Raeume()->Count(), 0);
}

} // namespace tTestPlanServer_
