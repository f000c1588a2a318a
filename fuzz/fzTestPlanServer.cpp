// Feeds arbitrary bytes to the test plan server as what one client sends on
// one connection: its command loop (login, requests, keep-alive, logoff)
// and, behind it, its store and sync handlers over a plan document. The
// input goes over a real loopback connection that is closed for writing
// after it; the server must answer or end the connection, never crash,
// leak or hang, and stay ready for the next connection.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "foundation/FoundationInit.h"
#include "plan/PlanInit.h"
#include "plan/uPlandaten.h"
#include "remote/RemoteInit.h"
#include "tests/remote/RemotePlanSupport.h"
#include "tools/TestPlanServer.h"
#include "tools/TestPlanStorage.h"

namespace fzTestPlanServer_ {

struct TServed
{
    platform::TTestPlanStorage Storage{[] { return static_cast<TMarletDataStorage*>(NewDataObject<TZETPlan>()); }};
    platform::TTestPlanServer Server;
};

TServed& Served()
{
    static TServed* served = [] {
        auto* s = new TServed;
        s->Storage.AddDocument(TMarletGuid::FromString(QStringLiteral("{00000000-0000-0000-0000-0000000000A1}")),
                               remotetest::TwoRoomPlanImage());
        s->Server.MaxConnections = std::numeric_limits<int>::max();
        s->Server.IdleTimeout = std::numeric_limits<int>::max();
        s->Server.ReadTimeout = 2000;
        // The slow-down of wrong logins is deliberate; here it would only
        // make the runs wait.
        s->Server.FailedLoginDelay = 0;
        s->Server.SetStorage(&s->Storage);
        s->Server.Start();
        return s;
    }();
    return *served;
}

// Sends the bytes, closes for writing and reads the answer to its end,
// each step bounded.
void Exchange(uint16_t APort, const uint8_t* AData, size_t ASize)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        abort();
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(APort);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // libFuzzer's timeout alarm interrupts system calls now and then: an
    // interrupted call is no answer of the server.
    int connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    while (connected != 0 && (errno == EINTR || errno == EALREADY)) {
        pollfd w{fd, POLLOUT, 0};
        if (::poll(&w, 1, 10000) == 0)
            abort();
        connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        if (connected != 0 && errno == EISCONN)
            connected = 0;
    }
    if (connected != 0)
        abort();
    size_t sent = 0;
    char buffer[65536];
    bool open = true;
    while (open) {
        pollfd p{fd, short(POLLIN | (sent < ASize ? POLLOUT : 0)), 0};
        const int ready = ::poll(&p, 1, 10000);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            abort(); // the server neither reads nor answers nor ends
        if (p.revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n == 0 || (n < 0 && errno != EINTR))
                open = false;
        }
        if (open && sent < ASize && (p.revents & POLLOUT)) {
            const ssize_t n = ::send(fd, AData + sent, ASize - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
                // tried again at the next round
            } else if (n < 0) {
                open = false; // the server ended the connection
            } else {
                sent += size_t(n);
                if (sent == ASize)
                    ::shutdown(fd, SHUT_WR);
            }
        } else if (ASize == 0 && sent == 0) {
            ::shutdown(fd, SHUT_WR);
            sent = 1;
        }
    }
    ::close(fd);
}

} // namespace fzTestPlanServer_

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    InitializeFoundation();
    InitializePlan();
    InitializeRemote();
    fzTestPlanServer_::Served();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace fzTestPlanServer_;
    platform::TTestPlanServer& server = Served().Server;
    Exchange(server.Port(), data, size);
    if (!server.WaitForFinished(1, 10000) || !server.Running())
        abort();
    // The byte log and the sessions would grow with every input.
    server.ClearLog();
    server.DropSessions();
    return 0;
}
