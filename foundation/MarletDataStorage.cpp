#include "foundation/MarletDataStorage.h"

#include <QHash>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSaveFile>

#include "foundation/MarletFileStreams.h"

namespace MarletDataStorage {

namespace {

QString ListIndexError(int32_t Index)
{
    return QStringLiteral("Listenindex überschreitet das Maximum (%1)").arg(Index);
}

// The ELF hash over the UTF-16 units of a text.
int32_t ElfHash(const QString& Text)
{
    uint32_t Hash = 0;
    for (QChar C : Text) {
        Hash = (Hash << 4) + C.unicode();
        const uint32_t High = Hash & 0xF0000000u;
        if (High != 0)
            Hash ^= High >> 24;
        Hash &= ~High;
    }
    return int32_t(Hash);
}

TMarletDataClassRegistry* GDataClassRegistry = nullptr;

} // namespace

// ---------------------------------------------------------------------------
// TMarletAbstractDataObject

TMarletAbstractDataObject::TMarletAbstractDataObject() = default;

TMarletAbstractDataObject::TMarletAbstractDataObject(TMarletAbstractDataObject* AnOwner) : FOwner(AnOwner) {}

TMarletAbstractDataObject::~TMarletAbstractDataObject() = default;

void TMarletAbstractDataObject::AfterConstruction()
{
    InitProperties();
}

void TMarletAbstractDataObject::BeforeDestruction()
{
    FreeProperties();
}

void TMarletAbstractDataObject::Free(TMarletAbstractDataObject* AnObject)
{
    if (!AnObject)
        return;
    // The object goes also when a listener or a release hook raises: it is
    // no longer reachable from any list by then.
    std::unique_ptr<TMarletAbstractDataObject> Holder(AnObject);
    AnObject->BeforeDestruction();
}

void TMarletAbstractDataObject::Assign(const TMarletObject* AnObject)
{
    Q_UNUSED(AnObject);
}

void TMarletAbstractDataObject::Change()
{
    if (TMarletDataStorage* AStorage = Storage()) {
        AStorage->Change();
        AStorage->Observer()->NotifyObjectUpdate(this);
    }
}

void TMarletAbstractDataObject::Reset() {}
void TMarletAbstractDataObject::FreeProperties() {}
void TMarletAbstractDataObject::InitProperties() {}

void TMarletAbstractDataObject::ReadProperties(TMarletDataObjectReader* Reader)
{
    Q_UNUSED(Reader);
    Reset();
}

void TMarletAbstractDataObject::WriteProperties(TMarletDataObjectWriter* Writer)
{
    Q_UNUSED(Writer);
}

QString TMarletAbstractDataObject::ClassDisplayName() const
{
    return QString();
}

TMarletAbstractDataObject* TMarletAbstractDataObject::RootOwner() const
{
    TMarletAbstractDataObject* Result = FOwner;
    while (Result && Result->FOwner)
        Result = Result->FOwner;
    return Result;
}

TMarletDataStorage* TMarletAbstractDataObject::Storage() const
{
    return dynamic_cast<TMarletDataStorage*>(RootOwner());
}

bool TMarletAbstractDataObject::IsOwnerOf(const TMarletAbstractDataObject* AnObject) const
{
    if (!AnObject || AnObject == this)
        return false;
    for (const TMarletAbstractDataObject* O = AnObject->FOwner; O; O = O->FOwner)
        if (O == this)
            return true;
    return false;
}

bool TMarletAbstractDataObject::IsOwnerOfOrHasSameOwner(const TMarletAbstractDataObject* AnObject) const
{
    if (!AnObject)
        return false;
    return AnObject->FOwner == FOwner || IsOwnerOf(AnObject);
}

// ---------------------------------------------------------------------------
// TMarletDataObject

TMarletDataObject::TMarletDataObject() : FID(TMarletGuid::NewGuid()) {}

TMarletDataObject::TMarletDataObject(const TMarletGuid& AnID) : FID(AnID) {}

TMarletDataObject::TMarletDataObject(TMarletAbstractDataObject* AnOwner)
    : TMarletAbstractDataObject(AnOwner), FID(TMarletGuid::NewGuid())
{
}

TMarletDataObject::TMarletDataObject(TMarletAbstractDataObject* AnOwner, const TMarletGuid& AnID)
    : TMarletAbstractDataObject(AnOwner), FID(AnID)
{
}

TMarletDataObject::~TMarletDataObject()
{
    // Also an object deleted without its release path leaves its registry.
    if (FRegistry)
        FRegistry->RemoveObject(this);
}

void TMarletDataObject::AfterConstruction()
{
    if (TMarletDataStorage* AStorage = Storage()) {
        AStorage->ObjectRegistry()->AddObject(this);
        if (Owner() == AStorage)
            AStorage->AdoptPlaceholder(this);
        AStorage->Observer()->NotifyObjectCreate(this);
    }
    TMarletAbstractDataObject::AfterConstruction();
}

void TMarletDataObject::BeforeDestruction()
{
    if (FRegistry)
        FRegistry->RemoveObject(this);
    if (TMarletDataStorage* AStorage = Storage()) {
        if (Owner() == AStorage)
            AStorage->ReleasePlaceholder(this);
        AStorage->Observer()->NotifyObjectDestroy(this);
        if (AStorage->State() == TMarletDataStorageState::dssNormal)
            Release();
    }
    TMarletAbstractDataObject::BeforeDestruction();
}

void TMarletDataObject::Release() {}

TMarletDataObject* TMarletDataObject::Clone() const
{
    TMarletObject* Instance = ClassInfo()->Create();
    TMarletDataPtr<TMarletDataObject> Result(MarletCast<TMarletDataObject>(Instance));
    Result->FID = TMarletGuid::NewGuid();
    Result->AfterConstruction();
    Result->Assign(this);
    return Result.release();
}

bool TMarletDataObject::Equals(const TMarletObject* AnObject) const
{
    const auto* Other = dynamic_cast<const TMarletDataObject*>(AnObject);
    return Other && Other->FID == FID;
}

int32_t TMarletDataObject::GetHashCode() const
{
    return ElfHash(FID.ToString());
}

void TMarletDataObject::Extract()
{
    if (auto* AList = dynamic_cast<TMarletDataList*>(Owner()))
        AList->Extract(this);
}

TMarletDataObject* CreateDataObject(TMarletDataObjectClass AClass, TMarletAbstractDataObject* AnOwner,
                                    const TMarletGuid& AnID)
{
    if (!AClass || !AClass->InheritsFrom(TMarletDataObject::StaticClassInfo()))
        throw EMarletDataObjectReaderError(
            QStringLiteral("Klasse \"%1\" ist keine Datenobjektklasse.").arg(AClass ? AClass->Name() : QString()));
    std::unique_ptr<TMarletObject> Instance(AClass->Create());
    auto* Result = dynamic_cast<TMarletDataObject*>(Instance.get());
    if (!Result)
        MarletRaiseWrongClass(Instance.get(), TMarletDataObject::StaticClassInfo());
    Instance.release();
    Result->SetOwner(AnOwner);
    Result->FID = AnID;
    try {
        Result->AfterConstruction();
    } catch (...) {
        TMarletAbstractDataObject::Free(Result);
        throw;
    }
    return Result;
}

TMarletDataObject* CreateDataObject(TMarletDataObjectClass AClass, TMarletAbstractDataObject* AnOwner)
{
    return CreateDataObject(AClass, AnOwner, TMarletGuid::NewGuid());
}

// ---------------------------------------------------------------------------
// TMarletDataList

TMarletDataList::TMarletDataList() = default;

TMarletDataList::TMarletDataList(bool IsItemOwner) : FItemOwner(IsItemOwner) {}

TMarletDataList::TMarletDataList(TMarletAbstractDataObject* AnOwner, bool IsItemOwner)
    : TMarletAbstractDataObject(AnOwner), FItemOwner(IsItemOwner)
{
}

TMarletDataList::~TMarletDataList()
{
    FreeAllItems();
}

void TMarletDataList::BeforeDestruction()
{
    TMarletAbstractDataObject::BeforeDestruction();
    // Destroying a list frees its items without list events.
    FreeAllItems();
}

void TMarletDataList::FreeAllItems()
{
    QList<TMarletDataObject*> Items;
    Items.swap(FItems);
    if (!FItemOwner)
        return;
    for (int32_t i = int32_t(Items.size()) - 1; i >= 0; --i) {
        try {
            FreeItem(Items[i]);
        } catch (...) {
            // A listener that raises while the list goes must not leak the rest.
        }
    }
}

void TMarletDataList::FreeItem(TMarletDataObject* AnItem)
{
    TMarletAbstractDataObject::Free(AnItem);
}

void TMarletDataList::CheckIndex(int32_t Index, int32_t Limit) const
{
    if (Index < 0 || Index > Limit)
        throw EMarletCollectionError(ListIndexError(Index));
}

TMarletDataObject* TMarletDataList::GetItem(int32_t Index) const
{
    CheckIndex(Index, Count() - 1);
    return FItems[Index];
}

void TMarletDataList::SetSorted(bool Value)
{
    if (Value == FSorted)
        return;
    FSorted = Value;
    if (FSorted && Count() >= 2)
        QuickSort(0, Count() - 1);
}

int32_t TMarletDataList::CompareItems(TMarletDataObject* AnItem1, TMarletDataObject* AnItem2)
{
    if (FOnCompare) {
        int32_t Result = 0;
        FOnCompare(this, AnItem1, AnItem2, Result);
        return Result;
    }
    return AnItem1->Compare(AnItem2);
}

// The place of a new item in a sorted list: in front of all items equal to it.
int32_t TMarletDataList::SortedIndex(TMarletDataObject* AnItem)
{
    int32_t L = 0;
    int32_t H = Count() - 1;
    while (L <= H) {
        const int32_t I = (L + H) >> 1;
        if (CompareItems(FItems[I], AnItem) < 0)
            L = I + 1;
        else
            H = I - 1;
    }
    return L;
}

void TMarletDataList::QuickSort(int32_t L, int32_t R)
{
    int32_t I;
    do {
        I = L;
        int32_t J = R;
        int32_t P = (L + R) >> 1;
        do {
            while (CompareItems(FItems[I], FItems[P]) < 0)
                ++I;
            while (CompareItems(FItems[J], FItems[P]) > 0)
                --J;
            if (I <= J) {
                FItems.swapItemsAt(I, J);
                if (P == I)
                    P = J;
                else if (P == J)
                    P = I;
                ++I;
                --J;
            }
        } while (I <= J);
        if (L < J)
            QuickSort(L, J);
        L = I;
    } while (I < R);
}

// An owning list takes the item over. An object that an owning list already
// holds is refused: it would be freed twice.
void TMarletDataList::AdoptItem(TMarletDataObject* AnItem)
{
    if (!FItemOwner)
        return;
    auto* Holder = dynamic_cast<TMarletDataList*>(AnItem->Owner());
    if (Holder && Holder->OwnsItem(AnItem))
        throw EMarletCollectionError(
            QStringLiteral("Das Objekt \"%1\" gehört bereits zu einer Liste.").arg(AnItem->ID().ToString()));
    if (TMarletDataStorage* Previous = dynamic_cast<TMarletDataStorage*>(AnItem->Owner()))
        Previous->ReleasePlaceholder(AnItem);
    AnItem->SetOwner(this);
}

int32_t TMarletDataList::Add(TMarletDataObject* AnItem)
{
    if (!AnItem)
        return -1;
    AdoptItem(AnItem);
    const int32_t Index = FSorted ? SortedIndex(AnItem) : Count();
    FItems.insert(Index, AnItem);
    if (TMarletDataStorage* AStorage = Storage())
        AStorage->Observer()->NotifyListInsert(AnItem, this, Index);
    Change();
    return Index;
}

TMarletDataObject* TMarletDataList::Add(TMarletDataObjectClass AClass)
{
    TMarletDataObject* Result = CreateDataObject(AClass, this);
    try {
        Add(Result);
    } catch (...) {
        if (FItems.contains(Result))
            FItems.removeOne(Result);
        TMarletAbstractDataObject::Free(Result);
        throw;
    }
    return Result;
}

bool TMarletDataList::AddAll(const TMarletDataList* OtherItems)
{
    if (!OtherItems || OtherItems->IsEmpty())
        return false;
    const QList<TMarletDataObject*> Items = OtherItems->FItems;
    for (TMarletDataObject* Item : Items)
        Add(Item);
    return true;
}

void TMarletDataList::Assign(const TMarletObject* AnObject)
{
    const auto* Source = dynamic_cast<const TMarletDataList*>(AnObject);
    if (!Source || Source == this)
        return;
    const QList<TMarletDataObject*> Items = Source->FItems;
    Clear();
    if (FItemOwner) {
        for (TMarletDataObject* Item : Items) {
            TMarletDataObject* Copy = CreateDataObject(Item->ClassInfo(), Storage());
            try {
                Add(Copy);
            } catch (...) {
                if (!FItems.contains(Copy))
                    TMarletAbstractDataObject::Free(Copy);
                throw;
            }
            Copy->Assign(Item);
        }
    } else {
        for (TMarletDataObject* Item : Items)
            Add(Item);
    }
}

void TMarletDataList::Clear()
{
    if (FItems.isEmpty())
        return;
    if (TMarletDataStorage* AStorage = Storage())
        AStorage->Observer()->NotifyListClear(this);
    QList<TMarletDataObject*> Items;
    Items.swap(FItems);
    if (FItemOwner) {
        for (int32_t i = int32_t(Items.size()) - 1; i >= 0; --i)
            FreeItem(Items[i]);
    }
    Change();
}

bool TMarletDataList::Contains(const TMarletDataObject* AnItem) const
{
    return AnItem && Contains(AnItem->ID());
}

bool TMarletDataList::Contains(const TMarletGuid& AnID) const
{
    return IndexOf(AnID) != -1;
}

void TMarletDataList::Delete(int32_t Index)
{
    CheckIndex(Index, Count() - 1);
    TMarletDataObject* Item = FItems[Index];
    if (TMarletDataStorage* AStorage = Storage())
        AStorage->Observer()->NotifyListDelete(Item, this, Index);
    FItems.removeAt(Index);
    if (FItemOwner)
        FreeItem(Item);
    Change();
}

void TMarletDataList::Delete(const TMarletGuid& AnID)
{
    const int32_t Index = IndexOf(AnID);
    if (Index != -1)
        Delete(Index);
}

void TMarletDataList::Exchange(int32_t Index, TMarletDataObject* NewItem)
{
    Delete(Index);
    Insert(Index, NewItem);
}

void TMarletDataList::Exchange(TMarletDataObject* OldItem, TMarletDataObject* NewItem)
{
    const int32_t Index = IndexOf(OldItem);
    if (Index != -1)
        Exchange(Index, NewItem);
}

TMarletDataObject* TMarletDataList::Extract(int32_t Index)
{
    CheckIndex(Index, Count() - 1);
    TMarletDataObject* Item = FItems.takeAt(Index);
    // The list lets go of the item: it must not point at a list that may be
    // freed before it, so it stays in the tree as an object of the storage.
    if (FItemOwner && Item->Owner() == this) {
        TMarletDataStorage* AStorage = Storage();
        Item->SetOwner(AStorage);
        if (AStorage)
            AStorage->AdoptPlaceholder(Item);
    }
    Change();
    return Item;
}

TMarletDataObject* TMarletDataList::Extract(TMarletDataObject* AnItem)
{
    const int32_t Index = IndexOf(AnItem);
    return Index == -1 ? nullptr : Extract(Index);
}

TMarletDataObject* TMarletDataList::Extract(const TMarletGuid& AnID)
{
    const int32_t Index = IndexOf(AnID);
    return Index == -1 ? nullptr : Extract(Index);
}

TMarletDataObject* TMarletDataList::Find(const TMarletGuid& AnID) const
{
    const int32_t Index = IndexOf(AnID);
    return Index == -1 ? nullptr : FItems[Index];
}

TMarletDataObject* TMarletDataList::First() const
{
    return FItems.isEmpty() ? nullptr : FItems.first();
}

TMarletDataObject* TMarletDataList::Last() const
{
    return FItems.isEmpty() ? nullptr : FItems.last();
}

int32_t TMarletDataList::IndexOf(const TMarletDataObject* AnItem) const
{
    if (!AnItem)
        return -1;
    for (int32_t i = 0; i < Count(); ++i)
        if (AnItem->Equals(FItems[i]))
            return i;
    return -1;
}

int32_t TMarletDataList::IndexOf(const TMarletGuid& AnID) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (FItems[i]->ID() == AnID)
            return i;
    return -1;
}

