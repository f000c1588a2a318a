// The further texts of a plan entry.
#include "plan/uPlaneintraege_Eintragtexte.h"

#include "foundation/MarletI18n.h"
#include "foundation/MarletStrUtils.h"
#include "plan/PlanOptions.h"
#include "plan/uDataUtils.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege_Eintrag.h"
#include "plan/uPlaneintraege_Aenderungen.h"
#include "plan/uPlaneintraege_Anwenden.h"
#include "plan/uPlaneintraege_Kalender.h"
#include "plan/uPlaneintraege_Suche.h"
#include "plan/uPlaneintraege_Texte.h"
#include "plan/uPlaneintraege_Zeit.h"

namespace uPlaneintraege_Eintragtexte_ {

// Builds the display texts of one plan entry: original and missing objects, subject, remarks,
// times, and the caption that says what a change did to it. The functions read the entry and its
// change through const pointers, and a null entry yields an empty text or a null pointer. Lesson
// data comes from the entry's own appointment or from a substitution's new appointment, and the
// small helpers in the namespace make that choice for several functions. Change captions run
// through GetAenderungsBeschriftung, which picks a branch by the kind of change;
// GetPlaneintragAenderungsTextEx then adds the fallback and the absence reason, and the hint,
// marker and full entry texts build on its result.
MARLET_RESOURCESTRING(SFaelltAus, "Fällt aus");
// Strings with %s are filled by platform::ResFormat and the others are read by platform::ResStr,
// so a reworded text must keep its placeholder.
MARLET_RESOURCESTRING(SVonVerschoben, "Von %s verschoben");
MARLET_RESOURCESTRING(SAufGetauscht, "Auf %s getauscht");
MARLET_RESOURCESTRING(SAufVerschoben, "Auf %s verschoben");
MARLET_RESOURCESTRING(SGetauschtMit, "Getauscht mit %s");
MARLET_RESOURCESTRING(SZusaetzlich, "Zusätzlich");
MARLET_RESOURCESTRING(SFehlstelle, "Fehlstelle");
MARLET_RESOURCESTRING(SFreigestellt, "Freigestellt");
// The three swap texts end in "mit" without a placeholder, because SubstitutionCaption appends the
// time and the subject label itself.
MARLET_RESOURCESTRING(SLehrerRaumtausch, "Lehrer/Raumtausch mit");
MARLET_RESOURCESTRING(SLehrertausch, "Lehrertausch mit");
MARLET_RESOURCESTRING(SRaumtausch, "Raumtausch mit");
MARLET_RESOURCESTRING(SKursFehlt, "Kurs fehlt");
MARLET_RESOURCESTRING(SKlasseFehlt, "Klasse fehlt");
MARLET_RESOURCESTRING(SKlasseFrei, "Klasse frei");
MARLET_RESOURCESTRING(SKeineVertretung, "Keine Vertretung");
MARLET_RESOURCESTRING(SVertreten, "Vertreten");
MARLET_RESOURCESTRING(SRaumaenderung, "Raumänderung");
MARLET_RESOURCESTRING(SFachaenderung, "Fachänderung");
MARLET_RESOURCESTRING(SZusatzlehrer, "Zusatzlehrer");
MARLET_RESOURCESTRING(SFehlend, "Fehlend: %s");
MARLET_RESOURCESTRING(SZuweisung, "Zuweisung");
MARLET_RESOURCESTRING(SZusatzunterricht, "Zusatzunterricht");
MARLET_RESOURCESTRING(SRaumNichtVerfuegbar, "Raum nicht verfügbar");
MARLET_RESOURCESTRING(SAufsichtGeaendert, "Aufsicht geändert");
MARLET_RESOURCESTRING(SAufsichtFehlt, "Aufsicht fehlt");
MARLET_RESOURCESTRING(SErsatzraumEntfaellt, "Ersatzraum entfällt");
MARLET_RESOURCESTRING(SRaumFehlt, "Raum fehlt");
// Stands in for an empty change caption. GetPlaneintragAenderungsHinweis compares its own text
// with this string to recognise that nothing more specific is known.
MARLET_RESOURCESTRING(SGeaendert, "Geändert");
MARLET_RESOURCESTRING(SOffen, "Offen");
MARLET_RESOURCESTRING(SAbwesend, "Abwesend");

// Null when the entry's change is of another kind, so callers test the result before use. E itself
// must not be null.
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

// Folds a missing appointment, a missing lesson and a lesson without a subject into one null
// result, so callers need a single test.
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

// Looks at the first item alone. If that item is no master object or has no time frame the result
// is null, even when a later item has one.
TZETZeitrahmen* FirstTimeframe(const TMarletDataList* L)
{
    if (!L || L->Count() == 0)
        return nullptr;
    const auto* o = dynamic_cast<const TZETStammobjekt*>(L->Item(0));
    return o ? o->Timeframe() : nullptr;
}

} // namespace uPlaneintraege_Eintragtexte_

