// Drag and drop of the timetable grid: item drags within a grid and between
// grids, drops from other widgets, refused and stale drops.
#include <gtest/gtest.h>

#include "controls/SchedGrd2.h"
#include "tests/controls/GridTestSupport.h"

#include <QApplication>
#include <QDrag>
#include <QPixmap>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>

#include <iterator>

namespace tSchedGrd2_Drag_ {

using GridTestSupport::CellCentre;
using GridTestSupport::DeliverDrop;
using GridTestSupport::Rgb;

// Reads the image the grid last painted into, not the window, so the grid must have painted before
// the call. The mask drops the alpha byte, for example 0xFFFF0000 becomes 0xFF0000, so that
// results compare as plain colours.
QRgb PixelAt(TScheduleGrid2& AGrid, const QPoint& APoint)
{
    return AGrid.ContentImage()->pixel(APoint) & 0xFFFFFF;
}

// A shown week grid of 5 days and 8 rows.
struct TWeekGrid
{
    // The day count, positions and layout are set inside one update. The window is then shown and
    // pending events are run, because the tests ask for cell centres and read pixels straight
    // after construction.
    TWeekGrid()
    {
        Grid.resize(900, 600);
        Grid.BeginUpdate();
        Grid.SetDaysCount(5);
        Grid.SetPosPerDay(8);
        Grid.InitLayout(TScheduleGridLayout::loWeek);
        Grid.EndUpdate(true);
        Grid.SetVisibleRows(8);
        Grid.show();
        QApplication::processEvents();
    }
    // An item with a data object (only those are dragged), added in an
    // update so that the grid lays it out.
    TScheduleGrid2Item* AddItem(int32_t ACol, int32_t ARow, int32_t AHeight, const QString& AText)
    {
        Grid.BeginUpdate();
        TScheduleGrid2Item* item = Grid.Items()->Add();
        item->SetCol(ACol);
        item->SetRow(ARow);
        item->SetHeight(AHeight);
        item->TextLines()->Add()->SetText(AText);
        // Just the address matters here: each item added through this helper points at the same
        // Data member. A test can take it away with SetData(nullptr) to make the item undraggable.
        item->SetData(&Data);
        Grid.EndUpdate(true);
        return item;
    }
    // A mouse move with the left button held.
    void DragMouseTo(const QPoint& APoint, Qt::KeyboardModifiers AModifiers = Qt::NoModifier)
    {
        // A move is caused by no button, hence Qt::NoButton, while the held button goes into the
        // button state after it. sendEvent returns once the grid has handled the move, so a drag
        // started by it, with its DragExecHook, has already run when this method returns.
        QMouseEvent move(QEvent::MouseMove, QPointF(APoint), Grid.mapToGlobal(QPointF(APoint)), Qt::NoButton,
                         Qt::LeftButton, AModifiers);
        QApplication::sendEvent(&Grid, &move);
    }
    // Declared before Grid and so destroyed after it: the pointers held by the items stay valid
    // while the grid is torn down.
    int Data = 0;
    TScheduleGrid2 Grid;
};

QJsonObject Payload(const QMimeData* AData)
{
    // If the format is absent or its bytes are no JSON object, the result is an empty object and
    // no error. Callers therefore read numbers with a default such as toInt(-1), which makes a
    // missing key fail the check.
    return QJsonDocument::fromJson(AData->data(QLatin1String(TScheduleGrid2::ScheduleGridItemMimeType))).object();
}

} // namespace tSchedGrd2_Drag_

using namespace tSchedGrd2_Drag_;

TEST(SchedGrd2Drag, NewGridTakesDropsAndStartsWithEmptyDragHandlers)
{
    TScheduleGrid2 grid;
    EXPECT_TRUE(grid.acceptDrops());
    // The start and end handlers are callable from the beginning, whereas the two drop handlers
    // below are unset. That difference counts: with OnDragOver unset a grid accepts nothing but
    // grid items.
    EXPECT_TRUE(bool(grid.OnStartDrag));
    EXPECT_TRUE(bool(grid.OnEndDrag));
    EXPECT_FALSE(bool(grid.OnDragOver));
    EXPECT_FALSE(bool(grid.OnDragDrop));
    EXPECT_FALSE(grid.AllowDragging());
    EXPECT_FALSE(grid.AllowEmptyCellDragging());
    EXPECT_FALSE(grid.DragFocus());
    EXPECT_FALSE(grid.Dragging());
}

