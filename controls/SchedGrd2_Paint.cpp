// The timetable grid: the paint pass, cells, items, lines, labels and arrows.
// A pass paints the whole picture into an off-screen image as large as the
// widget (in device pixels), which the paint event then shows.
#include "controls/SchedGrd2.h"

#include "controls/MarletButton.h"
#include "controls/PaintCanvas.h"
#include "controls/SchedGrd2Draw.h"
#include "foundation/MarletMatrix.h"

#include <QFont>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace SchedGrd2Paint_ {

TRect ToTRect(const QRect& R)
{
    return TRect{R.x(), R.y(), R.x() + R.width(), R.y() + R.height()};
}

int32_t Width(const TRect& R)
{
    return R.Right - R.Left;
}

int32_t Height(const TRect& R)
{
    return R.Bottom - R.Top;
}

void Fill(TGridCanvas& C, const TRect& R, TColor AColor)
{
    C.BrushColor = AColor;
    GridFillRectGP(C, R, false, 255);
}

// Keeps the canvas font across a block that changes it.
struct TFontKeeper
{
    explicit TFontKeeper(TGridCanvas& C) : Canvas(C), Font(C.Font), Color(C.FontColor) {}
    ~TFontKeeper()
    {
        Canvas.Font = Font;
        Canvas.FontColor = Color;
    }
    TGridCanvas& Canvas;
    QFont Font;
    TColor Color;
};

} // namespace SchedGrd2Paint_

void TScheduleGrid2::SetGridFont(const QFont& Value)
{
    setFont(Value);
    UpdateLeftHeaderWidth();
    Repaint();
}

void TScheduleGrid2::SetImageList(const std::vector<QImage>* Value)
{
    FImageList = Value;
    FImageCache.clear();
    Repaint();
}

void TScheduleGrid2::SetButtonImageList(const std::vector<QImage>* Value)
{
    FButtonImageList = Value;
    for (int i = int(TButtonType::btHZoomMinus); i <= int(TButtonType::btVIncFontSize); ++i) {
        TMarletButton* button = FChildControls->Buttons(TButtonType(i));
        button->SetImages(Value);
        button->SetImageIndex(i);
        button->SetShowCaption(Value == nullptr);
    }
}

const QImage& TScheduleGrid2::RenderContent()
{
    RenderBuffer();
    // Repaints still queued for the widget only need to show this picture.
    if (isVisible() && FUpdating <= 0)
        FFreshRects.assign(1, rect());
    return *FBuffer;
}

const QImage* TScheduleGrid2::ContentImage()
{
    if (!isVisible() && !FBufferValid && FUpdating <= 0)
        RenderBuffer();
    return FBuffer.get();
}

void TScheduleGrid2::UpdateContent()
{
    if (FUpdating > 0)
        return;
    // The pass runs inside the paint event when the grid is on screen; what
    // earlier partial repaints brought into the buffer is out of date now.
    FFreshRects.clear();
    // A grid off screen is painted when it is shown (or its picture asked
    // for): the views fill several before the window first appears.
    if (isVisible())
        repaint();
    else
        FBufferValid = false;
}

void TScheduleGrid2::paintEvent(QPaintEvent* AEvent)
{
    QPainter painter(this);
    // What partial repaints already brought into the buffer is only shown;
    // anything else (a host's update, an uncovered window) paints a full pass.
    if (FUpdating <= 0 && FBufferValid && CanPaintPartially()) {
        QRegion fresh;
        for (const QRect& r : FFreshRects)
            fresh += r;
        // Beneath the child controls the picture is hidden: a scroll bar
        // that moved asks for the grid under it, which the buffer holds.
        QRegion children;
        for (const QObject* child : this->children())
            if (const auto* widget = qobject_cast<const QWidget*>(child); widget && widget->isVisible() && !widget->isWindow())
                children += widget->geometry();
        const QRegion rest = AEvent->region() - fresh;
        if ((!FFreshRects.empty() && rest.isEmpty()) || (rest - children).isEmpty()) {
            painter.drawImage(0, 0, *FBuffer);
            if (!(AEvent->region() - children).isEmpty())
                FFreshRects.clear();
            return;
        }
    }
    PaintContent(painter);
}

void TScheduleGrid2::PaintContent(QPainter& Painter)
{
    if (FUpdating > 0) {
        if (FBuffer)
            Painter.drawImage(0, 0, *FBuffer);
        return;
    }
    RenderBuffer();
    Painter.drawImage(0, 0, *FBuffer);
}

void TScheduleGrid2::RenderBuffer()
{
    if (FUpdating > 0)
        return;
    ++FPaintCount;
    // The buffer follows the widget and its screen's pixel ratio, so tall
    // grids, a second monitor and high DPI stay whole.
    const qreal dpr = devicePixelRatioF();
    const QSize need(std::max(1, int(std::ceil(width() * dpr))), std::max(1, int(std::ceil(height() * dpr))));
    if (!FBuffer || FBuffer->size() != need) {
        FBuffer = std::make_unique<QImage>(need, QImage::Format_ARGB32_Premultiplied);
        FBuffer->setDevicePixelRatio(dpr);
    }
    PaintPasses(nullptr);
    FBufferValid = true;
    FFreshRects.clear();
    FPaintedLook = CaptureFocusLook();
}

void TScheduleGrid2::PaintPasses(const std::vector<QRect>* AClips)
{
    platform::TPaintCanvas paintCanvas(FBuffer.get());
    TGridCanvas canvas(&paintCanvas);
    canvas.Font = font();
    // Hatches are laid from the origin of the whole content, not of the
    // widget: a scrolled picture keeps their phase where its pixels moved.
    canvas.Graphics().SetRenderingOrigin(-(CellWidth() + FColSpace) * FSubColCount * FLeftCol,
                                         -CellHeight() * FSubRowCount * FTopRow);
    FCanvas = &canvas;
    struct TCanvasReset
    {
        TScheduleGrid2* Grid;
        ~TCanvasReset() { Grid->FCanvas = nullptr; }
    } reset{this};
    if (!AClips) {
        PaintPass(nullptr);
    } else {
        for (const QRect& r : *AClips) {
            ++FPartialPaintCount;
            PaintPass(&r);
        }
    }
    paintCanvas.EndPaint();
}

bool TScheduleGrid2::CanPaintPartially() const
{
    if (!FBuffer || !FBufferValid || FUpdating > 0)
        return false;
    // A clip at a fractional pixel ratio would cut through device pixels
    // differently from the full pass.
    const qreal dpr = devicePixelRatioF();
    if (dpr != std::floor(dpr) || FBuffer->devicePixelRatio() != dpr)
        return false;
    const QSize need(std::max(1, int(std::ceil(width() * dpr))), std::max(1, int(std::ceil(height() * dpr))));
    return FBuffer->size() == need;
}

bool TScheduleGrid2::ClipTouches(const QRect& ARect) const
{
    // Anti-aliased edges reach a pixel beyond their rectangle.
    return !FHasPassClip || FPassClip.intersects(ARect.adjusted(-2, -2, 2, 2));
}

bool TScheduleGrid2::CellRangeFor(const QRect& AClip, int32_t& AFromCol, int32_t& AToCol, int32_t& AFromRow,
                                  int32_t& AToRow) const
{
    const int32_t lastCol = std::min(FLeftCol + FVisibleCols, FColCount) - 1;
    const int32_t lastRow = std::min(FTopRow + FVisibleRows, FRowCount) - 1;
    const int32_t colWidth = (CellWidth() + FColSpace) * FSubColCount;
    const int32_t rowHeight = CellHeight() * FSubRowCount;
    // How far a cell's painting reaches beyond the cell: anti-aliased edges
    // and the row line a pixel or two sideways and down (and the top of the
    // label of the row below), the grid line a pixel up, and a label box
    // over the top edge of the cell up into the row above.
    const bool labels = FShowLabel && FLabels->Count() > 0;
    const int32_t up = labels ? CellHeight() + 3 : 3;
    AFromCol = AFromRow = INT32_MAX;
    AToCol = AToRow = -1;
    for (int32_t c = FLeftCol; c <= lastCol; ++c) {
        const int32_t x = GetColLeft(c, 0);
        if (x + colWidth + 3 > AClip.left() && x - 3 <= AClip.right()) {
            AFromCol = std::min(AFromCol, c);
            AToCol = std::max(AToCol, c);
        }
    }
    for (int32_t r = FTopRow; r <= lastRow; ++r) {
        const int32_t y = GetRowTop(r, 0);
        if (y + rowHeight + 3 > AClip.top() && y - up <= AClip.bottom()) {
            AFromRow = std::min(AFromRow, r);
            AToRow = std::max(AToRow, r);
        }
    }
    if (AToCol < 0 || AToRow < 0)
        return false;
    // An item is painted whole from every cell it covers, and the last of
    // them decides its look: all of its cells are painted with it. Each of
    // these cells also draws the row and marker line of the item's width
    // and height (in rows as the painting adds them) away from itself, so
    // those lines reach as far again. Items are tested against the cells
    // the clip itself reaches: one taken in for another's sake paints only
    // outside the clip, and a chain of such items would grow the range over
    // a busy grid for nothing.
    const int32_t subRows = std::max(1, FSubRowCount);
    const int32_t clipFromCol = AFromCol, clipToCol = AToCol, clipFromRow = AFromRow, clipToRow = AToRow;
    for (const auto& item : *FItems) {
        if (item->Col() < 0 || item->AbsRow() < 0)
            continue;
        const int32_t w = std::max(1, item->Width()), h = std::max(1, item->Height());
        const int32_t c1 = item->Col(), c2 = item->Col() + w - 1;
        const int32_t r1 = item->AbsRow() / subRows;
        const int32_t r2 = (item->AbsRow() + h - 1) / subRows;
        const int32_t reachCol = c2 + w - 1, reachRow = r2 + h - 1;
        if (reachCol < clipFromCol || c1 > clipToCol || reachRow < clipFromRow || r1 > clipToRow)
            continue;
        AFromCol = std::min(AFromCol, std::max(c1, FLeftCol));
        AToCol = std::max(AToCol, std::min(c2, lastCol));
        AFromRow = std::min(AFromRow, std::max(r1, FTopRow));
        AToRow = std::max(AToRow, std::min(r2, lastRow));
    }
    return true;
}

