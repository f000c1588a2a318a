// Painting the pages of a report: the page frame (margins, header and footer
// titles), then the slice of the cell tree that falls on the page.
#include "printing/ReportLayer.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontMetricsF>
#include <QFormLayout>
#include <QPageSetupDialog>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

#include "controls/SchedGrd2.h"
#include "foundation/MarletI18n.h"
#include "printing/ReportPreviewWindow.h"

namespace platform {

namespace {

// Paints laid-out report pages onto a printer, a PDF file or the preview. RenderPagesInto steps
// through FPagination.Pages and PaintPage draws one page: titles in the margins' frame, then the
// strip of the cell tree the page covers, through TReportPainter. Three units meet here: microns
// for paper and margins, report pixels at PixelsPerInch for layout, and device pixels reached by
// scaling the painter. The cells must be built before painting, so Print, ExportToPDF and Preview
// call BeforePrint and RebuildReport first. A composition runs its links one after another into
// one painter, sharing a flag that tells whether the first page is still to come.
MARLET_RESOURCESTRING(SReportPdfWriteError, "Die Datei \"%s\" kann nicht geschrieben werden.");

// The gray value is Qt's weighted mean, not a plain average, so colours of equal strength can
// print differently: pure red (255, 0, 0) becomes 255 * 11 / 32 = 87 in all three channels.
QColor PrintColor(TColor AColor, bool AGray)
{
    QColor color = ColorToQColor(AColor);
    if (AGray) {
        const int gray = qGray(color.rgb());
        color = QColor(gray, gray, gray);
    }
    return color;
}

Qt::Alignment HorzAlignment(TAlignment AAlignment)
{
    switch (AAlignment) {
    case TAlignment::taRightJustify:
        return Qt::AlignRight;
    case TAlignment::taCenter:
        return Qt::AlignHCenter;
    default:
        return Qt::AlignLeft;
    }
}

// Distributed text has no counterpart among Qt's flags and is centred; values not named here go to
// the top.
Qt::Alignment VertAlignment(TcxTextAlignY AAlignment)
{
    switch (AAlignment) {
    case TcxTextAlignY::taCenterY:
    case TcxTextAlignY::taDistributeY:
        return Qt::AlignVCenter;
    case TcxTextAlignY::taBottom:
        return Qt::AlignBottom;
    default:
        return Qt::AlignTop;
    }
}

// The indent a text cell with automatic indents keeps on its left and right.
constexpr int AutoIndent = 2;

// Paints one rectangular part of the cell tree. AClip is in report coordinates, the same as the
// cell bounds, so the caller must have moved the QPainter to match. The painter is held by
// reference and must outlive this object.
class TReportPainter
{
public:
    TReportPainter(QPainter& APainter, int APpi, bool AGray, const QRect& AClip)
        : FPainter(APainter), FPpi(APpi), FGray(AGray), FClip(AClip)
    {
    }

    // Item bounds are relative to the holding cell, so the origin adds up on the way down: a cell
    // at (10, 20) with an item at (5, 5) puts that item at (15, 25). The cell's own frame comes
    // first and its items cover it.
    void PaintCell(const TReportCell& ACell, const QPoint& AOrigin)
    {
        PaintFrame(ACell, QRect(AOrigin + ACell.BoundsRect().topLeft(), ACell.BoundsRect().size()));
        const QPoint origin = AOrigin + ACell.BoundsRect().topLeft();
        // The last created item lies lowest.
        for (int i = ACell.ItemCount() - 1; i >= 0; --i) {
            const TReportItem* item = ACell.GetItem(i);
            const QRect rect(origin + item->BoundsRect().topLeft(), item->BoundsRect().size());
            if (item->IsCell()) {
                // A cell holds its items inside its bounds: one that lies
                // off the page is passed over whole, so that a page costs
                // its own cells, not those of the whole report.
                if (rect.isEmpty() || rect.intersects(FClip))
                    PaintCell(static_cast<const TReportCell&>(*item), origin);
                continue;
            }
            // An item without area never counts as a normal hit, yet PaintSides still draws its
            // borders one pixel thick. It is kept when its top left corner lies in the clip, so
            // that an item used as a thin line is not lost.
            if (!rect.intersects(FClip) && !(rect.isEmpty() && FClip.contains(rect.topLeft())))
                continue;
            // The borders go on after the text, so that glyphs reaching the edge do not cover the
            // lines.
            if (auto* text = dynamic_cast<const TReportCellString*>(item)) {
                PaintFill(*item, rect);
                PaintText(*text, rect);
                PaintSides(*item, rect);
            } else {
                PaintFrame(*item, rect);
            }
        }
    }

private:
    void PaintFill(const TReportItem& AnItem, const QRect& ARect)
    {
        if (!AnItem.Transparent() && ARect.width() > 0 && ARect.height() > 0)
            FPainter.fillRect(ARect, PrintColor(AnItem.Color(), FGray));
    }

