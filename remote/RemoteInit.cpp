#include "remote/RemoteInit.h"

#include "remote/MarletRemoteUserWorkspace.h"
#include "remote/MarletRemoteUtils.h"

// Each remote unit that registers classes or creates process-wide objects
// adds its Initialize/Finalize pair here, in dependency order.

void InitializeRemote()
{
    InitializeMarletRemoteUtils();
    InitializeMarletRemoteUserWorkspace();
}

void FinalizeRemote()
{
    FinalizeMarletRemoteUserWorkspace();
    FinalizeMarletRemoteUtils();
}
