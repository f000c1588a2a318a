/*
 * Turns absences, moves and swaps into change records of the plan, and resets or deletes such
 * records again. For an absence, the plan entries of its teacher, class or room are built, cut to
 * the time concerned and handed one by one to a step that creates or reuses a change pointing back
 * to the absence. Removal starts from the absence and follows that pointer to its changes, their
 * mirror partners and the absences derived from it. Deleting one change can take another along, so
 * several loops collect pointers first and look each address up in the plan again before using it.
 * Date-times are day numbers whose fraction is the time of day.
 */
#include "plan/uPlaneintraege_Fehlzeitvertretungen.h"

#include <QSet>

#include <algorithm>

#include <cmath>
#include <vector>

#include "foundation/MarletI18n.h"
#include "plan/PlanOptions.h"
#include "plan/uDataUtils.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege.h"

namespace uPlaneintraegeFehlzeitvertretungen_ {

MARLET_RESOURCESTRING(SZeitspanneUnvollstaendig, "Zeitspanne nicht vollständig!");
MARLET_RESOURCESTRING(SZeitspanneZuGross, "Zeitspanne zu groß!");

// Falls back to the global plan for null, for an object of another type and for one without a plan
// of its own. Callers may therefore ask for the plan before they check their argument for null.
TZETPlan* PlanOf(const TZETDataObject* Objekt)
{
    if (const auto* basis = dynamic_cast<const TZETBasisObject*>(Objekt))
        if (basis->Plan())
            return basis->Plan();
    return GetPlan();
}

// The day without its time: 100.75 gives 100. A bare time of day such as 0.75 gives 0, by which
// ErzeugeAufsichtsVertretungen recognises a missing date.
double TagVon(TZETDateTime D)
{
    return std::floor(D);
}

// Compares addresses only: the item may already be gone with a mirror or
// a derived absence.
bool IstInListe(const TMarletDataList* Liste, const void* Item)
{
    for (int32_t i = 0; Liste && Item && i < Liste->Count(); ++i)
        if (static_cast<const void*>(Liste->Item(i)) == Item)
            return true;
    return false;
}

// The check to make before using a collected change again: the pointer is only compared, not
// followed, so it may be stale. Each call scans the whole change list.
bool IstImPlan(const TZETPlan* Plan, const void* Aenderung)
{
    return Plan && IstInListe(Plan->Aenderungen(), Aenderung);
}

bool IstFehlzeitImPlan(const TZETPlan* Plan, const void* Fehlzeit)
{
    return Plan && IstInListe(Plan->Fehlzeiten(), Fehlzeit);
}

// Keeps the plan's change list in start order after a change moved.
void SortiereAenderungen(TZETPlan* Plan)
{
    if (Plan)
        Plan->Aenderungen()->Sort();
}

// Drops the change from the plan; nobody points at it as a mirror any more.
void EntferneAusPlan(TZETAenderung* Aenderung)
{
    // PlanOf reads the change, so the pointer must still be valid here. Loops that hold older
    // pointers ask IstImPlan first.
    TZETPlan* plan = PlanOf(Aenderung);
    if (!IstImPlan(plan, Aenderung))
        return;
    // Several changes may name this one as their mirror, so the whole list is searched instead of
    // just following the change's own link.
    TZETAenderungsliste* list = plan->Aenderungen();
    for (int32_t i = 0; i < list->Count(); ++i)
        if (list->GetItem(i)->SpiegelAenderung() == Aenderung)
            list->GetItem(i)->SetSpiegelAenderung(nullptr);
    Aenderung->SetSpiegelAenderung(nullptr);
    // Comes last, because the change has to be treated as gone once the list has let go of it.
    list->Remove(Aenderung);
}

// Takes the change out of a caller's optional list. It has to run before EntferneAusPlan, while
// the pointer is still valid.
void AusListe(TMarletDataList* Liste, const TZETAenderung* Aenderung)
{
    if (Liste)
        Liste->Remove(Aenderung);
}

// The new record is not in the plan yet. Callers set its appointment and times first and then pass
// it to AddAenderung, so that it enters the list with its final start.
TZETVertretung* NeueVertretung(TZETPlan* Plan)
{
    return NewDataObject<TZETVertretung>(Plan ? static_cast<TMarletDataAbstractObject*>(Plan->Aenderungen())
                                              : nullptr);
}

// The time frame of the first of the entry's classes, teachers and rooms
// whose time frame has a row starting when the entry starts; else the
// plan's own.
const TZETZeitrahmen* EintragZeitrahmen(const TZETPlan* Plan, const TZETPlaneintrag* Eintrag)
{
    // The order decides which time frame wins: classes before teachers before rooms, and within
    // each kind those present before those missing.
    const TMarletDataList* lists[] = {Eintrag->Klassen(),       Eintrag->FehlendeKlassen(), Eintrag->Lehrer(),
                                      Eintrag->FehlendeLehrer(), Eintrag->Raeume(),          Eintrag->FehlendeRaeume()};
    for (const TMarletDataList* list : lists)
        for (int32_t i = 0; list && i < list->Count(); ++i)
            if (const auto* o = dynamic_cast<const TZETStammobjekt*>(list->Item(i)))
                if (const TZETZeitrahmen* z = o->Timeframe())
                    if (FindZeitrahmenzeileByStart(z, Eintrag->Start()) >= 0)
                        return z;
    return Plan ? Plan->Einstellungen()->Zeitrahmen() : nullptr;
}

// A time of day as a start: midnight counts as 0.0 here, while TageszeitEnde turns it into 1.0.
double TageszeitBeginn(TZETDateTime D)
{
    return D - TagVon(D);
}

// A time of day as an end: midnight ends the day.
double TageszeitEnde(TZETDateTime D)
{
    const double t = D - TagVon(D);
    return t <= 0 ? 1.0 : t;
}

// The part of an entry within the times of day Von .. Bis from the cursor
// Ab on: the later start on the entry's day, the earlier end on its end day.
bool Teilstueck(const TZETPlaneintrag* Eintrag, TZETDateTime Von, TZETDateTime Bis, TZETDateTime Ab,
                TZETDateTime& S, TZETDateTime& E)
{
    // Only the times of day of Von, Bis and Ab count, so they may come with or without a date. For
    // an entry 100.25 to 100.5 with Von 0.375, Bis 0.4375 and Ab 100.25 the piece is 100.375 to
    // 100.4375. With Ab at 100.4375 start and end coincide, and there is no piece.
    S = TagVon(Eintrag->Start()) + std::max(TageszeitBeginn(Von), TageszeitBeginn(Ab));
    E = TagVon(Eintrag->Finish()) + std::min(TageszeitEnde(Bis), TageszeitEnde(Eintrag->Finish()));
    return ZETCompareDateTimes(S, E) < 0;
}

// What stays the same for the pieces of one entry: ErzeugeEintragVertretungen fills it once and
// passes it to FehlzeitAenderung for each piece.
struct TErzeugung
{
    TZETPlan* Plan = nullptr;
    TZETFehlzeit* Fehlzeit = nullptr;
    TZETFehlstellengrund Grund = TZETFehlstellengrund::vaKein;
    TZETVertretungsmerkmal Merkmal = TZETVertretungsmerkmal::vmKein;
    // Room changes that substitutions have taken the place of, without duplicates. They stay in
    // the plan until the entry is finished.
    std::vector<TZETAenderung*> Ersetzt;
};

// Makes or adapts the change for one piece of an entry. A room's absence leads to a room change; a
// teacher's or class's absence leads to a substitution, unless the entry is an extra lesson or a
// substitution already covers the time.
void FehlzeitAenderung(TErzeugung& Z, const TZETPlaneintrag* Eintrag, TZETDateTime Von, TZETDateTime Bis)
{
    TZETAenderung* c = Eintrag->Aenderung();
    if (dynamic_cast<TZETRaumfehlzeit*>(Z.Fehlzeit)) {
        // The entry's own change comes first, then a substitution and then a room change found for
        // the appointment at this time. A new record is made only when all three are missing; a
        // change found that is no room change leaves record null, and nothing happens.
        TZETAenderung* vorhanden = c;
        if (!vorhanden)
            vorhanden = FindTerminVertretung(Z.Plan, Eintrag->Termin(), nullptr, nullptr, Von, Bis);
        if (!vorhanden)
            vorhanden = FindTerminRaumaenderung(Z.Plan, Eintrag->Termin(), nullptr, nullptr, Von, Bis);
        TZETRaumaenderung* record = nullptr;
        if (vorhanden)
            record = dynamic_cast<TZETRaumaenderung*>(vorhanden);
        else if (Eintrag->Termin()) {
            record = NewDataObject<TZETRaumaenderung>(Z.Plan->Aenderungen());
            record->SetATermin(Eintrag->Termin());
            record->SetFehlzeit(Z.Fehlzeit);
            record->SetStart(Von);
            record->SetEnde(Bis);
            AddAenderung(record);
        }
        // The type was checked on entering the branch, so the static_cast holds. If the absence
        // names a replacement room, the room change needs no further decision and is finished at
        // once; otherwise its status stays as it is.
        TZETRaum* neuerRaum = static_cast<TZETRaumfehlzeit*>(Z.Fehlzeit)->NeuerRaum();
        if (record && neuerRaum) {
            // A reused record may already hold the room, for example after an earlier run for the
            // same absence.
            if (!record->Neu()->Contains(neuerRaum))
                record->Neu()->Add(neuerRaum);
            record->SetAenderungsstatus(TZETAenderungsStatus::aeFinished);
        }
        return;
    }

    // The appointment of the entry's change takes precedence over the entry's own; the latter is
    // used when there is no change or the change has none.
    TZETTermin* t = c && c->Termin() ? c->Termin() : Eintrag->Termin();
    // An extra lesson is a change itself, so no second record is made. It is reopened as a whole
    // and tied to the absence, even if the piece covers just part of it.
    if (auto* zusatz = dynamic_cast<TZETZusatzunterricht*>(c)) {
        zusatz->SetAenderungsstatus(TZETAenderungsStatus::aeOpen);
        zusatz->SetFehlzeit(Z.Fehlzeit);
        return;
    }
    auto* raumaenderung = dynamic_cast<TZETRaumaenderung*>(c);
    TZETVertretung* record = nullptr;
    // A room change is replaced by a substitution even if another substitution is found for the
    // time. Without a room change, a substitution found for the appointment keeps a second run
    // from adding a duplicate.
    if (raumaenderung || !FindTerminVertretung(Z.Plan, t, nullptr, nullptr, Von, Bis)) {
        // Without an appointment there is nothing a substitution could refer to.
        if (!t)
            return;
        record = NeueVertretung(Z.Plan);
        if (raumaenderung) {
            // The substitution starts as a copy of the room change, so its data carries over. The
            // mirror link belongs to the replaced record, so it is cleared here whatever Assign
            // took over.
            record->Assign(raumaenderung);
            record->SetSpiegelAenderung(nullptr);
            // The pieces of one entry share its room change: an entry split into three units gives
            // three substitutions but one item to remove.
            bool queued = false;
            for (TZETAenderung* e : Z.Ersetzt)
                queued = queued || e == raumaenderung;
            if (!queued)
                Z.Ersetzt.push_back(raumaenderung);
        }
        // These values must follow Assign, which could otherwise overwrite them with those of the
        // room change, and must precede AddAenderung.
        record->SetATermin(t);
        record->SetFehlzeit(Z.Fehlzeit);
        record->SetFehlstellengrund(Z.Grund);
        record->SetVertretungsmerkmal(Z.Merkmal);
        record->SetStart(Von);
        record->SetEnde(Bis);
        AddAenderung(record);
    } else {
        // The time is covered already, so nothing is created. The entry's own change is picked up
        // just for the class rule below and is null if there is none or it is of another kind.
        record = dynamic_cast<TZETVertretung*>(c);
    }
    // If the class itself is missing, nobody has to teach it: the record gets no substitute
    // teacher mark and counts as finished, whether it is new or was there before.
    if (record && dynamic_cast<TZETKlassenfehlzeit*>(Z.Fehlzeit)) {
        record->SetVertretungslehrermerkmal(TZETVertretungslehrermerkmal::vlmKein);
        record->SetAenderungsstatus(TZETAenderungsStatus::aeFinished);
    }
}

// A plan entry list of the object over the absence.
void EintraegeDerFehlzeit(const TZETDataObject* Objekt, const TZETFehlzeit* Fehlzeit, bool MitSchatten,
                          TZETPlanEintragListe& Liste)
{
    // Changes are included, unpublished ones too, so that the entries carry the records that exist
    // already and these can be reused or replaced.
    GetPlaneintraege(Objekt, true, false, Fehlzeit->Start(), Fehlzeit->Ende(), &Liste, false, false, MitSchatten);
}

// Reasons that make sense only together with an absence. EntferneVerwaisteVertretungen uses them
// to find records whose absence is gone.
bool IstFehlzeitGrund(TZETFehlstellengrund G)
{
    return G == TZETFehlstellengrund::vaLehrerFehlzeit || G == TZETFehlstellengrund::vaKlassenFehlzeit ||
           G == TZETFehlstellengrund::vaRaumFehlzeit;
}

// Tests a range of enum values, so it depends on their declaration order: a value inserted between
// these two counts as a mirror reason as well.
bool IstSpiegelGrund(TZETFehlstellengrund G)
{
    return uint8_t(G) >= uint8_t(TZETFehlstellengrund::vaWeggezogen) &&
           uint8_t(G) <= uint8_t(TZETFehlstellengrund::vaTausch);
}

// The changes of the plan that pass the test, collected before any goes.
template <class Test>
std::vector<TZETAenderung*> SammleAenderungen(const TZETPlan* Plan, Test ATest)
{
    // The test runs exactly once for each change, in list order. EntferneFehlzeitAenderungen makes
    // use of this and gathers derived absences inside its test.
    std::vector<TZETAenderung*> result;
    const TZETAenderungsliste* list = Plan ? Plan->Aenderungen() : nullptr;
    for (int32_t i = 0; list && i < list->Count(); ++i)
        if (ATest(list->GetItem(i)))
            result.push_back(list->GetItem(i));
    return result;
}

// Passes the full date-times, not just the times of day, so the day takes part in the comparison.
bool UeberschneidetTageszeit(const TZETPlaneintrag* A, const TZETPlaneintrag* B)
{
    return ZeitraeumeUeberschneiden(A->Start(), A->Finish(), B->Start(), B->Finish());
}

// Lets parallel lessons count once. If entries 0 and 1 cover the same hour, the result is false
// for 0 and true for 1. The earlier entry blocks the later one even if it did not count itself.
bool HatFruehereUeberschneidung(const TZETPlanEintragListe& Liste, int32_t Index)
{
    for (int32_t j = 0; j < Index; ++j)
        if (UeberschneidetTageszeit(Liste.GetItem(j), Liste.GetItem(Index)))
            return true;
    return false;
}

// Another overlapping entry the class attends: one without change, or one
// whose change doesn't leave all its classes absent.
bool HatAndereStunde(const TZETPlanEintragListe& Liste, int32_t Index)
{
    const TZETPlaneintrag* e = Liste.GetItem(Index);
    // Looks at entries before and after Index, unlike HatFruehereUeberschneidung, because here it
    // matters whether there is another lesson at all and not which one comes first.
    for (int32_t j = 0; j < Liste.Count(); ++j) {
        const TZETPlaneintrag* o = Liste.GetItem(j);
        if (j == Index || !UeberschneidetTageszeit(o, e))
            continue;
        if (!o->Aenderung() || !PlaneintragKlassenFehlen(o, nullptr))
            return true;
    }
    return false;
}

// The lessons of the entry's appointment within Von .. Bis by times of day.
float AusfallLektionen(const TZETPlan* Plan, const TZETPlaneintrag* Eintrag, TZETDateTime Von, TZETDateTime Bis)
{
    // Overlap by times of day; a span ending at midnight runs to the end of its day.
    TZETDateTime s = 0, e = 0;
    // Von and Bis may lie days apart, since just their times of day limit the entry: 100.0 and
    // 107.0 become 0.0 and 1.0, so a lesson on day 103 counts in full. An empty piece gives 0
    // lessons.
    if (!Teilstueck(Eintrag, Von, Bis, Eintrag->Start(), s, e))
        return 0;
    return GetTerminAnteilLektionen(Plan, Eintrag->Termin(), GetPlaneintragZeitrahmen(Eintrag), s, e);
}

// Entries without appointment, course or subject don't count as cancelled lessons, nor do subjects
// flagged as exempt.
bool HatAusfallFach(const TZETPlaneintrag* Eintrag)
{
    const TZETVeranstaltung* v = Eintrag->Termin() ? Eintrag->Termin()->Veranstaltung() : nullptr;
    return v && v->Fach() && !v->Fach()->KeineAusfallstunde();
}

} // namespace uPlaneintraegeFehlzeitvertretungen_

