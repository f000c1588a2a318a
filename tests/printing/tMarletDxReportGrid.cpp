// The grid report model measured with fixed metrics (8 px a character of an
// 8-point font, 16 px a line) at 96 ppi, and a class week printed to PDF.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "controls/SchedGrd2.h"
#include "printing/MarletDxReportGrid.h"
#include "tests/printing/PrintingTestSupport.h"

namespace tMarletDxReportGrid_ {

using printing_test::FakeMetrics;

// A pattern height of 17 for a 17-point font, so that a header measures 21.
class TOddMetrics : public printing_test::TFakeTextMeasure
{
public:
    // Only size 17 departs from twice the font size. The odd height matters: 17 + 4 = 21 stretched
    // by 1.5 is 31.5, so the test sees how the fraction is dropped.
    int PatternHeight(const platform::TFont& AFont) const override
    {
        return AFont.Size == 17 ? 17 : TFakeTextMeasure::PatternHeight(AFont);
    }
};

// Lets a test supply the report's content as a function. TGridRun leaves Fill empty because it
// drives its grid directly; the class week test sets it and lets the export call it.
class TGridLink : public TMarletDxReportLink
{
public:
    std::function<void(TGridLink&)> Fill;
    using TMarletDxReportLink::ConstructReport;

protected:
    void AddReportObjects() override
    {
        if (Fill)
            Fill(*this);
    }
};

// A grid on its own: prepared and rendered into fresh cells.
struct TGridRun
{
    TGridLink Link;
    platform::TReportCells ReportCells;
    TMarletDxReportGrid* Grid = nullptr;

