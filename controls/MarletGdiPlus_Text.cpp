// Text layout by string format, shared by drawing, measuring and text
// paths so that what is measured is what is drawn.
#include "controls/MarletGdiPlus_Internal.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <cmath>

namespace MarletGdiPlus_ {

namespace {

// A device of 96 dpi for layouts that have none.
QPaintDevice* GdipReferenceDevice()
{
    // A function-local static is built on the first call and lives until the program ends, so the
    // pointer handed out stays valid. 3780 dots per metre times 0.0254 is about 96 dpi.
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        return image;
    }();
    return &device;
}

// Removes hot-key prefixes: "&x" becomes "x", "&&" becomes "&"; keeps
// where the prefixed characters went.
QString GdipStripPrefixes(const QString& text, std::vector<int>& marked)
{
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        // The mark is the length of the output before the character is appended, so it points into
        // the stripped text: "a&bc" gives "abc" with mark 1. A single "&" at the very end has
        // nothing to mark and is dropped.
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) {
            ++i;
            if (text[i] != QLatin1Char('&'))
                marked.push_back(int(out.size()));
        } else if (text[i] == QLatin1Char('&')) {
            continue;
        }
        out.append(text[i]);
    }
    return out;
}

// Measures a text without the white space at its end unless trailing is set; a text of blanks
// alone then has width 0.
double GdipAdvance(const QFontMetricsF& fm, const QString& s, bool trailing)
{
    if (trailing)
        return fm.horizontalAdvance(s);
    int n = int(s.size());
    while (n > 0 && s[n - 1].isSpace())
        --n;
    return fm.horizontalAdvance(s.left(n));
}

// The longest start of a text that fits a width, by characters or by words.
QString GdipTrimToWidth(const QFontMetricsF& fm, const QString& s, double width, bool words)
{
    int n = int(s.size());
    while (n > 0 && fm.horizontalAdvance(s.left(n)) > width)
        --n;
    // s[n] is the first character that did not fit. If it is a blank, the cut already falls on a
    // word end and stays. "Hello world" with room for 8 characters goes back from index 8 to the
    // blank at 5 and gives "Hello". A first word that is itself too long keeps the cut by
    // characters.
    if (words && n < s.size()) {
        int w = n;
        while (w > 0 && !s[w].isSpace())
            --w;
        if (w > 0)
            n = w;
    }
    return s.left(n);
}

} // namespace

