#pragma once
// The abstract byte stream with 64-bit positions and the two memory streams
// beneath the library's stream classes: a fixed block the stream does not
// own, and a growable block it owns.
#include <QByteArray>
#include <QString>

#include <cstdint>

namespace platform {

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream
{
public:
    TStream() = default;
    TStream(const TStream&) = delete;
    TStream& operator=(const TStream&) = delete;
    virtual ~TStream();

    // Up to Count bytes; the number delivered, 0 at the end.
    virtual int32_t Read(void* Buffer, int32_t Count) = 0;
    // The number of bytes taken.
    virtual int32_t Write(const void* Buffer, int32_t Count) = 0;
    // The new position. Streams that cannot seek answer Seek(0, soCurrent)
    // with the bytes transferred so far and raise EStreamError otherwise.
    virtual int64_t Seek(int64_t Offset, TSeekOrigin Origin) = 0;

    // The size in bytes, -1 for streams that do not know it (compression).
    virtual int64_t Size();
    virtual void SetSize(int64_t NewSize);

    int64_t Position() { return Seek(0, TSeekOrigin::soCurrent); }
    void SetPosition(int64_t Pos) { Seek(Pos, TSeekOrigin::soBeginning); }

    // Exactly Count bytes, or EStreamError.
    void ReadBuffer(void* Buffer, int64_t Count);
    void WriteBuffer(const void* Buffer, int64_t Count);

    // Copies Count bytes from Source at its position; Count 0 copies all of
    // Source from its start. Returns the bytes copied.
    int64_t CopyFrom(TStream& Source, int64_t Count);
};

// A stream over a memory block; reading and seeking only. Seeking beyond the
// end is allowed, reading there delivers nothing.
class TCustomMemoryStream : public TStream
{
public:
    int32_t Read(void* Buffer, int32_t Count) override;
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
    int64_t Size() override { return FSize; }

    char* Memory() const { return FMemory; }
    void SaveToStream(TStream& Stream);
    QByteArray ToByteArray() const;

protected:
    void SetPointer(char* Memory, int64_t Size);

    char* FMemory = nullptr;
    int64_t FSize = 0;
    int64_t FPosition = 0;
};

// A growable stream whose block it owns (held in a QByteArray so that it
// can be handed over without copying).
class TMemoryStream : public TCustomMemoryStream
{
public:
    TMemoryStream() = default;
    ~TMemoryStream() override;

    int32_t Write(const void* Buffer, int32_t Count) override;
    void SetSize(int64_t NewSize) override;

    int64_t Capacity() const { return FCapacity; }
    void SetCapacity(int64_t NewCapacity);
    void Clear();
    void LoadFromStream(TStream& Stream);

protected:
    // Hands the block out and leaves the stream empty with capacity 0.
    QByteArray TakeData();

private:
    QByteArray FData;
    int64_t FCapacity = 0;
};

} // namespace platform
