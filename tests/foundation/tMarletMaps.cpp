#include <gtest/gtest.h>

#include "MarletCollectionTestSupport.h"
#include "foundation/MarletHash.h"
#include "foundation/MarletMaps.h"
#include "foundation/MarletTypes.h"
#include "foundation/PlatformErrors.h"

#include <cmath>
#include <vector>

namespace {

// The keys of a map in iteration order, for TMarletLongInt keys.
std::vector<int32_t> IntKeys(TMarletHashMap& Map)
{
    std::vector<int32_t> keys;
    auto it = Map.CreateIterator();
    while (it->HasNext())
        keys.push_back(static_cast<TMarletLongInt*>(it->NextKey())->Value());
    return keys;
}

} // namespace

TEST(MarletMaps, ElfHashOfTexts)
{
    struct Case
    {
        const char* Text;
        int32_t Hash;
    };
    const Case cases[] = {
        {"", 0},
        {"A", 65},
        {"AB", 1106},
        {"abcdefghijklmnop", 196715280}, // long enough to fold the high nibble
        {"Ä", 3252},                    // over the UTF-8 bytes
        {"TMarletString", 9641687},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        const QString text = QString::fromUtf8(c.Text);
        EXPECT_EQ(ELFHashOf(text), c.Hash);
        EXPECT_EQ(TMarletELFHash(text).GetHashCode(), c.Hash);
        EXPECT_EQ(TMarletString(text).GetHashCode(), c.Hash);
    }
}

TEST(MarletMaps, ConstructorsChooseAPowerOfTwo)
{
    struct Case
    {
        int32_t Initial;
        double LoadFactor;
        int32_t Capacity;
        int32_t Threshold;
    };
    const Case cases[] = {
        {0, 0.75, 1, 0}, {1, 0.75, 1, 0}, {16, 0.75, 16, 12}, {17, 0.75, 32, 24}, {100, 0.5, 128, 64},
        {8, 3.0, 8, 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Initial);
        TMarletHashMap map(c.Initial, c.LoadFactor);
        EXPECT_EQ(map.Capacity(), c.Capacity);
        EXPECT_EQ(map.Threshold(), c.Threshold);
    }
    TMarletHashMap standard;
    EXPECT_EQ(standard.Capacity(), 16);
    EXPECT_DOUBLE_EQ(standard.LoadFactor(), 0.75);
    EXPECT_TRUE(standard.ItemOwner());
    EXPECT_TRUE(standard.KeyOwner());
    EXPECT_FALSE(standard.IgnoreEquals());

    try {
        TMarletHashMap bad(-1);
        FAIL();
    } catch (const EMarletMapError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("InitialCapacity muss größer oder gleich 0 sein."));
    }
    for (double lf : {0.0, -1.0, std::nan("")}) {
        try {
            TMarletHashMap bad(16, lf);
            FAIL();
        } catch (const EMarletMapError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("LoadFactor muss größer 0 sein."));
        }
    }
}

TEST(MarletMaps, GrowsAtTheTwelfthInsertAndIteratesFromTheTop)
{
    TMarletHashMap map;
    for (int32_t k = 0; k < 11; ++k)
        map.Put(k, nullptr);
    EXPECT_EQ(map.Capacity(), 16);
    map.Put(11, nullptr);
    EXPECT_EQ(map.Capacity(), 32);
    EXPECT_EQ(map.Threshold(), 24);
    EXPECT_EQ(map.Count(), 12);
    for (int32_t k = 0; k < 12; ++k)
        EXPECT_TRUE(map.ContainsKey(k));

    // Highest bucket first; in a bucket the latest insertion first.
    TMarletHashMap order;
    order.Put(1, nullptr);
    order.Put(17, nullptr);
    order.Put(2, nullptr);
    order.Put(-16, nullptr); // bucket 0 of 16
    EXPECT_EQ(IntKeys(order), (std::vector<int32_t>{2, 17, 1, -16}));

    // A growth reverses the entries that stay together in a bucket.
    TMarletHashMap small(4, 0.75);
    small.Put(0, nullptr);
    small.Put(8, nullptr);
    EXPECT_EQ(IntKeys(small), (std::vector<int32_t>{8, 0}));
    small.Put(1, nullptr);
    EXPECT_EQ(small.Capacity(), 8);
    EXPECT_EQ(IntKeys(small), (std::vector<int32_t>{1, 0, 8}));
}

