/*
 * Lays out and draws a grid of rows, columns and plates as one cell of a printed report. The
 * grid's Prepare has to run before its Render: it measures texts and headings, then lets the cells
 * link overlapping plates into chains and turn the chain lengths into row heights, column widths
 * and each plate's share of its cell. Render then only places report items from those stored
 * sizes, working down with y and across with x. Within a report cell, items added earlier lie
 * above later ones, so the order of the Add calls is the stacking order.
 */
#include "printing/MarletDxReportGrid.h"

#include <algorithm>

#include "controls/SchedGrd2.h"

using platform::TReportCell;

// Puts a break between lines but none after the last. A list holding one empty line joins to an
// empty text, which MarletDxSplitLines turns into an empty list, so that case does not survive a
// round trip.
QString MarletDxJoinLines(const QStringList& ALines)
{
    return ALines.join(QStringLiteral("\r\n"));
}

QStringList MarletDxSplitLines(const QString& AText)
{
    // QString::split would return one empty string here; an empty text has to give no lines at
    // all.
    if (AText.isEmpty())
        return {};
    QString text = AText;
    // The pair must be replaced before the single CR, or each CR LF would become two breaks.
    // "a\r\nb\rc" gives a, b and c; a trailing break leaves an empty last line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text.split(QLatin1Char('\n'));
}

TMarletDxReportGrid* TMarletDxReportGridColHeaderPlate::Grid() const
{
    return FHeader->Grid();
}

TMarletDxReportGrid* TMarletDxReportGridRowHeaderPlate::Grid() const
{
    return FHeader->Grid();
}

// Looked up through the owner on each call, as for the rows, columns and row headers below; the
// object keeps no number that would have to be updated.
int TMarletDxReportGridColHeader::Index() const
{
    return FGrid->ColHeaderIndex(this);
}

int TMarletDxReportGridRowHeader::Index() const
{
    return FGrid->RowHeaderIndex(this);
}

int TMarletDxReportGridColumn::Index() const
{
    return FCells->ColumnIndex(this);
}

int TMarletDxReportGridRow::Index() const
{
    return FCells->RowIndex(this);
}

// ---------------------------------------------------------------------------
// Plates

TMarletDxReportGridPlateSizable TMarletDxReportGridPlate::Sizable() const
{
    // One setting of the cells shared by all their plates, so plates of different directions
    // cannot be mixed in a grid.
    return FCells->Sizable();
}

TMarletDxReportGridPlateParallel TMarletDxReportGridPlate::Parallel() const
{
    return FCells->Parallel();
}

// Compares the spans of two plates along the direction they extend in: down a column for
// gpVertical, along a row otherwise. Plates in different columns (or rows) never overlap, nor does
// a null plate. The last unit belongs to the span, so plates that merely follow each other do not
// overlap.
bool TMarletDxReportGridPlate::IsOverlappingWith(const TMarletDxReportGridPlate* APlate) const
{
    if (!APlate)
        return false;
    int a = 0;
    int b = 0;
    if (FCells->Sizable() == TMarletDxReportGridPlateSizable::gpVertical) {
        if (FCol != APlate->FCol)
            return false;
        // The position counts in sub-rows from the top of the grid. With 2 sub-rows, row 3 and
        // sub-row 1 give 7; a length of 2 covers 7 and 8, so a plate starting at 8 overlaps and
        // one starting at 9 does not.
        a = FRow * FCells->SubRowCount() + FSubRow;
        b = APlate->FRow * FCells->SubRowCount() + APlate->FSubRow;
    } else {
        if (FRow != APlate->FRow)
            return false;
        a = FCol * FCells->SubColCount() + FSubCol;
        b = APlate->FCol * FCells->SubColCount() + APlate->FSubCol;
    }
    return (b <= a && a <= b + APlate->FLength - 1) || (a <= b && b <= a + FLength - 1);
}

// Zero-based place of the plate among those it shares space with, found by walking the previous
// links that LinkPlates set. Only links between plates that really overlap count, so a link left
// from an earlier layout adds no step of its own.
int TMarletDxReportGridPlate::ChainPosition() const
{
    int steps = 0;
    // The links never form a cycle; the bound only guards against one.
    const int bound = FCells->PlateCount();
    const TMarletDxReportGridPlate* plate = this;
    for (int i = 0; plate->FPrevPlate && i < bound; ++i) {
        if (plate->IsOverlappingWith(plate->FPrevPlate))
            ++steps;
        plate = plate->FPrevPlate;
    }
    return steps;
}

