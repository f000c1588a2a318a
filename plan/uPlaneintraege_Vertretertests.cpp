// Tests over plan entries for the substitution proposals.
#include "plan/uPlaneintraege_Vertretertests.h"

#include "plan/uDataUtils.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege_Aenderungen.h"
#include "plan/uPlaneintraege_Eintrag.h"
#include "plan/uPlaneintraege_Texte.h"

// Answers yes-or-no questions about a single plan entry or a list of entries, reading them through
// their appointment (Termin), its subject and rooms, or their change (Aenderung). The functions
// keep no state, modify nothing and do not call each other, so they can be asked in whatever
// order. A missing entry or appointment under test gives false. The list tests either stop at the
// first entry that decides the answer or, for the release test, collect a flag that a later entry
// can still overrule.
bool IstGleicherBlockWieListe(const TZETPlaneintrag* Eintrag, const TZETPlanEintragListe* Liste)
{
    if (!Eintrag || !Eintrag->Termin() || Eintrag->Termin()->BlockID().isEmpty())
        return false;
    const QString& block = Eintrag->Termin()->BlockID();
    for (int32_t i = 0; Liste && i < Liste->Count(); ++i) {
        const TZETTermin* t = Liste->GetItem(i)->Termin();
        if (!t || t->BlockID() != block)
            return false;
    }
    return true;
}

bool HatVorherGleicheRaeume(int32_t Index, const TZETPlanEintragListe* Liste)
{
    if (!Liste || Index <= 0 || Index >= Liste->Count() || !Liste->GetItem(Index)->Termin())
        return false;
    // Rooms are compared by their list text, so appointments with separate room lists match as
    // soon as the texts are equal.
    const QString raeume = GetObjektlistenText(Liste->GetItem(Index)->Termin()->Raeume(), true);
    for (int32_t i = Index - 1; i >= 0; --i) {
        const TZETTermin* t = Liste->GetItem(i)->Termin();
        if (t && GetObjektlistenText(t->Raeume(), true) == raeume)
            return true;
    }
    return false;
}

bool GetVertretungsbereitschaft(const TZETPlaneintrag* Eintrag)
{
    const TZETFach* fach = Eintrag && Eintrag->Termin() ? Eintrag->Termin()->Fach() : nullptr;
    return fach && fach->Vertretungsbereitschaft();
}

bool IstGleicherTerminMitLehrer(const TZETLehrer* Lehrer, const TZETPlaneintrag* Eintrag1,
                                const TZETPlaneintrag* Eintrag2)
{
    // Testing the first appointment for null is enough: equality then makes the second non-null as
    // well. Without that test two entries lacking an appointment would match.
    return Eintrag1 && Eintrag2 && Eintrag1->Termin() && Eintrag1->Termin() == Eintrag2->Termin()
        && ListeEnthaelt(Lehrer, Eintrag1->Lehrer());
}

bool IstNurFreigestellt(const TZETLehrer* Lehrer, const TZETPlanEintragListe* Liste)
{
    if (!Lehrer || !Liste)
        return false;
    bool freigestellt = false;
    for (int32_t i = 0; i < Liste->Count(); ++i) {
        const TZETAenderung* c = Liste->GetItem(i)->Aenderung();
        // These cases veto the whole list, even after an earlier entry has set the flag, so they
        // are checked before the releases below.
        if (!c || dynamic_cast<const TZETZusatzunterricht*>(c) || ListeEnthaelt(Lehrer, c->Neu()))
            return false;
        if (const auto* v = dynamic_cast<const TZETVertretung*>(c)) {
            if (v->Fehlstellengrund() == TZETFehlstellengrund::vaKlassenFehlzeit && AenderungKlassenFehlen(v))
                freigestellt = true;
            else if (v->Fehlstellengrund() == TZETFehlstellengrund::vaFreigestellt
                     && ListeEnthaelt(Lehrer, v->Fehlend()))
                freigestellt = true;
        } else if (dynamic_cast<const TZETRaumaenderung*>(c) && c->Vertretungsentfall()) {
            freigestellt = true;
        }
    }
    return freigestellt;
}
