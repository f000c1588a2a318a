// The report link base: stacking of report objects, delimiters, pagination,
// and a printed PDF read back with the poppler tools.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>

#include "controls/SchedGrd2.h"
#include "foundation/MarletDateTime.h"
#include "printing/MarletDxReportLink.h"
#include "tests/printing/PrintingTestSupport.h"

namespace tMarletDxReportLink_ {

using printing_test::FakeMetrics;
using printing_test::PdfPageCount;

// A report object of raw text cells: one line each, a soft delimiter under
// every line; it raises the page use by its height, as tables do.
class TRawBlock : public TMarletDxReportObject
{
public:
    // The block keeps the bare link pointer and calls it in Render, so the link must outlive the
    // block.
    TRawBlock(TMarletDxReportLink* ALink, QStringList ALines, int ALineHeight, int AWidth = 400)
        : FLink(ALink), FLines(std::move(ALines)), FLineHeight(ALineHeight), FWidth(AWidth)
    {
    }
    void Prepare() override { ++Prepared; }
    // Builds one cell under the root and places the lines inside it from top to bottom. Two
    // coordinate systems meet here: the texts are placed relative to the new cell, while the
    // delimiters are given in report coordinates. An empty list gives a cell of height 0, no
    // delimiter and no change in the page use.
    void Render(platform::TReportCells* AReportCells, int ALeft, int ATop, int& APageUsed) override
    {
        platform::TReportCell* cell = AReportCells->Cells()->AddCell();
        int y = 0;
        for (const QString& line : FLines) {
            TMarletDxReportCellString* text = AddReportCellString(cell);
            text->SetBounds(0, y, FWidth, FLineHeight);
            text->SetCellSides({});
            text->SetText(line);
            text->SetFont({QStringLiteral("Arial"), clBlack, 10, 0});
            y += FLineHeight;
            // y already points below the line just placed, so the cut falls between two lines.
            // With ATop 100 and a line height of 20 the delimiters are 120, 140, 160 and so on.
            FLink->AddVertDelimiter(ATop + y);
        }
        // The height is known only after the loop: five lines of 20 leave y at 100.
        cell->SetBounds(ALeft, ATop, FWidth, y);
        // Added, not assigned, because the caller's count may already hold earlier objects on the
        // same page.
        APageUsed += y;
    }
    int Prepared = 0;

private:
    TMarletDxReportLink* FLink;
    QStringList FLines;
    int FLineHeight;
    int FWidth;
};

// A grid-like object of a fixed size that leaves the page use alone.
class TFixedBlock : public TMarletDxReportObject
{
public:
    TFixedBlock(int AWidth, int AHeight) : FWidth(AWidth), FHeight(AHeight) {}
    void Prepare() override {}
    // The page use parameter is left unnamed because it is not touched. The bounds of the added
    // cell are the only trace of the block's height, so the stacking has to take it from there.
    void Render(platform::TReportCells* AReportCells, int ALeft, int ATop, int&) override
    {
        AReportCells->Cells()->AddCell()->SetBounds(ALeft, ATop, FWidth, FHeight);
    }

private:
    int FWidth;
    int FHeight;
};

// Lets each test supply its report content as a lambda instead of a class of its own. Fill runs
// when the base class asks for the report objects, and Add and the using declaration make the
// functions that tests need callable from outside.
class TTestLink : public TMarletDxReportLink
{
public:
    // Receives the link itself, so a lambda can add objects without capturing it. It must be set
    // before the report is constructed.
    std::function<void(TTestLink&)> Fill;
    void Add(TMarletDxReportObject* AnObject) { AddObject(AnObject); }
    using TMarletDxReportLink::ConstructReport;

protected:
    void AddReportObjects() override
    {
        // Calling an empty std::function throws, so a link without Fill simply adds no objects;
        // the test of the empty link relies on this.
        if (Fill)
            Fill(*this);
    }
};

// Numbers the lines from 0, so that a test can tell from the text where a page was cut: "Eins"
// with 5 gives Eins.0 to Eins.4. A count of 0 gives an empty list.
QStringList Lines(const QString& APrefix, int ACount)
{
    QStringList lines;
    for (int i = 0; i < ACount; ++i)
        lines << QStringLiteral("%1.%2").arg(APrefix).arg(i);
    return lines;
}

TEST(MarletDxReportLink, EmptyLinkKeepsRootBoundsAndAddsNoDelimiters)
{
    TTestLink link;
    // Set before anything is measured, so that the results do not depend on the fonts of the
    // machine.
    link.SetScreenCanvas(FakeMetrics());
    platform::TReportCells cells;
    link.ConstructReport(&cells);
    // Without objects the root is as wide as the page but has no height. Once there are objects,
    // its width follows the widest of them, as the next test shows.
    EXPECT_EQ(cells.Cells()->BoundsRect(), QRect(0, 0, link.PageWidth(), 0));
    EXPECT_TRUE(link.VertDelimiters().empty());
    EXPECT_TRUE(link.VertHardDelimiters().empty());
    EXPECT_TRUE(link.HorzDelimiters().empty());
    EXPECT_EQ(link.ObjectCount(), 0);
}

TEST(MarletDxReportLink, ObjectsStackWithGapsOrBreaks)
{
    // Two grids without page break: the second starts 20 below the first;
    // soft delimiters at each bottom + 20. A page break replaces the gap.
    TTestLink link;
    link.SetScreenCanvas(FakeMetrics());
    link.Fill = [](TTestLink& l) {
        auto* a = new TFixedBlock(300, 100);
        a->SetPageBreak(false);
        auto* b = new TFixedBlock(500, 200);
        b->SetPageBreak(false);
        auto* c = new TFixedBlock(200, 50);
        c->SetPageBreak(true);
        // d keeps the default page break setting. The hard delimiter expected at its bottom, 400,
        // shows that the default is on.
        auto* d = new TFixedBlock(100, 10);
        l.Add(a);
        l.Add(b);
        l.Add(c);
        l.Add(d);
    };
    platform::TReportCells cells;
    link.ConstructReport(&cells);
    platform::TReportCell* root = cells.Cells();
    ASSERT_EQ(root->CellCount(), 4);
    EXPECT_EQ(root->GetItem(0)->Top(), 0);
    // Bottom of a at 100 plus the gap of 20.
    EXPECT_EQ(root->GetItem(1)->Top(), 120);
    // b runs from 120 to 320, and the gap of 20 follows.
    EXPECT_EQ(root->GetItem(2)->Top(), 340);
    // The page break follows c directly: d starts at its bottom.
    EXPECT_EQ(root->GetItem(3)->Top(), 390);
    // Objects with a page break enter their bottom in both lists: c ends at 340 + 50 = 390 and d
    // at 390 + 10 = 400, with no gap added.
    EXPECT_EQ(link.VertDelimiters(), (std::vector<int>{120, 340, 390, 400}));
    EXPECT_EQ(link.VertHardDelimiters(), (std::vector<int>{390, 400}));
    // 500 is the width of b, the widest block, and 400 the bottom of d.
    EXPECT_EQ(root->BoundsRect(), QRect(0, 0, 500, 400));
    EXPECT_EQ(link.ObjectCount(), 4);
}

TEST(MarletDxReportLink, GapsThatPassThePageHeightForceABreak)
{
    // Objects without page break that raise the page use (tables): once the
    // use plus a gap passes the page height, the break is forced.
    TTestLink link;
    link.SetScreenCanvas(FakeMetrics());
    const int pageHeight = link.PageHeight();
    link.Fill = [&](TTestLink& l) {
        for (int i = 0; i < 3; ++i) {
            // A single line of half the page height makes the whole block, so two blocks and their
            // gaps cannot fit on one page.
            auto* block = new TRawBlock(&l, Lines(QStringLiteral("B"), 1), pageHeight / 2);
            block->SetPageBreak(false);
            l.Add(block);
        }
    };
    platform::TReportCells cells;
    link.ConstructReport(&cells);
    const int h = pageHeight / 2;
    // Use after the first: h + 20; after the second: 2h + 20 + 20 > page height.
    ASSERT_GT(2 * h + 40, pageHeight);
    // The forced break stands at the bottom of the second block, without the gap: h + 20 + h. For
    // a page height of 1026, h is 513 and the break is at 1046. A single entry also shows that the
    // count starts afresh after a break; otherwise the third block would force another one.
    EXPECT_EQ(link.VertHardDelimiters(), (std::vector<int>{2 * h + 20}));
}

TEST(MarletDxReportLink, AssignCopiesPaddingsAndLogoButNotTheSwitches)
{
    TTestLink source;
    // The five paddings get different values, so that two of them swapped in the copy would be
    // noticed.
    source.SetCellLinePadding(1);
    source.SetLeftPadding(2);
    source.SetRightPadding(3);
    source.SetTopPadding(4);
    source.SetBottomPadding(5);
    source.SetPrintLogo(true);
    source.SetLogoFileName(QStringLiteral("/tmp/logo.png"));
    source.SetLogoAlignment(TAlignment::taCenter);
    source.SetWordBreak(true);
    source.SetSeitenumbruch(true);
    source.SetDateFormat(4);
    TTestLink target;
    target.Assign(&source);
    EXPECT_EQ(target.CellLinePadding(), 1);
    EXPECT_EQ(target.LeftPadding(), 2);
    EXPECT_EQ(target.RightPadding(), 3);
    EXPECT_EQ(target.TopPadding(), 4);
    EXPECT_EQ(target.BottomPadding(), 5);
    EXPECT_TRUE(target.PrintLogo());
    EXPECT_EQ(target.LogoFileName(), QStringLiteral("/tmp/logo.png"));
    EXPECT_EQ(target.LogoAlignment(), TAlignment::taCenter);
    EXPECT_FALSE(target.WordBreak());
    EXPECT_FALSE(target.Seitenumbruch());
    EXPECT_EQ(target.DateFormat(), 4);

    // From a link of another class only the printing system's part comes.
    platform::TReportLinkBase plain;
    // Differs from the 4 that the target holds by now, so the second Assign has a visible effect.
    plain.SetDateFormat(2);
    // The target is reused on purpose: the paddings and the logo switch from the first Assign must
    // survive this one.
    target.Assign(&plain);
    EXPECT_EQ(target.DateFormat(), 2);
    EXPECT_EQ(target.LeftPadding(), 2);
    EXPECT_TRUE(target.PrintLogo());
}

TEST(MarletDxReportLink, DateFormatsAndNewLinkDefaults)
{
    // The order matters, because SetDateFormat selects by position: 0 gives the short date and 1
    // the one with the weekday, as the placeholders below show.
    const QStringList expected{"dd.MM.yyyy", "dddd, dd. MMMM yyyy", "dd.MM.yy", "yyyy-MM-dd", "d-MMM-yy",
                               "MMMM yyyy", "d MMMM yyyy",         "MMMM yy",  "MMM-yy"};
    EXPECT_EQ(platform::ReportDateFormats(), expected);
    TTestLink link;
    EXPECT_EQ(link.TimeFormat(), 3);
    EXPECT_TRUE(link.Caption().isEmpty());
    EXPECT_FALSE(link.PrintLogo());
    // Fixes the time for both FillPlaceholders calls. The one-digit day, month, hour, minute and
    // second show that leading zeros are kept.
    platform::ScopedClock clock(QDateTime(QDate(2027, 3, 5), QTime(7, 8, 9)));
    // The last two arguments are the current page and the number of pages. Time format 3, the
    // default, includes the seconds; format 2 below leaves them out.
    EXPECT_EQ(link.FillPlaceholders(QStringLiteral("[Datum] [Zeit] [Seite]/[Seiten]"), 2, 7),
              QStringLiteral("05.03.2027 07:08:09 2/7"));
    link.SetDateFormat(1);
    link.SetTimeFormat(2);
    EXPECT_EQ(link.FillPlaceholders(QStringLiteral("[Datum], [Zeit]"), 1, 1),
              QStringLiteral("Freitag, 05. März 2027, 07:08"));
}

TEST(ReportLayer, StripsCutAtHardThenLastFittingSoftDelimiter)
{
    struct Case
    {
        const char* Name;
        int Extent;
        int Page;
        std::vector<int> Soft;
        std::vector<int> Hard;
        // Start and end of each strip; every strip begins where the one before it ended.
        std::vector<std::pair<int, int>> Expected;
    };
    // In "last soft that fits" the first strip may reach 100 and ends at 90, the next may reach
    // 190 and ends at 120, the third may reach 220 and ends at 210. The remaining 40 fit, so the
    // last strip runs to the extent. An extent of 0 still gives one empty strip, not an empty
    // list.
    const Case cases[] = {
        {"fits", 90, 100, {30, 60}, {}, {{0, 90}}},
        {"hard first", 90, 100, {30, 60}, {40}, {{0, 40}, {40, 90}}},
        {"last soft that fits", 250, 100, {30, 60, 90, 120, 210}, {}, {{0, 90}, {90, 120}, {120, 210}, {210, 250}}},
        {"no soft: page extent", 250, 100, {}, {}, {{0, 100}, {100, 200}, {200, 250}}},
        {"hard at the end ignored", 90, 100, {}, {90}, {{0, 90}}},
        {"empty", 0, 100, {}, {}, {{0, 0}}},
    };
    for (const Case& c : cases) {
        // Adds the case's name to a failure message, since all cases share one expectation.
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(platform::ReportStrips(c.Extent, c.Page, c.Soft, c.Hard), c.Expected);
    }
    // Repeated headings of 20 take that much of every page that begins at
    // 30 or later: 100 - 20 = 80 is left there, cut at the soft 170.
    EXPECT_EQ(platform::ReportStrips(250, 100, {30, 60, 90, 170}, {}, [](int AStart) { return AStart >= 30 ? 20 : 0; }),
              (std::vector<std::pair<int, int>>{{0, 90}, {90, 170}, {170, 250}}));
}

TEST(ReportLayer, PaperCodesAndPageSizes)
{
    EXPECT_EQ(platform::DMPaperToPageSize(9).id(), QPageSize::A4);
    EXPECT_EQ(platform::DMPaperToPageSize(1).id(), QPageSize::Letter);
    EXPECT_EQ(platform::DMPaperToPageSize(8).id(), QPageSize::A3);
    // An unknown code gives an invalid page size, not a default paper.
    EXPECT_FALSE(platform::DMPaperToPageSize(9999).isValid());
    EXPECT_EQ(platform::PageSizeToDMPaper(QPageSize(QPageSize::A5)), 11);
    // A size that matches no standard paper maps to 256, the Windows code for a user-defined
    // paper.
    EXPECT_EQ(platform::PageSizeToDMPaper(QPageSize(QSizeF(100, 123), QPageSize::Millimeter)), 256);
    platform::TReportPrinterPage page;
    page.Orientation = TdxPrinterOrientation::poLandscape;
    // Left, top, right and bottom in thousandths of a millimetre, all different so that a mixed-up
    // side shows after the round trip.
    page.Margins = {10000, 20000, 5000, 15000};
    const QPageLayout layout = page.PageLayout();
    EXPECT_EQ(layout.pageSize().id(), QPageSize::A4);
    EXPECT_EQ(layout.orientation(), QPageLayout::Landscape);
    platform::TReportPrinterPage back;
    back.SetPageLayout(layout);
    EXPECT_EQ(back.DMPaper, 9);
    EXPECT_EQ(back.Orientation, TdxPrinterOrientation::poLandscape);
    EXPECT_EQ(back.Margins.Left, 10000);
    EXPECT_EQ(back.Margins.Top, 20000);
    EXPECT_EQ(back.Margins.Right, 5000);
    EXPECT_EQ(back.Margins.Bottom, 15000);
    // The paper code stays that of A4; only the oriented size swaps width and height for
    // landscape.
    EXPECT_EQ(back.OrientedPaperSize(), QSize(297000, 210000));
}

// The printed report: a first block that ends in a page break, a second
// one longer than a page, header and footer titles with placeholders, a logo.
class ReportLinkPdf : public ::testing::Test
{
protected:
    // A failed ASSERT in here keeps the test body from running, so the tests can rely on the logo
    // file being there.
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        LogoPath = Dir.filePath(QStringLiteral("logo.png"));
        QImage logo(200, 100, QImage::Format_RGB32);
        logo.fill(QColor(255, 0, 0));
        // 3780 dots per metre are about 96 dpi, so one image pixel equals one report pixel and the
        // logo's size on the page can be worked out.
        logo.setDotsPerMeterX(3780);
        logo.setDotsPerMeterY(3780);
        ASSERT_TRUE(logo.save(LogoPath));
        Link.SetScreenCanvas(FakeMetrics());
        Link.SetCaption(QStringLiteral("Prüfbericht"));
        // Must be a reference: the titles set below have to reach the link's own page, not a copy.
        platform::TReportPrinterPage& page = Link.RealPrinterPage();
        page.PageHeader.Font = {QStringLiteral("Arial"), clBlack, 8, 0};
        page.PageHeader.LeftTitle = {QStringLiteral("Prüfbericht Äpfel für 5 €")};
        page.PageHeader.CenterTitle = {QStringLiteral("[Datum]")};
        page.PageFooter.Font = {QStringLiteral("Arial"), clBlack, 8, 0};
        page.PageFooter.CenterTitle = {QStringLiteral("Seite [Seite] von [Seiten]")};
        Link.SetPrintLogo(true);
        Link.SetLogoFileName(LogoPath);
        Link.SetLogoAlignment(TAlignment::taRightJustify);
        // Creates new blocks on every call, so the link may ask for its objects again.
        Link.Fill = [](TTestLink& l) {
            // Five lines of 20 end at 100, where the page break puts the hard delimiter.
            auto* first = new TRawBlock(&l, Lines(QStringLiteral("Eins"), 5), 20);
            first->SetPageBreak(true);
            // 80 lines of 20 run from 100 to 1700, which takes two pages after the first.
            auto* second = new TRawBlock(&l, Lines(QStringLiteral("Zwei"), 80), 20);
            second->SetPageBreak(false);
            l.Add(first);
            l.Add(second);
        };
    }

