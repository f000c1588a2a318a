// The timetable grid: focus, hit tests, keyboard, mouse, wheel, drag and
// scrolling. A focus change repaints only what changed its look: the old
// and the new focus cell with their items, the focused item, the header
// marks and the cells whose selection mark changed.
#include "controls/SchedGrd2.h"

#include "foundation/MarletMatrix.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>

// Null means either no focused item or an item without data; callers that test the result treat
// both alike.
void* TScheduleGrid2::FocusedData() const
{
    return FFocusedItem ? FFocusedItem->Data() : nullptr;
}

// Drops the range and the remembered drag data, but does not repaint by itself: MouseDown wraps
// the call in a TFocusRepaint.
void TScheduleGrid2::ClearDragSelect()
{
    FStartFocusedData = nullptr;
    FDragSelection = FSelectFocus = FSelected = false;
    ClearSelection();
}

// Must run before the focus fields change. FireFocusChanged hands these values to the host, and
// several setters compare with them to see whether the focus really moved.
void TScheduleGrid2::SaveOldFocus()
{
    FOldCol = FCol;
    FOldSubCol = FSubCol;
    FOldRow = FRow;
    FOldSubRow = FSubRow;
}

// The host gets the old position as arguments and finds the new one in the grid. The setters call
// this after their Flush, when the focus fields are final.
void TScheduleGrid2::FireFocusChanged()
{
    if (OnFocusChanged)
        OnFocusChanged(this, FOldCol, FOldSubCol, FOldRow, FOldSubRow);
}

// Ties the focus to the item in the focus cell. The item at FCellPos is tried first, then the
// lookup is repeated with -1 as position. A found item pulls the focus to its own first cell: if
// the focus is set to row 5 and the item starts at row 4, FRow becomes 4. Without a focus cell
// FFocusedItem stays as it was.
void TScheduleGrid2::CorrectFocus()
{
    if (FCol == -1 || FRow == -1)
        return;
    FFocusedItem = FItems->Find(FCol, FSubCol, FRow, FSubRow, FCellPos);
    if (!FFocusedItem)
        FFocusedItem = FItems->Find(FCol, FSubCol, FRow, FSubRow, -1);
    if (FFocusedItem) {
        FCol = FFocusedItem->Col();
        FSubCol = FFocusedItem->SubCol();
        FRow = FFocusedItem->Row();
        FSubRow = FFocusedItem->SubRow();
    }
}

// The pattern of the focus setters: create the repaint guard, save the old focus, change it, let
// CorrectFocus settle it, flush, then tell the host. Only the upper bound is checked, so -1 is let
// through and takes the column focus away.
void TScheduleGrid2::SetCol(int32_t Value)
{
    if (Value == FCol || Value >= FColCount)
        return;
    TFocusRepaint repaint(this);
    SaveOldFocus();
    FCol = Value;
    CorrectFocus();
    repaint.Flush();
    // Compared only after CorrectFocus, since an item may have pulled the focus back to where it
    // was; then nothing is reported.
    if (FCol != FOldCol || FSubCol != FOldSubCol)
        FireFocusChanged();
}

void TScheduleGrid2::SetRow(int32_t Value)
{
    if (Value == FRow || Value >= FRowCount)
        return;
    TFocusRepaint repaint(this);
    SaveOldFocus();
    FRow = Value;
    CorrectFocus();
    repaint.Flush();
    if (FRow != FOldRow || FSubRow != FOldSubRow)
        FireFocusChanged();
}

// Once the value is taken the event goes out, even if CorrectFocus has led back to the old
// sub-column.
void TScheduleGrid2::SetSubCol(int32_t Value)
{
    if (Value == FSubCol || Value >= FSubColCount)
        return;
    TFocusRepaint repaint(this);
    SaveOldFocus();
    FSubCol = Value;
    CorrectFocus();
    repaint.Flush();
    FireFocusChanged();
}

void TScheduleGrid2::SetSubRow(int32_t Value)
{
    if (Value == FSubRow || Value >= FSubRowCount)
        return;
    TFocusRepaint repaint(this);
    SaveOldFocus();
    FSubRow = Value;
    CorrectFocus();
    repaint.Flush();
    FireFocusChanged();
}

