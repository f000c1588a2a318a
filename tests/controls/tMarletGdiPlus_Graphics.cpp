// The graphics object: every drawing family rendered into an image and
// probed at pixel centres away from edges; text measured against its ink.
#include <gtest/gtest.h>

#include <QImage>
#include <QRegion>

#include <memory>

#include "controls/MarletGdiPlus.h"
#include "controls/PaintCanvas.h"
#include "tests/controls/GdiPlusTestSupport.h"

namespace tMarletGdiPlus_Graphics_ {

// Colours are written as 0xAARRGGBB, the form QImage::pixel returns, so a probe compares alpha
// along with the three channels. These four are opaque.
constexpr uint32_t White = 0xFFFFFFFFu;
constexpr uint32_t Red = 0xFFFF0000u;
constexpr uint32_t Blue = 0xFF0000FFu;
constexpr uint32_t Black = 0xFF000000u;

// A white image of 200 x 100 pixels with its canvas.
struct TSurface
{
    // ARGB32 stores alpha unpremultiplied, so a half-transparent colour such as 0x80FF0000 can be
    // read back bit for bit. Image stands before Canvas because members are destroyed in reverse
    // order: the canvas, which holds a pointer to the image, goes first.
    QImage Image{200, 100, QImage::Format_ARGB32};
    platform::TPaintCanvas Canvas{&Image};
    TSurface()
    {
        // 3780 dots per metre times 0.0254 is 96.01, which rounds to 96 dpi. The tests of inches,
        // points and images drawn at their own size count on this value.
        Image.setDotsPerMeterX(3780); // 96 dpi
        Image.setDotsPerMeterY(3780);
        Image.fill(White);
    }
    // Each call makes a new graphics object on the same canvas. A second call therefore starts
    // with a fresh transform and clip, while the pixels already drawn stay.
    IGPGraphicsPtr Graphics() { return TGPGraphics::Create(&Canvas); }
    // Painting is ended before the pixel is read, so that what was drawn is complete in the image.
    // Drawing may go on afterwards; several tests probe and then draw again on the same surface.
    uint32_t At(int x, int y)
    {
        Canvas.EndPaint();
        return Image.pixel(x, y);
    }
    // The box of pixels that are not white (empty when there are none).
    QRect Ink()
    {
        Canvas.EndPaint();
        QRect box;
        for (int y = 0; y < Image.height(); ++y)
            for (int x = 0; x < Image.width(); ++x)
                if (Image.pixel(x, y) != White)
                    box = box.united(QRect(x, y, 1, 1));
        return box;
    }
};

// One expected pixel: its column and row from the top left corner of the image, and the full
// 0xAARRGGBB value it must have.
struct TProbe
{
    int X, Y;
    uint32_t Colour;
};

// Checks the probes one by one through At, which also ends painting. The trace names the point,
// since all failures here would otherwise report the same source line, and the values are compared
// as hexadecimal text so that a mismatch reads as a colour. EXPECT lets the remaining probes run
// after a failure.
void ExpectProbes(TSurface& s, std::initializer_list<TProbe> probes)
{
    for (const TProbe& p : probes) {
        SCOPED_TRACE(QStringLiteral("(%1, %2)").arg(p.X).arg(p.Y).toStdString());
        EXPECT_EQ(QString::number(s.At(p.X, p.Y), 16).toStdString(), QString::number(p.Colour, 16).toStdString());
    }
}

IGPSolidBrushPtr SolidOf(uint32_t c) { return TGPSolidBrush::Create(TGPColor(c)); }
IGPPenPtr PenOf(uint32_t c, float width) { return TGPPen::Create(TGPColor(c), width); }

} // namespace tMarletGdiPlus_Graphics_

using tMarletGdiPlus_Graphics_::Black;
using tMarletGdiPlus_Graphics_::Blue;
using tMarletGdiPlus_Graphics_::ExpectProbes;
using GdiPlusTestSupport::StatusOf;
using tMarletGdiPlus_Graphics_::PenOf;
using tMarletGdiPlus_Graphics_::Red;
using tMarletGdiPlus_Graphics_::SolidOf;
using tMarletGdiPlus_Graphics_::TSurface;
using tMarletGdiPlus_Graphics_::White;

TEST(MarletGdiPlus, GraphicsDrawsLinesAndOutlines)
{
    TSurface s;
    const IGPGraphicsPtr g = s.Graphics();
    // A pen is centred on its line: width 4 on y = 20 covers rows 18 to 21, so the probes at rows
    // 15 and 24 are well clear of the edge.
    g->DrawLine(PenOf(Red, 4), 10, 20, 190, 20);
    // The outline runs from (20, 40) to (80, 80). Its right side covers columns 78 to 81, hence
    // the probe at 79, and the inside stays white at (50, 60).
    g->DrawRectangle(PenOf(Blue, 4), TGPRect::Create(20, 40, 60, 40));
    // Three points give two segments and no closing one. The probe at (150, 65) is the middle of
    // the line from (180, 90) back to (120, 40), so it would turn black if the figure were closed.
    g->DrawLines(PenOf(Black, 4), std::vector<TGPPoint>{TGPPoint::Create(120, 40), TGPPoint::Create(180, 40),
                                                        TGPPoint::Create(180, 90)});
    ExpectProbes(s, {{100, 20, Red}, {100, 24, White}, {100, 15, White},
                     {20, 60, Blue}, {50, 40, Blue}, {50, 60, White}, {79, 60, Blue},
                     {150, 40, Black}, {180, 65, Black}, {150, 65, White}});
}

