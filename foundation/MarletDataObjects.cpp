// Data objects, data lists, the two registries and the writer and reader
// base classes. The change log is in MarletDataObjects_ChangeLog.cpp, the
// storage in MarletDataObjects_Storage.cpp, the formats in _Xml and _Bin.
#include "foundation/MarletDataObjects.h"

#include "foundation/MarletClassReg.h"

#include <algorithm>
#include <cstring>

namespace {

// The release path ran for an object that an owning list still held: the
// list lets go of it without hooks, so that it never holds a freed object.
void DetachFromHolder(TMarletDataAbstractObject* AnObject, TMarletDataList* AHolder,
                      TMarletDataItems& AnItems)
{
    (void)AHolder;
    // Compares addresses, not IDs: IndexOf would call ID(), which draws a GUID for an object whose
    // ID is still pending, here just as that object goes away.
    auto it = std::find(AnItems.begin(), AnItems.end(), AnObject);
    if (it != AnItems.end())
        AnItems.erase(it);
}

// Folds the bytes into 28 bits: each step shifts by one hex digit and adds the next byte, and what
// reaches the top four bits is mixed back in lower down and cleared. For the bytes "ab" h is 0x61
// after the first and 0x610 + 0x62 = 0x672 after the second. Empty data gives 0.
uint32_t ElfHash(const QByteArray& AData)
{
    uint32_t h = 0;
    for (char c : AData) {
        // The cast to uint8_t matters where char is signed: a UTF-8 byte from 0x80 up would
        // otherwise be added as a negative number and change the hash.
        h = (h << 4) + uint8_t(c);
        const uint32_t g = h & 0xF0000000u;
        if (g != 0)
            h ^= g >> 24;
        h &= ~g;
    }
    return h;
}

// Set by the constructor of the registry and cleared by its destructor, not by the callers that
// create or delete it.
TMarletDataClassRegistry* GDataClassRegistry = nullptr;


// Both variables are per thread, so a freeze holds the time only for the thread that made it.
thread_local int GClockFreezeDepth = 0;
thread_local double GFrozenNow = 0;

} // namespace

// ---------------------------------------------------------------------------
// Time stamps

double MarletDataNow()
{
    // While a freeze is active every stamp taken on this thread gets the same moment, so objects
    // changed together carry equal times.
    return GClockFreezeDepth > 0 ? GFrozenNow : platform::Clock::Now();
}

TMarletDataClockFreeze::TMarletDataClockFreeze()
{
    // Only the outermost freeze reads the clock. A nested one just raises the depth, and the
    // frozen time stays the outer one until the depth is back to 0.
    if (GClockFreezeDepth++ == 0)
        GFrozenNow = platform::Clock::Now();
}

TMarletDataClockFreeze::~TMarletDataClockFreeze()
{
    --GClockFreezeDepth;
}

// ---------------------------------------------------------------------------
// Class records

TMarletDataAbstractObject* TMarletDataClassInfo::Create(TMarletDataAbstractObject* AnOwner,
                                                        const TMarletGuid& AnID) const
{
    return Create(AnOwner, AnID, false);
}

// All other ways of making a data object from its class record end here. With IDPending the ID
// passed is a placeholder that DrawID replaces when the ID is first needed. A record without a
// factory stands for an abstract class and raises before anything is allocated.
TMarletDataAbstractObject* TMarletDataClassInfo::Create(TMarletDataAbstractObject* AnOwner, const TMarletGuid& AnID,
                                                        bool IDPending) const
{
    if (!Factory)
        throw EMarletDataObjectError(
            QStringLiteral("Die Klasse \"%1\" ist abstrakt und kann nicht erzeugt werden.")
                .arg(QString::fromLatin1(ClassName)));
    TMarletDataAbstractObject* result = Factory();
    // ID, pending flag and owner must be in place before AfterConstruction: that hook finds the
    // storage through the owner, enters the object in the registry under its ID and, for a data
    // object, logs the creation.
    result->FID = AnID;
    result->FIDPending = IDPending;
    result->FOwner = AnOwner;
    try {
        result->AfterConstruction();
    } catch (...) {
        // A half-built object: take it out of the registry and let it go
        // without logging a release for it.
        if (result->FRegisteredIn)
            result->FRegisteredIn->RemoveObject(result);
        // With FRegisteredIn cleared and FReleased set, the destructor leaves the registry alone
        // and the release hooks do not run.
        result->FRegisteredIn = nullptr;
        result->FReleased = true;
        delete result;
        throw;
    }
    return result;
}

TMarletDataAbstractObject* TMarletDataClassInfo::Create(TMarletDataAbstractObject* AnOwner) const
{
    // Lists are made by the thousand with their owners while a plan loads
    // and are rarely named by ID: theirs is drawn when first asked for.
    // Under a fixed GUID source (the plan generator) every object takes the
    // next GUID of the sequence as it is made, so that a generated document
    // keeps its IDs whatever asks for a list's ID later.
    if (Factory && InheritsFrom(TMarletDataList::StaticDataClass()) && !platform::ScopedGuidSource::Active())
        return Create(AnOwner, TMarletGuid(), true);
    return Create(AnOwner, TMarletGuid::NewGuid());
}

// Walks up from A, A itself included, and takes the first class that B is or inherits from, which
// is the nearest common one. Gives nil when either class is nil or the two chains never meet.
TMarletDataClass GetCommonDataBaseClass(TMarletDataClass A, TMarletDataClass B)
{
    if (!A || !B)
        return nullptr;
    for (TMarletDataClass c = A; c; c = c->Parent)
        if (B->InheritsFrom(c))
            return c;
    return nullptr;
}

