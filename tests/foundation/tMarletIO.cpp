/*
 * Checks the binary readers and writers: the exact bytes of each value, reading them back,
 * buffering, positions, short data and short writes, and the memory streams beneath. Written runs
 * a callback on an unbuffered writer and returns the bytes, and ReaderOver puts a reader on such
 * bytes, so many tests are a pair of the two. Values carry no type mark, so reads have to follow
 * the order of the writes. Variable-length values start with a 32-bit count. A buffered writer or
 * reader settles with its stream when flushed or destroyed, which is why many tests end it in an
 * inner block before looking at the stream.
 */
#include <gtest/gtest.h>

#include "foundation/MarletIO.h"
#include "foundation/PlatformErrors.h"
#include "foundation/PlatformGraphics.h"
#include "tests/support/TestSupport.h"

#include <QPainter>

#include <cmath>
#include <functional>
#include <limits>

using testsupport::Bytes;

namespace {

// The bytes that one write call leaves in an unbuffered stream writer.
QByteArray Written(const std::function<void(TMarletWriter&)>& write)
{
    TMarletMemoryStream stream;
    {
        // Buffer size 0 passes each value straight to the stream. The block ends the writer before
        // the bytes are copied out.
        TMarletStreamWriter writer(&stream, 0);
        write(writer);
    }
    return stream.ToByteArray();
}

// Holds a stream together with its reader. The reader is declared last and so destroyed first,
// which it needs, because a buffered reader sets the stream position back when it ends.
struct ReaderOver
{
    explicit ReaderOver(const QByteArray& bytes, int32_t bufferSize = 0)
    {
        stream.WriteBuffer(bytes.constData(), bytes.size());
        // Writing leaves the position at the end, so without this step the reader would find
        // nothing to read.
        stream.SetPosition(0);
        reader = std::make_unique<TMarletStreamReader>(&stream, bufferSize);
    }
    TMarletMemoryStream stream;
    std::unique_ptr<TMarletStreamReader> reader;
};

// A stream that takes at most Limit bytes per write, or delivers at most
// Limit bytes in all.
class TStingyStream : public TMarletMemoryStream
{
public:
    explicit TStingyStream(int32_t limit) : FLimit(limit) {}
    // Reports the smaller count without any error, so it is up to the writer above to notice that
    // 3 of 4 bytes were taken.
    int32_t Write(const void* Buffer, int32_t Count) override
    {
        return TMarletMemoryStream::Write(Buffer, std::min(Count, FLimit));
    }

private:
    int32_t FLimit;
};

// A reader that cannot tell how much is left, as a socket.
class TUnsizedReader : public TMarletReader
{
public:
    explicit TUnsizedReader(const QByteArray& bytes) : FBytes(bytes) {}
    bool CanRead() override { return FPos < FBytes.size(); }
    // Delivers what is left when less than Count remains, and 0 at the end. The result is never
    // above Count, so the cast to 32 bits loses nothing.
    int32_t Read(void* Buf, int32_t Count) override
    {
        const int32_t n = int32_t(std::min<qsizetype>(Count, FBytes.size() - FPos));
        std::memcpy(Buf, FBytes.constData() + FPos, size_t(n));
        FPos += n;
        return n;
    }
    // Public so that a test can see how many bytes a failed read has consumed.
    qsizetype FPos = 0;

private:
    QByteArray FBytes;
};

} // namespace

