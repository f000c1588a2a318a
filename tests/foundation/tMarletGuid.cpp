/*
 * Checks GUID values through their conversions: text, byte arrays and variants in both directions,
 * plus name-based and newly generated values. Most cases start from the DNS namespace GUID, whose
 * digits differ enough to reveal swapped fields or bytes. Malformed input must raise EConvertError
 * unless the caller supplies a fallback value. Name-based results are compared with fixed texts
 * and also with QUuid.
 */
#include <gtest/gtest.h>

#include <QUuid>

#include "foundation/MarletGuid.h"

namespace {

const QString kDnsBraced = QStringLiteral("{6BA7B810-9DAD-11D1-80B4-00C04FD430C8}");

} // namespace

TEST(MarletGuid, TextFormsOfTheDnsNamespace)
{
    const TMarletGuid g = TMarletGuid::DnsNamespace();
    EXPECT_EQ(g.FValue.Data1, 0x6ba7b810u);
    EXPECT_EQ(g.FValue.Data2, 0x9dad);
    EXPECT_EQ(g.FValue.Data3, 0x11d1);
    EXPECT_EQ(g.FValue.Data4[0], 0x80);
    EXPECT_EQ(g.FValue.Data4[7], 0xc8);
    EXPECT_EQ(g.ToString(), kDnsBraced);
    EXPECT_EQ(g.ToString(TMarletGuidFormat::gfDefault), kDnsBraced);
    // Letter case depends on the format: the form without brackets is lower case, the braced and
    // quoted forms are upper case.
    EXPECT_EQ(g.ToString(TMarletGuidFormat::gfWithoutBrackets),
              QStringLiteral("6ba7b810-9dad-11d1-80b4-00c04fd430c8"));
    EXPECT_EQ(g.ToString(TMarletGuidFormat::gfQuoted), u'\'' + kDnsBraced + u'\'');
    EXPECT_EQ(TMarletGuid::UrlNamespace().ToString(), QStringLiteral("{6BA7B811-9DAD-11D1-80B4-00C04FD430C8}"));
    EXPECT_EQ(TMarletGuid::IsoOidNamespace().ToString(),
              QStringLiteral("{6BA7B812-9DAD-11D1-80B4-00C04FD430C8}"));
}

TEST(MarletGuid, FromStringAcceptsOnlyTheBracedForm)
{
    EXPECT_EQ(TMarletGuid::FromString(kDnsBraced), TMarletGuid::DnsNamespace());
    EXPECT_EQ(TMarletGuid::FromString(QStringLiteral("{6ba7b810-9dad-11d1-80b4-00c04fd430c8}")),
              TMarletGuid::DnsNamespace());

    // Several entries keep the correct length of 38 characters, so a length check alone would not
    // reject them: one has a misplaced hyphen, one a plus sign, and the last a space in place of a
    // digit, which a lenient number parser might skip.
    const char* bad[] = {
        "",
        "not a guid",
        "6ba7b810-9dad-11d1-80b4-00c04fd430c8",
        "{6ba7b810-9dad-11d1-80b4-00c04fd430c8",
        "{6ba7b810-9dad-11d1-80b4-00c04fd430c8}x",
        "{6ba7b810-9dad-11d1-80b4-00c04fd430cg}",
        "{6ba7b810+9dad-11d1-80b4-00c04fd430c8}",
        "{6ba7b8100-dad-11d1-80b4-00c04fd430c8}",
        "(6ba7b810-9dad-11d1-80b4-00c04fd430c8)",
        "{ 6ba7b81-9dad-11d1-80b4-00c04fd430c8}",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_THROW(TMarletGuid::FromString(QString::fromLatin1(text)), platform::EConvertError);
        // With a second argument the same bad text raises nothing and yields that fallback.
        EXPECT_EQ(TMarletGuid::FromString(QString::fromLatin1(text), TMarletGuid::UrlNamespace()),
                  TMarletGuid::UrlNamespace());
    }
    try {
        TMarletGuid::FromString(QStringLiteral("xyz"));
        FAIL();
    } catch (const EMarletException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("'xyz' ist kein gültiger GUID-Wert."));
    }
}