void TScheduleGrid2::PaintPass(const QRect* AClip)
{
    using namespace SchedGrd2Paint_;
    TGridCanvas& canvas = *FCanvas;
    if (FImageList && FImageCache.size() != FImageList->size()) {
        FImageCache.clear();
        for (const QImage& image : *FImageList)
            FImageCache.push_back(TGPImage::Create(image));
    }
    FHasPassClip = AClip != nullptr;
    struct TClipReset
    {
        TScheduleGrid2* Grid;
        ~TClipReset() { Grid->FHasPassClip = false; }
    } clipReset{this};
    if (AClip) {
        FPassClip = *AClip;
        canvas.Graphics().SetClip(TGPRect{AClip->x(), AClip->y(), AClip->width(), AClip->height()},
                                  CombineModeReplace);
    }
    // The cells the pass paints: all visible ones, or those whose painting
    // reaches the clip.
    int32_t fromCol = FLeftCol, toCol = std::min(FLeftCol + FVisibleCols, FColCount) - 1;
    int32_t fromRow = FTopRow, toRow = std::min(FTopRow + FVisibleRows, FRowCount) - 1;
    if (AClip && !CellRangeFor(*AClip, fromCol, toCol, fromRow, toRow)) {
        fromCol = fromRow = 0;
        toCol = toRow = -1;
    }
    const TRect client{0, 0, width(), height()};
    // 1. Background and frame.
    if (FColSpace >= 0 && FInvalidateCells.empty()) {
        canvas.BrushColor = FBkgrdColor;
        canvas.PenColor = FFrameColor;
        GridFillRectGP(canvas, client, true, 255);
    }
    // 2., 3.
    PrepareMatrix();
    FHatching = false;
    // 5. Headers come with the header painting.
    PaintHeaders();
    // 6. Cell backgrounds under the column spaces.
    if (FColSpace > 0)
        for (int32_t c = fromCol; c <= toCol; ++c)
            for (int32_t sc = 0; sc < FSubColCount; ++sc)
                for (int32_t r = fromRow; r <= toRow; ++r)
                    for (int32_t sr = 0; sr < FSubRowCount; ++sr)
                        if (FindInvalidateCell(c, sc, r, sr))
                            PaintCellBackground(c, sc, r, sr, c == FCol && sc == FSubCol && r == FRow && sr == FSubRow);
    // 7.
    CorrectFocus();
    // 8. Marker lines, then row lines.
    const int32_t schedTo = std::min({ScheduleColCount(), FColCount, toCol + 1});
    for (int32_t pass = 0; pass < 2; ++pass)
        for (int32_t r = fromRow; r <= toRow; ++r)
            for (int32_t sr = 0; sr < FSubRowCount; ++sr)
                for (int32_t c = fromCol; c < schedTo; ++c)
                    for (int32_t sc = 0; sc < FSubColCount; ++sc) {
                        if (!FindInvalidateCell(c, sc, r, sr))
                            continue;
                        if (pass == 0)
                            PaintMarkerLine(c, sc, r, sr);
                        else if (sr == 0)
                            PaintRowLine(c, sc, r);
                    }
    // 9. The cells with their items; rows above TopRow paint nothing.
    for (int32_t c = fromCol; c <= toCol; ++c)
        for (int32_t sc = 0; sc < FSubColCount; ++sc)
            for (int32_t r = fromRow; r <= toRow; ++r)
                for (int32_t sr = 0; sr < FSubRowCount; ++sr)
                    if (FindInvalidateCell(c, sc, r, sr))
                        PaintCell(c, sc, r, sr,
                                  (c == FCol && sc == FSubCol && r == FRow && sr == FSubRow)
                                      || (c == FFocusedCol && sc == FFocusedSubCol && r == FFocusedRow
                                          && sr == FFocusedSubRow),
                                  false);
    // 10., 11.
    PaintDaySeparators();
    PaintArrows();
    // 12. Labels.
    if (FShowLabel && FLabels->Count() > 0)
        for (int32_t c = fromCol; c <= std::min(ScheduleColCount(), toCol); ++c)
            for (int32_t r = fromRow; r <= toRow; ++r)
                if (FindInvalidateCell(c, 0, r, 0))
                    PaintLabel(c, r);
    // 13. The area right of the last column.
    const QRect right = GetRightAreaRect();
    if (right.width() > 0 && right.height() > 0)
        Fill(canvas, ToTRect(right), FBkgrdColor);
    // 14.
    FInvalidateCells.clear();
    PaintHeaderFocus();
    if (AClip)
        canvas.Graphics().ResetClip();
}

void TScheduleGrid2::RepaintRects(std::vector<QRect> ARects)
{
    if (FUpdating > 0)
        return; // the end of the update paints
    const QRect client = rect();
    std::vector<QRect> rects;
    for (const QRect& r : ARects) {
        const QRect c = r.intersected(client);
        if (!c.isEmpty())
            rects.push_back(c);
    }
    if (rects.empty())
        return;
    if (!CanPaintPartially()) {
        UpdateContent();
        return;
    }
    // A slanted anti-aliased line cut by a clip rounds its edge pixels
    // differently from the whole line: an arrow is repainted whole.
    if (FShowArrows)
        for (QRect& r : rects)
            for (const auto& item : *FItems) {
                QPoint tip, tail;
                if (ArrowEnds(item.get(), tip, tail) && r.intersects(ArrowRect(tip, tail).adjusted(-2, -2, 2, 2)))
                    r = r.united(ArrowRect(tip, tail).adjusted(-2, -2, 2, 2)).intersected(client);
            }
    // Rectangles that overlap or nearly touch are painted by one pass, as
    // long as that pass does not paint much more than both would.
    auto area = [](const QRect& r) { return int64_t(r.width()) * r.height(); };
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < rects.size() && !merged; ++i)
            for (size_t j = i + 1; j < rects.size() && !merged; ++j) {
                const QRect both = rects[i].united(rects[j]);
                if (rects[i].adjusted(-8, -8, 8, 8).intersects(rects[j])
                    && area(both) <= (area(rects[i]) + area(rects[j])) * 3 / 2) {
                    rects[i] = both;
                    rects.erase(rects.begin() + std::ptrdiff_t(j));
                    merged = true;
                }
            }
    }
    PaintPasses(&rects);
    FLastRepaintRects = rects;
    if (isVisible()) {
        for (const QRect& r : rects) {
            FFreshRects.push_back(r);
            update(r);
        }
        // A window that gets no paint events (minimised) must not make the
        // list grow without end.
        if (FFreshRects.size() > 64) {
            QRect all;
            for (const QRect& r : FFreshRects)
                all = all.united(r);
            FFreshRects.assign(1, all);
        }
    }
}

namespace SchedGrd2Paint_ {

// Moves the pixels of ARect (device pixels) by ADelta inside the image;
// what would leave the image or ARect is dropped.
void MoveImagePixels(QImage& AImage, const QRect& ARect, const QPoint& ADelta)
{
    const QRect from = ARect.intersected(AImage.rect()).intersected(ARect.translated(-ADelta));
    if (from.isEmpty() || ADelta.isNull())
        return;
    const int bytes = int(AImage.depth() / 8);
    const size_t lineBytes = size_t(from.width()) * size_t(bytes);
    auto move = [&](int AY) {
        const uchar* src = AImage.constScanLine(AY) + size_t(from.x()) * size_t(bytes);
        uchar* dst = AImage.scanLine(AY + ADelta.y()) + size_t(from.x() + ADelta.x()) * size_t(bytes);
        std::memmove(dst, src, lineBytes);
    };
    // Lines are moved in the order that never reads one already written.
    if (ADelta.y() > 0)
        for (int y = from.bottom(); y >= from.top(); --y)
            move(y);
    else
        for (int y = from.top(); y <= from.bottom(); ++y)
            move(y);
}

} // namespace SchedGrd2Paint_

