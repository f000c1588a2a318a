/*
 * Holds a printed matrix as a tree of objects: the grid at the top owns the cells, corner box,
 * title, header and footer texts, headers and lines, and these in turn own their columns, rows,
 * plates and labels. Callers fill the tree through the Add methods and the properties of the
 * objects these return. Most parts keep a bare pointer back to their parent, so code holding a
 * plate can climb to its cells and from there to the grid. Measuring comes next, through Prepare,
 * which also links overlapping plates into chains. Render comes last and turns the measured tree
 * into report cells, so content changed after Prepare needs another Prepare before it is printed.
 */
#pragma once
// The report object of every printed timetable: a matrix of columns and rows
// with column headers above, row headers at the left, the corner box where
// both meet, a title, header and footer text above the matrix, thin lines,
// labels between rows, and plates (the blocks of the lessons with their text
// labels). Plates that meet in one cell share it side by side
// (gpVertical) or one below the other (gpHorizontal).
#include <QString>
#include <QStringList>

#include <array>

#include "printing/MarletDxReportLink.h"

// Both settings are kept once, on the cells object, and so apply to the whole matrix. A plate has
// getters for them but no setters.
enum class TMarletDxReportGridPlateSizable { gpVertical, gpHorizontal };
enum class TMarletDxReportGridPlateParallel {
    gpBlockTermineNebeneinander,
    gpEinzelTermineNebeneinander,
    gpEinzelTermineUntereinander
};

// The parts below point to each other in both directions, so these names must be known before the
// full classes are. Where a body would have to look inside a class that is still incomplete, as in
// Grid() of the header plates or Index() of a column, the method is only declared here.
class TMarletDxReportGrid;
class TMarletDxReportGridCells;
class TMarletDxReportGridColHeader;
class TMarletDxReportGridRowHeader;
class TMarletDxReportGridPlate;

using TMarletDxSideColors = std::array<TColor, 4>;
// Starting value for the side colours of plates and the corner box. The array is indexed with the
// numeric value of a TMarletCellSide, so the enum values must stay within 0 to 3: operator[] of
// std::array does not check the index.
inline constexpr TMarletDxSideColors MarletDxBlackSides{clBlack, clBlack, clBlack, clBlack};

// Text lines read and written as one text (lines joined by CR LF).
QString MarletDxJoinLines(const QStringList& ALines);
QStringList MarletDxSplitLines(const QString& AText);

class TMarletDxReportGridTitle : public TMarletObject
{
    MARLET_DX_PROPERTY(platform::TFont, Font)
    MARLET_DX_PROPERTY(int, Height, 0)
    MARLET_DX_PROPERTY(QString, Text)
    MARLET_DX_PROPERTY(int, Width, 0)
public:
    // The grid passes itself in as the parent. The title only remembers the address and does not
    // own the grid, so the pointer is good for as long as the grid lives.
    explicit TMarletDxReportGridTitle(TMarletDxReportGrid* AGrid) : FGrid(AGrid) {}
    TMarletDxReportGrid* Grid() const { return FGrid; }

private:
    TMarletDxReportGrid* FGrid;
};

// A text of several lines above a matrix (header, footer), owned by AOwner.
template <class TOwner>
class TMarletDxReportTextLines : public TMarletObject
{
    MARLET_DX_PROPERTY(platform::TFont, Font)
    MARLET_DX_PROPERTY(int, Height, 0)
    MARLET_DX_PROPERTY(QStringList, TextLines)
    MARLET_DX_PROPERTY(int, Width, 0)
public:
    explicit TMarletDxReportTextLines(TOwner* AOwner) : FOwner(AOwner) {}
    // The text is not stored but built from the lines on each call, so a change to TextLines shows
    // up here at once. Two lines A and B come back as A, CR LF, B. In a loop it is cheaper to keep
    // the result than to call this again.
    QString Text() const { return MarletDxJoinLines(FTextLines); }
    // Replaces all lines that were there before; nothing is appended.
    void SetText(const QString& Value) { FTextLines = MarletDxSplitLines(Value); }

protected:
    // Protected rather than private so that a derived class can offer the owner under a fitting
    // name, as Grid() does below.
    TOwner* FOwner;
};

