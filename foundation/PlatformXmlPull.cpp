// The pull reader's tokeniser. Every scan is bounded by the document's end,
// behind which a NUL byte always stands: loops over names and white space
// stop at it without a bounds check of their own. The reading functions
// trust what Check established about the structure, but never read outside
// the bytes even where that trust were misplaced: they then give "no
// further child" or the document's end.
#include "foundation/PlatformXmlPull.h"
#include "foundation/PlatformMemory.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <optional>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace platform {

namespace {

enum : uint8_t { XmlSpace = 1, XmlNameStart = 2, XmlNameChar = 4, XmlTagStop = 8 };

// White space is blank, tab, CR and LF; names start with a letter, "_",
// ":" or any byte of a multi-byte UTF-8 character, and go on with digits,
// "-" and "." as well.
constexpr std::array<uint8_t, 256> XmlChars = [] {
    std::array<uint8_t, 256> chars{};
    for (int c = 0; c < 256; ++c) {
        uint8_t k = 0;
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            k |= XmlSpace;
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80)
            k |= XmlNameStart | XmlNameChar;
        if ((c >= '0' && c <= '9') || c == '-' || c == '.')
            k |= XmlNameChar;
        // Where a scan through a checked start tag has to look: its end,
        // a quoted value, the NUL behind the document.
        if (c == '>' || c == '/' || c == '"' || c == '\'' || c == 0)
            k |= XmlTagStop;
        chars[size_t(c)] = k;
    }
    return chars;
}();

inline bool IsXmlSpace(char c)
{
    return XmlChars[uint8_t(c)] & XmlSpace;
}
inline bool IsXmlNameStart(char c)
{
    return XmlChars[uint8_t(c)] & XmlNameStart;
}
inline bool IsXmlNameChar(char c)
{
    return XmlChars[uint8_t(c)] & XmlNameChar;
}

// The first byte at or behind s whose class has (AIn) or lacks (!AIn) the
// bits AClass, four bytes a round: names and runs between the stops of a
// tag are short, but the loop's own step costs as much as the test. A byte
// is read only behind bytes that passed, which the NUL behind the document
// does not.
template <uint8_t AClass, bool AIn>
inline const char* SkipClass(const char* s)
{
    const auto passes = [](char c) { return bool(XmlChars[uint8_t(c)] & AClass) == AIn; };
    for (;;) {
        if (!passes(s[0]))
            return s;
        if (!passes(s[1]))
            return s + 1;
        if (!passes(s[2]))
            return s + 2;
        if (!passes(s[3]))
            return s + 3;
        s += 4;
    }
}

enum class TXmlFault {
    None,
    StartTag,
    Attribute,
    EndTag,
    Mismatch,
    Comment,
    Cdata,
    Instruction,
    Doctype,
    Unknown,
    Unclosed,
};

QString FaultText(TXmlFault AFault)
{
    switch (AFault) {
    case TXmlFault::StartTag: return QStringLiteral("fehlerhaftes Start-Tag");
    case TXmlFault::Attribute: return QStringLiteral("fehlerhaftes Attribut");
    case TXmlFault::EndTag: return QStringLiteral("fehlerhaftes End-Tag");
    case TXmlFault::Mismatch: return QStringLiteral("End-Tag passt nicht zum Start-Tag");
    case TXmlFault::Comment: return QStringLiteral("fehlerhafter Kommentar");
    case TXmlFault::Cdata: return QStringLiteral("fehlerhafter CDATA-Abschnitt");
    case TXmlFault::Instruction: return QStringLiteral("fehlerhafte Verarbeitungsanweisung");
    case TXmlFault::Doctype: return QStringLiteral("fehlerhafte Dokumenttyp-Deklaration");
    case TXmlFault::Unknown: return QStringLiteral("unbekanntes Tag");
    case TXmlFault::Unclosed:
    case TXmlFault::None: break;
    }
    return QStringLiteral("unerwartetes Ende der Daten");
}

