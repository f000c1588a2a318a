#pragma once
// The settings component of the program: window placements, linked control
// properties and the most-recent-file list live under the program's key.
class TMarletStorage;

class TStorageModule
{
public:
    TStorageModule();
    ~TStorageModule();
    TStorageModule(const TStorageModule&) = delete;
    TStorageModule& operator=(const TStorageModule&) = delete;

    TMarletStorage* Storage() const { return FStorage; }

private:
    TMarletStorage* FStorage;
};

// The one storage module while it exists, else nil.
TStorageModule* StorageModule();
