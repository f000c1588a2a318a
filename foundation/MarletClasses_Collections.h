#pragma once
// The abstract collections of the library: collection, list, sequenced list
// and set, with their iterators. Collections hold library objects and may
// own them; they stream their settings and then their items through the
// object writer. The concrete lists are in MarletLists, the hash set in
// MarletSets.
#include "foundation/MarletClasses.h"

#include <functional>
#include <memory>
#include <span>

enum class TDuplicates { dupIgnore, dupAccept, dupError };

class TMarletAbstractList;

// Sets CompareResult below 0, 0 or above 0 as AnItem1 orders before, with or
// after AnItem2.
using TMarletCompareEvent = std::function<void(TMarletAbstractList* Sender, TMarletObject* AnItem1,
                                               TMarletObject* AnItem2, int32_t& CompareResult)>;

class TMarletAbstractIterator
{
public:
    TMarletAbstractIterator() = default;
    TMarletAbstractIterator(const TMarletAbstractIterator&) = delete;
    TMarletAbstractIterator& operator=(const TMarletAbstractIterator&) = delete;
    virtual ~TMarletAbstractIterator();

    virtual bool HasNext() = 0;
    virtual TMarletObject* Next() = 0;
    // Removes the item Next (or Previous) returned last; returns it, or nil
    // when FreeObject freed it.
    virtual TMarletObject* Remove(bool FreeObject) = 0;
};

class TMarletAbstractListIterator : public TMarletAbstractIterator
{
public:
    virtual void Add(TMarletObject* AnItem) = 0;
    virtual bool HasPrevious() = 0;
    virtual int32_t NextIndex() = 0;
    virtual TMarletObject* Previous() = 0;
    virtual int32_t PreviousIndex() = 0;
};

class TMarletAbstractCollection : public TMarletPersistent
{
    MARLET_CLASS(TMarletAbstractCollection, TMarletPersistent)
public:
    TMarletAbstractCollection() = default;
    explicit TMarletAbstractCollection(bool IsItemOwner) : FItemOwner(IsItemOwner) {}
    // Concrete collections clear themselves in their own destructors: the
    // items are reached through virtual operations.
    ~TMarletAbstractCollection() override;

    static std::span<const TMarletPropertyInfo> PublishedProperties();

    bool ItemOwner() const { return FItemOwner; }
    void SetItemOwner(bool Value) { FItemOwner = Value; }

    virtual int32_t GetCount() const = 0;
    int32_t Count() const { return GetCount(); }
    // Clear(ItemOwner).
    void Clear() { Clear(FItemOwner); }
    virtual void Clear(bool FreeObjects);
    // Removes the nil items.
    virtual void Pack();
    virtual bool Add(TMarletObject* AnItem) = 0;
    // Removes the first item that AnItem Equals; returns it, or nil when it
    // was freed or nothing was found.
    virtual TMarletObject* Remove(TMarletObject* AnItem, bool FreeObject);
    virtual bool IsEmpty() const;
    // True when AnItem Equals some item; for nil, when some item is nil.
    virtual bool Contains(TMarletObject* AnItem) const;
    virtual std::unique_ptr<TMarletAbstractIterator> CreateIterator() = 0;

    bool AddAll(TMarletAbstractCollection* OtherItems);
    bool ContainsAll(TMarletAbstractCollection* OtherItems) const;
    // AddAll, then the other collection lets go of its items unfreed.
    bool MoveAll(TMarletAbstractCollection* OtherItems);
    // Removes (unfreed) every own item that the other contains.
    bool RemoveAll(TMarletAbstractCollection* OtherItems);
    // Removes every own item the other lacks, freeing it when owning.
    bool RetainAll(TMarletAbstractCollection* OtherItems);

    // Packs, then the published settings, the count and every item.
    void WriteProperties(TMarletObjectWriter& Writer) override;
    // Clears, then the settings, the count and the items through Add.
    void ReadProperties(TMarletObjectReader& Reader) override;

protected:
    bool FItemOwner = true;
};

