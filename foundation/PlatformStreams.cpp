/*
 * Builds whole-buffer transfers, size queries and copying on the Read, Write and Seek of a stream,
 * and implements these for memory. The memory streams work through FMemory, FSize and FPosition;
 * in TMemoryStream, FMemory points into FData. Whatever may move or replace FData must therefore
 * be followed by SetPointer before FMemory is used again. Failures surface as EStreamError.
 */
#include "foundation/PlatformStreams.h"

#include "foundation/PlatformErrors.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace platform {

namespace {

const QString SReadError = QStringLiteral("Stream-Lesefehler");
const QString SWriteError = QStringLiteral("Stream-Schreibfehler");
const QString SMemoryStreamError = QStringLiteral("Expandieren des Speicher-Stream nicht möglich");
const QString SSeekError = QStringLiteral("Stream-Positionierung nicht möglich");

} // namespace

TStream::~TStream() = default;

int64_t TStream::Size()
{
    // The size is found by seeking to the end, so the old position is noted first and restored
    // afterwards.
    const int64_t pos = Seek(0, TSeekOrigin::soCurrent);
    const int64_t end = Seek(0, TSeekOrigin::soEnd);
    Seek(pos, TSeekOrigin::soBeginning);
    return end;
}

void TStream::SetSize(int64_t)
{
    throw EStreamError(SWriteError);
}

void TStream::ReadBuffer(void* Buffer, int64_t Count)
{
    char* p = static_cast<char*>(Buffer);
    while (Count > 0) {
        // Read takes a 32-bit count, so larger requests are split.
        const int32_t chunk = int32_t(std::min<int64_t>(Count, std::numeric_limits<int32_t>::max()));
        const int32_t got = Read(p, chunk);
        // Short reads are continued, but a read of nothing is an error; the bytes fetched until
        // then stay in Buffer.
        if (got <= 0)
            throw EStreamError(SReadError);
        p += got;
        Count -= got;
    }
}

void TStream::WriteBuffer(const void* Buffer, int64_t Count)
{
    const char* p = static_cast<const char*>(Buffer);
    while (Count > 0) {
        const int32_t chunk = int32_t(std::min<int64_t>(Count, std::numeric_limits<int32_t>::max()));
        const int32_t put = Write(p, chunk);
        if (put <= 0)
            throw EStreamError(SWriteError);
        p += put;
        Count -= put;
    }
}

int64_t TStream::CopyFrom(TStream& Source, int64_t Count)
{
    // A Count of 0 means the whole source from its start; any other Count copies from the source's
    // current position.
    if (Count == 0) {
        Source.SetPosition(0);
        Count = Source.Size();
    }
    char buffer[65536];
    int64_t done = 0;
    while (done < Count) {
        // A Count of 150000 goes through as 65536, 65536 and 18928 bytes.
        const int32_t chunk = int32_t(std::min<int64_t>(Count - done, sizeof buffer));
        Source.ReadBuffer(buffer, chunk);
        WriteBuffer(buffer, chunk);
        done += chunk;
    }
    return done;
}

int32_t TCustomMemoryStream::Read(void* Buffer, int32_t Count)
{
    if (Count <= 0 || FPosition < 0 || FPosition >= FSize)
        return 0;
    const int32_t n = int32_t(std::min<int64_t>(Count, FSize - FPosition));
    std::memcpy(Buffer, FMemory + FPosition, size_t(n));
    FPosition += n;
    return n;
}

int64_t TCustomMemoryStream::Seek(int64_t Offset, TSeekOrigin Origin)
{
    // The position isn't checked against the size. Beyond the end, Read returns 0 and
    // TMemoryStream::Write fills the gap.
    switch (Origin) {
    case TSeekOrigin::soBeginning: FPosition = Offset; break;
    case TSeekOrigin::soCurrent: FPosition += Offset; break;
    case TSeekOrigin::soEnd: FPosition = FSize + Offset; break;
    }
    return FPosition;
}

void TCustomMemoryStream::SaveToStream(TStream& Stream)
{
    // Writes the whole content, whatever the position, and leaves the position alone.
    if (FSize > 0)
        Stream.WriteBuffer(FMemory, FSize);
}

