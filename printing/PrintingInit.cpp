/*
 * Starts the parts of the printing library in a fixed order and shuts them down in exactly the
 * reverse order, so that a part ends before those that were started ahead of it.
 */
#include "printing/PrintingInit.h"

#include "printing/uPlanReportLink.h"

#include "printing/MarletDxReportLink.h"
#include "printing/ReportDesignWindow.h"
#include "printing/fPlanDruckformatDialog.h"
#include "printing/uListGridReportLink.h"
#include "printing/uDruckformate.h"

void InitializePrinting()
{
    InitializeMarletDxReportLink();
    InitializeDruckformate();
    InitializePlanReportLinks();
    RegisterDruckformatDesignWindows();
    InstallListPrinting();
}

void FinalizePrinting()
{
    UninstallListPrinting();
    platform::UnregisterReportLinkDesignWindows();
    FinalizePlanReportLinks();
    FinalizeDruckformate();
    FinalizeMarletDxReportLink();
}