namespace upet = uPlaneintraege_Eintragtexte_;

// Rebuilds the teachers as they were before the change: first the missing ones, then those
// effective teachers who are not new. With effective A and B, new B and missing C, the text names
// C and then A.
QString GetPlaneintragOriginalLehrerText(const TZETPlaneintrag* Eintrag, bool Kurz, const QString& Namensmuster)
{
    if (!Eintrag)
        return QString();
    QString result = GetObjektlistenText(Eintrag->FehlendeLehrer(), Kurz, Namensmuster);
    const TZETLehrerliste* all = Eintrag->Lehrer();
    for (int32_t i = 0; i < all->Count(); ++i) {
        const TZETLehrer* t = all->GetItem(i);
        // Missing teachers already stand at the front of the result; without the second test, one
        // who is still in the effective list would appear twice.
        if (!Eintrag->NeueLehrer()->Contains(t) && !Eintrag->FehlendeLehrer()->Contains(t))
            result = AppendWithSeparator(result, GetObjektAnzeigetext(t, Kurz, Namensmuster), GetDetailsSeparator());
    }
    return result;
}

// Works like the teacher text but in the other order: the effective rooms that are not new come
// first, the missing rooms after them. With effective R1 and R2, new R2 and missing R3, the text
// names R1 and then R3.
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
        // A missing room that is still effective was already written by the loop above, so it is
        // skipped here.
        if (!Eintrag->NeueRaeume()->Contains(r) && !rooms->Contains(r))
            result = AppendWithSeparator(result, GetObjektAnzeigetext(r, Kurz), GetDetailsSeparator());
    }
    return result;
}

QString GetPlaneintragNeueRaeumeText(const TZETPlaneintrag* Eintrag, bool Kurz)
{
    return Eintrag ? GetObjektlistenText(Eintrag->NeueRaeume(), Kurz) : QString();
}

// A supervision takes precedence: its area is the place, and the entry's rooms are then not looked
// at.
QString GetPlaneintragOrtText(const TZETPlaneintrag* Eintrag)
{
    if (!Eintrag)
        return QString();
    if (Eintrag->Aufsicht())
        return GetObjektAnzeigetext(Eintrag->Aufsicht()->Aufsichtsbereich(), true);
    return GetPlaneintragRaeumeText(Eintrag, true);
}

// Joins the appointment's resources with those the assignment brings. The class argument is given
// because the new objects of a change can be of several kinds.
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

// Classes and rooms appear in short form while teachers follow the name pattern. Missing subjects
// are not part of this text.
QString GetPlaneintragFehlendeText(const TZETPlaneintrag* Eintrag, const QString& Namensmuster)
{
    if (!Eintrag)
        return QString();
    const QString sep = GetDetailsSeparator();
    QString result = GetObjektlistenText(Eintrag->FehlendeKlassen(), true);
    result = AppendWithSeparator(result, GetObjektlistenText(Eintrag->FehlendeLehrer(), false, Namensmuster), sep);
    return AppendWithSeparator(result, GetObjektlistenText(Eintrag->FehlendeRaeume(), true), sep);
}