bool TScheduleGrid2::ScrollContent(int32_t AOldLeftCol, int32_t AOldTopRow)
{
    using namespace SchedGrd2Paint_;
    const int32_t dCols = FLeftCol - AOldLeftCol, dRows = FTopRow - AOldTopRow;
    if (FUpdating > 0 || !isVisible() || (dCols == 0) == (dRows == 0) || !CanPaintPartially())
        return false;
    // The buffer must show the old range in the present geometry, and part
    // of it must stay in view.
    const TFocusLook& look = FPaintedLook;
    if (!look.Taken || look.LeftCol != AOldLeftCol || look.TopRow != AOldTopRow || look.VisibleCols != FVisibleCols
        || look.VisibleRows != FVisibleRows || look.CellW != CellWidth() || look.CellH != CellHeight())
        return false;
    // Beyond a few rows (columns) the strips and the kept edges would cost
    // as much as one full pass.
    const bool labels = FShowLabel && FLabels->Count() > 0;
    if (std::abs(dRows) + 2 + (labels ? 1 : 0) >= (dRows != 0 ? FVisibleRows : FVisibleCols))
        return false;
    // A slanted arrow crosses the kept picture in a way its moved part
    // would not match: such grids are painted whole.
    if (FShowArrows)
        for (const auto& item : *FItems) {
            QPoint tip, tail;
            if (ArrowEnds(item.get(), tip, tail))
                return false;
        }
    const int32_t colWidth = (CellWidth() + FColSpace) * FSubColCount;
    const int32_t rowHeight = CellHeight() * FSubRowCount;
    const QPoint delta(-dCols * colWidth, -dRows * rowHeight);
    const int32_t lastCol = std::min(FLeftCol + FVisibleCols, FColCount) - 1;
    const int32_t lastRow = std::min(FTopRow + FVisibleRows, FRowCount) - 1;
    const int32_t rowsBottom = GetRowTop(lastRow, 0) + rowHeight;
    const int32_t colsRight = GetColLeft(lastCol + 1, 0);
    // What moves: the rows with their headers, or the columns with theirs.
    // Where the kept rows (columns) lie now, inside by what their
    // neighbours paint over their edges: a label box reaches up a cell,
    // anti-aliased edges and lines a few pixels.
    const int32_t reach = 3;
    QRect area, kept;
    int32_t first = 0, last = 0;
    if (dRows != 0) {
        area = QRect(QPoint(0, GetBorderSize() + GetHeadersHeight()), QPoint(colsRight - 1, rowsBottom - 1));
        first = std::max(FTopRow, AOldTopRow);
        last = std::min(std::min(FTopRow, AOldTopRow) + FVisibleRows, FRowCount) - 1;
        kept = QRect(QPoint(area.left(), GetRowTop(first, 0) + reach),
                     QPoint(area.right(), GetRowTop(last, 0) + rowHeight - 1 - (labels ? CellHeight() + reach : reach)));
    } else {
        area = QRect(QPoint(GetColLeft(FLeftCol, 0), 0), QPoint(colsRight - 1, rowsBottom - 1));
        first = std::max(FLeftCol, AOldLeftCol);
        last = std::min(std::min(FLeftCol, AOldLeftCol) + FVisibleCols, FColCount) - 1;
        // The first column shows the labels of the columns left of it.
        const int32_t firstLeft = GetColLeft(first, 0) + (labels && first == FLeftCol ? colWidth : reach);
        kept = QRect(QPoint(firstLeft, area.top()), QPoint(GetColLeft(last + 1, 0) - 1 - reach, area.bottom()));
    }
    // Items on the kept rows (columns) that reach beyond them are laid out
    // on the cells they show, which the scroll changed: they are painted
    // again. So is what an item paints away from itself: the cells it is
    // painted from draw row and marker lines its width and height (in rows
    // as the painting adds them) further on.
    std::vector<QRect> exposed;
    const QRegion fresh = QRegion(area) - QRegion(kept);
    for (const QRect& r : fresh)
        exposed.push_back(r);
    const int32_t subRows = std::max(1, FSubRowCount);
    for (const auto& item : *FItems) {
        if (item->Col() < 0 || item->AbsRow() < 0)
            continue;
        const int32_t w = std::max(1, item->Width()), h = std::max(1, item->Height());
        const int32_t r1 = item->AbsRow() / subRows, r2 = (item->AbsRow() + h - 1) / subRows + h - 1;
        const int32_t c1 = item->Col(), c2 = item->Col() + 2 * (w - 1);
        const int32_t from = dRows != 0 ? r1 : c1, to = dRows != 0 ? r2 : c2;
        if (to < first || from > last || (from >= first && to <= last))
            continue;
        QRect r1Rect, r2Rect;
        GetCellRect(c1, 0, r1, 0, 1, 1, r1Rect);
        GetCellRect(c2, FSubColCount - 1, r2, FSubRowCount - 1, 1, 1, r2Rect);
        const QRect shown = r1Rect.united(r2Rect).adjusted(-2, -2, 2, 2).intersected(area);
        if (!shown.isEmpty())
            exposed.push_back(shown);
    }
    // The first and last rows (columns) also paint a little outside the
    // moved part: the top row's labels up into the headers, edges and
    // header lines a few pixels.
    if (dRows != 0) {
        const int32_t up = labels ? CellHeight() + reach : reach;
        exposed.push_back(QRect(area.left(), area.top() - up, area.width(), up));
        exposed.push_back(QRect(area.left(), area.bottom() + 1, area.width(), reach));
    } else {
        exposed.push_back(QRect(area.left() - reach, area.top(), reach, area.height()));
        exposed.push_back(QRect(area.right() + 1, area.top(), reach, area.height() + reach));
    }
    // The buffer first, in device pixels; then what the items' hit test
    // and the marks' bookkeeping remember moves with it.
    const qreal dpr = FBuffer->devicePixelRatio();
    const int32_t scale = int32_t(dpr);
    MoveImagePixels(*FBuffer, QRect(area.topLeft() * scale, area.size() * scale), delta * scale);
    for (const auto& item : *FItems)
        item->SetPaintedRect(item->Left() + delta.x(), item->Top() + delta.y(), item->Right() + delta.x(),
                             item->Bottom() + delta.y());
    for (QRect& r : FPaintedLook.Rects)
        r.translate(delta);
    FPaintedLook.LeftCol = FLeftCol;
    FPaintedLook.TopRow = FTopRow;
    ++FPixelScrollCount;
    // The screen: the window's pixels move the same way. Repaints the
    // widget still owed would land on moved pixels: then it shows the
    // whole (current) buffer instead.
    // After this the whole buffer is current: a paint event of the scroll,
    // or of the scroll bars that moved over the grid, only shows it.
    if (!FFreshRects.empty())
        update();
    else
        scroll(delta.x(), delta.y(), area);
    FFreshRects.assign(1, rect());
    RepaintRects(std::move(exposed));
    return true;
}

void TScheduleGrid2::PaintAllCells()
{
    PaintAllCells(FLeftCol, FTopRow, FLeftCol + FVisibleCols - 1, FTopRow + FVisibleRows - 1);
}

void TScheduleGrid2::PaintAllCells(int32_t AFromCol, int32_t AFromRow, int32_t AToCol, int32_t AToRow)
{
    const int32_t c1 = std::max(AFromCol, FLeftCol), c2 = std::min({AToCol, FLeftCol + FVisibleCols - 1, FColCount - 1});
    const int32_t r1 = std::max(AFromRow, FTopRow), r2 = std::min({AToRow, FTopRow + FVisibleRows - 1, FRowCount - 1});
    if (c1 > c2 || r1 > r2)
        return;
    QRect first, last;
    GetCellRect(c1, 0, r1, 0, 1, 1, first);
    GetCellRect(c2, FSubColCount - 1, r2, FSubRowCount - 1, 1, 1, last);
    RepaintRects({first.united(last).adjusted(-2, -2, 2, 2)});
}

bool TScheduleGrid2::CellVisible(int32_t ACol, int32_t ARow) const
{
    return ACol >= FLeftCol && ACol < FLeftCol + FVisibleCols && ARow >= FTopRow && ARow < FTopRow + FVisibleRows;
}

TScheduleGrid2::TSelectionState TScheduleGrid2::CurrentSelection() const
{
    TSelectionState state;
    // The range stays shown after the button is released, until the next
    // left click clears it.
    state.Active = (FDragSelection || FSelectFocus || FSelected) && FStartSelectAbsRow >= 0 && FStartSelectCol >= 0
                   && FCol >= 0 && FRow >= 0;
    if (!state.Active)
        return state;
    state.Rect = FMultiSelectRect;
    state.StartCol = FStartSelectCol;
    state.StartAbsRow = FStartSelectAbsRow;
    state.FocusCol = FCol;
    state.FocusAbsRow = AbsRow();
    return state;
}

