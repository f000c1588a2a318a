// The timetable grid: row and column headers, corners, banner, the calendar
// band and its event buttons, and the header highlight of the focus.
#include "controls/SchedGrd2.h"

#include "controls/MarletButton.h"
#include "controls/PaintCanvas.h"
#include "controls/SchedGrd2Draw.h"

#include <QFont>
#include <QImage>
#include <QPalette>

#include <algorithm>

namespace SchedGrd2Headers_ {

// Takes the right and bottom edges as x plus width and y plus height, so they lie just outside the
// rectangle. QRect::right() would give one less: a QRect at x 10 with width 5 becomes Left 10,
// Right 15, not 14.
TRect ToTRect(const QRect& R)
{
    return TRect{R.x(), R.y(), R.x() + R.width(), R.y() + R.height()};
}

// The header font at the size of the grid font.
QFont HeaderFont(const QFont& AHeaderFont, const QFont& AGridFont)
{
    // A font sized in pixels reports a point size of -1. The header font then keeps its own size.
    QFont f = AHeaderFont;
    if (AGridFont.pointSize() > 0)
        f.setPointSize(AGridFont.pointSize());
    return f;
}

} // namespace SchedGrd2Headers_

// Measures FLeftHeaderPattern in the header font on a one-pixel scratch image, so it needs no
// running paint pass. A width of zero or less is left alone, so measuring does not bring a hidden
// header back.
void TScheduleGrid2::UpdateLeftHeaderWidth()
{
    if (FLeftHeaderWidth <= 0)
        return;
    QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    platform::TPaintCanvas paintCanvas(&scratch);
    TGridCanvas canvas(&paintCanvas);
    canvas.Font = SchedGrd2Headers_::HeaderFont(*FLeftHeaderFont, font());
    TGPRectF bounds;
    GridMeasureTextGP(canvas, FLeftHeaderPattern, TRect{1, 1, 1000, 200}, 0, 0, true, bounds);
    paintCanvas.EndPaint();
    // The fraction is cut off, the result raised to at least 40, and 4 pixels added: 63.9 gives
    // 67, and 25.7 gives 44.
    const int32_t width = std::max(40, int32_t(bounds.Width)) + 4;
    if (width != FLeftHeaderWidth)
        SetLeftHeaderWidth(width);
}

// The result is the last column itself, not one past it, so callers loop with <=. With FLeftCol 2,
// FVisibleCols 5 and FColCount 6 it is 5. Without visible columns it falls below FLeftCol and
// those loops do not run.
int32_t TScheduleGrid2::LastHeaderCol(bool ForCalendar) const
{
    const int32_t last = std::min(FLeftCol + FVisibleCols, FColCount) - 1;
    // With 5 days in the week layout the calendar band ends at column 4 at the latest. The top
    // headers stop there too, unless FClipboardColCount is not 0; then they go on over the further
    // columns.
    if (FLayout == TScheduleGridLayout::loWeek && FDaysCount > 0 && (ForCalendar || FClipboardColCount == 0))
        return std::min(FDaysCount - 1, last);
    return last;
}

// Inner returns the face less one pixel on each side, so a caller's text keeps off the edges. The
// brush and pen colours stay changed afterwards; a caller must set its own before drawing on.
void TScheduleGrid2::PaintButtonFace(const TRect& R, TColor AColor, TRect& Inner)
{
    // A raised face: the fill, a light edge top and left, a dark edge
    // bottom and right.
    TGridCanvas& c = *FCanvas;
    c.BrushColor = AColor;
    GridFillRectGP(c, R, false, 255);
    c.PenColor = GridAdjustLuma(AColor, 40);
    GridDrawLineGP(c, R.Left, R.Top, R.Right - 1, R.Top, 1, DashStyleSolid, 100);
    GridDrawLineGP(c, R.Left, R.Top, R.Left, R.Bottom - 1, 1, DashStyleSolid, 100);
    c.PenColor = GridAdjustLuma(AColor, -80);
    GridDrawLineGP(c, R.Left, R.Bottom - 1, R.Right - 1, R.Bottom - 1, 1, DashStyleSolid, 100);
    GridDrawLineGP(c, R.Right - 1, R.Top, R.Right - 1, R.Bottom - 1, 1, DashStyleSolid, 100);
    Inner = TRect{R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1};
}

