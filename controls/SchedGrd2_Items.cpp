// Items, text lines, symbols, labels, markers, marker lines and calendar
// events of the timetable grid, the item order and the overlap lists.
#include "controls/SchedGrd2.h"

#include "foundation/MarletMatrix.h"

#include <QCollator>
#include <QFont>
#include <QLocale>

#include <algorithm>

// Always throws, so a caller such as TScheduleGrid2OverlappedItems::Items() never reaches its
// element access with a bad index.
void RaiseGridListIndexError(int32_t Index)
{
    throw EMarletCollectionError(QStringLiteral("Listenindex überschreitet das Maximum (%1)").arg(Index));
}

namespace {

// The sort keys compare as words of the German locale, case-sensitive, so
// that the order of parallel items does not depend on the machine.
int SchedGrd2CompareKeys(const QString& A, const QString& B)
{
    // Built on the first call and reused afterwards, since sorting calls this comparison many
    // times.
    static const QCollator collator = [] {
        QCollator c{QLocale(QLocale::German, QLocale::Germany)};
        c.setCaseSensitivity(Qt::CaseSensitive);
        return c;
    }();
    return collator.compare(A, B);
}

// Tests an inclusive span of ACount cells: start 4 and count 3 cover 4, 5 and 6. A count of zero
// or less covers nothing.
bool SchedGrd2InSpan(int32_t AValue, int32_t AStart, int32_t ACount)
{
    return AValue >= AStart && AValue <= AStart + ACount - 1;
}

} // namespace

// ---------------------------------------------------------------------------

void TSymbol::Assign(const TSymbol& Source)
{
    FImage = Source.FImage;
    FAlignment = Source.FAlignment;
}

// Linear search. If several symbols share an image index, the first in collection order wins;
// without a match the result is null.
TSymbol* TSymbols::Find(int32_t AImageIndex) const
{
    for (const auto& symbol : *this)
        if (symbol->Image() == AImageIndex)
            return symbol.get();
    return nullptr;
}

TTextLine::TTextLine(TTextLines* ACollection) : FCollection(ACollection), FFont(std::make_unique<QFont>())
{
    // Each link may be missing. A line without a collection, item or grid keeps the default font
    // and the initial style flags.
    const TScheduleGrid2Item* item = ACollection ? ACollection->GridItem() : nullptr;
    const TScheduleGrid2* grid = item ? item->Grid() : nullptr;
    if (grid) {
        const QFont gridFont = grid->font();
        // Only the family goes into FFont. Bold, italic and strike-out are kept in fields of their
        // own, and the point size of the grid font is not taken over.
        FBold = gridFont.bold();
        FItalic = gridFont.italic();
        FStrikeOut = gridFont.strikeOut();
        FFont->setFamily(gridFont.family());
    }
}

TTextLine::~TTextLine() = default;

void TTextLine::SetFont(const QFont& Value)
{
    *FFont = Value;
}

// Copies the font by value into this line's own QFont, so the two lines can change their fonts
// independently. FCollection stays as it is: the copy remains in its own collection.
void TTextLine::Assign(const TTextLine& Source)
{
    FBold = Source.FBold;
    FColor = Source.FColor;
    FData = Source.FData;
    *FFont = *Source.FFont;
    FItalic = Source.FItalic;
    FStrikeOut = Source.FStrikeOut;
    FText = Source.FText;
    FUnderline = Source.FUnderline;
    FAligned = Source.FAligned;
    FLineIndex = Source.FLineIndex;
}

QString TTextLines::AsString() const
{
    QStringList texts;
    for (const auto& line : *this)
        texts.append(line->Text());
    return texts.join(QStringLiteral(", "));
}

// Gives -1 for an empty collection and also when no line has an index yet, so that Compress() then
// starts numbering at 0.
int32_t TTextLines::MaxLineIndex() const
{
    int32_t result = -1;
    for (const auto& line : *this)
        result = std::max(result, line->LineIndex());
    return result;
}

