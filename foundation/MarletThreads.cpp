/*
 * Runs work on threads whose exceptions are logged at the thread's edge, and passes calls back to
 * the application object's thread. QueueToMainThread serves calls without an owner; QueuedCalls
 * ties them to an owner through FReleased and FDepth, which decide whether a call still runs and
 * when the object is deleted.
 */
#include "foundation/MarletThreads.h"

#include <QCoreApplication>
#include <QDebug>

#include <exception>

TMarletThread::TMarletThread() = default;

TMarletThread::~TMarletThread()
{
    // Freeing a running thread would abort the process: ask it to end first.
    if (isRunning()) {
        Terminate();
        wait();
    }
}

void TMarletThread::Start(QThread::Priority Priority)
{
    start(Priority);
}

void TMarletThread::run()
{
    try {
        Execute();
    } catch (const std::exception& e) {
        // An exception must not leave a thread: it would end the process.
        qWarning("Thread ended by an exception: %s", e.what());
    } catch (...) {
        qWarning("Thread ended by an exception");
    }
}

void TMarletWorkerThread::Execute()
{
    if (OnExecute)
        OnExecute(this);
}

namespace platform {

bool ApplicationTerminating()
{
    return !QCoreApplication::instance() || QCoreApplication::closingDown();
}

void QueueToMainThread(std::function<void()> Method)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        Method();
        return;
    }
    QMetaObject::invokeMethod(app, std::move(Method), Qt::QueuedConnection);
}

QueuedCalls::QueuedCalls()
{
    // Queued calls run in the thread their receiver belongs to, so the object moves to the
    // application's thread whichever thread created it.
    if (QCoreApplication* app = QCoreApplication::instance())
        moveToThread(app->thread());
}

QueuedCalls::~QueuedCalls() = default;

void QueuedCalls::Post(std::function<void()> Method)
{
    if (!QCoreApplication::instance()) {
        Method();
        return;
    }
    QMetaObject::invokeMethod(
        this,
        [this, method = std::move(Method)] {
            if (FReleased)
                return;
            // A counter, not a flag, because a call that runs its own event loop can let another
            // queued call start inside it.
            ++FDepth;
            try {
                method();
            } catch (const std::exception& e) {
                qWarning("Queued call raised: %s", e.what());
            } catch (...) {
                qWarning("Queued call raised an exception");
            }
            --FDepth;
            // Deletion waits for the event loop because this object is still delivering the
            // current call.
            if (FReleased && FDepth == 0)
                deleteLater();
        },
        Qt::QueuedConnection);
}

// The fields are not atomic, so call this on the thread that runs the queued calls.
void QueuedCalls::Release()
{
    FReleased = true;
    if (FDepth == 0)
        delete this; // also removes the calls still queued
}

} // namespace platform
