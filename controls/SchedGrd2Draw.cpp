// The grid's drawing routines over the graphics wrapper.
#include "controls/SchedGrd2Draw.h"

#include "controls/uColors.h"

#include "controls/PaintCanvas.h"
#include "controls/SchedGrd2.h"

#include <QColor>
#include <QLinearGradient>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <cmath>

namespace SchedGrd2Draw_ {

constexpr TGPHatchStyle HatchLightUpwardDiagonal = 19;
constexpr TGPHatchStyle HatchDarkUpwardDiagonal = 21;
constexpr TGPHatchStyle HatchWideDownwardDiagonal = 22;
constexpr TGPHatchStyle HatchDarkHorizontal = 29;
constexpr TGPHatchStyle Hatch30Percent = 10;

// One scale serves both directions: 1 is the centre, 2 the far edge, and 0 or an unknown value
// falls back to the near edge, so no input is refused.
TGPStringAlignment Alignment(uint8_t AValue)
{
    if (AValue == 1)
        return StringAlignmentCenter;
    if (AValue == 2)
        return StringAlignmentFar;
    return StringAlignmentNear;
}


// Builds a new format on each call. TGridCanvas::Format keeps the results, so drawing code should
// ask there instead of calling this for every cell.
IGPStringFormatPtr MakeFormat(uint8_t HAlign, uint8_t VAlign, bool NoWrap)
{
    TGPStringFormatFlags flags;
    if (NoWrap)
        flags.Include(TGPStringFormatFlag::StringFormatFlagsNoWrap);
    IGPStringFormatPtr format = TGPStringFormat::Create(flags);
    format->SetAlignment(Alignment(HAlign));
    format->SetLineAlignment(Alignment(VAlign));
    // Text too long for its rectangle is cut at a character and ends in an ellipsis.
    format->SetTrimming(StringTrimmingEllipsisCharacter);
    return format;
}

// TRect holds edges while TGPRectF holds a corner and a size, so the right and bottom are turned
// into width and height: edges 10, 5, 30, 25 become 10, 5, 20, 20.
TGPRectF FloatRect(const TRect& R)
{
    return TGPRectF{float(R.Left), float(R.Top), float(R.Right - R.Left), float(R.Bottom - R.Top)};
}

// Running total that GridDrawCalls reports. The routines raise it before their empty checks, so a
// call that paints nothing still counts.
int64_t DrawCalls = 0;

// A rectangle with reversed edges counts as empty too, so callers that test this first never pass
// a zero or negative size on to a fill.
bool IsEmptyRect(const TRect& R)
{
    return R.Right <= R.Left || R.Bottom <= R.Top;
}

} // namespace SchedGrd2Draw_

// Only stores the pointer. The graphics wrapper is made on the first call of Graphics(), so the
// canvas must still be alive then.
TGridCanvas::TGridCanvas(platform::TPaintCanvas* ACanvas) : FCanvas(ACanvas) {}

TGridCanvas::~TGridCanvas() = default;

// Finds or makes the font for a size, style and family. A size at or below AMinSize is replaced by
// AFloorTo before the lookup, so tiny fonts share one entry. Drawing passes 5 and measuring 6: a
// 5.5 point font is drawn at 5.5 but measured at 6.
IGPFontPtr TGridCanvas::GraphicsFont(const QFont& AFont, double AMinSize, double AFloorTo)
{
    // A QFont set up in pixels reports a point size of -1; such fonts are taken as 8 points.
    double size = AFont.pointSizeF() > 0 ? AFont.pointSizeF() : 8.0;
    if (size <= AMinSize)
        size = AFloorTo;
    // The style is packed into one number so that it compares in a single step: bold with
    // underline gives 1 + 4 = 5. The same bits are unpacked below when the font has to be made.
    const uint8_t bits = uint8_t((AFont.bold() ? 1 : 0) | (AFont.italic() ? 2 : 0) | (AFont.underline() ? 4 : 0));
    const QString family = AFont.family();
    for (const TFontEntry& entry : FFonts)
        if (entry.Size == size && entry.Style == bits && entry.Family == family)
            return entry.Font;
    TGPFontStyle style;
    if (bits & 1)
        style.Include(TGPFontStyleEntry::FontStyleBold);
    if (bits & 2)
        style.Include(TGPFontStyleEntry::FontStyleItalic);
    if (bits & 4)
        style.Include(TGPFontStyleEntry::FontStyleUnderline);
    IGPFontPtr font = TGPFont::Create(family, float(size), style, TGPUnit::UnitPoint);
    FFonts.push_back(TFontEntry{family, size, bits, font});
    return font;
}