TEST(MarletGdiPlus, GraphicsDrawsCurvesArcsAndPaths)
{
    TSurface s;
    const IGPGraphicsPtr g = s.Graphics();
    // A curve through three points on a line stays on that line.
    g->DrawCurve(PenOf(Red, 5), std::vector<TGPPointF>{TGPPointF::Create(10, 10), TGPPointF::Create(100, 10),
                                                       TGPPointF::Create(190, 10)});
    // The lower half of a circle of radius 30 around (50, 50).
    g->DrawArc(PenOf(Blue, 5), 20.0f, 20.0f, 60.0f, 60.0f, 0.0f, 180.0f);
    // All four control points have y = 90, so the curve is a straight stroke on that row and can
    // be probed at (150, 90) without working out the cubic.
    g->DrawBezier(PenOf(Black, 5), TGPPoint::Create(120, 90), TGPPoint::Create(140, 90), TGPPoint::Create(160, 90),
                  TGPPoint::Create(190, 90));
    const IGPGraphicsPathPtr path = TGPGraphicsPath::Create();
    path->AddRectangle(TGPRect::Create(120, 30, 40, 40));
    g->DrawPath(PenOf(Red, 4), path);
    ExpectProbes(s, {{55, 10, Red}, {55, 16, White},
                     {50, 80, Blue}, {50, 20, White}, {20, 50, Blue}, {50, 50, White},
                     {150, 90, Black},
                     {120, 50, Red}, {140, 30, Red}, {140, 50, White}});

    // A second surface for the closed figures, so that they don't overlap the strokes above.
    TSurface c;
    const IGPGraphicsPtr gc = c.Graphics();
    // The box spans 50 to 150 by 10 to 90. With a pen of width 4 the right rim covers about
    // columns 148 to 151 and the lower rim rows 88 to 91, so 149 and 89 lie within the stroke.
    gc->DrawEllipse(PenOf(Red, 4), 50, 10, 100, 80);
    // The pie's centre is (20, 20) and its radius 20. Unlike an arc it also draws the two radii,
    // probed at (30, 20) and (20, 30); (10, 30) lies in the neighbouring quadrant.
    gc->DrawPie(PenOf(Blue, 4), 0.0f, 0.0f, 40.0f, 40.0f, 0.0f, 90.0f);
    // Here the last point is joined to the first: (180, 20) lies halfway along that closing edge
    // from (190, 30) to (170, 10). The points (185, 15) and (175, 25) are on either side of it,
    // inside and outside the triangle.
    gc->DrawPolygon(PenOf(Black, 4), std::vector<TGPPoint>{TGPPoint::Create(170, 10), TGPPoint::Create(190, 10),
                                                           TGPPoint::Create(190, 30)});
    // The curve passes through the points it is given, so those points can serve as probes
    // whatever its shape between them.
    gc->DrawClosedCurve(PenOf(Black, 3), std::vector<TGPPointF>{TGPPointF::Create(100, 30), TGPPointF::Create(120, 50),
                                                               TGPPointF::Create(100, 70), TGPPointF::Create(80, 50)});
    ExpectProbes(c, {{50, 50, Red}, {149, 50, Red}, {100, 10, Red}, {100, 89, Red}, {100, 50, White},
                     {20, 20, Blue}, {30, 20, Blue}, {20, 30, Blue}, {10, 30, White},
                     {180, 10, Black}, {190, 20, Black}, {180, 20, Black}, {185, 15, White}, {175, 25, White},
                     {100, 30, Black}, {120, 50, Black}});
}

TEST(MarletGdiPlus, GraphicsFillsShapes)
{
    TSurface s;
    const IGPGraphicsPtr g = s.Graphics();
    g->FillRectangle(SolidOf(Red), TGPRectF::Create(0, 0, 10, 10));
    // The ellipse fills the box 20 to 80 by 20 to 60 around (50, 40). The box corner at (22, 22)
    // lies outside the curve and must stay white.
    g->FillEllipse(SolidOf(Blue), 20, 20, 60, 40);
    // Centre (150, 50), radius 50, swept from three to six o'clock: the lower right quadrant. The
    // other three quadrants are each probed once, at the same offset of 20 from the centre.
    g->FillPie(SolidOf(Black), TGPRect::Create(100, 0, 100, 100), 0, 90);
    ExpectProbes(s, {{5, 5, Red}, {12, 5, White},
                     {50, 40, Blue}, {22, 22, White}, {78, 40, Blue},
                     {170, 70, Black}, {130, 30, White}, {170, 30, White}, {130, 70, White}});

    // A self-crossing star under the alternate rule leaves its centre open;
    // the winding rule fills it.
    const std::vector<TGPPointF> star{TGPPointF::Create(50, 0), TGPPointF::Create(79, 90), TGPPointF::Create(2, 35),
                                      TGPPointF::Create(98, 35), TGPPointF::Create(21, 90)};
    TSurface a;
    // No fill mode is given, so this checks the default as well. The centre is enclosed twice by
    // the outline: an even count leaves it open, while the arms, enclosed once, are filled.
    a.Graphics()->FillPolygon(SolidOf(Red), star);
    ExpectProbes(a, {{50, 50, White}, {50, 10, Red}, {10, 37, Red}});
    TSurface w;
    // The outline turns around the centre twice in the same direction. The winding number is 2,
    // not zero, so the centre is filled now.
    w.Graphics()->FillPolygon(SolidOf(Red), star, TGPFillMode::FillModeWinding);
    ExpectProbes(w, {{50, 50, Red}});

    TSurface r;
    const IGPGraphicsPtr gr = r.Graphics();
    const IGPRegionPtr region = TGPRegion::Create(TGPRect::Create(0, 0, 60, 60));
    // The squares 0..60 and 30..90 overlap in 30..60, and the exclusive or drops that part: (10,
    // 10) and (80, 80) are in the region, (45, 45) is not.
    region->Xor(TGPRect::Create(30, 30, 60, 60));
    gr->FillRegion(SolidOf(Blue), region);
    const IGPGraphicsPathPtr path = TGPGraphicsPath::Create();
    path->AddEllipse(120, 20, 60, 60);
    gr->FillPath(SolidOf(Black), path);
    gr->FillClosedCurve(SolidOf(Red), std::vector<TGPPoint>{TGPPoint::Create(100, 80), TGPPoint::Create(110, 90),
                                                            TGPPoint::Create(100, 99), TGPPoint::Create(90, 90)});
    ExpectProbes(r, {{10, 10, Blue}, {45, 45, White}, {80, 80, Blue}, {80, 10, White},
                     {150, 50, Black}, {122, 22, White}, {100, 90, Red}});

    // Clear replaces every pixel, alpha included.
    r.Graphics()->Clear(TGPColor(0x80102030u));
    ExpectProbes(r, {{0, 0, 0x80102030u}, {150, 50, 0x80102030u}});
}

