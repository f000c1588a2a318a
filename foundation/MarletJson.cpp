/*
 * Turns JSON text into a tree of nodes, lets callers build, search and copy such trees, and writes
 * them back as QString or bytes. ParseJSONValue and the Parse methods put a byte reader under a
 * recursive parser, which hands finished nodes to their parents through AddDescendant. Writing
 * runs from the containers down into their children's ToString or ToBytes, the byte form passing
 * one running offset along. Parents free their children on destruction, except pairs and values
 * whose Owned() is false. Malformed syntax shows in the return value, while broken UTF-8 raises
 * EMarletJSONError.
 */
#include "foundation/MarletJson.h"

#include <QLocale>

#include "foundation/PlatformConvert.h"

#include <cmath>
#include <vector>

namespace {

// Nesting deeper than this is refused: the tree is built and freed
// recursively, and outside input must not be able to exhaust the stack.
constexpr int kMaxDepth = 512;

// The general floating format with 15 significant digits: fixed notation for
// exponents -5 to 14, otherwise "1E-6"/"1,5E20"; no group separators.
QString GeneralFloat(double v, const QString& decimalPoint)
{
    // JSON has no notation for NaN or infinity, so both become the text null. A TMarletJSONNumber
    // holding it is written as a JSON null, but its AsDouble raises EConvertError.
    if (std::isnan(v) || std::isinf(v))
        return QStringLiteral("null");
    // Catches minus zero as well, which loses its sign here.
    if (v == 0)
        return QStringLiteral("0");
    QString sign;
    if (v < 0) {
        sign = QStringLiteral("-");
        v = -v;
    }
    // Rounding to 15 significant digits happens before the exponent is read, so a carry is already
    // included: 999999999999999.9 arrives as 1.00000000000000e+15 and is printed as 1E15.
    const QString e = QString::number(v, 'e', 14); // d.ddddddddddddddde+XX
    const int ePos = e.indexOf(QLatin1Char('e'));
    // Leaves out the point: 1234.5 arrives as 1.23450000000000e+03, which gives the digits 12345
    // once the trailing zeros are cut, and the exponent 3.
    QString digits = e.left(1) + e.mid(2, ePos - 2);
    const int exponent = e.mid(ePos + 1).toInt();
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    QString result;
    if (exponent >= 15 || exponent < -5) {
        result = digits.left(1);
        if (digits.size() > 1)
            result += decimalPoint + digits.mid(1);
        result += QLatin1Char('E') + QString::number(exponent);
    } else if (exponent >= 0) {
        // The exponent plus one digits stand before the point, and zeros trimmed above are put
        // back: 12345 with exponent 3 splits into 1234 and 5, while 12 with exponent 3 becomes
        // 1200.
        QString intPart = digits.left(exponent + 1);
        while (intPart.size() < exponent + 1)
            intPart += QLatin1Char('0');
        result = intPart;
        if (digits.size() > exponent + 1)
            result += decimalPoint + digits.mid(exponent + 1);
    } else {
        // 0.00012 has the digits 12 and the exponent -4, so three zeros go between the point and
        // the digits.
        result = QStringLiteral("0") + decimalPoint + QString(-exponent - 1, QLatin1Char('0')) + digits;
    }
    return sign + result;
}

// Writes one byte and advances the caller's offset. Doubling keeps repeated appends cheap, and
// offset + 1 covers an empty array, which doubling would leave at size 0. The array may therefore
// be longer than the text; the offset, not the size, marks its end.
void Put(QByteArray& data, int& offset, char c)
{
    if (offset >= data.size())
        data.resize(qMax(offset + 1, data.size() * 2));
    data[offset++] = c;
}

void PutText(QByteArray& data, int& offset, const char* text)
{
    for (; *text; ++text)
        Put(data, offset, *text);
}

void PutEscape(QByteArray& data, int& offset, ushort code)
{
    Put(data, offset, '\\');
    Put(data, offset, 'u');
    for (int shift = 12; shift >= 0; shift -= 4)
        Put(data, offset, char(TMarletJSONString::Hex((code >> shift) & 0xF).unicode()));
}

// The short escape of a character, or 0 when it has none.
char ShortEscape(QChar c)
{
    switch (c.unicode()) {
    case '\b': return 'b';
    case '\t': return 't';
    case '\n': return 'n';
    case '\f': return 'f';
    case '\r': return 'r';
    case '"': return '"';
    // JSON allows a plain slash too, but both output forms write it as \/. The parser accepts
    // either spelling.
    case '/': return '/';
    case '\\': return '\\';
    default: return 0;
    }
}

bool IsWhite(uint8_t b)
{
    return b == ' ' || b == '\t' || b == '\n' || b == '\r';
}

bool IsDigit(uint8_t b)
{
    return b >= '0' && b <= '9';
}

// Takes both letter cases; -1 marks a byte that is no hex digit, which makes ParseString fail.
int HexValue(uint8_t b)
{
    if (b >= '0' && b <= '9')
        return b - '0';
    if (b >= 'a' && b <= 'f')
        return b - 'a' + 10;
    if (b >= 'A' && b <= 'F')
        return b - 'A' + 10;
    return -1;
}


// The compact forms of an object's or array's items between their brackets.
template <typename List>
QString ListToString(const List& items, QChar open, QChar close)
{
    QString result(open);
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i > 0)
            result += QLatin1Char(',');
        result += items[i]->ToString();
    }
    result += close;
    return result;
}

// Put moves the offset by reference, whereas an item's ToBytes takes it by value and returns the
// new one. The result must be assigned back, or the next item would overwrite this one.
template <typename List>
int ListToBytes(const List& items, QByteArray& data, int offset, char open, char close)
{
    Put(data, offset, open);
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i > 0)
            Put(data, offset, ',');
        offset = items[i]->ToBytes(data, offset);
    }
    Put(data, offset, close);
    return offset;
}

