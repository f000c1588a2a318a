/*
 * Measures a table and turns it into report cells. Plates carry the texts and are placed by column
 * and row; an index built from them lets the layout find the plates of one matrix cell. Prepare
 * has to run first: it sizes the text blocks, column headers, columns and rows and suppresses
 * repeated texts. Render then walks the rows with those sizes, draws the cells and tells the
 * report link where pages may or must break. Both share the used page height with the link, which
 * passes it by reference from object to object through Render.
 */
#include "printing/MarletDxReportTable.h"

#include <algorithm>

#include "controls/SchedGrd2.h"

using platform::TReportCell;

namespace {

// Gives an empty plate the height of one text line.
const QString TableSampleWord = QStringLiteral("Xxxxxxxx");

// The padded text whose width sizes a column: two blanks on either side.
int WidestLine(const platform::TReportTextMeasure& ACanvas, const platform::TFont& AFont, const QStringList& ALines)
{
    // No lines give 0, but an empty line still counts with its four blanks.
    int width = 0;
    for (const QString& line : ALines)
        width = std::max(width, ACanvas.TextWidth(AFont, QStringLiteral("  ") + line + QStringLiteral("  ")));
    return width;
}

} // namespace

TMarletDxReportTable* TMarletDxReportTableColHeaderPlate::Table() const
{
    return FHeader->Table();
}

int TMarletDxReportTableColHeader::Index() const
{
    return FTable->ColHeaderIndex(this);
}

// ---------------------------------------------------------------------------

void TMarletDxReportTableCells::SetColCount(int Value)
{
    FColumns.SetCount(std::max(0, Value), [this] { return new TMarletDxReportTableColumn(this); });
    // The index uses the column count as its stride, so any change of size makes it useless.
    // CellPlates returns nothing until IndexPlates has run again.
    FCellPlates.clear();
}

void TMarletDxReportTableCells::SetRowCount(int Value)
{
    FRows.SetCount(std::max(0, Value), [this] { return new TMarletDxReportTableRow(this); });
    FCellPlates.clear();
}

TMarletDxReportTableRow* TMarletDxReportTableCells::GetRow(int Index) const
{
    // Only an index past the end gives null; a negative one goes on to the list and its index
    // error.
    if (Index >= FRows.Count())
        return nullptr;
    return FRows.GetItem(Index);
}

TMarletDxReportTablePlate* TMarletDxReportTableCells::AddPlate(int ACol, int ARow)
{
    TMarletDxReportTablePlate* plate = AddPlate();
    plate->SetCol(ACol);
    plate->SetRow(ARow);
    FCellPlates.clear();
    return plate;
}

void TMarletDxReportTableCells::IndexPlates()
{
    // Stored row by row: with 3 columns, the plate at column 2, row 1 goes to slot 1 * 3 + 2 = 5.
    // Plates that share a cell keep the order of FPlates, which decides what FirstPlate returns.
    FCellPlates.assign(size_t(ColCount()) * size_t(RowCount()), {});
    for (int i = 0; i < FPlates.Count(); ++i) {
        TMarletDxReportTablePlate* plate = FPlates.GetItem(i);
        // The lists' own index errors for a plate outside the matrix.
        FColumns.GetItem(plate->Col());
        FRows.GetItem(plate->Row());
        FCellPlates[size_t(plate->Row()) * size_t(ColCount()) + size_t(plate->Col())].push_back(plate);
    }
}

const std::vector<TMarletDxReportTablePlate*>& TMarletDxReportTableCells::CellPlates(int ACol, int ARow) const
{
    // Static, because the method returns a reference that must outlive the call.
    static const std::vector<TMarletDxReportTablePlate*> none;
    if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount() ||
        FCellPlates.size() != size_t(ColCount()) * size_t(RowCount()))
        return none;
    return FCellPlates[size_t(ARow) * size_t(ColCount()) + size_t(ACol)];
}

TMarletDxReportTablePlate* TMarletDxReportTableCells::FirstPlate(int ACol, int ARow) const
{
    const auto& plates = CellPlates(ACol, ARow);
    return plates.empty() ? nullptr : plates.front();
}

