#pragma once
// Two persistent tables: TMarletMatrix holds object references by column
// and row (the timetable grid's cells), TMarletLongWordMatrix unsigned
// 32-bit values by row and column (stored by data objects, in the XML form
// as the one-line text AsDelimitedText, e.g. "2;3;1;2;3;4;5;6").
// Indexes and sizes are checked: out of range raises platform::ERangeError
// "Col or row out of range" (indexes) or "Matrixgröße ist ungültig (%1 x %2)."
// (sizes).
#include "foundation/MarletClasses.h"

#include <QString>

#include <cstdint>
#include <vector>

class TMarletMatrix : public TMarletPersistent
{
    MARLET_CLASS(TMarletMatrix, TMarletPersistent)
public:
    TMarletMatrix();
    TMarletMatrix(int32_t AColCount, int32_t ARowCount);
    ~TMarletMatrix() override;

    int32_t ColCount() const { return int32_t(FItems.size()); }
    int32_t RowCount() const { return FItems.empty() ? 0 : int32_t(FItems.front().size()); }
    bool ItemOwner() const { return FItemOwner; }
    void SetItemOwner(bool Value) { FItemOwner = Value; }

    // An owning matrix frees the items it cuts off.
    void ChangeDimension(int32_t NewColCount, int32_t NewRowCount);
    // Every cell becomes nil (items freed when owned); the size stays.
    void Clear();
    bool IsEmpty() const { return RowCount() == 0 || ColCount() == 0; }
    TMarletObject* GetItem(int32_t Col, int32_t Row) const;
    // Stores without freeing the previous item.
    void SetItem(int32_t Col, int32_t Row, TMarletObject* AnItem);

    // RowCount, ColCount, then the items column by column (persistent or nil).
    void ReadProperties(TMarletObjectReader& Reader) override;
    void WriteProperties(TMarletObjectWriter& Writer) override;

private:
    void CheckIndex(int32_t Col, int32_t Row) const;

    std::vector<std::vector<TMarletObject*>> FItems; // columns of rows
    bool FItemOwner = false;
};

class TMarletLongWordMatrix : public TMarletPersistent
{
    MARLET_CLASS(TMarletLongWordMatrix, TMarletPersistent)
public:
    TMarletLongWordMatrix();
    TMarletLongWordMatrix(int32_t ARowCount, int32_t AColCount);

    int32_t RowCount() const { return int32_t(FValues.size()); }
    int32_t ColCount() const { return FValues.empty() ? 0 : int32_t(FValues.front().size()); }

    // Values inside both sizes stay; new cells are 0.
    void ChangeDimension(int32_t NewRowCount, int32_t NewColCount);
    void Fill(uint32_t Value);
    bool IsEmpty() const { return RowCount() == 0 || ColCount() == 0; }
    uint32_t GetValue(int32_t Row, int32_t Col) const;
    void SetValue(int32_t Row, int32_t Col, uint32_t V);

    // "R;C;v00;v01;…" row by row; empty for an empty matrix. Setting a text
    // that is not such a line raises and leaves the matrix unchanged.
    QString AsDelimitedText() const;
    void SetAsDelimitedText(const QString& Value);

    // RowCount, ColCount, then the values row by row as LongWords.
    void ReadProperties(TMarletObjectReader& Reader) override;
    void WriteProperties(TMarletObjectWriter& Writer) override;

private:
    void CheckIndex(int32_t Row, int32_t Col) const;

    std::vector<std::vector<uint32_t>> FValues; // rows of columns
};

void InitializeMarletMatrix();
void FinalizeMarletMatrix();
