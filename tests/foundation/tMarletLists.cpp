/*
 * Runs the same expectations against an array-based and a linked list through their common base
 * class, and adds separate tests where the two differ, such as capacity growth, index errors and
 * iterators. Items are mostly counted test objects with an integer key, so a list's content can be
 * compared as a vector of keys and each deletion can be counted. Ownership runs through the whole
 * file: a list deletes its items unless it was told not to, so stack objects may be placed only in
 * non-owning lists or must be taken out again before the list goes. Other tests cover sorting,
 * assignment and the stream format.
 */
#include <gtest/gtest.h>

#include "MarletCollectionTestSupport.h"
#include "foundation/MarletLists.h"
#include "foundation/MarletTypes.h"
#include "foundation/PlatformErrors.h"
#include "tests/support/TestSupport.h"

#include <functional>
#include <vector>

namespace {

using ListFactory = std::function<TMarletAbstractList*()>;

// Name goes into the failure trace, so a failing shared test shows which list it was running. Make
// returns a new list that the caller has to delete.
struct ListKind
{
    const char* Name;
    ListFactory Make;
};

const ListKind kListKinds[] = {
    {"array", [] { return static_cast<TMarletAbstractList*>(new TMarletArrayList()); }},
    {"linked", [] { return static_cast<TMarletAbstractList*>(new TMarletLinkedList()); }},
};

// Requires each item to be a non-null TCountedItem, since the cast is unchecked. Tests that store
// null entries call this after Pack has removed them.
std::vector<int32_t> Keys(const TMarletAbstractList& List)
{
    std::vector<int32_t> keys;
    for (int32_t i = 0; i < List.Count(); ++i)
        keys.push_back(static_cast<TCountedItem*>(List.GetItem(i))->Key());
    return keys;
}

// Allocates the items and gives them to the list, which therefore has to be an owning one or
// somebody else must free them. The result of Add is ignored, so a list that refuses duplicates
// should not be filled with equal keys here. Destroyed is a counter passed on to the items.
void Fill(TMarletAbstractList& List, std::initializer_list<int32_t> KeysToAdd, int* Destroyed = nullptr)
{
    for (int32_t k : KeysToAdd)
        List.Add(new TCountedItem(k, Destroyed));
}

// Returns the message of the expected exception or a marker that matches no real message, so a
// missing exception shows up as a text difference. Exceptions of other types pass through to the
// test framework. E has to be named by the caller, F is deduced.
template <class E, class F>
QString MessageOf(F&& Action)
{
    try {
        Action();
    } catch (const E& e) {
        return e.Message();
    }
    return QStringLiteral("<no exception>");
}

} // namespace

TEST(MarletLists, NewListDefaults)
{
    for (const auto& kind : kListKinds) {
        SCOPED_TRACE(kind.Name);
        std::unique_ptr<TMarletAbstractList> list(kind.Make());
        EXPECT_TRUE(list->ItemOwner());
        EXPECT_EQ(list->Duplicates(), TDuplicates::dupAccept);
        EXPECT_FALSE(list->Sorted());
        EXPECT_EQ(list->First(), nullptr);
        EXPECT_EQ(list->Last(), nullptr);
        EXPECT_TRUE(list->IsEmpty());
    }
    EXPECT_FALSE(TMarletArrayList(false).ItemOwner());
    EXPECT_FALSE(TMarletLinkedList(false).ItemOwner());
}

TEST(MarletLists, ArrayCapacityGrowsInTheStatedSteps)
{
    // Must not own its items: the same stack object is added 200 times.
    TMarletArrayList list(false);
    TMarletString item;
    std::vector<int32_t> seen{list.Capacity()};
    for (int i = 0; i < 200; ++i) {
        list.Add(&item);
        if (list.Capacity() != seen.back())
            seen.push_back(list.Capacity());
    }
    // Growth goes in three ranges: 4 at a time up to 12, then 16 at a time up to 76, then by a
    // quarter rounded down. From 76 that adds 19 to give 95, then 23 to give 118, and so on to
    // 228, the first value that holds 200 items.
    const std::vector<int32_t> expected{0, 4, 8, 12, 28, 44, 60, 76, 95, 118, 147, 183, 228};
    EXPECT_EQ(seen, expected);

    // The capacity may not fall below the number of items, here 200, nor rise to 134217728.
    // Exactly 200 is allowed and trims the 28 spare places.
    EXPECT_EQ(MessageOf<EMarletCollectionError>([&] { list.SetCapacity(199); }),
              QStringLiteral("Kapazität der Liste ist erschöpft (199)"));
    EXPECT_EQ(MessageOf<EMarletCollectionError>([&] { list.SetCapacity(134217728); }),
              QStringLiteral("Kapazität der Liste ist erschöpft (134217728)"));
    list.SetCapacity(200);
    EXPECT_EQ(list.Capacity(), 200);
    list.Clear();
    EXPECT_EQ(list.Capacity(), 0);
}

