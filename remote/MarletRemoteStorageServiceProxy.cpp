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

// The frame of every operation: the operation and the streaming events
// around it, and the client lock for the whole request and response. The
// end runs also after an error.
class TMarletRemoteStorageServiceProxy::Frame
{
public:
    Frame(TMarletRemoteStorageServiceProxy* AProxy, TMarletRemoteStorageOperation AnOperation) : FProxy(AProxy)
    {
        FProxy->FOperation = AnOperation;
        try {
            FProxy->DoBeforeStreaming();
        } catch (...) {
            FProxy->FOperation = TMarletRemoteStorageOperation::soNone;
            throw;
        }
        FProxy->RemoteClient()->Lock();
    }
    ~Frame()
    {
        FProxy->RemoteClient()->Unlock();
        try {
            FProxy->DoAfterStreaming();
        } catch (...) {
            // An event handler's failure must not leave the operation set.
        }
        FProxy->FOperation = TMarletRemoteStorageOperation::soNone;
    }
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

private:
    TMarletRemoteStorageServiceProxy* FProxy;
};

TMarletRemoteStorageServiceProxy::TMarletRemoteStorageServiceProxy(TMarletRemoteClient* ARemoteClient,
                                                                   TMarletDataStorage* AStorage)
    : TMarletRemoteServiceProxy(ARemoteClient, StorageServiceID), FStorage(AStorage),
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

void TMarletRemoteStorageServiceProxy::DoAfterStreaming()
{
    if (AfterStreaming)
        AfterStreaming(this);
}

void TMarletRemoteStorageServiceProxy::DoBeforeStreaming()
{
    if (BeforeStreaming)
        BeforeStreaming(this);
}

void TMarletRemoteStorageServiceProxy::DoStreaming(void* Sender, int64_t StreamSize, int64_t StreamBytesTransferred,
                                                   bool& AbortTransfer)
{
    (void)Sender;
    if (OnStreaming)
        OnStreaming(this, StreamSize, StreamBytesTransferred, AbortTransfer);
}

void TMarletRemoteStorageServiceProxy::CallMethod(uint16_t AMethod, bool Progress)
{
    TMarletRemoteClient* client = RemoteClient();
    client->Request()->SetServiceID(ServiceID());
    client->Request()->SetID(AMethod);
    TMarletStreamProgressEvent saved = client->OnProgress;
    if (Progress) {
        client->OnProgress = [this](void* Sender, int64_t Size, int64_t Done, bool& Abort) {
            DoStreaming(Sender, Size, Done, Abort);
        };
    }
    try {
        client->Call();
    } catch (...) {
        if (Progress)
            client->OnProgress = saved;
        throw;
    }
    if (Progress)
        client->OnProgress = saved;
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

void TMarletRemoteStorageServiceProxy::Guarded(const std::function<void()>& AnOperation)
{
    try {
        AnOperation();
    } catch (const std::exception& e) {
        if (!OnError)
            throw;
        OnError(this, e);
    }
}

void TMarletRemoteStorageServiceProxy::Load(const TGUID& AFileID, const QString& AFileName)
{
    Guarded([&] {
        Frame frame(this, TMarletRemoteStorageOperation::soLoad);
        RemoteClient()->Request()->Clear();
        RemoteClient()->Request()->ParamsQueue()->PushGuid(AFileID);
        CallMethod(MarletRemoteStorageMethod::Load, true);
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
        Frame frame(this, TMarletRemoteStorageOperation::soStore);
        RemoteClient()->Request()->Clear();
        TMarletRemoteParamsQueue* params = RemoteClient()->Request()->ParamsQueue();
        params->PushGuid(AFileID);
        params->PushBinary(
            MarletRemoteStorage::StreamOf(MarletRemoteStorage::ZippedStorage(FStorage)), true);
        CallMethod(MarletRemoteStorageMethod::Store, true);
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
        Frame frame(this, TMarletRemoteStorageOperation::soSynchronize);
        // While the log is locked the server's changes played back below are
        // neither logged nor stamped as local changes.
        TMarletChangeLogLock lock(FStorage->ChangeLog());
        TMarletDataChangeLog* local = FStorage->ChangeLog();
        TMarletRemoteClient* client = RemoteClient();
        client->Request()->Clear();
        client->Request()->ParamsQueue()->PushGuid(FFileID);
        bool stop = false;
        if (local->IsEmpty()) {
            CallMethod(MarletRemoteStorageMethod::PullChanges, false);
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
            CallMethod(MarletRemoteStorageMethod::Synchronize, true);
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
        Frame frame(this, AnOperation);
        RemoteClient()->Request()->Clear();
        TMarletRemoteParamsQueue* params = RemoteClient()->Request()->ParamsQueue();
        params->PushGuid(AFileID);
        if (RequestParams)
            params->PushQueue(RequestParams);
        CallMethod(AMethod, true);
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
