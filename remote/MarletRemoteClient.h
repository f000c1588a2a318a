#pragma once
// The client side of the plan-server protocol: the channel base (nested
// opens share one connection; the last close sends the end byte), the
// client that logs in and out, sends service requests and reads their
// responses, pings and keeps a session alive, and the base of the service
// proxies.
#include "foundation/MarletClasses.h"

#include <QString>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

class TMarletRemoteRequest;
class TMarletRemoteResponse;
class TMarletRemoteUserWorkspace;
class TMarletTimer;

class TMarletRemoteChannel
{
public:
    TMarletRemoteChannel();
    virtual ~TMarletRemoteChannel();
    TMarletRemoteChannel(const TMarletRemoteChannel&) = delete;
    TMarletRemoteChannel& operator=(const TMarletRemoteChannel&) = delete;

    // A new reader and writer over the open connection, owned by the caller.
    virtual std::unique_ptr<TMarletReader> CreateReader() = 0;
    virtual std::unique_ptr<TMarletWriter> CreateWriter() = 0;
    virtual void Disconnect() = 0;
    virtual void Connect() = 0;

    // The first Open connects; later ones count. A failed Connect leaves
    // the count at 0 and passes the error on.
    void Open();
    // The last Close sends the end byte 0 and disconnects (also when the
    // byte cannot be sent).
    void Close();
    bool TryOpen();
    bool IsOpen() const;
    int32_t OpenCount() const;

    void Lock() { FLock.lock(); }
    void Unlock() { FLock.unlock(); }

protected:
    // Closes whatever is open; descendants call it in their destructors,
    // while their Disconnect is still theirs.
    void CloseAll();

private:
    mutable std::recursive_mutex FLock;
    int32_t FOpenCount = 0;
};

enum class TMarletRemoteClientAction { caRetry, caRaiseException };

class TMarletRemoteClient;

using TMarletRemoteClientErrorEvent =
    std::function<void(TMarletRemoteClient* Sender, const std::exception& E, TMarletRemoteClientAction& Action)>;
using TMarletRemoteNotifyEvent = std::function<void(TMarletRemoteClient* Sender)>;

class TMarletRemoteClient
{
public:
    // Relogins that one call makes after the server answered "no such
    // session"; one more such answer raises EMarletRemoteError (code 4).
    static constexpr int MaxSessionRelogins = 2;
    // The default for MaxResponseSize.
    static constexpr int64_t DefaultMaxResponseSize = int64_t(1) << 30;

    explicit TMarletRemoteClient(TMarletRemoteChannel* AChannel);
    // Switches keep-alive off and logs off.
    virtual ~TMarletRemoteClient();
    TMarletRemoteClient(const TMarletRemoteClient&) = delete;
    TMarletRemoteClient& operator=(const TMarletRemoteClient&) = delete;

    TMarletRemoteChannel* Channel() const { return FChannel; }
    const QString& Version() const { return FVersion; }
    void SetVersion(const QString& Value) { FVersion = Value; }
    const QString& UserName() const { return FUserName; }
    void SetUserName(const QString& Value) { FUserName = Value; }
    const QString& Password() const { return FPassword; }
    void SetPassword(const QString& Value) { FPassword = Value; }
    const TGUID& SessionID() const { return FSessionID; }
    bool Connected() const;
    bool Disconnected() const { return !Connected(); }
    TMarletRemoteUserWorkspace* UserWorkspace() const { return FUserWorkspace.get(); }
    TMarletRemoteRequest* Request() const { return FRequest.get(); }
    TMarletRemoteResponse* Response() const { return FResponse.get(); }
    bool KeepAlive() const { return FKeepAlive; }
    void SetKeepAlive(bool Value);
    uint32_t KeepAliveInterval() const { return FKeepAliveInterval; }
    void SetKeepAliveInterval(uint32_t Value);
    // The most bytes one exchange may read before it fails as oversized.
    int64_t MaxResponseSize() const { return FMaxResponseSize; }
    void SetMaxResponseSize(int64_t Value) { FMaxResponseSize = Value; }

    TMarletRemoteClientErrorEvent OnError;
    TMarletRemoteNotifyEvent OnLogin;
    TMarletStreamProgressEvent OnProgress;