TEST(MarletGdiPlus, GraphicsBrushesPaintThroughTheGraphicsObject)
{
    TSurface s;
    const IGPGraphicsPtr g = s.Graphics();
    // The colour changes evenly from column 0 to column 100. At the centre of column 2 the blend
    // is 2.5 percent blue, about 6 of 255, with red near 249; column 97 is the mirror image. The
    // limits of 15 and 240 leave room for rounding.
    g->FillRectangle(TGPLinearGradientBrush::Create(TGPRectF::Create(0, 0, 100, 50), TGPColor(Red), TGPColor(Blue),
                                                    TGPLinearGradientMode::LinearGradientModeHorizontal),
                     TGPRectF::Create(0, 0, 100, 50));
    // The fill begins at column 100, which is no multiple of 8. Lines at 104 and 112 therefore
    // show that the pattern is counted from the device origin and not from the corner of the
    // shape.
    g->FillRectangle(TGPHatchBrush::Create(HatchStyleVertical, TGPColor(Black), TGPColor(White)),
                     TGPRect::Create(100, 0, 100, 50));
    // A pen drawn with a brush.
    g->DrawLine(TGPPen::Create(TGPHatchBrush::Create(HatchStyleCross, TGPColor(Red), TGPColor(Red)), 6), 0, 80, 200,
                80);
    const uint32_t left = s.At(2, 25), right = s.At(97, 25);
    EXPECT_GT(qRed(left), 240);
    EXPECT_LT(qBlue(left), 15);
    EXPECT_GT(qBlue(right), 240);
    EXPECT_LT(qRed(right), 15);
    // The hatch lines sit on every eighth device column.
    ExpectProbes(s, {{104, 25, Black}, {105, 25, White}, {112, 25, Black}, {100, 80, Red}});

    // Hatches keep to the device grid under a world transform.
    TSurface t;
    const IGPGraphicsPtr gt = t.Graphics();
    gt->TranslateTransform(3, 0);
    // On the device the fill covers columns 3 to 52. A pattern that moved along with the transform
    // would have lines at 3 and 11; the probes ask for black at 8 and white at 11.
    gt->FillRectangle(TGPHatchBrush::Create(HatchStyleVertical, TGPColor(Black), TGPColor(White)),
                      TGPRect::Create(0, 0, 50, 10));
    ExpectProbes(t, {{8, 5, Black}, {11, 5, White}});
}

TEST(MarletGdiPlus, GraphicsSmoothingChangesEdgesOnly)
{
    // Counts the pixels that are neither pure white nor pure black, which is what partly covered
    // edge pixels become. The line is slanted on purpose: a level one could fall on whole pixel
    // rows and show no grey even when smoothed.
    const auto greys = [](bool smooth) {
        TSurface s;
        const IGPGraphicsPtr g = s.Graphics();
        g->SetSmoothingMode(smooth ? SmoothingModeAntiAlias : SmoothingModeNone);
        g->DrawLine(PenOf(Black, 3), 10, 10, 190, 90);
        // The loop reads the image directly and not through At, so painting has to be ended here
        // by hand.
        s.Canvas.EndPaint();
        int n = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x) {
                const QRgb p = s.Image.pixel(x, y);
                if (p != White && p != Black)
                    ++n;
            }
        return n;
    };
    EXPECT_EQ(greys(false), 0);
    // The line crosses 180 columns and has two edges, so 100 mixed pixels is a low bound that
    // doesn't depend on the exact rasteriser.
    EXPECT_GT(greys(true), 100);

    TSurface s;
    const IGPGraphicsPtr g = s.Graphics();
    EXPECT_EQ(StatusOf([&] { g->SetSmoothingMode(SmoothingModeInvalid); }), TGPStatus::InvalidParameter);
    g->SetTextRenderingHint(TextRenderingHintAntiAlias);
    EXPECT_EQ(g->GetTextRenderingHint(), TextRenderingHintAntiAlias);
}

TEST(MarletGdiPlus, GraphicsTransformsAndPageUnits)
{
    TSurface s;
    const IGPGraphicsPtr g = s.Graphics();
    g->TranslateTransform(50, 0);
    g->FillRectangle(SolidOf(Red), TGPRect::Create(0, 0, 20, 20));
    g->ResetTransform();
    // The transform was reset first, so the scale isn't combined with the earlier shift: x from 10
    // to 20 becomes 20 to 40, y from 30 to 40 becomes 60 to 80.
    g->ScaleTransform(2, 2);
    g->FillRectangle(SolidOf(Blue), TGPRect::Create(10, 30, 10, 10)); // 20..40, 60..80
    g->ResetTransform();
    g->TranslateTransform(150, 50);
    // A later call acts on the points first: they are turned about their own origin, then shifted.
    // The corner (40, 10) turns into (-10, 40) and lands at (140, 90). In the opposite order the
    // shift would be turned too and the rectangle would miss the image.
    g->RotateTransform(90); // x now points down
    g->FillRectangle(SolidOf(Black), TGPRect::Create(0, 0, 40, 10)); // 140..150, 50..90
    ExpectProbes(s, {{60, 10, Red}, {10, 10, White}, {30, 70, Blue}, {15, 70, White}, {145, 80, Black},
                     {155, 55, White}});
    const IGPMatrixPtr m = g->GetTransform();
    EXPECT_EQ(m->GetOffsetX(), 150.0f);

    std::vector<TGPPointF> p{TGPPointF::Create(10, 0)};
    // The destination space comes first, the source second, and the points are replaced in place.
    // World (10, 0) turns into (0, 10) and is shifted to (150, 60); the call below with the spaces
    // exchanged must bring it back.
    g->TransformPoints(CoordinateSpaceDevice, CoordinateSpaceWorld, p);
    EXPECT_NEAR(p[0].X, 150, 1e-4);
    EXPECT_NEAR(p[0].Y, 60, 1e-4);
    g->TransformPoints(CoordinateSpaceWorld, CoordinateSpaceDevice, p);
    EXPECT_NEAR(p[0].X, 10, 1e-4);
    EXPECT_NEAR(p[0].Y, 0, 1e-4);

    // One inch is 96 device pixels here; half an inch is 48.
    TSurface u;
    const IGPGraphicsPtr gu = u.Graphics();
    EXPECT_EQ(gu->GetDpiX(), 96.0f);
    gu->SetPageUnit(TGPUnit::UnitInch);
    // 1 by 0.5 inch becomes 96 by 48 pixels. The probes sit two pixels inside the corner, at (94,
    // 46), and just past the right and lower edges.
    gu->FillRectangle(SolidOf(Red), TGPRectF::Create(0, 0, 1, 0.5f));
    gu->SetPageUnit(TGPUnit::UnitPixel);
    gu->SetPageScale(2);
    gu->FillRectangle(SolidOf(Blue), TGPRectF::Create(60, 30, 10, 10)); // 120..140, 60..80
    ExpectProbes(u, {{94, 46, Red}, {98, 20, White}, {20, 49, White}, {130, 70, Blue}, {118, 70, White}});
    // The world unit is refused as a page unit, and so is a page scale of zero, which would shrink
    // the page to a point.
    EXPECT_EQ(StatusOf([&] { gu->SetPageUnit(TGPUnit::UnitWorld); }), TGPStatus::InvalidParameter);
    EXPECT_EQ(StatusOf([&] { gu->SetPageScale(0); }), TGPStatus::InvalidParameter);
    // A font's height in the page unit: 12 points are 16 pixels here.
    gu->SetPageScale(1);
    gu->SetPageUnit(TGPUnit::UnitPoint);
    const IGPFontPtr font = TGPFont::Create(QStringLiteral("Liberation Sans"), 12);
    // The line height is 2355/2048 of 16 pixels, or 18.3984. Multiplied by 72/96 for points it is
    // about 13.80, so the result must follow the page unit set on the graphics object.
    EXPECT_NEAR(font->GetHeight(gu), 18.3984f * 72 / 96, 1e-3);
}

