// Loading, saving, snapshots, change-log playback and clearing of the large
// generated plan at half, single and double size (argument: size in halves).
// Every operation is timed (CPU time of the thread) against its reference in
// the same iteration; the ratio is that of the fastest of each:
//   XML load (from the file, as the program opens plans),
//   XML save, playback, clear            - a bare pugixml parse of the same XML bytes
//   zip load                             - libzip extraction of the same archive's entry
//   zlib binary load                     - inflating the same stream plus a memcpy of the image
//   binary save, snapshot                - a memcpy of the binary image
// Counters: ratio (operation / reference), the times, sizes and, for the
// loads, the peak memory of the operation in a fresh child process (VmHWM
// after the parent's free memory was returned to the system) against the
// size of the input file.
#include <benchmark/benchmark.h>

#include "foundation/FoundationInit.h"
#include "foundation/MarletDataObjects.h"
#include "foundation/MarletIO.h"
#include "plan/PlanInit.h"
#include "plan/uPlandaten.h"
#include "tools/PlanGenerator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <pugixml.hpp>
#include <zip.h>
#include <zlib.h>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace {

// CPU time of this thread: on a machine shared with parallel builds the
// wall clock mostly measures how long the scheduler kept us waiting.
struct Clock
{
    using time_point = double;
    static double now()
    {
        timespec t;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    }
};

double Seconds(double AStart)
{
    return Clock::now() - AStart;
}

double StatusMiB(const char* AKey)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(AKey);
    while (std::getline(status, line))
        if (line.compare(0, n, AKey) == 0)
            return std::stod(line.substr(n)) / 1024.0;
    return 0;
}

// An operation run once in a fresh child, whose free memory was returned to
// the system first: its CPU time there (page faults included, as when the
// program opens its first plan) and the memory it needs beyond what the
// process holds (the peak resident size, reset to the current one first).
struct TChildRun
{
    double Seconds = -1;
    double PeakMiB = -1;
};

TChildRun RunInChild(const std::function<void()>& AnOperation)
{
    malloc_trim(0);
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const double base = StatusMiB("VmRSS:");
        {
            std::ofstream clear("/proc/self/clear_refs");
            clear << "5";
        }
        TChildRun run;
        const double t0 = Clock::now();
        AnOperation();
        run.Seconds = Seconds(t0);
        run.PeakMiB = StatusMiB("VmHWM:") - base;
        [[maybe_unused]] const ssize_t written = write(fds[1], &run, sizeof(run));
        _exit(0);
    }
    close(fds[1]);
    TChildRun run;
    if (read(fds[0], &run, sizeof(run)) != ssize_t(sizeof(run)))
        run = TChildRun();
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return run;
}

double PeakMiBInChild(const std::function<void()>& AnOperation)
{
    return RunInChild(AnOperation).PeakMiB;
}

TMarletDataPtr<TZETPlan> NewPlan()
{
    return TMarletDataPtr<TZETPlan>(NewDataObject<TZETPlan>());
}

void LoadXml(TZETPlan* APlan, const QByteArray& AnXml)
{
    TMarletMemoryStream stream;
    stream.WriteBuffer(AnXml.constData(), AnXml.size());
    stream.SetPosition(0);
    APlan->LoadFromXMLStream(stream);
}

// The forms of one plan size, made once.
struct TForms
{
    QByteArray Xml;
    QByteArray Binary;
    QByteArray Zlib;
    QString XmlFile;
    QString ZipFile;
    int64_t ZipSize = 0;
};

QTemporaryDir& Folder()
{
    static QTemporaryDir folder;
    return folder;
}

