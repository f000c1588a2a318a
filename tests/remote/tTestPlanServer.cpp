#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <functional>

#include "foundation/MarletIO.h"
#include "foundation/MarletSockets.h"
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
bool WaitForCount(const platform::TTestPlanServer& AServer, int ACount)
{
    for (int i = 0; i < 300 && AServer.ConnectionCount() < ACount; ++i)
        QThread::msleep(10);
    return AServer.ConnectionCount() >= ACount;
}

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
        // "dora" may open the plan but edit nothing (all editing levels 0),
        // "emil" may edit his own objects but not open the plan (login 1).
        for (const char* name : {"anna", "bert", "carl", "dora", "emil"}) {
            auto* user = AddToList<TMarletRemoteWorkspaceUser>(w->Users());
            user->SetName(QString::fromLatin1(name));
            user->SetPassword(QString::fromLatin1(name) + QStringLiteral("-pw"));
            if (user->Name() == QStringLiteral("carl"))
                continue;
            auto* access = AddToList<TMarletRemoteWorkspaceUserAccess>(document->UserAccess());
            access->SetUser(user);
            const bool emil = user->Name() == QStringLiteral("emil");
            Grant(access, QStringLiteral("TesmarOndo.Login"), emil ? 1 : 2);
            const int32_t edit = user->Name() == QStringLiteral("dora") ? 0 : (emil ? 2 : 4);
            for (const char* policy : {"TesmarOndo.EditRooms", "TesmarOndo.EditAbsences"})
                Grant(access, QString::fromLatin1(policy), edit);
        }
        PlanID = document->ID();
        PlanFile = document->FileName();
        plan->SaveToFile(document->FileName());
        WorkspaceFile = Dir.filePath(QStringLiteral("Tesmar.workspace"));
        w->SaveToFile(WorkspaceFile);
        TMarletDataAbstractObject::Release(w);
        Prepare(Server);
        Server.Start();
    }

    void Prepare(platform::TTestPlanServer& AServer)
    {
        AServer.ReadTimeout = 3000;
        AServer.FailedLoginDelay = 100;
        AServer.LoadWorkspace(WorkspaceFile);
        AServer.SetDocumentFactory([] { return static_cast<TMarletDataStorage*>(NewDataObject<TZETPlan>()); });
    }

    // The error code a storage operation raises; 0 for none.
    static uint16_t CodeOf(const std::function<void()>& AnOperation)
    {
        try {
            AnOperation();
        } catch (const EMarletRemoteError& e) {
            return e.ErrorCode();
        }
        return 0;
    }

    QTemporaryDir Dir;
    TMarletGuid PlanID;
    QString PlanFile;
    QString WorkspaceFile;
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

// The levels the client tests are the server's rules too: opening needs
// the login level 2, syncing changes an editing level of 2, replacing the
// whole plan one of 4. A user who may not edit cannot replace the plan
// with an empty one.
TEST_F(LivePlanServer, EveryStorageMethodChecksThePolicyLevels)
{
    using Sync = TMarletRemoteStorageSynchronizeResult;
    TSide anna(Server.Port(), QStringLiteral("anna"));
    anna.Proxy.Load(PlanID, QStringLiteral("Plan"));
    TSide dora(Server.Port(), QStringLiteral("dora"));
    dora.Proxy.Load(PlanID, QStringLiteral("Plan"));
    ASSERT_EQ(dora.Plan->Raeume()->Count(), 2);
    QString message;
    EXPECT_EQ(dora.Proxy.Synchronize(message), Sync::ssrNoNewData) << "pulling is reading";
    dora.Plan->Raeume()->GetItem(0)->SetBezeichnung(QStringLiteral("Doras Raum"));
    EXPECT_EQ(dora.Proxy.Synchronize(message), Sync::ssrConflict);
    EXPECT_EQ(message, QStringLiteral("Sie haben keine Berechtigung, dieses Dokument zu ändern."));
    EXPECT_FALSE(dora.Plan->ChangeLog()->IsEmpty()) << "the refused change stays with its author";
    dora.Plan->Raeume()->Clear();
    EXPECT_EQ(CodeOf([&] { dora.Proxy.Store(); }), 5);

    TSide emil(Server.Port(), QStringLiteral("emil"));
    EXPECT_EQ(CodeOf([&] { emil.Proxy.Load(PlanID, QStringLiteral("Plan")); }), 5);
    emil.Plan->Raeume()->Clear();
    EXPECT_EQ(CodeOf([&] { emil.Proxy.Store(PlanID, QStringLiteral("Plan")); }), 5);

    // Nothing of it reached the others.
    EXPECT_EQ(anna.Proxy.Synchronize(message), Sync::ssrNoNewData);
    ASSERT_EQ(anna.Plan->Raeume()->Count(), 2);
    EXPECT_EQ(anna.Plan->Raeume()->GetItem(0)->Bezeichnung(), QString());
    TSide bert(Server.Port(), QStringLiteral("bert"));
    bert.Proxy.Load(PlanID, QStringLiteral("Plan"));
    EXPECT_EQ(bert.Plan->Raeume()->Count(), 2);
}

