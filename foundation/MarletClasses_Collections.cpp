/*
 * Implements the shared behaviour of collections, lists and the index-based list iterator on top
 * of a few virtual operations that concrete classes supply. Collection methods walk an iterator
 * from CreateIterator, while list methods rest on GetCount, GetItem, Insert and Delete. A sorted
 * list takes its insert position from Find, which needs the items in CompareItems order.
 * WriteProperties and ReadProperties must stay in step: settings, then the count, then the items.
 */
#include "foundation/MarletClasses_Collections.h"

#include "foundation/MarletRtti.h"
#include "foundation/PlatformErrors.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

// One name per TDuplicates enumerator and in the same order, because the Duplicates property is
// published with this array as its value names.
const char* const kDuplicatesNames[] = {"dupIgnore", "dupAccept", "dupError"};

// The stored form names every item by its class, so only persistent items
// can be written.
TMarletPersistent* AsPersistent(TMarletObject* AnItem)
{
    auto* p = dynamic_cast<TMarletPersistent*>(AnItem);
    // A nil item ends up here too, since dynamic_cast of nil yields nil; WriteProperties therefore
    // packs the collection first.
    if (!p)
        throw platform::EInvalidCast(QStringLiteral("Ungültige Typumwandlung."));
    return p;
}

} // namespace

TMarletAbstractIterator::~TMarletAbstractIterator() = default;

// ---------------------------------------------------------------------------
// TMarletAbstractCollection

TMarletAbstractCollection::~TMarletAbstractCollection() = default;

std::span<const TMarletPropertyInfo> TMarletAbstractCollection::PublishedProperties()
{
    static const TMarletPropertyInfo props[] = {
        MarletProps::Property<TMarletAbstractCollection, &TMarletAbstractCollection::ItemOwner,
                              &TMarletAbstractCollection::SetItemOwner>("ItemOwner"),
    };
    return props;
}

void TMarletAbstractCollection::Clear(bool FreeObjects)
{
    auto it = CreateIterator();
    while (it->HasNext()) {
        it->Next();
        it->Remove(FreeObjects);
    }
}

void TMarletAbstractCollection::Pack()
{
    auto it = CreateIterator();
    while (it->HasNext())
        if (it->Next() == nullptr)
            it->Remove(false);
}

TMarletObject* TMarletAbstractCollection::Remove(TMarletObject* AnItem, bool FreeObject)
{
    auto it = CreateIterator();
    while (it->HasNext()) {
        TMarletObject* item = it->Next();
        if (AnItem ? AnItem->Equals(item) : item == nullptr)
            return it->Remove(FreeObject);
    }
    return nullptr;
}

bool TMarletAbstractCollection::IsEmpty() const
{
    return GetCount() == 0;
}

bool TMarletAbstractCollection::Contains(TMarletObject* AnItem) const
{
    auto it = const_cast<TMarletAbstractCollection*>(this)->CreateIterator();
    while (it->HasNext()) {
        TMarletObject* item = it->Next();
        if (AnItem ? AnItem->Equals(item) : item == nullptr)
            return true;
    }
    return false;
}

// Hands over pointers, so both collections refer to the same objects afterwards and only one of
// them may own them. True means that at least one Add accepted its item.
bool TMarletAbstractCollection::AddAll(TMarletAbstractCollection* OtherItems)
{
    if (!OtherItems)
        return false;
    bool changed = false;
    auto it = OtherItems->CreateIterator();
    while (it->HasNext())
        if (Add(it->Next()))
            changed = true;
    return changed;
}

bool TMarletAbstractCollection::ContainsAll(TMarletAbstractCollection* OtherItems) const
{
    if (!OtherItems)
        return true;
    auto it = OtherItems->CreateIterator();
    while (it->HasNext())
        if (!Contains(it->Next()))
            return false;
    return true;
}

bool TMarletAbstractCollection::MoveAll(TMarletAbstractCollection* OtherItems)
{
    // Moving a collection into itself has to stop here, because the Clear below would drop its own
    // items.
    if (!OtherItems || OtherItems == this)
        return false;
    const bool result = AddAll(OtherItems);
    OtherItems->Clear(false);
    return result;
}

bool TMarletAbstractCollection::RemoveAll(TMarletAbstractCollection* OtherItems)
{
    if (!OtherItems)
        return false;
    bool changed = false;
    auto it = CreateIterator();
    while (it->HasNext())
        if (OtherItems->Contains(it->Next())) {
            it->Remove(false);
            changed = true;
        }
    return changed;
}

