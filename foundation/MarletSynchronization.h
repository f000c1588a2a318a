#pragma once
// Small synchronisation objects with one common wait result, so that callers
// never see raw wait codes. Events, semaphores and mutexes may carry a name:
// objects of the same name share one state in this process, and a named
// mutex is also held across processes through a lock file.
#include <QString>

#include <cstdint>
#include <mutex>

#include "foundation/MarletExceptions.h"

// Waits without limit.
inline constexpr uint32_t INFINITE = 0xFFFFFFFFu;

enum class TMarletWaitResult { wrSignaled, wrTimeout, wrAbandoned, wrAborted };

class EMarletEventError : public EMarletWin32Error
{
public:
    using EMarletWin32Error::EMarletWin32Error;
};

class EMarletSemaphoreError : public EMarletWin32Error
{
public:
    using EMarletWin32Error::EMarletWin32Error;
};

class EMarletMutexError : public EMarletWin32Error
{
public:
    using EMarletWin32Error::EMarletWin32Error;
};

namespace platform {
struct SyncObject;
}

// Re-entrant in the owning thread.
class TMarletCriticalSection
{
public:
    TMarletCriticalSection();
    ~TMarletCriticalSection();
    TMarletCriticalSection(const TMarletCriticalSection&) = delete;
    TMarletCriticalSection& operator=(const TMarletCriticalSection&) = delete;

    void Enter();
    void Leave();
    bool TryEnter();

private:
    std::recursive_mutex FSection;
};

class TMarletEvent
{
public:
    // An empty name makes a private event; a name opens the event of that
    // name in this process or creates it (an existing event keeps its kind
    // and state).
    TMarletEvent(bool ManualReset, bool InitialState, const QString& Name = QString());
    ~TMarletEvent();
    TMarletEvent(const TMarletEvent&) = delete;
    TMarletEvent& operator=(const TMarletEvent&) = delete;

    void SetEvent();
    void ResetEvent();
    // Releases the threads waiting now (all of them for a manual-reset
    // event, one for an auto-reset event) and leaves the event reset.
    void PulseEvent();

    TMarletWaitResult WaitFor(uint32_t Timeout);
    // The own event wins when both are signalled.
    TMarletWaitResult WaitFor(uint32_t Timeout, TMarletEvent* AbortSignal);

private:
    friend class TMarletSemaphore;
    friend class TMarletMutex;
    platform::SyncObject* FHandle = nullptr;
};

class TMarletSemaphore
{
public:
    TMarletSemaphore(int32_t InitialCount, int32_t AMaxCount, const QString& AName = QString());
    ~TMarletSemaphore();
    TMarletSemaphore(const TMarletSemaphore&) = delete;
    TMarletSemaphore& operator=(const TMarletSemaphore&) = delete;

    TMarletWaitResult Aquire(uint32_t TimeOut);
    TMarletWaitResult Aquire(uint32_t TimeOut, TMarletEvent* AbortSignal);
    // Gives back ReleaseCount counts and returns the count before. A release
    // beyond the maximum count (or of less than one count) changes nothing
    // and returns the current count.
    int32_t Release(int32_t ReleaseCount = 1);

    int32_t MaxCount() const { return FMaxCount; }

private:
    platform::SyncObject* FHandle = nullptr;
    int32_t FMaxCount = 0;
};

class TMarletMutex
{
public:
    explicit TMarletMutex(const QString& AName = QString());
    TMarletMutex(bool InitialOwner, const QString& AName);
    ~TMarletMutex();
    TMarletMutex(const TMarletMutex&) = delete;
    TMarletMutex& operator=(const TMarletMutex&) = delete;

    // Re-entrant in the owning thread. wrAbandoned: the previous owner (a
    // thread of this process or another process) ended without releasing;
    // the caller owns the mutex then.
    TMarletWaitResult Aquire(uint32_t TimeOut);
    TMarletWaitResult Aquire(uint32_t TimeOut, TMarletEvent* AbortSignal);
    // Raises EMarletMutexError (code 288) when the calling thread is not the owner.
    void Release();

private:
    platform::SyncObject* FHandle = nullptr;
};

// Many readers or one writer; not re-entrant.
class TMarletReadWriteMutex
{
public:
    // A private lock: nothing else can open its objects.
    explicit TMarletReadWriteMutex(int32_t AMaxReaderCount = 10);
    TMarletReadWriteMutex(int32_t AMaxReaderCount, const QString& AMutexName,
                          const QString& ASemaphoreName);
    ~TMarletReadWriteMutex();
    TMarletReadWriteMutex(const TMarletReadWriteMutex&) = delete;
    TMarletReadWriteMutex& operator=(const TMarletReadWriteMutex&) = delete;

    int32_t MaxReaderCount() const { return FSemaphore->MaxCount(); }

    TMarletWaitResult BeginRead(uint32_t Timeout);
    void EndRead();
    // The time-out covers the wait for other writers and for the readers
    // to leave; on a time-out no reader slot stays taken.
    TMarletWaitResult BeginWrite(uint32_t Timeout);
    void EndWrite();

private:
    TMarletMutex* FMutex = nullptr;
    TMarletSemaphore* FSemaphore = nullptr;
};