TEST(MarletLists, IndexesAreChecked)
{
    struct Case
    {
        const char* Name;
        std::function<void(TMarletAbstractList&)> Call;
        int32_t Index;
    };
    // Lives on the stack while the lists below own their items. Insert has to reject the index
    // before it stores the pointer, or the list would later delete it.
    TCountedItem outsider(9);
    // Index is the number the message must name, which is the offending argument and not
    // necessarily the first: Exchange(0,3) reports 3. For Move the target may equal Count, so 4 is
    // the first bad target in a list of three.
    const Case cases[] = {
        {"GetItem(-1)", [](TMarletAbstractList& l) { l.GetItem(-1); }, -1},
        {"Insert(Count+1)", [&](TMarletAbstractList& l) { l.Insert(4, &outsider); }, 4},
        {"Insert(-1)", [&](TMarletAbstractList& l) { l.Insert(-1, &outsider); }, -1},
        {"Exchange(0,3)", [](TMarletAbstractList& l) { l.Exchange(0, 3); }, 3},
        {"Move(3,0)", [](TMarletAbstractList& l) { l.Move(3, 0); }, 3},
        {"Move(0,4)", [](TMarletAbstractList& l) { l.Move(0, 4); }, 4},
        {"InsertAll(5)", [](TMarletAbstractList& l) {
             // The list to insert is empty, and the index is checked all the same.
             TMarletArrayList other(false);
             l.InsertAll(5, &other);
         }, 5},
        {"CreateListIterator(4)", [](TMarletAbstractList& l) { l.CreateListIterator(4); }, 4},
    };
    for (const auto& kind : kListKinds) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(kind.Name) + " " + c.Name);
            std::unique_ptr<TMarletAbstractList> list(kind.Make());
            Fill(*list, {1, 2, 3});
            EXPECT_EQ(MessageOf<EMarletCollectionError>([&] { c.Call(*list); }),
                      QStringLiteral("Listenindex überschreitet das Maximum (%1)").arg(c.Index));
            EXPECT_EQ(Keys(*list), (std::vector<int32_t>{1, 2, 3}));
        }
    }

    // The array list reports every out-of-range index the same way.
    TMarletArrayList array;
    Fill(array, {1, 2, 3});
    for (int32_t bad : {-1, 3}) {
        SCOPED_TRACE(bad);
        const QString message = QStringLiteral("Listenindex überschreitet das Maximum (%1)").arg(bad);
        EXPECT_EQ(MessageOf<EMarletCollectionError>([&] { array.GetItem(bad); }), message);
        EXPECT_EQ(MessageOf<EMarletCollectionError>([&] { array.SetItem(bad, nullptr); }), message);
        EXPECT_EQ(MessageOf<EMarletCollectionError>([&] { array.Delete(bad, true); }), message);
    }
    // Insert at Count appends.
    array.Insert(3, new TCountedItem(4));
    EXPECT_EQ(Keys(array), (std::vector<int32_t>{1, 2, 3, 4}));

    // The linked list walks to an index and reports a missing element there.
    TMarletLinkedList linked;
    Fill(linked, {1, 2, 3});
    // Same mistake, other message: where the array list names the index, the linked list reports
    // that the element was not found.
    EXPECT_EQ(MessageOf<EMarletCollectionError>([&] { linked.GetItem(3); }),
              QStringLiteral("Angefordertes Listenelement nicht gefunden."));
    EXPECT_EQ(MessageOf<EMarletCollectionError>([&] { linked.Delete(3, true); }),
              QStringLiteral("Angefordertes Listenelement nicht gefunden."));
    linked.Insert(3, new TCountedItem(4));
    EXPECT_EQ(Keys(linked), (std::vector<int32_t>{1, 2, 3, 4}));
}

