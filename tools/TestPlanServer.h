#pragma once
// A plan server of our own for tests and development: it listens on
// 127.0.0.1 (a system-chosen port by default), speaks the commands 0 to 5
// of the plan-server protocol with their status bytes and request/response
// framing, keeps a byte log of every connection when asked to, and answers
// what a test scripted: statuses per command, error codes and messages of
// responses, raw answer bytes. Every loop in it is bounded: it serves up to
// MaxConcurrentConnections at once, each on a thread of its own, at most
// MaxConnections in all; each read ends after ReadTimeout and each
// connection after ConnectionDeadline; it stops by itself after IdleTimeout
// without a connection. Sessions end after SessionTimeout without a call.
#include <QByteArray>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "foundation/MarletClasses.h"
#include "foundation/MarletGuid.h"

class TMarletDataStorage;
class TMarletRemoteRequest;
class TMarletRemoteResponse;
class TMarletRemoteUserWorkspace;
class TMarletRemoteWorkspace;
class TMarletRemoteWorkspaceDocument;
class TMarletRemoteWorkspaceUser;
class TMarletTCPSocket;
class TMarletUDPServer;

namespace platform {

class TTestPlanServer
{
public:
    // What one connection carried, in both directions.
    struct ConnectionLog
    {
        QByteArray Received; // client to server
        QByteArray Sent;     // server to client
        bool Finished = false;
    };

    // The answer to a request whose first and second status were 0.
    using RequestHandler = std::function<void(TMarletRemoteRequest& Request, TMarletRemoteResponse& Response)>;

    TTestPlanServer();
    // Stops and waits for the server thread.
    ~TTestPlanServer();
    TTestPlanServer(const TTestPlanServer&) = delete;
    TTestPlanServer& operator=(const TTestPlanServer&) = delete;

    // Limits; set them before Start.
    int MaxConnections = 200;
    int MaxCommandsPerConnection = 100;
    int ReadTimeout = 5000;   // ms for one read from the client
    int IdleTimeout = 30000;  // ms without a connection after which it stops
    uint16_t RequestedPort = 0; // 0: the system chooses
    int MaxConcurrentConnections = 32;
    int ConnectionDeadline = 120000; // ms one connection may last in all
    int SessionTimeout = 2 * 3600 * 1000; // ms without a command of the session
    // The wait (ms) before the answer to a wrong login, doubled for every
    // further wrong one for the same user name in a row (at most 8 s).
    int FailedLoginDelay = 250;
    // Keeps what every connection carried (Connections()); off, only the
    // connections are counted.
    bool KeepByteLog = false;
    // Writes every accepted store and change of a live document back to the
    // document's file (atomically), so that a restarted server goes on
    // where it stopped.
    bool PersistDocuments = false;
    // Answers the discovery requests for "tesmar6.Server" that come from
    // 127.0.0.1 to 127.0.0.1:DiscoveryPort (0: a port the system chooses)
    // from Start on, with this server's address and port; -1: none.
    int DiscoveryPort = -1;
    uint16_t DiscoveryBoundPort() const;
    // Discovery requests answered so far.
    int DiscoveryAnswers() const { return FDiscoveryAnswers; }

    // Binds to 127.0.0.1 and starts the server thread; raises the socket
    // error when it cannot bind.
    void Start();
    // Ends the server thread (at the latest after one poll round).
    void Stop();
    bool Running() const { return FRunning; }
    uint16_t Port() const { return FPort; }

    // Scripted statuses, used oldest first; without one the server answers
    // what its state gives (0, or 4 for an unknown session, 3 for a service
    // it does not offer). For command 3, ScriptStatus scripts the first
    // status and ScriptSecondStatus the status after the request.
    void ScriptStatus(uint8_t Command, std::vector<uint8_t> Statuses);
    void ScriptSecondStatus(std::vector<uint8_t> Statuses);
    // The next responses carry this error code and message (code 0: none).
    void ScriptResponseError(uint16_t ErrorCode, const QString& Message);
    // The next response is sent as these bytes instead; with CloseAfter the
    // server ends the connection right after them.
    void ScriptRawResponse(const QByteArray& Bytes, bool CloseAfter);
    // The next login answer (status 0) is sent as these bytes after the
    // status byte instead of the session and profile.
    void ScriptRawLogin(const QByteArray& Bytes, bool CloseAfter);
    // The next request is served as usual, but its answer is lost: the
    // connection ends before it.
    void ScriptLostAnswer();

