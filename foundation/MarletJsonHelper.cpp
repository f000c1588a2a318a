/*
 * Reads typed values out of a QJsonObject by name, parses object text into one, and escapes text
 * for hand-built JSON. The TryGet methods test the stored type and report failure by their result,
 * leaving the output argument untouched; the Get methods build on them and supply the default
 * instead. Nothing is converted between types, so a number held as a string counts as absent for
 * the numeric readers.
 */
#include "foundation/MarletJsonHelper.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>
#include <limits>

#include "foundation/PlatformErrors.h"

// One pass over the input, so the backslash of an escape just written is not escaped again: a/b
// becomes a\/b. The surrounding quotes are left to the caller.
QString JSONEscape(const QString& Text)
{
    QString result;
    result.reserve(Text.size());
    for (QChar c : Text) {
        switch (c.unicode()) {
        case '\b': result += QStringLiteral("\\b"); break;
        case '\t': result += QStringLiteral("\\t"); break;
        case '\n': result += QStringLiteral("\\n"); break;
        case '\f': result += QStringLiteral("\\f"); break;
        case '\r': result += QStringLiteral("\\r"); break;
        case '"': result += QStringLiteral("\\\""); break;
        case '/': result += QStringLiteral("\\/"); break;
        case '\\': result += QStringLiteral("\\\\"); break;
        default: result += c; break;
        }
    }
    return result;
}

bool TMarletJSONObjectHelper::TryParse(const QString& Data, QJsonObject& AObject, bool UseBool)
{
    Q_UNUSED(UseBool);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(Data.toUtf8(), &error);
    // Valid JSON with an array at the top fails here too. AObject is assigned only after both
    // tests, so it keeps its old content on failure.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    AObject = document.object();
    return true;
}

void TMarletJSONObjectHelper::AddBoolean(QJsonObject& AObject, const QString& Name, bool Value)
{
    AObject.insert(Name, Value);
}

void TMarletJSONObjectHelper::AddInteger(QJsonObject& AObject, const QString& Name, int Value)
{
    AObject.insert(Name, Value);
}

bool TMarletJSONObjectHelper::TryGetArray(const QJsonObject& AObject, const QString& Name,
                                          QJsonArray& AArray)
{
    // A missing name yields an undefined value, which fails the type test just as a null or a
    // wrong type does.
    const QJsonValue value = AObject.value(Name);
    if (!value.isArray())
        return false;
    AArray = value.toArray();
    return true;
}

bool TMarletJSONObjectHelper::TryGetString(const QJsonObject& AObject, const QString& Name,
                                           QString& AString)
{
    const QJsonValue value = AObject.value(Name);
    if (!value.isString())
        return false;
    AString = value.toString();
    return true;
}

bool TMarletJSONObjectHelper::TryGetNumber(const QJsonObject& AObject, const QString& Name,
                                           double& ANumber)
{
    const QJsonValue value = AObject.value(Name);
    if (!value.isDouble())
        return false;
    ANumber = value.toDouble();
    return true;
}

bool TMarletJSONObjectHelper::TryGetBool(const QJsonObject& AObject, const QString& Name, bool& ABool)
{
    const QJsonValue value = AObject.value(Name);
    if (!value.isBool())
        return false;
    ABool = value.toBool();
    return true;
}

QString TMarletJSONObjectHelper::GetString(const QJsonObject& AObject, const QString& Name,
                                           const QString& Default)
{
    QString result;
    return TryGetString(AObject, Name, result) ? result : Default;
}

bool TMarletJSONObjectHelper::GetBoolean(const QJsonObject& AObject, const QString& Name, bool Default)
{
    // A stored false is returned as false even when Default is true; only a missing or non-Boolean
    // value gives Default.
    bool result = false;
    return TryGetBool(AObject, Name, result) ? result : Default;
}

int TMarletJSONObjectHelper::GetInteger(const QJsonObject& AObject, const QString& Name, int Default)
{
    double number = 0;
    if (!TryGetNumber(AObject, Name, number))
        return Default;
    // 3.0 passes and gives 3, while 3.5 raises. The range is tested before the cast because
    // converting a double outside the int range is undefined behaviour.
    if (std::floor(number) != number || number < std::numeric_limits<int>::min()
        || number > std::numeric_limits<int>::max())
        throw platform::EConvertError(platform::InvalidIntegerText(QString::number(number, 'g', 17)));
    return int(number);
}
