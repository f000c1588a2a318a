/*
 * Moves a plan document between a local data storage and the plan server and merges the changes of
 * both sides. Load and Store transfer the whole zipped storage and then start both change logs
 * afresh. Synchronize works only after one of them has put the proxy online; it exchanges logs
 * instead of documents and plays the server's changes back into the storage. Changes received but
 * not yet played back wait in the server log, which outlives a single round. The free functions
 * zip and check logs, replay saved local changes and bring lists into the server's order.
 */
#include "remote/MarletRemoteStorageServiceProxy.h"

#include "foundation/MarletDataObjects.h"
#include "foundation/MarletGuid.h"
#include "foundation/MarletIO.h"
#include "foundation/PlatformZlibStreams.h"
#include "remote/MarletRemoteUtils.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace MarletRemoteStorage {

// The nested blocks fix the order: both writers end before the zlib stream is finished, and that
// stream ends before the bytes are taken. Extracting earlier could return a truncated log.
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

namespace {

// The most bytes a zipped change log may inflate to.
constexpr qsizetype kMaxInflatedChangeLog = qsizetype(512) << 20;

// Every form of damage ends in this one error, so callers see the same code whether the zlib data,
// the count or a record was bad.
[[noreturn]] void RemoteStorageBadLog()
{
    throw EMarletRemoteError(QStringLiteral("Das Änderungsprotokoll des Servers ist beschädigt."),
                             MarletRemoteUtils::RemoteErrorBadAnswer);
}

// Reads the inflated log into ALog; the bytes must be exactly one log.
void RemoteStorageReadLog(TMarletDataChangeLog* ALog, const QByteArray& APlain)
{
    TMarletMemoryStream stream;
    stream.WriteBuffer(APlain.constData(), APlain.size());
    stream.SetPosition(0);
    TMarletStreamReader reader(&stream, 0);
    TMarletObjectReader objectReader(reader);
    ALog->ReadProperties(objectReader);
    // A reader that stops early has found one whole log with something behind it, which counts as
    // damage just like a log that is cut short.
    if (reader.Position() != APlain.size())
        RemoteStorageBadLog();
}

} // namespace

// Works in stages: inflate within a limit, check the header, parse into a scratch log, and only
// then parse the same bytes into ALog. ALog may already hold operations, as the server log does
// after a conflict, so it must not receive part of a damaged log.
void ReadZippedChangeLog(TMarletDataChangeLog* ALog, TMarletMemoryStream& AStream)
{
    // A log whose zlib stream inflates to something else than one whole log
    // (a negative count, bytes left behind it) is damaged, not "no changes".
    AStream.SetPosition(0);
    QByteArray plain;
    try {
        platform::TZDecompressionStream zip(AStream);
        char chunk[65536];
        for (;;) {
            const int32_t got = zip.Read(chunk, int32_t(sizeof chunk));
            if (got <= 0)
                break;
            // Tested before the append, so plain never grows beyond 512 MiB (536,870,912 bytes)
            // however small the zipped input was.
            if (plain.size() + got > kMaxInflatedChangeLog)
                RemoteStorageBadLog();
            plain.append(chunk, got);
        }
    } catch (const EMarletRemoteError&) {
        // Our own error passes through unchanged; the handler below turns the other standard
        // exceptions, such as those of the decompression, into the same kind of error.
        throw;
    } catch (const std::exception&) {
        RemoteStorageBadLog();
    }
    // The stored form: the overflow flag, then (when it is clear) the count
    // and the records.
    if (plain.isEmpty())
        RemoteStorageBadLog();
    // A clear flag needs at least 5 bytes: the flag and a four-byte little-endian count. The bytes
    // 00 00 00 00 00 are a valid empty log, while 00 FF FF FF FF gives a count of -1 and is
    // refused. With the flag set, no count is examined here.
    if (plain.at(0) == 0) {
        if (plain.size() < 5)
            RemoteStorageBadLog();
        int32_t count = 0;
        // The count starts at offset 1, where an int32_t may not be aligned, so it is copied out
        // rather than read through a cast pointer.
        std::memcpy(&count, plain.constData() + 1, 4);
        if (qFromLittleEndian(count) < 0)
            RemoteStorageBadLog();
    }
    // Checked on a scratch log first, so that a damaged log adds nothing.
    try {
        TMarletDataChangeLog scratch;
        RemoteStorageReadLog(&scratch, plain);
    } catch (const EMarletRemoteError&) {
        throw;
    } catch (const std::exception&) {
        RemoteStorageBadLog();
    }
    RemoteStorageReadLog(ALog, plain);
}