QByteArray TCustomMemoryStream::ToByteArray() const
{
    return QByteArray(FMemory, qsizetype(FSize));
}

// Only records the block: nothing is copied or freed, and FPosition stays as it is.
void TCustomMemoryStream::SetPointer(char* Memory, int64_t Size)
{
    FMemory = Memory;
    FSize = Size;
}

TMemoryStream::~TMemoryStream() = default;

int32_t TMemoryStream::Write(const void* Buffer, int32_t Count)
{
    if (FPosition < 0 || Count <= 0)
        return 0;
    const int64_t end = FPosition + Count;
    if (end > FSize) {
        if (end > FCapacity) {
            // Grow by at least a quarter, so that appending is amortised.
            SetCapacity(std::max<int64_t>(end, FCapacity + FCapacity / 4 + 4096));
        }
        // A write beyond the end zeroes the gap, as resize leaves new bytes uninitialised: with
        // size 10 and position 14, writing 4 bytes clears bytes 10 to 13 and makes the size 18.
        const int64_t oldSize = FSize;
        FData.resize(qsizetype(end));
        if (FPosition > oldSize)
            std::memset(FData.data() + oldSize, 0, size_t(FPosition - oldSize));
        SetPointer(FData.data(), end);
    }
    std::memcpy(FMemory + FPosition, Buffer, size_t(Count));
    FPosition = end;
    return Count;
}

void TMemoryStream::SetSize(int64_t NewSize)
{
    if (NewSize < 0)
        throw EStreamError(SMemoryStreamError);
    const int64_t oldSize = FSize;
    // Shrinking leaves FCapacity unchanged, so growing again up to it skips SetCapacity.
    if (NewSize > FCapacity)
        SetCapacity(NewSize);
    FData.resize(qsizetype(NewSize));
    if (NewSize > oldSize)
        std::memset(FData.data() + oldSize, 0, size_t(NewSize - oldSize));
    SetPointer(NewSize > 0 ? FData.data() : nullptr, NewSize);
    // A position beyond the new end is pulled back to it.
    if (FPosition > NewSize)
        FPosition = NewSize;
}

void TMemoryStream::SetCapacity(int64_t NewCapacity)
{
    // Content is never cut off here: a capacity below the current size is refused, so 0 gets
    // through only for an empty stream.
    if (NewCapacity < FSize || NewCapacity > std::numeric_limits<qsizetype>::max() / 2)
        throw EStreamError(SMemoryStreamError);
    if (NewCapacity == 0) {
        FData = QByteArray();
        SetPointer(nullptr, 0);
    } else {
        try {
            FData.reserve(qsizetype(NewCapacity));
        } catch (const std::bad_alloc&) {
            throw EStreamError(SMemoryStreamError);
        }
        // reserve may have moved the bytes, so FMemory is taken anew; an empty stream keeps a null
        // pointer.
        SetPointer(FSize > 0 ? FData.data() : nullptr, FSize);
    }
    // Set last, so a failed reservation leaves the old capacity on record.
    FCapacity = NewCapacity;
}

void TMemoryStream::Clear()
{
    FData = QByteArray();
    FCapacity = 0;
    FPosition = 0;
    SetPointer(nullptr, 0);
}

void TMemoryStream::LoadFromStream(TStream& Stream)
{
    Stream.SetPosition(0);
    const int64_t count = Stream.Size();
    // Replaces the old content. The bytes are then read straight into FMemory, which needs the
    // full size in place first.
    SetSize(count);
    if (count > 0)
        Stream.ReadBuffer(FMemory, count);
    FPosition = 0;
}

QByteArray TMemoryStream::TakeData()
{
    // Moved out instead of copied; FSize is still valid for the next line because only SetPointer
    // resets it. The stream ends up empty and can be used again.
    QByteArray result = std::move(FData);
    result.resize(qsizetype(FSize));
    FData = QByteArray();
    FCapacity = 0;
    FPosition = 0;
    SetPointer(nullptr, 0);
    return result;
}

} // namespace platform
