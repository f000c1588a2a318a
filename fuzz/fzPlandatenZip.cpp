// Feeds arbitrary bytes to the plan reader as a zipped plan file. A file
// that fails to load must give the open plan back as it was (content,
// change log, file name); one that loads must save and load again.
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
    const QString name = base.Dir.filePath(QStringLiteral("plan.tesmar.zip"));
    if (!fuzzplans::WriteInput(name, data, size))
        return 0;
    TMarletDataPtr<TZETPlan> plan = base.Plan.New();
    try {
        plan->LoadFromFile(name);
    } catch (const EMarletException&) {
        if (!(fuzzplans::StateOf(plan.get()) == base.Plan.State()))
            abort();
        return 0;
    }
    if (plan->FileName() != name || plan->ChangeLog()->OperationCount() != 0)
        abort();
    const QByteArray document = fuzzplans::SaveXml(plan.get());
    TMarletDataPtr<TZETPlan> again(NewDataObject<TZETPlan>());
    try {
        fuzzplans::LoadXml(again.get(), document);
    } catch (const EMarletException&) {
        abort();
    }
    return 0;
}
