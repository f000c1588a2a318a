/*
 * Pins down how boxed values behave: the value type each registered class reports, conversion to
 * and from text, equality and hash codes, the bytes a box is stored as, and who owns an object or
 * graphic held inside. Several tests run a table of cases in which SCOPED_TRACE names the failing
 * row and a unique_ptr takes over each box. Stored bytes from WriteObjectBytes are compared with
 * ones built by TExpectedBytes, then ReadObjectBytes turns them back into a box. Number and date
 * texts that cannot be converted must raise and leave the old value in place.
 */
#include <gtest/gtest.h>

#include "MarletCollectionTestSupport.h"
#include "foundation/MarletDateTime.h"
#include "foundation/MarletTypes.h"
#include "foundation/PlatformErrors.h"
#include "foundation/PlatformGraphics.h"
#include "tests/support/TestSupport.h"

#include <cmath>
#include <functional>
#include <limits>

using MarletTypes::TMarletValueType;

namespace {

// Gives null for an object that is not a simple type. The callers use the result unchecked, so
// their tables may hold simple boxes only.
TMarletSimpleType* AsSimple(TMarletObject* o)
{
    return dynamic_cast<TMarletSimpleType*>(o);
}

} // namespace

// Creates the boxes by name through the registry instead of by constructor, so a class that is
// missing there, or that reports another type or name, fails at its own row.
TEST(MarletTypes, TheTwentyOneBoxesAreRegisteredWithTheirValueTypes)
{
    struct Case
    {
        const char* Name;
        TMarletValueType Type;
    };
    const Case cases[] = {
        {"TMarletReference", TMarletValueType::vtypeReference}, {"TMarletBinary", TMarletValueType::vtypeBinary},
        {"TMarletBitmap", TMarletValueType::vtypeBitmap},       {"TMarletIcon", TMarletValueType::vtypeIcon},
        {"TMarletBoolean", TMarletValueType::vtypeBoolean},     {"TMarletChar", TMarletValueType::vtypeChar},
        {"TMarletSmallInt", TMarletValueType::vtypeSmallInt},   {"TMarletShortInt", TMarletValueType::vtypeShortInt},
        {"TMarletLongInt", TMarletValueType::vtypeLongInt},     {"TMarletInt64", TMarletValueType::vtypeInt64},
        {"TMarletByte", TMarletValueType::vtypeByte},           {"TMarletWord", TMarletValueType::vtypeWord},
        {"TMarletLongWord", TMarletValueType::vtypeLongWord},   {"TMarletSingle", TMarletValueType::vtypeSingle},
        {"TMarletDouble", TMarletValueType::vtypeDouble},       {"TMarletExtended", TMarletValueType::vtypeExtended},
        {"TMarletCurrency", TMarletValueType::vtypeCurrency},   {"TMarletDateTime", TMarletValueType::vtypeDateTime},
        {"TMarletString", TMarletValueType::vtypeString},       {"TMarletGuid", TMarletValueType::vtypeGuid},
        {"TMarletUtf8String", TMarletValueType::vtypeUtf8String},
    };
    // Pins the numbers themselves: an enumerator inserted before vtypeGuid would shift them
    // without any row of the table noticing.
    EXPECT_EQ(int(TMarletValueType::vtypeGuid), 20);
    EXPECT_EQ(int(TMarletValueType::vtypeCustom), 21);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TMarletClassInfo* info = ClassRegistry()->GetClass(QString::fromLatin1(c.Name));
        ASSERT_NE(info, nullptr);
        std::unique_ptr<TMarletObject> box(info->Create());
        auto* typed = dynamic_cast<MarletTypes::TMarletType*>(box.get());
        ASSERT_NE(typed, nullptr);
        EXPECT_EQ(typed->ValueType(), c.Type);
        EXPECT_EQ(box->ClassName(), QString::fromLatin1(c.Name));
    }
}