TEST(MarletMaps, PutReplacesAndFreesTheUnusedKey)
{
    int destroyed = 0;
    TMarletHashMap map;
    auto* storedKey = new TCountedItem(7, &destroyed);
    TMarletString first(QStringLiteral("eins")), second(QStringLiteral("zwei"));
    map.SetItemOwner(false);
    EXPECT_EQ(map.Put(storedKey, &first), nullptr);
    EXPECT_EQ(map.Put(new TCountedItem(7, &destroyed), &second), &first);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(map.Count(), 1);
    // The very key instance stored is never freed by a Put.
    EXPECT_EQ(map.Put(storedKey, &first), &second);
    EXPECT_EQ(destroyed, 1);
    TCountedItem probe(7);
    EXPECT_EQ(map.Get(&probe), &first);

    // String keys: the boxes the map makes behave the same.
    TMarletHashMap texts;
    EXPECT_EQ(texts.Put(QStringLiteral("Mathe"), new TMarletLongInt(1)), nullptr);
    std::unique_ptr<TMarletObject> old(texts.Put(QStringLiteral("Mathe"), new TMarletLongInt(2)));
    EXPECT_EQ(static_cast<TMarletLongInt*>(old.get())->Value(), 1);
    EXPECT_EQ(texts.Count(), 1);
    EXPECT_EQ(static_cast<TMarletLongInt*>(texts.Get(QStringLiteral("Mathe")))->Value(), 2);
    EXPECT_EQ(texts.Get(QStringLiteral("mathe")), nullptr);

    // A map that does not own its keys still frees the boxes it did not keep.
    TMarletHashMap notOwning;
    notOwning.SetKeyOwner(false);
    TMarletString key(QStringLiteral("k"));
    notOwning.Put(&key, nullptr);
    notOwning.Put(QStringLiteral("k"), nullptr);
    EXPECT_EQ(notOwning.Count(), 1);
}

TEST(MarletMaps, BoxedKeyOverloads)
{
    TMarletHashMap map;
    const TGUID guid = TMarletGuid::DnsNamespace();
    map.Put(42, new TMarletString(QStringLiteral("int")));
    map.Put(QStringLiteral("42"), new TMarletString(QStringLiteral("text")));
    map.Put(guid, new TMarletString(QStringLiteral("guid")));
    EXPECT_EQ(map.Count(), 3);
    EXPECT_EQ(static_cast<TMarletString*>(map.Get(42))->Value(), QStringLiteral("int"));
    EXPECT_EQ(static_cast<TMarletString*>(map.Get(QStringLiteral("42")))->Value(), QStringLiteral("text"));
    EXPECT_EQ(static_cast<TMarletString*>(map.Get(guid))->Value(), QStringLiteral("guid"));
    EXPECT_TRUE(map.ContainsKey(guid));
    EXPECT_FALSE(map.ContainsKey(TMarletGuid::UrlNamespace()));
    EXPECT_FALSE(map.ContainsKey(43));

    // A key equal in value finds the entry; a box of another class does not.
    TMarletLongInt fortyTwo(42);
    TMarletByte byte42(42);
    EXPECT_NE(map.Get(&fortyTwo), nullptr);
    EXPECT_EQ(map.Get(&byte42), nullptr);

    std::unique_ptr<TMarletObject> removed(map.Remove(42, false));
    EXPECT_EQ(static_cast<TMarletString*>(removed.get())->Value(), QStringLiteral("int"));
    EXPECT_EQ(map.Remove(QStringLiteral("42"), true), nullptr);
    EXPECT_EQ(map.Remove(QStringLiteral("42"), true), nullptr);
    EXPECT_EQ(map.Count(), 1);

    TMarletString item(QStringLiteral("guid"));
    EXPECT_TRUE(map.ContainsItem(&item));
    EXPECT_FALSE(map.ContainsItem(nullptr));
    map.Put(7, nullptr);
    EXPECT_TRUE(map.ContainsItem(nullptr));
}

