// Data objects, data lists, registries, the change log and the writer and
// reader contract, over small toy classes.
#include <gtest/gtest.h>

#include "foundation/MarletDataObjects.h"
#include "foundation/MarletFileStreams.h"
#include "foundation/MarletIO.h"
#include "support/TestSupport.h"
#include "tests/foundation/ToyDataClasses.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <zlib.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>

using namespace toys;
using testsupport::Bytes;

namespace {

// The sixteen bytes of G1 all differ, so a byte written at the wrong place shows up in the layout
// tests below.
const char* const G1 = "{00112233-4455-6677-8899-AABBCCDDEEFF}";
const char* const G2 = "{10000000-2000-3000-4000-500000000000}";
const char* const G3 = "{A0000001-B002-C003-D004-E00000000005}";
const char* const G4 = "{B0000001-C002-D003-E004-F00000000006}";

// Carries the same public name as TToyItem, to see what the class registry does with a second
// class of one name.
class TOther : public TMarletDataObject
{
    MARLET_DATA_CLASS(TOther, TMarletDataObject, "ToyItem")
};

// Gives each test a fresh toy storage and small helpers for building items and for reading lists
// and logs as short strings.
class MarletDataObjects : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Readers create objects by class name, so the toy classes must be registered before
        // anything is loaded.
        RegisterToyClasses();
        Storage.reset(NewDataObject<TToyStorage>());
        // Hooks noted while the storage was being built are dropped, so a test sees only those of
        // its own calls.
        Storage->FItems->FHooks.clear();
    }

    // A log that records, with user "U".
    TMarletDataChangeLog* Log()
    {
        // This is the storage's own log, not a copy. Activating it does not empty it here, so
        // tests that compare records call Clear once their objects are prepared.
        TMarletDataChangeLog* log = Storage->ChangeLog();
        log->Activate();
        log->SetUserName(QStringLiteral("U"));
        return log;
    }

    // The name is written straight into the field, which neither stamps the item nor raises its
    // version. The item is in no list yet, so the test must either add it to an owning list or
    // free it.
    TToyItem* NewItem(const QString& AName)
    {
        auto* item = NewDataObject<TToyItem>(Storage.get());
        item->FName = AName;
        return item;
    }

    // Names of a list's items in order.
    static QString Names(const TMarletDataList* AList)
    {
        QStringList names;
        // The cast is not checked, so this is meant for lists that hold TToyItem objects only.
        for (int32_t i = 0; i < AList->Count(); ++i)
            names << static_cast<TToyItem*>(AList->Item(i))->FName;
        return names.join(QLatin1Char(','));
    }

    // Gives one digit for each record: 0 creation, 1 modification, 2 release, 3 insertion, 4
    // deletion, 5 clearance, 6 move. As each code is a single digit, the position in the string is
    // the index of the record.
    static QString Codes(const TMarletDataChangeLog* ALog)
    {
        QString codes;
        for (int32_t i = 0; i < ALog->OperationCount(); ++i)
            codes += QString::number(ALog->GetOperation(i)->TypeCode());
        return codes;
    }

    TMarletDataPtr<TToyStorage> Storage;
};

QByteArray LogBytes(TMarletDataChangeLog& ALog)
{
    TMarletMemoryStream stream;
    ALog.SaveToStream(stream);
    return stream.ToByteArray();
}

} // namespace

// ---------------------------------------------------------------------------
// Identity, registries, life cycle

TEST_F(MarletDataObjects, ObjectsOfAStorageAreRegisteredByIdUntilReleased)
{
    TToyItem* item = NewDataObject<TToyItem>(Storage.get(), Guid(G1));
    TMarletDataObjectRegistry* registry = Storage->ObjectRegistry();
    EXPECT_EQ(registry->GetObject(Guid(G1)), item);
    EXPECT_EQ(item->Storage(), Storage.get());
    EXPECT_EQ(item->RootOwner(), Storage.get());
    EXPECT_EQ(registry->GetObject(item->FSettings->ID()), item->FSettings) << "sub-objects register too";
    EXPECT_EQ(registry->GetObject(item->FFriends->ID()), item->FFriends) << "and lists";

    // The registry follows the change: the entry under the old ID goes and the same object is
    // found under the new one.
    item->ChangeID(Guid(G2));
    EXPECT_EQ(registry->GetObject(Guid(G1)), nullptr);
    EXPECT_EQ(registry->GetObject(Guid(G2)), item);

    // The ID is copied first, because the sub-object is gone after the item is freed.
    const TMarletGuid settingsId = item->FSettings->ID();
    item->Free();
    EXPECT_EQ(registry->GetObject(Guid(G2)), nullptr);
    EXPECT_EQ(registry->GetObject(settingsId), nullptr) << "FreeProperties released the sub-object";

    // Without a storage nothing registers, and SetOwner does not register later.
    TMarletDataPtr<TToyItem> loose(NewDataObject<TToyItem>(nullptr, Guid(G3)));
    EXPECT_FALSE(loose->HasStorage());
    loose->SetOwner(Storage.get());
    EXPECT_TRUE(loose->HasStorage());
    EXPECT_EQ(registry->GetObject(Guid(G3)), nullptr);
    // Takes the owner away again, so the object is released without a storage, just as it was
    // created.
    loose->SetOwner(nullptr);
}

TEST_F(MarletDataObjects, PlaceholdersResolveInAnyOrderAndTheRestAreFreedWithTheStorage)
{
    TToyItem* items[5];
    for (TToyItem*& item : items) {
        item = NewDataObject<TToyItem>(Storage.get());
        Storage->AddPlaceholder(item);
    }
    Storage->AddPlaceholder(items[2]); // once only
    EXPECT_EQ(Storage->PlaceholderCount(), 5u);

    // The middle, the last and the first, each taken from its place.
    for (int i : {2, 4, 0}) {
        Storage->ResolvePlaceholder(items[i]);
        Storage->ResolvePlaceholder(items[i]); // a second time changes nothing
    }
    EXPECT_EQ(Storage->PlaceholderCount(), 2u);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Storage->IsPlaceholder(items[i]), i == 1 || i == 3);
    }
    // A second storage knows nothing of the placeholders of the first, so its answer is no, and
    // resolving there must not take the item out of the first.
    TMarletDataPtr<TToyStorage> other(NewDataObject<TToyStorage>());
    EXPECT_FALSE(other->IsPlaceholder(items[1])) << "a placeholder of its own storage only";
    other->ResolvePlaceholder(items[1]);
    EXPECT_TRUE(Storage->IsPlaceholder(items[1]));

    // Resolved ones are the caller's again; the two left go with the storage
    // (the address sanitizer checks that each is freed once).
    for (int i : {0, 2, 4})
        items[i]->Free();
    // Item 3 is still a placeholder, so it is not entered a second time. The two left are 1 and 3.
    Storage->AddPlaceholder(items[3]);
    EXPECT_EQ(Storage->PlaceholderCount(), 2u);
}

TEST_F(MarletDataObjects, AListsIdIsDrawnWhenFirstAskedForAndRegisteredThen)
{
    TMarletDataObjectRegistry* registry = Storage->ObjectRegistry();
    const size_t before = registry->Count();
    // The second argument decides the kind of list: true owns its items, false only refers to
    // them. Both kinds draw their ID in the same way.
    TToyList* asked = NewDataList<TToyList>(Storage.get(), true);
    TToyList* renamed = NewDataList<TToyList>(Storage.get(), true);
    TToyList* untouched = NewDataList<TToyList>(Storage.get(), false);
    EXPECT_EQ(registry->Count(), before) << "no list has entered before its ID is asked for";

    const TMarletGuid id = asked->ID();
    EXPECT_FALSE(id.IsEmpty());
    EXPECT_EQ(asked->ID(), id) << "drawn once";
    // This call is what draws the ID of the third list and enters it in the registry, as the next
    // checks show.
    EXPECT_NE(untouched->ID(), id);
    EXPECT_EQ(registry->GetObject(id), asked);
    EXPECT_TRUE(registry->ContainsObject(untouched));

    // An ID given before any was drawn is the only one that enters.
    renamed->ChangeID(Guid(G4));
    EXPECT_EQ(registry->GetObject(Guid(G4)), renamed);
    // The three new entries are one for each list: two whose IDs were asked for and one whose ID
    // was given.
    EXPECT_EQ(registry->Count(), before + 3);

    asked->Free();
    renamed->Free();
    untouched->Free();
    EXPECT_EQ(registry->Count(), before);
    EXPECT_EQ(registry->GetObject(id), nullptr);

    // A list released without its ID ever asked for leaves the registry as it was.
    NewDataList<TToyList>(Storage.get(), true)->Free();
    EXPECT_EQ(registry->Count(), before);
}

TEST_F(MarletDataObjects, TwoObjectsWithOneIdKeepTheFirstRegistered)
{
    TToyItem* first = NewDataObject<TToyItem>(Storage.get(), Guid(G1));
    TToyItem* second = NewDataObject<TToyItem>(Storage.get(), Guid(G1));
    EXPECT_EQ(Storage->ObjectRegistry()->GetObject(Guid(G1)), first);
    // Two separate objects with one ID count as equal, and equal objects have to give the same
    // hash code.
    EXPECT_TRUE(first->Equals(second));
    EXPECT_EQ(first->GetHashCode(), second->GetHashCode());
    // Freeing the second leaves the first registered: the registry entry is
    // removed only by the object it names.
    second->Free();
    EXPECT_EQ(Storage->ObjectRegistry()->GetObject(Guid(G1)), first);
    first->Free();
    EXPECT_EQ(Storage->ObjectRegistry()->GetObject(Guid(G1)), nullptr);
}

TEST_F(MarletDataObjects, DataClassRegistryKeepsTheFirstClassOfAPublicNameAndCreatesByName)
{
    TMarletDataClassRegistry* registry = GetDataClassRegistry();
    // The registry is a single object for the process, and constructing another one raises.
    EXPECT_THROW(TMarletDataClassRegistry(), EMarletSingletonError);
    EXPECT_EQ(registry->GetClass(QStringLiteral("ToyItem")), TToyItem::StaticDataClass());
    EXPECT_EQ(registry->GetClass(QStringLiteral("toyitem")), nullptr) << "names compare exactly";

    // A second class with the public name "ToyItem": ignored, but "contained".
    registry->AddClass(TOther::StaticDataClass());
    // The registry answers by public name, so it reports the class as contained although the name
    // still leads to TToyItem.
    EXPECT_TRUE(registry->ContainsClass(TOther::StaticDataClass()));
    EXPECT_EQ(registry->GetClass(QStringLiteral("ToyItem")), TToyItem::StaticDataClass());

    // The class entry builds an object of its own class and returns it through the abstract base,
    // hence the cast that checks the real type.
    TMarletDataAbstractObject* made = registry->GetClass(QStringLiteral("ToyItem"))->Create(Storage.get(), Guid(G1));
    EXPECT_NE(dynamic_cast<TToyItem*>(made), nullptr);
    // The public name is the one used in documents. The display name and the class name both carry
    // the leading T of the C++ class.
    EXPECT_EQ(made->GetPublicClassName(), QStringLiteral("ToyItem"));
    EXPECT_EQ(made->DisplayClassName(), QStringLiteral("TToyItem"));
    EXPECT_EQ(made->ClassName(), QStringLiteral("TToyItem"));
    made->Free();

    // The abstract base class has a class entry too, but refuses to create an object.
    EXPECT_THROW(TMarletDataAbstractObject::StaticDataClass()->Create(nullptr), EMarletDataObjectError);
}

TEST_F(MarletDataObjects, DisplayNames)
{
    TToyItem* item = NewItem(QStringLiteral("Anna"));
    EXPECT_EQ(Storage->FItems->DisplayName(), QStringLiteral("L")) << "a list owned by the storage";
    // A list inside an item is shown with the name of its owner, while the storage's own list
    // above shows its plain name.
    EXPECT_EQ(item->FFriends->DisplayName(), QStringLiteral("L von Anna"));
    // The qualified call goes past any override in the toy class and gets the base form, public
    // class name plus ID.
    EXPECT_EQ(item->FSettings->TMarletDataAbstractObject::GetDisplayName(),
              QStringLiteral("ToySettings (ID: %1)").arg(item->FSettings->IDAsString()));
    // 32 hex digits, four hyphens and two braces make 38 characters.
    EXPECT_EQ(item->IDAsString().size(), 38);
    item->Free();
}

// ---------------------------------------------------------------------------
// Changes and stamps

TEST_F(MarletDataObjects, ChangeStampsAndReachesTheStorage)
{
    // The clock stands still at noon of day 45000, so stamps can be compared as exact values.
    platform::ScopedClock clock(45000.5);
    TToyItem* item = NewItem(QStringLiteral("A"));
    Storage->FItems->Add(item);
    // Adding the item has already marked the storage, so the flag is reset to see the effect of
    // SetName alone.
    Storage->SetModified(false);
    const int64_t fileVersion = Storage->FileVersion();
    Log();

    EXPECT_DOUBLE_EQ(item->Created(), 45000.5);
    // Without this step the changed stamp would equal the created one and the comparison below
    // would fail.
    platform::Clock::Advance(60000);
    item->SetName(QStringLiteral("B"));
    EXPECT_GT(item->Changed(), 45000.5);
    EXPECT_EQ(item->ChangedBy(), QStringLiteral("U"));
    EXPECT_TRUE(Storage->Modified());
    EXPECT_EQ(Storage->FileVersion(), fileVersion + 1);

    // A locked log: stamped, but the user stays.
    Storage->ChangeLog()->SetUserName(QStringLiteral("V"));
    Storage->ChangeLog()->Lock();
    item->SetName(QStringLiteral("C"));
    Storage->ChangeLog()->Unlock();
    EXPECT_EQ(item->ChangedBy(), QStringLiteral("U"));

    // Change tracking locked: no version, no modified flag.
    Storage->SetModified(false);
    Storage->LockChangeTracking();
    item->SetName(QStringLiteral("D"));
    EXPECT_FALSE(Storage->Modified());
    // The names B and C each raised the file version by one. D was set under the lock and did not.
    EXPECT_EQ(Storage->FileVersion(), fileVersion + 2);
    Storage->UnlockChangeTracking();
}

