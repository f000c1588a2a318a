#pragma once
// Write-only and read-only streams that compress into or decompress from
// another stream in the zlib format (RFC 1950).
#include "foundation/PlatformStreams.h"

#include <memory>

namespace platform {

class TZCompressionStream : public TStream
{
public:
    // Level as zlib counts it: -1 default, 0 none, 9 best.
    explicit TZCompressionStream(TStream& Dest, int Level = -1);
    // Finishes the zlib stream; a failure here is swallowed, call Finish()
    // first to see it.
    ~TZCompressionStream() override;

    int32_t Read(void* Buffer, int32_t Count) override;
    int32_t Write(const void* Buffer, int32_t Count) override;
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
    int64_t Size() override { return -1; }

    // Writes the end of the zlib stream to Dest; later writes raise.
    void Finish();

private:
    struct State;
    std::unique_ptr<State> d;
};

class TZDecompressionStream : public TStream
{
public:
    explicit TZDecompressionStream(TStream& Source);
    // Gives the compressed bytes read ahead behind the end of the zlib
    // stream back to Source.
    ~TZDecompressionStream() override;

    // Raises EStreamError for damaged data.
    int32_t Read(void* Buffer, int32_t Count) override;
    int32_t Write(const void* Buffer, int32_t Count) override;
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
    int64_t Size() override { return -1; }

private:
    struct State;
    std::unique_ptr<State> d;
};

} // namespace platform