bool TScheduleGrid2::SelectionContains(const TSelectionState& AState, int32_t ACol, int32_t ASubCol, int32_t ARow,
                                       int32_t ASubRow) const
{
    if (!AState.Active)
        return false;
    const int32_t absRow = ConvertRow2Abs(ARow, ASubRow);
    const int32_t absCol = ConvertCol2Abs(ACol, ASubCol);
    const int32_t r1 = std::min(AState.StartAbsRow, AState.FocusAbsRow);
    const int32_t r2 = std::max(AState.StartAbsRow, AState.FocusAbsRow);
    const int32_t c1 = std::min(AState.StartCol, AState.FocusCol), c2 = std::max(AState.StartCol, AState.FocusCol);
    if (AState.Rect)
        return absRow >= r1 && absRow <= r2 && absCol >= c1 && absCol <= c2;
    if (c1 == c2)
        return ACol == c1 && absRow >= r1 && absRow <= r2;
    if (ACol == c1)
        return absRow >= r1;
    if (ACol == c2)
        return absRow <= r2;
    return ACol > c1 && ACol < c2;
}

bool TScheduleGrid2::CellInSelection(int32_t ACol, int32_t ASubCol, int32_t ARow, int32_t ASubRow) const
{
    return SelectionContains(CurrentSelection(), ACol, ASubCol, ARow, ASubRow);
}

// ---------------------------------------------------------------------------
// Repainting what a focus change altered

namespace SchedGrd2Paint_ {

// The visible cells, a little wider for anti-aliased edges.
QRect VisibleCellsArea(const TScheduleGrid2& AGrid)
{
    const int32_t lastCol = AGrid.LeftCol() + AGrid.VisibleCols();
    const int32_t lastRow = AGrid.TopRow() + AGrid.VisibleRows() - 1;
    QRect last;
    AGrid.GetCellRect(AGrid.LeftCol(), 0, lastRow, AGrid.SubRowCount() - 1, 1, 1, last);
    return QRect(QPoint(AGrid.GetColLeft(AGrid.LeftCol(), 0), AGrid.GetRowTop(AGrid.TopRow(), 0)),
                 QPoint(AGrid.GetColLeft(lastCol, 0) - 1, last.bottom()))
        .adjusted(-2, -2, 2, 2);
}

} // namespace SchedGrd2Paint_

void TScheduleGrid2::AddItemRect(std::vector<QRect>& ARects, const TScheduleGrid2Item* AItem) const
{
    QRect r;
    GetCellRect(AItem->Col(), AItem->SubCol(), AItem->Row(), AItem->SubRow(), AItem->Width(), AItem->Height(), r);
    r = r.adjusted(-2, -2, 2, 2).intersected(SchedGrd2Paint_::VisibleCellsArea(*this));
    if (!r.isEmpty())
        ARects.push_back(r);
}

void TScheduleGrid2::AddCellRects(std::vector<QRect>& ARects, int32_t ACol, int32_t ASubCol, int32_t ARow,
                                  int32_t ASubRow) const
{
    if (!CellVisible(ACol, ARow))
        return;
    QRect r;
    GetCellRect(ACol, ASubCol, ARow, ASubRow, 1, 1, r);
    ARects.push_back(r.adjusted(-2, -2, 2, 2));
    // The items of the cell take its marks (selection, overlapping focus).
    auto list = FItems->GetOverlappedItems(ConvertCol2Abs(ACol, ASubCol), ConvertRow2Abs(ARow, ASubRow));
    for (int32_t i = 0; i < list->Count(); ++i)
        AddItemRect(ARects, list->Items(i));
}

TScheduleGrid2::TFocusLook TScheduleGrid2::CaptureFocusLook()
{
    TFocusLook look;
    look.Col = FCol;
    look.SubCol = FSubCol;
    look.Row = FRow;
    look.SubRow = FSubRow;
    look.Item = FFocusedItem;
    look.DrawCol = FFocusedCol;
    look.DrawSubCol = FFocusedSubCol;
    look.DrawRow = FFocusedRow;
    look.DrawSubRow = FFocusedSubRow;
    look.Selection = CurrentSelection();
    look.FocusVisible = FFocusVisible;
    look.LeftCol = FLeftCol;
    look.TopRow = FTopRow;
    look.VisibleCols = FVisibleCols;
    look.VisibleRows = FVisibleRows;
    look.CellW = CellWidth();
    look.CellH = CellHeight();
    if (!CanPaintPartially())
        return look;
    look.Taken = true;
    // Where the marks are now, taken while the items are sure to exist.
    PrepareMatrix();
    if (FCol >= 0 && FRow >= 0)
        AddCellRects(look.Rects, FCol, FSubCol, FRow, FSubRow);
    if (FFocusedItem)
        AddItemRect(look.Rects, FFocusedItem);
    if (FFocusedCol >= 0 && FFocusedRow >= 0)
        AddCellRects(look.Rects, FFocusedCol, FFocusedSubCol, FFocusedRow, FFocusedSubRow);
    return look;
}

void TScheduleGrid2::RepaintFocusChange()
{
    if (FUpdating > 0)
        return; // the end of the update paints
    if (!CanPaintPartially()) {
        UpdateContent();
        return;
    }
    // Compared with what the buffer shows, so that a change made without a
    // repaint (a host setting FocusedItem) is mended with the next move.
    const TFocusLook& before = FPaintedLook;
    TFocusLook after = CaptureFocusLook();
    const bool focusSame = before.Col == after.Col && before.SubCol == after.SubCol && before.Row == after.Row
                           && before.SubRow == after.SubRow && before.Item == after.Item;
    const bool drawSame = before.DrawCol == after.DrawCol && before.DrawSubCol == after.DrawSubCol
                          && before.DrawRow == after.DrawRow && before.DrawSubRow == after.DrawSubRow;
    const bool selectionSame = before.Selection == after.Selection;
    const bool colHeader = FShowHeaderFocus && FCol != -1 && FCurrentColHighlight != FCol;
    const bool rowHeader = FShowHeaderFocus && FCurrentRowHighlight != FRow;
    if (focusSame && drawSame && selectionSame && !colHeader && !rowHeader
        && before.FocusVisible == after.FocusVisible)
        return;
    // Another geometry than the buffer's: its rectangles no longer say
    // where the marks are.
    const bool sameGeometry = before.Taken && before.LeftCol == after.LeftCol
                              && before.TopRow == after.TopRow && before.VisibleCols == after.VisibleCols
                              && before.VisibleRows == after.VisibleRows && before.CellW == after.CellW
                              && before.CellH == after.CellH;
    if (!sameGeometry || before.FocusVisible != after.FocusVisible) {
        UpdateContent();
        return;
    }
    std::vector<QRect> rects;
    if (!focusSame || !drawSame) {
        rects = before.Rects;
        rects.insert(rects.end(), after.Rects.begin(), after.Rects.end());
    }
    // The cells whose selection mark changed, with their items.
    if (!selectionSame) {
        const int32_t lastCol = std::min(FLeftCol + FVisibleCols, FColCount);
        const int32_t lastRow = std::min(FTopRow + FVisibleRows, FRowCount);
        for (int32_t c = FLeftCol; c < lastCol; ++c)
            for (int32_t sc = 0; sc < FSubColCount; ++sc)
                for (int32_t r = FTopRow; r < lastRow; ++r)
                    for (int32_t sr = 0; sr < FSubRowCount; ++sr)
                        if (SelectionContains(before.Selection, c, sc, r, sr)
                            != SelectionContains(after.Selection, c, sc, r, sr))
                            AddCellRects(rects, c, sc, r, sr);
    }
    // The header marks of the old and the new focus.
    auto addHeader = [&rects](const QRect& R) { rects.push_back(R.adjusted(-2, -2, 2, 2)); };
    if (colHeader) {
        if (FCurrentColHighlight >= 0)
            addHeader(GetTopHeaderRect(FCurrentColHighlight));
        addHeader(GetTopHeaderRect(FCol));
    }
    if (rowHeader) {
        if (FCurrentRowHighlight >= 0)
            addHeader(GetLeftHeaderRect(FCurrentRowHighlight).united(GetLeftBannerRect(FCurrentRowHighlight)));
        if (FRow >= 0)
            addHeader(GetLeftHeaderRect(FRow).united(GetLeftBannerRect(FRow)));
    }
    // Outside the day layouts the calendar band marks the focus column.
    const bool dayLike = FLayout == TScheduleGridLayout::loWeek || FLayout == TScheduleGridLayout::loYear;
    if (!dayLike && before.Col != after.Col && FTopHeaderHeight > 0 && GetCalendarBandHeight() > 0) {
        if (before.Col >= 0)
            addHeader(GetCalendarHeaderRect(before.Col));
        if (after.Col >= 0)
            addHeader(GetCalendarHeaderRect(after.Col));
    }
    RepaintRects(std::move(rects));
    FPaintedLook = CaptureFocusLook();
}

TScheduleGrid2::TFocusRepaint::TFocusRepaint(TScheduleGrid2* AGrid)
    : FGrid(AGrid), FOuter(AGrid->FFocusRepaintDepth++ == 0)
{
}

TScheduleGrid2::TFocusRepaint::~TFocusRepaint()
{
    // Left by an exception: nothing is painted on the way out.
    if (!FDone)
        --FGrid->FFocusRepaintDepth;
}

