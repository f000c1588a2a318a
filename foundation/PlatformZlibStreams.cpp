/*
 * Compresses what is written and passes it on to Dest, and decompresses what is read from Source,
 * one 16384-byte buffer at a time. Each stream keeps its zlib state and buffer in a State object,
 * but only points to Dest or Source, which must outlive it because both destructors may still use
 * them. Write and Finish push their data through Drain, and after Finish no more can be written.
 */
#include "foundation/PlatformZlibStreams.h"

#include "foundation/PlatformErrors.h"

#include <zlib.h>

namespace platform {

namespace {

const QString SCompressionError = QStringLiteral("Fehler bei der Komprimierung (%1).");
const QString SDecompressionError = QStringLiteral("Fehler bei der Dekomprimierung (%1).");
const QString SInvalidOperation = QStringLiteral("Ungültige Stream-Operation");
constexpr int ChunkSize = 16384;

} // namespace

struct TZCompressionStream::State
{
    TStream* Dest = nullptr;
    z_stream Z{};
    bool Finished = false;
    int64_t BytesIn = 0;
    unsigned char Out[ChunkSize];

    // Runs deflate until it leaves room in Out, which shows that all input is taken and no output
    // is waiting. With 40000 bytes to put out, the rounds give 16384, 16384 and 7232. If the
    // output ends exactly at a full buffer, one more round yields nothing and returns Z_BUF_ERROR,
    // which is harmless, so only Z_STREAM_ERROR raises.
    void Drain(int flush)
    {
        do {
            Z.next_out = Out;
            Z.avail_out = ChunkSize;
            const int rc = deflate(&Z, flush);
            if (rc == Z_STREAM_ERROR)
                throw EStreamError(SCompressionError.arg(rc));
            const int have = ChunkSize - int(Z.avail_out);
            if (have > 0)
                Dest->WriteBuffer(Out, have);
        } while (Z.avail_out == 0);
    }
};

TZCompressionStream::TZCompressionStream(TStream& Dest, int Level) : d(std::make_unique<State>())
{
    d->Dest = &Dest;
    const int rc = deflateInit(&d->Z, Level);
    if (rc != Z_OK)
        throw EStreamError(SCompressionError.arg(rc));
}

TZCompressionStream::~TZCompressionStream()
{
    try {
        Finish();
    } catch (...) {
    }
    deflateEnd(&d->Z);
}

void TZCompressionStream::Finish()
{
    if (d->Finished)
        return;
    // Set before draining, so that after a failed write to Dest the destructor does not try to
    // finish a second time.
    d->Finished = true;
    d->Z.next_in = nullptr;
    d->Z.avail_in = 0;
    d->Drain(Z_FINISH);
}

int32_t TZCompressionStream::Read(void*, int32_t)
{
    throw EStreamError(SInvalidOperation);
}

int32_t TZCompressionStream::Write(const void* Buffer, int32_t Count)
{
    if (d->Finished)
        throw EStreamError(SInvalidOperation);
    if (Count <= 0)
        return 0;
    d->Z.next_in = static_cast<Bytef*>(const_cast<void*>(Buffer));
    d->Z.avail_in = uInt(Count);
    d->Drain(Z_NO_FLUSH);
    d->BytesIn += Count;
    return Count;
}

int64_t TZCompressionStream::Seek(int64_t Offset, TSeekOrigin Origin)
{
    if (Offset == 0 && Origin == TSeekOrigin::soCurrent)
        return d->BytesIn;
    throw EStreamError(SInvalidOperation);
}

struct TZDecompressionStream::State
{
    TStream* Source = nullptr;
    z_stream Z{};
    bool Ended = false;
    int64_t BytesOut = 0;
    unsigned char In[ChunkSize];
};

TZDecompressionStream::TZDecompressionStream(TStream& Source) : d(std::make_unique<State>())
{
    d->Source = &Source;
    const int rc = inflateInit(&d->Z);
    if (rc != Z_OK)
        throw EStreamError(SDecompressionError.arg(rc));
}

TZDecompressionStream::~TZDecompressionStream()
{
    // If the last read brought 16384 bytes and inflate used 10000, this moves Source back by 6384.
    // Source must be able to seek for that; a failure is swallowed, as a destructor must not
    // throw.
    if (d->Z.avail_in > 0) {
        try {
            d->Source->Seek(-int64_t(d->Z.avail_in), TSeekOrigin::soCurrent);
        } catch (...) {
        }
    }
    inflateEnd(&d->Z);
}

int32_t TZDecompressionStream::Read(void* Buffer, int32_t Count)
{
    if (Count <= 0 || d->Ended)
        return 0;
    d->Z.next_out = static_cast<Bytef*>(Buffer);
    d->Z.avail_out = uInt(Count);
    while (d->Z.avail_out > 0 && !d->Ended) {
        if (d->Z.avail_in == 0) {
            const int32_t got = d->Source->Read(d->In, ChunkSize);
            // The source ran dry before the end mark of the zlib stream, so the data is cut short;
            // returning fewer bytes would look like a normal end.
            if (got <= 0)
                throw EStreamError(SDecompressionError.arg(Z_BUF_ERROR));
            d->Z.next_in = d->In;
            d->Z.avail_in = uInt(got);
        }
        const int rc = inflate(&d->Z, Z_NO_FLUSH);
        if (rc == Z_STREAM_END)
            d->Ended = true;
        else if (rc != Z_OK)
            throw EStreamError(SDecompressionError.arg(rc));
    }
    // Less than Count only when the zlib stream has ended; later calls then give 0.
    const int32_t produced = Count - int32_t(d->Z.avail_out);
    d->BytesOut += produced;
    return produced;
}

int32_t TZDecompressionStream::Write(const void*, int32_t)
{
    throw EStreamError(SInvalidOperation);
}

int64_t TZDecompressionStream::Seek(int64_t Offset, TSeekOrigin Origin)
{
    if (Offset == 0 && Origin == TSeekOrigin::soCurrent)
        return d->BytesOut;
    throw EStreamError(SInvalidOperation);
}

} // namespace platform
