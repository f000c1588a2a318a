#pragma once
// The hash set: distinct object instances in a chained hash table over
// GetHashCode; two distinct objects that are Equals are both kept.
#include "foundation/MarletClasses_Collections.h"
#include "foundation/MarletHashTable.h"

#include <vector>

class TMarletHashSet : public TMarletAbstractSet
{
    MARLET_CLASS(TMarletHashSet, TMarletAbstractSet)
public:
    // Capacity 16, load factor 0.75.
    TMarletHashSet();
    explicit TMarletHashSet(int32_t InitialCapacity, double LoadFactor = 0.75);
    ~TMarletHashSet() override;

    using TMarletAbstractCollection::Clear;

    int32_t GetCount() const override { return FTable.FCount; }
    void Clear(bool FreeObjects) override;
    // False for nil and for an instance already held.
    bool Add(TMarletObject* AnItem) override;
    // Removes that very instance; nil when it is not held or was freed.
    TMarletObject* Remove(TMarletObject* AnItem, bool FreeObject) override;
    // True when some held item Equals AnItem (scans the whole table).
    bool Contains(TMarletObject* AnItem) const override;
    std::unique_ptr<TMarletAbstractIterator> CreateIterator() override;

    int32_t Capacity() const { return FTable.Capacity(); }
    double LoadFactor() const { return FTable.FLoadFactor; }
    int32_t Threshold() const { return FTable.FThreshold; }

    // Capacity and load factor, then the collection form.
    void WriteProperties(TMarletObjectWriter& Writer) override;
    void ReadProperties(TMarletObjectReader& Reader) override;

private:
    friend class TMarletHashSetIterator;

    struct Entry
    {
        int32_t Hash;
        TMarletObject* Item;
        Entry* Next = nullptr;
    };

    TMarletObject* RemoveEntry(Entry* AnEntry, bool FreeObject);

    marlet_detail::THashBuckets<Entry> FTable;
};

void InitializeMarletSets();
void FinalizeMarletSets();
