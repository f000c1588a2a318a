#pragma once
// The report layer beneath the report links: a tree of laid-out cells (boxes
// and text cells with bounds in layout pixels), the printer page a report is
// printed on (paper, margins, orientation, scaling, header and footer titles),
// the text measures of the screen canvas, the paginator that cuts the tree
// into pages at soft and hard delimiters, and the renderer that paints the
// pages with QPainter on a printer, a PDF file or the print preview.
//
// Layout happens in screen pixels at the canvas's pixels per inch; the
// renderer scales them to the device. Page settings keep the printing
// system's units: thousandths of a millimetre.
//
// Header and footer titles may hold placeholders, replaced on every page:
// "[Seite]" (page number), "[Seiten]" (page count), "[Datum]" (the date in
// the link's date format) and "[Zeit]" (the time in its time format).
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "controls/VclColors.h"
#include "foundation/MarletExceptions.h"
#include "foundation/PlatformGraphics.h"
#include "platform/TSet.h"

class QFont;
class QPagedPaintDevice;
class QPainter;
class QPrinter;
class QWidget;
enum class TAlignment; // taLeftJustify, taRightJustify, taCenter (controls/SchedGrd2.h)

// Failures of the report layer (an unreadable logo, a PDF that cannot be written).
class EMarletReportError : public EMarletException
{
public:
    using EMarletException::EMarletException;
};

// The page settings' enumerations, ordinals as stored by the print formats.
enum class TdxPrinterOrientation : uint8_t { poPortrait, poLandscape, poAuto };
enum class TdxPageOrder : uint8_t { poOverThenDown, poDownThenOver };
enum class TdxScaleMode : uint8_t { smAdjust, smFit };
enum class TcxTextAlignY : uint8_t { taTop, taCenterY, taBottom, taDistributeY };
enum class TdxBackgroundMode : uint8_t { bmNone, bmBrush, bmBrushBitmap, bmPicture };
enum class TdxPicturePaintMode : uint8_t { ppmCenter, ppmStretch, ppmTile, ppmProportional };

enum class TMarletCellSide : uint8_t { csLeft, csTop, csRight, csBottom };
using TMarletCellSides = TSet<TMarletCellSide, uint8_t>;
inline constexpr TMarletCellSides csAll{TMarletCellSide::csLeft, TMarletCellSide::csTop, TMarletCellSide::csRight,
                                        TMarletCellSide::csBottom};

namespace platform {

// MulDiv: A × B / C rounded to nearest (halves away from zero); C = 0 gives -1.
int MulDiv(int A, int B, int C);
// Millimetres to layout pixels: MulDiv(MulDiv(mm × 10, 100, 254), PPI, 100).
int MMToPixels(int AMillimetres, int APixelsPerInch);

// The Qt font of a stored font at a resolution (its size in points).
QFont ReportQFont(const TFont& AFont, int APixelsPerInch);

// ---------------------------------------------------------------------------
// Text measures of the screen canvas

class TReportTextMeasure
{
public:
    virtual ~TReportTextMeasure();
    virtual int PixelsPerInch() const = 0;
    // Width of one line of text.
    virtual int TextWidth(const TFont& AFont, const QString& AText) const = 0;
    // Height of the text laid into AWidth, wrapped at words when AWordBreak
    // (else each of its lines is one line).
    virtual int TextHeight(const TFont& AFont, const QString& AText, int AWidth, bool AWordBreak) const = 0;
    // Height of one text line of the font.
    virtual int PatternHeight(const TFont& AFont) const = 0;
};

// Measures through QFontMetricsF at the given resolution (0: the screen's).
std::unique_ptr<TReportTextMeasure> CreateScreenTextMeasure(int APixelsPerInch = 0);

// ---------------------------------------------------------------------------
// Cells

class TReportCell;

// One laid-out item: bounds relative to its parent cell, border sides with
// their colours (clDefault: the border colour), a fill unless transparent.
class TReportItem
{
public:
    TReportItem();
    virtual ~TReportItem();
    TReportItem(const TReportItem&) = delete;
    TReportItem& operator=(const TReportItem&) = delete;