// Keeps just the four kinds of operation that change a list's content or order; creations,
// modifications and releases are passed over. The steps stay in log order, because applying them
// in another order would give other positions. Deletions and clearances carry index 0, which
// RemoteStorageApplyStep does not read.
std::vector<TListStep> ListSteps(const TMarletDataChangeLog* ALog)
{
    std::vector<TListStep> result;
    for (int32_t i = 0; i < ALog->OperationCount(); ++i) {
        const TMarletDataOperation* operation = ALog->GetOperation(i);
        if (const auto* insertion = dynamic_cast<const TMarletDataInsertion*>(operation))
            result.push_back({MarletDataOperationKind::Insertion, insertion->FListID, insertion->FObjectID,
                              insertion->FListIndex});
        else if (const auto* move = dynamic_cast<const TMarletDataMove*>(operation))
            result.push_back({MarletDataOperationKind::Move, move->FListID, move->FObjectID, move->FListIndex});
        else if (const auto* deletion = dynamic_cast<const TMarletDataDeletion*>(operation))
            result.push_back({MarletDataOperationKind::Deletion, deletion->FListID, deletion->FObjectID, 0});
        else if (const auto* clearance = dynamic_cast<const TMarletDataClearance*>(operation))
            result.push_back({MarletDataOperationKind::Clearance, clearance->FListID, TMarletGuid(), 0});
    }
    return result;
}

namespace {

// A record alone in a log of its own (the stored form of a log of one).
std::unique_ptr<TMarletDataChangeLog> RemoteStorageSingle(TMarletDataOperation* AnOperation)
{
    // Copies the record by writing and rereading it, so the new log shares nothing with the log
    // the record came from. The header written by hand must match the stored form: overflow flag
    // clear, a count of 1, then the type code and the record's properties.
    TMarletMemoryStream stream;
    {
        TMarletStreamWriter writer(&stream, 0);
        TMarletObjectWriter objectWriter(writer);
        objectWriter.WriteBoolean(false);
        objectWriter.WriteLongInt(1);
        objectWriter.WriteByte(uint8_t(AnOperation->TypeCode()));
        AnOperation->WriteProperties(objectWriter);
    }
    stream.SetPosition(0);
    auto log = std::make_unique<TMarletDataChangeLog>();
    TMarletStreamReader reader(&stream, 0);
    TMarletObjectReader objectReader(reader);
    log->ReadProperties(objectReader);
    return log;
}

// Whether the storage has the record already: the server took it and the
// reload brought it back.
bool RemoteStorageHasRecord(TMarletDataStorage* AStorage, const TMarletDataOperation* AnOperation)
{
    // Judges by the state the record would leave behind, not by a record number. Moves and
    // clearances leave nothing that could be recognised, so they fall through to false and are
    // played back again. A missing list also gives false for insertions and deletions, which
    // leaves the decision to the playback.
    TMarletDataObjectRegistry* registry = AStorage->ObjectRegistry();
    if (const auto* creation = dynamic_cast<const TMarletDataCreation*>(AnOperation))
        return registry->GetObject(creation->FObjectID) != nullptr;
    if (const auto* modification = dynamic_cast<const TMarletDataModification*>(AnOperation)) {
        const TMarletDataAbstractObject* object = registry->GetObject(modification->FObjectID);
        // The version alone is not enough, since another user's change may have reached the same
        // number; the object must also have been changed last by this record's user, compared
        // without regard to case.
        return object && object->Version() == modification->FObjectVersion
               && object->ChangedBy().compare(modification->UserName(), Qt::CaseInsensitive) == 0;
    }
    if (const auto* release = dynamic_cast<const TMarletDataRelease*>(AnOperation))
        return registry->GetObject(release->FObjectID) == nullptr;
    if (const auto* insertion = dynamic_cast<const TMarletDataInsertion*>(AnOperation)) {
        const auto* list = DataCast<TMarletDataList>(registry->GetObject(insertion->FListID));
        return list && list->IndexOf(insertion->FObjectID) >= 0;
    }
    if (const auto* deletion = dynamic_cast<const TMarletDataDeletion*>(AnOperation)) {
        const auto* list = DataCast<TMarletDataList>(registry->GetObject(deletion->FListID));
        return list && list->IndexOf(deletion->FObjectID) < 0;
    }
    return false;
}

// The text also serves as the key by which ReplayChangeLog drops duplicates. A creation names only
// its class, so two failed creations of the same class appear as one entry.
QString RemoteStorageDescribe(const TMarletDataOperation* AnOperation)
{
    if (const auto* c = dynamic_cast<const TMarletDataCreation*>(AnOperation))
        return QStringLiteral("Neues Objekt (%1)").arg(c->FObjectClassName);
    if (const auto* m = dynamic_cast<const TMarletDataModification*>(AnOperation))
        return QStringLiteral("Änderung an \u201E%1\u201C").arg(m->FObjectDisplayName);
    if (const auto* r = dynamic_cast<const TMarletDataRelease*>(AnOperation))
        return QStringLiteral("Löschen von \u201E%1\u201C").arg(r->FObjectDisplayName);
    if (const auto* i = dynamic_cast<const TMarletDataInsertion*>(AnOperation))
        return QStringLiteral("\u201E%1\u201C in \u201E%2\u201C aufnehmen").arg(i->FObjectDisplayName, i->FListDisplayName);
    if (const auto* d = dynamic_cast<const TMarletDataDeletion*>(AnOperation))
        return QStringLiteral("\u201E%1\u201C aus \u201E%2\u201C entfernen").arg(d->FObjectDisplayName, d->FListDisplayName);
    if (const auto* l = dynamic_cast<const TMarletDataClearance*>(AnOperation))
        return QStringLiteral("\u201E%1\u201C leeren").arg(l->FListDisplayName);
    if (const auto* v = dynamic_cast<const TMarletDataMove*>(AnOperation))
        return QStringLiteral("\u201E%1\u201C in \u201E%2\u201C verschieben").arg(v->FObjectDisplayName, v->FListDisplayName);
    return QStringLiteral("Unbekannte Änderung");
}

} // namespace