TEST(MarletIO, ValueBytes)
{
    TGUID guid;
    // Each byte of the GUID is different, so a swapped pair would show. Data1 to Data3 are stored
    // low byte first, while Data4 keeps its order.
    guid.Data1 = 0x00112233;
    guid.Data2 = 0x4455;
    guid.Data3 = 0x6677;
    const uint8_t d4[8] = {0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
    std::memcpy(guid.Data4, d4, 8);

    // Numbers are stored low byte first: -300 is 0xFED4 and gives D4 FE. Currency is an integer
    // with four decimal places, so 1.5 is 15000, or 0x3A98, and gives 98 3A.
    const struct
    {
        const char* what;
        // Each callback writes one value to a fresh stream, so a row does not depend on the rows
        // before it.
        std::function<void(TMarletWriter&)> write;
        // String counts are in UTF-16 units, so a surrogate pair counts 2, while UTF-8 counts
        // bytes, so "ä" also counts 2. ANSI text takes one byte for each character here, with '€'
        // as 0x80. A string list is one string in which each line ends with CR LF: "a" and "" make
        // 1 + 2 + 2 = 5 units.
        QByteArray bytes;
    } cases[] = {
        {"Boolean true", [](TMarletWriter& w) { w.WriteBoolean(true); }, Bytes({1})},
        {"Boolean false", [](TMarletWriter& w) { w.WriteBoolean(false); }, Bytes({0})},
        {"Byte", [](TMarletWriter& w) { w.WriteByte(0xAB); }, Bytes({0xAB})},
        {"ShortInt", [](TMarletWriter& w) { w.WriteShortInt(-2); }, Bytes({0xFE})},
        {"Char", [](TMarletWriter& w) { w.WriteChar(u'€'); }, Bytes({0xAC, 0x20})},
        {"Word", [](TMarletWriter& w) { w.WriteWord(0xBEEF); }, Bytes({0xEF, 0xBE})},
        {"SmallInt", [](TMarletWriter& w) { w.WriteSmallInt(-300); }, Bytes({0xD4, 0xFE})},
        {"LongWord", [](TMarletWriter& w) { w.WriteLongWord(0xFFFFFFFEu); }, Bytes({0xFE, 0xFF, 0xFF, 0xFF})},
        {"LongInt", [](TMarletWriter& w) { w.WriteLongInt(-2); }, Bytes({0xFE, 0xFF, 0xFF, 0xFF})},
        {"Color", [](TMarletWriter& w) { w.WriteColor(0x00332211); }, Bytes({0x11, 0x22, 0x33, 0x00})},
        {"Int64", [](TMarletWriter& w) { w.WriteInt64(int64_t(1) << 40); }, Bytes({0, 0, 0, 0, 0, 1, 0, 0})},
        {"Single", [](TMarletWriter& w) { w.WriteSingle(1.0f); }, Bytes({0, 0, 0x80, 0x3F})},
        {"Double", [](TMarletWriter& w) { w.WriteDouble(-2.0); }, Bytes({0, 0, 0, 0, 0, 0, 0, 0xC0})},
        {"DateTime", [](TMarletWriter& w) { w.WriteDateTime(1.5); }, Bytes({0, 0, 0, 0, 0, 0, 0xF8, 0x3F})},
        // x87: 64-bit significand with the integer bit, then sign and 15-bit exponent.
        {"Extended 1", [](TMarletWriter& w) { w.WriteExtended(1.0L); }, Bytes({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F})},
        {"Extended -3", [](TMarletWriter& w) { w.WriteExtended(-3.0L); },
         Bytes({0, 0, 0, 0, 0, 0, 0, 0xC0, 0x00, 0xC0})},
        {"Extended 0", [](TMarletWriter& w) { w.WriteExtended(0.0L); }, Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"Comp", [](TMarletWriter& w) { w.WriteComp(-1); }, Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})},
        {"Currency 1.5", [](TMarletWriter& w) { w.WriteCurrency(CurrencyFromAmount(1.5L)); },
         Bytes({0x98, 0x3A, 0, 0, 0, 0, 0, 0})},
        {"Guid", [&](TMarletWriter& w) { w.WriteGuid(guid); },
         Bytes({0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF})},
        {"String abc", [](TMarletWriter& w) { w.WriteString(QStringLiteral("abc")); },
         Bytes({3, 0, 0, 0, 0x61, 0, 0x62, 0, 0x63, 0})},
        {"String empty", [](TMarletWriter& w) { w.WriteString(QString()); }, Bytes({0, 0, 0, 0})},
        {"String surrogate pair", [](TMarletWriter& w) { w.WriteString(QString::fromUtf8("\xF0\x9F\x98\x80")); },
         Bytes({2, 0, 0, 0, 0x3D, 0xD8, 0x00, 0xDE})},
        {"Utf8String", [](TMarletWriter& w) { w.WriteUtf8String(QStringLiteral("ä").toUtf8()); },
         Bytes({2, 0, 0, 0, 0xC3, 0xA4})},
        {"AnsiString", [](TMarletWriter& w) { w.WriteAnsiString(QStringLiteral("ä€")); }, Bytes({2, 0, 0, 0, 0xE4, 0x80})},
        {"Strings", [](TMarletWriter& w) { w.WriteStrings({QStringLiteral("a"), QStringLiteral("")}); },
         Bytes({5, 0, 0, 0, 'a', 0, 13, 0, 10, 0, 13, 0, 10, 0})},
        {"Signature", [](TMarletWriter& w) { w.WriteSignature("ZET6"); }, Bytes({'Z', 'E', 'T', '6'})},
        {"Binary", [](TMarletWriter& w) {
             // The position of this stream is at its end after the write, yet both bytes are
             // expected, so WriteBinary takes the whole content and not just the part behind the
             // position.
             TMarletMemoryStream m;
             m.WriteBuffer("\x01\x02", 2);
             w.WriteBinary(&m);
         }, Bytes({2, 0, 0, 0, 1, 2})},
        {"Binary nil", [](TMarletWriter& w) { w.WriteBinary(nullptr); }, Bytes({0, 0, 0, 0})},
        {"Graphic nil", [](TMarletWriter& w) { w.WriteGraphic(nullptr); }, Bytes({0, 0, 0, 0})},
        {"Brush", [](TMarletWriter& w) { w.WriteBrush({0x000000FF, 6}); }, Bytes({0xFF, 0, 0, 0, 6})},
        {"Pen", [](TMarletWriter& w) { w.WritePen({0x00010203, 14, 2, -1}); },
         Bytes({3, 2, 1, 0, 14, 2, 0xFF, 0xFF, 0xFF, 0xFF})},
        {"Font", [](TMarletWriter& w) { w.WriteFont({QStringLiteral("A"), 5, 9, 0x0B}); },
         Bytes({1, 0, 0, 0, 'A', 0, 5, 0, 0, 0, 9, 0, 0, 0, 0x0B})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Written(c.write), c.bytes);
    }
}