// Needs FCanvas to be set, since the four steps use it without asking. Their order matters where
// rectangles overlap: the calendar cells come last and reach one pixel beyond their own
// rectangles.
void TScheduleGrid2::PaintHeaders()
{
    PaintLeftHeaders();
    PaintTopLeftCorner();
    PaintTopHeaders();
    PaintCalendarHeaders();
}

// The corner over the left banner and the headers of the visible rows.
void TScheduleGrid2::PaintLeftHeaders()
{
    using namespace SchedGrd2Headers_;
    TGridCanvas& c = *FCanvas;
    if (FLeftBannerWidth > 0 && GetHeadersHeight() > 0 && ClipTouches(GetBannerCornerRect())) {
        const TRect corner = ToTRect(GetBannerCornerRect());
        TRect inner;
        if (FFlatGrid) {
            c.BrushColor = FHeaderBkgrdColor;
            c.PenColor = FFrameColor;
            GridFillRectGP(c, corner, true, 255);
        } else {
            PaintButtonFace(corner, FHeaderBkgrdColor, inner);
        }
    }
    // One past the last row: FTopRow 8 with 5 visible rows of 10 paints rows 8 and 9.
    const int32_t lastRow = std::min(FTopRow + FVisibleRows, FRowCount);
    // clNone asks for the row's own colours; PaintHeaderFocus passes a real colour here instead.
    for (int32_t r = FTopRow; r < lastRow; ++r)
        PaintLeftHeader(r, clNone, 255);
}

// The top-left corner, under the data button when that is shown.
void TScheduleGrid2::PaintTopLeftCorner()
{
    using namespace SchedGrd2Headers_;
    TGridCanvas& c = *FCanvas;
    const TRect corner = ToTRect(GetCornerRect());
    if (!ClipTouches(GetCornerRect()))
        return;
    if (FFlatGrid) {
        c.BrushColor = FHeaderBkgrdColor;
        c.PenColor = FFrameColor;
        GridFillRectGP(c, corner, true, 255);
    } else {
        TRect inner;
        PaintButtonFace(corner, FHeaderBkgrdColor, inner);
    }
}

void TScheduleGrid2::PaintTopHeaders()
{
    if (FTopHeaderHeight > 0)
        for (int32_t col = FLeftCol; col <= LastHeaderCol(false); ++col)
            PaintTopHeader(col, clNone);
}

// The calendar band cell of every visible column.
void TScheduleGrid2::PaintCalendarHeaders()
{
    using namespace SchedGrd2Headers_;
    if (FTopHeaderHeight <= 0 || GetCalendarBandHeight() <= 0)
        return;
    TGridCanvas& c = *FCanvas;
    for (int32_t col = FLeftCol; col <= LastHeaderCol(true); ++col) {
        if (!ClipTouches(GetCalendarHeaderRect(col)))
            continue;
        QString text1, text2;
        TColor highlight = clDefault;
        // Only the highlight is used here. The two texts are drawn by PaintTopHeader, which asks
        // for them again.
        DoGetTopHeaderAttr(col, FDataIndex, text1, text2, highlight);
        if (highlight == clDefault)
            highlight = FHeaderBkgrdColor;
        // The week and year layouts mark the column given by FMarkDayIndex; the others mark the
        // focus column.
        const bool dayLike = FLayout == TScheduleGridLayout::loWeek || FLayout == TScheduleGridLayout::loYear;
        const bool marked = dayLike ? col == FMarkDayIndex : col == FCol;
        TRect r = ToTRect(GetCalendarHeaderRect(col));
        // Reaches one pixel into the neighbours left, right and above, so that the frames overlap:
        // edges 100 and 150 become 99 and 151. The bottom stays where it is.
        r = TRect{r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom};
        c.BrushColor = marked ? FHeaderMarkBkgrdColor : highlight;
        c.PenColor = FFrameColor;
        GridFillRectGP(c, r, true, 255);
    }
}

