/*
 * Measures text, keeps a tree of laid-out cells, converts printer page settings and cuts a
 * laid-out report into pages. A link builds its tree in ConstructReport, with texts measured on
 * its screen canvas; RebuildReport then converts the coordinates and paginates, and PageCount
 * starts that build when none exists. Paginate takes the report's extent from the root cell's
 * bounds and the room per page from the paper, margins, bands and scale. Layout counts in whole
 * pixels and page settings in thousandths of a millimetre, with MulDiv rounding between them. The
 * date format list is shared by all links.
 */
#include "printing/ReportLayer.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>

#include <algorithm>
#include <cmath>

#include "foundation/MarletDateTime.h"

namespace platform {

// The product is formed in 64 bits, so two large factors do not overflow before the division; the
// quotient itself must fit an int.
int MulDiv(int A, int B, int C)
{
    if (C == 0)
        return -1;
    const long long product = static_cast<long long>(A) * B;
    long long quotient = product / C;
    // The remainder takes the sign of the product, hence the absolute values below. MulDiv(-5, 1,
    // 2) has quotient -2 and remainder -1; twice 1 reaches 2, so the result moves away from zero
    // to -3.
    const long long remainder = product % C;
    // Halves away from zero, as the platform's MulDiv rounds.
    if (2 * std::llabs(remainder) >= std::llabs(static_cast<long long>(C)))
        quotient += ((product < 0) != (C < 0)) ? -1 : 1;
    return static_cast<int>(quotient);
}

// Rounds twice, first to hundredths of an inch and then to pixels, which can differ by a pixel
// from a direct conversion: 10 mm at 96 pixels per inch gives 39 hundredths and then 37 pixels,
// while 37.8 would round to 38.
int MMToPixels(int AMillimetres, int APixelsPerInch)
{
    return MulDiv(MulDiv(AMillimetres * 10, 100, 254), APixelsPerInch, 100);
}

QFont ReportQFont(const TFont& AFont, int APixelsPerInch)
{
    QFont font(AFont.Name.isEmpty() ? QStringLiteral("Arial") : AFont.Name);
    // Points become pixels at 72 to the inch, so size 8 at 96 pixels per inch gives 11. A size of
    // zero or less counts as 8, and the result is kept at 1 or more because Qt rejects a pixel
    // size of 0.
    font.setPixelSize(std::max(1, MulDiv(AFont.Size > 0 ? AFont.Size : 8, APixelsPerInch, 72)));
    // The style is a bit set: 1 bold, 2 italic, 4 underline, 8 strikeout.
    font.setBold(AFont.Style & 1);
    font.setItalic(AFont.Style & 2);
    font.setUnderline(AFont.Style & 4);
    font.setStrikeOut(AFont.Style & 8);
    // Measures and painting must agree on every device.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::ForceOutline);
    return font;
}

// ---------------------------------------------------------------------------

TReportTextMeasure::~TReportTextMeasure() = default;

namespace {

// The padding above and below the text of a one-line text cell.
constexpr int ScreenCellPadding = 3;

// Builds its fonts through ReportQFont at one resolution fixed on construction, so widths and
// heights from the same object fit together.
class TQtReportTextMeasure final : public TReportTextMeasure
{
public:
    explicit TQtReportTextMeasure(int APixelsPerInch) : FPpi(APixelsPerInch) {}

    int PixelsPerInch() const override { return FPpi; }

    int TextWidth(const TFont& AFont, const QString& AText) const override
    {
        const QFontMetricsF metrics(ReportQFont(AFont, FPpi));
        // Rounded up, so that a cell of this width is not a fraction of a pixel too narrow for its
        // text.
        return int(std::ceil(metrics.horizontalAdvance(AText)));
    }