// ---------------------------------------------------------------------------
// Lists

TEST_F(MarletDataObjects, ListOperationsRunTheirHooksAndKeepOrder)
{
    TToyList* list = Storage->FItems;
    TToyItem* a = NewItem(QStringLiteral("A"));
    TToyItem* b = NewItem(QStringLiteral("B"));
    TToyItem* c = NewItem(QStringLiteral("C"));
    TToyItem* d = NewItem(QStringLiteral("D"));

    // One step is a call, the hooks it must run and the order it must leave. In a hook entry the
    // first letter is before or after, the second the operation (insert, move, extract, delete,
    // clear), and the number the index. An add reports -1 beforehand, as no place has been asked
    // for, and the real index afterwards.
    struct Step
    {
        const char* what;
        std::function<void()> run;
        const char* hooks;
        const char* order;
    };
    // The steps build on each other, so their order matters. Exchanging 0 and 2 in A,B,C,D is done
    // as two moves: A goes to 1, giving B,A,C,D, then C goes from 2 to 0, giving C,B,A,D. Moving
    // the last item one further reports index 4 but changes nothing. In the delete step no item
    // carries the ID G1, so only the removal of B runs hooks.
    const Step steps[] = {
        {"add", [&] { list->Add(a); list->Add(c); }, "BI-1,AI0,BI-1,AI1", "A,C"},
        {"insert", [&] { list->Insert(1, b); }, "BI1,AI1", "A,B,C"},
        {"insert of a contained item", [&] { list->Insert(0, c); }, "", "A,B,C"},
        {"add nil", [&] { list->Add(nullptr); list->Insert(0, nullptr); }, "", "A,B,C"},
        {"append by add", [&] { list->Add(d); }, "BI-1,AI3", "A,B,C,D"},
        {"exchange", [&] { list->Exchange(0, 2); }, "BM0,AM1,BM2,AM0", "C,B,A,D"},
        {"move to next of last", [&] { list->MoveToNextIndex(3); }, "BM3,AM4", "C,B,A,D"},
        {"move item first", [&] { list->MoveToFirstIndex(d); }, "BM3,AM0", "D,C,B,A"},
        {"extract", [&] { EXPECT_EQ(list->Extract(1), c); }, "BE1,AE1", "D,B,A"},
        {"delete", [&] { list->Delete(Guid(G1)); list->Remove(b); }, "BD1,AD1", "D,A"},
        // A stable sort, reached by the fewest logged moves: A moves in front.
        {"sort through moves", [&] { list->Sort([](auto* x, auto* y) { return x->Compare(y); }); },
         "BM1,AM0", "A,D"},
        {"clear", [&] { list->Clear(); }, "BC,AC", ""},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Emptied before each step, so the hooks of the previous one are not compared again.
        list->FHooks.clear();
        step.run();
        EXPECT_EQ(list->FHooks.join(QLatin1Char(',')), QString::fromLatin1(step.hooks));
        EXPECT_EQ(Names(list), QString::fromLatin1(step.order));
    }
    // The extracted item is the caller's again.
    EXPECT_EQ(c->Owner(), list);
    c->Free();
}

TEST_F(MarletDataObjects, IndexErrorsLeaveListAndLogUnchanged)
{
    TToyList* list = Storage->FItems;
    list->Add(NewItem(QStringLiteral("A")));
    list->Add(NewItem(QStringLiteral("B")));
    TMarletDataChangeLog* log = Log();
    TToyItem* extra = NewItem(QStringLiteral("X"));
    // Creating the extra item has been recorded, so the log is emptied to prove that the refused
    // calls add nothing.
    log->Clear();
    const int64_t version = list->Version();

    // With two items, Insert takes 0 to 2, while Delete, Extract and Item take 0 and 1. The check
    // comes before any change, so neither hooks, log nor version notice a refused call.
    EXPECT_THROW(list->Insert(3, extra), EMarletCollectionError);
    EXPECT_THROW(list->Delete(2), EMarletCollectionError);
    EXPECT_THROW(list->Extract(-1), EMarletCollectionError);
    // A move may go to the place behind the last item, index 2 here, so 3 is the first target
    // refused. Moving item 0 to the previous place would need index -1.
    EXPECT_THROW(list->Move(0, 3), EMarletCollectionError);
    EXPECT_THROW(list->MoveToPrevIndex(0), EMarletCollectionError);
    EXPECT_THROW(list->Item(2), EMarletCollectionError);
    EXPECT_TRUE(log->IsEmpty());
    EXPECT_EQ(list->Version(), version);
    EXPECT_EQ(Names(list), QStringLiteral("A,B"));
    // It never got into a list, so nobody else frees it.
    extra->Free();
}

TEST_F(MarletDataObjects, NoObjectIsOwnedTwice)
{
    TToyItem* a = NewItem(QStringLiteral("A"));
    Storage->FItems->Add(a);
    TMarletDataPtr<TToyList> other(NewDataList<TToyList>(Storage.get(), true));
    EXPECT_THROW(other->Add(a), EMarletDataObjectError) << "another owning list holds it";
    EXPECT_THROW(Storage->FItems->Add(a), EMarletDataObjectError) << "the list holds it already";
    EXPECT_EQ(Storage->FItems->Count(), 1);
    EXPECT_EQ(a->Owner(), Storage->FItems);

    // A reference list accepts it, twice even (duplicates are allowed).
    Storage->FChosen->Add(a);
    Storage->FChosen->Add(a);
    EXPECT_EQ(Storage->FChosen->Count(), 2);
    EXPECT_EQ(a->Owner(), Storage->FItems);
    // The references are dropped before the item is freed below, so this list no longer points to
    // it by then.
    Storage->FChosen->InternalClear();

    // Extracted, it can move on; an item freed directly leaves its list.
    other->Add(Storage->FItems->Extract(a));
    EXPECT_EQ(a->Owner(), other.get());
    // Freeing an item takes it out of its owning list first, so the list is left empty and without
    // a stale entry.
    a->Free();
    EXPECT_EQ(other->Count(), 0);
}

TEST_F(MarletDataObjects, AssignBetweenListsFollowsTheListKind)
{
    TToyList* items = Storage->FItems;
    for (const char* name : {"A", "B", "C"})
        items->Add(NewItem(QString::fromLatin1(name)));
    TMarletDataPtr<TToyList> refs(NewDataList<TToyList>(Storage.get(), false));
    refs->AddAll(items);
    TMarletDataChangeLog* log = Log();
    log->Clear();

    // Same three items: the second and third are deleted and added again.
    refs->FHooks.clear();
    refs->Assign(items);
    EXPECT_EQ(Names(refs.get()), QStringLiteral("A,B,C"));
    // Two deletions and two insertions. A stays where it is; C and B are deleted from the end, at
    // index 2 and then 1, after which B and C are appended again at 1 and 2. A list with the right
    // content is thus still partly rebuilt, and logs it.
    EXPECT_EQ(Codes(log), QStringLiteral("4433"));
    EXPECT_EQ(refs->FHooks.join(QLatin1Char(',')), QStringLiteral("BD2,AD2,BD1,AD1,BI-1,AI1,BI-1,AI2"));

    // Into an owning list: copies with new IDs.
    TMarletDataPtr<TToyList> copies(NewDataList<TToyList>(Storage.get(), true));
    copies->Assign(items);
    EXPECT_EQ(Names(copies.get()), QStringLiteral("A,B,C"));
    for (int32_t i = 0; i < 3; ++i) {
        // The owning list cannot take the items over, as they have an owner, so it holds new
        // objects with IDs and an owner of their own.
        EXPECT_NE(copies->Item(i), items->Item(i));
        EXPECT_NE(copies->Item(i)->ID(), items->Item(i)->ID());
        EXPECT_EQ(copies->Item(i)->Owner(), copies.get());
    }
    // All three copies are TToyItem objects, so their common base class is TToyItem itself.
    EXPECT_EQ(copies->GetCommonItemBaseClass(), TToyItem::StaticDataClass());
}

TEST_F(MarletDataObjects, SetOperationsGoById)
{
    TToyList* items = Storage->FItems;
    for (const char* name : {"A", "B", "C"})
        items->Add(NewItem(QString::fromLatin1(name)));
    TMarletDataPtr<TToyList> refs(NewDataList<TToyList>(Storage.get(), false));
    refs->Add(items->Item(1));

    // An object carrying an item's ID finds it.
    TMarletDataPtr<TToyItem> twin(NewDataObject<TToyItem>(nullptr, items->Item(2)->ID()));
    // The lookup compares IDs, so the twin, a different object without a name, is found at the
    // place of C.
    EXPECT_EQ(items->IndexOf(twin.get()), 2);
    EXPECT_TRUE(items->ContainsAll(refs.get()));
    // Only items whose ID is missing are appended. The list holds B, so A and C follow it in their
    // source order. The result tells whether anything was added, hence false for A in the next
    // call.
    EXPECT_TRUE(refs->Merge(items));
    EXPECT_EQ(Names(refs.get()), QStringLiteral("B,A,C"));
    EXPECT_FALSE(refs->Merge(items->Item(0)));
    EXPECT_TRUE(refs->RemoveAll(items));
    EXPECT_TRUE(refs->IsEmpty());

    // MergeEx moves items between owning lists; Import copies by ID.
    TMarletDataPtr<TToyList> moved(NewDataList<TToyList>(Storage.get(), true));
    // The return value is the number of items moved. The source list is empty afterwards and the
    // moved items have the new list as owner.
    EXPECT_EQ(moved->MergeEx(items), 3);
    EXPECT_EQ(items->Count(), 0);
    EXPECT_EQ(moved->Item(0)->Owner(), moved.get());
    // Import leaves the source as it is and copies the items. Unlike Assign, it keeps their IDs,
    // and that is why a second import finds nothing to do.
    EXPECT_TRUE(items->Import(moved.get()));
    EXPECT_EQ(Names(items), QStringLiteral("A,B,C"));
    EXPECT_EQ(items->Item(0)->ID(), moved->Item(0)->ID());
    EXPECT_EQ(items->Item(0)->Owner(), items);
    EXPECT_FALSE(items->Import(moved.get())) << "all IDs are there already";
    // No list to compare with means nothing is retained, so the call empties the list and reports
    // a change.
    EXPECT_TRUE(items->RetainAll(nullptr));
    EXPECT_TRUE(items->IsEmpty());
}

TEST_F(MarletDataObjects, SortedListInsertsAtTheSortedPlace)
{
    TToyList* list = Storage->FItems;
    for (const char* name : {"C", "A", "B"})
        list->Add(NewItem(QString::fromLatin1(name)));
    // Switching sorting on sorts the items already there at once. From then on Add looks for the
    // place itself, so AB lands between A and B and not at the end.
    list->SetSorted(true);
    EXPECT_EQ(Names(list), QStringLiteral("A,B,C"));
    list->Add(NewItem(QStringLiteral("AB")));
    EXPECT_EQ(Names(list), QStringLiteral("A,AB,B,C"));
    // The new comparison reverses the order. The items are put in that order by the explicit Sort
    // that follows.
    list->SetOnCompare([](auto* x, auto* y) { return -x->Compare(y); });
    list->Sort();
    EXPECT_EQ(Names(list), QStringLiteral("C,B,AB,A"));
}

// ---------------------------------------------------------------------------
// Change log

TEST_F(MarletDataObjects, ChangeLogMergesConsecutiveChangesOfOneObject)
{
    TMarletDataChangeLog* log = Log();
    TToyList* list = Storage->FItems;

    // Created, changed twice, released: no trace.
    TToyTiny* t = NewDataObject<TToyTiny>(Storage.get());
    t->SetValue(1);
    t->SetValue(2);
    // Both changes are absorbed by the creation record just before them, which stays at version 0.
    EXPECT_EQ(Codes(log), QStringLiteral("0"));
    EXPECT_EQ(static_cast<TMarletDataCreation*>(log->GetOperation(0))->FObjectVersion, 0);
    // A release that meets the creation of the same object removes it, since a reader of the log
    // would gain nothing from either.
    t->Free();
    EXPECT_TRUE(log->IsEmpty());

    // Change, list insertion, change: the first modification stays.
    TToyItem* x = NewItem(QStringLiteral("X"));
    TToyItem* y = NewItem(QStringLiteral("Y"));
    log->Clear();
    x->SetLongInt(1);
    list->Add(y);
    x->SetLongInt(2);
    // Only neighbouring records are merged. The insertion of Y stands between the two changes of
    // X, so X has a modification on each side of it.
    EXPECT_EQ(Codes(log), QStringLiteral("131"));

    // Two changes in a row: one modification two versions on.
    log->Clear();
    const int64_t version = y->Version();
    y->SetLongInt(5);
    y->SetLongInt(6);
    // Stops the test if another kind of record is there, because the next line casts it to a
    // modification without a check.
    ASSERT_EQ(Codes(log), QStringLiteral("1"));
    EXPECT_EQ(static_cast<TMarletDataModification*>(log->GetOperation(0))->FObjectVersion, version + 2);
    EXPECT_EQ(y->Version(), version + 2);

    // A modification followed by the release becomes the release.
    y->Extract();
    log->Clear();
    y->SetLongInt(7);
    y->Free();
    // The modification of Y has been replaced by its release, so no code 1 is left. The second 2
    // belongs to the settings object that Y frees with itself.
    EXPECT_EQ(Codes(log), QStringLiteral("22")) << "the item and its sub-object";

    // Inactive or locked: nothing.
    log->Clear();
    // Locking and deactivating are two separate switches, and either is enough to keep a change
    // out of the log.
    log->Lock();
    x->SetLongInt(9);
    log->Unlock();
    log->Deactivate();
    x->SetLongInt(10);
    EXPECT_TRUE(log->IsEmpty());
    x->Free();
}