// Counts the opening bracket once and one more byte per item for the comma or closing bracket
// behind it. Two true elements give 1 + 5 + 5 = 11, the length of [true,true].
template <typename List>
int ListByteSize(const List& items)
{
    if (items.isEmpty())
        return 2;
    int size = 1;
    for (const auto* item : items)
        size += item->EstimatedByteSize() + 1;
    return size;
}

// A deep copy: the new list shares no node with the source. The Owned setting of the source nodes
// is not carried over.
template <typename List>
List CloneList(const List& items)
{
    List copy;
    copy.reserve(items.size());
    for (const auto* item : items)
        copy.append(item->Clone());
    return copy;
}

} // namespace

// ---------------------------------------------------------------------------
// Parser

namespace platform {

// Collects the one root value the parser produces.
class JsonRoot : public TMarletJSONAncestor
{
public:
    // Owns what the parser attached until ParseJSONValue releases it, so a refused parse frees the
    // whole tree with the root. The overrides below only make the class concrete.
    std::vector<std::unique_ptr<TMarletJSONAncestor>> Items;
    TMarletJSONAncestor* Clone() const override { return nullptr; }
    int EstimatedByteSize() const override { return 0; }
    int ToBytes(QByteArray&, int Offset) const override { return Offset; }
    QString ToString() const override { return {}; }

protected:
    void AddDescendant(TMarletJSONAncestor* Descendant) override { Items.emplace_back(Descendant); }
};

// Every function answers the position behind what it read, or the negative
// of the position where reading stopped. Built values go to their parent
// only when complete; everything else is freed on the way out.
class JsonParser
{
public:
    explicit JsonParser(TMarletJSONByteReader& reader) : R(reader) {}

    // The depth counts the containers already open around this value. Objects and arrays pass it
    // on plus one, so the outermost container has depth 1, the 512th nested one is still read and
    // the 513th fails.
    int ParseValue(TMarletJSONAncestor* parent, int depth)
    {
        SkipWhite();
        if (R.Empty())
            return Fail();
        switch (R.PeekByte()) {
        case '"': return ParseString(parent);
        case '[': return ParseArray(parent, depth + 1);
        case '{': {
            auto object = std::make_unique<TMarletJSONObject>();
            const int result = ParseObject(object.get(), depth + 1);
            // On failure the unique_ptr keeps the object and frees it together with the pairs read
            // so far.
            if (result >= 0)
                Attach(parent, object.release());
            return result;
        }
        case 't': return ParseLiteral(parent, "true", [] { return new TMarletJSONTrue; });
        case 'f': return ParseLiteral(parent, "false", [] { return new TMarletJSONFalse; });
        case 'n': return ParseLiteral(parent, "null", [] { return new TMarletJSONNull; });
        // In UTF-8 mode a non-ASCII character outside a string arrives as the backslash of its
        // escape, which starts no value, so it is refused here.
        default:
            if (R.PeekByte() == '-' || IsDigit(R.PeekByte()))
                return ParseNumber(parent);
            return Fail();
        }
    }

    // Reads "{ ... }" into the given object.
    int ParseObject(TMarletJSONObject* object, int depth)
    {
        // Leading blanks are not skipped here. Parse calls this function directly, so its data
        // must have the brace right at the start position.
        if (depth > kMaxDepth || R.Empty() || R.PeekByte() != '{')
            return Fail();
        R.ConsumeByte();
        SkipWhite();
        if (R.Empty())
            return Fail();
        if (R.PeekByte() == '}') {
            R.ConsumeByte();
            SkipWhite();
            return R.Offset();
        }
        for (;;) {
            const int result = ParsePair(object, depth);
            if (result < 0)
                return result;
            SkipWhite();
            if (R.Empty())
                return Fail();
            const uint8_t c = R.PeekByte();
            if (c == ',') {
                R.ConsumeByte();
                SkipWhite();
                // Refuses a trailing comma as in {"a":1,}. If the data ends behind the comma,
                // ParsePair reports the failure.
                if (!R.Empty() && R.PeekByte() == '}')
                    return Fail();
                continue;
            }
            if (c == '}') {
                R.ConsumeByte();
                break;
            }
            // Any other byte starts the next pair without a separating comma.
        }
        // Blanks behind the brace are consumed too, so the answer is the position of the next
        // other byte or the end of the data. ParseJSONValue and the two-argument Parse compare it
        // with the end.
        SkipWhite();
        return R.Offset();
    }

private:
    // Callers test for a result below 0, and a negated position 0 would pass as success. A failure
    // at position 0 is therefore reported as -1, the same as one at position 1.
    int Fail() const
    {
        const int position = R.Offset();
        return position > 0 ? -position : -1;
    }

    // From here on the child belongs to the parent, even if the parent cannot hold it: the
    // AddDescendant implementations here free what they refuse.
    static void Attach(TMarletJSONAncestor* parent, TMarletJSONAncestor* child)
    {
        parent->AddDescendant(child);
    }

    void SkipWhite()
    {
        while (!R.Empty() && IsWhite(R.PeekByte()))
            R.ConsumeByte();
    }

    // Compares in exact case and consumes only matching bytes, so a failure points at the first
    // different byte. The node is created after the whole word has matched; what follows the word
    // is judged by the caller.
    template <typename Factory>
    int ParseLiteral(TMarletJSONAncestor* parent, const char* text, Factory factory)
    {
        for (const char* p = text; *p; ++p) {
            if (R.Empty() || R.PeekByte() != uint8_t(*p))
                return Fail();
            R.ConsumeByte();
        }
        Attach(parent, factory());
        return R.Offset();
    }