TEST(MarletIO, ValuesReadBack)
{
    TGUID guid;
    guid.Data1 = 0xDEADBEEF;
    guid.Data4[7] = 9;
    // The reads below must keep to this order. One value read with the wrong width would shift
    // each value after it.
    const QByteArray bytes = Written([&](TMarletWriter& w) {
        w.WriteBoolean(true);
        w.WriteByte(250);
        w.WriteShortInt(-100);
        w.WriteChar(u'ü');
        w.WriteWord(65535);
        w.WriteSmallInt(-32768);
        w.WriteLongWord(4294967295u);
        w.WriteLongInt(INT32_MIN);
        // This is 0xFF00000F as a signed number, so the top byte of a colour has to survive as
        // well.
        w.WriteColor(-16777201);
        w.WriteInt64(INT64_MIN);
        w.WriteSingle(-0.25f);
        w.WriteDouble(M_PI);
        w.WriteDateTime(45292.5);
        // One third has no exact binary form, and the comparison below is exact, so the full
        // precision of the stored format has to come back.
        w.WriteExtended(1.0L / 3.0L);
        w.WriteExtended(-std::numeric_limits<long double>::infinity());
        w.WriteComp(123456789012345);
        w.WriteCurrency(-15000);
        w.WriteGuid(guid);
        w.WriteString(QStringLiteral("Größe"));
        w.WriteAnsiString(QStringLiteral("Maß"));
        w.WriteUtf8String("\xF0\x9F\x98\x80");
        w.WriteStrings({QStringLiteral("eins"), QStringLiteral(""), QStringLiteral("drei")});
        w.WriteFont({QStringLiteral("Tahoma"), 0x00FF00, 8, 3});
    });
    // An eight-byte value never fits into seven bytes, so reading one has to join the rest of one
    // buffer with the start of the next.
    ReaderOver in(bytes, 7); // a small buffer that refills inside values
    TMarletReader& r = *in.reader;
    EXPECT_TRUE(r.ReadBoolean());
    EXPECT_EQ(r.ReadByte(), 250);
    EXPECT_EQ(r.ReadShortInt(), -100);
    EXPECT_EQ(r.ReadChar(), u'ü');
    EXPECT_EQ(r.ReadWord(), 65535);
    EXPECT_EQ(r.ReadSmallInt(), -32768);
    EXPECT_EQ(r.ReadLongWord(), 4294967295u);
    EXPECT_EQ(r.ReadLongInt(), INT32_MIN);
    EXPECT_EQ(r.ReadColor(), -16777201);
    EXPECT_EQ(r.ReadInt64(), INT64_MIN);
    EXPECT_EQ(r.ReadSingle(), -0.25f);
    EXPECT_EQ(r.ReadDouble(), M_PI);
    EXPECT_EQ(r.ReadDateTime(), 45292.5);
    EXPECT_EQ(r.ReadExtended(), 1.0L / 3.0L);
    EXPECT_EQ(r.ReadExtended(), -std::numeric_limits<long double>::infinity());
    EXPECT_EQ(r.ReadComp(), 123456789012345);
    EXPECT_EQ(CurrencyToAmount(r.ReadCurrency()), -1.5L);
    EXPECT_EQ(r.ReadGuid(), guid);
    EXPECT_EQ(r.ReadString(), QStringLiteral("Größe"));
    EXPECT_EQ(r.ReadAnsiString(), QStringLiteral("Maß"));
    EXPECT_EQ(r.ReadUtf8String(), QByteArray("\xF0\x9F\x98\x80"));
    // The old entry shows that ReadStrings replaces what is in the list and does not append to it.
    QStringList list{QStringLiteral("alt")};
    EXPECT_EQ(r.ReadStrings(list), (QStringList{QStringLiteral("eins"), QString(), QStringLiteral("drei")}));
    EXPECT_EQ(r.ReadFont(), (platform::TFont{QStringLiteral("Tahoma"), 0x00FF00, 8, 3}));
    // With nothing left over, the reads have consumed exactly the bytes that were written.
    EXPECT_FALSE(r.CanRead());
}

