/*
 * Runs the remote client over a real TCP channel against a test server in the same process and
 * compares the bytes of both directions. An operation opens the channel, sends a command byte with
 * its data, reads a status and ends the connection with a 0 byte, unless an outer open keeps the
 * channel in use. The server can be scripted to return chosen statuses or raw answers, which
 * drives the login, retry and error paths. Byte checks wait until the server has finished the
 * connection, because its log is complete only then. Two tests at the end replace the server by a
 * stalling peer to check the time limits and the wait hook.
 */
#include <gtest/gtest.h>

#include "foundation/MarletSockets.h"
#include "remote/MarletRemoteUserWorkspace.h"
#include "remote/MarletRemoteUtils.h"
#include "remote/MarletTCPRemoteChannel.h"
#include "support/TestSupport.h"
#include "tests/remote/RemoteStallingPeer.h"
#include "tests/remote/RemoteTestSupport.h"
#include "tools/TestPlanServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <functional>
#include <optional>

namespace tMarletRemoteClient_ {

using remotetest::GuidBytes;
using remotetest::Int32Bytes;
using remotetest::StringBytes;
using testsupport::Bytes;

const QString kVersion = QStringLiteral("6.0.173");
const QString kUser = QStringLiteral("anna");
const QString kPassword = QStringLiteral("geheim");

// The client's login command as the protocol defines it.
QByteArray LoginCommand()
{
    // The leading 1 is the command number, the same one that ScriptStatus takes as its first
    // argument. The tests also use 2 for logoff, 3 for a request, 4 for keep-alive and 5 for ping.
    return Bytes({1}) + StringBytes(kVersion) + StringBytes(kUser) + StringBytes(kPassword);
}

// The server's successful login answer without a profile.
QByteArray LoginAnswer(const TGUID& Session)
{
    // Status 0, the new session, then a flag byte: 0 means that no profile follows, 1 announces
    // one.
    return Bytes({0}) + GuidBytes(Session) + Bytes({0});
}

class MarletRemoteClient : public ::testing::Test
{
protected:
    // The port is known only once the server has started, so Start has to come before
    // SetRemotePort.
    void SetUp() override
    {
        Server.ReadTimeout = 3000;
        Server.IdleTimeout = 20000;
        Server.KeepByteLog = true;
        Server.Start();
        Channel.SetRemoteHost(QStringLiteral("127.0.0.1"));
        Channel.SetRemotePort(Server.Port());
        // TimeOut is the length of one wait round, Deadline the limit for a whole read, so a read
        // may take several rounds of 200 ms before it fails at 3000 ms.
        Channel.TimeOut = 200;
        Channel.Deadline = 3000;
        Channel.ConnectTimeOut = 3000;
        Client.SetVersion(kVersion);
        Client.SetUserName(kUser);
        Client.SetPassword(kPassword);
    }

    // The log once Count connections have ended.
    std::vector<platform::TTestPlanServer::ConnectionLog> Log(int Count)
    {
        // EXPECT instead of ASSERT, because googletest's fatal checks need a function returning
        // void. After a timeout the log may therefore be short, and callers assert its size before
        // they index it.
        EXPECT_TRUE(Server.WaitForFinished(Count, 5000));
        return Server.Connections();
    }

    // Sessions are numbered in the order the server issued them, from 0. An index past the end
    // gives a default GUID, so a missing login shows up as a failed comparison and not as an
    // access outside the vector.
    TGUID Session(size_t Index) const
    {
        const std::vector<TGUID> issued = Server.IssuedSessions();
        return Index < issued.size() ? issued[Index] : TGUID();
    }

    void PrepareRequest()
    {
        // These values are repeated as bytes in kRequestBytes, so a change here has to be made
        // there too.
        Client.Request()->SetServiceID(4);
        Client.Request()->SetID(2);
        Client.Request()->ParamsQueue()->PushLongInt(7);
    }

