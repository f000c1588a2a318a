// The timetable grid: construction, property setters, geometry, layouts,
// conversions, update batching, the cell matrix and the paint pass.
#include "controls/SchedGrd2.h"

#include "controls/MarletButton.h"
#include "foundation/MarletMatrix.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTabBar>

#include <algorithm>
#include <cassert>

namespace {

// Tells the layouts whose rows cover a single day from those that stack all days below each other.
// InitLayout takes its row and column counts from this answer, and the vertical zoom its step.
bool SchedGrd2WeekLike(TScheduleGridLayout L)
{
    return L == TScheduleGridLayout::loNone || L == TScheduleGridLayout::loWeek || L == TScheduleGridLayout::loMatrix;
}

// Places of items that share cells, laid once for the items as they stand,
// so that every pass, full or clipped to a strip, shows the same picture.
// The cells are taken column by column from the top, each cell's items in
// their sort order; an item gets the lowest place that none of the items it
// meets in a cell holds yet. Items that meet, also through others, form one
// group: all of them share the group's count of places, so a double lesson
// keeps one width next to the single lessons beside it. Items of one cell
// that start in one row keep the places the sort order gives them.
void SchedGrd2LayoutParallels(TScheduleGrid2& AGrid)
{
    // Needs the state PrepareMatrix leaves behind: the matrix filled, and every item's SortedIndex
    // equal to its position in this list. The indexes go straight into the vectors below, so a
    // stale one would address the wrong item or run past the end.
    const auto& sorted = AGrid.SortedItems();
    const TMarletMatrix* matrix = AGrid.Matrix();
    const size_t n = sorted.size();
    if (n < 2 || matrix->IsEmpty())
        return;
    // -1 stands for an item that has met no other item yet. Whoever still has it at the end is
    // left out of the final loop.
    std::vector<int32_t> place(n, -1);
    // A disjoint-set forest over the sorted indexes: an item that is its own parent is the root of
    // its group.
    std::vector<size_t> parent(n);
    for (size_t i = 0; i < n; ++i)
        parent[i] = i;
    auto root = [&](size_t i) {
        // Each step hangs the node on its grandparent, which shortens the path while walking it,
        // so that long chains of meeting items stay cheap to look up.
        while (parent[i] != i)
            i = parent[i] = parent[parent[i]];
        return i;
    };
    std::vector<char> used;
    for (int32_t c = 0; c < matrix->ColCount(); ++c)
        for (int32_t r = 0; r < matrix->RowCount(); ++r) {
            // A cell without a first item has no overlap, so the costlier list is not asked for.
            if (!matrix->GetItem(c, r))
                continue;
            auto list = AGrid.Items()->GetOverlappedItems(c, r);
            const int32_t count = list->Count();
            if (count < 2)
                continue;
            // Each of the count items can mark at most one place, so one of the count + 1 entries
            // stays 0 and the search for a free place below ends inside the vector.
            used.assign(size_t(count) + 1, 0);
            // The first item of the cell serves as the link: joining each of the others to it puts
            // the whole cell into one group.
            const size_t first = size_t(list->Items(0)->SortedIndex());
            for (int32_t i = 0; i < count; ++i) {
                const size_t k = size_t(list->Items(i)->SortedIndex());
                parent[root(k)] = root(first);
                // An item placed in an earlier cell may hold a place of count or more. It can be
                // ignored here, because the lowest free place among count items is always below
                // count.
                if (place[k] >= 0 && place[k] < count)
                    used[size_t(place[k])] = 1;
            }
            // Runs forward only and is not reset per item: the places behind it are taken for this
            // cell.
            size_t next = 0;
            for (int32_t i = 0; i < count; ++i) {
                const size_t k = size_t(list->Items(i)->SortedIndex());
                // A place once given stays, so an item over several rows does not jump sideways
                // between them.
                if (place[k] >= 0)
                    continue;
                while (used[next])
                    ++next;
                place[k] = int32_t(next);
                used[next] = 1;
            }
        }
    // Kept at the group's root. Example: A and B meet in one row, B and C in the next. A gets 0, B
    // gets 1, C gets 0 again, and all three end with 1 as their highest place, though A and C
    // never meet.
    std::vector<int32_t> groupMax(n, -1);
    for (size_t i = 0; i < n; ++i)
        if (place[i] >= 0)
            groupMax[root(i)] = std::max(groupMax[root(i)], place[i]);
    // Items that share no cell with another keep what the matrix gave them.
    for (size_t i = 0; i < n; ++i)
        if (place[i] >= 0) {
            // Replaces what the matrix pass wrote for the items that share a cell. The second
            // value is the highest place of the group, not the number of places: two items side by
            // side get 1.
            sorted[i]->SetCellPos(place[i]);
            sorted[i]->SetMaxCellPos(groupMax[root(i)]);
        }
}

} // namespace

// The collections get the grid's address while it is still being built. The body then makes the
// two button panels and the tab panel before TChildControls, whose constructor parents its widgets
// to them.
TScheduleGrid2::TScheduleGrid2(QWidget* AParent)
    : QWidget(AParent)
    , FEvents(std::make_unique<TCalEvents>(this))
    , FLabels(std::make_unique<TGridLabels>(this))
    , FMarkers(std::make_unique<TCellMarkers>(this))
    , FItems(std::make_unique<TScheduleGrid2Items>(this))
    , FMarkerLines(std::make_unique<TMarkerLines>(this))
    , FEventHeaderFont(std::make_unique<QFont>())
    , FLeftHeaderFont(std::make_unique<QFont>())
    , FTopHeaderFont(std::make_unique<QFont>())
    , FMatrix(std::make_unique<TMarletMatrix>())
    , FMarkerMatrix(std::make_unique<TMarletMatrix>())
    , FCellCount(std::make_unique<TMarletLongWordMatrix>())
    , FCurrentFont(std::make_unique<QFont>())
{
    QFont initial = font();
    initial.setPointSize(FDefaultFontSize);
    setFont(initial);
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background before a paint event, so the paint pass has to cover
    // every pixel of the widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAcceptDrops(true);
    // The default drag behaviour sits in the same replaceable handlers a host can set. Assigning
    // another function replaces the default instead of running beside it.
    OnStartDrag = [this](TScheduleGrid2* Sender, QMimeData& DragData) { DefaultStartDrag(Sender, DragData); };
    OnEndDrag = [this](TScheduleGrid2* Sender, QObject* Target, int32_t X, int32_t Y) {
        DefaultEndDrag(Sender, Target, X, Y);
    };
    // The widget is not shown yet, so Qt puts the resize event off until it is. That matters
    // because resizeEvent uses FChildControls, which is made only at the end of this constructor.
    resize(200, 200);
    FTableControl = new QWidget(this);
    // Stays hidden until ArrangeControls finds at least one tab.
    FTableControl->hide();
    FVertButtonControl = new QWidget(this);
    FHorzButtonControl = new QWidget(this);
    FChildControls = std::make_unique<TChildControls>(this);
}

TScheduleGrid2::~TScheduleGrid2()
{
    // The child widgets go with the widget tree; the items before the
    // matrices that point at them.
    FChildControls.reset();
    // The focus, the sorted list and the matrices hold plain pointers to items and markers that
    // the collections own. They are emptied here, while those owners still exist; the collections
    // themselves go with the members after this body.
    FFocusedItem = nullptr;
    FSortedItems.clear();
    FMatrix->Clear();
    FMarkerMatrix->Clear();
}

// Searches from the front and returns the first line on that row and sub row, or null. The pointer
// is borrowed: it stays owned by FMarkerLines and is void once that collection is cleared.
TMarkerLine* TScheduleGrid2::FindMarkerLine(int32_t ARow, int32_t ASubRow) const
{
    for (const auto& line : *FMarkerLines)
        if (line->Row() == ARow && line->SubRow() == ASubRow)
            return line.get();
    return nullptr;
}

// ---------------------------------------------------------------------------
// Setters

void TScheduleGrid2::SetColCount(int32_t Value)
{
    // Zero and negative counts are ignored. Only the count and the matrix flag change here; the
    // visible range and the picture are left to the caller, as InitLayout does with its closing
    // RecalcVisibleRange.
    if (Value <= 0 || Value == FColCount)
        return;
    FColCount = Value;
    FMaxCellGroup = 0;
    FMatrixDirty = true;
}

