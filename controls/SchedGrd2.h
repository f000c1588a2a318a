#pragma once
// The timetable grid: items placed by day and period (or by data object and
// day band), with their text lines, symbols, labels, cell markers, marker
// lines and calendar events. Rows and columns are split into sub-rows and
// sub-columns; an absolute column is Col x SubColCount + SubCol, an absolute
// row Row x SubRowCount + SubRow. Views refill the grid completely inside
// BeginUpdate/EndUpdate; the end of the outermost update recalculates the
// visible range, prepares the cell matrix and paints once.
#include "controls/VclColors.h"
#include "foundation/MarletClasses.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QFont;
class QDrag;
class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
class QImage;
class QMenu;
class QMimeData;
class QPainter;
class QScrollBar;
class QTabBar;
class TMarletButton;
class TMarletLongWordMatrix;
class TMarletMatrix;
class TScheduleGrid2;
class TScheduleGrid2Item;
class TGridCanvas;
class IGPImage;
struct TRect;

enum class TSymbolAlignment { saTop, saBottom };
enum class TMarkPattern { pNoPattern, pDefault, pDiagonal, pHorizLines, pStrikeOut, pDisabled };
enum class TAlignment { taLeftJustify, taRightJustify, taCenter };
enum class TScheduleGridLayout { loNone, loWeek, loRessources, loYear, loLesson, loMatrix };
enum class TScheduleTrackFocus { tfItem, tfBackground };
enum class TBorderStyle { bsNone, bsSingle };
// The phase of a drag over a control: entering it, moving over it, leaving it.
enum class TDragState { dsDragEnter, dsDragLeave, dsDragMove };
enum class TButtonType {
    btPriorData,
    btNextData,
    btHZoomMinus,
    btHZoomPlus,
    btVZoomMinus,
    btVZoomPlus,
    btVDecFontSize,
    btVIncFontSize
};

// "Listenindex überschreitet das Maximum (%1)", the error of indexed access
// outside a collection.
[[noreturn]] void RaiseGridListIndexError(int32_t Index);

// The collections of the grid: owned items created by Add with their
// defaults, indexed access that assigns into the existing item, and an update
// count. TSelf is the concrete collection, handed to every new item.
template <class TItem, class TOwnerT, class TSelf>
class TGridCollection
{
public:
    explicit TGridCollection(TOwnerT* AOwner) : FOwner(AOwner) {}
    TGridCollection(const TGridCollection&) = delete;
    TGridCollection& operator=(const TGridCollection&) = delete;

    TOwnerT* Owner() const { return FOwner; }
    int32_t Count() const { return int32_t(FItems.size()); }
    TItem* Add() { return Insert(Count()); }
    TItem* Insert(int32_t Index)
    {
        if (Index < 0 || Index > Count())
            RaiseGridListIndexError(Index);
        auto item = std::make_unique<TItem>(static_cast<TSelf*>(this));
        TItem* result = item.get();
        FItems.insert(FItems.begin() + Index, std::move(item));
        return result;
    }
    TItem* GetItem(int32_t Index) const
    {
        if (Index < 0 || Index >= Count())
            RaiseGridListIndexError(Index);
        return FItems[size_t(Index)].get();
    }
    TItem* operator[](int32_t Index) const { return GetItem(Index); }
    void SetItem(int32_t Index, const TItem* Value) { GetItem(Index)->Assign(*Value); }
    void Delete(int32_t Index)
    {
        GetItem(Index);
        FItems.erase(FItems.begin() + Index);
    }
    void Clear() { FItems.clear(); }
    int32_t IndexOf(const TItem* AItem) const
    {
        for (size_t i = 0; i < FItems.size(); ++i)
            if (FItems[i].get() == AItem)
                return int32_t(i);
        return -1;
    }
    void Move(int32_t CurIndex, int32_t NewIndex)
    {
        GetItem(CurIndex);
        GetItem(NewIndex);
        auto item = std::move(FItems[size_t(CurIndex)]);
        FItems.erase(FItems.begin() + CurIndex);
        FItems.insert(FItems.begin() + NewIndex, std::move(item));
    }
    // Replaces the items by copies of the source's items.
    void Assign(const TSelf& Source)
    {
        if (&Source == this)
            return;
        BeginUpdate();
        Clear();
        for (const auto& item : Source.FItems)
            Add()->Assign(*item);
        EndUpdate();
    }
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate() { --FUpdateCount; }
    int32_t UpdateCount() const { return FUpdateCount; }

    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

private:
    TOwnerT* FOwner;
    std::vector<std::unique_ptr<TItem>> FItems;
    int32_t FUpdateCount = 0;
};

// ---------------------------------------------------------------------------
// Symbols and text lines of a grid item

class TSymbols;
class TSymbol
{
public:
    explicit TSymbol(TSymbols* ACollection) : FCollection(ACollection) {}
    void Assign(const TSymbol& Source);

    TSymbolAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TSymbolAlignment Value) { FAlignment = Value; }
    int32_t Image() const { return FImage; }
    void SetImage(int32_t Value) { FImage = Value; }
    TSymbols* Collection() const { return FCollection; }

private:
    TSymbols* FCollection;
    TSymbolAlignment FAlignment = TSymbolAlignment::saTop;
    int32_t FImage = 0;
};

class TSymbols : public TGridCollection<TSymbol, TScheduleGrid2Item, TSymbols>
{
public:
    using TGridCollection::TGridCollection;
    TScheduleGrid2Item* GridItem() const { return Owner(); }
    TSymbol* Find(int32_t AImageIndex) const;
};

class TTextLines;
class TTextLine
{
public:
    explicit TTextLine(TTextLines* ACollection);
    ~TTextLine();
    void Assign(const TTextLine& Source);

    bool Bold() const { return FBold; }
    void SetBold(bool Value) { FBold = Value; }
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { FColor = Value; }
    void* Data() const { return FData; }
    void SetData(void* Value) { FData = Value; }
    bool Italic() const { return FItalic; }
    void SetItalic(bool Value) { FItalic = Value; }
    bool StrikeOut() const { return FStrikeOut; }
    void SetStrikeOut(bool Value) { FStrikeOut = Value; }
    const QString& Text() const { return FText; }
    void SetText(const QString& Value) { FText = Value; }
    bool Underline() const { return FUnderline; }
    void SetUnderline(bool Value) { FUnderline = Value; }
    int32_t LineIndex() const { return FLineIndex; }
    void SetLineIndex(int32_t Value) { FLineIndex = Value; }
    TAlignment Aligned() const { return FAligned; }
    void SetAligned(TAlignment Value) { FAligned = Value; }
    // The line's own font; the setter copies the attributes.
    const QFont& Font() const { return *FFont; }
    void SetFont(const QFont& Value);

private:
    TTextLines* FCollection;
    bool FBold = false;
    TColor FColor = clBlack;
    void* FData = nullptr;
    bool FItalic = false;
    bool FStrikeOut = false;
    QString FText;
    bool FUnderline = false;
    int32_t FLineIndex = -1;
    TAlignment FAligned = TAlignment::taLeftJustify;
    std::unique_ptr<QFont> FFont;
};

class TTextLines : public TGridCollection<TTextLine, TScheduleGrid2Item, TTextLines>
{
public:
    using TGridCollection::TGridCollection;
    TScheduleGrid2Item* GridItem() const { return Owner(); }
    // The texts of all lines joined with ", ".
    QString AsString() const;
    // The largest LineIndex, -1 when there is none.
    int32_t MaxLineIndex() const;
    // Lines without an index get the next free ones after the largest.
    void Compress();
};

// ---------------------------------------------------------------------------
// Calendar events, labels, cell markers and marker lines of the grid

class TCalEvents;
class TCalEvent
{
public:
    explicit TCalEvent(TCalEvents* ACollection) : FCollection(ACollection) {}
    void Assign(const TCalEvent& Source);

    const QString& Caption() const { return FCaption; }
    void SetCaption(const QString& Value) { FCaption = Value; }
    const QString& Text() const { return FText; }
    void SetText(const QString& Value) { FText = Value; }
    int32_t Col() const { return FCol; }
    void SetCol(int32_t Value) { FCol = Value; }
    int32_t Row() const { return FRow; }
    void SetRow(int32_t Value) { FRow = Value; }
    void* Data() const { return FData; }
    void SetData(void* Value) { FData = Value; }
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { FColor = Value; }
    // The button the grid made for the event, or nil.
    TMarletButton* Button() const { return FButton; }
    void SetButton(TMarletButton* Value) { FButton = Value; }

private:
    TCalEvents* FCollection;
    QString FCaption;
    QString FText;
    int32_t FCol = 0;
    int32_t FRow = 0;
    void* FData = nullptr;
    TMarletButton* FButton = nullptr;
    TColor FColor = clYellow;
};

class TCalEvents : public TGridCollection<TCalEvent, TScheduleGrid2, TCalEvents>
{
public:
    using TGridCollection::TGridCollection;
    TScheduleGrid2* Grid() const { return Owner(); }
    TCalEvent* GetCalEvent(int32_t Index) const { return GetItem(Index); }
    void SetCalEvent(int32_t Index, const TCalEvent* Value) { SetItem(Index, Value); }
    TCalEvent* Find(int32_t ACol, int32_t ARow) const;
};

class TMarkerLines;
class TMarkerLine
{
public:
    explicit TMarkerLine(TMarkerLines* ACollection) : FCollection(ACollection) {}
    void Assign(const TMarkerLine& Source);

