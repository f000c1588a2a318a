#include "printing/PrintingInit.h"

#include "printing/uPlanReportLink.h"

#include "printing/MarletDxReportLink.h"
#include "printing/uDruckformate.h"

void InitializePrinting()
{
    InitializeMarletDxReportLink();
    InitializeDruckformate();
    InitializePlanReportLinks();
}

void FinalizePrinting()
{
    FinalizePlanReportLinks();
    FinalizeDruckformate();
    FinalizeMarletDxReportLink();
}