// Settles the template on the grid as owner. Header and footer share everything from here.
class TMarletDxReportGridText : public TMarletDxReportTextLines<TMarletDxReportGrid>
{
public:
    using TMarletDxReportTextLines::TMarletDxReportTextLines;
    TMarletDxReportGrid* Grid() const { return FOwner; }
};
// Adds no behaviour, but makes the header a type of its own, so that it cannot be mixed up with
// the footer by accident. An inherited constructor keeps the access it has in the base class, so
// this one is public although the using line stands in the private part of the class.
class TMarletDxReportGridHeader : public TMarletDxReportGridText
{
    using TMarletDxReportGridText::TMarletDxReportGridText;
};
class TMarletDxReportGridFooter : public TMarletDxReportGridText
{
    using TMarletDxReportGridText::TMarletDxReportGridText;
};

// A plate of a column or row header.
class TMarletDxReportGridHeaderPlate : public TMarletObject
{
    MARLET_DX_PROPERTY(TAlignment, Alignment)
    MARLET_DX_PROPERTY(TColor, Color, clWhite)
    MARLET_DX_PROPERTY(platform::TFont, Font)
    MARLET_DX_PROPERTY(int, Length, 1)
    MARLET_DX_PROPERTY(TMarletCellSides, Sides, csAll)
    MARLET_DX_PROPERTY(QStringList, TextLines)
public:
    TColor GetSideColor(TMarletCellSide ASide) const { return FSideColors[size_t(ASide)]; }
    // Changes the colour only. Which sides a plate has is held separately in Sides, and that set
    // stays as it is when a colour is assigned.
    void SetSideColor(TMarletCellSide ASide, TColor AValue) { FSideColors[size_t(ASide)] = AValue; }
    const TMarletDxSideColors& SideColors() const { return FSideColors; }
    QString Text() const { return MarletDxJoinLines(FTextLines); }
    void SetText(const QString& Value) { FTextLines = MarletDxSplitLines(Value); }

private:
    // A copy of the four black entries for each plate, so recolouring one plate leaves the others
    // and the shared constant untouched.
    TMarletDxSideColors FSideColors = MarletDxBlackSides;
};

class TMarletDxReportGridColHeaderPlate : public TMarletDxReportGridHeaderPlate
{
public:
    explicit TMarletDxReportGridColHeaderPlate(TMarletDxReportGridColHeader* AHeader) : FHeader(AHeader) {}
    TMarletDxReportGridColHeader* Header() const { return FHeader; }
    // Leads from the plate over its header to the grid; the plate keeps no grid pointer of its own
    // that could get out of step.
    TMarletDxReportGrid* Grid() const;

private:
    TMarletDxReportGridColHeader* FHeader;
};

class TMarletDxReportGridRowHeaderPlate : public TMarletDxReportGridHeaderPlate
{
public:
    explicit TMarletDxReportGridRowHeaderPlate(TMarletDxReportGridRowHeader* AHeader) : FHeader(AHeader) {}
    TMarletDxReportGridRowHeader* Header() const { return FHeader; }
    TMarletDxReportGrid* Grid() const;

private:
    TMarletDxReportGridRowHeader* FHeader;
};

class TMarletDxReportGridColHeader : public TMarletObject
{
    MARLET_DX_PROPERTY(int, Height, 0)
    MARLET_DX_PROPERTY(double, StretchFactor, 1.0)
public:
    explicit TMarletDxReportGridColHeader(TMarletDxReportGrid* AGrid) : FGrid(AGrid) {}
    TMarletDxReportGrid* Grid() const { return FGrid; }
    // A header does not store its number. Its place in the grid's list decides, which the grid can
    // look up with ColHeaderIndex.
    int Index() const;
    int PlateCount() const { return FPlates.Count(); }
    TMarletDxReportGridColHeaderPlate* GetPlate(int Index) const { return FPlates.GetItem(Index); }
    // The new plate gets this header as its parent and goes straight into the list. The caller
    // receives a plain pointer for filling in text, colours and length, and must not delete it.
    TMarletDxReportGridColHeaderPlate* AddPlate() { return FPlates.Add(new TMarletDxReportGridColHeaderPlate(this)); }

private:
    TMarletDxReportGrid* FGrid;
    TMarletDxOwnedList<TMarletDxReportGridColHeaderPlate> FPlates;
};