namespace upfv = uPlaneintraegeFehlzeitvertretungen_;

// --- Creating from absences ---------------------------------------------------

void ErzeugeFehlzeitVertretungen(TZETFehlzeit* Fehlzeit, bool Entfall, bool Teilen, const TZETDataObject* Objekt,
                                 const TZETVeranstaltung* Veranstaltung, QStringList* Meldungen)
{
    // Selects the builder by the type of the absence; null or another type does nothing. Only a
    // teacher's absence also concerns supervisions, and Entfall, Objekt, Veranstaltung and
    // Meldungen have an effect in that branch alone.
    if (dynamic_cast<TZETLehrerfehlzeit*>(Fehlzeit)) {
        ErzeugeLehrerFehlzeitVertretungen(Fehlzeit, Entfall, Teilen, Objekt, Veranstaltung);
        ErzeugeAufsichtsVertretungen(upfv::PlanOf(Fehlzeit), Fehlzeit, Entfall, Meldungen);
    } else if (dynamic_cast<TZETRaumfehlzeit*>(Fehlzeit)) {
        ErzeugeRaumFehlzeitVertretungen(Fehlzeit, Teilen);
    } else if (dynamic_cast<TZETKlassenfehlzeit*>(Fehlzeit)) {
        ErzeugeKlassenFehlzeitVertretungen(Fehlzeit, Teilen);
    }
}

