/*
 * Pins the bytes that remote parameter queues, requests and responses are written as, and checks
 * what reading such bytes gives back. A test usually fills a TMarletRemoteParamsQueue through its
 * Push methods, turns it into bytes with PropertiesBytes, and compares these with hand-built bytes
 * or hands them to ReadProperties and pops the values in push order. Writing empties the queue, so
 * bytes needed twice are kept in a QByteArray. Reading first clears the target, so one queue can
 * take several reads. Bad counts, refused classes and wrong pops each have their own exception
 * type, and the tests tell them apart.
 */
#include <gtest/gtest.h>

#include "foundation/MarletIO.h"
#include "foundation/PlatformErrors.h"
#include "foundation/PlatformGraphics.h"
#include "remote/MarletRemoteUserWorkspace.h"
#include "remote/MarletRemoteUtils.h"
#include "support/TestSupport.h"
#include "tests/remote/RemoteTestSupport.h"

#include <QImage>

#include <cmath>

namespace tMarletRemoteUtils_ {

using remotetest::GuidBytes;
using remotetest::Int32Bytes;
using remotetest::PropertiesBytes;
using remotetest::ReadProperties;
using remotetest::StringBytes;
using testsupport::Bytes;

// With the first three fields laid out low byte first, the bytes count up from 01 to 10 hex: Data1
// gives 01 02 03 04, Data2 05 06, Data3 07 08, and Data4 ends with 0x09 + 7 = 0x10. No byte occurs
// twice, so a swapped or shifted field shows up in a comparison.
TGUID SampleGuid()
{
    TGUID g;
    g.Data1 = 0x04030201;
    g.Data2 = 0x0605;
    g.Data3 = 0x0807;
    for (int i = 0; i < 8; ++i)
        g.Data4[i] = uint8_t(0x09 + i);
    return g;
}


TEST(MarletRemoteUtils, EmptyQueueAndResponsesHaveTheirPinnedBytes)
{
    TMarletRemoteParamsQueue queue;
    EXPECT_EQ(PropertiesBytes(&queue), Bytes({0, 0, 0, 0}));

    TMarletRemoteResponse failed;
    failed.SetErrorCode(3);
    failed.SetErrorMessage(QStringLiteral("x"));
    // Two bytes for code 3, four for the message length 1, the UTF-16 unit 78 00 for "x", then the
    // four-byte count 0 of the empty parameter queue.
    EXPECT_EQ(PropertiesBytes(&failed), Bytes({0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x78, 0x00, 0, 0, 0, 0}));

    // Code 0 carries no message, even when one is set.
    TMarletRemoteResponse ok;
    ok.SetErrorMessage(QStringLiteral("unused"));
    // Two bytes for the code and four for the queue count: not even a zero length is written in
    // place of the message.
    EXPECT_EQ(PropertiesBytes(&ok), Bytes({0, 0, 0, 0, 0, 0}));

    TMarletRemoteRequest request(4);
    request.SetID(7);
    // The service 4 from the constructor comes first, then the ID 7, each in two bytes, then the
    // count of the empty queue.
    EXPECT_EQ(PropertiesBytes(&request), Bytes({0x04, 0x00, 0x07, 0x00, 0, 0, 0, 0}));
}

TEST(MarletRemoteUtils, ReadingAResponseWithCodeZeroKeepsTheMessage)
{
    TMarletRemoteResponse response;
    response.SetErrorMessage(QStringLiteral("alt"));
    // With code 0 there is no message in the bytes, so the reader leaves the property as it was. A
    // response that is used again can therefore report no error and still hold an older text.
    ReadProperties(Bytes({0, 0, 0, 0, 0, 0}), &response);
    EXPECT_TRUE(response.HasNoError());
    EXPECT_EQ(response.ErrorMessage(), QStringLiteral("alt"));

    ReadProperties(Bytes({0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x78, 0x00, 0, 0, 0, 0}), &response);
    EXPECT_TRUE(response.HasError());
    EXPECT_EQ(response.ErrorCode(), 3);
    EXPECT_EQ(response.ErrorMessage(), QStringLiteral("x"));
}

TEST(MarletRemoteUtils, EveryKindHasItsByteFormAndRoundTrips)
{
    // One value of every kind, with its kind byte and value bytes as the
    // byte-form table gives them.
    TMarletRemoteParamsQueue queue;
    // The count goes in front of the values. It is only a placeholder here and gets its final
    // number after the last push.
    QByteArray expected = Int32Bytes(19);
    // A null object is written as reference number 0. Real objects are numbered from 1, as the
    // test that pushes one object twice shows.
    queue.PushObject(nullptr, false);
    expected += Bytes({0}) + Int32Bytes(0);
    auto* stream = new TMarletMemoryStream();
    stream->WriteBuffer("\x01\x02\x03", 3);
    // The true hands the stream over to the queue, which is why it is created with new and not
    // deleted here.
    queue.PushBinary(stream, true);
    expected += Bytes({1}) + Int32Bytes(3) + Bytes({1, 2, 3});
    queue.PushBitmap(nullptr);
    expected += Bytes({2}) + Int32Bytes(0);
    queue.PushIcon(nullptr);
    expected += Bytes({3}) + Int32Bytes(0);
    queue.PushBoolean(true);
    expected += Bytes({4, 1});
    queue.PushChar(u'Ä');
    expected += Bytes({5, 0xC4, 0x00});
    queue.PushSmallInt(-2);
    expected += Bytes({6, 0xFE, 0xFF});
    // ShortInt is the one-byte signed kind and SmallInt the two-byte one: -3 becomes FD, while -2
    // above is 0xFFFE and becomes FE FF.
    queue.PushShortInt(-3);
    expected += Bytes({7, 0xFD});
    queue.PushLongInt(0x12345678);
    expected += Bytes({8, 0x78, 0x56, 0x34, 0x12});
    queue.PushInt64(-1);
    expected += Bytes({9, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    queue.PushByte(200);
    expected += Bytes({10, 200});
    queue.PushWord(0xBEEF);
    expected += Bytes({11, 0xEF, 0xBE});
    queue.PushLongWord(0xFFFFFFFEu);
    expected += Bytes({12, 0xFE, 0xFF, 0xFF, 0xFF});
    queue.PushSingle(1.0f); // 0x3F800000
    expected += Bytes({13, 0x00, 0x00, 0x80, 0x3F});
    queue.PushDouble(2.0); // 0x4000000000000000
    expected += Bytes({14, 0, 0, 0, 0, 0, 0, 0, 0x40});
    // Ten bytes are expected, not sizeof(long double), which is often 12 or 16: eight for the
    // mantissa with its explicit leading bit, two for sign and exponent.
    queue.PushExtended(1.0L); // mantissa 0x8000000000000000, exponent 0x3FFF
    expected += Bytes({15, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F});
    // The integer is passed already scaled and comes back the same way: 12345 is 0x3039, so the
    // low bytes are 39 30.
    queue.PushCurrency(12345); // 1.2345 times 10000
    expected += Bytes({16, 0x39, 0x30, 0, 0, 0, 0, 0, 0});
    // A date-time has the eight bytes of a double; only the kind byte, 17 instead of 14, tells the
    // two apart.
    queue.PushDateTime(1.5); // 0x3FF8000000000000
    expected += Bytes({17, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F});
    queue.PushString(QStringLiteral("ab"));
    expected += Bytes({18}) + StringBytes(QStringLiteral("ab"));
    // 19 takes the GUID's place in this list; the GUID is kind 20.
    queue.PushGuid(SampleGuid());
    expected += Bytes({20}) + GuidBytes(SampleGuid());
    EXPECT_EQ(queue.Size(), 20);
    const QByteArray written = PropertiesBytes(&queue);
    EXPECT_EQ(queue.Size(), 0) << "writing consumes the queue";
    // Only the four count bytes in front change; the kinds and values behind them stay as they
    // were built up.
    expected.replace(0, 4, Int32Bytes(20));
    EXPECT_EQ(written, expected);

    TMarletRemoteParamsQueue back;
    // The result is the number of bytes read, so equality with the full size proves that nothing
    // was left over.
    EXPECT_EQ(ReadProperties(written, &back), written.size());
    ASSERT_EQ(back.Size(), 20);
    EXPECT_EQ(back.PopObject(), nullptr);
    // PopBinary passes the stream to the caller, hence the unique_ptr. It arrives rewound to
    // position 0, ready to be read from the start.
    std::unique_ptr<TMarletMemoryStream> binary(back.PopBinary());
    EXPECT_EQ(binary->ToByteArray(), QByteArray("\x01\x02\x03"));
    EXPECT_EQ(binary->Position(), 0);
    EXPECT_EQ(back.PopBitmap(), nullptr);
    EXPECT_EQ(back.PopIcon(), nullptr);
    EXPECT_TRUE(back.PopBoolean());
    EXPECT_EQ(back.PopChar(), u'Ä');
    EXPECT_EQ(back.PopSmallInt(), -2);
    EXPECT_EQ(back.PopShortInt(), -3);
    EXPECT_EQ(back.PopLongInt(), 0x12345678);
    EXPECT_EQ(back.PopInt64(), -1);
    EXPECT_EQ(back.PopByte(), 200);
    EXPECT_EQ(back.PopWord(), 0xBEEF);
    EXPECT_EQ(back.PopLongWord(), 0xFFFFFFFEu);
    // The kinds without a Pop come back as their boxes.
    auto single = back.PopAbstract();
    // These static_casts check nothing. They hold only because the pops follow the push order
    // exactly, so a kind added above needs its pop at the same place here.
    EXPECT_EQ(static_cast<TMarletSingle*>(single.get())->Value(), 1.0f);
    auto dbl = back.PopAbstract();
    EXPECT_EQ(static_cast<TMarletDouble*>(dbl.get())->Value(), 2.0);
    auto ext = back.PopAbstract();
    EXPECT_EQ(static_cast<TMarletExtended*>(ext.get())->Value(), 1.0L);
    auto currency = back.PopAbstract();
    EXPECT_EQ(static_cast<TMarletCurrency*>(currency.get())->Value(), 12345);
    EXPECT_EQ(back.PopDateTime(), 1.5);
    EXPECT_EQ(back.PopString(), QStringLiteral("ab"));
    EXPECT_TRUE(back.PopGuid() == SampleGuid());
    EXPECT_EQ(back.Size(), 0);
}

TEST(MarletRemoteUtils, GraphicsRoundTrip)
{
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(qRgb(10, 20, 30));
    auto* bitmap = platform::TGraphic::Create(platform::TGraphicClass::Bitmap);
    bitmap->SetImage(image);
    TMarletRemoteParamsQueue queue;
    queue.PushBitmap(bitmap);
    TMarletRemoteParamsQueue back;
    ReadProperties(PropertiesBytes(&queue), &back);
    std::unique_ptr<platform::TGraphic> read(back.PopBitmap());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Image().size(), QSize(3, 2));
    // Exact equality of the colour needs a lossless byte form; a lossy image encoding could shift
    // it slightly.
    EXPECT_EQ(read->Image().pixel(1, 1), qRgb(10, 20, 30));
}

TEST(MarletRemoteUtils, StringListsEndEveryLineWithCrLf)
{
    TMarletRemoteParamsQueue queue;
    queue.PushStringList({QStringLiteral("a"), QStringLiteral("b")});
    // The whole list is a single value of kind 18. Its length is 6 units: a, CR, LF, b, CR, LF, so
    // the last line gets its line end too.
    EXPECT_EQ(PropertiesBytes(&queue),
              Int32Bytes(1) + Bytes({18, 6, 0, 0, 0, 'a', 0, 13, 0, 10, 0, 'b', 0, 13, 0, 10, 0}));
    queue.PushStringList({QStringLiteral("a"), QStringLiteral("b")});
    // The line end after "b" does not turn into a third, empty entry.
    EXPECT_EQ(queue.PopStringList(), QStringList({QStringLiteral("a"), QStringLiteral("b")}));
}

TEST(MarletRemoteUtils, KindBytesAreReadAsTheirLowSevenBits)
{
    struct Case
    {
        const char* Name;
        QByteArray Bytes;
        int Values;          // values in the queue afterwards
        int64_t Consumed;    // bytes read
    } cases[] = {
        {"top bit set", Int32Bytes(1) + Bytes({0x84, 1, 0xAA}), 1, 6},
        {"kinds 19, 21, 127 add nothing and read nothing", Int32Bytes(3) + Bytes({19, 21, 127, 0xAA}), 0, 7},
        {"the next byte after kind 19 is the next kind", Int32Bytes(2) + Bytes({19, 4, 1, 0xAA}), 1, 7},
        {"kind 0x93 is kind 19", Int32Bytes(1) + Bytes({0x93, 0xAA}), 0, 5},
        {"count 0", Int32Bytes(0) + Bytes({4, 1}), 0, 4},
        {"negative count", Int32Bytes(-5) + Bytes({4, 1}), 0, 4},
    };
    // 0x84 without its top bit is 4, a boolean, and 0x93 is 19. A kind that adds nothing still
    // uses up one turn of the count: with count 2, the 19 takes the first and the boolean the
    // second, 4 + 1 + 2 = 7 bytes. The trailing 0xAA must stay unread, and a count of 0 or less
    // ends the read after its own four bytes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TMarletRemoteParamsQueue queue;
        queue.PushLongInt(1); // cleared by the read
        EXPECT_EQ(ReadProperties(c.Bytes, &queue), c.Consumed);
        EXPECT_EQ(queue.Size(), c.Values);
        if (c.Values == 1) {
            EXPECT_TRUE(queue.PopBoolean());
        }
    }
}

TEST(MarletRemoteUtils, CountsBeyondTheirLimitsRaiseBeforeAllocating)
{
    // Each entry announces more than its bytes can hold. The third, for example, claims 3 string
    // units, which need 6 bytes, but only 2 follow.
    const QByteArray cases[] = {
        Int32Bytes(0x7FFFFFFF) + Bytes({4, 1}),                             // values
        Int32Bytes(1) + Bytes({18}) + Int32Bytes(0x40000000),               // string units
        Int32Bytes(1) + Bytes({18}) + Int32Bytes(3) + Bytes({'a', 0}),     // string longer than the data
        Int32Bytes(1) + Bytes({1}) + Int32Bytes(0x7FFFFFF0),                // binary bytes
        Int32Bytes(1) + Bytes({2}) + Int32Bytes(0x10000000),                // bitmap bytes
        Bytes({3, 0}) + Int32Bytes(0x7FFFFFFF) + Int32Bytes(0),             // response message
    };
    int index = 0;
    for (const QByteArray& bytes : cases) {
        SCOPED_TRACE(index);
        TMarletRemoteResponse response;
        // The first five entries are queues. The last is a response, with the nonzero code 3 so
        // that a message length is read at all.
        if (index < 5) {
            TMarletRemoteParamsQueue queue;
            try {
                ReadProperties(bytes, &queue);
                ADD_FAILURE() << "no error";
            } catch (const EMarletRemoteError& e) {
                // The code is checked as well as the type, because popping from an empty queue
                // raises the same exception class with RemoteErrorQueue.
                EXPECT_EQ(e.ErrorCode(), MarletRemoteUtils::RemoteErrorBadAnswer);
            }
        } else {
            EXPECT_THROW(ReadProperties(bytes, &response), EMarletRemoteError);
        }
        ++index;
    }
    // A truncated value is the reader's short read.
    TMarletRemoteParamsQueue queue;
    // The first value, 8 followed by 1 0 0 0, is complete; the second has one of its four bytes.
    // The failure thus comes in the middle of a value and not from the count.
    EXPECT_THROW(ReadProperties(Int32Bytes(2) + Bytes({8, 1, 0, 0, 0, 8, 1}), &queue), EMarletReaderError);
}

TEST(MarletRemoteUtils, AnObjectTwiceIsWrittenOnceAndReadAsOneOwnedInstance)
{
    TMarletRemoteUserWorkspacePermission permission(QStringLiteral("P"), 3);
    TMarletRemoteParamsQueue queue;
    // The permission lives on the stack, so false keeps the queue from deleting it.
    queue.PushObject(&permission, false);
    queue.PushObject(&permission, false);
    const QByteArray written = PropertiesBytes(&queue);
    // The first entry holds number 1, the class name and the properties; the second is just kind 0
    // and number 1 again.
    EXPECT_EQ(written, Int32Bytes(2) + Bytes({0}) + Int32Bytes(1) +
                           StringBytes(QStringLiteral("TMarletRemoteUserWorkspacePermission")) +
                           StringBytes(QStringLiteral("P")) + Int32Bytes(3) + Bytes({0}) + Int32Bytes(1));

    TMarletRemoteParamsQueue back;
    ReadProperties(written, &back);
    std::unique_ptr<TMarletObject> first(back.PopObject());
    // A plain pointer on purpose: both pops give the same instance, and a second owner would
    // delete it twice.
    TMarletObject* second = back.PopObject();
    EXPECT_EQ(first.get(), second);
    auto* read = dynamic_cast<TMarletRemoteUserWorkspacePermission*>(first.get());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->PolicyName(), QStringLiteral("P"));
    EXPECT_EQ(read->PolicyValue(), 3);

