// Feeds arbitrary bytes to the reader of the colour scheme "Tesmar.colors"
// (the colours of every view and the user's own), as the program reads it
// at start.
#include "controls/ControlsInit.h"
#include "controls/uColors.h"
#include "foundation/FoundationInit.h"
#include "fuzz/FuzzStorages.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzstorages::PrivateUserFolders();
    InitializeFoundation();
    InitializeControls();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzstorages::LoadAsFile<TZETColors>("Tesmar.colors", data, size);
    return 0;
}
