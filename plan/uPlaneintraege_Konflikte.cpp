/*
 * Finds what stands in the way of an object, an appointment or a plan entry at a given time.
 * Objects are checked against calendar entries, plan entries, assignments and blocked times. A
 * move of an appointment is tested by really setting the new times, running the ordinary conflict
 * checks and letting TTerminVerschiebung give the old times back when its block ends. Most checks
 * can stop at the first hit or collect the conflicting things, each once, in a list the caller
 * supplies. Walking times between buildings and shortages of resources are worked out separately
 * and feed into the move test.
 */
#include "plan/uPlaneintraege_Konflikte.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "foundation/MarletI18n.h"
#include "foundation/MarletStrUtils.h"
#include "plan/uDataUtils.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege.h"
#include "plan/uZusatzkalender.h"

namespace uPlaneintraege_Konflikte_ {

// The first number is what is needed and the second what is available; HatRessourcenKonflikt
// passes them in this order.
MARLET_RESOURCESTRING(SRessourcenBedarf, "%d benötigt, %d verfügbar");

const QString KommaTrenner = QStringLiteral(", ");

// Asked per entry and per absence: the class record's chain, not the
// run-time type information.
template <class T>
const T* As(const TMarletDataAbstractObject* AnObject)
{
    return DataCast<T>(AnObject);
}

bool Enthaelt(const TMarletDataList* Liste, const TMarletDataAbstractObject* Objekt)
{
    return Liste && Objekt && Liste->Contains(Objekt);
}

// Adds the thing when it is not in the list yet; true when it was added.
bool AddEinmal(TMarletDataList* Liste, const TMarletDataAbstractObject* Objekt)
{
    // A null list is accepted and gives false, so callers with an optional list need no test of
    // their own. The result also tells a newly found conflict from one already listed.
    if (!Liste || !Objekt || Liste->Contains(Objekt))
        return false;
    Liste->Add(const_cast<TMarletDataObject*>(static_cast<const TMarletDataObject*>(Objekt)));
    return true;
}

void AddText(QString& Text, const QString& Teil)
{
    Text = AppendWithSeparator(Text, Teil, KommaTrenner);
}

const TZETPlan* PlanVon(const TZETDataObject* Objekt)
{
    const auto* basis = As<TZETBasisObject>(Objekt);
    return basis ? basis->Plan() : nullptr;
}

// The object is among the entry's classes or teachers, among its rooms while
// new or not missing, or among the resources of its appointment and lesson.
bool PlaneintragBetrifftObjekt(const TZETPlaneintrag* Eintrag, const TZETDataObject* Objekt)
{
    // Decides whether the entry really occupies the object after its changes. A room that the
    // change marks as missing no longer counts, unless it is also among the new rooms.
    if (!Eintrag || !Objekt)
        return false;
    if (Enthaelt(Eintrag->Klassen(), Objekt) || Enthaelt(Eintrag->Lehrer(), Objekt))
        return true;
    if (Enthaelt(Eintrag->Raeume(), Objekt) &&
        (Enthaelt(Eintrag->NeueRaeume(), Objekt) || !Enthaelt(Eintrag->FehlendeRaeume(), Objekt)))
        return true;
    const TZETTermin* t = Eintrag->Termin();
    if (!t)
        return false;
    const TZETVeranstaltung* v = t->Veranstaltung();
    return Enthaelt(t->Ressourcen(), Objekt) || (v && Enthaelt(v->Ressourcen(), Objekt));
}

// The entry's classes and missing classes, teachers and missing teachers,
// rooms and missing rooms and its appointment's resources, each once.
void SammlePlaneintragObjekte(const TZETPlaneintrag* Eintrag, TMarletDataList* Liste)
{
    // Sources may be null and may overlap; AddEinmal keeps the first position of each object, so
    // classes come before teachers and rooms.
    auto merge = [Liste](const TMarletDataList* Quelle) {
        for (int32_t i = 0; Quelle && i < Quelle->Count(); ++i)
            AddEinmal(Liste, Quelle->Item(i));
    };
    merge(Eintrag->Klassen());
    merge(Eintrag->FehlendeKlassen());
    merge(Eintrag->Lehrer());
    merge(Eintrag->FehlendeLehrer());
    merge(Eintrag->Raeume());
    merge(Eintrag->FehlendeRaeume());
    if (Eintrag->Termin())
        merge(Eintrag->Termin()->Ressourcen());
}

// Two appointments of one class never conflict when their lessons share a
// non-empty lesson group.
bool GleicheGruppe(const TZETTermin* A, const TZETTermin* B)
{
    const TZETVeranstaltung* va = A ? A->Veranstaltung() : nullptr;
    const TZETVeranstaltung* vb = B ? B->Veranstaltung() : nullptr;
    // An empty group means no group, so two lessons without one are not treated as belonging
    // together.
    return va && vb && !va->Gruppe().isEmpty() && va->Gruppe() == vb->Gruppe();
}

bool SchienenKonflikt(const TZETDataObject* Objekt, const TZETTermin* A, const TZETTermin* B)
{
    // Schienen and lesson groups can make two simultaneous appointments compatible for a class
    // alone. For a teacher, a room or another object, two appointments at one time are a conflict.
    if (!As<TZETKlasse>(Objekt))
        return true;
    return SchienenPassen(Objekt, A, B) && !GleicheGruppe(A, B);
}

bool GleicherBlock(const TZETTermin* A, const TZETTermin* B)
{
    // Appointments without a BlockID belong to no block; without the empty test, two such
    // appointments would count as one block and hide their conflict.
    return A && B && !A->BlockID().isEmpty() && A->BlockID() == B->BlockID();
}

// The appointment an entry stands for: a substitution's new appointment,
// else its own.
const TZETTermin* WirksamerTermin(const TZETPlaneintrag* E)
{
    const TZETVertretung* v = E->Vertretung();
    return v && v->NeuerTermin() ? v->NeuerTermin() : E->Termin();
}

// A change that keeps its teachers busy elsewhere or moved the lesson away
// does not collide with the appointment.
bool AenderungSchliesstAus(const TZETAenderung* Aenderung, const TZETTermin* Termin)
{
    const auto* v = As<TZETVertretung>(Aenderung);
    if (!v)
        return false;
    // With these two markers, the change's new teachers do not clash with an appointment they
    // teach themselves. One teacher in both lists is enough.
    const auto merkmal = v->Vertretungslehrermerkmal();
    if ((merkmal == TZETVertretungslehrermerkmal::vlmFreigestellt ||
         merkmal == TZETVertretungslehrermerkmal::vlmMehrfach) &&
        Termin && Termin->Lehrer()) {
        for (int32_t i = 0; i < Termin->Lehrer()->Count(); ++i)
            if (Enthaelt(v->Neu(), Termin->Lehrer()->GetItem(i)))
                return true;
    }
    // This does not depend on the other appointment: a lesson that was moved away leaves its old
    // time free.
    return v->Termin() && v->Fehlstellengrund() == TZETFehlstellengrund::vaWeggezogen;
}

// Tests the cheap and excluding conditions first. The entries must overlap within time, neither
// change may rule the clash out, they must not stand for the same appointment, and neither may be
// a shadow. What remains collides unless block, Schiene or group make the two compatible.
bool KollidiertMit(const TZETPlaneintrag* E, const TZETPlaneintrag* X, const TZETDataObject* Objekt,
                   TZETDateTime Von, TZETDateTime Bis)
{
    if (!ZeitraeumeUeberschneiden(X->Start(), X->Finish(), Von, Bis))
        return false;
    const TZETTermin* te = WirksamerTermin(E);
    const TZETTermin* tx = WirksamerTermin(X);
    if (AenderungSchliesstAus(E->Aenderung(), tx) || AenderungSchliesstAus(X->Aenderung(), te))
        return false;
    // A must not be null, otherwise two entries without an appointment would pass for the same one
    // and their collision would be lost.
    auto gleich = [](const TZETTermin* A, const TZETTermin* B) { return A && A == B; };
    // Four pairings are compared because a substitution can carry a new appointment besides its
    // own; any of them may be the one the other entry shows.
    if (gleich(tx, E->Termin()) || gleich(X->Termin(), te) || gleich(E->Termin(), X->Termin()) || gleich(tx, te))
        return false;
    if (E->Shadow() || X->Shadow())
        return false;
    // Without an appointment on one side there is no block or Schiene that could make the two
    // compatible, so the overlap alone is a collision.
    if (!te || !tx)
        return true;
    return !GleicherBlock(te, tx) && SchienenKonflikt(Objekt, te, tx);
}

// The times of day of an appointment on a date; an end at or before the
// start runs to the next midnight.
void AmDatum(const TZETAbstrakterTermin* T, TZETDate Datum, TZETDateTime& S, TZETDateTime& E)
{
    S = std::floor(Datum) + GetTageszeit(T->Start());
    E = std::floor(Datum) + GetTageszeit(T->Ende());
    // An appointment from 22:00 to 24:00 has an end time of day of 0, which would lie before the
    // start; the end becomes the next midnight.
    if (E <= S)
        E = std::floor(Datum) + 1;
}

// One appointment's timing as the plan reports it, kept in locals so that a
// test can move the appointment and give the timing back. While the plan
// shows the alternative timetable the alternative timing is what moves.
struct TTerminZeit
{
    TZETAbstrakterTermin* Termin = nullptr;
    // Remembered at saving, so that the timing is written back into the same set of fields it was
    // read from.
    bool Alternativ = false;
    TZETTime Start = 0;
    TZETTime Ende = 0;
    TZETDay Wochentag = TZETDay::zetNoDay;
};

TTerminZeit SichereZeit(TZETAbstrakterTermin* T)
{
    // Reads the stored or the alternative fields, matching the ones SetzeZeit writes, so that a
    // saved timing can be put back unchanged.
    TTerminZeit z;
    z.Termin = T;
    z.Alternativ = T->ShowsAlternativeTiming();
    z.Start = z.Alternativ ? T->AltStart() : T->StoredStart();
    z.Ende = z.Alternativ ? T->AltEnde() : T->StoredEnde();
    z.Wochentag = z.Alternativ ? T->AltWochentag() : T->StoredWochentag();
    return z;
}

// Z decides which appointment and which set of fields is written; the new values come separately,
// so one saved record serves both for moving and for restoring.
void SetzeZeit(const TTerminZeit& Z, TZETTime Start, TZETTime Ende, TZETDay Wochentag)
{
    if (Z.Alternativ) {
        Z.Termin->SetAltStart(Start);
        Z.Termin->SetAltEnde(Ende);
        Z.Termin->SetAltWochentag(Wochentag);
    } else {
        Z.Termin->SetStart(Start);
        Z.Termin->SetEnde(Ende);
        Z.Termin->SetWochentag(Wochentag);
    }
}

// Holds the plan's change tracking locked and the saved timings of the
// appointments a test moves; gives every timing back (in reverse order, so
// that the first saving of an appointment wins) and unlocks on every path.
class TTerminVerschiebung
{
public:
    explicit TTerminVerschiebung(TZETPlan* APlan) : FPlan(APlan)
    {
        if (FPlan)
            FPlan->LockChangeTracking();
    }
    ~TTerminVerschiebung()
    {
        // An appointment may be saved twice, say first at 8:00 and then as already cleared. Going
        // backwards writes the cleared timing first and 8:00 last, which leaves the original in
        // place.
        for (auto it = FGesichert.rbegin(); it != FGesichert.rend(); ++it)
            SetzeZeit(*it, it->Start, it->Ende, it->Wochentag);
        // Unlocking comes after the restoring, so that giving the times back happens under the
        // same lock as the moving.
        if (FPlan)
            FPlan->UnlockChangeTracking();
    }
    TTerminVerschiebung(const TTerminVerschiebung&) = delete;
    TTerminVerschiebung& operator=(const TTerminVerschiebung&) = delete;