TEST(MarletMaps, IgnoreEqualsFindsTheStoredInstance)
{
    // NaN never equals itself, so only identity can find this key.
    auto* nanKey = new TMarletDouble(std::nan(""));
    TMarletHashMap map;
    map.SetItemOwner(false);
    TMarletString item(QStringLiteral("x"));
    map.Put(nanKey, &item);
    EXPECT_EQ(map.Get(nanKey), nullptr);
    map.SetIgnoreEquals(true);
    EXPECT_EQ(map.Get(nanKey), &item);
    EXPECT_FALSE(map.ContainsKey(nanKey));
    EXPECT_EQ(map.Remove(nanKey, false), nullptr);
    EXPECT_EQ(map.Count(), 1);
    // The iterator removes the entry it returned, whatever Equals says.
    auto it = map.CreateIterator();
    EXPECT_EQ(it->NextKey(), nanKey);
    EXPECT_EQ(it->Remove(false), &item);
    EXPECT_TRUE(map.IsEmpty());
}

TEST(MarletMaps, IteratorAndOwnership)
{
    int destroyed = 0;
    {
        TMarletHashMap map;
        for (int32_t k = 1; k <= 4; ++k)
            map.Put(new TCountedItem(k, &destroyed), new TCountedItem(10 * k, &destroyed));
        auto it = map.CreateIterator();
        EXPECT_THROW(it->Remove(true), EMarletMapError);
        TMarletObject* key = nullptr;
        TMarletObject* item = nullptr;
        it->Next(key, item);
        EXPECT_EQ(static_cast<TCountedItem*>(key)->Key(), 4);
        EXPECT_EQ(static_cast<TCountedItem*>(item)->Key(), 40);
        EXPECT_EQ(it->Remove(true), nullptr); // item and key freed
        EXPECT_EQ(destroyed, 2);
        EXPECT_THROW(it->Remove(true), EMarletMapError);
        EXPECT_EQ(static_cast<TCountedItem*>(it->NextItem())->Key(), 30);
        it->NextKey();
        it->NextKey();
        EXPECT_FALSE(it->HasNext());
        try {
            it->NextKey();
            FAIL();
        } catch (const EMarletMapError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Angefordertes Listenelement nicht gefunden."));
        }

        TCountedItem probe(3);
        std::unique_ptr<TMarletObject> thirty(map.Remove(&probe, false));
        EXPECT_EQ(destroyed, 3); // the stored key
        std::vector<std::unique_ptr<TMarletObject>> items;
        for (auto rest = map.CreateIterator(); rest->HasNext();)
            items.emplace_back(rest->NextItem());
        map.Clear(false); // keys go, items stay
        EXPECT_EQ(destroyed, 5);
        EXPECT_EQ(map.Capacity(), 16);
        EXPECT_TRUE(map.IsEmpty());
        EXPECT_EQ(items.size(), 2u);
    }
    EXPECT_EQ(destroyed, 8); // thirty and the two items held here
}

TEST(MarletMaps, IteratorUnboxesKeys)
{
    TMarletHashMap ints;
    ints.Put(5, nullptr);
    TMarletHashMap texts;
    texts.Put(QStringLiteral("fünf"), nullptr);
    TMarletObject* item = nullptr;

    int32_t intKey = -1;
    QString textKey = QStringLiteral("unverändert");
    ints.CreateIterator()->Next(intKey, item);
    texts.CreateIterator()->Next(textKey, item);
    EXPECT_EQ(intKey, 5);
    EXPECT_EQ(textKey, QStringLiteral("fünf"));

    // A key of the other kind leaves the variable as it was.
    intKey = -1;
    textKey = QStringLiteral("unverändert");
    texts.CreateIterator()->Next(intKey, item);
    ints.CreateIterator()->Next(textKey, item);
    EXPECT_EQ(intKey, -1);
    EXPECT_EQ(textKey, QStringLiteral("unverändert"));
}

