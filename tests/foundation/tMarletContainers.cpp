/*
 * Exercises the integer array, the stack, the queue and the property list, first in memory and
 * then through their stored form. Round trips run through one fixture helper that writes an object
 * into a memory stream, rewinds it and reads a second object back. Items put into the containers
 * count their live instances, and the fixture expects that count to be zero after each test, so a
 * container that frees too little or too much shows up there. Failing calls are followed by a look
 * at the old content, since an error must leave a container as it was.
 */
#include <gtest/gtest.h>

#include "CountedTestItem.h"
#include "foundation/MarletClassReg.h"
#include "foundation/MarletContainers.h"
#include "foundation/MarletIO.h"
#include "foundation/PlatformErrors.h"
#include "support/TestSupport.h"

#include <memory>

namespace {

// Joins the values in index order, so one comparison covers content, order and count. An empty
// array gives an empty string.
QString Values(const TMarletIntegerArray& a)
{
    QStringList parts;
    for (int32_t i = 0; i < a.Count(); ++i)
        parts << QString::number(a.GetValue(i));
    return parts.join(QLatin1Char(','));
}

class MarletContainers : public ::testing::Test
{
protected:
    // Runs when the test's local containers are gone but FScope still exists, so whatever is
    // counted here has outlived its owner.
    void TearDown() override { EXPECT_EQ(TCountedTestItem::Alive, 0); }

    CountedItemScope FScope;

    // Writes the object and reads it back as T, and the caller owns the result. If image is given,
    // it receives the written bytes. The source object is left alone and still belongs to the
    // caller.
    template <class T>
    static std::unique_ptr<T> RoundTrip(TMarletPersistent* object, QByteArray* image = nullptr)
    {
        TMarletMemoryStream stream;
        {
            // The inner block ends the writer's life before the stream's bytes are taken or read.
            TMarletStreamWriter writer(&stream, 4096);
            writer.WriteObject(object);
        }
        if (image)
            *image = stream.ToByteArray();
        // Writing left the position behind the last byte, so without the rewind the reader would
        // find nothing.
        stream.SetPosition(0);
        TMarletStreamReader reader(&stream, 4096);
        return std::unique_ptr<T>(MarletCast<T>(reader.ReadObject()));
    }
};

} // namespace

TEST_F(MarletContainers, IntegerArrayGrowsInTheStepsOfItsRule)
{
    TMarletIntegerArray a;
    EXPECT_EQ(a.Capacity(), 0);
    QList<int32_t> capacities;
    for (int i = 0; i < 120; ++i) {
        a.Add(i);
        // Only a changed capacity is noted, so the list shows each growth step once, however many
        // values were added in between.
        if (capacities.isEmpty() || capacities.last() != a.Capacity())
            capacities << a.Capacity();
    }
    // The steps are 4 up to 12, then 16 up to 76, then a quarter of the capacity rounded down: 76
    // + 19 = 95, 95 + 23 = 118, 118 + 29 = 147. The 120 values therefore end in a block of 147.
    EXPECT_EQ(capacities, (QList<int32_t>{4, 8, 12, 28, 44, 60, 76, 95, 118, 147}));
    EXPECT_EQ(a.Count(), 120);
    EXPECT_EQ(a.GetValue(119), 119);
    // Clear gives the block back as well; it does not just set the count to zero.
    a.Clear();
    EXPECT_EQ(a.Capacity(), 0);
    EXPECT_EQ(TMarletIntegerArray(10).Capacity(), 10);
}