// Number of plates that have to share the space: those before this one, those after it and itself.
// A plate without links gives 1. As it includes ChainPosition, the position is always smaller than
// the size.
int TMarletDxReportGridPlate::ChainSize() const
{
    int steps = 0;
    const int bound = FCells->PlateCount();
    const TMarletDxReportGridPlate* plate = this;
    for (int i = 0; plate->FNextPlate && i < bound; ++i) {
        if (plate->IsOverlappingWith(plate->FNextPlate))
            ++steps;
        plate = plate->FNextPlate;
    }
    return ChainPosition() + steps + 1;
}

// ---------------------------------------------------------------------------
// Cells

void TMarletDxReportGridCells::SetColCount(int Value)
{
    // A negative count is treated as 0. The lambda makes the objects for added columns, each tied
    // to these cells.
    FColumns.SetCount(std::max(0, Value), [this] { return new TMarletDxReportGridColumn(this); });
}

void TMarletDxReportGridCells::SetRowCount(int Value)
{
    // New rows start with the plate height known at this moment; Prepare sets the real height
    // later.
    FRows.SetCount(std::max(0, Value), [this] { return new TMarletDxReportGridRow(this, FPlateHeight); });
}

TMarletDxReportGridPlate* TMarletDxReportGridCells::AddPlate()
{
    // The count is taken before the plate is added, so the first plate gets 0. LinkPlates reorders
    // the list, so a plate's position in it is not a lasting identity.
    return FPlates.Add(new TMarletDxReportGridPlate(this, FPlates.Count()));
}

// The sub-column is not among the arguments; a plate that needs one has to get it through the
// returned pointer.
TMarletDxReportGridPlate* TMarletDxReportGridCells::AddPlate(int ACol, int ARow, int ASubRow, int ALength)
{
    TMarletDxReportGridPlate* plate = AddPlate();
    plate->SetCol(ACol);
    plate->SetRow(ARow);
    plate->SetSubRow(ASubRow);
    plate->SetLength(ALength);
    return plate;
}

// Sum of the widths of the columns before ACol, so 0 for the first. The widths come from Prepare,
// and every column before ACol has to exist.
int TMarletDxReportGridCells::ColOffset(int ACol) const
{
    int offset = 0;
    for (int c = 0; c < ACol; ++c)
        offset += GetCol(c)->Width();
    return offset;
}

int TMarletDxReportGridCells::RowOffset(int ARow) const
{
    int offset = 0;
    for (int r = 0; r < ARow; ++r)
        offset += GetRow(r)->Height();
    return offset;
}

// Sorts the plates and links those that overlap, which ChainPosition and ChainSize then count. For
// example, a long plate A overlaps B and C, but B and C do not overlap: A and B are linked both
// ways and C gets A as its previous plate. All three have a chain size of 2, with A at position 0
// and B and C both at 1, so C reuses the strip of B.
void TMarletDxReportGridCells::LinkPlates()
{
    const int n = FPlates.Count();
    if (n == 0)
        return;
    std::vector<TMarletDxReportGridPlate*> plates;
    plates.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        plates.push_back(FPlates.GetItem(i));
    // Overlapping plates must come close together and in order of their start, since the links are
    // made between neighbours. Of plates with the same start the longer comes first and takes the
    // first strip; the original index settles what remains, so that the result does not change
    // between runs.
    std::stable_sort(plates.begin(), plates.end(), [](const TMarletDxReportGridPlate* A, const TMarletDxReportGridPlate* B) {
        if (A->Col() != B->Col())
            return A->Col() < B->Col();
        if (A->Row() != B->Row())
            return A->Row() < B->Row();
        if (A->SubRow() != B->SubRow())
            return A->SubRow() < B->SubRow();
        if (A->Length() != B->Length())
            return A->Length() > B->Length();
        return A->OriginalIndex() < B->OriginalIndex();
    });
    // The list takes the sorted order too, because Prepare and Render go through it by index.
    FPlates.Replace(plates);

    // Links plate i to the nearest earlier plate that overlaps it. When there is none the old link
    // stays, which ChainPosition tolerates by testing the overlap again.
    auto searchBackwards = [&](int i) {
        for (int j = i - 1; j >= 0; --j)
            if (plates[size_t(j)]->IsOverlappingWith(plates[size_t(i)])) {
                plates[size_t(i)]->SetPrevPlate(plates[size_t(j)]);
                return;
            }
    };
    for (int i = 0; i < n; ++i) {
        TMarletDxReportGridPlate* plate = plates[size_t(i)];
        // The next plate is tried against this one first, then against the one and the two before
        // it. Only a direct neighbour becomes a next link; in the other cases the chain forward
        // ends here and just the previous link of the later plate is set.
        if (i < n - 1) {
            TMarletDxReportGridPlate* next = plates[size_t(i + 1)];
            if (plate->IsOverlappingWith(next)) {
                plate->SetNextPlate(next);
                next->SetPrevPlate(plate);
            } else if (i >= 1 && plates[size_t(i - 1)]->IsOverlappingWith(next)) {
                plate->SetNextPlate(nullptr);
                next->SetPrevPlate(plates[size_t(i - 1)]);
            } else if (i >= 2 && plates[size_t(i - 2)]->IsOverlappingWith(next)) {
                plate->SetNextPlate(nullptr);
                next->SetPrevPlate(plates[size_t(i - 2)]);
            } else {
                plate->SetNextPlate(nullptr);
                searchBackwards(i);
            }
        } else {
            plate->SetNextPlate(nullptr);
            searchBackwards(i);
        }
    }
}

