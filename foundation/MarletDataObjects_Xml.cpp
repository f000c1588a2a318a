// The XML form of data objects: the writer builds the whole document over
// pugixml and saves it at the end; the reader checks the whole document and
// then pulls each field from its bytes by its tag, in any order, walking
// the table of elements the check left instead of a document tree.
#include "foundation/MarletDataObjects.h"
#include "foundation/MarletDataObjects_Containers.h"
#include "foundation/PlatformErrors.h"
#include "foundation/PlatformXmlPull.h"

#include <pugixml.hpp>

#include <QByteArray>

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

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

[[noreturn]] void RaiseConvert(std::string_view AText, const char* AKind)
{
    throw platform::EConvertError(QStringLiteral("\"%1\" ist kein gültiger %2.")
                                      .arg(QString::fromUtf8(AText.data(), qsizetype(AText.size())),
                                           QString::fromLatin1(AKind)));
}

// The text without surrounding blanks.
std::string_view Trimmed(std::string_view AText)
{
    size_t b = 0;
    size_t e = AText.size();
    while (b < e && uint8_t(AText[b]) <= ' ')
        ++b;
    while (e > b && uint8_t(AText[e - 1]) <= ' ')
        --e;
    return AText.substr(b, e - b);
}

int64_t ParseInt64(std::string_view AText, const char* AKind = "Integerwert")
{
    const std::string_view t = Trimmed(AText);
    const char* b = t.data();
    const char* e = b + t.size();
    if (b < e && *b == '+')
        ++b;
    int64_t value = 0;
    const auto res = std::from_chars(b, e, value);
    if (b == e || res.ec != std::errc() || res.ptr != e)
        RaiseConvert(AText, AKind);
    return value;
}

int32_t ParseInt32(std::string_view AText)
{
    const int64_t value = ParseInt64(AText);
    if (value < INT32_MIN || value > INT32_MAX)
        RaiseConvert(AText, "Integerwert");
    return int32_t(value);
}