    TReportCell* Parent() const { return FParent; }
    const QRect& BoundsRect() const { return FBounds; }
    void SetBoundsRect(const QRect& Value) { FBounds = Value; }
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) { FBounds = QRect(ALeft, ATop, AWidth, AHeight); }
    int Left() const { return FBounds.left(); }
    int Top() const { return FBounds.top(); }
    int Width() const { return FBounds.width(); }
    int Height() const { return FBounds.height(); }
    // The bounds in the coordinates of the tree's root.
    QRect AbsoluteRect() const;

    TMarletCellSides CellSides() const { return FSides; }
    void SetCellSides(TMarletCellSides Value) { FSides = Value; }
    TColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(TColor Value) { FBorderColor = Value; }
    TColor SideColor(TMarletCellSide ASide) const { return FSideColors[size_t(ASide)]; }
    void SetSideColor(TMarletCellSide ASide, TColor AValue) { FSideColors[size_t(ASide)] = AValue; }
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { FColor = Value; }
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value) { FTransparent = Value; }

    virtual bool IsCell() const { return false; }

private:
    friend class TReportCell;
    TReportCell* FParent = nullptr;
    QRect FBounds;
    TMarletCellSides FSides = csAll;
    TColor FBorderColor = clBlack;
    std::array<TColor, 4> FSideColors{clDefault, clDefault, clDefault, clDefault};
    TColor FColor = clWhite;
    bool FTransparent = true;
};

// A box: border and fill only.
class TReportCellBox : public TReportItem
{
};

// The text-format flag that gives a text cell automatic indents.
inline constexpr uint32_t dxFormatAutoIndents = 0x0001;

// A text cell: font, text, alignments, line mode and four inner indents.
class TReportCellString : public TReportItem
{
public:
    TReportCellString();
    ~TReportCellString() override;

    const QString& Text() const { return FText; }
    void SetText(const QString& Value) { FText = Value; }
    const TFont& Font() const { return FFont; }
    void SetFont(const TFont& Value) { FFont = Value; }
    TAlignment TextAlignX() const { return FTextAlignX; }
    void SetTextAlignX(TAlignment Value) { FTextAlignX = Value; }
    TcxTextAlignY TextAlignY() const { return FTextAlignY; }
    void SetTextAlignY(TcxTextAlignY Value) { FTextAlignY = Value; }
    bool Multiline() const { return FMultiline; }
    void SetMultiline(bool Value) { FMultiline = Value; }
    bool EndEllipsis() const { return FEndEllipsis; }
    void SetEndEllipsis(bool Value) { FEndEllipsis = Value; }
    // Inner indents, in pixels, on the side's ordinal.
    int Indent(TMarletCellSide ASide) const { return FIndents[size_t(ASide)]; }
    void SetIndent(TMarletCellSide ASide, int AValue) { FIndents[size_t(ASide)] = AValue; }
    void GrowIndent(TMarletCellSide ASide, int ADelta) { FIndents[size_t(ASide)] += ADelta; }

    // The text-format flags (dxFormat…); the base sets none.
    virtual uint32_t TextFormatFlags() const { return 0; }

private:
    QString FText;
    TFont FFont;
    TAlignment FTextAlignX{};
    TcxTextAlignY FTextAlignY = TcxTextAlignY::taTop;
    bool FMultiline = false;
    bool FEndEllipsis = false;
    std::array<int, 4> FIndents{0, 0, 0, 0};
};

// A cell: an item that holds items and cells. Items are painted in reverse
// order of creation: the last created lies lowest.
class TReportCell : public TReportItem
{
public:
    TReportCell();
    ~TReportCell() override;

    bool IsCell() const override { return true; }

    int ItemCount() const { return int(FItems.size()); }
    TReportItem* GetItem(int Index) const;
    // The child cells among the items, in creation order.
    int CellCount() const;
    TReportCell* LastCell() const;

