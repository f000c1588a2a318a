/*
 * Fills a plan entry's lists of classes, teachers, rooms and subjects, in a normal, a new and a
 * missing form, from its appointment, its supervision or its change, and then marks what absences
 * take away. AktualisierePlaneintrag is the way in: it empties the lists, lets one source fill
 * them and applies absences last, because these are looked up for the objects the source put in.
 * The helpers hand results on through the entry itself: what an early step writes into the missing
 * and new lists decides what a later merge leaves out. The tests at the end, such as
 * IstPlaneintragOffen, only read, so those that look into the lists are as current as the last
 * refill.
 */
#include "plan/uPlaneintraege_Anwenden.h"

#include <utility>

#include "plan/uDataUtils.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege_Aenderungen.h"
#include "plan/uPlaneintraege_Eintrag.h"

namespace uPlaneintraegeAnwenden_ {

// Asked per entry and per absence: the class record's chain, not the
// run-time type information.
template <class T>
const T* As(const TMarletDataAbstractObject* AnObject)
{
    // Callers pass the change of an entry that has none, so they count on null giving null, and
    // read a null result as "not of this class".
    return DataCast<T>(AnObject);
}

// A null list or null object counts as not held, so callers can ask about optional lists and
// subjects without a test of their own.
bool Holds(const TMarletDataList* AList, const TMarletDataAbstractObject* AnObject)
{
    return AList && AnObject && AList->Contains(AnObject);
}

// A null object is skipped, but AList must exist. An object already listed keeps its place, so the
// order is that of first arrival.
void AddOnce(TMarletDataList* AList, TMarletDataObject* AnObject)
{
    if (AnObject && !AList->Contains(AnObject))
        AList->Add(AnObject);
}

// A null Quelle adds nothing.
void AddAllOnce(TMarletDataList* AList, const TMarletDataList* Quelle)
{
    for (int32_t i = 0; Quelle && i < Quelle->Count(); ++i)
        AddOnce(AList, Quelle->Item(i));
}

// Items of Quelle of class T.
template <class T>
void AddOfClass(TMarletDataList* AList, const TMarletDataList* Quelle)
{
    for (int32_t i = 0; Quelle && i < Quelle->Count(); ++i)
        if (As<T>(Quelle->Item(i)))
            AddOnce(AList, Quelle->Item(i));
}

// The same into an entry's list that AMachen makes at its first item: an
// entry's list that would stay empty is not made (reading it gives the
// shared empty list, as before).
template <class Machen>
void AddAllOnceTo(Machen AMachen, const TMarletDataList* Quelle)
{
    if (Quelle && Quelle->Count() > 0)
        AddAllOnce(AMachen(), Quelle);
}

template <class T, class Machen>
void AddOfClassTo(Machen AMachen, const TMarletDataList* Quelle)
{
    for (int32_t i = 0; Quelle && i < Quelle->Count(); ++i)
        if (As<T>(Quelle->Item(i))) {
            // The loop only looks for a first match. This call then goes through Quelle from the
            // start, and the return keeps a second match from repeating the work.
            AddOfClass<T>(AMachen(), Quelle);
            return;
        }
}

// A null object must not reach AMachen, since the call alone would make the list.
template <class Machen>
void AddOnceTo(Machen AMachen, TMarletDataObject* AnObject)
{
    if (AnObject)
        AddOnce(AMachen(), AnObject);
}

// The four lists of an entry for classes, teachers, rooms and subjects.
struct Lists
{
    // SortIn's callers fill this struct by position in braces. All four fields have the same type,
    // so a swapped pair would compile and sort objects into the wrong lists.
    TMarletDataList* Klassen;
    TMarletDataList* Lehrer;
    TMarletDataList* Raeume;
    TMarletDataList* Faecher;
};

// Each object of Quelle into the list of its class; other classes are ignored.
void SortIn(const Lists& Ziel, const TMarletDataList* Quelle)
{
    for (int32_t i = 0; Quelle && i < Quelle->Count(); ++i) {
        TMarletDataObject* o = Quelle->Item(i);
        if (As<TZETKlasse>(o))
            AddOnce(Ziel.Klassen, o);
        else if (As<TZETLehrer>(o))
            AddOnce(Ziel.Lehrer, o);
        else if (As<TZETRaum>(o))
            AddOnce(Ziel.Raeume, o);
        else if (As<TZETFach>(o))
            AddOnce(Ziel.Faecher, o);
    }
}

bool IsLessonAppointment(const TZETTermin* Termin)
{
    return Termin && Termin->Veranstaltung();
}

// For an entry without a change: everything goes into the normal lists, and nothing is new or
// missing yet.
void FillFromAppointment(TZETPlaneintrag* E, const TZETTermin* T)
{
    const TZETVeranstaltung* lesson = T->Veranstaltung();
    // Subject, classes and weeks come from the lesson, while teachers, rooms and remark come from
    // the appointment itself, so an appointment without a lesson still gets the latter.
    if (lesson) {
        AddOnce(E->Faecher(), lesson->Fach());
        AddAllOnce(E->Klassen(), lesson->Klassen());
        // Set on this path only; an entry filled from a change keeps the index it had.
        E->SetWochenSortIndex(WeeksSortIndex(lesson->Wochen()));
    }
    AddAllOnce(E->Lehrer(), T->Lehrer());
    AddAllOnce(E->Raeume(), T->Raeume());
    E->SetBemerkung(T->KursBemerkung());
    const TZETPlan* plan = T->Plan() ? T->Plan() : GetPlan();
    // A class that points to one of the appointment's classes as its integrated class is listed
    // too: if 7i points to 7a, a lesson of 7a lists both. The test asks the appointment's classes,
    // not the entry's growing list, so a class that points to 7i is not drawn in.
    if (plan && plan->IntegriereKlassen() && T->Klassen())
        for (int32_t i = 0; i < plan->Klassen()->Count(); ++i) {
            TZETKlasse* k = plan->Klassen()->GetItem(i);
            if (k->IntegrierteKlasse() && T->Klassen()->Contains(k->IntegrierteKlasse()))
                AddOnce(E->Klassen(), k);
        }
}

// The objects of the appointment that the change does not replace.
void MergeTerminObjekte(const TZETTermin* T, TZETPlaneintrag* E)
{
    if (!T)
        return;
    // Read through C: the lists only read are not made.
    const TZETPlaneintrag& C = *E;
    if (const TZETVeranstaltung* lesson = T->Veranstaltung()) {
        // Relies on the missing lists being filled before the merge: an object marked missing
        // later would already stand in the normal list.
        if (lesson->Fach() && !Holds(C.FehlendeFaecher(), lesson->Fach()))
            AddOnce(E->Faecher(), lesson->Fach());
        for (int32_t i = 0; lesson->Klassen() && i < lesson->Klassen()->Count(); ++i)
            if (!Holds(C.FehlendeKlassen(), lesson->Klassen()->Item(i)))
                AddOnce(E->Klassen(), lesson->Klassen()->Item(i));
    }
    for (int32_t i = 0; i < T->Lehrer()->Count(); ++i)
        if (!Holds(C.FehlendeLehrer(), T->Lehrer()->Item(i)))
            AddOnce(E->Lehrer(), T->Lehrer()->Item(i));
    const TZETRaumliste* rooms = T->Raeume();
    for (int32_t i = 0; i < rooms->Count(); ++i) {
        TMarletDataObject* r = rooms->Item(i);
        // A new room reaches the normal list in the last step of ApplyChange, and a missing one
        // must not come back through the merge.
        if (Holds(C.NeueRaeume(), r) || Holds(C.FehlendeRaeume(), r))
            continue;
        // With exactly one old room, a new room is taken as its replacement: old A and new B give
        // B as the room and A as missing. With old rooms A1 and A2 it is not clear which one B
        // replaces, so both stay beside B unless they are already marked.
        if (!C.NeueRaeume()->IsEmpty() && rooms->Count() == 1)
            AddOnce(E->FehlendeRaeume(), r);
        else
            AddOnce(E->Raeume(), r);
    }
    E->SetBemerkung(T->KursBemerkung());
}

// Must run before the appointments are merged, because the merge leaves out what is marked missing
// here.
void ApplySubstitution(TZETPlaneintrag* E, const TZETVertretung* V)
{
    if (V->Fehlzeit())
        AddOnce(E->Fehlzeiten(), V->Fehlzeit());
    // The four lists are made only for the kinds that sort objects in.
    switch (V->Fehlstellengrund()) {
    case TZETFehlstellengrund::vaFreigestellt:
        // ApplyChange has by now given an entry without an appointment the substitution's new one,
        // so that one counts here as well.
        if (E->Termin())
            SortIn({E->FehlendeKlassen(), E->FehlendeLehrer(), E->FehlendeRaeume(), E->FehlendeFaecher()},
                   V->Fehlend());
        break;
    case TZETFehlstellengrund::vaFehlstelle:
        // For this kind the objects in Fehlend go into the normal lists, not the missing ones.
        // AktualisierePlaneintrag leaves the kind out of its later marking of teachers for the
        // same reason.
        SortIn({E->Klassen(), E->Lehrer(), E->Raeume(), E->Faecher()}, V->Fehlend());
        break;
    case TZETFehlstellengrund::vaLehrerRaumTausch:
        if (IsLessonAppointment(V->Termin())) {
            if (V->TauschTerminLehrer()) {
                // Direction of this exchange: the teachers of the substitution's own appointment
                // are missing, those of the new appointment are new. Rooms follow the same pattern
                // but have their own flag, so either can change alone.
                AddAllOnce(E->FehlendeLehrer(), V->Termin()->Lehrer());
                if (V->NeuerTermin())
                    AddAllOnce(E->NeueLehrer(), V->NeuerTermin()->Lehrer());
            }
            if (V->TauschTerminRaum()) {
                if (E->Termin())
                    AddAllOnce(E->FehlendeRaeume(), E->Termin()->Raeume());
                if (V->NeuerTermin())
                    AddAllOnce(E->NeueRaeume(), V->NeuerTermin()->Raeume());
            }
        }
        break;
    case TZETFehlstellengrund::vaTausch:
        if (const TZETTermin* neu = V->NeuerTermin()) {
            const TZETTermin* tausch = V->TauschTermin();
            if (V->TauschTerminLehrer()) {
                // Here the new appointment is the one that loses its teachers, and the swap
                // appointment supplies the new ones. Without the teacher flag the new
                // appointment's teachers count as normal, provided there is a swap appointment.
                if (tausch)
                    AddAllOnce(E->NeueLehrer(), tausch->Lehrer());
                AddAllOnce(E->FehlendeLehrer(), neu->Lehrer());
            } else if (tausch) {
                AddAllOnce(E->Lehrer(), neu->Lehrer());
            }
            if (V->TauschTerminRaum()) {
                if (tausch)
                    AddAllOnce(E->NeueRaeume(), tausch->Raeume());
                AddAllOnce(E->FehlendeRaeume(), neu->Raeume());
            } else if (tausch) {
                AddAllOnce(E->Raeume(), neu->Raeume());
            }
        }
        break;
    default:
        break;
    }
    // A new room replaces all rooms.
    for (int32_t i = 0; i < V->Neu()->Count(); ++i) {
        TMarletDataObject* room = V->Neu()->Item(i);
        if (!As<TZETRaum>(room))
            continue;
        // Copied before the clear, so that the displaced rooms stay on the entry as missing.
        AddAllOnce(E->FehlendeRaeume(), E->Raeume());
        E->Raeume()->Clear();
        E->Raeume()->Add(room);
        AddOnce(E->NeueRaeume(), room);
        // One room is enough to displace the old ones. Further rooms in Neu are already in
        // NeueRaeume, except for vaLehrerRaumTausch, and reach the normal list at the end of
        // ApplyChange.
        break;
    }
}

// The caller has checked that NeuerTermin is set; it is used here without a test.
void MergeNewAppointment(TZETPlaneintrag* E, const TZETVertretung* V)
{
    const TZETTermin* neu = V->NeuerTermin();
    const TZETTermin* a = V->Termin();
    const bool lessonAppointment = IsLessonAppointment(a);
    if (lessonAppointment) {
        // The old subject is marked missing before the merge below, which would otherwise put it
        // back among the entry's subjects. If both appointments are the same, the subject has not
        // been replaced and stays.
        if (a != neu && a->Fach() && !Holds(std::as_const(*E).FehlendeFaecher(), a->Fach()))
            E->FehlendeFaecher()->Add(a->Fach());
        MergeTerminObjekte(a, E);
    }
    if (neu->Veranstaltung())
        AddAllOnce(E->Klassen(), neu->Veranstaltung()->Klassen());
    // With these two marks the new appointment adds its classes but neither its teachers nor its
    // rooms.
    const TZETVertretungslehrermerkmal mark = V->Vertretungslehrermerkmal();
    if (mark == TZETVertretungslehrermerkmal::vlmFreigestellt || mark == TZETVertretungslehrermerkmal::vlmMehrfach)
        return;
    const TZETTermin* tausch = V->TauschTermin();
    // Teachers that are not exchanged come from the swap appointment, otherwise from the new one.
    // Rooms are decided separately below, so teachers and rooms can come from different
    // appointments.
    const bool teachersFromSwap = tausch && !V->TauschTerminLehrer() && lessonAppointment;
    AddAllOnce(E->Lehrer(), teachersFromSwap ? tausch->Lehrer() : neu->Lehrer());
    const bool roomsFromSwap = tausch && !V->TauschTerminRaum() && lessonAppointment;
    const TZETRaumliste* rooms = roomsFromSwap ? tausch->Raeume() : neu->Raeume();
    // If a new room is already known, the appointment's rooms are the ones it displaces and go to
    // the missing list.
    AddAllOnce(E->NeueRaeume()->IsEmpty() ? static_cast<TMarletDataList*>(E->Raeume()) : E->FehlendeRaeume(), rooms);
}

// The order of the steps counts. The first block and steps a and b mark new and missing objects, c
// adds the new subject, d merges the appointments around those marks, and e copies the new objects
// into the normal lists.
void ApplyChange(TZETPlaneintrag* E, const TZETAenderung* C)
{
    if (As<TZETZusatzunterricht>(C)) {
        // Original, Neu and Fehlend map straight onto the normal, new and missing lists. Pupils
        // are taken from Original only.
        AddOnce(E->Faecher(), C->NeuesFach());
        AddOfClass<TZETKlasse>(E->Klassen(), C->Original());
        AddOfClass<TZETLehrer>(E->Lehrer(), C->Original());
        AddOfClass<TZETRaum>(E->Raeume(), C->Original());
        AddOfClass<TZETSchueler>(E->Schueler(), C->Original());
        AddOfClass<TZETKlasse>(E->NeueKlassen(), C->Neu());
        AddOfClass<TZETLehrer>(E->NeueLehrer(), C->Neu());
        AddOfClass<TZETRaum>(E->NeueRaeume(), C->Neu());
        AddOfClass<TZETKlasse>(E->FehlendeKlassen(), C->Fehlend());
        AddOfClass<TZETLehrer>(E->FehlendeLehrer(), C->Fehlend());
        AddOfClass<TZETRaum>(E->FehlendeRaeume(), C->Fehlend());
    } else if (As<TZETZusatzAenderung>(C)) {
        // Objects in Neu go directly into the normal lists, so this kind of change marks nothing
        // as new.
        AddOnceTo([E] { return E->Faecher(); }, C->NeuesFach());
        AddOfClassTo<TZETKlasse>([E] { return E->Klassen(); }, C->Neu());
        AddOfClassTo<TZETLehrer>([E] { return E->Lehrer(); }, C->Neu());
        AddOfClassTo<TZETRaum>([E] { return E->Raeume(); }, C->Neu());
    } else if (const auto* v = As<TZETVertretung>(C)) {
        // Set before anything else, since the replaced subject, the released objects and the merge
        // in step d all read the entry's appointment. It stays on the entry after the refill.
        if (!E->Termin() && v->NeuerTermin())
            E->SetTermin(v->NeuerTermin());
        // For vaLehrerRaumTausch the new teachers and rooms are read from the appointments in
        // ApplySubstitution, not from Neu.
        if (v->Fehlstellengrund() != TZETFehlstellengrund::vaLehrerRaumTausch) {
            if (v->NeuesFach()) {
                AddOnce(E->NeueFaecher(), v->NeuesFach());
                // Marking the old subject keeps the merge from adding it: MA replaced by DE ends
                // with DE as subject and new subject, and MA as missing.
                if (E->Termin() && E->Termin()->Fach())
                    AddOnce(E->FehlendeFaecher(), E->Termin()->Fach());
            }
            AddOfClass<TZETLehrer>(E->NeueLehrer(), v->Neu());
            AddOfClass<TZETRaum>(E->NeueRaeume(), v->Neu());
            AddOfClass<TZETFach>(E->NeueFaecher(), v->Neu());
        }
    } else if (As<TZETRaumaenderung>(C)) {
        if (const auto* absence = As<TZETRaumfehlzeit>(C->Fehlzeit()))
            AddOnce(E->FehlendeRaeume(), absence->Raum());
        AddOnce(E->NeueFaecher(), C->NeuesFach());
        AddOfClass<TZETRaum>(E->NeueRaeume(), C->Neu());
    }

    // a. The absent object of a supervision substitution.
    if (As<TZETAufsichtsVertretung>(C)) {
        // Reached only for an entry without its own Aufsicht; AktualisierePlaneintrag handles the
        // others itself. The type of the absence tells which list its object belongs to.
        if (const auto* t = As<TZETLehrerfehlzeit>(C->Fehlzeit()))
            AddOnce(E->FehlendeLehrer(), t->Lehrer());
        else if (const auto* k = As<TZETKlassenfehlzeit>(C->Fehlzeit()))
            AddOnce(E->FehlendeKlassen(), k->Klasse());
        else if (const auto* r = As<TZETRaumfehlzeit>(C->Fehlzeit()))
            AddOnce(E->FehlendeRaeume(), r->Raum());
    }
    // b.
    const auto* v = As<TZETVertretung>(C);
    if (v)
        ApplySubstitution(E, v);
    // c.
    const TZETPlaneintrag& R = *E;
    if (C->NeuesFach() && !Holds(R.Faecher(), C->NeuesFach()))
        E->Faecher()->Add(C->NeuesFach());
    // d.
    if (v && v->NeuerTermin() && v->Fehlstellengrund() != TZETFehlstellengrund::vaLehrerRaumTausch)
        MergeNewAppointment(E, v);
    else if (E->Termin())
        MergeTerminObjekte(E->Termin(), E);
    // e.
    AddAllOnceTo([E] { return E->Faecher(); }, R.NeueFaecher());
    // A new object thus stands in both its new and its normal list. Doing this last also catches
    // the objects that the exchanges in step b marked as new.
    AddAllOnceTo([E] { return E->Klassen(); }, R.NeueKlassen());
    AddAllOnceTo([E] { return E->Lehrer(); }, R.NeueLehrer());
    AddAllOnceTo([E] { return E->Raeume(); }, R.NeueRaeume());
}

// Every absence of each object of Objekte (not already missing) over the
// entry's span goes into the entry's absences, the object into the entry's
// list of missing ones (read through FehlendLesen without making it, made
// by FehlendMachen at its first object).
// Returns whether every object tested was absent (true for none tested).
// Most objects are not absent: the first absence that counts decides
// before anything is collected, so that their entries make neither the
// missing list nor the scratch list.
template <class Lesen, class Machen>
bool ApplyAbsences(TZETPlaneintrag* E, const TMarletDataList* Objekte, Lesen FehlendLesen, Machen FehlendMachen,
                   const TZETVeranstaltung* Lesson, bool NurOeffentliche,
                   TMarletDataPtr<TZETFehlzeitenliste>& Scratch)
{
    bool all = true;
    for (int32_t i = 0; i < Objekte->Count(); ++i) {
        auto* o = DataCast<TZETDataObject>(Objekte->Item(i));
        if (!o)
            continue;
        // The list is asked for again in each round, because the first Add below makes the entry's
        // own list in place of the shared empty one. An object already missing is not tested and
        // does not turn the result to false.
        if (FehlendLesen()->Contains(o))
            continue;
        if (!FindFehlzeit(o, Lesson, NurOeffentliche, E->Start(), E->Finish(), nullptr)) {
            all = false;
            continue;
        }
        // Made once and shared by the calls for rooms, teachers and classes. Absences left in it
        // from an earlier object do no harm, since AddAllOnce skips those already on the entry.
        if (!Scratch)
            Scratch.reset(NeueArbeitsliste<TZETFehlzeitenliste>());
        SammleFehlzeiten(o, Lesson, NurOeffentliche, Scratch.get(), E->Start(), E->Finish());
        AddAllOnce(E->Fehlzeiten(), Scratch.get());
        FehlendMachen()->Add(o);
    }
    return all;
}

} // namespace uPlaneintraegeAnwenden_