    // The order of the members matters: Client keeps a pointer to Channel, and members are
    // destroyed in reverse order, so the client goes first, then its channel, and the server last.
    platform::TTestPlanServer Server;
    TMarletTCPRemoteChannel Channel;
    TMarletRemoteClient Client{&Channel};
};

// The request of PrepareRequest and its echo, as bytes.
const QByteArray kRequestBytes = Bytes({4, 0, 2, 0}) + Int32Bytes(1) + Bytes({8, 7, 0, 0, 0});
// The request starts with service 4 and ID 2, two bytes each with the low byte first; the answer
// has a two-byte error code of 0 there. Both go on with the value count 1, the type byte 8 and the
// number 7 in four bytes.
const QByteArray kEchoBytes = Bytes({0, 0}) + Int32Bytes(1) + Bytes({8, 7, 0, 0, 0});

TEST_F(MarletRemoteClient, ALoggedOutCallLogsInAndSendsOnOneConnection)
{
    int logins = 0;
    Client.OnLogin = [&](TMarletRemoteClient*) { ++logins; };
    PrepareRequest();
    Client.Call();
    EXPECT_EQ(logins, 1);
    EXPECT_TRUE(Client.Connected());
    // The default answer of the server echoes the parameters, so popping 7 proves the whole way
    // there and back.
    EXPECT_EQ(Client.Response()->ParamsQueue()->PopLongInt(), 7);
    EXPECT_EQ(Client.Request()->ServiceID(), 4) << "the service survives the clearing";
    EXPECT_EQ(Client.Request()->ID(), 0);
    EXPECT_EQ(Client.Request()->ParamsQueue()->Size(), 0);

    const auto log = Log(1);
    ASSERT_EQ(log.size(), 1u);
    // One connection carries both commands: the login, then command 3 with the session it has just
    // received, the request itself and a single end byte.
    EXPECT_EQ(log[0].Received, LoginCommand() + Bytes({3}) + GuidBytes(Session(0)) + kRequestBytes + Bytes({0}));
    // The two zeros before the echo are separate statuses: the first accepts the session before
    // the request is sent, the second comes after the request and precedes the response.
    EXPECT_EQ(log[0].Sent, LoginAnswer(Session(0)) + Bytes({0, 0}) + kEchoBytes);
}

TEST_F(MarletRemoteClient, ALostSessionLogsInAgainOnTheSameConnectionAndResendsTheRequest)
{
    Client.Login();
    ASSERT_TRUE(Client.Connected());
    Server.DropSessions();
    // Waits until the login's connection is in the log. Clearing earlier could let it arrive
    // afterwards and be taken for the connection of the call.
    Log(1);
    Server.ClearLog();

    PrepareRequest();
    Client.Call();
    EXPECT_EQ(Client.Response()->ParamsQueue()->PopLongInt(), 7) << "the resent request kept its parameters";
    EXPECT_TRUE(TMarletGuid(Client.SessionID()) == TMarletGuid(Session(1)));

    const auto log = Log(1);
    ASSERT_EQ(log.size(), 1u);
    // Status 4 arrives after the session and before the request body, so the body appears once.
    // The client logs in, repeats command 3 with the new session and only then sends the
    // parameters.
    EXPECT_EQ(log[0].Received, Bytes({3}) + GuidBytes(Session(0)) + LoginCommand() + Bytes({3}) +
                                   GuidBytes(Session(1)) + kRequestBytes + Bytes({0}));
    EXPECT_EQ(log[0].Sent, Bytes({4}) + LoginAnswer(Session(1)) + Bytes({0, 0}) + kEchoBytes);
}

TEST_F(MarletRemoteClient, LogoffAndPingHaveTheirBytes)
{
    Client.Login();
    // Taken before the logoff, because the logoff command has to carry the session that it ends.
    const TGUID session = Client.SessionID();
    Client.Logoff();
    EXPECT_TRUE(Client.Disconnected());
    Client.Ping();
    const auto log = Log(3);
    ASSERT_EQ(log.size(), 3u);
    // Index 0 is the login; logoff and ping each have a connection of their own. Ping carries no
    // session, so it also works after the logoff.
    EXPECT_EQ(log[1].Received, Bytes({2}) + GuidBytes(session) + Bytes({0}));
    EXPECT_EQ(log[1].Sent, Bytes({0}));
    EXPECT_EQ(log[2].Received, Bytes({5, 0}));
    EXPECT_EQ(log[2].Sent, Bytes({0}));
}

TEST_F(MarletRemoteClient, KeepAliveSendsItsCommandAndStopsWhenTheSessionIsGone)
{
    Client.Login();
    const TGUID session = Client.SessionID();
    Client.ForceKeepAlive();
    const auto log = Log(2);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].Received, Bytes({4}) + GuidBytes(session) + Bytes({0}));
    EXPECT_EQ(log[1].Sent, Bytes({0}));

    // The timer sends it by itself, on the user-interface thread.
    Client.SetKeepAliveInterval(20);
    Client.SetKeepAlive(true);
    // The first timer command is answered with 0 and keeps the timer running, the second with 4
    // and stops it. Together with the login and the forced command that makes four connections,
    // the last at index 3.
    Server.ScriptStatus(4, {0, 4});
    // The timer fires only while events are processed, so the loop has to pump them itself. 300
    // rounds with 5 ms of sleep leave at least 1.5 s for two ticks 20 ms apart, and the bound
    // keeps a failing test from hanging.
    for (int round = 0; round < 300 && Client.KeepAlive(); ++round) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    EXPECT_FALSE(Client.KeepAlive()) << "an answer other than 0 switches keep-alive off";
    EXPECT_TRUE(Client.Connected());
    const auto later = Log(4);
    ASSERT_GE(later.size(), 4u);
    EXPECT_EQ(later[3].Received, Bytes({4}) + GuidBytes(session) + Bytes({0}));
    EXPECT_EQ(later[3].Sent, Bytes({4}));
}