const TForms& Forms(int AHalves)
{
    static std::map<int, TForms> forms;
    auto it = forms.find(AHalves);
    if (it != forms.end())
        return it->second;
    TForms& f = forms[AHalves];
    platform::TPlanGeneratorOptions options;
    options.Kind = platform::TPlanKind::Large;
    options.Seed = 20261216;
    options.Factor = AHalves / 2.0;
    TMarletDataPtr<TZETPlan> plan = platform::BuildPlan(options);
    {
        TMarletMemoryStream s;
        plan->SaveToXMLStream(s);
        f.Xml = s.ToByteArray();
    }
    {
        TMarletMemoryStream s;
        plan->SaveToBinStream(s);
        f.Binary = s.ToByteArray();
    }
    {
        TMarletMemoryStream s;
        plan->SaveToZIPStream(s);
        f.Zlib = s.ToByteArray();
    }
    f.XmlFile = QDir(Folder().path()).filePath(QStringLiteral("plan%1.tesmar").arg(AHalves));
    {
        QFile file(f.XmlFile);
        if (!file.open(QIODevice::WriteOnly) || file.write(f.Xml) != f.Xml.size())
            std::abort();
    }
    f.ZipFile = QDir(Folder().path()).filePath(QStringLiteral("plan%1.tesmar.zip").arg(AHalves));
    plan->SaveToZipFile(f.ZipFile);
    f.ZipSize = QFileInfo(f.ZipFile).size();
    return f;
}

double BareParse(const QByteArray& AnXml)
{
    const auto t0 = Clock::now();
    pugi::xml_document bare;
    const auto result = bare.load_buffer(AnXml.constData(), size_t(AnXml.size()));
    benchmark::DoNotOptimize(result);
    return Seconds(t0);
}

double Memcpy(const QByteArray& ABytes)
{
    std::vector<char> target(size_t(ABytes.size()));
    std::memset(target.data(), 1, target.size()); // fault the pages in before timing
    const auto t0 = Clock::now();
    std::memcpy(target.data(), ABytes.constData(), size_t(ABytes.size()));
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
    return Seconds(t0);
}

double ZipExtract(const QString& AFileName)
{
    const auto t0 = Clock::now();
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(AFileName).constData(), ZIP_RDONLY, &error);
    zip_stat_t st;
    zip_stat_index(archive, 0, 0, &st);
    std::vector<char> content(size_t(st.size));
    zip_file_t* entry = zip_fopen_index(archive, 0, 0);
    zip_int64_t total = 0, n;
    while ((n = zip_fread(entry, content.data() + total, st.size - uint64_t(total))) > 0)
        total += n;
    zip_fclose(entry);
    zip_discard(archive);
    benchmark::DoNotOptimize(content.data());
    return Seconds(t0);
}

double InflateAndCopy(const QByteArray& AZlib, int64_t AnImageSize)
{
    const auto t0 = Clock::now();
    std::vector<char> image(static_cast<size_t>(AnImageSize));
    uLongf length = uLongf(AnImageSize);
    uncompress(reinterpret_cast<Bytef*>(image.data()), &length, reinterpret_cast<const Bytef*>(AZlib.constData()),
               uLong(AZlib.size()));
    std::vector<char> copy(static_cast<size_t>(length));
    std::memcpy(copy.data(), image.data(), length);
    benchmark::DoNotOptimize(copy.data());
    return Seconds(t0);
}

// The times of one operation and its reference over the iterations. The
// ratio is that of the fastest runs: on a shared virtual machine a run is
// slowed by the neighbours and by page faults, never sped up.
struct TTimes
{
    double Op = 1e300;
    double Ref = 1e300;
    void Add(double AnOp, double ARef)
    {
        Op = std::min(Op, AnOp);
        Ref = std::min(Ref, ARef);
    }
    // Times one run of the operation as the iteration's time.
    void Run(benchmark::State& state, double ARef, const std::function<void()>& AnOperation)
    {
        const double t0 = Clock::now();
        AnOperation();
        const double s = Seconds(t0);
        state.SetIterationTime(s);
        Add(s, ARef);
    }
};

void Report(benchmark::State& state, const TTimes& ATimes)
{
    state.counters["op_s"] = ATimes.Op;
    state.counters["ref_s"] = ATimes.Ref;
    state.counters["ratio"] = ATimes.Ref > 0 ? ATimes.Op / ATimes.Ref : 0;
}