// Compares the first three fields as numbers and the last eight bytes in order. A memcmp over the
// whole GUID would depend on the byte order of the machine: on a little-endian one Data1 = 0x100
// is stored as 00 01 00 00 and would come before Data1 = 2, though it is the larger number. The
// result is exactly -1, 0 or 1.
int32_t MarletDataCompareIds(const TMarletGuid& A, const TMarletGuid& B)
{
    const TGUID a = A;
    const TGUID b = B;
    if (a.Data1 != b.Data1)
        return a.Data1 < b.Data1 ? -1 : 1;
    if (a.Data2 != b.Data2)
        return a.Data2 < b.Data2 ? -1 : 1;
    if (a.Data3 != b.Data3)
        return a.Data3 < b.Data3 ? -1 : 1;
    // Data4 is an array of single bytes, so memcmp gives the same order on every machine; its
    // result may be any number and is reduced to its sign below.
    const int result = std::memcmp(a.Data4, b.Data4, sizeof(a.Data4));
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

void TMarletDataDeleter::operator()(TMarletDataAbstractObject* AnObject) const
{
    TMarletDataAbstractObject::Release(AnObject);
}

// Formats the message through DisplayName, so the object must not be nil.
[[noreturn]] void RaiseWrongDataClass(const TMarletDataAbstractObject* AnObject, const char* AnExpected)
{
    throw EMarletDataObjectError(
        QStringLiteral("Ungültige Typumwandlung: %1 ist kein Objekt der Klasse \"%2\".")
            .arg(AnObject->DisplayName(), QString::fromLatin1(AnExpected)));
}

// ---------------------------------------------------------------------------
// TMarletDataAbstractObject

TMarletDataClass TMarletDataAbstractObject::StaticDataClass()
{
    // One record per class, made on the first call; its address identifies the class, which is why
    // records are compared as pointers. The nil parent ends every walk up the class chain, and the
    // nil factory makes Create raise.
    static const TMarletDataClassInfo info{"TMarletDataAbstractObject", "TMarletDataAbstractObject",
                                           nullptr, nullptr};
    return &info;
}

TMarletDataClass TMarletDataAbstractObject::DataClass() const
{
    return StaticDataClass();
}

const TMarletClassInfo* TMarletDataAbstractObject::StaticClassInfo()
{
    static const TMarletClassInfo info{"TMarletDataAbstractObject", "TMarletDataAbstractObject",
                                       TMarletObject::StaticClassInfo(), nullptr, nullptr};
    return &info;
}

const TMarletClassInfo* TMarletDataAbstractObject::ClassInfo() const
{
    return StaticClassInfo();
}

TMarletDataAbstractObject::TMarletDataAbstractObject() = default;

TMarletDataAbstractObject::~TMarletDataAbstractObject()
{
    // Deleted without the release path: at least never leave the registry
    // pointing at freed memory.
    if (!FReleased && FRegisteredIn)
        FRegisteredIn->RemoveObject(this);
}

TMarletDataStorage* TMarletDataAbstractObject::RegisteredIn() const
{
    return FRegisteredIn ? FRegisteredIn->Storage() : nullptr;
}

// Runs the release hooks once and then deletes. FReleased is set before the hooks, so that the
// destructor knows that the registry has been dealt with. A plain delete skips BeforeDestruction,
// and with it the release entry in the log and FreeProperties.
void TMarletDataAbstractObject::Free()
{
    if (!FReleased) {
        FReleased = true;
        BeforeDestruction();
    }
    delete this;
}

// The topmost object above this one, or nil for an object without owner: a root does not count as
// its own root owner.
TMarletDataAbstractObject* TMarletDataAbstractObject::RootOwner() const
{
    TMarletDataAbstractObject* result = FOwner;
    // Bounded walk: an owner chain that loops is a programming error, not a hang.
    for (int guard = 0; result && result->FOwner && guard < 100000; ++guard)
        result = result->FOwner;
    return result;
}

TMarletDataStorage* TMarletDataAbstractObject::Storage() const
{
    // The root says itself whether it is a storage: a dynamic_cast or a walk
    // of its class records here cost more than the rest of creating a small
    // object while a plan loads.
    TMarletDataAbstractObject* root = RootOwner();
    return root && root->FIsStorage ? static_cast<TMarletDataStorage*>(root) : nullptr;
}

// Gives a pending object its GUID on first need. It is const because asking for an ID looks like a
// read to the caller, though it changes the object and the registry.
void TMarletDataAbstractObject::DrawID() const
{
    auto* self = const_cast<TMarletDataAbstractObject*>(this);
    self->FID = TMarletGuid::NewGuid();
    // Must be cleared before AddObject, which asks for ID() and would otherwise find the ID still
    // pending.
    self->FIDPending = false;
    // AfterConstruction sets FRegisteredIn for a pending object too, without entering it in the
    // table; this is where the entry is made up for.
    if (FRegisteredIn)
        FRegisteredIn->AddObject(self);
}

// Moves the object to another ID and keeps the registry in step. A pending object goes through
// even when the ID is equal to the placeholder in FID, because it has to lose its pending state.
void TMarletDataAbstractObject::ChangeID(const TMarletGuid& AnID)
{
    if (!FIDPending && AnID == FID)
        return;
    TMarletDataStorage* storage = Storage();
    // Has to come before FID changes: RemoveObject looks the entry up by the present ID and would
    // miss it afterwards.
    if (storage)
        storage->ObjectRegistry()->RemoveObject(this);
    FID = AnID;
    FIDPending = false;
    if (storage) {
        storage->ObjectRegistry()->AddObject(this);
        FRegisteredIn = storage->ObjectRegistry();
    }
}

bool TMarletDataAbstractObject::Equals(const TMarletObject* AnObject) const
{
    // Two data objects are equal when their IDs are, whatever their class or content. An object
    // that is not a TMarletDataObject, a list for instance, or nil is never equal.
    const auto* other = dynamic_cast<const TMarletDataObject*>(AnObject);
    return other && other->ID() == ID();
}

int32_t TMarletDataAbstractObject::GetHashCode() const
{
    // Hashes the ID only, which agrees with Equals: objects with equal IDs get equal hash codes.
    return int32_t(ElfHash(IDAsString().toUtf8()));
}

// Stamps this object and then its owners up to the storage, so that a change deep in the tree
// shows at every level above it. Without a storage only the object itself gets the new time. The
// call on the owner is virtual, so an owning data object also logs its own modification.
void TMarletDataAbstractObject::Change()
{
    FChanged = MarletDataNow();
    TMarletDataStorage* storage = Storage();
    if (!storage)
        return;
    if (FOwner)
        FOwner->Change();
    // While the log is locked the user name is left as it is; TMarletDataList::Perform sets it
    // itself after unlocking.
    if (storage->ChangeLog()->LockCount() == 0)
        FChangedBy = storage->ChangeLog()->UserName();
}

void TMarletDataAbstractObject::Reset() {}

void TMarletDataAbstractObject::ExchangeIdentity(TMarletDataAbstractObject& AnOther)
{
    if (&AnOther == this)
        return;
    // Each object leaves its registry under the ID it has and enters the
    // other's under the ID it takes; a pending ID stays out of both.
    TMarletDataObjectRegistry* const mine = FRegisteredIn;
    TMarletDataObjectRegistry* const theirs = AnOther.FRegisteredIn;
    // Both objects must be out before either goes in. AddObject never replaces an entry, so with
    // both in one registry the first would be refused under an ID that the second still occupied.
    if (mine)
        mine->RemoveObject(this);
    if (theirs)
        theirs->RemoveObject(&AnOther);
    std::swap(FID, AnOther.FID);
    std::swap(FIDPending, AnOther.FIDPending);
    // The registries change hands together with the IDs, also for a pending object: DrawID later
    // enters it in the registry it belongs to by then.
    FRegisteredIn = theirs;
    AnOther.FRegisteredIn = mine;
    if (theirs && !FIDPending)
        theirs->AddObject(this);
    if (mine && !AnOther.FIDPending)
        mine->AddObject(&AnOther);
}

void TMarletDataAbstractObject::ExchangeStamps(TMarletDataAbstractObject& AnOther)
{
    std::swap(FVersion, AnOther.FVersion);
    std::swap(FChanged, AnOther.FChanged);
    std::swap(FChangedBy, AnOther.FChangedBy);
    std::swap(FCreated, AnOther.FCreated);
    std::swap(FCreatedBy, AnOther.FCreatedBy);
}

void TMarletDataAbstractObject::ExchangeContent(TMarletDataAbstractObject& AnOther)
{
    // Without a fitting partner nothing is exchanged, neither identity nor stamps.
    if (!ExchangePartner<TMarletDataAbstractObject>(AnOther))
        return;
    ExchangeIdentity(AnOther);
    ExchangeStamps(AnOther);
}

void TMarletDataAbstractObject::FreeProperties() {}

QString TMarletDataAbstractObject::GetDisplayName() const
{
    return QStringLiteral("%1 (ID: %2)").arg(GetPublicClassName(), IDAsString());
}

QString TMarletDataAbstractObject::GetDisplayClassName() const
{
    return QString::fromLatin1(DataClass()->ClassName);
}

// Finds what a reference should point to in the tree of this object. An object under the same root
// is returned as it is; one from another tree is replaced by the entry of AList with the same ID,
// or by nil when there is none. Two objects without owner both have a nil root and so count as the
// same tree.
TMarletDataAbstractObject* TMarletDataAbstractObject::ResolveReference(TMarletDataList* AList,
                                                                       TMarletDataAbstractObject* AnObject) const
{
    if (!AnObject || AnObject->RootOwner() == RootOwner())
        return AnObject;
    return AList ? AList->Find(AnObject->ID()) : nullptr;
}

// The change stamp is copied from the creation stamp instead of being taken anew, so a fresh
// object has Created equal to Changed and can be told from one that was altered.
void TMarletDataAbstractObject::InitProperties()
{
    FCreated = MarletDataNow();
    FCreatedBy.clear();
    FChanged = FCreated;
    FChangedBy = FCreatedBy;
    FVersion = 0;
}

void TMarletDataAbstractObject::ReadProperties(TMarletDataObjectReader& AReader)
{
    // Reset comes first, so that values of an object that is read a second time do not survive
    // where the stored form leaves them out.
    Reset();
    AReader.ReadStamps(FVersion, FChanged, FChangedBy, FCreated, FCreatedBy);
}

// Names and defaults must match those in TMarletDataObjectReader::ReadStamps, which reads these
// five values back. A derived class that overrides this has to call it, or its stamps are not
// stored.
void TMarletDataAbstractObject::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    AWriter.WriteInt64(QStringLiteral("Version"), FVersion, 0);
    AWriter.WriteDateTime(QStringLiteral("Changed"), FChanged, 0);
    AWriter.WriteString(QStringLiteral("ChangedBy"), FChangedBy, QString());
    AWriter.WriteDateTime(QStringLiteral("Created"), FCreated, 0);
    AWriter.WriteString(QStringLiteral("CreatedBy"), FCreatedBy, QString());
}

