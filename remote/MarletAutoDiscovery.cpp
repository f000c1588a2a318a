/*
 * Searches the local network for servers by UDP broadcast and reports their answers. Start opens
 * the listening server, sends a first request and starts a timer that repeats it. SendRequest
 * encodes the discovery ID with the port answers should come to, and sends it to each destination.
 * The listener thread decodes an answer with ReadResponse and queues the result to FReceiver, in
 * whose thread OnDiscovered runs. That thread needs a running Qt event loop for the timer and the
 * reports.
 */
#include "remote/MarletAutoDiscovery.h"

#include "foundation/MarletSockets.h"
#include "remote/MarletIpHlp.h"
#include "remote/MarletUDPServer.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <cstring>

namespace {

// Both sides compare these texts byte for byte, so changing one cuts off peers that still use the
// old text.
const char kDiscoveryRequest[] = "Marlet.AutoDiscovery.Request";
const char kDiscoveryResponse[] = "Marlet.AutoDiscovery.Response";
// No field of a discovery datagram needs more.
constexpr int32_t kDiscoveryMaxString = 1024;

// Writes the count in UTF-16 units, not characters or bytes. "AB" becomes 02 00 00 00 41 00 42 00;
// a character outside the basic plane counts as two.
void DiscoveryPutString(QByteArray& AnOut, const QString& AValue)
{
    const int32_t count = qToLittleEndian(int32_t(AValue.size()));
    AnOut.append(reinterpret_cast<const char*>(&count), 4);
    for (QChar c : AValue) {
        const uint16_t unit = qToLittleEndian(c.unicode());
        AnOut.append(reinterpret_cast<const char*>(&unit), 2);
    }
}

void DiscoveryPutWord(QByteArray& AnOut, uint16_t AValue)
{
    const uint16_t value = qToLittleEndian(AValue);
    AnOut.append(reinterpret_cast<const char*>(&value), 2);
}

// Reads the fields of a datagram; every read checks the bytes left.
class TDiscoveryReader
{
public:
    // Holds a reference, so the datagram must outlive the reader.
    explicit TDiscoveryReader(const QByteArray& AData) : FData(AData) {}
    bool Signature(const char* AText)
    {
        const qsizetype n = qsizetype(std::strlen(AText));
        if (FData.size() - FPos < n || std::memcmp(FData.constData() + FPos, AText, size_t(n)) != 0)
            return false;
        FPos += n;
        return true;
    }
    // A refused count has already moved FPos past the length field, so the reader must not be used
    // again after a false. The callers keep to this by chaining reads and stopping at the first
    // failure.
    bool String(QString& AValue)
    {
        if (FData.size() - FPos < 4)
            return false;
        int32_t count;
        // Copied rather than read through a cast pointer, because the field can lie at an odd
        // address.
        std::memcpy(&count, FData.constData() + FPos, 4);
        count = qFromLittleEndian(count);
        FPos += 4;
        // Checked before the resize, so a damaged count cannot request a huge string. Dividing the
        // rest also avoids an overflow of count * 2: with 7 bytes left and a count of 4, 7 / 2
        // gives 3 and the read is refused.
        if (count < 0 || count > kDiscoveryMaxString || (FData.size() - FPos) / 2 < count)
            return false;
        AValue.resize(count);
        for (int32_t i = 0; i < count; ++i) {
            uint16_t unit;
            std::memcpy(&unit, FData.constData() + FPos + 2 * i, 2);
            AValue[i] = QChar(qFromLittleEndian(unit));
        }
        FPos += qsizetype(count) * 2;
        return true;
    }
    bool Word(uint16_t& AValue)
    {
        if (FData.size() - FPos < 2)
            return false;
        std::memcpy(&AValue, FData.constData() + FPos, 2);
        AValue = qFromLittleEndian(AValue);
        FPos += 2;
        return true;
    }

private:
    const QByteArray& FData;
    qsizetype FPos = 0;
};

} // namespace

