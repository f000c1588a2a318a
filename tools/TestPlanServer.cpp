/*
 * Runs a small TCP server on the loopback address that answers a remote protocol of one-byte
 * commands, with real or scripted replies. Start opens the listener and a thread in Run, which
 * gives each accepted connection its own thread in Serve. Serve decodes commands, lets a queued
 * script entry override the status, and otherwise consults users, sessions, the workspace, a
 * storage or a handler. What these threads share, such as scripts, sessions and logs, is guarded
 * by FMutex, while FStop ends their loops. Stop has to join the threads before the server's data
 * may go away.
 */
#include "tools/TestPlanServer.h"
#include "tools/TestPlanStorage.h"

#include "foundation/MarletGuid.h"
#include "foundation/MarletIO.h"
#include "foundation/MarletSockets.h"
#include "foundation/MarletDateTime.h"
#include "remote/MarletAutoDiscovery.h"
#include "remote/MarletRemoteServerInfo.h"
#include "remote/MarletUDPServer.h"
#include "remote/MarletRemoteUserWorkspace.h"
#include "remote/MarletRemoteWorkspaceServiceProxy.h"
#include "remote/MarletRemoteWorkspace.h"
#include "remote/MarletRemoteUtils.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QSysInfo>
#include <QDeadlineTimer>
#include <QThread>
#include <QRandomGenerator>

#include <algorithm>
#include <chrono>

namespace TestPlanServer_ {

// Bounds how long the accept loop and a socket read wait in one go, and so how soon they look at
// FStop again.
constexpr int kPollRound = 100; // ms
// The levels of the storage service's methods: the login policy opens a
// document; syncing changes needs an editing policy of at least "own
// objects", replacing the whole plan one of "all objects".
constexpr int32_t kLoginLevel = 2;
// Compared with the lower of the login and the edit level, so an edit policy is of no use without
// the right to open.
constexpr int32_t kEditLevel = 2;
constexpr int32_t kStoreLevel = 4;
// Tells "no right" apart from error code 1, which stands for a document that was not found.
constexpr uint16_t kNoRightCode = 5;

// Reads from the client and logs every byte that came.
class TPlanServerLogReader : public TMarletReader
{
public:
    // The reader is borrowed and has to outlive this object; in Serve both live on the same stack
    // frame, the socket reader first.
    TPlanServerLogReader(TMarletReader* AReader, std::function<void(const char*, int32_t)> ALog)
        : FReader(AReader), FLog(std::move(ALog))
    {
    }
    bool CanRead() override { return FReader->CanRead(); }
    int32_t Read(void* Buf, int32_t Count) override
    {
        // A read may deliver fewer bytes than were asked for, so the log gets the count that came
        // and nothing on zero or a negative result.
        const int32_t got = FReader->Read(Buf, Count);
        if (got > 0)
            FLog(static_cast<const char*>(Buf), got);
        return got;
    }

private:
    // Not owned, never deleted here.
    TMarletReader* FReader;
    std::function<void(const char*, int32_t)> FLog;
};

// The salt goes in before the UTF-8 password. Stored hashes are compared byte by byte, so changing
// the order or the encoding would lock out users whose hash was made before.
QByteArray PlanServerHash(const QByteArray& Salt, const QString& Password)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(Salt);
    hash.addData(Password.toUtf8());
    return hash.result();
}

// The oldest scripted entry, taken out; none when the script is empty.
template <class T>
std::optional<T> PlanServerTakeFront(std::deque<T>& Script)
{
    // The deque has no lock of its own: callers hold FMutex, so two connections cannot take the
    // same entry.
    if (Script.empty())
        return std::nullopt;
    // Moved out first, because pop_front destroys the element.
    T front = std::move(Script.front());
    Script.pop_front();
    return front;
}

// Looks at all bytes even after a difference, so the time taken does not tell how many leading
// bytes of a hash were right.
bool PlanServerSameBytes(const QByteArray& A, const QByteArray& B)
{
    if (A.size() != B.size())
        return false;
    // Differences pile up by OR and cannot cancel out: 0x41 against 0x43 sets bit 0x02, and it
    // stays set whatever follows.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < A.size(); ++i)
        diff |= uint8_t(A[i]) ^ uint8_t(B[i]);
    return diff == 0;
}

// The permissions a user holds on a file: the own values, and for names
// without one the best value of the enabled groups the user belongs to.
void PlanServerCopyPermissions(const TMarletRemoteWorkspaceUser& AUser, const TMarletRemoteWorkspaceAbstractFile& AFile,
                               TMarletRemoteUserWorkspaceAbstractFile& ATarget)
{
    // Keeps the names in the order they were first met, which the map alone would lose by sorting;
    // own marks the names whose value came from the user's own entry.
    QStringList names;
    std::map<QString, int32_t> values;
    std::set<QString> own;
    // An own value beats the groups even when it is lower: own 1 with a group's 4 stays 1. Without
    // an own value, groups with 2 and 4 give 4.
    auto take = [&](const TMarletRemoteWorkspaceAccess* AnAccess, bool IsOwn) {
        TMarletRemoteWorkspacePermissionList* permissions = AnAccess->Permissions();
        for (int32_t i = 0; i < permissions->Count(); ++i) {
            const TMarletRemoteWorkspacePermission* permission = permissions->Items(i);
            const QString& name = permission->PolicyName();
            if (!values.count(name))
                names.append(name);
            // Should the own list hold a name twice, the later value replaces the earlier one.
            if (IsOwn) {
                own.insert(name);
                values[name] = permission->Value();
            } else if (!own.count(name)) {
                values[name] = values.count(name) ? std::max(values[name], permission->Value()) : permission->Value();
            }
        }
    };
    // A disabled user ends up with no permissions at all, not even those of the groups.
    if (!AUser.Enabled())
        return;
    // Has to run before the groups: their values are skipped only for names that are already in
    // own.
    if (const TMarletRemoteWorkspaceAccess* access = AFile.UserAccess()->Find(&AUser))
        take(access, true);
    for (int32_t i = 0; i < AFile.UserGroupAccess()->Count(); ++i) {
        // An entry of another kind, or one whose group is missing or disabled, adds nothing.
        const auto* access = DataCast<TMarletRemoteWorkspaceUserGroupAccess>(AFile.UserGroupAccess()->Item(i));
        const TMarletRemoteWorkspaceUserGroup* group = access ? access->UserGroup() : nullptr;
        if (group && group->Enabled() && group->Members()->Contains(&AUser))
            take(access, false);
    }
    // Every name in the list has a value by now, so the lookup does not create an entry.
    for (const QString& name : names)
        ATarget.Permissions()->Add(new TMarletRemoteUserWorkspacePermission(name, values[name]));
}

