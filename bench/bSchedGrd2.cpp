// Fill and paint of the timetable grid into a 1920 x 1080 picture:
//   week view, 300 items (5 days x 8 periods)           target under 30 ms
//   resource view, 100 columns x 50 rows, 3000 items     target under 300 ms
//   both again with twice the items                      at most 2.3 x the time
// The reference of each ratio is the same view with the base number of items,
// measured in the same iteration; the ratio is that of the fastest of each.
// A second reference, a plain fill of the same picture, gives the times a
// scale of the machine; every time comes as wall time (ms...) and as the
// process's CPU time (cpu_ms...). draw_calls counts the drawing helper calls
// of one pass, each of which sets the painter's pen, brush or font once.
// The focus-move cases move the focus 100 times over the filled grid (each
// move repaints the old and the new cell and the header marks) and give the
// time of all 100 against one full paint of the same grid in the same
// iteration (ratio_100_moves), and the drawing calls of one move against
// those of a full pass (calls_ratio), with the clipped passes and the cells
// one move paints (passes_per_move, cells_per_move).
// The scroll cases move the view by one row (column) ten times and give
// the time against ten full repaints (ratio_step_full).
// With "--show SECONDS" the program instead shows a filled week grid in a
// window (for looking at it on a real display); "--show SECONDS --walk"
// walks the focus through it meanwhile, "--scroll" shows five of its rows
// and scrolls them.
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
#include <ctime>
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

// Wall time and the CPU time of the whole process (the raster engine fills
// large areas on helper threads) of one piece of work, in milliseconds; on a
// shared machine the CPU time is the steadier of the two.
struct TTimes
{
    double Wall = 1e9;
    double Cpu = 1e9;
    void KeepFaster(const TTimes& A)
    {
        Wall = std::min(Wall, A.Wall);
        Cpu = std::min(Cpu, A.Cpu);
    }
};

template <class F>
TTimes Measure(F AWork)
{
    const auto start = std::chrono::steady_clock::now();
    const std::clock_t cpu = std::clock();
    AWork();
    TTimes t;
    t.Cpu = double(std::clock() - cpu) * 1000.0 / CLOCKS_PER_SEC;
    t.Wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return t;
}

TTimes FillAndPaint(TScheduleGrid2& AGrid, bool AResources, int32_t AItems)
{
    return Measure([&] {
        FillGrid(AGrid, AResources, AItems);
        AGrid.RenderContent();
    });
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
    TTimes base, doubled;
    double plain = 1e9;
    int64_t calls = 0;
    for (auto _ : State) {
        const int64_t before = GridDrawCalls();
        base.KeepFaster(FillAndPaint(grid, AResources, AItems));
        calls = GridDrawCalls() - before;
        doubled.KeepFaster(FillAndPaint(grid, AResources, 2 * AItems));
        plain = std::min(plain, PlainFillMs());
    }
    State.counters["ms"] = base.Wall;
    State.counters["ms_2x"] = doubled.Wall;
    State.counters["ratio_2x"] = doubled.Wall / base.Wall;
    State.counters["cpu_ms"] = base.Cpu;
    State.counters["cpu_ms_2x"] = doubled.Cpu;
    State.counters["cpu_ratio_2x"] = doubled.Cpu / base.Cpu;
    State.counters["ratio_plainfill"] = base.Wall / plain;
    State.counters["draw_calls"] = double(calls);
}

// 100 focus moves through the visible cells: down a column, then on to
// the next column, as the arrow keys and clicks move it.
void MoveFocus100(TScheduleGrid2& AGrid)
{
    const int32_t cols = std::min(AGrid.VisibleCols(), AGrid.ColCount());
    const int32_t rows = std::min(AGrid.VisibleRows(), AGrid.RowCount());
    for (int32_t i = 0; i < 100; ++i) {
        const int32_t step = i * 7;
        if (i % 2 == 0)
            AGrid.SetRow(AGrid.TopRow() + (step / 2) % rows);
        else
            AGrid.SetCol(AGrid.LeftCol() + (step / 3) % cols);
    }
}

void FocusBench(benchmark::State& State, bool AResources, int32_t AItems)
{
    TScheduleGrid2 grid;
    grid.resize(1920, 1080);
    FillGrid(grid, AResources, AItems);
    grid.RenderContent();
    TTimes moves, full;
    int64_t moveCalls = 0, fullCalls = 0;
    for (auto _ : State) {
        grid.SetCol(-1);
        grid.SetRow(-1);
        int64_t before = GridDrawCalls();
        full.KeepFaster(Measure([&] { grid.RenderContent(); }));
        fullCalls = GridDrawCalls() - before;
        const int32_t passes = grid.PaintCount();
        const int32_t partial = grid.PartialPaintCount();
        const int64_t cells = grid.CellPaintCount();
        before = GridDrawCalls();
        moves.KeepFaster(Measure([&] { MoveFocus100(grid); }));
        moveCalls = (GridDrawCalls() - before) / 100;
        State.counters["passes_per_move"] = (grid.PartialPaintCount() - partial) / 100.0;
        State.counters["cells_per_move"] = double(grid.CellPaintCount() - cells) / 100.0;
        if (grid.PaintCount() != passes)
            State.SkipWithError("a focus move painted a full pass");
    }
    State.counters["ms_100_moves"] = moves.Wall;
    State.counters["ms_full_paint"] = full.Wall;
    State.counters["ratio_100_moves"] = moves.Wall / full.Wall;
    State.counters["cpu_ratio_100_moves"] = moves.Cpu / full.Cpu;
    State.counters["calls_per_move"] = double(moveCalls);
    State.counters["calls_ratio"] = double(moveCalls) / double(fullCalls);
}

