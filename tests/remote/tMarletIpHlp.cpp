#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "remote/MarletAutoDiscovery.h"
#include "remote/MarletIpHlp.h"

namespace tMarletIpHlp_ {

// Returns false when the file can't be opened or takes fewer bytes than given. The QFile
// destructor closes the file on return, so the helper can read the full content afterwards.
bool IpHlpWrite(const QString& AFileName, const QByteArray& ABytes)
{
    // Opening for writing creates a missing file but not a missing folder such as sys/lo, so the
    // path has to exist first.
    QDir().mkpath(QFileInfo(AFileName).absolutePath());
    QFile file(AFileName);
    return file.open(QIODevice::WriteOnly) && file.write(ABytes) == ABytes.size();
}

// The loopback adapter as the system lists it, with the tables of /sys and
// /proc written by the test: index, type, hardware address, one gateway and
// two neighbours (one complete, one not).
struct IpHlpFixture : ::testing::Test
{
    // A failed ASSERT here makes googletest skip the test body, so no test runs on half-written
    // tables.
    void SetUp() override
    {
        const QString sys = Dir.filePath(QStringLiteral("sys"));
        const QString proc = Dir.filePath(QStringLiteral("proc"));
        ASSERT_TRUE(IpHlpWrite(sys + QStringLiteral("/lo/ifindex"), "1\n"));
        ASSERT_TRUE(IpHlpWrite(sys + QStringLiteral("/lo/type"), "772\n"));
        ASSERT_TRUE(IpHlpWrite(sys + QStringLiteral("/lo/address"), "00:1a:ff:00:00:09\n"));
        // Addresses are hexadecimal with the lowest byte first: 0101A8C0 holds the bytes C0 A8 01
        // 01 from its end, which is 192.168.1.1. Flags 0003 contain the gateway bit 2, flags 0001
        // don't, so the second route must yield no gateway.
        ASSERT_TRUE(IpHlpWrite(proc + QStringLiteral("/route"),
                               "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\n"
                               "lo\t00000000\t0101A8C0\t0003\t0\t0\t0\t00000000\n"
                               "lo\t0000A8C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\n"));
        ASSERT_TRUE(IpHlpWrite(proc + QStringLiteral("/arp"),
                               "IP address       HW type     Flags       HW address            Mask     Device\n"
                               "192.168.1.1      0x1         0x2         00:1a:ff:00:00:01     *        lo\n"
                               "192.168.1.7      0x1         0x0         00:00:00:00:00:00     *        lo\n"));
        Helper.SysNetFolder = sys;
        Helper.ProcNetFolder = proc;
    }
    // Gives nullptr when the system lists no "lo". The pointer leads into Helper's list, so fetch
    // it again after another GetAdapterInfos.
    const TMarletIpAdapterInfo* Loopback() const
    {
        for (int32_t i = 0; i < Helper.AdapterInfoCount(); ++i)
            if (Helper.GetAdapterInfo(i).AdapterName == QStringLiteral("lo"))
                return &Helper.GetAdapterInfo(i);
        return nullptr;
    }
    QTemporaryDir Dir;
    TMarletIpHelper Helper;
};

} // namespace tMarletIpHlp_

using MarletIpHlp = tMarletIpHlp_::IpHlpFixture;

