/*
 * Lays out a printout as a vertical stack of report objects and draws an optional logo in the page
 * header. ConstructReport collects the objects through AddReportObjects, then prepares and renders
 * each one under a single root cell while soft and hard break positions are gathered.
 * ConvertCoords rescales those positions, and the two delimiter getters append them to what the
 * base class supplies. The logo takes a separate path: BeforePrint loads it into FLogo, on which
 * both the extra header height and the drawing depend.
 */
#include "printing/MarletDxReportLink.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "controls/SchedGrd2.h"
#include "foundation/MarletI18n.h"

namespace {

MARLET_RESOURCESTRING(SReportLogoUnreadable, "Das Logo \"%s\" kann nicht gelesen werden.");
MARLET_RESOURCESTRING(SReportLogoMissing, "Es ist keine Logo-Datei angegeben.");
MARLET_RESOURCESTRING(SReportObjectExpected, "Das Objekt %d ist kein Berichtsobjekt.");

// The gap between two report objects that share a page.
constexpr int ReportObjectGap = 20;
// The tallest logo printed in the page header, in millimetres.
constexpr int LogoMaxHeightMM = 20;

} // namespace

TMarletDxReportObject::~TMarletDxReportObject() = default;

TMarletDxReportCellString::TMarletDxReportCellString() = default;

uint32_t TMarletDxReportCellString::TextFormatFlags() const
{
    uint32_t flags = platform::TReportCellString::TextFormatFlags();
    if (FAutoIndents)
        flags |= platform::dxFormatAutoIndents;
    return flags;
}

TMarletDxReportCellString* AddReportCellString(platform::TReportCell* AParent)
{
    return AParent->Add(std::make_unique<TMarletDxReportCellString>());
}

// ---------------------------------------------------------------------------

TMarletDxReportLink::TMarletDxReportLink()
{
    SetCaption(QString());
    FPrintLogo = false;
    FLogoAlignment = TAlignment::taLeftJustify;
    FLogoFileName.clear();
    // The 24-hour clock with seconds.
    SetTimeFormat(3);
}

TMarletDxReportLink::~TMarletDxReportLink() = default;

void TMarletDxReportLink::Assign(const platform::TReportLinkBase* Source)
{
    platform::TReportLinkBase::Assign(Source);
    if (auto* link = dynamic_cast<const TMarletDxReportLink*>(Source); link && link != this) {
        FPrintLogo = link->FPrintLogo;
        FLogoFileName = link->FLogoFileName;
        FLogoAlignment = link->FLogoAlignment;
        FCellLinePadding = link->FCellLinePadding;
        FLeftPadding = link->FLeftPadding;
        FRightPadding = link->FRightPadding;
        FTopPadding = link->FTopPadding;
        FBottomPadding = link->FBottomPadding;
    }
}

// FObjects owns its items, so a pointer handed in here is valid at most until the next
// ConstructReport clears the list.
void TMarletDxReportLink::AddObject(TMarletDxReportObject* AnObject)
{
    FObjects.Add(AnObject);
}

TMarletDxReportObject* TMarletDxReportLink::GetObject(int Index) const
{
    TMarletObject* item = FObjects.GetItem(Index);
    auto* object = dynamic_cast<TMarletDxReportObject*>(item);
    if (item && !object)
        throw EMarletReportError(platform::ResFormat(SReportObjectExpected, Index));
    return object;
}

void TMarletDxReportLink::ConstructReport(platform::TReportCells* AReportCells)
{
    platform::TReportLinkBase::ConstructReport(AReportCells);
    // The Add...Delimiter methods append and ConvertCoords scales in place, so a rebuild has to
    // start with empty lists or old positions would stay in the report.
    FHorzDelimiters.clear();
    FHorzHardDelimiters.clear();
    FVertDelimiters.clear();
    FVertHardDelimiters.clear();
    FObjects.Clear();
    AddReportObjects();
    if (FObjects.Count() == 0)
        return;
    platform::TReportCell* root = AReportCells->Cells();
    // y runs down the whole report, while used counts the height taken on the current page and
    // falls back to 0 at a break. Two objects of 300 and 200 without a break end at 300 + 20 + 200
    // + 20 = 540.
    int y = 0;
    int used = 0;
    int width = 0;
    for (int i = 0; i < FObjects.Count(); ++i) {
        TMarletDxReportObject* object = GetObject(i);
        object->Prepare();
        object->Render(AReportCells, 0, y, used);
        if (const platform::TReportCell* cell = root->LastCell()) {
            y += cell->Height();
            width = std::max(width, cell->Width());
        }
        // A gap that no longer fits also ends the page: with a page height of 1000, used = 985
        // gives 1005 and breaks, used = 980 gives exactly 1000 and does not. No gap is added after
        // a break.
        if (object->PageBreak() || PageHeight() < used + ReportObjectGap) {
            AddVertDelimiter(y);
            AddVertHardDelimiter(y);
            used = 0;
        } else {
            y += ReportObjectGap;
            used += ReportObjectGap;
            AddVertDelimiter(y);
        }
    }
    root->SetBounds(0, 0, width, y);
}

void TMarletDxReportLink::ConvertCoords()
{
    platform::TReportLinkBase::ConvertCoords();
    const int n = ConversionNumerator();
    const int d = ConversionDenominator();
    // With n = 600 and d = 96 a break at 320 moves to 2000. The lists are overwritten, so a second
    // run without a rebuild would scale them twice.
    for (std::vector<int>* list : {&FHorzDelimiters, &FHorzHardDelimiters, &FVertDelimiters, &FVertHardDelimiters})
        for (int& value : *list)
            value = platform::MulDiv(value, n, d);
}

