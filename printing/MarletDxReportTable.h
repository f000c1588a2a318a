/*
 * Models a printed table as a tree: the table owns one block of cells, a title, header and footer
 * text and a list of column headers, while the block of cells owns the columns, rows and plates.
 * Parts are handed their parent in the constructor and keep a plain pointer back to it. A plate
 * carries its own Col and Row, so callers add plates in free order and IndexPlates then files them
 * by cell for CellPlates. Drawing goes through Prepare and Render, with the page count passed
 * along by reference.
 */
#pragma once
// The report object of every printed list: a title, header and footer text,
// rows of column headers and a matrix of cells holding one text each.
// Columns size themselves to their widest text and rows to their tallest;
// the table breaks pages itself before a row that no longer fits and
// repeats the column headers on the new page.
#include <QString>
#include <QStringList>

#include "printing/MarletDxReportGrid.h"

class TMarletDxReportTable;
class TMarletDxReportTableCells;
class TMarletDxReportTableColHeader;

class TMarletDxReportTableTitle : public TMarletObject
{
    MARLET_DX_PROPERTY(platform::TFont, Font)
    MARLET_DX_PROPERTY(int, Height, 0)
    MARLET_DX_PROPERTY(bool, OnEveryPage, false)
    MARLET_DX_PROPERTY(QString, Text)
    MARLET_DX_PROPERTY(int, Width, 0)
public:
    explicit TMarletDxReportTableTitle(TMarletDxReportTable* ATable) : FTable(ATable) {}
    TMarletDxReportTable* Table() const { return FTable; }

private:
    // Not owned: the table holds this title in FTitle, so the pointer is good for as long as the
    // title itself.
    TMarletDxReportTable* FTable;
};

class TMarletDxReportTableText : public TMarletDxReportTextLines<TMarletDxReportTable>
{
public:
    using TMarletDxReportTextLines::TMarletDxReportTextLines;
    TMarletDxReportTable* Table() const { return FOwner; }
};

class TMarletDxReportTableHeader : public TMarletDxReportTableText
{
    MARLET_DX_PROPERTY(bool, OnEveryPage, false)
public:
    using TMarletDxReportTableText::TMarletDxReportTableText;
};

class TMarletDxReportTableFooter : public TMarletDxReportTableText
{
public:
    using TMarletDxReportTableText::TMarletDxReportTableText;
};

class TMarletDxReportTableColHeaderPlate : public TMarletDxReportGridHeaderPlate
{
public:
    explicit TMarletDxReportTableColHeaderPlate(TMarletDxReportTableColHeader* AHeader) : FHeader(AHeader) {}
    TMarletDxReportTableColHeader* Header() const { return FHeader; }
    // No body here, since the column header class is still incomplete at this point and FHeader
    // cannot be followed yet.
    TMarletDxReportTable* Table() const;

private:
    TMarletDxReportTableColHeader* FHeader;
};

class TMarletDxReportTableColHeader : public TMarletObject
{
    MARLET_DX_PROPERTY(int, Height, 0)
public:
    explicit TMarletDxReportTableColHeader(TMarletDxReportTable* ATable) : FTable(ATable) {}
    TMarletDxReportTable* Table() const { return FTable; }
    int Index() const;
    int PlateCount() const { return FPlates.Count(); }
    TMarletDxReportTableColHeaderPlate* GetPlate(int Index) const { return FPlates.GetItem(Index); }
    // The plate is created with this header as its parent and handed to FPlates; the caller gets a
    // pointer to use, not to delete.
    TMarletDxReportTableColHeaderPlate* AddPlate() { return FPlates.Add(new TMarletDxReportTableColHeaderPlate(this)); }

private:
    TMarletDxReportTable* FTable;
    TMarletDxOwnedList<TMarletDxReportTableColHeaderPlate> FPlates;
};