void TScheduleGrid2::SetRowCount(int32_t Value)
{
    if (Value <= 0 || Value == FRowCount)
        return;
    FRowCount = Value;
    // Only a shrinking grid touches the visible rows: with 20 visible and the count set to 12, 12
    // stay visible. A growing grid keeps the present zoom.
    if (FRowCount < FVisibleRows)
        SetVisibleRows(FRowCount);
}

void TScheduleGrid2::SetSubColCount(int32_t Value)
{
    if (Value <= 0 || Value == FSubColCount)
        return;
    FSubColCount = Value;
    // Inside an update both steps would be wasted, since EndUpdate recalculates the range and
    // redraws for the whole batch.
    if (FUpdating <= 0) {
        RecalcVisibleRange();
        Repaint();
    }
}

void TScheduleGrid2::SetSubRowCount(int32_t Value)
{
    if (Value <= 0 || Value == FSubRowCount)
        return;
    FSubRowCount = Value;
    // No test of FUpdating is needed: RecalcVisibleRange and Repaint both return at once while an
    // update runs.
    RecalcVisibleRange();
    Repaint();
}

// Neither recalculates nor repaints, and the value lasts only until the next InitLayout, which
// computes its own.
void TScheduleGrid2::SetDayAbsRowCount(int32_t Value)
{
    if (Value > 0 && Value != FDayAbsRowCount)
        FDayAbsRowCount = Value;
}

void TScheduleGrid2::SetVisibleCols(int32_t Value)
{
    if (Value <= 0 || Value == FVisibleCols)
        return;
    // Capped by the present column count, so a host that raises both has to set the column count
    // first.
    FVisibleCols = std::min(Value, FColCount);
    FInternalVisibleCols = FVisibleCols;
    if (FUpdating <= 0) {
        RecalcVisibleRange();
        Repaint();
    }
}

// Stores the value twice: FInternalVisibleRows keeps the number asked for, while
// RecalcVisibleRange may lower FVisibleRows to keep cells tall enough. When the widget grows
// again, the range starts from the number asked for, so the rows come back.
void TScheduleGrid2::SetVisibleRows(int32_t Value)
{
    if (Value == FVisibleRows)
        return;
    FVisibleRows = Value;
    FInternalVisibleRows = Value;
    if (FUpdating <= 0) {
        RecalcVisibleRange();
        Repaint();
    }
}

void TScheduleGrid2::SetPosVisibleDefault(int32_t Value)
{
    if (Value == FPosVisibleDefault)
        return;
    // Capped by the row count first; the capped value then also becomes the current zoom.
    // InitLayout lowers the default further, to the positions of one day.
    FPosVisibleDefault = std::min(Value, FRowCount);
    FVisibleRows = FPosVisibleDefault;
    FInternalVisibleRows = FPosVisibleDefault;
    if (FUpdating <= 0) {
        RecalcVisibleRange();
        Repaint();
    }
}

void TScheduleGrid2::SetClipboardColCount(int32_t Value)
{
    if (Value < 0 || Value == FClipboardColCount)
        return;
    FClipboardColCount = Value;
    // In the week layout this is also where the new clipboard columns enter FColCount. The other
    // layouts add them in InitLayout.
    RecalcVisibleRange();
    Repaint();
}

void TScheduleGrid2::SetLeftCol(int32_t Value)
{
    // The last page must stay full: with 10 columns and 4 visible, values end at 6. The outer max
    // gives 0 when fewer columns exist than are visible.
    Value = std::max(0, std::min(Value, FColCount - FVisibleCols));
    if (Value == FLeftCol)
        return;
    const int32_t old = FLeftCol;
    FLeftCol = Value;
    // Safe against a loop although the scroll bar itself calls this setter: UpdateHScrollbar
    // blocks the bar's signals while it writes the value back.
    FChildControls->UpdateHScrollbar();
    // FLeftCol already holds the new column, so the old one is passed along to tell how far to
    // move. When the content cannot be scrolled, everything is redrawn.
    if (!ScrollContent(old, FTopRow))
        Repaint();
}

void TScheduleGrid2::SetTopRow(int32_t Value)
{
    // Same limits as for the columns: 50 rows with 20 visible allow a top row from 0 to 30.
    Value = std::max(0, std::min(Value, FRowCount - FVisibleRows));
    if (Value == FTopRow)
        return;
    const int32_t old = FTopRow;
    FTopRow = Value;
    FChildControls->UpdateVScrollbar();
    PlaceCalendarButtons();
    if (!ScrollContent(FLeftCol, old))
        Repaint();
}

void TScheduleGrid2::SetMaxHorizCellSlots(int32_t Value)
{
    if (Value == FMaxHorizCellSlots)
        return;
    FMaxHorizCellSlots = Value;
    update();
}

void TScheduleGrid2::SetColSpace(int32_t Value)
{
    if (Value == FColSpace)
        return;
    FColSpace = Value;
    RecalcVisibleRange();
    Repaint();
}

void TScheduleGrid2::SetTopHeaderHeight(int32_t Value)
{
    if (Value == FTopHeaderHeight)
        return;
    FTopHeaderHeight = Value;
    RecalcVisibleRange();
    Repaint();
}

void TScheduleGrid2::SetLeftHeaderWidth(int32_t Value)
{
    if (Value == FLeftHeaderWidth)
        return;
    FLeftHeaderWidth = Value;
    RecalcVisibleRange();
    // The button in the corner takes its width from the left header, so the child controls have to
    // be placed again.
    FChildControls->ArrangeControls();
}

void TScheduleGrid2::SetLeftBannerWidth(int32_t Value)
{
    if (Value == FLeftBannerWidth)
        return;
    FLeftBannerWidth = Value;
    RecalcVisibleRange();
    Repaint();
}

void TScheduleGrid2::SetLeftHeaderPattern(const QString& Value)
{
    if (Value == FLeftHeaderPattern)
        return;
    FLeftHeaderPattern = Value;
    UpdateLeftHeaderWidth();
    RecalcVisibleRange();
}

void TScheduleGrid2::SetCalendarRowsCount(int32_t Value)
{
    if (Value == FCalendarRowsCount)
        return;
    FCalendarRowsCount = Value;
    // Going from none to some calendar rows makes CellHeight count one more row, which can lower
    // the number of rows that fit.
    RecalcVisibleRange();
    Repaint();
}

void TScheduleGrid2::SetCalendarHeaderSize(int32_t Value)
{
    if (Value == FCalendarHeaderSize)
        return;
    FCalendarHeaderSize = Value;
    RecalcVisibleRange();
    Repaint();
}

void TScheduleGrid2::SetCalendarHeaderHeight(int32_t Value)
{
    if (Value == FCalendarHeaderHeight)
        return;
    FCalendarHeaderHeight = Value;
    RecalcVisibleRange();
    Repaint();
}

void TScheduleGrid2::SetMinCellWidth(int32_t Value)
{
    // Values up to 9 are ignored without notice, so 10 is the smallest width that can be set.
    if (Value <= 9 || Value == FMinCellWidth)
        return;
    FMinCellWidth = Value;
    RecalcVisibleRange();
}

void TScheduleGrid2::SetMinCellHeight(int32_t Value)
{
    if (Value <= 0 || Value == FMinCellHeight)
        return;
    FMinCellHeight = Value;
    // Takes effect through the range: visible rows are dropped until the cells reach this height
    // or one row is left.
    RecalcVisibleRange();
}

void TScheduleGrid2::SetBorderStyle(TBorderStyle Value)
{
    if (Value == FBorderStyle)
        return;
    FBorderStyle = Value;
    FChildControls->ArrangeControls();
    update();
}

void TScheduleGrid2::SetTopHeaderFont(const QFont& Value)
{
    *FTopHeaderFont = Value;
    Repaint();
}

void TScheduleGrid2::SetEventHeaderFont(const QFont& Value)
{
    *FEventHeaderFont = Value;
    Repaint();
}