// Stays with the entry's own appointment even under a substitution;
// GetPlaneintragVertretungsFachText is the one that follows the change. AusTermin selects the
// appointment's short label instead of the subject's long name.
QString GetPlaneintragFachText(const TZETPlaneintrag* Eintrag, bool AusTermin)
{
    if (!Eintrag || !upet::TerminFach(Eintrag->Termin()))
        return QString();
    return AusTermin ? GetTerminFachText(Eintrag->Termin(), true)
                     : GetObjektBezeichnung(upet::TerminFach(Eintrag->Termin()));
}

// With an appointment, the subject is looked up in this order: the substitution's new subject, the
// new appointment's subject, the own subject. Without an appointment, the text is put together
// from the entry's subject lists.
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
        // In a teacher or room swap the new appointment is the swap partner, so its subject must
        // not replace that of this lesson.
        if (!v->NeuerTermin() || v->Fehlstellengrund() == TZETFehlstellengrund::vaLehrerRaumTausch)
            return upet::TerminFachText(own, Kurz);
        const TZETTermin* changed = v->Termin();
        const TZETFach* before = upet::TerminFach(changed);
        // When the subject really changes from one appointment to the other, the short label is
        // used whatever Kurz says. Kurz counts again when the subject stays the same or the old
        // appointment had none.
        if (before && before != upet::TerminFach(v->NeuerTermin()))
            return GetTerminFachText(v->NeuerTermin(), true);
        return upet::TerminFachText(v->NeuerTermin(), Kurz);
    }
    const TZETFachliste* added = Eintrag->NeueFaecher();
    const TZETFachliste* missing = Eintrag->FehlendeFaecher();
    // Nothing was added or dropped, so the effective subjects can be listed in their own order.
    if (added->Count() == 0 && missing->Count() == 0)
        return GetObjektlistenText(Eintrag->Faecher(), Kurz);
    // New subjects lead and the unchanged ones follow. With effective M and P, new P and missing
    // D, the text names P and then M; D is left out.
    QString result = GetObjektlistenText(added, Kurz);
    const TZETFachliste* all = Eintrag->Faecher();
    for (int32_t i = 0; i < all->Count(); ++i)
        if (!added->Contains(all->GetItem(i)) && !missing->Contains(all->GetItem(i)))
            result = AppendWithSeparator(result, GetObjektAnzeigetext(all->GetItem(i), Kurz), GetDetailsSeparator());
    return result;
}

// Returns the subject a change puts in place of the old one. Subjects are compared by pointer, and
// null covers both "not changed" and "no subject known".
TZETFach* GetPlaneintragGeaendertesFach(const TZETPlaneintrag* Eintrag)
{
    if (!Eintrag)
        return nullptr;
    const TZETAenderung* change = Eintrag->Aenderung();
    const TZETFach* own = upet::TerminFach(Eintrag->Termin());
    const TZETVertretung* v = upet::EntryVertretung(Eintrag);
    // Missing subjects under a substitution without a mark do not count as a subject change, so
    // this test has to come before the two that look for a new subject.
    if (own && Eintrag->FehlendeFaecher()->Count() > 0 && v &&
        v->Vertretungsmerkmal() == TZETVertretungsmerkmal::vmKein)
        return nullptr;
    if (change && Eintrag->Termin() && change->NeuesFach() && change->NeuesFach() != own)
        return change->NeuesFach();
    if (v && v->Termin() && v->NeuerTermin()) {
        // The lookup is written out because TerminFach returns a const pointer, which could not be
        // handed on as this function's result.
        TZETFach* replaced = v->NeuerTermin()->Veranstaltung() ? v->NeuerTermin()->Veranstaltung()->Fach() : nullptr;
        if (replaced != upet::TerminFach(v->Termin()))
            return replaced;
    }
    return nullptr;
}

// Reads the rail of the entry's own lesson; a substitution's new appointment has no influence
// here.
QString GetPlaneintragSchienenText(const TZETPlaneintrag* Eintrag)
{
    if (!Eintrag || !Eintrag->Termin() || !Eintrag->Termin()->Veranstaltung())
        return QString();
    return GetSchienenText(Eintrag->Termin()->Veranstaltung()->Schiene());
}

