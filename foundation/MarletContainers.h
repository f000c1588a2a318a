#pragma once
// Four small persistent containers: a growable array of 32-bit integers
// (stored by data objects, e.g. a position scheme's start times), a stack
// and a queue of library objects (the parameter queues of the plan-server
// connection), and a property list that maps names to boxed values.
//
// Indexes of the integer array are checked (EMarletIntegerArrayError);
// setting AsDelimitedText to a text that is not a line of integers raises
// and leaves the array unchanged.
#include "foundation/MarletClasses.h"
#include "foundation/MarletTypes.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class TMarletLinkedList;
class TMarletHashMap;
class TMarletMemoryStream;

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

namespace platform {

// What stack and queue share: an inner linked list, taken from at its end.
class TListContainer : public TMarletPersistent
{
public:
    bool ItemOwner() const;
    void SetItemOwner(bool Value);
    int32_t Size() const;

    // The item at the end of the inner list, taken out unfreed; nil when empty.
    TMarletObject* Pop();
    TMarletObject* Peek() const;
    // Takes the item out wherever it is; freed (and nil returned) with FreeObject.
    TMarletObject* Remove(TMarletObject* AnObject, bool FreeObject);
    void Clear();

    // The inner list's own stored form, in list order.
    void ReadProperties(TMarletObjectReader& Reader) override;
    void WriteProperties(TMarletObjectWriter& Writer) override;

protected:
    TListContainer();
    ~TListContainer() override;

    std::unique_ptr<TMarletLinkedList> FList; // owns its items after creation
};

} // namespace platform

// Last in, first out: Pop and Peek give the newest item; stored oldest first.
class TMarletStack : public platform::TListContainer
{
    MARLET_CLASS(TMarletStack, platform::TListContainer)
public:
    TMarletStack() = default;
    // ItemOwner.
    static std::span<const TMarletPropertyInfo> PublishedProperties();
    TMarletObject* Push(TMarletObject* AnObject);
};

// First in, first out: Pop and Peek give the oldest item; stored newest first.
class TMarletQueue : public platform::TListContainer
{
    MARLET_CLASS(TMarletQueue, platform::TListContainer)
public:
    TMarletQueue() = default;
    // ItemOwner.
    static std::span<const TMarletPropertyInfo> PublishedProperties();
    TMarletObject* Push(TMarletObject* AnObject);
    // Round robin: the oldest item becomes the newest and is returned.
    TMarletObject* Next();
};

// Names (case-sensitive) to boxed values; the list owns the boxes. A getter
// for a box of another class, or for a name that is not in the list, raises
// platform::EInvalidCast.
class TMarletPropertyList : public TMarletPersistent
{
    MARLET_CLASS(TMarletPropertyList, TMarletPersistent)
public:
    TMarletPropertyList();
    ~TMarletPropertyList() override;

    int32_t Count() const;

    // Takes Value; a name already present gets the new value (the old box is freed).
    void Add(const QString& Name, TMarletType* Value);
    void AddObject(const QString& Name, TMarletObject* Value, bool IsOwner);
    // The box takes the stream when IsOwner.
    void AddStream(const QString& Name, TMarletMemoryStream* Value, bool IsOwner = true);
    void AddBoolean(const QString& Name, bool Value);
    void AddChar(const QString& Name, char16_t Value);
    void AddSmallInt(const QString& Name, int16_t Value);
    void AddShortInt(const QString& Name, int8_t Value);
    void AddLongInt(const QString& Name, int32_t Value);
    void AddInt64(const QString& Name, int64_t Value);
    void AddByte(const QString& Name, uint8_t Value);
    void AddWord(const QString& Name, uint16_t Value);
    void AddLongWord(const QString& Name, uint32_t Value);
    void AddSingle(const QString& Name, float Value);
    void AddDouble(const QString& Name, double Value);
    void AddExtended(const QString& Name, long double Value);
    // The amount times 10000.
    void AddCurrency(const QString& Name, int64_t ScaledValue);
    void AddDateTime(const QString& Name, double Value);
    void AddString(const QString& Name, const QString& Value);
    void AddGuid(const QString& Name, const TGUID& Value);

    TMarletMemoryStream* GetAsBinary(const QString& Name) const;
    bool GetAsBoolean(const QString& Name) const;
    uint8_t GetAsByte(const QString& Name) const;
    char16_t GetAsChar(const QString& Name) const;
    double GetAsDateTime(const QString& Name) const;
    TGUID GetAsGuid(const QString& Name) const;
    int64_t GetAsInt64(const QString& Name) const;
    int32_t GetAsLongInt(const QString& Name) const;
    uint32_t GetAsLongWord(const QString& Name) const;
    TMarletObject* GetAsObject(const QString& Name) const;
    int8_t GetAsShortInt(const QString& Name) const;
    int16_t GetAsSmallInt(const QString& Name) const;
    QString GetAsString(const QString& Name) const;
    uint16_t GetAsWord(const QString& Name) const;

    // The box under Name, nil when there is none.
    TMarletType* GetItem(const QString& Name) const;
    bool Exists(const QString& Name) const;
    void Remove(const QString& Name);
    void Clear();

    // The inner map's own stored form.
    void ReadProperties(TMarletObjectReader& Reader) override;
    void WriteProperties(TMarletObjectWriter& Writer) override;

private:
    template <class Box>
    Box* BoxOf(const QString& Name) const;

    std::unique_ptr<TMarletHashMap> FMap;
};

void InitializeMarletContainers();
void FinalizeMarletContainers();
