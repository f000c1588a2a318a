/*
 * Runs the client's conversation with the server over a counted, shared channel. Each operation
 * builds an Exchange, which opens and locks the channel, sends buffered bytes and limits what may
 * be read back; a status byte then answers, with 0 for success. Login, Logoff and Call switch the
 * keep-alive timer off first and loop while OnError asks for a retry, whereas Ping and
 * ForceKeepAlive do neither. FSessionID ties the operations together: login sets it, later
 * commands send it, and a request without one logs in first on the same connection. Service
 * proxies fill the client's own request and go through Call.
 */
#include "remote/MarletRemoteClient.h"

#include "foundation/MarletLogs.h"
#include "foundation/PlatformErrors.h"
#include "foundation/MarletTimer.h"
#include "remote/MarletRemoteUserWorkspace.h"
#include "remote/MarletRemoteUtils.h"

#include <exception>

namespace MarletRemoteClient_ {

const QString SLogNamespace = QStringLiteral("Marlet.System.Remoting");
// These texts reach the caller inside EMarletRemoteError; the English literals further down go to
// the log.
const QString SClientTooOld = QStringLiteral(
    "Die Client-Version ist nicht kompatibel mit der Server-Version. Bitte aktualisieren Sie Ihren Client.");
const QString SServerTooOld = QStringLiteral(
    "Die Server-Version ist nicht kompatibel mit der Client-Version. Bitte aktualisieren Sie Ihren Server.");
const QString SLoginFailed = QStringLiteral("Login konnte nicht erfolgreich ausgeführt werden. Möglicherweise ist "
                                            "der Benutzername oder das Kennwort falsch.");
const QString SServiceNotFound = QStringLiteral("Service wurde nicht gefunden.");
const QString SUnknownError = QStringLiteral("Unbekannter Fehler.");
const QString SSessionRefused =
    QStringLiteral("Der Server hat die Sitzung nach wiederholter Anmeldung erneut abgelehnt.");
const QString SPingFailed = QStringLiteral("Ping not successfull");

// First byte of each command. Login is followed by version, user name and password; logoff,
// request and keep-alive by the session GUID; ping and end stand alone. The values are part of the
// wire protocol, so the server must agree to any change.
constexpr uint8_t CommandEnd = 0;
constexpr uint8_t CommandLogin = 1;
constexpr uint8_t CommandLogoff = 2;
constexpr uint8_t CommandRequest = 3;
constexpr uint8_t CommandKeepAlive = 4;
constexpr uint8_t CommandPing = 5;

void LogRemote(const QString& AText)
{
    platform::LogEvent(TMarletLogEventType::letDebugInfo, SLogNamespace, AText);
}

// A short, malformed or unreadable answer becomes the remote error (as a
// bad answer); socket failures, aborts and remote errors stay what they are.
std::exception_ptr AsRemoteFailure(const std::exception& E)
{
    // The cast below needs each class listed here to derive from EMarletException, because its
    // Message() is carried over into the new error.
    if (dynamic_cast<const EMarletReaderError*>(&E) || dynamic_cast<const EMarletPersistentError*>(&E) ||
        dynamic_cast<const EMarletCollectionError*>(&E) || dynamic_cast<const platform::EStreamError*>(&E) ||
        dynamic_cast<const platform::EInvalidCast*>(&E))
        return std::make_exception_ptr(EMarletRemoteError(static_cast<const EMarletException&>(E).Message(),
                                                          MarletRemoteUtils::RemoteErrorBadAnswer));
    // Yields the exception being handled, with its original type, so this function must be called
    // from inside a catch block, as RetryAfter is.
    return std::current_exception();
}

} // namespace MarletRemoteClient_


// ---------------------------------------------------------------------------
// Channel

TMarletRemoteChannel::TMarletRemoteChannel() = default;

// Does not disconnect: at this point the descendant is gone and Disconnect is pure virtual again.
TMarletRemoteChannel::~TMarletRemoteChannel() = default;

void TMarletRemoteChannel::Open()
{
    // Held across Connect, so a second thread that opens meanwhile waits and then finds the
    // connection either up or failed.
    std::lock_guard<std::recursive_mutex> guard(FLock);
    if (FOpenCount > 0) {
        ++FOpenCount;
        return;
    }
    Connect();
    FOpenCount = 1;
}

