/*
 * Converts 16-byte GUID values to and from text and byte arrays, derives name-based ones and
 * creates random ones. Parsing runs through one strict reader, TryParse, and its callers decide
 * whether bad text raises an error or gives a default; writing goes through FormatGuid. NewGuid
 * asks the process-wide source pointer first and otherwise uses Qt's generator. ScopedGuidSource
 * objects set that pointer and put the previous one back, so they must end in the reverse order of
 * their creation.
 */
#include "foundation/MarletGuid.h"

#include <QUuid>

#include <openssl/evp.h>

#include <cstring>


namespace {

int HexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

// Reads Count hex digits from S at Pos; false on any other character.
bool ReadHex(const QString& S, int Pos, int Count, uint32_t& Value)
{
    // The caller must have checked that Pos + Count lies within S. At most 8 digits fit into the
    // 32 bits.
    Value = 0;
    for (int i = 0; i < Count; ++i) {
        const int d = HexValue(S.at(Pos + i));
        if (d < 0)
            return false;
        Value = (Value << 4) | uint32_t(d);
    }
    return true;
}

// On false, G may already hold the fields read before the bad digit. The length test comes first
// because it keeps the fixed positions below within the text.
bool TryParse(const QString& S, TGUID& G)
{
    // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}
    if (S.size() != 38 || S.at(0) != u'{' || S.at(37) != u'}' || S.at(9) != u'-' || S.at(14) != u'-'
        || S.at(19) != u'-' || S.at(24) != u'-')
        return false;
    uint32_t v = 0;
    if (!ReadHex(S, 1, 8, v))
        return false;
    G.Data1 = v;
    if (!ReadHex(S, 10, 4, v))
        return false;
    G.Data2 = uint16_t(v);
    if (!ReadHex(S, 15, 4, v))
        return false;
    G.Data3 = uint16_t(v);
    // Starts of the digit pairs; 24 is left out because a hyphen stands there.
    static constexpr int kData4Pos[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (int i = 0; i < 8; ++i) {
        if (!ReadHex(S, kData4Pos[i], 2, v))
            return false;
        G.Data4[i] = uint8_t(v);
    }
    return true;
}

QString FormatGuid(const TGUID& G, bool Upper, bool Braces)
{
    // By hand rather than through a format string: GUID texts are made per
    // object when plans are written and searched.
    const char* digits = Upper ? "0123456789ABCDEF" : "0123456789abcdef";
    // The characters start uninitialised, so exactly this many must be written below: 32 digits, 4
    // hyphens and, with Braces, 2 more.
    QString s(Braces ? 38 : 36, Qt::Uninitialized);
    QChar* out = s.data();
    // Writes the highest digit first and keeps leading zeros: 0x1A2B with 4 digits is shifted by
    // 12, 8, 4 and 0 and gives 1A2B.
    auto hex = [&](uint64_t AValue, int ADigits) {
        for (int i = ADigits - 1; i >= 0; --i)
            *out++ = QLatin1Char(digits[(AValue >> (4 * i)) & 0xF]);
    };
    if (Braces)
        *out++ = u'{';
    hex(G.Data1, 8);
    *out++ = u'-';
    hex(G.Data2, 4);
    *out++ = u'-';
    hex(G.Data3, 4);
    *out++ = u'-';
    hex(uint64_t(G.Data4[0]) << 8 | G.Data4[1], 4);
    *out++ = u'-';
    for (int i = 2; i < 8; ++i)
        hex(G.Data4[i], 2);
    if (Braces)
        *out++ = u'}';
    return s;
}

[[noreturn]] void RaiseBadGuid(const QString& Text)
{
    throw platform::EConvertError(QStringLiteral("'%1' ist kein gültiger GUID-Wert.").arg(Text));
}

// The parse result is not looked at, so Text must have the exact braced form.
TMarletGuid Constant(const char* Text)
{
    TGUID g;
    TryParse(QString::fromLatin1(Text), g);
    return g;
}

} // namespace

TMarletGuid::TMarletGuid(const QVariant& AValue)
{
    if (AValue.isNull())
        return;
    FValue = FromString(AValue.toString()).FValue;
}

TMarletGuid::TMarletGuid(const TMarletGuid& ANamespaceId, const QString& AName, int Version)
{
    if (Version != 3 && Version != 5)
        throw EMarletArgumentOutOfRange(QStringLiteral("Version must be either 3 or 5."));

    // The hash covers the namespace in network order followed by the UTF-8 name, so equal input
    // gives the same GUID on machines of either byte order.
    QByteArray data = ANamespaceId.ToByteArray(TEndian::Big);
    data.append(AName.toUtf8());

    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    const EVP_MD* md = Version == 3 ? EVP_md5() : EVP_sha1();
    // MD5 yields 16 bytes and SHA-1 20, of which the last 4 are dropped.
    if (EVP_Digest(data.constData(), size_t(data.size()), digest, &digestLength, md, nullptr) != 1
        || digestLength < 16)
        throw EMarletException(QStringLiteral("Der Hashwert für die GUID konnte nicht berechnet werden."));

    // The high half of byte 6 becomes the version and the top two bits of byte 8 become 10. For
    // version 5, A7 in byte 6 turns into 57; FF in byte 8 turns into BF.
    digest[6] = uint8_t((digest[6] & 0x0F) | (Version << 4));
    digest[8] = uint8_t((digest[8] & 0x3F) | 0x80);
    FValue = FromByteArray(QByteArray(reinterpret_cast<const char*>(digest), 16), TEndian::Big).FValue;
}

bool TMarletGuid::IsEmpty() const
{
    return FValue == TGUID();
}

QString TMarletGuid::ToString() const
{
    return FormatGuid(FValue, true, true);
}

// The form without brackets is lower case, the other two are upper case. FromString reads back
// only the default form.
QString TMarletGuid::ToString(TMarletGuidFormat AFormat) const
{
    switch (AFormat) {
    case TMarletGuidFormat::gfWithoutBrackets:
        return FormatGuid(FValue, false, false);
    case TMarletGuidFormat::gfQuoted: {
        QString s = ToString();
        s.replace(u'\'', QStringLiteral("''"));
        return u'\'' + s + u'\'';
    }
    case TMarletGuidFormat::gfDefault:
        break;
    }
    return ToString();
}

QByteArray TMarletGuid::ToByteArray(TEndian DataEndian) const
{
    QByteArray b(16, '\0');
    auto* p = reinterpret_cast<uint8_t*>(b.data());
    const uint32_t d1 = FValue.Data1;
    const uint16_t d2 = FValue.Data2;
    const uint16_t d3 = FValue.Data3;
    // Shifts make the result independent of the machine: Data1 0x01020304 becomes 01 02 03 04 for
    // Big and 04 03 02 01 for Little. Data4 is a plain byte sequence and is the same in both.
    if (DataEndian == TEndian::Big) {
        p[0] = uint8_t(d1 >> 24);
        p[1] = uint8_t(d1 >> 16);
        p[2] = uint8_t(d1 >> 8);
        p[3] = uint8_t(d1);
        p[4] = uint8_t(d2 >> 8);
        p[5] = uint8_t(d2);
        p[6] = uint8_t(d3 >> 8);
        p[7] = uint8_t(d3);
    } else {
        p[0] = uint8_t(d1);
        p[1] = uint8_t(d1 >> 8);
        p[2] = uint8_t(d1 >> 16);
        p[3] = uint8_t(d1 >> 24);
        p[4] = uint8_t(d2);
        p[5] = uint8_t(d2 >> 8);
        p[6] = uint8_t(d3);
        p[7] = uint8_t(d3 >> 8);
    }
    std::memcpy(p + 8, FValue.Data4, 8);
    return b;
}

TMarletGuid TMarletGuid::FromByteArray(const QByteArray& Bytes, TEndian DataEndian)
{
    if (Bytes.size() != 16)
        throw platform::EConvertError(
            QStringLiteral("Eine GUID besteht aus 16 Bytes, nicht aus %1.").arg(Bytes.size()));
    const auto* p = reinterpret_cast<const uint8_t*>(Bytes.constData());
    TGUID g;
    if (DataEndian == TEndian::Big) {
        // The casts are needed because a byte of 0x80 or more, shifted left by 24 as an int, would
        // run into the sign bit.
        g.Data1 = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
        g.Data2 = uint16_t(p[4] << 8 | p[5]);
        g.Data3 = uint16_t(p[6] << 8 | p[7]);
    } else {
        g.Data1 = uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
        g.Data2 = uint16_t(p[5] << 8 | p[4]);
        g.Data3 = uint16_t(p[7] << 8 | p[6]);
    }
    std::memcpy(g.Data4, p + 8, 8);
    return g;
}

TMarletGuid TMarletGuid::FromString(const QString& AValue)
{
    TGUID g;
    if (!TryParse(AValue, g))
        RaiseBadGuid(AValue);
    return g;
}

TMarletGuid TMarletGuid::FromString(const QString& AValue, const TMarletGuid& DefaultGuid)
{
    TGUID g;
    if (AValue.isEmpty() || !TryParse(AValue, g))
        return DefaultGuid;
    return g;
}

// A null variant gives an empty text and so raises an error here, unlike the variant constructor,
// which yields the zero GUID.
QString TMarletGuid::VarToString(const QVariant& AValue, TMarletGuidFormat AFormat)
{
    return FromString(AValue.toString()).ToString(AFormat);
}

// This and the next two namespaces are fixed by the UUID standard; another digit here would change
// every GUID derived from them.
TMarletGuid TMarletGuid::DnsNamespace()
{
    return Constant("{6ba7b810-9dad-11d1-80b4-00c04fd430c8}");
}

TMarletGuid TMarletGuid::UrlNamespace()
{
    return Constant("{6ba7b811-9dad-11d1-80b4-00c04fd430c8}");
}

TMarletGuid TMarletGuid::IsoOidNamespace()
{
    return Constant("{6ba7b812-9dad-11d1-80b4-00c04fd430c8}");
}

namespace {
TMarletGuid (*GGuidSource)(void*) = nullptr;
void* GGuidSourceContext = nullptr;
} // namespace

// Sources nest: the inner one wins while it lives, and a null ASource brings back the system's
// generator for that time.
platform::ScopedGuidSource::ScopedGuidSource(TMarletGuid (*ASource)(void*), void* AContext)
    : FPreviousSource(GGuidSource), FPreviousContext(GGuidSourceContext)
{
    GGuidSource = ASource;
    GGuidSourceContext = AContext;
}

bool platform::ScopedGuidSource::Active()
{
    return GGuidSource != nullptr;
}

platform::ScopedGuidSource::~ScopedGuidSource()
{
    GGuidSource = FPreviousSource;
    GGuidSourceContext = FPreviousContext;
}

TMarletGuid TMarletGuid::NewGuid()
{
    if (GGuidSource)
        return GGuidSource(GGuidSourceContext);
    const QUuid u = QUuid::createUuid();
    TGUID g;
    g.Data1 = u.data1;
    g.Data2 = u.data2;
    g.Data3 = u.data3;
    std::memcpy(g.Data4, u.data4, 8);
    return g;
}