    int TextHeight(const TFont& AFont, const QString& AText, int AWidth, bool AWordBreak) const override
    {
        const QFontMetricsF metrics(ReportQFont(AFont, FPpi));
        if (AText.isEmpty())
            return 0;
        const int flags = Qt::AlignLeft | Qt::AlignTop | (AWordBreak ? Qt::TextWordWrap : 0);
        // The rectangle is practically unlimited in height, so only the width forces wrapping;
        // without word wrap, just the line breaks in the text start new lines. A width below 1 is
        // raised to 1.
        const QRectF rect = metrics.boundingRect(QRectF(0, 0, std::max(1, AWidth), 1e6), flags, AText);
        return int(std::ceil(rect.height()));
    }

    // The height of a text cell of one line: the line and the cell's
    // padding of 3 pixels above and below, so that the grid's label lines
    // (the pattern height less that padding) hold a whole line of text.
    int PatternHeight(const TFont& AFont) const override
    {
        const QFontMetricsF metrics(ReportQFont(AFont, FPpi));
        return int(std::ceil(metrics.height())) + 2 * ScreenCellPadding;
    }

private:
    int FPpi;
};

} // namespace

// A positive resolution is used as given. Zero or less asks the primary screen, and 96 stands in
// when there is no screen or it reports nothing usable.
std::unique_ptr<TReportTextMeasure> CreateScreenTextMeasure(int APixelsPerInch)
{
    int ppi = APixelsPerInch;
    if (ppi <= 0) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        ppi = screen ? int(std::lround(screen->logicalDotsPerInchY())) : 96;
        if (ppi <= 0)
            ppi = 96;
    }
    return std::make_unique<TQtReportTextMeasure>(ppi);
}

// ---------------------------------------------------------------------------
// Cells

TReportItem::TReportItem() = default;
TReportItem::~TReportItem() = default;

// Bounds are relative to the parent, so the origin of each ancestor is added up to and including
// the root. An item at (5, 5) in a cell at (10, 20) under a root at (0, 0) lies at (15, 25).
QRect TReportItem::AbsoluteRect() const
{
    QRect rect = FBounds;
    for (const TReportCell* p = FParent; p; p = p->Parent())
        rect.translate(p->BoundsRect().topLeft());
    return rect;
}

TReportCellString::TReportCellString() = default;
TReportCellString::~TReportCellString() = default;

TReportCell::TReportCell()
{
    // Items start with all four border sides; a cell starts with none, so that a plain container
    // draws no frame.
    SetCellSides({});
}
TReportCell::~TReportCell() = default;

// The cell keeps ownership of the returned item. An index outside 0 to ItemCount() - 1 throws.
TReportItem* TReportCell::GetItem(int Index) const
{
    if (Index < 0 || Index >= ItemCount())
        throw EMarletReportError(QStringLiteral("Listenindex überschreitet das Maximum (%1)").arg(Index));
    return FItems[size_t(Index)].get();
}

int TReportCell::CellCount() const
{
    return int(std::count_if(FItems.begin(), FItems.end(), [](const auto& item) { return item->IsCell(); }));
}

// Searches from the back and skips items that are not cells; null when there is no child cell. The
// cast relies on IsCell being true only for TReportCell and classes derived from it.
TReportCell* TReportCell::LastCell() const
{
    for (auto it = FItems.rbegin(); it != FItems.rend(); ++it)
        if ((*it)->IsCell())
            return static_cast<TReportCell*>(it->get());
    return nullptr;
}

TReportCell* TReportCell::AddCell()
{
    return Add(std::make_unique<TReportCell>());
}

TReportCellBox* TReportCell::AddBox()
{
    return Add(std::make_unique<TReportCellBox>());
}

// Takes ownership and sets the parent link that AbsoluteRect climbs. The item must not be null.
void TReportCell::Adopt(std::unique_ptr<TReportItem> AnItem)
{
    AnItem->FParent = this;
    FItems.push_back(std::move(AnItem));
}

