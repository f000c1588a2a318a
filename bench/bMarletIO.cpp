// Writes and reads 10 MB of mixed values through the buffered binary writer
// and reader, against a plain memcpy of the same bytes in the same run. The
// counter "ratio" is the writer-plus-reader time over the memcpy time.
#include <benchmark/benchmark.h>

#include "foundation/MarletIO.h"

#include <chrono>
#include <cstring>
#include <vector>

namespace {

constexpr int64_t TargetBytes = 10 << 20;
const QString Text = QStringLiteral("Mathematik");

// One round of mixed values: 1 + 2 + 4 + 8 + 8 + 10 + (4 + 20) bytes.
constexpr int64_t RoundBytes = 1 + 2 + 4 + 8 + 8 + 10 + 4 + 20;
constexpr int64_t Rounds = TargetBytes / RoundBytes;

void WriteAll(TMarletWriter& w)
{
    for (int64_t i = 0; i < Rounds; ++i) {
        w.WriteByte(uint8_t(i));
        w.WriteWord(uint16_t(i));
        w.WriteLongInt(int32_t(i));
        w.WriteInt64(i * 3);
        w.WriteDouble(double(i) * 0.5);
        w.WriteExtended((long double)i);
        w.WriteString(Text);
    }
}

int64_t ReadAll(TMarletReader& r)
{
    int64_t sum = 0;
    for (int64_t i = 0; i < Rounds; ++i) {
        sum += r.ReadByte();
        sum += r.ReadWord();
        sum += r.ReadLongInt();
        sum += r.ReadInt64();
        sum += int64_t(r.ReadDouble());
        sum += int64_t(r.ReadExtended());
        sum += r.ReadString().size();
    }
    return sum;
}

void BM_MarletIO_MixedValues(benchmark::State& state)
{
    double marletSeconds = 0;
    double memcpySeconds = 0;
    std::vector<char> copy(size_t(Rounds * RoundBytes));
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        TMarletMemoryStream stream(0, Rounds * RoundBytes);
        {
            TMarletStreamWriter writer(&stream, 4096);
            WriteAll(writer);
            writer.FlushBuffer();
        }
        stream.SetPosition(0);
        int64_t sum = 0;
        {
            TMarletStreamReader reader(&stream, 4096);
            sum = ReadAll(reader);
        }
        benchmark::DoNotOptimize(sum);
        const auto t1 = std::chrono::steady_clock::now();
        // The reference: the same bytes copied out and back.
        std::memcpy(copy.data(), stream.Memory(), size_t(stream.Size()));
        benchmark::ClobberMemory();
        std::memcpy(stream.Memory(), copy.data(), size_t(stream.Size()));
        benchmark::ClobberMemory();
        const auto t2 = std::chrono::steady_clock::now();
        marletSeconds += std::chrono::duration<double>(t1 - t0).count();
        memcpySeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * Rounds * RoundBytes);
    state.counters["ratio"] = memcpySeconds > 0 ? marletSeconds / memcpySeconds : 0;
    state.counters["marlet_ms"] = 1000 * marletSeconds / double(state.iterations());
    state.counters["memcpy_ms"] = 1000 * memcpySeconds / double(state.iterations());
}

BENCHMARK(BM_MarletIO_MixedValues)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

BENCHMARK_MAIN();
