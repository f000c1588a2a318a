#pragma once
// Blocking IPv4 sockets over POSIX: TCP and UDP sockets, a binary reader and
// writer over a connected TCP socket (the transport of the plan-server
// protocol), static helpers for addresses and host names, and the socket
// error with the Windows socket error codes that the messages use. Waits use
// poll; every read, write and connect also has an overall deadline, so that
// a silent peer ends in "Connection timed out" instead of a hang.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

#include "foundation/MarletClasses.h"

enum class TMarletTCPSocketShutDown { tssdReceive, tssdSend, tssdBoth };
enum class TMarletSocketSelectMode { ssmRead, ssmWrite };

// "Socketfehler (Fehlercode: <code>).", CR LF, and the code's English text.
class EMarletSocketError : public EMarletException
{
public:
    // Takes the calling thread's last socket error (errno, mapped).
    EMarletSocketError();
    explicit EMarletSocketError(int32_t AnErrorCode);

    int32_t ErrorCode() const { return FErrorCode; }
    const QString& ErrorMsg() const { return FErrorMsg; }

    // The text of a socket error code; empty for 0.
    static QString ErrorText(int32_t AnErrorCode);
    // The socket error code of an errno value.
    static int32_t CodeFromErrno(int ErrnoValue);

private:
    int32_t FErrorCode;
    QString FErrorMsg;
};

// Starts and ends the socket library once per process (nothing to start on
// POSIX; the start-up data describe what the sockets offer).
class TMarletSocketLibrary : public TMarletSingleton<TMarletSocketLibrary>
{
public:
    TMarletSocketLibrary();
    ~TMarletSocketLibrary();

    QString Description() const { return FDescription; }
    // Major version in the low byte, minor in the high byte (2.2: 0x0202).
    uint16_t HighestVersion() const { return FHighestVersion; }
    uint8_t HighestVersionMajor() const { return uint8_t(FHighestVersion & 0xFF); }
    uint8_t HighestVersionMinor() const { return uint8_t(FHighestVersion >> 8); }
    uint16_t MaxSockets() const { return FMaxSockets; }
    uint16_t MaxUDPDatagram() const { return FMaxUDPDatagram; }

private:
    QString FDescription;
    uint16_t FHighestVersion = 0x0202;
    uint16_t FMaxSockets = 0;
    uint16_t FMaxUDPDatagram = 0;
};

TMarletSocketLibrary* SocketLibrary();
void InitializeMarletSockets();
void FinalizeMarletSockets();

class TMarletSocket
{
public:
    TMarletSocket();
    virtual ~TMarletSocket();
    TMarletSocket(const TMarletSocket&) = delete;
    TMarletSocket& operator=(const TMarletSocket&) = delete;

    int32_t IPVersion() const { return FIPVersion; }
    void SetIPVersion(int32_t Value) { FIPVersion = Value; }
    QString LocalHost() const { return FLocalHost; }
    void SetLocalHost(const QString& Value) { FLocalHost = Value; }
    int32_t LocalPort() const { return FLocalPort; }
    void SetLocalPort(int32_t Value) { FLocalPort = Value; }
    QString RemoteHost() const { return FRemoteHost; }
    void SetRemoteHost(const QString& Value) { FRemoteHost = Value; }
    int32_t RemotePort() const { return FRemotePort; }
    void SetRemotePort(int32_t Value) { FRemotePort = Value; }
    int Handle() const { return FHandle; }
    bool Active() const { return FHandle != -1; }

    virtual void CloseSocket();
    virtual void CreateSocket();
    virtual int32_t Recv(void* Buffer, int32_t BufferLen) = 0;
    virtual int32_t Send(const void* Buffer, int32_t BufferLen) = 0;

    // Binds to LocalHost:LocalPort; with port 0 the chosen address is read back.
    void Bind();
    // Waits until readable or writable; a negative Timeout waits without
    // limit; false on time-out.
    bool Poll(int32_t Timeout, TMarletSocketSelectMode Mode);
    // The bytes that can be read without blocking.
    int32_t Available();
    // Reads and discards what is waiting.
    void Purge();
    // The address of LocalHost (see TMarletSocketUtils::GetAddress).
    int32_t GetIPAddress();

    int32_t GetRecvBufferSize();
    void SetRecvBufferSize(int32_t Value);
    int32_t GetSendBufferSize();
    void SetSendBufferSize(int32_t Value);
    int32_t GetRecvTimeOut();
    void SetRecvTimeOut(int32_t Value);
    int32_t GetSendTimeOut();
    void SetSendTimeOut(int32_t Value);
    // SO_REUSEADDR: a listener binds its port again at once after a restart,
    // while connections of the one before still linger there.
    void SetReuseAddress(bool Value);

protected:
    virtual int SocketType() const = 0;
    virtual int Protocol() const = 0;
    // Reads the bound address of the socket into LocalHost and LocalPort.
    void ReadLocalAddress();
    void Log(const QString& Message) const;
    int32_t GetIntOption(int Level, int Option);
    void SetIntOption(int Level, int Option, int32_t Value);
    void SetTimeOption(int Option, int32_t Milliseconds);
    int32_t GetTimeOption(int Option);

