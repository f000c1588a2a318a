#include "plan/uPlandaten.h"

// Skeleton stubs: to be filled in by the lessons and molecules issue.

TZETMolecule::TZETMolecule()
{
    FAtoms = NewDataList<TZETTerminliste>(nullptr, false);
    FMembers = NewDataList<TZETPlanobjektliste>(nullptr, false);
    FResources = NewDataList<TZETPlanobjektliste>(nullptr, false);
}

TZETMolecule::~TZETMolecule()
{
    TMarletDataAbstractObject::Release(FResources);
    TMarletDataAbstractObject::Release(FMembers);
    TMarletDataAbstractObject::Release(FAtoms);
}

void TZETMolecule::Update()
{
}

void TZETMolecule::Update(TZETTermin*)
{
}

void TZETMolecule::Remove(TZETTermin* T)
{
    if (T)
        FAtoms->Remove(T);
}

TZETMoleculeList::TZETMoleculeList(TZETPlan* APlan) : FPlan(APlan)
{
}

TZETMoleculeList::~TZETMoleculeList()
{
    Clear();
}

void TZETMoleculeList::Clear()
{
    for (TZETMolecule* molecule : FItems)
        delete molecule;
    FItems.clear();
}

void TZETMoleculeList::Update()
{
    (void)FPlan;
}

void TZETMoleculeList::Update(TZETTermin*)
{
}

void TZETMoleculeList::Update(TZETVeranstaltung*)
{
}

void TZETMoleculeList::RemoveTermin(TZETTermin* T)
{
    if (T && T->Molecule())
        T->Molecule()->Remove(T);
}
