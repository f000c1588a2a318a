#include "foundation/PlatformMemory.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace platform {

namespace {

constexpr size_t HugePage = size_t(2) << 20;

size_t RoundUp(size_t AValue, size_t AStep)
{
    return (AValue + AStep - 1) / AStep * AStep;
}

} // namespace

#ifdef __linux__

// The space is reserved without access, which costs no memory and counts
// against no commit limit; what the block grows to is then opened for
// reading and writing in place. The reservation starts on a 2 MiB boundary,
// so that the system can back whole huge pages of it.
TGrowingBlock::TGrowingBlock(size_t ASize, size_t ALimit) : FLimit(std::max(ASize, ALimit))
{
    FReservedBytes = RoundUp(FLimit, HugePage) + HugePage;
    void* reserved = mmap(nullptr, FReservedBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (reserved == MAP_FAILED)
        throw std::bad_alloc();
    FReserved = static_cast<char*>(reserved);
    FData = reinterpret_cast<char*>(RoundUp(reinterpret_cast<uintptr_t>(FReserved), HugePage));
    madvise(FData, RoundUp(FLimit, HugePage), MADV_HUGEPAGE);
    Resize(ASize);
}

TGrowingBlock::~TGrowingBlock()
{
    munmap(FReserved, FReservedBytes);
}

void TGrowingBlock::Resize(size_t ASize)
{
    if (ASize > FLimit)
        throw std::bad_alloc();
    static const size_t page = size_t(sysconf(_SC_PAGESIZE));
    const size_t needed = RoundUp(ASize, page);
    if (needed > FCommitted) {
        // Opened a huge page at a time, so that the pages stay whole.
        const size_t open = std::min(RoundUp(needed, HugePage), RoundUp(FLimit, page));
        if (mprotect(FData + FCommitted, open - FCommitted, PROT_READ | PROT_WRITE) != 0)
            throw std::bad_alloc();
        FCommitted = open;
    } else if (needed < FCommitted) {
        // A shrunk block gives its end back, down to the page: the last
        // huge page was mapped whole.
        madvise(FData + needed, FCommitted - needed, MADV_DONTNEED);
        mprotect(FData + needed, FCommitted - needed, PROT_NONE);
        FCommitted = needed;
    }
    FSize = ASize;
}

#else

TGrowingBlock::TGrowingBlock(size_t ASize, size_t ALimit) : FLimit(std::max(ASize, ALimit))
{
    Resize(ASize);
}

TGrowingBlock::~TGrowingBlock()
{
    std::free(FData);
}

void TGrowingBlock::Resize(size_t ASize)
{
    if (ASize > FLimit)
        throw std::bad_alloc();
    if (ASize > FCommitted || ASize + HugePage <= FCommitted) {
        void* grown = std::realloc(FData, std::max<size_t>(ASize, 1));
        if (!grown)
            throw std::bad_alloc();
        FData = static_cast<char*>(grown);
        FCommitted = ASize;
    }
    FSize = ASize;
}

#endif

} // namespace platform
