#pragma once
// Class-free drawing helpers: the two-colour gradient in 24 shapes that
// panels, buttons and custom-drawn cells fill their backgrounds with.
#include "controls/MarletColorTypes.h"

#include <QRect>

#include <cstdint>

class QPainter;

enum class TMarletGradientStyle {
    gsRadialC, gsRadialT, gsRadialB, gsRadialL, gsRadialR, gsRadialTL, gsRadialTR, gsRadialBL, gsRadialBR,
    gsLinearH, gsLinearV, gsReflectedH, gsReflectedV, gsDiagonalLF, gsDiagonalLB, gsDiagonalRF, gsDiagonalRB,
    gsArrowL, gsArrowR, gsArrowU, gsArrowD, gsDiamond, gsButterfly, gsRadialRect, gsGlass
};

// Percent, -100 .. 100.
using TMarletGradientShift = int8_t;
using TMarletGradientRotation = int8_t;

// Fills Rect with the gradient: a 256-entry ramp from ColorBegin to
// ColorEnd (moved by Shift, turned by Rotation), laid out in a small pattern
// of the style's shape that is stretched onto the rectangle.
void DrawGradient(QPainter& Canvas, const QRect& Rect, TColor ColorBegin, TColor ColorEnd,
                  TMarletGradientStyle Style, TMarletGradientShift Shift, TMarletGradientRotation Rotation);
