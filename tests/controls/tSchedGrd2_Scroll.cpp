// Scrolling the timetable grid by moving its pixels: what the window shows
// after a scroll must be what a full pass paints at the new place, and the
// pass of a small scroll paints only the cells that came into view.
#include <gtest/gtest.h>

#include "controls/SchedGrd2.h"

#include "tests/controls/GridTestSupport.h"

#include <QApplication>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <functional>

namespace tSchedGrd2_Scroll_ {

struct TScrollFixture
{
    TScrollFixture(int AWidth, int AHeight)
    {
        Grid.resize(AWidth, AHeight);
        Grid.show();
        QApplication::processEvents();
    }
    TScheduleGrid2 Grid;
};

TScheduleGrid2Item* AddScrollItem(TScheduleGrid2& AGrid, int32_t ACol, int32_t ARow, int32_t AHeight, const QString& AText,
                            TColor AColor)
{
    TScheduleGrid2Item* item = AGrid.Items()->Add();
    item->SetCol(ACol);
    item->SetRow(ARow);
    item->SetHeight(AHeight);
    item->SetColor(AColor);
    item->TextLines()->Add()->SetText(AText);
    return item;
}

// A week of 12 positions of which 8 are in view, with what reaches over the
// edges of the kept part: tall gradient items, parallel items, a caption,
// a marked item, a hatched frame, hatched days outside the day range, a
// cell marker, a marker line, labels and the focus with its header marks.
void BusyWeek(TScheduleGrid2& AGrid)
{
    AGrid.SetGradientItemBackground(true);
    AGrid.SetAlwaysOverlapping(false);
    AGrid.SetShowLabel(true);
    AGrid.SetShowHeaderFocus(true);
    AGrid.BeginUpdate();
    AGrid.SetDaysCount(5);
    AGrid.SetPosPerDay(12);
    AGrid.InitLayout(TScheduleGridLayout::loWeek);
    AGrid.SetMinDayIndex(1);
    AGrid.SetMaxDayIndex(3);
    for (int32_t r = 0; r < 12; r += 3)
        AddScrollItem(AGrid, 1, r, 2, QStringLiteral("Lang %1").arg(r), clAqua)->SetStripeThickness(4);
    AddScrollItem(AGrid, 2, 3, 1, QStringLiteral("Ma"), clLime);
    AddScrollItem(AGrid, 2, 3, 1, QStringLiteral("De"), 0xC0C0FF);
    TScheduleGrid2Item* caption = AddScrollItem(AGrid, 3, 5, 2, QStringLiteral("Mü"), clYellow);
    caption->SetCaption(QStringLiteral("Vertretung"));
    caption->SetMarked(true);
    AddScrollItem(AGrid, 2, 7, 4, QStringLiteral("Fr"), clWhite)->SetFrameColor(clRed);
    TCellMarker* marker = AGrid.Markers()->Add();
    marker->SetCol(3);
    marker->SetRow(2);
    marker->SetColor(clFuchsia);
    marker->SetText1(QStringLiteral("M"));
    TMarkerLine* line = AGrid.MarkerLines()->Add();
    line->SetRow(6);
    line->SetColor(clRed);
    for (int32_t r : {1, 4, 9}) {
        TGridLabel* label = AGrid.Labels()->Add();
        label->SetCol(2);
        label->SetRow(r);
        label->SetText1(QStringLiteral("Pause %1").arg(r));
        label->SetColor(clYellow);
    }
    AGrid.EndUpdate(true);
    AGrid.SetVisibleRows(8);
    AGrid.SetFocusVisible(true);
    AGrid.SetCol(2);
    AGrid.SetRow(4);
}

// Items of one day that overlap in part: double lessons next to single
// lessons of other groups, starting a row apart, and a chain of three where
// each item meets only its neighbours. Each has a place of its own in the
// cell, whichever rows a pass paints.
void PartlyOverlappingWeek(TScheduleGrid2& AGrid, bool ACompact)
{
    AGrid.SetGradientItemBackground(true);
    // Without compact parallels the texts order the items of a row, so the
    // single lesson "En 6a" comes before the double lesson beside it.
    AGrid.SetCompactParallels(ACompact);
    AGrid.SetAlwaysOverlapping(false);
    AGrid.BeginUpdate();
    AGrid.SetDaysCount(5);
    AGrid.SetPosPerDay(12);
    AGrid.InitLayout(TScheduleGridLayout::loWeek);
    // A double lesson, and a single lesson in its second row.
    AddScrollItem(AGrid, 0, 2, 2, QStringLiteral("Ma 5a"), clAqua);
    AddScrollItem(AGrid, 0, 3, 1, QStringLiteral("De 5b"), clLime);
    // A single lesson, a double lesson beside it, and one under the single.
    AddScrollItem(AGrid, 1, 4, 1, QStringLiteral("En 6a"), clYellow);
    AddScrollItem(AGrid, 1, 4, 2, QStringLiteral("Sp 6b"), 0xC0C0FF);
    AddScrollItem(AGrid, 1, 5, 1, QStringLiteral("Mu 6c"), 0xFFE0C0);
    // A chain: each double lesson starts in the second row of the one before.
    AddScrollItem(AGrid, 2, 1, 2, QStringLiteral("Ph 7a"), clAqua)->SetStripeThickness(4);
    AddScrollItem(AGrid, 2, 2, 2, QStringLiteral("Ch 7b"), clLime);
    AddScrollItem(AGrid, 2, 3, 2, QStringLiteral("Bio 7c"), clYellow);
    // A triple lesson, with two singles inside it that start in later rows.
    AddScrollItem(AGrid, 3, 6, 3, QStringLiteral("Ku 8a"), 0xC0C0FF);
    AddScrollItem(AGrid, 3, 7, 1, QStringLiteral("Re 8b"), clWhite)->SetFrameColor(clRed);
    AddScrollItem(AGrid, 3, 8, 1, QStringLiteral("Et 8c"), 0xFFE0C0);
    // The common case beside them: two lessons of one cell.
    AddScrollItem(AGrid, 4, 5, 2, QStringLiteral("Sp 9a"), clLime);
    AddScrollItem(AGrid, 4, 5, 2, QStringLiteral("Sp 9b"), clAqua);
    AGrid.EndUpdate(true);
    AGrid.SetVisibleRows(8);
}

// Resource bands: 14 columns of which 6 are in view, 4 positions a day over
// 5 days with the gaps between the day bands, two sub-rows a position.
void ResourceBands(TScheduleGrid2& AGrid)
{
    AGrid.SetGradientItemBackground(true);
    AGrid.BeginUpdate();
    AGrid.SetItemCount(14);
    AGrid.SetPosPerDay(4);
    AGrid.SetDaysCount(5);
    AGrid.SetSubRowCount(2);
    AGrid.InitLayout(TScheduleGridLayout::loRessources);
    for (int32_t c = 0; c < 14; ++c)
        for (int32_t r = c % 3; r < 20; r += 3) {
            TScheduleGrid2Item* item =
                AddScrollItem(AGrid, c, r, 1 + (c + r) % 3, QStringLiteral("R%1").arg(c * 20 + r), c % 2 ? 0xFFE0C0 : 0xC0E0FF);
            item->SetSubRow((c + r) % 2);
            if (r % 4 == 0)
                item->SetWidth(2);
        }
    AGrid.EndUpdate(true);
    AGrid.SetVisibleCols(6);
    AGrid.SetVisibleRows(7);
}

// Where the window's pixels differ from a fresh full pass, outside the
// child controls (buttons, scroll bars, tabs) that the pass does not paint.
QString ScreenAgainstFreshPass(TScheduleGrid2& AGrid)
{
    QApplication::processEvents();
    const QImage shown = AGrid.ContentImage() ? AGrid.ContentImage()->convertToFormat(QImage::Format_RGB32) : QImage();
    const QImage fresh = AGrid.RenderContent().convertToFormat(QImage::Format_RGB32);
    const qreal dpr = fresh.devicePixelRatio();
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(AGrid.winId()).toImage().convertToFormat(
        QImage::Format_RGB32);
    // A platform that grabs windows in logical pixels only (offscreen at a
    // scale factor): then the buffer the window shows stands in for it.
    if (screen.size() != fresh.size())
        return GridTestSupport::FirstDifference(shown, fresh);
    QRegion children;
    for (const QWidget* child : AGrid.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isVisible())
            children += QRect(child->geometry().topLeft() * dpr, child->geometry().size() * dpr);
    return GridTestSupport::FirstDifference(screen, fresh, children);
}

struct TScrollStep
{
    const char* Name;
    std::function<void(TScheduleGrid2&)> Scroll;
};

void ExpectScrollsMovePixels(TScheduleGrid2& AGrid, const std::vector<TScrollStep>& ASteps)
{
    ASSERT_EQ(ScreenAgainstFreshPass(AGrid).toStdString(), std::string()) << "before scrolling";
    for (const TScrollStep& step : ASteps) {
        SCOPED_TRACE(step.Name);
        const int32_t passes = AGrid.PaintCount(), moved = AGrid.PixelScrollCount();
        step.Scroll(AGrid);
        QApplication::processEvents();
        EXPECT_EQ(AGrid.PixelScrollCount(), moved + 1);
        EXPECT_EQ(AGrid.PaintCount(), passes) << "a full pass ran";
        EXPECT_EQ(ScreenAgainstFreshPass(AGrid).toStdString(), std::string());
    }
}

} // namespace tSchedGrd2_Scroll_

