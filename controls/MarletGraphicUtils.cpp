#include "controls/MarletGraphicUtils.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace {

// The rounded multiply-divide of the platform: halves round away from zero.
int GradientMulDiv(int A, int B, int C)
{
    if (C == 0)
        return -1;
    const long long p = (long long)A * B;
    const long long q = std::llabs(p) * 2 + std::llabs(C);
    const long long r = q / (2LL * std::llabs(C));
    return int(((p < 0) != (C < 0)) ? -r : r);
}

using TRamp = std::array<QRgb, 256>;

TRamp GradientRamp(TColor ColorBegin, TColor ColorEnd, int Shift, int Rotation)
{
    const TColor b = ColorToRGB(ColorBegin);
    const TColor e = ColorToRGB(ColorEnd);
    int begin[3] = {b & 0xFF, (b >> 8) & 0xFF, (b >> 16) & 0xFF};
    int end[3] = {e & 0xFF, (e >> 8) & 0xFF, (e >> 16) & 0xFF};
    for (int c = 0; c < 3; ++c) {
        if (Shift > 0)
            begin[c] = uint8_t(begin[c] + GradientMulDiv(end[c] - begin[c], Shift, 100));
        else if (Shift < 0)
            end[c] = uint8_t(end[c] + GradientMulDiv(end[c] - begin[c], Shift, 100));
    }
    const int g = GradientMulDiv(255, Rotation, 100);
    TRamp ramp{};
    for (int i = 0; i < 256; ++i) {
        int v[3];
        for (int c = 0; c < 3; ++c) {
            const int d = end[c] - begin[c];
            if (g == 0) {
                v[c] = begin[c] + i * d / 255;
            } else if (g > 0) {
                const int j = 255 - g;
                v[c] = i < j ? begin[c] + i * d / j : begin[c] + d * (255 - i) / g;
            } else {
                const int m = -g;
                v[c] = i <= m ? end[c] - i * d / m : end[c] - d * (255 - i) / (255 - m);
            }
            v[c] = std::clamp(v[c], 0, 255);
        }
        ramp[size_t(i)] = qRgb(v[0], v[1], v[2]);
    }
    return ramp;
}

int GradientDistance(int A, int B)
{
    return std::min(255, int(std::lround(std::sqrt(double(A * A + B * B)))));
}

// The folded distance of the radial patterns: 180 - x up to 180, x - 181 after.
int GradientFold(int X)
{
    return X <= 180 ? 180 - X : X - 181;
}

} // namespace

void DrawGradient(QPainter& Canvas, const QRect& Rect, TColor ColorBegin, TColor ColorEnd,
                  TMarletGradientStyle Style, TMarletGradientShift Shift, TMarletGradientRotation Rotation)
{
    using S = TMarletGradientStyle;
    struct TPattern
    {
        int W, H;
    };
    TPattern size{0, 0};
    switch (Style) {
    case S::gsRadialC: size = {362, 362}; break;
    case S::gsRadialT:
    case S::gsRadialB: size = {362, 181}; break;
    case S::gsRadialL:
    case S::gsRadialR: size = {181, 362}; break;
    case S::gsRadialTL:
    case S::gsRadialTR:
    case S::gsRadialBL:
    case S::gsRadialBR: size = {181, 181}; break;
    case S::gsLinearH: size = {256, 1}; break;
    case S::gsLinearV: size = {1, 256}; break;
    case S::gsReflectedH: size = {1, 512}; break;
    case S::gsReflectedV: size = {512, 1}; break;
    case S::gsDiagonalLF:
    case S::gsDiagonalLB: size = {128, 129}; break;
    case S::gsDiagonalRF:
    case S::gsDiagonalRB: size = {256, 256}; break;
    case S::gsArrowL:
    case S::gsArrowR: size = {129, 256}; break;
    case S::gsArrowU:
    case S::gsArrowD: size = {256, 129}; break;
    case S::gsDiamond:
    case S::gsButterfly: size = {256, 256}; break;
    case S::gsRadialRect: size = {512, 512}; break;
    case S::gsGlass: return;
    }
    const TRamp ramp = GradientRamp(ColorBegin, ColorEnd, Shift, Rotation);
    QImage pattern(size.W, size.H, QImage::Format_RGB32);
    for (int y = 0; y < size.H; ++y) {
        auto* line = reinterpret_cast<QRgb*>(pattern.scanLine(y));
        for (int x = 0; x < size.W; ++x) {
            int index = 0;
            switch (Style) {
            case S::gsRadialC: index = GradientDistance(GradientFold(x), GradientFold(y)); break;
            case S::gsRadialT: index = GradientDistance(GradientFold(x), y); break;
            case S::gsRadialB: index = GradientDistance(GradientFold(x), 180 - y); break;
            case S::gsRadialL: index = GradientDistance(x, GradientFold(y)); break;
            case S::gsRadialR: index = GradientDistance(180 - x, GradientFold(y)); break;
            case S::gsRadialTL: index = GradientDistance(x, y); break;
            case S::gsRadialTR: index = GradientDistance(180 - x, y); break;
            case S::gsRadialBL: index = GradientDistance(x, 180 - y); break;
            case S::gsRadialBR: index = GradientDistance(180 - x, 180 - y); break;
            case S::gsLinearH: index = x; break;
            case S::gsLinearV: index = y; break;
            case S::gsReflectedH: index = y <= 255 ? 255 - y : y - 256; break;
            case S::gsReflectedV: index = x <= 255 ? 255 - x : x - 256; break;
            case S::gsDiagonalLF: index = x + y; break;
            case S::gsDiagonalLB: index = y - x + 127; break;
            case S::gsDiagonalRF: index = std::abs(x + y - 255); break;
            case S::gsDiagonalRB: index = std::abs(x - y); break;
            case S::gsArrowL: index = y < 128 ? 255 - x - y : y - x; break;
            case S::gsArrowR: index = y < 128 ? x - y + 127 : x + y - 128; break;
            case S::gsArrowU: index = x < 128 ? 255 - x - y : x - y; break;
            case S::gsArrowD: index = x < 128 ? y - x + 127 : x + y - 128; break;
            case S::gsDiamond:
                if (y < 128)
                    index = x < 128 ? 255 - x - y : x - y;
                else
                    index = x < 128 ? y - x : x + y - 255;
                break;
            case S::gsButterfly:
                if (y < 128)
                    index = x < 128 ? x - y + 128 : 383 - x - y;
                else
                    index = x < 128 ? x + y - 128 : y - x + 128;
                break;
            case S::gsRadialRect: index = std::min({x, y, 511 - x, 511 - y}); break;
            case S::gsGlass: break;
            }
            line[x] = ramp[size_t(std::clamp(index, 0, 255))];
        }
    }
    if (Rect.width() <= 0 || Rect.height() <= 0)
        return;
    Canvas.save();
    Canvas.setRenderHint(QPainter::SmoothPixmapTransform, false);
    Canvas.drawImage(Rect, pattern);
    Canvas.restore();
}