namespace upw = uPlaneintraegeAnwenden_;

// Can be called again on the same entry, as the lists are emptied and rebuilt each time. A
// supervision without a change gets nothing from this part, and an appointment with a change is
// merged inside ApplyChange.
void AktualisierePlaneintrag(TZETPlaneintrag* Eintrag, bool MitFehlzeiten, bool NurOeffentlicheFehlzeiten)
{
    if (!Eintrag)
        return;
    TZETPlaneintrag* E = Eintrag;
    // Read through C, the entry's lists not made yet stay so.
    const TZETPlaneintrag& C = *E;
    for (const TMarletDataList* list :
         {static_cast<const TMarletDataList*>(C.Faecher()), static_cast<const TMarletDataList*>(C.Klassen()),
          static_cast<const TMarletDataList*>(C.Lehrer()), static_cast<const TMarletDataList*>(C.Raeume()),
          static_cast<const TMarletDataList*>(C.Schueler()), static_cast<const TMarletDataList*>(C.NeueFaecher()),
          static_cast<const TMarletDataList*>(C.NeueKlassen()), static_cast<const TMarletDataList*>(C.NeueLehrer()),
          static_cast<const TMarletDataList*>(C.NeueRaeume()), static_cast<const TMarletDataList*>(C.FehlendeFaecher()),
          static_cast<const TMarletDataList*>(C.FehlendeKlassen()), static_cast<const TMarletDataList*>(C.FehlendeLehrer()),
          static_cast<const TMarletDataList*>(C.FehlendeRaeume()), static_cast<const TMarletDataList*>(C.Fehlzeiten())})
        // A new entry's lists are empty: clearing one would only stamp it.
        // A list with items is the entry's own (the shared empty one has
        // none), so it is the entry's to clear.
        if (!list->IsEmpty())
            const_cast<TMarletDataList*>(list)->Clear();
    const TZETVeranstaltung* lesson = E->Termin() ? E->Termin()->Veranstaltung() : nullptr;
    const TZETAenderung* change = E->Aenderung();

    if (E->Termin() && !change) {
        upw::FillFromAppointment(E, E->Termin());
    } else if (E->Aufsicht() && change) {
        upw::AddOnce(E->FehlendeLehrer(), E->Aufsicht()->Lehrer());
        if (const auto* a = upw::As<TZETAufsichtsVertretung>(change))
            if (a->Lehrer()) {
                upw::AddOnce(E->NeueLehrer(), a->Lehrer());
                upw::AddOnce(E->Lehrer(), a->Lehrer());
            }
    } else if (change) {
        upw::ApplyChange(E, change);
    }

    // A teacher that a substitution names as missing is missing from the
    // entry, whether or not an absence says so: otherwise the class shows the
    // absent teacher beside the stand-in ("+SCH3, MAR2") as a second teacher.
    if (const auto* v = upw::As<TZETVertretung>(change);
        v && v->Fehlstellengrund() != TZETFehlstellengrund::vaLehrerRaumTausch
        && v->Fehlstellengrund() != TZETFehlstellengrund::vaFehlstelle)
        for (int32_t i = 0; i < C.Lehrer()->Count(); ++i) {
            TMarletDataObject* teacher = C.Lehrer()->Item(i);
            // A teacher named in both Fehlend and Neu still takes part and is not marked. The
            // teacher stays in the normal list either way; the missing list only adds the mark.
            if (upw::Holds(v->Fehlend(), teacher) && !upw::Holds(v->Neu(), teacher))
                upw::AddOnce(E->FehlendeLehrer(), teacher);
        }

    // Leaving here, or at the date test below, also leaves KlasseFehlt, Changes and Modified as
    // they were.
    if (!MitFehlzeiten)
        return;
    const TZETPlan* plan = E->Termin() && E->Termin()->Plan() ? E->Termin()->Plan() : GetPlan();
    if (E->Termin() && !IstDatumFreigegeben(plan, E->Start()))
        return;

    TMarletDataPtr<TZETFehlzeitenliste> scratch;
    // Rooms, then teachers, then classes: the order decides which absence comes first in
    // Fehlzeiten, and the date of change below reads only that one.
    upw::ApplyAbsences(
        E, C.Raeume(), [&C] { return C.FehlendeRaeume(); }, [E] { return E->FehlendeRaeume(); }, lesson,
        NurOeffentlicheFehlzeiten, scratch);
    upw::ApplyAbsences(
        E, C.Lehrer(), [&C] { return C.FehlendeLehrer(); }, [E] { return E->FehlendeLehrer(); }, lesson,
        NurOeffentlicheFehlzeiten, scratch);
    // ApplyAbsences returns true when it tests nothing, so an entry without classes would be
    // reported as having its class missing. With 5a absent and 5b present the flag is false, yet
    // 5a is still listed as missing.
    if (!upw::As<TZETMitteilung>(change) && !C.Klassen()->IsEmpty())
        E->SetKlasseFehlt(upw::ApplyAbsences(
            E, C.Klassen(), [&C] { return C.FehlendeKlassen(); }, [E] { return E->FehlendeKlassen(); }, lesson,
            NurOeffentlicheFehlzeiten, scratch));

    // Must follow the absences, because a missing object counts as a change even where the entry
    // has none.
    E->SetChanges(change || !C.FehlendeFaecher()->IsEmpty() || !C.FehlendeKlassen()->IsEmpty() ||
                  !C.FehlendeLehrer()->IsEmpty() || !C.FehlendeRaeume()->IsEmpty());
    // Modified only moves forward. Where there is a change, its date alone counts and the
    // absences' dates are not looked at.
    if (change) {
        if (change->Modified() > E->Modified())
            E->SetModified(change->Modified());
    } else if (!C.Fehlzeiten()->IsEmpty() && C.Fehlzeiten()->GetItem(0)->Modified() > E->Modified()) {
        E->SetModified(C.Fehlzeiten()->GetItem(0)->Modified());
    }
}