// Every accepted change is on disk before it is answered: a server started
// again on the same files (after a crash) has it, under the same GUID, and
// takes its port again at once although connections linger there.
TEST_F(LivePlanServer, ARestartedServerKeepsEveryAcceptedChangeAndItsPort)
{
    Server.Stop();
    platform::TTestPlanServer first;
    Prepare(first);
    first.PersistDocuments = true;
    first.Start();
    const uint16_t port = first.Port();
    {
        TSide anna(port, QStringLiteral("anna"));
        anna.Proxy.Load(PlanID, QStringLiteral("Plan"));
        anna.Plan->Raeume()->Find(QStringLiteral("R2"))->SetBezeichnung(QStringLiteral("Musiksaal"));
        QString message;
        ASSERT_EQ(anna.Proxy.Synchronize(message), TMarletRemoteStorageSynchronizeResult::ssrNoNewData) << message.toStdString();
    }
    // A client still connected when the server goes: its connection lingers
    // on the port.
    TMarletTCPSocket lingering;
    lingering.SetRemoteHost(QStringLiteral("127.0.0.1"));
    lingering.SetRemotePort(port);
    lingering.CreateSocket();
    lingering.Connect();
    ASSERT_TRUE(WaitForCount(first, 2));
    first.Stop();

    platform::TTestPlanServer second;
    Prepare(second);
    second.RequestedPort = port;
    ASSERT_NO_THROW(second.Start());
    TSide bert(port, QStringLiteral("bert"));
    bert.Proxy.Load(PlanID, QStringLiteral("Plan"));
    EXPECT_EQ(bert.Plan->Raeume()->Find(QStringLiteral("R2"))->Bezeichnung(), QStringLiteral("Musiksaal"));
}

// A client that connects and says nothing, or one that sends a command now
// and then for ever, holds its own connection only: the others are served
// meanwhile, and the slow one is cut at the connection's deadline.
TEST_F(LivePlanServer, OneSlowClientDoesNotHoldTheOthers)
{
    Server.Stop();
    platform::TTestPlanServer server;
    Prepare(server);
    server.ReadTimeout = 10000;
    server.ConnectionDeadline = 1500;
    server.Start();
    TMarletTCPSocket silent;
    silent.SetRemoteHost(QStringLiteral("127.0.0.1"));
    silent.SetRemotePort(server.Port());
    silent.CreateSocket();
    silent.Connect();
    TMarletTCPSocket dribbling;
    dribbling.SetRemoteHost(QStringLiteral("127.0.0.1"));
    dribbling.SetRemotePort(server.Port());
    dribbling.CreateSocket();
    dribbling.Connect();

    TMarletTCPRemoteChannel channel;
    channel.SetRemoteHost(QStringLiteral("127.0.0.1"));
    channel.SetRemotePort(server.Port());
    channel.CallDeadline = 1000;
    TMarletRemoteClient client(&channel);
    EXPECT_NO_THROW(client.Ping()) << "a silent connection held the server";

    // Pings one after another, each answered at once: the connection ends at
    // its deadline all the same (the server closes it, a read gives 0 bytes).
    QElapsedTimer clock;
    clock.start();
    bool closed = false;
    char answer = 0;
    while (!closed && clock.elapsed() < 8000) {
        const char ping = 5;
        if (dribbling.Send(&ping, 1) != 1)
            break;
        if (!dribbling.Poll(1000, TMarletSocketSelectMode::ssmRead))
            continue;
        closed = dribbling.Recv(&answer, 1) <= 0;
        QThread::msleep(50);
    }
    EXPECT_TRUE(closed);
    EXPECT_LT(clock.elapsed(), 5000);
}