// Numbers only the lines whose index is -1, continuing after the highest index in use. Existing
// indexes and gaps between them stay: 0, -1, 3, -1 becomes 0, 4, 3, 5.
void TTextLines::Compress()
{
    int32_t next = MaxLineIndex();
    for (const auto& line : *this)
        if (line->LineIndex() == -1)
            line->SetLineIndex(++next);
}

// ---------------------------------------------------------------------------

void TCalEvent::Assign(const TCalEvent& Source)
{
    FCaption = Source.FCaption;
    FText = Source.FText;
    FRow = Source.FRow;
    FCol = Source.FCol;
    FColor = Source.FColor;
}

// Both coordinates must match exactly. With several events in one cell the first in collection
// order is returned, without one null.
TCalEvent* TCalEvents::Find(int32_t ACol, int32_t ARow) const
{
    for (const auto& event : *this)
        if (event->Col() == ACol && event->Row() == ARow)
            return event.get();
    return nullptr;
}

TScheduleGrid2* TMarkerLine::Grid() const
{
    return FCollection ? FCollection->Grid() : nullptr;
}

void TMarkerLine::Assign(const TMarkerLine& Source)
{
    FRow = Source.FRow;
    FSubRow = Source.FSubRow;
    FColor = Source.FColor;
}

// Limits the value to the last sub row of the grid: with 4 sub rows, 7 is stored as 3. There is no
// lower limit, and without a grid the value is stored unchanged.
void TMarkerLine::SetSubRow(int32_t Value)
{
    const TScheduleGrid2* grid = Grid();
    if (grid && Value > grid->SubRowCount() - 1)
        Value = grid->SubRowCount() - 1;
    FSubRow = Value;
}

// Counts sub rows from the top of the grid: row 2, sub row 3 with 4 sub rows per row gives 2 * 4 +
// 3 = 11. Without a grid a row counts as one sub row.
int32_t TMarkerLine::AbsRow() const
{
    const TScheduleGrid2* grid = Grid();
    return FRow * (grid ? grid->SubRowCount() : 1) + FSubRow;
}

// Inverse of AbsRow(): with 4 sub rows, 11 is split into row 2 and sub row 3. An unchanged value
// returns early and leaves the stored pair as it is. The sub row count is the divisor and must not
// be zero.
void TMarkerLine::SetAbsRow(int32_t Value)
{
    if (Value == AbsRow())
        return;
    const int32_t subRows = Grid() ? Grid()->SubRowCount() : 1;
    FRow = Value / subRows;
    FSubRow = Value % subRows;
}

QString TMarkerLines::AsString() const
{
    QStringList rows;
    for (const auto& line : *this)
        rows.append(QString::number(line->AbsRow()));
    return rows.join(QStringLiteral(", "));
}

void TGridLabel::Assign(const TGridLabel& Source)
{
    FText1 = Source.FText1;
    FText2 = Source.FText2;
    FCol = Source.FCol;
    FRow = Source.FRow;
    FTextColor = Source.FTextColor;
    FColor = Source.FColor;
}

TGridLabel* TGridLabels::Find(int32_t ACol, int32_t ARow) const
{
    for (const auto& label : *this)
        if (label->Col() == ACol && label->Row() == ARow)
            return label.get();
    return nullptr;
}

void TCellMarker::Assign(const TCellMarker& Source)
{
    FRow = Source.FRow;
    FSubRow = Source.FSubRow;
    FCol = Source.FCol;
}

