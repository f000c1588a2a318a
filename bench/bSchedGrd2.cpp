// Fill and paint of the timetable grid into a 1920 x 1080 picture:
//   week view, 300 items (5 days x 8 periods)           target under 30 ms
//   resource view, 100 columns x 50 rows, 3000 items     target under 300 ms
//   both again with twice the items                      at most 2.3 x the time
// The reference of each ratio is the same view with the base number of items,
// measured in the same iteration; the ratio is that of the fastest of each.
// A second reference, a plain fill of the same picture, gives the times a
// scale of the machine. draw_calls counts the drawing helper calls of one
// pass, each of which sets the painter's pen, brush or font once. With "--show SECONDS" the program instead shows a
// filled week grid in a window (for looking at it on a real display).
#include <benchmark/benchmark.h>

#include "controls/ControlsInit.h"
#include "controls/SchedGrd2.h"
#include "controls/SchedGrd2Draw.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace bSchedGrd2_ {

constexpr TColor ItemColours[] = {0xC0FFC0, 0xFFE0C0, 0xC0E0FF, 0xE0C0FF, 0xC0FFFF, 0xFFC0C0};

// Fills the grid with AItems items spread evenly over the cells, each with
// two text lines, a stripe every third item.
void FillGrid(TScheduleGrid2& AGrid, bool AResources, int32_t AItems)
{
    AGrid.BeginUpdate();
    AGrid.Reset();
    if (AResources) {
        AGrid.SetPosPerDay(10);
        AGrid.SetDaysCount(5);
        AGrid.SetItemCount(100);
        AGrid.SetColSpace(0);
        AGrid.InitLayout(TScheduleGridLayout::loRessources);
    } else {
        AGrid.SetPosPerDay(8);
        AGrid.SetDaysCount(5);
        AGrid.InitLayout(TScheduleGridLayout::loWeek);
    }
    const int32_t cols = AGrid.ColCount(), rows = AGrid.RowCount();
    for (int32_t i = 0; i < AItems; ++i) {
        TScheduleGrid2Item* item = AGrid.Items()->Add();
        const int32_t cell = int32_t((int64_t(i) * 7919) % (int64_t(cols) * rows));
        item->SetCol(cell % cols);
        item->SetRow(cell / cols);
        item->SetColor(ItemColours[i % 6]);
        if (i % 3 == 0) {
            item->SetStripeThickness(4);
            item->SetStripeColor(0x2060C0);
        }
        item->TextLines()->Add()->SetText(QStringLiteral("Ma %1").arg(i % 17));
        item->TextLines()->Add()->SetText(QStringLiteral("R%1 Mü").arg(i % 23));
    }
    AGrid.EndUpdate(false);
    AGrid.SetVisibleRows(AResources ? 50 : 8);
}

double FillAndPaintMs(TScheduleGrid2& AGrid, bool AResources, int32_t AItems)
{
    const auto start = std::chrono::steady_clock::now();
    FillGrid(AGrid, AResources, AItems);
    AGrid.RenderContent();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double PlainFillMs()
{
    static QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    const auto start = std::chrono::steady_clock::now();
    QPainter painter(&image);
    for (int i = 0; i < 10; ++i)
        painter.fillRect(image.rect(), QColor(i, 100, 200));
    painter.end();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void GridBench(benchmark::State& State, bool AResources, int32_t AItems)
{
    TScheduleGrid2 grid;
    grid.resize(1920, 1080);
    double base = 1e9, doubled = 1e9, plain = 1e9;
    int64_t calls = 0;
    for (auto _ : State) {
        const int64_t before = GridDrawCalls();
        base = std::min(base, FillAndPaintMs(grid, AResources, AItems));
        calls = GridDrawCalls() - before;
        doubled = std::min(doubled, FillAndPaintMs(grid, AResources, 2 * AItems));
        plain = std::min(plain, PlainFillMs());
    }
    State.counters["ms"] = base;
    State.counters["ms_2x"] = doubled;
    State.counters["ratio_2x"] = doubled / base;
    State.counters["ratio_plainfill"] = base / plain;
    State.counters["draw_calls"] = double(calls);
}

void BM_WeekView300(benchmark::State& State)
{
    GridBench(State, false, 300);
}

void BM_ResourceView3000(benchmark::State& State)
{
    GridBench(State, true, 3000);
}

BENCHMARK(BM_WeekView300)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ResourceView3000)->Unit(benchmark::kMillisecond)->Iterations(3);

int ShowWeekGrid(int ASeconds)
{
    TScheduleGrid2 grid;
    grid.setWindowTitle(QStringLiteral("Stundenplan"));
    grid.resize(1200, 760);
    FillGrid(grid, false, 40);
    grid.SetVisibleRows(8);
    grid.OnGetTopHeaderAttr = [](TScheduleGrid2*, int32_t ACol, int32_t, QString& Text1, QString&, TColor&) {
        static const char* const days[] = {"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag"};
        if (ACol >= 0 && ACol < 5)
            Text1 = QString::fromLatin1(days[ACol]);
    };
    grid.OnGetLeftHeaderAttr = [](TScheduleGrid2*, int32_t ARow, QString& Text, TColor&, TColor&, TColor&) {
        const int minutes = 8 * 60 + ARow * 50;
        Text = QStringLiteral("%1.\\n%2:%3")
                   .arg(ARow + 1)
                   .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                   .arg(minutes % 60, 2, 10, QLatin1Char('0'));
    };
    grid.show();
    grid.SetCol(2);
    grid.SetRow(3);
    QTimer::singleShot(ASeconds * 1000, qApp, &QApplication::quit);
    return QApplication::exec();
}

} // namespace bSchedGrd2_

int main(int argc, char** argv)
{
    int showSeconds = 0;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--show") == 0)
            showSeconds = std::atoi(argv[i + 1]);
    if (showSeconds == 0 && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InitializeControls();
    int result = 0;
    if (showSeconds > 0) {
        result = bSchedGrd2_::ShowWeekGrid(showSeconds);
    } else {
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    FinalizeControls();
    return result;
}