TEST(MarletGdiPlus, GraphicsClipping)
{
    TSurface s;
    const IGPGraphicsPtr g = s.Graphics();
    // A new graphics object has no clip of its own, which reads back as an infinite region.
    EXPECT_TRUE(g->GetClip()->IsInfinite(g));
    g->SetClip(TGPRect::Create(0, 0, 100, 100), CombineModeReplace);
    g->IntersectClip(TGPRect::Create(50, 0, 100, 100)); // 50..100
    g->FillRectangle(SolidOf(Red), TGPRect::Create(0, 0, 200, 50));
    g->ExcludeClip(TGPRect::Create(60, 0, 20, 100)); // 50..60 and 80..100
    g->FillRectangle(SolidOf(Blue), TGPRect::Create(0, 50, 200, 50));
    ExpectProbes(s, {{25, 25, White}, {75, 25, Red}, {150, 25, White},
                     {55, 75, Blue}, {70, 75, White}, {90, 75, Blue}, {150, 75, White}});
    // The clip consists of two strips, 50..60 and 80..100, but its bounds are the one box around
    // both. The gap between them shows in IsVisible, where 55 is visible and 70 is not.
    TGPRect bounds = g->GetClipBoundsI();
    EXPECT_TRUE(bounds.Equals(TGPRect::Create(50, 0, 50, 100)));
    EXPECT_TRUE(g->IsVisible(55, 10));
    EXPECT_FALSE(g->IsVisible(70, 10));
    EXPECT_FALSE(g->IsClipEmpty());

    // The clip lies on the device: a later transform moves drawing, not
    // the clip, and the clip reads back in the new world coordinates.
    g->SetClip(TGPRect::Create(0, 0, 20, 20), CombineModeReplace);
    g->TranslateTransform(10, 0);
    bounds = g->GetClipBoundsI();
    // World x is now device x less 10, so the device clip 0..20 reads as -10..10. TranslateClip
    // then moves the clip itself by 5 while the transform stays, giving -5..15.
    EXPECT_TRUE(bounds.Equals(TGPRect::Create(-10, 0, 20, 20)));
    g->TranslateClip(5, 0);
    EXPECT_TRUE(g->GetClipBoundsI().Equals(TGPRect::Create(-5, 0, 20, 20)));
    // SetClip with a region replaces.
    g->SetClip(TGPRegion::Create(TGPRect::Create(0, 0, 5, 5)));
    EXPECT_TRUE(g->GetClipBoundsI().Equals(TGPRect::Create(0, 0, 5, 5)));
    // The two rectangles have no point in common, so the intersection is empty. That differs from
    // having no clip: nothing can be drawn until ResetClip makes it infinite again.
    g->SetClip(TGPRect::Create(500, 500, 5, 5), CombineModeIntersect);
    EXPECT_TRUE(g->IsClipEmpty());
    EXPECT_TRUE(g->IsVisibleClipEmpty());
    g->ResetClip();
    EXPECT_TRUE(g->GetClip()->IsInfinite(g));
    // The clip is infinite again, so what remains is the 200 x 100 image itself, read in world
    // coordinates that are still shifted by 10.
    EXPECT_TRUE(g->GetVisibleClipBoundsI().Equals(TGPRect::Create(-10, 0, 200, 100)));

    // A window-system region clips in device coordinates; another graphics
    // object's clip can be taken over.
    QRegion device(QRect(100, 0, 10, 10));
    g->SetClip(&device, CombineModeReplace);
    // The region's device column 100 reads as world column 90, because the shift by 10 applies to
    // reading the bounds and not to the region.
    EXPECT_TRUE(g->GetClipBoundsI().Equals(TGPRect::Create(90, 0, 10, 10)));
    const IGPGraphicsPtr other = s.Graphics();
    // The other object has no transform and reads the same clip at 100, not 90: the area on the
    // device is taken over, not the numbers in the world of g.
    other->SetClip(g, CombineModeReplace);
    EXPECT_TRUE(other->GetClipBoundsI().Equals(TGPRect::Create(100, 0, 10, 10)));
}

TEST(MarletGdiPlus, GraphicsObjectsShareTheCanvasPainter)
{
    TSurface s;
    const IGPGraphicsPtr a = s.Graphics();
    const IGPGraphicsPtr b = s.Graphics();
    a->TranslateTransform(100, 0);
    a->SetClip(TGPRect::Create(0, 0, 50, 100), CombineModeReplace);
    // With the shift, the fill runs over device columns 100 to 180 and the clip over 100 to 150,
    // so (110, 10) is red and (170, 10) stays white.
    a->FillRectangle(SolidOf(Red), TGPRect::Create(0, 0, 80, 20));
    b->FillRectangle(SolidOf(Blue), TGPRect::Create(0, 0, 80, 20)); // neither moved nor clipped
    // After b has used the same painter, a must still draw with its own shift and clip: black
    // lands at column 120 and not at 60.
    a->FillRectangle(SolidOf(Black), TGPRect::Create(0, 50, 80, 20));
    ExpectProbes(s, {{110, 10, Red}, {170, 10, White}, {60, 10, Blue}, {120, 60, Black}, {60, 60, White}});
    EXPECT_EQ(a->GetDC(), &s.Canvas);
    a->ReleaseDC(&s.Canvas);
    // This canvas paints on the same image but is another object. ReleaseDC goes by the canvas it
    // handed out and refuses this one.
    platform::TPaintCanvas stranger(&s.Image);
    EXPECT_EQ(StatusOf([&] { a->ReleaseDC(&stranger); }), TGPStatus::InvalidParameter);
    EXPECT_EQ(a->Flush(), TGPStatus::Ok);
    // The probes above ended painting. After GetDC, ReleaseDC and Flush the canvas must still not
    // be painting.
    EXPECT_FALSE(s.Canvas.IsPainting());
}

