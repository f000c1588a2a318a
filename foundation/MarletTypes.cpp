/*
 * Implements the boxes that wrap single values, object references, memory streams and graphics,
 * and registers their classes. Simple boxes convert to and from text through the helpers at the
 * top, which throw EConvertError before a value is assigned, so a failed conversion leaves the box
 * as it was. Equals and GetHashCode belong together: boxes that compare equal must also hash
 * equal, so a change to one needs a look at the other. The reference, stream and graphic boxes add
 * ownership, which is settled in their Clear, Extract and setter methods. InitializeMarletTypes
 * adds the classes to the registry and FinalizeMarletTypes removes them in reverse.
 */
#include "foundation/MarletTypes.h"

#include "foundation/MarletClassReg.h"
#include "foundation/MarletDateTime.h"
#include "foundation/MarletHash.h"
#include "foundation/MarletIO.h"
#include "foundation/MarletRtti.h"
#include "foundation/PlatformGraphics.h"
#include "foundation/PlatformErrors.h"

#include <QLocale>

#include <charconv>
#include <cmath>
#include <limits>

namespace MarletTypes {

namespace {

// The placeholder takes the rejected text exactly as the caller passed it, blanks included.
const QString SInvalidInteger = QStringLiteral("'%1' ist kein gültiger Integerwert.");
const QString SInvalidFloat = QStringLiteral("'%1' ist kein gültiger Gleitkommawert.");
const QString SInvalidDate = QStringLiteral("'%1' ist kein gültiges Datum.");

// Gives null for a null object as well as for a box of another type, so callers need one test
// only. A byte box holding 5 therefore never equals a word box holding 5.
template <class B>
const B* SameBox(const TMarletObject* AnObject)
{
    return dynamic_cast<const B*>(AnObject);
}

// Folds the upper half of the address into the lower one, so that both count in the 32-bit result.
// For example 0x00007FFF12345678 gives 0x12345678 xor 0x00007FFF, which is 0x12342987.
int32_t IdentityHash(const void* p)
{
    const auto v = uint64_t(reinterpret_cast<uintptr_t>(p));
    return int32_t(uint32_t(v ^ (v >> 32)));
}

// The value truncated toward zero to 64 bits, low 32 bits. NaN hashes to 0
// and values beyond the 64-bit range saturate instead of overflowing.
int32_t FloatHash(long double v)
{
    if (std::isnan(v))
        return 0;
    // Dropping the fraction lets near values collide, which a hash may do: 2.3 and 2.9 both give
    // 2, and -1.5 gives -1. Equal values still get equal hashes, including 0.0 and -0.0.
    const long double t = std::trunc(v);
    int64_t i = 0;
    // The range has to be tested before the cast, since converting a floating-point value that
    // does not fit into int64_t is undefined. Infinities end in these two branches too. The upper
    // test uses >= because a 64-bit long double rounds this limit up to 2^63, which no longer
    // fits.
    if (t >= 9223372036854775807.0L)
        i = std::numeric_limits<int64_t>::max();
    else if (t <= -9223372036854775808.0L)
        i = std::numeric_limits<int64_t>::min();
    else
        i = int64_t(t);
    // Going through unsigned types keeps just the low 32 bits: 4294967298.5 is cut to 4294967298,
    // which is 2^32 + 2, and hashes to 2.
    return int32_t(uint32_t(uint64_t(i)));
}

// The general float text: up to 15 significant digits, fixed notation for
// magnitudes from 0.00001 below 1E15, else "1,5E-7" style; the user's
// decimal separator.
QString FloatToText(long double v)
{
    if (std::isnan(v))
        return QStringLiteral("NAN");
    if (std::isinf(v))
        return v < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    // Catches negative zero as well, which therefore loses its sign.
    if (v == 0)
        return QStringLiteral("0");
    constexpr int kPrecision = 15;
    char buf[64];
    // One digit before the point and 14 after it make the 15 significant digits. Rounding happens
    // here, before the notation is chosen: 999999999999999.9 becomes 1.00000000000000e+15, so its
    // exponent is 15 and the text is "1E15".
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, kPrecision - 1);
    const std::string s(buf, res.ptr);
    // d.ddddddddddddddde[+-]x
    const bool negative = s[0] == '-';
    const size_t start = negative ? 1 : 0;
    const size_t ePos = s.find('e');
    std::string digits;
    for (size_t i = start; i < ePos; ++i)
        if (s[i] != '.')
            digits += s[i];
    const int exponent = std::stoi(s.substr(ePos + 1));
    // Trailing zeros carry no information, but one digit must stay for the code below. 1234.5
    // arrives as 1.23450000000000e+03 and leaves the digits "12345" with exponent 3.
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    const QString sep = QLocale().decimalPoint();
    QString out = negative ? QStringLiteral("-") : QString();
    if (exponent >= -5 && exponent < kPrecision) {
        if (exponent < 0) {
            // The exponent counts the zeros after the separator: 0.00012 has the digits "12" and
            // exponent -4, so three zeros go in before them.
            out += u'0' + sep + QString(-exponent - 1, u'0') + QString::fromLatin1(digits.c_str());
        } else {
            // The integer part takes exponent + 1 digits and gets back the zeros stripped above.
            // With "12345" and exponent 3 that is "1234" and the rest "5"; with "12" and exponent
            // 3 it is "1200" and no separator.
            const int intDigits = exponent + 1;
            std::string intPart = digits.substr(0, std::min<size_t>(digits.size(), size_t(intDigits)));
            while (int(intPart.size()) < intDigits)
                intPart += '0';
            out += QString::fromLatin1(intPart.c_str());
            if (int(digits.size()) > intDigits)
                out += sep + QString::fromLatin1(digits.substr(size_t(intDigits)).c_str());
        }
    } else {
        out += QChar(digits[0]);
        if (digits.size() > 1)
            out += sep + QString::fromLatin1(digits.substr(1).c_str());
        out += u'E' + QString::number(exponent);
    }
    return out;
}

// Reads a float in the user's number format: optional sign, digits with at
// most one decimal separator, optional exponent; blanks around are allowed.
bool TextToFloat(const QString& Text, long double& Value)
{
    // The text is rebuilt in plain form with '.' as separator, because std::from_chars knows no
    // locale. Anything outside the accepted pattern ends the scan early and fails the length test
    // further down, so group separators are refused, as are "INF" and "NAN", which FloatToText can
    // produce.
    const QString t = Text.trimmed();
    const QString sep = QLocale().decimalPoint();
    std::string plain;
    qsizetype i = 0;
    if (i < t.size() && (t.at(i) == u'+' || t.at(i) == u'-'))
        plain += char(t.at(i++).unicode());
    int mantissaDigits = 0;
    bool seenSep = false;
    for (; i < t.size(); ++i) {
        const QChar c = t.at(i);
        // Compares with the ASCII digits instead of asking QChar, so digits of other scripts are
        // refused and the narrowing to char loses nothing.
        if (c.unicode() >= '0' && c.unicode() <= '9') {
            plain += char(c.unicode());
            ++mantissaDigits;
        } else if (!seenSep && QStringView(t).mid(i).startsWith(sep)) {
            plain += '.';
            seenSep = true;
            // The loop adds one itself, so only the rest of a longer separator is skipped here.
            i += sep.size() - 1;
        } else {
            break;
        }
    }
    // A sign or separator alone is no number, while ",5" and "5," both pass where the comma is the
    // separator.
    if (mantissaDigits == 0)
        return false;
    if (i < t.size() && (t.at(i) == u'e' || t.at(i) == u'E')) {
        plain += 'e';
        ++i;
        if (i < t.size() && (t.at(i) == u'+' || t.at(i) == u'-'))
            plain += char(t.at(i++).unicode());
        int expDigits = 0;
        for (; i < t.size() && t.at(i).unicode() >= '0' && t.at(i).unicode() <= '9'; ++i, ++expDigits)
            plain += char(t.at(i).unicode());
        if (expDigits == 0)
            return false;
    }
    if (i != t.size())
        return false;
    const char* first = plain.c_str();
    // std::from_chars accepts a leading minus but no plus.
    if (*first == '+')
        ++first;
    const auto res = std::from_chars(first, plain.c_str() + plain.size(), Value);
    // An exponent too large for long double, as in "1E99999", is reported as an error here and so
    // makes the text invalid.
    return res.ec == std::errc() && res.ptr == plain.c_str() + plain.size();
}

long double ParseFloat(const QString& Text)
{
    long double v = 0;
    if (!TextToFloat(Text, v))
        throw platform::EConvertError(SInvalidFloat.arg(Text));
    return v;
}

int64_t ParseInteger(const QString& Text, int64_t Min, int64_t Max)
{
    bool ok = false;
    // toLongLong fails on empty text and on 64-bit overflow, so the range test sees real values
    // only. It reads the C locale's format, unlike ParseFloat, which follows the user's separator.
    const qlonglong v = Text.toLongLong(&ok, 10);
    if (!ok || v < Min || v > Max)
        throw platform::EConvertError(SInvalidInteger.arg(Text));
    return v;
}

// A 32-bit decimal, whose low bits the narrower boxes keep.
int32_t ParseInt32(const QString& Text)
{
    return int32_t(ParseInteger(Text, INT32_MIN, INT32_MAX));
}

} // namespace