// A null OtherItems leaves everything in place, whereas an empty one removes every item, since its
// Contains finds nothing.
bool TMarletAbstractCollection::RetainAll(TMarletAbstractCollection* OtherItems)
{
    if (!OtherItems)
        return false;
    bool changed = false;
    auto it = CreateIterator();
    while (it->HasNext())
        if (!OtherItems->Contains(it->Next())) {
            it->Remove(FItemOwner);
            changed = true;
        }
    return changed;
}

void TMarletAbstractCollection::WriteProperties(TMarletObjectWriter& Writer)
{
    // Nil items must go before GetCount is written: they cannot be stored, and the count has to
    // match the objects that follow.
    Pack();
    inherited::WriteProperties(Writer);
    Writer.WriteLongInt(GetCount());
    auto it = CreateIterator();
    while (it->HasNext())
        Writer.WriteObject(AsPersistent(it->Next()));
}

void TMarletAbstractCollection::ReadProperties(TMarletObjectReader& Reader)
{
    // The old items are cleared under the old FItemOwner, before the stored settings can replace
    // it.
    Clear(FItemOwner);
    inherited::ReadProperties(Reader);
    // Each stored object takes at least its 4-byte identity.
    const int32_t count = Reader.Reader().ReadCount(4);
    for (int32_t i = 0; i < count; ++i)
        Add(Reader.ReadObject());
}

// ---------------------------------------------------------------------------
// TMarletAbstractList

std::span<const TMarletPropertyInfo> TMarletAbstractList::PublishedProperties()
{
    static const TMarletPropertyInfo props[] = {
        MarletProps::Enum<TMarletAbstractList, &TMarletAbstractList::Duplicates, &TMarletAbstractList::SetDuplicates>(
            "Duplicates", "TDuplicates", kDuplicatesNames),
        MarletProps::Property<TMarletAbstractList, &TMarletAbstractList::Sorted, &TMarletAbstractList::SetSorted>(
            "Sorted"),
    };
    return props;
}

void TMarletAbstractList::RaiseIndexError(int32_t Index)
{
    throw EMarletCollectionError(QStringLiteral("Listenindex überschreitet das Maximum (%1)").arg(Index));
}

bool TMarletAbstractList::Add(TMarletObject* AnItem)
{
    int32_t index = 0;
    return Add(AnItem, index);
}

// An unsorted list appends and ignores Duplicates. A sorted one lets Find set Index, so after a
// duplicate ignored with false Index is the position of an equal item. With dupAccept the new item
// goes in front of its equals.
bool TMarletAbstractList::Add(TMarletObject* AnItem, int32_t& Index)
{
    if (!FSorted) {
        Index = GetCount();
    } else if (Find(AnItem, Index)) {
        if (FDuplicates == TDuplicates::dupIgnore)
            return false;
        if (FDuplicates == TDuplicates::dupError)
            throw EMarletCollectionError(QStringLiteral("Keine Duplikate in der Liste erlaubt."));
    }
    Insert(Index, AnItem);
    return true;
}

// Replaces the items by fresh objects, so the two lists share none. This list keeps its own
// Sorted, Duplicates and OnCompare, and Add applies them to the copies. A source that is no list
// goes to the inherited Assign.
void TMarletAbstractList::Assign(const TMarletObject* AnObject)
{
    const auto* source = dynamic_cast<const TMarletAbstractList*>(AnObject);
    if (!source) {
        TMarletObject::Assign(AnObject);
        return;
    }
    if (source == this)
        return;
    Clear(FItemOwner);
    const int32_t count = source->GetCount();
    for (int32_t i = 0; i < count; ++i) {
        TMarletObject* item = source->GetItem(i);
        if (!item) {
            Add(nullptr);
            continue;
        }
        // The copy stays owned here until Add has accepted it; a refused duplicate or an exception
        // in Assign or Add frees it.
        std::unique_ptr<TMarletObject> copy(item->ClassInfo()->Create());
        copy->Assign(item);
        if (Add(copy.get()))
            copy.release();
    }
}

std::unique_ptr<TMarletAbstractIterator> TMarletAbstractList::CreateIterator()
{
    return CreateListIterator(0);
}

std::unique_ptr<TMarletAbstractListIterator> TMarletAbstractList::CreateListIterator(int32_t Index)
{
    return std::make_unique<TMarletListIterator>(this, Index);
}

bool TMarletAbstractList::Contains(TMarletObject* AnItem) const
{
    return IndexOf(AnItem) != -1;
}