// A row is set off from the one above when its first column shows a text. With the first column A,
// A, B and repeats suppressed, rows 0 and 2 are offset and row 1 is not, so the answer depends on
// ApplyRepetitionRule having run.
bool TMarletDxReportTableCells::IsOffsetRow(int ARow) const
{
    if (!FAutoOffset)
        return false;
    for (const TMarletDxReportTablePlate* plate : CellPlates(0, ARow))
        if (!plate->IgnoreText())
            return true;
    return false;
}

// ---------------------------------------------------------------------------

TMarletDxReportTable::TMarletDxReportTable(TMarletDxReportLink* AReportLink)
    : FReportLink(AReportLink),
      FCells(std::make_unique<TMarletDxReportTableCells>(this)),
      FHeader(std::make_unique<TMarletDxReportTableHeader>(this)),
      FFooter(std::make_unique<TMarletDxReportTableFooter>(this)),
      FTitle(std::make_unique<TMarletDxReportTableTitle>(this))
{
}

TMarletDxReportTable::~TMarletDxReportTable() = default;

// Makes equal neighbours in a column look like one tall cell: the line between them goes and the
// lower text is hidden. Columns run from left to right because each one looks at the marks already
// set in the column before it.
void TMarletDxReportTable::ApplyRepetitionRule()
{
    for (int c = 0; c < FCells->ColCount(); ++c) {
        if (!FCells->GetCol(c)->NoTextRepeating())
            continue;
        // If the left column also suppresses repeats, a text is hidden only where its left
        // neighbour is hidden too. For the rows (A, X) and (B, X) the second X stays visible,
        // because B starts a new group.
        const bool leftMerges = c > 0 && FCells->GetCol(c - 1)->NoTextRepeating();
        for (int r = 0; r + 1 < FCells->RowCount(); ++r) {
            TMarletDxReportTablePlate* a = FCells->FirstPlate(c, r);
            TMarletDxReportTablePlate* b = FCells->FirstPlate(c, r + 1);
            TMarletDxReportTablePlate* left = leftMerges ? FCells->FirstPlate(c - 1, r + 1) : nullptr;
            // The hidden plate keeps its text, so a third equal row still compares equal to the
            // second and joins the run.
            if (a && b && a->Text() == b->Text() && (!left || left->IgnoreText())) {
                a->SetSides(a->Sides() - TMarletCellSides{TMarletCellSide::csBottom});
                b->SetSides(b->Sides() - TMarletCellSides{TMarletCellSide::csTop});
                b->SetIgnoreText(true);
            }
        }
    }
}