// Formats are made on first use and then shared by all callers, so a returned format must not be
// changed.
IGPStringFormatPtr TGridCanvas::Format(uint8_t HAlign, uint8_t VAlign, bool NoWrap)
{
    // Alignments other than 1 and 2 are near ones.
    auto slot = [](uint8_t AValue) { return AValue == 1 || AValue == 2 ? size_t(AValue) : size_t(0); };
    // Three horizontal slots, three vertical ones and two wrap states give 18 places. HAlign 2,
    // VAlign 1 with NoWrap lands on 12 + 2 + 1 = 15, and the highest index is 12 + 4 + 1 = 17.
    // FFormats needs room for all of them.
    const size_t index = slot(HAlign) * 6 + slot(VAlign) * 2 + (NoWrap ? 1 : 0);
    IGPStringFormatPtr& format = FFormats[index];
    if (!format)
        format = SchedGrd2Draw_::MakeFormat(HAlign, VAlign, NoWrap);
    return format;
}

// Returns a texture brush whose image is one pixel wide and as tall as the rectangle in device
// pixels. The result refers to an element of FGradients, so use it before the next call, which may
// add to the list or clear it.
const IGPTextureBrushPtr& TGridCanvas::GradientColumn(int32_t AHeight, TGPColor ATop, TGPColor ABottom, qreal ARatio)
{
    // The ratio is kept in whole hundredths so that the key compares exactly: 1.25 becomes 125.
    const int32_t ratio = int32_t(std::lround(ARatio * 100));
    for (const TGradientEntry& entry : FGradients)
        if (entry.Height == AHeight && entry.Top == ATop && entry.Bottom == ABottom && entry.Ratio == ratio)
            return entry.Brush;
    // Rounded up so that a part row at the bottom is still covered: height 21 at ratio 1.25 is
    // 26.25, giving 27 rows. At least one row is kept because an image without rows could not be
    // painted on.
    const int rows = std::max(1, int(std::ceil(AHeight * ARatio)));
    QImage column(1, rows, QImage::Format_ARGB32_Premultiplied);
    {
        // The inner block ends the painter before the image is handed on; an image should not be
        // read or copied while a painter is still active on it.
        QPainter p(&column);
        QLinearGradient gradient(QPointF(0, 0), QPointF(0, AHeight * ARatio));
        gradient.setColorAt(0, QColor::fromRgba(ATop));
        gradient.setColorAt(1, QColor::fromRgba(ABottom));
        gradient.setSpread(QGradient::RepeatSpread);
        p.fillRect(column.rect(), gradient);
    }
    // A pass meets few heights and colours; a grid refilled with others
    // must not make the list grow without end.
    if (FGradients.size() >= 256)
        FGradients.clear();
    FGradients.push_back(TGradientEntry{AHeight, ATop, ABottom, ratio,
                                        TGPTextureBrush::Create(TGPImage::Create(column), TGPWrapMode::WrapModeTile)});
    return FGradients.back().Brush;
}

// The wrapper is made once and kept, so the smoothing and text settings below hold for everything
// drawn through this object.
IGPGraphics& TGridCanvas::Graphics()
{
    if (!FGraphics) {
        FGraphics = TGPGraphics::Create(FCanvas);
        FGraphics->SetSmoothingMode(SmoothingModeAntiAlias);
        FGraphics->SetTextRenderingHint(TextRenderingHintClearTypeGridFit);
    }
    return *FGraphics;
}

int64_t GridDrawCalls()
{
    return SchedGrd2Draw_::DrawCalls;
}

// Both ends belong to the range, so InRange(5, 5, 5) is true. With ALow above AHigh the answer is
// false for every value.
bool InRange(int32_t AValue, int32_t ALow, int32_t AHigh)
{
    return ALow <= AValue && AValue <= AHigh;
}

TColor GridContrastTextColor(TColor AColor, TColor ADefault)
{
    // The same rule as the colour helpers'.
    return GetContrastTextColor(AColor, ADefault);
}

TGPColor GridColorToARGB(TColor AColor)
{
    return TGPColor::Create(ColorToARGB(AColor));
}

