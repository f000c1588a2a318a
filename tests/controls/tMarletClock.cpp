#include <gtest/gtest.h>

#include "controls/MarletClock.h"
#include "foundation/MarletDateTime.h"

#include <QImage>

#include <cmath>

namespace tMarletClock_ {

// The colour at a point of the clock as last painted.
QRgb ClockPixel(TMarletClock& AClock, QPointF APoint)
{
    AClock.grab(); // paints into the buffer
    return AClock.Buffer().pixel(APoint.toPoint()) & 0xFFFFFF;
}

// The middle of a rim marker of the given design length at a position.
QPointF MarkerMiddle(const TMarletClock& AClock, double APosition, int ADesignLength)
{
    const int s = AClock.DialSize();
    const float r = float(s - 8) / 2.0f;
    const float length = float(ADesignLength * s / 480);
    return AClock.GetDialPoint(r - length / 2, float(APosition * 6.0 * M_PI / 180.0));
}

} // namespace tMarletClock_

using namespace tMarletClock_;

TEST(MarletClock, DialGeometryAndMarkersAtASetClock)
{
    platform::ScopedClock fixed(platform::EncodeDateTime(2026, 9, 7, 3, 30, 0, 0));
    TMarletClock clock;
    clock.resize(300, 200);
    EXPECT_EQ(clock.DialSize(), 200);
    EXPECT_EQ(clock.DialX0(), 50);
    EXPECT_EQ(clock.DialY0(), 0);
    // round(15 + 2.5) to even is 18.
    EXPECT_EQ(clock.HourPosition(), 18);
    clock.SetColor(clBlack);

    // The hour marker (design length 40) at position 18, the second marker
    // (length 80, red) at the top, the minute marker at the bottom.
    EXPECT_EQ(ClockPixel(clock, MarkerMiddle(clock, 18, 40)), 0xFFFFFFu);
    EXPECT_EQ(ClockPixel(clock, MarkerMiddle(clock, 0, 80)), 0xFF0000u);
    EXPECT_EQ(ClockPixel(clock, MarkerMiddle(clock, 30, 80)), 0xFFFFFFu);
    // Off the dial the panel colour stays.
    EXPECT_EQ(ClockPixel(clock, QPointF(10, 100)), 0x000000u);

    // One hour of zone bias moves the hour marker to 4:30: round(22.5) is 22.
    clock.SetTimeZoneBias(1);
    EXPECT_EQ(clock.HourPosition(), 22);
    EXPECT_EQ(ClockPixel(clock, MarkerMiddle(clock, 22, 40)), 0xFFFFFFu);
}

TEST(MarletClock, SweepCoversTheMinutesToTheTarget)
{
    platform::ScopedClock fixed(platform::EncodeDateTime(2026, 9, 7, 10, 15, 0, 0));
    TMarletClock clock;
    clock.resize(240, 240);
    EXPECT_EQ(clock.SweepMinutes(), 0); // off by default
    clock.SetShowSweepAngle(true);
    clock.SetSweepAngleTime(platform::EncodeTime(10, 35, 0, 0));
    EXPECT_EQ(clock.SweepMinutes(), 21);
    double asked = -1;
    clock.OnGetSweepAngleTime = [&](TMarletClock*, double& ATime) {
        asked = ATime;
        ATime = platform::EncodeTime(11, 14, 0, 0); // 59 minutes away
    };
    EXPECT_EQ(clock.SweepMinutes(), 0);
    EXPECT_DOUBLE_EQ(asked, platform::EncodeTime(10, 35, 0, 0));
    clock.OnGetSweepAngleTime = nullptr;

    // The arc lies on the ring from minute 15 over 21 minutes: its middle at
    // minute 25.5 has the sweep colour.
    clock.SetColor(clBlack);
    const int s = clock.DialSize();
    const int e = 36 * s / 480;
    const float r = float(s - 2 * (e / 2) - 8) / 2.0f;
    const QPointF middle = clock.GetDialPoint(r, float(25.5 * 6.0 * M_PI / 180.0));
    const QRgb color = ClockPixel(clock, QPointF(middle.x(), middle.y()));
    // 0xFF3366 is red 0x66, green 0x33, blue 0xFF.
    EXPECT_EQ(color, 0x6633FFu);
}

TEST(MarletClock, DefaultsAndTexts)
{
    TMarletClock clock;
    EXPECT_EQ(clock.size(), QSize(200, 220));
    EXPECT_EQ(clock.DateDisplayFormat(), QStringLiteral("dd.mmm"));
    EXPECT_EQ(clock.TimeDisplayFormat(), QStringLiteral("hh:mm"));
    EXPECT_EQ(clock.FrameColor(), 0x808080);
    EXPECT_EQ(clock.SweepAngleColor(), 0xFF3366);
    EXPECT_TRUE(clock.ShowDate());
    EXPECT_EQ(clock.FontScaleFactor(), 100);
}
