#pragma once
// The base of every printout: a report link that lays out its report
// objects (grids and tables) one below the other, tells the report layer
// where pages may and must break, and carries the paddings, the word-break
// and page-break switches and the logo settings of the print formats. Also
// the selection component that names the objects of a printout, and the one
// text cell class the report objects create.
#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/MarletClasses.h"
#include "foundation/MarletLists.h"
#include "printing/ReportLayer.h"

class TMarletDxReportGrid;
class TMarletDxReportLink;
class TMarletDxReportLinkSelection;
class TMarletDxReportTable;

// A property of the report model: the getter named like it, Set… and the
// field F… with its initial value.
#define MARLET_DX_PROPERTY(Type, Name, ...)                                                   \
public:                                                                                       \
    const Type& Name() const { return F##Name; }                                              \
    void Set##Name(const Type& Value) { F##Name = Value; }                                    \
                                                                                              \
private:                                                                                      \
    Type F##Name{__VA_ARGS__};

// An owning list of report-model parts of one class over TMarletArrayList:
// the list's index error for a bad index, the parts freed with the list.
template <class T>
class TMarletDxOwnedList
{
public:
    int Count() const { return FItems.Count(); }
    T* GetItem(int Index) const { return static_cast<T*>(FItems.GetItem(Index)); }
    T* Add(T* AnItem)
    {
        FItems.Add(AnItem);
        return AnItem;
    }
    void SetCount(int ACount, const std::function<T*()>& AMake)
    {
        while (FItems.Count() < ACount)
            FItems.Add(AMake());
        while (FItems.Count() > ACount && FItems.Count() > 0)
            FItems.Delete(FItems.Count() - 1, true);
    }
    // Reorders the items (a permutation of the same items).
    void Replace(const std::vector<T*>& AItems)
    {
        for (int i = 0; i < int(AItems.size()); ++i)
            FItems.SetItem(i, AItems[size_t(i)]);
    }
    int IndexOf(const T* AnItem) const { return FItems.IndexOf(const_cast<T*>(AnItem)); }

private:
    TMarletArrayList FItems{true};
};

// Base of grids and tables.
class TMarletDxReportObject : public TMarletObject
{
public:
    TMarletDxReportObject() = default;
    ~TMarletDxReportObject() override;

    bool PageBreak() const { return FPageBreak; }
    void SetPageBreak(bool Value) { FPageBreak = Value; }
    bool Border() const { return FBorder; }
    void SetBorder(bool Value) { FBorder = Value; }
    TColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(TColor Value) { FBorderColor = Value; }

    // Measures every part of the object.
    virtual void Prepare() = 0;
    // Creates the object's one cell under the root cell of AReportCells with
    // its top-left corner at (ALeft, ATop); APageUsed is the height already
    // used on the current page.
    virtual void Render(platform::TReportCells* AReportCells, int ALeft, int ATop, int& APageUsed) = 0;

private:
    bool FPageBreak = true;
    bool FBorder = true;
    TColor FBorderColor = clBlack;
};

// The text cell of every report object: with automatic indents while
// AutoIndents is set (it is when the cell is made).
class TMarletDxReportCellString : public platform::TReportCellString
{
public:
    TMarletDxReportCellString();
    bool AutoIndents() const { return FAutoIndents; }
    void SetAutoIndents(bool Value) { FAutoIndents = Value; }
    uint32_t TextFormatFlags() const override;

private:
    bool FAutoIndents = true;
};

// Makes a text cell under AParent.
TMarletDxReportCellString* AddReportCellString(platform::TReportCell* AParent);

class TMarletDxReportLink : public platform::TReportLinkBase
{
public:
    TMarletDxReportLink();
    ~TMarletDxReportLink() override;

    int CellLinePadding() const { return FCellLinePadding; }
    void SetCellLinePadding(int Value) { FCellLinePadding = Value; }
    int LeftPadding() const { return FLeftPadding; }
    void SetLeftPadding(int Value) { FLeftPadding = Value; }
    int RightPadding() const { return FRightPadding; }
    void SetRightPadding(int Value) { FRightPadding = Value; }
    int TopPadding() const { return FTopPadding; }
    void SetTopPadding(int Value) { FTopPadding = Value; }
    int BottomPadding() const { return FBottomPadding; }
    void SetBottomPadding(int Value) { FBottomPadding = Value; }
    bool WordBreak() const { return FWordBreak; }
    void SetWordBreak(bool Value) { FWordBreak = Value; }
    bool Seitenumbruch() const { return FSeitenumbruch; }
    void SetSeitenumbruch(bool Value) { FSeitenumbruch = Value; }
    bool PrintLogo() const { return FPrintLogo; }
    void SetPrintLogo(bool Value) { FPrintLogo = Value; }
    TAlignment LogoAlignment() const { return FLogoAlignment; }
    void SetLogoAlignment(TAlignment Value) { FLogoAlignment = Value; }
    const QString& LogoFileName() const { return FLogoFileName; }
    void SetLogoFileName(const QString& Value) { FLogoFileName = Value; }
    int ObjectCount() const { return FObjects.Count(); }
    // The selection the link prints (not owned).
    TMarletDxReportLinkSelection* Component() const { return FComponent; }
    void SetComponent(TMarletDxReportLinkSelection* Value) { FComponent = Value; }

    void Assign(const platform::TReportLinkBase* Source) override;

    TMarletDxReportGrid* AddGrid();
    TMarletDxReportTable* AddTable();
    TMarletDxReportObject* GetObject(int Index) const;

    void AddHorzDelimiter(int Value) { FHorzDelimiters.push_back(Value); }
    void AddHorzHardDelimiter(int Value) { FHorzHardDelimiters.push_back(Value); }
    void AddVertDelimiter(int Value) { FVertDelimiters.push_back(Value); }
    void AddVertHardDelimiter(int Value) { FVertHardDelimiters.push_back(Value); }
    const std::vector<int>& HorzDelimiters() const { return FHorzDelimiters; }
    const std::vector<int>& HorzHardDelimiters() const { return FHorzHardDelimiters; }
    const std::vector<int>& VertDelimiters() const { return FVertDelimiters; }
    const std::vector<int>& VertHardDelimiters() const { return FVertHardDelimiters; }

    // Loads and checks the logo once before printing; an unreadable logo
    // raises EMarletReportError before anything is printed.
    void BeforePrint() override;
    // The logo loaded for printing (null when none is printed).
    const QImage& Logo() const { return FLogo; }

protected:
    // Adds the grids and tables of the printout.
    virtual void AddReportObjects() = 0;
    // Appends an object the link made itself; the link owns it.
    void AddObject(TMarletDxReportObject* AnObject);

    void ConstructReport(platform::TReportCells* AReportCells) override;
    void ConvertCoords() override;
    bool GetBreakPagesByHardDelimiters() const override { return true; }
    bool GetRebuildOnPageParamsChange() const override { return true; }
    bool GetUseHardHorzDelimiters() const override { return true; }
    bool GetUseHardVertDelimiters() const override { return true; }
    void GetSoftDelimiters(platform::TReportCells* AReportCells, std::vector<int>& AHorz,
                           std::vector<int>& AVert) override;
    void GetHardDelimiters(platform::TReportCells* AReportCells, std::vector<int>& AHorz,
                           std::vector<int>& AVert) override;
    int HeaderExtraHeight() const override;

private:
    QSize LogoSize() const;
    void DrawLogo(QPainter& APainter, const QRect& ARect);

    int FCellLinePadding = 0;
    int FLeftPadding = 0;
    int FRightPadding = 0;
    int FTopPadding = 0;
    int FBottomPadding = 0;
    bool FWordBreak = false;
    bool FSeitenumbruch = false;
    bool FPrintLogo = false;
    TAlignment FLogoAlignment{};
    QString FLogoFileName;
    QImage FLogo;
    TMarletDxReportLinkSelection* FComponent = nullptr;
    TMarletArrayList FObjects{true};
    std::vector<int> FHorzDelimiters;
    std::vector<int> FHorzHardDelimiters;
    std::vector<int> FVertDelimiters;
    std::vector<int> FVertHardDelimiters;
};

// The component a printout's objects are collected in; the printing picks
// the report link by its class. It never frees its items.
class TMarletDxReportLinkSelection : public TMarletObject
{
    MARLET_CLASS(TMarletDxReportLinkSelection, TMarletObject)
public:
    TMarletDxReportLinkSelection();
    ~TMarletDxReportLinkSelection() override;

    void Add(TMarletObject* AnItem) { FItems.Add(AnItem); }
    int Count() const { return FItems.Count(); }
    TMarletObject* GetItem(int Index) const { return FItems.GetItem(Index); }

private:
    TMarletArrayList FItems{false};
};

// The date formats offered for the printed date, in their fixed order.
QStringList MarletDxReportDateFormats();

// Installs the date-format provider in the report layer (unit start-up).
void InitializeMarletDxReportLink();
void FinalizeMarletDxReportLink();