    int ParseString(TMarletJSONAncestor* parent)
    {
        R.ConsumeByte(); // the opening quote
        QString text;
        for (;;) {
            if (R.Empty())
                return Fail();
            const uint8_t c = R.ConsumeByte();
            if (c == '"')
                break;
            if (c != '\\') {
                text += QChar(ushort(c));
                continue;
            }
            if (R.Empty())
                return Fail();
            const uint8_t e = R.ConsumeByte();
            switch (e) {
            case '"':
            case '/':
            case '\\': text += QChar(ushort(e)); break;
            case 'b': text += QChar(u'\b'); break;
            case 'f': text += QChar(u'\f'); break;
            case 'n': text += QChar(u'\n'); break;
            case 'r': text += QChar(u'\r'); break;
            case 't': text += QChar(u'\t'); break;
            case 'u': {
                // Each escape yields one UTF-16 unit. A character above U+FFFF comes as two
                // escapes in a row, whose units form a surrogate pair once both are appended.
                ushort code = 0;
                for (int i = 0; i < 4; ++i) {
                    if (R.Empty())
                        return Fail();
                    const int digit = HexValue(R.PeekByte());
                    if (digit < 0)
                        return Fail();
                    R.ConsumeByte();
                    // For 00FC the value runs through 0, 0, 15 and 15 * 16 + 12 = 252.
                    code = ushort(code * 16 + digit);
                }
                text += QChar(code);
                break;
            }
            default:
                return Fail();
            }
        }
        Attach(parent, new TMarletJSONString(text));
        return R.Offset();
    }

    void TakeDigits(QString& text)
    {
        while (!R.Empty() && IsDigit(R.PeekByte()))
            text += QChar(ushort(R.ConsumeByte()));
    }

    // The text is kept as written and not converted, so 1.50 comes out of ToString as 1.50.
    // Whether it fits a double is tested only when AsDouble is called.
    int ParseNumber(TMarletJSONAncestor* parent)
    {
        QString text;
        if (R.PeekByte() == '-') {
            text += QChar(ushort(R.ConsumeByte()));
            if (R.Empty())
                return -1;
        }
        // A leading zero must stand alone: 0 and 0.5 pass, 01 is refused.
        if (!R.Empty() && R.PeekByte() == '0') {
            text += QChar(ushort(R.ConsumeByte()));
            if (!R.Empty() && IsDigit(R.PeekByte()))
                return Fail();
        } else {
            TakeDigits(text);
        }
        if (!R.Empty() && R.PeekByte() == '.') {
            text += QChar(ushort(R.ConsumeByte()));
            // The point needs a digit behind it, so 1. is refused.
            if (R.Empty() || !IsDigit(R.PeekByte()))
                return Fail();
            TakeDigits(text);
        }
        if (!R.Empty() && (R.PeekByte() == 'e' || R.PeekByte() == 'E')) {
            text += QChar(ushort(R.ConsumeByte()));
            if (!R.Empty() && (R.PeekByte() == '+' || R.PeekByte() == '-'))
                text += QChar(ushort(R.ConsumeByte()));
            // The exponent needs a digit as well, after its optional sign: 1e and 1e+ are refused.
            if (R.Empty() || !IsDigit(R.PeekByte()))
                return Fail();
            TakeDigits(text);
        }
        Attach(parent, new TMarletJSONNumber(text));
        return R.Offset();
    }

    int ParseArray(TMarletJSONAncestor* parent, int depth)
    {
        if (depth > kMaxDepth)
            return Fail();
        R.ConsumeByte(); // "["
        auto array = std::make_unique<TMarletJSONArray>();
        SkipWhite();
        if (R.Empty())
            return Fail();
        if (R.PeekByte() == ']') {
            R.ConsumeByte();
        } else {
            for (;;) {
                // Behind a comma the loop comes back here, and ParseValue fails on a closing
                // bracket, so [1,] is refused. Unlike the pairs of an object, two elements must
                // have a comma between them.
                const int result = ParseValue(array.get(), depth);
                if (result < 0)
                    return result;
                SkipWhite();
                if (R.Empty())
                    return Fail();
                const uint8_t c = R.PeekByte();
                if (c == ',') {
                    R.ConsumeByte();
                    continue;
                }
                if (c == ']') {
                    R.ConsumeByte();
                    break;
                }
                return Fail();
            }
        }
        SkipWhite();
        Attach(parent, array.release());
        return R.Offset();
    }

    int ParsePair(TMarletJSONObject* object, int depth)
    {
        if (R.Empty() || R.PeekByte() != '"')
            return Fail();
        auto pair = std::make_unique<TMarletJSONPair>();
        // The order matters: the pair's AddDescendant takes the first string as the name and the
        // next node as the value. A string value lands correctly only because the name is already
        // set.
        int result = ParseString(pair.get());
        if (result < 0)
            return result;
        SkipWhite();
        if (R.Empty() || R.PeekByte() != ':')
            return Fail();
        R.ConsumeByte();
        SkipWhite();
        // The depth goes on unchanged, since a pair opens no level of its own.
        result = ParseValue(pair.get(), depth);
        if (result < 0)
            return result;
        Attach(object, pair.release());
        return result;
    }

    // Not owned, and it must outlive the parser. The read position lives in the reader alone, so
    // the parser keeps no copy that could drift.
    TMarletJSONByteReader& R;
};

} // namespace platform

// ---------------------------------------------------------------------------
// Ancestor and literals

TMarletJSONAncestor::TMarletJSONAncestor() = default;
TMarletJSONAncestor::~TMarletJSONAncestor() = default;

bool TMarletJSONAncestor::Null() const
{
    return false;
}

QString TMarletJSONAncestor::Value() const
{
    return QString();
}

// The base has no place for children. It frees the node because the caller has given up ownership
// by calling this.
void TMarletJSONAncestor::AddDescendant(TMarletJSONAncestor* Descendant)
{
    delete Descendant;
}

// The estimate is only the starting size: Put enlarges the array if it falls short, and the
// truncation cuts what is left over. The string abc starts with 6 * 3 + 2 = 20 bytes and ends with
// 5.
QByteArray TMarletJSONAncestor::ToByteArray() const
{
    QByteArray data(EstimatedByteSize(), '\0');
    const int end = ToBytes(data, 0);
    data.truncate(end);
    return data;
}