// Names are short: a loop beats a call.
inline bool SameBytes(const char* a, const char* b, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// The same as SameBytes, eight bytes at a time where eight are there to
// read before end (a name and its end tag, both in the document).
inline bool SameName(const char* a, const char* b, size_t n, const char* end)
{
    if constexpr (std::endian::native == std::endian::little) {
        while (end - a >= 8 && end - b >= 8) {
            uint64_t x;
            uint64_t y;
            std::memcpy(&x, a, 8);
            std::memcpy(&y, b, 8);
            const uint64_t diff = x ^ y;
            if (n <= 8)
                return n == 8 ? diff == 0 : (diff & ((uint64_t(1) << (8 * n)) - 1)) == 0;
            if (diff != 0)
                return false;
            a += 8;
            b += 8;
            n -= 8;
        }
    }
    return SameBytes(a, b, n);
}

// The end tag at p ("</") of the element named by the ALength bytes at
// AName: the position behind it, or nullptr with the fault and where it is
// (AnAt stands at p for a name that does not match).
[[gnu::always_inline]] inline const char* CheckEndTag(const char* p, const char* end, const char* AName,
                                                      uint32_t ALength, TXmlFault& AFault, const char*& AnAt)
{
    const char* s = p + 2;
    if (size_t(end - s) < ALength || !SameName(s, AName, ALength, end) || IsXmlNameChar(s[ALength])) {
        AFault = TXmlFault::Mismatch;
        return nullptr;
    }
    s += ALength;
    while (IsXmlSpace(*s))
        ++s;
    if (*s != '>') {
        AFault = TXmlFault::EndTag;
        AnAt = s;
        return nullptr;
    }
    return s + 1;
}

bool StartsWith(const char* p, const char* end, std::string_view AText)
{
    return size_t(end - p) >= AText.size() && std::memcmp(p, AText.data(), AText.size()) == 0;
}

// The first AText at or behind p.
const char* FindText(const char* p, const char* end, std::string_view AText)
{
    while (size_t(end - p) >= AText.size()) {
        const char* q = static_cast<const char*>(std::memchr(p, AText[0], size_t(end - p)));
        if (!q || size_t(end - q) < AText.size())
            return nullptr;
        if (std::memcmp(q, AText.data(), AText.size()) == 0)
            return q;
        p = q + 1;
    }
    return nullptr;
}

// Most searches end within a few dozen bytes (the indent before the next
// tag, a short text, an attribute value): two 16-byte probes inline find
// those without a call; memchr takes the rest.
[[gnu::always_inline]] inline const char* FindChar(const char* p, const char* end, char c)
{
    if (p >= end)
        return nullptr;
#ifdef __SSE2__
    if (end - p >= 32) {
        const __m128i wanted = _mm_set1_epi8(c);
        const unsigned first = unsigned(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), wanted)));
        if (first)
            return p + std::countr_zero(first);
        const unsigned second = unsigned(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16)), wanted)));
        if (second)
            return p + 16 + std::countr_zero(second);
        p += 32;
    }
#endif
    return static_cast<const char*>(std::memchr(p, c, size_t(end - p)));
}

const char* SkipDoctype(const char* s, const char* end)
{
    int depth = 0;
    while (s < end) {
        const char c = *s;
        if (c == '"' || c == '\'') {
            const char* q = FindChar(s + 1, end, c);
            if (!q)
                return nullptr;
            s = q + 1;
            continue;
        }
        if (c == '<' && StartsWith(s, end, "<!--")) {
            const char* q = FindText(s + 4, end, "-->");
            if (!q)
                return nullptr;
            s = q + 3;
            continue;
        }
        if (c == '[')
            ++depth;
        else if (c == ']') {
            if (depth == 0)
                return nullptr;
            --depth;
        } else if (c == '>' && depth == 0)
            return s + 1;
        ++s;
    }
    return nullptr;
}

// A comment, CDATA section, processing instruction or document type at p
// ("<!" or "<?"): the position behind it, or nullptr with the fault.
const char* SkipMarkup(const char* p, const char* end, bool ATopLevel, TXmlFault& AFault)
{
    if (p[1] == '?') {
        const char* s = p + 2;
        if (s >= end || !IsXmlNameStart(*s)) {
            AFault = TXmlFault::Instruction;
            return nullptr;
        }
        const char* target = s;
        while (IsXmlNameChar(*s))
            ++s;
        // The declaration belongs before the root element.
        const bool declaration = s - target == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' &&
                                 (target[2] | 0x20) == 'l';
        const char* q = FindText(s, end, "?>");
        if (!q || (declaration && !ATopLevel)) {
            AFault = TXmlFault::Instruction;
            return nullptr;
        }
        return q + 2;
    }
    if (StartsWith(p, end, "<!--")) {
        const char* q = FindText(p + 4, end, "-->");
        if (!q) {
            AFault = TXmlFault::Comment;
            return nullptr;
        }
        return q + 3;
    }
    if (StartsWith(p, end, "<![")) {
        const char* q = StartsWith(p, end, "<![CDATA[") ? FindText(p + 9, end, "]]>") : nullptr;
        if (!q) {
            AFault = TXmlFault::Cdata;
            return nullptr;
        }
        return q + 3;
    }
    if (StartsWith(p, end, "<!-")) {
        AFault = TXmlFault::Comment;
        return nullptr;
    }
    if (StartsWith(p, end, "<!DOCTYPE")) {
        const char* q = ATopLevel ? SkipDoctype(p + 9, end) : nullptr;
        if (!q)
            AFault = TXmlFault::Doctype;
        return q;
    }
    AFault = TXmlFault::Unknown;
    return nullptr;
}

// The name of the start tag at p ('<' and a name start): the position
// behind it.
inline const char* ScanTagName(const char* p, TXmlTag& ATag)
{
    const char* s = SkipClass<XmlNameChar, true>(p + 2);
    ATag.Start = p;
    ATag.NameLength = uint32_t(s - p - 1);
    return s;
}

// The close of a start tag at s ('>' or '/'): the position behind it, or
// nullptr where a '/' is not followed by '>'.
inline const char* TagClose(const char* s, TXmlTag& ATag)
{
    if (*s == '>') {
        ATag.Content = s + 1;
        ATag.Empty = false;
        return s + 1;
    }
    if (s[1] != '>')
        return nullptr;
    ATag.Content = s + 2;
    ATag.Empty = true;
    return s + 2;
}

