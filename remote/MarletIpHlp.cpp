/*
 * Builds the adapter list from the system's tables and looks up neighbours' hardware addresses.
 * GetAdapterInfos groups the getifaddrs entries by interface name, reads each adapter's details
 * from SysNetFolder, attaches the gateways of the route table by the same name and finally fills
 * the empty lists. GetPhysicalAddress searches the arp table and uses a second helper to find the
 * device that owns SrcIP. Unreadable tables count as empty, while the getters that take an index
 * throw when it is out of range.
 */
#include "remote/MarletIpHlp.h"

#include "foundation/MarletSockets.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <map>
#include <stdexcept>

namespace {

// A small table file, bounded: the system's tables are a few kilobytes.
QStringList IpHlpLines(const QString& AFileName)
{
    // Callers can't tell a missing file from an empty one. Skipping empty parts keeps the final
    // newline from adding a line.
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.read(1 << 20)).split(u'\n', Qt::SkipEmptyParts);
}

QString IpHlpFirstLine(const QString& AFileName)
{
    // A missing file gives an empty string, which the callers' number conversions turn into 0.
    const QStringList lines = IpHlpLines(AFileName);
    return lines.isEmpty() ? QString() : lines.first().trimmed();
}

// IPv4 only. A missing address or one of another family, such as an absent netmask, gives an empty
// string.
QString IpHlpText(const sockaddr* AnAddress)
{
    if (!AnAddress || AnAddress->sa_family != AF_INET)
        return QString();
    return TMarletSocketUtils::AddressToText(reinterpret_cast<const sockaddr_in*>(AnAddress)->sin_addr.s_addr);
}

// The IP Helper's adapter types from the ARP hardware types of /sys.
uint32_t IpHlpAdapterType(const QString& ASysFolder, const QString& AName)
{
    // Wireless interfaces usually report type 1 like Ethernet, so the "wireless" folder must be
    // checked before the type: with it the result is 71, without it 6. An unreadable type file
    // reads as 0 and gives 1.
    const int type = IpHlpFirstLine(QDir(ASysFolder).filePath(AName + QStringLiteral("/type"))).toInt();
    if (type == 772)
        return 24; // loopback
    if (QFile::exists(QDir(ASysFolder).filePath(AName + QStringLiteral("/wireless"))))
        return 71;
    return type == 1 ? 6 : 1;
}

// The hardware address of /sys's "aa:bb:..." in the IP Helper's form.
QString IpHlpPhysical(const QString& AText)
{
    // "00:1a:ff" becomes the bytes 0, 26 and 255 and then "00-1A-FF".
    const QStringList parts = AText.trimmed().split(u':', Qt::SkipEmptyParts);
    std::vector<uint8_t> bytes;
    for (const QString& part : parts) {
        bool ok = false;
        const uint value = part.toUInt(&ok, 16);
        // One bad part discards the whole address instead of shortening it. Eight bytes are
        // accepted; a ninth gives an empty result.
        if (!ok || value > 255 || bytes.size() >= 8)
            return QString();
        bytes.push_back(uint8_t(value));
    }
    return FormatPhysicalAddress(bytes.data(), int32_t(bytes.size()));
}

} // namespace

QString FormatPhysicalAddress(const uint8_t* ABytes, int32_t ACount)
{
    QStringList parts;
    // Padded to two digits, so 10 becomes "0A". A count of 0 gives an empty string.
    for (int32_t i = 0; i < ACount; ++i)
        parts.append(QStringLiteral("%1").arg(ABytes[i], 2, 16, QLatin1Char('0')).toUpper());
    return parts.join(u'-');
}

// The index is checked while still signed, since a negative one would turn into a huge size_t.
// Adding another address may move the entries and invalidate the reference.
const TMarletIpAddressString& TMarletIpAdapterInfo::GetIpAddress(int32_t Index) const
{
    if (Index < 0 || Index >= IpAddressCount())
        throw std::out_of_range("address index out of range");
    return FIpAddresses[size_t(Index)];
}

const TMarletIpAddressString& TMarletIpAdapterInfo::GetGateway(int32_t Index) const
{
    if (Index < 0 || Index >= GatewayCount())
        throw std::out_of_range("gateway index out of range");
    return FGateways[size_t(Index)];
}

// Call it after the last AddIpAddress and AddGateway; earlier, the placeholder would stand ahead
// of the real entries. A second call changes nothing.
void TMarletIpAdapterInfo::CompleteLists()
{
    const QString none = QStringLiteral("0.0.0.0");
    if (FIpAddresses.empty())
        FIpAddresses.emplace_back(none, none);
    if (FGateways.empty())
        FGateways.emplace_back(none, none);
}

TMarletIpHelper::TMarletIpHelper() = default;
TMarletIpHelper::~TMarletIpHelper() = default;

// The reference is good until the next GetAdapterInfos, which destroys the adapters.
const TMarletIpAdapterInfo& TMarletIpHelper::GetAdapterInfo(int32_t Index) const
{
    if (Index < 0 || Index >= AdapterInfoCount())
        throw std::out_of_range("adapter index out of range");
    return *FAdapters[size_t(Index)];
}