bool TMarletJSONNull::Null() const { return true; }
TMarletJSONNull* TMarletJSONNull::Clone() const { return new TMarletJSONNull; }
int TMarletJSONNull::EstimatedByteSize() const { return 4; }
QString TMarletJSONNull::ToString() const { return QStringLiteral("null"); }
int TMarletJSONNull::ToBytes(QByteArray& Data, int Offset) const
{
    PutText(Data, Offset, "null");
    return Offset;
}

TMarletJSONTrue* TMarletJSONTrue::Clone() const { return new TMarletJSONTrue; }
int TMarletJSONTrue::EstimatedByteSize() const { return 4; }
QString TMarletJSONTrue::ToString() const { return QStringLiteral("true"); }
int TMarletJSONTrue::ToBytes(QByteArray& Data, int Offset) const
{
    PutText(Data, Offset, "true");
    return Offset;
}

TMarletJSONFalse* TMarletJSONFalse::Clone() const { return new TMarletJSONFalse; }
int TMarletJSONFalse::EstimatedByteSize() const { return 5; }
QString TMarletJSONFalse::ToString() const { return QStringLiteral("false"); }
int TMarletJSONFalse::ToBytes(QByteArray& Data, int Offset) const
{
    PutText(Data, Offset, "false");
    return Offset;
}

// ---------------------------------------------------------------------------
// Strings and numbers

TMarletJSONString::TMarletJSONString() = default;

TMarletJSONString::TMarletJSONString(const QString& Value) : FStrBuilder(Value), FHasBuffer(true) {}

void TMarletJSONString::AddChar(QChar Ch)
{
    // Adding a character turns a null string into a real one.
    FHasBuffer = true;
    FStrBuilder += Ch;
}

// FHasBuffer separates a null string from an empty one: a string built from an empty QString has a
// buffer and is written as two quotes.
bool TMarletJSONString::Null() const
{
    return !FHasBuffer;
}

// The cases are kept apart because copying through the text constructor would turn a null string
// into an empty one.
TMarletJSONString* TMarletJSONString::Clone() const
{
    return FHasBuffer ? new TMarletJSONString(FStrBuilder) : new TMarletJSONString;
}

int TMarletJSONString::EstimatedByteSize() const
{
    return FHasBuffer ? 6 * int(FStrBuilder.size()) + 2 : 4;
}

int TMarletJSONString::ToBytes(QByteArray& Data, int Offset) const
{
    if (!FHasBuffer) {
        PutText(Data, Offset, "null");
        return Offset;
    }
    Put(Data, Offset, '"');
    for (QChar c : FStrBuilder) {
        if (const char e = ShortEscape(c)) {
            Put(Data, Offset, '\\');
            Put(Data, Offset, e);
        } else if (c.unicode() < 32 || c.unicode() > 127) {
            // Characters above 127 are escaped too, so the bytes are pure ASCII and read back the
            // same with or without UTF-8 decoding. A surrogate pair is written as two escapes.
            PutEscape(Data, Offset, c.unicode());
        } else {
            Put(Data, Offset, char(c.unicode()));
        }
    }
    Put(Data, Offset, '"');
    return Offset;
}

QString TMarletJSONString::Value() const
{
    return FStrBuilder;
}

QString TMarletJSONString::ToString() const
{
    if (!FHasBuffer)
        return QString();
    QString result;
    result.reserve(FStrBuilder.size() + 2);
    result += QLatin1Char('"');
    for (QChar c : FStrBuilder) {
        if (const char e = ShortEscape(c)) {
            result += QLatin1Char('\\');
            result += QLatin1Char(e);
        } else if (c.unicode() < 32) {
            result += QStringLiteral("\\u");
            for (int shift = 12; shift >= 0; shift -= 4)
                result += Hex((c.unicode() >> shift) & 0xF);
        } else {
            result += c;
        }
    }
    result += QLatin1Char('"');
    return result;
}

// Only the low four bits count, so the table index stays within 0 to 15.
QChar TMarletJSONString::Hex(int Digit)
{
    static const char digits[] = "0123456789ABCDEF";
    return QLatin1Char(digits[Digit & 0xF]);
}

TMarletJSONNumber::TMarletJSONNumber() = default;

// Stores the text with a point whatever the locale, as JSON requires. Fifteen digits do not hold
// every double exactly: 1.0 / 3 becomes 0.333333333333333.
TMarletJSONNumber::TMarletJSONNumber(double Value)
    : TMarletJSONString(GeneralFloat(Value, QStringLiteral(".")))
{
}

// The text is taken over unchecked; one that is not a number is noticed only when it is converted.
TMarletJSONNumber::TMarletJSONNumber(const QString& Value) : TMarletJSONString(Value) {}

TMarletJSONNumber::TMarletJSONNumber(int Value) : TMarletJSONString(QString::number(Value)) {}

double TMarletJSONNumber::AsDouble() const
{
    bool ok = false;
    const double result = FStrBuilder.toDouble(&ok);
    if (!ok || !std::isfinite(result))
        throw platform::EConvertError(
            QStringLiteral("'%1' ist kein gültiger Gleitkommawert.").arg(FStrBuilder));
    return result;
}

int32_t TMarletJSONNumber::AsInt() const
{
    return platform::StrToInt(FStrBuilder);
}

// Overridden so that the copy stays a number; the inherited Clone would make a TMarletJSONString,
// which is written in quotes.
TMarletJSONNumber* TMarletJSONNumber::Clone() const
{
    return FHasBuffer ? new TMarletJSONNumber(FStrBuilder) : new TMarletJSONNumber;
}

int TMarletJSONNumber::EstimatedByteSize() const
{
    return int(FStrBuilder.size());
}

// Number text is ASCII, so it goes out without quotes or escapes, one byte per character, which
// matches the estimate.
int TMarletJSONNumber::ToBytes(QByteArray& Data, int Offset) const
{
    for (QChar c : FStrBuilder)
        Put(Data, Offset, char(c.unicode() & 0xFF));
    return Offset;
}