TEST_F(MarletContainers, IntegerArrayEditing)
{
    TMarletIntegerArray a;
    for (int v : {1, 2, 3})
        a.Add(v);
    a.Delete(0);
    EXPECT_EQ(Values(a), QStringLiteral("2,3"));
    a.Insert(0, 5);
    // An index equal to the count appends. The array holds 5,2,3 here, so index 3 puts the new 5
    // at the end, and the 7 then goes between the first two values.
    a.Insert(3, 5);
    a.Insert(1, 7);
    EXPECT_EQ(Values(a), QStringLiteral("5,7,2,3,5"));
    EXPECT_EQ(a.IndexOf(5), 0);
    EXPECT_EQ(a.LastIndexOf(5), 4);
    EXPECT_EQ(a.IndexOf(9), -1);
    EXPECT_TRUE(a.Contains(7));
    a.SetValue(2, -1);
    EXPECT_EQ(a.GetValue(2), -1);

    // Capacity below the count raises and keeps everything.
    try {
        // The number in the message is the capacity asked for, not the count of five that stands
        // in its way.
        a.SetCapacity(2);
        ADD_FAILURE();
    } catch (const EMarletIntegerArrayError& e) {
        EXPECT_EQ(e.Message(), QString::fromUtf8("Kapazität der Liste ist erschöpft (2)"));
    }
    EXPECT_THROW(a.SetCapacity(TMarletIntegerArray::MaxCapacity + 1), EMarletIntegerArrayError);
    EXPECT_EQ(Values(a), QStringLiteral("5,7,-1,3,5"));
    // A capacity equal to the count is the smallest one accepted, and it leaves no spare room.
    a.SetCapacity(5);
    EXPECT_EQ(a.Capacity(), 5);
    EXPECT_EQ(Values(a), QStringLiteral("5,7,-1,3,5"));

    // Indexes are checked.
    for (auto call : std::initializer_list<std::function<void()>>{
             [&] { a.GetValue(5); }, [&] { a.GetValue(-1); }, [&] { a.SetValue(5, 0); },
             [&] { a.Delete(5); }, [&] { a.Insert(6, 0); }, [&] { a.Insert(-1, 0); }}) {
        // With five values, reading, writing and deleting take indexes 0 to 4. Insert also takes
        // 5, the place behind the last value, so its first refused index is 6.
        EXPECT_THROW(call(), EMarletIntegerArrayError);
    }
    EXPECT_EQ(Values(a), QStringLiteral("5,7,-1,3,5"));

    // Fill overwrites the values that are there and leaves the count at five.
    a.Fill(4);
    EXPECT_EQ(Values(a), QStringLiteral("4,4,4,4,4"));
    TMarletIntegerArray b;
    b.Assign(&a);
    EXPECT_EQ(Values(b), QStringLiteral("4,4,4,4,4"));
    TMarletStack notAnArray;
    // A source of another class is refused before the target is touched, so b keeps its five
    // values.
    EXPECT_THROW(b.Assign(&notAnArray), EMarletAssignError);
    EXPECT_EQ(b.Count(), 5);
}

TEST_F(MarletContainers, IntegerArrayDelimitedText)
{
    TMarletIntegerArray a;
    EXPECT_EQ(a.AsDelimitedText(), QString());
    for (int v : {1, -2, 30})
        a.Add(v);
    EXPECT_EQ(a.AsDelimitedText(), QStringLiteral("1;-2;30"));
    // Reading stops at the first line break, so the 9 on the second line is ignored.
    a.SetAsDelimitedText(QStringLiteral("7;8\r\n9"));
    EXPECT_EQ(Values(a), QStringLiteral("7,8"));
    // A text that starts with a line break has an empty first line and changes nothing, whereas
    // the empty string further down clears the array.
    a.SetAsDelimitedText(QStringLiteral("\r\n"));
    EXPECT_EQ(Values(a), QStringLiteral("7,8"));
    // In turn: a letter, an empty field, one more than the largest 32-bit value, a fraction, and a
    // quoted number with a blank inside the quotes. A valid first field must not get into the
    // array when a later one fails, so 7,8 has to survive each case.
    for (const char* bad : {"1;x;3", "1;;3", "2147483648", "1.5", "1;\"2 \""}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(a.SetAsDelimitedText(QString::fromLatin1(bad)), EMarletException);
        EXPECT_EQ(Values(a), QStringLiteral("7,8"));
    }
    // The smallest 32-bit value is accepted, and so is a blank in front of a number outside
    // quotes.
    a.SetAsDelimitedText(QStringLiteral("-2147483648; 5"));
    EXPECT_EQ(Values(a), QStringLiteral("-2147483648,5"));
    a.SetAsDelimitedText(QString());
    EXPECT_TRUE(a.IsEmpty());
}

