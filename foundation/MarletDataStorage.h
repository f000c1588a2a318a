#pragma once
// The light data-object framework: a tree of data objects with GUID identity
// below a storage root, without change log or versions. Every change of the
// tree is announced to listeners through the storage's observer. The storage
// loads and saves the whole tree in a binary, an XML and a JSON form.
//
// Objects are made only through Create<T>(…) or a class reference's Create,
// and freed only through Free(), so that InitProperties, the registration,
// the events and Release always run (a constructor or destructor cannot
// dispatch to the subclass).
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "foundation/MarletClasses.h"
#include "foundation/MarletDateTime.h"
#include "foundation/MarletExceptions.h"
#include "foundation/MarletGuid.h"
#include "foundation/MarletMethodList.h"
#include "foundation/MarletShortCut.h"
#include "foundation/MarletFileStreams.h"
#include "foundation/PlatformGraphics.h"
#include "foundation/PlatformStreams.h"

namespace MarletDataStorage {

class TMarletAbstractDataObject;
class TMarletDataObject;
class TMarletDataList;
class TMarletDataProperty;
class TMarletDataStorage;
class TMarletDataObjectWriter;
class TMarletDataObjectReader;
class TMarletDataObjectRegistry;
class TMarletDataObserver;

class EMarletDataObjectWriterError : public EMarletException
{
public:
    using EMarletException::EMarletException;
};

class EMarletDataObjectReaderError : public EMarletException
{
public:
    using EMarletException::EMarletException;
};

enum class TMarletDataStorageFormat : uint8_t { dsfBinary = 0, dsfXml = 1, dsfJson = 2 };

enum class TMarletDataStorageState : uint8_t {
    dssNormal = 0, dssCreating = 1, dssDestroying = 2, dssClearing = 3, dssLoading = 4, dssSaving = 5
};


// Class references are the class-info records of MarletClasses.h; declare a
// sibling class with MARLET_CLASS(TMyItem, TMarletDataObject, "MyItem"). The
// third argument is the public class name the formats store.
using TMarletDataObjectClass = const TMarletClassInfo*;
using TMarletDataStorageClass = const TMarletClassInfo*;

// ---------------------------------------------------------------------------

class TMarletAbstractDataObject : public TMarletObject
{
    MARLET_CLASS(TMarletAbstractDataObject, TMarletObject)
public:
    TMarletAbstractDataObject();
    explicit TMarletAbstractDataObject(TMarletAbstractDataObject* AnOwner);
    ~TMarletAbstractDataObject() override;
    TMarletAbstractDataObject(const TMarletAbstractDataObject&) = delete;
    TMarletAbstractDataObject& operator=(const TMarletAbstractDataObject&) = delete;

    // Runs after the constructor (InitProperties) and before the destructor
    // (FreeProperties). Create<T> and Free call them.
    virtual void AfterConstruction();
    virtual void BeforeDestruction();

    // Empty in the base: subclasses copy their properties (never the ID).
    void Assign(const TMarletObject* AnObject) override;
    // Marks the storage modified and announces an update of this object.
    virtual void Change();
    virtual void Reset();
    virtual void FreeProperties();
    virtual void InitProperties();
    // The base calls Reset; an override calls the base first, then reads its tags.
    virtual void ReadProperties(TMarletDataObjectReader* Reader);
    virtual void WriteProperties(TMarletDataObjectWriter* Writer);
    virtual QString ClassDisplayName() const;

    TMarletAbstractDataObject* Owner() const { return FOwner; }
    TMarletAbstractDataObject* RootOwner() const;
    TMarletDataStorage* Storage() const;
    bool HasOwner() const { return FOwner != nullptr; }
    bool HasStorage() const { return Storage() != nullptr; }
    bool IsOwnerOf(const TMarletAbstractDataObject* AnObject) const;
    bool IsOwnerOfOrHasSameOwner(const TMarletAbstractDataObject* AnObject) const;

