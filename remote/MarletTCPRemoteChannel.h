#pragma once
// The plan-server channel over one plain TCP connection (IPv4). Reads and
// writes wait in rounds of TimeOut and report progress after each round, so
// that a progress handler can abort a transfer that hangs; Deadline bounds
// every single read and write.
#include "remote/MarletRemoteClient.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class TMarletTCPSocket;

class TMarletTCPRemoteChannel : public TMarletRemoteChannel
{
public:
    TMarletTCPRemoteChannel();
    ~TMarletTCPRemoteChannel() override;

    QString RemoteHost() const;
    void SetRemoteHost(const QString& Value);
    uint16_t RemotePort() const;
    void SetRemotePort(uint16_t Value);
    bool EnableNoDelay() const { return FEnableNoDelay; }
    void SetEnableNoDelay(bool Value) { FEnableNoDelay = Value; }

    // Round and overall limits (ms) of the readers, writers and the connect.
    int32_t TimeOut = 30000;
    int32_t Deadline = 120000;
    int32_t ConnectTimeOut = 30000;
    // The longest one connection may take from its connect to its last byte
    // (ms; 0 or less: no limit). Every client operation opens a connection
    // of its own, so this bounds a whole call, login and relogins included,
    // however the server dribbles its answer.
    int32_t CallDeadline = 120000;
    // Called after every round of waiting of the readers and writers (see
    // TimeOut); it may ask to abort the exchange.
    std::function<void(bool& Abort)> OnWait;

    std::unique_ptr<TMarletReader> CreateReader() override;
    std::unique_ptr<TMarletWriter> CreateWriter() override;
    void Disconnect() override;
    void Connect() override;

private:
    std::unique_ptr<TMarletTCPSocket> FSocket;
    int64_t FEndsAt = 0;
    bool FEnableNoDelay = false;
};