void TMarletDataAbstractObject::AfterConstruction()
{
    if (TMarletDataStorage* storage = Storage()) {
        // A pending object is left out of the table, since entering it would ask for its ID and
        // draw one at once. It still learns its registry below.
        if (!FIDPending)
            storage->ObjectRegistry()->AddObject(this);
        FRegisteredIn = storage->ObjectRegistry();
    }
    InitProperties();
}

// The order matters: first the holding list lets go, then the object leaves the registry under its
// ID, then the storage is told, and only then are the properties freed. FHeldBy and FRegisteredIn
// are cleared on the way, so the destructor finds nothing left to undo.
void TMarletDataAbstractObject::BeforeDestruction()
{
    if (FHeldBy) {
        DetachFromHolder(this, FHeldBy, FHeldBy->FItems);
        FHeldBy = nullptr;
    }
    if (FRegisteredIn) {
        FRegisteredIn->RemoveObject(this);
        if (TMarletDataStorage* storage = FRegisteredIn->Storage())
            storage->ResolvePlaceholder(this);
        FRegisteredIn = nullptr;
    }
    FreeProperties();
}

// ---------------------------------------------------------------------------
// TMarletDataObject

void TMarletDataObject::Change()
{
    // The base stamps the object and its owners first, so the log entry is made for an object that
    // already carries its new stamps.
    TMarletDataAbstractObject::Change();
    if (TMarletDataStorage* storage = Storage())
        storage->ChangeLog()->LogModification(this);
}

void TMarletDataObject::Extract()
{
    // Does nothing when the owner is not a list. Otherwise the list looks the object up by ID and
    // takes it out as a logged operation, without freeing it.
    if (auto* list = dynamic_cast<TMarletDataList*>(Owner()))
        list->Extract(static_cast<TMarletDataAbstractObject*>(this));
}

void TMarletDataObject::AfterPlayback(int, TMarletDataList*) {}
void TMarletDataObject::BeforePlayback(int) {}

void TMarletDataObject::AfterConstruction()
{
    TMarletDataAbstractObject::AfterConstruction();
    // The base registered the object in its storage, if it has one.
    if (TMarletDataStorage* storage = RegisteredIn())
        storage->ChangeLog()->LogCreation(this);
}

void TMarletDataObject::BeforeDestruction()
{
    // Logged before the base class runs, while the object is still registered, still has its
    // properties and still hangs in its list.
    if (TMarletDataStorage* storage = Storage())
        storage->ChangeLog()->LogRelease(this);
    TMarletDataAbstractObject::BeforeDestruction();
}

// ---------------------------------------------------------------------------
// TMarletDataList

TMarletDataList* TMarletDataList::Create(bool IsItemOwner)
{
    return NewDataList<TMarletDataList>(nullptr, IsItemOwner);
}

TMarletDataList* TMarletDataList::Create(TMarletDataAbstractObject* AnOwner, bool IsItemOwner,
                                         bool HasItemsAreIndependent)
{
    return NewDataList<TMarletDataList>(AnOwner, IsItemOwner, HasItemsAreIndependent);
}

TMarletDataList::~TMarletDataList()
{
    // Only has items left when the list was deleted without BeforeDestruction, which empties it.
    if (!FItems.empty())
        FreeItems();
}

void TMarletDataList::BeforeDestruction()
{
    // The base goes first and leaves FOwner alone, so the items freed next can still reach the
    // storage through this list and log their release.
    TMarletDataAbstractObject::BeforeDestruction();
    FreeItems();
}

// Empties the list without hooks or log entries of its own. A reference list just forgets its
// items; an owning one frees them from last to first, but only those whose FHeldBy names this
// list.
void TMarletDataList::FreeItems()
{
    TMarletDataItems items;
    // The list is already empty when the first item is freed, so code that runs during the release
    // and looks at this list does not meet half-freed items.
    items.swap(FItems);
    if (!FItemOwner)
        return;
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (*it && (*it)->FHeldBy == this) {
            (*it)->FHeldBy = nullptr;
            (*it)->Free();
        }
    }
}

void TMarletDataList::SetSorted(bool Value)
{
    if (Value == FSorted)
        return;
    // Switching sorting on puts the present items in order at once; switching it off leaves them
    // where they are.
    FSorted = Value;
    if (FSorted)
        Sort();
}

// Limit itself is allowed. Callers pass Count() - 1 for an existing item and Count() for a place
// to insert at. For an empty list the first gives -1, so that even index 0 raises.
void TMarletDataList::CheckIndex(int32_t Index, int32_t Limit) const
{
    if (Index < 0 || Index > Limit)
        throw EMarletCollectionError(QStringLiteral("Listenindex überschreitet das Maximum (%1)").arg(Index));
}

void TMarletDataList::CheckNewItem(TMarletDataObject* AnItem) const
{
    // A list holds items of its item class only: its comparison and every
    // caller cast the items to that class.
    if (FItemClass && !AnItem->DataClass()->InheritsFrom(FItemClass))
        throw EMarletDataObjectError(QStringLiteral("%1 kann nicht in %2 aufgenommen werden: die Liste nimmt nur "
                                                    "Objekte der Klasse \"%3\" auf.")
                                         .arg(AnItem->DisplayName(), ListDisplayName(),
                                              QString::fromLatin1(FItemClass->ClassName)));
    // No object is owned twice: an owning list refuses an object that it or
    // another owning list holds.
    if (FItemOwner && AnItem->FHeldBy)
        throw EMarletDataObjectError(
            QStringLiteral("%1 gehört bereits zu einer Liste und kann nicht ein zweites Mal aufgenommen werden.")
                .arg(AnItem->DisplayName()));
}

