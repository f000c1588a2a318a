// Loading a large data-object XML document (about 50 MB) into a storage,
// against a bare pugixml parse of the same bytes measured in the same run.
// Counters: ratio (load time / bare parse time), document size, and the peak
// resident memory of the load and of the bare parse.
#include <benchmark/benchmark.h>

#include "foundation/FoundationInit.h"
#include "foundation/MarletDataObjects.h"
#include "foundation/MarletIO.h"
#include "tests/foundation/ToyDataClasses.h"

#include <QCoreApplication>
#include <QFile>

#include <pugixml.hpp>

#include <chrono>
#include <fstream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// Peak resident set size in MiB since the last reset.
double PeakRssMiB()
{
    // A prefix test finds the line, substr(6) drops the label, and stod skips the blanks and stops
    // before the unit. The kernel gives kB, so 51200 becomes 50 MiB.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    // Reached when the file cannot be read or has no such line; the caller's difference then turns
    // negative and loses against the 0 that barePeak and loadPeak start with.
    return 0;
}

// Writing 5 to clear_refs makes the kernel set VmHWM back to the present resident size. Without it
// the second measurement would still see the peak of the first. The stream's destructor flushes,
// so the reset has happened on return.
void ResetPeakRss()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

double CurrentRssMiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// A storage of Count items with names, numbers, dates, lists of strings, a
// sub-object and references, written as XML.
QByteArray MakeDocument(int Count)
{
    TMarletDataPtr<toys::TToyStorage> storage(NewDataObject<toys::TToyStorage>());
    // Keeps the items by index, because the second loop links items that may come later in the
    // list.
    std::vector<toys::TToyItem*> items;
    items.reserve(size_t(Count));
    for (int i = 0; i < Count; ++i) {
        auto* item = NewDataObject<toys::TToyItem>(storage.get());
        item->FName = QStringLiteral("Lehrkraft %1 – Müller-Lüdenscheidt").arg(i);
        item->FBoolean = i % 2;
        // Wraps at 256, so item 256 has 0 again; FWord wraps in the same way, with item 9363
        // giving 65541 - 65536 = 5.
        item->FByte = uint8_t(i);
        item->FWord = uint16_t(i * 7);
        item->FLongInt = i * 1000;
        // Unsigned arithmetic wraps modulo 2^32 by definition, so the values spread over the whole
        // range without overflow.
        item->FLongWord = uint32_t(i) * 2654435761u;
        // Widened before the multiplication: item 26999 gives 26,999,080,997, which does not fit
        // in 32 bits.
        item->FInt64 = int64_t(i) * 1000003;
        item->FDouble = i / 7.0;
        item->FSingle = float(i) / 3;
        item->FDate = 45000 + i % 365;
        item->FDateTime = 45000.25 + i / 1000.0;
        item->FGuid = TMarletGuid::NewGuid();
        item->FColor = i;
        item->FStrings = QStringList{QStringLiteral("Mathematik"), QStringLiteral("Deutsch Leistungskurs"), QString::number(i)};
        item->FSettings->FTitle = QStringLiteral("Einstellung %1").arg(i);
        item->FSettings->FLimit = i;
        storage->FItems->Add(item);
        items.push_back(item);
    }
    // References are set once all items exist. Partners go both forward and back: item 0 points to
    // 7, item 1 to 38. The remainder keeps the index in range, so the last item's friends are
    // items 0 and 1.
    for (int i = 0; i < Count; ++i) {
        items[size_t(i)]->FPartner = items[size_t((i * 31 + 7) % Count)];
        items[size_t(i)]->FFriends->Add(items[size_t((i + 1) % Count)]);
        items[size_t(i)]->FFriends->Add(items[size_t((i + 2) % Count)]);
        if (i % 3 == 0)
            storage->FChosen->Add(items[size_t(i)]);
    }
    TMarletMemoryStream stream;
    storage->SaveToXMLStream(stream);
    return stream.ToByteArray();
}

// Built on the first call and kept until the program ends, so all iterations parse the same bytes.
// The first call must come after the toy classes are registered.
const QByteArray& Document()
{
    static const QByteArray document = MakeDocument(27000);
    return document;
}

void BM_LoadXmlAgainstBareParse(benchmark::State& state)
{
    // Fetched before the loop, so building the document is in neither time, and its memory is
    // already part of both base values.
    const QByteArray& document = Document();
    double bareSeconds = 0, loadSeconds = 0, barePeak = 0, loadPeak = 0;
    int64_t runs = 0;
    for (auto _ : state) {
        {
            // Taken before the peak is reset; peak minus base is then the growth caused by the
            // parse alone.
            const double base = CurrentRssMiB();
            ResetPeakRss();
            const auto t0 = Clock::now();
            pugi::xml_document bare;
            const auto result = bare.load_buffer(document.constData(), size_t(document.size()));
            benchmark::DoNotOptimize(result);
            bareSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
            // Memory keeps the highest value of the iterations, while the times are summed and
            // averaged.
            barePeak = std::max(barePeak, PeakRssMiB() - base);
        }
        {
            const double base = CurrentRssMiB();
            ResetPeakRss();
            const auto t0 = Clock::now();
            TMarletDataPtr<toys::TToyStorage> storage(NewDataObject<toys::TToyStorage>());
            // Filling the stream lies inside the timed part, so the load's time and peak include
            // this copy of the document.
            TMarletMemoryStream stream;
            stream.WriteBuffer(document.constData(), document.size());
            stream.SetPosition(0);
            storage->LoadFromXMLStream(stream);
            benchmark::DoNotOptimize(storage->FItems->Count());
            // The clock stops before the peak is read and before the storage is released, so
            // tearing down the objects is not counted as loading.
            const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
            loadPeak = std::max(loadPeak, PeakRssMiB() - base);
            // Only the load is reported as the benchmark's time; the bare parse shows up in the
            // counters alone.
            state.SetIterationTime(seconds);
            loadSeconds += seconds;
            storage.reset();
        }
        ++runs;
    }
    state.counters["document_MB"] = double(document.size()) / 1e6;
    state.counters["bare_parse_s"] = bareSeconds / double(runs);
    state.counters["load_s"] = loadSeconds / double(runs);
    state.counters["ratio"] = loadSeconds / bareSeconds;
    state.counters["bare_peak_MiB"] = barePeak;
    state.counters["load_peak_MiB"] = loadPeak;
}
BENCHMARK(BM_LoadXmlAgainstBareParse)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    InitializeFoundation();
    toys::RegisterToyClasses();
    // Set before the benchmarks run, so that it holds both while the document is built and while
    // it is loaded.
    toys::TToyList::GRecordHooks = false;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    FinalizeFoundation();
    return 0;
}
