/*
 * Renders a bevel control into a small image and probes single pixels, then reads its defaults and
 * a changed colour. Each probe asks whether one pixel is pure red, so a shape is checked both for
 * where it paints and for what it leaves alone.
 */
#include <gtest/gtest.h>

#include "controls/MarletControls.h"

#include <QImage>

namespace tMarletControls_ {

// Renders a 10 x 10 bevel in red on white.
QImage RenderBevel(TMarletBevelShape AShape)
{
    TMarletBevel bevel;
    bevel.resize(10, 10);
    bevel.SetShape(AShape);
    bevel.SetShapeColor(clRed);
    QImage image(10, 10, QImage::Format_RGB32);
    // The constructor leaves the pixels of a QImage uninitialised; without the fill, a spot the
    // bevel never paints could happen to be red.
    image.fill(Qt::white);
    bevel.render(&image);
    return image;
}

} // namespace tMarletControls_

TEST(MarletControls, BevelShapesPaintTheirPixels)
{
    struct TProbe
    {
        int X, Y;
        bool Painted;
    };
    struct TCase
    {
        TMarletBevelShape Shape;
        std::vector<TProbe> Probes;
    };
    // The box stops one pixel short of the right and bottom edges, so 8,8 is painted while column
    // 9 and row 9 are not. The frame does reach 9, and 1,1 shows that its line is one pixel wide.
    const TCase cases[] = {
        {TMarletBevelShape::cbsBox, {{4, 4, true}, {0, 0, true}, {8, 8, true}, {9, 4, false}, {4, 9, false}}},
        {TMarletBevelShape::cbsFrame,
         {{0, 4, true}, {9, 4, true}, {4, 0, true}, {4, 9, true}, {4, 4, false}, {1, 1, false}}},
        {TMarletBevelShape::cbsTopLine, {{4, 0, true}, {9, 0, true}, {4, 1, false}, {4, 9, false}}},
        {TMarletBevelShape::cbsBottomLine, {{4, 9, true}, {4, 8, false}, {4, 0, false}}},
        {TMarletBevelShape::cbsLeftLine, {{0, 4, true}, {0, 9, true}, {1, 4, false}, {9, 4, false}}},
        {TMarletBevelShape::cbsRightLine, {{9, 4, true}, {8, 4, false}, {0, 4, false}}},
        {TMarletBevelShape::cbsSpacer, {{0, 0, false}, {4, 4, false}, {9, 9, false}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.Shape));
        const QImage image = tMarletControls_::RenderBevel(c.Shape);
        for (const TProbe& probe : c.Probes) {
            SCOPED_TRACE(QStringLiteral("%1,%2").arg(probe.X).arg(probe.Y).toStdString());
            // Comparing with the flag makes an unpainted pixel as much a check as a painted one.
            EXPECT_EQ(image.pixel(probe.X, probe.Y) == qRgb(255, 0, 0), probe.Painted);
        }
    }
}

TEST(MarletControls, BevelDefaultsAndChanges)
{
    TMarletBevel bevel;
    EXPECT_EQ(bevel.size(), QSize(50, 50));
    EXPECT_EQ(bevel.Shape(), TMarletBevelShape::cbsFrame);
    EXPECT_EQ(bevel.ShapeColor(), clWindowText);
    EXPECT_TRUE(bevel.testAttribute(Qt::WA_TransparentForMouseEvents));
    bevel.SetShapeColor(clNavy);
    EXPECT_EQ(bevel.ShapeColor(), clNavy);
}
