#include "controls/ControlsInit.h"

#include "controls/MarletGdiPlus.h"

void InitializeControls()
{
    StartGdiPlus();
}

void FinalizeControls()
{
    StopGdiPlus();
}
