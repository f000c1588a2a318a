#include "printing/PrintingInit.h"

#include "printing/MarletDxReportLink.h"
#include "printing/uDruckformate.h"

void InitializePrinting()
{
    InitializeMarletDxReportLink();
    InitializeDruckformate();
}

void FinalizePrinting()
{
    FinalizeDruckformate();
    FinalizeMarletDxReportLink();
}