    // Frees an object through its release path (BeforeDestruction, then delete).
    static void Free(TMarletAbstractDataObject* AnObject);

protected:
    void SetOwner(TMarletAbstractDataObject* AnOwner) { FOwner = AnOwner; }

private:
    friend class TMarletDataList;
    TMarletAbstractDataObject* FOwner = nullptr;
};

// Makes an object of class T and runs its AfterConstruction.
template <class T, class... TArgs>
T* Create(TArgs&&... Args)
{
    std::unique_ptr<T> Result(new T(std::forward<TArgs>(Args)...));
    Result->AfterConstruction();
    return Result.release();
}

// Frees an object through its release path; nil does nothing.
inline void Free(TMarletAbstractDataObject* AnObject)
{
    TMarletAbstractDataObject::Free(AnObject);
}

// Holds an object made by Create and frees it through Free.
struct TMarletDataObjectDeleter
{
    void operator()(TMarletAbstractDataObject* AnObject) const { Free(AnObject); }
};
template <class T>
using TMarletDataPtr = std::unique_ptr<T, TMarletDataObjectDeleter>;

// An identity-less sub-record, stored under a tag of its owner.
class TMarletDataProperty : public TMarletAbstractDataObject
{
    MARLET_CLASS(TMarletDataProperty, TMarletAbstractDataObject)
public:
    using TMarletAbstractDataObject::TMarletAbstractDataObject;
    void Clear() { Reset(); }
};

class TMarletDataObject : public TMarletAbstractDataObject
{
    MARLET_CLASS(TMarletDataObject, TMarletAbstractDataObject)
public:
    TMarletDataObject();
    explicit TMarletDataObject(const TMarletGuid& AnID);
    explicit TMarletDataObject(TMarletAbstractDataObject* AnOwner);
    TMarletDataObject(TMarletAbstractDataObject* AnOwner, const TMarletGuid& AnID);
    ~TMarletDataObject() override;

    void AfterConstruction() override;
    void BeforeDestruction() override;

    // Called when the object is freed while its storage is in normal use.
    virtual void Release();
    // The text under which the class is stored and registered.
    QString GetPublicClassName() const { return ClassInfo()->PublicName(); }

    const TMarletGuid& ID() const { return FID; }

    // An ownerless copy with a new ID: not registered, no create event.
    TMarletDataObject* Clone() const;
    // True for a sibling data object with the same ID.
    bool Equals(const TMarletObject* AnObject) const override;
    int32_t GetHashCode() const override;
    // Takes this object out of its owning list without freeing it.
    void Extract();

private:
    friend class TMarletDataObjectRegistry;
    friend class TMarletDataStorage;
    friend TMarletDataObject* CreateDataObject(TMarletDataObjectClass, TMarletAbstractDataObject*,
                                               const TMarletGuid&);

    TMarletGuid FID;
    // The registry this object registered with, so that it leaves exactly
    // that registry again, whatever its owner chain is at destruction.
    TMarletDataObjectRegistry* FRegistry = nullptr;
};

// Makes an object of the referenced class with owner and ID, as the readers
// and Add(AClass) do; raises for a class that is no sibling data object.
TMarletDataObject* CreateDataObject(TMarletDataObjectClass AClass, TMarletAbstractDataObject* AnOwner,
                                    const TMarletGuid& AnID);
TMarletDataObject* CreateDataObject(TMarletDataObjectClass AClass, TMarletAbstractDataObject* AnOwner);

// ---------------------------------------------------------------------------

// Comparison of two items of a sorted list: below 0, 0 or above 0.
using TMarletDataCompareEvent =
    std::function<void(TMarletDataList* Sender, TMarletDataObject* AnItem1, TMarletDataObject* AnItem2,
                       int32_t& CompareResult)>;

class TMarletDataList : public TMarletAbstractDataObject
{
    MARLET_CLASS(TMarletDataList, TMarletAbstractDataObject)
public:
    TMarletDataList();
    explicit TMarletDataList(bool IsItemOwner);
    TMarletDataList(TMarletAbstractDataObject* AnOwner, bool IsItemOwner);
    ~TMarletDataList() override;

    void BeforeDestruction() override;

    TMarletDataObject* GetItem(int32_t Index) const;
    TMarletDataObject* operator[](int32_t Index) const { return GetItem(Index); }
    int32_t Count() const { return int32_t(FItems.size()); }
    bool ItemOwner() const { return FItemOwner; }
    // True when this list owns its items and holds this very instance.
    bool OwnsItem(const TMarletDataObject* AnItem) const { return FItemOwner && FItems.contains(const_cast<TMarletDataObject*>(AnItem)); }
    void SetItemOwner(bool Value) { FItemOwner = Value; }
    bool Sorted() const { return FSorted; }
    void SetSorted(bool Value);
    const TMarletDataCompareEvent& OnCompare() const { return FOnCompare; }
    void SetOnCompare(TMarletDataCompareEvent Value) { FOnCompare = std::move(Value); }

