// The gradient painter: colour ramps and the colours each shape paints.
#include <gtest/gtest.h>

#include <QImage>

#include "controls/MarletGraphicUtils.h"
#include "controls/PaintCanvas.h"
#include "controls/SysColors.h"

namespace tMarletGraphicUtils_ {

// Paints a 100 x 100 gradient from black to white over red.
QImage PaintShape(TMarletGradientStyle style)
{
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(0xFFFF0000u);
    platform::TPaintCanvas canvas(&image);
    DrawGradient(&canvas, TRect{0, 0, 100, 100}, clBlack, clWhite, style);
    canvas.EndPaint();
    return image;
}

} // namespace tMarletGraphicUtils_

TEST(MarletGraphicUtils, RampShiftAndRotation)
{
    uint32_t ramp[256];
    MakeGradientRamp(clBlack, clWhite, 0, 0, ramp);
    EXPECT_EQ(ramp[0], 0xFF000000u);
    EXPECT_EQ(ramp[255], 0xFFFFFFFFu);
    EXPECT_EQ(ramp[128], 0xFF808080u);

    // Shift 50 moves the begin colour half way: 0 + 127.5 rounds to 128.
    MakeGradientRamp(clBlack, clWhite, 50, 0, ramp);
    EXPECT_EQ(ramp[0], 0xFF808080u);
    EXPECT_EQ(ramp[255], 0xFFFFFFFFu);
    // Shift -40 moves the end colour 40 % back: 255 - 102 = 153.
    MakeGradientRamp(clBlack, clWhite, -40, 0, ramp);
    EXPECT_EQ(ramp[0], 0xFF000000u);
    EXPECT_EQ(ramp[255], 0xFF999999u);
    // Per channel: red from 0x10 to 0xF0 shifted -40: 240 - round(89.6) = 150.
    MakeGradientRamp(RGBColor(0x10, 0, 0), RGBColor(0xF0, 0, 0), -40, 0, ramp);
    EXPECT_EQ(ramp[255], 0xFF960000u);

    // Rotation 50 (g = 128): up to the end colour at 127, back at 255.
    MakeGradientRamp(clBlack, clWhite, 0, 50, ramp);
    EXPECT_EQ(ramp[0], 0xFF000000u);
    EXPECT_EQ(ramp[127], 0xFFFFFFFFu);
    EXPECT_EQ(ramp[255], 0xFF000000u);
    EXPECT_GT(ramp[64] & 0xFF, 0x70u);
    // Rotation -50: the end colour at both ends, the begin colour at 128.
    MakeGradientRamp(clBlack, clWhite, 0, -50, ramp);
    EXPECT_EQ(ramp[0], 0xFFFFFFFFu);
    EXPECT_EQ(ramp[128], 0xFF000000u);
    EXPECT_EQ(ramp[255], 0xFFFFFFFFu);

    // Rotation 100 is the swapped pair (to the rounding of one step).
    uint32_t swapped[256];
    MakeGradientRamp(RGBColor(0x20, 0x40, 0x60), RGBColor(0xE0, 0x10, 0x90), 0, 100, ramp);
    MakeGradientRamp(RGBColor(0xE0, 0x10, 0x90), RGBColor(0x20, 0x40, 0x60), 0, 0, swapped);
    for (int i = 0; i < 256; ++i)
        for (int shift : {0, 8, 16}) {
            SCOPED_TRACE(i);
            EXPECT_LE(std::abs(int((ramp[i] >> shift) & 0xFF) - int((swapped[i] >> shift) & 0xFF)), 1);
        }

    // System colours are resolved.
    MakeGradientRamp(clBtnFace, clBtnFace, 0, 0, ramp);
    const uint32_t face = platform::SysColorRef(15);
    EXPECT_EQ(ramp[100], 0xFF000000u | (face & 0xFF) << 16 | (face & 0xFF00) | (face >> 16 & 0xFF));
}

