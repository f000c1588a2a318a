#pragma once
// Persistent data objects: the tree of objects with GUID identity that every
// stored document of the system is made of, the lists that own or refer to
// them, the registries that re-create and find them, the abstract writer and
// reader through which each class streams its fields, the change log that
// records every operation on a stored tree, and the storage at its root.
//
// Creation and release. C++ cannot dispatch virtually from constructors and
// destructors, so data objects are never built with new or freed with delete:
//
//     auto* item = NewDataObject<TToyItem>(list);     // InitProperties, creation logged
//     auto* list = NewDataList<TMarletDataList>(owner, true);
//     item->Free();                                   // release logged, FreeProperties
//
// Every stored class declares its class record with MARLET_DATA_CLASS; the
// record's factory builds an instance whose construction is then completed
// (registration, InitProperties, creation record) by the caller-independent
// path. TMarletDataPtr holds one in a local or a single member.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cassert>
#include <cstdint>
#include <functional>
#include <memory>
#include <shared_mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "foundation/MarletClasses.h"
#include "foundation/MarletDateTime.h"
#include "foundation/MarletExceptions.h"
#include "foundation/MarletGuid.h"
#include "foundation/MarletGuidTable.h"
#include "foundation/PlatformGraphics.h"
#include "foundation/PlatformStreams.h"

class TMarletDataAbstractObject;
class TMarletDataChangeLog;
class TMarletDataList;
class TMarletDataObject;
class TMarletDataObjectReader;
class TMarletDataObjectRegistry;
class TMarletDataObjectWriter;
class TMarletDataStorage;
class TMarletFileStream;
class TMarletIntegerArray;
class TMarletLongWordMatrix;

// The error of both readers for malformed or unexpected stored data.
class EMarletDataObjectReaderError : public EMarletException
{
public:
    using EMarletException::EMarletException;
};

// Raised for misuse of data objects and lists that would corrupt a tree: an
// item owned twice, a reference of the wrong class, a wrong item type.
class EMarletDataObjectError : public EMarletException
{
public:
    using EMarletException::EMarletException;
};

// Operation type codes of the change log; also the AKind of the playback hooks.
namespace MarletDataOperationKind {
constexpr int Creation = 0;
constexpr int Modification = 1;
constexpr int Release = 2;
constexpr int Insertion = 3;
constexpr int Deletion = 4;
constexpr int Clearance = 5;
constexpr int Move = 6;
} // namespace MarletDataOperationKind

// ---------------------------------------------------------------------------
// Class records (class references of data classes)

struct TMarletDataClassInfo
{
    const char* ClassName;         // the C++ class name
    const char* PublicClassName;   // the stored name
    const TMarletDataClassInfo* Parent;
    TMarletDataAbstractObject* (*Factory)(); // nullptr for abstract classes

    bool InheritsFrom(const TMarletDataClassInfo* AClass) const
    {
        for (const TMarletDataClassInfo* c = this; c; c = c->Parent)
            if (c == AClass)
                return true;
        return false;
    }
    // Builds an instance and completes its construction: ID and owner set,
    // registered in the owner's storage, InitProperties, creation logged.
    TMarletDataAbstractObject* Create(TMarletDataAbstractObject* AnOwner, const TMarletGuid& AnID) const;
    TMarletDataAbstractObject* Create(TMarletDataAbstractObject* AnOwner = nullptr) const;

private:
    TMarletDataAbstractObject* Create(TMarletDataAbstractObject* AnOwner, const TMarletGuid& AnID,
                                      bool IDPending) const;
};
using TMarletDataClass = const TMarletDataClassInfo*;

// The nearest class that both classes descend from (nullptr when one is nullptr).
TMarletDataClass GetCommonDataBaseClass(TMarletDataClass A, TMarletDataClass B);

#define MARLET_DATA_CLASS_RECORD(Class, Parent, PublicName, FactoryExpr)                       \
public:                                                                                       \
    using inherited = Parent;                                                                 \
    static TMarletDataClass StaticDataClass()                                                 \
    {                                                                                         \
        static const TMarletDataClassInfo info{#Class, PublicName, Parent::StaticDataClass(), \
                                               FactoryExpr};                                  \
        return &info;                                                                         \
    }                                                                                         \
    TMarletDataClass DataClass() const override { return StaticDataClass(); }                 \
    static const TMarletClassInfo* StaticClassInfo()                                          \
    {                                                                                         \
        static const TMarletClassInfo info{#Class, PublicName, Parent::StaticClassInfo(),     \
                                           nullptr, nullptr};                                 \
        return &info;                                                                         \
    }                                                                                         \
    const TMarletClassInfo* ClassInfo() const override { return StaticClassInfo(); }          \
                                                                                              \
private:

// Declares the class record of a concrete data class; put it first in the
// class body. The class needs a default constructor, which should be
// protected: instances come from the record's factory only. The library's
// class-info record is declared too (without factory), so that ClassName()
// and InheritsFrom() work as for every library class.
#define MARLET_DATA_CLASS(Class, Parent, PublicName)                                          \
    MARLET_DATA_CLASS_RECORD(Class, Parent, PublicName,                                       \
                             []() -> TMarletDataAbstractObject* { return new Class(); })

// The same for a class that is never instantiated itself.
#define MARLET_ABSTRACT_DATA_CLASS(Class, Parent, PublicName)                                 \
    MARLET_DATA_CLASS_RECORD(Class, Parent, PublicName, nullptr)

// The time stamps of data objects. While a TMarletDataClockFreeze lives (a
// document being read), every stamp is the one time taken when it began:
// reading the clock for each of many thousand objects would cost more than
// the reading itself, and the read values replace those stamps anyway.
double MarletDataNow();
class TMarletDataClockFreeze
{
public:
    TMarletDataClockFreeze();
    ~TMarletDataClockFreeze();
    TMarletDataClockFreeze(const TMarletDataClockFreeze&) = delete;
    TMarletDataClockFreeze& operator=(const TMarletDataClockFreeze&) = delete;
};

// A total order of IDs, the one of their texts, the last tie-break of
// sorted lists.
int32_t MarletDataCompareIds(const TMarletGuid& A, const TMarletGuid& B);

// Frees a data object through its release path (for unique_ptr).
struct TMarletDataDeleter
{
    void operator()(TMarletDataAbstractObject* AnObject) const;
};
template <class T>
using TMarletDataPtr = std::unique_ptr<T, TMarletDataDeleter>;

// ---------------------------------------------------------------------------
// Data objects

class TMarletDataAbstractObject : public TMarletObject
{
public:
    static TMarletDataClass StaticDataClass();
    virtual TMarletDataClass DataClass() const;
    static const TMarletClassInfo* StaticClassInfo();
    const TMarletClassInfo* ClassInfo() const override;

    // The release path: logs the release, unregisters, runs FreeProperties
    // and deletes. Nil-safe through the static form.
    void Free();
    static void Release(TMarletDataAbstractObject* AnObject) { if (AnObject) AnObject->Free(); }

    double Changed() const { return FChanged; }
    void SetChanged(double Value) { FChanged = Value; }
    const QString& ChangedBy() const { return FChangedBy; }
    void SetChangedBy(const QString& Value) { FChangedBy = Value; }
    double Created() const { return FCreated; }
    void SetCreated(double Value) { FCreated = Value; }
    const QString& CreatedBy() const { return FCreatedBy; }
    void SetCreatedBy(const QString& Value) { FCreatedBy = Value; }
    // A list made without an ID draws its random one, and enters the
    // registry, only when something asks for it: most lists of a plan are
    // never named by ID, and drawing a GUID costs more than making the list.
    const TMarletGuid& ID() const
    {
        if (FIDPending)
            DrawID();
        return FID;
    }
    void SetID(const TMarletGuid& Value)
    {
        FID = Value;
        FIDPending = false;
    }
    int64_t Version() const { return FVersion; }
    void SetVersion(int64_t Value) { FVersion = Value; }

    TMarletDataAbstractObject* Owner() const { return FOwner; }
    TMarletDataAbstractObject* RootOwner() const;
    TMarletDataStorage* Storage() const;
    QString IDAsString() const { return ID().ToString(); }
    QString DisplayName() const { return GetDisplayName(); }
    QString DisplayClassName() const { return GetDisplayClassName(); }
    QString GetPublicClassName() const { return QString::fromLatin1(DataClass()->PublicClassName); }

    bool HasOwner() const { return FOwner != nullptr; }
    bool HasStorage() const { return Storage() != nullptr; }
    void SetOwner(TMarletDataAbstractObject* AnOwner) { FOwner = AnOwner; }
    void ChangeID(const TMarletGuid& AnID);

    bool Equals(const TMarletObject* AnObject) const override;
    int32_t GetHashCode() const override;

    virtual void Change();
    virtual void Reset();
    virtual void FreeProperties();
    virtual QString GetDisplayName() const;
    virtual QString GetDisplayClassName() const;
    virtual TMarletDataAbstractObject* ResolveReference(TMarletDataList* AList,
                                                        TMarletDataAbstractObject* AnObject) const;
    virtual void InitProperties();
    virtual void ReadProperties(TMarletDataObjectReader& AReader);
    virtual void WriteProperties(TMarletDataObjectWriter& AWriter);
    // Gives this object what a read of it sets (ID, stamps and the fields
    // of its class) from AnOther, an object of exactly this class in another
    // storage, and AnOther this object's, without hooks, log or Change: a
    // storage that takes its content aside for a load keeps its objects
    // themselves, so that whoever holds them still holds those of the open
    // document. Each takes its new ID into its own registry. A class with
    // fields of its own exchanges them and calls its parent; owned objects
    // it keeps by pointer change places and owners, or exchange their
    // content in turn where their identity matters.
    virtual void ExchangeContent(TMarletDataAbstractObject& AnOther);

    // AnOther as the partner of an exchange of content, or null where there
    // is nothing to exchange: this object itself, or one of another class.
    template <class T>
    T* ExchangePartner(TMarletDataAbstractObject& AnOther) const;

protected:
    TMarletDataAbstractObject();
    ~TMarletDataAbstractObject() override;

