#pragma once
// Helpers of the views tests.
#include "plan/uPlaneintraege_Eintrag.h"
#include "plan/uPlaneintraege_Erzeugen.h"

namespace viewstest {

// Fills AListe with the object's entries of the day (messages included) and
// gives the entry of the appointment, or for a nil appointment the entry of
// the change; nil when there is none.
inline TZETPlaneintrag* EintragAmTag(TZETPlanEintragListe& AListe, const TZETDataObject* AObjekt, double ATag,
    const TZETTermin* ATermin, const TZETAenderung* AAenderung = nullptr)
{
    AListe.Clear();
    GetPlaneintraege(AObjekt, true, false, ATag, ATag + 1, &AListe, false, false, false);
    AddKlassenMitteilungen(AObjekt, &AListe, ATag, ATag);
    for (int32_t i = 0; i < AListe.Count(); ++i) {
        TZETPlaneintrag* e = AListe.Items(i);
        if (ATermin ? e->Termin() == ATermin : e->Aenderung() == AAenderung)
            return e;
    }
    return nullptr;
}

} // namespace viewstest