// A handler decides alone and also receives nil items. Without one, two nils are equal (0) and nil
// against an object gives -1.
int32_t TMarletAbstractList::CompareItems(TMarletObject* AnItem1, TMarletObject* AnItem2) const
{
    if (FOnCompare) {
        int32_t result = 0;
        FOnCompare(const_cast<TMarletAbstractList*>(this), AnItem1, AnItem2, result);
        return result;
    }
    // A nil item has no Compare of its own: it orders before everything.
    if (!AnItem1)
        return AnItem2 ? -1 : 0;
    return AnItem1->Compare(AnItem2);
}

// The list must already be in CompareItems order. After a hit the search goes on to the left with
// dupAccept and stops otherwise. In 10, 20, 20, 20, 30 a search for 20 first hits index 2:
// dupAccept continues to Index 1, the other modes give 2. A search for 25 returns false with Index
// 4, the place before 30.
bool TMarletAbstractList::Find(TMarletObject* AnItem, int32_t& Index) const
{
    int32_t l = 0;
    int32_t h = GetCount() - 1;
    bool found = false;
    while (l <= h) {
        // Adding as unsigned keeps the sum of two large indexes from overflowing int32_t.
        const int32_t i = int32_t((uint32_t(l) + uint32_t(h)) >> 1);
        const int32_t c = CompareItems(GetItem(i), AnItem);
        if (c < 0) {
            l = i + 1;
        } else {
            h = i - 1;
            if (c == 0) {
                found = true;
                if (FDuplicates != TDuplicates::dupAccept)
                    l = i;
            }
        }
    }
    Index = l;
    return found;
}

// Each Delete is followed at once by an Insert at the same index, so the other index stays valid.
// A B C with Exchange(0, 2) becomes B C, C B C, C B and finally C B A.
void TMarletAbstractList::Exchange(int32_t FirstIndex, int32_t SecondIndex)
{
    if (FirstIndex == SecondIndex)
        return;
    const int32_t count = GetCount();
    if (FirstIndex < 0 || FirstIndex >= count)
        RaiseIndexError(FirstIndex);
    if (SecondIndex < 0 || SecondIndex >= count)
        RaiseIndexError(SecondIndex);
    TMarletObject* first = GetItem(FirstIndex);
    TMarletObject* second = GetItem(SecondIndex);
    Delete(FirstIndex, false);
    Insert(FirstIndex, second);
    Delete(SecondIndex, false);
    Insert(SecondIndex, first);
}

int32_t TMarletAbstractList::IndexOf(TMarletObject* AnItem) const
{
    const int32_t count = GetCount();
    for (int32_t i = 0; i < count; ++i) {
        TMarletObject* item = GetItem(i);
        if (AnItem ? AnItem->Equals(item) : item == nullptr)
            return i;
    }
    return -1;
}

int32_t TMarletAbstractList::LastIndexOf(TMarletObject* AnItem) const
{
    for (int32_t i = GetCount() - 1; i >= 0; --i) {
        TMarletObject* item = GetItem(i);
        if (AnItem ? AnItem->Equals(item) : item == nullptr)
            return i;
    }
    return -1;
}

// Index may equal the count, which appends. The items keep their order and go straight to Insert,
// without the sorted placing and the Duplicates rule of Add.
bool TMarletAbstractList::InsertAll(int32_t Index, TMarletAbstractCollection* OtherItems)
{
    if (!OtherItems)
        return false;
    if (Index < 0 || Index > GetCount())
        RaiseIndexError(Index);
    bool any = false;
    auto it = OtherItems->CreateIterator();
    while (it->HasNext()) {
        Insert(Index++, it->Next());
        any = true;
    }
    return any;
}

// NewIndex counts after the removal: A B C D with Move(0, 2) gives B C A D. The count itself is
// allowed as NewIndex and hands the item to Add.
void TMarletAbstractList::Move(int32_t CurIndex, int32_t NewIndex)
{
    const int32_t count = GetCount();
    if (CurIndex < 0 || CurIndex >= count)
        RaiseIndexError(CurIndex);
    // Checked before the item leaves the list, so a bad index loses nothing.
    if (NewIndex < 0 || NewIndex > count)
        RaiseIndexError(NewIndex);
    TMarletObject* item = Delete(CurIndex, false);
    try {
        if (NewIndex == count) {
            // Add places the item by order when the list is sorted and may refuse it as a
            // duplicate; it then returns to its old index.
            if (!Add(item))
                Insert(CurIndex, item);
        } else {
            Insert(NewIndex, item);
        }
    } catch (...) {
        Insert(CurIndex, item);
        throw;
    }
}

