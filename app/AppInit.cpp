#include "app/AppInit.h"

#include "app/uAutomation.h"
#include "app/uShellUser.h"
#include "remote/fServerInfoDialog.h"
#include "remote/uLoginData.h"
#include "remote/uNetwork.h"
#include "remote/uRemoteClient.h"

// Each shell unit that registers data classes or creates process-wide
// objects adds its Initialize/Finalize pair here, in dependency order.

void InitializeApp()
{
    InitializeAutomation();
    // The login data names the server the client starts with.
    InitializeLoginData();
    InitializeNetwork();
    InitializeRemoteClient();
    InitializeServerInfoService();
    SetShellUser(RightsShellUser());
}

void FinalizeApp()
{
    FinalizeAutomation();
    SetShellUser(nullptr);
    FinalizeServerInfoService();
    FinalizeRemoteClient();
    FinalizeNetwork();
    FinalizeLoginData();
}