// The steps depend on each other: links before chain sizes, pixel sizes before row and column
// sizes, and these before the plates' shares. The column and row of every plate must exist in the
// grid, since both are looked up here unchecked.
void TMarletDxReportGridCells::Prepare()
{
    const TMarletDxReportLink* link = FGrid->ReportLink();
    const platform::TReportTextMeasure& canvas = link->ScreenCanvas();
    const int ppi = link->PixelsPerInch();
    // Has to come before the chain sizes are read, because it sets the links and also changes the
    // order that chainSizes is indexed by.
    LinkPlates();
    FPlateWidth = platform::MMToPixels(FPlateWidthInMM, ppi);
    FPlateHeight = platform::MMToPixels(FPlateHeightInMM, ppi);
    FColWidth = platform::MMToPixels(FColWidthInMM, ppi);

    // Kept in a vector since each size means walking a chain, and the loops below need it once per
    // row or column and plate.
    std::vector<int> chainSizes(size_t(FPlates.Count()));
    for (int i = 0; i < FPlates.Count(); ++i)
        chainSizes[size_t(i)] = FPlates.GetItem(i)->ChainSize();

    FHeight = 0;
    for (int r = 0; r < RowCount(); ++r) {
        TMarletDxReportGridRow* row = GetRow(r);
        int subRows = 1;
        // Rows grow only when plates extend horizontally, because overlapping plates are then
        // stacked. With a plate height of 20, a row whose longest chain is 3 becomes 60 high
        // unless the row height is fixed.
        if (FSizable == TMarletDxReportGridPlateSizable::gpHorizontal)
            for (int i = 0; i < FPlates.Count(); ++i)
                if (FPlates.GetItem(i)->Row() == r)
                    subRows = std::max(subRows, chainSizes[size_t(i)]);
        row->SetSubRowCount(subRows);
        row->SetHeight(FFixedRowHeight ? FRowHeight : subRows * FPlateHeight);
        FHeight += row->Height();
    }
    FWidth = 0;
    for (int c = 0; c < ColCount(); ++c) {
        TMarletDxReportGridColumn* column = GetCol(c);
        int subCols = 1;
        // The same for vertical plates, which stand side by side and so widen their column instead
        // of the row.
        if (FSizable == TMarletDxReportGridPlateSizable::gpVertical)
            for (int i = 0; i < FPlates.Count(); ++i)
                if (FPlates.GetItem(i)->Col() == c)
                    subCols = std::max(subCols, chainSizes[size_t(i)]);
        column->SetSubColCount(subCols);
        column->SetWidth(FFixedColWidth ? FColWidth : subCols * FPlateWidth);
        FWidth += column->Width();
    }
    for (int i = 0; i < FPlates.Count(); ++i) {
        TMarletDxReportGridPlate* plate = FPlates.GetItem(i);
        // Each plate gets an equal share of its own chain, not of the longest one in the column:
        // in a column 60 wide a lone plate takes all 60, while a plate of a chain of 3 takes 20.
        const int k = std::max(1, chainSizes[size_t(i)]);
        const int p = plate->ChainPosition();
        const int w = GetCol(plate->Col())->Width();
        const int h = GetRow(plate->Row())->Height();
        // Whole-number division can leave a rest: a width of 100 for 3 plates gives 33 each,
        // starting at 0, 33 and 66. Render gives the rest to a vertical plate that has no next
        // plate.
        plate->SetSubLeft((w / k) * p);
        plate->SetSubWidth(w / k);
        plate->SetSubTop((h / k) * p);
        plate->SetSubHeight(h / k);
        // Spacing of the numbered lines in a plate, used by DrawPlate for the bands and for labels
        // that do not wrap.
        plate->SetLineHeight(canvas.PatternHeight(plate->Font()) - 6);
    }
    for (int i = 0; i < FLabels.Count(); ++i) {
        TMarletDxReportGridLabel* label = FLabels.GetItem(i);
        label->SetHeight(canvas.PatternHeight(label->Font()) - 6);
    }
}

