#pragma once
// The two concrete lists: TMarletArrayList, an array of item references that
// most of the program's lists derive from, and TMarletLinkedList, a doubly
// linked circle of nodes through a header.
#include "foundation/MarletClasses_Collections.h"

#include <vector>

class TMarletArrayList : public TMarletAbstractList
{
    MARLET_CLASS(TMarletArrayList, TMarletAbstractList)
public:
    // The largest capacity a list can have.
    static constexpr int32_t MaxCapacity = 134217727;

    TMarletArrayList() = default;
    explicit TMarletArrayList(bool IsItemOwner) : TMarletAbstractList(IsItemOwner) {}
    ~TMarletArrayList() override;

    using TMarletAbstractList::Add;
    using TMarletAbstractList::Clear;

    int32_t GetCount() const override { return FCount; }
    // Deletes from the last item to the first, then drops the capacity to 0.
    void Clear(bool FreeObjects) override;
    void Pack() override;
    TMarletObject* Remove(TMarletObject* AnItem, bool FreeObject) override;
    TMarletObject* GetItem(int32_t Index) const override;
    TMarletObject* Delete(int32_t Index, bool FreeObject) override;
    void Exchange(int32_t FirstIndex, int32_t SecondIndex) override;
    void Insert(int32_t Index, TMarletObject* AnItem) override;
    // Stores without freeing the item it replaces.
    virtual void SetItem(int32_t Index, TMarletObject* AnItem);

    int32_t Capacity() const { return FCapacity; }
    // Raises "Kapazität der Liste ist erschöpft (%d)" below Count or above MaxCapacity.
    void SetCapacity(int32_t NewCapacity);

protected:
    void Grow();

    std::vector<TMarletObject*> FItems; // FCapacity slots, FCount in use
    int32_t FCount = 0;
    int32_t FCapacity = 0;
};

struct TMarletListNode
{
    TMarletObject* Data = nullptr;
    TMarletListNode* Next = nullptr;
    TMarletListNode* Prev = nullptr;
};

class TMarletLinkedList : public TMarletAbstractSequencedList
{
    MARLET_CLASS(TMarletLinkedList, TMarletAbstractSequencedList)
public:
    TMarletLinkedList();
    explicit TMarletLinkedList(bool IsItemOwner);
    ~TMarletLinkedList() override;

    using TMarletAbstractList::Add;
    using TMarletAbstractList::Clear;

    int32_t GetCount() const override { return FCount; }
    TMarletObject* GetItem(int32_t Index) const override;
    TMarletObject* Delete(int32_t Index, bool FreeObject) override;
    void Insert(int32_t Index, TMarletObject* AnItem) override;
    std::unique_ptr<TMarletAbstractListIterator> CreateListIterator(int32_t Index) override;

private:
    friend class TMarletLinkedListIterator;

    TMarletListNode FHeader; // never an item; an empty list links it to itself
    int32_t FCount = 0;
};

class TMarletLinkedListIterator : public TMarletAbstractListIterator
{
public:
    // Index from 0 to Count; walks from the nearer end.
    TMarletLinkedListIterator(TMarletLinkedList* AList, int32_t Index);

    bool HasNext() override;
    TMarletObject* Next() override;
    TMarletObject* Remove(bool FreeObject) override;
    void Add(TMarletObject* AnItem) override;
    bool HasPrevious() override;
    int32_t NextIndex() override;
    TMarletObject* Previous() override;
    int32_t PreviousIndex() override;

private:
    TMarletLinkedList* FLinkedList;
    TMarletListNode* FNextNode;
    int32_t FNextIndex;
    TMarletListNode* FLastReturnedNode; // the header when there is none
};

void InitializeMarletLists();
void FinalizeMarletLists();
