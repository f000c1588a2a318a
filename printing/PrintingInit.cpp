#include "printing/PrintingInit.h"

#include "printing/MarletDxReportLink.h"

void InitializePrinting()
{
    InitializeMarletDxReportLink();
}

void FinalizePrinting()
{
    FinalizeMarletDxReportLink();
}