    int32_t Row() const { return FRow; }
    void SetRow(int32_t Value) { FRow = Value; }
    int32_t SubRow() const { return FSubRow; }
    void SetSubRow(int32_t Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { FColor = Value; }
    int32_t AbsRow() const;
    void SetAbsRow(int32_t Value);
    TScheduleGrid2* Grid() const;

private:
    TMarkerLines* FCollection;
    int32_t FRow = 1;
    int32_t FSubRow = 1;
    TColor FColor = clRed;
};

class TMarkerLines : public TGridCollection<TMarkerLine, TScheduleGrid2, TMarkerLines>
{
public:
    using TGridCollection::TGridCollection;
    TScheduleGrid2* Grid() const { return Owner(); }
    // The AbsRow values joined with ", ".
    QString AsString() const;
};

class TGridLabels;
class TGridLabel
{
public:
    explicit TGridLabel(TGridLabels* ACollection) : FCollection(ACollection) {}
    void Assign(const TGridLabel& Source);

    const QString& Text1() const { return FText1; }
    void SetText1(const QString& Value) { FText1 = Value; }
    const QString& Text2() const { return FText2; }
    void SetText2(const QString& Value) { FText2 = Value; }
    int32_t Col() const { return FCol; }
    void SetCol(int32_t Value) { FCol = Value; }
    int32_t Row() const { return FRow; }
    void SetRow(int32_t Value) { FRow = Value; }
    TColor TextColor() const { return FTextColor; }
    void SetTextColor(TColor Value) { FTextColor = Value; }
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { FColor = Value; }

private:
    TGridLabels* FCollection;
    QString FText1;
    QString FText2;
    int32_t FCol = 0;
    int32_t FRow = 0;
    TColor FTextColor = clBlack;
    TColor FColor = clWindowText;
};

class TGridLabels : public TGridCollection<TGridLabel, TScheduleGrid2, TGridLabels>
{
public:
    using TGridCollection::TGridCollection;
    TScheduleGrid2* Grid() const { return Owner(); }
    TGridLabel* Find(int32_t ACol, int32_t ARow) const;
};

class TCellMarkers;
// A cell marker lives in the grid's marker matrix, which holds library
// objects.
class TCellMarker : public TMarletObject
{
public:
    explicit TCellMarker(TCellMarkers* ACollection) : FCollection(ACollection) {}
    void Assign(const TCellMarker& Source);

    int32_t Row() const { return FRow; }
    void SetRow(int32_t Value) { FRow = Value; }
    int32_t SubRow() const { return FSubRow; }
    void SetSubRow(int32_t Value) { FSubRow = Value; }
    int32_t Col() const { return FCol; }
    void SetCol(int32_t Value) { FCol = Value; }
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { FColor = Value; }
    int32_t Level() const { return FLevel; }
    void SetLevel(int32_t Value) { FLevel = Value; }
    const QString& Text1() const { return FText1; }
    void SetText1(const QString& Value) { FText1 = Value; }
    const QString& Text2() const { return FText2; }
    void SetText2(const QString& Value) { FText2 = Value; }
    const QString& Weeks() const { return FWeeks; }
    void SetWeeks(const QString& Value) { FWeeks = Value; }
    TMarkPattern Pattern() const { return FPattern; }
    void SetPattern(TMarkPattern Value) { FPattern = Value; }

private:
    TCellMarkers* FCollection;
    int32_t FRow = 1;
    int32_t FSubRow = 0;
    int32_t FCol = 1;
    TColor FColor = clYellow;
    int32_t FLevel = 0;
    QString FText1;
    QString FText2;
    QString FWeeks;
    TMarkPattern FPattern = TMarkPattern::pNoPattern;
};

class TCellMarkers : public TGridCollection<TCellMarker, TScheduleGrid2, TCellMarkers>
{
public:
    using TGridCollection::TGridCollection;
    TScheduleGrid2* Grid() const { return Owner(); }
    // The marker of the cell with the highest level as of the last matrix
    // preparation, or nil.
    TCellMarker* Find(int32_t ACol, int32_t ARow, int32_t ASubRow) const;
};

// ---------------------------------------------------------------------------
// Grid items

class TScheduleGrid2Items;
class TScheduleGrid2Item : public TMarletObject
{
public:
    explicit TScheduleGrid2Item(TScheduleGrid2Items* ACollection);
    ~TScheduleGrid2Item() override;
    void Assign(const TScheduleGrid2Item& Source);

    TScheduleGrid2* Grid() const;

    void* Data() const { return FData; }
    void SetData(void* Value) { FData = Value; }
    void* DataOwner() const { return FDataOwner; }
    void SetDataOwner(void* Value) { FDataOwner = Value; }
    int32_t DataType() const { return FDataType; }
    void SetDataType(int32_t Value) { FDataType = Value; }
    int32_t Tag() const { return FTag; }
    void SetTag(int32_t Value) { FTag = Value; }
    int32_t CellPos() const { return FCellPos; }
    void SetCellPos(int32_t Value) { FCellPos = Value; }
    int32_t MaxCellPos() const { return FMaxCellPos; }
    void SetMaxCellPos(int32_t Value) { FMaxCellPos = Value; }
    int32_t Left() const { return FLeft; }
    int32_t Right() const { return FRight; }
    int32_t Top() const { return FTop; }
    int32_t Bottom() const { return FBottom; }
    void SetPaintedRect(int32_t ALeft, int32_t ATop, int32_t ARight, int32_t ABottom);
    int32_t Col() const { return FCol; }
    void SetCol(int32_t Value) { FCol = Value; }
    int32_t Row() const { return FRow; }
    void SetRow(int32_t Value) { FRow = Value; }
    int32_t SubCol() const { return FSubCol; }
    void SetSubCol(int32_t Value) { FSubCol = Value; }
    int32_t SubRow() const { return FSubRow; }
    // Values above SubRowCount - 1 are stored as SubRowCount - 1.
    void SetSubRow(int32_t Value);
    TScheduleGrid2Item* ToItem() const { return FToItem; }
    void SetToItem(TScheduleGrid2Item* Value) { FToItem = Value; }
    int32_t ToCol() const { return FToCol; }
    void SetToCol(int32_t Value) { FToCol = Value; }
    int32_t ToRow() const { return FToRow; }
    void SetToRow(int32_t Value) { FToRow = Value; }
    int32_t ToSubCol() const { return FToSubCol; }
    void SetToSubCol(int32_t Value) { FToSubCol = Value; }
    int32_t ToSubRow() const { return FToSubRow; }
    void SetToSubRow(int32_t Value) { FToSubRow = Value; }
    int32_t Width() const { return FWidth; }
    // Cut at the last absolute column unless the grid is loading.
    void SetWidth(int32_t Value);
    int32_t Height() const { return FHeight; }
    // Cut at the last absolute row unless the grid is loading.
    void SetHeight(int32_t Value);
    int32_t ItemWidth() const { return FItemWidth; }
    void SetItemWidth(int32_t Value) { FItemWidth = Value; }
    double TimelineOffset() const { return FTimelineOffset; }
    void SetTimelineOffset(double Value) { FTimelineOffset = Value; }
    double TimelineHeight() const { return FTimelineHeight; }
    void SetTimelineHeight(double Value) { FTimelineHeight = Value; }
    const QString& Caption() const { return FCaption; }
    void SetCaption(const QString& Value) { FCaption = Value; }
    const QString& Subtitle() const { return FSubtitle; }
    void SetSubtitle(const QString& Value) { FSubtitle = Value; }
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { FColor = Value; }
    TColor MirrorColor() const { return FMirrorColor; }
    void SetMirrorColor(TColor Value) { FMirrorColor = Value; }
    int32_t OverlappedGroup() const { return FOverlappedGroup; }
    void SetOverlappedGroup(int32_t Value) { FOverlappedGroup = Value; }
    bool Marked() const { return FMarked; }
    void SetMarked(bool Value) { FMarked = Value; }
    TColor StripeColor() const { return FStripeColor; }
    void SetStripeColor(TColor Value) { FStripeColor = Value; }
    int32_t StripeThickness() const { return FStripeThickness; }
    void SetStripeThickness(int32_t Value) { FStripeThickness = Value; }
    TColor CaptionTextColor() const { return FCaptionTextColor; }
    void SetCaptionTextColor(TColor Value) { FCaptionTextColor = Value; }
    TColor CaptionBgColor() const { return FCaptionBgColor; }
    void SetCaptionBgColor(TColor Value) { FCaptionBgColor = Value; }
    int32_t TimeStripeWidth() const { return FTimeStripeWidth; }
    void SetTimeStripeWidth(int32_t Value) { FTimeStripeWidth = Value; }
    bool StripeGradientFill() const { return FStripeGradientFill; }
    void SetStripeGradientFill(bool Value) { FStripeGradientFill = Value; }
    bool StrikeOut() const { return FStrikeOut; }
    void SetStrikeOut(bool Value) { FStrikeOut = Value; }
    TColor StrikeOutColor() const { return FStrikeOutColor; }
    void SetStrikeOutColor(TColor Value) { FStrikeOutColor = Value; }
    TTextLines* TextLines() const { return FTextLines.get(); }
    void SetTextLines(const TTextLines* Value) { FTextLines->Assign(*Value); }
    TSymbols* Symbols() const { return FSymbols.get(); }
    void SetSymbols(const TSymbols* Value) { FSymbols->Assign(*Value); }
    // An image the host owns, drawn in the item.
    const QImage* Icon() const { return FIcon; }
    void SetIcon(const QImage* Value) { FIcon = Value; }
    bool ShowBlockIcon() const { return FShowBlockIcon; }
    void SetShowBlockIcon(bool Value) { FShowBlockIcon = Value; }
    bool Icons() const { return FIcons; }
    void SetIcons(bool Value) { FIcons = Value; }
    int32_t SortedIndex() const { return FSortedIndex; }
    void SetSortedIndex(int32_t Value) { FSortedIndex = Value; }
    const QString& SortKey() const { return FSortKey; }
    void SetSortKey(const QString& Value) { FSortKey = Value; }
    int32_t Category() const { return FCategory; }
    void SetCategory(int32_t Value) { FCategory = Value; }
    TColor FrameColor() const { return FFrameColor; }
    void SetFrameColor(TColor Value) { FFrameColor = Value; }
    int32_t FrameStyle() const { return FFrameStyle; }
    void SetFrameStyle(int32_t Value) { FFrameStyle = Value; }

