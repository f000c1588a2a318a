/*
 * Checks a JSON tree of values, pairs, arrays and objects by parsing text or bytes, writing the
 * result back and comparing it with literals, so one expectation often covers reader and writer
 * together. Parsing answers in two ways the tests keep apart: text that is no valid JSON gives a
 * null pointer or a negative position, while broken UTF-8 raises EMarletJSONError. Values are
 * written either as a QString through ToString or as ASCII bytes through ToByteArray, and the two
 * forms differ for null strings and non-ASCII characters. The later tests cover typed access,
 * ownership, clones, the byte reader and stored fuzz inputs.
 */
#include <gtest/gtest.h>

#include "foundation/MarletJson.h"

#include <QDir>
#include <QFile>

#include <memory>

#include "support/TestSupport.h"

namespace {

// Parses from offset 0 and passes the outcome on untouched: null for rejected text, an
// EMarletJSONError for malformed UTF-8. With utf8 false each byte counts as one character, so
// bytes above 0x7F cannot raise a decoding error.
std::unique_ptr<TMarletJSONValue> ParseBytes(const QByteArray& bytes, bool utf8 = true)
{
    return TMarletJSONObject::ParseJSONValue(bytes, 0, utf8);
}

struct SyntaxCase
{
    const char* text;
    const char* written; // nullptr: rejected
};

} // namespace

// Pins the exact grammar by round trip. Number texts such as 1E5 or 2.50 must come back unchanged,
// repeated keys are kept, and whitespace between tokens is dropped.
TEST(MarletJson, AcceptsAndRejectsTexts)
{
    // Some rules here are easy to break by tidying the parser. A missing comma between two pairs
    // is accepted, but between two array elements it is not. Trailing blanks are allowed after an
    // object or array, yet "42 " and "true " are rejected. A lone minus fails as the whole text
    // but is kept as an element in "[-]".
    const SyntaxCase cases[] = {
        {R"({"a":1 "b":2})", R"({"a":1,"b":2})"},
        {"{ \"a\" : 1 ,\n\t\"b\":[true,false,null] }", R"({"a":1,"b":[true,false,null]})"},
        {"[1 2]", nullptr},
        {"[ \t\r\n ]", "[]"},
        {"[]", "[]"},
        {"[1,]", nullptr},
        {"[,1]", nullptr},
        {R"({"a":1,})", nullptr},
        {R"({"a":1, })", nullptr},
        {R"({"a":1 x})", nullptr},
        {R"({"a" 1})", nullptr},
        {R"({a:1})", nullptr},
        {"{}", "{}"},
        {"{} ", "{}"},
        {"[1] ", "[1]"},
        {" [1]", "[1]"},
        {"42 ", nullptr},
        {"42", "42"},
        {"\"x\" ", nullptr},
        {"true ", nullptr},
        {"01", nullptr},
        {"[01]", nullptr},
        {"0", "0"},
        {"-0.5e+3", "-0.5e+3"},
        {"[-0,1E5,2.50,3e-2]", "[-0,1E5,2.50,3e-2]"},
        {"1.", nullptr},
        {"1.x", nullptr},
        {"1e", nullptr},
        {"1e+", nullptr},
        {"[1e]", nullptr},
        {"-", nullptr},
        {"[-]", "[-]"},
        {"true", "true"},
        {"tru", nullptr},
        {"nul", nullptr},
        {"nulL", nullptr},
        {"falsE", nullptr},
        {R"("a\qb")", nullptr},
        {R"("abc)", nullptr},
        {R"("\u00")", nullptr},
        {R"("\u00G1")", nullptr},
        {R"("\/\"\\\b\f\n\r\t\u00fC")", "\"\\/\\\"\\\\\\b\\f\\n\\r\\tü\""},
        {"\"tab\tinside\"", R"("tab\tinside")"},
        {"", nullptr},
        {"   ", nullptr},
        {"x", nullptr},
        {"[1,[2,{\"k\":null,\"k\":\"v\"}]]", "[1,[2,{\"k\":null,\"k\":\"v\"}]]"},
        {"[1][2]", nullptr},
    };
    for (const SyntaxCase& c : cases) {
        SCOPED_TRACE(c.text);
        const auto value = TMarletJSONObject::ParseJSONValue(QString::fromUtf8(c.text));
        // A rejected text has no value to write, so the loop must go on before ToString is called
        // on the null pointer.
        if (!c.written) {
            EXPECT_EQ(value, nullptr);
            continue;
        }
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->ToString(), QString::fromUtf8(c.written));
    }
}

