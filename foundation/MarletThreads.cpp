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

} // namespace platform