TColor GridAdjustLuma(TColor AColor, int32_t ADelta)
{
    return platform::ShiftColorLuminance(AColor, ADelta);
}

// Draws in the canvas's current Font and FontColor, so set both before the call. Empty text or an
// empty rectangle draws nothing.
void GridDrawTextGP(TGridCanvas& Canvas, const QString& Text, const TRect& Rect, uint8_t HAlign, uint8_t VAlign,
                    bool NoWrap)
{
    ++SchedGrd2Draw_::DrawCalls;
    using namespace SchedGrd2Draw_;
    if (Text.isEmpty() || IsEmptyRect(Rect))
        return;
    IGPSolidBrushPtr brush = TGPSolidBrush::Create(GridColorToARGB(Canvas.FontColor));
    Canvas.Graphics().DrawString(Text, Canvas.GraphicsFont(Canvas.Font, 5, 5), FloatRect(Rect),
                                 Canvas.Format(HAlign, VAlign, NoWrap), brush);
}

// Unlike drawing, this has no early exit for empty text or an empty rectangle, so Bounds is
// assigned on every call. Rect is the layout box handed to the measurement.
void GridMeasureTextGP(TGridCanvas& Canvas, const QString& Text, const TRect& Rect, uint8_t HAlign, uint8_t VAlign,
                       bool NoWrap, TGPRectF& Bounds)
{
    ++SchedGrd2Draw_::DrawCalls;
    using namespace SchedGrd2Draw_;
    Bounds = Canvas.Graphics().MeasureString(Text, Canvas.GraphicsFont(Canvas.Font, 6, 6), FloatRect(Rect),
                                             Canvas.Format(HAlign, VAlign, NoWrap));
}

// The thickness comes from Width, not from Canvas.PenWidth, and both paths set PenWidth back to 1.
// A caller that needs another pen width afterwards must set it again.
void GridDrawLineGP(TGridCanvas& Canvas, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t Width,
                    TGPDashStyle DashStyle, uint8_t Opacity)
{
    ++SchedGrd2Draw_::DrawCalls;
    TGPColor color = GridColorToARGB(Canvas.PenColor);
    // Opacity is a percentage and is cut down to a whole alpha: 50 gives 127.5 and so 127. From
    // 100 upwards the colour keeps the alpha it came with.
    if (Opacity < 100)
        color.SetAlpha(uint8_t(std::trunc(Opacity / 100.0 * 255)));
    if (DashStyle == DashStyleSolid && (X1 == X2 || Y1 == Y2)) {
        // The grid lines of every cell: a solid line along an axis covers
        // the rectangle of its square start cap and its end cap, so it is
        // filled as that rectangle (one fill instead of a stroke and two
        // cap areas; the round end is square, a corner of under a pixel).
        const float half = float(Width) / 2;
        // The rectangle reaches half the width past both ends and both sides. A line from (10, 5)
        // to (20, 5) of width 1 becomes left 9.5, top 4.5, 11 wide and 1 high. The minimum and the
        // absolute difference make the direction of the line irrelevant.
        const float left = float(std::min(X1, X2)) - half;
        const float top = float(std::min(Y1, Y2)) - half;
        const float w = float(std::abs(X2 - X1)) + float(Width);
        const float h = float(std::abs(Y2 - Y1)) + float(Width);
        Canvas.PenWidth = 1;
        Canvas.Graphics().FillRectangle(TGPSolidBrush::Create(color), TGPRectF{left, top, w, h});
        return;
    }
    IGPPenPtr pen = TGPPen::Create(color, float(Width));
    pen->SetStartCap(LineCapSquare);
    pen->SetEndCap(LineCapRound);
    pen->SetDashCap(3);
    pen->SetDashStyle(DashStyle);
    Canvas.PenWidth = 1;
    Canvas.Graphics().DrawLine(pen, float(X1), float(Y1), float(X2), float(Y2));
}