const TMarletDataCompareEvent& TMarletDataList::OnCompare() const
{
    static const TMarletDataCompareEvent none;
    return FOnCompare ? *FOnCompare : none;
}

void TMarletDataList::SetOnCompare(TMarletDataCompareEvent Value)
{
    // An empty function is stored as nil, so a set FOnCompare can always be called and
    // CompareItems needs only one test.
    FOnCompare = Value ? std::make_unique<TMarletDataCompareEvent>(std::move(Value)) : nullptr;
}

int32_t TMarletDataList::CompareItems(TMarletDataAbstractObject* A, TMarletDataAbstractObject* B) const
{
    const int32_t result = FOnCompare ? (*FOnCompare)(A, B) : A->Compare(B);
    if (result != 0 || A == B)
        return result;
    // Items with equal keys stand in the order of their IDs: a sorted list
    // then has one order only, the same after every load and on every
    // client that holds the plan, whatever order the items arrived in.
    return MarletDataCompareIds(A->ID(), B->ID());
}

// Needs a list that is already in the order of CompareItems. With keys 10, 20, 30 and a new 25: i
// = 1 finds 20, smaller, so l = 2; i = 2 finds 30, not smaller, so h = 1; the result is 2, between
// 20 and 30. An item larger than all others gives Count().
int32_t TMarletDataList::SortedIndexOf(TMarletDataAbstractObject* AnItem) const
{
    // Binary search with duplicates accepted: a new item goes in front of
    // the items equal to it.
    int32_t l = 0;
    int32_t h = Count() - 1;
    while (l <= h) {
        const int32_t i = (l + h) >> 1;
        if (CompareItems(FItems[size_t(i)], AnItem) < 0)
            l = i + 1;
        else
            h = i - 1;
    }
    return l;
}

// Does the actual work on FItems with the hooks around it, and writes no entry for the list
// operation. Perform calls it after checking and logging; ClearForReading and AddForReading call
// it directly with DoChange false, which leaves the stamps alone. Gives the item back for Extract
// and nil otherwise.
TMarletDataObject* TMarletDataList::Action(TOp AnOp, int32_t Index, int32_t NewIndex, TMarletDataObject* AnItem,
                                           bool DoChange)
{
    TMarletDataObject* result = nullptr;
    switch (AnOp) {
    case TOp::Add: {
        BeforeInsert(-1, AnItem);
        const int32_t at = FSorted ? SortedIndexOf(AnItem) : Count();
        // Most lists hold a few items: room for three at the first costs
        // no more memory (the allocator's smallest block holds three
        // pointers) and spares the growths to two and to four.
        if (FItems.capacity() == 0)
            FItems.reserve(3);
        FItems.insert(FItems.begin() + at, AnItem);
        if (FItemOwner)
            AnItem->FHeldBy = this;
        // Add passes -1 to BeforeInsert because the place is not fixed yet; AfterInsert gets the
        // index where the item really went.
        AfterInsert(at);
        break;
    }
    case TOp::Insert:
        BeforeInsert(Index, AnItem);
        CheckIndex(Index, Count());
        FItems.insert(FItems.begin() + Index, AnItem);
        if (FItemOwner)
            AnItem->FHeldBy = this;
        AfterInsert(Index);
        break;
    case TOp::Delete:
    case TOp::Extract: {
        if (AnOp == TOp::Delete)
            BeforeDelete(Index);
        else
            BeforeExtract(Index);
        CheckIndex(Index, Count() - 1);
        TMarletDataObject* item = FItems[size_t(Index)];
        FItems.erase(FItems.begin() + Index);
        // The hold is given up before Free, so that the release path does not look for the item in
        // this list again, and an extracted item can be taken by another owning list.
        if (item && item->FHeldBy == this)
            item->FHeldBy = nullptr;
        if (AnOp == TOp::Delete) {
            if (FItemOwner && item)
                item->Free();
            // With an owning list the item no longer exists when this hook runs; a class that
            // needs it has to use BeforeDelete.
            AfterDelete(Index);
        } else {
            result = item;
            AfterExtract(Index);
        }
        break;
    }
    case TOp::Clear:
        BeforeClear();
        FreeItems();
        AfterClear();
        break;
    case TOp::Move: {
        BeforeMove(Index);
        CheckIndex(Index, Count() - 1);
        CheckIndex(NewIndex, Count());
        // Has to be noted before the erase, which lowers Count(). NewIndex equal to the old count
        // means "to the end", or in a sorted list "to where it belongs". In a list of four,
        // Move(1, 4) takes item 1 out and puts it back at index 3.
        const bool append = NewIndex == Count();
        TMarletDataObject* item = FItems[size_t(Index)];
        FItems.erase(FItems.begin() + Index);
        const int32_t at = append ? (FSorted ? SortedIndexOf(item) : Count()) : NewIndex;
        FItems.insert(FItems.begin() + at, item);
        AfterMove(NewIndex);
        break;
    }
    }
    if (DoChange)
        Change();
    return result;
}

// The way of every logged change: check, log, act. The checks come before the log entry, so a
// refused call leaves no trace in the log. Without a storage there is no log, and the action runs
// directly.
TMarletDataObject* TMarletDataList::Perform(TOp AnOp, int32_t Index, int32_t NewIndex, TMarletDataObject* AnItem)
{
    if (AnOp == TOp::Add || AnOp == TOp::Insert) {
        if (!AnItem)
            return nullptr;
        // Insert silently ignores an item whose ID is already in the list, while Add does not look
        // for duplicates. Callers that need that with Add use Merge.
        if (AnOp == TOp::Insert && Contains(AnItem->ID()))
            return nullptr;
        CheckNewItem(AnItem);
        if (AnOp == TOp::Insert)
            CheckIndex(Index, Count());
        // The item joins the owner chain of this list before the log sees it. A reference list
        // leaves the owner as it is.
        if (FItemOwner)
            AnItem->SetOwner(this);
    } else if (AnOp == TOp::Delete || AnOp == TOp::Extract) {
        CheckIndex(Index, Count() - 1);
    } else if (AnOp == TOp::Move) {
        CheckIndex(Index, Count() - 1);
        CheckIndex(NewIndex, Count());
    }

    TMarletDataStorage* storage = Storage();
    if (!storage)
        return Action(AnOp, Index, NewIndex, AnItem);

    TMarletDataChangeLog* log = storage->ChangeLog();
    // Logged before the action, since afterwards a deleted item may be freed and the index of a
    // moved one is no longer its old place.
    switch (AnOp) {
    case TOp::Add: log->LogInsertion(this, AnItem, -1); break;
    case TOp::Insert: log->LogInsertion(this, AnItem, Index); break;
    case TOp::Delete:
    case TOp::Extract: log->LogDeletion(this, FItems[size_t(Index)]); break;
    case TOp::Clear: log->LogClearance(this); break;
    case TOp::Move: log->LogMove(this, FItems[size_t(Index)], NewIndex); break;
    }
    TMarletDataObject* result = nullptr;
    log->Lock();
    try {
        result = Action(AnOp, Index, NewIndex, AnItem);
    } catch (...) {
        log->Unlock();
        // Takes back the entry written above: the action did not complete, and playing it back
        // would repeat something that never happened.
        log->DropLastOperation();
        throw;
    }
    log->Unlock();
    // The log was locked only so that the action records nothing twice; the
    // change is still the user's, as a played-back one is.
    if (log->LockCount() == 0)
        FChangedBy = log->UserName();
    return result;
}

