/*
 * Puts a memory stream, a stream over a caller's fixed buffer, and a buffering writer and reader
 * on top of the platform streams. Writer and reader share one scheme: FBuffer holds the bytes,
 * FBufPos the current point, and the pair FWindowCur/FWindowEnd exposes part of the buffer as raw
 * pointers. TakeWindow turns the pointer back into FBufPos and GiveWindow publishes FBufPos again,
 * so a method that uses the counters takes first and gives after changing them. While bytes are
 * buffered, the underlying stream's own position differs from the logical one that Position
 * reports.
 */
#include "foundation/MarletIO.h"

#include "foundation/PlatformErrors.h"

#include <algorithm>
#include <cstring>

namespace {

const QString SStreamWriteError = QStringLiteral("Es konnten nicht alle Daten geschrieben werden.");
const QString SMemoryStreamError = QStringLiteral("Expandieren des Speicher-Stream nicht möglich");

} // namespace

EMarletStreamWriterError::EMarletStreamWriterError() : EMarletException(SStreamWriteError)
{
}

// ---------------------------------------------------------------------------

TMarletMemoryStream::TMarletMemoryStream(int64_t ASize)
{
    SetSize(ASize);
}

TMarletMemoryStream::TMarletMemoryStream(int64_t ASize, int64_t ACapacity)
{
    // A negative capacity is raised to 0 here; ASize is passed on unchanged.
    SetCapacity(std::max(ACapacity, int64_t(0)));
    SetSize(ASize);
}

QByteArray TMarletMemoryStream::Extract()
{
    return TakeData();
}

void TMarletMemoryStream::Zero()
{
    if (FSize > 0)
        std::memset(FMemory, 0, size_t(FSize));
}

// ---------------------------------------------------------------------------

TMarletBufferStream::TMarletBufferStream(void* ABuffer, int64_t ASize)
{
    SetPointer(static_cast<char*>(ABuffer), ASize);
}

// All or nothing: with a size of 10 and position 8, writing 4 bytes raises the error before
// anything is copied, and the position stays at 8.
int32_t TMarletBufferStream::Write(const void* Buffer, int32_t Count)
{
    if (FPosition < 0 || Count < 0 || FPosition + Count <= 0)
        return 0;
    if (FPosition + Count > FSize)
        throw platform::EStreamError(SMemoryStreamError);
    std::memcpy(FMemory + FPosition, Buffer, size_t(Count));
    FPosition += Count;
    return Count;
}

// The memory belongs to a fixed range, so every size is refused, even the current one.
void TMarletBufferStream::SetSize(int64_t)
{
    throw platform::EStreamError(SMemoryStreamError);
}

void TMarletBufferStream::Zero()
{
    if (FSize > 0)
        std::memset(FMemory, 0, size_t(FSize));
}

// ---------------------------------------------------------------------------

TMarletStreamWriter::TMarletStreamWriter(platform::TStream* AStream, int32_t ABufferSize) : FStream(AStream)
{
    // With a size of zero or less there is no buffer, and Write passes straight through to the
    // stream.
    if (ABufferSize > 0) {
        FBufSize = ABufferSize;
        FBuffer = new char[size_t(ABufferSize)];
    }
    GiveWindow();
}

void TMarletStreamWriter::TakeWindow()
{
    if (!FBuffer)
        return;
    FBufPos = int32_t(FWindowCur - FBuffer);
    // FBufLen is the high-water mark: it stays put when the write point was moved back, so the
    // bytes behind that point are not lost.
    FBufLen = std::max(FBufLen, FBufPos);
}

void TMarletStreamWriter::GiveWindow()
{
    if (!FBuffer)
        return;
    // Strictly below the buffer's end: a write that fills the buffer goes
    // through Write, which hands the full buffer on.
    FWindowCur = FBuffer + FBufPos;
    FWindowEnd = FBuffer + FBufSize - 1;
}

TMarletStreamWriter::~TMarletStreamWriter()
{
    try {
        FlushBuffer();
    } catch (...) {
        // A destructor cannot report; callers that need to know flush first.
    }
    delete[] FBuffer;
}

int32_t TMarletStreamWriter::Write(const void* Buf, int32_t Count)
{
    if (!FBuffer)
        return FStream->Write(Buf, Count);
    if (Count <= 0)
        return 0;
    TakeWindow();
    // Strictly less, so a write that exactly fills the buffer takes the loop below and is flushed
    // at once. With an 8-byte buffer at position 5, writing 10 bytes copies 3, flushes, then
    // leaves 7 in the buffer.
    if (FBufPos + Count < FBufSize) {
        std::memcpy(FBuffer + FBufPos, Buf, size_t(Count));
        FBufPos += Count;
        FBufLen = std::max(FBufLen, FBufPos);
        GiveWindow();
        return Count;
    }
    const char* p = static_cast<const char*>(Buf);
    int32_t left = Count;
    while (left > 0) {
        const int32_t n = std::min(left, FBufSize - FBufPos);
        std::memcpy(FBuffer + FBufPos, p, size_t(n));
        FBufPos += n;
        FBufLen = std::max(FBufLen, FBufPos);
        p += n;
        left -= n;
        if (FBufPos == FBufSize) {
            // FlushBuffer starts with TakeWindow, which would reset FBufPos from the old pointer;
            // publishing the new position first keeps the bytes just copied.
            GiveWindow();
            FlushBuffer();
        }
    }
    GiveWindow();
    return Count;
}