void TScheduleGrid2::TFocusRepaint::Flush()
{
    if (FDone)
        return;
    // The operation is over: what the events it fires next change is
    // repainted by their own operations.
    FDone = true;
    --FGrid->FFocusRepaintDepth;
    if (FOuter)
        FGrid->RepaintFocusChange();
}

bool TScheduleGrid2::IsOutsideDayRange(int32_t AAbsCol, int32_t AAbsRow) const
{
    if (FMinDayIndex == -1 && FMaxDayIndex == -1)
        return false;
    int32_t day = 0, pos = 0;
    if (FLayout == TScheduleGridLayout::loYear) {
        if (AAbsCol == 0 && FMinDayIndex >= 0 && ColRowToDayPos(AAbsCol, AAbsRow, day, pos))
            return day < FMinDayIndex;
        if (AAbsCol == FItemCount - 1 && FMaxDayIndex >= 0 && ColRowToDayPos(AAbsCol, AAbsRow, day, pos))
            return day > FMaxDayIndex;
        return false;
    }
    if (FLayout == TScheduleGridLayout::loWeek && ColRowToDayPos(AAbsCol, AAbsRow, day, pos) && day < FDaysCount)
        return (FMinDayIndex >= 0 && day < FMinDayIndex) || (FMaxDayIndex >= 0 && day > FMaxDayIndex);
    return false;
}

void TScheduleGrid2::PaintCellBackground(int32_t ACol, int32_t ASubCol, int32_t ARow, int32_t ASubRow, bool Marked)
{
    using namespace SchedGrd2Paint_;
    if (!CellVisible(ACol, ARow))
        return;
    QRect q;
    GetCellRect(ACol, ASubCol, ARow, ASubRow, 1, 1, q);
    if (q.width() <= 0 || q.height() <= 0)
        return;
    const TRect r = ToTRect(q);
    if (IsOutsideDayRange(ConvertCol2Abs(ACol, ASubCol), ConvertRow2Abs(ARow, ASubRow))) {
        GridFillPatternGP(*FCanvas, r, clBlue, FBkgrdColor, TMarkPattern::pDisabled);
        PaintCellFocus(r, false, Marked);
    } else {
        PaintEmptyCell(ACol, ASubCol, ARow, ASubRow, r, Marked);
    }
}

void TScheduleGrid2::PaintEmptyCell(int32_t ACol, int32_t ASubCol, int32_t ARow, int32_t ASubRow, TRect R,
                                    bool Marked)
{
    using namespace SchedGrd2Paint_;
    TGridCanvas& c = *FCanvas;
    TFontKeeper keep(c);
    QString text1, text2;
    TColor back = FBkgrdColor;
    DoGetCellAttr(ACol, ASubCol, ARow, ASubRow, text1, text2, back);
    TCellMarker* marker = ACol < ScheduleColCount() ? FMarkers->Find(ACol, ARow, ASubRow) : nullptr;
    if (marker) {
        c.Font = font();
        R.Right -= 1;
        const bool roomy = Width(R) >= 20 && Height(R) >= 16;
        c.FontColor = GridContrastTextColor(marker->Color(), clBlack);
        if (marker->Pattern() != TMarkPattern::pNoPattern) {
            if (!roomy)
                Fill(c, R, marker->Color());
            else
                GridFillPatternGP(c, R, marker->Color(), back, marker->Pattern());
            if (roomy) {
                c.BrushColor = marker->Color();
                DrawCellText(marker->Text1(), R, 0, marker->Color());
                DrawCellText(marker->Text2(), R, 2, marker->Color());
            }
        } else {
            Fill(c, R, marker->Color());
            if (roomy) {
                if (!marker->Weeks().isEmpty()) {
                    GridDrawWeeksGP(c, R, marker->Weeks(), FMarkWeekIndex, FMarkColor, FFocusColor, back);
                } else {
                    DrawCellText(marker->Text1(), R, 0, clNone);
                    DrawCellText(marker->Text2(), R, 2, clNone);
                }
            }
        }
        PaintCellFocus(R, true, Marked);
    } else {
        if (Marked && FFocusVisible)
            PaintCellFocus(R, false, Marked);
        else
            Fill(c, R, back);
        c.Font = font();
        c.FontColor = GridContrastTextColor(back, clBlack);
        DrawCellText(text1, R, 0, clNone);
        DrawCellText(text2, R, 2, clNone);
    }
    // Grid lines, not in the clipboard columns of the week layout.
    if (FLayout == TScheduleGridLayout::loWeek && ACol >= FDaysCount)
        return;
    const uint8_t p = FLayout == TScheduleGridLayout::loWeek ? 100 : 70;
    c.PenColor = FColLineColor;
    const bool lastSubCol = ASubCol == FSubColCount - 1;
    GridDrawLineGP(c, R.Right - 1, R.Top - 1, R.Right - 1, R.Bottom - 1, 1, lastSubCol ? DashStyleSolid : DashStyleDot,
                   lastSubCol ? 70 : p);
    const bool lastSubRow = ASubRow == FSubRowCount - 1;
    int32_t width = 1;
    c.PenColor = FFrameColor;
    if (FLayout != TScheduleGridLayout::loWeek && FPosPerDay > 0 && (ARow + 1) % FPosPerDay == 0 && lastSubRow) {
        c.PenColor = GridAdjustLuma(FFrameColor, -80);
        width = 2;
    }
    GridDrawLineGP(c, R.Left, R.Bottom - 1, R.Right - 1, R.Bottom - 1, width, lastSubRow ? DashStyleSolid : DashStyleDot,
                   lastSubRow ? 70 : p);
    c.PenWidth = 1;
}

void TScheduleGrid2::DrawCellText(const QString& Text, const TRect& R, int32_t Alignment, TColor Background)
{
    using namespace SchedGrd2Paint_;
    if (Text.isEmpty())
        return;
    TGridCanvas& c = *FCanvas;
    TFontKeeper keep(c);
    c.Font.setBold(false);
    c.Font.setItalic(false);
    c.Font.setUnderline(false);
    if (FUseSmallFont && (Height(R) < 16 || Width(R) < 60))
        c.Font.setPointSize(7);
    TGPRectF bounds;
    const TRect measure{R.Left, R.Top, int32_t(std::lround(R.Right * 0.75)), R.Bottom};
    GridMeasureTextGP(c, Text, measure, 0, 1, false, bounds);
    const int32_t w = int32_t(std::lround(bounds.Width)), h = int32_t(std::lround(bounds.Height));
    const int32_t left = Alignment == 2 ? R.Right - w - 2 : R.Left + 1;
    const TRect box{left, R.Top + 1, left + w + 1, R.Top + 1 + h};
    if (Background != clNone) {
        GridFillRectGP(c, box, false, 255);
        c.FontColor = GridContrastTextColor(c.BrushColor, clBlack);
    }
    GridDrawTextGP(c, Text, box, 0, 0, true);
}

void TScheduleGrid2::PaintCellFocus(const TRect& R, bool FrameOnly, bool Marked)
{
    using namespace SchedGrd2Paint_;
    if (!Marked || !FFocusVisible)
        return;
    if (FrameOnly)
        DrawItemFocusFrame(R, FFocusColor);
    else
        // The fill covers the cell up to its grid lines.
        Fill(*FCanvas, TRect{R.Left, R.Top, R.Right - 1, R.Bottom - 1}, FFocusColor);
}

void TScheduleGrid2::DrawItemFocusFrame(const TRect& R, TColor AColor)
{
    TGridCanvas& c = *FCanvas;
    c.PenColor = AColor;
    c.PenWidth = 2;
    GridDrawRectGP(c, TRect{R.Left + 1, R.Top + 1, R.Right - 2, R.Bottom - 1}, 0, 0, 0, 0);
    c.PenWidth = 1;
}

void TScheduleGrid2::PaintCellSpace(int32_t ACol, int32_t ASubCol, int32_t ARow, int32_t ASubRow, bool Marked)
{
    using namespace SchedGrd2Paint_;
    if (!CellVisible(ACol, ARow) || FColSpace <= 0)
        return;
    QRect q;
    GetCellRect(ACol, ASubCol, ARow, ASubRow, 1, 1, q);
    const TRect cell = ToTRect(q);
    TColor color;
    if (Marked && FFocusVisible) {
        color = FFocusColor;
    } else if (TCellMarker* marker = ACol < ScheduleColCount() ? FMarkers->Find(ACol, ARow, ASubRow) : nullptr) {
        color = marker->Color();
    } else {
        QString t1, t2;
        color = FBkgrdColor;
        DoGetCellAttr(ACol, ASubCol, ARow, ASubRow, t1, t2, color);
    }
    Fill(*FCanvas, TRect{cell.Right - FColSpace - 1, cell.Top, cell.Right - 2, cell.Bottom - 2}, color);
}

int32_t TScheduleGrid2::ParallelCount(TScheduleGrid2Item* AItem)
{
    // The places inside the cell were laid with the matrix; a pass only
    // reads them, whichever cells it paints and in whatever order.
    const int32_t count = FItems->GetOverlappedItems(AItem->AbsCol(), AItem->AbsRow())->Count();
    return count < 2 ? 0 : count - 1;
}

