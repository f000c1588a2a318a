#pragma once
// Explicit start-up and shut-down of the foundation library. The program's
// main and the test main call these in link order; no unit does work in a
// static initialiser.

void InitializeFoundation();
void FinalizeFoundation();
