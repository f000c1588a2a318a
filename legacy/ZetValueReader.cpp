/*
 * Turns the bytes of a version-5 file into values and back. The reader keeps a position in bytes
 * it does not own. A tagged read looks at the tag without consuming it, steps past it and leaves
 * the payload to the raw reads, which check the bytes left through Need before they move the
 * position. Malformed or cut-off data ends in an EReadError that names a position. The writer
 * appends to its own buffer in forms that the matching read methods accept.
 */
#include "legacy/ZetValueReader.h"
#include "legacy/Zet5Format.h"

#include <cmath>
#include <cstring>

namespace {

// The texts contain umlauts as UTF-8 bytes, so they go through QString::fromUtf8 before arg fills
// in the position.
const char* const SZetInvalidValue = "Die Plandatei der Version 5 ist beschädigt: ungültiger Wert an Position %1.";
const char* const SZetReadError = "Die Plandatei der Version 5 ist beschädigt: sie endet vor dem Ende eines Werts "
                                  "(Position %1).";
const char* const SZetBadCount = "Die Plandatei der Version 5 ist beschädigt: ungültige Anzahl %1 an Position %2.";

// Code points of the bytes 0x80..0x9F in Windows-1252. The five bytes that
// the code page leaves undefined keep their own value, as the system's
// conversion does.
const char16_t ZvrCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

EReadError::EReadError(const QString& message)
    : EMarletException(message)
{
}

// Only the bytes 0x80 to 0x9F need the table; all others equal their Unicode code point. Byte 0x80
// takes entry 0, the euro sign, while 0xE4 stays U+00E4. The cast to uint8_t matters where char is
// signed, as high bytes would be negative there.
QString DecodeAnsi(const QByteArray& ABytes)
{
    QString out;
    out.reserve(ABytes.size());
    for (char c : ABytes) {
        const auto b = uint8_t(c);
        out.append(QChar(b >= 0x80 && b < 0xA0 ? ZvrCp1252High[b - 0x80] : char16_t(b)));
    }
    return out;
}

// The layout is eight bytes of significand, lowest first, then two bytes with the sign in the top
// bit and a 15-bit exponent. For 1.0 the significand is 2^63 and the exponent 16383, so e is -63
// and the result 2^63 * 2^-63. ABytes must point to ten readable bytes.
double DecodeExtended(const unsigned char* ABytes)
{
    uint64_t mant = 0;
    for (int i = 7; i >= 0; --i)
        mant = (mant << 8) | ABytes[i];
    const unsigned signExp = unsigned(ABytes[8]) | (unsigned(ABytes[9]) << 8);
    const bool negative = (signExp & 0x8000) != 0;
    const int exponent = int(signExp & 0x7FFF);
    double value = 0;
    if (exponent == 0x7FFF) {
        // The integer bit aside, an empty fraction is an infinity.
        value = (mant << 1) == 0 ? HUGE_VAL : std::nan("");
    } else if (mant != 0) {
        // value = significand * 2^(exponent - 16383 - 63); denormals use the
        // exponent 1. ldexp rounds once, to the nearest double.
        const int e = (exponent == 0 ? 1 : exponent) - 16383 - 63;
        // Split the significand so that no bit is lost before the scaling.
        const double high = double(mant >> 11) * 2048.0;
        // The upper 53 bits and these lower 11 bits each fit a double exactly, which the whole
        // 64-bit significand need not do.
        const double low = double(mant & 0x7FF);
        value = std::ldexp(high, e) + std::ldexp(low, e);
    }
    return negative ? -value : value;
}

TZetValueReader::TZetValueReader(const QByteArray& ABytes, int64_t AStart)
    : FData(ABytes)
    , FPos(AStart)
{
}

// Called before the position moves, so a failed read leaves it at the start of the missing bytes.
// A negative N is refused as well, as it would move the position backwards.
void TZetValueReader::Need(int64_t N) const
{
    if (N < 0 || N > Left())
        throw EReadError(QString::fromUtf8(SZetReadError).arg(FPos));
}

void TZetValueReader::Invalid() const
{
    throw EReadError(QString::fromUtf8(SZetInvalidValue).arg(FPos));
}

QByteArray TZetValueReader::ReadRaw(int64_t N)
{
    Need(N);
    const QByteArray out = FData.mid(qsizetype(FPos), qsizetype(N));
    FPos += N;
    return out;
}

void TZetValueReader::Skip(int64_t N)
{
    Need(N);
    FPos += N;
}

uint8_t TZetValueReader::ReadRaw1()
{
    Need(1);
    return uint8_t(FData[qsizetype(FPos++)]);
}

uint16_t TZetValueReader::ReadRaw2()
{
    Need(2);
    const auto* p = reinterpret_cast<const unsigned char*>(FData.constData()) + FPos;
    FPos += 2;
    return uint16_t(p[0] | (p[1] << 8));
}

int32_t TZetValueReader::ReadRaw4()
{
    Need(4);
    const auto* p = reinterpret_cast<const unsigned char*>(FData.constData()) + FPos;
    FPos += 4;
    // Each byte is widened to unsigned before the shift, because a top byte of 0x80 or more would
    // run into the sign bit of an int.
    return int32_t(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24));
}

