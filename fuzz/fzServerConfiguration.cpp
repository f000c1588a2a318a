// Feeds arbitrary bytes to the reader of the server configuration
// "TesmarServer.cfg" (the server's port, addresses and message style), as
// the program reads it at start.
#include "foundation/FoundationInit.h"
#include "fuzz/FuzzStorages.h"
#include "remote/RemoteInit.h"
#include "remote/uServerConfiguration.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzstorages::PrivateUserFolders();
    InitializeFoundation();
    InitializeRemote();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzstorages::LoadAsFile<TZETServerConfiguration>("TesmarServer.cfg", data, size);
    return 0;
}
