#include "foundation/MarletMaps.h"

#include "foundation/MarletClassReg.h"
#include "foundation/MarletTypes.h"
#include "foundation/PlatformErrors.h"

#include <cmath>
#include <limits>

namespace {

// The largest table a stream may ask for: a stored capacity beyond it is
// rejected before anything is allocated.
constexpr int32_t kMaxStoredCapacity = 1 << 24;

[[noreturn]] void RaiseNoEntry()
{
    throw EMarletMapError(QStringLiteral("Angefordertes Listenelement nicht gefunden."));
}

TMarletPersistent* PersistentOrNil(TMarletObject* AnObject)
{
    if (!AnObject)
        return nullptr;
    auto* p = dynamic_cast<TMarletPersistent*>(AnObject);
    if (!p)
        throw platform::EInvalidCast(QStringLiteral("Ungültige Typumwandlung."));
    return p;
}

} // namespace

int32_t MarletHashOf(const TMarletObject* AnObject)
{
    return AnObject ? AnObject->GetHashCode() : 0;
}

int32_t MarletHashCapacity(int32_t InitialCapacity)
{
    const int32_t wanted = std::min(InitialCapacity, TMarletHashMap::MaximumCapacity);
    int32_t capacity = 1;
    while (capacity < wanted)
        capacity <<= 1;
    return capacity;
}

int32_t MarletHashThreshold(int32_t Capacity, double LoadFactor)
{
    const double t = std::trunc(double(Capacity) * LoadFactor);
    if (!(t < double(std::numeric_limits<int32_t>::max())))
        return std::numeric_limits<int32_t>::max();
    return int32_t(t);
}

// ---------------------------------------------------------------------------
// TMarletAbstractMapIterator

TMarletAbstractMapIterator::~TMarletAbstractMapIterator() = default;

void TMarletAbstractMapIterator::Next(int32_t& Key, TMarletObject*& AnItem)
{
    TMarletObject* key = nullptr;
    Next(key, AnItem);
    if (auto* box = dynamic_cast<TMarletLongInt*>(key))
        Key = box->Value();
}

void TMarletAbstractMapIterator::Next(QString& Key, TMarletObject*& AnItem)
{
    TMarletObject* key = nullptr;
    Next(key, AnItem);
    if (auto* box = dynamic_cast<TMarletString*>(key))
        Key = box->Value();
}

// ---------------------------------------------------------------------------
// TMarletAbstractMap

bool TMarletAbstractMap::IsEmpty() const
{
    return GetCount() == 0;
}

TMarletObject* TMarletAbstractMap::PutBox(std::unique_ptr<TMarletObject> Key, TMarletObject* AnItem)
{
    bool kept = false;
    TMarletObject* result = PutKey(Key.get(), AnItem, kept);
    if (kept || FKeyOwner)
        Key.release(); // kept, or already freed by the map
    return result;
}

TMarletObject* TMarletAbstractMap::Get(int32_t Key) const
{
    TMarletLongInt box(Key);
    return Get(&box);
}

TMarletObject* TMarletAbstractMap::Get(const QString& Key) const
{
    TMarletString box(Key);
    return Get(&box);
}

TMarletObject* TMarletAbstractMap::Get(const TGUID& Key) const
{
    MarletTypes::TMarletGuid box(Key);
    return Get(&box);
}

TMarletObject* TMarletAbstractMap::Put(int32_t Key, TMarletObject* AnItem)
{
    return PutBox(std::make_unique<TMarletLongInt>(Key), AnItem);
}

TMarletObject* TMarletAbstractMap::Put(const QString& Key, TMarletObject* AnItem)
{
    return PutBox(std::make_unique<TMarletString>(Key), AnItem);
}

TMarletObject* TMarletAbstractMap::Put(const TGUID& Key, TMarletObject* AnItem)
{
    return PutBox(std::make_unique<MarletTypes::TMarletGuid>(Key), AnItem);
}

TMarletObject* TMarletAbstractMap::Remove(int32_t Key, bool FreeObject)
{
    TMarletLongInt box(Key);
    return Remove(&box, FreeObject);
}

TMarletObject* TMarletAbstractMap::Remove(const QString& Key, bool FreeObject)
{
    TMarletString box(Key);
    return Remove(&box, FreeObject);
}

TMarletObject* TMarletAbstractMap::Remove(const TGUID& Key, bool FreeObject)
{
    MarletTypes::TMarletGuid box(Key);
    return Remove(&box, FreeObject);
}