    explicit TGridRun(std::unique_ptr<platform::TReportTextMeasure> AMetrics = FakeMetrics())
    {
        // The fixed metrics replace real font measuring, so the sizes the tests expect can be
        // worked out by hand.
        Link.SetScreenCanvas(std::move(AMetrics));
        Grid = new TMarletDxReportGrid(&Link);
        Owned.reset(Grid);
    }
    // Prepare has to come before Render, which places boxes from the sizes worked out there. Tests
    // read widths, heights and plate links only after this call. The grid starts at 0, 0, so
    // expected rectangles count from its own corner.
    platform::TReportCell* Render()
    {
        Grid->Prepare();
        int used = 0;
        Grid->Render(&ReportCells, 0, 0, used);
        return ReportCells.Cells()->LastCell();
    }
    // Declared last so that it is destroyed first: the grid was built on a pointer to Link and
    // must not outlive it.
    std::unique_ptr<TMarletDxReportGrid> Owned;
};

// The opaque boxes of a colour among the grid cell's items.
std::vector<QRect> FilledBoxes(const platform::TReportCell* ACell, TColor AColor)
{
    // Keeps the order of the cell's items, so front() is the first match in that order. The tests
    // give each plate a colour of its own, which makes the colour the plate's identity. Without a
    // match the result is empty.
    std::vector<QRect> boxes;
    for (int i = 0; i < ACell->ItemCount(); ++i) {
        const platform::TReportItem* item = ACell->GetItem(i);
        if (!item->Transparent() && item->Color() == AColor &&
            dynamic_cast<const platform::TReportCellBox*>(item))
            boxes.push_back(item->BoundsRect());
    }
    return boxes;
}

TEST(MarletDxReportGrid, TwoOverlappingPlatesShareTheirColumn)
{
    TGridRun run;
    TMarletDxReportGridCells* cells = run.Grid->Cells();
    cells->SetColCount(4);
    cells->SetRowCount(6);
    // The millimetres are rounded twice, first to hundredths of an inch, then to pixels: 200
    // tenths give 79, and 79 × 96 / 100 gives 76.
    cells->SetPlateWidthInMM(20); // 76 px
    cells->SetPlateHeightInMM(10);
    // Created in the other order: the sort puts row 3 first.
    TMarletDxReportGridPlate* second = cells->AddPlate(2, 4, 0, 1);
    second->SetColor(0x0000AA);
    // Covers rows 3 and 4 of column 2, while the other plate has only row 4. They meet in row 4,
    // so the column needs two sub-columns and doubles to 152 pixels.
    TMarletDxReportGridPlate* first = cells->AddPlate(2, 3, 0, 2);
    first->SetColor(0x00AA00);
    platform::TReportCell* cell = run.Render();
    EXPECT_EQ(cells->GetPlate(0), first);
    EXPECT_EQ(cells->GetPlate(1), second);
    EXPECT_EQ(first->NextPlate(), second);
    EXPECT_EQ(second->PrevPlate(), first);
    EXPECT_EQ(cells->GetCol(2)->SubColCount(), 2);
    EXPECT_EQ(cells->GetCol(2)->Width(), 152);
    EXPECT_EQ(cells->GetCol(1)->Width(), 76);
    // Columns 0 and 1 hold no plates and keep the width of a single plate, 76 each.
    const int columnLeft = 2 * 76;
    // The two roundings show here: 100 tenths give 39, then 37. A direct conversion, 37.8, would
    // round to 38.
    const int plateHeight = 37; // mm→px(10): MulDiv(MulDiv(100, 100, 254), 96, 100)
    // The first at the left half, the second from the middle to the right edge.
    EXPECT_EQ(FilledBoxes(cell, 0x00AA00), (std::vector<QRect>{QRect(columnLeft, 3 * plateHeight, 76, 2 * plateHeight)}));
    EXPECT_EQ(FilledBoxes(cell, 0x0000AA), (std::vector<QRect>{QRect(columnLeft + 76, 4 * plateHeight, 76, plateHeight)}));
}

TEST(MarletDxReportGrid, ChainOfOneLongAndTwoShortPlates)
{
    TGridRun run;
    TMarletDxReportGridCells* cells = run.Grid->Cells();
    cells->SetColCount(1);
    cells->SetRowCount(5);
    cells->SetPlateWidthInMM(20);
    cells->SetPlateHeightInMM(10);
    // This plate fills rows 0 to 3; the next two fill row 1 and row 2. Those overlap the long one
    // but not each other, so both can use the same second sub-column and the chain stays at two.
    TMarletDxReportGridPlate* a = cells->AddPlate(0, 0, 0, 4);
    TMarletDxReportGridPlate* b = cells->AddPlate(0, 1, 0, 1);
    TMarletDxReportGridPlate* c = cells->AddPlate(0, 2, 0, 1);
    a->SetColor(0x000001);
    b->SetColor(0x000002);
    c->SetColor(0x000003);
    platform::TReportCell* cell = run.Render();
    // The links are not symmetric: both short plates name the long one as their predecessor, but
    // it names only the first of them as its successor.
    EXPECT_EQ(a->NextPlate(), b);
    EXPECT_EQ(b->PrevPlate(), a);
    EXPECT_EQ(b->NextPlate(), nullptr);
    EXPECT_EQ(c->PrevPlate(), a);
    for (TMarletDxReportGridPlate* plate : {a, b, c})
        EXPECT_EQ(plate->ChainSize(), 2);
    EXPECT_EQ(FilledBoxes(cell, 0x000001)[0], QRect(0, 0, 76, 4 * 37));
    EXPECT_EQ(FilledBoxes(cell, 0x000002)[0], QRect(76, 37, 76, 37));
    // Starts at x = 76 like the plate before it, one row lower: 2 × 37 = 74.
    EXPECT_EQ(FilledBoxes(cell, 0x000003)[0], QRect(76, 74, 76, 37));
}

TEST(MarletDxReportGrid, SortTiesGoToTheLongerThenTheEarlierPlate)
{
    TGridRun run;
    TMarletDxReportGridCells* cells = run.Grid->Cells();
    cells->SetColCount(1);
    cells->SetRowCount(3);
    // All three plates start in the same cell, so only the tie rules decide. The longer one moves
    // to the front although it was added second.
    TMarletDxReportGridPlate* shortFirst = cells->AddPlate(0, 0, 0, 1);
    TMarletDxReportGridPlate* longer = cells->AddPlate(0, 0, 0, 2);
    TMarletDxReportGridPlate* shortSecond = cells->AddPlate(0, 0, 0, 1);
    // Sorting needs no measuring or rendering, so it is called directly here.
    cells->LinkPlates();
    EXPECT_EQ(cells->GetPlate(0), longer);
    EXPECT_EQ(cells->GetPlate(1), shortFirst);
    EXPECT_EQ(cells->GetPlate(2), shortSecond);
    // The original index keeps the order of adding (0, 1, 2) after the sort has moved the plates,
    // which is what separates the two equally short ones.
    EXPECT_EQ(shortFirst->OriginalIndex(), 0);
    EXPECT_EQ(shortSecond->OriginalIndex(), 2);
}

TEST(MarletDxReportGrid, HeadersEdgeTitleAndStretch)
{
    TGridRun run(std::make_unique<TOddMetrics>());
    TMarletDxReportGrid* grid = run.Grid;
    grid->Title()->SetText(QStringLiteral("Klasse 5a"));
    grid->Title()->SetFont({QStringLiteral("Arial"), clBlack, 12, 1});
    grid->Header()->SetText(QStringLiteral("Kopf"));
    TMarletDxReportGridColHeader* days = grid->AddColHeader();
    days->SetStretchFactor(1.5);
    TMarletDxReportGridColHeaderPlate* mo = days->AddPlate();
    mo->SetFont({QStringLiteral("Arial"), clBlack, 17, 0});
    mo->SetTextLines({QStringLiteral("Mo")});
    TMarletDxReportGridRowHeader* periods = grid->AddRowHeader();
    TMarletDxReportGridRowHeaderPlate* one = periods->AddPlate();
    // The widest line decides the width of the row header, measured with a blank on either side;
    // "1" is too short to matter.
    one->SetTextLines({QStringLiteral("1"), QStringLiteral("08:00")});
    grid->Cells()->SetColCount(1);
    grid->Cells()->SetRowCount(1);
    grid->Cells()->SetPlateWidthInMM(20);
    grid->Cells()->SetPlateHeightInMM(10);
    platform::TReportCell* cell = run.Render();
    // 17 + 4 = 21, stretched by 1.5: 31.
    EXPECT_EQ(days->Height(), 31);
    // " 08:00 " in 8 points: 7 × 8.
    EXPECT_EQ(periods->Width(), 56);
    // The edge fills the corner between the headers, so it takes its width from the row header and
    // its height from the column header.
    EXPECT_EQ(grid->Edge()->Width(), 56);
    EXPECT_EQ(grid->Edge()->Height(), 31);
    // Title: 9 characters of 12 px, one line of 24; header: page width, 16 - 6.
    EXPECT_EQ(grid->Title()->Width(), 108);
    EXPECT_EQ(grid->Title()->Height(), 24);
    EXPECT_EQ(grid->Header()->Height(), 10);
    // The edge box below title and header, the matrix right of the row header.
    EXPECT_EQ(FilledBoxes(cell, clWhite).front(), QRect(0, 34, 56, 31));
    EXPECT_EQ(cell->BoundsRect(), QRect(0, 0, 56 + 76, 34 + 31 + 37));
    EXPECT_EQ(run.Link.HorzDelimiters(), (std::vector<int>{56}));
    // The running bottoms of title (24), header (24 + 10) and column header (34 + 31). The lower
    // end of the grid at 102 is not among them.
    EXPECT_EQ(run.Link.VertDelimiters(), (std::vector<int>{24, 34, 65}));
}

TEST(MarletDxReportGrid, BareGridLinesAndLabels)
{
    TGridRun run;
    TMarletDxReportGrid* grid = run.Grid;
    grid->Footer()->SetText(QStringLiteral("Fuß"));
    TMarletDxReportGridCells* cells = grid->Cells();
    cells->SetColCount(5);
    cells->SetRowCount(2);
    cells->SetPlateWidthInMM(20);
    cells->SetPlateHeightInMM(10);
    TMarletDxReportGridLine* line = grid->AddLine();
    EXPECT_EQ(line->Row(), -1);
    EXPECT_EQ(line->Color(), clBlue);
    TMarletDxReportGridLabel* label = cells->AddLabel();
    label->SetCol(1);
    label->SetRow(1);
    label->SetText(QStringLiteral("Pause"));
    label->SetColor(0x00ABCDEF);
    // Shrinking the columns after the label was added must leave it alone, since its column 1
    // still exists. The 3 × 2 cells left give the six white boxes below.
    cells->SetColCount(3);
    EXPECT_EQ(cells->ColCount(), 3);
    platform::TReportCell* cell = run.Render();
    // No edge box: the matrix starts at x = 0 under the footer (16 - 6).
    const int top = 10;
    const std::vector<QRect> boxes = FilledBoxes(cell, clWhite);
    ASSERT_EQ(boxes.size(), 6u);
    EXPECT_EQ(boxes.front(), QRect(0, top, 76, 37));
    // The default line lies one plate height above the matrix.
    bool found = false;
    // The line's colour arrives as the item's border colour, which is how it is found. Row -1 puts
    // it at 10 - 37 = -27, above the grid's own top.
    for (int i = 0; i < cell->ItemCount(); ++i)
        if (cell->GetItem(i)->BorderColor() == clBlue) {
            EXPECT_EQ(cell->GetItem(i)->BoundsRect(), QRect(0, top - 37, 3 * 76, 1));
            found = true;
        }
    // Without this check the loop would pass when no blue item was drawn at all.
    EXPECT_TRUE(found);
    // The label ends 2 pixels below its row's top and lies above all else.
    const platform::TReportItem* first = cell->GetItem(0);
    EXPECT_EQ(first->Color(), 0x00ABCDEF);
    // Row 1 starts at 10 + 37 = 47. The label is 16 - 6 = 10 high and ends at 49, so its top is
    // 39; it is inset by 4 pixels on both sides, leaving 68 of 76.
    EXPECT_EQ(first->BoundsRect(), QRect(76 + 4, top + 37 - 10 + 2, 76 - 8, 10));
}

TEST(MarletDxReportGrid, WordBreakLabelsStackByMeasuredHeightUnlessAllEmpty)
{
    for (bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "empty labels" : "labels with text");
        TGridRun run;
        // The padding is where the first label starts, and so the 2 in both expected lists.
        run.Link.SetTopPadding(2);
        TMarletDxReportGridCells* cells = run.Grid->Cells();
        cells->SetColCount(1);
        cells->SetRowCount(2);
        cells->SetPlateWidthInMM(40);
        cells->SetPlateHeightInMM(20);
        TMarletDxReportGridPlate* plate = cells->AddPlate(0, 0, 0, 2);
        plate->SetWordBreak(true);
        for (int line = 0; line < 3; ++line) {
            TMarletDxReportGridPlateLabel* label = plate->AddLabel();
            label->SetLine(line);
            label->SetText(empty ? QString() : QStringLiteral("Wort"));
        }
        platform::TReportCell* cell = run.Render();
        std::vector<int> tops;
        // Picks out the plate's labels alone: strings that are transparent and have no cell sides.
        // Filled or framed items would add tops of their own.
        for (int i = 0; i < cell->ItemCount(); ++i)
            if (auto* text = dynamic_cast<const TMarletDxReportCellString*>(cell->GetItem(i));
                text && text->Transparent() && text->CellSides().IsEmpty())
                tops.push_back(text->Top());
        // Each label measures 16 (one line): 2, 18, 34; empty ones stay at 2.
        EXPECT_EQ(tops, empty ? (std::vector<int>{2, 2, 2}) : (std::vector<int>{2, 18, 34}));
    }
}

