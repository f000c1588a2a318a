#pragma once
// The storage service of the loopback plan server: plan documents kept per
// GUID as live data storages (handed out as zipped storage images), and the
// change logs that clients send, kept in order and relayed to the other
// clients of the document. A change log is played back onto the server's
// copy first; one that does not fit answers a conflict. Each session
// follows a document from its load on; a session behind what the server
// still remembers answers "out of sync".
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include "foundation/MarletClasses.h"
#include "foundation/MarletGuid.h"

class TMarletDataStorage;
class TMarletRemoteParamsQueue;
class TMarletRemoteRequest;
class TMarletRemoteResponse;

namespace platform {

class TTestPlanStorage
{
public:
    // Makes the empty storage a document is read into (owned by the caller).
    using StorageFactory = std::function<TMarletDataStorage*()>;

    explicit TTestPlanStorage(StorageFactory AFactory);
    ~TTestPlanStorage();
    TTestPlanStorage(const TTestPlanStorage&) = delete;
    TTestPlanStorage& operator=(const TTestPlanStorage&) = delete;

    // A document from its zipped storage image; raises when it cannot be read.
    void AddDocument(const TMarletGuid& AnID, const QByteArray& AZippedImage);
    // A document from a file: a zipped storage image, a zip file or a plan
    // file that the factory's storage reads; raises when it cannot be read.
    void AddDocumentFile(const TMarletGuid& AnID, const QString& AFileName);
    bool HasDocument(const TMarletGuid& AnID) const;
    // The zipped storage image of the server's copy; empty for no document.
    QByteArray Image(const TMarletGuid& AnID) const;
    // How many change logs the document took in since it was loaded or stored.
    int ChangeLogCount(const TMarletGuid& AnID) const;
    // How many of them the server still holds: a log is dropped once every
    // session that follows the document has it.
    int HeldChangeLogCount(const TMarletGuid& AnID) const;
    // Writes the document's image to AFileName (atomically) after every
    // accepted store and change from now on; empty: not any more.
    void SetDocumentFile(const TMarletGuid& AnID, const QString& AFileName);
    // A session that ended: it follows no document any more, and the logs
    // kept for it alone are dropped.
    void ForgetSession(const TGUID& ASession);
    // Forgets the document's change logs, as a restarted server would: every
    // session that follows it is out of sync until it loads again.
    void ForgetChangeLogs(const TMarletGuid& AnID);

    // Answers one request of service 4 for the session.
    void Serve(const TGUID& ASession, TMarletRemoteRequest& ARequest, TMarletRemoteResponse& AResponse);
    // Answers method AMethod of the storage methods for document AnID with
    // the parameters behind the document GUID.
    void ServeDocument(const TGUID& ASession, const TMarletGuid& AnID, uint16_t AMethod,
                       TMarletRemoteParamsQueue* AParams, TMarletRemoteResponse& AResponse);

private:
    struct Entry
    {
        int64_t Sequence = 0;
        TMarletGuid Session;
        QByteArray ZippedLog;
    };
    struct Document
    {
        TMarletDataStorage* Storage = nullptr;
        int64_t Head = 0;
        // Sessions at a sequence below it lost their changes.
        int64_t Forgotten = 0;
        std::vector<Entry> Entries;
        // Session -> the last sequence it has.
        std::map<QString, int64_t> Sessions;
        int Accepted = 0;
        QString File;
    };
    // Drops the logs that every following session has.
    static void Prune(Document& ADocument);
    // Writes the image to the document's file, when it has one; raises when
    // it cannot.
    static void Persist(const Document& ADocument);
    Document* Find(const TMarletGuid& AnID);
    const Document* Find(const TMarletGuid& AnID) const;
    // The zipped log of the entries after the session's sequence that other
    // sessions sent; the session then has the head.
    QByteArray Relay(Document& ADocument, const TMarletGuid& ASession);
    // True when the session follows the document and nothing it lacks was
    // forgotten.
    static bool InSync(const Document& ADocument, const TMarletGuid& ASession);

    StorageFactory FFactory;
    mutable std::mutex FMutex;
    std::map<QString, Document> FDocuments;
};

} // namespace platform