void TScheduleGrid2::SetLeftHeaderFont(const QFont& Value)
{
    *FLeftHeaderFont = Value;
    UpdateLeftHeaderWidth();
    Repaint();
}

void TScheduleGrid2::SetHeaderBkgrdColor(TColor Value)
{
    if (Value == FHeaderBkgrdColor)
        return;
    FHeaderBkgrdColor = Value;
    // The corner button keeps its own copy of this colour, so a repaint of the grid alone would
    // leave it in the old one.
    FChildControls->RefreshButtons();
    Repaint();
}

void TScheduleGrid2::SetHeaderMarkBkgrdColor(TColor Value)
{
    if (Value == FHeaderMarkBkgrdColor)
        return;
    FHeaderMarkBkgrdColor = Value;
    FChildControls->RefreshButtons();
    Repaint();
}

void TScheduleGrid2::SetFlatGrid(bool Value)
{
    if (Value == FFlatGrid)
        return;
    FFlatGrid = Value;
    FChildControls->RefreshButtons();
    Repaint();
}

void TScheduleGrid2::SetFlatButtons(bool Value)
{
    if (Value == FFlatButtons)
        return;
    FFlatButtons = Value;
    FChildControls->RefreshButtons();
}

void TScheduleGrid2::SetSkinName(const QString& Value)
{
    if (Value == FSkinName)
        return;
    FSkinName = Value;
    FChildControls->RefreshButtons();
    Repaint();
}

void TScheduleGrid2::SetButtonHints(const QStringList& Value)
{
    FButtonHints = Value;
    FChildControls->ApplyButtonHints();
}

void TScheduleGrid2::SetInternalOverlapping(bool Value)
{
    if (Value == FOverlapping)
        return;
    FOverlapping = Value;
    // Overwrites the painted rectangles of all items, so none from the other overlap mode is left
    // behind.
    for (const auto& item : *FItems)
        item->SetPaintedRect(0, -1, 0, 0);
    SetCellPos(0);
}

void TScheduleGrid2::SetCellPos(int32_t Value)
{
    FCellPos = Value;
}

void TScheduleGrid2::ClearSelection()
{
    // -1 in all four fields means that nothing is selected; 0 would be the first cell.
    FStartSelectCol = -1;
    FStartSelectAbsRow = -1;
    FEndSelectCol = -1;
    FEndSelectAbsRow = -1;
}

int32_t TScheduleGrid2::TabSetIndex() const
{
    // During an update the tab bar still shows the old tabs, so the remembered index answers,
    // including one set since BeginUpdate.
    return FUpdating > 0 ? FTabSetIndex : FChildControls->TabSet()->currentIndex();
}

void TScheduleGrid2::SetTabSetIndex(int32_t Value)
{
    FTabSetIndex = Value;
    if (FUpdating > 0) {
        // Tells EndUpdate that the host asked for this index. Without the flag it could not be
        // told from the index BeginUpdate copied from the bar.
        FTabSetIndexSet = true;
        return;
    }
    QTabBar* tabs = FChildControls->TabSet();
    // An index outside the tabs is remembered but not shown. The blocked signals keep a change
    // made by code from reaching OnTabSetChange.
    if (Value >= 0 && Value < tabs->count() && Value != tabs->currentIndex()) {
        const QSignalBlocker blocker(tabs);
        tabs->setCurrentIndex(Value);
    }
}

void TScheduleGrid2::TabSetChanged()
{
    // Detached from BeginUpdate of the outermost update to its end.
    if (FTabSetHandlerAttached && OnTabSetChange)
        OnTabSetChange(this);
}

// ---------------------------------------------------------------------------
// Geometry

int32_t TScheduleGrid2::CellWidth() const
{
    // Example: 800 pixels wide, left header 50, no banner, border 1, 5 visible columns without sub
    // columns, FColSpace 2. (800 - 50 - 2 - 18) / 5 is 146, less 2 gives 144. Columns then repeat
    // every 146 pixels; what the division leaves over stays free at the right.
    const int32_t columns = FVisibleCols * FSubColCount;
    if (columns <= 0)
        return 0; // not laid out yet: no column to share the width
    const int32_t border = GetBorderSize();
    return std::max(0, (ClientWidth() - FLeftHeaderWidth - FLeftBannerWidth - 2 * border - 18) / columns - FColSpace);
}

int32_t TScheduleGrid2::CellHeight() const
{
    // Guards the division below and still gives callers a height they can multiply with.
    if (FVisibleRows * FSubRowCount == 0)
        return 1;
    // With calendar rows the height is shared by one more row. Example: 600 pixels, top header 40,
    // border 1 and 10 visible rows leave 528, so a cell is 52 high without calendar rows and 528 /
    // 11 = 48 with them.
    const int32_t c = FCalendarRowsCount > 0 ? 1 : 0;
    return (ClientHeight() - FTopHeaderHeight - 2 * GetBorderSize() - 30) / ((FVisibleRows + c) * FSubRowCount);
}

int32_t TScheduleGrid2::GetColLeft(int32_t ACol, int32_t ASubCol) const
{
    // Counted from the first visible column, so columns scrolled out at the left get smaller, even
    // negative, positions. Callers may ask for them, but have to clip.
    return (CellWidth() + FColSpace) * ((ACol - FLeftCol) * FSubColCount + ASubCol) + GetBorderSize()
           + FLeftHeaderWidth + FLeftBannerWidth;
}

int32_t TScheduleGrid2::GetRowTop(int32_t ARow, int32_t ASubRow) const
{
    // Each full day above the row adds 6 pixels, counted from row 0 of the grid. With 10 positions
    // a day, row 9 gets 0, row 10 gets 6 and row 23 gets 12. The test keeps an unset day length
    // from dividing by zero.
    const int32_t dayGaps = FPosPerDay > 0 ? (ARow / FPosPerDay) * 6 : 0;
    return CellHeight() * ((ARow - FTopRow) * FSubRowCount + ASubRow) + GetBorderSize() + GetHeadersHeight()
           + dayGaps;
}

void TScheduleGrid2::GetCellRect(int32_t ACol, int32_t ASubCol, int32_t ARow, int32_t ASubRow, int32_t AWidth,
                                 int32_t AHeight, QRect& R) const
{
    // Width and height are given in sub columns and sub rows, not in pixels. The rectangle
    // includes the space after its last column, so neighbours touch without a gap.
    R = QRect(GetColLeft(ACol, ASubCol), GetRowTop(ARow, ASubRow), AWidth * (CellWidth() + FColSpace),
              AHeight * CellHeight());
}

int32_t TScheduleGrid2::GetCalendarBandHeight() const
{
    if (FCalendarRowsCount <= 0)
        return 0;
    // Never taller than FCalendarHeaderSize rows: 5 calendar rows with a size of 2 give a band of
    // 52 pixels.
    return std::min(FCalendarRowsCount, FCalendarHeaderSize) * 26;
}

QRect TScheduleGrid2::GetLeftHeaderRect(int32_t ARow) const
{
    return QRect(GetBorderSize(), GetRowTop(ARow, 0), FLeftHeaderWidth, CellHeight() * FSubRowCount);
}

QRect TScheduleGrid2::GetLeftBannerRect(int32_t ARow) const
{
    return QRect(GetBorderSize() + FLeftHeaderWidth, GetRowTop(ARow, 0), FLeftBannerWidth,
                 CellHeight() * FSubRowCount);
}

QRect TScheduleGrid2::GetTopHeaderRect(int32_t ACol) const
{
    return QRect(GetColLeft(ACol, 0), GetBorderSize(), (CellWidth() + FColSpace) * FSubColCount, FTopHeaderHeight);
}

QRect TScheduleGrid2::GetCalendarHeaderRect(int32_t ACol) const
{
    return QRect(GetColLeft(ACol, 0), GetBorderSize() + FTopHeaderHeight, (CellWidth() + FColSpace) * FSubColCount,
                 GetCalendarBandHeight());
}

QRect TScheduleGrid2::GetCornerRect() const
{
    return QRect(GetBorderSize(), GetBorderSize(), FLeftHeaderWidth, FTopHeaderHeight);
}