// The part of a folder the user sees: documents with a permission, and
// folders with one or with something seen inside.
void PlanServerCopyFolder(const TMarletRemoteWorkspaceUser& AUser, const TMarletRemoteWorkspaceAbstractFolder& AFrom,
                          TMarletRemoteUserWorkspaceAbstractFolder& ATo)
{
    for (int32_t i = 0; i < AFrom.Folders()->Count(); ++i) {
        const TMarletRemoteWorkspaceFolder* folder = AFrom.Folders()->Items(i);
        // Skipping here hides the whole subtree, since the recursion below is not reached,
        // whatever permissions the files inside carry.
        if (folder->Removed() || !folder->Enabled())
            continue;
        auto seen = std::make_unique<TMarletRemoteUserWorkspaceFolder>();
        seen->SetID(folder->ID());
        seen->SetName(folder->Name());
        seen->SetTenant(folder->Tenant() ? folder->Tenant()->Name() : QString());
        // The folder's permissions are not passed on to its contents; each file inside is judged
        // by its own access lists.
        PlanServerCopyPermissions(AUser, *folder, *seen);
        PlanServerCopyFolder(AUser, *folder, *seen);
        // A folder without a permission of its own is kept when something inside is seen, so that
        // the path to it exists. An empty one without permission is freed with the unique_ptr.
        if (seen->Permissions()->Count() > 0 || seen->Folders()->Count() > 0 || seen->Documents()->Count() > 0)
            ATo.Folders()->Add(seen.release());
    }
    for (int32_t i = 0; i < AFrom.Documents()->Count(); ++i) {
        const TMarletRemoteWorkspaceDocument* document = AFrom.Documents()->Items(i);
        if (document->Removed() || !document->Enabled())
            continue;
        auto seen = std::make_unique<TMarletRemoteUserWorkspaceDocument>();
        seen->SetID(document->ID());
        seen->SetName(document->Name());
        seen->SetDescription(document->Description());
        PlanServerCopyPermissions(AUser, *document, *seen);
        // Unlike a folder, a document has no contents that could justify showing it, so its own
        // permissions decide.
        if (seen->Permissions()->Count() > 0)
            ATo.Documents()->Add(seen.release());
    }
}

} // namespace TestPlanServer_