TEST(SchedGrd2Drag, ItemDragStartsBeyondFourPixelsAndCarriesTheItem)
{
    TWeekGrid w;
    TScheduleGrid2& grid = w.Grid;
    TScheduleGrid2Item* item = w.AddItem(1, 2, 2, QStringLiteral("D"));
    item->TextLines()->Add()->SetText(QStringLiteral("KRA"));
    item->SetCaption(QStringLiteral("Vertretung"));
    item->SetDataType(7);
    grid.SetAllowDragging(true);
    // The host adds a format of its own when the drag starts.
    grid.OnStartDrag = [](TScheduleGrid2*, QMimeData& AData) { AData.setText(QStringLiteral("host")); };
    int drags = 0;
    bool draggingInside = false;
    QJsonObject payload;
    QString hostText;
    QPixmap picture;
    QPoint hotSpot;
    // The hook receives the prepared QDrag and returns the resulting drop action, so the test
    // decides how the drag ends. Everything of interest is copied into locals, because the checks
    // run after the hook has returned.
    grid.DragExecHook = [&](QDrag* ADrag) {
        ++drags;
        draggingInside = grid.Dragging();
        payload = Payload(ADrag->mimeData());
        hostText = ADrag->mimeData()->text();
        picture = ADrag->pixmap();
        hotSpot = ADrag->hotSpot();
        return Qt::IgnoreAction;
    };
    // Starts as a non-null value so that the later check for nullptr proves the end handler wrote
    // it.
    QObject* endTarget = &grid;
    int ends = 0;
    grid.OnEndDrag = [&](TScheduleGrid2*, QObject* ATarget, int32_t, int32_t) {
        ++ends;
        endTarget = ATarget;
    };
    const QPoint start = CellCentre(grid, 1, 2);
    QTest::mousePress(&grid, Qt::LeftButton, Qt::NoModifier, start);
    ASSERT_EQ(grid.FocusedItem(), item);
    // The limit applies to each axis alone. Here both axes move exactly 4 pixels, about 5.7 in a
    // straight line, and no drag starts; the next move has 5 pixels on one axis and 0 on the
    // other, and it does.
    w.DragMouseTo(start + QPoint(4, -4));
    EXPECT_EQ(drags, 0);
    w.DragMouseTo(start + QPoint(0, 5));
    EXPECT_EQ(drags, 1);
    QTest::mouseRelease(&grid, Qt::LeftButton, Qt::NoModifier, start + QPoint(0, 5));
    EXPECT_TRUE(draggingInside);
    EXPECT_FALSE(grid.Dragging());
    // Dropped nowhere: the end reports no target.
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(endTarget, nullptr);
    EXPECT_EQ(hostText, QStringLiteral("host"));
    // The drag shows the item's own picture, one column wide and two rows
    // high, held at the point where the button went down.
    ASSERT_FALSE(picture.isNull());
    QRect one;
    // Asks for the rectangle of a single cell, the item's first, so its top left corner is also
    // that of the item. The hot spot is counted from that corner, which gives start minus topLeft.
    grid.GetCellRect(1, 0, 2, 0, 1, 1, one);
    EXPECT_NEAR(picture.width(), one.width(), 2);
    EXPECT_NEAR(picture.height(), 2 * one.height(), 4);
    EXPECT_EQ(hotSpot, start - one.topLeft());
    const QImage shot = grid.grab().toImage();
    const QImage dragged = picture.toImage();
    // Ties picture and window together: the pixel under the hot spot must have the colour the grid
    // shows where the button went down.
    EXPECT_EQ(dragged.pixel(hotSpot), shot.pixel(start));
    EXPECT_EQ(payload.value("absCol").toInt(-1), 1);
    EXPECT_EQ(payload.value("absRow").toInt(-1), 2);
    EXPECT_EQ(payload.value("width").toInt(-1), 1);
    EXPECT_EQ(payload.value("height").toInt(-1), 2);
    EXPECT_EQ(payload.value("dataType").toInt(-1), 7);
    EXPECT_EQ(payload.value("caption").toString(), QStringLiteral("Vertretung"));
    // The text lines of the item are joined with a comma and a space.
    EXPECT_EQ(payload.value("text").toString(), QStringLiteral("D, KRA"));
    // The process id and the session number let a receiving grid tell whether the payload belongs
    // to a running drag of its own process; a payload with another id or an ended session names no
    // item.
    EXPECT_EQ(payload.value("process").toInteger(), QCoreApplication::applicationPid());
    EXPECT_GT(payload.value("session").toInteger(), 0);

    // No drag with Shift held, without AllowDragging, or from an item
    // without a data object; each time the mouse moves far enough.
    auto tryDrag = [&](Qt::KeyboardModifiers AModifiers) {
        QTest::mousePress(&grid, Qt::LeftButton, Qt::NoModifier, start);
        w.DragMouseTo(start + QPoint(12, 0), AModifiers);
        QTest::mouseRelease(&grid, Qt::LeftButton, Qt::NoModifier, start + QPoint(12, 0));
    };
    tryDrag(Qt::ShiftModifier);
    EXPECT_EQ(drags, 1);
    grid.SetAllowDragging(false);
    tryDrag(Qt::NoModifier);
    EXPECT_EQ(drags, 1);
    grid.SetAllowDragging(true);
    item->SetData(nullptr);
    tryDrag(Qt::NoModifier);
    EXPECT_EQ(drags, 1);
    item->SetData(&w.Data);
    // The counter-check: with all conditions restored the same gesture drags again, so the
    // refusals above came from the conditions and left nothing behind that blocks a later drag.
    tryDrag(Qt::NoModifier);
    EXPECT_EQ(drags, 2);
}