// Paints one row header: it fits the font to the row, fills the background, then adds the text
// parts and the banner strip. Highlight replaces the background unless it is clNone. Alpha counts
// only in the flat style; the raised face is filled opaquely.
void TScheduleGrid2::PaintLeftHeader(int32_t ARow, TColor Highlight, uint8_t Alpha)
{
    using namespace SchedGrd2Headers_;
    // Header and banner are tested as one area, because both are painted below and either may be
    // the part that needs it.
    if (!ClipTouches(GetLeftHeaderRect(ARow).united(GetLeftBannerRect(ARow))))
        return;
    TGridCanvas& c = *FCanvas;
    // The canvas is shared by the whole pass, so font and font colour are put back at the end. Pen
    // and brush are not.
    const QFont keepFont = c.Font;
    const TColor keepColor = c.FontColor;
    QString text;
    TColor banner, line, highlight;
    DoGetLeftHeaderAttr(ARow, text, banner, line, highlight);
    c.Font = HeaderFont(*FLeftHeaderFont, font());
    const int32_t rowHeight = CellHeight() * FSubRowCount;
    int32_t h = GetTextHeight(TRect{1, 1, 201, 1 + rowHeight}, true, QString());
    // A line must leave 2 pixels of the row free. In a row of 20 a height of 18 keeps the font,
    // while 19 drops it to 6 points. The height is then measured again, as the placing below
    // depends on it.
    if (h > rowHeight - 2) {
        c.Font.setPointSize(6);
        h = GetTextHeight(TRect{1, 1, 201, 1 + rowHeight}, true, QString());
    }
    TRect r = ToTRect(GetLeftHeaderRect(ARow));
    r.Top -= 1;
    if (FFlatGrid) {
        // Two names that differ only in case: highlight is the row's own colour, Highlight the
        // caller's, and the caller's wins.
        TColor back = highlight == clDefault ? FHeaderBkgrdColor : highlight;
        if (Highlight != clNone)
            back = Highlight;
        c.BrushColor = back;
        c.PenColor = FFrameColor;
        GridFillRectGP(c, r, true, Alpha);
        c.FontColor = GridContrastTextColor(back, clBlack);
        // Closes each day with a heavier, darker line under its last row. With FPosPerDay 8 these
        // are rows 7, 15, 23 and so on.
        if (FLayout != TScheduleGridLayout::loWeek && FPosPerDay > 0 && (ARow + 1) % FPosPerDay == 0) {
            c.PenColor = GridAdjustLuma(FFrameColor, -80);
            GridDrawLineGP(c, r.Left, r.Bottom - 1, r.Right - 1, r.Bottom - 1, 2, DashStyleSolid, 100);
        }
    } else {
        const TColor back = Highlight != clNone ? Highlight : FHeaderBkgrdColor;
        TRect inner;
        PaintButtonFace(r, back, inner);
        r = inner;
        c.FontColor = GridContrastTextColor(back, clBlack);
    }
    // The edges before padding are kept, as the height test and the right edge below are reckoned
    // from them.
    const int32_t oldTop = r.Top, oldLeft = r.Left;
    r.Top += 2;
    r.Left += 2;
    r.Right -= 2;
    // Too low a row gets neither text nor banner. From Top 100 to Bottom 120 there are 18 usable
    // pixels, so a height of 18 still fits.
    if (r.Bottom - oldTop - 2 >= h) {
        r.Right = oldLeft + FLeftHeaderWidth - 2;
        // Parts split at "\n": first left, second right on the next line,
        // further parts right at the top.
        const QStringList parts = text.split(QStringLiteral("\\n"));
        // The separator is a backslash followed by the letter n, not a line break. With h 15, four
        // parts go like this: the first at the top left, the second 15 lower at the left, the
        // third at the top right, the fourth 15 lower at the right. With only two parts, the
        // second is the last and stands right on the lower line.
        int32_t cursor = r.Top;
        for (int32_t i = 0; i + 1 < parts.size(); ++i) {
            // A part without room is left out and the cursor stays, so the next part is tried at
            // the same height.
            if (r.Bottom - cursor < h)
                continue;
            const uint8_t align = i <= 1 ? 0 : 2;
            GridDrawTextGP(c, parts.at(i), TRect{r.Left, cursor, r.Right, cursor + h}, align, 0, true);
            cursor += i == 1 ? -h : h;
        }
        // split() returns at least one part even for an empty text, so last() is valid here.
        const QString& last = parts.last();
        // The last part needs two spare pixels: with the cursor at 2 and h 15, Bottom must be at
        // least 19.
        if (h < r.Bottom - cursor - 1)
            GridDrawTextGP(c, last, TRect{r.Left, cursor, r.Right, cursor + h}, parts.size() == 1 ? 0 : 2, 0, true);
        if (FLeftBannerWidth > 0) {
            const TRect b = ToTRect(GetLeftBannerRect(ARow));
            c.BrushColor = banner;
            GridFillRectGP(c, b, false, 255);
            c.PenColor = FFrameColor;
            // Starts one pixel above the strip, to join the line of the row before.
            GridDrawLineGP(c, b.Right - 1, b.Top - 1, b.Right - 1, b.Bottom - 1, 1, DashStyleSolid, 100);
            GridDrawLineGP(c, b.Right - 1, b.Bottom - 1, b.Left - 1, b.Bottom - 1, 1, DashStyleSolid, 100);
        }
    }
    c.Font = keepFont;
    c.FontColor = keepColor;
}

