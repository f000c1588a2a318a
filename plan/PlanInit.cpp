#include "plan/PlanInit.h"

// Each plan unit that registers data classes or creates process-wide objects
// adds its Initialize/Finalize pair here, in dependency order.

void InitializePlan()
{
}

void FinalizePlan()
{
}
