// Converting a version-5 plan file (".zet") at half, single and double the
// size of the large generated plan (argument: size in halves): as many
// classes, teachers, rooms and subjects, lessons per class and students per
// class as that plan has, in a
// file written by the tests' own writer of the format. The conversion (read,
// convert, hand over into the open plan) is timed (CPU time of the thread)
// against loading the converted plan's XML into a plan in the same run; the
// ratio is that of the fastest of each. After the runs a table shows the
// ratio at each size and the growth of the conversion per doubling.
// Responsiveness: the clean-up at the end of a conversion lets the window
// repaint at each progress step; the longest wall-clock gap between two
// steps (from the clean-up's start to its end) is shown next to the whole
// clean-up time.
#include <benchmark/benchmark.h>

#include "ZetSchool.h"
#include "foundation/FoundationInit.h"
#include "foundation/MarletDataObjects.h"
#include "foundation/MarletIO.h"
#include "legacy/ObjectNet.h"
#include "legacy/uCleanUp.h"
#include "legacy/uConvertFrom5.h"
#include "plan/PlanInit.h"
#include "plan/uPlandaten.h"
#include "tools/PlanGenerator.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>

namespace bZetConvert_ {

double Now()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The size of the large plan at single size, measured once.
const platform::TPlanGeneratorCounts& LargeCounts()
{
    static const platform::TPlanGeneratorCounts counts = [] {
        platform::TPlanGeneratorCounts c;
        platform::TPlanGeneratorOptions options;
        options.Kind = platform::TPlanKind::Large;
        platform::BuildPlan(options, &c);
        return c;
    }();
    return counts;
}

struct TFigures
{
    double Convert = 0, Load = 0;
    int Classes = 0;
    double LongestGap = 0, Wall = 0;
    int Steps = 0;
};

// Records the longest wall-clock time without a progress step.
class TGapSink : public IZETCleanupProgress
{
public:
    explicit TGapSink(const QElapsedTimer& AClock) : Clock(AClock) {}
    void Begin(const QString&, const QString&, int64_t) override
    {
        Last = Clock.nsecsElapsed();
        Started = Last;
    }
    bool Step() override
    {
        Mark();
        ++Steps;
        return false;
    }
    void End() override
    {
        Mark();
        Length = double(Last - Started) * 1e-9;
    }
    void Mark()
    {
        const qint64 now = Clock.nsecsElapsed();
        LongestGap = std::max(LongestGap, double(now - Last) * 1e-9);
        Last = now;
    }

    const QElapsedTimer& Clock;
    qint64 Last = 0, Started = 0;
    double LongestGap = 0, Length = 0;
    int Steps = 0;
};
std::map<int, TFigures>& Figures()
{
    static std::map<int, TFigures> figures;
    return figures;
}

void BM_ConvertZet(benchmark::State& state)
{
    const int halves = int(state.range(0));
    const platform::TPlanGeneratorCounts& large = LargeCounts();
    const int classes = std::max(1, large.Klassen * halves / 2);
    const int lessons = std::max(1, large.Veranstaltungen / std::max(1, large.Klassen));
    const int students = std::max(1, large.Schueler / std::max(1, large.Klassen));
    const zetschool::TStaff staff{large.Lehrer * halves / 2, large.Raeume * halves / 2, large.Faecher};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plan.zet"));
    if (!zetfixture::SaveBytes(path, zetfixture::WriteZet(zetschool::School(classes, lessons, students, staff)))) {
        state.SkipWithError("cannot write the .zet file");
        return;
    }
    TMarletDataPtr<TZETPlan> plan(NewDataObject<TZETPlan>());
    double convert = 1e300;
    double longestGap = 1e300, wall = 0;
    int steps = 0;
    for (auto _ : state) {
        ClearNodes();
        QElapsedTimer clock;
        clock.start();
        TGapSink sink(clock);
        const double t0 = Now();
        ConvertFrom5(path, plan.get(), &sink);
        const double t = Now() - t0;
        state.SetIterationTime(t);
        convert = std::min(convert, t);
        if (sink.LongestGap < longestGap) {
            longestGap = sink.LongestGap;
            wall = sink.Length;
            steps = sink.Steps;
        }
    }
    // The reference: the converted plan's XML loaded into a plan.
    TMarletMemoryStream stream;
    plan->SaveToXMLStream(stream);
    const QByteArray xml = stream.ToByteArray();
    double load = 1e300;
    for (int i = 0; i < 3; ++i) {
        TMarletMemoryStream in;
        in.WriteBuffer(xml.constData(), xml.size());
        in.SetPosition(0);
        TMarletDataPtr<TZETPlan> other(NewDataObject<TZETPlan>());
        const double t0 = Now();
        other->LoadFromXMLStream(in);
        load = std::min(load, Now() - t0);
    }
    state.counters["convert_ms"] = convert * 1e3;
    state.counters["xml_load_ms"] = load * 1e3;
    state.counters["ratio"] = convert / load;
    state.counters["classes"] = classes;
    state.counters["lessons"] = plan->Veranstaltungen()->Count();
    state.counters["students"] = plan->Schueler()->Count();
    state.counters["teachers"] = plan->Lehrer()->Count();
    state.counters["longest_gap_ms"] = longestGap * 1e3;
    state.counters["gap_share"] = longestGap / wall;
    Figures()[halves] = {convert, load, classes, longestGap, wall, steps};
}

BENCHMARK(BM_ConvertZet)->Arg(1)->Arg(2)->Arg(4)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void PrintTable()
{
    std::printf("\nsize  classes  steps  longest gap ms  clean-up wall ms  gap share\n");
    for (const auto& [halves, f] : Figures())
        std::printf("%4.1fx  %7d  %5d  %14.1f  %16.1f  %9.3f\n", halves / 2.0, f.Classes, f.Steps, f.LongestGap * 1e3,
                    f.Wall * 1e3, f.LongestGap / f.Wall);
    std::printf("\nsize  classes  convert ms  xml load ms  ratio  growth per doubling\n");
    double previous = 0;
    for (const auto& [halves, f] : Figures()) {
        std::printf("%4.1fx  %7d  %10.1f  %11.1f  %5.2f  ", halves / 2.0, f.Classes, f.Convert * 1e3, f.Load * 1e3,
                    f.Convert / f.Load);
        if (previous > 0)
            std::printf("%.2fx (target at most 2.2x)\n", f.Convert / previous);
        else
            std::printf("-\n");
        previous = f.Convert;
    }
}

} // namespace bZetConvert_

int main(int argc, char** argv)
{
    setenv("TZ", "Europe/Berlin", 0);
    QCoreApplication app(argc, argv);
    InitializeFoundation();
    InitializePlan();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bZetConvert_::PrintTable();
    FinalizePlan();
    FinalizeFoundation();
    return 0;
}