TEST_F(MarletDataObjects, ChangeLogRecordsHaveTheExchangedByteLayout)
{
    platform::ScopedClock clock(45000.5);
    TMarletDataChangeLog* log = Log();
    TToyList* list = Storage->FItems;
    // A fixed list ID makes the bytes predictable. Changing it comes before the log is emptied, so
    // it cannot appear among the records.
    list->ChangeID(Guid(G2));
    log->Clear();

    TToyTiny* t = NewDataObject<TToyTiny>(Storage.get(), Guid(G1));
    list->Add(t);
    t->SetValue(7);
    TToyTiny* u = NewDataObject<TToyTiny>(Storage.get(), Guid(G3));
    list->Add(u);
    list->Move(1, 0);
    list->Extract(u);
    u->Free();
    list->Clear();
    // In order: creation, insertion and modification of t, creation and insertion of u, the move,
    // the deletion, the release of u, and the clearance. Extract is recorded as a deletion.
    // Clearing the list leaves one clearance and no release for t.
    ASSERT_EQ(Codes(log), QStringLiteral("031036425"));

    // Hand-computed: strings are a count of UTF-16 units and the units.
    const QByteArray user = Bytes({1, 0, 0, 0, 'U', 0});
    // The first three groups of a GUID are stored little-endian, so 00112233 becomes 33 22 11 00.
    // The last eight bytes are stored as they are written.
    const QByteArray g1 = Bytes({0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66,
                                 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF});
    const QByteArray g2 = Bytes({0, 0, 0, 0x10, 0, 0x20, 0, 0x30, 0x40, 0, 0x50, 0, 0, 0, 0, 0});
    const QByteArray g3 = Bytes({0x01, 0, 0, 0xA0, 0x02, 0xB0, 0x03, 0xC0,
                                 0xD0, 0x04, 0xE0, 0, 0, 0, 0, 0x05});
    const QByteArray tiny = Bytes({4, 0, 0, 0, 'T', 0, 'i', 0, 'n', 0, 'y', 0});
    const QByteArray nameL = Bytes({1, 0, 0, 0, 'L', 0});
    const QByteArray nameT = Bytes({1, 0, 0, 0, 'T', 0});
    const QByteArray empty = Bytes({0, 0, 0, 0});
    // The double 45000.5, least significant byte first: the fixed clock, which every stamp in
    // these records carries.
    const QByteArray noon = Bytes({0, 0, 0, 0, 0x10, 0xF9, 0xE5, 0x40});
    // Writes just the lowest byte, which is enough for the versions from 0 to 5 used here. A value
    // above 255 would need the splitting done in i32.
    auto i64 = [](int v) { return Bytes({v, 0, 0, 0, 0, 0, 0, 0}); };
    // Splits the value into its four bytes, so -1 becomes FF FF FF FF.
    auto i32 = [](int v) { return Bytes({v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF, (v >> 24) & 0xFF}); };
    // Properties block of a Tiny: Version, Changed, ChangedBy, Created, CreatedBy, Value.
    auto block = [&](int version, const QByteArray& changedBy, int value) {
        const QByteArray b = i64(version) + noon + changedBy + noon + empty + i32(value);
        // The properties are preceded by their length in bytes: 8 + 8 + 4 + 8 + 4 + 4 = 36 with an
        // empty user name, and 38 when ChangedBy holds the one letter "U".
        return i32(int(b.size())) + b;
    };

    // A leading zero byte says that the log did not overflow, and the number of records follows.
    // Each record starts with its code and the user.
    QByteArray expected = Bytes({0}) + i32(9);
    expected += Bytes({0}) + user + g1 + tiny + i64(0) + block(0, empty, 0);              // creation of t
    // The index -1 in both insertions is the one given by Add: append, wherever that is. The name
    // written is the display name, "L" for the list.
    expected += Bytes({3}) + user + g2 + nameL + i64(1) + i32(-1) + g1 + nameT;             // insertion
    expected += Bytes({1}) + user + g1 + nameT + i64(1) + block(1, user, 7);               // modification
    expected += Bytes({0}) + user + g3 + tiny + i64(0) + block(0, empty, 0);               // creation of u
    expected += Bytes({3}) + user + g2 + nameL + i64(2) + i32(-1) + g3 + nameT;             // insertion
    expected += Bytes({6}) + user + g2 + nameL + i64(3) + i32(0) + g3 + nameT;              // move to 0
    expected += Bytes({4}) + user + g2 + nameL + i64(4) + g3 + nameT;                       // deletion
    // The release carries version 1, one more than the creation record of u, although u was not
    // modified in between.
    expected += Bytes({2}) + user + g3 + nameT + i64(1);                                    // release
    expected += Bytes({5}) + user + g2 + nameL + i64(5);                                    // clearance
    EXPECT_EQ(block(0, empty, 0).size(), 4 + 36);
    EXPECT_EQ(LogBytes(*log).toHex(' '), expected.toHex(' '));

    // Read back, it writes the same bytes again.
    TMarletDataChangeLog copy;
    TMarletMemoryStream stream;
    stream.WriteBuffer(expected.constData(), expected.size());
    // Writing moved the position to the end; loading starts where the stream stands.
    stream.SetPosition(0);
    copy.LoadFromStream(stream);
    EXPECT_EQ(copy.OperationCount(), 9);
    EXPECT_EQ(LogBytes(copy), expected);

    // Merging clones every record.
    TMarletDataChangeLog merged;
    merged.Add(&copy);
    EXPECT_EQ(LogBytes(merged), expected);
}