void TMarletStreamWriter::FlushBuffer()
{
    if (!FBuffer)
        return;
    TakeWindow();
    if (FBufLen == 0)
        return;
    // All valid bytes go out, also those behind a write point that was moved
    // back; the stream then stands at the write point.
    const int32_t written = FStream->Write(FBuffer, FBufLen);
    if (written != FBufLen)
        throw EMarletStreamWriterError();
    // With 50 valid bytes and the write point at 20, the stream moves back by 30.
    if (FBufPos != FBufLen)
        FStream->Seek(int64_t(FBufPos) - FBufLen, platform::TSeekOrigin::soCurrent);
    FBufPos = 0;
    FBufLen = 0;
    GiveWindow();
}

int64_t TMarletStreamWriter::Position()
{
    TakeWindow();
    return FStream->Position() + FBufPos;
}

void TMarletStreamWriter::SetPosition(int64_t Value)
{
    TakeWindow();
    // A target inside the buffered range, its end included, only moves the write point. With the
    // stream at 100 and 50 valid bytes, 100 to 150 need no flush; later writes overwrite the
    // buffer in place.
    if (FBuffer && FBufLen > 0) {
        const int64_t base = FStream->Position();
        if (Value >= base && Value <= base + FBufLen) {
            FBufPos = int32_t(Value - base);
            GiveWindow();
            return;
        }
    }
    FlushBuffer();
    FStream->SetPosition(Value);
}

// ---------------------------------------------------------------------------

TMarletStreamReader::TMarletStreamReader(platform::TStream* AStream, int32_t ABufferSize) : FStream(AStream)
{
    if (ABufferSize > 0) {
        FBufSize = ABufferSize;
        FBuffer = new char[size_t(ABufferSize)];
    }
}

void TMarletStreamReader::TakeWindow()
{
    if (FBuffer && FWindowCur)
        FBufPos = int32_t(FWindowCur - FBuffer);
}

void TMarletStreamReader::GiveWindow()
{
    if (!FBuffer)
        return;
    FWindowCur = FBuffer + FBufPos;
    FWindowEnd = FBuffer + FBufEnd;
}

TMarletStreamReader::~TMarletStreamReader()
{
    // The stream has been read ahead of the consumer; seeking back by the unread bytes lets the
    // next user of the stream continue at the logical position. Errors are swallowed because a
    // destructor must not throw.
    TakeWindow();
    if (FBufEnd > FBufPos) {
        try {
            FStream->Seek(int64_t(FBufPos) - FBufEnd, platform::TSeekOrigin::soCurrent);
        } catch (...) {
        }
    }
    delete[] FBuffer;
}

int32_t TMarletStreamReader::Read(void* Buf, int32_t Count)
{
    if (!FBuffer)
        return FStream->Read(Buf, Count);
    if (Count <= 0)
        return 0;
    TakeWindow();
    // Shortcut for single bytes that are already buffered.
    if (Count == 1 && FBufPos < FBufEnd) {
        *static_cast<char*>(Buf) = FBuffer[FBufPos++];
        GiveWindow();
        return 1;
    }
    char* p = static_cast<char*>(Buf);
    int32_t done = 0;
    // Short reads from the stream are retried, so fewer than Count bytes come back only once the
    // stream delivers nothing more.
    while (done < Count) {
        if (FBufPos >= FBufEnd) {
            // Large reads bypass the buffer.
            if (Count - done >= FBufSize) {
                // The buffer is used up at this point, so the stream stands exactly at the logical
                // position and can fill the caller's memory directly.
                const int32_t got = FStream->Read(p + done, Count - done);
                if (got <= 0)
                    break;
                done += got;
                continue;
            }
            FBufPos = 0;
            // A negative result counts as no data, which keeps FBufEnd valid as an empty buffer.
            FBufEnd = std::max(FStream->Read(FBuffer, FBufSize), 0);
            if (FBufEnd == 0)
                break;
        }
        const int32_t n = std::min(Count - done, FBufEnd - FBufPos);
        std::memcpy(p + done, FBuffer + FBufPos, size_t(n));
        FBufPos += n;
        done += n;
    }
    GiveWindow();
    return done;
}

// Drops the read-ahead and moves the stream back to the logical position, after which it can be
// used directly.
void TMarletStreamReader::FlushBuffer()
{
    TakeWindow();
    if (FBufEnd > FBufPos)
        FStream->Seek(int64_t(FBufPos) - FBufEnd, platform::TSeekOrigin::soCurrent);
    FBufPos = 0;
    FBufEnd = 0;
    GiveWindow();
}

int64_t TMarletStreamReader::RemainingBytes()
{
    const int64_t size = FStream->Size();
    // A negative size means the length is unknown; Available then answers true, so only the read
    // itself shows whether the data is there.
    if (size < 0)
        return -1;
    return std::max<int64_t>(size - Position(), 0);
}

bool TMarletStreamReader::Available(int64_t Count)
{
    const int64_t left = RemainingBytes();
    return left < 0 || left >= Count;
}

int64_t TMarletStreamReader::Position()
{
    TakeWindow();
    // The unread rest is subtracted: with the stream at 4096, 4096 bytes buffered and 10 consumed,
    // the result is 10.
    return FStream->Position() - (FBufEnd - FBufPos);
}

void TMarletStreamReader::SetPosition(int64_t Value)
{
    // The target is absolute, so the read-ahead needs no seek back first; it is discarded even
    // when the target lies within it.
    FStream->SetPosition(Value);
    FBufPos = 0;
    FBufEnd = 0;
    GiveWindow();
}
