#include "remote/MarletRemoteStorageServiceProxy.h"

#include "foundation/MarletDataObjects.h"
#include "foundation/MarletGuid.h"
#include "foundation/MarletIO.h"
#include "foundation/PlatformZlibStreams.h"

namespace MarletRemoteStorage {

QByteArray ZippedChangeLog(TMarletDataChangeLog* ALog)
{
    TMarletMemoryStream stream;
    {
        platform::TZCompressionStream zip(stream, 9);
        {
            TMarletStreamWriter writer(&zip, 0);
            TMarletObjectWriter objectWriter(writer);
            ALog->WriteProperties(objectWriter);
        }
        zip.Finish();
    }
    return stream.Extract();
}

void ReadZippedChangeLog(TMarletDataChangeLog* ALog, TMarletMemoryStream& AStream)
{
    AStream.SetPosition(0);
    ALog->LoadFromZipStream(AStream);
}

QByteArray ZippedStorage(TMarletDataStorage* AStorage)
{
    TMarletMemoryStream stream;
    AStorage->SaveToZIPStream(stream);
    return stream.Extract();
}

TMarletMemoryStream* StreamOf(const QByteArray& Bytes)
{
    auto* stream = new TMarletMemoryStream();
    stream->WriteBuffer(Bytes.constData(), Bytes.size());
    stream->SetPosition(0);
    return stream;
}

} // namespace MarletRemoteStorage

TMarletRemoteStorageServiceProxy::TMarletRemoteStorageServiceProxy(TMarletRemoteClient* ARemoteClient,
                                                                   TMarletDataStorage* AStorage)
    : TMarletRemoteStreamingProxy(ARemoteClient, StorageServiceID), FStorage(AStorage),
      FServerChangeLog(std::make_unique<TMarletDataChangeLog>())
{
}

TMarletRemoteStorageServiceProxy::~TMarletRemoteStorageServiceProxy()
{
    try {
        Close();
    } catch (...) {
        // Nothing may escape a destructor.
    }
}

void TMarletRemoteStorageServiceProxy::RaiseOnError(const TMarletRemoteResponse& AResponse) const
{
    if (AResponse.HasError())
        throw EMarletRemoteStorageServiceError(AResponse.ErrorMessage(), AResponse.ErrorCode());
}

void TMarletRemoteStorageServiceProxy::TakeDocument(const TGUID& AFileID, const QString& AFileName)
{
    FStorage->ChangeLog()->Clear();
    FStorage->ChangeLog()->Activate();
    FServerChangeLog->Clear();
    FFileID = AFileID;
    FFileName = AFileName;
    FStatus = TMarletRemoteStorageStatus::ssOnline;
}

void TMarletRemoteStorageServiceProxy::ReadServerChanges()
{
    std::unique_ptr<TMarletMemoryStream> stream(RemoteClient()->Response()->ParamsQueue()->PopBinary());
    if (!stream)
        throw EMarletRemoteError(QStringLiteral("Der Server hat keine Änderungen gesendet."),
                                 MarletRemoteUtils::RemoteErrorBadAnswer);
    MarletRemoteStorage::ReadZippedChangeLog(FServerChangeLog.get(), *stream);
}

void TMarletRemoteStorageServiceProxy::Load(const TGUID& AFileID, const QString& AFileName)
{
    Guarded([&] {
        TOperationFrame frame = Begin(TMarletRemoteStorageOperation::soLoad);
        RemoteClient()->Request()->Clear();
        RemoteClient()->Request()->ParamsQueue()->PushGuid(AFileID);
        CallService(MarletRemoteStorageMethod::Load, Progress());
        RaiseOnError(*RemoteClient()->Response());
        std::unique_ptr<TMarletMemoryStream> stream(RemoteClient()->Response()->ParamsQueue()->PopBinary());
        if (!stream)
            throw EMarletRemoteError(QStringLiteral("Der Server hat keinen Plan gesendet."), MarletRemoteUtils::RemoteErrorBadAnswer);
        stream->SetPosition(0);
        FStorage->LoadFromZIPStream(*stream);
        TakeDocument(AFileID, AFileName);
    });
}

void TMarletRemoteStorageServiceProxy::Load()
{
    if (TMarletGuid(FFileID).IsEmpty())
        return;
    const TGUID id = FFileID;
    const QString name = FFileName;
    Load(id, name);
}

void TMarletRemoteStorageServiceProxy::Store(const TGUID& AFileID, const QString& AFileName)
{
    Guarded([&] {
        TOperationFrame frame = Begin(TMarletRemoteStorageOperation::soStore);
        RemoteClient()->Request()->Clear();
        TMarletRemoteParamsQueue* params = RemoteClient()->Request()->ParamsQueue();
        params->PushGuid(AFileID);
        params->PushBinary(
            MarletRemoteStorage::StreamOf(MarletRemoteStorage::ZippedStorage(FStorage)), true);
        CallService(MarletRemoteStorageMethod::Store, Progress());
        RaiseOnError(*RemoteClient()->Response());
        TakeDocument(AFileID, AFileName);
    });
}

void TMarletRemoteStorageServiceProxy::Store()
{
    const TGUID id = FFileID;
    const QString name = FFileName;
    Store(id, name);
}

