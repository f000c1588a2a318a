// Printing the class weeks of the generated plan at half, single and double
// size (argument: size in halves) to a PDF file: one single plan per class
// of the plan week with the most entries of the busiest class. Timed (CPU
// time of the thread) against building the same weeks' plan entries of all
// classes in the same run; the ratio is that of the fastest of each.
// Counters: ratio, op_ms, ref_ms, pages, pages_per_s, and the work per
// class (entries_per_class, week_changes_per_class) with the entries
// printed per second (entries_per_s).
#include <benchmark/benchmark.h>

#include "controls/ControlsInit.h"
#include "foundation/FoundationInit.h"
#include "foundation/MarletDataObjects.h"
#include "plan/PlanInit.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege.h"
#include "plan/uPlaneintraege_Zeit.h"
#include "printing/PrintingInit.h"
#include "printing/uPlanReportLink.h"
#include "tools/PlanGenerator.h"
#include "views/ViewsInit.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <map>

namespace bEinzelplanPrint_ {

double Now()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

QTemporaryDir& Folder()
{
    static QTemporaryDir folder;
    return folder;
}

struct TLoaded
{
    TMarletDataPtr<TZETPlan> Plan;
    double Von = 0;
    double Bis = 0;
};

// The generated plan of the size and the week of its busiest class.
TLoaded& Loaded(int AHalves)
{
    static std::map<int, TLoaded> plans;
    if (auto it = plans.find(AHalves); it != plans.end())
        return it->second;
    TLoaded& l = plans[AHalves];
    platform::TPlanGeneratorOptions options;
    options.Kind = platform::TPlanKind::Large;
    options.Seed = 20261216;
    options.Factor = AHalves / 2.0;
    l.Plan = platform::BuildPlan(options);
    const TZETPlan* plan = l.Plan.get();
    int32_t most = -1;
    for (int32_t w = 1; w <= GetPlanWochenAnzahl(plan); ++w) {
        TZETDateTime von = 0, bis = 0;
        GetPlanWochenZeitraum(plan, w, von, bis);
        int32_t n = 0;
        for (int32_t k = 0; k < plan->Klassen()->Count(); ++k) {
            TZETPlanEintragListe list;
            GetObjektPlaneintraege(plan->Klassen()->GetItem(k), true, false, von, bis, &list, nullptr, false,
                                   GetMaxPlaneintraege(), false, false);
            n += list.Count();
        }
        if (n > most) {
            most = n;
            l.Von = von;
            l.Bis = von;
        }
        if (w >= 6)
            break; // the first weeks are full ones; no need to look further
    }
    return l;
}

// Builds the plan entries of every class for the week.
int32_t Reference(const TLoaded& AL)
{
    int32_t n = 0;
    const TZETPlan* plan = AL.Plan.get();
    for (int32_t k = 0; k < plan->Klassen()->Count(); ++k) {
        TZETPlanEintragListe list;
        GetObjektPlaneintraege(plan->Klassen()->GetItem(k), true, false, AL.Von, std::floor(AL.Von) + 7, &list,
                               nullptr, false, GetMaxPlaneintraege(), false, false);
        n += list.Count();
    }
    return n;
}

void Print(const TLoaded& AL, const QString& AFile)
{
    TZETKlassenEinzelplanAuswahl auswahl;
    const TZETPlan* plan = AL.Plan.get();
    for (int32_t k = 0; k < plan->Klassen()->Count(); ++k)
        auswahl.Add(plan->Klassen()->GetItem(k));
    TMarletDataPtr<TZETKlassenEinzelplanDruckformat> format(NewDataObject<TZETKlassenEinzelplanDruckformat>());
    std::unique_ptr<TMarletDxReportLink> link = CreateReportLink(&auswahl);
    format->AssignToReportLink(link.get());
    auto* einzelplan = static_cast<TZETEinzelplanReportLink*>(link.get());
    einzelplan->SetVon(AL.Von);
    einzelplan->SetBis(AL.Bis);
    einzelplan->SetVertretungsplaninfos(true);
    einzelplan->SetSeitenumbruch(true);
    einzelplan->Tagesachse()->SetLetzterTag(TMarletDayOfWeek::Friday);
    link->ExportToPDF(AFile);
}

int Pages(const QString& AFile)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {AFile});
    p.waitForFinished(60000);
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n'))
        if (line.startsWith(QStringLiteral("Pages:")))
            return line.mid(6).trimmed().toInt();
    return 0;
}

void BM_ClassWeeksToPdf(benchmark::State& state)
{
    TLoaded& l = Loaded(int(state.range(0)));
    const QString file = QDir(Folder().path()).filePath(QStringLiteral("klassen%1.pdf").arg(state.range(0)));
    double ref = 1e300;
    for (int i = 0; i < 3; ++i) {
        const double t0 = Now();
        benchmark::DoNotOptimize(Reference(l));
        ref = std::min(ref, Now() - t0);
    }
    double op = 1e300;
    for (auto _ : state) {
        const double t0 = Now();
        Print(l, file);
        const double s = Now() - t0;
        state.SetIterationTime(s);
        op = std::min(op, s);
    }
    const int pages = Pages(file);
    // The work a class brings: its entries and the plan's changes of the
    // week, per class (constant when the plan grows evenly).
    const TZETPlan* plan = l.Plan.get();
    const int32_t classes = std::max(1, plan->Klassen()->Count());
    int32_t changes = 0;
    for (int32_t i = 0; i < plan->Aenderungen()->Count(); ++i)
        if (ZeitraeumeUeberschneiden(plan->Aenderungen()->GetItem(i)->Start(), plan->Aenderungen()->GetItem(i)->Ende(),
                                     l.Von, std::floor(l.Von) + 7))
            ++changes;
    const int32_t entries = Reference(l);
    state.counters["entries_per_class"] = double(entries) / classes;
    state.counters["entries_per_s"] = entries / op;
    state.counters["week_changes_per_class"] = double(changes) / classes;
    state.counters["op_ms"] = op * 1e3;
    state.counters["ref_ms"] = ref * 1e3;
    state.counters["ratio"] = op / ref;
    state.counters["pages"] = pages;
    state.counters["pages_per_s"] = pages / op;
}

BENCHMARK(BM_ClassWeeksToPdf)->Arg(1)->Arg(2)->Arg(4)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace bEinzelplanPrint_

int main(int argc, char** argv)
{
    setenv("TZ", "Europe/Berlin", 0);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InitializeFoundation();
    InitializePlan();
    InitializeControls();
    InitializeViews();
    InitializePrinting();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    FinalizePrinting();
    FinalizeViews();
    FinalizeControls();
    FinalizePlan();
    FinalizeFoundation();
    return 0;
}