    int32_t AbsCol() const;
    void SetAbsCol(int32_t Value);
    int32_t AbsRow() const;
    void SetAbsRow(int32_t Value);
    int32_t AbsToCol() const;
    void SetAbsToCol(int32_t Value);
    int32_t AbsToRow() const;
    void SetAbsToRow(int32_t Value);

private:
    TScheduleGrid2Items* FCollection;
    void* FData = nullptr;
    void* FDataOwner = nullptr;
    int32_t FDataType = -1;
    int32_t FTag = 0;
    int32_t FCellPos = 0;
    int32_t FMaxCellPos = 0;
    int32_t FLeft = 0;
    int32_t FRight = 0;
    int32_t FTop = -1;
    int32_t FBottom = 0;
    int32_t FCol = -1;
    int32_t FRow = -1;
    int32_t FSubCol = 0;
    int32_t FSubRow = 0;
    TScheduleGrid2Item* FToItem = nullptr;
    int32_t FToCol = -1;
    int32_t FToRow = -1;
    int32_t FToSubCol = 0;
    int32_t FToSubRow = 0;
    int32_t FWidth = 1;
    int32_t FHeight = 1;
    int32_t FItemWidth = -1;
    double FTimelineOffset = 0.0;
    double FTimelineHeight = 0.0;
    QString FCaption;
    QString FSubtitle;
    TColor FColor = clWhite;
    TColor FMirrorColor = clWhite;
    int32_t FOverlappedGroup = 0;
    bool FMarked = false;
    TColor FStripeColor = clWhite;
    int32_t FStripeThickness = 0;
    TColor FCaptionTextColor = clWhite;
    TColor FCaptionBgColor = clRed;
    int32_t FTimeStripeWidth = 4;
    bool FStripeGradientFill = false;
    bool FStrikeOut = false;
    TColor FStrikeOutColor = clRed;
    std::unique_ptr<TTextLines> FTextLines;
    std::unique_ptr<TSymbols> FSymbols;
    const QImage* FIcon = nullptr;
    bool FShowBlockIcon = false;
    bool FIcons = false;
    int32_t FSortedIndex = 0;
    QString FSortKey;
    int32_t FCategory = 0;
    TColor FFrameColor = clDefault;
    int32_t FFrameStyle = 0;
};

class TScheduleGrid2OverlappedItems;

class TScheduleGrid2Items : public TGridCollection<TScheduleGrid2Item, TScheduleGrid2, TScheduleGrid2Items>
{
public:
    using TGridCollection::TGridCollection;
    TScheduleGrid2* Grid() const { return Owner(); }
    TScheduleGrid2Item* GetItems(int32_t Index) const { return GetItem(Index); }
    void SetItems(int32_t Index, const TScheduleGrid2Item* Value) { SetItem(Index, Value); }
    TScheduleGrid2Item* AddFirst() { return Insert(0); }
    // The first item showing AData; ADataOwner takes no part.
    TScheduleGrid2Item* FindData(const void* AData, const void* ADataOwner = nullptr) const;
    // The item at a sub-cell and cell position (-1: any position), or nil.
    TScheduleGrid2Item* Find(int32_t ACol, int32_t ASubCol, int32_t ARow, int32_t ASubRow, int32_t ACellPos) const;
    // The visible item painted at a client point, or nil.
    TScheduleGrid2Item* Find(const QPoint& APoint) const;
    void CalculateCellPos();
    // New overlap lists, owned by the caller.
    std::unique_ptr<TScheduleGrid2OverlappedItems> GetOverlappedItems(int32_t AAbsCol, int32_t AAbsRow) const;
    std::unique_ptr<TScheduleGrid2OverlappedItems> GetOverlappedItems(TScheduleGrid2Item* ABaseItem) const;
};

// The items that share one cell (cell form) or overlap one item (item form),
// in grid order: a snapshot of the matrix and the sorted list.
class TScheduleGrid2OverlappedItems
{
public:
    TScheduleGrid2OverlappedItems(TScheduleGrid2* AGrid, int32_t AAbsCol, int32_t AAbsRow);
    TScheduleGrid2OverlappedItems(TScheduleGrid2* AGrid, TScheduleGrid2Item* ABaseItem);

    void Refresh();
    int32_t Count() const { return int32_t(FItems.size()); }
    TScheduleGrid2Item* Items(int32_t Index) const;
    int32_t MaxCellPos() const;
    void SetMaxCellPos(int32_t AValue);
    int32_t FirstFreeCellPos() const;
    int32_t GetHighestGroup(int32_t AbsCol, int32_t AbsRow) const;

private:
    bool Overlaps(const TScheduleGrid2Item* X) const;
    void SortItems();

    int32_t FAbsCol;
    int32_t FAbsRow;
    TScheduleGrid2Item* FBaseItem;
    TScheduleGrid2* FGrid;
    std::vector<TScheduleGrid2Item*> FItems;
};

// The grid order: absolute column, absolute row, (with CompactParallels) the
// taller item first, then the sort key by locale.
int32_t CompareGridItems(const TScheduleGrid2Item* A, const TScheduleGrid2Item* B);

// ---------------------------------------------------------------------------
// The child controls: data, zoom and font-size buttons, tab set, scroll bars

class TChildControls
{
public:
    explicit TChildControls(TScheduleGrid2* TheGrid);
    ~TChildControls();
    TChildControls(const TChildControls&) = delete;
    TChildControls& operator=(const TChildControls&) = delete;

    TScheduleGrid2* Grid() const { return FGrid; }
    // Nil until the owner-drawn buttons are made.
    TMarletButton* Buttons(TButtonType AType) const { return FButtons[size_t(AType)]; }
    QTabBar* TabSet() const { return FTabSet; }
    QScrollBar* VScrollbar() const { return FVScrollbar; }
    QScrollBar* HScrollbar() const { return FHScrollbar; }

    void RefreshButtons();
    void ArrangeControls();
    void ApplyButtonHints();
    void UpdateVScrollbar();
    void UpdateHScrollbar();
    // The grid command of a button, then the grid's OnButtonClick.
    void ButtonClick(TMarletButton* Sender);

private:
    // The grid's skin on the scroll bars and the tab set; the native style
    // without one.
    void ApplySkin();

    TScheduleGrid2* FGrid;
    TMarletButton* FButtons[8] = {};
    QTabBar* FTabSet = nullptr;
    QScrollBar* FVScrollbar = nullptr;
    QScrollBar* FHScrollbar = nullptr;
};

// What a drag over the grid comes with: for an item drag of a grid of this
// program the grid and the item (nil when the grid was refilled since the
// drag started); the widget the drag started on (nil from another program);
// the dragged data.
struct TScheduleGridDragSource
{
    TScheduleGrid2* Grid = nullptr;
    TScheduleGrid2Item* Item = nullptr;
    QObject* Widget = nullptr;
    const QMimeData* MimeData = nullptr;
};

// ---------------------------------------------------------------------------
// The grid

class TScheduleGrid2 : public QWidget
{
public:
    using TLayoutChangeEvent = std::function<void(TScheduleGrid2* Sender, TScheduleGridLayout ALayout,
                                                  TScheduleGridLayout ANewLayout)>;
    using TNotifyEvent = std::function<void(TScheduleGrid2* Sender)>;
    using TContentChangedEvent = TNotifyEvent;
    using TGetLeftHeaderAttrEvent =
        std::function<void(TScheduleGrid2* Sender, int32_t ARow, QString& Text, TColor& BannerColor,
                           TColor& HorzLineColor, TColor& HighlightColor)>;
    using TGetTopHeaderAttrEvent = std::function<void(TScheduleGrid2* Sender, int32_t ACol, int32_t ADataIndex,
                                                      QString& Text1, QString& Text2, TColor& HighlightColor)>;
    using TGetItemAttrEvent = std::function<void(TScheduleGrid2* Sender, TScheduleGrid2Item* AGridItem,
                                                 QString& Text, TColor& BkGrdColor, TColor& FrameColor)>;
    using TGetCellAttrEvent =
        std::function<void(TScheduleGrid2* Sender, int32_t ACol, int32_t ASubCol, int32_t ARow, int32_t ASubRow,
                           QString& Text1, QString& Text2, TColor& BkGrdColor)>;

    explicit TScheduleGrid2(QWidget* AParent = nullptr);
    ~TScheduleGrid2() override;

    int32_t Version() const { return FVersion; }