    // Declared before Link and so destroyed after it; the logo file exists as long as the link
    // does.
    QTemporaryDir Dir;
    QString LogoPath;
    TTestLink Link;
};

TEST_F(ReportLinkPdf, PagesCutAtHardAndSoftDelimitersWithTitlesAndLogo)
{
    platform::ScopedClock clock(QDateTime(QDate(2027, 3, 15), QTime(10, 0)));
    const QString pdf = Dir.filePath(QStringLiteral("bericht.pdf"));
    Link.ExportToPDF(pdf);
    printing_test::KeepPrint(pdf);

    // A4 less 12.7 mm margins: 271.6 mm = 1027 pixels at 96 ppi; the header
    // holds the logo (200 x 100 at 96 dpi, cut to 20 mm = 76 pixels high)
    // plus the 8-pixel gap, the footer one line of 16 plus 8: the page
    // height is 1027 - 84 - 24 - 1 = 918. Page 2 starts at 100 (the hard
    // delimiter) and ends at the last soft delimiter <= 1018: 100 + 45 × 20.
    EXPECT_EQ(Link.PageHeight(), 918);
    ASSERT_EQ(PdfPageCount(pdf), 3);
    const QString page1 = printing_test::PdfText(pdf, 1, 1);
    const QString page2 = printing_test::PdfText(pdf, 2, 2);
    const QString page3 = printing_test::PdfText(pdf, 3, 3);
    EXPECT_TRUE(page1.contains("Eins.4"));
    EXPECT_FALSE(page1.contains("Zwei.0"));
    EXPECT_TRUE(page2.contains("Zwei.0"));
    // Zwei.44 is the 45th line and ends at 1000. Zwei.45 would end at 1020, past the limit of
    // 1018, and moves to page 3.
    EXPECT_TRUE(page2.contains("Zwei.44"));
    EXPECT_FALSE(page2.contains("Zwei.45"));
    EXPECT_TRUE(page3.contains("Zwei.45"));
    EXPECT_TRUE(page3.contains("Zwei.79"));
    // Lines read back in order.
    EXPECT_LT(page2.indexOf("Zwei.9"), page2.indexOf("Zwei.10"));
    for (const QString& page : {page1, page2, page3}) {
        EXPECT_TRUE(page.contains(QStringLiteral("Prüfbericht Äpfel für 5 €"))) << page.toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("15.03.2027")));
    }
    // Page 1 already names the total, so the pages must be counted before the first one is
    // painted.
    EXPECT_TRUE(page1.contains("Seite 1 von 3"));
    EXPECT_TRUE(page2.contains("Seite 2 von 3"));
    EXPECT_TRUE(page3.contains("Seite 3 von 3"));

    // Every font is embedded.
    const QStringList fonts = printing_test::RunTool("pdffonts", {pdf}).split('\n', Qt::SkipEmptyParts);
    ASSERT_GT(fonts.size(), 2);
    // pdffonts prints a heading and a line of dashes first; the fonts begin at the third line.
    for (int i = 2; i < fonts.size(); ++i) {
        const QStringList columns = fonts[i].split(' ', Qt::SkipEmptyParts);
        ASSERT_GE(columns.size(), 5);
        EXPECT_TRUE(columns.contains("yes")) << fonts[i].toStdString();
    }

    // The logo stands at the right of the header band: 48 + 698 - 152 = 594
    // to 746 across and 48 to 124 down at 96 ppi; its centre at 50 dpi.
    const QString prefix = Dir.filePath(QStringLiteral("seite"));
    // pdftoppm appends the page number to the prefix, with as many digits as the page count needs:
    // "-1" for three pages, "-01" from ten on.
    printing_test::RunTool("pdftoppm", {"-r", "50", "-f", "1", "-l", "1", "-png", pdf, prefix});
    QImage picture(prefix + QStringLiteral("-1.png"));
    ASSERT_FALSE(picture.isNull());
    // The middle of the logo, (670, 86) at 96 ppi, becomes pixel (348, 44) at 50 dpi.
    const QColor logo = picture.pixelColor(670 * 50 / 96, 86 * 50 / 96);
    EXPECT_GT(logo.red(), 200);
    EXPECT_LT(logo.green(), 60);
    // Green tells the two apart: white and red both have a high red value, but only white has a
    // high green one.
    const QColor left = picture.pixelColor(100 * 50 / 96, 86 * 50 / 96);
    EXPECT_GT(left.green(), 200);
}

