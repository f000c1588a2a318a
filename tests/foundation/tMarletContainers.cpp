#include <gtest/gtest.h>

#include "CountedTestItem.h"
#include "foundation/MarletClassReg.h"
#include "foundation/MarletContainers.h"
#include "foundation/MarletIO.h"
#include "foundation/PlatformErrors.h"
#include "support/TestSupport.h"

#include <memory>

namespace {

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
    void TearDown() override { EXPECT_EQ(TCountedTestItem::Alive, 0); }

    CountedItemScope FScope;

    template <class T>
    static std::unique_ptr<T> RoundTrip(TMarletPersistent* object, QByteArray* image = nullptr)
    {
        TMarletMemoryStream stream;
        {
            TMarletStreamWriter writer(&stream, 4096);
            writer.WriteObject(object);
        }
        if (image)
            *image = stream.ToByteArray();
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
        if (capacities.isEmpty() || capacities.last() != a.Capacity())
            capacities << a.Capacity();
    }
    EXPECT_EQ(capacities, (QList<int32_t>{4, 8, 12, 28, 44, 60, 76, 95, 118, 147}));
    EXPECT_EQ(a.Count(), 120);
    EXPECT_EQ(a.GetValue(119), 119);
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
        a.SetCapacity(2);
        ADD_FAILURE();
    } catch (const EMarletIntegerArrayError& e) {
        EXPECT_EQ(e.Message(), QString::fromUtf8("Kapazität der Liste ist erschöpft (2)"));
    }
    EXPECT_THROW(a.SetCapacity(TMarletIntegerArray::MaxCapacity + 1), EMarletIntegerArrayError);
    EXPECT_EQ(Values(a), QStringLiteral("5,7,-1,3,5"));
    a.SetCapacity(5);
    EXPECT_EQ(a.Capacity(), 5);
    EXPECT_EQ(Values(a), QStringLiteral("5,7,-1,3,5"));

    // Indexes are checked.
    for (auto call : std::initializer_list<std::function<void()>>{
             [&] { a.GetValue(5); }, [&] { a.GetValue(-1); }, [&] { a.SetValue(5, 0); },
             [&] { a.Delete(5); }, [&] { a.Insert(6, 0); }, [&] { a.Insert(-1, 0); }}) {
        EXPECT_THROW(call(), EMarletIntegerArrayError);
    }
    EXPECT_EQ(Values(a), QStringLiteral("5,7,-1,3,5"));

    a.Fill(4);
    EXPECT_EQ(Values(a), QStringLiteral("4,4,4,4,4"));
    TMarletIntegerArray b;
    b.Assign(&a);
    EXPECT_EQ(Values(b), QStringLiteral("4,4,4,4,4"));
    TMarletPersistent notAnArray;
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
    a.SetAsDelimitedText(QStringLiteral("7;8\r\n9"));
    EXPECT_EQ(Values(a), QStringLiteral("7,8"));
    a.SetAsDelimitedText(QStringLiteral("\r\n"));
    EXPECT_EQ(Values(a), QStringLiteral("7,8"));
    for (const char* bad : {"1;x;3", "1;;3", "2147483648", "1.5", "1;\"2 \""}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(a.SetAsDelimitedText(QString::fromLatin1(bad)), EMarletException);
        EXPECT_EQ(Values(a), QStringLiteral("7,8"));
    }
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
    EXPECT_EQ(stream.ToByteArray(),
              testsupport::Bytes({4, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF}));
    auto copy = RoundTrip<TMarletIntegerArray>(&a);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Capacity(), 4);
    EXPECT_EQ(Values(*copy), QStringLiteral("1,-2"));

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
        target.Add(42);
        QByteArray bytes = c.bytes;
        TMarletBufferStream in(bytes.data(), bytes.size());
        EXPECT_THROW(target.LoadFromStream(in), EMarletReaderError);
        EXPECT_EQ(Values(target), QStringLiteral("42"));
    }
}

TEST_F(MarletContainers, ClassesAreRegisteredInOrder)
{
    for (const char* name : {"TMarletIntegerArray"}) {
        SCOPED_TRACE(name);
        TMarletPersistentClass cls = ClassRegistry()->GetClass(QString::fromLatin1(name));
        ASSERT_NE(cls, nullptr);
        EXPECT_EQ(cls->Name(), QString::fromLatin1(name));
    }
}
