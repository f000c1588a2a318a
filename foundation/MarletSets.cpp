/*
 * Keeps distinct object instances in a chained hash table whose bucket work is left to FTable. Add
 * and Remove look an item up by its hash and then by its address, and single removals, also those
 * of the iterator, end in RemoveEntry, which unlinks an entry before deleting it. The set owns its
 * entries, while the items are freed only when the caller asks for it. The hash is stored at Add,
 * so an item whose hash code changes while it is held is no longer found by Remove.
 */
#include "foundation/MarletSets.h"

#include "foundation/MarletClassReg.h"
#include "foundation/MarletMaps.h"

#include <cmath>
#include <limits>

namespace {

[[noreturn]] void RaiseNoSetEntry()
{
    throw EMarletMapError(QStringLiteral("Angefordertes Listenelement nicht gefunden."));
}

} // namespace

// Stays one entry ahead of the caller: FNext is already found when Next hands out FLast, so
// removing FLast does not touch the entry the walk needs next.
class TMarletHashSetIterator : public TMarletAbstractIterator
{
public:
    explicit TMarletHashSetIterator(TMarletHashSet* ASet) : FSet(ASet), FIndex(ASet->Capacity())
    {
        FSet->FTable.Advance(FIndex, FNext);
    }

    bool HasNext() override { return FNext != nullptr; }

    TMarletObject* Next() override
    {
        if (!FNext)
            RaiseNoSetEntry();
        FLast = FNext;
        FNext = FNext->Next;
        FSet->FTable.Advance(FIndex, FNext);
        return FLast->Item;
    }

    TMarletObject* Remove(bool FreeObject) override
    {
        if (!FLast)
            RaiseNoSetEntry();
        // FLast is cleared before the entry is deleted, so a second Remove without a Next in
        // between raises instead of using a freed entry.
        TMarletHashSet::Entry* e = FLast;
        FLast = nullptr;
        return FSet->RemoveEntry(e, FreeObject);
    }

private:
    TMarletHashSet* FSet;
    int32_t FIndex;
    TMarletHashSet::Entry* FNext = nullptr;
    TMarletHashSet::Entry* FLast = nullptr;
};

TMarletHashSet::TMarletHashSet() : TMarletHashSet(16, 0.75) {}

TMarletHashSet::TMarletHashSet(int32_t InitialCapacity, double LoadFactor)
{
    FTable.CheckArguments<EMarletCollectionError>(InitialCapacity, LoadFactor);
    FTable.Init(InitialCapacity, LoadFactor);
}

TMarletHashSet::~TMarletHashSet()
{
    Clear();
}

void TMarletHashSet::Clear(bool FreeObjects)
{
    if (FTable.FCount == 0)
        return;
    FTable.ReleaseAll([&](Entry* e) {
        if (FreeObjects)
            delete e->Item;
        delete e;
    });
}

bool TMarletHashSet::Add(TMarletObject* AnItem)
{
    if (!AnItem)
        return false;
    const int32_t hash = AnItem->GetHashCode();
    // Comparing the stored hash first skips most strangers in the chain; the address then decides.
    for (Entry* e = FTable.Head(hash); e; e = e->Next)
        if (e->Hash == hash && e->Item == AnItem)
            return false;
    FTable.Link(new Entry{hash, AnItem});
    return true;
}

TMarletObject* TMarletHashSet::RemoveEntry(Entry* AnEntry, bool FreeObject)
{
    // An entry that the table does not hold is left undeleted and gives nil.
    if (!FTable.Unlink(AnEntry))
        return nullptr;
    TMarletObject* item = AnEntry->Item;
    delete AnEntry;
    if (FreeObject) {
        delete item;
        return nullptr;
    }
    return item;
}

TMarletObject* TMarletHashSet::Remove(TMarletObject* AnItem, bool FreeObject)
{
    if (!AnItem)
        return nullptr;
    const int32_t hash = AnItem->GetHashCode();
    for (Entry* e = FTable.Head(hash); e; e = e->Next)
        if (e->Hash == hash && e->Item == AnItem)
            return RemoveEntry(e, FreeObject);
    return nullptr;
}

bool TMarletHashSet::Contains(TMarletObject* AnItem) const
{
    if (!AnItem)
        return false;
    bool found = false;
    // The callback cannot stop the walk, so the flag only saves the Equals calls after the first
    // hit.
    FTable.ForEach([&](const Entry* e) {
        if (!found && e->Item->Equals(AnItem))
            found = true;
    });
    return found;
}

std::unique_ptr<TMarletAbstractIterator> TMarletHashSet::CreateIterator()
{
    return std::make_unique<TMarletHashSetIterator>(this);
}

void TMarletHashSet::WriteProperties(TMarletObjectWriter& Writer)
{
    // The shape comes before the items, and ReadProperties has to take them in the same order.
    FTable.WriteShape(Writer);
    inherited::WriteProperties(Writer);
}

void TMarletHashSet::ReadProperties(TMarletObjectReader& Reader)
{
    FTable.ReadShape(Reader);
    inherited::ReadProperties(Reader);
}

void InitializeMarletSets()
{
    ClassRegistry()->AddClass(TMarletHashSet::StaticClassInfo());
}

void FinalizeMarletSets()
{
    if (TMarletClassRegistry::Exists())
        ClassRegistry()->RemoveClass(TMarletHashSet::StaticClassInfo());
}
