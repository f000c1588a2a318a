#pragma once
// Molecules: the appointments that are scheduled together (an appointment
// and the others with the same block identity in its block of lessons),
// with the classes, teachers and rooms they occupy. Derived data, never
// stored: rebuilt after a plan is read and kept current by the appointment
// and lesson setters. The three lists of a molecule have no owner, so
// filling them logs nothing and creates no back-references.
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

    // Members and resources anew from the atoms.
    void Update();
    // Atoms anew from the appointment's group, then the members; only for
    // an appointment that has a molecule.
    void Update(TZETTermin* ATermin);
    // An emptied molecule stays in its list.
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

    // Frees the molecules; the appointments' links are left alone, so the
    // plan calls it only after its appointments are gone.
    void Clear();
    // Rebuilds every molecule of the plan.
    void Update();
    // Brings T's molecule up to date, or gives T a new one. Nothing while
    // LockUpdate is set.
    void Update(TZETTermin* T);
    void Update(TZETVeranstaltung* V);
    void RemoveTermin(TZETTermin* T);
    // Exchanges the molecules with those of another plan's list, when the
    // plans exchange their content; each list stays with its plan.
    void ExchangeItems(TZETMoleculeList& AnOther) { FItems.swap(AnOther.FItems); }

private:
    std::vector<TZETMolecule*> FItems;
    TZETPlan* FPlan;
    bool FLockUpdate = false;
};