void TMarletDataList::Insert(int32_t Index, TMarletDataObject* AnItem)
{
    if (!AnItem || Contains(AnItem->ID()))
        return;
    CheckIndex(Index, Count());
    AdoptItem(AnItem);
    FItems.insert(Index, AnItem);
    if (TMarletDataStorage* AStorage = Storage())
        AStorage->Observer()->NotifyListInsert(AnItem, this, Index);
    Change();
}

bool TMarletDataList::InsertAll(int32_t Index, const TMarletDataList* OtherItems)
{
    if (!OtherItems || OtherItems->IsEmpty())
        return false;
    const QList<TMarletDataObject*> Items = OtherItems->FItems;
    for (TMarletDataObject* Item : Items)
        Insert(Index++, Item);
    return true;
}

bool TMarletDataList::Merge(const TMarletDataList* OtherItems)
{
    if (!OtherItems)
        return false;
    bool Result = false;
    const QList<TMarletDataObject*> Items = OtherItems->FItems;
    for (TMarletDataObject* Item : Items) {
        if (!Contains(Item->ID())) {
            Add(Item);
            Result = true;
        }
    }
    return Result;
}

void TMarletDataList::Move(int32_t CurIndex, int32_t NewIndex)
{
    CheckIndex(CurIndex, Count() - 1);
    // The target is checked before the item is taken out, so that a failing
    // move leaves the list as it was.
    CheckIndex(NewIndex, Count());
    const bool ToEnd = NewIndex == Count();
    TMarletDataObject* Item = FItems.takeAt(CurIndex);
    if (ToEnd) {
        FItems.insert(FSorted ? SortedIndex(Item) : Count(), Item);
    } else {
        FItems.insert(NewIndex, Item);
    }
    if (TMarletDataStorage* AStorage = Storage())
        AStorage->Observer()->NotifyListMove(this, CurIndex, NewIndex);
    Change();
}