void TMarletDxReportLink::GetSoftDelimiters(platform::TReportCells* AReportCells, std::vector<int>& AHorz,
                                            std::vector<int>& AVert)
{
    platform::TReportLinkBase::GetSoftDelimiters(AReportCells, AHorz, AVert);
    AHorz.insert(AHorz.end(), FHorzDelimiters.begin(), FHorzDelimiters.end());
    AVert.insert(AVert.end(), FVertDelimiters.begin(), FVertDelimiters.end());
}

void TMarletDxReportLink::GetHardDelimiters(platform::TReportCells* AReportCells, std::vector<int>& AHorz,
                                            std::vector<int>& AVert)
{
    platform::TReportLinkBase::GetHardDelimiters(AReportCells, AHorz, AVert);
    AHorz.insert(AHorz.end(), FHorzHardDelimiters.begin(), FHorzHardDelimiters.end());
    AVert.insert(AVert.end(), FVertHardDelimiters.begin(), FVertHardDelimiters.end());
}

// ---------------------------------------------------------------------------
// Logo

void TMarletDxReportLink::BeforePrint()
{
    platform::TReportLinkBase::BeforePrint();
    // Dropped first, so that after an error below neither HeaderExtraHeight nor DrawLogo finds an
    // image from an earlier print.
    FLogo = QImage();
    if (!FPrintLogo) {
        OnCustomDrawPageHeader = nullptr;
        return;
    }
    if (FLogoFileName.isEmpty())
        throw EMarletReportError(platform::ResStr(SReportLogoMissing));
    QImageReader reader(FLogoFileName);
    // A hostile file must not make the reader allocate without bound.
    reader.setAllocationLimit(256);
    // Qt counts the limit in megabytes; an image above it comes back null, like a file that cannot
    // be decoded, and ends in the error below.
    QImage image = reader.read();
    if (image.isNull() || !QFileInfo(FLogoFileName).isFile())
        throw EMarletReportError(platform::ResFormat(SReportLogoUnreadable, FLogoFileName));
    FLogo = image;
    OnCustomDrawPageHeader = [this](QPainter& APainter, const QRect& ARect, int) { DrawLogo(APainter, ARect); };
}

QSize TMarletDxReportLink::LogoSize() const
{
    if (FLogo.isNull())
        return QSize();
    // Dots per metre times 0.0254 gives dpi: 11811 rounds to 300. The lower bound of 1 prevents a
    // division by zero for a tiny value such as 10, which rounds to 0. The horizontal resolution
    // serves both axes.
    const int ppi = PixelsPerInch();
    // The picture at its own resolution (96 dpi when it names none).
    const double dpi = FLogo.dotsPerMeterX() > 0 ? double(std::max(1L, std::lround(FLogo.dotsPerMeterX() * 0.0254))) : 96.0;
    double width = FLogo.width() * ppi / dpi;
    double height = FLogo.height() * ppi / dpi;
    const int maxHeight = platform::MMToPixels(LogoMaxHeightMM, ppi);
    // The width shrinks by the same factor and must be computed before height is overwritten: at a
    // limit of 76 pixels, 192 x 96 becomes 152 x 76.
    if (height > maxHeight) {
        width = width * maxHeight / height;
        height = maxHeight;
    }
    return QSize(std::max(1, int(width)), std::max(1, int(height)));
}

int TMarletDxReportLink::HeaderExtraHeight() const
{
    return FPrintLogo && !FLogo.isNull() ? LogoSize().height() : 0;
}

void TMarletDxReportLink::DrawLogo(QPainter& APainter, const QRect& ARect)
{
    if (FLogo.isNull())
        return;
    const QSize size = LogoSize();
    // QRect::right() is left + width - 1, hence the + 1 below: in an area 700 wide starting at 0,
    // a logo 192 wide begins at 508 when right-aligned and at 254 when centred.
    int left = ARect.left();
    if (FLogoAlignment == TAlignment::taRightJustify)
        left = ARect.right() + 1 - size.width();
    else if (FLogoAlignment == TAlignment::taCenter)
        left = ARect.left() + (ARect.width() - size.width()) / 2;
    APainter.drawImage(QRect(QPoint(left, ARect.top()), size), FLogo);
}

// ---------------------------------------------------------------------------

TMarletDxReportLinkSelection::TMarletDxReportLinkSelection() = default;
TMarletDxReportLinkSelection::~TMarletDxReportLinkSelection() = default;

QStringList MarletDxReportDateFormats()
{
    return {QStringLiteral("dd.MM.yyyy"),    QStringLiteral("dddd, dd. MMMM yyyy"), QStringLiteral("dd.MM.yy"),
            QStringLiteral("yyyy-MM-dd"),    QStringLiteral("d-MMM-yy"),            QStringLiteral("MMMM yyyy"),
            QStringLiteral("d MMMM yyyy"),   QStringLiteral("MMMM yy"),             QStringLiteral("MMM-yy")};
}

void InitializeMarletDxReportLink()
{
    // The list is emptied first, so the formats offered are exactly these.
    platform::SetReportDateFormatsProvider([](QStringList& AFormats) {
        AFormats.clear();
        AFormats << MarletDxReportDateFormats();
    });
}

void FinalizeMarletDxReportLink()
{
    platform::SetReportDateFormatsProvider(nullptr);
}