TEST(MarletGdiPlus, GraphicsCompositing)
{
    TSurface s;
    const IGPGraphicsPtr g = s.Graphics();
    // Alpha 0x80 is 128 of 255. Over white, green keeps 255 - 128 = 127 and the result stays
    // opaque.
    g->FillRectangle(SolidOf(0x80FF0000u), TGPRect::Create(0, 0, 50, 50));
    // Source copy writes the brush colour without blending, so the same brush now leaves
    // 0x80FF0000 in the image, alpha included.
    g->SetCompositingMode(CompositingModeSourceCopy);
    g->FillRectangle(SolidOf(0x80FF0000u), TGPRect::Create(100, 0, 50, 50));
    const uint32_t over = s.At(25, 25);
    EXPECT_EQ(qAlpha(over), 255);
    EXPECT_NEAR(qGreen(over), 127, 2); // half of the white behind
    EXPECT_EQ(s.At(125, 25), 0x80FF0000u);
}

TEST(MarletGdiPlus, GraphicsStatesAndContainersNest)
{
    TSurface s;
    const IGPGraphicsPtr g = s.Graphics();
    g->TranslateTransform(10, 0);
    g->SetSmoothingMode(SmoothingModeAntiAlias);
    // The x offset marks the level: 10 is saved as outer, 20 as inner, and 30 is set after both.
    // Clip and smoothing are changed between the two saves, so each restore can be told from the
    // other.
    const uint32_t outer = g->Save();
    g->TranslateTransform(10, 0);
    g->SetClip(TGPRect::Create(0, 0, 5, 5), CombineModeReplace);
    g->SetSmoothingMode(SmoothingModeNone);
    const uint32_t inner = g->Save();
    g->TranslateTransform(10, 0);
    EXPECT_EQ(g->GetTransform()->GetOffsetX(), 30.0f);
    g->Restore(inner);
    EXPECT_EQ(g->GetTransform()->GetOffsetX(), 20.0f);
    // The clip was set before the inner save, so it belongs to that state and is still in force.
    // It goes with the outer restore below.
    EXPECT_FALSE(g->GetClip()->IsInfinite(g));
    g->Restore(outer);
    EXPECT_EQ(g->GetTransform()->GetOffsetX(), 10.0f);
    EXPECT_TRUE(g->GetClip()->IsInfinite(g));
    EXPECT_EQ(g->GetSmoothingMode(), SmoothingModeAntiAlias);
    g->Restore(inner); // already gone with the outer state
    EXPECT_EQ(g->GetTransform()->GetOffsetX(), 10.0f);
    // Clears what is left over, so that the container's mapping below can be given in plain device
    // pixels.
    g->ResetTransform();
    g->SetSmoothingMode(SmoothingModeNone);

    // A container maps its source rectangle onto its destination.
    const uint32_t container =
        g->BeginContainer(TGPRectF::Create(100, 0, 100, 100), TGPRectF::Create(0, 0, 10, 10), TGPUnit::UnitPixel);
    // The mapping, a scale by 10 and a shift by 100, is kept apart from the world transform.
    // Inside the container the world starts as identity, yet a 5 x 5 square covers 50 x 50 pixels.
    EXPECT_TRUE(g->GetTransform()->IsIdentity());
    g->FillRectangle(SolidOf(Red), TGPRect::Create(0, 0, 5, 5)); // 100..150, 0..50
    g->EndContainer(container);
    // The same rectangle as inside the container now covers pixels 0 to 4: ending the container
    // has removed its mapping.
    g->FillRectangle(SolidOf(Blue), TGPRect::Create(0, 0, 5, 5));
    ExpectProbes(s, {{125, 25, Red}, {175, 25, White}, {125, 75, White}, {2, 2, Blue}, {8, 2, White}});

    // The parent's clip holds inside a container, even when the container
    // resets its own.
    TSurface c;
    const IGPGraphicsPtr gc = c.Graphics();
    gc->SetClip(TGPRect::Create(0, 0, 50, 50), CombineModeReplace);
    const uint32_t state = gc->BeginContainer();
    gc->ResetClip();
    gc->FillRectangle(SolidOf(Red), TGPRect::Create(0, 0, 200, 100));
    gc->EndContainer(state);
    // Outside the container the same call does remove the 50 x 50 clip, so the blue fill at column
    // 150 appears.
    gc->ResetClip();
    gc->FillRectangle(SolidOf(Blue), TGPRect::Create(150, 0, 50, 100));
    ExpectProbes(c, {{25, 25, Red}, {75, 25, White}, {25, 75, White}, {175, 50, Blue}});
}