TEST(MarletGuid, NameBasedUuidsMatchTheStandardVectors)
{
    struct Case
    {
        TMarletGuid Ns;
        const char* Name;
        int Version;
        const char* Expected;
    };
    const Case cases[] = {
        {TMarletGuid::DnsNamespace(), "Stundenplan", 5, "a2d17969-0672-56e1-8d6c-90b9d07111b9"},
        {TMarletGuid::DnsNamespace(), "Stundenplan", 3, "84ce6942-0a1c-35e3-9c24-adda21bb4d0e"},
        {TMarletGuid::DnsNamespace(), "www.example.com", 3, "5df41881-3aed-3515-88a7-2f4a814cf09e"},
        {TMarletGuid::DnsNamespace(), "www.example.com", 5, "2ed6657d-e927-568b-95e1-2665a8aea6a2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Expected);
        // The first digit of the third group shows the version: 56e1 for version 5, 35e3 for
        // version 3.
        const TMarletGuid g(c.Ns, QString::fromUtf8(c.Name), c.Version);
        EXPECT_EQ(g.ToString(TMarletGuidFormat::gfWithoutBrackets), QString::fromLatin1(c.Expected));
        // Cross-check against Qt's own name-based generator.
        const QUuid ns(c.Ns.ToString());
        const QUuid q = c.Version == 3 ? QUuid::createUuidV3(ns, QString::fromUtf8(c.Name))
                                       : QUuid::createUuidV5(ns, QString::fromUtf8(c.Name));
        // QUuid writes braces and lower-case digits, so only the case has to be adjusted before
        // comparing.
        EXPECT_EQ(g.ToString(), q.toString().toUpper());
    }
    // 4 lies between the two accepted values, so a plain range check from 3 to 5 would fail here.
    for (int version : {0, 1, 2, 4, 6}) {
        SCOPED_TRACE(version);
        try {
            TMarletGuid(TMarletGuid::DnsNamespace(), QStringLiteral("x"), version);
            FAIL();
        } catch (const EMarletArgumentOutOfRange& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Version must be either 3 or 5."));
        }
    }
}

TEST(MarletGuid, ByteArraysInBothOrders)
{
    const TMarletGuid g = TMarletGuid::DnsNamespace();
    const QByteArray big = g.ToByteArray(TEndian::Big);
    // Little-endian order reverses the bytes within each of the first three fields, so 6ba7b810
    // becomes 10b8a76b and 9dad becomes ad9d. The last eight bytes are the same in both orders.
    const QByteArray little = g.ToByteArray(TEndian::Little);
    EXPECT_EQ(big.toHex(), QByteArray("6ba7b8109dad11d180b400c04fd430c8"));
    EXPECT_EQ(little.toHex(), QByteArray("10b8a76bad9dd11180b400c04fd430c8"));
    EXPECT_EQ(TMarletGuid::FromByteArray(big, TEndian::Big), g);
    EXPECT_EQ(TMarletGuid::FromByteArray(little, TEndian::Little), g);
    // Exactly 16 bytes are required: 15 and 17 are both refused.
    EXPECT_THROW(TMarletGuid::FromByteArray(big.left(15)), platform::EConvertError);
    EXPECT_THROW(TMarletGuid::FromByteArray(big + 'x'), platform::EConvertError);
}

TEST(MarletGuid, VariantsAndEquality)
{
    // A null variant gives the empty GUID, whereas a variant holding unreadable text raises an
    // error.
    EXPECT_TRUE(TMarletGuid(QVariant()).IsEmpty());
    EXPECT_EQ(TMarletGuid(QVariant(kDnsBraced)), TMarletGuid::DnsNamespace());
    EXPECT_THROW(TMarletGuid(QVariant(QStringLiteral("nope"))), platform::EConvertError);
    EXPECT_EQ(TMarletGuid::VarToString(QVariant(QStringLiteral("{6ba7b810-9dad-11d1-80b4-00c04fd430c8}")),
                                       TMarletGuidFormat::gfDefault),
              kDnsBraced);

    TGUID raw = TMarletGuid::DnsNamespace();
    TMarletGuid copy = raw;
    EXPECT_TRUE(copy == TMarletGuid::DnsNamespace());
    // Flipping the lowest bit turns 0xc8 into 0xc9. The copy keeps its old value, so the two now
    // differ in the very last byte, which the comparison must not overlook.
    raw.Data4[7] ^= 1;
    EXPECT_TRUE(TMarletGuid(raw) != copy);

    const TMarletGuid a = TMarletGuid::NewGuid();
    const TMarletGuid b = TMarletGuid::NewGuid();
    EXPECT_NE(a, b);
    // The top four bits of Data3 hold the version, and 4 marks a randomly generated GUID.
    EXPECT_EQ(a.FValue.Data3 >> 12, 4);
    EXPECT_EQ(TMarletGuid::FromString(a.ToString()), a);
}