TMarletRemoteStorageSynchronizeResult TMarletRemoteStorageServiceProxy::Synchronize(QString& ConflictMessage)
{
    using Result = TMarletRemoteStorageSynchronizeResult;
    ConflictMessage.clear();
    if (FStatus != TMarletRemoteStorageStatus::ssOnline)
        return Result::ssrNoNewData;
    Result result = Result::ssrNoNewData;
    Guarded([&] {
        TOperationFrame frame = Begin(TMarletRemoteStorageOperation::soSynchronize);
        // While the log is locked the server's changes played back below are
        // neither logged nor stamped as local changes.
        TMarletChangeLogLock lock(FStorage->ChangeLog());
        TMarletDataChangeLog* local = FStorage->ChangeLog();
        TMarletRemoteClient* client = RemoteClient();
        client->Request()->Clear();
        client->Request()->ParamsQueue()->PushGuid(FFileID);
        bool stop = false;
        if (local->IsEmpty()) {
            CallService(MarletRemoteStorageMethod::PullChanges, {});
            const TMarletRemoteResponse& response = *client->Response();
            if (response.HasNoError()) {
                ReadServerChanges();
            } else if (response.ErrorCode() == MarletRemoteStorageError::ChangeLogOutOfSync) {
                ConflictMessage = response.ErrorMessage();
                result = Result::ssrChangeLogOutOfSync;
                stop = true;
            }
            // Any other code loads nothing; what the server log holds is
            // still played back.
        } else {
            client->Request()->ParamsQueue()->PushBinary(
                MarletRemoteStorage::StreamOf(MarletRemoteStorage::ZippedChangeLog(local)), true);
            CallService(MarletRemoteStorageMethod::Synchronize, Progress());
            const TMarletRemoteResponse& response = *client->Response();
            if (response.HasNoError()) {
                // The answer is read before the local log is cleared, so
                // that a malformed answer keeps the local changes.
                std::unique_ptr<TMarletMemoryStream> stream(client->Response()->ParamsQueue()->PopBinary());
                if (!stream)
                    throw EMarletRemoteError(QStringLiteral("Der Server hat keine Änderungen gesendet."),
                                             MarletRemoteUtils::RemoteErrorBadAnswer);
                TMarletDataChangeLog received;
                MarletRemoteStorage::ReadZippedChangeLog(&received, *stream);
                local->Clear();
                FServerChangeLog->Add(&received);
            } else {
                ConflictMessage = response.ErrorMessage();
                result = response.ErrorCode() == MarletRemoteStorageError::ChangeLogOutOfSync
                             ? Result::ssrChangeLogOutOfSync
                             : Result::ssrConflict;
                stop = true;
            }
        }
        if (!stop && !FServerChangeLog->IsEmpty()) {
            try {
                FServerChangeLog->Playback(FStorage);
                FServerChangeLog->Clear();
                result = Result::ssrNewData;
            } catch (const EMarletDataConflict& e) {
                // The playback rolled the storage back; the server log keeps
                // its changes for the next round.
                ConflictMessage = e.Message();
                result = Result::ssrConflict;
            }
        }
    });
    return result;
}

std::unique_ptr<TMarletRemoteParamsQueue> TMarletRemoteStorageServiceProxy::Custom(
    TMarletRemoteStorageOperation AnOperation, uint16_t AMethod, const TGUID& AFileID,
    TMarletRemoteParamsQueue* RequestParams)
{
    std::unique_ptr<TMarletRemoteParamsQueue> result;
    Guarded([&] {
        TOperationFrame frame = Begin(AnOperation);
        RemoteClient()->Request()->Clear();
        TMarletRemoteParamsQueue* params = RemoteClient()->Request()->ParamsQueue();
        params->PushGuid(AFileID);
        if (RequestParams)
            params->PushQueue(RequestParams);
        CallService(AMethod, Progress());
        RaiseOnError(*RemoteClient()->Response());
        result = RemoteClient()->Response()->ParamsQueue()->PopQueue();
    });
    return result;
}

std::unique_ptr<TMarletRemoteParamsQueue> TMarletRemoteStorageServiceProxy::CustomCall(
    const TGUID& AFileID, TMarletRemoteParamsQueue* RequestParams)
{
    return Custom(TMarletRemoteStorageOperation::soCustomCall, MarletRemoteStorageMethod::CustomCall, AFileID,
                  RequestParams);
}

std::unique_ptr<TMarletRemoteParamsQueue> TMarletRemoteStorageServiceProxy::CustomCallNB(
    const TGUID& AFileID, TMarletRemoteParamsQueue* RequestParams)
{
    return Custom(TMarletRemoteStorageOperation::soCustomCallNB, MarletRemoteStorageMethod::CustomCallNB, AFileID,
                  RequestParams);
}

void TMarletRemoteStorageServiceProxy::Close()
{
    if (FStatus != TMarletRemoteStorageStatus::ssOnline)
        return;
    FServerChangeLog->Clear();
    FStorage->ChangeLog()->Deactivate();
    FStorage->Clear();
    FStatus = TMarletRemoteStorageStatus::ssOffline;
}
