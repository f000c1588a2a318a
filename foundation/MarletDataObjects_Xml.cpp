// The XML form of data objects over pugixml: the writer builds the whole
// document and saves it at the end; the reader loads the whole document and
// finds each field by its tag, in any order.
#include "foundation/MarletDataObjects.h"
#include "foundation/MarletDataObjects_Containers.h"
#include "foundation/PlatformErrors.h"

#include <pugixml.hpp>

#include <QByteArray>

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <system_error>

namespace {

const char* const SMissingTag = "Knoten %1 konnte nicht gelesen werden: XML-Tag \"%2\" erwartet.";
const char* const SMissingAttribute = "Knoten %1 konnte nicht gelesen werden: XML-Attribut \"%2\" erwartet.";

// A picture larger than this is damaged data, not a picture.
constexpr int64_t MaxGraphicSize = int64_t(1) << 30;

// QString to UTF-8 into a reused buffer (tags are mostly ASCII).
void ToUtf8(const QString& AText, std::string& ATarget)
{
    ATarget.clear();
    const QChar* data = AText.constData();
    const qsizetype size = AText.size();
    ATarget.reserve(size_t(size));
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = data[i].unicode();
        if (c >= 0x80) {
            const QByteArray utf8 = AText.toUtf8();
            ATarget.assign(utf8.constData(), size_t(utf8.size()));
            return;
        }
        ATarget.push_back(char(c));
    }
}

std::string Utf8(const QString& AText)
{
    std::string result;
    ToUtf8(AText, result);
    return result;
}

// ----- number texts -----

// The general number format: at most 15 significant digits, "." as decimal
// separator, no thousands separators; exponent notation below 0.00001 and
// from 15 integer digits on ("1E-6", "1.5E20").
QString FormatGeneral(long double AValue)
{
    if (std::isnan(AValue))
        return QStringLiteral("NAN");
    if (std::isinf(AValue))
        return AValue < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (AValue == 0)
        return QStringLiteral("0");
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof(buf), AValue, std::chars_format::scientific, 14);
    std::string text(buf, res.ptr);
    bool negative = false;
    size_t pos = 0;
    if (text[pos] == '-') {
        negative = true;
        ++pos;
    }
    std::string digits;
    int exponent = 0;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c >= '0' && c <= '9')
            digits.push_back(c);
        else if (c == 'e' || c == 'E') {
            exponent = std::atoi(text.c_str() + pos + 1);
            break;
        }
    }
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    std::string result = negative ? "-" : "";
    if (exponent >= 15 || exponent < -5) {
        result += digits[0];
        if (digits.size() > 1) {
            result += '.';
            result += digits.substr(1);
        }
        result += 'E';
        result += std::to_string(exponent);
    } else if (exponent >= 0) {
        const size_t intDigits = size_t(exponent) + 1;
        if (digits.size() <= intDigits) {
            result += digits + std::string(intDigits - digits.size(), '0');
        } else {
            result += digits.substr(0, intDigits);
            result += '.';
            result += digits.substr(intDigits);
        }
    } else {
        result += "0.";
        result += std::string(size_t(-exponent - 1), '0');
        result += digits;
    }
    return QString::fromLatin1(result.c_str());
}

[[noreturn]] void RaiseConvert(const char* AText, const char* AKind)
{
    throw platform::EConvertError(QStringLiteral("\"%1\" ist kein gültiger %2.")
                                      .arg(QString::fromUtf8(AText), QString::fromLatin1(AKind)));
}

// The text without surrounding blanks.
std::pair<const char*, const char*> Trimmed(const char* AText)
{
    const char* b = AText;
    const char* e = AText + std::strlen(AText);
    while (b < e && uint8_t(*b) <= ' ')
        ++b;
    while (e > b && uint8_t(e[-1]) <= ' ')
        --e;
    return {b, e};
}

int64_t ParseInt64(const char* AText, const char* AKind = "Integerwert")
{
    auto [b, e] = Trimmed(AText);
    if (b < e && *b == '+')
        ++b;
    int64_t value = 0;
    const auto res = std::from_chars(b, e, value);
    if (b == e || res.ec != std::errc() || res.ptr != e)
        RaiseConvert(AText, AKind);
    return value;
}

int32_t ParseInt32(const char* AText)
{
    const int64_t value = ParseInt64(AText);
    if (value < INT32_MIN || value > INT32_MAX)
        RaiseConvert(AText, "Integerwert");
    return int32_t(value);
}

long double ParseFloat(const char* AText)
{
    auto [b, e] = Trimmed(AText);
    std::string text(b, e);
    for (char& c : text)
        if (c == ',')
            c = '.';
    size_t start = (!text.empty() && text[0] == '+') ? 1 : 0;
    long double value = 0;
    const char* first = text.c_str() + start;
    const char* last = text.c_str() + text.size();
    const auto res = std::from_chars(first, last, value);
    if (first == last || res.ec != std::errc() || res.ptr != last)
        RaiseConvert(AText, "Gleitkommawert");
    return value;
}

int64_t RoundHalfEven(long double AValue)
{
    return RoundToInt64(AValue);
}

// ----- date texts (fixed positions) -----

int Digits(const char* AText, size_t ALength, size_t APos, size_t ACount, bool& AnOk)
{
    int value = 0;
    if (APos + ACount > ALength) {
        AnOk = false;
        return 0;
    }
    for (size_t i = APos; i < APos + ACount; ++i) {
        if (AText[i] < '0' || AText[i] > '9') {
            AnOk = false;
            return 0;
        }
        value = value * 10 + (AText[i] - '0');
    }
    return value;
}

double ParseDate(const char* AText)
{
    const size_t len = std::strlen(AText);
    bool ok = true;
    const int y = Digits(AText, len, 0, 4, ok), m = Digits(AText, len, 5, 2, ok), d = Digits(AText, len, 8, 2, ok);
    double result = 0;
    if (!ok || !platform::TryEncodeDate(y, m, d, result))
        RaiseConvert(AText, "Datumswert");
    return result;
}