TEST(MarletGdiPlus, GraphicsTextIsMeasuredAsDrawn)
{
    TSurface s;
    const IGPGraphicsPtr g = s.Graphics();
    // The size is given in pixels, so the em is 20 pixels whatever the resolution.
    const IGPFontPtr font = TGPFont::Create(QStringLiteral("DejaVu Sans"), 20, {}, TGPUnit::UnitPixel);
    const IGPStringFormatPtr format = TGPStringFormat::Create();
    const QString text = QStringLiteral("HHHH");
    const TGPRectF layout = TGPRectF::Create(10, 10, 180, 80);
    g->DrawString(text, font, layout, format, SolidOf(Black));
    const QRect ink = s.Ink();
    ASSERT_FALSE(ink.isEmpty());
    int32_t fitted = 0, lines = 0;
    const TGPRectF measured = g->MeasureString(text, font, layout, format, fitted, lines);
    EXPECT_TRUE(measured.Equals(g->MeasureString(text, font, layout, format)));
    EXPECT_EQ(fitted, 4);
    EXPECT_EQ(lines, 1);
    // The ink lies inside the measured box, which is at most the side
    // bearings wider.
    EXPECT_GE(ink.left() + 1, measured.X);
    // ink.right() is the last inked column, so the first + 1 gives its outer edge; the second is
    // one pixel of tolerance. The left and top checks allow one pixel as well.
    EXPECT_LE(ink.right() + 1, measured.Right() + 1);
    EXPECT_GE(ink.top() + 1, measured.Y);
    EXPECT_LE(ink.bottom() + 1, measured.Bottom() + 1);
    // The surplus must stay below a quarter of the 20-pixel em, that is 5 pixels. A box with extra
    // padding at its ends would fail here and in the check of X below.
    EXPECT_LT(measured.Width - ink.width(), 0.25f * 20);
    EXPECT_NEAR(measured.X, 10, 0.01);

    // Centred in both directions: the ink's centre is the rectangle's.
    TSurface c;
    const IGPGraphicsPtr gc = c.Graphics();
    format->SetAlignment(StringAlignmentCenter);
    format->SetLineAlignment(StringAlignmentCenter);
    gc->DrawString(text, font, layout, format, SolidOf(Black));
    const QRect centred = c.Ink();
    // The layout spans 10..190 by 10..90, so its centre is (100, 50). The ink may be off by a
    // pixel, as glyphs have unequal bearings and fall on whole pixels; the measured box must match
    // almost exactly.
    EXPECT_NEAR(centred.left() + centred.width() / 2.0, 100, 1.0);
    const TGPRectF box = gc->MeasureString(text, font, layout, format);
    EXPECT_NEAR(box.X + box.Width / 2, 100, 0.01);
    EXPECT_NEAR(box.Y + box.Height / 2, 50, 0.01);

    // Liberation Sans at 12 points: one line is 2355/2048 of 16 pixels.
    const IGPFontPtr liberation = TGPFont::Create(QStringLiteral("Liberation Sans"), 12);
    const TGPRectF one = g->MeasureString(QStringLiteral("Ag"), liberation, TGPPointF::Create(0, 0));
    EXPECT_NEAR(one.Height, 18.3984f, 0.5);
    EXPECT_NEAR(one.Height, liberation->GetHeight(g), 0.5);
    // An empty text measures as zero in both directions, height included. Drawing it below must
    // pass without an error.
    const TGPRectF empty = g->MeasureString(QString(), liberation, TGPPointF::Create(3, 4));
    EXPECT_EQ(empty.Width, 0.0f);
    EXPECT_EQ(empty.Height, 0.0f);
    g->DrawString(QString(), liberation, TGPPointF::Create(0, 0), SolidOf(Black));
}

TEST(MarletGdiPlus, GraphicsTextWrapsTrimsAndClips)
{
    TSurface s;
    const IGPGraphicsPtr g = s.Graphics();
    const IGPFontPtr font = TGPFont::Create(QStringLiteral("DejaVu Sans"), 16, {}, TGPUnit::UnitPixel);
    // Two words that do not fit one 80-pixel line wrap onto two.
    const TGPRectF narrow = TGPRectF::Create(10, 10, 80, 80);
    int32_t fitted = 0, lines = 0;
    const TGPRectF wrapped = g->MeasureString(QStringLiteral("Montag Dienstag"), font, narrow, nullptr, fitted, lines);
    EXPECT_EQ(lines, 2);
    // The whole text fits: 6 letters, the space at the break and 8 letters. The space counts
    // although it ends the first line.
    EXPECT_EQ(fitted, 15);
    const TGPRectF single = g->MeasureString(QStringLiteral("Montag"), font, narrow, nullptr);
    EXPECT_NEAR(wrapped.Height, 2 * single.Height, 0.01);
    g->DrawString(QStringLiteral("Montag Dienstag"), font, narrow, nullptr, SolidOf(Black));
    const QRect ink = s.Ink();
    // Ink taller than a single line shows that drawing wraps as well, not just measuring.
    EXPECT_GT(ink.height(), single.Height);
    EXPECT_LE(ink.right(), 90);

    // No wrapping and an ellipsis: fewer characters, all inside.
    TSurface t;
    const IGPGraphicsPtr gt = t.Graphics();
    const IGPStringFormatPtr format = TGPStringFormat::Create(TGPStringFormatFlags::FromBits(0x1000));
    format->SetTrimming(StringTrimmingEllipsisCharacter);
    const TGPRectF box = TGPRectF::Create(10, 10, 70, 30);
    gt->MeasureString(QStringLiteral("Mittwochnachmittag"), font, box, format, fitted, lines);
    EXPECT_EQ(lines, 1);
    // The word has 18 characters. Fewer must be reported as fitted, but not none, since the
    // ellipsis replaces the tail and not the whole word.
    EXPECT_LT(fitted, 18);
    EXPECT_GT(fitted, 0);
    gt->DrawString(QStringLiteral("Mittwochnachmittag"), font, box, format, SolidOf(Black));
    EXPECT_LE(t.Ink().right(), 80);

    // Without trimming the text is clipped to its rectangle.
    TSurface u;
    const IGPStringFormatPtr clipped = TGPStringFormat::Create(TGPStringFormatFlags::FromBits(0x1000));
    clipped->SetTrimming(StringTrimmingNone);
    u.Graphics()->DrawString(QStringLiteral("Mittwochnachmittag"), font, box, clipped, SolidOf(Black));
    // The box covers columns 10 to 79. Ink must stop there, yet reach at least column 70: the text
    // is cut within a letter and not shortened to whole characters well before the edge.
    EXPECT_LE(u.Ink().right(), 79);
    EXPECT_GE(u.Ink().right(), 70);
}