void TMarletDataList::Move(TMarletDataObject* AnItem, int32_t NewIndex)
{
    const int32_t Index = IndexOf(AnItem);
    if (Index != -1)
        Move(Index, NewIndex);
}

void TMarletDataList::MoveToFirstIndex(int32_t Index) { Move(Index, 0); }
void TMarletDataList::MoveToLastIndex(int32_t Index) { Move(Index, Count() - 1); }
void TMarletDataList::MoveToPrevIndex(int32_t Index) { Move(Index, Index - 1); }
void TMarletDataList::MoveToNextIndex(int32_t Index) { Move(Index, Index + 1); }

void TMarletDataList::MoveToFirstIndex(TMarletDataObject* AnItem)
{
    const int32_t Index = IndexOf(AnItem);
    if (Index != -1)
        MoveToFirstIndex(Index);
}

void TMarletDataList::MoveToLastIndex(TMarletDataObject* AnItem)
{
    const int32_t Index = IndexOf(AnItem);
    if (Index != -1)
        MoveToLastIndex(Index);
}

void TMarletDataList::MoveToPrevIndex(TMarletDataObject* AnItem)
{
    const int32_t Index = IndexOf(AnItem);
    if (Index != -1)
        MoveToPrevIndex(Index);
}

void TMarletDataList::MoveToNextIndex(TMarletDataObject* AnItem)
{
    const int32_t Index = IndexOf(AnItem);
    if (Index != -1)
        MoveToNextIndex(Index);
}

void TMarletDataList::Remove(const TMarletDataObject* AnItem)
{
    const int32_t Index = IndexOf(AnItem);
    if (Index != -1)
        Delete(Index);
}

bool TMarletDataList::RemoveAll(const TMarletDataList* OtherItems)
{
    if (!OtherItems)
        return false;
    bool Result = false;
    for (int32_t i = Count() - 1; i >= 0; --i) {
        if (i < Count() && OtherItems->Contains(FItems[i]->ID())) {
            Delete(i);
            Result = true;
        }
    }
    return Result;
}

