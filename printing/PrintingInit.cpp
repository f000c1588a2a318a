#include "printing/PrintingInit.h"

#include "printing/uPlanReportLink.h"

#include "printing/MarletDxReportLink.h"
#include "printing/ReportDesignWindow.h"
#include "printing/fPlanDruckformatDialog.h"
#include "printing/uDruckformate.h"

void InitializePrinting()
{
    InitializeMarletDxReportLink();
    InitializeDruckformate();
    InitializePlanReportLinks();
    RegisterDruckformatDesignWindows();
}

void FinalizePrinting()
{
    platform::UnregisterReportLinkDesignWindows();
    FinalizePlanReportLinks();
    FinalizeDruckformate();
    FinalizeMarletDxReportLink();
}
