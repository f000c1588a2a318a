#pragma once
// The client side of the plan server's storage service: loads a plan
// document into a local data storage, stores it back, and keeps it in step
// with the server by exchanging change logs. Conflicts and a change log the
// server no longer follows are results of Synchronize, not errors.
#include "foundation/MarletClasses.h"
#include "foundation/MarletGuid.h"
#include "remote/MarletRemoteStreamingProxy.h"
#include "remote/MarletRemoteUtils.h"

#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class TMarletDataChangeLog;
class TMarletDataStorage;

enum class TMarletRemoteStorageStatus { ssOffline, ssOnline };

enum class TMarletRemoteStorageOperation { soNone, soLoad, soStore, soSynchronize, soCustomCall, soCustomCallNB };

enum class TMarletRemoteStorageSynchronizeResult { ssrNoNewData, ssrNewData, ssrConflict, ssrChangeLogOutOfSync };

class EMarletRemoteStorageServiceError : public EMarletRemoteError
{
public:
    using EMarletRemoteError::EMarletRemoteError;
};

// Error codes of the storage service.
namespace MarletRemoteStorageError {
constexpr uint16_t DocumentNotFound = 1;
constexpr uint16_t Conflict = 2;
constexpr uint16_t ChangeLogOutOfSync = 4;
} // namespace MarletRemoteStorageError

// Methods of the storage service.
namespace MarletRemoteStorageMethod {
constexpr uint16_t Load = 1;
constexpr uint16_t PullChanges = 2;
constexpr uint16_t Store = 3;
constexpr uint16_t Synchronize = 4;
constexpr uint16_t CustomCall = 5;
constexpr uint16_t CustomCallNB = 6;
} // namespace MarletRemoteStorageMethod

class TMarletRemoteStorageServiceProxy
    : public TMarletRemoteStreamingProxy<TMarletRemoteStorageServiceProxy, TMarletRemoteStorageOperation>
{
public:
    static constexpr uint16_t StorageServiceID = 4;


    TMarletRemoteStorageServiceProxy(TMarletRemoteClient* ARemoteClient, TMarletDataStorage* AStorage);
    // Closes, then frees the server change log.
    ~TMarletRemoteStorageServiceProxy() override;

    TMarletDataStorage* Storage() const { return FStorage; }
    const TGUID& FileID() const { return FFileID; }
    const QString& FileName() const { return FFileName; }
    TMarletRemoteStorageStatus Status() const { return FStatus; }
    // The server's changes not yet played back into the storage.
    TMarletDataChangeLog* ServerChangeLog() const { return FServerChangeLog.get(); }

    void Load(const TGUID& AFileID, const QString& AFileName);
    // Reloads FileID; nothing while it is the all-zero GUID.
    void Load();
    void Store(const TGUID& AFileID, const QString& AFileName);
    void Store();
    TMarletRemoteStorageSynchronizeResult Synchronize(QString& ConflictMessage);
    // Move the values of RequestParams into the request; the result belongs
    // to the caller, nil when OnError took the error.
    std::unique_ptr<TMarletRemoteParamsQueue> CustomCall(const TGUID& AFileID, TMarletRemoteParamsQueue* RequestParams);
    std::unique_ptr<TMarletRemoteParamsQueue> CustomCallNB(const TGUID& AFileID,
                                                           TMarletRemoteParamsQueue* RequestParams);
    void Close();

private:
    void RaiseOnError(const TMarletRemoteResponse& AResponse) const;
    // Clears and activates the local log, clears the server log, takes the
    // document and goes online.
    void TakeDocument(const TGUID& AFileID, const QString& AFileName);
    // Adds the zipped change log of the response's binary to the server log.
    void ReadServerChanges();
    std::unique_ptr<TMarletRemoteParamsQueue> Custom(TMarletRemoteStorageOperation AnOperation, uint16_t AMethod,
                                                     const TGUID& AFileID, TMarletRemoteParamsQueue* RequestParams);

    TMarletDataStorage* FStorage;
    TGUID FFileID{};
    QString FFileName;
    TMarletRemoteStorageStatus FStatus = TMarletRemoteStorageStatus::ssOffline;
    std::unique_ptr<TMarletDataChangeLog> FServerChangeLog;
};

namespace MarletRemoteStorage {
// Plays the records of a zipped change log (local changes that the server
// did not take: kept across a reload or a restart of the program) back
// onto AStorage one by one and adds each one that fits to the storage's own
// change log, so that the next synchronisation sends it. Records the
// storage already has (the server took them, only its answer was lost) are
// skipped; each record that no longer fits is named in ANotApplied (German,
// once per text). Raises the read error of a damaged log before it changes
// anything.
void ReplayChangeLog(TMarletDataStorage* AStorage, const QByteArray& AZippedLog, QStringList& ANotApplied);

// What a change log did to lists, in its order (kind as in
// MarletDataOperationKind: insertions, moves, deletions, clearances).
struct TListStep
{
    int Kind = 0;
    TMarletGuid ListID;
    TMarletGuid ObjectID;
    int32_t ListIndex = 0;
};
std::vector<TListStep> ListSteps(const TMarletDataChangeLog* ALog);
// After the server's changes were played back behind our own, puts every
// list that both sides changed into the order the server reached: the list
// as our log found it (AnOrigins), the server's steps, then ours.
void RestoreServerOrder(TMarletDataStorage* AStorage,
                        const std::unordered_map<QString, std::vector<TMarletGuid>>& AnOrigins,
                        const std::vector<TListStep>& AServerSteps, const std::vector<TListStep>& AnOwnSteps);

// The zipped forms the storage service exchanges: the binary storage image
// or the change log's stream form, inside a zlib stream at level 9.
QByteArray ZippedChangeLog(TMarletDataChangeLog* ALog);
// Adds the operations of a zipped change log to ALog.
void ReadZippedChangeLog(TMarletDataChangeLog* ALog, TMarletMemoryStream& AStream);
QByteArray ZippedStorage(TMarletDataStorage* AStorage);
// A memory stream with Bytes, positioned at its start, owned by the caller.
TMarletMemoryStream* StreamOf(const QByteArray& Bytes);
} // namespace MarletRemoteStorage