void TScheduleGrid2::DrawFocus(int32_t ACol, int32_t ASubCol, int32_t ARow, int32_t ASubRow)
{
    if (ACol == FFocusedCol && ASubCol == FFocusedSubCol && ARow == FFocusedRow && ASubRow == FFocusedSubRow)
        return;
    TFocusRepaint repaint(this);
    FFocusedCol = ACol;
    FFocusedSubCol = ASubCol;
    FFocusedRow = ARow;
    FFocusedSubRow = ASubRow;
    repaint.Flush();
}

void TScheduleGrid2::PaintCell(int32_t ACol, int32_t ASubCol, int32_t ARow, int32_t ASubRow, bool Focused,
                               bool PaintSingleCell)
{
    if (!CellVisible(ACol, ARow))
        return;
    if (!FCanvas) {
        // Outside a pass the buffer is mended where the cell and its items
        // lie, in the look the grid's state gives them.
        std::vector<QRect> rects;
        AddCellRects(rects, ACol, ASubCol, ARow, ASubRow);
        RepaintRects(std::move(rects));
        return;
    }
    ++FCellPaintCount;
    auto list = FItems->GetOverlappedItems(ConvertCol2Abs(ACol, ASubCol), ConvertRow2Abs(ARow, ASubRow));
    const bool selected = CellInSelection(ACol, ASubCol, ARow, ASubRow);
    const bool marked = Focused || selected;
    const bool schedule = ACol < ScheduleColCount();
    if (list->Count() == 0) {
        PaintCellBackground(ACol, ASubCol, ARow, ASubRow, marked);
        if (schedule) {
            if (ASubRow == 0)
                PaintRowLine(ACol, ASubCol, ARow);
            PaintMarkerLine(ACol, ASubCol, ARow, ASubRow);
            PaintLabel(ACol, ARow);
            PaintLabel(ACol, ARow + 1);
        }
        return;
    }
    TScheduleGrid2Item* first = list->Items(0);
    SetInternalOverlapping(FAlwaysOverlapping || CellWidth() < 100 || ParallelCount(first) >= FMaxHorizCellSlots);
    if (FOverlapping) {
        LayoutAndPaintItem(first, ACol, true, list->Count() > 1, Focused, selected);
    } else {
        const int32_t cellAbsRow = ConvertRow2Abs(ARow, ASubRow);
        for (int32_t i = 0; i < list->Count(); ++i) {
            TScheduleGrid2Item* item = list->Items(i);
            if (!PaintSingleCell && item->AbsRow() > cellAbsRow)
                continue;
            LayoutAndPaintItem(item, ACol, item->CellPos() == item->MaxCellPos(), false, Focused, selected);
            if (schedule) {
                PaintRowLine(ACol + item->Width() - 1, ASubCol, ARow + item->Height() - 1);
                PaintMarkerLine(ACol + item->Width() - 1, ASubCol, ARow + item->Height() - 1, ASubRow);
            }
        }
    }
    if (schedule) {
        PaintLabel(ACol, ARow);
        PaintLabel(ACol, ARow + 1);
    }
    PaintCellSpace(ACol, ASubCol, ARow, ASubRow, marked);
}

void TScheduleGrid2::LayoutAndPaintItem(TScheduleGrid2Item* Item, int32_t ACol, bool Stretch, bool MoreItems,
                                        bool CellFocused, bool CellSelected)
{
    using namespace SchedGrd2Paint_;
    if (Item->Col() != ACol && !(Item->Col() < FLeftCol && ACol == FLeftCol))
        return;
    QRect q;
    GetCellRect(Item->Col(), Item->SubCol(), Item->Row(), Item->SubRow(), Item->Width(), Item->Height(), q);
    TRect f = ToTRect(q);
    f.Right -= FColSpace;
    f.Bottom -= 1;
    int32_t w = (FOverlapping || Item->MaxCellPos() < 0) ? Width(f) : Width(f) / (Item->MaxCellPos() + 1);
    Item->SetItemWidth(w);
    TRect r;
    r.Left = Item->Col() < FLeftCol ? GetColLeft(FLeftCol, 0) : f.Left;
    r.Top = Item->Row() < FTopRow ? GetRowTop(FTopRow, 0) : f.Top;
    const int32_t lastVisibleCol = FLeftCol + FVisibleCols - 1;
    r.Right = Item->AbsCol() + Item->Width() - 1 > lastVisibleCol
                  ? GetColLeft(lastVisibleCol, FSubColCount - 1) + CellWidth()
                  : f.Right;
    if (!FOverlapping) {
        r.Left += w * Item->CellPos();
        if (Stretch) {
            r.Right = f.Right;
            w = r.Right - r.Left;
        } else {
            r.Right = r.Left + w;
        }
    }
    if (FGradientItemBackground)
        r.Right -= 1;
    const int32_t lastVisibleAbsRow = (FTopRow + FVisibleRows) * FSubRowCount - 1;
    r.Bottom = Item->AbsRow() + Item->Height() - 1 > lastVisibleAbsRow
                   ? GetRowTop(FTopRow + FVisibleRows - 1, FSubRowCount - 1) + CellHeight()
                   : f.Bottom;
    if (Width(r) <= 0 || Height(r) <= 0 || w <= 0)
        return;
    // The item is laid out in its full rectangle and shows only its
    // visible part: the place the off-screen copy would have put it.
    const int32_t x = FOverlapping ? r.Left - f.Left : 0;
    const TRect full{r.Left - x, f.Top, r.Left - x + w, f.Bottom + 1};
    const bool focused = CellSelected || (CellFocused && FOverlapping) || Item == FFocusedItem;
    IGPGraphics& g = FCanvas->Graphics();
    QRect shown(r.Left, r.Top, Width(r), Height(r));
    if (FHasPassClip)
        shown = shown.intersected(FPassClip);
    if (shown.isEmpty()) {
        Item->SetPaintedRect(r.Left, r.Top, r.Right, r.Bottom);
        return;
    }
    g.SetClip(TGPRect{shown.x(), shown.y(), shown.width(), shown.height()}, CombineModeReplace);
    PaintItem(Item, full, focused, MoreItems);
    if (FHasPassClip)
        g.SetClip(TGPRect{FPassClip.x(), FPassClip.y(), FPassClip.width(), FPassClip.height()}, CombineModeReplace);
    else
        g.ResetClip();
    Item->SetPaintedRect(r.Left, r.Top, r.Right, r.Bottom);
}

int32_t TScheduleGrid2::GetTextHeight(const TRect& R, bool NoWrap, const QString& Text)
{
    TGridCanvas& c = *FCanvas;
    if (FCurrentFontHeight != 0 && Text == FCurrentText && FCurrentFont && *FCurrentFont == c.Font)
        return FCurrentFontHeight;
    FCurrentText = Text;
    // Assigned in place: this runs for every item line of a pass.
    if (FCurrentFont)
        *FCurrentFont = c.Font;
    else
        FCurrentFont = std::make_unique<QFont>(c.Font);
    TGridTextKey key{c.Font, Text, NoWrap, R.Right - R.Left, R.Bottom - R.Top};
    const auto known = c.TextHeights.constFind(key);
    if (known != c.TextHeights.cend()) {
        FCurrentFontHeight = known.value();
        return FCurrentFontHeight;
    }
    TGPRectF hg, text;
    GridMeasureTextGP(c, QStringLiteral("Hg"), R, 0, 0, true, hg);
    GridMeasureTextGP(c, Text, R, 0, 0, NoWrap, text);
    FCurrentFontHeight = std::max(int32_t(hg.Height), int32_t(text.Height));
    c.TextHeights.insert(std::move(key), FCurrentFontHeight);
    return FCurrentFontHeight;
}

void TScheduleGrid2::FitCaptionFont(const QString& AText, int32_t AWidth)
{
    TGridCanvas& c = *FCanvas;
    if (AWidth <= 0 || AText.isEmpty())
        return;
    const TRect wide{0, 0, 1 << 16, 1 << 10};
    double size = c.Font.pointSizeF() > 0 ? c.Font.pointSizeF() : 8.0;
    while (size > 6.0 && GetTextWidth(wide, true, AText) > AWidth) {
        size = std::max(6.0, size - 0.5);
        c.Font.setPointSizeF(size);
    }
}

int32_t TScheduleGrid2::GetTextWidth(const TRect& R, bool NoWrap, const QString& Text)
{
    TGPRectF bounds;
    GridMeasureTextGP(*FCanvas, Text, R, 0, 0, NoWrap, bounds);
    return int32_t(bounds.Width);
}