void TScheduleGrid2::SetAbsCol(int32_t Value)
{
    // The bound counts sub-columns: 5 columns of 3 allow 0 to 14.
    if (Value == AbsCol() || Value >= FColCount * FSubColCount)
        return;
    TFocusRepaint repaint(this);
    SaveOldFocus();
    ConvertAbsCol(Value, FCol, FSubCol);
    CorrectFocus();
    repaint.Flush();
    FireFocusChanged();
}

void TScheduleGrid2::SetAbsRow(int32_t Value)
{
    if (Value == AbsRow() || Value >= FRowCount * FSubRowCount)
        return;
    TFocusRepaint repaint(this);
    SaveOldFocus();
    ConvertAbsRow(Value, FRow, FSubRow);
    CorrectFocus();
    repaint.Flush();
    // Stepping one row down inside a tall item ends at the item's first row again, and then no
    // event is sent.
    if (FRow != FOldRow || FSubRow != FOldSubRow)
        FireFocusChanged();
}

// Moves between items that lie side by side in one cell. FCellPos has to be set before
// CorrectFocus, which looks the item up by it.
void TScheduleGrid2::MoveCellPos(int32_t Value)
{
    if (Value == FCellPos)
        return;
    TFocusRepaint repaint(this);
    SaveOldFocus();
    FCellPos = Value;
    // The position wraps over the sub-columns: position 5 with 3 of them gives sub-column 2. The
    // test keeps the remainder from dividing by zero.
    FSubCol = FSubColCount > 0 ? Value % FSubColCount : 0;
    CorrectFocus();
    repaint.Flush();
    if (FCol != FOldCol || FSubCol != FOldSubCol || FRow != FOldRow || FSubRow != FOldSubRow)
        FireFocusChanged();
}

// Sets column and row in one step, so CorrectFocus sees only the final cell and not a mix of new
// column and old row. No OnFocusChanged is sent from here.
void TScheduleGrid2::SetDayPos(int32_t ADataIndex, int32_t ADay, int32_t AAbsDayPos)
{
    int32_t absCol = 0, absRow = 0;
    DayPosToColRow(ADataIndex, ADay, AAbsDayPos, absCol, absRow);
    TFocusRepaint repaint(this);
    SaveOldFocus();
    ConvertAbsCol(absCol, FCol, FSubCol);
    ConvertAbsRow(absRow, FRow, FSubRow);
    CorrectFocus();
    repaint.Flush();
}

// ---------------------------------------------------------------------------
// Hit tests

bool TScheduleGrid2::HitCellXY(int32_t X, int32_t Y, int32_t& ACol, int32_t& ASubCol, int32_t& ARow,
                               int32_t& ASubRow) const
{
    // Only the visible part is searched, and both limits are one past the last. On a miss the four
    // results are left untouched, so callers must look at the return value.
    const int32_t lastCol = std::min(FLeftCol + FVisibleCols, FColCount);
    const int32_t lastRow = std::min(FTopRow + FVisibleRows, FRowCount);
    for (int32_t c = FLeftCol; c < lastCol; ++c)
        for (int32_t sc = 0; sc < FSubColCount; ++sc)
            for (int32_t r = FTopRow; r < lastRow; ++r)
                for (int32_t sr = 0; sr < FSubRowCount; ++sr) {
                    QRect rect;
                    GetCellRect(c, sc, r, sr, 1, 1, rect);
                    // The right and bottom edges do not belong to the cell: one at x 10 with width
                    // 20 covers 10 to 29, so a point on a shared edge hits just one of two
                    // neighbours.
                    if (X >= rect.x() && X < rect.x() + rect.width() && Y >= rect.y()
                        && Y < rect.y() + rect.height()) {
                        ACol = c;
                        ASubCol = sc;
                        ARow = r;
                        ASubRow = sr;
                        return true;
                    }
                }
    return false;
}

// Goes through the items in list order and returns the first that covers the point, so with
// overlapping items the earlier one wins.
TScheduleGrid2Item* TScheduleGrid2::FindItemAtPos(int32_t X, int32_t Y) const
{
    for (const auto& item : *FItems) {
        QRect rect;
        GetCellRect(item->Col(), item->SubCol(), item->Row(), item->SubRow(), item->Width(), item->Height(), rect);
        if (X >= rect.x() && X < rect.x() + rect.width() && Y >= rect.y() && Y < rect.y() + rect.height())
            return item.get();
    }
    return nullptr;
}