namespace platform {

// Until SetAcceptedClasses is called, the class filter for incoming requests is built from the
// classes a user workspace needs on the wire.
TTestPlanServer::TTestPlanServer() : FAcceptedClasses(TMarletRemoteUserWorkspace::WireClasses()) {}

TTestPlanServer::~TTestPlanServer()
{
    // The threads read the workspace, so they have to be joined before it is released.
    Stop();
    TMarletDataAbstractObject::Release(FWorkspace);
}

// An empty factory takes the document storage away again; requests for documents are then answered
// by ServeDocument straight from the file.
void TTestPlanServer::SetDocumentFactory(std::function<TMarletDataStorage*()> AFactory)
{
    // Built before the lock is taken, so connections do not wait for the construction.
    auto documents = AFactory ? std::make_unique<TTestPlanStorage>(std::move(AFactory)) : nullptr;
    std::lock_guard<std::mutex> guard(FMutex);
    FDocuments = std::move(documents);
}

void TTestPlanServer::Start()
{
    // A second call while the server runs changes nothing. After a run that ended by itself, call
    // Stop before starting again: the old thread must be joined before FThread takes a new one.
    if (FRunning)
        return;
    FListener = std::make_unique<TMarletTCPSocket>();
    FListener->SetLocalHost(QStringLiteral("127.0.0.1"));
    FListener->SetLocalPort(RequestedPort);
    FListener->CreateSocket();
    // A restart after a crash takes its port again at once.
    FListener->SetReuseAddress(true);
    // The reuse option has to be set before this call, because binding is what decides whether the
    // port counts as taken.
    FListener->Bind();
    FListener->Listen();
    // Read back from the socket, since a requested port of 0 lets the system choose one. It has to
    // be known before discovery starts, which hands it out.
    FPort = uint16_t(FListener->LocalPort());
    // A negative port switches discovery off.
    if (DiscoveryPort >= 0) {
        FDiscovery = std::make_unique<TMarletUDPServer>(QStringLiteral("127.0.0.1"), DiscoveryPort);
        FDiscovery->BufferSize = 1024;
        FDiscovery->OnRead = [this](TMarletUDPListener*, TMarletUDPPacket& APacket) {
            QString id;
            uint16_t replyPort = 0;
            // Requests from another host, unreadable ones, ones for another server ID and ones
            // without a reply port are dropped without an answer.
            if (APacket.PeerHost != QLatin1String("127.0.0.1")
                || !MarletAutoDiscovery::ReadRequest(APacket.Buffer().ToByteArray(), id, replyPort)
                || id != QLatin1String("tesmar6.Server") || replyPort == 0)
                return;
            TMarletAutoDiscoveryInfo info;
            info.HostName = QStringLiteral("Testserver");
            info.HostAddress = QStringLiteral("127.0.0.1");
            // The TCP port of the listener, not the port on which discovery itself listens.
            info.HostPort = FPort;
            info.HostInfo = ServerVersion;
            const QByteArray answer = MarletAutoDiscovery::EncodeResponse(id, info);
            TMarletUDPSocket socket;
            socket.SetRemoteHost(QStringLiteral("127.0.0.1"));
            // The answer goes to the port named inside the request, from a fresh socket, and not
            // to the port the packet came from.
            socket.SetRemotePort(replyPort);
            socket.CreateSocket();
            socket.Send(answer.constData(), int32_t(answer.size()));
            socket.CloseSocket();
            ++FDiscoveryAnswers;
        };
        FDiscovery->Start();
    }
    // Both flags are set before the thread exists: Run tests FStop on its first round, and
    // WaitForFinished gives up as soon as FRunning is false.
    FStop = false;
    FRunning = true;
    FThread = std::thread([this] { Run(); });
}

// Gives 0 when discovery is off and again after Stop, which destroys the discovery server.
uint16_t TTestPlanServer::DiscoveryBoundPort() const
{
    return FDiscovery ? FDiscovery->BoundPort() : 0;
}

// May be called repeatedly, or without a Start before it: every step checks whether there is
// something to end.
void TTestPlanServer::Stop()
{
    FDiscovery.reset();
    // Run sees the flag within a poll round and joins its connection threads itself, so the single
    // join below waits for all of them.
    FStop = true;
    if (FThread.joinable())
        FThread.join();
    FRunning = false;
    // Closed only after the join, because Run polls and accepts on this socket until its loop
    // ends.
    if (FListener && FListener->Active()) {
        // The destructor calls Stop, so a failure while closing must not leave it as an exception.
        try {
            FListener->CloseSocket();
        } catch (const std::exception&) {
        }
    }
}

// The accept loop. It ends on FStop, after MaxConnections accepted connections, when polling
// fails, or when no connection has been served for longer than IdleTimeout.
void TTestPlanServer::Run()
{
    using Clock = std::chrono::steady_clock;
    struct TWorker
    {
        std::thread Thread;
        // Shared between the thread and this list: the vector moves its elements when it grows or
        // erases, while the flag stays where the thread can still set it.
        std::shared_ptr<std::atomic<bool>> Done;
    };
    std::vector<TWorker> workers;
    // Removes the threads that are through, so the list holds about as many entries as there are
    // connections being served.
    auto reap = [&] {
        std::erase_if(workers, [](TWorker& AWorker) {
            if (!*AWorker.Done)
                return false;
            // Done is the last thing a thread sets, so this join hardly waits. It is needed all
            // the same: destroying a joinable thread ends the program.
            AWorker.Thread.join();
            return true;
        });
    };
    auto idleSince = Clock::now();
    int accepted = 0;
    while (!FStop && accepted < MaxConnections) {
        reap();
        // Pushed forward while a connection lives, so the idle time counts from the end of the
        // last one and not from its beginning.
        if (!workers.empty())
            idleSince = Clock::now();
        // At the limit no further connection is accepted; waiting clients stay in the listener's
        // queue. A setting of 0 counts as 1, otherwise the loop would never accept anything.
        if (int(workers.size()) >= std::max(1, MaxConcurrentConnections)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        bool ready = false;
        try {
            // A short wait instead of a blocking accept, so that finished threads, the idle time
            // and FStop get looked at in between.
            ready = FListener->Poll(TestPlanServer_::kPollRound, TMarletSocketSelectMode::ssmRead);
        } catch (const std::exception&) {
            break;
        }
        if (!ready) {
            if (workers.empty() && Clock::now() - idleSince > std::chrono::milliseconds(IdleTimeout))
                break;
            continue;
        }
        std::unique_ptr<TMarletTCPSocket> socket;
        try {
            socket = FListener->Accept();
        } catch (const std::exception&) {
            // A client that went away before it was accepted costs nothing: it is not counted
            // towards MaxConnections.
            continue;
        }
        // Stays -1 when no byte log is kept; AppendLog ignores such an index.
        int index = -1;
        {
            std::lock_guard<std::mutex> guard(FMutex);
            ++FStarted;
            if (KeepByteLog) {
                // The position remains valid for the whole connection because entries are only
                // added to FLog; ClearLog moves a base instead of erasing.
                index = int(FLog.size());
                FLog.emplace_back();
            }
        }
        ++accepted;
        auto done = std::make_shared<std::atomic<bool>>(false);
        // Ownership passes through the raw pointer into the thread, where Serve takes it back as a
        // unique_ptr and closes the connection by dropping it.
        TMarletTCPSocket* raw = socket.release();
        workers.push_back({std::thread([this, raw, index, done] {
                               Serve(std::unique_ptr<TMarletTCPSocket>(raw), index);
                               {
                                   // Count and flag change under the lock that WaitForFinished
                                   // holds while testing, so it cannot miss the change between its
                                   // test and its wait.
                                   std::lock_guard<std::mutex> guard(FMutex);
                                   ++FFinished;
                                   if (index >= 0)
                                       FLog[size_t(index)].Finished = true;
                               }
                               FChanged.notify_all();
                               *done = true;
                           }),
                           done});
    }
    // Stopping: the connections see FStop within a poll round.
    FStop = true;
    // Serve uses members of the server, so Run must not return while one of these threads is still
    // alive.
    for (TWorker& worker : workers)
        worker.Thread.join();
    // Set before the notification: a waiter whose count can no longer be reached wakes, sees that
    // the server has ended and returns.
    FRunning = false;
    FChanged.notify_all();
}

void TTestPlanServer::AppendLog(int Index, bool FromClient, const char* Data, int32_t Count)
{
    if (Index < 0)
        return;
    std::lock_guard<std::mutex> guard(FMutex);
    // Looked up anew under the lock each time, since a new connection may make FLog move its
    // entries.
    ConnectionLog& log = FLog[size_t(Index)];
    (FromClient ? log.Received : log.Sent).append(Data, Count);
}

// A command that was never scripted and one whose entries are used up look the same to the caller:
// the server then answers by its own rules.
std::optional<uint8_t> TTestPlanServer::NextScripted(uint8_t Command)
{
    std::lock_guard<std::mutex> guard(FMutex);
    auto it = FScripts.find(Command);
    if (it == FScripts.end())
        return std::nullopt;
    return TestPlanServer_::PlanServerTakeFront(it->second);
}

bool TTestPlanServer::CheckUser(const QString& UserName, const QString& Password) const
{
    std::lock_guard<std::mutex> guard(FMutex);
    // A workspace's users take the place of those from AddUser; the two are not mixed.
    if (FWorkspace)
        return FWorkspace->ValidateUser(UserName, Password);
    // With neither a workspace nor any user set up, every login is accepted.
    if (FUsers.empty())
        return true;
    const auto it = FUsers.find(UserName);
    // An unknown user costs the same hash as a known one.
    const QByteArray salt = it != FUsers.end() ? it->second.first : QByteArray(16, '\0');
    const QByteArray hash = TestPlanServer_::PlanServerHash(salt, Password);
    // The test for end comes first and guards the access to the stored hash.
    return it != FUsers.end() && TestPlanServer_::PlanServerSameBytes(hash, it->second.second);
}

// Handles one connection until the client ends it, a limit is reached, a script asks for closing
// or something throws. Replies are gathered in out and leave through send, so the log and the wire
// get the same bytes.
void TTestPlanServer::Serve(std::unique_ptr<TMarletTCPSocket> Socket, int Index)
{
    // One slow client holds its own connection only, and that not forever.
    const int64_t endsAt = QDeadlineTimer::current().deadline() + std::max(1, ConnectionDeadline);
    TMarletTCPSocketReader socketReader(Socket.get());
    socketReader.TimeOut = TestPlanServer_::kPollRound;
    socketReader.Deadline = ReadTimeout;
    socketReader.EndsAt = endsAt;
    // Lets a read that waits for the client give up once the server is stopping.
    socketReader.SetOnProgress([this](void*, int64_t, int64_t, bool& Abort) { Abort = FStop; });
    TestPlanServer_::TPlanServerLogReader in(&socketReader, [this, Index](const char* Data, int32_t Count) {
        AppendLog(Index, true, Data, Count);
    });
    TMarletTCPSocketWriter socketWriter(Socket.get());
    socketWriter.Deadline = ReadTimeout;
    socketWriter.EndsAt = endsAt;
    // Collects the parts of an answer, so that they leave in one write.
    MarletRemoteUtils::TRemoteBufferWriter out;
    auto send = [&] {
        QByteArray& bytes = out.Bytes;
        if (bytes.isEmpty())
            return;
        // Logged before the write, so after a failed write the log may show bytes the client did
        // not get.
        AppendLog(Index, false, bytes.constData(), int32_t(bytes.size()));
        socketWriter.Write(bytes.constData(), int32_t(bytes.size()));
        // The buffer is reused: without clearing, the next answer would repeat this one.
        bytes.clear();
    };
    // Sends raw scripted bytes; true when the connection is to end now.
    auto sendRaw = [&](const std::pair<QByteArray, bool>& Raw) {
        // Appended to what is already waiting, so a status byte written before goes out ahead of
        // the scripted bytes.
        out.Bytes.append(Raw.first);
        send();
        return Raw.second;
    };
    // Sweeps out overdue sessions first, so one of them is not taken for known. It takes FMutex,
    // which is not recursive: never call it with the lock held.
    auto sessionKnown = [this](const TGUID& Session) {
        std::lock_guard<std::mutex> guard(FMutex);
        ExpireSessions();
        for (const auto& known : FSessions)
            if (known.first == Session)
                return true;
        return false;
    };

    try {
        for (int command = 0; command < MaxCommandsPerConnection && !FStop; ++command) {
            uint8_t code = 0;
            if (in.Read(&code, 1) != 1)
                break; // the client went away
            // A zero byte is the client's regular goodbye and gets no answer.
            if (code == 0)
                break;
            switch (code) {
            // Login. The answer is a status byte and, on success, the session's GUID, a flag and
            // the profile if the flag is set.
            case 1: {
                // The three strings have to be read in this order, each with a limit of 1024; the
                // version is not used but must be taken off the stream.
                const QString version = MarletRemoteUtils::ReadLimitedString(in, 1024);
                const QString user = MarletRemoteUtils::ReadLimitedString(in, 1024);
                const QString password = MarletRemoteUtils::ReadLimitedString(in, 1024);
                Q_UNUSED(version);
                const std::optional<uint8_t> scripted = NextScripted(1);
                const bool valid = CheckUser(user, password);
                // A scripted status wins over the check of the password, in both directions, and
                // skips the delay as well.
                const uint8_t status = scripted ? *scripted : (valid ? 0 : 1);
                if (!scripted) {
                    // Guessing is slowed down per user name: every wrong
                    // password in a row doubles the wait for the answer.
                    int failures;
                    {
                        std::lock_guard<std::mutex> guard(FMutex);
                        // Keeps the table of failures bounded; clearing it starts every name
                        // afresh.
                        if (FFailedLogins.size() > 10000)
                            FFailedLogins.clear();
                        // The name is cut to 256 characters as a key, so long names do not fill
                        // memory; names alike up to there share one count.
                        failures = valid ? 0 : ++FFailedLogins[user.left(256)];
                        if (valid)
                            FFailedLogins.erase(user.left(256));
                    }
                    if (failures > 0) {
                        // With a delay of 100 ms the first failure waits 100, the third 400 and
                        // the seventh 6400; the eighth would be 12800 and is cut to 8000. The
                        // limit of 16 on the shift keeps a long row of failures from overflowing.
                        const int64_t wait =
                            std::min<int64_t>(int64_t(std::max(0, FailedLoginDelay)) << std::min(failures - 1, 16), 8000);
                        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait);
                        // Waits in small steps without holding the lock, so other connections go
                        // on and Stop is not held up.
                        while (!FStop && std::chrono::steady_clock::now() < until)
                            std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    }
                }
                QString account;
                out.WriteByte(status);
                if (status == 0) {
                    std::optional<std::pair<QByteArray, bool>> raw;
                    QByteArray profile;
                    bool hasProfile;
                    {
                        std::lock_guard<std::mutex> guard(FMutex);
                        raw = TestPlanServer_::PlanServerTakeFront(FRawLogins);
                        profile = FProfileBytes;
                        hasProfile = FHasProfile;
                        account = user;
                        if (FWorkspace) {
                            // Built here because WorkspaceProfile relies on the lock being held.
                            // It replaces a profile set through SetLoginProfile.
                            profile = WorkspaceProfile(user);
                            hasProfile = true;
                        }
                    }
                    // Scripted bytes stand in for everything after the status byte, and no session
                    // is created. The connection goes on unless the entry asks for closing.
                    if (raw) {
                        if (sendRaw(*raw))
                            return;
                        break;
                    }
                    const TGUID session = TMarletGuid::NewGuid();
                    {
                        std::lock_guard<std::mutex> guard(FMutex);
                        FSessions.emplace_back(session, account);
                        // A record for IssuedSessions only, limited to the last 1000; whether a
                        // session is valid is decided by FSessions.
                        FIssued.push_back(session);
                        if (FIssued.size() > 1000)
                            FIssued.pop_front();
                        const double now = TMarletDateTime::Now();
                        // Time of creation and time of last access; ExpireSessions measures from
                        // the second.
                        FSessionTimes[TMarletGuid(session).ToString()] = {now, now};
                    }
                    // The order on the wire is fixed: GUID, flag, then the profile without a
                    // length before it.
                    out.WriteGuid(session);
                    out.WriteBoolean(hasProfile);
                    if (hasProfile)
                        out.Bytes.append(profile);
                }
                send();
                break;
            }
            // Logout: the session is removed even when the status was scripted.
            case 2: {
                const TGUID session = in.ReadGuid();
                const std::optional<uint8_t> scripted = NextScripted(2);
                // Settled before the session is erased below; afterwards each logout would look
                // like one of an unknown session, status 4.
                const uint8_t status = scripted ? *scripted : (sessionKnown(session) ? 0 : 4);
                TTestPlanStorage* documents;
                TTestPlanStorage* storage;
                {
                    std::lock_guard<std::mutex> guard(FMutex);
                    std::erase_if(FSessions, [&](const auto& known) { return known.first == session; });
                    FSessionTimes.erase(TMarletGuid(session).ToString());
                    // The pointers are copied under the lock and used after it is released, so the
                    // storages do their work without blocking the server's state.
                    documents = FDocuments.get();
                    storage = FStorage;
                }
                // Its logs need not wait for it any more.
                if (documents)
                    documents->ForgetSession(session);
                if (storage)
                    storage->ForgetSession(session);
                out.WriteByte(status);
                send();
                break;
            }
            // A service request, answered in two stages: a status for the session, then, after the
            // request was read, a status for the service followed by the response.
            case 3: {
                const TGUID session = in.ReadGuid();
                QString account;
                {
                    std::lock_guard<std::mutex> guard(FMutex);
                    for (const auto& known : FSessions)
                        if (known.first == session)
                            account = known.second;
                }
                const std::optional<uint8_t> scripted = NextScripted(3);
                const uint8_t first = scripted ? *scripted : (sessionKnown(session) ? 0 : 4);
                out.WriteByte(first);
                // Sent at once, before the request is read. On a status other than 0 no request is
                // read and the next byte counts as a new command.
                send();
                if (first != 0)
                    break;
                TMarletRemoteRequest request;
                {
                    TMarletObjectReader reader(in);
                    {
                        std::lock_guard<std::mutex> guard(FMutex);
                        // Built under the lock because SetAcceptedClasses may replace the list;
                        // the reading itself happens without it, since it can wait for the client.
                        reader.ClassFilter = MarletRemoteUtils::ClassFilterOf(FAcceptedClasses);
                    }
                    reader.ReadObjectProperties(&request);
                }
                std::optional<uint8_t> second;
                std::optional<std::pair<QByteArray, bool>> raw;
                std::optional<std::pair<uint16_t, QString>> error;
                RequestHandler handler;
                bool offered;
                {
                    std::lock_guard<std::mutex> guard(FMutex);
                    second = TestPlanServer_::PlanServerTakeFront(FSecondStatuses);
                    // An empty set of services means that every service is offered.
                    offered = FServices.empty() || FServices.count(request.ServiceID()) > 0;
                    // A raw response is used up only if the request gets status 0; a refused
                    // request leaves it for the next one.
                    if (second ? *second == 0 : offered)
                        raw = TestPlanServer_::PlanServerTakeFront(FRawResponses);
                    error = TestPlanServer_::PlanServerTakeFront(FResponseErrors);
                    handler = FHandler;
                }
                // Status 3 stands for a service that is not offered.
                const uint8_t status = second ? *second : (offered ? 0 : 3);
                out.WriteByte(status);
                if (status != 0) {
                    send();
                    break;
                }
                if (raw) {
                    if (sendRaw(*raw))
                        return;
                    break;
                }
                // The first that applies answers: the storage for service 4, the workspace storage
                // for methods 1 to 4 of service 3, the handler, the built-in methods, the
                // workspace's documents. With none of them and no workspace, the parameters are
                // echoed.
                TMarletRemoteResponse response;
                bool workspace;
                TTestPlanStorage* storage;
                TTestPlanStorage* workspaceStorage;
                bool builtIn = false;
                bool live = false;
                TMarletGuid liveID;
                QString liveFile;
                TTestPlanStorage* liveDocuments = nullptr;
                {
                    std::lock_guard<std::mutex> guard(FMutex);
                    auto times = FSessionTimes.find(TMarletGuid(session).ToString());
                    // The session may have been dropped by another connection in the meantime, so
                    // its times may be gone.
                    if (times != FSessionTimes.end())
                        times->second.second = TMarletDateTime::Now();
                    storage = request.ServiceID() == 4 ? FStorage : nullptr;
                    workspaceStorage = request.ServiceID() == 3 && request.ID() >= 1 && request.ID() <= 4
                                           ? FWorkspaceStorage
                                           : nullptr;
                    workspace = FWorkspace != nullptr;
                    // A handler takes over the built-in methods as well; they are asked only when
                    // none is set.
                    if (!storage && !workspaceStorage && !handler)
                        builtIn = ServeBuiltIn(session, account, request, response);
                    if (!builtIn && !storage && !workspaceStorage && !handler && workspace) {
                        // With a document storage only the rights are checked under the lock;
                        // loading and serving follow outside it.
                        if (FDocuments && request.ServiceID() == 4)
                            live = CheckDocument(account, request, response, liveID, liveFile);
                        else
                            ServeDocument(account, request, response);
                    }
                    liveDocuments = FDocuments.get();
                }
                if (live) {
                    // Read at the first request; a file that cannot be read
                    // answers "not found".
                    try {
                        {
                            // A lock of its own: two connections asking for the same document load
                            // it once, and a slow load does not hold up those that need FMutex.
                            std::lock_guard<std::mutex> loading(FDocumentLoad);
                            if (!liveDocuments->HasDocument(liveID)) {
                                liveDocuments->AddDocumentFile(liveID, liveFile);
                                if (PersistDocuments)
                                    liveDocuments->SetDocumentFile(liveID, liveFile);
                            }
                        }
                        // The document's ID was already taken off the queue by CheckDocument, so
                        // the queue holds just the method's own parameters.
                        liveDocuments->ServeDocument(session, liveID, request.ID(), request.ParamsQueue(), response);
                    } catch (const std::exception&) {
                        response.SetErrorCode(1);
                        response.SetErrorMessage(QStringLiteral("Das Dokument wurde nicht gefunden."));
                    }
                } else if (storage) {
                    storage->Serve(session, request, response);
                } else if (workspaceStorage) {
                    workspaceStorage->ServeDocument(session, TMarletGuid(), request.ID(), request.ParamsQueue(),
                                                    response);
                } else if (handler) {
                    // Called on the connection's thread without FMutex, so a handler may use the
                    // server's methods but can run on several threads at once.
                    handler(request, response);
                } else if (!workspace && !builtIn) {
                    response.ParamsQueue()->PushQueue(request.ParamsQueue());
                }
                // Laid over the response after the request was served, so whatever the request
                // changed stays changed.
                if (error) {
                    response.SetErrorCode(error->first);
                    response.SetErrorMessage(error->second);
                }
                bool lose;
                {
                    std::lock_guard<std::mutex> guard(FMutex);
                    // Counted down under the lock, so each ScriptLostAnswer costs exactly one
                    // answer even with several connections.
                    lose = FLoseAnswers > 0;
                    FLoseAnswers -= lose ? 1 : 0;
                }
                if (lose)
                    return; // served, but the answer never leaves
                {
                    // The service status is still waiting in out, so it leaves in the same write
                    // as the response.
                    TMarletObjectWriter writer(out);
                    writer.WriteObjectProperties(&response);
                }
                send();
                break;
            }
            // Sign of life: counts as an access to the session and answers with a status only.
            case 4: {
                const TGUID session = in.ReadGuid();
                {
                    std::lock_guard<std::mutex> guard(FMutex);
                    auto times = FSessionTimes.find(TMarletGuid(session).ToString());
                    if (times != FSessionTimes.end())
                        times->second.second = TMarletDateTime::Now();
                }
                const std::optional<uint8_t> scripted = NextScripted(4);
                out.WriteByte(scripted ? *scripted : (sessionKnown(session) ? 0 : 4));
                send();
                break;
            }
            // Answers 0 without a session or a login, unless a status is scripted.
            case 5: {
                const std::optional<uint8_t> scripted = NextScripted(5);
                out.WriteByte(scripted ? *scripted : 0);
                send();
                break;
            }
            default:
                return; // not this protocol: end the connection
            }
        }
    } catch (const std::exception&) {
        // A client that sent something malformed, went silent or went away.
    }
}

// If loading throws, the smart pointer frees the new workspace and the current one stays in use.
void TTestPlanServer::LoadWorkspace(const QString& AFileName)
{
    TMarletDataPtr<TMarletRemoteWorkspace> workspace(NewDataObject<TMarletRemoteWorkspace>());
    workspace->LoadFromFile(AFileName);
    // The document files lie beside the workspace file.
    workspace->SetRootFolder(QFileInfo(AFileName).absolutePath());
    SetWorkspace(workspace.release());
}

// Takes ownership of the workspace; null leaves the server without one. Sessions end, because
// their accounts belong to the users known before.
void TTestPlanServer::SetWorkspace(TMarletRemoteWorkspace* AWorkspace)
{
    TMarletRemoteWorkspace* old;
    {
        std::lock_guard<std::mutex> guard(FMutex);
        old = FWorkspace;
        FWorkspace = AWorkspace;
        FSessions.clear();
    }
    // Released after the swap and outside the lock, once FWorkspace no longer points to it.
    TMarletDataAbstractObject::Release(old);
}

// Decides whether the user may call this method on the document, and hands out its ID and file.
// Needs FMutex held and a workspace set; on false the error is already in the response.
bool TTestPlanServer::CheckDocument(const QString& UserName, TMarletRemoteRequest& Request,
                                    TMarletRemoteResponse& Response, TMarletGuid& AnID, QString& AFileName) const
{
    const QString notFound = QStringLiteral("Das Dokument wurde nicht gefunden.");
    try {
        // Taking the ID off the queue leaves the remaining parameters for the storage that serves
        // the method.
        AnID = Request.ParamsQueue()->PopGuid();
    } catch (const EMarletException&) {
        Response.SetErrorCode(1);
        Response.SetErrorMessage(notFound);
        return false;
    }
    const TMarletRemoteWorkspaceUser* user = FWorkspace->Users()->Find(UserName);
    const TMarletRemoteWorkspaceDocument* document = FWorkspace->FileSpace()->FindDocument(AnID);
    TMarletRemoteUserWorkspaceDocument seen;
    if (document && user && !document->Removed())
        TestPlanServer_::PlanServerCopyPermissions(*user, *document, seen);
    AFileName = document ? document->FileName() : QString();
    // A missing or removed document, one without a permission and one without a file get the same
    // answer, so the client does not learn that a hidden document exists.
    if (seen.Permissions()->Count() == 0 || AFileName.isEmpty()) {
        Response.SetErrorCode(1);
        Response.SetErrorMessage(notFound);
        return false;
    }
    // The levels the client tests before it lets the user act are tested
    // here again: a client is no guard of the server's data.
    int32_t login = -1, edit = -1;
    DocumentLevels(user, document, login, edit);
    const uint16_t method = Request.ID();
    int32_t needed = TestPlanServer_::kLoginLevel;
    // Methods other than 3 and 4 need no more than the level for opening.
    int32_t have = login;
    if (method == 3) {
        needed = TestPlanServer_::kStoreLevel; // the whole plan: everything is edited
        have = std::min(login, edit);
    } else if (method == 4) {
        needed = TestPlanServer_::kEditLevel;
        // The weaker of the two counts: login 2 with edit 1 gives 1 and is refused, and so is
        // login 1 with edit 4.
        have = std::min(login, edit);
    }
    if (have < needed) {
        Response.SetErrorCode(TestPlanServer_::kNoRightCode);
        Response.SetErrorMessage(method == 3 || method == 4
                                     ? QStringLiteral("Sie haben keine Berechtigung, dieses Dokument zu ändern.")
                                     : QStringLiteral("Sie haben keine Berechtigung, dieses Dokument zu öffnen."));
        return false;
    }
    return true;
}

// Turns the user's permissions on a document into two levels. Both are -1 when nothing was
// granted, which is below every level asked for.
void TTestPlanServer::DocumentLevels(const TMarletRemoteWorkspaceUser* AUser,
                                     const TMarletRemoteWorkspaceDocument* ADocument, int32_t& ALoginLevel,
                                     int32_t& AnEditLevel) const
{
    ALoginLevel = -1;
    AnEditLevel = -1;
    if (!AUser || !ADocument || !AUser->Enabled())
        return;
    if (AUser->Admin()) {
        // Higher than any needed level, so an admin passes these comparisons without a policy.
        ALoginLevel = AnEditLevel = 127;
        return;
    }
    TMarletRemoteUserWorkspaceDocument seen;
    TestPlanServer_::PlanServerCopyPermissions(*AUser, *ADocument, seen);
    for (int32_t i = 0; i < seen.Permissions()->Count(); ++i) {
        const TMarletRemoteUserWorkspacePermission* permission = seen.Permissions()->Items(i);
        const QString& name = permission->PolicyName();
        // The first login entry counts, while among the edit policies the highest does: values 2
        // and 4 under two names with a fitting beginning give 4.
        if (name.compare(QLatin1String("TesmarOndo.Login"), Qt::CaseInsensitive) == 0 && ALoginLevel < 0)
            ALoginLevel = permission->PolicyValue();
        else if (name.startsWith(QLatin1String("TesmarOndo.Edit"), Qt::CaseInsensitive)
                 || name.startsWith(QLatin1String("Tesmar.Edit"), Qt::CaseInsensitive))
            AnEditLevel = std::max(AnEditLevel, permission->PolicyValue());
    }
}

// Ends the sessions not used for longer than SessionTimeout. The caller holds FMutex.
void TTestPlanServer::ExpireSessions()
{
    const double now = TMarletDateTime::Now();
    // Times are kept in days, the setting in milliseconds, and a day has 86400000 of them: 1800000
    // ms become about 0.0208.
    const double limit = double(std::max(1, SessionTimeout)) / 86400000.0;
    // Collected first and erased afterwards, since erasing inside the loop would invalidate its
    // iterators.
    std::vector<TGUID> expired;
    for (const auto& known : FSessions) {
        auto times = FSessionTimes.find(TMarletGuid(known.first).ToString());
        // A session without recorded times does not expire.
        if (times != FSessionTimes.end() && now - times->second.second > limit)
            expired.push_back(known.first);
    }
    for (const TGUID& session : expired) {
        std::erase_if(FSessions, [&](const auto& known) { return known.first == session; });
        FSessionTimes.erase(TMarletGuid(session).ToString());
        if (FDocuments)
            FDocuments->ForgetSession(session);
        if (FStorage)
            FStorage->ForgetSession(session);
    }
}

// Gives 0 when no document factory is set.
int TTestPlanServer::HeldChangeLogCount(const TMarletGuid& AnID) const
{
    std::lock_guard<std::mutex> guard(FMutex);
    return FDocuments ? FDocuments->HeldChangeLogCount(AnID) : 0;
}

// Counts without sweeping first, so overdue sessions are included until the next check of a
// session.
int TTestPlanServer::SessionCount() const
{
    std::lock_guard<std::mutex> guard(FMutex);
    return int(FSessions.size());
}

// Returns the profile as bytes ready for the login answer. Needs FMutex held and a workspace set;
// an unknown user gets a profile with nothing filled in.
QByteArray TTestPlanServer::WorkspaceProfile(const QString& UserName) const
{
    const TMarletRemoteWorkspaceUser* user = FWorkspace->Users()->Find(UserName);
    TMarletRemoteUserWorkspace profile;
    if (user) {
        profile.SetUserName(user->Name());
        profile.SetLastname(user->Lastname());
        profile.SetMiddleName(user->MiddleName());
        profile.SetFirstName(user->FirstName());
        profile.SetEMail(user->EMail());
        profile.SetSite(user->Site());
        profile.SetAdmin(user->Admin());
        profile.SetTenant(user->Tenant() ? user->Tenant()->Name() : QString());
        profile.SetCanChangePassword(user->CanChangePassword());
        profile.FileSpace()->SetID(FWorkspace->FileSpace()->ID());
        // The root's own permissions are copied separately, because PlanServerCopyFolder handles
        // only what lies inside the folder it is given.
        TestPlanServer_::PlanServerCopyPermissions(*user, *FWorkspace->FileSpace(), *profile.FileSpace());
        TestPlanServer_::PlanServerCopyFolder(*user, *FWorkspace->FileSpace(), *profile.FileSpace());
    }
    MarletRemoteUtils::TRemoteBufferWriter buffer;
    TMarletObjectWriter writer(buffer);
    writer.WriteObjectProperties(&profile);
    return buffer.Bytes;
}

// Serves a document as the plain bytes of its file, for a workspace without a document storage.
// Only method 1 of service 4 is offered; the caller holds FMutex.
void TTestPlanServer::ServeDocument(const QString& UserName, TMarletRemoteRequest& Request,
                                    TMarletRemoteResponse& Response) const
{
    if (Request.ServiceID() != 4 || Request.ID() != 1) {
        Response.SetErrorCode(1);
        Response.SetErrorMessage(QStringLiteral("Die Methode wird von diesem Server nicht angeboten."));
        return;
    }
    const QString notFound = QStringLiteral("Das Dokument wurde nicht gefunden.");
    const TMarletRemoteWorkspaceUser* user = FWorkspace->Users()->Find(UserName);
    TGUID id;
    try {
        id = Request.ParamsQueue()->PopGuid();
    } catch (const EMarletException&) {
        Response.SetErrorCode(1);
        Response.SetErrorMessage(notFound);
        return;
    }
    const TMarletRemoteWorkspaceDocument* document = FWorkspace->FileSpace()->FindDocument(TMarletGuid(id));
    TMarletRemoteUserWorkspaceDocument seen;
    if (document && user && !document->Removed())
        TestPlanServer_::PlanServerCopyPermissions(*user, *document, seen);
    int32_t login = -1, edit = -1;
    DocumentLevels(user, document, login, edit);
    // "No right" is told only to a user with some permission on the document; one with none gets
    // "not found" below.
    if (seen.Permissions()->Count() > 0 && login < TestPlanServer_::kLoginLevel) {
        Response.SetErrorCode(TestPlanServer_::kNoRightCode);
        Response.SetErrorMessage(QStringLiteral("Sie haben keine Berechtigung, dieses Dokument zu öffnen."));
        return;
    }
    // Without a document the name is empty, which the next condition treats as not found.
    QFile file(document ? document->FileName() : QString());
    if (seen.Permissions()->Count() == 0 || file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly)) {
        Response.SetErrorCode(1);
        Response.SetErrorMessage(notFound);
        return;
    }
    const QByteArray bytes = file.readAll();
    auto* stream = new TMarletMemoryStream();
    stream->WriteBuffer(bytes.constData(), bytes.size());
    // Writing left the position at the end; it goes back to the start so that a reader finds the
    // bytes.
    stream->SetPosition(0);
    // The stream is handed over to the queue and therefore not deleted here.
    Response.ParamsQueue()->PushBinary(stream, true);
}