bool TMarletAbstractMap::ContainsKey(int32_t Key) const
{
    TMarletLongInt box(Key);
    return ContainsKey(&box);
}

bool TMarletAbstractMap::ContainsKey(const QString& Key) const
{
    TMarletString box(Key);
    return ContainsKey(&box);
}

bool TMarletAbstractMap::ContainsKey(const TGUID& Key) const
{
    MarletTypes::TMarletGuid box(Key);
    return ContainsKey(&box);
}

// ---------------------------------------------------------------------------
// TMarletHashMapIterator

class TMarletHashMapIterator : public TMarletAbstractMapIterator
{
public:
    explicit TMarletHashMapIterator(TMarletHashMap* AMap) : FMap(AMap), FIndex(AMap->Capacity()) { Advance(); }

    using TMarletAbstractMapIterator::Next;

    bool HasNext() override { return FNext != nullptr; }

    void Next(TMarletObject*& Key, TMarletObject*& AnItem) override
    {
        TMarletHashMap::Entry* e = Take();
        Key = e->Key;
        AnItem = e->Item;
    }

    TMarletObject* NextItem() override { return Take()->Item; }
    TMarletObject* NextKey() override { return Take()->Key; }

    TMarletObject* Remove(bool FreeObject) override
    {
        if (!FLast)
            RaiseNoEntry();
        TMarletHashMap::Entry* e = FLast;
        FLast = nullptr;
        return FMap->RemoveEntry(e, FreeObject);
    }

private:
    // Highest bucket first, each chain from its front; one entry in advance.
    void Advance()
    {
        while (!FNext && FIndex > 0)
            FNext = FMap->FBuckets[size_t(--FIndex)];
    }

    TMarletHashMap::Entry* Take()
    {
        if (!FNext)
            RaiseNoEntry();
        TMarletHashMap::Entry* e = FNext;
        FLast = e;
        FNext = e->Next;
        Advance();
        return e;
    }

    TMarletHashMap* FMap;
    int32_t FIndex;
    TMarletHashMap::Entry* FNext = nullptr;
    TMarletHashMap::Entry* FLast = nullptr;
};

// ---------------------------------------------------------------------------
// TMarletHashMap

TMarletHashMap::TMarletHashMap() : TMarletHashMap(16, 0.75) {}

TMarletHashMap::TMarletHashMap(int32_t InitialCapacity, double LoadFactor)
{
    if (InitialCapacity < 0)
        throw EMarletMapError(QStringLiteral("InitialCapacity muss größer oder gleich 0 sein."));
    if (!(LoadFactor > 0))
        throw EMarletMapError(QStringLiteral("LoadFactor muss größer 0 sein."));
    FLoadFactor = LoadFactor;
    FBuckets.assign(size_t(MarletHashCapacity(InitialCapacity)), nullptr);
    FThreshold = MarletHashThreshold(Capacity(), LoadFactor);
}

TMarletHashMap::~TMarletHashMap()
{
    Clear();
}

TMarletHashMap::Entry* TMarletHashMap::FindEntry(TMarletObject* Key, bool AllowIdentity) const
{
    const int32_t hash = MarletHashOf(Key);
    for (Entry* e = FBuckets[size_t(uint32_t(hash) & uint32_t(Capacity() - 1))]; e; e = e->Next)
        if (e->Hash == hash && ((AllowIdentity && e->Key == Key) || (Key && Key->Equals(e->Key))))
            return e;
    return nullptr;
}

void TMarletHashMap::Clear(bool FreeObjects)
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
            if (FKeyOwner)
                delete e->Key;
            delete e;
            e = next;
        }
    }
    FCount = 0;
}

TMarletObject* TMarletHashMap::Get(TMarletObject* Key) const
{
    if (FCount == 0)
        return nullptr;
    Entry* e = FindEntry(Key, FIgnoreEquals);
    return e ? e->Item : nullptr;
}

TMarletObject* TMarletHashMap::Put(TMarletObject* Key, TMarletObject* AnItem)
{
    bool kept = false;
    return PutKey(Key, AnItem, kept);
}