// Goes through the records in their saved order and tests each against the storage as the earlier
// ones left it, so a record may build on one replayed just before. A record that fails is reported
// and passed over, and the rest still get their turn.
void ReplayChangeLog(TMarletDataStorage* AStorage, const QByteArray& AZippedLog, QStringList& ANotApplied)
{
    TMarletDataChangeLog saved;
    {
        std::unique_ptr<TMarletMemoryStream> stream(StreamOf(AZippedLog));
        ReadZippedChangeLog(&saved, *stream);
    }
    TMarletDataChangeLog* local = AStorage->ChangeLog();
    for (int32_t i = 0; i < saved.OperationCount(); ++i) {
        TMarletDataOperation* operation = saved.GetOperation(i);
        if (RemoteStorageHasRecord(AStorage, operation))
            continue;
        std::unique_ptr<TMarletDataChangeLog> single = RemoteStorageSingle(operation);
        try {
            // The record goes into the log as it is, not as the playback's
            // own changes would log it.
            TMarletChangeLogLock lock(local);
            single->Playback(AStorage);
        } catch (const std::exception&) {
            const QString text = RemoteStorageDescribe(operation);
            if (!ANotApplied.contains(text))
                ANotApplied.append(text);
            continue;
        }
        // Reached only when the playback succeeded, and after the lock has ended with the try
        // block. A record that did not fit therefore never enters the local log and is not sent to
        // the server.
        local->Add(single.get());
    }
}

namespace {

// One step on a list of IDs, as the playback does it on the list itself.
void RemoteStorageApplyStep(std::vector<TMarletGuid>& AnIDs, const TListStep& AStep)
{
    // Both the position and the size are taken before anything changes. The Move case relies on
    // this: its end test uses the size with the object still in the list.
    const auto found = std::find(AnIDs.begin(), AnIDs.end(), AStep.ObjectID);
    const int32_t size = int32_t(AnIDs.size());
    switch (AStep.Kind) {
    case MarletDataOperationKind::Insertion:
        // An ID already in the list keeps its place, so no ID ever appears twice.
        if (found != AnIDs.end())
            return;
        // With three IDs, index 1 inserts before the second and index 3 lands at the end; index 4
        // or a negative index is out of range and appends instead.
        if (AStep.ListIndex < 0 || AStep.ListIndex > size)
            AnIDs.push_back(AStep.ObjectID);
        else
            AnIDs.insert(AnIDs.begin() + AStep.ListIndex, AStep.ObjectID);
        return;
    case MarletDataOperationKind::Deletion:
        if (found != AnIDs.end())
            AnIDs.erase(found);
        return;
    case MarletDataOperationKind::Clearance: AnIDs.clear(); return;
    case MarletDataOperationKind::Move: {
        if (found == AnIDs.end())
            return;
        // The index counts positions after the removal. Moving A to 2 in A B C D first leaves B C
        // D and then gives B C A D. Index 3 still fits the shortened list as its end; 4 or more,
        // or a negative index, appends.
        const bool toEnd = AStep.ListIndex < 0 || AStep.ListIndex >= size;
        AnIDs.erase(found);
        if (toEnd)
            AnIDs.push_back(AStep.ObjectID);
        else
            AnIDs.insert(AnIDs.begin() + AStep.ListIndex, AStep.ObjectID);
        return;
    }
    default: return;
    }
}

} // namespace

