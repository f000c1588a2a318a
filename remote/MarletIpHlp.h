#pragma once
// The network adapters of this computer with their addresses, masks,
// gateways and hardware addresses, and the hardware address of a host as
// the system's neighbour table knows it. The system's tables stand in for
// the IP Helper library: getifaddrs for the addresses and masks,
// /sys/class/net for the adapter index, type and hardware address,
// /proc/net/route for the gateways and /proc/net/arp for the neighbours.
// The two folders are settings, so that tests read tables of their own.
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/MarletExceptions.h"

class EMarletIpHlpApiError : public EMarletException
{
public:
    using EMarletException::EMarletException;
};

// One address of an adapter with its mask.
class TMarletIpAddressString
{
public:
    TMarletIpAddressString(const QString& AnIpAddress, const QString& AnIpMask, uint32_t AContext = 0)
        : FContext(AContext), FIpAddress(AnIpAddress), FIpMask(AnIpMask)
    {
    }
    uint32_t Context() const { return FContext; }
    const QString& IpAddress() const { return FIpAddress; }
    const QString& IpMask() const { return FIpMask; }

private:
    uint32_t FContext;
    QString FIpAddress;
    QString FIpMask;
};

class TMarletIpAdapterInfo
{
public:
    uint32_t AdapterIndex = 0;
    QString AdapterName;
    // 6 Ethernet, 24 loopback, 71 wireless, 1 other (the IP Helper codes).
    uint32_t AdapterType = 1;
    QString Description;
    bool DhcpEnabled = false;
    QString DhcpServer;
    bool HaveWins = false;
    QString PhysicalAddress;
    QString PrimaryWinsServer;
    QString SecondaryWinsServer;

    // Both lists hold at least one entry ("0.0.0.0" with mask "0.0.0.0"
    // when the adapter has none), as the adapter record's chain head does.
    int32_t IpAddressCount() const { return int32_t(FIpAddresses.size()); }
    const TMarletIpAddressString& GetIpAddress(int32_t Index) const;
    int32_t GatewayCount() const { return int32_t(FGateways.size()); }
    const TMarletIpAddressString& GetGateway(int32_t Index) const;
    void AddIpAddress(const QString& AnAddress, const QString& AMask) { FIpAddresses.emplace_back(AnAddress, AMask); }
    void AddGateway(const QString& AnAddress) { FGateways.emplace_back(AnAddress, QStringLiteral("255.255.255.255")); }
    // Puts the chain heads in place where a list is empty.
    void CompleteLists();

private:
    std::vector<TMarletIpAddressString> FIpAddresses;
    std::vector<TMarletIpAddressString> FGateways;
};

class TMarletIpHelper
{
public:
    TMarletIpHelper();
    ~TMarletIpHelper();
    TMarletIpHelper(const TMarletIpHelper&) = delete;
    TMarletIpHelper& operator=(const TMarletIpHelper&) = delete;

    // Where the system's tables are read ("/sys/class/net", "/proc/net").
    QString SysNetFolder = QStringLiteral("/sys/class/net");
    QString ProcNetFolder = QStringLiteral("/proc/net");

    // Refills the adapter list in the order of the system's interfaces;
    // true when it holds at least one adapter. A table that cannot be read
    // leaves out what it would add.
    bool GetAdapterInfos();
    int32_t AdapterInfoCount() const { return int32_t(FAdapters.size()); }
    const TMarletIpAdapterInfo& GetAdapterInfo(int32_t Index) const;
    // The hardware address of DestIP from the neighbour table (an address
    // or a host name), empty when it has none. SrcIP, when given, must be
    // an address of the adapter the entry belongs to.
    QString GetPhysicalAddress(const QString& DestIP, const QString& SrcIP = QString()) const;

private:
    std::vector<std::unique_ptr<TMarletIpAdapterInfo>> FAdapters;
};

// "00-1A-FF" for the bytes 0, 26 and 255.
QString FormatPhysicalAddress(const uint8_t* ABytes, int32_t ACount);
