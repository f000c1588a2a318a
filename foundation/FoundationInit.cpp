#include "foundation/FoundationInit.h"

#include "foundation/MarletClassReg.h"
#include "foundation/MarletUtils.h"

// Each unit that registers classes or creates process-wide objects adds its
// own Initialize/Finalize pair here, in dependency order. Finalisation runs
// in reverse order.

void InitializeFoundation()
{
    InitializeMarletClassReg();
    InitializeMarletUtils();
}

void FinalizeFoundation()
{
    FinalizeMarletUtils();
    FinalizeMarletClassReg();
}