TEST(MarletIO, ReadBooleanAndStringsEdgeCases)
{
    // A byte other than 0 counts as true, not just the 1 that the writer produces.
    EXPECT_TRUE(ReaderOver(Bytes({7})).reader->ReadBoolean());
    // A count of 0 or below is an empty value and reads nothing more.
    ReaderOver negative(Bytes({0xFF, 0xFF, 0xFF, 0xFF, 'x'}));
    EXPECT_EQ(negative.reader->ReadString(), QString());
    EXPECT_EQ(negative.reader->ReadByte(), 'x');

    // CR, LF and CR LF each end a line, and a break at the very end opens no further line. In the
    // last row the first CR LF ends "c" and the second ends an empty line, which gives four lines.
    const struct
    {
        QString text;
        QStringList lines;
    } texts[] = {
        {QString(), {}},
        {QStringLiteral("a"), {QStringLiteral("a")}},
        {QStringLiteral("a\r\n"), {QStringLiteral("a")}},
        {QStringLiteral("a\nb\rc\r\n\r\n"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QString()}},
    };
    for (const auto& t : texts) {
        SCOPED_TRACE(t.text.toStdString());
        ReaderOver in(Written([&](TMarletWriter& w) { w.WriteString(t.text); }));
        EXPECT_EQ(in.reader->ReadStrings(), t.lines);
    }
}