    // The index where the item went; -1 for nil.
    int32_t Add(TMarletDataObject* AnItem);
    // Makes an object of AClass owned by this list and adds it.
    TMarletDataObject* Add(TMarletDataObjectClass AClass);
    template <class T>
    T* Add() { return static_cast<T*>(Add(T::StaticClassInfo())); }
    bool AddAll(const TMarletDataList* OtherItems);
    // Copies another sibling list (anything else is ignored).
    void Assign(const TMarletObject* AnObject) override;
    void Clear();
    bool Contains(const TMarletDataObject* AnItem) const;
    bool Contains(const TMarletGuid& AnID) const;
    void Delete(int32_t Index);
    void Delete(const TMarletGuid& AnID);
    void Exchange(int32_t Index, TMarletDataObject* NewItem);
    void Exchange(TMarletDataObject* OldItem, TMarletDataObject* NewItem);
    TMarletDataObject* Extract(int32_t Index);
    TMarletDataObject* Extract(TMarletDataObject* AnItem);
    TMarletDataObject* Extract(const TMarletGuid& AnID);
    TMarletDataObject* Find(const TMarletGuid& AnID) const;
    TMarletDataObject* First() const;
    TMarletDataObject* Last() const;
    int32_t IndexOf(const TMarletDataObject* AnItem) const;
    int32_t IndexOf(const TMarletGuid& AnID) const;
    void Insert(int32_t Index, TMarletDataObject* AnItem);
    bool InsertAll(int32_t Index, const TMarletDataList* OtherItems);
    bool IsEmpty() const { return FItems.isEmpty(); }
    bool Merge(const TMarletDataList* OtherItems);
    void Move(int32_t CurIndex, int32_t NewIndex);
    void Move(TMarletDataObject* AnItem, int32_t NewIndex);
    void MoveToFirstIndex(int32_t Index);
    void MoveToFirstIndex(TMarletDataObject* AnItem);
    void MoveToLastIndex(int32_t Index);
    void MoveToLastIndex(TMarletDataObject* AnItem);
    void MoveToPrevIndex(int32_t Index);
    void MoveToPrevIndex(TMarletDataObject* AnItem);
    void MoveToNextIndex(int32_t Index);
    void MoveToNextIndex(TMarletDataObject* AnItem);
    void Remove(const TMarletDataObject* AnItem);
    bool RemoveAll(const TMarletDataList* OtherItems);
    bool RetainAll(const TMarletDataList* OtherItems);
    void Sort();
    void Swap(int32_t FirstIndex, int32_t SecondIndex);

private:
    void CheckIndex(int32_t Index, int32_t Limit) const;
    int32_t CompareItems(TMarletDataObject* AnItem1, TMarletDataObject* AnItem2);
    int32_t SortedIndex(TMarletDataObject* AnItem);
    void QuickSort(int32_t L, int32_t R);
    void AdoptItem(TMarletDataObject* AnItem);
    void FreeItem(TMarletDataObject* AnItem);
    void FreeAllItems();

    QList<TMarletDataObject*> FItems;
    bool FItemOwner = false;
    bool FSorted = false;
    TMarletDataCompareEvent FOnCompare;
};

// ---------------------------------------------------------------------------
// Listener events. The first argument is always the storage whose observer
// calls them. Bind member functions with, for example,
// TMarletDataListInsertEvent::Bind<&TMyView::ItemInserted>(this).

using TMarletDataListInsertEvent =
    TMarletEventMethod<TMarletDataStorage*, TMarletDataObject*, TMarletDataList*, int32_t>;
using TMarletDataListDeleteEvent =
    TMarletEventMethod<TMarletDataStorage*, TMarletDataObject*, TMarletDataList*, int32_t>;
using TMarletDataListClearEvent = TMarletEventMethod<TMarletDataStorage*, TMarletDataList*>;
using TMarletDataListMoveEvent = TMarletEventMethod<TMarletDataStorage*, TMarletDataList*, int32_t, int32_t>;
using TMarletDataListSortEvent = TMarletEventMethod<TMarletDataStorage*, TMarletDataList*>;
using TMarletDataObjectCreateEvent = TMarletEventMethod<TMarletDataStorage*, TMarletAbstractDataObject*>;
using TMarletDataObjectDestroyEvent = TMarletEventMethod<TMarletDataStorage*, TMarletAbstractDataObject*>;
using TMarletDataObjectUpdateEvent = TMarletEventMethod<TMarletDataStorage*, TMarletAbstractDataObject*>;
using TMarletDataStorageLoadEvent = TMarletEventMethod<TMarletDataStorage*>;
using TMarletDataStorageSaveEvent = TMarletEventMethod<TMarletDataStorage*>;
using TMarletDataStorageSaveAsEvent = TMarletEventMethod<TMarletDataStorage*>;
using TMarletDataStorageClearEvent = TMarletEventMethod<TMarletDataStorage*>;

class TMarletDataObserver
{
public:
    explicit TMarletDataObserver(TMarletDataStorage* AStorage);
    ~TMarletDataObserver();
    TMarletDataObserver(const TMarletDataObserver&) = delete;
    TMarletDataObserver& operator=(const TMarletDataObserver&) = delete;

