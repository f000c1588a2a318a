/*
 * Starts and stops the remote units in a fixed order. InitializeRemote runs the units' set-up
 * calls one after another, and FinalizeRemote undoes them.
 */
#include "remote/RemoteInit.h"

#include "remote/MarletRemoteServerInfo.h"
#include "remote/MarletRemoteUserWorkspace.h"
#include "remote/MarletRemoteWorkspace.h"
#include "remote/MarletRemoteUtils.h"
#include "remote/MarletSMSBroker.h"
#include "remote/uBenutzerdaten.h"
#include "remote/uNetwork.h"
#include "remote/uServerConfiguration.h"

// Each remote unit that registers classes or creates process-wide objects
// adds its Initialize/Finalize pair here, in dependency order.

void InitializeRemote()
{
    InitializeMarletRemoteUtils();
    InitializeMarletRemoteUserWorkspace();
    InitializeMarletRemoteServerInfo();
    InitializeMarletRemoteWorkspace();
    InitializeServerConfiguration();
    InitializeBenutzerdaten();
    InitializeNetworkClasses();
    InitializeMarletSMSBroker();
}

// Exact mirror of InitializeRemote: the unit started last, the SMS broker, goes first, so a unit
// is still up while those started after it shut down. A new pair must keep this symmetry.
void FinalizeRemote()
{
    FinalizeMarletSMSBroker();
    FinalizeNetworkClasses();
    FinalizeBenutzerdaten();
    FinalizeServerConfiguration();
    FinalizeMarletRemoteWorkspace();
    FinalizeMarletRemoteServerInfo();
    FinalizeMarletRemoteUserWorkspace();
    FinalizeMarletRemoteUtils();
}
