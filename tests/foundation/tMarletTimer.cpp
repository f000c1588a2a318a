/*
 * Checks a timer that runs on its own thread and calls OnTimer either there or, when synchronised,
 * on the main thread, and also a worker thread that runs OnExecute once. Synchronised calls arrive
 * through the main thread's event loop, so the tests wait with QTest::qWait, which keeps that loop
 * running, and use a plain sleep on the main thread when calls must stay queued. Counters and
 * flags shared with handlers on other threads are atomic. Checks that nothing fires wait several
 * intervals before they compare the count.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <atomic>
#include <memory>

#include "foundation/MarletTimer.h"

namespace tMarletTimer_ {

namespace {

// Runs the event loop until the condition holds or about two seconds passed.
template <typename Condition>
bool WaitUntil(Condition condition, int milliseconds = 2000)
{
    QElapsedTimer clock;
    clock.start();
    // qWait processes events between the checks. A blocking sleep would hold up the very
    // synchronised calls the condition is waiting for.
    while (!condition() && clock.elapsed() < milliseconds)
        QTest::qWait(5);
    // Evaluated once more, so a condition that came true during the last wait still counts.
    return condition();
}

struct Counter
{
    std::atomic<int> calls{0};
    std::atomic<bool> offMainThread{false};
    void Attach(TMarletTimer& timer)
    {
        timer.OnTimer = [this](TMarletTimer*) {
            if (QThread::currentThread() != QCoreApplication::instance()->thread())
                offMainThread = true;
            // Counted after the thread check, so a test that sees the new count also sees the flag
            // belonging to that call.
            ++calls;
        };
    }
};

} // namespace

TEST(MarletTimer, FiresOnlyWhileEnabledOnTheRightThread)
{
    for (bool synchronized : {true, false}) {
        SCOPED_TRACE(synchronized ? "synchronised" : "on the timer thread");
        TMarletTimer timer;
        EXPECT_FALSE(timer.Enabled());
        EXPECT_EQ(timer.Interval(), 1000);
        EXPECT_TRUE(timer.Synchronized());
        Counter counter;
        counter.Attach(timer);
        timer.SetInterval(10);
        timer.SetSynchronized(synchronized);
        QTest::qWait(60);
        EXPECT_EQ(counter.calls, 0) << "a new timer does not fire";

        timer.SetEnabled(true);
        EXPECT_TRUE(WaitUntil([&] { return counter.calls >= 3; }));
        EXPECT_EQ(counter.offMainThread, !synchronized);

        timer.SetEnabled(false);
        // Leaves time for a call already under way to finish before the count is taken as the
        // reference.
        QTest::qWait(20);
        const int stopped = counter.calls;
        QTest::qWait(60);
        EXPECT_EQ(counter.calls, stopped);
    }
}

TEST(MarletTimer, SignalFiresAtOnceWhenEnabled)
{
    TMarletTimer timer;
    Counter counter;
    counter.Attach(timer);
    // With an interval of one minute, a call within the two seconds of WaitUntil can come just
    // from Signal.
    timer.SetInterval(60000);
    timer.Signal();
    QTest::qWait(30);
    EXPECT_EQ(counter.calls, 0) << "no thread, nothing visible";

    timer.SetEnabled(true);
    QElapsedTimer clock;
    clock.start();
    timer.Signal();
    EXPECT_TRUE(WaitUntil([&] { return counter.calls == 1; }));
    EXPECT_LT(clock.elapsed(), 2000);
}

TEST(MarletTimer, ChangingIntervalRestartsIt)
{
    TMarletTimer timer;
    Counter counter;
    counter.Attach(timer);
    timer.SetInterval(60000);
    timer.SetEnabled(true);
    QTest::qWait(30);
    EXPECT_EQ(counter.calls, 0);
    // The minute-long wait already running has to be cut short. If the new interval applied after
    // it, WaitUntil would give up first.
    timer.SetInterval(10);
    EXPECT_TRUE(WaitUntil([&] { return counter.calls >= 1; }));
}

TEST(MarletTimer, StopsFromInsideItsOwnEvent)
{
    for (bool synchronized : {true, false}) {
        SCOPED_TRACE(synchronized ? "synchronised" : "on the timer thread");
        TMarletTimer timer;
        std::atomic<int> calls{0};
        timer.SetInterval(5);
        timer.SetSynchronized(synchronized);
        timer.OnTimer = [&](TMarletTimer* sender) {
            ++calls;
            // In the second pass this runs on the timer thread itself, so stopping must not wait
            // for that thread to end: it would wait for itself.
            sender->SetEnabled(false);
            sender->SetThreadPriority(QThread::LowPriority); // ignored inside the event
        };
        timer.SetEnabled(true);
        EXPECT_TRUE(WaitUntil([&] { return calls >= 1; }));
        // Twelve intervals of 5 ms, in which a timer that had not really stopped would raise the
        // count above 1.
        QTest::qWait(60);
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(timer.Enabled());
        EXPECT_EQ(timer.ThreadPriority(), QThread::NormalPriority);
    }
}

TEST(MarletTimer, FreedFromInsideItsOwnEvent)
{
    auto* timer = new TMarletTimer;
    std::atomic<int> calls{0};
    timer->SetInterval(5);
    timer->OnTimer = [&](TMarletTimer* sender) {
        ++calls;
        // Must stay the last statement: it destroys the timer and with it the OnTimer function
        // that is still running, so nothing captured may be used afterwards.
        delete sender;
    };
    timer->SetEnabled(true);
    EXPECT_TRUE(WaitUntil([&] { return calls >= 1; }));
    QTest::qWait(30);
    EXPECT_EQ(calls, 1);
}

TEST(MarletTimer, QueuedCallsAreDroppedWhenStopped)
{
    TMarletTimer timer;
    Counter counter;
    counter.Attach(timer);
    timer.SetInterval(1);
    timer.SetEnabled(true);
    // The user-interface thread is busy: the timer thread queues (one) call.
    QThread::msleep(50);
    // During the sleep the event loop stood still, so no synchronised call could run. Stopping now
    // has to discard what is queued, and the following qWait gives a leftover call the chance to
    // show up.
    timer.SetEnabled(false);
    QTest::qWait(30);
    EXPECT_EQ(counter.calls, 0);
}

TEST(MarletTimer, SynchronizeRunsOnTheUserInterfaceThread)
{
    TMarletTimer timer;
    bool ranDirectly = false;
    timer.Synchronize([&] { ranDirectly = true; });
    EXPECT_TRUE(ranDirectly) << "without a thread the method runs at once";

    std::atomic<bool> onMain{false};
    std::atomic<bool> done{false};
    timer.SetInterval(5);
    timer.SetSynchronized(false);
    timer.OnTimer = [&](TMarletTimer* sender) {
        // The timer keeps firing every 5 ms; exchange lets the first call through and turns back
        // the later ones.
        if (done.exchange(true))
            return;
        sender->Synchronize([&] {
            onMain = QThread::currentThread() == QCoreApplication::instance()->thread();
        });
    };
    timer.SetEnabled(true);
    EXPECT_TRUE(WaitUntil([&] { return onMain.load(); }));
}

TEST(MarletThreads, WorkerRunsItsEventOnce)
{
    TMarletWorkerThread worker;
    std::atomic<int> calls{0};
    std::atomic<bool> otherThread{false};
    worker.OnExecute = [&](TMarletWorkerThread* sender) {
        ++calls;
        // The worker object is itself the QThread, so equality proves that the handler runs on the
        // new thread and not on the caller's.
        otherThread = QThread::currentThread() == sender;
        // Polls for the request to end. Without one it gives up after 1000 rounds of 2 ms, about
        // two seconds and well inside the five seconds of the wait below.
        for (int i = 0; i < 1000 && !sender->Terminated(); ++i)
            QThread::msleep(2);
    };
    EXPECT_FALSE(worker.Terminated());
    worker.Start();
    // May come before the handler has begun. It must still run exactly once, so the request is a
    // flag to be polled and does not cancel the start.
    worker.Terminate();
    EXPECT_TRUE(worker.Terminated());
    ASSERT_TRUE(worker.wait(5000));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(otherThread);

    TMarletWorkerThread raising;
    // An exception leaving a thread's function would end the whole process, so the worker has to
    // catch it around OnExecute.
    raising.OnExecute = [](TMarletWorkerThread*) { throw std::runtime_error("kaputt"); };
    raising.Start();
    EXPECT_TRUE(raising.wait(5000)) << "an exception ends the thread, not the process";
}

} // namespace tMarletTimer_