    // Freed once, by the box that owns it, when the queue is cleared unread.
    TMarletRemoteParamsQueue unread;
    ReadProperties(written, &unread);
    unread.Clear();
}

TEST(MarletRemoteUtils, TheReaderCreatesOnlyTheClassesItAllows)
{
    TMarletRemoteUserWorkspacePermission permission(QStringLiteral("P"), 3);
    TMarletRemoteParamsQueue queue;
    queue.PushLongInt(1);
    queue.PushObject(&permission, false);
    const QByteArray written = PropertiesBytes(&queue);

    // The reader asks this callback about a class before creating it. InheritsFrom also lets
    // derived classes through, not just the named one.
    auto onlyDocuments = [](TMarletPersistentClass AClass) {
        return AClass->InheritsFrom(TMarletRemoteUserWorkspaceDocument::StaticClassInfo());
    };
    TMarletRemoteParamsQueue back;
    EXPECT_THROW(ReadProperties(written, &back, onlyDocuments), EMarletPersistentError);

    auto permissions = [](TMarletPersistentClass AClass) {
        return AClass->InheritsFrom(TMarletRemoteUserWorkspacePermission::StaticClassInfo());
    };
    ReadProperties(written, &back, permissions);
    EXPECT_EQ(back.PopLongInt(), 1);
    // The reader's filter let the permission in, but the typed pop checks the class again and
    // refuses it as a document.
    EXPECT_THROW(back.PopObjectAs<TMarletRemoteUserWorkspaceDocument>(), EMarletPersistentError);
}