// False means that the focus was not moved here, either because no cell lies under the point or
// because it is the focus cell already.
bool TScheduleGrid2::FocusCellAt(int32_t X, int32_t Y)
{
    int32_t c = 0, sc = 0, r = 0, sr = 0;
    if (!HitCellXY(X, Y, c, sc, r, sr))
        return false;
    // A point in the focus cell itself changes nothing.
    if (c == FCol && sc == FSubCol && r == FRow && sr == FSubRow)
        return false;
    TFocusRepaint repaint(this);
    SaveOldFocus();
    FCol = c;
    FSubCol = sc;
    FRow = r;
    FSubRow = sr;
    CorrectFocus();
    repaint.Flush();
    FireFocusChanged();
    return true;
}

bool TScheduleGrid2::FocusItemAt(int32_t X, int32_t Y)
{
    // The focused item is cleared first; a point beside every item leaves
    // none focused, which the picture shows as well.
    TFocusRepaint repaint(this);
    FFocusedItem = nullptr;
    TScheduleGrid2Item* item = FItems->Find(QPoint(X, Y));
    if (!item) {
        repaint.Flush();
        return false;
    }
    FFocusedItem = item;
    // Following the mouse over the item already focused changes nothing.
    if (FMouseMoveFocusing && item->Col() == FCol && item->Row() == FRow) {
        repaint.Flush();
        return true;
    }
    // The place is copied from the item instead of calling CorrectFocus. The item is already
    // known, and with several in one cell a lookup by the old FCellPos could choose another.
    SaveOldFocus();
    FCol = item->Col();
    FSubCol = item->SubCol();
    FRow = item->Row();
    FSubRow = item->SubRow();
    FCellPos = item->CellPos();
    repaint.Flush();
    FireFocusChanged();
    return true;
}

bool TScheduleGrid2::GotoXY(int32_t X, int32_t Y, TScheduleTrackFocus ATrackFocus)
{
    // One repaint for the whole move, however many steps it takes.
    TFocusRepaint repaint(this);
    bool result;
    if (FDragSelection || FSelectFocus) {
        // The range follows the focus: the cells whose mark changed are
        // repainted, not the whole range.
        result = FocusCellAt(X, Y);
        // Read after the move, because CorrectFocus may have shifted the row to the start of an
        // item.
        FEndSelectAbsRow = AbsRow();
    } else if (ATrackFocus == TScheduleTrackFocus::tfBackground) {
        result = FocusCellAt(X, Y);
    } else {
        // The cell is tried only when no item was hit, so empty cells can take the focus too.
        result = FocusItemAt(X, Y) || FocusCellAt(X, Y);
    }
    repaint.Flush();
    return result;
}

// ---------------------------------------------------------------------------
// Keyboard

void TScheduleGrid2::keyPressEvent(QKeyEvent* AEvent)
{
    int key = AEvent->key();
    // The host hears of the key before the grid acts on it.
    if (OnKeyDown)
        OnKeyDown(this, key, AEvent->modifiers());
    switch (key) {
    case Qt::Key_PageUp: GotoPrevDay(); break;
    case Qt::Key_PageDown: GotoNextDay(); break;
    case Qt::Key_End: GotoLastRow(); break;
    case Qt::Key_Home: GotoFirstRow(); break;
    case Qt::Key_Left: MoveLeft(); break;
    case Qt::Key_Up: MoveUp(); break;
    case Qt::Key_Right: MoveRight(); break;
    case Qt::Key_Down: MoveDown(); break;
    // The base class leaves such a key unaccepted, so a parent widget can have it. The return
    // keeps the accept below from undoing that.
    default: QWidget::keyPressEvent(AEvent); return;
    }
    AEvent->accept();
}

// Moves need a focus cell: without one there is nothing to move from, and
// the cell-count matrix must not be read outside its bounds.
void TScheduleGrid2::MoveUp()
{
    if (FCol < 0 || FRow < 0)
        return;
    if (AbsRow() > 0)
        SetAbsRow(AbsRow() - 1);
    // FRow can lie more than one row higher than before, when the step led into a tall item and
    // CorrectFocus went to its top. The grid then scrolls to that row.
    if (FRow < FTopRow)
        SetTopRow(FRow);
}