TMarletAutoDiscoveryInfo::TMarletAutoDiscoveryInfo()
    : HostName(TMarletSocketUtils::GetHostName()),
      HostAddress(TMarletSocketUtils::AddressToText(uint32_t(TMarletSocketUtils::GetAddress(HostName))))
{
}

namespace MarletAutoDiscovery {

QByteArray EncodeRequest(const QString& ADiscoveryID, uint16_t AReplyPort)
{
    // Built from a C string, so the terminating zero is not part of the datagram, as the reader's
    // strlen expects.
    QByteArray out(kDiscoveryRequest);
    DiscoveryPutString(out, ADiscoveryID);
    DiscoveryPutWord(out, AReplyPort);
    return out;
}

QByteArray EncodeResponse(const QString& ADiscoveryID, const TMarletAutoDiscoveryInfo& AnInfo)
{
    QByteArray out(kDiscoveryResponse);
    DiscoveryPutString(out, ADiscoveryID);
    DiscoveryPutString(out, AnInfo.HostName);
    DiscoveryPutString(out, AnInfo.HostAddress);
    DiscoveryPutWord(out, AnInfo.HostPort);
    DiscoveryPutString(out, AnInfo.HostInfo);
    return out;
}

// On false the output parameters may already hold a part: the ID is set even when the port behind
// it is missing.
bool ReadRequest(const QByteArray& ADatagram, QString& ADiscoveryID, uint16_t& AReplyPort)
{
    TDiscoveryReader reader(ADatagram);
    return reader.Signature(kDiscoveryRequest) && reader.String(ADiscoveryID) && reader.Word(AReplyPort);
}

bool ReadResponse(const QByteArray& ADatagram, const QString& ADiscoveryID, TMarletAutoDiscoveryInfo& AnInfo)
{
    TDiscoveryReader reader(ADatagram);
    QString id;
    // Reads into a copy, so AnInfo stays as it was when a later field turns out damaged.
    TMarletAutoDiscoveryInfo read = AnInfo;
    if (!reader.Signature(kDiscoveryResponse) || !reader.String(id) || id != ADiscoveryID)
        return false;
    if (!reader.String(read.HostName) || !reader.String(read.HostAddress) || !reader.Word(read.HostPort)
        || !reader.String(read.HostInfo))
        return false;
    AnInfo = read;
    return true;
}

QStringList GetBroadcastAddresses()
{
    QStringList result{QStringLiteral("255.255.255.255")};
    TMarletIpHelper helper;
    // Without adapter data the limited broadcast address alone is returned, so a search is still
    // possible.
    if (!helper.GetAdapterInfos())
        return result;
    for (int32_t a = 0; a < helper.AdapterInfoCount(); ++a) {
        const TMarletIpAdapterInfo& adapter = helper.GetAdapterInfo(a);
        for (int32_t i = 0; i < adapter.IpAddressCount(); ++i) {
            const TMarletIpAddressString& address = adapter.GetIpAddress(i);
            // A zero mask describes no subnet to address.
            if (address.IpMask().compare(QLatin1String("0.0.0.0"), Qt::CaseInsensitive) == 0)
                continue;
            const QString broadcast = TMarletSocketUtils::GetLocalBroadcastAddress(address.IpMask(), address.IpAddress());
            if (!result.contains(broadcast))
                result.append(broadcast);
        }
    }
    return result;
}

} // namespace MarletAutoDiscovery

