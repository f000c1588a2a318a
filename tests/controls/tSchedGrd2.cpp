#include <gtest/gtest.h>

#include "controls/MarletButton.h"
#include "controls/SchedGrd2.h"
#include "controls/SchedGrd2Draw.h"
#include "foundation/MarletMatrix.h"
#include "foundation/MarletClasses.h"

#include "tests/controls/GridTestSupport.h"

#include <QApplication>
#include <QDrag>
#include <QFont>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QWheelEvent>

namespace tSchedGrd2_ {

// A grid of a given client size, shown offscreen so that paint passes run.
struct TGridFixture
{
    explicit TGridFixture(int AWidth = 600, int AHeight = 430)
    {
        Grid.resize(AWidth, AHeight);
        Grid.show();
        QApplication::processEvents();
    }
    TScheduleGrid2 Grid;
};

TScheduleGrid2Item* AddItem(TScheduleGrid2& AGrid, int32_t ACol, int32_t ARow, int32_t AHeight = 1,
                            const QString& AText = QString())
{
    TScheduleGrid2Item* item = AGrid.Items()->Add();
    item->SetCol(ACol);
    item->SetRow(ARow);
    item->SetHeight(AHeight);
    if (!AText.isEmpty())
        item->TextLines()->Add()->SetText(AText);
    return item;
}

// A week grid of 5 days and 8 rows filled with the given items.
void WeekGrid(TScheduleGrid2& AGrid, const std::function<void()>& AFill)
{
    AGrid.BeginUpdate();
    AGrid.SetDaysCount(5);
    AGrid.SetPosPerDay(8);
    AGrid.InitLayout(TScheduleGridLayout::loWeek);
    AFill();
    AGrid.EndUpdate(true);
}

} // namespace tSchedGrd2_

using namespace tSchedGrd2_;

TEST(SchedGrd2, NewGridHasTheDefaults)
{
    TScheduleGrid2 grid;
    EXPECT_EQ(grid.Version(), 6);
    EXPECT_EQ(grid.RowCount(), 4);
    EXPECT_EQ(grid.ColCount(), 0);
    EXPECT_EQ(grid.PosPerDay(), 4);
    EXPECT_EQ(grid.DaysCount(), 4);
    EXPECT_EQ(grid.DayAbsRowCount(), 4);
    EXPECT_EQ(grid.ColSpace(), 22);
    EXPECT_EQ(grid.LeftHeaderWidth(), 80);
    EXPECT_EQ(grid.TopHeaderHeight(), 20);
    EXPECT_EQ(grid.CalendarHeaderSize(), 8);
    EXPECT_EQ(grid.MaxHorizCellSlots(), 10);
    EXPECT_EQ(grid.DefaultFontSize(), 8);
    EXPECT_EQ(grid.MinFontSize(), 6);
    EXPECT_EQ(grid.MaxFontSize(), 32);
    EXPECT_EQ(grid.LeftHeaderPattern(), QStringLiteral("Mo__12:00"));
    EXPECT_EQ(grid.MinCellWidth(), 10);
    EXPECT_EQ(grid.MinCellHeight(), 1);
    EXPECT_EQ(grid.MinutesPerCell(), 45);
    EXPECT_EQ(grid.MarkColor(), 0x80FFFF);
    EXPECT_EQ(grid.Layout(), TScheduleGridLayout::loNone);
    EXPECT_EQ(grid.VisibleCols(), 0);
    EXPECT_EQ(grid.VisibleRows(), 0);
    EXPECT_EQ(grid.width(), 200);
    EXPECT_EQ(grid.height(), 200);
}

TEST(SchedGrd2, ItemsTextLinesAndMarkersFollowTheirRules)
{
    TScheduleGrid2 grid;
    TScheduleGrid2Item* item = grid.Items()->Add();
    EXPECT_EQ(item->Col(), -1);
    EXPECT_EQ(item->Row(), -1);
    EXPECT_EQ(item->Top(), -1);
    EXPECT_EQ(item->Width(), 1);
    EXPECT_EQ(item->Color(), clWhite);
    EXPECT_EQ(item->CaptionBgColor(), clRed);
    EXPECT_EQ(item->FrameColor(), clDefault);
    EXPECT_EQ(item->DataType(), -1);
    EXPECT_EQ(item->TimeStripeWidth(), 4);

    EXPECT_EQ(item->TextLines()->AsString(), QString());
    EXPECT_EQ(item->TextLines()->MaxLineIndex(), -1);
    for (int32_t index : {-1, 2, -1}) {
        TTextLine* line = item->TextLines()->Add();
        line->SetText(index == 2 ? QStringLiteral("B") : QStringLiteral("A"));
        line->SetLineIndex(index);
    }
    EXPECT_EQ(item->TextLines()->AsString(), QStringLiteral("A, B, A"));
    item->TextLines()->Compress();
    EXPECT_EQ(item->TextLines()->GetItem(0)->LineIndex(), 3);
    EXPECT_EQ(item->TextLines()->GetItem(1)->LineIndex(), 2);
    EXPECT_EQ(item->TextLines()->GetItem(2)->LineIndex(), 4);

    // A text line takes the grid font's name and style, but no underline.
    QFont gridFont = grid.font();
    gridFont.setBold(true);
    gridFont.setUnderline(true);
    grid.setFont(gridFont);
    TTextLine* line = item->TextLines()->Add();
    EXPECT_TRUE(line->Bold());
    EXPECT_FALSE(line->Underline());
    EXPECT_EQ(line->Color(), clBlack);
    EXPECT_EQ(line->Font().family(), gridFont.family());
    QFont other;
    other.setPointSize(17);
    line->SetFont(other);
    TTextLine* copy = item->TextLines()->Add();
    copy->Assign(*line);
    EXPECT_EQ(copy->Font().pointSize(), 17);
    EXPECT_NE(&copy->Font(), &line->Font());

    // A cell marker copies its position only.
    TCellMarker* source = grid.Markers()->Add();
    source->SetCol(3);
    source->SetRow(2);
    source->SetSubRow(1);
    source->SetColor(clRed);
    source->SetLevel(5);
    source->SetText1(QStringLiteral("x"));
    TCellMarker* target = grid.Markers()->Add();
    target->SetColor(clLime);
    target->Assign(*source);
    EXPECT_EQ(target->Col(), 3);
    EXPECT_EQ(target->Row(), 2);
    EXPECT_EQ(target->SubRow(), 1);
    EXPECT_EQ(target->Color(), clLime);
    EXPECT_EQ(target->Level(), 0);
    EXPECT_TRUE(target->Text1().isEmpty());

    // Indexed access outside a collection raises the list-index error.
    EXPECT_THROW(grid.Items()->GetItem(1), EMarletCollectionError);
    EXPECT_THROW(grid.Items()->GetItem(-1), EMarletCollectionError);
}

TEST(SchedGrd2, AbsoluteSettersSplitBySubCounts)
{
    TScheduleGrid2 grid;
    grid.SetColCount(5);
    grid.SetSubRowCount(3);
    TScheduleGrid2Item* item = grid.Items()->Add();
    item->SetAbsRow(7);
    EXPECT_EQ(item->Row(), 2);
    EXPECT_EQ(item->SubRow(), 1);
    item->SetAbsRow(7);
    EXPECT_EQ(item->Row(), 2);

    grid.SetSubRowCount(4);
    item->SetSubRow(5);
    EXPECT_EQ(item->SubRow(), 3);

    TMarkerLine* line = grid.MarkerLines()->Add();
    line->SetAbsRow(9);
    EXPECT_EQ(line->Row(), 2);
    EXPECT_EQ(line->SubRow(), 1);
    grid.MarkerLines()->Add()->SetAbsRow(4);
    EXPECT_EQ(grid.MarkerLines()->AsString(), QStringLiteral("9, 4"));
    EXPECT_EQ(grid.FindMarkerLine(1, 0), grid.MarkerLines()->GetItem(1));
    EXPECT_EQ(grid.FindMarkerLine(3, 0), nullptr);
}

TEST(SchedGrd2, WidthAndHeightAreCutAtTheGridEdgeUnlessLoading)
{
    TScheduleGrid2 grid;
    grid.SetColCount(5);
    grid.SetRowCount(8);
    TScheduleGrid2Item* item = grid.Items()->Add();
    item->SetCol(3);
    item->SetRow(6);
    item->SetWidth(3);
    EXPECT_EQ(item->Width(), 2);
    item->SetWidth(2);
    EXPECT_EQ(item->Width(), 2);
    item->SetHeight(5);
    EXPECT_EQ(item->Height(), 2);
    grid.SetLoading(true);
    item->SetWidth(3);
    EXPECT_EQ(item->Width(), 3);
}

TEST(SchedGrd2, CellGeometryFollowsTheFormulas)
{
    TGridFixture f(600, 430);
    TScheduleGrid2& grid = f.Grid;
    grid.BeginUpdate();
    grid.SetDaysCount(5);
    grid.SetPosPerDay(8);
    grid.InitLayout(TScheduleGridLayout::loWeek);
    // The layout fits the row header to its pattern; the formulas below are
    // worked with an 80-pixel header.
    grid.SetLeftHeaderWidth(80);
    grid.SetColSpace(3);
    grid.SetCalendarRowsCount(1);
    grid.SetVisibleRows(8);
    grid.EndUpdate(false);

    EXPECT_EQ(grid.VisibleCols(), 5);
    EXPECT_EQ(grid.CellWidth(), (600 - 80 - 18) / 5 - 3); // 97
    EXPECT_EQ(grid.CellHeight(), (430 - 20 - 30) / 9);    // 42
    const int32_t headers = 20 + 26;                      // column header plus one calendar row
    EXPECT_EQ(grid.GetHeadersHeight(), headers);
    EXPECT_EQ(grid.GetColLeft(2, 0), 2 * (97 + 3) + 80);
    // With eight positions a day, one complete day band lies before row 8.
    EXPECT_EQ(grid.GetRowTop(8, 0), 8 * 42 + headers + 6);
    QRect r;
    grid.GetCellRect(1, 0, 2, 0, 2, 3, r);
    EXPECT_EQ(r, QRect(80 + 100, 2 * 42 + headers, 2 * 100, 3 * 42));
    EXPECT_EQ(grid.GetTopHeaderRect(1), QRect(180, 0, 100, 20));
    EXPECT_EQ(grid.GetCalendarHeaderRect(1), QRect(180, 20, 100, 26));
    EXPECT_EQ(grid.GetCornerRect(), QRect(0, 0, 80, 20));
    EXPECT_EQ(grid.GetLeftHeaderRect(1), QRect(0, 42 + headers, 80, 42));
}

TEST(SchedGrd2, RowTopAddsADayGapPerCompleteDayBand)
{
    TGridFixture f;
    TScheduleGrid2& grid = f.Grid;
    grid.BeginUpdate();
    grid.SetPosPerDay(4);
    grid.SetDaysCount(5);
    grid.SetItemCount(3);
    grid.InitLayout(TScheduleGridLayout::loRessources);
    grid.EndUpdate(false);
    ASSERT_EQ(grid.TopRow(), 0);
    EXPECT_EQ(grid.GetRowTop(8, 0), 8 * grid.CellHeight() + grid.GetHeadersHeight() + 2 * 6);
}