namespace {

// Relies on the four sides having the values 0 to 3, which also index the colours.
void SetSides(platform::TReportItem* AnItem, TMarletCellSides ASides, const TMarletDxSideColors& AColors)
{
    AnItem->SetCellSides(ASides);
    for (int s = 0; s < 4; ++s)
        AnItem->SetSideColor(TMarletCellSide(s), AColors[size_t(s)]);
}

} // namespace

// Adds one label of a plate and returns the height its text needs at the given width. DrawPlate
// uses that height to place the next line when the plate wraps its text and ignores it otherwise.
int TMarletDxReportGridCells::DrawPlateLabel(TReportCell* ACell, TMarletDxReportGridPlate* APlate,
                                            TMarletDxReportGridPlateLabel* ALabel, int X, int Y, int W, int H)
{
    const TMarletDxReportLink* link = FGrid->ReportLink();
    // The label contributes only colour and style; the rest of the font is the plate's, so that
    // the line height measured for the plate fits its labels.
    platform::TFont font = APlate->Font();
    font.Color = ALabel->Font().Color;
    font.Style = ALabel->Font().Style;
    TMarletDxReportCellString* text = AddReportCellString(ACell);
    text->SetFont(font);
    text->SetText(ALabel->Text());
    text->SetIndent(TMarletCellSide::csTop, -1);
    text->SetTextAlignX(ALabel->Alignment());
    text->SetTextAlignY(TcxTextAlignY::taTop);
    // Lets the coloured bands and the plate's background, added later and so lying beneath, show
    // behind the text.
    text->SetTransparent(true);
    text->SetBounds(X, Y, W + 4, H);
    text->SetCellSides({});
    // Text either wraps or is cut with an ellipsis, never both.
    text->SetMultiline(APlate->WordBreak());
    text->SetEndEllipsis(!APlate->WordBreak());
    text->SetAutoIndents(false);
    text->GrowIndent(TMarletCellSide::csLeft, link->LeftPadding());
    text->GrowIndent(TMarletCellSide::csRight, link->RightPadding() + 4);
    text->GrowIndent(TMarletCellSide::csTop, link->TopPadding());
    text->GrowIndent(TMarletCellSide::csBottom, link->BottomPadding());
    // Uses the indents just set above, so they have to be complete before the text is measured.
    const int width = W - text->Indent(TMarletCellSide::csRight) - text->Indent(TMarletCellSide::csLeft);
    return link->ScreenCanvas().TextHeight(font, ALabel->Text(), width, APlate->WordBreak()) + link->CellLinePadding();
}