void TReportCell::MoveToFirst(TReportItem* AnItem)
{
    auto it = std::find_if(FItems.begin(), FItems.end(), [AnItem](const auto& item) { return item.get() == AnItem; });
    if (it == FItems.end())
        return;
    // Rotating keeps the order of the other items: moving C in A, B, C, D gives C, A, B, D.
    std::rotate(FItems.begin(), it, it + 1);
}

// Destroys the items with everything below them, so pointers obtained from AddCell, Add or GetItem
// are invalid afterwards.
void TReportCell::ClearItems()
{
    FItems.clear();
}

TReportCells::TReportCells() : FRoot(std::make_unique<TReportCell>()) {}
TReportCells::~TReportCells() = default;

// ---------------------------------------------------------------------------
// Paper

namespace {

struct TDMPaperSize
{
    int Code;
    QPageSize::PageSizeId Id;
};

// The printer paper codes with a Qt page size of their own.
constexpr TDMPaperSize DMPaperSizes[] = {
    {1, QPageSize::Letter},       {3, QPageSize::Tabloid},   {4, QPageSize::Ledger},     {5, QPageSize::Legal},
    {7, QPageSize::Executive},    {8, QPageSize::A3},        {9, QPageSize::A4},         {11, QPageSize::A5},
    {12, QPageSize::JisB4},       {13, QPageSize::JisB5},    {14, QPageSize::Folio},     {15, QPageSize::Quarto},
    {20, QPageSize::Comm10E},     {27, QPageSize::DLE},      {28, QPageSize::C5E},       {29, QPageSize::EnvelopeC3},
    {30, QPageSize::EnvelopeC4},  {31, QPageSize::EnvelopeC6}, {32, QPageSize::EnvelopeC65},
    {33, QPageSize::EnvelopeB4},  {34, QPageSize::EnvelopeB5}, {35, QPageSize::EnvelopeB6},
    {37, QPageSize::EnvelopeMonarch}, {66, QPageSize::A2},   {70, QPageSize::A6},
};

} // namespace

QPageSize DMPaperToPageSize(int ADMPaper)
{
    for (const TDMPaperSize& entry : DMPaperSizes)
        if (entry.Code == ADMPaper)
            return QPageSize(entry.Id);
    return QPageSize();
}

int PageSizeToDMPaper(const QPageSize& APageSize)
{
    if (!APageSize.isValid())
        return 256;
    // The match goes by dimensions, not by the id of the size passed in, so a custom size that
    // measures 210 × 297 mm still finds A4. The fuzzy match also accepts small deviations and
    // swapped sides.
    const QPageSize::PageSizeId id = QPageSize::id(APageSize.size(QPageSize::Millimeter), QPageSize::Millimeter,
                                                   QPageSize::FuzzyOrientationMatch);
    for (const TDMPaperSize& entry : DMPaperSizes)
        if (entry.Id == id)
            return entry.Code;
    return 256;
}

// Orders the sides by length, so it does not matter which way round PageSize is stored. Every
// orientation but landscape, poAuto included, gives upright paper.
QSize TReportPrinterPage::OrientedPaperSize() const
{
    const int w = std::max(1, PageSize.width());
    const int h = std::max(1, PageSize.height());
    if (Orientation == TdxPrinterOrientation::poLandscape)
        return QSize(std::max(w, h), std::min(w, h));
    return QSize(std::min(w, h), std::max(w, h));
}

QPageSize TReportPrinterPage::QtPageSize() const
{
    const QSizeF mm(std::min(PageSize.width(), PageSize.height()) / 1000.0,
                    std::max(PageSize.width(), PageSize.height()) / 1000.0);
    const QPageSize::PageSizeId id = QPageSize::id(mm, QPageSize::Millimeter, QPageSize::FuzzyOrientationMatch);
    if (id != QPageSize::Custom)
        return QPageSize(id);
    // A custom size is kept at 1 mm or more on each side, since Qt treats an empty size as
    // invalid.
    return QPageSize(mm.expandedTo(QSizeF(1, 1)), QPageSize::Millimeter);
}

