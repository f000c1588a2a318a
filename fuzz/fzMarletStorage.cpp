// Feeds arbitrary bytes to the settings component as its ".pref" file and
// restores widgets' properties from it by property path, as forms restore
// their fonts, texts, states and placement when they open. A value that
// cannot be read may raise only the conversion error; whatever a property
// took must write itself back and restore the same.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "foundation/MarletStorage.h"
#include "foundation/PlatformErrors.h"

namespace fzMarletStorage_ {

const char* const Paths[] = {"Font\\Style", "Font\\Name", "Font\\Size", "Font\\Height", "Font\\Color",
                             "Font",        "Caption",    "Text",       "Enabled",      "LayoutDirection",
                             "Left",        "Top",        "Width",      "Height",       "Font\\Style\\Deeper",
                             "Nowhere"};
const QString Key = QStringLiteral("Forms\\Main");

const QTemporaryDir& Folder()
{
    static QTemporaryDir dir;
    if (!dir.isValid())
        abort();
    return dir;
}

void Restore(TMarletStorage& AStorage, QLabel& ALabel)
{
    for (const char* path : Paths) {
        try {
            AStorage.ReadProperty(Key, QString::fromLatin1(path), &ALabel, QString::fromLatin1(path));
        } catch (const platform::EConvertError&) {
        }
    }
}

} // namespace fzMarletStorage_

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_DATA_HOME", QFile::encodeName(fzMarletStorage_::Folder().path()));
    static QApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace fzMarletStorage_;
    const QString name = QDir(Folder().path()).filePath(QStringLiteral("form.pref"));
    {
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            abort();
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    QLabel restored(QStringLiteral("Stunde"));
    restored.setGeometry(10, 20, 100, 50);
    {
        TMarletStorage storage;
        storage.SetLocation(TMarletStorageLocation::cslXML);
        storage.SetCustomXMLFile(name);
        storage.SetActive(true);
        Restore(storage, restored);
        // What the label holds now writes itself and restores the same.
        for (const char* path : Paths)
            storage.WriteProperty(Key, QString::fromLatin1(path), &restored, QString::fromLatin1(path));
        QLabel again(QStringLiteral("anders"));
        Restore(storage, again);
        if (again.text() != restored.text() || again.font() != restored.font() ||
            again.isEnabled() != restored.isEnabled() || again.layoutDirection() != restored.layoutDirection())
            abort();
        // The component writes its file when it is freed; the next input
        // brings its own.
    }
    return 0;
}
