#include "views/ViewsInit.h"

#include "views/uFilter.h"
#include "views/uOptions.h"
#include "views/uReferences.h"
#include "views/uScheduler.h"

// Each views unit that registers data classes or creates process-wide
// objects adds its Initialize/Finalize pair here, in dependency order.

void InitializeViews()
{
    InitializeReferences();
    InitializeOptions();
    InitializeFilter();
    InitializeScheduler();
}

void FinalizeViews()
{
    FinalizeScheduler();
    FinalizeFilter();
    FinalizeOptions();
    FinalizeReferences();
}
