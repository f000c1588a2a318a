// Writes the seed inputs of the plan fuzz targets that no file below
// tests/data gives: the data-object test storage zipped, the test plans as
// binary images, the small plan zipped,
// memory snapshots with a change log, and change logs that play back onto
// the small plan. Run it with the corpus folder (fuzz/corpus)
// after a change of the file formats and commit what it wrote.
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

#include "foundation/FoundationInit.h"
#include "fuzz/FuzzPlans.h"
#include "plan/PlanInit.h"
#include "tests/foundation/ToyDataClasses.h"

namespace ondofuzzseeds {

bool WriteSeed(const QString& AFolder, const QString& ATarget, const QString& AName, const QByteArray& ABytes)
{
    QDir().mkpath(AFolder + u'/' + ATarget);
    QFile file(AFolder + u'/' + ATarget + u'/' + AName);
    if (!file.open(QIODevice::WriteOnly) || file.write(ABytes) != ABytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        return false;
    }
    return true;
}

QByteArray ReadAll(const QString& AFileName)
{
    QFile file(AFileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace ondofuzzseeds

int main(int argc, char** argv)
{
    using namespace ondofuzzseeds;
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    InitializeFoundation();
    InitializePlan();
    toys::RegisterToyClasses();
    TMarletDataClockFreeze freeze;
    bool ok = true;

    // The data-object test storage in its zlib form.
    {
        TMarletDataPtr<toys::TToyStorage> toy(NewDataObject<toys::TToyStorage>());
        TMarletMemoryStream in;
        const QByteArray image = ReadAll(QStringLiteral(ONDO_FUZZ_DATA "/dataobjects/toy-storage.bin"));
        in.WriteBuffer(image.constData(), image.size());
        in.SetPosition(0);
        toy->LoadFromBinStream(in);
        TMarletMemoryStream zipped;
        toy->SaveToZIPStream(zipped);
        ok &= WriteSeed(folder, "fzMarletDataObjectsBin", "toy-storage.zlib", zipped.ToByteArray());
    }

    // Every test plan that loads, as a binary image.
    QDirIterator it(QStringLiteral(ONDO_FUZZ_DATA "/plans"), { QStringLiteral("*.tesmar") }, QDir::Files,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString name = it.next();
        TMarletDataPtr<TZETPlan> loaded(NewDataObject<TZETPlan>());
        try {
            fuzzplans::LoadXml(loaded.get(), ReadAll(name));
        } catch (const EMarletException&) {
            continue;
        }
        const QString seed = QFileInfo(name).completeBaseName() + QStringLiteral(".bin");
        ok &= WriteSeed(folder, "fzPlandatenBin", seed, fuzzplans::SaveBin(loaded.get()));
    }

    // The plan the targets start from, kept in fuzz/data; written anew only
    // when it is missing, since the seed change logs name its lists' IDs.
    if (!QFileInfo::exists(QStringLiteral(ONDO_FUZZ_BASE))) {
        TMarletDataPtr<TZETPlan> base = fuzzplans::TestFilePlan();
        QDir().mkpath(QFileInfo(QStringLiteral(ONDO_FUZZ_BASE)).path());
        QFile file(QStringLiteral(ONDO_FUZZ_BASE));
        const QByteArray image = fuzzplans::SaveBin(base.get());
        if (!file.open(QIODevice::WriteOnly) || file.write(image) != image.size())
            return 1;
    }
    TMarletDataPtr<TZETPlan> plan = fuzzplans::SmallPlan();
    QTemporaryDir temp;
    const QString zipName = temp.filePath("small-plan.zip");
    plan->SaveToZipFile(zipName);
    ok &= WriteSeed(folder, "fzPlandatenZip", "small-plan.zip", ReadAll(zipName));

    // The edits recorded once into a change log of their own, and once into
    // the snapshot after the plan itself.
    plan->ChangeLog()->Clear();
    plan->ChangeLog()->Activate();
    fuzzplans::EditPlan(plan.get());
    TMarletMemoryStream log;
    plan->ChangeLog()->SaveToStream(log);
    ok &= WriteSeed(folder, "fzPlandatenPlayback", "edits.log", log.ToByteArray());
    TMarletDataChangeLog empty;
    TMarletMemoryStream emptyLog;
    empty.SaveToStream(emptyLog);
    ok &= WriteSeed(folder, "fzPlandatenPlayback", "empty.log", emptyLog.ToByteArray());

    TMarletDataMemorySnapshot snapshot(plan.get());
    plan->SaveToMemorySnapshot(&snapshot);
    ok &= WriteSeed(folder, "fzPlandatenSnapshot", "edited-plan.snapshot", snapshot.Stream().ToByteArray());
    ok &= WriteSeed(folder, "fzPlandatenFile", "edited-plan.bin", fuzzplans::SaveBin(plan.get()));
    return ok ? 0 : 1;
}