    void AddListInsertListener(const TMarletDataListInsertEvent& AListener);
    void AddListDeleteListener(const TMarletDataListDeleteEvent& AListener);
    void AddListClearListener(const TMarletDataListClearEvent& AListener);
    void AddListMoveListener(const TMarletDataListMoveEvent& AListener);
    void AddListSortListener(const TMarletDataListSortEvent& AListener);
    void AddObjectCreateListener(const TMarletDataObjectCreateEvent& AListener);
    void AddObjectDestroyListener(const TMarletDataObjectDestroyEvent& AListener);
    void AddObjectUpdateListener(const TMarletDataObjectUpdateEvent& AListener);
    void AddStorageLoadListener(const TMarletDataStorageLoadEvent& AListener);
    void AddStorageSaveListener(const TMarletDataStorageSaveEvent& AListener);
    void AddStorageSaveAsListener(const TMarletDataStorageSaveAsEvent& AListener);
    void AddStorageClearListener(const TMarletDataStorageClearEvent& AListener);

    void RemoveListInsertListener(const TMarletDataListInsertEvent& AListener);
    void RemoveListDeleteListener(const TMarletDataListDeleteEvent& AListener);
    void RemoveListClearListener(const TMarletDataListClearEvent& AListener);
    void RemoveListMoveListener(const TMarletDataListMoveEvent& AListener);
    void RemoveListSortListener(const TMarletDataListSortEvent& AListener);
    void RemoveObjectCreateListener(const TMarletDataObjectCreateEvent& AListener);
    void RemoveObjectDestroyListener(const TMarletDataObjectDestroyEvent& AListener);
    void RemoveObjectUpdateListener(const TMarletDataObjectUpdateEvent& AListener);
    void RemoveStorageLoadListener(const TMarletDataStorageLoadEvent& AListener);
    void RemoveStorageSaveListener(const TMarletDataStorageSaveEvent& AListener);
    void RemoveStorageSaveAsListener(const TMarletDataStorageSaveAsEvent& AListener);
    void RemoveStorageClearListener(const TMarletDataStorageClearEvent& AListener);

    void NotifyListInsert(TMarletDataObject* AnObject, TMarletDataList* AList, int32_t AListIndex);
    void NotifyListDelete(TMarletDataObject* AnObject, TMarletDataList* AList, int32_t AListIndex);
    void NotifyListClear(TMarletDataList* AList);
    void NotifyListMove(TMarletDataList* AList, int32_t CurListIndex, int32_t NewListIndex);
    void NotifyListSort(TMarletDataList* AList);
    void NotifyObjectCreate(TMarletAbstractDataObject* AnObject);
    void NotifyObjectDestroy(TMarletAbstractDataObject* AnObject);
    void NotifyObjectUpdate(TMarletAbstractDataObject* AnObject);
    void NotifyStorageLoad();
    void NotifyStorageSave();
    void NotifyStorageSaveAs();
    void NotifyStorageClear();

private:
    template <class TEvent, class... TArgs>
    void Notify(const TMarletMethodList& AList, TArgs... Args);

    TMarletMethodList FListInsertListeners;
    TMarletMethodList FListDeleteListeners;
    TMarletMethodList FListClearListeners;
    TMarletMethodList FListMoveListeners;
    TMarletMethodList FListSortListeners;
    TMarletMethodList FObjectCreateListeners;
    TMarletMethodList FObjectDestroyListeners;
    TMarletMethodList FObjectUpdateListeners;
    TMarletDataStorage* FStorage;
    TMarletMethodList FStorageClearListeners;
    TMarletMethodList FStorageLoadListeners;
    TMarletMethodList FStorageSaveListeners;
    TMarletMethodList FStorageSaveAsListeners;
};

// ---------------------------------------------------------------------------

// Finds the objects of one storage by ID; it does not own them.
class TMarletDataObjectRegistry
{
public:
    TMarletDataObjectRegistry();
    ~TMarletDataObjectRegistry();
    TMarletDataObjectRegistry(const TMarletDataObjectRegistry&) = delete;
    TMarletDataObjectRegistry& operator=(const TMarletDataObjectRegistry&) = delete;

    // Keeps the first object registered under an ID.
    void AddObject(TMarletDataObject* ADataObject);
    // Removes the entry under the object's ID when it holds that object.
    void RemoveObject(TMarletDataObject* ADataObject);
    bool ContainsObject(const TMarletDataObject* ADataObject) const;
    TMarletDataObject* GetObject(const TMarletGuid& AnID) const;
    int32_t Count() const;

private:
    friend class TMarletDataStorage;
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};

class TMarletDataClassRegistryEntry : public TMarletObject
{
public:
    explicit TMarletDataClassRegistryEntry(TMarletDataObjectClass ADataClass) : FDataClass(ADataClass) {}
    TMarletDataObjectClass DataClass() const { return FDataClass; }

private:
    TMarletDataObjectClass FDataClass;
};

// Data classes by storage class and public class name: the key is the
// storage class's name, "." and the public name. A storage of a derived
// class does not see the registrations of its ancestor.
class TMarletDataClassRegistry
{
public:
    TMarletDataClassRegistry();
    ~TMarletDataClassRegistry();
    TMarletDataClassRegistry(const TMarletDataClassRegistry&) = delete;
    TMarletDataClassRegistry& operator=(const TMarletDataClassRegistry&) = delete;