TEST_F(MarletDataObjects, ChangeLogStreamEdgeCases)
{
    // Each case is a complete log image, whether it must load, and the number of records expected
    // afterwards. Cases that fail have their count unused.
    struct Case
    {
        const char* what;
        QByteArray bytes;
        bool ok;
        int count;
    };
    // A record with everything empty: no user, 16 zero bytes for the ID, no name and eight bytes
    // of version. The creation body below has four more bytes for properties of length zero.
    const QByteArray clearanceBody = Bytes({0, 0, 0, 0}) + QByteArray(16, '\0') + Bytes({0, 0, 0, 0}) + QByteArray(8, '\0');
    const QByteArray creationBody = Bytes({0, 0, 0, 0}) + QByteArray(16, '\0') + Bytes({0, 0, 0, 0}) +
                                    QByteArray(8, '\0') + Bytes({0, 0, 0, 0});
    // The first byte is the overflow mark, and if it is 1 neither count nor records follow. The
    // top bit of a record code is ignored, so 0x85 is read as 5, while 7 and 127 name no record
    // even without that bit. A count of 2147483647 with a single record behind it must end in an
    // error.
    const Case cases[] = {
        {"overfilled", Bytes({1}), true, 0},
        {"empty", Bytes({0, 0, 0, 0, 0}), true, 0},
        {"code 0x80 is a creation", Bytes({0, 1, 0, 0, 0, 0x80}) + creationBody, true, 1},
        {"code 0x85 is a clearance", Bytes({0, 1, 0, 0, 0, 0x85}) + clearanceBody, true, 1},
        {"code 7 is rejected", Bytes({0, 1, 0, 0, 0, 7}) + clearanceBody, false, 0},
        {"code 127 is rejected", Bytes({0, 1, 0, 0, 0, 127}) + clearanceBody, false, 0},
        {"count beyond the bytes", Bytes({0, 0xFF, 0xFF, 0xFF, 0x7F, 5}) + clearanceBody, false, 0},
        {"truncated record", Bytes({0, 1, 0, 0, 0, 5}) + clearanceBody.left(10), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMarletDataChangeLog log;
        TMarletMemoryStream stream;
        stream.WriteBuffer(c.bytes.constData(), c.bytes.size());
        stream.SetPosition(0);
        if (c.ok) {
            log.LoadFromStream(stream);
            EXPECT_EQ(log.OperationCount(), c.count);
        } else {
            // The kind of error is left open, as the images fail at different places.
            EXPECT_ANY_THROW(log.LoadFromStream(stream));
        }
    }

    TMarletDataChangeLog overfilled;
    TMarletMemoryStream stream;
    stream.WriteBuffer("\x01", 1);
    stream.SetPosition(0);
    overfilled.LoadFromStream(stream);
    EXPECT_TRUE(overfilled.HasTooMuchChanges());
    // An overflowed log is stored as the mark alone, so it comes back as exactly the one byte it
    // was read from.
    EXPECT_EQ(LogBytes(overfilled), Bytes({1}));
}

TEST_F(MarletDataObjects, ChangeLogMergingRespectsTheLimit)
{
    TMarletDataChangeLog* log = Log();
    // Each Clear leaves one clearance record, even on an empty list, and neighbouring clearances
    // are not merged. ACount calls therefore make ACount records, which are copied into the given
    // log before the storage's own log is emptied for the next use.
    auto fill = [&](TMarletDataChangeLog& ALog, int ACount) {
        for (int i = 0; i < ACount; ++i)
            Storage->FItems->Clear();
        ALog.Add(log);
        log->Clear();
    };
    TMarletDataChangeLog three, two, target;
    fill(three, 3);
    fill(two, 2);
    fill(target, 8);
    // The limit itself is still allowed: 8 + 2 = 10 records fit. Three more would make 13, and
    // then the log drops everything and only remembers that there was too much.
    target.SetOperationLimit(10);
    target.Add(&two);
    EXPECT_EQ(target.OperationCount(), 10);
    target.Add(&three);
    EXPECT_TRUE(target.HasTooMuchChanges());
    EXPECT_TRUE(target.IsEmpty());
    // Clear also takes back the overflow mark, so the log can be used again.
    target.Clear();
    EXPECT_FALSE(target.HasTooMuchChanges());
}

// ---------------------------------------------------------------------------
// Writer and reader contract, for every format

namespace {

// A pair of functions that store a storage as bytes and load it again, so one contract test can
// run over each format without knowing which it is.
struct Format
{
    const char* name;
    std::function<QByteArray(TMarletDataStorage*)> save;
    std::function<void(TMarletDataStorage*, const QByteArray&)> load;
};

// GoogleTest finds this overload by the argument's namespace and shows the name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const Format& AFormat, std::ostream* os)
{
    *os << AFormat.name;
}

QByteArray SaveBin(TMarletDataStorage* AStorage)
{
    TMarletMemoryStream stream;
    AStorage->SaveToBinStream(stream);
    return stream.ToByteArray();
}

// The bytes are copied into a stream of the test's own and the position is set back, since loading
// starts at the current position. The other two loaders work in the same way.
void LoadBin(TMarletDataStorage* AStorage, const QByteArray& AnImage)
{
    TMarletMemoryStream stream;
    stream.WriteBuffer(AnImage.constData(), AnImage.size());
    stream.SetPosition(0);
    AStorage->LoadFromBinStream(stream);
}

QByteArray SaveXml(TMarletDataStorage* AStorage)
{
    TMarletMemoryStream stream;
    AStorage->SaveToXMLStream(stream);
    return stream.ToByteArray();
}

void LoadXml(TMarletDataStorage* AStorage, const QByteArray& ADocument)
{
    TMarletMemoryStream stream;
    stream.WriteBuffer(ADocument.constData(), ADocument.size());
    stream.SetPosition(0);
    AStorage->LoadFromXMLStream(stream);
}

QByteArray SaveZip(TMarletDataStorage* AStorage)
{
    TMarletMemoryStream stream;
    AStorage->SaveToZIPStream(stream);
    return stream.ToByteArray();
}

void LoadZip(TMarletDataStorage* AStorage, const QByteArray& AnImage)
{
    TMarletMemoryStream stream;
    stream.WriteBuffer(AnImage.constData(), AnImage.size());
    stream.SetPosition(0);
    AStorage->LoadFromZIPStream(stream);
}

// The list that drives the contract tests. A further format gets the whole contract by being added
// here.
std::vector<Format> Formats()
{
    return {{"Binary", SaveBin, LoadBin}, {"XML", SaveXml, LoadXml}, {"Zlib", SaveZip, LoadZip}};
}

// Fills the storage with every value kind, lists and a forward reference.
void FillToyStorage(TToyStorage* S)
{
    // Holds the characters that XML must escape: angle brackets, an ampersand and quotes.
    S->FSettings->FTitle = QStringLiteral("Plan <2026> & \"more\"");
    S->FSettings->FLimit = 42;
    // The items have fixed IDs, so tests can look for them and documents come out the same each
    // time. Their sub-objects and lists draw their own.
    auto* a = NewDataObject<TToyItem>(S, Guid(G1));
    auto* b = NewDataObject<TToyItem>(S, Guid(G2));
    auto* c = NewDataObject<TToyItem>(S, Guid(G3));
    // The name contains an umlaut and a Windows line break, and both have to survive in each
    // format. An XML parser turns a bare CR LF into LF, so the document needs to protect the CR.
    a->FName = QStringLiteral("Ännchen\r\nzwei Zeilen");
    a->FBoolean = true;
    a->FByte = 255;
    // The integer fields take the ends of their ranges, where a wrong width or a wrong sign would
    // show.
    a->FShortInt = -128;
    a->FWord = 65535;
    a->FSmallInt = -32768;
    // Written as a difference because 2147483648 does not fit an int, so the negative number
    // cannot be given directly as an int literal.
    a->FLongInt = -2147483647 - 1;
    a->FLongWord = 4294967295u;
    // One beyond 2 to the power of 53 in size, which a double cannot hold. A format that converted
    // the number to a floating value on the way would return a neighbour.
    a->FInt64 = -9007199254740993LL;
    a->FComp = 123456789012345LL;
    a->FCurrency = 12345678; // 1234.5678
    a->FSingle = 0.1f;
    a->FDouble = 1e-6;
    a->FExtended = 1.5e20L;
    a->FDate = 45000;
    a->FTime = 0.6041666666666666;
    a->FDateTime = 45000.6041666666666;
    a->FTimeSpan = TMarletTimeSpan(90061001);
    a->FGuid = Guid(G3);
    a->FColor = 0x00FF8040;
    // One string holds a blank and one a quotation mark, so the delimited text has to quote the
    // first and escape the second.
    a->FStrings = QStringList{QStringLiteral("eins"), QStringLiteral("zwei drei"), QStringLiteral("vier\"fünf")};
    a->FBrush.Color = 0x112233;
    a->FBrush.Style = 6;
    a->FPen.Color = 0x445566;
    a->FPen.Mode = 14;
    a->FPen.Style = 2;
    a->FPen.Width = 3;
    a->FFont.Name = QStringLiteral("Liberation Sans");
    a->FFont.Color = 0xFF;
    a->FFont.Size = 11;
    a->FFont.Style = 5;
    a->FMatrix.ChangeDimension(2, 3);
    // Numbers the cells row by row: v = 5 goes to row 4 / 3 = 1, column 4 % 3 = 1.
    for (int v = 1; v <= 6; ++v)
        a->FMatrix.SetValue((v - 1) / 3, (v - 1) % 3, uint32_t(v));
    for (int v : {10, -20, 30})
        a->FIntegers.Add(v);
    a->FSettings->FTitle = QStringLiteral("sub");
    a->FPartner = c; // forward: c is written after a
    a->FFriends->Add(b);
    a->FFriends->Add(c);
    b->FName = QStringLiteral("B");
    c->FName = QStringLiteral("C");
    // Closes a circle, a to c and back to a, so neither item can be read with its partner already
    // complete.
    c->FPartner = a;
    S->FItems->Add(a);
    S->FItems->Add(b);
    S->FItems->Add(c);
    // The order differs from the one in the item list. Chosen is also stored before the items, so
    // both entries refer to objects that have not been read yet.
    S->FChosen->Add(c);
    S->FChosen->Add(a);
}

// Compares field by field what the formats have to keep. Graphics are not compared here and have a
// test of their own.
void ExpectSameItem(const TToyItem* x, const TToyItem* y)
{
    EXPECT_EQ(x->ID(), y->ID());
    EXPECT_EQ(x->FName, y->FName);
    EXPECT_EQ(x->Version(), y->Version());
    EXPECT_DOUBLE_EQ(x->Created(), y->Created());
    EXPECT_EQ(x->FBoolean, y->FBoolean);
    EXPECT_EQ(x->FByte, y->FByte);
    EXPECT_EQ(x->FShortInt, y->FShortInt);
    EXPECT_EQ(x->FWord, y->FWord);
    EXPECT_EQ(x->FSmallInt, y->FSmallInt);
    EXPECT_EQ(x->FLongInt, y->FLongInt);
    EXPECT_EQ(x->FLongWord, y->FLongWord);
    EXPECT_EQ(x->FInt64, y->FInt64);
    EXPECT_EQ(x->FComp, y->FComp);
    EXPECT_EQ(x->FCurrency, y->FCurrency);
    EXPECT_FLOAT_EQ(x->FSingle, y->FSingle);
    EXPECT_DOUBLE_EQ(x->FDouble, y->FDouble);
    EXPECT_DOUBLE_EQ(double(x->FExtended), double(y->FExtended));
    EXPECT_DOUBLE_EQ(x->FDate, y->FDate);
    // The tolerance of 1e-8 days is about 0.86 milliseconds. Times in an XML document are written
    // to the millisecond, so the last bits of the double are not expected back.
    EXPECT_NEAR(x->FTime, y->FTime, 1e-8);
    EXPECT_NEAR(x->FDateTime, y->FDateTime, 1e-8);
    EXPECT_EQ(x->FTimeSpan, y->FTimeSpan);
    EXPECT_EQ(x->FGuid, y->FGuid);
    EXPECT_EQ(x->FColor, y->FColor);
    EXPECT_EQ(x->FStrings, y->FStrings);
    EXPECT_EQ(x->FMatrix.AsDelimitedText(), y->FMatrix.AsDelimitedText());
    EXPECT_EQ(x->FIntegers.AsDelimitedText(), y->FIntegers.AsDelimitedText());
    EXPECT_EQ(x->FBrush, y->FBrush);
    EXPECT_EQ(x->FPen, y->FPen);
    EXPECT_EQ(x->FFont, y->FFont);
    EXPECT_EQ(x->FSettings->FTitle, y->FSettings->FTitle);
    EXPECT_EQ(x->FSettings->ID(), y->FSettings->ID());
    // A missing partner is compared as an empty GUID, so two missing ones match and nothing is
    // read through a null pointer.
    EXPECT_EQ(x->FPartner ? x->FPartner->ID() : TMarletGuid(), y->FPartner ? y->FPartner->ID() : TMarletGuid());
    // Guards the loop below against an index beyond the shorter list. It leaves this function
    // only, and the calling test goes on.
    ASSERT_EQ(x->FFriends->Count(), y->FFriends->Count());
    for (int32_t i = 0; i < x->FFriends->Count(); ++i)
        EXPECT_EQ(x->FFriends->Item(i)->ID(), y->FFriends->Item(i)->ID());
}

// Runs its tests once for each format. It has no storage in the fixture, because the tests need a
// source and a target of their own.
class MarletDataObjectsContract : public ::testing::TestWithParam<Format>
{
protected:
    void SetUp() override { RegisterToyClasses(); }
};

} // namespace

TEST_P(MarletDataObjectsContract, StorageRoundTripKeepsEveryValueAndReference)
{
    // Stamps come from the clock, so a fixed one makes the two saved documents comparable byte by
    // byte.
    platform::ScopedClock clock(45000.25);
    TMarletDataPtr<TToyStorage> source(NewDataObject<TToyStorage>());
    FillToyStorage(source.get());
    const QByteArray image = GetParam().save(source.get());

    TMarletDataPtr<TToyStorage> target(NewDataObject<TToyStorage>());
    target->FItems->Add(NewDataObject<TToyItem>(target.get())); // replaced by the load
    GetParam().load(target.get(), image);

    EXPECT_EQ(target->FSettings->FTitle, source->FSettings->FTitle);
    EXPECT_EQ(target->FSettings->FLimit, 42);
    // The item added before the load must be gone: three are expected, not four.
    ASSERT_EQ(target->FItems->Count(), 3);
    for (int32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ExpectSameItem(static_cast<TToyItem*>(source->FItems->Item(i)), static_cast<TToyItem*>(target->FItems->Item(i)));
        EXPECT_EQ(target->FItems->Item(i)->Owner(), target->FItems);
    }
    auto* a = static_cast<TToyItem*>(target->FItems->Item(0));
    auto* c = static_cast<TToyItem*>(target->FItems->Item(2));
    EXPECT_EQ(a->FPartner, c) << "the forward reference resolved to the object read later";
    EXPECT_EQ(c->FPartner, a);
    EXPECT_EQ(a->FFriends->Item(1), c);
    ASSERT_EQ(target->FChosen->Count(), 2);
    EXPECT_EQ(target->FChosen->Item(0), c);
    EXPECT_EQ(target->PlaceholderCount(), 0u);
    // Saving the loaded storage covers what the field comparison leaves out, such as the stamps of
    // the lists and the order of the entries.
    EXPECT_EQ(GetParam().save(target.get()), image) << "written again, the same document";
}

TEST_P(MarletDataObjectsContract, ReferenceToAMissingObjectStaysAPlaceholderOwnedByTheStorage)
{
    TMarletDataPtr<TToyStorage> source(NewDataObject<TToyStorage>());
    TToyItem* ghost = NewDataObject<TToyItem>(source.get(), Guid(G2));
    ghost->FName = QStringLiteral("ghost");
    source->FChosen->Add(ghost); // referenced, but in no owning list: not stored
    const QByteArray image = GetParam().save(source.get());

    TMarletDataPtr<TToyStorage> target(NewDataObject<TToyStorage>());
    GetParam().load(target.get(), image);
    ASSERT_EQ(target->FChosen->Count(), 1);
    auto* placeholder = dynamic_cast<TToyItem*>(target->FChosen->Item(0));
    // The cast also shows that the placeholder was made with the class named in the reference, not
    // as some neutral object.
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->ID(), Guid(G2));
    EXPECT_TRUE(placeholder->FName.isEmpty()) << "initial values only";
    EXPECT_EQ(placeholder->Owner(), target.get());
    EXPECT_EQ(target->PlaceholderCount(), 1u);
    // The ghost sits in a list that does not own it, so the source storage would not free it
    // through that list.
    ghost->Free();
    // The storage frees the placeholder (the address sanitizer checks it).
}

TEST_P(MarletDataObjectsContract, BadReferencesAndClassesRaiseReaderErrors)
{
    TMarletDataPtr<TToyStorage> source(NewDataObject<TToyStorage>());
    TToyItem* item = NewDataObject<TToyItem>(source.get(), Guid(G1));
    source->FItems->Add(item);
    source->FChosen->Add(item);

    // The settings object carries the ID of the item: a wrong class.
    source->FSettings->ChangeID(Guid(G1));
    const QByteArray wrongClass = GetParam().save(source.get());
    TMarletDataPtr<TToyStorage> target(NewDataObject<TToyStorage>());
    EXPECT_THROW(GetParam().load(target.get(), wrongClass), EMarletException);
    source->FSettings->ChangeID(Guid(G3));

    // An unregistered class name.
    GetDataClassRegistry()->RemoveClass(TToyTiny::StaticDataClass());
    source->FItems->Add(NewDataObject<TToyTiny>(source.get()));
    const QByteArray unknown = GetParam().save(source.get());
    TMarletDataPtr<TToyStorage> other(NewDataObject<TToyStorage>());
    try {
        GetParam().load(other.get(), unknown);
        ADD_FAILURE() << "loaded an unregistered class";
    } catch (const EMarletDataObjectReaderError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Klasse \"Tiny\" wurde nicht registriert."));
    }
    // The registry is shared by the whole process, so the class is put back for the tests that
    // follow.
    GetDataClassRegistry()->AddClass(TToyTiny::StaticDataClass());
}