void TMarletDxReportTable::Prepare()
{
    const platform::TReportTextMeasure& canvas = FReportLink->ScreenCanvas();
    const int pageWidth = FReportLink->PageWidth();
    const bool wordBreak = FReportLink->WordBreak();
    const int padding = FReportLink->CellLinePadding();
    // ApplyRepetitionRule below looks plates up through this index, and a plate outside the matrix
    // raises its error here, before its column and row are used as subscripts.
    FCells->IndexPlates();

    // Height 0 is what makes Render leave a text block out.
    if (FTitle->Text().isEmpty()) {
        FTitle->SetWidth(0);
        FTitle->SetHeight(0);
    } else {
        FTitle->SetWidth(pageWidth);
        FTitle->SetHeight(canvas.TextHeight(FTitle->Font(), FTitle->Text(), pageWidth, true) + 2);
    }
    if (FHeader->Text().isEmpty()) {
        FHeader->SetWidth(0);
        FHeader->SetHeight(0);
    } else {
        FHeader->SetWidth(pageWidth);
        FHeader->SetHeight(canvas.TextHeight(FHeader->Font(), FHeader->Text(), pageWidth, true) + 2);
    }
    if (FFooter->Text().isEmpty()) {
        FFooter->SetWidth(0);
        FFooter->SetHeight(0);
    } else {
        FFooter->SetWidth(pageWidth);
        FFooter->SetHeight(canvas.TextHeight(FFooter->Font(), FFooter->Text(), pageWidth, true));
    }

    for (int i = 0; i < FColHeaders.Count(); ++i) {
        TMarletDxReportTableColHeader* header = FColHeaders.GetItem(i);
        int c = 0;
        int height = 0;
        for (int p = 0; p < header->PlateCount(); ++p) {
            TMarletDxReportTableColHeaderPlate* plate = header->GetPlate(p);
            int w = 0;
            // A plate over one column widens that column when its text needs more: at a column
            // width of 80, a text of 95 raises it to 95, while a text of 60 is laid out in 80. A
            // plate over several columns only adds up their current widths.
            if (plate->Length() == 1) {
                w = WidestLine(canvas, plate->Font(), plate->TextLines());
                TMarletDxReportTableColumn* column = FCells->GetCol(c);
                if (column->Width() < w)
                    column->SetWidth(w);
                else
                    w = column->Width();
            } else {
                for (int k = c; k < c + plate->Length(); ++k)
                    w += FCells->GetCol(k)->Width();
            }
            const int h = canvas.TextHeight(plate->Font(), plate->Text(), w, wordBreak);
            height = std::max(height, h + padding);
            c += plate->Length();
        }
        header->SetHeight(height);
    }

    // Has to come before the plates are measured, since a plate that has lost all its sides is
    // made 2 lower.
    ApplyRepetitionRule();

    const int ppi = FReportLink->PixelsPerInch();
    for (int i = 0; i < FCells->PlateCount(); ++i) {
        TMarletDxReportTablePlate* plate = FCells->GetPlate(i);
        const int columnWidth = FCells->GetCol(plate->Col())->Width();
        // Three cases: automatic or 0 mm takes the widest line, a negative value takes the column
        // width, and a positive one takes the larger of both widths plus 6. At 96 ppi, 127 mm are
        // 480 pixels, so a column of 300 gives 486 and one of 500 gives 506.
        if (plate->AutoWidth() || plate->WidthInMM() == 0)
            plate->SetWidth(WidestLine(canvas, plate->Font(), plate->TextLines()));
        else if (plate->WidthInMM() > 0)
            plate->SetWidth(std::max(platform::MMToPixels(plate->WidthInMM(), ppi), columnWidth) + 6);
        else
            plate->SetWidth(columnWidth);
        if (plate->Width() >= 1) {
            // Text() is measured even when the plate is marked to ignore it, so a hidden repeat
            // still counts towards the height of its row.
            int height = canvas.TextHeight(plate->Font(), TableSampleWord + plate->Text(), plate->Width(), wordBreak) +
                         padding;
            if (plate->Sides().IsEmpty())
                height -= 2;
            plate->SetHeight(height);
        } else {
            plate->SetHeight(0);
        }
    }
    // Collects the largest plate per column and row first, because a cell's final size is known
    // only after all plates have been seen.
    std::vector<int> widths(size_t(FCells->ColCount()), 0);
    std::vector<int> heights(size_t(FCells->RowCount()), 0);
    for (int i = 0; i < FCells->PlateCount(); ++i) {
        const TMarletDxReportTablePlate* plate = FCells->GetPlate(i);
        widths[size_t(plate->Col())] = std::max(widths[size_t(plate->Col())], plate->Width());
        heights[size_t(plate->Row())] = std::max(heights[size_t(plate->Row())], plate->Height());
    }
    int width = 0;
    for (int c = 0; c < FCells->ColCount(); ++c) {
        TMarletDxReportTableColumn* column = FCells->GetCol(c);
        // Sizes only grow here: a column that its header made 90 wide stays at 90 for plates of 70
        // and becomes 120 for a plate of 120. Row heights set beforehand act as minimums in the
        // same way.
        column->SetWidth(std::max(column->Width(), widths[size_t(c)]));
        width += column->Width();
    }
    FCells->SetWidth(width);
    for (int r = 0; r < FCells->RowCount(); ++r) {
        TMarletDxReportTableRow* row = FCells->GetRow(r);
        row->SetHeight(std::max(row->Height(), heights[size_t(r)]));
    }
}