void TScheduleGrid2::PaintItem(TScheduleGrid2Item* Item, const TRect& R, bool Focused, bool MoreItems)
{
    using namespace SchedGrd2Paint_;
    (void)MoreItems;
    TGridCanvas& c = *FCanvas;
    TFontKeeper keep(c);
    const int32_t stripe = Item->StripeThickness();
    // 1. Stripe.
    if (stripe > 0) {
        if (Item->StripeGradientFill())
            GridFillGradientGP(c, TRect{R.Left, R.Top, R.Left + stripe + 10, R.Bottom}, Item->StripeColor(),
                               GridAdjustLuma(Item->StripeColor(), 60));
        else
            Fill(c, TRect{R.Left, R.Top, R.Left + stripe, R.Bottom}, Item->StripeColor());
    }
    // 2. Text and background rectangles.
    const bool timeStripe = Item->TimelineOffset() != 0 || Item->TimelineHeight() != 0;
    TRect t{R.Left + stripe + (timeStripe ? Item->TimeStripeWidth() : 0), R.Top, R.Right, R.Bottom};
    TRect a = t;
    // 3. Background.
    TColor pen;
    if (FGradientItemBackground && Item->DataType() != -2) {
        if (!Item->Caption().isEmpty() && Item->StrikeOut()) {
            GridFillPatternGP(c, a, clWhite, clWhite, TMarkPattern::pStrikeOut);
            pen = Item->StrikeOutColor();
        } else if (Item->Color() == clWhite) {
            pen = GridAdjustLuma(FBkgrdColor, 20);
            GridFillGradientGP(c, a, clWhite, pen);
        } else {
            pen = GridAdjustLuma(Item->Color(), -20);
            GridFillGradientGP(c, a, Item->Color(), pen);
        }
    } else if (Item->StrikeOut()) {
        GridFillPatternGP(c, a, clWhite, clWhite, TMarkPattern::pStrikeOut);
        pen = Item->StrikeOutColor();
    } else {
        Fill(c, a, Focused && FFocusedItemColor != clNone ? FFocusedItemColor : Item->Color());
        pen = GridAdjustLuma(FColor, -50);
    }
    // 4. Pressed focus fill.
    if (Focused && FFocusColor != clNone) {
        a.Bottom = a.Top + Height(a) * FFocusedPressed / 100;
        Fill(c, a, FFocusColor);
    }
    // 5. Outline.
    c.PenColor = pen;
    c.PenWidth = 1;
    if (FGradientItemBackground)
        GridDrawRectGP(c, R, -1, -1, 1, -1);
    else
        GridDrawRectGP(c, R, 0, 0, 0, 0);
    // 6. Hatched frame.
    if (Item->FrameColor() != clDefault)
        GridDrawHatchFrameGP(c, Item->FrameColor(), Item->FrameStyle(), R, 0, -1, -1, 0);
    // 7. Time stripe.
    if (timeStripe) {
        const int32_t x = R.Left + stripe;
        Fill(c, TRect{x, R.Top, x + Item->TimeStripeWidth(), R.Bottom}, clWhite);
        const int32_t h = Height(R);
        double o = Item->TimelineOffset();
        if (o < 0 || o > 1)
            o = 0;
        const int32_t top = int32_t(std::lround(R.Top + h * o));
        const int32_t height = Item->TimelineHeight() <= 1 ? int32_t(std::lround(h * Item->TimelineHeight())) : h;
        const int32_t bottom = std::min(top + height, R.Bottom);
        Fill(c, TRect{x, top, x + Item->TimeStripeWidth(), bottom}, FTimeLineColor);
    }
    const bool small = FUseSmallFont && (Height(t) < 16 || Width(t) < 60);
    // 8. Caption band.
    if (!Item->Caption().isEmpty()) {
        c.FontColor = Item->CaptionTextColor();
        c.Font = *FEventHeaderFont;
        t.Right -= 2;
        if (small)
            c.Font.setPointSize(7);
        const int32_t h = GetTextHeight(t, true, QString());
        Fill(c, TRect{t.Left, t.Top, t.Right, t.Top + h + 2}, Item->CaptionBgColor());
        const int32_t right = Item->Icons() ? t.Right - 4 : t.Right - 3;
        // The kind of change must be read whole: a caption wider than its
        // band (narrow cells, large scale factors) is drawn smaller, down to
        // 6 points, instead of being cut. The symbols drawn at the top right
        // take their width from the band.
        int32_t icons = 0;
        if (FImageList && !FImageList->empty() && !FImageCache.empty()) {
            // As step 11 below decides it, on the text rectangle under the band.
            const int32_t iw = FImageList->front().width();
            bool top = Item->Icon() != nullptr || (MoreItems && (FVersion == 6 || FVersion == 7));
            for (const auto& symbol : *Item->Symbols())
                top = top || symbol->Alignment() == TSymbolAlignment::saTop;
            if (top && Height(t) - (h + 2) >= 16 && Width(t) >= 4 * iw)
                icons = iw;
        }
        FitCaptionFont(Item->Caption(), right - (t.Left + 2) - icons);
        GridDrawTextGP(c, Item->Caption(), TRect{t.Left + 2, t.Top + 2, right, std::min(t.Top + 2 + h, t.Bottom - 1)},
                       0, 0, true);
        t.Top += h + 2;
    }
    // 9. Marked.
    if (Item->Marked()) {
        c.PenColor = FMarkColor;
        c.PenWidth = 3;
        GridDrawRectGP(c, R, 0, 0, 0, 0);
        c.PenWidth = 1;
    }
    // 10. Attribute frame.
    {
        QString text;
        TColor back = clWhite, frame = clWhite;
        DoGetItemAttr(Item, text, back, frame);
        if (frame != back)
            DrawItemFocusFrame(a, frame);
    }
    // 11. Symbols down the right edge.
    int32_t sw = 0;
    if (FImageList && !FImageList->empty() && !FImageCache.empty()) {
        const int32_t iw = FImageList->front().width(), ih = FImageList->front().height();
        if (Height(t) >= 16 && Width(t) >= 4 * iw) {
            sw = iw;
            IGPGraphics& g = c.Graphics();
            auto draw = [&](int32_t AIndex, int32_t X, int32_t Y) {
                if (AIndex >= 0 && AIndex < int32_t(FImageCache.size()))
                    g.DrawImage(FImageCache[size_t(AIndex)], float(X), float(Y));
            };
            bool icons = false;
            int32_t v = Height(R) - 5, y = R.Top + 1;
            if (const QImage* icon = Item->Icon()) {
                if (ih < v && R.Left < R.Right - icon->width()) {
                    // White is the icon's transparent colour.
                    QImage copy = icon->convertToFormat(QImage::Format_ARGB32);
                    for (int py = 0; py < copy.height(); ++py) {
                        auto* line = reinterpret_cast<QRgb*>(copy.scanLine(py));
                        for (int px = 0; px < copy.width(); ++px)
                            if ((line[px] & 0xFFFFFF) == 0xFFFFFF)
                                line[px] = 0;
                    }
                    g.DrawImage(TGPImage::Create(copy), float(R.Right - icon->width() - 2), float(y));
                    v -= icon->height();
                    y += icon->height();
                    icons = true;
                }
            }
            if (MoreItems && (FVersion == 6 || FVersion == 7)) {
                if (ih < v) {
                    draw(0, R.Right - iw - 2, y);
                    v -= ih;
                    y += ih;
                }
                icons = true;
            }
            TSymbols* symbols = Item->Symbols();
            for (const auto& symbol : *symbols) {
                if (symbol->Alignment() != TSymbolAlignment::saTop)
                    continue;
                if (ih >= v)
                    break;
                if (!(MoreItems && symbol->Image() == 0))
                    draw(symbol->Image(), R.Right - iw - 2, y);
                v -= ih;
                y += ih;
            }
            y = R.Bottom - ih - 2;
            for (int32_t k = symbols->Count() - 1; k >= 0; --k) {
                TSymbol* symbol = symbols->GetItem(k);
                if (symbol->Alignment() != TSymbolAlignment::saBottom)
                    continue;
                if (ih >= v)
                    break;
                draw(symbol->Image(), R.Right - iw - 4, y);
                v -= ih;
                y -= ih;
            }
            if (symbols->Count() > 0)
                icons = true;
            Item->SetIcons(icons);
        }
    }
    // 12. Text lines.
    TTextLines* lines = Item->TextLines();
    lines->Compress();
    const int32_t baseSize = font().pointSize() > 0 ? font().pointSize() : 8;
    const int32_t s = small ? std::min(baseSize, 7) : baseSize;
    int32_t d = 0;
    const int32_t maxIndex = lines->MaxLineIndex();
    for (int32_t j = 0; j <= maxIndex; ++j) {
        for (const auto& line : *lines) {
            if (line->LineIndex() != j)
                continue;
            QFont font = line->Font();
            font.setPointSize(line->StrikeOut() ? int(std::lround(s * 1.2)) : s);
            if (line->Bold())
                font.setBold(true);
            if (line->Italic())
                font.setItalic(true);
            if (Item->StrikeOut()) {
                font.setBold(false);
                font.setItalic(false);
                font.setUnderline(false);
                font.setStrikeOut(false);
            }
            c.Font = font;
            c.FontColor = FUseTextComplementColor && !Item->StrikeOut()
                              ? GridContrastTextColor(Item->Color(), line->Color())
                              : line->Color();
            int32_t x = t.Left + 2;
            if (line->Aligned() != TAlignment::taLeftJustify)
                x = t.Right - 1 - sw - 4 - GetTextWidth(t, true, line->Text());
            const int32_t right = Item->Icons() ? t.Right - sw - 4 : t.Right - 3;
            TRect l{x, t.Top + 2 + d, right, t.Bottom - 2};
            const int32_t h = GetTextHeight(l, FNoLineWrap, line->Text());
            if (l.Top + h > l.Bottom)
                break;
            l.Bottom = l.Top + h;
            if (line->Underline())
                Fill(c, l, GridAdjustLuma(clFuchsia, 60));
            GridDrawTextGP(c, line->Text(), l, 0, 0, FNoLineWrap);
            d += h;
        }
    }
    // 13. Focus frame.
    if (Focused && FFocusVisible)
        DrawItemFocusFrame(R, FFocusColor);
}