TEST(MarletGdiPlus, GraphicsCharacterRanges)
{
    TSurface s;
    const IGPGraphicsPtr g = s.Graphics();
    const IGPFontPtr font = TGPFont::Create(QStringLiteral("DejaVu Sans"), 20, {}, TGPUnit::UnitPixel);
    const IGPStringFormatPtr format = TGPStringFormat::Create();
    auto ranges = TGPArray<TGPCharacterRange>::Create(2);
    // A range is a first index and a length, so these are characters 0 and 1, then 2 and 3. One
    // region comes back for each, in the same order.
    ranges->SetItem(0, TGPCharacterRange{0, 2});
    ranges->SetItem(1, TGPCharacterRange{2, 2});
    format->SetMeasurableCharacterRanges(ranges);
    const TGPRectF layout = TGPRectF::Create(10, 10, 180, 80);
    const auto regions = g->MeasureCharacterRanges(QStringLiteral("HHHH"), font, layout, format);
    ASSERT_EQ(regions->GetCount(), 2);
    TGPRectF first, second;
    regions->GetItem(0)->GetBounds(first, g);
    regions->GetItem(1)->GetBounds(second, g);
    EXPECT_NEAR(first.X, 10, 0.01);
    // The second range begins where the first ends, and it ends with the whole string. The regions
    // thus divide the measured box without gap or overlap.
    EXPECT_NEAR(first.Right(), second.X, 0.01);
    EXPECT_NEAR(first.Width, second.Width, 0.01); // the same letters
    const TGPRectF whole = g->MeasureString(QStringLiteral("HHHH"), font, layout, format);
    EXPECT_NEAR(second.Right(), whole.Right(), 0.01);
    EXPECT_NEAR(first.Height, whole.Height, 0.01);
    // Without a format there are no ranges to measure, which is refused as an invalid parameter.
    EXPECT_EQ(StatusOf([&] { g->MeasureCharacterRanges(QStringLiteral("H"), font, layout, nullptr); }),
              TGPStatus::InvalidParameter);

    // Driver strings put each character at its own position.
    const std::u16string text = u"HH";
    const TGPPointF positions[2] = {TGPPointF::Create(20, 50), TGPPointF::Create(150, 50)};
    g->DrawDriverString(text.data(), 2, font, SolidOf(Black), positions, 1, nullptr);
    // So far this surface has been used for measuring alone, so the ink comes from the two
    // letters: the left one starts near column 20, the right one reaches past 150.
    const QRect ink = s.Ink();
    EXPECT_LT(ink.left(), 30);
    EXPECT_GT(ink.right(), 150);
    const TGPRectF measured = g->MeasureDriverString(text.data(), 2, font, positions, 1, nullptr);
    EXPECT_LE(measured.X, ink.left() + 1);
    EXPECT_GE(measured.Right(), ink.right());
}

