// The value kinds of the version-5 stream, on bytes written by hand.
#include <gtest/gtest.h>

#include "legacy/ZetValueReader.h"
#include "support/TestSupport.h"

#include <cmath>
#include <functional>

#include <cmath>
#include <cstring>

namespace tZetValueReader_ {

using testsupport::Bytes;

TEST(ZetValueReader, IntegersBoolsAndStrings)
{
    // The values follow each other without separators, so the reads below must keep this order;
    // one wrong length would shift everything after it. Lengths count bytes for the ANSI and UTF-8
    // strings but 16-bit units for UTF-16: the pair D83D DE00 has count 2 and takes four bytes.
    const QByteArray data = Bytes({
        0x02, 0xFE,                         // Int -2 (1 byte)
        0x03, 0x00, 0x80,                   // Int -32768
        0x04, 0x78, 0x56, 0x34, 0x12,       // Int 0x12345678
        0x08, 0x09,                         // false, true
        0x06, 0x03, 0xC4, 0x80, 0x9F,       // ANSI "Ä€Ÿ"
        0x0C, 0x02, 0x00, 0x00, 0x00, 0xDF, 0x96, // long ANSI "ß–"
        0x12, 0x02, 0x00, 0x00, 0x00, 0x3D, 0xD8, 0x00, 0xDE, // UTF-16 surrogate pair U+1F600
        0x14, 0x03, 0x00, 0x00, 0x00, 0xE2, 0x82, 0xAC,       // UTF-8 "€"
        0x02, 0x61, 0x62,                   // short string "ab", no tag
    });
    TZetValueReader r(data);
    EXPECT_EQ(r.ReadInt(), -2);
    EXPECT_EQ(r.ReadInt(), -32768);
    EXPECT_EQ(r.ReadInt(), 0x12345678);
    EXPECT_FALSE(r.ReadBool());
    EXPECT_TRUE(r.ReadBool());
    EXPECT_EQ(r.ReadStr(), QStringLiteral("Ä€Ÿ"));
    EXPECT_EQ(r.ReadStr(), QStringLiteral("ß–"));
    EXPECT_EQ(r.ReadStr(), QString::fromUcs4(U"\U0001F600"));
    EXPECT_EQ(r.ReadStr(), QStringLiteral("€"));
    // Without a tag the caller must know that a short string comes next: ReadStr would take the
    // length 02 for an Int tag.
    EXPECT_EQ(r.ReadShortStr(), QStringLiteral("ab"));
    // Nothing left over shows that the reads together consumed exactly the bytes given.
    EXPECT_EQ(r.Left(), 0);
}

TEST(ZetValueReader, FloatingKindsFallBackAlongTheirChain)
{
    // Float: tag 5, else Double: tag 21, else Int64: tag 19, else Int.
    const QByteArray data = Bytes({
        0x05, 0, 0, 0, 0, 0, 0, 0, 0xA0, 0x04, 0x40,  // 40.0 extended
        0x15, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F,           // 1.5 as double
        0x13, 0, 0, 0, 0, 0, 0, 0, 0x01,              // 2^56 as Int64
        0x02, 0x07,                                   // 7 as Int
        0x0F, 0x00, 0x00, 0x20, 0x40,                 // Single 2.5
        0x11, 0, 0, 0, 0, 0x60, 0xD6, 0xE2, 0x40,     // Date 38579.0
        0x03, 0x10, 0x27,                             // Date as Int: 10000
    });
    TZetValueReader r(data);
    EXPECT_DOUBLE_EQ(r.ReadFloat(), 40.0);
    EXPECT_DOUBLE_EQ(r.ReadFloat(), 1.5);
    // The last of the eight little-endian bytes is 1, which gives 256^7 = 2^56, a power of two
    // that a double holds exactly.
    EXPECT_DOUBLE_EQ(r.ReadFloat(), 72057594037927936.0);
    // ReadDouble enters the chain at its second link and still gets down to the Int.
    EXPECT_DOUBLE_EQ(r.ReadDouble(), 7.0);
    EXPECT_DOUBLE_EQ(r.ReadSingle(), 2.5);
    EXPECT_DOUBLE_EQ(r.ReadDate(), 38579.0);
    // A date may also be stored as a whole number: 0x2710 is day 10000.
    EXPECT_DOUBLE_EQ(r.ReadDate(), 10000.0);
}

TEST(ZetValueReader, ExtendedFloatsDecodePortably)
{
    struct Case { std::initializer_list<int> bytes; double value; };
    const Case cases[] = {
        {{0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}, 1.0},
        {{0, 0, 0, 0, 0, 0, 0, 0x80, 0xFE, 0xBF}, -0.5},
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0.0},
        // 0.1: significand 0xCCCCCCCCCCCCCCCD, exponent -4 (0x3FFB); rounds to the double 0.1.
        {{0xCD, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xFB, 0x3F}, 0.1},
        // 2^-1074, the smallest double, from exponent 16383 - 1074.
        {{0, 0, 0, 0, 0, 0, 0, 0x80, 0xCD, 0x3B}, std::ldexp(1.0, -1074)},
        // Far below the double range: 0.
        {{0, 0, 0, 0, 0, 0, 0, 0x80, 0x01, 0x00}, 0.0},
        // Far above it: infinity.
        {{0, 0, 0, 0, 0, 0, 0, 0x80, 0xFE, 0x7F}, HUGE_VAL},
        {{0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F}, HUGE_VAL},
    };
    for (const Case& c : cases) {
        const QByteArray b = Bytes(c.bytes);
        SCOPED_TRACE(b.toHex().constData());
        // Exact equality is meant, also for 0.1: its 64-bit significand has to round to the very
        // double the compiler makes of the literal. The infinities compare equal as well.
        EXPECT_EQ(DecodeExtended(reinterpret_cast<const unsigned char*>(b.constData())), c.value);
    }
    // The largest exponent with a further significand bit set (C0 instead of 80) is a NaN, not
    // infinity. It has its own check because a NaN equals nothing, not even itself.
    const QByteArray nan = Bytes({0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x7F});
    EXPECT_TRUE(std::isnan(DecodeExtended(reinterpret_cast<const unsigned char*>(nan.constData()))));
}

