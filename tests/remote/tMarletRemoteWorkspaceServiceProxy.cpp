/*
 * Runs the remote workspace proxy and the server information proxy against a test server at
 * 127.0.0.1. The fixture puts one zipped workspace into the test storage, hands that storage to
 * the server and starts it; test clients then bring their own channel, login and workspace copy. A
 * change goes from a client's change log through Synchronize to the server, is fetched by the
 * other client's polling thread and is played back by that client's Synchronize. Two tests need no
 * server: they check the password rule and the byte form of the information records.
 */
#include <gtest/gtest.h>

#include <QString>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "foundation/MarletDataObjects.h"
#include "foundation/MarletGuid.h"
#include "remote/MarletRemoteClient.h"
#include "remote/MarletRemoteServerInfo.h"
#include "remote/MarletRemoteServerInfoServiceProxy.h"
#include "remote/MarletRemoteStorageServiceProxy.h"
#include "remote/MarletRemoteWorkspace.h"
#include "remote/MarletRemoteWorkspaceServiceProxy.h"
#include "remote/MarletTCPRemoteChannel.h"
#include "tests/remote/RemoteTestSupport.h"
#include "tools/TestPlanServer.h"
#include "tools/TestPlanStorage.h"

using Proxy = TMarletRemoteWorkspaceServiceProxy;

// "Abcdef1!x" shows how the parts add up: nine characters, one capital, one digit and one special
// character give 50 + 3 + 4 + 5 + 5, and three kinds add 25, which makes 92. Two kinds add 15. The
// sum is not cut off at 100: "AB12!?cdefgh" reaches 115.
TEST(MarletRemoteWorkspaceServiceProxy, PasswordStrengthFollowsTheRule)
{
    struct TCase
    {
        const char* Password;
        // Zero marks a password that is too short. Eight blanks get it too, while the blank in
        // "abcd efgh" counts for the length but is no special character, so the 15 for lower case
        // only still come off.
        int Score;
        const char* Text;
    };
    // Scores by hand: 50 + 3 per character over 8 + 4 per upper-case
    // letter + 5 per digit + 5 per special character + the bonus for kinds,
    // less 15 for lower case only and 35 for digits only.
    const std::vector<TCase> cases = {
        {"abcdefg", 0, "Kennwort muss mindestens 8 Zeichen lang sein."},
        {"A1!bcde", 0, "Kennwort muss mindestens 8 Zeichen lang sein."},
        {"abcdefgh", 35, "Kennwortstärke ist schwach."},
        {"12345678", 55, "Kennwortstärke ist durchschnittlich."},
        {"Abcdef1!x", 92, "Kennwortstärke ist gut."},
        {"        ", 0, "Kennwort muss mindestens 8 Zeichen lang sein."},
        {"abcd efgh", 38, "Kennwortstärke ist schwach."},      // 50 + 3 - 15
        {"Abcdefgh", 54, "Kennwortstärke ist durchschnittlich."}, // one kind: no bonus
        {"Abcdefg1", 74, "Kennwortstärke ist durchschnittlich."}, // 50 + 4 + 5 + 15
        {"abc,defg", 55, "Kennwortstärke ist durchschnittlich."}, // the comma is special
        {"AB12!?cdefgh", 50 + 12 + 8 + 10 + 10 + 25, "Kennwortstärke ist herrvorragend."},
        {"abcdefg\xc3\x84", 50, "Kennwortstärke ist durchschnittlich."}, // Ä is no A to Z
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Password);
        // The minimum of 8 counts QString characters, not bytes: the case ending in Ä has nine
        // bytes in UTF-8 but eight characters, so it earns no extra 3 and stays at 50.
        const int score = Proxy::GetPasswordStrength(QString::fromUtf8(c.Password), 8);
        EXPECT_EQ(score, c.Score);
        EXPECT_EQ(Proxy::PasswordStrengthText(score), QString::fromUtf8(c.Text));
    }
}

