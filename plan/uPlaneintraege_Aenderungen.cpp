/*
 * Answers questions about the changes, assignments and absences of a plan: which objects a change
 * concerns, whether it is released, which changes or absences fall into a span, and how absences
 * and messages read as daily texts. Times are day numbers with the time of day as fraction, so
 * rounding down gives the day. The searches rely on lists sorted by start: a binary search finds
 * the first candidate, and the scan ends at the first item that starts after the span. Changes are
 * reached through ScanChanges, absences through FirstAbsence, which uses a cached index while a
 * TFehlzeitenIndexScope lives. Callers supply the tests that pick the wanted items from these
 * scans.
 */
#include "plan/uPlaneintraege_Aenderungen.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <unordered_map>
#include <vector>

#include "foundation/MarletDateTime.h"
#include "foundation/MarletI18n.h"
#include "plan/PlanConnection.h"
#include "plan/uDataUtils.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege_Eintrag.h"
#include "plan/uPlaneintraege_Kalender.h"
#include "plan/uPlaneintraege_Texte.h"
#include "plan/uPlaneintraege_Zeit.h"

namespace uPlaneintraegeAenderungen_ {

MARLET_RESOURCESTRING(SStatusOffen, "Offen");
MARLET_RESOURCESTRING(SStatusGeaendert, "Geändert");
MARLET_RESOURCESTRING(SStatusVeroeffentlicht, "Veröffentlicht");
MARLET_RESOURCESTRING(SStatusGeschlossen, "Geschlossen");
MARLET_RESOURCESTRING(SStatusBenachrichtigt, "Benachrichtigt");

// Asked per entry and per absence: the class record's chain, not the
// run-time type information.
template <class T>
const T* As(const TMarletDataAbstractObject* AnObject)
{
    // Many functions here hand on a change without a null test of their own, as IstRaumaenderung
    // does, and count on a null answer for it.
    return DataCast<T>(AnObject);
}

// A null object is in no list by this test, so the callers can pass the optional objects of a
// change unchecked.
bool Holds(const TMarletDataList* AList, const TZETDataObject* AnObject)
{
    return AList && AnObject && AList->Contains(AnObject);
}

// The plan a change belongs to; the open plan for a change outside one.
const TZETPlan* PlanOf(const TMarletDataAbstractObject* AnObject)
{
    // A null object or one that is not a TZETBasisObject also ends at the open plan.
    if (const auto* basis = As<TZETBasisObject>(AnObject))
        if (TZETPlan* plan = basis->Plan())
            return plan;
    return GetPlan();
}

bool ChangeOverlaps(const TZETAenderung* C, TZETDateTime Von, TZETDateTime Bis)
{
    return ZeitraeumeUeberschneiden(C->Start(), C->Ende(), Von, Bis);
}

// The first item of a start-sorted list that starts on or after Day.
template <class L>
int32_t FirstStartingFrom(const L* AList, int32_t ACount, TZETDateTime Day)
{
    int32_t lo = 0;
    int32_t hi = ACount;
    while (lo < hi) {
        // Items before lo start before Day and items from hi on start on or after it. The loop
        // ends when both meet, which gives ACount if no item starts late enough.
        const int32_t mid = lo + (hi - lo) / 2;
        if (ZETCompareDateTimes(AList->GetItem(mid)->Start(), Day) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// Index for forward scans of a start-sorted list over Day .. Bis. The
// binary search finds the first item that starts on or after Day; an item
// before it can still overlap when it is long (a two-week message among
// short changes), so the walk back keeps the earliest item whose end
// reaches past Day. Overlapping: the overlap test of an item. For the
// short lists of one object's absences.
template <class L, class Overlapping>
int32_t FirstScanIndex(const L* AList, TZETDateTime Day, Overlapping AnOverlapTest)
{
    const int32_t n = AList ? AList->Count() : 0;
    if (n == 0)
        return -1;
    const int32_t lo = FirstStartingFrom(AList, n, Day);
    int32_t result = lo;
    // The walk does not stop at the first item that fails the test, since a longer one may lie
    // before it. It goes back to the start of the list and keeps the lowest index that overlaps.
    for (int32_t i = lo - 1; i >= 0; --i)
        if (AnOverlapTest(AList->GetItem(i)))
            result = i;
    // When nothing is left from the day on, the last item is named so that the index stays valid.
    // The result is thus only a place to start, and the scan that follows must test for overlap
    // itself.
    return result < n ? result : n - 1;
}

// The same for the plan's changes, where the walk back would pass over
// thousands: before the first item starting on or after Day, an item
// overlaps Day onward exactly when its end lies after Day, and the list's
// running ends give the first such one by binary search. Items that start
// before Day never overlap through their start, so Bis plays no part.
int32_t FirstChangeScanIndex(const TZETAenderungsliste* AList, TZETDateTime Day, bool OhneFreistellungen)
{
    const int32_t n = AList ? AList->Count() : 0;
    if (n == 0)
        return -1;
    const int32_t lo = FirstStartingFrom(AList, n, Day);
    const std::vector<TZETDateTime>& ends = AList->LaufendeEnden(OhneFreistellungen);
    // Running ends do not fall, which the binary search needs. With the ends 3, 10, 4 they are 3,
    // 10, 10, and for Day 5 the search gives index 1, the long item that still reaches past the
    // day. If no earlier end lies after Day, the result is lo.
    const int32_t result = int32_t(std::upper_bound(ends.begin(), ends.begin() + lo, Day) - ends.begin());
    return result < n ? result : n - 1;
}

// The object's time frame, else the plan's.
const TZETZeitrahmen* TimeframeOf(const TZETDataObject* Objekt)
{
    // A frame of the object's own wins. Objects that are no TZETStammobjekt, or have no frame, use
    // the one from the settings of their plan.
    if (const auto* s = As<TZETStammobjekt>(Objekt))
        if (const TZETZeitrahmen* frame = s->Timeframe())
            return frame;
    const TZETPlan* plan = PlanOf(Objekt);
    return plan ? plan->Einstellungen()->Zeitrahmen() : nullptr;
}

bool StartsAfter(TZETDateTime Start, TZETDateTime Bis)
{
    return ZETCompareDateTimes(Start, Bis) > 0;
}

} // namespace uPlaneintraegeAenderungen_

namespace upa = uPlaneintraegeAenderungen_;

// --- Kinds and simple tests -----------------------------------------------------

bool IstKlassenunterricht(const TZETVeranstaltung* Veranstaltung)
{
    // A lesson counts as class teaching when no students are named for it, whether the student
    // list is absent or empty.
    return Veranstaltung && (!Veranstaltung->Schueler() || Veranstaltung->Schueler()->IsEmpty());
}

bool IstPlaneintragKlassenunterricht(const TZETPlaneintrag* Planeintrag)
{
    if (!Planeintrag)
        return false;
    // An entry without an appointment counts as class teaching, while a null entry does not.
    if (!Planeintrag->Termin())
        return true;
    return IstKlassenunterricht(Planeintrag->Termin()->Veranstaltung());
}

// Besides the room changes proper, a substitution counts when rooms are the only things missing. A
// missing room together with a missing teacher gives false.
bool IstRaumaenderung(const TZETAenderung* Aenderung)
{
    if (upa::As<TZETRaumaenderung>(Aenderung))
        return true;
    const auto* v = upa::As<TZETVertretung>(Aenderung);
    // An empty list must be refused here, because the loop below would find nothing against it and
    // answer true.
    if (!v || v->Fehlend()->IsEmpty())
        return false;
    for (int32_t i = 0; i < v->Fehlend()->Count(); ++i)
        if (!upa::As<TZETRaum>(v->Fehlend()->Item(i)))
            return false;
    return true;
}

bool IstZusatzunterrichtOhneFach(const TZETAenderung* Aenderung)
{
    return upa::As<TZETZusatzunterricht>(Aenderung) && !Aenderung->NeuesFach();
}

bool IstWeggezogen(const TZETAenderung* Aenderung)
{
    const auto* v = upa::As<TZETVertretung>(Aenderung);
    // Either sign is enough: the reason for the vacancy or the mark of the substitution.
    return v && (v->Fehlstellengrund() == TZETFehlstellengrund::vaWeggezogen ||
                 v->Vertretungsmerkmal() == TZETVertretungsmerkmal::vmWeggezogen);
}

bool IstFachOhneVertretung(const TZETAenderung* Aenderung)
{
    const TZETTermin* termin = Aenderung ? Aenderung->Termin() : nullptr;
    const TZETFach* fach = termin ? termin->Fach() : nullptr;
    return fach && (fach->KeineVertretung() || fach->Vertretungsbereitschaft());
}

bool IstFreigestelltIn(const TZETDataObject* Objekt, const TZETAenderung* Aenderung)
{
    const auto* v = upa::As<TZETVertretung>(Aenderung);
    return v && upa::Holds(v->Fehlend(), Objekt) && v->Fehlstellengrund() == TZETFehlstellengrund::vaFreigestellt;
}

// A change is open when it is one of the four kinds below, has the status open and still has a
// class present. With Fehlzeit given it must also stem from that absence; null accepts any.
bool IstOffeneAenderung(const TZETAenderung* Aenderung, const TZETFehlzeit* Fehlzeit)
{
    if (!Aenderung || AenderungKlassenFehlen(Aenderung))
        return false;
    if (!upa::As<TZETVertretung>(Aenderung) && !upa::As<TZETAufsichtsVertretung>(Aenderung) &&
        !upa::As<TZETZusatzunterricht>(Aenderung) && !upa::As<TZETRaumaenderung>(Aenderung))
        return false;
    if (Aenderung->Status() != TZETAenderungsStatus::aeOpen)
        return false;
    return !Fehlzeit || Aenderung->Fehlzeit() == Fehlzeit;
}

bool IstVorgezogenFuer(const TZETAenderung* Vertretung, const TZETDataObject* Objekt)
{
    const auto* v = upa::As<TZETVertretung>(Vertretung);
    if (!v || !Objekt || v->Vertretungsmerkmal() != TZETVertretungsmerkmal::vmVorgezogen || !v->Termin())
        return false;
    // Only teachers and rooms of the appointment that was moved are looked at; for its classes the
    // answer is false.
    return upa::Holds(v->Termin()->Lehrer(), Objekt) || upa::Holds(v->Termin()->Raeume(), Objekt);
}

bool ListeEnthaeltTyp(const TMarletDataClassInfo* Klasse, const TMarletDataList* Liste)
{
    if (!Klasse || !Liste)
        return false;
    for (int32_t i = 0; i < Liste->Count(); ++i)
        if (Liste->Item(i) && Liste->Item(i)->DataClass()->InheritsFrom(Klasse))
            return true;
    return false;
}

bool PlaneintragEnthaeltTyp(const TMarletDataClassInfo* Klasse, const TZETPlaneintrag* Planeintrag)
{
    return Planeintrag && (ListeEnthaeltTyp(Klasse, Planeintrag->Klassen()) ||
                           ListeEnthaeltTyp(Klasse, Planeintrag->NeueKlassen()) ||
                           ListeEnthaeltTyp(Klasse, Planeintrag->FehlendeKlassen()));
}

TMarletDataObject* GetNeuObjektVomTyp(const TZETAenderung* Aenderung, const TMarletDataClassInfo* Klasse)
{
    if (!Aenderung || !Klasse)
        return nullptr;
    // The first match in the order of the new objects is returned; further ones of the same kind
    // are not reported.
    for (int32_t i = 0; i < Aenderung->Neu()->Count(); ++i)
        if (Aenderung->Neu()->Item(i)->DataClass()->InheritsFrom(Klasse))
            return Aenderung->Neu()->Item(i);
    return nullptr;
}

QString GetAenderungsStatusText(int32_t Status)
{
    // The status comes as a plain number. Those without a case of their own, 0 among them, read as
    // open.
    switch (Status) {
    case 1:
        return platform::ResStr(upa::SStatusGeaendert);
    case 2:
        return platform::ResStr(upa::SStatusVeroeffentlicht);
    case 6:
        return platform::ResStr(upa::SStatusGeschlossen);
    case 7:
        return platform::ResStr(upa::SStatusBenachrichtigt);
    default:
        return platform::ResStr(upa::SStatusOffen);
    }
}

// --- Publication ------------------------------------------------------------------

bool IstAenderungNichtOeffentlich(const TZETAenderung* Aenderung)
{
    if (!Aenderung)
        return false;
    // An absence that is not public hides the changes that stem from it, whatever their own flag
    // says.
    if (Aenderung->Fehlzeit() && Aenderung->Fehlzeit()->NotPublic())
        return true;
    return Aenderung->NotPublic();
}

namespace uPlaneintraegeAenderungen_ {

// The day from which on nothing is released yet: PublishDaysScope school
// days after today, 0 when none can be reached in the timetable period.
TZETDateTime ReleaseBound(const TZETPlan* Plan, int32_t Scope)
{
    // The bound is exclusive: callers compare days with "less than". If it is 0, no present-day
    // date lies below it, so nothing is released by date.
    return AddUnterrichtstage(Plan, Scope, platform::Clock::Today(), 0);
}

} // namespace uPlaneintraegeAenderungen_

// Being withheld is tested first and holds even when the plan does not use releases. Without
// releases every other change counts as published. With them both the date and the status must
// allow it.
bool IstAenderungVeroeffentlicht(const TZETAenderung* Aenderung)
{
    if (!Aenderung)
        return true;
    if (IstAenderungNichtOeffentlich(Aenderung))
        return false;
    const TZETPlan* plan = upa::PlanOf(Aenderung);
    const TZETEinstellungen* settings = plan ? plan->Einstellungen() : nullptr;
    if (!settings || !settings->AenderungenFreigeben())
        return true;
    const int32_t scope = settings->PublishDaysScope();
    // The end decides, not the start, so a change that runs past the bound is held back whole.
    // With the bound at day 100 an end at 99.9 passes and an end at 100.0 does not. A scope of 0
    // switches the date test off.
    if (scope != 0 && !(std::floor(Aenderung->Ende()) < std::floor(upa::ReleaseBound(plan, scope))))
        return false;
    return Aenderung->Status() == TZETAenderungsStatus::aePublished;
}

// Uses the same bound as IstAenderungVeroeffentlicht but looks at the day alone. A released date
// therefore does not mean that the changes on it are published.
bool IstDatumFreigegeben(const TZETPlan* Plan, TZETDateTime Datum)
{
    const TZETEinstellungen* settings = Plan ? Plan->Einstellungen() : nullptr;
    if (!settings || !settings->AenderungenFreigeben() || settings->PublishDaysScope() == 0)
        return true;
    return std::floor(Datum) < std::floor(upa::ReleaseBound(Plan, settings->PublishDaysScope()));
}

// Adds to Ziel without clearing it, so several sources can be gathered in one list. Items that are
// no calendar entries are passed over.
void FilterSichtbareKalendereintraege(const TMarletDataList* Quelle, TMarletDataList* Ziel)
{
    if (!Quelle || !Ziel)
        return;
    const TZETDataObject* own = platform::ConnectionInfo()->OwnPlanObject();
    for (int32_t i = 0; i < Quelle->Count(); ++i) {
        auto* entry = dynamic_cast<TZETKalendereintrag*>(Quelle->Item(i));
        if (!entry)
            continue;
        // Public entries are shown to everyone. Entries for members need the user to own them or
        // to take part; without a plan object for the user, ownership alone decides. Other
        // visibilities are not shown.
        const bool visible = entry->Visibility() == TZETVisibility::zetPublic ||
                             (entry->Visibility() == TZETVisibility::zetMembersOnly &&
                              (IsOwnDataObject(entry) || (own && IstTeilnehmer(own, entry))));
        if (visible && !Ziel->Contains(entry))
            Ziel->Add(entry);
    }
}

// --- Concern tests ----------------------------------------------------------------

namespace uPlaneintraegeAenderungen_ {

bool MessageConcerns(const TZETMitteilung* M, const TZETDataObject* Objekt)
{
    // The two flags stand for all classes or all teachers without listing them, so they must be
    // asked before the list of the message.
    if (M->AlleKlassen() && As<TZETKlasse>(Objekt))
        return true;
    if (M->AlleLehrer() && As<TZETLehrer>(Objekt))
        return true;
    return Holds(M->Neu(), Objekt);
}

} // namespace uPlaneintraegeAenderungen_

// Asks whether the object has to do with the change on either side, the replaced one or the new
// one. AenderungNenntObjekt is narrower and leaves out the old appointment. The kinds are tested
// in turn, and the first that fits decides.
bool AenderungBetrifft(const TZETAenderung* Aenderung, const TZETDataObject* Objekt)
{
    if (!Aenderung || !Objekt)
        return false;
    if (const auto* m = upa::As<TZETMitteilung>(Aenderung))
        return upa::MessageConcerns(m, Objekt);
    if (upa::As<TZETZusatzAenderung>(Aenderung))
        return upa::Holds(Aenderung->Original(), Objekt) || upa::Holds(Aenderung->Neu(), Objekt) ||
               upa::Holds(Aenderung->Fehlend(), Objekt);
    if (const auto* a = upa::As<TZETAufsichtsVertretung>(Aenderung)) {
        const TZETAufsicht* aufsicht = a->Aufsicht();
        // The teacher who is replaced and the one who steps in are both concerned.
        return (aufsicht && aufsicht->Lehrer() == Objekt) || (a->Lehrer() && a->Lehrer() == Objekt);
    }
    if (const auto* r = upa::As<TZETRaumaenderung>(Aenderung)) {
        if (r->Raum() && r->Raum() == Objekt)
            return true;
        const TZETTermin* termin = r->Termin();
        if (termin && TerminBetrifftPlanobjekt(termin, Objekt))
            return true;
        // An appointment without classes cannot be assigned to one, so its room change is taken to
        // concern every class.
        return termin && (!termin->Klassen() || termin->Klassen()->IsEmpty()) && upa::As<TZETKlasse>(Objekt);
    }
    if (const auto* v = upa::As<TZETVertretung>(Aenderung))
        return (v->Termin() && TerminBetrifftPlanobjekt(v->Termin(), Objekt)) ||
               (v->NeuerTermin() && TerminBetrifftPlanobjekt(v->NeuerTermin(), Objekt)) ||
               upa::Holds(v->Neu(), Objekt) || upa::Holds(v->Fehlend(), Objekt);
    return false;
}

// Looks at what the change brings in and at what is missing, but not at the old appointment of a
// substitution, the old room of a room change or the teacher a supervision is taken from.
bool AenderungNenntObjekt(const TZETAenderung* Aenderung, const TZETDataObject* Objekt)
{
    if (!Aenderung || !Objekt)
        return false;
    if (const auto* m = upa::As<TZETMitteilung>(Aenderung))
        return upa::MessageConcerns(m, Objekt);
    if (upa::As<TZETZusatzunterricht>(Aenderung))
        return upa::Holds(Aenderung->Original(), Objekt) || upa::Holds(Aenderung->Neu(), Objekt) ||
               upa::Holds(Aenderung->Fehlend(), Objekt) || Aenderung->NeuesFach() == Objekt;
    if (upa::As<TZETZusatzAenderung>(Aenderung) || upa::As<TZETRaumaenderung>(Aenderung))
        return upa::Holds(Aenderung->Neu(), Objekt);
    if (const auto* a = upa::As<TZETAufsichtsVertretung>(Aenderung))
        return a->Lehrer() && a->Lehrer() == Objekt;
    if (const auto* v = upa::As<TZETVertretung>(Aenderung))
        return (v->NeuerTermin() && TerminBetrifftPlanobjekt(v->NeuerTermin(), Objekt)) ||
               upa::Holds(v->Neu(), Objekt) || v->NeuesFach() == Objekt || upa::Holds(v->Fehlend(), Objekt);
    return false;
}

bool IstNeuInAenderung(const TZETDataObject* Objekt, const TZETAenderung* Aenderung)
{
    // Follows AenderungNenntObjekt in full, so an object that is missing in a substitution is also
    // answered with true.
    return AenderungNenntObjekt(Aenderung, Objekt);
}

bool AenderungBetrifftTeam(const TZETAenderung* Aenderung, const TZETTeam* Team)
{
    if (!Aenderung || !Team)
        return false;
    if (const auto* m = upa::As<TZETMitteilung>(Aenderung)) {
        const TZETPlan* plan = upa::PlanOf(m);
        // The message names no single class, so the plan's classes are searched for one that
        // belongs to the team. Without a plan only the objects listed in the message can decide.
        if (m->AlleKlassen() && plan)
            for (int32_t i = 0; i < plan->Klassen()->Count(); ++i)
                if (GehoertZuTeam(plan->Klassen()->GetItem(i), Team))
                    return true;
        if (m->AlleLehrer() && plan)
            for (int32_t i = 0; i < plan->Lehrer()->Count(); ++i)
                if (GehoertZuTeam(plan->Lehrer()->GetItem(i), Team))
                    return true;
        return ObjekteGehoerenZuTeam(m->Neu(), Team);
    }
    // This kind is asked before TZETZusatzAenderung because its original objects count too; the
    // branch below looks at the new ones only.
    if (upa::As<TZETZusatzunterricht>(Aenderung))
        return ObjekteGehoerenZuTeam(Aenderung->Neu(), Team) || ObjekteGehoerenZuTeam(Aenderung->Original(), Team);
    if (upa::As<TZETZusatzAenderung>(Aenderung))
        return ObjekteGehoerenZuTeam(Aenderung->Neu(), Team);
    if (const auto* a = upa::As<TZETAufsichtsVertretung>(Aenderung))
        return a->Lehrer() && GehoertZuTeam(a->Lehrer(), Team);
    if (const auto* r = upa::As<TZETRaumaenderung>(Aenderung)) {
        if (r->Raum() && GehoertZuTeam(r->Raum(), Team))
            return true;
        return r->Termin() && TerminKlassenGehoerenZuTeam(r->Termin(), Team);
    }
    if (const auto* v = upa::As<TZETVertretung>(Aenderung))
        return (v->Termin() && TerminKlassenGehoerenZuTeam(v->Termin(), Team)) ||
               (v->NeuerTermin() && TerminKlassenGehoerenZuTeam(v->NeuerTermin(), Team)) ||
               ObjekteGehoerenZuTeam(v->Neu(), Team);
    return false;
}

// One concerned item is enough. Items that are no plan data objects are skipped.
bool AenderungBetrifftListe(const TZETAenderung* Aenderung, const TMarletDataList* Liste)
{
    if (!Aenderung || !Liste)
        return false;
    const bool message = upa::As<TZETMitteilung>(Aenderung) != nullptr;
    const bool supervision = upa::As<TZETAufsichtsVertretung>(Aenderung) != nullptr;
    for (int32_t i = 0; i < Liste->Count(); ++i) {
        const auto* o = dynamic_cast<const TZETDataObject*>(Liste->Item(i));
        if (!o)
            continue;
        // For a message a team is matched as an object named in it, not through its members as for
        // the other kinds.
        if (message) {
            if (AenderungBetrifft(Aenderung, o))
                return true;
        } else if (const auto* team = upa::As<TZETTeam>(o)) {
            if (AenderungBetrifftTeam(Aenderung, team))
                return true;
        } else if (upa::As<TZETKlasse>(o)) {
            // A supervision change is not reported for classes, even if the list holds them.
            if (!supervision && AenderungBetrifft(Aenderung, o))
                return true;
        } else if (AenderungBetrifft(Aenderung, o)) {
            return true;
        }
    }
    return false;
}

// Tells whether the object is the one on whose account the change exists: the absent, released or
// exchanged one.
bool IstAenderungsObjekt(const TZETDataObject* Objekt, const TZETAenderung* Aenderung)
{
    if (!Objekt || !Aenderung)
        return false;
    if (const auto* v = upa::As<TZETVertretung>(Aenderung)) {
        // If the change stems from an absence, the absent object alone decides and the reason
        // below is not looked at.
        if (TZETDataObject* absent = GetFehlzeitObjekt(v->Fehlzeit()))
            return absent == Objekt;
        switch (v->Fehlstellengrund()) {
        case TZETFehlstellengrund::vaWeggezogen:
        case TZETFehlstellengrund::vaTausch:
            return upa::Holds(v->Original(), Objekt);
        case TZETFehlstellengrund::vaFreigestellt:
        case TZETFehlstellengrund::vaFehlstelle:
            return upa::Holds(v->Fehlend(), Objekt);
        case TZETFehlstellengrund::vaLehrerRaumTausch:
            if (!v->Termin())
                return false;
            // An exchange can cover teachers, rooms or both, so an object of the old appointment
            // counts only if its own kind was exchanged.
            if (upa::As<TZETLehrer>(Objekt))
                return v->TauschTerminLehrer() && upa::Holds(v->Termin()->Lehrer(), Objekt);
            if (upa::As<TZETRaum>(Objekt))
                return v->TauschTerminRaum() && upa::Holds(v->Termin()->Raeume(), Objekt);
            return false;
        default:
            return false;
        }
    }
    if (const auto* a = upa::As<TZETAufsichtsVertretung>(Aenderung))
        return a->Aufsicht() && a->Aufsicht()->Lehrer() == Objekt;
    if (upa::As<TZETZusatzunterricht>(Aenderung)) {
        if (TZETDataObject* absent = GetFehlzeitObjekt(Aenderung->Fehlzeit()))
            return absent == Objekt;
        return upa::Holds(Aenderung->Fehlend(), Objekt);
    }
    if (upa::As<TZETRaumaenderung>(Aenderung) && Aenderung->Termin())
        return upa::Holds(Aenderung->Termin()->Raeume(), Objekt);
    return false;
}

// Names one object where IstAenderungsObjekt can say yes to several: the absent one, else the
// first that is missing. For exchanged or moved substitutions without an absence there is no
// single object and the result is null.
TZETDataObject* GetAenderungsObjekt(const TZETAenderung* Aenderung)
{
    if (!Aenderung)
        return nullptr;
    const auto* v = upa::As<TZETVertretung>(Aenderung);
    const bool zusatz = upa::As<TZETZusatzunterricht>(Aenderung) != nullptr;
    if (v || zusatz) {
        if (TZETDataObject* absent = GetFehlzeitObjekt(Aenderung->Fehlzeit()))
            return absent;
        // zusatz is asked first, which keeps v from being read when the change is no substitution
        // and v is null.
        const bool byMissing = zusatz || v->Fehlstellengrund() == TZETFehlstellengrund::vaFreigestellt ||
                               v->Fehlstellengrund() == TZETFehlstellengrund::vaFehlstelle;
        if (byMissing && !Aenderung->Fehlend()->IsEmpty())
            return Aenderung->Fehlend()->GetItem(0);
        return nullptr;
    }
    if (const auto* a = upa::As<TZETAufsichtsVertretung>(Aenderung))
        return a->Aufsicht() ? a->Aufsicht()->Lehrer() : nullptr;
    if (upa::As<TZETRaumaenderung>(Aenderung)) {
        const TZETTermin* termin = Aenderung->Termin();
        return termin && !termin->Raeume()->IsEmpty() ? termin->Raeume()->GetItem(0) : nullptr;
    }
    return nullptr;
}

// Any absence found means absent, except for a room, where the absence must also mark it as not
// available. Veranstaltung lets class absences that hold for another course be passed over.
bool IstAbwesend(const TZETDataObject* Objekt, const TZETVeranstaltung* Veranstaltung, TZETDateTime Von,
                 TZETDateTime Bis)
{
    const TZETFehlzeit* f = FindFehlzeit(Objekt, Veranstaltung, false, Von, Bis, nullptr);
    if (!f)
        return false;
    if (const auto* r = upa::As<TZETRaumfehlzeit>(f))
        return r->NichtVerfuegbar();
    return true;
}

bool IstRaumNichtVerfuegbar(const TZETRaum* Raum, TZETDateTime Von, TZETDateTime Bis)
{
    const auto* r = upa::As<TZETRaumfehlzeit>(FindFehlzeit(Raum, nullptr, false, Von, Bis, nullptr));
    return r && r->NichtVerfuegbar();
}

bool IstEinLehrerAbwesend(const TMarletDataList* Lehrerliste, TZETDateTime Von, TZETDateTime Bis)
{
    for (int32_t i = 0; Lehrerliste && i < Lehrerliste->Count(); ++i) {
        const auto* t = dynamic_cast<const TZETLehrer*>(Lehrerliste->Item(i));
        if (t && FindFehlzeit(t, nullptr, false, Von, Bis, nullptr))
            return true;
    }
    return false;
}

bool HatAndereFehlzeit(const TZETFehlzeit* Fehlzeit)
{
    const TZETDataObject* absent = GetFehlzeitObjekt(Fehlzeit);
    if (!absent)
        return false;
    const auto* k = upa::As<TZETKlassenfehlzeit>(Fehlzeit);
    // The absence itself is left out of the search. For a class absence its course goes along, so
    // an absence of the same class for a different course does not count.
    return FindFehlzeit(absent, k ? k->Kurs() : nullptr, false, Fehlzeit->Start(), Fehlzeit->Ende(), Fehlzeit) !=
           nullptr;
}

// True when each class of the appointment is absent during the span. Objekt is taken as absent
// without a search, which answers what would be if it were missing as well.
bool AlleKlassenAbwesend(const TZETTermin* Termin, const TZETDataObject* Objekt, TZETDateTime Von, TZETDateTime Bis)
{
    const TZETKlassenliste* klassen = Termin ? Termin->Klassen() : nullptr;
    // Without classes the loop would find no one present and answer true, so this case is refused.
    if (!klassen || klassen->IsEmpty())
        return false;
    for (int32_t i = 0; i < klassen->Count(); ++i) {
        const TZETDataObject* k = klassen->GetItem(i);
        if (k != Objekt && !IstAbwesend(k, Termin->Veranstaltung(), Von, Bis))
            return false;
    }
    return true;
}

bool AenderungKlassenFehlen(const TZETAenderung* Aenderung)
{
    if (const auto* v = upa::As<TZETVertretung>(Aenderung)) {
        // When the lesson has a new appointment, the classes of that one have to be there, so it
        // goes before the old one.
        const TZETTermin* termin = v->NeuerTermin() ? v->NeuerTermin() : v->Termin();
        return AlleKlassenAbwesend(termin, nullptr, v->Start(), v->Ende());
    }
    if (const auto* r = upa::As<TZETRaumaenderung>(Aenderung))
        return AlleKlassenAbwesend(r->Termin(), nullptr, r->Start(), r->Ende());
    return false;
}

bool PlaneintragKlassenFehlen(const TZETPlaneintrag* Planeintrag, const TZETDataObject* Objekt)
{
    if (!Planeintrag)
        return false;
    // With a change the change's own times and classes decide and Objekt is not used; it matters
    // only for entries without one.
    if (const TZETAenderung* c = Planeintrag->Aenderung())
        return AenderungKlassenFehlen(c);
    return AlleKlassenAbwesend(Planeintrag->Termin(), Objekt, Planeintrag->Start(), Planeintrag->Finish());
}

// --- Finding changes and assignments ----------------------------------------------

int32_t FindErsteAenderung(const TZETPlan* Plan, TZETDateTime Von, TZETDateTime)
{
    if (!Plan)
        return -1;
    // The time of day is dropped, so the scan starts with the day's first changes. The index, or
    // -1 for an empty list, is a starting point and need not overlap the span; the end of the span
    // is not used.
    return upa::FirstChangeScanIndex(Plan->Aenderungen(), std::floor(Von), false);
}

int32_t FindErsteAenderungOhneFreistellung(const TZETPlan* Plan, TZETDateTime Von, TZETDateTime)
{
    if (!Plan)
        return -1;
    return upa::FirstChangeScanIndex(Plan->Aenderungen(), std::floor(Von), true);
}

namespace uPlaneintraegeAenderungen_ {

// Calls AVisit for every change of the plan overlapping Von .. Bis, in list
// order, until it returns true; returns that change or nil. ScanFrom is the
// day the scan starts at (Von unless given).
template <class Visit>
TZETAenderung* ScanChanges(const TZETPlan* Plan, TZETDateTime Von, TZETDateTime Bis, Visit AVisit,
                           TZETDateTime ScanFrom = -1)
{
    if (!Plan)
        return nullptr;
    const TZETAenderungsliste* list = Plan->Aenderungen();
    // ScanFrom moves only the place where the scan begins; what counts as overlapping is still
    // measured against Von and Bis. An index of -1 becomes 0, and the loop then ends at once on an
    // empty list.
    const int32_t first = FindErsteAenderung(Plan, ScanFrom < 0 ? Von : ScanFrom, Bis);
    for (int32_t i = first < 0 ? 0 : first; i < list->Count(); ++i) {
        TZETAenderung* c = list->GetItem(i);
        // The list ascends by start, so no later change can reach into the span.
        if (StartsAfter(c->Start(), Bis))
            break;
        // The test is needed because the scan starts at the beginning of a day and can pass
        // changes that end before Von. Callers that want all changes, not one, collect them in
        // AVisit and answer false.
        if (ChangeOverlaps(c, Von, Bis) && AVisit(c))
            return c;
    }
    return nullptr;
}

} // namespace uPlaneintraegeAenderungen_

// Looks for a change with exactly these times: one that merely overlaps the span is not enough.
// Fehlzeit narrows the search to one absence, null accepts any, and Ausser is left out.
TZETAenderung* FindAenderung(const TZETDataObject* Objekt, const TZETTermin* Termin, const TZETFehlzeit* Fehlzeit,
                             TZETDateTime Von, TZETDateTime Bis, const TZETAenderung* Ausser)
{
    if (!Objekt || !Termin)
        return nullptr;
    return upa::ScanChanges(upa::PlanOf(Termin), Von, Bis, [&](const TZETAenderung* c) {
        return c != Ausser && (upa::As<TZETVertretung>(c) || upa::As<TZETRaumaenderung>(c)) &&
               c->Termin() == Termin && AenderungBetrifft(c, Objekt) && (!Fehlzeit || c->Fehlzeit() == Fehlzeit) &&
               ZETCompareDateTimes(c->Start(), Von) == 0 && ZETCompareDateTimes(c->Ende(), Bis) == 0;
    });
}

TZETVertretung* FindTerminVertretung(const TZETPlan* Plan, const TZETTermin* Termin, const TZETFehlzeit* Fehlzeit,
                                     const TZETAenderung* Ausser, TZETDateTime Von, TZETDateTime Bis)
{
    return dynamic_cast<TZETVertretung*>(upa::ScanChanges(Plan, Von, Bis, [&](const TZETAenderung* c) {
        // Overlap is enough here, unlike in FindAenderung. A null Termin is compared like any
        // other and finds substitutions without an appointment, which FindPlaneintragVertretung
        // uses.
        return c != Ausser && upa::As<TZETVertretung>(c) && c->Termin() == Termin &&
               (!Fehlzeit || c->Fehlzeit() == Fehlzeit);
    }));
}

TZETAenderung* FindTerminRaumaenderung(const TZETPlan* Plan, const TZETTermin* Termin, const TZETFehlzeit* Fehlzeit,
                                       const TZETAenderung* Ausser, TZETDateTime Von, TZETDateTime Bis)
{
    // The appointment's start is added to the day of Von to place the scan. FindErsteAenderung
    // rounds it down again, so for a start below 1 the scan begins with the day of Von.
    const TZETDateTime from = std::floor(Von) + (Termin ? Termin->Start() : 0);
    return upa::ScanChanges(
        Plan, Von, Bis,
        [&](const TZETAenderung* c) {
            return c != Ausser && upa::As<TZETRaumaenderung>(c) && c->Termin() == Termin &&
                   (!Fehlzeit || c->Fehlzeit() == Fehlzeit);
        },
        from);
}

TZETAufsichtsVertretung* FindAufsichtsVertretung(const TZETPlan* Plan, const TZETLehrer* Lehrer,
                                                 const TZETAufsicht* Aufsicht, TZETDateTime Von, TZETDateTime Bis)
{
    return dynamic_cast<TZETAufsichtsVertretung*>(upa::ScanChanges(Plan, Von, Bis, [&](const TZETAenderung* c) {
        const auto* a = upa::As<TZETAufsichtsVertretung>(c);
        if (!a)
            return false;
        // A given supervision decides alone and Lehrer is then ignored. Without it the teacher who
        // steps in is compared, and with neither given nothing is found.
        if (Aufsicht)
            return a->Aufsicht() == Aufsicht;
        return Lehrer && a->Lehrer() == Lehrer;
    }));
}

TZETVertretung* FindRaumFreistellung(const TZETRaum* Raum, TZETDateTime Von, TZETDateTime Bis)
{
    if (!Raum)
        return nullptr;
    return dynamic_cast<TZETVertretung*>(upa::ScanChanges(upa::PlanOf(Raum), Von, Bis, [&](const TZETAenderung* c) {
        const auto* v = upa::As<TZETVertretung>(c);
        // A released room appears as a missing object of a substitution whose reason is
        // vaFreigestellt, so the scan looks for that pair.
        return v && v->Fehlstellengrund() == TZETFehlstellengrund::vaFreigestellt && upa::Holds(v->Fehlend(), Raum);
    }));
}

TZETAenderung* FindTerminAenderung(const TZETTermin* Termin)
{
    if (!Termin)
        return nullptr;
    const TZETPlan* plan = upa::PlanOf(Termin);
    if (!plan)
        return nullptr;
    const TZETAenderungsliste* list = plan->Aenderungen();
    // The whole list is searched, since no span is given and the appointment may also occur as new
    // or exchanged appointment of a change on any day. The first in list order is returned.
    for (int32_t i = 0; i < list->Count(); ++i) {
        TZETAenderung* c = list->GetItem(i);
        if (c->Termin() == Termin)
            return c;
        if (const auto* v = upa::As<TZETVertretung>(c))
            if (v->NeuerTermin() == Termin || v->TauschTermin() == Termin)
                return c;
    }
    return nullptr;
}

namespace uPlaneintraegeAenderungen_ {

// The appointment's changes over Von .. Bis in list order, as a scan of the
// list would find them, each to AVisit until it answers false.
template <class Visit>
void ForTerminAenderungen(const TZETTermin* Termin, bool NurVeroeffentlichte, TZETDateTime Von, TZETDateTime Bis,
                          Visit AVisit)
{
    const TZETPlan* plan = PlanOf(Termin);
    const TZETAenderungsliste* changes = plan ? plan->Aenderungen() : nullptr;
    if (!changes)
        return;
    // The times kept with the positions decide without reading the
    // appointment's changes of the rest of the year.
    const auto positions = changes->TerminAenderungsPositionen(Termin);
    for (auto k = positions.first; k != positions.second; ++k) {
        // The positions ascend by start, so the rest lies after the span too.
        if (StartsAfter(k->Start, Bis))
            break;
        if (!ZeitraeumeUeberschneiden(k->Start, k->Ende, Von, Bis))
            continue;
        TZETAenderung* c = changes->GetItem(k->Position);
        // An unpublished change is passed over without ending the walk; only a visitor that
        // answers false ends it.
        if ((!NurVeroeffentlichte || IstAenderungVeroeffentlicht(c)) && !AVisit(c))
            break;
    }
}

} // namespace uPlaneintraegeAenderungen_

// Answers whether this call added something. GetObjektAenderungen differs: it answers whether the
// list holds anything at the end.
bool GetTerminAenderungen(const TZETTermin* Termin, TMarletDataList* Liste, bool NurVeroeffentlichte,
                          TZETDateTime Von, TZETDateTime Bis)
{
    if (!Termin || !Liste)
        return false;
    bool added = false;
    upa::ForTerminAenderungen(Termin, NurVeroeffentlichte, Von, Bis, [&](TZETAenderung* c) {
        if (!Liste->Contains(c)) {
            Liste->Add(c);
            added = true;
        }
        return true;
    });
    return added;
}

bool HatTerminAenderung(const TZETTermin* Termin, bool NurVeroeffentlichte, TZETDateTime Von, TZETDateTime Bis,
                        bool (*ATest)(const TZETAenderung*))
{
    bool found = false;
    if (Termin && ATest)
        upa::ForTerminAenderungen(Termin, NurVeroeffentlichte, Von, Bis, [&](const TZETAenderung* c) {
            found = ATest(c);
            // The walk stops at the first hit, so found cannot be overwritten by a later change
            // that fails the test.
            return !found;
        });
    return found;
}

bool GetObjektAenderungen(const TZETDataObject* Objekt, TMarletDataList* Liste, TZETDateTime Von, TZETDateTime Bis)
{
    if (!Objekt || !Liste)
        return false;
    const TZETPlan* plan = upa::PlanOf(Objekt);
    const TZETAenderungsliste* list = plan ? plan->Aenderungen() : nullptr;
    for (int32_t i = 0; list && i < list->Count(); ++i) {
        TZETAenderung* c = list->GetItem(i);
        // A lesson pulled forward is also listed for the teachers and rooms of its old appointment
        // through the second test.
        if (upa::ChangeOverlaps(c, Von, Bis) && (AenderungBetrifft(c, Objekt) || IstVorgezogenFuer(c, Objekt)) &&
            !Liste->Contains(c))
            Liste->Add(c);
    }
    // Entries that were in the list before the call count as well, since it is not cleared here.
    return !Liste->IsEmpty();
}

void AddAenderung(TZETAenderung* Aenderung)
{
    if (!Aenderung)
        return;
    TZETPlan* plan = Aenderung->Plan() ? Aenderung->Plan() : GetPlan();
    // A change without a plan goes to the open one. One that is already listed is not added twice,
    // and without any plan nothing happens.
    if (plan && !plan->Aenderungen()->Contains(Aenderung))
        plan->Aenderungen()->Add(Aenderung);
}

namespace uPlaneintraegeAenderungen_ {

// Scans the assignments from the last: the first overlapping one that
// passes; stops after one that starts before Von.
template <class Test>
TZETZuweisung* ScanAssignments(const TZETPlan* Plan, TZETDateTime Von, TZETDateTime Bis, Test ATest)
{
    const TZETZuweisungsliste* list = Plan ? Plan->Zuweisungen() : nullptr;
    // A missing or empty list gives -1 as start and the loop does not run.
    for (int32_t i = list ? list->Count() - 1 : -1; i >= 0; --i) {
        TZETZuweisung* z = list->GetItem(i);
        if (ChangeOverlaps(z, Von, Bis) && ATest(z))
            return z;
        // The stop comes after the test, so the first assignment that starts before Von is still
        // examined and can be the answer if it reaches into the span. With Von 100.4 and the
        // starts 99.0, 100.3 and 100.5 the last two are looked at.
        if (ZETCompareDateTimes(z->Start(), Von) < 0)
            break;
    }
    return nullptr;
}

} // namespace uPlaneintraegeAenderungen_

TZETZuweisung* FindTerminZuweisung(const TZETTermin* Termin, TZETDateTime Von, TZETDateTime Bis)
{
    if (!Termin)
        return nullptr;
    return upa::ScanAssignments(upa::PlanOf(Termin), Von, Bis,
                                [&](const TZETZuweisung* z) { return z->Termin() == Termin; });
}

TZETZuweisung* FindObjektZuweisung(const TZETDataObject* Objekt, TZETDateTime Von, TZETDateTime Bis)
{
    // Only rooms and resources are searched for among the assigned objects; for other kinds, and
    // for null, the scan is spared.
    if (!upa::As<TZETRaum>(Objekt) && !upa::As<TZETRessource>(Objekt))
        return nullptr;
    return upa::ScanAssignments(upa::PlanOf(Objekt), Von, Bis,
                                [&](const TZETZuweisung* z) { return upa::Holds(z->Neu(), Objekt); });
}

// --- Finding absences -------------------------------------------------------------

namespace uPlaneintraegeAenderungen_ {

const TZETFehlzeitenliste* OwnAbsences(const TZETDataObject* Objekt)
{
    const auto* p = As<TZETPlanobjekt>(Objekt);
    // Objects that are no TZETPlanobjekt have no absences of their own, and null is returned,
    // which the callers treat like an empty list.
    return p ? p->Fehlzeiten() : nullptr;
}

// An object's absences as the scans below read them, several times for
// each entry built: when the list's item class admits absences only, every
// item is one and needs no checked cast.
class TAbsenceView
{
public:
    explicit TAbsenceView(const TZETFehlzeitenliste* AList)
        : FList(AList),
          FChecked(AList && AList->ItemClass() && AList->ItemClass()->InheritsFrom(TZETFehlzeit::StaticDataClass()))
    {
    }
    explicit operator bool() const { return FList != nullptr; }
    // A missing list counts 0, so a loop over the view needs no null test of its own.
    int32_t Count() const { return FList ? FList->Count() : 0; }
    TZETFehlzeit* GetItem(int32_t Index) const
    {
        // The static cast is allowed only because FChecked has established that the list admits
        // nothing but absences. Otherwise the list's own GetItem does the work.
        return FChecked ? static_cast<TZETFehlzeit*>(FList->TMarletDataList::GetItem(Index)) : FList->GetItem(Index);
    }

private:
    // The view does not own the list and must not outlive it.
    const TZETFehlzeitenliste* FList;
    bool FChecked;
};

bool AbsenceOverlaps(const TZETFehlzeit* F, TZETDateTime Von, TZETDateTime Bis)
{
    return ZeitraeumeUeberschneiden(F->Start(), F->Ende(), Von, Bis);
}

// The stand of the index scope that lives, 0 when none: the indices are
// used only while one lives.
uint64_t GFehlzeitenIndexStand = 0;
// Raised before its value is taken, so the first scope gets 1 and 0 stays free for "no scope".
uint64_t GFehlzeitenIndexZaehler = 0;

// The index of the object's absences while an index scope lives and their
// starts ascend; nil otherwise (the scans read the absences then).
TZETFehlzeitenliste::TZeitenIndex* AbsenceIndex(const TZETFehlzeitenliste* AList, const TAbsenceView& AView)
{
    if (GFehlzeitenIndexStand == 0 || !AList)
        return nullptr;
    TZETFehlzeitenliste::TZeitenIndex& index = AList->ZeitenIndex();
    const size_t n = size_t(AView.Count());
    // Kept from build to build until an absence or absence list is
    // altered: a load indexes every object's absences, so that the first
    // week shown after it reads none of them for the index.
    if (index.Stand != GetFehlzeitenStand() || index.Starts.size() != n) {
        index.Starts.resize(n);
        index.Enden.resize(n);
        index.LaufendeEnden.resize(n);
        index.Aufsteigend = true;
        // Starting from minus infinity lets the first absence pass both comparisons without a
        // special case.
        TZETDateTime latest = -std::numeric_limits<TZETDateTime>::infinity();
        TZETDateTime lastStart = -std::numeric_limits<TZETDateTime>::infinity();
        for (size_t i = 0; i < n; ++i) {
            const TZETFehlzeit* f = AView.GetItem(int32_t(i));
            // A start below the one before, or not a number, leaves the
            // order unknown.
            if (!(f->Start() >= lastStart))
                index.Aufsteigend = false;
            lastStart = f->Start();
            // The running end is the latest end so far: the ends 9, 4, 5 give 9, 9, 9.
            // IndexedFirstAbsenceScan searches these values for the first absence that still
            // reaches past a time.
            latest = std::max(latest, f->Ende());
            index.Starts[i] = f->Start();
            index.Enden[i] = f->Ende();
            index.LaufendeEnden[i] = latest;
        }
        index.Stand = GetFehlzeitenStand();
        // The remembered answer is a position in the old arrays and would be wrong for the new
        // ones.
        index.HatLetzte = false;
    }
    // A list whose starts do not ascend keeps its arrays and its stand, so it is not measured
    // again until something is altered, but the binary searches must not use it.
    return index.Aufsteigend ? &index : nullptr;
}

// The scan of FindErsteFehlzeit on the index's arrays. The binary search
// finds the first absence that starts on or after Von; with ascending
// starts every one before it starts before Von, so it overlaps Von .. Bis
// exactly when its end lies after Von: the first such one is the first
// whose running latest end lies after Von.
int32_t IndexedFirstAbsenceScan(const TZETFehlzeitenliste::TZeitenIndex& AnIndex, TZETDateTime Von, TZETDateTime Bis)
{
    const std::vector<TZETDateTime>& starts = AnIndex.Starts;
    // There must be at least one absence, or the limit below would make first -1. FirstAbsence
    // turns empty lists away beforehand.
    const int32_t n = int32_t(starts.size());
    int32_t lo = 0;
    int32_t hi = n;
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (ZETCompareDateTimes(starts[size_t(mid)], Von) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    const auto& ends = AnIndex.LaufendeEnden;
    // Only the lo absences that start before Von are searched. With Von 5, lo 2 and the running
    // ends 3, 9 the result is 1; if none of them reaches past Von it is lo, the first that starts
    // on or after it.
    int32_t first = int32_t(std::upper_bound(ends.begin(), ends.begin() + lo, Von) - ends.begin());
    if (first >= n)
        first = n - 1;
    for (int32_t i = first; i < n; ++i) {
        if (StartsAfter(starts[size_t(i)], Bis))
            break;
        // An absence that starts in time can still fail the test, so the scan goes on to the next
        // until one starts after Bis.
        if (ZeitraeumeUeberschneiden(starts[size_t(i)], AnIndex.Enden[size_t(i)], Von, Bis))
            return i;
    }
    return -1;
}

int32_t IndexedFirstAbsence(TZETFehlzeitenliste::TZeitenIndex& AnIndex, TZETDateTime Von, TZETDateTime Bis)
{
    // The same span is often asked for again, so the last answer is kept, -1 included. It holds
    // only as long as the arrays do, and AbsenceIndex drops it when it builds them anew; the index
    // must therefore come fresh from there.
    if (AnIndex.HatLetzte && AnIndex.LetztesVon == Von && AnIndex.LetztesBis == Bis)
        return AnIndex.LetzteAntwort;
    const int32_t answer = IndexedFirstAbsenceScan(AnIndex, Von, Bis);
    AnIndex.HatLetzte = true;
    AnIndex.LetztesVon = Von;
    AnIndex.LetztesBis = Bis;
    AnIndex.LetzteAntwort = answer;
    return answer;
}

// FindErsteFehlzeit on the object's absence list read through AView.
int32_t FirstAbsence(const TZETFehlzeitenliste* AList, const TAbsenceView& AView, TZETDateTime Von, TZETDateTime Bis)
{
    // Both ways below need at least one absence. A null list ends here too, as its view counts 0.
    if (AView.Count() == 0)
        return -1;
    if (TZETFehlzeitenliste::TZeitenIndex* index = AbsenceIndex(AList, AView))
        return IndexedFirstAbsence(*index, Von, Bis);
    // Without an index the absences are read directly. The view offers Count and GetItem like a
    // list and can be handed to the template in place of one. Both ways name the first overlapping
    // absence, so callers need not know which was taken.
    const int32_t first =
        FirstScanIndex(&AView, Von, [&](const TZETFehlzeit* F) { return AbsenceOverlaps(F, Von, Bis); });
    for (int32_t i = first < 0 ? 0 : first; i < AView.Count(); ++i) {
        const TZETFehlzeit* f = AView.GetItem(i);
        if (StartsAfter(f->Start(), Bis))
            break;
        if (AbsenceOverlaps(f, Von, Bis))
            return i;
    }
    return -1;
}

} // namespace uPlaneintraegeAenderungen_

// Scopes may be nested: only the outermost finds no stand, sets one and becomes the owner.
TFehlzeitenIndexScope::TFehlzeitenIndexScope()
{
    if (upa::GFehlzeitenIndexStand != 0)
        return;
    upa::GFehlzeitenIndexStand = ++upa::GFehlzeitenIndexZaehler;
    FOwner = true;
}

TFehlzeitenIndexScope::~TFehlzeitenIndexScope()
{
    // An inner scope must leave the stand alone, or the indices would be switched off while the
    // outer scope still lives.
    if (FOwner)
        upa::GFehlzeitenIndexStand = 0;
}

void BereiteFehlzeitenVor(const TZETDataObject* Objekt)
{
    const TZETFehlzeitenliste* own = upa::OwnAbsences(Objekt);
    // AbsenceIndex builds nothing unless a scope lives, so one is opened for this call. The index
    // stays with the list after the scope has ended, and later scopes find it ready until an
    // absence is altered.
    TFehlzeitenIndexScope scope;
    upa::AbsenceIndex(own, upa::TAbsenceView(own));
}

// Gives the index of the first absence overlapping the span, or -1. Neither publicity nor course
// is considered; FindFehlzeit tests those.
int32_t FindErsteFehlzeit(const TZETDataObject* Objekt, TZETDateTime Von, TZETDateTime Bis)
{
    const TZETFehlzeitenliste* own = upa::OwnAbsences(Objekt);
    return upa::FirstAbsence(own, upa::TAbsenceView(own), Von, Bis);
}

namespace uPlaneintraegeAenderungen_ {

// The tests of FindFehlzeit for one absence of the object's own list.
bool AbsenceCounts(const TZETFehlzeit* F, const TZETDataObject* Objekt, const TZETVeranstaltung* Veranstaltung,
                   bool NurOeffentliche, TZETDateTime Von, TZETDateTime Bis, const TZETFehlzeit* Ausser)
{
    if ((NurOeffentliche && F->NotPublic()) || F == Ausser)
        return false;
    if (!AbsenceOverlaps(F, Von, Bis))
        return false;
    // A class absence for one course is passed over only when another lesson is asked about. If no
    // lesson is given, or the absence names no course, it counts.
    if (const auto* k = As<TZETKlassenfehlzeit>(F))
        if (As<TZETKlasse>(Objekt) && k->Kurs() && Veranstaltung && k->Kurs() != Veranstaltung)
            return false;
    // A teacher's release is not treated as an absence by this test, although it is kept in the
    // same list.
    if (const auto* t = As<TZETLehrerfehlzeit>(F))
        if (t->Freistellung())
            return false;
    return true;
}

} // namespace uPlaneintraegeAenderungen_

// Returns the first absence that passes AbsenceCounts, or null. FirstAbsence only ensures the
// overlap, so the scan has to go on when the first one fails for its publicity, its course or
// because it is Ausser.
TZETFehlzeit* FindFehlzeit(const TZETDataObject* Objekt, const TZETVeranstaltung* Veranstaltung, bool NurOeffentliche,
                           TZETDateTime Von, TZETDateTime Bis, const TZETFehlzeit* Ausser)
{
    const TZETFehlzeitenliste* own = upa::OwnAbsences(Objekt);
    const upa::TAbsenceView list(own);
    const int32_t first = upa::FirstAbsence(own, list, Von, Bis);
    if (!list || first < 0)
        return nullptr;
    for (int32_t i = first; i < list.Count(); ++i) {
        TZETFehlzeit* f = list.GetItem(i);
        if (upa::StartsAfter(f->Start(), Bis))
            break;
        if (upa::AbsenceCounts(f, Objekt, Veranstaltung, NurOeffentliche, Von, Bis, Ausser))
            return f;
    }
    return nullptr;
}

bool SammleFehlzeiten(const TZETDataObject* Objekt, const TZETVeranstaltung* Veranstaltung, bool NurOeffentliche,
                      TMarletDataList* Liste, TZETDateTime Von, TZETDateTime Bis)
{
    if (!Liste)
        return false;
    // The list is emptied before anything else, so results of an earlier call do not show up even
    // when the object has no absences. SammleTerminFehlzeiten, by contrast, adds to what is there.
    Liste->Clear();
    const TZETFehlzeitenliste* own = upa::OwnAbsences(Objekt);
    const upa::TAbsenceView list(own);
    const int32_t first = upa::FirstAbsence(own, list, Von, Bis);
    for (int32_t i = first; first >= 0 && i < list.Count(); ++i) {
        TZETFehlzeit* f = list.GetItem(i);
        if (upa::StartsAfter(f->Start(), Bis))
            break;
        if (upa::AbsenceCounts(f, Objekt, Veranstaltung, NurOeffentliche, Von, Bis, nullptr) && !Liste->Contains(f))
            Liste->Add(f);
    }
    return !Liste->IsEmpty();
}

TZETFehlzeit* GetFehlzeit(const TZETDataObject* Objekt, bool NurOeffentliche, TZETDateTime Von, TZETDateTime Bis)
{
    // Without a lesson, absences of a class that hold for a single course count as well.
    return FindFehlzeit(Objekt, nullptr, NurOeffentliche, Von, Bis, nullptr);
}

// Gathers the absences of the classes, teachers and rooms of an appointment. The list is not
// cleared, and the answer tells whether it holds anything at the end.
bool SammleTerminFehlzeiten(const TZETTermin* Termin, const TZETFehlzeit* Ausser, bool NurOeffentliche,
                            TZETDateTime Von, TZETDateTime Bis, TMarletDataList* Liste)
{
    if (!Termin || !Liste)
        return false;
    const TZETVeranstaltung* lesson = Termin->Veranstaltung();
    auto collect = [&](const TMarletDataList* AnObjects) {
        for (int32_t o = 0; AnObjects && o < AnObjects->Count(); ++o) {
            const TZETDataObject* objekt = DataCast<TZETDataObject>(AnObjects->Item(o));
            const TZETFehlzeitenliste* own = upa::OwnAbsences(objekt);
            const upa::TAbsenceView list(own);
            const int32_t first = list ? upa::FirstAbsence(own, list, Von, Bis) : -1;
            for (int32_t i = first; first >= 0 && i < list.Count(); ++i) {
                TZETFehlzeit* f = list.GetItem(i);
                if (upa::StartsAfter(f->Start(), Bis))
                    break;
                // Teacher releases are not sorted out here as they are in AbsenceCounts, so they
                // are collected too.
                if (!upa::AbsenceOverlaps(f, Von, Bis) || f == Ausser || (NurOeffentliche && f->NotPublic()))
                    continue;
                if (const auto* k = upa::As<TZETKlassenfehlzeit>(f))
                    if (k->Kurs() && k->Kurs() != lesson)
                        continue;
                if (!Liste->Contains(f))
                    Liste->Add(f);
            }
        }
    };
    collect(Termin->Klassen());
    collect(Termin->Lehrer());
    collect(Termin->Raeume());
    return !Liste->IsEmpty();
}

// Cuts the absence to the span: 10.0 to 12.0 within 11.5 to 13.0 gives 11.5 to 12.0. Without an
// overlap both results are 0. The span is passed by value, so the same variables may serve as span
// and result.
bool GetFehlzeitSchnitt(const TZETFehlzeit* Fehlzeit, TZETDateTime& Von, TZETDateTime& Bis, TZETDateTime SpanVon,
                        TZETDateTime SpanBis)
{
    Von = 0;
    Bis = 0;
    if (!Fehlzeit || !ZeitraeumeUeberschneiden(Fehlzeit->Start(), Fehlzeit->Ende(), SpanVon, SpanBis))
        return false;
    Von = std::max(Fehlzeit->Start(), SpanVon);
    Bis = std::min(Fehlzeit->Ende(), SpanBis);
    return true;
}

// Tells whether the absence is to be shown as beginning in the row of Zeit. On its first day that
// is the row of its start, on each later day the first row: an absence from row 3 on Monday begins
// on Tuesday at row 0. Whether the absence has ended by then is not tested.
bool IstFehlzeitBeginn(const TZETDataObject* Objekt, const TZETFehlzeit* Fehlzeit, TZETDateTime Zeit)
{
    if (!Objekt || !Fehlzeit)
        return false;
    const TZETZeitrahmen* frame = upa::TimeframeOf(Objekt);
    const int32_t slot = GetZeitrahmenzeile(frame, Zeit);
    if (std::floor(Zeit) > std::floor(Fehlzeit->Start()))
        return slot == 0;
    return slot == GetZeitrahmenzeile(frame, Fehlzeit->Start());
}

// --- Further searches over changes ------------------------------------------------

TZETVertretung* FindKlassenVertretung(const TZETPlan* Plan, const TZETPlaneintrag* Planeintrag,
                                      const TZETAenderung* Ausser, TZETDateTime Von, TZETDateTime Bis)
{
    if (!Planeintrag || Planeintrag->Klassen()->IsEmpty())
        return nullptr;
    // Only the first class of the entry is compared with the first class of each substitution's
    // appointment; further classes play no part.
    const TZETDataObject* klasse = Planeintrag->Klassen()->GetItem(0);
    // The span is opened one minute earlier, a day having 86400 seconds, so that a substitution
    // ending just at Von is still found.
    const TZETDateTime from = Von - 60.0 / 86400.0;
    return dynamic_cast<TZETVertretung*>(upa::ScanChanges(Plan, from, Bis, [&](const TZETAenderung* c) {
        const TZETTermin* t = c->Termin();
        return c != Ausser && upa::As<TZETVertretung>(c) && t && t->Klassen() && !t->Klassen()->IsEmpty() &&
               t->Klassen()->GetItem(0) == klasse;
    }));
}

TZETVertretung* FindPlaneintragVertretung(const TZETPlaneintrag* Planeintrag)
{
    const TZETVertretung* v = Planeintrag ? Planeintrag->Vertretung() : nullptr;
    if (!v)
        return nullptr;
    const TZETPlan* plan = upa::PlanOf(v);
    if (const TZETTermin* t = v->Termin())
        return FindKlassenVertretung(plan, Planeintrag, nullptr, std::floor(v->Start()) + t->Start(),
                                     std::floor(v->Ende()) + t->Ende());
    // Without an appointment there is no class to compare, so a substitution that has none either
    // is looked for in the same span.
    return FindTerminVertretung(plan, nullptr, nullptr, nullptr, v->Start(), v->Ende());
}

bool HatGleicheAufsichtsVertretung(const TZETAenderung* Aenderung)
{
    const auto* a = upa::As<TZETAufsichtsVertretung>(Aenderung);
    if (!a || !a->Lehrer())
        return false;
    const TZETPlan* plan = upa::PlanOf(a);
    const TZETAenderungsliste* list = plan ? plan->Aenderungen() : nullptr;
    for (int32_t i = 0; list && i < list->Count(); ++i) {
        const auto* other = upa::As<TZETAufsichtsVertretung>(list->GetItem(i));
        // The same teacher on a shared day is enough; which supervision it is does not matter.
        if (other && other->Lehrer() == a->Lehrer() &&
            TageUeberschneiden(other->Start(), other->Ende(), a->Start(), a->Ende()))
            return true;
    }
    return false;
}

int32_t GetAenderungenImZeitraum(const TZETPlan* Plan, QList<std::pair<QString, TZETAenderung*>>& Liste,
                                 TZETDateTime Von, TZETDateTime Bis)
{
    upa::ScanChanges(Plan, Von, Bis, [&](TZETAenderung* c) {
        Liste.append({GetAenderungsTitel(nullptr, c), c});
        // Answering false keeps the scan going through the whole span.
        return false;
    });
    // The size includes entries the caller already had in the list, since new ones are appended.
    return int32_t(Liste.size());
}

namespace uPlaneintraegeAenderungen_ {

bool PulledForwardOnly(const TZETVertretung* V)
{
    // The comparison depends on the order of the enumeration: the marks up to vlmVerschoben count.
    // A mark inserted or moved there changes the result.
    return V->Vertretungsmerkmal() == TZETVertretungsmerkmal::vmVorgezogen &&
           V->Vertretungslehrermerkmal() <= TZETVertretungslehrermerkmal::vlmVerschoben;
}

// Whether the change C, which names the object, is listed for it.
bool ListedForObject(const TZETAenderung* C, const TZETDataObject* Objekt)
{
    // Kinds other than substitutions are settled at once. A room change is listed only for its own
    // room, so it does not appear when no object is given; messages, extra lessons and assignments
    // are listed without a further test.
    const auto* v = As<TZETVertretung>(C);
    if (!v) {
        if (const auto* r = As<TZETRaumaenderung>(C))
            return r->Raum() && r->Raum() == Objekt;
        return As<TZETMitteilung>(C) || As<TZETZusatzunterricht>(C) || As<TZETZuweisung>(C);
    }
    const TZETTermin* termin = v->Termin();
    using VM = TZETVertretungsmerkmal;
    using VLM = TZETVertretungslehrermerkmal;
    // A lesson pulled forward is new only to those who were not part of its old appointment, so it
    // is listed for them, or for everyone if there is no old appointment.
    if (PulledForwardOnly(v))
        return !termin || (Objekt && !TerminBetrifftPlanobjekt(termin, Objekt));
    // Someone whose place is vacant is listed before the kind of object is looked at, since the
    // teacher branch below would refuse one who belongs to the old appointment.
    if (Objekt && Holds(v->Fehlend(), Objekt) && v->Fehlstellengrund() == TZETFehlstellengrund::vaFehlstelle)
        return true;
    if (As<TZETLehrer>(Objekt)) {
        // A teacher of the old appointment is not listed, nor is one who was released.
        if ((termin && Holds(termin->Lehrer(), Objekt)) || IstFreigestelltIn(Objekt, v))
            return false;
        // In an exchange of teachers and rooms the change matters to a teacher only if teachers
        // were exchanged.
        if (v->Vertretungsmerkmal() == VM::vmLehrerRaumTausch)
            return v->TauschTerminLehrer();
        const VLM mark = v->Vertretungslehrermerkmal();
        if (mark == VLM::vlmKein || mark == VLM::vlmZusaetzlich || mark == VLM::vlmFreigestellt ||
            mark == VLM::vlmMehrfach)
            return true;
        // With the remaining marks the teacher must have been exchanged and must belong to the new
        // appointment.
        return (v->Vertretungsmerkmal() != VM::vmVorgezogen || mark > VLM::vlmVerschoben) && v->TauschTerminLehrer() &&
               v->NeuerTermin() && TerminBetrifftPlanobjekt(v->NeuerTermin(), Objekt);
    }
    if (As<TZETRaum>(Objekt)) {
        // A room that the old appointment already used is not new to it. It has to come in either
        // through the new objects or through an exchange.
        const bool termConcerns = termin && TerminBetrifftPlanobjekt(termin, Objekt);
        if (Holds(v->Neu(), Objekt) && !termConcerns)
            return true;
        if (v->TauschTerminRaum() && !termConcerns && v->NeuerTermin() &&
            TerminBetrifftPlanobjekt(v->NeuerTermin(), Objekt))
            return true;
        return PulledForwardOnly(v) && !termin;
    }
    // What is left are classes, other objects or no object at all. For them a substitution of an
    // existing appointment is not listed, but one without an appointment is if it adds a teacher.
    if (!termin)
        return PulledForwardOnly(v) || (v->Vertretungsmerkmal() == VM::vmAenderung &&
                                        v->Vertretungslehrermerkmal() == VLM::vlmZusaetzlich);
    return false;
}

} // namespace uPlaneintraegeAenderungen_

// Without an object the question of being named is skipped and ListedForObject decides alone. The
// list is not cleared, so the answer also covers entries from before.
bool SammleObjektAenderungen(const TZETPlan* Plan, const TZETDataObject* Objekt, TMarletDataList* Liste,
                             TZETDateTime Von, TZETDateTime Bis)
{
    if (!Liste)
        return false;
    upa::ScanChanges(Plan, Von, Bis, [&](TZETAenderung* c) {
        if ((!Objekt || AenderungNenntObjekt(c, Objekt)) && upa::ListedForObject(c, Objekt) && !Liste->Contains(c))
            Liste->Add(c);
        return false;
    });
    return !Liste->IsEmpty();
}

// --- Daily texts ------------------------------------------------------------------

namespace uPlaneintraegeAenderungen_ {

MARLET_RESOURCESTRING(SGanztags, "ganztags");

bool HasTimePart(TZETDateTime D)
{
    // Whole numbers are midnights: 100.0 has no time part, 100.5 has one.
    return D != std::floor(D);
}

// The last day shown: the day before an end at midnight.
TZETDateTime LastShownDay(TZETDateTime Von, TZETDateTime Bis)
{
    const TZETDateTime day = std::floor(Bis);
    // For Von 100 an end at 102.0 shows day 101 as the last, an end at 101.5 also day 101. The
    // second condition keeps an end at the midnight of Von itself from giving a day before the
    // span.
    return Bis == day && day > std::floor(Von) ? day - 1 : day;
}

QString JoinBreak(const QString& A, const QString& B, bool Html)
{
    if (A.isEmpty())
        return B;
    if (B.isEmpty())
        return A;
    return A + (Html ? QStringLiteral("<br>") : QStringLiteral("\n")) + B;
}

} // namespace uPlaneintraegeAenderungen_

// Gives the name and, in brackets, the rows of the time frame that the absence covers in the shown
// span. An absence of a class for one course is named by the course rather than by the class.
QString GetFehlzeitText(const TZETDataObject* Objekt, const TZETFehlzeit* Fehlzeit, const QString& Muster,
                        TZETDateTime Von, TZETDateTime Bis)
{
    if (!Objekt || !Fehlzeit)
        return QString();
    QString name;
    const auto* k = upa::As<TZETKlassenfehlzeit>(Fehlzeit);
    if (k && k->Kurs())
        name = GetVeranstaltungsKursText(k->Kurs()) + QStringLiteral(": ") + GetVeranstaltungFachText(k->Kurs(), false);
    else
        name = GetObjektAnzeigetext(Objekt, true, Muster);
    const TZETZeitrahmen* frame = upa::TimeframeOf(Objekt);
    // The last row is at least 0, so an absent or empty frame still gives a usable index.
    const int32_t last = frame && frame->Zeilen() ? std::max(frame->Zeilen()->Count() - 1, 0) : 0;
    int32_t h = 0;
    // The start row counts only if the absence begins within the shown span and has a time of day.
    // One that began earlier, or at midnight, is shown from row 0. A time without a row is raised
    // to 0 as well.
    if (std::floor(Fehlzeit->Start()) >= std::floor(Von) && upa::HasTimePart(Fehlzeit->Start()))
        h = std::max(GetZeitrahmenzeile(frame, Fehlzeit->Start()), 0);
    int32_t l = last;
    // Likewise the end row counts only if the absence ends by the last shown day at a time of day;
    // otherwise it runs to the last row. The row before the end is asked for, since the absence
    // ends with that one.
    if (std::floor(Fehlzeit->Ende()) <= upa::LastShownDay(Von, Bis) && upa::HasTimePart(Fehlzeit->Ende()))
        l = std::max(GetZeitrahmenzeileVorher(frame, Fehlzeit->Ende()), 0);
    QString slotText;
    // A single row is tested first, so in a frame with one row its label is shown instead of the
    // word for the whole day. Rows 2 to 4 of a longer frame give the two labels with a hyphen.
    if (h == l)
        slotText = QStringLiteral("(%1)").arg(GetZeilenBezeichnung(frame, h));
    else if (h == 0 && l == last)
        slotText = QStringLiteral("(%1)").arg(platform::ResStr(upa::SGanztags));
    else
        slotText = QStringLiteral("(%1-%2)").arg(GetZeilenBezeichnung(frame, h), GetZeilenBezeichnung(frame, l));
    return name + QLatin1Char(' ') + slotText;
}

QString GetFehlzeitenText(const TZETPlan* Plan, const TMarletDataList* Liste, const QString& Muster, TZETDateTime Von,
                          TZETDateTime Bis)
{
    Q_UNUSED(Plan);
    if (!Liste)
        return QString();
    QStringList texts;
    // One list serves all objects in turn, which works because SammleFehlzeiten empties it on each
    // call.
    TMarletDataPtr<TZETFehlzeitenliste> found(NewDataList<TZETFehlzeitenliste>(nullptr, false));
    for (int32_t i = 0; i < Liste->Count(); ++i) {
        const auto* o = dynamic_cast<const TZETDataObject*>(Liste->Item(i));
        // Only public absences are asked for, so the text can be shown to everyone. Each absence
        // of an object gives a text of its own.
        if (!o || !SammleFehlzeiten(o, nullptr, true, found.get(), Von, Bis))
            continue;
        for (int32_t j = 0; j < found->Count(); ++j)
            texts << GetFehlzeitText(o, found->GetItem(j), Muster, Von, Bis);
    }
    return texts.join(QStringLiteral(", "));
}

QString GetTagesFehlzeitenText(const TZETPlan* Plan, bool MitLehrern, bool MitKlassen, TZETDateTime Von,
                               TZETDateTime Bis, bool Html, const QString& LehrerTitel, const QString& KlassenTitel,
                               const QString& Muster)
{
    if (!Plan)
        return QString();
    QString teachers;
    if (MitLehrern) {
        teachers = GetFehlzeitenText(Plan, Plan->Lehrer(), Muster, Von, Bis);
        // The title is set only before a text, so a day without absent teachers shows no empty
        // heading.
        if (!teachers.isEmpty())
            teachers = LehrerTitel + QStringLiteral(": ") + teachers;
    }
    QString classes;
    if (MitKlassen) {
        // Muster applies to the teachers only; classes are shown without a pattern.
        classes = GetFehlzeitenText(Plan, Plan->Klassen(), QString(), Von, Bis);
        if (!classes.isEmpty())
            classes = KlassenTitel + QStringLiteral(": ") + classes;
    }
    return upa::JoinBreak(teachers, classes, Html);
}

bool SammleGanztaegigeMitteilungen(const TZETPlan* Plan, const TZETDataObject* Objekt, TMarletDataList* Liste,
                                   TZETDateTime Von, TZETDateTime Bis)
{
    if (!Liste)
        return false;
    // The list is emptied first, so it is clean of earlier results even without a plan.
    Liste->Clear();
    const TZETAenderungsliste* list = Plan ? Plan->Aenderungen() : nullptr;
    for (int32_t i = 0; list && i < list->Count(); ++i) {
        auto* m = dynamic_cast<TZETMitteilung*>(list->GetItem(i));
        if (!m || !m->Ganztaegig() || (Objekt && !AenderungNenntObjekt(m, Objekt)))
            continue;
        // An all-day message ends at midnight after its last day.
        const TZETDateTime lastDay = m->Ende() > m->Start() && !upa::HasTimePart(m->Ende()) ? m->Ende() - 1 : m->Ende();
        // Bis is the midnight after the last shown day, so one day is taken off here: the span 100
        // to 101 asks for day 100 alone.
        if (TageUeberschneiden(m->Start(), lastDay, Von, Bis - 1) && !Liste->Contains(m))
            Liste->Add(m);
    }
    return !Liste->IsEmpty();
}

// Fills Kopf with the absences and Mitteilungen with the all-day messages, and returns both
// joined, so callers can use the parts or the whole. Both are replaced, not added to.
QString GetTagesMitteilungen(const TZETPlan* Plan, const TZETDataObject* Objekt, bool MitLehrern, TZETDateTime Von,
                             TZETDateTime Bis, bool MitKlassen, bool Html, const QString& LehrerTitel,
                             const QString& KlassenTitel, QString& Kopf, QString& Mitteilungen,
                             const QString& Muster)
{
    Kopf = GetTagesFehlzeitenText(Plan, MitLehrern, MitKlassen, Von, Bis, Html, LehrerTitel, KlassenTitel, Muster);
    Mitteilungen.clear();
    TMarletDataPtr<TZETAenderungsliste> messages(NewDataList<TZETAenderungsliste>(nullptr, false));
    SammleGanztaegigeMitteilungen(Plan, Objekt, messages.get(), Von, Bis);
    for (int32_t i = 0; i < messages->Count(); ++i) {
        const TZETAenderung* m = messages->GetItem(i);
        QString text = m->Information();
        // The colon stands only between two texts: "Information: message", or the one that is
        // present alone. A message without either gives an empty text, which JoinBreak drops
        // without a break.
        if (!text.isEmpty() && !m->Mitteilung().isEmpty())
            text += QStringLiteral(": ");
        text += m->Mitteilung();
        Mitteilungen = upa::JoinBreak(Mitteilungen, text, Html);
    }
    return upa::JoinBreak(Kopf, Mitteilungen, Html);
}