int32_t ErzeugeAlleFehlzeitVertretungen(TZETPlan* Plan, bool Teilen, TZETDateTime Ab, QStringList* Meldungen)
{
    if (!Plan)
        return 0;
    // The changes present beforehand are remembered because comparing list sizes would miscount: a
    // run that adds three substitutions and removes one replaced room change grows the list by
    // two, but three are new.
    QSet<const TZETAenderung*> vorher;
    for (int32_t i = 0; i < Plan->Aenderungen()->Count(); ++i)
        vorher.insert(Plan->Aenderungen()->GetItem(i));
    // One day past the end of validity, so that the last valid day still lies within the range.
    const TZETDateTime bis = Plan->Einstellungen()->GueltigBis() + 1;
    std::vector<TZETFehlzeit*> absences;
    for (int32_t i = 0; i < Plan->Fehlzeiten()->Count(); ++i) {
        TZETFehlzeit* f = Plan->Fehlzeiten()->GetItem(i);
        if (TageUeberschneiden(f->Start(), f->Ende(), Ab, bis))
            absences.push_back(f);
    }
    for (TZETFehlzeit* f : absences)
        ErzeugeFehlzeitVertretungen(f, false, Teilen, nullptr, nullptr, Meldungen);
    int32_t added = 0;
    for (int32_t i = 0; i < Plan->Aenderungen()->Count(); ++i)
        if (!vorher.contains(Plan->Aenderungen()->GetItem(i)))
            ++added;
    return added;
}

void ErzeugeLehrerFehlzeitVertretungen(TZETFehlzeit* Fehlzeit, bool Entfall, bool Teilen,
                                       const TZETDataObject* Objekt, const TZETVeranstaltung* Veranstaltung)
{
    auto* absence = dynamic_cast<TZETLehrerfehlzeit*>(Fehlzeit);
    if (!absence || !absence->Lehrer())
        return;
    TZETPlanEintragListe entries;
    upfv::EintraegeDerFehlzeit(absence->Lehrer(), absence, true, entries);
    // With Entfall the lessons are marked as cancelled from the start; otherwise the mark stays
    // empty and the substitution is still to be decided.
    const TZETVertretungsmerkmal mark = Entfall ? TZETVertretungsmerkmal::vmFaelltAus : TZETVertretungsmerkmal::vmKein;
    for (int32_t i = 0; i < entries.Count(); ++i) {
        const TZETPlaneintrag* e = entries.GetItem(i);
        // Extra lessons skip the filters below, since they are handled through their change and
        // need no appointment.
        if (!dynamic_cast<TZETZusatzunterricht*>(e->Aenderung())) {
            const TZETTermin* t = e->Termin();
            if (!t)
                continue;
            // Lessons of the given course are left out.
            if (Veranstaltung && t->Veranstaltung() == Veranstaltung)
                continue;
            // A lesson of the given object is left out only if it has at most one class. A lesson
            // shared by several classes concerns others too and still gets its record.
            if (Objekt && TerminBetrifftPlanobjekt(t, Objekt) && (!t->Klassen() || t->Klassen()->Count() <= 1))
                continue;
        }
        ErzeugeEintragVertretungen(e, absence, Teilen, TZETFehlstellengrund::vaLehrerFehlzeit, mark);
    }
}

void ErzeugeKlassenFehlzeitVertretungen(TZETFehlzeit* Fehlzeit, bool Teilen)
{
    auto* absence = dynamic_cast<TZETKlassenfehlzeit*>(Fehlzeit);
    if (!absence || !absence->Klasse())
        return;
    TZETPlanEintragListe entries;
    // The class's lessons in its absence are shadow entries of the class
    // (they don't take place for it): they are the ones that need records.
    upfv::EintraegeDerFehlzeit(absence->Klasse(), absence, true, entries);
    for (int32_t i = 0; i < entries.Count(); ++i) {
        const TZETPlaneintrag* e = entries.GetItem(i);
        if (!e->Termin())
            continue;
        // An absence limited to one course leaves the class's other lessons alone; without a
        // course all its lessons with an appointment are taken.
        if (absence->Kurs() && !SameKurs(absence->Kurs(), e->Termin()->Veranstaltung()))
            continue;
        ErzeugeEintragVertretungen(e, absence, Teilen, TZETFehlstellengrund::vaKlassenFehlzeit,
                                   TZETVertretungsmerkmal::vmKlasseFehlt);
    }
}

void ErzeugeRaumFehlzeitVertretungen(TZETFehlzeit* Fehlzeit, bool Teilen)
{
    auto* absence = dynamic_cast<TZETRaumfehlzeit*>(Fehlzeit);
    if (!absence || !absence->Raum())
        return;
    TZETPlanEintragListe entries;
    upfv::EintraegeDerFehlzeit(absence->Raum(), absence, true, entries);
    for (int32_t i = 0; i < entries.Count(); ++i)
        if (entries.GetItem(i)->Termin())
            ErzeugeEintragVertretungen(entries.GetItem(i), absence, Teilen, TZETFehlstellengrund::vaRaumFehlzeit,
                                       TZETVertretungsmerkmal::vmKein);
}