// ---------------------------------------------------------------------------
// Published properties

std::span<const TMarletPropertyInfo> TMarletBoolean::PublishedProperties()
{
    // The array is static because the returned span only points to it and must stay valid after
    // the call. The same holds for the other property tables below.
    static const TMarletPropertyInfo props[] = {
        MarletProps::Property<TMarletBoolean, &TMarletBoolean::Value, &TMarletBoolean::SetValue>("Value"),
    };
    return props;
}

std::span<const TMarletPropertyInfo> TMarletChar::PublishedProperties()
{
    static const TMarletPropertyInfo props[] = {
        MarletProps::Property<TMarletChar, &TMarletChar::Value, &TMarletChar::SetValue>("Value"),
    };
    return props;
}

// The signed integer boxes publish nothing: they store identity and class
// name only, and read back as 0.
std::span<const TMarletPropertyInfo> TMarletSmallInt::PublishedProperties()
{
    return {};
}

std::span<const TMarletPropertyInfo> TMarletShortInt::PublishedProperties()
{
    return {};
}

std::span<const TMarletPropertyInfo> TMarletLongInt::PublishedProperties()
{
    return {};
}

std::span<const TMarletPropertyInfo> TMarletInt64::PublishedProperties()
{
    return {};
}

std::span<const TMarletPropertyInfo> TMarletByte::PublishedProperties()
{
    static const TMarletPropertyInfo props[] = {
        MarletProps::Property<TMarletByte, &TMarletByte::Value, &TMarletByte::SetValue>("Value"),
    };
    return props;
}