    void AddClass(TMarletDataStorageClass AStorageClass, TMarletDataObjectClass ADataClass);
    void RemoveClass(TMarletDataStorageClass AStorageClass, TMarletDataObjectClass ADataClass);
    bool ContainsClass(TMarletDataStorageClass AStorageClass, TMarletDataObjectClass ADataClass) const;
    TMarletDataObjectClass GetClass(TMarletDataStorageClass AStorageClass, const QString& AClassName) const;

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};

// The process-wide class registry; exists between InitializeMarletDataStorage
// and FinalizeMarletDataStorage.
TMarletDataClassRegistry* DataClassRegistry();

void InitializeMarletDataStorage();
void FinalizeMarletDataStorage();

// ---------------------------------------------------------------------------

class TMarletDataStorage : public TMarletAbstractDataObject
{
    MARLET_CLASS(TMarletDataStorage, TMarletAbstractDataObject)
public:
    TMarletDataStorage();
    ~TMarletDataStorage() override;

    void AfterConstruction() override;
    void BeforeDestruction() override;
    // Only marks the storage modified; the storage fires no update event.
    void Change() override;

    // The version written as "Version" into XML and JSON documents.
    virtual uint32_t GetStorageVersion() const { return 1; }
    virtual void AfterNewFile() {}
    virtual void AfterLoad() {}
    virtual void AfterSave() {}
    virtual void BeforeNewFile() {}
    virtual void BeforeLoad() {}
    virtual void BeforeSave() {}
    virtual QString GetDefaultFileName() const { return QString(); }
    virtual QString GetTemplateFileName() const { return QString(); }

    const QString& FileName() const { return FFileName; }
    void SetFileName(const QString& Value) { FFileName = Value; }
    bool Modified() const { return FModified; }
    void SetModified(bool Value) { FModified = Value; }
    TMarletDataObserver* Observer() const { return FObserver.get(); }
    TMarletDataObjectRegistry* ObjectRegistry() const { return FObjectRegistry.get(); }
    TMarletDataStorageState State() const { return FState; }
    bool FileIsOpen() const;
    bool FileIsReadOnly() const;

    void Clear();
    void CloseFile();
    void NewFile();

    void LoadFromFile(TMarletDataStorageFormat AFormat);
    virtual void LoadFromFile(const QString& AFileName, TMarletDataStorageFormat AFormat);
    void LoadFromBinStream(platform::TStream& AStream);
    void LoadFromXmlStream(platform::TStream& AStream);
    void LoadFromJsonStream(platform::TStream& AStream);
    void LoadFromZipStream(platform::TStream& AStream);

    void OpenFile(TMarletDataStorageFormat AFormat);
    void OpenFile(const QString& AFileName, TMarletDataStorageFormat AFormat);
    void OpenFileReadOnly(TMarletDataStorageFormat AFormat);
    void OpenFileReadOnly(const QString& AFileName, TMarletDataStorageFormat AFormat);
    void OpenFileExclusive(const QString& AFileName, TMarletDataStorageFormat AFormat);

    void SaveToFile(TMarletDataStorageFormat AFormat);
    virtual void SaveToFile(const QString& AFileName, TMarletDataStorageFormat AFormat);
    void SaveToBinStream(platform::TStream& AStream);
    void SaveToXmlStream(platform::TStream& AStream);
    void SaveToJsonStream(platform::TStream& AStream);
    void SaveToZipStream(platform::TStream& AStream);

    void StoreFile(TMarletDataStorageFormat AFormat);
    void StoreFile(const QString& AFileName, TMarletDataStorageFormat AFormat);

    bool TryLoadFromFile(TMarletDataStorageFormat AFormat);
    bool TryLoadFromFile(const QString& AFileName, TMarletDataStorageFormat AFormat);
    bool TrySaveToFile(TMarletDataStorageFormat AFormat);
    bool TrySaveToFile(const QString& AFileName, TMarletDataStorageFormat AFormat);

    // Shows a failure of TryLoadFromFile or TrySaveToFile; the default shows
    // an error box. Tests and non-interactive callers replace it.
    static std::function<void(const QString& Text)>& ErrorPresenter();

    // Placeholder objects that a document referenced: the storage owns them
    // until a list takes them over.
    void AdoptPlaceholder(TMarletDataObject* AnObject);

private:
    friend class TMarletDataObject;
    friend class TMarletDataList;
    struct TStateGuard;

    static QString ErrorText(const std::exception& AnError, const QString& AFileName);
    void LoadWith(std::unique_ptr<TMarletDataObjectReader> Reader);
    void SaveWith(std::unique_ptr<TMarletDataObjectWriter> Writer);
    QByteArray SerializeToBytes(TMarletDataStorageFormat AFormat);
    void LoadFormat(platform::TStream& AStream, TMarletDataStorageFormat AFormat);
    void ReleasePlaceholder(TMarletDataObject* AnObject);
    void FreePlaceholders();
    void OpenHeld(const QString& AFileName, TMarletDataStorageFormat AFormat, int AMode);
    void ReplaceHeldFile(const QByteArray& Bytes);