// Cuts one entry to the absence and passes on a single piece or, with Teilen, one piece per unit
// of the time frame. Replaced room changes are removed at the end.
void ErzeugeEintragVertretungen(const TZETPlaneintrag* Planeintrag, TZETFehlzeit* Fehlzeit, bool Teilen,
                                TZETFehlstellengrund Grund, TZETVertretungsmerkmal Merkmal)
{
    if (!Planeintrag || !Fehlzeit)
        return;
    upfv::TErzeugung z;
    z.Plan = upfv::PlanOf(Fehlzeit);
    if (!z.Plan)
        return;
    z.Fehlzeit = Fehlzeit;
    z.Grund = Grund;
    z.Merkmal = Merkmal;
    const TZETZeitrahmen* frame = upfv::EintragZeitrahmen(z.Plan, Planeintrag);
    TZETDateTime s = 0, e = 0;
    // s and e receive the part of the absence that falls into the entry; without an overlap
    // nothing is created.
    if (!GetFehlzeitSchnitt(Fehlzeit, s, e, Planeintrag->Start(), Planeintrag->Finish()))
        return;
    if (Teilen) {
        // The starting values describe an empty range, so the loop does not run if no units are
        // found.
        int32_t u1 = 0, u2 = -1;
        GetZeitrahmenBereich(frame, u1, u2, s, e);
        // The cursor keeps pieces from overlapping: each one starts at the end of the previous
        // piece at the earliest. For an entry 100.25 to 100.5 and the units 0.25 to 0.375 and
        // 0.375 to 0.5 the pieces are 100.25 to 100.375 and 100.375 to 100.5. The absence just
        // selects the units; a selected unit is limited by the entry and the cursor, not by s and
        // e.
        TZETDateTime c = Planeintrag->Start();
        for (int32_t u = u1; u <= u2; ++u) {
            TZETTime us = 0, ue = 0;
            if (!GetEinheitZeiten(frame, u, us, ue))
                continue;
            TZETDateTime ps = 0, pe = 0;
            if (!upfv::Teilstueck(Planeintrag, us, ue, c, ps, pe))
                continue;
            upfv::FehlzeitAenderung(z, Planeintrag, ps, pe);
            // Moves on only after a piece was made; skipped units leave the cursor where it is.
            c = pe;
        }
    } else {
        // Unsplit, there is a single piece, limited by the overlap of absence and entry.
        TZETDateTime ps = 0, pe = 0;
        if (upfv::Teilstueck(Planeintrag, s, e, Planeintrag->Start(), ps, pe))
            upfv::FehlzeitAenderung(z, Planeintrag, ps, pe);
    }
    // Waits until the pieces are done, because each of them copies from the old room change
    // through the entry, which still points to it.
    for (TZETAenderung* replaced : z.Ersetzt) {
        HebeVertretungAuf(replaced, nullptr, nullptr);
        upfv::EntferneAusPlan(replaced);
    }
}

// Makes a supervision change for each day on which the teacher's absence hits one of the teacher's
// supervisions. False means unusable input or time span; true does not say that a record was made.
bool ErzeugeAufsichtsVertretungen(TZETPlan* Plan, TZETFehlzeit* Fehlzeit, bool KeineVertretung,
                                  QStringList* Meldungen)
{
    auto* absence = dynamic_cast<TZETLehrerfehlzeit*>(Fehlzeit);
    if (!Plan || !absence || !absence->Lehrer())
        return false;
    // Day 0 means a time without a date, and the day loop below needs real dates.
    if (upfv::TagVon(absence->Start()) == 0 || upfv::TagVon(absence->Ende()) == 0) {
        if (Meldungen)
            Meldungen->append(platform::ResStr(upfv::SZeitspanneUnvollstaendig));
        return false;
    }
    // Counts whole days: 100.0 to 102.9 gives 2 and is accepted, 100.0 to 103.0 gives 3 and is
    // refused.
    if (std::trunc(std::fabs(absence->Ende() - absence->Start())) >= 3) {
        if (Meldungen)
            Meldungen->append(platform::ResStr(upfv::SZeitspanneZuGross));
        return false;
    }
    const TZETAufsichtsliste* supervisions = absence->Lehrer()->Aufsichten();
    for (int32_t i = 0; supervisions && i < supervisions->Count(); ++i) {
        TZETAufsicht* a = supervisions->GetItem(i);
        // Skips a supervision that does not take place in the span at all, before going through
        // the days.
        if (!FindetTerminStatt(a, absence->Start(), absence->Ende()))
            continue;
        // After the first round d stands at the supervision's start on the next day, so the loop
        // ends once that start reaches the absence's end. For an absence 100.5 to 102.25 and a
        // supervision at 0.375, day 100 is visited but lies before the absence, day 101 is hit,
        // and 102.375 ends the loop.
        for (TZETDateTime d = absence->Start(); d < absence->Ende();) {
            const TZETDateTime von = upfv::TagVon(d) + upfv::TageszeitBeginn(a->Start());
            const TZETDateTime bis = upfv::TagVon(d) + upfv::TageszeitBeginn(a->Ende());
            // Only the supervisions the absence actually reaches.
            if (ZeitraeumeUeberschneiden(von, bis, absence->Start(), absence->Ende()) &&
                FindetTerminStatt(a, von, bis) && !IstUnterrichtsfrei(Plan, absence->Lehrer(), von, bis) &&
                !FindAufsichtsVertretung(Plan, nullptr, a, von, bis)) {
                // Reached only if the supervision takes place on that day, the time is not
                // lesson-free for the teacher and no record exists for it yet. Repeating the call
                // therefore adds no duplicates.
                auto* v = NewDataObject<TZETAufsichtsVertretung>(Plan->Aenderungen());
                v->SetATermin(a);
                v->SetStart(von);
                v->SetEnde(bis);
                v->SetFehlzeit(absence);
                v->SetKeineVertretung(KeineVertretung);
                AddAenderung(v);
            }
            d = von + 1;
        }
    }
    return true;
}

// Makes a bare substitution with just appointment and times; reason, absence and marks are left to
// the caller. The result is already in the plan. Null comes back without an appointment or a plan.
TZETVertretung* ErzeugeVertretung(TZETTermin* Termin, TZETDateTime Von, TZETDateTime Bis)
{
    if (!Termin)
        return nullptr;
    TZETPlan* plan = upfv::PlanOf(Termin);
    if (!plan)
        return nullptr;
    TZETVertretung* v = upfv::NeueVertretung(plan);
    v->SetATermin(Termin);
    v->SetStart(Von);
    v->SetEnde(Bis);
    AddAenderung(v);
    return v;
}

// --- Moves and swaps ----------------------------------------------------------

void ErzeugeVerlegung(TZETPlan* Plan, TZETVertretung* Aenderung, TZETTermin* VerlegterTermin, TZETTermin* Termin,
                      TZETDateTime AltBeginn, TZETDateTime AltEnde, TZETDateTime NeuBeginn, TZETDateTime NeuEnde,
                      TZETVertretung*& Ziel, TZETVertretung*& Quelle, TZETVertretungslehrermerkmal Lehrermerkmal,
                      TZETRaum* Raum, bool Tausch, bool TauschLehrer, bool TauschRaum)
{
    // A move is a pair of records. Ziel stands at the new time and points to the moved appointment
    // and its old start; Quelle stands at the old time and points to the new start. For a lesson
    // moved from 100.375 to 102.5, Ziel starts at 102.5 with the date 100.375, and Quelle the
    // other way round. Both stay null without a plan.
    Ziel = nullptr;
    Quelle = nullptr;
    if (!Plan)
        return;
    // A given change is reused as the target and, unless this is a swap, keeps its own reason. It
    // also receives Termin as its appointment, which a newly made target does not.
    Ziel = Aenderung;
    if (!Ziel) {
        Ziel = upfv::NeueVertretung(Plan);
        Ziel->SetFehlstellengrund(TZETFehlstellengrund::vaVerschoben);
    }
    Ziel->SetStart(NeuBeginn);
    Ziel->SetEnde(NeuEnde);
    if (Aenderung)
        Ziel->SetATermin(Termin);
    Ziel->SetNeuesTerminDatum(AltBeginn);
    Ziel->SetNeuerTermin(VerlegterTermin);
    // The room is noted as new only if the moved appointment does not have it already and the
    // reused change does not list it yet.
    if (Raum && !(VerlegterTermin && VerlegterTermin->Raeume() && VerlegterTermin->Raeume()->Contains(Raum)) &&
        !Ziel->Neu()->Contains(Raum))
        Ziel->Neu()->Add(Raum);
    Ziel->SetVertretungsmerkmal(TZETVertretungsmerkmal::vmVorgezogen);
    Ziel->SetVertretungslehrermerkmal(Lehrermerkmal);
    Ziel->SetFuellen(false);
    Ziel->SetAenderungsstatus(TZETAenderungsStatus::aeFinished);
    if (Tausch) {
        Ziel->SetFehlstellengrund(TZETFehlstellengrund::vaTausch);
        Ziel->SetTauschTermin(Termin);
        Ziel->SetTauschTerminLehrer(TauschLehrer);
        Ziel->SetTauschTerminRaum(TauschRaum);
    } else {
        // Without a swap the caller's two flags are ignored: the teacher flag is set, and the room
        // flag is set only if no room was given, because a given room is dealt with through Neu
        // above.
        Ziel->SetTauschTerminLehrer(true);
        Ziel->SetTauschTerminRaum(Raum == nullptr);
    }

    Quelle = upfv::NeueVertretung(Plan);
    Quelle->SetATermin(VerlegterTermin);
    Quelle->SetStart(AltBeginn);
    Quelle->SetEnde(AltEnde);
    Quelle->SetNeuesTerminDatum(NeuBeginn);
    if (Tausch) {
        Quelle->SetFehlstellengrund(TZETFehlstellengrund::vaTausch);
        Quelle->SetTauschTermin(Termin);
        Quelle->SetTauschTerminLehrer(TauschLehrer);
        Quelle->SetTauschTerminRaum(TauschRaum);
    } else {
        Quelle->SetFehlstellengrund(TZETFehlstellengrund::vaWeggezogen);
    }
    Quelle->SetVertretungsmerkmal(TZETVertretungsmerkmal::vmWeggezogen);
    Quelle->SetVertretungslehrermerkmal(TZETVertretungslehrermerkmal::vlmKein);
    Quelle->SetFuellen(false);
    Quelle->SetAenderungsstatus(TZETAenderungsStatus::aeFinished);

    // Each half must know the other: undoing or deleting one finds its partner through these
    // links.
    Ziel->SetSpiegelAenderung(Quelle);
    Quelle->SetSpiegelAenderung(Ziel);
    // A reused change may already be in the list and has just received a new start, so its place
    // there can be wrong.
    if (Aenderung)
        upfv::SortiereAenderungen(Plan);
    AddAenderung(Ziel);
    AddAenderung(Quelle);
}

