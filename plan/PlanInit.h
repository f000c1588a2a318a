#pragma once
// Explicit start-up and shut-down of the plan library, called after the
// foundation's by the program's main and the test main.

void InitializePlan();
void FinalizePlan();