// The lesson's remark comes before that of the single appointment, so what holds for the whole
// lesson is read first.
QString GetTerminBemerkung(const TZETTermin* Termin)
{
    if (!Termin)
        return QString();
    const QString lesson = Termin->Veranstaltung() ? Termin->Veranstaltung()->Bemerkung() : QString();
    return AppendWithSeparator(lesson, Termin->Bemerkung(), QStringLiteral(". "));
}

// Unlike the info text, which takes one appointment or the other, this joins the remarks of both.
// A new appointment without a lesson contributes nothing, not even its own remark.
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
    // The lesson is tested again because ShownTermin may fall back to the entry's own appointment,
    // which can lack one.
    return t && t->Veranstaltung() ? t->Veranstaltung()->Info() : QString();
}

QString GetPlaneintragVeranstaltungsNr(const TZETPlaneintrag* Eintrag)
{
    const TZETTermin* t = Eintrag ? upet::ShownTermin(Eintrag) : nullptr;
    return t && t->Veranstaltung() ? t->Veranstaltung()->VeranstaltungsNr() : QString();
}

// ShownTermin is not enough here, since the new appointment must also carry a block ID. If the new
// one has a lesson but an empty ID and the own one has "B1", the result is "B1".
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

// The first source with a frame wins: the supervision, the first class, the first missing class,
// the first teacher, and finally the plan's settings. The result can still be null, for instance
// without a plan.
TZETZeitrahmen* GetPlaneintragZeitrahmen(const TZETPlaneintrag* Eintrag)
{
    if (!Eintrag)
        return nullptr;
    if (Eintrag->Aufsicht() && Eintrag->Aufsicht()->Zeitrahmen())
        return Eintrag->Aufsicht()->Zeitrahmen();
    // The casts give the initializer list one element type. As the entry is const, a list it never
    // made is read as the shared empty one, which FirstTimeframe answers with null.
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
    // An all-day message belongs to no single row of the time frame, so it gets no lesson label.
    if (const auto* m = DataCast<TZETMitteilung>(Eintrag->Aenderung()); m && m->Ganztaegig())
        return QString();
    return GetStundenBezeichnung(GetPlaneintragZeitrahmen(Eintrag), Eintrag->Start());
}

// Only B is tested: an empty B leaves A without a trailing break, whereas an empty A with a filled
// B gives a text that starts with the break.
QString VerbindeMitZeilenumbruch(const QString& A, const QString& B)
{
    return B.isEmpty() ? A : A + QLatin1Char('\r') + B;
}