// The format's name becomes the end of the test name. GoogleTest accepts letters and digits there,
// so a name with blanks or punctuation would not do.
INSTANTIATE_TEST_SUITE_P(Formats, MarletDataObjectsContract, ::testing::ValuesIn(Formats()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Binary form specifics

TEST_F(MarletDataObjects, BinaryImageOfABareStorageIsFortyBytes)
{
    TMarletDataPtr<TBareStorage> bare(NewDataObject<TBareStorage>());
    // Version, changed stamp, empty ChangedBy, created stamp, empty CreatedBy and file version.
    // The storage's ID is not among them: it is not part of the image.
    EXPECT_EQ(SaveBin(bare.get()).size(), 8 + 8 + 4 + 8 + 4 + 8);
}

TEST_F(MarletDataObjects, BinaryReaderHandlesDamagedAndUnusualImages)
{
    FillToyStorage(Storage.get());
    const QByteArray image = SaveBin(Storage.get());

    // Every truncation fails with an error, never a crash or a hang.
    for (int cut : {0, 5, 39, 60, int(image.size()) / 2, int(image.size()) - 1}) {
        SCOPED_TRACE(cut);
        TMarletDataPtr<TToyStorage> target(NewDataObject<TToyStorage>());
        EXPECT_THROW(LoadBin(target.get(), image.left(cut)), EMarletException);
    }

    // Not recursive: a list is its ID alone, and reading keeps its items.
    TMarletMemoryStream stream;
    {
        // The last argument turns recursion off. The list then takes 16 bytes, the size of a GUID,
        // with no count behind it.
        TMarletDataObjectBinWriter writer(Storage.get(), stream, false);
        writer.WriteDataList(QStringLiteral("Items"), Storage->FItems);
    }
    EXPECT_EQ(stream.Size(), 16);
    TMarletDataPtr<TToyList> list(NewDataList<TToyList>(Storage.get(), true));
    list->Add(NewDataObject<TToyItem>(Storage.get()));
    stream.SetPosition(0);
    {
        TMarletDataObjectBinReader reader(Storage.get(), stream, false);
        reader.ReadDataList(QStringLiteral("Items"), list.get());
    }
    EXPECT_EQ(list->ID(), Storage->FItems->ID());
    // The ID has been taken over, but the item that was in the list before is still there.
    EXPECT_EQ(list->Count(), 1);
}

TEST_F(MarletDataObjects, BinaryReaderOfAnImageInMemoryStopsRightBehindIt)
{
    // The image read in place from the stream's block, with bytes behind it
    // that the next reader takes from where this one ended; equal short
    // strings come back equal (they are shared), a long one whole.
    FillToyStorage(Storage.get());
    const QString longName(300, QLatin1Char('x'));
    Storage->FItems->Add(NewItem(longName));
    Storage->FItems->Add(NewItem(QStringLiteral("Kurz")));
    Storage->FItems->Add(NewItem(QStringLiteral("Kurz")));
    const QByteArray image = SaveBin(Storage.get());
    TMarletMemoryStream stream;
    stream.WriteBuffer(image.constData(), image.size());
    stream.WriteBuffer("TAIL", 4);
    stream.SetPosition(0);
    TMarletDataPtr<TToyStorage> target(NewDataObject<TToyStorage>());
    target->LoadFromBinStream(stream);
    // Reading ahead must not show: the position is the end of the image, so the next reader starts
    // at its own first byte.
    EXPECT_EQ(stream.Position(), image.size());
    char tail[4] = {};
    EXPECT_EQ(stream.Read(tail, 4), 4);
    EXPECT_EQ(QByteArray(tail, 4), QByteArray("TAIL"));
    EXPECT_EQ(Names(target->FItems), Names(Storage->FItems));
    // Saving again gives the same image, so sharing equal strings has not mixed up the values.
    EXPECT_EQ(SaveBin(target.get()), image);
}

TEST_F(MarletDataObjects, BinaryReaderReadsStringsOfEveryLengthFromMemoryAndFromAFile)
{
    // Strings up to 32 units are read where they stand in an image in
    // memory; the lengths around that bound, the empty string and repeated
    // names must read alike from memory and from a file.
    const QList<QString> names = {QString(),
                                  QStringLiteral("A"),
                                  QString(31, QLatin1Char('b')),
                                  QString(32, QLatin1Char('c')),
                                  QString(33, QLatin1Char('d')),
                                  QString(32, QLatin1Char('c')),
                                  QStringLiteral("\u00c4rger \u00fcber \u00df"),
                                  QString(300, QLatin1Char('e')),
                                  QStringLiteral("A")};
    for (const QString& name : names)
        Storage->FItems->Add(NewItem(name));
    // One image serves both ways of reading, so a difference can only come from the reader's
    // source.
    const QByteArray image = SaveBin(Storage.get());
    const QString expected = Names(Storage->FItems);

    TMarletDataPtr<TToyStorage> fromMemory(NewDataObject<TToyStorage>());
    LoadBin(fromMemory.get(), image);
    EXPECT_EQ(Names(fromMemory->FItems), expected);
    EXPECT_EQ(SaveBin(fromMemory.get()), image);

    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("image.bin"));
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(image);
    // Closing writes out what QFile still holds in its buffer; without it the reader below could
    // see a short file.
    file.close();
    TMarletDataPtr<TToyStorage> fromFile(NewDataObject<TToyStorage>());
    {
        // The block ends the stream's life before the loaded names are checked, so the strings
        // must not depend on the open file.
        TMarletFileStream stream(fileName, TMarletFileOpenMode::fomOpenRead, TMarletFileAccessMode::famShareDenyNone);
        fromFile->LoadFromBinStream(stream);
    }
    EXPECT_EQ(Names(fromFile->FItems), expected);
    EXPECT_EQ(SaveBin(fromFile.get()), image);
    // The next loop indexes both lists together, so they have to be equally long.
    ASSERT_EQ(fromFile->FItems->Count(), names.size());
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ(static_cast<TToyItem*>(fromFile->FItems->Item(i))->FName.size(), names[i].size()) << i;
}

TEST_F(MarletDataObjects, ObjectsFreedOneByOneLeaveTheOthersIntact)
{
    // Items and lists (two sizes) made, every third freed and made again:
    // the live objects never share memory and keep their values.
    const size_t registered = Storage->ObjectRegistry()->Count();
    std::vector<TToyItem*> items;
    std::vector<TMarletDataList*> lists;
    for (int i = 0; i < 300; ++i) {
        items.push_back(NewItem(QString::number(i)));
        // Lists without a storage are never registered. They are here to mix blocks of a second
        // size in with the items.
        lists.push_back(NewDataList<TToyList>(nullptr, false));
    }
    for (size_t i = 0; i < items.size(); i += 3) {
        items[i]->Free();
        lists[i]->Free();
        // Nulled at once, so a freed pointer cannot be used by mistake before its place is filled
        // again.
        items[i] = nullptr;
        lists[i] = nullptr;
    }
    for (size_t i = 0; i < items.size(); i += 3) {
        items[i] = NewItem(QStringLiteral("neu %1").arg(i));
        lists[i] = NewDataList<TToyList>(nullptr, false);
    }
    // An insert reports false for an address that is already in the set. Items and lists share one
    // set, so an item at the address of a list would be noticed as well.
    std::set<const void*> places;
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_TRUE(places.insert(items[i]).second) << i;
        EXPECT_TRUE(places.insert(lists[i]).second) << i;
        // Indexes divisible by three were made again and carry the new name, while the others must
        // still have the number given in the first loop.
        const QString name = i % 3 == 0 ? QStringLiteral("neu %1").arg(i) : QString::number(i);
        EXPECT_EQ(items[i]->FName, name);
        EXPECT_EQ(Storage->ObjectRegistry()->GetObject(items[i]->ID()), items[i]);
        EXPECT_EQ(lists[i]->Count(), 0);
    }
    for (size_t i = 0; i < items.size(); ++i) {
        items[i]->Free();
        lists[i]->Free();
    }
    // Each item has also registered parts of its own, so an equal count shows that those left
    // together with it.
    EXPECT_EQ(Storage->ObjectRegistry()->Count(), registered);
}

TEST_F(MarletDataObjects, BinaryReaderAddsAnItemStoredTwiceOnceAndRefusesASecondOwner)
{
    TToyItem* item = NewItem(QStringLiteral("A"));
    Storage->FItems->Add(item);
    TMarletMemoryStream stream;
    {
        TMarletDataObjectBinWriter writer(Storage.get(), stream, true);
        // Builds the image of a list by hand, in the order the reader expects: the list's ID, its
        // base properties, the number of entries and the entries. The count is 2 and the same item
        // is written for both.
        writer.WriteGuid(QString(), Guid(G2));
        Storage->FItems->TMarletDataAbstractObject::WriteProperties(writer);
        writer.WriteLongInt(QString(), 2);
        writer.WriteDataObject(QStringLiteral("Item"), item);
        writer.WriteDataObject(QStringLiteral("Item"), item);
    }
    const QByteArray image = stream.ToByteArray();
    // Each call copies the image into a fresh stream, so the second read does not begin where the
    // first one ended.
    auto read = [&](TMarletDataList* AList) {
        TMarletMemoryStream in;
        in.WriteBuffer(image.constData(), image.size());
        in.SetPosition(0);
        TMarletDataObjectBinReader reader(Storage.get(), in, true);
        // The item with this ID is still registered in the storage, and the reader works on that
        // object and does not make another. That is why its owner matters below.
        reader.SetMode(TMarletDataObjectReaderMode::dormOverwrite);
        reader.ReadDataList(QStringLiteral("Items"), AList);
    };
    TMarletDataPtr<TToyList> refs(NewDataList<TToyList>(Storage.get(), false));
    read(refs.get());
    EXPECT_EQ(refs->Count(), 1) << "stored twice, added once";
    EXPECT_TRUE(refs->FHooks.isEmpty()) << "no insert hooks in the binary reader";

    TMarletDataPtr<TToyList> owner(NewDataList<TToyList>(Storage.get(), true));
    EXPECT_THROW(read(owner.get()), EMarletDataObjectError) << "the item has an owning list already";
    // The refused read has not changed hands: the item still belongs to the list it was in.
    EXPECT_EQ(item->Owner(), Storage->FItems);
}

// ---------------------------------------------------------------------------
// Golden documents

