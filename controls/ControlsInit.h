#pragma once
// Explicit start-up and shut-down of the controls library (the drawing
// library first of all). The program's main and the test main call these
// after the foundation's.

void InitializeControls();
void FinalizeControls();