// Ten scroll steps of one row (column) through the resource view of 3000
// items, 20 rows and 20 columns in view, shown on the screen, against ten
// full repaints of the same grid (what a scroll step cost before it moved
// the picture), both with the screen updated in the same iteration
// (ratio_step_full); with the cells a step and a full pass paint.
void ScrollBench(benchmark::State& State, bool AHorizontal)
{
    TScheduleGrid2 grid;
    grid.resize(1920, 1080);
    FillGrid(grid, true, 3000);
    grid.SetVisibleRows(20);
    grid.SetVisibleCols(20);
    grid.show();
    QApplication::processEvents();
    TTimes steps, full;
    double cellsPerStep = 0, cellsFull = 0;
    for (auto _ : State) {
        grid.SetTopRow(0);
        grid.SetLeftCol(0);
        QApplication::processEvents();
        int64_t cells = grid.CellPaintCount();
        full.KeepFaster(Measure([&] {
            for (int32_t i = 0; i < 10; ++i) {
                grid.UpdateContent();
                QApplication::processEvents();
            }
        }));
        cellsFull = double(grid.CellPaintCount() - cells) / 10;
        const int32_t passes = grid.PaintCount();
        cells = grid.CellPaintCount();
        steps.KeepFaster(Measure([&] {
            for (int32_t i = 1; i <= 10; ++i) {
                if (AHorizontal)
                    grid.SetLeftCol(i);
                else
                    grid.SetTopRow(i);
                QApplication::processEvents();
            }
        }));
        cellsPerStep = double(grid.CellPaintCount() - cells) / 10;
        if (grid.PaintCount() != passes)
            State.SkipWithError("a scroll step painted a full pass");
    }
    State.counters["ms_10_steps"] = steps.Wall;
    State.counters["ms_10_full"] = full.Wall;
    State.counters["ratio_step_full"] = steps.Wall / full.Wall;
    State.counters["cpu_ratio_step_full"] = steps.Cpu / full.Cpu;
    State.counters["cells_per_step"] = cellsPerStep;
    State.counters["cells_full"] = cellsFull;
}

void BM_ResourceView3000ScrollRows(benchmark::State& State)
{
    ScrollBench(State, false);
}

void BM_ResourceView3000ScrollColumns(benchmark::State& State)
{
    ScrollBench(State, true);
}

void BM_WeekView300FocusMoves(benchmark::State& State)
{
    FocusBench(State, false, 300);
}

void BM_ResourceView3000FocusMoves(benchmark::State& State)
{
    FocusBench(State, true, 3000);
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
BENCHMARK(BM_WeekView300FocusMoves)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ResourceView3000FocusMoves)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ResourceView3000ScrollRows)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ResourceView3000ScrollColumns)->Unit(benchmark::kMillisecond)->Iterations(5);

int ShowWeekGrid(int ASeconds, bool AWalk, bool AScroll)
{
    TScheduleGrid2 grid;
    grid.setWindowTitle(QStringLiteral("Stundenplan"));
    grid.resize(1200, 760);
    FillGrid(grid, false, 40);
    grid.SetGradientItemBackground(true);
    grid.SetVisibleRows(AScroll ? 5 : 8);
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
    // The focus walks down the columns and on, as a user with the arrow
    // keys would move it.
    QTimer walk;
    if (AWalk) {
        QObject::connect(&walk, &QTimer::timeout, &grid, [&grid] {
            if (grid.Row() + 1 < grid.RowCount())
                grid.SetRow(grid.Row() + 1);
            else {
                grid.SetCol((grid.Col() + 1) % grid.ColCount());
                grid.SetRow(0);
            }
        });
        walk.start(150);
    }
    // The view scrolls down a row at a time and back up.
    QTimer scroll;
    if (AScroll) {
        QObject::connect(&scroll, &QTimer::timeout, &grid, [&grid] {
            static int32_t step = 0;
            const int32_t span = grid.RowCount() - grid.VisibleRows();
            ++step;
            grid.SetTopRow(span > 0 ? (step / span) % 2 == 0 ? step % span : span - step % span : 0);
        });
        scroll.start(400);
    }
    QTimer::singleShot(ASeconds * 1000, qApp, &QApplication::quit);
    return QApplication::exec();
}

} // namespace bSchedGrd2_

int main(int argc, char** argv)
{
    int showSeconds = 0;
    bool walk = false, scroll = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--show") == 0 && i + 1 < argc)
            showSeconds = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--walk") == 0)
            walk = true;
        if (std::strcmp(argv[i], "--scroll") == 0)
            scroll = true;
    }
    if (showSeconds == 0 && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InitializeControls();
    int result = 0;
    if (showSeconds > 0) {
        result = bSchedGrd2_::ShowWeekGrid(showSeconds, walk, scroll);
    } else {
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    FinalizeControls();
    return result;
}
