// Feeds arbitrary bytes to the snapshot reader of a plan that holds content
// and a change log. A snapshot that fails to load must give the plan back
// as it was; one that loads must write a snapshot that loads again.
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
    TMarletDataPtr<TZETPlan> plan = fuzzplans::EditedPlanFolder().Plan.New();
    TMarletDataMemorySnapshot snapshot(plan.get());
    snapshot.Stream().WriteBuffer(data, int64_t(size));
    try {
        plan->LoadFromMemorySnapshot(&snapshot);
    } catch (const EMarletException&) {
        if (!(fuzzplans::StateOf(plan.get()) == fuzzplans::EditedPlanFolder().Plan.State()))
            abort();
        return 0;
    }
    TMarletDataMemorySnapshot again(plan.get());
    plan->SaveToMemorySnapshot(&again);
    TMarletDataPtr<TZETPlan> copy(NewDataObject<TZETPlan>());
    try {
        copy->LoadFromMemorySnapshot(&again);
    } catch (const EMarletException&) {
        abort();
    }
    return 0;
}