namespace uPlaneintraege_Eintragtexte_ {

// A null list counts as holding nothing, so the new objects of a change can be passed in
// unchecked.
bool ListHolds(const TMarletDataList* L, const TMarletDataClassInfo* Klasse)
{
    return L && ListeEnthaeltTyp(Klasse, L);
}

// The date text of D, with the last row the span from D reaches when it
// covers more than one row.
QString TimeText(const TZETPlan* Plan, const TZETPlaneintrag* E, const TZETDataObject* Objekt,
                 const TZETAenderung* C, TZETDateTime D)
{
    QString text = GetDatumStundeText(Plan, false, false, D);
    const auto* master = dynamic_cast<const TZETStammobjekt*>(Objekt);
    // A master object decides the frame alone. If it has none, the plan's settings are used and
    // not the appointment's frame.
    const TZETZeitrahmen* tz = master ? master->Timeframe() : (E->Termin() ? GetTerminZeitrahmen(E->Termin()) : nullptr);
    if (!tz && Plan && Plan->Einstellungen())
        tz = Plan->Einstellungen()->Zeitrahmen();
    // Lengths are in days. The entry's span is the upper limit, and a shorter scheduled
    // appointment reduces it; an unscheduled one leaves it as it is.
    double length = E->Finish() - E->Start();
    const auto* v = DataCast<TZETVertretung>(C);
    const TZETTermin* other = v && v->NeuerTermin() ? v->NeuerTermin() : C->Termin();
    if (other && other->Scheduled())
        length = std::min(length, other->Ende() - other->Start());
    else if (!other)
        length = C->Ende() - C->Start();
    // One minute is taken off so that an end on a row boundary does not reach into the next row.
    // Two adjoining 45-minute rows from 8:00 end at 9:30, which becomes 9:29 and still lies in the
    // second row.
    const TZETDateTime end = D + length - 1.0 / 1440.0;
    const int32_t first = GetZeitrahmenzeile(tz, D);
    const int32_t last = GetZeitrahmenzeileVorher(tz, end);
    // A range is written only when the start lies in a known row and the end in a later one;
    // otherwise the start's text stands alone.
    if (tz && first >= 0 && last > first)
        text += QLatin1Char('-') + GetZeilenBezeichnung(tz, last);
    return text;
}

// The last resort of SubstitutionCaption. It returns an empty text when nothing is missing, so
// that the prefix never stands alone and the caller can put its own fallback in place.
QString MissingText(const TZETPlaneintrag* E)
{
    QString parts = GetObjektlistenText(E->FehlendeKlassen(), true);
    parts = AppendWithSeparator(parts, GetObjektlistenText(E->FehlendeLehrer(), true), QStringLiteral(", "));
    parts = AppendWithSeparator(parts, GetObjektlistenText(E->FehlendeRaeume(), true), QStringLiteral(", "));
    return parts.isEmpty() ? QString() : platform::ResFormat(SFehlend, parts);
}

// The first matching test wins, so the order of the branches is part of the result: moving one can
// change captions of changes that satisfy several. Many branches apply only if the change has an
// appointment, which lesson records.
QString SubstitutionCaption(const TZETPlan* Plan, const TZETPlaneintrag* E, const TZETDataObject* Objekt,
                            const TZETVertretung* C, bool MitBezeichnung)
{
    using M = TZETVertretungsmerkmal;
    using G = TZETFehlstellengrund;
    using S = TZETAenderungsStatus;
    const bool lesson = C->Termin() != nullptr;
    const M mark = C->Vertretungsmerkmal();
    const G reason = C->Fehlstellengrund();
    auto at = [&](TZETDateTime D) { return TimeText(Plan, E, Objekt, C, D); };
    // A cancellation key outranks every mark and reason. MitBezeichnung chooses between its long
    // name and its code.
    if (lesson && C->Vertretungsentfall())
        return MitBezeichnung ? GetSchluesselBezeichnung(C->Vertretungsentfall())
                              : GetSchluesselKuerzel(C->Vertretungsentfall());
    if (lesson && mark == M::vmFaelltAus)
        return platform::ResStr(SFaelltAus);
    if (!lesson && reason == G::vaFehlstelle) {
        const S status = C->Status();
        // The outcome is shown only once the change is finished, published or closed. In any other
        // status, or without a mark, the gap is still reported as "Fehlstelle".
        if (status == S::aeFinished || status == S::aePublished || status == S::aeClosed) {
            if (mark == M::vmVorgezogen)
                return platform::ResFormat(SVonVerschoben, at(C->NeuesTerminDatum()));
            if (mark == M::vmWeggezogen)
                return platform::ResFormat(SAufGetauscht, at(C->NeuesTerminDatum()));
            if (mark != M::vmKein)
                return platform::ResStr(SZusaetzlich);
        }
        return platform::ResStr(SFehlstelle);
    }
    if (lesson && reason == G::vaFreigestellt) {
        const QString list = GetObjektlistenText(C->Fehlend(), true);
        return list.isEmpty() ? platform::ResStr(SFreigestellt) : platform::ResStr(SFreigestellt) + QStringLiteral(": ") + list;
    }
    // Both wordings name the same new date; the mark decides only whether the lesson was swapped
    // away or swapped with another.
    if (reason == G::vaTausch)
        return mark == M::vmWeggezogen ? platform::ResFormat(SAufGetauscht, at(C->NeuesTerminDatum()))
                                       : platform::ResFormat(SGetauschtMit, at(C->NeuesTerminDatum()));
    // For a moved lesson the origin is the change's start, while the branch below names the target
    // and therefore takes the new date.
    if (lesson && reason == G::vaVerschoben)
        return platform::ResFormat(SVonVerschoben, at(C->Start()));
    if (lesson && reason == G::vaWeggezogen)
        return platform::ResFormat(SAufVerschoben, at(C->NeuesTerminDatum()));
    // If neither swap appointment is set, the reason alone says too little and the later tests
    // decide.
    if (lesson && reason == G::vaLehrerRaumTausch && (C->TauschTerminLehrer() || C->TauschTerminRaum())) {
        // Both swap appointments give the combined text, the teacher's alone the teacher swap, and
        // what remains is a room swap.
        const platform::ResString& text = C->TauschTerminLehrer() && C->TauschTerminRaum() ? SLehrerRaumtausch
                                          : C->TauschTerminLehrer()                       ? SLehrertausch
                                                                                          : SRaumtausch;
        return platform::ResStr(text) + QLatin1Char(' ') + at(C->NeuesTerminDatum()) + QLatin1Char(' ') +
               GetTerminFachText(C->NeuerTermin(), true);
    }
    // Here the new date is where the lesson came from, so it fills the "Von" text, unlike the
    // start used for a moved lesson.
    if (mark == M::vmVorgezogen && C->NeuerTermin())
        return platform::ResFormat(SVonVerschoben, at(C->NeuesTerminDatum()));
    if (lesson && mark == M::vmKlasseFehlt) {
        const auto* f = DataCast<TZETKlassenfehlzeit>(C->Fehlzeit());
        // The absence may be missing or of another kind; without a course in a class absence the
        // caption speaks of the class.
        return platform::ResStr(f && f->Kurs() ? SKursFehlt : SKlasseFehlt);
    }
    if (lesson && mark == M::vmKlasseFrei)
        return platform::ResStr(SKlasseFrei);
    if (lesson && mark == M::vmEntfaellt)
        return platform::ResStr(SKeineVertretung);
    if (mark == M::vmAenderung) {
        // The object is replaced when the change names it as missing and not
        // as new, also without an absence behind it: the absent teacher's own
        // lesson is "Vertreten", never "Zusätzlich".
        if (Objekt
            && (IstAenderungsObjekt(Objekt, C)
                || (C->Fehlend() && C->Fehlend()->Contains(Objekt) && !(C->Neu() && C->Neu()->Contains(Objekt)))))
            return platform::ResStr(SVertreten);
        // Reached only when the object was not found to be replaced, so a teacher who is new in
        // the change is an addition.
        if (dynamic_cast<const TZETLehrer*>(Objekt) && IstNeuInAenderung(Objekt, C))
            return platform::ResStr(SZusaetzlich);
        if (IstRaumaenderung(C))
            return platform::ResStr(SRaumaenderung);
        // With no new object the change can only be told by its new subject or, failing that, by
        // its reason.
        if (!C->Neu() || C->Neu()->Count() == 0)
            return C->NeuesFach() ? platform::ResStr(SFachaenderung) : GetFehlstellengrundText(C, QString());
        QString caption;
        if (ListHolds(C->Neu(), TZETRaum::StaticDataClass()))
            caption = platform::ResStr(SRaumaenderung);
        // Overwrites the room caption on purpose of order: a change with both a new room and a new
        // teacher reads "Vertreten". With neither, the missing objects are named.
        if (ListHolds(C->Neu(), TZETLehrer::StaticDataClass()))
            caption = platform::ResStr(SVertreten);
        return caption.isEmpty() ? MissingText(E) : caption;
    }
    if (lesson && C->Vertretungslehrermerkmal() == TZETVertretungslehrermerkmal::vlmZusaetzlich &&
        reason == G::vaKein)
        return platform::ResStr(SZusatzlehrer);
    return MissingText(E);
}

// Describes an open extra lesson by the absence behind it. An absence of none of the three kinds
// gives the general "Zusatzunterricht".
QString AbsenceCaption(const TZETFehlzeit* F)
{
    if (const auto* t = DataCast<TZETLehrerfehlzeit>(F))
        return platform::ResFormat(SFehlend, GetKuerzel(t->Lehrer()));
    if (const auto* r = DataCast<TZETRaumfehlzeit>(F))
        return platform::ResStr(r->NichtVerfuegbar() ? SRaumNichtVerfuegbar : SRaumaenderung);
    if (const auto* k = DataCast<TZETKlassenfehlzeit>(F))
        return platform::ResFormat(SFehlend, GetKuerzel(k->Klasse()));
    return platform::ResStr(SZusatzunterricht);
}

} // namespace uPlaneintraege_Eintragtexte_