uint64_t TZetValueReader::ReadRaw8()
{
    // Two statements fix the order, low half first. The casts to uint32_t stop a negative half
    // from filling the upper 32 bits with ones.
    const uint64_t low = uint32_t(ReadRaw4());
    const uint64_t high = uint32_t(ReadRaw4());
    return low | (high << 32);
}

double TZetValueReader::ReadRawDouble()
{
    const uint64_t bits = ReadRaw8();
    double v = 0;
    std::memcpy(&v, &bits, 8);
    return Checked(v);
}

double TZetValueReader::Checked(double AValue) const
{
    // Dates, hours and factors of the format stay far below this; a value
    // beyond it (or no number at all) is a damaged file, and would overflow
    // where the plan turns it into a day number.
    if (!std::isfinite(AValue) || std::fabs(AValue) > zet5::kMaxNumber)
        throw EReadError(QString::fromUtf8(SZetInvalidValue).arg(FPos));
    return AValue;
}

QString TZetValueReader::ReadShortStr()
{
    const uint8_t n = ReadRaw1();
    return QString::fromUtf8(ReadRaw(n));
}

uint8_t TZetValueReader::PeekTag() const
{
    Need(1);
    return uint8_t(FData[qsizetype(FPos)]);
}

// Accepts the three integer widths and extends the sign of the smaller ones: the bytes 02 FF give
// -1. With another tag the position stays on that tag, and the error names it.
int32_t TZetValueReader::ReadInt()
{
    switch (TZetTag(PeekTag())) {
    case TZetTag::Int8:
        ++FPos;
        return int8_t(ReadRaw1());
    case TZetTag::Int16:
        ++FPos;
        return int16_t(ReadRaw2());
    case TZetTag::Int32:
        ++FPos;
        return ReadRaw4();
    default:
        Invalid();
    }
}

bool TZetValueReader::ReadBool()
{
    const auto tag = TZetTag(PeekTag());
    // The tag itself is the value; no payload follows.
    if (tag != TZetTag::False && tag != TZetTag::True)
        Invalid();
    ++FPos;
    return tag == TZetTag::True;
}

QString TZetValueReader::ReadStr()
{
    const auto tag = TZetTag(PeekTag());
    switch (tag) {
    case TZetTag::String: {
        ++FPos;
        const uint8_t n = ReadRaw1();
        return DecodeAnsi(ReadRaw(n));
    }
    case TZetTag::LString:
    case TZetTag::Utf8String: {
        ++FPos;
        const int32_t n = ReadRaw4();
        if (n < 0)
            Invalid();
        const QByteArray bytes = ReadRaw(n);
        return tag == TZetTag::LString ? DecodeAnsi(bytes) : QString::fromUtf8(bytes);
    }
    case TZetTag::WString: {
        ++FPos;
        const int32_t n = ReadRaw4();
        // The length counts UTF-16 units, so the product is formed in 64 bits. Need raises the
        // error for both a negative length and one the remaining bytes cannot hold, before the
        // string is allocated.
        if (n < 0 || int64_t(n) * 2 > Left())
            Need(int64_t(n < 0 ? -1 : n) * 2);
        const QByteArray bytes = ReadRaw(int64_t(n) * 2);
        QString out(n, Qt::Uninitialized);
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
        for (int32_t i = 0; i < n; ++i)
            out[i] = QChar(char16_t(p[2 * i] | (p[2 * i + 1] << 8)));
        return out;
    }
    default:
        Invalid();
    }
}

// The number readers fall back step by step: Extended here, then Double, Int64 and the small
// integers. A whole number stored in a short integer form is thus accepted where a fraction could
// stand.
double TZetValueReader::ReadFloat()
{
    if (TZetTag(PeekTag()) == TZetTag::Extended) {
        ++FPos;
        Need(10);
        const auto* p = reinterpret_cast<const unsigned char*>(FData.constData()) + FPos;
        FPos += 10;
        return Checked(DecodeExtended(p));
    }
    return ReadDouble();
}

