/*
 * Exercises two grids, one of 32-bit unsigned numbers and one of object pointers, through
 * resizing, index checks, a delimited text form and a binary form. Round trips pass through the
 * object writer and reader, while other tests call SaveToStream and LoadFromStream directly to
 * look at the bytes or to feed in broken ones. Tests of failing input give the target known
 * contents first and compare them afterwards, so a half-applied change shows up. The fixture
 * counts live test items, which turns a leak in an owning matrix into a failure of that test.
 */
#include <gtest/gtest.h>

#include "CountedTestItem.h"
#include "foundation/MarletClassReg.h"
#include "foundation/MarletIO.h"
#include "foundation/MarletMatrix.h"
#include "foundation/PlatformErrors.h"
#include "support/TestSupport.h"

#include <memory>

namespace {

class MarletMatrix : public ::testing::Test
{
protected:
    // Runs after the test body's locals are gone, so an item that an owning matrix failed to free
    // still counts here.
    void TearDown() override { EXPECT_EQ(TCountedTestItem::Alive, 0); }

    CountedItemScope FScope;

    // The object's image through the object writer, and back as a new object.
    static QByteArray Image(TMarletPersistent* object)
    {
        TMarletMemoryStream stream;
        {
            // The writer's scope ends before the bytes are taken, so anything it writes on
            // destruction is part of the image.
            TMarletStreamWriter writer(&stream, 4096);
            writer.WriteObject(object);
        }
        return stream.ToByteArray();
    }
    template <class T>
    static std::unique_ptr<T> ReadBack(const QByteArray& image)
    {
        // The stream wants a mutable pointer, so it works on a copy and the caller's image stays
        // as it was. The copy is declared first and therefore outlives the stream and the reader.
        QByteArray bytes = image;
        TMarletBufferStream stream(bytes.data(), bytes.size());
        TMarletStreamReader reader(&stream, 4096);
        // The caller owns the object read; the tests assert on the pointer before they use it.
        return std::unique_ptr<T>(MarletCast<T>(reader.ReadObject()));
    }
};

} // namespace

TEST_F(MarletMatrix, LongWordMatrixDelimitedText)
{
    TMarletLongWordMatrix m;
    EXPECT_TRUE(m.IsEmpty());
    EXPECT_EQ(m.AsDelimitedText(), QString());
    m.ChangeDimension(2, 3);
    EXPECT_EQ(m.RowCount(), 2);
    EXPECT_EQ(m.ColCount(), 3);
    // The text is the row count, the column count, then the cells row by row. New cells are zero.
    EXPECT_EQ(m.AsDelimitedText(), QStringLiteral("2;3;0;0;0;0;0;0"));
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            m.SetValue(r, c, uint32_t(r * 3 + c + 1));
    EXPECT_EQ(m.AsDelimitedText(), QStringLiteral("2;3;1;2;3;4;5;6"));
    // Cells keep their row and column, not their place in the text. Going from 1 2 3 / 4 5 6 to
    // three rows of two drops 3 and 6 and adds a zero row, giving 1;2;4;5;0;0.
    m.ChangeDimension(3, 2);
    EXPECT_EQ(m.AsDelimitedText(), QStringLiteral("3;2;1;2;4;5;0;0"));

    // 4294967295 is the largest 32-bit unsigned value, so it must not pass through a signed type.
    m.SetAsDelimitedText(QStringLiteral("1;2;4294967295;7"));
    EXPECT_EQ(m.RowCount(), 1);
    EXPECT_EQ(m.ColCount(), 2);
    EXPECT_EQ(m.GetValue(0, 0), 4294967295u);
    EXPECT_EQ(m.GetValue(0, 1), 7u);
    EXPECT_EQ(m.AsDelimitedText(), QStringLiteral("1;2;4294967295;7"));
    m.Fill(9);
    EXPECT_EQ(m.AsDelimitedText(), QStringLiteral("1;2;9;9"));
    // Only the first line counts.
    m.SetAsDelimitedText(QStringLiteral("1;1;5\r\n2;2;0;0;0;0"));
    EXPECT_EQ(m.AsDelimitedText(), QStringLiteral("1;1;5"));
    // An empty first line leaves the matrix alone, whereas the null string below empties it.
    m.SetAsDelimitedText(QStringLiteral("\r\n"));
    EXPECT_EQ(m.AsDelimitedText(), QStringLiteral("1;1;5"));
    m.SetAsDelimitedText(QString());
    EXPECT_TRUE(m.IsEmpty());
    EXPECT_EQ(m.RowCount(), 0);
}

