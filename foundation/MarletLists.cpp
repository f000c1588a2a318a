/*
 * Implements two index-based object lists, one over a resizable array and one over a doubly linked
 * ring, and registers both classes. The array list keeps its used slots in front, with FCount
 * counting them and FCapacity giving the allocated slots. The linked list does its indexed access,
 * insertion and deletion through a temporary iterator, which alone relinks the nodes and adjusts
 * the count. In both, deletion takes the item out of the list first and then either frees it or
 * hands it back.
 */
#include "foundation/MarletLists.h"

#include "foundation/MarletClassReg.h"

namespace {

[[noreturn]] void RaiseNotFound()
{
    throw EMarletCollectionError(QStringLiteral("Angefordertes Listenelement nicht gefunden."));
}

} // namespace

// ---------------------------------------------------------------------------
// TMarletArrayList

TMarletArrayList::~TMarletArrayList()
{
    Clear();
}

void TMarletArrayList::Clear(bool FreeObjects)
{
    // Going from the last item down spares Delete any shifting. The count must reach zero before
    // SetCapacity(0), which refuses a capacity below it.
    for (int32_t i = FCount - 1; i >= 0; --i)
        Delete(i, FreeObjects);
    SetCapacity(0);
}

// Closes the gaps left by null entries and keeps the order of the rest: A, null, B becomes A, B
// with a count of 2. The capacity stays as it was.
void TMarletArrayList::Pack()
{
    int32_t kept = 0;
    for (int32_t i = 0; i < FCount; ++i)
        if (FItems[size_t(i)])
            FItems[size_t(kept++)] = FItems[size_t(i)];
    for (int32_t i = kept; i < FCount; ++i)
        FItems[size_t(i)] = nullptr;
    FCount = kept;
}

// Null comes back both when the item is not in the list and when it was found and freed, so the
// result does not tell these cases apart.
TMarletObject* TMarletArrayList::Remove(TMarletObject* AnItem, bool FreeObject)
{
    const int32_t index = IndexOf(AnItem);
    return index < 0 ? nullptr : Delete(index, FreeObject);
}

TMarletObject* TMarletArrayList::GetItem(int32_t Index) const
{
    if (Index < 0 || Index >= FCount)
        RaiseIndexError(Index);
    return FItems[size_t(Index)];
}

void TMarletArrayList::SetItem(int32_t Index, TMarletObject* AnItem)
{
    if (Index < 0 || Index >= FCount)
        RaiseIndexError(Index);
    FItems[size_t(Index)] = AnItem;
}

TMarletObject* TMarletArrayList::Delete(int32_t Index, bool FreeObject)
{
    if (Index < 0 || Index >= FCount)
        RaiseIndexError(Index);
    TMarletObject* item = FItems[size_t(Index)];
    FItems[size_t(Index)] = nullptr;
    --FCount;
    for (int32_t i = Index; i < FCount; ++i)
        FItems[size_t(i)] = FItems[size_t(i) + 1];
    // The shift leaves the last pointer in two slots; clearing the spare one keeps unused slots
    // null.
    FItems[size_t(FCount)] = nullptr;
    // The list is already consistent when the item's destructor runs. A freed item is reported as
    // null so that no dangling pointer gets out.
    if (FreeObject && item) {
        delete item;
        return nullptr;
    }
    return item;
}

void TMarletArrayList::Exchange(int32_t FirstIndex, int32_t SecondIndex)
{
    if (FirstIndex < 0 || FirstIndex >= FCount)
        RaiseIndexError(FirstIndex);
    if (SecondIndex < 0 || SecondIndex >= FCount)
        RaiseIndexError(SecondIndex);
    std::swap(FItems[size_t(FirstIndex)], FItems[size_t(SecondIndex)]);
}