    // The reference points into the vector and holds until the next call, which may reallocate it;
    // use it before saving another appointment.
    const TTerminZeit& Sichere(TZETAbstrakterTermin* T)
    {
        FGesichert.push_back(SichereZeit(T));
        return FGesichert.back();
    }

private:
    // May be null; the timings are then still saved and restored, just without a lock on change
    // tracking.
    TZETPlan* FPlan;
    std::vector<TTerminZeit> FGesichert;
};

// Has the appointment an occurrence in the span: by dates when the span has
// them, else by weekday (that of Bezug) and times of day.
bool HatVorkommen(const TZETTermin* X, const TZETTermin* Bezug, TZETDateTime Von, TZETDateTime Bis)
{
    // A whole part other than 0 means the span carries a date. A span such as 0.35 to 0.38 holds
    // times of day alone, and then the weekday has to come from Bezug.
    if (std::floor(Von) != 0)
        return IstTerminImBereich(X, Von, Bis);
    return GetTerminWochentag(X) == GetTerminWochentag(Bezug) && TerminTageszeitenUeberschneiden(X, Von, Bis);
}

// The list holds an appointment that concerns the main object followed
// later by one that does not.
bool HauptobjektAbgeschlossen(const TMarletDataList* Liste, const TZETDataObject* Hauptobjekt)
{
    if (!Liste || !Hauptobjekt)
        return false;
    // Lets the move test stop early. The main object is tested first, so its own appointments come
    // first in the list; the first foreign one after them shows that the search has gone on to
    // other objects. Things that are not appointments are passed over.
    bool seen = false;
    for (int32_t i = 0; i < Liste->Count(); ++i) {
        const auto* t = As<TZETTermin>(Liste->Item(i));
        if (!t)
            continue;
        const bool concerns = TerminBetrifftPlanobjekt(t, Hauptobjekt);
        if (concerns)
            seen = true;
        else if (seen)
            return true;
    }
    return false;
}

// The leading digit puts appointments before preferences. Other things get an empty text and so
// sort ahead of both.
QString SortierText(const TMarletDataAbstractObject* Ding)
{
    if (const auto* t = As<TZETTermin>(Ding))
        return QLatin1Char('1') + GetTerminText(nullptr, t, true, 0);
    if (const auto* p = As<TZETAbstraktePraeferenz>(Ding))
        return QLatin1Char('2') + GetPraeferenzTitel(p);
    return QString();
}

void SortiereKonflikte(TMarletDataList* Liste)
{
    // Each sort text is built once, and the list is emptied and refilled around the sort. The sort
    // is stable, so things with equal texts keep the order in which they were found.
    std::vector<std::pair<QString, TMarletDataObject*>> items;
    while (Liste->Count() > 0) {
        TMarletDataObject* item = Liste->Extract(0);
        items.emplace_back(SortierText(item), item);
    }
    std::stable_sort(items.begin(), items.end(),
                     [](const auto& A, const auto& B) { return A.first.compare(B.first) < 0; });
    for (const auto& item : items)
        Liste->Add(item.second);
}

// Rooms the persons come from (Davor) or go to (Danach) in another building
// too quickly for the walking time, by the persons' weekly templates.
void SammleRaumwechsel(const TMarletDataList* Personen, const TMarletDataList* Raeume, const TZETTermin* Ohne,
                       TZETDay Wochentag, TZETDateTime Start, TZETDateTime Ende, TMarletDataList* Davor,
                       TMarletDataList* Danach)
{
    // A missing room or building has a walking time of 0, so on its own it causes no conflict.
    auto wegzeit = [](const TZETRaum* R) { return R && R->Gebaeude() ? R->Gebaeude()->Wegzeit() : 0; };
    const TZETTime start = GetTageszeit(Start), ende = GetTageszeit(Ende);
    // Compares each room of the tested appointment with each room of a neighbouring entry. Zeit is
    // the neighbour's edge that faces the appointment and Bezug the appointment's own edge.
    auto pruefe = [&](const TZETPlaneintrag* E, TZETTime Zeit, TZETTime Bezug, TMarletDataList* Ziel) {
        for (int32_t r = 0; Raeume && r < Raeume->Count(); ++r) {
            const auto* room = As<TZETRaum>(Raeume->Item(r));
            for (int32_t s = 0; room && E->Raeume() && s < E->Raeume()->Count(); ++s) {
                const TZETRaum* other = E->Raeume()->GetItem(s);
                if (other->Gebaeude() == room->Gebaeude())
                    continue;
                // The longer of the two walking times counts: with 5 and 8 minutes, a gap of 5 is
                // too short and one of 8 is enough. When neither building has a time, nothing is
                // reported.
                const int32_t w = std::max(wegzeit(room), wegzeit(other));
                if (w > 0 && MinutenZwischen(Zeit, Bezug) < w)
                    AddEinmal(Ziel, other);
            }
        }
    };
    for (int32_t p = 0; Personen && p < Personen->Count(); ++p) {
        const auto* person = As<TZETPlanobjekt>(Personen->Item(p));
        if (!person)
            continue;
        TZETPlanEintragListe entries;
        // The weekly template still contains the tested appointment itself, which is why entries
        // with the appointment Ohne are left out in both loops.
        ErzeugeObjektWochenvorlage(person, Wochentag, 0, 0, &entries);
        entries.SortDateTime();
        // Before: the entries that end by the start, the latest first.
        for (int32_t i = entries.Count() - 1; i >= 0; --i) {
            const TZETPlaneintrag* e = entries.GetItem(i);
            // The start must lie before as well: an entry that runs to midnight has a finish time
            // of day of 0 and would otherwise count as ending before any appointment of the day.
            if (e->Termin() != Ohne && GetTageszeit(e->Finish()) <= start && GetTageszeit(e->Start()) < start)
                pruefe(e, GetTageszeit(e->Finish()), start, Davor);
        }
        // After: the entries that start at or after the end.
        for (int32_t i = 0; i < entries.Count(); ++i) {
            const TZETPlaneintrag* e = entries.GetItem(i);
            if (e->Termin() != Ohne && GetTageszeit(e->Start()) >= ende)
                pruefe(e, GetTageszeit(e->Start()), ende, Danach);
        }
    }
}

// Callers use this to leave early: SammleRaumwechsel reports nothing unless some building has a
// walking time, and building the weekly templates for nothing is saved.
bool HatWegzeiten(const TZETPlan* Plan)
{
    const TZETGebaeudeliste* buildings = Plan ? Plan->Gebaeude() : nullptr;
    for (int32_t i = 0; buildings && i < buildings->Count(); ++i)
        if (buildings->GetItem(i)->Wegzeit() > 0)
            return true;
    return false;
}

} // namespace uPlaneintraege_Konflikte_