namespace {

// The toy storage with every ID fixed, at a fixed clock.
void FillGoldenStorage(TToyStorage* S)
{
    // Fixes the IDs that FillToyStorage leaves to chance, so the document can be compared with a
    // stored one.
    FillToyStorage(S);
    S->FSettings->ChangeID(Guid("{00000000-0000-0000-0000-0000000000A1}"));
    S->FItems->ChangeID(Guid("{00000000-0000-0000-0000-0000000000B1}"));
    S->FChosen->ChangeID(Guid("{00000000-0000-0000-0000-0000000000B2}"));
    for (int32_t i = 0; i < 3; ++i) {
        auto* item = static_cast<TToyItem*>(S->FItems->Item(i));
        // Item 0 gets settings A2 and friends B3, item 2 gets A4 and B5. A1, B1 and B2 were given
        // to the storage's own settings and lists above. The hand-built image below uses the same
        // numbering.
        item->FSettings->ChangeID(Guid(QStringLiteral("{00000000-0000-0000-0000-0000000000A%1}").arg(i + 2).toLatin1()));
        item->FFriends->ChangeID(Guid(QStringLiteral("{00000000-0000-0000-0000-0000000000B%1}").arg(i + 3).toLatin1()));
    }
}

QByteArray ReadFixture(const QString& AName)
{
    QFile file(testsupport::DataPath(AName));
    // A missing fixture is reported here, and the function still returns, with empty bytes, so the
    // comparison in the test fails as well.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << AName.toStdString();
    return file.readAll();
}

// Little-endian values, for the hand-built binary image.
struct TImage
{
    QByteArray B;
    // Appends the first size bytes of the value as they lie in memory, which is little-endian only
    // on a machine of that kind. The size is given for long double: ten bytes hold the value, and
    // the padding behind them must not be written.
    template <class T>
    TImage& Raw(T v, int size = sizeof(T))
    {
        B.append(reinterpret_cast<const char*>(&v), size);
        return *this;
    }
    TImage& U8(int v) { return Raw(uint8_t(v)); }
    TImage& I16(int v) { return Raw(int16_t(v)); }
    // Takes the wide type so that sizes and unsigned constants can be passed without a cast, and
    // keeps the lower 32 bits.
    TImage& I32(int64_t v) { return Raw(int32_t(v)); }
    TImage& I64(int64_t v) { return Raw(int64_t(v)); }
    TImage& F64(double v) { return Raw(v); }
    // The count in front is in UTF-16 units, not bytes: "sub" is written as 3 followed by six
    // bytes. An empty string is the count 0 alone.
    TImage& Str(const QString& s)
    {
        I32(s.size());
        B.append(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
        return *this;
    }
    TImage& Id(const char* text)
    {
        // Data1 to Data3 little-endian, Data4 as written.
        const QString hex = QString::fromLatin1(text).remove(QLatin1Char('{')).remove(QLatin1Char('}')).remove(QLatin1Char('-'));
        const QByteArray b = QByteArray::fromHex(hex.toLatin1());
        // The index list reverses the first group of four bytes and the two groups of two. The
        // remaining eight follow in their order.
        for (int i : {3, 2, 1, 0, 5, 4, 7, 6})
            B.append(b[i]);
        B.append(b.mid(8));
        return *this;
    }
    // Version, Changed, ChangedBy, Created, CreatedBy.
    TImage& Base(double stamp) { return I64(0).F64(stamp).Str(QString()).F64(stamp).Str(QString()); }
};

const char* const IA1 = "{00000000-0000-0000-0000-0000000000A1}";

} // namespace

TEST_F(MarletDataObjects, ToyStorageWritesTheGoldenXmlDocumentAndReadsItBack)
{
    platform::ScopedClock clock(45000.25);
    TMarletDataPtr<TToyStorage> source(NewDataObject<TToyStorage>());
    FillGoldenStorage(source.get());
    const QByteArray golden = ReadFixture(QStringLiteral("dataobjects/toy-storage.xml"));
    const QByteArray written = SaveXml(source.get());
    // Compared as text, so a failure prints readable lines. The test of the first bytes follows
    // separately.
    EXPECT_EQ(QString::fromUtf8(written), QString::fromUtf8(golden));
    // A document starts with the UTF-8 byte order mark, in front of the XML declaration.
    EXPECT_TRUE(written.startsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n<Storage>\n"));

    TMarletDataPtr<TToyStorage> target(NewDataObject<TToyStorage>());
    LoadXml(target.get(), golden);
    ASSERT_EQ(target->FItems->Count(), 3);
    for (int32_t i = 0; i < 3; ++i)
        ExpectSameItem(static_cast<TToyItem*>(source->FItems->Item(i)), static_cast<TToyItem*>(target->FItems->Item(i)));
    EXPECT_EQ(static_cast<TToyItem*>(target->FItems->Item(0))->FName, QStringLiteral("Ännchen\r\nzwei Zeilen"));
    // Seven is the number of list additions in FillToyStorage: two friends, three items and two
    // chosen ones. The plain field assignments do not raise it.
    EXPECT_EQ(target->FileVersion(), 7);
    // The lists' own IDs are not in the document; everything else is.
    target->FItems->ChangeID(source->FItems->ID());
    EXPECT_EQ(SaveXml(target.get()), golden);
}

TEST_F(MarletDataObjects, ToyStorageWritesTheGoldenBinaryImage)
{
    // The same instant as in the XML test, because it appears in the stamp of each object and
    // list.
    platform::ScopedClock clock(45000.25);
    TMarletDataPtr<TToyStorage> source(NewDataObject<TToyStorage>());
    FillGoldenStorage(source.get());
    const double t = 45000.25;

    TImage x;
    x.Base(t).I64(7);                                                                  // storage
    // An object starts with a byte 1 for present, then its public class name and its ID, and its
    // properties follow directly.
    x.U8(1).Str(QStringLiteral("ToySettings")).Id(IA1).Base(t).Str(QStringLiteral("Plan <2026> & \"more\"")).I32(42);
    x.Id("{00000000-0000-0000-0000-0000000000B2}").Base(t).I32(2);                    // Chosen
    // An entry that only refers to an object has the same three parts and no properties. The
    // reader learns what c and a contain only when it reaches the item list below.
    x.U8(1).Str(QStringLiteral("ToyItem")).Id(G3).U8(1).Str(QStringLiteral("ToyItem")).Id(G1);
    x.Id("{00000000-0000-0000-0000-0000000000B1}").Base(t).I32(3);                    // Items
    // Writes the head of one item; the caller adds its name and values, and tail adds the end.
    auto item = [&](const char* id, int n) -> TImage& {
        x.U8(1).Str(QStringLiteral("ToyItem")).Id(id).Base(t);
        (void)n;
        return x;
    };
    // Writes the settings, the partner and the friends of item n. The IDs follow the numbering of
    // FillGoldenStorage, A(n + 2) and B(n + 3). A missing partner is the single byte 0, with
    // neither class nor ID behind it.
    auto tail = [&](int n, const char* partner, std::vector<const char*> friends) {
        x.U8(1).Str(QStringLiteral("ToySettings"))
            .Id(QStringLiteral("{00000000-0000-0000-0000-0000000000A%1}").arg(n + 2).toLatin1().constData())
            .Base(t).Str(n == 0 ? QStringLiteral("sub") : QString()).I32(0);
        if (partner)
            x.U8(1).Str(QStringLiteral("ToyItem")).Id(partner);
        else
            x.U8(0);
        x.Id(QStringLiteral("{00000000-0000-0000-0000-0000000000B%1}").arg(n + 3).toLatin1().constData()).Base(t);
        x.I32(int(friends.size()));
        for (const char* f : friends)
            x.U8(1).Str(QStringLiteral("ToyItem")).Id(f);
    };
    // The fields of an item whose name is its only set value. This pins down the initial values
    // too, such as the colour 0x1FFFFFFF, the white brush and the pen of width 1.
    auto plain = [&](const QString& name) {
        x.Str(name).U8(0).U8(0).U8(0).I16(0).I16(0).I32(0).I32(0).I64(0).I64(0).I64(0).Raw(0.0f).F64(0);
        x.Raw(0.0L, 10).F64(0).F64(0).F64(0).I64(0).Id("{00000000-0000-0000-0000-000000000000}").I32(0x1FFFFFFF);
        x.I32(0).I32(0).I32(0).I32(0);                            // no strings, 0 x 0 matrix, no integers
        x.I32(0x00FFFFFF).U8(0);                                  // brush
        x.I32(0).U8(4).U8(0).I32(1);                              // pen
        x.Str(QString()).I32(0).I32(8).U8(0);                     // font
        x.I32(0);                                                 // no graphic
    };
    // The negative arguments give the same bits as the unsigned fields: -1 in 16 bits is 65535, -1
    // in 32 bits is 4294967295, and the byte 0x80 is -128.
    item(G1, 0).Str(QStringLiteral("Ännchen\r\nzwei Zeilen")).U8(1).U8(255).U8(0x80).I16(-1).I16(-32768);
    x.I32(INT32_MIN).I32(-1).I64(-9007199254740993LL).I64(123456789012345LL).I64(12345678).Raw(0.1f).F64(1e-6);
    x.Raw(1.5e20L, 10).F64(45000).F64(0.6041666666666666).F64(45000.6041666666666).I64(90061001).Id(G3).I32(0x00FF8040);
    x.I32(3).Str(QStringLiteral("eins")).Str(QStringLiteral("zwei drei")).Str(QStringLiteral("vier\"fünf"));
    // The matrix is stored as its two dimensions, 2 and 3, and then the six cells row by row.
    x.I32(2).I32(3).I32(1).I32(2).I32(3).I32(4).I32(5).I32(6);
    x.I32(3).I32(10).I32(-20).I32(30);
    x.I32(0x112233).U8(6).I32(0x445566).U8(14).U8(2).I32(3).Str(QStringLiteral("Liberation Sans")).I32(255).I32(11).U8(5);
    x.I32(0);
    tail(0, G3, {G2, G3});
    item(G2, 1);
    plain(QStringLiteral("B"));
    tail(1, nullptr, {});
    item(G3, 2);
    plain(QStringLiteral("C"));
    tail(2, G1, {});

    const QByteArray written = SaveBin(source.get());
    // Compared as spaced hex, so a failure shows the first differing byte.
    EXPECT_EQ(written.toHex(' '), x.B.toHex(' '));
    // Ties the stored file to the same image, so the hand-built bytes, the writer and the file
    // must agree. A change to the format has to update both.
    EXPECT_EQ(written, ReadFixture(QStringLiteral("dataobjects/toy-storage.bin")));

    TMarletDataPtr<TToyStorage> target(NewDataObject<TToyStorage>());
    LoadBin(target.get(), x.B);
    EXPECT_EQ(SaveBin(target.get()), x.B);
}

// ---------------------------------------------------------------------------
// XML reader rules

namespace {

QByteArray Document(const char* ABody)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n<Storage>") + ABody + "</Storage>";
}

// The outer Items element is the storage's list, with its stamp, and the inner one holds its
// entries. The ID is the one of G1.
const char* const ItemHead = "<Items><Changed>2023-03-15T06:00:00.000Z</Changed><Items>"
                             "<Item Class=\"ToyItem\" ID=\"{00112233-4455-6677-8899-AABBCCDDEEFF}\">";
const char* const ItemTail = "</Item></Items></Items>";

// Places the given fields inside the single item of a document. Name is the one element an item
// must have, so cases about other fields begin with an empty Name.
QByteArray ItemDocument(const char* AFields)
{
    return Document((QByteArray(ItemHead) + AFields + ItemTail).constData());
}

} // namespace

TEST_F(MarletDataObjects, XmlReaderTakesElementsInAnyOrderAndDefaultsForMissingOnes)
{
    // Each case is the content of one item and the check of the object read from it.
    struct Case
    {
        const char* what;
        const char* fields;
        std::function<void(const TToyItem*)> check;
    };
    const Case cases[] = {
        {"other order, unknown elements, defaults",
         "<Unknown><Deep>1</Deep></Unknown><LongInt>7</LongInt><Name>N</Name><Byte>3</Byte>",
         [](const TToyItem* i) {
             EXPECT_EQ(i->FName, QStringLiteral("N"));
             EXPECT_EQ(i->FLongInt, 7);
             EXPECT_EQ(i->FByte, 3);
             // Elements that are missing give the field its initial value, here the colour
             // constant and not zero.
             EXPECT_EQ(i->FColor, 0x1FFFFFFF);
             EXPECT_FALSE(i->FBoolean);
             EXPECT_TRUE(i->FStrings.isEmpty());
         }},
        {"the first of a name counts, wherever the others stand",
         "<LongInt>1</LongInt><Name>A</Name><LongInt>2</LongInt><Byte>3</Byte><Name>B</Name><Byte>4</Byte>",
         [](const TToyItem* i) {
             // A repeated element must not overwrite the earlier value, even if other elements
             // stand in between. The second Name, LongInt and Byte are passed over.
             EXPECT_EQ(i->FLongInt, 1);
             EXPECT_EQ(i->FName, QStringLiteral("A"));
             EXPECT_EQ(i->FByte, 3);
         }},
        {"a text of white space only is no text, any other keeps its blanks",
         "<Name> \t\r\n </Name><LongInt> 7 </LongInt><Strings>\n</Strings>",
         [](const TToyItem* i) {
             // White space alone gives an empty name, while blanks around a number are accepted.
             EXPECT_EQ(i->FName, QString());
             EXPECT_EQ(i->FLongInt, 7);
             EXPECT_TRUE(i->FStrings.isEmpty());
         }},
        {"booleans are true for any non-zero number", "<Name/><Boolean>5</Boolean>",
         [](const TToyItem* i) { EXPECT_TRUE(i->FBoolean); }},
        {"boolean 256", "<Name/><Boolean>256</Boolean>", [](const TToyItem* i) { EXPECT_TRUE(i->FBoolean); }},
        {"boolean 0", "<Name/><Boolean>0</Boolean>", [](const TToyItem* i) { EXPECT_FALSE(i->FBoolean); }},
        {"decimal comma", "<Name/><Double>1,5</Double><Single>1.5</Single><Extended>-2,25</Extended>",
         [](const TToyItem* i) {
             // Both decimal separators are read, in each of the three floating types.
             EXPECT_EQ(i->FDouble, 1.5);
             EXPECT_EQ(i->FSingle, 1.5f);
             EXPECT_EQ(double(i->FExtended), -2.25);
         }},
        {"the whole unsigned range", "<Name/><LongWord>4294967295</LongWord>",
         [](const TToyItem* i) { EXPECT_EQ(i->FLongWord, 4294967295u); }},
        {"negative long word of older documents", "<Name/><LongWord>-1</LongWord>",
         [](const TToyItem* i) { EXPECT_EQ(i->FLongWord, 4294967295u); }},
        {"comp and currency round", "<Name/><Comp>2.5</Comp><Currency>0.00005</Currency>",
         [](const TToyItem* i) {
             // Halves go to the even neighbour: 2.5 becomes 2, not 3. Currency counts
             // ten-thousandths, so 0.00005 is half a unit and becomes 0.
             EXPECT_EQ(i->FComp, 2);
             EXPECT_EQ(i->FCurrency, 0);
         }},
        {"a zone suffix is ignored", "<Name/><DateTime>2023-03-15T14:30:00.000+02:00</DateTime>",
         [](const TToyItem* i) { EXPECT_NEAR(i->FDateTime, 45000.6041666667, 1e-9); }},
        {"strings split at blanks outside quotes", "<Name/><Strings> a, b c ,\"d e\",</Strings>",
         [](const TToyItem* i) {
             // Commas and blanks both separate, and several in a row count once around a comma.
             // Inside quotes a blank belongs to the string, and the comma at the end opens one
             // last, empty string.
             EXPECT_EQ(i->FStrings, (QStringList{"a", "b", "c", "d e", ""}));
         }},
        {"graphic of size 0", "<Name/><Graphic Size=\"0\"/>", [](const TToyItem* i) { EXPECT_EQ(i->FGraphic, nullptr); }},
        {"an empty list element", "<Name/><Friends><Items/></Friends>",
         [](const TToyItem* i) { EXPECT_EQ(i->FFriends->Count(), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMarletDataPtr<TToyStorage> target(NewDataObject<TToyStorage>());
        LoadXml(target.get(), ItemDocument(c.fields));
        ASSERT_EQ(target->FItems->Count(), 1);
        c.check(static_cast<TToyItem*>(target->FItems->Item(0)));
    }
}

TEST_F(MarletDataObjects, XmlReaderReadsTheWrittenDateFormsByTheCalendar)
{
    // Day 0 is 30 December 1899; 2000 is a leap year, 1900 is none. A
    // negative date counts its time away from day 0 as well.
    struct Case
    {
        // The text goes into a Date and a DateTime element of the same item, so each line checks
        // both ways of reading it.
        const char* text;
        double dateTime; // as a date-time
        double date;     // as a date
    };
    // The whole part is the day and the size of the fraction is the time: noon on 1 January 1900
    // is 2.5. Before day 0 the time is counted away from zero, so six o'clock on 29 December 1899
    // is -(1 + 0.25) = -1.25 and not -0.75. As a date the time is dropped, so 36585.75 gives
    // 36585.
    const Case cases[] = {
        {"1899-12-30T00:00:00.000Z", 0, 0},
        {"1900-01-01T12:00:00.000Z", 2.5, 2},
        {"1900-03-01T00:00:00.000Z", 61, 61},
        {"2000-01-01T06:00:00.000Z", 36526.25, 36526},
        {"2000-02-29T18:00:00.000Z", 36585.75, 36585},
        {"2000-03-01T00:00:00.000Z", 36586, 36586},
        {"2023-03-15T14:30:00.000Z", 45000 + 52200000.0 / 86400000, 45000},
        {"1899-12-29T06:00:00.000Z", -1.25, -1},
        {"0001-01-01T00:00:00.000Z", -693593, -693593},
        {"9999-12-31T23:59:59.999Z", 2958465 + 86399999.0 / 86400000, 2958465},
        {"2000-02-29", 36585, 36585},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QByteArray fields = QByteArray("<Name/><Date>") + c.text + "</Date><DateTime>" + c.text + "</DateTime>";
        TMarletDataPtr<TToyStorage> target(NewDataObject<TToyStorage>());
        LoadXml(target.get(), ItemDocument(fields.constData()));
        ASSERT_EQ(target->FItems->Count(), 1);
        const auto* item = static_cast<TToyItem*>(target->FItems->Item(0));
        EXPECT_DOUBLE_EQ(item->FDateTime, c.dateTime);
        EXPECT_DOUBLE_EQ(item->FDate, c.date);
    }

    // One document with texts again and again: each item has its own.
    {
        // Equal texts stand next to each other and again further on, mixed with one that differs
        // in the time and one that differs in the day. A reader that remembers the last text must
        // notice both kinds of change.
        const char* const texts[] = {"2000-01-01T06:00:00.000Z", "2000-01-01T06:00:00.000Z", "2000-01-01T18:00:00.000Z",
                                     "2000-01-01T06:00:00.000Z", "2000-01-02T06:00:00.000Z", "2000-01-01T06:00:00.000Z"};
        const double values[] = {36526.25, 36526.25, 36526.75, 36526.25, 36527.25, 36526.25};
        QByteArray items;
        // The index becomes the last digit of the ID, so this form has room for nine items at
        // most.
        for (size_t i = 0; i < std::size(texts); ++i)
            items += QStringLiteral("<Item Class=\"ToyItem\" ID=\"{00000000-0000-0000-0000-00000000000%1}\"><Name/>"
                                    "<DateTime>%2</DateTime></Item>")
                         .arg(i + 1)
                         .arg(QLatin1String(texts[i]))
                         .toLatin1();
        TMarletDataPtr<TToyStorage> target(NewDataObject<TToyStorage>());
        LoadXml(target.get(), Document(("<Items><Items>" + items + "</Items></Items>").constData()));
        ASSERT_EQ(target->FItems->Count(), int32_t(std::size(texts)));
        for (size_t i = 0; i < std::size(texts); ++i)
            EXPECT_DOUBLE_EQ(static_cast<TToyItem*>(target->FItems->Item(int32_t(i)))->FDateTime, values[i]) << i;
    }

    // The same bytes as a text and as a CDATA section are different texts:
    // the reference is resolved in the one and stands in the other.
    {
        // The reference &#50; is the digit 2, so as normal text this reads 2000-01-01T06:00:00Z.
        // In a CDATA section it stays as it is and is no date, and the message then quotes it
        // unchanged.
        const char* const bytes = "&#50;000-01-01T06:00:00Z";
        const QByteArray items =
            QStringLiteral("<Item Class=\"ToyItem\" ID=\"{00000000-0000-0000-0000-000000000001}\"><Name/>"
                           "<DateTime>%1</DateTime></Item>"
                           "<Item Class=\"ToyItem\" ID=\"{00000000-0000-0000-0000-000000000002}\"><Name/>"
                           "<DateTime><![CDATA[%1]]></DateTime></Item>")
                .arg(QLatin1String(bytes))
                .toLatin1();
        TMarletDataPtr<TToyStorage> target(NewDataObject<TToyStorage>());
        try {
            LoadXml(target.get(), Document(("<Items><Items>" + items + "</Items></Items>").constData()));
            ADD_FAILURE() << "no error";
        } catch (const EMarletException& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("\"%1\" ist kein gültiger Datumswert.").arg(QLatin1String(bytes)));
        }
        TMarletDataPtr<TToyStorage> single(NewDataObject<TToyStorage>());
        LoadXml(single.get(), ItemDocument((QByteArray("<Name/><DateTime>") + bytes + "</DateTime>").constData()));
        // The normal text on its own loads, which shows that the error above came from the CDATA
        // item.
        EXPECT_DOUBLE_EQ(static_cast<TToyItem*>(single->FItems->Item(0))->FDateTime, 36526.25);
    }

    // Texts of the written form that name no day or time fail with the
    // message of the text and of what it should have been.
    const char* const badDates[] = {"2023-02-29T00:00:00.000Z", "1900-02-29T00:00:00.000Z", "0000-01-01T00:00:00.000Z",
                                    "2023-00-10T00:00:00.000Z", "2023-13-01T00:00:00.000Z", "2023-04-31T00:00:00.000Z",
                                    "2023-1a-01T00:00:00.000Z", "2023-01-00T00:00:00.000Z", "2023-01-32"};
    // The first values beyond the range in hours, minutes and seconds, and a letter within the
    // milliseconds.
    const char* const badTimes[] = {"2023-01-01T24:00:00.000Z", "2023-01-01T12:60:00.000Z", "2023-01-01T12:00:60.000Z",
                                    "2023-01-01T12:00:00.0x0Z"};
    // Returns the message of the error, or "no error" if the document loads, so an accepted text
    // shows up as a plain difference.
    const auto failure = [](const char* AText) {
        TMarletDataPtr<TToyStorage> target(NewDataObject<TToyStorage>());
        try {
            LoadXml(target.get(), ItemDocument((QByteArray("<Name/><DateTime>") + AText + "</DateTime>").constData()));
        } catch (const EMarletException& e) {
            return e.Message();
        }
        return QStringLiteral("no error");
    };
    for (const char* text : badDates)
        EXPECT_EQ(failure(text), QStringLiteral("\"%1\" ist kein gültiger Datumswert.").arg(QLatin1String(text)));
    for (const char* text : badTimes)
        EXPECT_EQ(failure(text), QStringLiteral("\"%1\" ist kein gültiger Zeitwert.").arg(QLatin1String(text)));
}

TEST_F(MarletDataObjects, XmlReaderReadsGuidsOfEitherCaseAndRefusesOtherDigits)
{
    // Loads a document with this one GUID and returns the value read. Errors of the load go
    // through to the caller, which the refusal checks below need.
    const auto read = [](const std::string& AText) {
        TMarletDataPtr<TToyStorage> target(NewDataObject<TToyStorage>());
        LoadXml(target.get(), ItemDocument(("<Name/><Guid>" + AText + "</Guid>").c_str()));
        return static_cast<TToyItem*>(target->FItems->Item(0))->FGuid;
    };
    const std::string plain = "{0123ABCD-4567-89EF-A1B2-C3D4E5F6A7B8}";
    EXPECT_EQ(read(plain), Guid(plain.c_str()));
    EXPECT_EQ(read("{0123abcd-4567-89ef-a1b2-c3d4e5f6a7b8}"), Guid(plain.c_str()));
    // Each digit position on its own: the ends of the digit ranges read, the
    // characters beside them are refused.
    for (size_t at = 1; at < 37; ++at) {
        if (plain[at] == '-')
            continue;
        for (const char digit : std::string("09AFaf")) {
            std::string text = plain;
            text[at] = digit;
            SCOPED_TRACE(text);
            EXPECT_EQ(read(text), Guid(text.c_str()));
        }
        // The neighbours of the three digit ranges, then a blank and two bytes outside them. 0xB0
        // is the digit 0 with the top bit set, so a check that drops that bit would take it for a
        // digit.
        for (const char other : std::string("/:@G`g \x7F\xB0")) {
            std::string text = plain;
            text[at] = other;
            SCOPED_TRACE(text);
            EXPECT_THROW(read(text), EMarletException);
        }
    }
}

TEST_F(MarletDataObjects, XmlReaderErrorsNameTheElementPath)
{
    struct Case
    {
        const char* what;
        QByteArray document;
        const char* message;
    };
    // The path ends at the element being read when something was missing in it. A missing ID is
    // reported for the Item itself. A missing Class is reported for the Items around it, since
    // without a class no object has been begun. Errors about the class name carry no path.
    const Case cases[] = {
        {"missing required element", ItemDocument("<Byte>1</Byte>"),
         "Knoten /Storage/Items/Items/Item konnte nicht gelesen werden: XML-Tag \"Name\" erwartet."},
        {"list without Items", Document("<Items><Changed>2023-03-15T06:00:00.000Z</Changed></Items>"),
         "Knoten /Storage/Items konnte nicht gelesen werden: XML-Tag \"Items\" erwartet."},
        {"object without Class", Document("<Items><Items><Item ID=\"{00112233-4455-6677-8899-AABBCCDDEEFF}\"/></Items></Items>"),
         "Knoten /Storage/Items/Items konnte nicht gelesen werden: XML-Attribut \"Class\" erwartet."},
        {"object without ID", Document("<Items><Items><Item Class=\"ToyItem\"/></Items></Items>"),
         "Knoten /Storage/Items/Items/Item konnte nicht gelesen werden: XML-Attribut \"ID\" erwartet."},
        {"empty class name", Document("<Items><Items><Item Class=\"\" ID=\"{00112233-4455-6677-8899-AABBCCDDEEFF}\"/></Items></Items>"),
         "Kein Klassenname gefunden."},
        {"unknown class", Document("<Chosen><Items><Item Class=\"Nope\" ID=\"{00112233-4455-6677-8899-AABBCCDDEEFF}\"/></Items></Chosen>"),
         "Klasse \"Nope\" wurde nicht registriert."},
        {"graphic without Size", ItemDocument("<Name/><Graphic>AAAA</Graphic>"),
         "Knoten /Storage/Items/Items/Item konnte nicht gelesen werden: XML-Attribut \"Size\" erwartet."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMarletDataPtr<TToyStorage> target(NewDataObject<TToyStorage>());
        try {
            LoadXml(target.get(), c.document);
            // Reached only if the load succeeded, and then the test fails even though no message
            // was compared.
            ADD_FAILURE() << "no error";
        } catch (const EMarletDataObjectReaderError& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.message));
        }
    }

    // Malformed documents, numbers, GUIDs and IDs owned twice.
    const QByteArray bad[] = {
        QByteArray("<Storage><Items>"),
        QByteArray(""),
        QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\"?><Storage><FileVersion>x</FileVersion></Storage>"),
        ItemDocument("<Name/><LongInt>99999999999</LongInt>"),
        ItemDocument("<Name/><Guid>{nope}</Guid>"),
        ItemDocument("<Name/><Date>2023-13-45</Date>"),
        Document("<Items><Items><Item Class=\"ToyItem\" ID=\"{00112233-4455-6677-8899-AABBCCDDEEFF}\"><Name/></Item>"
                 "<Item Class=\"ToyItem\" ID=\"{00112233-4455-6677-8899-AABBCCDDEEFF}\"><Name/></Item></Items></Items>"),
        // One sub-object named by two items: it would have two owners.
        Document("<Items><Items><Item Class=\"ToyItem\" ID=\"{00112233-4455-6677-8899-AABBCCDDEEFF}\"><Name/>"
                 "<Settings Class=\"ToySettings\" ID=\"{00000000-0000-0000-0000-0000000000A1}\"/></Item>"
                 "<Item Class=\"ToyItem\" ID=\"{10000000-2000-3000-4000-500000000000}\"><Name/>"
                 "<Settings Class=\"ToySettings\" ID=\"{00000000-0000-0000-0000-0000000000A1}\"/></Item></Items></Items>"),
        Document("<Items><Items><Item Class=\"ToySettings\" ID=\"{00112233-4455-6677-8899-AABBCCDDEEFF}\"/>"
                 "<Item Class=\"ToyItem\" ID=\"{00112233-4455-6677-8899-AABBCCDDEEFF}\"><Name/></Item></Items></Items>"),
    };
    // In turn: an unclosed document, an empty one, a file version that is no number, a number
    // beyond 32 bits, a malformed GUID, an impossible date, one item listed twice, one sub-object
    // in two items, and one ID used by two classes. Only the common base error is required.
    for (const QByteArray& document : bad) {
        SCOPED_TRACE(document.toStdString());
        TMarletDataPtr<TToyStorage> target(NewDataObject<TToyStorage>());
        EXPECT_THROW(LoadXml(target.get(), document), EMarletException);
    }
}

TEST_F(MarletDataObjects, XmlGraphicsAndGeneralNumbersRoundTrip)
{
    TToyItem* item = NewItem(QStringLiteral("pic"));
    Storage->FItems->Add(item);
    // A small picture of one colour, so size and a single pixel are enough to recognise it after
    // the round trip.
    item->FGraphic.reset(platform::TGraphic::Create(platform::TGraphicClass::Bitmap));
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(qRgb(10, 20, 30));
    item->FGraphic->SetImage(image);
    // Numbers are written with at most 15 significant digits. The exponent form begins below
    // 0.00001 and from 1E15 upwards, which is why 1e-5 is still written out and 9.99999e-6 is not.
    const double values[] = {0, 1, -1, 0.5, 1e-5, 9.99999e-6, 123456789012345.0, 1234567890123456.0, 1.0 / 3, -2.5e-300};
    const char* texts[] = {"0", "1", "-1", "0.5", "0.00001", "9.99999E-6", "123456789012345", "1.23456789012346E15",
                           "0.333333333333333", "-2.5E-300"};
    for (size_t i = 0; i < std::size(values); ++i) {
        SCOPED_TRACE(texts[i]);
        item->FDouble = values[i];
        const QByteArray document = SaveXml(Storage.get());
        // Zero is the initial value and is left out of the document; the reader puts it back by
        // itself.
        if (values[i] == 0) {
            EXPECT_FALSE(document.contains("<Double>"));
        } else {
            EXPECT_TRUE(document.contains(QByteArray("<Double>") + texts[i] + "</Double>"));
        }
        TMarletDataPtr<TToyStorage> target(NewDataObject<TToyStorage>());
        LoadXml(target.get(), document);
        auto* read = static_cast<TToyItem*>(target->FItems->Item(0));
        ASSERT_NE(read->FGraphic, nullptr);
        EXPECT_EQ(read->FGraphic->Image().size(), QSize(3, 2));
        EXPECT_EQ(read->FGraphic->Image().pixel(1, 1), qRgb(10, 20, 30));
        // The first seven values have at most 15 digits and come back exactly. Of the later ones,
        // 1234567890123456 and 1/3 have lost digits in the text, so equality is not asked for.
        if (i < 7) {
            EXPECT_EQ(read->FDouble, values[i]);
        }
    }
}

// ---------------------------------------------------------------------------
// Storage files

namespace {

// Notes the load and save events in the order they arrive and names a template file of the test's
// choice. FTemplate starts out empty, which means that there is no template.
class TTemplateStorage : public TToyStorage
{
    MARLET_DATA_CLASS(TTemplateStorage, TToyStorage, "TemplateStorage")
public:
    QString FTemplate;
    QStringList FEvents;
    QString GetTemplateFileName() const override { return FTemplate; }
    void BeforeLoad() override { FEvents << QStringLiteral("BeforeLoad"); }
    void AfterLoad() override { FEvents << QStringLiteral("AfterLoad"); }
    void BeforeSave() override { FEvents << QStringLiteral("BeforeSave"); }
    void AfterSave() override { FEvents << QStringLiteral("AfterSave"); }
};

// Unlike ReadFixture, a file that cannot be opened is no failure here and just gives empty bytes.
QByteArray FileBytes(const QString& AName)
{
    QFile file(AName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST_F(MarletDataObjects, StorageLoadsAndSavesFilesInBothFormats)
{
    QTemporaryDir dir;
    for (TMarletDataFileFormat format : {TMarletDataFileFormat::ffXML, TMarletDataFileFormat::ffBinary}) {
        SCOPED_TRACE(int(format));
        // The folders do not exist in the fresh temporary directory, so saving has to create them.
        const QString name = dir.filePath(QStringLiteral("sub/dir/plan%1.tesmar").arg(int(format)));
        TMarletDataPtr<TToyStorage> source(NewDataObject<TToyStorage>());
        FillToyStorage(source.get());
        source->SetFileFormat(format);
        source->SaveToFile(name);
        EXPECT_FALSE(source->Modified());
        EXPECT_EQ(source->FileName(), name);
        // Both sides are truth values: the file must start as an XML document in the XML round and
        // must not in the binary one.
        EXPECT_EQ(FileBytes(name).startsWith("\xEF\xBB\xBF<?xml"), format == TMarletDataFileFormat::ffXML);

        TMarletDataPtr<TToyStorage> target(NewDataObject<TToyStorage>());
        target->SetFileFormat(format);
        // Set beforehand, so the check after the load shows that LoadFromFile clears the flag.
        target->SetModified(true);
        target->LoadFromFile(name);
        EXPECT_FALSE(target->Modified());
        EXPECT_EQ(target->FItems->Count(), 3);
        EXPECT_EQ(target->FileName(), name);

        // Held open, changed and stored back into the same file.
        target->OpenFile(false);
        EXPECT_TRUE(target->FileIsOpen());
        EXPECT_FALSE(target->FileIsReadOnly());
        static_cast<TToyItem*>(target->FItems->Item(1))->SetName(QStringLiteral("Bea"));
        // Writes into the file that is held open. It is closed before the second storage reads it,
        // so nothing depends on sharing or on unwritten data.
        target->StoreFile();
        target->CloseFile();
        TMarletDataPtr<TToyStorage> again(NewDataObject<TToyStorage>());
        again->SetFileFormat(format);
        again->LoadFromFile(name);
        EXPECT_EQ(static_cast<TToyItem*>(again->FItems->Item(1))->FName, QStringLiteral("Bea"));
    }
}

TEST_F(MarletDataObjects, LoadingAMissingFileUsesTheTemplateOrNothing)
{
    QTemporaryDir dir;
    const QString wanted = dir.filePath(QStringLiteral("new.tesmar"));
    TMarletDataPtr<TTemplateStorage> storage(NewDataObject<TTemplateStorage>());
    storage->FItems->Add(NewDataObject<TToyItem>(storage.get()));
    // A missing file is no error. The item is still there, and no event has been sent, not even
    // BeforeLoad.
    storage->LoadFromFile(wanted);
    EXPECT_EQ(storage->FItems->Count(), 1) << "no file, no template: nothing changes";
    EXPECT_TRUE(storage->FEvents.isEmpty());

    const QString templ = dir.filePath(QStringLiteral("template.tesmar"));
    {
        TMarletDataPtr<TToyStorage> source(NewDataObject<TToyStorage>());
        FillToyStorage(source.get());
        source->SaveToFile(templ);
    }
    storage->FTemplate = templ;
    storage->LoadFromFile(wanted);
    EXPECT_EQ(storage->FItems->Count(), 3);
    // The content comes from the template but the name is the one asked for, so the save below
    // creates the new file and leaves the template alone.
    EXPECT_EQ(storage->FileName(), wanted);
    // One pair of events for both loads together, as the first load found nothing to read.
    EXPECT_EQ(storage->FEvents, (QStringList{"BeforeLoad", "AfterLoad"}));
    storage->SaveToFile();
    EXPECT_TRUE(QFileInfo::exists(wanted));
}

TEST_F(MarletDataObjects, AFailedLoadKeepsTheStorageAndTheFiles)
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.tesmar"));
    const QString bad = dir.filePath(QStringLiteral("bad.tesmar"));
    FillToyStorage(Storage.get());
    Storage->SaveToFile(good);
    // Switched on after the save, so the log holds just the renaming that follows. That one record
    // has to survive the failed loads.
    Storage->ChangeLog()->Activate();
    static_cast<TToyItem*>(Storage->FItems->Item(0))->SetName(QStringLiteral("changed"));
    ASSERT_TRUE(Storage->Modified());
    // The state to compare with, including the unsaved change. A load that fails halfway must
    // bring this back and not the content of the last saved file.
    const QByteArray before = SaveBin(Storage.get());

    // The first 900 bytes of the golden document: a good beginning that breaks off, so the error
    // comes after reading has started.
    const QByteArray damaged = ReadFixture(QStringLiteral("dataobjects/toy-storage.xml")).left(900);
    {
        QFile file(bad);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }
    EXPECT_THROW(Storage->LoadFromFile(bad), EMarletException);
    EXPECT_EQ(Storage->FileName(), good);
    EXPECT_TRUE(Storage->Modified());
    EXPECT_EQ(Storage->ChangeLog()->OperationCount(), 1);
    EXPECT_EQ(SaveBin(Storage.get()), before) << "the content from before the load";
    EXPECT_EQ(FileBytes(bad), damaged);

    // A file that is no document at all, and a binary image cut short.
    Storage->SetFileFormat(TMarletDataFileFormat::ffBinary);
    // The file holds the start of an XML text, which is no binary image.
    EXPECT_THROW(Storage->LoadFromFile(bad), EMarletException);
    EXPECT_EQ(SaveBin(Storage.get()), before);
    EXPECT_THROW(Storage->OpenFile(bad, true), EMarletException);
    EXPECT_FALSE(Storage->FileIsOpen());
    // Unlike OpenFile above, this call does not raise for the damaged file. The caller has to ask
    // FileIsOpen to learn that it failed, and the content stays as it was.
    Storage->OpenFileExclusive(bad);
    EXPECT_FALSE(Storage->FileIsOpen());
    EXPECT_EQ(SaveBin(Storage.get()), before);
}

TEST_F(MarletDataObjects, SavingKeepsOneBackupADay)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("Tesmar.pfm"));
    platform::ScopedClock clock(QDateTime(QDate(2024, 5, 17), QTime(9, 0)));
    // The date takes the place of the extension, so saves on the same day share one backup name.
    EXPECT_EQ(TMarletDataStorage::BackupFileName(name, platform::Clock::Today()),
              dir.filePath(QStringLiteral("Tesmar.2024-05-17.backup")));
    Storage->SetCreateBackups(true);
    Storage->FSettings->FTitle = QStringLiteral("first");
    Storage->SaveToFile(name);
    // The first save has no earlier file to keep, so no backup appears.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("Tesmar.2024-05-17.backup"))));
    const QByteArray first = FileBytes(name);
    Storage->FSettings->FTitle = QStringLiteral("second");
    Storage->SaveToFile(name);
    Storage->FSettings->FTitle = QStringLiteral("third");
    Storage->SaveToFile(name);
    // The second save made the backup from the first content. The third finds one for that day and
    // leaves it, so it holds "first" and not "second".
    EXPECT_EQ(FileBytes(dir.filePath(QStringLiteral("Tesmar.2024-05-17.backup"))), first);
    EXPECT_TRUE(FileBytes(name).contains("third"));
    // The document and its backup. Nothing temporary may be left behind by the three saves.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

TEST_F(MarletDataObjects, StreamsAndNewFileKeepTheirModifiedRules)
{
    FillToyStorage(Storage.get());
    const QByteArray xml = SaveXml(Storage.get());
    const QByteArray bin = SaveBin(Storage.get());
    Storage->SetModified(true);
    LoadXml(Storage.get(), xml);
    EXPECT_TRUE(Storage->Modified()) << "the XML stream leaves Modified";
    LoadBin(Storage.get(), bin);
    EXPECT_FALSE(Storage->Modified()) << "the binary stream clears it";

    Storage->SetFileName(QStringLiteral("/tmp/x.tesmar"));
    Storage->ChangeLog()->Activate();
    // Leaves a record in the active log, so the check below shows that NewFile empties it.
    Storage->FItems->Clear();
    const TMarletGuid id = Storage->ID();
    Storage->NewFile();
    // A new file is a new document: it gets another ID and loses the name, so it cannot be saved
    // over the old file by accident.
    EXPECT_NE(Storage->ID(), id);
    EXPECT_TRUE(Storage->FileName().isEmpty());
    EXPECT_TRUE(Storage->ChangeLog()->IsEmpty());
    EXPECT_EQ(Storage->FItems->Count(), 0);
}

TEST_F(MarletDataObjects, ZlibFormInteroperatesWithPlainZlib)
{
    FillToyStorage(Storage.get());
    const QByteArray image = SaveBin(Storage.get());
    const QByteArray zipped = SaveZip(Storage.get());
    ASSERT_GE(zipped.size(), 2);
    EXPECT_EQ(uint8_t(zipped[0]), 0x78) << "zlib header, deflate with a 32 KiB window";
    EXPECT_EQ(uint8_t(zipped[1]), 0xDA) << "best compression";

    std::vector<Bytef> plain(size_t(image.size()));
    uLongf plainSize = uLongf(plain.size());
    // Plain zlib must unpack the stored bytes without knowing the format. The buffer has exactly
    // the size of the image, so longer content would be an error.
    ASSERT_EQ(uncompress(plain.data(), &plainSize, reinterpret_cast<const Bytef*>(zipped.constData()), uLong(zipped.size())), Z_OK);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(plain.data()), int(plainSize)), image);

