/*
 * Creates and activates the program's settings storage and makes the module holding it reachable
 * through `StorageModule`.
 */
#include "app/uStorageModule.h"

#include "foundation/MarletStorage.h"

namespace {
TStorageModule* gStorageModule = nullptr;
} // namespace

TStorageModule::TStorageModule() : FStorage(new TMarletStorage)
{
    FStorage->SetStoragePath(QStringLiteral("Korbel Systems\\Tesmar 6\\Ondo"));
    FStorage->SetActive(true);
    gStorageModule = this;
}

TStorageModule::~TStorageModule()
{
    // Only the module currently registered clears the pointer, so a newer one stays reachable.
    if (gStorageModule == this)
        gStorageModule = nullptr;
    delete FStorage;
}

TStorageModule* StorageModule()
{
    return gStorageModule;
}