bool TMarletDataList::RetainAll(const TMarletDataList* OtherItems)
{
    bool Result = false;
    for (int32_t i = Count() - 1; i >= 0; --i) {
        if (i < Count() && !(OtherItems && OtherItems->Contains(FItems[i]->ID()))) {
            Delete(i);
            Result = true;
        }
    }
    return Result;
}

void TMarletDataList::Sort()
{
    if (Count() >= 2)
        QuickSort(0, Count() - 1);
    if (TMarletDataStorage* AStorage = Storage())
        AStorage->Observer()->NotifyListSort(this);
    Change();
}

void TMarletDataList::Swap(int32_t FirstIndex, int32_t SecondIndex)
{
    if (FirstIndex == SecondIndex)
        return;
    CheckIndex(FirstIndex, Count() - 1);
    CheckIndex(SecondIndex, Count() - 1);
    if (FirstIndex < SecondIndex) {
        Move(FirstIndex, SecondIndex - 1);
        Move(SecondIndex, FirstIndex);
    } else {
        Move(SecondIndex, FirstIndex - 1);
        Move(FirstIndex, SecondIndex);
    }
}

// ---------------------------------------------------------------------------
// TMarletDataObserver

TMarletDataObserver::TMarletDataObserver(TMarletDataStorage* AStorage) : FStorage(AStorage) {}

TMarletDataObserver::~TMarletDataObserver() = default;

// Listeners run in the order they were added. The list is copied first, so a
// listener may add or remove listeners of the same kind: the change takes
// effect with the next notification.
template <class TEvent, class... TArgs>
void TMarletDataObserver::Notify(const TMarletMethodList& AList, TArgs... Args)
{
    const int32_t Count = AList.Count();
    if (Count == 0)
        return;
    QList<TMarletMethod> Methods;
    Methods.reserve(Count);
    for (int32_t i = 0; i < Count; ++i)
        Methods.append(AList.GetItem(i));
    for (const TMarletMethod& Method : Methods)
        TEvent::FromMethod(Method)(FStorage, Args...);
}

#define MARLET_OBSERVER_LISTENER(Name, Field, Event)                                                 \
    void TMarletDataObserver::Add##Name##Listener(const Event& AListener) { Field.Add(AListener.AsMethod()); } \
    void TMarletDataObserver::Remove##Name##Listener(const Event& AListener) { Field.Remove(AListener.AsMethod()); }

MARLET_OBSERVER_LISTENER(ListInsert, FListInsertListeners, TMarletDataListInsertEvent)
MARLET_OBSERVER_LISTENER(ListDelete, FListDeleteListeners, TMarletDataListDeleteEvent)
MARLET_OBSERVER_LISTENER(ListClear, FListClearListeners, TMarletDataListClearEvent)
MARLET_OBSERVER_LISTENER(ListMove, FListMoveListeners, TMarletDataListMoveEvent)
MARLET_OBSERVER_LISTENER(ListSort, FListSortListeners, TMarletDataListSortEvent)
MARLET_OBSERVER_LISTENER(ObjectCreate, FObjectCreateListeners, TMarletDataObjectCreateEvent)
MARLET_OBSERVER_LISTENER(ObjectDestroy, FObjectDestroyListeners, TMarletDataObjectDestroyEvent)
MARLET_OBSERVER_LISTENER(ObjectUpdate, FObjectUpdateListeners, TMarletDataObjectUpdateEvent)
MARLET_OBSERVER_LISTENER(StorageLoad, FStorageLoadListeners, TMarletDataStorageLoadEvent)
MARLET_OBSERVER_LISTENER(StorageSave, FStorageSaveListeners, TMarletDataStorageSaveEvent)
MARLET_OBSERVER_LISTENER(StorageSaveAs, FStorageSaveAsListeners, TMarletDataStorageSaveAsEvent)
MARLET_OBSERVER_LISTENER(StorageClear, FStorageClearListeners, TMarletDataStorageClearEvent)
#undef MARLET_OBSERVER_LISTENER

void TMarletDataObserver::NotifyListInsert(TMarletDataObject* AnObject, TMarletDataList* AList, int32_t AListIndex)
{
    Notify<TMarletDataListInsertEvent>(FListInsertListeners, AnObject, AList, AListIndex);
}

void TMarletDataObserver::NotifyListDelete(TMarletDataObject* AnObject, TMarletDataList* AList, int32_t AListIndex)
{
    Notify<TMarletDataListDeleteEvent>(FListDeleteListeners, AnObject, AList, AListIndex);
}

void TMarletDataObserver::NotifyListClear(TMarletDataList* AList)
{
    Notify<TMarletDataListClearEvent>(FListClearListeners, AList);
}

void TMarletDataObserver::NotifyListMove(TMarletDataList* AList, int32_t CurListIndex, int32_t NewListIndex)
{
    Notify<TMarletDataListMoveEvent>(FListMoveListeners, AList, CurListIndex, NewListIndex);
}

void TMarletDataObserver::NotifyListSort(TMarletDataList* AList)
{
    Notify<TMarletDataListSortEvent>(FListSortListeners, AList);
}

void TMarletDataObserver::NotifyObjectCreate(TMarletAbstractDataObject* AnObject)
{
    Notify<TMarletDataObjectCreateEvent>(FObjectCreateListeners, AnObject);
}

void TMarletDataObserver::NotifyObjectDestroy(TMarletAbstractDataObject* AnObject)
{
    Notify<TMarletDataObjectDestroyEvent>(FObjectDestroyListeners, AnObject);
}

void TMarletDataObserver::NotifyObjectUpdate(TMarletAbstractDataObject* AnObject)
{
    Notify<TMarletDataObjectUpdateEvent>(FObjectUpdateListeners, AnObject);
}

void TMarletDataObserver::NotifyStorageLoad() { Notify<TMarletDataStorageLoadEvent>(FStorageLoadListeners); }
void TMarletDataObserver::NotifyStorageSave() { Notify<TMarletDataStorageSaveEvent>(FStorageSaveListeners); }
void TMarletDataObserver::NotifyStorageSaveAs() { Notify<TMarletDataStorageSaveAsEvent>(FStorageSaveAsListeners); }
void TMarletDataObserver::NotifyStorageClear() { Notify<TMarletDataStorageClearEvent>(FStorageClearListeners); }

// ---------------------------------------------------------------------------
// Registries

struct TMarletDataObjectRegistry::TImpl
{
    QHash<QByteArray, TMarletDataObject*> Map;
};

TMarletDataObjectRegistry::TMarletDataObjectRegistry() : FImpl(std::make_unique<TImpl>()) {}

TMarletDataObjectRegistry::~TMarletDataObjectRegistry()
{
    for (TMarletDataObject* Object : std::as_const(FImpl->Map))
        Object->FRegistry = nullptr;
}