// Paints one column header, with text1 centred and text2 bold at the left of the same rectangle.
// PaintTopHeaders passes clNone for the plain look, PaintHeaderFocus the focus colour. The canvas
// font and its colour are restored at the end.
void TScheduleGrid2::PaintTopHeader(int32_t ACol, TColor Highlight)
{
    using namespace SchedGrd2Headers_;
    if (FTopHeaderHeight <= 0 || !ClipTouches(GetTopHeaderRect(ACol)))
        return;
    TGridCanvas& c = *FCanvas;
    const QFont keepFont = c.Font;
    const TColor keepColor = c.FontColor;
    QString text1, text2;
    TColor highlight = clDefault;
    DoGetTopHeaderAttr(ACol, FDataIndex, text1, text2, highlight);
    TRect r = ToTRect(GetTopHeaderRect(ACol));
    if (highlight == clDefault)
        highlight = FHeaderBkgrdColor;
    // The focus highlight shows in both styles; the raised style would
    // otherwise never show the header focus.
    if (Highlight != clNone)
        highlight = Highlight;
    if (!FFlatGrid) {
        TRect inner;
        PaintButtonFace(r, highlight, inner);
        r = inner;
    } else {
        r = TRect{r.Left - 1, r.Top, r.Right + 1, r.Bottom};
        c.BrushColor = highlight;
        c.PenColor = FFrameColor;
        GridFillRectGP(c, r, true, 255);
    }
    c.Font = HeaderFont(*FTopHeaderFont, font());
    c.FontColor = GridContrastTextColor(highlight, clBlack);
    // A column too narrow for two capital letters gets the 6 point font.
    if (r.Right - r.Left < GetTextWidth(r, true, QStringLiteral("XX")))
        c.Font.setPointSize(6);
    r.Left += 4;
    // After the left margin of 4, text1 needs more than 10 pixels: a width of 15 shows it, 14 does
    // not. text2 does not depend on this.
    if (r.Right - r.Left > 10)
        GridDrawTextGP(c, text1, r, 1, 1, true);
    if (!text2.isEmpty()) {
        c.Font.setBold(true);
        GridDrawTextGP(c, text2, r, 0, 1, true);
    }
    c.Font = keepFont;
    c.FontColor = keepColor;
}