TEST(MarletRemoteUtils, PopsOfAnotherKindOrFromAnEmptyQueueRaise)
{
    TMarletRemoteParamsQueue queue;
    queue.PushLongInt(5);
    queue.PushString(QStringLiteral("s"));
    EXPECT_EQ(queue.PeekType(), TMarletValueType::vtypeLongInt);
    // The value is taken off the queue before its kind is checked. Code that is unsure of the next
    // kind has to call PeekType first, which removes nothing.
    EXPECT_THROW(queue.PopString(), platform::EInvalidCast);
    // The mismatched value is lost; the next one is still there.
    EXPECT_EQ(queue.PopString(), QStringLiteral("s"));
    try {
        queue.PopLongInt();
        ADD_FAILURE() << "no error";
    } catch (const EMarletRemoteError& e) {
        EXPECT_EQ(e.ErrorCode(), MarletRemoteUtils::RemoteErrorQueue);
    }
}

TEST(MarletRemoteUtils, QueuesMoveTheirValuesWithOwnership)
{
    TMarletRemoteParamsQueue source;
    source.PushLongInt(1);
    source.PushObject(new TMarletRemoteUserWorkspacePermission(QStringLiteral("A"), 1), true);
    TMarletRemoteParamsQueue target;
    target.PushByte(9);
    // The values go behind those already there, 1 + 2 = 3, and the source is left empty, so no
    // object has two owning queues.
    target.PushQueue(&source);
    EXPECT_EQ(source.Size(), 0);
    ASSERT_EQ(target.Size(), 3);
    EXPECT_EQ(target.PopByte(), 9);
    // PopQueue takes all that remains, not a fixed number of values, so anything else must be
    // popped before it.
    std::unique_ptr<TMarletRemoteParamsQueue> rest = target.PopQueue();
    EXPECT_EQ(target.Size(), 0);
    EXPECT_EQ(rest->PopLongInt(), 1);
    // The box still owns the permission: freed with the queue.
    EXPECT_EQ(rest->Size(), 1);
}

TEST(MarletRemoteUtils, RequestClearKeepsTheService)
{
    TMarletRemoteRequest request(3);
    request.SetID(5);
    request.ParamsQueue()->PushLongInt(1);
    request.AddExpectedClass(TMarletRemoteUserWorkspaceFolder::StaticClassInfo());
    EXPECT_TRUE(request.IsExpectedClass(TMarletRemoteUserWorkspaceFolder::StaticClassInfo()));
    EXPECT_FALSE(request.IsExpectedClass(TMarletRemoteUserWorkspaceDocument::StaticClassInfo()));
    // Clear resets the ID to 0 and drops the parameters and expected classes; only the service
    // given to the constructor survives.
    request.Clear();
    EXPECT_EQ(request.ServiceID(), 3);
    EXPECT_EQ(request.ID(), 0);
    EXPECT_EQ(request.ParamsQueue()->Size(), 0);
    EXPECT_FALSE(request.IsExpectedClass(TMarletRemoteUserWorkspaceFolder::StaticClassInfo()));
}

} // namespace tMarletRemoteUtils_