TEST(SchedGrd2Scroll, AScrolledWeekShowsWhatAFreshPassPaintsThere)
{
    using namespace tSchedGrd2_Scroll_;
    for (const bool flat : {false, true}) {
        SCOPED_TRACE(flat ? "flat" : "raised");
        // Rows of 57 pixels: hatches repeat every 8.
        TScrollFixture f(900, 510);
        f.Grid.SetFlatGrid(flat);
        f.Grid.SetColSpace(flat ? 0 : 12);
        BusyWeek(f.Grid);
        ExpectScrollsMovePixels(f.Grid, {{"one down", [](TScheduleGrid2& G) { G.SetTopRow(1); }},
                                         {"two down", [](TScheduleGrid2& G) { G.SetTopRow(3); }},
                                         {"one up", [](TScheduleGrid2& G) { G.ScrollUp(); }},
                                         {"to the end", [](TScheduleGrid2& G) { G.SetTopRow(4); }},
                                         {"four up", [](TScheduleGrid2& G) { G.SetTopRow(0); }},
                                         {"a key below the last row", [](TScheduleGrid2& G) {
                                              G.SetRow(7);
                                              QTest::keyClick(&G, Qt::Key_Down);
                                          }}});
    }
}

TEST(SchedGrd2Scroll, ScrolledResourceBandsShowWhatAFreshPassPaintsThere)
{
    using namespace tSchedGrd2_Scroll_;
    TScrollFixture f(900, 530);
    ResourceBands(f.Grid);
    ExpectScrollsMovePixels(f.Grid, {{"a row down", [](TScheduleGrid2& G) { G.SetTopRow(1); }},
                                     {"into the next day", [](TScheduleGrid2& G) { G.SetTopRow(5); }},
                                     {"a column right", [](TScheduleGrid2& G) { G.SetLeftCol(1); }},
                                     {"three columns right", [](TScheduleGrid2& G) { G.SetLeftCol(4); }},
                                     {"two columns left", [](TScheduleGrid2& G) { G.SetLeftCol(2); }},
                                     {"two rows up", [](TScheduleGrid2& G) { G.SetTopRow(3); }}});
}