    QString FFileName;
    std::unique_ptr<TMarletFileStream> FFileStream;
    bool FModified = false;
    std::unique_ptr<TMarletDataObjectRegistry> FObjectRegistry;
    std::unique_ptr<TMarletDataObserver> FObserver;
    TMarletDataStorageState FState = TMarletDataStorageState::dssNormal;
    QList<TMarletDataObject*> FPlaceholders;
    bool FRestoreFailed = false;
};

// The format readers and writers (TMarletDataObjectXMLReader and its
// siblings). The document formats parse the whole stream in the reader's
// constructor, so a malformed document fails before anything changes, and
// write the whole document when the writer is freed.
std::unique_ptr<TMarletDataObjectReader> MakeBinReader(TMarletDataStorage* AStorage, platform::TStream& AStream);
std::unique_ptr<TMarletDataObjectReader> MakeXmlReader(TMarletDataStorage* AStorage, platform::TStream& AStream);
std::unique_ptr<TMarletDataObjectReader> MakeJsonReader(TMarletDataStorage* AStorage, platform::TStream& AStream);
std::unique_ptr<TMarletDataObjectWriter> MakeBinWriter(TMarletDataStorage* AStorage, platform::TStream& AStream);
std::unique_ptr<TMarletDataObjectWriter> MakeXmlWriter(TMarletDataStorage* AStorage, platform::TStream& AStream);
std::unique_ptr<TMarletDataObjectWriter> MakeJsonWriter(TMarletDataStorage* AStorage, platform::TStream& AStream);

// ---------------------------------------------------------------------------
// The typed operations every persistent sibling class calls in its
// WriteProperties and ReadProperties. TagName names a value; the binary form
// ignores it. A "+ default" write may leave out a value equal to its default.

class TMarletDataObjectWriter
{
public:
    explicit TMarletDataObjectWriter(TMarletDataStorage* AStorage) : FStorage(AStorage) {}
    virtual ~TMarletDataObjectWriter();
    TMarletDataObjectWriter(const TMarletDataObjectWriter&) = delete;
    TMarletDataObjectWriter& operator=(const TMarletDataObjectWriter&) = delete;

    TMarletDataStorage* Storage() const { return FStorage; }

    // Puts out what the writer holds once the tree has been written; the
    // document formats write their whole text here.
    virtual void Flush() {}