// The start tag at p ('<' and a name start): the position behind it, or
// nullptr with the fault. Attributes are checked, not kept.
[[gnu::always_inline]] inline const char* ScanStartTag(const char* p, const char* end, TXmlTag& ATag,
                                                       TXmlFault& AFault)
{
    const char* s = ScanTagName(p, ATag);
    for (;;) {
        const char c = *s;
        if (c == '>' || c == '/') {
            const char* after = TagClose(s, ATag);
            if (!after)
                AFault = TXmlFault::StartTag;
            return after;
        }
        if (!IsXmlSpace(c))
            break;
        do
            ++s;
        while (IsXmlSpace(*s));
        if (!IsXmlNameStart(*s)) {
            if (*s == '>' || *s == '/')
                continue;
            break;
        }
        s = SkipClass<XmlNameChar, true>(s + 1);
        while (IsXmlSpace(*s))
            ++s;
        if (*s != '=') {
            AFault = TXmlFault::Attribute;
            return nullptr;
        }
        ++s;
        while (IsXmlSpace(*s))
            ++s;
        if (*s != '"' && *s != '\'') {
            AFault = TXmlFault::Attribute;
            return nullptr;
        }
        const char* q = FindChar(s + 1, end, *s);
        if (!q) {
            AFault = TXmlFault::Attribute;
            return nullptr;
        }
        s = q + 1;
        if (IsXmlNameStart(*s)) {
            AFault = TXmlFault::Attribute;
            return nullptr;
        }
    }
    AFault = TXmlFault::StartTag;
    return nullptr;
}

// Where the value of the attribute AName starts when it stands at p as
// ' AName="', else nullptr. The comparison stops at the first byte that
// differs, at the latest at the NUL behind the document.
inline const char* PlainAttributeValue(const char* p, std::string_view AName)
{
    const size_t n = AName.size();
    if (p[0] != ' ' || !SameBytes(p + 1, AName.data(), n) || p[n + 1] != '=' || p[n + 2] != '"')
        return nullptr;
    return p + n + 3;
}

// The start tag at p ('<' and a name start) of a checked document: its
// name and where it ends, its attributes passed over without a look at
// their structure. nullptr where the tag does not end before the NUL
// behind the document.
[[gnu::always_inline]] inline const char* ScanCheckedStartTag(const char* p, const char* end, TXmlTag& ATag)
{
    const char* s = ScanTagName(p, ATag);
    for (;;) {
        s = SkipClass<XmlTagStop, false>(s);
        const char c = *s;
        if (c == '>' || c == '/')
            return TagClose(s, ATag);
        if (c == 0)
            return nullptr;
        const char* q = FindChar(s + 1, end, c);
        if (!q)
            return nullptr;
        s = q + 1;
    }
}

void AppendUtf8(std::string& ATarget, uint32_t ACode)
{
    if (ACode > 0x10FFFF || (ACode >= 0xD800 && ACode <= 0xDFFF))
        ACode = 0xFFFD;
    if (ACode < 0x80) {
        ATarget.push_back(char(ACode));
    } else if (ACode < 0x800) {
        ATarget.push_back(char(0xC0 | (ACode >> 6)));
        ATarget.push_back(char(0x80 | (ACode & 0x3F)));
    } else if (ACode < 0x10000) {
        ATarget.push_back(char(0xE0 | (ACode >> 12)));
        ATarget.push_back(char(0x80 | ((ACode >> 6) & 0x3F)));
        ATarget.push_back(char(0x80 | (ACode & 0x3F)));
    } else {
        ATarget.push_back(char(0xF0 | (ACode >> 18)));
        ATarget.push_back(char(0x80 | ((ACode >> 12) & 0x3F)));
        ATarget.push_back(char(0x80 | ((ACode >> 6) & 0x3F)));
        ATarget.push_back(char(0x80 | (ACode & 0x3F)));
    }
}

// The reference at p ('&'): appends what it stands for and gives the
// position behind it; a reference that is not one of the known forms stays
// as it is (only its "&" is taken). AnEnded tells a reference to character
// 0, which ends the text where it stands.
const char* Resolve(const char* p, const char* end, std::string& ATarget, bool& AnEnded)
{
    static constexpr struct
    {
        std::string_view Name;
        char Char;
    } named[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&apos;", '\''}, {"&quot;", '"'}};
    if (p + 1 < end && p[1] == '#') {
        const bool hex = p + 2 < end && p[2] == 'x';
        const char* s = p + (hex ? 3 : 2);
        uint32_t code = 0;
        const char* digits = s;
        for (; s < end; ++s) {
            const char c = *s;
            uint32_t v;
            if (c >= '0' && c <= '9')
                v = uint32_t(c - '0');
            else if (hex && c >= 'a' && c <= 'f')
                v = uint32_t(c - 'a' + 10);
            else if (hex && c >= 'A' && c <= 'F')
                v = uint32_t(c - 'A' + 10);
            else
                break;
            code = std::min<uint32_t>(code * (hex ? 16 : 10) + v, 0x110000);
        }
        if (s > digits && s < end && *s == ';') {
            if (code == 0)
                AnEnded = true;
            else
                AppendUtf8(ATarget, code);
            return s + 1;
        }
    } else {
        for (const auto& n : named)
            if (StartsWith(p, end, n.Name)) {
                ATarget.push_back(n.Char);
                return p + n.Name.size();
            }
    }
    ATarget.push_back('&');
    return p + 1;
}

enum : uint8_t { XmlTextStop = 1, XmlAttributeStop = 2, XmlCdataStop = 4 };

// The characters that character data cannot be taken over as it stands
// with: references, CR, and in attribute values tab and LF.
constexpr std::array<uint8_t, 256> XmlStops = [] {
    std::array<uint8_t, 256> stops{};
    stops[size_t('&')] = XmlTextStop | XmlAttributeStop;
    stops[size_t('\r')] = XmlTextStop | XmlAttributeStop | XmlCdataStop;
    stops[size_t('\n')] = XmlAttributeStop;
    stops[size_t('\t')] = XmlAttributeStop;
    return stops;
}();

} // namespace

