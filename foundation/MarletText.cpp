/*
 * Converts between QString text and bytes in code page 1252, UTF-8 or UTF-16, for whole buffers
 * and step by step over a stream. The reader pulls bytes through ReadByte and decodes one UTF-16
 * unit per Read; line reading and text matching are built on Read, so they share its two
 * carry-over slots, FPushback and FPendingLow. The writer encodes whole strings with EncodeText
 * and sends them through WriteBytes, which turns a short write into an exception. A line break is
 * held back as a flag until more output follows. Both constructors deal with the byte-order mark
 * before any text.
 */
#include "foundation/MarletText.h"

#include "foundation/MarletClasses.h"
#include "foundation/MarletIO.h"
#include "foundation/PlatformStreams.h"

namespace platform {

namespace {

// Code page 1252 from 0x80 to 0x9F; the five unassigned codes map to the
// control characters of the same number, as the system converters do.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

// Only 0x80 to 0x9F needs the table; elsewhere the byte equals the Unicode number. So 0x80 gives
// table entry 0, U+20AC, while 0xE9 gives U+00E9 directly.
char16_t Cp1252ToUnicode(uint8_t byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return Cp1252High[byte - 0x80];
    return char16_t(byte);
}

// Works on single UTF-16 units, so a character stored as a surrogate pair becomes two question
// marks.
uint8_t UnicodeToCp1252(char16_t c)
{
    // The range 0x80 to 0x9F is left out here because the table owns those byte values. U+0081 is
    // still found there, but U+0080 is not in the table and becomes '?'.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return uint8_t(c);
    // The table index gives the byte back: U+2122 is entry 25, so the result is 0x80 + 25 = 0x99.
    for (int i = 0; i < 32; ++i)
        if (Cp1252High[i] == c)
            return uint8_t(0x80 + i);
    return uint8_t('?');
}

QByteArray TextEncodingPreamble(TTextEncoding encoding)
{
    switch (encoding) {
    case TTextEncoding::UTF8:
        return QByteArray("\xEF\xBB\xBF", 3);
    case TTextEncoding::UTF16LE:
        return QByteArray("\xFF\xFE", 2);
    case TTextEncoding::UTF16BE:
        return QByteArray("\xFE\xFF", 2);
    default:
        return QByteArray();
    }
}

QByteArray EncodeText(const QString& text, TTextEncoding encoding)
{
    QByteArray out;
    switch (encoding) {
    case TTextEncoding::UTF8:
        return text.toUtf8();
    case TTextEncoding::UTF16LE:
    case TTextEncoding::UTF16BE: {
        out.reserve(text.size() * 2);
        const bool little = encoding == TTextEncoding::UTF16LE;
        for (QChar c : text) {
            // U+20AC splits into lo 0xAC and hi 0x20, written as AC 20 in little-endian and 20 AC
            // in big-endian order. Surrogates are split the same way, one unit at a time.
            const char lo = char(c.unicode() & 0xFF), hi = char(c.unicode() >> 8);
            out.append(little ? lo : hi);
            out.append(little ? hi : lo);
        }
        return out;
    }
    // None lands here together with Ansi, so a direct caller gets code page 1252 for both.
    default:
        out.reserve(text.size());
        for (QChar c : text)
            out.append(char(UnicodeToCp1252(c.unicode())));
        return out;
    }
}

QString DecodeText(const QByteArray& bytes, TTextEncoding encoding)
{
    switch (encoding) {
    case TTextEncoding::UTF8:
        return QString::fromUtf8(bytes);
    case TTextEncoding::UTF16LE:
    case TTextEncoding::UTF16BE: {
        QString out;
        const bool little = encoding == TTextEncoding::UTF16LE;
        // The bound i + 1 drops an odd last byte: 5 bytes give 2 units. A leading mark is not
        // skipped here but decoded to U+FEFF like any other unit.
        for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
            const uint8_t a = uint8_t(bytes[i]), b = uint8_t(bytes[i + 1]);
            out.append(QChar(char16_t(little ? (b << 8 | a) : (a << 8 | b))));
        }
        return out;
    }
    default: {
        QString out;
        out.reserve(bytes.size());
        for (char c : bytes)
            out.append(QChar(Cp1252ToUnicode(uint8_t(c))));
        return out;
    }
    }
}

} // namespace platform

using platform::TTextEncoding;

namespace {

// Applied in both constructors, so FEncoding never holds None and Encoding() reports Ansi instead.
TTextEncoding Effective(TTextEncoding encoding)
{
    return encoding == TTextEncoding::None ? TTextEncoding::Ansi : encoding;
}

constexpr char16_t ReplacementChar = 0xFFFD;

} // namespace

// ---------------------------------------------------------------------------
// TMarletTextReader

TMarletTextReader::TMarletTextReader(platform::TStream* AStream, bool DoDetectBOM, int32_t ABufferSize)
    : TMarletTextReader(AStream, TTextEncoding::None, DoDetectBOM, ABufferSize)
{
}

