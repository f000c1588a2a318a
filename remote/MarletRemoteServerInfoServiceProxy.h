#pragma once
// The client side of the plan server's information service: the server's
// own record and the list of its sessions. Neither call takes the client
// lock or fires events; both run on the user-interface thread.
#include "remote/MarletRemoteClient.h"
#include "remote/MarletRemoteUtils.h"

#include <memory>

class TMarletRemoteServerInfo;
class TMarletRemoteSessionInfoList;

class EMarletRemoteServerInfoError : public EMarletRemoteError
{
public:
    using EMarletRemoteError::EMarletRemoteError;
};

class TMarletRemoteServerInfoServiceProxy : public TMarletRemoteServiceProxy
{
public:
    static constexpr uint16_t ServerInfoServiceID = 1;

    explicit TMarletRemoteServerInfoServiceProxy(TMarletRemoteClient* ARemoteClient)
        : TMarletRemoteServiceProxy(ARemoteClient, ServerInfoServiceID)
    {
    }

    std::unique_ptr<TMarletRemoteServerInfo> GetServerInfo();
    std::unique_ptr<TMarletRemoteSessionInfoList> GetServerSessionInfo();

private:
    // Calls the method and pops the one object of the answer, of AClass.
    TMarletObject* CallFor(uint16_t AMethod, TMarletPersistentClass AClass);
};