std::span<const TMarletPropertyInfo> TMarletWord::PublishedProperties()
{
    static const TMarletPropertyInfo props[] = {
        MarletProps::Property<TMarletWord, &TMarletWord::Value, &TMarletWord::SetValue>("Value"),
    };
    return props;
}

std::span<const TMarletPropertyInfo> TMarletLongWord::PublishedProperties()
{
    static const TMarletPropertyInfo props[] = {
        MarletProps::Property<TMarletLongWord, &TMarletLongWord::Value, &TMarletLongWord::SetValue>("Value"),
    };
    return props;
}

std::span<const TMarletPropertyInfo> TMarletSingle::PublishedProperties()
{
    static const TMarletPropertyInfo props[] = {
        MarletProps::Property<TMarletSingle, &TMarletSingle::Value, &TMarletSingle::SetValue>("Value"),
    };
    return props;
}

std::span<const TMarletPropertyInfo> TMarletDouble::PublishedProperties()
{
    static const TMarletPropertyInfo props[] = {
        MarletProps::Property<TMarletDouble, &TMarletDouble::Value, &TMarletDouble::SetValue>("Value"),
    };
    return props;
}

std::span<const TMarletPropertyInfo> TMarletExtended::PublishedProperties()
{
    static const TMarletPropertyInfo props[] = {
        MarletProps::Property<TMarletExtended, &TMarletExtended::Value, &TMarletExtended::SetValue>("Value"),
    };
    return props;
}

std::span<const TMarletPropertyInfo> TMarletCurrency::PublishedProperties()
{
    // Publishes Amount and not the inherited Value, which is the amount times 10000. A box with
    // FValue 15000 thus shows 1.5 under the name "Value".
    static const TMarletPropertyInfo props[] = {
        MarletProps::WithFloatType(
            MarletProps::Property<TMarletCurrency, &TMarletCurrency::Amount, &TMarletCurrency::SetAmount>("Value"),
            TMarletFloatType::ftCurr, "Currency"),
    };
    return props;
}