void TMarletAbstractList::Sort()
{
    const int32_t count = GetCount();
    if (count < 2)
        return;
    std::vector<TMarletObject*> items(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        items[size_t(i)] = GetItem(i);

    // The comparison may not be a strict weak ordering: a stable merge sort
    // with the original position as the final tie-break stays inside the
    // range whatever it answers. The list changes only after the order is
    // known, so a raising comparison leaves it as it was.
    std::vector<int32_t> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
        const int32_t c = CompareItems(items[size_t(a)], items[size_t(b)]);
        if (c != 0)
            return c < 0;
        return a < b;
    });

    // Apply the order through Exchange, so that any list class can be sorted.
    std::vector<int32_t> at(static_cast<size_t>(count));  // original index now at a position
    std::vector<int32_t> pos(static_cast<size_t>(count)); // position of an original index
    std::iota(at.begin(), at.end(), 0);
    std::iota(pos.begin(), pos.end(), 0);
    // Before step k, positions 0 to k - 1 are final, and at and pos are inverse to each other. C A
    // B gives the order 1, 2, 0: step 0 exchanges positions 0 and 1 (A C B), step 1 exchanges 1
    // and 2 (A B C), and step 2 finds its item in place.
    for (int32_t k = 0; k < count; ++k) {
        const int32_t wanted = order[size_t(k)];
        const int32_t j = pos[size_t(wanted)];
        if (j == k)
            continue;
        Exchange(k, j);
        const int32_t displaced = at[size_t(k)];
        at[size_t(k)] = wanted;
        at[size_t(j)] = displaced;
        pos[size_t(wanted)] = k;
        pos[size_t(displaced)] = j;
    }
}

TMarletObject* TMarletAbstractList::First() const
{
    return GetCount() > 0 ? GetItem(0) : nullptr;
}

TMarletObject* TMarletAbstractList::Last() const
{
    const int32_t count = GetCount();
    return count > 0 ? GetItem(count - 1) : nullptr;
}

void TMarletAbstractList::SetSorted(bool Value)
{
    if (FSorted == Value)
        return;
    FSorted = Value;
    if (Value)
        Sort();
}

// ---------------------------------------------------------------------------
// TMarletListIterator

TMarletListIterator::TMarletListIterator(TMarletAbstractList* AList, int32_t Index) : FList(AList), FNextIndex(Index)
{
    // Index equal to the count is valid: the iterator then stands behind the last item, ready for
    // Previous.
    if (Index < 0 || Index > AList->GetCount())
        throw EMarletCollectionError(QStringLiteral("Listenindex überschreitet das Maximum (%1)").arg(Index));
}

bool TMarletListIterator::HasNext()
{
    return FNextIndex < FList->GetCount();
}

// The position lies between items: FNextIndex is the one to come, FLastIndex the one just returned
// and the target of Remove.
TMarletObject* TMarletListIterator::Next()
{
    TMarletObject* item = FList->GetItem(FNextIndex);
    FLastIndex = FNextIndex++;
    return item;
}

TMarletObject* TMarletListIterator::Remove(bool FreeObject)
{
    // Without a returned item there is nothing to remove; forgetting the
    // index afterwards keeps a second call from deleting a neighbour.
    if (FLastIndex < 0)
        throw EMarletCollectionError(QStringLiteral("Illegaler Befehlsaufruf."));
    TMarletObject* result = FList->Delete(FLastIndex, FreeObject);
    // After Next the removed item lay before the position, so what follows has moved down by one:
    // in A B C, removing A lowers FNextIndex from 1 to 0, where B now is. After Previous both
    // indexes are equal and FNextIndex already fits.
    if (FLastIndex < FNextIndex)
        --FNextIndex;
    FLastIndex = -1;
    return result;
}

// The new item lands before the position, so Next goes on as before. Remove needs another Next or
// Previous first.
void TMarletListIterator::Add(TMarletObject* AnItem)
{
    FList->Insert(FNextIndex, AnItem);
    ++FNextIndex;
    FLastIndex = -1;
}

bool TMarletListIterator::HasPrevious()
{
    return FNextIndex > 0;
}

int32_t TMarletListIterator::NextIndex()
{
    return FNextIndex;
}

TMarletObject* TMarletListIterator::Previous()
{
    TMarletObject* item = FList->GetItem(FNextIndex - 1);
    --FNextIndex;
    FLastIndex = FNextIndex;
    return item;
}

int32_t TMarletListIterator::PreviousIndex()
{
    return FNextIndex - 1;
}