void TMarletDataList::Add(TMarletDataObject* AnItem)
{
    Perform(TOp::Add, -1, -1, AnItem);
}

void TMarletDataList::Insert(int32_t Index, TMarletDataObject* AnItem)
{
    Perform(TOp::Insert, Index, -1, AnItem);
}

void TMarletDataList::Delete(int32_t Index)
{
    Perform(TOp::Delete, Index, -1, nullptr);
}

TMarletDataObject* TMarletDataList::Extract(int32_t Index)
{
    return Perform(TOp::Extract, Index, -1, nullptr);
}

void TMarletDataList::Clear()
{
    Perform(TOp::Clear, -1, -1, nullptr);
}

void TMarletDataList::Move(int32_t CurIndex, int32_t NewIndex)
{
    Perform(TOp::Move, CurIndex, NewIndex, nullptr);
}

bool TMarletDataList::AddAll(const TMarletDataList* OtherItems)
{
    if (!OtherItems)
        return false;
    // Works on a copy of the pointers, because OtherItems may be this very list and adding to a
    // vector while walking it breaks the iteration. Nil entries are passed over by Perform.
    const TMarletDataItems items = OtherItems->FItems;
    for (TMarletDataObject* item : items)
        Add(item);
    // Tells whether there was anything to add.
    return !items.empty();
}

bool TMarletDataList::InsertAll(int32_t Index, const TMarletDataList* OtherItems)
{
    if (!OtherItems)
        return false;
    const TMarletDataItems items = OtherItems->FItems;
    for (TMarletDataObject* item : items)
        Insert(Index++, item);
    return !items.empty();
}

bool TMarletDataList::Contains(const TMarletDataAbstractObject* AnItem) const
{
    return AnItem && Contains(AnItem->ID());
}

bool TMarletDataList::ContainsAll(const TMarletDataList* OtherItems) const
{
    // No list counts as an empty one, and every list contains that.
    if (!OtherItems)
        return true;
    return std::all_of(OtherItems->FItems.begin(), OtherItems->FItems.end(),
                       [this](TMarletDataObject* item) { return Contains(item); });
}

int32_t TMarletDataList::IndexOf(const TMarletDataAbstractObject* AnItem) const
{
    if (!AnItem)
        return -1;
    return IndexOf(AnItem->ID());
}

// Walks the list from the front, so the cost grows with its length, also in a sorted list, whose
// order follows the comparison and not the ID alone. Nil entries are skipped; gives -1 when the ID
// is not found.
int32_t TMarletDataList::IndexOf(const TMarletGuid& AnID) const
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i] && FItems[i]->ID() == AnID)
            return int32_t(i);
    return -1;
}

TMarletDataObject* TMarletDataList::Find(const TMarletGuid& AnID) const
{
    const int32_t index = IndexOf(AnID);
    return index < 0 ? nullptr : FItems[size_t(index)];
}

void TMarletDataList::Delete(const TMarletGuid& AnID)
{
    const int32_t index = IndexOf(AnID);
    if (index >= 0)
        Delete(index);
}

void TMarletDataList::Remove(const TMarletDataAbstractObject* AnItem)
{
    const int32_t index = IndexOf(AnItem);
    if (index >= 0)
        Delete(index);
}

TMarletDataObject* TMarletDataList::Extract(const TMarletDataAbstractObject* AnItem)
{
    const int32_t index = IndexOf(AnItem);
    return index < 0 ? nullptr : Extract(index);
}

TMarletDataObject* TMarletDataList::Extract(const TMarletGuid& AnID)
{
    const int32_t index = IndexOf(AnID);
    return index < 0 ? nullptr : Extract(index);
}

bool TMarletDataList::Merge(const TMarletDataList* OtherItems)
{
    if (!OtherItems)
        return false;
    bool result = false;
    const TMarletDataItems items = OtherItems->FItems;
    // Merge stands in front of the "or" so that it runs for every item; the other way round, the
    // first success would stop the rest from being merged.
    for (TMarletDataObject* item : items)
        result = Merge(item) || result;
    return result;
}

bool TMarletDataList::Merge(TMarletDataObject* AnItem)
{
    if (!AnItem || Contains(AnItem))
        return false;
    Add(AnItem);
    return true;
}

// Moves the items missing here out of the other list and returns how many went. Items present in
// both, by ID, stay where they are.
int32_t TMarletDataList::MergeEx(TMarletDataList* OtherItems)
{
    if (!OtherItems || OtherItems == this)
        return 0;
    int32_t moved = 0;
    int32_t i = 0;
    while (i < OtherItems->Count()) {
        TMarletDataObject* item = OtherItems->FItems[size_t(i)];
        if (item && !Contains(item)) {
            // The index stays after an extraction, since the next item slides into its place. From
            // a, b, c with b already here: a goes at index 0, b is then at 0 and is skipped, c
            // goes at 1; the result is 2. Extracting first also ends the hold of an owning source,
            // without which Add would raise.
            OtherItems->Extract(i);
            Add(item);
            item->SetOwner(this);
            ++moved;
        } else {
            ++i;
        }
    }
    return moved;
}

// Brings the items of the other list in as copies that keep their IDs: an item already here is
// updated in place, a missing one is created. The result tells only whether something was created,
// so updates alone give false.
bool TMarletDataList::Import(const TMarletDataList* OtherItems)
{
    if (!OtherItems)
        return false;
    bool created = false;
    const TMarletDataItems items = OtherItems->FItems;
    for (TMarletDataObject* source : items) {
        if (!source)
            continue;
        TMarletDataObject* here = Find(source->ID());
        if (!here) {
            // An owning list builds the copy as its own object, so that it is
            // registered in the storage under that ID like every object of
            // the tree; a reference list leaves it without owner.
            here = CheckedDataCast<TMarletDataObject>(
                source->DataClass()->Create(FItemOwner ? this : nullptr, source->ID()));
            Add(here);
            created = true;
        }
        here->Assign(source);
    }
    return created;
}

bool TMarletDataList::RemoveAll(const TMarletDataList* OtherItems)
{
    if (!OtherItems)
        return false;
    bool result = false;
    // Runs from the end, so that a deletion does not shift the items still to be looked at. The
    // test against Count() covers hooks that remove further items during Delete.
    for (int32_t i = Count() - 1; i >= 0; --i) {
        if (i < Count() && OtherItems->Contains(FItems[size_t(i)])) {
            Delete(i);
            result = true;
        }
    }
    return result;
}

bool TMarletDataList::RetainAll(const TMarletDataList* OtherItems)
{
    bool result = false;
    for (int32_t i = Count() - 1; i >= 0; --i) {
        // Without another list nothing is to be retained, and every item is deleted; RemoveAll in
        // that case deletes none.
        if (i < Count() && !(OtherItems && OtherItems->Contains(FItems[size_t(i)]))) {
            Delete(i);
            result = true;
        }
    }
    return result;
}

void TMarletDataList::Move(const TMarletDataAbstractObject* AnItem, int32_t NewIndex)
{
    const int32_t index = IndexOf(AnItem);
    if (index >= 0)
        Move(index, NewIndex);
}

void TMarletDataList::MoveToFirstIndex(const TMarletDataAbstractObject* AnItem)
{
    const int32_t index = IndexOf(AnItem);
    if (index >= 0)
        MoveToFirstIndex(index);
}