double ParseTimeAt(const char* AText, size_t ALength, size_t APos, const char* AWhole)
{
    bool ok = true;
    const int h = Digits(AText, ALength, APos, 2, ok), n = Digits(AText, ALength, APos + 3, 2, ok);
    int s = 0, ms = 0;
    if (ALength >= APos + 8)
        s = Digits(AText, ALength, APos + 6, 2, ok);
    if (ALength >= APos + 12 && AText[APos + 8] == '.')
        ms = Digits(AText, ALength, APos + 9, 3, ok);
    double result = 0;
    if (!ok || !platform::TryEncodeTime(h, n, s, ms, result))
        RaiseConvert(AWhole, "Zeitwert");
    return result;
}

double ParseTime(const char* AText)
{
    return ParseTimeAt(AText, std::strlen(AText), 0, AText);
}

double ParseDateTime(const char* AText)
{
    const size_t len = std::strlen(AText);
    const double date = ParseDate(AText);
    if (len <= 11)
        return date;
    const double time = ParseTimeAt(AText, len, 11, AText);
    return date >= 0 ? date + time : date - time;
}

// ----- delimited string lists (blank- and quote-aware) -----

QString StringListToDelimited(const QStringList& AList, QChar ADelimiter = QLatin1Char(','))
{
    const QChar quote = QLatin1Char('"');
    if (AList.size() == 1 && AList.first().isEmpty())
        return QStringLiteral("\"\"");
    QString result;
    for (qsizetype i = 0; i < AList.size(); ++i) {
        const QString& item = AList[i];
        bool needsQuotes = false;
        for (QChar c : item)
            if (c.unicode() <= ' ' || c == quote || c == ADelimiter) {
                needsQuotes = true;
                break;
            }
        if (i > 0)
            result += ADelimiter;
        if (needsQuotes) {
            QString doubled = item;
            doubled.replace(quote, QStringLiteral("\"\""));
            result += quote + doubled + quote;
        } else {
            result += item;
        }
    }
    return result;
}