// The object must be created in the thread that is to get the reports, since FReceiver and its
// timer belong to the creating thread.
TMarletAutoDiscovery::TMarletAutoDiscovery(const QString& ADiscoveryID)
    : FDiscoveryID(ADiscoveryID), FPublicInfo(std::make_unique<TMarletAutoDiscoveryInfo>()),
      FServer(std::make_unique<TMarletUDPServer>()), FReceiver(std::make_unique<QObject>())
{
    FTimer = new QTimer(FReceiver.get());
    FTimer->setInterval(5000);
    QObject::connect(FTimer, &QTimer::timeout, FReceiver.get(), [this] {
        // Qt does not support exceptions leaving a slot, so a failed send must end here.
        try {
            SendRequest();
        } catch (const std::exception&) {
            // The next round tries again.
        }
    });
    // In the listener thread: read, then hand a copy to the receiver's
    // thread. The copy is queued, so the listener never waits for the user
    // interface, and Stop never waits for a call that waits for it.
    FServer->OnRead = [this](TMarletUDPListener*, TMarletUDPPacket& APacket) {
        TMarletMemoryStream& buffer = APacket.Buffer();
        const QByteArray datagram = buffer.ToByteArray();
        TMarletAutoDiscoveryInfo info = *FPublicInfo;
        if (!MarletAutoDiscovery::ReadResponse(datagram, FDiscoveryID, info)) {
            // Counted in the listener thread while others may read it, hence the atomic.
            ++FDropped;
            return;
        }
        QMetaObject::invokeMethod(
            FReceiver.get(),
            [this, info] {
                *FPublicInfo = info;
                if (OnDiscovered)
                    OnDiscovered(this, *FPublicInfo);
            },
            Qt::QueuedConnection);
    };
}

TMarletAutoDiscovery::~TMarletAutoDiscovery()
{
    // Must come before the reset, because Stop still uses FTimer, which is deleted along with
    // FReceiver.
    Stop();
    // The receiver goes first: a response still queued for it is dropped.
    FReceiver.reset();
}

QString TMarletAutoDiscovery::LocalHost() const { return FServer->LocalHost; }
void TMarletAutoDiscovery::SetLocalHost(const QString& Value) { FServer->LocalHost = Value; }
uint16_t TMarletAutoDiscovery::LocalPort() const { return FServer->LocalPort; }
void TMarletAutoDiscovery::SetLocalPort(uint16_t Value) { FServer->LocalPort = Value; }
uint16_t TMarletAutoDiscovery::BoundPort() const { return FServer->BoundPort(); }
int TMarletAutoDiscovery::BroadcastInterval() const { return FTimer->interval(); }
// At least 1 ms: an interval of 0 would fire on every pass of the event loop.
void TMarletAutoDiscovery::SetBroadcastInterval(int Value) { FTimer->setInterval(std::max(1, Value)); }
bool TMarletAutoDiscovery::Active() const { return FServer->IsActive(); }

// Listening starts before the first request, so that an early answer finds an open port and
// SendRequest can name the bound one. The pause blocks the calling thread for 100 ms.
void TMarletAutoDiscovery::Start()
{
    FDropped = 0;
    FServer->Start();
    QThread::msleep(100);
    SendRequest();
    FTimer->start();
}

void TMarletAutoDiscovery::Stop()
{
    FTimer->stop();
    FServer->Stop();
}

void TMarletAutoDiscovery::SendRequest()
{
    const QStringList destinations = Destinations ? Destinations() : MarletAutoDiscovery::GetBroadcastAddresses();
    // With LocalPort 0 the system picks a port, say 50123, and the request must carry that number
    // for answers to arrive. LocalPort is used while nothing is bound.
    const uint16_t replyPort = FServer->BoundPort() ? FServer->BoundPort() : FServer->LocalPort;
    const QByteArray request = MarletAutoDiscovery::EncodeRequest(FDiscoveryID, replyPort);
    for (const QString& destination : destinations) {
        TMarletUDPSocket socket;
        socket.SetRemoteHost(destination);
        socket.SetRemotePort(ListenerPort);
        socket.CreateSocket();
        // Needs the created socket, and must precede Send: the system refuses broadcast
        // destinations on a socket without this option.
        socket.EnableBroadcast(true);
        socket.Send(request.constData(), int32_t(request.size()));
        socket.CloseSocket();
    }
}
