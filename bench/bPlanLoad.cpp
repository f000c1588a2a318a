// Loading, saving, snapshots, change-log playback and clearing of the large
// generated plan at half, single and double size (argument: size in halves).
// Every operation is timed (CPU time of the thread) against its reference in
// the same iteration; the ratio is that of the fastest of each. A reference
// runs twice and its second run is timed (see Warm), so that it does not
// pay the page faults of memory the load before it gave back:
//   XML load (from the file, as the program opens plans),
//   reload (over the loaded plan)        - an XML load into a new plan object
//   XML save, playback, clear            - a bare pugixml parse of the same XML bytes
//   zip load                             - libzip extraction of the same archive's entry
//   zlib binary load                     - inflating the same stream plus a memcpy of the image
//   binary save, snapshot                - a memcpy of the binary image
// Counters: ratio (operation / reference), the times, sizes and, for the
// three loads, the same ratio in fresh processes (this program started again
// for one operation, so that it pays its page faults as the program does when
// it opens its first plan), once with the heap on 4 KiB pages and once on
// 2 MiB pages (GLIBC_TUNABLES=glibc.malloc.hugetlb=1 in the child's
// environment; huge_used says whether the system gave any), and the peak
// memory of the load in the fresh process against the size of its input.
// After the runs a table shows every figure that has a target, at each plan
// size, with the growth of the load time per doubling of the plan.
//
//   bPlanLoad --make-forms HALVES DIR   writes the plan's forms for profiling
//   bPlanLoad --child KIND FILE [SIZE]  one operation in this process (also
//                                        under callgrind: only it is counted)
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
#include <valgrind/callgrind.h>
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
#include <vector>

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

// A "Key: n kB" figure of a /proc file, in MiB.
double ProcMiB(const char* AFile, const char* AKey)
{
    std::ifstream status(AFile);
    std::string line;
    const size_t n = std::strlen(AKey);
    while (std::getline(status, line))
        if (line.compare(0, n, AKey) == 0)
            return std::stod(line.substr(n)) / 1024.0;
    return 0;
}

// One operation in a fresh process: this program started again with
// --child, which reads its input into memory where the reference does, runs
// the operation once and prints its CPU time (page faults included), the
// memory it needed beyond what the process held before (the peak resident
// size, reset to the current one first) and how much of it the system gave
// on huge pages.
struct TChildRun
{
    double Seconds = -1;
    double PeakMiB = -1;
    double HugeMiB = -1;
};

std::string& SelfPath()
{
    static std::string path;
    return path;
}

// Kinds: xml (load of the plan file), parse (bare pugixml parse of its
// bytes), zip (load of the zipped plan file), unzip (libzip extraction of
// its entry), zlib (binary load of the zlib stream), inflate (inflating the
// stream into an image of SIZE bytes plus a memcpy of it).
TChildRun RunFresh(const char* AKind, const QString& AFile, int64_t ASize, bool HugePages)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    const std::string file = QFile::encodeName(AFile).toStdString();
    const std::string size = std::to_string(ASize);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "GLIBC_TUNABLES=", 15) != 0)
            env.emplace_back(*e);
    if (HugePages)
        env.emplace_back("GLIBC_TUNABLES=glibc.malloc.hugetlb=1");
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], STDOUT_FILENO);
        close(fds[1]);
        const char* argv[] = {SelfPath().c_str(), "--child", AKind, file.c_str(), size.c_str(), nullptr};
        execve(SelfPath().c_str(), const_cast<char* const*>(argv), envp.data());
        _exit(127);
    }
    close(fds[1]);
    std::string out;
    char buffer[256];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof(buffer))) > 0)
        out.append(buffer, size_t(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    TChildRun run;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        std::sscanf(out.c_str(), "%lf %lf %lf", &run.Seconds, &run.PeakMiB, &run.HugeMiB) != 3)
        return {};
    return run;
}