    // The second half of construction and the first half of destruction,
    // where virtual calls reach the whole object.
    virtual void AfterConstruction();
    virtual void BeforeDestruction();
    // The storage the object is registered in (set by AfterConstruction).
    TMarletDataStorage* RegisteredIn() const;
    // The two halves of the base's ExchangeContent.
    void ExchangeIdentity(TMarletDataAbstractObject& AnOther);
    void ExchangeStamps(TMarletDataAbstractObject& AnOther);
    // AnObject, owned by AFrom, is owned by ATo (for ExchangeContent).
    static void TakeOwnership(TMarletDataAbstractObject* AnObject, const TMarletDataAbstractObject* AFrom,
                              TMarletDataAbstractObject* ATo)
    {
        if (AnObject && AnObject->FOwner == AFrom)
            AnObject->FOwner = ATo;
    }

private:
    friend struct TMarletDataClassInfo;
    friend class TMarletDataStorage;
    friend class TMarletDataList;
    friend class TMarletDataObjectReader;
    friend class TMarletDataObjectRegistry;

    void DrawID() const;

    TMarletDateTime FChanged;
    QString FChangedBy;
    TMarletDateTime FCreated;
    QString FCreatedBy;
    TMarletGuid FID;
    TMarletDataAbstractObject* FOwner = nullptr;
    int64_t FVersion = 0;
    // Set once the release path ran (or the object was never completed).
    bool FReleased = false;
    // The ID is still to be drawn (see ID); the object is not in the
    // registry meanwhile.
    bool FIDPending = false;
    // The object is the entry of its registry's table (see
    // TMarletDataObjectRegistry::BeginSweep): a whole content freed at once
    // then needs no search in the table per object.
    bool FInTable = false;
    // A placeholder of its storage (see TMarletDataStorage::AddPlaceholder):
    // resolving the many objects that are none costs no set lookup.
    bool FPlaceholder = false;
    // Set by the storage's constructor: Storage() needs no class check at
    // the root of every owner chain.
    bool FIsStorage = false;
    // Where a placeholder stands in its storage's list of them, so that
    // resolving one takes it out without a search.
    uint32_t FPlaceholderIndex = 0;
    // The registry the object registered in, so that unregistering does not
    // depend on an owner chain that may already be gone. The registry, not
    // its storage: a storage that hands its content to another one hands
    // the registry with it, and every object stays registered where its
    // content went.
    TMarletDataObjectRegistry* FRegisteredIn = nullptr;
    // The owning list that holds the object, so that no object is owned twice.
    TMarletDataList* FHeldBy = nullptr;
};

class TMarletDataObject : public TMarletDataAbstractObject
{
    MARLET_DATA_CLASS(TMarletDataObject, TMarletDataAbstractObject, "TMarletDataObject")
public:
    void Change() override;
    // Takes this object out of its owning data list without freeing it.
    void Extract();

    virtual void AfterPlayback(int AKind, TMarletDataList* AList);
    virtual void BeforePlayback(int AKind);

protected:
    TMarletDataObject() = default;
    void AfterConstruction() override;
    void BeforeDestruction() override;
};

template <class T>
T* NewDataObject(TMarletDataAbstractObject* AnOwner = nullptr)
{
    return static_cast<T*>(T::StaticDataClass()->Create(AnOwner));
}
template <class T>
T* NewDataObject(TMarletDataAbstractObject* AnOwner, const TMarletGuid& AnID)
{
    return static_cast<T*>(T::StaticDataClass()->Create(AnOwner, AnID));
}

// ---------------------------------------------------------------------------
// Data lists

using TMarletDataItems = std::vector<TMarletDataObject*>;

using TMarletDataCompareEvent =
    std::function<int32_t(TMarletDataAbstractObject* AnItem1, TMarletDataAbstractObject* AnItem2)>;

class TMarletDataList : public TMarletDataAbstractObject
{
    MARLET_DATA_CLASS(TMarletDataList, TMarletDataAbstractObject, "TMarletDataList")
public:
    // Lists are built through these (or NewDataList for subclasses).
    static TMarletDataList* Create(bool IsItemOwner = false);
    static TMarletDataList* Create(TMarletDataAbstractObject* AnOwner, bool IsItemOwner,
                                   bool HasItemsAreIndependent = true);

    // Inline: loops over lists ask for it at every step.
    int32_t Count() const { return int32_t(FItems.size()); }
    bool IsEmpty() const { return Count() == 0; }
    bool ItemOwner() const { return FItemOwner; }
    void SetItemOwner(bool Value) { FItemOwner = Value; }
    bool Sorted() const { return FSorted; }
    void SetSorted(bool Value);
    const TMarletDataCompareEvent& OnCompare() const;
    void SetOnCompare(TMarletDataCompareEvent Value);
    bool ItemsAreIndependent() const { return FItemsAreIndependent; }
    void SetItemsAreIndependent(bool Value) { FItemsAreIndependent = Value; }
    // The class the items are read as when their stored public class name
    // is also that of another, registered class (two classes may share a
    // stored name; the registry resolves it to the first one). Nil: the
    // registered class.
    TMarletDataClass ItemClass() const { return FItemClass; }
    void SetItemClass(TMarletDataClass Value) { FItemClass = Value; }
    QString ListDisplayName() const { return GetListDisplayName(); }

    TMarletDataObject* Item(int32_t Index) const { return GetItem(Index); }
    TMarletDataObject* operator[](int32_t Index) const { return GetItem(Index); }

    void Add(TMarletDataObject* AnItem);
    void Delete(int32_t Index);
    TMarletDataObject* Extract(int32_t Index);
    void Clear();
    void Move(int32_t CurIndex, int32_t NewIndex);

    bool AddAll(const TMarletDataList* OtherItems);
    bool InsertAll(int32_t Index, const TMarletDataList* OtherItems);
    bool Contains(const TMarletDataAbstractObject* AnItem) const;
    bool Contains(const TMarletGuid& AnID) const { return IndexOf(AnID) != -1; }
    bool ContainsAll(const TMarletDataList* OtherItems) const;
    int32_t IndexOf(const TMarletDataAbstractObject* AnItem) const;
    int32_t IndexOf(const TMarletGuid& AnID) const;
    TMarletDataObject* Find(const TMarletGuid& AnID) const;
    void Delete(const TMarletGuid& AnID);
    void Remove(const TMarletDataAbstractObject* AnItem);
    TMarletDataObject* Extract(const TMarletDataAbstractObject* AnItem);
    TMarletDataObject* Extract(const TMarletGuid& AnID);
    bool Merge(const TMarletDataList* OtherItems);
    bool Merge(TMarletDataObject* AnItem);
    int32_t MergeEx(TMarletDataList* OtherItems);
    bool Import(const TMarletDataList* OtherItems);
    bool RemoveAll(const TMarletDataList* OtherItems);
    bool RetainAll(const TMarletDataList* OtherItems);
    void Move(const TMarletDataAbstractObject* AnItem, int32_t NewIndex);
    void MoveToFirstIndex(int32_t Index) { Move(Index, 0); }
    void MoveToFirstIndex(const TMarletDataAbstractObject* AnItem);
    void MoveToLastIndex(int32_t Index) { Move(Index, Count() - 1); }
    void MoveToLastIndex(const TMarletDataAbstractObject* AnItem);
    void MoveToPrevIndex(int32_t Index) { Move(Index, Index - 1); }
    void MoveToPrevIndex(const TMarletDataAbstractObject* AnItem);
    void MoveToNextIndex(int32_t Index) { Move(Index, Index + 1); }
    void MoveToNextIndex(const TMarletDataAbstractObject* AnItem);
    void Exchange(int32_t FirstIndex, int32_t SecondIndex);
    // Sorts the items in place: unlogged, no hooks, no Change.
    void Sort();
    // Sorts through logged moves (Exchange), with their hooks.
    void Sort(const TMarletDataCompareEvent& Compare);
    void Pack();
    TMarletDataClass GetCommonItemBaseClass() const;

    // Room for ACount items more, for a reader that knows how many follow.
    void ReserveItems(int32_t ACount);
    // For the binary reader: no hook, no log, no Change.
    void InternalAdd(TMarletDataObject* AnItem);
    void InternalClear();
    // For the XML reader: with their hooks, but without Change, so that the
    // stamps just read for the list and its owners stay as stored.
    void ClearForReading();
    void AddForReading(TMarletDataObject* AnItem);

    void Assign(const TMarletObject* AnObject) override;
    QString GetDisplayName() const override;

    // The items as well; the lists' settings (item ownership, sorting, item
    // class) stay. A subclass that works something out from its items
    // exchanges that too.
    void ExchangeContent(TMarletDataAbstractObject& AnOther) override;

    virtual void AfterClear();
    virtual void AfterDelete(int32_t Index);
    virtual void AfterExtract(int32_t Index);
    virtual void AfterInsert(int32_t Index);
    virtual void AfterMove(int32_t NewIndex);
    virtual void AfterPlayback(int AKind, TMarletDataObject* AnItem);
    virtual void BeforeClear();
    virtual void BeforeDelete(int32_t Index);
    virtual void BeforeExtract(int32_t Index);
    virtual void BeforeInsert(int32_t Index, TMarletDataObject* AnItem);
    virtual void BeforeMove(int32_t CurIndex);
    virtual void BeforePlayback(int AKind, TMarletDataObject* AnItem);
    // Around the in-place Sort: a list whose order is costly to compute can
    // keep the sort keys of its items for the time of one sort.
    virtual void BeforeSort() {}
    virtual void AfterSort() {}
    virtual TMarletDataObject* GetItem(int32_t Index) const;
    virtual QString GetListDisplayName() const;
    virtual void SetItem(int32_t Index, TMarletDataObject* AnItem);
    virtual void Insert(int32_t Index, TMarletDataObject* AnItem);

protected:
    friend class TMarletDataAbstractObject;
    TMarletDataList() = default;
    ~TMarletDataList() override;
    void BeforeDestruction() override;

private:
    enum class TOp { Add, Insert, Delete, Extract, Clear, Move };
    // The shared pattern of the logged operations.
    TMarletDataObject* Perform(TOp AnOp, int32_t Index, int32_t NewIndex, TMarletDataObject* AnItem);
    TMarletDataObject* Action(TOp AnOp, int32_t Index, int32_t NewIndex, TMarletDataObject* AnItem,
                              bool DoChange = true);
    void CheckIndex(int32_t Index, int32_t Limit) const;
    void CheckNewItem(TMarletDataObject* AnItem) const;
    int32_t SortedIndexOf(TMarletDataAbstractObject* AnItem) const;
    int32_t CompareItems(TMarletDataAbstractObject* A, TMarletDataAbstractObject* B) const;
    void FreeItems();

    TMarletDataItems FItems;
    bool FItemOwner = false;
    bool FItemsAreIndependent = true;
    bool FSorted = false;
    // Few lists sort by an event of their own; the others hold no handler.
    std::unique_ptr<TMarletDataCompareEvent> FOnCompare;
    TMarletDataClass FItemClass = nullptr;
};

