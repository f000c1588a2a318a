/*
 * Paints a plain decorative shape in one colour on a widget that takes neither mouse input nor
 * keyboard focus. The setters store a value and ask for a repaint only when it differs, and
 * paintEvent reads both fields and the widget's size afresh.
 */
#include "controls/MarletControls.h"

#include <QPainter>

TMarletBevel::TMarletBevel(QWidget* AParent) : QWidget(AParent)
{
    // Mouse events go to the widget beneath, so a bevel laid over other controls does not block
    // them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    resize(50, 50);
}

void TMarletBevel::SetShape(TMarletBevelShape Value)
{
    if (FShape == Value)
        return;
    FShape = Value;
    update();
}

void TMarletBevel::SetShapeColor(TColor Value)
{
    if (FShapeColor == Value)
        return;
    FShapeColor = Value;
    update();
}

void TMarletBevel::paintEvent(QPaintEvent*)
{
    // Red sits in the lowest byte: 0xFF8000 gives red 0, green 128 and blue 255.
    const TColor rgb = ColorToRGB(FShapeColor);
    const QColor color(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
    QPainter painter(this);
    // Width 0 makes a cosmetic pen, one pixel wide whatever the painter's scale.
    painter.setPen(QPen(color, 0));
    painter.setBrush(color);
    const int w = width();
    const int h = height();
    switch (FShape) {
    case TMarletBevelShape::cbsBox:
        // The pixels (0, 0) up to (W - 1, H - 1), right and bottom excluded.
        painter.fillRect(QRect(0, 0, w - 1, h - 1), color);
        break;
    case TMarletBevelShape::cbsFrame:
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(0, 0, w - 1, h - 1)); // outline through columns 0 and W - 1
        break;
    case TMarletBevelShape::cbsTopLine: painter.drawLine(0, 0, w - 1, 0); break;
    case TMarletBevelShape::cbsBottomLine: painter.drawLine(0, h - 1, w - 1, h - 1); break;
    case TMarletBevelShape::cbsLeftLine: painter.drawLine(0, 0, 0, h - 1); break;
    case TMarletBevelShape::cbsRightLine: painter.drawLine(w - 1, 0, w - 1, h - 1); break;
    case TMarletBevelShape::cbsSpacer: break;
    }
}