class TMarletDxReportGridRowHeader : public TMarletObject
{
    MARLET_DX_PROPERTY(int, Width, 0)
public:
    explicit TMarletDxReportGridRowHeader(TMarletDxReportGrid* AGrid) : FGrid(AGrid) {}
    TMarletDxReportGrid* Grid() const { return FGrid; }
    int Index() const;
    int PlateCount() const { return FPlates.Count(); }
    TMarletDxReportGridRowHeaderPlate* GetPlate(int Index) const { return FPlates.GetItem(Index); }
    TMarletDxReportGridRowHeaderPlate* AddPlate() { return FPlates.Add(new TMarletDxReportGridRowHeaderPlate(this)); }

private:
    TMarletDxReportGrid* FGrid;
    TMarletDxOwnedList<TMarletDxReportGridRowHeaderPlate> FPlates;
};

class TMarletDxReportGridPlateLabel : public TMarletObject
{
    MARLET_DX_PROPERTY(TAlignment, Alignment)
    MARLET_DX_PROPERTY(platform::TFont, Font)
    MARLET_DX_PROPERTY(int, Line, 0)
    MARLET_DX_PROPERTY(QString, Text)
public:
    explicit TMarletDxReportGridPlateLabel(TMarletDxReportGridPlate* APlate) : FPlate(APlate) {}
    TMarletDxReportGridPlate* Plate() const { return FPlate; }

private:
    TMarletDxReportGridPlate* FPlate;
};

// Unlike a label, a plate line has no pointer back to its plate, so code that needs both has to
// carry the plate along.
class TMarletDxReportGridPlateLine : public TMarletObject
{
    MARLET_DX_PROPERTY(TColor, Color, clWhite)
    MARLET_DX_PROPERTY(int, Line, 0)
};

// The place of a plate is given in two steps: Col and Row name the cell of the matrix, SubCol and
// SubRow the position inside it. Plates that overlap are also joined through NextPlate and
// PrevPlate, which form a doubly linked chain on top of the list that owns the plates.
class TMarletDxReportGridPlate : public TMarletObject
{
    MARLET_DX_PROPERTY(int, Col, 0)
    MARLET_DX_PROPERTY(TColor, Color, clWhite)
    MARLET_DX_PROPERTY(platform::TFont, Font)
    MARLET_DX_PROPERTY(int, Length, 1)
    MARLET_DX_PROPERTY(int, LineHeight, 0)
    MARLET_DX_PROPERTY(int, Row, 0)
    MARLET_DX_PROPERTY(TMarletCellSides, Sides, csAll)
    MARLET_DX_PROPERTY(int, SubLeft, 0)
    MARLET_DX_PROPERTY(int, SubTop, 0)
    MARLET_DX_PROPERTY(int, SubCol, 0)
    MARLET_DX_PROPERTY(int, SubRow, 0)
    MARLET_DX_PROPERTY(int, SubHeight, 0)
    MARLET_DX_PROPERTY(int, SubWidth, 0)
    MARLET_DX_PROPERTY(int, Tag, 0)
    MARLET_DX_PROPERTY(bool, WordBreak, false)
    MARLET_DX_PROPERTY(bool, Seitenumbruch, false)
public:
    TMarletDxReportGridPlate(TMarletDxReportGridCells* ACells, int AnOriginalIndex)
        : FCells(ACells), FOriginalIndex(AnOriginalIndex)
    {
    }
    TMarletDxReportGridCells* Cells() const { return FCells; }
    TMarletDxReportGridPlate* NextPlate() const { return FNextPlate; }
    // Sets one direction only. To join A and B, A needs B as its next plate and B needs A as its
    // previous one; with just one of the two calls, walking forwards and walking backwards would
    // give different chains.
    void SetNextPlate(TMarletDxReportGridPlate* Value) { FNextPlate = Value; }
    TMarletDxReportGridPlate* PrevPlate() const { return FPrevPlate; }
    void SetPrevPlate(TMarletDxReportGridPlate* Value) { FPrevPlate = Value; }
    int OriginalIndex() const { return FOriginalIndex; }
    TColor GetSideColor(TMarletCellSide ASide) const { return FSideColors[size_t(ASide)]; }
    void SetSideColor(TMarletCellSide ASide, TColor AValue) { FSideColors[size_t(ASide)] = AValue; }
    const TMarletDxSideColors& SideColors() const { return FSideColors; }
    // The plate has no field for this or for Parallel(); the settings themselves are properties of
    // the cells object.
    TMarletDxReportGridPlateSizable Sizable() const;
    TMarletDxReportGridPlateParallel Parallel() const;