TEST(MarletGraphicUtils, ShapesPaintTheirColoursAtPoints)
{
    // Grey levels at points of a 100 x 100 gradient from black (0) to white
    // (255); the pattern is stretched, so levels are within a few steps.
    const struct { TMarletGradientStyle style; const char* name; std::vector<std::tuple<int, int, int>> points; } cases[] = {
        {TMarletGradientStyle::gsLinearV, "linear V", {{50, 0, 0}, {50, 50, 128}, {50, 99, 255}, {0, 50, 128}}},
        {TMarletGradientStyle::gsLinearH, "linear H", {{0, 50, 0}, {50, 50, 128}, {99, 50, 255}}},
        {TMarletGradientStyle::gsRadialC, "radial C", {{50, 50, 0}, {0, 0, 255}, {99, 99, 255}, {50, 0, 180}}},
        {TMarletGradientStyle::gsRadialTL, "radial TL", {{0, 0, 0}, {99, 99, 255}, {99, 0, 180}}},
        {TMarletGradientStyle::gsRadialBR, "radial BR", {{99, 99, 0}, {0, 0, 255}}},
        {TMarletGradientStyle::gsRadialT, "radial T", {{50, 0, 0}, {0, 99, 255}}},
        {TMarletGradientStyle::gsReflectedH, "reflected H", {{50, 0, 255}, {50, 50, 0}, {50, 99, 255}}},
        {TMarletGradientStyle::gsReflectedV, "reflected V", {{0, 50, 255}, {50, 50, 0}, {99, 50, 255}}},
        {TMarletGradientStyle::gsDiagonalLF, "diagonal LF", {{0, 0, 0}, {99, 99, 255}, {99, 0, 128}}},
        {TMarletGradientStyle::gsDiagonalRB, "diagonal RB", {{50, 50, 0}, {99, 0, 255}, {0, 99, 255}}},
        {TMarletGradientStyle::gsDiagonalRF, "diagonal RF", {{99, 0, 0}, {0, 0, 255}, {99, 99, 255}}},
        {TMarletGradientStyle::gsArrowR, "arrow R", {{0, 50, 0}, {99, 50, 128}, {0, 0, 128}}},
        {TMarletGradientStyle::gsArrowU, "arrow U", {{50, 99, 0}, {0, 0, 255}}},
        {TMarletGradientStyle::gsDiamond, "diamond", {{50, 50, 0}, {0, 0, 255}, {99, 99, 255}}},
        {TMarletGradientStyle::gsButterfly, "butterfly", {{50, 0, 255}, {0, 50, 0}, {50, 50, 128}}},
        {TMarletGradientStyle::gsRadialRect, "radial rect", {{0, 50, 0}, {50, 50, 255}, {50, 99, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = tMarletGraphicUtils_::PaintShape(c.style);
        for (const auto& [x, y, level] : c.points) {
            SCOPED_TRACE(x * 1000 + y);
            const QRgb p = image.pixel(x, y);
            EXPECT_EQ(qRed(p), qGreen(p)); // a grey of the ramp, not the red behind
            EXPECT_LE(std::abs(qRed(p) - level), 4);
        }
    }
    // The glass style leaves the rectangle as it was; so does an empty one.
    EXPECT_EQ(tMarletGraphicUtils_::PaintShape(TMarletGradientStyle::gsGlass).pixel(50, 50), 0xFFFF0000u);
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(0xFFFF0000u);
    platform::TPaintCanvas canvas(&image);
    DrawGradient(&canvas, TRect{5, 5, 5, 9}, clBlack, clWhite, TMarletGradientStyle::gsLinearV);
    DrawGradient(&canvas, TRect{8, 8, 2, 2}, clBlack, clWhite, TMarletGradientStyle::gsLinearV);
    canvas.EndPaint();
    EXPECT_EQ(image.pixel(5, 6), 0xFFFF0000u);
    EXPECT_EQ(image.pixel(3, 3), 0xFFFF0000u);
}
