/*
 * Checks Base64 encoding and decoding against a fixed table, against Qt's own encoder and on input
 * with foreign characters. The tests use both the calls that return a QByteArray and the buffer
 * calls that write into memory of the caller. For the latter, targets are filled with '#', so a
 * byte written past the expected end shows up as a changed mark.
 */
#include <gtest/gtest.h>

#include "foundation/MarletBase64.h"

namespace {

struct Base64Case
{
    const char* Plain;
    const char* Encoded;
};

// RFC 4648 section 10 plus the classic three-byte example.
const Base64Case kCases[] = {
    {"", ""},          {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"Man", "TWFu"},
    {"M", "TQ=="},     {"Ma", "TWE="},
};

} // namespace

TEST(MarletBase64, EncodesAndDecodesTheStandardVectors)
{
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.Plain);
        const QByteArray plain(c.Plain);
        EXPECT_EQ(Base64EncodedLength(plain.size()), qsizetype(qstrlen(c.Encoded)));
        EXPECT_EQ(Base64Encode(plain), QByteArray(c.Encoded));
        EXPECT_EQ(Base64Decode(QByteArray(c.Encoded)), plain);
    }
}

TEST(MarletBase64, EncodeWritesExactlyTheEncodedLength)
{
    char target[12];
    // The encoder adds no terminating zero: "Ma" fills four characters, and the mark at index 4
    // must survive.
    std::memset(target, '#', sizeof target);
    Base64EncodeBuffer("Ma", 2, target);
    EXPECT_EQ(QByteArray(target, 4), QByteArray("TWE="));
    EXPECT_EQ(target[4], '#');
    Base64EncodeBuffer("xyz", 0, target + 5);
    EXPECT_EQ(target[5], '#');
}

TEST(MarletBase64, AllByteValuesRoundTrip)
{
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    // Steps of 37 give the lengths 0, 37, 74 up to 222. Their remainders by 3 run 0, 1, 2, so each
    // padding form occurs.
    for (int len = 0; len <= 256; len += 37) {
        SCOPED_TRACE(len);
        const QByteArray part = all.left(len);
        EXPECT_EQ(Base64Decode(Base64Encode(part)), part);
        EXPECT_EQ(Base64Encode(part), part.toBase64());
    }
}

TEST(MarletBase64, DecodingSkipsForeignCharactersAndShortTails)
{
    // A lone trailing character carries less than a byte and gives nothing.
    EXPECT_EQ(Base64Decode("TW"), QByteArray("M"));
    EXPECT_EQ(Base64Decode("TWFuT"), QByteArray("Man"));
    EXPECT_EQ(Base64Decode("T W\r\nF\tu=="), QByteArray("Man"));
    EXPECT_EQ(Base64Decode("!!!==="), QByteArray());
    // The explicit size keeps the zero byte inside the array; without it the text would end after
    // "TW".
    EXPECT_EQ(Base64Decode(QByteArray("TW\0Fu", 5)), QByteArray("Man"));

    QByteArray data;
    for (int i = 0; i < 300; ++i)
        data.append(char(i * 7));
    const QByteArray encoded = Base64Encode(data);
    QByteArray wrapped;
    for (qsizetype i = 0; i < encoded.size(); i += 76)
        wrapped += encoded.mid(i, 76) + "\r\n";
    EXPECT_EQ(Base64Decode(wrapped), data);
}

TEST(MarletBase64, DecodeStaysInsideTheStatedTarget)
{
    // Every count from 0 to 9 valid characters fits the documented bound.
    const QByteArray text = "QUJDREVGR0hJ";
    for (qsizetype n = 0; n <= 9; ++n) {
        SCOPED_TRACE(n);
        // The extra byte holds the mark and keeps back() valid even for a bound of 0.
        QByteArray target(Base64DecodedMaxLength(n) + 1, '#');
        const qsizetype written = Base64DecodeBuffer(text.constData(), n, target.data());
        EXPECT_LE(written, Base64DecodedMaxLength(n));
        EXPECT_EQ(target.back(), '#');
    }
    // A negative count must end the call before the null target is touched.
    EXPECT_EQ(Base64DecodeBuffer("TWFu", -3, nullptr), 0);
    EXPECT_EQ(Base64EncodedLength(-1), 0);
}