// Callers pass exactly one of the two plates and null for the other; the header plate wins
// wherever both could be asked.
void TMarletDxReportTable::DrawPlateText(TReportCell* ACell, const TMarletDxReportGridHeaderPlate* AHeaderPlate,
                                         const TMarletDxReportTablePlate* APlate, const QRect& ARect)
{
    TMarletDxReportCellString* text = AddReportCellString(ACell);
    text->SetBoundsRect(ARect);
    const TMarletDxSideColors& colors = AHeaderPlate ? AHeaderPlate->SideColors() : APlate->SideColors();
    text->SetCellSides(AHeaderPlate ? AHeaderPlate->Sides() : APlate->Sides());
    for (int s = 0; s < 4; ++s)
        text->SetSideColor(TMarletCellSide(s), colors[size_t(s)]);
    if (AHeaderPlate) {
        text->SetBorderColor(ACell->BorderColor());
        text->SetColor(AHeaderPlate->Color());
        text->SetFont(AHeaderPlate->Font());
        text->SetText(AHeaderPlate->Text());
        text->SetTextAlignX(AHeaderPlate->Alignment());
        text->SetTransparent(false);
    } else {
        text->SetColor(APlate->Color());
        text->SetFont(APlate->Font());
        // Without its text the cell is still made, so the colour and the remaining sides of a
        // hidden repeat are drawn.
        if (!APlate->IgnoreText())
            text->SetText(APlate->Text());
        text->SetTextAlignX(APlate->Alignment());
        text->SetTransparent(APlate->Transparent());
    }
    text->SetTextAlignY(TcxTextAlignY::taCenterY);
    text->SetMultiline(FReportLink->WordBreak());
    text->SetEndEllipsis(!FReportLink->WordBreak());
    text->SetAutoIndents(false);
    // The link's paddings come on top of fixed indents: a left padding of 2 makes 8.
    text->GrowIndent(TMarletCellSide::csLeft, FReportLink->LeftPadding() + 6);
    text->GrowIndent(TMarletCellSide::csRight, FReportLink->RightPadding() + 4);
    text->GrowIndent(TMarletCellSide::csTop, FReportLink->TopPadding());
    text->GrowIndent(TMarletCellSide::csBottom, FReportLink->BottomPadding());
}

void TMarletDxReportTable::DrawColHeaders(TReportCell* ACell, int& Y, int& APageUsed)
{
    for (int i = 0; i < FColHeaders.Count(); ++i) {
        TMarletDxReportTableColHeader* header = FColHeaders.GetItem(i);
        int c = 0;
        int x = 0;
        for (int p = 0; p < header->PlateCount(); ++p) {
            TMarletDxReportTableColHeaderPlate* plate = header->GetPlate(p);
            int w = 0;
            // c runs on across the plates of one header, so their lengths together must not exceed
            // the column count.
            for (int k = 0; k < plate->Length(); ++k, ++c)
                w += FCells->GetCol(c)->Width();
            DrawPlateText(ACell, plate, nullptr, QRect(x, Y, w, header->Height()));
            x += w;
        }
        Y += header->Height();
        APageUsed += header->Height();
    }
}

bool TMarletDxReportTable::PageBreakTest(int ARow, int ATop, int Y, int ABand, int& APageUsed)
{
    const int offset = FCells->IsOffsetRow(ARow) ? 3 : 0;
    const int height = FCells->GetRow(ARow)->Height();
    int need = height + APageUsed + offset;
    // The first row also needs room for the column headers, which Render draws only after this
    // test.
    if (ARow == 0)
        need += ABand + FTitle->Height() + FHeader->Height() + 2;
    // A row that would fill the page exactly already moves on: with a page height of 1000, 970
    // used and a row of 30 give 1000 and break. Y is relative to the table, so ATop is added to
    // get the report position.
    if (need >= FReportLink->PageHeight()) {
        FReportLink->AddVertHardDelimiter(ATop + Y);
        APageUsed = 0;
        return true;
    }
    return false;
}