std::string_view DecodeXmlText(std::string_view AText, TXmlTextKind AKind, std::string& AScratch)
{
    const uint8_t mask = AKind == TXmlTextKind::Attribute ? XmlAttributeStop
                         : AKind == TXmlTextKind::Cdata   ? XmlCdataStop
                                                          : XmlTextStop;
    const char* s = AText.data();
    const char* const q = s + AText.size();
    while (s < q && !(XmlStops[uint8_t(*s)] & mask))
        ++s;
    if (s == q)
        return AText;
    const bool attribute = AKind == TXmlTextKind::Attribute;
    AScratch.assign(AText.data(), s);
    while (s < q) {
        const char c = *s;
        if (!(XmlStops[uint8_t(c)] & mask)) {
            AScratch.push_back(c);
            ++s;
        } else if (c == '&') {
            bool ended = false;
            s = Resolve(s, q, AScratch, ended);
            if (ended)
                break;
        } else if (c == '\r') {
            AScratch.push_back(attribute ? ' ' : '\n');
            s += s + 1 < q && s[1] == '\n' ? 2 : 1;
        } else {
            AScratch.push_back(' ');
            ++s;
        }
    }
    return AScratch;
}

namespace {

bool DeclaresLatin1(const QByteArray& ABytes)
{
    if (!ABytes.startsWith("<?xml"))
        return false;
    const qsizetype close = ABytes.indexOf("?>");
    if (close < 0)
        return false;
    const QByteArray declaration = ABytes.left(close).toLower();
    const qsizetype at = declaration.indexOf("encoding");
    if (at < 0)
        return false;
    qsizetype s = at + 8;
    while (s < declaration.size() && (declaration[s] == ' ' || declaration[s] == '=' || declaration[s] == '\t'))
        ++s;
    if (s >= declaration.size() || (declaration[s] != '"' && declaration[s] != '\''))
        return false;
    const qsizetype end = declaration.indexOf(declaration[s], s + 1);
    const QByteArray value = declaration.mid(s + 1, end - s - 1);
    return value == "latin1" || value == "iso-8859-1";
}

} // namespace

TXmlPullDocument::TXmlPullDocument(QByteArray ADocument) : FBytes(std::move(ADocument))
{
    const auto* d = reinterpret_cast<const uint8_t*>(FBytes.constData());
    const qsizetype n = FBytes.size();
    qsizetype bom = 0;
    std::optional<QStringConverter::Encoding> encoding;
    if (n >= 3 && d[0] == 0xEF && d[1] == 0xBB && d[2] == 0xBF)
        bom = 3;
    else if (n >= 4 && d[0] == 0 && d[1] == 0 && d[2] == 0xFE && d[3] == 0xFF)
        encoding = QStringConverter::Utf32BE, bom = 4;
    else if (n >= 4 && d[0] == 0xFF && d[1] == 0xFE && d[2] == 0 && d[3] == 0)
        encoding = QStringConverter::Utf32LE, bom = 4;
    else if (n >= 2 && d[0] == 0xFE && d[1] == 0xFF)
        encoding = QStringConverter::Utf16BE, bom = 2;
    else if (n >= 2 && d[0] == 0xFF && d[1] == 0xFE)
        encoding = QStringConverter::Utf16LE, bom = 2;
    else if (n >= 4 && d[0] == 0 && d[1] == 0 && d[2] == 0 && d[3] == '<')
        encoding = QStringConverter::Utf32BE;
    else if (n >= 4 && d[0] == '<' && d[1] == 0 && d[2] == 0 && d[3] == 0)
        encoding = QStringConverter::Utf32LE;
    else if (n >= 2 && d[0] == 0 && d[1] == '<')
        encoding = QStringConverter::Utf16BE;
    else if (n >= 2 && d[0] == '<' && d[1] == 0)
        encoding = QStringConverter::Utf16LE;
    else if (DeclaresLatin1(FBytes))
        encoding = QStringConverter::Latin1;
    if (encoding) {
        QStringDecoder decoder(*encoding);
        const QString text = decoder.decode(QByteArrayView(FBytes).sliced(bom));
        FBytes = text.toUtf8();
        bom = 0;
    }
    // A buffer of our own, ending in the NUL that the scans stop at; the
    // memory of removed children goes back to the system only where there
    // is enough of it to matter.
    FBytes.detach();
    FReleasable = FBytes.size() >= (qsizetype(8) << 20);
    FBegin = FBytes.data() + bom;
    const char* end = FBegin + (FBytes.size() - bom);
    const char* nul = static_cast<const char*>(std::memchr(FBegin, 0, size_t(end - FBegin)));
    FEnd = nul ? nul : end;
}