TEST_F(MarletContainers, IntegerArrayStoredForm)
{
    TMarletIntegerArray a;
    for (int v : {1, -2})
        a.Add(v);
    TMarletMemoryStream stream;
    a.SaveToStream(stream);
    // The form is the capacity, the count and then the values, each as four little-endian bytes.
    // Two additions gave the first growth step, hence capacity 4 with count 2, and -2 is FE FF FF
    // FF.
    EXPECT_EQ(stream.ToByteArray(),
              testsupport::Bytes({4, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF}));
    auto copy = RoundTrip<TMarletIntegerArray>(&a);
    ASSERT_TRUE(copy);
    // The capacity is restored from the stream and not cut down to the two values read.
    EXPECT_EQ(copy->Capacity(), 4);
    EXPECT_EQ(Values(*copy), QStringLiteral("1,-2"));

    // Each image breaks the form in one place. "values missing", for example, announces three
    // values within a capacity of eight but holds just one, and "cut short" ends inside the
    // capacity itself.
    struct Case
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"count above capacity", testsupport::Bytes({1, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0})},
        {"negative count", testsupport::Bytes({1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF})},
        {"capacity out of range", testsupport::Bytes({0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0})},
        {"values missing", testsupport::Bytes({8, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0})},
        {"cut short", testsupport::Bytes({8, 0, 0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMarletIntegerArray target;
        // The target starts with a value of its own, so a load that clears or fills the array
        // before it has checked the image would be noticed.
        target.Add(42);
        QByteArray bytes = c.bytes;
        TMarletBufferStream in(bytes.data(), bytes.size());
        EXPECT_THROW(target.LoadFromStream(in), EMarletReaderError);
        EXPECT_EQ(Values(target), QStringLiteral("42"));
    }
}

TEST_F(MarletContainers, StackAndQueueOrder)
{
    TMarletStack stack;
    TMarletQueue queue;
    for (const char* name : {"A", "B", "C"}) {
        stack.Push(new TCountedTestItem(QString::fromLatin1(name)));
        queue.Push(new TCountedTestItem(QString::fromLatin1(name)));
    }
    EXPECT_EQ(stack.Size(), 3);
    EXPECT_EQ(CountedName(stack.Peek()), QStringLiteral("C"));
    EXPECT_EQ(CountedName(queue.Peek()), QStringLiteral("A"));
    // Next returns the front item like Peek, but also moves it to the back. A is therefore the
    // last one popped below: B, C, A.
    EXPECT_EQ(CountedName(queue.Next()), QStringLiteral("A"));

    QStringList popped;
    // Pop hands the item over to the caller, who must delete it. On an empty container it returns
    // null, which ends the loop.
    while (TMarletObject* item = stack.Pop()) {
        popped << CountedName(item);
        delete item;
    }
    EXPECT_EQ(popped, (QStringList{QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("A")}));
    popped.clear();
    while (TMarletObject* item = queue.Pop()) {
        popped << CountedName(item);
        delete item;
    }
    EXPECT_EQ(popped, (QStringList{QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("A")}));
    EXPECT_EQ(stack.Pop(), nullptr);
    EXPECT_EQ(stack.Peek(), nullptr);
    EXPECT_EQ(queue.Peek(), nullptr);
    EXPECT_EQ(queue.Next(), nullptr);
    EXPECT_EQ(queue.Size(), 0);
}

TEST_F(MarletContainers, RemoveAndOwnership)
{
    auto* a = new TCountedTestItem(QStringLiteral("A"));
    auto* b = new TCountedTestItem(QStringLiteral("B"));
    {
        TMarletQueue queue;
        EXPECT_TRUE(queue.ItemOwner());
        queue.Push(a);
        queue.Push(b);
        // With false the item is taken out and returned to the caller. With true it is freed and
        // null is returned, so after both calls only A is alive.
        EXPECT_EQ(queue.Remove(a, false), a);
        EXPECT_EQ(queue.Size(), 1);
        EXPECT_EQ(queue.Remove(b, true), nullptr);
        EXPECT_EQ(TCountedTestItem::Alive, 1);
        queue.Push(new TCountedTestItem(QStringLiteral("C")));
    } // the owning queue frees C
    EXPECT_EQ(TCountedTestItem::Alive, 1);
    {
        TMarletStack stack;
        // Without ownership Clear drops the entries and leaves the items alive, so the test has to
        // delete A itself.
        stack.SetItemOwner(false);
        stack.Push(a);
        stack.Clear();
        EXPECT_EQ(stack.Size(), 0);
    }
    EXPECT_EQ(TCountedTestItem::Alive, 1);
    delete a;
}

TEST_F(MarletContainers, StackAndQueueRoundTrip)
{
    TMarletStack stack;
    TMarletQueue queue;
    for (const char* name : {"A", "B", "C"}) {
        stack.Push(new TCountedTestItem(QString::fromLatin1(name)));
        queue.Push(new TCountedTestItem(QString::fromLatin1(name)));
    }
    auto stackCopy = RoundTrip<TMarletStack>(&stack);
    auto queueCopy = RoundTrip<TMarletQueue>(&queue);
    ASSERT_TRUE(stackCopy && queueCopy);
    EXPECT_EQ(CountedName(stackCopy->Peek()), QStringLiteral("C"));
    EXPECT_EQ(CountedName(queueCopy->Peek()), QStringLiteral("A"));
    EXPECT_EQ(stackCopy->Size(), 3);
    EXPECT_EQ(queueCopy->Size(), 3);
    // The image holds the inner list's items in list order: newest first for a queue.
    QByteArray image;
    auto again = RoundTrip<TMarletQueue>(&queue, &image);
    ASSERT_TRUE(again);
    // The searched bytes are a stored one-letter name: the count 1 in four bytes, then one UTF-16
    // unit. C was pushed last and must stand before A.
    EXPECT_LT(image.indexOf(QByteArray("\x01\0\0\0C\0", 6)), image.indexOf(QByteArray("\x01\0\0\0A\0", 6)));
    // Three items each in the stack and the queue, and three in each of the three copies: 6 + 9 =
    // 15.
    EXPECT_EQ(TCountedTestItem::Alive, 15);
}

TEST_F(MarletContainers, PropertyListValues)
{
    TMarletPropertyList list;
    list.AddLongInt(QStringLiteral("n"), 5);
    // Adding under a name already in use replaces the entry together with its type, so the count
    // stays at one and the number is gone.
    list.AddString(QStringLiteral("n"), QStringLiteral("five"));
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.GetAsString(QStringLiteral("n")), QStringLiteral("five"));
    EXPECT_THROW(list.GetAsLongInt(QStringLiteral("n")), platform::EInvalidCast);
    // A typed getter raises for a missing name just as for a wrong type, while GetItem answers
    // null. Names are compared with regard to case, so "N" is not "n".
    EXPECT_THROW(list.GetAsLongInt(QStringLiteral("missing")), platform::EInvalidCast);
    EXPECT_EQ(list.GetItem(QStringLiteral("missing")), nullptr);
    EXPECT_FALSE(list.Exists(QStringLiteral("N")));

    TGUID guid;
    guid.Data1 = 0x00112233;
    guid.Data2 = 0x4455;
    guid.Data3 = 0x6677;
    // Fills the last eight bytes with 88, 99, AA and so on up to FF.
    for (int i = 0; i < 8; ++i)
        guid.Data4[i] = uint8_t(0x88 + i * 0x11);
    list.AddBoolean(QStringLiteral("b"), true);
    list.AddChar(QStringLiteral("c"), u'ß');
    list.AddSmallInt(QStringLiteral("si"), -300);
    list.AddShortInt(QStringLiteral("sh"), -5);
    list.AddInt64(QStringLiteral("i64"), -(int64_t(1) << 40));
    list.AddByte(QStringLiteral("by"), 200);
    list.AddWord(QStringLiteral("w"), 65535);
    list.AddLongWord(QStringLiteral("lw"), 4294967295u);
    list.AddSingle(QStringLiteral("f"), 1.5f);
    list.AddDouble(QStringLiteral("d"), 2.25);
    list.AddExtended(QStringLiteral("e"), 3.5L);
    list.AddCurrency(QStringLiteral("cur"), 15000);
    list.AddDateTime(QStringLiteral("dt"), 45366.5);
    list.AddGuid(QStringLiteral("g"), guid);
    auto* stream = new TMarletMemoryStream();
    stream->WriteBuffer("xyz", 3);
    list.AddStream(QStringLiteral("bin"), stream);
    auto* item = new TCountedTestItem(QStringLiteral("obj"));
    // The last argument makes the list the owner of the item, which the removal further down
    // relies on.
    list.AddObject(QStringLiteral("o"), item, true);
    EXPECT_EQ(list.GetAsString(QStringLiteral("n")), QStringLiteral("five"));

    EXPECT_TRUE(list.GetAsBoolean(QStringLiteral("b")));
    EXPECT_EQ(list.GetAsChar(QStringLiteral("c")), u'ß');
    EXPECT_EQ(list.GetAsSmallInt(QStringLiteral("si")), -300);
    EXPECT_EQ(list.GetAsShortInt(QStringLiteral("sh")), -5);
    EXPECT_EQ(list.GetAsInt64(QStringLiteral("i64")), -(int64_t(1) << 40));
    EXPECT_EQ(list.GetAsByte(QStringLiteral("by")), 200);
    EXPECT_EQ(list.GetAsWord(QStringLiteral("w")), 65535);
    EXPECT_EQ(list.GetAsLongWord(QStringLiteral("lw")), 4294967295u);
    EXPECT_EQ(dynamic_cast<TMarletSingle*>(list.GetItem(QStringLiteral("f")))->Value(), 1.5f);
    EXPECT_EQ(dynamic_cast<TMarletDouble*>(list.GetItem(QStringLiteral("d")))->Value(), 2.25);
    EXPECT_EQ(dynamic_cast<TMarletExtended*>(list.GetItem(QStringLiteral("e")))->Value(), 3.5L);
    EXPECT_EQ(dynamic_cast<TMarletCurrency*>(list.GetItem(QStringLiteral("cur")))->Value(), 15000);
    EXPECT_EQ(list.GetAsDateTime(QStringLiteral("dt")), 45366.5);
    EXPECT_TRUE(list.GetAsGuid(QStringLiteral("g")) == guid);
    EXPECT_EQ(list.GetAsBinary(QStringLiteral("bin"))->ToByteArray(), QByteArray("xyz"));
    EXPECT_EQ(list.GetAsObject(QStringLiteral("o")), item);
    // The sixteen entries added after "n", plus "n" itself.
    EXPECT_EQ(list.Count(), 17);
    // A stored long word is not converted to a word; a getter takes only the type that was added.
    EXPECT_THROW(list.GetAsWord(QStringLiteral("lw")), platform::EInvalidCast);

    // Removing the entry frees the item the list owns, so the live count falls to zero.
    list.Remove(QStringLiteral("o"));
    EXPECT_EQ(TCountedTestItem::Alive, 0);
    EXPECT_FALSE(list.Exists(QStringLiteral("o")));
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(MarletContainers, PropertyListRoundTrip)
{
    // The boxes whose values their stored form carries.
    TMarletPropertyList list;
    list.AddBoolean(QStringLiteral("b"), true);
    list.AddChar(QStringLiteral("c"), u'ß');
    list.AddByte(QStringLiteral("by"), 200);
    list.AddWord(QStringLiteral("w"), 65535);
    list.AddLongWord(QStringLiteral("lw"), 4294967295u);
    list.AddDouble(QStringLiteral("d"), 2.25);
    list.AddDateTime(QStringLiteral("dt"), 45366.5);
    list.AddString(QStringLiteral("s"), QStringLiteral("Grüße"));
    auto copy = RoundTrip<TMarletPropertyList>(&list);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Count(), 8);
    // The getters raise on another type, so each of these lines also checks that the entry came
    // back as the type it was stored with.
    EXPECT_TRUE(copy->GetAsBoolean(QStringLiteral("b")));
    EXPECT_EQ(copy->GetAsChar(QStringLiteral("c")), u'ß');
    EXPECT_EQ(copy->GetAsByte(QStringLiteral("by")), 200);
    EXPECT_EQ(copy->GetAsWord(QStringLiteral("w")), 65535);
    EXPECT_EQ(copy->GetAsLongWord(QStringLiteral("lw")), 4294967295u);
    EXPECT_EQ(dynamic_cast<TMarletDouble*>(copy->GetItem(QStringLiteral("d")))->Value(), 2.25);
    EXPECT_EQ(copy->GetAsDateTime(QStringLiteral("dt")), 45366.5);
    EXPECT_EQ(copy->GetAsString(QStringLiteral("s")), QStringLiteral("Grüße"));
}

TEST_F(MarletContainers, ClassesAreRegisteredInOrder)
{
    for (const char* name : {"TMarletIntegerArray", "TMarletStack", "TMarletQueue", "TMarletPropertyList"}) {
        SCOPED_TRACE(name);
        TMarletPersistentClass cls = ClassRegistry()->GetClass(QString::fromLatin1(name));
        // Stops this test on an unregistered class, because the next line uses the pointer.
        ASSERT_NE(cls, nullptr);
        EXPECT_EQ(cls->Name(), QString::fromLatin1(name));
    }
}
