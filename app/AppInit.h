#pragma once
// Explicit start-up and shut-down of the shell library, called last by the
// program's main and the test main.

void InitializeApp();
void FinalizeApp();