TEST(MarletLists, SortedDuplicateRules)
{
    for (const auto& kind : kListKinds) {
        SCOPED_TRACE(kind.Name);
        std::unique_ptr<TMarletAbstractList> list(kind.Make());
        list->SetSorted(true);
        Fill(*list, {5, 1, 3});
        EXPECT_EQ(Keys(*list), (std::vector<int32_t>{1, 3, 5}));

        // The refused item stays with the caller. It can be a stack object only because neither
        // dupIgnore nor dupError takes it into the owning list.
        TCountedItem duplicate(3);
        list->SetDuplicates(TDuplicates::dupIgnore);
        EXPECT_FALSE(list->Add(&duplicate));
        EXPECT_EQ(list->Count(), 3);

        list->SetDuplicates(TDuplicates::dupError);
        EXPECT_EQ(MessageOf<EMarletCollectionError>([&] { list->Add(&duplicate); }),
                  QStringLiteral("Keine Duplikate in der Liste erlaubt."));
        EXPECT_EQ(list->Count(), 3);

        // dupAccept puts the new item in front of the equal ones.
        list->SetDuplicates(TDuplicates::dupAccept);
        // The list holds 1, 3, 5. The first new 3 goes to index 1 ahead of the old one, the second
        // also goes to 1 and pushes the first to 2. Identity is compared because the keys alone
        // could not show the order.
        auto* first3 = new TCountedItem(3);
        auto* second3 = new TCountedItem(3);
        int32_t index = -1;
        EXPECT_TRUE(list->Add(first3, index));
        EXPECT_EQ(index, 1);
        EXPECT_TRUE(list->Add(second3, index));
        EXPECT_EQ(index, 1);
        EXPECT_EQ(list->GetItem(1), second3);
        EXPECT_EQ(list->GetItem(2), first3);
        EXPECT_EQ(Keys(*list), (std::vector<int32_t>{1, 3, 3, 3, 5}));

        int32_t found = -1;
        TCountedItem probe(4);
        // When nothing matches, Find still sets the index, to the place where the item would
        // belong: 4 fits between the last 3 and the 5, at index 4.
        EXPECT_FALSE(list->Find(&probe, found));
        EXPECT_EQ(found, 4);
    }

    // Without Sorted, duplicates are never checked.
    TMarletArrayList unsorted;
    unsorted.SetDuplicates(TDuplicates::dupError);
    Fill(unsorted, {2, 2});
    EXPECT_EQ(unsorted.Count(), 2);
}

TEST(MarletLists, SortedSwitchSortsOnceAndAddKeepsOrder)
{
    for (const auto& kind : kListKinds) {
        SCOPED_TRACE(kind.Name);
        std::unique_ptr<TMarletAbstractList> list(kind.Make());
        Fill(*list, {4, 2, 9, 1});
        list->SetSorted(true);
        EXPECT_EQ(Keys(*list), (std::vector<int32_t>{1, 2, 4, 9}));

        // Sorted governs Add, but Insert and InsertAll obey the index they are given. That is how
        // 7, 8 and 0 end up in front of the 1 in a sorted list.
        list->Insert(0, new TCountedItem(7));
        TMarletArrayList others(false);
        TCountedItem a(8), b(0);
        others.Add(&a);
        others.Add(&b);
        EXPECT_TRUE(list->InsertAll(1, &others));
        EXPECT_EQ(Keys(*list), (std::vector<int32_t>{7, 8, 0, 1, 2, 4, 9}));
        // Takes out the two stack items without deleting them. Index 1 is used twice because the
        // second item moves up after the first removal.
        list->Delete(1, false);
        list->Delete(1, false);

        // Removing the 7 restores ascending order. The following Add relies on that to place 3
        // between 2 and 4.
        list->Delete(0, true);
        list->Add(new TCountedItem(3));
        EXPECT_EQ(Keys(*list), (std::vector<int32_t>{1, 2, 3, 4, 9}));

        // Move to Count on a sorted list goes back through Add.
        static_cast<TCountedItem*>(list->GetItem(0))->SetKey(5);
        list->Move(0, list->Count());
        EXPECT_EQ(Keys(*list), (std::vector<int32_t>{2, 3, 4, 5, 9}));

        // With sorting off, Move obeys its target again. The target counts positions after the
        // item has been taken out: moving 9 from 0 to 2 first leaves 2, 3, 4, 5 and then puts it
        // in front of the 4.
        list->SetSorted(false);
        list->Move(4, 0);
        EXPECT_EQ(Keys(*list), (std::vector<int32_t>{9, 2, 3, 4, 5}));
        list->Move(0, 2);
        EXPECT_EQ(Keys(*list), (std::vector<int32_t>{2, 3, 9, 4, 5}));
    }
}