namespace upk8 = uPlaneintraege_Konflikte_;

// --- Busy at a time -----------------------------------------------------------------

bool PlaneintragEnthaeltObjekt(const TZETPlaneintrag* Eintrag, const TZETDataObject* Objekt)
{
    if (!Eintrag || !Objekt)
        return false;
    // Looser than PlaneintragBetrifftObjekt: missing rooms are not sorted out here, and the rooms,
    // resources and students of the appointment count as well.
    if (upk8::Enthaelt(Eintrag->Klassen(), Objekt) || upk8::Enthaelt(Eintrag->Lehrer(), Objekt) ||
        upk8::Enthaelt(Eintrag->Raeume(), Objekt))
        return true;
    const TZETTermin* t = Eintrag->Termin();
    return t && (upk8::Enthaelt(t->Raeume(), Objekt) || upk8::Enthaelt(t->Ressourcen(), Objekt) ||
                 upk8::Enthaelt(t->Schueler(), Objekt));
}

TZETDataObject* FindPlaneintragKonflikt(const TZETDataObject* Objekt, bool MitAenderungen,
                                        const TZETDataObject* Ausnahme, bool MitSchatten, TZETDateTime Von,
                                        TZETDateTime Bis)
{
    if (!Objekt)
        return nullptr;
    TZETPlanEintragListe entries;
    // The entries are built for this call. What is returned is the plan's object behind a matching
    // one, not the entry itself.
    GetPlaneintraege(Objekt, MitAenderungen, false, Von, Bis, &entries, false, false, MitSchatten);
    const auto* exTermin = upk8::As<TZETTermin>(Ausnahme);
    const auto* exZusatz = upk8::As<TZETZusatzunterricht>(Ausnahme);
    for (int32_t i = 0; i < entries.Count(); ++i) {
        const TZETPlaneintrag* e = entries.GetItem(i);
        // The exception keeps a thing from conflicting with itself. An appointment is recognised
        // by the entry's Termin, an additional lesson by the entry's changes; other kinds of
        // exception have no effect.
        if ((exTermin && e->Termin() == exTermin) || (exZusatz && upk8::Enthaelt(e->Aenderungen(), exZusatz)))
            continue;
        if (PlaneintragEnthaeltObjekt(e, Objekt) && ZeitraeumeUeberschneiden(e->Start(), e->Finish(), Von, Bis) &&
            upk8::PlaneintragBetrifftObjekt(e, Objekt)) {
            // The change is preferred to the appointment, as it is the reason the entry looks the
            // way it does; the Aufsicht is the last choice for an entry that has neither.
            if (TZETAenderung* c = e->Aenderung())
                return c;
            if (e->Termin())
                return e->Termin();
            return e->Aufsicht();
        }
    }
    return nullptr;
}

