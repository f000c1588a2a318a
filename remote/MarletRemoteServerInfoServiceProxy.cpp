/*
 * Fetches server details and the session list through the client's shared request and response.
 * Both getters go through CallFor, which sends the method number, checks the answer's class and
 * hands the object over.
 */
#include "remote/MarletRemoteServerInfoServiceProxy.h"

#include "remote/MarletRemoteServerInfo.h"

TMarletObject* TMarletRemoteServerInfoServiceProxy::CallFor(uint16_t AMethod, TMarletPersistentClass AClass)
{
    TMarletRemoteClient* client = RemoteClient();
    // Drops parameters left from earlier use of the shared request.
    client->Request()->Clear();
    client->Request()->SetServiceID(ServiceID());
    client->Request()->SetID(AMethod);
    // The session class is allowed as well because the list carries such items.
    client->Request()->AddExpectedClasses({AClass, TMarletRemoteSessionInfo::StaticClassInfo()});
    client->Call();
    const TMarletRemoteResponse& response = *client->Response();
    // An error reported inside a complete response; transport failures have already been thrown by
    // Call.
    if (response.HasError())
        throw EMarletRemoteServerInfoError(response.ErrorMessage(), response.ErrorCode());
    // Owned from here on, so an object of the wrong class is freed when the check throws.
    std::unique_ptr<TMarletObject> object(client->Response()->ParamsQueue()->PopObject());
    if (!object || !object->InheritsFrom(AClass))
        throw EMarletRemoteServerInfoError(QStringLiteral("Die Antwort des Servers ist ungültig."),
                                           MarletRemoteUtils::RemoteErrorBadAnswer);
    return object.release();
}

// The static_cast relies on CallFor having checked the same class.
std::unique_ptr<TMarletRemoteServerInfo> TMarletRemoteServerInfoServiceProxy::GetServerInfo()
{
    return std::unique_ptr<TMarletRemoteServerInfo>(
        static_cast<TMarletRemoteServerInfo*>(CallFor(1, TMarletRemoteServerInfo::StaticClassInfo())));
}

std::unique_ptr<TMarletRemoteSessionInfoList> TMarletRemoteServerInfoServiceProxy::GetServerSessionInfo()
{
    return std::unique_ptr<TMarletRemoteSessionInfoList>(
        static_cast<TMarletRemoteSessionInfoList*>(CallFor(2, TMarletRemoteSessionInfoList::StaticClassInfo())));
}
