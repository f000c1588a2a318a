#include "remote/uRemoteClient.h"

#include "plan/PlanConnection.h"
#include "plan/uPlandaten_Lehrer.h"
#include "remote/MarletRemoteClient.h"
#include "remote/MarletTCPRemoteChannel.h"
#include "remote/uLoginData.h"
#include "remote/uRechte.h"

namespace uRemoteClient_ {
// What plan logic reads of the connection: the client's session and login
// name, and the current teacher as the user's own plan object.
class TRemoteConnectionInfo : public platform::TConnectionInfo
{
public:
    bool Connected() const override { return IsRemoteConnected(); }
    QString UserName() const override
    {
        const TMarletRemoteClient* client = RemoteClient();
        return client && client->Connected() ? client->UserName() : QString();
    }
    TZETDataObject* OwnPlanObject() const override { return CurrentLehrer(); }
};
TRemoteConnectionInfo GConnectionInfo;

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
    platform::SetConnectionInfo(&uRemoteClient_::GConnectionInfo);
}

void FinalizeRemoteClient()
{
    if (platform::ConnectionInfo() == &uRemoteClient_::GConnectionInfo)
        platform::SetConnectionInfo(nullptr);
    // The client logs off over the channel, so it goes first.
    delete uRemoteClient_::GRemoteClient;
    uRemoteClient_::GRemoteClient = nullptr;
    delete uRemoteClient_::GRemoteChannel;
    uRemoteClient_::GRemoteChannel = nullptr;
    uRemoteClient_::GRemoteStorage = nullptr;
}