// The storage is not owned: the caller keeps it alive for as long as the server may use it. Null
// takes it away.
void TTestPlanServer::SetWorkspaceStorage(TTestPlanStorage* AStorage)
{
    std::lock_guard<std::mutex> guard(FMutex);
    FWorkspaceStorage = AStorage;
}

// Answers the server information, the list of sessions and the change of a password. True means
// that the response is settled, errors included; false leaves the request to others. The caller
// holds FMutex.
bool TTestPlanServer::ServeBuiltIn(const TGUID& ASession, const QString& AnAccount, TMarletRemoteRequest& Request,
                                   TMarletRemoteResponse& Response)
{
    if (Request.ServiceID() == 1 && Request.ID() == 1) {
        auto* info = new TMarletRemoteServerInfo();
        // Guards the unsigned conversion against a count below 1.
        info->NumberOfProcessors = uint32_t(std::max(1, QThread::idealThreadCount()));
        info->ProcessorArchitecture = 9;
        info->WindowsVersion = QSysInfo::prettyProductName();
        info->ServerTimeStamp = TMarletDateTime::Now();
        info->ServerVersion = ServerVersion;
        Response.ParamsQueue()->PushObject(info, true);
        return true;
    }
    if (Request.ServiceID() == 1 && Request.ID() == 2) {
        auto* list = new TMarletRemoteSessionInfoList();
        for (const auto& known : FSessions) {
            auto* item = new TMarletRemoteSessionInfo();
            item->UserName = known.second;
            auto times = FSessionTimes.find(TMarletGuid(known.first).ToString());
            // A session without recorded times is still listed, its two dates left as they were
            // created.
            if (times != FSessionTimes.end()) {
                item->Created = times->second.first;
                item->LastAccessed = times->second.second;
            }
            list->Add(item);
        }
        Response.ParamsQueue()->PushObject(list, true);
        return true;
    }
    if (Request.ServiceID() != 3 || Request.ID() != 5)
        return false;
    (void)ASession;
    QString oldPassword, newPassword;
    try {
        // The old password comes first on the queue, then the new one.
        oldPassword = Request.ParamsQueue()->PopString();
        newPassword = Request.ParamsQueue()->PopString();
    } catch (const std::exception&) {
        Response.SetErrorCode(3);
        Response.SetErrorMessage(QStringLiteral("Die Anfrage konnte nicht gelesen werden."));
        return true;
    }
    // The lock is held: check as CheckUser does, without taking it again.
    bool rightOld;
    if (FWorkspace) {
        rightOld = FWorkspace->ValidateUser(AnAccount, oldPassword);
    } else {
        const auto it = FUsers.find(AnAccount);
        // For an unknown account the old password counts as right only while no users are set up,
        // matching CheckUser, which then accepts every login.
        rightOld = it == FUsers.end() ? FUsers.empty()
                                      : TestPlanServer_::PlanServerSameBytes(
                                            TestPlanServer_::PlanServerHash(it->second.first, oldPassword),
                                            it->second.second);
    }
    if (FWorkspace) {
        const TMarletRemoteWorkspaceUser* user = FWorkspace->Users()->Find(AnAccount);
        // That the password may not be changed is told only after the old one proved right;
        // otherwise the answer is the one for a wrong password.
        if (rightOld && (!user || !user->CanChangePassword())) {
            Response.SetErrorCode(3);
            Response.SetErrorMessage(QStringLiteral("Sie dürfen Ihr Kennwort nicht ändern."));
            return true;
        }
    }
    if (!rightOld) {
        Response.SetErrorCode(1);
        Response.SetErrorMessage(QStringLiteral("Das alte Kennwort ist nicht richtig."));
        return true;
    }
    // Length and strength both have to suffice; the strength is not computed for a password that
    // is too short.
    if (newPassword.size() < MinPasswordLength ||
        TMarletRemoteWorkspaceServiceProxy::GetPasswordStrength(newPassword, MinPasswordLength) < MinPasswordStrength) {
        Response.SetErrorCode(2);
        Response.SetErrorMessage(QStringLiteral("Das neue Kennwort ist zu schwach."));
        return true;
    }
    if (FWorkspace) {
        // Changes the workspace object in memory; nothing is written to its file here.
        if (TMarletRemoteWorkspaceUser* user = FWorkspace->Users()->Find(AnAccount))
            user->SetPassword(newPassword);
    } else {
        QByteArray salt(16, Qt::Uninitialized);
        // Four values of 4 bytes fill the 16 bytes exactly; if the salt's size changes, this count
        // has to change with it.
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), 4);
        FUsers[AnAccount] = {salt, TestPlanServer_::PlanServerHash(salt, newPassword)};
    }
    return true;
}