void TScheduleGrid2::MoveDown()
{
    if (FCol < 0 || FRow < 0 || AbsRow() >= FRowCount * FSubRowCount - 1)
        return;
    // The item's height decides the step: from an item at absolute row 4 with height 3 the focus
    // goes to 7. A step of one would land in the same item, and CorrectFocus would pull it
    // straight back. The last row is the limit.
    TScheduleGrid2Item* item = FItems->Find(FCol, FSubCol, FRow, FSubRow, FCellPos);
    // Below the item, not one row further.
    SetAbsRow(std::min(item ? item->AbsRow() + item->Height() : AbsRow() + 1, FRowCount * FSubRowCount - 1));
    // Scrolls just far enough to make the focus row the last visible one: with 10 visible rows
    // from 0, row 10 gives top row 1.
    if (FRow > FTopRow + FVisibleRows - 1)
        SetTopRow(FRow - FVisibleRows + 1);
}

void TScheduleGrid2::MoveLeft()
{
    if (FCol < 0 || FRow < 0)
        return;
    if (!FOverlapping) {
        // Side by side items in the cell are passed one by one before the focus leaves the column.
        if (FCellPos > 0 && FItems->Find(FCol, FSubCol, FRow, FSubRow, FCellPos - 1)) {
            MoveCellPos(FCellPos - 1);
            return;
        }
        // The count of the cell in the focus column, at the absolute row
        // the matrix is indexed by.
        int32_t count = 0;
        // The matrix has grid columns as its rows and absolute rows as its columns. Outside its
        // bounds the count stays 0.
        if (FCol < FCellCount->RowCount() && AbsRow() < FCellCount->ColCount())
            count = int32_t(FCellCount->GetValue(FCol, AbsRow()));
        // Set before the column changes, because CorrectFocus inside SetAbsCol looks for an item
        // at this position first and falls back to -1 if there is none.
        FCellPos = count;
    }
    if (AbsCol() > 0)
        SetAbsCol(AbsCol() - 1);
    if (FCol < FLeftCol)
        SetLeftCol(FCol);
}

void TScheduleGrid2::MoveRight()
{
    if (FCol < 0 || FRow < 0)
        return;
    // The mirror of MoveLeft: the next item in the same cell comes first, and only after the last
    // one does the column change.
    if (!FOverlapping && FItems->Find(FCol, FSubCol, FRow, FSubRow, FCellPos + 1)) {
        MoveCellPos(FCellPos + 1);
        return;
    }
    if (AbsCol() >= FColCount * FSubColCount - 1)
        return;
    // As in MoveDown, the step clears the whole item: from absolute column 2 with width 2 it goes
    // to 4.
    TScheduleGrid2Item* item = FItems->Find(FCol, FSubCol, FRow, FSubRow, FCellPos);
    SetAbsCol(std::min(item ? item->AbsCol() + item->Width() : AbsCol() + 1, FColCount * FSubColCount - 1));
    if (FCol > FLeftCol + FVisibleCols - 1)
        SetLeftCol(FCol - FVisibleCols + 1);
    // Reset only after the move, so the lookup in SetAbsCol still used the old position; the next
    // one starts from the first.
    FCellPos = 0;
}

void TScheduleGrid2::GotoFirstRow()
{
    // SetAbsRow does nothing when the focus is already there, so the scrolling is asked for
    // separately.
    SetAbsRow(0);
    SetTopRow(0);
    FCellPos = 0;
}

void TScheduleGrid2::GotoLastRow()
{
    SetAbsRow(FRowCount * FSubRowCount - 1);
    // Puts the last row at the bottom: 40 rows with 10 visible start at 30.
    SetTopRow(FRowCount - FVisibleRows);
    FCellPos = 0;
}

void TScheduleGrid2::GotoPrevDay()
{
    if (FRow < 0)
        return;
    const int32_t d = RowToDay(FRow);
    // Already in the first day: neither the focus nor the view moves.
    if (d < 1)
        return;
    // The first row of the day before.
    int32_t row = 0, subRow = 0;
    ConvertAbsRow(DayToTopAbsRow(d - 1), row, subRow);
    // Only the row is taken from the conversion. The sub-row of the focus is kept, unless an item
    // found there moves it.
    SetRow(row);
    SetTopRow(row);
}

