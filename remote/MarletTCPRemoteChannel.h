#pragma once
// The plan-server channel over one plain TCP connection (IPv4). Reads and
// writes wait in rounds of TimeOut and report progress after each round, so
// that a progress handler can abort a transfer that hangs; Deadline bounds
// every single read and write.
#include "remote/MarletRemoteClient.h"

#include <QString>

#include <cstdint>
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

    std::unique_ptr<TMarletReader> CreateReader() override;
    std::unique_ptr<TMarletWriter> CreateWriter() override;
    void Disconnect() override;
    void Connect() override;

private:
    std::unique_ptr<TMarletTCPSocket> FSocket;
    bool FEnableNoDelay = false;
};