    void PaintFrame(const TReportItem& AnItem, const QRect& ARect)
    {
        PaintFill(AnItem, ARect);
        PaintSides(AnItem, ARect);
    }

    // Borders are filled strips one report pixel thick, inside the bounds, and so they scale with
    // the page. Sides drawn later win the corners: bottom over right over top over left.
    void PaintSides(const TReportItem& AnItem, const QRect& ARect)
    {
        const TMarletCellSides sides = AnItem.CellSides();
        if (sides.IsEmpty())
            return;
        auto color = [&](TMarletCellSide side) {
            // clDefault on a side means that it has no colour of its own and takes the item's
            // common border colour.
            const TColor c = AnItem.SideColor(side);
            return PrintColor(c == clDefault ? AnItem.BorderColor() : c, FGray);
        };
        const int l = ARect.left();
        const int t = ARect.top();
        // At least one pixel keeps the lines of an item with no width or height visible. With left
        // 10 and width 50 the right line falls on x = 59, the last pixel inside.
        const int w = std::max(1, ARect.width());
        const int h = std::max(1, ARect.height());
        if (sides.Contains(TMarletCellSide::csLeft))
            FPainter.fillRect(QRect(l, t, 1, h), color(TMarletCellSide::csLeft));
        if (sides.Contains(TMarletCellSide::csTop))
            FPainter.fillRect(QRect(l, t, w, 1), color(TMarletCellSide::csTop));
        if (sides.Contains(TMarletCellSide::csRight))
            FPainter.fillRect(QRect(l + w - 1, t, 1, h), color(TMarletCellSide::csRight));
        if (sides.Contains(TMarletCellSide::csBottom))
            FPainter.fillRect(QRect(l, t + h - 1, w, 1), color(TMarletCellSide::csBottom));
    }

    // Draws the text inside the indents but clips it to the whole cell, so that text too large for
    // its place may run over the indents and not into the neighbouring cells.
    void PaintText(const TReportCellString& AText, const QRect& ARect)
    {
        if (AText.Text().isEmpty())
            return;
        const int autoIndent = (AText.TextFormatFlags() & dxFormatAutoIndents) ? AutoIndent : 0;
        // Both kinds of indent add up: a cell 100 wide with indents of 3 on each side and
        // automatic indents leaves 100 - 2 * (3 + 2) = 90 for the text.
        const QRect textRect = ARect.adjusted(AText.Indent(TMarletCellSide::csLeft) + autoIndent,
                                              AText.Indent(TMarletCellSide::csTop),
                                              -(AText.Indent(TMarletCellSide::csRight) + autoIndent),
                                              -AText.Indent(TMarletCellSide::csBottom));
        if (textRect.width() <= 0 || textRect.height() <= 0)
            return;
        const QFont font = ReportQFont(AText.Font(), FPpi);
        QString text = AText.Text();
        // Line ends are brought to a single \n, since the lines are split at that character below
        // and a leftover \r would count as part of the line when its width is measured.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        int flags = int(HorzAlignment(AText.TextAlignX()) | VertAlignment(AText.TextAlignY()));
        // Word wrap takes precedence over the ellipsis. Without wrap, line breaks in the text
        // still hold, and each line is shortened on its own against the full text width.
        if (AText.Multiline()) {
            flags |= Qt::TextWordWrap;
        } else if (AText.EndEllipsis()) {
            const QFontMetricsF metrics(font);
            QStringList lines = text.split(QLatin1Char('\n'));
            for (QString& line : lines)
                line = metrics.elidedText(line, Qt::ElideRight, textRect.width());
            text = lines.join(QLatin1Char('\n'));
        }
        FPainter.save();
        // Intersecting keeps the clip that PaintPage set for the page part. Replacing it would let
        // a cell cut by a page break paint into the margins or the headings.
        FPainter.setClipRect(ARect, Qt::IntersectClip);
        FPainter.setFont(font);
        FPainter.setPen(PrintColor(AText.Font().Color, FGray));
        FPainter.drawText(textRect, flags, text);
        FPainter.restore();
    }