TMarletObject* TMarletHashMap::PutKey(TMarletObject* Key, TMarletObject* AnItem, bool& KeyKept)
{
    if (Entry* e = FindEntry(Key, false)) {
        TMarletObject* old = e->Item;
        e->Item = AnItem;
        KeyKept = e->Key == Key;
        // The stored key stays; the one passed in goes, unless it is the
        // stored key itself.
        if (FKeyOwner && !KeyKept)
            delete Key;
        return old;
    }
    const int32_t hash = MarletHashOf(Key);
    Entry*& head = FBuckets[size_t(uint32_t(hash) & uint32_t(Capacity() - 1))];
    head = new Entry{hash, Key, AnItem, head};
    KeyKept = true;
    if (++FCount >= FThreshold) {
        if (Capacity() >= MaximumCapacity)
            FThreshold = std::numeric_limits<int32_t>::max();
        else
            Resize(Capacity() * 2);
    }
    return nullptr;
}

TMarletObject* TMarletHashMap::RemoveEntry(Entry* AnEntry, bool FreeObject)
{
    Entry** link = &FBuckets[size_t(uint32_t(AnEntry->Hash) & uint32_t(Capacity() - 1))];
    while (*link && *link != AnEntry)
        link = &(*link)->Next;
    if (!*link)
        return nullptr;
    *link = AnEntry->Next;
    --FCount;
    TMarletObject* item = AnEntry->Item;
    if (FKeyOwner)
        delete AnEntry->Key;
    delete AnEntry;
    if (FreeObject) {
        delete item;
        return nullptr;
    }
    return item;
}

TMarletObject* TMarletHashMap::Remove(TMarletObject* Key, bool FreeObject)
{
    Entry* e = FindEntry(Key, false);
    return e ? RemoveEntry(e, FreeObject) : nullptr;
}

bool TMarletHashMap::ContainsKey(TMarletObject* Key) const
{
    return FindEntry(Key, false) != nullptr;
}

bool TMarletHashMap::ContainsItem(TMarletObject* AnItem) const
{
    for (Entry* head : FBuckets)
        for (Entry* e = head; e; e = e->Next)
            if (e->Item ? e->Item->Equals(AnItem) : AnItem == nullptr)
                return true;
    return false;
}

std::unique_ptr<TMarletAbstractMapIterator> TMarletHashMap::CreateIterator()
{
    return std::make_unique<TMarletHashMapIterator>(this);
}

void TMarletHashMap::Resize(int32_t NewCapacity)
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

void TMarletHashMap::WriteProperties(TMarletObjectWriter& Writer)
{
    Writer.WriteLongInt(Capacity());
    Writer.WriteDouble(FLoadFactor);
    Writer.WriteLongInt(FCount);
    TMarletHashMapIterator it(this);
    while (it.HasNext()) {
        TMarletObject* key = nullptr;
        TMarletObject* item = nullptr;
        it.Next(key, item);
        Writer.WriteObject(PersistentOrNil(key));
        Writer.WriteObject(PersistentOrNil(item));
    }
}

void TMarletHashMap::ReadProperties(TMarletObjectReader& Reader)
{
    const int32_t capacity = Reader.ReadLongInt();
    const double loadFactor = Reader.ReadDouble();
    if (capacity < 1 || capacity > kMaxStoredCapacity || (capacity & (capacity - 1)) != 0)
        throw EMarletReaderError(QStringLiteral("Ungültige Kapazität der Hashtabelle (%1).").arg(capacity));
    if (!(loadFactor > 0) || !std::isfinite(loadFactor))
        throw EMarletReaderError(QStringLiteral("Ungültiger Füllfaktor der Hashtabelle (%1).").arg(loadFactor));
    FLoadFactor = loadFactor;
    Resize(capacity);
    Clear(FItemOwner);
    // Each entry takes at least the two 4-byte identities of key and item.
    const int32_t count = Reader.Reader().ReadCount(8);
    for (int32_t i = 0; i < count; ++i) {
        TMarletObject* key = Reader.ReadObject();
        TMarletObject* item = Reader.ReadObject();
        // A key stored twice would replace an entry and free objects the
        // reader may still hand out by identity: refuse the stream instead.
        if (ContainsKey(key))
            throw EMarletReaderError(QStringLiteral("Schlüssel der Hashtabelle ist doppelt vorhanden."));
        Put(key, item);
    }
}

void InitializeMarletMaps()
{
    ClassRegistry()->AddClass(TMarletHashMap::StaticClassInfo());
}

void FinalizeMarletMaps()
{
    if (TMarletClassRegistry::Exists())
        ClassRegistry()->RemoveClass(TMarletHashMap::StaticClassInfo());
}
