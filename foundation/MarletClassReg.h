#pragma once
// The process-wide map from class name to persistent class, through which
// the object reader re-creates objects by name. Units register their classes
// in their Initialize… function, before any thread starts.
#include "foundation/MarletClasses.h"

#include <QString>

#include <memory>
#include <unordered_map>

class TMarletClassRegistryEntry : public TMarletObject
{
    MARLET_CLASS(TMarletClassRegistryEntry, TMarletObject)
public:
    explicit TMarletClassRegistryEntry(TMarletPersistentClass AClassRef = nullptr) : FClassRef(AClassRef) {}
    TMarletPersistentClass ClassRef() const { return FClassRef; }

private:
    TMarletPersistentClass FClassRef;
};

class TMarletClassRegistry : public TMarletSingleton<TMarletClassRegistry>
{
public:
    // Raises EMarletSingletonError when the registry exists already.
    TMarletClassRegistry();
    ~TMarletClassRegistry();

    // Keeps the first class registered under a name; later ones are ignored.
    void AddClass(TMarletPersistentClass AClassRef);
    void RemoveClass(TMarletPersistentClass AClassRef);
    bool ContainsClass(TMarletPersistentClass AClassRef) const;
    // Case-sensitive; nullptr when no class of that name is registered.
    TMarletPersistentClass GetClass(const QString& AClassName) const;
    int32_t Count() const { return int32_t(FClassMap.size()); }

private:
    std::unordered_map<QString, std::unique_ptr<TMarletClassRegistryEntry>> FClassMap;
};

// The process-wide registry, created on the first call.
TMarletClassRegistry* ClassRegistry();

// Unit start-up and shut-down (the shut-down frees the registry).
void InitializeMarletClassReg();
void FinalizeMarletClassReg();
