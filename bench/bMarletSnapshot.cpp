// Taking a memory snapshot of a large storage (binary image plus change log)
// against a memcpy of the same byte count, measured in the same run.
// Counters: ratio (snapshot time / memcpy time) and the snapshot size.
#include <benchmark/benchmark.h>

#include "foundation/FoundationInit.h"
#include "foundation/MarletDataObjects.h"
#include "foundation/MarletIO.h"
#include "tests/foundation/ToyDataClasses.h"

#include <QCoreApplication>

#include <chrono>
#include <cstring>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int ItemCount = 100000;

void BM_SnapshotAgainstMemcpy(benchmark::State& state)
{
    // Switched off before the storage is filled and on again at the end of the function.
    toys::TToyList::GRecordHooks = false;
    TMarletDataPtr<toys::TToyStorage> storage(NewDataObject<toys::TToyStorage>());
    {
        // The freeze ends with this block, so it covers the creation of the items but none of the
        // snapshots.
        TMarletDataClockFreeze freeze;
        for (int i = 0; i < ItemCount; ++i) {
            auto* item = NewDataObject<toys::TToyItem>(storage.get());
            item->FName = QStringLiteral("Item %1").arg(i);
            item->FLongInt = i;
            item->FStrings = QStringList{QStringLiteral("a"), QStringLiteral("b")};
            storage->FItems->Add(item);
        }
    }
    TMarletDataMemorySnapshot snapshot(storage.get());
    // An untimed first request: it yields the size for the copy buffers, and the timed requests
    // below then repeat it on an unchanged storage.
    snapshot.Request();
    const int64_t size = snapshot.Stream().Size();
    // Filling both buffers touches their pages in advance, so the timed memcpy does not pay for
    // first access.
    std::vector<char> source(size_t(size), 'x');
    std::vector<char> target(size_t(size), 0);

    double snapshotSeconds = 0;
    double copySeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        snapshot.Request();
        const auto t1 = Clock::now();
        std::memcpy(target.data(), source.data(), source.size());
        // Together with the clobber below this keeps the compiler from dropping a copy whose
        // result is never read.
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        snapshotSeconds += std::chrono::duration<double>(t1 - t0).count();
        copySeconds += std::chrono::duration<double>(t2 - t1).count();
        // The reported time is the snapshot's alone; the memcpy enters only through the ratio.
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    // Both sums cover the same iterations, so their quotient equals that of the averages.
    state.counters["ratio"] = copySeconds > 0 ? snapshotSeconds / copySeconds : 0;
    state.counters["bytes"] = double(size);
    toys::TToyList::GRecordHooks = true;
}

} // namespace

BENCHMARK(BM_SnapshotAgainstMemcpy)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    InitializeFoundation();
    // Must precede the benchmarks, which create toy objects. The storage is local to the benchmark
    // function and thus gone before FinalizeFoundation runs.
    toys::RegisterToyClasses();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    FinalizeFoundation();
    return 0;
}