TXmlPullDocument::~TXmlPullDocument() = default;

bool TXmlPullDocument::Check(int64_t& AnOffset, QString& ADescription)
{
    struct TOpen
    {
        const char* Name;
        uint32_t Length;
        uint32_t Entry; // its entry in FElements
    };
    std::vector<TOpen> open;
    FElements.reset();
    FElementCount = FElementCapacity = 0;
    FElementHint = 0;
    // Offsets of 32 bits: a larger document is checked without a table.
    const bool table = FEnd - FBegin < std::ptrdiff_t(UINT32_MAX);
    if (table)
        // Elements take some dozens of bytes each: room for most documents
        // at once, of which only what is filled takes memory.
        FElementCapacity = size_t(FEnd - FBegin) / 32 + 16;
    if (table)
        FElements.reset(new TElement[FElementCapacity]);
    const char* p = FBegin;
    const char* const end = FEnd;
    const auto offset = [this](const char* APos) { return uint32_t(APos - FBegin); };
    TXmlFault fault = TXmlFault::None;
    const char* at = end;
    for (;;) {
        // The bytes a little ahead, so that the scan seldom waits for memory
        // (never past the document's end).
        __builtin_prefetch(p + std::min<std::ptrdiff_t>(1024, end - p));
        if (p >= end || *p != '<') {
            p = FindChar(p, end, '<');
            if (!p) {
                if (!open.empty())
                    fault = TXmlFault::Unclosed;
                break;
            }
        }
        at = p;
        if (p + 1 >= end) {
            fault = open.empty() ? TXmlFault::Unknown : TXmlFault::Unclosed;
            break;
        }
        const char c = p[1];
        if (c == '/') {
            if (open.empty()) {
                fault = TXmlFault::Mismatch;
                break;
            }
            const TOpen& o = open.back();
            p = CheckEndTag(p, end, o.Name, o.Length, fault, at);
            if (!p)
                break;
            if (table) {
                TElement& e = FElements[o.Entry];
                e.End = offset(p);
                e.Next = uint32_t(FElementCount);
            }
            open.pop_back();
        } else if (c == '!' || c == '?') {
            const char* after = SkipMarkup(p, end, open.empty(), fault);
            if (!after)
                break;
            p = after;
        } else if (IsXmlNameStart(c)) {
            TXmlTag tag;
            const char* after = ScanStartTag(p, end, tag, fault);
            if (!after)
                break;
            p = after;
            const uint32_t entry = uint32_t(FElementCount);
            const uint32_t hash = table ? NameHash(tag.Name()) : 0;
            if (tag.Empty) {
                if (table)
                    AddElement() = TElement{offset(tag.Start), offset(after), 0, offset(after), entry + 1,
                                            tag.NameLength | EmptyBit, hash};
                continue;
            }
            // Content that runs straight to an end tag is text.
            const char* next = FindChar(after, end, '<');
            if (next && next + 1 < end && next[1] == '/') {
                // Its end tag is checked here, the stack left as it is.
                at = next;
                p = CheckEndTag(next, end, tag.Start + 1, tag.NameLength, fault, at);
                if (!p)
                    break;
                if (table)
                    AddElement() =
                        TElement{offset(tag.Start), offset(after), offset(next), offset(p), entry + 1, tag.NameLength, hash};
                continue;
            }
            if (table)
                AddElement() = TElement{offset(tag.Start), offset(after), 0, 0, 0, tag.NameLength, hash};
            open.push_back(TOpen{tag.Start + 1, tag.NameLength, entry});
        } else {
            fault = TXmlFault::Unknown;
            break;
        }
    }
    if (fault == TXmlFault::None)
        return true;
    FElements.reset();
    FElementCount = FElementCapacity = 0;
    AnOffset = Offset(at);
    ADescription = FaultText(fault);
    return false;
}

[[gnu::always_inline]] inline TXmlPullDocument::TElement& TXmlPullDocument::AddElement()
{
    if (FElementCount == FElementCapacity)
        GrowElements();
    return FElements[FElementCount++];
}

// Rare: a document of unusually small elements.
[[gnu::noinline]] void TXmlPullDocument::GrowElements()
{
    const size_t capacity = FElementCapacity * 2 + 16;
    std::unique_ptr<TElement[]> elements(new TElement[capacity]);
    if (FElementCount)
        std::memcpy(elements.get(), FElements.get(), FElementCount * sizeof(TElement));
    FElements = std::move(elements);
    FElementCapacity = capacity;
}

[[gnu::always_inline]] inline void TXmlPullDocument::TagAt(uint32_t AnIndex, TXmlTag& ATag) const
{
    const TElement& e = FElements[AnIndex];
    ATag.Start = FBegin + e.Start;
    ATag.Content = FBegin + e.Content;
    ATag.TextEnd = e.TextEnd ? FBegin + e.TextEnd : nullptr;
    ATag.NameLength = e.Name & ~EmptyBit;
    ATag.Empty = (e.Name & EmptyBit) != 0;
    ATag.Index = AnIndex;
}