long double ParseFloat(std::string_view AText)
{
    const std::string_view t = Trimmed(AText);
    // Number texts are short; a longer one is copied whole, still checked.
    char local[64];
    std::string longer;
    char* text = local;
    if (t.size() >= sizeof(local)) {
        longer.assign(t);
        text = longer.data();
    } else if (!t.empty()) {
        // An empty element's text has no data at all: memcpy must not be
        // given its null pointer, even for no bytes.
        std::memcpy(local, t.data(), t.size());
    }
    for (size_t i = 0; i < t.size(); ++i)
        if (text[i] == ',')
            text[i] = '.';
    const char* first = text + ((t.size() > 0 && text[0] == '+') ? 1 : 0);
    const char* last = text + t.size();
    long double value = 0;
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

int Digits(std::string_view AText, size_t APos, size_t ACount, bool& AnOk)
{
    int value = 0;
    if (APos + ACount > AText.size()) {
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

double ParseDate(std::string_view AText)
{
    bool ok = true;
    const int y = Digits(AText, 0, 4, ok), m = Digits(AText, 5, 2, ok), d = Digits(AText, 8, 2, ok);
    // Documents hold the same few dates many times over.
    struct TLastDate
    {
        int Year = 0, Month = 0, Day = 0;
        double Value = 0;
    };
    static thread_local TLastDate last;
    if (ok && y == last.Year && m == last.Month && d == last.Day)
        return last.Value;
    double result = 0;
    if (!ok || !platform::TryEncodeDate(y, m, d, result))
        RaiseConvert(AText, "Datumswert");
    last = TLastDate{y, m, d, result};
    return result;
}

double ParseTimeAt(std::string_view AText, size_t APos)
{
    bool ok = true;
    const int h = Digits(AText, APos, 2, ok), n = Digits(AText, APos + 3, 2, ok);
    int s = 0, ms = 0;
    if (AText.size() >= APos + 8)
        s = Digits(AText, APos + 6, 2, ok);
    if (AText.size() >= APos + 12 && AText[APos + 8] == '.')
        ms = Digits(AText, APos + 9, 3, ok);
    double result = 0;
    if (!ok || !platform::TryEncodeTime(h, n, s, ms, result))
        RaiseConvert(AText, "Zeitwert");
    return result;
}

double ParseTime(std::string_view AText)
{
    return ParseTimeAt(AText, 0);
}

double ParseDateTime(std::string_view AText)
{
    const double date = ParseDate(AText);
    if (AText.size() <= 11)
        return date;
    const double time = ParseTimeAt(AText, 11);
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

QString FromDocumentText(std::string_view AText)
{
    QString result = QString::fromUtf8(AText.data(), qsizetype(AText.size()));
    if (AText.find('\n') != std::string_view::npos)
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
    explicit TImpl(QByteArray ADocument) : Document(std::move(ADocument)) {}

    platform::TXmlPullDocument Document;

    // A child element of an element being read, met on the way to one that
    // was asked for, or found itself.
    using TChild = platform::TXmlChild;
    // One element whose children are being read. Its children are read
    // from the document as the fields are asked for: fields asked for in
    // document order are each the next child. A child met before is found
    // among those seen: first the one behind the child found last, then by
    // name, with a bit per name hash telling quickly whether one of that
    // name was seen at all.
    struct TFrame
    {
        platform::TXmlTag Tag;
        platform::TXmlCursor Scan; // where the children not yet seen start
        bool AtEnd = false;        // every child seen
        // The items of a list: the list reader gives the item to read.
        bool ListItems = false;
        uint64_t Passed = 0;
        size_t Hint = 0;
        int32_t Pending = -1;     // the child found at Scan, not yet passed
        int32_t ParentIndex = -1; // this element among its parent's children
        std::vector<TChild> Seen;
    };

    std::vector<TFrame> Frames; // reused across elements of the same depth
    size_t Depth = 0;
    std::string TextScratch;
    std::string ClassScratch;
    std::string IdScratch;

    TFrame& Top() { return Frames[Depth - 1]; }
    const TFrame& Top() const { return Frames[Depth - 1]; }

    void PushRoot(const platform::TXmlTag& ARoot)
    {
        Frames.emplace_back();
        Depth = 1;
        Enter(Frames[0], ARoot, -1);
    }
    // Makes child AnIndex of the cursor the cursor.
    void Push(int32_t AnIndex)
    {
        const platform::TXmlTag tag = Top().Seen[size_t(AnIndex)].Tag;
        if (Frames.size() <= Depth)
            Frames.emplace_back();
        Enter(Frames[Depth++], tag, AnIndex);
    }
    void Enter(TFrame& F, const platform::TXmlTag& ATag, int32_t AParentIndex)
    {
        F.Tag = ATag;
        F.Scan = Document.ContentOf(ATag);
        F.AtEnd = ATag.Empty;
        F.ListItems = false;
        F.Passed = 0;
        F.Hint = 0;
        F.Pending = -1;
        F.ParentIndex = AParentIndex;
        F.Seen.clear();
    }
    // Back to the parent, which learns where the element ends.
    void Pop()
    {
        TFrame& f = Top();
        // Without the document's table a cursor at the end stands at the
        // end tag.
        const char* end = f.AtEnd && !f.Tag.Empty && !f.Scan.Indexed ? Document.AfterEndTag(f.Scan.Pos)
                                                                     : Document.After(f.Tag);
        const int32_t index = f.ParentIndex;
        --Depth;
        if (Depth > 0 && index >= 0)
            Top().Seen[size_t(index)].End = end;
    }

    static uint32_t Hash(std::string_view AName) { return platform::TXmlPullDocument::NameHash(AName); }
    static uint64_t PassedBit(uint32_t AHash) { return platform::TXmlPullDocument::NameBit(AHash); }
    // Names are short: a loop beats a call.
    static bool SameName(const TChild& AChild, std::string_view AName)
    {
        if (AChild.Tag.NameLength != AName.size())
            return false;
        const char* a = AChild.Tag.Start + 1;
        for (size_t i = 0; i < AName.size(); ++i)
            if (a[i] != AName[i])
                return false;
        return true;
    }

    // The UTF-8 form of the tags: classes read their fields by the same
    // literal texts for every object, so their conversions are kept in a
    // small table found by the text's address and checked by its content.
    struct TTagEntry
    {
        QString Text;
        std::string Utf8;
        uint32_t Hash = 0;
        // The name's first bytes, zeros behind it, and which bytes count:
        // compared with a child's name a word at a time.
        std::array<uint64_t, 3> Head{};
        std::array<uint64_t, 3> Mask{};
    };
    static void SetHead(TTagEntry& AnEntry)
    {
        std::array<char, sizeof(AnEntry.Head)> bytes{};
        std::array<char, sizeof(AnEntry.Mask)> mask{};
        const size_t n = std::min(AnEntry.Utf8.size(), bytes.size());
        std::memcpy(bytes.data(), AnEntry.Utf8.data(), n);
        std::memset(mask.data(), 0xFF, n);
        std::memcpy(AnEntry.Head.data(), bytes.data(), bytes.size());
        std::memcpy(AnEntry.Mask.data(), mask.data(), mask.size());
    }
    // Whether the child is named as the tag: a word at a time where the
    // name is short and the document goes on far enough behind it.
    bool SameName(const TChild& AChild, const TTagEntry& AnEntry) const
    {
        const size_t n = AnEntry.Utf8.size();
        if (AChild.Tag.NameLength != n)
            return false;
        const char* a = AChild.Tag.Start + 1;
        if (n <= sizeof(AnEntry.Head) && Document.End() - a >= std::ptrdiff_t(sizeof(AnEntry.Head))) {
            std::array<uint64_t, 3> words;
            std::memcpy(words.data(), a, sizeof(words));
            return (((words[0] ^ AnEntry.Head[0]) & AnEntry.Mask[0]) | ((words[1] ^ AnEntry.Head[1]) & AnEntry.Mask[1]) |
                    ((words[2] ^ AnEntry.Head[2]) & AnEntry.Mask[2])) == 0;
        }
        return SameName(AChild, std::string_view(AnEntry.Utf8));
    }
    // Found by the text's address with a few probes: a class reads some
    // dozens of tags, and two hot ones whose addresses fall on one place
    // must not keep taking it from each other (where literals land differs
    // from start to start).
    static constexpr size_t TagSlots = 1024;
    static constexpr size_t TagProbes = 8;
    std::vector<TTagEntry> TagCache = std::vector<TTagEntry>(TagSlots);

    // On the way of every field read: kept in its callers.
    [[gnu::always_inline]] const TTagEntry& TagOf(const QString& ATag)
    {
        const uintptr_t address = reinterpret_cast<uintptr_t>(ATag.constData());
        const size_t home = ((address >> 3) ^ (address >> 13)) & (TagSlots - 1);
        for (size_t i = 0; i < TagProbes; ++i) {
            TTagEntry& e = TagCache[(home + i) & (TagSlots - 1)];
            if (e.Text.constData() == ATag.constData() && e.Text.size() == ATag.size() &&
                std::memcmp(e.Text.constData(), ATag.constData(), size_t(ATag.size()) * sizeof(QChar)) == 0)
                return e;
            if (e.Text.isNull()) {
                SetTag(e, ATag);
                return e;
            }
        }
        // All places taken by other texts, as by temporaries: the first goes.
        TTagEntry& e = TagCache[home];
        SetTag(e, ATag);
        return e;
    }
    // Rare: a tag met for the first time.
    [[gnu::noinline]] static void SetTag(TTagEntry& AnEntry, const QString& ATag)
    {
        AnEntry.Text = ATag;
        ToUtf8(ATag, AnEntry.Utf8);
        AnEntry.Hash = Hash(AnEntry.Utf8);
        SetHead(AnEntry);
    }

    // The classes of the stored class names met so far, in a small table
    // found by the name's hash: a document names a few dozen classes, each
    // many thousand times.
    struct TClassEntry
    {
        std::string Name;
        TMarletDataClass Class = nullptr;
    };
    std::vector<TClassEntry> ClassCache = std::vector<TClassEntry>(128);

    // Found by the name as it stands in the document.
    TMarletDataClass ClassOf(const platform::TXmlText& AName)
    {
        TClassEntry& e = ClassCache[Hash(AName.Raw) & 127];
        if (!e.Class || e.Name != AName.Raw) {
            e.Class = nullptr;
            const std::string_view name = platform::DecodeXmlText(AName, ClassScratch);
            e.Class = TMarletDataObjectReader::FindClass(QString::fromUtf8(name.data(), qsizetype(name.size())));
            e.Name.assign(AName.Raw);
        }
        return e.Class;
    }

    // The child at Scan that was found is passed: Scan moves behind it.
    void PassPending(TFrame& F)
    {
        if (F.Pending < 0)
            return;
        TChild& c = F.Seen[size_t(F.Pending)];
        if (!c.End)
            c.End = Document.After(c.Tag);
        Document.Pass(F.Scan, c.Tag, c.End);
        F.Pending = -1;
    }

    // Records all the children not seen yet, in one pass: a field asked for
    // that is not the next child is either left out, which only the whole
    // element can tell, or stands elsewhere among the children.
    void SeeRest(TFrame& F)
    {
        PassPending(F);
        if (F.AtEnd)
            return;
        Document.Children(F.Scan, F.Seen, F.Passed);
        F.AtEnd = true;
    }

    void ScanToEnd(TFrame& F)
    {
        if (F.ListItems) {
            PassPending(F);
            platform::TXmlTag tag;
            while (!F.AtEnd && Document.NextChild(F.Scan, tag))
                Document.Pass(F.Scan, tag, Document.After(tag));
            F.AtEnd = true;
            return;
        }
        SeeRest(F);
    }

    // The first child element of the cursor named ATag: its index among the
    // children seen, or -1.
    int32_t Find(const QString& ATag)
    {
        const TTagEntry& entry = TagOf(ATag);
        TFrame& f = Top();
        if (f.ListItems)
            return f.Pending == 0 && SameName(f.Seen[0], entry) ? 0 : -1;
        if (f.Hint < f.Seen.size()) {
            const TChild& c = f.Seen[f.Hint];
            if (c.Hash == entry.Hash && !c.Repeat && SameName(c, entry))
                return int32_t(f.Hint++);
        }
        return FindElsewhere(f, entry);
    }

    // Find for a field that is not the child behind the one found last.
    int32_t FindElsewhere(TFrame& f, const TTagEntry& entry)
    {
        SeeRest(f);
        // Every child seen: the many with-default fields left out end here.
        if (!(f.Passed & PassedBit(entry.Hash)))
            return -1;
        for (size_t i = 0; i < f.Seen.size(); ++i) {
            const TChild& c = f.Seen[i];
            if (c.Hash == entry.Hash && SameName(c, entry)) {
                f.Hint = i + 1;
                return int32_t(i);
            }
        }
        return -1;
    }

    // The last child element of the cursor named ATag, or -1.
    int32_t FindLast(const QString& ATag)
    {
        const TTagEntry& entry = TagOf(ATag);
        TFrame& f = Top();
        if (f.ListItems)
            return Find(ATag);
        ScanToEnd(f);
        for (size_t i = f.Seen.size(); i-- > 0;)
            if (f.Seen[i].Hash == entry.Hash && f.Seen[i].Tag.Name() == entry.Utf8)
                return int32_t(i);
        return -1;
    }

    // The next "Item" of the list items at the cursor, which the next Find
    // of the cursor then gives; false behind the last.
    bool NextItem()
    {
        TFrame& f = Top();
        PassPending(f);
        platform::TXmlTag tag;
        while (!f.AtEnd && Document.NextChild(f.Scan, tag)) {
            if (tag.Name() == "Item") {
                f.Seen.resize(1);
                f.Seen[0] = TChild{tag, nullptr, 0, false};
                f.Pending = 0;
                Document.PrefetchNextSibling(f.Scan, tag);
                return true;
            }
            Document.Pass(f.Scan, tag, Document.After(tag));
        }
        f.AtEnd = true;
        return false;
    }

    // The text of child AnIndex of the cursor, which learns where it ends.
    platform::TXmlText ChildText(int32_t AnIndex)
    {
        TChild& c = Top().Seen[size_t(AnIndex)];
        // A text element whose end is known already: its text as it stands,
        // none when it is only white space.
        if (c.Tag.TextEnd && c.End) {
            const char* s = c.Tag.Content;
            while (s < c.Tag.TextEnd && (*s == ' ' || *s == '\t' || *s == '\r' || *s == '\n'))
                ++s;
            if (s == c.Tag.TextEnd)
                return platform::TXmlText();
            return platform::TXmlText{std::string_view(c.Tag.Content, size_t(c.Tag.TextEnd - c.Tag.Content)),
                                      platform::TXmlTextKind::Text};
        }
        platform::TXmlText text;
        const char* after = nullptr;
        if (!Document.Text(c.Tag, text, after))
            text = platform::TXmlText();
        c.End = after;
        return text;
    }

    // The element's text, or false when the element is absent; a required
    // field that is absent raises. Kept in each reading function.
    [[gnu::always_inline]] bool Text(const QString& ATag, bool ARequired, platform::TXmlText& AText)
    {
        const int32_t index = Find(ATag);
        if (index < 0) {
            if (ARequired)
                RaiseMissingTag(CursorPath(), ATag);
            return false;
        }
        AText = ChildText(index);
        return true;
    }

    const platform::TXmlTag& ChildTag(int32_t AnIndex) const { return Top().Seen[size_t(AnIndex)].Tag; }

    static QString NameText(const platform::TXmlTag& ATag)
    {
        const std::string_view name = ATag.Name();
        return QString::fromUtf8(name.data(), qsizetype(name.size()));
    }
    QString CursorPath() const
    {
        QString path;
        for (size_t i = 0; i < Depth; ++i)
            path += QLatin1Char('/') + NameText(Frames[i].Tag);
        return path;
    }
    QString ChildPath(int32_t AnIndex) const { return CursorPath() + QLatin1Char('/') + NameText(ChildTag(AnIndex)); }

    [[noreturn]] static void RaiseMissingTag(const QString& APath, const QString& ATag)
    {
        throw EMarletDataObjectReaderError(QString::fromUtf8(SMissingTag).arg(APath, ATag));
    }
    [[noreturn]] static void RaiseMissingAttribute(const QString& APath, const char* AnAttribute)
    {
        throw EMarletDataObjectReaderError(
            QString::fromUtf8(SMissingAttribute).arg(APath, QString::fromLatin1(AnAttribute)));
    }

    // Class name and ID of the object element AnIndex; raises when either
    // attribute is missing.
    void Identity(int32_t AnIndex, platform::TXmlText& AClassName, TMarletGuid& AnID)
    {
        platform::TXmlText id;
        bool hasClass = false;
        bool hasId = false;
        Document.Attributes(ChildTag(AnIndex), "Class", AClassName, hasClass, "ID", id, hasId);
        if (!hasClass)
            RaiseMissingAttribute(CursorPath(), "Class");
        if (!hasId)
            RaiseMissingAttribute(ChildPath(AnIndex), "ID");
        AnID = ParseXmlGuid(id, IdScratch);
    }
    static TMarletGuid ParseXmlGuid(const platform::TXmlText& AText, std::string& AScratch);

    // The value of a date-time text.
    double DateTime(const platform::TXmlText& AText);
    struct TDateTimeText
    {
        std::array<char, 24> Text{};
        double Value = 0;
        bool Known = false;
    };
    std::array<TDateTimeText, 2> LastDateTimes;
    size_t NextDateTime = 0;
};

TMarletDataObjectXMLReader::TMarletDataObjectXMLReader(TMarletDataStorage* AStorage, platform::TStream& AStream,
                                                       bool DoRecursive)
    : TMarletDataObjectReader(AStorage, DoRecursive)
{
    // The whole document: the stream from its position to the end.
    QByteArray bytes;
    const int64_t size = AStream.Size();
    if (size >= 0) {
        const int64_t left = size - AStream.Position();
        if (left > int64_t(INT32_MAX))
            throw EMarletDataObjectReaderError(QStringLiteral("Das XML-Dokument ist zu groß."));
        bytes.resize(qsizetype(std::max<int64_t>(left, 0)));
        AStream.ReadBuffer(bytes.data(), bytes.size());
    } else {
        char chunk[65536];
        int32_t got;
        while ((got = AStream.Read(chunk, sizeof(chunk))) > 0)
            bytes.append(chunk, got);
    }
    FImpl = std::make_unique<TImpl>(std::move(bytes));
    Parse();
}

TMarletDataObjectXMLReader::TMarletDataObjectXMLReader(TMarletDataStorage* AStorage, QByteArray ADocument,
                                                       bool DoRecursive)
    : TMarletDataObjectReader(AStorage, DoRecursive), FImpl(std::make_unique<TImpl>(std::move(ADocument)))
{
    Parse();
}

void TMarletDataObjectXMLReader::Parse()
{
    // The whole document is checked before anything is read from it, so
    // that a malformed one changes nothing.
    int64_t offset = 0;
    QString fault;
    if (!FImpl->Document.Check(offset, fault))
        throw EMarletDataObjectReaderError(
            QStringLiteral("Das XML-Dokument ist fehlerhaft und konnte nicht gelesen werden (Position %1: %2).")
                .arg(offset)
                .arg(fault));
    platform::TXmlTag root;
    if (!FImpl->Document.Root(root))
        throw EMarletDataObjectReaderError(QStringLiteral("Das XML-Dokument enthält kein Wurzelelement."));
    FImpl->PushRoot(root);
}

TMarletDataObjectXMLReader::~TMarletDataObjectXMLReader() = default;

QString TMarletDataObjectXMLReader::CursorPath() const
{
    return FImpl->CursorPath();
}

namespace {
// The whole unsigned range; negative 32-bit numbers of older documents wrap.
uint32_t ParseLongWord(std::string_view AText)
{
    const int64_t value = ParseInt64(AText);
    if (value < INT32_MIN || value > int64_t(UINT32_MAX))
        RaiseConvert(AText, "Integerwert");
    return uint32_t(value);
}
int64_t ParseComp(std::string_view AText) { return RoundHalfEven(ParseFloat(AText)); }
int64_t ParseCurrency(std::string_view AText) { return CurrencyFromAmount(ParseFloat(AText)); }

// A decimal integer that needs nothing resolved and stands without blanks,
// as the writer writes them; false for anything else.
bool TryPlainInt64(std::string_view AText, int64_t& AValue)
{
    const char* b = AText.data();
    const char* e = b + AText.size();
    const auto res = std::from_chars(b, e, AValue);
    return b != e && res.ec == std::errc() && res.ptr == e;
}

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

// The byte of the two hexadecimal digits at p, negative when either is
// none: a digit that is none is -1, and -1 in either place keeps the sign
// bit of the result set (a GUID's sixteen bytes are thirty-two look-ups in
// one small table; a table of all 65,536 pairs filled at compile time is
// past clang's limit on constant evaluation).
inline int HexByte(const char* p)
{
    return HexDigits[uint8_t(p[0])] * 16 | HexDigits[uint8_t(p[1])];
}

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" read in place, every digit at
// its fixed position.
bool TryPlainGuid(std::string_view AText, TMarletGuid& AGuid)
{
    const char* t = AText.data();
    if (AText.size() != 38 || t[0] != '{' || t[9] != '-' || t[14] != '-' || t[19] != '-' || t[24] != '-' ||
        t[37] != '}')
        return false;
    // A digit that is none makes its byte's value negative, and so the or
    // of all.
    const int b0 = HexByte(t + 1), b1 = HexByte(t + 3), b2 = HexByte(t + 5), b3 = HexByte(t + 7);
    const int b4 = HexByte(t + 10), b5 = HexByte(t + 12), b6 = HexByte(t + 15), b7 = HexByte(t + 17);
    const int b8 = HexByte(t + 20), b9 = HexByte(t + 22), b10 = HexByte(t + 25), b11 = HexByte(t + 27);
    const int b12 = HexByte(t + 29), b13 = HexByte(t + 31), b14 = HexByte(t + 33), b15 = HexByte(t + 35);
    if ((b0 | b1 | b2 | b3 | b4 | b5 | b6 | b7 | b8 | b9 | b10 | b11 | b12 | b13 | b14 | b15) < 0)
        return false;
    TGUID g;
    g.Data1 = uint32_t(b0) << 24 | uint32_t(b1) << 16 | uint32_t(b2) << 8 | uint32_t(b3);
    g.Data2 = uint16_t(b4 << 8 | b5);
    g.Data3 = uint16_t(b6 << 8 | b7);
    const uint8_t tail[8] = {uint8_t(b8),  uint8_t(b9),  uint8_t(b10), uint8_t(b11),
                             uint8_t(b12), uint8_t(b13), uint8_t(b14), uint8_t(b15)};
    std::memcpy(g.Data4, tail, 8);
    AGuid = g;
    return true;
}

// A date or date-time in the form the writer writes ("2026-08-12" or
// "2026-08-12T08:40:00.000Z"): every position is a digit or its separator,
// so there is nothing to resolve and the bytes are read as they stand.
bool IsPlainDate(std::string_view AText)
{
    if (AText.size() != 10 && AText.size() != 24)
        return false;
    if (AText[4] != '-' || AText[7] != '-')
        return false;
    return AText.size() == 10 || (AText[10] == 'T' && AText[13] == ':' && AText[16] == ':' && AText[19] == '.' &&
                                  AText[23] == 'Z');
}

template <double (*AParse)(std::string_view)>
double XmlDateValue(const platform::TXmlText& AText, std::string& AScratch)
{
    if (IsPlainDate(AText.Raw)) {
        try {
            return AParse(AText.Raw);
        } catch (const platform::EConvertError&) {
            // The message names the text as resolved.
        }
    }
    return AParse(platform::DecodeXmlText(AText, AScratch));
}

// Any other GUID text goes through the GUID record's own parser and its
// error.
TMarletGuid ParseGuid(std::string_view AText)
{
    TMarletGuid guid;
    if (TryPlainGuid(AText, guid))
        return guid;
    return TMarletGuid::FromString(QString::fromUtf8(AText.data(), qsizetype(AText.size())).trimmed());
}

// The typed value of a text of the document: numbers and GUIDs as the
// writer writes them are read straight from the document's bytes; any
// other text is resolved first and then read.
template <class TValue>
TValue XmlValue(const platform::TXmlText& AText, std::string& AScratch, TValue (*AParse)(std::string_view))
{
    return AParse(platform::DecodeXmlText(AText, AScratch));
}
template <auto AParse>
auto Decoded(const platform::TXmlText& AText, std::string& AScratch)
{
    return AParse(platform::DecodeXmlText(AText, AScratch));
}

template <class TValue>
TValue XmlInteger(const platform::TXmlText& AText, std::string& AScratch, TValue (*AParse)(std::string_view))
{
    int64_t value;
    if (TryPlainInt64(AText.Raw, value) && value >= std::numeric_limits<TValue>::min() &&
        value <= std::numeric_limits<TValue>::max())
        return TValue(value);
    return XmlValue(AText, AScratch, AParse);
}

int64_t XmlInt64(const platform::TXmlText& AText, std::string& AScratch)
{
    return XmlInteger<int64_t>(AText, AScratch, [](std::string_view t) { return ParseInt64(t); });
}
int32_t XmlInt32(const platform::TXmlText& AText, std::string& AScratch)
{
    return XmlInteger<int32_t>(AText, AScratch, ParseInt32);
}
uint32_t XmlLongWord(const platform::TXmlText& AText, std::string& AScratch)
{
    int64_t value;
    if (TryPlainInt64(AText.Raw, value) && value >= INT32_MIN && value <= int64_t(UINT32_MAX))
        return uint32_t(value);
    return XmlValue(AText, AScratch, ParseLongWord);
}
// Booleans are true for any non-zero number.
bool XmlBoolean(const platform::TXmlText& AText, std::string& AScratch)
{
    return XmlInt64(AText, AScratch) != 0;
}
TMarletTimeSpan XmlTimeSpan(const platform::TXmlText& AText, std::string& AScratch)
{
    return TMarletTimeSpan(uint64_t(XmlInt64(AText, AScratch)));
}
TMarletGuid XmlGuid(const platform::TXmlText& AText, std::string& AScratch)
{
    TMarletGuid guid;
    if (TryPlainGuid(AText.Raw, guid))
        return guid;
    return XmlValue(AText, AScratch, ParseGuid);
}
QString XmlString(const platform::TXmlText& AText, std::string& AScratch)
{
    return FromDocumentText(platform::DecodeXmlText(AText, AScratch));
}
QString XmlUtf8(const platform::TXmlText& AText, std::string& AScratch)
{
    const std::string_view text = platform::DecodeXmlText(AText, AScratch);
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}
} // namespace

TMarletGuid TMarletDataObjectXMLReader::TImpl::ParseXmlGuid(const platform::TXmlText& AText, std::string& AScratch)
{
    return XmlGuid(AText, AScratch);
}

double TMarletDataObjectXMLReader::TImpl::DateTime(const platform::TXmlText& AText)
{
    // Objects are mostly changed and created at the same moment: the texts
    // of the written length read last are kept with their values (texts,
    // not CDATA sections, whose bytes mean other things).
    constexpr size_t Length = std::tuple_size_v<decltype(TDateTimeText::Text)>;
    const bool keep = AText.Raw.size() == Length && AText.Kind == platform::TXmlTextKind::Text;
    if (keep)
        for (const TDateTimeText& last : LastDateTimes)
            if (last.Known && std::memcmp(last.Text.data(), AText.Raw.data(), Length) == 0)
                return last.Value;
    const double value = XmlDateValue<ParseDateTime>(AText, TextScratch);
    if (keep) {
        TDateTimeText& last = LastDateTimes[NextDateTime];
        std::memcpy(last.Text.data(), AText.Raw.data(), Length);
        last.Value = value;
        last.Known = true;
        NextDateTime ^= 1;
    }
    return value;
}

#define XML_READ(Type, Name, Parse, DefaultType)                                          \
    Type TMarletDataObjectXMLReader::Name(const QString& T)                               \
    {                                                                                     \
        platform::TXmlText text;                                                          \
        FImpl->Text(T, true, text);                                                       \
        return Type(Parse(text, FImpl->TextScratch));                                     \
    }                                                                                     \
    Type TMarletDataObjectXMLReader::Name(const QString& T, DefaultType D)                \
    {                                                                                     \
        platform::TXmlText text;                                                          \
        return FImpl->Text(T, false, text) ? Type(Parse(text, FImpl->TextScratch)) : D;   \
    }

XML_READ(bool, ReadBoolean, XmlBoolean, bool)
XML_READ(uint8_t, ReadByte, XmlInt32, uint8_t)
XML_READ(int8_t, ReadShortInt, XmlInt32, int8_t)
XML_READ(uint16_t, ReadWord, XmlInt32, uint16_t)
XML_READ(int16_t, ReadSmallInt, XmlInt32, int16_t)
XML_READ(int32_t, ReadLongInt, XmlInt32, int32_t)
XML_READ(int32_t, ReadVclColor, XmlInt32, int32_t)
XML_READ(uint32_t, ReadLongWord, XmlLongWord, uint32_t)
XML_READ(int64_t, ReadInt64, XmlInt64, int64_t)
XML_READ(int64_t, ReadComp, Decoded<ParseComp>, int64_t)
XML_READ(int64_t, ReadCurrency, Decoded<ParseCurrency>, int64_t)
XML_READ(float, ReadSingle, Decoded<ParseFloat>, float)
XML_READ(double, ReadDouble, Decoded<ParseFloat>, double)
using TLongDouble = long double;
XML_READ(TLongDouble, ReadExtended, Decoded<ParseFloat>, TLongDouble)
XML_READ(double, ReadDate, XmlDateValue<ParseDate>, double)
XML_READ(double, ReadTime, Decoded<ParseTime>, double)
XML_READ(TMarletTimeSpan, ReadTimeSpan, XmlTimeSpan, TMarletTimeSpan)
XML_READ(TMarletGuid, ReadGuid, XmlGuid, const TMarletGuid&)
XML_READ(QString, ReadString, XmlString, const QString&)

#undef XML_READ

double TMarletDataObjectXMLReader::ReadDateTime(const QString& T)
{
    platform::TXmlText text;
    FImpl->Text(T, true, text);
    return FImpl->DateTime(text);
}

double TMarletDataObjectXMLReader::ReadDateTime(const QString& T, double D)
{
    platform::TXmlText text;
    return FImpl->Text(T, false, text) ? FImpl->DateTime(text) : D;
}

QString TMarletDataObjectXMLReader::ReadLastString(const QString& T, const QString& D)
{
    const int32_t index = FImpl->FindLast(T);
    return index >= 0 ? XmlString(FImpl->ChildText(index), FImpl->TextScratch) : D;
}

TMarletIntegerArray& TMarletDataObjectXMLReader::ReadIntegerArray(const QString& T, TMarletIntegerArray& AnArray)
{
    platform::TXmlText text;
    if (FImpl->Text(T, false, text))
        MarletIntegerArraySetText(AnArray, XmlUtf8(text, FImpl->TextScratch));
    else
        MarletIntegerArraySet(AnArray, {});
    return AnArray;
}

QStringList& TMarletDataObjectXMLReader::ReadStringArray(const QString& T, QStringList& AnArray)
{
    platform::TXmlText text;
    AnArray = FImpl->Text(T, false, text) ? DelimitedToStringList(XmlString(text, FImpl->TextScratch)) : QStringList();
    return AnArray;
}

TMarletLongWordMatrix& TMarletDataObjectXMLReader::ReadLongWordMatrix(const QString& T, TMarletLongWordMatrix& AMatrix)
{
    platform::TXmlText text;
    if (FImpl->Text(T, false, text))
        MarletMatrixSetText(AMatrix, XmlUtf8(text, FImpl->TextScratch));
    else
        MarletMatrixSet(AMatrix, 0, 0, {});
    return AMatrix;
}

template <class TValue, class TRead>
TValue TMarletDataObjectXMLReader::ReadPlatformObject(const QString& T, const TValue& AValue, TRead ARead)
{
    const int32_t index = FImpl->Find(T);
    if (index < 0)
        return AValue;
    const size_t depth = FImpl->Depth;
    FImpl->Push(index);
    TValue result = AValue;
    try {
        ARead(result);
    } catch (...) {
        FImpl->Depth = depth;
        throw;
    }
    FImpl->Pop();
    return result;
}

platform::TBrush TMarletDataObjectXMLReader::ReadVclBrush(const QString& T, const platform::TBrush& ABrush)
{
    return ReadPlatformObject(T, ABrush, [this](platform::TBrush& AResult) {
        AResult.Color = ReadLongInt(QStringLiteral("Color"));
        AResult.Style = ReadByte(QStringLiteral("Styles"));
    });
}

platform::TPen TMarletDataObjectXMLReader::ReadVclPen(const QString& T, const platform::TPen& APen)
{
    return ReadPlatformObject(T, APen, [this](platform::TPen& AResult) {
        AResult.Color = ReadLongInt(QStringLiteral("Color"));
        AResult.Mode = ReadByte(QStringLiteral("Mode"));
        AResult.Style = ReadByte(QStringLiteral("Styles"));
        AResult.Width = ReadLongInt(QStringLiteral("Width"));
    });
}

platform::TFont TMarletDataObjectXMLReader::ReadVclFont(const QString& T, const platform::TFont& AFont)
{
    return ReadPlatformObject(T, AFont, [this](platform::TFont& AResult) {
        AResult.Name = ReadString(QStringLiteral("Name"));
        AResult.Color = ReadLongInt(QStringLiteral("Color"));
        AResult.Size = ReadLongInt(QStringLiteral("Size"));
        AResult.Style = ReadByte(QStringLiteral("Styles"));
    });
}

platform::TGraphic* TMarletDataObjectXMLReader::ReadVclGraphic(const QString& T, platform::TGraphicClass AGraphicClass,
                                                               platform::TGraphic* AGraphic)
{
    const int32_t index = FImpl->Find(T);
    if (index < 0)
        return AGraphic;
    platform::TXmlText sizeText;
    if (!FImpl->Document.Attribute(FImpl->ChildTag(index), "Size", sizeText))
        TImpl::RaiseMissingAttribute(FImpl->CursorPath(), "Size");
    const int64_t size = XmlInt64(sizeText, FImpl->TextScratch);
    if (size <= 0) {
        delete AGraphic;
        return nullptr;
    }
    const std::string_view text = platform::DecodeXmlText(FImpl->ChildText(index), FImpl->TextScratch);
    QByteArray bytes =
        QByteArray::fromBase64(QByteArray::fromRawData(text.data(), qsizetype(text.size())));
    if (size > MaxGraphicSize || bytes.size() < size)
        throw EMarletDataObjectReaderError(
            QStringLiteral("Knoten %1 konnte nicht gelesen werden: das Bild ist unvollständig.")
                .arg(FImpl->ChildPath(index)));
    bytes.truncate(qsizetype(size));
    std::unique_ptr<platform::TGraphic> result(platform::TGraphic::Create(AGraphicClass));
    result->LoadFromBytes(bytes);
    delete AGraphic;
    return result.release();
}

TMarletDataClass TMarletDataObjectXMLReader::StoredClass(const TMarletGuid& AnID, const platform::TXmlText& AClassName,
                                                         TMarletDataClass AnExpected, TMarletDataAbstractObject*& AFound)
{
    // An ID that names an object already there stands for that object,
    // whatever class name it is stored with; only a new object needs its
    // class from the registry.
    AFound = Storage() ? Storage()->ObjectRegistry()->GetObject(AnID) : nullptr;
    if (AFound)
        return AFound->DataClass();
    FExpectedClass = AnExpected;
    return ResolveClass(FImpl->ClassOf(AClassName));
}

TMarletDataClass TMarletDataObjectXMLReader::CheckedStoredClass(int32_t AnIndex, TMarletGuid& AnID,
                                                                TMarletDataAbstractObject*& AFound)
{
    const TMarletDataClass expected = FExpectedClass;
    const TMarletDataClass required = FRequiredClass;
    FExpectedClass = FRequiredClass = nullptr;
    platform::TXmlText className;
    FImpl->Identity(AnIndex, className, AnID);
    const TMarletDataClass cls = StoredClass(AnID, className, expected, AFound);
    // The path only for the message: building it for every object would
    // cost more than reading the object.
    if (required && cls && !cls->InheritsFrom(required)) {
        FRequiredClass = required;
        CheckRequiredClass(cls, FImpl->ChildPath(AnIndex));
    }
    return cls;
}

TMarletDataAbstractObject* TMarletDataObjectXMLReader::ReadDataObject(const QString& T, TMarletDataAbstractObject* AnObject)
{
    const int32_t index = FImpl->Find(T);
    if (index < 0) {
        FExpectedClass = FRequiredClass = nullptr;
        return AnObject;
    }
    // Its content is read once the object is made.
    FImpl->Document.Prefetch(FImpl->ChildTag(index));
    TMarletGuid id;
    TMarletDataAbstractObject* found = nullptr;
    const TMarletDataClass cls = CheckedStoredClass(index, id, found);
    bool isNew = false;
    ClaimObject(id);
    FReadingListItem = false;
    TMarletDataAbstractObject* result = FindOrCreateFound(found, cls, id, isNew, AnObject);
    const size_t depth = FImpl->Depth;
    FImpl->Push(index);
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
    const int32_t index = FImpl->Find(T);
    if (index < 0) {
        FExpectedClass = FRequiredClass = nullptr;
        return nullptr;
    }
    TMarletGuid id;
    TMarletDataAbstractObject* found = nullptr;
    const TMarletDataClass cls = CheckedStoredClass(index, id, found);
    bool isNew = false;
    TMarletDataAbstractObject* result = FindOrCreateFound(found, cls, id, isNew);
    if (isNew && Storage())
        Storage()->AddPlaceholder(result);
    return result;
}

TMarletDataList* TMarletDataObjectXMLReader::ReadDataList(const QString& T, TMarletDataList* AList)
{
    if (!AList)
        throw EMarletDataObjectReaderError(QStringLiteral("Keine Liste zum Lesen angegeben."));
    AList->ClearForReading();
    const int32_t listIndex = FImpl->Find(T);
    if (listIndex < 0) {
        AList->Reset();
        return AList;
    }
    const size_t depth = FImpl->Depth;
    FImpl->Push(listIndex);
    try {
        AList->ReadProperties(*this);
        const int32_t itemsIndex = FImpl->Find(QStringLiteral("Items"));
        if (itemsIndex < 0)
            TImpl::RaiseMissingTag(FImpl->CursorPath(), QStringLiteral("Items"));
        FImpl->Push(itemsIndex);
        FImpl->Top().ListItems = true;
        // Each item read is taken out of the document: the search for the
        // next starts behind it, and its memory can go.
        const char* first = FImpl->Top().Scan.Pos;
        const bool owning = AList->ItemOwner();
        const QString item = QStringLiteral("Item");
        while (FImpl->NextItem()) {
            FReadingListItem = owning;
            // An item of another class than the list's is damaged data.
            RequireClass(AList->ItemClass());
            TMarletDataAbstractObject* read = owning ? ReadDataObject(item, nullptr) : ReadDataObjectRef(item);
            AList->AddForReading(CheckedDataCast<TMarletDataObject>(read));
            TImpl::TFrame& items = FImpl->Top();
            FImpl->PassPending(items);
            FImpl->Document.Remove(first, items.Scan.Pos);
        }
        FImpl->Pop();
    } catch (...) {
        FImpl->Depth = depth;
        throw;
    }
    FImpl->Pop();
    return AList;
}
