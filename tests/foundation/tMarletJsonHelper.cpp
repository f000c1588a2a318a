/*
 * Tests helper functions that work on Qt's own QJsonObject, plus a standalone escape function for
 * strings. The readers come in two styles: the Get functions fall back to a default the caller
 * supplies, the TryGet functions report success and fill an output argument. Both go by the stored
 * JSON type and do not convert between types.
 */
#include <gtest/gtest.h>

#include "foundation/MarletJson.h"
#include "foundation/MarletJsonHelper.h"

TEST(MarletJsonHelper, EscapesShortFormsOnly)
{
    EXPECT_EQ(JSONEscape(QStringLiteral("a\tb\"c")), QStringLiteral("a\\tb\\\"c"));
    EXPECT_EQ(JSONEscape(QStringLiteral("\b\f\n\r/\\")), QStringLiteral("\\b\\f\\n\\r\\/\\\\"));
    EXPECT_EQ(JSONEscape(QStringLiteral("\x01ü")), QStringLiteral("\x01ü"));
    EXPECT_EQ(JSONEscape(QString()), QString());
}

TEST(MarletJsonHelper, TryParseAcceptsObjectsOnly)
{
    QJsonObject object;
    EXPECT_FALSE(TMarletJSONObjectHelper::TryParse(QStringLiteral("[1,2]"), object));
    EXPECT_FALSE(TMarletJSONObjectHelper::TryParse(QStringLiteral("{\"a\":"), object));
    EXPECT_FALSE(TMarletJSONObjectHelper::TryParse(QString(), object));
    // Three failed attempts, for an array, a cut-off text and an empty one, have left the output
    // object empty.
    EXPECT_TRUE(object.isEmpty());
    ASSERT_TRUE(TMarletJSONObjectHelper::TryParse(QStringLiteral(R"({"a":true})"), object, false));
    EXPECT_TRUE(object.value(QStringLiteral("a")).toBool());
}

TEST(MarletJsonHelper, ReadsValuesWithDefaults)
{
    QJsonObject object;
    ASSERT_TRUE(TMarletJSONObjectHelper::TryParse(
        QStringLiteral(R"({"s":"text","n":12,"f":2.5,"t":true,"no":false,"a":[1],"z":null})"), object));
    TMarletJSONObjectHelper::AddBoolean(object, QStringLiteral("neu"), true);
    TMarletJSONObjectHelper::AddInteger(object, QStringLiteral("zahl"), -3);

    using H = TMarletJSONObjectHelper;
    const QString def = QStringLiteral("vorgabe");
    EXPECT_EQ(H::GetString(object, QStringLiteral("s"), def), QStringLiteral("text"));
    // A number is not turned into text: a value of another type is treated like a missing one and
    // gives the default. The same holds for the integer 99 below, asked of a string and of a null.
    EXPECT_EQ(H::GetString(object, QStringLiteral("n"), def), def);
    EXPECT_EQ(H::GetString(object, QStringLiteral("fehlt"), def), def);
    EXPECT_TRUE(H::GetBoolean(object, QStringLiteral("t"), false));
    EXPECT_FALSE(H::GetBoolean(object, QStringLiteral("no"), true));
    EXPECT_TRUE(H::GetBoolean(object, QStringLiteral("s"), true));
    EXPECT_TRUE(H::GetBoolean(object, QStringLiteral("neu"), false));
    EXPECT_EQ(H::GetInteger(object, QStringLiteral("n"), 0), 12);
    EXPECT_EQ(H::GetInteger(object, QStringLiteral("zahl"), 0), -3);
    EXPECT_EQ(H::GetInteger(object, QStringLiteral("s"), 99), 99);
    EXPECT_EQ(H::GetInteger(object, QStringLiteral("z"), 99), 99);
    // A number with a fraction is the exception to the default rule. It has the right type but no
    // integer value, so 2.5 raises an error instead of giving 0 or being rounded.
    EXPECT_THROW(H::GetInteger(object, QStringLiteral("f"), 0), platform::EConvertError);

    QJsonArray array;
    EXPECT_TRUE(H::TryGetArray(object, QStringLiteral("a"), array));
    EXPECT_EQ(array.size(), 1);
    EXPECT_FALSE(H::TryGetArray(object, QStringLiteral("s"), array));
    double number = 0;
    EXPECT_TRUE(H::TryGetNumber(object, QStringLiteral("f"), number));
    EXPECT_DOUBLE_EQ(number, 2.5);
    // true is not taken for the number 1, and null does not count as a bool below.
    EXPECT_FALSE(H::TryGetNumber(object, QStringLiteral("t"), number));
    bool flag = false;
    EXPECT_FALSE(H::TryGetBool(object, QStringLiteral("z"), flag));
    QString text;
    EXPECT_FALSE(H::TryGetString(object, QStringLiteral("a"), text));
}