void TScheduleGrid2::GotoNextDay()
{
    if (FRow < 0)
        return;
    const int32_t d = RowToDay(FRow);
    // In the last day band there is no day to go to.
    if (d + 1 >= DayBandsCount())
        return;
    int32_t row = 0, subRow = 0;
    ConvertAbsRow(DayToTopAbsRow(d + 1), row, subRow);
    SetTopRow(row);
    SetRow(row);
}

// ---------------------------------------------------------------------------
// Scrolling and zoom

void TScheduleGrid2::ScrollUp()
{
    // The scroll methods move the view only; the focus cell stays where it is, even out of sight.
    if (FTopRow > 0)
        SetTopRow(FTopRow - 1);
}

void TScheduleGrid2::ScrollDown()
{
    if (FTopRow + FVisibleRows - 2 < FRowCount)
        SetTopRow(FTopRow + 1);
}

void TScheduleGrid2::ScrollRight()
{
    // Moves the first column back by a page less one column: from FLeftCol 8 with 5 visible to 4,
    // so column 8 is still shown as the last. Near the start it goes to 0.
    SetLeftCol(FLeftCol < FVisibleCols - 1 ? 0 : FLeftCol - FVisibleCols + 1);
}

void TScheduleGrid2::ScrollLeft()
{
    // Moves the first column on by a page less one: from 0 with 5 visible columns of 20 to 4, so
    // the last column shown becomes the first.
    SetLeftCol(FLeftCol + FVisibleCols - 3 < FColCount ? FLeftCol + FVisibleCols - 1 : FColCount - FVisibleCols + 1);
}

void TScheduleGrid2::ZoomVertMinus()
{
    // These layouts zoom by single rows and keep at least one.
    if (FLayout == TScheduleGridLayout::loNone || FLayout == TScheduleGridLayout::loWeek
        || FLayout == TScheduleGridLayout::loMatrix) {
        if (FVisibleRows >= 2)
            SetVisibleRows(FVisibleRows - 1);
        return;
    }
    // The other layouts zoom by whole days and stop at one: with FPosPerDay 8, 24 rows become 16,
    // then 8, and stay there.
    SetVisibleRows(std::max(FPosPerDay, FVisibleRows - FPosPerDay));
}

void TScheduleGrid2::ZoomVertPlus()
{
    // The counterpart of ZoomVertMinus: single rows here, at most FRowCount of them.
    if (FLayout == TScheduleGridLayout::loNone || FLayout == TScheduleGridLayout::loWeek
        || FLayout == TScheduleGridLayout::loMatrix) {
        if (FVisibleRows < FRowCount)
            SetVisibleRows(FVisibleRows + 1);
        return;
    }
    const int32_t v = FVisibleRows + FPosPerDay;
    SetVisibleRows(v >= FPosPerDay * FRowCount ? FPosPerDay * FDaysCount : v);
}

void TScheduleGrid2::ZoomOneDay()
{
    SetVisibleRows(FPosPerDay);
}

void TScheduleGrid2::ZoomAllDays()
{
    SetVisibleRows(FRowCount);
}

// ---------------------------------------------------------------------------
// Mouse