    TReportCell* AddCell();
    TReportCellBox* AddBox();
    // Takes an item that the caller made (a text cell of a derived class).
    template <class T>
    T* Add(std::unique_ptr<T> AnItem)
    {
        T* item = AnItem.get();
        Adopt(std::move(AnItem));
        return item;
    }
    // Moves an item to the first place, so that it is painted above the others.
    void MoveToFirst(TReportItem* AnItem);
    void ClearItems();

private:
    void Adopt(std::unique_ptr<TReportItem> AnItem);
    std::vector<std::unique_ptr<TReportItem>> FItems;
};

// The report cells of a link: the root cell of the laid-out report.
class TReportCells
{
public:
    TReportCells();
    ~TReportCells();
    TReportCells(const TReportCells&) = delete;
    TReportCells& operator=(const TReportCells&) = delete;

    TReportCell* Cells() const { return FRoot.get(); }

private:
    std::unique_ptr<TReportCell> FRoot;
};

// ---------------------------------------------------------------------------
// The printer page

// Background of the page or of its header or footer (kept, not painted).
struct TReportBackground
{
    TColor BkColor = clWhite;
    TBrush Brush;
    TdxBackgroundMode Mode = TdxBackgroundMode::bmNone;
    QImage Picture;
    TdxPicturePaintMode PictureMode = TdxPicturePaintMode::ppmCenter;
};

// The page header or footer: three titles with their vertical alignments.
struct TReportPageTitle
{
    TReportBackground Background;
    TFont Font{QStringLiteral("Arial"), clBlack, 8, 0};
    QStringList LeftTitle;
    QStringList CenterTitle;
    QStringList RightTitle;
    TcxTextAlignY LeftTextAlignY = TcxTextAlignY::taTop;
    TcxTextAlignY CenterTextAlignY = TcxTextAlignY::taTop;
    TcxTextAlignY RightTextAlignY = TcxTextAlignY::taTop;

    bool IsEmpty() const { return LeftTitle.isEmpty() && CenterTitle.isEmpty() && RightTitle.isEmpty(); }
};

// Page margins in thousandths of a millimetre.
struct TReportMargins
{
    int Left = 12700;
    int Top = 12700;
    int Right = 12700;
    int Bottom = 12700;
};

// Windows printer paper codes and Qt's page sizes, both ways. A code without
// a known size gives an invalid QPageSize; a size without a code gives 256
// (user-defined).
QPageSize DMPaperToPageSize(int ADMPaper);
int PageSizeToDMPaper(const QPageSize& APageSize);

class TReportPrinterPage
{
public:
    bool CenterOnPageH = false;
    bool CenterOnPageV = false;
    int DMPaper = 9; // A4
    bool GrayShading = false;
    TdxPrinterOrientation Orientation = TdxPrinterOrientation::poPortrait;
    TdxPageOrder PageOrder = TdxPageOrder::poOverThenDown;
    QSize PageSize{210000, 297000}; // paper, thousandths of a millimetre, portrait
    int PaperSource = 7;
    bool ReverseTitlesOnEvenPages = false;
    int ScaleFactor = 100; // percent
    TdxScaleMode ScaleMode = TdxScaleMode::smAdjust;
    TReportBackground Background;
    TReportPageTitle PageHeader;
    TReportPageTitle PageFooter;
    TReportMargins Margins;

    // The paper in the page's orientation, in thousandths of a millimetre.
    QSize OrientedPaperSize() const;
    // The Qt page size of PageSize (a known size by its id, else a custom one).
    QPageSize QtPageSize() const;
    // Paper, orientation and margins as a Qt page layout, and back.
    QPageLayout PageLayout() const;
    void SetPageLayout(const QPageLayout& ALayout);
};

// ---------------------------------------------------------------------------
// The report link base

// Formats of the printed date and time (format letters as QLocale's).
// The date formats come from the provider that the report-link unit installs
// (asked once, when the list is first needed); the time formats are fixed:
// 12-hour with minutes, with seconds, 24-hour with minutes, with seconds.
void SetReportDateFormatsProvider(std::function<void(QStringList&)> AProvider);
const QStringList& ReportDateFormats();
const QStringList& ReportTimeFormats();

