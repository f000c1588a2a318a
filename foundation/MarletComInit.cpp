#include "foundation/MarletComInit.h"

#include <QThread>

namespace {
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
    std::lock_guard<std::mutex> lock(FCriticalSection);
    int32_t& count = FRefCounter[CurrentThreadKey()];
    if (count == 0)
        ++FSystemInitializations;
    ++count;
}

void TMarletComLibrary::Uninitialize()
{
    std::lock_guard<std::mutex> lock(FCriticalSection);
    const auto it = FRefCounter.find(CurrentThreadKey());
    if (it == FRefCounter.end())
        return;
    if (--it.value() <= 0) {
        FRefCounter.erase(it);
        ++FSystemUninitializations;
    }
}

int32_t TMarletComLibrary::ThreadCount() const
{
    std::lock_guard<std::mutex> lock(FCriticalSection);
    return FRefCounter.value(CurrentThreadKey(), 0);
}

int64_t TMarletComLibrary::SystemInitializations() const
{
    std::lock_guard<std::mutex> lock(FCriticalSection);
    return FSystemInitializations;
}

int64_t TMarletComLibrary::SystemUninitializations() const
{
    std::lock_guard<std::mutex> lock(FCriticalSection);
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
