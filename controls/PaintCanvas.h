#pragma once
// The drawing surface of one paint device. It owns the one QPainter that
// paints on the device; every graphics object made on the canvas shares that
// painter and sets its own state on it before each operation, so that
// several graphics objects (and the canvas's own users) can take turns on
// one device. The painter begins on first use and ends with EndPaint, before
// the device is read (pixels of an image, saving) or given to another
// painter.
#include <memory>

class QFont;
class QPaintDevice;
class QPainter;

namespace platform {

class TPaintCanvas
{
public:
    // The device is not owned and must outlive the canvas.
    explicit TPaintCanvas(QPaintDevice* device);
    ~TPaintCanvas();
    TPaintCanvas(const TPaintCanvas&) = delete;
    TPaintCanvas& operator=(const TPaintCanvas&) = delete;

    QPaintDevice* Device() const;

    // The shared painter, active on the device (begun when needed).
    QPainter* Painter();
    bool IsPainting() const;
    // Ends the painter, so that the device's contents are complete.
    void EndPaint();

    // The font selected into the canvas (what a font "from the device
    // context" takes).
    const QFont& Font() const;
    void SetFont(const QFont& font);

    // The device's resolution in dots per inch (96 when the device has none).
    double DpiX() const;
    double DpiY() const;

private:
    struct TData;
    std::unique_ptr<TData> FData;
};

} // namespace platform
