#include "foundation/MarletSets.h"

#include "foundation/MarletClassReg.h"
#include "foundation/MarletMaps.h"

#include <cmath>
#include <limits>

namespace {

constexpr int32_t kMaxStoredCapacity = 1 << 24;

[[noreturn]] void RaiseNoEntry()
{
    throw EMarletMapError(QStringLiteral("Angefordertes Listenelement nicht gefunden."));
}

} // namespace

class TMarletHashSetIterator : public TMarletAbstractIterator
{
public:
    explicit TMarletHashSetIterator(TMarletHashSet* ASet) : FSet(ASet), FIndex(ASet->Capacity()) { Advance(); }

    bool HasNext() override { return FNext != nullptr; }

    TMarletObject* Next() override
    {
        if (!FNext)
            RaiseNoEntry();
        FLast = FNext;
        FNext = FNext->Next;
        Advance();
        return FLast->Item;
    }

    TMarletObject* Remove(bool FreeObject) override
    {
        if (!FLast)
            RaiseNoEntry();
        TMarletHashSet::Entry* e = FLast;
        FLast = nullptr;
        return FSet->RemoveEntry(e, FreeObject);
    }

private:
    void Advance()
    {
        while (!FNext && FIndex > 0)
            FNext = FSet->FBuckets[size_t(--FIndex)];
    }

    TMarletHashSet* FSet;
    int32_t FIndex;
    TMarletHashSet::Entry* FNext = nullptr;
    TMarletHashSet::Entry* FLast = nullptr;
};

TMarletHashSet::TMarletHashSet() : TMarletHashSet(16, 0.75) {}

TMarletHashSet::TMarletHashSet(int32_t InitialCapacity, double LoadFactor)
{
    if (InitialCapacity < 0)
        throw EMarletCollectionError(QStringLiteral("InitialCapacity muss größer oder gleich 0 sein."));
    if (!(LoadFactor > 0))
        throw EMarletCollectionError(QStringLiteral("LoadFactor muss größer 0 sein."));
    FLoadFactor = LoadFactor;
    FBuckets.assign(size_t(MarletHashCapacity(InitialCapacity)), nullptr);
    FThreshold = MarletHashThreshold(Capacity(), LoadFactor);
}

TMarletHashSet::~TMarletHashSet()
{
    Clear();
}

void TMarletHashSet::Clear(bool FreeObjects)
{
    if (FCount == 0)
        return;
    for (Entry*& head : FBuckets) {
        Entry* e = head;
        head = nullptr;
        while (e) {
            Entry* next = e->Next;
            if (FreeObjects)
                delete e->Item;
            delete e;
            e = next;
        }
    }
    FCount = 0;
}

bool TMarletHashSet::Add(TMarletObject* AnItem)
{
    if (!AnItem)
        return false;
    const int32_t hash = AnItem->GetHashCode();
    Entry*& head = FBuckets[size_t(uint32_t(hash) & uint32_t(Capacity() - 1))];
    for (Entry* e = head; e; e = e->Next)
        if (e->Hash == hash && e->Item == AnItem)
            return false;
    head = new Entry{hash, AnItem, head};
    if (++FCount >= FThreshold) {
        if (Capacity() >= MaximumCapacity)
            FThreshold = std::numeric_limits<int32_t>::max();
        else
            Resize(Capacity() * 2);
    }
    return true;
}

TMarletObject* TMarletHashSet::RemoveEntry(Entry* AnEntry, bool FreeObject)
{
    Entry** link = &FBuckets[size_t(uint32_t(AnEntry->Hash) & uint32_t(Capacity() - 1))];
    while (*link && *link != AnEntry)
        link = &(*link)->Next;
    if (!*link)
        return nullptr;
    *link = AnEntry->Next;
    --FCount;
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
    for (Entry* e = FBuckets[size_t(uint32_t(hash) & uint32_t(Capacity() - 1))]; e; e = e->Next)
        if (e->Hash == hash && e->Item == AnItem)
            return RemoveEntry(e, FreeObject);
    return nullptr;
}

bool TMarletHashSet::Contains(TMarletObject* AnItem) const
{
    if (!AnItem)
        return false;
    for (Entry* head : FBuckets)
        for (Entry* e = head; e; e = e->Next)
            if (e->Item->Equals(AnItem))
                return true;
    return false;
}

std::unique_ptr<TMarletAbstractIterator> TMarletHashSet::CreateIterator()
{
    return std::make_unique<TMarletHashSetIterator>(this);
}

void TMarletHashSet::Resize(int32_t NewCapacity)
{
    std::vector<Entry*> buckets(size_t(NewCapacity), nullptr);
    for (Entry* head : FBuckets) {
        Entry* e = head;
        while (e) {
            Entry* next = e->Next;
            Entry*& target = buckets[size_t(uint32_t(e->Hash) & uint32_t(NewCapacity - 1))];
            e->Next = target;
            target = e;
            e = next;
        }
    }
    FBuckets.swap(buckets);
    FThreshold = MarletHashThreshold(NewCapacity, FLoadFactor);
}

void TMarletHashSet::WriteProperties(TMarletObjectWriter& Writer)
{
    Writer.WriteLongInt(Capacity());
    Writer.WriteDouble(FLoadFactor);
    inherited::WriteProperties(Writer);
}

void TMarletHashSet::ReadProperties(TMarletObjectReader& Reader)
{
    const int32_t capacity = Reader.ReadLongInt();
    const double loadFactor = Reader.ReadDouble();
    if (capacity < 1 || capacity > kMaxStoredCapacity || (capacity & (capacity - 1)) != 0)
        throw EMarletReaderError(QStringLiteral("Ungültige Kapazität der Hashtabelle (%1).").arg(capacity));
    if (!(loadFactor > 0) || !std::isfinite(loadFactor))
        throw EMarletReaderError(QStringLiteral("Ungültiger Füllfaktor der Hashtabelle (%1).").arg(loadFactor));
    FLoadFactor = loadFactor;
    Resize(capacity);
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