// Makes one half of an exchange of teacher or room. The lesson stays at its own time and points to
// the other appointment and its start. The mirror link is not set here; ErzeugeTausch adds it once
// both halves exist.
TZETVertretung* ErzeugeTauschVertretung(TZETPlan* Plan, TZETTermin* Termin, TZETDateTime Beginn, TZETDateTime Ende,
                                        TZETTermin* NeuerTermin, TZETDateTime NeuesTerminDatum, bool TauschLehrer,
                                        bool TauschRaum)
{
    if (!Plan)
        return nullptr;
    TZETVertretung* v = upfv::NeueVertretung(Plan);
    v->SetATermin(Termin);
    v->SetStart(Beginn);
    v->SetEnde(Ende);
    v->SetNeuerTermin(NeuerTermin);
    v->SetNeuesTerminDatum(NeuesTerminDatum);
    v->SetTauschTerminLehrer(TauschLehrer);
    v->SetTauschTerminRaum(TauschRaum);
    v->SetFuellen(false);
    v->SetVertretungsmerkmal(TZETVertretungsmerkmal::vmLehrerRaumTausch);
    v->SetFehlstellengrund(TZETFehlstellengrund::vaLehrerRaumTausch);
    v->SetAenderungsstatus(TZETAenderungsStatus::aeFinished);
    AddAenderung(v);
    return v;
}

// Makes the two halves crosswise. With lesson 1 at 100.375 and lesson 2 at 101.5, the first record
// starts at 100.375 and points to 101.5, the second starts at 101.5 and points to 100.375. The
// second one can be reached from the result through its mirror link.
TZETVertretung* ErzeugeTausch(TZETPlan* Plan, TZETTermin* Termin1, TZETTermin* Termin2, TZETDateTime Beginn1,
                              TZETDateTime Ende1, TZETDateTime Beginn2, TZETDateTime Ende2, bool TauschLehrer,
                              bool TauschRaum)
{
    TZETVertretung* first =
        ErzeugeTauschVertretung(Plan, Termin1, Beginn1, Ende1, Termin2, Beginn2, TauschLehrer, TauschRaum);
    TZETVertretung* second =
        ErzeugeTauschVertretung(Plan, Termin2, Beginn2, Ende2, Termin1, Beginn1, TauschLehrer, TauschRaum);
    if (first && second) {
        first->SetSpiegelAenderung(second);
        second->SetSpiegelAenderung(first);
    }
    return first;
}

void VerschiebeTermin(TZETTermin* Termin, TZETDateTime NeuerStart, TZETDateTime NeuesEnde, QStringList* Meldungen)
{
    if (!Termin)
        return;
    // The stored times are read before the setters overwrite them; comparing them at the end
    // decides whether the substitution has to be renewed.
    const TZETTime altStart = Termin->StoredStart();
    const TZETTime altEnde = Termin->StoredEnde();
    // A recurring appointment keeps a weekday and times of day, and the weekday comes from the new
    // start alone. A single appointment keeps the full date-times.
    if (Termin->Reoccur()) {
        Termin->SetWochentag(GetWochentag(NeuerStart));
        Termin->SetStart(GetTageszeit(NeuerStart));
        Termin->SetEnde(GetTageszeit(NeuesEnde));
    } else {
        Termin->SetStart(NeuerStart);
        Termin->SetEnde(NeuesEnde);
    }
    Termin->Sort();
    if (Termin->StoredStart() != altStart || Termin->StoredEnde() != altEnde)
        ErneuereTerminVertretung(Termin, Meldungen);
}

// --- Undoing and deleting -----------------------------------------------------

void SetzeAenderungZurueck(TZETAenderung* Aenderung)
{
    if (!Aenderung)
        return;
    // Returns the change to the open state without removing it. Appointment, times, absence,
    // reason and mirror link stay, so it can be worked on again.
    Aenderung->Neu()->Clear();
    if (auto* v = dynamic_cast<TZETVertretung*>(Aenderung)) {
        v->SetVertretungslehrermerkmal(TZETVertretungslehrermerkmal::vlmKein);
        v->SetVertretungsmerkmal(TZETVertretungsmerkmal::vmKein);
        v->SetVertretungsqualitaet(nullptr);
        v->SetVertretungslehrerart(nullptr);
    } else if (auto* a = dynamic_cast<TZETAufsichtsVertretung*>(Aenderung)) {
        a->SetKeineVertretung(false);
    } else if (auto* r = dynamic_cast<TZETRaumaenderung*>(Aenderung)) {
        r->SetEntfaellt(false);
    }
    Aenderung->SetInformation(QString());
    Aenderung->SetBemerkung(QString());
    Aenderung->SetMitteilung(QString());
    Aenderung->SetVertretungsentfall(nullptr);
    Aenderung->SetVerrechneteStd(0);
    Aenderung->SetAenderungsstatus(TZETAenderungsStatus::aeOpen);
}

void SetzeVertretungZurueck(TZETVertretung* Vertretung, const TZETDataObject* Objekt)
{
    if (!Vertretung)
        return;
    SetzeAenderungZurueck(Vertretung);
    // If the undo comes from a class, teacher or room, the new subject is kept; it is cleared only
    // for a subject or when no object is given.
    if (!Objekt || dynamic_cast<const TZETFach*>(Objekt))
        Vertretung->SetNeuesFach(nullptr);
    Vertretung->SetNeuerTermin(nullptr);
    Vertretung->SetNeuesTerminDatum(0);
    Vertretung->SetVertretungsentfall(nullptr);
    Vertretung->SetVertretungsmerkmal(TZETVertretungsmerkmal::vmKein);
    Vertretung->SetVertretungslehrermerkmal(TZETVertretungslehrermerkmal::vlmKein);
    Vertretung->SetVerrechneteStd(0);
    Vertretung->SetAenderungsstatus(TZETAenderungsStatus::aeOpen);
    // The reason decides what else has to go. A vaFehlstelle record gives up its appointment, and
    // a moved-away lesson no longer counts as moved. Other reasons, such as an absence, remain.
    if (Vertretung->Fehlstellengrund() == TZETFehlstellengrund::vaFehlstelle)
        Vertretung->SetATermin(nullptr);
    else if (Vertretung->Fehlstellengrund() == TZETFehlstellengrund::vaWeggezogen)
        Vertretung->SetFehlstellengrund(TZETFehlstellengrund::vaKein);
}

