#pragma once
// Explicit start-up and shut-down of the views library, called after the
// plan library's by the program's main and the test main.

void InitializeViews();
void FinalizeViews();