// Looks the marker up in the marker matrix instead of searching the collection. The row is
// converted to an absolute sub row first, while ACol is used as passed. Needs a grid, because
// Grid() is dereferenced without a test.
TCellMarker* TCellMarkers::Find(int32_t ACol, int32_t ARow, int32_t ASubRow) const
{
    const TMarletMatrix* matrix = Grid()->MarkerMatrix();
    const TMarletMatrix* items = Grid()->Matrix();
    const int32_t r = ARow * Grid()->SubRowCount() + ASubRow;
    if (ACol < 0 || r < 0 || ACol >= items->ColCount() || r >= items->RowCount())
        return nullptr;
    // The marker matrix is checked separately from the item matrix, because a cell inside the one
    // need not exist in the other and GetItem() must only see valid indexes.
    if (ACol >= matrix->ColCount() || r >= matrix->RowCount())
        return nullptr;
    return static_cast<TCellMarker*>(matrix->GetItem(ACol, r));
}

// ---------------------------------------------------------------------------

TScheduleGrid2Item::TScheduleGrid2Item(TScheduleGrid2Items* ACollection)
    : FCollection(ACollection)
    , FTextLines(std::make_unique<TTextLines>(this))
    , FSymbols(std::make_unique<TSymbols>(this))
{
}

TScheduleGrid2Item::~TScheduleGrid2Item() = default;

TScheduleGrid2* TScheduleGrid2Item::Grid() const
{
    return FCollection ? FCollection->Grid() : nullptr;
}

// Copies content and position, but not the painted rectangle, the cell positions or the sorted
// index, which describe the item's place in its own grid's layout.
void TScheduleGrid2Item::Assign(const TScheduleGrid2Item& Source)
{
    // Self-assignment ends before the update bracket opens. Below this point there is no early
    // return, so BeginUpdate() and EndUpdate() stay paired.
    if (&Source == this)
        return;
    if (FCollection)
        FCollection->BeginUpdate();
    FData = Source.FData;
    FCol = Source.FCol;
    FRow = Source.FRow;
    SetWidth(Source.FWidth);
    SetHeight(Source.FHeight);
    FToItem = Source.FToItem;
    FToRow = Source.FToRow;
    FToCol = Source.FToCol;
    FToSubRow = Source.FToSubRow;
    FToSubCol = Source.FToSubCol;
    FCaption = Source.FCaption;
    FSubtitle = Source.FSubtitle;
    FTimelineHeight = Source.FTimelineHeight;
    FTimelineOffset = Source.FTimelineOffset;
    FColor = Source.FColor;
    FOverlappedGroup = Source.FOverlappedGroup;
    FStrikeOut = Source.FStrikeOut;
    FCaptionTextColor = Source.FCaptionTextColor;
    FCaptionBgColor = Source.FCaptionBgColor;
    FStrikeOutColor = Source.FStrikeOutColor;
    FStripeColor = Source.FStripeColor;
    FStripeThickness = Source.FStripeThickness;
    FTimeStripeWidth = Source.FTimeStripeWidth;
    FStripeGradientFill = Source.FStripeGradientFill;
    FMarked = Source.FMarked;
    FTextLines->Assign(*Source.FTextLines);
    FSymbols->Assign(*Source.FSymbols);
    FIcon = Source.FIcon;
    FSubCol = Source.FSubCol;
    // Goes through the setter because the source may belong to a grid with more sub rows; the
    // value is then limited to this grid's last sub row.
    SetSubRow(Source.FSubRow);
    if (FCollection)
        FCollection->EndUpdate();
}

void TScheduleGrid2Item::SetPaintedRect(int32_t ALeft, int32_t ATop, int32_t ARight, int32_t ABottom)
{
    FLeft = ALeft;
    FTop = ATop;
    FRight = ARight;
    FBottom = ABottom;
    // The tag is overwritten with the left edge on every call, so a value stored there earlier
    // does not survive.
    FTag = ALeft;
}

void TScheduleGrid2Item::SetSubRow(int32_t Value)
{
    const TScheduleGrid2* grid = Grid();
    if (grid && Value > grid->SubRowCount() - 1)
        Value = grid->SubRowCount() - 1;
    FSubRow = Value;
}