QPageLayout TReportPrinterPage::PageLayout() const
{
    const QMarginsF margins(Margins.Left / 1000.0, Margins.Top / 1000.0, Margins.Right / 1000.0,
                            Margins.Bottom / 1000.0);
    QPageLayout layout(QtPageSize(),
                       Orientation == TdxPrinterOrientation::poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(), QPageLayout::Millimeter);
    // Must come before setMargins: in the standard mode Qt refuses margins outside the permitted
    // range, while the full-page mode accepts them.
    layout.setMode(QPageLayout::FullPageMode);
    layout.setMargins(margins);
    return layout;
}

// Replaces only paper, paper code, orientation and margins; scaling, titles and page order stay.
// Rounding matters because millimetres arrive as floating-point values, and truncation could turn
// 209.9999 mm into 209999.
void TReportPrinterPage::SetPageLayout(const QPageLayout& ALayout)
{
    const QSizeF mm = ALayout.pageSize().size(QPageSize::Millimeter);
    PageSize = QSize(int(std::lround(mm.width() * 1000)), int(std::lround(mm.height() * 1000)));
    DMPaper = PageSizeToDMPaper(ALayout.pageSize());
    Orientation = ALayout.orientation() == QPageLayout::Landscape ? TdxPrinterOrientation::poLandscape
                                                                   : TdxPrinterOrientation::poPortrait;
    const QMarginsF margins = ALayout.margins(QPageLayout::Millimeter);
    Margins.Left = int(std::lround(margins.left() * 1000));
    Margins.Top = int(std::lround(margins.top() * 1000));
    Margins.Right = int(std::lround(margins.right() * 1000));
    Margins.Bottom = int(std::lround(margins.bottom() * 1000));
}

// ---------------------------------------------------------------------------
// Date and time formats

namespace {

std::function<void(QStringList&)>& DateFormatsProvider()
{
    static std::function<void(QStringList&)> provider;
    return provider;
}

struct TReportFormatLists
{
    QStringList Dates;
    bool DatesAsked = false;
};

TReportFormatLists& FormatLists()
{
    static TReportFormatLists lists;
    return lists;
}

} // namespace

void SetReportDateFormatsProvider(std::function<void(QStringList&)> AProvider)
{
    DateFormatsProvider() = std::move(AProvider);
    // Makes the next ReportDateFormats call fill the list again, from the new provider.
    FormatLists().DatesAsked = false;
}

const QStringList& ReportDateFormats()
{
    TReportFormatLists& lists = FormatLists();
    if (!lists.DatesAsked) {
        // Set before the provider runs, so a provider that itself calls ReportDateFormats gets the
        // list as it stands instead of recursing.
        lists.DatesAsked = true;
        // The list starts with one default format, and the provider may extend or replace it.
        lists.Dates = {QStringLiteral("dd.MM.yyyy")};
        if (DateFormatsProvider())
            DateFormatsProvider()(lists.Dates);
    }
    return lists.Dates;
}

// The order is part of the contract: a link stores its time format as an index into this list, and
// FillPlaceholders falls back to index 3.
const QStringList& ReportTimeFormats()
{
    static const QStringList formats{QStringLiteral("h:mm AP"), QStringLiteral("h:mm:ss AP"),
                                     QStringLiteral("HH:mm"), QStringLiteral("HH:mm:ss")};
    return formats;
}

// ---------------------------------------------------------------------------
// Pagination

