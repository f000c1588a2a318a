#pragma once
// Maps from key objects to item objects: the abstract map with its boxing
// key overloads and the chained hash map over GetHashCode and Equals.
#include "foundation/MarletClasses.h"
#include "foundation/MarletHashTable.h"

#include <QString>

#include <memory>
#include <vector>

class TMarletAbstractMapIterator
{
public:
    TMarletAbstractMapIterator() = default;
    TMarletAbstractMapIterator(const TMarletAbstractMapIterator&) = delete;
    TMarletAbstractMapIterator& operator=(const TMarletAbstractMapIterator&) = delete;
    virtual ~TMarletAbstractMapIterator();

    virtual bool HasNext() = 0;
    virtual void Next(TMarletObject*& Key, TMarletObject*& AnItem) = 0;
    virtual TMarletObject* NextItem() = 0;
    virtual TMarletObject* NextKey() = 0;
    // Removes the entry returned last; returns its item, or nil when freed.
    virtual TMarletObject* Remove(bool FreeObject) = 0;

    // Unbox a TMarletLongInt or TMarletString key; other keys leave Key as it is.
    void Next(int32_t& Key, TMarletObject*& AnItem);
    void Next(QString& Key, TMarletObject*& AnItem);
};

class TMarletAbstractMap : public TMarletPersistent
{
    MARLET_CLASS(TMarletAbstractMap, TMarletPersistent)
public:
    TMarletAbstractMap() = default;

    bool ItemOwner() const { return FItemOwner; }
    void SetItemOwner(bool Value) { FItemOwner = Value; }
    bool KeyOwner() const { return FKeyOwner; }
    void SetKeyOwner(bool Value) { FKeyOwner = Value; }

    virtual int32_t GetCount() const = 0;
    int32_t Count() const { return GetCount(); }
    void Clear() { Clear(FItemOwner); }
    virtual void Clear(bool FreeObjects) = 0;
    virtual TMarletObject* Get(TMarletObject* Key) const = 0;
    // Returns the item replaced (not freed), nil for a new entry.
    virtual TMarletObject* Put(TMarletObject* Key, TMarletObject* AnItem) = 0;
    virtual TMarletObject* Remove(TMarletObject* Key, bool FreeObject) = 0;
    virtual bool ContainsKey(TMarletObject* Key) const = 0;
    virtual bool ContainsItem(TMarletObject* AnItem) const = 0;
    virtual bool IsEmpty() const;
    virtual std::unique_ptr<TMarletAbstractMapIterator> CreateIterator() = 0;

    // Keys boxed as TMarletLongInt, TMarletString or the boxed GUID. Put
    // hands the box to the map; the others free it afterwards.
    TMarletObject* Get(int32_t Key) const;
    TMarletObject* Get(const QString& Key) const;
    TMarletObject* Get(const TGUID& Key) const;
    TMarletObject* Put(int32_t Key, TMarletObject* AnItem);
    TMarletObject* Put(const QString& Key, TMarletObject* AnItem);
    TMarletObject* Put(const TGUID& Key, TMarletObject* AnItem);
    TMarletObject* Remove(int32_t Key, bool FreeObject);
    TMarletObject* Remove(const QString& Key, bool FreeObject);
    TMarletObject* Remove(const TGUID& Key, bool FreeObject);
    bool ContainsKey(int32_t Key) const;
    bool ContainsKey(const QString& Key) const;
    bool ContainsKey(const TGUID& Key) const;

protected:
    // Put that tells whether the map kept Key as the key of a new entry. A
    // key it did not keep is freed when the map owns its keys.
    virtual TMarletObject* PutKey(TMarletObject* Key, TMarletObject* AnItem, bool& KeyKept) = 0;
    // Put for a key box the map made itself: a box it does not keep is freed
    // even when the map does not own its keys.
    TMarletObject* PutBox(std::unique_ptr<TMarletObject> Key, TMarletObject* AnItem);

    bool FItemOwner = true;
    bool FKeyOwner = true;
};

class TMarletHashMap : public TMarletAbstractMap
{
    MARLET_CLASS(TMarletHashMap, TMarletAbstractMap)
public:
    // Capacity 16, load factor 0.75.
    TMarletHashMap();
    explicit TMarletHashMap(int32_t InitialCapacity, double LoadFactor = 0.75);
    ~TMarletHashMap() override;

    using TMarletAbstractMap::Clear;
    using TMarletAbstractMap::ContainsKey;
    using TMarletAbstractMap::Get;
    using TMarletAbstractMap::Put;
    using TMarletAbstractMap::Remove;

    int32_t GetCount() const override { return FTable.FCount; }
    void Clear(bool FreeObjects) override;
    TMarletObject* Get(TMarletObject* Key) const override;
    TMarletObject* Put(TMarletObject* Key, TMarletObject* AnItem) override;
    TMarletObject* Remove(TMarletObject* Key, bool FreeObject) override;
    bool ContainsKey(TMarletObject* Key) const override;
    bool ContainsItem(TMarletObject* AnItem) const override;
    std::unique_ptr<TMarletAbstractMapIterator> CreateIterator() override;

    // Get also finds the very key instance stored, whatever its Equals says.
    bool IgnoreEquals() const { return FIgnoreEquals; }
    void SetIgnoreEquals(bool Value) { FIgnoreEquals = Value; }

    int32_t Capacity() const { return FTable.Capacity(); }
    double LoadFactor() const { return FTable.FLoadFactor; }
    int32_t Threshold() const { return FTable.FThreshold; }

    // Capacity, load factor, count, then key and item of every entry.
    void WriteProperties(TMarletObjectWriter& Writer) override;
    void ReadProperties(TMarletObjectReader& Reader) override;

private:
    friend class TMarletHashMapIterator;

    struct Entry
    {
        int32_t Hash;
        TMarletObject* Key;
        TMarletObject* Item;
        Entry* Next = nullptr;
    };

    TMarletObject* PutKey(TMarletObject* Key, TMarletObject* AnItem, bool& KeyKept) override;
    Entry* FindEntry(TMarletObject* Key, bool AllowIdentity) const;
    // Unlinks the entry and frees it with its key (when owning keys);
    // returns the item, or nil when FreeObject freed it.
    TMarletObject* RemoveEntry(Entry* AnEntry, bool FreeObject);

    marlet_detail::THashBuckets<Entry> FTable;
    bool FIgnoreEquals = false;
};

// Hash code of a key or item, 0 for nil.
int32_t MarletHashOf(const TMarletObject* AnObject);

void InitializeMarletMaps();
void FinalizeMarletMaps();