namespace tMarletRemoteWorkspaceServiceProxy_ {

// The order of the members matters: Client takes the address of Channel, so Channel has to be
// built before it and destroyed after it.
struct TWorkspaceClient
{
    TWorkspaceClient(uint16_t APort, const QString& AUser, const QString& APassword)
    {
        Channel.SetRemoteHost(QStringLiteral("127.0.0.1"));
        Channel.SetRemotePort(APort);
        Channel.Deadline = 3000;
        Client.SetUserName(AUser);
        Client.SetPassword(APassword);
    }
    TMarletTCPRemoteChannel Channel;
    TMarletRemoteClient Client{&Channel};
    TMarletDataPtr<TMarletRemoteWorkspace> Workspace{NewDataObject<TMarletRemoteWorkspace>()};
};

// The polling test finds the user anna by name after loading, so it depends on this record. The
// returned bytes stay valid when w is released at the end.
QByteArray WorkspaceTestImage()
{
    TMarletDataPtr<TMarletRemoteWorkspace> w(NewDataObject<TMarletRemoteWorkspace>());
    auto* user = NewDataObject<TMarletRemoteWorkspaceUser>(w->Users());
    w->Users()->Add(user);
    user->SetName(QStringLiteral("anna"));
    user->SetLastname(QStringLiteral("Schmidt"));
    return MarletRemoteStorage::ZippedStorage(w.get());
}

// GoogleTest builds a new fixture for each test, so a password changed in one test has its first
// value again in the next.
struct WorkspaceFixture : ::testing::Test
{
    void SetUp() override
    {
        Server.ReadTimeout = 3000;
        Server.AddUser(QStringLiteral("anna"), QStringLiteral("Alt-Kennwort1"));
        Server.AddUser(QStringLiteral("bert"), QStringLiteral("Bert-Kennwort2"));
        Storage.AddDocument(TMarletGuid(), WorkspaceTestImage());
        Server.SetWorkspaceStorage(&Storage);
        Server.Start();
    }
    std::unique_ptr<TWorkspaceClient> NewClient(const QString& AUser = QStringLiteral("anna"),
                                                const QString& APassword = QStringLiteral("Alt-Kennwort1"))
    {
        return std::make_unique<TWorkspaceClient>(Server.Port(), AUser, APassword);
    }

    // Storage stands before Server and is therefore destroyed after it, because the server was
    // given its address. The cast makes the base pointer the lambda's return type.
    platform::TTestPlanStorage Storage{
        [] { return static_cast<TMarletDataStorage*>(NewDataObject<TMarletRemoteWorkspace>()); }};
    platform::TTestPlanServer Server;
};

} // namespace tMarletRemoteWorkspaceServiceProxy_

using MarletRemoteWorkspaceService = tMarletRemoteWorkspaceServiceProxy_::WorkspaceFixture;

