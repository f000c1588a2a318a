/*
 * Draws an analog clock face into an image buffer and copies that image to the control. A
 * one-second timer asks for a repaint, paintEvent lets PaintClock fill FBuffer, and the buffer
 * then goes over the panel's own painting. Times are doubles counted in days, so the fraction is
 * the time of day. Hour, minute and second are marks hanging inward from the rim, placed on a
 * scale of 60 positions through GetDialPoint. Mark, ring and font sizes are given for the design
 * dial and scaled by integer division.
 */
#include "controls/MarletClock.h"

#include "controls/MarletGdiPlus.h"
#include "controls/PaintCanvas.h"
#include "controls/uColors.h"
#include "foundation/MarletDateTime.h"
#include "foundation/MarletTimer.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The clock is designed for a dial of 480 pixels.
constexpr int32_t kDesignDial = 480;
// The reference thickness of ring and ticks.
constexpr int32_t kThickness = 36;

TGPColor ClockColor(TColor AColor)
{
    return TGPColor::Create(ColorToARGB(AColor));
}

} // namespace

TMarletClock::TMarletClock(QWidget* AParent) : TMarletPanel(AParent), FTimer(std::make_unique<TMarletTimer>())
{
    resize(200, 220);
    SetFrameColor(0x808080);
    QFont f = font();
    // PaintClock takes just the family from this font; the text size follows from the dial.
    f.setFamily(QStringLiteral("Arial"));
    setFont(f);
    FTimer->SetInterval(1000);
    FTimer->SetSynchronized(true);
    FTimer->OnTimer = [this](TMarletTimer*) { update(); };
    FTimer->SetEnabled(true);
}

// The tick handler holds a plain this, so the timer is stopped and the handler dropped before the
// members go; a late tick would otherwise call update() on a dying control.
TMarletClock::~TMarletClock()
{
    FTimer->SetEnabled(false);
    FTimer->OnTimer = nullptr;
}

// The handler works on a copy, so its change counts for this call and FSweepAngleTime stays as
// set. A paint that draws the arc comes here twice, in SweepMinutes and for the target mark, so
// the handler has to give the same target both times.
double TMarletClock::GetSweepAngleTime()
{
    double time = FSweepAngleTime;
    if (OnGetSweepAngleTime)
        OnGetSweepAngleTime(this, time);
    return time;
}

double TMarletClock::GetClockTime() const
{
    // The bias is in hours and a day is 1.0, so a bias of 6 adds 0.25.
    return platform::Clock::Now() + FTimeZoneBias / 24.0;
}

double TMarletClock::GetTimeOfDay() const
{
    const double t = GetClockTime();
    // floor, unlike truncation, keeps the result at 0 or above for negative values too: -0.25
    // gives 0.75.
    return t - std::floor(t);
}

int32_t TMarletClock::DialSize() const
{
    return std::min(width(), height());
}

int32_t TMarletClock::DialX0() const
{
    return (width() - DialSize()) / 2;
}

// The dial is centred along the longer side: a 200 by 220 control has a dial of 200 and 10 pixels
// free above it.
int32_t TMarletClock::DialY0() const
{
    return (height() - DialSize()) / 2;
}

// cos and sin start at the right, so a quarter turn is taken off to put angle 0 at the top; y
// grows downwards, so rising angles run clockwise. In a 200 by 220 control, R 80 at angle 0 gives
// x 100 and y 100 - 80 + 10 = 30.
QPointF TMarletClock::GetDialPoint(float R, float A) const
{
    const float half = float(DialSize() / 2);
    const float x = half + R * std::cos(A - float(M_PI) / 2) + float(DialX0());
    const float y = half + R * std::sin(A - float(M_PI) / 2) + float(DialY0());
    return QPointF(x, y);
}

// An hour is five positions wide and the minutes move the marker on within it: 3:20 gives 15 +
// 1.67, rounded to 17. At 2:30 the value 12.5 becomes 12, at 3:30 the value 17.5 becomes 18.
int32_t TMarletClock::HourPosition() const
{
    int hour = 0, minute = 0, second = 0, msec = 0;
    platform::DecodeTime(GetTimeOfDay(), hour, minute, second, msec);
    // Half positions round to even, as the platform's rounding does.
    return int32_t(std::nearbyint(double(hour % 12) / 12.0 * 60.0 + double(minute) / 60.0 * 5.0));
}