    TMarletDxReportGridPlateLabel* AddLabel() { return FLabels.Add(new TMarletDxReportGridPlateLabel(this)); }
    TMarletDxReportGridPlateLine* AddLine() { return FLines.Add(new TMarletDxReportGridPlateLine()); }
    TMarletDxReportGridPlateLabel* GetLabel(int Index) const { return FLabels.GetItem(Index); }
    int LabelCount() const { return FLabels.Count(); }
    TMarletDxReportGridPlateLine* GetLine(int Index) const { return FLines.GetItem(Index); }
    int LineCount() const { return FLines.Count(); }
    bool IsOverlappingWith(const TMarletDxReportGridPlate* APlate) const;
    // Steps along the chain of overlapping plates: before it (its position)
    // and the chain's size.
    int ChainPosition() const;
    int ChainSize() const;

private:
    TMarletDxReportGridCells* FCells;
    // Given at construction and without a setter, so it still tells plates apart by their first
    // number after LinkPlates has sorted them.
    int FOriginalIndex;
    // Null means that the chain ends here, and a new plate starts with null on both sides, as a
    // chain of its own. With A, B and C linked in this order, B has A before it and C after it,
    // while A has no previous and C no next plate. The pointers do not own their targets: the
    // plates belong to the list in the cells object.
    TMarletDxReportGridPlate* FNextPlate = nullptr;
    TMarletDxReportGridPlate* FPrevPlate = nullptr;
    TMarletDxSideColors FSideColors = MarletDxBlackSides;
    TMarletDxOwnedList<TMarletDxReportGridPlateLabel> FLabels;
    TMarletDxOwnedList<TMarletDxReportGridPlateLine> FLines;
};

// A label between rows.
class TMarletDxReportGridLabel : public TMarletObject
{
    MARLET_DX_PROPERTY(TAlignment, Alignment)
    MARLET_DX_PROPERTY(int, Col, 0)
    MARLET_DX_PROPERTY(TColor, Color, clWhite)
    MARLET_DX_PROPERTY(platform::TFont, Font)
    MARLET_DX_PROPERTY(int, Height, 0)
    MARLET_DX_PROPERTY(int, Row, 0)
    MARLET_DX_PROPERTY(int, Tag, 0)
    MARLET_DX_PROPERTY(QString, Text)
public:
    explicit TMarletDxReportGridLabel(TMarletDxReportGridCells* ACells) : FCells(ACells) {}
    TMarletDxReportGridCells* Cells() const { return FCells; }

private:
    TMarletDxReportGridCells* FCells;
};

class TMarletDxReportGridColumn : public TMarletObject
{
    MARLET_DX_PROPERTY(int, SubColCount, 1)
    MARLET_DX_PROPERTY(int, Width, 0)
public:
    explicit TMarletDxReportGridColumn(TMarletDxReportGridCells* ACells) : FCells(ACells) {}
    TMarletDxReportGridCells* Cells() const { return FCells; }
    int Index() const;

private:
    TMarletDxReportGridCells* FCells;
};

class TMarletDxReportGridRow : public TMarletObject
{
    MARLET_DX_PROPERTY(int, SubRowCount, 1)
    MARLET_DX_PROPERTY(int, Height, 0)
public:
    // FHeight is the field behind the Height property, so the value passed in replaces the default
    // of 0. A column has no such argument and starts with width 0.
    TMarletDxReportGridRow(TMarletDxReportGridCells* ACells, int AHeight) : FHeight(AHeight), FCells(ACells) {}
    TMarletDxReportGridCells* Cells() const { return FCells; }
    int Index() const;

private:
    TMarletDxReportGridCells* FCells;
};

// Keeps the matrix itself and two kinds of sizes. The properties ending in InMM and the Fixed
// flags can be set from outside, while ColWidth, RowHeight, PlateWidth and PlateHeight have only
// getters and are changed by this class alone.
class TMarletDxReportGridCells : public TMarletObject
{
    MARLET_DX_PROPERTY(TColor, Color, clWhite)
    MARLET_DX_PROPERTY(int, ColWidthInMM, 0)
    MARLET_DX_PROPERTY(bool, FixedColWidth, false)
    MARLET_DX_PROPERTY(bool, FixedRowHeight, false)
    MARLET_DX_PROPERTY(platform::TFont, Font)
    MARLET_DX_PROPERTY(int, Height, 0)
    MARLET_DX_PROPERTY(int, PlateHeightInMM, 0)
    MARLET_DX_PROPERTY(int, PlateWidthInMM, 0)
    MARLET_DX_PROPERTY(TMarletDxReportGridPlateParallel, Parallel,
                       TMarletDxReportGridPlateParallel::gpBlockTermineNebeneinander)
    MARLET_DX_PROPERTY(TMarletDxReportGridPlateSizable, Sizable, TMarletDxReportGridPlateSizable::gpVertical)
    MARLET_DX_PROPERTY(int, SubColCount, 1)
    MARLET_DX_PROPERTY(int, SubRowCount, 1)
    MARLET_DX_PROPERTY(int, Width, 0)
public:
    explicit TMarletDxReportGridCells(TMarletDxReportGrid* AGrid) : FGrid(AGrid) {}
    TMarletDxReportGrid* Grid() const { return FGrid; }
    int ColWidth() const { return FColWidth; }
    int PlateHeight() const { return FPlateHeight; }
    int PlateWidth() const { return FPlateWidth; }
    int RowHeight() const { return FRowHeight; }