// Runs the checks one after another and ends with the first hit. One exception serves two checks,
// so it is first sorted by its class: an appointment or additional lesson is passed to the plan
// entry check, a calendar entry to the calendar check.
bool HatZeitkonflikt(const TZETDataObject* Objekt, bool MitAenderungen, bool MitKalender,
                     const TZETDataObject* Ausnahme, bool MitZuweisungen, TZETDateTime Von, TZETDateTime Bis)
{
    if (!Objekt)
        return false;
    const TZETDataObject* entryException =
        upk8::As<TZETTermin>(Ausnahme) || upk8::As<TZETZusatzunterricht>(Ausnahme) ? Ausnahme : nullptr;
    const auto* calendarException = upk8::As<TZETKalendereintrag>(Ausnahme);
    // Just a TZETPlanobjekt is looked up in the calendar; for other objects this step is left out.
    if (MitKalender)
        if (const auto* po = upk8::As<TZETPlanobjekt>(Objekt))
            if (HatKalendereintrag(po, calendarException, Von, Bis))
                return true;
    if (FindPlaneintragKonflikt(Objekt, MitAenderungen, entryException, false, Von, Bis))
        return true;
    // Teachers can also be busy with supervision, which is looked up separately from the plan
    // entries.
    if (const auto* teacher = upk8::As<TZETLehrer>(Objekt))
        if (FindLehrerAufsichtZurZeit(teacher, Von, Bis))
            return true;
    if (MitZuweisungen && FindObjektZuweisung(Objekt, Von, Bis))
        return true;
    return FindSperrung(Objekt, TZETDay::zetNoDay, nullptr, Von, Bis) != nullptr;
}

// Returns the conflicting thing instead of a yes or no. It looks in the calendar first, then in
// the plan entries, then in the assignments. Unlike HatZeitkonflikt it does not look at blocked
// times or make the separate supervision check, so a null result here does not mean that
// HatZeitkonflikt gives false.
TZETDataObject* FindZeitkonflikt(const TZETDataObject* Objekt, bool MitPlaneintraegen, bool MitAenderungen,
                                 const TZETDataObject* Ausnahme, bool MitZuweisungen, bool MitKalender,
                                 TZETDateTime Von, TZETDateTime Bis)
{
    if (!Objekt)
        return nullptr;
    if (MitKalender)
        if (TZETKalendereintrag* k = FindKalendereintrag(Objekt, upk8::As<TZETKalendereintrag>(Ausnahme), Von, Bis))
            return k;
    if (MitPlaneintraegen)
        if (TZETDataObject* c = FindPlaneintragKonflikt(Objekt, MitAenderungen, upk8::As<TZETTermin>(Ausnahme),
                                                        false, Von, Bis))
            return c;
    if (MitZuweisungen)
        return FindObjektZuweisung(Objekt, Von, Bis);
    return nullptr;
}

// --- Conflicts of an appointment ----------------------------------------------------

bool HatObjektTerminKonflikt(const TZETDataObject* Objekt, const TZETTermin* Termin, TMarletDataList* Liste,
                             bool NurErster, bool MitFehlzeiten, bool OhneZeitvergleich)
{
    // Compares the appointment with the object's other appointments, its blocked times and, on
    // request, its absences, assignments and changes on each date. With a null list the first hit
    // ends the search. With a list the hits are collected, and NurErster ends it after one.
    const auto* object = upk8::As<TZETPlanobjekt>(Objekt);
    if (!object || !Termin)
        return false;
    const TZETPlan* plan = object->Plan();
    const bool subject = upk8::As<TZETFach>(Objekt) != nullptr;
    const auto* klasse = upk8::As<TZETKlasse>(Objekt);
    bool found = false;
    // For a subject the comparison of appointments is left out: several lessons of one subject may
    // run at once. Its blocked times are still checked below.
    if (!subject) {
        const TZETVeranstaltungsliste* lessons = object->Veranstaltungen();
        for (int32_t i = 0; lessons && i < lessons->Count(); ++i) {
            const TZETTerminliste* appointments = lessons->GetItem(i)->Termine();
            for (int32_t j = 0; appointments && j < appointments->Count(); ++j) {
                const TZETTermin* x = appointments->GetItem(j);
                // An appointment does not conflict with itself or its own block, and an
                // unscheduled one occupies no time.
                if (x == Termin || !x->Scheduled() || !TerminBetrifftPlanobjekt(x, Objekt) ||
                    IstGleicherTerminOderBlock(x, Termin))
                    continue;
                // A weekly appointment is matched by its weekday, a single one by its date.
                const bool sameDay = x->Reoccur() ? GetTerminWochentag(x) == GetTerminWochentag(Termin)
                                                  : std::floor(x->Start()) == std::floor(Termin->Start());
                if (!sameDay)
                    continue;
                // With OhneZeitvergleich the same day is enough, so the result covers the whole
                // day and not just the overlapping times.
                if (!OhneZeitvergleich && !TageszeitenUeberschneiden(x->Start(), x->Ende(), Termin->Start(),
                                                                     Termin->Ende()))
                    continue;
                // Two appointments at the same time do not meet when their periods of validity do
                // not overlap or they fall in different weeks.
                if (!TerminGueltigkeitenUeberschneiden(plan, x, Termin) || !TermineInGleicherWoche(x, Termin))
                    continue;
                if (!upk8::SchienenKonflikt(Objekt, x, Termin))
                    continue;
                if (!Liste)
                    return true;
                upk8::AddEinmal(Liste, x);
                found = true;
                if (NurErster)
                    return true;
            }
        }
    }
    if (TZETAbstraktePraeferenz* s =
            FindSperrung(Objekt, TZETDay(GetTerminWochentag(Termin)), Termin, Termin->Start(), Termin->Ende())) {
        if (!Liste)
            return true;
        // For a class the blocked time must also suit the Schiene of the appointment. One already
        // in the list, perhaps from an object tested earlier, is neither added again nor counted
        // as a new find.
        if (!Liste->Contains(s) && (!klasse || SchienePasstZuPraeferenz(klasse, Termin, s->Schiene()))) {
            upk8::AddEinmal(Liste, s);
            found = true;
            if (NurErster)
                return true;
        }
    }
    if (MitFehlzeiten && !subject) {
        // The checks so far treat the appointment as a pattern; absences, assignments and changes
        // belong to dates, so it is laid out on each of its dates here.
        QList<TZETDate> dates;
        GetTerminDaten(Termin, dates, 0);
        // Records a hit and returns whether the search can stop. Null means nothing was found, so
        // the result of a search can be passed in directly.
        auto report = [&](const TZETDataObject* Ding) {
            if (!Ding)
                return false;
            found = true;
            if (Liste)
                upk8::AddEinmal(Liste, Ding);
            return NurErster || !Liste;
        };
        for (TZETDate d : dates) {
            TZETDateTime s = 0, e = 0;
            upk8::AmDatum(Termin, d, s, e);
            if (report(FindFehlzeit(Objekt, nullptr, false, s, e, nullptr)) ||
                report(FindObjektZuweisung(Objekt, s, e)))
                return true;
            TZETPlanEintragListe entries;
            GetPlaneintraege(Objekt, true, false, s, e, &entries, false, false, true);
            for (int32_t i = 0; i < entries.Count(); ++i) {
                const TZETPlaneintrag* entry = entries.GetItem(i);
                // For a class, a change to this very appointment is no conflict; for teachers and
                // rooms it is reported like any other change.
                if (klasse && entry->Termin() == Termin)
                    continue;
                // An entry without a change passes null, which report ignores, so here just
                // changes count.
                if (report(entry->Aenderung()))
                    return true;
            }
        }
    }
    // An integrated class is tested by the same rules, which may lead on to its own integrated
    // class. A class that names itself is stopped here, and with NurErster a find already made is
    // enough.
    if (klasse && klasse->IntegrierteKlasse() && klasse->IntegrierteKlasse() != klasse && !(NurErster && found))
        found = HatObjektTerminKonflikt(klasse->IntegrierteKlasse(), Termin, Liste, NurErster, MitFehlzeiten,
                                        OhneZeitvergleich) ||
                found;
    return found;
}

