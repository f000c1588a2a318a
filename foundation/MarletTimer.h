#pragma once
// A timer that does not depend on window messages: one background thread per
// enabled timer waits the interval and then calls OnTimer, by default on the
// user-interface thread. Synchronised calls are queued to that thread's event
// loop, never waited for, so stopping a timer (also from inside its own
// OnTimer) cannot deadlock.
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "foundation/MarletThreads.h"

class TMarletTimer;

class TMarletTimerThread : public TMarletThread
{
public:
    explicit TMarletTimerThread(TMarletTimer* AnOwner);

    // Wakes the thread at once (auto-reset).
    void Signal();

protected:
    void Execute() override;

private:
    // True when woken, false when the time ran out.
    bool WaitForSignal(int Milliseconds);

    TMarletTimer* FOwner;
    std::mutex FMutex;
    std::condition_variable FWake;
    bool FSignaled = false;
};

class TMarletTimer
{
public:
    TMarletTimer();
    ~TMarletTimer();
    TMarletTimer(const TMarletTimer&) = delete;
    TMarletTimer& operator=(const TMarletTimer&) = delete;

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    int Interval() const { return FInterval; }
    void SetInterval(int Value);
    bool Synchronized() const { return FSynchronized; }
    void SetSynchronized(bool Value);
    QThread::Priority ThreadPriority() const { return FThreadPriority; }
    void SetThreadPriority(QThread::Priority Value);

    std::function<void(TMarletTimer* Sender)> OnTimer;

    // Wakes the timer thread, which then calls OnTimer (when enabled) and
    // starts a new interval.
    void Signal();
    // Runs AMethod on the user-interface thread when a timer thread exists
    // (queued when called from another thread), else directly.
    void Synchronize(const std::function<void()>& AMethod);

private:
    friend class TMarletTimerThread;

    void StartThread();
    void StopThread();
    void Restart();
    // Called by the timer thread once per interval.
    void Fire();
    void DoTimer();
    void RunQueued(unsigned Generation);

    std::atomic<bool> FEnabled{false};
    std::atomic<int> FInterval{1000};
    std::atomic<bool> FSynchronized{true};
    QThread::Priority FThreadPriority = QThread::NormalPriority;

    std::unique_ptr<TMarletTimerThread> FThread;
    std::atomic<bool> FInEvent{false};
    // A call queued to the user-interface thread that has not run yet; while
    // one waits, later rounds add no second one.
    std::atomic<bool> FQueued{false};
    // Counts thread restarts, so that a call queued by a stopped thread is
    // dropped.
    std::atomic<unsigned> FGeneration{0};
    platform::QueuedCalls* FQueue;
};
