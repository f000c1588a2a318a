#pragma once
// A plan-server peer on 127.0.0.1 that misbehaves in time: it accepts
// connections and then either says nothing (a paused server) or sends the
// given answer one byte per Interval (a server that dribbles). Bounded: each
// connection is held at most Lifetime, and the peer stops with its object.
#include <QByteArray>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "foundation/MarletSockets.h"

namespace remotetest {

class TStallingPeer
{
public:
    // Answer empty: silent. Otherwise the bytes, one per Interval.
    explicit TStallingPeer(QByteArray AnAnswer = QByteArray(), int AnIntervalMs = 50, int ALifetimeMs = 20000)
        : FAnswer(std::move(AnAnswer)), FInterval(AnIntervalMs), FLifetime(ALifetimeMs)
    {
        FListener.SetLocalHost(QStringLiteral("127.0.0.1"));
        FListener.SetLocalPort(0);
        FListener.CreateSocket();
        FListener.Bind();
        FListener.Listen();
        FThread = std::thread([this] { Run(); });
    }
    ~TStallingPeer()
    {
        FStop = true;
        FThread.join();
    }
    TStallingPeer(const TStallingPeer&) = delete;
    TStallingPeer& operator=(const TStallingPeer&) = delete;

    uint16_t Port() { return uint16_t(FListener.LocalPort()); }
    int Accepted() const { return FAccepted; }

private:
    void Run()
    {
        using Clock = std::chrono::steady_clock;
        const auto end = Clock::now() + std::chrono::milliseconds(FLifetime);
        std::vector<std::unique_ptr<TMarletTCPSocket>> held;
        std::vector<int> sent;
        auto last = Clock::now();
        while (!FStop && Clock::now() < end) {
            try {
                if (FListener.Poll(10, TMarletSocketSelectMode::ssmRead)) {
                    held.push_back(FListener.Accept());
                    sent.push_back(0);
                    ++FAccepted;
                }
                if (!FAnswer.isEmpty() && Clock::now() - last >= std::chrono::milliseconds(FInterval)) {
                    last = Clock::now();
                    for (size_t i = 0; i < held.size(); ++i)
                        if (held[i] && sent[i] < FAnswer.size() && held[i]->Send(FAnswer.constData() + sent[i], 1) == 1)
                            ++sent[i];
                }
            } catch (const std::exception&) {
                // A client that went away.
            }
        }
    }

    TMarletTCPSocket FListener;
    QByteArray FAnswer;
    int FInterval;
    int FLifetime;
    std::atomic<bool> FStop{false};
    std::atomic<int> FAccepted{0};
    std::thread FThread;
};

} // namespace remotetest
