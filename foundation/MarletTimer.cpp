/*
 * Runs timer rounds on a background thread and brings the user callback to the main thread or
 * calls it in place. Execute waits the interval, Fire queues RunQueued or goes straight to
 * DoTimer, and DoTimer calls OnTimer. The setters do not start, stop or restart the thread while
 * FInEvent is set, because OnTimer may be running on that very thread, which cannot wait for its
 * own end.
 */
#include "foundation/MarletTimer.h"

#include <QCoreApplication>
#include <QDebug>

#include <chrono>
#include <exception>

// ---------------------------------------------------------------------------

TMarletTimerThread::TMarletTimerThread(TMarletTimer* AnOwner) : FOwner(AnOwner) {}

void TMarletTimerThread::Signal()
{
    {
        std::lock_guard<std::mutex> lock(FMutex);
        FSignaled = true;
    }
    FWake.notify_one();
}

bool TMarletTimerThread::WaitForSignal(int Milliseconds)
{
    std::unique_lock<std::mutex> lock(FMutex);
    // The predicate catches a signal given before the wait began and ignores spurious wake-ups.
    const bool woken = FWake.wait_for(lock, std::chrono::milliseconds(Milliseconds),
                                      [this] { return FSignaled; });
    FSignaled = false;
    return woken;
}

void TMarletTimerThread::Execute()
{
    while (!Terminated() && !platform::ApplicationTerminating()) {
        // An interval of 0 or below would spin; wait at least 1 ms.
        WaitForSignal(qMax(1, FOwner->Interval()));
        if (!FOwner->Enabled() || Terminated() || platform::ApplicationTerminating())
            continue;
        FOwner->Fire();
    }
}

// ---------------------------------------------------------------------------

TMarletTimer::TMarletTimer() : FQueue(new platform::QueuedCalls) {}

TMarletTimer::~TMarletTimer()
{
    // The thread must end first, since until then Fire can still post to FQueue.
    StopThread();
    FQueue->Release();
}

void TMarletTimer::SetEnabled(bool Value)
{
    if (FEnabled == Value)
        return;
    FEnabled = Value;
    if (FInEvent)
        return;
    if (Value)
        StartThread();
    else
        StopThread();
}

void TMarletTimer::SetInterval(int Value)
{
    if (FInterval == Value)
        return;
    FInterval = Value;
    if (!FInEvent)
        Restart();
}

void TMarletTimer::SetSynchronized(bool Value)
{
    if (FSynchronized == Value)
        return;
    FSynchronized = Value;
    if (!FInEvent)
        Restart();
}

void TMarletTimer::SetThreadPriority(QThread::Priority Value)
{
    if (FInEvent || FThreadPriority == Value)
        return;
    FThreadPriority = Value;
    Restart();
}

void TMarletTimer::Restart()
{
    if (!FEnabled)
        return;
    StopThread();
    StartThread();
}

void TMarletTimer::StartThread()
{
    if (FThread)
        return;
    FThread = std::make_unique<TMarletTimerThread>(this);
    FThread->Start(FThreadPriority);
}

void TMarletTimer::StopThread()
{
    if (!FThread)
        return;
    // The new generation makes RunQueued drop a call still waiting in the event loop. Terminate
    // comes before Signal so that the woken loop sees the flag and ends instead of waiting another
    // interval.
    ++FGeneration;
    FThread->Terminate();
    FThread->Signal();
    FThread->WaitFor();
    FThread.reset();
    FQueued = false;
}

void TMarletTimer::Signal()
{
    if (FThread)
        FThread->Signal();
}

void TMarletTimer::Synchronize(const std::function<void()>& AMethod)
{
    if (FThread)
        platform::QueueToMainThread(AMethod);
    else
        AMethod();
}

void TMarletTimer::Fire()
{
    if (!FSynchronized || !QCoreApplication::instance()) {
        DoTimer();
        return;
    }
    if (FQueued.exchange(true))
        return;
    const unsigned generation = FGeneration;
    FQueue->Post([this, generation] { RunQueued(generation); });
}

void TMarletTimer::RunQueued(unsigned Generation)
{
    if (Generation != FGeneration)
        return;
    // Cleared before OnTimer runs, so that a round ending meanwhile can queue the next call.
    FQueued = false;
    if (!FEnabled)
        return;
    DoTimer();
}

void TMarletTimer::DoTimer()
{
    // Copied to the stack, because the members may be gone once OnTimer returns.
    platform::QueuedCalls* queue = FQueue;
    FInEvent = true;
    try {
        if (OnTimer)
            OnTimer(this);
    } catch (const std::exception& e) {
        qWarning("Timer event raised: %s", e.what());
    } catch (...) {
        qWarning("Timer event raised an exception");
    }
    if (!queue->Released()) // OnTimer may have freed the timer
        FInEvent = false;
}
