#include "remote/uRemoteClient.h"

#include "remote/MarletRemoteClient.h"
#include "remote/MarletTCPRemoteChannel.h"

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
    uRemoteClient_::GRemoteClient = new TMarletRemoteClient(uRemoteClient_::GRemoteChannel);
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