bool IstTerminWeggezogen(const TZETTermin* Termin, TZETDateTime Start, TZETDateTime Ende)
{
    // The false lets changes count that are not yet published.
    return HatTerminAenderung(Termin, false, Start, Ende, IstWeggezogen);
}

// The tests run from what cancels the entry for everybody to what concerns Objekt alone, so a null
// Objekt still gets an answer from the general ones.
bool IstEntfall(const TZETDataObject* Objekt, const TZETPlaneintrag* Eintrag, bool OhneAbwesenheit, bool MitKlassen)
{
    if (!Eintrag)
        return false;
    const TZETAenderung* change = Eintrag->Aenderung();
    if (const auto* r = upw::As<TZETRaumaenderung>(change))
        if (r->Entfaellt())
            return true;
    if (const auto* v = upw::As<TZETVertretung>(change)) {
        const TZETVertretungsmerkmal mark = v->Vertretungsmerkmal();
        if (mark == TZETVertretungsmerkmal::vmKlasseFrei || mark == TZETVertretungsmerkmal::vmEntfaellt ||
            v->Fehlstellengrund() == TZETFehlstellengrund::vaWeggezogen || mark == TZETVertretungsmerkmal::vmWeggezogen)
            return true;
        // For a room or teacher that is exchanged, the answer is final here and the absence tests
        // below are not reached. The room drops out unless it is new or belongs to the new
        // appointment; the teacher does so only if the new date equals the substitution's start.
        if (mark == TZETVertretungsmerkmal::vmVorgezogen && v->NeuerTermin()) {
            if (upw::As<TZETRaum>(Objekt) && v->TauschTerminRaum())
                return !(upw::Holds(v->Neu(), Objekt) || upw::Holds(v->NeuerTermin()->Raeume(), Objekt));
            if (upw::As<TZETLehrer>(Objekt) && v->TauschTerminLehrer())
                return ZETCompareDateTimes(v->NeuesTerminDatum(), v->Start()) == 0;
        }
        if (v->Fehlstellengrund() == TZETFehlstellengrund::vaFreigestellt && upw::Holds(v->Fehlend(), Objekt))
            return true;
    }
    if (IstTerminWeggezogen(Eintrag->Termin(), Eintrag->Start(), Eintrag->Finish()))
        return true;
    const TZETVeranstaltung* lesson = Eintrag->Veranstaltung();
    if (change && !upw::As<TZETZusatzunterricht>(change) && Objekt) {
        if (upw::As<TZETKlasse>(Objekt) && upw::Holds(Eintrag->FehlendeKlassen(), Objekt))
            return true;
        if (upw::As<TZETLehrer>(Objekt) && upw::Holds(Eintrag->FehlendeLehrer(), Objekt))
            return true;
        // OhneAbwesenheit is not asked here: once the entry has a change other than a
        // TZETZusatzunterricht, an absence of the object counts in any case.
        if (IstAbwesend(Objekt, lesson, Eintrag->Start(), Eintrag->Finish()))
            return true;
    }
    // Classes are left out, so without a change an absent class cancels the entry only through
    // MitKlassen below.
    if (Objekt && !upw::As<TZETKlasse>(Objekt) && !OhneAbwesenheit &&
        IstAbwesend(Objekt, lesson, Eintrag->Start(), Eintrag->Finish()))
        return true;
    return MitKlassen && PlaneintragKlassenFehlen(Eintrag, nullptr);
}