    int ColCount() const { return FColumns.Count(); }
    // ColCount() reads the length of the column list and there is no separate counter, so a new
    // count has to be reached by changing the list itself. Fetch column pointers again after
    // lowering the count instead of keeping old ones.
    void SetColCount(int Value);
    int RowCount() const { return FRows.Count(); }
    void SetRowCount(int Value);
    TMarletDxReportGridColumn* GetCol(int ACol) const { return FColumns.GetItem(ACol); }
    TMarletDxReportGridRow* GetRow(int ARow) const { return FRows.GetItem(ARow); }
    TMarletDxReportGridPlate* AddPlate();
    // Takes the cell, the sub-row and the length at once. There is no argument for the sub-column;
    // that is a property of the returned plate.
    TMarletDxReportGridPlate* AddPlate(int ACol, int ARow, int ASubRow, int ALength);
    TMarletDxReportGridPlate* GetPlate(int Index) const { return FPlates.GetItem(Index); }
    int PlateCount() const { return FPlates.Count(); }
    TMarletDxReportGridLabel* AddLabel() { return FLabels.Add(new TMarletDxReportGridLabel(this)); }
    TMarletDxReportGridLabel* GetLabel(int Index) const { return FLabels.GetItem(Index); }
    int LabelCount() const { return FLabels.Count(); }
    // Searches for the object itself, not for equal contents: two columns of the same width still
    // have different positions.
    int ColumnIndex(const TMarletDxReportGridColumn* AColumn) const { return FColumns.IndexOf(AColumn); }
    int RowIndex(const TMarletDxReportGridRow* ARow) const { return FRows.IndexOf(ARow); }

    // Measuring: links the plates, then sizes rows, columns and plates.
    void Prepare();
    // Links the plates after sorting them (part of Prepare).
    void LinkPlates();
    // Creates the lines, labels, plates and cell boxes under ACell.
    void Render(platform::TReportCell* ACell, int L, int T, int ATop);

private:
    int ColOffset(int ACol) const;
    int RowOffset(int ARow) const;
    void DrawPlate(platform::TReportCell* ACell, TMarletDxReportGridPlate* APlate, int ALeft, int ATop, int AWidth,
                   int AHeight);
    int DrawPlateLabel(platform::TReportCell* ACell, TMarletDxReportGridPlate* APlate,
                       TMarletDxReportGridPlateLabel* ALabel, int X, int Y, int W, int H);

    TMarletDxReportGrid* FGrid;
    // These four start at 0 and can be read before anything was measured, so a 0 from their
    // getters may simply mean that Prepare has not run yet.
    int FColWidth = 0;
    int FPlateHeight = 0;
    int FPlateWidth = 0;
    int FRowHeight = 0;
    TMarletDxOwnedList<TMarletDxReportGridColumn> FColumns;
    TMarletDxOwnedList<TMarletDxReportGridRow> FRows;
    TMarletDxOwnedList<TMarletDxReportGridPlate> FPlates;
    TMarletDxOwnedList<TMarletDxReportGridLabel> FLabels;
};