int32_t GetTerminKonflikte(const TZETTermin* Termin, QString& Text, TMarletDataList* Liste, bool MitFehlzeiten)
{
    Text.clear();
    // An unscheduled appointment has no time at which it could conflict, so it gives 0 and an
    // empty text.
    if (!Termin || !Termin->Scheduled())
        return 0;
    // The flags are 0, so none of the appointment's objects are left out, neither rooms nor
    // students.
    TMarletDataPtr<TZETPlanobjektliste> objects(GetTerminPlanobjekte(Termin, 0));
    for (int32_t i = 0; i < objects->Count(); ++i) {
        TZETPlanobjekt* o = objects->GetItem(i);
        // NurErster is true, so each object adds at most one conflict from its own search, while
        // Text names each object that has one.
        if (!HatObjektTerminKonflikt(o, Termin, Liste, true, MitFehlzeiten, false))
            continue;
        // Without a list the answer is 1 at the first hit and Text stays empty; this is the quick
        // form HatTerminKonflikt uses.
        if (!Liste)
            return 1;
        upk8::AddText(Text, GetKuerzel(o));
    }
    // Counts the whole list, including anything it held before the call.
    return Liste ? Liste->Count() : 0;
}

bool HatTerminKonflikt(const TZETTermin* Termin, bool MitFehlzeiten)
{
    QString text;
    return GetTerminKonflikte(Termin, text, nullptr, MitFehlzeiten) > 0;
}

bool HatTeilnehmerKonflikt(const TZETKalendereintrag* Eintrag)
{
    if (!Eintrag)
        return false;
    TMarletDataPtr<TZETPlanobjektliste> objects(GetTeilnehmerObjekte(Eintrag));
    // The entry itself is passed as the exception; otherwise each participant would be found busy
    // with this very entry.
    for (int32_t i = 0; i < objects->Count(); ++i)
        if (HatZeitkonflikt(objects->GetItem(i), true, true, Eintrag, true, Eintrag->Start(), Eintrag->Ende()))
            return true;
    return false;
}

TZETDataObject* FindTeilnehmerKonflikt(const TZETKalendereintrag* Eintrag, const TZETDataObject* Objekt,
                                       bool MitPlaneintraegen)
{
    if (!Eintrag || !upk8::As<TZETPlanobjekt>(Objekt))
        return nullptr;
    // The entry supplies both the span and the exception, so the result is something other than
    // the entry that takes up the same time.
    return FindZeitkonflikt(Objekt, MitPlaneintraegen, true, Eintrag, true, true, Eintrag->Start(), Eintrag->Ende());
}

// --- Moving appointments ------------------------------------------------------------

int32_t PruefeTerminVerschiebung(TZETTermin* Termin, TZETDay Wochentag, QString& Text, bool NurErster,
                                 bool MitRaumwechsel, const TZETZeitrahmen* Zeitrahmen, bool OhneRaeume,
                                 bool MitFehlzeiten, const TZETDataObject* Hauptobjekt, TMarletDataList* Liste,
                                 TZETDateTime NeuerStart)
{
    Text.clear();
    if (!Termin)
        return 0;
    // The result is the list's count and the early stop looks into the list, so the rest needs one
    // even if the caller gave none.
    TMarletDataPtr<TMarletDataList> ownList;
    if (!Liste) {
        ownList.reset(TMarletDataList::Create(false));
        Liste = ownList.get();
    }
    {
        // From here to the end of this block the appointments can stand at their new times. The
        // destructor puts them back, on an early exit as well, so nothing after the block sees the
        // moved times.
        upk8::TTerminVerschiebung move(Termin->Plan());
        if (!Zeitrahmen)
            Zeitrahmen = GetTerminZeitrahmen(Termin);
        // Appointments of one group move together. Termin is put in front if the group lacks it,
        // so there is at least one item and GetItem(0) below is valid.
        TMarletDataPtr<TZETTerminliste> group(GetTerminGruppe(Termin));
        if (!group->Contains(Termin))
            group->Insert(0, Termin);
        TMarletDataPtr<TZETPlanobjektliste> objects(NewDataList<TZETPlanobjektliste>(nullptr, false));
        // The main object goes first so that its conflicts lead the list; HauptobjektAbgeschlossen
        // depends on this order.
        if (const auto* main = upk8::As<TZETPlanobjekt>(Hauptobjekt))
            objects->Add(const_cast<TZETPlanobjekt*>(main));
        // Students are left out in any case, rooms on request, for instance when the room is still
        // to be chosen.
        const int32_t flags = ZETOhneSchueler | (OhneRaeume ? ZETOhneRaeume : 0);
        for (int32_t i = 0; i < group->Count(); ++i) {
            TMarletDataPtr<TZETPlanobjektliste> own(GetTerminPlanobjekte(group->GetItem(i), flags));
            for (int32_t j = 0; j < own->Count(); ++j)
                upk8::AddEinmal(objects.get(), own->GetItem(j));
        }
        // NeuerStart may be a time of day alone, such as 0.375 for 9:00, or carry a date, such as
        // 45000.375; day is then 0 or 45000.
        const double day = std::floor(NeuerStart);
        for (int32_t i = 0; i < group->Count(); ++i) {
            TZETTermin* t = group->GetItem(i);
            const upk8::TTerminZeit& saved = move.Sichere(t);
            TZETDateTime start = NeuerStart;
            // A weekly appointment takes just the time of day, 0.375 in both cases. A single one
            // takes NeuerStart as it is or, when no date was given, keeps its old date: 45010 +
            // 0.375.
            if (t->Reoccur())
                start = NeuerStart - day;
            else if (day == 0)
                start = std::floor(saved.Start) + NeuerStart;
            // The end is not moved along with the start but taken from the timeframe for the new
            // start, since lesson lengths can differ within the day.
            upk8::SetzeZeit(saved, start, GetSollEndeImZeitrahmen(t, Zeitrahmen, start), Wochentag);
        }
        const TZETTermin* first = group->GetItem(0);
        // A weekly appointment holds no date, so with a given date the span for the resource check
        // is built from that date and the new times of day. Without one the appointment's own
        // times are used.
        const TZETDateTime von = day != 0 ? day + GetTageszeit(first->Start()) : first->Start();
        const TZETDateTime bis = day != 0 ? day + (first->Ende() - std::floor(first->Ende())) : first->Ende();
        bool stop = false;
        // The resources depend on the appointment and not on the object in the loop, so a shortage
        // is reported once.
        bool resourcesReported = false;
        for (int32_t i = 0; i < objects->Count() && !stop; ++i) {
            TZETPlanobjekt* o = objects->GetItem(i);
            if (HatObjektTerminKonflikt(o, first, Liste, NurErster, MitFehlzeiten, false)) {
                upk8::AddText(Text, GetKuerzel(o));
                // Either the first conflict is enough, or the list has moved on from the main
                // object's appointments to others.
                stop = NurErster || upk8::HauptobjektAbgeschlossen(Liste, Hauptobjekt);
            } else if (MitRaumwechsel) {
                QString walking;
                if (HatRaumwechselKonflikt(first, Wochentag, first->Start(), first->Ende(), walking))
                    upk8::AddText(Text, walking);
            }
            if (!stop && !resourcesReported && HatRessourcenKonflikt(first, Liste, von, bis)) {
                resourcesReported = true;
                upk8::AddText(Text, QStringLiteral("#R"));
            }
            if (!stop && upk8::As<TZETFach>(o)) {
                TZETAbstraktePraeferenz* s = FindSperrung(o, Wochentag, first, first->Start(), first->Ende());
                // HatObjektTerminKonflikt may already have listed the same blocked time; AddEinmal
                // then gives false and the subject is not named twice.
                if (s && upk8::AddEinmal(Liste, s)) {
                    upk8::AddText(Text, GetKuerzel(o));
                    stop = NurErster;
                }
            }
        }
    }
    // Sorting comes after the block, so the sort texts are built from the restored times and not
    // from the trial ones.
    if (!NurErster)
        upk8::SortiereKonflikte(Liste);
    return Liste->Count();
}

