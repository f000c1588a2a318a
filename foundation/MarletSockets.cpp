/*
 * Wraps IPv4 sockets of the POSIX kind and reports their failures with WinSock error numbers, into
 * which errno is translated. A socket is created first, then bound or connected, and the shared
 * handle FHandle is -1 whenever nothing is open. TCP and datagram sockets supply their type and
 * protocol to the common base and add their own sending and receiving. The TCP reader and writer
 * move whole buffers through one loop, Transfer, which waits with Poll and watches time-outs,
 * deadlines and aborts. Host names pass through GetAddress, which yields addresses in network byte
 * order.
 */
#include "foundation/MarletSockets.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QThread>

#include <arpa/inet.h>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

// Debug entries of the socket traffic, one category per namespace; off unless
// the logging rules switch them on.
Q_LOGGING_CATEGORY(lcSockets, "Marlet.System.Sockets", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSocketsSend, "Marlet.System.Sockets.Send", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSocketsRecv, "Marlet.System.Sockets.Recv", QtInfoMsg)

namespace {

// The largest piece the writer hands to one Send, so that progress and abort get their turn
// between pieces. 4000 bytes go out as 1460, 1460 and 1080 when each piece is taken whole.
constexpr int32_t kSegmentSize = 1460;
// These two codes are raised without an errno behind them; they must stay entries of ErrorText, or
// the message loses its text.
constexpr int32_t kTimedOut = 10060;
constexpr int32_t kHostNotFound = 11001;

void LogTo(const QLoggingCategory& category, int handle, const QString& message)
{
    qCDebug(category).noquote() << QStringLiteral("(%1) %2").arg(handle).arg(message);
}

// Only the port needs htons, since GetAddress already returns network byte order. Callers run
// RequireAddress first, because the -1 of an unknown name would otherwise be used as the broadcast
// address.
sockaddr_in MakeAddress(const QString& host, int32_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    const int32_t value = TMarletSocketUtils::GetAddress(host);
    // "0.0.0.0" is the any-address; an unknown name is refused by the caller.
    address.sin_addr.s_addr = uint32_t(value);
    return address;
}

void RequireAddress(const QString& host)
{
    // The broadcast address has all bits set and so equals -1, the mark for an unknown name; only
    // the text tells the two apart.
    if (TMarletSocketUtils::GetAddress(host) == -1 && host != QLatin1String("255.255.255.255"))
        throw EMarletSocketError(kHostNotFound);
}

// Milliseconds left until a deadline; -1 without one.
int Remaining(const QElapsedTimer& clock, int32_t deadline)
{
    if (deadline < 0)
        return -1;
    // A deadline that has passed gives 0 and not a negative number, which would mean waiting
    // without end.
    return int(qMax<qint64>(0, deadline - clock.elapsed()));
}

// The wait of one round: the round's time-out, cut at the deadline.
int RoundWait(int32_t timeOut, int remaining)
{
    if (remaining < 0)
        return timeOut;
    // A negative time-out waits without limit, so only the deadline bounds the round. With both
    // set the shorter wins: a time-out of 500 and 200 left give 200.
    if (timeOut < 0)
        return remaining;
    return qMin(timeOut, remaining);
}

// The loop of the socket reader and writer: rounds of at most timeOut until
// Count bytes moved or the peer closed (a step of 0), progress after every
// round, and "Connection timed out" once the deadline passed.
template <typename Step, typename Progress>
int32_t Transfer(TMarletSocket* socket, TMarletSocketSelectMode mode, int32_t timeOut, int32_t deadline,
                 int64_t endsAt, const TMarletSocketWaitEvent& onWait, int32_t count, Step step, Progress progress)
{
    // Serves as the offset into the caller's buffer as well as the result. A count of 0 or less
    // returns 0 without touching the socket.
    int32_t total = 0;
    QElapsedTimer clock;
    clock.start();
    while (total < count) {
        int remaining = Remaining(clock, deadline);
        // Two limits can apply: deadline is a span counted from the start of this call, endsAt a
        // fixed moment on the clock of QDeadlineTimer, which can therefore cover several calls.
        // The nearer one wins: with 300 ms left of the span and 100 ms until endsAt, remaining is
        // 100.
        if (endsAt > 0) {
            const qint64 left = qMax<qint64>(0, endsAt - QDeadlineTimer::current().deadline());
            remaining = remaining < 0 ? int(qMin<qint64>(left, INT32_MAX)) : int(qMin<qint64>(left, remaining));
        }
        // Tested before the poll, so data that is already waiting is not taken once the time is
        // up.
        if (remaining == 0)
            throw EMarletSocketError(kTimedOut);
        // A round without readiness is no error: it falls through to progress and onWait, and the
        // loop tries again. With a negative time-out and no deadline the poll blocks until the
        // socket is ready, and onWait is not called meanwhile.
        if (socket->Poll(RoundWait(timeOut, remaining), mode)) {
            const int32_t moved = step(total);
            // Ends the loop early with what has been moved so far, so callers must compare the
            // result with the count they asked for.
            if (moved <= 0)
                break;
            total += moved;
        }
        progress(total);
        if (onWait) {
            bool abort = false;
            onWait(abort);
            // Leaves by exception, so the number of bytes already moved reaches the caller through
            // progress only.
            if (abort)
                throw EMarletStreamAbort();
        }
    }
    return total;
}

// Names under the reserved top-level domain "invalid" never exist. Resolve refuses them itself, so
// the result does not depend on how a name server answers. The form with a closing dot is covered
// too.
bool IsInvalidName(const QString& name)
{
    const QString lower = name.toLower();
    return lower == QLatin1String("invalid") || lower.endsWith(QLatin1String(".invalid"))
           || lower.endsWith(QLatin1String(".invalid."));
}

// Gives the IPv4 addresses of a name as text, in the resolver's order and without repeats. An
// empty list stands for an empty, invalid or unknown name.
QStringList Resolve(const QString& name)
{
    QStringList result;
    if (name.isEmpty() || IsInvalidName(name))
        return result;
    // Answered here, so that it works without a resolver and gives the IPv4 loopback address.
    if (name.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return {QStringLiteral("127.0.0.1")};
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Without a socket type getaddrinfo lists each address once for every type it supports.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (getaddrinfo(name.toLocal8Bit().constData(), nullptr, &hints, &list) != 0)
        return result;
    for (addrinfo* p = list; p; p = p->ai_next) {
        // The cast holds because the hints admit AF_INET results only.
        const auto* in = reinterpret_cast<const sockaddr_in*>(p->ai_addr);
        const QString text = TMarletSocketUtils::AddressToText(in->sin_addr.s_addr);
        if (!result.contains(text))
            result.append(text);
    }
    freeaddrinfo(list);
    return result;
}

} // namespace

// ---------------------------------------------------------------------------
// Errors

EMarletSocketError::EMarletSocketError() : EMarletSocketError(CodeFromErrno(errno)) {}

// The constructor without arguments passes the current errno here, so it has to run right after
// the failed call, before another call can change errno.
EMarletSocketError::EMarletSocketError(int32_t AnErrorCode)
    : FErrorCode(AnErrorCode)
    , FErrorMsg(ErrorText(AnErrorCode))
{
    // Both values go into one arg call, which fills the places in a single pass; a percent sign in
    // the error text is not taken for a place.
    SetMessage(QStringLiteral("Socketfehler (Fehlercode: %1).\r\n%2").arg(QString::number(FErrorCode), FErrorMsg));
}

// Maps WinSock numbers to fixed English texts, so messages do not depend on the system's language.
// 0 has no text, and a number without an entry is shown as it is.
QString EMarletSocketError::ErrorText(int32_t AnErrorCode)
{
    switch (AnErrorCode) {
    case 0: return QString();
    case 10004: return QStringLiteral("Interrupted system call");
    case 10009: return QStringLiteral("Bad file number");
    case 10013: return QStringLiteral("Permission denied");
    case 10014: return QStringLiteral("Bad address");
    case 10022: return QStringLiteral("Invalid argument");
    case 10024: return QStringLiteral("Too many open files");
    case 10035: return QStringLiteral("Operation would block");
    case 10036: return QStringLiteral("Operation now in progress");
    case 10037: return QStringLiteral("Operation already in progress");
    case 10038: return QStringLiteral("Socket operation on nonsocket");
    case 10039: return QStringLiteral("Destination address required");
    case 10040: return QStringLiteral("Message too long");
    case 10041: return QStringLiteral("Protocol wrong type for Socket");
    case 10042: return QStringLiteral("Protocol not available");
    case 10043: return QStringLiteral("Protocol not supported");
    case 10044: return QStringLiteral("Socket not supported");
    case 10045: return QStringLiteral("Operation not supported on Socket");
    case 10046: return QStringLiteral("Protocol family not supported");
    case 10047: return QStringLiteral("Address family not supported");
    case 10048: return QStringLiteral("Address already in use");
    case 10049: return QStringLiteral("Can't assign requested address");
    case 10050: return QStringLiteral("Network is down");
    case 10051: return QStringLiteral("Network is unreachable");
    case 10052: return QStringLiteral("Network dropped connection on reset");
    case 10053: return QStringLiteral("Software caused connection abort");
    case 10054: return QStringLiteral("Connection reset by peer");
    case 10055: return QStringLiteral("No Buffer space available");
    case 10056: return QStringLiteral("Socket is already connected");
    case 10057: return QStringLiteral("Socket is not connected");
    case 10058: return QStringLiteral("Can't send after Socket shutdown");
    case 10059: return QStringLiteral("Too many references: can't splice");
    case 10060: return QStringLiteral("Connection timed out");
    case 10061: return QStringLiteral("Connection refused");
    case 10062: return QStringLiteral("Too many levels of symbolic links");
    case 10063: return QStringLiteral("File name is too long");
    case 10064: return QStringLiteral("Host is down");
    case 10065: return QStringLiteral("No route to host");
    case 10066: return QStringLiteral("Directory is not empty");
    case 10067: return QStringLiteral("Too many processes");
    case 10068: return QStringLiteral("Too many users");
    case 10069: return QStringLiteral("Disk quota exceeded");
    case 10070: return QStringLiteral("Stale NFS file handle");
    case 10071: return QStringLiteral("Too many levels of remote in path");
    case 10091: return QStringLiteral("Network subsystem is unusable");
    case 10092: return QStringLiteral("WinSock DLL cannot support this application");
    case 10093: return QStringLiteral("WinSock not initialized");
    case 10101: return QStringLiteral("Disconnect");
    case 11001: return QStringLiteral("Host not found");
    case 11002: return QStringLiteral("Non authoritative - host not found");
    case 11003: return QStringLiteral("Non recoverable error");
    case 11004: return QStringLiteral("Valid name, no data record of requested type");
    default: return QStringLiteral("Other WinSock error (%1)").arg(AnErrorCode);
    }
}

// Translates errno into the WinSock number that ErrorText and callers know. Where WinSock has one
// number for several causes they fall together: EPIPE and ECONNRESET both become 10054,
// "Connection reset by peer".
int32_t EMarletSocketError::CodeFromErrno(int ErrnoValue)
{
    switch (ErrnoValue) {
    case 0: return 0;
    case EINTR: return 10004;
    case EBADF: return 10009;
    case EACCES:
    case EPERM: return 10013;
    case EFAULT: return 10014;
    case EINVAL: return 10022;
    case EMFILE:
    case ENFILE: return 10024;
    // On Linux EWOULDBLOCK has the same value, so this case covers both.
    case EAGAIN: return 10035;
    case EINPROGRESS: return 10036;
    case EALREADY: return 10037;
    case ENOTSOCK: return 10038;
    case EDESTADDRREQ: return 10039;
    case EMSGSIZE: return 10040;
    case EPROTOTYPE: return 10041;
    case ENOPROTOOPT: return 10042;
    case EPROTONOSUPPORT: return 10043;
    case ESOCKTNOSUPPORT: return 10044;
    case EOPNOTSUPP: return 10045;
    case EPFNOSUPPORT: return 10046;
    case EAFNOSUPPORT: return 10047;
    case EADDRINUSE: return 10048;
    case EADDRNOTAVAIL: return 10049;
    case ENETDOWN: return 10050;
    case ENETUNREACH: return 10051;
    case ENETRESET: return 10052;
    case ECONNABORTED: return 10053;
    case ECONNRESET:
    case EPIPE: return 10054;
    case ENOBUFS:
    case ENOMEM: return 10055;
    case EISCONN: return 10056;
    case ENOTCONN: return 10057;
    case ESHUTDOWN: return 10058;
    case ETOOMANYREFS: return 10059;
    case ETIMEDOUT: return 10060;
    case ECONNREFUSED: return 10061;
    case ELOOP: return 10062;
    case ENAMETOOLONG: return 10063;
    case EHOSTDOWN: return 10064;
    case EHOSTUNREACH: return 10065;
    case ENOTEMPTY: return 10066;
    case EUSERS: return 10068;
    case EDQUOT: return 10069;
    case ESTALE: return 10070;
    case EREMOTE: return 10071;
    // ENOENT, which is 2, becomes 20002 and reads "Other WinSock error (20002)".
    default:
        // Outside the socket range, so that no other code's text is shown.
        return 20000 + ErrnoValue;
    }
}

// ---------------------------------------------------------------------------
// Library

TMarletSocketLibrary::TMarletSocketLibrary()
    : TMarletSingleton("TMarletSocketLibrary")
    , FDescription(QStringLiteral("POSIX sockets"))
    , FMaxUDPDatagram(65507)
{
    rlimit limit{};
    // Takes the soft limit on open descriptors, which sockets share with files. It is capped
    // before the cast, because a larger or unlimited value would wrap in 16 bits: 65536 would
    // become 0.
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0)
        FMaxSockets = uint16_t(qMin<rlim_t>(limit.rlim_cur, 65535));
}

