// Feeds arbitrary bytes to the storage file reader as a plan file, in the
// XML and in the binary file format. A file that fails to load must give
// the open plan back as it was (content, change log, file name, modified
// flag); one that loads must save and load again.
#include "foundation/FoundationInit.h"
#include "fuzz/FuzzPlans.h"
#include "plan/PlanInit.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    InitializeFoundation();
    InitializePlan();
    fuzzplans::EditedPlanFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzplans::TEditedPlanFolder& base = fuzzplans::EditedPlanFolder();
    const QString name = base.Dir.filePath(QStringLiteral("plan.tesmar"));
    if (!fuzzplans::WriteInput(name, data, size))
        return 0;
    for (TMarletDataFileFormat format : { TMarletDataFileFormat::ffXML, TMarletDataFileFormat::ffBinary }) {
        TMarletDataPtr<TZETPlan> plan = base.Plan.New();
        plan->SetFileFormat(format);
        try {
            plan->LoadFromFile(name);
        } catch (const EMarletException&) {
            if (!(fuzzplans::StateOf(plan.get()) == base.Plan.State()))
                abort();
            continue;
        }
        if (plan->FileName() != name || plan->Modified())
            abort();
        const QByteArray image = fuzzplans::SaveBin(plan.get());
        TMarletDataPtr<TZETPlan> again(NewDataObject<TZETPlan>());
        try {
            fuzzplans::LoadBin(again.get(), image);
        } catch (const EMarletException&) {
            abort();
        }
    }
    return 0;
}