// Chooses the caption by the kind of the change. MitBezeichnung affects substitutions alone; the
// other kinds show a cancellation by its code. An empty result is allowed and is replaced in
// GetPlaneintragAenderungsTextEx.
QString GetAenderungsBeschriftung(const TZETPlan* Plan, const TZETPlaneintrag* Eintrag, const TZETDataObject* Objekt,
                                  bool MitBezeichnung)
{
    const TZETAenderung* c = Eintrag ? Eintrag->Aenderung() : nullptr;
    if (!c)
        return QString();
    if (const auto* v = DataCast<TZETVertretung>(c))
        return upet::SubstitutionCaption(Plan, Eintrag, Objekt, v, MitBezeichnung);
    if (DataCast<TZETZuweisung>(c))
        return platform::ResStr(upet::SZuweisung);
    if (DataCast<TZETMitteilung>(c))
        return c->Information();
    if (const auto* z = DataCast<TZETZusatzunterricht>(c)) {
        // Without a new subject the extra lesson is described by its own information text,
        // whatever its status.
        if (!z->NeuesFach())
            return c->Information();
        if (z->Vertretungsentfall())
            return GetSchluesselKuerzel(z->Vertretungsentfall());
        if (z->Status() != TZETAenderungsStatus::aeOpen)
            return platform::ResStr(upet::SZusatzunterricht);
        return upet::AbsenceCaption(z->Fehlzeit());
    }
    if (const auto* a = DataCast<TZETAufsichtsVertretung>(c)) {
        // A new supervisor outranks a cancellation key; only without either does the conflict flag
        // choose between the two remaining texts.
        if (a->Neu() && a->Neu()->Count() > 0)
            return platform::ResStr(upet::SAufsichtGeaendert);
        if (a->Vertretungsentfall())
            return GetSchluesselKuerzel(a->Vertretungsentfall());
        return platform::ResStr(a->Konflikt() ? upet::SKeineVertretung : upet::SAufsichtFehlt);
    }
    if (const auto* r = DataCast<TZETRaumaenderung>(c)) {
        // The tests run from a found solution to the open problem: new room, cancellation key,
        // dropped replacement, unavailable room, all classes absent, and at last "Raum fehlt".
        if (upet::ListHolds(r->Neu(), TZETRaum::StaticDataClass()))
            return platform::ResStr(upet::SRaumaenderung);
        if (r->Vertretungsentfall())
            return GetSchluesselKuerzel(r->Vertretungsentfall());
        if (r->Entfaellt())
            return platform::ResStr(upet::SErsatzraumEntfaellt);
        if (const auto* f = DataCast<TZETRaumfehlzeit>(r->Fehlzeit()); f && f->NichtVerfuegbar())
            return platform::ResStr(upet::SRaumNichtVerfuegbar);
        if (r->Termin() && AlleKlassenAbwesend(r->Termin(), Objekt, Eintrag->Start(), Eintrag->Finish()))
            return platform::ResStr(upet::SFaelltAus);
        return platform::ResStr(upet::SRaumFehlt);
    }
    return QString();
}

