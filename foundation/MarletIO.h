#pragma once
// The binary writer and reader over a stream, with an optional buffer, and
// the library's two memory streams.
#include "foundation/MarletClasses.h"
#include "foundation/PlatformStreams.h"

#include <QByteArray>

#include <cstdint>

// "Es konnten nicht alle Daten geschrieben werden.", raised when the stream
// refuses buffered bytes.
class EMarletStreamWriterError : public EMarletException
{
public:
    EMarletStreamWriterError();
};

// A growable memory stream that can hand its block to the caller.
class TMarletMemoryStream : public platform::TMemoryStream
{
public:
    TMarletMemoryStream() = default;
    explicit TMarletMemoryStream(int64_t ASize);
    // Reserves ACapacity first, then sets the size.
    TMarletMemoryStream(int64_t ASize, int64_t ACapacity);

    // The memory block, without copying; the stream is left empty with
    // capacity 0.
    QByteArray Extract();
    // Fills the whole size with zero bytes.
    void Zero();
};

// A fixed-size stream over memory it neither copies nor owns.
class TMarletBufferStream : public platform::TCustomMemoryStream
{
public:
    TMarletBufferStream(void* ABuffer, int64_t ASize);

    // Writes inside the block only; raises platform::EStreamError
    // "Expandieren des Speicher-Stream nicht möglich" for a write past its end.
    int32_t Write(const void* Buffer, int32_t Count) override;
    void SetSize(int64_t NewSize) override;
    void Zero();
};

// The binary writer over a stream (not owned). With a buffer, bytes are
// collected and handed to the stream in blocks; moving Position back inside
// the buffer never drops bytes already written behind the new point.
class TMarletStreamWriter : public TMarletWriter
{
public:
    // ABufferSize 0 or below: no buffer.
    TMarletStreamWriter(platform::TStream* AStream, int32_t ABufferSize);
    // Flushes (errors are swallowed here: call FlushBuffer first to see them).
    ~TMarletStreamWriter() override;

    platform::TStream* BaseStream() const { return FStream; }
    int32_t Write(const void* Buf, int32_t Count) override;
    // Raises EMarletStreamWriterError when the stream takes fewer bytes.
    void FlushBuffer() override;

    int64_t Position();
    void SetPosition(int64_t Value);

private:
    // The typed writes copy into the window; these move its state into the
    // fields and back.
    void TakeWindow();
    void GiveWindow();

    platform::TStream* FStream;
    char* FBuffer = nullptr;
    int32_t FBufSize = 0;
    int32_t FBufPos = 0; // the write point inside the buffer
    int32_t FBufLen = 0; // the valid bytes in the buffer (at least FBufPos)
};

// The binary reader over a stream (not owned), with an optional read-ahead
// buffer. Freeing it moves the stream back by the unread buffered bytes.
class TMarletStreamReader : public TMarletReader
{
public:
    TMarletStreamReader(platform::TStream* AStream, int32_t ABufferSize);
    ~TMarletStreamReader() override;

    platform::TStream* BaseStream() const { return FStream; }
    int32_t Read(void* Buf, int32_t Count) override;
    bool CanRead() override { return Available(1); }
    // Positions the stream at the reader's position and empties the buffer.
    void FlushBuffer() override;
    int64_t RemainingBytes() override;
    // True when at least Count bytes are left (always for streams of unknown size).
    bool Available(int64_t Count);

    int64_t Position();
    void SetPosition(int64_t Value);

private:
    void TakeWindow();
    void GiveWindow();

    platform::TStream* FStream;
    char* FBuffer = nullptr;
    int32_t FBufSize = 0;
    int32_t FBufPos = 0;
    int32_t FBufEnd = 0;
};