int32_t PruefeTerminAmDatum(TZETTermin* Termin, QString& Text, bool OhneRaeume, bool NurErster, TZETDateTime Datum)
{
    TMarletDataPtr<TMarletDataList> list(TMarletDataList::Create(false));
    // Takes the weekday from Datum and the timeframe from the appointment, and names no main
    // object, so all objects weigh the same. The list is thrown away; the caller gets the count
    // and the text.
    return PruefeTerminVerschiebung(Termin, GetWochentag(Datum), Text, NurErster, false, nullptr, OhneRaeume, false,
                                    nullptr, list.get(), Datum);
}

QString GetKonfliktAnzahlText(const TZETDataObject* Objekt, TZETTermin* Termin, TZETDay Wochentag, bool OhneRaeume,
                              bool MitFehlzeiten, TZETDateTime Datum, bool& NurEigene)
{
    // Stays true as long as each conflict belongs to the object itself; with no conflicts at all
    // it is true as well.
    NurEigene = true;
    const auto* object = upk8::As<TZETStammobjekt>(Objekt);
    TMarletDataPtr<TMarletDataList> list(TMarletDataList::Create(false));
    QString text;
    const int32_t n = PruefeTerminVerschiebung(Termin, Wochentag, text, false, true,
                                               object ? object->Timeframe() : nullptr, OhneRaeume, MitFehlzeiten,
                                               Objekt, list.get(), Datum);
    const auto* po = upk8::As<TZETPlanobjekt>(Objekt);
    for (int32_t i = 0; i < list->Count() && NurEigene; ++i) {
        const TMarletDataObject* thing = list->Item(i);
        // An appointment is the object's own when it concerns it, a preference when it is among
        // its Zeitpraeferenzen. Other things, such as changes or missing resources, make the
        // result false.
        if (const auto* t = upk8::As<TZETTermin>(thing))
            NurEigene = TerminBetrifftPlanobjekt(t, Objekt);
        else if (upk8::As<TZETAbstraktePraeferenz>(thing))
            NurEigene = po && upk8::Enthaelt(po->Zeitpraeferenzen(), thing);
        else
            NurEigene = false;
    }
    // The number counts conflicts while the text names objects, so they can differ: three
    // conflicts found for two objects a and b read "3x a, b".
    return n > 0 ? QString::number(n) + QStringLiteral("x ") + text : QString();
}

namespace uPlaneintraege_Konflikte_ {

// Takes the appointments out of the plan for the time of a test, their
// timing saved in the given move.
void Entplane(TTerminVerschiebung& Move, TZETTermin* T)
{
    if (!T)
        return;
    const TZETMolecule* molecule = T->Molecule();
    const TZETTerminliste* atoms = molecule ? molecule->Atoms() : nullptr;
    // The atoms of one molecule are cleared together; T goes first and is left out of the loop, so
    // it is saved once here.
    std::vector<TZETTermin*> all{T};
    for (int32_t i = 0; atoms && i < atoms->Count(); ++i)
        if (atoms->GetItem(i) != T)
            all.push_back(atoms->GetItem(i));
    for (TZETTermin* t : all)
        SetzeZeit(Move.Sichere(t), 0, 0, TZETDay::zetNoDay);
}

} // namespace uPlaneintraege_Konflikte_

bool KannTerminVerschieben(const TZETDataObject* Objekt, TZETTermin* Termin, TZETTermin* Tausch, bool OhneRaeume,
                           TZETDateTime NeuerStart, TZETDateTime TauschStart)
{
    (void)Objekt;
    // Tests a move, or a swap when Tausch is given, by clearing both appointments and trying each
    // at its new start. The result is true when neither trial finds a conflict; the plan's timings
    // are the same afterwards.
    if (!Termin || Termin == Tausch)
        return false;
    if (Tausch) {
        if (IstGleicherTerminOderBlock(Termin, Tausch))
            return false;
        // Uses the present time of day of Termin on the target date and refuses when Tausch
        // already occurs there. It has to run before Entplane, which clears the times it reads.
        if (std::floor(NeuerStart) == std::floor(TauschStart)) {
            TZETDateTime s = 0, e = 0;
            upk8::AmDatum(Termin, NeuerStart, s, e);
            if (IstTerminImBereich(Tausch, s, e))
                return false;
        }
    }
    if (NeuerStart == 0)
        return false;
    bool ok = false;
    {
        // PruefeTerminAmDatum opens a second TTerminVerschiebung inside this one. That one saves
        // the cleared times and restores them as cleared; the original times return when this
        // outer one ends.
        upk8::TTerminVerschiebung move(Termin->Plan());
        upk8::Entplane(move, Termin);
        upk8::Entplane(move, Tausch);
        QString text;
        ok = PruefeTerminAmDatum(Termin, text, OhneRaeume, true, NeuerStart) == 0;
        // The partner is tried just when the first move has succeeded. By then Termin is cleared
        // again, because the inner test has given its state back.
        if (ok && Tausch)
            ok = PruefeTerminAmDatum(Tausch, text, OhneRaeume, true, TauschStart) == 0;
    }
    return ok;
}

// --- Walking distances and resources ------------------------------------------------

bool HatRaumwechselKonflikt(const TZETTermin* Termin, TZETDay Wochentag, TZETDateTime Start, TZETDateTime Ende,
                            QString& Text)
{
    Text.clear();
    if (!Termin || !upk8::HatWegzeiten(Termin->Plan()))
        return false;
    TMarletDataPtr<TMarletDataList> persons(TMarletDataList::Create(false));
    // What walks are the persons, so rooms, resources and students are left out; the rooms are
    // passed separately below.
    AddTerminPlanobjekte(Termin, persons.get(), ZETOhneRaeume | ZETOhneRessourcen | ZETOhneSchueler);
    TMarletDataPtr<TMarletDataList> before(TMarletDataList::Create(false)), after(TMarletDataList::Create(false));
    upk8::SammleRaumwechsel(persons.get(), Termin->Raeume(), Termin, Wochentag, Start, Ende, before.get(),
                            after.get());
    return before->Count() > 0 || after->Count() > 0;
}