// Cuts the width so that the item ends at the last absolute column. With 5 columns of 2 sub
// columns, an item at absolute column 8 with width 4 would end at 11, beyond 9, and gets 10 - 8 =
// 2. The limit depends on the position at the time of the call, so set the position first. During
// loading, or without a grid, the width is stored uncut.
void TScheduleGrid2Item::SetWidth(int32_t Value)
{
    FWidth = Value;
    const TScheduleGrid2* grid = Grid();
    if (grid && !grid->Loading()) {
        const int32_t last = grid->ColCount() * grid->SubColCount() - 1;
        if (AbsCol() + FWidth - 1 > last)
            FWidth = grid->ColCount() * grid->SubColCount() - AbsCol();
    }
}

// Same limit as SetWidth(), applied to absolute rows; the row position must be set beforehand.
void TScheduleGrid2Item::SetHeight(int32_t Value)
{
    FHeight = Value;
    const TScheduleGrid2* grid = Grid();
    if (grid && !grid->Loading()) {
        const int32_t last = grid->RowCount() * grid->SubRowCount() - 1;
        if (AbsRow() + FHeight - 1 > last)
            FHeight = grid->RowCount() * grid->SubRowCount() - AbsRow();
    }
}

namespace {
int32_t SchedGrd2SubCols(const TScheduleGrid2* AGrid)
{
    // Without a grid a column counts as one sub column, which also keeps the divisions in the
    // SetAbs methods away from zero.
    return AGrid ? AGrid->SubColCount() : 1;
}
int32_t SchedGrd2SubRows(const TScheduleGrid2* AGrid)
{
    return AGrid ? AGrid->SubRowCount() : 1;
}
} // namespace

int32_t TScheduleGrid2Item::AbsCol() const
{
    return FCol * SchedGrd2SubCols(Grid()) + FSubCol;
}

// Splits the value back into column and sub column; with 2 sub columns, 7 becomes column 3, sub
// column 1. The width is not adjusted here, as only SetWidth() applies the limit.
void TScheduleGrid2Item::SetAbsCol(int32_t Value)
{
    if (Value == AbsCol())
        return;
    const int32_t n = SchedGrd2SubCols(Grid());
    FCol = Value / n;
    FSubCol = Value % n;
}

int32_t TScheduleGrid2Item::AbsRow() const
{
    return FRow * SchedGrd2SubRows(Grid()) + FSubRow;
}

void TScheduleGrid2Item::SetAbsRow(int32_t Value)
{
    if (Value == AbsRow())
        return;
    const int32_t n = SchedGrd2SubRows(Grid());
    FRow = Value / n;
    FSubRow = Value % n;
}

int32_t TScheduleGrid2Item::AbsToCol() const
{
    return FToCol * SchedGrd2SubCols(Grid()) + FToSubCol;
}

// Sets the target position, which is split by the same rule as the item's own position but kept in
// separate fields.
void TScheduleGrid2Item::SetAbsToCol(int32_t Value)
{
    if (Value == AbsToCol())
        return;
    const int32_t n = SchedGrd2SubCols(Grid());
    FToCol = Value / n;
    FToSubCol = Value % n;
}

int32_t TScheduleGrid2Item::AbsToRow() const
{
    return FToRow * SchedGrd2SubRows(Grid()) + FToSubRow;
}

void TScheduleGrid2Item::SetAbsToRow(int32_t Value)
{
    if (Value == AbsToRow())
        return;
    const int32_t n = SchedGrd2SubRows(Grid());
    FToRow = Value / n;
    FToSubRow = Value % n;
}

// ---------------------------------------------------------------------------

