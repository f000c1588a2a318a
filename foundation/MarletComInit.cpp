/*
 * Keeps one nesting count per thread in FRefCounter and raises a system counter only when a
 * thread's count leaves or returns to 0. Every access to the hash and the two counters runs under
 * FCriticalSection, reading included. Two Initialize and two Uninitialize calls on one thread thus
 * add 1 to each system counter.
 */
#include "foundation/MarletComInit.h"

#include <QThread>

namespace {
// Holds a critical section for one block.
class Locked
{
public:
    explicit Locked(TMarletCriticalSection& section) : FSection(section) { FSection.Enter(); }
    ~Locked() { FSection.Leave(); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

private:
    TMarletCriticalSection& FSection;
};

quintptr CurrentThreadKey()
{
    return reinterpret_cast<quintptr>(QThread::currentThreadId());
}
} // namespace

TMarletComLibrary::TMarletComLibrary() : TMarletSingleton("TMarletComLibrary") {}

TMarletComLibrary::~TMarletComLibrary() = default;

void TMarletComLibrary::Initialize()
{
    Initialize(COINIT_APARTMENTTHREADED);
}

void TMarletComLibrary::Initialize(uint32_t CoInit)
{
    Q_UNUSED(CoInit); // no apartments here: the flags have nothing to select
    Locked lock(FCriticalSection);
    // operator[] creates a missing entry with 0, which is how a thread's first call is recognised.
    int32_t& count = FRefCounter[CurrentThreadKey()];
    if (count == 0)
        ++FSystemInitializations;
    ++count;
}

void TMarletComLibrary::Uninitialize()
{
    Locked lock(FCriticalSection);
    const auto it = FRefCounter.find(CurrentThreadKey());
    if (it == FRefCounter.end())
        return;
    // Erasing the entry makes the thread's next Initialize count as a first one again.
    if (--it.value() <= 0) {
        FRefCounter.erase(it);
        ++FSystemUninitializations;
    }
}

int32_t TMarletComLibrary::ThreadCount() const
{
    Locked lock(FCriticalSection);
    return FRefCounter.value(CurrentThreadKey(), 0);
}

int64_t TMarletComLibrary::SystemInitializations() const
{
    Locked lock(FCriticalSection);
    return FSystemInitializations;
}

int64_t TMarletComLibrary::SystemUninitializations() const
{
    Locked lock(FCriticalSection);
    return FSystemUninitializations;
}

TMarletComLibrary* ComLibrary()
{
    return TMarletComLibrary::Instance();
}

void InitializeMarletComInit()
{
}

void FinalizeMarletComInit()
{
    TMarletComLibrary::FreeInstance();
}
