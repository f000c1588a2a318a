// The sibling data model and storage: events in order and count, list
// operations, identity, the registries and the file operations.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "SiblingTestTree.h"
#include "foundation/MarletIO.h"

// In the storage's namespace: its names win over the data-object framework's.
namespace MarletDataStorage::tMarletDataStorage_ {

using namespace siblingtest;

namespace {

// Gives each object a short text for the event lines. Both dynamic_casts yield null for a null
// pointer, so nil passes the two tests and ends at the last line. The order matters little for
// items, but a list has to be caught before the class name is used.
QString Name(TMarletAbstractDataObject* AnObject)
{
    if (auto* Item = dynamic_cast<TTestItem*>(AnObject))
        return Item->Name;
    if (dynamic_cast<TMarletDataList*>(AnObject))
        return QStringLiteral("list");
    return AnObject ? AnObject->ClassName() : QStringLiteral("nil");
}

// Records every event of a storage as one line of text.
class TRecorder
{
public:
    // Starts listening at once, so whatever a test did to the storage earlier is not recorded. The
    // observer belongs to the storage and the destructor calls it again, so the recorder has to be
    // destroyed before the storage; in the tests it is declared after the storage and therefore
    // goes first.
    explicit TRecorder(TMarletDataStorage* AStorage) : FObserver(AStorage->Observer()) { Listen(true); }
    ~TRecorder() { Listen(false); }

    // Hands over the lines gathered since the last call and empties the buffer, so that each step
    // of a table test is compared with its own events and not with those of earlier steps.
    QStringList Take()
    {
        QStringList Result = Lines;
        Lines.clear();
        return Result;
    }

    QStringList Lines;

    void Insert(TMarletDataStorage*, TMarletDataObject* O, TMarletDataList* L, int32_t I)
    {
        Lines << QStringLiteral("insert %1 %2").arg(Name(O)).arg(I);
        // The item is in the list when the insert is announced.
        EXPECT_EQ(L->GetItem(I), O);
    }
    void Delete(TMarletDataStorage*, TMarletDataObject* O, TMarletDataList* L, int32_t I)
    {
        Lines << QStringLiteral("delete %1 %2").arg(Name(O)).arg(I);
        // ... and still in it when the delete is announced.
        EXPECT_EQ(L->GetItem(I), O);
    }
    // Records the count at the moment of the announcement. A list of two gives "clear 2", not
    // "clear 0", which shows that listeners are told while the items are still there.
    void ClearList(TMarletDataStorage*, TMarletDataList* L) { Lines << QStringLiteral("clear %1").arg(L->Count()); }
    void Move(TMarletDataStorage*, TMarletDataList*, int32_t A, int32_t B) { Lines << QStringLiteral("move %1 %2").arg(A).arg(B); }
    void Sort(TMarletDataStorage*, TMarletDataList*) { Lines << QStringLiteral("sort"); }
    void Created(TMarletDataStorage*, TMarletAbstractDataObject*) { Lines << QStringLiteral("create"); }
    // Reads the item's name through Name(), so it depends on the announcement coming while the
    // object is still a whole TTestItem. Expected lines such as "destroy D" would show the wrong
    // text if it came later.
    void Destroyed(TMarletDataStorage*, TMarletAbstractDataObject* O) { Lines << QStringLiteral("destroy %1").arg(Name(O)); }
    void Updated(TMarletDataStorage*, TMarletAbstractDataObject* O) { Lines << QStringLiteral("update %1").arg(Name(O)); }
    void Loaded(TMarletDataStorage*) { Lines << QStringLiteral("load"); }
    void Saved(TMarletDataStorage*) { Lines << QStringLiteral("save"); }
    void SavedAs(TMarletDataStorage*) { Lines << QStringLiteral("saveas"); }
    void Cleared(TMarletDataStorage*) { Lines << QStringLiteral("storageclear"); }

private:
    // Adds or removes the whole set of handlers from one table, so the two directions cannot drift
    // apart. A handler left registered would be called on a destroyed recorder.
    void Listen(bool On)
    {
        TMarletDataObserver* O = FObserver;
// Kind is pasted into the observer's method names: ListInsert gives AddListInsertListener and
// RemoveListInsertListener. The removal binds the event anew instead of keeping the first one, so
// it relies on two bindings of the same method and object being equal. The last statement brings
// its own semicolon, which is why the uses below have none.
#define MARLET_TEST_LISTEN(Kind, Event, Member)                                  \
    if (On)                                                                      \
        O->Add##Kind##Listener(Event::Bind<&TRecorder::Member>(this));           \
    else                                                                         \
        O->Remove##Kind##Listener(Event::Bind<&TRecorder::Member>(this));
        // One row for each handler above. A new event needs both a handler and a row here,
        // otherwise it goes unrecorded and the exact comparisons in the tests do not notice it.
        MARLET_TEST_LISTEN(ListInsert, TMarletDataListInsertEvent, Insert)
        MARLET_TEST_LISTEN(ListDelete, TMarletDataListDeleteEvent, Delete)
        MARLET_TEST_LISTEN(ListClear, TMarletDataListClearEvent, ClearList)
        MARLET_TEST_LISTEN(ListMove, TMarletDataListMoveEvent, Move)
        MARLET_TEST_LISTEN(ListSort, TMarletDataListSortEvent, Sort)
        MARLET_TEST_LISTEN(ObjectCreate, TMarletDataObjectCreateEvent, Created)
        MARLET_TEST_LISTEN(ObjectDestroy, TMarletDataObjectDestroyEvent, Destroyed)
        MARLET_TEST_LISTEN(ObjectUpdate, TMarletDataObjectUpdateEvent, Updated)
        MARLET_TEST_LISTEN(StorageLoad, TMarletDataStorageLoadEvent, Loaded)
        MARLET_TEST_LISTEN(StorageSave, TMarletDataStorageSaveEvent, Saved)
        MARLET_TEST_LISTEN(StorageSaveAs, TMarletDataStorageSaveAsEvent, SavedAs)
        MARLET_TEST_LISTEN(StorageClear, TMarletDataStorageClearEvent, Cleared)
#undef MARLET_TEST_LISTEN
    }