int32_t CompareGridItems(const TScheduleGrid2Item* A, const TScheduleGrid2Item* B)
{
    // A negative result puts A first. Position decides before anything else, column ahead of row,
    // and the scan in TScheduleGrid2OverlappedItems::Refresh() needs such an ascending column
    // order to stop early.
    if (const int32_t d = A->AbsCol() - B->AbsCol())
        return d;
    if (const int32_t d = A->AbsRow() - B->AbsRow())
        return d;
    // Operands are swapped so that the taller item comes first: heights 4 and 2 give 2 - 4 = -2.
    // Height counts only with compact parallels or when A has no grid; otherwise the sort key
    // decides at once.
    const TScheduleGrid2* grid = A->Grid();
    if (!grid || grid->CompactParallels())
        if (const int32_t d = B->Height() - A->Height())
            return d;
    return SchedGrd2CompareKeys(A->SortKey(), B->SortKey());
}

// Compares the pointers themselves, not what they point to. The owner argument has no influence on
// the result.
TScheduleGrid2Item* TScheduleGrid2Items::FindData(const void* AData, const void* /*ADataOwner*/) const
{
    for (const auto& item : *this)
        if (item->Data() == AData)
            return item.get();
    return nullptr;
}

// Finds the item covering a cell, with ACellPos choosing among parallel items; -1 accepts
// whichever item the matrix holds there. Returns null for a cell outside the matrix or an empty
// one.
TScheduleGrid2Item* TScheduleGrid2Items::Find(int32_t ACol, int32_t ASubCol, int32_t ARow, int32_t ASubRow,
                                              int32_t ACellPos) const
{
    const TScheduleGrid2* grid = Grid();
    const TMarletMatrix* matrix = grid->Matrix();
    const int32_t c = ACol * grid->SubColCount() + ASubCol;
    const int32_t r = ARow * grid->SubRowCount() + ASubRow;
    if (c < 0 || c >= matrix->ColCount() || r < 0 || r >= matrix->RowCount())
        return nullptr;
    auto* first = static_cast<TScheduleGrid2Item*>(matrix->GetItem(c, r));
    if (!first)
        return nullptr;
    if (ACellPos == -1 || ACellPos == first->CellPos())
        return first;
    const auto& sorted = grid->SortedItems();
    // The matrix yields one item per cell, so the other parallel items are sought in the sorted
    // list. The search starts behind the first item and therefore relies on its SortedIndex()
    // being its current place in SortedItems().
    for (size_t i = size_t(first->SortedIndex()) + 1; i < sorted.size(); ++i) {
        TScheduleGrid2Item* x = sorted[i];
        if (SchedGrd2InSpan(c, x->AbsCol(), x->Width()) && SchedGrd2InSpan(r, x->AbsRow(), x->Height())
            && x->CellPos() == ACellPos)
            return x;
    }
    return nullptr;
}

TScheduleGrid2Item* TScheduleGrid2Items::Find(const QPoint& APoint) const
{
    const TScheduleGrid2* grid = Grid();
    for (const auto& item : *this) {
        // A painted rectangle stays stored until the next SetPaintedRect(), so items outside the
        // visible range must be skipped before their rectangle is compared with the point.
        if (!SchedGrd2InSpan(item->Col(), grid->LeftCol(), grid->VisibleCols()))
            continue;
        if (!SchedGrd2InSpan(item->Row(), grid->TopRow(), grid->VisibleRows()))
            continue;
        // All four edges belong to the item. Where rectangles touch or overlap, the first item in
        // collection order wins.
        if (item->Left() <= APoint.x() && APoint.x() <= item->Right() && item->Top() <= APoint.y()
            && APoint.y() <= item->Bottom())
            return item.get();
    }
    return nullptr;
}

