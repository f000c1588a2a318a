// Feeds arbitrary bytes to the client's side of the plan-server exchange:
// the test plan server sends the input as its answer, to the login when
// the input's first byte is even and to a request after a good login when
// it is odd. Every failure must be one of the library's errors, and the
// client must still log off.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "foundation/FoundationInit.h"
#include "remote/MarletRemoteClient.h"
#include "remote/MarletRemoteUtils.h"
#include "remote/MarletTCPRemoteChannel.h"
#include "remote/RemoteInit.h"
#include "tools/TestPlanServer.h"

namespace fzRemoteClientExchange_ {

platform::TTestPlanServer& Server()
{
    static platform::TTestPlanServer* server = [] {
        auto* s = new platform::TTestPlanServer;
        s->MaxConnections = std::numeric_limits<int>::max();
        s->IdleTimeout = std::numeric_limits<int>::max();
        s->ReadTimeout = 2000;
        s->Start();
        return s;
    }();
    return *server;
}

} // namespace fzRemoteClientExchange_

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    InitializeFoundation();
    InitializeRemote();
    fzRemoteClientExchange_::Server();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace fzRemoteClientExchange_;
    if (size == 0)
        return 0;
    platform::TTestPlanServer& server = Server();
    const bool afterLogin = data[0] % 2 == 1;
    const QByteArray answer(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    TMarletTCPRemoteChannel channel;
    channel.SetRemoteHost(QStringLiteral("127.0.0.1"));
    channel.SetRemotePort(server.Port());
    channel.Deadline = 2000;
    {
        TMarletRemoteClient client(&channel);
        client.SetUserName(QStringLiteral("anna"));
        client.SetPassword(QStringLiteral("x"));
        try {
            if (afterLogin) {
                client.Login();
                server.ScriptRawResponse(answer, true);
                client.Request()->Clear();
                client.Request()->SetServiceID(1);
                client.Request()->SetID(1);
                client.Call();
            } else {
                server.ScriptRawLogin(answer, true);
                client.Login();
            }
        } catch (const EMarletException&) {
        }
        try {
            client.Logoff();
        } catch (const EMarletException&) {
        }
    }
    channel.Close();
    // The answer scripted is used by the exchange that follows it (the
    // client speaks first), so nothing of it reaches the next input.
    server.ClearLog();
    server.DropSessions();
    return 0;
}