// Where the layout may (soft) or must (hard) cut pages.
struct TReportDelimiters
{
    std::vector<int> Horz;
    std::vector<int> Vert;
};

// The cut of a report into pages: the x and y ranges of its page columns and
// rows, and the pages in printing order as (column, row).
struct TReportPagination
{
    std::vector<std::pair<int, int>> Columns;
    std::vector<std::pair<int, int>> Rows;
    std::vector<std::pair<int, int>> Pages;
};

// Cuts an extent into strips no longer than APageExtent: at every hard
// delimiter, else at the last soft delimiter that fits, else at the page
// extent. An extent of 0 gives one empty strip. AReserve, when given, tells
// how much of a page that begins at a position is taken by repeated
// headings (a strip never gets less than one pixel).
std::vector<std::pair<int, int>> ReportStrips(int AExtent, int APageExtent, std::vector<int> ASoft,
                                              std::vector<int> AHard,
                                              const std::function<int(int)>& AReserve = nullptr);

// Headings that repeat on the pages a report object continues on: Band is
// the headings' area in report coordinates; a page whose strip (rows for
// Top, columns otherwise) begins at or after BodyBegin and before BodyEnd
// shows the band's part beside that strip first (above it for Top, left of
// it otherwise).
struct TReportRepeatBand
{
    QRect Band;
    int BodyBegin = 0;
    int BodyEnd = 0;
    bool Top = true;
};

class TReportLinkBase
{
public:
    TReportLinkBase();
    virtual ~TReportLinkBase();
    TReportLinkBase(const TReportLinkBase&) = delete;
    TReportLinkBase& operator=(const TReportLinkBase&) = delete;

    const QString& Caption() const { return FCaption; }
    void SetCaption(const QString& Value) { FCaption = Value; }
    int DateFormat() const { return FDateFormat; }
    void SetDateFormat(int Value) { FDateFormat = Value; }
    int TimeFormat() const { return FTimeFormat; }
    void SetTimeFormat(int Value) { FTimeFormat = Value; }
    TReportPrinterPage& RealPrinterPage() { return FPage; }
    const TReportPrinterPage& RealPrinterPage() const { return FPage; }

    // The screen canvas every text is measured on.
    const TReportTextMeasure& ScreenCanvas() const { return *FCanvas; }
    void SetScreenCanvas(std::unique_ptr<TReportTextMeasure> ACanvas);
    int PixelsPerInch() const { return FCanvas->PixelsPerInch(); }

    // The printable area of the page in layout pixels, minus 1: the paper
    // less margins, header and footer, divided by the scale.
    int PageWidth() const;
    int PageHeight() const;

    // The printing system's assignment: caption, date and time format, page.
    virtual void Assign(const TReportLinkBase* Source);

    // Lays the report out again: new cells, ConstructReport, ConvertCoords,
    // then the delimiters and the pagination.
    void RebuildReport();
    TReportCells* ReportCells() const { return FCells.get(); }
    const TReportPagination& Pagination() const { return FPagination; }
    // The pages of the last build (a build is made when there is none).
    int PageCount();
    // Registered while the report is built; cleared by every build.
    void AddRepeatBand(const TReportRepeatBand& ABand) { FRepeatBands.push_back(ABand); }
    const std::vector<TReportRepeatBand>& RepeatBands() const { return FRepeatBands; }
    // How much of a page whose strip begins at AStart (rows for ATop,
    // columns otherwise) its repeated headings take.
    int RepeatReserve(int AStart, bool ATop) const;

    // Called before a report is printed, previewed or exported; a link that
    // needs outside files (a logo) loads and checks them here and raises its
    // error before anything is printed.
    virtual void BeforePrint() {}
    // Draws into the page header band (rectangle in layout pixels) after the
    // titles, on every page.
    std::function<void(QPainter& APainter, const QRect& ARect, int APageIndex)> OnCustomDrawPageHeader;