TEST_F(MarletIpHlp, TheAdaptersComeWithAddressesMasksGatewaysAndHardwareAddresses)
{
    ASSERT_TRUE(Helper.GetAdapterInfos());
    const TMarletIpAdapterInfo* lo = Loopback();
    ASSERT_NE(lo, nullptr);
    EXPECT_EQ(lo->AdapterIndex, 1u);
    // The table says 772 and the helper reports 24: the type is translated, not copied.
    EXPECT_EQ(lo->AdapterType, 24u);
    EXPECT_EQ(lo->PhysicalAddress, QStringLiteral("00-1A-FF-00-00-09"));
    ASSERT_GE(lo->IpAddressCount(), 1);
    // Neither written table contains this address or its mask; both are the system's own settings
    // for the loopback adapter.
    EXPECT_EQ(lo->GetIpAddress(0).IpAddress(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(lo->GetIpAddress(0).IpMask(), QStringLiteral("255.0.0.0"));
    ASSERT_EQ(lo->GatewayCount(), 1) << "only the route with the gateway flag";
    EXPECT_EQ(lo->GetGateway(0).IpAddress(), QStringLiteral("192.168.1.1"));
    // Valid indexes end at count - 1, so the count itself is the first one that must throw.
    EXPECT_THROW(lo->GetIpAddress(lo->IpAddressCount()), std::out_of_range);
    EXPECT_THROW(Helper.GetAdapterInfo(-1), std::out_of_range);

    // A second reading replaces the list.
    const int32_t count = Helper.AdapterInfoCount();
    ASSERT_TRUE(Helper.GetAdapterInfos());
    EXPECT_EQ(Helper.AdapterInfoCount(), count);

    // Without tables an adapter still has its chain heads.
    TMarletIpHelper bare;
    bare.SysNetFolder = Dir.filePath(QStringLiteral("nichts"));
    bare.ProcNetFolder = Dir.filePath(QStringLiteral("nichts"));
    ASSERT_TRUE(bare.GetAdapterInfos());
    for (int32_t i = 0; i < bare.AdapterInfoCount(); ++i) {
        EXPECT_GE(bare.GetAdapterInfo(i).IpAddressCount(), 1);
        ASSERT_EQ(bare.GetAdapterInfo(i).GatewayCount(), 1);
        EXPECT_EQ(bare.GetAdapterInfo(i).GetGateway(0).IpAddress(), QStringLiteral("0.0.0.0"));
    }
}

TEST_F(MarletIpHlp, TheHardwareAddressOfAHostComesFromCompleteNeighbourEntries)
{
    struct TCase
    {
        const char* Dest;
        const char* Source;
        const char* Expected;
    };
    const TCase cases[] = {
        {"192.168.1.1", "", "00-1A-FF-00-00-01"},
        {"192.168.1.1", "127.0.0.1", "00-1A-FF-00-00-01"}, // an address of the entry's adapter
        {"192.168.1.1", "10.9.9.9", ""},                  // no adapter has that source
        {"192.168.1.7", "", ""},                          // incomplete entry
        {"192.168.1.99", "", ""},                         // none
        {"kein.host.invalid", "", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Dest) + " from " + c.Source);
        // No GetAdapterInfos comes before this call in the test, so the lookup must work without a
        // list read earlier. Failures are reported as an empty string, not as an exception.
        EXPECT_EQ(Helper.GetPhysicalAddress(QString::fromLatin1(c.Dest), QString::fromLatin1(c.Source)),
                  QString::fromLatin1(c.Expected));
    }
    // One value per formatting case: 0 needs a leading zero (00), 26 gives an upper-case letter
    // (1A), 255 is the largest byte (FF).
    const uint8_t bytes[] = {0, 26, 255};
    EXPECT_EQ(FormatPhysicalAddress(bytes, 3), QStringLiteral("00-1A-FF"));
    EXPECT_EQ(FormatPhysicalAddress(bytes, 0), QString());
}

TEST(MarletAutoDiscoveryDestinations, TheLimitedBroadcastFirstThenEverySubnetOnce)
{
    const QStringList destinations = MarletAutoDiscovery::GetBroadcastAddresses();
    ASSERT_FALSE(destinations.isEmpty());
    EXPECT_EQ(destinations.first(), QStringLiteral("255.255.255.255"));
    EXPECT_TRUE(destinations.contains(QStringLiteral("127.255.255.255"))) << destinations.join(u' ').toStdString();
    QStringList unique = destinations;
    // removeDuplicates changes its list and returns how many entries it removed, hence the copy
    // and the expected 0.
    EXPECT_EQ(unique.removeDuplicates(), 0);
}
