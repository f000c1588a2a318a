// The shared part of the drawing wrappers: errors and their texts, the
// counted start-up, value types, the native object count and the canvas.
#include "controls/MarletGdiPlus_Internal.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <atomic>

#include "controls/SysColors.h"
#include "platform/SystemErrors.h"

// ---------------------------------------------------------------------------
// Errors

QString EGdipError::MessageFor(int32_t AStatus)
{
    // The text is fixed while the exception is being built. For case 7 the last system error is
    // read at that moment, so a system call made between the failure and the throw can change the
    // reported reason.
    QString text;
    switch (AStatus) {
    case 1: text = QStringLiteral("Generic Error"); break;
    case 2: text = QStringLiteral("One of the arguments passed to the method was not valid"); break;
    case 3: text = QStringLiteral("Out of Memory"); break;
    case 4: text = QStringLiteral("One of the arguments is already in use in another thread"); break;
    case 5: text = QStringLiteral("The specified buffer is not large enough to hold the data to be received"); break;
    case 6: text = QStringLiteral("Method is not implemented"); break;
    case 7:
        text = QStringLiteral("Win32 Error: ") + platform::SystemErrorText(platform::LastWindowsError());
        break;
    case 8: text = QStringLiteral("The object is in an invalid state"); break;
    case 9: text = QStringLiteral("The method was aborted"); break;
    case 10: text = QStringLiteral("The specified image file or metafile cannot be found"); break;
    case 11: text = QStringLiteral("The method performed an arithmetic operation that produces a numeric overflow"); break;
    case 12: text = QStringLiteral("A write operation is not allowed on the specified file"); break;
    case 13: text = QStringLiteral("The specified image file format is not known"); break;
    case 14: text = QStringLiteral("The specified font family cannot be found"); break;
    case 15: text = QStringLiteral("The specified style is not available for the specified font family"); break;
    case 16: text = QStringLiteral("The specified font is not a TrueType font"); break;
    case 17: text = QStringLiteral("The version of GDI+ installed on the system is incompatible with the requested version"); break;
    case 18: text = QStringLiteral("GDI+ is not initialized"); break;
    case 19: text = QStringLiteral("The specified property does not exist in the image"); break;
    case 20: text = QStringLiteral("The specified property is not supported by the format of the image"); break;
    // Ok (0) and codes above 20 end here. The switch compares the whole value but the text shows
    // only its low byte: 200 gives "Unknown error: -56", and 261 gives "Unknown error: 5" without
    // being taken for status 5.
    default:
        // The status byte as a signed number.
        text = QStringLiteral("Unknown error: ") + QString::number(int(int8_t(uint8_t(AStatus))));
        break;
    }
    return QStringLiteral("(GDI+ Error) ") + text;
}

EGdipError::EGdipError(TGPStatus AStatus)
    : EMarletException(MessageFor(int32_t(AStatus))), FStatus(AStatus)
{
}

EGdipAssertionFailed::EGdipAssertionFailed(const char* File, int Line)
    : EMarletException(QStringLiteral("Assertion failure (%1, line %2)")
                           .arg(QFileInfo(QString::fromUtf8(File)).fileName())
                           .arg(Line))
{
}

// Turns a returned status into an exception, so code after the call runs only when the status was
// Ok.
void GdipCheck(TGPStatus Status)
{
    if (Status != TGPStatus::Ok)
        throw EGdipError(Status);
}

// Valid indexes run from 0 to Count - 1. With a Count of 0 every index is refused, and a negative
// one is caught by the first test.
void GdipCheckIndex(int32_t Index, int32_t Count)
{
    if (Index < 0 || Index >= Count)
        throw EGdipError(TGPStatus::InvalidParameter);
}

// ---------------------------------------------------------------------------
// Start-up

namespace MarletGdiPlus_ {

namespace {
// Starts not yet matched by a stop. It is a plain int, unlike the atomic counter below, so
// starting and stopping must not run in several threads at once.
int gdipStartCount = 0;
// Atomic, so native objects may be made and freed in different threads without losing a count.
std::atomic<int32_t> gdipLiveNatives{0};
} // namespace

// Throws unless at least one StartGdiPlus is still waiting for its StopGdiPlus.
void CheckStarted()
{
    if (gdipStartCount <= 0)
        throw EGdipError(TGPStatus::GdiplusNotInitialized);
}

TNativeObject::TNativeObject() { ++gdipLiveNatives; }
// A copy has to count itself, because its destructor will subtract one as well. An object and its
// copy bring the count to 2, and freeing both returns it to 0; an uncounted copy would leave it at
// -1.
TNativeObject::TNativeObject(const TNativeObject&) { ++gdipLiveNatives; }
TNativeObject::~TNativeObject() { --gdipLiveNatives; }

// The cached generic objects live in the resource source.
void ReleaseGenericObjects();

} // namespace MarletGdiPlus_