TEST_F(ReportLinkPdf, PreviewShowsAsManyPagesAsThePdf)
{
    const QString pdf = Dir.filePath(QStringLiteral("bericht.pdf"));
    Link.ExportToPDF(pdf);
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setPageLayout(Link.PageLayoutForDevice());
    QPrintPreviewWidget preview(&printer);
    // Connected before updatePreview, which emits the signal; without a painter the preview would
    // have no pages.
    QObject::connect(&preview, &QPrintPreviewWidget::paintRequested,
                     [this](QPrinter* APrinter) { Link.RenderPages(*APrinter); });
    preview.updatePreview();
    EXPECT_EQ(preview.pageCount(), PdfPageCount(pdf));
    // Fixes the number as well, so that preview and PDF cannot agree on a wrong count.
    EXPECT_EQ(preview.pageCount(), 3);
}

TEST_F(ReportLinkPdf, UnreadableLogoFailsBeforePrinting)
{
    QFile bad(LogoPath);
    // Replaces the valid image written by SetUp, so the file exists but cannot be decoded.
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
    bad.write("kein Bild");
    // Closing flushes the text to disk before the export reads the file.
    bad.close();
    const QString pdf = Dir.filePath(QStringLiteral("bericht.pdf"));
    try {
        Link.ExportToPDF(pdf);
        FAIL() << "no error";
    } catch (const EMarletReportError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Das Logo \"%1\" kann nicht gelesen werden.").arg(LogoPath));
    }
    // The logo is checked before the output is opened, so no partial PDF is left behind.
    EXPECT_FALSE(QFile::exists(pdf));
    // A missing file is the same error.
    Link.SetLogoFileName(Dir.filePath(QStringLiteral("fehlt.png")));
    EXPECT_THROW(Link.ExportToPDF(pdf), EMarletReportError);
    EXPECT_FALSE(QFile::exists(pdf));
}

} // namespace tMarletDxReportLink_