std::vector<std::pair<int, int>> ReportStrips(int AExtent, int APageExtent, std::vector<int> ASoft,
                                              std::vector<int> AHard, const std::function<int(int)>& AReserve)
{
    // Strips are half-open and join without gaps. Extent 250, page extent 100, soft 90 and 180,
    // hard 150: the first strip ends at soft 90, the second at hard 150 although 180 would fit,
    // and the last runs from 150 to 250.
    std::vector<std::pair<int, int>> strips;
    const int pageExtent = std::max(1, APageExtent);
    std::sort(ASoft.begin(), ASoft.end());
    std::sort(AHard.begin(), AHard.end());
    int start = 0;
    // Every strip advances by at least one pixel, so the loop ends.
    while (start < AExtent) {
        const int room = std::max(1, pageExtent - (AReserve ? AReserve(start) : 0));
        int end = std::min(AExtent, start + room);
        // Looks strictly past the start, so the hard delimiter that ended the previous strip
        // cannot produce an empty one.
        const auto hard = std::upper_bound(AHard.begin(), AHard.end(), start);
        if (hard != AHard.end() && *hard <= end && *hard < AExtent) {
            end = *hard;
        } else if (end < AExtent) {
            // The last soft delimiter that fits, if any lies past the start.
            auto soft = std::upper_bound(ASoft.begin(), ASoft.end(), end);
            // When no soft delimiter lies within the strip, the cut stays at the full page extent
            // and may go through an object larger than the page.
            if (soft != ASoft.begin() && *(soft - 1) > start)
                end = *(soft - 1);
        }
        strips.emplace_back(start, end);
        start = end;
    }
    // An empty report still gets one strip in each direction, and so one page.
    if (strips.empty())
        strips.emplace_back(0, std::max(0, AExtent));
    return strips;
}

// ---------------------------------------------------------------------------
// The link base

TReportLinkBase::TReportLinkBase() : FCanvas(CreateScreenTextMeasure()) {}
TReportLinkBase::~TReportLinkBase() = default;

// A null canvas is ignored, so FCanvas stays usable. A report already built keeps its old measures
// until the next RebuildReport.
void TReportLinkBase::SetScreenCanvas(std::unique_ptr<TReportTextMeasure> ACanvas)
{
    if (ACanvas)
        FCanvas = std::move(ACanvas);
}

// Copies settings only. Cells, pagination and canvas stay as they are, and no build is started.
void TReportLinkBase::Assign(const TReportLinkBase* Source)
{
    if (!Source || Source == this)
        return;
    FCaption = Source->FCaption;
    FDateFormat = Source->FDateFormat;
    FTimeFormat = Source->FTimeFormat;
    FPage = Source->FPage;
}

namespace {

// The longest of the three title lists decides the height of the band.
int TitleLineCount(const TReportPageTitle& ATitle)
{
    return int(std::max({ATitle.LeftTitle.size(), ATitle.CenterTitle.size(), ATitle.RightTitle.size()}));
}

// The gap between a header or footer band and the report.
constexpr int BandGap = 8;

} // namespace

int TReportLinkBase::HeaderBandHeight() const
{
    const int lines = TitleLineCount(FPage.PageHeader);
    int height = lines * FCanvas->PatternHeight(FPage.PageHeader.Font);
    // The extra height is an alternative to the titles, not an addition: title lines of 38 pixels
    // and an extra height of 50 give 50, or 58 with the gap. An empty band takes no gap either.
    height = std::max(height, HeaderExtraHeight());
    return height > 0 ? height + BandGap : 0;
}

int TReportLinkBase::FooterBandHeight() const
{
    const int lines = TitleLineCount(FPage.PageFooter);
    const int height = lines * FCanvas->PatternHeight(FPage.PageFooter.Font);
    return height > 0 ? height + BandGap : 0;
}

// For a fitted report this is the factor found by the last Paginate, and 1 before any build.
// Otherwise the percentage is held between 10 and 500.
double TReportLinkBase::PrintScale() const
{
    if (FPage.ScaleMode == TdxScaleMode::smFit)
        return FFitScale;
    return std::clamp(FPage.ScaleFactor, 10, 500) / 100.0;
}