TEST(MarletIO, ShortDataRaisesBeforeAllocating)
{
    // The counts promise more than the data holds. Five UTF-16 units need 10 bytes where 6 are
    // left, and 2^30 units need 2^31 bytes, one more than a signed 32-bit size can hold. A
    // signature that is cut short raises too, unlike one that is complete but different, which
    // just returns false.
    const struct
    {
        const char* what;
        QByteArray bytes;
        std::function<void(TMarletReader&)> read;
    } cases[] = {
        {"Int32 from 3 bytes", Bytes({1, 2, 3}), [](TMarletReader& r) { r.ReadLongInt(); }},
        {"Extended from 9 bytes", Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9}), [](TMarletReader& r) { r.ReadExtended(); }},
        {"Guid from 15 bytes", QByteArray(15, 'x'), [](TMarletReader& r) { r.ReadGuid(); }},
        {"String count 5, 6 bytes left", Bytes({5, 0, 0, 0, 1, 0, 2, 0, 3, 0}), [](TMarletReader& r) { r.ReadString(); }},
        {"String count 2^30", Bytes({0, 0, 0, 0x40, 'a', 0}), [](TMarletReader& r) { r.ReadString(); }},
        {"Utf8 count beyond", Bytes({0xFF, 0xFF, 0xFF, 0x7F, 'a'}), [](TMarletReader& r) { r.ReadUtf8String(); }},
        {"Ansi count beyond", Bytes({3, 0, 0, 0, 'a'}), [](TMarletReader& r) { r.ReadAnsiString(); }},
        {"Binary count beyond", Bytes({0, 0, 0, 0x10}), [](TMarletReader& r) { r.ReadBinary(); }},
        {"Graphic count beyond", Bytes({9, 0, 0, 0}), [](TMarletReader& r) { r.ReadGraphic(platform::TGraphicClass::Bitmap); }},
        {"Signature longer than data", Bytes({'Z', 'E'}), [](TMarletReader& r) { r.ReadSignature("ZET6"); }},
        {"Font cut in the name", Bytes({4, 0, 0, 0, 'A', 0}), [](TMarletReader& r) { r.ReadFont(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Data that is too short must give the same error with and without a buffer, since the two
        // settings fetch bytes in different ways.
        for (int32_t buffer : {0, 4096}) {
            ReaderOver in(c.bytes, buffer);
            try {
                c.read(*in.reader);
                ADD_FAILURE() << "no error";
            } catch (const EMarletReaderError& e) {
                EXPECT_EQ(e.Message(), QStringLiteral("Es konnten nicht alle Daten gelesen werden."));
            }
        }
    }
}

TEST(MarletIO, UnsizedSourceReadsLargeCountsInPieces)
{
    // A count far beyond the data: the reader allocates only what arrives.
    TUnsizedReader huge(Bytes({0xFF, 0xFF, 0xFF, 0x3F, 'a', 0, 'b', 0}));
    // -1 means that the amount left is unknown, so a count cannot be checked against it in
    // advance.
    EXPECT_EQ(huge.RemainingBytes(), -1);
    // The count asks for 0x3FFFFFFF units, or 2147483646 bytes, while four bytes follow it. The
    // error must come from running out of data, not from a failed allocation.
    EXPECT_THROW(huge.ReadString(), EMarletReaderError);
    // A count for more than 1 GiB is refused before anything is read.
    TUnsizedReader absurd(Bytes({0xFF, 0xFF, 0xFF, 0x7F, 'a', 0}));
    EXPECT_THROW(absurd.ReadCount(4), EMarletReaderError);
    // The four bytes of the count are used up, and the two behind it are untouched.
    EXPECT_EQ(absurd.FPos, 4);

    // 3 << 20 is 3145728 characters, or 6291456 bytes. A long but honest count must still arrive
    // complete from a source of unknown size.
    QByteArray big = Written([](TMarletWriter& w) { w.WriteString(QString(3 << 20, u'z')); });
    TUnsizedReader ok(big);
    EXPECT_EQ(ok.ReadString(), QString(3 << 20, u'z'));
    TUnsizedReader binary(Bytes({3, 0, 0, 0, 7, 8, 9}));
    const auto stream = binary.ReadBinary();
    EXPECT_EQ(stream->ToByteArray(), Bytes({7, 8, 9}));
    // The stream is handed over at its start, so the caller can read without moving it first.
    EXPECT_EQ(stream->Position(), 0);
}

TEST(MarletIO, SignatureComparesAndConsumes)
{
    ReaderOver in(Bytes({'Z', 'E', 'T', '5', 'Z', 'E', 'T', '6'}));
    EXPECT_FALSE(in.reader->ReadSignature("ZET6"));
    // A signature that does not match is consumed all the same. The next call therefore starts at
    // byte 4 and finds the right one; a caller that wants to try another signature on the same
    // bytes has to move back itself.
    EXPECT_EQ(in.reader->Position(), 4);
    EXPECT_TRUE(in.reader->ReadSignature("ZET6"));
    // An empty signature matches without reading, so the position stays at 8 even though the data
    // is at its end.
    EXPECT_TRUE(in.reader->ReadSignature(QByteArray()));
    EXPECT_EQ(in.reader->Position(), 8);
}

TEST(MarletIO, ShortWriteRaises)
{
    TStingyStream stingy(3);
    TMarletStreamWriter direct(&stingy, 0);
    // Four bytes are offered and three are taken. Without a buffer the error reaches the very call
    // that wrote the value.
    EXPECT_THROW(direct.WriteLongInt(1), EMarletWriterError);
    EXPECT_THROW(direct.WriteBinary("abcdef", 6), EMarletWriterError);

    TStingyStream stingy2(3);
    TMarletStreamWriter buffered(&stingy2, 16);
    // This succeeds because four bytes fit into the buffer of 16. The short write comes to light
    // at the flush, so an error in a buffered writer can belong to a much earlier value.
    buffered.WriteLongInt(1);
    try {
        buffered.FlushBuffer();
        FAIL();
    } catch (const EMarletStreamWriterError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Es konnten nicht alle Daten geschrieben werden."));
    }
}

TEST(MarletIO, BufferedWriterHandsOnFullBuffers)
{
    TMarletMemoryStream stream;
    {
        TMarletStreamWriter writer(&stream, 4096);
        const QByteArray data(5000, 'q');
        writer.WriteSignature(data);
        // 5000 bytes fill the buffer once. The first 4096 go on to the stream and 904 wait, while
        // Position counts both parts.
        EXPECT_EQ(stream.Size(), 4096);
        EXPECT_EQ(writer.Position(), 5000);
    }
    // Ending the writer hands over the waiting 904 bytes.
    EXPECT_EQ(stream.Size(), 5000);

    // Many small values: the stream only ever sees whole buffers until the end.
    TMarletMemoryStream small;
    {
        TMarletStreamWriter writer(&small, 64);
        // Sixteen values of four bytes fill one buffer, so the stream grows by 64 at each
        // sixteenth value. 4000 bytes are 62 full buffers and 32 bytes, and those 32 arrive when
        // the writer ends.
        for (int32_t i = 0; i < 1000; ++i) {
            writer.WriteLongInt(i);
            EXPECT_EQ(small.Size() % 64, 0);
            EXPECT_EQ(writer.Position(), 4 * (i + 1));
        }
    }
    ASSERT_EQ(small.Size(), 4000);
    ReaderOver in(small.ToByteArray(), 64);
    for (int32_t i = 0; i < 1000; ++i)
        ASSERT_EQ(in.reader->ReadLongInt(), i);
    EXPECT_EQ(in.reader->Position(), 4000);
}

TEST(MarletIO, MovingWriterPositionBackKeepsBytesBehind)
{
    // Reserve a count, write the data, go back to patch the count, go on at the end.
    for (int32_t buffer : {0, 64, 4096}) {
        SCOPED_TRACE(buffer);
        TMarletMemoryStream stream;
        {
            TMarletStreamWriter writer(&stream, buffer);
            writer.WriteLongInt(0);
            writer.WriteString(QStringLiteral("abcdefghij"));
            // The end is at 28: 4 bytes for the reserved number, 4 for the string count and 20 for
            // ten characters. It has to be kept, as moving back loses it.
            const int64_t end = writer.Position();
            // With the buffer of 4096 these 28 bytes have not filled it once, so they must survive
            // the jump even though no full buffer was handed on. The patch may replace the first
            // four bytes and nothing behind them.
            writer.SetPosition(0);
            writer.WriteLongInt(int32_t(end));
            writer.SetPosition(end);
            writer.WriteByte(0xEE);
        }
        ASSERT_EQ(stream.Size(), 4 + 4 + 20 + 1);
        ReaderOver in(stream.ToByteArray());
        EXPECT_EQ(in.reader->ReadLongInt(), 28);
        EXPECT_EQ(in.reader->ReadString(), QStringLiteral("abcdefghij"));
        EXPECT_EQ(in.reader->ReadByte(), 0xEE);
    }
    // Going back and freeing the writer keeps what was behind the new point.
    TMarletMemoryStream stream;
    {
        TMarletStreamWriter writer(&stream, 4096);
        writer.WriteSignature("12345678");
        writer.SetPosition(2);
        // Replaces the '3' at position 2. The five characters behind it stay, although the writer
        // ends at position 3 and never returns to the end.
        writer.WriteSignature("x");
        EXPECT_EQ(writer.Position(), 3);
    }
    EXPECT_EQ(stream.ToByteArray(), QByteArray("12x45678"));
}

TEST(MarletIO, PositionsAre64Bit)
{
    // 5368709120 is above 2^32; cut to 32 bits it would become 1073741824, so a narrow field
    // anywhere on the way would show.
    const int64_t far = int64_t(5) << 30;
    TMarletMemoryStream stream;
    TMarletStreamWriter writer(&stream, 4096);
    writer.SetPosition(far);
    EXPECT_EQ(writer.Position(), far);
    TMarletStreamReader reader(&stream, 4096);
    reader.SetPosition(far + 3);
    EXPECT_EQ(reader.Position(), far + 3);
    // The stream is empty and the reader stands far behind its end. What remains is then 0 and not
    // a negative number, which would be confused with an unknown size.
    EXPECT_EQ(reader.RemainingBytes(), 0);
}

TEST(MarletIO, BufferedReaderGivesUnreadBytesBack)
{
    TMarletMemoryStream stream;
    stream.WriteBuffer("0123456789", 10);
    stream.SetPosition(0);
    {
        TMarletStreamReader reader(&stream, 4096);
        char buf[3];
        EXPECT_EQ(reader.Read(buf, 3), 3);
        // The buffer has taken all ten bytes, so the stream is ahead of the reader. Code that uses
        // the stream directly at this point would miss the seven unread ones.
        EXPECT_EQ(stream.Position(), 10);
        EXPECT_EQ(reader.Position(), 3);
        EXPECT_TRUE(reader.Available(7));
        EXPECT_FALSE(reader.Available(8));
    }
    // Ending the reader moves the stream back to the first unread byte, so another reader can
    // carry on there.
    EXPECT_EQ(stream.Position(), 3);

    // FlushBuffer positions the stream at the reader; Position moves both.
    TMarletStreamReader reader(&stream, 4);
    EXPECT_EQ(reader.ReadByte(), '3');
    // Filling a buffer of four from position 3 moves the stream up to 7. The flush drops the three
    // unread bytes and sets the stream to 4.
    reader.FlushBuffer();
    EXPECT_EQ(stream.Position(), 4);
    reader.SetPosition(8);
    // The buffer must not answer with bytes from the old position; after the jump the '8' is read,
    // which leaves one byte for the next call.
    EXPECT_EQ(reader.ReadByte(), '8');
    char buf[8];
    EXPECT_EQ(reader.Read(buf, 8), 1); // short only at the end
    EXPECT_EQ(reader.Read(buf, 8), 0);
}

TEST(MarletIO, ProgressCanAbort)
{
    // The subclass opens DoProgress to the test, so progress can be reported without moving any
    // data.
    class TReportingWriter : public TMarletStreamWriter
    {
    public:
        using TMarletStreamWriter::TMarletStreamWriter;
        void Report(int64_t size, int64_t done) { DoProgress(size, done); }
    };
    TMarletMemoryStream stream;
    TReportingWriter writer(&stream, 0);
    writer.Report(10, 5); // no handler: nothing happens
    int64_t seen = -1;
    writer.SetOnProgress([&](void*, int64_t, int64_t done, bool& abort) {
        seen = done;
        // The handler sets the flag and the writer turns it into an exception once the handler
        // returns. 5 is not above the limit and passes, while 6 aborts.
        abort = done > 5;
    });
    writer.Report(10, 5);
    EXPECT_EQ(seen, 5);
    try {
        writer.Report(10, 6);
        FAIL();
    } catch (const EMarletStreamAbort& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Datentransfer wurde vorzeitig abgebrochen."));
    }
}

TEST(MarletIO, GraphicsTravelAsFileImages)
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(QColor(10, 20, 30));
    platform::TBitmap bitmap;
    bitmap.SetImage(image);
    platform::TIcon icon;
    icon.SetImage(image.convertToFormat(QImage::Format_ARGB32));

    const QByteArray bytes = Written([&](TMarletWriter& w) {
        w.WriteGraphic(&bitmap);
        w.WriteGraphic(&icon);
        w.WriteGraphic(nullptr);
    });
    // The first four bytes are the length of the image, and "BM" is the mark at the start of a
    // bitmap file.
    EXPECT_EQ(bytes.mid(4, 2), QByteArray("BM"));
    ReaderOver in(bytes);
    // The stored bytes are a length and an image without the graphic class, so the caller has to
    // ask for the classes in the order in which they were written.
    auto b = in.reader->ReadGraphic(platform::TGraphicClass::Bitmap);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->GraphicClass(), platform::TGraphicClass::Bitmap);
    EXPECT_EQ(b->Image().pixelColor(2, 1), QColor(10, 20, 30));
    auto i = in.reader->ReadGraphic(platform::TGraphicClass::Icon);
    ASSERT_TRUE(i);
    EXPECT_EQ(i->Image().size(), QSize(4, 3));
    // A null graphic was stored as length 0 and comes back as an empty pointer, not as an error.
    EXPECT_FALSE(in.reader->ReadGraphic(platform::TGraphicClass::Bitmap));

    ReaderOver junk(Bytes({3, 0, 0, 0, 1, 2, 3}));
    // The length agrees with the data here, so the reader has its bytes and it is the image loader
    // that refuses them. That gives EStreamError and not the reader's own error for missing data.
    EXPECT_THROW(junk.reader->ReadGraphic(platform::TGraphicClass::Bitmap), platform::EStreamError);
}

