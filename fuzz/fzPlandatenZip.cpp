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
    const QString name = fuzzplans::EditedPlanFolder().Dir.filePath(QStringLiteral("plan.tesmar.zip"));
    if (!fuzzplans::WriteInput(name, data, size))
        return 0;
    return fuzzplans::LoadPlanFile(name);
}
