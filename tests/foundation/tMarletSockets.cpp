/*
 * Runs the TCP and UDP sockets, the stream reader and writer layered on them, and the address and
 * error helpers against real sockets on 127.0.0.1. Ports come from the system: one side binds
 * without naming a port, and its LocalPort() becomes the other side's remote port. A socket is
 * used in a fixed order: CreateSocket, then hosts and ports, then Bind and Listen or Connect, and
 * data moves after that. Time limits are checked with a lower bound just under the configured
 * value and a loose upper bound, so a busy machine does not fail them. Expected error codes use
 * the Winsock numbering although the system reports errno values.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <arpa/inet.h>
#include <cerrno>
#include <vector>

#include "foundation/MarletSockets.h"

namespace {

// A connected pair over 127.0.0.1 with a port the system chose.
struct Loopback
{
    TMarletTCPSocket listener;
    // Stays without a handle when the constructor received a customClient; such a test has to work
    // with its own socket object.
    TMarletTCPSocket client;
    // Filled last, from Accept, and owns the accepted end of the connection.
    std::unique_ptr<TMarletTCPSocket> server;

    // One thread can play both sides because the system completes the handshake for a listening
    // socket, so Connect returns before Accept is called. A customClient is borrowed and has to
    // outlive its use here.
    explicit Loopback(TMarletTCPSocket* customClient = nullptr)
    {
        listener.CreateSocket();
        listener.SetLocalHost(QStringLiteral("127.0.0.1"));
        listener.Bind();
        listener.Listen();
        TMarletTCPSocket& c = customClient ? *customClient : client;
        c.CreateSocket();
        c.SetRemoteHost(QStringLiteral("127.0.0.1"));
        // The listener's port is known only after Bind, so this cannot move above it.
        c.SetRemotePort(listener.LocalPort());
        c.ConnectTimeOut = 5000;
        c.Connect();
        // The ASSERT_ macros return from the function and cannot be used in a constructor, so a
        // failed wait is recorded and Accept still runs.
        EXPECT_TRUE(listener.Poll(5000, TMarletSocketSelectMode::ssmRead));
        server = listener.Accept();
    }
};

// Hooks into the virtual Send to make visible how a writer cuts its data into pieces; the bytes
// still go out through the base class.
class RecordingSocket : public TMarletTCPSocket
{
public:
    int32_t Send(const void* Buffer, int32_t BufferLen) override
    {
        // Noted before the real call, so the list holds the length asked for, even if the base
        // class takes less or throws.
        Sends.push_back(BufferLen);
        return TMarletTCPSocket::Send(Buffer, BufferLen);
    }
    std::vector<int32_t> Sends;
};

// A port on 127.0.0.1 that nothing listens on.
int32_t ClosedPort()
{
    TMarletTCPSocket probe;
    probe.CreateSocket();
    probe.SetLocalHost(QStringLiteral("127.0.0.1"));
    probe.Bind();
    // Has to be read while the probe is still bound. The probe never listens, so a connection to
    // this port is refused.
    const int32_t port = probe.LocalPort();
    probe.CloseSocket();
    return port;
}

// Byte i is (i * 7 + 3) modulo 256: 3, 10, 17 and so on. As 7 is odd the sequence repeats only
// after 256 bytes, so a lost or swapped piece of 1460 bytes shows up in a comparison.
QByteArray Pattern(int size)
{
    QByteArray data(size, '\0');
    for (int i = 0; i < size; ++i)
        data[i] = char(i * 7 + 3);
    return data;
}

} // namespace

TEST(MarletSockets, ErrorMessagesUseSocketCodes)
{
    struct Case
    {
        int32_t code;
        const char* text;
    };
    // A code without a text of its own falls back to a line that carries the number, and 0 gives
    // an empty text.
    const Case cases[] = {
        {10060, "Connection timed out"}, {10061, "Connection refused"},
        {10048, "Address already in use"}, {11004, "Valid name, no data record of requested type"},
        {12345, "Other WinSock error (12345)"}, {0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const EMarletSocketError error(c.code);
        EXPECT_EQ(error.ErrorCode(), c.code);
        EXPECT_EQ(error.ErrorMsg(), QString::fromLatin1(c.text));
        // The full message is the prefix with the code, a CR LF and the code's text; for 0 nothing
        // follows the line break.
        EXPECT_EQ(error.Message(),
                  QStringLiteral("Socketfehler (Fehlercode: %1).\r\n%2").arg(c.code).arg(QString::fromLatin1(c.text)));
    }
    EXPECT_EQ(EMarletSocketError::CodeFromErrno(ECONNREFUSED), 10061);
    EXPECT_EQ(EMarletSocketError::CodeFromErrno(ETIMEDOUT), 10060);
    EXPECT_EQ(EMarletSocketError::CodeFromErrno(EWOULDBLOCK), 10035);
    // An errno value without a counterpart is shifted up by 20000, which keeps it apart from the
    // 10000 and 11000 codes above.
    EXPECT_EQ(EMarletSocketError::CodeFromErrno(ENODATA), 20000 + ENODATA) << "no other code's text";
    // The default constructor takes its code from errno, so errno is set directly before it.
    // ECONNRESET becomes 10054.
    errno = ECONNRESET;
    EXPECT_EQ(EMarletSocketError().ErrorCode(), 10054);
}

TEST(MarletSockets, LibraryIsOneProcessWideObject)
{
    TMarletSocketLibrary* library = SocketLibrary();
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(SocketLibrary(), library);
    EXPECT_EQ(library->HighestVersionMajor(), 2);
    EXPECT_EQ(library->HighestVersionMinor(), 2);
    // Major and minor version take one byte each: 2 and 2 give 0x0202.
    EXPECT_EQ(library->HighestVersion(), 0x0202);
    // SocketLibrary() above has already provided the one instance, so constructing another must
    // throw.
    EXPECT_THROW(TMarletSocketLibrary(), EMarletSingletonError);
}

TEST(MarletSockets, AddressHelpers)
{
    // Addresses are held in network byte order. On a little-endian machine 0x7F000001 becomes the
    // integer 0x0100007F.
    const int32_t loopback = int32_t(htonl(0x7F000001));
    struct Case
    {
        const char* name;
        int32_t address;
    };
    const Case cases[] = {
        {"127.0.0.1", loopback},
        {"localhost", loopback},
        {"LOCALHOST", loopback},
        {"no.such.host.invalid", -1},
        {"255.255.255.255", -1},
        {"", -1},
        {"0.0.0.0", 0},
        {"10.1.2.3", int32_t(htonl(0x0A010203))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TMarletSocketUtils::GetAddress(QString::fromLatin1(c.name)), c.address);
        EXPECT_EQ(TMarletSocketUtils::IsValidAdress(QString::fromLatin1(c.name)), c.address != -1);
    }
    EXPECT_EQ(TMarletSocketUtils::GetHostAddress(QStringLiteral("localhost")), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(TMarletSocketUtils::GetHostAddress(QString()), QString());
    // An empty name gives a null list instead of an empty one, so the pointer needs a check before
    // it is dereferenced.
    EXPECT_EQ(TMarletSocketUtils::GetHostAddressList(QString()), nullptr);
    const auto list = TMarletSocketUtils::GetHostAddressList(QStringLiteral("localhost"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(*list, QStringList{QStringLiteral("127.0.0.1")});

    struct Broadcast
    {
        const char* mask;
        const char* address;
        const char* broadcast;
    };
    const Broadcast broadcasts[] = {
        {"255.255.255.0", "192.168.1.17", "192.168.1.255"},
        {"255.255.0.0", "10.20.30.40", "10.20.255.255"},
        {"255.255.255.252", "172.16.5.9", "172.16.5.11"},
    };
    for (const Broadcast& b : broadcasts) {
        SCOPED_TRACE(b.address);
        EXPECT_EQ(TMarletSocketUtils::GetLocalBroadcastAddress(QString::fromLatin1(b.mask),
                                                               QString::fromLatin1(b.address)),
                  QString::fromLatin1(b.broadcast));
    }

    // RFC 1071's example, summed as little-endian words, and an odd length.
    const uint8_t sample[] = {0x00, 0x01, 0xF2, 0x03, 0xF4, 0xF5, 0xF6, 0xF7};
    // The words are 0x0100, 0x03F2, 0xF5F4 and 0xF7F6 with the sum 0x1F2DC. Adding the carry back
    // gives 0xF2DD, and its complement is 0x0D22.
    EXPECT_EQ(TMarletSocketUtils::CheckSum(sample, sizeof(sample)), 0x0D22);
    const uint8_t odd[] = {0x01};
    // A single last byte counts as the low half of a word: the sum is 1 and its complement 0xFFFE.
    // With no data the sum is 0, hence 0xFFFF below, and the null pointer is not read.
    EXPECT_EQ(TMarletSocketUtils::CheckSum(odd, 1), 0xFFFE);
    EXPECT_EQ(TMarletSocketUtils::CheckSum(nullptr, 0), 0xFFFF);
}

TEST(MarletSockets, TcpBindConnectAccept)
{
    Loopback pair;
    EXPECT_NE(pair.listener.LocalPort(), 0) << "port 0 reads the chosen port back";
    EXPECT_EQ(pair.listener.LocalHost(), QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(pair.client.Active());
    EXPECT_NE(pair.client.LocalPort(), 0);
    EXPECT_EQ(pair.client.LocalHost(), QStringLiteral("127.0.0.1"));
    ASSERT_NE(pair.server, nullptr);
    EXPECT_EQ(pair.server->RemoteHost(), QStringLiteral("127.0.0.1"));
    // Each end sees the other's port: the server's remote port is the client's local one, and an
    // accepted socket shares the listener's local port.
    EXPECT_EQ(pair.server->RemotePort(), pair.client.LocalPort());
    EXPECT_EQ(pair.server->LocalPort(), pair.listener.LocalPort());
    EXPECT_EQ(pair.client.GetIPAddress(), int32_t(htonl(0x7F000001)));

    // Options: each setter changes its own value only.
    const int32_t receive = pair.client.GetRecvBufferSize();
    const int32_t send = pair.client.GetSendBufferSize();
    pair.client.SetSendBufferSize(send * 2 + 8192);
    // Only growth is checked because the system may adjust the requested size; Linux, for example,
    // doubles it.
    EXPECT_GT(pair.client.GetSendBufferSize(), send);
    EXPECT_EQ(pair.client.GetRecvBufferSize(), receive);
    // The system keeps time-outs in clock ticks.
    pair.client.SetRecvTimeOut(1500);
    EXPECT_NEAR(pair.client.GetRecvTimeOut(), 1500, 10);
    pair.client.SetSendTimeOut(250);
    EXPECT_NEAR(pair.client.GetSendTimeOut(), 250, 10);
    pair.client.EnableNoDelay(true);
    EXPECT_TRUE(pair.client.IsNoDelay());
    pair.client.EnableNoDelay(false);
    EXPECT_FALSE(pair.client.IsNoDelay());

    // Available and Purge.
    const char bytes[10] = {};
    EXPECT_EQ(pair.client.Send(bytes, 10), 10);
    ASSERT_TRUE(pair.server->Poll(5000, TMarletSocketSelectMode::ssmRead));
    // TCP is a byte stream, so the first successful Poll promises only that something has arrived.
    // Up to 100 more polls give the remaining bytes time to come in.
    for (int i = 0; i < 100 && pair.server->Available() < 10; ++i)
        pair.server->Poll(10, TMarletSocketSelectMode::ssmRead);
    EXPECT_EQ(pair.server->Available(), 10);
    pair.server->Purge();
    EXPECT_EQ(pair.server->Available(), 0);
    // A peer that had closed would also make the socket readable, so this shows both that the data
    // is gone and that the connection still stands.
    EXPECT_FALSE(pair.server->Poll(0, TMarletSocketSelectMode::ssmRead));

    pair.client.CloseSocket();
    EXPECT_FALSE(pair.client.Active());
    EXPECT_EQ(pair.client.Handle(), -1);
    pair.client.CloseSocket(); // closing twice does nothing
}

TEST(MarletSockets, WriterSendsSegmentsAndReaderCollectsThem)
{
    RecordingSocket client;
    // The client is declared before the pair, so it is destroyed after it.
    Loopback pair(&client);
    const QByteArray data = Pattern(4000);
    TMarletTCPSocketWriter writer(&client);
    std::vector<int64_t> progress;
    // The handler gets the full size of the request and the running total, not the size of the
    // last piece.
    writer.SetOnProgress([&](void*, int64_t size, int64_t done, bool&) {
        EXPECT_EQ(size, 4000);
        progress.push_back(done);
    });
    EXPECT_EQ(writer.Write(data.constData(), int32_t(data.size())), 4000);
    // 4000 bytes go out as 1460 + 1460 + 1080, and the progress below shows the sums after each
    // piece.
    EXPECT_EQ(client.Sends, (std::vector<int32_t>{1460, 1460, 1080}));
    EXPECT_EQ(progress, (std::vector<int64_t>{1460, 2920, 4000}));

    // Reading starts only after the writer has finished, so the 4000 bytes wait in the system's
    // buffers in between.
    TMarletTCPSocketReader reader(pair.server.get());
    QByteArray received(4000, '\0');
    EXPECT_EQ(reader.Read(received.data(), 4000), 4000);
    EXPECT_EQ(received, data);

    // The typed values of the binary format travel the same way.
    TMarletTCPSocketWriter typedWriter(pair.server.get());
    typedWriter.WriteString(QStringLiteral("Stundenplan ü"));
    typedWriter.WriteLongInt(-42);
    TMarletTCPSocketReader typedReader(&client);
    EXPECT_TRUE(typedReader.CanRead());
    // Values have to be read in the order and with the types they were written, since they follow
    // each other in one stream.
    EXPECT_EQ(typedReader.ReadString(), QStringLiteral("Stundenplan ü"));
    EXPECT_EQ(typedReader.ReadLongInt(), -42);
}

TEST(MarletSockets, ReadReturnsWhatCameBeforeThePeerClosed)
{
    Loopback pair;
    const char three[3] = {'a', 'b', 'c'};
    EXPECT_EQ(pair.server->Send(three, 3), 3);
    // Closing delivers the three bytes first and then the end of the stream. Read has to return
    // the 3 it got rather than wait for 8 or throw.
    pair.server->CloseSocket();
    TMarletTCPSocketReader reader(&pair.client);
    char buffer[8] = {};
    EXPECT_EQ(reader.Read(buffer, 8), 3);
    EXPECT_EQ(QByteArray(buffer, 3), QByteArray("abc"));
    // A short read is the binary reader's read error.
    EXPECT_THROW(reader.ReadLongInt(), EMarletReaderError);
}

TEST(MarletSockets, SilentPeerEndsAtTheDeadline)
{
    Loopback pair;
    TMarletTCPSocketReader reader(&pair.client);
    // TimeOut limits one waiting round and Deadline the whole call, both in milliseconds: 200 / 20
    // allows about ten rounds.
    reader.TimeOut = 20;
    reader.Deadline = 200;
    int rounds = 0;
    reader.SetOnProgress([&](void*, int64_t, int64_t done, bool&) {
        EXPECT_EQ(done, 0);
        ++rounds;
    });
    QElapsedTimer clock;
    clock.start();
    char buffer[4];
    try {
        reader.Read(buffer, 4);
        ADD_FAILURE() << "no error";
    } catch (const EMarletSocketError& e) {
        EXPECT_EQ(e.ErrorCode(), 10060);
    }
    // The bound is 10 ms below the deadline to leave room for coarse timers.
    EXPECT_GE(clock.elapsed(), 190);
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_GE(rounds, 3) << "progress after every round, also after a time-out";

    // Without a deadline the rounds go on until the handler aborts.
    reader.Deadline = -1;
    // The count from the first half is reused: each round takes one off, and the call that reaches
    // 0 sets abort. With ten rounds counted before, the tenth call ends the read.
    reader.SetOnProgress([&](void*, int64_t, int64_t, bool& abort) { abort = --rounds <= 0; });
    EXPECT_THROW(reader.Read(buffer, 4), EMarletStreamAbort);
}

TEST(MarletSockets, WriterStopsAtTheDeadlineWhenThePeerDoesNotRead)
{
    Loopback pair;
    // Small buffers on both ends fill long before the 8 MB are through. As nobody reads, the
    // writer stalls and only its deadline ends the call.
    pair.client.SetSendBufferSize(4096);
    pair.server->SetRecvBufferSize(4096);
    TMarletTCPSocketWriter writer(&pair.client);
    writer.TimeOut = 20;
    writer.Deadline = 300;
    const QByteArray data = Pattern(8 * 1024 * 1024);
    try {
        writer.Write(data.constData(), int32_t(data.size()));
        ADD_FAILURE() << "no error";
    } catch (const EMarletSocketError& e) {
        EXPECT_EQ(e.ErrorCode(), 10060);
    }
}

TEST(MarletSockets, ConnectToAClosedPortFails)
{
    TMarletTCPSocket socket;
    socket.CreateSocket();
    socket.SetRemoteHost(QStringLiteral("127.0.0.1"));
    socket.SetRemotePort(ClosedPort());
    socket.ConnectTimeOut = 2000;
    QElapsedTimer clock;
    clock.start();
    try {
        socket.Connect();
        ADD_FAILURE() << "no error";
    } catch (const EMarletSocketError& e) {
        // The refusal comes back at once, so the code is that of a refused connection and not the
        // 10060 of an expired ConnectTimeOut.
        EXPECT_EQ(e.ErrorCode(), 10061);
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Socketfehler (Fehlercode: 10061).")));
    }
    EXPECT_LT(clock.elapsed(), 3000);

    TMarletTCPSocket unknown;
    unknown.CreateSocket();
    unknown.SetRemoteHost(QStringLiteral("no.such.host.invalid"));
    // The port does not matter, because the name lookup fails first. The top-level name "invalid"
    // is reserved and never resolves.
    unknown.SetRemotePort(1);
    try {
        unknown.Connect();
        ADD_FAILURE() << "no error";
    } catch (const EMarletSocketError& e) {
        EXPECT_EQ(e.ErrorCode(), 11001);
    }

    // CreateSocket is left out on purpose: without a handle, Bind and Listen must throw instead of
    // creating one.
    TMarletTCPSocket inactive;
    EXPECT_THROW(inactive.Bind(), EMarletSocketError);
    EXPECT_THROW(inactive.Listen(), EMarletSocketError);
}

TEST(MarletSockets, ConnectEndsAtItsDeadlineWhenNobodyAnswers)
{
    // A listener whose queue is full lets further handshakes go unanswered.
    TMarletTCPSocket listener;
    listener.CreateSocket();
    listener.SetLocalHost(QStringLiteral("127.0.0.1"));
    listener.Bind();
    // The system call is used directly to get a backlog of 0, the shortest queue. Nothing calls
    // Accept, so the queue never drains.
    ASSERT_EQ(::listen(listener.Handle(), 0), 0);
    // Keeps the connected clients alive; closing them could change the state of the queue that has
    // to stay full.
    std::vector<std::unique_ptr<TMarletTCPSocket>> clients;
    bool timedOut = false;
    // How many connections fit before the queue is full depends on the system, so up to eight are
    // tried and the first time-out ends the loop.
    for (int i = 0; i < 8 && !timedOut; ++i) {
        auto client = std::make_unique<TMarletTCPSocket>();
        client->CreateSocket();
        client->SetRemoteHost(QStringLiteral("127.0.0.1"));
        client->SetRemotePort(listener.LocalPort());
        client->ConnectTimeOut = 300;
        QElapsedTimer clock;
        clock.start();
        try {
            client->Connect();
        } catch (const EMarletSocketError& e) {
            EXPECT_EQ(e.ErrorCode(), 10060);
            EXPECT_GE(clock.elapsed(), 290);
            EXPECT_LT(clock.elapsed(), 3000);
            timedOut = true;
        }
        clients.push_back(std::move(client));
    }
    EXPECT_TRUE(timedOut);
}

TEST(MarletSockets, UdpDatagramsOverLoopback)
{
    TMarletUDPSocket receiver;
    receiver.CreateSocket();
    receiver.SetLocalHost(QStringLiteral("127.0.0.1"));
    receiver.Bind();
    TMarletUDPSocket sender;
    sender.CreateSocket();
    sender.SetLocalHost(QStringLiteral("127.0.0.1"));
    // The sender is bound too, so that its port is known for the comparison with PeerPort.
    sender.Bind();
    sender.SetRemoteHost(QStringLiteral("127.0.0.1"));
    sender.SetRemotePort(receiver.LocalPort());

    const QByteArray datagram("Tesmar?");
    EXPECT_EQ(sender.Send(datagram.constData(), int32_t(datagram.size())), datagram.size());
    ASSERT_TRUE(receiver.Poll(5000, TMarletSocketSelectMode::ssmRead));
    char buffer[64] = {};
    // A datagram arrives whole in one Recv, which returns its 7 bytes and not the size of the
    // buffer. PeerHost and PeerPort then name the sender of that datagram.
    EXPECT_EQ(receiver.Recv(buffer, sizeof(buffer)), datagram.size());
    EXPECT_EQ(QByteArray(buffer, int(datagram.size())), datagram);
    EXPECT_EQ(receiver.PeerHost(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(receiver.PeerPort(), sender.LocalPort());

    sender.SetTimeToLive(7);
    EXPECT_EQ(sender.GetTimeToLive(), 7);
    // Broadcast is off on a new socket and has to be switched on explicitly.
    EXPECT_FALSE(sender.CanBroadcast());
    sender.EnableBroadcast(true);
    EXPECT_TRUE(sender.CanBroadcast());
    sender.SetMulticastTTL(3);
    EXPECT_EQ(sender.GetMulticastTTL(), 3);
}