std::span<const TMarletPropertyInfo> TMarletDateTime::PublishedProperties()
{
    // The box holds a plain double, so the type name is attached explicitly to tell it apart from
    // TMarletDouble.
    static const TMarletPropertyInfo props[] = {
        MarletProps::WithFloatType(
            MarletProps::Property<TMarletDateTime, &TMarletDateTime::Value, &TMarletDateTime::SetValue>("Value"),
            TMarletFloatType::ftDouble, "TDateTime"),
    };
    return props;
}

std::span<const TMarletPropertyInfo> TMarletString::PublishedProperties()
{
    static const TMarletPropertyInfo props[] = {
        MarletProps::Property<TMarletString, &TMarletString::Value, &TMarletString::SetValue>("Value"),
    };
    return props;
}

std::span<const TMarletPropertyInfo> TMarletUtf8String::PublishedProperties()
{
    static const TMarletPropertyInfo props[] = {
        MarletProps::Property<TMarletUtf8String, &TMarletUtf8String::Value, &TMarletUtf8String::SetValue>("Value"),
    };
    return props;
}

std::span<const TMarletPropertyInfo> TMarletGuid::PublishedProperties()
{
    // Nothing is published because WriteProperties and ReadProperties of this box move the value
    // themselves.
    return {};
}

// ---------------------------------------------------------------------------
// Value types, equality, hashes and texts

TMarletValueType TMarletBoolean::ValueType() const { return TMarletValueType::vtypeBoolean; }
TMarletValueType TMarletChar::ValueType() const { return TMarletValueType::vtypeChar; }
// Mind the names: TMarletSmallInt is the 16-bit box and TMarletShortInt the 8-bit one.
TMarletValueType TMarletSmallInt::ValueType() const { return TMarletValueType::vtypeSmallInt; }
TMarletValueType TMarletShortInt::ValueType() const { return TMarletValueType::vtypeShortInt; }
TMarletValueType TMarletLongInt::ValueType() const { return TMarletValueType::vtypeLongInt; }
TMarletValueType TMarletInt64::ValueType() const { return TMarletValueType::vtypeInt64; }
TMarletValueType TMarletByte::ValueType() const { return TMarletValueType::vtypeByte; }
TMarletValueType TMarletWord::ValueType() const { return TMarletValueType::vtypeWord; }
TMarletValueType TMarletLongWord::ValueType() const { return TMarletValueType::vtypeLongWord; }
TMarletValueType TMarletSingle::ValueType() const { return TMarletValueType::vtypeSingle; }
TMarletValueType TMarletDouble::ValueType() const { return TMarletValueType::vtypeDouble; }
TMarletValueType TMarletExtended::ValueType() const { return TMarletValueType::vtypeExtended; }
TMarletValueType TMarletCurrency::ValueType() const { return TMarletValueType::vtypeCurrency; }
TMarletValueType TMarletDateTime::ValueType() const { return TMarletValueType::vtypeDateTime; }
TMarletValueType TMarletString::ValueType() const { return TMarletValueType::vtypeString; }
TMarletValueType TMarletUtf8String::ValueType() const { return TMarletValueType::vtypeUtf8String; }
TMarletValueType TMarletGuid::ValueType() const { return TMarletValueType::vtypeGuid; }

// Boxes are equal when they have the same type and their values compare equal with ==. For the
// floating-point boxes this means that a NaN box is not equal even to itself, and that 0.0 equals
// -0.0.
#define MARLET_VALUE_EQUALS(Box)                                                                              \
    bool Box::Equals(const TMarletObject* AnObject) const                                                      \
    {                                                                                                          \
        const Box* other = SameBox<Box>(AnObject);                                                             \
        return other && other->FValue == FValue;                                                               \
    }