template <class T>
T* NewDataList(TMarletDataAbstractObject* AnOwner, bool IsItemOwner, bool HasItemsAreIndependent = true)
{
    T* list = static_cast<T*>(T::StaticDataClass()->Create(AnOwner));
    list->SetItemOwner(IsItemOwner);
    list->SetItemsAreIndependent(HasItemsAreIndependent);
    return list;
}

// ---------------------------------------------------------------------------
// Registries

class TMarletDataClassRegistry
{
public:
    TMarletDataClassRegistry();
    ~TMarletDataClassRegistry();
    TMarletDataClassRegistry(const TMarletDataClassRegistry&) = delete;
    TMarletDataClassRegistry& operator=(const TMarletDataClassRegistry&) = delete;

    void AddClass(TMarletDataClass ADataClass);
    void RemoveClass(TMarletDataClass ADataClass);
    bool ContainsClass(TMarletDataClass ADataClass) const;
    TMarletDataClass GetClass(const QString& AClassName) const;

private:
    std::unordered_map<QString, TMarletDataClass> FClassMap;
};

// The process-wide data class registry, created on first use.
TMarletDataClassRegistry* GetDataClassRegistry();

class TMarletDataObjectRegistry
{
public:
    explicit TMarletDataObjectRegistry(TMarletDataStorage* AStorage = nullptr) : FStorage(AStorage) {}
    TMarletDataObjectRegistry(const TMarletDataObjectRegistry&) = delete;
    TMarletDataObjectRegistry& operator=(const TMarletDataObjectRegistry&) = delete;

    // The storage whose objects are registered here.
    TMarletDataStorage* Storage() const { return FStorage; }
    void AddObject(TMarletDataAbstractObject* ADataObject);
    void RemoveObject(TMarletDataAbstractObject* ADataObject);
    bool ContainsObject(const TMarletDataAbstractObject* ADataObject) const;
    TMarletDataAbstractObject* GetObject(const TMarletGuid& AnID) const;
    // The registered object checked to be of class T; an object of another
    // class raises EMarletDataObjectError.
    template <class T>
    T* GetObjectAs(const TMarletGuid& AnID) const;
    size_t Count() const { return FObjectMap.Size(); }
    // Room for ACount objects more without growing the table on the way.
    void Reserve(size_t ACount) { FObjectMap.Reserve(FObjectMap.Size() + ACount); }
    // Forgets every object at once and takes none from then on, for a
    // storage that frees all its content: its objects then do not leave one
    // by one, each a search in a table of them all.
    void Discard()
    {
        FObjectMap.Clear();
        FDiscarded = true;
    }
    // For a content that is freed as a whole while objects held elsewhere
    // may stay registered: from here on a leaving object is only noted, not
    // searched for and taken out of the table (a cache miss in a table of
    // them all, for every object of a plan). Nothing may look objects up by
    // ID meanwhile. EndSweep then moves the objects still alive into
    // ATarget.
    void BeginSweep();
    void EndSweep(TMarletDataObjectRegistry* ATarget);

private:
    friend class TMarletDataStorage;
    platform::TGuidTable<TMarletDataAbstractObject*> FObjectMap;
    TMarletDataStorage* FStorage = nullptr;
    bool FDiscarded = false;
    bool FSweeping = false;
    // While sweeping: every registered object that left, and how many of
    // them were entries of the table.
    std::vector<TMarletDataAbstractObject*> FLeft;
    size_t FLeftEntries = 0;
};

// Raises EMarletDataObjectError unless AnObject (non-nil) is a T.
[[noreturn]] void RaiseWrongDataClass(const TMarletDataAbstractObject* AnObject, const char* AnExpected);
// AnObject as a T, or nil when it is none or not a T. Every data class has
// its own class record, so the record's parent chain answers what a
// dynamic_cast would, without comparing type names along the way (the
// readers and the back-reference hooks cast per object).
template <class T>
T* DataCast(TMarletDataAbstractObject* AnObject)
{
    T* result = AnObject && AnObject->DataClass()->InheritsFrom(T::StaticDataClass()) ? static_cast<T*>(AnObject)
                                                                                        : nullptr;
    assert(result == dynamic_cast<T*>(AnObject));
    return result;
}
template <class T>
const T* DataCast(const TMarletDataAbstractObject* AnObject)
{
    return DataCast<T>(const_cast<TMarletDataAbstractObject*>(AnObject));
}

template <class T>
T* TMarletDataAbstractObject::ExchangePartner(TMarletDataAbstractObject& AnOther) const
{
    return &AnOther == this || AnOther.DataClass() != DataClass() ? nullptr : DataCast<T>(&AnOther);
}

template <class T>
T* CheckedDataCast(TMarletDataAbstractObject* AnObject)
{
    if (!AnObject)
        return nullptr;
    T* result = DataCast<T>(AnObject);
    if (!result)
        RaiseWrongDataClass(AnObject, T::StaticDataClass()->ClassName);
    return result;
}
template <class T>
T* TMarletDataObjectRegistry::GetObjectAs(const TMarletGuid& AnID) const
{
    return CheckedDataCast<T>(GetObject(AnID));
}

// ---------------------------------------------------------------------------
// Writer and reader interface

enum class TMarletDataObjectReaderMode { dormSubstitute = 0, dormOverwrite = 1 };

class TMarletDataObjectWriter
{
public:
    TMarletDataObjectWriter(TMarletDataStorage* AStorage, bool DoRecursive);
    virtual ~TMarletDataObjectWriter();

    bool Recursive() const { return FRecursive; }
    TMarletDataStorage* Storage() const { return FStorage; }

    virtual void WriteBoolean(const QString& TagName, bool Value) = 0;
    virtual void WriteBoolean(const QString& TagName, bool Value, bool DefaultValue) = 0;
    virtual void WriteByte(const QString& TagName, uint8_t Value) = 0;
    virtual void WriteByte(const QString& TagName, uint8_t Value, uint8_t DefaultValue) = 0;
    virtual void WriteComp(const QString& TagName, int64_t Value) = 0;
    virtual void WriteComp(const QString& TagName, int64_t Value, int64_t DefaultValue) = 0;
    // Currency as its signed count of ten-thousandths.
    virtual void WriteCurrency(const QString& TagName, int64_t Value) = 0;
    virtual void WriteCurrency(const QString& TagName, int64_t Value, int64_t DefaultValue) = 0;
    virtual void WriteDateTime(const QString& TagName, double Value) = 0;
    virtual void WriteDateTime(const QString& TagName, double Value, double DefaultValue) = 0;
    virtual void WriteDate(const QString& TagName, double Value) = 0;
    virtual void WriteDate(const QString& TagName, double Value, double DefaultValue) = 0;
    virtual void WriteDataList(const QString& TagName, TMarletDataList* AList) = 0;
    virtual void WriteDataObject(const QString& TagName, TMarletDataAbstractObject* AnObject) = 0;
    virtual void WriteDataObjectRef(const QString& TagName, TMarletDataAbstractObject* AnObject) = 0;
    virtual void WriteDouble(const QString& TagName, double Value) = 0;
    virtual void WriteDouble(const QString& TagName, double Value, double DefaultValue) = 0;
    virtual void WriteExtended(const QString& TagName, long double Value) = 0;
    virtual void WriteExtended(const QString& TagName, long double Value, long double DefaultValue) = 0;
    virtual void WriteGuid(const QString& TagName, const TMarletGuid& Value) = 0;
    virtual void WriteGuid(const QString& TagName, const TMarletGuid& Value, const TMarletGuid& DefaultValue) = 0;
    virtual void WriteInt64(const QString& TagName, int64_t Value) = 0;
    virtual void WriteInt64(const QString& TagName, int64_t Value, int64_t DefaultValue) = 0;
    virtual void WriteIntegerArray(const QString& TagName, const TMarletIntegerArray& AnArray) = 0;
    virtual void WriteLongInt(const QString& TagName, int32_t Value) = 0;
    virtual void WriteLongInt(const QString& TagName, int32_t Value, int32_t DefaultValue) = 0;
    virtual void WriteLongWord(const QString& TagName, uint32_t Value) = 0;
    virtual void WriteLongWord(const QString& TagName, uint32_t Value, uint32_t DefaultValue) = 0;
    virtual void WriteShortInt(const QString& TagName, int8_t Value) = 0;
    virtual void WriteShortInt(const QString& TagName, int8_t Value, int8_t DefaultValue) = 0;
    virtual void WriteLongWordMatrix(const QString& TagName, const TMarletLongWordMatrix& AMatrix) = 0;
    virtual void WriteSingle(const QString& TagName, float Value) = 0;
    virtual void WriteSingle(const QString& TagName, float Value, float DefaultValue) = 0;
    virtual void WriteSmallInt(const QString& TagName, int16_t Value) = 0;
    virtual void WriteSmallInt(const QString& TagName, int16_t Value, int16_t DefaultValue) = 0;
    virtual void WriteString(const QString& TagName, const QString& Value) = 0;
    virtual void WriteString(const QString& TagName, const QString& Value, const QString& DefaultValue) = 0;
    virtual void WriteStringArray(const QString& TagName, const QStringList& AnArray) = 0;
    virtual void WriteTime(const QString& TagName, double Value) = 0;
    virtual void WriteTime(const QString& TagName, double Value, double DefaultValue) = 0;
    virtual void WriteTimeSpan(const QString& TagName, TMarletTimeSpan Value) = 0;
    virtual void WriteTimeSpan(const QString& TagName, TMarletTimeSpan Value, TMarletTimeSpan DefaultValue) = 0;
    virtual void WriteWord(const QString& TagName, uint16_t Value) = 0;
    virtual void WriteWord(const QString& TagName, uint16_t Value, uint16_t DefaultValue) = 0;
    virtual void WriteVclBrush(const QString& TagName, const platform::TBrush& ABrush) = 0;
    virtual void WriteVclColor(const QString& TagName, int32_t Value) = 0;
    virtual void WriteVclColor(const QString& TagName, int32_t Value, int32_t DefaultValue) = 0;
    virtual void WriteVclFont(const QString& TagName, const platform::TFont& AFont) = 0;
    virtual void WriteVclGraphic(const QString& TagName, const platform::TGraphic* AGraphic) = 0;
    virtual void WriteVclPen(const QString& TagName, const platform::TPen& APen) = 0;

private:
    bool FRecursive;
    TMarletDataStorage* FStorage;
};

class TMarletDataObjectReader
{
public:
    TMarletDataObjectReader(TMarletDataStorage* AStorage, bool DoRecursive);
    virtual ~TMarletDataObjectReader();