// Gives parallel items different positions side by side and tells each how many there are. Only
// items still at -1 receive a position, so positions must be reset to -1 before a fresh
// calculation.
void TScheduleGrid2Items::CalculateCellPos()
{
    if (Grid()->InternalOverlapping()) {
        // With internal overlapping no item is moved aside: all share position 0, and the painted
        // rectangles are cleared.
        for (const auto& item : *this) {
            item->SetCellPos(0);
            item->SetMaxCellPos(0);
            item->SetPaintedRect(0, 0, 0, 0);
        }
        return;
    }
    for (const auto& item : *this) {
        // Collects the items covering this item's start cell. Three items there, all at -1,
        // receive 0, 1 and 2 in sorted order, and each ends with a maximum of 2.
        // FirstFreeCellPos() is asked anew each time, so it sees the position assigned just
        // before.
        auto list = GetOverlappedItems(item->AbsCol(), item->AbsRow());
        for (int32_t i = 0; i < list->Count(); ++i)
            if (list->Items(i)->CellPos() == -1)
                list->Items(i)->SetCellPos(list->FirstFreeCellPos());
        // MaxCellPos() also reads the maxima already stored in the items, so a higher value found
        // through an earlier cell is passed on to the items of this list.
        list->SetMaxCellPos(list->MaxCellPos());
    }
}

// The caller owns the list, but the list only holds plain pointers to the grid's items and must
// not be used after those are deleted.
std::unique_ptr<TScheduleGrid2OverlappedItems> TScheduleGrid2Items::GetOverlappedItems(int32_t AAbsCol,
                                                                                       int32_t AAbsRow) const
{
    return std::make_unique<TScheduleGrid2OverlappedItems>(Grid(), AAbsCol, AAbsRow);
}

// Unlike the cell version, this one tests against the whole area of the base item, not just one
// cell.
std::unique_ptr<TScheduleGrid2OverlappedItems> TScheduleGrid2Items::GetOverlappedItems(
    TScheduleGrid2Item* ABaseItem) const
{
    return std::make_unique<TScheduleGrid2OverlappedItems>(Grid(), ABaseItem);
}

// ---------------------------------------------------------------------------

TScheduleGrid2OverlappedItems::TScheduleGrid2OverlappedItems(TScheduleGrid2* AGrid, int32_t AAbsCol, int32_t AAbsRow)
    : FAbsCol(AAbsCol), FAbsRow(AAbsRow), FBaseItem(nullptr), FGrid(AGrid)
{
    // Refresh() fills the list in the grid's order; sorting has to follow it. A later Refresh()
    // does not sort by itself.
    Refresh();
    SortItems();
}

TScheduleGrid2OverlappedItems::TScheduleGrid2OverlappedItems(TScheduleGrid2* AGrid, TScheduleGrid2Item* ABaseItem)
    : FAbsCol(ABaseItem->AbsCol()), FAbsRow(ABaseItem->AbsRow()), FBaseItem(ABaseItem), FGrid(AGrid)
{
    Refresh();
    SortItems();
}

void TScheduleGrid2OverlappedItems::SortItems()
{
    // Stable, so items that compare as equal keep the order in which Refresh() found them.
    std::stable_sort(FItems.begin(), FItems.end(), [](const TScheduleGrid2Item* A, const TScheduleGrid2Item* B) {
        return CompareGridItems(A, B) < 0;
    });
}

TScheduleGrid2Item* TScheduleGrid2OverlappedItems::Items(int32_t Index) const
{
    if (Index < 0 || Index >= Count())
        RaiseGridListIndexError(Index);
    return FItems[size_t(Index)];
}

// Rebuilds the list from the current matrix and sorted items. It stays empty if the grid has no
// items, the cell lies outside the matrix or nothing occupies it.
void TScheduleGrid2OverlappedItems::Refresh()
{
    FItems.clear();
    const TMarletMatrix* matrix = FGrid->Matrix();
    if (matrix->IsEmpty() || FGrid->Items()->Count() == 0)
        return;
    if (FAbsCol < 0 || FAbsRow < 0 || FAbsCol >= matrix->ColCount() || FAbsRow >= matrix->RowCount())
        return;
    auto* first = static_cast<TScheduleGrid2Item*>(matrix->GetItem(FAbsCol, FAbsRow));
    if (!first)
        return;
    // The first item enters without a call to Overlaps(), so it may have a negative overlap group.
    // From here on the list is not empty, which Overlaps() takes into account.
    FItems.push_back(first);
    const auto& sorted = FGrid->SortedItems();
    for (size_t i = size_t(first->SortedIndex()) + 1; i < sorted.size(); ++i) {
        TScheduleGrid2Item* x = sorted[i];
        if (Overlaps(x))
            FItems.push_back(x);
        // Ends the scan once a later column is reached, which requires SortedItems() to ascend by
        // column. The check follows the overlap test, so the item that ends the scan has still
        // been examined.
        if (x->Col() > first->Col())
            break;
    }
}