void TScheduleGrid2::PaintHeaderFocus()
{
    // Without a canvas the method also leaves the remembered highlights as they were.
    if (!FShowHeaderFocus || !FCanvas)
        return;
    // This runs at the end of a pass, which painted every header plainly
    // already: only the highlighted ones are painted again. Painting the
    // old header plainly a second time would blend its anti-aliased edges
    // once more and make the picture depend on where the focus was before.
    if (FCol == -1 && FCurrentColHighlight != -1 && FCurrentColHighlight >= FLeftCol
        && FCurrentColHighlight <= LastHeaderCol(false))
        PaintTopHeader(FCurrentColHighlight, FHeaderFocusColor);
    if (FCol != -1 && FCol >= FLeftCol && FCol <= LastHeaderCol(false))
        PaintTopHeader(FCol, FHeaderFocusColor);
    // Kept only for a real column, so that the last one stays highlighted while FCol is -1. The
    // row below has no such memory: with FRow at -1 no row is highlighted.
    if (FCol != -1)
        FCurrentColHighlight = FCol;
    if (FRow != -1 && FRow >= FTopRow && FRow < FTopRow + FVisibleRows)
        PaintLeftHeader(FRow, FHeaderFocusColor, 255);
    FCurrentRowHighlight = FRow;
}

// ---------------------------------------------------------------------------
// Calendar buttons

void TScheduleGrid2::BuildCalendarButtons()
{
    // Gives every event in the shown columns a button and refreshes its look. An existing button
    // is used again, so repeated calls do not pile up widgets. Showing them is left to
    // PlaceCalendarButtons.
    if (FCalendarRowsCount == 0 || FTopHeaderHeight <= 0)
        return;
    for (int32_t col = FLeftCol; col <= LastHeaderCol(true); ++col)
        for (int32_t row = 0; row < FCalendarRowsCount; ++row) {
            TCalEvent* event = FEvents->Find(col, row);
            if (!event)
                continue;
            TMarletButton* button = event->Button();
            if (!button) {
                button = new TMarletButton(this);
                // Hidden until PlaceCalendarButtons has given it a place; otherwise it could
                // appear at a wrong spot first.
                button->hide();
                event->SetButton(button);
            }
            // Lets a click handler get from the button back to its event. It is set on every
            // build, as an event's index can change.
            button->setProperty("eventIndex", FEvents->IndexOf(event));
            button->SetCaption(event->Caption());
            button->SetMargin(4);
            button->SetColor(event->Color());
            button->SetColorTo(event->Color());
            button->SetColorHot(GridAdjustLuma(event->Color(), -20));
            button->SetColorHotTo(GridAdjustLuma(event->Color(), -20));
            QPalette palette = button->palette();
            palette.setColor(QPalette::ButtonText, ColorToQColor(GridContrastTextColor(event->Color(), clBlack)));
            button->setPalette(palette);
            // The handler is looked up when the click comes, so one assigned after this build is
            // still called.
            button->OnClick = [this](TMarletButton* Sender) {
                if (OnEventClick)
                    OnEventClick(Sender);
            };
            button->OnMouseEnter = [this](TMarletButton* Sender) {
                if (OnEventMouseEnter)
                    OnEventMouseEnter(Sender);
            };
            button->OnMouseLeave = [this](TMarletButton* Sender) {
                if (OnEventMouseLeave)
                    OnEventMouseLeave(Sender);
            };
        }
}

// Works on the buttons BuildCalendarButtons has made; events without one are passed over.
void TScheduleGrid2::PlaceCalendarButtons()
{
    if (FTopHeaderHeight == 0)
        return;
    for (const auto& event : *FEvents) {
        TMarletButton* button = event->Button();
        if (!button)
            continue;
        if (event->Col() < FVisibleCols) {
            const QRect r = GetCalendarHeaderRect(event->Col());
            // Rows are 26 pixels apart and buttons 24 high, which leaves a gap of 2: row 0 starts
            // at 1 below the band's top, row 1 at 27.
            button->setGeometry(r.x() + 1, r.y() + event->Row() * 26, r.width() - 4, 24);
            button->show();
        } else {
            button->hide();
        }
    }
}

// The buttons go before the events, because the events are the way to reach them. Deleting a null
// button does nothing.
void TScheduleGrid2::ResetCalendarButtons()
{
    for (const auto& event : *FEvents) {
        delete event->Button();
        event->SetButton(nullptr);
    }
    FEvents->Clear();
}
