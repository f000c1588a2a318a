/*
 * Hands out readers and writers that share one socket, and opens and closes that socket for the
 * remote client. Connect fixes the moment at which the whole connection must end; readers and
 * writers copy it and the other limits when they are created, so create them after Connect. They
 * hold a bare pointer to the socket and must not outlive the channel.
 */
#include "remote/MarletTCPRemoteChannel.h"

#include "foundation/MarletSockets.h"

#include <QDeadlineTimer>

TMarletTCPRemoteChannel::TMarletTCPRemoteChannel() : FSocket(std::make_unique<TMarletTCPSocket>()) {}

TMarletTCPRemoteChannel::~TMarletTCPRemoteChannel()
{
    CloseAll();
}

QString TMarletTCPRemoteChannel::RemoteHost() const { return FSocket->RemoteHost(); }
void TMarletTCPRemoteChannel::SetRemoteHost(const QString& Value) { FSocket->SetRemoteHost(Value); }
uint16_t TMarletTCPRemoteChannel::RemotePort() const { return uint16_t(FSocket->RemotePort()); }
void TMarletTCPRemoteChannel::SetRemotePort(uint16_t Value) { FSocket->SetRemotePort(Value); }

std::unique_ptr<TMarletReader> TMarletTCPRemoteChannel::CreateReader()
{
    auto reader = std::make_unique<TMarletTCPSocketReader>(FSocket.get());
    reader->TimeOut = TimeOut;
    reader->Deadline = Deadline;
    reader->EndsAt = FEndsAt;
    reader->OnWait = OnWait;
    return reader;
}

std::unique_ptr<TMarletWriter> TMarletTCPRemoteChannel::CreateWriter()
{
    auto writer = std::make_unique<TMarletTCPSocketWriter>(FSocket.get());
    writer->TimeOut = TimeOut;
    writer->Deadline = Deadline;
    writer->EndsAt = FEndsAt;
    writer->OnWait = OnWait;
    return writer;
}

void TMarletTCPRemoteChannel::Disconnect()
{
    if (FSocket->Active())
        FSocket->CloseSocket();
}

void TMarletTCPRemoteChannel::Connect()
{
    FEndsAt = CallDeadline > 0 ? QDeadlineTimer::current().deadline() + CallDeadline : 0;
    FSocket->CreateSocket();
    try {
        FSocket->EnableNoDelay(FEnableNoDelay);
        // The connect may not take longer than the whole call: with ConnectTimeOut 30000 and
        // CallDeadline 10000 it gets 10000.
        FSocket->ConnectTimeOut = CallDeadline > 0 ? qMin(ConnectTimeOut, CallDeadline) : ConnectTimeOut;
        FSocket->Connect();
    } catch (...) {
        // An error while closing is swallowed, so that the throw below passes on the connect's own
        // error.
        try {
            FSocket->CloseSocket();
        } catch (const std::exception&) {
        }
        throw;
    }
}