// The entry of the element that starts at AStart, NoIndex for none.
// Elements are mostly looked up in document order: the entry behind the
// one found last comes first.
uint32_t TXmlPullDocument::IndexOf(const char* AStart) const
{
    if (FElementCount == 0 || AStart < FBegin || AStart >= FEnd)
        return TXmlTag::NoIndex;
    const uint32_t start = uint32_t(AStart - FBegin);
    size_t at = FElementHint;
    if (!(at < FElementCount && FElements[at].Start == start))
        at = size_t(std::lower_bound(FElements.get(), FElements.get() + FElementCount, start,
                                     [](const TElement& e, uint32_t v) { return e.Start < v; }) -
                    FElements.get());
    if (at < FElementCount && FElements[at].Start == start) {
        FElementHint = at + 1;
        return uint32_t(at);
    }
    return TXmlTag::NoIndex;
}

[[gnu::always_inline]] inline void TXmlPullDocument::Classify(TXmlTag& ATag) const
{
    ATag.TextEnd = nullptr;
    if (ATag.Empty || (!FRemoved.empty() && SkipRemoved(ATag.Content) != ATag.Content))
        return;
    const char* next = FindChar(ATag.Content, FEnd, '<');
    if (next && next + 1 < FEnd && next[1] == '/')
        ATag.TextEnd = next;
}

bool TXmlPullDocument::Root(TXmlTag& ARoot) const
{
    const char* p = FBegin;
    for (;;) {
        p = FindChar(p, FEnd, '<');
        if (!p || p + 1 >= FEnd)
            return false;
        const char c = p[1];
        TXmlFault fault;
        if (c == '!' || c == '?') {
            p = SkipMarkup(p, FEnd, true, fault);
            if (!p)
                return false;
            continue;
        }
        if (!IsXmlNameStart(c) || !ScanStartTag(p, FEnd, ARoot, fault))
            return false;
        Classify(ARoot);
        // The first element is the table's first entry.
        ARoot.Index = FElementCount != 0 && FElements[0].Start == uint32_t(p - FBegin) ? 0 : TXmlTag::NoIndex;
        return true;
    }
}

bool TXmlPullDocument::NextChild(const char*& APos, TXmlTag& AChild) const
{
    return NextChildHere(APos, AChild);
}

[[gnu::always_inline]] inline bool TXmlPullDocument::NextChildHere(const char*& APos, TXmlTag& AChild) const
{
    const char* p = APos;
    const char* const end = FEnd;
    for (;;) {
        if (p < end && *p != '<')
            p = FindChar(p, end, '<');
        if (!p || p + 1 >= end)
            break;
        const char c = p[1];
        if (c == '/') {
            APos = p;
            return false;
        }
        if (c == '!' || c == '?') {
            TXmlFault fault;
            p = SkipMarkup(p, end, false, fault);
            if (!p)
                break;
            continue;
        }
        if (!IsXmlNameStart(c) || !ScanCheckedStartTag(p, end, AChild))
            break;
        Classify(AChild);
        APos = p;
        return true;
    }
    APos = end;
    return false;
}

const char* TXmlPullDocument::AfterEndTag(const char* APos) const
{
    if (APos + 2 >= FEnd)
        return FEnd;
    const char* s = APos + 2;
    while (IsXmlNameChar(*s))
        ++s;
    while (IsXmlSpace(*s))
        ++s;
    return s < FEnd ? s + 1 : FEnd;
}

[[gnu::always_inline]] inline const char* TXmlPullDocument::AfterOwnEndTag(const TXmlTag& ATag,
                                                                           const char* APos) const
{
    // The checked document closes each element with its own name.
    const char* s = APos + 2 + ATag.NameLength;
    if (s >= FEnd)
        return AfterEndTag(APos);
    while (IsXmlSpace(*s))
        ++s;
    return *s == '>' ? s + 1 : AfterEndTag(APos);
}

const char* TXmlPullDocument::SkipContent(const char* AContent) const
{
    const char* p = SkipRemoved(AContent);
    const char* const end = FEnd;
    size_t depth = 1;
    for (;;) {
        p = FindChar(p, end, '<');
        if (!p || p + 1 >= end)
            return end;
        const char c = p[1];
        TXmlFault fault;
        if (c == '/') {
            p = AfterEndTag(p);
            if (--depth == 0)
                return p;
            continue;
        }
        if (c == '!' || c == '?') {
            p = SkipMarkup(p, end, false, fault);
            if (!p)
                return end;
            continue;
        }
        TXmlTag tag;
        if (!IsXmlNameStart(c) || !ScanCheckedStartTag(p, end, tag))
            return end;
        if (tag.Empty) {
            p = tag.Content;
        } else {
            ++depth;
            p = SkipRemoved(tag.Content);
        }
    }
}

namespace {

// Appends the child that ends at AnEnd, with its name's hash and whether an
// earlier child has its name.
[[gnu::always_inline]] inline void RecordChild(std::vector<TXmlChild>& AChildren, uint64_t& ANames,
                                               const TXmlTag& ATag, const char* AnEnd, uint32_t AHash)
{
    const uint32_t hash = AHash;
    const uint64_t bit = TXmlPullDocument::NameBit(hash);
    bool repeat = false;
    if (ANames & bit)
        for (const TXmlChild& c : AChildren)
            if (c.Hash == hash && c.Tag.Name() == ATag.Name()) {
                repeat = true;
                break;
            }
    ANames |= bit;
    AChildren.push_back(TXmlChild{ATag, AnEnd, hash, repeat});
}

} // namespace

