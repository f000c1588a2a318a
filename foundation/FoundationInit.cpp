#include "foundation/FoundationInit.h"

// Each unit that registers classes or creates process-wide objects adds its
// own Initialize/Finalize pair here, in dependency order. Finalisation runs
// in reverse order.

void InitializeFoundation()
{
}

void FinalizeFoundation()
{
}