// Depth has to end in a null result, not in an exhausted stack. The limit lies above 100 levels,
// and 5000 nested objects are already beyond it.
TEST(MarletJson, NestingIsBounded)
{
    const QByteArray shallow = QByteArray(100, '[') + QByteArray(100, ']');
    EXPECT_NE(ParseBytes(shallow), nullptr);
    const QByteArray deep = QByteArray(100000, '[') + QByteArray(100000, ']');
    EXPECT_EQ(ParseBytes(deep), nullptr);
    QByteArray objects;
    for (int i = 0; i < 5000; ++i)
        objects += "{\"a\":";
    // Closes exactly as many braces as were opened. The text is well formed, so depth alone can be
    // the reason for its rejection.
    objects += "1" + QByteArray(5000, '}');
    EXPECT_EQ(ParseBytes(objects), nullptr);
}

TEST(MarletJson, DecodesUtf8AndLatin1)
{
    // A text argument is UTF-8 underneath; a raw ü and its escape are the same.
    for (const char* text : {"\"ü\"", "\"\\u00FC\"", "\"\\u00fc\""}) {
        SCOPED_TRACE(text);
        const auto value = TMarletJSONObject::ParseJSONValue(QString::fromUtf8(text));
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->Value(), QStringLiteral("ü"));
    }
    // Four-byte sequences become a surrogate pair.
    auto emoji = ParseBytes(QByteArray("\"\xF0\x9F\x98\x80\""));
    ASSERT_NE(emoji, nullptr);
    // The four bytes encode U+1F600, which QString stores as the two units D83D DE00.
    EXPECT_EQ(emoji->Value(), QString::fromUtf8("\xF0\x9F\x98\x80"));
    // Without UTF-8 decoding every byte is one character.
    auto latin1 = ParseBytes(QByteArray("\"\xFC\""), false);
    ASSERT_NE(latin1, nullptr);
    // In Latin-1 the byte 0xFC is the character U+00FC, the same ü the escapes above give.
    EXPECT_EQ(latin1->Value(), QStringLiteral("ü"));
    // A byte-order mark switches decoding on for the object parser.
    TMarletJSONObject object;
    const QByteArray withMark("\xEF\xBB\xBF{\"a\":\"\xC3\xBC\"}");
    // Parse returns the end position in source bytes, with the mark included: 3 bytes of mark plus
    // 10 bytes of object make 13, the full size.
    EXPECT_EQ(object.Parse(withMark, 0), withMark.size());
    EXPECT_EQ(object.Get(QStringLiteral("a"))->JsonValue()->Value(), QStringLiteral("ü"));
    // UTF-8 with an explicit flag also skips the mark.
    auto marked = ParseBytes(QByteArray("\xEF\xBB\xBF[1]"));
    ASSERT_NE(marked, nullptr);
    EXPECT_EQ(marked->ToString(), QStringLiteral("[1]"));
}

// The reported position depends on the kind of error. A sequence cut off by the end of input names
// its start byte, a wrong continuation byte names itself. In "ab followed by E2 82 28 the start
// byte is at 3 but the message says 5, where 28 stands.
TEST(MarletJson, MalformedUtf8RaisesWithPosition)
{
    struct Case
    {
        QByteArray bytes;
        const char* message;
    };
    const Case cases[] = {
        {QByteArray("\"\xC3"), "UTF8: Ein Start-Byte ohne ausreichende Anzahl von Fortsetzungs-Bytes an Position 1"},
        {QByteArray("[\"\xE2\x82"), "UTF8: Ein Start-Byte ohne ausreichende Anzahl von Fortsetzungs-Bytes an Position 2"},
        {QByteArray("\"\xC3\x28\""), "UTF8: Unerwartetes Fortsetzungs-Byte in 2-Byte UTF8 an Position 2"},
        {QByteArray("\"ab\xE2\x82\x28\""), "UTF8: Unerwartetes Fortsetzungs-Byte in 3-Byte UTF8 an Position 5"},
        {QByteArray("\"\xF0\x9F\x98\x28\""), "UTF8: Unerwartetes Fortsetzungs-Byte in 4-Byte UTF8 an Position 4"},
        {QByteArray("\"\x80\""), "UTF8: Typ kann aus dem Header-Byte an Position 1 nicht ermittelt werden"},
        {QByteArray("\"\xF8\x80\x80\x80\x80\""), "UTF8: Typ kann aus dem Header-Byte an Position 1 nicht ermittelt werden"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            // The result is dropped on purpose: returning at all, even with null, counts as a
            // failure here, because broken UTF-8 has to raise.
            ParseBytes(c.bytes);
            ADD_FAILURE() << "no error";
        } catch (const EMarletJSONError& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.message));
        }
    }
}