TEST(SchedGrd2, CalendarBandHeightIsCapped)
{
    TScheduleGrid2 grid;
    EXPECT_EQ(grid.GetCalendarBandHeight(), 0);
    grid.SetCalendarRowsCount(10);
    EXPECT_EQ(grid.GetCalendarBandHeight(), 8 * 26);
    grid.SetCalendarRowsCount(3);
    EXPECT_EQ(grid.GetCalendarBandHeight(), 3 * 26);
}

TEST(SchedGrd2, LayoutsComputeCountsAndConversions)
{
    struct TCase
    {
        TScheduleGridLayout Layout;
        int32_t Days, PosPerDay, ItemCount, SubRows, Clipboard;
        int32_t ColCount, RowCount, DayAbsRowCount, ScheduleColCount;
    };
    const TCase cases[] = {
        {TScheduleGridLayout::loWeek, 5, 8, 0, 1, 1, 6, 8, 0, 5},
        {TScheduleGridLayout::loRessources, 5, 8, 10, 2, 0, 10, 40, 16, 10},
        {TScheduleGridLayout::loYear, 7, 3, 4, 1, 0, 4, 21, 3, 4},
        {TScheduleGridLayout::loMatrix, 4, 6, 0, 1, 0, 4, 6, 0, 4},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.Layout));
        TScheduleGrid2 grid;
        grid.resize(600, 430);
        grid.SetSubRowCount(c.SubRows);
        grid.SetDaysCount(c.Days);
        grid.SetPosPerDay(c.PosPerDay);
        grid.SetItemCount(c.ItemCount);
        grid.SetClipboardColCount(c.Clipboard);
        grid.InitLayout(c.Layout);
        EXPECT_EQ(grid.ColCount(), c.ColCount);
        EXPECT_EQ(grid.RowCount(), c.RowCount);
        EXPECT_EQ(grid.DayAbsRowCount(), c.DayAbsRowCount);
        EXPECT_EQ(grid.ScheduleColCount(), c.ScheduleColCount);
        EXPECT_EQ(grid.VisibleCols(), c.ColCount);
    }

    TScheduleGrid2 week;
    week.SetDaysCount(5);
    week.SetClipboardColCount(1);
    week.InitLayout(TScheduleGridLayout::loWeek);
    int32_t col = -1, row = -1;
    week.DayPosToColRow(7, 2, 3, col, row);
    EXPECT_EQ(col, 2);
    EXPECT_EQ(row, 3);
    int32_t day = -1, pos = -1;
    EXPECT_TRUE(week.ColRowToDayPos(4, 2, day, pos));
    EXPECT_EQ(day, 4);
    EXPECT_FALSE(week.ColRowToDayPos(5, 2, day, pos)); // the clipboard column
    EXPECT_EQ(week.DayBandsCount(), 0);
    EXPECT_EQ(week.DayToTopRow(3), 0);

    TScheduleGrid2 res;
    res.SetItemCount(10);
    res.SetPosPerDay(8);
    res.SetDaysCount(5);
    res.SetSubRowCount(2);
    res.InitLayout(TScheduleGridLayout::loRessources);
    res.DayPosToColRow(4, 2, 5, col, row);
    EXPECT_EQ(col, 4);
    EXPECT_EQ(row, 37);
    EXPECT_TRUE(res.ColRowToDayPos(4, 37, day, pos));
    EXPECT_EQ(day, 2);
    EXPECT_EQ(pos, 5);
    EXPECT_EQ(res.DayBandsCount(), 80 / 16);
    EXPECT_EQ(res.DayToTopRow(2), 16);
    EXPECT_EQ(res.DayToTopAbsRow(2), 32);
    EXPECT_EQ(res.RowToDay(20), 20 * 2 / 16);
    res.ClipboardPos(4, 2, 5, col, row);
    EXPECT_EQ(col, 2 + 10);
    EXPECT_EQ(row, 37);
    EXPECT_EQ(res.GetItemIndexAtCol(3), 3);
    EXPECT_EQ(res.DayIndexOf(-1, 3), -1);
    EXPECT_EQ(res.DayIndexOf(33, 3), 2);
}

TEST(SchedGrd2, LayoutsWithoutDayBandsNeverDivideByZero)
{
    for (TScheduleGridLayout layout : {TScheduleGridLayout::loNone, TScheduleGridLayout::loMatrix}) {
        TScheduleGrid2 grid;
        grid.InitLayout(layout);
        ASSERT_EQ(grid.DayAbsRowCount(), 0);
        int32_t day = -1, pos = -1;
        EXPECT_TRUE(grid.ColRowToDayPos(1, 3, day, pos));
        EXPECT_EQ(day, 0);
        EXPECT_EQ(grid.DayIndexOf(3, 1), 0);
        EXPECT_EQ(grid.RowToDay(3), 0);
        EXPECT_EQ(grid.TopDayIndex(), 0);
        EXPECT_EQ(grid.DayBandsCount(), 0);
        EXPECT_GE(grid.AbsDayPos(), -1);
    }
    // Without visible columns the cell width is 0, not a division fault.
    TScheduleGrid2 empty;
    EXPECT_EQ(empty.CellWidth(), 0);
    EXPECT_EQ(empty.CellHeight(), 1);
}

TEST(SchedGrd2, SettersGuardTheirValues)
{
    TScheduleGrid2 grid;
    grid.SetColCount(5);
    grid.SetColCount(0);
    grid.SetColCount(-2);
    EXPECT_EQ(grid.ColCount(), 5);
    grid.SetSubColCount(0);
    grid.SetSubRowCount(-1);
    EXPECT_EQ(grid.SubColCount(), 1);
    EXPECT_EQ(grid.SubRowCount(), 1);
    grid.SetClipboardColCount(-1);
    EXPECT_EQ(grid.ClipboardColCount(), 0);
    grid.SetMinCellWidth(9);
    EXPECT_EQ(grid.MinCellWidth(), 10);
    grid.SetMinCellWidth(12);
    EXPECT_EQ(grid.MinCellWidth(), 12);
    grid.SetVisibleCols(9);
    EXPECT_EQ(grid.VisibleCols(), 5);
}

TEST(SchedGrd2, LayoutChangeSeesTheOldLayoutAndFirstViewShowsAllColumns)
{
    TScheduleGrid2 grid;
    grid.resize(600, 430);
    TScheduleGridLayout seenOld = TScheduleGridLayout::loMatrix;
    TScheduleGridLayout seenCurrent = TScheduleGridLayout::loMatrix;
    grid.OnLayoutChange = [&](TScheduleGrid2* Sender, TScheduleGridLayout Old, TScheduleGridLayout) {
        seenOld = Old;
        seenCurrent = Sender->Layout();
    };
    grid.SetDaysCount(5);
    grid.InitLayout(TScheduleGridLayout::loWeek);
    EXPECT_EQ(seenOld, TScheduleGridLayout::loNone);
    EXPECT_EQ(seenCurrent, TScheduleGridLayout::loNone);
    EXPECT_EQ(grid.VisibleCols(), 5);
    EXPECT_FALSE(grid.FirstView());
    EXPECT_FALSE(grid.UseSmallFont());
    EXPECT_EQ(grid.font().pointSize(), 8);
    // The visible column count survives re-initialising the same layout.
    grid.SetVisibleCols(3);
    grid.InitLayout(TScheduleGridLayout::loWeek);
    EXPECT_EQ(grid.VisibleCols(), 3);
}

TEST(SchedGrd2, ShrinkingReducesVisibleRowsNotBelowOne)
{
    TGridFixture f(600, 430);
    TScheduleGrid2& grid = f.Grid;
    WeekGrid(grid, [] {});
    grid.SetMinCellHeight(40);
    grid.SetVisibleRows(8);
    // (430 - 20 - 30) / 8 = 47 >= 40 keeps eight rows.
    EXPECT_EQ(grid.VisibleRows(), 8);
    grid.resize(600, 300);
    // (300 - 50) / rows >= 40 holds for 6 rows (41), not for 7 (35).
    EXPECT_EQ(grid.VisibleRows(), 6);
    grid.resize(600, 60);
    EXPECT_EQ(grid.VisibleRows(), 1);
}

TEST(SchedGrd2, UpdatesNestAndEndOncePaintingOnce)
{
    TGridFixture f;
    TScheduleGrid2& grid = f.Grid;
    int contentChanged = 0;
    grid.OnContentChanged = [&](TScheduleGrid2*) { ++contentChanged; };
    const int32_t paintsBefore = grid.PaintCount();
    grid.BeginUpdate();
    grid.BeginUpdate();
    grid.SetDaysCount(5);
    grid.SetPosPerDay(8);
    grid.InitLayout(TScheduleGridLayout::loWeek);
    for (int i = 0; i < 20; ++i)
        AddItem(grid, i % 5, i % 8);
    grid.SetColSpace(5);
    grid.SetVisibleRows(8);
    grid.EndUpdate(true);
    EXPECT_EQ(grid.PaintCount(), paintsBefore);
    EXPECT_EQ(contentChanged, 0);
    grid.EndUpdate(true);
    EXPECT_EQ(grid.PaintCount(), paintsBefore + 1);
    EXPECT_EQ(contentChanged, 1);

    // EndUpdate(false) prepares the matrix and reports without painting.
    grid.BeginUpdate();
    grid.Reset();
    AddItem(grid, 2, 3);
    grid.EndUpdate(false);
    EXPECT_EQ(grid.PaintCount(), paintsBefore + 1);
    EXPECT_EQ(contentChanged, 2);
    EXPECT_NE(grid.GetDataAt(2, 3), nullptr);
}

TEST(SchedGrd2, UnbalancedEndUpdateIsClamped)
{
    TScheduleGrid2 grid;
    EXPECT_DEBUG_DEATH(grid.EndUpdate(false), "EndUpdate without BeginUpdate");
    EXPECT_EQ(grid.UpdateDepth(), 0);
    int ended = 0;
    grid.OnContentChanged = [&](TScheduleGrid2*) { ++ended; };
    grid.BeginUpdate();
    grid.EndUpdate(false);
    EXPECT_EQ(ended, 1);
}

TEST(SchedGrd2, TabSetIndexSetByTheHostRaisesNoEvent)
{
    TGridFixture f;
    TScheduleGrid2& grid = f.Grid;
    int tabChanges = 0;
    grid.OnTabSetChange = [&](TScheduleGrid2*) { ++tabChanges; };
    grid.BeginUpdate();
    grid.TabSetRegister() = QStringList{QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("#")};
    grid.SetTabSetIndex(2);
    EXPECT_EQ(grid.TabSetIndex(), 2); // inside the update: the index to come
    grid.EndUpdate(true);
    EXPECT_EQ(grid.TabSetIndex(), 2);
    // Same tabs, a new index inside an update, then one outside.
    grid.BeginUpdate();
    grid.SetTabSetIndex(1);
    grid.EndUpdate(true);
    EXPECT_EQ(grid.TabSetIndex(), 1);
    grid.SetTabSetIndex(0);
    EXPECT_EQ(grid.ChildControls()->TabSet()->currentIndex(), 0);
    // Beyond the tabs: the tab set keeps its index.
    grid.SetTabSetIndex(5);
    EXPECT_EQ(grid.TabSetIndex(), 0);
    EXPECT_EQ(tabChanges, 0);
}

