// The further texts of a plan entry.
#include "plan/uPlaneintraege_Eintragtexte.h"

#include "foundation/MarletStrUtils.h"
#include "plan/uDataUtils.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege_Eintrag.h"
#include "plan/uPlaneintraege_Kalender.h"
#include "plan/uPlaneintraege_Texte.h"
#include "plan/uPlaneintraege_Zeit.h"

namespace uPlaneintraege_Eintragtexte_ {

const TZETVertretung* EntryVertretung(const TZETPlaneintrag* E)
{
    return DataCast<TZETVertretung>(E->Aenderung());
}

// The appointment whose lesson data an entry shows: the substitution's new
// appointment when it has a lesson, else the entry's own.
const TZETTermin* ShownTermin(const TZETPlaneintrag* E)
{
    const TZETVertretung* v = EntryVertretung(E);
    if (v && v->NeuerTermin() && v->NeuerTermin()->Veranstaltung())
        return v->NeuerTermin();
    return E->Termin();
}

const TZETFach* TerminFach(const TZETTermin* T)
{
    return T && T->Veranstaltung() ? T->Veranstaltung()->Fach() : nullptr;
}

// The subject label with Kurz, else the subject's long name.
QString TerminFachText(const TZETTermin* T, bool Kurz)
{
    if (!TerminFach(T))
        return QString();
    return Kurz ? GetTerminFachText(T, true) : GetObjektBezeichnung(TerminFach(T));
}

TZETZeitrahmen* FirstTimeframe(const TMarletDataList* L)
{
    if (!L || L->Count() == 0)
        return nullptr;
    const auto* o = dynamic_cast<const TZETStammobjekt*>(L->Item(0));
    return o ? o->Timeframe() : nullptr;
}

} // namespace uPlaneintraege_Eintragtexte_

namespace upet = uPlaneintraege_Eintragtexte_;

QString GetPlaneintragOriginalLehrerText(const TZETPlaneintrag* Eintrag, bool Kurz, const QString& Namensmuster)
{
    if (!Eintrag)
        return QString();
    QString result = GetObjektlistenText(Eintrag->FehlendeLehrer(), Kurz, Namensmuster);
    const TZETLehrerliste* all = Eintrag->Lehrer();
    for (int32_t i = 0; i < all->Count(); ++i) {
        const TZETLehrer* t = all->GetItem(i);
        if (!Eintrag->NeueLehrer()->Contains(t) && !Eintrag->FehlendeLehrer()->Contains(t))
            result = AppendWithSeparator(result, GetObjektAnzeigetext(t, Kurz, Namensmuster), GetDetailsSeparator());
    }
    return result;
}

QString GetPlaneintragOriginalRaeumeText(const TZETPlaneintrag* Eintrag, bool Kurz)
{
    if (!Eintrag)
        return QString();
    QString result;
    const TZETRaumliste* rooms = Eintrag->Raeume();
    for (int32_t i = 0; i < rooms->Count(); ++i)
        if (!Eintrag->NeueRaeume()->Contains(rooms->GetItem(i)))
            result = AppendWithSeparator(result, GetObjektAnzeigetext(rooms->GetItem(i), Kurz), GetDetailsSeparator());
    const TZETRaumliste* missing = Eintrag->FehlendeRaeume();
    for (int32_t i = 0; i < missing->Count(); ++i) {
        const TZETRaum* r = missing->GetItem(i);
        if (!Eintrag->NeueRaeume()->Contains(r) && !rooms->Contains(r))
            result = AppendWithSeparator(result, GetObjektAnzeigetext(r, Kurz), GetDetailsSeparator());
    }
    return result;
}

QString GetPlaneintragNeueRaeumeText(const TZETPlaneintrag* Eintrag, bool Kurz)
{
    return Eintrag ? GetObjektlistenText(Eintrag->NeueRaeume(), Kurz) : QString();
}

QString GetPlaneintragOrtText(const TZETPlaneintrag* Eintrag)
{
    if (!Eintrag)
        return QString();
    if (Eintrag->Aufsicht())
        return GetObjektAnzeigetext(Eintrag->Aufsicht()->Aufsichtsbereich(), true);
    return GetPlaneintragRaeumeText(Eintrag, true);
}