TEST(MarletJson, WritesTextAndBytes)
{
    TMarletJSONObject object;
    object.AddPair(QStringLiteral("s"), QStringLiteral("a\"b\\c/ü\x01\tz"));
    object.AddPair(new TMarletJSONPair(QStringLiteral("n"), new TMarletJSONString));
    object.AddPair(QStringLiteral("i"), 42);
    object.AddPair(QStringLiteral("b"), false);
    auto* array = new TMarletJSONArray(QStringLiteral(""), QStringLiteral("x"));
    // The cast picks the overload for objects. A null object becomes the element null in an array,
    // whereas a null value added to an object by name is ignored.
    array->Add(1.5)->Add(true)->Add(static_cast<TMarletJSONObject*>(nullptr))->Add(new TMarletJSONArray);
    object.AddPair(QStringLiteral("a"), array);

    EXPECT_EQ(object.ToString(),
              QString::fromUtf8("{\"s\":\"a\\\"b\\\\c\\/ü\\u0001\\tz\",\"n\":,\"i\":42,\"b\":false,"
                                "\"a\":[\"\",\"x\",1.5,true,null,[]]}"));
    const QByteArray expectedBytes("{\"s\":\"a\\\"b\\\\c\\/\\u00FC\\u0001\\tz\",\"n\":null,\"i\":42,"
                                   "\"b\":false,\"a\":[\"\",\"x\",1.5,true,null,[]]}");
    // The buffer gets exactly the estimated size. If it is still that size after ToBytes, the
    // writer did not have to enlarge it. ToBytes returns the position behind the last byte
    // written, so the unused rest is cut off with left(end).
    QByteArray data(object.EstimatedByteSize(), '\0');
    const int end = object.ToBytes(data, 0);
    EXPECT_EQ(data.left(end), expectedBytes);
    EXPECT_EQ(data.size(), object.EstimatedByteSize()) << "estimate must be an upper bound";
    EXPECT_EQ(object.ToByteArray(), expectedBytes);
    // Writing at an offset keeps what stands before it.
    QByteArray prefixed("ab");
    // The result is an end position, not a length: offset 2 plus the four bytes of true gives 6.
    EXPECT_EQ(TMarletJSONTrue().ToBytes(prefixed, 2), 6);
    EXPECT_EQ(prefixed.left(6), QByteArray("abtrue"));

    EXPECT_EQ(TMarletJSONString().EstimatedByteSize(), 4);
    EXPECT_EQ(TMarletJSONString(QStringLiteral("abc")).EstimatedByteSize(), 20);
    EXPECT_EQ(TMarletJSONObject().EstimatedByteSize(), 2);
    EXPECT_EQ(TMarletJSONFalse().EstimatedByteSize(), 5);
    EXPECT_EQ(TMarletJSONPair().ToString(), QString());
}