// A list: items at indexes 0 … Count - 1, optionally kept sorted.
class TMarletAbstractList : public TMarletAbstractCollection
{
    MARLET_CLASS(TMarletAbstractList, TMarletAbstractCollection)
public:
    using TMarletAbstractCollection::TMarletAbstractCollection;
    using TMarletAbstractCollection::Clear;

    static std::span<const TMarletPropertyInfo> PublishedProperties();

    bool Add(TMarletObject* AnItem) override;
    // Appends, or in a sorted list inserts at the sorted place after applying
    // the Duplicates rule; Index receives the position.
    bool Add(TMarletObject* AnItem, int32_t& Index);
    // Copies of the source list's items, made through each item's class.
    void Assign(const TMarletObject* AnObject) override;
    std::unique_ptr<TMarletAbstractIterator> CreateIterator() override;
    // An iterator positioned before Index.
    virtual std::unique_ptr<TMarletAbstractListIterator> CreateListIterator(int32_t Index);
    bool Contains(TMarletObject* AnItem) const override;

    // OnCompare's result when set, else AnItem1.Compare(AnItem2).
    virtual int32_t CompareItems(TMarletObject* AnItem1, TMarletObject* AnItem2) const;
    // Binary search of a sorted list; Index receives the insert position.
    virtual bool Find(TMarletObject* AnItem, int32_t& Index) const;
    virtual TMarletObject* GetItem(int32_t Index) const = 0;
    TMarletObject* Items(int32_t Index) const { return GetItem(Index); }
    virtual TMarletObject* Delete(int32_t Index, bool FreeObject) = 0;
    virtual void Exchange(int32_t FirstIndex, int32_t SecondIndex);
    virtual void Insert(int32_t Index, TMarletObject* AnItem) = 0;

    int32_t IndexOf(TMarletObject* AnItem) const;
    int32_t LastIndexOf(TMarletObject* AnItem) const;
    bool InsertAll(int32_t Index, TMarletAbstractCollection* OtherItems);
    void Move(int32_t CurIndex, int32_t NewIndex);
    // Orders the items by CompareItems; equal items keep their order.
    void Sort();

    TMarletObject* First() const;
    TMarletObject* Last() const;

    TDuplicates Duplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }
    bool Sorted() const { return FSorted; }
    // Switching it on sorts once; switching it off keeps the order.
    void SetSorted(bool Value);
    const TMarletCompareEvent& OnCompare() const { return FOnCompare; }
    void SetOnCompare(TMarletCompareEvent Handler) { FOnCompare = std::move(Handler); }

protected:
    // "Listenindex überschreitet das Maximum (%d)"
    [[noreturn]] static void RaiseIndexError(int32_t Index);

    TDuplicates FDuplicates = TDuplicates::dupAccept;
    bool FSorted = false;
    TMarletCompareEvent FOnCompare;
};

// A list that reaches its items only through a list iterator.
class TMarletAbstractSequencedList : public TMarletAbstractList
{
    MARLET_CLASS(TMarletAbstractSequencedList, TMarletAbstractList)
public:
    using TMarletAbstractList::TMarletAbstractList;
};

class TMarletAbstractSet : public TMarletAbstractCollection
{
    MARLET_CLASS(TMarletAbstractSet, TMarletAbstractCollection)
public:
    using TMarletAbstractCollection::TMarletAbstractCollection;
};

// The index-based iterator of lists.
class TMarletListIterator : public TMarletAbstractListIterator
{
public:
    TMarletListIterator(TMarletAbstractList* AList, int32_t Index);

    bool HasNext() override;
    TMarletObject* Next() override;
    TMarletObject* Remove(bool FreeObject) override;
    void Add(TMarletObject* AnItem) override;
    bool HasPrevious() override;
    int32_t NextIndex() override;
    TMarletObject* Previous() override;
    int32_t PreviousIndex() override;

private:
    TMarletAbstractList* FList;
    int32_t FNextIndex;
    int32_t FLastIndex = -1;
};