MARLET_VALUE_EQUALS(TMarletBoolean)
MARLET_VALUE_EQUALS(TMarletChar)
MARLET_VALUE_EQUALS(TMarletSmallInt)
MARLET_VALUE_EQUALS(TMarletShortInt)
MARLET_VALUE_EQUALS(TMarletLongInt)
MARLET_VALUE_EQUALS(TMarletInt64)
MARLET_VALUE_EQUALS(TMarletByte)
MARLET_VALUE_EQUALS(TMarletWord)
MARLET_VALUE_EQUALS(TMarletLongWord)
MARLET_VALUE_EQUALS(TMarletSingle)
MARLET_VALUE_EQUALS(TMarletDouble)
MARLET_VALUE_EQUALS(TMarletExtended)
MARLET_VALUE_EQUALS(TMarletCurrency)
MARLET_VALUE_EQUALS(TMarletDateTime)
MARLET_VALUE_EQUALS(TMarletString)
MARLET_VALUE_EQUALS(TMarletGuid)

#undef MARLET_VALUE_EQUALS

bool TMarletUtf8String::Equals(const TMarletObject* AnObject) const
{
    // Compares the decoded texts, not the bytes. GetHashCode decodes in the same way, so the two
    // agree even where invalid bytes were replaced during decoding.
    const TMarletUtf8String* other = SameBox<TMarletUtf8String>(AnObject);
    return other && QString::fromUtf8(other->FValue) == QString::fromUtf8(FValue);
}

// Boolean
int32_t TMarletBoolean::GetHashCode() const { return FValue ? 1 : 0; }
QString TMarletBoolean::GetAsString() const { return FValue ? QStringLiteral("J") : QStringLiteral("N"); }
// Reads "J" or "j" as true and everything else, empty text and "true" included, as false. It never
// throws.
void TMarletBoolean::SetAsString(const QString& Value)
{
    FValue = Value.compare(QLatin1String("J"), Qt::CaseInsensitive) == 0;
}

// Char
int32_t TMarletChar::GetHashCode() const { return int32_t(FValue); }
QString TMarletChar::GetAsString() const { return QString(QChar(FValue)); }
// Text that is not exactly one UTF-16 unit leaves the value unchanged without an error. That
// includes a character outside the basic plane, which takes two units.
void TMarletChar::SetAsString(const QString& Value)
{
    if (Value.size() == 1)
        FValue = Value.at(0).unicode();
}

// SmallInt
int32_t TMarletSmallInt::GetHashCode() const { return FValue; }
QString TMarletSmallInt::GetAsString() const { return QString::number(FValue); }
// The text needs to fit 32 bits only, and the cast then keeps the low 16: "70000" is stored as
// 4464.
void TMarletSmallInt::SetAsString(const QString& Value) { FValue = int16_t(ParseInt32(Value)); }

// ShortInt
int32_t TMarletShortInt::GetHashCode() const { return FValue; }
QString TMarletShortInt::GetAsString() const { return QString::number(FValue); }
void TMarletShortInt::SetAsString(const QString& Value) { FValue = int8_t(ParseInt32(Value)); }

// LongInt
int32_t TMarletLongInt::GetHashCode() const { return FValue; }
QString TMarletLongInt::GetAsString() const { return QString::number(FValue); }
void TMarletLongInt::SetAsString(const QString& Value) { FValue = ParseInt32(Value); }