namespace {
QByteArray GuidKey(const TMarletGuid& AnID)
{
    return AnID.ToByteArray(TEndian::Little);
}
} // namespace

void TMarletDataObjectRegistry::AddObject(TMarletDataObject* ADataObject)
{
    if (!ADataObject)
        return;
    const QByteArray Key = GuidKey(ADataObject->ID());
    if (FImpl->Map.contains(Key))
        return;
    FImpl->Map.insert(Key, ADataObject);
    ADataObject->FRegistry = this;
}

void TMarletDataObjectRegistry::RemoveObject(TMarletDataObject* ADataObject)
{
    if (!ADataObject)
        return;
    const QByteArray Key = GuidKey(ADataObject->ID());
    auto It = FImpl->Map.find(Key);
    if (It != FImpl->Map.end() && It.value() == ADataObject)
        FImpl->Map.erase(It);
    if (ADataObject->FRegistry == this)
        ADataObject->FRegistry = nullptr;
}

bool TMarletDataObjectRegistry::ContainsObject(const TMarletDataObject* ADataObject) const
{
    return ADataObject && FImpl->Map.contains(GuidKey(ADataObject->ID()));
}

TMarletDataObject* TMarletDataObjectRegistry::GetObject(const TMarletGuid& AnID) const
{
    return FImpl->Map.value(GuidKey(AnID), nullptr);
}

int32_t TMarletDataObjectRegistry::Count() const
{
    return int32_t(FImpl->Map.size());
}

struct TMarletDataClassRegistry::TImpl
{
    QHash<QString, TMarletDataObjectClass> Map;
};

namespace {
QString ClassKey(TMarletDataStorageClass AStorageClass, const QString& AClassName)
{
    return AStorageClass->Name() + QLatin1Char('.') + AClassName;
}
} // namespace

TMarletDataClassRegistry::TMarletDataClassRegistry() : FImpl(std::make_unique<TImpl>()) {}
TMarletDataClassRegistry::~TMarletDataClassRegistry() = default;

void TMarletDataClassRegistry::AddClass(TMarletDataStorageClass AStorageClass, TMarletDataObjectClass ADataClass)
{
    const QString Key = ClassKey(AStorageClass, ADataClass->PublicName());
    if (!FImpl->Map.contains(Key))
        FImpl->Map.insert(Key, ADataClass);
}

void TMarletDataClassRegistry::RemoveClass(TMarletDataStorageClass AStorageClass, TMarletDataObjectClass ADataClass)
{
    FImpl->Map.remove(ClassKey(AStorageClass, ADataClass->PublicName()));
}

bool TMarletDataClassRegistry::ContainsClass(TMarletDataStorageClass AStorageClass,
                                             TMarletDataObjectClass ADataClass) const
{
    return FImpl->Map.contains(ClassKey(AStorageClass, ADataClass->PublicName()));
}

TMarletDataObjectClass TMarletDataClassRegistry::GetClass(TMarletDataStorageClass AStorageClass,
                                                          const QString& AClassName) const
{
    return FImpl->Map.value(ClassKey(AStorageClass, AClassName), nullptr);
}

TMarletDataClassRegistry* DataClassRegistry()
{
    return GDataClassRegistry;
}

void InitializeMarletDataStorage()
{
    if (!GDataClassRegistry)
        GDataClassRegistry = new TMarletDataClassRegistry();
}

void FinalizeMarletDataStorage()
{
    delete GDataClassRegistry;
    GDataClassRegistry = nullptr;
}

// ---------------------------------------------------------------------------
// Writer and reader bases: the "+ default" variants

TMarletDataObjectWriter::~TMarletDataObjectWriter() = default;

#define MARLET_WRITE_DEFAULT(Name, Type)                                                              \
    void TMarletDataObjectWriter::Name(const QString& TagName, Type Value, Type DefaultValue)         \
    {                                                                                                 \
        if (OmitsDefaults() && Value == DefaultValue)                                                 \
            return;                                                                                   \
        Name(TagName, Value);                                                                         \
    }

MARLET_WRITE_DEFAULT(WriteBoolean, bool)
MARLET_WRITE_DEFAULT(WriteByte, uint8_t)
MARLET_WRITE_DEFAULT(WriteChar, QChar)
MARLET_WRITE_DEFAULT(WriteComp, int64_t)
MARLET_WRITE_DEFAULT(WriteCurrency, int64_t)
MARLET_WRITE_DEFAULT(WriteDateTime, double)
MARLET_WRITE_DEFAULT(WriteDate, double)
MARLET_WRITE_DEFAULT(WriteDouble, double)
MARLET_WRITE_DEFAULT(WriteExtended, long double)
MARLET_WRITE_DEFAULT(WriteGuid, const TMarletGuid&)
MARLET_WRITE_DEFAULT(WriteInt64, int64_t)
MARLET_WRITE_DEFAULT(WriteLongInt, int32_t)
MARLET_WRITE_DEFAULT(WriteLongWord, uint32_t)
MARLET_WRITE_DEFAULT(WriteShortInt, int8_t)
MARLET_WRITE_DEFAULT(WriteSingle, float)
MARLET_WRITE_DEFAULT(WriteSmallInt, int16_t)
MARLET_WRITE_DEFAULT(WriteString, const QString&)
MARLET_WRITE_DEFAULT(WriteTime, double)
MARLET_WRITE_DEFAULT(WriteTimeSpan, TMarletTimeSpan)
MARLET_WRITE_DEFAULT(WriteVCLColor, int32_t)
MARLET_WRITE_DEFAULT(WriteWord, uint16_t)
#undef MARLET_WRITE_DEFAULT

TMarletDataObjectReader::~TMarletDataObjectReader() = default;

#define MARLET_READ_DEFAULT(Name, Type, ArgType)                                                      \
    Type TMarletDataObjectReader::Name(const QString& TagName, ArgType DefaultValue)                  \
    {                                                                                                 \
        return HasValue(TagName) ? Name(TagName) : DefaultValue;                                     \
    }

MARLET_READ_DEFAULT(ReadBoolean, bool, bool)
MARLET_READ_DEFAULT(ReadByte, uint8_t, uint8_t)
MARLET_READ_DEFAULT(ReadChar, QChar, QChar)
MARLET_READ_DEFAULT(ReadComp, int64_t, int64_t)
MARLET_READ_DEFAULT(ReadCurrency, int64_t, int64_t)
MARLET_READ_DEFAULT(ReadDate, double, double)
MARLET_READ_DEFAULT(ReadDateTime, double, double)
MARLET_READ_DEFAULT(ReadDouble, double, double)
MARLET_READ_DEFAULT(ReadExtended, long double, long double)
MARLET_READ_DEFAULT(ReadGuid, TMarletGuid, const TMarletGuid&)
MARLET_READ_DEFAULT(ReadInt64, int64_t, int64_t)
MARLET_READ_DEFAULT(ReadLongInt, int32_t, int32_t)
MARLET_READ_DEFAULT(ReadLongWord, uint32_t, uint32_t)
MARLET_READ_DEFAULT(ReadShortInt, int8_t, int8_t)
MARLET_READ_DEFAULT(ReadSingle, float, float)
MARLET_READ_DEFAULT(ReadSmallInt, int16_t, int16_t)
MARLET_READ_DEFAULT(ReadString, QString, const QString&)
MARLET_READ_DEFAULT(ReadTime, double, double)
MARLET_READ_DEFAULT(ReadTimeSpan, TMarletTimeSpan, TMarletTimeSpan)
MARLET_READ_DEFAULT(ReadVCLColor, int32_t, int32_t)
MARLET_READ_DEFAULT(ReadWord, uint16_t, uint16_t)
#undef MARLET_READ_DEFAULT