// The form for display, not for JSON: with a decimal comma in the locale, a stored 1.50 gives 1,5.
// It raises EConvertError when the text is no number; ToString gives the stored text.
QString TMarletJSONNumber::Value() const
{
    return GeneralFloat(AsDouble(), QLocale().decimalPoint());
}

QString TMarletJSONNumber::ToString() const
{
    return FStrBuilder;
}

// ---------------------------------------------------------------------------
// Pairs

TMarletJSONPair::TMarletJSONPair() = default;

TMarletJSONPair::TMarletJSONPair(TMarletJSONString* Str, TMarletJSONValue* Value)
{
    SetJsonString(Str);
    SetJsonValue(Value);
}

TMarletJSONPair::TMarletJSONPair(const QString& Str, TMarletJSONValue* Value)
    : TMarletJSONPair(new TMarletJSONString(Str), Value)
{
}

TMarletJSONPair::TMarletJSONPair(const QString& Str, const QString& Value)
    : TMarletJSONPair(new TMarletJSONString(Str), new TMarletJSONString(Value))
{
}

TMarletJSONPair::TMarletJSONPair(const QString& Str, int Value)
    : TMarletJSONPair(new TMarletJSONString(Str), new TMarletJSONNumber(Value))
{
}

// The casts give both branches one common type, which the conditional operator cannot find by
// itself for two sibling classes.
TMarletJSONPair::TMarletJSONPair(const QString& Str, bool Value)
    : TMarletJSONPair(new TMarletJSONString(Str),
                      Value ? static_cast<TMarletJSONValue*>(new TMarletJSONTrue)
                            : static_cast<TMarletJSONValue*>(new TMarletJSONFalse))
{
}

// The name belongs to the pair alone and is freed without a test. A value whose Owned() is false
// is left alive for its other holder.
TMarletJSONPair::~TMarletJSONPair()
{
    delete FJsonString;
    if (FJsonValue && FJsonValue->Owned())
        delete FJsonValue;
}

// Takes ownership of the new name and frees the old one. Null keeps the old name, and passing the
// current one must do nothing, or the field would point to freed memory.
void TMarletJSONPair::SetJsonString(TMarletJSONString* Value)
{
    if (!Value || Value == FJsonString)
        return;
    delete FJsonString;
    FJsonString = Value;
}

// Follows the rules of SetJsonString, except that a replaced value is freed only if its Owned() is
// true.
void TMarletJSONPair::SetJsonValue(TMarletJSONValue* Value)
{
    if (!Value || Value == FJsonValue)
        return;
    if (FJsonValue && FJsonValue->Owned())
        delete FJsonValue;
    FJsonValue = Value;
}

// Fills the name first and then the value. A node of the wrong type, or one arriving when both are
// set, is freed.
void TMarletJSONPair::AddDescendant(TMarletJSONAncestor* Descendant)
{
    if (!FJsonString) {
        if (auto* name = dynamic_cast<TMarletJSONString*>(Descendant)) {
            FJsonString = name;
            return;
        }
    } else if (!FJsonValue) {
        if (auto* value = dynamic_cast<TMarletJSONValue*>(Descendant)) {
            FJsonValue = value;
            return;
        }
    }
    delete Descendant;
}

// A missing name or value stays missing in the copy.
TMarletJSONPair* TMarletJSONPair::Clone() const
{
    auto* copy = new TMarletJSONPair;
    if (FJsonString)
        copy->FJsonString = FJsonString->Clone();
    if (FJsonValue)
        copy->FJsonValue = FJsonValue->Clone();
    return copy;
}

int TMarletJSONPair::EstimatedByteSize() const
{
    if (!FJsonString || !FJsonValue)
        return 0;
    return FJsonString->EstimatedByteSize() + FJsonValue->EstimatedByteSize() + 1;
}

// An incomplete pair writes nothing and leaves the offset where it was, in line with its estimate
// of 0.
int TMarletJSONPair::ToBytes(QByteArray& Data, int Offset) const
{
    if (!FJsonString || !FJsonValue)
        return Offset;
    Offset = FJsonString->ToBytes(Data, Offset);
    Put(Data, Offset, ':');
    return FJsonValue->ToBytes(Data, Offset);
}

QString TMarletJSONPair::ToString() const
{
    if (!FJsonString || !FJsonValue)
        return QString();
    return FJsonString->ToString() + QLatin1Char(':') + FJsonValue->ToString();
}

// ---------------------------------------------------------------------------
// Objects

TMarletJSONObject::TMarletJSONObject() = default;

TMarletJSONObject::TMarletJSONObject(TMarletJSONPair* Pair)
{
    AddPair(Pair);
}

TMarletJSONObject::~TMarletJSONObject()
{
    for (TMarletJSONPair* pair : FMembers)
        if (pair->Owned())
            delete pair;
}

// Takes over the pair without looking for an equal name, so duplicates can stand side by side.
// Returning this allows calls to be chained.
TMarletJSONObject* TMarletJSONObject::AddPair(TMarletJSONPair* Pair)
{
    if (Pair)
        FMembers.append(Pair);
    return this;
}

// If either argument is null, nothing is added and nothing is freed: the other one remains the
// caller's.
TMarletJSONObject* TMarletJSONObject::AddPair(TMarletJSONString* Str, TMarletJSONValue* Val)
{
    if (Str && Val)
        AddPair(new TMarletJSONPair(Str, Val));
    return this;
}

// With an empty name the value is not taken over and remains the caller's to free.
TMarletJSONObject* TMarletJSONObject::AddPair(const QString& Str, TMarletJSONValue* Val)
{
    if (!Str.isEmpty() && Val)
        AddPair(new TMarletJSONPair(Str, Val));
    return this;
}