    TMarletDataObjectReaderMode Mode() const { return FMode; }
    void SetMode(TMarletDataObjectReaderMode Value) { FMode = Value; }
    bool Recursive() const { return FRecursive; }
    TMarletDataStorage* Storage() const { return FStorage; }

    virtual bool ReadBoolean(const QString& TagName) = 0;
    virtual bool ReadBoolean(const QString& TagName, bool DefaultValue) = 0;
    virtual uint8_t ReadByte(const QString& TagName) = 0;
    virtual uint8_t ReadByte(const QString& TagName, uint8_t DefaultValue) = 0;
    virtual int64_t ReadComp(const QString& TagName) = 0;
    virtual int64_t ReadComp(const QString& TagName, int64_t DefaultValue) = 0;
    virtual int64_t ReadCurrency(const QString& TagName) = 0;
    virtual int64_t ReadCurrency(const QString& TagName, int64_t DefaultValue) = 0;
    virtual TMarletDataList* ReadDataList(const QString& TagName, TMarletDataList* AList) = 0;
    virtual TMarletDataAbstractObject* ReadDataObject(const QString& TagName, TMarletDataAbstractObject* AnObject) = 0;
    virtual TMarletDataAbstractObject* ReadDataObjectRef(const QString& TagName) = 0;
    virtual double ReadDate(const QString& TagName) = 0;
    virtual double ReadDate(const QString& TagName, double DefaultValue) = 0;
    virtual double ReadDateTime(const QString& TagName) = 0;
    virtual double ReadDateTime(const QString& TagName, double DefaultValue) = 0;
    virtual double ReadDouble(const QString& TagName) = 0;
    virtual double ReadDouble(const QString& TagName, double DefaultValue) = 0;
    virtual long double ReadExtended(const QString& TagName) = 0;
    virtual long double ReadExtended(const QString& TagName, long double DefaultValue) = 0;
    virtual TMarletGuid ReadGuid(const QString& TagName) = 0;
    virtual TMarletGuid ReadGuid(const QString& TagName, const TMarletGuid& DefaultValue) = 0;
    virtual int64_t ReadInt64(const QString& TagName) = 0;
    virtual int64_t ReadInt64(const QString& TagName, int64_t DefaultValue) = 0;
    virtual TMarletIntegerArray& ReadIntegerArray(const QString& TagName, TMarletIntegerArray& AnArray) = 0;
    virtual int32_t ReadLongInt(const QString& TagName) = 0;
    virtual int32_t ReadLongInt(const QString& TagName, int32_t DefaultValue) = 0;
    virtual uint32_t ReadLongWord(const QString& TagName) = 0;
    virtual uint32_t ReadLongWord(const QString& TagName, uint32_t DefaultValue) = 0;
    virtual int8_t ReadShortInt(const QString& TagName) = 0;
    virtual int8_t ReadShortInt(const QString& TagName, int8_t DefaultValue) = 0;
    virtual TMarletLongWordMatrix& ReadLongWordMatrix(const QString& TagName, TMarletLongWordMatrix& AMatrix) = 0;
    virtual float ReadSingle(const QString& TagName) = 0;
    virtual float ReadSingle(const QString& TagName, float DefaultValue) = 0;
    virtual int16_t ReadSmallInt(const QString& TagName) = 0;
    virtual int16_t ReadSmallInt(const QString& TagName, int16_t DefaultValue) = 0;
    virtual QString ReadString(const QString& TagName) = 0;
    virtual QString ReadString(const QString& TagName, const QString& DefaultValue) = 0;
    virtual QStringList& ReadStringArray(const QString& TagName, QStringList& AnArray) = 0;
    virtual double ReadTime(const QString& TagName) = 0;
    virtual double ReadTime(const QString& TagName, double DefaultValue) = 0;
    virtual TMarletTimeSpan ReadTimeSpan(const QString& TagName) = 0;
    virtual TMarletTimeSpan ReadTimeSpan(const QString& TagName, TMarletTimeSpan DefaultValue) = 0;
    virtual uint16_t ReadWord(const QString& TagName) = 0;
    virtual uint16_t ReadWord(const QString& TagName, uint16_t DefaultValue) = 0;
    // Brush, pen and font are values: the one read, or ABrush unchanged when
    // the XML element is absent.
    virtual platform::TBrush ReadVclBrush(const QString& TagName, const platform::TBrush& ABrush) = 0;
    virtual int32_t ReadVclColor(const QString& TagName) = 0;
    virtual int32_t ReadVclColor(const QString& TagName, int32_t DefaultValue) = 0;
    virtual platform::TFont ReadVclFont(const QString& TagName, const platform::TFont& AFont) = 0;
    // The picture read (nullptr for an empty one) or AGraphic when the XML
    // element is absent; AGraphic is freed when it is replaced.
    virtual platform::TGraphic* ReadVclGraphic(const QString& TagName, platform::TGraphicClass AGraphicClass,
                                               platform::TGraphic* AGraphic) = 0;
    virtual platform::TPen ReadVclPen(const QString& TagName, const platform::TPen& APen) = 0;
    // A tag read twice gives its first element. For a class that stores two
    // fields under one tag, this reads the last element of TagName; the
    // binary form has no tags and reads the next string.
    virtual QString ReadLastString(const QString& TagName, const QString& DefaultValue)
    {
        return ReadString(TagName, DefaultValue);
    }
    // The stamps every data object stores first: "Version", "Changed",
    // "ChangedBy", "Created", "CreatedBy", each with its default, in this
    // order. One call for the five, which the binary reader takes in one go.
    virtual void ReadStamps(int64_t& AVersion, TMarletDateTime& AChanged, QString& AChangedBy,
                            TMarletDateTime& ACreated, QString& ACreatedBy);

    // Typed forms of the object operations: an object of another class
    // than T raises EMarletDataObjectError.
    // The class is checked before anything is created or freed, so that a
    // field whose stored object has the wrong class keeps its object.
    template <class T>
    T* ReadDataObjectAs(const QString& TagName, T* AnObject)
    {
        RequireClass(T::StaticDataClass());
        return CheckedDataCast<T>(ReadDataObject(TagName, AnObject));
    }
    template <class T>
    T* ReadDataObjectRefAs(const QString& TagName)
    {
        RequireClass(T::StaticDataClass());
        return CheckedDataCast<T>(ReadDataObjectRef(TagName));
    }

    // The next object or reference read must be of AClass (or descend from
    // it); another class raises the reader's error before the read creates,
    // finds or frees anything. A stored name that AClass shares with another
    // registered class is read as AClass. Applies to the next read only.
    void RequireClass(TMarletDataClass AClass)
    {
        FExpectedClass = AClass;
        FRequiredClass = AClass;
    }

    // The class that the next object or reference read is expected to be
    // of: a stored class name that AClass shares with the class registered
    // under it is read as AClass. Applies to the next read only.
    void ExpectClass(TMarletDataClass AClass) { FExpectedClass = AClass; }

    // The class registered under AClassName; raises the reader errors for an
    // empty or unknown name.
    static TMarletDataClass FindClass(const QString& AClassName);

protected:
    // Shared by both readers: the object of the storage with AnID, checked
    // against AClass, or a new one of AClass owned by the storage. IsNew
    // tells which.
    // AReuse, the caller's current object for the field, takes the stored ID
    // when no object has it and AReuse is of the stored class: the field
    // keeps its instance instead of a new one replacing it.
    TMarletDataAbstractObject* FindOrCreate(TMarletDataClass AClass, const TMarletGuid& AnID, bool& IsNew,
                                            TMarletDataAbstractObject* AReuse = nullptr);
    // The same for a caller that asked the storage's registry for AnID
    // already: AFound is its answer (a reference costs one look-up).
    TMarletDataAbstractObject* FindOrCreateFound(TMarletDataAbstractObject* AFound, TMarletDataClass AClass,
                                                 const TMarletGuid& AnID, bool& IsNew,
                                                 TMarletDataAbstractObject* AReuse = nullptr);
    // Every whole object is read once per document: an ID read again into
    // a field, or into a field and a list, would give one object two owners.
    // Only items of lists may repeat (a list adds an item once; another
    // owning list refuses it).
    void ClaimObject(const TMarletGuid& AnID);
    // Room for ACount more claims (the items of a list about to be read).
    void ReserveClaims(size_t ACount) { FClaims.Reserve(FClaims.Size() + ACount); }
    // True when this read took the object from the place it stood in for
    // another place (its ID was read there): it belongs to that other place
    // now, so it is neither renamed for a third place nor freed as the old
    // place's replaced object.
    bool IsPlaced(const TMarletDataAbstractObject* AnObject) const;
    // The registered class AClass of a stored name, or the expected class
    // when that shares the stored name; clears the expectation.
    TMarletDataClass ResolveClass(TMarletDataClass AClass)
    {
        // The common cases, an object of the expected class or nothing
        // expected, without a call.
        if (!FExpectedClass || FExpectedClass == AClass) {
            FExpectedClass = nullptr;
            return AClass;
        }
        return ResolveOtherClass(AClass);
    }
    // Raises the reader's error when the stored class AClass is not the
    // required class (nothing required: any class); clears the requirement.
    void CheckRequiredClass(TMarletDataClass AClass, const QString& AWhere);
    // The requirement is met at a glance: nothing required, or AClass
    // itself; then it is cleared. Otherwise CheckRequiredClass decides.
    bool RequirementMet(TMarletDataClass AClass)
    {
        if (FRequiredClass && FRequiredClass != AClass)
            return false;
        FRequiredClass = nullptr;
        return true;
    }
    // Set by the readers while they read the items of a list.
    bool FReadingListItem = false;
    TMarletDataClass FExpectedClass = nullptr;
    TMarletDataClass FRequiredClass = nullptr;

private:
    TMarletDataClass ResolveOtherClass(TMarletDataClass AClass);

    TMarletDataObjectReaderMode FMode = TMarletDataObjectReaderMode::dormSubstitute;
    platform::TGuidTable<bool> FClaims; // ID -> read as a list item
    std::unordered_set<const TMarletDataAbstractObject*> FTaken; // see IsPlaced
    bool FRecursive;
    TMarletDataStorage* FStorage;
};

// ---------------------------------------------------------------------------
// Binary form: the values in write order, untagged, little-endian.

class TMarletStreamWriter;
class TMarletStreamReader;

class TMarletDataObjectBinWriter : public TMarletDataObjectWriter
{
public:
    TMarletDataObjectBinWriter(TMarletDataStorage* AStorage, platform::TStream& AStream, bool DoRecursive);
    ~TMarletDataObjectBinWriter() override;

