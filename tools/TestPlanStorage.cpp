/*
 * Each document is a live storage plus a rising sequence number, Head, that orders the change logs
 * clients send. Serve takes the document GUID off the request and hands the rest to ServeDocument,
 * which runs the whole storage method under FMutex. Load and Store put a session at Head;
 * Synchronize plays a log onto the storage, answers with what the session lacked and queues the
 * log for the others; PullChanges only fetches. InSync, Relay and Prune work by comparing a
 * session's last sequence with Head, Forgotten and the queued entries.
 */
#include "tools/TestPlanStorage.h"

#include "plan/uDataObjects.h"

#include <QFile>
#include <QSaveFile>

#include "foundation/MarletDataObjects.h"
#include "foundation/MarletIO.h"
#include "remote/MarletRemoteStorageServiceProxy.h"
#include "remote/MarletRemoteUtils.h"

#include <algorithm>
#include <memory>

namespace platform {

namespace TestPlanStorage_ {

// Only fills in the error fields; the caller has to return afterwards, which the request methods
// do by returning this void call.
void TestPlanStorageFail(TMarletRemoteResponse& AResponse, uint16_t ACode, const QString& AMessage)
{
    AResponse.SetErrorCode(ACode);
    AResponse.SetErrorMessage(AMessage);
}

} // namespace TestPlanStorage_

TTestPlanStorage::TTestPlanStorage(StorageFactory AFactory) : FFactory(std::move(AFactory)) {}

// The documents hold their storages as raw owning pointers, so destroying the map alone would not
// free them.
TTestPlanStorage::~TTestPlanStorage()
{
    for (auto& document : FDocuments)
        TMarletDataDeleter()(document.second.Storage);
}

// Takes no lock: callers hold FMutex already, and std::mutex must not be locked twice by one
// thread. The result is to be used only while that lock is held.
TTestPlanStorage::Document* TTestPlanStorage::Find(const TMarletGuid& AnID)
{
    auto it = FDocuments.find(AnID.ToString());
    return it == FDocuments.end() ? nullptr : &it->second;
}

const TTestPlanStorage::Document* TTestPlanStorage::Find(const TMarletGuid& AnID) const
{
    auto it = FDocuments.find(AnID.ToString());
    return it == FDocuments.end() ? nullptr : &it->second;
}

void TTestPlanStorage::AddDocument(const TMarletGuid& AnID, const QByteArray& AZippedImage)
{
    // The image is read before the lock is taken and the map touched, so one that raises leaves a
    // document already kept under this GUID as it was.
    TMarletDataPtr<TMarletDataStorage> storage(FFactory());
    std::unique_ptr<TMarletMemoryStream> stream(MarletRemoteStorage::StreamOf(AZippedImage));
    storage->LoadFromZIPStream(*stream);
    storage->ChangeLog()->Deactivate();
    std::lock_guard<std::mutex> guard(FMutex);
    Document& document = FDocuments[AnID.ToString()];
    TMarletDataDeleter()(document.Storage);
    // Starts over with Head 0, no sessions and no file: sessions that followed the replaced
    // document must load again, and SetDocumentFile has to be called after this, not before.
    document = Document();
    document.Storage = storage.release();
}

void TTestPlanStorage::AddDocumentFile(const TMarletGuid& AnID, const QString& AFileName)
{
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EMarletException(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.").arg(AFileName));
    // peek leaves the read position at the start, so readAll below still gets the whole image,
    // these two bytes included.
    const QByteArray head = file.peek(2);
    // A zlib stream starts with 0x78: the zipped storage image.
    if (head.startsWith('\x78')) {
        AddDocument(AnID, file.readAll());
        return;
    }
    file.close();
    TMarletDataPtr<TMarletDataStorage> storage(FFactory());
    // Null when the factory makes another kind of storage; a file starting with "PK" then goes
    // through LoadFromFile like the rest.
    auto* plan = dynamic_cast<TZETDataStorage*>(storage.get());
    if (head == QByteArrayLiteral("PK") && plan)
        plan->LoadFromZipFile(AFileName);
    else
        storage->LoadFromFile(AFileName);
    // The storage read here is temporary. Its image goes through AddDocument, which builds the
    // kept storage, so both kinds of file are entered in the same way.
    AddDocument(AnID, MarletRemoteStorage::ZippedStorage(storage.get()));
}

bool TTestPlanStorage::HasDocument(const TMarletGuid& AnID) const
{
    std::lock_guard<std::mutex> guard(FMutex);
    return Find(AnID) != nullptr;
}

QByteArray TTestPlanStorage::Image(const TMarletGuid& AnID) const
{
    std::lock_guard<std::mutex> guard(FMutex);
    const Document* document = Find(AnID);
    return document ? MarletRemoteStorage::ZippedStorage(document->Storage) : QByteArray();
}

int TTestPlanStorage::ChangeLogCount(const TMarletGuid& AnID) const
{
    std::lock_guard<std::mutex> guard(FMutex);
    const Document* document = Find(AnID);
    return document ? document->Accepted : 0;
}

// Can be lower than ChangeLogCount: after three accepted logs that every following session has,
// that count is 3 and this one 0.
int TTestPlanStorage::HeldChangeLogCount(const TMarletGuid& AnID) const
{
    std::lock_guard<std::mutex> guard(FMutex);
    const Document* document = Find(AnID);
    return document ? int(document->Entries.size()) : 0;
}

// Does nothing for an unknown document, and writes nothing yet: the first image is written with
// the next accepted store or change.
void TTestPlanStorage::SetDocumentFile(const TMarletGuid& AnID, const QString& AFileName)
{
    std::lock_guard<std::mutex> guard(FMutex);
    if (Document* document = Find(AnID))
        document->File = AFileName;
}

// The ended session may have been the one furthest behind. With Head 5 and sessions at 3 and 5,
// entries 4 and 5 are held; once the session at 3 is erased, Prune drops both.
void TTestPlanStorage::ForgetSession(const TGUID& ASession)
{
    const QString key = TMarletGuid(ASession).ToString();
    std::lock_guard<std::mutex> guard(FMutex);
    for (auto& entry : FDocuments) {
        if (entry.second.Sessions.erase(key) > 0)
            Prune(entry.second);
    }
}

void TTestPlanStorage::Prune(Document& ADocument)
{
    // Starting at Head means that a document no session follows keeps no entries. With Head 5 and
    // sessions at 3 and 4, oldest becomes 3 and entries 4 and 5 stay.
    int64_t oldest = ADocument.Head;
    for (const auto& session : ADocument.Sessions)
        oldest = std::min(oldest, session.second);
    std::erase_if(ADocument.Entries, [&](const Entry& AnEntry) { return AnEntry.Sequence <= oldest; });
}

void TTestPlanStorage::Persist(const Document& ADocument)
{
    if (ADocument.File.isEmpty())
        return;
    const QByteArray image = MarletRemoteStorage::ZippedStorage(ADocument.Storage);
    QSaveFile file(ADocument.File);
    // A short write counts as a failure too. QSaveFile replaces the target only in commit, so a
    // failure before it leaves the earlier file in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(image) != image.size() || !file.commit())
        throw EMarletException(QStringLiteral("Das Dokument kann nicht gespeichert werden: %1").arg(ADocument.File));
}

void TTestPlanStorage::ForgetChangeLogs(const TMarletGuid& AnID)
{
    std::lock_guard<std::mutex> guard(FMutex);
    if (Document* document = Find(AnID)) {
        document->Entries.clear();
        // Head has to move as well. With Head 5, both become 6: a session that had everything up
        // to 5 is now below Forgotten, while a new load starts at 6 and is in sync.
        document->Forgotten = ++document->Head;
    }
}

bool TTestPlanStorage::InSync(const Document& ADocument, const TMarletGuid& ASession)
{
    auto it = ADocument.Sessions.find(ASession.ToString());
    return it != ADocument.Sessions.end() && it->second >= ADocument.Forgotten;
}

// Callers check InSync first; an unknown session would otherwise be entered here at sequence 0.
QByteArray TTestPlanStorage::Relay(Document& ADocument, const TMarletGuid& ASession)
{
    // A reference into the map, so the assignment after the loop is what moves the session on.
    int64_t& seen = ADocument.Sessions[ASession.ToString()];
    TMarletDataChangeLog relayed;
    for (const Entry& entry : ADocument.Entries) {
        // A session's own logs are skipped because their changes came from it. The remaining ones
        // are appended to one log in the order they were accepted.
        if (entry.Sequence <= seen || entry.Session == ASession)
            continue;
        std::unique_ptr<TMarletMemoryStream> stream(MarletRemoteStorage::StreamOf(entry.ZippedLog));
        MarletRemoteStorage::ReadZippedChangeLog(&relayed, *stream);
    }
    seen = ADocument.Head;
    const QByteArray result = MarletRemoteStorage::ZippedChangeLog(&relayed);
    Prune(ADocument);
    return result;
}

void TTestPlanStorage::Serve(const TGUID& ASession, TMarletRemoteRequest& ARequest, TMarletRemoteResponse& AResponse)
{
    TMarletGuid id;
    try {
        // Popping the GUID leaves the queue at the method's own parameters, as ServeDocument
        // expects them.
        id = ARequest.ParamsQueue()->PopGuid();
    } catch (const std::exception&) {
        TestPlanStorage_::TestPlanStorageFail(AResponse, MarletRemoteStorageError::DocumentNotFound,
                                              QStringLiteral("Das Dokument wurde nicht gefunden."));
        return;
    }
    ServeDocument(ASession, id, ARequest.ID(), ARequest.ParamsQueue(), AResponse);
}

void TTestPlanStorage::ServeDocument(const TGUID& ASession, const TMarletGuid& AnID, uint16_t AMethod,
                                     TMarletRemoteParamsQueue* AParams, TMarletRemoteResponse& AResponse)
{
    using TestPlanStorage_::TestPlanStorageFail;
    const QString notFound = QStringLiteral("Das Dokument wurde nicht gefunden.");
    const QString outOfSync =
        QStringLiteral("Das Änderungsprotokoll des Servers passt nicht mehr zu Ihrem Plan. Bitte laden Sie ihn neu.");
    const TMarletGuid session(ASession);
    TMarletRemoteParamsQueue* params = AParams;
    const TMarletGuid id = AnID;
    // Held for the whole request, so playback, numbering and relaying of one log cannot mix with
    // those of another client.
    std::lock_guard<std::mutex> guard(FMutex);
    Document* document = Find(id);
    try {
        switch (AMethod) {
        case MarletRemoteStorageMethod::Load:
            if (!document)
                return TestPlanStorageFail(AResponse, MarletRemoteStorageError::DocumentNotFound, notFound);
            AResponse.ParamsQueue()->PushBinary(
                MarletRemoteStorage::StreamOf(MarletRemoteStorage::ZippedStorage(document->Storage)),
                true);
            // The image just pushed contains every change up to Head, so nothing older needs
            // relaying to this session.
            document->Sessions[session.ToString()] = document->Head;
            return;
        case MarletRemoteStorageMethod::Store: {
            std::unique_ptr<TMarletMemoryStream> stream(params->PopBinary());
            TMarletDataPtr<TMarletDataStorage> storage(FFactory());
            stream->SetPosition(0);
            storage->LoadFromZIPStream(*stream);
            storage->ChangeLog()->Deactivate();
            // Entered only after the image was read: an unreadable one raises earlier, keeping the
            // old document and adding no entry for an unknown GUID. Store is the one method here
            // that may create a document.
            Document& target = FDocuments[id.ToString()];
            TMarletDataDeleter()(target.Storage);
            target.Storage = storage.release();
            Persist(target);
            // Whoever followed the old image must load the new one.
            target.Entries.clear();
            target.Accepted = 0;
            target.Forgotten = ++target.Head;
            target.Sessions[session.ToString()] = target.Head;
            return;
        }
        case MarletRemoteStorageMethod::PullChanges:
            if (!document)
                return TestPlanStorageFail(AResponse, MarletRemoteStorageError::DocumentNotFound, notFound);
            if (!InSync(*document, session))
                return TestPlanStorageFail(AResponse, MarletRemoteStorageError::ChangeLogOutOfSync, outOfSync);
            AResponse.ParamsQueue()->PushBinary(MarletRemoteStorage::StreamOf(Relay(*document, session)),
                                                true);
            return;
        case MarletRemoteStorageMethod::Synchronize: {
            if (!document)
                return TestPlanStorageFail(AResponse, MarletRemoteStorageError::DocumentNotFound, notFound);
            if (!InSync(*document, session))
                return TestPlanStorageFail(AResponse, MarletRemoteStorageError::ChangeLogOutOfSync, outOfSync);
            std::unique_ptr<TMarletMemoryStream> stream(params->PopBinary());
            TMarletDataChangeLog log;
            MarletRemoteStorage::ReadZippedChangeLog(&log, *stream);
            try {
                log.Playback(document->Storage);
            } catch (const EMarletDataConflict& e) {
                return TestPlanStorageFail(
                    AResponse, MarletRemoteStorageError::Conflict,
                    QStringLiteral("Ihre Änderungen passen nicht zum Stand des Servers: %1").arg(e.Message()));
            }
            // Accepted only once it is on disk.
            Persist(*document);
            ++document->Accepted;
            // Relayed before the session's own log gets its number. A session at 3 with Head 5
            // receives the others' logs 4 and 5, then its own becomes 6 and it stands at 6; a
            // session at 5 gets log 6 with its next request.
            const QByteArray relayed = Relay(*document, session);
            Entry entry;
            entry.Sequence = ++document->Head;
            entry.Session = session;
            entry.ZippedLog = MarletRemoteStorage::ZippedChangeLog(&log);
            document->Entries.push_back(std::move(entry));
            document->Sessions[session.ToString()] = document->Head;
            // Relay pruned before the new entry existed. When no other session follows the
            // document, this drops the entry again at once.
            Prune(*document);
            AResponse.ParamsQueue()->PushBinary(MarletRemoteStorage::StreamOf(relayed), true);
            return;
        }
        case MarletRemoteStorageMethod::CustomCall:
        case MarletRemoteStorageMethod::CustomCallNB:
            if (!document)
                return TestPlanStorageFail(AResponse, MarletRemoteStorageError::DocumentNotFound, notFound);
            // Custom calls are answered with their own parameters, as an echo.
            AResponse.ParamsQueue()->PushQueue(params);
            return;
        default:
            return TestPlanStorageFail(AResponse, 3,
                                       QStringLiteral("Die Methode wird von diesem Server nicht angeboten."));
        }
    } catch (const EMarletException& e) {
        TestPlanStorageFail(AResponse, 3, QStringLiteral("Die Anfrage konnte nicht gelesen werden: %1").arg(e.Message()));
    }
}

} // namespace platform