TEST_F(MarletRemoteClient, NestedOpensShareOneConnectionAndSendOneEndByte)
{
    Channel.Open();
    Channel.Open();
    Client.Login(); // a third, nested open
    // The login's own open has been closed again; the two explicit ones remain.
    EXPECT_EQ(Channel.OpenCount(), 2);
    Client.Ping(); // skipped while the channel is in use
    Channel.Close();
    // Closing lowers the count from 2 to 1. The connection ends, and the end byte goes out, only
    // with the second Close.
    EXPECT_TRUE(Channel.IsOpen());
    Channel.Close();
    EXPECT_FALSE(Channel.IsOpen());
    const auto log = Log(1);
    ASSERT_EQ(log.size(), 1u);
    // No command 5 in the log: the ping returned without sending anything, as it must not write
    // into a connection that others are using.
    EXPECT_EQ(log[0].Received, LoginCommand() + Bytes({0}));
}

TEST_F(MarletRemoteClient, ScriptedStatusesGiveTheClientBehaviour)
{
    // One row per operation. LoggedInFirst selects a call with an existing session, Ping selects a
    // ping, and otherwise the client logs in, unless the name contains "call". A few names are
    // compared further down as well, so renaming a row can change what it tests.
    struct Case
    {
        const char* Name;
        std::function<void(platform::TTestPlanServer&)> Script;
        bool LoggedInFirst;
        bool Ping;
        std::optional<uint16_t> Code; // the remote error raised, none for success
        QString Message;
        bool ConnectedAfter;
        int LoginCommands; // login commands the client sent in the operation
    };
    const QString sessionRefused = QStringLiteral("Der Server hat die Sitzung nach wiederholter Anmeldung erneut abgelehnt.");
    // Statuses without a meaning of their own, such as 9 for a request or a second status 5,
    // surface as error 255. Status 4 leads to a new login, at most twice in one call: the third
    // refusal raises error 4 and leaves the client disconnected. An error code inside a response
    // is no exception; the caller finds it in the response.
    const Case cases[] = {
        {"login 0", [](auto&) {}, false, false, std::nullopt, {}, true, 1},
        {"login 6", [](auto& s) { s.ScriptStatus(1, {6}); }, false, false, 6,
         QStringLiteral("Die Client-Version ist nicht kompatibel mit der Server-Version. Bitte aktualisieren Sie Ihren Client."),
         false, 1},
        {"login 7", [](auto& s) { s.ScriptStatus(1, {7}); }, false, false, 7,
         QStringLiteral("Die Server-Version ist nicht kompatibel mit der Client-Version. Bitte aktualisieren Sie Ihren Server."),
         false, 1},
        {"login 2", [](auto& s) { s.ScriptStatus(1, {2}); }, false, false, 2,
         QStringLiteral("Login konnte nicht erfolgreich ausgeführt werden. Möglicherweise ist der Benutzername oder das Kennwort falsch."),
         false, 1},
        {"request 3", [](auto& s) { s.ScriptStatus(3, {3}); }, true, false, 3,
         QStringLiteral("Service wurde nicht gefunden."), true, 0},
        {"service the server does not offer", [](auto& s) { s.SetServices({1}); }, true, false, 3,
         QStringLiteral("Service wurde nicht gefunden."), true, 0},
        {"request 0 then 5", [](auto& s) { s.ScriptSecondStatus({5}); }, true, false, 255,
         QStringLiteral("Unbekannter Fehler."), true, 0},
        {"request 9", [](auto& s) { s.ScriptStatus(3, {9}); }, true, false, 255,
         QStringLiteral("Unbekannter Fehler."), true, 0},
        {"request 4 once", [](auto& s) { s.ScriptStatus(3, {4}); }, true, false, std::nullopt, {}, true, 1},
        {"request 4 twice", [](auto& s) { s.ScriptStatus(3, {4, 4}); }, true, false, std::nullopt, {}, true, 2},
        {"request 4 three times", [](auto& s) { s.ScriptStatus(3, {4, 4, 4}); }, true, false, 4, sessionRefused,
         false, 2},
        {"second status 4", [](auto& s) { s.ScriptSecondStatus({4}); }, true, false, std::nullopt, {}, true, 1},
        {"login 6 inside a call", [](auto& s) { s.ScriptStatus(1, {6}); }, false, false, 6,
         QStringLiteral("Die Client-Version ist nicht kompatibel mit der Server-Version. Bitte aktualisieren Sie Ihren Client."),
         false, 1},
        {"response error code", [](auto& s) { s.ScriptResponseError(17, QStringLiteral("Plan gesperrt")); }, true,
         false, std::nullopt, {}, true, 0},
        {"ping 1", [](auto& s) { s.ScriptStatus(5, {1}); }, false, true, 1, QStringLiteral("Ping not successfull"),
         false, 0},
        {"ping 0", [](auto&) {}, false, true, std::nullopt, {}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh server and client for each row, so that no leftover script or session reaches
        // the next one.
        platform::TTestPlanServer server;
        server.KeepByteLog = true;
        server.ReadTimeout = 3000;
        server.Start();
        TMarletTCPRemoteChannel channel;
        channel.SetRemoteHost(QStringLiteral("127.0.0.1"));
        channel.SetRemotePort(server.Port());
        channel.Deadline = 3000;
        TMarletRemoteClient client(&channel);
        client.SetVersion(kVersion);
        client.SetUserName(kUser);
        client.SetPassword(kPassword);
        if (c.LoggedInFirst) {
            client.Login();
            ASSERT_TRUE(server.WaitForFinished(1, 5000));
            // Drops the connection of the preparing login, so that LoginCommands counts just the
            // logins of the operation itself and its connection is found at index 0.
            server.ClearLog();
        }
        // Scripted after the preparing login, which would otherwise use up a status meant for the
        // operation.
        c.Script(server);
        std::optional<uint16_t> code;
        QString message;
        try {
            if (c.Ping) {
                client.Ping();
            } else if (c.LoggedInFirst || std::string(c.Name).find("call") != std::string::npos) {
                // Also reached without a session by the row "login 6 inside a call": the refused
                // login then has to come out of Call with the same code and message as from Login.
                client.Request()->SetServiceID(4);
                client.Request()->ParamsQueue()->PushLongInt(7);
                client.Call();
            } else {
                client.Login();
            }
        } catch (const EMarletRemoteError& e) {
            code = e.ErrorCode();
            message = e.Message();
        }
        // Both sides are optional, so an unexpected error and a missing one fail here alike.
        EXPECT_EQ(code, c.Code);
        if (c.Code) {
            EXPECT_EQ(message, c.Message);
        }
        EXPECT_EQ(client.Connected(), c.ConnectedAfter);
        EXPECT_FALSE(channel.IsOpen());
        ASSERT_TRUE(server.WaitForFinished(1, 5000));
        const QByteArray received = server.Connections().at(0).Received;
        EXPECT_EQ(received.count(LoginCommand()), c.LoginCommands);
        // Holds for the failing rows too: the client ends the connection in an orderly way after
        // an error status.
        EXPECT_TRUE(received.endsWith('\0')) << "every operation ends with the end byte";
        if (c.Code == 3 && std::string(c.Name) == "request 3") {
            EXPECT_EQ(received, Bytes({3}) + GuidBytes(server.IssuedSessions().at(0)) + Bytes({0}))
                << "nothing but the end byte follows status 3";
        }
        if (std::string(c.Name) == "response error code") {
            EXPECT_EQ(client.Response()->ErrorCode(), 17);
            EXPECT_EQ(client.Response()->ErrorMessage(), QStringLiteral("Plan gesperrt"));
        }
        client.OnError = nullptr;
    }
}

TEST_F(MarletRemoteClient, TruncatedOrOversizedAnswersRaiseAndLeaveTheClientUsable)
{
    Client.Login();
    // The answers replace the response after the statuses. Two zero bytes lead to a value count,
    // as in kEchoBytes, while the error code {5, 0} leads to a message. The truncated rows
    // announce more than they deliver: two numbers of four bytes each, but just two bytes of the
    // first, or a message length of 10 followed by two bytes.
    struct Case
    {
        const char* Name;
        QByteArray Answer;
        bool Close;
        int64_t MaxResponse;
    } cases[] = {
        {"truncated queue", Bytes({0, 0}) + Int32Bytes(2) + Bytes({8, 1, 0}), true, 1 << 20},
        {"truncated message", Bytes({5, 0}) + Int32Bytes(10) + Bytes({'a', 0}), true, 1 << 20},
        {"oversized value count", Bytes({0, 0}) + Int32Bytes(0x7FFFFFFF), true, 1 << 20},
        {"oversized string", Bytes({0, 0}) + Int32Bytes(1) + Bytes({18}) + Int32Bytes(0x7FFFFFFF), true, 1 << 20},
        {"more than the response limit",
         Bytes({0, 0}) + Int32Bytes(1) + Bytes({18}) + StringBytes(QString(100, u'x')), false, 64},
        {"an object the call does not expect",
         Bytes({0, 0}) + Int32Bytes(1) + Bytes({0}) + Int32Bytes(1) +
             StringBytes(QStringLiteral("TMarletRemoteUserWorkspacePermission")) + StringBytes(QStringLiteral("P")) +
             Int32Bytes(1),
         false, 1 << 20},
        {"an unknown class", Bytes({0, 0}) + Int32Bytes(1) + Bytes({0}) + Int32Bytes(1) +
                                 StringBytes(QStringLiteral("TNichtDa")), false, 1 << 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The row with a limit of 64 sends a well-formed string of 100 characters, so the limit
        // alone has to stop the reading. The rows with 0x7FFFFFFF must fail on the announced size.
        Client.SetMaxResponseSize(c.MaxResponse);
        Server.ScriptRawResponse(c.Answer, c.Close);
        PrepareRequest();
        try {
            Client.Call();
            // Reached only when Call returns normally. Other exception types leave the test and
            // are reported by googletest.
            ADD_FAILURE() << "no error";
        } catch (const EMarletRemoteError& e) {
            EXPECT_EQ(e.ErrorCode(), MarletRemoteUtils::RemoteErrorBadAnswer);
        }
        EXPECT_FALSE(Channel.IsOpen());
        EXPECT_EQ(Client.Response()->ParamsQueue()->Size(), 0) << "nothing half-read stays";
        EXPECT_TRUE(Client.Connected()) << "a failed call keeps the session";
        // The raised limit and a normal call on the same client show that one bad answer has no
        // lasting effect. This call also needs the session that the failed one kept.
        Client.SetMaxResponseSize(TMarletRemoteClient::DefaultMaxResponseSize);
        PrepareRequest();
        Client.Call();
        EXPECT_EQ(Client.Response()->ParamsQueue()->PopLongInt(), 7);
    }
}

TEST_F(MarletRemoteClient, AnswersMayCreateTheClassesTheRequestExpects)
{
    Server.SetRequestHandler([](TMarletRemoteRequest&, TMarletRemoteResponse& Response) {
        Response.ParamsQueue()->PushObject(new TMarletRemoteUserWorkspacePermission(QStringLiteral("X"), 4), true);
    });
    TMarletRemoteRequest request(4);
    // Without this entry the answer would be refused, as the row "an object the call does not
    // expect" shows for the same class.
    request.AddExpectedClass(TMarletRemoteUserWorkspacePermission::StaticClassInfo());
    // This form of Call returns a response of its own, which the caller has to delete; the
    // client's Response() is a different object. The popped object likewise passes to the caller,
    // hence the second unique_ptr.
    std::unique_ptr<TMarletRemoteResponse> response(Client.Call(&request));
    ASSERT_TRUE(response);
    EXPECT_NE(response.get(), Client.Response());
    std::unique_ptr<TMarletRemoteUserWorkspacePermission> permission(
        response->ParamsQueue()->PopObjectAs<TMarletRemoteUserWorkspacePermission>());
    ASSERT_TRUE(permission);
    EXPECT_EQ(permission->PolicyName(), QStringLiteral("X"));
    EXPECT_EQ(permission->PolicyValue(), 4);
}

TEST_F(MarletRemoteClient, LoginReadsTheProfileAndALoginWithoutOneEmptiesOnlyTheFileSpace)
{
    TMarletRemoteUserWorkspace profile;
    profile.SetUserName(QStringLiteral("anna"));
    profile.SetLastname(QStringLiteral("Schmidt"));
    profile.SetTenant(QStringLiteral("Nord"));
    profile.SetAdmin(true);
    profile.SetCanChangePassword(false);
    auto* document = new TMarletRemoteUserWorkspaceDocument();
    document->SetName(QStringLiteral("Plan 2026"));
    document->SetID(TMarletGuid::NewGuid());
    document->Permissions()->Add(new TMarletRemoteUserWorkspacePermission(QStringLiteral("TesmarOndo.Login"), 2));
    profile.FileSpace()->Documents()->Add(document);
    Server.SetLoginProfile(&profile);

    Client.Login();
    // The pointer is taken once and read again after the second login, so the client has to update
    // its workspace in place and not replace the object.
    TMarletRemoteUserWorkspace* read = Client.UserWorkspace();
    EXPECT_EQ(read->UserName(), QStringLiteral("anna"));
    EXPECT_EQ(read->Lastname(), QStringLiteral("Schmidt"));
    // SetAdmin(true) was the only right given, so an administrator has to count as a
    // sub-administrator as well.
    EXPECT_TRUE(read->IsSubAdmin());
    EXPECT_FALSE(read->CanChangePassword());
    ASSERT_EQ(read->FileSpace()->Documents()->Count(), 1);
    EXPECT_EQ(read->FileSpace()->FindDocument(document->ID())->GetPolicyValue(QStringLiteral("TesmarOndo.Login")), 2);

    Client.Logoff();
    Server.SetLoginProfile(nullptr);
    Client.Login();
    // The flag byte 0 brings no new profile: name and tenant stay as they were, but the documents
    // of the earlier login must be gone.
    EXPECT_EQ(read->UserName(), QStringLiteral("anna"));
    EXPECT_EQ(read->Tenant(), QStringLiteral("Nord"));
    EXPECT_EQ(read->FileSpace()->Documents()->Count(), 0);
}

TEST_F(MarletRemoteClient, LogoffWithAFailingStatusStillEndsTheSession)
{
    Client.Login();
    Server.ScriptStatus(2, {9});
    // Status 9 must not raise here. The client gives up its session whatever the server answers.
    Client.Logoff();
    EXPECT_TRUE(Client.Disconnected());
}

TEST_F(MarletRemoteClient, RetryRepeatsOnANewConnectionAsLongAsTheHandlerWants)
{
    // Two refusals for two retries: the third attempt finds the script used up and gets the normal
    // answer. The handler asks for a retry without a limit, so the script is what ends the loop.
    Server.ScriptStatus(1, {1, 1});
    int errors = 0;
    Client.OnError = [&](TMarletRemoteClient*, const std::exception&, TMarletRemoteClientAction& Action) {
        ++errors;
        Action = TMarletRemoteClientAction::caRetry;
    };
    Client.Login();
    EXPECT_EQ(errors, 2);
    EXPECT_TRUE(Client.Connected());
    const auto log = Log(3);
    ASSERT_EQ(log.size(), 3u);
    // Every attempt is a complete login with its own end byte; nothing of a refused connection is
    // reused.
    for (const auto& connection : log)
        EXPECT_EQ(connection.Received, LoginCommand() + Bytes({0}));
}

TEST_F(MarletRemoteClient, WithoutAChannelNothingIsSent)
{
    TMarletRemoteClient client(nullptr);
    client.Request()->SetServiceID(4);
    client.Request()->ParamsQueue()->PushLongInt(1);
    client.Call();
    // A missing channel is no error: Call, Login and Ping return quietly and the response stays
    // empty. A caller can't tell from the error code that nothing was sent.
    EXPECT_TRUE(client.Response()->HasNoError());
    EXPECT_EQ(client.Response()->ParamsQueue()->Size(), 0);
    client.Login();
    client.Ping();
    EXPECT_TRUE(client.Disconnected());
}

TEST_F(MarletRemoteClient, PingWithoutAServerRaisesTheSocketError)
{
    // A port that was free a moment ago: nothing listens there.
    uint16_t port;
    {
        TMarletTCPSocket probe;
        probe.SetLocalHost(QStringLiteral("127.0.0.1"));
        probe.CreateSocket();
        probe.Bind();
        port = uint16_t(probe.LocalPort());
        // The port must be released before the ping, or the probe would still hold it.
        probe.CloseSocket();
    }
    TMarletTCPRemoteChannel channel;
    channel.SetRemoteHost(QStringLiteral("127.0.0.1"));
    channel.SetRemotePort(port);
    TMarletRemoteClient client(&channel);
    // A failed connection raises the socket error, not EMarletRemoteError, which stands for
    // answers of the server. TryOpen reports the same situation as false.
    EXPECT_THROW(client.Ping(), EMarletSocketError);
    EXPECT_FALSE(channel.IsOpen());
    EXPECT_FALSE(channel.TryOpen());
}


// A server that dribbles a sound login answer, one byte at a time: every
// single read is quick, yet the call as a whole must end at its deadline
// instead of lasting as long as the server likes.
TEST_F(MarletRemoteClient, ACallEndsAtItsOverallDeadlineHoweverTheServerDribbles)
{
    TMarletRemoteUserWorkspace profile;
    profile.SetUserName(QStringLiteral("anna"));
    profile.SetLastname(QStringLiteral("Schmidt-Langename-Langename-Langename"));
    profile.SetFirstName(QStringLiteral("Annabell-Annabell-Annabell-Annabell"));
    const QByteArray answer = Bytes({0}) + GuidBytes(TMarletGuid::NewGuid()) + Bytes({1})
                              + remotetest::PropertiesBytes(&profile);
    // 120 bytes at 30 ms take 3.6 s. This lower bound keeps the full answer well beyond the 2500
    // ms checked at the end, so a client that simply reads to the end can't pass.
    ASSERT_GT(answer.size(), 120); // at 30 ms a byte, several seconds
    remotetest::TStallingPeer peer(answer, 30);
    Channel.SetRemotePort(peer.Port());
    // Longer than the 30 ms between two bytes, so a single wait normally succeeds and the silence
    // limits don't end the call.
    Channel.TimeOut = 50;
    Channel.Deadline = 3000; // per read: never reached
    // The only limit that can end this login in time: it covers the call as a whole, however many
    // reads it consists of.
    Channel.CallDeadline = 800;
    QElapsedTimer clock;
    clock.start();
    EXPECT_THROW(Client.Login(), EMarletSocketError);
    // 800 ms for the deadline plus room for a slow machine, but still less than the time the whole
    // answer needs.
    EXPECT_LT(clock.elapsed(), 2500);
}

// While the client waits for a silent server, the channel's wait hook runs
// after every round (the window paints and answers there), and asking it to
// stop ends the call with the abort error at once.
TEST_F(MarletRemoteClient, TheWaitHookRunsWhileTheServerIsSilentAndMayCancel)
{
    remotetest::TStallingPeer peer;
    Channel.SetRemotePort(peer.Port());
    Channel.TimeOut = 20;
    Channel.CallDeadline = 10000;
    int rounds = 0;
    // From the fifth round on Abort stays true, so a further wait while the connection is being
    // ended is cancelled as well.
    Channel.OnWait = [&](bool& Abort) { Abort = ++rounds >= 5; };
    QElapsedTimer clock;
    clock.start();
    EXPECT_THROW(Client.Ping(), EMarletStreamAbort);
    EXPECT_GE(rounds, 5);
    EXPECT_LE(rounds, 6); // the end byte's write may wait one round more
    // Five rounds of 20 ms take about 100 ms. Staying below 5 s shows that the hook ended the call
    // and not the 10 s deadline.
    EXPECT_LT(clock.elapsed(), 5000);
}

} // namespace tMarletRemoteClient_