// Needed because the two sides apply the same changes in different orders: the storage has ours
// first and then the server's, the server the reverse. Only positions are corrected here; no
// object is added to or removed from a list.
void RestoreServerOrder(TMarletDataStorage* AStorage,
                        const std::unordered_map<QString, std::vector<TMarletGuid>>& AnOrigins,
                        const std::vector<TListStep>& AServerSteps, const std::vector<TListStep>& AnOwnSteps)
{
    if (AnOrigins.empty() || AServerSteps.empty())
        return;
    // Like a playback: nothing logged or stamped as a local change.
    AStorage->IncludeState(TMarletDataStorageStateItem::dssPlayback);
    try {
        for (const auto& origin : AnOrigins) {
            const TMarletGuid listID = TMarletGuid::FromString(origin.first, TMarletGuid());
            auto* list = AStorage->ObjectRegistry()->GetObjectAs<TMarletDataList>(listID);
            // A list may be gone after the playback, and a sorted one does not take its order from
            // the recorded positions; both are left alone.
            if (!list || list->Sorted())
                continue;
            bool touched = false;
            for (const TListStep& step : AServerSteps)
                touched = touched || step.ListID == listID;
            if (!touched)
                continue; // nobody else changed it: it is in the server's order
            // The server's order: the list as this log found it, the others'
            // changes, then ours.
            std::vector<TMarletGuid> ids = origin.second;
            // Say the list was A B, the server put X at 0 and we put Y at 1. The server reaches X
            // A B and then X Y A B, whereas the local list, with our step first, stands at X A Y
            // B.
            for (const TListStep& step : AServerSteps)
                if (step.ListID == listID)
                    RemoteStorageApplyStep(ids, step);
            for (const TListStep& step : AnOwnSteps)
                if (step.ListID == listID)
                    RemoteStorageApplyStep(ids, step);
            // Positions below target are already settled. For the wanted order X Y A B and a list
            // X A Y B, X stays, Y moves from 2 to 1, and A and B then match. An ID the list lacks
            // uses up no position, and objects the computed order does not know end up behind the
            // others.
            int32_t target = 0;
            for (const TMarletGuid& id : ids) {
                const int32_t current = list->IndexOf(id);
                if (current < 0)
                    continue;
                if (current != target)
                    list->Move(current, target);
                ++target;
            }
        }
    } catch (...) {
        // The playback state has to be left on the failing path too; otherwise later edits by the
        // user would go on being treated as playback.
        AStorage->ExcludeState(TMarletDataStorageStateItem::dssPlayback);
        throw;
    }
    AStorage->ExcludeState(TMarletDataStorageStateItem::dssPlayback);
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

// The storage is borrowed: it is not freed here, but it must outlive an online proxy, because the
// destructor closes the document through it.
TMarletRemoteStorageServiceProxy::TMarletRemoteStorageServiceProxy(TMarletRemoteClient* ARemoteClient,
                                                                   TMarletDataStorage* AStorage)
    : TMarletRemoteStreamingProxy(ARemoteClient, StorageServiceID), FStorage(AStorage),
      FServerChangeLog(std::make_unique<TMarletDataChangeLog>())
{
}

// Destroying an online proxy also empties the storage, since Close clears it. Unsent local changes
// must be saved beforehand if they are still wanted.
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

// Called only once the transfer has succeeded, when storage and server hold the same document.
// Records in either log would then refer to an older state, so both are dropped, including local
// changes not yet sent.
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

// The new ID, name and status are taken as the last step, so an error reply or a missing plan
// leaves the logs and the document's identity as they were.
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
    // Copies, because the other Load takes references and TakeDocument assigns to these very
    // fields.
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
        // The parameters form a queue, so the ID has to go in before the binary.
        params->PushGuid(AFileID);
        params->PushBinary(
            MarletRemoteStorage::StreamOf(MarletRemoteStorage::ZippedStorage(FStorage)), true);
        CallService(MarletRemoteStorageMethod::Store, Progress());
        RaiseOnError(*RemoteClient()->Response());
        // The stored image already contains the local changes, so their records can go. Storing
        // under another ID makes that document the current one, and later synchronisations use it.
        TakeDocument(AFileID, AFileName);
    });
}