void TMarletArrayList::Insert(int32_t Index, TMarletObject* AnItem)
{
    // Index may equal FCount, which appends.
    if (Index < 0 || Index > FCount)
        RaiseIndexError(Index);
    if (FCount == FCapacity)
        Grow();
    // Copies from the end backwards so that no pointer is overwritten before it has moved up.
    for (int32_t i = FCount; i > Index; --i)
        FItems[size_t(i)] = FItems[size_t(i) - 1];
    FItems[size_t(Index)] = AnItem;
    ++FCount;
}

void TMarletArrayList::SetCapacity(int32_t NewCapacity)
{
    // A capacity below the count would cut off items still in use, so it is refused rather than
    // shortening the list.
    if (NewCapacity < FCount || NewCapacity > MaxCapacity)
        throw EMarletCollectionError(QStringLiteral("Kapazität der Liste ist erschöpft (%1)").arg(NewCapacity));
    if (NewCapacity == FCapacity)
        return;
    FItems.resize(size_t(NewCapacity), nullptr);
    if (NewCapacity == 0)
        FItems.shrink_to_fit();
    FCapacity = NewCapacity;
}

// Steps by 4 up to a capacity of 12, then by 16, and above 64 by a quarter: 4, 8, 12, 28, 44, 60,
// 76, 95.
void TMarletArrayList::Grow()
{
    int32_t delta = 4;
    if (FCapacity > 64)
        delta = FCapacity / 4;
    else if (FCapacity > 8)
        delta = 16;
    // Added in 64 bits, since the sum may exceed the 32-bit range.
    const int64_t wanted = int64_t(FCapacity) + delta;
    // Near the limit, take what is left before giving up.
    SetCapacity(wanted > MaxCapacity && FCapacity < MaxCapacity ? MaxCapacity : int32_t(std::min<int64_t>(wanted, INT32_MAX)));
}

// ---------------------------------------------------------------------------
// TMarletLinkedList

TMarletLinkedList::TMarletLinkedList()
{
    // An empty list is a header linked to itself. As the ring has no null links, insertion and
    // removal need no special case for either end.
    FHeader.Next = &FHeader;
    FHeader.Prev = &FHeader;
}

TMarletLinkedList::TMarletLinkedList(bool IsItemOwner) : TMarletAbstractSequencedList(IsItemOwner)
{
    FHeader.Next = &FHeader;
    FHeader.Prev = &FHeader;
}

TMarletLinkedList::~TMarletLinkedList()
{
    Clear();
}

TMarletObject* TMarletLinkedList::GetItem(int32_t Index) const
{
    // The iterator takes a non-const list, but Next only moves the iterator. An index equal to the
    // count passes the constructor and is then refused by Next.
    TMarletLinkedListIterator it(const_cast<TMarletLinkedList*>(this), Index);
    return it.Next();
}

TMarletObject* TMarletLinkedList::Delete(int32_t Index, bool FreeObject)
{
    TMarletLinkedListIterator it(this, Index);
    // Remove acts on the node last returned, so Next has to step over the wanted one first.
    it.Next();
    return it.Remove(FreeObject);
}

void TMarletLinkedList::Insert(int32_t Index, TMarletObject* AnItem)
{
    TMarletLinkedListIterator it(this, Index);
    it.Add(AnItem);
}

std::unique_ptr<TMarletAbstractListIterator> TMarletLinkedList::CreateListIterator(int32_t Index)
{
    return std::make_unique<TMarletLinkedListIterator>(this, Index);
}

// ---------------------------------------------------------------------------
// TMarletLinkedListIterator