    void Login();
    // Never raises; a failure that OnError does not retry keeps the session.
    void Logoff();
    // Forgets the session without telling the server (for a session whose
    // logoff did not reach it); the next call logs in afresh. The profile
    // stays until that login replaces it.
    void ForgetSession() { FSessionID = TGUID(); }
    // Clears Response, sends Request and clears Request afterwards (also
    // after a failure); Response holds the answer.
    void Call();
    // The client's own Response for its own Request, else a new response
    // owned by the caller. Without a channel the response comes back
    // untouched and nothing is sent.
    TMarletRemoteResponse* Call(TMarletRemoteRequest* ARequest);
    void Ping();
    void ForceKeepAlive();

    void Lock() { FLock.lock(); }
    bool TryLock() { return FLock.try_lock(); }
    void Unlock() { FLock.unlock(); }

protected:
    virtual void DoError(const std::exception& E, TMarletRemoteClientAction& Action);
    virtual void DoLogin();

private:
    class Exchange;
    // Steps of login on an open connection.
    void LoginExchange(Exchange& AnExchange);
    void RequestExchange(const QByteArray& RequestBytes, TMarletRemoteRequest* ARequest, int32_t ParamCount,
                         TMarletRemoteResponse* AResponse);
    void LogSession(const QString& AText) const;
    // Gives a failed operation to DoError: true when it asks for a retry;
    // else Failure is what passes on (a bad answer as EMarletRemoteError).
    bool RetryAfter(const std::exception& E, std::exception_ptr& Failure);
    // Switches the keep-alive timer off for an operation; true when it was on.
    bool SuspendKeepAlive();
    void ResumeKeepAlive(bool WasOn);

    TMarletRemoteChannel* FChannel;
    QString FVersion;
    QString FUserName;
    QString FPassword;
    TGUID FSessionID;
    std::unique_ptr<TMarletRemoteUserWorkspace> FUserWorkspace;
    std::unique_ptr<TMarletRemoteRequest> FRequest;
    std::unique_ptr<TMarletRemoteResponse> FResponse;
    bool FKeepAlive = false;
    uint32_t FKeepAliveInterval = 5000;
    std::unique_ptr<TMarletTimer> FKeepAliveTimer;
    // A timer stopped from inside its own event, freed later.
    std::unique_ptr<TMarletTimer> FRetiredTimer;
    int64_t FMaxResponseSize = DefaultMaxResponseSize;
    std::recursive_mutex FLock;
};

class TMarletRemoteServiceProxy
{
public:
    TMarletRemoteServiceProxy(TMarletRemoteClient* ARemoteClient, uint16_t AServiceID)
        : FRemoteClient(ARemoteClient), FServiceID(AServiceID)
    {
    }
    virtual ~TMarletRemoteServiceProxy() = default;

    TMarletRemoteClient* RemoteClient() const { return FRemoteClient; }
    uint16_t ServiceID() const { return FServiceID; }

protected:
    // The frame of an operation that talks to the server: Begin (set the
    // operation, fire the event before streaming), then the client lock for
    // the whole request and response; at the end, also after an error, the
    // lock is released and End runs (fire the event after streaming, clear
    // the operation), whose own failure is swallowed.
    class TOperationFrame
    {
    public:
        TOperationFrame(TMarletRemoteClient* AClient, const std::function<void()>& Begin,
                        std::function<void()> AnEnd);
        ~TOperationFrame();
        TOperationFrame(const TOperationFrame&) = delete;
        TOperationFrame& operator=(const TOperationFrame&) = delete;

    private:
        TMarletRemoteClient* FClient;
        std::function<void()> FEnd;
    };
    // Sets the client's request to this service and AMethod and calls it,
    // with Progress (when set) in place of the client's OnProgress.
    void CallService(uint16_t AMethod, const TMarletStreamProgressEvent& Progress);
    // Runs AnOperation; its error goes to OnError when that is set, else on.
    static void Guarded(const std::function<void()>& AnOperation,
                        const std::function<void(const std::exception&)>& OnError);

private:
    TMarletRemoteClient* FRemoteClient;
    uint16_t FServiceID;
};
