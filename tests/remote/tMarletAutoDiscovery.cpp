#include <gtest/gtest.h>

#include <QTest>

#include <set>
#include <vector>

#include "foundation/MarletSockets.h"
#include "remote/MarletAutoDiscovery.h"
#include "tests/remote/RemoteTestSupport.h"
#include "tools/TestPlanServer.h"

namespace tMarletAutoDiscovery_ {

using remotetest::StringBytes;

// Gives the low byte first, as ports stand in the datagrams: 8100 is 0x1FA4 and becomes A4 1F.
QByteArray DiscoveryWord(uint16_t AValue)
{
    return QByteArray(1, char(AValue & 0xFF)) + QByteArray(1, char(AValue >> 8));
}

TMarletAutoDiscoveryInfo DiscoveryInfo(const QString& AName, const QString& AnAddress, uint16_t APort,
                                       const QString& AnInfo)
{
    TMarletAutoDiscoveryInfo info;
    info.HostName = AName;
    info.HostAddress = AnAddress;
    info.HostPort = APort;
    info.HostInfo = AnInfo;
    return info;
}

void DiscoverySend(uint16_t APort, const QByteArray& ADatagram)
{
    TMarletUDPSocket socket;
    socket.SetRemoteHost(QStringLiteral("127.0.0.1"));
    socket.SetRemotePort(APort);
    socket.CreateSocket();
    socket.Send(ADatagram.constData(), int32_t(ADatagram.size()));
    socket.CloseSocket();
}

} // namespace tMarletAutoDiscovery_

using tMarletAutoDiscovery_::DiscoveryInfo;
using tMarletAutoDiscovery_::DiscoveryWord;
using tMarletAutoDiscovery_::StringBytes;

// The two datagrams byte for byte, built from their definition.
TEST(MarletAutoDiscovery, RequestAndResponseHaveTheirBytes)
{
    // The leading text has no length count, while the id behind it has one: 28 bytes of text, 4 +
    // 14 * 2 = 32 bytes of id and 2 of port make 62.
    const QByteArray request = QByteArray("Marlet.AutoDiscovery.Request") + StringBytes(QStringLiteral("tesmar6.Server"))
                               + QByteArray::fromHex("a51f"); // 8101
    EXPECT_EQ(MarletAutoDiscovery::EncodeRequest(QStringLiteral("tesmar6.Server"), 8101), request);
    QString id;
    uint16_t port = 0;
    ASSERT_TRUE(MarletAutoDiscovery::ReadRequest(request, id, port));
    EXPECT_EQ(id, QStringLiteral("tesmar6.Server"));
    EXPECT_EQ(port, 8101);

    const QByteArray response = QByteArray("Marlet.AutoDiscovery.Response") + StringBytes(QStringLiteral("tesmar6.Server"))
                                + StringBytes(QStringLiteral("Schulserver")) + StringBytes(QStringLiteral("10.0.0.5"))
                                + DiscoveryWord(8100) + StringBytes(QStringLiteral("Tesmar SERVER 6"));
    const TMarletAutoDiscoveryInfo info =
        DiscoveryInfo(QStringLiteral("Schulserver"), QStringLiteral("10.0.0.5"), 8100, QStringLiteral("Tesmar SERVER 6"));
    EXPECT_EQ(MarletAutoDiscovery::EncodeResponse(QStringLiteral("tesmar6.Server"), info), response);
    TMarletAutoDiscoveryInfo read;
    ASSERT_TRUE(MarletAutoDiscovery::ReadResponse(response + QByteArray("Rest"), QStringLiteral("tesmar6.Server"), read))
        << "bytes behind the last field are ignored";
    EXPECT_EQ(read.HostName, info.HostName);
    EXPECT_EQ(read.HostAddress, info.HostAddress);
    EXPECT_EQ(read.HostPort, info.HostPort);
    EXPECT_EQ(read.HostInfo, info.HostInfo);
}

