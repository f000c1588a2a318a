#pragma once
// The process-wide connection to the plan server: the TCP channel and the
// remote client over it, created at start-up and freed at shutdown, and
// the storage proxy of the plan open on the server, which the main window
// owns and announces here for the rights checks.
class TMarletRemoteClient;
class TMarletRemoteStorageServiceProxy;
class TMarletTCPRemoteChannel;

// Nil before InitializeRemoteClient and after FinalizeRemoteClient.
TMarletTCPRemoteChannel* RemoteChannel();
TMarletRemoteClient* RemoteClient();
// Nil while no main window owns one.
TMarletRemoteStorageServiceProxy* RemoteStorage();
void SetRemoteStorage(TMarletRemoteStorageServiceProxy* AStorage);

void InitializeRemoteClient();
void FinalizeRemoteClient();