// A reference run twice, the second one timed: the first maps the blocks
// it needs, which stay with the process once freed, so that the timed run
// pays no page faults for memory that the load before it gave back (the
// loads trim the heap when they end). Faults a load causes itself count.
template <class TRun>
double Warm(TRun ARun)
{
    ARun();
    return ARun();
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
    QString ZlibFile;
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
    f.ZlibFile = QDir(Folder().path()).filePath(QStringLiteral("plan%1.zlib").arg(AHalves));
    {
        QFile file(f.ZlibFile);
        if (!file.open(QIODevice::WriteOnly) || file.write(f.Zlib) != f.Zlib.size())
            std::abort();
    }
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
    // Not zero-filled: the load reads into a block it does not clear either,
    // and clearing would add page faults that the load does not pay.
    std::unique_ptr<char[]> content(new char[size_t(st.size)]);
    zip_file_t* entry = zip_fopen_index(archive, 0, 0);
    zip_int64_t total = 0, n;
    while ((n = zip_fread(entry, content.get() + total, st.size - uint64_t(total))) > 0)
        total += n;
    zip_fclose(entry);
    zip_discard(archive);
    benchmark::DoNotOptimize(content.get());
    return Seconds(t0);
}

double InflateAndCopy(const QByteArray& AZlib, int64_t AnImageSize)
{
    const auto t0 = Clock::now();
    // Blocks that are not zero-filled, as in ZipExtract.
    std::unique_ptr<char[]> image(new char[size_t(AnImageSize)]);
    uLongf length = uLongf(AnImageSize);
    uncompress(reinterpret_cast<Bytef*>(image.get()), &length, reinterpret_cast<const Bytef*>(AZlib.constData()),
               uLong(AZlib.size()));
    std::unique_ptr<char[]> copy(new char[length]);
    std::memcpy(copy.get(), image.get(), length);
    benchmark::DoNotOptimize(copy.get());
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

// The figures that have a target, by name and plan size in halves, for the
// table after the runs.
std::map<std::string, std::map<int, double>>& Figures()
{
    static std::map<std::string, std::map<int, double>> figures;
    return figures;
}

void Record(const std::string& AName, int AHalves, double AValue)
{
    Figures()[AName][AHalves] = AValue;
}

// The operation and its reference in fresh processes, five times each, on
// 4 KiB and on 2 MiB pages; the peak memory of the operation against AnInput
// bytes (the file it reads, or the image it unpacks) from the runs on 4 KiB
// pages.
void ReportFresh(benchmark::State& state, const char* AName, const char* AnOp, const char* ARef,
                 const QString& AFile, int64_t ASize, double AnInput)
{
    const int halves = int(state.range(0));
    double peak = 0;
    for (const bool huge : {false, true}) {
        TTimes fresh;
        double hugeMiB = 0;
        for (int i = 0; i < 5; ++i) {
            const TChildRun op = RunFresh(AnOp, AFile, ASize, huge);
            const TChildRun ref = RunFresh(ARef, AFile, ASize, huge);
            if (op.Seconds < 0 || ref.Seconds < 0) {
                state.SkipWithError("a fresh process failed");
                return;
            }
            fresh.Add(op.Seconds, ref.Seconds);
            if (!huge)
                peak = std::max(peak, op.PeakMiB);
            else
                hugeMiB = std::max(hugeMiB, op.HugeMiB);
        }
        const std::string prefix = huge ? "fresh2M_" : "fresh_";
        state.counters[prefix + "op_s"] = fresh.Op;
        state.counters[prefix + "ref_s"] = fresh.Ref;
        state.counters[prefix + "ratio"] = fresh.Op / fresh.Ref;
        Record(std::string(AName) + (huge ? " fresh 2M" : " fresh"), halves, fresh.Op / fresh.Ref);
        if (huge) {
            // Whether the system honoured the request for 2 MiB pages.
            state.counters["huge_used_MiB"] = hugeMiB;
            Record(std::string(AName) + " fresh 2M: MiB on huge pages", halves, hugeMiB);
        }
    }
    state.counters["peak_MiB"] = peak;
    state.counters["peak_per_input"] = peak * 1048576.0 / AnInput;
    Record(std::string(AName) + " peak / input", halves, peak * 1048576.0 / AnInput);
}

void ReportWarm(benchmark::State& state, const char* AName, const TTimes& ATimes)
{
    Report(state, ATimes);
    const int halves = int(state.range(0));
    Record(std::string(AName) + " warm", halves, ATimes.Op / ATimes.Ref);
    Record(std::string(AName) + " s", halves, ATimes.Op);
}

void BM_XmlLoad(benchmark::State& state)
{
    const TForms& f = Forms(int(state.range(0)));
    TTimes times;
    for (auto _ : state) {
        const double ref = Warm([&] { return BareParse(f.Xml); });
        auto plan = NewPlan();
        times.Run(state, ref, [&] {
            plan->LoadFromFile(f.XmlFile);
        });
    }
    ReportWarm(state, "XML load", times);
    state.counters["file_MB"] = f.Xml.size() / 1e6;
    ReportFresh(state, "XML load", "xml", "parse", f.XmlFile, 0, double(f.Xml.size()));
}

// Loading over the open plan (the load timer's reload, a second plan
// opened) against loading the same file into a new plan object.
void BM_Reload(benchmark::State& state)
{
    const TForms& f = Forms(int(state.range(0)));
    TTimes times;
    auto plan = NewPlan();
    plan->LoadFromFile(f.XmlFile);
    for (auto _ : state) {
        const double ref = Warm([&] {
            auto fresh = NewPlan();
            const double t0 = Clock::now();
            fresh->LoadFromFile(f.XmlFile);
            return Seconds(t0);
        });
        times.Run(state, ref, [&] { plan->LoadFromFile(f.XmlFile); });
    }
    Report(state, times);
    Record("reload / load into a new plan", int(state.range(0)), times.Op / times.Ref);
}

void BM_ZipLoad(benchmark::State& state)
{
    const TForms& f = Forms(int(state.range(0)));
    TTimes times;
    for (auto _ : state) {
        const double ref = Warm([&] { return ZipExtract(f.ZipFile); });
        auto plan = NewPlan();
        times.Run(state, ref, [&] {
            plan->LoadFromZipFile(f.ZipFile);
        });
    }
    ReportWarm(state, "zip load", times);
    state.counters["file_MB"] = f.ZipSize / 1e6;
    // Against the document inside: the archive is a fraction of it.
    ReportFresh(state, "zip load", "zip", "unzip", f.ZipFile, 0, double(f.Xml.size()));
}

void LoadZlib(TZETPlan* APlan, const QByteArray& AZlib)
{
    TMarletMemoryStream stream;
    stream.WriteBuffer(AZlib.constData(), AZlib.size());
    stream.SetPosition(0);
    APlan->LoadFromZIPStream(stream);
}

void BM_ZlibBinaryLoad(benchmark::State& state)
{
    const TForms& f = Forms(int(state.range(0)));
    TTimes times;
    for (auto _ : state) {
        const double ref = Warm([&] { return InflateAndCopy(f.Zlib, f.Binary.size()); });
        auto plan = NewPlan();
        times.Run(state, ref, [&] {
            LoadZlib(plan.get(), f.Zlib);
        });
    }
    ReportWarm(state, "zlib binary load", times);
    state.counters["file_MB"] = f.Zlib.size() / 1e6;
    state.counters["image_MB"] = f.Binary.size() / 1e6;
    ReportFresh(state, "zlib binary load", "zlib", "inflate", f.ZlibFile, f.Binary.size(),
                double(f.Binary.size()));
}

void BM_XmlSave(benchmark::State& state)
{
    const TForms& f = Forms(int(state.range(0)));
    auto plan = NewPlan();
    LoadXml(plan.get(), f.Xml);
    TTimes times;
    for (auto _ : state) {
        const double ref = Warm([&] { return BareParse(f.Xml); });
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
        const double ref = Warm([&] { return BareParse(f.Xml); });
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
        const double ref = Warm([&] { return BareParse(f.Xml); });
        times.Run(state, ref, [&] {
            plan->Clear();
        });
    }
    Report(state, times);
}

// Sizes in halves of the large plan: 1 = half, 2 = single, 4 = double size.
#define PLAN_SIZES ->Arg(1)->Arg(2)->Arg(4)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3)
// The loads carry the targets: more runs, so that their fastest is less
// often one that a neighbour on the machine slowed down.
#define LOAD_SIZES ->Arg(1)->Arg(2)->Arg(4)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10)
BENCHMARK(BM_XmlLoad) LOAD_SIZES;
BENCHMARK(BM_Reload) LOAD_SIZES;
BENCHMARK(BM_ZipLoad) LOAD_SIZES;
BENCHMARK(BM_ZlibBinaryLoad) LOAD_SIZES;
BENCHMARK(BM_XmlSave) PLAN_SIZES;
BENCHMARK(BM_BinarySave) PLAN_SIZES;
BENCHMARK(BM_Snapshot) PLAN_SIZES;
BENCHMARK(BM_Playback10000) PLAN_SIZES;
BENCHMARK(BM_Clear) PLAN_SIZES;

} // namespace