    void WriteBoolean(const QString& TagName, bool Value) override;
    void WriteBoolean(const QString& TagName, bool Value, bool DefaultValue) override;
    void WriteByte(const QString& TagName, uint8_t Value) override;
    void WriteByte(const QString& TagName, uint8_t Value, uint8_t DefaultValue) override;
    void WriteComp(const QString& TagName, int64_t Value) override;
    void WriteComp(const QString& TagName, int64_t Value, int64_t DefaultValue) override;
    void WriteCurrency(const QString& TagName, int64_t Value) override;
    void WriteCurrency(const QString& TagName, int64_t Value, int64_t DefaultValue) override;
    void WriteDateTime(const QString& TagName, double Value) override;
    void WriteDateTime(const QString& TagName, double Value, double DefaultValue) override;
    void WriteDate(const QString& TagName, double Value) override;
    void WriteDate(const QString& TagName, double Value, double DefaultValue) override;
    void WriteDataList(const QString& TagName, TMarletDataList* AList) override;
    void WriteDataObject(const QString& TagName, TMarletDataAbstractObject* AnObject) override;
    void WriteDataObjectRef(const QString& TagName, TMarletDataAbstractObject* AnObject) override;
    void WriteDouble(const QString& TagName, double Value) override;
    void WriteDouble(const QString& TagName, double Value, double DefaultValue) override;
    void WriteExtended(const QString& TagName, long double Value) override;
    void WriteExtended(const QString& TagName, long double Value, long double DefaultValue) override;
    void WriteGuid(const QString& TagName, const TMarletGuid& Value) override;
    void WriteGuid(const QString& TagName, const TMarletGuid& Value, const TMarletGuid& DefaultValue) override;
    void WriteInt64(const QString& TagName, int64_t Value) override;
    void WriteInt64(const QString& TagName, int64_t Value, int64_t DefaultValue) override;
    void WriteIntegerArray(const QString& TagName, const TMarletIntegerArray& AnArray) override;
    void WriteLongInt(const QString& TagName, int32_t Value) override;
    void WriteLongInt(const QString& TagName, int32_t Value, int32_t DefaultValue) override;
    void WriteLongWord(const QString& TagName, uint32_t Value) override;
    void WriteLongWord(const QString& TagName, uint32_t Value, uint32_t DefaultValue) override;
    void WriteShortInt(const QString& TagName, int8_t Value) override;
    void WriteShortInt(const QString& TagName, int8_t Value, int8_t DefaultValue) override;
    void WriteLongWordMatrix(const QString& TagName, const TMarletLongWordMatrix& AMatrix) override;
    void WriteSingle(const QString& TagName, float Value) override;
    void WriteSingle(const QString& TagName, float Value, float DefaultValue) override;
    void WriteSmallInt(const QString& TagName, int16_t Value) override;
    void WriteSmallInt(const QString& TagName, int16_t Value, int16_t DefaultValue) override;
    void WriteString(const QString& TagName, const QString& Value) override;
    void WriteString(const QString& TagName, const QString& Value, const QString& DefaultValue) override;
    void WriteStringArray(const QString& TagName, const QStringList& AnArray) override;
    void WriteTime(const QString& TagName, double Value) override;
    void WriteTime(const QString& TagName, double Value, double DefaultValue) override;
    void WriteTimeSpan(const QString& TagName, TMarletTimeSpan Value) override;
    void WriteTimeSpan(const QString& TagName, TMarletTimeSpan Value, TMarletTimeSpan DefaultValue) override;
    void WriteWord(const QString& TagName, uint16_t Value) override;
    void WriteWord(const QString& TagName, uint16_t Value, uint16_t DefaultValue) override;
    void WriteVclBrush(const QString& TagName, const platform::TBrush& ABrush) override;
    void WriteVclColor(const QString& TagName, int32_t Value) override;
    void WriteVclColor(const QString& TagName, int32_t Value, int32_t DefaultValue) override;
    void WriteVclFont(const QString& TagName, const platform::TFont& AFont) override;
    void WriteVclGraphic(const QString& TagName, const platform::TGraphic* AGraphic) override;
    void WriteVclPen(const QString& TagName, const platform::TPen& APen) override;

private:
    std::unique_ptr<TMarletStreamWriter> FStreamWriter;
};

class TMarletDataObjectBinReader : public TMarletDataObjectReader
{
public:
    TMarletDataObjectBinReader(TMarletDataStorage* AStorage, platform::TStream& AStream, bool DoRecursive);
    ~TMarletDataObjectBinReader() override;

    bool ReadBoolean(const QString& TagName) override;
    bool ReadBoolean(const QString& TagName, bool DefaultValue) override;
    uint8_t ReadByte(const QString& TagName) override;
    uint8_t ReadByte(const QString& TagName, uint8_t DefaultValue) override;
    int64_t ReadComp(const QString& TagName) override;
    int64_t ReadComp(const QString& TagName, int64_t DefaultValue) override;
    int64_t ReadCurrency(const QString& TagName) override;
    int64_t ReadCurrency(const QString& TagName, int64_t DefaultValue) override;
    TMarletDataList* ReadDataList(const QString& TagName, TMarletDataList* AList) override;
    TMarletDataAbstractObject* ReadDataObject(const QString& TagName, TMarletDataAbstractObject* AnObject) override;
    TMarletDataAbstractObject* ReadDataObjectRef(const QString& TagName) override;
    double ReadDate(const QString& TagName) override;
    double ReadDate(const QString& TagName, double DefaultValue) override;
    double ReadDateTime(const QString& TagName) override;
    double ReadDateTime(const QString& TagName, double DefaultValue) override;
    double ReadDouble(const QString& TagName) override;
    double ReadDouble(const QString& TagName, double DefaultValue) override;
    long double ReadExtended(const QString& TagName) override;
    long double ReadExtended(const QString& TagName, long double DefaultValue) override;
    TMarletGuid ReadGuid(const QString& TagName) override;
    TMarletGuid ReadGuid(const QString& TagName, const TMarletGuid& DefaultValue) override;
    int64_t ReadInt64(const QString& TagName) override;
    int64_t ReadInt64(const QString& TagName, int64_t DefaultValue) override;
    TMarletIntegerArray& ReadIntegerArray(const QString& TagName, TMarletIntegerArray& AnArray) override;
    int32_t ReadLongInt(const QString& TagName) override;
    int32_t ReadLongInt(const QString& TagName, int32_t DefaultValue) override;
    uint32_t ReadLongWord(const QString& TagName) override;
    uint32_t ReadLongWord(const QString& TagName, uint32_t DefaultValue) override;
    int8_t ReadShortInt(const QString& TagName) override;
    int8_t ReadShortInt(const QString& TagName, int8_t DefaultValue) override;
    TMarletLongWordMatrix& ReadLongWordMatrix(const QString& TagName, TMarletLongWordMatrix& AMatrix) override;
    float ReadSingle(const QString& TagName) override;
    float ReadSingle(const QString& TagName, float DefaultValue) override;
    int16_t ReadSmallInt(const QString& TagName) override;
    int16_t ReadSmallInt(const QString& TagName, int16_t DefaultValue) override;
    QString ReadString(const QString& TagName) override;
    QString ReadString(const QString& TagName, const QString& DefaultValue) override;
    QStringList& ReadStringArray(const QString& TagName, QStringList& AnArray) override;
    double ReadTime(const QString& TagName) override;
    double ReadTime(const QString& TagName, double DefaultValue) override;
    TMarletTimeSpan ReadTimeSpan(const QString& TagName) override;
    TMarletTimeSpan ReadTimeSpan(const QString& TagName, TMarletTimeSpan DefaultValue) override;
    uint16_t ReadWord(const QString& TagName) override;
    uint16_t ReadWord(const QString& TagName, uint16_t DefaultValue) override;
    platform::TBrush ReadVclBrush(const QString& TagName, const platform::TBrush& ABrush) override;
    int32_t ReadVclColor(const QString& TagName) override;
    int32_t ReadVclColor(const QString& TagName, int32_t DefaultValue) override;
    platform::TFont ReadVclFont(const QString& TagName, const platform::TFont& AFont) override;
    platform::TGraphic* ReadVclGraphic(const QString& TagName, platform::TGraphicClass AGraphicClass,
                                       platform::TGraphic* AGraphic) override;
    platform::TPen ReadVclPen(const QString& TagName, const platform::TPen& APen) override;
    void ReadStamps(int64_t& AVersion, TMarletDateTime& AChanged, QString& AChangedBy, TMarletDateTime& ACreated,
                    QString& ACreatedBy) override;

    // For an image in memory that nothing reads again once it was read
    // (one unpacked for this load only): the pages read give their memory
    // back to the system as the reading goes on, a few megabytes at a time.
    // Their bytes read as zeros afterwards. Off by default.
    void ReleaseReadPages() { FReleaseRead = FMemoryImage != nullptr; }

private:
    // The class of the next object or reference: the stored name, looked up
    // among the names met before in this image before the registry is asked.
    TMarletDataClass ReadClass();
    // The next string; a short one equal to one read shortly before is that
    // one, shared (user names, codes and short texts repeat in every object).
    QString ReadSharedString();
    // The short string of ACount UTF-16 units at ABytes, shared as above.
    QString SharedString(const char* ABytes, int32_t ACount);
    // The class of the short name of ACount units at ABytes, as above.
    TMarletDataClass RecentClass(const char* ABytes, int32_t ACount);
    // The general paths of both, for a long string or a source that is not
    // an image in memory.
    QString ReadStreamString();
    TMarletDataClass ReadStreamClass();

    std::unique_ptr<TMarletReader> FStreamReader;
    // FStreamReader when it reads an image that stands whole in memory.
    TMarletReader* FMemoryImage = nullptr;
    bool FReleaseRead = false; // see ReleaseReadPages
    struct TRecent;
    std::unique_ptr<TRecent> FRecent;
};

// ---------------------------------------------------------------------------
// XML form: one element per field, named by its tag, under the root
// "Storage"; values equal to their default are left out.

class TMarletDataObjectXMLWriter : public TMarletDataObjectWriter
{
public:
    TMarletDataObjectXMLWriter(TMarletDataStorage* AStorage, platform::TStream& AStream, bool DoRecursive);
    ~TMarletDataObjectXMLWriter() override;