    std::vector<Bytef> packed(compressBound(uLong(image.size())));
    uLongf packedSize = uLongf(packed.size());
    // Compressed at level 1 and not at the level the writer uses, since the reader has to accept
    // any valid zlib stream.
    ASSERT_EQ(compress2(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(image.constData()), uLong(image.size()), 1), Z_OK);
    TMarletDataPtr<TToyStorage> target(NewDataObject<TToyStorage>());
    LoadZip(target.get(), QByteArray(reinterpret_cast<const char*>(packed.data()), int(packedSize)));
    EXPECT_EQ(SaveBin(target.get()), image);

    QByteArray damaged = zipped;
    // Changes four bits in the middle of the compressed data, which the decoding or the checksum
    // at the end has to notice.
    damaged[damaged.size() / 2] = char(damaged[damaged.size() / 2] ^ 0x55);
    TMarletDataPtr<TToyStorage> other(NewDataObject<TToyStorage>());
    EXPECT_THROW(LoadZip(other.get(), damaged), EMarletException);
}

TEST_F(MarletDataObjects, DatesThatNoSaveCouldWriteAreRefusedOnReading)
{
    // A date the date routines cannot take would read and then fail every
    // save of the document as XML: the image is refused instead, and the
    // storage keeps what it can still save.
    // NaN, infinity, beyond what the date routines take, and beyond the
    // year 9999 that the document form reads (235207-04-20).
    const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 2e9,
                          -2e9, 85495000.0, 2958466.0, -693594.0};
    // 2958466 is the day after 31 December 9999 and -693594 the day before 1 January of the year
    // 1, so the last two values are the nearest ones outside the range.
    for (double value : bad) {
        // The rule holds for each of the three fields in turn: 0 is the date, 1 the time, 2 the
        // date-time.
        for (int field = 0; field < 3; ++field) {
            SCOPED_TRACE(testing::Message() << value << " in field " << field);
            TMarletDataPtr<TToyStorage> source(NewDataObject<TToyStorage>());
            auto* item = NewDataObject<TToyItem>(source.get());
            source->FItems->Add(item);
            (field == 0 ? item->FDate : field == 1 ? item->FTime : item->FDateTime) = value;
            // Writing the image accepts the value without a check; the refusal happens on reading.
            const QByteArray image = SaveBin(source.get());
            TMarletDataPtr<TToyStorage> target(NewDataObject<TToyStorage>());
            EXPECT_THROW(LoadBin(target.get(), image), EMarletReaderError);
            TMarletMemoryStream xml;
            // After the refused load the target must still be able to write itself as XML, so the
            // bad value has not stayed in it.
            EXPECT_NO_THROW(target->SaveToXMLStream(xml));
        }
    }
    // The first and the last day of the range still read, also as documents.
    TMarletDataPtr<TToyStorage> source(NewDataObject<TToyStorage>());
    auto* item = NewDataObject<TToyItem>(source.get());
    source->FItems->Add(item);
    item->FDate = -693593;        // 1 January of the year 1
    item->FDateTime = 2958465.5; // 31 December 9999, noon
    TMarletDataPtr<TToyStorage> target(NewDataObject<TToyStorage>());
    LoadBin(target.get(), SaveBin(source.get()));
    ASSERT_EQ(target->FItems->Count(), 1);
    TMarletDataPtr<TToyStorage> again(NewDataObject<TToyStorage>());
    // The two limits pass through the binary image, the XML writer and the XML reader, so all of
    // them agree on the range.
    EXPECT_NO_THROW(LoadXml(again.get(), SaveXml(target.get())));
}