// Not owned, like the workspace storage. While set, it serves the requests to service 4 ahead of
// the handler and the workspace's documents.
void TTestPlanServer::SetStorage(TTestPlanStorage* AStorage)
{
    std::lock_guard<std::mutex> guard(FMutex);
    FStorage = AStorage;
}

// Adds to the entries still waiting for this command; each one answers a single command, in the
// order given.
void TTestPlanServer::ScriptStatus(uint8_t Command, std::vector<uint8_t> Statuses)
{
    std::lock_guard<std::mutex> guard(FMutex);
    std::deque<uint8_t>& script = FScripts[Command];
    script.insert(script.end(), Statuses.begin(), Statuses.end());
}

// Meant for the status after a service request was read, whereas ScriptStatus for command 3 sets
// the one before it.
void TTestPlanServer::ScriptSecondStatus(std::vector<uint8_t> Statuses)
{
    std::lock_guard<std::mutex> guard(FMutex);
    FSecondStatuses.insert(FSecondStatuses.end(), Statuses.begin(), Statuses.end());
}

// The request is served normally and then gets this error on top.
void TTestPlanServer::ScriptResponseError(uint16_t ErrorCode, const QString& Message)
{
    std::lock_guard<std::mutex> guard(FMutex);
    FResponseErrors.emplace_back(ErrorCode, Message);
}