// The corner box above the row headers and left of the column headers.
class TMarletDxReportGridEdge : public TMarletObject
{
    MARLET_DX_PROPERTY(TColor, Color, clWhite)
    MARLET_DX_PROPERTY(int, Height, 0)
    MARLET_DX_PROPERTY(TMarletCellSides, Sides, csAll)
    MARLET_DX_PROPERTY(int, Width, 0)
public:
    explicit TMarletDxReportGridEdge(TMarletDxReportGrid* AGrid) : FGrid(AGrid) {}
    TMarletDxReportGrid* Grid() const { return FGrid; }
    TColor GetSideColor(TMarletCellSide ASide) const { return FSideColors[size_t(ASide)]; }
    void SetSideColor(TMarletCellSide ASide, TColor AValue) { FSideColors[size_t(ASide)] = AValue; }
    const TMarletDxSideColors& SideColors() const { return FSideColors; }

private:
    TMarletDxReportGrid* FGrid;
    TMarletDxSideColors FSideColors = MarletDxBlackSides;
};

// A thin line across the matrix above a row.
class TMarletDxReportGridLine : public TMarletObject
{
    // Row starts at -1, not at 0 as for plates and labels, so a new line does not silently belong
    // to the first row. Set Row after AddLine() to place it.
    MARLET_DX_PROPERTY(TColor, Color, clBlue)
    MARLET_DX_PROPERTY(int, Row, -1)
public:
    explicit TMarletDxReportGridLine(TMarletDxReportGrid* AGrid) : FGrid(AGrid) {}
    TMarletDxReportGrid* Grid() const { return FGrid; }

private:
    TMarletDxReportGrid* FGrid;
};

// The parts hold the address of their grid, so a grid must stay where it was created. The
// unique_ptr members rule out copying, and because the destructor is declared no move is generated
// either, which keeps those addresses right.
class TMarletDxReportGrid : public TMarletDxReportObject
{
public:
    explicit TMarletDxReportGrid(TMarletDxReportLink* AReportLink);
    ~TMarletDxReportGrid() override;

    // The grid stays the owner of what this and the next four getters return; do not delete the
    // objects or keep the pointers longer than the grid.
    TMarletDxReportGridCells* Cells() const { return FCells.get(); }
    TMarletDxReportGridEdge* Edge() const { return FEdge.get(); }
    TMarletDxReportGridHeader* Header() const { return FHeader.get(); }
    TMarletDxReportGridFooter* Footer() const { return FFooter.get(); }
    TMarletDxReportGridTitle* Title() const { return FTitle.get(); }
    TMarletDxReportLink* ReportLink() const { return FReportLink; }

    int ColHeaderCount() const { return FColHeaders.Count(); }
    TMarletDxReportGridColHeader* GetColHeader(int Index) const { return FColHeaders.GetItem(Index); }
    TMarletDxReportGridColHeader* AddColHeader() { return FColHeaders.Add(new TMarletDxReportGridColHeader(this)); }
    int RowHeaderCount() const { return FRowHeaders.Count(); }
    TMarletDxReportGridRowHeader* GetRowHeader(int Index) const { return FRowHeaders.GetItem(Index); }
    TMarletDxReportGridRowHeader* AddRowHeader() { return FRowHeaders.Add(new TMarletDxReportGridRowHeader(this)); }
    int LineCount() const { return FLines.Count(); }
    TMarletDxReportGridLine* GetLine(int Index) const { return FLines.GetItem(Index); }
    TMarletDxReportGridLine* AddLine() { return FLines.Add(new TMarletDxReportGridLine(this)); }
    int ColHeaderIndex(const TMarletDxReportGridColHeader* AHeader) const { return FColHeaders.IndexOf(AHeader); }
    int RowHeaderIndex(const TMarletDxReportGridRowHeader* AHeader) const { return FRowHeaders.IndexOf(AHeader); }

    void Prepare() override;
    // APageUsed is passed by reference, so the caller's variable can come back changed and should
    // be read again after the call.
    void Render(platform::TReportCells* AReportCells, int ALeft, int ATop, int& APageUsed) override;

private:
    TMarletDxReportLink* FReportLink;
    // Members are destroyed from the last to the first, so the cells go after the headers, lines
    // and texts declared below them. Moving a declaration changes that order.
    std::unique_ptr<TMarletDxReportGridCells> FCells;
    TMarletDxOwnedList<TMarletDxReportGridColHeader> FColHeaders;
    std::unique_ptr<TMarletDxReportGridEdge> FEdge;
    std::unique_ptr<TMarletDxReportGridHeader> FHeader;
    TMarletDxOwnedList<TMarletDxReportGridLine> FLines;
    std::unique_ptr<TMarletDxReportGridFooter> FFooter;
    TMarletDxOwnedList<TMarletDxReportGridRowHeader> FRowHeaders;
    std::unique_ptr<TMarletDxReportGridTitle> FTitle;
};