    void WriteBoolean(const QString& TagName, bool Value) override;
    void WriteBoolean(const QString& TagName, bool Value, bool DefaultValue) override;
    void WriteByte(const QString& TagName, uint8_t Value) override;
    void WriteByte(const QString& TagName, uint8_t Value, uint8_t DefaultValue) override;
    void WriteComp(const QString& TagName, int64_t Value) override;
    void WriteComp(const QString& TagName, int64_t Value, int64_t DefaultValue) override;
    void WriteCurrency(const QString& TagName, int64_t Value) override;
    void WriteCurrency(const QString& TagName, int64_t Value, int64_t DefaultValue) override;
    void WriteDateTime(const QString& TagName, double Value) override;
    void WriteDateTime(const QString& TagName, double Value, double DefaultValue) override;
    void WriteDate(const QString& TagName, double Value) override;
    void WriteDate(const QString& TagName, double Value, double DefaultValue) override;
    void WriteDataList(const QString& TagName, TMarletDataList* AList) override;
    void WriteDataObject(const QString& TagName, TMarletDataAbstractObject* AnObject) override;
    void WriteDataObjectRef(const QString& TagName, TMarletDataAbstractObject* AnObject) override;
    void WriteDouble(const QString& TagName, double Value) override;
    void WriteDouble(const QString& TagName, double Value, double DefaultValue) override;
    void WriteExtended(const QString& TagName, long double Value) override;
    void WriteExtended(const QString& TagName, long double Value, long double DefaultValue) override;
    void WriteGuid(const QString& TagName, const TMarletGuid& Value) override;
    void WriteGuid(const QString& TagName, const TMarletGuid& Value, const TMarletGuid& DefaultValue) override;
    void WriteInt64(const QString& TagName, int64_t Value) override;
    void WriteInt64(const QString& TagName, int64_t Value, int64_t DefaultValue) override;
    void WriteIntegerArray(const QString& TagName, const TMarletIntegerArray& AnArray) override;
    void WriteLongInt(const QString& TagName, int32_t Value) override;
    void WriteLongInt(const QString& TagName, int32_t Value, int32_t DefaultValue) override;
    void WriteLongWord(const QString& TagName, uint32_t Value) override;
    void WriteLongWord(const QString& TagName, uint32_t Value, uint32_t DefaultValue) override;
    void WriteShortInt(const QString& TagName, int8_t Value) override;
    void WriteShortInt(const QString& TagName, int8_t Value, int8_t DefaultValue) override;
    void WriteLongWordMatrix(const QString& TagName, const TMarletLongWordMatrix& AMatrix) override;
    void WriteSingle(const QString& TagName, float Value) override;
    void WriteSingle(const QString& TagName, float Value, float DefaultValue) override;
    void WriteSmallInt(const QString& TagName, int16_t Value) override;
    void WriteSmallInt(const QString& TagName, int16_t Value, int16_t DefaultValue) override;
    void WriteString(const QString& TagName, const QString& Value) override;
    void WriteString(const QString& TagName, const QString& Value, const QString& DefaultValue) override;
    void WriteStringArray(const QString& TagName, const QStringList& AnArray) override;
    void WriteTime(const QString& TagName, double Value) override;
    void WriteTime(const QString& TagName, double Value, double DefaultValue) override;
    void WriteTimeSpan(const QString& TagName, TMarletTimeSpan Value) override;
    void WriteTimeSpan(const QString& TagName, TMarletTimeSpan Value, TMarletTimeSpan DefaultValue) override;
    void WriteWord(const QString& TagName, uint16_t Value) override;
    void WriteWord(const QString& TagName, uint16_t Value, uint16_t DefaultValue) override;
    void WriteVclBrush(const QString& TagName, const platform::TBrush& ABrush) override;
    void WriteVclColor(const QString& TagName, int32_t Value) override;
    void WriteVclColor(const QString& TagName, int32_t Value, int32_t DefaultValue) override;
    void WriteVclFont(const QString& TagName, const platform::TFont& AFont) override;
    void WriteVclGraphic(const QString& TagName, const platform::TGraphic* AGraphic) override;
    void WriteVclPen(const QString& TagName, const platform::TPen& APen) override;

    // Saves the document to the stream (UTF-8 with byte-order mark, two
    // spaces per level, LF). The destructor saves too when this was not
    // called, swallowing errors; call it to see them.
    void SaveDocument();

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};

namespace platform {
struct TXmlText;
}

class TMarletDataObjectXMLReader : public TMarletDataObjectReader
{
public:
    TMarletDataObjectXMLReader(TMarletDataStorage* AStorage, platform::TStream& AStream, bool DoRecursive);
    // Parses the document in place in its own bytes, without a copy.
    TMarletDataObjectXMLReader(TMarletDataStorage* AStorage, QByteArray ADocument, bool DoRecursive);
    ~TMarletDataObjectXMLReader() override;

    QString ReadLastString(const QString& TagName, const QString& DefaultValue) override;

    bool ReadBoolean(const QString& TagName) override;
    bool ReadBoolean(const QString& TagName, bool DefaultValue) override;
    uint8_t ReadByte(const QString& TagName) override;
    uint8_t ReadByte(const QString& TagName, uint8_t DefaultValue) override;
    int64_t ReadComp(const QString& TagName) override;
    int64_t ReadComp(const QString& TagName, int64_t DefaultValue) override;
    int64_t ReadCurrency(const QString& TagName) override;
    int64_t ReadCurrency(const QString& TagName, int64_t DefaultValue) override;
    TMarletDataList* ReadDataList(const QString& TagName, TMarletDataList* AList) override;
    TMarletDataAbstractObject* ReadDataObject(const QString& TagName, TMarletDataAbstractObject* AnObject) override;
    TMarletDataAbstractObject* ReadDataObjectRef(const QString& TagName) override;
    double ReadDate(const QString& TagName) override;
    double ReadDate(const QString& TagName, double DefaultValue) override;
    double ReadDateTime(const QString& TagName) override;
    double ReadDateTime(const QString& TagName, double DefaultValue) override;
    double ReadDouble(const QString& TagName) override;
    double ReadDouble(const QString& TagName, double DefaultValue) override;
    long double ReadExtended(const QString& TagName) override;
    long double ReadExtended(const QString& TagName, long double DefaultValue) override;
    TMarletGuid ReadGuid(const QString& TagName) override;
    TMarletGuid ReadGuid(const QString& TagName, const TMarletGuid& DefaultValue) override;
    int64_t ReadInt64(const QString& TagName) override;
    int64_t ReadInt64(const QString& TagName, int64_t DefaultValue) override;
    TMarletIntegerArray& ReadIntegerArray(const QString& TagName, TMarletIntegerArray& AnArray) override;
    int32_t ReadLongInt(const QString& TagName) override;
    int32_t ReadLongInt(const QString& TagName, int32_t DefaultValue) override;
    uint32_t ReadLongWord(const QString& TagName) override;
    uint32_t ReadLongWord(const QString& TagName, uint32_t DefaultValue) override;
    int8_t ReadShortInt(const QString& TagName) override;
    int8_t ReadShortInt(const QString& TagName, int8_t DefaultValue) override;
    TMarletLongWordMatrix& ReadLongWordMatrix(const QString& TagName, TMarletLongWordMatrix& AMatrix) override;
    float ReadSingle(const QString& TagName) override;
    float ReadSingle(const QString& TagName, float DefaultValue) override;
    int16_t ReadSmallInt(const QString& TagName) override;
    int16_t ReadSmallInt(const QString& TagName, int16_t DefaultValue) override;
    QString ReadString(const QString& TagName) override;
    QString ReadString(const QString& TagName, const QString& DefaultValue) override;
    QStringList& ReadStringArray(const QString& TagName, QStringList& AnArray) override;
    double ReadTime(const QString& TagName) override;
    double ReadTime(const QString& TagName, double DefaultValue) override;
    TMarletTimeSpan ReadTimeSpan(const QString& TagName) override;
    TMarletTimeSpan ReadTimeSpan(const QString& TagName, TMarletTimeSpan DefaultValue) override;
    uint16_t ReadWord(const QString& TagName) override;
    uint16_t ReadWord(const QString& TagName, uint16_t DefaultValue) override;
    platform::TBrush ReadVclBrush(const QString& TagName, const platform::TBrush& ABrush) override;
    int32_t ReadVclColor(const QString& TagName) override;
    int32_t ReadVclColor(const QString& TagName, int32_t DefaultValue) override;
    platform::TFont ReadVclFont(const QString& TagName, const platform::TFont& AFont) override;
    platform::TGraphic* ReadVclGraphic(const QString& TagName, platform::TGraphicClass AGraphicClass,
                                       platform::TGraphic* AGraphic) override;
    platform::TPen ReadVclPen(const QString& TagName, const platform::TPen& APen) override;

    // The path of the element being read, such as /Storage/Items/Items/Item.
    QString CursorPath() const;

private:
    // The class of a stored object or reference: that of the object the ID
    // names when there is one, else the registered class of the name.
    // AFound is the object of the storage with that ID, or nil.
    TMarletDataClass StoredClass(const TMarletGuid& AnID, const platform::TXmlText& AClassName,
                                 TMarletDataClass AnExpected, TMarletDataAbstractObject*& AFound);
    // The ID and class of the object element AnIndex among the cursor's
    // children, checked against the class expected and required; AFound as
    // in StoredClass.
    TMarletDataClass CheckedStoredClass(int32_t AnIndex, TMarletGuid& AnID, TMarletDataAbstractObject*& AFound);
    // Brush, pen and font: ARead fills a copy of AValue inside the element.
    template <class TValue, class TRead>
    TValue ReadPlatformObject(const QString& TagName, const TValue& AValue, TRead ARead);
    struct TImpl;
    void Parse();
    std::unique_ptr<TImpl> FImpl;
};

// ---------------------------------------------------------------------------
// Change log

class TMarletDataOperation : public TMarletPersistent
{
    MARLET_CLASS(TMarletDataOperation, TMarletPersistent)
public:
    const QString& UserName() const { return FUserName; }
    void SetUserName(const QString& Value) { FUserName = Value; }
    virtual int TypeCode() const = 0;
    // Applies this record to AStorage, which holds the same objects under the
    // same IDs; raises EMarletDataConflict when the target changed meanwhile.
    virtual void Playback(TMarletDataStorage* AStorage) = 0;

protected:
    QString FUserName;
};

class TMarletDataCreation : public TMarletDataOperation
{
    MARLET_CLASS(TMarletDataCreation, TMarletDataOperation)
public:
    TMarletDataCreation() = default;
    explicit TMarletDataCreation(TMarletDataAbstractObject* AnObject);
    int TypeCode() const override { return MarletDataOperationKind::Creation; }
    void Playback(TMarletDataStorage* AStorage) override;
    void ReadProperties(TMarletObjectReader& Reader) override;
    void WriteProperties(TMarletObjectWriter& Writer) override;