TEST(MarletLists, SortWithCompareEventAndFaultyComparisons)
{
    for (const auto& kind : kListKinds) {
        SCOPED_TRACE(kind.Name);
        std::unique_ptr<TMarletAbstractList> list(kind.Make());
        // Equal keys keep their order: tag them through their identity.
        std::vector<TCountedItem*> items;
        for (int32_t k : {3, 1, 3, 2, 1, 3}) {
            items.push_back(new TCountedItem(k));
            list->Add(items.back());
        }
        TMarletAbstractList* sender = nullptr;
        // Subtracting a from b reverses the order, so the keys come out descending. The sender is
        // recorded to prove that the event receives the list being sorted.
        list->SetOnCompare([&](TMarletAbstractList* s, TMarletObject* a, TMarletObject* b, int32_t& result) {
            sender = s;
            result = static_cast<TCountedItem*>(b)->Key() - static_cast<TCountedItem*>(a)->Key();
        });
        list->Sort();
        EXPECT_EQ(sender, list.get());
        EXPECT_EQ(Keys(*list), (std::vector<int32_t>{3, 3, 3, 2, 1, 1}));
        // Shows that the sort is stable: the keys 3 were added as items 0, 2 and 5 and the keys 1
        // as items 1 and 4, and both groups keep that order.
        EXPECT_EQ(list->GetItem(0), items[0]);
        EXPECT_EQ(list->GetItem(1), items[2]);
        EXPECT_EQ(list->GetItem(2), items[5]);
        EXPECT_EQ(list->GetItem(4), items[1]);
        EXPECT_EQ(list->GetItem(5), items[4]);

        // Comparisons that are no ordering at all still leave a permutation.
        const std::vector<std::function<int32_t(int32_t, int32_t)>> faulty = {
            [](int32_t, int32_t) { return -1; },
            [](int32_t, int32_t) { return 1; },
            [](int32_t a, int32_t b) { return (a + b) % 3 - 1; },
        };
        for (const auto& f : faulty) {
            // The handler captures f by reference, so Sort has to run while f is still in scope.
            // The third function even calls two equal keys unequal: 3 and 3 give 6 % 3 - 1, which
            // is -1.
            list->SetOnCompare([&](TMarletAbstractList*, TMarletObject* a, TMarletObject* b, int32_t& result) {
                result = f(static_cast<TCountedItem*>(a)->Key(), static_cast<TCountedItem*>(b)->Key());
            });
            list->Sort();
            std::vector<int32_t> keys = Keys(*list);
            // No particular order can be expected from such comparisons. Sorting a copy of the
            // keys checks just that no item was lost or doubled.
            std::sort(keys.begin(), keys.end());
            EXPECT_EQ(keys, (std::vector<int32_t>{1, 1, 2, 3, 3, 3}));
        }

        // A raising comparison leaves the list as it was.
        const std::vector<int32_t> before = Keys(*list);
        list->SetOnCompare([](TMarletAbstractList*, TMarletObject*, TMarletObject*, int32_t&) {
            throw EMarletException(QStringLiteral("Vergleich fehlgeschlagen"));
        });
        EXPECT_THROW(list->Sort(), EMarletException);
        // Compares the order as well as the content: an exception in the middle of a sort must not
        // leave a half-sorted list.
        EXPECT_EQ(Keys(*list), before);

        // Without the event the items' own Compare orders.
        list->SetOnCompare(nullptr);
        list->Sort();
        EXPECT_EQ(Keys(*list), (std::vector<int32_t>{1, 1, 2, 3, 3, 3}));
    }
}