QRect TScheduleGrid2::GetBannerCornerRect() const
{
    return QRect(FLeftHeaderWidth, 0, FLeftBannerWidth, FTopHeaderHeight);
}

QRect TScheduleGrid2::GetRightAreaRect() const
{
    const int32_t border = GetBorderSize();
    // Starts where the last visible sub column ends, so it also takes the pixels that CellWidth
    // lost in its division.
    const int32_t left =
        border + FLeftHeaderWidth + FLeftBannerWidth + (CellWidth() + FColSpace) * FVisibleCols * FSubColCount;
    // Right and bottom edges as exclusive coordinates.
    return QRect(QPoint(left, border), QPoint(ClientWidth() - 2 * border - 1, ClientHeight() - 2 * border - 1));
}

// ---------------------------------------------------------------------------
// Attribute queries

void TScheduleGrid2::DoGetLeftHeaderAttr(int32_t ARow, QString& Text, TColor& BannerColor, TColor& HorzLineColor,
                                         TColor& HighlightColor)
{
    // The defaults are filled in before the handler runs, so a handler needs to set only what
    // differs, and a grid without one still gets usable values.
    Text.clear();
    BannerColor = FBkgrdColor;
    HorzLineColor = FFrameColor;
    HighlightColor = clDefault;
    if (OnGetLeftHeaderAttr)
        OnGetLeftHeaderAttr(this, ARow, Text, BannerColor, HorzLineColor, HighlightColor);
}

void TScheduleGrid2::DoGetTopHeaderAttr(int32_t ACol, int32_t ADataIndex, QString& Text1, QString& Text2,
                                        TColor& HighlightColor)
{
    // Sets no defaults, unlike the other attribute queries: without a handler the caller's own
    // values stand, so the caller must have filled them.
    if (OnGetTopHeaderAttr)
        OnGetTopHeaderAttr(this, ACol, ADataIndex, Text1, Text2, HighlightColor);
}

void TScheduleGrid2::DoGetItemAttr(TScheduleGrid2Item* AGridItem, QString& Text, TColor& BkGrdColor,
                                   TColor& FrameColor)
{
    Text.clear();
    BkGrdColor = clWhite;
    FrameColor = clWhite;
    if (OnGetItemAttr)
        OnGetItemAttr(this, AGridItem, Text, BkGrdColor, FrameColor);
}

void TScheduleGrid2::DoGetCellAttr(int32_t ACol, int32_t ASubCol, int32_t ARow, int32_t ASubRow, QString& Text1,
                                   QString& Text2, TColor& BkGrdColor)
{
    Text1.clear();
    Text2.clear();
    // The columns after the schedule are the clipboard of the week layout. They have no day of
    // their own, so the handler is not asked about them.
    if (ACol >= ScheduleColCount()) {
        BkGrdColor = FClipboardColor;
        return;
    }
    BkGrdColor = FBkgrdColor;
    if (OnGetCellAttr)
        OnGetCellAttr(this, ACol, ASubCol, ARow, ASubRow, Text1, Text2, BkGrdColor);
    // Comes after the handler on purpose: the colour for free slots wins over the one the handler
    // chose. A slot is free when no marker lies on it. In the resources layout only the column of
    // FItemIndex is coloured this way.
    if (FShowFreeSlots
        && (FLayout == TScheduleGridLayout::loWeek
            || (FLayout == TScheduleGridLayout::loRessources && ACol == FItemIndex))
        && !FMarkers->Find(ACol, ARow, ASubRow))
        BkGrdColor = FFreeSlotColor;
}

// ---------------------------------------------------------------------------
// Layouts

void TScheduleGrid2::SetLayout(TScheduleGridLayout Value)
{
    if (Value == FLayout)
        return;
    // Runs before the focus and selection are reset. Those hold rows and columns of the old
    // layout, which name other days or items in the new one, so none of them is carried over.
    InitLayout(Value);
    FCol = -1;
    FRow = -1;
    FSubCol = 0;
    FSubRow = 0;
    FOldCol = FOldSubCol = FOldRow = FOldSubRow = -1;
    ClearSelection();
    RecalcVisibleRange();
    FChildControls->RefreshButtons();
    Repaint();
}

void TScheduleGrid2::InitLayout()
{
    // Lays the current layout out again, for instance after the counts of days or items changed.
    // SetLayout cannot do that, since it returns when the layout stays the same.
    InitLayout(FLayout == TScheduleGridLayout::loNone ? TScheduleGridLayout::loWeek : FLayout);
}

void TScheduleGrid2::InitLayout(TScheduleGridLayout ALayout)
{
    BeginUpdateLock();
    // Releases the lock in its destructor, so it is also released when the layout handler throws.
    struct TEndLock
    {
        TScheduleGrid2* Grid;
        ~TEndLock() { Grid->EndUpdateLock(); }
    } endLock{this};

    // Initialising loNone always counts as a change, even from loNone. Any other layout counts as
    // changed only when it differs from the current one.
    const bool changed = !(ALayout == FLayout && ALayout != TScheduleGridLayout::loNone);
    // Called while FLayout still holds the old layout. Counts of days, positions or items that the
    // handler sets are picked up by the lines below.
    if (OnLayoutChange)
        OnLayoutChange(this, FLayout, ALayout);
    FLayout = ALayout;
    // Each initialisation returns the font to its default size and so undoes what the font size
    // buttons did.
    QFont f = font();
    f.setPointSize(FDefaultFontSize);
    setFont(f);
    FUseSmallFont = FLayout != TScheduleGridLayout::loWeek;
    if (SchedGrd2WeekLike(FLayout)) {
        // One column a day plus the clipboard, and the rows of one day. FDayAbsRowCount 0 says
        // that there are no day bands; the conversions test for it before they divide.
        SetColCount(FDaysCount + FClipboardColCount);
        SetRowCount(FPosPerDay);
        FDayAbsRowCount = 0;
    } else {
        // One column per item, with the days stacked. With 10 positions, 2 sub rows and 5 days a
        // band is 20 sub rows high and the grid has 50 rows. The band is computed with the sub
        // rows set at this moment.
        FDayAbsRowCount = FPosPerDay * FSubRowCount;
        SetColCount(FItemCount + FClipboardColCount);
        SetRowCount(FPosPerDay * FDaysCount);
    }
    // A new layout, or the first view, shows all columns. Initialising the same layout again keeps
    // the user's zoom.
    if (changed || FFirstView)
        FVisibleCols = FColCount;
    FPosVisibleDefault = std::min(FPosPerDay, FPosVisibleDefault);
    // SetRowCount makes the same check but returns early when the count is unchanged, so it is
    // repeated here.
    if (FRowCount < FVisibleRows)
        SetVisibleRows(FRowCount);
    if (FColCount < FVisibleCols)
        SetVisibleCols(FColCount);
    // FVisibleCols may have been written directly above, without its setter, so the second field
    // has to follow.
    FInternalVisibleCols = FVisibleCols;
    if (FLayout == TScheduleGridLayout::loRessources)
        FCurrentColHighlight = FItemIndex;
    UpdateLeftHeaderWidth();
    RecalcVisibleRange();
    FFirstView = false;
}

void TScheduleGrid2::RecalcVisibleRange()
{
    // Counts may contradict each other in the middle of an update. EndUpdate calls this again once
    // they are complete.
    if (FUpdating > 0)
        return;
    if (FLayout == TScheduleGridLayout::loWeek) {
        FColCount = FDaysCount + FClipboardColCount;
        if (FColCount < FVisibleCols)
            FVisibleCols = FColCount;
    }
    // Moves the first column back so that no empty columns show at the right: 10 columns, 5
    // visible and a left column of 8 give 5.
    if (FColCount - FLeftCol < FVisibleCols && FColCount >= FVisibleCols)
        FLeftCol = FColCount - FVisibleCols;
    // Starts from the number of rows asked for, not from the last result, so that rows dropped in
    // a small window return in a larger one.
    FInternalVisibleRows = std::min(FInternalVisibleRows, FRowCount);
    FVisibleRows = FInternalVisibleRows;
    // CellHeight reads FVisibleRows, so each turn measures the next smaller count. With 528 pixels
    // to share and a minimum of 20, 30 rows shrink to 26, the first count that gives 20. One row
    // always remains, however low it is.
    while (FVisibleRows > 1 && CellHeight() < FMinCellHeight)
        --FVisibleRows;
    if (FRowCount - FTopRow < FVisibleRows)
        FTopRow = FRowCount - FVisibleRows;
    // The bars take their range and position from the values settled above, so they come last. The
    // fields are written directly here; the setters would scroll or repaint halfway.
    FChildControls->UpdateVScrollbar();
    FChildControls->UpdateHScrollbar();
    PlaceCalendarButtons();
}