// Builds a plate from the top layer down: border, labels, coloured bands, background. Moving the
// background to the front of the calls would hide everything else.
void TMarletDxReportGridCells::DrawPlate(TReportCell* ACell, TMarletDxReportGridPlate* APlate, int ALeft, int ATop,
                                         int AWidth, int AHeight)
{
    const TMarletDxReportLink* link = FGrid->ReportLink();
    // The border, above everything else of the plate.
    platform::TReportCellBox* border = ACell->AddBox();
    border->SetBounds(ALeft, ATop, AWidth, AHeight);
    border->SetTransparent(true);
    SetSides(border, APlate->Sides(), APlate->SideColors());

    if (APlate->LabelCount() > 0) {
        int t = link->TopPadding();
        const int x = ALeft + link->LeftPadding();
        const int w = AWidth - link->LeftPadding() - link->RightPadding();
        // Wrapped labels have no fixed height, so the lines are placed one after another by
        // measured height instead of by LineHeight.
        if (APlate->WordBreak()) {
            int maxLine = 0;
            bool anyText = false;
            for (int i = 0; i < APlate->LabelCount(); ++i) {
                maxLine = std::max(maxLine, APlate->GetLabel(i)->Line());
                anyText = anyText || !APlate->GetLabel(i)->Text().isEmpty();
            }
            int h = 0;
            for (int j = 0; j <= maxLine; ++j) {
                for (int i = 0; i < APlate->LabelCount(); ++i) {
                    TMarletDxReportGridPlateLabel* label = APlate->GetLabel(i);
                    if (label->Line() == j)
                        h = DrawPlateLabel(ACell, APlate, label, x, ATop + t, w, AHeight);
                }
                // When all labels are empty, nothing is advanced and they stay at the top.
                if (anyText)
                    t += h;
            }
        } else {
            for (int i = 0; i < APlate->LabelCount(); ++i) {
                TMarletDxReportGridPlateLabel* label = APlate->GetLabel(i);
                DrawPlateLabel(ACell, APlate, label, x,
                               ATop + APlate->LineHeight() * label->Line() + link->TopPadding(), w,
                               APlate->LineHeight());
            }
        }
    }
    for (int i = 0; i < APlate->LineCount(); ++i) {
        TMarletDxReportGridPlateLine* line = APlate->GetLine(i);
        // A string item without text serves as a filled strip over the full plate width; added
        // after the labels, it lies behind them.
        TMarletDxReportCellString* band = AddReportCellString(ACell);
        band->SetBounds(ALeft, ATop + APlate->LineHeight() * line->Line() + link->TopPadding(), AWidth,
                        APlate->LineHeight());
        band->SetCellSides({});
        band->SetColor(line->Color());
        band->SetTransparent(false);
    }
    platform::TReportCellBox* background = ACell->AddBox();
    background->SetBounds(ALeft, ATop, AWidth, AHeight + link->BottomPadding());
    background->SetCellSides(csAll);
    background->SetColor(APlate->Color());
    background->SetTransparent(false);
}

