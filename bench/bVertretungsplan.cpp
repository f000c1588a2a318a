// The rows of the substitution grid on the large generated plan (single
// size): for the day with the most changes, the grid's entries of all
// classes with the texts of every shown cell, timed (CPU time of the
// thread) against plan logic's entries of that day for every lesson of the
// plan, built in the same run with changes applied. The ratio is that of
// the fastest of each. Counters: ratio, op_ms, ref_ms, rows, entries.
#include <benchmark/benchmark.h>

#include "foundation/FoundationInit.h"
#include "foundation/MarletDataObjects.h"
#include "plan/PlanInit.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege.h"
#include "tools/PlanGenerator.h"
#include "views/fVertretungsplanForm.h"
#include "views/uAenderungenDataSource.h"
#include "views/uOptions.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <map>

namespace bVertretungsplan_ {

double Now()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct TPlanDay
{
    TMarletDataPtr<TZETPlan> Plan;
    double Day = 0;
};

// The plan and the day on which the most changes start.
TPlanDay& PlanDay()
{
    static TPlanDay d;
    if (d.Plan)
        return d;
    platform::TPlanGeneratorOptions options;
    options.Kind = platform::TPlanKind::Large;
    options.Seed = 20261216;
    d.Plan = platform::BuildPlan(options);
    std::map<double, int> perDay;
    for (int32_t i = 0; i < d.Plan->Aenderungen()->Count(); ++i)
        ++perDay[std::floor(d.Plan->Aenderungen()->GetItem(i)->Start())];
    int most = -1;
    for (const auto& [day, n] : perDay)
        if (n > most) {
            most = n;
            d.Day = day;
        }
    return d;
}

// The grid's rows with every text the grid shows.
int32_t Zeilen(const TZETPlan* APlan, double ADay)
{
    TZETPlanEintragListe list;
    SammleAenderungen(APlan, &list, ADay, ADay + 1, TZETSortStandInList::soDayTimeClass, nullptr, nullptr);
    qsizetype chars = 0;
    for (int32_t r = 0; r < list.Count(); ++r)
        for (int32_t c = 0; c < AenderungenSpaltenAnzahl; ++c)
            if (!AenderungenSpalteVersteckt(c))
                chars += AenderungenText(APlan, list.GetItem(r), c, QString()).size();
    benchmark::DoNotOptimize(chars);
    return list.Count();
}

int32_t Eintraege(const TZETPlan* APlan, double ADay)
{
    TZETPlanEintragListe list;
    ErzeugePlaneintraege(APlan, nullptr, true, true, ADay, ADay + 1, &list, nullptr, false, GetMaxPlaneintraege(),
                         false, false);
    return list.Count();
}

void BM_SubstitutionRowsOfADay(benchmark::State& state)
{
    TPlanDay& d = PlanDay();
    double op = 1e300;
    double ref = 1e300;
    int32_t rows = 0;
    int32_t entries = 0;
    for (auto _ : state) {
        double t0 = Now();
        rows = Zeilen(d.Plan.get(), d.Day);
        const double s = Now() - t0;
        op = std::min(op, s);
        t0 = Now();
        entries = Eintraege(d.Plan.get(), d.Day);
        ref = std::min(ref, Now() - t0);
        state.SetIterationTime(s);
    }
    state.counters["op_ms"] = op * 1e3;
    state.counters["ref_ms"] = ref * 1e3;
    state.counters["ratio"] = op / ref;
    state.counters["rows"] = rows;
    state.counters["entries"] = entries;
}

BENCHMARK(BM_SubstitutionRowsOfADay)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace bVertretungsplan_

int main(int argc, char** argv)
{
    setenv("TZ", "Europe/Berlin", 0);
    QCoreApplication app(argc, argv);
    InitializeFoundation();
    InitializePlan();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bVertretungsplan_::PlanDay().Plan.reset();
    FinalizePlan();
    FinalizeFoundation();
    return 0;
}