    // Borrowed from the storage; the recorder does not free it.
    TMarletDataObserver* FObserver;
};

// Casts without a check, so it may be used only on lists that hold nothing but TTestItem objects.
QStringList Names(TMarletDataList* AList)
{
    QStringList Result;
    for (int32_t i = 0; i < AList->Count(); ++i)
        Result << static_cast<TTestItem*>(AList->GetItem(i))->Name;
    return Result;
}

class MarletDataStorageTest : public ::testing::Test
{
protected:
    // Runs before each test, so every test starts with registered classes and a fresh, empty
    // storage.
    void SetUp() override
    {
        RegisterTestClasses();
        // The flag is static and outlives a test. The failed-load test sets it and leaves it set,
        // so without the reset reads in later tests of the same process would fail.
        TTestItem::FailOnRead = false;
        Storage.reset(Create<TTestStorage>());
    }

    TTestStorage* S() { return Storage.get(); }
    QByteArray SaveXml()
    {
        platform::TMemoryStream Stream;
        S()->SaveToXmlStream(Stream);
        return Stream.ToByteArray();
    }
    // Reads the bytes into the given storage, which may be of a class derived from TTestStorage or
    // the fixture's own. Errors of the reader pass through to the caller, which the tests for
    // refused documents rely on.
    void LoadXml(TTestStorage* Target, const QByteArray& Bytes)
    {
        TMarletMemoryStream Stream;
        Stream.WriteBuffer(Bytes.constData(), Bytes.size());
        // Writing leaves the position behind the last byte. Without going back to the start, the
        // reader would find nothing to read.
        Stream.SetPosition(0);
        Target->LoadFromXmlStream(Stream);
    }

