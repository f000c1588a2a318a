#pragma once
// Large blocks of a load's working memory: documents and images read whole
// in one piece, and the pages of them that were read and can go.
#include <QByteArray>

#include <cstddef>

namespace platform {

// Resizes a buffer that is filled whole right after, as a document or image
// read in one piece. A large one is asked for on 2 MiB pages where the system
// has them: it maps those in a five-hundredth of the steps, and a plan's
// file is tens of megabytes. The new bytes are not initialised.
void ResizeForFilling(QByteArray& ABuffer, qsizetype ASize);

// Gives the memory of the whole pages between AFrom and ATo, bytes of a
// block that were read once and are not needed again, back to the system
// once they make a few megabytes (a system call for less would cost more
// than the memory is worth); they read as zeros afterwards. Returns where
// the pages given back end, AFrom when none went.
const char* ReleasePages(const char* AFrom, const char* ATo);

// A block for data of unknown size that is filled whole in one piece, as an
// image unpacked from a stream. It grows in place up to the limit it was
// made with: it reserves that much address space, and only what is written
// takes memory. Growing copies nothing, and a large block is asked for on
// 2 MiB pages where the system has them, so that filling it maps a few pages
// instead of thousands of small ones. Where the system refuses that much address space, it is an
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
