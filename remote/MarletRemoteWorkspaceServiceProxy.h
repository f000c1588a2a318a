#pragma once
// The client side of the plan server's workspace service: loads, stores and
// synchronises the server's workspace through change logs (optionally
// polling the server's changes on a thread of its own), and changes the
// logged-in user's password. The server decides whether the old password
// is right and whether it accepts the new one.
#include "remote/MarletRemoteStreamingProxy.h"
#include "remote/MarletRemoteUtils.h"

#include <QString>

#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class TMarletDataChangeLog;
class TMarletRemoteWorkspace;

enum class TMarletRemoteWorkspaceStatus { wsOffline, wsOnline };
enum class TMarletRemoteWorkspaceOperation { woNone, woLoad, woStore, woSynchronize };
enum class TMarletRemoteWorkspaceSynchronizeResult { wsrNoNewData, wsrNewData, wsrConflict };

class EMarletRemoteWorkspaceServiceError : public EMarletRemoteError
{
public:
    using EMarletRemoteError::EMarletRemoteError;
};

class TMarletRemoteWorkspaceServiceProxy
    : public TMarletRemoteStreamingProxy<TMarletRemoteWorkspaceServiceProxy, TMarletRemoteWorkspaceOperation>
{
public:
    static constexpr uint16_t WorkspaceServiceID = 3;
    static constexpr int DefaultPollInterval = 10000;


    // AWorkspace may be nil for a proxy that only changes passwords.
    TMarletRemoteWorkspaceServiceProxy(TMarletRemoteClient* ARemoteClient, TMarletRemoteWorkspace* AWorkspace);
    ~TMarletRemoteWorkspaceServiceProxy() override;

    TMarletRemoteWorkspace* Workspace() const { return FWorkspace; }
    TMarletRemoteWorkspaceStatus Status() const { return FStatus; }
    bool ServerPolling() const { return FServerPolling; }
    void SetServerPolling(bool Value) { FServerPolling = Value; }
    // Milliseconds between two polls; set before the thread starts.
    int PollInterval = DefaultPollInterval;
    TMarletDataChangeLog* ServerChangeLog() const { return FServerChangeLog.get(); }

    void Load();
    void Store();
    TMarletRemoteWorkspaceSynchronizeResult Synchronize(QString& ConflictMessage);
    void Close();
    // Takes neither the client lock nor the streaming events.
    void ChangePassword(const QString& OldPassword, const QString& NewPassword);

    // 0 for a password shorter than AMinLength; else a score from the
    // length and the upper-case letters, digits and special characters.
    static int GetPasswordStrength(const QString& APassword, int AMinLength);
    // The rating text of a score for the minimum length 8.
    static QString PasswordStrengthText(int AScore);

private:
    // Calls AMethod with progress; a non-zero error code raises.
    void CallChecked(uint16_t AMethod);
    void TakeWorkspace();
    void StartPolling();
    void StopPolling();
    void Poll();

    TMarletRemoteWorkspace* FWorkspace;
    TMarletRemoteWorkspaceStatus FStatus = TMarletRemoteWorkspaceStatus::wsOffline;
    bool FServerPolling = false;
    std::unique_ptr<TMarletDataChangeLog> FServerChangeLog;
    std::thread FPollThread;
    std::mutex FPollMutex;
    std::condition_variable FPollSignal;
    bool FPollEnd = false;
};