// ---------------------------------------------------------------------------
// Conversions

void TScheduleGrid2::ConvertAbsCol(int32_t Value, int32_t& ACol, int32_t& ASubCol) const
{
    // With 2 sub columns, 5 becomes column 2, sub column 1. A value of -1 does not come out as
    // column -1: integer division gives column 0 and sub column -1.
    ACol = Value / FSubColCount;
    ASubCol = Value % FSubColCount;
}

void TScheduleGrid2::ConvertAbsRow(int32_t Value, int32_t& ARow, int32_t& ASubRow) const
{
    ARow = Value / FSubRowCount;
    ASubRow = Value % FSubRowCount;
}

void TScheduleGrid2::DayPosToColRow(int32_t ADataIndex, int32_t ADay, int32_t AAbsDayPos, int32_t& AAbsCol,
                                    int32_t& AAbsRow) const
{
    // In the week layout the day is the column and the data index plays no part. Otherwise the day
    // chooses the band: day 2, position 3 with bands of 20 gives row 43. Without bands the day
    // adds nothing.
    if (FLayout == TScheduleGridLayout::loWeek) {
        AAbsCol = ADay;
        AAbsRow = AAbsDayPos;
    } else {
        AAbsCol = ADataIndex;
        AAbsRow = ADay * FDayAbsRowCount + AAbsDayPos;
    }
}

void TScheduleGrid2::ClipboardPos(int32_t ADataIndex, int32_t ADay, int32_t AAbsDayPos, int32_t& AAbsCol,
                                  int32_t& AAbsRow) const
{
    if (FLayout == TScheduleGridLayout::loWeek) {
        DayPosToColRow(ADataIndex, ADay, AAbsDayPos, AAbsCol, AAbsRow);
    } else {
        AAbsCol = ADay + FColCount;
        AAbsRow = ADay * FDayAbsRowCount + AAbsDayPos;
    }
}

// The reverse of DayPosToColRow: with bands of 20, row 43 is day 2, position 3. In the week layout
// false marks a clipboard column; the outputs are filled all the same, so the result has to be
// checked before the day is used.
bool TScheduleGrid2::ColRowToDayPos(int32_t AAbsCol, int32_t AAbsRow, int32_t& ADay, int32_t& AAbsDayPos) const
{
    if (FLayout == TScheduleGridLayout::loWeek) {
        ADay = AAbsCol;
        AAbsDayPos = AAbsRow;
        return ADay < ScheduleColCount();
    }
    // Without day bands (loNone, loMatrix) every row lies in the first day.
    if (FDayAbsRowCount <= 0) {
        ADay = 0;
        AAbsDayPos = AAbsRow;
        return true;
    }
    ADay = AAbsRow / FDayAbsRowCount;
    AAbsDayPos = AAbsRow % FDayAbsRowCount;
    return true;
}

int32_t TScheduleGrid2::RowToDay(int32_t ARow) const
{
    // A row of the week layout crosses all days, so the current column decides, with day 0 when
    // there is none. In the other layouts ARow is a whole row and is turned into sub rows before
    // the division.
    if (FLayout == TScheduleGridLayout::loWeek)
        return std::max(0, AbsCol());
    return FDayAbsRowCount > 0 ? ARow * FSubRowCount / FDayAbsRowCount : 0;
}

int32_t TScheduleGrid2::DayIndexOf(int32_t AAbsRow, int32_t AAbsCol) const
{
    // -1 is the mark for no cell and is passed on as no day. Without the test a row of -1 would
    // divide to day 0.
    if (AAbsRow == -1 || AAbsCol == -1)
        return -1;
    if (FLayout == TScheduleGridLayout::loWeek)
        return AAbsCol;
    return FDayAbsRowCount > 0 ? AAbsRow / FDayAbsRowCount : 0;
}

int32_t TScheduleGrid2::TopDayIndex() const
{
    if (FLayout == TScheduleGridLayout::loWeek)
        return std::max(0, FCol);
    return FDayAbsRowCount > 0 ? FTopRow * FSubRowCount / FDayAbsRowCount : 0;
}

int32_t TScheduleGrid2::AbsDayPos() const
{
    if (FLayout == TScheduleGridLayout::loWeek)
        return AbsRow();
    return FDayAbsRowCount > 0 ? AbsRow() % FDayAbsRowCount : AbsRow();
}

int32_t TScheduleGrid2::DayBandsCount() const
{
    // The week layout puts its days side by side and so has no bands. Elsewhere 100 sub rows with
    // bands of 20 make 5.
    if (FLayout == TScheduleGridLayout::loWeek)
        return 0;
    return FDayAbsRowCount > 0 ? AbsRowCount() / FDayAbsRowCount : 0;
}

int32_t TScheduleGrid2::DayToTopRow(int32_t ADay) const
{
    // Counts whole rows, where DayToTopAbsRow counts sub rows: with 10 positions and 2 sub rows,
    // day 2 starts at row 20 and at absolute row 40.
    return FLayout == TScheduleGridLayout::loWeek ? 0 : ADay * FPosPerDay;
}

int32_t TScheduleGrid2::DayToTopAbsRow(int32_t ADay) const
{
    return FLayout == TScheduleGridLayout::loWeek ? 0 : ADay * FDayAbsRowCount;
}

int32_t TScheduleGrid2::ScheduleColCount() const
{
    return FLayout == TScheduleGridLayout::loWeek ? FColCount - FClipboardColCount : FColCount;
}

int32_t TScheduleGrid2::GetItemIndexAtCol(int32_t ACol) const
{
    // The week layout shows one data item across all its columns; in the other layouts the column
    // number is itself the index of the item.
    return FLayout == TScheduleGridLayout::loWeek ? FItemIndex : ACol;
}

TScheduleGrid2Item* TScheduleGrid2::GetDataAt(int32_t AbsCol, int32_t AbsRow) const
{
    // Checked against the matrix and not against FColCount, because the counts can change before
    // PrepareMatrix sizes the matrix again. Of several items in a cell the matrix holds only the
    // first; the others come from the overlap list.
    if (AbsCol < 0 || AbsRow < 0 || AbsCol >= FMatrix->ColCount() || AbsRow >= FMatrix->RowCount())
        return nullptr;
    return static_cast<TScheduleGrid2Item*>(FMatrix->GetItem(AbsCol, AbsRow));
}

// ---------------------------------------------------------------------------
// Update batching

void TScheduleGrid2::BeginUpdate()
{
    // Updates nest, and only the outermost one opens the batch of the items. The tab index is
    // copied so that TabSetIndex can answer during the update and a rebuilt tab bar can return to
    // it.
    if (FUpdating == 0) {
        FItems->BeginUpdate();
        FTabSetHandlerAttached = false;
        FTabSetIndex = FChildControls->TabSet()->currentIndex();
    }
    ++FUpdating;
    // The content changes now; until a pass has painted it the buffer only
    // serves to show, not to be mended in parts.
    FBufferValid = false;
}