void GridFillGradientGP(TGridCanvas& Canvas, const TRect& Rect, TColor TopColor, TColor BottomColor)
{
    ++SchedGrd2Draw_::DrawCalls;
    using namespace SchedGrd2Draw_;
    if (IsEmptyRect(Rect))
        return;
    // The gradient is one column of device pixels, laid as a texture from
    // the rectangle's top: every pixel's colour depends only on its place
    // in the rectangle, so a picture moved by a scroll equals one painted
    // afresh at the new place. (A gradient brush rounds its steps by the
    // position on the device, even when moved there by its transform.)
    const QPaintDevice* device = Canvas.Canvas() ? Canvas.Canvas()->Device() : nullptr;
    // The ratio of device pixels to logical units sets how many rows the column gets; without a
    // device it is taken as 1.
    const qreal dpr = device ? device->devicePixelRatioF() : 1.0;
    const IGPTextureBrushPtr& brush = Canvas.GradientColumn(Rect.Bottom - Rect.Top, GridColorToARGB(TopColor),
                                                            GridColorToARGB(BottomColor), dpr);
    // The brush is shared through the cache and still carries the transform of its last use, so it
    // has to be reset before the new position is set.
    brush->ResetTransform();
    brush->TranslateTransform(float(Rect.Left), float(Rect.Top));
    // The column is in device pixels while the rectangle is in logical units. At a ratio of 1.25,
    // scaling by 0.8 makes 25 rows cover 20 units, one row for each device pixel.
    brush->ScaleTransform(float(1 / dpr), float(1 / dpr));
    Canvas.Graphics().FillRectangle(brush, FloatRect(Rect));
}

// The four offsets are added to the edges, so positive DTop and DLeft but negative DRight and
// DBottom shrink the frame.
void GridDrawRectGP(TGridCanvas& Canvas, const TRect& Rect, int32_t DTop, int32_t DRight, int32_t DBottom,
                    int32_t DLeft)
{
    ++SchedGrd2Draw_::DrawCalls;
    const TRect r{Rect.Left + DLeft, Rect.Top + DTop, Rect.Right + DRight, Rect.Bottom + DBottom};
    IGPPenPtr pen = TGPPen::Create(GridColorToARGB(Canvas.PenColor), float(Canvas.PenWidth));
    // Right and bottom lie just outside the rectangle, so the outline is drawn one less in size to
    // stay within it. Edges 0 to 10 with offsets 1 and -1 give 1 to 9, a drawn width of 7.
    Canvas.Graphics().DrawRectangle(pen, float(r.Left), float(r.Top), float(r.Right - r.Left - 1),
                                    float(r.Bottom - r.Top - 1));
}

// Strokes the frame with a hatch brush: Color is the foreground of the hatch and Style picks the
// pattern, the background and the thickness. Any Style other than 1 or 2 keeps the defaults set
// first. The offsets work as in GridDrawRectGP.
void GridDrawHatchFrameGP(TGridCanvas& Canvas, TColor Color, int32_t Style, const TRect& Rect, int32_t DTop,
                          int32_t DRight, int32_t DBottom, int32_t DLeft)
{
    ++SchedGrd2Draw_::DrawCalls;
    using namespace SchedGrd2Draw_;
    TGPHatchStyle hatch = HatchDarkUpwardDiagonal;
    TColor back = clYellow;
    float width = 5;
    if (Style == 1) {
        hatch = HatchWideDownwardDiagonal;
        back = clLime;
    } else if (Style == 2) {
        hatch = HatchWideDownwardDiagonal;
        back = 0x82004B;
        width = 2;
    }
    IGPHatchBrushPtr brush = TGPHatchBrush::Create(hatch, GridColorToARGB(Color), GridColorToARGB(back));
    IGPPenPtr pen = TGPPen::Create(brush, width);
    const TRect r{Rect.Left + DLeft, Rect.Top + DTop, Rect.Right + DRight, Rect.Bottom + DBottom};
    Canvas.Graphics().DrawRectangle(pen, float(r.Left), float(r.Top), float(r.Right - r.Left - 1),
                                    float(r.Bottom - r.Top - 1));
}

// Alpha runs from 0 to 255, unlike the percentage GridDrawLineGP takes. It applies to the fill
// only; the frame uses PenColor without it and is 1 wide whatever Canvas.PenWidth says.
void GridFillRectGP(TGridCanvas& Canvas, const TRect& Rect, bool Frame, uint8_t Alpha)
{
    ++SchedGrd2Draw_::DrawCalls;
    using namespace SchedGrd2Draw_;
    if (IsEmptyRect(Rect))
        return;
    TGPColor color = GridColorToARGB(Canvas.BrushColor);
    color.SetAlpha(Alpha);
    IGPGraphics& g = Canvas.Graphics();
    g.FillRectangle(TGPSolidBrush::Create(color), FloatRect(Rect));
    if (Frame) {
        IGPPenPtr pen = TGPPen::Create(GridColorToARGB(Canvas.PenColor), 1);
        g.DrawRectangle(pen, float(Rect.Left), float(Rect.Top), float(Rect.Right - Rect.Left - 1),
                        float(Rect.Bottom - Rect.Top - 1));
    }
    // Without a frame the fill already covers the outline the original
    // drew in the brush colour; drawing it again only costs a stroke.
}

