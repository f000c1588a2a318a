#pragma once
// What the plan fuzz targets share with the program that writes their seed
// inputs: the small plan they start from (the same plan in every run, read
// from a file), a round of edits whose change log plays back onto that plan,
// the plan with those edits in its change log, and the checks of a read.
#include <QByteArray>
#include <QByteArrayList>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "foundation/MarletDataObjects.h"
#include "foundation/MarletIO.h"
#include "plan/uPlandaten.h"
#include "tests/plan/PlanFixtureSupport.h"

namespace fuzzplans {

using plantests::LoadBin;
using plantests::LoadXml;
using plantests::SaveBin;
using plantests::SaveXml;

// The plan's document as a sorted list of lines: the same content gives the
// same lines whatever order a list's equal items were read in.
inline QByteArrayList ContentLines(TMarletDataStorage* AStorage)
{
    QByteArrayList lines = SaveXml(AStorage).split('\n');
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The state a failed read must leave as it found it: content, change log,
// file name and modified flag.
struct TPlanState
{
    QByteArrayList Lines;
    QByteArray Log;
    QString FileName;
    bool Modified = false;
    bool operator==(const TPlanState&) const = default;
};

inline TPlanState StateOf(TMarletDataStorage* AStorage)
{
    TMarletMemoryStream log;
    AStorage->ChangeLog()->SaveToStream(log);
    return { ContentLines(AStorage), log.ToByteArray(), AStorage->FileName(), AStorage->Modified() };
}

// The plan of a test file (two teachers, a class, rooms and changes).
inline TMarletDataPtr<TZETPlan> TestFilePlan()
{
    QFile file(QStringLiteral(ONDO_FUZZ_DATA "/plans/changes/changes-6.0.173.tesmar"));
    if (!file.open(QIODevice::ReadOnly))
        abort();
    TMarletDataPtr<TZETPlan> plan(NewDataObject<TZETPlan>());
    LoadXml(plan.get(), file.readAll());
    return plan;
}

// The same plan as fuzz/data/small-plan.bin: its lists keep their IDs, so
// that the seed change logs find them.
inline TMarletDataPtr<TZETPlan> SmallPlan()
{
    QFile file(QStringLiteral(ONDO_FUZZ_BASE));
    if (!file.open(QIODevice::ReadOnly))
        abort();
    TMarletDataPtr<TZETPlan> plan(NewDataObject<TZETPlan>());
    LoadBin(plan.get(), file.readAll());
    return plan;
}

// Edits of every kind a change log records: creations, modifications,
// insertions, a move, deletions and a release.
inline void EditPlan(TZETPlan* APlan)
{
    auto* teacher = NewDataObject<TZETLehrer>(APlan->Lehrer());
    APlan->Lehrer()->Add(teacher);
    teacher->SetKuerzel(QStringLiteral("FZZ"));
    if (APlan->Lehrer()->Count() > 1)
        APlan->Lehrer()->GetItem(0)->SetBemerkung(QStringLiteral("geändert"));
    auto* room = NewDataObject<TZETRaum>(APlan->Raeume());
    APlan->Raeume()->Add(room);
    room->SetKuerzel(QStringLiteral("R99"));
    auto* message = NewDataObject<TZETMitteilung>(APlan->Aenderungen());
    APlan->Aenderungen()->Add(message);
    message->SetInformation(QStringLiteral("Elternabend"));
    auto* change = NewDataObject<TZETRaumaenderung>(APlan->Aenderungen());
    APlan->Aenderungen()->Add(change);
    change->Neu()->Add(room);
    if (APlan->Raeume()->Count() > 2)
        APlan->Raeume()->Move(0, 1);
    APlan->Aenderungen()->Remove(message);
    for (int32_t i = 0; i < APlan->Aenderungen()->Count(); ++i) {
        if (APlan->Aenderungen()->Item(i) != change) {
            APlan->Aenderungen()->Delete(i);
            break;
        }
    }
}

// The small plan with the edits' change log (and without the edits): what a
// failed read must give back. Made once, then read from its image.
class TEditedPlan
{
public:
    TEditedPlan()
    {
        TMarletDataPtr<TZETPlan> plan = SmallPlan();
        FImage = SaveBin(plan.get());
        plan->ChangeLog()->Activate();
        EditPlan(plan.get());
        TMarletMemoryStream log;
        plan->ChangeLog()->SaveToStream(log);
        FLog = log.ToByteArray();
        FState = StateOf(New().get());
    }

    // What every new copy holds.
    const TPlanState& State() const { return FState; }

    TMarletDataPtr<TZETPlan> New() const
    {
        TMarletDataPtr<TZETPlan> plan(NewDataObject<TZETPlan>());
        LoadBin(plan.get(), FImage);
        TMarletMemoryStream log;
        log.WriteBuffer(FLog.constData(), FLog.size());
        log.SetPosition(0);
        plan->ChangeLog()->LoadFromStream(log);
        plan->SetFileName(QStringLiteral("before.tesmar"));
        plan->SetModified(true);
        return plan;
    }

private:
    QByteArray FImage;
    QByteArray FLog;
    TPlanState FState;
};

// The edited plan and a folder for the input file, made on first use.
struct TEditedPlanFolder
{
    QTemporaryDir Dir;
    TEditedPlan Plan;
};

inline TEditedPlanFolder& EditedPlanFolder()
{
    static TEditedPlanFolder folder;
    return folder;
}

// Reads the input into a new plan with ALoad; whatever loads must save
// itself and load from its own document and binary image again.
template <class TLoad> int ReadWholePlan(const uint8_t* AData, size_t ASize, TLoad ALoad)
{
    TMarletDataPtr<TZETPlan> plan(NewDataObject<TZETPlan>());
    try {
        ALoad(plan.get(), QByteArray(reinterpret_cast<const char*>(AData), qsizetype(ASize)));
    } catch (const EMarletException&) {
        return 0;
    }
    const QByteArray document = SaveXml(plan.get());
    const QByteArray image = SaveBin(plan.get());
    TMarletDataPtr<TZETPlan> again(NewDataObject<TZETPlan>());
    try {
        LoadXml(again.get(), document);
        LoadBin(again.get(), image);
    } catch (const EMarletException&) {
        abort();
    }
    return 0;
}

// Writes the input to AFileName.
inline bool WriteInput(const QString& AFileName, const uint8_t* AData, size_t ASize)
{
    QFile file(AFileName);
    return file.open(QIODevice::WriteOnly)
        && file.write(reinterpret_cast<const char*>(AData), qint64(ASize)) == qint64(ASize);
}

// Loads the plan file AFileName (written by the target) into a plan with
// the edited plan's content and change log. A file that fails to load
// must give the plan back as it was (content, change log, file name); one
// that loads must name the file, have an empty change log, and save and
// load again.
inline int LoadPlanFile(const QString& AFileName)
{
    TEditedPlanFolder& base = EditedPlanFolder();
    TMarletDataPtr<TZETPlan> plan = base.Plan.New();
    try {
        plan->LoadFromFile(AFileName);
    } catch (const EMarletException&) {
        if (!(StateOf(plan.get()) == base.Plan.State()))
            abort();
        return 0;
    }
    if (plan->FileName() != AFileName || plan->ChangeLog()->OperationCount() != 0)
        abort();
    const QByteArray document = SaveXml(plan.get());
    TMarletDataPtr<TZETPlan> again(NewDataObject<TZETPlan>());
    try {
        LoadXml(again.get(), document);
    } catch (const EMarletException&) {
        abort();
    }
    return 0;
}

} // namespace fuzzplans