double TZetValueReader::ReadDouble()
{
    if (TZetTag(PeekTag()) == TZetTag::Double) {
        ++FPos;
        return ReadRawDouble();
    }
    return double(ReadInt64());
}

int64_t TZetValueReader::ReadInt64()
{
    if (TZetTag(PeekTag()) == TZetTag::Int64) {
        ++FPos;
        return int64_t(ReadRaw8());
    }
    return ReadInt();
}

double TZetValueReader::ReadSingle()
{
    if (TZetTag(PeekTag()) == TZetTag::Single) {
        ++FPos;
        const uint32_t bits = uint32_t(ReadRaw4());
        float v = 0;
        std::memcpy(&v, &bits, 4);
        return Checked(v);
    }
    return double(ReadInt64());
}

double TZetValueReader::ReadDate()
{
    if (TZetTag(PeekTag()) == TZetTag::Date) {
        ++FPos;
        return ReadRawDouble();
    }
    // A date stored as a whole number is range-checked too, unlike the integer fall-backs of the
    // other number readers.
    return Checked(double(ReadInt64()));
}

QStringList TZetValueReader::ReadStrList()
{
    // Every string takes at least a tag and a length byte.
    const int32_t n = ReadCount(2);
    QStringList out;
    out.reserve(n);
    for (int32_t i = 0; i < n; ++i)
        out.append(ReadStr());
    return out;
}

int32_t TZetValueReader::ReadCount(int32_t AMinItemBytes)
{
    // Remembered before the count is read, so that the error names where the count begins. With 2
    // bytes per item and 100 bytes left, 50 is the largest count accepted.
    const int64_t at = FPos;
    const int32_t n = ReadInt();
    if (n < 0 || int64_t(n) * (AMinItemBytes < 1 ? 1 : AMinItemBytes) > Left())
        throw EReadError(QString::fromUtf8(SZetBadCount).arg(n).arg(at));
    return n;
}

void TZetValueWriter::WriteRaw1(uint8_t V)
{
    Data.append(char(V));
}

void TZetValueWriter::WriteRaw2(uint16_t V)
{
    WriteRaw1(uint8_t(V & 0xFF));
    WriteRaw1(uint8_t(V >> 8));
}

void TZetValueWriter::WriteRaw4(int32_t V)
{
    const auto u = uint32_t(V);
    for (int i = 0; i < 4; ++i)
        WriteRaw1(uint8_t(u >> (8 * i)));
}

void TZetValueWriter::WriteRaw8(uint64_t V)
{
    WriteRaw4(int32_t(uint32_t(V & 0xFFFFFFFFu)));
    WriteRaw4(int32_t(uint32_t(V >> 32)));
}

void TZetValueWriter::WriteRawDouble(double V)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &V, 8);
    WriteRaw8(bits);
}

// Picks the shortest form that holds the value: 127 takes two bytes, 128 already needs the Int16
// tag and two more bytes.
void TZetValueWriter::WriteInt(int32_t V)
{
    if (V >= -128 && V <= 127) {
        WriteRaw1(uint8_t(TZetTag::Int8));
        WriteRaw1(uint8_t(int8_t(V)));
    } else if (V >= -32768 && V <= 32767) {
        WriteRaw1(uint8_t(TZetTag::Int16));
        WriteRaw2(uint16_t(int16_t(V)));
    } else {
        WriteRaw1(uint8_t(TZetTag::Int32));
        WriteRaw4(V);
    }
}

void TZetValueWriter::WriteBool(bool V)
{
    WriteRaw1(uint8_t(V ? TZetTag::True : TZetTag::False));
}

void TZetValueWriter::WriteStr(const QString& S)
{
    WriteRaw1(uint8_t(TZetTag::WString));
    // The length is in UTF-16 units, as ReadStr expects; a character outside the basic plane
    // counts as two.
    WriteRaw4(int32_t(S.size()));
    for (QChar c : S)
        WriteRaw2(c.unicode());
}

void TZetValueWriter::WriteFloat(double V)
{
    // A Float reads a double value as well, and a double holds every value
    // the program keeps.
    WriteRaw1(uint8_t(TZetTag::Double));
    WriteRawDouble(V);
}

void TZetValueWriter::WriteDate(double V)
{
    WriteRaw1(uint8_t(TZetTag::Date));
    WriteRawDouble(V);
}