// Follows one counter through the ways an item can leave a list. Delete and Remove return null
// after freeing an item and the item itself when told not to free it, which makes the caller its
// owner.
TEST(MarletLists, OwnershipFreesEachItemOnce)
{
    for (const auto& kind : kListKinds) {
        SCOPED_TRACE(kind.Name);
        int destroyed = 0;
        {
            std::unique_ptr<TMarletAbstractList> list(kind.Make());
            Fill(*list, {1, 2, 3, 4, 5}, &destroyed);
            EXPECT_EQ(list->Delete(0, true), nullptr);
            EXPECT_EQ(destroyed, 1);
            std::unique_ptr<TMarletObject> kept(list->Delete(0, false));
            EXPECT_EQ(static_cast<TCountedItem*>(kept.get())->Key(), 2);
            TCountedItem probe(4);
            // The probe is a different object with an equal key. The list frees its own item 4,
            // and the probe has no counter, so it does not disturb the numbers.
            EXPECT_EQ(list->Remove(&probe, true), nullptr);
            EXPECT_EQ(destroyed, 2);
            // Null means freed as well as not found, so the return value cannot tell the two
            // apart; only the counter does.
            EXPECT_EQ(list->Remove(&probe, true), nullptr); // gone already
            std::unique_ptr<TMarletObject> five(list->Remove(list->Last(), false));
            EXPECT_EQ(static_cast<TCountedItem*>(five.get())->Key(), 5);
            list->Clear();
            // Of the five items only 3 was still in the list, so Clear raises the counter by one.
            EXPECT_EQ(destroyed, 3);
            Fill(*list, {6, 7}, &destroyed);
        }
        // kept, five and the two left in the list.
        EXPECT_EQ(destroyed, 7);

        destroyed = 0;
        TCountedItem a(1, &destroyed), b(2, &destroyed);
        {
            std::unique_ptr<TMarletAbstractList> list(kind.Make());
            list->Add(&a);
            list->Add(&b);
            // The list owns its items by default but holds two stack objects here. Clear(false)
            // lets go of them, and ownership has to be switched off before a is added again,
            // because the list's destructor runs at the end of this block.
            list->Clear(false);
            EXPECT_TRUE(list->IsEmpty());
            list->SetItemOwner(false);
            list->Add(&a);
        }
        EXPECT_EQ(destroyed, 0);
    }
}

TEST(MarletLists, CollectionOperationsUseEquals)
{
    for (const auto& kind : kListKinds) {
        SCOPED_TRACE(kind.Name);
        std::unique_ptr<TMarletAbstractList> list(kind.Make());
        Fill(*list, {1, 2, 3, 2});
        list->Add(nullptr);
        TCountedItem two(2), nine(9);
        // The lookup uses an equal object, not the stored pointer. With 1, 2, 3, 2 and a null
        // entry the first match is at 1, the last at 3, and null can be searched for like an item.
        EXPECT_EQ(list->IndexOf(&two), 1);
        EXPECT_EQ(list->LastIndexOf(&two), 3);
        EXPECT_EQ(list->IndexOf(&nine), -1);
        EXPECT_EQ(list->IndexOf(nullptr), 4);
        EXPECT_TRUE(list->Contains(nullptr));
        EXPECT_TRUE(list->Contains(&two));
        list->Pack();
        EXPECT_EQ(Keys(*list), (std::vector<int32_t>{1, 2, 3, 2}));
        EXPECT_FALSE(list->Contains(nullptr));

        std::unique_ptr<TMarletAbstractList> other(kind.Make());
        // Holds stack objects, so it must not own them.
        other->SetItemOwner(false);
        TCountedItem one(1), three(3);
        other->Add(&one);
        other->Add(&three);
        EXPECT_TRUE(list->ContainsAll(other.get()));
        other->Add(&nine);
        EXPECT_FALSE(list->ContainsAll(other.get()));

        // RemoveAll lets go of the matches without freeing them.
        std::vector<std::unique_ptr<TMarletObject>> released;
        // Collects the matching items before RemoveAll, since afterwards no pointer to them would
        // be left. The unique pointers then free the items 1 and 3 at the end of the pass.
        for (int32_t i = 0; i < list->Count(); ++i)
            if (other->Contains(list->GetItem(i)))
                released.emplace_back(list->GetItem(i));
        EXPECT_TRUE(list->RemoveAll(other.get()));
        EXPECT_EQ(Keys(*list), (std::vector<int32_t>{2, 2}));
        // The result tells whether the list changed. A second call finds no more matches and
        // returns false.
        EXPECT_FALSE(list->RemoveAll(other.get()));

        // RetainAll frees what it drops from an owning list.
        int destroyed = 0;
        list->Add(new TCountedItem(7, &destroyed));
        TMarletArrayList keep(false);
        keep.Add(&two);
        EXPECT_TRUE(list->RetainAll(&keep));
        EXPECT_EQ(destroyed, 1);
        EXPECT_EQ(Keys(*list), (std::vector<int32_t>{2, 2}));

        // MoveAll hands the items over and empties the source unfreed.
        std::unique_ptr<TMarletAbstractList> source(kind.Make());
        Fill(*source, {5, 6});
        // Both lists own their items. If the source freed them while being emptied, the keys read
        // below would come from deleted objects.
        EXPECT_TRUE(list->MoveAll(source.get()));
        EXPECT_TRUE(source->IsEmpty());
        EXPECT_EQ(Keys(*list), (std::vector<int32_t>{2, 2, 5, 6}));
        EXPECT_FALSE(list->AddAll(nullptr));
        EXPECT_FALSE(list->MoveAll(nullptr));
    }
}

