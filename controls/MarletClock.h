#pragma once
// An analog clock on a panel: the time as text, an optional caption and
// date, hour, minute and second marked on the rim, and optionally an arc
// from the current minute to a target time (the rest of a lesson or break).
// It repaints itself once a second and reads the time from the program's
// one clock.
#include "controls/MarletPanels.h"

#include <QImage>
#include <QString>

#include <functional>
#include <memory>

class TMarletTimer;

// The ring around the dial is the panel's FrameColor (grey for a clock).
class TMarletClock : public TMarletPanel
{
public:
    using TGetSweepAngleTimeEvent = std::function<void(TMarletClock* Sender, double& ATime)>;

    explicit TMarletClock(QWidget* AParent = nullptr);
    ~TMarletClock() override;

    const QString& DateDisplayFormat() const { return FDateDisplayFormat; }
    void SetDateDisplayFormat(const QString& Value) { Set(FDateDisplayFormat, Value); }
    const QString& TimeDisplayFormat() const { return FTimeDisplayFormat; }
    void SetTimeDisplayFormat(const QString& Value) { Set(FTimeDisplayFormat, Value); }
    TColor DisplayTextColor() const { return FDisplayTextColor; }
    void SetDisplayTextColor(TColor Value) { Set(FDisplayTextColor, Value); }
    TColor DisplayBkgrdColor() const { return FDisplayBkgrdColor; }
    void SetDisplayBkgrdColor(TColor Value) { Set(FDisplayBkgrdColor, Value); }
    int32_t FontScaleFactor() const { return FFontScaleFactor; }
    void SetFontScaleFactor(int32_t Value) { Set(FFontScaleFactor, Value); }
    TColor SecHandColor() const { return FSecHandColor; }
    void SetSecHandColor(TColor Value) { Set(FSecHandColor, Value); }
    bool ShowDate() const { return FShowDate; }
    void SetShowDate(bool Value) { Set(FShowDate, Value); }
    bool ShowSweepAngle() const { return FShowSweepAngle; }
    void SetShowSweepAngle(bool Value) { Set(FShowSweepAngle, Value); }
    TColor SweepAngleColor() const { return FSweepAngleColor; }
    void SetSweepAngleColor(TColor Value) { Set(FSweepAngleColor, Value); }
    double SweepAngleTime() const { return FSweepAngleTime; }
    void SetSweepAngleTime(double Value) { Set(FSweepAngleTime, Value); }
    int32_t TimeZoneBias() const { return FTimeZoneBias; }
    void SetTimeZoneBias(int32_t Value) { Set(FTimeZoneBias, Value); }

    TGetSweepAngleTimeEvent OnGetSweepAngleTime;

    // The target time of the arc: SweepAngleTime, as OnGetSweepAngleTime
    // may change it.
    virtual double GetSweepAngleTime();

    // What the face shows, for tests and callers.
    double GetClockTime() const;
    int32_t DialSize() const;
    int32_t DialX0() const;
    int32_t DialY0() const;
    // The rim position (in minutes, 0 .. 59) of the hour marker.
    int32_t HourPosition() const;
    // The minutes the arc covers, 0 when none is drawn.
    int32_t SweepMinutes();
    // The dial point at radius R and angle A (radians, 0 at the top).
    QPointF GetDialPoint(float R, float A) const;
    // The face as painted last (the buffer copied to the control).
    const QImage& Buffer() const { return FBuffer; }

protected:
    void paintEvent(QPaintEvent* AEvent) override;

private:
    template <class T>
    void Set(T& Field, const T& Value)
    {
        if (Field != Value) {
            Field = Value;
            update();
        }
    }
    double GetTimeOfDay() const;
    void PaintClock();

    QString FDateDisplayFormat = QStringLiteral("dd.mmm");
    QString FTimeDisplayFormat = QStringLiteral("hh:mm");
    TColor FDisplayTextColor = clWhite;
    TColor FDisplayBkgrdColor = clBlack;
    int32_t FFontScaleFactor = 100;
    TColor FSecHandColor = clRed;
    bool FShowDate = true;
    bool FShowSweepAngle = false;
    TColor FSweepAngleColor = 0xFF3366;
    double FSweepAngleTime = 0;
    int32_t FTimeZoneBias = 0;
    std::unique_ptr<TMarletTimer> FTimer;
    QImage FBuffer;
};
