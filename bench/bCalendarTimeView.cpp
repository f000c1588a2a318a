// The calendar time view's month: 2,000 events laid out and painted, with
// the time view's own draw hooks, into a 1920 x 1080 picture (target: at
// most the time of the reference). The reference is the timetable grid's
// resource view with 3,000 items filled and painted into a picture of the
// same size, measured in the same iteration; the ratio is that of the
// fastest of each. Counters: ratio, ms, ref_ms, shown (event pieces in the
// month's cells).
#include <benchmark/benchmark.h>

#include "calendar/MarletScheduler.h"
#include "calendar/fCalendarTimeView.h"
#include "controls/ControlsInit.h"
#include "controls/SchedGrd2.h"

#include <QApplication>
#include <QImage>

#include <algorithm>
#include <chrono>

namespace bCalendarTimeView_ {

double NowMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// 2,000 events over the 42 days of the month grid of September 2025, one to
// three hours long, every seventh all day.
void FillMonth(TMarletScheduler& AScheduler)
{
    constexpr double FirstDay = 45901;   // Monday 1 September 2025
    AScheduler.BeginUpdate();
    AScheduler.ClearEvents();
    for (int i = 0; i < 2000; ++i) {
        TSchedulerEvent* e = AScheduler.AddEvent();
        const double day = FirstDay + (i * 7919) % 42;
        e->Start = day + (7 + (i * 13) % 10) / 24.0;
        e->Finish = e->Start + (1 + i % 3) / 24.0;
        e->AllDayEvent = i % 7 == 0;
        e->Caption = QStringLiteral("Termin %1").arg(i);
        e->Location = QStringLiteral("R%1").arg(i % 23);
        e->LabelColor = 0xC0FFC0 + (i % 6) * 0x101010;
        e->CC = e->LabelColor;
    }
    AScheduler.EndUpdate();
}

// The reference: the timetable grid's resource view, 100 columns by 50 rows,
// 3,000 items of two lines spread over the cells.
void FillReferenceGrid(TScheduleGrid2& AGrid)
{
    AGrid.BeginUpdate();
    AGrid.Reset();
    AGrid.SetPosPerDay(10);
    AGrid.SetDaysCount(5);
    AGrid.SetItemCount(100);
    AGrid.SetColSpace(0);
    AGrid.InitLayout(TScheduleGridLayout::loRessources);
    const int64_t cells = int64_t(AGrid.ColCount()) * AGrid.RowCount();
    for (int32_t i = 0; i < 3000; ++i) {
        TScheduleGrid2Item* item = AGrid.Items()->Add();
        const int32_t cell = int32_t((int64_t(i) * 7919) % cells);
        item->SetCol(cell % AGrid.ColCount());
        item->SetRow(cell / AGrid.ColCount());
        item->SetColor(0xC0FFC0 + (i % 6) * 0x101010);
        item->TextLines()->Add()->SetText(QStringLiteral("Ma %1").arg(i % 17));
        item->TextLines()->Add()->SetText(QStringLiteral("R%1").arg(i % 23));
    }
    AGrid.EndUpdate(false);
    AGrid.SetVisibleRows(50);
}

void BM_MonthOf2000Events(benchmark::State& State)
{
    TCalendarTimeViewForm form;
    form.resize(1920, 1080);
    form.show();
    TMarletScheduler* s = form.Scheduler();
    s->SetViewType(TSchedulerViewType::svMonth);
    s->SetDate(45901 + 10);
    TScheduleGrid2 grid;
    grid.resize(1920, 1080);
    QImage picture(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    double best = 1e9;
    double reference = 1e9;
    size_t shown = 0;
    for (auto _ : State) {
        double t = NowMs();
        FillMonth(*s);
        shown = s->EventViewInfos().size();
        s->PaintTo(picture);
        best = std::min(best, NowMs() - t);
        t = NowMs();
        FillReferenceGrid(grid);
        grid.RenderContent();
        reference = std::min(reference, NowMs() - t);
        State.SetIterationTime((NowMs() - t) / 1000.0);
    }
    State.counters["ms"] = best;
    State.counters["ref_ms"] = reference;
    State.counters["ratio"] = best / reference;
    State.counters["shown"] = double(shown);
}

BENCHMARK(BM_MonthOf2000Events)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace bCalendarTimeView_

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InitializeControls();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    FinalizeControls();
    return 0;
}