void TMarletDataList::MoveToLastIndex(const TMarletDataAbstractObject* AnItem)
{
    const int32_t index = IndexOf(AnItem);
    if (index >= 0)
        MoveToLastIndex(index);
}

void TMarletDataList::MoveToPrevIndex(const TMarletDataAbstractObject* AnItem)
{
    const int32_t index = IndexOf(AnItem);
    if (index >= 0)
        MoveToPrevIndex(index);
}

void TMarletDataList::MoveToNextIndex(const TMarletDataAbstractObject* AnItem)
{
    const int32_t index = IndexOf(AnItem);
    if (index >= 0)
        MoveToNextIndex(index);
}

// Made of two logged moves. In A B C D E, Exchange(1, 3) first moves B to index 2, giving A C B D
// E, and then D from 3 to 1, giving A D C B E. The order of the two arguments does not matter.
void TMarletDataList::Exchange(int32_t FirstIndex, int32_t SecondIndex)
{
    if (FirstIndex == SecondIndex)
        return;
    const int32_t f = std::min(FirstIndex, SecondIndex);
    const int32_t s = std::max(FirstIndex, SecondIndex);
    Move(f, s - 1);
    Move(s, f);
}

void TMarletDataList::Sort()
{
    if (Count() < 2)
        return;
    // Calls AfterSort from a destructor, so that BeforeSort has its counterpart on the early
    // return and also when a comparison throws.
    struct TSortScope
    {
        TMarletDataList* List;
        explicit TSortScope(TMarletDataList* AList) : List(AList) { List->BeforeSort(); }
        ~TSortScope() { List->AfterSort(); }
    } scope(this);
    // The lists of a plan file arrive sorted: a list in ascending order is
    // left as it is.
    bool ascending = true;
    // One pass over the neighbours is enough: if each item is smaller than the next, the whole
    // list is in order.
    for (int32_t i = 1; ascending && i < Count(); ++i)
        ascending = CompareItems(FItems[size_t(i - 1)], FItems[size_t(i)]) < 0;
    if (ascending)
        return;
    // Stable: a comparison routine that is not a strict weak ordering cannot
    // make it read outside the list, and items the routine cannot tell apart
    // keep their order.
    std::stable_sort(FItems.begin(), FItems.end(), [this](TMarletDataObject* a, TMarletDataObject* b) {
        return CompareItems(a, b) < 0;
    });
}

// Uses the given comparison as it is, without the tie-break by ID, so equal items keep their
// present order. The list's own comparison is not touched.
void TMarletDataList::Sort(const TMarletDataCompareEvent& Compare)
{
    if (Count() < 2 || !Compare)
        return;
    // The order is found stably on a copy first, then reached by logged
    // moves, each with its hooks.
    TMarletDataItems target = FItems;
    std::stable_sort(target.begin(), target.end(),
                     [&Compare](TMarletDataObject* a, TMarletDataObject* b) { return Compare(a, b) < 0; });
    // Everything before i already stands as in target. From c, a, b to a, b, c: at 0 a is moved
    // from 1 to 0, giving a, c, b; at 1 b is moved from 2 to 1, and the third place already fits.
    // The test against Count() and the search for the item cover hooks that alter the list in
    // between.
    for (int32_t i = 0; i < int32_t(target.size()) && i < Count(); ++i) {
        if (FItems[size_t(i)] == target[size_t(i)])
            continue;
        const auto at = std::find(FItems.begin() + i, FItems.end(), target[size_t(i)]);
        if (at != FItems.end())
            Move(int32_t(at - FItems.begin()), i);
    }
}

void TMarletDataList::Pack()
{
    // Only closes the gaps left by nil entries: no hooks, no log entry, no change stamp.
    FItems.erase(std::remove(FItems.begin(), FItems.end(), nullptr), FItems.end());
}

TMarletDataClass TMarletDataList::GetCommonItemBaseClass() const
{
    TMarletDataClass result = nullptr;
    // The flag is needed because nil is also a real result: once two items share no class, the
    // answer must stay nil instead of starting over with the next item.
    bool first = true;
    for (TMarletDataObject* item : FItems) {
        if (!item)
            continue;
        result = first ? item->DataClass() : GetCommonDataBaseClass(result, item->DataClass());
        first = false;
    }
    return result;
}

void TMarletDataList::ReserveItems(int32_t ACount)
{
    // ACount is the number of items still to come, on top of those already there.
    if (ACount > 0)
        FItems.reserve(FItems.size() + size_t(ACount));
}

// Appends without hooks, log or change stamp, and at the end even when the list is sorted. An item
// already present is ignored; one of the wrong class, or one held by another owning list, raises.
void TMarletDataList::InternalAdd(TMarletDataObject* AnItem)
{
    if (!AnItem)
        return;
    if (!FItemOwner)
        CheckNewItem(AnItem);
    if (FItemOwner) {
        // Has to be asked before CheckNewItem, which raises for any held item, even one held by
        // this list. It also spares an owning list the search by ID that a reference list needs.
        if (AnItem->FHeldBy == this)
            return;
        CheckNewItem(AnItem);
        AnItem->SetOwner(this);
    } else if (Contains(AnItem->ID())) {
        // By ID, which also finds the item itself.
        return;
    }
    FItems.push_back(AnItem);
    if (FItemOwner)
        AnItem->FHeldBy = this;
}

void TMarletDataList::InternalClear()
{
    FreeItems();
}

void TMarletDataList::ClearForReading()
{
    // The hooks run as for Clear, but the list logs no clearance and keeps its stamps: reading a
    // stored state is not a change made by the user.
    Action(TOp::Clear, -1, -1, nullptr, false);
}

void TMarletDataList::AddForReading(TMarletDataObject* AnItem)
{
    if (!AnItem)
        return;
    CheckNewItem(AnItem);
    if (FItemOwner)
        AnItem->SetOwner(this);
    // Goes through Action, so the hooks run and a sorted list puts the item in its place, which
    // InternalAdd does not do.
    Action(TOp::Add, -1, -1, AnItem, false);
}

void TMarletDataList::ExchangeContent(TMarletDataAbstractObject& AnOther)
{
    auto* other = ExchangePartner<TMarletDataList>(AnOther);
    if (!other)
        return;
    // Exchanges IDs, registry entries and stamps; the items follow separately, and each keeps its
    // own ID.
    TMarletDataAbstractObject::ExchangeContent(AnOther);
    FItems.swap(other->FItems);
    // The items owned go with the list that holds them now, so that their
    // owner chain (and with it their storage) is the one of their content.
    auto adopt = [](TMarletDataList* AList, const TMarletDataList* AFrom) {
        if (!AList->FItemOwner)
            return;
        for (TMarletDataObject* item : AList->FItems) {
            if (!item)
                continue;
            // Only links that pointed to the other list are turned round. An item whose owner is
            // something else keeps it.
            if (item->FHeldBy == AFrom)
                item->FHeldBy = AList;
            if (item->FOwner == AFrom)
                item->FOwner = AList;
        }
    };
    // Each call walks the items its list holds after the swap, so the second call does not undo
    // the first.
    adopt(this, other);
    adopt(other, this);
}