// An empty value adds nothing either, so AddPair("a", "") leaves the object unchanged. To store an
// empty string, pass a TMarletJSONString through the overload for values.
TMarletJSONObject* TMarletJSONObject::AddPair(const QString& Str, const QString& Val)
{
    if (!Str.isEmpty() && !Val.isEmpty())
        AddPair(new TMarletJSONPair(Str, Val));
    return this;
}

TMarletJSONObject* TMarletJSONObject::AddPair(const QString& Str, int Val)
{
    if (!Str.isEmpty())
        AddPair(new TMarletJSONPair(Str, Val));
    return this;
}

TMarletJSONObject* TMarletJSONObject::AddPair(const QString& Str, bool Val)
{
    if (!Str.isEmpty())
        AddPair(new TMarletJSONPair(Str, Val));
    return this;
}

TMarletJSONPair* TMarletJSONObject::Get(int I) const
{
    return I >= 0 && I < FMembers.size() ? FMembers[I] : nullptr;
}

// Compares names in exact case and answers the first match, so a later duplicate stays hidden. The
// pair still belongs to the object.
TMarletJSONPair* TMarletJSONObject::Get(const QString& PairName) const
{
    for (TMarletJSONPair* pair : FMembers)
        if (pair->JsonString() && pair->JsonString()->Value() == PairName)
            return pair;
    return nullptr;
}

namespace {
// Leaves out untouched on failure, and a null value counts as failure. A number also matches a
// request for TMarletJSONString, because it derives from it.
template <typename T>
bool TypedValue(TMarletJSONValue* value, T*& out)
{
    if (auto* typed = dynamic_cast<T*>(value)) {
        out = typed;
        return true;
    }
    return false;
}

// Answers false both for a missing name and for a value of another type; the pointer handed out
// still belongs to the tree.
template <typename T>
bool TypedPair(const TMarletJSONObject* object, const QString& name, T*& out)
{
    const TMarletJSONPair* pair = object->Get(name);
    return pair && TypedValue(pair->JsonValue(), out);
}
} // namespace

bool TMarletJSONObject::Get(const QString& PairName, TMarletJSONArray*& AnArray) const
{
    return TypedPair(this, PairName, AnArray);
}

bool TMarletJSONObject::Get(const QString& PairName, TMarletJSONObject*& AnObject) const
{
    return TypedPair(this, PairName, AnObject);
}

bool TMarletJSONObject::Get(const QString& PairName, TMarletJSONValue*& AValue) const
{
    return TypedPair(this, PairName, AValue);
}

bool TMarletJSONObject::Get(const QString& PairName, TMarletJSONString*& AValue) const
{
    return TypedPair(this, PairName, AValue);
}

bool TMarletJSONObject::Get(const QString& PairName, TMarletJSONNumber*& AValue) const
{
    return TypedPair(this, PairName, AValue);
}

// Takes out the first match only and hands it to the caller, who now owns it whatever its Owned()
// says. Later duplicates move up and become visible to Get.
std::unique_ptr<TMarletJSONPair> TMarletJSONObject::RemovePair(const QString& PairName)
{
    for (qsizetype i = 0; i < FMembers.size(); ++i) {
        TMarletJSONPair* pair = FMembers[i];
        if (pair->JsonString() && pair->JsonString()->Value() == PairName) {
            FMembers.removeAt(i);
            return std::unique_ptr<TMarletJSONPair>(pair);
        }
    }
    return nullptr;
}

// Cuts off the two braces: {"a":1} gives "a":1, and an empty object gives an empty text.
QString TMarletJSONObject::ContentToString() const
{
    const QString text = ToString();
    return text.mid(1, text.size() - 2);
}

QString TMarletJSONObject::ToString() const
{
    return ListToString(FMembers, QLatin1Char('{'), QLatin1Char('}'));
}

int TMarletJSONObject::ToBytes(QByteArray& Data, int Offset) const
{
    return ListToBytes(FMembers, Data, Offset, '{', '}');
}

int TMarletJSONObject::EstimatedByteSize() const
{
    return ListByteSize(FMembers);
}

TMarletJSONObject* TMarletJSONObject::Clone() const
{
    auto* copy = new TMarletJSONObject;
    copy->FMembers = CloneList(FMembers);
    return copy;
}

void TMarletJSONObject::AddDescendant(TMarletJSONAncestor* Descendant)
{
    if (auto* pair = dynamic_cast<TMarletJSONPair*>(Descendant))
        FMembers.append(pair);
    else
        delete Descendant;
}

// The text is converted to UTF-8 and therefore read in UTF-8 mode. An empty text gives nullptr, as
// the start is not below the end.
std::unique_ptr<TMarletJSONValue> TMarletJSONObject::ParseJSONValue(const QString& Data)
{
    const QByteArray bytes = Data.toUtf8();
    return ParseJSONValue(bytes, 0, int(bytes.size()), true);
}

std::unique_ptr<TMarletJSONValue> TMarletJSONObject::ParseJSONValue(const std::string& Utf8Data)
{
    const QByteArray bytes(Utf8Data.data(), qsizetype(Utf8Data.size()));
    return ParseJSONValue(bytes, 0, int(bytes.size()), true);
}

std::unique_ptr<TMarletJSONValue> TMarletJSONObject::ParseJSONValue(const QByteArray& Data,
                                                                    int Offset, bool IsUTF8)
{
    return ParseJSONValue(Data, Offset, int(Data.size()), IsUTF8);
}

