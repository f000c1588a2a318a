/*
 * Client side of a plan server's workspace service: it transfers a whole workspace as a zipped
 * storage and afterwards exchanges only zipped change logs. Two logs carry the changes, the
 * workspace's own for local edits and FServerChangeLog for what came from the server. The polling
 * thread only fills the server log; Synchronize sends the local log and plays the server log back
 * into the workspace. Load or Store has to succeed first, because Synchronize, Close and
 * StartPolling do nothing unless the status is wsOnline.
 */
#include "remote/MarletRemoteWorkspaceServiceProxy.h"

#include "foundation/MarletDataObjects.h"
#include "foundation/MarletIO.h"
#include "remote/MarletRemoteStorageServiceProxy.h"
#include "remote/MarletRemoteWorkspace.h"

#include <chrono>

// Methods 1 to 4 and the conflict code are those of the storage service,
// without the document GUID.
namespace MarletRemoteWorkspaceServiceProxy_ {
constexpr uint16_t MethodChangePassword = 5;
} // namespace MarletRemoteWorkspaceServiceProxy_

TMarletRemoteWorkspaceServiceProxy::TMarletRemoteWorkspaceServiceProxy(TMarletRemoteClient* ARemoteClient,
                                                                       TMarletRemoteWorkspace* AWorkspace)
    : TMarletRemoteStreamingProxy(ARemoteClient, WorkspaceServiceID), FWorkspace(AWorkspace),
      FServerChangeLog(std::make_unique<TMarletDataChangeLog>())
{
}

TMarletRemoteWorkspaceServiceProxy::~TMarletRemoteWorkspaceServiceProxy()
{
    try {
        Close();
    } catch (...) {
        // Nothing may escape a destructor.
    }
    // Close returns early when not online and may throw midway, so the thread is stopped here
    // again: destroying a joinable std::thread ends the program.
    StopPolling();
}

// Sends the request the caller has filled and turns an error response into an exception that keeps
// the server's code, which Synchronize needs to tell a conflict from other failures. On success
// the response stays in the client for the caller to pop.
void TMarletRemoteWorkspaceServiceProxy::CallChecked(uint16_t AMethod)
{
    CallService(AMethod, Progress());
    const TMarletRemoteResponse& response = *RemoteClient()->Response();
    if (response.HasError())
        throw EMarletRemoteWorkspaceServiceError(response.ErrorMessage(), response.ErrorCode());
}

// Runs once client and server hold the same state, so entries in either log are out of date and
// are dropped. The status set here is what lets the following StartPolling start its thread.
void TMarletRemoteWorkspaceServiceProxy::TakeWorkspace()
{
    FWorkspace->ChangeLog()->Clear();
    FWorkspace->ChangeLog()->Activate();
    FServerChangeLog->Clear();
    FStatus = TMarletRemoteWorkspaceStatus::wsOnline;
}

void TMarletRemoteWorkspaceServiceProxy::Load()
{
    StopPolling();
    Guarded([&] {
        TOperationFrame frame = Begin(TMarletRemoteWorkspaceOperation::woLoad);
        RemoteClient()->Request()->Clear();
        CallChecked(MarletRemoteStorageMethod::Load);
        std::unique_ptr<TMarletMemoryStream> stream(RemoteClient()->Response()->ParamsQueue()->PopBinary());
        stream->SetPosition(0);
        FWorkspace->LoadFromZIPStream(*stream);
        TakeWorkspace();
    });
    StartPolling();
}

// Uploads the complete workspace, not the log; local changes not yet synchronized are part of that
// copy, so TakeWorkspace can discard their entries.
void TMarletRemoteWorkspaceServiceProxy::Store()
{
    StopPolling();
    Guarded([&] {
        TOperationFrame frame = Begin(TMarletRemoteWorkspaceOperation::woStore);
        RemoteClient()->Request()->Clear();
        RemoteClient()->Request()->ParamsQueue()->PushBinary(
            MarletRemoteStorage::StreamOf(MarletRemoteStorage::ZippedStorage(FWorkspace)), true);
        CallChecked(MarletRemoteStorageMethod::Store);
        TakeWorkspace();
    });
    StartPolling();
}