    QPainter& FPainter;
    int FPpi;
    bool FGray;
    QRect FClip;
};

// An inch has 25400 microns: 12700 microns at 96 pixels per inch give 12700 * 96 / 25400 = 48
// pixels. Multiplying before dividing keeps the fraction from being lost early.
int MicronsToPixels(int AValue, int APpi)
{
    return MulDiv(AValue, APpi, 25400);
}

} // namespace

// The device gets the full sheet with zero margins, because PaintPage adds the margins from FPage
// itself. Margins set here as well would move the contents inwards twice.
QPageLayout TReportLinkBase::PageLayoutForDevice() const
{
    QPageLayout layout(FPage.QtPageSize(),
                       FPage.Orientation == TdxPrinterOrientation::poLandscape ? QPageLayout::Landscape
                                                                                 : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    layout.setMode(QPageLayout::FullPageMode);
    return layout;
}

// Paints the page with the zero-based APageIndex. ADeviceScale is the number of device pixels per
// report pixel; after the first scale call all coordinates here are report pixels. The painter's
// state is restored at the end, so pages can follow each other on one painter.
void TReportLinkBase::PaintPage(QPainter& APainter, int APageIndex, double ADeviceScale)
{
    const int ppi = PixelsPerInch();
    const bool gray = FPage.GrayShading;
    const QSize paper = FPage.OrientedPaperSize();
    // The width is taken from what remains of the paper in microns and rounded once, instead of
    // subtracting margins that have already been rounded to pixels.
    const QRect printable(MicronsToPixels(FPage.Margins.Left, ppi), MicronsToPixels(FPage.Margins.Top, ppi),
                          MicronsToPixels(paper.width() - FPage.Margins.Left - FPage.Margins.Right, ppi),
                          MicronsToPixels(paper.height() - FPage.Margins.Top - FPage.Margins.Bottom, ppi));
    const int headerHeight = HeaderBandHeight();
    const int footerHeight = FooterBandHeight();
    // Titles count from 1 and within this link only. In a composition each link therefore starts
    // again at page 1 with its own page count.
    const int pageNumber = APageIndex + 1;
    const int pageCount = int(FPagination.Pages.size());

    APainter.save();
    APainter.scale(ADeviceScale, ADeviceScale);

    // Header and footer titles.
    auto paintTitles = [&](const TReportPageTitle& ATitle, const QRect& ABand) {
        if (ATitle.IsEmpty() || ABand.height() <= 0)
            return;
        // On pages 2, 4, 6 and so on the left and right titles change places together with their
        // vertical alignment, as for facing pages. The centre title stays.
        const bool reverse = FPage.ReverseTitlesOnEvenPages && pageNumber % 2 == 0;
        const QStringList& left = reverse ? ATitle.RightTitle : ATitle.LeftTitle;
        const QStringList& right = reverse ? ATitle.LeftTitle : ATitle.RightTitle;
        const TcxTextAlignY leftY = reverse ? ATitle.RightTextAlignY : ATitle.LeftTextAlignY;
        const TcxTextAlignY rightY = reverse ? ATitle.LeftTextAlignY : ATitle.RightTextAlignY;
        APainter.save();
        APainter.setFont(ReportQFont(ATitle.Font, ppi));
        APainter.setPen(PrintColor(ATitle.Font.Color, gray));
        auto part = [&](const QStringList& ALines, Qt::Alignment AHorz, TcxTextAlignY AVert) {
            if (ALines.isEmpty())
                return;
            // Placeholders are filled for each page anew, since the page number differs; the
            // stored title lines are left unchanged.
            QStringList lines;
            for (const QString& line : ALines)
                lines << FillPlaceholders(line, pageNumber, pageCount);
            APainter.drawText(ABand, int(AHorz | VertAlignment(AVert)), lines.join(QLatin1Char('\n')));
        };
        part(left, Qt::AlignLeft, leftY);
        part(ATitle.CenterTitle, Qt::AlignHCenter, ATitle.CenterTextAlignY);
        part(right, Qt::AlignRight, rightY);
        APainter.restore();
    };
    // The band is 8 pixels shorter than the height reserved for it, which leaves a gap towards the
    // report: a header height of 30 gives titles 22 pixels. At 8 or less the band is empty and the
    // titles are skipped.
    const QRect headerBand(printable.left(), printable.top(), printable.width(), std::max(0, headerHeight - 8));
    // QRect::bottom() is the last row inside, hence the + 1. With top 100 and height 800 it
    // returns 899, so the edge is 900; a footer height of 28 puts a band of 20 at 880, and the gap
    // lies above it.
    const QRect footerBand(printable.left(), printable.bottom() + 1 - std::max(0, footerHeight - 8),
                           printable.width(), std::max(0, footerHeight - 8));
    paintTitles(FPage.PageHeader, headerBand);
    // The handler runs after the titles and so paints over them. It gets the band in report
    // pixels, and the save around it keeps its pen, font or transform from reaching the footer and
    // the cells.
    if (OnCustomDrawPageHeader && headerHeight > 0) {
        APainter.save();
        OnCustomDrawPageHeader(APainter, headerBand, APageIndex);
        APainter.restore();
    }
    paintTitles(FPage.PageFooter, footerBand);

    // The page's slice of the report.
    if (APageIndex >= 0 && APageIndex < pageCount && FCells) {
        // A page names a column strip and a row strip by index. The strips are given as start and
        // end, the end not included, so their size is the plain difference.
        const auto [column, row] = FPagination.Pages[size_t(APageIndex)];
        const auto [x0, x1] = FPagination.Columns[size_t(column)];
        const auto [y0, y1] = FPagination.Rows[size_t(row)];
        const double scale = PrintScale();
        const QRect area(printable.left(), printable.top() + headerHeight, printable.width(),
                         printable.height() - headerHeight - footerHeight);
        double dx = 0;
        double dy = 0;
        // The offset is counted in report units, as it is applied after the scaling. An area 700
        // wide at scale 0.5 holds 1400 units; a strip of 1000 then moves by (1400 - 1000) / 2 =
        // 200. A strip wider than the area stays at the left edge.
        if (FPage.CenterOnPageH)
            dx = std::max(0.0, (area.width() / scale - (x1 - x0)) / 2);
        if (FPage.CenterOnPageV)
            dy = std::max(0.0, (area.height() / scale - (y1 - y0)) / 2);
        // The order matters: the area's corner is in unscaled page pixels, the centring offset in
        // scaled report units. Swapping the steps would scale the margins too.
        APainter.translate(area.left(), area.top());
        APainter.scale(scale, scale);
        APainter.translate(dx, dy);
        // A part of the report (ASource) painted at ATarget of the page.
        const auto paintPart = [&](const QRect& ASource, const QPoint& ATarget) {
            if (ASource.width() <= 0 || ASource.height() <= 0)
                return;
            APainter.save();
            // The clip is set in target coordinates, before the shift. After it the painter takes
            // report coordinates: a source at y = 500 with target y = 40 shifts by -460, so row
            // 500 lands on 40. ASource then serves TReportPainter as the clip for skipping cells.
            APainter.setClipRect(QRect(ATarget, ASource.size()));
            APainter.translate(ATarget.x() - ASource.x(), ATarget.y() - ASource.y());
            TReportPainter painter(APainter, ppi, gray, ASource);
            painter.PaintCell(*FCells->Cells(), QPoint(0, 0));
            APainter.restore();
        };
        // A page that continues an object shows its headings first: above
        // the strip, left of it, and their corner where both repeat.
        const int top = RepeatReserve(y0, true);
        const int left = RepeatReserve(x0, false);
        paintPart(QRect(x0, y0, x1 - x0, y1 - y0), QPoint(left, top));
        // A band repeats when the strip starts within its body, the end not included. With a body
        // from 40 to 900 a strip starting at 500 repeats the heading; one starting at 0 or at 900
        // does not.
        const auto active = [](const TReportRepeatBand& ABand, int AStart) {
            return ABand.BodyBegin <= AStart && AStart < ABand.BodyEnd;
        };
        for (const TReportRepeatBand& band : FRepeatBands) {
            const QRect& b = band.Band;
            if (band.Top && active(band, y0)) {
                // The heading is cut to the columns of this page: a band from 100 to 500 on a
                // strip from 300 to 600 paints 300 to 500, at the strip's left edge. Without
                // overlap the width is not positive and paintPart does nothing.
                const int from = std::max(x0, b.left());
                const int to = std::min(x1, b.left() + b.width());
                paintPart(QRect(from, b.top(), to - from, b.height()), QPoint(left + from - x0, top - b.height()));
                // The corner belongs to a side band that also repeats here and starts within the
                // width of the top band. It is taken from the top band's rows and the side band's
                // columns, so that headings standing above the side columns show again.
                for (const TReportRepeatBand& side : FRepeatBands)
                    if (!side.Top && active(side, x0) && side.Band.left() >= b.left()
                        && side.Band.left() < b.left() + b.width())
                        paintPart(QRect(side.Band.left(), b.top(), side.Band.width(), b.height()),
                                  QPoint(left - side.Band.width(), top - b.height()));
            } else if (!band.Top && active(band, x0)) {
                // The same cut for a side band, now by rows, so that each row heading stays level
                // with its row in the strip.
                const int from = std::max(y0, b.top());
                const int to = std::min(y1, b.top() + b.height());
                paintPart(QRect(b.left(), from, b.width(), to - from), QPoint(left - b.width(), top + from - y0));
            }
        }
    }
    APainter.restore();
}

namespace {

// A PDF file written by ARender, replacing the old file only once complete.
void WriteReportPdf(const QString& AFileName, const QString& ATitle, const QPageLayout& ALayout,
                    const std::function<void(QPdfWriter&)>& ARender)
{
    // QSaveFile writes to a temporary file until commit. If ARender throws, commit is not reached
    // and a file already there keeps its contents.
    QSaveFile file(AFileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EMarletReportError(ResFormat(SReportPdfWriteError, AFileName));
    {
        // The inner block ends the writer's life before the commit, so that nothing is left to be
        // written to the file by then.
        QPdfWriter writer(&file);
        writer.setResolution(1200);
        writer.setCreator(QStringLiteral("Tesmar 6 Ondo"));
        writer.setTitle(ATitle);
        // Set before ARender starts a painter, since the first page takes the layout in force at
        // that moment.
        writer.setPageLayout(ALayout);
        ARender(writer);
    }
    // Commit also fails when an earlier write did, such as on a full disk, so this one check
    // covers the whole output.
    if (!file.commit())
        throw EMarletReportError(ResFormat(SReportPdfWriteError, AFileName));
}

} // namespace

// Paints the pages of this link alone as one document. The report is built here only if that has
// not been done, so the preview can ask for its pages repeatedly without a new build each time.
void TReportLinkBase::RenderPages(QPagedPaintDevice& ADevice)
{
    if (!FBuilt)
        RebuildReport();
    QPainter painter;
    if (!painter.begin(&ADevice))
        throw EMarletReportError(QStringLiteral("Der Drucker kann nicht geöffnet werden."));
    painter.setRenderHint(QPainter::TextAntialiasing);
    bool first = true;
    RenderPagesInto(painter, ADevice, first);
    painter.end();
}

// AFirstPage is shared by all links painted into one document. The device already has a page open
// when painting begins, so newPage is called before every page but the very first; resetting the
// flag per link would print two links over each other.
void TReportLinkBase::RenderPagesInto(QPainter& APainter, QPagedPaintDevice& ADevice, bool& AFirstPage)
{
    if (!FBuilt)
        RebuildReport();
    // Report pixels to device pixels: a PDF at 1200 dpi and a report at 96 pixels per inch give
    // 12.5. The lower bound of 1 guards the division.
    const double deviceScale = double(ADevice.logicalDpiX()) / std::max(1, PixelsPerInch());
    const int pages = int(FPagination.Pages.size());
    for (int i = 0; i < pages; ++i) {
        if (!AFirstPage) {
            // The layout has to be set before newPage to apply to the new page. Links in a
            // composition can differ in paper or orientation, so the previous page's layout cannot
            // be relied on.
            ADevice.setPageLayout(PageLayoutForDevice());
            ADevice.newPage();
        }
        AFirstPage = false;
        PaintPage(APainter, i, deviceScale);
    }
}

// Rebuilds even if cells are present, then puts the link's own page layout in place of the one the
// printer came with. A document name set by the caller stays when the link has no caption.
void TReportLinkBase::Print(QPrinter& APrinter)
{
    BeforePrint();
    RebuildReport();
    APrinter.setFullPage(true);
    APrinter.setPageLayout(PageLayoutForDevice());
    if (!FCaption.isEmpty())
        APrinter.setDocName(FCaption);
    RenderPages(APrinter);
}

void TReportLinkBase::ExportToPDF(const QString& AFileName)
{
    BeforePrint();
    RebuildReport();
    WriteReportPdf(AFileName, FCaption, PageLayoutForDevice(), [this](QPdfWriter& AWriter) { RenderPages(AWriter); });
}

// The window lives on the stack and refers to this link, so it is gone once Execute returns; a
// handler in OnExecute must not keep it.
void TReportLinkBase::Preview(QWidget* AParent)
{
    BeforePrint();
    RebuildReport();
    TReportPreviewWindow window(*this, FCaption, AParent);
    window.Execute();
}

// All links run BeforePrint before the first is rebuilt, so no link's cells are built while
// another is still unprepared.
void TReportComposition::Build()
{
    for (TReportLinkBase* link : FLinks)
        link->BeforePrint();
    for (TReportLinkBase* link : FLinks)
        link->RebuildReport();
}

int TReportComposition::PageCount()
{
    int pages = 0;
    for (TReportLinkBase* link : FLinks)
        pages += link->PageCount();
    return pages;
}

// Without links no painter is started. Otherwise the first link's layout is set here, as
// RenderPagesInto sets none for the first page of the document.
void TReportComposition::RenderPages(QPagedPaintDevice& ADevice)
{
    if (FLinks.empty())
        return;
    ADevice.setPageLayout(FLinks.front()->PageLayoutForDevice());
    QPainter painter;
    if (!painter.begin(&ADevice))
        throw EMarletReportError(QStringLiteral("Der Drucker kann nicht geöffnet werden."));
    painter.setRenderHint(QPainter::TextAntialiasing);
    bool first = true;
    for (TReportLinkBase* link : FLinks)
        link->RenderPagesInto(painter, ADevice, first);
    painter.end();
}

// No page layout is set at this point, unlike in the print of a single link: RenderPages takes it
// from the first link and later pages bring their own.
void TReportComposition::Print(QPrinter& APrinter)
{
    Build();
    APrinter.setFullPage(true);
    if (!FCaption.isEmpty())
        APrinter.setDocName(FCaption);
    RenderPages(APrinter);
}

void TReportComposition::ExportToPDF(const QString& AFileName)
{
    Build();
    // An empty list has no front element, so a default layout stands in for it.
    WriteReportPdf(AFileName, FCaption, FLinks.empty() ? QPageLayout() : FLinks.front()->PageLayoutForDevice(),
                   [this](QPdfWriter& AWriter) { RenderPages(AWriter); });
}

void TReportComposition::Preview(QWidget* AParent)
{
    Build();
    TReportPreviewWindow window(*this, FCaption, AParent);
    window.Execute();
}

namespace {

// The page setup where no printer is installed: Qt's dialog works only on
// a native printer, so without one the paper, orientation and margins are
// chosen here.
bool RlPageSetupWithoutPrinter(TReportLinkBase& ALink, QWidget* AParent)
{
    QDialog dialog(AParent);
    dialog.setObjectName(QStringLiteral("PageSetupDialog"));
    dialog.setWindowTitle(QStringLiteral("Seite einrichten"));
    auto* form = new QFormLayout(&dialog);
    auto* paper = new QComboBox(&dialog);
    paper->setObjectName(QStringLiteral("PaperComboBox"));
    const QPageSize::PageSizeId sizes[] = {QPageSize::A4, QPageSize::A3, QPageSize::A5, QPageSize::Letter,
                                           QPageSize::Legal};
    const QPageLayout current = ALink.RealPrinterPage().PageLayout();
    for (QPageSize::PageSizeId id : sizes)
        paper->addItem(QPageSize::name(id), int(id));
    // Papers are matched by the Qt size id kept as item data, not by name. A size outside the list
    // gets an entry with -1, which is no valid id and is read below as keeping the current size.
    const int found = paper->findData(int(current.pageSize().id()));
    if (found >= 0) {
        paper->setCurrentIndex(found);
    } else {
        // A paper of its own stays as it is unless another is chosen.
        paper->insertItem(0, current.pageSize().name(), -1);
        paper->setCurrentIndex(0);
    }
    form->addRow(QStringLiteral("Papier:"), paper);
    auto* orientation = new QComboBox(&dialog);
    orientation->setObjectName(QStringLiteral("OrientationComboBox"));
    orientation->addItems({QStringLiteral("Hochformat"), QStringLiteral("Querformat")});
    orientation->setCurrentIndex(current.orientation() == QPageLayout::Landscape ? 1 : 0);
    form->addRow(QStringLiteral("Ausrichtung:"), orientation);
    const QMarginsF margins = current.margins(QPageLayout::Millimeter);
    // Values are limited to 0 to 100 mm and rounded to one decimal when set: a margin of 12.34
    // shows as 12.3, and OK stores 12.3 even if the field was not touched.
    auto margin = [&](const char* AName, const QString& ACaption, double AValue) {
        auto* box = new QDoubleSpinBox(&dialog);
        box->setObjectName(QString::fromLatin1(AName));
        box->setRange(0, 100);
        box->setDecimals(1);
        box->setSuffix(QStringLiteral(" mm"));
        box->setValue(AValue);
        form->addRow(ACaption, box);
        return box;
    };
    QDoubleSpinBox* left = margin("LeftMarginEdit", QStringLiteral("Rand links:"), margins.left());
    QDoubleSpinBox* top = margin("TopMarginEdit", QStringLiteral("Rand oben:"), margins.top());
    QDoubleSpinBox* right = margin("RightMarginEdit", QStringLiteral("Rand rechts:"), margins.right());
    QDoubleSpinBox* bottom = margin("BottomMarginEdit", QStringLiteral("Rand unten:"), margins.bottom());
    auto* buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    // Up to here only the dialog's own controls have changed, so cancelling leaves the link's page
    // as it was.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const int id = paper->currentData().toInt();
    const QPageSize size = id >= 0 ? QPageSize(QPageSize::PageSizeId(id)) : current.pageSize();
    QPageLayout chosen(size, orientation->currentIndex() == 1 ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(), QPageLayout::Millimeter);
    // Full page mode comes before the margins because it accepts any values. In standard mode Qt
    // refuses margins outside the permitted range and would keep the old ones.
    chosen.setMode(QPageLayout::FullPageMode);
    chosen.setMargins(QMarginsF(left->value(), top->value(), right->value(), bottom->value()));
    // The page is stored first and the link told afterwards, so that whatever PageParamsChanged
    // does finds the new values.
    ALink.RealPrinterPage().SetPageLayout(chosen);
    ALink.PageParamsChanged();
    return true;
}

} // namespace

// Returns true only if the user confirmed and the link's page was set; the caller then has to lay
// out the report again, as the preview does with Relayout.
bool ExecutePageSetupDialog(TReportLinkBase& ALink, QWidget* AParent)
{
    QPrinter printer(QPrinter::HighResolution);
    // Without an installed printer QPrinter falls back to PDF output, which Qt's page setup dialog
    // does not support.
    if (printer.outputFormat() != QPrinter::NativeFormat)
        return RlPageSetupWithoutPrinter(ALink, AParent);
    // This printer only carries the settings into the dialog and back; nothing is printed on it.
    printer.setPageLayout(ALink.RealPrinterPage().PageLayout());
    QPageSetupDialog dialog(&printer, AParent);
    dialog.setWindowTitle(QStringLiteral("Seite einrichten"));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    ALink.RealPrinterPage().SetPageLayout(printer.pageLayout());
    ALink.PageParamsChanged();
    return true;
}

} // namespace platform
