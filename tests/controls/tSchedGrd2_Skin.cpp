// The skin of the timetable grid's scroll bars and tab set, probed in the
// pixels the widgets paint.
#include <gtest/gtest.h>

#include "controls/SchedGrd2.h"
#include "controls/uColors.h"
#include "tests/controls/GridTestSupport.h"

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabBar>

namespace tSchedGrd2_Skin_ {

using GridTestSupport::Rgb;

// A day-band grid with more rows and columns than it shows, so that both
// scroll bars are visible, and three tabs.
struct TSkinGrid
{
    TSkinGrid()
    {
        Grid.resize(700, 500);
        Grid.show();
        Grid.BeginUpdate();
        Grid.SetItemCount(8);
        Grid.SetPosPerDay(8);
        Grid.SetDaysCount(5);
        Grid.InitLayout(TScheduleGridLayout::loRessources);
        Grid.TabSetRegister() = QStringList({"A", "B", "C"});
        Grid.EndUpdate(true);
        Grid.SetVisibleRows(10);
        Grid.SetVisibleCols(4);
        QApplication::processEvents();
    }
    TScheduleGrid2 Grid;
};

QRgb PixelOf(QWidget* AWidget, const QPoint& APoint)
{
    return AWidget->grab().toImage().pixel(APoint) & 0xFFFFFF;
}

QRect SliderRect(QScrollBar* ABar)
{
    QStyleOptionSlider option;
    option.initFrom(ABar);
    option.subControls = QStyle::SC_All;
    option.orientation = ABar->orientation();
    if (ABar->orientation() == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    option.minimum = ABar->minimum();
    option.maximum = ABar->maximum();
    option.sliderPosition = ABar->sliderPosition();
    option.sliderValue = ABar->value();
    option.singleStep = ABar->singleStep();
    option.pageStep = ABar->pageStep();
    return ABar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, ABar);
}

// Where a scroll bar shows its track: past the slider, which stands at the
// start, before the arrow button at the end.
QPoint GroovePoint(QScrollBar* ABar)
{
    if (ABar->orientation() == Qt::Vertical)
        return QPoint(ABar->width() / 2, ABar->height() - 17 - 4);
    return QPoint(ABar->width() - 17 - 4, ABar->height() / 2);
}

// Inside a tab, clear of its frame and its caption.
QPoint TabFacePoint(QTabBar* ATabs, int AIndex)
{
    return ATabs->tabRect(AIndex).topLeft() + QPoint(3, 3);
}

} // namespace tSchedGrd2_Skin_

using namespace tSchedGrd2_Skin_;

TEST(SchedGrd2Skin, ScrollBarsAndTabsTakeTheSkinsColoursAndFollowItsChanges)
{
    TSkinGrid g;
    TScheduleGrid2& grid = g.Grid;
    QScrollBar* bars[] = {grid.VScrollbar(), grid.HScrollbar()};
    for (QScrollBar* bar : bars)
        ASSERT_TRUE(bar->isVisible());
    QTabBar* tabs = grid.ChildControls()->TabSet();
    ASSERT_EQ(tabs->count(), 3);
    ASSERT_EQ(tabs->currentIndex(), 0);
    ASSERT_TRUE(tabs->isVisible());

    // A light and a dark skin.
    for (const char* name : {"Office2010Blue", "Darkside", "Springtime"}) {
        SCOPED_TRACE(name);
        grid.SetSkinName(QString::fromLatin1(name));
        const platform::TSkinColors skin = platform::SkinColorsByName(QString::fromLatin1(name));
        const platform::TSkinControlColors colors = platform::SkinControlColorsByName(QString::fromLatin1(name));
        for (QScrollBar* bar : bars) {
            EXPECT_EQ(PixelOf(bar, GroovePoint(bar)), Rgb(skin.RibbonFace));
            EXPECT_EQ(PixelOf(bar, SliderRect(bar).center()), Rgb(colors.Handle));
        }
        // The selected tab in the ribbon face, the others in the status-bar
        // face.
        EXPECT_EQ(PixelOf(tabs, TabFacePoint(tabs, 0)), Rgb(skin.RibbonFace));
        EXPECT_EQ(PixelOf(tabs, TabFacePoint(tabs, 1)), Rgb(skin.StatusBarFace));
        EXPECT_EQ(tabs->tabRect(1).width(), 48 + 1);
    }
    // The slider stands out from the track: darker on a light skin, lighter
    // on a dark one.
    EXPECT_LT(QColor(Rgb(platform::SkinControlColorsByName("Office2010Blue").Handle)).lightness(),
              QColor(Rgb(platform::SkinColorsByName("Office2010Blue").RibbonFace)).lightness());
    EXPECT_GT(QColor(Rgb(platform::SkinControlColorsByName("Darkside").Handle)).lightness(),
              QColor(Rgb(platform::SkinColorsByName("Darkside").RibbonFace)).lightness());

    // Without a skin the native style is back.
    grid.SetSkinName(QString());
    for (QScrollBar* bar : bars)
        EXPECT_TRUE(bar->styleSheet().isEmpty());
    EXPECT_TRUE(tabs->styleSheet().isEmpty());
    EXPECT_NE(PixelOf(tabs, TabFacePoint(tabs, 1)), Rgb(platform::SkinColorsByName("Springtime").StatusBarFace));
}

TEST(SchedGrd2Skin, SkinnedScrollBarsStillFitAndScroll)
{
    TSkinGrid g;
    TScheduleGrid2& grid = g.Grid;
    grid.SetSkinName(QStringLiteral("Coffee"));
    QScrollBar* v = grid.VScrollbar();
    QScrollBar* h = grid.HScrollbar();
    // Right and bottom edges, inside the grid.
    EXPECT_EQ(v->geometry().right(), grid.width() - 1);
    EXPECT_EQ(v->width(), 17);
    EXPECT_EQ(h->height(), 17);
    EXPECT_LE(h->geometry().bottom(), grid.height() - 1);
    v->setValue(5);
    EXPECT_EQ(grid.TopRow(), 5);
    h->setValue(2);
    EXPECT_EQ(grid.LeftCol(), 2);
}