// Reads the new and missing lists, so absences count only if AktualisierePlaneintrag was called
// with them. Changes that settle the matter are ruled out first; after that a gap without a
// replacement makes the entry open.
bool IstPlaneintragOffen(const TZETPlaneintrag* Eintrag)
{
    if (!Eintrag)
        return false;
    const TZETAenderung* c = Eintrag->Aenderung();
    if (c) {
        if (c->Status() == TZETAenderungsStatus::aeClosed || c->Status() == TZETAenderungsStatus::aeInvalid ||
            upw::As<TZETMitteilung>(c) || AenderungKlassenFehlen(c))
            return false;
        if (const auto* v = upw::As<TZETVertretung>(c)) {
            switch (v->Vertretungsmerkmal()) {
            case TZETVertretungsmerkmal::vmVorgezogen:
            case TZETVertretungsmerkmal::vmKlasseFrei:
            case TZETVertretungsmerkmal::vmEntfaellt:
            case TZETVertretungsmerkmal::vmWeggezogen:
                return false;
            case TZETVertretungsmerkmal::vmFaelltAus:
                // The lesson is not held, so a missing teacher or class no longer matters; only a
                // missing room without a new one keeps the entry open.
                return !Eintrag->FehlendeRaeume()->IsEmpty() && Eintrag->NeueRaeume()->IsEmpty();
            default:
                break;
            }
        } else {
            if (c->Vertretungsentfall())
                return false;
            if (const auto* r = upw::As<TZETRaumaenderung>(c))
                if (r->Entfaellt())
                    return false;
            if (const auto* a = upw::As<TZETAufsichtsVertretung>(c))
                if (a->KeineVertretung())
                    return false;
        }
    }
    const bool roomChange = c && IstRaumaenderung(c);
    const bool additional = upw::As<TZETZusatzunterricht>(c) != nullptr;
    // A room change is not judged by teachers or classes, and additional lessons are not judged by
    // gaps at all but only by their status at the end.
    if (!roomChange && !additional) {
        // Missing classes also stay in the normal list, so equal counts mean that all are missing:
        // 2 of 2 makes the entry open, 1 of 2 does not.
        if (!Eintrag->FehlendeKlassen()->IsEmpty() &&
            Eintrag->Klassen()->Count() == Eintrag->FehlendeKlassen()->Count() && Eintrag->NeueKlassen()->IsEmpty())
            return true;
        // One new teacher is enough, however many are missing.
        if (!Eintrag->FehlendeLehrer()->IsEmpty() && Eintrag->NeueLehrer()->IsEmpty())
            return true;
    }
    if (!additional && !Eintrag->FehlendeRaeume()->IsEmpty() && Eintrag->NeueRaeume()->IsEmpty())
        return true;
    // Without a gap the change's own status decides, and an entry without a change is not open.
    return c && c->Status() == TZETAenderungsStatus::aeOpen;
}

