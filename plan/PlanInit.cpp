#include "plan/PlanInit.h"

#include "plan/uBlockUtils.h"
#include "plan/uDataObjects.h"
#include "plan/uPlandaten_Plan.h"
#include "plan/uSchluessel.h"
#include "plan/uDetailkalender.h"
#include "plan/uSite.h"
#include "plan/uZusatzkalender.h"

// Each plan unit that registers data classes or creates process-wide objects
// adds its Initialize/Finalize pair here, in dependency order.

void InitializePlan()
{
    InitializeDataObjectsUnit();
    InitializeSchluessel();
    InitializePlandaten();
    InitializeZusatzkalender();
    InitializeDetailkalender();
    InitializeSite();
    InitializeBlockUtils();
}

void FinalizePlan()
{
    FinalizeBlockUtils();
    FinalizeSite();
    FinalizeDetailkalender();
    FinalizeZusatzkalender();
    FinalizePlandaten();
    FinalizeSchluessel();
    FinalizeDataObjectsUnit();
}