void GridFillPatternGP(TGridCanvas& Canvas, const TRect& Rect, TColor Color, TColor BackColor, TMarkPattern Pattern)
{
    ++SchedGrd2Draw_::DrawCalls;
    using namespace SchedGrd2Draw_;
    if (IsEmptyRect(Rect))
        return;
    TGPHatchStyle hatch = HatchDarkHorizontal;
    TColor fore = Color;
    switch (Pattern) {
    case TMarkPattern::pDiagonal: hatch = HatchDarkUpwardDiagonal; break;
    case TMarkPattern::pHorizLines: hatch = HatchLightUpwardDiagonal; break;
    // Here Color is not used: the lines are the background colour with its luminance shifted by
    // -30, on the default horizontal hatch.
    case TMarkPattern::pStrikeOut: fore = GridAdjustLuma(BackColor, -30); break;
    case TMarkPattern::pDisabled: hatch = Hatch30Percent; break;
    default: break;
    }
    IGPHatchBrushPtr brush = TGPHatchBrush::Create(hatch, GridColorToARGB(fore), GridColorToARGB(BackColor));
    Canvas.Graphics().FillRectangle(brush, FloatRect(Rect));
}

// Draws one cell for each character of Weeks, packed against the right edge of Rect. It changes
// Canvas.BrushColor and Canvas.FontColor as it goes and does not restore them. It does not raise
// the call counter itself; the measurement and each text call do, so four characters add five.
void GridDrawWeeksGP(TGridCanvas& Canvas, const TRect& Rect, const QString& Weeks, int32_t CurrentIndex,
                     TColor MarkColor, TColor FocusColor, TColor)
{
    TGPRectF bounds;
    GridMeasureTextGP(Canvas, QStringLiteral("x"), Rect, 0, 1, false, bounds);
    // The cell width comes from a measured "x", rounded and less 2, so all cells are equally wide
    // whichever character they hold. A measured 9.4 gives 7.
    const double s = std::round(bounds.Width) - 2;
    const int32_t n = int32_t(Weeks.size());
    for (int32_t j = 0; j < n; ++j) {
        // Distance from the right end to the cell's left edge. With four characters and a width of
        // 7, the first gets 28 and the last 7; with the margin of 4, the last cell runs from Right
        // - 11 to Right - 4.
        const int32_t offset = int32_t(std::lround((n - j) * s));
        const QChar ch = Weeks.at(j);
        TGPColor fill(0);
        bool filled = true;
        // The order of the tests matters: an 's' gets the full focus colour even at CurrentIndex,
        // and a '|' at CurrentIndex gets the paler focus fill, not the mark colour.
        if (ch == QLatin1Char('s')) {
            fill = GridColorToARGB(FocusColor);
            Canvas.BrushColor = FocusColor;
        } else if (j == CurrentIndex) {
            fill = GridColorToARGB(FocusColor);
            fill.SetAlpha(120);
            Canvas.BrushColor = FocusColor;
        } else if (ch == QLatin1Char('|')) {
            fill = GridColorToARGB(MarkColor);
            fill.SetAlpha(100);
            Canvas.BrushColor = MarkColor;
        } else {
            filled = false;
        }
        if (filled)
            Canvas.Graphics().FillRectangle(TGPSolidBrush::Create(fill),
                                            TGPRectF{float(Rect.Right - 4 - offset), float(Rect.Top), float(s),
                                                     float(Rect.Bottom - Rect.Top)});
        // The text colour is chosen against BrushColor, which is why the branches above set it
        // although the fill itself uses its own brush.
        Canvas.FontColor = GridContrastTextColor(Canvas.BrushColor, clBlack);
        // The text box is one unit wider than the cell, 8 for a cell of 7.
        const TRect text{Rect.Right - offset - 4, Rect.Top, Rect.Right - offset - 4 + int32_t(std::lround(s)) + 1,
                         Rect.Bottom};
        GridDrawTextGP(Canvas, QString(ch), text, 0, 0, true);
    }
}
