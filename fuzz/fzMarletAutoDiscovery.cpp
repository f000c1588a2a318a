// Feeds arbitrary bytes to the readers of the discovery datagrams: the
// response that the listener takes from anyone on the network, and the
// request that the test plan server answers. A datagram is either read
// whole or refused; what is read must come back unchanged when written
// again and read once more.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>

#include "remote/MarletAutoDiscovery.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString id = QStringLiteral("tesmar6.Server");
    TMarletAutoDiscoveryInfo info;
    info.HostName.clear();
    info.HostAddress.clear();
    if (MarletAutoDiscovery::ReadResponse(bytes, id, info)) {
        TMarletAutoDiscoveryInfo again;
        if (!MarletAutoDiscovery::ReadResponse(MarletAutoDiscovery::EncodeResponse(id, info), id, again)
            || again.HostName != info.HostName || again.HostAddress != info.HostAddress
            || again.HostPort != info.HostPort || again.HostInfo != info.HostInfo)
            std::abort();
    }
    QString requested;
    uint16_t port = 0;
    if (MarletAutoDiscovery::ReadRequest(bytes, requested, port)) {
        QString again;
        uint16_t againPort = 0;
        if (!MarletAutoDiscovery::ReadRequest(MarletAutoDiscovery::EncodeRequest(requested, port), again, againPort)
            || again != requested || againPort != port)
            std::abort();
    }
    return 0;
}