TEST(SchedGrd2Scroll, PartlyOverlappingItemsKeepTheirPlacesWhateverIsPainted)
{
    using namespace tSchedGrd2_Scroll_;
    for (const bool compact : {true, false}) {
        SCOPED_TRACE(compact ? "compact" : "by texts");
        TScrollFixture f(900, 510);
        TScheduleGrid2& grid = f.Grid;
        PartlyOverlappingWeek(grid, compact);
        QApplication::processEvents();
        // A second full pass paints what the first did.
        const QImage first = grid.RenderContent().copy();
        EXPECT_EQ(GridTestSupport::FirstDifference(grid.RenderContent(), first).toStdString(), std::string());
        // Strips painted after a scroll match the moved pixels around them, also
        // where they cut through the rows of an item and its neighbours.
        ExpectScrollsMovePixels(grid, {{"one down", [](TScheduleGrid2& G) { G.SetTopRow(1); }},
                                       {"one down again", [](TScheduleGrid2& G) { G.SetTopRow(2); }},
                                       {"two down", [](TScheduleGrid2& G) { G.SetTopRow(4); }},
                                       {"one up", [](TScheduleGrid2& G) { G.SetTopRow(3); }},
                                       {"three up", [](TScheduleGrid2& G) { G.SetTopRow(0); }}});
        // Back at the top, the picture is the first one again.
        EXPECT_EQ(GridTestSupport::FirstDifference(grid.RenderContent(), first).toStdString(), std::string());
        // Each item has a place of its own where it meets another.
        for (const auto& a : *grid.Items())
            for (const auto& b : *grid.Items())
                if (a != b && a->Col() == b->Col() && a->Row() < b->Row() + b->Height()
                    && b->Row() < a->Row() + a->Height()) {
                    SCOPED_TRACE((a->TextLines()->AsString() + QStringLiteral(" / ") + b->TextLines()->AsString())
                                     .toStdString());
                    EXPECT_NE(a->CellPos(), b->CellPos());
                    EXPECT_LE(a->CellPos(), a->MaxCellPos());
                }
    }
}

