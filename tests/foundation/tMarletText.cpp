/*
 * Checks text reading and writing over a TMarletMemoryStream, comparing exact bytes on one side
 * and decoded text on the other. Input bytes are put into a stream that is rewound before a reader
 * takes it; writers fill a stream whose bytes are compared once the writer is gone or flushed.
 * Readers and writers work on a pointer to a stream the test owns, so the stream is created first.
 * Most tests are tables of cases run through one loop, with SCOPED_TRACE naming the failing row.
 */
#include <gtest/gtest.h>

#include "foundation/MarletIO.h"
#include "foundation/MarletText.h"
#include "support/TestSupport.h"

#include <memory>

using platform::TTextEncoding;
using testsupport::Bytes;

namespace {

std::unique_ptr<TMarletMemoryStream> StreamOf(const QByteArray& bytes)
{
    auto stream = std::make_unique<TMarletMemoryStream>();
    stream->WriteBuffer(bytes.constData(), bytes.size());
    // After writing, the position is at the end; without going back to 0 a reader would find
    // nothing.
    stream->SetPosition(0);
    return stream;
}

// Read delivers one UTF-16 unit per call and false at the end. A character beyond U+FFFF therefore
// arrives in two calls, and its surrogate halves join up again in the string.
QString ReadAll(TMarletTextReader& reader)
{
    QString result;
    char16_t c = 0;
    while (reader.Read(c))
        result.append(QChar(c));
    return result;
}

} // namespace