    // Users and their passwords, kept as salted hashes; while none is
    // added, every login is accepted. A wrong login answers status 1.
    void AddUser(const QString& UserName, const QString& Password);
    // The profile sent with a successful login (copied); none by default.
    void SetLoginProfile(const TMarletRemoteUserWorkspace* AProfile);
    // Checks logins against the users of a workspace file from now on and
    // sends each user's profile from it; serves the documents of the file
    // space (storage service 4, method 1: document GUID -> its file) to
    // users who see them. Raises when the file cannot be read.
    void LoadWorkspace(const QString& AFileName);
    // The same with a workspace in memory (owned from now on); its root
    // folder must be set.
    void SetWorkspace(TMarletRemoteWorkspace* AWorkspace);
    // With a factory the workspace's documents are served live: each is
    // read from its file at its first request (a zipped storage image, a
    // zip file or a plan file) and then loaded, pulled and synchronised like
    // the documents of SetStorage. Every request first checks that the
    // user sees the document.
    void SetDocumentFactory(std::function<TMarletDataStorage*()> AFactory);
    // Serves storage service 4 from AStorage (not owned; nil: not any more)
    // instead of the handler and the workspace.
    void SetStorage(class TTestPlanStorage* AStorage);
    // Serves the workspace service's methods 1 to 4 from the document with
    // the all-zero GUID of AStorage (not owned; nil: not any more).
    void SetWorkspaceStorage(class TTestPlanStorage* AStorage);
    // Without a handler the server answers the information service (1) and
    // the password change (workspace service 3, method 5) itself. A new
    // password is refused (code 2) when it is shorter than MinPasswordLength
    // or scores below MinPasswordStrength; a wrong old one gives code 1.
    QString ServerVersion = QStringLiteral("6.0 (Testserver)");
    int MinPasswordLength = 8;
    int MinPasswordStrength = 50;
    // The services the server offers; every service while the set is empty.
    void SetServices(std::set<uint16_t> Services);
    // The handler that answers requests; by default the response echoes the
    // request's parameters.
    void SetRequestHandler(RequestHandler Handler);
    // The object classes a request may create (with descendants); by
    // default those of a login profile.
    void SetAcceptedClasses(std::vector<TMarletPersistentClass> Classes);
    // Forgets every session, as a restarted server would.
    void DropSessions();
    // The session GUIDs handed out so far, oldest first (the latest 1000).
    std::vector<TGUID> IssuedSessions() const;
    // The sessions that are open now.
    int SessionCount() const;
    // The change logs of a live document that the server still holds.
    int HeldChangeLogCount(const TMarletGuid& AnID) const;

    // The byte log.
    std::vector<ConnectionLog> Connections() const;
    int ConnectionCount() const;
    // Waits (at most TimeoutMs) until Count connections have ended.
    bool WaitForFinished(int Count, int TimeoutMs) const;
    // Empties the log (a connection being served stays out of it).
    void ClearLog();

private:
    class Connection;
    void Run();
    void Serve(std::unique_ptr<TMarletTCPSocket> Socket, int Index);
    // Ends the sessions idle for longer than SessionTimeout; FMutex held.
    void ExpireSessions();
    // The user's value of a policy on a document, as the profile gives it
    // (127 for an administrator, -1 for none); the highest value of the
    // editing policies for AnEditLevel. FMutex held.
    void DocumentLevels(const TMarletRemoteWorkspaceUser* AUser, const TMarletRemoteWorkspaceDocument* ADocument,
                        int32_t& ALoginLevel, int32_t& AnEditLevel) const;
    std::optional<uint8_t> NextScripted(uint8_t Command);
    bool CheckUser(const QString& UserName, const QString& Password) const;
    // The profile bytes of a workspace user; FMutex held.
    QByteArray WorkspaceProfile(const QString& UserName) const;
    // The answer to a storage load from the workspace; FMutex held.
    void ServeDocument(const QString& UserName, TMarletRemoteRequest& Request, TMarletRemoteResponse& Response) const;
    // The document a storage request names when the user sees it, with its
    // file name; false (and an error in Response) otherwise. FMutex held.
    bool CheckDocument(const QString& UserName, TMarletRemoteRequest& Request, TMarletRemoteResponse& Response,
                       TMarletGuid& AnID, QString& AFileName) const;
    // The information and password services; FMutex held. False when the
    // request is none of theirs.
    bool ServeBuiltIn(const TGUID& ASession, const QString& AnAccount, TMarletRemoteRequest& Request,
                      TMarletRemoteResponse& Response);
    void AppendLog(int Index, bool FromClient, const char* Data, int32_t Count);

    std::unique_ptr<TMarletTCPSocket> FListener;
    std::unique_ptr<TMarletUDPServer> FDiscovery;
    std::atomic<int> FDiscoveryAnswers{0};
    std::thread FThread;
    std::atomic<bool> FStop{false};
    std::atomic<bool> FRunning{false};
    uint16_t FPort = 0;

    mutable std::mutex FMutex;
    mutable std::condition_variable FChanged;
    std::map<uint8_t, std::deque<uint8_t>> FScripts;
    std::deque<uint8_t> FSecondStatuses;
    std::deque<std::pair<uint16_t, QString>> FResponseErrors;
    std::deque<std::pair<QByteArray, bool>> FRawResponses;
    std::deque<std::pair<QByteArray, bool>> FRawLogins;
    int FLoseAnswers = 0;
    std::map<QString, std::pair<QByteArray, QByteArray>> FUsers; // name -> salt, hash
    QByteArray FProfileBytes;
    bool FHasProfile = false;
    std::set<uint16_t> FServices;
    RequestHandler FHandler;
    std::vector<TMarletPersistentClass> FAcceptedClasses;
    // Sessions and the users they belong to (empty without a workspace).
    std::vector<std::pair<TGUID, QString>> FSessions;
    TMarletRemoteWorkspace* FWorkspace = nullptr;
    class TTestPlanStorage* FStorage = nullptr;
    class TTestPlanStorage* FWorkspaceStorage = nullptr;
    // The live documents of the workspace (with a factory).
    std::unique_ptr<class TTestPlanStorage> FDocuments;
    // Session -> its login and last access (date-times).
    std::map<QString, std::pair<double, double>> FSessionTimes;
    std::deque<TGUID> FIssued;
    // Wrong logins in a row per user name.
    std::map<QString, int> FFailedLogins;
    // Serialises the first reading of a live document.
    std::mutex FDocumentLoad;
    std::vector<ConnectionLog> FLog; // with KeepByteLog
    size_t FLogBase = 0; // entries before it were cleared
    int FStarted = 0, FFinished = 0;
    int FStartedBase = 0, FFinishedBase = 0;
};

} // namespace platform