    QString FObjectClassName;
    QByteArray FObjectData;
    TMarletGuid FObjectID;
    int64_t FObjectVersion = 0;
    int32_t ObjectDataSize() const { return int32_t(FObjectData.size()); }
};

class TMarletDataModification : public TMarletDataOperation
{
    MARLET_CLASS(TMarletDataModification, TMarletDataOperation)
public:
    TMarletDataModification() = default;
    explicit TMarletDataModification(TMarletDataAbstractObject* AnObject);
    int TypeCode() const override { return MarletDataOperationKind::Modification; }
    void Playback(TMarletDataStorage* AStorage) override;
    void ReadProperties(TMarletObjectReader& Reader) override;
    void WriteProperties(TMarletObjectWriter& Writer) override;

    QByteArray FObjectData;
    QString FObjectDisplayName;
    TMarletGuid FObjectID;
    int64_t FObjectVersion = 0;
    int32_t ObjectDataSize() const { return int32_t(FObjectData.size()); }
};

class TMarletDataRelease : public TMarletDataOperation
{
    MARLET_CLASS(TMarletDataRelease, TMarletDataOperation)
public:
    TMarletDataRelease() = default;
    explicit TMarletDataRelease(TMarletDataAbstractObject* AnObject);
    int TypeCode() const override { return MarletDataOperationKind::Release; }
    void Playback(TMarletDataStorage* AStorage) override;
    void ReadProperties(TMarletObjectReader& Reader) override;
    void WriteProperties(TMarletObjectWriter& Writer) override;

    TMarletGuid FObjectID;
    int64_t FObjectVersion = 0;
    QString FObjectDisplayName;
};

class TMarletDataInsertion : public TMarletDataOperation
{
    MARLET_CLASS(TMarletDataInsertion, TMarletDataOperation)
public:
    TMarletDataInsertion() = default;
    TMarletDataInsertion(TMarletDataAbstractObject* AnObject, TMarletDataList* AList, int32_t AListIndex);
    int TypeCode() const override { return MarletDataOperationKind::Insertion; }
    void Playback(TMarletDataStorage* AStorage) override;
    void ReadProperties(TMarletObjectReader& Reader) override;
    void WriteProperties(TMarletObjectWriter& Writer) override;

    QString FListDisplayName;
    TMarletGuid FListID;
    int32_t FListIndex = 0;
    int64_t FListVersion = 0;
    QString FObjectDisplayName;
    TMarletGuid FObjectID;
};

class TMarletDataDeletion : public TMarletDataOperation
{
    MARLET_CLASS(TMarletDataDeletion, TMarletDataOperation)
public:
    TMarletDataDeletion() = default;
    TMarletDataDeletion(TMarletDataAbstractObject* AnObject, TMarletDataList* AList);
    int TypeCode() const override { return MarletDataOperationKind::Deletion; }
    void Playback(TMarletDataStorage* AStorage) override;
    void ReadProperties(TMarletObjectReader& Reader) override;
    void WriteProperties(TMarletObjectWriter& Writer) override;

    QString FListDisplayName;
    TMarletGuid FListID;
    int64_t FListVersion = 0;
    QString FObjectDisplayName;
    TMarletGuid FObjectID;
};

class TMarletDataClearance : public TMarletDataOperation
{
    MARLET_CLASS(TMarletDataClearance, TMarletDataOperation)
public:
    TMarletDataClearance() = default;
    explicit TMarletDataClearance(TMarletDataList* AList);
    int TypeCode() const override { return MarletDataOperationKind::Clearance; }
    void Playback(TMarletDataStorage* AStorage) override;
    void ReadProperties(TMarletObjectReader& Reader) override;
    void WriteProperties(TMarletObjectWriter& Writer) override;

    QString FListDisplayName;
    TMarletGuid FListID;
    int64_t FListVersion = 0;
};

class TMarletDataMove : public TMarletDataOperation
{
    MARLET_CLASS(TMarletDataMove, TMarletDataOperation)
public:
    TMarletDataMove() = default;
    TMarletDataMove(TMarletDataAbstractObject* AnObject, TMarletDataList* AList, int32_t AListIndex);
    int TypeCode() const override { return MarletDataOperationKind::Move; }
    void Playback(TMarletDataStorage* AStorage) override;
    void ReadProperties(TMarletObjectReader& Reader) override;
    void WriteProperties(TMarletObjectWriter& Writer) override;

    QString FListDisplayName;
    TMarletGuid FListID;
    int32_t FListIndex = 0;
    int64_t FListVersion = 0;
    QString FObjectDisplayName;
    TMarletGuid FObjectID;
};

class TMarletDataOperationList
{
public:
    TMarletDataOperationList() = default;
    ~TMarletDataOperationList() { Clear(); }
    TMarletDataOperationList(const TMarletDataOperationList&) = delete;
    TMarletDataOperationList& operator=(const TMarletDataOperationList&) = delete;

    void Add(TMarletDataOperation* AnItem) { FItems.emplace_back(AnItem); }
    void Clear() { FItems.clear(); }
    void Delete(int32_t Index);
    int32_t Count() const { return int32_t(FItems.size()); }
    TMarletDataOperation* GetItem(int32_t Index) const;
    TMarletDataOperation* Last() const { return FItems.empty() ? nullptr : FItems.back().get(); }

private:
    std::vector<std::unique_ptr<TMarletDataOperation>> FItems;
};

class TMarletDataChangeLog : public TMarletPersistent
{
    MARLET_CLASS(TMarletDataChangeLog, TMarletPersistent)
public:
    TMarletDataChangeLog() = default;
    explicit TMarletDataChangeLog(const QString& AnUserName) : FUserName(AnUserName) {}

    const TMarletDataOperationList& Operations() const { return FOperations; }
    bool Active() const { return FActive; }
    void SetActive(bool Value) { FActive = Value; }
    int32_t OperationCount() const { return FOperations.Count(); }
    int32_t OperationLimit() const { return FOperationLimit; }
    void SetOperationLimit(int32_t Value) { FOperationLimit = Value; }
    bool Enabled() const { return FActive && FLockCount == 0; }
    const QString& UserName() const { return FUserName; }
    void SetUserName(const QString& Value) { if (Value != FUserName) FUserName = Value; }
    int32_t LockCount() const { return FLockCount; }

    void Activate() { FActive = true; }
    void Deactivate();
    void Clear();
    void Lock() { ++FLockCount; }
    void Unlock() { if (FLockCount > 0) --FLockCount; }
    bool IsEmpty() const { return FOperations.Count() == 0; }
    bool HasTooMuchChanges() const { return FOverfilled; }
    TMarletDataOperation* GetOperation(int32_t Index) const { return FOperations.GetItem(Index); }
    void Add(const TMarletDataChangeLog* AChangeLog);
    // Applies every record to AStorage, all or nothing: true when records
    // were applied, false for an empty log.
    bool Playback(TMarletDataStorage* AStorage);

    void LogCreation(TMarletDataAbstractObject* AnObject);
    void LogModification(TMarletDataAbstractObject* AnObject);
    void LogRelease(TMarletDataAbstractObject* AnObject);
    void LogInsertion(TMarletDataList* AList, TMarletDataAbstractObject* AnObject, int32_t AListIndex);
    void LogDeletion(TMarletDataList* AList, TMarletDataAbstractObject* AnObject);
    void LogClearance(TMarletDataList* AList);
    void LogMove(TMarletDataList* AList, TMarletDataAbstractObject* AnObject, int32_t AListIndex);
    void DropLastOperation();
    // The item IDs each list held before this log first recorded a change of
    // it, keyed by the list's ID text; kept in memory only and emptied with
    // the records. A client uses them to rebuild the order that a server
    // reaches when it applies the others' changes before these.
    const std::unordered_map<QString, std::vector<TMarletGuid>>& ListOrigins() const { return FListOrigins; }

    void ReadProperties(TMarletObjectReader& Reader) override;
    void WriteProperties(TMarletObjectWriter& Writer) override;

private:
    bool FActive = false;
    int32_t FLockCount = 0;
    TMarletDataOperationList FOperations;
    int32_t FOperationLimit = 0;
    bool FOverfilled = false;
    QString FUserName;
    std::unordered_map<QString, std::vector<TMarletGuid>> FListOrigins;
    void KeepListOrigin(TMarletDataList* AList);
};

// Raised when a record no longer fits the storage it is played back onto.
enum class TMarletDataConflictType {
    ctObjectMissing = 0,
    ctObjectListMissing = 1,
    ctObjectModified = 2,
    ctObjectListModified = 3,
    ctSemanticConflict = 4,
    ctTooMuchChanges = 5
};

class EMarletDataConflict : public EMarletException
{
public:
    EMarletDataConflict(TMarletDataConflictType AType, const QString& AMessage)
        : EMarletException(AMessage), FConflictType(AType) {}
    TMarletDataConflictType ConflictType() const { return FConflictType; }

private:
    TMarletDataConflictType FConflictType;
};

// A copy of a storage in memory: its binary image followed by its change log.
class TMarletDataMemorySnapshot
{
public:
    explicit TMarletDataMemorySnapshot(TMarletDataStorage* AStorage);
    ~TMarletDataMemorySnapshot();
    TMarletDataMemorySnapshot(const TMarletDataMemorySnapshot&) = delete;
    TMarletDataMemorySnapshot& operator=(const TMarletDataMemorySnapshot&) = delete;

    TMarletDataStorage* Storage() const { return FStorage; }
    TMarletMemoryStream& Stream() const { return *FStream; }
    void Request();
    void Rollback();

private:
    TMarletDataStorage* FStorage;
    std::unique_ptr<TMarletMemoryStream> FStream;
};

// A copy of a storage in a file beside the storage's own file: the same
// content as a memory snapshot.
class TMarletDataSnapshot : public TMarletPersistent
{
    MARLET_CLASS(TMarletDataSnapshot, TMarletPersistent)
public:
    TMarletDataSnapshot() : TMarletDataSnapshot(nullptr) {}
    explicit TMarletDataSnapshot(TMarletDataStorage* AStorage);

    const QString& Description() const { return FDescription; }
    void SetDescription(const QString& Value) { FDescription = Value; }
    const TMarletGuid& ID() const { return FID; }
    TMarletDataStorage* Storage() const { return FStorage; }
    // Empty when the storage has no file name; otherwise
    // "<storage file name>.{GUID}.snapshot".
    QString FileName() const;
    void SaveToFile();
    void LoadFromFile();
    void DeleteFile();

