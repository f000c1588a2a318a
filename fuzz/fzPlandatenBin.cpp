// Feeds arbitrary bytes to the plan file reader as its binary image. Damaged
// input must end in an error; whatever loads must save itself and load from
// its own document and binary image again.
#include "foundation/FoundationInit.h"
#include "fuzz/FuzzPlans.h"
#include "plan/PlanInit.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    InitializeFoundation();
    InitializePlan();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzplans::ReadWholePlan(data, size, fuzzplans::LoadBin);
}