    // Prints every page on a printer or into a PDF file; the preview dialog
    // shows them and prints from there.
    void Print(QPrinter& APrinter);
    void ExportToPDF(const QString& AFileName);
    void Preview(QWidget* AParent = nullptr);
    // Paints the pages on a paged device whose page layout the caller set
    // from PageLayoutForDevice.
    void RenderPages(QPagedPaintDevice& ADevice);
    // Paints the pages of the last build with an open painter, each after a
    // new page unless AFirstPage (which it clears); the device takes this
    // link's page layout for the pages after the first.
    void RenderPagesInto(QPainter& APainter, QPagedPaintDevice& ADevice, bool& AFirstPage);
    // The page layout handed to devices: the paper, margins 0 (the renderer
    // places margins, header and footer itself).
    QPageLayout PageLayoutForDevice() const;

    // Text of a header or footer title line with its placeholders filled.
    QString FillPlaceholders(const QString& ATitle, int APageNumber, int APageCount) const;

protected:
    // The operations a report link overrides, in the printing system's order.
    virtual void ConstructReport(TReportCells* AReportCells);
    virtual void ConvertCoords();
    virtual bool GetBreakPagesByHardDelimiters() const { return false; }
    virtual bool GetRebuildOnPageParamsChange() const { return false; }
    virtual bool GetUseHardHorzDelimiters() const { return false; }
    virtual bool GetUseHardVertDelimiters() const { return false; }
    virtual void GetImageLists() {}
    virtual void GetSoftDelimiters(TReportCells* AReportCells, std::vector<int>& AHorz, std::vector<int>& AVert);
    virtual void GetHardDelimiters(TReportCells* AReportCells, std::vector<int>& AHorz, std::vector<int>& AVert);

    // The factors the coordinates are converted with (report units per layout pixel).
    int ConversionNumerator() const { return 1; }
    int ConversionDenominator() const { return 1; }

public:
    // Tells the link that page settings changed; rebuilds when it asks for it.
    void PageParamsChanged();
    // The heights of the header and footer bands in layout pixels.
    int HeaderBandHeight() const;
    int FooterBandHeight() const;
    // The scale from layout pixels to printed size, 1 = 100 %.
    double PrintScale() const;

protected:
    // Height that the header band needs beyond its titles (a logo).
    virtual int HeaderExtraHeight() const { return 0; }

private:
    void Paginate();
    double ScaleForLayout() const;
    void PaintPage(QPainter& APainter, int APageIndex, double ADeviceScale);

    QString FCaption;
    int FDateFormat = 0;
    int FTimeFormat = 0;
    TReportPrinterPage FPage;
    std::unique_ptr<TReportTextMeasure> FCanvas;
    std::unique_ptr<TReportCells> FCells;
    TReportPagination FPagination;
    std::vector<TReportRepeatBand> FRepeatBands;
    bool FBuilt = false;
    double FFitScale = 1.0;
};

// Several links printed one after the other as one document, each on its
// own pages with its own page settings. The links are not owned.
class TReportComposition
{
public:
    const QString& Caption() const { return FCaption; }
    void SetCaption(const QString& Value) { FCaption = Value; }
    void Add(TReportLinkBase* ALink) { FLinks.push_back(ALink); }
    const std::vector<TReportLinkBase*>& Links() const { return FLinks; }
    // Asks every link to check its files, then lays every link out.
    void Build();
    int PageCount();
    void Print(QPrinter& APrinter);
    void ExportToPDF(const QString& AFileName);
    void Preview(QWidget* AParent = nullptr);
    void RenderPages(QPagedPaintDevice& ADevice);

private:
    QString FCaption;
    std::vector<TReportLinkBase*> FLinks;
};

// Runs the page-setup dialog over the link's page (paper, orientation,
// margins); true when the user confirmed, and the page then holds the choice.
bool ExecutePageSetupDialog(TReportLinkBase& ALink, QWidget* AParent = nullptr);

} // namespace platform
