#pragma once
// Class-free graphic utilities: the two-colour gradient painter.
#include <cstdint>

#include "controls/MarletGdiPlus.h"
#include "controls/VclColors.h"

namespace platform {
class TPaintCanvas;
}

enum class TMarletGradientStyle : uint8_t {
    gsRadialC, gsRadialT, gsRadialB, gsRadialL, gsRadialR, gsRadialTL, gsRadialTR, gsRadialBL, gsRadialBR,
    gsLinearH, gsLinearV, gsReflectedH, gsReflectedV, gsDiagonalLF, gsDiagonalLB, gsDiagonalRF, gsDiagonalRB,
    gsArrowL, gsArrowR, gsArrowU, gsArrowD, gsDiamond, gsButterfly, gsRadialRect, gsGlass
};

// Percentages -100 .. 100 (values outside are clamped).
using TMarletGradientShift = int8_t;
using TMarletGradientRotation = int8_t;

// The 256 colours of a gradient (0xFFRRGGBB) after shift and rotation.
void MakeGradientRamp(TColor ColorBegin, TColor ColorEnd, TMarletGradientShift Shift,
                      TMarletGradientRotation Rotation, uint32_t Ramp[256]);

// Fills Rect of the canvas with the gradient in a shape: a small pattern of
// ramp indexes per style, stretched onto the rectangle. gsGlass draws
// nothing.
void DrawGradient(platform::TPaintCanvas* Canvas, const TRect& Rect, TColor ColorBegin, TColor ColorEnd,
                  TMarletGradientStyle Style, TMarletGradientShift Shift = 0, TMarletGradientRotation Rotation = 0);