// Int64
int32_t TMarletInt64::GetHashCode() const
{
    // Mixes both halves, so values that differ only above bit 31 still tend to differ in their
    // hash. For -1 both halves are equal and the result is 0.
    const auto v = uint64_t(FValue);
    return int32_t(uint32_t(v) ^ uint32_t(v >> 32));
}
QString TMarletInt64::GetAsString() const { return QString::number(qlonglong(FValue)); }
void TMarletInt64::SetAsString(const QString& Value)
{
    FValue = ParseInteger(Value, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
}

// Byte
int32_t TMarletByte::GetHashCode() const { return FValue; }
QString TMarletByte::GetAsString() const { return QString::number(FValue); }
// Here the low 8 bits remain: "300" is stored as 44 and "-1" as 255.
void TMarletByte::SetAsString(const QString& Value) { FValue = uint8_t(ParseInt32(Value)); }

// Word
int32_t TMarletWord::GetHashCode() const { return FValue; }
QString TMarletWord::GetAsString() const { return QString::number(FValue); }
void TMarletWord::SetAsString(const QString& Value) { FValue = uint16_t(ParseInt32(Value)); }

// LongWord
int32_t TMarletLongWord::GetHashCode() const { return int32_t(FValue); }
QString TMarletLongWord::GetAsString() const { return QString::number(FValue); }
// Parsed with its own limits, as half of its range lies above INT32_MAX. Unlike in the byte and
// word boxes, a negative number throws here.
void TMarletLongWord::SetAsString(const QString& Value) { FValue = uint32_t(ParseInteger(Value, 0, UINT32_MAX)); }

// Single, Double, Extended
int32_t TMarletSingle::GetHashCode() const { return FloatHash(FValue); }
// The float is widened first and then shown with 15 digits, so its rounding error becomes visible:
// 0.1 appears with the digits 0.100000001490116.
QString TMarletSingle::GetAsString() const { return FloatToText(FValue); }
void TMarletSingle::SetAsString(const QString& Value)
{
    const long double v = ParseFloat(Value);
    // Tested before the cast, because a value beyond the float range must not be converted: "1E39"
    // throws and the old value stays. Values too small for a float are not caught and may become
    // 0.
    if (std::isfinite(v) && std::fabs(v) > std::numeric_limits<float>::max())
        throw platform::EConvertError(SInvalidFloat.arg(Value));
    FValue = float(v);
}

int32_t TMarletDouble::GetHashCode() const { return FloatHash(FValue); }
QString TMarletDouble::GetAsString() const { return FloatToText(FValue); }
void TMarletDouble::SetAsString(const QString& Value)
{
    const long double v = ParseFloat(Value);
    // The same limit for double; it matters where long double has the wider range, for example
    // with "1E400".
    if (std::isfinite(v) && std::fabs(v) > std::numeric_limits<double>::max())
        throw platform::EConvertError(SInvalidFloat.arg(Value));
    FValue = double(v);
}

int32_t TMarletExtended::GetHashCode() const { return FloatHash(FValue); }
QString TMarletExtended::GetAsString() const { return FloatToText(FValue); }
// Needs no range test, since ParseFloat already returns the type that is stored.
void TMarletExtended::SetAsString(const QString& Value) { FValue = ParseFloat(Value); }

// Currency
long double TMarletCurrency::Amount() const { return CurrencyToAmount(FValue); }
void TMarletCurrency::SetAmount(long double AAmount) { FValue = CurrencyFromAmount(AAmount); }
// The integer division drops the four decimals, so 12345, an amount of 1.2345, hashes to 1 and
// -15000 to -1.
int32_t TMarletCurrency::GetHashCode() const { return int32_t(uint32_t(uint64_t(FValue / 10000))); }
QString TMarletCurrency::GetAsString() const { return FloatToText(Amount()); }
void TMarletCurrency::SetAsString(const QString& Value) { FValue = CurrencyFromAmount(ParseFloat(Value)); }

// DateTime
int32_t TMarletDateTime::GetHashCode() const { return FloatHash(FValue); }
// The time of day does not appear in the text, so a value passed on through AsString loses it. The
// hash leaves it out as well: all times of one positive day number share a hash, though Equals
// tells them apart.
QString TMarletDateTime::GetAsString() const
{
    const platform::TFormatSettings settings = platform::TFormatSettings::Default();
    return platform::FormatDateTime(settings.ShortDateFormat, FValue, settings);
}
void TMarletDateTime::SetAsString(const QString& Value)
{
    // Parsed into a local first, so a refused text cannot disturb FValue.
    double v = 0;
    if (!platform::TryStrToDate(Value, v))
        throw platform::EConvertError(SInvalidDate.arg(Value));
    FValue = v;
}

// String
int32_t TMarletString::GetHashCode() const { return ELFHashOf(FValue); }
QString TMarletString::GetAsString() const { return FValue; }
void TMarletString::SetAsString(const QString& Value) { FValue = Value; }

// Utf8String
int32_t TMarletUtf8String::GetHashCode() const { return ELFHashOf(QString::fromUtf8(FValue)); }
QString TMarletUtf8String::GetAsString() const { return QString::fromUtf8(FValue); }
void TMarletUtf8String::SetAsString(const QString& Value) { FValue = Value.toUtf8(); }

// Guid
int32_t TMarletGuid::GetHashCode() const { return ELFHashOf(::TMarletGuid(FValue).ToString()); }
// Inside this namespace the plain name means the box; the leading :: picks the global GUID type
// that does the text conversion.
QString TMarletGuid::GetAsString() const { return ::TMarletGuid(FValue).ToString(); }
void TMarletGuid::SetAsString(const QString& Value) { FValue = ::TMarletGuid::FromString(Value).FValue; }
void TMarletGuid::WriteProperties(TMarletObjectWriter& Writer) { Writer.WriteGuid(FValue); }
void TMarletGuid::ReadProperties(TMarletObjectReader& Reader) { FValue = Reader.ReadGuid(); }

// ---------------------------------------------------------------------------
// TMarletReference

TMarletReference::~TMarletReference()
{
    // Frees the value only if the box is an owner at this moment, since SetOwner may have changed
    // that after the value was set.
    Clear();
}

std::span<const TMarletPropertyInfo> TMarletReference::PublishedProperties()
{
    static const TMarletPropertyInfo props[] = {
        MarletProps::Property<TMarletReference, &TMarletReference::Value, &TMarletReference::SetValue>("Value"),
        MarletProps::Property<TMarletReference, &TMarletReference::Owner, &TMarletReference::SetOwner>("Owner"),
    };
    return props;
}

bool TMarletReference::Equals(const TMarletObject* AnObject) const
{
    // Compares the held objects by their own Equals, not by address. An empty reference equals
    // nothing, not even itself or another empty one.
    const auto* other = dynamic_cast<const TMarletReference*>(AnObject);
    return FValue && other && FValue->Equals(other->FValue);
}

int32_t TMarletReference::GetHashCode() const
{
    return FValue ? FValue->GetHashCode() : 0;
}

void TMarletReference::SetValue(TMarletObject* AValue)
{
    // Without this test an owning box would delete the object in Clear and then store the dangling
    // pointer.
    if (AValue == FValue)
        return;
    Clear();
    FValue = AValue;
}

void TMarletReference::Clear()
{
    // The field is emptied before the delete, so code that runs in the value's destructor and
    // looks at this box finds it empty.
    TMarletObject* value = FValue;
    FValue = nullptr;
    if (FOwner)
        delete value;
}

TMarletObject* TMarletReference::Extract()
{
    TMarletObject* value = FValue;
    // After this call an owning box leaves the object to the caller. A non-owning box still points
    // to it, which is where this method differs from TMarletBinary::Extract.
    if (FOwner)
        FValue = nullptr;
    return value;
}

// ---------------------------------------------------------------------------
// TMarletBinary

TMarletBinary::~TMarletBinary()
{
    Clear();
}

std::span<const TMarletPropertyInfo> TMarletBinary::PublishedProperties()
{
    static const TMarletPropertyInfo props[] = {
        MarletProps::Property<TMarletBinary, &TMarletBinary::Owner, &TMarletBinary::SetOwner>("Owner"),
    };
    return props;
}

bool TMarletBinary::Equals(const TMarletObject* AnObject) const
{
    // Two boxes match only when they hold the same stream instance; streams with equal content
    // differ. The hash comes from the address for the same reason, so it is not stable between
    // program runs.
    const auto* other = dynamic_cast<const TMarletBinary*>(AnObject);
    return FStream && other && other->FStream == FStream;
}

int32_t TMarletBinary::GetHashCode() const
{
    return FStream ? IdentityHash(FStream) : 0;
}

void TMarletBinary::SetStream(TMarletMemoryStream* AStream)
{
    // Setting the held stream again must do nothing, as Clear would free it in an owning box.
    if (AStream == FStream)
        return;
    Clear();
    FStream = AStream;
}

void TMarletBinary::Clear()
{
    TMarletMemoryStream* stream = FStream;
    FStream = nullptr;
    if (FOwner)
        delete stream;
}

TMarletMemoryStream* TMarletBinary::Extract()
{
    TMarletMemoryStream* stream = FStream;
    // Emptied whether or not the box is an owner, so an owning box no longer frees the stream and
    // the caller must see to it.
    FStream = nullptr;
    return stream;
}

// ---------------------------------------------------------------------------
// Graphic boxes

TMarletGraphicType::TMarletGraphicType() = default;
// Defined here because destroying the unique_ptr member needs the complete graphic type, which
// this source file has.
TMarletGraphicType::~TMarletGraphicType() = default;

bool TMarletGraphicType::Equals(const TMarletObject* AnObject) const
{
    // A graphic is not a library object here, so the test is whether the
    // other box holds the very same graphic instance.
    const auto* other = dynamic_cast<const TMarletGraphicType*>(AnObject);
    return FGraphic && other && other->FGraphic.get() == FGraphic.get();
}

int32_t TMarletGraphicType::GetHashCode() const
{
    return FGraphic ? IdentityHash(FGraphic.get()) : 0;
}

// Calls the virtual GraphicClass, so a constructor may use it only from a class that already
// implements that method, as the bitmap and icon boxes do. In a constructor of this base class the
// call would reach the pure virtual one.
void TMarletGraphicType::SetGraphic(platform::TGraphic* AGraphic)
{
    if (AGraphic == FGraphic.get())
        return;
    // The old graphic goes before the new one is checked, so it is lost even when the new one is
    // refused. Giving an icon to a bitmap box leaves the box empty, and callers can compare
    // Graphic() with their pointer to learn who owns it.
    FGraphic.reset();
    if (AGraphic && AGraphic->GraphicClass() == GraphicClass())
        FGraphic.reset(AGraphic);
}

void TMarletGraphicType::Clear()
{
    FGraphic.reset();
}

platform::TGraphic* TMarletGraphicType::Extract()
{
    // Release gives up ownership without deleting, so the caller must free the result; it is null
    // for an empty box.
    return FGraphic.release();
}

void TMarletGraphicType::WriteProperties(TMarletObjectWriter& Writer)
{
    Writer.WriteGraphic(FGraphic.get());
}

void TMarletGraphicType::ReadProperties(TMarletObjectReader& Reader)
{
    // The present graphic is replaced only after the read has returned, so an exception from the
    // reader leaves it in place.
    FGraphic = Reader.ReadGraphic(GraphicClass());
}

platform::TGraphicClass TMarletBitmap::GraphicClass() const
{
    return platform::TGraphicClass::Bitmap;
}

platform::TGraphicClass TMarletIcon::GraphicClass() const
{
    return platform::TGraphicClass::Icon;
}

} // namespace MarletTypes