TEST(MarletLists, AssignCopiesItemsThroughTheirClass)
{
    // Has to exist before Assign is called and stay until the test ends, as the counted items are
    // copied through their registered class.
    TCountedItemRegistration registration;
    TMarletArrayList source;
    Fill(source, {3, 1});
    source.Add(nullptr);
    for (const auto& kind : kListKinds) {
        SCOPED_TRACE(kind.Name);
        std::unique_ptr<TMarletAbstractList> target(kind.Make());
        int destroyed = 0;
        Fill(*target, {9}, &destroyed);
        target->Assign(&source);
        // The previous content, the single item 9, is freed by an owning target.
        EXPECT_EQ(destroyed, 1);
        ASSERT_EQ(target->Count(), 3);
        // The copies are equal to the source items but are other objects, so both owning lists can
        // free their own. A null entry is copied as null.
        EXPECT_NE(target->GetItem(0), source.GetItem(0));
        EXPECT_TRUE(target->GetItem(0)->Equals(source.GetItem(0)));
        EXPECT_EQ(target->GetItem(2), nullptr);

        TMarletString notAList(QStringLiteral("x"));
        // An argument that is no list is refused before the target is touched, hence the unchanged
        // count of 3.
        EXPECT_THROW(target->Assign(&notAList), EMarletAssignError);
        EXPECT_EQ(target->Count(), 3);
    }
    // Boxes have no Assign: copying a list of them raises the base error.
    TMarletArrayList boxes;
    boxes.Add(new TMarletString(QStringLiteral("a")));
    TMarletArrayList copy;
    EXPECT_THROW(copy.Assign(&boxes), EMarletAssignError);
    EXPECT_TRUE(copy.IsEmpty());
}

