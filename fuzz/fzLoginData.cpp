// Feeds arbitrary bytes to the reader of the login data "Tesmar.cfg" (the
// chosen server, the last user and document), as the program reads it at
// start.
#include "foundation/FoundationInit.h"
#include "fuzz/FuzzStorages.h"
#include "remote/RemoteInit.h"
#include "remote/uLoginData.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzstorages::PrivateUserFolders();
    InitializeFoundation();
    InitializeRemote();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzstorages::LoadAsFile<TZETLoginData>("Tesmar.cfg", data, size);
    return 0;
}