    // Collections
    TScheduleGrid2Items* Items() const { return FItems.get(); }
    TCalEvents* Events() const { return FEvents.get(); }
    TGridLabels* Labels() const { return FLabels.get(); }
    TCellMarkers* Markers() const { return FMarkers.get(); }
    TMarkerLines* MarkerLines() const { return FMarkerLines.get(); }
    void SetItems(const TScheduleGrid2Items* Value) { FItems->Assign(*Value); }
    void SetEvents(const TCalEvents* Value) { FEvents->Assign(*Value); }
    void SetLabels(const TGridLabels* Value) { FLabels->Assign(*Value); }
    void SetMarkers(const TCellMarkers* Value) { FMarkers->Assign(*Value); }
    void SetMarkerLines(const TMarkerLines* Value) { FMarkerLines->Assign(*Value); }
    TMarkerLine* FindMarkerLine(int32_t ARow, int32_t ASubRow) const;
    const std::vector<TScheduleGrid2Item*>& SortedItems() const { return FSortedItems; }
    TMarletMatrix* Matrix() const { return FMatrix.get(); }
    TMarletMatrix* MarkerMatrix() const { return FMarkerMatrix.get(); }
    TMarletLongWordMatrix* CellCount() const { return FCellCount.get(); }
    int32_t MaxCellGroup() const { return FMaxCellGroup; }

    // Stream loading: while set, item widths and heights are not cut.
    bool Loading() const { return FLoading; }
    void SetLoading(bool Value) { FLoading = Value; }

    // Counts
    int32_t ColCount() const { return FColCount; }
    void SetColCount(int32_t Value);
    int32_t RowCount() const { return FRowCount; }
    void SetRowCount(int32_t Value);
    int32_t SubColCount() const { return FSubColCount; }
    void SetSubColCount(int32_t Value);
    int32_t SubRowCount() const { return FSubRowCount; }
    void SetSubRowCount(int32_t Value);
    int32_t DayAbsRowCount() const { return FDayAbsRowCount; }
    void SetDayAbsRowCount(int32_t Value);
    int32_t VisibleCols() const { return FVisibleCols; }
    void SetVisibleCols(int32_t Value);
    int32_t VisibleRows() const { return FVisibleRows; }
    void SetVisibleRows(int32_t Value);
    int32_t PosVisibleDefault() const { return FPosVisibleDefault; }
    void SetPosVisibleDefault(int32_t Value);
    int32_t ClipboardColCount() const { return FClipboardColCount; }
    void SetClipboardColCount(int32_t Value);
    int32_t PosPerDay() const { return FPosPerDay; }
    void SetPosPerDay(int32_t Value) { FPosPerDay = Value; }
    int32_t DaysCount() const { return FDaysCount; }
    void SetDaysCount(int32_t Value) { FDaysCount = Value; }
    int32_t ItemCount() const { return FItemCount; }
    void SetItemCount(int32_t Value) { FItemCount = Value; }
    int32_t ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int32_t Value) { FItemIndex = Value; }
    int32_t LeftCol() const { return FLeftCol; }
    void SetLeftCol(int32_t Value);
    int32_t TopRow() const { return FTopRow; }
    void SetTopRow(int32_t Value);
    int32_t MaxHorizCellSlots() const { return FMaxHorizCellSlots; }
    void SetMaxHorizCellSlots(int32_t Value);
    int32_t MinDayIndex() const { return FMinDayIndex; }
    void SetMinDayIndex(int32_t Value) { FMinDayIndex = Value; }
    int32_t MaxDayIndex() const { return FMaxDayIndex; }
    void SetMaxDayIndex(int32_t Value) { FMaxDayIndex = Value; }

