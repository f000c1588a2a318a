// Building plan entries on the large generated plan at half, single and
// double size (argument: size in halves): one class week and one teacher
// week (the busiest object of its kind in its fullest week), the whole
// school year of every lesson (no object) and of every class, teacher and
// room, each with changes and absences applied. Every operation is timed
// (CPU time of the thread) against the XML load of the same plan into a new
// plan object measured in the same run; the ratio is that of the fastest of
// each (the years best of three). BM_FirstWeekAfterLoad sets the class week
// right after a load against the same week warm. Counters: ratio, op_ms,
// load_ms, entries (cold_ms, warm_ms, and cold_faults: the page faults of
// the first request, on average).
#include <benchmark/benchmark.h>

#include "foundation/FoundationInit.h"
#include "foundation/MarletDataObjects.h"
#include "plan/PlanInit.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege.h"
#include "tools/PlanGenerator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>

namespace bPlanEntries_ {

double Now()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Page faults of the thread so far that the system met without reading
// from disk (fresh pages and pages given back before).
long MinorFaults()
{
    rusage usage;
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

QTemporaryDir& Folder()
{
    static QTemporaryDir folder;
    return folder;
}

// The generated plan of the size as a file, and its fastest load time.
struct TLoaded
{
    TMarletDataPtr<TZETPlan> Plan;
    double LoadSeconds = 1e300;
};

TLoaded& Loaded(int AHalves)
{
    static std::map<int, TLoaded> plans;
    auto it = plans.find(AHalves);
    if (it != plans.end())
        return it->second;
    TLoaded& l = plans[AHalves];
    platform::TPlanGeneratorOptions options;
    options.Kind = platform::TPlanKind::Large;
    options.Seed = 20261216;
    options.Factor = AHalves / 2.0;
    const QString file = QDir(Folder().path()).filePath(QStringLiteral("plan%1.tesmar").arg(AHalves));
    platform::BuildPlan(options)->SaveToFile(file);
    for (int i = 0; i < 3; ++i) {
        TMarletDataPtr<TZETPlan> plan(NewDataObject<TZETPlan>());
        const double t0 = Now();
        plan->LoadFromFile(file);
        l.LoadSeconds = std::min(l.LoadSeconds, Now() - t0);
        l.Plan = std::move(plan);
    }
    return l;
}

// The object of the kind with the most scheduled appointments, so that the
// week is a full one; found once per list. Appointments the generator found
// no free slot for have no time and give no entry.
const TZETPlanobjekt* Busiest(const TMarletDataList* AList)
{
    static std::map<const TMarletDataList*, const TZETPlanobjekt*> found;
    if (auto it = found.find(AList); it != found.end())
        return it->second;
    const TZETPlanobjekt* best = nullptr;
    int32_t most = -1;
    for (int32_t i = 0; i < AList->Count(); ++i) {
        const auto* o = static_cast<const TZETPlanobjekt*>(AList->Item(i));
        int32_t n = 0;
        for (int32_t j = 0; j < o->Veranstaltungen()->Count(); ++j) {
            const TZETTerminliste* ts = o->Veranstaltungen()->GetItem(j)->Termine();
            for (int32_t k = 0; ts && k < ts->Count(); ++k)
                n += ts->GetItem(k)->Scheduled() && TerminBetrifftPlanobjekt(ts->GetItem(k), o) ? 1 : 0;
        }
        if (n > most) {
            most = n;
            best = o;
        }
    }
    found[AList] = best;
    return best;
}

// The plan week in which the object has the most entries (the earliest of
// equals), found once per object before the timing: holidays and days
// without lessons leave some weeks thin.
int32_t VollsteWoche(const TZETPlan* APlan, const TZETPlanobjekt* AnObject)
{
    static std::map<const TZETPlanobjekt*, int32_t> found;
    if (auto it = found.find(AnObject); it != found.end())
        return it->second;
    int32_t best = 1;
    int32_t most = -1;
    for (int32_t w = 1; w <= GetPlanWochenAnzahl(APlan); ++w) {
        TZETDateTime von = 0, bis = 0;
        GetPlanWochenZeitraum(APlan, w, von, bis);
        TZETPlanEintragListe list;
        GetPlaneintraege(AnObject, true, false, von, bis, &list, false, false, true);
        if (list.Count() > most) {
            most = list.Count();
            best = w;
        }
    }
    found[AnObject] = best;
    return best;
}

// APrepare runs once before the timing (finding the object and its week).
void Run(benchmark::State& state, const std::function<int32_t(const TZETPlan*)>& AnOperation,
         const std::function<void(const TZETPlan*)>& APrepare = {})
{
    TLoaded& l = Loaded(int(state.range(0)));
    if (APrepare)
        APrepare(l.Plan.get());
    double op = 1e300;
    int32_t entries = 0;
    for (auto _ : state) {
        const double t0 = Now();
        entries = AnOperation(l.Plan.get());
        const double s = Now() - t0;
        state.SetIterationTime(s);
        op = std::min(op, s);
    }
    state.counters["op_ms"] = op * 1e3;
    state.counters["load_ms"] = l.LoadSeconds * 1e3;
    state.counters["ratio"] = op / l.LoadSeconds;
    state.counters["entries"] = entries;
}

int32_t Woche(const TZETPlan* APlan, const TZETPlanobjekt* AnObject)
{
    TZETDateTime von = 0, bis = 0;
    GetPlanWochenZeitraum(APlan, VollsteWoche(APlan, AnObject), von, bis);
    TZETPlanEintragListe list;
    GetPlaneintraege(AnObject, true, false, von, bis, &list, false, false, true);
    return list.Count();
}

void BM_ClassWeek(benchmark::State& state)
{
    Run(
        state, [](const TZETPlan* p) { return Woche(p, Busiest(p->Klassen())); },
        [](const TZETPlan* p) { VollsteWoche(p, Busiest(p->Klassen())); });
}

void BM_TeacherWeek(benchmark::State& state)
{
    Run(
        state, [](const TZETPlan* p) { return Woche(p, Busiest(p->Lehrer())); },
        [](const TZETPlan* p) { VollsteWoche(p, Busiest(p->Lehrer())); });
}

// The whole school year from the first plan week's start to the last one's end.
void PlanJahr(const TZETPlan* APlan, TZETDateTime& AVon, TZETDateTime& ABis)
{
    TZETDateTime s = 0;
    GetPlanWochenZeitraum(APlan, 1, AVon, s);
    GetPlanWochenZeitraum(APlan, std::max(1, GetPlanWochenAnzahl(APlan)), s, ABis);
}

void BM_WholeYear(benchmark::State& state)
{
    Run(state, [](const TZETPlan* p) {
        TZETDateTime von = 0, bis = 0;
        PlanJahr(p, von, bis);
        TZETPlanEintragListe list;
        ErzeugePlaneintraege(p, nullptr, true, false, von, bis, &list, nullptr, false, GetMaxPlaneintraege(), false,
                             false);
        return list.Count();
    });
}

// The whole year of every class, teacher and room, as the views and the
// exports ask for them one object after another.
void BM_WholeYearAllObjects(benchmark::State& state)
{
    Run(state, [](const TZETPlan* p) {
        TZETDateTime von = 0, bis = 0;
        PlanJahr(p, von, bis);
        int32_t entries = 0;
        for (const TMarletDataList* objects : {static_cast<const TMarletDataList*>(p->Klassen()),
                                               static_cast<const TMarletDataList*>(p->Lehrer()),
                                               static_cast<const TMarletDataList*>(p->Raeume())})
            for (int32_t i = 0; i < objects->Count(); ++i) {
                TZETPlanEintragListe list;
                GetPlaneintraege(static_cast<const TZETPlanobjekt*>(objects->Item(i)), true, false, von, bis, &list,
                                 false, false, true);
                entries += list.Count();
            }
        return entries;
    });
}

// The first class week asked for right after a load, against the same week
// asked for again: what the caches filled on the first request cost. Each
// iteration loads the plan file into a new plan object (not timed).
void BM_FirstWeekAfterLoad(benchmark::State& state)
{
    const int32_t halves = int32_t(state.range(0));
    TLoaded& l = Loaded(halves);
    const TZETPlanobjekt* busiest = Busiest(l.Plan->Klassen());
    const int32_t index = l.Plan->Klassen()->IndexOf(busiest);
    const int32_t week = VollsteWoche(l.Plan.get(), busiest);
    const QString file = QDir(Folder().path()).filePath(QStringLiteral("plan%1.tesmar").arg(halves));
    double cold = 1e300, warm = 1e300;
    int32_t entries = 0;
    long faults = 0;
    auto weekOf = [&](const TZETPlan* APlan) {
        TZETDateTime von = 0, bis = 0;
        GetPlanWochenZeitraum(APlan, week, von, bis);
        TZETPlanEintragListe list;
        GetPlaneintraege(static_cast<const TZETPlanobjekt*>(APlan->Klassen()->Item(index)), true, false, von, bis,
                         &list, false, false, true);
        return list.Count();
    };
    for (auto _ : state) {
        TMarletDataPtr<TZETPlan> plan(NewDataObject<TZETPlan>());
        plan->LoadFromFile(file);
        const long f0 = MinorFaults();
        double t0 = Now();
        entries = weekOf(plan.get());
        const double first = Now() - t0;
        faults += MinorFaults() - f0;
        state.SetIterationTime(first);
        cold = std::min(cold, first);
        for (int i = 0; i < 5; ++i) {
            t0 = Now();
            weekOf(plan.get());
            warm = std::min(warm, Now() - t0);
        }
    }
    state.counters["cold_faults"] = double(faults) / double(state.iterations());
    state.counters["cold_ms"] = cold * 1e3;
    state.counters["warm_ms"] = warm * 1e3;
    state.counters["ratio"] = cold / warm;
    state.counters["entries"] = entries;
}

#define ENTRY_SIZES ->Arg(1)->Arg(2)->Arg(4)->UseManualTime()->Unit(benchmark::kMillisecond)
BENCHMARK(BM_ClassWeek) ENTRY_SIZES->Iterations(20);
BENCHMARK(BM_TeacherWeek) ENTRY_SIZES->Iterations(20);
BENCHMARK(BM_WholeYear) ENTRY_SIZES->Iterations(3);
BENCHMARK(BM_WholeYearAllObjects) ENTRY_SIZES->Iterations(3);
BENCHMARK(BM_FirstWeekAfterLoad) ENTRY_SIZES->Iterations(5);
#undef ENTRY_SIZES

} // namespace bPlanEntries_

int main(int argc, char** argv)
{
    setenv("TZ", "Europe/Berlin", 0);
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
