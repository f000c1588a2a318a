#pragma once
// The native objects behind the drawing wrappers and the base the wrapper
// classes share. Only the sources of MarletGdiPlus include this header.
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QPen>
#include <QTransform>

#include <map>

#include "controls/MarletGdiPlus.h"
#include "controls/PaintCanvas.h"

namespace MarletGdiPlus_ {

#define GDIP_ASSERT(cond) \
    do { \
        if (!(cond)) \
            throw EGdipAssertionFailed(__FILE__, __LINE__); \
    } while (0)

// Raises status 18 unless the library is started.
void CheckStarted();

// Every native object counts itself, so that tests see each freed once.
struct TNativeObject
{
    TNativeObject();
    TNativeObject(const TNativeObject&);
    TNativeObject& operator=(const TNativeObject&) = default;
    virtual ~TNativeObject();
};

QColor ToQColor(TGPColor c);
TGPColor FromQColor(const QColor& c);
QTransform ToQTransform(const TGPMatrixElements& e);
TGPMatrixElements FromQTransform(const QTransform& t);
// Combines a matrix with another in the library's order: prepend applies
// the other first, append applies it last.
QTransform Compose(const QTransform& self, const QTransform& other, TGPMatrixOrder order);

struct TNativeMatrix : TNativeObject
{
    QTransform M;
};

struct TNativePath : TNativeObject
{
    std::vector<QPointF> Points;
    std::vector<uint8_t> Types;
    TGPFillMode FillMode = TGPFillMode::FillModeAlternate;
    bool NewFigure = true; // the next point starts a figure

    QPainterPath ToQPainterPath() const;
    // Replaces the points with those of a Qt path (flattened when asked).
    void AssignQPainterPath(const QPainterPath& path);
    // Adds a point that continues the open figure, or starts one.
    void AddFirst(const QPointF& p);
    void AddPoint(const QPointF& p, uint8_t type) { Points.push_back(p); Types.push_back(type); }
    void CloseLast();
};

// The region as a Qt path; the infinite region is the library's huge
// square.
struct TNativeRegion : TNativeObject
{
    QPainterPath Path;
    static QRectF InfiniteRect();
    static QPainterPath InfinitePath();
    bool IsInfinite() const;
};

struct TNativeImage : TNativeObject
{
    std::vector<QImage> Frames;
    size_t Active = 0;
    TGUID RawFormat;
    TGPPixelFormat PixelFormat = PixelFormat32bppARGB;
    // Property items by id: type and value bytes.
    std::map<uint32_t, std::pair<uint16_t, QByteArray>> Properties;
    std::vector<uint32_t> PropertyOrder;
    // The canvas of a graphics object made on the image.
    std::unique_ptr<platform::TPaintCanvas> Canvas;

    TNativeImage();
    TNativeImage(const TNativeImage& other);
    ~TNativeImage() override;
    QImage& Image() { return Frames[Active]; }
    // Ends painting on the image so that its pixels are complete.
    void Settle();
};

// What a brush paints with; a pen keeps a copy of its brush's fill.
struct TBrushFill
{
    TGPBrushType Type = BrushTypeSolidColor;
    // Solid and hatch.
    TGPColor Color = 0xFF000000u;
    TGPHatchStyle HatchStyle = 0;
    TGPColor BackColor = 0xFF000000u;
    // Texture.
    QImage Texture;
    TGPWrapMode WrapMode = TGPWrapMode::WrapModeTile;
    QTransform Transform;
    // Linear gradient.
    QRectF Rect;
    QPointF Start, End; // the gradient line in brush space
    QTransform Base;    // brush space to world space, before Transform
    TGPColor Color2 = 0xFF000000u;
    bool Gamma = false;
    std::vector<float> BlendFactors, BlendPositions;
    std::vector<TGPColor> PresetColors;
    std::vector<float> PresetPositions;

    // The Qt brush that paints like this one.
    QBrush ToQBrush() const;
};

struct TNativeBrush : TNativeObject, TBrushFill
{
    TNativeBrush() = default;
    explicit TNativeBrush(const TBrushFill& fill) : TBrushFill(fill) {}
};

struct TNativeLineCap : TNativeObject
{
    QPainterPath FillPath, StrokePath;
    bool HasFill = false, HasStroke = false;
    TGPLineCap BaseCap = LineCapFlat;
    float BaseInset = 0;
    TGPLineJoin StrokeJoin = LineJoinMiter;
    float WidthScale = 1;
    TGPLineCap StartCap = LineCapFlat, EndCap = LineCapFlat;
};

struct TNativePen : TNativeObject
{
    TBrushFill Fill;
    float Width = 1;
    TGPLineCap StartCap = LineCapFlat, EndCap = LineCapFlat;
    TGPDashCap DashCap = 0;
    TGPLineJoin LineJoin = LineJoinMiter;
    std::unique_ptr<TNativeLineCap> CustomStart, CustomEnd;
    float MiterLimit = 10;
    TGPPenAlignment Alignment = 0;
    QTransform Transform;
    TGPDashStyle DashStyle = DashStyleSolid;
    float DashOffset = 0;
    std::vector<float> DashPattern;
    std::vector<float> Compound;