void TMarletDataObjectReader::CheckClassName(const QString& AClassName)
{
    if (AClassName.isEmpty())
        throw EMarletDataObjectReaderError(QStringLiteral("Kein Klassenname gefunden."));
}

TMarletDataObject* TMarletDataObjectReader::ResolveObject(const QString& AClassName, const TMarletGuid& AnID,
                                                          bool& Created)
{
    Created = false;
    if (TMarletDataObject* Existing = FStorage->ObjectRegistry()->GetObject(AnID))
        return Existing;
    CheckClassName(AClassName);
    TMarletDataObjectClass AClass =
        DataClassRegistry() ? DataClassRegistry()->GetClass(FStorage->ClassInfo(), AClassName) : nullptr;
    if (!AClass)
        throw EMarletDataObjectReaderError(QStringLiteral("Klasse \"%1\" wurde nicht registriert.").arg(AClassName));
    TMarletDataObject* Result = CreateDataObject(AClass, FStorage, AnID);
    Created = true;
    return Result;
}

void TMarletDataObjectReader::AddListItem(TMarletDataList* AList, TMarletDataObject* AnObject)
{
    if (AList->ItemOwner() && AnObject) {
        auto* Holder = dynamic_cast<TMarletDataList*>(AnObject->Owner());
        if (Holder && Holder->OwnsItem(AnObject))
            throw EMarletDataObjectReaderError(
                QStringLiteral("Das Objekt %1 ist mehrfach gespeichert.").arg(AnObject->ID().ToString()));
    }
    AList->Add(AnObject);
}

void TMarletDataObjectReader::ReadContent(TMarletDataObject* AnObject, bool Created)
{
    try {
        AnObject->ReadProperties(this);
    } catch (...) {
        if (Created)
            TMarletAbstractDataObject::Free(AnObject);
        throw;
    }
}

void TMarletDataObjectReader::ReplaceObject(TMarletDataObject* AnOld, TMarletDataObject* ANew)
{
    if (AnOld && AnOld != ANew)
        TMarletAbstractDataObject::Free(AnOld);
}

// ---------------------------------------------------------------------------
// Files

namespace {

enum class THeldMode { OpenReadWrite, OpenRead, Exclusive };

QByteArray ReadWhole(platform::TStream& AStream)
{
    AStream.SetPosition(0);
    QByteArray Result;
    char Buffer[65536];
    for (;;) {
        const int32_t N = AStream.Read(Buffer, int32_t(sizeof(Buffer)));
        if (N <= 0)
            break;
        Result.append(Buffer, N);
    }
    return Result;
}

// Opens for reading, denying writers; when a writer holds the file, opens
// it without restriction.
QByteArray ReadFileShared(const QString& AFileName)
{
    TMarletFileStream Stream(AFileName, TMarletFileOpenMode::fomOpenRead, TMarletFileAccessMode::famShareDenyWrite,
                             TMarletFileOpenMode::fomOpenRead, TMarletFileAccessMode::famShareDenyNone);
    return ReadWhole(Stream);
}

// A read-only stream over bytes that it holds.
class TByteStream : public platform::TCustomMemoryStream
{
public:
    explicit TByteStream(QByteArray ABytes) : FBytes(std::move(ABytes))
    {
        SetPointer(FBytes.data(), FBytes.size());
    }
    int32_t Write(const void*, int32_t) override { return 0; }

private:
    QByteArray FBytes;
};

void ForceDirectoryOf(const QString& AFileName)
{
    const QString Dir = QFileInfo(AFileName).absolutePath();
    if (!Dir.isEmpty() && !QDir().mkpath(Dir))
        throw EMarletFileHandleError(3);
}

// Replaces AFileName with Bytes in one step (temporary file, then rename):
// a failure leaves the old file as it was. Nobody else may have the file
// open meanwhile: the exclusive probe fails with the sharing violation.
void ReplaceFile(const QString& AFileName, const QByteArray& Bytes)
{
    if (QFileInfo::exists(AFileName))
        TMarletFileStream Probe(AFileName, TMarletFileOpenMode::fomOpenReadWrite,
                                TMarletFileAccessMode::famShareExclusive);
    QSaveFile File(AFileName);
    if (!File.open(QIODevice::WriteOnly))
        throw EMarletFileHandleError(File.error() == QFileDevice::PermissionsError ? 5 : 3);
    if (File.write(Bytes) != Bytes.size() || !File.commit())
        throw EMarletFileHandleError(File.error() == QFileDevice::PermissionsError ? 5 : 29);
}

} // namespace

// The held file is let go while it is replaced and taken up again, in the
// same modes, on the new file; when the replacement fails it is taken up on
// the old one.
void TMarletDataStorage::ReplaceHeldFile(const QByteArray& Bytes)
{
    const QString Name = FFileStream->Name();
    const TMarletFileOpenMode Mode = FFileStream->OpenMode();
    const TMarletFileAccessMode Access = FFileStream->AccessMode();
    if (Mode == TMarletFileOpenMode::fomOpenRead)
        throw EMarletFileHandleError(5);
    FFileStream.reset();
    try {
        ReplaceFile(Name, Bytes);
    } catch (...) {
        try {
            FFileStream = std::make_unique<TMarletFileStream>(Name, Mode, Access);
        } catch (...) {
        }
        throw;
    }
    FFileStream = std::make_unique<TMarletFileStream>(Name, Mode, Access);
}

// ---------------------------------------------------------------------------
// TMarletDataStorage

struct TMarletDataStorage::TStateGuard
{
    TStateGuard(TMarletDataStorage* AStorage, TMarletDataStorageState AState) : FStorage(AStorage)
    {
        FStorage->FState = AState;
    }
    ~TStateGuard() { FStorage->FState = TMarletDataStorageState::dssNormal; }
    TMarletDataStorage* FStorage;
};

TMarletDataStorage::TMarletDataStorage()
    : FObjectRegistry(std::make_unique<TMarletDataObjectRegistry>()),
      FObserver(std::make_unique<TMarletDataObserver>(this))
{
}