QString GetPlaneintragRessourcenText(const TZETPlaneintrag* Eintrag)
{
    if (!Eintrag)
        return QString();
    QString result = GetTerminRessourcenText(Eintrag->Termin());
    if (Eintrag->Zuweisung())
        result = AppendWithSeparator(result, GetObjektlistenText(Eintrag->Zuweisung()->Neu(), true,
                                                                 QString(), TZETRessource::StaticDataClass()),
                                     GetDetailsSeparator());
    return result;
}

QString GetPlaneintragFehlendeText(const TZETPlaneintrag* Eintrag, const QString& Namensmuster)
{
    if (!Eintrag)
        return QString();
    const QString sep = GetDetailsSeparator();
    QString result = GetObjektlistenText(Eintrag->FehlendeKlassen(), true);
    result = AppendWithSeparator(result, GetObjektlistenText(Eintrag->FehlendeLehrer(), false, Namensmuster), sep);
    return AppendWithSeparator(result, GetObjektlistenText(Eintrag->FehlendeRaeume(), true), sep);
}

QString GetPlaneintragFachText(const TZETPlaneintrag* Eintrag, bool AusTermin)
{
    if (!Eintrag || !upet::TerminFach(Eintrag->Termin()))
        return QString();
    return AusTermin ? GetTerminFachText(Eintrag->Termin(), true)
                     : GetObjektBezeichnung(upet::TerminFach(Eintrag->Termin()));
}

QString GetPlaneintragVertretungsFachText(const TZETPlaneintrag* Eintrag, bool Kurz)
{
    if (!Eintrag)
        return QString();
    const TZETTermin* own = Eintrag->Termin();
    if (own) {
        const TZETVertretung* v = upet::EntryVertretung(Eintrag);
        if (!v)
            return upet::TerminFachText(own, Kurz);
        if (v->NeuesFach())
            return GetObjektAnzeigetext(v->NeuesFach(), Kurz);
        if (!v->NeuerTermin() || v->Fehlstellengrund() == TZETFehlstellengrund::vaLehrerRaumTausch)
            return upet::TerminFachText(own, Kurz);
        const TZETTermin* changed = v->Termin();
        const TZETFach* before = upet::TerminFach(changed);
        if (before && before != upet::TerminFach(v->NeuerTermin()))
            return GetTerminFachText(v->NeuerTermin(), true);
        return upet::TerminFachText(v->NeuerTermin(), Kurz);
    }
    const TZETFachliste* added = Eintrag->NeueFaecher();
    const TZETFachliste* missing = Eintrag->FehlendeFaecher();
    if (added->Count() == 0 && missing->Count() == 0)
        return GetObjektlistenText(Eintrag->Faecher(), Kurz);
    QString result = GetObjektlistenText(added, Kurz);
    const TZETFachliste* all = Eintrag->Faecher();
    for (int32_t i = 0; i < all->Count(); ++i)
        if (!added->Contains(all->GetItem(i)) && !missing->Contains(all->GetItem(i)))
            result = AppendWithSeparator(result, GetObjektAnzeigetext(all->GetItem(i), Kurz), GetDetailsSeparator());
    return result;
}

TZETFach* GetPlaneintragGeaendertesFach(const TZETPlaneintrag* Eintrag)
{
    if (!Eintrag)
        return nullptr;
    const TZETAenderung* change = Eintrag->Aenderung();
    const TZETFach* own = upet::TerminFach(Eintrag->Termin());
    const TZETVertretung* v = upet::EntryVertretung(Eintrag);
    if (own && Eintrag->FehlendeFaecher()->Count() > 0 && v &&
        v->Vertretungsmerkmal() == TZETVertretungsmerkmal::vmKein)
        return nullptr;
    if (change && Eintrag->Termin() && change->NeuesFach() && change->NeuesFach() != own)
        return change->NeuesFach();
    if (v && v->Termin() && v->NeuerTermin()) {
        TZETFach* replaced = v->NeuerTermin()->Veranstaltung() ? v->NeuerTermin()->Veranstaltung()->Fach() : nullptr;
        if (replaced != upet::TerminFach(v->Termin()))
            return replaced;
    }
    return nullptr;
}

