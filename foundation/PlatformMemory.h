#pragma once
// A block for data of unknown size that is filled whole in one piece, as an
// image unpacked from a stream.
#include <cstddef>

namespace platform {

// The block grows in place up to the limit it was made with: it reserves
// that much address space, and only what is written takes memory. Growing
// copies nothing, and a large block is asked for on 2 MiB pages where the
// system has them, so that filling it maps a few pages instead of thousands
// of small ones. Where the system refuses that much address space, it is an
// ordinary block that is copied as it grows. The bytes are not initialised.
// Raises std::bad_alloc when the system refuses the memory.
class TGrowingBlock
{
public:
    TGrowingBlock(size_t ASize, size_t ALimit);
    ~TGrowingBlock();
    TGrowingBlock(const TGrowingBlock&) = delete;
    TGrowingBlock& operator=(const TGrowingBlock&) = delete;

    char* Data() const { return FData; }
    size_t Size() const { return FSize; }
    size_t Limit() const { return FLimit; }
    // The first ASize bytes stay as they are. ASize is at most Limit().
    void Resize(size_t ASize);

private:
    char* FData = nullptr;
    size_t FSize = 0;
    size_t FLimit = 0;
    size_t FCommitted = 0; // bytes usable from FData
    char* FReserved = nullptr; // the address space reserved, nil for an ordinary block
    size_t FReservedBytes = 0;
};

} // namespace platform