TMarletRemoteWorkspaceSynchronizeResult TMarletRemoteWorkspaceServiceProxy::Synchronize(QString& ConflictMessage)
{
    using Result = TMarletRemoteWorkspaceSynchronizeResult;
    ConflictMessage.clear();
    if (FStatus != TMarletRemoteWorkspaceStatus::wsOnline)
        return Result::wsrNoNewData;
    Result result = Result::wsrNoNewData;
    Guarded([&] {
        TOperationFrame frame = Begin(TMarletRemoteWorkspaceOperation::woSynchronize);
        TMarletChangeLogLock lock(FWorkspace->ChangeLog());
        TMarletDataChangeLog* local = FWorkspace->ChangeLog();
        if (!local->IsEmpty()) {
            TMarletRemoteClient* client = RemoteClient();
            client->Request()->Clear();
            client->Request()->ParamsQueue()->PushBinary(
                MarletRemoteStorage::StreamOf(MarletRemoteStorage::ZippedChangeLog(local)), true);
            try {
                CallChecked(MarletRemoteStorageMethod::Synchronize);
            } catch (const EMarletRemoteWorkspaceServiceError& e) {
                if (e.ErrorCode() != MarletRemoteStorageError::Conflict)
                    throw;
                ConflictMessage = e.Message();
                result = Result::wsrConflict;
                // Leaves only the lambda; the result goes out through the captured variable. The
                // local log is still full, so the changes are not lost by a conflict.
                return;
            }
            std::unique_ptr<TMarletMemoryStream> stream(client->Response()->ParamsQueue()->PopBinary());
            TMarletDataChangeLog received;
            MarletRemoteStorage::ReadZippedChangeLog(&received, *stream);
            // Cleared only after the reply has been read completely: an exception before this
            // point keeps the local changes for another attempt.
            local->Clear();
            FServerChangeLog->Add(&received);
        }
        // Without local changes the server log holds what polling fetched.
        if (!FServerChangeLog->IsEmpty() && FServerChangeLog->Playback(FWorkspace)) {
            // Reached only if Playback returned true; otherwise the entries wait for a later call.
            FServerChangeLog->Clear();
            result = Result::wsrNewData;
        }
    });
    return result;
}

void TMarletRemoteWorkspaceServiceProxy::Close()
{
    if (FStatus != TMarletRemoteWorkspaceStatus::wsOnline)
        return;
    // The thread writes to the server log, so it must have ended before that log is cleared. The
    // change log is deactivated before the workspace is emptied, so that the emptying is not
    // recorded as local edits.
    StopPolling();
    FServerChangeLog->Clear();
    FWorkspace->ChangeLog()->Deactivate();
    FWorkspace->Clear();
    FStatus = TMarletRemoteWorkspaceStatus::wsOffline;
}

void TMarletRemoteWorkspaceServiceProxy::ChangePassword(const QString& OldPassword, const QString& NewPassword)
{
    TMarletRemoteClient* client = RemoteClient();
    client->Request()->Clear();
    client->Request()->ParamsQueue()->PushString(OldPassword);
    client->Request()->ParamsQueue()->PushString(NewPassword);
    CallChecked(MarletRemoteWorkspaceServiceProxy_::MethodChangePassword);
}

void TMarletRemoteWorkspaceServiceProxy::StartPolling()
{
    // Assigning to a joinable std::thread would end the program, so a running thread is kept.
    if (!FServerPolling || FStatus != TMarletRemoteWorkspaceStatus::wsOnline || FPollThread.joinable())
        return;
    FPollEnd = false;
    FPollThread = std::thread([this] {
        std::unique_lock<std::mutex> guard(FPollMutex);
        while (!FPollEnd) {
            // Returns the predicate's value: true means stop, false that the interval has passed.
            // The first poll therefore comes one interval after the start.
            const bool signalled = FPollSignal.wait_for(guard, std::chrono::milliseconds(PollInterval),
                                                        [this] { return FPollEnd; });
            if (signalled)
                break;
            // Released during the server call so that StopPolling can set the flag meanwhile; its
            // join still waits for that call to finish.
            guard.unlock();
            Poll();
            guard.lock();
        }
    });
}