bool GetRaumwechselText(const TZETPlan* Plan, const TZETPlaneintrag* Eintrag, int32_t Woche, QString& Text,
                        TZETDateTime Von, TZETDateTime Bis)
{
    (void)Woche;
    Text.clear();
    if (!Eintrag || !upk8::HatWegzeiten(Plan))
        return false;
    // Takes classes, teachers and rooms from the plan entry and not from its appointment, so a
    // substitution is judged with the people and rooms it really has.
    TMarletDataPtr<TMarletDataList> persons(TMarletDataList::Create(false));
    persons->AddAll(Eintrag->Klassen());
    persons->AddAll(Eintrag->Lehrer());
    TMarletDataPtr<TMarletDataList> before(TMarletDataList::Create(false)), after(TMarletDataList::Create(false));
    upk8::SammleRaumwechsel(persons.get(), Eintrag->Raeume(), Eintrag->Termin(), GetWochentag(Von), Von, Bis,
                            before.get(), after.get());
    // The two parts name the rooms on either side, joined as "davor: ..., danach: ..."; a side
    // without a conflict is left out.
    if (before->Count() > 0)
        Text = QStringLiteral("davor: ") + GetObjektlistenText(before.get(), true);
    if (after->Count() > 0)
        upk8::AddText(Text, QStringLiteral("danach: ") + GetObjektlistenText(after.get(), true));
    return before->Count() > 0 || after->Count() > 0;
}

bool HatRessourcenKonflikt(const TZETTermin* Termin, TMarletDataList* Liste, TZETDateTime Von, TZETDateTime Bis,
                           QStringList* Texte)
{
    // Adds up, by category, what other appointments in the span need and compares this and the
    // lesson's own need with the plan's stock. The sums are kept in the category objects, so each
    // call overwrites the values of the last one.
    const TZETVeranstaltung* lesson = Termin ? Termin->Veranstaltung() : nullptr;
    const TZETRessourcenvorgaben* needs = lesson ? lesson->Ressourcenvorgaben() : nullptr;
    const TZETPlan* plan = Termin ? Termin->Plan() : nullptr;
    if (!needs || needs->Count() == 0 || !plan || !plan->Ressourcen() || plan->Ressourcen()->Count() == 0)
        return false;
    const TZETSchluesselverzeichnis* categories = plan->Verzeichnisse()->Ressourcenkategorien();
    for (int32_t i = 0; categories && i < categories->Count(); ++i) {
        auto* category = dynamic_cast<TZETRessourcenkategorie*>(categories->GetItem(i));
        if (!category)
            continue;
        int32_t count = 0;
        for (int32_t j = 0; j < plan->Ressourcen()->Count(); ++j)
            count += plan->Ressourcen()->GetItem(j)->Kategorie() == category ? 1 : 0;
        // The planned amount must start at 0, or needs counted by an earlier call would be added
        // again.
        category->SetResGeplant(0);
        category->SetResAnzahl(count);
    }
    std::vector<const TZETRessourcenvorgabe*> found;
    // R must have a category, which both places that call this have made sure of. A need is
    // recorded at its first shortage, so its text shows the sum reached at that moment.
    auto report = [&](const TZETRessourcenvorgabe* R) {
        if (std::find(found.begin(), found.end(), R) != found.end())
            return;
        found.push_back(R);
        if (Texte) {
            const TZETRessourcenkategorie* c = R->Kategorie();
            // With a need of 2, 2 planned elsewhere and 3 in stock, this reads "4 benötigt, 3
            // verfügbar".
            Texte->append(GetRessourcenvorgabeText(R) + QStringLiteral(" > ") +
                          platform::ResFormat(upk8::SRessourcenBedarf, int32_t(R->Anzahl()) + c->ResGeplant(),
                                              c->ResAnzahl()));
        }
    };
    bool alone = false;
    for (int32_t i = 0; i < needs->Count(); ++i) {
        const TZETRessourcenvorgabe* r = needs->GetItem(i);
        // More is needed than the plan owns, so no other time could help. The other lessons are
        // then not counted, and the text shows the lesson's own need alone, as the planned amount
        // is still 0.
        if (r->Kategorie() && r->Kategorie()->ResAnzahl() < int32_t(r->Anzahl())) {
            report(r);
            alone = true;
        }
    }
    // Needs of other lessons matter just in categories this lesson uses as well.
    auto required = [needs](const TZETRessourcenkategorie* C) {
        for (int32_t i = 0; i < needs->Count(); ++i)
            if (needs->GetItem(i)->Kategorie() == C)
                return true;
        return false;
    };
    const TZETVeranstaltungsliste* lessons = plan->Veranstaltungen();
    for (int32_t i = 0; !alone && lessons && i < lessons->Count(); ++i) {
        const TZETVeranstaltung* other = lessons->GetItem(i);
        const TZETRessourcenvorgaben* otherNeeds = other->Ressourcenvorgaben();
        if (!otherNeeds || otherNeeds->Count() == 0)
            continue;
        for (int32_t j = 0; other->Termine() && j < other->Termine()->Count(); ++j) {
            const TZETTermin* x = other->Termine()->GetItem(j);
            // The appointment's own need is part of the comparison below, so it must not also be
            // counted as planned.
            if (x == Termin || !x->Scheduled() || !upk8::HatVorkommen(x, Termin, Von, Bis))
                continue;
            for (int32_t k = 0; k < otherNeeds->Count(); ++k) {
                const TZETRessourcenvorgabe* q = otherNeeds->GetItem(k);
                TZETRessourcenkategorie* c = q->Kategorie();
                if (!c || !required(c))
                    continue;
                c->SetResGeplant(c->ResGeplant() + int32_t(q->Anzahl()));
                for (int32_t n = 0; n < needs->Count(); ++n) {
                    const TZETRessourcenvorgabe* r = needs->GetItem(n);
                    // Checked after each addition, so with 3 in stock and a need of 2, one planned
                    // item still fits (3) and the second one causes the report (4).
                    if (r->Kategorie() == c && c->ResAnzahl() < int32_t(r->Anzahl()) + c->ResGeplant())
                        report(r);
                }
            }
        }
    }
    for (const TZETRessourcenvorgabe* r : found)
        upk8::AddEinmal(Liste, r);
    return !found.empty();
}

// --- Collisions of plan entries -----------------------------------------------------

bool IstFreiFuerVertretung(const TZETDataObject* Objekt, const TZETVertretung* Vertretung,
                           const TZETDataObject* Ausnahme, TZETDateTime Von, TZETDateTime Bis)
{
    if (!Objekt)
        return false;
    // An object the substitution reports as missing cannot stand in for itself, even if its time
    // looks free.
    if (Vertretung && upk8::Enthaelt(Vertretung->Fehlend(), Objekt))
        return false;
    if (const auto* room = upk8::As<TZETRaum>(Objekt))
        if (IstRaumNichtVerfuegbar(room, Von, Bis))
            return false;
    // All checks are switched on, so calendar entries, changes and assignments rule the object out
    // too. Ausnahme names what is to be disregarded.
    return !HatZeitkonflikt(Objekt, true, true, Ausnahme, true, Von, Bis);
}