QStringList DelimitedToStringList(const QString& AText, QChar ADelimiter = QLatin1Char(','))
{
    const QChar quote = QLatin1Char('"');
    QStringList result;
    const qsizetype n = AText.size();
    qsizetype p = 0;
    auto isBlank = [&](qsizetype i) { return i < n && AText[i].unicode() >= 1 && AText[i].unicode() <= ' '; };
    while (isBlank(p))
        ++p;
    while (p < n) {
        QString item;
        if (AText[p] == quote) {
            ++p;
            while (p < n) {
                if (AText[p] == quote) {
                    if (p + 1 < n && AText[p + 1] == quote) {
                        item += quote;
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                item += AText[p++];
            }
        } else {
            const qsizetype start = p;
            while (p < n && AText[p].unicode() > ' ' && AText[p] != ADelimiter)
                ++p;
            item = AText.mid(start, p - start);
        }
        result << item;
        while (isBlank(p))
            ++p;
        if (p < n && AText[p] == ADelimiter) {
            if (p + 1 == n)
                result << QString();
            do
                ++p;
            while (isBlank(p));
        }
    }
    return result;
}

// Line breaks: LF in the document, CR LF in the program's strings.
QString ToDocumentText(const QString& AText)
{
    if (!AText.contains(QLatin1Char('\r')))
        return AText;
    QString result = AText;
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return result;
}

QString FromDocumentText(const char* AText)
{
    QString result = QString::fromUtf8(AText);
    if (result.contains(QLatin1Char('\n')))
        result.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return result;
}

class TStreamXmlWriter : public pugi::xml_writer
{
public:
    explicit TStreamXmlWriter(platform::TStream& AStream) : FStream(AStream) {}
    void write(const void* data, size_t size) override { FStream.WriteBuffer(data, int64_t(size)); }

private:
    platform::TStream& FStream;
};

} // namespace

// ---------------------------------------------------------------------------
// Writer

struct TMarletDataObjectXMLWriter::TImpl
{
    platform::TStream* Stream;
    pugi::xml_document Document;
    pugi::xml_node Cursor;
    bool Saved = false;
    std::string Tag;

    pugi::xml_node Add(const QString& ATag)
    {
        ToUtf8(ATag, Tag);
        return Cursor.append_child(Tag.c_str());
    }
    void AddText(const QString& ATag, const QString& AText)
    {
        pugi::xml_node node = Add(ATag);
        if (!AText.isEmpty())
            node.append_child(pugi::node_pcdata).set_value(Utf8(ToDocumentText(AText)).c_str());
    }
    void AddAscii(const QString& ATag, const char* AText)
    {
        Add(ATag).append_child(pugi::node_pcdata).set_value(AText);
    }
    void AddInt(const QString& ATag, int64_t AValue)
    {
        char buf[32];
        auto res = std::to_chars(buf, buf + sizeof(buf) - 1, AValue);
        *res.ptr = '\0';
        AddAscii(ATag, buf);
    }
    void AddUInt(const QString& ATag, uint64_t AValue)
    {
        char buf[32];
        auto res = std::to_chars(buf, buf + sizeof(buf) - 1, AValue);
        *res.ptr = '\0';
        AddAscii(ATag, buf);
    }
    void AddFloat(const QString& ATag, long double AValue) { AddAscii(ATag, FormatGeneral(AValue).toLatin1().constData()); }
};

TMarletDataObjectXMLWriter::TMarletDataObjectXMLWriter(TMarletDataStorage* AStorage, platform::TStream& AStream,
                                                       bool DoRecursive)
    : TMarletDataObjectWriter(AStorage, DoRecursive), FImpl(std::make_unique<TImpl>())
{
    FImpl->Stream = &AStream;
    pugi::xml_node declaration = FImpl->Document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "utf-8";
    declaration.append_attribute("standalone") = "yes";
    FImpl->Cursor = FImpl->Document.append_child("Storage");
}

TMarletDataObjectXMLWriter::~TMarletDataObjectXMLWriter()
{
    if (!FImpl->Saved) {
        try {
            SaveDocument();
        } catch (...) {
        }
    }
}

void TMarletDataObjectXMLWriter::SaveDocument()
{
    FImpl->Saved = true;
    TStreamXmlWriter writer(*FImpl->Stream);
    FImpl->Document.save(writer, "  ", pugi::format_indent | pugi::format_write_bom, pugi::encoding_utf8);
}

void TMarletDataObjectXMLWriter::WriteBoolean(const QString& T, bool V) { FImpl->AddAscii(T, V ? "1" : "0"); }
void TMarletDataObjectXMLWriter::WriteBoolean(const QString& T, bool V, bool D) { if (V != D) WriteBoolean(T, V); }
void TMarletDataObjectXMLWriter::WriteByte(const QString& T, uint8_t V) { FImpl->AddInt(T, V); }
void TMarletDataObjectXMLWriter::WriteByte(const QString& T, uint8_t V, uint8_t D) { if (V != D) WriteByte(T, V); }
void TMarletDataObjectXMLWriter::WriteShortInt(const QString& T, int8_t V) { FImpl->AddInt(T, V); }
void TMarletDataObjectXMLWriter::WriteShortInt(const QString& T, int8_t V, int8_t D) { if (V != D) WriteShortInt(T, V); }
void TMarletDataObjectXMLWriter::WriteWord(const QString& T, uint16_t V) { FImpl->AddUInt(T, V); }
void TMarletDataObjectXMLWriter::WriteWord(const QString& T, uint16_t V, uint16_t D) { if (V != D) WriteWord(T, V); }
void TMarletDataObjectXMLWriter::WriteSmallInt(const QString& T, int16_t V) { FImpl->AddInt(T, V); }
void TMarletDataObjectXMLWriter::WriteSmallInt(const QString& T, int16_t V, int16_t D) { if (V != D) WriteSmallInt(T, V); }
void TMarletDataObjectXMLWriter::WriteLongInt(const QString& T, int32_t V) { FImpl->AddInt(T, V); }
void TMarletDataObjectXMLWriter::WriteLongInt(const QString& T, int32_t V, int32_t D) { if (V != D) WriteLongInt(T, V); }
void TMarletDataObjectXMLWriter::WriteLongWord(const QString& T, uint32_t V) { FImpl->AddUInt(T, V); }
void TMarletDataObjectXMLWriter::WriteLongWord(const QString& T, uint32_t V, uint32_t D) { if (V != D) WriteLongWord(T, V); }
void TMarletDataObjectXMLWriter::WriteInt64(const QString& T, int64_t V) { FImpl->AddInt(T, V); }
void TMarletDataObjectXMLWriter::WriteInt64(const QString& T, int64_t V, int64_t D) { if (V != D) WriteInt64(T, V); }
void TMarletDataObjectXMLWriter::WriteTimeSpan(const QString& T, TMarletTimeSpan V) { FImpl->AddInt(T, int64_t(V.FValue)); }
void TMarletDataObjectXMLWriter::WriteTimeSpan(const QString& T, TMarletTimeSpan V, TMarletTimeSpan D) { if (V != D) WriteTimeSpan(T, V); }
void TMarletDataObjectXMLWriter::WriteVclColor(const QString& T, int32_t V) { FImpl->AddInt(T, V); }
void TMarletDataObjectXMLWriter::WriteVclColor(const QString& T, int32_t V, int32_t D) { if (V != D) WriteVclColor(T, V); }
void TMarletDataObjectXMLWriter::WriteSingle(const QString& T, float V) { FImpl->AddFloat(T, V); }
void TMarletDataObjectXMLWriter::WriteSingle(const QString& T, float V, float D) { if (V != D) WriteSingle(T, V); }
void TMarletDataObjectXMLWriter::WriteDouble(const QString& T, double V) { FImpl->AddFloat(T, V); }
void TMarletDataObjectXMLWriter::WriteDouble(const QString& T, double V, double D) { if (V != D) WriteDouble(T, V); }
void TMarletDataObjectXMLWriter::WriteExtended(const QString& T, long double V) { FImpl->AddFloat(T, V); }
void TMarletDataObjectXMLWriter::WriteExtended(const QString& T, long double V, long double D) { if (V != D) WriteExtended(T, V); }
void TMarletDataObjectXMLWriter::WriteComp(const QString& T, int64_t V) { FImpl->AddFloat(T, (long double)V); }
void TMarletDataObjectXMLWriter::WriteComp(const QString& T, int64_t V, int64_t D) { if (V != D) WriteComp(T, V); }
void TMarletDataObjectXMLWriter::WriteCurrency(const QString& T, int64_t V) { FImpl->AddFloat(T, CurrencyToAmount(V)); }
void TMarletDataObjectXMLWriter::WriteCurrency(const QString& T, int64_t V, int64_t D) { if (V != D) WriteCurrency(T, V); }
void TMarletDataObjectXMLWriter::WriteDate(const QString& T, double V) { FImpl->AddText(T, DateToISO8601(V)); }
void TMarletDataObjectXMLWriter::WriteDate(const QString& T, double V, double D) { if (V != D) WriteDate(T, V); }
void TMarletDataObjectXMLWriter::WriteTime(const QString& T, double V) { FImpl->AddText(T, TimeToISO8601(false, V)); }
void TMarletDataObjectXMLWriter::WriteTime(const QString& T, double V, double D) { if (V != D) WriteTime(T, V); }
void TMarletDataObjectXMLWriter::WriteDateTime(const QString& T, double V) { FImpl->AddText(T, DateTimeToISO8601(false, V)); }
void TMarletDataObjectXMLWriter::WriteDateTime(const QString& T, double V, double D) { if (V != D) WriteDateTime(T, V); }
void TMarletDataObjectXMLWriter::WriteGuid(const QString& T, const TMarletGuid& V) { FImpl->AddText(T, V.ToString()); }
void TMarletDataObjectXMLWriter::WriteGuid(const QString& T, const TMarletGuid& V, const TMarletGuid& D) { if (V != D) WriteGuid(T, V); }
void TMarletDataObjectXMLWriter::WriteString(const QString& T, const QString& V) { FImpl->AddText(T, V); }
void TMarletDataObjectXMLWriter::WriteString(const QString& T, const QString& V, const QString& D) { if (V != D) WriteString(T, V); }

void TMarletDataObjectXMLWriter::WriteIntegerArray(const QString& T, const TMarletIntegerArray& AnArray)
{
    FImpl->AddText(T, MarletIntegerArrayText(AnArray));
}

void TMarletDataObjectXMLWriter::WriteStringArray(const QString& T, const QStringList& AnArray)
{
    FImpl->AddText(T, StringListToDelimited(AnArray));
}

void TMarletDataObjectXMLWriter::WriteLongWordMatrix(const QString& T, const TMarletLongWordMatrix& AMatrix)
{
    FImpl->AddText(T, MarletMatrixText(AMatrix));
}

void TMarletDataObjectXMLWriter::WriteVclBrush(const QString& T, const platform::TBrush& ABrush)
{
    pugi::xml_node parent = FImpl->Cursor;
    FImpl->Cursor = FImpl->Add(T);
    FImpl->AddInt(QStringLiteral("Color"), ABrush.Color);
    FImpl->AddInt(QStringLiteral("Styles"), ABrush.Style);
    FImpl->Cursor = parent;
}

void TMarletDataObjectXMLWriter::WriteVclPen(const QString& T, const platform::TPen& APen)
{
    pugi::xml_node parent = FImpl->Cursor;
    FImpl->Cursor = FImpl->Add(T);
    FImpl->AddInt(QStringLiteral("Color"), APen.Color);
    FImpl->AddInt(QStringLiteral("Mode"), APen.Mode);
    FImpl->AddInt(QStringLiteral("Styles"), APen.Style);
    FImpl->AddInt(QStringLiteral("Width"), APen.Width);
    FImpl->Cursor = parent;
}

void TMarletDataObjectXMLWriter::WriteVclFont(const QString& T, const platform::TFont& AFont)
{
    pugi::xml_node parent = FImpl->Cursor;
    FImpl->Cursor = FImpl->Add(T);
    FImpl->AddText(QStringLiteral("Name"), AFont.Name);
    FImpl->AddInt(QStringLiteral("Color"), AFont.Color);
    FImpl->AddInt(QStringLiteral("Size"), AFont.Size);
    FImpl->AddInt(QStringLiteral("Styles"), AFont.Style);
    FImpl->Cursor = parent;
}

void TMarletDataObjectXMLWriter::WriteVclGraphic(const QString& T, const platform::TGraphic* AGraphic)
{
    if (!AGraphic)
        return;
    const QByteArray bytes = AGraphic->IsEmpty() ? QByteArray() : AGraphic->SaveToBytes();
    pugi::xml_node node = FImpl->Add(T);
    node.append_attribute("Size") = (long long)bytes.size();
    if (!bytes.isEmpty())
        node.append_child(pugi::node_pcdata).set_value(bytes.toBase64().constData());
}

void TMarletDataObjectXMLWriter::WriteDataObject(const QString& T, TMarletDataAbstractObject* AnObject)
{
    if (!AnObject)
        return;
    pugi::xml_node parent = FImpl->Cursor;
    pugi::xml_node node = FImpl->Add(T);
    node.append_attribute("Class") = Utf8(AnObject->GetPublicClassName()).c_str();
    node.append_attribute("ID") = Utf8(AnObject->IDAsString()).c_str();
    FImpl->Cursor = node;
    AnObject->WriteProperties(*this);
    FImpl->Cursor = parent;
}

void TMarletDataObjectXMLWriter::WriteDataObjectRef(const QString& T, TMarletDataAbstractObject* AnObject)
{
    if (!AnObject)
        return;
    pugi::xml_node node = FImpl->Add(T);
    node.append_attribute("Class") = Utf8(AnObject->GetPublicClassName()).c_str();
    node.append_attribute("ID") = Utf8(AnObject->IDAsString()).c_str();
}

void TMarletDataObjectXMLWriter::WriteDataList(const QString& T, TMarletDataList* AList)
{
    if (!AList || AList->Count() == 0)
        return;
    pugi::xml_node parent = FImpl->Cursor;
    FImpl->Cursor = FImpl->Add(T);
    AList->WriteProperties(*this);
    FImpl->Cursor = FImpl->Add(QStringLiteral("Items"));
    const QString item = QStringLiteral("Item");
    for (int32_t i = 0; i < AList->Count(); ++i) {
        if (AList->ItemOwner())
            WriteDataObject(item, AList->Item(i));
        else
            WriteDataObjectRef(item, AList->Item(i));
    }
    FImpl->Cursor = parent;
}

// ---------------------------------------------------------------------------
// Reader

struct TMarletDataObjectXMLReader::TImpl
{
    // One element whose children are being read. The hint is the child
    // behind the last one found: fields read in write order are found there
    // at once. Any other lookup builds a small hash index of the children
    // once, so no lookup rescans all children.
    struct TSlot
    {
        pugi::xml_node_struct* Node = nullptr;
        uint32_t Generation = 0;
    };
    struct TFrame
    {
        pugi::xml_node Node;
        pugi::xml_node Hint;
        bool Indexed = false;
        // The items of a list: the list reader points the hint at each item.
        bool ListItems = false;
        // A bit per name hash of the elements before the hint: an element at
        // the hint is the first of its name unless its bit is set.
        uint64_t Passed = 0;
        uint32_t Generation = 0;
        std::vector<TSlot> Table; // open addressing, first occurrence per name
    };

    QByteArray Buffer;
    pugi::xml_document Document;
    // The classes of the stored class names met so far, in a small table
    // found by the name's hash: a document names a few dozen classes, each
    // many thousand times.
    struct TClassEntry
    {
        std::string Name;
        TMarletDataClass Class = nullptr;
    };
    std::vector<TClassEntry> ClassCache = std::vector<TClassEntry>(128);

    TMarletDataClass ClassOf(const char* AName)
    {
        TClassEntry& e = ClassCache[Hash(AName) & 127];
        if (!e.Class || e.Name != AName) {
            e.Class = nullptr;
            e.Class = TMarletDataObjectReader::FindClass(QString::fromUtf8(AName));
            e.Name = AName;
        }
        return e.Class;
    }
    std::vector<TFrame> Frames; // reused across elements of the same depth
    size_t Depth = 0;
    std::string Tag;

    TFrame& Top() { return Frames[Depth - 1]; }

    void Push(pugi::xml_node ANode)
    {
        if (Frames.size() <= Depth)
            Frames.emplace_back();
        TFrame& f = Frames[Depth++];
        f.Node = ANode;
        f.Hint = ANode.first_child();
        f.Indexed = false;
        f.ListItems = false;
        f.Passed = 0;
    }
    void Pop() { --Depth; }

    static uint32_t Hash(const char* AName)
    {
        uint32_t h = 2166136261u;
        for (const char* p = AName; *p; ++p)
            h = (h ^ uint8_t(*p)) * 16777619u;
        return h;
    }

    // Fills the frame's table; a generation number empties it without
    // touching its slots, so the table of a depth is reused for every
    // element at that depth.
    static void BuildIndex(TFrame& F)
    {
        size_t capacity = std::max<size_t>(F.Table.size(), 64);
        for (;;) {
            if (F.Table.size() < capacity) {
                F.Table.assign(capacity, TSlot());
                F.Generation = 0;
            }
            const uint32_t generation = ++F.Generation;
            if (generation == 0) {
                F.Table.assign(capacity, TSlot());
                F.Generation = 1;
            }
            const size_t mask = capacity - 1;
            size_t count = 0;
            bool full = false;
            for (pugi::xml_node c = F.Node.first_child(); c; c = c.next_sibling()) {
                if (c.type() != pugi::node_element)
                    continue;
                if (++count * 2 > capacity) {
                    full = true;
                    break;
                }
                size_t slot = Hash(c.name()) & mask;
                while (F.Table[slot].Generation == F.Generation) {
                    if (std::strcmp(pugi::xml_node(F.Table[slot].Node).name(), c.name()) == 0)
                        break;
                    slot = (slot + 1) & mask;
                }
                if (F.Table[slot].Generation != F.Generation)
                    F.Table[slot] = TSlot{c.internal_object(), F.Generation};
            }
            if (!full)
                break;
            capacity *= 2;
        }
        F.Indexed = true;
    }

    // The UTF-8 form of the tags: classes read their fields by the same
    // literal texts for every object, so their conversions are kept in a
    // small table found by the text's address and checked by its content.
    struct TTagEntry
    {
        QString Text;
        std::string Utf8;
        uint32_t Hash = 0;
    };
    std::vector<TTagEntry> TagCache = std::vector<TTagEntry>(256);

    const TTagEntry& TagOf(const QString& ATag)
    {
        TTagEntry& e = TagCache[(reinterpret_cast<uintptr_t>(ATag.constData()) >> 3) & 255];
        if (e.Text.constData() != ATag.constData() || e.Text != ATag) {
            e.Text = ATag;
            ToUtf8(ATag, e.Utf8);
            e.Hash = Hash(e.Utf8.c_str());
        }
        return e;
    }

    static uint64_t PassedBit(uint32_t AHash) { return uint64_t(1) << (AHash & 63); }

    // The first child element of the cursor named ATag. Elements are mostly
    // asked for in document order, so the element behind the one found last
    // is tried first; the name table answers the others.
    pugi::xml_node Find(const QString& ATag)
    {
        const TTagEntry& entry = TagOf(ATag);
        const char* tag = entry.Utf8.c_str();
        const uint64_t bit = PassedBit(entry.Hash);
        TFrame& f = Top();
        if (f.Hint && f.Hint.type() == pugi::node_element && std::strcmp(f.Hint.name(), tag) == 0 &&
            (f.ListItems || (f.Passed & bit) == 0)) {
            pugi::xml_node found = f.Hint;
            f.Passed |= bit;
            f.Hint = found.next_sibling();
            return found;
        }
        if (!f.Indexed)
            BuildIndex(f);
        const size_t mask = f.Table.size() - 1;
        size_t slot = entry.Hash & mask;
        while (f.Table[slot].Generation == f.Generation) {
            pugi::xml_node candidate(f.Table[slot].Node);
            if (std::strcmp(candidate.name(), tag) == 0) {
                AdvanceHintPast(f, candidate);
                return candidate;
            }
            slot = (slot + 1) & mask;
        }
        return pugi::xml_node();
    }

    // Moves the hint behind AFound when that lies a few elements ahead (an
    // element the class does not read was skipped), marking the elements
    // passed; an element further away or behind leaves the hint.
    static void AdvanceHintPast(TFrame& F, pugi::xml_node AFound)
    {
        int steps = 0;
        for (pugi::xml_node n = F.Hint; n && steps < 8; n = n.next_sibling(), ++steps) {
            if (n.type() == pugi::node_element)
                F.Passed |= PassedBit(Hash(n.name()));
            if (n == AFound) {
                F.Hint = n.next_sibling();
                return;
            }
        }
    }

    // The last child element of the cursor named ATag.
    pugi::xml_node FindLast(const QString& ATag)
    {
        const char* tag = TagOf(ATag).Utf8.c_str();
        for (pugi::xml_node n = Top().Node.last_child(); n; n = n.previous_sibling())
            if (n.type() == pugi::node_element && std::strcmp(n.name(), tag) == 0)
                return n;
        return pugi::xml_node();
    }

    static QString PathOf(pugi::xml_node ANode)
    {
        QString path;
        for (pugi::xml_node n = ANode; n && n.type() == pugi::node_element; n = n.parent())
            path.prepend(QLatin1Char('/') + QString::fromUtf8(n.name()));
        return path;
    }

    [[noreturn]] void RaiseMissingTag(pugi::xml_node ANode, const QString& ATag)
    {
        throw EMarletDataObjectReaderError(QString::fromUtf8(SMissingTag).arg(PathOf(ANode), ATag));
    }
    [[noreturn]] void RaiseMissingAttribute(pugi::xml_node ANode, const char* AnAttribute)
    {
        throw EMarletDataObjectReaderError(
            QString::fromUtf8(SMissingAttribute).arg(PathOf(ANode), QString::fromLatin1(AnAttribute)));
    }

    // The element's text, or nullptr when the element is absent; a required
    // field that is absent raises.
    const char* Text(const QString& ATag, bool ARequired)
    {
        pugi::xml_node node = Find(ATag);
        if (!node) {
            if (ARequired)
                RaiseMissingTag(Top().Node, ATag);
            return nullptr;
        }
        return node.child_value();
    }
};

TMarletDataObjectXMLReader::TMarletDataObjectXMLReader(TMarletDataStorage* AStorage, platform::TStream& AStream,
                                                       bool DoRecursive)
    : TMarletDataObjectReader(AStorage, DoRecursive), FImpl(std::make_unique<TImpl>())
{
    // The whole document: the stream from its position to the end.
    const int64_t size = AStream.Size();
    if (size >= 0) {
        const int64_t left = size - AStream.Position();
        if (left > int64_t(INT32_MAX))
            throw EMarletDataObjectReaderError(QStringLiteral("Das XML-Dokument ist zu groß."));
        FImpl->Buffer.resize(qsizetype(std::max<int64_t>(left, 0)));
        AStream.ReadBuffer(FImpl->Buffer.data(), FImpl->Buffer.size());
    } else {
        char chunk[65536];
        int32_t got;
        while ((got = AStream.Read(chunk, sizeof(chunk))) > 0)
            FImpl->Buffer.append(chunk, got);
    }
    Parse();
}

TMarletDataObjectXMLReader::TMarletDataObjectXMLReader(TMarletDataStorage* AStorage, QByteArray ADocument,
                                                       bool DoRecursive)
    : TMarletDataObjectReader(AStorage, DoRecursive), FImpl(std::make_unique<TImpl>())
{
    FImpl->Buffer = std::move(ADocument);
    Parse();
}

void TMarletDataObjectXMLReader::Parse()
{
    // The text of an element that holds only text becomes the element's own
    // value instead of a child node: half the nodes of a plan document.
    const pugi::xml_parse_result result =
        FImpl->Document.load_buffer_inplace(FImpl->Buffer.data(), size_t(FImpl->Buffer.size()),
                                            pugi::parse_default | pugi::parse_embed_pcdata, pugi::encoding_auto);
    if (!result)
        throw EMarletDataObjectReaderError(
            QStringLiteral("Das XML-Dokument ist fehlerhaft und konnte nicht gelesen werden (Position %1: %2).")
                .arg(qint64(result.offset))
                .arg(QString::fromLatin1(result.description())));
    pugi::xml_node root = FImpl->Document.document_element();
    if (!root)
        throw EMarletDataObjectReaderError(QStringLiteral("Das XML-Dokument enthält kein Wurzelelement."));
    FImpl->Push(root);
}

TMarletDataObjectXMLReader::~TMarletDataObjectXMLReader() = default;

QString TMarletDataObjectXMLReader::CursorPath() const
{
    return TImpl::PathOf(FImpl->Top().Node);
}

#define XML_READ_INT(Type, Name, Parse)                                                   \
    Type TMarletDataObjectXMLReader::Name(const QString& T)                               \
    {                                                                                     \
        return Type(Parse(FImpl->Text(T, true)));                                         \
    }                                                                                     \
    Type TMarletDataObjectXMLReader::Name(const QString& T, Type D)                       \
    {                                                                                     \
        const char* text = FImpl->Text(T, false);                                         \
        return text ? Type(Parse(text)) : D;                                              \
    }

namespace {
// Booleans are true for any non-zero number.
bool ParseBoolean(const char* AText) { return ParseInt64(AText) != 0; }
// The whole unsigned range; negative 32-bit numbers of older documents wrap.
uint32_t ParseLongWord(const char* AText)
{
    const int64_t value = ParseInt64(AText);
    if (value < INT32_MIN || value > int64_t(UINT32_MAX))
        RaiseConvert(AText, "Integerwert");
    return uint32_t(value);
}
int64_t ParseComp(const char* AText) { return RoundHalfEven(ParseFloat(AText)); }
int64_t ParseCurrency(const char* AText) { return CurrencyFromAmount(ParseFloat(AText)); }
TMarletTimeSpan ParseTimeSpan(const char* AText) { return TMarletTimeSpan(uint64_t(ParseInt64(AText))); }
// The value of each hexadecimal digit, -1 for every other character.
constexpr std::array<int8_t, 256> HexDigits = [] {
    std::array<int8_t, 256> digits{};
    for (int c = 0; c < 256; ++c)
        digits[size_t(c)] = int8_t(c >= '0' && c <= '9'   ? c - '0'
                                   : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                   : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                          : -1);
    return digits;
}();

int HexDigit(char c)
{
    return HexDigits[uint8_t(c)];
}

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" read in place; any other text
// goes through the GUID record's own parser and its error.
TMarletGuid ParseGuid(const char* AText)
{
    static const int groups[5] = {8, 4, 4, 4, 12};
    uint8_t bytes[16];
    const char* p = AText;
    bool ok = *p++ == '{';
    int b = 0;
    for (int g = 0; ok && g < 5; ++g) {
        if (g > 0)
            ok = *p++ == '-';
        for (int i = 0; ok && i < groups[g]; i += 2) {
            const int hi = HexDigit(p[0]);
            const int lo = hi < 0 ? -1 : HexDigit(p[1]);
            ok = lo >= 0;
            if (ok)
                bytes[b++] = uint8_t(hi * 16 + lo);
            p += 2;
        }
    }
    ok = ok && p[0] == '}' && p[1] == '\0';
    if (!ok)
        return TMarletGuid::FromString(QString::fromUtf8(AText).trimmed());
    TGUID g;
    g.Data1 = uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
    g.Data2 = uint16_t(bytes[4] << 8 | bytes[5]);
    g.Data3 = uint16_t(bytes[6] << 8 | bytes[7]);
    std::memcpy(g.Data4, bytes + 8, 8);
    return g;
}
} // namespace

XML_READ_INT(bool, ReadBoolean, ParseBoolean)
XML_READ_INT(uint8_t, ReadByte, ParseInt32)
XML_READ_INT(int8_t, ReadShortInt, ParseInt32)
XML_READ_INT(uint16_t, ReadWord, ParseInt32)
XML_READ_INT(int16_t, ReadSmallInt, ParseInt32)
XML_READ_INT(int32_t, ReadLongInt, ParseInt32)
XML_READ_INT(int32_t, ReadVclColor, ParseInt32)
XML_READ_INT(uint32_t, ReadLongWord, ParseLongWord)
XML_READ_INT(int64_t, ReadInt64, ParseInt64)
XML_READ_INT(int64_t, ReadComp, ParseComp)
XML_READ_INT(int64_t, ReadCurrency, ParseCurrency)
XML_READ_INT(float, ReadSingle, ParseFloat)
XML_READ_INT(double, ReadDouble, ParseFloat)
using TLongDouble = long double;
XML_READ_INT(TLongDouble, ReadExtended, ParseFloat)
XML_READ_INT(double, ReadDate, ParseDate)
XML_READ_INT(double, ReadTime, ParseTime)
XML_READ_INT(double, ReadDateTime, ParseDateTime)
XML_READ_INT(TMarletTimeSpan, ReadTimeSpan, ParseTimeSpan)

#undef XML_READ_INT

TMarletGuid TMarletDataObjectXMLReader::ReadGuid(const QString& T)
{
    return ParseGuid(FImpl->Text(T, true));
}

TMarletGuid TMarletDataObjectXMLReader::ReadGuid(const QString& T, const TMarletGuid& D)
{
    const char* text = FImpl->Text(T, false);
    return text ? ParseGuid(text) : D;
}

QString TMarletDataObjectXMLReader::ReadString(const QString& T)
{
    return FromDocumentText(FImpl->Text(T, true));
}

QString TMarletDataObjectXMLReader::ReadString(const QString& T, const QString& D)
{
    const char* text = FImpl->Text(T, false);
    return text ? FromDocumentText(text) : D;
}

QString TMarletDataObjectXMLReader::ReadLastString(const QString& T, const QString& D)
{
    pugi::xml_node node = FImpl->FindLast(T);
    return node ? FromDocumentText(node.child_value()) : D;
}

TMarletIntegerArray& TMarletDataObjectXMLReader::ReadIntegerArray(const QString& T, TMarletIntegerArray& AnArray)
{
    const char* text = FImpl->Text(T, false);
    if (text)
        MarletIntegerArraySetText(AnArray, QString::fromUtf8(text));
    else
        MarletIntegerArraySet(AnArray, {});
    return AnArray;
}

QStringList& TMarletDataObjectXMLReader::ReadStringArray(const QString& T, QStringList& AnArray)
{
    const char* text = FImpl->Text(T, false);
    AnArray = text ? DelimitedToStringList(FromDocumentText(text)) : QStringList();
    return AnArray;
}

TMarletLongWordMatrix& TMarletDataObjectXMLReader::ReadLongWordMatrix(const QString& T, TMarletLongWordMatrix& AMatrix)
{
    const char* text = FImpl->Text(T, false);
    if (text)
        MarletMatrixSetText(AMatrix, QString::fromUtf8(text));
    else
        MarletMatrixSet(AMatrix, 0, 0, {});
    return AMatrix;
}

platform::TBrush TMarletDataObjectXMLReader::ReadVclBrush(const QString& T, const platform::TBrush& ABrush)
{
    pugi::xml_node node = FImpl->Find(T);
    if (!node)
        return ABrush;
    FImpl->Push(node);
    platform::TBrush result = ABrush;
    try {
        result.Color = ReadLongInt(QStringLiteral("Color"));
        result.Style = ReadByte(QStringLiteral("Styles"));
    } catch (...) {
        FImpl->Pop();
        throw;
    }
    FImpl->Pop();
    return result;
}

platform::TPen TMarletDataObjectXMLReader::ReadVclPen(const QString& T, const platform::TPen& APen)
{
    pugi::xml_node node = FImpl->Find(T);
    if (!node)
        return APen;
    FImpl->Push(node);
    platform::TPen result = APen;
    try {
        result.Color = ReadLongInt(QStringLiteral("Color"));
        result.Mode = ReadByte(QStringLiteral("Mode"));
        result.Style = ReadByte(QStringLiteral("Styles"));
        result.Width = ReadLongInt(QStringLiteral("Width"));
    } catch (...) {
        FImpl->Pop();
        throw;
    }
    FImpl->Pop();
    return result;
}

platform::TFont TMarletDataObjectXMLReader::ReadVclFont(const QString& T, const platform::TFont& AFont)
{
    pugi::xml_node node = FImpl->Find(T);
    if (!node)
        return AFont;
    FImpl->Push(node);
    platform::TFont result = AFont;
    try {
        result.Name = ReadString(QStringLiteral("Name"));
        result.Color = ReadLongInt(QStringLiteral("Color"));
        result.Size = ReadLongInt(QStringLiteral("Size"));
        result.Style = ReadByte(QStringLiteral("Styles"));
    } catch (...) {
        FImpl->Pop();
        throw;
    }
    FImpl->Pop();
    return result;
}

platform::TGraphic* TMarletDataObjectXMLReader::ReadVclGraphic(const QString& T, platform::TGraphicClass AGraphicClass,
                                                               platform::TGraphic* AGraphic)
{
    pugi::xml_node node = FImpl->Find(T);
    if (!node)
        return AGraphic;
    pugi::xml_attribute sizeAttribute = node.attribute("Size");
    if (!sizeAttribute)
        FImpl->RaiseMissingAttribute(FImpl->Top().Node, "Size");
    const int64_t size = ParseInt64(sizeAttribute.value());
    if (size <= 0) {
        delete AGraphic;
        return nullptr;
    }
    QByteArray bytes = QByteArray::fromBase64(QByteArray(node.child_value()));
    if (size > MaxGraphicSize || bytes.size() < size)
        throw EMarletDataObjectReaderError(
            QStringLiteral("Knoten %1 konnte nicht gelesen werden: das Bild ist unvollständig.")
                .arg(TImpl::PathOf(node)));
    bytes.truncate(qsizetype(size));
    std::unique_ptr<platform::TGraphic> result(platform::TGraphic::Create(AGraphicClass));
    result->LoadFromBytes(bytes);
    delete AGraphic;
    return result.release();
}

TMarletDataClass TMarletDataObjectXMLReader::StoredClass(const TMarletGuid& AnID, const char* AClassName,
                                                         TMarletDataClass AnExpected)
{
    // An ID that names an object already there stands for that object,
    // whatever class name it is stored with; only a new object needs its
    // class from the registry.
    if (TMarletDataAbstractObject* found = Storage() ? Storage()->ObjectRegistry()->GetObject(AnID) : nullptr)
        return found->DataClass();
    FExpectedClass = AnExpected;
    return ResolveClass(FImpl->ClassOf(AClassName));
}

TMarletDataAbstractObject* TMarletDataObjectXMLReader::ReadDataObject(const QString& T, TMarletDataAbstractObject* AnObject)
{
    const TMarletDataClass expected = FExpectedClass;
    const TMarletDataClass required = FRequiredClass;
    FExpectedClass = FRequiredClass = nullptr;
    pugi::xml_node node = FImpl->Find(T);
    if (!node)
        return AnObject;
    pugi::xml_attribute classAttribute = node.attribute("Class");
    if (!classAttribute)
        FImpl->RaiseMissingAttribute(FImpl->Top().Node, "Class");
    pugi::xml_attribute idAttribute = node.attribute("ID");
    if (!idAttribute)
        FImpl->RaiseMissingAttribute(node, "ID");
    const TMarletGuid id = ParseGuid(idAttribute.value());
    const TMarletDataClass cls = StoredClass(id, classAttribute.value(), expected);
    // The path only for the message: building it for every object would
    // cost more than reading the object.
    if (required && cls && !cls->InheritsFrom(required)) {
        FRequiredClass = required;
        CheckRequiredClass(cls, TImpl::PathOf(node));
    }
    bool isNew = false;
    ClaimObject(id);
    FReadingListItem = false;
    TMarletDataAbstractObject* result = FindOrCreate(cls, id, isNew, AnObject);
    const size_t depth = FImpl->Depth;
    FImpl->Push(node);
    try {
        result->ReadProperties(*this);
    } catch (...) {
        FImpl->Depth = depth;
        if (isNew)
            result->Free();
        throw;
    }
    FImpl->Pop();
    if (Storage())
        Storage()->ResolvePlaceholder(result);
    // The caller's object goes only once its replacement stands.
    if (AnObject && AnObject != result && !IsPlaced(AnObject))
        AnObject->Free();
    return result;
}

TMarletDataAbstractObject* TMarletDataObjectXMLReader::ReadDataObjectRef(const QString& T)
{
    const TMarletDataClass expected = FExpectedClass;
    const TMarletDataClass required = FRequiredClass;
    FExpectedClass = FRequiredClass = nullptr;
    pugi::xml_node node = FImpl->Find(T);
    if (!node)
        return nullptr;
    pugi::xml_attribute classAttribute = node.attribute("Class");
    if (!classAttribute)
        FImpl->RaiseMissingAttribute(FImpl->Top().Node, "Class");
    pugi::xml_attribute idAttribute = node.attribute("ID");
    if (!idAttribute)
        FImpl->RaiseMissingAttribute(node, "ID");
    const TMarletGuid id = ParseGuid(idAttribute.value());
    const TMarletDataClass cls = StoredClass(id, classAttribute.value(), expected);
    // The path only for the message: building it for every object would
    // cost more than reading the object.
    if (required && cls && !cls->InheritsFrom(required)) {
        FRequiredClass = required;
        CheckRequiredClass(cls, TImpl::PathOf(node));
    }
    bool isNew = false;
    TMarletDataAbstractObject* result = FindOrCreate(cls, id, isNew);
    if (isNew && Storage())
        Storage()->AddPlaceholder(result);
    return result;
}

TMarletDataList* TMarletDataObjectXMLReader::ReadDataList(const QString& T, TMarletDataList* AList)
{
    if (!AList)
        throw EMarletDataObjectReaderError(QStringLiteral("Keine Liste zum Lesen angegeben."));
    AList->ClearForReading();
    pugi::xml_node listNode = FImpl->Find(T);
    if (!listNode) {
        AList->Reset();
        return AList;
    }
    const size_t depth = FImpl->Depth;
    FImpl->Push(listNode);
    try {
        AList->ReadProperties(*this);
        pugi::xml_node items = listNode.child("Items");
        if (!items)
            FImpl->RaiseMissingTag(listNode, QStringLiteral("Items"));
        FImpl->Push(items);
        FImpl->Top().ListItems = true;
        const bool owning = AList->ItemOwner();
        for (pugi::xml_node child = items.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element || std::strcmp(child.name(), "Item") != 0)
                continue;
            // The item is found at the hint: the frame looks at this child.
            FImpl->Top().Hint = child;
            FReadingListItem = owning;
            // An item of another class than the list's is damaged data.
        RequireClass(AList->ItemClass());
            TMarletDataAbstractObject* item = owning ? ReadDataObject(QStringLiteral("Item"), nullptr)
                                                     : ReadDataObjectRef(QStringLiteral("Item"));
            AList->AddForReading(CheckedDataCast<TMarletDataObject>(item));
        }
        FImpl->Pop();
    } catch (...) {
        FImpl->Depth = depth;
        throw;
    }
    FImpl->Pop();
    return AList;
}
