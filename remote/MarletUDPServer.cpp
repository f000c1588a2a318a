/*
 * Runs a thread that polls a UDP socket and passes the datagrams it accepts to the server's read
 * handler. Start creates a listener that copies address, port, wait time and buffer size, so later
 * changes to those fields count only from the next Start. The listener calls DoRead and
 * DoException in its own thread and reuses one packet object, so a handler must copy what it wants
 * to keep. Stop sets a flag, joins the thread and then frees the listener.
 */
#include "remote/MarletUDPServer.h"

#include "foundation/MarletSockets.h"

#include <QThread>

#include <vector>

TMarletUDPPacket::TMarletUDPPacket(int32_t ACapacity)
{
    FBuffer.SetSize(std::max<int32_t>(ACapacity, 0));
    FBuffer.SetPosition(0);
}

TMarletUDPListener::TMarletUDPListener(TMarletCustomUDPServer* AServer)
    : FServer(AServer), FLocalHost(AServer->LocalHost), FLocalPort(AServer->LocalPort), FWaitTime(AServer->WaitTime),
      FBufferSize(std::max<int32_t>(1, AServer->BufferSize))
{
}

TMarletUDPListener::~TMarletUDPListener()
{
    Terminate();
    WaitFor();
}

void TMarletUDPListener::Start()
{
    if (!FThread.joinable())
        FThread = std::thread([this] { Execute(); });
}

void TMarletUDPListener::WaitFor()
{
    if (FThread.joinable())
        FThread.join();
}

void TMarletUDPListener::Execute()
{
    TMarletUDPSocket socket;
    TMarletUDPPacket packet(FBufferSize);
    // One byte more than the buffer takes: a datagram that fills it is
    // longer than allowed and is dropped whole.
    std::vector<char> receive(size_t(FBufferSize) + 1);
    try {
        socket.SetLocalHost(FLocalHost.isEmpty() ? QStringLiteral("0.0.0.0") : FLocalHost);
        socket.SetLocalPort(FLocalPort);
        socket.CreateSocket();
        socket.Bind();
        // Stored before FReady is set, so whoever sees Ready can already read the port.
        FBoundPort = uint16_t(socket.LocalPort());
        FReady = true;
        while (!FTerminated) {
            // A round lasts 100 ms at most (a WaitTime of 1000 becomes 100, 0 becomes 1), so that
            // Terminate is noticed soon.
            if (!socket.Poll(std::max(1, std::min(FWaitTime, 100)), TMarletSocketSelectMode::ssmRead))
                continue;
            const int32_t got = socket.Recv(receive.data(), int32_t(receive.size()));
            if (got < 0 || got > FBufferSize)
                continue;
            TMarletMemoryStream& buffer = packet.Buffer();
            buffer.SetSize(0);
            buffer.SetPosition(0);
            if (got > 0)
                buffer.WriteBuffer(receive.data(), got);
            // Back to the start, so that the handler reads from the first byte.
            buffer.SetPosition(0);
            packet.PeerHost = socket.PeerHost();
            packet.PeerPort = uint16_t(socket.PeerPort());
            try {
                FServer->DoRead(this, packet);
            } catch (const std::exception& e) {
                // A malformed datagram: reported, dropped, and on we go.
                try {
                    FServer->DoException(this, e);
                } catch (...) {
                }
            }
        }
    } catch (const std::exception& e) {
        // Set on failure too, or Start would wait out its full time after a failed bind.
        FReady = true;
        try {
            FServer->DoException(this, e);
        } catch (...) {
        }
    }
    try {
        socket.CloseSocket();
    } catch (const std::exception&) {
    }
}

TMarletCustomUDPServer::TMarletCustomUDPServer(const QString& ALocalHost, int ALocalPort)
    : LocalHost(ALocalHost), LocalPort(uint16_t(ALocalPort))
{
}

TMarletCustomUDPServer::~TMarletCustomUDPServer()
{
    Stop();
}

std::unique_ptr<TMarletUDPListener> TMarletCustomUDPServer::CreateListener()
{
    return std::make_unique<TMarletUDPListener>(this);
}

// Waits about one second at most (200 times 5 ms) and raises nothing when the bind fails; that
// shows in OnException and a BoundPort of 0.
void TMarletCustomUDPServer::Start()
{
    if (IsActive())
        return;
    FListener = CreateListener();
    FListener->Start();
    // Bounded: the bind is quick, or it fails at once.
    for (int i = 0; i < 200 && !FListener->Ready(); ++i)
        QThread::msleep(5);
}

// Must not be called from a handler, because the listener thread would then have to join itself.
void TMarletCustomUDPServer::Stop()
{
    if (!IsActive())
        return;
    FListener->Terminate();
    FListener->WaitFor();
    FListener.reset();
}

void TMarletCustomUDPServer::DoException(TMarletUDPListener* AThread, const std::exception& E)
{
    if (OnException)
        OnException(AThread, E);
}

void TMarletCustomUDPServer::DoRead(TMarletUDPListener* AThread, TMarletUDPPacket& APacket)
{
    if (OnRead)
        OnRead(AThread, APacket);
}