void TMarletDataList::Assign(const TMarletObject* AnObject)
{
    const auto* source = dynamic_cast<const TMarletDataList*>(AnObject);
    if (!source || source == this)
        return;
    // An owning list cannot share items, so it drops its own and builds a copy of each source
    // item. The copies get new IDs, where Import keeps the old ones. Each copy is added before its
    // content is assigned, so that it already sits in this tree when Assign runs.
    if (FItemOwner) {
        Clear();
        const TMarletDataItems items = source->FItems;
        for (TMarletDataObject* sourceItem : items) {
            if (!sourceItem)
                continue;
            auto* copy = CheckedDataCast<TMarletDataObject>(sourceItem->DataClass()->Create(Storage()));
            Add(copy);
            copy->Assign(sourceItem);
        }
        return;
    }
    for (int32_t i = Count() - 1; i >= 0; --i)
        if (source->IndexOf(FItems[size_t(i)]) != 0)
            Delete(i);
    const TMarletDataItems items = source->FItems;
    for (TMarletDataObject* sourceItem : items)
        if (IndexOf(sourceItem) != 0)
            Add(sourceItem);
}

QString TMarletDataList::GetDisplayName() const
{
    // A list directly under the storage, or without owner, is named by itself; any other is named
    // together with its owner.
    if (!Owner() || dynamic_cast<TMarletDataStorage*>(Owner()))
        return ListDisplayName();
    return QStringLiteral("%1 von %2").arg(ListDisplayName(), Owner()->DisplayName());
}

// Empty hooks for derived lists. Action calls the Before ones ahead of its own change to FItems
// and the After ones when FItems is up to date. They run while Perform holds the log locked, if
// there is a storage.
void TMarletDataList::AfterClear() {}
void TMarletDataList::AfterDelete(int32_t) {}
void TMarletDataList::AfterExtract(int32_t) {}
void TMarletDataList::AfterInsert(int32_t) {}
void TMarletDataList::AfterMove(int32_t) {}
void TMarletDataList::AfterPlayback(int, TMarletDataObject*) {}
void TMarletDataList::BeforeClear() {}
void TMarletDataList::BeforeDelete(int32_t) {}
void TMarletDataList::BeforeExtract(int32_t) {}
void TMarletDataList::BeforeInsert(int32_t, TMarletDataObject*) {}
void TMarletDataList::BeforeMove(int32_t) {}
void TMarletDataList::BeforePlayback(int, TMarletDataObject*) {}

TMarletDataObject* TMarletDataList::GetItem(int32_t Index) const
{
    CheckIndex(Index, Count() - 1);
    return FItems[size_t(Index)];
}

QString TMarletDataList::GetListDisplayName() const
{
    return TMarletDataAbstractObject::GetDisplayName();
}

void TMarletDataList::SetItem(int32_t Index, TMarletDataObject* AnItem)
{
    CheckIndex(Index, Count() - 1);
    // Replaces the pointer only: no hook runs, nothing is logged, and owner and hold of both items
    // stay as they are.
    FItems[size_t(Index)] = AnItem;
}

// ---------------------------------------------------------------------------
// Registries

TMarletDataClassRegistry::TMarletDataClassRegistry()
{
    // The registry is a singleton that enters itself in GDataClassRegistry, so a second one raises
    // before it can take the place of the first.
    if (GDataClassRegistry)
        throw EMarletSingletonError(
            QStringLiteral("Eine zweite Instanz der Klasse \"%1\" ist nicht erlaubt.")
                .arg(QStringLiteral("TMarletDataClassRegistry")));
    GDataClassRegistry = this;
}

TMarletDataClassRegistry::~TMarletDataClassRegistry()
{
    if (GDataClassRegistry == this)
        GDataClassRegistry = nullptr;
}

void TMarletDataClassRegistry::AddClass(TMarletDataClass ADataClass)
{
    if (!ADataClass)
        return;
    // The public class name is the key, the one found in stored data. The first class entered
    // under a name stays; a later one with the same public name is ignored, which is the case
    // ResolveOtherClass deals with.
    FClassMap.try_emplace(QString::fromLatin1(ADataClass->PublicClassName), ADataClass);
}

void TMarletDataClassRegistry::RemoveClass(TMarletDataClass ADataClass)
{
    if (ADataClass)
        FClassMap.erase(QString::fromLatin1(ADataClass->PublicClassName));
}

bool TMarletDataClassRegistry::ContainsClass(TMarletDataClass ADataClass) const
{
    return ADataClass && FClassMap.count(QString::fromLatin1(ADataClass->PublicClassName)) != 0;
}

TMarletDataClass TMarletDataClassRegistry::GetClass(const QString& AClassName) const
{
    auto it = FClassMap.find(AClassName);
    return it == FClassMap.end() ? nullptr : it->second;
}

TMarletDataClassRegistry* GetDataClassRegistry()
{
    // Made on first use. The result of new is not assigned here because the constructor sets the
    // global itself; FinalizeMarletDataObjects frees it.
    if (!GDataClassRegistry)
        new TMarletDataClassRegistry();
    return GDataClassRegistry;
}

void TMarletDataObjectRegistry::AddObject(TMarletDataAbstractObject* ADataObject)
{
    // Never replaces an entry: when the ID is already taken the first object stays. FInTable
    // records whether the entry is this object, which the sweep later counts by.
    if (ADataObject && !FDiscarded)
        ADataObject->FInTable = *FObjectMap.TryEmplace(ADataObject->ID(), ADataObject).first == ADataObject;
}

void TMarletDataObjectRegistry::RemoveObject(TMarletDataAbstractObject* ADataObject)
{
    // Only the object itself leaves: a second object that carries the same
    // ID must not take the registered one's entry with it. One whose ID is
    // still to be drawn was never entered.
    if (!ADataObject || FDiscarded || ADataObject->FIDPending)
        return;
    // During a sweep the table itself is not touched: the address is noted, and objects that had
    // an entry are counted. EndSweep then settles all of them together.
    if (FSweeping) {
        FLeft.push_back(ADataObject);
        if (ADataObject->FInTable && ADataObject->FRegisteredIn == this) {
            ADataObject->FInTable = false;
            ++FLeftEntries;
        }
        return;
    }
    TMarletDataAbstractObject* const* found = FObjectMap.Find(ADataObject->ID());
    if (found && *found == ADataObject) {
        FObjectMap.Erase(ADataObject->ID());
        ADataObject->FInTable = false;
    }
}

// Starts the release of many objects at once, and EndSweep has to follow. In between the table
// still holds entries of objects already gone, so nothing may be looked up in it by ID.
void TMarletDataObjectRegistry::BeginSweep()
{
    FSweeping = true;
    FLeft.clear();
    FLeft.reserve(FObjectMap.Size());
    FLeftEntries = 0;
}

void TMarletDataObjectRegistry::EndSweep(TMarletDataObjectRegistry* ATarget)
{
    FSweeping = false;
    // Each entry that left was a distinct object of the table: as many as
    // the table holds means nothing in it is alive, the common case.
    if (FLeftEntries != FObjectMap.Size()) {
        // Else only the entries that are none of the objects gone stay; a
        // gone object is compared by its address, never touched.
        std::sort(FLeft.begin(), FLeft.end());
        FObjectMap.ForEach([&](const TMarletGuid&, TMarletDataAbstractObject* AnObject) {
            if (std::binary_search(FLeft.begin(), FLeft.end(), AnObject))
                return;
            if (ATarget) {
                // A survivor moves to the target registry. Its ID is safe to ask for here, because
                // the search above has shown that it is not among the objects gone.
                ATarget->AddObject(AnObject);
                AnObject->FRegisteredIn = ATarget;
            }
        });
    }
    FObjectMap.Clear();
    FLeft.clear();
    FLeft.shrink_to_fit();
    FLeftEntries = 0;
}