TMarletTextReader::TMarletTextReader(platform::TStream* AStream, TTextEncoding AnEncoding, bool DoDetectBOM,
                                     int32_t ABufferSize)
    : FStreamReader(std::make_unique<TMarletStreamReader>(AStream, ABufferSize)),
      FEncoding(Effective(AnEncoding))
{
    // FStreamReader must already exist here, since detection reads through it. A mark that is
    // found overrides AnEncoding.
    if (DoDetectBOM)
        TryReadBOM();
}

// Defined here and not in the header, because the header only forward-declares the stream reader
// and unique_ptr needs the complete type to delete it.
TMarletTextReader::~TMarletTextReader() = default;

bool TMarletTextReader::ReadByte(uint8_t& b)
{
    // The slot is an int so that -1 can mean empty while all byte values from 0 to 255 stay
    // usable.
    if (FPushback >= 0) {
        b = uint8_t(FPushback);
        FPushback = -1;
        return true;
    }
    return FStreamReader->Read(&b, 1) == 1;
}

bool TMarletTextReader::Read(char16_t& C)
{
    // Zero can mean "nothing pending" because a low surrogate is at least 0xDC00.
    if (FPendingLow) {
        C = FPendingLow;
        FPendingLow = 0;
        return true;
    }
    switch (FEncoding) {
    case TTextEncoding::UTF8: {
        uint8_t lead = 0;
        if (!ReadByte(lead))
            return false;
        if (lead < 0x80) {
            C = lead;
            return true;
        }
        int more = 0;
        uint32_t code = 0;
        // Only the second byte of a sequence ever has a narrower range than 0x80 to 0xBF; the lead
        // byte decides which limit moves.
        uint8_t minSecond = 0x80, maxSecond = 0xBF;
        // 0xC0 and 0xC1 are excluded because they could only start overlong forms of ASCII. They,
        // stray continuation bytes and leads above 0xF4 each give one replacement character.
        if (lead >= 0xC2 && lead <= 0xDF) {
            more = 1;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            more = 2;
            code = lead & 0x0F;
            if (lead == 0xE0)
                minSecond = 0xA0; // no overlong forms
            if (lead == 0xED)
                maxSecond = 0x9F; // no encoded surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            more = 3;
            code = lead & 0x07;
            // A smaller second byte would encode a value below 0x10000, which has a shorter form.
            if (lead == 0xF0)
                minSecond = 0x90;
            // F4 8F BF BF is U+10FFFF, the last Unicode character.
            if (lead == 0xF4)
                maxSecond = 0x8F;
        } else {
            C = ReplacementChar;
            return true;
        }
        for (int i = 0; i < more; ++i) {
            uint8_t next = 0;
            if (!ReadByte(next))
                return false;
            const uint8_t lo = i == 0 ? minSecond : 0x80, hi = i == 0 ? maxSecond : 0xBF;
            // The bytes E2 41 give U+FFFD first; 0x41 is kept and comes out as "A" on the next
            // call.
            if (next < lo || next > hi) {
                // The byte may start the next character.
                FPushback = next;
                C = ReplacementChar;
                return true;
            }
            code = code << 6 | (next & 0x3F);
        }
        // U+1F600 leaves 0xF600 after the subtraction: the upper bits 0x3D give 0xD83D now, and
        // the lower bits 0x200 give 0xDE00 on the next call.
        if (code >= 0x10000) {
            code -= 0x10000;
            C = char16_t(0xD800 + (code >> 10));
            FPendingLow = char16_t(0xDC00 + (code & 0x3FF));
        } else {
            C = char16_t(code);
        }
        return true;
    }
    case TTextEncoding::UTF16LE:
    case TTextEncoding::UTF16BE: {
        uint8_t a = 0, b = 0;
        if (!ReadByte(a) || !ReadByte(b))
            return false;
        C = FEncoding == TTextEncoding::UTF16LE ? char16_t(b << 8 | a) : char16_t(a << 8 | b);
        return true;
    }
    default: {
        uint8_t b = 0;
        if (!ReadByte(b))
            return false;
        C = platform::Cp1252ToUnicode(b);
        return true;
    }
    }
}

QString TMarletTextReader::ReadLine()
{
    QString result;
    char16_t c = 0;
    while (Read(c)) {
        // Any single character of FLineBreak ends a line, not the whole sequence. With CR LF, "a"
        // ends at CR, and the LF left in the stream is skipped at the start of the next call, as
        // blank lines are.
        if (FLineBreak.contains(QChar(c))) {
            if (!result.isEmpty())
                break;
            continue;
        }
        result.append(QChar(c));
    }
    return result;
}