// A snapshot of the counter; other threads may change it right after the read.
int32_t GdipLiveNativeObjects() { return MarletGdiPlus_::gdipLiveNatives.load(); }

// Calls nest: each start needs its own stop, and the drawing layer stays started until the last
// one.
void StartGdiPlus()
{
    ++MarletGdiPlus_::gdipStartCount;
}

void StopGdiPlus()
{
    // A stop without a start is ignored, so the count cannot go below zero and spoil the next
    // start.
    if (MarletGdiPlus_::gdipStartCount <= 0)
        return;
    // The last stop frees the cached objects while the count is still 1, so CheckStarted would
    // still pass during their release. Lowering the count first would make such a check throw.
    if (MarletGdiPlus_::gdipStartCount == 1)
        MarletGdiPlus_::ReleaseGenericObjects();
    --MarletGdiPlus_::gdipStartCount;
}

bool GdiPlusStarted() { return MarletGdiPlus_::gdipStartCount > 0; }

// ---------------------------------------------------------------------------
// Value types

void TGPColor::InitializeFromColorRef(int32_t ColorRef)
{
    uint32_t ref = uint32_t(ColorRef);
    // A negative value has its top bit set and names a system colour by its low byte: 0x8000000F
    // becomes index 15, the button face. Other values already hold the colour itself.
    if (ColorRef < 0)
        ref = platform::SysColorRef(int(ref & 0xFF));
    // Red is the lowest byte and blue the third, so 0x000080FF gives red 255, green 128 and blue
    // 0. The fourth byte is not used; the colour is always opaque.
    FArgb = MakeARGB(255, uint8_t(ref), uint8_t(ref >> 8), uint8_t(ref >> 16));
}

TGPColor TGPColor::CreateFromColorRef(int32_t ColorRef)
{
    TGPColor c;
    c.InitializeFromColorRef(ColorRef);
    return c;
}

// ---------------------------------------------------------------------------
// System colours

uint32_t platform::SysColorRef(int index)
{
    // Classic indexes and the palette roles that play them.
    QPalette::ColorGroup group = QPalette::Active;
    // The group stays Active except for indexes 17 and 19, which choose their own. Index 25 has no
    // case and, like anything outside the list, takes the Base role.
    QPalette::ColorRole role = QPalette::Window;
    switch (index) {
    case 0: role = QPalette::Midlight; break;          // scroll bar
    case 1: role = QPalette::Window; break;            // desktop
    case 2: role = QPalette::Highlight; break;         // active caption
    case 3: role = QPalette::Mid; break;               // inactive caption
    case 4: role = QPalette::Window; break;            // menu
    case 5: role = QPalette::Base; break;              // window
    case 6: role = QPalette::Shadow; break;            // window frame
    case 7: role = QPalette::WindowText; break;        // menu text
    case 8: role = QPalette::Text; break;              // window text
    case 9: role = QPalette::HighlightedText; break;   // caption text
    case 10: role = QPalette::Window; break;           // active border
    case 11: role = QPalette::Window; break;           // inactive border
    case 12: role = QPalette::Mid; break;              // application workspace
    case 13: role = QPalette::Highlight; break;
    case 14: role = QPalette::HighlightedText; break;
    case 15: role = QPalette::Button; break;           // button face
    case 16: role = QPalette::Dark; break;             // button shadow
    case 17: group = QPalette::Disabled; role = QPalette::Text; break; // grey text
    case 18: role = QPalette::ButtonText; break;
    case 19: group = QPalette::Inactive; role = QPalette::WindowText; break; // inactive caption text
    case 20: role = QPalette::Light; break;            // button highlight
    case 21: role = QPalette::Shadow; break;           // 3-D dark shadow
    case 22: role = QPalette::Midlight; break;         // 3-D light
    case 23: role = QPalette::ToolTipText; break;
    case 24: role = QPalette::ToolTipBase; break;
    case 26: role = QPalette::Link; break;             // hot light
    case 27: role = QPalette::Highlight; break;        // gradient of the active caption
    case 28: role = QPalette::Mid; break;              // gradient of the inactive caption
    case 29: role = QPalette::Highlight; break;        // menu highlight
    case 30: role = QPalette::Window; break;           // menu bar
    default: role = QPalette::Base; break;
    }
    // The application palette is asked for only when a QApplication exists. Without an application
    // object, or with one of a non-widget kind, a default palette serves instead, so colours can
    // be resolved that early too.
    const QPalette palette = qobject_cast<QApplication*>(QCoreApplication::instance())
                                 ? QApplication::palette()
                                 : QPalette();
    const QColor c = palette.color(group, role);
    // Packs red lowest, the layout InitializeFromColorRef unpacks: red 0x12, green 0x34, blue 0x56
    // become 0x00563412. Alpha is dropped and the top byte stays 0.
    return uint32_t(c.red()) | uint32_t(c.green()) << 8 | uint32_t(c.blue()) << 16;
}