bool FindPlaneintragKollisionen(const TZETPlaneintrag* Eintrag, TMarletDataList* Objekte,
                                TZETPlanEintragListe* Gemeldet, const TZETPlaneintrag* Ausnahme, bool MitAenderungen,
                                bool MitRaeumen, TZETDateTime Von, TZETDateTime Bis)
{
    if (!Eintrag)
        return false;
    // Tests the entry's classes, teachers and, on request, rooms as if it took place from Von to
    // Bis. Without Objekte the first collision ends the search; with it, all colliding objects are
    // collected, and Gemeldet receives the entries they collide with.
    bool found = false;
    auto collides = [&](const TZETDataObject* O) {
        found = true;
        upk8::AddEinmal(Objekte, O);
        return Objekte == nullptr;
    };
    // Ausnahme is an entry whose time is given up: its classes and teachers are free then and are
    // skipped. Rooms are skipped when it has the same appointment as the entry.
    std::vector<std::pair<const TZETPlanobjekt*, bool>> tested; // object, skipped
    for (int32_t i = 0; Eintrag->Klassen() && i < Eintrag->Klassen()->Count(); ++i) {
        const TZETPlanobjekt* k = Eintrag->Klassen()->GetItem(i);
        tested.emplace_back(k, Ausnahme && upk8::Enthaelt(Ausnahme->Klassen(), k));
    }
    for (int32_t i = 0; Eintrag->Lehrer() && i < Eintrag->Lehrer()->Count(); ++i) {
        const TZETPlanobjekt* t = Eintrag->Lehrer()->GetItem(i);
        tested.emplace_back(t, Ausnahme && upk8::Enthaelt(Ausnahme->Lehrer(), t));
    }
    for (int32_t i = 0; MitRaeumen && Eintrag->Raeume() && i < Eintrag->Raeume()->Count(); ++i)
        tested.emplace_back(Eintrag->Raeume()->GetItem(i),
                            Ausnahme && Ausnahme->Termin() && Ausnahme->Termin() == Eintrag->Termin());
    for (const auto& [o, skipped] : tested) {
        if (skipped)
            continue;
        const auto* klasse = upk8::As<TZETKlasse>(o);
        // A blocked time settles the matter for this object, so its plan entries are not looked
        // at. The appointment is passed along for objects other than classes.
        if (FindSperrung(o, TZETDay::zetNoDay, klasse ? nullptr : Eintrag->Termin(), Von, Bis)) {
            if (collides(o))
                return true;
            continue;
        }
        // Entries are compared just for classes in the mode cmClass; for classes in other modes
        // the blocked time above is the only test.
        if (klasse && klasse->Modus() != TZETKlassenmodus::cmClass)
            continue;
        TZETPlanEintragListe built;
        GetPlaneintraege(o, MitAenderungen, false, Von, Bis, &built, Objekte == nullptr, false, false);
        // Runs backwards because an entry may be taken out of the list on the way, which would
        // shift the ones still to come.
        for (int32_t i = built.Count() - 1; i >= 0; --i) {
            const TZETPlaneintrag* x = built.GetItem(i);
            if (!upk8::KollidiertMit(Eintrag, x, o, Von, Bis))
                continue;
            bool reported = false;
            for (int32_t j = 0; Gemeldet && j < Gemeldet->Count() && !reported; ++j) {
                const TZETPlaneintrag* r = Gemeldet->GetItem(j);
                // The same lesson turns up for its class and for its teacher as separately built
                // entries, so sameness is judged by appointment or change and not by the pointer.
                reported = (x->Termin() && r->Termin() == x->Termin()) ||
                           (x->Aenderung() && r->Aenderung() == x->Aenderung());
            }
            if (!reported && Gemeldet)
                Gemeldet->Add(built.Delete(i, false));
            if (collides(o))
                return true;
        }
    }
    // Calendar entries come last and are checked for teachers and rooms, not for classes. The
    // skipped mark is not consulted here, so objects freed by Ausnahme are tested as well.
    for (const auto& [o, skipped] : tested) {
        if (upk8::As<TZETKlasse>(o))
            continue;
        if (HatKalendereintrag(o, nullptr, Von, Bis) && collides(o))
            return true;
    }
    return found;
}

QString GetKonfliktObjekteText(const TZETPlaneintrag* Eintrag, TZETDateTime Von, TZETDateTime Bis)
{
    if (!Eintrag)
        return QString();
    TMarletDataPtr<TMarletDataList> objects(TMarletDataList::Create(false));
    // Missing classes, teachers and rooms are included, so the text can also name someone the
    // change has taken out of the entry.
    upk8::SammlePlaneintragObjekte(Eintrag, objects.get());
    QString text;
    for (int32_t i = 0; i < objects->Count(); ++i) {
        const auto* o = upk8::As<TZETDataObject>(objects->Item(i));
        // The entry's own appointment is the exception; without it, each object would be reported
        // as busy with this entry.
        if (HatZeitkonflikt(o, true, true, Eintrag->Termin(), true, Von, Bis))
            upk8::AddText(text, GetKuerzel(o));
    }
    return text;
}

bool FindVorziehbarePlaneintraege(const TZETDataObject* Klasse, bool StopBeiUnveraendert, const TZETPlaneintrag* P,
                                  TZETPlanEintragListe* Liste, TZETDateTime Von, TZETDateTime Bis,
                                  TZETDateTime SuchVon, TZETDateTime SuchBis)
{
    if (!Klasse || !Liste)
        return false;
    // Fills the caller's list with the entries of the search range and then strikes out those that
    // could not take place from Von to Bis. What is left are the candidates.
    GetPlaneintraege(Klasse, true, false, SuchVon, SuchBis, Liste, false, StopBeiUnveraendert, false);
    const TZETTermin* own = P ? P->Termin() : nullptr;
    // Going backwards keeps the remaining indexes valid after a deletion, and the earlier entries
    // are still there for the comparison below.
    for (int32_t i = Liste->Count() - 1; i >= 0; --i) {
        const TZETPlaneintrag* x = Liste->GetItem(i);
        const TZETTermin* t = x->Termin();
        // The candidate needs an appointment other than that of P and outside its block, teachers
        // who are present at the target time, and a present place that does not already overlap
        // it.
        bool keep = x->Start() >= SuchVon && t && t != own && !IstEinLehrerAbwesend(t->Lehrer(), Von, Bis) &&
                    !upk8::GleicherBlock(t, own) && !ZeitraeumeUeberschneiden(x->Start(), x->Finish(), Von, Bis);
        for (int32_t j = 0; keep && StopBeiUnveraendert && j < i; ++j) {
            const TZETPlaneintrag* earlier = Liste->GetItem(j);
            // Drops a repetition: if the same weekly appointment stands at the same time of day
            // earlier in the list without a change, the later occurrence is not offered as well.
            keep = !(earlier->Termin() == t && !earlier->Aenderung() && earlier->Start() < x->Start() &&
                     GetTageszeit(earlier->Start()) == GetTageszeit(x->Start()));
        }
        // The costliest test runs last and just for entries still kept. P is the exception, so its
        // class and teachers count as free; rooms are not tested.
        keep = keep && !FindPlaneintragKollisionen(x, nullptr, nullptr, P, true, false, Von, Bis);
        if (!keep)
            Liste->Delete(i, Liste->ItemOwner());
    }
    return Liste->Count() > 0;
}