// Count is the end position within Data, not a length: Offset 5 and Count 20 read the bytes 5 to
// 19. Syntax errors give nullptr, but EMarletJSONError from broken UTF-8 passes through to the
// caller.
std::unique_ptr<TMarletJSONValue> TMarletJSONObject::ParseJSONValue(const QByteArray& Data,
                                                                    int Offset, int Count,
                                                                    bool IsUTF8)
{
    if (Offset < 0 || Offset >= Count || Count > Data.size())
        return nullptr;
    TMarletJSONByteReader reader(Data, Offset, Count, IsUTF8);
    platform::JsonParser parser(reader);
    platform::JsonRoot root;
    const int end = parser.ParseValue(&root, 0);
    // The value must reach exactly to Count, so anything left behind it makes the whole parse
    // fail. The root then frees the tree.
    if (end != Count || !reader.Empty() || root.Items.size() != 1)
        return nullptr;
    // The plain cast holds because ParseValue attaches only strings, numbers, literals, arrays and
    // objects to the root, never a pair.
    return std::unique_ptr<TMarletJSONValue>(
        static_cast<TMarletJSONValue*>(root.Items.front().release()));
}

int TMarletJSONObject::Parse(const QByteArray& Data, int Pos, int Count)
{
    if (Data.isEmpty() || Pos < 0 || Pos >= Count || Count > Data.size())
        return -1;
    TMarletJSONByteReader reader(Data, Pos, Count);
    platform::JsonParser parser(reader);
    // Pairs are collected in a local object, so after a syntax error or an exception this object
    // is unchanged. On success they are added behind the existing members.
    TMarletJSONObject read;
    const int end = parser.ParseObject(&read, 1);
    if (end >= 0) {
        FMembers.append(read.FMembers);
        // Both lists hold the same pointers now; without clearing this one, the destructor of read
        // would free pairs that belong to this object.
        read.FMembers.clear();
    }
    return end;
}

int TMarletJSONObject::Parse(const QByteArray& Data, int Pos)
{
    if (Data.isEmpty() || Pos < 0 || Pos >= Data.size())
        return -1;
    TMarletJSONByteReader reader(Data, Pos, int(Data.size()));
    platform::JsonParser parser(reader);
    TMarletJSONObject read;
    const int end = parser.ParseObject(&read, 1);
    if (end < 0)
        return end;
    // Unlike the overload with Count, this one allows nothing behind the object. For {"a":1} x the
    // reading ends at 8 of 9 bytes, so the answer is -8 and no pair is added.
    if (end != Data.size())
        return -end;
    FMembers.append(read.FMembers);
    read.FMembers.clear();
    return end;
}

// ---------------------------------------------------------------------------
// Arrays

TMarletJSONArray::TMarletJSONArray() = default;

TMarletJSONArray::TMarletJSONArray(TMarletJSONValue* FirstElem)
{
    AddElement(FirstElem);
}

TMarletJSONArray::TMarletJSONArray(TMarletJSONValue* FirstElem, TMarletJSONValue* SecondElem)
{
    AddElement(FirstElem);
    AddElement(SecondElem);
}

TMarletJSONArray::TMarletJSONArray(const QString& FirstElem, const QString& SecondElem)
{
    Add(FirstElem);
    Add(SecondElem);
}

// Elements whose Owned() is false are left alive for their other holder.
TMarletJSONArray::~TMarletJSONArray()
{
    for (TMarletJSONValue* element : FElements)
        if (element->Owned())
            delete element;
}

// Takes over the element; null is ignored and leaves no gap in the array.
TMarletJSONArray* TMarletJSONArray::AddElement(TMarletJSONValue* Element)
{
    if (Element)
        FElements.append(Element);
    return this;
}

TMarletJSONArray* TMarletJSONArray::Add(const QString& Element)
{
    return AddElement(new TMarletJSONString(Element));
}

TMarletJSONArray* TMarletJSONArray::Add(int Element)
{
    return AddElement(new TMarletJSONNumber(Element));
}

TMarletJSONArray* TMarletJSONArray::Add(double Element)
{
    return AddElement(new TMarletJSONNumber(Element));
}

TMarletJSONArray* TMarletJSONArray::Add(bool Element)
{
    if (Element)
        return AddElement(new TMarletJSONTrue);
    return AddElement(new TMarletJSONFalse);
}

// A null object becomes a JSON null and keeps its place in the array, whereas a null array in the
// overload below adds nothing.
TMarletJSONArray* TMarletJSONArray::Add(TMarletJSONObject* Element)
{
    if (!Element)
        return AddElement(new TMarletJSONNull);
    return AddElement(Element);
}

TMarletJSONArray* TMarletJSONArray::Add(TMarletJSONArray* Element)
{
    return AddElement(Element);
}

TMarletJSONValue* TMarletJSONArray::Get(int Index) const
{
    return Index >= 0 && Index < FElements.size() ? FElements[Index] : nullptr;
}

// An index out of range gives a null pointer, which TypedValue answers with false; the typed
// overloads below work the same way.
bool TMarletJSONArray::Get(int Index, TMarletJSONObject*& AnObject) const
{
    return TypedValue(Get(Index), AnObject);
}

bool TMarletJSONArray::Get(int Index, TMarletJSONValue*& AValue) const
{
    return TypedValue(Get(Index), AValue);
}

bool TMarletJSONArray::Get(int Index, TMarletJSONString*& AValue) const
{
    return TypedValue(Get(Index), AValue);
}

bool TMarletJSONArray::Get(int Index, TMarletJSONNumber*& AValue) const
{
    return TypedValue(Get(Index), AValue);
}

QString TMarletJSONArray::ToString() const
{
    return ListToString(FElements, QLatin1Char('['), QLatin1Char(']'));
}

int TMarletJSONArray::ToBytes(QByteArray& Data, int Offset) const
{
    return ListToBytes(FElements, Data, Offset, '[', ']');
}

int TMarletJSONArray::EstimatedByteSize() const
{
    return ListByteSize(FElements);
}

TMarletJSONArray* TMarletJSONArray::Clone() const
{
    auto* copy = new TMarletJSONArray;
    copy->FElements = CloneList(FElements);
    return copy;
}

// A node that is not a value is freed instead of stored.
void TMarletJSONArray::AddDescendant(TMarletJSONAncestor* Descendant)
{
    if (auto* value = dynamic_cast<TMarletJSONValue*>(Descendant))
        FElements.append(value);
    else
        delete Descendant;
}