TEST(ZetValueReader, MalformedValuesRaiseReadErrors)
{
    using Read = std::function<void(TZetValueReader&)>;
    // The text is the part of the message that tells the two kinds of damage apart: a wrong tag or
    // negative length is an invalid value, while data that runs out "ends". Counts have a message
    // of their own that quotes the number.
    struct Case { const char* what; std::initializer_list<int> bytes; Read read; const char* text; };
    // The sizes are chosen to strain the bounds checks. A UTF-16 count of 0x40000000 means 2^31
    // bytes, which no longer fits a signed 32-bit integer, so doubling it in that type before the
    // check would overflow. The count of 10000 is well formed but has a single byte left behind
    // it.
    const Case cases[] = {
        {"Int with a string tag", {0x06, 0x00}, [](TZetValueReader& r) { r.ReadInt(); }, "ungültiger Wert"},
        {"Bool with an Int tag", {0x02, 0x00}, [](TZetValueReader& r) { r.ReadBool(); }, "ungültiger Wert"},
        {"Str with a Bool tag", {0x08}, [](TZetValueReader& r) { r.ReadStr(); }, "ungültiger Wert"},
        {"Float with a Bool tag", {0x09}, [](TZetValueReader& r) { r.ReadFloat(); }, "ungültiger Wert"},
        {"Int cut off", {0x04, 0x01, 0x02}, [](TZetValueReader& r) { r.ReadInt(); }, "endet"},
        {"nothing left", {}, [](TZetValueReader& r) { r.ReadInt(); }, "endet"},
        {"string longer than the data", {0x0C, 0xFF, 0xFF, 0xFF, 0x7F, 0x41},
         [](TZetValueReader& r) { r.ReadStr(); }, "endet"},
        {"negative string length", {0x14, 0xFF, 0xFF, 0xFF, 0xFF}, [](TZetValueReader& r) { r.ReadStr(); },
         "ungültiger Wert"},
        {"UTF-16 count beyond the data", {0x12, 0x00, 0x00, 0x00, 0x40},
         [](TZetValueReader& r) { r.ReadStr(); }, "endet"},
        {"extended cut off", {0x05, 0x00, 0x00}, [](TZetValueReader& r) { r.ReadFloat(); }, "endet"},
        {"negative count", {0x02, 0xFF}, [](TZetValueReader& r) { r.ReadCount(); }, "ungültige Anzahl -1"},
        {"count beyond the bytes left", {0x03, 0x10, 0x27, 0x00},
         [](TZetValueReader& r) { r.ReadCount(4); }, "ungültige Anzahl 10000"},
        {"raw past the end", {0x01}, [](TZetValueReader& r) { r.ReadRaw(2); }, "endet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray data = Bytes(c.bytes);
        TZetValueReader r(data);
        // EXPECT_THROW would check the type alone; catching the error here lets the test look at
        // its message too.
        try {
            c.read(r);
            ADD_FAILURE() << "no error";
        } catch (const EReadError& e) {
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.text))) << e.Message().toStdString();
        }
    }
}