    int FHandle = -1;

private:
    int32_t FIPVersion = 4;
    QString FLocalHost = QStringLiteral("0.0.0.0");
    int32_t FLocalPort = 0;
    QString FRemoteHost = QStringLiteral("0.0.0.0");
    int32_t FRemotePort = 0;
};

class TMarletTCPSocket : public TMarletSocket
{
public:
    TMarletTCPSocket();
    ~TMarletTCPSocket() override;

    // The longest a Connect waits for the peer (ms): then "Connection timed
    // out" (10060). A negative value waits as long as the system does.
    int32_t ConnectTimeOut = 30000;

    void Connect();
    void Listen();
    // The accepted connection, owned by the caller.
    std::unique_ptr<TMarletTCPSocket> Accept();
    int32_t Recv(void* Buffer, int32_t BufferLen) override;
    int32_t Send(const void* Buffer, int32_t BufferLen) override;
    // Shuts the send direction down, then closes.
    void CloseSocket() override;
    void CloseSocket(TMarletTCPSocketShutDown How);
    void EnableNoDelay(bool Value);
    bool IsNoDelay();

protected:
    int SocketType() const override;
    int Protocol() const override;
};

class TMarletDatagramSocket : public TMarletSocket
{
public:
    // The sender of the last datagram received.
    QString PeerHost() const { return FPeerHost; }
    int32_t PeerPort() const { return FPeerPort; }

    // One datagram to RemoteHost:RemotePort.
    int32_t Send(const void* Buffer, int32_t BufferLen) override;
    // One datagram; its sender goes to PeerHost and PeerPort.
    int32_t Recv(void* Buffer, int32_t BufferLen) override;

    int32_t GetTimeToLive();
    void SetTimeToLive(int32_t Value);
    void EnableBroadcast(bool Value);
    bool CanBroadcast();
    void AddMulticast(const QString& MulticastIP);
    void DropMulticast(const QString& MulticastIP);
    void EnableMulticastLoop(bool Value);
    int32_t GetMulticastTTL();
    void SetMulticastTTL(int32_t Value);

private:
    void Membership(const QString& MulticastIP, int Option);
    QString FPeerHost = QStringLiteral("0.0.0.0");
    int32_t FPeerPort = 0;
};

class TMarletUDPSocket : public TMarletDatagramSocket
{
protected:
    int SocketType() const override;
    int Protocol() const override;
};

// What the socket reader and writer call after every round of waiting, also
// when no byte moved: the caller keeps its window answering there and may
// set Abort, which raises EMarletStreamAbort.
using TMarletSocketWaitEvent = std::function<void(bool& Abort)>;

// Reads from a connected TCP socket in rounds of TimeOut until the data came
// or the peer closed (fewer bytes then); OnProgress after every round. A
// read that is not complete after Deadline raises "Connection timed out".
class TMarletTCPSocketReader : public TMarletReader
{
public:
    explicit TMarletTCPSocketReader(TMarletTCPSocket* ASocket);

    int32_t TimeOut = 30000;
    // The longest one Read may take (ms); negative: no limit.
    int32_t Deadline = 120000;
    // A point on the monotonic clock (QDeadlineTimer's milliseconds) after
    // which every Read raises "Connection timed out", however many reads
    // came before it; 0: none. It bounds a whole exchange.
    int64_t EndsAt = 0;
    TMarletSocketWaitEvent OnWait;

    bool CanRead() override;
    int32_t Read(void* Buf, int32_t Count) override;

private:
    TMarletTCPSocket* FSocket;
};

// Sends at most one 1460-byte segment per call, in rounds of TimeOut, with
// the same overall Deadline.
class TMarletTCPSocketWriter : public TMarletWriter
{
public:
    explicit TMarletTCPSocketWriter(TMarletTCPSocket* ASocket);

    int32_t TimeOut = 30000;
    int32_t Deadline = 120000;
    int64_t EndsAt = 0;
    TMarletSocketWaitEvent OnWait;

    int32_t Write(const void* Buf, int32_t Count) override;

private:
    TMarletTCPSocket* FSocket;
};

class TMarletSocketUtils : public TMarletStaticClass
{
public:
    // A dotted IPv4 address or a host name (first address) as the 32-bit
    // value in network byte order; -1 when unknown (also for
    // "255.255.255.255"). Names under "invalid" are never looked up.
    static int32_t GetAddress(const QString& AName);
    static bool IsValidAdress(const QString& AName);
    static QString GetHostName();
    static QString GetHostName(const QString& HostAddress);
    static QString GetHostAddress();
    static QString GetHostAddress(const QString& HostName);
    static QStringList GetHostAddressList();
    // Owned by the caller; nullptr for an empty name.
    static std::unique_ptr<QStringList> GetHostAddressList(const QString& HostName);
    static QString GetLocalBroadcastAddress(const QString& SubnetMask, const QString& IPAddress);
    static QString GetLocalBroadcastAddress(const QString& SubnetMask);
    // The Internet checksum (RFC 1071) over little-endian 16-bit words.
    static uint16_t CheckSum(const void* Buffer, int32_t BufferLen);
    // The dotted text of an address in network byte order.
    static QString AddressToText(uint32_t Address);
};