void BM_XmlLoad(benchmark::State& state)
{
    const TForms& f = Forms(int(state.range(0)));
    TTimes times;
    for (auto _ : state) {
        const double ref = BareParse(f.Xml);
        auto plan = NewPlan();
        times.Run(state, ref, [&] {
            plan->LoadFromFile(f.XmlFile);
        });
    }
    Report(state, times);
    state.counters["file_MB"] = f.Xml.size() / 1e6;
    // The same from a fresh process state, where both pay their page faults.
    TTimes cold;
    double loadPeak = 0;
    double parsePeak = 0;
    for (int i = 0; i < 3; ++i) {
        const TChildRun load = RunInChild([&] {
            auto plan = NewPlan();
            plan->LoadFromFile(f.XmlFile);
        });
        const TChildRun parse = RunInChild([&] {
            pugi::xml_document bare;
            bare.load_buffer(f.Xml.constData(), size_t(f.Xml.size()));
        });
        cold.Add(load.Seconds, parse.Seconds);
        loadPeak = std::max(loadPeak, load.PeakMiB);
        parsePeak = std::max(parsePeak, parse.PeakMiB);
    }
    state.counters["cold_op_s"] = cold.Op;
    state.counters["cold_ref_s"] = cold.Ref;
    state.counters["cold_ratio"] = cold.Ref > 0 ? cold.Op / cold.Ref : 0;
    state.counters["peak_MiB"] = loadPeak;
    state.counters["parse_peak_MiB"] = parsePeak;
    state.counters["peak_per_file"] = loadPeak * 1048576.0 / double(f.Xml.size());
}

void BM_ZipLoad(benchmark::State& state)
{
    const TForms& f = Forms(int(state.range(0)));
    TTimes times;
    for (auto _ : state) {
        const double ref = ZipExtract(f.ZipFile);
        auto plan = NewPlan();
        times.Run(state, ref, [&] {
            plan->LoadFromZipFile(f.ZipFile);
        });
    }
    Report(state, times);
    state.counters["file_MB"] = f.ZipSize / 1e6;
    const double peak = PeakMiBInChild([&] {
        auto plan = NewPlan();
        plan->LoadFromZipFile(f.ZipFile);
    });
    state.counters["peak_MiB"] = peak;
    state.counters["peak_per_file"] = peak * 1048576.0 / double(f.ZipSize);
}

void BM_ZlibBinaryLoad(benchmark::State& state)
{
    const TForms& f = Forms(int(state.range(0)));
    TTimes times;
    auto load = [&](TZETPlan* APlan) {
        TMarletMemoryStream stream;
        stream.WriteBuffer(f.Zlib.constData(), f.Zlib.size());
        stream.SetPosition(0);
        APlan->LoadFromZIPStream(stream);
    };
    for (auto _ : state) {
        const double ref = InflateAndCopy(f.Zlib, f.Binary.size());
        auto plan = NewPlan();
        times.Run(state, ref, [&] {
            load(plan.get());
        });
    }
    Report(state, times);
    state.counters["file_MB"] = f.Zlib.size() / 1e6;
    state.counters["image_MB"] = f.Binary.size() / 1e6;
    const double peak = PeakMiBInChild([&] {
        auto plan = NewPlan();
        load(plan.get());
    });
    state.counters["peak_MiB"] = peak;
    state.counters["peak_per_image"] = peak * 1048576.0 / double(f.Binary.size());
}

void BM_XmlSave(benchmark::State& state)
{
    const TForms& f = Forms(int(state.range(0)));
    auto plan = NewPlan();
    LoadXml(plan.get(), f.Xml);
    TTimes times;
    for (auto _ : state) {
        const double ref = BareParse(f.Xml);
        times.Run(state, ref, [&] {
            TMarletMemoryStream stream;
            plan->SaveToXMLStream(stream);
            benchmark::DoNotOptimize(stream.Size());
        });
    }
    Report(state, times);
}