TMarletSocketLibrary::~TMarletSocketLibrary() = default;

TMarletSocketLibrary* SocketLibrary()
{
    return TMarletSocketLibrary::Instance();
}

void InitializeMarletSockets()
{
    TMarletSocketLibrary::Instance();
}

void FinalizeMarletSockets()
{
    TMarletSocketLibrary::FreeInstance();
}

// ---------------------------------------------------------------------------
// Socket base

TMarletSocket::TMarletSocket() = default;

TMarletSocket::~TMarletSocket()
{
    // Derived classes have gone already: close the plain way, without errors.
    if (FHandle != -1) {
        ::close(FHandle);
        FHandle = -1;
    }
}

void TMarletSocket::Log(const QString& Message) const
{
    LogTo(lcSockets(), FHandle, Message);
}

// Opens the handle with the type and protocol of the derived class. A call on an open socket
// changes nothing, so options and binding already set stay in force.
void TMarletSocket::CreateSocket()
{
    if (FHandle != -1)
        return;
    // SOCK_CLOEXEC closes the handle in programs started through exec; otherwise such a program
    // would keep the connection or port open.
    const int handle = ::socket(AF_INET, SocketType() | SOCK_CLOEXEC, Protocol());
    if (handle == -1)
        throw EMarletSocketError();
    FHandle = handle;
    Log(QStringLiteral("Socket created"));
}