// A class week: days across, periods down, a plate per lesson.
TEST(MarletDxReportGrid, ClassWeekPrintsTextInItsCells)
{
    struct Lesson
    {
        int Day;
        int Period;
        const char* Subject;
    };
    const Lesson lessons[] = {{0, 0, "Mathe"}, {1, 1, "Deutsch"}, {2, 2, "Physik"}, {4, 5, "Sport"}, {3, 0, "Kunst"}};
    const QStringList days{"Mo", "Di", "Mi", "Do", "Fr"};
    TGridLink link;
    link.SetScreenCanvas(FakeMetrics());
    // Only stored here and run during the export, so the lessons and days it captures by reference
    // must still exist at that point.
    link.Fill = [&](TGridLink& l) {
        TMarletDxReportGrid* grid = l.AddGrid();
        grid->Title()->SetText(QStringLiteral("Klasse 5a"));
        grid->Title()->SetFont({QStringLiteral("Arial"), clBlack, 12, 1});
        TMarletDxReportGridColHeader* header = grid->AddColHeader();
        for (const QString& day : days)
            header->AddPlate()->SetTextLines({day});
        TMarletDxReportGridRowHeader* rows = grid->AddRowHeader();
        for (int p = 1; p <= 6; ++p)
            rows->AddPlate()->SetTextLines({QString::number(p)});
        TMarletDxReportGridCells* cells = grid->Cells();
        cells->SetColCount(5);
        cells->SetRowCount(6);
        cells->SetPlateWidthInMM(25);
        cells->SetPlateHeightInMM(15);
        for (const Lesson& lesson : lessons) {
            TMarletDxReportGridPlate* plate = cells->AddPlate(lesson.Day, lesson.Period, 0, 1);
            plate->SetColor(0xC0FFC0);
            plate->AddLabel()->SetText(QString::fromLatin1(lesson.Subject));
            TMarletDxReportGridPlateLabel* room = plate->AddLabel();
            room->SetLine(1);
            // Day and period together make every room text different: R0, R11, R22, R45 and R30.
            // The search below takes the first word that matches, so a repeated text would be
            // checked against the wrong cell.
            room->SetText(QStringLiteral("R%1").arg(lesson.Day * 10 + lesson.Period));
        }
    };
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("woche.pdf"));
    link.ExportToPDF(pdf);
    printing_test::KeepPrint(pdf);
    ASSERT_EQ(printing_test::PdfPageCount(pdf), 1);
    // By hand: row header " 6 " = 24 px, columns mm→px(25) = 94, title 24
    // high, column header 16 + 4 = 20, rows mm→px(15) = 57; the page's
    // margin is 48 px; points are 0.75 of a pixel at 96 ppi.
    // Labels are indented -1 at the top: a pixel of slack (in points).
    const double slack = 0.8;
    const std::vector<printing_test::TPdfWord> words = printing_test::PdfWords(pdf);
    // A missing word comes back with page 0 and a box of zeros, which the page check for the
    // lessons turns into a failure.
    auto find = [&](const QString& text) {
        for (const auto& word : words)
            if (word.Text == text)
                return word;
        return printing_test::TPdfWord{};
    };
    for (const Lesson& lesson : lessons) {
        SCOPED_TRACE(lesson.Subject);
        const double left = (48 + 24 + 94 * lesson.Day) * 0.75;
        // 44 is title plus column header, 24 + 20. For "Sport" (day 4, period 5) the cell starts
        // at (48 + 24 + 376) × 0.75 = 336 and (48 + 44 + 285) × 0.75 = 282.75 points.
        const double top = (48 + 44 + 57 * lesson.Period) * 0.75;
        for (const QString& text : {QString::fromLatin1(lesson.Subject), QStringLiteral("R%1").arg(lesson.Day * 10 + lesson.Period)}) {
            const printing_test::TPdfWord word = find(text);
            ASSERT_EQ(word.Page, 1) << text.toStdString();
            EXPECT_GE(word.XMin, left);
            EXPECT_LE(word.XMax, left + 94 * 0.75);
            EXPECT_GE(word.YMin, top - slack);
            EXPECT_LE(word.YMax, top + 57 * 0.75);
        }
    }
    for (int d = 0; d < 5; ++d) {
        const printing_test::TPdfWord word = find(days[d]);
        // No page check is needed here: a missing day has XMin 0 and fails against at least 54
        // points.
        EXPECT_GE(word.XMin, (48 + 24 + 94 * d) * 0.75);
        EXPECT_LE(word.XMax, (48 + 24 + 94 * (d + 1)) * 0.75);
        EXPECT_GE(word.YMin, (48 + 24) * 0.75 - slack);
        EXPECT_LE(word.YMax, (48 + 44) * 0.75);
    }
}

} // namespace tMarletDxReportGrid_
