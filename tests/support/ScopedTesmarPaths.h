#pragma once
// The folders of this system inside a test's own folder for as long as the
// object lives, so that settings a test saves never reach the user's files.
#include <QDir>
#include <QString>

#include "foundation/TesmarPaths.h"

namespace testsupport {

class TScopedTesmarPaths
{
public:
    explicit TScopedTesmarPaths(const QString& AFolder)
    {
        const QDir dir(AFolder);
        platform::TTesmarPathsSources sources;
        for (const char* folder : {"bin", "common", "user", "docs"})
            dir.mkpath(QString::fromLatin1(folder));
        sources.ProgramFolder = dir.filePath(QStringLiteral("bin"));
        sources.CommonAppData = dir.filePath(QStringLiteral("common"));
        sources.UserAppData = dir.filePath(QStringLiteral("user"));
        sources.CommonDocuments = dir.filePath(QStringLiteral("docs"));
        FinalizeTesmarPaths();
        InitializeTesmarPaths(sources);
    }
    ~TScopedTesmarPaths()
    {
        FinalizeTesmarPaths();
        InitializeTesmarPaths();
    }
    TScopedTesmarPaths(const TScopedTesmarPaths&) = delete;
    TScopedTesmarPaths& operator=(const TScopedTesmarPaths&) = delete;
};

} // namespace testsupport