TEST(MarletLists, StreamBytesAndRoundTrip)
{
    TMarletArrayList list;
    list.Add(new TMarletString(QStringLiteral("b")));
    list.Add(nullptr); // packed away before writing
    list.Add(new TMarletString(QStringLiteral("a")));
    TMarletMemoryStream stream;
    list.SaveToStream(stream);
    const QByteArray bytes = stream.ToByteArray();

    // "True": count 4, then the UTF-16 units.
    EXPECT_EQ(bytes.left(12), testsupport::Bytes({4, 0, 0, 0, 'T', 0, 'r', 0, 'u', 0, 'e', 0}));
    // The list's settings come first, in the order ownership, duplicate rule and sorting, all as
    // text. Then follow the item count and, for each item, a number, the class name and the item's
    // own data.
    const QByteArray expected = TExpectedBytes()
                                    .Str(QStringLiteral("True"))
                                    .Str(QStringLiteral("dupAccept"))
                                    .Str(QStringLiteral("False"))
                                    .Int(2)
                                    .Int(1)
                                    .Str(QStringLiteral("TMarletString"))
                                    .Str(QStringLiteral("b"))
                                    .Int(2)
                                    .Str(QStringLiteral("TMarletString"))
                                    .Str(QStringLiteral("a"))
                                    .Bytes();
    EXPECT_EQ(bytes, expected);
    // Saving changes the list itself: the null entry is removed for good, so three entries have
    // become two.
    EXPECT_EQ(list.Count(), 2);

    for (const auto& kind : kListKinds) {
        SCOPED_TRACE(kind.Name);
        std::unique_ptr<TMarletAbstractList> copy(kind.Make());
        // Both kinds of list read the same bytes, so the position has to go back to the start
        // before each load. Afterwards it must be at the end, which shows that nothing was left
        // unread.
        stream.SetPosition(0);
        copy->LoadFromStream(stream);
        ASSERT_EQ(copy->Count(), 2);
        EXPECT_EQ(static_cast<TMarletString*>(copy->GetItem(0))->Value(), QStringLiteral("b"));
        EXPECT_EQ(static_cast<TMarletString*>(copy->GetItem(1))->Value(), QStringLiteral("a"));
        EXPECT_EQ(stream.Position(), stream.Size());
    }

    // Round trip through the object writer, with other settings. The stored
    // items are out of order: a sorted list re-sorts what it reads.
    TCountedItemRegistration registration;
    TMarletArrayList sorted(false);
    sorted.SetDuplicates(TDuplicates::dupError);
    sorted.SetSorted(true);
    TCountedItem one(1), two(2);
    // Add keeps the list sorted as 1, 2. Exchange does not look at the sorting and swaps the two,
    // so the bytes hold 2 before 1 while the Sorted flag is set.
    sorted.Add(&two);
    sorted.Add(&one);
    sorted.Exchange(0, 1);
    std::unique_ptr<TMarletPersistent> back(ReadObjectBytes(WriteObjectBytes(&sorted)));
    auto* read = dynamic_cast<TMarletArrayList*>(back.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Duplicates(), TDuplicates::dupError);
    EXPECT_TRUE(read->Sorted());
    EXPECT_FALSE(read->ItemOwner());
    EXPECT_EQ(Keys(*read), (std::vector<int32_t>{1, 2}));
    read->SetItemOwner(true); // the copies belong to nobody else

    // Items that are not persistent cannot be written.
    TMarletArrayList foreign(false);
    TMarletObject plain;
    foreign.Add(&plain);
    TMarletMemoryStream s;
    // The item is checked when it is written, not when it is added: Add accepts any TMarletObject.
    EXPECT_THROW(foreign.SaveToStream(s), platform::EInvalidCast);
}

TEST(MarletLists, DamagedStreamCountIsRejected)
{
    QByteArray bytes = TExpectedBytes()
                           .Str(QStringLiteral("True"))
                           .Str(QStringLiteral("dupAccept"))
                           .Str(QStringLiteral("False"))
                           .Int(1000000)
                           .Bytes();
    TMarletMemoryStream stream;
    stream.Write(bytes.constData(), int32_t(bytes.size()));
    // Writing leaves the position behind the last byte. Without the reset the load would start at
    // the end and never see the false count.
    stream.SetPosition(0);
    TMarletArrayList list;
    // The stream promises a million items and ends right after the count. The load has to raise an
    // error and leave no items behind.
    EXPECT_THROW(list.LoadFromStream(stream), EMarletReaderError);
    EXPECT_TRUE(list.IsEmpty());
}