// L and T are the place of the cells inside ACell, while ATop is the top of ACell itself and is
// needed only for the vertical delimiters. Lines, labels and plates are added before the cell
// boxes, which would otherwise cover them. Without columns or rows nothing is added.
void TMarletDxReportGridCells::Render(TReportCell* ACell, int L, int T, int ATop)
{
    if (ColCount() == 0 || RowCount() == 0)
        return;
    TMarletDxReportLink* link = FGrid->ReportLink();
    for (int i = 0; i < FGrid->LineCount(); ++i) {
        TMarletDxReportGridLine* line = FGrid->GetLine(i);
        platform::TReportCellBox* box = ACell->AddBox();
        // A box one pixel high acts as the line.
        box->SetBounds(L, T + line->Row() * FPlateHeight * FSubRowCount, FWidth, 1);
        box->SetBorderColor(line->Color());
    }
    for (int i = 0; i < FLabels.Count(); ++i) {
        TMarletDxReportGridLabel* label = FLabels.GetItem(i);
        TMarletDxReportCellString* text = AddReportCellString(ACell);
        // The label straddles the top edge of its row: for row 4, a plate height of 20, one
        // sub-row and a label height of 14, it runs from T + 68 to T + 82, across the edge at T +
        // 80.
        text->SetBounds(L + ColOffset(label->Col()) + 4,
                        T + label->Row() * FPlateHeight * FSubRowCount - label->Height() + 2,
                        GetCol(label->Col())->Width() - 8, label->Height());
        text->SetAutoIndents(false);
        text->SetColor(label->Color());
        text->SetFont(label->Font());
        text->SetText(label->Text());
        text->SetTextAlignX(label->Alignment());
        text->SetTextAlignY(TcxTextAlignY::taCenterY);
        text->SetTransparent(false);
        // The grid lines were added earlier and would run through the label; moving it to the
        // front lets its opaque background cover them.
        ACell->MoveToFirst(text);
    }
    for (int i = 0; i < FPlates.Count(); ++i) {
        TMarletDxReportGridPlate* plate = FPlates.GetItem(i);
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        if (FSizable == TMarletDxReportGridPlateSizable::gpVertical) {
            const int columnLeft = L + ColOffset(plate->Col());
            left = columnLeft + plate->SubLeft();
            top = T + plate->Row() * FPlateHeight;
            // A plate without a next one runs to the right edge of the column and so takes up the
            // rest of the division in Prepare.
            width = plate->NextPlate() ? plate->SubWidth() : columnLeft + GetCol(plate->Col())->Width() - left;
            height = plate->Length() * FPlateHeight;
        } else {
            left = L + plate->Col() * FPlateWidth * FSubColCount + plate->SubCol() * FPlateWidth;
            top = T + RowOffset(plate->Row()) + plate->SubTop();
            // Here the length goes sideways, one plate width per unit. In the other mode the width
            // is fixed and a length above 1 extends the plate through the row below, which has to
            // exist; a length of 0 gives no height.
            if (FParallel == TMarletDxReportGridPlateParallel::gpBlockTermineNebeneinander) {
                width = plate->Length() * FPlateWidth;
                height = plate->SubHeight();
            } else {
                width = FPlateWidth;
                height = plate->Length() <= 1 ? plate->SubHeight() * plate->Length()
                                              : plate->SubHeight() + GetRow(plate->Row() + 1)->Height();
            }
        }
        DrawPlate(ACell, plate, left, top, width, height);
    }
    for (int c = 0; c < ColCount(); ++c) {
        const int columnLeft = L + ColOffset(c);
        int v = 0;
        for (int r = 0; r < RowCount(); ++r) {
            const int height = GetRow(r)->Height() * FSubRowCount;
            // The cell's background and frame, one box per row and column. Opaque, so it has to
            // stay behind the plates added above.
            platform::TReportCellBox* box = ACell->AddBox();
            box->SetBounds(columnLeft, T + v, GetCol(c)->Width(), height);
            box->SetBorderColor(ACell->BorderColor());
            box->SetColor(FColor);
            box->SetTransparent(false);
            link->AddVertDelimiter(ATop + T + v);
            v += height;
        }
        link->AddHorzDelimiter(columnLeft);
    }
}

// ---------------------------------------------------------------------------
// Grid

TMarletDxReportGrid::TMarletDxReportGrid(TMarletDxReportLink* AReportLink)
    : FReportLink(AReportLink),
      FCells(std::make_unique<TMarletDxReportGridCells>(this)),
      FEdge(std::make_unique<TMarletDxReportGridEdge>(this)),
      FHeader(std::make_unique<TMarletDxReportGridHeader>(this)),
      FFooter(std::make_unique<TMarletDxReportGridFooter>(this)),
      FTitle(std::make_unique<TMarletDxReportGridTitle>(this))
{
}

TMarletDxReportGrid::~TMarletDxReportGrid() = default;