    virtual void WriteBoolean(const QString& TagName, bool Value) = 0;
    virtual void WriteBoolean(const QString& TagName, bool Value, bool DefaultValue);
    virtual void WriteByte(const QString& TagName, uint8_t Value) = 0;
    virtual void WriteByte(const QString& TagName, uint8_t Value, uint8_t DefaultValue);
    virtual void WriteChar(const QString& TagName, QChar Value) = 0;
    virtual void WriteChar(const QString& TagName, QChar Value, QChar DefaultValue);
    virtual void WriteComp(const QString& TagName, int64_t Value) = 0;
    virtual void WriteComp(const QString& TagName, int64_t Value, int64_t DefaultValue);
    // Currency: the amount times 10000.
    virtual void WriteCurrency(const QString& TagName, int64_t Value) = 0;
    virtual void WriteCurrency(const QString& TagName, int64_t Value, int64_t DefaultValue);
    virtual void WriteDateTime(const QString& TagName, double Value) = 0;
    virtual void WriteDateTime(const QString& TagName, double Value, double DefaultValue);
    virtual void WriteDate(const QString& TagName, double Value) = 0;
    virtual void WriteDate(const QString& TagName, double Value, double DefaultValue);
    virtual void WriteDataList(const QString& TagName, TMarletDataList* AList) = 0;
    virtual void WriteDataObject(const QString& TagName, TMarletDataObject* AnObject) = 0;
    virtual void WriteDataObjectRef(const QString& TagName, TMarletDataObject* AnObject) = 0;
    virtual void WriteDataProperty(const QString& TagName, TMarletDataProperty* AProperty) = 0;
    virtual void WriteDouble(const QString& TagName, double Value) = 0;
    virtual void WriteDouble(const QString& TagName, double Value, double DefaultValue);
    virtual void WriteExtended(const QString& TagName, long double Value) = 0;
    virtual void WriteExtended(const QString& TagName, long double Value, long double DefaultValue);
    virtual void WriteGuid(const QString& TagName, const TMarletGuid& Value) = 0;
    virtual void WriteGuid(const QString& TagName, const TMarletGuid& Value, const TMarletGuid& DefaultValue);
    virtual void WriteInt64(const QString& TagName, int64_t Value) = 0;
    virtual void WriteInt64(const QString& TagName, int64_t Value, int64_t DefaultValue);
    virtual void WriteLongInt(const QString& TagName, int32_t Value) = 0;
    virtual void WriteLongInt(const QString& TagName, int32_t Value, int32_t DefaultValue);
    virtual void WriteLongWord(const QString& TagName, uint32_t Value) = 0;
    virtual void WriteLongWord(const QString& TagName, uint32_t Value, uint32_t DefaultValue);
    virtual void WriteShortCut(const QString& TagName, const TMarletShortCut& AShortCut) = 0;
    virtual void WriteShortInt(const QString& TagName, int8_t Value) = 0;
    virtual void WriteShortInt(const QString& TagName, int8_t Value, int8_t DefaultValue);
    virtual void WriteSingle(const QString& TagName, float Value) = 0;
    virtual void WriteSingle(const QString& TagName, float Value, float DefaultValue);
    virtual void WriteSmallInt(const QString& TagName, int16_t Value) = 0;
    virtual void WriteSmallInt(const QString& TagName, int16_t Value, int16_t DefaultValue);
    virtual void WriteString(const QString& TagName, const QString& Value) = 0;
    virtual void WriteString(const QString& TagName, const QString& Value, const QString& DefaultValue);
    virtual void WriteStringList(const QString& TagName, const QStringList& AnArray) = 0;
    virtual void WriteTime(const QString& TagName, double Value) = 0;
    virtual void WriteTime(const QString& TagName, double Value, double DefaultValue);
    virtual void WriteTimeSpan(const QString& TagName, TMarletTimeSpan Value) = 0;
    virtual void WriteTimeSpan(const QString& TagName, TMarletTimeSpan Value, TMarletTimeSpan DefaultValue);
    // A nil brush, font, pen or graphic writes nothing.
    virtual void WriteVCLBrush(const QString& TagName, const platform::TBrush* ABrush) = 0;
    virtual void WriteVCLColor(const QString& TagName, int32_t Value) = 0;
    virtual void WriteVCLColor(const QString& TagName, int32_t Value, int32_t DefaultValue);
    virtual void WriteVCLFont(const QString& TagName, const platform::TFont* AFont) = 0;
    virtual void WriteVCLGraphic(const QString& TagName, const platform::TGraphic* AGraphic) = 0;
    virtual void WriteVCLPen(const QString& TagName, const platform::TPen* APen) = 0;
    virtual void WriteWord(const QString& TagName, uint16_t Value) = 0;
    virtual void WriteWord(const QString& TagName, uint16_t Value, uint16_t DefaultValue);

protected:
    // True when "+ default" writes leave out a value equal to its default.
    virtual bool OmitsDefaults() const { return true; }

private:
    TMarletDataStorage* FStorage;
};

class TMarletDataObjectReader
{
public:
    explicit TMarletDataObjectReader(TMarletDataStorage* AStorage) : FStorage(AStorage) {}
    virtual ~TMarletDataObjectReader();
    TMarletDataObjectReader(const TMarletDataObjectReader&) = delete;
    TMarletDataObjectReader& operator=(const TMarletDataObjectReader&) = delete;

    TMarletDataStorage* Storage() const { return FStorage; }
    uint32_t StorageVersion() const { return FStorageVersion; }