// The bytes follow the service status 0 in place of a response and are sent unchecked, so they may
// be cut short or malformed.
void TTestPlanServer::ScriptRawResponse(const QByteArray& Bytes, bool CloseAfter)
{
    std::lock_guard<std::mutex> guard(FMutex);
    FRawResponses.emplace_back(Bytes, CloseAfter);
}

// Each call loses one answer: the request is carried out, then the connection closes without the
// rest of the reply.
void TTestPlanServer::ScriptLostAnswer()
{
    std::lock_guard<std::mutex> guard(FMutex);
    ++FLoseAnswers;
}

// The bytes follow the status byte 0 of a login, in place of the session and the profile.
void TTestPlanServer::ScriptRawLogin(const QByteArray& Bytes, bool CloseAfter)
{
    std::lock_guard<std::mutex> guard(FMutex);
    FRawLogins.emplace_back(Bytes, CloseAfter);
}

// Replaces the password of a name that exists already. From the first user on, CheckUser no longer
// accepts every login.
void TTestPlanServer::AddUser(const QString& UserName, const QString& Password)
{
    QByteArray salt(16, Qt::Uninitialized);
    // Each user gets a salt of their own, so equal passwords do not lead to equal hashes.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), 4);
    std::lock_guard<std::mutex> guard(FMutex);
    FUsers[UserName] = {salt, TestPlanServer_::PlanServerHash(salt, Password)};
}