// Sizes every part that Render places. A width and height of 0 mark an empty text, and Render
// leaves such a block out.
void TMarletDxReportGrid::Prepare()
{
    const platform::TReportTextMeasure& canvas = FReportLink->ScreenCanvas();
    const int pageWidth = FReportLink->PageWidth();
    if (FTitle->Text().isEmpty()) {
        FTitle->SetWidth(0);
        FTitle->SetHeight(0);
    } else {
        FTitle->SetWidth(canvas.TextWidth(FTitle->Font(), FTitle->Text()) + FReportLink->LeftPadding() +
                         FReportLink->RightPadding());
        FTitle->SetHeight(canvas.TextHeight(FTitle->Font(), FTitle->Text(), FTitle->Width(), false));
    }
    // Both texts wrap at the page width, unlike the title, which stays on one line and is as wide
    // as its text and paddings.
    for (TMarletDxReportGridText* text : {static_cast<TMarletDxReportGridText*>(FHeader.get()),
                                          static_cast<TMarletDxReportGridText*>(FFooter.get())}) {
        if (text->Text().isEmpty()) {
            text->SetWidth(0);
            text->SetHeight(0);
        } else {
            text->SetWidth(pageWidth);
            text->SetHeight(canvas.TextHeight(text->Font(), text->Text(), pageWidth, true) - 6);
        }
    }
    int edgeHeight = 0;
    for (int i = 0; i < FColHeaders.Count(); ++i) {
        TMarletDxReportGridColHeader* header = FColHeaders.GetItem(i);
        // A header without plates keeps its own height as the base; with plates the tallest font
        // decides. A pattern height of 17 gives 21, and a stretch factor of 1.5 makes that 31, as
        // the fraction is cut off.
        int height = header->PlateCount() > 0 ? 0 : header->Height();
        for (int p = 0; p < header->PlateCount(); ++p)
            height = std::max(height, canvas.PatternHeight(header->GetPlate(p)->Font()) + 4);
        header->SetHeight(int(height * header->StretchFactor()));
        edgeHeight += header->Height();
    }
    int edgeWidth = 0;
    for (int i = 0; i < FRowHeaders.Count(); ++i) {
        TMarletDxReportGridRowHeader* header = FRowHeaders.GetItem(i);
        int width = 0;
        for (int p = 0; p < header->PlateCount(); ++p) {
            TMarletDxReportGridRowHeaderPlate* plate = header->GetPlate(p);
            // Measured with a space on both sides because Render draws the row headings that way;
            // change both together.
            for (const QString& line : plate->TextLines())
                width = std::max(width, canvas.TextWidth(plate->Font(), QStringLiteral(" ") + line + QStringLiteral(" ")));
        }
        header->SetWidth(width);
        edgeWidth += width;
    }
    // The corner is as wide as all row headers and as high as all column headers together. Render
    // starts the column headings at this width and the cells at the sum of the same row header
    // widths, so the two line up.
    FEdge->SetWidth(edgeWidth);
    FEdge->SetHeight(edgeHeight);
    FCells->Prepare();
}

