/*
 * Exercises a hash set of object pointers through its construction, membership, growth, iteration
 * and streaming. Add and Remove go by instance while Contains goes by Equals, so two equal objects
 * can both be members. The set owns its items by default and deletes them when it is destroyed,
 * which is why most items are made with new and probes live on the stack. Capacity times load
 * factor gives the threshold that drives growth.
 */
#include <gtest/gtest.h>

#include "MarletCollectionTestSupport.h"
#include "foundation/MarletSets.h"
#include "foundation/MarletTypes.h"

#include <vector>

TEST(MarletSets, ConstructorsAndTheirErrors)
{
    TMarletHashSet standard;
    EXPECT_EQ(standard.Capacity(), 16);
    EXPECT_EQ(standard.Threshold(), 12);
    EXPECT_TRUE(standard.ItemOwner());
    // Capacities are rounded up to a power of two: 0 becomes 1 and 17 becomes 32.
    EXPECT_EQ(TMarletHashSet(0).Capacity(), 1);
    EXPECT_EQ(TMarletHashSet(17).Capacity(), 32);
    try {
        TMarletHashSet bad(-1);
        FAIL();
    } catch (const EMarletCollectionError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("InitialCapacity muss größer oder gleich 0 sein."));
    }
    try {
        TMarletHashSet bad(16, 0);
        FAIL();
    } catch (const EMarletCollectionError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("LoadFactor muss größer 0 sein."));
    }
}

TEST(MarletSets, InstancesAreDistinctButContainsUsesEquals)
{
    TMarletHashSet set;
    auto* a = new TMarletString(QStringLiteral("a"));
    auto* b = new TMarletString(QStringLiteral("a"));
    EXPECT_TRUE(set.Add(a));
    EXPECT_FALSE(set.Add(a));
    EXPECT_TRUE(set.Add(b));
    EXPECT_FALSE(set.Add(nullptr));
    EXPECT_EQ(set.Count(), 2);

    TMarletString third(QStringLiteral("a"));
    EXPECT_TRUE(set.Contains(&third));
    EXPECT_FALSE(set.Contains(nullptr));
    TMarletString other(QStringLiteral("b"));
    EXPECT_FALSE(set.Contains(&other));

    // Remove goes by instance, not by Equals.
    EXPECT_EQ(set.Remove(&third, true), nullptr);
    EXPECT_EQ(set.Count(), 2);
    EXPECT_EQ(set.Remove(nullptr, true), nullptr);
    // With false the item is handed back undeleted and now belongs to the caller, hence the
    // unique_ptr.
    std::unique_ptr<TMarletObject> back(set.Remove(a, false));
    EXPECT_EQ(back.get(), a);
    EXPECT_EQ(set.Remove(b, true), nullptr);
    EXPECT_TRUE(set.IsEmpty());
}

TEST(MarletSets, GrowthIterationAndOwnership)
{
    // The counter lives outside the block because the set's destructor still adds to it.
    int destroyed = 0;
    {
        TMarletHashSet set;
        for (int32_t k = 0; k < 11; ++k)
            set.Add(new TCountedItem(k, &destroyed));
        EXPECT_EQ(set.Capacity(), 16);
        // The twelfth item makes the count reach the threshold of 12, and the set doubles at once;
        // the new threshold is 32 * 0.75 = 24.
        set.Add(new TCountedItem(11, &destroyed));
        EXPECT_EQ(set.Capacity(), 32);
        EXPECT_EQ(set.Threshold(), 24);

        std::vector<int32_t> order;
        auto it = set.CreateIterator();
        while (it->HasNext())
            order.push_back(static_cast<TCountedItem*>(it->Next())->Key());
        EXPECT_EQ(order, (std::vector<int32_t>{11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
        try {
            it->Next();
            FAIL();
        } catch (const EMarletMapError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Angefordertes Listenelement nicht gefunden."));
        }
        // The failed Next did not disturb the iterator's position. Each Remove needs a fresh Next,
        // so the second one raises.
        it->Remove(true); // the last one returned: key 0
        EXPECT_EQ(destroyed, 1);
        EXPECT_THROW(it->Remove(true), EMarletMapError);

        TMarletHashSet notOwning(false);
        TCountedItem keep(1);
        notOwning.SetItemOwner(false);
        // The item is on the stack, so an owning set would delete it wrongly in Clear. It has no
        // counter and leaves the total alone.
        notOwning.Add(&keep);
        notOwning.Clear();
        EXPECT_TRUE(notOwning.IsEmpty());
    }
    // One item went through the iterator and the other eleven with the set.
    EXPECT_EQ(destroyed, 12);
}

TEST(MarletSets, StreamBytesAndRoundTrip)
{
    TMarletHashSet set(2); // threshold 1: the first Add grows it to 4
    set.Add(new TMarletString(QStringLiteral("x")));
    EXPECT_EQ(set.Capacity(), 4);
    TMarletMemoryStream stream;
    set.SaveToStream(stream);
    // The class name precedes the item's data so that the reader knows what to create. Capacity
    // and load factor lead the stream, and any change of order makes stored data unreadable.
    const QByteArray expected = TExpectedBytes()
                                    .Int(4)
                                    .Double(0.75)
                                    .Str(QStringLiteral("True"))
                                    .Int(1)
                                    .Int(1)
                                    .Str(QStringLiteral("TMarletString"))
                                    .Str(QStringLiteral("x"))
                                    .Bytes();
    EXPECT_EQ(stream.ToByteArray(), expected);

    set.Add(new TMarletString(QStringLiteral("y")));
    set.Add(new TMarletString(QStringLiteral("z")));
    std::unique_ptr<TMarletPersistent> back(ReadObjectBytes(WriteObjectBytes(&set)));
    auto* copy = dynamic_cast<TMarletHashSet*>(back.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Capacity(), set.Capacity());
    EXPECT_EQ(copy->Count(), 3);
    for (const char* text : {"x", "y", "z"}) {
        TMarletString probe(QString::fromLatin1(text));
        EXPECT_TRUE(copy->Contains(&probe));
    }

    const QByteArray badCapacity = TExpectedBytes().Int(5).Double(0.75).Str(QStringLiteral("True")).Int(0).Bytes();
    TMarletMemoryStream bad;
    bad.Write(badCapacity.constData(), int32_t(badCapacity.size()));
    // Writing left the position at the end; without the rewind the load would fail for lack of
    // data and not because of the capacity 5.
    bad.SetPosition(0);
    EXPECT_THROW(copy->LoadFromStream(bad), EMarletReaderError);
}

TEST(MarletSets, RegisteredForTheObjectReader)
{
    EXPECT_EQ(ClassRegistry()->GetClass(QStringLiteral("TMarletHashSet")), TMarletHashSet::StaticClassInfo());
}