void BM_BinarySave(benchmark::State& state)
{
    const TForms& f = Forms(int(state.range(0)));
    auto plan = NewPlan();
    LoadXml(plan.get(), f.Xml);
    TTimes times;
    for (auto _ : state) {
        const double ref = Memcpy(f.Binary);
        times.Run(state, ref, [&] {
            TMarletMemoryStream stream;
            plan->SaveToBinStream(stream);
            benchmark::DoNotOptimize(stream.Size());
        });
    }
    Report(state, times);
    state.counters["image_MB"] = f.Binary.size() / 1e6;
}

void BM_Snapshot(benchmark::State& state)
{
    const TForms& f = Forms(int(state.range(0)));
    auto plan = NewPlan();
    LoadXml(plan.get(), f.Xml);
    TMarletDataMemorySnapshot snapshot(plan.get());
    snapshot.Request();
    TTimes times;
    for (auto _ : state) {
        const double ref = Memcpy(f.Binary);
        times.Run(state, ref, [&] {
            snapshot.Request();
        });
    }
    Report(state, times);
    state.counters["snapshot_MB"] = snapshot.Stream().Size() / 1e6;
}

// 10,000 modifications of changes and lessons, recorded on one copy and
// played back onto another.
void BM_Playback10000(benchmark::State& state)
{
    const TForms& f = Forms(int(state.range(0)));
    TTimes times;
    for (auto _ : state) {
        state.PauseTiming();
        auto source = NewPlan();
        LoadXml(source.get(), f.Xml);
        auto target = NewPlan();
        LoadXml(target.get(), f.Xml);
        source->ChangeLog()->Activate();
        source->ChangeLog()->SetOperationLimit(0);
        TZETAenderungsliste* changes = source->Aenderungen();
        TZETVeranstaltungsliste* lessons = source->Veranstaltungen();
        for (int i = 0; i < 10000; ++i) {
            if (i % 2 == 0 && changes->Count() > 0)
                changes->GetItem(i / 2 % changes->Count())->SetBemerkung(QStringLiteral("Bearbeitet %1").arg(i));
            else
                lessons->GetItem(i / 2 % lessons->Count())->SetBemerkung(QStringLiteral("Notiz %1").arg(i));
        }
        state.ResumeTiming();
        const double ref = BareParse(f.Xml);
        times.Run(state, ref, [&] {
            source->ChangeLog()->Playback(target.get());
        });
        state.counters["records"] = source->ChangeLog()->OperationCount();
    }
    Report(state, times);
}

void BM_Clear(benchmark::State& state)
{
    const TForms& f = Forms(int(state.range(0)));
    TTimes times;
    for (auto _ : state) {
        state.PauseTiming();
        auto plan = NewPlan();
        LoadXml(plan.get(), f.Xml);
        state.ResumeTiming();
        const double ref = BareParse(f.Xml);
        times.Run(state, ref, [&] {
            plan->Clear();
        });
    }
    Report(state, times);
}

// Sizes in halves of the large plan: 1 = half, 2 = single, 4 = double size.
#define PLAN_SIZES ->Arg(1)->Arg(2)->Arg(4)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3)
BENCHMARK(BM_XmlLoad) PLAN_SIZES;
BENCHMARK(BM_ZipLoad) PLAN_SIZES;
BENCHMARK(BM_ZlibBinaryLoad) PLAN_SIZES;
BENCHMARK(BM_XmlSave) PLAN_SIZES;
BENCHMARK(BM_BinarySave) PLAN_SIZES;
BENCHMARK(BM_Snapshot) PLAN_SIZES;
BENCHMARK(BM_Playback10000) PLAN_SIZES;
BENCHMARK(BM_Clear) PLAN_SIZES;

} // namespace

int main(int argc, char** argv)
{
    setenv("TZ", "Europe/Berlin", 0);
    // Keep freed memory in the process and take even large blocks from the
    // heap, so that the in-process runs measure the work in a warm heap, the
    // same for an operation and its reference (page faults are dear on a
    // virtual machine and would otherwise decide the figures); the cold
    // figures of the XML load come from fresh children.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_MAX, 0);
    QCoreApplication app(argc, argv);
    InitializeFoundation();
    InitializePlan();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    FinalizePlan();
    FinalizeFoundation();
    return 0;
}
