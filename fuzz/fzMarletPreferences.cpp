// Feeds arbitrary bytes to the XML preferences as a settings file. Reading
// every value of every key with every typed read may raise only the
// conversion error; a document that was read must save and load again to
// the same text.
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>

#include "foundation/MarletPreferences.h"
#include "foundation/PlatformErrors.h"

namespace {

void ReadEverything(TMarletXMLPreferences& prefs, const QString& key, int depth)
{
    if (depth > 64 || !prefs.OpenKey(key, false))
        return;
    QStringList values;
    prefs.GetValueNames(values);
    for (const QString& name : values) {
        auto guarded = [](const std::function<void()>& read) {
            try {
                read();
            } catch (const platform::EConvertError&) {
            }
        };
        guarded([&] { prefs.ReadInteger(name, 0); });
        guarded([&] { prefs.ReadBoolean(name, false); });
        guarded([&] { prefs.ReadFloat(name, 0); });
        guarded([&] { prefs.ReadCurrency(name, 0); });
        prefs.ReadString(name, QString());
        prefs.ReadChar(name, QChar());
        prefs.ReadDateTime(name, 0);
        prefs.ReadGuid(name, TMarletGuid());
        prefs.ReadBinary(name);
    }
    QStringList keys;
    prefs.GetKeyNames(keys);
    for (const QString& child : keys)
        ReadEverything(prefs, key + u'\\' + child, depth + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    const QString name = dir.filePath("prefs.xml");
    {
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    QByteArray text;
    {
        TMarletXMLPreferences prefs(name);
        ReadEverything(prefs, QStringLiteral("\\"), 0);
        text = prefs.AsStream();
    }
    {
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly))
            return 0;
        file.write(text);
    }
    TMarletXMLPreferences again(name);
    if (!again.LoadError().isEmpty() || again.AsStream() != text)
        abort();
    return 0;
}