// Narrow boxes keep the low bits of a larger number: 70000 - 65536 = 4464 for SmallInt, 300 - 256
// = 44 for ShortInt, 65537 - 65536 = 1 for Word. That holds only for numbers that can be parsed at
// all; 2147483648 raises even for SmallInt.
TEST(MarletTypes, AsStringOfTheIntegerAndCharacterBoxes)
{
    struct Case
    {
        const char* Name;
        std::function<TMarletObject*()> Make;
        const char* Input;
        const char* Expected; // nullptr: raises and keeps "7"
    };
    // The two Char rows expecting "7" take the branch without an exception: a text that is not
    // exactly one character is ignored, where the number boxes would raise.
    const Case cases[] = {
        {"SmallInt low 16 bits", [] { return new TMarletSmallInt(7); }, "70000", "4464"},
        {"SmallInt negative", [] { return new TMarletSmallInt(7); }, "-32768", "-32768"},
        {"SmallInt beyond 32 bits", [] { return new TMarletSmallInt(7); }, "2147483648", nullptr},
        {"ShortInt low 8 bits", [] { return new TMarletShortInt(7); }, "300", "44"},
        {"LongInt", [] { return new TMarletLongInt(7); }, "-2147483648", "-2147483648"},
        {"LongInt not a number", [] { return new TMarletLongInt(7); }, "12a", nullptr},
        {"LongInt empty", [] { return new TMarletLongInt(7); }, "", nullptr},
        {"Int64 2^40", [] { return new TMarletInt64(7); }, "1099511627776", "1099511627776"},
        {"Int64 minimum", [] { return new TMarletInt64(7); }, "-9223372036854775808", "-9223372036854775808"},
        {"Int64 beyond", [] { return new TMarletInt64(7); }, "9223372036854775808", nullptr},
        {"Byte low 8 bits", [] { return new TMarletByte(7); }, "256", "0"},
        {"Word low 16 bits", [] { return new TMarletWord(7); }, "65537", "1"},
        {"LongWord maximum", [] { return new TMarletLongWord(7); }, "4294967295", "4294967295"},
        {"LongWord negative", [] { return new TMarletLongWord(7); }, "-1", nullptr},
        {"LongWord beyond", [] { return new TMarletLongWord(7); }, "4294967296", nullptr},
        {"Char one character", [] { return new TMarletChar(u'7'); }, "ß", "ß"},
        {"Char two characters ignored", [] { return new TMarletChar(u'7'); }, "ab", "7"},
        {"Char empty ignored", [] { return new TMarletChar(u'7'); }, "", "7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<TMarletObject> box(c.Make());
        TMarletSimpleType* simple = AsSimple(box.get());
        EXPECT_EQ(simple->AsString(), QStringLiteral("7"));
        if (c.Expected) {
            // fromUtf8 matters for "ß", two bytes in UTF-8 but one UTF-16 unit. Read as Latin-1 it
            // would become two characters, which the Char box ignores.
            simple->SetAsString(QString::fromUtf8(c.Input));
            EXPECT_EQ(simple->AsString(), QString::fromUtf8(c.Expected));
        } else {
            EXPECT_THROW(simple->SetAsString(QString::fromUtf8(c.Input)), platform::EConvertError);
            EXPECT_EQ(simple->AsString(), QStringLiteral("7"));
        }
    }

    TMarletBoolean flag(true);
    EXPECT_EQ(flag.AsString(), QStringLiteral("J"));
    // The first letter does not decide: "Ja" sets false without raising, while a lone lower-case
    // "j" sets true.
    flag.SetAsString(QStringLiteral("Ja"));
    EXPECT_FALSE(flag.Value());
    EXPECT_EQ(flag.AsString(), QStringLiteral("N"));
    flag.SetAsString(QStringLiteral("j"));
    EXPECT_TRUE(flag.Value());
}

// The texts carry at most 15 significant digits, so 0.1 + 0.2, in binary about
// 0.30000000000000004, shows as "0,3". The rows bracket the change to an exponent: 0.00001 is
// written out but 1e-6 is not, and 123456789012345 is written out but 1e15 is not.
TEST(MarletTypes, FloatTextsInTheGermanNumberFormat)
{
    struct Case
    {
        double Value;
        const char* Text;
    };
    const Case cases[] = {
        {2.75, "2,75"},          {-0.5, "-0,5"},         {0.1 + 0.2, "0,3"},       {1e-6, "1E-6"},
        {0.00001, "0,00001"},    {1.5e-7, "1,5E-7"},     {1e15, "1E15"},           {123456789012345.0, "123456789012345"},
        {0, "0"},                {100, "100"},           {1.0 / 3, "0,333333333333333"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(TMarletDouble(c.Value).AsString(), QString::fromLatin1(c.Text));
        TMarletDouble back;
        back.SetAsString(QString::fromLatin1(c.Text));
        // The tolerance is relative because 15 digits drop the tail of a double: for 1/3 the text
        // is off by about 3.3e-16, and 3.3e-15 is allowed. For 0 it shrinks to nothing, so the
        // value must match exactly.
        EXPECT_NEAR(back.Value(), c.Value, std::fabs(c.Value) * 1e-14);
    }
    // The nearest float to 0.1 is about 0.10000000149, and the box shows it to 15 digits instead
    // of rounding to a float's own precision.
    EXPECT_EQ(TMarletSingle(0.1f).AsString(), QStringLiteral("0,100000001490116"));
    EXPECT_EQ(TMarletExtended(2.5L).AsString(), QStringLiteral("2,5"));

    TMarletDouble d(1);
    // "2.5" fails because the decimal separator is a comma, "1e999" because it passes the range of
    // a double. No failure may touch the 1 stored before.
    for (const char* bad : {"2.5", "", "1,2,3", "E5", "1E", "abc", "1e999"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(d.SetAsString(QString::fromLatin1(bad)), platform::EConvertError);
        EXPECT_EQ(d.Value(), 1);
    }
    d.SetAsString(QStringLiteral(" 1,5E3 "));
    EXPECT_EQ(d.Value(), 1500);
    TMarletSingle s;
    // 1E39 fits a double but not a float, whose maximum is about 3.4E38, so the box must raise and
    // not store infinity.
    EXPECT_THROW(s.SetAsString(QStringLiteral("1E39")), platform::EConvertError);

    // Currency shows the amount and stores it times 10000, rounded.
    TMarletCurrency money(12345);
    EXPECT_EQ(money.AsString(), QStringLiteral("1,2345"));
    money.SetAsString(QStringLiteral("1,23456"));
    // 1,23456 times 10000 is 12345.6, which rounds to 12346; cutting off would give 12345.
    EXPECT_EQ(money.Value(), 12346);
    money.SetAsString(QStringLiteral("-7,5"));
    EXPECT_EQ(money.Value(), -75000);
    // The hash is the amount cut towards zero, not the stored integer: -75000 means -7.5 and gives
    // -7.
    EXPECT_EQ(money.GetHashCode(), -7);
}

TEST(MarletTypes, DateTimeShowsTheDatePartOnly)
{
    const double noon = platform::EncodeDateTime(2024, 3, 1, 12, 0, 0, 0);
    MarletTypes::TMarletDateTime box(noon);
    EXPECT_EQ(box.AsString(), QStringLiteral("01.03.2024"));
    // The cast drops the fraction that noon adds, so the time of day has no influence on the hash.
    EXPECT_EQ(box.GetHashCode(), int32_t(noon));
    box.SetAsString(QStringLiteral("24.12.2026"));
    EXPECT_EQ(box.Value(), platform::EncodeDate(2026, 12, 24));
    // The text has the right shape but names no real day; the box must keep 24.12.2026.
    EXPECT_THROW(box.SetAsString(QStringLiteral("31.02.2026")), platform::EConvertError);
    EXPECT_EQ(box.Value(), platform::EncodeDate(2026, 12, 24));
}

// Equal boxes must hash alike, but not the other way round: 2.75 and 2.25 are unequal and both
// hash to 2 further down.
TEST(MarletTypes, EqualityAndHashCodes)
{
    struct Case
    {
        const char* Name;
        std::function<TMarletObject*()> A;
        std::function<TMarletObject*()> B;
        bool Equal;
    };
    // Equality needs the same kind of box, so LongInt 1 and Byte 1 differ. NaN is unequal even to
    // another NaN, as in IEEE comparison, and a null argument gives false.
    const Case cases[] = {
        {"same string", [] { return new TMarletString(QStringLiteral("a")); },
         [] { return new TMarletString(QStringLiteral("a")); }, true},
        {"string case", [] { return new TMarletString(QStringLiteral("a")); },
         [] { return new TMarletString(QStringLiteral("A")); }, false},
        {"LongInt vs Byte", [] { return new TMarletLongInt(1); }, [] { return new TMarletByte(1); }, false},
        {"LongInt", [] { return new TMarletLongInt(1); }, [] { return new TMarletLongInt(1); }, true},
        {"2.75 vs 2.25", [] { return new TMarletDouble(2.75); }, [] { return new TMarletDouble(2.25); }, false},
        {"NaN", [] { return new TMarletDouble(std::nan("")); }, [] { return new TMarletDouble(std::nan("")); },
         false},
        {"UTF-8", [] { return new TMarletUtf8String(QByteArray("Grüße")); },
         [] { return new TMarletUtf8String(QStringLiteral("Grüße").toUtf8()); }, true},
        {"GUID", [] { return new MarletTypes::TMarletGuid(TMarletGuid::DnsNamespace()); },
         [] { return new MarletTypes::TMarletGuid(TMarletGuid::DnsNamespace()); }, true},
        {"GUID differs", [] { return new MarletTypes::TMarletGuid(TMarletGuid::DnsNamespace()); },
         [] { return new MarletTypes::TMarletGuid(TMarletGuid::UrlNamespace()); }, false},
        {"Currency", [] { return new TMarletCurrency(5); }, [] { return new TMarletCurrency(5); }, true},
        {"Boolean vs nil", [] { return new TMarletBoolean(false); }, [] { return nullptr; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<TMarletObject> a(c.A());
        std::unique_ptr<TMarletObject> b(c.B());
        EXPECT_EQ(a->Equals(b.get()), c.Equal);
        if (c.Equal) {
            EXPECT_EQ(a->GetHashCode(), b->GetHashCode());
        }
    }

    struct HashCase
    {
        const char* Name;
        // Allocated while the table is built and owned by nobody until the loop wraps it, so the
        // loop has to reach every row.
        TMarletObject* Box;
        int32_t Hash;
    };
    // The hash of a number is a 32-bit integer: -2.75 is cut to -2, and the LongWord maximum, all
    // 32 bits set, reads as -1. Int64 folds its halves, 5 xor 3 = 6. "AB" gives 65 * 16 + 66 =
    // 1106 in UTF-16 and UTF-8 alike. 1e30, far beyond any integer here, gives -1.
    const HashCase hashes[] = {
        {"true", new TMarletBoolean(true), 1},
        {"char", new TMarletChar(u'A'), 65},
        {"small", new TMarletSmallInt(-5), -5},
        {"int64", new TMarletInt64(0x0000000500000003LL), 6},
        {"long word max", new TMarletLongWord(4294967295u), -1},
        {"2.75", new TMarletDouble(2.75), 2},
        {"2.25", new TMarletDouble(2.25), 2},
        {"-2.75", new TMarletSingle(-2.75f), -2},
        {"huge", new TMarletExtended(1e30L), -1},
        {"string", new TMarletString(QStringLiteral("AB")), 1106},
        {"utf-8", new TMarletUtf8String(QByteArray("AB")), 1106},
        {"guid", new MarletTypes::TMarletGuid(TMarletGuid::DnsNamespace()), 232002077},
    };
    for (const auto& h : hashes) {
        SCOPED_TRACE(h.Name);
        std::unique_ptr<TMarletObject> box(h.Box);
        EXPECT_EQ(box->GetHashCode(), h.Hash);
    }
}

TEST(MarletTypes, GuidBoxTextAndStream)
{
    // Two types share this name: the one in MarletTypes is the box, the unqualified one the GUID
    // value it is made from.
    MarletTypes::TMarletGuid box(TMarletGuid::DnsNamespace());
    EXPECT_EQ(box.AsString(), QStringLiteral("{6BA7B810-9DAD-11D1-80B4-00C04FD430C8}"));
    // Braces are required. The same digits are accepted below once they stand in braces, lower
    // case included.
    EXPECT_THROW(box.SetAsString(QStringLiteral("6ba7b811-9dad-11d1-80b4-00c04fd430c8")), platform::EConvertError);
    EXPECT_TRUE(TMarletGuid(box.Value()) == TMarletGuid::DnsNamespace());
    box.SetAsString(QStringLiteral("{6ba7b811-9dad-11d1-80b4-00c04fd430c8}"));
    EXPECT_TRUE(TMarletGuid(box.Value()) == TMarletGuid::UrlNamespace());

    const QByteArray bytes = WriteObjectBytes(&box);
    EXPECT_EQ(bytes, TExpectedBytes().Int(1).Str(QStringLiteral("TMarletGuid")).Guid(box.Value()).Bytes());
    std::unique_ptr<TMarletPersistent> back(ReadObjectBytes(bytes));
    auto* guid = dynamic_cast<MarletTypes::TMarletGuid*>(back.get());
    ASSERT_NE(guid, nullptr);
    EXPECT_TRUE(guid->Equals(&box));
}

TEST(MarletTypes, StoredFormsOfTheSimpleBoxes)
{
    struct Case
    {
        const char* Name;
        TMarletPersistent* Box;
        QByteArray Properties;
        // The text shown after reading, which need not resemble the stored form: a Boolean is
        // stored as "True" and shows "J". LongInt and Int64 write no value, so their 5 comes back
        // as 0.
        const char* ReadBack;
    };
    auto bytes = [](std::initializer_list<int> v) { return testsupport::Bytes(v); };
    // Numbers are stored with the low byte first: 0x1234 becomes 34 12 and reads back as 4660.
    // 2.5f is 0x40200000, hence 00 00 20 40. Currency 25000 is 0x61A8 in eight bytes and shows as
    // 2,5. 'Ä' is the single UTF-16 unit 0x00C4.
    const Case cases[] = {
        {"LongInt stores nothing", new TMarletLongInt(5), QByteArray(), "0"},
        {"Int64 stores nothing", new TMarletInt64(5), QByteArray(), "0"},
        {"Byte", new TMarletByte(200), bytes({200}), "200"},
        {"Word", new TMarletWord(0x1234), bytes({0x34, 0x12}), "4660"},
        {"LongWord", new TMarletLongWord(0x01020304), bytes({4, 3, 2, 1}), "16909060"},
        {"Char", new TMarletChar(u'Ä'), bytes({0xC4, 0}), "Ä"},
        {"Boolean", new TMarletBoolean(true), TExpectedBytes().Str(QStringLiteral("True")).Bytes(), "J"},
        {"String", new TMarletString(QStringLiteral("Öl")), TExpectedBytes().Str(QStringLiteral("Öl")).Bytes(), "Öl"},
        {"Double", new TMarletDouble(2.5), TExpectedBytes().Double(2.5).Bytes(), "2,5"},
        {"Single", new TMarletSingle(2.5f), bytes({0, 0, 0x20, 0x40}), "2,5"},
        {"Currency", new TMarletCurrency(25000), bytes({0xA8, 0x61, 0, 0, 0, 0, 0, 0}), "2,5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<TMarletPersistent> box(c.Box);
        const QByteArray stored = WriteObjectBytes(box.get());
        const QByteArray head = TExpectedBytes().Int(1).Str(box->ClassName()).Bytes();
        EXPECT_EQ(stored, head + c.Properties);
        std::unique_ptr<TMarletPersistent> back(ReadObjectBytes(stored));
        EXPECT_EQ(AsSimple(back.get())->AsString(), QString::fromUtf8(c.ReadBack));
    }
    // The extended box takes 10 bytes.
    TMarletExtended extended(1.0L);
    EXPECT_EQ(WriteObjectBytes(&extended).size(), TExpectedBytes().Int(1).Str(QStringLiteral("TMarletExtended")).Bytes().size() + 10);

    // UTF-8 text and references are not streamable.
    TMarletUtf8String utf8(QByteArray("x"));
    TMarletReference reference;
    // The casts give both pointers one type, which the braced list needs.
    for (TMarletPersistent* box : {static_cast<TMarletPersistent*>(&utf8), static_cast<TMarletPersistent*>(&reference)}) {
        SCOPED_TRACE(box->ClassName().toStdString());
        try {
            WriteObjectBytes(box);
            // Reached only if writing did not raise; FAIL also leaves the test, so the second box
            // would go untried.
            FAIL();
        } catch (const EMarletPersistentError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Serialisierung der Eigenschaft \"Value\" wird nicht unterstützt."));
        }
    }
}

TEST(MarletTypes, ReferenceBox)
{
    // Declared outside the block because items are still destroyed, and counted, as the block
    // ends.
    int destroyed = 0;
    {
        TMarletReference owning(new TCountedItem(1, &destroyed), true);
        owning.SetValue(owning.Value()); // the same value: nothing happens
        EXPECT_EQ(destroyed, 0);
        owning.SetValue(new TCountedItem(2, &destroyed));
        EXPECT_EQ(destroyed, 1);
        std::unique_ptr<TMarletObject> out(owning.Extract());
        EXPECT_EQ(owning.Value(), nullptr);
        EXPECT_EQ(static_cast<TCountedItem*>(out.get())->Key(), 2);
        owning.SetValue(new TCountedItem(3, &destroyed));
    }
    // Item 1 went when it was replaced, item 2 with out and item 3 with the box. Extract must
    // therefore have given up item 2, or it would be deleted twice.
    EXPECT_EQ(destroyed, 3);

    // The item lives on the stack, so a box made without the owner flag must not delete it.
    TCountedItem item(4);
    TMarletReference plain(&item);
    EXPECT_FALSE(plain.Owner());
    EXPECT_EQ(plain.Extract(), &item);
    EXPECT_EQ(plain.Value(), &item); // a non-owning box keeps pointing at it
    EXPECT_EQ(plain.GetHashCode(), 4);

    // Another object made with the same number: the boxes compare equal through their items, not
    // by address.
    TCountedItem equal(4);
    TMarletReference other(&equal);
    EXPECT_TRUE(plain.Equals(&other));
    TMarletReference empty;
    EXPECT_FALSE(empty.Equals(&other));
    EXPECT_EQ(empty.GetHashCode(), 0);
    plain.Clear();
    EXPECT_EQ(plain.Value(), nullptr);
}

TEST(MarletTypes, BinaryBox)
{
    // Both boxes point at one stream, and only the first may delete it.
    auto* stream = new TMarletMemoryStream();
    TMarletBinary owning(stream, true);
    TMarletBinary sharing(stream, false);
    EXPECT_TRUE(owning.Equals(&sharing));
    EXPECT_EQ(owning.GetHashCode(), sharing.GetHashCode());
    // The pointer is not taken over here, since the other box still owns the stream. A non-owning
    // TMarletReference would have kept its pointer.
    EXPECT_EQ(sharing.Extract(), stream);
    EXPECT_EQ(sharing.Stream(), nullptr); // Extract always empties
    EXPECT_FALSE(owning.Equals(&sharing));
    EXPECT_EQ(sharing.GetHashCode(), 0);

    // Only Owner is stored.
    EXPECT_EQ(WriteObjectBytes(&owning),
              TExpectedBytes().Int(1).Str(QStringLiteral("TMarletBinary")).Str(QStringLiteral("True")).Bytes());
}

TEST(MarletTypes, GraphicBoxesKeepOnlyTheirClass)
{
    auto* icon = new platform::TIcon();
    // An icon does not fit a bitmap box: nothing is raised, the box stays empty and ownership is
    // not taken.
    TMarletBitmap bitmapBox(icon);
    EXPECT_TRUE(bitmapBox.IsEmpty());
    std::unique_ptr<platform::TGraphic> iconBack(icon); // still the caller's

    auto* bitmap = new platform::TBitmap();
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    bitmap->SetImage(image);
    // This graphic fits and now belongs to the box, until Extract hands it to a unique_ptr below.
    bitmapBox.SetGraphic(bitmap);
    EXPECT_FALSE(bitmapBox.IsEmpty());
    EXPECT_EQ(bitmapBox.Graphic(), bitmap);

    std::unique_ptr<TMarletPersistent> back(ReadObjectBytes(WriteObjectBytes(&bitmapBox)));
    auto* copy = dynamic_cast<TMarletBitmap*>(back.get());
    ASSERT_NE(copy, nullptr);
    ASSERT_FALSE(copy->IsEmpty());
    EXPECT_EQ(copy->Graphic()->Image().size(), QSize(3, 2));
    EXPECT_EQ(copy->Graphic()->Image().pixel(1, 1), image.pixel(1, 1));
    // Same size and same pixel, yet not equal: matching contents do not make two of these boxes
    // equal, while a box equals itself.
    EXPECT_FALSE(copy->Equals(&bitmapBox));
    EXPECT_TRUE(bitmapBox.Equals(&bitmapBox));

    std::unique_ptr<platform::TGraphic> taken(bitmapBox.Extract());
    EXPECT_EQ(taken.get(), bitmap);
    EXPECT_TRUE(bitmapBox.IsEmpty());
    std::unique_ptr<TMarletPersistent> empty(ReadObjectBytes(WriteObjectBytes(&bitmapBox)));
    EXPECT_TRUE(static_cast<TMarletBitmap*>(empty.get())->IsEmpty());

    TMarletIcon iconBox(new platform::TIcon());
    EXPECT_FALSE(iconBox.IsEmpty());
    EXPECT_EQ(iconBox.ValueType(), TMarletValueType::vtypeIcon);
}