void TScheduleGrid2::EndUpdate(bool DoRefresh)
{
    if (FUpdating <= 0) {
        // An unbalanced end would leave the grid unable to ever finish an
        // update again; keep the depth at 0 instead.
        assert(!"TScheduleGrid2::EndUpdate without BeginUpdate");
        FUpdating = 0;
        return;
    }
    // Inner ends only count down; the work below is done once, by the outermost end.
    if (--FUpdating > 0)
        return;
    BuildCalendarButtons();
    QTabBar* tabs = FChildControls->TabSet();
    QStringList current;
    for (int i = 0; i < tabs->count(); ++i)
        current.append(tabs->tabText(i));
    // The tabs are rebuilt only when their captions differ, which spares the bar a needless
    // rebuild on every refill.
    if (current != FTabSetRegister) {
        // Removing and adding tabs moves the current index several times; none of these steps may
        // be reported as a change.
        const QSignalBlocker blocker(tabs);
        while (tabs->count() > 0)
            tabs->removeTab(tabs->count() - 1);
        for (const QString& caption : std::as_const(FTabSetRegister))
            tabs->addTab(caption);
        tabs->setCurrentIndex(FTabSetIndex);
        // The width of the tab panel depends on the number of tabs, and the horizontal scroll bar
        // starts where the panel ends.
        FChildControls->ArrangeControls();
    } else if (FTabSetIndexSet && FTabSetIndex >= 0 && FTabSetIndex < tabs->count()
               && FTabSetIndex != tabs->currentIndex()) {
        // Same tabs: only an index the host set inside the update is applied.
        const QSignalBlocker blocker(tabs);
        tabs->setCurrentIndex(FTabSetIndex);
    }
    FTabSetIndexSet = false;
    FTabSetHandlerAttached = true;
    PlaceCalendarButtons();
    FItems->EndUpdate();
    // Works again only now that the depth is 0. It has to come before PrepareMatrix, since it can
    // still change the column count of the week layout.
    RecalcVisibleRange();
    // Views refill the grid inside an update: its end always rebuilds.
    FMatrixDirty = true;
    // The matrix is ready before the content is drawn, and the focus is corrected against the new
    // items last.
    PrepareMatrix();
    if (DoRefresh)
        UpdateContent();
    CorrectFocus();
    // Told once per outermost update, and also when DoRefresh is false.
    if (OnContentChanged)
        OnContentChanged(this);
}

void TScheduleGrid2::Repaint()
{
    if (FUpdating <= 0)
        UpdateContent();
}

bool TScheduleGrid2::FindInvalidateCell(int32_t ACol, int32_t ASubCol, int32_t ARow, int32_t ASubRow) const
{
    // An empty list is no restriction: every cell then counts as due for painting.
    if (FInvalidateCells.empty())
        return true;
    return std::any_of(FInvalidateCells.begin(), FInvalidateCells.end(), [&](const TInvalidateCell& c) {
        return c.Col == ACol && c.SubCol == ASubCol && c.Row == ARow && c.SubRow == ASubRow;
    });
}

void TScheduleGrid2::InvalidateCell(int32_t, int32_t, int32_t, int32_t)
{
}

void TScheduleGrid2::SortItems()
{
    // Equal items keep their order, so they do not swap places from one sort to the next. The
    // compare function uses the sort keys from PrepareMatrix, so keys must be set before this
    // runs.
    std::stable_sort(FSortedItems.begin(), FSortedItems.end(),
                     [](const TScheduleGrid2Item* A, const TScheduleGrid2Item* B) {
                         return CompareGridItems(A, B) < 0;
                     });
    for (size_t i = 0; i < FSortedItems.size(); ++i)
        FSortedItems[i]->SetSortedIndex(int32_t(i));
}

void TScheduleGrid2::Reset()
{
    // The order matters: whatever points at items or markers (focus, dragged item, sorted list,
    // both matrices) is emptied before the collections that own them.
    FBufferValid = false;
    FMaxCellGroup = 0;
    FMatrixDirty = true;
    FFocusedItem = nullptr;
    ForgetDraggedItem();
    FMarkerLines->Clear();
    FLabels->Clear();
    FSortedItems.clear();
    FMatrix->Clear();
    FMarkerMatrix->Clear();
    FMarkers->Clear();
    FItems->Clear();
    // The event buttons would stay on the grid without their events.
    ResetCalendarButtons();
}

// ---------------------------------------------------------------------------
// The cell matrix

void TScheduleGrid2::PrepareMatrix()
{
    // Must be called before anything reads the matrix, the sorted list or the places of items. The
    // test below sees only changed counts; a changed text, column or height of an item needs
    // FMatrixDirty set.
    const int32_t absRows = AbsRowCount();
    // Rebuilt only when something changed, not on every paint.
    if (!FMatrixDirty && FPreparedItemCount == FItems->Count() && FPreparedCols == FColCount
        && FPreparedAbsRows == absRows)
        return;
    FMatrixDirty = false;
    FPreparedItemCount = FItems->Count();
    FPreparedCols = FColCount;
    FPreparedAbsRows = absRows;
    ++FMatrixBuildCount;
    FMaxCellGroup = 0;
    FCellCount->ChangeDimension(FColCount, absRows);
    // Counts of an earlier size would leak into the new cells.
    FCellCount->Fill(0);
    FSortedItems.clear();
    FSortedItems.reserve(size_t(FItems->Count()));
    for (const auto& item : *FItems) {
        // The category becomes the first character, so it weighs before the text: category 1 with
        // the lines "Ma" and "12" gives "BMa12".
        QString key(QChar(char16_t(65 + item->Category())));
        for (const auto& line : *item->TextLines())
            key += line->Text();
        item->SetSortKey(key);
        FSortedItems.push_back(item.get());
    }
    std::stable_sort(FSortedItems.begin(), FSortedItems.end(),
                     [](const TScheduleGrid2Item* A, const TScheduleGrid2Item* B) {
                         return CompareGridItems(A, B) < 0;
                     });
    FMatrix->ChangeDimension(FColCount, absRows);
    // Emptied after the new size is set, so no pointer from the earlier build is left, not even to
    // an item deleted since.
    FMatrix->Clear();
    // Raising every sorted item between a cell's first item and the new one
    // costs the length of that run for each item that joins the cell; the
    // raise is kept pending instead and applied once, when a later step
    // reads or writes an item inside the run or a raise of another run
    // comes. Within one cell the runs grow and the counts rise, so the
    // later raise covers the earlier one.
    size_t pendingFrom = 0, pendingTo = 0; // the run [from, to), empty when equal
    int32_t pendingValue = 0;
    auto flush = [&]() {
        // Only raises values. An item that already has a higher count from another cell keeps it.
        for (size_t k = pendingFrom; k < pendingTo; ++k)
            if (FSortedItems[k]->MaxCellPos() < pendingValue)
                FSortedItems[k]->SetMaxCellPos(pendingValue);
        pendingFrom = pendingTo = 0;
    };
    // To be called before the MaxCellPos of an item is used, or a raise still pending for it would
    // be missed.
    auto touch = [&](const TScheduleGrid2Item* AItem) {
        const size_t k = size_t(AItem->SortedIndex());
        if (k >= pendingFrom && k < pendingTo)
            flush();
    };
    for (size_t i = 0; i < FSortedItems.size(); ++i) {
        TScheduleGrid2Item* item = FSortedItems[i];
        // Set before the item enters the matrix. touch is only given items found there, so it
        // never meets an index from an earlier build.
        item->SetSortedIndex(int32_t(i));
        item->SetCellPos(0);
        item->SetMaxCellPos(0);
        item->SetItemWidth(0);
        const int32_t col = item->Col();
        // An item outside the columns stays in the sorted list with its values reset, but gets no
        // cell.
        if (col < 0 || col >= FMatrix->ColCount())
            continue;
        for (int32_t j = 0; j < item->Height(); ++j) {
            const int32_t r = item->AbsRow() + j;
            // Tested for each row, so an item that reaches past the top or bottom is still entered
            // where it lies inside.
            if (r < 0 || r >= absRows || r >= FMatrix->RowCount())
                continue;
            auto* o = static_cast<TScheduleGrid2Item*>(FMatrix->GetItem(col, r));
            if (!o) {
                FMatrix->SetItem(col, r, item);
                // The count starts from the item's own place. If it got place 2 in its first row
                // and is the first one in this cell, the next item here is given 3.
                FCellCount->SetValue(col, r, uint32_t(item->CellPos()));
                continue;
            }
            const int32_t count = int32_t(FCellCount->GetValue(col, r)) + 1;
            FCellCount->SetValue(col, r, uint32_t(count));
            touch(o);
            // Below its first row the item already has its place, so only the first item of the
            // cell is raised.
            if (j > 0) {
                if (o->MaxCellPos() < count)
                    o->SetMaxCellPos(count);
                FMaxCellGroup = std::max(FMaxCellGroup, o->MaxCellPos());
            } else {
                item->SetCellPos(count);
                item->SetMaxCellPos(count);
                if (o->MaxCellPos() < count)
                    o->SetMaxCellPos(count);
                // Raise the run after o up to and including the item.
                const size_t from = size_t(o->SortedIndex()) + 1;
                // A run from the same start with at least the same count covers the pending one
                // and may replace it. Example: three items with indexes 0, 1 and 2 in one cell.
                // The second leaves the run [1, 2) with 1, the third turns it into [1, 3) with 2,
                // and nothing is written in between.
                if (pendingTo > pendingFrom && !(from == pendingFrom && count >= pendingValue))
                    flush();
                pendingFrom = from;
                pendingTo = i + 1;
                pendingValue = count;
                FMaxCellGroup = std::max(FMaxCellGroup, count);
            }
        }
    }
    // The last run is still pending here. It has to be written before the layout pass, which sets
    // the final values for items that share cells; a later flush could raise them again.
    flush();
    SchedGrd2LayoutParallels(*this);
    FMarkerMatrix->ChangeDimension(FColCount, absRows);
    FMarkerMatrix->Clear();
    for (const auto& marker : *FMarkers) {
        const int32_t c = marker->Col();
        const int32_t r = marker->Row() * FSubRowCount + marker->SubRow();
        if (c < 0 || r < 0 || c >= FMarkerMatrix->ColCount() || r >= FMarkerMatrix->RowCount())
            continue;
        auto* held = static_cast<TCellMarker*>(FMarkerMatrix->GetItem(c, r));
        // With several markers on one cell the highest level wins; between equal levels the first
        // in the collection stays.
        if (!held || held->Level() < marker->Level())
            FMarkerMatrix->SetItem(c, r, marker.get());
    }
}