void TMarletTextReader::TryReadBOM()
{
    // Carry-over from earlier reads belongs to the old position and would otherwise surface after
    // the reposition below.
    FPushback = -1;
    FPendingLow = 0;
    // Up to four bytes are read ahead, so the start is remembered to return to it, or to the first
    // byte after the mark.
    const int64_t start = FStreamReader->Position();
    uint8_t bytes[4] = {0, 0, 0, 0};
    const int32_t got = FStreamReader->Read(bytes, 4);
    struct Mark
    {
        TTextEncoding encoding;
        int length;
        uint8_t b[3];
    };
    static const Mark marks[] = {{TTextEncoding::UTF8, 3, {0xEF, 0xBB, 0xBF}},
                                 {TTextEncoding::UTF16LE, 2, {0xFF, 0xFE, 0}},
                                 {TTextEncoding::UTF16BE, 2, {0xFE, 0xFF, 0}}};
    for (const Mark& m : marks) {
        if (got < m.length)
            continue;
        bool match = true;
        for (int i = 0; i < m.length; ++i)
            match = match && bytes[i] == m.b[i];
        if (match) {
            FEncoding = m.encoding;
            FStreamReader->SetPosition(start + m.length);
            FPendingLow = 0;
            return;
        }
    }
    // Without a mark the encoding asked for stays.
    FStreamReader->SetPosition(start);
}

// Characters read are consumed even on failure: matching "abc" against "abX" returns false with
// "abX" in StrRead and the reader past the X. An empty Str succeeds without reading.
bool TMarletTextReader::TryRead(const QString& Str, QString& StrRead, bool IgnoreCase)
{
    StrRead.clear();
    // Folds only ASCII capitals, on both sides of the comparison, so accented letters must match
    // exactly.
    auto lower = [IgnoreCase](char16_t c) {
        return IgnoreCase && c >= 'A' && c <= 'Z' ? char16_t(c + 32) : c;
    };
    for (QChar expected : Str) {
        char16_t c = 0;
        if (!Read(c))
            return false;
        StrRead.append(QChar(c));
        if (lower(c) != lower(expected.unicode()))
            return false;
    }
    return true;
}

bool TMarletTextReader::TryReadStr(const QString& Str, QString& StrRead)
{
    return TryRead(Str, StrRead, false);
}

bool TMarletTextReader::TryReadText(const QString& Text, QString& TextRead)
{
    return TryRead(Text, TextRead, true);
}

// ---------------------------------------------------------------------------
// TMarletTextWriter

TMarletTextWriter::TMarletTextWriter(platform::TStream* AStream, bool DoWriteBOM, int32_t ABufferSize)
    : TMarletTextWriter(AStream, TTextEncoding::None, DoWriteBOM, ABufferSize)
{
}

TMarletTextWriter::TMarletTextWriter(platform::TStream* AStream, TTextEncoding AnEncoding, bool DoWriteBOM,
                                     int32_t ABufferSize)
    : FStreamWriter(std::make_unique<TMarletStreamWriter>(AStream, ABufferSize)),
      FEncoding(Effective(AnEncoding))
{
    if (DoWriteBOM)
        WriteBOM();
}

TMarletTextWriter::~TMarletTextWriter() = default;

void TMarletTextWriter::WriteBytes(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return;
    if (FStreamWriter->Write(bytes.constData(), int32_t(bytes.size())) != int32_t(bytes.size()))
        throw EMarletWriterError();
}

void TMarletTextWriter::Write(const QString& S)
{
    // An empty text leaves a pending break pending, so it does not count as the start of a new
    // line.
    if (S.isEmpty())
        return;
    if (FLineEndPending) {
        // Cleared before writing, so an exception from WriteBytes does not make a later call
        // repeat the break.
        FLineEndPending = false;
        // FLineBreak is read at this moment, so changing it between two lines also affects the
        // break of the line already written.
        WriteBytes(platform::EncodeText(FLineBreak, FEncoding));
    }
    WriteBytes(platform::EncodeText(S, FEncoding));
}

void TMarletTextWriter::WriteLine(const QString& S)
{
    // Write returns early on an empty text, so going through it would lose the break owed to the
    // previous line and with it the blank line.
    if (S.isEmpty()) {
        WriteLine();
        return;
    }
    Write(S);
    FLineEndPending = true;
}

void TMarletTextWriter::WriteLine()
{
    // An empty line after another line: the break that ends the previous
    // line is due now, and this line's own break stays pending.
    if (FLineEndPending)
        WriteBytes(platform::EncodeText(FLineBreak, FEncoding));
    FLineEndPending = true;
}

// Writes at the current position and ignores a pending break, so it belongs before the first text.
void TMarletTextWriter::WriteBOM()
{
    WriteBytes(platform::TextEncodingPreamble(FEncoding));
}

// A pending line break is only a flag, not buffered bytes, so flushing does not write it.
void TMarletTextWriter::FlushBuffer()
{
    FStreamWriter->FlushBuffer();
}
