#include "plan/PlanInit.h"

#include "plan/uDataObjects.h"

// Each plan unit that registers data classes or creates process-wide objects
// adds its Initialize/Finalize pair here, in dependency order.

void InitializePlan()
{
    InitializeDataObjectsUnit();
}

void FinalizePlan()
{
    FinalizeDataObjectsUnit();
}