// The test plan server answers on 127.0.0.1; the discovery, sending to
// 127.0.0.1 only, finds it, again and again with every round, as one
// server. Twenty malformed, foreign or oversized datagrams later the
// listener still takes the next good answer.
TEST(MarletAutoDiscovery, FindsTheTestServerOnLoopbackAndSurvivesMalformedDatagrams)
{
    platform::TTestPlanServer server;
    server.DiscoveryPort = 0;
    server.Start();
    ASSERT_NE(server.DiscoveryBoundPort(), 0);
    TMarletAutoDiscovery discovery(QStringLiteral("tesmar6.Server"));
    discovery.ListenerPort = server.DiscoveryBoundPort();
    discovery.SetLocalHost(QStringLiteral("127.0.0.1"));
    discovery.SetLocalPort(0);
    discovery.Destinations = [] { return QStringList{QStringLiteral("127.0.0.1")}; };
    discovery.SetBroadcastInterval(100);
    int answers = 0;
    // Repeated answers from one address and port fall together here, so three answers must still
    // leave a size of 1.
    std::set<std::pair<QString, uint16_t>> servers;
    discovery.OnDiscovered = [&](void*, const TMarletAutoDiscoveryInfo& AnInfo) {
        ++answers;
        servers.insert({AnInfo.HostAddress, AnInfo.HostPort});
    };
    discovery.Start();
    ASSERT_TRUE(discovery.Active());
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers >= 3; }, 5000));
    ASSERT_EQ(servers.size(), 1u);
    EXPECT_EQ(*servers.begin(), std::make_pair(QStringLiteral("127.0.0.1"), server.Port()));
    EXPECT_EQ(discovery.PublicInfo().HostName, QStringLiteral("Testserver"));

    // Not sent itself, but cut up below. mid(29) drops exactly the leading text, and as HostInfo
    // is empty the last field is just its 4-byte count, so leaving off one byte breaks that count.
    const QByteArray good = MarletAutoDiscovery::EncodeResponse(
        QStringLiteral("tesmar6.Server"), DiscoveryInfo(QStringLiteral("x"), QStringLiteral("127.0.0.1"), 1, QString()));
    const QByteArray head = QByteArray("Marlet.AutoDiscovery.Response") + StringBytes(QStringLiteral("tesmar6.Server"));
    const std::vector<QByteArray> bad = {
        QByteArray(),
        QByteArray("Marlet"),
        QByteArray("Marlet.AutoDiscovery.Request"),
        QByteArray("Marlet.AutoDiscovery.Responsf") + good.mid(29),
        head,
        head + remotetest::Int32Bytes(-1),
        head + remotetest::Int32Bytes(0x7FFFFFFF),
        head + remotetest::Int32Bytes(4) + QByteArray("ab"),
        head + StringBytes(QStringLiteral("n")) + StringBytes(QStringLiteral("a")),
        head + StringBytes(QStringLiteral("n")) + StringBytes(QStringLiteral("a")) + QByteArray(1, '\1'),
        head + StringBytes(QStringLiteral("n")) + StringBytes(QStringLiteral("a")) + DiscoveryWord(1),
        good.left(good.size() - 1),
        MarletAutoDiscovery::EncodeResponse(QStringLiteral("TESMAR6.Server"), DiscoveryInfo(QStringLiteral("x"), QStringLiteral("1.2.3.4"), 1, QString())),
        MarletAutoDiscovery::EncodeResponse(QStringLiteral("anderer.Dienst"), DiscoveryInfo(QStringLiteral("x"), QStringLiteral("1.2.3.4"), 1, QString())),
        MarletAutoDiscovery::EncodeRequest(QStringLiteral("tesmar6.Server"), 8101),
        QByteArray(9000, 'M'), // longer than the buffer takes
        QByteArray("Marlet.AutoDiscovery.Response") + QByteArray(8000, '\xff'),
        head + remotetest::Int32Bytes(2000) + QByteArray(4000, 'a'), // longer than a field may be
        QByteArray(1, '\0'),
        QByteArray(64, '\0'),
    };
    // The 19 drops expected below are counted from this list, so both numbers change together when
    // an entry is added.
    ASSERT_EQ(bad.size(), 20u);
    discovery.SetBroadcastInterval(60000); // no more rounds while the bad ones come
    // Lets answers to rounds already sent arrive before the baseline is read; otherwise a late
    // good one would look like an accepted bad one.
    QTest::qWait(200);
    const int before = answers;
    for (const QByteArray& datagram : bad)
        tMarletAutoDiscovery_::DiscoverySend(discovery.BoundPort(), datagram);
    // Nineteen reach the reader (the oversized one is dropped before it).
    EXPECT_TRUE(QTest::qWaitFor([&] { return discovery.Dropped() >= 19; }, 5000)) << discovery.Dropped();
    // Gives a wrongly accepted datagram time to show up in the counter, since the wait above looks
    // at drops alone.
    QTest::qWait(100);
    EXPECT_EQ(answers, before) << "a bad datagram was taken for an answer";
    // The next timed round may be a minute away, so the request is sent by hand.
    discovery.SendRequest();
    EXPECT_TRUE(QTest::qWaitFor([&] { return answers > before; }, 5000)) << "the listener stopped answering";
    EXPECT_EQ(servers.size(), 1u);
    discovery.Stop();
    EXPECT_FALSE(discovery.Active());
}