TEST(SchedGrd2, TabSetIsRebuiltOnlyWhenTheRegisterChanged)
{
    TGridFixture f;
    TScheduleGrid2& grid = f.Grid;
    int tabChanges = 0;
    grid.OnTabSetChange = [&](TScheduleGrid2*) { ++tabChanges; };
    QTabBar* tabs = grid.ChildControls()->TabSet();

    grid.BeginUpdate();
    grid.TabSetRegister() = QStringList{QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("#")};
    grid.EndUpdate(true);
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("#"));
    EXPECT_EQ(tabChanges, 0);

    tabs->setCurrentIndex(2);
    EXPECT_EQ(tabChanges, 1);
    grid.BeginUpdate();
    tabs->setCurrentIndex(1); // changed while the handler is detached
    EXPECT_EQ(tabChanges, 1);
    grid.EndUpdate(true);
    EXPECT_EQ(tabs->currentIndex(), 1); // same register: not rebuilt

    grid.BeginUpdate(); // remembers index 1
    grid.TabSetRegister() = QStringList{QStringLiteral("A"), QStringLiteral("B")};
    tabs->setCurrentIndex(0);
    grid.EndUpdate(true);
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(tabChanges, 1);
}

TEST(SchedGrd2, ResetEmptiesTheGridButKeepsTheLayout)
{
    TGridFixture f;
    TScheduleGrid2& grid = f.Grid;
    WeekGrid(grid, [&] {
        AddItem(grid, 1, 1);
        grid.Labels()->Add();
        grid.Markers()->Add();
        grid.MarkerLines()->Add();
        grid.Events()->Add();
    });
    grid.SetFocusedItem(grid.Items()->GetItem(0));
    grid.Reset();
    EXPECT_EQ(grid.Items()->Count(), 0);
    EXPECT_EQ(grid.Labels()->Count(), 0);
    EXPECT_EQ(grid.Markers()->Count(), 0);
    EXPECT_EQ(grid.MarkerLines()->Count(), 0);
    EXPECT_EQ(grid.Events()->Count(), 0);
    EXPECT_EQ(grid.FocusedItem(), nullptr);
    EXPECT_EQ(grid.Layout(), TScheduleGridLayout::loWeek);
    EXPECT_EQ(grid.ColCount(), 5);
}

TEST(SchedGrd2, PendingCellsAreNeverListed)
{
    TScheduleGrid2 grid;
    EXPECT_TRUE(grid.FindInvalidateCell(3, 0, 2, 0));
    grid.InvalidateCell(1, 0, 1, 0);
    EXPECT_TRUE(grid.FindInvalidateCell(3, 0, 2, 0));
}

TEST(SchedGrd2, ScrollBarsFollowTheVisibleRange)
{
    TGridFixture f(600, 430);
    TScheduleGrid2& grid = f.Grid;
    grid.BeginUpdate();
    grid.SetItemCount(3);
    grid.SetPosPerDay(8);
    grid.SetDaysCount(5);
    grid.InitLayout(TScheduleGridLayout::loRessources);
    grid.SetVisibleRows(40);
    grid.EndUpdate(true);
    ASSERT_EQ(grid.RowCount(), 40);
    // Forty rows fit only with cells of at least one pixel: (430 - 50) / 40.
    ASSERT_EQ(grid.VisibleRows(), 40);
    EXPECT_FALSE(grid.VScrollbar()->isVisible());

    grid.SetVisibleRows(10);
    grid.SetTopRow(30);
    EXPECT_TRUE(grid.VScrollbar()->isVisible());
    EXPECT_EQ(grid.VScrollbar()->minimum(), 0);
    EXPECT_EQ(grid.VScrollbar()->value(), 30);
    EXPECT_EQ(grid.VScrollbar()->pageStep(), 10);
    // Qt's maximum is where the last page begins: rows 30 .. 39 are the last.
    EXPECT_EQ(grid.VScrollbar()->maximum(), 30);

    grid.VScrollbar()->setValue(12);
    EXPECT_EQ(grid.TopRow(), 12);
    EXPECT_FALSE(grid.HScrollbar()->isVisible());
}

TEST(SchedGrd2, MatrixPlacesParallelItems)
{
    TGridFixture f;
    TScheduleGrid2& grid = f.Grid;
    TScheduleGrid2 *g = &grid;
    TScheduleGrid2Item *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr, *e = nullptr;
    WeekGrid(grid, [&] {
        // Two items starting in the same cell.
        a = AddItem(*g, 0, 0, 1, QStringLiteral("A"));
        b = AddItem(*g, 0, 0, 1, QStringLiteral("B"));
        // One item over rows 0 and 1 and one in row 1.
        c = AddItem(*g, 1, 0, 2, QStringLiteral("C"));
        d = AddItem(*g, 1, 1, 1, QStringLiteral("D"));
        // A lone item.
        e = AddItem(*g, 3, 4, 1, QStringLiteral("E"));
    });
    EXPECT_EQ(a->CellPos(), 0);
    EXPECT_EQ(b->CellPos(), 1);
    EXPECT_EQ(a->MaxCellPos(), 1);
    EXPECT_EQ(b->MaxCellPos(), 1);
    EXPECT_EQ(c->CellPos(), 0);
    EXPECT_EQ(d->CellPos(), 1);
    EXPECT_EQ(c->MaxCellPos(), 1);
    EXPECT_EQ(d->MaxCellPos(), 1);
    EXPECT_EQ(e->CellPos(), 0);
    EXPECT_EQ(e->MaxCellPos(), 0);
    EXPECT_EQ(grid.MaxCellGroup(), 1);

    TScheduleGrid2Items* items = grid.Items();
    EXPECT_EQ(items->Find(0, 0, 0, 0, -1), a);
    EXPECT_EQ(items->Find(0, 0, 0, 0, 1), b);
    EXPECT_EQ(items->Find(1, 0, 1, 0, 1), d);
    EXPECT_EQ(items->Find(1, 0, 1, 0, 0), c);
    EXPECT_EQ(items->Find(2, 0, 0, 0, -1), nullptr);
    EXPECT_EQ(items->Find(9, 0, 0, 0, -1), nullptr);
    EXPECT_EQ(items->Find(-1, 0, 0, 0, -1), nullptr);

    auto cell = items->GetOverlappedItems(1, 1);
    ASSERT_EQ(cell->Count(), 2);
    EXPECT_EQ(cell->Items(0), c);
    EXPECT_EQ(cell->Items(1), d);
    EXPECT_EQ(cell->FirstFreeCellPos(), 2);
    EXPECT_EQ(cell->MaxCellPos(), 1);
    // The item form starts at the matrix item of d's first cell (c), then d.
    auto around = items->GetOverlappedItems(d);
    ASSERT_EQ(around->Count(), 2);
    EXPECT_EQ(around->Items(0), c);
    EXPECT_EQ(items->GetOverlappedItems(2, 2)->Count(), 0);
    EXPECT_EQ(items->FindData(nullptr), a);
}

TEST(SchedGrd2, TallerParallelItemSortsFirst)
{
    TGridFixture f;
    TScheduleGrid2& grid = f.Grid;
    TScheduleGrid2 *g = &grid;
    TScheduleGrid2Item *a = nullptr, *b = nullptr;
    WeekGrid(grid, [&] {
        b = AddItem(*g, 2, 0, 2, QStringLiteral("A"));
        a = AddItem(*g, 2, 0, 3, QStringLiteral("Z"));
    });
    EXPECT_EQ(grid.SortedItems().front(), a);
    EXPECT_EQ(a->CellPos(), 0);
    EXPECT_EQ(b->CellPos(), 1);
    EXPECT_EQ(grid.GetDataAt(2, 2), a);

    // Without CompactParallels the sort key decides: category letter, texts.
    EXPECT_LT(CompareGridItems(a, b), 0);
    grid.SetCompactParallels(false);
    EXPECT_GT(CompareGridItems(a, b), 0);
}

TEST(SchedGrd2, NegativeGroupsAreListedOnlyFirst)
{
    TGridFixture f;
    TScheduleGrid2& grid = f.Grid;
    TScheduleGrid2 *g = &grid;
    WeekGrid(grid, [&] {
        AddItem(*g, 0, 0, 1, QStringLiteral("A"))->SetOverlappedGroup(-1);
        AddItem(*g, 0, 0, 1, QStringLiteral("B"))->SetOverlappedGroup(-2);
        AddItem(*g, 0, 0, 1, QStringLiteral("C"))->SetOverlappedGroup(4);
    });
    auto list = grid.Items()->GetOverlappedItems(0, 0);
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ(list->Items(0)->TextLines()->AsString(), QStringLiteral("A"));
    EXPECT_EQ(list->Items(1)->TextLines()->AsString(), QStringLiteral("C"));
    EXPECT_EQ(list->GetHighestGroup(0, 0), 4);
    EXPECT_EQ(list->GetHighestGroup(1, 0), -1);
}

TEST(SchedGrd2, MarkerMatrixKeepsTheHighestLevel)
{
    TGridFixture f;
    TScheduleGrid2& grid = f.Grid;
    TScheduleGrid2 *g = &grid;
    TCellMarker *low = nullptr, *high = nullptr, *same = nullptr;
    WeekGrid(grid, [&] {
        low = g->Markers()->Add();
        low->SetCol(2);
        low->SetRow(3);
        low->SetLevel(1);
        high = g->Markers()->Add();
        high->SetCol(2);
        high->SetRow(3);
        high->SetLevel(4);
        same = g->Markers()->Add();
        same->SetCol(2);
        same->SetRow(3);
        same->SetLevel(4);
    });
    EXPECT_EQ(grid.Markers()->Find(2, 3, 0), high);
    EXPECT_EQ(grid.Markers()->Find(1, 3, 0), nullptr);
    EXPECT_EQ(grid.Markers()->Find(2, 99, 0), nullptr);
    EXPECT_EQ(grid.Markers()->Find(-1, 3, 0), nullptr);

    // Free slots are painted only where no marker stands.
    grid.SetShowFreeSlots(true);
    QString t1, t2;
    TColor color = 0;
    grid.DoGetCellAttr(2, 0, 3, 0, t1, t2, color);
    EXPECT_EQ(color, grid.BkgrdColor());
    grid.DoGetCellAttr(1, 0, 3, 0, t1, t2, color);
    EXPECT_EQ(color, grid.FreeSlotColor());
}

// ---------------------------------------------------------------------------
// Drawing helpers, child buttons, matrix and painting

namespace tSchedGrd2_ {

QRgb PixelAt(const QImage& AImage, const QPoint& APoint)
{
    return AImage.pixel(APoint) & 0xFFFFFF;
}

using GridTestSupport::CellCentre;
using GridTestSupport::Rgb;

} // namespace tSchedGrd2_

TEST(SchedGrd2, DrawingHelperValues)
{
    EXPECT_TRUE(InRange(5, 5, 5));
    EXPECT_FALSE(InRange(4, 5, 7));
    EXPECT_TRUE(InRange(7, 5, 7));
    struct
    {
        TColor Color;
        TColor Expected;
    } const contrast[] = {{clBlack, clWhite}, {clWhite, clBlack}, {clNavy, clWhite}, {clYellow, clBlack}};
    for (const auto& c : contrast)
        EXPECT_EQ(GridContrastTextColor(c.Color, clBlack), c.Expected) << std::hex << c.Color;
    // Red and blue change places, alpha is opaque.
    EXPECT_EQ(uint32_t(GridColorToARGB(0x123456)), 0xFF563412u);
    EXPECT_EQ(GridAdjustLuma(clWhite, 20), clWhite);
    EXPECT_EQ(GridAdjustLuma(clBlack, -20), clBlack);
}