TEST(MarletIO, MemoryStreamExtractAndZero)
{
    // The first number is the size and the second the capacity, so the stream starts with four
    // bytes and room for 100.
    TMarletMemoryStream stream(4, 100);
    EXPECT_EQ(stream.Size(), 4);
    EXPECT_EQ(stream.Capacity(), 100);
    stream.WriteBuffer("abcd", 4);
    stream.Zero();
    EXPECT_EQ(stream.ToByteArray(), QByteArray(4, '\0'));
    stream.SetPosition(1);
    stream.WriteBuffer("xy", 2);
    // Has to be taken before Extract, which gives the block away and leaves the stream with no
    // memory of its own.
    const char* memory = stream.Memory();
    const QByteArray block = stream.Extract();
    EXPECT_EQ(block, QByteArray("\0xy\0", 4));
    EXPECT_EQ(block.constData(), memory); // handed over, not copied
    EXPECT_EQ(stream.Size(), 0);
    EXPECT_EQ(stream.Capacity(), 0);
    EXPECT_EQ(stream.Position(), 0);
}

TEST(MarletIO, BufferStreamStaysInsideItsBlock)
{
    char block[8] = {};
    // The stream works directly on the caller's array, which therefore has to outlive it, and it
    // can never grow beyond the 8 bytes.
    TMarletBufferStream stream(block, 8);
    EXPECT_EQ(stream.Write("12345678", 8), 8);
    EXPECT_EQ(stream.Position(), 8);
    try {
        stream.Write("9", 1);
        FAIL();
    } catch (const platform::EStreamError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Expandieren des Speicher-Stream nicht möglich"));
    }
    EXPECT_EQ(stream.Size(), 8);
    stream.SetPosition(-2);
    // Two bytes from -2 would end just before the block. Three would reach its first byte, but
    // that part is not written either.
    EXPECT_EQ(stream.Write("ab", 2), 0);
    EXPECT_EQ(stream.Write("abc", 3), 0); // from a negative position nothing is written
    stream.SetPosition(6);
    // From 6 there is room for two of the three bytes. The write is refused as a whole, and the
    // unchanged block below shows that no part of it was stored.
    EXPECT_THROW(stream.Write("abc", 3), platform::EStreamError);
    EXPECT_EQ(std::string(block, 8), "12345678");
    stream.SetPosition(0);
    char out[8];
    EXPECT_EQ(stream.Read(out, 8), 8);
    // Clears the caller's own array, as the stream keeps no copy of it.
    stream.Zero();
    EXPECT_EQ(std::string(block, 8), std::string(8, '\0'));
}
