#pragma once
// The search for plan servers on the local network: a discovery request
// goes to every destination at start and then every BroadcastInterval, the
// responses arrive on LocalPort, and every valid one is reported on the
// user-interface thread. The destinations are the limited broadcast address
// and the subnet broadcast address of every adapter address, unless a
// caller gives its own list (tests give "127.0.0.1" only).
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class QObject;
class QTimer;
class TMarletUDPServer;

class TMarletAutoDiscoveryInfo
{
public:
    // This computer: its host name and first address, port 0.
    TMarletAutoDiscoveryInfo();
    QString HostName;
    QString HostAddress;
    uint16_t HostPort = 0;
    QString HostInfo;
};

namespace MarletAutoDiscovery {
// The datagrams, byte for byte: the ASCII signature without length, then
// strings as an Int32 count of UTF-16 units and the units, the port as a
// little-endian Word.
QByteArray EncodeRequest(const QString& ADiscoveryID, uint16_t AReplyPort);
QByteArray EncodeResponse(const QString& ADiscoveryID, const TMarletAutoDiscoveryInfo& AnInfo);
// False for a datagram that is not a request, or is cut short or damaged
// (a count that runs past its end, a negative one).
bool ReadRequest(const QByteArray& ADatagram, QString& ADiscoveryID, uint16_t& AReplyPort);
// False as ReadRequest, and for a response of another discovery ID; bytes
// behind the last field are ignored.
bool ReadResponse(const QByteArray& ADatagram, const QString& ADiscoveryID, TMarletAutoDiscoveryInfo& AnInfo);
// The limited broadcast address, then the subnet broadcast address of every
// adapter address with a mask, each once.
QStringList GetBroadcastAddresses();
} // namespace MarletAutoDiscovery

using TMarletAutoDiscoveryEvent = std::function<void(void* Sender, const TMarletAutoDiscoveryInfo& PublicInfo)>;

class TMarletAutoDiscovery
{
public:
    explicit TMarletAutoDiscovery(const QString& ADiscoveryID);
    ~TMarletAutoDiscovery();
    TMarletAutoDiscovery(const TMarletAutoDiscovery&) = delete;
    TMarletAutoDiscovery& operator=(const TMarletAutoDiscovery&) = delete;

    const QString& DiscoveryID() const { return FDiscoveryID; }
    uint16_t ListenerPort = 0;
    QString LocalHost() const;
    void SetLocalHost(const QString& Value);
    uint16_t LocalPort() const;
    void SetLocalPort(uint16_t Value);
    // The port responses arrive on (the chosen one for a LocalPort of 0).
    uint16_t BoundPort() const;
    int BroadcastInterval() const;
    void SetBroadcastInterval(int Value);
    bool Active() const;
    const TMarletAutoDiscoveryInfo& PublicInfo() const { return *FPublicInfo; }
    // Where requests go; without one, GetBroadcastAddresses.
    std::function<QStringList()> Destinations;
    TMarletAutoDiscoveryEvent OnDiscovered;
    // Datagrams dropped as malformed or foreign since the start.
    int Dropped() const { return FDropped; }

    // Starts listening, sends the request once (its error reaches the
    // caller) and then again every BroadcastInterval.
    void Start();
    void Stop();
    void SendRequest();

private:
    QString FDiscoveryID;
    std::unique_ptr<TMarletAutoDiscoveryInfo> FPublicInfo;
    std::unique_ptr<TMarletUDPServer> FServer;
    std::unique_ptr<QObject> FReceiver;
    QTimer* FTimer = nullptr; // owned by FReceiver
    std::atomic<int> FDropped{0};
};