TEST(SchedGrd2, FilledWeekGridShowsCellsItemsAndMarkers)
{
    TGridFixture f(900, 500);
    TScheduleGrid2& grid = f.Grid;
    TScheduleGrid2* g = &grid;
    grid.SetGradientItemBackground(false);
    TScheduleGrid2Item* lime = nullptr;
    WeekGrid(grid, [&] {
        lime = AddItem(*g, 1, 2);
        lime->SetColor(clLime);
        TScheduleGrid2Item* tall = AddItem(*g, 3, 1, 3);
        tall->SetColor(clAqua);
        TCellMarker* marker = g->Markers()->Add();
        marker->SetCol(4);
        marker->SetRow(5);
        marker->SetColor(clFuchsia);
    });
    grid.SetVisibleRows(8);
    const QImage& image = grid.RenderContent();
    EXPECT_EQ(image.size(), grid.size());
    EXPECT_EQ(PixelAt(image, CellCentre(grid, 0, 0)), Rgb(grid.BkgrdColor()));
    EXPECT_EQ(PixelAt(image, CellCentre(grid, 1, 2)), Rgb(clLime));
    // The tall item covers rows 1 to 3 of its column; row 4 is empty again.
    for (int32_t row = 1; row <= 3; ++row)
        EXPECT_EQ(PixelAt(image, CellCentre(grid, 3, row)), Rgb(clAqua)) << row;
    EXPECT_EQ(PixelAt(image, CellCentre(grid, 3, 4)), Rgb(grid.BkgrdColor()));
    EXPECT_EQ(PixelAt(image, CellCentre(grid, 4, 5)), Rgb(clFuchsia));
    // The painted rectangle of the item is stored back.
    QRect cell;
    grid.GetCellRect(1, 0, 2, 0, 1, 1, cell);
    EXPECT_EQ(lime->Left(), cell.left());
    EXPECT_EQ(lime->Top(), cell.top());
    // What the widget shows is the same picture.
    const QImage shown = grid.grab().toImage();
    EXPECT_EQ(PixelAt(shown, CellCentre(grid, 1, 2)), Rgb(clLime));
}

TEST(SchedGrd2, ParallelItemsShareTheCellUnlessOverlapping)
{
    TGridFixture f(900, 500);
    TScheduleGrid2& grid = f.Grid;
    TScheduleGrid2* g = &grid;
    grid.SetGradientItemBackground(false);
    WeekGrid(grid, [&] {
        AddItem(*g, 0, 0, 1, QStringLiteral("A"))->SetColor(clLime);
        AddItem(*g, 0, 0, 1, QStringLiteral("B"))->SetColor(clAqua);
    });
    ASSERT_GE(grid.CellWidth(), 100);
    QRect cell;
    grid.GetCellRect(0, 0, 0, 0, 1, 1, cell);
    const int32_t w = cell.width() - grid.ColSpace();
    const QPoint leftQuarter(cell.left() + w / 4, cell.bottom() - 4);
    const QPoint rightQuarter(cell.left() + 3 * w / 4, cell.bottom() - 4);
    // Overlapping (the default): the first item across the full cell.
    QImage image = grid.RenderContent();
    EXPECT_EQ(PixelAt(image, leftQuarter), Rgb(clLime));
    EXPECT_EQ(PixelAt(image, rightQuarter), Rgb(clLime));
    grid.SetAlwaysOverlapping(false);
    image = grid.RenderContent();
    EXPECT_EQ(PixelAt(image, leftQuarter), Rgb(clLime));
    EXPECT_EQ(PixelAt(image, rightQuarter), Rgb(clAqua));
}

TEST(SchedGrd2, MatrixTableOfItemsToCellPositions)
{
    TGridFixture f;
    TScheduleGrid2& grid = f.Grid;
    TScheduleGrid2* g = &grid;
    struct TCase
    {
        int32_t Col, Row, Height;
        int32_t CellPos, MaxCellPos;
    };
    // Hand computed: a run of four in one cell; a tall item with a shorter
    // one beside it and a third in its last row (counts are per cell, so
    // the third is the second there); a lone item.
    const TCase cases[] = {
        {0, 0, 1, 0, 3}, {0, 0, 1, 1, 3}, {0, 0, 1, 2, 3}, {0, 0, 1, 3, 3},
        {2, 0, 3, 0, 1}, {2, 0, 2, 1, 1}, {2, 2, 1, 1, 1}, {4, 7, 1, 0, 0},
    };
    std::vector<TScheduleGrid2Item*> items;
    WeekGrid(grid, [&] {
        for (const TCase& c : cases)
            items.push_back(AddItem(*g, c.Col, c.Row, c.Height, QString::number(items.size())));
    });
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i]->CellPos(), cases[i].CellPos) << i;
        EXPECT_EQ(items[i]->MaxCellPos(), cases[i].MaxCellPos) << i;
    }
    EXPECT_EQ(grid.MaxCellGroup(), 3);
    EXPECT_EQ(grid.Matrix()->GetItem(0, 0), items[0]);
    EXPECT_EQ(grid.Matrix()->GetItem(2, 2), items[4]);
    EXPECT_EQ(grid.Matrix()->GetItem(1, 0), nullptr);
}

TEST(SchedGrd2, MatrixIsRebuiltOnlyWhenSomethingChanged)
{
    TGridFixture f;
    TScheduleGrid2& grid = f.Grid;
    TScheduleGrid2* g = &grid;
    WeekGrid(grid, [&] { AddItem(*g, 0, 0); });
    const int32_t builds = grid.MatrixBuildCount();
    grid.RenderContent();
    grid.RenderContent();
    EXPECT_EQ(grid.MatrixBuildCount(), builds);
    // An item added outside an update is noticed.
    AddItem(grid, 1, 1);
    grid.RenderContent();
    EXPECT_EQ(grid.MatrixBuildCount(), builds + 1);
    grid.BeginUpdate();
    grid.EndUpdate(false);
    EXPECT_EQ(grid.MatrixBuildCount(), builds + 2);
    // A larger grid starts with cleared counts: the lone item is alone.
    grid.BeginUpdate();
    grid.Reset();
    grid.SetDaysCount(7);
    grid.InitLayout(TScheduleGridLayout::loWeek);
    TScheduleGrid2Item* lone = AddItem(grid, 6, 3);
    grid.EndUpdate(true);
    EXPECT_EQ(lone->CellPos(), 0);
    EXPECT_EQ(lone->MaxCellPos(), 0);
}

TEST(SchedGrd2, BufferFollowsTheWidgetBeyondTheScreen)
{
    TGridFixture f(2600, 1700);
    TScheduleGrid2& grid = f.Grid;
    TScheduleGrid2* g = &grid;
    grid.SetGradientItemBackground(false);
    TScheduleGrid2Item* last = nullptr;
    WeekGrid(grid, [&] {
        last = AddItem(*g, 4, 7);
        last->SetColor(clLime);
    });
    grid.SetVisibleRows(8);
    const QImage& image = grid.RenderContent();
    ASSERT_EQ(image.size(), QSize(2600, 1700));
    const QPoint centre = CellCentre(grid, 4, 7);
    ASSERT_GT(centre.y(), 1200);
    EXPECT_EQ(PixelAt(image, centre), Rgb(clLime));
}

TEST(SchedGrd2, ChildButtonsShowHintAndZoom)
{
    TGridFixture f;
    TScheduleGrid2& grid = f.Grid;
    TChildControls* child = grid.ChildControls();
    for (int i = 0; i < 8; ++i)
        ASSERT_NE(child->Buttons(TButtonType(i)), nullptr);
    EXPECT_FALSE(grid.ShowSizeButtons());
    grid.SetShowSizeButtons(true);
    EXPECT_TRUE(grid.ShowSizeButtons());
    EXPECT_TRUE(child->Buttons(TButtonType::btVIncFontSize)->isVisible());
    QStringList hints;
    for (int i = 0; i < 10; ++i)
        hints << QStringLiteral("Hinweis %1").arg(i);
    grid.SetButtonHints(hints);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(child->Buttons(TButtonType(i))->toolTip(), hints.at(i));

    // A day-band layout with 8 positions per day and 24 visible rows.
    grid.BeginUpdate();
    grid.SetPosPerDay(8);
    grid.SetDaysCount(5);
    grid.SetItemCount(3);
    grid.InitLayout(TScheduleGridLayout::loRessources);
    grid.EndUpdate(true);
    grid.resize(600, 2000);
    grid.SetVisibleRows(24);
    ASSERT_EQ(grid.VisibleRows(), 24);
    int clicks = 0;
    grid.OnButtonClick = [&](TMarletButton*) { ++clicks; };
    child->ButtonClick(child->Buttons(TButtonType::btVZoomPlus));
    EXPECT_EQ(grid.VisibleRows(), 16);
    EXPECT_EQ(clicks, 1);
    const int size = grid.font().pointSize();
    child->ButtonClick(child->Buttons(TButtonType::btVIncFontSize));
    EXPECT_EQ(grid.font().pointSize(), size + 1);
    const int cols = grid.VisibleCols();
    child->ButtonClick(child->Buttons(TButtonType::btHZoomPlus));
    EXPECT_EQ(grid.VisibleCols(), cols - 1);
}

// ---------------------------------------------------------------------------
// Input

TEST(SchedGrd2, KeysMoveTheFocusOnlyWhenThereIsOne)
{
    TGridFixture f(900, 600);
    TScheduleGrid2& grid = f.Grid;
    TScheduleGrid2* g = &grid;
    TScheduleGrid2Item* tall = nullptr;
    WeekGrid(grid, [&] { tall = AddItem(*g, 1, 1, 3, QStringLiteral("T")); });
    grid.SetVisibleRows(8);
    int changes = 0;
    grid.OnFocusChanged = [&](TScheduleGrid2*, int32_t, int32_t, int32_t, int32_t) { ++changes; };
    // No focus yet: the arrows do nothing.
    QTest::keyClick(&grid, Qt::Key_Down);
    QTest::keyClick(&grid, Qt::Key_Left);
    EXPECT_EQ(grid.Col(), -1);
    EXPECT_EQ(grid.Row(), -1);
    EXPECT_EQ(changes, 0);
    // A click on the item focuses it.
    QRect r;
    grid.GetCellRect(1, 0, 2, 0, 1, 1, r);
    QTest::mouseClick(&grid, Qt::LeftButton, Qt::NoModifier, r.center());
    EXPECT_EQ(grid.FocusedItem(), tall);
    EXPECT_EQ(grid.Col(), 1);
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(changes, 1);
    // Down jumps below the item of height 3, right one column.
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.Row(), 4);
    EXPECT_EQ(grid.FocusedItem(), nullptr);
    QTest::keyClick(&grid, Qt::Key_Right);
    EXPECT_EQ(grid.Col(), 2);
    QTest::keyClick(&grid, Qt::Key_Home);
    EXPECT_EQ(grid.Row(), 0);
    // A key handler that clears the key suppresses the move.
    grid.OnKeyDown = [](TScheduleGrid2*, int& Key, Qt::KeyboardModifiers) { Key = 0; };
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.Row(), 0);
    // Shift and a left click do not move the focus.
    grid.GetCellRect(4, 0, 6, 0, 1, 1, r);
    QTest::mouseClick(&grid, Qt::LeftButton, Qt::ShiftModifier, r.center());
    EXPECT_EQ(grid.Col(), 2);
    QTest::mouseClick(&grid, Qt::LeftButton, Qt::NoModifier, r.center());
    EXPECT_EQ(grid.Col(), 4);
    EXPECT_EQ(grid.Row(), 6);
    // The focus cell is painted in the focus colour.
    const QImage& image = grid.RenderContent();
    EXPECT_EQ(PixelAt(image, r.center()), Rgb(grid.FocusColor()));
}

