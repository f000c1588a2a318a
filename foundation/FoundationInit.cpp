#include "foundation/FoundationInit.h"

#include "foundation/MarletClassReg.h"
#include "foundation/MarletMatrix.h"
#include "foundation/MarletUtils.h"

// Each unit that registers classes or creates process-wide objects adds its
// own Initialize/Finalize pair here, in dependency order. Finalisation runs
// in reverse order.

void InitializeFoundation()
{
    InitializeMarletClassReg();
    InitializeMarletUtils();
    InitializeMarletMatrix();
}

void FinalizeFoundation()
{
    FinalizeMarletMatrix();
    FinalizeMarletUtils();
    FinalizeMarletClassReg();
}
