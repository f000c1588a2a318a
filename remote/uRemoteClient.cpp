#include "remote/uRemoteClient.h"

#include "remote/MarletRemoteClient.h"
#include "remote/MarletTCPRemoteChannel.h"
#include "remote/uLoginData.h"

namespace uRemoteClient_ {
TMarletTCPRemoteChannel* GRemoteChannel = nullptr;
TMarletRemoteClient* GRemoteClient = nullptr;
TMarletRemoteStorageServiceProxy* GRemoteStorage = nullptr;
} // namespace uRemoteClient_

TMarletTCPRemoteChannel* RemoteChannel() { return uRemoteClient_::GRemoteChannel; }
TMarletRemoteClient* RemoteClient() { return uRemoteClient_::GRemoteClient; }
TMarletRemoteStorageServiceProxy* RemoteStorage() { return uRemoteClient_::GRemoteStorage; }
void SetRemoteStorage(TMarletRemoteStorageServiceProxy* AStorage) { uRemoteClient_::GRemoteStorage = AStorage; }

void InitializeRemoteClient()
{
    if (uRemoteClient_::GRemoteClient)
        return;
    uRemoteClient_::GRemoteChannel = new TMarletTCPRemoteChannel();
    // The connect flow sets host and port from the server list before each
    // login; until then those of the login data stand.
    if (const TZETLoginData* data = LoginData()) {
        uRemoteClient_::GRemoteChannel->SetRemoteHost(data->ServerName());
        uRemoteClient_::GRemoteChannel->SetRemotePort(data->ServerPort());
    }
    uRemoteClient_::GRemoteClient = new TMarletRemoteClient(uRemoteClient_::GRemoteChannel);
    uRemoteClient_::GRemoteClient->SetVersion(QStringLiteral("6.0.173"));
}

void FinalizeRemoteClient()
{
    // The client logs off over the channel, so it goes first.
    delete uRemoteClient_::GRemoteClient;
    uRemoteClient_::GRemoteClient = nullptr;
    delete uRemoteClient_::GRemoteChannel;
    uRemoteClient_::GRemoteChannel = nullptr;
    uRemoteClient_::GRemoteStorage = nullptr;
}