int TReportLinkBase::PageWidth() const
{
    const QSize paper = FPage.OrientedPaperSize();
    // One inch is 25400 thousandths of a millimetre. Upright A4 with the default margins leaves
    // 184600, which is 698 pixels at 96 per inch, so the width is 697 at 100 % and 1395 at 50 %.
    const int px = MulDiv(paper.width() - FPage.Margins.Left - FPage.Margins.Right, PixelsPerInch(), 25400);
    return std::max(1, int(px / ScaleForLayout()) - 1);
}

int TReportLinkBase::PageHeight() const
{
    const QSize paper = FPage.OrientedPaperSize();
    const int px = MulDiv(paper.height() - FPage.Margins.Top - FPage.Margins.Bottom, PixelsPerInch(), 25400);
    // The bands are subtracted before the division by the scale, so they take the same room on
    // paper whatever the report's scale.
    const int bands = HeaderBandHeight() + FooterBandHeight();
    return std::max(1, int((px - bands) / ScaleForLayout()) - 1);
}

// Paginate derives the fit factor from PageWidth, so PageWidth must not depend on an earlier fit
// factor.
double TReportLinkBase::ScaleForLayout() const
{
    // A fitted report is laid out at full size and shrunk when paginated.
    return FPage.ScaleMode == TdxScaleMode::smFit ? 1.0 : PrintScale();
}

// Leaves an empty root of page width and height 0. Paginate cuts only what the root's bounds
// cover, so the root must be enlarged to hold the content added to it.
void TReportLinkBase::ConstructReport(TReportCells* AReportCells)
{
    TReportCell* root = AReportCells->Cells();
    root->ClearItems();
    root->SetBounds(0, 0, PageWidth(), 0);
}

void TReportLinkBase::ConvertCoords()
{
    const int n = ConversionNumerator();
    const int d = ConversionDenominator();
    if (n == d)
        return;
    std::function<void(TReportItem*)> convert = [&](TReportItem* item) {
        const QRect r = item->BoundsRect();
        item->SetBounds(MulDiv(r.left(), n, d), MulDiv(r.top(), n, d), MulDiv(r.width(), n, d),
                        MulDiv(r.height(), n, d));
        if (item->IsCell()) {
            auto* cell = static_cast<TReportCell*>(item);
            for (int i = 0; i < cell->ItemCount(); ++i)
                convert(cell->GetItem(i));
        }
    };
    convert(FCells->Cells());
}

// The base offers no delimiters, so without an override the cuts fall at the page extent.
void TReportLinkBase::GetSoftDelimiters(TReportCells*, std::vector<int>&, std::vector<int>&) {}
void TReportLinkBase::GetHardDelimiters(TReportCells*, std::vector<int>&, std::vector<int>&) {}

// A page start matches from BodyBegin up to but not including BodyEnd. With a band 40 high and a
// body from 40 to 500, a page starting at 300 reserves 40, one at 0 or 500 nothing. Of several
// matching bands the largest counts, not their sum.
int TReportLinkBase::RepeatReserve(int AStart, bool ATop) const
{
    int reserve = 0;
    for (const TReportRepeatBand& band : FRepeatBands)
        if (band.Top == ATop && band.BodyBegin <= AStart && AStart < band.BodyEnd)
            reserve = std::max(reserve, ATop ? band.Band.height() : band.Band.width());
    return reserve;
}

void TReportLinkBase::RebuildReport()
{
    // Cleared before ConstructReport, which registers the bands of the new layout.
    FRepeatBands.clear();
    FCells = std::make_unique<TReportCells>();
    // Set before construction, so that PageCount called while building does not start another
    // build.
    FBuilt = true;
    ConstructReport(FCells.get());
    ConvertCoords();
    Paginate();
}

