/*
 * Maps class names to class records, with entries owned by the map and the records merely pointed
 * to. The object reader looks up here the name found in a stream, so a class must be added before
 * its objects are read.
 */
#include "foundation/MarletClassReg.h"

TMarletClassRegistry::TMarletClassRegistry() : TMarletSingleton("TMarletClassRegistry")
{
    FClassMap.reserve(16);
}

TMarletClassRegistry::~TMarletClassRegistry() = default;

void TMarletClassRegistry::AddClass(TMarletPersistentClass AClassRef)
{
    if (!AClassRef)
        return;
    const QString name = AClassRef->Name();
    // Looked up first, so that no entry is built for a name already taken.
    if (FClassMap.find(name) == FClassMap.end())
        FClassMap.emplace(name, std::make_unique<TMarletClassRegistryEntry>(AClassRef));
}

void TMarletClassRegistry::RemoveClass(TMarletPersistentClass AClassRef)
{
    // The name alone decides which entry goes.
    if (AClassRef)
        FClassMap.erase(AClassRef->Name());
}

bool TMarletClassRegistry::ContainsClass(TMarletPersistentClass AClassRef) const
{
    return AClassRef && FClassMap.find(AClassRef->Name()) != FClassMap.end();
}

TMarletPersistentClass TMarletClassRegistry::GetClass(const QString& AClassName) const
{
    const auto it = FClassMap.find(AClassName);
    return it == FClassMap.end() ? nullptr : it->second->ClassRef();
}

TMarletClassRegistry* ClassRegistry()
{
    return TMarletClassRegistry::Instance();
}

void InitializeMarletClassReg()
{
}

void FinalizeMarletClassReg()
{
    TMarletClassRegistry::FreeInstance();
}
