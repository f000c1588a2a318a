#include <gtest/gtest.h>

#include "foundation/MarletSynchronization.h"

#include <QUuid>

#include <atomic>
#include <chrono>
#include <thread>

#include "support/ChildProcess.h"

namespace tMarletSynchronization_ {

namespace {

using Clock = std::chrono::steady_clock;
using W = TMarletWaitResult;

int64_t MsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

QString UniqueName()
{
    return QStringLiteral("ondo-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace

TEST(MarletSynchronization, CriticalSectionIsReentrantAndExcludesOtherThreads)
{
    TMarletCriticalSection section;
    section.Enter();
    EXPECT_TRUE(section.TryEnter()); // the owner enters again
    bool other = true;
    std::thread([&] { other = section.TryEnter(); }).join();
    EXPECT_FALSE(other);
    section.Leave();
    section.Leave();
    std::thread([&] {
        other = section.TryEnter();
        if (other)
            section.Leave();
    }).join();
    EXPECT_TRUE(other);
}

TEST(MarletSynchronization, EventKindsAndTimeouts)
{
    TMarletEvent autoReset(false, true);
    EXPECT_EQ(autoReset.WaitFor(0), W::wrSignaled);
    EXPECT_EQ(autoReset.WaitFor(0), W::wrTimeout); // taken by the first wait

    TMarletEvent manual(true, false);
    const auto start = Clock::now();
    EXPECT_EQ(manual.WaitFor(60), W::wrTimeout);
    EXPECT_GE(MsSince(start), 55);
    manual.SetEvent();
    EXPECT_EQ(manual.WaitFor(0), W::wrSignaled);
    EXPECT_EQ(manual.WaitFor(0), W::wrSignaled); // stays signalled
    manual.ResetEvent();
    EXPECT_EQ(manual.WaitFor(0), W::wrTimeout);

    // A waiting thread is woken by a signal from another thread.
    TMarletEvent wake(false, false);
    std::thread setter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        wake.SetEvent();
    });
    EXPECT_EQ(wake.WaitFor(INFINITE), W::wrSignaled);
    setter.join();
}

TEST(MarletSynchronization, NamedEventsShareOneState)
{
    const QString name = UniqueName();
    TMarletEvent first(true, false, name);
    TMarletEvent second(false, true, name); // opens the existing one: kind and state stay
    EXPECT_EQ(second.WaitFor(0), W::wrTimeout);
    first.SetEvent();
    EXPECT_EQ(second.WaitFor(0), W::wrSignaled);
    EXPECT_EQ(second.WaitFor(0), W::wrSignaled); // manual reset, as created

    // The name of an event cannot open a mutex.
    try {
        TMarletMutex clash(name);
        FAIL() << "a mutex opened an event's name";
    } catch (const EMarletMutexError& e) {
        EXPECT_EQ(e.ErrorCode(), 6);
    }
}

TEST(MarletSynchronization, PulseReleasesWaitersAndLeavesEventReset)
{
    for (const bool manual : {true, false}) {
        SCOPED_TRACE(manual ? "manual reset" : "auto reset");
        TMarletEvent event(manual, false);
        std::atomic<int> released{0};
        std::thread waiter([&] {
            if (event.WaitFor(10000) == W::wrSignaled)
                ++released;
        });
        // Pulse until the waiter is inside its wait and leaves it.
        for (int i = 0; i < 1000 && released == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            event.PulseEvent();
        }
        waiter.join();
        EXPECT_EQ(released, 1);
        EXPECT_EQ(event.WaitFor(0), W::wrTimeout);
    }
}

TEST(MarletSynchronization, AbortSignal)
{
    TMarletEvent own(true, false);
    TMarletEvent abort(true, true);
    const auto start = Clock::now();
    EXPECT_EQ(own.WaitFor(5000, &abort), W::wrAborted);
    EXPECT_LT(MsSince(start), 1000);

    own.SetEvent(); // both signalled: the own event wins
    EXPECT_EQ(own.WaitFor(0, &abort), W::wrSignaled);

    TMarletSemaphore empty(0, 1);
    EXPECT_EQ(empty.Aquire(5000, &abort), W::wrAborted);

    TMarletEvent quiet(false, false);
    TMarletEvent noAbort(false, false);
    EXPECT_EQ(quiet.WaitFor(20, &noAbort), W::wrTimeout);
}

TEST(MarletSynchronization, SemaphoreCountsAndRelease)
{
    TMarletSemaphore s(2, 3);
    EXPECT_EQ(s.MaxCount(), 3);
    EXPECT_EQ(s.Aquire(0), W::wrSignaled);
    EXPECT_EQ(s.Aquire(0), W::wrSignaled);
    EXPECT_EQ(s.Aquire(10), W::wrTimeout);
    EXPECT_EQ(s.Release(2), 0); // the count before
    EXPECT_EQ(s.Release(1), 2);
    // Beyond the maximum: nothing changes.
    EXPECT_EQ(s.Release(1), 3);
    EXPECT_EQ(s.Release(0), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(s.Aquire(0), W::wrSignaled);
    EXPECT_EQ(s.Aquire(0), W::wrTimeout);

    struct Bad { int Initial, Max; };
    for (const Bad& b : {Bad{2, 1}, Bad{-1, 1}, Bad{0, 0}}) {
        SCOPED_TRACE(b.Initial);
        try {
            TMarletSemaphore bad(b.Initial, b.Max);
            FAIL() << "created";
        } catch (const EMarletSemaphoreError& e) {
            EXPECT_EQ(e.ErrorCode(), 87);
        }
    }
}

TEST(MarletSynchronization, MutexOwnershipAndRecursion)
{
    TMarletMutex m;
    EXPECT_EQ(m.Aquire(0), W::wrSignaled);
    EXPECT_EQ(m.Aquire(0), W::wrSignaled); // re-entrant
    W other = W::wrSignaled;
    std::thread([&] { other = m.Aquire(20); }).join();
    EXPECT_EQ(other, W::wrTimeout);

    // Only the owner releases.
    bool raised = false;
    std::thread([&] {
        try {
            m.Release();
        } catch (const EMarletMutexError& e) {
            raised = e.ErrorCode() == 288;
        }
    }).join();
    EXPECT_TRUE(raised);

    m.Release();
    std::thread([&] { other = m.Aquire(0); }).join();
    EXPECT_EQ(other, W::wrTimeout); // still held once
    m.Release();
    std::thread([&] {
        other = m.Aquire(0);
        if (other == W::wrSignaled)
            m.Release();
    }).join();
    EXPECT_EQ(other, W::wrSignaled);

    TMarletMutex owned(true, QString());
    std::thread([&] { other = owned.Aquire(0); }).join();
    EXPECT_EQ(other, W::wrTimeout);
    owned.Release();
}

TEST(MarletSynchronization, MutexOfEndedThreadIsAbandoned)
{
    TMarletMutex m;
    std::thread([&] { EXPECT_EQ(m.Aquire(0), W::wrSignaled); }).join();
    EXPECT_EQ(m.Aquire(100), W::wrAbandoned);
    m.Release();
    EXPECT_EQ(m.Aquire(0), W::wrSignaled);
    m.Release();
}

// A named mutex holds between processes: a child takes it, the parent
// waits in vain, and when the child ends without releasing it the parent
// gets it as abandoned.
TEST(MarletSynchronization, NamedMutexAcrossProcesses)
{
    const QString name = UniqueName();
    testsupport::ChildProcess child([&] { return (new TMarletMutex(name))->Aquire(0) == W::wrSignaled; });
    ASSERT_TRUE(child.Started());
    TMarletMutex m(name);
    EXPECT_EQ(m.Aquire(50), W::wrTimeout);
    child.Finish(); // ends holding it
    EXPECT_EQ(m.Aquire(2000), W::wrAbandoned);
    m.Release();
    EXPECT_EQ(m.Aquire(0), W::wrSignaled);
    m.Release();
}

TEST(MarletSynchronization, ReadWriteMutexReaders)
{
    TMarletReadWriteMutex rw;
    EXPECT_EQ(rw.MaxReaderCount(), 10);
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(rw.BeginRead(0), W::wrSignaled) << i;
    const auto start = Clock::now();
    EXPECT_EQ(rw.BeginRead(50), W::wrTimeout);
    EXPECT_GE(MsSince(start), 45);
    // A writer does not get in while readers hold their slots; the time-out
    // gives back what it took.
    rw.EndRead();
    EXPECT_EQ(rw.BeginWrite(30), W::wrTimeout);
    EXPECT_EQ(rw.BeginRead(0), W::wrSignaled);
    for (int i = 0; i < 10; ++i)
        rw.EndRead();
    EXPECT_EQ(rw.BeginWrite(0), W::wrSignaled);
    EXPECT_EQ(rw.BeginRead(10), W::wrTimeout);
    rw.EndWrite();
    EXPECT_EQ(rw.BeginRead(0), W::wrSignaled);
    rw.EndRead();
}

TEST(MarletSynchronization, ReadWriteMutexWriterWaitsForReaderAndOrdersWriters)
{
    TMarletReadWriteMutex rw(3);
    ASSERT_EQ(rw.BeginRead(0), W::wrSignaled);
    std::atomic<bool> written{false};
    std::thread writer([&] {
        if (rw.BeginWrite(INFINITE) == W::wrSignaled) {
            written = true;
            rw.EndWrite();
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(written);
    // The first writer holds the writer mutex while it waits: a second
    // writer with time-out 0 gives up and takes no reader slot.
    EXPECT_EQ(rw.BeginWrite(0), W::wrTimeout);
    rw.EndRead();
    writer.join();
    EXPECT_TRUE(written);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(rw.BeginRead(0), W::wrSignaled);
    for (int i = 0; i < 3; ++i)
        rw.EndRead();
}

} // namespace tMarletSynchronization_
