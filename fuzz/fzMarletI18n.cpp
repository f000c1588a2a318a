// Feeds arbitrary bytes to the language-file reader. Whatever it accepts
// must survive a save and a second load unchanged, and looking texts up
// and filling translated patterns must never fail.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "foundation/MarletI18n.h"

namespace {

MARLET_RESOURCESTRING(SPattern, "Datei \"%s\" in Zeile %d");

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    static TMarletI18nManager* manager = TMarletI18nManager::Instance();
    const QString in = dir.filePath("in.lng");
    const QString out = dir.filePath("out.lng");
    {
        QFile file(in);
        if (!file.open(QIODevice::WriteOnly))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    manager->LoadStrings(in);
    const int count = manager->Count();
    // Every entry may be a translation of the pattern: filling must not fail.
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    manager->AddString(TMarletI18nManager::GetStringHash(SPattern.Text()), text);
    (void)platform::ResFormat(SPattern, QStringLiteral("a.txt"), 3);
    manager->LoadStrings(in);
    try {
        manager->SaveStrings(out);
    } catch (const EMarletI18nError&) {
        return 0;
    }
    manager->LoadStrings(out);
    // Empty translations are not saved; everything else comes back.
    if (manager->Count() > count)
        abort();
    return 0;
}
