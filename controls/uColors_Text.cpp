/*
 * Draws and measures text on a paint canvas through the GDI+ style graphics interfaces. Both entry
 * points build their graphics, font, layout rectangle and format with the same helpers, so
 * measured and drawn text share font and rendering settings. The font comes from the canvas at the
 * time of the call, so it must be set there beforehand.
 */
#include "controls/uColors_Text.h"

#include "controls/PaintCanvas.h"
#include "controls/SchedGrd2.h"
#include "controls/uColors.h"

#include <QFont>

namespace uColors_Text_ {

IGPFontPtr CanvasFont(platform::TPaintCanvas* Canvas)
{
    const QFont& font = Canvas->Font();
    TGPFontStyle style;
    if (font.bold())
        style.Include(TGPFontStyleEntry::FontStyleBold);
    if (font.italic())
        style.Include(TGPFontStyleEntry::FontStyleItalic);
    if (font.underline())
        style.Include(TGPFontStyleEntry::FontStyleUnderline);
    // Qt reports a point size of -1 for a font set in pixels, so the pixel size is converted at 96
    // dots per inch: 12 pixels become 9 points.
    const float size = font.pointSizeF() > 0 ? float(font.pointSizeF()) : float(font.pixelSize()) * 72.0f / 96.0f;
    return TGPFont::Create(font.family(), size, style, TGPUnit::UnitPoint);
}

IGPStringFormatPtr TextFormat(TAlignment Alignment, TTextLayout Layout, bool WordWrap)
{
    TGPStringFormatFlags flags;
    if (!WordWrap)
        flags.Include(TGPStringFormatFlag::StringFormatFlagsNoWrap);
    IGPStringFormatPtr format = TGPStringFormat::Create(flags);
    switch (Alignment) {
    case TAlignment::taRightJustify: format->SetAlignment(StringAlignmentFar); break;
    case TAlignment::taCenter: format->SetAlignment(StringAlignmentCenter); break;
    default: format->SetAlignment(StringAlignmentNear); break;
    }
    switch (Layout) {
    case TTextLayout::tlCenter: format->SetLineAlignment(StringAlignmentCenter); break;
    case TTextLayout::tlBottom: format->SetLineAlignment(StringAlignmentFar); break;
    default: format->SetLineAlignment(StringAlignmentNear); break;
    }
    return format;
}

IGPGraphicsPtr TextGraphics(platform::TPaintCanvas* Canvas)
{
    IGPGraphicsPtr graphics = TGPGraphics::Create(Canvas);
    // Set for measuring as well as drawing, since the rendering hint can affect glyph widths.
    graphics->SetTextRenderingHint(TextRenderingHintClearTypeGridFit);
    graphics->SetSmoothingMode(SmoothingModeAntiAlias);
    return graphics;
}

TGPRectF LayoutRect(const QRect& Rect)
{
    // Uses width and height because QRect's right and bottom lie one pixel short of the true edge.
    return TGPRectF{float(Rect.left()), float(Rect.top()), float(Rect.width()), float(Rect.height())};
}

} // namespace uColors_Text_

void DrawTextGP(platform::TPaintCanvas* Canvas, const QString& Text, const QRect& Rect, TAlignment Alignment,
                TTextLayout Layout, bool WordWrap, TColor FontColor)
{
    IGPGraphicsPtr graphics = uColors_Text_::TextGraphics(Canvas);
    // ColorToARGB resolves system colours, so FontColor may be one such as clWindowText.
    IGPBrushPtr brush = TGPSolidBrush::Create(TGPColor(ColorToARGB(FontColor)));
    graphics->DrawString(Text, uColors_Text_::CanvasFont(Canvas), uColors_Text_::LayoutRect(Rect),
                         uColors_Text_::TextFormat(Alignment, Layout, WordWrap), brush);
}

void MeasureTextGP(platform::TPaintCanvas* Canvas, const QString& Text, const QRect& Rect, TAlignment Alignment,
                   TTextLayout Layout, TGPRectF& Bounds)
{
    IGPGraphicsPtr graphics = uColors_Text_::TextGraphics(Canvas);
    // Measures with wrapping on, so Rect's width decides the line breaks and Bounds can differ
    // from what DrawTextGP covers with WordWrap off.
    Bounds = graphics->MeasureString(Text, uColors_Text_::CanvasFont(Canvas), uColors_Text_::LayoutRect(Rect),
                                     uColors_Text_::TextFormat(Alignment, Layout, true));
}