TEST_F(MarletRemoteWorkspaceService, TheServerDecidesOnAPasswordChange)
{
    auto side = NewClient();
    Proxy proxy(&side->Client, nullptr);
    struct TCase
    {
        const char* What;
        const char* Old;
        const char* New;
        uint16_t Code; // 0: accepted
    };
    // The order counts, as the cases share one server. The first three leave the password alone;
    // the fourth changes it, so the fifth fails with code 1 on the password that was right before.
    // Code 2 refuses the new password: "abcdefgh" is long enough but scores just 35.
    const std::vector<TCase> cases = {
        {"wrong old password", "falsch", "Neu-Kennwort-9", 1},
        {"too short", "Alt-Kennwort1", "Ab1!", 2},
        {"too weak", "Alt-Kennwort1", "abcdefgh", 2},
        {"accepted", "Alt-Kennwort1", "Neu-Kennwort-9", 0},
        // The old password is the new one now.
        {"old one again", "Alt-Kennwort1", "Noch-Neuer-7", 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        try {
            proxy.ChangePassword(QString::fromUtf8(c.Old), QString::fromUtf8(c.New));
            // A case that expects a refusal fails here if the call returns normally.
            EXPECT_EQ(c.Code, 0);
        } catch (const EMarletRemoteWorkspaceServiceError& e) {
            EXPECT_EQ(e.ErrorCode(), c.Code);
            EXPECT_FALSE(e.Message().isEmpty());
        }
    }
    // Fresh logins show that the change took effect on the server and not just in the first
    // client.
    auto again = NewClient(QStringLiteral("anna"), QStringLiteral("Neu-Kennwort-9"));
    EXPECT_NO_THROW(again->Client.Login());
    auto old = NewClient();
    EXPECT_THROW(old->Client.Login(), EMarletRemoteError);
}

TEST_F(MarletRemoteWorkspaceService, ChangesOfOneClientReachTheOtherByPolling)
{
    auto first = NewClient();
    auto second = NewClient(QStringLiteral("bert"), QStringLiteral("Bert-Kennwort2"));
    Proxy one(&first->Client, first->Workspace.get());
    Proxy two(&second->Client, second->Workspace.get());
    two.PollInterval = 20;
    two.SetServerPolling(true);
    one.Load();
    two.Load();
    EXPECT_EQ(one.Status(), TMarletRemoteWorkspaceStatus::wsOnline);
    ASSERT_NE(second->Workspace->Users()->Find(QStringLiteral("anna")), nullptr);

    // An empty local log sends nothing.
    const int before = Server.ConnectionCount();
    QString message;
    EXPECT_EQ(one.Synchronize(message), TMarletRemoteWorkspaceSynchronizeResult::wsrNoNewData);
    EXPECT_EQ(Server.ConnectionCount(), before);

    first->Workspace->Users()->Find(QStringLiteral("anna"))->SetLastname(QStringLiteral("Meyer"));
    // The result tells of changes coming in, not of those going out: the new name is sent, yet the
    // answer is wsrNoNewData. The emptied change log shows that it was sent.
    EXPECT_EQ(one.Synchronize(message), TMarletRemoteWorkspaceSynchronizeResult::wsrNoNewData);
    EXPECT_TRUE(first->Workspace->ChangeLog()->IsEmpty());
    // The polling thread fetches the change; Synchronize plays it back.
    for (int i = 0; i < 200; ++i) {
        // The polling thread fills this log, so it is read under the client's lock, which is
        // released before the sleep to let the thread work. The wait gives up after 200 rounds of
        // 10 ms, about 2 s.
        second->Client.Lock();
        const bool fetched = !two.ServerChangeLog()->IsEmpty();
        second->Client.Unlock();
        if (fetched)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(two.Synchronize(message), TMarletRemoteWorkspaceSynchronizeResult::wsrNewData);
    EXPECT_EQ(second->Workspace->Users()->Find(QStringLiteral("anna"))->Lastname(), QStringLiteral("Meyer"));
    // The second client goes first: its polling thread must not take the
    // scripted answers meant for the first.
    two.Close();
    EXPECT_EQ(two.Status(), TMarletRemoteWorkspaceStatus::wsOffline);
    EXPECT_EQ(second->Workspace->Users()->Count(), 0);

    // Code 2 is a conflict with the server's text; any other code raises.
    first->Workspace->Users()->Find(QStringLiteral("anna"))->SetLastname(QStringLiteral("Kunz"));
    // A scripted error needs a request to answer. The name was changed first because Synchronize
    // sends nothing while the log is empty.
    Server.ScriptResponseError(2, QStringLiteral("Konflikt im Arbeitsbereich"));
    EXPECT_EQ(one.Synchronize(message), TMarletRemoteWorkspaceSynchronizeResult::wsrConflict);
    EXPECT_EQ(message, QStringLiteral("Konflikt im Arbeitsbereich"));
    // A conflict keeps the change in the log, so the next Synchronize has something to send and
    // meets the second scripted error.
    EXPECT_FALSE(first->Workspace->ChangeLog()->IsEmpty());
    Server.ScriptResponseError(1, QStringLiteral("Fehler"));
    try {
        one.Synchronize(message);
        ADD_FAILURE() << "no error";
    } catch (const EMarletRemoteWorkspaceServiceError& e) {
        EXPECT_EQ(e.ErrorCode(), 1);
    }
    // The operation state is reset even when Synchronize is left by an exception.
    EXPECT_EQ(one.Operation(), TMarletRemoteWorkspaceOperation::woNone);
}

TEST_F(MarletRemoteWorkspaceService, ServerAndSessionInformationDecode)
{
    auto first = NewClient();
    auto second = NewClient(QStringLiteral("bert"), QStringLiteral("Bert-Kennwort2"));
    // Both clients log in before the query, since the session list is expected to hold one entry
    // for each of them, anna before bert.
    first->Client.Login();
    second->Client.Login();
    Server.ServerVersion = QStringLiteral("6.0.173 Test");
    TMarletRemoteServerInfoServiceProxy proxy(&first->Client);
    std::unique_ptr<TMarletRemoteServerInfo> info = proxy.GetServerInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->ServerVersion, QStringLiteral("6.0.173 Test"));
    EXPECT_GE(info->NumberOfProcessors, 1u);
    EXPECT_GT(info->ServerTimeStamp, 0);
    std::unique_ptr<TMarletRemoteSessionInfoList> sessions = proxy.GetServerSessionInfo();
    ASSERT_TRUE(sessions);
    ASSERT_EQ(sessions->GetCount(), 2);
    EXPECT_EQ(sessions->Items(0)->UserName, QStringLiteral("anna"));
    EXPECT_EQ(sessions->Items(1)->UserName, QStringLiteral("bert"));
    EXPECT_LE(sessions->Items(0)->Created, sessions->Items(0)->LastAccessed);
    Server.ScriptResponseError(7, QStringLiteral("Nicht erlaubt"));
    try {
        proxy.GetServerInfo();
        ADD_FAILURE() << "no error";
    } catch (const EMarletRemoteServerInfoError& e) {
        EXPECT_EQ(e.ErrorCode(), 7);
        EXPECT_EQ(e.Message(), QStringLiteral("Nicht erlaubt"));
    }
}

// The byte form of the server record, built by hand: Cardinal, Byte,
// string, 8-byte date-time, string.
TEST(MarletRemoteServerInfo, ReadsItsByteForm)
{
    QByteArray bytes = remotetest::Int32Bytes(4);
    bytes.append(char(9));
    bytes.append(remotetest::StringBytes(QStringLiteral("Linux")));
    // Halves and quarters have an exact binary form, so the doubles in this test can be compared
    // without a tolerance.
    const double stamp = 45000.5;
    bytes.append(reinterpret_cast<const char*>(&stamp), 8);
    bytes.append(remotetest::StringBytes(QStringLiteral("6.0")));
    TMarletRemoteServerInfo info;
    // The number of bytes read must equal the size; a smaller one would mean that a field was
    // missed or read too short.
    EXPECT_EQ(remotetest::ReadProperties(bytes, &info), bytes.size());
    EXPECT_EQ(info.NumberOfProcessors, 4u);
    EXPECT_EQ(info.ProcessorArchitecture, 9);
    EXPECT_EQ(info.WindowsVersion, QStringLiteral("Linux"));
    EXPECT_EQ(info.ServerTimeStamp, 45000.5);
    EXPECT_EQ(info.ServerVersion, QStringLiteral("6.0"));
    // Writing the record must give the same bytes again, so that reading and writing agree on
    // order and width.
    EXPECT_EQ(remotetest::PropertiesBytes(&info), bytes);

    QByteArray session;
    const double created = 45000.25, accessed = 45000.75;
    session.append(reinterpret_cast<const char*>(&created), 8);
    session.append(reinterpret_cast<const char*>(&accessed), 8);
    session.append(remotetest::StringBytes(QStringLiteral("anna")));
    TMarletRemoteSessionInfo record;
    EXPECT_EQ(remotetest::ReadProperties(session, &record), session.size());
    EXPECT_EQ(record.Created, created);
    EXPECT_EQ(record.LastAccessed, accessed);
    EXPECT_EQ(record.UserName, QStringLiteral("anna"));
}