    TNativePen() = default;
    TNativePen(const TNativePen& other);
    // The Qt pen that strokes like this one.
    QPen ToQPen() const;
};

struct TNativeStringFormat : TNativeObject
{
    TGPStringFormatFlags Flags;
    TGPStringAlignment Align = StringAlignmentNear;
    TGPStringAlignment LineAlign = StringAlignmentNear;
    TGPHotkeyPrefix HotkeyPrefix = HotkeyPrefixNone;
    uint16_t DigitLanguage = 0;
    TGPStringDigitSubstitute DigitMethod = 0;
    TGPStringTrimming Trimming = StringTrimmingCharacter;
    float FirstTabOffset = 0;
    std::vector<float> TabStops;
    std::vector<TGPCharacterRange> Ranges;
    uint16_t Language = 0;
};

struct TNativeFontFamily : TNativeObject
{
    QString Name;
};

struct TNativeFont : TNativeObject
{
    QString Family;
    float EmSize = 10;
    TGPFontStyle Style;
    TGPUnit Unit = TGPUnit::UnitPoint;

    // The size of the em in device pixels at a resolution.
    double EmPixels(double dpi) const;
    // A Qt font whose em is Pixels large on a device of the resolution.
    QFont ToQFont(double pixels, double dpi) const;
};

// The font's em in pixels for a unit; status 2 for the display unit.
double FontUnitToPixels(float size, TGPUnit unit, double dpi);

// One laid-out line of text.
struct TTextLine
{
    int Start = 0;    // first code unit
    int Length = 0;   // code units drawn
    QString Text;     // what is drawn (trimmed, with ellipsis)
    QPointF Origin;   // left end of the baseline
    double Width = 0; // advance width of Text
};

// Lays text out in a rectangle by a string format: wrapping, alignment,
// line alignment, trimming, hot-key prefixes. A rectangle of width or
// height 0 does not limit that direction.
struct TTextLayoutResult
{
    std::vector<TTextLine> Lines;
    QRectF Bounds;
    int CodepointsFitted = 0;
    int LinesFilled = 0;
    double Ascent = 0;
    double LineHeight = 0;
    // Characters shown with a hot-key underline (indexes into the text
    // without its prefixes).
    std::vector<int> Underlined;
};
TTextLayoutResult LayoutText(const QString& text, const QFont& font, const QRectF& layout,
                             const TNativeStringFormat* format, QPaintDevice* device);

// The native object behind an interface; status 2 when there is none.
template <typename N, typename I>
N* NativeOf(const TGPIntf<I>& intf)
{
    if (!intf || !intf->GetNativeHandle())
        GdipCheck(TGPStatus::InvalidParameter);
    return static_cast<N*>(intf->GetNativeHandle());
}
// The same for an optional argument: nullptr for nil.
template <typename N, typename I>
N* OptionalNativeOf(const TGPIntf<I>& intf)
{
    return intf ? static_cast<N*>(intf->GetNativeHandle()) : nullptr;
}

// The base of every wrapper that owns a native object: deletes it when the
// last reference goes.
template <typename I, typename N>
class TGdiplusBase : public I
{
public:
    explicit TGdiplusBase(N* native = nullptr) : FNativeHandle(native) {}
    ~TGdiplusBase() override { delete static_cast<N*>(FNativeHandle); }
    void* GetNativeHandle() const override { return FNativeHandle; }
    void SetNativeHandle(void* Value) override { FNativeHandle = Value; }

protected:
    N* Native() const
    {
        if (!FNativeHandle)
            GdipCheck(TGPStatus::InvalidParameter);
        return static_cast<N*>(FNativeHandle);
    }
    void* FNativeHandle;
};

// Wrappers for natives made elsewhere in the unit.
IGPMatrixPtr WrapMatrix(const QTransform& t);
IGPRegionPtr WrapRegion(TNativeRegion* native);
IGPImagePtr WrapImage(TNativeImage* native);
IGPBrushPtr WrapBrush(TNativeBrush* native, bool plain);

// The resolution of a graphics object (96 for nil) and the size of its
// page unit in device pixels (1 for nil).
double GraphicsDpiY(const IGPGraphicsPtr& graphics);
double GraphicsUnitPixels(const IGPGraphicsPtr& graphics);

} // namespace MarletGdiPlus_
