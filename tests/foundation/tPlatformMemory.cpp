#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <new>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "foundation/PlatformMemory.h"

namespace tPlatformMemory_ {

constexpr size_t MiB = size_t(1) << 20;

// Byte I of a block filled by Fill: differs from its neighbours and from
// the bytes one page and one huge page away.
char Pattern(size_t I)
{
    return char((I * 131 + I / 4096 * 7 + I / (2 * MiB) * 3) & 0xFF);
}

void Fill(platform::TGrowingBlock& ABlock, size_t AFrom, size_t ATo)
{
    for (size_t i = AFrom; i < ATo; ++i)
        ABlock.Data()[i] = Pattern(i);
}

// The first wrong byte below ATo, or ATo.
size_t FirstWrong(const platform::TGrowingBlock& ABlock, size_t ATo)
{
    for (size_t i = 0; i < ATo; ++i)
        if (ABlock.Data()[i] != Pattern(i))
            return i;
    return ATo;
}

} // namespace tPlatformMemory_

using namespace tPlatformMemory_;

// Filled as an image is unpacked: written up to its size, grown, written
// on. Every byte written stays where it was, and the block stays in place,
// across page and huge page boundaries and after a shrink and a new growth.
TEST(PlatformMemory, AGrowingBlockKeepsItsBytesInPlace)
{
    platform::TGrowingBlock block(65536, 64 * MiB);
    ASSERT_EQ(block.Size(), 65536u);
    char* const data = block.Data();
    Fill(block, 0, 65536);
    size_t filled = 65536;
    for (const size_t size : {size_t(100000), 2 * MiB + 1, 5 * MiB, 9 * MiB + 4095, 18 * MiB}) {
        block.Resize(size);
        EXPECT_EQ(block.Data(), data);
        EXPECT_EQ(FirstWrong(block, filled), filled) << "grown to " << size;
        Fill(block, filled, size);
        filled = size;
    }
    // Shrunk to an odd size far below: the bytes kept are intact, and what
    // grows again is writable.
    block.Resize(3 * MiB + 17);
    EXPECT_EQ(block.Size(), 3 * MiB + 17);
    EXPECT_EQ(FirstWrong(block, block.Size()), block.Size());
    block.Resize(12 * MiB);
    Fill(block, 3 * MiB + 17, 12 * MiB);
    EXPECT_EQ(FirstWrong(block, 12 * MiB), 12 * MiB);
}

// Past its limit the block refuses and stays as it was; a limit below the
// first size is that size.
TEST(PlatformMemory, AGrowingBlockRefusesToPassItsLimit)
{
    platform::TGrowingBlock block(4096, 3 * MiB);
    Fill(block, 0, 4096);
    EXPECT_THROW(block.Resize(3 * MiB + 1), std::bad_alloc);
    EXPECT_EQ(block.Size(), 4096u);
    EXPECT_EQ(FirstWrong(block, 4096), 4096u);
    block.Resize(3 * MiB);
    Fill(block, 4096, 3 * MiB);
    EXPECT_EQ(FirstWrong(block, 3 * MiB), 3 * MiB);

    platform::TGrowingBlock small(100, 10);
    EXPECT_EQ(small.Limit(), 100u);
    std::memset(small.Data(), 7, 100);
    EXPECT_THROW(small.Resize(101), std::bad_alloc);
}

// Under a limit on the address space that the reservation would pass (as
// "ulimit -v" sets), the block is an ordinary one and still keeps its
// bytes as it grows. Run in a child process, which the limit binds alone.
TEST(PlatformMemory, AGrowingBlockWorksUnderALimitOfAddressSpace)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer maps more address space than a limit would leave";
#else
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The address space in use now and 256 MiB more: far below the
        // block's limit of 4 GiB.
        unsigned long pages = 0;
        if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%lu", &pages) != 1)
                pages = 0;
            std::fclose(statm);
        }
        const rlim_t limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + 256 * MiB;
        const rlimit bound{limit, limit};
        if (pages == 0 || setrlimit(RLIMIT_AS, &bound) != 0)
            _exit(3);
        try {
            platform::TGrowingBlock block(65536, 4096 * MiB);
            Fill(block, 0, 65536);
            block.Resize(20 * MiB);
            Fill(block, 65536, 20 * MiB);
            block.Resize(5 * MiB + 3);
            _exit(FirstWrong(block, block.Size()) == block.Size() ? 0 : 1);
        } catch (...) {
            _exit(2);
        }
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: a byte lost, 2: the block refused, 3: no limit set";
#endif
}