bool TMarletIpHelper::GetAdapterInfos()
{
    FAdapters.clear();
    // The raw pointers stay valid while FAdapters grows, because the vector moves the unique_ptrs
    // and not the adapters they own.
    std::map<QString, TMarletIpAdapterInfo*> byName;
    // Finds the adapter or creates it. getifaddrs returns an entry per address, so one interface
    // can come up several times; its first entry sets its place in the list.
    auto adapter = [&](const QString& AName) {
        auto found = byName.find(AName);
        if (found != byName.end())
            return found->second;
        auto info = std::make_unique<TMarletIpAdapterInfo>();
        info->AdapterName = AName;
        info->Description = AName;
        info->AdapterIndex = IpHlpFirstLine(QDir(SysNetFolder).filePath(AName + QStringLiteral("/ifindex"))).toUInt();
        info->AdapterType = IpHlpAdapterType(SysNetFolder, AName);
        info->PhysicalAddress = IpHlpPhysical(IpHlpFirstLine(QDir(SysNetFolder).filePath(AName + QStringLiteral("/address"))));
        TMarletIpAdapterInfo* raw = info.get();
        FAdapters.push_back(std::move(info));
        byName[AName] = raw;
        return raw;
    };
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) == 0) {
        for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
            if (!entry->ifa_name)
                continue;
            // Done before the family is tested, so an interface without an IPv4 address is listed
            // too.
            TMarletIpAdapterInfo* info = adapter(QString::fromLocal8Bit(entry->ifa_name));
            if (entry->ifa_addr && entry->ifa_addr->sa_family == AF_INET)
                info->AddIpAddress(IpHlpText(entry->ifa_addr), IpHlpText(entry->ifa_netmask));
        }
        freeifaddrs(list);
    }
    // Gateways: the routes with the gateway flag (hexadecimal, network order).
    const QStringList routes = IpHlpLines(QDir(ProcNetFolder).filePath(QStringLiteral("route")));
    for (qsizetype i = 1; i < routes.size(); ++i) {
        const QStringList fields = routes[i].split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        if (fields.size() < 4)
            continue;
        bool gatewayOk = false, flagsOk = false;
        // The parsed number already has the byte order AddressToText gets for socket addresses, so
        // it isn't swapped.
        const uint32_t gateway = fields[2].toUInt(&gatewayOk, 16);
        const uint flags = fields[3].toUInt(&flagsOk, 16);
        auto found = byName.find(fields[0]);
        // Flags of 0003 contain the gateway bit 0x2, 0001 doesn't. A route whose interface wasn't
        // listed above is skipped and creates no adapter.
        if (gatewayOk && flagsOk && (flags & 0x2) && gateway != 0 && found != byName.end())
            found->second->AddGateway(TMarletSocketUtils::AddressToText(gateway));
    }
    for (const auto& info : FAdapters)
        info->CompleteLists();
    return !FAdapters.empty();
}

QString TMarletIpHelper::GetPhysicalAddress(const QString& DestIP, const QString& SrcIP) const
{
    const int32_t dest = TMarletSocketUtils::GetAddress(DestIP);
    if (dest == -1)
        return QString();
    // Converting back gives a host name the same dotted form as the table's first column, which is
    // compared as text.
    const QString destText = TMarletSocketUtils::AddressToText(uint32_t(dest));
    QString device;
    if (!SrcIP.isEmpty()) {
        const int32_t src = TMarletSocketUtils::GetAddress(SrcIP);
        if (src == -1)
            return QString();
        // This method is const and leaves its own list alone, so a separate helper reads the
        // adapters, from the same folders.
        TMarletIpHelper helper;
        helper.SysNetFolder = SysNetFolder;
        helper.ProcNetFolder = ProcNetFolder;
        helper.GetAdapterInfos();
        const QString srcText = TMarletSocketUtils::AddressToText(uint32_t(src));
        for (int32_t a = 0; a < helper.AdapterInfoCount() && device.isEmpty(); ++a)
            for (int32_t i = 0; i < helper.GetAdapterInfo(a).IpAddressCount(); ++i)
                if (helper.GetAdapterInfo(a).GetIpAddress(i).IpAddress() == srcText)
                    device = helper.GetAdapterInfo(a).AdapterName;
        // A SrcIP that no adapter holds ends the search; it isn't ignored.
        if (device.isEmpty())
            return QString();
    }
    // "IP address  HW type  Flags  HW address  Mask  Device"; flag 0x2: complete.
    const QStringList lines = IpHlpLines(QDir(ProcNetFolder).filePath(QStringLiteral("arp")));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList fields = lines[i].split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        if (fields.size() < 6 || fields[0] != destText)
            continue;
        bool ok = false;
        // The conversion has to come before the test of ok, which it sets. Entries without 0x2 are
        // unresolved and hold no usable hardware address.
        if (!(fields[2].toUInt(&ok, 16) & 0x2) || !ok)
            continue;
        // The same address can be listed for several devices. Without SrcIP, the first complete
        // entry is taken.
        if (!device.isEmpty() && fields[5] != device)
            continue;
        return IpHlpPhysical(fields[3]);
    }
    return QString();
}