// Goes by the appointments and the change, not by the entry's lists, so the answer does not depend
// on a refill.
bool BetrifftPlaneintrag(const TZETDataObject* Objekt, const TZETPlaneintrag* Eintrag)
{
    if (!Objekt || !Eintrag)
        return false;
    if (Eintrag->Termin() && TerminBetrifftPlanobjekt(Eintrag->Termin(), Objekt))
        return true;
    const TZETAenderung* c = Eintrag->Aenderung();
    if (!c)
        return false;
    // The appointment the change started from counts as well, so an object that was replaced is
    // still concerned.
    if (c->Termin() && TerminBetrifftPlanobjekt(c->Termin(), Objekt))
        return true;
    if (const auto* v = upw::As<TZETVertretung>(c))
        return v->NeuerTermin() && TerminBetrifftPlanobjekt(v->NeuerTermin(), Objekt);
    // Only the new subject and the objects in Neu count for this kind; Original and Fehlend are
    // not asked.
    if (upw::As<TZETZusatzunterricht>(c))
        return c->NeuesFach() == Objekt || upw::Holds(c->Neu(), Objekt);
    return false;
}

// New and missing lists count too, so a room or class the entry has lost still matches. Teachers
// and subjects are not searched.
bool PlaneintragEnthaeltRaumOderKlasse(const TZETDataObject* Objekt, const TZETPlaneintrag* Eintrag)
{
    if (!Objekt || !Eintrag)
        return false;
    for (const TMarletDataList* list :
         {static_cast<const TMarletDataList*>(Eintrag->Raeume()), static_cast<const TMarletDataList*>(Eintrag->NeueRaeume()),
          static_cast<const TMarletDataList*>(Eintrag->FehlendeRaeume()), static_cast<const TMarletDataList*>(Eintrag->Klassen()),
          static_cast<const TMarletDataList*>(Eintrag->NeueKlassen()),
          static_cast<const TMarletDataList*>(Eintrag->FehlendeKlassen())})
        if (ListeEnthaelt(Objekt, list))
            return true;
    return false;
}