TEST(SchedGrd2Scroll, ASmallScrollPaintsOnlyTheCellsOfTheExposedStrip)
{
    using namespace tSchedGrd2_Scroll_;
    TScrollFixture f(900, 500);
    TScheduleGrid2& grid = f.Grid;
    grid.BeginUpdate();
    grid.SetDaysCount(5);
    grid.SetPosPerDay(12);
    grid.InitLayout(TScheduleGridLayout::loWeek);
    for (int32_t c = 0; c < 5; ++c)
        for (int32_t r = 0; r < 12; ++r)
            AddScrollItem(grid, c, r, 1, QStringLiteral("%1/%2").arg(c).arg(r), (c + r) % 2 ? clAqua : clLime);
    grid.EndUpdate(true);
    grid.SetVisibleRows(6);
    QApplication::processEvents();
    ASSERT_EQ(grid.VisibleCols(), 5);
    const int64_t full = 5 * 6;
    // A scroll by one and by two rows in either direction: the rows that came
    // into view and the kept row at each edge of the moved part, whose border
    // pixels the neighbours paint over; a full pass paints all 30 cells.
    struct
    {
        const char* Name;
        int32_t TopRow;
        int64_t Cells;
    } const steps[] = {{"one down", 1, 5 * (1 + 2)}, {"two down", 3, 5 * (2 + 2)}, {"one up", 2, 5 * (1 + 2)},
                       {"two up", 0, 5 * (2 + 2)}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.Name);
        const int64_t before = grid.CellPaintCount();
        const int32_t passes = grid.PaintCount();
        grid.SetTopRow(step.TopRow);
        EXPECT_EQ(grid.CellPaintCount() - before, step.Cells);
        EXPECT_LT(step.Cells, full);
        QApplication::processEvents();
        EXPECT_EQ(grid.PaintCount(), passes);
    }
    EXPECT_EQ(ScreenAgainstFreshPass(grid).toStdString(), std::string());
}

TEST(SchedGrd2Scroll, WithFiveRowsInViewOnlyAOneRowScrollMovesPixels)
{
    using namespace tSchedGrd2_Scroll_;
    TScrollFixture f(900, 500);
    TScheduleGrid2& grid = f.Grid;
    BusyWeek(grid);
    grid.SetVisibleRows(5);
    QApplication::processEvents();
    // Two rows down: its two rows, the kept rows at both edges and the row
    // under the labels would be all five; the grid is painted whole.
    const int32_t moved = grid.PixelScrollCount(), passes = grid.PaintCount();
    grid.SetTopRow(2);
    EXPECT_EQ(grid.PixelScrollCount(), moved);
    EXPECT_EQ(grid.PaintCount(), passes + 1);
    EXPECT_EQ(ScreenAgainstFreshPass(grid).toStdString(), std::string());
    // The captioned item of rows 5 and 6 draws a row line at row 7 from its
    // cell at row 6; a row further down it is out of view and the line goes.
    grid.SetTopRow(6);
    ExpectScrollsMovePixels(grid, {{"one down past a line drawn from afar", [](TScheduleGrid2& G) { G.SetTopRow(7); }},
                                   {"one up", [](TScheduleGrid2& G) { G.SetTopRow(6); }}});
    // Inside an update nothing is painted; its end paints the whole grid.
    grid.BeginUpdate();
    grid.SetTopRow(5);
    grid.EndUpdate(true);
    EXPECT_EQ(grid.PixelScrollCount(), moved + 2);
    EXPECT_EQ(ScreenAgainstFreshPass(grid).toStdString(), std::string());
}
