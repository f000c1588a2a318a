// Feeds arbitrary bytes to the paths table as both ".paths" files. Whatever
// they hold, the table is built: a damaged file leaves the defaults, and
// only the file names a paths file may move can differ from them.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "foundation/FoundationInit.h"
#include "foundation/TesmarPaths.h"

namespace fzTesmarPaths_ {

struct TFolders
{
    QTemporaryDir Root;
    platform::TTesmarPathsSources Sources;
};

TFolders& Folders()
{
    static TFolders folders;
    return folders;
}

} // namespace fzTesmarPaths_

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    using namespace fzTesmarPaths_;
    InitializeFoundation();
    TFolders& f = Folders();
    f.Sources.ProgramFolder = f.Root.filePath(QStringLiteral("bin"));
    f.Sources.CommonAppData = f.Root.filePath(QStringLiteral("common"));
    f.Sources.UserAppData = f.Root.filePath(QStringLiteral("user"));
    f.Sources.CommonDocuments = f.Root.filePath(QStringLiteral("documents"));
    QDir().mkpath(f.Sources.ProgramFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace fzTesmarPaths_;
    const TFolders& f = Folders();
    for (const char* name : { "Tesmar.paths", "TesmarOndo.paths" }) {
        QFile file(QDir(f.Sources.ProgramFolder).filePath(QString::fromLatin1(name)));
        if (!file.open(QIODevice::WriteOnly))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    FinalizeTesmarPaths();
    InitializeTesmarPaths(f.Sources);
    if (BinFolder().isEmpty() || UserDataFolder().isEmpty()
        || SampleFolder() != TTesmarPaths::Instance()->SampleFolder || PathsFile().isEmpty()
        || OndoPathsFile().isEmpty())
        abort();
    return 0;
}
