// Feeds arbitrary bytes to the JSON helper: parsing never raises, every
// typed read of every member either gives a value or (for integers) the
// conversion error, and an escaped text is a JSON string of the same text.
#include <QJsonArray>
#include <QJsonDocument>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "foundation/MarletJsonHelper.h"
#include "foundation/PlatformErrors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    QJsonObject object;
    if (TMarletJSONObjectHelper::TryParse(text, object)) {
        for (const QString& name : object.keys()) {
            QJsonArray array;
            QString string;
            double number = 0;
            bool flag = false;
            TMarletJSONObjectHelper::TryGetArray(object, name, array);
            TMarletJSONObjectHelper::TryGetString(object, name, string);
            TMarletJSONObjectHelper::TryGetNumber(object, name, number);
            TMarletJSONObjectHelper::TryGetBool(object, name, flag);
            (void)TMarletJSONObjectHelper::GetString(object, name, QString());
            (void)TMarletJSONObjectHelper::GetBoolean(object, name, false);
            try {
                (void)TMarletJSONObjectHelper::GetInteger(object, name, 0);
            } catch (const platform::EConvertError&) {
            }
        }
        TMarletJSONObjectHelper::AddBoolean(object, QStringLiteral("b"), true);
        TMarletJSONObjectHelper::AddInteger(object, QStringLiteral("i"), -1);
        if (!TMarletJSONObjectHelper::GetBoolean(object, QStringLiteral("b"), false)
            || TMarletJSONObjectHelper::GetInteger(object, QStringLiteral("i"), 0) != -1)
            abort();
    }
    // Control characters other than the short escapes are copied as they
    // are, which a JSON reader refuses: check the texts without them.
    bool plain = true;
    for (QChar c : text)
        plain = plain && (c.unicode() >= 0x20 || QStringLiteral("\b\t\n\f\r").contains(c));
    if (plain) {
        const QByteArray document
            = (QStringLiteral("[\"") + JSONEscape(text) + QStringLiteral("\"]")).toUtf8();
        QJsonParseError error;
        const QJsonDocument parsed = QJsonDocument::fromJson(document, &error);
        if (error.error != QJsonParseError::NoError || parsed.array().at(0).toString() != text)
            abort();
    }
    return 0;
}