namespace {

QByteArray ReadFileBytes(const QString& AFile)
{
    QFile file(AFile);
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    return file.readAll();
}

// One operation of RunFresh in this process; only it is counted under
// callgrind (--instr-atstart=no).
int RunChild(const char* AKind, const QString& AFile, int64_t ASize)
{
    const std::string kind = AKind;
    QByteArray input;
    if (kind == "parse" || kind == "zlib" || kind == "inflate")
        input = ReadFileBytes(AFile);
    std::function<void()> operation;
    TMarletDataPtr<TZETPlan> plan;
    if (kind == "xml" || kind == "zip" || kind == "zlib")
        plan = NewPlan();
    if (kind == "xml")
        operation = [&] { plan->LoadFromFile(AFile); };
    else if (kind == "parse")
        operation = [&] { BareParse(input); };
    else if (kind == "zip")
        operation = [&] { plan->LoadFromZipFile(AFile); };
    else if (kind == "unzip")
        operation = [&] { ZipExtract(AFile); };
    else if (kind == "zlib")
        operation = [&] { LoadZlib(plan.get(), input); };
    else if (kind == "inflate")
        operation = [&] { InflateAndCopy(input, ASize); };
    else
        return 2;
    const double base = ProcMiB("/proc/self/status", "VmRSS:");
    {
        std::ofstream clear("/proc/self/clear_refs");
        clear << "5";
    }
    CALLGRIND_START_INSTRUMENTATION;
    const double t0 = Clock::now();
    operation();
    const double seconds = Seconds(t0);
    CALLGRIND_STOP_INSTRUMENTATION;
    const double peak = ProcMiB("/proc/self/status", "VmHWM:") - base;
    std::printf("%.6f %.3f %.3f\n", seconds, peak, ProcMiB("/proc/self/smaps_rollup", "AnonHugePages:"));
    return 0;
}

int MakeForms(int AHalves, const QString& ADir)
{
    const TForms& f = Forms(AHalves);
    QDir().mkpath(ADir);
    const QString names[] = {f.XmlFile, f.ZipFile, f.ZlibFile};
    for (const QString& name : names) {
        const QString target = QDir(ADir).filePath(QFileInfo(name).fileName());
        QFile::remove(target);
        if (!QFile::copy(name, target))
            return 1;
    }
    std::printf("image size %lld\n", static_cast<long long>(f.Binary.size()));
    return 0;
}

void PrintTable()
{
    struct TRow
    {
        std::string Name;
        double Limit;
    };
    const TRow rows[] = {
        {"XML load warm", 3.5},        {"XML load fresh", 4},          {"XML load fresh 2M", 4},
        {"XML load peak / input", 2.5}, {"zip load warm", 4},           {"zip load fresh", 4},
        {"zip load fresh 2M", 4},      {"zip load peak / input", 2.5}, {"zlib binary load warm", 4},
        {"zlib binary load fresh", 4}, {"zlib binary load fresh 2M", 4}, {"zlib binary load peak / input", 2.5},
    };
    std::printf("\n%-34s %8s %8s %8s %7s\n", "target (ratio)", "1/2x", "1x", "2x", "limit");
    auto cell = [](const std::map<int, double>& AValues, int AHalves) {
        auto it = AValues.find(AHalves);
        return it == AValues.end() ? std::string("-") : std::to_string(it->second).substr(0, 6);
    };
    for (const TRow& row : rows) {
        auto it = Figures().find(row.Name);
        if (it == Figures().end())
            continue;
        bool met = true;
        for (const auto& [halves, value] : it->second)
            met = met && value <= row.Limit;
        std::printf("%-34s %8s %8s %8s %7.1f %s\n", row.Name.c_str(), cell(it->second, 1).c_str(),
                    cell(it->second, 2).c_str(), cell(it->second, 4).c_str(), row.Limit, met ? "met" : "MISSED");
    }
    // Growth of the warm load time per doubling of the plan: 1x against
    // 1/2x, and 2x against 1x.
    for (const char* load : {"XML load", "zip load", "zlib binary load"}) {
        auto it = Figures().find(std::string(load) + " s");
        if (it == Figures().end())
            continue;
        std::map<int, double> growth;
        for (const int halves : {2, 4})
            if (it->second.count(halves) && it->second.count(halves / 2))
                growth[halves] = it->second.at(halves) / it->second.at(halves / 2);
        bool met = true;
        for (const auto& [halves, value] : growth)
            met = met && value <= 2.2;
        const std::string name = std::string(load) + " per doubling";
        std::printf("%-34s %8s %8s %8s %7.1f %s\n", name.c_str(), "", cell(growth, 2).c_str(),
                    cell(growth, 4).c_str(), 2.2, met ? "met" : "MISSED");
    }
    for (const char* load : {"XML load", "zip load", "zlib binary load"}) {
        auto it = Figures().find(std::string(load) + " fresh 2M: MiB on huge pages");
        if (it == Figures().end())
            continue;
        bool honoured = false;
        for (const auto& [halves, value] : it->second)
            honoured = honoured || value > 0;
        std::printf("%-34s %8s %8s %8s  %s\n", (std::string(load) + " MiB on 2M pages").c_str(),
                    cell(it->second, 1).c_str(), cell(it->second, 2).c_str(), cell(it->second, 4).c_str(),
                    honoured ? "2 MiB pages honoured" : "2 MiB pages NOT given by the system");
    }
}

} // namespace