QString GetPlaneintragSchienenText(const TZETPlaneintrag* Eintrag)
{
    if (!Eintrag || !Eintrag->Termin() || !Eintrag->Termin()->Veranstaltung())
        return QString();
    return GetSchienenText(Eintrag->Termin()->Veranstaltung()->Schiene());
}

QString GetTerminBemerkung(const TZETTermin* Termin)
{
    if (!Termin)
        return QString();
    const QString lesson = Termin->Veranstaltung() ? Termin->Veranstaltung()->Bemerkung() : QString();
    return AppendWithSeparator(lesson, Termin->Bemerkung(), QStringLiteral(". "));
}

QString GetPlaneintragBemerkung(const TZETPlaneintrag* Eintrag)
{
    if (!Eintrag)
        return QString();
    QString result = GetTerminBemerkung(Eintrag->Termin());
    const TZETVertretung* v = upet::EntryVertretung(Eintrag);
    if (v && v->NeuerTermin() && v->NeuerTermin()->Veranstaltung())
        result = AppendWithSeparator(result, GetTerminBemerkung(v->NeuerTermin()), QStringLiteral(". "));
    return result;
}

QString GetPlaneintragInfo(const TZETPlaneintrag* Eintrag)
{
    const TZETTermin* t = Eintrag ? upet::ShownTermin(Eintrag) : nullptr;
    return t && t->Veranstaltung() ? t->Veranstaltung()->Info() : QString();
}

QString GetPlaneintragVeranstaltungsNr(const TZETPlaneintrag* Eintrag)
{
    const TZETTermin* t = Eintrag ? upet::ShownTermin(Eintrag) : nullptr;
    return t && t->Veranstaltung() ? t->Veranstaltung()->VeranstaltungsNr() : QString();
}

QString GetPlaneintragBlockID(const TZETPlaneintrag* Eintrag)
{
    if (!Eintrag)
        return QString();
    const TZETVertretung* v = upet::EntryVertretung(Eintrag);
    if (v && v->NeuerTermin() && v->NeuerTermin()->Veranstaltung() && !v->NeuerTermin()->BlockID().isEmpty())
        return v->NeuerTermin()->BlockID();
    return Eintrag->Termin() ? Eintrag->Termin()->BlockID() : QString();
}

QString GetPlaneintragMitteilung(const TZETPlaneintrag* Eintrag)
{
    return Eintrag && Eintrag->Aenderung() ? Eintrag->Aenderung()->Mitteilung() : QString();
}

TZETZeitrahmen* GetPlaneintragZeitrahmen(const TZETPlaneintrag* Eintrag)
{
    if (!Eintrag)
        return nullptr;
    if (Eintrag->Aufsicht() && Eintrag->Aufsicht()->Zeitrahmen())
        return Eintrag->Aufsicht()->Zeitrahmen();
    for (const TMarletDataList* list : {static_cast<const TMarletDataList*>(Eintrag->Klassen()),
                                        static_cast<const TMarletDataList*>(Eintrag->FehlendeKlassen()),
                                        static_cast<const TMarletDataList*>(Eintrag->Lehrer())})
        if (TZETZeitrahmen* frame = upet::FirstTimeframe(list))
            return frame;
    const TZETPlan* plan = GetPlan();
    return plan && plan->Einstellungen() ? plan->Einstellungen()->Zeitrahmen() : nullptr;
}

QString GetPlaneintragStundenText(const TZETPlaneintrag* Eintrag)
{
    if (!Eintrag)
        return QString();
    if (const auto* m = DataCast<TZETMitteilung>(Eintrag->Aenderung()); m && m->Ganztaegig())
        return QString();
    return GetStundenBezeichnung(GetPlaneintragZeitrahmen(Eintrag), Eintrag->Start());
}

QString VerbindeMitZeilenumbruch(const QString& A, const QString& B)
{
    return B.isEmpty() ? A : A + QLatin1Char('\r') + B;
}