void TScheduleGrid2::MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, bool Double, int32_t X,
                               int32_t Y)
{
    // A plain left press moves the focus first, then calls OnClick or OnDblClick, then opens the
    // list or notes the start of a possible drag, and calls OnMouseDown last. The host's handlers
    // therefore already find the new focus.
    if (Button == Qt::LeftButton && !(Shift & Qt::ShiftModifier)) {
        setFocus(Qt::MouseFocusReason);
        SetFocusVisible(true);
        // Forgetting the range start takes the range's marks away as well:
        // one repaint covers that and the focus move.
        TFocusRepaint repaint(this);
        FStartSelectX = FStartSelectY = FStartSelectCol = FStartSelectAbsRow = FEndSelectAbsRow = -1;
        FStartFocusedData = nullptr;
        if (FLayout != TScheduleGridLayout::loWeek)
            FItemIndex = FCol;
        GotoXY(X, Y, TScheduleTrackFocus::tfItem);
        repaint.Flush();
        if (Double) {
            if (OnDblClick)
                OnDblClick(this);
        } else if (OnClick) {
            OnClick(this);
        }
        // When the list opens, no drag start is noted. FStartSelectX stays at -1, and
        // mouseMoveEvent then ignores moves with the button held.
        if ((FShowPopupAtDblClick && Double) || (Shift & Qt::ControlModifier)) {
            ShowPopup(QPoint(X, Y));
        } else {
            // FSelected outlives the button release, so the marks of an earlier range are removed
            // by the next plain press.
            if (FSelected) {
                TFocusRepaint clear(this);
                ClearDragSelect();
                clear.Flush();
            }
            FStartSelectX = X;
            FStartSelectY = Y;
            // Must follow ClearDragSelect, which sets it to null. It is read after OnClick, so it
            // belongs to the item focused once the host is done. StartItemDrag later finds the
            // item through it.
            FStartFocusedData = FocusedData();
        }
        if (OnMouseDown)
            OnMouseDown(this, Button, Shift, X, Y);
    } else if (Button == Qt::LeftButton) {
        // With Shift the focus stays.
        if (OnMouseDown)
            OnMouseDown(this, Button, Shift, X, Y);
    } else if (Button == Qt::RightButton) {
        // The focus moves before the menu opens, so its commands meet the item under the pointer.
        GotoXY(X, Y, TScheduleTrackFocus::tfItem);
        if (OnClick)
            OnClick(this);
        if (OnMouseDown)
            OnMouseDown(this, Button, Shift, X, Y);
        ShowContextPopup(QPoint(X, Y));
    }
}

void TScheduleGrid2::mousePressEvent(QMouseEvent* AEvent)
{
    const QPoint p = AEvent->position().toPoint();
    MouseDown(AEvent->button(), AEvent->modifiers(), false, p.x(), p.y());
}

// Qt sends the second press of a double click here instead of to mousePressEvent, so the host gets
// OnClick for the first press and OnDblClick for the second.
void TScheduleGrid2::mouseDoubleClickEvent(QMouseEvent* AEvent)
{
    const QPoint p = AEvent->position().toPoint();
    MouseDown(AEvent->button(), AEvent->modifiers(), true, p.x(), p.y());
}

void TScheduleGrid2::mouseMoveEvent(QMouseEvent* AEvent)
{
    const QPoint p = AEvent->position().toPoint();
    if (OnMouseMove)
        OnMouseMove(this, AEvent->modifiers(), p.x(), p.y());
    // Moves without a button come only while mouse tracking is on. They shift the focus just with
    // FMouseMoveFocusing.
    if (AEvent->buttons() == Qt::NoButton && AEvent->modifiers() == Qt::NoModifier) {
        if (FMouseMoveFocusing)
            GotoXY(p.x(), p.y(), TScheduleTrackFocus::tfItem);
        return;
    }
    // A negative start means that no press was noted, or that a release or an item drag has used
    // it up.
    if (!(AEvent->buttons() & Qt::LeftButton) || FStartSelectX < 0)
        return;
    // The pointer must leave the press point by more than 4 pixels in one direction: pressed at
    // 100, 104 is still a click and 105 a drag. This is worked out anew at every move.
    if (FAllowDragging || FAllowEmptyCellDragging || FocusedData() || FMultiSelect)
        FDragSelection = std::abs(p.x() - FStartSelectX) > 4 || std::abs(p.y() - FStartSelectY) > 4;
    if (!FDragSelection)
        return;
    // Shift turns the same gesture into a range selection. FAllowEmptyCellDragging lets the drag
    // start even if the focused item has no data by now.
    if (FAllowDragging && FStartFocusedData && !(AEvent->modifiers() & Qt::ShiftModifier)
        && (FAllowEmptyCellDragging || FocusedData())) {
        // An item drag: the platform's drag runs until the button is
        // released; the drop is reported by the grid it lands on.
        StartItemDrag();
        return;
    }
    if (!FMultiSelect)
        return;
    // The range has begun already: only its end follows the pointer, its start stays.
    if (FSelectFocus) {
        GotoXY(p.x(), p.y(), TScheduleTrackFocus::tfItem);
        FEndSelectAbsRow = AbsRow();
        FEndSelectCol = FCol;
        return;
    }
    TFocusRepaint repaint(this);
    // Set before GotoXY, which then goes by cells and not by items. The start of the range is also
    // taken before it, from the cell that still has the focus.
    FSelectFocus = true;
    FSelected = true;
    FStartSelectCol = FCol;
    FStartSelectAbsRow = FEndSelectAbsRow = AbsRow();
    GotoXY(p.x(), p.y(), TScheduleTrackFocus::tfItem);
    repaint.Flush();
}