// Must not be called while holding the client's lock: Poll may be waiting for it, and the join
// would never return.
void TMarletRemoteWorkspaceServiceProxy::StopPolling()
{
    if (!FPollThread.joinable())
        return;
    {
        std::lock_guard<std::mutex> guard(FPollMutex);
        FPollEnd = true;
    }
    FPollSignal.notify_all();
    FPollThread.join();
}

void TMarletRemoteWorkspaceServiceProxy::Poll()
{
    TMarletRemoteClient* client = RemoteClient();
    client->Lock();
    try {
        // Fetching pauses while the log is too full, until Synchronize has played it back and
        // cleared it.
        if (!FServerChangeLog->HasTooMuchChanges()) {
            client->Request()->Clear();
            client->Request()->SetServiceID(ServiceID());
            client->Request()->SetID(MarletRemoteStorageMethod::PullChanges);
            client->Call();
            if (client->Response()->HasNoError()) {
                std::unique_ptr<TMarletMemoryStream> stream(client->Response()->ParamsQueue()->PopBinary());
                MarletRemoteStorage::ReadZippedChangeLog(FServerChangeLog.get(), *stream);
            }
        }
    } catch (...) {
        // Every error of a poll is ignored; the next one tries again.
    }
    client->Unlock();
}

// Below AMinLength the score is 0. With a minimum of 8, "Abcdef12" gets 50 + 4 for one capital +
// 10 for two digits + 15 for two kinds = 79, while "abcdefgh" gets 50 - 15 = 35.
int TMarletRemoteWorkspaceServiceProxy::GetPasswordStrength(const QString& APassword, int AMinLength)
{
    const int length = int(APassword.size());
    if (length < AMinLength)
        return 0;
    static const QString special = QStringLiteral("!,@#$%^&*?_~=+-");
    int upper = 0, digits = 0, specials = 0;
    bool lowerOnly = true, digitsOnly = true;
    for (QChar c : APassword) {
        const char16_t u = c.unicode();
        const bool isUpper = u >= 'A' && u <= 'Z';
        const bool isLower = u >= 'a' && u <= 'z';
        const bool isDigit = u >= '0' && u <= '9';
        const bool isSpace = c.isSpace();
        upper += isUpper ? 1 : 0;
        digits += isDigit ? 1 : 0;
        specials += special.contains(c) ? 1 : 0;
        // Whitespace keeps both flags, so a password of spaces alone loses both deductions. A
        // letter such as "ä" clears both but counts as no kind.
        lowerOnly = lowerOnly && (isLower || isSpace);
        digitsOnly = digitsOnly && (isDigit || isSpace);
    }
    const int kinds = (upper > 0 ? 1 : 0) + (digits > 0 ? 1 : 0) + (specials > 0 ? 1 : 0);
    const int bonus = kinds == 3 ? 25 : (kinds == 2 ? 15 : 0);
    int score = 50 + 3 * (length - AMinLength) + 4 * upper + 5 * digits + 5 * specials + bonus;
    if (lowerOnly)
        score -= 15;
    if (digitsOnly)
        score -= 35;
    return score;
}

// Each limit belongs to the band above it: 50 is already average, 75 good and 100 the top band.
QString TMarletRemoteWorkspaceServiceProxy::PasswordStrengthText(int AScore)
{
    if (AScore <= 0)
        return QStringLiteral("Kennwort muss mindestens 8 Zeichen lang sein.");
    if (AScore < 50)
        return QStringLiteral("Kennwortstärke ist schwach.");
    if (AScore < 75)
        return QStringLiteral("Kennwortstärke ist durchschnittlich.");
    if (AScore < 100)
        return QStringLiteral("Kennwortstärke ist gut.");
    return QStringLiteral("Kennwortstärke ist herrvorragend.");
}