// Puts the whole grid into one report cell. Positions of items are relative to that cell, whereas
// delimiters and repeat bands have ATop or ALeft added where they refer to the report.
void TMarletDxReportGrid::Render(platform::TReportCells* AReportCells, int ALeft, int ATop, int&)
{
    TReportCell* cell = AReportCells->Cells()->AddCell();
    cell->SetCellSides({});
    int x = 0;
    int y = 0;
    const int pageWidth = FReportLink->PageWidth();
    if (FTitle->Height() > 0) {
        TMarletDxReportCellString* text = AddReportCellString(cell);
        text->SetBounds(0, y, FTitle->Width(), FTitle->Height());
        text->SetAutoIndents(false);
        text->SetCellSides({});
        text->SetFont(FTitle->Font());
        text->SetText(FTitle->Text());
        text->SetTextAlignX(TAlignment::taLeftJustify);
        text->SetTextAlignY(TcxTextAlignY::taTop);
        y += FTitle->Height();
        FReportLink->AddVertDelimiter(ATop + y);
    }
    if (FHeader->Height() > 0) {
        TMarletDxReportCellString* text = AddReportCellString(cell);
        text->SetBounds(0, y, pageWidth, FHeader->Height());
        text->SetAutoIndents(true);
        text->SetCellSides({});
        text->SetFont(FHeader->Font());
        text->SetMultiline(true);
        text->SetText(FHeader->Text());
        text->SetTextAlignX(TAlignment::taLeftJustify);
        text->SetTextAlignY(TcxTextAlignY::taTop);
        y += FHeader->Height();
        FReportLink->AddVertDelimiter(ATop + y);
    }
    // The footer text takes its place here, above the headings, and pushes the grid down like the
    // title and the header.
    if (FFooter->Height() > 0) {
        TMarletDxReportCellString* text = AddReportCellString(cell);
        text->SetBounds(0, y, FFooter->Width(), FFooter->Height());
        text->SetAutoIndents(false);
        text->SetCellSides({});
        text->SetFont(FFooter->Font());
        text->SetText(FFooter->Text());
        y += FFooter->Height();
        FReportLink->AddVertDelimiter(ATop + y);
    }
    // The corner does not move x or y: the headings are placed around it in the loops below.
    if (FColHeaders.Count() > 0 && FRowHeaders.Count() > 0 && FEdge->Width() > 0 && FEdge->Height() > 0) {
        platform::TReportCellBox* box = cell->AddBox();
        box->SetBounds(0, y, FEdge->Width(), FEdge->Height());
        box->SetBorderColor(cell->BorderColor());
        SetSides(box, FEdge->Sides(), FEdge->SideColors());
        box->SetColor(FEdge->Color());
        box->SetTransparent(false);
    }
    // Top of the column headings, kept so that the repeat band can later cover just them and not
    // the texts above.
    const int kopf = y;
    for (int i = 0; i < FColHeaders.Count(); ++i) {
        TMarletDxReportGridColHeader* header = FColHeaders.GetItem(i);
        int column = 0;
        int left = FEdge->Width();
        for (int p = 0; p < header->PlateCount(); ++p) {
            TMarletDxReportGridColHeaderPlate* plate = header->GetPlate(p);
            int width = 0;
            // A heading spans as many columns as its length, and the counter runs on from plate to
            // plate. With 3 columns and two plates of length 2, the second gets only the last
            // column; further plates get a width of 0.
            for (int n = 0; n < plate->Length() && column < FCells->ColCount(); ++n, ++column)
                width += FCells->GetCol(column)->Width();
            TMarletDxReportCellString* text = AddReportCellString(cell);
            text->SetBounds(left, y, width, header->Height());
            text->SetBorderColor(cell->BorderColor());
            SetSides(text, plate->Sides(), plate->SideColors());
            text->SetColor(plate->Color());
            text->SetFont(plate->Font());
            QString lines;
            for (const QString& line : plate->TextLines())
                lines += line + QStringLiteral("\r\n");
            text->SetText(lines);
            text->SetTextAlignX(plate->Alignment());
            text->SetTransparent(false);
            text->SetAutoIndents(true);
            left += width;
        }
        y += header->Height();
    }
    for (int i = 0; i < FRowHeaders.Count(); ++i) {
        TMarletDxReportGridRowHeader* header = FRowHeaders.GetItem(i);
        int row = 0;
        // Each row header column starts again at the top of the cells; y itself must stay, as the
        // cells are drawn from it.
        int top = y;
        for (int p = 0; p < header->PlateCount(); ++p) {
            TMarletDxReportGridRowHeaderPlate* plate = header->GetPlate(p);
            int height = 0;
            for (int n = 0; n < plate->Length() && row < FCells->RowCount(); ++n, ++row)
                height += FCells->GetRow(row)->Height();
            TMarletDxReportCellString* text = AddReportCellString(cell);
            text->SetBounds(x, top, header->Width(), height);
            text->SetBorderColor(cell->BorderColor());
            SetSides(text, plate->Sides(), plate->SideColors());
            text->SetColor(plate->Color());
            text->SetFont(plate->Font());
            QStringList lines;
            for (const QString& line : plate->TextLines())
                lines << QStringLiteral(" ") + line + QStringLiteral(" ");
            text->SetText(MarletDxJoinLines(lines));
            text->SetTextAlignX(plate->Alignment());
            text->SetTextAlignY(TcxTextAlignY::taTop);
            text->SetTransparent(false);
            top += height;
        }
        x += header->Width();
    }
    FCells->Render(cell, x, y, ATop);
    // Set last, since only now x and y hold the full extent of the headings and texts.
    cell->SetBounds(ALeft, ATop, x + FCells->Width(), y + FCells->Height());
    // The column headings repeat above the rows continued on a later page,
    // the row headings beside the columns continued on one; headings that
    // would take half a page or more do not.
    if (y > kopf && 2 * (y - kopf) < FReportLink->PageHeight())
        FReportLink->AddRepeatBand({QRect(ALeft, ATop + kopf, x + FCells->Width(), y - kopf), ATop + y,
                                    ATop + y + FCells->Height(), true});
    // The band starts at the cells, so the corner is not part of it. With a page width of 1000,
    // row headings 499 wide repeat and those 500 wide do not.
    if (x > 0 && 2 * x < pageWidth)
        FReportLink->AddRepeatBand({QRect(ALeft, ATop + y, x, FCells->Height()), ALeft + x,
                                    ALeft + x + FCells->Width(), false});
}

// The grid keeps the link it is made with and asks it for measures, paddings and page size in
// Prepare and Render, so the link has to outlive it. The caller fills the returned grid before it
// is prepared.
TMarletDxReportGrid* TMarletDxReportLink::AddGrid()
{
    auto* grid = new TMarletDxReportGrid(this);
    AddObject(grid);
    return grid;
}
