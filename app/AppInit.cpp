#include "app/AppInit.h"

#include "app/uAutomation.h"

// Each shell unit that registers data classes or creates process-wide
// objects adds its Initialize/Finalize pair here, in dependency order.

void InitializeApp()
{
    InitializeAutomation();
}

void FinalizeApp()
{
    FinalizeAutomation();
}
