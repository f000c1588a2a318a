// Feeds arbitrary bytes to the log configuration reader. Whatever the file
// holds, the manager ends with its logs and namespaces set up (or the
// defaults) and takes entries. The reader is run in a folder of its own, and
// inputs that name log files outside it are skipped, so that the fuzzer
// writes nowhere else.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "foundation/FoundationInit.h"
#include "foundation/MarletLogs.h"
#include "foundation/MarletPreferences.h"

namespace fzMarletLogs_ {

QTemporaryDir& Folder()
{
    static QTemporaryDir folder;
    return folder;
}

// True when every log file the configuration names is a plain name.
bool NamesOnlyLocalFiles(const QString& AFileName)
{
    TMarletXMLPreferences prefs(AFileName);
    for (const char* key : { "\\Logs\\TextLog", "\\Logs\\CSVLog" }) {
        if (!prefs.OpenKey(QString::fromLatin1(key), false))
            continue;
        const QString file = prefs.ReadString(QStringLiteral("FileName"), QString());
        if (file.contains(u'/') || file.contains(u'\\') || file.startsWith(u'.') || file.contains(QChar()))
            return false;
    }
    return true;
}

} // namespace fzMarletLogs_

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    InitializeFoundation();
    if (!fzMarletLogs_::Folder().isValid() || !QDir::setCurrent(fzMarletLogs_::Folder().path()))
        abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace fzMarletLogs_;
    QDir folder(Folder().path());
    const QString name = folder.filePath(QStringLiteral("ondo.log.config"));
    {
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    if (!NamesOnlyLocalFiles(name))
        return 0;
    TMarletLogManager* manager = LogManager();
    manager->ClearLogs();
    manager->ClearNamespaces();
    manager->SelfConfiguration(name);
    for (int i = 0; i < manager->NamespaceCount(); ++i)
        (void)manager->IsEnabled(manager->GetNamespace(i));
    manager->AddEntry(
        TMarletLogEventType::letWarning, QStringLiteral("Eintrag ÄÖÜ"), QStringLiteral("Marlet.System.Logs"));
    manager->AddEntry(
        TMarletLogEventType::letDebugInfo, QStringLiteral("Debug"), QStringLiteral("Marlet.System.Sockets"));
    manager->ClearLogs();
    manager->ClearNamespaces();
    // The logs the configuration created go with this input.
    for (const QString& entry : folder.entryList(QDir::Files | QDir::Hidden))
        folder.remove(entry);
    return 0;
}