TEST(MarletMaps, StreamRoundTripAndBytes)
{
    TMarletHashMap map(4, 0.5);
    map.Put(QStringLiteral("b"), new TMarletString(QStringLiteral("2")));
    map.Put(QStringLiteral("a"), new TMarletString(QStringLiteral("1")));
    map.Put(QStringLiteral("c"), new TMarletString(QStringLiteral("3")));
    ASSERT_EQ(map.Capacity(), 8);

    TMarletMemoryStream stream;
    map.SaveToStream(stream);
    // "c" (99) lies in bucket 3, "b" (98) in 2, "a" (97) in 1.
    TExpectedBytes expected;
    expected.Int(8).Double(0.5).Int(3);
    int32_t identity = 0;
    for (const char* pair : {"c3", "b2", "a1"}) {
        expected.Int(++identity).Str(QStringLiteral("TMarletString")).Str(QString(QChar(pair[0])));
        expected.Int(++identity).Str(QStringLiteral("TMarletString")).Str(QString(QChar(pair[1])));
    }
    EXPECT_EQ(stream.ToByteArray(), expected.Bytes());

    std::unique_ptr<TMarletPersistent> back(ReadObjectBytes(WriteObjectBytes(&map)));
    auto* copy = dynamic_cast<TMarletHashMap*>(back.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Capacity(), 8);
    EXPECT_DOUBLE_EQ(copy->LoadFactor(), 0.5);
    EXPECT_EQ(copy->Threshold(), 4);
    EXPECT_EQ(copy->Count(), 3);
    for (const char* pair : {"a1", "b2", "c3"}) {
        SCOPED_TRACE(pair);
        auto* item = dynamic_cast<TMarletString*>(copy->Get(QString(QChar(pair[0]))));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->Value(), QString(QChar(pair[1])));
    }
}

TEST(MarletMaps, DamagedStreamsAreRejected)
{
    struct Case
    {
        const char* Name;
        QByteArray Bytes;
    };
    const Case cases[] = {
        {"capacity 0", TExpectedBytes().Int(0).Double(0.75).Int(0).Bytes()},
        {"capacity 3", TExpectedBytes().Int(3).Double(0.75).Int(0).Bytes()},
        {"capacity 2^30", TExpectedBytes().Int(1 << 30).Double(0.75).Int(0).Bytes()},
        {"negative capacity", TExpectedBytes().Int(-16).Double(0.75).Int(0).Bytes()},
        {"load factor 0", TExpectedBytes().Int(16).Double(0).Int(0).Bytes()},
        {"load factor NaN", TExpectedBytes().Int(16).Double(std::nan("")).Int(0).Bytes()},
        {"count beyond the data", TExpectedBytes().Int(16).Double(0.75).Int(5000).Bytes()},
        {"key twice", TExpectedBytes()
                          .Int(16).Double(0.75).Int(2)
                          .Int(1).Str(QStringLiteral("TMarletString")).Str(QStringLiteral("k")).Int(0)
                          .Int(1).Int(0)
                          .Bytes()},
        {"truncated", TExpectedBytes().Int(16).Bytes()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TMarletMemoryStream stream;
        stream.Write(c.Bytes.constData(), int32_t(c.Bytes.size()));
        stream.SetPosition(0);
        TMarletHashMap map;
        EXPECT_THROW(map.LoadFromStream(stream), EMarletReaderError);
    }
}

TEST(MarletMaps, RegisteredForTheObjectReader)
{
    EXPECT_EQ(ClassRegistry()->GetClass(QStringLiteral("TMarletHashMap")), TMarletHashMap::StaticClassInfo());
}