TEST_F(MarletMatrix, BrokenTextsRaiseAndChangeNothing)
{
    // Too few cells or impossible counts are range errors; a field that isn't a plain unsigned
    // 32-bit number is a conversion error. "1;2;1;" promises two cells but has one, as the closing
    // separator starts no further field. In "1;2;1;;2" the empty field is a real one and fails to
    // convert.
    struct Case
    {
        const char* text;
        bool conversion; // else a range error
    } cases[] = {
        {"1;2;3", false},
        {"2", false},
        {"x;1;1", true},
        {"1;1;4294967296", true},
        {"1;1;-1", true},
        {"1;2;1;", false},
        {"1;2;1;;2", true},
        {"-1;2", false},
        {"99999;99999;1", false},
        {"1;1;\"1 \"", true},
    };
    // One matrix serves all cases, so the 42 must survive each failure.
    TMarletLongWordMatrix m(1, 1);
    m.SetValue(0, 0, 42);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.conversion)
            EXPECT_THROW(m.SetAsDelimitedText(QString::fromLatin1(c.text)), platform::EConvertError);
        else
            EXPECT_THROW(m.SetAsDelimitedText(QString::fromLatin1(c.text)), platform::ERangeError);
        EXPECT_EQ(m.AsDelimitedText(), QStringLiteral("1;1;42"));
    }
}

TEST_F(MarletMatrix, IndexesAndSizesAreChecked)
{
    TMarletLongWordMatrix m(2, 3);
    // The two classes take their sizes in opposite order: this one has 3 columns and 2 rows, the
    // number matrix above 2 rows and 3 columns. Both have the same shape, so one bad pair, swapped
    // for the object matrix, is out of range for both.
    TMarletMatrix o(3, 2);
    for (auto [r, c] : {std::pair{2, 0}, {0, 3}, {-1, 0}, {0, -1}}) {
        SCOPED_TRACE(testing::Message() << r << "," << c);
        try {
            m.GetValue(r, c);
            ADD_FAILURE();
        } catch (const platform::ERangeError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Col or row out of range"));
        }
        EXPECT_THROW(m.SetValue(r, c, 1), platform::ERangeError);
        EXPECT_THROW(o.GetItem(c, r), platform::ERangeError);
        EXPECT_THROW(o.SetItem(c, r, nullptr), platform::ERangeError);
    }
    EXPECT_THROW(m.ChangeDimension(-1, 2), platform::ERangeError);
    EXPECT_THROW(o.ChangeDimension(2, -5), platform::ERangeError);
    // The product is 2^40 cells, far beyond 32 bits, so the constructor has to refuse it rather
    // than let the size wrap.
    EXPECT_THROW(TMarletLongWordMatrix(1 << 20, 1 << 20), platform::ERangeError);
    // The refused resizes left the old sizes in place.
    EXPECT_EQ(m.RowCount(), 2);
    EXPECT_EQ(o.ColCount(), 3);
}

TEST_F(MarletMatrix, OwningMatrixFreesWhatItCutsOff)
{
    TMarletMatrix m(3, 3);
    m.SetItemOwner(true);
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            m.SetItem(c, r, new TCountedTestItem(QString::number(c * 10 + r)));
    // Nine items named column * 10 + row go in. Cutting to 2 by 2 frees the five in the last
    // column and row, and column 1, row 1 still holds "11".
    m.ChangeDimension(2, 2);
    EXPECT_EQ(TCountedTestItem::Alive, 4);
    EXPECT_EQ(CountedName(m.GetItem(1, 1)), QStringLiteral("11"));
    m.ChangeDimension(3, 4);
    EXPECT_EQ(m.GetItem(2, 3), nullptr);
    // Clear frees the items but keeps the size, here 3 columns and 4 rows.
    m.Clear();
    EXPECT_EQ(TCountedTestItem::Alive, 0);
    EXPECT_EQ(m.ColCount(), 3);
    EXPECT_EQ(m.RowCount(), 4);

    // A referencing matrix leaves cut-off items alone.
    TCountedTestItem kept(QStringLiteral("7"));
    // Ownership is off unless asked for. The item lives on the stack, so the matrix must not
    // delete it when cutting or clearing.
    TMarletMatrix refs(2, 2);
    refs.SetItem(1, 1, &kept);
    refs.ChangeDimension(1, 1);
    refs.Clear();
    EXPECT_EQ(kept.Name, QStringLiteral("7"));
}

