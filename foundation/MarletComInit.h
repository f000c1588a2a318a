#pragma once
// Balances the per-thread initialisation of the component runtime: only a
// thread's first Initialize and its matching last Uninitialize reach the
// system. There is no such runtime here, so reaching the system only counts
// (the counters let callers and tests see the balance).
#include <QHash>

#include <cstdint>

#include "foundation/MarletClasses.h"
#include "foundation/MarletSynchronization.h"

// Concurrency flags of the first initialisation of a thread.
constexpr uint32_t COINIT_MULTITHREADED = 0x0;
constexpr uint32_t COINIT_APARTMENTTHREADED = 0x2;

class TMarletComLibrary : public TMarletSingleton<TMarletComLibrary>
{
public:
    TMarletComLibrary();
    ~TMarletComLibrary();

    // For the calling thread: the first call initialises (single-threaded
    // apartment, or the given flags), every further call adds 1.
    void Initialize();
    void Initialize(uint32_t CoInit);
    // For the calling thread: subtracts 1; at 0 the thread's entry goes and
    // the thread is uninitialised. A thread without an entry is ignored.
    void Uninitialize();

    // The calling thread's count (0 without an entry).
    int32_t ThreadCount() const;
    // How often a thread's initialisation and uninitialisation reached the
    // system.
    int64_t SystemInitializations() const;
    int64_t SystemUninitializations() const;

private:
    mutable TMarletCriticalSection FCriticalSection;
    // Thread identifier to its count.
    QHash<quintptr, int32_t> FRefCounter;
    int64_t FSystemInitializations = 0;
    int64_t FSystemUninitializations = 0;
};

// The process-wide object, created on the first call.
TMarletComLibrary* ComLibrary();

void InitializeMarletComInit();
void FinalizeMarletComInit();
