/*
 * Checks the substitution plan screen: which school days its grids cover, how the grids share the
 * panel, how the timer pages them, and how the main view opens it. The fixture fills the global
 * plan, sets the options and fixes the clock; Show() then creates the form and runs UpdateContent
 * once. After that a test changes an option or the clock and calls UpdateContent or Timer itself
 * before it looks at the grids. Plan, options and registry folder are global state, so SetUp gives
 * them known values and TearDown clears them up once the form is gone.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPointer>
#include <QProgressBar>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

#include "controls/MarletButton.h"
#include "controls/MarletPanels.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege_Eintrag.h"
#include "platform/Registry.h"
#include "tests/plan/PlanFixture.h"
#include "views/fOndoMainView.h"
#include "views/fOndoVertretungsplanView.h"
#include "views/fVertretungsplanForm.h"
#include "views/uAenderungenDataSource.h"
#include "views/uGridLayout.h"
#include "views/uOptions.h"

namespace tfOndoVertretungsplanView_ {

using plantests::Datum;
using plantests::DatumUhr;
using plantests::Uhr;

// The standard school (Monday to Friday, autumn holidays 13 to 24 October
// 2025); "now" is Monday 8 September 2025 at 7:30 unless a test moves it.
struct fOndoVertretungsplanView : ::testing::Test
{
    void SetUp() override
    {
        // Done first, so that registry access for the current user during the test goes to the
        // temporary folder.
        platform::SetRegistryFolder(platform::RegistryScope::CurrentUser, Folder.filePath(QStringLiteral("reg")));
        // The plan is global, so entries of an earlier test must go before the builder fills it.
        GetPlan()->Clear();
        B = std::make_unique<plantests::TPlanBuilder>(GetPlan());
        S = &B->Schule();
        TTesmarOptions* options = GetOptions();
        // Known starting values: one day a grid, one grid, ten seconds a page. The tests below
        // count on them and change just what they are about.
        options->SetVertretungsplanTage(1);
        options->SetVertretungsplanLayout(TZETVertretungsplanLayout::vp1Plan);
        options->SetVertretungsplanSeiteWeiterschalten(true);
        options->SetVertretungsplanSeitenIntervall(10);
        options->SetNextPage(false);
        options->SetAbsenceInfos(false);
    }
    void TearDown() override
    {
        // The form goes before the plan it displays is emptied. Screen is still null in a test
        // that never called Show(), and deleting null does nothing.
        delete Screen;
        TTesmarOptions* options = GetOptions();
        options->SetVertretungsplanLayout(TZETVertretungsplanLayout::vp1Plan);
        options->SetNextPage(false);
        options->SetAbsenceInfos(true);
        options->SetVertretungsplanTage(1);
        B.reset();
        GetPlan()->Clear();
        platform::SetRegistryFolder(platform::RegistryScope::CurrentUser, QString());
    }
    // Creates the form without a parent, so the fixture has to delete it through Screen. The size
    // is set before UpdateContent, and the events are processed so that geometry and row heights
    // are settled when a test reads them. The old pointer is overwritten: a test that calls Show()
    // again deletes Screen first.
    TOndoVertretungsplanViewForm* Show(QSize ASize = QSize(1280, 720))
    {
        Screen = TMarletForm::CreateForm<TOndoVertretungsplanViewForm>(nullptr);
        Screen->resize(ASize);
        Screen->show();
        Screen->UpdateContent(nullptr);
        QApplication::processEvents();
        return Screen;
    }
    QTemporaryDir Folder;
    plantests::TDeutscheSprache Deutsch;
    // A member initializer, so the time is fixed before SetUp runs. It is held by pointer so that
    // a test can replace it halfway.
    std::unique_ptr<platform::ScopedClock> Uhrzeit
        = std::make_unique<platform::ScopedClock>(DatumUhr(2025, 9, 8, 7, 30));
    std::unique_ptr<plantests::TPlanBuilder> B;
    // Belongs to the builder; not to be used once B is reset.
    const plantests::TStandardSchule* S = nullptr;
    TOndoVertretungsplanViewForm* Screen = nullptr;
};

// Every text of the grid fits its cell: no word wider than its column, the
// wrapped text no higher than its row (merged cells aside), every header
// word within its column.
void ExpectNothingClipped(TVertretungsplanForm* AGrid)
{
    QTableView* view = AGrid->AenderungenGrid();
    const QFontMetrics metrics(view->font());
    // The header has a font of its own, so its words are measured separately from the cells.
    const QFontMetrics header(view->horizontalHeader()->font());
    for (int column = 0; column < view->model()->columnCount(); ++column) {
        // A hidden column has width 0, and every word would fail against it.
        if (view->isColumnHidden(column))
            continue;
        const int width = view->columnWidth(column);
        for (const QString& word : AenderungenSpaltenTitel(column).split(QLatin1Char(' ')))
            EXPECT_LE(header.horizontalAdvance(word), width) << "header " << column;
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            // The text of a merged cell may use the height of several rows, so comparing it with
            // one row would be wrong. The row above is asked as well, and row > 0 keeps that from
            // asking for row -1.
            if (view->rowSpan(row, column) > 1 || (row > 0 && view->rowSpan(row - 1, column) > 1))
                continue;
            const QString text = view->model()->index(row, column).data().toString();
            // Wrapping breaks between words, so the longest word decides whether a column is wide
            // enough. Four pixels are kept free: in a column of 40 a word may take 36, the same
            // width the wrapped text gets below.
            for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                EXPECT_LE(metrics.horizontalAdvance(word) + 4, width) << qPrintable(word);
            // The height of 10000 is just a limit no text reaches; the returned rectangle has the
            // height that the wrapped text needs.
            const QRect needed = metrics.boundingRect(QRect(0, 0, width - 4, 10000),
                                                      int(Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap), text);
            EXPECT_LE(needed.height() + 2, view->rowHeight(row)) << qPrintable(text);
        }
    }
    const QString caption = AGrid->HeaderPanel()->Caption();
    EXPECT_LE(QFontMetrics(AGrid->HeaderPanel()->font()).horizontalAdvance(caption), AGrid->HeaderPanel()->width())
        << qPrintable(caption);
}

} // namespace tfOndoVertretungsplanView_

using namespace tfOndoVertretungsplanView_;

// AddSchultage counts N school days on from a date and drops the time of day. From Friday 12
// September, N = 3 counts Monday 15, Tuesday 16 and Wednesday 17.
TEST_F(fOndoVertretungsplanView, SchoolDaysSkipWeekendsAndLessonFreeDays)
{
    struct TCase
    {
        double From;
        int32_t N;
        double Expected;
    };
    const TCase cases[] = {
        { DatumUhr(2025, 9, 10, 10, 0), 0, Datum(2025, 9, 10) },  // N = 0: the day itself at midnight
        { DatumUhr(2025, 9, 10, 10, 0), 1, Datum(2025, 9, 11) },
        { Datum(2025, 9, 12), 1, Datum(2025, 9, 15) },            // Friday: Monday
        { Datum(2025, 9, 12), 3, Datum(2025, 9, 17) },
        { Datum(2025, 9, 13), 1, Datum(2025, 9, 15) },            // Saturday: Monday
        { Datum(2025, 10, 10), 1, Datum(2025, 10, 27) },          // before the autumn holidays
        { Datum(2025, 10, 10), 2, Datum(2025, 10, 28) },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.From);
        EXPECT_EQ(AddSchultage(GetPlan(), c.From, c.N), c.Expected);
    }
    // A six-day week counts Saturday, not Sunday.
    B->Planwoche(TZETDay::zetMonday, TZETDay::zetSaturday);
    // The same call gave Monday 15 in the five-day week above.
    EXPECT_EQ(AddSchultage(GetPlan(), Datum(2025, 9, 12), 1), Datum(2025, 9, 13));
    EXPECT_EQ(AddSchultage(GetPlan(), Datum(2025, 9, 13), 1), Datum(2025, 9, 15));
}

TEST_F(fOndoVertretungsplanView, EachGridTakesItsOwnRunOfSchoolDays)
{
    // Friday 12 September 10:00, four grids of one day each: Friday from
    // now, then Monday, Tuesday and Wednesday.
    const platform::ScopedClock freitag(DatumUhr(2025, 9, 12, 10, 0));
    // Set before Show(), because the first UpdateContent already builds the grids from the layout.
    GetOptions()->SetVertretungsplanLayout(TZETVertretungsplanLayout::vp4Plaene);
    Show();
    ASSERT_EQ(Screen->GridsCount(), 4);
    // Start and finish of each grid. The finish is the midnight after the last day, so on
    // neighbouring school days it equals the next grid's start; the first grid alone begins at the
    // current time.
    const double spans[4][2] = {
        { DatumUhr(2025, 9, 12, 10, 0), Datum(2025, 9, 13) },
        { Datum(2025, 9, 15), Datum(2025, 9, 16) },
        { Datum(2025, 9, 16), Datum(2025, 9, 17) },
        { Datum(2025, 9, 17), Datum(2025, 9, 18) },
    };
    for (int32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // An assertion, so that a missing grid ends the test before the next lines dereference it.
        ASSERT_NE(Screen->Grid(i), nullptr);
        EXPECT_DOUBLE_EQ(Screen->Grid(i)->Start(), spans[i][0]);
        EXPECT_DOUBLE_EQ(Screen->Grid(i)->Finish(), spans[i][1]);
    }
    EXPECT_TRUE(Screen->Grid(0)->HeaderPanel()->Caption().startsWith(QStringLiteral("Heute ")));
    EXPECT_TRUE(Screen->Grid(1)->HeaderPanel()->Caption().startsWith(QStringLiteral("Mo. 15.")));

    // Two days a grid: the next grid starts after the first one's days.
    GetOptions()->SetVertretungsplanTage(2);
    GetOptions()->SetVertretungsplanLayout(TZETVertretungsplanLayout::vp2Plaene);
    Screen->UpdateContent(nullptr);
    ASSERT_EQ(Screen->GridsCount(), 2);
    // Two school days from Friday 12 are Friday and Monday 15, so the first grid ends as Tuesday
    // 16 begins. The second takes Tuesday and Wednesday and ends as Thursday 18 begins.
    EXPECT_DOUBLE_EQ(Screen->Grid(0)->Finish(), Datum(2025, 9, 16));
    EXPECT_DOUBLE_EQ(Screen->Grid(1)->Start(), Datum(2025, 9, 16));
    EXPECT_DOUBLE_EQ(Screen->Grid(1)->Finish(), Datum(2025, 9, 18));
}

TEST_F(fOndoVertretungsplanView, OnASaturdayTheFirstGridIsNextMonday)
{
    const platform::ScopedClock samstag(DatumUhr(2025, 9, 13, 9, 0));
    Show();
    ASSERT_EQ(Screen->GridsCount(), 1);
    // Saturday is no school day, so the grid starts at Monday's midnight and not at the current
    // time, and its caption must not speak of today.
    EXPECT_DOUBLE_EQ(Screen->Grid(0)->Start(), Datum(2025, 9, 15));
    EXPECT_TRUE(Screen->Grid(0)->HeaderPanel()->Caption().startsWith(QStringLiteral("Mo. 15.")));
    EXPECT_FALSE(Screen->Grid(0)->HeaderPanel()->Caption().contains(QStringLiteral("Heute")));
}

TEST_F(fOndoVertretungsplanView, GridsTileTheScreenWithoutClippedText)
{
    // Monday 8 September has a substitution and a supervision substitution.
    struct TCase
    {
        TZETVertretungsplanLayout Layout;
        int32_t Grids;
    };
    // The last case casts 7 to the layout type: the screen answers it with a single grid.
    const TCase cases[] = {
        { TZETVertretungsplanLayout::vp1Plan, 1 },
        { TZETVertretungsplanLayout::vp2Plaene, 2 },
        { TZETVertretungsplanLayout::vp4Plaene, 4 },
        { TZETVertretungsplanLayout::vp6Plaene, 6 },
        { TZETVertretungsplanLayout(7), 1 },
    };
    for (const QSize size : { QSize(1920, 1080), QSize(1280, 720) }) {
        for (const TCase& c : cases) {
            SCOPED_TRACE(QStringLiteral("%1x%2 layout %3").arg(size.width()).arg(size.height()).arg(int(c.Layout)).toStdString());
            GetOptions()->SetVertretungsplanLayout(c.Layout);
            // Show() just overwrites the pointer, so the form of the previous case is deleted
            // here. On the first pass Screen is null.
            delete Screen;
            Show(size);
            ASSERT_EQ(Screen->GridsCount(), c.Grids);
            const int w = Screen->ClientPanel()->width();
            const int h = Screen->ClientPanel()->height();
            // Six grids stand three by two, four stand two by two, two stand side by side and one
            // fills the panel.
            const int columns = c.Grids == 6 ? 3 : (c.Grids == 1 ? 1 : 2);
            const int rows = c.Grids >= 4 ? 2 : 1;
            for (int32_t i = 0; i < c.Grids; ++i) {
                // Earliest days at the top left, row by row.
                const QRect r = Screen->FormContainer(i)->geometry();
                // Whole pixels: a panel 1280 wide with three columns has a step of 426, so the
                // columns start at 0, 426 and 852. Two pixels remain, which is why the width of
                // the last column is not compared and the height just has a lower bound.
                EXPECT_EQ(r.left(), (i % columns) * (w / columns));
                EXPECT_EQ(r.top(), (i / columns) * (h / rows));
                if (i % columns < columns - 1) {
                    EXPECT_EQ(r.width(), w / columns);
                }
                EXPECT_GE(r.height(), h / rows);
                if (i > 0) {
                    // Not an equality, because a weekend may lie between two grids: Friday's ends
                    // as Saturday begins, the next starts on Monday.
                    EXPECT_GE(Screen->Grid(i)->Start(), Screen->Grid(i - 1)->Finish());
                }
            }
            // Without rows the clipping check would pass without having measured a cell.
            ASSERT_GT(Screen->Grid(0)->DataSource()->rowCount(), 0);
            for (int32_t i = 0; i < c.Grids; ++i)
                ExpectNothingClipped(Screen->Grid(i));
        }
    }
}

// The form is just 130 pixels high, so that the changes of a week do not fit on one page.
TEST_F(fOndoVertretungsplanView, TheTimerPagesTheGridsAndStopsWithoutAnInterval)
{
    // Seconds a page without the progress bar.
    Show(QSize(1280, 130));
    EXPECT_TRUE(Screen->PageTimer()->isActive());
    EXPECT_EQ(Screen->PageTimer()->interval(), 10000);
    EXPECT_FALSE(Screen->ProgressbarPanel()->isVisible());

    // With NextPage: milliseconds a step, the bar shown, a page after 501 steps.
    GetOptions()->SetNextPage(true);
    Screen->UpdateContent(nullptr);
    EXPECT_EQ(Screen->PageTimer()->interval(), 10);
    EXPECT_TRUE(Screen->ProgressbarPanel()->isVisible());
    // A week of changes in a low grid, so that there is a second page.
    Screen->Grid(0)->SetSpan(Datum(2025, 9, 8), Datum(2025, 9, 13));
    Screen->Grid(0)->UpdateContent();
    // Lets the grid lay out its new rows before the visible ones are counted.
    QApplication::processEvents();
    // The condition for all that follows: if every row were visible, there would be no second page
    // to turn to.
    ASSERT_LT(Screen->Grid(0)->VisibleRowCount(), Screen->Grid(0)->DataSource()->rowCount());
    // The test ticks by itself.
    Screen->PageTimer()->stop();
    // The real timer may have ticked while events were processed, so the count starts again from
    // zero.
    Screen->ProgressBar()->setValue(0);
    // This many ticks fill the bar but leave the page alone; the tick after them empties the bar
    // and turns the page.
    for (int i = 0; i < TOndoVertretungsplanViewForm::ProgressMax; ++i)
        Screen->Timer();
    EXPECT_EQ(Screen->ProgressBar()->value(), TOndoVertretungsplanViewForm::ProgressMax);
    EXPECT_EQ(Screen->Grid(0)->TopRow(), 0);
    Screen->Timer();
    EXPECT_EQ(Screen->ProgressBar()->value(), 0);
    EXPECT_GT(Screen->Grid(0)->TopRow(), 0);
    // Paging on wraps back to the first row.
    for (int i = 0; i < 20 * (TOndoVertretungsplanViewForm::ProgressMax + 1) && Screen->Grid(0)->TopRow() != 0; ++i)
        Screen->Timer();
    // The loop stops after the ticks of twenty pages, so paging that did not wrap would fail here
    // instead of running forever.
    EXPECT_EQ(Screen->Grid(0)->TopRow(), 0);

    // No interval: no paging and no bar.
    GetOptions()->SetVertretungsplanSeitenIntervall(0);
    Screen->UpdateContent(nullptr);
    EXPECT_FALSE(Screen->PageTimer()->isActive());
    EXPECT_FALSE(Screen->ProgressbarPanel()->isVisible());
    // TearDown does not touch the interval, so the test puts it back itself.
    GetOptions()->SetVertretungsplanSeitenIntervall(10);
}

TEST_F(fOndoVertretungsplanView, TheFirstTickAfterMidnightBuildsTheNextDay)
{
    // Reset before the new clock is made: with a plain assignment the new clock would be
    // constructed first and the old one destroyed after it.
    Uhrzeit.reset();
    Uhrzeit = std::make_unique<platform::ScopedClock>(DatumUhr(2025, 9, 8, 23, 59));
    Show();
    EXPECT_DOUBLE_EQ(Screen->StartDate(), Datum(2025, 9, 8));
    // A QPointer turns null when its object is deleted. Comparing addresses would prove less,
    // since a new grid could get the old one's address.
    QPointer<TVertretungsplanForm> before = Screen->Grid(0);
    Uhrzeit.reset();
    Uhrzeit = std::make_unique<platform::ScopedClock>(DatumUhr(2025, 9, 9, 0, 1));
    // Called directly, without waiting for the timer. The tick finds a new date and rebuilds the
    // grids.
    Screen->Timer();
    EXPECT_DOUBLE_EQ(Screen->StartDate(), Datum(2025, 9, 9));
    ASSERT_EQ(Screen->GridsCount(), 1);
    EXPECT_TRUE(before.isNull());
    // The first grid starts at the current time, one minute past midnight, and not at midnight
    // itself.
    EXPECT_DOUBLE_EQ(Screen->Grid(0)->Start(), DatumUhr(2025, 9, 9, 0, 1));
    // Tuesday's room change is on the new day's grid.
    ASSERT_EQ(Screen->Grid(0)->DataSource()->rowCount(), 1);
    EXPECT_EQ(Screen->Grid(0)->DataSource()->Eintrag(0)->Aenderung(), S->Raumaenderung);
}

TEST_F(fOndoVertretungsplanView, TheMainViewShowsItAndTheNextStartOpensIt)
{
    // Kept outside the fixture's Screen, so the test deletes it at the end.
    TOndoMainViewForm* view = TMarletForm::CreateForm<TOndoMainViewForm>(nullptr);
    view->resize(1200, 800);
    view->show();
    ASSERT_TRUE(view->VertretungsplanButton()->isEnabled());
    view->VertretungsplanButton()->Click();
    // The cast gives null if the main view has embedded some other screen.
    auto* screen = dynamic_cast<TOndoVertretungsplanViewForm*>(view->EmbeddedScreen());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(TOndoVertretungsplanViewForm::Instance(), screen);
    EXPECT_GE(screen->GridsCount(), 1);
    // Asking again keeps the screen.
    view->VertretungsplanView();
    EXPECT_EQ(view->EmbeddedScreen(), screen);
    // Overwritten while the screen is open, so the value found below must have been written when
    // the main view switched away from it.
    GetOptions()->SetStartView(TZETStartView::vWillkommen);
    view->StundenplanView();
    EXPECT_EQ(TOndoVertretungsplanViewForm::Instance(), nullptr);
    EXPECT_EQ(GetOptions()->StartView(), TZETStartView::vVertretungsplan);
    EXPECT_EQ(GetOptions()->OndoStartView(), TZETOndoStartView::svVertretungsplan);
    delete view;
}
