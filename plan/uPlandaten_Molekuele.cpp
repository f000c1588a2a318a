/*
 * Groups appointments that are held together into molecules and derives from them the classes,
 * teachers and rooms in use. TZETMoleculeList creates and frees the molecules; a molecule fetches
 * its group with GetVerbundeneTermine, links the atoms back to itself and then collects members
 * and resources. The tag -1 on an appointment means that a molecule has taken it in, and the full
 * rebuild relies on it to make one molecule per group.
 */
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege.h"

namespace {

// Appends AnItem unless the list has it already.
void AddOnce(TZETPlanobjektliste* AList, TMarletDataObject* AnItem)
{
    if (AnItem && !AList->Contains(AnItem))
        AList->Add(AnItem);
}

} // namespace

// ---------------------------------------------------------------------------
// TZETMolecule

TZETMolecule::TZETMolecule()
{
    // The lists borrow their items: Update(ATermin) clears FAtoms and goes on using ATermin, so
    // clearing must not free the appointments.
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
    FMembers->Clear();
    FResources->Clear();
    for (int32_t i = 0; i < FAtoms->Count(); ++i) {
        TZETTermin* atom = FAtoms->GetItem(i);
        atom->SetTag(-1);
        auto addMembers = [this](const TMarletDataList* AList) {
            for (int32_t j = 0; AList && j < AList->Count(); ++j) {
                TMarletDataObject* item = AList->Item(j);
                // A teacher of two atoms is entered once. Rooms below go into the resources alone,
                // so Members holds classes and teachers.
                if (!FMembers->Contains(item)) {
                    FMembers->Add(item);
                    AddOnce(FResources, item);
                }
            }
        };
        if (const TZETVeranstaltung* lesson = atom->Veranstaltung())
            addMembers(lesson->Klassen());
        addMembers(atom->Lehrer());
        const TZETRaumliste* rooms = atom->Raeume();
        for (int32_t j = 0; rooms && j < rooms->Count(); ++j)
            AddOnce(FResources, rooms->Item(j));
    }
}

void TZETMolecule::Update(TZETTermin* ATermin)
{
    if (!ATermin || !ATermin->Molecule())
        return;
    FAtoms->Clear();
    std::unique_ptr<TZETTerminliste, void (*)(TZETTerminliste*)> group(
        GetVerbundeneTermine(ATermin), [](TZETTerminliste* AList) { TMarletDataAbstractObject::Release(AList); });
    // The group includes the other appointments too, so all of them are linked and tagged here,
    // not just ATermin.
    for (int32_t i = 0; i < group->Count(); ++i) {
        TZETTermin* atom = group->GetItem(i);
        atom->SetTag(-1);
        atom->SetMolecule(this);
        FAtoms->Add(atom);
    }
    Update();
}

void TZETMolecule::Remove(TZETTermin* T)
{
    if (!T)
        return;
    FAtoms->Remove(T);
    // Collected anew instead of subtracting T's entries, since a remaining atom may share a
    // teacher or room with T.
    if (FAtoms->Count() > 0)
        Update();
}

// ---------------------------------------------------------------------------
// TZETMoleculeList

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
    if (!FPlan)
        return;
    Clear();
    // The marks go, and the links to the molecules just freed: one walk
    // over the appointments for both.
    TZETVeranstaltungsliste* lessons = FPlan->Veranstaltungen();
    for (int32_t i = 0; i < lessons->Count(); ++i) {
        TZETTerminliste* appointments = lessons->GetItem(i)->Termine();
        for (int32_t j = 0; appointments && j < appointments->Count(); ++j) {
            TZETTermin* appointment = appointments->GetItem(j);
            // Tags must be reset before the second walk, which would otherwise skip appointments
            // marked by an earlier build.
            appointment->SetTag(0);
            appointment->SetMolecule(nullptr);
        }
    }
    for (int32_t i = 0; i < lessons->Count(); ++i) {
        TZETTerminliste* appointments = lessons->GetItem(i)->Termine();
        for (int32_t j = 0; appointments && j < appointments->Count(); ++j) {
            TZETTermin* appointment = appointments->GetItem(j);
            // With A and B in one group, A creates the molecule and tags both, so B is skipped
            // here: two appointments, one molecule.
            if (appointment->Tag() == -1)
                continue;
            auto* molecule = new TZETMolecule();
            FItems.push_back(molecule);
            appointment->SetMolecule(molecule);
            molecule->Update(appointment);
        }
    }
}

void TZETMoleculeList::Update(TZETTermin* T)
{
    if (FLockUpdate || !T)
        return;
    if (TZETMolecule* molecule = T->Molecule()) {
        molecule->Update(T);
        return;
    }
    if (T->Tag() == -1)
        return;
    auto* molecule = new TZETMolecule();
    FItems.push_back(molecule);
    // The link must come first, because Update(T) returns at once for an appointment without a
    // molecule.
    T->SetMolecule(molecule);
    molecule->Update(T);
}

void TZETMoleculeList::Update(TZETVeranstaltung* V)
{
    if (FLockUpdate || !V || !V->Termine() || V->Termine()->Count() == 0)
        return;
    TZETTerminliste* appointments = V->Termine();
    for (int32_t i = 0; i < appointments->Count(); ++i)
        Update(appointments->GetItem(i));
}

void TZETMoleculeList::RemoveTermin(TZETTermin* T)
{
    if (T && T->Molecule())
        T->Molecule()->Remove(T);
}
