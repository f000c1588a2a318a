// Runs a fuzz target's entry point over files without libFuzzer: the first
// argument names the target, then every file named, and every file below
// every folder named, in name order. A crash or
// abort of the target fails the run; a path that is missing fails it too,
// and so does a run without any input (it would test nothing).
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include <cstring>

#include "fuzz/replay/ReplayTargets.h"

int main(int argc, char** argv)
{
    const TReplayTarget* target = ReplayTargets;
    while (target->Name && (argc < 2 || std::strcmp(target->Name, argv[1]) != 0))
        ++target;
    if (!target->Name) {
        std::fprintf(stderr, "usage: %s <fuzz target> <input file or folder>...\n", argv[0]);
        return 2;
    }
    if (target->Initialize)
        target->Initialize(&argc, &argv);
    QStringList files;
    for (int i = 2; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        const QFileInfo info(path);
        if (info.isDir()) {
            QStringList found;
            QDirIterator it(path, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext())
                found << it.next();
            std::sort(found.begin(), found.end());
            files << found;
        } else if (info.isFile()) {
            files << path;
        } else {
            std::fprintf(stderr, "missing input %s\n", argv[i]);
            return 1;
        }
    }
    if (files.isEmpty()) {
        std::fprintf(stderr, "no inputs: give the target seeds in fuzz/seeds.txt or fuzz/corpus\n");
        return 1;
    }
    for (const QString& name : std::as_const(files)) {
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(name));
            return 1;
        }
        const QByteArray bytes = file.readAll();
        std::fprintf(stderr, "%s\n", qPrintable(name));
        target->TestOneInput(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
    }
    std::fprintf(stderr, "%lld inputs\n", static_cast<long long>(files.size()));
    return 0;
}
