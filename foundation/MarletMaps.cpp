/*
 * Stores item pointers under key objects in a chained hash table, wrapping int32, string and GUID
 * keys in key objects so that they take the same path. Lookups by key meet in FindEntry,
 * insertions in PutKey and single removals, the iterator's included, in RemoveEntry. FKeyOwner
 * decides whether keys are deleted, while freeing items is chosen call by call. A key is hashed
 * once at insertion, so a stored key must not change its hash or equality.
 */
#include "foundation/MarletMaps.h"

#include "foundation/MarletClassReg.h"
#include "foundation/MarletTypes.h"
#include "foundation/PlatformErrors.h"

#include <cmath>
#include <limits>

namespace {

[[noreturn]] void RaiseNoMapEntry()
{
    throw EMarletMapError(QStringLiteral("Angefordertes Listenelement nicht gefunden."));
}

// Nil passes through as nil, but an object that is not a TMarletPersistent raises, so it cannot
// silently be written as nil.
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

// The unique_ptr guards the box while PutKey runs and frees it when a map that does not own its
// keys had no use for it. For example, after Put(7, A) a Put(7, B) finds an equal key; an owning
// map has then deleted the new box itself, and release() prevents a second delete.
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

// The box serves only for the search; the key that gets deleted is the stored one, so the stack
// object is never freed.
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
    // Advance runs once here so that FNext is set before HasNext or Take looks at it. The map is
    // held by raw pointer and must outlive the iterator.
    explicit TMarletHashMapIterator(TMarletHashMap* AMap) : FMap(AMap), FIndex(AMap->Capacity())
    {
        FMap->FTable.Advance(FIndex, FNext);
    }

    using TMarletAbstractMapIterator::Next;

    bool HasNext() override { return FNext != nullptr; }

    void Next(TMarletObject*& Key, TMarletObject*& AnItem) override
    {
        TMarletHashMap::Entry* e = Take();
        Key = e->Key;
        AnItem = e->Item;
    }

    // NextItem and NextKey each consume an entry, so calling both in turn gives the item of one
    // entry and the key of the following one.
    TMarletObject* NextItem() override { return Take()->Item; }
    TMarletObject* NextKey() override { return Take()->Key; }

    TMarletObject* Remove(bool FreeObject) override
    {
        if (!FLast)
            RaiseNoMapEntry();
        TMarletHashMap::Entry* e = FLast;
        // Cleared before the entry is freed, so a second Remove without a step in between raises
        // instead of using a dead pointer.
        FLast = nullptr;
        return FMap->RemoveEntry(e, FreeObject);
    }

private:
    TMarletHashMap::Entry* Take()
    {
        if (!FNext)
            RaiseNoMapEntry();
        TMarletHashMap::Entry* e = FNext;
        FLast = e;
        // The successor is fetched before e is handed out, so Remove can free e without breaking
        // the walk. Removing through the map itself may free the very entry FNext points to.
        FNext = e->Next;
        FMap->FTable.Advance(FIndex, FNext);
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
    FTable.CheckArguments<EMarletMapError>(InitialCapacity, LoadFactor);
    FTable.Init(InitialCapacity, LoadFactor);
}

TMarletHashMap::~TMarletHashMap()
{
    // Has to run in this destructor: from the base class destructor the virtual Clear(bool) would
    // no longer reach this class.
    Clear();
}

TMarletHashMap::Entry* TMarletHashMap::FindEntry(TMarletObject* Key, bool AllowIdentity) const
{
    const int32_t hash = MarletHashOf(Key);
    // The stored hash is tested first, which spares the Equals call for unrelated keys in the same
    // chain. The hash must match even when AllowIdentity accepts the same instance.
    for (Entry* e = FTable.Head(hash); e; e = e->Next)
        if (e->Hash == hash && ((AllowIdentity && e->Key == Key) || (Key && Key->Equals(e->Key))))
            return e;
    return nullptr;
}

void TMarletHashMap::Clear(bool FreeObjects)
{
    if (FTable.FCount == 0)
        return;
    // Each entry deletes its own item without looking for repeats, so items to be freed must be
    // stored under one key only.
    FTable.ReleaseAll([&](Entry* e) {
        if (FreeObjects)
            delete e->Item;
        if (FKeyOwner)
            delete e->Key;
        delete e;
    });
}

TMarletObject* TMarletHashMap::Get(TMarletObject* Key) const
{
    if (FTable.FCount == 0)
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
        // Only the item changes; the entry keeps its key and hash, and the old item goes to the
        // caller even when FItemOwner is set.
        e->Item = AnItem;
        KeyKept = e->Key == Key;
        // The stored key stays; the one passed in goes, unless it is the
        // stored key itself.
        if (FKeyOwner && !KeyKept)
            delete Key;
        return old;
    }
    FTable.Link(new Entry{MarletHashOf(Key), Key, AnItem});
    KeyKept = true;
    return nullptr;
}

TMarletObject* TMarletHashMap::RemoveEntry(Entry* AnEntry, bool FreeObject)
{
    // Unlinking comes first, so nothing is deleted when the table does not hold the entry.
    if (!FTable.Unlink(AnEntry))
        return nullptr;
    TMarletObject* item = AnEntry->Item;
    if (FKeyOwner)
        delete AnEntry->Key;
    delete AnEntry;
    // The caller's flag decides here, not FItemOwner. Nil is also the result for a missing key or
    // a stored nil, so it does not prove a removal.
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
    bool found = false;
    // The callback cannot stop the walk, so found only spares further Equals calls. A nil entry
    // matches only a nil AnItem.
    FTable.ForEach([&](const Entry* e) {
        if (!found && (e->Item ? e->Item->Equals(AnItem) : AnItem == nullptr))
            found = true;
    });
    return found;
}

std::unique_ptr<TMarletAbstractMapIterator> TMarletHashMap::CreateIterator()
{
    return std::make_unique<TMarletHashMapIterator>(this);
}

void TMarletHashMap::WriteProperties(TMarletObjectWriter& Writer)
{
    FTable.WriteShape(Writer);
    Writer.WriteLongInt(FTable.FCount);
    FTable.ForEach([&](const Entry* e) {
        Writer.WriteObject(PersistentOrNil(e->Key));
        Writer.WriteObject(PersistentOrNil(e->Item));
    });
}

void TMarletHashMap::ReadProperties(TMarletObjectReader& Reader)
{
    FTable.ReadShape(Reader);
    Clear(FItemOwner);
    // Each entry takes at least the two 4-byte identities of key and item.
    const int32_t count = Reader.Reader().ReadCount(8);
    // Entries are added one at a time: if a later one raises, those before it stay in the map and
    // the old contents are already gone.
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
