#pragma once
// The library's thread base class over QThread: Execute is the work, the
// Terminated flag asks it to end (a request, never a forced stop).
#include <QObject>
#include <QThread>

#include <functional>

class TMarletThread : public QThread
{
public:
    TMarletThread();
    ~TMarletThread() override;

    // Starts Execute on the new thread (threads are created suspended).
    void Start(QThread::Priority Priority = QThread::InheritPriority);
    // Asks Execute to end; it checks Terminated().
    void Terminate() { requestInterruption(); }
    bool Terminated() const { return isInterruptionRequested(); }
    // Waits until Execute has returned.
    void WaitFor() { wait(); }

protected:
    virtual void Execute() = 0;

private:
    void run() final;
};

// A thread whose work is its OnExecute event, called once.
class TMarletWorkerThread : public TMarletThread
{
public:
    std::function<void(TMarletWorkerThread* Sender)> OnExecute;

protected:
    void Execute() override;
};

namespace platform {
// True once the application object is gone or shutting down.
bool ApplicationTerminating();
// Runs Method on the user-interface thread: at once when called there (or
// without an application object), otherwise queued to its event loop. The
// caller never waits, so a thread that is stopped by the user-interface
// thread can never deadlock with it.
void QueueToMainThread(std::function<void()> Method);

// Calls queued to the user-interface thread on behalf of one owner. The
// owner frees it through Release() (never delete): calls still queued are
// then dropped, and a call that is running at that moment (the owner freed
// from inside its own event) finishes first; afterwards Released() tells the
// running call not to touch its owner again.
class QueuedCalls : public QObject
{
public:
    QueuedCalls();
    // Queues Method; it runs on the user-interface thread unless released.
    void Post(std::function<void()> Method);
    void Release();
    bool Released() const { return FReleased; }
    bool InCall() const { return FDepth > 0; }

private:
    ~QueuedCalls() override;
    bool FReleased = false;
    int FDepth = 0;
};
} // namespace platform