TMarletDataStorage::~TMarletDataStorage()
{
    FreePlaceholders();
    FFileStream.reset();
}

void TMarletDataStorage::AfterConstruction()
{
    FFileName = GetDefaultFileName();
    TStateGuard Guard(this, TMarletDataStorageState::dssCreating);
    TMarletAbstractDataObject::AfterConstruction();
}

void TMarletDataStorage::BeforeDestruction()
{
    TStateGuard Guard(this, TMarletDataStorageState::dssDestroying);
    TMarletAbstractDataObject::BeforeDestruction();
    FreePlaceholders();
}

void TMarletDataStorage::Change()
{
    FModified = true;
}

void TMarletDataStorage::AdoptPlaceholder(TMarletDataObject* AnObject)
{
    if (AnObject && !FPlaceholders.contains(AnObject))
        FPlaceholders.append(AnObject);
}

void TMarletDataStorage::ReleasePlaceholder(TMarletDataObject* AnObject)
{
    FPlaceholders.removeOne(AnObject);
}

void TMarletDataStorage::FreePlaceholders()
{
    while (!FPlaceholders.isEmpty()) {
        TMarletDataObject* Object = FPlaceholders.takeLast();
        try {
            TMarletAbstractDataObject::Free(Object);
        } catch (...) {
        }
    }
}

bool TMarletDataStorage::FileIsOpen() const
{
    return FFileStream != nullptr;
}

bool TMarletDataStorage::FileIsReadOnly() const
{
    return FFileStream && FFileStream->OpenMode() == TMarletFileOpenMode::fomOpenRead;
}

void TMarletDataStorage::Clear()
{
    {
        TStateGuard Guard(this, TMarletDataStorageState::dssClearing);
        Reset();
    }
    FObserver->NotifyStorageClear();
}

void TMarletDataStorage::CloseFile()
{
    FFileStream.reset();
}

void TMarletDataStorage::NewFile()
{
    BeforeNewFile();
    CloseFile();
    Clear();
    FFileName.clear();
    FModified = false;
    AfterNewFile();
}

void TMarletDataStorage::LoadFormat(platform::TStream& AStream, TMarletDataStorageFormat AFormat)
{
    switch (AFormat) {
    case TMarletDataStorageFormat::dsfBinary: LoadFromBinStream(AStream); break;
    case TMarletDataStorageFormat::dsfXml: LoadFromXmlStream(AStream); break;
    case TMarletDataStorageFormat::dsfJson: LoadFromJsonStream(AStream); break;
    }
}

QByteArray TMarletDataStorage::SerializeToBytes(TMarletDataStorageFormat AFormat)
{
    platform::TMemoryStream Stream;
    switch (AFormat) {
    case TMarletDataStorageFormat::dsfBinary: SaveToBinStream(Stream); break;
    case TMarletDataStorageFormat::dsfXml: SaveToXmlStream(Stream); break;
    case TMarletDataStorageFormat::dsfJson: SaveToJsonStream(Stream); break;
    }
    return Stream.ToByteArray();
}

void TMarletDataStorage::LoadFromFile(TMarletDataStorageFormat AFormat)
{
    LoadFromFile(FFileName, AFormat);
}

void TMarletDataStorage::LoadFromFile(const QString& AFileName, TMarletDataStorageFormat AFormat)
{
    if (AFileName.isEmpty())
        return;
    QString Source = AFileName;
    if (!QFileInfo::exists(AFileName)) {
        const QString Template = GetTemplateFileName();
        if (Template.isEmpty() || !QFileInfo::exists(Template))
            return;
        // A template is always XML, whatever the caller asked for.
        Source = Template;
        AFormat = TMarletDataStorageFormat::dsfXml;
    }
    BeforeLoad();
    const QString Previous = FFileName;
    FFileName = Source;
    FRestoreFailed = false;
    try {
        TByteStream Stream(ReadFileShared(Source));
        LoadFormat(Stream, AFormat);
    } catch (...) {
        // The tree is as it was before (LoadWith restored it): so are the
        // file name and the modified flag. Should even that have failed, the
        // storage is emptied and names no file, so nothing partial is saved.
        if (FRestoreFailed)
            NewFile();
        else
            FFileName = Previous;
        throw;
    }
    FFileName = AFileName;
    AfterLoad();
}

void TMarletDataStorage::OpenFile(TMarletDataStorageFormat AFormat)
{
    OpenFile(FFileName, AFormat);
}

void TMarletDataStorage::OpenFile(const QString& AFileName, TMarletDataStorageFormat AFormat)
{
    OpenHeld(AFileName, AFormat, int(THeldMode::OpenReadWrite));
}

void TMarletDataStorage::OpenFileReadOnly(TMarletDataStorageFormat AFormat)
{
    OpenFileReadOnly(FFileName, AFormat);
}

void TMarletDataStorage::OpenFileReadOnly(const QString& AFileName, TMarletDataStorageFormat AFormat)
{
    OpenHeld(AFileName, AFormat, int(THeldMode::OpenRead));
}

void TMarletDataStorage::OpenFileExclusive(const QString& AFileName, TMarletDataStorageFormat AFormat)
{
    OpenHeld(AFileName, AFormat, int(THeldMode::Exclusive));
}

void TMarletDataStorage::OpenHeld(const QString& AFileName, TMarletDataStorageFormat AFormat, int AMode)
{
    if (AFileName.isEmpty() || !QFileInfo::exists(AFileName))
        return;
    CloseFile();
    BeforeLoad();
    const QString Previous = FFileName;
    FFileName = AFileName;
    FRestoreFailed = false;
    using enum TMarletFileOpenMode;
    using enum TMarletFileAccessMode;
    switch (THeldMode(AMode)) {
    case THeldMode::OpenReadWrite:
        FFileStream = std::make_unique<TMarletFileStream>(AFileName, fomOpenReadWrite, famShareDenyWrite, fomOpenRead,
                                                          famShareDenyNone);
        break;
    case THeldMode::OpenRead:
        FFileStream = std::make_unique<TMarletFileStream>(AFileName, fomOpenRead, famShareDenyNone);
        break;
    case THeldMode::Exclusive:
        FFileStream = std::make_unique<TMarletFileStream>(AFileName, fomOpenReadWrite, famShareExclusive);
        break;
    }
    try {
        TByteStream Stream(ReadWhole(*FFileStream));
        LoadFormat(Stream, AFormat);
    } catch (...) {
        // The error is not passed on: the caller sees the file closed, and
        // the tree as it was before (see LoadFromFile).
        CloseFile();
        if (FRestoreFailed)
            NewFile();
        else
            FFileName = Previous;
        return;
    }
    AfterLoad();
}

void TMarletDataStorage::SaveToFile(TMarletDataStorageFormat AFormat)
{
    SaveToFile(FFileName, AFormat);
}