// ---------------------------------------------------------------------------
// Conversions

namespace MarletGdiPlus_ {

QColor ToQColor(TGPColor c)
{
    // QColor takes alpha last, while TGPColor::Create in FromQColor takes it first; keep the two
    // orders apart when editing either.
    return QColor(c.GetRed(), c.GetGreen(), c.GetBlue(), c.GetAlpha());
}

TGPColor FromQColor(const QColor& c)
{
    return TGPColor::Create(uint8_t(c.alpha()), uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue()));
}

QTransform ToQTransform(const TGPMatrixElements& e)
{
    // The six elements fill the affine part; QTransform sets its projective column to 0, 0, 1.
    return QTransform(e.M11, e.M12, e.M21, e.M22, e.DX, e.DY);
}

TGPMatrixElements FromQTransform(const QTransform& t)
{
    // Narrows to float and leaves out the projective column, so only affine transforms survive the
    // trip, within float precision.
    return TGPMatrixElements{float(t.m11()), float(t.m12()), float(t.m21()), float(t.m22()), float(t.dx()),
                             float(t.dy())};
}

// For a move by 10 as self and a scaling by 2 as other, Append takes x = 1 to (1 + 10) * 2 = 22,
// and the other order takes it to 1 * 2 + 10 = 12. Every order but Append is treated as
// prepending.
QTransform Compose(const QTransform& self, const QTransform& other, TGPMatrixOrder order)
{
    // Row vectors: p * A * B applies A first.
    return order == MatrixOrderAppend ? self * other : other * self;
}

} // namespace MarletGdiPlus_

// ---------------------------------------------------------------------------
// Identifiers and encoders

namespace MarletGdiPlus_ {
// Being constexpr, it lets the identifiers below be set before any run-time initialisation, so
// static objects elsewhere can use them without depending on start-up order.
constexpr TGUID MakeGdipGuid(uint32_t d1, uint16_t d2, uint16_t d3, uint8_t a, uint8_t b, uint8_t c, uint8_t d,
                             uint8_t e, uint8_t f, uint8_t g, uint8_t h)
{
    return TGUID{d1, d2, d3, {a, b, c, d, e, f, g, h}};
}
// The image formats differ in their first field only.
constexpr TGUID ImageFormatGuid(uint32_t d1)
{
    return MakeGdipGuid(d1, 0x0728, 0x11D3, 0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E);
}
} // namespace MarletGdiPlus_

const TGUID ImageFormatUndefined = MarletGdiPlus_::ImageFormatGuid(0xB96B3CA9);
const TGUID ImageFormatMemoryBMP = MarletGdiPlus_::ImageFormatGuid(0xB96B3CAA);
const TGUID ImageFormatBMP = MarletGdiPlus_::ImageFormatGuid(0xB96B3CAB);
const TGUID ImageFormatJPEG = MarletGdiPlus_::ImageFormatGuid(0xB96B3CAE);
const TGUID ImageFormatPNG = MarletGdiPlus_::ImageFormatGuid(0xB96B3CAF);
const TGUID ImageFormatGIF = MarletGdiPlus_::ImageFormatGuid(0xB96B3CB0);
const TGUID ImageFormatTIFF = MarletGdiPlus_::ImageFormatGuid(0xB96B3CB1);
const TGUID FrameDimensionTime =
    MarletGdiPlus_::MakeGdipGuid(0x6AEDBD6D, 0x3FB5, 0x418A, 0x83, 0xA6, 0x7F, 0x45, 0x22, 0x9D, 0xC8, 0x72);