TEST(SchedGrd2Drag, ItemDroppedOnAnotherGridReportsItsNewCellAndTimes)
{
    TWeekGrid w;
    TScheduleGrid2& source = w.Grid;
    TScheduleGrid2Item* item = w.AddItem(0, 1, 1, QStringLiteral("M"));
    source.SetAllowDragging(true);
    // The target shows rooms by day bands of 8 positions.
    TScheduleGrid2 target;
    target.resize(900, 600);
    target.BeginUpdate();
    target.SetItemCount(3);
    target.SetPosPerDay(8);
    target.SetDaysCount(5);
    target.InitLayout(TScheduleGridLayout::loRessources);
    target.EndUpdate(true);
    target.SetVisibleRows(16);
    target.show();
    QApplication::processEvents();
    // The drop goes to row 11, which is in view only while the 16 visible rows start near the top.
    ASSERT_EQ(target.TopRow(), 0);
    // The host marks a cell of its own; a drag over the grid borrows the
    // separately drawn focus and gives it back.
    target.DrawFocus(0, 0, 3, 0);
    const QPoint hostMark = CellCentre(target, 0, 3);
    ASSERT_EQ(PixelAt(target, hostMark), Rgb(target.FocusColor()));

    TScheduleGrid2Item* dropped = nullptr;
    TScheduleGrid2* droppedOn = nullptr;
    int32_t dropCol = -1, dropRow = -1;
    target.OnItemDrop = [&](TScheduleGrid2* Sender, TScheduleGrid2Item* AItem, int32_t ACol, int32_t ARow) {
        droppedOn = Sender;
        dropped = AItem;
        dropCol = ACol;
        dropRow = ARow;
    };
    bool sourceDrop = false;
    source.OnItemDrop = [&](TScheduleGrid2*, TScheduleGrid2Item*, int32_t, int32_t) { sourceDrop = true; };
    const QPoint to = CellCentre(target, 2, 11);
    // Taken before the drag starts, as the reference for the check that the cell is plain again
    // afterwards.
    const QRgb before = PixelAt(target, to);
    QRgb shownWhileOver = 0, hostMarkWhileOver = 0;
    source.DragExecHook = [&](QDrag* ADrag) {
        // Over the target cell first: it is shown, then the drop.
        QDragEnterEvent enter(to, Qt::MoveAction, ADrag->mimeData(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&target, &enter);
        shownWhileOver = PixelAt(target, to);
        hostMarkWhileOver = PixelAt(target, hostMark);
        // The target's answer is passed back as the result of the drag, which is what the source
        // learns about the drop.
        return DeliverDrop(target, to, ADrag->mimeData());
    };
    QObject* endTarget = nullptr;
    QPoint endPoint;
    source.OnEndDrag = [&](TScheduleGrid2*, QObject* ATarget, int32_t X, int32_t Y) {
        endTarget = ATarget;
        endPoint = QPoint(X, Y);
    };
    const QPoint start = CellCentre(source, 0, 1);
    QTest::mousePress(&source, Qt::LeftButton, Qt::NoModifier, start);
    w.DragMouseTo(start + QPoint(20, 20));
    QTest::mouseRelease(&source, Qt::LeftButton, Qt::NoModifier, start + QPoint(20, 20));

    EXPECT_EQ(shownWhileOver, Rgb(target.FocusColor()));
    EXPECT_NE(hostMarkWhileOver, Rgb(target.FocusColor()));
    EXPECT_EQ(droppedOn, &target);
    EXPECT_EQ(dropped, item);
    // The drop is reported by the grid that receives it; the source hears of it through OnEndDrag.
    EXPECT_FALSE(sourceDrop);
    EXPECT_EQ(dropCol, 2);
    EXPECT_EQ(dropRow, 11);
    // Row 11 of bands of 8 positions: the second day, fourth position.
    int32_t day = -1, pos = -1;
    // Day and position count from 0: 11 = 1 * 8 + 3 gives day 1 and position 3.
    ASSERT_TRUE(target.ColRowToDayPos(dropCol, dropRow, day, pos));
    EXPECT_EQ(day, 1);
    EXPECT_EQ(pos, 3);
    EXPECT_EQ(endTarget, &target);
    // The end point is in the coordinates of the target. The mouse position in the source, start
    // plus 20 pixels each way, plays no part in it.
    EXPECT_EQ(endPoint, to);
    // The target cell is plain again and the host's mark is back.
    EXPECT_EQ(PixelAt(target, to), before);
    EXPECT_EQ(PixelAt(target, hostMark), Rgb(target.FocusColor()));
    // The grid moves nothing itself; the host refills.
    EXPECT_EQ(item->Col(), 0);
    EXPECT_EQ(item->Row(), 1);
    EXPECT_EQ(target.Items()->Count(), 0);
}

TEST(SchedGrd2Drag, DropsFromOtherWidgetsAreTakenOnlyWhereTheHostSays)
{
    TWeekGrid w;
    TScheduleGrid2& grid = w.Grid;
    TScheduleGrid2Item* item = w.AddItem(0, 0, 1, QStringLiteral("E"));
    QMimeData data;
    data.setText(QStringLiteral("Raum 101"));
    int drops = 0, itemDrops = 0;
    TScheduleGridDragSource dropSource;
    QPoint dropPoint;
    grid.OnDragDrop = [&](TScheduleGrid2*, const TScheduleGridDragSource& Source, int32_t X, int32_t Y) {
        ++drops;
        dropSource = Source;
        dropPoint = QPoint(X, Y);
    };
    grid.OnItemDrop = [&](TScheduleGrid2*, TScheduleGrid2Item*, int32_t, int32_t) { ++itemDrops; };
    const QPoint refused = CellCentre(grid, 1, 4), taken = CellCentre(grid, 2, 4);
    // Brings the image up to date first, since the colour read next is compared with the one after
    // a refused drop.
    grid.RenderContent();
    const QRgb refusedBefore = PixelAt(grid, refused);

    // Without OnDragOver only grid items are taken.
    EXPECT_EQ(DeliverDrop(grid, taken, &data, true), Qt::IgnoreAction);
    EXPECT_EQ(drops, 0);

    // The host takes drops on the third column only.
    QStringList states;
    grid.OnDragOver = [&](TScheduleGrid2* Sender, const TScheduleGridDragSource& Source, int32_t X, int32_t Y,
                          TDragState State, bool& Accept) {
        states << (State == TDragState::dsDragEnter ? "enter" : State == TDragState::dsDragMove ? "move" : "leave");
        // Accept comes in as true on enter and move, so a handler that leaves it alone agrees. On
        // leave there is nothing to accept, and its value is not checked.
        EXPECT_TRUE(Accept || State == TDragState::dsDragLeave);
        EXPECT_EQ(Source.Item, nullptr);
        int32_t c = 0, sc = 0, r = 0, sr = 0;
        // The column is looked at only if the point hits a cell. Columns count from 0, so 2 is the
        // third.
        Accept = Sender->HitCellXY(X, Y, c, sc, r, sr) && c == 2;
    };
    // A refused drop changes nothing, even when it is dropped anyway.
    EXPECT_EQ(DeliverDrop(grid, refused, &data, true), Qt::IgnoreAction);
    EXPECT_EQ(drops, 0);
    EXPECT_EQ(PixelAt(grid, refused), refusedBefore);
    EXPECT_EQ(DeliverDrop(grid, refused, &data), Qt::IgnoreAction);
    // The first enter and move belong to the forced drop, which ends without a leave; the other
    // three belong to the second call, where the refused drag leaves the grid. This check has to
    // come before the next delivery, which would add more states.
    EXPECT_EQ(states, QStringList({"enter", "move", "enter", "move", "leave"}));
    EXPECT_EQ(drops, 0);

    EXPECT_EQ(DeliverDrop(grid, taken, &data), Qt::MoveAction);
    EXPECT_EQ(drops, 1);
    EXPECT_EQ(dropSource.Grid, nullptr);
    EXPECT_EQ(dropSource.Item, nullptr);
    ASSERT_NE(dropSource.MimeData, nullptr);
    EXPECT_EQ(dropSource.MimeData->text(), QStringLiteral("Raum 101"));
    EXPECT_EQ(dropPoint, taken);
    // Not a grid item: no item drop, nothing moved.
    EXPECT_EQ(itemDrops, 0);
    EXPECT_EQ(item->Col(), 0);
    EXPECT_EQ(grid.Items()->Count(), 1);
}

TEST(SchedGrd2Drag, ForeignStaleOrDamagedItemDataNamesNoItem)
{
    TWeekGrid w;
    TScheduleGrid2& grid = w.Grid;
    TScheduleGrid2Item* item = w.AddItem(0, 0, 1, QStringLiteral("F"));
    grid.SetAllowDragging(true);
    int itemDrops = 0;
    grid.OnItemDrop = [&](TScheduleGrid2*, TScheduleGrid2Item*, int32_t, int32_t) { ++itemDrops; };
    // Keep the data of a drag that ended without a drop.
    QByteArray stale;
    grid.DragExecHook = [&](QDrag* ADrag) {
        // The bytes are copied because they must outlast the drag. Returning IgnoreAction ends it
        // without a drop, which makes its session a past one.
        stale = ADrag->mimeData()->data(QLatin1String(TScheduleGrid2::ScheduleGridItemMimeType));
        return Qt::IgnoreAction;
    };
    const QPoint start = CellCentre(grid, 0, 0);
    QTest::mousePress(&grid, Qt::LeftButton, Qt::NoModifier, start);
    w.DragMouseTo(start + QPoint(30, 0));
    QTest::mouseRelease(&grid, Qt::LeftButton, Qt::NoModifier, start + QPoint(30, 0));
    ASSERT_FALSE(stale.isEmpty());

    QJsonObject otherProcess = QJsonDocument::fromJson(stale).object();
    // Differs from the stale payload in the process id alone.
    otherProcess.insert(QStringLiteral("process"), QCoreApplication::applicationPid() + 1);
    // In order: an ended session, another process, JSON cut off in the middle, valid JSON that is
    // an array instead of an object, and no bytes at all.
    const QByteArray payloads[] = {stale, QJsonDocument(otherProcess).toJson(), QByteArray("{\"session\":"),
                                   QByteArray("[1,2]"), QByteArray()};
    QList<TScheduleGrid2Item*> items;
    grid.OnDragDrop = [&](TScheduleGrid2*, const TScheduleGridDragSource& Source, int32_t, int32_t) {
        items << Source.Item;
    };
    const QPoint to = CellCentre(grid, 3, 3);
    for (const QByteArray& payload : payloads) {
        QMimeData data;
        data.setData(QLatin1String(TScheduleGrid2::ScheduleGridItemMimeType), payload);
        // Without OnDragOver: refused, since no grid item is named.
        EXPECT_EQ(DeliverDrop(grid, to, &data, true), Qt::IgnoreAction);
    }
    EXPECT_TRUE(items.isEmpty());
    // With a host that takes everything the drop arrives, without an item.
    grid.OnDragOver = [](TScheduleGrid2*, const TScheduleGridDragSource&, int32_t, int32_t, TDragState, bool&) {};
    for (const QByteArray& payload : payloads) {
        QMimeData data;
        data.setData(QLatin1String(TScheduleGrid2::ScheduleGridItemMimeType), payload);
        EXPECT_EQ(DeliverDrop(grid, to, &data), Qt::MoveAction);
    }
    // One entry for each of the five payloads, all null: each drop reached OnDragDrop, and none
    // was matched to an item.
    EXPECT_EQ(items, QList<TScheduleGrid2Item*>(std::size(payloads), nullptr));
    EXPECT_EQ(itemDrops, 0);
    EXPECT_EQ(item->Col(), 0);
}

TEST(SchedGrd2Drag, ARefillDuringTheDragDropsNoItem)
{
    TWeekGrid w;
    TScheduleGrid2& grid = w.Grid;
    w.AddItem(0, 0, 1, QStringLiteral("G"));
    grid.SetAllowDragging(true);
    int itemDrops = 0;
    grid.OnItemDrop = [&](TScheduleGrid2*, TScheduleGrid2Item*, int32_t, int32_t) { ++itemDrops; };
    QObject* endTarget = &grid;
    grid.OnEndDrag = [&](TScheduleGrid2*, QObject* ATarget, int32_t, int32_t) { endTarget = ATarget; };
    grid.DragExecHook = [&](QDrag* ADrag) {
        // A synchronisation refills the grid while the mouse is held.
        grid.Reset();
        grid.BeginUpdate();
        TScheduleGrid2Item* fresh = grid.Items()->Add();
        fresh->SetCol(1);
        fresh->SetRow(1);
        // The new item has the same data object as the dragged one but sits in another cell. It
        // must not be mistaken for the dragged item, so itemDrops has to stay 0.
        fresh->SetData(&w.Data);
        grid.EndUpdate(true);
        return DeliverDrop(grid, CellCentre(grid, 2, 2), ADrag->mimeData());
    };
    const QPoint start = CellCentre(grid, 0, 0);
    QTest::mousePress(&grid, Qt::LeftButton, Qt::NoModifier, start);
    w.DragMouseTo(start + QPoint(30, 30));
    QTest::mouseRelease(&grid, Qt::LeftButton, Qt::NoModifier, start + QPoint(30, 30));
    EXPECT_EQ(itemDrops, 0);
    // OnDragOver is unset, so a payload that names no living item is refused and the drag ends
    // without a target.
    EXPECT_EQ(endTarget, nullptr);
}

TEST(SchedGrd2Drag, DragFocusLetsTheFocusFollowTheDrag)
{
    TWeekGrid w;
    TScheduleGrid2& grid = w.Grid;
    QMimeData data;
    data.setText(QStringLiteral("x"));
    // Needed because plain text is not a grid item and would be refused without a host that
    // accepts it.
    grid.OnDragOver = [](TScheduleGrid2*, const TScheduleGridDragSource&, int32_t, int32_t, TDragState, bool&) {};
    grid.SetDragFocus(true);
    const QPoint over = CellCentre(grid, 3, 4);
    // A single enter event, with no press and no move, is enough to carry the focus to the cell
    // under the pointer.
    QDragEnterEvent enter(over, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&grid, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(grid.Col(), 3);
    EXPECT_EQ(grid.Row(), 4);
    QDragLeaveEvent leave;
    QApplication::sendEvent(&grid, &leave);
    // Leaving does not take the focus back. Without DragFocus it is different: there the drag
    // borrows the separately drawn focus and returns it at the end.
    EXPECT_EQ(grid.Col(), 3);
}