void TXmlPullDocument::Children(const char*& APos, std::vector<TXmlChild>& AChildren, uint64_t& ANames) const
{
    TXmlTag tag;
    while (NextChildHere(APos, tag)) {
        const char* end = AfterHere(tag);
        RecordChild(AChildren, ANames, tag, end, NameHash(tag.Name()));
        APos = end;
    }
}

const char* TXmlPullDocument::After(const TXmlTag& ATag) const
{
    return AfterHere(ATag);
}

[[gnu::always_inline]] inline const char* TXmlPullDocument::AfterHere(const TXmlTag& ATag) const
{
    if (ATag.Empty)
        return ATag.Content;
    if (ATag.TextEnd)
        return AfterOwnEndTag(ATag, ATag.TextEnd);
    if (ATag.Index < FElementCount)
        return FBegin + FElements[ATag.Index].End;
    if (const uint32_t index = IndexOf(ATag.Start); index != TXmlTag::NoIndex)
        return FBegin + FElements[index].End;
    return SkipContent(ATag.Content);
}

TXmlCursor TXmlPullDocument::ContentOf(const TXmlTag& AParent) const
{
    TXmlCursor cursor;
    cursor.Pos = AParent.Empty ? AParent.Content : SkipRemoved(AParent.Content);
    if (AParent.Index < FElementCount) {
        cursor.Indexed = true;
        cursor.Next = AParent.Index + 1;
        cursor.Stop = FElements[AParent.Index].Next;
    } else if (AParent.Empty) {
        // No children, with a table or without: what follows in the bytes
        // are its siblings.
        cursor.Indexed = true;
    }
    return cursor;
}

bool TXmlPullDocument::NextChild(TXmlCursor& ACursor, TXmlTag& AChild) const
{
    if (!ACursor.Indexed)
        return NextChildHere(ACursor.Pos, AChild);
    if (ACursor.Next >= ACursor.Stop || ACursor.Stop > FElementCount)
        return false;
    TagAt(ACursor.Next, AChild);
    return true;
}

void TXmlPullDocument::Pass(TXmlCursor& ACursor, const TXmlTag& AChild, const char* AnEnd) const
{
    ACursor.Pos = AnEnd;
    if (ACursor.Indexed && AChild.Index < FElementCount)
        ACursor.Next = FElements[AChild.Index].Next;
}

void TXmlPullDocument::PrefetchNextSibling(const TXmlCursor& ACursor, const TXmlTag& AChild) const
{
    if (!ACursor.Indexed || AChild.Index >= FElementCount)
        return;
    const uint32_t next = FElements[AChild.Index].Next;
    if (next < ACursor.Stop)
        PrefetchEntry(next);
}

void TXmlPullDocument::Prefetch(const TXmlTag& AnElement) const
{
    PrefetchEntry(AnElement.Index);
}

void TXmlPullDocument::PrefetchEntry(uint32_t AnIndex) const
{
    if (AnIndex >= FElementCount)
        return;
    // A few kilobytes: the whole of a usual object, the start of a large one.
    constexpr size_t Reach = 4096;
    const TElement& e = FElements[AnIndex];
    const char* entries = reinterpret_cast<const char*>(&FElements[AnIndex]);
    const size_t entryBytes =
        std::min(Reach, (std::min<size_t>(std::max(e.Next, AnIndex + 1), FElementCount) - AnIndex) * sizeof(TElement));
    for (size_t i = 0; i < entryBytes; i += 64)
        __builtin_prefetch(entries + i);
    const char* bytes = FBegin + e.Start;
    const size_t length = std::min<size_t>(Reach, e.End > e.Start ? e.End - e.Start : 0);
    for (size_t i = 0; i < length; i += 64)
        __builtin_prefetch(bytes + i);
}

void TXmlPullDocument::Children(TXmlCursor& ACursor, std::vector<TXmlChild>& AChildren, uint64_t& ANames) const
{
    if (!ACursor.Indexed) {
        Children(ACursor.Pos, AChildren, ANames);
        return;
    }
    const uint32_t stop = std::min<uint32_t>(ACursor.Stop, uint32_t(FElementCount));
    uint32_t i = ACursor.Next;
    while (i < stop) {
        TXmlTag tag;
        TagAt(i, tag);
        const TElement& e = FElements[i];
        ACursor.Pos = FBegin + e.End;
        RecordChild(AChildren, ANames, tag, ACursor.Pos, e.Hash);
        // Next is always behind its own entry: the walk ends.
        i = std::max(e.Next, i + 1);
    }
    ACursor.Next = i;
}