void TScheduleGrid2::mouseReleaseEvent(QMouseEvent* AEvent)
{
    // The middle button is not reported to the host.
    if (OnMouseUp && AEvent->button() != Qt::MiddleButton) {
        const QPoint p = AEvent->position().toPoint();
        OnMouseUp(this, AEvent->button(), AEvent->modifiers(), p.x(), p.y());
    }
    if (AEvent->button() != Qt::LeftButton)
        return;
    // Ends the gesture but leaves FSelected alone, so the chosen range stays marked after the
    // release.
    FDragSelection = false;
    FSelectFocus = false;
    FStartSelectX = FStartSelectY = -1;
}

void TScheduleGrid2::wheelEvent(QWheelEvent* AEvent)
{
    // A purely sideways turn has no vertical part. It is ignored, so that a parent widget can use
    // it.
    const int delta = AEvent->angleDelta().y();
    if (delta == 0) {
        AEvent->ignore();
        return;
    }
    // One event is one step, whatever the size of its delta; only the sign counts.
    if (AEvent->modifiers() & Qt::ControlModifier) {
        // Ctrl and the wheel zoom the rows.
        if (delta > 0)
            ZoomVertMinus();
        else
            ZoomVertPlus();
    } else if (delta > 0) {
        ScrollUp();
    } else {
        ScrollDown();
    }
    AEvent->accept();
}

// ---------------------------------------------------------------------------
// Drop-down list of parallel items

namespace SchedGrd2Input_ {

// Groups from -3 to -1 are left out, while 0 and above or -4 and below pass. The item also needs
// text, which becomes the menu entry, and data.
bool QualifiesForPopup(const TScheduleGrid2Item* AItem)
{
    const int32_t group = AItem->OverlappedGroup();
    return (group >= 0 || group < -3) && AItem->TextLines()->Count() > 0 && AItem->Data();
}

} // namespace SchedGrd2Input_

// Lists the items that share the focus cell. Choosing one moves it to the focused item's place in
// the list and gives it the focus.
void TScheduleGrid2::ShowPopup(const QPoint& Where)
{
    using namespace SchedGrd2Input_;
    if (!FDropDown || !FFocusedItem)
        return;
    auto list = FItems->GetOverlappedItems(AbsCol(), AbsRow());
    if (!FDropDownMenu)
        FDropDownMenu = new QMenu(this);
    // The menu object is used again. Clearing it deletes its old entries together with their
    // connections, so no entry of an earlier list remains.
    FDropDownMenu->clear();
    if (!QualifiesForPopup(FFocusedItem))
        return;
    for (int32_t i = 0; i < list->Count(); ++i) {
        TScheduleGrid2Item* item = list->Items(i);
        if (!QualifiesForPopup(item))
            continue;
        QAction* action = FDropDownMenu->addAction(item->TextLines()->AsString());
        action->setData(QVariant::fromValue(static_cast<void*>(item)));
        QObject::connect(action, &QAction::triggered, this, [this, item] {
            // Looked up when the entry is chosen, not when the menu is built, since the order may
            // have changed in between. IndexOf gives a negative number for an item no longer held,
            // and then nothing is moved.
            const int32_t from = FItems->IndexOf(item), to = FItems->IndexOf(FFocusedItem);
            if (from >= 0 && to >= 0 && from != to) {
                FItems->Move(from, to);
                // Set before the Repaint below, so that it already finds the new order flagged.
                FMatrixDirty = true;
            }
            // The focus follows the chosen item, so that the repaint's focus
            // correction keeps it.
            FFocusedItem = item;
            // CorrectFocus searches by FCellPos first, so it has to match the chosen item or
            // another one in the cell could take the focus.
            FCellPos = item->CellPos();
            Repaint();
            if (OnDropDown)
                OnDropDown(this);
        });
    }
    // popup() returns at once; the choice arrives later through the connections above. It wants
    // screen coordinates, while Where is relative to the grid.
    FDropDownMenu->popup(mapToGlobal(Where));
}

void TScheduleGrid2::ShowContextPopup(const QPoint& Where)
{
    if (FPopupMenu)
        FPopupMenu->popup(mapToGlobal(Where));
}
