// Filling the timetable grid from the large generated plan (1x): one
// teacher's week and one class's week (the busiest of each, in the fullest
// week of the middle half of the timetable period), with changes, each as entries built, grid filled and painted into a
// 1920 x 1080 picture (target under 50 ms for both together). The reference
// is building the same entries alone, measured in the same run; the ratio is
// that of the fastest of each. Counters: ratio, op_ms, entries_ms, items,
// entries. Argument: the plan size in halves. BSCHED_PHASES=1 prints the
// time of each fill; BSCHED_SAVE=<prefix> saves the pictures as PNG files.
#include <benchmark/benchmark.h>

#include "controls/ControlsInit.h"
#include "controls/SchedGrd2.h"
#include "foundation/FoundationInit.h"
#include "foundation/MarletDataObjects.h"
#include "plan/PlanInit.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege.h"
#include "remote/RemoteInit.h"
#include "tools/PlanGenerator.h"
#include "views/ViewsInit.h"
#include "views/uScheduler.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>

namespace bScheduler_ {

double NowMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct TFall
{
    TMarletDataPtr<TZETPlan> Plan;
    TZETPlanobjekt* Lehrer = nullptr;
    TZETKlasse* Klasse = nullptr;
    int32_t Woche = 1;
    int32_t Term = 1;
};

// The object of the list with the most appointments of its own lessons.
template <class T>
T* MeistBeschaeftigt(const TMarletDataList* AList)
{
    T* best = nullptr;
    int32_t most = -1;
    for (int32_t i = 0; i < AList->Count(); ++i) {
        auto* candidate = static_cast<T*>(AList->Item(i));
        int32_t count = 0;
        const TZETVeranstaltungsliste* lessons = candidate->Veranstaltungen();
        for (int32_t j = 0; lessons && j < lessons->Count(); ++j)
            count += lessons->GetItem(j)->Termine() ? lessons->GetItem(j)->Termine()->Count() : 0;
        if (count > most) {
            most = count;
            best = candidate;
        }
    }
    return best;
}

int32_t BuildEntries(const TFall& AFall);

TFall& Fall(int AHalves)
{
    static std::map<int, TFall> cases;
    static QTemporaryDir folder;
    if (auto it = cases.find(AHalves); it != cases.end())
        return it->second;
    TFall& f = cases[AHalves];
    platform::TPlanGeneratorOptions options;
    options.Kind = platform::TPlanKind::Large;
    options.Seed = 20261216;
    options.Factor = AHalves / 2.0;
    const QString file = QDir(folder.path()).filePath(QStringLiteral("plan%1.tesmar").arg(AHalves));
    platform::BuildPlan(options)->SaveToFile(file);
    f.Plan.reset(NewDataObject<TZETPlan>());
    f.Plan->LoadFromFile(file);
    // The generator gives its teachers to the lessons only; plan files give
    // each appointment its teachers, and only those make a teacher's plan.
    TZETVeranstaltungsliste* lessons = f.Plan->Veranstaltungen();
    for (int32_t i = 0; i < lessons->Count(); ++i) {
        TZETVeranstaltung* v = lessons->GetItem(i);
        for (int32_t j = 0; v->Termine() && j < v->Termine()->Count(); ++j) {
            TZETTermin* t = v->Termine()->GetItem(j);
            if (t->Lehrer()->Count() == 0)
                for (int32_t k = 0; k < v->Lehrer()->Count(); ++k)
                    t->Lehrer()->Add(v->Lehrer()->GetItem(k));
        }
    }
    f.Lehrer = MeistBeschaeftigt<TZETLehrer>(f.Plan->Lehrer());
    f.Klasse = MeistBeschaeftigt<TZETKlasse>(f.Plan->Klassen());
    // The fullest week of both in the middle half of the period (holiday
    // weeks and lesson-free days would leave the grid nearly empty).
    const int32_t weeks = std::max(1, GetPlanWochenAnzahl(f.Plan.get()));
    int32_t most = -1;
    int32_t fullest = 1;
    for (int32_t w = std::max(1, weeks / 4); w <= std::max(1, 3 * weeks / 4); ++w) {
        f.Woche = w;
        f.Term = f.Plan->Zeitraeume()->Count() + w;
        const int32_t n = BuildEntries(f);
        if (n > most) {
            most = n;
            fullest = w;
        }
    }
    f.Woche = fullest;
    f.Term = f.Plan->Zeitraeume()->Count() + f.Woche;
    return f;
}

// The entries alone, built as the fill builds them.
int32_t BuildEntries(const TFall& AFall)
{
    TZETDateTime von = 0;
    TZETDateTime bis = 0;
    GetPlanWochenZeitraum(AFall.Plan.get(), AFall.Woche, von, bis);
    TZETPlanEintragListe lehrer;
    GetObjektPlaneintraege(AFall.Lehrer, true, false, von, bis, &lehrer, nullptr, false, GetMaxPlaneintraege(), false,
                           false);
    lehrer.SortDateTime();
    TZETPlanEintragListe klasse;
    GetSchuelerPlaneintraege(AFall.Klasse, AFall.Term, true, false, &klasse, false, GetMaxPlaneintraege());
    return lehrer.Count() + klasse.Count();
}

void LayoutWeek(TScheduleGrid2& AGrid, const TZETPlanobjekt* AObject)
{
    const TZETZeitrahmen* frame = GetSchedulerZeitrahmen(AObject);
    AGrid.BeginUpdate();
    AGrid.Reset();
    AGrid.SetDaysCount(GetTageProWoche(AObject->Plan()));
    AGrid.SetPosPerDay(std::max(1, frame ? frame->Zeilen()->Count() : 1));
    AGrid.InitLayout(TScheduleGridLayout::loWeek);
    AGrid.SetVisibleRows(AGrid.PosPerDay());
    AGrid.EndUpdate(false);
}

// Entries, fill and paint of both weeks; the number of items.
int32_t FillAndPaint(const TFall& AFall, TScheduleGrid2& AGrid)
{
    TZETSchedulerView view;
    view.Scheduler = &AGrid;
    view.MitAenderungen = true;
    int32_t items = 0;
    for (TZETPlanobjekt* objekt : {static_cast<TZETPlanobjekt*>(AFall.Lehrer), static_cast<TZETPlanobjekt*>(AFall.Klasse)}) {
        TZETPlanEintragListe liste;
        const double t0 = NowMs();
        LayoutWeek(AGrid, objekt);
        const double t1 = NowMs();
        view.AddSchedule(objekt, 0, AFall.Term, true, &liste);
        // The fill ends with its paint pass (the grid is not on screen, so
        // the pass runs at once into its picture).
        const QImage* picture = AGrid.ContentImage();
        const double t2 = NowMs();
        if (getenv("BSCHED_PHASES"))
            fprintf(stderr, "layout %.2f fill and paint %.2f (%d x %d)\n", t1 - t0, t2 - t1,
                    picture ? picture->width() : 0, picture ? picture->height() : 0);
        benchmark::DoNotOptimize(picture ? picture->constBits() : nullptr);
        // BSCHED_SAVE=<prefix>: keeps the pictures for looking at them.
        if (const char* save = getenv("BSCHED_SAVE"); save && picture)
            picture->save(QStringLiteral("%1-%2.png").arg(QString::fromLocal8Bit(save), objekt->Kuerzel()));
        items += AGrid.Items()->Count();
        AGrid.Reset();
    }
    return items;
}

void BM_FillTeacherAndClassWeek(benchmark::State& state)
{
    TFall& f = Fall(int(state.range(0)));
    TScheduleGrid2 grid;
    grid.resize(1920, 1080);
    double best = 1e300;
    double reference = 1e300;
    int32_t items = 0;
    int32_t entries = 0;
    for (auto _ : state) {
        const double t0 = NowMs();
        entries = BuildEntries(f);
        const double t1 = NowMs();
        items = FillAndPaint(f, grid);
        const double t2 = NowMs();
        reference = std::min(reference, t1 - t0);
        best = std::min(best, t2 - t1);
        state.SetIterationTime((t2 - t1) / 1000.0);
    }
    state.counters["op_ms"] = best;
    state.counters["entries_ms"] = reference;
    state.counters["ratio"] = best / reference;
    state.counters["items"] = items;
    state.counters["entries"] = entries;
}

BENCHMARK(BM_FillTeacherAndClassWeek)->Arg(2)->Iterations(getenv("BSCHED_ITER") ? atoi(getenv("BSCHED_ITER")) : 20)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace bScheduler_

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("TZ", "Europe/Berlin", 0);
    QApplication app(argc, argv);
    InitializeFoundation();
    InitializePlan();
    InitializeControls();
    InitializeRemote();
    InitializeViews();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    FinalizeViews();
    FinalizeRemote();
    FinalizeControls();
    FinalizePlan();
    FinalizeFoundation();
    return 0;
}