void TScheduleGrid2::resizeEvent(QResizeEvent* AEvent)
{
    QWidget::resizeEvent(AEvent);
    ValidateCells();
    // Runs before ArrangeControls because it decides which scroll bars show, and the layout of the
    // tab panel depends on that.
    RecalcVisibleRange();
    FChildControls->ArrangeControls();
    Repaint();
}

// ---------------------------------------------------------------------------
// Child controls

TChildControls::TChildControls(TScheduleGrid2* TheGrid) : FGrid(TheGrid)
{
    // Relies on the values of TButtonType running from 0 to 7, with btVZoomMinus and all after it
    // belonging to the vertical panel. FButtons and the captions use the same numbers.
    for (int i = 0; i < 8; ++i) {
        const auto type = TButtonType(i);
        QWidget* parent = TheGrid;
        if (type == TButtonType::btHZoomMinus || type == TButtonType::btHZoomPlus)
            parent = TheGrid->HorzButtonControl();
        else if (i >= int(TButtonType::btVZoomMinus))
            parent = TheGrid->VertButtonControl();
        // Owned by its parent widget, which is why the destructor of TChildControls has nothing to
        // delete.
        auto* button = new TMarletButton(parent);
        button->hide();
        button->SetFlat(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->OnClick = [this](TMarletButton* Sender) { ButtonClick(Sender); };
        FButtons[size_t(i)] = button;
    }
    // Without an image list the size buttons carry short captions.
    static const char* const captions[8] = {"X", "", "-", "+", "-", "+", "a", "A"};
    // Starts at 1 because RefreshButtons sets the caption of the first button.
    for (int i = 1; i < 8; ++i)
        FButtons[size_t(i)]->SetCaption(QString::fromLatin1(captions[i]));
    FTabSet = new QTabBar(TheGrid->TableControl());
    FTabSet->setExpanding(false);
    FTabSet->setFocusPolicy(Qt::NoFocus);
    QObject::connect(FTabSet, &QTabBar::currentChanged, TheGrid, [TheGrid](int) { TheGrid->TabSetChanged(); });
    FVScrollbar = new QScrollBar(Qt::Vertical, TheGrid);
    FVScrollbar->setFocusPolicy(Qt::NoFocus);
    FVScrollbar->hide();
    // Dragging the bar moves the grid through the same setter as code does, with its limits and
    // its scrolling.
    QObject::connect(FVScrollbar, &QScrollBar::valueChanged, TheGrid,
                     [TheGrid](int Value) { TheGrid->SetTopRow(Value); });
    FHScrollbar = new QScrollBar(Qt::Horizontal, TheGrid);
    FHScrollbar->setFocusPolicy(Qt::NoFocus);
    FHScrollbar->hide();
    QObject::connect(FHScrollbar, &QScrollBar::valueChanged, TheGrid,
                     [TheGrid](int Value) { TheGrid->SetLeftCol(Value); });
}

TChildControls::~TChildControls() = default;

void TChildControls::RefreshButtons()
{
    TMarletButton* prior = Buttons(TButtonType::btPriorData);
    prior->SetCaption(QStringLiteral("X"));
    prior->SetStyle(TMarletButtonStyle::cbsCheck);
    prior->SetColor(FGrid->HeaderBkgrdColor());
    prior->SetColorTo(FGrid->HeaderBkgrdColor());
    prior->SetFlat(true);
    for (int i = int(TButtonType::btHZoomMinus); i <= int(TButtonType::btVIncFontSize); ++i) {
        FButtons[size_t(i)]->SetColor(FGrid->BkgrdColor());
        FButtons[size_t(i)]->SetColorTo(FGrid->BkgrdColor());
        FButtons[size_t(i)]->SetFlat(FGrid->FlatButtons());
    }
    // Comes last, after the plain colours and flat flags have been written, so that these cannot
    // overwrite what the skin sets.
    ApplySkin();
}

void TChildControls::ApplyButtonHints()
{
    const QStringList& hints = FGrid->ButtonHints();
    // A short list leaves the remaining tool tips as they were, and hints beyond the eighth are
    // ignored.
    for (int i = 0; i < 8 && i < hints.size(); ++i)
        FButtons[size_t(i)]->setToolTip(hints.at(i));
}

void TChildControls::ButtonClick(TMarletButton* Sender)
{
    if (Sender == Buttons(TButtonType::btHZoomPlus))
        FGrid->ZoomHorzPlus();
    else if (Sender == Buttons(TButtonType::btHZoomMinus))
        FGrid->ZoomHorzMinus();
    else if (Sender == Buttons(TButtonType::btVZoomPlus))
        FGrid->ZoomDaysVertPlus();
    else if (Sender == Buttons(TButtonType::btVZoomMinus))
        FGrid->ZoomDaysVertMinus();
    else if (Sender == Buttons(TButtonType::btVDecFontSize))
        FGrid->DecFontSize();
    else if (Sender == Buttons(TButtonType::btVIncFontSize))
        FGrid->IncFontSize();
    // The host hears of the click after the zoom or font step, so it sees the new state. The bars
    // and panels follow it, since both the zoom and the handler can change what fits.
    if (FGrid->OnButtonClick)
        FGrid->OnButtonClick(Sender);
    UpdateVScrollbar();
    UpdateHScrollbar();
    ArrangeControls();
}

void TChildControls::ArrangeControls()
{
    const int32_t b = FGrid->GetBorderSize();
    const int32_t w = FGrid->ClientWidth();
    const int32_t h = FGrid->ClientHeight();
    TMarletButton* prior = Buttons(TButtonType::btPriorData);
    const QRect corner = FGrid->GetCornerRect();
    prior->setGeometry(corner.x() + 1, corner.y() + b, corner.width() - 2, corner.height() - 1);
    prior->SetBorderColor(clNone);
    const bool sizeButtons = FGrid->ShowSizeButtons();
    QWidget* horzPanel = FGrid->HorzButtonControl();
    // 36 pixels for two buttons, ending 18 pixels before the right edge and so leaving the column
    // of the vertical panel free.
    horzPanel->setGeometry(w - 54, h - b - 22, 36, 18);
    // Counts the buttons that are placed, 2 or none; the scroll bar below is shortened by 18
    // pixels for each.
    int32_t c = 0;
    for (int i = int(TButtonType::btHZoomMinus); i <= int(TButtonType::btHZoomPlus); ++i)
        if (sizeButtons) {
            FButtons[size_t(i)]->setGeometry(c * 18, 0, 18, 18);
            ++c;
        }
    QWidget* vertPanel = FGrid->VertButtonControl();
    vertPanel->setGeometry(w - b - 18, h - b - 76, 18, 72);
    int32_t g = 0;
    for (int i = int(TButtonType::btVZoomMinus); i <= int(TButtonType::btVIncFontSize); ++i)
        if (sizeButtons) {
            FButtons[size_t(i)]->setGeometry(0, g * 18, 18, 18);
            ++g;
        }

    QWidget* tablePanel = FGrid->TableControl();
    const int tabCount = FTabSet->count();
    if (tabCount == 0) {
        tablePanel->hide();
        tablePanel->resize(0, tablePanel->height());
    } else {
        const int tabWidth = 48;
        // isVisibleTo also answers before the grid itself is shown, when isVisible would still be
        // false. Beside a scroll bar each tab gets 72 pixels, so 3 tabs with a border of 1 take
        // 217; without one the panel reaches to the zoom buttons.
        const int panelWidth = FHScrollbar->isVisibleTo(FGrid) ? tabCount * (tabWidth + 24) + b : horzPanel->x();
        tablePanel->setGeometry(0, h - 30, panelWidth, 30);
        tablePanel->show();
        FTabSet->setGeometry(0, 0, panelWidth, 30);
        FTabSet->show();
    }
    const int vWidth = FVScrollbar->sizeHint().width();
    // Ends above the vertical buttons: with a height of 600, four buttons and a border of 1 it is
    // 523 high. The lower limit of 0 serves very small windows.
    FVScrollbar->setGeometry(w - vWidth, 0, vWidth, std::max(0, h - g * 18 - b - 4));
    const int hHeight = FHScrollbar->sizeHint().height();
    const int left = tablePanel->isVisibleTo(FGrid) ? tablePanel->width() : b + 1;
    // Fills what the tab panel and the buttons leave. At a width of 800 with two buttons that is
    // 744 without tabs and 527 beside a panel of 217.
    FHScrollbar->setGeometry(
        left, h - hHeight - 2,
        std::max(0, w - (tablePanel->isVisibleTo(FGrid) ? tablePanel->width() : 0) - c * 18 - 20), hHeight);
}

// ---------------------------------------------------------------------------
// Buttons, zoom and font size

bool TScheduleGrid2::ShowDataButtons() const
{
    // Asks for the button's own hidden flag rather than isVisible, which would also be false while
    // the grid or its window is not shown.
    return !FChildControls->Buttons(TButtonType::btPriorData)->isHidden();
}

void TScheduleGrid2::SetShowDataButtons(bool Value)
{
    FChildControls->Buttons(TButtonType::btPriorData)->setVisible(Value);
    FChildControls->RefreshButtons();
}

bool TScheduleGrid2::ShowSizeButtons() const
{
    // One button answers for all six, because SetShowSizeButtons switches them together.
    return !FChildControls->Buttons(TButtonType::btHZoomMinus)->isHidden();
}

void TScheduleGrid2::SetShowSizeButtons(bool Value)
{
    for (int i = int(TButtonType::btHZoomMinus); i <= int(TButtonType::btVIncFontSize); ++i)
        FChildControls->Buttons(TButtonType(i))->setVisible(Value);
    FChildControls->ArrangeControls();
}

bool TScheduleGrid2::PriorButtonDown() const
{
    // FChildControls is null until the end of the grid's constructor and again from the start of
    // its destructor, hence the test.
    return FChildControls && FChildControls->Buttons(TButtonType::btPriorData)->Down();
}

void TScheduleGrid2::SetPriorButtonDown(bool Value)
{
    if (FChildControls)
        FChildControls->Buttons(TButtonType::btPriorData)->SetDown(Value);
}

bool TScheduleGrid2::NextButtonDown() const
{
    return FChildControls && FChildControls->Buttons(TButtonType::btNextData)->Down();
}

void TScheduleGrid2::SetOnGotoPrevData(const std::function<void(TMarletButton*)>& Value)
{
    // Replaces the handler from the constructor, so a click on this button no longer goes through
    // ButtonClick and OnButtonClick is not called for it.
    FChildControls->Buttons(TButtonType::btPriorData)->OnClick = Value;
}

void TScheduleGrid2::SetOnGotoNextData(const std::function<void(TMarletButton*)>& Value)
{
    FChildControls->Buttons(TButtonType::btNextData)->OnClick = Value;
}

// Zooming in means fewer columns sharing the same width; the last one always stays.
void TScheduleGrid2::ZoomHorzPlus()
{
    if (FVisibleCols > 1)
        SetVisibleCols(FVisibleCols - 1);
}

void TScheduleGrid2::ZoomHorzMinus()
{
    if (FVisibleCols < FColCount)
        SetVisibleCols(FVisibleCols + 1);
}

void TScheduleGrid2::ZoomDaysVertPlus()
{
    if (SchedGrd2WeekLike(FLayout)) {
        if (FVisibleRows >= 2)
            SetVisibleRows(FVisibleRows - 1);
        return;
    }
    // Where days are stacked, a step is a whole day as long as more than one day would remain.
    // With 10 positions a day 30 rows go to 20, but 20 go to 19, and from there it continues row
    // by row.
    const int32_t v = FVisibleRows - FPosPerDay;
    if (v <= FPosPerDay) {
        if (FVisibleRows >= 2)
            SetVisibleRows(FVisibleRows - 1);
    } else {
        SetVisibleRows(v);
    }
}

void TScheduleGrid2::ZoomDaysVertMinus()
{
    const int32_t all = FPosPerDay * FDaysCount;
    if (SchedGrd2WeekLike(FLayout)) {
        if (FVisibleRows < all)
            SetVisibleRows(FVisibleRows + 1);
        return;
    }
    const int32_t v = FVisibleRows + FPosPerDay;
    if (v >= FPosPerDay * FRowCount) {
        if (FVisibleRows < all)
            SetVisibleRows(FVisibleRows + 1);
    } else {
        SetVisibleRows(v);
    }
}

void TScheduleGrid2::DecFontSize()
{
    if (font().pointSize() > FMinFontSize) {
        QFont f = font();
        // Lowers the size by one point at a time and stops at FMinFontSize; the next InitLayout
        // returns to the default size.
        f.setPointSize(f.pointSize() - 1);
        SetGridFont(f);
    }
}

void TScheduleGrid2::IncFontSize()
{
    if (font().pointSize() < FMaxFontSize) {
        QFont f = font();
        f.setPointSize(f.pointSize() + 1);
        SetGridFont(f);
    }
}

void TChildControls::UpdateVScrollbar()
{
    const int32_t rows = FGrid->RowCount();
    const int32_t visible = FGrid->VisibleRows();
    const int32_t top = FGrid->TopRow();
    const bool show = visible < rows;
    FVScrollbar->setVisible(show);
    // The values can be out of step while counts are being changed. The bar then keeps its old
    // range until the next call.
    if (show && top >= 0 && top <= rows - 1 && rows > 0 && rows >= visible) {
        // Changing the range or value would emit valueChanged and lead back into SetTopRow in the
        // middle of a recalculation.
        const QSignalBlocker blocker(FVScrollbar);
        // The page of a Qt scroll bar lies beyond its maximum: the range
        // ends where the last page starts.
        FVScrollbar->setRange(0, std::max(0, rows - visible));
        FVScrollbar->setPageStep(visible);
        FVScrollbar->setValue(top);
    }
}

void TChildControls::UpdateHScrollbar()
{
    const int32_t cols = FGrid->ColCount();
    const int32_t visible = FGrid->VisibleCols();
    const bool show = visible < cols;
    FHScrollbar->setVisible(show);
    if (show) {
        const QSignalBlocker blocker(FHScrollbar);
        // Same end as the limit in SetLeftCol: with 5 columns and 3 visible the bar runs from 0 to
        // 2.
        FHScrollbar->setRange(0, std::max(0, cols - visible));
        FHScrollbar->setPageStep(visible);
        FHScrollbar->setValue(FGrid->LeftCol());
    }
}
