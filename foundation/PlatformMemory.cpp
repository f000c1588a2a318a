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

#ifdef __linux__
size_t PageSize()
{
    static const size_t page = size_t(sysconf(_SC_PAGESIZE));
    return page;
}

// The whole pages between AFrom and ATo, as [AStart, AStop); false when
// there are none.
bool WholePages(const char* AFrom, const char* ATo, uintptr_t& AStart, uintptr_t& AStop)
{
    const uintptr_t page = PageSize();
    AStart = RoundUp(reinterpret_cast<uintptr_t>(AFrom), page);
    AStop = reinterpret_cast<uintptr_t>(ATo) / page * page;
    return AStop > AStart;
}
#endif

} // namespace

void ResizeForFilling(QByteArray& ABuffer, qsizetype ASize)
{
    ABuffer.resize(ASize);
#ifdef __linux__
    // Below a few huge pages the advice would buy nothing.
    constexpr qsizetype Worth = qsizetype(2 * HugePage);
    if (ASize < Worth)
        return;
    uintptr_t from = 0;
    uintptr_t to = 0;
    if (WholePages(ABuffer.data(), ABuffer.data() + ASize, from, to))
        madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#endif
}

const char* ReleasePages(const char* AFrom, const char* ATo)
{
#ifdef __linux__
    // In steps of a few megabytes; huge pages are given back whole.
    constexpr std::ptrdiff_t Step = std::ptrdiff_t(2 * HugePage);
    uintptr_t start = 0;
    uintptr_t stop = 0;
    if (ATo - AFrom < Step || !WholePages(AFrom, ATo, start, stop))
        return AFrom;
    madvise(reinterpret_cast<void*>(start), stop - start, MADV_DONTNEED);
    return reinterpret_cast<const char*>(stop);
#else
    (void)ATo;
    return AFrom;
#endif
}

// The space is reserved without access, which costs no memory and counts
// against no commit limit; what the block grows to is then opened for
// reading and writing in place. The reservation starts on a 2 MiB boundary,
// so that the system can back whole huge pages of it. Where the system
// refuses the address space (a limit on it), the block is an ordinary one
// that is copied as it grows.
TGrowingBlock::TGrowingBlock(size_t ASize, size_t ALimit) : FLimit(std::max(ASize, ALimit))
{
#ifdef __linux__
    const size_t bytes = RoundUp(FLimit, HugePage) + HugePage;
    void* reserved = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (reserved != MAP_FAILED) {
        FReserved = static_cast<char*>(reserved);
        FReservedBytes = bytes;
        FData = reinterpret_cast<char*>(RoundUp(reinterpret_cast<uintptr_t>(FReserved), HugePage));
        madvise(FData, RoundUp(FLimit, HugePage), MADV_HUGEPAGE);
    }
#endif
    Resize(ASize);
}

TGrowingBlock::~TGrowingBlock()
{
#ifdef __linux__
    if (FReserved) {
        munmap(FReserved, FReservedBytes);
        return;
    }
#endif
    std::free(FData);
}

void TGrowingBlock::Resize(size_t ASize)
{
    if (ASize > FLimit)
        throw std::bad_alloc();
#ifdef __linux__
    if (FReserved) {
        const size_t page = PageSize();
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
        return;
    }
#endif
    if (ASize > FCommitted || ASize + HugePage <= FCommitted) {
        void* grown = std::realloc(FData, std::max<size_t>(ASize, 1));
        if (!grown)
            throw std::bad_alloc();
        FData = static_cast<char*>(grown);
        FCommitted = ASize;
    }
    FSize = ASize;
}

} // namespace platform