// Pairs with Open. After three Opens the count goes 3, 2, 1 without touching the connection, and
// the third Close ends it.
void TMarletRemoteChannel::Close()
{
    std::lock_guard<std::recursive_mutex> guard(FLock);
    if (FOpenCount > 1) {
        --FOpenCount;
        return;
    }
    // A Close without a matching Open does nothing, so the count cannot go negative.
    if (FOpenCount == 0)
        return;
    // Reset before the peer is contacted, so the channel counts as closed even if Disconnect
    // throws.
    FOpenCount = 0;
    try {
        // The writer lives inside the try block and is therefore destroyed before Disconnect takes
        // the connection away.
        std::unique_ptr<TMarletWriter> writer = CreateWriter();
        writer->WriteByte(MarletRemoteClient_::CommandEnd);
    } catch (const std::exception&) {
        // The peer is gone already; the connection ends all the same.
    }
    Disconnect();
}

// A true result counts as one Open and needs its own Close; false leaves the count as it was.
bool TMarletRemoteChannel::TryOpen()
{
    try {
        Open();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TMarletRemoteChannel::IsOpen() const
{
    // Waits while another thread is in an exchange, since that thread holds the same lock; the
    // thread that owns the exchange gets through because the mutex is recursive.
    std::lock_guard<std::recursive_mutex> guard(FLock);
    return FOpenCount > 0;
}

int32_t TMarletRemoteChannel::OpenCount() const
{
    std::lock_guard<std::recursive_mutex> guard(FLock);
    return FOpenCount;
}

void TMarletRemoteChannel::CloseAll()
{
    std::lock_guard<std::recursive_mutex> guard(FLock);
    try {
        if (FOpenCount > 0) {
            // Drops all nested opens at once so that Close takes its final branch: a count of 3
            // becomes 1, then 0, with the end byte sent and the connection closed.
            FOpenCount = 1;
            Close();
        }
    } catch (const std::exception&) {
    }
}

// ---------------------------------------------------------------------------
// One operation on an open connection: opens and locks the channel, and
// releases both in reverse order whatever happens.

class TMarletRemoteClient::Exchange
{
public:
    // If the caller already holds the channel open, this only raises the count and the connection
    // outlives the exchange; otherwise it connects here and Release disconnects again. AReadLimit
    // covers everything read through In() during this exchange, including a login made on the way.
    Exchange(TMarletRemoteChannel* AChannel, int64_t AReadLimit) : FChannel(AChannel)
    {
        FChannel->Open();
        FChannel->Lock();
        try {
            FWriter = FChannel->CreateWriter();
            FSocketReader = FChannel->CreateReader();
            FReader = std::make_unique<MarletRemoteUtils::TRemoteLimitedReader>(FSocketReader.get(), AReadLimit);
        } catch (...) {
            // The destructor does not run for an object whose constructor throws, so the lock and
            // the open count must be given back here.
            Release();
            throw;
        }
    }
    ~Exchange() { Release(); }

    // Writes go to memory and reach the server at Send, so a command and its arguments leave in
    // one Write.
    TMarletWriter& Out() { return FBuffer; }
    TMarletReader& In() { return *FReader; }
    // The raw socket ends are exposed for attaching progress events; the protocol data itself goes
    // through Out() and In().
    TMarletWriter& SocketWriter() { return *FWriter; }
    TMarletReader& SocketReader() { return *FSocketReader; }

    // Sends what was written since the last Send.
    void Send()
    {
        // A short write counts as a failure. The buffer is emptied after success, so the next Send
        // starts with new bytes.
        QByteArray& bytes = FBuffer.Bytes;
        if (!bytes.isEmpty() && FWriter->Write(bytes.constData(), int32_t(bytes.size())) != bytes.size())
            throw EMarletWriterError();
        bytes.clear();
    }
    // Flushes the buffer first to keep the byte order, then writes the given bytes straight to the
    // socket without copying them into the buffer.
    void Send(const QByteArray& Bytes)
    {
        Send();
        if (!Bytes.isEmpty() && FWriter->Write(Bytes.constData(), int32_t(Bytes.size())) != Bytes.size())
            throw EMarletWriterError();
    }

private:
    // FReader holds a raw pointer to FSocketReader, so it goes first, and all three go before
    // Close may disconnect. The lock is released before Close, which takes it again itself.
    void Release()
    {
        FReader.reset();
        FSocketReader.reset();
        FWriter.reset();
        FChannel->Unlock();
        // Runs from the destructor, often during unwinding, where an escaping exception would
        // terminate the program.
        try {
            FChannel->Close();
        } catch (const std::exception&) {
        }
    }

    // Not owned; the channel must outlive the exchange.
    TMarletRemoteChannel* FChannel;
    MarletRemoteUtils::TRemoteBufferWriter FBuffer;
    std::unique_ptr<TMarletWriter> FWriter;
    std::unique_ptr<TMarletReader> FSocketReader;
    std::unique_ptr<MarletRemoteUtils::TRemoteLimitedReader> FReader;
};

// ---------------------------------------------------------------------------
// Client

TMarletRemoteClient::TMarletRemoteClient(TMarletRemoteChannel* AChannel)
    : FChannel(AChannel),
      FUserWorkspace(std::make_unique<TMarletRemoteUserWorkspace>()),
      FRequest(std::make_unique<TMarletRemoteRequest>()),
      FResponse(std::make_unique<TMarletRemoteResponse>())
{
}

TMarletRemoteClient::~TMarletRemoteClient()
{
    // Must come before Logoff: with keep-alive already off, Logoff has nothing to resume and
    // cannot start a new timer on a dying client. A DoError override in a descendant is no longer
    // reached from here, though the OnError event still is.
    SetKeepAlive(false);
    Logoff();
}

// A default-constructed FSessionID means that no session is held. This says nothing about the
// channel, which may be closed while the session lives on.
bool TMarletRemoteClient::Connected() const
{
    return FSessionID != TGUID();
}

void TMarletRemoteClient::SetKeepAlive(bool Value)
{
    if (Value == FKeepAlive)
        return;
    FKeepAlive = Value;
    if (Value) {
        FKeepAliveTimer = std::make_unique<TMarletTimer>();
        FKeepAliveTimer->SetInterval(int(FKeepAliveInterval));
        // Capturing this is possible because the client owns the timer and destroys it with itself
        // at the latest.
        FKeepAliveTimer->OnTimer = [this](TMarletTimer*) { ForceKeepAlive(); };
        FKeepAliveTimer->SetEnabled(true);
    } else {
        FKeepAliveTimer.reset();
    }
}

// Takes effect at once on a running timer; otherwise the stored value is used when SetKeepAlive
// next creates one, also after an operation has suspended it.
void TMarletRemoteClient::SetKeepAliveInterval(uint32_t Value)
{
    FKeepAliveInterval = Value;
    if (FKeepAliveTimer)
        FKeepAliveTimer->SetInterval(int(Value));
}

bool TMarletRemoteClient::SuspendKeepAlive()
{
    // A timer retired by ForceKeepAlive is freed here, at the start of the next operation, when
    // its event should no longer be running.
    FRetiredTimer.reset();
    if (!FKeepAlive)
        return false;
    SetKeepAlive(false);
    return true;
}

void TMarletRemoteClient::ResumeKeepAlive(bool WasOn)
{
    if (WasOn)
        SetKeepAlive(true);
}

// Without a handler Action stays as the caller set it, which is caRaiseException, so nothing is
// retried by default.
void TMarletRemoteClient::DoError(const std::exception& E, TMarletRemoteClientAction& Action)
{
    if (OnError)
        OnError(this, E, Action);
}

bool TMarletRemoteClient::RetryAfter(const std::exception& E, std::exception_ptr& Failure)
{
    // Converted before the handler is asked, so OnError sees the same error that the caller gets
    // if there is no retry.
    Failure = MarletRemoteClient_::AsRemoteFailure(E);
    TMarletRemoteClientAction action = TMarletRemoteClientAction::caRaiseException;
    try {
        // Rethrown only to get a std::exception reference out of the exception_ptr for DoError.
        std::rethrow_exception(Failure);
    } catch (const std::exception& failure) {
        DoError(failure, action);
    }
    return action == TMarletRemoteClientAction::caRetry;
}

void TMarletRemoteClient::DoLogin()
{
    if (OnLogin)
        OnLogin(this);
}

void TMarletRemoteClient::LogSession(const QString& AText) const
{
    MarletRemoteClient_::LogRemote(QStringLiteral("%1 %2").arg(TMarletGuid(FSessionID).ToString(), AText));
}

// Sends the credentials and reads a status byte. On 0 the session GUID follows, then a flag, then
// the profile if the flag is true. Any other status drops the session and becomes an
// EMarletRemoteError with that status as its code, for example 6 for a client that is too old.
// Login and RequestExchange share this step, so OnLogin also fires for logins made within a
// request.
void TMarletRemoteClient::LoginExchange(Exchange& AnExchange)
{
    TMarletWriter& out = AnExchange.Out();
    out.WriteByte(MarletRemoteClient_::CommandLogin);
    out.WriteString(FVersion);
    out.WriteString(FUserName);
    out.WriteString(FPassword);
    AnExchange.Send();
    TMarletReader& in = AnExchange.In();
    const uint8_t status = in.ReadByte();
    switch (status) {
    case 0: {
        FSessionID = in.ReadGuid();
        LogSession(QStringLiteral("Login successfull"));
        if (in.ReadBoolean()) {
            TMarletObjectReader reader(in);
            // Set before reading, so that the profile's stream can name only the classes listed by
            // WireClasses.
            reader.ClassFilter = MarletRemoteUtils::ClassFilterOf(TMarletRemoteUserWorkspace::WireClasses());
            FUserWorkspace->ReadProperties(reader);
            LogSession(QStringLiteral("User profile available"));
        } else {
            // Without this the profile of an earlier login would stay visible under the new
            // session.
            FUserWorkspace->Clear();
            LogSession(QStringLiteral("User profile not available"));
        }
        DoLogin();
        return;
    }
    case 6:
        FSessionID = TGUID();
        MarletRemoteClient_::LogRemote(QStringLiteral("Client too old. Please update your client."));
        throw EMarletRemoteError(MarletRemoteClient_::SClientTooOld, 6);
    case 7:
        FSessionID = TGUID();
        MarletRemoteClient_::LogRemote(QStringLiteral("Server too old. Please update your server."));
        throw EMarletRemoteError(MarletRemoteClient_::SServerTooOld, 7);
    default:
        FSessionID = TGUID();
        MarletRemoteClient_::LogRemote(QStringLiteral("Login not successfull"));
        throw EMarletRemoteError(MarletRemoteClient_::SLoginFailed, status);
    }
}

// Does nothing while a session is held; to log in as another user, end the session first.
void TMarletRemoteClient::Login()
{
    if (!FChannel || Connected())
        return;
    const bool keepAlive = SuspendKeepAlive();
    for (;;) {
        try {
            // Built anew for each attempt. Unwinding destroys it before the catch block runs, so
            // OnError is called with this exchange's lock and open count already released.
            Exchange exchange(FChannel, FMaxResponseSize);
            LoginExchange(exchange);
            break;
        } catch (const std::exception& e) {
            std::exception_ptr failure;
            if (RetryAfter(e, failure))
                continue;
            std::rethrow_exception(failure);
        }
    }
    ResumeKeepAlive(keepAlive);
}

void TMarletRemoteClient::Logoff()
{
    if (!FChannel || Disconnected())
        return;
    const bool keepAlive = SuspendKeepAlive();
    for (;;) {
        TMarletRemoteClientAction action = TMarletRemoteClientAction::caRaiseException;
        try {
            Exchange exchange(FChannel, FMaxResponseSize);
            exchange.Out().WriteByte(MarletRemoteClient_::CommandLogoff);
            exchange.Out().WriteGuid(FSessionID);
            exchange.Send();
            const uint8_t status = exchange.In().ReadByte();
            LogSession(status == 0 ? QStringLiteral("Logoff successfull") : QStringLiteral("Logoff not successfull"));
            // Any answer ends the session on this side, even a nonzero status; the status only
            // decides the log text.
            FSessionID = TGUID();
            break;
        } catch (const std::exception& e) {
            // The error goes to the handler as it was caught, without the conversion that Login
            // and Call apply.
            DoError(e, action);
            if (action == TMarletRemoteClientAction::caRetry)
                continue;
            return; // logoff never raises; the session stays held
        }
    }
    ResumeKeepAlive(keepAlive);
}

void TMarletRemoteClient::Call()
{
    // Cleared before anything else, so a failure or a missing channel cannot leave the previous
    // answer behind.
    FResponse->Clear();
    try {
        Call(FRequest.get());
    } catch (...) {
        FRequest->Clear();
        throw;
    }
    FRequest->Clear();
}

// Runs the two-step request: command and session GUID first, then, once the server answers 0, the
// serialized request. A second 0 announces the response. Either status byte may report an error
// instead, and both are handled by the same switch. ParamCount is passed in for the log, because
// serializing has already emptied the queue.
void TMarletRemoteClient::RequestExchange(const QByteArray& RequestBytes, TMarletRemoteRequest* ARequest,
                                          int32_t ParamCount, TMarletRemoteResponse* AResponse)
{
    Exchange exchange(FChannel, FMaxResponseSize);
    // This first login does not count towards MaxSessionRelogins.
    if (Disconnected())
        LoginExchange(exchange);
    int relogins = 0;
    for (;;) {
        MarletRemoteClient_::LogRemote(QStringLiteral("Request %1.%2 with %3 params").arg(ARequest->ServiceID()).arg(ARequest->ID()).arg(ParamCount));
        exchange.Out().WriteByte(MarletRemoteClient_::CommandRequest);
        exchange.Out().WriteGuid(FSessionID);
        exchange.Send();
        TMarletReader& in = exchange.In();
        uint8_t status = in.ReadByte();
        if (status == 0) {
            // Progress covers the request body alone; it is detached again so that the small
            // command writes do not report.
            exchange.SocketWriter().SetOnProgress(OnProgress);
            exchange.Send(RequestBytes);
            exchange.SocketWriter().SetOnProgress({});
            status = in.ReadByte();
            if (status == 0) {
                exchange.SocketReader().SetOnProgress(OnProgress);
                // Emptied right before reading, so the answer is not added to older contents.
                AResponse->Clear();
                TMarletObjectReader reader(in);
                // Limits the classes that the response may create to those the request has
                // announced as expected.
                reader.ClassFilter = [ARequest](TMarletPersistentClass AClass) {
                    return ARequest->IsExpectedClass(AClass);
                };
                reader.ReadObjectProperties(AResponse);
                exchange.SocketReader().SetOnProgress({});
                LogSession(QStringLiteral("Response with %1 params").arg(AResponse->ParamsQueue()->Size()));
                return;
            }
        }
        switch (status) {
        case 3:
            LogSession(QStringLiteral("Service %1 not available").arg(ARequest->ServiceID()));
            throw EMarletRemoteError(MarletRemoteClient_::SServiceNotFound, 3);
        case 4:
            FSessionID = TGUID();
            MarletRemoteClient_::LogRemote(QStringLiteral("Session not available"));
            // With MaxSessionRelogins at 2, the first and second refusal raise the count to 1 and
            // 2 and log in again; the third makes it 3 and throws.
            if (++relogins > MaxSessionRelogins)
                throw EMarletRemoteError(MarletRemoteClient_::SSessionRefused, 4);
            LoginExchange(exchange);
            // Continues the for loop, not the switch: the command is sent again with the new
            // session GUID and the same request bytes.
            continue;
        default:
            throw EMarletRemoteError(MarletRemoteClient_::SUnknownError, MarletRemoteUtils::RemoteErrorUnknown);
        }
    }
}

TMarletRemoteResponse* TMarletRemoteClient::Call(TMarletRemoteRequest* ARequest)
{
    // The client's own request is answered in FResponse, which the client keeps. For any other
    // request, created owns the new response until release() hands it to the caller, so an
    // exception on the way frees it.
    const bool own = ARequest == FRequest.get();
    std::unique_ptr<TMarletRemoteResponse> created;
    if (!own)
        created = std::make_unique<TMarletRemoteResponse>();
    TMarletRemoteResponse* response = own ? FResponse.get() : created.get();
    if (!FChannel || !ARequest)
        return own ? response : created.release();

    // The request is written once: writing consumes its queue, and a resend
    // (after a new login or a retry) must carry the same parameters.
    const int32_t paramCount = ARequest->ParamsQueue()->Size();
    QByteArray requestBytes;
    {
        MarletRemoteUtils::TRemoteBufferWriter buffer;
        TMarletObjectWriter writer(buffer);
        writer.WriteObjectProperties(ARequest);
        requestBytes = std::move(buffer.Bytes);
    }

    const bool keepAlive = SuspendKeepAlive();
    for (;;) {
        try {
            // Each retry opens a fresh exchange but reuses requestBytes, and its count of relogins
            // starts again at 0.
            RequestExchange(requestBytes, ARequest, paramCount, response);
            break;
        } catch (const std::exception& e) {
            // Nothing half-read stays behind.
            response->Clear();
            std::exception_ptr failure;
            if (RetryAfter(e, failure))
                continue;
            std::rethrow_exception(failure);
        }
    }
    ResumeKeepAlive(keepAlive);
    return own ? response : created.release();
}

void TMarletRemoteClient::Ping()
{
    // Skipped while the channel is open, since the open connection may be in use by another
    // operation. Failures go straight to the caller without asking OnError.
    if (!FChannel || FChannel->IsOpen())
        return;
    Exchange exchange(FChannel, FMaxResponseSize);
    exchange.Out().WriteByte(MarletRemoteClient_::CommandPing);
    exchange.Send();
    const uint8_t status = exchange.In().ReadByte();
    if (status == 0) {
        MarletRemoteClient_::LogRemote(QStringLiteral("Ping successfull"));
        return;
    }
    MarletRemoteClient_::LogRemote(QStringLiteral("Ping not successfull"));
    throw EMarletRemoteError(MarletRemoteClient_::SPingFailed, status);
}

// Called by the timer, and callable directly. It needs a session and a closed channel, so it
// connects for this one message and disconnects afterwards.
void TMarletRemoteClient::ForceKeepAlive()
{
    if (!FChannel || Disconnected() || FChannel->IsOpen())
        return;
    Exchange exchange(FChannel, FMaxResponseSize);
    exchange.Out().WriteByte(MarletRemoteClient_::CommandKeepAlive);
    exchange.Out().WriteGuid(FSessionID);
    exchange.Send();
    const uint8_t status = exchange.In().ReadByte();
    if (status == 0) {
        LogSession(QStringLiteral("KeepAlive successfull"));
        return;
    }
    // Stopped at once; the timer object may be running this very event, so
    // it is freed by the next operation or with the client.
    FKeepAlive = false;
    // May be null, because a direct call can come while no timer exists.
    if (FKeepAliveTimer) {
        FKeepAliveTimer->SetEnabled(false);
        FRetiredTimer = std::move(FKeepAliveTimer);
    }
    LogSession(QStringLiteral("KeepAlive not successfull"));
}

// ---------------------------------------------------------------------------
// Service proxies

TMarletRemoteServiceProxy::TOperationFrame::TOperationFrame(TMarletRemoteClient* AClient,
                                                            const std::function<void()>& Begin,
                                                            std::function<void()> AnEnd)
    : FClient(AClient), FEnd(std::move(AnEnd))
{
    // If Begin throws, the frame is never fully constructed and its destructor does not run, so
    // End must be called here to undo what Begin had set.
    try {
        Begin();
    } catch (...) {
        try {
            FEnd();
        } catch (...) {
            // The first failure is the one that passes on.
        }
        throw;
    }
    // Taken last, so a failing Begin leaves no lock behind.
    FClient->Lock();
}

TMarletRemoteServiceProxy::TOperationFrame::~TOperationFrame()
{
    // Released before End, so the closing event handler runs outside this frame's lock.
    FClient->Unlock();
    try {
        FEnd();
    } catch (...) {
        // An event handler's failure must not leave the operation set.
    }
}

// Sets only the service and method numbers; parameters already queued in the client's request go
// out with them. The answer is left in the client's Response.
void TMarletRemoteServiceProxy::CallService(uint16_t AMethod, const TMarletStreamProgressEvent& Progress)
{
    TMarletRemoteClient* client = RemoteClient();
    client->Request()->SetServiceID(ServiceID());
    client->Request()->SetID(AMethod);
    if (!Progress) {
        client->Call();
        return;
    }
    // The client's own handler is put aside for one call and restored on both the normal and the
    // failing path.
    TMarletStreamProgressEvent saved = std::move(client->OnProgress);
    client->OnProgress = Progress;
    try {
        client->Call();
    } catch (...) {
        client->OnProgress = std::move(saved);
        throw;
    }
    client->OnProgress = std::move(saved);
}

void TMarletRemoteServiceProxy::Guarded(const std::function<void()>& AnOperation,
                                        const std::function<void(const std::exception&)>& OnError)
{
    try {
        AnOperation();
    } catch (const std::exception& e) {
        // Rethrows the original exception with its type intact.
        if (!OnError)
            throw;
        OnError(e);
    }
}