void TMarletDataStorage::SaveToFile(const QString& AFileName, TMarletDataStorageFormat AFormat)
{
    if (AFileName.isEmpty())
        return;
    BeforeSave();
    if (!FFileStream)
        FFileName = AFileName;
    ForceDirectoryOf(FFileName);
    const QByteArray Bytes = SerializeToBytes(AFormat);
    if (FFileStream)
        ReplaceHeldFile(Bytes);
    else
        ReplaceFile(FFileName, Bytes);
    FModified = false;
    FObserver->NotifyStorageSaveAs();
    AfterSave();
}

void TMarletDataStorage::StoreFile(TMarletDataStorageFormat AFormat)
{
    if (!FFileStream)
        return;
    BeforeSave();
    const QByteArray Bytes = SerializeToBytes(AFormat);
    ReplaceHeldFile(Bytes);
    FModified = false;
    AfterSave();
}

void TMarletDataStorage::StoreFile(const QString& AFileName, TMarletDataStorageFormat AFormat)
{
    if (AFileName.isEmpty())
        return;
    CloseFile();
    try {
        BeforeSave();
        FFileName = AFileName;
        ForceDirectoryOf(AFileName);
        const QByteArray Bytes = SerializeToBytes(AFormat);
        ReplaceFile(AFileName, Bytes);
        FFileStream = std::make_unique<TMarletFileStream>(AFileName, TMarletFileOpenMode::fomOpenReadWrite,
                                                          TMarletFileAccessMode::famShareDenyWrite);
        FModified = false;
        AfterSave();
    } catch (...) {
        CloseFile();
        throw;
    }
}

void TMarletDataStorage::LoadFromBinStream(platform::TStream& AStream)
{
    LoadWith(MakeBinReader(this, AStream));
}

void TMarletDataStorage::LoadFromXmlStream(platform::TStream& AStream)
{
    LoadWith(MakeXmlReader(this, AStream));
}

void TMarletDataStorage::LoadFromJsonStream(platform::TStream& AStream)
{
    LoadWith(MakeJsonReader(this, AStream));
}

// A load that fails halfway must not leave a partly read tree behind: the
// tree is kept as a binary image first and read back from it on failure. A
// document that fails to parse fails in the reader's constructor, before
// anything here runs.
void TMarletDataStorage::LoadWith(std::unique_ptr<TMarletDataObjectReader> Reader)
{
    QByteArray Snapshot;
    bool HaveSnapshot = false;
    try {
        platform::TMemoryStream Stream;
        {
            std::unique_ptr<TMarletDataObjectWriter> Writer = MakeBinWriter(this, Stream);
            TStateGuard Guard(this, TMarletDataStorageState::dssSaving);
            WriteProperties(Writer.get());
            Writer->Flush();
        }
        Snapshot = Stream.ToByteArray();
        HaveSnapshot = true;
    } catch (...) {
        // A tree that cannot be imaged is emptied should the load fail.
    }
    const bool WasModified = FModified;
    try {
        TStateGuard Guard(this, TMarletDataStorageState::dssLoading);
        ReadProperties(Reader.get());
    } catch (...) {
        Reader.reset();
        try {
            if (!HaveSnapshot)
                throw EMarletDataObjectReaderError(QString());
            TByteStream Stream(Snapshot);
            std::unique_ptr<TMarletDataObjectReader> Restorer = MakeBinReader(this, Stream);
            TStateGuard Guard(this, TMarletDataStorageState::dssLoading);
            ReadProperties(Restorer.get());
        } catch (...) {
            FRestoreFailed = true;
            try {
                Clear();
            } catch (...) {
            }
        }
        FModified = WasModified;
        throw;
    }
    Reader.reset();
    FModified = false;
    FObserver->NotifyStorageLoad();
}

void TMarletDataStorage::SaveToBinStream(platform::TStream& AStream)
{
    SaveWith(MakeBinWriter(this, AStream));
}

void TMarletDataStorage::SaveToXmlStream(platform::TStream& AStream)
{
    SaveWith(MakeXmlWriter(this, AStream));
}

void TMarletDataStorage::SaveToJsonStream(platform::TStream& AStream)
{
    SaveWith(MakeJsonWriter(this, AStream));
}

void TMarletDataStorage::SaveWith(std::unique_ptr<TMarletDataObjectWriter> Writer)
{
    {
        TStateGuard Guard(this, TMarletDataStorageState::dssSaving);
        WriteProperties(Writer.get());
    }
    Writer->Flush();
    // The document formats write their text when the writer goes.
    Writer.reset();
    FObserver->NotifyStorageSave();
}

QString TMarletDataStorage::ErrorText(const std::exception& AnError, const QString& AFileName)
{
    if (const auto* Win32 = dynamic_cast<const EMarletWin32Error*>(&AnError)) {
        switch (Win32->ErrorCode()) {
        case 2: return QStringLiteral("Die Datei \"%1\" existiert nicht.").arg(AFileName);
        case 3: return QStringLiteral("Der Pfad \"%1\" ist ungültig.").arg(AFileName);
        case 5:
            return QStringLiteral("Der Zugriff auf die Datei \"%1\" ist nicht möglich.\r\n\r\n"
                                  "Entweder Sie haben nicht die nötige Berechtigung oder auf die Datei wird "
                                  "durch einen anderen Prozess zugegriffen.")
                .arg(AFileName);
        default: break;
        }
    }
    if (const auto* Marlet = dynamic_cast<const EMarletException*>(&AnError))
        return Marlet->Message();
    return QString::fromUtf8(AnError.what());
}

std::function<void(const QString&)>& TMarletDataStorage::ErrorPresenter()
{
    static std::function<void(const QString&)> Presenter = [](const QString& Text) {
        QMessageBox::critical(QApplication::activeWindow(), QStringLiteral("Fehler"), Text, QMessageBox::Ok);
    };
    return Presenter;
}

bool TMarletDataStorage::TryLoadFromFile(TMarletDataStorageFormat AFormat)
{
    return TryLoadFromFile(FFileName, AFormat);
}

bool TMarletDataStorage::TryLoadFromFile(const QString& AFileName, TMarletDataStorageFormat AFormat)
{
    try {
        LoadFromFile(AFileName, AFormat);
        return true;
    } catch (const std::exception& AnError) {
        if (ErrorPresenter())
            ErrorPresenter()(ErrorText(AnError, AFileName));
        return false;
    }
}

bool TMarletDataStorage::TrySaveToFile(TMarletDataStorageFormat AFormat)
{
    return TrySaveToFile(FFileName, AFormat);
}

bool TMarletDataStorage::TrySaveToFile(const QString& AFileName, TMarletDataStorageFormat AFormat)
{
    try {
        SaveToFile(AFileName, AFormat);
        return true;
    } catch (const std::exception& AnError) {
        if (ErrorPresenter())
            ErrorPresenter()(ErrorText(AnError, FFileStream ? FFileName : AFileName));
        return false;
    }
}

} // namespace MarletDataStorage