namespace {

// Registration order as the unit has always used it.
const TMarletClassInfo* const* RegisteredTypes(size_t& Count)
{
    using namespace MarletTypes;
    // Static, so the returned pointer stays valid and both callers walk the same list. The
    // namespace is spelled out for TMarletDateTime and TMarletGuid because the using directive
    // alone would leave those names ambiguous with the global types. A new box class has to be
    // added here to be registered.
    static const TMarletClassInfo* const classes[] = {
        TMarletReference::StaticClassInfo(), TMarletBinary::StaticClassInfo(),   TMarletBitmap::StaticClassInfo(),
        TMarletIcon::StaticClassInfo(),      TMarletBoolean::StaticClassInfo(),  TMarletChar::StaticClassInfo(),
        TMarletSmallInt::StaticClassInfo(),  TMarletShortInt::StaticClassInfo(), TMarletLongInt::StaticClassInfo(),
        TMarletInt64::StaticClassInfo(),     TMarletByte::StaticClassInfo(),     TMarletWord::StaticClassInfo(),
        TMarletLongWord::StaticClassInfo(),  TMarletSingle::StaticClassInfo(),   TMarletDouble::StaticClassInfo(),
        TMarletExtended::StaticClassInfo(),  TMarletCurrency::StaticClassInfo(), MarletTypes::TMarletDateTime::StaticClassInfo(),
        TMarletString::StaticClassInfo(),    MarletTypes::TMarletGuid::StaticClassInfo(),     TMarletUtf8String::StaticClassInfo(),
    };
    Count = std::size(classes);
    return classes;
}

} // namespace

void InitializeMarletTypes()
{
    size_t count = 0;
    const TMarletClassInfo* const* classes = RegisteredTypes(count);
    for (size_t i = 0; i < count; ++i)
        ClassRegistry()->AddClass(classes[i]);
}

void FinalizeMarletTypes()
{
    // With no registry there is nothing to remove, and the ClassRegistry calls below are not
    // reached.
    if (!TMarletClassRegistry::Exists())
        return;
    size_t count = 0;
    const TMarletClassInfo* const* classes = RegisteredTypes(count);
    // Counts down with an unsigned index: the test compares before the decrement, so the body sees
    // count - 1 first and 0 last. A condition such as i >= 0 would always be true and the loop
    // would never end.
    for (size_t i = count; i-- > 0;)
        ClassRegistry()->RemoveClass(classes[i]);
}