void EntferneSpiegelVertretungen(TZETVertretung* Vertretung, TMarletDataList* Liste)
{
    if (!Vertretung)
        return;
    // Only changes that point to this one and carry a mirror reason are deleted. A partner this
    // change points to, but which does not meet both conditions, stays for
    // HebeVertretungUndSpiegelAuf to reset.
    const std::vector<TZETAenderung*> mirrors =
        upfv::SammleAenderungen(upfv::PlanOf(Vertretung), [Vertretung](const TZETAenderung* c) {
            const auto* v = dynamic_cast<const TZETVertretung*>(c);
            return v && v != Vertretung && v->SpiegelAenderung() == Vertretung &&
                   upfv::IstSpiegelGrund(v->Fehlstellengrund());
        });
    for (TZETAenderung* m : mirrors) {
        // The links go before the change does, on both sides.
        m->SetSpiegelAenderung(nullptr);
        if (Vertretung->SpiegelAenderung() == m)
            Vertretung->SetSpiegelAenderung(nullptr);
        upfv::AusListe(Liste, m);
        upfv::EntferneAusPlan(m);
    }
}

void HebeVertretungUndSpiegelAuf(TZETVertretung* Vertretung, const TZETDataObject* Objekt, TMarletDataList* Liste)
{
    if (!Vertretung)
        return;
    // Dependent mirrors are deleted first; what is then left as partner is only reset. If the
    // target of a move is undone, its source record points to it with a mirror reason and is
    // therefore deleted.
    EntferneSpiegelVertretungen(Vertretung, Liste);
    if (Vertretung->Fehlstellengrund() != TZETFehlstellengrund::vaFehlstelle) {
        // The links are cut on both sides before the partner is reset. For a vaFehlstelle record
        // the partner is left alone, and just the record's own link is cleared at the end.
        if (TZETAenderung* mirror = Vertretung->SpiegelAenderung()) {
            if (mirror->SpiegelAenderung() == Vertretung)
                mirror->SetSpiegelAenderung(nullptr);
            Vertretung->SetSpiegelAenderung(nullptr);
            if (auto* v = dynamic_cast<TZETVertretung*>(mirror))
                SetzeVertretungZurueck(v, Objekt);
        }
    }
    SetzeVertretungZurueck(Vertretung, Objekt);
    Vertretung->SetSpiegelAenderung(nullptr);
}

// The change itself stays in the plan, reopened; only mirror partners may be deleted on the way.
void VertretungAufheben(TZETAenderung* Aenderung, const TZETDataObject* Objekt, TMarletDataList* Liste)
{
    if (!Aenderung)
        return;
    if (auto* v = dynamic_cast<TZETVertretung*>(Aenderung))
        HebeVertretungUndSpiegelAuf(v, Objekt, Liste);
    else
        SetzeAenderungZurueck(Aenderung);
}

// Without an object, a new subject is cleared as well.
void VertretungZuruecksetzen(TZETAenderung* Aenderung)
{
    VertretungAufheben(Aenderung, nullptr, nullptr);
}

void LoescheVertretung(TZETAenderung* Aenderung)
{
    if (!Aenderung)
        return;
    // The undo comes first because it needs the links to the mirrors, which EntferneAusPlan cuts.
    // Afterwards the change, and possibly a mirror with it, is gone, so callers must not use older
    // pointers without checking them.
    VertretungAufheben(Aenderung, nullptr, nullptr);
    upfv::EntferneAusPlan(Aenderung);
}

void HebeVertretungAuf(TZETAenderung* Aenderung, const TZETDataObject* Objekt, TMarletDataList* Liste)
{
    if (!Aenderung)
        return;
    // Decides between deleting and reopening. Deleted are vaFehlstelle records that are still
    // open, and moves and swaps that don't carry vmVorgezogen. The source of a move, marked
    // vmWeggezogen, thus disappears, while its target is reopened and stays.
    bool loeschen = false;
    if (const auto* v = dynamic_cast<const TZETVertretung*>(Aenderung)) {
        const TZETFehlstellengrund g = v->Fehlstellengrund();
        loeschen = (g == TZETFehlstellengrund::vaFehlstelle && IstOffeneAenderung(v, nullptr)) ||
                   ((g == TZETFehlstellengrund::vaWeggezogen || g == TZETFehlstellengrund::vaLehrerRaumTausch ||
                     g == TZETFehlstellengrund::vaTausch) &&
                    v->Vertretungsmerkmal() != TZETVertretungsmerkmal::vmVorgezogen);
    }
    if (loeschen) {
        upfv::AusListe(Liste, Aenderung);
        LoescheVertretung(Aenderung);
    } else {
        VertretungAufheben(Aenderung, Objekt, Liste);
    }
}

void LoescheTerminVertretungen(const TZETTermin* Termin)
{
    if (!Termin)
        return;
    const TZETPlan* plan = upfv::PlanOf(Termin);
    // Each round removes the change found; the bound only guards the loop.
    for (int32_t rounds = plan ? plan->Aenderungen()->Count() : 0; rounds >= 0; --rounds) {
        // A change that is found but not in the plan would not be removed and would turn up again
        // in the next round, so the loop stops there.
        TZETAenderung* c = FindTerminAenderung(Termin);
        if (!c || !upfv::IstImPlan(plan, c))
            break;
        LoescheVertretung(c);
    }
}

void ErneuereTerminVertretung(const TZETTermin* Termin, QStringList* Meldungen)
{
    TZETAenderung* c = FindTerminAenderung(Termin);
    if (!c)
        return;
    // Read before the deletion, since the change is gone afterwards. The absence then builds its
    // records anew at the appointment's present time; a change without an absence is deleted and
    // not replaced.
    TZETFehlzeit* absence = c->Fehlzeit();
    LoescheVertretung(c);
    if (absence)
        ErzeugeFehlzeitVertretungen(absence, false, platform::PlanOptions()->SplitLessonBlock(), nullptr, nullptr, Meldungen);
}

void LoescheAenderungenAusListe(const QList<std::pair<QString, TZETAenderung*>>& Liste)
{
    // The plan is taken before anything goes: a deletion may take a later
    // item of the list along as its mirror.
    const TZETPlan* plan = nullptr;
    for (const auto& item : Liste)
        if (!plan && item.second)
            plan = upfv::PlanOf(item.second);
    // Null items and those already gone with a mirror fail the address check and are skipped.
    for (const auto& item : Liste)
        if (upfv::IstImPlan(plan, item.second))
            LoescheVertretung(item.second);
}

void EntferneVerwaisteVertretungen(TZETPlan* Plan)
{
    // Finds substitutions whose reason names an absence although they are no longer tied to one.
    const std::vector<TZETAenderung*> orphans = upfv::SammleAenderungen(Plan, [](const TZETAenderung* c) {
        const auto* v = dynamic_cast<const TZETVertretung*>(c);
        return v && !v->Fehlzeit() && upfv::IstFehlzeitGrund(v->Fehlstellengrund());
    });
    for (TZETAenderung* c : orphans)
        if (upfv::IstImPlan(Plan, c))
            LoescheVertretung(c);
}

// --- Removing what an absence produced ----------------------------------------

