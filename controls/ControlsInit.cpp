/*
 * Starts GDI+ before the colours and ends them in reverse order.
 */
#include "controls/ControlsInit.h"

#include "controls/MarletGdiPlus.h"
#include "controls/uColors.h"

void InitializeControls()
{
    StartGdiPlus();
    InitColors();
}

void FinalizeControls()
{
    DoneColors();
    StopGdiPlus();
}