QString GetPlaneintragAenderungsTextEx(const TZETPlan* Plan, const TZETPlaneintrag* Eintrag,
                                       const TZETDataObject* Objekt, bool MitBezeichnung, bool OhneFehlgrund)
{
    const TZETAenderung* c = Eintrag ? Eintrag->Aenderung() : nullptr;
    if (!c)
        return QString();
    QString caption = GetAenderungsBeschriftung(Plan, Eintrag, Objekt, MitBezeichnung);
    if (caption.isEmpty() ||
        (caption == platform::ResStr(upet::SOffen) && Eintrag->Geaendert() && Eintrag->KlasseFehlt()))
        caption = platform::ResStr(upet::SGeaendert);
    const TZETEinstellungen* settings = Plan ? Plan->Einstellungen() : nullptr;
    // The absence reason is added for teacher absences alone, and only if the settings ask for it
    // and the caller did not suppress it. A caption "Vertreten" becomes "Abwesend: Vertreten" with
    // paAbsent and starts with the real reason with paAll; any other setting adds nothing.
    if (settings && settings->FehlgrundInCaption() && !OhneFehlgrund && DataCast<TZETLehrerfehlzeit>(c->Fehlzeit())) {
        if (settings->FehlgruendeAnzeigen() == TZETFehlgruendeAnzeigen::paAbsent)
            caption = platform::ResStr(upet::SAbwesend) + QStringLiteral(": ") + caption;
        else if (settings->FehlgruendeAnzeigen() == TZETFehlgruendeAnzeigen::paAll)
            caption = GetFehlgrundText(c->Fehlzeit(), false) + QStringLiteral(": ") + caption;
    }
    return caption;
}

