#pragma once
// Text drawn and measured through the drawing library, with the canvas's
// font: ClearType grid fitting and anti-aliasing, the layout rectangle
// aligned horizontally and vertically.
#include "controls/MarletGdiPlus.h"
#include "controls/VclColors.h"

#include <QRect>
#include <QString>

enum class TAlignment;
enum class TTextLayout { tlTop, tlCenter, tlBottom };

namespace platform {
class TPaintCanvas;
}

// Draws AText in ARect in the canvas font and AFontColor; without
// WordWrap the text stays on one line.
void DrawTextGP(platform::TPaintCanvas* Canvas, const QString& Text, const QRect& Rect, TAlignment Alignment,
                TTextLayout Layout, bool WordWrap, TColor FontColor);
// The bounding rectangle of AText laid out (wrapping) in ARect.
void MeasureTextGP(platform::TPaintCanvas* Canvas, const QString& Text, const QRect& Rect, TAlignment Alignment,
                   TTextLayout Layout, TGPRectF& Bounds);