void TMarletSocket::CloseSocket()
{
    if (FHandle == -1)
        return;
    const int handle = FHandle;
    Log(QStringLiteral("Socket closed"));
    // The handle is given up before the close. Linux releases the descriptor even when close
    // reports an error, so a second attempt could hit a descriptor opened by someone else in the
    // meantime.
    FHandle = -1;
    if (::close(handle) == -1)
        throw EMarletSocketError();
}

// Asks the system which address and port the socket really has and overwrites FLocalHost and
// FLocalPort with them. The port arrives in network byte order and needs ntohs, while
// AddressToText takes the address as it comes.
void TMarletSocket::ReadLocalAddress()
{
    sockaddr_in address{};
    socklen_t length = sizeof(address);
    if (::getsockname(FHandle, reinterpret_cast<sockaddr*>(&address), &length) == -1)
        throw EMarletSocketError();
    FLocalHost = TMarletSocketUtils::AddressToText(address.sin_addr.s_addr);
    FLocalPort = ntohs(address.sin_port);
}

void TMarletSocket::Bind()
{
    // Needs a handle from CreateSocket. An unknown local host raises "Host not found" before the
    // system is asked.
    RequireAddress(FLocalHost);
    const sockaddr_in address = MakeAddress(FLocalHost, FLocalPort);
    if (::bind(FHandle, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == -1)
        throw EMarletSocketError();
    // Port 0 lets the system choose a free one, which is read back so that LocalPort tells the
    // real number. With a fixed port FLocalHost keeps the text the caller set.
    if (FLocalPort == 0)
        ReadLocalAddress();
    Log(QStringLiteral("Socket on %1:%2 binded").arg(FLocalHost).arg(FLocalPort));
}

// Waits until the socket can be read or written, at most Timeout milliseconds; 0 only looks, and a
// negative value waits without end. False means that the time ran out.
bool TMarletSocket::Poll(int32_t Timeout, TMarletSocketSelectMode Mode)
{
    pollfd entry{};
    entry.fd = FHandle;
    entry.events = Mode == TMarletSocketSelectMode::ssmRead ? POLLIN : POLLOUT;
    for (;;) {
        const int result = ::poll(&entry, 1, Timeout < 0 ? -1 : Timeout);
        if (result == -1 && errno == EINTR)
            continue;
        if (result == -1)
            throw EMarletSocketError();
        // The handle is not an open descriptor, for example -1 after a close turned up by another
        // route; poll reports this as an event and not as a failure of its own.
        if (result > 0 && (entry.revents & POLLNVAL))
            throw EMarletSocketError(10038);
        // An error or hang-up counts as ready: the next call reports it.
        return result > 0;
    }
}

// For a stream this is the number of bytes waiting; for a datagram socket Linux gives the size of
// the next datagram, not the sum of all.
int32_t TMarletSocket::Available()
{
    int count = 0;
    if (::ioctl(FHandle, FIONREAD, &count) == -1)
        throw EMarletSocketError();
    return count;
}

// Discards what has arrived, including data that comes in during the first millisecond. At most
// 1024 rounds of 4096 bytes are read, 4 MB in all.
void TMarletSocket::Purge()
{
    QThread::msleep(1);
    char buffer[4096];
    // Bounded: a peer that keeps sending cannot hold the caller here.
    for (int round = 0; round < 1024; ++round) {
        const int32_t count = Available();
        if (count <= 0)
            break;
        // Asks for no more than is known to be waiting, so that a blocking socket does not stall
        // here. 0 ends the loop, as a closed stream returns it again and again.
        if (Recv(buffer, qMin<int32_t>(count, sizeof(buffer))) <= 0)
            break;
    }
}

int32_t TMarletSocket::GetIPAddress()
{
    return TMarletSocketUtils::GetAddress(FLocalHost);
}

// A failed query gives 0, so the result alone does not tell it from an option that is 0.
int32_t TMarletSocket::GetIntOption(int Level, int Option)
{
    int value = 0;
    socklen_t length = sizeof(value);
    if (::getsockopt(FHandle, Level, Option, &value, &length) == -1)
        return 0;
    return value;
}

void TMarletSocket::SetIntOption(int Level, int Option, int32_t Value)
{
    const int value = Value;
    ::setsockopt(FHandle, Level, Option, &value, sizeof(value));
}

int32_t TMarletSocket::GetTimeOption(int Option)
{
    timeval value{};
    socklen_t length = sizeof(value);
    if (::getsockopt(FHandle, SOL_SOCKET, Option, &value, &length) == -1)
        return 0;
    // Fractions of a millisecond are cut off. 0 also stands for "no time-out", as the system uses
    // it.
    return int32_t(value.tv_sec * 1000 + value.tv_usec / 1000);
}

void TMarletSocket::SetTimeOption(int Option, int32_t Milliseconds)
{
    timeval value{};
    // Negative values become 0, which switches the time-out off. 1500 is split into 1 second and
    // 500000 microseconds; the system refuses a microsecond part of a million or more.
    const int32_t ms = qMax(0, Milliseconds);
    value.tv_sec = ms / 1000;
    value.tv_usec = (ms % 1000) * 1000;
    ::setsockopt(FHandle, SOL_SOCKET, Option, &value, sizeof(value));
}

// Takes effect for a later Bind only, so it belongs between CreateSocket and Bind.
void TMarletSocket::SetReuseAddress(bool Value) { SetIntOption(SOL_SOCKET, SO_REUSEADDR, Value ? 1 : 0); }

// Linux doubles a requested buffer size for its own bookkeeping and limits it, so the value read
// back differs from the one set.
int32_t TMarletSocket::GetRecvBufferSize() { return GetIntOption(SOL_SOCKET, SO_RCVBUF); }
void TMarletSocket::SetRecvBufferSize(int32_t Value) { SetIntOption(SOL_SOCKET, SO_RCVBUF, Value); }
int32_t TMarletSocket::GetSendBufferSize() { return GetIntOption(SOL_SOCKET, SO_SNDBUF); }
void TMarletSocket::SetSendBufferSize(int32_t Value) { SetIntOption(SOL_SOCKET, SO_SNDBUF, Value); }
// When this time-out runs out, the blocking call fails with EAGAIN, so callers of Recv see code
// 10035 and not 10060.
int32_t TMarletSocket::GetRecvTimeOut() { return GetTimeOption(SO_RCVTIMEO); }
void TMarletSocket::SetRecvTimeOut(int32_t Value) { SetTimeOption(SO_RCVTIMEO, Value); }
int32_t TMarletSocket::GetSendTimeOut() { return GetTimeOption(SO_SNDTIMEO); }
void TMarletSocket::SetSendTimeOut(int32_t Value) { SetTimeOption(SO_SNDTIMEO, Value); }

// ---------------------------------------------------------------------------
// TCP

TMarletTCPSocket::TMarletTCPSocket() = default;

// Makes the plain system calls instead of CloseSocket, which can throw and must not do so in a
// destructor. FHandle ends as -1, so the base destructor does not close the same descriptor again.
TMarletTCPSocket::~TMarletTCPSocket()
{
    if (FHandle != -1) {
        ::shutdown(FHandle, SHUT_WR);
        Log(QStringLiteral("Socket closed"));
        ::close(FHandle);
        FHandle = -1;
    }
}

int TMarletTCPSocket::SocketType() const { return SOCK_STREAM; }
int TMarletTCPSocket::Protocol() const { return IPPROTO_TCP; }

// Connects with a time limit: the socket is made non-blocking, connect only starts the attempt,
// and poll waits for its end for at most ConnectTimeOut milliseconds, without limit when that is
// negative. Each way out after the switch puts the old flags back. CreateSocket has to come first.
void TMarletTCPSocket::Connect()
{
    RequireAddress(RemoteHost());
    const sockaddr_in address = MakeAddress(RemoteHost(), RemotePort());
    const int flags = ::fcntl(FHandle, F_GETFL, 0);
    if (flags == -1 || ::fcntl(FHandle, F_SETFL, flags | O_NONBLOCK) == -1)
        throw EMarletSocketError();
    // Callers copy errno before running this, since fcntl may overwrite it.
    auto restore = [this, flags] { ::fcntl(FHandle, F_SETFL, flags); };
    if (::connect(FHandle, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == -1) {
        // EINPROGRESS is the normal answer of a non-blocking connect; anything else is a real
        // failure.
        if (errno != EINPROGRESS) {
            const int error = errno;
            restore();
            throw EMarletSocketError(EMarletSocketError::CodeFromErrno(error));
        }
        QElapsedTimer clock;
        clock.start();
        pollfd entry{};
        entry.fd = FHandle;
        entry.events = POLLOUT;
        int result;
        do {
            // The wait is worked out anew after each interruption, so signals do not stretch the
            // total: interrupted after 300 of 1000 ms, poll goes on for 700.
            result = ::poll(&entry, 1, Remaining(clock, ConnectTimeOut));
        } while (result == -1 && errno == EINTR);
        if (result == -1) {
            const int error = errno;
            restore();
            throw EMarletSocketError(EMarletSocketError::CodeFromErrno(error));
        }
        if (result == 0) {
            restore();
            throw EMarletSocketError(kTimedOut);
        }
        // A writable socket only says that the attempt has ended. Its outcome, such as a refused
        // connection, is kept in SO_ERROR.
        int error = 0;
        socklen_t length = sizeof(error);
        ::getsockopt(FHandle, SOL_SOCKET, SO_ERROR, &error, &length);
        if (error != 0) {
            restore();
            throw EMarletSocketError(EMarletSocketError::CodeFromErrno(error));
        }
    }
    // Recv and Send rely on the mode set before; left non-blocking, they would fail with code
    // 10035 whenever they had to wait.
    restore();
    // A socket that was not bound to a definite address gets one from the system while connecting,
    // and it is taken over here.
    if (LocalHost() == QLatin1String("0.0.0.0") || LocalPort() == 0)
        ReadLocalAddress();
    Log(QStringLiteral("Socket connected"));
}

void TMarletTCPSocket::Listen()
{
    if (::listen(FHandle, 5) == -1)
        throw EMarletSocketError();
    Log(QStringLiteral("Socket is listening..."));
}

// Takes the next waiting connection, blocking on a blocking listener until there is one. The
// caller owns the new socket; the listener stays open for further calls.
std::unique_ptr<TMarletTCPSocket> TMarletTCPSocket::Accept()
{
    sockaddr_in peer{};
    socklen_t length = sizeof(peer);
    int handle;
    do {
        // The close-on-exec flag is not inherited from the listener, so it is asked for again.
        handle = ::accept4(FHandle, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
    } while (handle == -1 && errno == EINTR);
    if (handle == -1)
        throw EMarletSocketError();
    auto socket = std::make_unique<TMarletTCPSocket>();
    socket->FHandle = handle;
    socket->SetLocalHost(LocalHost());
    socket->SetLocalPort(LocalPort());
    socket->SetRemoteHost(TMarletSocketUtils::AddressToText(peer.sin_addr.s_addr));
    socket->SetRemotePort(ntohs(peer.sin_port));
    // Replaces the listener's values set above. A listener on the any-address thus yields sockets
    // that name the local address the peer really reached.
    socket->ReadLocalAddress();
    Log(QStringLiteral("New Socket (%1) on %2:%3 accepted")
            .arg(handle)
            .arg(socket->LocalHost())
            .arg(socket->LocalPort()));
    return socket;
}

// Returns what is there, which may be less than BufferLen; 0 means that the peer has closed its
// side, or that no room was offered.
int32_t TMarletTCPSocket::Recv(void* Buffer, int32_t BufferLen)
{
    ssize_t result;
    do {
        // A negative length is raised to 0, because as size_t it would turn into a huge one.
        result = ::recv(FHandle, Buffer, size_t(qMax(0, BufferLen)), 0);
    } while (result == -1 && errno == EINTR);
    if (result == -1)
        throw EMarletSocketError();
    LogTo(lcSocketsRecv(), FHandle, QStringLiteral("%1 Bytes data recieved").arg(result));
    return int32_t(result);
}

// May take fewer bytes than offered; the writer's loop sends the rest.
int32_t TMarletTCPSocket::Send(const void* Buffer, int32_t BufferLen)
{
    ssize_t result;
    do {
        // MSG_NOSIGNAL turns the signal for a broken connection, which would end the process by
        // default, into EPIPE and so into error 10054.
        result = ::send(FHandle, Buffer, size_t(qMax(0, BufferLen)), MSG_NOSIGNAL);
    } while (result == -1 && errno == EINTR);
    if (result == -1)
        throw EMarletSocketError();
    LogTo(lcSocketsSend(), FHandle, QStringLiteral("%1 Bytes data send").arg(result));
    return int32_t(result);
}

void TMarletTCPSocket::CloseSocket()
{
    // The default shuts down the sending side, which tells the peer that no more data follows.
    CloseSocket(TMarletTCPSocketShutDown::tssdSend);
}

void TMarletTCPSocket::CloseSocket(TMarletTCPSocketShutDown How)
{
    if (FHandle == -1)
        return;
    const int how = How == TMarletTCPSocketShutDown::tssdReceive ? SHUT_RD
                    : How == TMarletTCPSocketShutDown::tssdSend  ? SHUT_WR
                                                                 : SHUT_RDWR;
    // A connection the peer has reset or never had cannot be shut down;
    // the socket is closed all the same.
    ::shutdown(FHandle, how);
    // Named with its class on purpose: a plain call would go to the override above, which comes
    // back here.
    TMarletSocket::CloseSocket();
}

// Switching this on turns off Nagle's algorithm: small pieces go out at once instead of being held
// back and gathered.
void TMarletTCPSocket::EnableNoDelay(bool Value)
{
    SetIntOption(IPPROTO_TCP, TCP_NODELAY, Value ? 1 : 0);
}

bool TMarletTCPSocket::IsNoDelay()
{
    return GetIntOption(IPPROTO_TCP, TCP_NODELAY) != 0;
}

// ---------------------------------------------------------------------------
// Datagrams

int TMarletUDPSocket::SocketType() const { return SOCK_DGRAM; }
int TMarletUDPSocket::Protocol() const { return IPPROTO_UDP; }

// Each call sends one datagram to the current remote host and port, without a connection. A length
// of 0 sends an empty datagram.
int32_t TMarletDatagramSocket::Send(const void* Buffer, int32_t BufferLen)
{
    RequireAddress(RemoteHost());
    const sockaddr_in address = MakeAddress(RemoteHost(), RemotePort());
    ssize_t result;
    do {
        result = ::sendto(FHandle, Buffer, size_t(qMax(0, BufferLen)), MSG_NOSIGNAL,
                          reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    } while (result == -1 && errno == EINTR);
    if (result == -1)
        throw EMarletSocketError();
    LogTo(lcSocketsSend(), FHandle, QStringLiteral("%1 Bytes data send").arg(result));
    return int32_t(result);
}

// Takes one datagram per call; what does not fit into the buffer is lost. Unlike with TCP, 0 means
// an empty datagram and not a closed peer.
int32_t TMarletDatagramSocket::Recv(void* Buffer, int32_t BufferLen)
{
    sockaddr_in peer{};
    socklen_t length = sizeof(peer);
    ssize_t result;
    do {
        result = ::recvfrom(FHandle, Buffer, size_t(qMax(0, BufferLen)), 0,
                            reinterpret_cast<sockaddr*>(&peer), &length);
    } while (result == -1 && errno == EINTR);
    if (result == -1)
        throw EMarletSocketError();
    // The sender is kept apart from RemoteHost and RemotePort, so receiving does not redirect the
    // next Send; a reply needs these set first.
    FPeerHost = TMarletSocketUtils::AddressToText(peer.sin_addr.s_addr);
    FPeerPort = ntohs(peer.sin_port);
    LogTo(lcSocketsRecv(), FHandle, QStringLiteral("%1 Bytes data recieved").arg(result));
    return int32_t(result);
}

int32_t TMarletDatagramSocket::GetTimeToLive() { return GetIntOption(IPPROTO_IP, IP_TTL); }
void TMarletDatagramSocket::SetTimeToLive(int32_t Value) { SetIntOption(IPPROTO_IP, IP_TTL, Value); }
void TMarletDatagramSocket::EnableBroadcast(bool Value) { SetIntOption(SOL_SOCKET, SO_BROADCAST, Value ? 1 : 0); }
bool TMarletDatagramSocket::CanBroadcast() { return GetIntOption(SOL_SOCKET, SO_BROADCAST) != 0; }
void TMarletDatagramSocket::EnableMulticastLoop(bool Value)
{
    const unsigned char value = Value ? 1 : 0;
    ::setsockopt(FHandle, IPPROTO_IP, IP_MULTICAST_LOOP, &value, sizeof(value));
}
int32_t TMarletDatagramSocket::GetMulticastTTL()
{
    // The multicast options are passed as a single byte, unlike the int options of GetIntOption.
    unsigned char value = 0;
    socklen_t length = sizeof(value);
    if (::getsockopt(FHandle, IPPROTO_IP, IP_MULTICAST_TTL, &value, &length) == -1)
        return 0;
    return value;
}
void TMarletDatagramSocket::SetMulticastTTL(int32_t Value)
{
    // Held within a byte before the cast: 300 becomes 255 and not 44, and -1 becomes 0.
    const unsigned char value = (unsigned char)qBound(0, Value, 255);
    ::setsockopt(FHandle, IPPROTO_IP, IP_MULTICAST_TTL, &value, sizeof(value));
}

void TMarletDatagramSocket::Membership(const QString& MulticastIP, int Option)
{
    ip_mreq request{};
    request.imr_multiaddr.s_addr = uint32_t(TMarletSocketUtils::GetAddress(MulticastIP));
    // Names no interface, so the system picks one by its routes. Joining and leaving build the
    // same request, which is how the system matches them.
    request.imr_interface.s_addr = htonl(INADDR_ANY);
    ::setsockopt(FHandle, IPPROTO_IP, Option, &request, sizeof(request));
}

void TMarletDatagramSocket::AddMulticast(const QString& MulticastIP) { Membership(MulticastIP, IP_ADD_MEMBERSHIP); }
void TMarletDatagramSocket::DropMulticast(const QString& MulticastIP) { Membership(MulticastIP, IP_DROP_MEMBERSHIP); }

// ---------------------------------------------------------------------------
// Reader and writer

TMarletTCPSocketReader::TMarletTCPSocketReader(TMarletTCPSocket* ASocket) : FSocket(ASocket) {}

// One wait of at most TimeOut; Deadline and EndsAt play no part here. A closed connection also
// counts as readable, and the next Recv then returns 0.
bool TMarletTCPSocketReader::CanRead()
{
    return FSocket->Poll(TimeOut, TMarletSocketSelectMode::ssmRead);
}

// Reads until Count bytes are in Buf. Fewer come back only when the peer closes; a passed deadline
// or an abort raises instead, with the bytes read so far already in Buf.
int32_t TMarletTCPSocketReader::Read(void* Buf, int32_t Count)
{
    auto* bytes = static_cast<char*>(Buf);
    return Transfer(FSocket, TMarletSocketSelectMode::ssmRead, TimeOut, Deadline, EndsAt, OnWait, Count,
                    [&](int32_t done) { return FSocket->Recv(bytes + done, Count - done); },
                    [&](int32_t done) { DoProgress(Count, done); });
}

TMarletTCPSocketWriter::TMarletTCPSocketWriter(TMarletTCPSocket* ASocket) : FSocket(ASocket) {}

// Sends the whole buffer in pieces of at most kSegmentSize. The offset grows by what Send really
// took, so a piece accepted in part is continued and not repeated.
int32_t TMarletTCPSocketWriter::Write(const void* Buf, int32_t Count)
{
    const auto* bytes = static_cast<const char*>(Buf);
    return Transfer(
        FSocket, TMarletSocketSelectMode::ssmWrite, TimeOut, Deadline, EndsAt, OnWait, Count,
        [&](int32_t done) { return FSocket->Send(bytes + done, qMin(kSegmentSize, Count - done)); },
        [&](int32_t done) { DoProgress(Count, done); });
}

// ---------------------------------------------------------------------------
// Utilities

QString TMarletSocketUtils::AddressToText(uint32_t Address)
{
    in_addr in{};
    in.s_addr = Address;
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &in, text, sizeof(text));
    return QString::fromLatin1(text);
}

int32_t TMarletSocketUtils::GetAddress(const QString& AName)
{
    const QByteArray name = AName.toLatin1();
    in_addr in{};
    if (::inet_pton(AF_INET, name.constData(), &in) == 1)
        return int32_t(in.s_addr);
    const QStringList addresses = Resolve(AName);
    if (addresses.isEmpty())
        return -1;
    ::inet_pton(AF_INET, addresses.first().toLatin1().constData(), &in);
    return int32_t(in.s_addr);
}

bool TMarletSocketUtils::IsValidAdress(const QString& AName)
{
    return GetAddress(AName) != -1;
}

QString TMarletSocketUtils::GetHostName()
{
    char name[HOST_NAME_MAX + 1] = {};
    // One byte is held back and stays zero, because gethostname need not end a shortened name with
    // a zero.
    if (::gethostname(name, sizeof(name) - 1) != 0)
        return QString();
    return QString::fromLocal8Bit(name);
}

QString TMarletSocketUtils::GetHostName(const QString& HostAddress)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    if (::inet_pton(AF_INET, HostAddress.toLatin1().constData(), &address.sin_addr) != 1)
        return QString();
    char name[NI_MAXHOST] = {};
    // NI_NAMEREQD makes the call fail when the address has no name; without it the number itself
    // would come back as the name.
    if (::getnameinfo(reinterpret_cast<const sockaddr*>(&address), sizeof(address), name, sizeof(name),
                      nullptr, 0, NI_NAMEREQD)
        != 0)
        return QString();
    return QString::fromLocal8Bit(name);
}

QString TMarletSocketUtils::GetHostAddress()
{
    // The answer depends on how the machine's own name resolves, not on its network interfaces; it
    // can be a loopback address or empty.
    return GetHostAddress(GetHostName());
}

QString TMarletSocketUtils::GetHostAddress(const QString& HostName)
{
    const QStringList addresses = Resolve(HostName);
    return addresses.isEmpty() ? QString() : addresses.first();
}

QStringList TMarletSocketUtils::GetHostAddressList()
{
    const auto list = GetHostAddressList(GetHostName());
    // The inner call gives no list when the host name could not be read; this form turns that into
    // an empty one.
    return list ? *list : QStringList();
}

std::unique_ptr<QStringList> TMarletSocketUtils::GetHostAddressList(const QString& HostName)
{
    // No name gives nil, whereas a name that is not found gives an empty list.
    if (HostName.isEmpty())
        return nullptr;
    return std::make_unique<QStringList>(Resolve(HostName));
}

QString TMarletSocketUtils::GetLocalBroadcastAddress(const QString& SubnetMask, const QString& IPAddress)
{
    const uint32_t mask = uint32_t(GetAddress(SubnetMask));
    const uint32_t ip = uint32_t(GetAddress(IPAddress));
    return AddressToText(ip | ~mask);
}

QString TMarletSocketUtils::GetLocalBroadcastAddress(const QString& SubnetMask)
{
    return GetLocalBroadcastAddress(SubnetMask, GetHostAddress());
}

// Computes the 16-bit one's complement sum used by the Internet protocols. Bytes 1, 2, 3 give
// 0x0201 + 0x0003 = 0x0204, and inverted 0xFDFB.
uint16_t TMarletSocketUtils::CheckSum(const void* Buffer, int32_t BufferLen)
{
    const auto* bytes = static_cast<const uint8_t*>(Buffer);
    uint32_t sum = 0;
    int32_t i = 0;
    // Pairs are put together low byte first, on every machine, so the result has to be stored low
    // byte first too. Up to 131072 bytes the sum fits into 32 bits.
    for (; i + 1 < BufferLen; i += 2)
        sum += uint32_t(bytes[i]) | (uint32_t(bytes[i + 1]) << 8);
    // An odd last byte counts as a pair whose second byte is 0.
    if (i < BufferLen)
        sum += bytes[i];
    // Adds the carries back into the low 16 bits. This can carry once more, which the next step
    // takes in: 0x1FFFF becomes 0x10000, then 0x10001, and its low half is 1.
    sum = (sum >> 16) + (sum & 0xFFFF);
    sum += sum >> 16;
    return uint16_t(~sum);
}