// The content of one cell.
class TMarletDxReportTablePlate : public TMarletObject
{
    MARLET_DX_PROPERTY(TAlignment, Alignment)
    MARLET_DX_PROPERTY(bool, AutoWidth, true)
    MARLET_DX_PROPERTY(int, Col, 0)
    MARLET_DX_PROPERTY(TColor, Color, clWhite)
    MARLET_DX_PROPERTY(platform::TFont, Font)
    MARLET_DX_PROPERTY(int, Height, 0)
    MARLET_DX_PROPERTY(bool, IgnoreText, false)
    MARLET_DX_PROPERTY(int, Row, 0)
    MARLET_DX_PROPERTY(TMarletCellSides, Sides, csAll)
    MARLET_DX_PROPERTY(int, Tag, 0)
    MARLET_DX_PROPERTY(QStringList, TextLines)
    MARLET_DX_PROPERTY(bool, Transparent, false)
    MARLET_DX_PROPERTY(int, Width, 0)
    MARLET_DX_PROPERTY(int, WidthInMM, 0)
    MARLET_DX_PROPERTY(bool, WordBreak, false)
public:
    explicit TMarletDxReportTablePlate(TMarletDxReportTableCells* ACells) : FCells(ACells) {}
    TMarletDxReportTableCells* Cells() const { return FCells; }
    // The side's numeric value is its position in FSideColors, so the order of TMarletCellSide and
    // that array must agree.
    TColor GetSideColor(TMarletCellSide ASide) const { return FSideColors[size_t(ASide)]; }
    void SetSideColor(TMarletCellSide ASide, TColor AValue) { FSideColors[size_t(ASide)] = AValue; }
    const TMarletDxSideColors& SideColors() const { return FSideColors; }
    // There is no separate text field: Text joins TextLines and SetText replaces them, so a change
    // made through either one shows in the other.
    QString Text() const { return MarletDxJoinLines(FTextLines); }
    void SetText(const QString& Value) { FTextLines = MarletDxSplitLines(Value); }

private:
    TMarletDxReportTableCells* FCells;
    // Held by value, so a colour set for one plate leaves the others as they are.
    TMarletDxSideColors FSideColors = MarletDxBlackSides;
};

// Holds settings for a column and no content; plates refer to a column by its number in Col, not
// by pointer.
class TMarletDxReportTableColumn : public TMarletObject
{
    MARLET_DX_PROPERTY(bool, NoTextRepeating, false)
    MARLET_DX_PROPERTY(int, Width, 0)
    MARLET_DX_PROPERTY(int, WidthInMM, 0)
public:
    explicit TMarletDxReportTableColumn(TMarletDxReportTableCells* ACells) : FCells(ACells) {}
    TMarletDxReportTableCells* Cells() const { return FCells; }

private:
    TMarletDxReportTableCells* FCells;
};

class TMarletDxReportTableRow : public TMarletObject
{
    MARLET_DX_PROPERTY(int, Height, 0)
    MARLET_DX_PROPERTY(int, HeightInMM, 0)
public:
    explicit TMarletDxReportTableRow(TMarletDxReportTableCells* ACells) : FCells(ACells) {}
    TMarletDxReportTableCells* Cells() const { return FCells; }

private:
    TMarletDxReportTableCells* FCells;
};