TEST(MarletGdiPlus, GraphicsDrawsImages)
{
    const IGPImagePtr image = TGPImage::Create(10, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            image->SetPixel(x, y, TGPColor(x < 5 ? Red : Blue));
    TSurface s;
    const IGPGraphicsPtr g = s.Graphics();
    g->DrawImage(image, 20, 20); // at its own size: 96 dpi on 96 dpi
    // The 10 x 10 image is stretched to 50..90 by 0..20, which puts the border between red and
    // blue at column 70. The probes at 60 and 80 keep clear of any blending there.
    g->DrawImage(image, TGPRectF::Create(50, 0, 40, 20)); // stretched
    // The source rectangle starts at column 5 of the image and keeps its size of 5 x 10, so blue
    // covers 100..105 by 50..60.
    g->DrawImage(image, 100.0f, 50.0f, 5.0f, 0.0f, 5.0f, 10.0f, TGPUnit::UnitPixel); // the blue half
    // The three points are the images of the upper left, upper right and lower left corners; the
    // fourth follows as (190, 90). Halfway across, at column 170, red changes to blue.
    const TGPPlgPointsF plg{{TGPPointF::Create(150, 10), TGPPointF::Create(190, 10), TGPPointF::Create(150, 90)}};
    g->DrawImage(image, plg);
    ExpectProbes(s, {{22, 25, Red}, {27, 25, Blue}, {31, 25, White},
                     {60, 10, Red}, {80, 10, Blue}, {70, 25, White},
                     {102, 55, Blue}, {106, 55, White},
                     {160, 50, Red}, {180, 50, Blue}, {195, 50, White}});

    int calls = 0;
    // Returning true asks for the drawing to stop. The counter, reached through the user data
    // pointer, shows that the callback ran once and received that pointer.
    const auto abort = [](void* data) {
        ++*static_cast<int*>(data);
        return true;
    };
    EXPECT_EQ(StatusOf([&] {
                  g->DrawImage(image, 0.0f, 0.0f, 10.0f, 10.0f, 0.0f, 0.0f, 10.0f, 10.0f, TGPUnit::UnitPixel, nullptr,
                               abort, &calls);
              }),
              TGPStatus::Aborted);
    EXPECT_EQ(calls, 1);

    // Drawing on an image; its pixels read back complete.
    const IGPImagePtr target = TGPImage::Create(20, 20);
    const IGPGraphicsPtr gi = TGPGraphics::FromImage(target);
    gi->Clear(TGPColor(White));
    gi->FillRectangle(SolidOf(Red), TGPRect::Create(0, 0, 10, 20));
    // GetPixel is called with no flush in between and must still see the finished drawing. The
    // next fill then has to start painting on the image again.
    EXPECT_EQ(uint32_t(target->GetPixel(5, 10)), Red);
    EXPECT_EQ(uint32_t(target->GetPixel(15, 10)), White);
    gi->FillRectangle(SolidOf(Blue), TGPRect::Create(10, 0, 10, 20)); // the painter begins again
    EXPECT_EQ(uint32_t(target->GetPixel(15, 10)), Blue);
    // The image can't be drawn onto itself while this graphics object is attached to it; the call
    // reports a busy object.
    EXPECT_EQ(StatusOf([&] { gi->DrawImage(target, 0, 0); }), TGPStatus::ObjectBusy);
    EXPECT_EQ(StatusOf([] { TGPGraphics::FromImage(TGPImage::Create(2, 2, PixelFormat8bppIndexed)); }),
              TGPStatus::OutOfMemory);
}

TEST(MarletGdiPlus, GraphicsWithoutMeaningHereIsNotSupported)
{
    TSurface s;
    const IGPGraphicsPtr g = s.Graphics();
    EXPECT_EQ(StatusOf([] { TGPGraphics::FromHWnd(nullptr); }), TGPStatus::NotImplemented);
    EXPECT_EQ(StatusOf([&] { g->DrawCachedBitmap(nullptr, 0, 0); }), TGPStatus::NotImplemented);
    EXPECT_EQ(StatusOf([&] {
                  g->EnumerateMetafile(TGPImage::Create(1, 1), TGPPointF::Create(0, 0), nullptr);
              }),
              TGPStatus::NotImplemented);
    EXPECT_EQ(StatusOf([] { TGPGraphics::Create(HDC(nullptr)); }), TGPStatus::InvalidParameter);
    g->Comment({1, 2, 3});
    // The colour comes back unchanged, as no palette reduces it.
    EXPECT_EQ(g->GetNearestColor(TGPColor(0xFF123456u)).GetValue(), 0xFF123456u);
}

TEST(MarletGdiPlus, GraphicsLineCapsAtEachEnd)
{
    // A line of width 10 from (50, 50) to (150, 50): its band is rows 45 to 54.
    const auto draw = [](TGPLineCap start, TGPLineCap end, const IGPCustomLineCapPtr& custom = nullptr) {
        auto s = std::make_unique<TSurface>();
        const IGPPenPtr pen = PenOf(Red, 10);
        pen->SetStartCap(start);
        pen->SetEndCap(end);
        if (custom)
            pen->SetCustomEndCap(custom);
        s->Graphics()->DrawLine(pen, 50, 50, 150, 50);
        return s;
    };
    // A round cap adds half the width, 5 pixels, so the line begins at 45 and 47 is red. The flat
    // end stops at 150.
    auto roundFlat = draw(LineCapRound, LineCapFlat);
    ExpectProbes(*roundFlat, {{47, 50, Red}, {100, 50, Red}, {153, 50, White}, {100, 56, White}});
    // The square cap also adds 5 pixels but at full height, so (153, 46) near its corner is red.
    auto flatSquare = draw(LineCapFlat, LineCapSquare);
    ExpectProbes(*flatSquare, {{47, 50, White}, {153, 50, Red}, {153, 46, Red}});
    // The triangle narrows to a tip at 155. At column 152 about 2.5 pixels are left on either side
    // of the axis, so the axis is red and row 46 is white.
    auto triangle = draw(LineCapFlat, LineCapTriangle);
    ExpectProbes(*triangle, {{152, 50, Red}, {152, 46, White}, {156, 50, White}});
    // Anchors are wider than the line: (50, 58) and (131, 57) lie outside the band of rows 45 to
    // 54. The arrow's tip ends with the line at 150 and does not pass it.
    auto anchors = draw(0x12, 0x14); // round anchor, arrow anchor
    ExpectProbes(*anchors, {{50, 58, Red}, {50, 62, White}, {131, 57, Red}, {151, 50, White}});

    // A custom cap: a triangle in units of the width, pointing on along the line.
    const IGPGraphicsPathPtr shape = TGPGraphicsPath::Create();
    // With a width of 10 the base reaches 10 pixels to either side and the tip lies 20 pixels
    // ahead, at 170. At column 155 the half height is about 7, so row 41 is just outside.
    shape->AddPolygon(std::vector<TGPPointF>{TGPPointF::Create(-1, 0), TGPPointF::Create(1, 0), TGPPointF::Create(0, 2)});
    auto custom = draw(LineCapFlat, LineCapFlat, TGPCustomLineCap::Create(shape, nullptr));
    ExpectProbes(*custom, {{155, 50, Red}, {160, 50, Red}, {155, 41, White}, {172, 50, White}});

    // An inset pen stays inside the rectangle it outlines.
    TSurface inset;
    const IGPPenPtr pen = PenOf(Blue, 6);
    // The stroke of 6 now covers columns 20 to 25 on the left side. A centred pen would cover 17
    // to 22, which would make 18 blue and 24 white, the reverse of the probes.
    pen->SetAlignment(1);
    inset.Graphics()->DrawRectangle(pen, 20, 20, 60, 40);
    ExpectProbes(inset, {{21, 40, Blue}, {24, 40, Blue}, {18, 40, White}, {50, 40, White}});
}

TEST(MarletGdiPlus, GraphicsTextRenderingHintsAndHotKeys)
{
    const IGPFontPtr font = TGPFont::Create(QStringLiteral("DejaVu Sans"), 30, {}, TGPUnit::UnitPixel);
    // Counts mixed pixels as in the smoothing test, here for text: with one bit per pixel there
    // are none, with antialiasing the letter edges produce them.
    const auto greys = [&](TGPTextRenderingHint hint) {
        TSurface s;
        const IGPGraphicsPtr g = s.Graphics();
        g->SetTextRenderingHint(hint);
        g->DrawString(QStringLiteral("Woche"), font, TGPPointF::Create(10, 10), SolidOf(Black));
        s.Canvas.EndPaint();
        int n = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x)
                if (s.Image.pixel(int(x), int(y)) != White && s.Image.pixel(int(x), int(y)) != Black)
                    ++n;
        return n;
    };
    EXPECT_EQ(greys(TextRenderingHintSingleBitPerPixel), 0);
    EXPECT_GT(greys(TextRenderingHintAntiAlias), 20);

    // Prefixes: hidden or shown, the ampersand is not drawn nor measured;
    // shown, the letter after it is underlined below the baseline.
    const auto inked = [&](TGPHotkeyPrefix prefix) {
        TSurface s;
        const IGPStringFormatPtr format = TGPStringFormat::Create();
        format->SetHotkeyPrefix(prefix);
        s.Graphics()->DrawString(QStringLiteral("&Datei"), font, TGPRectF::Create(10, 10, 180, 80), format,
                                 SolidOf(Black));
        s.Canvas.EndPaint();
        int n = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x)
                n += s.Image.pixel(x, y) != White;
        return std::make_pair(n, s.Ink());
    };
    const auto hidden = inked(HotkeyPrefixHide), shown = inked(HotkeyPrefixShow);
    EXPECT_GT(shown.first, hidden.first + 15); // the underline under the D
    // The D's stem starts a little to the right of its origin because of the side bearing. The
    // underline starts at the origin itself and so moves the left edge of the ink outwards.
    EXPECT_LT(shown.second.left(), hidden.second.left()); // over the D's whole advance
    TSurface m;
    const IGPGraphicsPtr g = m.Graphics();
    const IGPStringFormatPtr hide = TGPStringFormat::Create();
    hide->SetHotkeyPrefix(HotkeyPrefixHide);
    const TGPRectF layout = TGPRectF::Create(0, 0, 180, 80);
    // With the prefix hidden, the box must be the same as for the text without an ampersand, so
    // the sign takes up no width.
    EXPECT_TRUE(g->MeasureString(QStringLiteral("&Datei"), font, layout, hide)
                    .Equals(g->MeasureString(QStringLiteral("Datei"), font, layout, nullptr)));

    // Right-to-left text starts at the far side.
    const IGPStringFormatPtr rtl = TGPStringFormat::Create(TGPStringFormatFlags::FromBits(0x0001));
    const TGPRectF right = g->MeasureString(QStringLiteral("Datei"), font, layout, rtl);
    // The layout is 0..180, and the measured box ends at its right edge although the alignment was
    // left at its default.
    EXPECT_NEAR(right.Right(), 180, 0.01);
}