TEST(ZetValueReader, NumbersBeyondTheFormatsRangeAreDamage)
{
    // A raw double of 1e300, a NaN, a date of 1e9 days, an extended value
    // of 2^16383: each would overflow where a date becomes a day number.
    auto raw = [](double v) {
        // Copies the double in the machine's own byte order, which is the stream's order on a
        // little-endian machine. The result carries no tag, as ReadRawDouble expects none.
        QByteArray b(8, '\0');
        std::memcpy(b.data(), &v, 8);
        return b;
    };
    const QByteArray nan = raw(std::nan(""));
    const QByteArray big = raw(1e300);
    // 17 is 0x11, the Date tag, which ReadDate needs in front of the eight bytes.
    const QByteArray date = QByteArray(1, char(17)) + raw(1e9);
    // The tag 05, then significand 1.0 and exponent 0x7FFE, so 0x7FFE - 16383 = 16383.
    // DecodeExtended turns these same ten bytes into infinity without complaint; the refusal comes
    // from ReadFloat.
    const QByteArray extended = QByteArray::fromHex("05" "0000000000000080" "fe7f");
    // The NaN needs a case of its own: every ordered comparison with it is false, so a check that
    // merely asks whether a value is too small or too large would let it pass.
    for (const QByteArray& bytes : {nan, big}) {
        TZetValueReader r(bytes);
        EXPECT_THROW(r.ReadRawDouble(), EMarletException);
    }
    TZetValueReader d(date);
    EXPECT_THROW(d.ReadDate(), EMarletException);
    TZetValueReader e(extended);
    EXPECT_THROW(e.ReadFloat(), EMarletException);
    // The edge of the range still reads: year 9999 and the format's no-date.
    const QByteArray edge = raw(2958465.0) + raw(-700000.0); // the reader keeps a reference
    TZetValueReader ok(edge);
    // The limits have to come back unchanged, so a tighter range check in the reader would break
    // files that use the no-date value.
    EXPECT_EQ(ok.ReadRawDouble(), 2958465.0);
    EXPECT_EQ(ok.ReadRawDouble(), -700000.0);
}

TEST(ZetValueReader, WriterOutputReadsBack)
{
    // A round trip shows only that writer and reader agree; that they agree on the right layout
    // rests on the tests with bytes written by hand.
    TZetValueWriter w;
    // -200 is too small for a one-byte Int and 100000 too large for a two-byte one, so neither
    // survives if it is cut to the next smaller size.
    w.WriteInt(-200);
    w.WriteInt(100000);
    w.WriteBool(true);
    w.WriteStr(QStringLiteral("Öl €"));
    w.WriteFloat(0.1);
    w.WriteDate(38579.25);
    // The reader is created after the last write because it refers to the writer's buffer, which
    // may move while it grows.
    TZetValueReader r(w.Data);
    EXPECT_EQ(r.ReadInt(), -200);
    EXPECT_EQ(r.ReadInt(), 100000);
    EXPECT_TRUE(r.ReadBool());
    EXPECT_EQ(r.ReadStr(), QStringLiteral("Öl €"));
    // Equality is exact because a double's 53 significant bits fit both the double and the
    // extended form without rounding.
    EXPECT_EQ(r.ReadFloat(), 0.1);
    EXPECT_EQ(r.ReadDate(), 38579.25);
    EXPECT_EQ(r.Left(), 0);
}

} // namespace tZetValueReader_