int32_t EntferneFehlzeitAenderungen(TZETFehlzeit* Fehlzeit, int32_t& Konflikte)
{
    // Deletes the changes tied to the absence and then the teacher absences derived from a class
    // absence. The result includes the changes removed with the derived absences; Konflikte does
    // not include their conflicts, because EntferneFehlzeit discards that number.
    Konflikte = 0;
    if (!Fehlzeit)
        return 0;
    TZETPlan* plan = upfv::PlanOf(Fehlzeit);
    std::vector<TZETFehlzeit*> derived;
    const std::vector<TZETAenderung*> changes = upfv::SammleAenderungen(plan, [&](const TZETAenderung* c) {
        // Notes derived teacher absences in passing. Several substitutions can belong to the same
        // one, hence the search before it is added.
        if (dynamic_cast<const TZETVertretung*>(c))
            if (auto* t = dynamic_cast<TZETLehrerfehlzeit*>(c->Fehlzeit()))
                if (t->KlassenFehlzeit() == Fehlzeit && std::find(derived.begin(), derived.end(), t) == derived.end())
                    derived.push_back(t);
        const bool kind = dynamic_cast<const TZETVertretung*>(c) || dynamic_cast<const TZETRaumaenderung*>(c) ||
                          dynamic_cast<const TZETAufsichtsVertretung*>(c) ||
                          dynamic_cast<const TZETZusatzunterricht*>(c);
        return kind && c->Fehlzeit() == Fehlzeit;
    });
    int32_t removed = 0;
    for (TZETAenderung* c : changes) {
        // An earlier deletion may have taken this one along as its mirror.
        if (!upfv::IstImPlan(plan, c))
            continue;
        // Must come before the deletion, because it reads the appointment and times of the change.
        if (dynamic_cast<TZETVertretung*>(c))
            Konflikte += MarkiereVertretungskonflikte(c);
        LoescheVertretung(c);
        ++removed;
    }
    for (TZETFehlzeit* f : derived)
        if (upfv::IstFehlzeitImPlan(plan, f))
            removed += EntferneFehlzeit(f);
    return removed;
}

int32_t EntferneFehlzeitFolgen(TZETFehlzeit* Fehlzeit, int32_t& Konflikte)
{
    Konflikte = 0;
    if (dynamic_cast<TZETKlassenfehlzeit*>(Fehlzeit)) {
        // The sum mixes credits and changes. The last step catches derived absences without a
        // substitution, which EntferneFehlzeitAenderungen cannot find through the change list.
        int32_t n = EntferneKlassenFehlzeitAnrechnungen(Fehlzeit);
        n += EntferneFehlzeitAenderungen(Fehlzeit, Konflikte);
        return n + EntferneAbgeleiteteFehlzeiten(Fehlzeit);
    }
    if (dynamic_cast<TZETLehrerfehlzeit*>(Fehlzeit) || dynamic_cast<TZETRaumfehlzeit*>(Fehlzeit))
        return EntferneFehlzeitAenderungen(Fehlzeit, Konflikte);
    return 0;
}

int32_t EntferneFehlzeitEx(TZETFehlzeit* Fehlzeit, int32_t& Konflikte)
{
    Konflikte = 0;
    if (!Fehlzeit)
        return 0;
    // The consequences go first, since they are found through their pointer to the absence. The
    // absence itself is not part of the result.
    const int32_t n = EntferneFehlzeitFolgen(Fehlzeit, Konflikte);
    if (TZETPlan* plan = upfv::PlanOf(Fehlzeit))
        plan->Fehlzeiten()->Remove(Fehlzeit);
    return n;
}

int32_t EntferneFehlzeit(TZETFehlzeit* Fehlzeit)
{
    int32_t konflikte = 0;
    return EntferneFehlzeitEx(Fehlzeit, konflikte);
}

int32_t EntferneKalendereintragFehlzeiten(const TZETKalendereintrag* Kalendereintrag)
{
    if (!Kalendereintrag)
        return 0;
    const TZETPlan* plan = upfv::PlanOf(Kalendereintrag);
    if (!plan)
        return 0;
    // Collected first, because removing an absence alters the list and may take a derived absence
    // along. One that is already gone is skipped and not counted.
    std::vector<TZETFehlzeit*> absences;
    for (int32_t i = 0; i < plan->Fehlzeiten()->Count(); ++i)
        if (plan->Fehlzeiten()->GetItem(i)->Termin() == Kalendereintrag)
            absences.push_back(plan->Fehlzeiten()->GetItem(i));
    int32_t n = 0;
    for (TZETFehlzeit* f : absences)
        if (upfv::IstFehlzeitImPlan(plan, f)) {
            EntferneFehlzeit(f);
            ++n;
        }
    return n;
}

int32_t EntferneAbgeleiteteFehlzeiten(TZETFehlzeit* Fehlzeit)
{
    // PlanOf accepts null, so the argument can be checked together with the plan.
    const TZETPlan* plan = upfv::PlanOf(Fehlzeit);
    if (!Fehlzeit || !plan)
        return 0;
    std::vector<TZETFehlzeit*> derived;
    for (int32_t i = 0; i < plan->Fehlzeiten()->Count(); ++i)
        if (auto* t = dynamic_cast<TZETLehrerfehlzeit*>(plan->Fehlzeiten()->GetItem(i)))
            if (t->KlassenFehlzeit() == Fehlzeit)
                derived.push_back(t);
    // Counts what the removals report, such as deleted changes, not the number of absences
    // removed.
    int32_t n = 0;
    for (TZETFehlzeit* f : derived)
        if (upfv::IstFehlzeitImPlan(plan, f))
            n += EntferneFehlzeit(f);
    return n;
}

void AktualisiereAbgeleiteteFehlzeiten(TZETFehlzeit* Fehlzeit)
{
    TZETPlan* plan = upfv::PlanOf(Fehlzeit);
    if (!Fehlzeit || !plan)
        return;
    std::vector<TZETFehlzeit*> derived;
    for (int32_t i = 0; i < plan->Fehlzeiten()->Count(); ++i)
        if (auto* t = dynamic_cast<TZETLehrerfehlzeit*>(plan->Fehlzeiten()->GetItem(i)))
            if (t->KlassenFehlzeit() == Fehlzeit)
                derived.push_back(t);
    // Derived absences take over the times of the class absence. The new times are set throughout
    // before the lists are sorted, and changes are cleaned up last, measured against the new span.
    // No changes are created for time newly covered.
    for (TZETFehlzeit* f : derived) {
        f->SetStart(Fehlzeit->Start());
        f->SetEnde(Fehlzeit->Ende());
    }
    // The plan's and each teacher's absence lists stay in start order.
    if (!derived.empty())
        plan->Fehlzeiten()->Sort();
    for (TZETFehlzeit* f : derived)
        if (TZETLehrer* t = static_cast<TZETLehrerfehlzeit*>(f)->Lehrer())
            t->Fehlzeiten()->Sort();
    for (TZETFehlzeit* f : derived) {
        int32_t konflikte = 0;
        BereinigeFehlzeitAenderungen(f, konflikte);
    }
}

int32_t BereinigeFehlzeitAenderungen(TZETFehlzeit* Fehlzeit, int32_t& Konflikte)
{
    Konflikte = 0;
    TZETPlan* plan = upfv::PlanOf(Fehlzeit);
    if (!Fehlzeit || !plan)
        return 0;
    // Selects changes that lie wholly outside the absence; one that still overlaps it stays with
    // its times unchanged. Extra lessons are not touched here, unlike in
    // EntferneFehlzeitAenderungen.
    const std::vector<TZETAenderung*> outside = upfv::SammleAenderungen(plan, [Fehlzeit](const TZETAenderung* c) {
        const bool kind = dynamic_cast<const TZETVertretung*>(c) || dynamic_cast<const TZETRaumaenderung*>(c) ||
                          dynamic_cast<const TZETAufsichtsVertretung*>(c);
        return kind && c->Fehlzeit() == Fehlzeit &&
               !ZeitraeumeUeberschneiden(c->Start(), c->Ende(), Fehlzeit->Start(), Fehlzeit->Ende());
    });
    int32_t n = 0;
    for (TZETAenderung* c : outside) {
        if (!upfv::IstImPlan(plan, c))
            continue;
        if (dynamic_cast<TZETVertretung*>(c))
            Konflikte += MarkiereVertretungskonflikte(c);
        LoescheVertretung(c);
        ++n;
    }
    return n;
}