    // Owns the storage under test. Resetting it inside a test destroys the storage there and then,
    // after which S() gives null.
    TMarletDataPtr<TTestStorage> Storage;
};

} // namespace

// ---------------------------------------------------------------------------
// Events

TEST_F(MarletDataStorageTest, ListOperationsAnnounceTheirEventsInOrder)
{
    // Added before the recorder exists, so the create and insert events of these three do not show
    // up in the first case.
    S()->AddItem(QStringLiteral("A"));
    S()->AddItem(QStringLiteral("B"));
    S()->AddItem(QStringLiteral("C"));
    TRecorder Events(S());

    struct TCase
    {
        const char* Name;
        std::function<void(TTestStorage*)> Run;
        QStringList Expected;
    };
    // The cases share one list and each starts from what the last one left. A B C grows to A B C D
    // and shrinks again; the move gives B C A; the swap moves 0 to 1 (C B A) and then 2 to 0 (A C
    // B); the sort gives A B C; the extract takes A. That is why the item change reports B and the
    // clear reports 2 items, destroyed from the back. Inserting or reordering a case changes the
    // expected lines of those after it.
    const TCase Cases[] = {
        {"add", [](TTestStorage* St) { St->AddItem(QStringLiteral("D")); },
         {"create", "insert D 3", "update list"}},
        {"delete is announced before the item goes", [](TTestStorage* St) { St->Items->Delete(3); },
         {"delete D 3", "destroy D", "update list"}},
        {"move", [](TTestStorage* St) { St->Items->Move(0, 2); }, {"move 0 2", "update list"}},
        {"swap gives two moves", [](TTestStorage* St) { St->Items->Swap(0, 2); },
         {"move 0 1", "update list", "move 2 0", "update list"}},
        {"sort", [](TTestStorage* St) { St->Items->Sort(); }, {"sort", "update list"}},
        {"extract has no list event", [](TTestStorage* St) { Free(St->Items->Extract(0)); },
         {"update list", "destroy A"}},
        {"item change", [](TTestStorage* St) { St->Items->GetItem(0)->Change(); }, {"update B"}},
        {"storage change has no update", [](TTestStorage* St) { St->Change(); }, {}},
        {"clear", [](TTestStorage* St) { St->Items->Clear(); }, {"clear 2", "destroy C", "destroy B", "update list"}},
        {"clear of an empty list", [](TTestStorage* St) { St->Items->Clear(); }, {}},
        {"add nil", [](TTestStorage* St) { St->Items->Add(static_cast<TMarletDataObject*>(nullptr)); }, {}},
        {"storage clear", [](TTestStorage* St) { St->Clear(); }, {"storageclear"}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Case.Run(S());
        // Compares the complete list of events, so an extra event fails the case as much as a
        // missing or misplaced one. Take() also empties the recorder for the next case.
        EXPECT_EQ(Events.Take(), Case.Expected);
    }
}

TEST_F(MarletDataStorageTest, ModifiedFollowsChangesButNotEmptyClears)
{
    EXPECT_FALSE(S()->Modified());
    S()->Items->Clear();
    EXPECT_FALSE(S()->Modified());
    S()->AddItem(QStringLiteral("A"));
    EXPECT_TRUE(S()->Modified());
    // Reset by hand, because the flag is already set by the added item; only then does the later
    // true prove that the extract itself marks the storage as modified.
    S()->SetModified(false);
    S()->Items->Extract(0)->Extract(); // extracting from nowhere does nothing
    EXPECT_TRUE(S()->Modified());
}

TEST_F(MarletDataStorageTest, ObjectsOutsideAStorageAnnounceNothing)
{
    TRecorder Events(S());
    // Made without a storage; the argument makes it an owning list. The other tests pass S() first
    // when a list is to belong to a storage.
    TMarletDataPtr<TMarletDataList> Loose(Create<TMarletDataList>(true));
    auto* Item = Loose->Add<TTestItem>();
    Item->Change();
    Loose->Delete(0);
    EXPECT_TRUE(Events.Lines.isEmpty());
    EXPECT_FALSE(S()->Modified());
    EXPECT_EQ(Loose->Storage(), nullptr);
    // A storage reports no storage for itself, whereas the list inside it reports the storage.
    // Code that asks an object for its storage has to expect null for the root.
    EXPECT_EQ(S()->Storage(), nullptr);
    EXPECT_EQ(S()->Items->Storage(), S());
}

namespace {
// A listener that changes the listener list while it is being notified.
struct TSelfRemover
{
    TMarletDataObserver* Observer = nullptr;
    int Calls = 0;
    int OtherCalls = 0;
    // Takes out one registration of itself and puts in the other listener, both while the observer
    // is still going through its listeners. The removal uses a newly bound event, so it is found
    // by equality.
    void Once(TMarletDataStorage*, TMarletAbstractDataObject*)
    {
        ++Calls;
        Observer->RemoveObjectUpdateListener(TMarletDataObjectUpdateEvent::Bind<&TSelfRemover::Once>(this));
        Observer->AddObjectUpdateListener(TMarletDataObjectUpdateEvent::Bind<&TSelfRemover::Other>(this));
    }
    void Other(TMarletDataStorage*, TMarletAbstractDataObject*) { ++OtherCalls; }
};
} // namespace

TEST_F(MarletDataStorageTest, ListenersMayChangeTheListenerListWhileNotified)
{
    TSelfRemover Remover;
    Remover.Observer = S()->Observer();
    // Kept in a constant so that the same binding can be registered twice.
    const auto Once = TMarletDataObjectUpdateEvent::Bind<&TSelfRemover::Once>(&Remover);
    S()->Observer()->AddObjectUpdateListener(Once);
    S()->Observer()->AddObjectUpdateListener(Once); // added twice: called twice

    // The second registration still runs although the first call has removed an entry, and the
    // newly added listeners do not. The notification therefore works on the listeners as they were
    // when it began.
    S()->Items->Change();
    // Both registrations ran in that notification; each removed one entry
    // and added the other listener, which runs from the next one on.
    EXPECT_EQ(Remover.Calls, 2);
    EXPECT_EQ(Remover.OtherCalls, 0);
    // By now both entries of the first listener are gone and the other one is registered twice.
    // Calls stays at 2 and OtherCalls goes from 0 to 2.
    S()->Items->Change();
    EXPECT_EQ(Remover.Calls, 2);
    EXPECT_EQ(Remover.OtherCalls, 2);
}

TEST_F(MarletDataStorageTest, ReleaseRunsOnlyInNormalUse)
{
    // The counter is static and goes on counting across tests, so it has to start from zero here.
    TTestItem::Released = 0;
    S()->AddItem(QStringLiteral("A"));
    S()->AddItem(QStringLiteral("B"));
    S()->AddItem(QStringLiteral("C"));
    S()->Items->Delete(0);
    EXPECT_EQ(TTestItem::Released, 1);
    // B and C go without raising the counter, which stays at the 1 that came from deleting A.
    S()->Clear(); // clearing
    EXPECT_EQ(TTestItem::Released, 1);
    S()->AddItem(QStringLiteral("D"));
    // Destroys the storage while D is still in it. S() is null from here on, so only the static
    // counter may be looked at.
    Storage.reset(); // destroying
    EXPECT_EQ(TTestItem::Released, 1);
}

// ---------------------------------------------------------------------------
// Lists

TEST_F(MarletDataStorageTest, SwapAndMovesFollowTheListRules)
{
    struct TCase
    {
        const char* Name;
        std::function<void(TMarletDataList*)> Run;
        QStringList Expected;
    };
    // Swap gives the same result for either order of its arguments: 1 and 3 turn A B C D into A D
    // C B, and so do 3 and 1. Equal indexes change nothing, nor does moving the last item to the
    // next place. The last case passes the item instead of its index, which covers the other
    // overload.
    const TCase Cases[] = {
        {"swap 0 2", [](TMarletDataList* L) { L->Swap(0, 2); }, {"C", "B", "A", "D"}},
        {"swap 1 3", [](TMarletDataList* L) { L->Swap(1, 3); }, {"A", "D", "C", "B"}},
        {"swap 3 1", [](TMarletDataList* L) { L->Swap(3, 1); }, {"A", "D", "C", "B"}},
        {"swap 2 2", [](TMarletDataList* L) { L->Swap(2, 2); }, {"A", "B", "C", "D"}},
        {"next of the last", [](TMarletDataList* L) { L->MoveToNextIndex(3); }, {"A", "B", "C", "D"}},
        {"first", [](TMarletDataList* L) { L->MoveToFirstIndex(2); }, {"C", "A", "B", "D"}},
        {"last", [](TMarletDataList* L) { L->MoveToLastIndex(0); }, {"B", "C", "D", "A"}},
        {"previous", [](TMarletDataList* L) { L->MoveToPrevIndex(L->GetItem(2)); }, {"A", "C", "B", "D"}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // Refills the list for every case, so unlike in the event test the cases do not depend on
        // each other and may be reordered.
        S()->Items->Clear();
        for (const char* N : {"A", "B", "C", "D"})
            S()->AddItem(QString::fromLatin1(N));
        Case.Run(S()->Items);
        EXPECT_EQ(Names(S()->Items), Case.Expected);
    }
}

TEST_F(MarletDataStorageTest, BadIndexesRaiseAndLeaveTheListAsItWas)
{
    for (const char* N : {"A", "B"})
        S()->AddItem(QString::fromLatin1(N));
    // With two items the valid indexes are 0 and 1, so 2 is the first one past the end.
    EXPECT_THROW(S()->Items->GetItem(2), EMarletCollectionError);
    EXPECT_THROW(S()->Items->Delete(-1), EMarletCollectionError);
    // The first item has no previous place: refused before it is taken out.
    try {
        // The target would be index 0 - 1 = -1, and that is the number the message gives.
        S()->Items->MoveToPrevIndex(0);
        FAIL() << "no error";
    } catch (const EMarletCollectionError& E) {
        EXPECT_EQ(E.Message(), QStringLiteral("Listenindex überschreitet das Maximum (-1)"));
    }
    // Checked after all three refused calls, so none of them may have taken out or moved an item
    // before raising.
    EXPECT_EQ(Names(S()->Items), (QStringList{"A", "B"}));
}

TEST_F(MarletDataStorageTest, SortedListsKeepTheirOrder)
{
    for (const char* N : {"D", "B", "C", "A"})
        S()->AddItem(QString::fromLatin1(N));
    // Turning sorting on puts the items already there in order, not just those added later.
    S()->Items->SetSorted(true);
    EXPECT_EQ(Names(S()->Items), (QStringList{"A", "B", "C", "D"}));
    // Goes between B and C instead of to the end, which shows that adding to a sorted list looks
    // for the place itself.
    S()->AddItem(QStringLiteral("BB"));
    EXPECT_EQ(Names(S()->Items), (QStringList{"A", "B", "BB", "C", "D"}));
    // Moving to the end puts the item back at its sorted place.
    S()->Items->MoveToNextIndex(4);
    // Index 5 equals the count of the list, one past the last item, and is accepted here. A goes
    // back to the front, so the order stays the same.
    S()->Items->Move(0, 5);
    EXPECT_EQ(Names(S()->Items), (QStringList{"A", "B", "BB", "C", "D"}));
    // The result goes out through the reference R instead of a return value. Negating the
    // comparison turns the order round, so D comes first and A last.
    S()->Items->SetOnCompare([](TMarletDataList*, TMarletDataObject* A, TMarletDataObject* B, int32_t& R) {
        R = -QString::compare(static_cast<TTestItem*>(A)->Name, static_cast<TTestItem*>(B)->Name);
    });
    // The test asks for the new order explicitly, so it does not depend on whether setting the
    // comparison sorts the list again.
    S()->Items->Sort();
    EXPECT_EQ(Names(S()->Items), (QStringList{"D", "C", "BB", "B", "A"}));
}

TEST_F(MarletDataStorageTest, ListsFindItemsByIdentity)
{
    TTestItem* A = S()->AddItem(QStringLiteral("A"));
    TTestItem* B = S()->AddItem(QStringLiteral("B"));
    // Another instance with B's ID is found as B.
    TMarletDataPtr<TTestItem> Twin(Create<TTestItem>(B->ID()));
    // Equality and hash code go together: two instances with one ID are equal and therefore must
    // have the same hash, or hashed containers would miss them.
    EXPECT_TRUE(Twin->Equals(B));
    EXPECT_EQ(Twin->GetHashCode(), B->GetHashCode());
    EXPECT_EQ(S()->Items->IndexOf(Twin.get()), 1);
    EXPECT_EQ(S()->Items->Find(A->ID()), A);
    // An unknown ID gives null and no error, so callers have to test the result.
    EXPECT_EQ(S()->Items->Find(TMarletGuid::NewGuid()), nullptr);

    // Insert ignores an ID the list holds; Add of a non-owning list takes it.
    S()->Pinned->Add(A);
    // Pinned holds A, and the twin goes in front of it because B's ID is not there yet. After that
    // both B and A are ignored, B because the twin stands for its ID, and the count stays at 2.
    S()->Pinned->Insert(0, Twin.get());
    S()->Pinned->Insert(0, B);
    S()->Pinned->Insert(0, A);
    EXPECT_EQ(S()->Pinned->Count(), 2);
    S()->Pinned->Add(A);
    EXPECT_EQ(S()->Pinned->Count(), 3);
    // Removes by ID and removes repeats as well: the twin and both entries of A go, though Items
    // holds A and B once each. It also takes out the twin before that object is freed at the end
    // of the test, so Pinned keeps no pointer to it.
    EXPECT_TRUE(S()->Pinned->RemoveAll(S()->Items));
    EXPECT_TRUE(S()->Pinned->IsEmpty());
    // Adds the items whose IDs are absent and tells whether it added anything. The first call adds
    // A and B; the second finds both and returns false.
    EXPECT_TRUE(S()->Pinned->Merge(S()->Items));
    EXPECT_FALSE(S()->Pinned->Merge(S()->Items));
    EXPECT_EQ(S()->Pinned->Count(), 2);
}

TEST_F(MarletDataStorageTest, BulkOperationsWorkByIdentity)
{
    for (const char* N : {"A", "B", "C", "D"})
        S()->AddItem(QString::fromLatin1(N));
    TMarletDataList* Items = S()->Items;
    // The second argument makes this a non-owning list, so B and D may be in it while Items goes
    // on owning them.
    TMarletDataPtr<TMarletDataList> Some(Create<TMarletDataList>(S(), false));
    Some->Add(Items->GetItem(1));
    Some->Add(Items->GetItem(3));

    TMarletDataPtr<TMarletDataList> Refs(Create<TMarletDataList>(S(), false));
    // A null list is accepted and counts as nothing added.
    EXPECT_FALSE(Refs->AddAll(nullptr));
    EXPECT_TRUE(Refs->AddAll(Items));
    // Keeps what is also in the other list and returns whether something was taken out. From A B C
    // D it leaves B D; a second call has nothing to remove and returns false.
    EXPECT_TRUE(Refs->RetainAll(Some.get()));
    EXPECT_EQ(Names(Refs.get()), (QStringList{"B", "D"}));
    EXPECT_FALSE(Refs->RetainAll(Some.get()));
    // InsertAll moves on also past items it ignores.
    EXPECT_TRUE(Refs->InsertAll(0, Items));
    EXPECT_EQ(Names(Refs.get()), (QStringList{"A", "B", "C", "D"}));
    EXPECT_TRUE(Refs->InsertAll(0, Some.get())); // true for a non-empty list, also when all were ignored
    EXPECT_EQ(Refs->Count(), 4);
    // Exchange replaces the item at a place; an absent old item does nothing.
    Refs->Exchange(Items->GetItem(0), Items->GetItem(0));
    TMarletDataPtr<TTestItem> Loose(Create<TTestItem>());
    Loose->Name = QStringLiteral("E");
    Refs->Exchange(Loose.get(), Items->GetItem(0));
    // Puts E in the place of B, so A B C D becomes A E C D. The two exchanges before it leave the
    // list alone: one replaces A by itself, the other names an old item that is not in the list.
    Refs->Exchange(1, Loose.get());
    EXPECT_EQ(Names(Refs.get()), (QStringList{"A", "E", "C", "D"}));
    // Takes E out while it is still alive. The list does not own it, so the object stays with its
    // own pointer and is freed there at the end of the test.
    Refs->Remove(Loose.get());
    Refs->Delete(Items->GetItem(3)->ID());
    EXPECT_EQ(Names(Refs.get()), (QStringList{"A", "C"}));
    EXPECT_EQ(Refs->First(), Items->GetItem(0));
    EXPECT_EQ(Refs->Last(), Items->GetItem(2));
    // References never own: the items stay in their owning list.
    Refs->Clear();
    EXPECT_EQ(Items->Count(), 4);
}

TEST_F(MarletDataStorageTest, AnOwningListRefusesAnObjectThatAnOwningListHolds)
{
    TTestItem* A = S()->AddItem(QStringLiteral("A"));
    EXPECT_THROW(S()->Items->Add(A), EMarletCollectionError);
    // Owning as well, but a different list: the refusal depends on the object having an owning
    // list at all, not on its being in the list it is added to.
    TMarletDataPtr<TMarletDataList> Other(Create<TMarletDataList>(S(), true));
    EXPECT_THROW(Other->Add(A), EMarletCollectionError);
    // The refused calls must leave no trace: no second entry in the list and no change of owner.
    EXPECT_EQ(S()->Items->Count(), 1);
    EXPECT_EQ(A->Owner(), S()->Items);
    // Once taken out, it may go into another owning list.
    Other->Add(S()->Items->Extract(A));
    EXPECT_EQ(A->Owner(), Other.get());
}

TEST_F(MarletDataStorageTest, AssignCopiesOwnedItemsAndSharesReferences)
{
    TTestItem* A = S()->AddItem(QStringLiteral("A"), 1);
    S()->AddItem(QStringLiteral("B"), 2);
    TMarletDataPtr<TMarletDataList> Copy(Create<TMarletDataList>(S(), true));
    // An owning list cannot take the same objects, since they already have an owner, so it makes
    // copies with new IDs. A list that only refers can share the pointers, as the assignment to
    // Pinned shows.
    Copy->Assign(S()->Items);
    ASSERT_EQ(Copy->Count(), 2);
    EXPECT_NE(Copy->GetItem(0), A);
    EXPECT_NE(Copy->GetItem(0)->ID(), A->ID());
    EXPECT_EQ(Names(Copy.get()), (QStringList{"A", "B"}));

    S()->Pinned->Assign(S()->Items);
    EXPECT_EQ(S()->Pinned->GetItem(0), A);
}

TEST_F(MarletDataStorageTest, CloneIsAnOwnerlessCopyWithANewId)
{
    TTestItem* A = S()->AddItem(QStringLiteral("A"), 7);
    TRecorder Events(S());
    // The copy has no owner that would free it, so the caller has to; the pointer object does that
    // here.
    TMarletDataPtr<TMarletDataObject> Copy(A->Clone());
    auto* Item = dynamic_cast<TTestItem*>(Copy.get());
    ASSERT_NE(Item, nullptr);
    EXPECT_EQ(Item->Name, QStringLiteral("A"));
    EXPECT_EQ(Item->Number, 7);
    EXPECT_NE(Item->ID(), A->ID());
    EXPECT_FALSE(Item->HasOwner());
    // The copy stays unknown to the storage of its original, and no event announces it, so nothing
    // that looks up objects by ID can find it until it is added somewhere.
    EXPECT_EQ(S()->ObjectRegistry()->GetObject(Item->ID()), nullptr);
    EXPECT_TRUE(Events.Lines.isEmpty());
}

TEST_F(MarletDataStorageTest, OwnerChainQueries)
{
    TTestItem* A = S()->AddItem(QStringLiteral("A"));
    TTestItem* B = S()->AddItem(QStringLiteral("B"));
    // The owner of A is the Items list, and the storage stands above that. Ownership is followed
    // through all levels, so the storage counts as owner of A too.
    EXPECT_EQ(A->RootOwner(), S());
    EXPECT_TRUE(S()->IsOwnerOf(A));
    EXPECT_TRUE(S()->Items->IsOwnerOf(A));
    // An object does not count as its own owner, and a null argument gives false.
    EXPECT_FALSE(A->IsOwnerOf(A));
    EXPECT_FALSE(A->IsOwnerOf(nullptr));
    // A does not own B, but both are in Items, which is enough. The list itself is one level up
    // and neither condition holds for it.
    EXPECT_TRUE(A->IsOwnerOfOrHasSameOwner(B));
    EXPECT_FALSE(A->IsOwnerOfOrHasSameOwner(S()->Items));
}

// ---------------------------------------------------------------------------
// Registries

TEST_F(MarletDataStorageTest, RegistryFindsObjectsByIdAndKeepsTheFirst)
{
    TTestItem* A = S()->AddItem(QStringLiteral("A"));
    EXPECT_EQ(S()->ObjectRegistry()->GetObject(A->ID()), A);
    {
        // A second object with the same ID is not registered, and freeing
        // it leaves the entry of the first.
        TMarletDataPtr<TTestItem> Twin(Create<TTestItem>(S(), A->ID()));
        EXPECT_EQ(S()->ObjectRegistry()->GetObject(A->ID()), A);
    }
    EXPECT_EQ(S()->ObjectRegistry()->GetObject(A->ID()), A);
    // Copied before the deletion, because A is freed by it and its ID cannot be asked for
    // afterwards.
    const TMarletGuid ID = A->ID();
    S()->Items->Delete(0);
    EXPECT_EQ(S()->ObjectRegistry()->GetObject(ID), nullptr);
}

TEST_F(MarletDataStorageTest, ClassesAreRegisteredPerStorageClass)
{
    TMarletDataClassRegistry* R = DataClassRegistry();
    // The key is the pair of storage class and name, and the name goes without the leading T:
    // "TestItem" is found, "TTestItem" is not. The same name gives null for a storage class it was
    // not registered for.
    EXPECT_EQ(R->GetClass(TTestStorage::StaticClassInfo(), QStringLiteral("TestItem")), TTestItem::StaticClassInfo());
    EXPECT_EQ(R->GetClass(TTestStorage::StaticClassInfo(), QStringLiteral("TTestItem")), nullptr);
    EXPECT_EQ(R->GetClass(TOtherStorage::StaticClassInfo(), QStringLiteral("TestItem")), nullptr);
    R->AddClass(TOtherStorage::StaticClassInfo(), TTestItem::StaticClassInfo());
    EXPECT_TRUE(R->ContainsClass(TOtherStorage::StaticClassInfo(), TTestItem::StaticClassInfo()));
    // Must be undone, as the registry is shared by all tests in the process: the test that loads a
    // TestItem into a TOtherStorage expects the class to be unknown there.
    R->RemoveClass(TOtherStorage::StaticClassInfo(), TTestItem::StaticClassInfo());
    EXPECT_FALSE(R->ContainsClass(TOtherStorage::StaticClassInfo(), TTestItem::StaticClassInfo()));
}

// ---------------------------------------------------------------------------
// Reading trees

TEST_F(MarletDataStorageTest, ReferencesBeforeTheirObjectsBecomeThatObject)
{
    TTestItem* A = S()->AddItem(QStringLiteral("A"), 1);
    TTestItem* B = S()->AddItem(QStringLiteral("B"), 2);
    // A is stored before B, so this link too is read before the object it points to.
    A->Link = B;
    S()->Pinned->Add(B);
    const QByteArray Xml = SaveXml();

    TMarletDataPtr<TTestStorage> Copy(Create<TTestStorage>());
    LoadXml(Copy.get(), Xml);
    // Fatal on purpose, because the next lines take items 0 and 1.
    ASSERT_EQ(Copy->Items->Count(), 2);
    auto* CopyA = static_cast<TTestItem*>(Copy->Items->GetItem(0));
    auto* CopyB = static_cast<TTestItem*>(Copy->Items->GetItem(1));
    // Reading keeps the stored IDs, whereas Clone and Assign give new ones. References in the
    // document are resolved by these IDs.
    EXPECT_EQ(CopyA->ID(), A->ID());
    // "Pinned" is read before "Items": its reference made a placeholder
    // that the later object filled.
    EXPECT_EQ(Copy->Pinned->GetItem(0), CopyB);
    EXPECT_EQ(CopyA->Link, CopyB);
    EXPECT_EQ(CopyB->Number, 2);
    EXPECT_EQ(CopyB->Owner(), Copy->Items);
    // The registry has to know the final object, not a leftover placeholder, and there must be one
    // instance for the ID in the list, the link and the registry.
    EXPECT_EQ(Copy->ObjectRegistry()->GetObject(B->ID()), CopyB);
    EXPECT_FALSE(Copy->Modified());
}

TEST_F(MarletDataStorageTest, AnIdStoredTwiceInOwningListsIsRefused)
{
    TTestItem* A = S()->AddItem(QStringLiteral("A"));
    QByteArray Xml = SaveXml();
    const QByteArray Item = QByteArray("<Item Class=\"TestItem\" ID=\"") + A->ID().ToString().toLatin1() +
                            "\"><Name>A2</Name></Item>";
    // Puts the extra element just before the closing tag, so the document stays well formed and
    // the refusal comes from reading the tree rather than from parsing the XML.
    Xml.replace("</Items>", Item + "</Items>");
    TMarletDataPtr<TTestStorage> Copy(Create<TTestStorage>());
    EXPECT_THROW(LoadXml(Copy.get(), Xml), EMarletDataObjectReaderError);
}

TEST_F(MarletDataStorageTest, AClassOfAnotherStorageClassIsNotFound)
{
    S()->AddItem(QStringLiteral("A"));
    const QByteArray Xml = SaveXml();
    // The document was written by a TTestStorage. Its item class is registered for that storage
    // class and not for this one, so the lookup by name fails.
    TMarletDataPtr<TOtherStorage> Other(Create<TOtherStorage>());
    try {
        LoadXml(Other.get(), Xml);
        FAIL() << "no error";
    } catch (const EMarletDataObjectReaderError& E) {
        EXPECT_EQ(E.Message(), QStringLiteral("Klasse \"TestItem\" wurde nicht registriert."));
    }
}

// ---------------------------------------------------------------------------
// Files

namespace {

class MarletDataStorageFiles : public MarletDataStorageTest
{
protected:
    QString Path(const QString& Name) const { return Dir.filePath(Name); }
    // Gives empty bytes when the file cannot be opened, so a missing file and an empty one look
    // the same to the caller.
    static QByteArray Read(const QString& FileName)
    {
        QFile F(FileName);
        return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
    }
    // Opening for writing empties an existing file first, which matters when a shorter document
    // replaces a longer one. A failed ASSERT leaves just this helper, not the test that called it.
    static void Write(const QString& FileName, const QByteArray& Bytes)
    {
        QFile F(FileName);
        ASSERT_TRUE(F.open(QIODevice::WriteOnly));
        F.write(Bytes);
    }

    QTemporaryDir Dir;
};

} // namespace

TEST_F(MarletDataStorageFiles, SaveAndLoadInEveryFormat)
{
    const TMarletDataStorageFormat Formats[] = {TMarletDataStorageFormat::dsfBinary, TMarletDataStorageFormat::dsfXml,
                                                TMarletDataStorageFormat::dsfJson};
    S()->AddItem(QStringLiteral("A"), 1);
    // Item 0 is A whichever side is evaluated first, since A is already in the list and B goes
    // behind it.
    S()->AddItem(QStringLiteral("B"), 2)->Link = S()->Items->GetItem(0);
    S()->Title = QStringLiteral("Übersicht");
    for (TMarletDataStorageFormat Format : Formats) {
        SCOPED_TRACE(int(Format));
        // The folder "sub" does not exist in the first round, so saving has to create it.
        const QString FileName = Path(QStringLiteral("sub/tree.%1").arg(int(Format)));
        TRecorder Events(S());
        S()->SaveToFile(FileName, Format);
        // A save under a new name gives both events, in this order. Each round uses another file
        // name, so both are expected every time.
        EXPECT_EQ(Events.Take(), (QStringList{"save", "saveas"}));
        EXPECT_EQ(S()->FileName(), FileName);
        EXPECT_FALSE(S()->Modified());

        TMarletDataPtr<TTestStorage> Copy(Create<TTestStorage>());
        TRecorder CopyEvents(Copy.get());
        Copy->LoadFromFile(FileName, Format);
        // Only the last line is checked: loading also builds the objects, and whatever they
        // announce comes before the load is reported.
        EXPECT_EQ(CopyEvents.Lines.last(), QStringLiteral("load"));
        EXPECT_EQ(Copy->Title, QStringLiteral("Übersicht"));
        ASSERT_EQ(Names(Copy->Items), (QStringList{"A", "B"}));
        EXPECT_EQ(static_cast<TTestItem*>(Copy->Items->GetItem(1))->Link, Copy->Items->GetItem(0));
        EXPECT_EQ(Copy->FileName(), FileName);
        EXPECT_FALSE(Copy->Modified());
    }
}

TEST_F(MarletDataStorageFiles, MissingFilesAndTemplates)
{
    S()->AddItem(QStringLiteral("kept"));
    S()->SetFileName(QStringLiteral("before"));
    // Neither file nor template: nothing changes, nothing is raised.
    S()->LoadFromFile(Path(QStringLiteral("missing")), TMarletDataStorageFormat::dsfBinary);
    EXPECT_EQ(Names(S()->Items), QStringList{"kept"});
    EXPECT_EQ(S()->FileName(), QStringLiteral("before"));
    // Still set from adding the item. A load that finds nothing must not mark unsaved changes as
    // saved.
    EXPECT_TRUE(S()->Modified());

    // A template is read as XML whatever format was asked for.
    TMarletDataPtr<TTestStorage> Source(Create<TTestStorage>());
    Source->AddItem(QStringLiteral("from template"));
    Source->SaveToFile(Path(QStringLiteral("template.xml")), TMarletDataStorageFormat::dsfXml);
    S()->TemplateName = Path(QStringLiteral("template.xml"));
    S()->LoadFromFile(Path(QStringLiteral("missing")), TMarletDataStorageFormat::dsfJson);
    EXPECT_EQ(Names(S()->Items), QStringList{"from template"});
    // The storage takes the name that was asked for, not that of the template, so the tree does
    // not become tied to the template file.
    EXPECT_EQ(S()->FileName(), Path(QStringLiteral("missing")));
    EXPECT_FALSE(S()->Modified());
}

TEST_F(MarletDataStorageFiles, AFailedLoadKeepsTheTree)
{
    const QString Damaged = Path(QStringLiteral("damaged.xml"));
    Write(Damaged, "<Storage><Version>1</Version><Entries><Items>");
    S()->AddItem(QStringLiteral("kept"), 3);
    S()->SetFileName(QStringLiteral("before.xml"));
    TRecorder Events(S());
    // A document that cannot be parsed changes nothing.
    EXPECT_THROW(S()->LoadFromFile(Damaged, TMarletDataStorageFormat::dsfXml), EMarletDataObjectReaderError);
    EXPECT_TRUE(Events.Lines.isEmpty());

    // A document that fails halfway: the tree is read back as it was.
    TMarletDataPtr<TTestStorage> Source(Create<TTestStorage>());
    Source->AddItem(QStringLiteral("first"));
    Source->AddItem(QStringLiteral("second"));
    const QString Halfway = Path(QStringLiteral("halfway.xml"));
    Source->SaveToFile(Halfway, TMarletDataStorageFormat::dsfXml);
    QByteArray Xml = Read(Halfway);
    // Takes the name out of the second item only. The XML still parses and the first item reads
    // well, so the error comes when the old tree has already given way to the new one.
    Xml.replace("<Name>second</Name>", "");
    Write(Halfway, Xml);
    const TMarletGuid KeptID = S()->Items->GetItem(0)->ID();
    // Both ways of loading have to restore the tree, but they report differently: LoadFromFile
    // passes the error on, while OpenFile returns without raising. The expectations on Held in the
    // try block and in the handler check exactly that.
    for (bool Held : {false, true}) {
        SCOPED_TRACE(Held);
        try {
            if (Held)
                S()->OpenFile(Halfway, TMarletDataStorageFormat::dsfXml);
            else
                S()->LoadFromFile(Halfway, TMarletDataStorageFormat::dsfXml);
            EXPECT_TRUE(Held) << "no error";
        } catch (const EMarletDataObjectReaderError& E) {
            EXPECT_FALSE(Held);
            EXPECT_EQ(E.Message(), QStringLiteral("Knoten /Storage/Entries/Items/Item konnte nicht gelesen werden: "
                                                  "XML-Tag \"Name\" erwartet."));
        }
        // The failed OpenFile must not keep hold of the file whose content it could not take over.
        EXPECT_FALSE(S()->FileIsOpen());
        ASSERT_EQ(Names(S()->Items), QStringList{"kept"});
        // The ID, the number and the registry entry are compared as well as the name, because
        // references depend on them. The item is fetched anew, since a pointer from before the
        // load may no longer be valid.
        EXPECT_EQ(S()->Items->GetItem(0)->ID(), KeptID);
        EXPECT_EQ(static_cast<TTestItem*>(S()->Items->GetItem(0))->Number, 3);
        EXPECT_EQ(S()->ObjectRegistry()->GetObject(KeptID), S()->Items->GetItem(0));
        EXPECT_EQ(S()->FileName(), QStringLiteral("before.xml"));
        // The unsaved state belongs to what has to be restored; otherwise the kept item could be
        // lost without a question.
        EXPECT_TRUE(S()->Modified());
    }
    EXPECT_FALSE(Events.Lines.contains(QStringLiteral("load")));

    // A tree that cannot even be read back ends empty and names no file.
    TTestItem::FailOnRead = true;
    S()->AddItem(QStringLiteral("fail"));
    EXPECT_THROW(S()->LoadFromFile(Halfway, TMarletDataStorageFormat::dsfXml), EMarletDataObjectReaderError);
    EXPECT_TRUE(S()->Items->IsEmpty());
    // With the name gone, the empty tree is no longer tied to "before.xml", the file of the tree
    // that was lost.
    EXPECT_TRUE(S()->FileName().isEmpty());
}

TEST_F(MarletDataStorageFiles, AFailedSaveKeepsTheOldFile)
{
    const QString FileName = Path(QStringLiteral("tree.xml"));
    S()->AddItem(QStringLiteral("A"));
    S()->SaveToFile(FileName, TMarletDataStorageFormat::dsfXml);
    const QByteArray Before = Read(FileName);
    S()->AddItem(QStringLiteral("B"));
    // A nil property record makes the writer fail halfway.
    TTestRecord* Record = S()->Record;
    // The record is set aside first and put back after the check, so the storage is complete again
    // when it is destroyed.
    S()->Record = nullptr;
    EXPECT_THROW(S()->SaveToFile(FileName, TMarletDataStorageFormat::dsfXml), EMarletDataObjectWriterError);
    S()->Record = Record;
    // The bytes are those from before B was added: the old file must stay whole until a new one
    // has been written completely.
    EXPECT_EQ(Read(FileName), Before);
    EXPECT_TRUE(S()->Modified());
    // The folder holds just the one file, so the broken-off save has left no partial file beside
    // it.
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList{"tree.xml"});
}

TEST_F(MarletDataStorageFiles, HeldFiles)
{
    const QString FileName = Path(QStringLiteral("held.xml"));
    S()->AddItem(QStringLiteral("A"));
    S()->StoreFile(TMarletDataStorageFormat::dsfXml); // nothing held: nothing happens
    EXPECT_FALSE(QFile::exists(FileName));
    // With a file name, StoreFile writes the tree and keeps the file open. The form without a name
    // writes to a file that is already held, which is why the call above does nothing.
    S()->StoreFile(FileName, TMarletDataStorageFormat::dsfXml);
    EXPECT_TRUE(S()->FileIsOpen());
    EXPECT_FALSE(S()->FileIsReadOnly());

    // While held, SaveToFile writes the held file whatever name is passed.
    S()->AddItem(QStringLiteral("B"));
    S()->SaveToFile(Path(QStringLiteral("other.xml")), TMarletDataStorageFormat::dsfXml);
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("other.xml"))));
    EXPECT_TRUE(S()->FileIsOpen());
    S()->AddItem(QStringLiteral("C"));
    S()->StoreFile(TMarletDataStorageFormat::dsfXml);

    // The holder denies other writers: a second storage falls back to
    // reading, and cannot write.
    TMarletDataPtr<TTestStorage> Copy(Create<TTestStorage>());
    Copy->OpenFile(FileName, TMarletDataStorageFormat::dsfXml);
    // Finding B and C here shows that both later saves reached the held file, the one through
    // SaveToFile with another name included.
    EXPECT_EQ(Names(Copy->Items), (QStringList{"A", "B", "C"}));
    EXPECT_TRUE(Copy->FileIsOpen());
    EXPECT_TRUE(Copy->FileIsReadOnly());
    EXPECT_THROW(Copy->StoreFile(TMarletDataStorageFormat::dsfXml), EMarletWin32Error);
    // Nor can the holder replace the file while another storage reads it.
    EXPECT_THROW(S()->StoreFile(TMarletDataStorageFormat::dsfXml), EMarletWin32Error);
    // The refused store does not cost the holder its file; it can try again once the reader has
    // gone.
    EXPECT_TRUE(S()->FileIsOpen());
    // Both have to let go before the next step, where opening with write access succeeds because
    // nobody else holds the file.
    Copy->CloseFile();
    S()->CloseFile();

    Copy->OpenFile(FileName, TMarletDataStorageFormat::dsfXml);
    EXPECT_FALSE(Copy->FileIsReadOnly());
    Copy->CloseFile();
    // An exclusive holder keeps everybody out.
    Copy->OpenFileExclusive(FileName, TMarletDataStorageFormat::dsfXml);
    EXPECT_TRUE(Copy->FileIsOpen());
    // Even reading is refused now, whereas the ordinary holder above let a second storage read.
    EXPECT_THROW(S()->OpenFileReadOnly(FileName, TMarletDataStorageFormat::dsfXml), EMarletWin32Error);
}