TEST(MarletText, ReadsEachEncodingWithAndWithoutByteOrderMark)
{
    // Damaged input follows fixed rules. In C3 28 FF 62 the C3 lacks its continuation byte and
    // becomes U+FFFD, 28 is still read as "(", FF becomes another U+FFFD, and 62 is "b". A
    // sequence cut off by the end of the stream is dropped without a replacement: 61 E2 82 gives
    // just "a", and so does a UTF-16 stream with an odd last byte.
    struct Case
    {
        const char* name;
        QByteArray bytes;
        // The encoding asked for. None falls back to Ansi when no mark is found, and a detected
        // mark overrides any request.
        TTextEncoding given;
        bool detect;
        QString text;
        TTextEncoding found;
    } cases[] = {
        {"utf8 mark", Bytes({0xEF, 0xBB, 0xBF, 0xC3, 0xA4}), TTextEncoding::None, true, QStringLiteral("ä"),
         TTextEncoding::UTF8},
        // Without a mark the requested encoding stays.
        {"utf8 asked, no mark", Bytes({0xC3, 0xA4, 0x61}), TTextEncoding::UTF8, true, QStringLiteral("äa"),
         TTextEncoding::UTF8},
        {"ansi default", Bytes({0x80, 0xE4, 0x9F, 0x81}), TTextEncoding::None, true,
         QString::fromUtf8("€äŸ\u0081"), TTextEncoding::Ansi},
        {"mark beats request", Bytes({0xFF, 0xFE, 0x61, 0x00, 0xE4, 0x00}), TTextEncoding::UTF8, true,
         QStringLiteral("aä"), TTextEncoding::UTF16LE},
        {"utf16be mark", Bytes({0xFE, 0xFF, 0x00, 0x61, 0x20, 0xAC}), TTextEncoding::None, true,
         QString::fromUtf8("a€"), TTextEncoding::UTF16BE},
        {"mark not looked for", Bytes({0xEF, 0xBB, 0xBF, 0x61}), TTextEncoding::UTF8, false,
         QString(QChar(0xFEFF)) + QLatin1Char('a'), TTextEncoding::UTF8},
        {"four-byte sequence", Bytes({0xF0, 0x9F, 0x98, 0x80, 0xE2, 0x82, 0xAC}), TTextEncoding::UTF8, false,
         QString::fromUtf8("😀€"), TTextEncoding::UTF8},
        {"broken sequence", Bytes({0xC3, 0x28, 0xFF, 0x62}), TTextEncoding::UTF8, false,
         QString::fromUtf8("\uFFFD(\uFFFDb"), TTextEncoding::UTF8},
        {"truncated at end", Bytes({0x61, 0xE2, 0x82}), TTextEncoding::UTF8, false, QStringLiteral("a"),
         TTextEncoding::UTF8},
        {"odd utf16 byte", Bytes({0x61, 0x00, 0x62}), TTextEncoding::UTF16LE, false, QStringLiteral("a"),
         TTextEncoding::UTF16LE},
        {"short stream", Bytes({0x61}), TTextEncoding::None, true, QStringLiteral("a"), TTextEncoding::Ansi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The buffer size must not affect the result. 4096 holds every case whole, while 3 is less
        // than the four-byte sequence, so a character may not depend on lying in one buffer.
        for (int32_t buffer : {4096, 0, 3}) {
            auto stream = StreamOf(c.bytes);
            TMarletTextReader reader(stream.get(), c.given, c.detect, buffer);
            // Asked before the first Read, so the mark must already have been evaluated by then.
            EXPECT_EQ(reader.Encoding(), c.found);
            EXPECT_EQ(ReadAll(reader), c.text) << "buffer " << buffer;
        }
    }
}

// Because empty lines are skipped, an empty result from ReadLine can stand for the end of the
// text. In "a\r\n\r\nb" all four break characters are passed over at once, and "b" is the second
// line.
TEST(MarletText, ReadLineSkipsEmptyLinesAndTakesAnyBreak)
{
    struct Case
    {
        QString text;
        QStringList lines;
    } cases[] = {
        {QStringLiteral("a\r\n\r\nb"), {QStringLiteral("a"), QStringLiteral("b")}},
        {QStringLiteral("a\rb\nc\r\n"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        {QStringLiteral("\n\n  x \n"), {QStringLiteral("  x ")}},
        {QString(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.text));
        auto stream = StreamOf(c.text.toUtf8());
        TMarletTextReader reader(stream.get(), TTextEncoding::UTF8);
        QStringList lines;
        // Bounds the loop, so a reader that never reports the end fails the comparison and does
        // not hang the test.
        for (int guard = 0; guard < 10; ++guard) {
            const QString line = reader.ReadLine();
            if (line.isEmpty())
                break;
            lines << line;
        }
        EXPECT_EQ(lines, c.lines);
    }
    auto stream = StreamOf(QByteArray("a|b;c"));
    TMarletTextReader reader(stream.get());
    // Each character of the text is a break of its own, not the sequence "|;" as a whole: "a|b;c"
    // falls into three lines.
    reader.SetLineBreak(QStringLiteral("|;"));
    EXPECT_EQ(reader.ReadLine(), QStringLiteral("a"));
    EXPECT_EQ(reader.ReadLine(), QStringLiteral("b"));
    EXPECT_EQ(reader.ReadLine(), QStringLiteral("c"));
    EXPECT_EQ(reader.ReadLine(), QString());
}

// A failed attempt still consumes what it read, including the first character that differs. After
// BEGIN the stream holds ":xyz"; asking for ":xa" takes ":xy" and stops at the "y", so the next
// attempt finds just "z" and the last one nothing.
TEST(MarletText, TryReadStrAndText)
{
    auto stream = StreamOf(QByteArray("BEGIN:xyz"));
    TMarletTextReader reader(stream.get());
    QString read;
    EXPECT_TRUE(reader.TryReadText(QStringLiteral("begin"), read));
    // The comparison ignores case, but the text comes back as it stands in the stream.
    EXPECT_EQ(read, QStringLiteral("BEGIN"));
    EXPECT_FALSE(reader.TryReadStr(QStringLiteral(":xa"), read));
    EXPECT_EQ(read, QStringLiteral(":xy"));
    EXPECT_FALSE(reader.TryReadStr(QStringLiteral("zzz"), read));
    EXPECT_EQ(read, QStringLiteral("z"));
    EXPECT_FALSE(reader.TryReadStr(QStringLiteral("a"), read));
    EXPECT_EQ(read, QString());
}

TEST(MarletText, WritesEachEncodingWithItsMark)
{
    const QString text = QString::fromUtf8("aä€😀");
    // The last character, U+1F600, is the surrogate pair D83D DE00 in UTF-16. Ansi cannot hold it
    // and writes one "?" for each half, hence two, and it has no mark although one is requested.
    struct Case
    {
        TTextEncoding encoding;
        QByteArray bytes;
    } cases[] = {
        {TTextEncoding::UTF8, Bytes({0xEF, 0xBB, 0xBF, 0x61, 0xC3, 0xA4, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80})},
        {TTextEncoding::None, Bytes({0x61, 0xE4, 0x80, '?', '?'})},
        {TTextEncoding::UTF16LE,
         Bytes({0xFF, 0xFE, 0x61, 0x00, 0xE4, 0x00, 0xAC, 0x20, 0x3D, 0xD8, 0x00, 0xDE})},
        {TTextEncoding::UTF16BE,
         Bytes({0xFE, 0xFF, 0x00, 0x61, 0x00, 0xE4, 0x20, 0xAC, 0xD8, 0x3D, 0xDE, 0x00})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.encoding));
        TMarletMemoryStream stream;
        {
            // The inner block destroys the writer before the bytes are compared, so anything it
            // still buffers must have reached the stream by then.
            TMarletTextWriter writer(&stream, c.encoding, true);
            EXPECT_EQ(writer.Encoding(), c.encoding == TTextEncoding::None ? TTextEncoding::Ansi : c.encoding);
            writer.Write(text);
        }
        EXPECT_EQ(stream.ToByteArray(), c.bytes);
        // Ansi output is not read back: it carries no mark to detect, and the two question marks
        // have lost the original character.
        if (c.encoding != TTextEncoding::None) {
            stream.SetPosition(0);
            TMarletTextReader reader(&stream, true);
            EXPECT_EQ(ReadAll(reader), text);
        }
    }
}

// A break goes between lines, not after each one: "a" alone stays "a", while "a" followed by an
// empty line gives "a\r\n". A leading empty line writes nothing itself but still makes the next
// line start with a break.
TEST(MarletText, LinesAreJoinedAndEmptyLinesKept)
{
    struct Case
    {
        const char* name;
        QStringList lines;
        QByteArray bytes;
    } cases[] = {
        {"empty line inside", {QStringLiteral("a"), QString(), QStringLiteral("b")}, "a\r\n\r\nb"},
        {"single line", {QStringLiteral("a")}, "a"},
        {"leading empty line", {QString(), QStringLiteral("a")}, "\r\na"},
        {"trailing empty line", {QStringLiteral("a"), QString()}, "a\r\n"},
        {"nothing", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMarletMemoryStream stream;
        {
            TMarletTextWriter writer(&stream, TTextEncoding::UTF8);
            for (const QString& line : c.lines) {
                if (line.isEmpty())
                    writer.WriteLine();
                else
                    writer.WriteLine(line);
            }
        }
        EXPECT_EQ(stream.ToByteArray(), c.bytes);
    }
    TMarletMemoryStream stream;
    {
        TMarletTextWriter writer(&stream, TTextEncoding::UTF16LE);
        writer.SetLineBreak(QStringLiteral("\n"));
        writer.Write(QString());
        writer.Write(QStringLiteral("x"));
        writer.Write(QStringLiteral("y"));
        // The two WriteLine calls together yield a single break, placed before "z". The result is
        // x, y, line feed and z, four units of two bytes.
        writer.WriteLine(QString());
        writer.WriteLine(QStringLiteral("z"));
        // The writer is still alive at the comparison, so its buffer has to be emptied by hand.
        writer.FlushBuffer();
        // The length is given because the bytes contain zeros; without it the array would end
        // after "x".
        EXPECT_EQ(stream.ToByteArray(), QByteArray("x\0y\0\n\0z\0", 8));
    }
}