    virtual bool ReadBoolean(const QString& TagName) = 0;
    virtual bool ReadBoolean(const QString& TagName, bool DefaultValue);
    virtual uint8_t ReadByte(const QString& TagName) = 0;
    virtual uint8_t ReadByte(const QString& TagName, uint8_t DefaultValue);
    virtual QChar ReadChar(const QString& TagName) = 0;
    virtual QChar ReadChar(const QString& TagName, QChar DefaultValue);
    virtual int64_t ReadComp(const QString& TagName) = 0;
    virtual int64_t ReadComp(const QString& TagName, int64_t DefaultValue);
    virtual int64_t ReadCurrency(const QString& TagName) = 0;
    virtual int64_t ReadCurrency(const QString& TagName, int64_t DefaultValue);
    // Clears AList (with its events), then fills it; returns AList.
    virtual TMarletDataList* ReadDataList(const QString& TagName, TMarletDataList* AList) = 0;
    // Returns the object read; AnObject (the caller's current object, nil for
    // list items) is released unless it is that object. When the stored
    // object is absent AnObject comes back unchanged.
    virtual TMarletDataObject* ReadDataObject(const QString& TagName, TMarletDataObject* AnObject) = 0;
    virtual TMarletDataObject* ReadDataObjectRef(const QString& TagName) = 0;
    virtual TMarletDataProperty* ReadDataProperty(const QString& TagName, TMarletDataProperty* AProperty) = 0;
    virtual double ReadDate(const QString& TagName) = 0;
    virtual double ReadDate(const QString& TagName, double DefaultValue);
    virtual double ReadDateTime(const QString& TagName) = 0;
    virtual double ReadDateTime(const QString& TagName, double DefaultValue);
    virtual double ReadDouble(const QString& TagName) = 0;
    virtual double ReadDouble(const QString& TagName, double DefaultValue);
    virtual long double ReadExtended(const QString& TagName) = 0;
    virtual long double ReadExtended(const QString& TagName, long double DefaultValue);
    virtual TMarletGuid ReadGuid(const QString& TagName) = 0;
    virtual TMarletGuid ReadGuid(const QString& TagName, const TMarletGuid& DefaultValue);
    virtual int64_t ReadInt64(const QString& TagName) = 0;
    virtual int64_t ReadInt64(const QString& TagName, int64_t DefaultValue);
    virtual int32_t ReadLongInt(const QString& TagName) = 0;
    virtual int32_t ReadLongInt(const QString& TagName, int32_t DefaultValue);
    virtual uint32_t ReadLongWord(const QString& TagName) = 0;
    virtual uint32_t ReadLongWord(const QString& TagName, uint32_t DefaultValue);
    virtual TMarletShortCut ReadShortCut(const QString& TagName) = 0;
    virtual int8_t ReadShortInt(const QString& TagName) = 0;
    virtual int8_t ReadShortInt(const QString& TagName, int8_t DefaultValue);
    virtual float ReadSingle(const QString& TagName) = 0;
    virtual float ReadSingle(const QString& TagName, float DefaultValue);
    virtual int16_t ReadSmallInt(const QString& TagName) = 0;
    virtual int16_t ReadSmallInt(const QString& TagName, int16_t DefaultValue);
    virtual QString ReadString(const QString& TagName) = 0;
    virtual QString ReadString(const QString& TagName, const QString& DefaultValue);
    virtual QStringList& ReadStringList(const QString& TagName, QStringList& AnArray) = 0;
    virtual double ReadTime(const QString& TagName) = 0;
    virtual double ReadTime(const QString& TagName, double DefaultValue);
    virtual TMarletTimeSpan ReadTimeSpan(const QString& TagName) = 0;
    virtual TMarletTimeSpan ReadTimeSpan(const QString& TagName, TMarletTimeSpan DefaultValue);
    virtual uint16_t ReadWord(const QString& TagName) = 0;
    virtual uint16_t ReadWord(const QString& TagName, uint16_t DefaultValue);
    // Brush, font and pen: the values read, starting from the one passed in.
    virtual platform::TBrush ReadVCLBrush(const QString& TagName, const platform::TBrush& ABrush) = 0;
    virtual int32_t ReadVCLColor(const QString& TagName) = 0;
    virtual int32_t ReadVCLColor(const QString& TagName, int32_t DefaultValue);
    virtual platform::TFont ReadVCLFont(const QString& TagName, const platform::TFont& AFont) = 0;
    // Takes AGraphic over and returns the graphic the caller holds
    // afterwards: AGraphic itself when nothing is stored, nil for a stored
    // empty graphic, else a new graphic of AGraphicClass (AGraphic is then
    // freed, but only once the new one has loaded).
    virtual platform::TGraphic* ReadVCLGraphic(const QString& TagName, platform::TGraphicClass AGraphicClass,
                                               platform::TGraphic* AGraphic) = 0;
    virtual platform::TPen ReadVCLPen(const QString& TagName, const platform::TPen& APen) = 0;

protected:
    // False when the value TagName is missing; "+ default" reads then give
    // their default. The binary reader always has a next value.
    virtual bool HasValue(const QString& TagName) { Q_UNUSED(TagName); return true; }
    void SetStorageVersion(uint32_t Value) { FStorageVersion = Value; }

    // The common frame of reading an object: finds or makes the object
    // under AnID and reads its properties when ReadContent is set. Created
    // tells whether this read made it.
    TMarletDataObject* ResolveObject(const QString& AClassName, const TMarletGuid& AnID, bool& Created);
    // Reads the content of AnObject; frees it when Created and reading fails.
    void ReadContent(TMarletDataObject* AnObject, bool Created);
    // Releases the caller's previous object once the new one is read.
    void ReplaceObject(TMarletDataObject* AnOld, TMarletDataObject* ANew);
    // Adds an object read to a list; an object that an owning list already
    // holds (its ID stored twice) is refused.
    void AddListItem(TMarletDataList* AList, TMarletDataObject* AnObject);
    void CheckClassName(const QString& AClassName);

private:
    TMarletDataStorage* FStorage;
    uint32_t FStorageVersion = 0;
};

} // namespace MarletDataStorage

// These names exist only once and are used plainly.
using MarletDataStorage::TMarletAbstractDataObject;
using MarletDataStorage::TMarletDataObserver;
using MarletDataStorage::TMarletDataProperty;