    // Sizes in pixels
    int32_t ColSpace() const { return FColSpace; }
    void SetColSpace(int32_t Value);
    int32_t TopHeaderHeight() const { return FTopHeaderHeight; }
    void SetTopHeaderHeight(int32_t Value);
    int32_t LeftHeaderWidth() const { return FLeftHeaderWidth; }
    void SetLeftHeaderWidth(int32_t Value);
    int32_t LeftBannerWidth() const { return FLeftBannerWidth; }
    void SetLeftBannerWidth(int32_t Value);
    const QString& LeftHeaderPattern() const { return FLeftHeaderPattern; }
    void SetLeftHeaderPattern(const QString& Value);
    int32_t CalendarRowsCount() const { return FCalendarRowsCount; }
    void SetCalendarRowsCount(int32_t Value);
    int32_t CalendarHeaderSize() const { return FCalendarHeaderSize; }
    void SetCalendarHeaderSize(int32_t Value);
    int32_t CalendarHeaderHeight() const { return FCalendarHeaderHeight; }
    void SetCalendarHeaderHeight(int32_t Value);
    int32_t MinCellWidth() const { return FMinCellWidth; }
    void SetMinCellWidth(int32_t Value);
    int32_t MinCellHeight() const { return FMinCellHeight; }
    void SetMinCellHeight(int32_t Value);
    int32_t MinutesPerCell() const { return FMinutesPerCell; }
    void SetMinutesPerCell(int32_t Value) { FMinutesPerCell = Value; }
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);

    // Fonts
    int32_t DefaultFontSize() const { return FDefaultFontSize; }
    void SetDefaultFontSize(int32_t Value) { FDefaultFontSize = Value; }
    int32_t MinFontSize() const { return FMinFontSize; }
    void SetMinFontSize(int32_t Value) { FMinFontSize = Value; }
    int32_t MaxFontSize() const { return FMaxFontSize; }
    void SetMaxFontSize(int32_t Value) { FMaxFontSize = Value; }
    bool UseSmallFont() const { return FUseSmallFont; }
    void SetUseSmallFont(bool Value) { FUseSmallFont = Value; }
    const QFont& TopHeaderFont() const { return *FTopHeaderFont; }
    void SetTopHeaderFont(const QFont& Value);
    const QFont& EventHeaderFont() const { return *FEventHeaderFont; }
    void SetEventHeaderFont(const QFont& Value);
    const QFont& LeftHeaderFont() const { return *FLeftHeaderFont; }
    void SetLeftHeaderFont(const QFont& Value);

    // Colours and switches
    TColor BkgrdColor() const { return FBkgrdColor; }
    void SetBkgrdColor(TColor Value) { SetAndRepaint(FBkgrdColor, Value); }
    TColor FrameColor() const { return FFrameColor; }
    void SetFrameColor(TColor Value) { SetAndRepaint(FFrameColor, Value); }
    TColor ColLineColor() const { return FColLineColor; }
    void SetColLineColor(TColor Value) { SetAndRepaint(FColLineColor, Value); }
    TColor FreeSlotColor() const { return FFreeSlotColor; }
    void SetFreeSlotColor(TColor Value) { SetAndRepaint(FFreeSlotColor, Value); }
    TColor ClipboardColor() const { return FClipboardColor; }
    void SetClipboardColor(TColor Value) { SetAndRepaint(FClipboardColor, Value); }
    TColor MarkColor() const { return FMarkColor; }
    void SetMarkColor(TColor Value) { SetAndRepaint(FMarkColor, Value); }
    TColor FocusColor() const { return FFocusColor; }
    void SetFocusColor(TColor Value) { SetAndRepaint(FFocusColor, Value); }
    TColor FocusedItemColor() const { return FFocusedItemColor; }
    void SetFocusedItemColor(TColor Value) { SetAndRepaint(FFocusedItemColor, Value); }
    TColor HeaderHighlightColor() const { return FHeaderHighlightColor; }
    void SetHeaderHighlightColor(TColor Value) { SetAndRepaint(FHeaderHighlightColor, Value); }
    TColor HeaderShadowColor() const { return FHeaderShadowColor; }
    void SetHeaderShadowColor(TColor Value) { SetAndRepaint(FHeaderShadowColor, Value); }
    TColor HeaderFocusColor() const { return FHeaderFocusColor; }
    void SetHeaderFocusColor(TColor Value) { SetAndRepaint(FHeaderFocusColor, Value); }
    TColor HeaderBkgrdColor() const { return FHeaderBkgrdColor; }
    void SetHeaderBkgrdColor(TColor Value);
    TColor HeaderMarkBkgrdColor() const { return FHeaderMarkBkgrdColor; }
    void SetHeaderMarkBkgrdColor(TColor Value);
    TColor TimeLineColor() const { return FTimeLineColor; }
    void SetTimeLineColor(TColor Value) { FTimeLineColor = Value; }
    TColor ArrowColor() const { return FArrowColor; }
    void SetArrowColor(TColor Value) { FArrowColor = Value; }
    bool GradientItemBackground() const { return FGradientItemBackground; }
    void SetGradientItemBackground(bool Value) { SetAndRepaint(FGradientItemBackground, Value); }
    bool CompactParallels() const { return FCompactParallels; }
    void SetCompactParallels(bool Value) { SetAndRepaint(FCompactParallels, Value); }
    bool ShowFreeSlots() const { return FShowFreeSlots; }
    void SetShowFreeSlots(bool Value) { SetAndRepaint(FShowFreeSlots, Value); }
    bool Hatching() const { return FHatching; }
    void SetHatching(bool Value) { SetAndRepaint(FHatching, Value); }
    bool FlatGrid() const { return FFlatGrid; }
    void SetFlatGrid(bool Value);
    bool FlatButtons() const { return FFlatButtons; }
    void SetFlatButtons(bool Value);
    const QString& SkinName() const { return FSkinName; }
    void SetSkinName(const QString& Value);
    bool ShowLabel() const { return FShowLabel; }
    void SetShowLabel(bool Value) { FShowLabel = Value; }
    bool NoLineWrap() const { return FNoLineWrap; }
    void SetNoLineWrap(bool Value) { FNoLineWrap = Value; }
    bool AlwaysOverlapping() const { return FAlwaysOverlapping; }
    void SetAlwaysOverlapping(bool Value) { FAlwaysOverlapping = Value; }
    bool InternalOverlapping() const { return FOverlapping; }
    void SetInternalOverlapping(bool Value);
    bool DropDown() const { return FDropDown; }
    void SetDropDown(bool Value) { FDropDown = Value; }
    int32_t MarkWeekIndex() const { return FMarkWeekIndex; }
    void SetMarkWeekIndex(int32_t Value) { FMarkWeekIndex = Value; }
    int32_t MarkDayIndex() const { return FMarkDayIndex; }
    void SetMarkDayIndex(int32_t Value) { FMarkDayIndex = Value; }
    int32_t MarkColIndex() const { return FMarkColIndex; }
    void SetMarkColIndex(int32_t Value) { FMarkColIndex = Value; }
    int32_t DataIndex() const { return FDataIndex; }
    void SetDataIndex(int32_t Value) { FDataIndex = Value; }
    bool FirstView() const { return FFirstView; }
    int32_t CurrentColHighlight() const { return FCurrentColHighlight; }
    int32_t CurrentRowHighlight() const { return FCurrentRowHighlight; }
    const QStringList& ButtonHints() const { return FButtonHints; }
    void SetButtonHints(const QStringList& Value);
    bool ShowTabSet() const { return FShowTabSet; }
    void SetShowTabSet(bool Value) { FShowTabSet = Value; }
    // The tab captions the tab set is rebuilt from at the end of an update.
    QStringList& TabSetRegister() { return FTabSetRegister; }
    const QStringList& TabSetRegister() const { return FTabSetRegister; }
    // The selected tab, -1 for none. Inside an update it is the index the
    // tab set gets back when the update ends (the tabs are rebuilt then);
    // setting it raises no OnTabSetChange.
    int32_t TabSetIndex() const;
    void SetTabSetIndex(int32_t Value);

    // Focus (moves and selection come with the input handling)
    int32_t Col() const { return FCol; }
    int32_t Row() const { return FRow; }
    int32_t SubCol() const { return FSubCol; }
    int32_t SubRow() const { return FSubRow; }
    int32_t CellPos() const { return FCellPos; }
    void SetCellPos(int32_t Value);
    TScheduleGrid2Item* FocusedItem() const { return FFocusedItem; }
    void SetFocusedItem(TScheduleGrid2Item* Value) { FFocusedItem = Value; }
    void* FocusedData() const;
    void ClearSelection();
    void ClearDragSelect();
    // Focus moves; -1 clears the focus column or row.
    void SetCol(int32_t Value);
    void SetRow(int32_t Value);
    void SetSubCol(int32_t Value);
    void SetSubRow(int32_t Value);
    void SetAbsCol(int32_t Value);
    void SetAbsRow(int32_t Value);
    // Moves the focus to another of the parallel items of its cell.
    void MoveCellPos(int32_t Value);
    void SetDayPos(int32_t ADataIndex, int32_t ADay, int32_t AAbsDayPos);
    bool GotoXY(int32_t X, int32_t Y, TScheduleTrackFocus ATrackFocus);
    bool HitCellXY(int32_t X, int32_t Y, int32_t& ACol, int32_t& ASubCol, int32_t& ARow, int32_t& ASubRow) const;
    TScheduleGrid2Item* FindItemAtPos(int32_t X, int32_t Y) const;
    void GotoFirstRow();
    void GotoLastRow();
    void GotoPrevDay();
    void GotoNextDay();
    void ScrollUp();
    void ScrollDown();
    void ScrollLeft();
    void ScrollRight();
    void ZoomVertPlus();
    void ZoomVertMinus();
    // One day's positions, or every row, in view.
    void ZoomOneDay();
    void ZoomAllDays();
    // The focus follows the mouse while no button is held.
    bool MouseMoveFocusing() const { return FMouseMoveFocusing; }
    void SetMouseMoveFocusing(bool Value)
    {
        FMouseMoveFocusing = Value;
        setMouseTracking(Value);
    }
    // Kept for the hosts; clicks always look for an item first.
    TScheduleTrackFocus TrackFocus() const { return FTrackFocus; }
    void SetTrackFocus(TScheduleTrackFocus Value) { FTrackFocus = Value; }
    bool MultiSelect() const { return FMultiSelect; }
    void SetMultiSelect(bool Value) { FMultiSelect = Value; }
    bool MultiSelectRect() const { return FMultiSelectRect; }
    void SetMultiSelectRect(bool Value) { FMultiSelectRect = Value; }
    // Items are dragged with the mouse (a drag started on an item with a
    // data object); AllowEmptyCellDragging also lets the drag go on when
    // the focus has lost that item. DragFocus: the focus follows a drag
    // over the grid.
    bool AllowDragging() const { return FAllowDragging; }
    void SetAllowDragging(bool Value) { FAllowDragging = Value; }
    bool AllowEmptyCellDragging() const { return FAllowEmptyCellDragging; }
    void SetAllowEmptyCellDragging(bool Value) { FAllowEmptyCellDragging = Value; }
    bool DragFocus() const { return FDragFocus; }
    void SetDragFocus(bool Value) { FDragFocus = Value; }
    bool Selected() const { return FSelected; }
    int32_t StartSelectCol() const { return FStartSelectCol; }
    int32_t StartSelectAbsRow() const { return FStartSelectAbsRow; }
    int32_t EndSelectCol() const { return FEndSelectCol; }
    int32_t EndSelectAbsRow() const { return FEndSelectAbsRow; }
    using TFocusChangedEvent = std::function<void(TScheduleGrid2* Sender, int32_t OldCol, int32_t OldSubCol,
                                                  int32_t OldRow, int32_t OldSubRow)>;
    TFocusChangedEvent OnFocusChanged;
    // A dragged item was dropped on a cell (absolute column and row); the
    // host turns the cell into its day and time (ColRowToDayPos).
    using TItemDropEvent =
        std::function<void(TScheduleGrid2* Sender, TScheduleGrid2Item* AItem, int32_t AAbsCol, int32_t AAbsRow)>;
    TItemDropEvent OnItemDrop;

    // Drag and drop. An item drag is a platform drag whose data holds
    // ScheduleGridItemMimeType (see SchedGrd2_Drag.cpp for its fields);
    // hosts may add their own formats in OnStartDrag. A drag over the grid
    // asks OnDragOver, which starts with Accept true; without a handler the
    // grid takes only grid items over a cell, and only when OnItemDrop is
    // assigned. An accepted drop fires OnDragDrop, then, for a grid item on
    // a cell, OnItemDrop. OnEndDrag reports to the source grid where its
    // drag ended (Target nil: nowhere, or refused).
    static const char* const ScheduleGridItemMimeType;
    using TStartDragEvent = std::function<void(TScheduleGrid2* Sender, QMimeData& DragData)>;
    using TEndDragEvent = std::function<void(TScheduleGrid2* Sender, QObject* Target, int32_t X, int32_t Y)>;
    using TDragOverEvent = std::function<void(TScheduleGrid2* Sender, const TScheduleGridDragSource& Source,
                                              int32_t X, int32_t Y, TDragState State, bool& Accept)>;
    using TDragDropEvent =
        std::function<void(TScheduleGrid2* Sender, const TScheduleGridDragSource& Source, int32_t X, int32_t Y)>;
    TStartDragEvent OnStartDrag;
    TEndDragEvent OnEndDrag;
    TDragOverEvent OnDragOver;
    TDragDropEvent OnDragDrop;
    // The empty handlers the grid starts with in OnStartDrag and OnEndDrag.
    void DefaultStartDrag(TScheduleGrid2* Sender, QMimeData& DragData);
    void DefaultEndDrag(TScheduleGrid2* Sender, QObject* Target, int32_t X, int32_t Y);
    void DragOver(const TScheduleGridDragSource& Source, int32_t X, int32_t Y, TDragState State, bool& Accept);
    void DragDrop(const TScheduleGridDragSource& Source, int32_t X, int32_t Y);
    void DoStartDrag(QMimeData& DragData);
    void DoEndDrag(QObject* Target, int32_t X, int32_t Y);
    // Runs a started drag in place of the platform's drag loop, which does
    // not return before the mouse button is released (test tool).
    std::function<Qt::DropAction(QDrag* ADrag)> DragExecHook;
    // True while an item drag of this grid runs.
    bool Dragging() const { return FDraggingItem; }
    // A left or right click (after the focus moved), a left double click.
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    // The plain mouse events, after the grid's own handling of a press and
    // before it of a move or a release. The middle button fires nothing.
    using TMouseEvent = std::function<void(TScheduleGrid2* Sender, Qt::MouseButton Button,
                                           Qt::KeyboardModifiers Shift, int32_t X, int32_t Y)>;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    std::function<void(TScheduleGrid2* Sender, Qt::KeyboardModifiers Shift, int32_t X, int32_t Y)> OnMouseMove;
    // Key handler before the grid's own; setting the key to 0 suppresses it.
    std::function<void(TScheduleGrid2* Sender, int& Key, Qt::KeyboardModifiers Shift)> OnKeyDown;

    // Geometry
    int32_t GetBorderSize() const { return FBorderStyle == TBorderStyle::bsSingle ? 1 : 0; }
    int32_t ClientWidth() const { return width() - 2 * GetBorderSize(); }
    int32_t ClientHeight() const { return height() - 2 * GetBorderSize(); }
    int32_t CellWidth() const;
    int32_t CellHeight() const;
    int32_t GetColLeft(int32_t ACol, int32_t ASubCol) const;
    int32_t GetRowTop(int32_t ARow, int32_t ASubRow) const;
    void GetCellRect(int32_t ACol, int32_t ASubCol, int32_t ARow, int32_t ASubRow, int32_t AWidth, int32_t AHeight,
                     QRect& R) const;
    int32_t GetCalendarBandHeight() const;
    int32_t GetHeadersHeight() const { return GetCalendarBandHeight() + FTopHeaderHeight; }
    QRect GetLeftHeaderRect(int32_t ARow) const;
    QRect GetLeftBannerRect(int32_t ARow) const;
    QRect GetTopHeaderRect(int32_t ACol) const;
    QRect GetCalendarHeaderRect(int32_t ACol) const;
    QRect GetCornerRect() const;
    QRect GetBannerCornerRect() const;
    QRect GetRightAreaRect() const;

    // Attribute queries of the painting
    void DoGetLeftHeaderAttr(int32_t ARow, QString& Text, TColor& BannerColor, TColor& HorzLineColor,
                             TColor& HighlightColor);
    void DoGetTopHeaderAttr(int32_t ACol, int32_t ADataIndex, QString& Text1, QString& Text2, TColor& HighlightColor);
    void DoGetItemAttr(TScheduleGrid2Item* AGridItem, QString& Text, TColor& BkGrdColor, TColor& FrameColor);
    void DoGetCellAttr(int32_t ACol, int32_t ASubCol, int32_t ARow, int32_t ASubRow, QString& Text1, QString& Text2,
                       TColor& BkGrdColor);

    // Layouts
    TScheduleGridLayout Layout() const { return FLayout; }
    void SetLayout(TScheduleGridLayout Value);
    void SetSelLayout(TScheduleGridLayout Value) { FLayout = Value; }
    void InitLayout(TScheduleGridLayout ALayout);
    void InitLayout();
    void RecalcVisibleRange();

    // Conversions
    int32_t AbsCol() const { return FCol * FSubColCount + FSubCol; }
    int32_t AbsRow() const { return FRow * FSubRowCount + FSubRow; }
    int32_t AbsColCount() const { return FColCount * FSubColCount; }
    int32_t AbsRowCount() const { return FRowCount * FSubRowCount; }
    void ConvertAbsCol(int32_t Value, int32_t& ACol, int32_t& ASubCol) const;
    void ConvertAbsRow(int32_t Value, int32_t& ARow, int32_t& ASubRow) const;
    int32_t ConvertCol2Abs(int32_t ACol, int32_t ASubCol) const { return ACol * FSubColCount + ASubCol; }
    int32_t ConvertRow2Abs(int32_t ARow, int32_t ASubRow) const { return ARow * FSubRowCount + ASubRow; }
    void DayPosToColRow(int32_t ADataIndex, int32_t ADay, int32_t AAbsDayPos, int32_t& AAbsCol,
                        int32_t& AAbsRow) const;
    void ClipboardPos(int32_t ADataIndex, int32_t ADay, int32_t AAbsDayPos, int32_t& AAbsCol, int32_t& AAbsRow) const;
    bool ColRowToDayPos(int32_t AAbsCol, int32_t AAbsRow, int32_t& ADay, int32_t& AAbsDayPos) const;
    int32_t RowToDay(int32_t ARow) const;
    int32_t DayIndexOf(int32_t AAbsRow, int32_t AAbsCol) const;
    int32_t DayIndex() const { return DayIndexOf(AbsRow(), AbsCol()); }
    int32_t TopDayIndex() const;
    int32_t AbsDayPos() const;
    int32_t DayBandsCount() const;
    int32_t DayToTopRow(int32_t ADay) const;
    int32_t DayToTopAbsRow(int32_t ADay) const;
    int32_t ScheduleColCount() const;
    int32_t GetItemIndexAtCol(int32_t ACol) const;
    TScheduleGrid2Item* GetDataAt(int32_t AbsCol, int32_t AbsRow) const;

    // Update batching
    void BeginUpdate();
    void EndUpdate(bool DoRefresh);
    void BeginUpdateLock() { BeginUpdate(); }
    void EndUpdateLock() { EndUpdate(false); }
    int32_t UpdateDepth() const { return FUpdating; }
    // Repaints at once unless an update is running.
    void Repaint();
    void ValidateCells() { FInvalidateCells.clear(); }
    bool FindInvalidateCell(int32_t ACol, int32_t ASubCol, int32_t ARow, int32_t ASubRow) const;
    // Has no effect: every paint pass paints all visible cells.
    void InvalidateCell(int32_t ACol, int32_t ASubCol, int32_t ARow, int32_t ASubRow);
    void SortItems();
    void Reset();

    // The matrix of cells and the full paint pass. The matrix is rebuilt
    // only when it was marked out of date (an update ended, Reset, a new
    // column or row count, items added or removed); MarkMatrixDirty asks
    // for a rebuild after items were moved outside an update.
    void PrepareMatrix();
    void MarkMatrixDirty() { FMatrixDirty = true; }
    int32_t MatrixBuildCount() const { return FMatrixBuildCount; }
    void UpdateContent();
    // Runs a full paint pass into the off-screen buffer and returns it
    // (the widget shows the same picture).
    const QImage& RenderContent();
    // The picture of the last paint pass without painting again; nil
    // before the first pass.
    // The picture as the last pass left it; a grid off screen paints it
    // first when its content changed since.
    const QImage* ContentImage();
    // Repaints the visible cells into the buffer and onto the screen, as a
    // full pass paints them; headers outside the cells stay. The second form
    // repaints only the cells of a column and row range (both ends included).
    void PaintAllCells();
    void PaintAllCells(int32_t AFromCol, int32_t AFromRow, int32_t AToCol, int32_t AToRow);
    // The reduced pass for pending cells; the pending list stays empty, so
    // it is the full pass.
    void UpdateCell() { UpdateContent(); }
    // The host's context menu, opened by a right click.
    QMenu* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(QMenu* Value) { FPopupMenu = Value; }
    void ShowContextPopup(const QPoint& Where);
    // A cell drawn focused besides the focus cell (-1: none), for hosts that
    // mark a second place; a cell given twice paints nothing the second
    // time. Only the old and the new cell are repainted.
    void DrawFocus(int32_t ACol, int32_t ASubCol, int32_t ARow, int32_t ASubRow);
    // Inside a paint pass: paints one cell with its items. Outside a pass:
    // repaints the cell and its items in the buffer the way a full pass
    // paints them now (the focus marks follow the grid's state).
    void PaintCell(int32_t ACol, int32_t ASubCol, int32_t ARow, int32_t ASubRow, bool Focused,
                   bool PaintSingleCell);
    void ClearArrows();
    // The drop-down list of the items parallel to the focused one; choosing
    // one brings it to the front of its cell.
    void ShowPopup(const QPoint& Where);
    QMenu* DropDownMenu() const { return FDropDownMenu; }
    bool ShowPopupAtDblClick() const { return FShowPopupAtDblClick; }
    void SetShowPopupAtDblClick(bool Value) { FShowPopupAtDblClick = Value; }
    TNotifyEvent OnDropDown;
    bool ShowArrows() const { return FShowArrows; }
    void SetShowArrows(bool Value) { SetAndRepaint(FShowArrows, Value); }
    bool FocusVisible() const { return FFocusVisible; }
    void SetFocusVisible(bool Value) { SetAndRepaint(FFocusVisible, Value); }
    int32_t FocusedPressed() const { return FFocusedPressed; }
    void SetFocusedPressed(int32_t Value) { SetAndRepaint(FFocusedPressed, Value); }
    bool UseTextComplementColor() const { return FUseTextComplementColor; }
    void SetUseTextComplementColor(bool Value) { SetAndRepaint(FUseTextComplementColor, Value); }
    // The symbol images of the items, all of one size; owned by the host.
    const std::vector<QImage>* ImageList() const { return FImageList; }
    void SetImageList(const std::vector<QImage>* Value);
    // The images of the size buttons, by button ordinal; owned by the host.
    // Without them the buttons carry short captions.
    const std::vector<QImage>* ButtonImageList() const { return FButtonImageList; }
    void SetButtonImageList(const std::vector<QImage>* Value);
    // The grid's own colour (the control colour items are framed from).
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { SetAndRepaint(FColor, Value); }
    // The control font: cell texts and item lines.
    QFont GridFont() const { return font(); }
    void SetGridFont(const QFont& Value);

    // Zoom and font-size commands of the size buttons.
    void ZoomHorzPlus();
    void ZoomHorzMinus();
    void ZoomDaysVertPlus();
    void ZoomDaysVertMinus();
    void IncFontSize();
    void DecFontSize();
    bool ShowDataButtons() const;
    void SetShowDataButtons(bool Value);
    bool ShowSizeButtons() const;
    void SetShowSizeButtons(bool Value);
    bool PriorButtonDown() const;
    void SetPriorButtonDown(bool Value);
    bool NextButtonDown() const;
    void SetOnGotoPrevData(const std::function<void(TMarletButton*)>& Value);
    void SetOnGotoNextData(const std::function<void(TMarletButton*)>& Value);
    std::function<void(TMarletButton* Sender)> OnButtonClick;
    // Full paint passes so far (for tests and benchmarks).
    int32_t PaintCount() const { return FPaintCount; }
    // Partial passes so far (one per repainted rectangle), the cells all
    // passes painted, and the rectangles of the last partial repaint.
    int32_t PartialPaintCount() const { return FPartialPaintCount; }
    int64_t CellPaintCount() const { return FCellPaintCount; }
    const std::vector<QRect>& LastRepaintRects() const { return FLastRepaintRects; }
    // Scrolls that moved the pixels of the buffer and the widget and
    // painted only what came into view (for tests and benchmarks).
    int32_t PixelScrollCount() const { return FPixelScrollCount; }

    // Child controls
    TChildControls* ChildControls() const { return FChildControls.get(); }
    QScrollBar* VScrollbar() const { return FChildControls->VScrollbar(); }
    QScrollBar* HScrollbar() const { return FChildControls->HScrollbar(); }
    QWidget* TableControl() const { return FTableControl; }
    QWidget* VertButtonControl() const { return FVertButtonControl; }
    QWidget* HorzButtonControl() const { return FHorzButtonControl; }
    // The calendar-event buttons; the band itself comes with the headers.
    void BuildCalendarButtons();
    void PlaceCalendarButtons();
    // Frees the event buttons and clears Events.
    void ResetCalendarButtons();
    bool ShowHeaderFocus() const { return FShowHeaderFocus; }
    void SetShowHeaderFocus(bool Value) { SetAndRepaint(FShowHeaderFocus, Value); }
    std::function<void(TMarletButton* Sender)> OnEventClick;
    std::function<void(TMarletButton* Sender)> OnEventMouseEnter;
    std::function<void(TMarletButton* Sender)> OnEventMouseLeave;

    // Events
    TLayoutChangeEvent OnLayoutChange;
    TContentChangedEvent OnContentChanged;
    TNotifyEvent OnTabSetChange;
    TGetLeftHeaderAttrEvent OnGetLeftHeaderAttr;
    TGetTopHeaderAttrEvent OnGetTopHeaderAttr;
    TGetItemAttrEvent OnGetItemAttr;
    TGetCellAttrEvent OnGetCellAttr;

