// Text through the drawing library: the ink lands where alignment and
// layout put it, in the font colour; measuring wraps.
#include <gtest/gtest.h>

#include <QFont>
#include <QImage>

#include "controls/PaintCanvas.h"
#include "controls/SchedGrd2.h"
#include "controls/uColors_Text.h"

namespace tuColors_Text_ {

// The box of the pixels that are not white.
QRect InkOf(const QImage& AImage)
{
    // A default QRect is null, and uniting it with another rectangle gives that other one, so the
    // first inked pixel starts the box. An image without ink returns the null rectangle, for which
    // isEmpty() is true.
    QRect box;
    for (int y = 0; y < AImage.height(); ++y)
        for (int x = 0; x < AImage.width(); ++x)
            if (AImage.pixel(x, y) != 0xFFFFFFFFu)
                box |= QRect(x, y, 1, 1);
    return box;
}

// Draws "Mitte" into a white 200 x 100 image and gives the ink box and
// whether some ink is pure red.
QRect Draw(TAlignment AAlignment, TTextLayout ALayout, bool& ARedInk)
{
    QImage image(200, 100, QImage::Format_ARGB32);
    // 3780 dots per metre is about 96 dots per inch, so the 14-point font comes out about 19
    // pixels high.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    // A new QImage holds uninitialised pixels, and InkOf counts everything that differs from
    // exactly this opaque white.
    image.fill(0xFFFFFFFFu);
    {
        // The inner block ends painting and destroys the canvas before the pixels of the image are
        // read.
        platform::TPaintCanvas canvas(&image);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSize(14);
        font.setBold(true);
        canvas.SetFont(font);
        DrawTextGP(&canvas, QStringLiteral("Mitte"), QRect(0, 0, 200, 100), AAlignment, ALayout, false, clRed);
        canvas.EndPaint();
    }
    // Smoothed glyph edges blend red with white, so one fully covered pixel is enough. The pixel
    // value is ARGB, in which opaque red is 0xFFFF0000.
    ARedInk = false;
    for (int y = 0; y < image.height() && !ARedInk; ++y)
        for (int x = 0; x < image.width() && !ARedInk; ++x)
            ARedInk = image.pixel(x, y) == 0xFFFF0000u;
    return InkOf(image);
}

} // namespace tuColors_Text_

TEST(uColors_Text, AlignmentAndLayoutPlaceTheInk)
{
    bool red = false;
    const QRect topLeft = tuColors_Text_::Draw(TAlignment::taLeftJustify, TTextLayout::tlTop, red);
    ASSERT_FALSE(topLeft.isEmpty());
    EXPECT_TRUE(red);
    EXPECT_LT(topLeft.left(), 20);
    EXPECT_LT(topLeft.top(), 20);
    const QRect centre = tuColors_Text_::Draw(TAlignment::taCenter, TTextLayout::tlCenter, red);
    // The ink need not fill the line box evenly above and below, hence the tolerance of 6 pixels
    // around the middle (100, 50).
    EXPECT_NEAR(centre.center().x(), 100, 6);
    EXPECT_NEAR(centre.center().y(), 50, 6);
    const QRect bottomRight = tuColors_Text_::Draw(TAlignment::taRightJustify, TTextLayout::tlBottom, red);
    EXPECT_GT(bottomRight.right(), 180);
    EXPECT_GT(bottomRight.bottom(), 80);
}

TEST(uColors_Text, MeasuringWrapsInTheRectangle)
{
    // The image is never filled, because the canvas only measures here and no pixel is read.
    QImage image(200, 200, QImage::Format_ARGB32);
    platform::TPaintCanvas canvas(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(10);
    canvas.SetFont(font);
    TGPRectF one{}, wrapped{};
    MeasureTextGP(&canvas, QStringLiteral("Wort"), QRect(0, 0, 200, 200), TAlignment::taLeftJustify,
                  TTextLayout::tlTop, one);
    MeasureTextGP(&canvas, QStringLiteral("Wort Wort Wort Wort Wort Wort"), QRect(0, 0, 60, 200),
                  TAlignment::taLeftJustify, TTextLayout::tlTop, wrapped);
    EXPECT_GT(one.Height, 0.0f);
    // With lines of equal height, more than 2.5 times one line means that the six words took at
    // least three lines in the 60 pixels.
    EXPECT_GT(wrapped.Height, one.Height * 2.5f);
    canvas.EndPaint();
}