// Wrong passwords for a user name are answered ever more slowly; the right
// one still logs in and starts the count afresh.
TEST_F(LivePlanServer, RepeatedWrongPasswordsAreSlowedDown)
{
    TMarletTCPRemoteChannel channel;
    channel.SetRemoteHost(QStringLiteral("127.0.0.1"));
    channel.SetRemotePort(Server.Port());
    TMarletRemoteClient client(&channel);
    client.SetUserName(QStringLiteral("anna"));
    std::vector<qint64> waits;
    for (int i = 0; i < 3; ++i) {
        client.SetPassword(QStringLiteral("falsch"));
        QElapsedTimer clock;
        clock.start();
        EXPECT_THROW(client.Login(), EMarletRemoteError);
        waits.push_back(clock.elapsed());
    }
    // 100, 200 and 400 ms at least (FailedLoginDelay doubled each time).
    EXPECT_GE(waits[0], 100);
    EXPECT_GE(waits[2], 400);
    client.SetPassword(QStringLiteral("anna-pw"));
    EXPECT_NO_THROW(client.Login());
}

// The server keeps no more than its clients need: sessions end after their
// time without a call, a change log goes once every session has it, and no
// byte log is kept unless asked for.
TEST_F(LivePlanServer, MemoryStaysBoundedSessionsExpireAndLogsArePruned)
{
    Server.Stop();
    platform::TTestPlanServer server;
    Prepare(server);
    server.SessionTimeout = 400;
    server.Start();
    auto anna = std::make_unique<TSide>(server.Port(), QStringLiteral("anna"));
    auto bert = std::make_unique<TSide>(server.Port(), QStringLiteral("bert"));
    anna->Proxy.Load(PlanID, QStringLiteral("Plan"));
    bert->Proxy.Load(PlanID, QStringLiteral("Plan"));
    EXPECT_EQ(server.SessionCount(), 2);
    QString message;
    anna->Plan->Raeume()->GetItem(0)->SetBezeichnung(QStringLiteral("Eins"));
    ASSERT_EQ(anna->Proxy.Synchronize(message), TMarletRemoteStorageSynchronizeResult::ssrNoNewData);
    EXPECT_EQ(server.HeldChangeLogCount(PlanID), 1) << "bert does not have it yet";
    ASSERT_EQ(bert->Proxy.Synchronize(message), TMarletRemoteStorageSynchronizeResult::ssrNewData);
    EXPECT_EQ(server.HeldChangeLogCount(PlanID), 0);
    EXPECT_TRUE(server.Connections().empty());

    // bert goes silent; after the session time anna's next call ends his
    // session, and the log of anna's next change is not kept for him.
    for (int i = 0; i < 6; ++i) {
        QThread::msleep(100);
        anna->Client.ForceKeepAlive();
    }
    anna->Plan->Raeume()->GetItem(0)->SetBezeichnung(QStringLiteral("Zwei"));
    ASSERT_EQ(anna->Proxy.Synchronize(message), TMarletRemoteStorageSynchronizeResult::ssrNoNewData);
    EXPECT_EQ(server.SessionCount(), 1);
    EXPECT_EQ(server.HeldChangeLogCount(PlanID), 0);
    EXPECT_EQ(bert->Proxy.Synchronize(message), TMarletRemoteStorageSynchronizeResult::ssrChangeLogOutOfSync);
}

// Dropped sessions (a restart) hold no change logs: before this, every
// session a long run had dropped kept each later log of its document, so
// the logs to relay grew without end.
TEST_F(LivePlanServer, DroppedSessionsHoldNoChangeLogs)
{
    auto anna = std::make_unique<TSide>(Server.Port(), QStringLiteral("anna"));
    auto bert = std::make_unique<TSide>(Server.Port(), QStringLiteral("bert"));
    anna->Proxy.Load(PlanID, QStringLiteral("Plan"));
    bert->Proxy.Load(PlanID, QStringLiteral("Plan"));
    Server.DropSessions();
    EXPECT_EQ(Server.SessionCount(), 0);
    // anna logs in again and loads; her change is kept for nobody.
    auto again = std::make_unique<TSide>(Server.Port(), QStringLiteral("anna"));
    again->Proxy.Load(PlanID, QStringLiteral("Plan"));
    QString message;
    again->Plan->Raeume()->GetItem(0)->SetBezeichnung(QStringLiteral("Drei"));
    ASSERT_EQ(again->Proxy.Synchronize(message), TMarletRemoteStorageSynchronizeResult::ssrNoNewData);
    EXPECT_EQ(Server.HeldChangeLogCount(PlanID), 0);
}

} // namespace tTestPlanServer_