TEST(SchedGrd2, MouseEventsFollowTheGridsOwnHandling)
{
    TGridFixture f(900, 600);
    TScheduleGrid2& grid = f.Grid;
    TScheduleGrid2* g = &grid;
    TScheduleGrid2Item* second = nullptr;
    WeekGrid(grid, [&] {
        AddItem(*g, 1, 1, 1, QStringLiteral("A"));
        second = AddItem(*g, 2, 3, 1, QStringLiteral("B"));
    });
    grid.SetVisibleRows(8);
    QStringList events;
    grid.OnFocusChanged = [&](TScheduleGrid2*, int32_t, int32_t, int32_t, int32_t) { events << "focus"; };
    grid.OnClick = [&](TScheduleGrid2*) { events << "click"; };
    grid.OnMouseDown = [&](TScheduleGrid2*, Qt::MouseButton B, Qt::KeyboardModifiers, int32_t, int32_t) {
        events << (B == Qt::LeftButton ? "down" : "rightdown");
    };
    grid.OnMouseUp = [&](TScheduleGrid2*, Qt::MouseButton, Qt::KeyboardModifiers, int32_t, int32_t) {
        events << "up";
    };
    QRect a, b;
    grid.GetCellRect(1, 0, 1, 0, 1, 1, a);
    grid.GetCellRect(2, 0, 3, 0, 1, 1, b);
    // Left: the focus, the click, then the mouse-down event; then the up.
    QTest::mousePress(&grid, Qt::LeftButton, Qt::NoModifier, a.center());
    QTest::mouseRelease(&grid, Qt::LeftButton, Qt::NoModifier, a.center());
    EXPECT_EQ(events, QStringList({"focus", "click", "down", "up"}));
    events.clear();
    // Shift and left: only the mouse-down event, the focus stays.
    QTest::mousePress(&grid, Qt::LeftButton, Qt::ShiftModifier, b.center());
    QTest::mouseRelease(&grid, Qt::LeftButton, Qt::ShiftModifier, b.center());
    EXPECT_EQ(events, QStringList({"down", "up"}));
    EXPECT_EQ(grid.Col(), 1);
    events.clear();
    // Right: focus, click, mouse-down; the middle button fires nothing.
    QTest::mousePress(&grid, Qt::RightButton, Qt::NoModifier, b.center());
    QTest::mouseRelease(&grid, Qt::RightButton, Qt::NoModifier, b.center());
    EXPECT_EQ(events, QStringList({"focus", "click", "rightdown", "up"}));
    EXPECT_EQ(grid.FocusedItem(), second);
    events.clear();
    QTest::mousePress(&grid, Qt::MiddleButton, Qt::NoModifier, a.center());
    QTest::mouseRelease(&grid, Qt::MiddleButton, Qt::NoModifier, a.center());
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(grid.FocusedItem(), second);
}

TEST(SchedGrd2, WheelScrollsAndDragDropsOnACell)
{
    TGridFixture f(900, 600);
    TScheduleGrid2& grid = f.Grid;
    TScheduleGrid2* g = &grid;
    TScheduleGrid2Item* item = nullptr;
    WeekGrid(grid, [&] { item = AddItem(*g, 0, 1, 1, QStringLiteral("D")); });
    grid.SetVisibleRows(4);
    ASSERT_EQ(grid.TopRow(), 0);
    auto wheel = [&](int ADelta) {
        QWheelEvent event(QPointF(300, 200), grid.mapToGlobal(QPointF(300, 200)), QPoint(), QPoint(0, ADelta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&grid, &event);
    };
    wheel(-120);
    EXPECT_EQ(grid.TopRow(), 1);
    wheel(-120);
    EXPECT_EQ(grid.TopRow(), 2);
    wheel(120);
    EXPECT_EQ(grid.TopRow(), 1);
    grid.SetTopRow(0);

    int32_t dropCol = -1, dropRow = -1;
    TScheduleGrid2Item* dropped = nullptr;
    // Items are dragged by their data object.
    int data = 0;
    item->SetData(&data);
    grid.SetAllowDragging(true);
    grid.OnItemDrop = [&](TScheduleGrid2*, TScheduleGrid2Item* AItem, int32_t ACol, int32_t ARow) {
        dropped = AItem;
        dropCol = ACol;
        dropRow = ARow;
    };
    QRect from, to;
    grid.GetCellRect(0, 0, 1, 0, 1, 1, from);
    grid.GetCellRect(3, 0, 2, 0, 1, 1, to);
    // The platform's drag loop: the drag goes over the target cell and is
    // dropped there.
    int drags = 0;
    grid.DragExecHook = [&](QDrag* ADrag) {
        ++drags;
        return GridTestSupport::DeliverDrop(grid, to.center(), ADrag->mimeData());
    };
    QTest::mousePress(&grid, Qt::LeftButton, Qt::NoModifier, from.center());
    // Four pixels start nothing; then the drag to the target cell.
    QTest::mouseMove(&grid, from.center() + QPoint(4, 0));
    QTest::mouseRelease(&grid, Qt::LeftButton, Qt::NoModifier, from.center() + QPoint(4, 0));
    EXPECT_EQ(drags, 0);
    EXPECT_EQ(dropped, nullptr);
    QTest::mousePress(&grid, Qt::LeftButton, Qt::NoModifier, from.center());
    QMouseEvent move(QEvent::MouseMove, QPointF(to.center()), grid.mapToGlobal(QPointF(to.center())), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&grid, &move);
    QTest::mouseRelease(&grid, Qt::LeftButton, Qt::NoModifier, to.center());
    EXPECT_EQ(drags, 1);
    EXPECT_EQ(dropped, item);
    EXPECT_EQ(dropCol, 3);
    EXPECT_EQ(dropRow, 2);
    // The host turns the cell into its day and period.
    int32_t day = -1, pos = -1;
    ASSERT_TRUE(grid.ColRowToDayPos(dropCol, dropRow, day, pos));
    EXPECT_EQ(day, 3);
    EXPECT_EQ(pos, 2);
}

TEST(SchedGrd2, RowHeaderWidthIsFittedAtLayoutTime)
{
    TGridFixture f(900, 600);
    TScheduleGrid2& grid = f.Grid;
    WeekGrid(grid, [] {});
    const int32_t fitted = grid.LeftHeaderWidth();
    EXPECT_GT(fitted, 44); // "Mo__12:00" is wider than 40 pixels at 8 points
    // A short pattern gives the smallest header, 40 + 4 pixels.
    grid.SetLeftHeaderPattern(QStringLiteral("1"));
    EXPECT_EQ(grid.LeftHeaderWidth(), 44);
    // Painting does not change it, a larger font does.
    grid.RenderContent();
    EXPECT_EQ(grid.LeftHeaderWidth(), 44);
    grid.SetLeftHeaderPattern(QStringLiteral("Mo__12:00"));
    EXPECT_EQ(grid.LeftHeaderWidth(), fitted);
    QFont big = grid.font();
    big.setPointSize(16);
    grid.SetGridFont(big);
    EXPECT_GT(grid.LeftHeaderWidth(), fitted);
}

TEST(SchedGrd2, HeadersAndCalendarButtonsArePlaced)
{
    TGridFixture f(900, 600);
    TScheduleGrid2& grid = f.Grid;
    grid.SetFlatGrid(true);
    grid.OnGetTopHeaderAttr = [](TScheduleGrid2*, int32_t ACol, int32_t, QString& Text1, QString&, TColor& AColor) {
        Text1 = QStringLiteral("Tag %1").arg(ACol);
        if (ACol == 2)
            AColor = clLime;
    };
    grid.BeginUpdate();
    grid.SetDaysCount(5);
    grid.SetPosPerDay(8);
    grid.InitLayout(TScheduleGridLayout::loWeek);
    grid.SetCalendarRowsCount(3);
    TCalEvent* event = grid.Events()->Add();
    event->SetCol(1);
    event->SetRow(2);
    event->SetCaption(QStringLiteral("Ausflug"));
    grid.EndUpdate(true);
    ASSERT_NE(event->Button(), nullptr);
    const QRect band = grid.GetCalendarHeaderRect(1);
    EXPECT_EQ(event->Button()->geometry(), QRect(band.x() + 1, band.y() + 52, band.width() - 4, 24));
    EXPECT_TRUE(event->Button()->isVisible());
    const QImage& image = grid.RenderContent();
    // The column header of column 2 takes its highlight colour; probe off the
    // centred text, near the left edge.
    const QRect header = grid.GetTopHeaderRect(2);
    EXPECT_EQ(PixelAt(image, QPoint(header.x() + 3, header.center().y())), Rgb(clLime));
    const QRect other = grid.GetTopHeaderRect(0);
    EXPECT_EQ(PixelAt(image, QPoint(other.x() + 3, other.center().y())), Rgb(grid.HeaderBkgrdColor()));
    // Reset frees the event buttons with their events.
    QPointer<TMarletButton> button(event->Button());
    grid.Reset();
    EXPECT_TRUE(button.isNull());
}

TEST(SchedGrd2, ItemsShowSymbolsTimeStripesAndFrames)
{
    TGridFixture f(900, 600);
    TScheduleGrid2& grid = f.Grid;
    TScheduleGrid2* g = &grid;
    grid.SetGradientItemBackground(false);
    std::vector<QImage> images;
    for (TColor color : {clBlue, clRed}) {
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(ColorToQColor(color));
        images.push_back(image);
    }
    grid.SetImageList(&images);
    TScheduleGrid2Item *symbols = nullptr, *timed = nullptr, *marked = nullptr;
    WeekGrid(grid, [&] {
        symbols = AddItem(*g, 0, 0);
        symbols->SetColor(clLime);
        symbols->Symbols()->Add()->SetImage(1);
        TSymbol* bottom = symbols->Symbols()->Add();
        bottom->SetImage(0);
        bottom->SetAlignment(TSymbolAlignment::saBottom);
        timed = AddItem(*g, 1, 0);
        timed->SetColor(clLime);
        timed->SetTimelineOffset(0.5);
        timed->SetTimelineHeight(0.25);
        marked = AddItem(*g, 2, 0);
        marked->SetColor(clLime);
        marked->SetStrikeOut(true);
    });
    grid.SetVisibleRows(8);
    const QImage& image = grid.RenderContent();
    // A top symbol at the top right, a bottom symbol at the bottom right.
    const QRect a(QPoint(symbols->Left(), symbols->Top()), QPoint(symbols->Right() - 1, symbols->Bottom() - 1));
    EXPECT_EQ(PixelAt(image, QPoint(a.right() - 2 - 8, a.top() + 1 + 8)), Rgb(clRed));
    EXPECT_EQ(PixelAt(image, QPoint(a.right() - 4 - 8, a.bottom() - 2 - 8)), Rgb(clBlue));
    EXPECT_EQ(PixelAt(image, a.center() - QPoint(30, 0)), Rgb(clLime));
    EXPECT_TRUE(symbols->Icons());
    // The time stripe: white above the middle, the time-line colour in the
    // second quarter from the middle, white again below.
    const int32_t x = timed->Left() + 2;
    const int32_t top = timed->Top(), h = timed->Bottom() + 1 - timed->Top();
    EXPECT_EQ(PixelAt(image, QPoint(x, top + h / 4)), Rgb(clWhite));
    EXPECT_EQ(PixelAt(image, QPoint(x, top + h * 5 / 8)), Rgb(grid.TimeLineColor()));
    EXPECT_EQ(PixelAt(image, QPoint(x, top + h * 7 / 8)), Rgb(clWhite));
    EXPECT_EQ(PixelAt(image, QPoint(timed->Left() + 20, top + h / 2)), Rgb(clLime));
    // A struck-out item shows a hatch instead of its colour.
    const QPoint centre((marked->Left() + marked->Right()) / 2, (marked->Top() + marked->Bottom()) / 2);
    bool anyLime = false;
    for (int dy = 0; dy < 8; ++dy)
        anyLime = anyLime || PixelAt(image, centre + QPoint(0, dy)) == Rgb(clLime);
    EXPECT_FALSE(anyLime);
}

TEST(SchedGrd2, ArrowPointsFromItemToItsTarget)
{
    TGridFixture f(900, 600);
    TScheduleGrid2& grid = f.Grid;
    TScheduleGrid2* g = &grid;
    grid.SetShowArrows(true);
    TScheduleGrid2Item* from = nullptr;
    WeekGrid(grid, [&] {
        from = AddItem(*g, 1, 0);
        TScheduleGrid2Item* to = AddItem(*g, 1, 4);
        from->SetToItem(to);
    });
    grid.SetVisibleRows(8);
    const QImage& image = grid.RenderContent();
    // The shaft runs down the middle of the column between the two items.
    QRect cell;
    grid.GetCellRect(1, 0, 2, 0, 1, 1, cell);
    const int32_t x = cell.x() + cell.width() / 2;
    EXPECT_EQ(PixelAt(image, QPoint(x, cell.center().y())), Rgb(grid.ArrowColor()));
    grid.ClearArrows();
    EXPECT_EQ(from->ToItem(), nullptr);
    EXPECT_EQ(from->ToCol(), -1);
}

TEST(SchedGrd2, DropDownListsParallelItemsAndBringsTheChoiceToFront)
{
    TGridFixture f(900, 600);
    TScheduleGrid2& grid = f.Grid;
    TScheduleGrid2* g = &grid;
    int dataA = 1, dataB = 2;
    TScheduleGrid2Item *a = nullptr, *b = nullptr;
    WeekGrid(grid, [&] {
        a = AddItem(*g, 0, 0, 1, QStringLiteral("A"));
        a->SetData(&dataA);
        b = AddItem(*g, 0, 0, 1, QStringLiteral("B"));
        b->SetData(&dataB);
    });
    QRect cell;
    grid.GetCellRect(0, 0, 0, 0, 1, 1, cell);
    int dropDowns = 0;
    grid.OnDropDown = [&](TScheduleGrid2*) { ++dropDowns; };
    QTest::mouseClick(&grid, Qt::LeftButton, Qt::ControlModifier, cell.center());
    ASSERT_EQ(grid.FocusedItem(), a);
    QMenu* menu = grid.DropDownMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions().at(1)->text(), QStringLiteral("B"));
    menu->actions().at(1)->trigger();
    menu->hide();
    EXPECT_EQ(grid.FocusedItem(), b);
    EXPECT_EQ(grid.Items()->IndexOf(b), 0);
    EXPECT_EQ(dropDowns, 1);
    // A focused item of group -2 opens no list.
    b->SetOverlappedGroup(-2);
    grid.ShowPopup(cell.center());
    EXPECT_TRUE(menu->actions().isEmpty());
    EXPECT_FALSE(menu->isVisible());
}