void TReportLinkBase::Paginate()
{
    TReportDelimiters soft;
    TReportDelimiters hard;
    GetSoftDelimiters(FCells.get(), soft.Horz, soft.Vert);
    GetHardDelimiters(FCells.get(), hard.Horz, hard.Vert);
    // Hard delimiters count only when the link enables them both in general and for the direction;
    // in the base both are off.
    if (!GetBreakPagesByHardDelimiters() || !GetUseHardHorzDelimiters())
        hard.Horz.clear();
    if (!GetBreakPagesByHardDelimiters() || !GetUseHardVertDelimiters())
        hard.Vert.clear();
    const QRect bounds = FCells->Cells()->BoundsRect();
    int pageWidth = PageWidth();
    int pageHeight = PageHeight();
    FFitScale = 1.0;
    // Fitting only shrinks. A report 1400 wide on a page of 700 gets the factor 0.5; the page then
    // counts as 1400 wide, and a height of 1000 becomes 2000, since twice as many layout pixels
    // fit on the paper.
    if (FPage.ScaleMode == TdxScaleMode::smFit && bounds.width() > pageWidth) {
        FFitScale = double(pageWidth) / std::max(1, bounds.width());
        pageWidth = bounds.width();
        pageHeight = int(pageHeight / FFitScale);
    }
    // Pages that continue an object begin with its repeated headings.
    const auto reserve = [this](bool ATop) { return [this, ATop](int AStart) { return RepeatReserve(AStart, ATop); }; };
    // QRect::right() is left plus width minus 1, so adding 1 gives the true end of the report.
    FPagination.Columns = ReportStrips(bounds.right() + 1, pageWidth, soft.Horz, hard.Horz, reserve(false));
    FPagination.Rows = ReportStrips(bounds.bottom() + 1, pageHeight, soft.Vert, hard.Vert, reserve(true));
    FPagination.Pages.clear();
    const int columns = int(FPagination.Columns.size());
    const int rows = int(FPagination.Rows.size());
    // With two columns and three rows, this order starts (0,0), (0,1), (0,2), (1,0); the other
    // starts (0,0), (1,0), (0,1).
    if (FPage.PageOrder == TdxPageOrder::poDownThenOver) {
        for (int c = 0; c < columns; ++c)
            for (int r = 0; r < rows; ++r)
                FPagination.Pages.emplace_back(c, r);
    } else {
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                FPagination.Pages.emplace_back(c, r);
    }
}

// Builds only when there has been no build; later changes to the settings do not show here until
// the report is rebuilt.
int TReportLinkBase::PageCount()
{
    if (!FBuilt)
        RebuildReport();
    return int(FPagination.Pages.size());
}

// Before the first build there is nothing to redo, since that build reads the current settings
// anyway.
void TReportLinkBase::PageParamsChanged()
{
    if (FBuilt && GetRebuildOnPageParamsChange())
        RebuildReport();
}

QString TReportLinkBase::FillPlaceholders(const QString& ATitle, int APageNumber, int APageCount) const
{
    if (!ATitle.contains(QLatin1Char('[')))
        return ATitle;
    // The locale is fixed to German, so names of days and months do not depend on the system's
    // settings.
    const QLocale locale(QLocale::German, QLocale::Germany);
    const QDateTime now = Clock::CurrentDateTime();
    const QStringList& dates = ReportDateFormats();
    const QStringList& times = ReportTimeFormats();
    // An index outside the list, negative ones included, falls back to the first date format; for
    // times the fallback is HH:mm:ss.
    const QString dateFormat = dates.value(FDateFormat, dates.value(0));
    const QString timeFormat = times.value(FTimeFormat, times.value(3));
    QString text = ATitle;
    // The closing bracket keeps the two page placeholders apart. On page 2 of 5,
    // "[Seite]/[Seiten]" becomes "2/5".
    text.replace(QStringLiteral("[Seiten]"), QString::number(APageCount));
    text.replace(QStringLiteral("[Seite]"), QString::number(APageNumber));
    text.replace(QStringLiteral("[Datum]"), locale.toString(now.date(), dateFormat));
    text.replace(QStringLiteral("[Zeit]"), locale.toString(now.time(), timeFormat));
    return text;
}

} // namespace platform