int32_t TMarletClock::SweepMinutes()
{
    if (!FShowSweepAngle)
        return 0;
    const double target = GetSweepAngleTime();
    const double targetOfDay = target - std::floor(target);
    // Whole minutes; a hair of tolerance keeps an exact minute whole.
    const int32_t m = std::max(0, int32_t(std::floor((targetOfDay - GetTimeOfDay()) * 1440.0 + 1e-6)));
    // The started minute counts as well: at 10:30:20 with a target of 10:45 there are 14 whole
    // minutes left, so 15 are covered and the arc ends on position 45. With 59 or more whole
    // minutes left the result is 0 and no arc is drawn.
    return m + 1 < 60 ? m + 1 : 0;
}

void TMarletClock::paintEvent(QPaintEvent* AEvent)
{
    TMarletPanel::paintEvent(AEvent);
    PaintClock();
    QPainter painter(this);
    painter.drawImage(0, 0, FBuffer);
}

void TMarletClock::PaintClock()
{
    // A new QImage has undefined pixels and a kept one still shows the last face, so the fill
    // below must cover the whole area before anything else is drawn.
    if (FBuffer.size() != size())
        FBuffer = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    int hour = 0, minute = 0, second = 0, msec = 0;
    platform::DecodeTime(GetTimeOfDay(), hour, minute, second, msec);

    platform::TPaintCanvas canvas(&FBuffer);
    IGPGraphicsPtr graphics = TGPGraphics::Create(&canvas);
    graphics->SetSmoothingMode(SmoothingModeAntiAlias);
    graphics->FillRectangle(TGPSolidBrush::Create(ClockColor(Color())), 0, 0, width(), height());

    const int32_t s = DialSize();
    const int32_t x0 = DialX0();
    const int32_t y0 = DialY0();
    // Draws a mark from the rim inward, not a hand from the centre. APosition counts minutes, 6
    // degrees each. On a dial of 200 the rim radius is 96, and a length of 40 scales to 40 * 200 /
    // 480 = 16, so the line runs from radius 80 to 96.
    auto drawHand = [&](TColor AColor, double APosition, int32_t AWidth, int32_t ALength, bool AScaled) {
        if (AScaled) {
            ALength = ALength * s / kDesignDial;
            AWidth = AWidth * s / kDesignDial;
        }
        const float r = float(s - 8) / 2.0f;
        const float angle = float(APosition * 6.0 * M_PI / 180.0);
        const QPointF from = GetDialPoint(r - float(ALength), angle);
        const QPointF to = GetDialPoint(r, angle);
        graphics->DrawLine(TGPPen::Create(ClockColor(AColor), float(AWidth)), float(from.x()), float(from.y()),
                           float(to.x()), float(to.y()));
    };

    // At 8 pixels or less the circle's size s - e - 8 would be zero or negative.
    if (s > 9) {
        const int32_t e = kThickness * s / kDesignDial;
        const int32_t fontSize = s * 100 / kDesignDial * FFontScaleFactor / 100;
        IGPGraphicsPathPtr circle = TGPGraphicsPath::Create();
        // The pen is centred on this circle, hence the half thickness: for s = 200, e is 15 and
        // the circle starts 11 pixels in, so the ring's outer edge stays about 4 pixels inside the
        // dial.
        circle->AddEllipse(x0 + e / 2 + 4, y0 + e / 2 + 4, s - e - 8, s - e - 8);
        graphics->FillPath(TGPLinearGradientBrush::Create(TGPRect{x0, y0, s, s}, ClockColor(0xA4655B),
                                                          ClockColor(clBlack),
                                                          TGPLinearGradientMode::LinearGradientModeForwardDiagonal),
                           circle);
        graphics->DrawPath(TGPPen::Create(ClockColor(FrameColor()), float(e)), circle);

        IGPStringFormatPtr format =
            TGPStringFormat::Create(TGPStringFormatFlags{TGPStringFormatFlag::StringFormatFlagsNoWrap});
        format->SetLineAlignment(StringAlignmentCenter);
        graphics->SetTextRenderingHint(TextRenderingHintAntiAlias);
        IGPSolidBrushPtr textBrush = TGPSolidBrush::Create(ClockColor(FDisplayTextColor));
        const QString family = font().family();
        const TGPRectF layout{float(x0 + e + 4), float(y0 + e + 4), float(s - 2 * e - 8), float(s - 2 * e - 8)};
        // On tiny dials or with a small scale factor the integer division ends at 0, which is no
        // usable font size. The small font is half as large and so needs its own check.
        if (fontSize > 0) {
            IGPFontPtr timeFont = TGPFont::Create(family, float(fontSize), {}, TGPUnit::UnitPixel);
            const QString timeText = platform::FormatDateTime(FTimeDisplayFormat, GetClockTime());
            TGPRectF bounds = graphics->MeasureString(timeText, timeFont, layout, format);
            // Centres the text across the dial; the vertical place stays as measured with the
            // centred line alignment.
            bounds.X = float(x0) + (float(s) - bounds.Width) / 2.0f;
            graphics->DrawString(timeText, timeFont, bounds, format, textBrush);
        }
        if (fontSize / 2 > 0) {
            IGPFontPtr smallFont = TGPFont::Create(family, float(fontSize / 2), {}, TGPUnit::UnitPixel);
            // This rectangle leaves out the dial's offset, which does no harm as long as just the
            // measured width and height are used.
            const TGPRectF captionLayout{float(e + 4), float(e + 4), float(s - 2 * e - 8), float(s - 2 * e - 8)};
            if (!Caption().isEmpty()) {
                TGPRectF bounds = graphics->MeasureString(Caption(), smallFont, captionLayout, format);
                graphics->DrawString(Caption(), smallFont,
                                     TGPRectF{float(s) / 2 + float(x0) - bounds.Width / 2, float(s) / 4 + float(y0),
                                              bounds.Width, bounds.Height},
                                     format, textBrush);
            }
            if (FShowDate) {
                const QString dateText = platform::FormatDateTime(FDateDisplayFormat, GetClockTime());
                TGPRectF bounds = graphics->MeasureString(dateText, smallFont, captionLayout, format);
                graphics->DrawString(dateText, smallFont,
                                     TGPRectF{float(s) / 2 + float(x0) - bounds.Width / 2,
                                              float(s) * 0.62f + float(y0), bounds.Width, bounds.Height},
                                     format, textBrush);
            }
        }
        // Drawn after the ring, which it covers in its own colour, and before the ticks, which
        // stay visible on top.
        if (const int32_t covered = SweepMinutes(); covered > 0) {
            // The arc from the current minute over the minutes to the target.
            const int32_t a = minute;
            const int32_t b = minute + covered;
            const int32_t sweep = b < a ? b - a + 60 : std::abs(b - a);
            IGPGraphicsPathPtr arc = TGPGraphicsPath::Create();
            // Arc angles start at the right and run clockwise in degrees, so 90 is taken off to
            // make minute 0 the top: minute 30 starts at 90, and 15 minutes sweep 90 degrees.
            arc->AddArc(x0 + e / 2 + 3, y0 + e / 2 + 3, s - 2 * (e / 2) - 8, s - 2 * (e / 2) - 8,
                        float(a * 6 - 90), float(sweep * 6));
            graphics->DrawPath(TGPPen::Create(ClockColor(FSweepAngleColor), float(e)), arc);
            const double target = GetSweepAngleTime();
            int th = 0, tm = 0, ts = 0, tms = 0;
            platform::DecodeTime(target - std::floor(target), th, tm, ts, tms);
            drawHand(FDisplayTextColor, tm, 4, 2 * kThickness, true);
        }
        for (int32_t j = 0; j <= 60; ++j) {
            if (j % 5 == 0)
                drawHand(FDisplayTextColor, j, 2, kThickness + 10, true);
            else
                drawHand(FDisplayTextColor, j, 2, 2, true);
        }
    }
    // Later marks lie over earlier ones. The widest comes first, so where the three meet, the
    // wider ones still show beside the narrower.
    drawHand(FDisplayTextColor, HourPosition(), 30, 40, true);
    drawHand(FDisplayTextColor, minute, 20, 80, true);
    drawHand(FSecHandColor, second, 10, 80, true);
    // The graphics object draws on the canvas and is released before the canvas ends its painting
    // on FBuffer, which paintEvent then reads.
    graphics.reset();
    canvas.EndPaint();
}