TEST(MarletLists, LinkedListIterator)
{
    TMarletLinkedList list;
    Fill(list, {0, 1, 2, 3, 4, 5, 6});
    // Starting points on both halves walk from the nearer end.
    for (int32_t start : {0, 2, 3, 5, 7}) {
        SCOPED_TRACE(start);
        // An iterator stands between two items. For seven items the starts 0 to 7 are legal, where
        // 7 is the place behind the last one, with no next item and 6 as its previous index.
        auto it = list.CreateListIterator(start);
        EXPECT_EQ(it->NextIndex(), start);
        EXPECT_EQ(it->PreviousIndex(), start - 1);
        EXPECT_EQ(it->HasNext(), start < 7);
        EXPECT_EQ(it->HasPrevious(), start > 0);
        if (start < 7) {
            EXPECT_EQ(static_cast<TCountedItem*>(it->Next())->Key(), start);
        }
    }

    auto it = list.CreateListIterator(7);
    EXPECT_EQ(MessageOf<EMarletCollectionError>([&] { it->Next(); }),
              QStringLiteral("Angefordertes Listenelement nicht gefunden."));
    // The failed Next returned no item, so there is nothing to remove and Remove raises its own
    // error.
    EXPECT_EQ(MessageOf<EMarletCollectionError>([&] { it->Remove(true); }),
              QStringLiteral("Illegaler Befehlsaufruf."));

    // Previous then Remove removes the item just returned.
    EXPECT_EQ(static_cast<TCountedItem*>(it->Previous())->Key(), 6);
    EXPECT_EQ(static_cast<TCountedItem*>(it->Previous())->Key(), 5);
    // The item 5 has just been returned by Previous and lies ahead of the cursor. Removing it
    // leaves the next index at 5, where the 6 now stands.
    EXPECT_EQ(it->Remove(true), nullptr);
    EXPECT_EQ(it->NextIndex(), 5);
    EXPECT_EQ(static_cast<TCountedItem*>(it->Next())->Key(), 6);
    // The first Remove deletes the 6 that Next returned, the second has no returned item left and
    // raises the error. The lambda passes either way only if the second call fails with this
    // message.
    EXPECT_EQ(MessageOf<EMarletCollectionError>([&] {
                  it->Remove(true);
                  it->Remove(true);
              }),
              QStringLiteral("Illegaler Befehlsaufruf."));
    EXPECT_EQ(Keys(list), (std::vector<int32_t>{0, 1, 2, 3, 4}));

    // Add links in front of the next node and clears the last-returned one.
    auto front = list.CreateListIterator(0);
    front->Next();
    front->Add(new TCountedItem(10));
    // Next moves the cursor to 1, Add links the new item there and steps over it, which gives 2.
    EXPECT_EQ(front->NextIndex(), 2);
    EXPECT_THROW(front->Remove(true), EMarletCollectionError);
    EXPECT_EQ(Keys(list), (std::vector<int32_t>{0, 10, 1, 2, 3, 4}));
    EXPECT_EQ(MessageOf<EMarletCollectionError>([&] {
                  auto begin = list.CreateListIterator(0);
                  begin->Previous();
              }),
              QStringLiteral("Angefordertes Listenelement nicht gefunden."));
    list.Exchange(0, 5);
    EXPECT_EQ(Keys(list), (std::vector<int32_t>{4, 10, 1, 2, 3, 0}));
}

TEST(MarletLists, IndexIteratorRemovesOnlyWhatItReturned)
{
    TMarletArrayList list;
    Fill(list, {1, 2, 3, 4});
    auto it = list.CreateListIterator(0);
    // Nothing has been returned yet, so there is no item that Remove could mean.
    EXPECT_THROW(it->Remove(true), EMarletCollectionError);
    it->Next();
    it->Next();
    it->Remove(true);
    // The cursor stood at 2 after two calls of Next. Removing the item before it shifts the rest
    // down, so the cursor has to go back to 1 to keep pointing at the 3.
    EXPECT_EQ(it->NextIndex(), 1);
    // A second Remove must not delete the neighbour.
    EXPECT_THROW(it->Remove(true), EMarletCollectionError);
    EXPECT_EQ(Keys(list), (std::vector<int32_t>{1, 3, 4}));
    EXPECT_EQ(static_cast<TCountedItem*>(it->Previous())->Key(), 1);
    // After Previous the returned item lies at the cursor and not before it, so this removal
    // leaves the index at 0.
    it->Remove(true);
    EXPECT_EQ(it->NextIndex(), 0);
    it->Add(new TCountedItem(0));
    EXPECT_EQ(Keys(list), (std::vector<int32_t>{0, 3, 4}));
    // Three items remain, so 3 would still be a legal start behind the last item and 4 is the
    // first that is not.
    EXPECT_THROW(list.CreateListIterator(4), EMarletCollectionError);
}

// Reading an object back needs its class to be found by name. The test compares the class info
// pointers, so a second entry under the same name would not be enough.
TEST(MarletLists, RegisteredForTheObjectReader)
{
    EXPECT_EQ(ClassRegistry()->GetClass(QStringLiteral("TMarletArrayList")), TMarletArrayList::StaticClassInfo());
    EXPECT_EQ(ClassRegistry()->GetClass(QStringLiteral("TMarletLinkedList")), TMarletLinkedList::StaticClassInfo());
}