bool TMarletDataObjectRegistry::ContainsObject(const TMarletDataAbstractObject* ADataObject) const
{
    // Asking draws a pending ID, which enters the object.
    return ADataObject && FObjectMap.Contains(ADataObject->ID());
}

TMarletDataAbstractObject* TMarletDataObjectRegistry::GetObject(const TMarletGuid& AnID) const
{
    TMarletDataAbstractObject* const* found = FObjectMap.Find(AnID);
    return found ? *found : nullptr;
}

// ---------------------------------------------------------------------------
// Writer and reader base

TMarletDataObjectWriter::TMarletDataObjectWriter(TMarletDataStorage* AStorage, bool DoRecursive)
    : FRecursive(DoRecursive), FStorage(AStorage)
{
}

TMarletDataObjectWriter::~TMarletDataObjectWriter() = default;

TMarletDataObjectReader::TMarletDataObjectReader(TMarletDataStorage* AStorage, bool DoRecursive)
    : FRecursive(DoRecursive), FStorage(AStorage)
{
}

TMarletDataObjectReader::~TMarletDataObjectReader() = default;

void TMarletDataObjectReader::ReadStamps(int64_t& AVersion, TMarletDateTime& AChanged, QString& AChangedBy,
                                         TMarletDateTime& ACreated, QString& ACreatedBy)
{
    // The counterpart of TMarletDataAbstractObject::WriteProperties, with the same names and
    // defaults: a value that is not stored comes back as 0 or as an empty text.
    AVersion = ReadInt64(QStringLiteral("Version"), 0);
    AChanged = ReadDateTime(QStringLiteral("Changed"), 0);
    AChangedBy = ReadString(QStringLiteral("ChangedBy"), QString());
    ACreated = ReadDateTime(QStringLiteral("Created"), 0);
    ACreatedBy = ReadString(QStringLiteral("CreatedBy"), QString());
}

TMarletDataClass TMarletDataObjectReader::FindClass(const QString& AClassName)
{
    if (AClassName.isEmpty())
        throw EMarletDataObjectReaderError(QStringLiteral("Kein Klassenname gefunden."));
    TMarletDataClass result = GetDataClassRegistry()->GetClass(AClassName);
    if (!result)
        throw EMarletDataObjectReaderError(QStringLiteral("Klasse \"%1\" wurde nicht registriert.").arg(AClassName));
    return result;
}

TMarletDataAbstractObject* TMarletDataObjectReader::FindOrCreate(TMarletDataClass AClass, const TMarletGuid& AnID,
                                                                 bool& IsNew, TMarletDataAbstractObject* AReuse)
{
    return FindOrCreateFound(FStorage ? FStorage->ObjectRegistry()->GetObject(AnID) : nullptr, AClass, AnID, IsNew,
                             AReuse);
}

// Decides which object receives the data stored under AnID: the one that already has this ID, else
// AReuse if it may be given the ID, else a new one. IsNew is true only in the last case.
TMarletDataAbstractObject* TMarletDataObjectReader::FindOrCreateFound(TMarletDataAbstractObject* AFound,
                                                                      TMarletDataClass AClass, const TMarletGuid& AnID,
                                                                      bool& IsNew, TMarletDataAbstractObject* AReuse)
{
    IsNew = false;
    if (AFound) {
        // A stored class name that does not fit the object of that ID is
        // damaged data, never a cast to the wrong type.
        if (!AFound->DataClass()->InheritsFrom(AClass))
            throw EMarletDataObjectReaderError(
                QStringLiteral("Das Objekt %1 ist nicht von der Klasse \"%2\".")
                    .arg(AFound->DisplayName(), QString::fromLatin1(AClass->PublicClassName)));
        // The object found now has its place, so it is noted as taken; IsPlaced then keeps a later
        // call from reusing it under another ID.
        if (AReuse && AFound != AReuse)
            FTaken.insert(AFound);
        return AFound;
    }
    // An object is reused only if nothing else depends on its identity: exactly the same class,
    // not held by an owning list, in the storage being read, and not yet placed by this reader.
    if (AReuse && AReuse->DataClass() == AClass && !AReuse->FHeldBy && AReuse->Storage() == FStorage &&
        !IsPlaced(AReuse)) {
        AReuse->ChangeID(AnID);
        return AReuse;
    }
    IsNew = true;
    return AClass->Create(FStorage, AnID);
}

// Two classes may share a public name while the registry knows only one of them. If the place
// being read expects the other one, and that one can be created, it is taken instead of the class
// found.
TMarletDataClass TMarletDataObjectReader::ResolveOtherClass(TMarletDataClass AClass)
{
    const TMarletDataClass expected = FExpectedClass;
    // An expectation counts for one object only, so it is cleared before anything else; otherwise
    // it would also apply to the next object read.
    FExpectedClass = nullptr;
    if (expected && AClass && expected != AClass && !AClass->InheritsFrom(expected) &&
        std::strcmp(expected->PublicClassName, AClass->PublicClassName) == 0 && expected->Factory)
        return expected;
    return AClass;
}

void TMarletDataObjectReader::CheckRequiredClass(TMarletDataClass AClass, const QString& AWhere)
{
    const TMarletDataClass required = FRequiredClass;
    // Cleared before the test, so that neither a success nor the exception leaves the requirement
    // standing for the next object.
    FRequiredClass = nullptr;
    if (required && AClass && !AClass->InheritsFrom(required))
        throw EMarletDataObjectReaderError(
            QStringLiteral("%1: ein Objekt der Klasse \"%2\" steht, wo eines der Klasse \"%3\" erwartet wird.")
                .arg(AWhere, QString::fromLatin1(AClass->PublicClassName), QString::fromLatin1(required->ClassName)));
}

bool TMarletDataObjectReader::IsPlaced(const TMarletDataAbstractObject* AnObject) const
{
    return AnObject && FTaken.count(AnObject) != 0;
}

// Records that an object with this ID is stored here and raises when it turns up a second time.
// The one repetition allowed is between list items: both the first claim and this one must have
// been made while reading a list item.
void TMarletDataObjectReader::ClaimObject(const TMarletGuid& AnID)
{
    auto [claim, inserted] = FClaims.TryEmplace(AnID, FReadingListItem);
    if (!inserted && !(FReadingListItem && *claim))
        throw EMarletDataObjectReaderError(
            QStringLiteral("Das Objekt mit der ID %1 ist mehr als einmal gespeichert.").arg(AnID.ToString()));
}

// ---------------------------------------------------------------------------
// Unit start and end

void InitializeMarletDataObjects()
{
    // The operation classes of the change log go into the general class registry. The registry of
    // data classes is only created here and gets no entries from this function.
    TMarletClassRegistry* registry = ClassRegistry();
    registry->AddClass(TMarletDataCreation::StaticClassInfo());
    registry->AddClass(TMarletDataModification::StaticClassInfo());
    registry->AddClass(TMarletDataRelease::StaticClassInfo());
    registry->AddClass(TMarletDataInsertion::StaticClassInfo());
    registry->AddClass(TMarletDataDeletion::StaticClassInfo());
    registry->AddClass(TMarletDataClearance::StaticClassInfo());
    registry->AddClass(TMarletDataMove::StaticClassInfo());
    GetDataClassRegistry();
}

void FinalizeMarletDataObjects()
{
    // Deleting nil is allowed, so this also works when the registry was never made.
    delete GDataClassRegistry;
    GDataClassRegistry = nullptr;
}