const TGUID FrameDimensionPage =
    MarletGdiPlus_::MakeGdipGuid(0x7462DC86, 0x6180, 0x4C7E, 0x8E, 0x3F, 0xEE, 0x73, 0x33, 0xA7, 0xA4, 0x83);
const TGUID EncoderQuality =
    MarletGdiPlus_::MakeGdipGuid(0x1D5BE4B5, 0xFA4A, 0x452D, 0x9C, 0xDD, 0x5D, 0xB3, 0x51, 0x05, 0xE7, 0xEB);

const std::vector<TGPImageCodecInfo>& GetImageEncoders()
{
    using MarletGdiPlus_::MakeGdipGuid;
    // Built on the first call and kept until the program ends, which keeps the pointers handed out
    // by GetEncoderInfo valid. GIF and TIFF have format identifiers above but no encoder here.
    static const std::vector<TGPImageCodecInfo> encoders{
        {MakeGdipGuid(0x557CF400, 0x1A04, 0x11D3, 0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E), ImageFormatBMP,
         QStringLiteral("BMP"), QStringLiteral("image/bmp")},
        {MakeGdipGuid(0x557CF401, 0x1A04, 0x11D3, 0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E), ImageFormatJPEG,
         QStringLiteral("JPEG"), QStringLiteral("image/jpeg")},
        {MakeGdipGuid(0x557CF406, 0x1A04, 0x11D3, 0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E), ImageFormatPNG,
         QStringLiteral("PNG"), QStringLiteral("image/png")},
    };
    return encoders;
}

const TGPImageCodecInfo* GetEncoderInfo(const QString& MimeType)
{
    // Case does not matter but the rest must match exactly: "IMAGE/PNG" is found, "image/jpg" is
    // not. The result points into the shared list and must not be freed; it is null when nothing
    // matches.
    for (const TGPImageCodecInfo& info : GetImageEncoders())
        if (info.MimeType.compare(MimeType, Qt::CaseInsensitive) == 0)
            return &info;
    return nullptr;
}

// ---------------------------------------------------------------------------
// Canvas

namespace platform {

// The device is only borrowed and has to outlive any painting on it, while the painter is owned.
// The font is held beside the painter, so it survives EndPaint.
struct TPaintCanvas::TData
{
    QPaintDevice* Device = nullptr;
    std::unique_ptr<QPainter> Painter;
    QFont Font;
};

TPaintCanvas::TPaintCanvas(QPaintDevice* device) : FData(std::make_unique<TData>())
{
    FData->Device = device;
}

// Painting is ended explicitly before the data goes, so the device must still exist when the
// canvas is destroyed.
TPaintCanvas::~TPaintCanvas() { EndPaint(); }

QPaintDevice* TPaintCanvas::Device() const { return FData->Device; }

// Painting starts on the first request, not in the constructor, and later calls return the same
// running painter. After EndPaint the next call begins again with that object, and begin resets
// its pen, brush, transform and other settings. The canvas keeps ownership of the result.
QPainter* TPaintCanvas::Painter()
{
    if (!FData->Painter)
        FData->Painter = std::make_unique<QPainter>();
    if (!FData->Painter->isActive())
        FData->Painter->begin(FData->Device);
    return FData->Painter.get();
}

bool TPaintCanvas::IsPainting() const { return FData->Painter && FData->Painter->isActive(); }

// May be called repeatedly or before any painting. The painter object is kept for reuse; only its
// hold on the device ends.
void TPaintCanvas::EndPaint()
{
    if (FData->Painter && FData->Painter->isActive())
        FData->Painter->end();
}

const QFont& TPaintCanvas::Font() const { return FData->Font; }
// Only stores the font; a painter already running is not told of it here.
void TPaintCanvas::SetFont(const QFont& font) { FData->Font = font; }

double TPaintCanvas::DpiX() const
{
    // Without a device, or with one that reports no positive resolution, 96 is used, so callers
    // can divide by the result.
    const int dpi = FData->Device ? FData->Device->logicalDpiX() : 0;
    return dpi > 0 ? dpi : 96.0;
}

double TPaintCanvas::DpiY() const
{
    // Asked separately from DpiX because a device may have different resolutions across and down;
    // the fallback is the same.
    const int dpi = FData->Device ? FData->Device->logicalDpiY() : 0;
    return dpi > 0 ? dpi : 96.0;
}

} // namespace platform
