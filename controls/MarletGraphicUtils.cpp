/*
 * Paints a two-colour gradient in one of several shapes. MakeGradientRamp turns the two colours
 * into 256 steps, PatternIndex tells which step each pixel of a small pattern shows, and
 * DrawGradient joins both into an image and stretches it over the target rectangle. Input colours
 * keep red in the lowest byte, while the ramp keeps blue there, so channels are taken apart and
 * put together again on the way. Nothing is kept between calls; the pattern is built anew each
 * time.
 */
#include "controls/MarletGraphicUtils.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "controls/PaintCanvas.h"
#include "controls/SysColors.h"

// A negative value names a system colour by its low byte and is looked up; another value just
// loses its top byte.
TColor ColorToRGB(TColor Color)
{
    if (Color < 0)
        return TColor(platform::SysColorRef(Color & 0xFF));
    return Color & 0xFFFFFF;
}

QColor ColorToQColor(TColor Color)
{
    const TColor c = ColorToRGB(Color);
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

namespace MarletGraphicUtils_ {

// The platform's multiply-divide: rounded to the nearest, halves away from 0.
int MulDiv(int a, int b, int c)
{
    // The product is taken in 64 bits so that it cannot overflow. Doubling before adding c rounds
    // to the nearest: 5 * 1 / 2 gives (10 + 2) / 4 = 3, and -5 gives -3. c must be positive.
    const int64_t n = int64_t(a) * b;
    const int64_t q = (std::llabs(n) * 2 + c) / (2 * int64_t(c));
    return int((n < 0) ? -q : q);
}

// The largest distance in the patterns, sqrt(180² + 180²) = 254.6, rounds to 255, the last ramp
// index.
int Radius(int a, int b) { return int(std::lround(std::sqrt(double(a) * a + double(b) * b))); }

// The distance from the centre seam of a 362-pixel side.
int Mirror180(int v) { return v <= 180 ? 180 - v : v - 181; }

// The pattern of a style: width, height and the ramp index of each pixel.
bool PatternIndex(TMarletGradientStyle style, int& w, int& h, int x, int y, int& index)
{
    using S = TMarletGradientStyle;
    // Width and height depend on the style alone, so a call with any pixel is enough to learn the
    // size. For a style without a pattern the outputs stay untouched.
    switch (style) {
    case S::gsRadialC: w = 362; h = 362; index = Radius(Mirror180(x), Mirror180(y)); break;
    case S::gsRadialT: w = 362; h = 181; index = Radius(Mirror180(x), y); break;
    case S::gsRadialB: w = 362; h = 181; index = Radius(Mirror180(x), 180 - y); break;
    case S::gsRadialL: w = 181; h = 362; index = Radius(x, Mirror180(y)); break;
    case S::gsRadialR: w = 181; h = 362; index = Radius(180 - x, Mirror180(y)); break;
    case S::gsRadialTL: w = 181; h = 181; index = Radius(x, y); break;
    case S::gsRadialTR: w = 181; h = 181; index = Radius(180 - x, y); break;
    case S::gsRadialBL: w = 181; h = 181; index = Radius(x, 180 - y); break;
    case S::gsRadialBR: w = 181; h = 181; index = Radius(180 - x, 180 - y); break;
    case S::gsLinearH: w = 256; h = 1; index = x; break;
    case S::gsLinearV: w = 1; h = 256; index = y; break;
    // The ramp starts at the middle and ends at both edges: rows 255 and 256 give 0, rows 0 and
    // 511 give 255.
    case S::gsReflectedH: w = 1; h = 512; index = y <= 255 ? 255 - y : y - 256; break;
    case S::gsReflectedV: w = 512; h = 1; index = x <= 255 ? 255 - x : x - 256; break;
    case S::gsDiagonalLF: w = 128; h = 129; index = x + y; break;
    case S::gsDiagonalLB: w = 128; h = 129; index = y - x + 127; break;
    case S::gsDiagonalRF: w = 256; h = 256; index = std::abs(x + y - 255); break;
    case S::gsDiagonalRB: w = 256; h = 256; index = std::abs(x - y); break;
    // Index 0 lies at the middle of the right edge and 255 in both left corners; the other arrows
    // are turned the same way.
    case S::gsArrowL: w = 129; h = 256; index = y < 128 ? 255 - x - y : y - x; break;
    case S::gsArrowR: w = 129; h = 256; index = y < 128 ? x - y + 127 : x + y - 128; break;
    case S::gsArrowU: w = 256; h = 129; index = x < 128 ? 255 - x - y : x - y; break;
    case S::gsArrowD: w = 256; h = 129; index = x < 128 ? y - x + 127 : x + y - 128; break;
    case S::gsDiamond:
        w = 256; h = 256;
        index = y < 128 ? (x < 128 ? 255 - x - y : x - y) : (x < 128 ? y - x : x + y - 255);
        break;
    case S::gsButterfly:
        w = 256; h = 256;
        // Lowest at the middle of the left and right edges, highest at the middle of the top and
        // bottom; the corners lie halfway, near 128.
        index = y < 128 ? (x < 128 ? x - y + 128 : 383 - x - y) : (x < 128 ? x + y - 128 : y - x + 128);
        break;
    case S::gsRadialRect: w = 512; h = 512; index = std::min({x, y, 511 - x, 511 - y}); break;
    default: return false;
    }
    index = std::clamp(index, 0, 255);
    return true;
}

} // namespace MarletGraphicUtils_

// Works on each channel by itself: the shift first moves one end colour towards the other, then
// the rotation moves the place in the ramp where the colours turn.
void MakeGradientRamp(TColor ColorBegin, TColor ColorEnd, TMarletGradientShift Shift,
                      TMarletGradientRotation Rotation, uint32_t Ramp[256])
{
    using MarletGraphicUtils_::MulDiv;
    const int shift = std::clamp(int(Shift), -100, 100), rotation = std::clamp(int(Rotation), -100, 100);
    const TColor b = ColorToRGB(ColorBegin), e = ColorToRGB(ColorEnd);
    int begin[3] = {b & 0xFF, (b >> 8) & 0xFF, (b >> 16) & 0xFF};
    int end[3] = {e & 0xFF, (e >> 8) & 0xFF, (e >> 16) & 0xFF};
    for (int c = 0; c < 3; ++c) {
        // A positive shift moves the begin colour, a negative one the end colour. With a channel
        // from 0 to 200, shift 50 makes it 100 to 200 and shift -50 makes it 0 to 100.
        if (shift > 0)
            begin[c] = uint8_t(begin[c] + MulDiv(end[c] - begin[c], shift, 100));
        else if (shift < 0)
            end[c] = uint8_t(end[c] + MulDiv(end[c] - begin[c], shift, 100));
    }
    const int g = MulDiv(255, rotation, 100);
    for (int i = 0; i < 256; ++i) {
        int v[3];
        for (int c = 0; c < 3; ++c) {
            const int d = end[c] - begin[c];
            if (g == 0) {
                v[c] = begin[c] + i * d / 255;
            } else if (g > 0) {
                // Rotation 50 gives g = 128 and j = 127: the ramp reaches the end colour at 127
                // and is back at the begin colour at 255. With g = 255, j is 0 and the first
                // branch, which divides by j, is not taken.
                const int j = 255 - g;
                v[c] = i < j ? begin[c] + i * d / j : begin[c] + d * (255 - i) / g;
            } else {
                // The mirror case: end colour at 0, begin colour at m, end colour again at 255.
                // With m = 255 the first branch covers the whole ramp, so 255 - m is not divided
                // by.
                const int m = -g;
                v[c] = i <= m ? end[c] - i * d / m : end[c] - d * (255 - i) / (255 - m);
            }
            v[c] = std::clamp(v[c], 0, 255);
        }
        Ramp[i] = 0xFF000000u | uint32_t(v[0]) << 16 | uint32_t(v[1]) << 8 | uint32_t(v[2]);
    }
}

void DrawGradient(platform::TPaintCanvas* Canvas, const TRect& Rect, TColor ColorBegin, TColor ColorEnd,
                  TMarletGradientStyle Style, TMarletGradientShift Shift, TMarletGradientRotation Rotation)
{
    int w = 0, h = 0, index = 0;
    // This first call only fetches the pattern size needed to create the image.
    if (!Canvas || !MarletGraphicUtils_::PatternIndex(Style, w, h, 0, 0, index))
        return; // the glass style has no pattern
    uint32_t ramp[256];
    MakeGradientRamp(ColorBegin, ColorEnd, Shift, Rotation, ramp);
    QImage pattern(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<uint32_t*>(pattern.scanLine(y));
        for (int x = 0; x < w; ++x) {
            MarletGraphicUtils_::PatternIndex(Style, w, h, x, y, index);
            line[x] = ramp[index];
        }
    }
    if (Rect.Right <= Rect.Left || Rect.Bottom <= Rect.Top)
        return;
    QPainter* p = Canvas->Painter();
    p->save();
    // Without smoothing the stretch repeats whole pattern pixels and keeps the exact ramp colours.
    // The save and restore around it give the caller's painter its settings back.
    p->setRenderHint(QPainter::SmoothPixmapTransform, false);
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    p->drawImage(QRectF(Rect.Left, Rect.Top, Rect.Right - Rect.Left, Rect.Bottom - Rect.Top), pattern);
    p->restore();
}