// The profile is turned into bytes at once: the caller keeps the object, and later changes to it
// have no effect. Null makes logins answer without a profile.
void TTestPlanServer::SetLoginProfile(const TMarletRemoteUserWorkspace* AProfile)
{
    QByteArray bytes;
    if (AProfile) {
        MarletRemoteUtils::TRemoteBufferWriter buffer;
        TMarletObjectWriter writer(buffer);
        writer.WriteObjectProperties(const_cast<TMarletRemoteUserWorkspace*>(AProfile));
        bytes = buffer.Bytes;
    }
    std::lock_guard<std::mutex> guard(FMutex);
    FHasProfile = AProfile != nullptr;
    FProfileBytes = bytes;
}

// An empty set offers every service again.
void TTestPlanServer::SetServices(std::set<uint16_t> Services)
{
    std::lock_guard<std::mutex> guard(FMutex);
    FServices = std::move(Services);
}

// Serve copies the handler under the lock, so a request already under way still runs the former
// one.
void TTestPlanServer::SetRequestHandler(RequestHandler Handler)
{
    std::lock_guard<std::mutex> guard(FMutex);
    FHandler = std::move(Handler);
}

// Takes effect with the next request read, since the filter is built anew for each.
void TTestPlanServer::SetAcceptedClasses(std::vector<TMarletPersistentClass> Classes)
{
    std::lock_guard<std::mutex> guard(FMutex);
    FAcceptedClasses = std::move(Classes);
}