// ---------------------------------------------------------------------------
// Byte reader

TMarletJSONByteReader::TMarletJSONByteReader(const QByteArray& Data, int Offset, int Range)
    : FData(Data)
    , FOffset(qBound(0, Offset, int(Data.size())))
    , FRange(qBound(0, Range, int(Data.size())))
{
    // The mark is looked for without being asked, and finding it switches UTF-8 decoding on.
    SkipByteOrderMark();
}

TMarletJSONByteReader::TMarletJSONByteReader(const QByteArray& Data, int Offset, int Range,
                                             bool IsUTF8)
    : FData(Data)
    , FOffset(qBound(0, Offset, int(Data.size())))
    , FRange(qBound(0, Range, int(Data.size())))
    , FIsUTF8(IsUTF8)
{
    // With IsUTF8 false the mark is not looked for, so its three bytes reach the parser as
    // ordinary data.
    if (IsUTF8)
        SkipByteOrderMark();
}

void TMarletJSONByteReader::SkipByteOrderMark()
{
    // The mark counts only if at least one more byte follows it; the length test also keeps the
    // three reads inside the range.
    if (FRange - FOffset > 3 && uint8_t(FData[FOffset]) == 0xEF && uint8_t(FData[FOffset + 1]) == 0xBB
        && uint8_t(FData[FOffset + 2]) == 0xBF) {
        FOffset += 3;
        FIsUTF8 = true;
    }
}

// Decodes the multi-byte character at FOffset and queues it as ASCII escapes, so the parser needs
// no UTF-8 code. PeekByte calls it only inside the range, with the queue empty and a first byte of
// at least 0x80. The position moves only after all bytes have passed, so an exception leaves it at
// the bad character.
void TMarletJSONByteReader::FillPending()
{
    const uint8_t first = uint8_t(FData[FOffset]);
    int length;
    uint32_t code;
    if ((first & 0xE0) == 0xC0) {
        length = 2;
        code = first & 0x1F;
    } else if ((first & 0xF0) == 0xE0) {
        length = 3;
        code = first & 0x0F;
    } else if ((first & 0xF8) == 0xF0) {
        length = 4;
        code = first & 0x07;
    } else {
        throw EMarletJSONError(
            QStringLiteral("UTF8: Typ kann aus dem Header-Byte an Position %1 nicht ermittelt werden")
                .arg(FOffset));
    }
    if (FOffset + length > FRange)
        throw EMarletJSONError(
            QStringLiteral("UTF8: Ein Start-Byte ohne ausreichende Anzahl von Fortsetzungs-Bytes an Position %1")
                .arg(FOffset));
    for (int i = 1; i < length; ++i) {
        const uint8_t next = uint8_t(FData[FOffset + i]);
        if ((next & 0xC0) != 0x80)
            throw EMarletJSONError(
                QStringLiteral("UTF8: Unerwartetes Fortsetzungs-Byte in %1-Byte UTF8 an Position %2")
                    .arg(length)
                    .arg(FOffset + i));
        // Each continuation byte adds six bits: C3 BC gives 3 * 64 + 60 = 252, which is U+00FC.
        code = (code << 6) | (next & 0x3F);
    }
    // Keeps where the character began, because FOffset jumps behind it at once while its escape
    // bytes are still to be read.
    FPendingStart = FOffset;
    FOffset += length;

    auto escape = [this](int at, uint32_t unit) {
        FPending[at] = '\\';
        FPending[at + 1] = 'u';
        for (int i = 0; i < 4; ++i)
            FPending[at + 2 + i] = char(TMarletJSONString::Hex((unit >> (12 - 4 * i)) & 0xF).unicode());
    };
    if (length == 4) {
        // Four-byte characters need a surrogate pair. For U+1F600 the rest is 0xF600; its upper
        // ten bits 0x3D give D83D and its lower ten bits 0x200 give DE00.
        const uint32_t v = code - 0x10000;
        escape(0, 0xD800 + ((v >> 10) & 0x3FF));
        escape(6, 0xDC00 + (v & 0x3FF));
        FPendingLength = 12;
    } else {
        escape(0, code & 0xFFFF);
        FPendingLength = 6;
    }
    FPendingOffset = 0;
}

// Queued escape bytes come before new data. The 0 at the end looks like a zero byte in the data,
// so callers must ask Empty first. Peeking can decode a character and move FOffset, but repeated
// calls answer the same byte.
uint8_t TMarletJSONByteReader::PeekByte()
{
    if (FPendingOffset < FPendingLength)
        return uint8_t(FPending[FPendingOffset]);
    if (FOffset >= FRange)
        return 0;
    const uint8_t b = uint8_t(FData[FOffset]);
    if (FIsUTF8 && b >= 0x80) {
        FillPending();
        return uint8_t(FPending[0]);
    }
    return b;
}

uint8_t TMarletJSONByteReader::ConsumeByte()
{
    // Peeking first matters: it may fill the queue, and then the step below must advance in the
    // queue and not in the data. At the end nothing moves and the answer is 0.
    const uint8_t b = PeekByte();
    if (FPendingOffset < FPendingLength) {
        // Setting both to 0 behind the last queued byte sends the next peek back to the data.
        if (++FPendingOffset == FPendingLength)
            FPendingOffset = FPendingLength = 0;
    } else if (FOffset < FRange) {
        ++FOffset;
    }
    return b;
}

// Both sources must be used up: after a final non-ASCII character FOffset is already at the end
// while its escape is still being read.
bool TMarletJSONByteReader::Empty()
{
    return FPendingOffset >= FPendingLength && FOffset >= FRange;
}

// True only for more than Size bytes, so HasMore(0) asks for at least one. Characters not decoded
// yet count with their raw bytes, not with the longer escapes.
bool TMarletJSONByteReader::HasMore(int Size)
{
    return (FPendingLength - FPendingOffset) + (FRange - FOffset) > Size;
}