void TMarletRemoteStorageServiceProxy::Store()
{
    const TGUID id = FFileID;
    const QString name = FFileName;
    Store(id, name);
}

// One round either pulls, when there are no local changes, or sends the local log and receives the
// others' changes in the answer. Offline it returns at once without asking the server. Conflicts
// come back as a result with ConflictMessage filled; a missing document is raised as an error.
TMarletRemoteStorageSynchronizeResult TMarletRemoteStorageServiceProxy::Synchronize(QString& ConflictMessage)
{
    using Result = TMarletRemoteStorageSynchronizeResult;
    ConflictMessage.clear();
    if (FStatus != TMarletRemoteStorageStatus::ssOnline)
        return Result::ssrNoNewData;
    // Declared outside the guarded part so that it survives an error taken by OnError. The caller
    // then gets the value set so far, usually ssrNoNewData, which is therefore no proof that the
    // server was reached.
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
        // What our sent log did to lists, and the lists' order before it.
        std::vector<MarletRemoteStorage::TListStep> ownSteps;
        std::unordered_map<QString, std::vector<TMarletGuid>> origins;
        if (local->IsEmpty()) {
            CallService(MarletRemoteStorageMethod::PullChanges, {});
            const TMarletRemoteResponse& response = *client->Response();
            if (response.HasNoError()) {
                ReadServerChanges();
            } else if (response.ErrorCode() == MarletRemoteStorageError::DocumentNotFound) {
                // The document is gone: no later round can bring news.
                RaiseOnError(response);
            } else if (response.ErrorCode() == MarletRemoteStorageError::ChangeLogOutOfSync) {
                ConflictMessage = response.ErrorMessage();
                result = Result::ssrChangeLogOutOfSync;
                // Keeps the server log from being played back in this round, as its changes no
                // longer follow on from the state the server knows.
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
                // Steps and origins must be collected before the local log is cleared, since they
                // are derived from its records and RestoreServerOrder needs them after the
                // playback.
                ownSteps = MarletRemoteStorage::ListSteps(local);
                origins = local->ListOrigins();
                local->Clear();
                FServerChangeLog->Add(&received);
            } else if (response.ErrorCode() == MarletRemoteStorageError::DocumentNotFound) {
                RaiseOnError(response);
            } else {
                // The local log is not cleared here, so the refused changes stay in it and are
                // sent again by the next call unless the document is reloaded first.
                ConflictMessage = response.ErrorMessage();
                result = response.ErrorCode() == MarletRemoteStorageError::ChangeLogOutOfSync
                             ? Result::ssrChangeLogOutOfSync
                             : Result::ssrConflict;
                stop = true;
            }
        }
        // An empty server log leaves the result at ssrNoNewData, even if local changes were just
        // sent successfully: the result tells only whether the storage received something.
        if (!stop && !FServerChangeLog->IsEmpty()) {
            try {
                // Taken before Clear empties the server log. Without origins RestoreServerOrder
                // would return at once, so the steps are not collected at all.
                const std::vector<MarletRemoteStorage::TListStep> serverSteps =
                    origins.empty() ? std::vector<MarletRemoteStorage::TListStep>()
                                    : MarletRemoteStorage::ListSteps(FServerChangeLog.get());
                FServerChangeLog->Playback(FStorage);
                // Cleared directly after the playback, so that an error while restoring the order
                // cannot cause the same changes to be played back again in the next round.
                FServerChangeLog->Clear();
                // The server applied the others' changes before ours.
                MarletRemoteStorage::RestoreServerOrder(FStorage, origins, serverSteps, ownSteps);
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

// Shared by both custom calls, which differ only in the reported operation and the method number.
// The document is passed in by the caller and need not be the loaded one; storage, logs and status
// stay untouched.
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
        // Without RequestParams the request carries the document ID alone.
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

// Works locally, with no call to the server. Closing twice does nothing more, as the second call
// finds the proxy offline. The ID and name are kept, so Load without arguments can fetch the same
// document again.
void TMarletRemoteStorageServiceProxy::Close()
{
    if (FStatus != TMarletRemoteStorageStatus::ssOnline)
        return;
    FServerChangeLog->Clear();
    // The local log is switched off before the storage is emptied, so that the clearing is not
    // recorded as the user's changes.
    FStorage->ChangeLog()->Deactivate();
    FStorage->Clear();
    FStatus = TMarletRemoteStorageStatus::ssOffline;
}