// Ends all sessions at once; the record behind IssuedSessions stays.
void TTestPlanServer::DropSessions()
{
    std::lock_guard<std::mutex> guard(FMutex);
    // The storages forget them too: a session that can never come back
    // would hold every later change log of its documents for good.
    for (const auto& known : FSessions) {
        if (FDocuments)
            FDocuments->ForgetSession(known.first);
        if (FStorage)
            FStorage->ForgetSession(known.first);
    }
    FSessions.clear();
    FSessionTimes.clear();
}

std::vector<TGUID> TTestPlanServer::IssuedSessions() const
{
    std::lock_guard<std::mutex> guard(FMutex);
    return std::vector<TGUID>(FIssued.begin(), FIssued.end());
}

// Copies the entries added since the last ClearLog, including those of connections still being
// served.
std::vector<TTestPlanServer::ConnectionLog> TTestPlanServer::Connections() const
{
    std::lock_guard<std::mutex> guard(FMutex);
    return std::vector<ConnectionLog>(FLog.begin() + qsizetype(FLogBase), FLog.end());
}

// Counts connections since the last ClearLog, whether or not a byte log is kept.
int TTestPlanServer::ConnectionCount() const
{
    std::lock_guard<std::mutex> guard(FMutex);
    return FStarted - FStartedBase;
}

// Waits until Count connections have finished since the last ClearLog. It also returns when the
// time is up or the server has ended.
bool TTestPlanServer::WaitForFinished(int Count, int TimeoutMs) const
{
    std::unique_lock<std::mutex> lock(FMutex);
    auto finished = [&] { return FFinished - FFinishedBase >= Count; };
    FChanged.wait_for(lock, std::chrono::milliseconds(TimeoutMs), [&] { return finished() || !FRunning; });
    // Tested once more, so the result says whether the count was reached and not why the wait
    // ended.
    return finished();
}

void TTestPlanServer::ClearLog()
{
    std::lock_guard<std::mutex> guard(FMutex);
    // Entries stay in place, because running connections write to theirs by position; only the
    // start of the visible part moves.
    FLogBase = FLog.size();
    // With 5 started and 4 finished, both bases become 5. The late one brings the finished count
    // to 5, a difference of 0, and the next connection makes it 1.
    FStartedBase = FStarted;
    // A connection being served still finishes after the clearing; it
    // does not count.
    FFinishedBase = FStarted;
}

} // namespace platform