class TMarletDxReportTableCells : public TMarletObject
{
    MARLET_DX_PROPERTY(bool, AutoOffset, false)
    MARLET_DX_PROPERTY(TColor, Color, clWhite)
    MARLET_DX_PROPERTY(int, Width, 0)
public:
    explicit TMarletDxReportTableCells(TMarletDxReportTable* ATable) : FTable(ATable) {}
    TMarletDxReportTable* Table() const { return FTable; }
    int ColCount() const { return FColumns.Count(); }
    void SetColCount(int Value);
    int RowCount() const { return FRows.Count(); }
    void SetRowCount(int Value);
    TMarletDxReportTableColumn* GetCol(int Index) const { return FColumns.GetItem(Index); }
    // None for an index at or past RowCount.
    TMarletDxReportTableRow* GetRow(int Index) const;
    // Adds to FPlates without touching FCellPlates, so the new plate turns up in CellPlates after
    // the next IndexPlates. Its column and row stay 0 until they are set.
    TMarletDxReportTablePlate* AddPlate() { return FPlates.Add(new TMarletDxReportTablePlate(this)); }
    TMarletDxReportTablePlate* AddPlate(int ACol, int ARow);
    // Counts over the whole block, not within a cell; GetPlate takes its index in the same
    // numbering.
    int PlateCount() const { return FPlates.Count(); }
    TMarletDxReportTablePlate* GetPlate(int Index) const { return FPlates.GetItem(Index); }
    // The first plate of a cell, none when it has none.
    TMarletDxReportTablePlate* FirstPlate(int ACol, int ARow) const;
    // A row where a new value begins in the first column (with AutoOffset).
    bool IsOffsetRow(int ARow) const;
    // The plates of one cell, in creation order (after IndexPlates).
    const std::vector<TMarletDxReportTablePlate*>& CellPlates(int ACol, int ARow) const;
    // Files every plate under its cell; a plate outside the columns and
    // rows raises the list's index error.
    void IndexPlates();

private:
    // Plain pointers to plates that FPlates owns, one inner list per cell; IndexPlates must run
    // again after plates are added or moved to another cell.
    std::vector<std::vector<TMarletDxReportTablePlate*>> FCellPlates;
    TMarletDxReportTable* FTable;
    TMarletDxOwnedList<TMarletDxReportTableColumn> FColumns;
    TMarletDxOwnedList<TMarletDxReportTableRow> FRows;
    TMarletDxOwnedList<TMarletDxReportTablePlate> FPlates;
};

class TMarletDxReportTable : public TMarletDxReportObject
{
    MARLET_DX_PROPERTY(bool, ColHeadersOnEveryPage, true)
public:
    explicit TMarletDxReportTable(TMarletDxReportLink* AReportLink);
    ~TMarletDxReportTable() override;

    TMarletDxReportTableCells* Cells() const { return FCells.get(); }
    TMarletDxReportTableHeader* Header() const { return FHeader.get(); }
    TMarletDxReportTableFooter* Footer() const { return FFooter.get(); }
    TMarletDxReportTableTitle* Title() const { return FTitle.get(); }
    TMarletDxReportLink* ReportLink() const { return FReportLink; }
    TMarletDxReportTableColHeader* AddColHeader() { return FColHeaders.Add(new TMarletDxReportTableColHeader(this)); }
    TMarletDxReportTableColHeader* GetColHeader(int Index) const { return FColHeaders.GetItem(Index); }
    int ColHeaderCount() const { return FColHeaders.Count(); }
    int ColHeaderIndex(const TMarletDxReportTableColHeader* AHeader) const { return FColHeaders.IndexOf(AHeader); }

    void Prepare() override;
    // APageUsed is passed by reference, as it is to PageBreakTest and DrawColHeaders, so pages
    // begun while drawing can be counted back to the caller.
    void Render(platform::TReportCells* AReportCells, int ALeft, int ATop, int& APageUsed) override;

private:
    void ApplyRepetitionRule();
    // Y comes by value, so the test cannot move the drawing position; what it decides leaves
    // through the result and APageUsed.
    bool PageBreakTest(int ARow, int ATop, int Y, int ABand, int& APageUsed);
    // Y is a reference here, unlike in PageBreakTest, so the drawing position can move on past the
    // headers.
    void DrawColHeaders(platform::TReportCell* ACell, int& Y, int& APageUsed);
    void DrawPlateText(platform::TReportCell* ACell, const TMarletDxReportGridHeaderPlate* AHeaderPlate,
                       const TMarletDxReportTablePlate* APlate, const QRect& ARect);

    // Pointed to, not owned, in contrast to the parts below, which are destroyed together with the
    // table.
    TMarletDxReportLink* FReportLink;
    std::unique_ptr<TMarletDxReportTableCells> FCells;
    TMarletDxOwnedList<TMarletDxReportTableColHeader> FColHeaders;
    std::unique_ptr<TMarletDxReportTableHeader> FHeader;
    std::unique_ptr<TMarletDxReportTableFooter> FFooter;
    std::unique_ptr<TMarletDxReportTableTitle> FTitle;
};