TEST(MarletJson, NumbersKeepTextAndConvert)
{
    struct Case
    {
        double value;
        const char* text;
    };
    // Doubles are written with at most 15 significant digits, which turns 0.1 + 0.2 into 0.3.
    // Plain notation reaches up to 15 integer digits: 999999999999999 stays as it is, 1e15
    // switches to 1E15. On the small side 0.0001 is still plain and 1e-6 is not.
    const Case cases[] = {
        {1.5, "1.5"},       {100, "100"},         {-2.25, "-2.25"},    {0, "0"},
        {0.1 + 0.2, "0.3"}, {1e-6, "1E-6"},       {0.0001, "0.0001"},  {1e20, "1E20"},
        {123456789012345678.0, "1.23456789012346E17"},
        {1e15, "1E15"},     {999999999999999.0, "999999999999999"}, {-1.5e-7, "-1.5E-7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TMarletJSONNumber(c.value).ToString(), QString::fromLatin1(c.text));
    }
    EXPECT_EQ(TMarletJSONNumber(-17).ToString(), QStringLiteral("-17"));
    // The display value follows the user's locale (German in the tests).
    EXPECT_EQ(TMarletJSONNumber("1.5").Value(), QStringLiteral("1,5"));
    EXPECT_EQ(TMarletJSONNumber("12345").Value(), QStringLiteral("12345"));
    EXPECT_DOUBLE_EQ(TMarletJSONNumber("-0.5e+3").AsDouble(), -500.0);
    EXPECT_EQ(TMarletJSONNumber("-17").AsInt(), -17);
    // AsInt takes plain integer text and nothing else. 1e3 is refused although its value is whole,
    // and 99999999999 exceeds the 32-bit maximum of 2147483647.
    for (const char* bad : {"1.5", "1e3", "-", "99999999999"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(TMarletJSONNumber(bad).AsInt(), platform::EConvertError);
    }
    // Such a number can come out of the parser, as "[-]" shows above, so the error appears when it
    // is converted and not when it is read.
    EXPECT_THROW(TMarletJSONNumber("-").AsDouble(), platform::EConvertError);
    // Numbers are written byte by byte as they were read.
    const auto parsed = TMarletJSONObject::ParseJSONValue(QStringLiteral("2.50E+01"));
    ASSERT_NE(parsed, nullptr);
    EXPECT_EQ(parsed->ToByteArray(), QByteArray("2.50E+01"));
}

// AddPair returns the object for chaining even when it adds nothing. Pairs with an empty name, a
// null value or an empty string value are skipped, as is a null pair, so a caller cannot infer
// from the return value that the pair was stored.
TEST(MarletJson, ObjectPairsAndTypedAccess)
{
    TMarletJSONObject object;
    EXPECT_EQ(object.AddPair(QStringLiteral("leer"), QString()), &object);
    object.AddPair(QString(), 5)->AddPair(QString(), true)->AddPair(QStringLiteral("x"), static_cast<TMarletJSONValue*>(nullptr));
    object.AddPair(static_cast<TMarletJSONPair*>(nullptr));
    EXPECT_EQ(object.Size(), 0);

    object.AddPair(QStringLiteral("name"), QStringLiteral("erste"))
        ->AddPair(QStringLiteral("name"), QStringLiteral("zweite"))
        ->AddPair(QStringLiteral("zahl"), 7)
        ->AddPair(QStringLiteral("liste"), new TMarletJSONArray(new TMarletJSONNull))
        ->AddPair(QStringLiteral("obj"), new TMarletJSONObject);
    ASSERT_EQ(object.Size(), 5);
    // Names may repeat and the lookup takes the first match. Both name pairs keep their index,
    // which is why zahl is found at index 2. Names are case-sensitive, and an index outside 0 to
    // Size - 1 gives null instead of an error.
    EXPECT_EQ(object.Get(QStringLiteral("name"))->JsonValue()->Value(), QStringLiteral("erste"));
    EXPECT_EQ(object.Get(QStringLiteral("Name")), nullptr);
    EXPECT_EQ(object.Get(5), nullptr);
    EXPECT_EQ(object.Get(-1), nullptr);
    EXPECT_EQ(object.Get(2)->JsonString()->Value(), QStringLiteral("zahl"));

    TMarletJSONString* str = nullptr;
    TMarletJSONNumber* num = nullptr;
    TMarletJSONArray* arr = nullptr;
    TMarletJSONObject* obj = nullptr;
    TMarletJSONValue* val = nullptr;
    EXPECT_TRUE(object.Get(QStringLiteral("zahl"), str)) << "a number counts as a string";
    EXPECT_TRUE(object.Get(QStringLiteral("zahl"), num));
    EXPECT_FALSE(object.Get(QStringLiteral("name"), num));
    EXPECT_FALSE(object.Get(QStringLiteral("zahl"), arr));
    EXPECT_TRUE(object.Get(QStringLiteral("liste"), arr));
    EXPECT_TRUE(object.Get(QStringLiteral("obj"), obj));
    EXPECT_FALSE(object.Get(QStringLiteral("fehlt"), val));
    // arr was filled by the successful Get for liste above. The stored null is a real value object
    // whose Null() is true, so Get succeeds for a general value and fails when an object is asked
    // for.
    EXPECT_TRUE(arr->Get(0, val));
    EXPECT_TRUE(val->Null());
    EXPECT_FALSE(arr->Get(1, val));
    EXPECT_FALSE(arr->Get(0, obj));

    // Removes the first of the two name pairs and hands it back still readable. The second one
    // then becomes the match for the same name.
    auto removed = object.RemovePair(QStringLiteral("name"));
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(removed->JsonValue()->Value(), QStringLiteral("erste"));
    EXPECT_EQ(object.Get(QStringLiteral("name"))->JsonValue()->Value(), QStringLiteral("zweite"));
    EXPECT_EQ(object.RemovePair(QStringLiteral("fehlt")), nullptr);
    EXPECT_EQ(object.ContentToString(),
              QStringLiteral(R"("name":"zweite","zahl":7,"liste":[null],"obj":{})"));
}

TEST(MarletJson, CloneAndOwnership)
{
    auto parsed = TMarletJSONObject::ParseJSONValue(
        QStringLiteral(R"({"a":[1,"x",{"b":null}],"s":"t","f":false})"));
    ASSERT_NE(parsed, nullptr);
    std::unique_ptr<TMarletJSONValue> copy(parsed->Clone());
    EXPECT_EQ(copy->ToString(), parsed->ToString());
    // The original has to be gone before the copy is written again. A clone that still shared
    // children with it would fail here.
    parsed.reset();
    EXPECT_EQ(copy->ToString(), QStringLiteral(R"({"a":[1,"x",{"b":null}],"s":"t","f":false})"));

    std::unique_ptr<TMarletJSONString> nullString(TMarletJSONString().Clone());
    EXPECT_TRUE(nullString->Null());

    // A value whose Owned flag is cleared survives its container.
    TMarletJSONString shared(QStringLiteral("geteilt"));
    // Needed because the value lives on the stack and two containers are about to hold it. Left at
    // owned, each of them would delete it.
    shared.SetOwned(false);
    {
        // Both containers end with this block, so the check below reads the value after their
        // destructors have run.
        TMarletJSONArray array;
        array.AddElement(&shared);
        TMarletJSONObject object;
        object.AddPair(QStringLiteral("k"), &shared);
    }
    EXPECT_EQ(shared.Value(), QStringLiteral("geteilt"));
}

TEST(MarletJson, ParsePositionsAndCounts)
{
    const QByteArray text(R"({"a":1}x)");
    {
        TMarletJSONObject object;
        // With an explicit end position the object may be followed by other bytes: the result 7 is
        // the index of the x. Without it the same text is refused below.
        EXPECT_EQ(object.Parse(text, 0, int(text.size())), 7);
        EXPECT_EQ(object.Size(), 1);
    }
    {
        TMarletJSONObject object;
        object.AddPair(QStringLiteral("alt"), 1);
        // A negative result carries the position of the failure: the x stands at index 7, and in
        // the next text the brace after the comma does too. Input that cannot be started at all,
        // such as an array, an empty text or an offset outside the data, gives -1.
        EXPECT_EQ(object.Parse(text, 0), -7);
        EXPECT_EQ(object.Parse(QByteArray(R"({"a":1,})"), 0), -7);
        EXPECT_EQ(object.Parse(QByteArray("[1]"), 0), -1);
        EXPECT_EQ(object.Parse(QByteArray(), 0), -1);
        EXPECT_EQ(object.Parse(text, 8), -1);
        EXPECT_EQ(object.Parse(text, -1), -1);
        // The third argument is an end position and not a length, so 2 lies in front of the offset
        // 3 and nothing can be read.
        EXPECT_EQ(object.Parse(text, 3, 2), -1);
        EXPECT_EQ(object.ToString(), QStringLiteral(R"({"alt":1})")) << "failed reads add nothing";
        // A successful read adds to the pairs already there. The text has 10 bytes: two dots
        // skipped by the offset, seven of object and a blank, which is consumed as well.
        EXPECT_EQ(object.Parse(QByteArray(R"(..{"b":2} )"), 2), 10);
        EXPECT_EQ(object.ToString(), QStringLiteral(R"({"alt":1,"b":2})"));
    }
    // One value between Offset and the end position Count.
    const QByteArray framed("xx[1,2]yy");
    // The array covers the indexes 2 to 6, so its end position is 7. Unlike Parse with an end
    // position, ParseJSONValue demands that the range is used up: 8 takes in a y, 6 cuts off the
    // bracket, and both fail. A range reaching past the data fails too.
    auto inner = TMarletJSONObject::ParseJSONValue(framed, 2, 7, false);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->ToString(), QStringLiteral("[1,2]"));
    EXPECT_EQ(TMarletJSONObject::ParseJSONValue(framed, 2, 8, false), nullptr);
    EXPECT_EQ(TMarletJSONObject::ParseJSONValue(framed, 2, 6, false), nullptr);
    EXPECT_EQ(TMarletJSONObject::ParseJSONValue(framed, 2, 100, false), nullptr);
    EXPECT_EQ(TMarletJSONObject::ParseJSONValue(framed, -1, 7, false), nullptr);
    auto viaUtf8 = TMarletJSONObject::ParseJSONValue(std::string("{\"k\":\"\xC3\xA4\"}"));
    ASSERT_NE(viaUtf8, nullptr);
    EXPECT_EQ(viaUtf8->ToString(), QString::fromUtf8("{\"k\":\"ä\"}"));
}

TEST(MarletJson, ByteReaderDeliversEscapes)
{
    const QByteArray data("a\xC3\xBC");
    TMarletJSONByteReader reader(data, 0, int(data.size()), true);
    EXPECT_TRUE(reader.HasMore(2));
    // HasMore(n) asks for more than n remaining bytes: three are left, so 2 succeeds and 3 does
    // not.
    EXPECT_FALSE(reader.HasMore(3));
    QByteArray delivered;
    // The bound of 20 ends the loop even if Empty never turns true. Seven bytes are expected,
    // since ü arrives as the six ASCII characters of its escape.
    for (int i = 0; i < 20 && !reader.Empty(); ++i)
        delivered += char(reader.ConsumeByte());
    EXPECT_EQ(delivered, QByteArray("a\\u00FC"));
    // Offset counts source bytes, not delivered ones: three were read although seven came out.
    EXPECT_EQ(reader.Offset(), 3);
    EXPECT_EQ(TMarletJSONString::Hex(11), QChar(u'B'));
}

// Inputs the fuzzer found: whatever parses writes ASCII bytes that parse
// again into the same bytes.
TEST(MarletJson, FuzzFindingsStayFixed)
{
    const QDir dir(testsupport::DataPath(QStringLiteral("json")));
    const QStringList files = dir.entryList({QStringLiteral("fuzz-*")}, QDir::Files);
    // Without this check a missing or empty data folder would let the loop run zero times and the
    // test pass.
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        for (bool utf8 : {false, true}) {
            // Rejecting an input is a valid outcome, by null or by EMarletJSONError. The demand
            // applies to what parses.
            try {
                const auto value = ParseBytes(bytes, utf8);
                if (!value)
                    continue;
                const QByteArray written = value->ToByteArray();
                // The written bytes hold non-ASCII characters as escapes, so the second parse
                // needs no UTF-8 decoding, whatever the first one used.
                const auto again = ParseBytes(written, false);
                ASSERT_NE(again, nullptr) << written.constData();
                EXPECT_EQ(again->ToByteArray(), written);
            } catch (const EMarletJSONError&) {
            }
        }
    }
    // The first finding: a lone minus before a UTF-8 sequence is no number.
    EXPECT_EQ(ParseBytes(QByteArray("-\xCE\x8B")), nullptr);
    EXPECT_EQ(ParseBytes(QByteArray("1\xC3\xBC")), nullptr);
    auto array = ParseBytes(QByteArray("[-\xCE\x8B]"));
    EXPECT_EQ(array, nullptr);
}
