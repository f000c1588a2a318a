#pragma once
// A small UDP server: one listener thread receives datagrams on a local port
// and hands each one, in that thread, to OnRead. A datagram that is longer
// than BufferSize, or that the handler finds malformed (it raises), is
// dropped and the listener goes on: one hostile datagram must not end the
// listening. Only an error of the socket itself ends the thread.
#include <QString>

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <thread>

#include "foundation/MarletIO.h"

class TMarletCustomUDPServer;

class TMarletUDPPacket
{
public:
    explicit TMarletUDPPacket(int32_t ACapacity);
    TMarletMemoryStream& Buffer() { return FBuffer; }
    QString PeerHost;
    uint16_t PeerPort = 0;

private:
    TMarletMemoryStream FBuffer;
};

class TMarletUDPListener
{
public:
    explicit TMarletUDPListener(TMarletCustomUDPServer* AServer);
    ~TMarletUDPListener();
    TMarletUDPListener(const TMarletUDPListener&) = delete;
    TMarletUDPListener& operator=(const TMarletUDPListener&) = delete;

    void Start();
    void Terminate() { FTerminated = true; }
    void WaitFor();
    bool Terminated() const { return FTerminated; }
    // True once the thread has bound its socket (or given up doing so).
    bool Ready() const { return FReady; }
    // The bound port (the one the system chose for a port of 0).
    uint16_t BoundPort() const { return FBoundPort; }

private:
    void Execute();

    TMarletCustomUDPServer* FServer;
    QString FLocalHost;
    uint16_t FLocalPort;
    int32_t FWaitTime;
    int32_t FBufferSize;
    std::atomic<bool> FTerminated{false};
    std::atomic<bool> FReady{false};
    std::atomic<uint16_t> FBoundPort{0};
    std::thread FThread;
};

using TMarletUDPReadEvent = std::function<void(TMarletUDPListener* Sender, TMarletUDPPacket& Packet)>;
using TMarletUDPExceptionEvent = std::function<void(TMarletUDPListener* Sender, const std::exception& E)>;

class TMarletCustomUDPServer
{
public:
    TMarletCustomUDPServer() : TMarletCustomUDPServer(QString(), 0) {}
    TMarletCustomUDPServer(const QString& ALocalHost, int ALocalPort);
    virtual ~TMarletCustomUDPServer();
    TMarletCustomUDPServer(const TMarletCustomUDPServer&) = delete;
    TMarletCustomUDPServer& operator=(const TMarletCustomUDPServer&) = delete;

    int32_t BufferSize = 8192;
    QString LocalHost;
    uint16_t LocalPort = 0;
    int32_t WaitTime = 1000;
    TMarletUDPExceptionEvent OnException;
    TMarletUDPReadEvent OnRead;

    bool IsActive() const { return FListener != nullptr; }
    // Starts the listener and waits (briefly) until it has bound its port.
    void Start();
    void Stop();
    // The port the listener is bound to (0 while inactive or unbound).
    uint16_t BoundPort() const { return FListener ? FListener->BoundPort() : 0; }

protected:
    friend class TMarletUDPListener;
    virtual std::unique_ptr<TMarletUDPListener> CreateListener();
    virtual void DoException(TMarletUDPListener* AThread, const std::exception& E);
    virtual void DoRead(TMarletUDPListener* AThread, TMarletUDPPacket& APacket);

private:
    std::unique_ptr<TMarletUDPListener> FListener;
};

class TMarletUDPServer : public TMarletCustomUDPServer
{
public:
    using TMarletCustomUDPServer::TMarletCustomUDPServer;
};