    void ReadProperties(TMarletObjectReader& Reader) override;
    void WriteProperties(TMarletObjectWriter& Writer) override;

private:
    QString FDescription;
    TMarletGuid FID;
    TMarletDataStorage* FStorage;
};

// Holds the change log locked for a scope.
class TMarletChangeLogLock
{
public:
    explicit TMarletChangeLogLock(TMarletDataChangeLog* ALog) : FLog(ALog) { if (FLog) FLog->Lock(); }
    ~TMarletChangeLogLock() { if (FLog) FLog->Unlock(); }
    TMarletChangeLogLock(const TMarletChangeLogLock&) = delete;
    TMarletChangeLogLock& operator=(const TMarletChangeLogLock&) = delete;

private:
    TMarletDataChangeLog* FLog;
};

// ---------------------------------------------------------------------------
// Storage

enum class TMarletDataFileFormat { ffXML = 0, ffBinary = 1 };
enum class TMarletDataStorageStateItem { dssPlayback = 0, dssClearing = 1 };

class TMarletDataStorage : public TMarletDataAbstractObject
{
    MARLET_DATA_CLASS(TMarletDataStorage, TMarletDataAbstractObject, "TMarletDataStorage")
public:
    TMarletDataChangeLog* ChangeLog() const { return FChangeLog.get(); }
    TMarletDataObjectRegistry* ObjectRegistry() const { return FObjectRegistry.get(); }
    bool HasState(TMarletDataStorageStateItem AnItem) const { return (FState & (1u << unsigned(AnItem))) != 0; }
    void IncludeState(TMarletDataStorageStateItem AnItem) { FState |= 1u << unsigned(AnItem); }
    void ExcludeState(TMarletDataStorageStateItem AnItem) { FState &= ~(1u << unsigned(AnItem)); }

    const QString& FileName() const { return FFileName; }
    void SetFileName(const QString& Value) { FFileName = Value; }
    TMarletDataFileFormat FileFormat() const { return FFileFormat; }
    void SetFileFormat(TMarletDataFileFormat Value) { FFileFormat = Value; }
    bool CreateBackups() const { return FCreateBackups; }
    void SetCreateBackups(bool Value) { FCreateBackups = Value; }
    int64_t FileVersion() const { return FFileVersion; }
    void SetFileVersion(int64_t Value) { FFileVersion = Value; }
    bool Modified() const { return FModified; }
    void SetModified(bool Value) { FModified = Value; }

    void Clear();
    void Change() override;
    void LockChangeTracking() { ++FChangeTrackingLockCount; }
    void UnlockChangeTracking() { if (FChangeTrackingLockCount > 0) --FChangeTrackingLockCount; }
    bool IsChangeTrackingLocked() const { return FChangeTrackingLockCount > 0; }

    void BeginRead() { FReadWriteMutex.lock_shared(); }
    void EndRead() { FReadWriteMutex.unlock_shared(); }
    void BeginWrite() { FReadWriteMutex.lock(); }
    void EndWrite() { FReadWriteMutex.unlock(); }

    void InitProperties() override;
    void Reset() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

    // A file is held open between OpenFile/StoreFile and CloseFile.
    bool FileIsOpen() const;
    bool FileIsReadOnly() const;

    void NewFile();
    void CloseFile();
    void LoadFromFile() { LoadFromFile(FFileName); }
    void LoadFromFile(int32_t ATimeOut) { LoadFromFile(FFileName, ATimeOut); }
    // Loads the file (or the template when the file is missing) in
    // FileFormat. A failed load restores the previous content, file name and
    // change log and passes the error on.
    virtual void LoadFromFile(const QString& AFileName);
    void LoadFromFile(const QString& AFileName, int32_t ATimeOut);
    void SaveToFile() { SaveToFile(FFileName); }
    // Saves atomically: the new file replaces the old one only when it is
    // complete. With CreateBackups the first save of a day keeps a copy.
    virtual void SaveToFile(const QString& AFileName);
    void OpenFile(bool ReadOnly) { OpenFile(FFileName, ReadOnly); }
    void OpenFile(const QString& AFileName, bool ReadOnly);
    void OpenFileExclusive(const QString& AFileName);
    void StoreFile();
    void StoreFile(const QString& AFileName, bool TakeFileName);

    void LoadFromXMLStream(platform::TStream& AStream);
    // The same from a whole document held in memory; a document handed over
    // by move is parsed in its own bytes.
    void LoadFromXMLDocument(QByteArray ADocument);
    void LoadFromBinStream(platform::TStream& AStream);
    void LoadFromZIPStream(platform::TStream& AStream);
    void SaveToXMLStream(platform::TStream& AStream);
    void SaveToBinStream(platform::TStream& AStream);
    void SaveToZIPStream(platform::TStream& AStream);
    void LoadFromBinFile(const QString& AFileName);
    void SaveToBinFile(const QString& AFileName);
    // Gives AStorage (of exactly this class) this storage's content: objects
    // of the same ID are overwritten, lists keep what they hold and gain
    // what they lack.
    void Overwrite(TMarletDataStorage* AStorage);

    // The binary image followed by the change log, from position 0 of the
    // snapshot's stream (which is not truncated).
    void SaveToMemorySnapshot(TMarletDataMemorySnapshot* ASnapshot);
    // Reads both back; a damaged snapshot restores the content from before.
    void LoadFromMemorySnapshot(TMarletDataMemorySnapshot* ASnapshot);
    // The same content in the snapshot's file; nothing without a file name.
    void SaveToSnapshot(TMarletDataSnapshot* ASnapshot);
    void LoadFromSnapshot(TMarletDataSnapshot* ASnapshot);

    // The daily backup name of AFileName: "<name without extension>.<yyyy-mm-dd>.backup".
    static QString BackupFileName(const QString& AFileName, double ADay);

    // Placeholders that references created for objects not read (yet); the
    // ones never resolved are freed with the storage and on Clear.
    void AddPlaceholder(TMarletDataAbstractObject* AnObject)
    {
        if (IsPlaceholder(AnObject))
            return;
        AnObject->FPlaceholderIndex = uint32_t(FPlaceholders.size());
        FPlaceholders.push_back(AnObject);
        AnObject->FPlaceholder = true;
    }
    void ResolvePlaceholder(TMarletDataAbstractObject* AnObject)
    {
        if (!IsPlaceholder(AnObject))
            return;
        // The last one takes its place: reading resolves placeholders in any
        // order, and none is searched for.
        TMarletDataAbstractObject* last = FPlaceholders.back();
        FPlaceholders[AnObject->FPlaceholderIndex] = last;
        last->FPlaceholderIndex = AnObject->FPlaceholderIndex;
        FPlaceholders.pop_back();
        AnObject->FPlaceholder = false;
    }
    size_t PlaceholderCount() const { return FPlaceholders.size(); }
    bool IsPlaceholder(const TMarletDataAbstractObject* AnObject) const
    {
        return AnObject->FPlaceholder && AnObject->FPlaceholderIndex < FPlaceholders.size() &&
               FPlaceholders[AnObject->FPlaceholderIndex] == AnObject;
    }

    virtual void AfterNewFile();
    virtual void AfterLoad();
    virtual void AfterSave();
    virtual void BeforeNewFile();
    virtual void BeforeLoad();
    virtual void BeforeSave();
    virtual QString GetDefaultFileName() const;
    virtual QString GetTemplateFileName() const;

protected:
    TMarletDataStorage();
    ~TMarletDataStorage() override;
    void AfterConstruction() override;
    void BeforeDestruction() override;

    // Whether ExchangeContent moves everything a read replaces: then a load
    // reads into fresh content while the old one waits aside, and a failed
    // load takes the old one back as it was, instead of writing an image of
    // it first and reading that back.
    virtual bool CanExchangeContent() const { return false; }
    // For a storage: the ID registry (and with it every registered object),
    // the placeholders, the stamps and FileVersion, not its own ID. A
    // subclass exchanges the content of its objects too. File name,
    // modified flag, change log, held file and settings stay with each.
    void ExchangeContent(TMarletDataAbstractObject& AnOther) override;
    // Runs ARead, which reads a whole document into this storage, with
    // change tracking locked. A failure brings back the content, file name,
    // modified flag and change log from before and passes the error on;
    // success empties the change log and frees the old content.
    void ReplaceContent(const std::function<void()>& ARead);

private:
    // Writes AContent into a temporary file beside AFileName and renames it
    // over AFileName only once all of it was written.
    static void WriteFileWhole(const QString& AFileName, const QByteArray& AContent);
    struct THeldFile;
    struct TSavedState;
    void FreePlaceholders();
    QByteArray WriteImage(TMarletDataFileFormat AFormat);
    void ReadImage(QByteArray AnImage, TMarletDataFileFormat AFormat);
    // Reads back a binary image written before a failed read. The half-read
    // content may hold objects that stand in the image's way (an ID taken by
    // an object of another class); then the image is read into an emptied
    // storage, so that it always comes back whole.
    void RestoreImage(const QByteArray& AnImage);
    void ReadWith(TMarletDataObjectReader& AReader);
    // LoadFromBinStream; AnImageOnce: the stream is an image in memory read
    // for this load only, whose pages may go as they are read.
    void ReadBinStream(platform::TStream& AStream, bool AnImageOnce);
    TSavedState SaveState();
    void RestoreState(const TSavedState& AState);
    void LoadFileContent(const QString& AFileName, QByteArray AContent);
    // Frees the storage holding content put aside (see ReplaceContent).
    void FreeAside(TMarletDataPtr<TMarletDataStorage>& AnAside);
    // The image and change log of a snapshot, from the stream's position.
    void ReadSnapshot(platform::TStream& AStream);

    std::unique_ptr<TMarletDataChangeLog> FChangeLog;
    int32_t FChangeTrackingLockCount = 0;
    bool FCreateBackups = false;
    TMarletDataFileFormat FFileFormat = TMarletDataFileFormat::ffXML;
    QString FFileName;
    std::unique_ptr<THeldFile> FFileStream;
    int64_t FFileVersion = 0;
    bool FModified = false;
    std::unique_ptr<TMarletDataObjectRegistry> FObjectRegistry;
    std::shared_mutex FReadWriteMutex;
    unsigned FState = 0;
    std::vector<TMarletDataAbstractObject*> FPlaceholders;
};

// Unit start and end; called from the foundation's initialisation.
void InitializeMarletDataObjects();
void FinalizeMarletDataObjects();
