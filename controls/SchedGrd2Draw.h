#pragma once
// The grid's own anti-aliased drawing routines. They draw on a canvas that
// carries a pen, a brush and a font the way the grid's painting code sets
// them, and go through the graphics wrapper for every shape, fill and text.
// One graphics object serves a whole paint pass: it is made on first use and
// kept with the canvas, so a pass does not build a native object per call.
#include "controls/MarletGdiPlus.h"
#include "controls/VclColors.h"

#include <QFont>
#include <QHash>
#include <QRect>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

enum class TMarkPattern;

namespace platform {
class TPaintCanvas;
}

// What a text's measured height depends on: font, text, wrapping and the
// size of the rectangle (not its place).
struct TGridTextKey
{
    QFont Font;
    QString Text;
    bool NoWrap = true;
    int32_t Width = 0;
    int32_t Height = 0;
    bool operator==(const TGridTextKey& A) const
    {
        return NoWrap == A.NoWrap && Width == A.Width && Height == A.Height && Text == A.Text && Font == A.Font;
    }
};

inline size_t qHash(const TGridTextKey& AKey, size_t ASeed = 0)
{
    return qHashMulti(ASeed, AKey.Font, AKey.Text, AKey.NoWrap, AKey.Width, AKey.Height);
}

// The drawing state the helpers read: pen colour and width, brush colour,
// font and font colour, over one paint canvas.
class TGridCanvas
{
public:
    explicit TGridCanvas(platform::TPaintCanvas* ACanvas);
    ~TGridCanvas();
    TGridCanvas(const TGridCanvas&) = delete;
    TGridCanvas& operator=(const TGridCanvas&) = delete;

    platform::TPaintCanvas* Canvas() const { return FCanvas; }
    // The graphics object of the pass, anti-aliased.
    IGPGraphics& Graphics();

    TColor PenColor = clBlack;
    int32_t PenWidth = 1;
    TColor BrushColor = clWhite;
    QFont Font;
    TColor FontColor = clBlack;

    // The graphics font of a canvas font (its size floored as the helpers
    // ask) and the string format of an alignment: made once a pass, as
    // looking the family up among the installed ones costs more than the
    // drawing of a short text.
    IGPFontPtr GraphicsFont(const QFont& AFont, double AMinSize, double AFloorTo);
    IGPStringFormatPtr Format(uint8_t HAlign, uint8_t VAlign, bool NoWrap);
    // Text heights measured in this pass: the same item lines recur in
    // thousands of cells, and shaping them again is most of a pass.
    QHash<TGridTextKey, int32_t> TextHeights;
    // The texture of a vertical gradient of a height from one colour to
    // another, one column of device pixels at the ratio.
    const IGPTextureBrushPtr& GradientColumn(int32_t AHeight, TGPColor ATop, TGPColor ABottom, qreal ARatio);

private:
    struct TGradientEntry
    {
        int32_t Height;
        uint32_t Top;
        uint32_t Bottom;
        int32_t Ratio;
        IGPTextureBrushPtr Brush;
    };
    std::vector<TGradientEntry> FGradients;
    struct TFontEntry
    {
        QString Family;
        double Size;
        uint8_t Style;
        IGPFontPtr Font;
    };
    platform::TPaintCanvas* FCanvas;
    IGPGraphicsPtr FGraphics;
    std::vector<TFontEntry> FFonts;
    std::array<IGPStringFormatPtr, 18> FFormats;
};

// Drawing and measuring calls so far (each sets the painter's state once).
int64_t GridDrawCalls();

bool InRange(int32_t AValue, int32_t ALow, int32_t AHigh);
// White on dark colours, ADefault on light ones.
TColor GridContrastTextColor(TColor AColor, TColor ADefault);
// The opaque ARGB value of a colour (system colours resolved).
TGPColor GridColorToARGB(TColor AColor);
// The colour with its lightness moved by ADelta steps of 240 (negative
// darkens), as the classic shadow and highlight colours are made.
TColor GridAdjustLuma(TColor AColor, int32_t ADelta);

void GridDrawTextGP(TGridCanvas& Canvas, const QString& Text, const TRect& Rect, uint8_t HAlign, uint8_t VAlign,
                    bool NoWrap);
void GridMeasureTextGP(TGridCanvas& Canvas, const QString& Text, const TRect& Rect, uint8_t HAlign, uint8_t VAlign,
                       bool NoWrap, TGPRectF& Bounds);
void GridDrawLineGP(TGridCanvas& Canvas, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t Width,
                    TGPDashStyle DashStyle, uint8_t Opacity);
void GridFillGradientGP(TGridCanvas& Canvas, const TRect& Rect, TColor TopColor, TColor BottomColor);
void GridDrawRectGP(TGridCanvas& Canvas, const TRect& Rect, int32_t DTop, int32_t DRight, int32_t DBottom,
                    int32_t DLeft);
void GridDrawHatchFrameGP(TGridCanvas& Canvas, TColor Color, int32_t Style, const TRect& Rect, int32_t DTop,
                          int32_t DRight, int32_t DBottom, int32_t DLeft);
void GridFillRectGP(TGridCanvas& Canvas, const TRect& Rect, bool Frame, uint8_t Alpha);
void GridFillPatternGP(TGridCanvas& Canvas, const TRect& Rect, TColor Color, TColor BackColor,
                       TMarkPattern Pattern);
void GridDrawWeeksGP(TGridCanvas& Canvas, const TRect& Rect, const QString& Weeks, int32_t CurrentIndex,
                     TColor MarkColor, TColor FocusColor, TColor BackColor);