// Works in stages: strip the prefixes, break into raw lines, keep those that fit the height, trim,
// then align. Start of a line and the Underlined marks count in the stripped text, not in rawText.
// A null format means default-constructed settings, a null device the 96 dpi one.
TTextLayoutResult LayoutText(const QString& rawText, const QFont& font, const QRectF& layout,
                             const TNativeStringFormat* format, QPaintDevice* device)
{
    TNativeStringFormat defaults;
    const TNativeStringFormat& f = format ? *format : defaults;
    if (!device)
        device = GdipReferenceDevice();
    std::vector<int> marked;
    const QString text = f.HotkeyPrefix == HotkeyPrefixNone ? rawText : GdipStripPrefixes(rawText, marked);
    const QFontMetricsF fm(font, device);
    // A width of 0 or less means unlimited, so there is nothing to wrap at.
    const bool noWrap = f.Flags.Contains(TGPStringFormatFlag::StringFormatFlagsNoWrap) || layout.width() <= 0;
    const bool lineLimit = f.Flags.Contains(TGPStringFormatFlag::StringFormatFlagsLineLimit);
    const bool trailing = f.Flags.Contains(TGPStringFormatFlag::StringFormatFlagsMeasureTrailingSpaces);

    TTextLayoutResult result;
    if (f.HotkeyPrefix == HotkeyPrefixShow)
        result.Underlined = marked;
    result.Ascent = fm.ascent();
    result.LineHeight = fm.lineSpacing();
    if (text.isEmpty()) {
        result.Bounds = QRectF(layout.left(), layout.top(), 0, 0);
        return result;
    }

    // Break into lines: at line feeds, then at the layout width.
    struct TGdipRawLine { int Start; int Length; };
    std::vector<TGdipRawLine> raw;
    int paragraphStart = 0;
    // Runs one step past the last character, so that the end of the text closes a paragraph just
    // as a line feed does. "a\n" therefore gives two lines, the second one empty.
    for (int i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != QLatin1Char('\n'))
            continue;
        int end = i;
        // A carriage return before the line feed belongs to the break: "ab\r\ncd" gives start 0,
        // length 2 and start 4, length 2.
        if (end > paragraphStart && text[end - 1] == QLatin1Char('\r'))
            --end;
        const QString paragraph = text.mid(paragraphStart, end - paragraphStart);
        if (noWrap || paragraph.isEmpty()) {
            raw.push_back({paragraphStart, int(paragraph.size())});
        } else {
            QTextLayout tl(paragraph, font, device);
            QTextOption option;
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            if (!f.TabStops.empty()) {
                QList<qreal> tabs;
                // The format holds distances between stops, while the text option wants positions
                // from the line start: offset 10 with stops 20 and 30 becomes 30 and 60.
                qreal pos = f.FirstTabOffset;
                for (float stop : f.TabStops) {
                    pos += stop;
                    tabs.append(pos);
                }
                option.setTabArray(tabs);
            }
            tl.setTextOption(option);
            tl.beginLayout();
            for (;;) {
                QTextLine line = tl.createLine();
                if (!line.isValid())
                    break;
                // A line takes in its text only when its width is set, so the length is read
                // afterwards. textStart counts from the paragraph and needs paragraphStart added.
                line.setLineWidth(layout.width());
                raw.push_back({paragraphStart + line.textStart(), line.textLength()});
            }
            tl.endLayout();
        }
        paragraphStart = i + 1;
    }

    // The lines that fit the height: partly visible ones too unless the
    // format limits to whole lines; at least one.
    size_t shown = raw.size();
    if (layout.height() > 0) {
        shown = 0;
        while (shown < raw.size()) {
            const double top = shown * result.LineHeight;
            const double bottom = top + result.LineHeight;
            if (lineLimit ? bottom > layout.height() + 1e-6 : top >= layout.height())
                break;
            ++shown;
        }
        if (shown == 0 && !lineLimit && !raw.empty())
            shown = 1;
    }
    const bool cut = shown < raw.size();

    for (size_t i = 0; i < shown; ++i) {
        TTextLine line;
        line.Start = raw[i].Start;
        line.Length = raw[i].Length;
        line.Text = text.mid(line.Start, line.Length);
        while (line.Text.endsWith(QLatin1Char('\n')) || line.Text.endsWith(QLatin1Char('\r')))
            line.Text.chop(1);
        const bool last = i + 1 == shown;
        // Blanks at the end do not count here, so a wrapped line whose last blank hangs over the
        // edge is not trimmed.
        const bool tooWide = layout.width() > 0 && GdipAdvance(fm, line.Text, false) > layout.width();
        if ((last && cut) || tooWide) {
            // The rest does not fit: trim the last line shown.
            QString rest = text.mid(line.Start);
            if (!(last && cut))
                rest = line.Text;
            rest.replace(QLatin1Char('\n'), QLatin1Char(' '));
            const double width = layout.width() > 0 ? layout.width() : 1e9;
            switch (f.Trimming) {
            case StringTrimmingCharacter: line.Text = GdipTrimToWidth(fm, line.Text, width, false); break;
            case StringTrimmingWord: line.Text = GdipTrimToWidth(fm, line.Text, width, true); break;
            case StringTrimmingEllipsisCharacter:
            case StringTrimmingEllipsisWord:
                line.Text = fm.elidedText(rest, Qt::ElideRight, width);
                break;
            case StringTrimmingEllipsisPath: line.Text = fm.elidedText(rest, Qt::ElideMiddle, width); break;
            default: break;
            }
            // Text elided from rest can be longer than the raw line, so Length may shrink here but
            // never grow.
            if (f.Trimming != StringTrimmingNone)
                line.Length = std::min<int>(line.Length, int(line.Text.size()));
        }
        line.Width = GdipAdvance(fm, line.Text, trailing);
        result.Lines.push_back(line);
        result.CodepointsFitted += line.Length;
    }
    result.LinesFilled = int(result.Lines.size());

    // Place the lines by the alignments; a side of 0 aligns about the origin.
    // Right-to-left text exchanges near and far.
    TGPStringAlignment align = f.Align;
    if (f.Flags.Contains(TGPStringFormatFlag::StringFormatFlagsDirectionRightToLeft) && align != StringAlignmentCenter)
        align = align == StringAlignmentNear ? StringAlignmentFar : StringAlignmentNear;
    const double total = result.Lines.size() * result.LineHeight;
    double top = layout.top();
    // Three lines of 20 in a height of 100 start 20 below the top when centred and 40 below when
    // far. A block taller than the layout gets a negative offset when centred and sticks out
    // equally at both ends.
    if (f.LineAlign == StringAlignmentCenter)
        top = layout.height() > 0 ? layout.top() + (layout.height() - total) / 2 : layout.top() - total / 2;
    else if (f.LineAlign == StringAlignmentFar)
        top = layout.height() > 0 ? layout.bottom() - total : layout.top() - total;
    QRectF bounds;
    for (size_t i = 0; i < result.Lines.size(); ++i) {
        TTextLine& line = result.Lines[i];
        double x = layout.left();
        if (align == StringAlignmentCenter)
            x = layout.width() > 0 ? layout.left() + (layout.width() - line.Width) / 2 : layout.left() - line.Width / 2;
        else if (align == StringAlignmentFar)
            x = layout.width() > 0 ? layout.right() - line.Width : layout.left() - line.Width;
        const double lineTop = top + i * result.LineHeight;
        // Origin lies on the baseline, not at the top of the line box; the bounds use the box.
        line.Origin = QPointF(x, lineTop + result.Ascent);
        const QRectF r(x, lineTop, line.Width, result.LineHeight);
        bounds = i == 0 ? r : bounds.united(r);
    }
    if (result.Lines.empty())
        bounds = QRectF(layout.left(), layout.top(), 0, 0);
    result.Bounds = bounds;
    return result;
}

} // namespace MarletGdiPlus_