TEST_F(MarletMatrix, StoredFormsRoundTrip)
{
    TMarletLongWordMatrix m(2, 3);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            m.SetValue(r, c, uint32_t(0x01020304 * (r * 3 + c)));
    // The cell values are multiples of 0x01020304, whose four bytes differ, so swapped bytes would
    // not go unnoticed.
    auto lw = ReadBack<TMarletLongWordMatrix>(Image(&m));
    ASSERT_TRUE(lw);
    EXPECT_EQ(lw->AsDelimitedText(), m.AsDelimitedText());

    // Properties alone: RowCount, ColCount, values row by row.
    TMarletLongWordMatrix small(1, 2);
    small.SetValue(0, 1, 0xA1B2C3D4);
    TMarletMemoryStream stream;
    small.SaveToStream(stream);
    // Each number takes four bytes, lowest byte first: 1 row, 2 columns, a zero cell, then
    // 0xA1B2C3D4 as D4 C3 B2 A1.
    EXPECT_EQ(stream.ToByteArray(),
              testsupport::Bytes({1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0xD4, 0xC3, 0xB2, 0xA1}));
    TMarletMemoryStream empty;
    TMarletLongWordMatrix().SaveToStream(empty);
    // An empty matrix still stores its two counts of four bytes each.
    EXPECT_EQ(empty.ToByteArray().size(), 8);

    TMarletMatrix o(3, 2);
    o.SetItemOwner(true);
    // The same item sits in two cells. Reading back must give one object in both cells again, not
    // two equal ones, and an owning matrix must free it only once.
    auto* shared = new TCountedTestItem(QString::number(5));
    o.SetItem(0, 0, shared);
    o.SetItem(2, 1, shared);
    o.SetItem(1, 0, new TCountedTestItem(QString::number(6)));
    auto copy = ReadBack<TMarletMatrix>(Image(&o));
    ASSERT_TRUE(copy);
    // Makes the copy free its items, so that after the reset just the two items of the source
    // remain alive.
    copy->SetItemOwner(true);
    EXPECT_EQ(copy->ColCount(), 3);
    EXPECT_EQ(copy->RowCount(), 2);
    EXPECT_EQ(copy->GetItem(0, 0), copy->GetItem(2, 1));
    EXPECT_EQ(CountedName(copy->GetItem(0, 0)), QStringLiteral("5"));
    EXPECT_EQ(CountedName(copy->GetItem(1, 0)), QStringLiteral("6"));
    EXPECT_EQ(copy->GetItem(1, 1), nullptr);
    copy.reset();
    EXPECT_EQ(TCountedTestItem::Alive, 2);

    // Only persistent items can be stored.
    TMarletObject plain;
    TMarletMatrix bad(1, 1);
    bad.SetItem(0, 0, &plain);
    EXPECT_THROW(Image(&bad), EMarletPersistentError);
}

TEST_F(MarletMatrix, DamagedStreamsRaiseAndKeepTheMatrix)
{
    TMarletLongWordMatrix m(2, 2);
    m.Fill(3);
    TMarletMemoryStream stream;
    m.SaveToStream(stream);
    const QByteArray good = stream.ToByteArray();
    // The counts are 32-bit, lowest byte first. "counts beyond the data" claims 256 by 256 cells
    // with four bytes behind them. "many empty rows" claims 0x0F00000F rows of no columns: no cell
    // data is missing there, so the count itself must be refused.
    struct Case
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"cut short", good.left(good.size() - 1)},
        {"negative rows", testsupport::Bytes({0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0})},
        {"huge counts", testsupport::Bytes({0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0x7F})},
        {"counts beyond the data", testsupport::Bytes({0, 1, 0, 0, 0, 1, 0, 0, 1, 2, 3, 4})},
        {"many empty rows", testsupport::Bytes({0x0F, 0, 0, 0x0F, 0, 0, 0, 0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMarletLongWordMatrix target(1, 1);
        target.SetValue(0, 0, 8);
        QByteArray bytes = c.bytes;
        TMarletBufferStream in(bytes.data(), bytes.size());
        EXPECT_THROW(target.LoadFromStream(in), EMarletReaderError);
        EXPECT_EQ(target.AsDelimitedText(), QStringLiteral("1;1;8"));

        TMarletMatrix objects(1, 1);
        // A second stream over the same bytes, because the first one has already been read from.
        // For objects just the common base exception is expected.
        TMarletBufferStream in2(bytes.data(), bytes.size());
        EXPECT_THROW(objects.LoadFromStream(in2), EMarletException);
        EXPECT_EQ(objects.ColCount(), 1);
    }
    // An owning matrix read from a stream that breaks inside the cells frees
    // what it had read and keeps its own items.
    TMarletMatrix source(2, 1);
    source.SetItemOwner(true);
    source.SetItem(0, 0, new TCountedTestItem(QString::number(1)));
    source.SetItem(1, 0, new TCountedTestItem(QString::number(2)));
    TMarletMemoryStream image;
    source.SaveToStream(image);
    QByteArray bytes = image.ToByteArray();
    bytes.chop(2);
    TMarletMatrix target(1, 1);
    target.SetItemOwner(true);
    target.SetItem(0, 0, new TCountedTestItem(QString::number(9)));
    TMarletBufferStream in(bytes.data(), bytes.size());
    EXPECT_THROW(target.LoadFromStream(in), EMarletReaderError);
    EXPECT_EQ(CountedName(target.GetItem(0, 0)), QStringLiteral("9"));
    // Two items belong to the source and one to the target. An item read before the break and not
    // freed would make it four.
    EXPECT_EQ(TCountedTestItem::Alive, 3);
}

TEST_F(MarletMatrix, ClassesAreRegistered)
{
    // The registry must hand back the very class info object that the class itself reports.
    EXPECT_EQ(ClassRegistry()->GetClass(QStringLiteral("TMarletMatrix")), TMarletMatrix::StaticClassInfo());
    EXPECT_EQ(ClassRegistry()->GetClass(QStringLiteral("TMarletLongWordMatrix")),
              TMarletLongWordMatrix::StaticClassInfo());
}
