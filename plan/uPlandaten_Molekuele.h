#pragma once
// Molecules: the appointments that are scheduled together (an appointment
// and the others with the same block identity in its block of lessons),
// with the classes, teachers and rooms they occupy. Derived data, never
// stored.
//
// Skeleton: to be filled in by the lessons and molecules issue.
#include <cstdint>
#include <vector>

#include "foundation/MarletClasses.h"
#include "plan/uPlandaten_Basis.h"

class TZETMolecule : public TMarletObject
{
public:
    TZETMolecule();
    ~TZETMolecule() override;
    TZETMolecule(const TZETMolecule&) = delete;
    TZETMolecule& operator=(const TZETMolecule&) = delete;

    int32_t Tag() const { return FTag; }
    void SetTag(int32_t Value) { FTag = Value; }
    TZETTerminliste* Atoms() const { return FAtoms; }
    TZETPlanobjektliste* Members() const { return FMembers; }
    TZETPlanobjektliste* Resources() const { return FResources; }

    void Update();
    void Update(TZETTermin* ATermin);
    void Remove(TZETTermin* T);

private:
    int32_t FTag = 0;
    TZETTerminliste* FAtoms = nullptr;
    TZETPlanobjektliste* FMembers = nullptr;
    TZETPlanobjektliste* FResources = nullptr;
};

class TZETMoleculeList
{
public:
    explicit TZETMoleculeList(TZETPlan* APlan);
    ~TZETMoleculeList();
    TZETMoleculeList(const TZETMoleculeList&) = delete;
    TZETMoleculeList& operator=(const TZETMoleculeList&) = delete;

    bool LockUpdate() const { return FLockUpdate; }
    void SetLockUpdate(bool Value) { FLockUpdate = Value; }
    int32_t Count() const { return int32_t(FItems.size()); }
    TZETMolecule* GetItem(int32_t Index) const { return FItems.at(size_t(Index)); }

    void Clear();
    void Update();
    void Update(TZETTermin* T);
    void Update(TZETVeranstaltung* V);
    void RemoveTermin(TZETTermin* T);

private:
    std::vector<TZETMolecule*> FItems;
    TZETPlan* FPlan;
    bool FLockUpdate = false;
};