TEST_F(MarletDataStorageFiles, TryLoadShowsTheSpecifiedTexts)
{
    QStringList Shown;
    auto Saved = TMarletDataStorage::ErrorPresenter();
    // The presenter is shared by all storages, so the old one is kept and put back. The
    // replacement refers to the local list Shown and must not stay installed when the test ends.
    TMarletDataStorage::ErrorPresenter() = [&Shown](const QString& Text) { Shown << Text; };

    // A missing file is not an error for a load; a folder that cannot be
    // made is the invalid-path text, a folder opened as a file access denied.
    const QString Blocker = Path(QStringLiteral("blocker"));
    Write(Blocker, "x");
    // The first part of the path is a file, so no folder can be made under it and the save has
    // nowhere to write.
    const QString BadPath = Blocker + QStringLiteral("/sub/tree.xml");
    EXPECT_FALSE(S()->TrySaveToFile(BadPath, TMarletDataStorageFormat::dsfXml));
    EXPECT_TRUE(S()->TryLoadFromFile(Path(QStringLiteral("missing.xml")), TMarletDataStorageFormat::dsfXml));
    const QString Folder = Path(QStringLiteral("folder"));
    QDir().mkpath(Folder);
    EXPECT_FALSE(S()->TryLoadFromFile(Folder, TMarletDataStorageFormat::dsfXml));
    // Another storage holds the file exclusively: the error's own text.
    const QString FileName = Path(QStringLiteral("locked.xml"));
    S()->SaveToFile(FileName, TMarletDataStorageFormat::dsfXml);
    TMarletDataPtr<TTestStorage> Holder(Create<TTestStorage>());
    Holder->OpenFileExclusive(FileName, TMarletDataStorageFormat::dsfXml);
    ASSERT_TRUE(Holder->FileIsOpen());
    EXPECT_FALSE(S()->TryLoadFromFile(FileName, TMarletDataStorageFormat::dsfXml));
    Holder->CloseFile();
    // The same file loads once the holder has closed it, and a successful load shows no text.
    EXPECT_TRUE(S()->TryLoadFromFile(FileName, TMarletDataStorageFormat::dsfXml));
    TMarletDataStorage::ErrorPresenter() = Saved;

    // Three of the five calls fail and each shows one text: the save to the bad path, the load of
    // the folder and the load of the locked file. The missing file adds none.
    ASSERT_EQ(Shown.size(), 3);
    // takeFirst removes the text it returns, so from here index 0 is the folder's text and index 1
    // that of the locked file.
    EXPECT_EQ(Shown.takeFirst(), QStringLiteral("Der Pfad \"%1\" ist ungültig.").arg(BadPath));
    EXPECT_EQ(Shown[0], QStringLiteral("Der Zugriff auf die Datei \"%1\" ist nicht möglich.\r\n\r\n"
                                       "Entweder Sie haben nicht die nötige Berechtigung oder auf die Datei "
                                       "wird durch einen anderen Prozess zugegriffen.")
                            .arg(Folder));
    // Only the beginning is compared, leaving the rest of the error's text open.
    EXPECT_TRUE(Shown[1].startsWith(QStringLiteral("Systemfehler (Fehlercode: 32).")));
}

} // namespace MarletDataStorage::tMarletDataStorage_