bool TScheduleGrid2OverlappedItems::Overlaps(const TScheduleGrid2Item* X) const
{
    // A negative group keeps an item out of a list that already has an entry.
    if (X->OverlappedGroup() < 0 && !FItems.empty())
        return false;
    // Without a base item, X must cover the one cell for which the list was made.
    if (!FBaseItem)
        return SchedGrd2InSpan(FAbsCol, X->AbsCol(), X->Width()) && SchedGrd2InSpan(FAbsRow, X->AbsRow(), X->Height());
    const TScheduleGrid2Item* b = FBaseItem;
    // Two spans intersect exactly when the start of one lies within the other: 2 to 5 and 4 to 6
    // meet because 4 lies in 2 to 5. Both directions are tested, as either may start first, and
    // columns and rows must both intersect.
    const bool cols = SchedGrd2InSpan(b->AbsCol(), X->AbsCol(), X->Width())
                      || SchedGrd2InSpan(X->AbsCol(), b->AbsCol(), b->Width());
    const bool rows = SchedGrd2InSpan(b->AbsRow(), X->AbsRow(), X->Height())
                      || SchedGrd2InSpan(X->AbsRow(), b->AbsRow(), b->Height());
    return cols && rows;
}

// Takes the highest of the positions and the stored maxima; -1 if the list is empty.
int32_t TScheduleGrid2OverlappedItems::MaxCellPos() const
{
    int32_t result = -1;
    for (const TScheduleGrid2Item* item : FItems)
        result = std::max({result, item->CellPos(), item->MaxCellPos()});
    return result;
}

// Only raises the stored maximum. An item that already got a higher one through another list keeps
// it.
void TScheduleGrid2OverlappedItems::SetMaxCellPos(int32_t AValue)
{
    for (TScheduleGrid2Item* item : FItems)
        if (item->MaxCellPos() < AValue)
            item->SetMaxCellPos(AValue);
}

int32_t TScheduleGrid2OverlappedItems::FirstFreeCellPos() const
{
    // Ends at the latest when n equals the number of items, since they cannot occupy more numbers
    // than that. Positions 0 and 2 give 1, an empty list gives 0, and items at -1 block nothing.
    for (int32_t n = 0;; ++n) {
        const bool used = std::any_of(FItems.begin(), FItems.end(),
                                      [n](const TScheduleGrid2Item* item) { return item->CellPos() == n; });
        if (!used)
            return n;
    }
}

// Considers only the list's items that cover the given cell, which may differ from the cell the
// list was made for. Returns -1 if none does.
int32_t TScheduleGrid2OverlappedItems::GetHighestGroup(int32_t AbsCol, int32_t AbsRow) const
{
    int32_t result = -1;
    bool found = false;
    for (const TScheduleGrid2Item* item : FItems) {
        if (SchedGrd2InSpan(AbsCol, item->AbsCol(), item->Width())
            && SchedGrd2InSpan(AbsRow, item->AbsRow(), item->Height())) {
            // The first hit replaces the initial -1 instead of being compared with it, so a single
            // item of group -3 yields -3.
            result = found ? std::max(result, item->OverlappedGroup()) : item->OverlappedGroup();
            found = true;
        }
    }
    return result;
}