int main(int argc, char** argv)
{
    setenv("TZ", "Europe/Berlin", 0);
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    SelfPath() = n > 0 ? std::string(self, size_t(n)) : std::string(argv[0]);
    const bool child = argc >= 4 && std::strcmp(argv[1], "--child") == 0;
    const bool makeForms = argc >= 4 && std::strcmp(argv[1], "--make-forms") == 0;
    if (!child) {
        // Keep freed memory in the process and take even large blocks from
        // the heap, so that the in-process runs measure the work in a warm
        // heap, the same for an operation and its reference (page faults are
        // dear on a virtual machine and would otherwise decide the figures);
        // the fresh figures come from new processes.
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
        mallopt(M_MMAP_MAX, 0);
    }
    int fakeArgc = 1;
    QCoreApplication app(child || makeForms ? fakeArgc : argc, argv);
    InitializeFoundation();
    InitializePlan();
    int result = 0;
    if (child) {
        result = RunChild(argv[2], QString::fromLocal8Bit(argv[3]), argc >= 5 ? std::atoll(argv[4]) : 0);
    } else if (makeForms) {
        result = MakeForms(std::atoi(argv[2]), QString::fromLocal8Bit(argv[3]));
    } else {
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        PrintTable();
    }
    FinalizePlan();
    FinalizeFoundation();
    return result;
}
