#pragma once
// Start-up and shut-down of the printing library, in link order after the views.
void InitializePrinting();
void FinalizePrinting();