void TScheduleGrid2::PaintRowLine(int32_t ACol, int32_t ASubCol, int32_t ARow)
{
    if (!CellVisible(ACol, ARow))
        return;
    QString text;
    TColor banner, line, highlight;
    DoGetLeftHeaderAttr(ARow, text, banner, line, highlight);
    if (line == clNone)
        return;
    QRect q;
    // The cell rectangle already spans the column space.
    GetCellRect(ACol, ASubCol, ARow, FSubRowCount - 1, 1, 1, q);
    FCanvas->PenColor = line;
    GridDrawLineGP(*FCanvas, q.x(), q.y() + q.height() - 1, q.x() + q.width(), q.y() + q.height() - 1, 1,
                   DashStyleSolid, 100);
}

void TScheduleGrid2::PaintMarkerLine(int32_t ACol, int32_t ASubCol, int32_t ARow, int32_t ASubRow)
{
    if (!CellVisible(ACol, ARow))
        return;
    TMarkerLine* marker = FindMarkerLine(ARow, ASubRow);
    if (!marker)
        return;
    QRect q;
    GetCellRect(ACol, ASubCol, ARow, ASubRow, 1, 1, q);
    FCanvas->PenColor = marker->Color();
    GridDrawLineGP(*FCanvas, q.x(), q.y() + q.height() - 1, q.x() + q.width(), q.y() + q.height() - 1, 1,
                   DashStyleSolid, 100);
}

void TScheduleGrid2::PaintLabel(int32_t ACol, int32_t ARow)
{
    using namespace SchedGrd2Paint_;
    if (!FShowLabel || FLabels->Count() == 0 || !CellVisible(ACol, ARow))
        return;
    TGridLabel* label = nullptr;
    for (const auto& l : *FLabels) {
        const bool colOk = l->Col() == ACol || (ACol == FLeftCol && l->Col() < FLeftCol);
        const bool rowOk = l->Row() == ARow || (ARow == FTopRow && l->Row() < FTopRow);
        if (colOk && rowOk) {
            label = l.get();
            break;
        }
    }
    if (!label)
        return;
    TScheduleGrid2Item* start = FItems->Find(ACol, 0, ARow, 0, -1);
    if (start && start->DataType() == 1)
        return;
    TGridCanvas& c = *FCanvas;
    TFontKeeper keep(c);
    c.Font = font();
    c.FontColor = FUseTextComplementColor ? GridContrastTextColor(label->Color(), label->TextColor())
                                          : label->TextColor();
    QRect q;
    GetCellRect(ACol, 0, ARow, 0, 1, 1, q);
    const TRect cell = ToTRect(q);
    const int32_t h = GetTextHeight(cell, true, QString());
    if (h >= Height(cell))
        return;
    TRect box{cell.Left + 4, cell.Top - h - 1, cell.Left + CellWidth() - 4, cell.Top + 2};
    Fill(c, box, label->Color());
    box = TRect{box.Left + 1, box.Top + 1, box.Right - 1, box.Bottom - 1};
    if (!label->Text2().isEmpty()) {
        GridDrawTextGP(c, label->Text1(), box, 0, 1, true);
        GridDrawTextGP(c, label->Text2(), box, 2, 1, true);
    } else {
        GridDrawTextGP(c, label->Text1(), box, 1, 1, true);
    }
}

void TScheduleGrid2::PaintDaySeparators()
{
    using namespace SchedGrd2Paint_;
    if (FPosPerDay <= 0)
        return;
    for (int32_t r = FPosPerDay; r < FRowCount; r += FPosPerDay) {
        if (r < FTopRow || r >= FTopRow + FVisibleRows)
            continue;
        const int32_t top = GetRowTop(r, 0) - 6;
        TColor color = FFrameColor;
        if (FLayout != TScheduleGridLayout::loWeek && RowToDay(r) == FMarkDayIndex)
            color = GridAdjustLuma(FHeaderMarkBkgrdColor, -20);
        Fill(*FCanvas, TRect{0, top, ClientWidth(), top + 5}, color);
    }
}

void TScheduleGrid2::ClearArrows()
{
    for (const auto& item : *FItems) {
        item->SetToItem(nullptr);
        item->SetToCol(-1);
        item->SetToRow(-1);
        item->SetToSubCol(0);
        item->SetToSubRow(0);
    }
}

bool TScheduleGrid2::ArrowEnds(const TScheduleGrid2Item* AItem, QPoint& ATip, QPoint& ATail) const
{
    if (!AItem->ToItem() && AItem->ToCol() == -1)
        return false;
    QRect r;
    GetCellRect(AItem->Col(), AItem->SubCol(), AItem->Row(), AItem->SubRow(), AItem->Width(), AItem->Height(), r);
    const int32_t c = r.width() / std::max(1, AItem->MaxCellPos() + 1);
    ATail = QPoint(r.x() + AItem->CellPos() * c + c / 2, r.y() + CellHeight() / 2);
    QRect target;
    int32_t tc = c;
    if (const TScheduleGrid2Item* to = AItem->ToItem()) {
        GetCellRect(to->Col(), to->SubCol(), to->Row(), to->SubRow(), to->Width(), to->Height(), target);
        tc = target.width() / std::max(1, to->MaxCellPos() + 1);
    } else {
        GetCellRect(AItem->ToCol(), AItem->ToSubCol(), AItem->ToRow(), AItem->ToSubRow(), AItem->Width(),
                    AItem->Height(), target);
    }
    ATip = QPoint(target.x() + AItem->CellPos() * tc + tc / 2, target.y() + CellHeight() / 2);
    return true;
}

QRect TScheduleGrid2::ArrowRect(const QPoint& ATip, const QPoint& ATail)
{
    // The head reaches 10 pixels from the tip, the line is 2 wide.
    return QRect(ATip, ATail).normalized().adjusted(-12, -12, 12, 12);
}

void TScheduleGrid2::PaintArrows()
{
    if (!FShowArrows)
        return;
    for (const auto& item : *FItems) {
        QPoint tip, tail;
        if (!ArrowEnds(item.get(), tip, tail) || !ClipTouches(ArrowRect(tip, tail)))
            continue;
        DrawArrow(FArrowColor, 10, tip, tail, true, 60);
    }
}

void TScheduleGrid2::DrawArrow(TColor AColor, int32_t HeadLength, QPoint Tip, QPoint Tail, bool Filled,
                               int32_t HeadAngle)
{
    TGridCanvas& c = *FCanvas;
    c.PenColor = AColor;
    GridDrawLineGP(c, Tip.x(), Tip.y(), Tail.x(), Tail.y(), 2, DashStyleSolid, 100);
    const double pi = 3.14159265358979323846;
    double phi;
    const double dx = Tip.x() - Tail.x(), dy = Tip.y() - Tail.y();
    const double a = dx == 0 ? 0 : std::atan(dy / dx) * 180 / pi;
    if (dx > 0)
        phi = dy == 0 ? 0 : (Tip.y() < Tail.y() ? -a : 360 - a);
    else if (dx == 0)
        phi = Tip.y() < Tail.y() ? 90 : 270;
    else
        phi = dy == 0 ? 180 : 180 - a;
    const double v = HeadAngle / 2.0;
    auto headPoint = [&](double angle) {
        const double rad = angle * pi / 180;
        return TGPPointF{float(std::lround(Tip.x() - std::cos(rad) * HeadLength)),
                         float(std::lround(Tip.y() + std::sin(rad) * HeadLength))};
    };
    const TGPPointF p1 = headPoint(phi - v), p2 = headPoint(phi + v);
    const TGPPointF tip{float(Tip.x()), float(Tip.y())};
    if (Filled) {
        IGPSolidBrushPtr brush = TGPSolidBrush::Create(GridColorToARGB(AColor));
        c.Graphics().FillPolygon(brush, std::vector<TGPPointF>{tip, p1, p2});
    } else {
        GridDrawLineGP(c, int32_t(p1.X), int32_t(p1.Y), Tip.x(), Tip.y(), 2, DashStyleSolid, 100);
        GridDrawLineGP(c, int32_t(p2.X), int32_t(p2.Y), Tip.x(), Tip.y(), 2, DashStyleSolid, 100);
    }
}