protected:
    void paintEvent(QPaintEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;
    void keyPressEvent(QKeyEvent* AEvent) override;
    void mousePressEvent(QMouseEvent* AEvent) override;
    void mouseMoveEvent(QMouseEvent* AEvent) override;
    void mouseReleaseEvent(QMouseEvent* AEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* AEvent) override;
    void wheelEvent(QWheelEvent* AEvent) override;
    void dragEnterEvent(QDragEnterEvent* AEvent) override;
    void dragMoveEvent(QDragMoveEvent* AEvent) override;
    void dragLeaveEvent(QDragLeaveEvent* AEvent) override;
    void dropEvent(QDropEvent* AEvent) override;

private:
    struct TInvalidateCell
    {
        int32_t Col = 0;
        int32_t Row = 0;
        int32_t SubCol = 0;
        int32_t SubRow = 0;
    };

    template <class T>
    void SetAndRepaint(T& Field, T Value)
    {
        if (Field != Value) {
            Field = Value;
            Repaint();
        }
    }
    friend class TChildControls;
    // What a focus change can alter in the picture: the focus cell and item,
    // the second focus cell, the range selection and where they were drawn.
    struct TSelectionState
    {
        bool Active = false;
        bool Rect = true;
        int32_t StartCol = -1;
        int32_t StartAbsRow = -1;
        int32_t FocusCol = -1;
        int32_t FocusAbsRow = -1;
        bool operator==(const TSelectionState&) const = default;
    };
    struct TFocusLook
    {
        int32_t Col = -1, SubCol = -1, Row = -1, SubRow = -1;
        const void* Item = nullptr;
        int32_t DrawCol = -1, DrawSubCol = -1, DrawRow = -1, DrawSubRow = -1;
        TSelectionState Selection;
        bool FocusVisible = true;
        // Whether the rectangles below were taken with a current buffer, and
        // the geometry they were taken in; without one or in another
        // geometry only a full repaint is left.
        bool Taken = false;
        int32_t LeftCol = 0, TopRow = 0, VisibleCols = 0, VisibleRows = 0, CellW = 0, CellH = 0;
        // Where the marks are: the focus cell and its items, the focused
        // item, the second focus cell.
        std::vector<QRect> Rects;
    };
    // Repaints what one focus operation changed, once for nested operations:
    // Flush ends the operation and paints, before it fires its events.
    class TFocusRepaint
    {
    public:
        explicit TFocusRepaint(TScheduleGrid2* AGrid);
        ~TFocusRepaint();
        TFocusRepaint(const TFocusRepaint&) = delete;
        TFocusRepaint& operator=(const TFocusRepaint&) = delete;
        void Flush();

    private:
        TScheduleGrid2* FGrid;
        bool FOuter;
        bool FDone = false;
    };
    TFocusLook CaptureFocusLook();
    // Repaints what differs between the marks the buffer shows and the
    // grid's state.
    void RepaintFocusChange();
    TSelectionState CurrentSelection() const;
    bool SelectionContains(const TSelectionState& AState, int32_t ACol, int32_t ASubCol, int32_t ARow,
                           int32_t ASubRow) const;
    void AddCellRects(std::vector<QRect>& ARects, int32_t ACol, int32_t ASubCol, int32_t ARow, int32_t ASubRow) const;
    void AddItemRect(std::vector<QRect>& ARects, const TScheduleGrid2Item* AItem) const;
    // Repaints the rectangles into the buffer by clipped passes and shows
    // them; without a current buffer it asks for a full pass instead.
    void RepaintRects(std::vector<QRect> ARects);
    // After LeftCol or TopRow moved: moves the kept picture by the scroll
    // distance and paints what came into view; false when it cannot (the
    // caller then repaints the whole grid).
    bool ScrollContent(int32_t AOldLeftCol, int32_t AOldTopRow);
    bool CanPaintPartially() const;
    // The steps of a paint pass; with a clip only what touches it.
    void PaintPass(const QRect* AClip);
    // One full pass (no clips) or one clipped pass per rectangle into the
    // buffer, on one canvas.
    void PaintPasses(const std::vector<QRect>* AClips);
    bool CellRangeFor(const QRect& AClip, int32_t& AFromCol, int32_t& AToCol, int32_t& AFromRow,
                      int32_t& AToRow) const;
    bool ClipTouches(const QRect& ARect) const;
    void PaintContent(QPainter& Painter);
    void RenderBuffer();
    void CorrectFocus();
    // Painting of cells and items (the canvas of the running pass).
    bool CellInSelection(int32_t ACol, int32_t ASubCol, int32_t ARow, int32_t ASubRow) const;
    bool IsOutsideDayRange(int32_t AAbsCol, int32_t AAbsRow) const;
    int32_t ParallelCount(TScheduleGrid2Item* AItem);
    void PaintCellBackground(int32_t ACol, int32_t ASubCol, int32_t ARow, int32_t ASubRow, bool Marked);
    void PaintEmptyCell(int32_t ACol, int32_t ASubCol, int32_t ARow, int32_t ASubRow, TRect R, bool Marked);
    void DrawCellText(const QString& Text, const TRect& R, int32_t Alignment, TColor Background);
    void PaintCellFocus(const TRect& R, bool FrameOnly, bool Marked);
    void DrawItemFocusFrame(const TRect& R, TColor AColor);
    void PaintCellSpace(int32_t ACol, int32_t ASubCol, int32_t ARow, int32_t ASubRow, bool Marked);
    void LayoutAndPaintItem(TScheduleGrid2Item* Item, int32_t ACol, bool Stretch, bool MoreItems, bool CellFocused,
                            bool CellSelected);
    void PaintItem(TScheduleGrid2Item* Item, const TRect& R, bool Focused, bool MoreItems);
    int32_t GetTextHeight(const TRect& R, bool NoWrap, const QString& Text);
    int32_t GetTextWidth(const TRect& R, bool NoWrap, const QString& Text);
    // Makes the canvas font smaller (by half points, not below 6) until
    // AText fits AWidth pixels.
    void FitCaptionFont(const QString& AText, int32_t AWidth);
    void PaintRowLine(int32_t ACol, int32_t ASubCol, int32_t ARow);
    void PaintMarkerLine(int32_t ACol, int32_t ASubCol, int32_t ARow, int32_t ASubRow);
    void PaintLabel(int32_t ACol, int32_t ARow);
    void PaintDaySeparators();
    void PaintArrows();
    bool ArrowEnds(const TScheduleGrid2Item* AItem, QPoint& ATip, QPoint& ATail) const;
    static QRect ArrowRect(const QPoint& ATip, const QPoint& ATail);
    void DrawArrow(TColor AColor, int32_t HeadLength, QPoint Tip, QPoint Tail, bool Filled, int32_t HeadAngle);
    bool CellVisible(int32_t ACol, int32_t ARow) const;
    void SaveOldFocus();
    void FireFocusChanged();
    bool FocusCellAt(int32_t X, int32_t Y);
    bool FocusItemAt(int32_t X, int32_t Y);
    void MoveUp();
    void MoveDown();
    void MoveLeft();
    void MoveRight();
    void MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, bool Double, int32_t X, int32_t Y);
    // The headers in the order a pass paints them.
    void PaintHeaders();
    void PaintLeftHeaders();
    void PaintTopLeftCorner();
    void PaintTopHeaders();
    void PaintCalendarHeaders();
    void PaintHeaderFocus();
    void PaintLeftHeader(int32_t ARow, TColor Highlight, uint8_t Alpha);
    void PaintTopHeader(int32_t ACol, TColor Highlight);
    void PaintButtonFace(const TRect& R, TColor AColor, TRect& Inner);
    int32_t LastHeaderCol(bool ForCalendar) const;
    // The row header width that fits LeftHeaderPattern in the header font:
    // worked out when the layout, the fonts or the pattern change, never
    // inside a paint pass.
    void UpdateLeftHeaderWidth();
    void TabSetChanged();
    void StartItemDrag();
    void HandleDragOver(QDragMoveEvent* AEvent, TDragState AState);
    // Shows the cell a drop would land on (the separately drawn focus), or
    // gives the host's own separate focus back when ACol is -1.
    void ShowDropTarget(int32_t ACol, int32_t ASubCol, int32_t ARow, int32_t ASubRow);
    // A refill: a drag of this grid's items no longer has its item.
    void ForgetDraggedItem();

    int32_t FVersion = 6;
    int32_t FDataIndex = 0;
    bool FFirstView = true;
    bool FGradientItemBackground = true;
    bool FCompactParallels = true;
    int32_t FItemCount = 0;
    int32_t FItemIndex = -1;
    TScheduleGridLayout FLayout = TScheduleGridLayout::loNone;
    std::vector<TInvalidateCell> FInvalidateCells;
    int32_t FOldCol = -1;
    int32_t FOldSubCol = -1;
    int32_t FOldRow = -1;
    int32_t FOldSubRow = -1;
    int32_t FMaxHorizCellSlots = 10;
    int32_t FMaxCellGroup = 0;
    int32_t FCellPos = 0;
    int32_t FCol = -1;
    int32_t FRow = -1;
    int32_t FColSpace = 22;
    int32_t FStartSelectX = -1;
    int32_t FStartSelectY = -1;
    int32_t FStartSelectCol = -1;
    int32_t FStartSelectAbsRow = -1;
    int32_t FEndSelectCol = -1;
    int32_t FEndSelectAbsRow = -1;
    int32_t FColCount = 0;
    int32_t FRowCount = 4;
    int32_t FMinDayIndex = -1;
    int32_t FMaxDayIndex = -1;
    int32_t FDayAbsRowCount = 4;
    bool FShowLabel = false;
    bool FNoLineWrap = true;
    std::unique_ptr<TCalEvents> FEvents;
    std::unique_ptr<TGridLabels> FLabels;
    std::unique_ptr<TCellMarkers> FMarkers;
    int32_t FSubCol = 0;
    int32_t FSubRow = 0;
    int32_t FSubColCount = 1;
    int32_t FSubRowCount = 1;
    TColor FBkgrdColor = 0xFDA58E;
    TColor FFrameColor = clBlack;
    TColor FColLineColor = 0xF8E3D1;
    int32_t FPosPerDay = 4;
    int32_t FDaysCount = 4;
    int32_t FMarkWeekIndex = -1;
    int32_t FMarkDayIndex = -1;
    int32_t FMarkColIndex = -1;
    int32_t FCurrentColHighlight = -1;
    int32_t FCurrentRowHighlight = -1;
    int32_t FPosVisibleDefault = 4;
    TColor FHeaderBkgrdColor = 0xF8E6D6;
    TColor FHeaderMarkBkgrdColor = 0xFF8CFF;
    TColor FHeaderHighlightColor = 0xFEC0B1;
    TColor FHeaderShadowColor = clBlack;
    TColor FHeaderFocusColor = clYellow;
    TColor FTimeLineColor = 0x008CFF;
    TColor FArrowColor = clFuchsia;
    bool FShowFreeSlots = false;
    TColor FFreeSlotColor = clYellow;
    TColor FMarkColor = 0x80FFFF;
    TColor FClipboardColor = clNavy;
    int32_t FClipboardColCount = 0;
    TColor FFocusColor = clRed;
    TScheduleGrid2Item* FFocusedItem = nullptr;
    TColor FFocusedItemColor = clNone;
    TBorderStyle FBorderStyle = TBorderStyle::bsNone;
    QString FSkinName;
    bool FFlatGrid = false;
    bool FFlatButtons = true;
    int32_t FDefaultFontSize = 8;
    int32_t FMinFontSize = 6;
    int32_t FMaxFontSize = 32;
    bool FUseSmallFont = true;
    std::unique_ptr<TScheduleGrid2Items> FItems;
    QStringList FButtonHints;
    bool FHatching = false;
    int32_t FInternalVisibleCols = 4;
    int32_t FInternalVisibleRows = 4;
    int32_t FVisibleCols = 0;
    int32_t FVisibleRows = 0;
    int32_t FLeftCol = 0;
    int32_t FTopRow = 0;
    bool FShowTabSet = false;
    int32_t FTabSetIndex = -1;
    bool FTabSetIndexSet = false;
    QStringList FTabSetRegister;
    std::unique_ptr<TMarkerLines> FMarkerLines;
    int32_t FMinCellWidth = 10;
    int32_t FMinCellHeight = 1;
    std::unique_ptr<QFont> FEventHeaderFont;
    std::unique_ptr<QFont> FLeftHeaderFont;
    int32_t FLeftHeaderWidth = 80;
    int32_t FLeftBannerWidth = 0;
    QString FLeftHeaderPattern = QStringLiteral("Mo__12:00");
    int32_t FMinutesPerCell = 45;
    std::unique_ptr<QFont> FTopHeaderFont;
    int32_t FTopHeaderHeight = 20;
    int32_t FCalendarRowsCount = 0;
    int32_t FCalendarHeaderSize = 8;
    int32_t FCalendarHeaderHeight = 40;
    int32_t FUpdating = 0;
    bool FDropDown = true;
    bool FAlwaysOverlapping = true;
    bool FOverlapping = false;
    std::vector<TScheduleGrid2Item*> FSortedItems;
    std::unique_ptr<TMarletMatrix> FMatrix;
    std::unique_ptr<TMarletMatrix> FMarkerMatrix;
    std::unique_ptr<TMarletLongWordMatrix> FCellCount;
    bool FLoading = false;
    bool FTabSetHandlerAttached = true;
    int32_t FPaintCount = 0;
    bool FMatrixDirty = true;
    int32_t FMatrixBuildCount = 0;
    int32_t FPreparedItemCount = -1;
    int32_t FPreparedCols = -1;
    int32_t FPreparedAbsRows = -1;
    bool FShowArrows = false;
    bool FMultiSelectRect = true;
    bool FMultiSelect = false;
    bool FMouseMoveFocusing = false;
    TScheduleTrackFocus FTrackFocus = TScheduleTrackFocus::tfItem;
    bool FShowHeaderFocus = true;
    bool FShowPopupAtDblClick = false;
    QMenu* FDropDownMenu = nullptr;
    QMenu* FPopupMenu = nullptr;
    const std::vector<QImage>* FImageList = nullptr;
    const std::vector<QImage>* FButtonImageList = nullptr;
    // The images converted for drawing, made on first paint.
    std::vector<std::shared_ptr<IGPImage>> FImageCache;
    bool FAllowDragging = false;
    bool FAllowEmptyCellDragging = false;
    bool FDragFocus = false;
    // The last drag over the grid: accepted or not, whether it showed its
    // target cell, and the separate focus the host had before.
    bool FDropAccepted = false;
    bool FDropTargetShown = false;
    int32_t FSavedFocusedCol = -1;
    int32_t FSavedFocusedSubCol = -1;
    int32_t FSavedFocusedRow = -1;
    int32_t FSavedFocusedSubRow = -1;
    int32_t FFocusedCol = -1;
    int32_t FFocusedSubCol = -1;
    int32_t FFocusedRow = -1;
    int32_t FFocusedSubRow = -1;
    bool FDragSelection = false;
    bool FSelectFocus = false;
    bool FSelected = false;
    bool FDraggingItem = false;
    void* FStartFocusedData = nullptr;
    bool FFocusVisible = true;
    int32_t FFocusedPressed = 0;
    bool FUseTextComplementColor = false;
    TColor FColor = clBtnFace;
    // The picture of the last pass, as large as the widget in device pixels.
    std::unique_ptr<QImage> FBuffer;
    TGridCanvas* FCanvas = nullptr;
    // False while the buffer may miss a change (an update without a pass).
    bool FBufferValid = false;
    // The clip of the running partial pass (FHasPassClip), in widget pixels.
    bool FHasPassClip = false;
    QRect FPassClip;
    // Rectangles painted into the buffer and not yet shown.
    std::vector<QRect> FFreshRects;
    int32_t FFocusRepaintDepth = 0;
    // The marks as the buffer shows them (after the last full pass or
    // focus repaint).
    TFocusLook FPaintedLook;
    int32_t FPartialPaintCount = 0;
    int64_t FCellPaintCount = 0;
    int32_t FPixelScrollCount = 0;
    std::vector<QRect> FLastRepaintRects;
    QString FCurrentText;
    std::unique_ptr<QFont> FCurrentFont;
    int32_t FCurrentFontHeight = 0;
    QWidget* FTableControl = nullptr;
    QWidget* FVertButtonControl = nullptr;
    QWidget* FHorzButtonControl = nullptr;
    std::unique_ptr<TChildControls> FChildControls;
};