bool TXmlPullDocument::Text(const TXmlTag& ATag, TXmlText& AText, const char*& AnAfter) const
{
    if (ATag.Empty) {
        AnAfter = ATag.Content;
        return false;
    }
    if (ATag.TextEnd) {
        AnAfter = AfterOwnEndTag(ATag, ATag.TextEnd);
        const char* s = ATag.Content;
        while (s < ATag.TextEnd && IsXmlSpace(*s))
            ++s;
        if (s == ATag.TextEnd)
            return false;
        AText = TXmlText{std::string_view(ATag.Content, size_t(ATag.TextEnd - ATag.Content)), TXmlTextKind::Text};
        return true;
    }
    const char* const end = FEnd;
    const char* p = SkipRemoved(ATag.Content);
    bool found = false;
    for (;;) {
        if (p >= end)
            break;
        if (*p != '<') {
            const char* q = FindChar(p, end, '<');
            if (!q)
                q = end;
            if (!found) {
                const char* s = p;
                while (s < q && IsXmlSpace(*s))
                    ++s;
                if (s < q) {
                    AText = TXmlText{std::string_view(p, size_t(q - p)), TXmlTextKind::Text};
                    found = true;
                }
            }
            p = q;
            continue;
        }
        if (p + 1 >= end)
            break;
        const char c = p[1];
        if (c == '/') {
            AnAfter = AfterEndTag(p);
            return found;
        }
        TXmlFault fault;
        if (c == '!' && StartsWith(p, end, "<![CDATA[")) {
            const char* q = FindText(p + 9, end, "]]>");
            if (!q)
                break;
            if (!found) {
                AText = TXmlText{std::string_view(p + 9, size_t(q - p - 9)), TXmlTextKind::Cdata};
                found = true;
            }
            p = q + 3;
            continue;
        }
        if (c == '!' || c == '?') {
            p = SkipMarkup(p, end, false, fault);
            if (!p)
                break;
            continue;
        }
        TXmlTag child;
        if (!IsXmlNameStart(c) || !ScanCheckedStartTag(p, end, child))
            break;
        p = After(child);
    }
    AnAfter = end;
    return found;
}

bool TXmlPullDocument::Attribute(const TXmlTag& ATag, std::string_view AName, TXmlText& AValue) const
{
    bool found = false;
    Attributes(ATag, AName, AValue, found, std::string_view(), AValue, found);
    return found;
}

void TXmlPullDocument::Attributes(const TXmlTag& ATag, std::string_view AName, TXmlText& AValue, bool& AFound,
                                  std::string_view AnOtherName, TXmlText& AnOtherValue, bool& AnOtherFound) const
{
    const char* const end = FEnd;
    const char* s = ATag.Start + 1 + ATag.NameLength;
    AFound = AnOtherFound = false;
    // The form the writer writes first: the two attributes asked for, in
    // that order, each behind one blank and in double quotes.
    if (!AnOtherName.empty() && AName != AnOtherName) {
        const char* value = PlainAttributeValue(s, AName);
        const char* close = value ? FindChar(value, end, '"') : nullptr;
        const char* other = close ? PlainAttributeValue(close + 1, AnOtherName) : nullptr;
        const char* otherClose = other ? FindChar(other, end, '"') : nullptr;
        if (otherClose) {
            AValue = TXmlText{std::string_view(value, size_t(close - value)), TXmlTextKind::Attribute};
            AnOtherValue = TXmlText{std::string_view(other, size_t(otherClose - other)), TXmlTextKind::Attribute};
            AFound = AnOtherFound = true;
            return;
        }
    }
    for (;;) {
        while (IsXmlSpace(*s))
            ++s;
        if (!IsXmlNameStart(*s))
            return;
        const char* name = s;
        while (IsXmlNameChar(*s))
            ++s;
        const std::string_view found(name, size_t(s - name));
        while (IsXmlSpace(*s) || *s == '=')
            ++s;
        if (s >= end || (*s != '"' && *s != '\''))
            return;
        const char* value = s + 1;
        const char* close = FindChar(value, end, *s);
        if (!close)
            return;
        const TXmlText text{std::string_view(value, size_t(close - value)), TXmlTextKind::Attribute};
        if (!AFound && found == AName) {
            AValue = text;
            AFound = true;
        } else if (!AnOtherFound && !AnOtherName.empty() && found == AnOtherName) {
            AnOtherValue = text;
            AnOtherFound = true;
        }
        if (AFound && (AnOtherFound || AnOtherName.empty()))
            return;
        s = close + 1;
    }
}

void TXmlPullDocument::Remove(const char* AFrom, const char* ATo)
{
    // Runs removed earlier inside the new one (lists of the children
    // removed now) go up in it.
    while (!FRemoved.empty() && FRemoved.back().first >= AFrom)
        FRemoved.pop_back();
    if (!FRemoved.empty() && FRemoved.back().second >= AFrom)
        FRemoved.back().second = std::max(FRemoved.back().second, ATo);
    else
        FRemoved.emplace_back(AFrom, ATo);
    ReleasePages(ATo);
}

const char* TXmlPullDocument::SkipRemoved(const char* APos) const
{
    if (FRemoved.empty() || APos < FRemoved.front().first || APos >= FRemoved.back().second)
        return APos;
    auto it = std::upper_bound(FRemoved.begin(), FRemoved.end(), APos,
                               [](const char* p, const std::pair<const char*, const char*>& r) { return p < r.first; });
    if (it == FRemoved.begin())
        return APos;
    --it;
    return APos < it->second ? it->second : APos;
}

void TXmlPullDocument::ReleasePages(const char* ATo)
{
    if (!FReleasable)
        return;
    const char* from = std::max(FRemoved.back().first, FReleased);
    if (const char* stop = platform::ReleasePages(from, ATo); stop != from)
        FReleased = stop;
}

} // namespace platform