void TMarletDxReportTable::Render(platform::TReportCells* AReportCells, int ALeft, int ATop, int& APageUsed)
{
    TReportCell* cell = AReportCells->Cells()->AddCell();
    cell->SetCellSides({});
    // Adding a plate or changing the size clears the index, so it is rebuilt here for changes made
    // since Prepare.
    FCells->IndexPlates();
    int y = 0;
    int tw = 0;
    auto textBlock = [&](const platform::TFont& AFont, const QString& AText, int AWidth, int AHeight, bool AutoIndents,
                         bool AMultiline) {
        TMarletDxReportCellString* text = AddReportCellString(cell);
        text->SetBounds(0, y, AWidth, AHeight);
        text->SetAutoIndents(AutoIndents);
        text->SetCellSides({});
        text->SetFont(AFont);
        text->SetMultiline(AMultiline);
        text->SetText(AText);
        text->SetTextAlignX(TAlignment::taLeftJustify);
        text->SetTextAlignY(TcxTextAlignY::taTop);
        y += AHeight;
        tw = std::max(tw, AWidth);
        APageUsed += AHeight;
    };
    if (FTitle->Height() > 0)
        textBlock(FTitle->Font(), FTitle->Text(), FTitle->Width(), FTitle->Height(), false, true);
    if (FHeader->Height() > 0)
        textBlock(FHeader->Font(), FHeader->Text(), FHeader->Width(), FHeader->Height(), true, true);
    if (FFooter->Height() > 0) {
        textBlock(FFooter->Font(), FFooter->Text(), FFooter->Width(), FFooter->Height(), false, false);
        FReportLink->AddVertDelimiter(ATop + y);
    }
    if (FCells->ColCount() > 0 && FCells->RowCount() > 0) {
        int band = FTitle->Height() + FHeader->Height();
        for (int i = 0; i < FColHeaders.Count(); ++i)
            band += FColHeaders.GetItem(i)->Height();
        for (int r = 0; r < FCells->RowCount(); ++r) {
            // Tested before anything of the row is drawn, so the break lies above the row and
            // above any repeated column headers, whose height then counts on the new page.
            const bool broke = PageBreakTest(r, ATop, y, band, APageUsed);
            if (r == 0 || (broke && ColHeadersOnEveryPage()))
                DrawColHeaders(cell, y, APageUsed);
            int x = 0;
            if (FCells->IsOffsetRow(r)) {
                y += 3;
                APageUsed += 3;
            }
            const int height = FCells->GetRow(r)->Height();
            for (int c = 0; c < FCells->ColCount(); ++c) {
                const int width = FCells->GetCol(c)->Width();
                const QRect rect(x, y, width, height);
                for (TMarletDxReportTablePlate* plate : FCells->CellPlates(c, r))
                    DrawPlateText(cell, nullptr, plate, rect);
                // Made for every matrix position, so a cell without plates still gets its
                // background and border.
                platform::TReportCellBox* box = cell->AddBox();
                box->SetBoundsRect(rect);
                box->SetColor(FCells->Color());
                box->SetTransparent(false);
                box->SetBorderColor(BorderColor());
                if (!Border())
                    box->SetCellSides({});
                x += width;
                // The right edge of each column is a possible break between pages side by side;
                // every row records the same positions again.
                FReportLink->AddHorzDelimiter(ALeft + x);
            }
            y += height;
            tw = std::max(tw, FCells->Width());
            APageUsed += height;
            FReportLink->AddVertDelimiter(ATop + y);
        }
    }
    // Set last, when the full width and height are known. ConstructReport reads them from this
    // cell to place the next object.
    cell->SetBounds(ALeft, ATop, tw, y);
}

TMarletDxReportTable* TMarletDxReportLink::AddTable()
{
    // The link owns the table; callers fill it but must not delete it.
    auto* table = new TMarletDxReportTable(this);
    AddObject(table);
    return table;
}