QString GetPlaneintragAenderungsText(const TZETPlan* Plan, const TZETPlaneintrag* Eintrag,
                                     const TZETDataObject* Objekt)
{
    return GetPlaneintragAenderungsTextEx(Plan, Eintrag, Objekt, false, false);
}

QString GetPlaneintragAenderungsHinweis(const TZETPlan* Plan, const TZETPlaneintrag* Eintrag,
                                        const TZETDataObject* Objekt, bool OhneFehlgrund)
{
    const QString text = GetPlaneintragAenderungsTextEx(Plan, Eintrag, Objekt, true, OhneFehlgrund);
    // The whole text is compared, so a bare "Geändert" is dropped while one that carries an
    // absence reason in front is kept.
    return text == platform::ResStr(upet::SGeaendert) ? QString() : text;
}

QString GetPlaneintragAenderungsTextMitKennzeichen(const TZETPlaneintrag* Eintrag, const TZETDataObject* Objekt)
{
    // The change's own plan supplies the settings; the current plan serves when there is no
    // change, in which case the text is empty anyway.
    const TZETPlan* plan = Eintrag && Eintrag->Aenderung() ? Eintrag->Aenderung()->Plan() : GetPlan();
    const QString text = GetPlaneintragAenderungsText(plan, Eintrag, Objekt);
    if (Eintrag && IstNeueAenderung(Eintrag->Aenderung()))
        return AppendWithSeparator(platform::PlanOptions()->NeueAenderungKennzeichen(), text, QStringLiteral(" "));
    return text;
}

QString GetPlaneintragStatusText(const TZETPlaneintrag* Eintrag)
{
    const TZETAenderung* c = Eintrag ? Eintrag->Aenderung() : nullptr;
    if (!c)
        return QString();
    // A substitution that still counts as open reads "Offen" regardless of its stored status; for
    // everything else the status itself is translated.
    if (DataCast<TZETVertretung>(c) && IstPlaneintragOffen(Eintrag))
        return platform::ResStr(upet::SOffen);
    return GetAenderungsStatusText(int32_t(c->Status()));
}

// Joins the parts in a fixed order, with the change text last. Lesson number and block ID may come
// from the substitution's new appointment, while subjects, classes, teachers and rooms come from
// the entry's texts with their marks for new and missing objects.
QString GetPlaneintragText(const TZETPlaneintrag* Eintrag, const TZETDataObject* Objekt, bool MitAenderung)
{
    if (!Eintrag)
        return QString();
    const QString sep = GetDetailsSeparator();
    QString text = GetPlaneintragVeranstaltungsNr(Eintrag);
    text = AppendWithSeparator(text, GetPlaneintragFaecherText(Eintrag, true), sep);
    text = AppendWithSeparator(text, GetPlaneintragKlassenText(Eintrag, true), sep);
    text = AppendWithSeparator(text, GetPlaneintragLehrerText(Eintrag, true, QString()), sep);
    text = AppendWithSeparator(text, GetPlaneintragRaeumeText(Eintrag, true), sep);
    text = AppendWithSeparator(text, GetPlaneintragBlockID(Eintrag), sep);
    if (MitAenderung) {
        const TZETPlan* plan = Eintrag->Aenderung() ? Eintrag->Aenderung()->Plan() : GetPlan();
        text = AppendWithSeparator(text, GetPlaneintragAenderungsTextEx(plan, Eintrag, Objekt, false, false), sep);
    }
    return text;
}
