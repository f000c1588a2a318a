#pragma once
// Small persistent containers: a growable array of 32-bit integers (stored
// by data objects, e.g. a position scheme's start times).
//
// Indexes of the integer array are checked (EMarletIntegerArrayError);
// setting AsDelimitedText to a text that is not a line of integers raises
// and leaves the array unchanged.
#include "foundation/MarletClasses.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>


class EMarletIntegerArrayError : public EMarletException
{
public:
    using EMarletException::EMarletException;
};

class TMarletIntegerArray : public TMarletPersistent
{
    MARLET_CLASS(TMarletIntegerArray, TMarletPersistent)
public:
    static constexpr int32_t MaxCapacity = 134217727; // 0x7FFFFFF

    TMarletIntegerArray();
    explicit TMarletIntegerArray(int32_t InitialCapacity);
    ~TMarletIntegerArray() override;

    int32_t Count() const { return FCount; }
    int32_t Capacity() const { return FCapacity; }

    // Capacity grows by 4 up to 8, by 16 up to 64, then by a quarter.
    virtual void Grow();
    // Below Count or above MaxCapacity raises "Kapazität der Liste ist
    // erschöpft (%d)" and changes nothing.
    virtual void SetCapacity(int32_t NewCapacity);

    void Add(int32_t Value);
    void Insert(int32_t Index, int32_t Value); // 0 ≤ Index ≤ Count
    void Delete(int32_t Index);                // 0 ≤ Index < Count
    void Clear();
    void Fill(int32_t Value);
    int32_t GetValue(int32_t Index) const;
    void SetValue(int32_t Index, int32_t V);
    int32_t IndexOf(int32_t Value) const;
    int32_t LastIndexOf(int32_t Value) const;
    bool Contains(int32_t Value) const { return IndexOf(Value) != -1; }
    bool IsEmpty() const { return FCount == 0; }

    void Assign(const TMarletObject* AnObject) override;

    // The values joined by ";" ("1;-2;30"), empty for no values.
    QString AsDelimitedText() const;
    void SetAsDelimitedText(const QString& Value);

    // Capacity, Count, then Count values (32-bit each).
    void ReadProperties(TMarletObjectReader& Reader) override;
    void WriteProperties(TMarletObjectWriter& Writer) override;

private:
    void CheckIndex(int32_t Index, int32_t Limit) const;

    int32_t FCapacity = 0;
    int32_t FCount = 0;
    std::vector<int32_t> FValues; // FCapacity cells
};

void InitializeMarletContainers();
void FinalizeMarletContainers();
