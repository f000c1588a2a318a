#include "plan/uPlaneintraege.h"

#include "plan/uPlandaten.h"

void AktualisiereKurswahlUnterrichtsart(
    TZETVeranstaltung* V, TZETUnterrichtsart* Alt, TZETUnterrichtsart* Neu)
{
    if (!V || !V->Schueler())
        return;
    TZETSchuelerliste* students = V->Schueler();
    for (int32_t i = 0; i < students->Count(); ++i) {
        TZETKurswahlliste* choices = students->GetItem(i)->Kurswahlen();
        for (int32_t j = 0; choices && j < choices->Count(); ++j) {
            TZETKurswahl* choice = choices->GetItem(j);
            if (choice->Fach() == V->Fach() && choice->Unterrichtsart() == Alt)
                choice->SetUnterrichtsart(Neu);
        }
    }
}