TEST(SchedGrd2, ManyItemsInOneCellShareOneGroup)
{
    TGridFixture f;
    TScheduleGrid2& grid = f.Grid;
    TScheduleGrid2* g = &grid;
    constexpr int32_t count = 3000;
    std::vector<TScheduleGrid2Item*> items;
    TScheduleGrid2Item* lone = nullptr;
    WeekGrid(grid, [&] {
        for (int32_t i = 0; i < count; ++i)
            items.push_back(AddItem(*g, 2, 3, 1, QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'))));
        // A lone item in the next row stays alone.
        lone = AddItem(*g, 2, 4);
    });
    EXPECT_EQ(lone->CellPos(), 0);
    EXPECT_EQ(lone->MaxCellPos(), 0);
    // Sorted by text, each takes the next position; all share the top one.
    for (int32_t i = 0; i < count; ++i) {
        ASSERT_EQ(items[size_t(i)]->CellPos(), i);
        ASSERT_EQ(items[size_t(i)]->MaxCellPos(), count - 1);
    }
    EXPECT_EQ(grid.MaxCellGroup(), count - 1);
}

TEST(SchedGrd2, ClickEventsFollowTheFocusAndTheMouseCanLeadIt)
{
    TGridFixture f(900, 600);
    TScheduleGrid2& grid = f.Grid;
    TScheduleGrid2* g = &grid;
    TScheduleGrid2Item* item = nullptr;
    TScheduleGrid2Item* other = nullptr;
    WeekGrid(grid, [&] {
        item = AddItem(*g, 1, 1, 1, QStringLiteral("A"));
        other = AddItem(*g, 3, 2, 1, QStringLiteral("B"));
    });
    grid.SetVisibleRows(8);
    QStringList order;
    grid.OnFocusChanged = [&](TScheduleGrid2*, int32_t, int32_t, int32_t, int32_t) { order << "focus"; };
    grid.OnClick = [&](TScheduleGrid2* G) {
        order << QStringLiteral("click %1").arg(G->FocusedItem() == item ? "A" : "-");
    };
    grid.OnDblClick = [&](TScheduleGrid2*) { order << "double"; };
    QRect r;
    grid.GetCellRect(1, 0, 1, 0, 1, 1, r);
    QTest::mouseClick(&grid, Qt::LeftButton, Qt::NoModifier, r.center());
    EXPECT_EQ(order, QStringList({"focus", "click A"}));
    order.clear();
    QTest::mouseDClick(&grid, Qt::LeftButton, Qt::NoModifier, r.center());
    EXPECT_TRUE(order.contains("double"));
    order.clear();
    // A right click on an empty cell: the focus moves, then the click.
    grid.GetCellRect(4, 0, 5, 0, 1, 1, r);
    QTest::mouseClick(&grid, Qt::RightButton, Qt::NoModifier, r.center());
    EXPECT_EQ(order, QStringList({"focus", "click -"}));
    EXPECT_EQ(grid.Col(), 4);
    EXPECT_EQ(grid.Row(), 5);

    // Without MouseMoveFocusing a move without a button leaves the focus.
    QRect o;
    grid.GetCellRect(3, 0, 2, 0, 1, 1, o);
    auto hover = [&](QPoint p) {
        QMouseEvent move(QEvent::MouseMove, QPointF(p), grid.mapToGlobal(QPointF(p)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&grid, &move);
    };
    hover(o.center());
    EXPECT_EQ(grid.Col(), 4);
    grid.SetMouseMoveFocusing(true);
    EXPECT_TRUE(grid.hasMouseTracking());
    order.clear();
    hover(o.center());
    EXPECT_EQ(grid.FocusedItem(), other);
    EXPECT_EQ(grid.Col(), 3);
    EXPECT_EQ(order, QStringList({"focus"}));
    // Over the focused item again: nothing changes, no event.
    hover(o.center() + QPoint(2, 2));
    EXPECT_EQ(order, QStringList({"focus"}));
    EXPECT_EQ(grid.TrackFocus(), TScheduleTrackFocus::tfItem);
}

TEST(SchedGrd2, ZoomOneDayAndAllDays)
{
    TGridFixture f(900, 600);
    TScheduleGrid2& grid = f.Grid;
    grid.BeginUpdate();
    grid.SetDaysCount(5);
    grid.SetPosPerDay(8);
    grid.SetItemCount(3);
    grid.InitLayout(TScheduleGridLayout::loRessources);
    grid.EndUpdate(true);
    ASSERT_EQ(grid.RowCount(), 40);
    grid.ZoomOneDay();
    EXPECT_EQ(grid.VisibleRows(), 8);
    grid.ZoomAllDays();
    EXPECT_EQ(grid.VisibleRows(), 40);
    grid.ZoomOneDay();
    EXPECT_EQ(grid.VisibleRows(), 8);
}

TEST(SchedGrd2, DrawFocusMarksASecondCellOnce)
{
    TGridFixture f(900, 600);
    TScheduleGrid2& grid = f.Grid;
    WeekGrid(grid, [] {});
    grid.SetVisibleRows(8);
    QRect r;
    grid.GetCellRect(2, 0, 3, 0, 1, 1, r);
    const QColor before = PixelAt(grid.RenderContent(), r.center());
    EXPECT_NE(before, Rgb(grid.FocusColor()));
    const int32_t passes = grid.PaintCount();
    const int32_t partial = grid.PartialPaintCount();
    grid.DrawFocus(2, 0, 3, 0);
    // Only the cell is repainted, not the grid.
    EXPECT_EQ(grid.PaintCount(), passes);
    EXPECT_GT(grid.PartialPaintCount(), partial);
    EXPECT_EQ(PixelAt(*grid.ContentImage(), r.center()), Rgb(grid.FocusColor()));
    // The same cell again paints nothing.
    const int32_t after = grid.PartialPaintCount();
    grid.DrawFocus(2, 0, 3, 0);
    EXPECT_EQ(grid.PartialPaintCount(), after);
    EXPECT_EQ(grid.PaintCount(), passes);
    // -1 forgets it; the cell is painted unfocused again.
    grid.DrawFocus(-1, -1, -1, -1);
    EXPECT_EQ(PixelAt(grid.RenderContent(), r.center()), before);
    EXPECT_EQ(grid.Col(), -1);
}

// ---------------------------------------------------------------------------
// Partial repaints of focus and selection

namespace tSchedGrd2_ {

// The buffer as the partial repaints left it must be the picture a full
// pass paints of the same state.
void ExpectBufferAsFullPass(TScheduleGrid2& AGrid, const char* AStep)
{
    ASSERT_NE(AGrid.ContentImage(), nullptr);
    const QImage mended = AGrid.ContentImage()->copy();
    const QImage full = AGrid.RenderContent().copy();
    EXPECT_EQ(GridTestSupport::FirstDifference(mended, full).toStdString(), std::string()) << AStep;
}

bool Covered(const std::vector<QRect>& ARects, const QPoint& APoint)
{
    return std::any_of(ARects.begin(), ARects.end(), [&](const QRect& r) { return r.contains(APoint); });
}

// A week grid with what reaches beyond its cell: a tall item, two
// parallel items side by side, a cell marker, a marker line, a label over
// a row and a linked pair with an arrow; the column space is shown.
void BusyWeekGrid(TScheduleGrid2& AGrid)
{
    TScheduleGrid2* g = &AGrid;
    AGrid.SetGradientItemBackground(true);
    AGrid.SetAlwaysOverlapping(false);
    AGrid.SetShowLabel(true);
    AGrid.SetShowArrows(true);
    WeekGrid(AGrid, [&] {
        AddItem(*g, 1, 1, 3, QStringLiteral("Lang"))->SetColor(clAqua);
        AddItem(*g, 2, 2, 1, QStringLiteral("Ma"))->SetColor(clLime);
        AddItem(*g, 2, 2, 1, QStringLiteral("De"))->SetColor(0xC0C0FF);
        TScheduleGrid2Item* from = AddItem(*g, 0, 5, 1, QStringLiteral("Von"));
        TScheduleGrid2Item* to = AddItem(*g, 3, 6, 1, QStringLiteral("Nach"));
        from->SetToItem(to);
        TCellMarker* marker = g->Markers()->Add();
        marker->SetCol(4);
        marker->SetRow(3);
        marker->SetColor(clFuchsia);
        marker->SetText1(QStringLiteral("M"));
        TMarkerLine* line = g->MarkerLines()->Add();
        line->SetRow(4);
        line->SetColor(clRed);
        TGridLabel* label = g->Labels()->Add();
        label->SetCol(3);
        label->SetRow(3);
        label->SetText1(QStringLiteral("Pause"));
        label->SetColor(clYellow);
    });
    AGrid.SetVisibleRows(8);
    AGrid.SetFocusVisible(true);
    AGrid.RenderContent();
}

} // namespace tSchedGrd2_

TEST(SchedGrd2, FocusMovesLeaveTheBufferAsAFullPassPaintsIt)
{
    struct
    {
        const char* Name;
        bool FlatGrid;
        int32_t ColSpace;
    } const styles[] = {{"raised, column space", false, 22}, {"flat, no column space", true, 0}};
    for (const auto& style : styles) {
        SCOPED_TRACE(style.Name);
        TGridFixture f(900, 560);
        TScheduleGrid2& grid = f.Grid;
        grid.SetFlatGrid(style.FlatGrid);
        grid.SetColSpace(style.ColSpace);
        BusyWeekGrid(grid);
        // Setters, keys over items and markers, the day position, the second
        // focus cell and clicks on items and empty cells.
        grid.SetCol(1);
        grid.SetRow(0);
        ExpectBufferAsFullPass(grid, "first focus");
        const int32_t afterFirst = grid.PaintCount();
        QTest::keyClick(&grid, Qt::Key_Down); // into the tall item
        QTest::keyClick(&grid, Qt::Key_Down); // below it
        QTest::keyClick(&grid, Qt::Key_Right);
        QTest::keyClick(&grid, Qt::Key_Up);
        QTest::keyClick(&grid, Qt::Key_Right); // next to the marker
        QTest::keyClick(&grid, Qt::Key_Left);
        QTest::keyClick(&grid, Qt::Key_Up);
        EXPECT_EQ(grid.PaintCount(), afterFirst) << "keys";
        ExpectBufferAsFullPass(grid, "keys");
        const int32_t afterKeys = grid.PaintCount();
        grid.SetDayPos(0, 4, 3);
        grid.DrawFocus(0, 0, 2, 0);
        grid.DrawFocus(3, 0, 3, 0);
        QRect r;
        grid.GetCellRect(2, 0, 2, 0, 1, 1, r);
        QTest::mouseClick(&grid, Qt::LeftButton, Qt::NoModifier, r.center() + QPoint(r.width() / 4, 0));
        grid.GetCellRect(0, 0, 5, 0, 1, 1, r);
        QTest::mouseClick(&grid, Qt::LeftButton, Qt::NoModifier, r.center());
        grid.GetCellRect(4, 0, 7, 0, 1, 1, r);
        QTest::mouseClick(&grid, Qt::LeftButton, Qt::NoModifier, r.center());
        EXPECT_EQ(grid.PaintCount(), afterKeys) << "day position, second focus, clicks";
        ExpectBufferAsFullPass(grid, "day position, second focus, clicks");
        // Losing the focus column keeps its header highlighted.
        grid.SetCol(-1);
        ExpectBufferAsFullPass(grid, "no focus column");
        // The widget shows the mended buffer without a pass of its own.
        grid.SetCol(2);
        const int32_t beforeShow = grid.PaintCount();
        QApplication::processEvents();
        EXPECT_EQ(grid.PaintCount(), beforeShow);
        EXPECT_EQ(PixelAt(grid.grab().toImage(), CellCentre(grid, 2, 7)), PixelAt(*grid.ContentImage(), CellCentre(grid, 2, 7)));
    }
}

TEST(SchedGrd2, FocusMoveRepaintsTheTwoCellsAndTheirHeaderMarksOnly)
{
    TGridFixture f(900, 560);
    TScheduleGrid2& grid = f.Grid;
    BusyWeekGrid(grid);
    grid.SetCol(3);
    grid.SetRow(1);
    const int32_t passes = grid.PaintCount();
    const int64_t cellsBefore = grid.CellPaintCount();
    const int64_t callsBefore = GridDrawCalls();
    grid.SetRow(2);
    EXPECT_EQ(grid.PaintCount(), passes);
    // The old and the new cell, the row headers of both; the column header
    // keeps its mark and is left alone, and so are the cells far away.
    const std::vector<QRect>& rects = grid.LastRepaintRects();
    EXPECT_TRUE(Covered(rects, CellCentre(grid, 3, 1)));
    EXPECT_TRUE(Covered(rects, CellCentre(grid, 3, 2)));
    EXPECT_TRUE(Covered(rects, grid.GetLeftHeaderRect(1).center()));
    EXPECT_TRUE(Covered(rects, grid.GetLeftHeaderRect(2).center()));
    EXPECT_FALSE(Covered(rects, grid.GetTopHeaderRect(3).center()));
    for (const auto& far : {QPoint(0, 7), QPoint(4, 7), QPoint(0, 0), QPoint(4, 0)})
        EXPECT_FALSE(Covered(rects, CellCentre(grid, far.x(), far.y()))) << far.x() << "," << far.y();
    // Painted again: the two cells and the neighbours whose painting
    // reaches into them (columns 2 to 4, rows 0 to 4, as the grid shows
    // labels, whose boxes reach up from the row below), and beside the row
    // headers the cells of column 0; not the 40 of the grid.
    const int64_t cells = grid.CellPaintCount() - cellsBefore;
    EXPECT_GT(cells, 0);
    EXPECT_LE(cells, 3 * 5 + 5);
    const int64_t partialCalls = GridDrawCalls() - callsBefore;
    const int64_t fullCalls = [&] {
        const int64_t before = GridDrawCalls();
        grid.RenderContent();
        return GridDrawCalls() - before;
    }();
    EXPECT_LT(partialCalls * 2, fullCalls);

    // A move to another column marks both column headers; a move that does
    // not change the focus paints nothing.
    grid.SetCol(1);
    EXPECT_TRUE(Covered(grid.LastRepaintRects(), grid.GetTopHeaderRect(3).center()));
    EXPECT_TRUE(Covered(grid.LastRepaintRects(), grid.GetTopHeaderRect(1).center()));
    ExpectBufferAsFullPass(grid, "column move");
    const int32_t partial = grid.PartialPaintCount();
    grid.SetDayPos(0, 1, 1); // the tall item's cell, where the focus already is
    EXPECT_EQ(grid.PartialPaintCount(), partial);
}

TEST(SchedGrd2, RangeSelectionRepaintsTheCellsWhoseMarkChanged)
{
    struct
    {
        const char* Name;
        bool Rect;
    } const kinds[] = {{"rectangle", true}, {"text-like run", false}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.Name);
        TGridFixture f(900, 560);
        TScheduleGrid2& grid = f.Grid;
        grid.SetMultiSelect(true);
        grid.SetMultiSelectRect(kind.Rect);
        BusyWeekGrid(grid);
        auto centre = [&](int32_t c, int32_t r) { return CellCentre(grid, c, r); };
        QTest::mousePress(&grid, Qt::LeftButton, Qt::NoModifier, centre(0, 1));
        const int32_t passes = grid.PaintCount();
        // The range grows to column 2, row 3, then shrinks to column 1, row 2.
        QTest::mouseMove(&grid, centre(0, 1) + QPoint(8, 0));
        QTest::mouseMove(&grid, centre(2, 3));
        EXPECT_TRUE(grid.Selected());
        EXPECT_EQ(grid.PaintCount(), passes);
        ExpectBufferAsFullPass(grid, "grown");
        const int32_t afterGrown = grid.PaintCount();
        QTest::mouseMove(&grid, centre(1, 2));
        EXPECT_EQ(grid.PaintCount(), afterGrown);
        // Shrinking repaints the cells that left the range, not the cells
        // far away.
        const std::vector<QRect> rects = grid.LastRepaintRects();
        EXPECT_TRUE(Covered(rects, centre(2, 3)));
        EXPECT_FALSE(Covered(rects, centre(4, 7)));
        EXPECT_FALSE(Covered(rects, centre(4, 0)));
        ExpectBufferAsFullPass(grid, "shrunk");
        // The range stays after the release and goes with the next click.
        QTest::mouseRelease(&grid, Qt::LeftButton, Qt::NoModifier, centre(1, 2));
        EXPECT_TRUE(grid.Selected());
        const int32_t afterRelease = grid.PaintCount();
        QTest::mouseClick(&grid, Qt::LeftButton, Qt::NoModifier, centre(4, 6));
        EXPECT_FALSE(grid.Selected());
        EXPECT_EQ(grid.PaintCount(), afterRelease);
        ExpectBufferAsFullPass(grid, "cleared");
    }
}

TEST(SchedGrd2, PaintAllCellsOfARangeRepaintsOnlyThoseCells)
{
    TGridFixture f(900, 560);
    TScheduleGrid2& grid = f.Grid;
    TScheduleGrid2* g = &grid;
    TScheduleGrid2Item* a = nullptr;
    TScheduleGrid2Item* b = nullptr;
    grid.SetGradientItemBackground(false);
    WeekGrid(grid, [&] {
        a = AddItem(*g, 1, 1);
        b = AddItem(*g, 3, 4);
    });
    grid.SetVisibleRows(8);
    grid.RenderContent();
    // Colours changed without a repaint: only the range shows the change.
    a->SetColor(clLime);
    b->SetColor(clLime);
    const int32_t passes = grid.PaintCount();
    grid.PaintAllCells(0, 0, 2, 2);
    EXPECT_EQ(grid.PaintCount(), passes);
    EXPECT_EQ(PixelAt(*grid.ContentImage(), CellCentre(grid, 1, 1)), Rgb(clLime));
    EXPECT_EQ(PixelAt(*grid.ContentImage(), CellCentre(grid, 3, 4)), Rgb(clWhite));
    grid.PaintAllCells();
    EXPECT_EQ(PixelAt(*grid.ContentImage(), CellCentre(grid, 3, 4)), Rgb(clLime));
    ExpectBufferAsFullPass(grid, "all cells");
    // A single cell outside a pass is mended the same way.
    const int32_t afterAll = grid.PaintCount();
    b->SetColor(clAqua);
    grid.PaintCell(3, 0, 4, 0, false, true);
    EXPECT_EQ(PixelAt(*grid.ContentImage(), CellCentre(grid, 3, 4)), Rgb(clAqua));
    EXPECT_EQ(grid.PaintCount(), afterAll);
}

TEST(SchedGrd2, FocusMovesWithoutACurrentBufferPaintAFullPass)
{
    TGridFixture f(900, 560);
    TScheduleGrid2& grid = f.Grid;
    TScheduleGrid2* g = &grid;
    grid.SetGradientItemBackground(false);
    WeekGrid(grid, [&] { AddItem(*g, 1, 1)->SetColor(clLime); });
    grid.SetVisibleRows(8);
    grid.RenderContent();
    // A refill that ended without a pass leaves the buffer behind the
    // content: the next focus move paints everything.
    grid.BeginUpdate();
    grid.Reset();
    AddItem(grid, 2, 2)->SetColor(clAqua);
    grid.EndUpdate(false);
    const int32_t passes = grid.PaintCount();
    grid.SetCol(0);
    grid.SetRow(0);
    EXPECT_GT(grid.PaintCount(), passes);
    EXPECT_EQ(PixelAt(*grid.ContentImage(), CellCentre(grid, 2, 2)), Rgb(clAqua));
    // Inside an update a focus move paints nothing.
    grid.BeginUpdate();
    const int32_t inside = grid.PaintCount(), partial = grid.PartialPaintCount();
    grid.SetRow(3);
    EXPECT_EQ(grid.PaintCount(), inside);
    EXPECT_EQ(grid.PartialPaintCount(), partial);
    grid.EndUpdate(true);
    ExpectBufferAsFullPass(grid, "after the update");
}

TEST(SchedGrd2, ResourceViewFocusMovesKeepBandsAndSubRowsAsAFullPass)
{
    // Day bands with their separators and thick band ends, two sub-rows per
    // row, a calendar band that marks the focus column, flat headers.
    TGridFixture f(900, 600);
    TScheduleGrid2& grid = f.Grid;
    grid.SetFlatGrid(true);
    grid.SetGradientItemBackground(false);
    grid.BeginUpdate();
    grid.SetDaysCount(2);
    grid.SetPosPerDay(4);
    grid.SetItemCount(4);
    grid.SetCalendarRowsCount(1);
    grid.InitLayout(TScheduleGridLayout::loRessources);
    grid.SetSubRowCount(2);
    AddItem(grid, 1, 1, 3, QStringLiteral("A"))->SetColor(clAqua);
    AddItem(grid, 2, 5, 2, QStringLiteral("B"))->SetColor(clLime);
    grid.EndUpdate(true);
    grid.SetVisibleRows(grid.RowCount());
    grid.RenderContent();
    const int32_t passes = grid.PaintCount();
    grid.SetCol(0);
    grid.SetRow(0);
    for (int key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Down, Qt::Key_Right, Qt::Key_Down, Qt::Key_Down,
                    Qt::Key_Down, Qt::Key_Left, Qt::Key_Up})
        QTest::keyClick(&grid, Qt::Key(key));
    grid.SetSubRow(1);
    QTest::mouseClick(&grid, Qt::LeftButton, Qt::NoModifier, CellCentre(grid, 3, 6));
    EXPECT_EQ(grid.PaintCount(), passes);
    EXPECT_EQ(grid.Col(), 3);
    ExpectBufferAsFullPass(grid, "resource view");
}

TEST(SchedGrd2, MarksChangedWithoutARepaintAreMendedByTheNextMove)
{
    TGridFixture f(900, 560);
    TScheduleGrid2& grid = f.Grid;
    TScheduleGrid2* g = &grid;
    TScheduleGrid2Item* a = nullptr;
    TScheduleGrid2Item* b = nullptr;
    WeekGrid(grid, [&] {
        a = AddItem(*g, 1, 1, 1, QStringLiteral("A"));
        b = AddItem(*g, 3, 5, 1, QStringLiteral("B"));
    });
    grid.SetVisibleRows(8);
    grid.SetCol(1);
    grid.SetRow(1);
    ASSERT_EQ(grid.FocusedItem(), a);
    // A host points the focus at another item and paints nothing; the next
    // repaint of marks (here of a second focus cell far from both) brings
    // the buffer to what the state shows, B focused.
    grid.SetFocusedItem(b);
    const int32_t passes = grid.PaintCount();
    grid.DrawFocus(4, 0, 7, 0);
    EXPECT_EQ(grid.PaintCount(), passes);
    EXPECT_TRUE(Covered(grid.LastRepaintRects(), CellCentre(grid, 3, 5)));
    ExpectBufferAsFullPass(grid, "after the host's focused item");
}

TEST(SchedGrd2, ARepaintRightAfterRenderingPaintsTheNewContent)
{
    TGridFixture f(900, 560);
    TScheduleGrid2& grid = f.Grid;
    TScheduleGrid2* g = &grid;
    TScheduleGrid2Item* item = nullptr;
    grid.SetGradientItemBackground(false);
    WeekGrid(grid, [&] {
        item = AddItem(*g, 1, 1);
        item->SetColor(clLime);
    });
    grid.SetVisibleRows(8);
    ASSERT_NE(item, nullptr);
    // A picture taken for a printout or a drag leaves the widget nothing to
    // paint; a change repainted before the next paint event must still show.
    grid.RenderContent();
    item->SetColor(clAqua);
    const int32_t passes = grid.PaintCount();
    grid.Repaint();
    EXPECT_EQ(grid.PaintCount(), passes + 1);
    EXPECT_EQ(PixelAt(*grid.ContentImage(), CellCentre(grid, 1, 1)), Rgb(clAqua));
    EXPECT_EQ(PixelAt(grid.grab().toImage(), CellCentre(grid, 1, 1)), Rgb(clAqua));
}

TEST(SchedGrd2, AGridOffScreenPaintsOnceWhenItIsShown)
{
    TScheduleGrid2 grid;
    grid.resize(900, 560);
    TScheduleGrid2* g = &grid;
    grid.SetGradientItemBackground(false);
    const int32_t passes = grid.PaintCount();
    // Filled and repainted three times before the window comes up.
    for (TColor colour : {clLime, clAqua, clYellow}) {
        grid.Reset();
        WeekGrid(grid, [&] { AddItem(*g, 1, 1)->SetColor(colour); });
        grid.Repaint();
    }
    EXPECT_EQ(grid.PaintCount(), passes);
    grid.show();
    QApplication::processEvents();
    EXPECT_EQ(grid.PaintCount(), passes + 1);
    EXPECT_EQ(PixelAt(*grid.ContentImage(), CellCentre(grid, 1, 1)), Rgb(clYellow));
    // Hidden again, its picture is still there when asked for.
    grid.hide();
    grid.Reset();
    WeekGrid(grid, [&] { AddItem(*g, 1, 1)->SetColor(clLime); });
    ASSERT_NE(grid.ContentImage(), nullptr);
    EXPECT_EQ(PixelAt(*grid.ContentImage(), CellCentre(grid, 1, 1)), Rgb(clLime));
    EXPECT_EQ(grid.PaintCount(), passes + 2);
}

// A change caption wider than its cell's band is drawn smaller, not cut:
// its band then differs from that of a caption that is just its beginning
// and fits (a cut caption would show that beginning pixel for pixel), and
// its ink ends inside the band.
TEST(SchedGrd2, ACaptionTooWideForItsBandIsDrawnSmallerNotCut)
{
    TGridFixture f(520, 400);
    TScheduleGrid2& grid = f.Grid;
    TScheduleGrid2* g = &grid;
    TScheduleGrid2Item* item = nullptr;
    grid.SetGradientItemBackground(false);
    WeekGrid(grid, [&] {
        item = AddItem(*g, 1, 1, 1, QStringLiteral("BI+BI"));
        item->SetColor(clWhite);
        item->SetCaptionBgColor(clBlack);
        item->SetCaptionTextColor(clWhite);
    });
    ASSERT_NE(item, nullptr);
    QRect cell;
    grid.GetCellRect(1, 0, 1, 0, 1, 1, cell);
    // The longest beginning of the caption that fits the band with room to
    // spare, and the whole caption, which does not.
    const QString whole = QString::fromUtf8("Raumänderung Raumänderung");
    const QFontMetrics metrics(grid.EventHeaderFont());
    ASSERT_GT(metrics.horizontalAdvance(whole), cell.width());
    QString prefix = whole;
    while (!prefix.isEmpty() && metrics.horizontalAdvance(prefix) > cell.width() - 16)
        prefix.chop(1);
    ASSERT_GE(prefix.size(), 4);
    auto band = [&](const QString& ACaption) {
        item->SetCaption(ACaption);
        grid.Repaint();
        return grid.grab().toImage().copy(QRect(cell.left() + 2, cell.top() + 2,
                                                metrics.horizontalAdvance(prefix) - 4, metrics.height() - 2));
    };
    const QImage fitting = band(prefix);
    const QImage shrunk = band(whole);
    EXPECT_NE(fitting, shrunk);
    // No white text pixel in the last columns of the band.
    const QImage shown = grid.grab().toImage();
    const int right = cell.right() - 3;
    int ink = 0;
    for (int x = right - 1; x <= cell.right(); ++x)
        for (int y = cell.top() + 2; y < cell.top() + metrics.height(); ++y)
            if ((shown.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF)
                ++ink;
    EXPECT_EQ(ink, 0);
}

// A symbol at the top right takes its width from the band from the first
// paint on: a caption that fits the band alone but not beside the symbol
// is drawn smaller at once, not under the symbol.
TEST(SchedGrd2, ACaptionBesideATopSymbolIsFittedFromTheFirstPaint)
{
    TGridFixture f(520, 400);
    TScheduleGrid2& grid = f.Grid;
    TScheduleGrid2* g = &grid;
    std::vector<QImage> images(2, QImage(16, 16, QImage::Format_ARGB32));
    for (QImage& image : images)
        image.fill(Qt::red);
    grid.SetImageList(&images);
    grid.SetGradientItemBackground(false);
    QRect cell;
    QString caption;
    auto paint = [&](bool ASymbol) {
        // A new item each time, as the views rebuild theirs.
        WeekGrid(grid, [&] {
            g->Items()->Clear();
            TScheduleGrid2Item* item = AddItem(*g, 1, 1, 1, QStringLiteral("BI+BI"));
            item->SetColor(clWhite);
            item->SetCaptionBgColor(clBlack);
            item->SetCaptionTextColor(clWhite);
            if (caption.isEmpty()) {
                grid.GetCellRect(1, 0, 1, 0, 1, 1, cell);
                // Fits the band with a few pixels to spare, but not beside a symbol.
                const QFontMetrics metrics(grid.EventHeaderFont());
                caption = QString::fromUtf8("Raumänderung Raumänderung");
                while (metrics.horizontalAdvance(caption) > cell.width() - 12)
                    caption.chop(1);
            }
            item->SetCaption(caption);
            if (ASymbol) {
                TSymbol* symbol = item->Symbols()->Add();
                symbol->SetImage(1);
                symbol->SetAlignment(TSymbolAlignment::saTop);
            }
        });
        // The picture of the one paint that ends the update (a grab would
        // paint once more).
        const QFontMetrics metrics(grid.EventHeaderFont());
        return grid.ContentImage()->copy(
            QRect(cell.left() + 2, cell.top() + 2, cell.width() / 2, metrics.height() - 2));
    };
    const QImage alone = paint(false);
    const QImage beside = paint(true);
    EXPECT_NE(alone, beside);
}
