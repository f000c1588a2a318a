// Feeds arbitrary bytes to the timetable grid as what another program drops
// on it: the grid's own item format (and plain text) holding the input, at
// a place the input's first bytes choose, through the platform's enter,
// move and drop events. Data from outside must never name one of the
// grid's items: the host sees the drop with the data only.
#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "controls/ControlsInit.h"
#include "controls/SchedGrd2.h"
#include "foundation/FoundationInit.h"
#include "fuzz/FuzzStorages.h"

namespace fzSchedGridDrop_ {

struct TGrid
{
    TGrid()
    {
        Grid.resize(600, 400);
        Grid.BeginUpdate();
        Grid.SetDaysCount(5);
        Grid.SetPosPerDay(8);
        Grid.InitLayout(TScheduleGridLayout::loWeek);
        TScheduleGrid2Item* item = Grid.Items()->Add();
        item->SetCol(1);
        item->SetRow(2);
        item->SetHeight(2);
        item->TextLines()->Add()->SetText(QStringLiteral("M 5a"));
        item->SetData(&Data);
        Grid.EndUpdate(true);
        Grid.SetVisibleRows(8);
        Grid.OnDragOver = [](TScheduleGrid2*, const TScheduleGridDragSource& ASource, int32_t, int32_t, TDragState,
                             bool& AnAccept) {
            if (ASource.Item || ASource.Grid)
                abort();
            AnAccept = true;
        };
        Grid.OnDragDrop = [](TScheduleGrid2*, const TScheduleGridDragSource& ASource, int32_t, int32_t) {
            if (ASource.Item || ASource.Grid || !ASource.MimeData)
                abort();
        };
        Grid.OnItemDrop = [](TScheduleGrid2*, TScheduleGrid2Item*, int32_t, int32_t) { abort(); };
    }
    int Data = 0;
    TScheduleGrid2 Grid;
};

// The application and its grid, freed in that order at the end of the
// run (Qt keeps its font caches until the application goes).
struct TRun
{
    TRun(int& AnArgc, char** AnArgv) : App(AnArgc, AnArgv) {}
    QApplication App;
    std::unique_ptr<TGrid> Grid;
};

std::unique_ptr<TRun>& Run()
{
    static std::unique_ptr<TRun> run;
    return run;
}

TGrid& Grid()
{
    return *Run()->Grid;
}

} // namespace fzSchedGridDrop_

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    fuzzstorages::PrivateUserFolders();
    using namespace fzSchedGridDrop_;
    Run() = std::make_unique<TRun>(*argc, *argv);
    InitializeFoundation();
    InitializeControls();
    Run()->Grid = std::make_unique<TGrid>();
    std::atexit([] {
        Run()->Grid.reset();
        FinalizeControls();
        Run().reset();
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace fzSchedGridDrop_;
    if (size < 4)
        return 0;
    TScheduleGrid2& grid = Grid().Grid;
    const QPoint at((data[0] | data[1] << 8) % 640 - 20, (data[2] | data[3] << 8) % 440 - 20);
    const QByteArray payload(reinterpret_cast<const char*>(data + 4), qsizetype(size - 4));
    QMimeData mime;
    mime.setData(QLatin1String(TScheduleGrid2::ScheduleGridItemMimeType), payload);
    mime.setText(QString::fromUtf8(payload));
    const Qt::DropActions actions = Qt::MoveAction | Qt::CopyAction;
    QDragEnterEvent enter(at, actions, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&grid, &enter);
    QDragMoveEvent move(at, actions, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&grid, &move);
    QDropEvent drop(QPointF(at), actions, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&grid, &drop);
    if (grid.Items()->Count() != 1 || grid.Items()->GetItem(0)->Col() != 1 || grid.Items()->GetItem(0)->Row() != 2)
        abort();
    return 0;
}