int32_t EntferneObjektAenderungen(const TZETDataObject* Objekt, const TZETKlasse* Klasse, int32_t& Konflikte,
                                  TZETDateTime Von, TZETDateTime Bis)
{
    Konflikte = 0;
    TZETPlan* plan = upfv::PlanOf(Objekt);
    if (!Objekt || !plan)
        return 0;
    // No class means no restriction, and a change without an appointment passes too, as it cannot
    // be assigned to a class.
    auto klassePasst = [Klasse](const TZETAenderung* c) {
        return !Klasse || !c->Termin() || TerminBetrifftPlanobjekt(c->Termin(), Klasse);
    };
    // Substitutions caused by an absence of the object are taken out of the plan; changes of the
    // room or the supervision teacher are undone.
    std::vector<TZETAenderung*> entfernen, aufheben;
    const TZETAenderungsliste* list = plan->Aenderungen();
    for (int32_t i = 0; i < list->Count(); ++i) {
        TZETAenderung* c = list->GetItem(i);
        if (!ZeitraeumeUeberschneiden(c->Start(), c->Ende(), Von, Bis))
            continue;
        if (dynamic_cast<TZETVertretung*>(c)) {
            // The owner of the absence decides, not who takes part in the substitution. A
            // substitution without an absence fails the three casts and stays. The class filter
            // applies to teacher absences only.
            const TZETFehlzeit* f = c->Fehlzeit();
            bool passt = false;
            if (const auto* t = dynamic_cast<const TZETLehrerfehlzeit*>(f))
                passt = t->Lehrer() == Objekt && klassePasst(c);
            else if (const auto* k = dynamic_cast<const TZETKlassenfehlzeit*>(f))
                passt = k->Klasse() == Objekt;
            else if (const auto* r = dynamic_cast<const TZETRaumfehlzeit*>(f))
                passt = r->Raum() == Objekt;
            if (passt)
                entfernen.push_back(c);
        } else if (auto* r = dynamic_cast<TZETRaumaenderung*>(c)) {
            if (r->Raum() && r->Raum() == Objekt && klassePasst(c))
                aufheben.push_back(c);
        } else if (auto* a = dynamic_cast<TZETAufsichtsVertretung*>(c)) {
            if (a->Lehrer() && a->Lehrer() == Objekt)
                aufheben.push_back(c);
        }
    }
    int32_t n = 0;
    for (TZETAenderung* c : entfernen) {
        if (!upfv::IstImPlan(plan, c))
            continue;
        Konflikte += MarkiereVertretungskonflikte(c);
        // Goes directly out of the plan without an undo: a mirror partner stays in the list and
        // just loses its link.
        upfv::EntferneAusPlan(c);
        ++n;
    }
    for (TZETAenderung* c : aufheben) {
        if (!upfv::IstImPlan(plan, c))
            continue;
        // These changes are counted as well, although they are reopened and not necessarily
        // removed.
        HebeVertretungAuf(c, nullptr, nullptr);
        ++n;
    }
    return n;
}

int32_t EntferneKlassenFehlzeitAnrechnungen(const TZETFehlzeit* Fehlzeit)
{
    TZETPlan* plan = upfv::PlanOf(Fehlzeit);
    if (!Fehlzeit || !plan)
        return 0;
    int32_t n = 0;
    TZETAnrechnungsliste* list = plan->Anrechnungen();
    // Runs backwards because deleting moves later items forward: after index 2 is deleted, the
    // former item 3 stands at 2 and has already been looked at.
    for (int32_t i = list->Count() - 1; i >= 0; --i)
        if (list->GetItem(i)->Fehlzeit() == Fehlzeit) {
            list->Delete(i);
            ++n;
        }
    return n;
}

int32_t EntferneFehlzeitAnrechnungen(const TZETFehlzeit* Fehlzeit)
{
    // Here teacher and time decide, not a link to the absence as in
    // EntferneKlassenFehlzeitAnrechnungen. Credits of the teacher in this time go even if they
    // come from something else.
    const auto* absence = dynamic_cast<const TZETLehrerfehlzeit*>(Fehlzeit);
    TZETPlan* plan = upfv::PlanOf(Fehlzeit);
    if (!absence || !absence->Lehrer() || !plan)
        return 0;
    int32_t n = 0;
    TZETAnrechnungsliste* list = plan->Anrechnungen();
    for (int32_t i = list->Count() - 1; i >= 0; --i) {
        const TZETAnrechnung* a = list->GetItem(i);
        if (a->Lehrer() == absence->Lehrer() &&
            ZeitraeumeUeberschneiden(a->Start(), a->Ende(), absence->Start(), absence->Ende())) {
            list->Delete(i);
            ++n;
        }
    }
    return n;
}

void AddAnrechnung(TZETAnrechnung* Anrechnung)
{
    if (!Anrechnung)
        return;
    TZETPlan* plan = Anrechnung->Plan() ? Anrechnung->Plan() : GetPlan();
    // The check keeps a credit that is already listed from being added twice.
    if (plan && !plan->Anrechnungen()->Contains(Anrechnung))
        plan->Anrechnungen()->Add(Anrechnung);
}

// --- Conflicts and counts -----------------------------------------------------

int32_t MarkiereVertretungskonflikte(const TZETAenderung* Aenderung)
{
    // Flags the other substitutions that concern the lesson's own teachers during this change.
    // Once the change is gone they are needed in their lesson again and collide with those
    // substitutions.
    const TZETTermin* t = Aenderung ? Aenderung->Termin() : nullptr;
    if (!t || !t->Lehrer())
        return 0;
    // A substitution found through two teachers of the lesson counts once.
    QSet<const TZETVertretung*> marked;
    for (int32_t i = 0; i < t->Lehrer()->Count(); ++i) {
        TMarletDataPtr<TMarletDataList> changes(TMarletDataList::Create(false));
        GetObjektAenderungen(t->Lehrer()->GetItem(i), changes.get(), Aenderung->Start(), Aenderung->Ende());
        for (int32_t j = 0; j < changes->Count(); ++j) {
            auto* v = dynamic_cast<TZETVertretung*>(changes->Item(j));
            if (!v || v == Aenderung)
                continue;
            v->SetKonflikt(true);
            marked.insert(v);
        }
    }
    return int32_t(marked.size());
}

// Adds up the cancelled lessons of an object or, with Klasse, of that class among the object's
// entries. The result says whether an entry was considered at all, so true with 0 hours is
// possible.
bool BerechneAusfallStunden(float& Stunden, const TZETDataObject* Objekt, const TZETKlasse* Klasse,
                            const TZETVeranstaltung* Veranstaltung, TZETDateTime Von, TZETDateTime Bis)
{
    Stunden = 0;
    if (!Objekt)
        return false;
    const TZETPlan* plan = upfv::PlanOf(Objekt);
    TZETPlanEintragListe entries;
    // For a class the lessons it misses are shadow entries of the object:
    // they are the ones the class rule weighs, so they stay in the list.
    GetPlaneintraege(Objekt, true, false, Von, Bis, &entries, false, false, Klasse != nullptr);
    bool result = false;
    for (int32_t i = 0; i < entries.Count(); ++i) {
        const TZETPlaneintrag* e = entries.GetItem(i);
        // Without a class each entry is considered, and parallel entries count once through the
        // earliest of them.
        if (!Klasse) {
            result = true;
            if (upfv::HatAusfallFach(e) && !upfv::HatFruehereUeberschneidung(entries, i))
                Stunden += upfv::AusfallLektionen(plan, e, Von, Bis);
            continue;
        }
        const TZETTermin* t = e->Termin();
        if (!t || !t->Klassen() || !t->Klassen()->Contains(Klasse))
            continue;
        // With a course given, only its lessons pass. Without one, lessons whose classes are
        // absent pass at once, and the others are left to the comparison with a null course.
        if ((Veranstaltung || !PlaneintragKlassenFehlen(e, nullptr)) && !SameKurs(t->Veranstaltung(), Veranstaltung))
            continue;
        result = true;
        // For a class, a lesson is not counted as lost if another entry takes place at the same
        // time.
        if (upfv::HatAusfallFach(e) && !upfv::HatFruehereUeberschneidung(entries, i) &&
            !upfv::HatAndereStunde(entries, i))
            Stunden += upfv::AusfallLektionen(plan, e, Von, Bis);
    }
    return result;
}