TMarletLinkedListIterator::TMarletLinkedListIterator(TMarletLinkedList* AList, int32_t Index)
    : FLinkedList(AList), FNextIndex(Index), FLastReturnedNode(&AList->FHeader)
{
    if (Index < 0 || Index > AList->FCount)
        throw EMarletCollectionError(QStringLiteral("Listenindex überschreitet das Maximum (%1)").arg(Index));
    // Walks from the nearer end. With 10 items, index 3 takes three steps forward from the first
    // node and index 8 two steps back from the header. An index equal to the count stays on the
    // header, the position behind the last item.
    if (Index < AList->FCount / 2) {
        FNextNode = AList->FHeader.Next;
        for (int32_t i = 0; i < Index; ++i)
            FNextNode = FNextNode->Next;
    } else {
        FNextNode = &AList->FHeader;
        for (int32_t i = AList->FCount; i > Index; --i)
            FNextNode = FNextNode->Prev;
    }
}

bool TMarletLinkedListIterator::HasNext()
{
    return FNextIndex != FLinkedList->FCount;
}

TMarletObject* TMarletLinkedListIterator::Next()
{
    if (FNextIndex == FLinkedList->FCount)
        RaiseNotFound();
    FLastReturnedNode = FNextNode;
    FNextNode = FNextNode->Next;
    ++FNextIndex;
    return FLastReturnedNode->Data;
}

TMarletObject* TMarletLinkedListIterator::Previous()
{
    if (FNextIndex == 0)
        RaiseNotFound();
    FNextNode = FNextNode->Prev;
    // Going backwards, the returned node is also the next node; Remove relies on this to tell the
    // two directions apart.
    FLastReturnedNode = FNextNode;
    --FNextIndex;
    return FLastReturnedNode->Data;
}

void TMarletLinkedListIterator::Add(TMarletObject* AnItem)
{
    auto* node = new TMarletListNode;
    node->Data = AnItem;
    // The new node goes in front of the next node, and the index moves along with it. Next
    // therefore still returns what it would have returned before, while Previous returns the new
    // item.
    node->Next = FNextNode;
    node->Prev = FNextNode->Prev;
    FNextNode->Prev->Next = node;
    FNextNode->Prev = node;
    ++FLinkedList->FCount;
    ++FNextIndex;
    FLastReturnedNode = &FLinkedList->FHeader;
}

TMarletObject* TMarletLinkedListIterator::Remove(bool FreeObject)
{
    TMarletListNode* node = FLastReturnedNode;
    // The header as last returned node means there is nothing to remove: no step was taken yet, or
    // an Add or Remove came after it. Each removal thus needs a fresh Next or Previous.
    if (node == &FLinkedList->FHeader)
        throw EMarletCollectionError(QStringLiteral("Illegaler Befehlsaufruf."));
    node->Prev->Next = node->Next;
    node->Next->Prev = node->Prev;
    --FLinkedList->FCount;
    // After Previous the removed node is the next one, so the position moves on to its successor
    // and the index stays. After Next it lay before the position, so the index drops by one.
    if (node == FNextNode)
        FNextNode = node->Next;
    else
        --FNextIndex;
    FLastReturnedNode = &FLinkedList->FHeader;
    TMarletObject* item = node->Data;
    delete node;
    if (FreeObject && item) {
        delete item;
        return nullptr;
    }
    return item;
}

bool TMarletLinkedListIterator::HasPrevious()
{
    return FNextIndex != 0;
}

int32_t TMarletLinkedListIterator::NextIndex()
{
    return FNextIndex;
}

int32_t TMarletLinkedListIterator::PreviousIndex()
{
    return FNextIndex - 1;
}

// ---------------------------------------------------------------------------

void InitializeMarletLists()
{
    ClassRegistry()->AddClass(TMarletArrayList::StaticClassInfo());
    ClassRegistry()->AddClass(TMarletLinkedList::StaticClassInfo());
}

void FinalizeMarletLists()
{
    // Does nothing once the registry is gone; otherwise the classes are removed in the reverse
    // order of their registration.
    if (!TMarletClassRegistry::Exists())
        return;
    ClassRegistry()->RemoveClass(TMarletLinkedList::StaticClassInfo());
    ClassRegistry()->RemoveClass(TMarletArrayList::StaticClassInfo());
}
