// The table report model measured with fixed metrics (a character is as
// many pixels wide as its font has points, a line twice as high) at 96 ppi,
// and a table of 60 rows printed to PDF.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "controls/SchedGrd2.h"
#include "printing/MarletDxReportTable.h"
#include "tests/printing/PrintingTestSupport.h"

namespace tMarletDxReportTable_ {

using printing_test::FakeMetrics;

class TTableLink : public TMarletDxReportLink
{
public:
    std::function<void(TTableLink&)> Fill;

protected:
    void AddReportObjects() override
    {
        if (Fill)
            Fill(*this);
    }
};

struct TTableRun
{
    TTableLink Link;
    platform::TReportCells ReportCells;
    std::unique_ptr<TMarletDxReportTable> Owned;
    TMarletDxReportTable* Table = nullptr;
    int PageUsed = 0;

    TTableRun()
    {
        Link.SetScreenCanvas(FakeMetrics());
        Owned = std::make_unique<TMarletDxReportTable>(&Link);
        Table = Owned.get();
    }
    platform::TReportCell* Render()
    {
        Table->Prepare();
        Table->Render(&ReportCells, 0, 0, PageUsed);
        return ReportCells.Cells()->LastCell();
    }
    // One plate per cell with the given texts, column by column.
    void FillColumns(const std::vector<QStringList>& AColumns)
    {
        TMarletDxReportTableCells* cells = Table->Cells();
        cells->SetColCount(int(AColumns.size()));
        cells->SetRowCount(int(AColumns.front().size()));
        for (int c = 0; c < int(AColumns.size()); ++c)
            for (int r = 0; r < int(AColumns[size_t(c)].size()); ++r)
                cells->AddPlate(c, r)->SetText(AColumns[size_t(c)][r]);
    }
};

TEST(MarletDxReportTable, EqualValuesMergeOnlyWhereTheLeftColumnMerged)
{
    TTableRun run;
    run.FillColumns({{"A", "A", "A", "B"}, {"X", "X", "Y", "Y"}, {"Z", "Z", "Z", "Z"}});
    TMarletDxReportTableCells* cells = run.Table->Cells();
    // Column 0 alone; columns 1 and 2 as a left/right pair.
    cells->GetCol(0)->SetNoTextRepeating(true);
    cells->GetCol(1)->SetNoTextRepeating(true);
    cells->GetCol(2)->SetNoTextRepeating(true);
    run.Render();
    auto ignored = [&](int c) {
        std::vector<bool> result;
        for (int r = 0; r < 4; ++r)
            result.push_back(cells->FirstPlate(c, r)->IgnoreText());
        return result;
    };
    EXPECT_EQ(ignored(0), (std::vector<bool>{false, true, true, false}));
    // Column 1 merges X,X only where column 0 merged (row 1); row 3 (Y,Y)
    // lies where column 0 begins a new value.
    EXPECT_EQ(ignored(1), (std::vector<bool>{false, true, false, false}));
    // Column 2: all equal, but it follows column 1: rows 1 only.
    EXPECT_EQ(ignored(2), (std::vector<bool>{false, true, false, false}));
    const TMarletCellSides top{TMarletCellSide::csTop};
    const TMarletCellSides bottom{TMarletCellSide::csBottom};
    EXPECT_TRUE((cells->FirstPlate(0, 0)->Sides() * bottom).IsEmpty());
    EXPECT_TRUE((cells->FirstPlate(0, 1)->Sides() * (top + bottom)).IsEmpty());
    EXPECT_TRUE((cells->FirstPlate(0, 2)->Sides() * top).IsEmpty());
    EXPECT_EQ(cells->FirstPlate(0, 2)->Sides() * bottom, bottom);
    EXPECT_EQ(cells->FirstPlate(0, 3)->Sides(), csAll);
}

TEST(MarletDxReportTable, PlateSizes)
{
    TTableRun run;
    run.Link.SetCellLinePadding(3);
    TMarletDxReportTableCells* cells = run.Table->Cells();
    cells->SetColCount(2);
    cells->SetRowCount(2);
    // An empty plate: one line of the sample word (16) plus the padding.
    TMarletDxReportTablePlate* empty = cells->AddPlate(0, 0);
    // No sides: 2 less.
    TMarletDxReportTablePlate* bare = cells->AddPlate(0, 1);
    bare->SetText(QStringLiteral("ab"));
    bare->SetSides({});
    // Fixed 30 mm in a column already 150 wide: mm→px(30) = 113, so 150 + 6.
    cells->GetCol(1)->SetWidth(150);
    TMarletDxReportTablePlate* fixed = cells->AddPlate(1, 0);
    fixed->SetAutoWidth(false);
    fixed->SetWidthInMM(30);
    fixed->SetText(QStringLiteral("x"));
    run.Render();
    EXPECT_EQ(empty->Width(), 0);
    EXPECT_EQ(empty->Height(), 0);
    // "  ab  " is 6 characters of 8.
    EXPECT_EQ(bare->Width(), 48);
    EXPECT_EQ(bare->Height(), 16 + 3 - 2);
    EXPECT_EQ(fixed->Width(), 156);
    EXPECT_EQ(fixed->Height(), 19);
    EXPECT_EQ(cells->GetCol(0)->Width(), 48);
    EXPECT_EQ(cells->GetCol(1)->Width(), 156);
    EXPECT_EQ(cells->Width(), 204);
    EXPECT_EQ(cells->GetRow(0)->Height(), 19);
    EXPECT_EQ(cells->GetRow(1)->Height(), 17);

    // An empty plate in a column that has a width gets a line of height.
    TTableRun second;
    second.Link.SetCellLinePadding(3);
    TMarletDxReportTableCells* c2 = second.Table->Cells();
    c2->SetColCount(1);
    c2->SetRowCount(1);
    TMarletDxReportTablePlate* blank = c2->AddPlate(0, 0);
    blank->SetAutoWidth(false);
    blank->SetWidthInMM(-1);
    c2->GetCol(0)->SetWidth(40);
    second.Render();
    EXPECT_EQ(blank->Width(), 40);
    EXPECT_EQ(blank->Height(), 16 + 3);
}

TEST(MarletDxReportTable, RowsThatFitGetSoftDelimitersOnly)
{
    TTableRun run;
    run.Table->Footer()->SetText(QStringLiteral("Fuß"));
    run.FillColumns({{"a", "b", "c"}, {"d", "e", "f"}});
    platform::TReportCell* cell = run.Render();
    EXPECT_TRUE(run.Link.VertHardDelimiters().empty());
    // After the footer (16), then after each row of 16.
    EXPECT_EQ(run.Link.VertDelimiters(), (std::vector<int>{16, 32, 48, 64}));
    // One per column and row: each column's right edge ("  a  " = 40).
    EXPECT_EQ(run.Link.HorzDelimiters(), (std::vector<int>{40, 80, 40, 80, 40, 80}));
    EXPECT_EQ(cell->BoundsRect(), QRect(0, 0, run.Link.PageWidth(), 64));
    EXPECT_EQ(run.PageUsed, 64);
}

TEST(MarletDxReportTable, ColumnHeadersRepeatAfterABreakUnlessSwitchedOff)
{
    for (bool every : {true, false}) {
        SCOPED_TRACE(every ? "on every page" : "first page only");
        TTableRun run;
        run.Table->SetColHeadersOnEveryPage(every);
        const int rows = 70;
        QStringList texts;
        for (int r = 0; r < rows; ++r)
            texts << QStringLiteral("Zeile %1").arg(r);
        run.FillColumns({texts});
        run.Table->AddColHeader()->AddPlate()->SetText(QStringLiteral("Kopf"));
        platform::TReportCell* cell = run.Render();
        // Page height 1026; header 16; row i needs 16 + 16 + 16 i (+ the
        // header band twice more for row 0): the break comes before row 63.
        ASSERT_EQ(run.Link.PageHeight(), 1026);
        ASSERT_EQ(run.Link.VertHardDelimiters(), (std::vector<int>{16 + 63 * 16}));
        int headers = 0;
        for (int i = 0; i < cell->ItemCount(); ++i)
            if (auto* text = dynamic_cast<const platform::TReportCellString*>(cell->GetItem(i));
                text && text->Text() == QStringLiteral("Kopf"))
                ++headers;
        EXPECT_EQ(headers, every ? 2 : 1);
        EXPECT_EQ(cell->Height(), 16 * rows + 16 * headers);
    }
}

TEST(MarletDxReportTable, CountsShrinkAndRowsPastTheEndAreNone)
{
    TTableRun run;
    TMarletDxReportTableCells* cells = run.Table->Cells();
    cells->SetRowCount(5);
    cells->SetColCount(4);
    cells->SetRowCount(2);
    EXPECT_EQ(cells->RowCount(), 2);
    EXPECT_NE(cells->GetRow(1), nullptr);
    EXPECT_EQ(cells->GetRow(2), nullptr);
    EXPECT_EQ(cells->GetRow(99), nullptr);
    EXPECT_THROW(cells->GetCol(4), EMarletException);
}

// 60 rows of three columns, the column headers repeated on the second page.
TEST(MarletDxReportTable, SixtyRowsPrintTextInTheirCells)
{
    TTableLink link;
    link.SetScreenCanvas(FakeMetrics());
    const platform::TFont rowFont{QStringLiteral("Arial"), clBlack, 10, 0};
    link.Fill = [&](TTableLink& l) {
        TMarletDxReportTable* table = l.AddTable();
        table->Title()->SetText(QStringLiteral("Vertretungen"));
        table->Title()->SetFont({QStringLiteral("Arial"), clBlack, 12, 1});
        TMarletDxReportTableColHeader* header = table->AddColHeader();
        for (const char* caption : {"Zeile", "Fach", "Raum"})
            header->AddPlate()->SetText(QString::fromLatin1(caption));
        TMarletDxReportTableCells* cells = table->Cells();
        cells->SetColCount(3);
        cells->SetRowCount(60);
        for (int r = 0; r < 60; ++r) {
            const QString texts[] = {QStringLiteral("Zeile %1").arg(r), QStringLiteral("Fach%1").arg(r),
                                     QStringLiteral("Raum%1").arg(r)};
            for (int c = 0; c < 3; ++c) {
                TMarletDxReportTablePlate* plate = cells->AddPlate(c, r);
                plate->SetFont(rowFont);
                plate->SetText(texts[c]);
            }
        }
    };
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("liste.pdf"));
    link.ExportToPDF(pdf);
    printing_test::KeepPrint(pdf);
    // By hand: title 24 + 2 = 26, column headers 16, rows 20 (10 points).
    // Row i needs 20 + 42 + 20 i: the page (1026) breaks before row 49.
    // Columns: "  Zeile 59  " 12 × 10 = 120, "  Fach59  " and "  Raum59  " 100.
    ASSERT_EQ(printing_test::PdfPageCount(pdf), 2);
    const auto words = printing_test::PdfWords(pdf);
    auto find = [&](const QString& text, int page) {
        for (const auto& word : words)
            if (word.Text == text && word.Page == page)
                return word;
        return printing_test::TPdfWord{};
    };
    const double column[] = {0, 120, 220, 320};
    struct Probe
    {
        int Row;
        int Page;
        double Top; // pixels from the top of the page's report area
    };
    const Probe probes[] = {{0, 1, 26 + 16}, {48, 1, 26 + 16 + 48 * 20}, {49, 2, 16}, {59, 2, 16 + 10 * 20}};
    for (const Probe& probe : probes) {
        SCOPED_TRACE(probe.Row);
        const QString texts[] = {QStringLiteral("%1").arg(probe.Row), QStringLiteral("Fach%1").arg(probe.Row),
                                 QStringLiteral("Raum%1").arg(probe.Row)};
        for (int c = 0; c < 3; ++c) {
            const printing_test::TPdfWord word = find(texts[c], probe.Page);
            ASSERT_EQ(word.Page, probe.Page) << texts[c].toStdString();
            EXPECT_GE(word.XMin, (48 + column[c]) * 0.75);
            EXPECT_LE(word.XMax, (48 + column[c + 1]) * 0.75);
            EXPECT_GE(word.YMin, (48 + probe.Top) * 0.75);
            EXPECT_LE(word.YMax, (48 + probe.Top + 20) * 0.75);
        }
    }
    // The headers stand again at the top of page 2.
    const printing_test::TPdfWord repeated = find(QStringLiteral("Raum"), 2);
    ASSERT_EQ(repeated.Page, 2);
    EXPECT_GE(repeated.XMin, (48 + 220) * 0.75);
    EXPECT_LE(repeated.YMax, (48 + 16) * 0.75);
    EXPECT_EQ(find(QStringLiteral("Vertretungen"), 2).Page, 0);
}

} // namespace tMarletDxReportTable_
