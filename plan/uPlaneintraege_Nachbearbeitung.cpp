// Work on built plan entries.
#include "plan/uPlaneintraege_Nachbearbeitung.h"

#include <cmath>

#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege_Aenderungen.h"
#include "plan/uPlaneintraege_Bloecke.h"
#include "plan/uPlaneintraege_Eintrag.h"
#include "plan/uPlaneintraege_Kalender.h"
#include "plan/uPlaneintraege_Texte.h"

namespace uPlaneintraegeNachbearbeitung_ {

// Null on either side counts as not held, so the tests below can pass lists and teachers
// unchecked.
bool HoldsObject(const TMarletDataList* AList, const TZETDataObject* AnObject)
{
    return AList && AnObject && AList->Contains(AnObject);
}

// Returns a reference, so the empty result has to be static; a local string would be gone when the
// caller reads it.
const QString& BlockOf(const TZETPlaneintrag* E)
{
    static const QString none;
    return E && E->Termin() ? E->Termin()->BlockID() : none;
}

// The time of day to the millisecond.
int64_t MillisOfDay(TZETDateTime D)
{
    // The fraction of the day is scaled to milliseconds and rounded, which absorbs floating point
    // noise: 8:00 is a third of a day and gives 28800000. A time just below midnight can round up
    // to 86400000, which the remainder below turns into 0.
    const int64_t ms = std::llround((D - std::floor(D)) * 86400000.0);
    return ms % 86400000;
}

} // namespace uPlaneintraegeNachbearbeitung_

namespace upn = uPlaneintraegeNachbearbeitung_;

void BlockeintraegeZusammenfassen(TZETPlaneintrag* Eintrag, int32_t Index, TZETPlanEintragListe* Liste)
{
    // Only an entry without change can take in others. The entries merged into it aren't tested
    // for one.
    if (!Eintrag || !Liste || Eintrag->Aenderung())
        return;
    const QString& block = upn::BlockOf(Eintrag);
    if (block.isEmpty())
        return;
    for (int32_t i = Index + 1; i < Liste->Count();) {
        TZETPlaneintrag* other = Liste->GetItem(i);
        // Eintrag itself may stand behind Index when the caller's index doesn't belong to it;
        // without this test it would be merged with itself and deleted.
        if (other == Eintrag || upn::BlockOf(other) != block) {
            ++i;
            continue;
        }
        // Done only once a partner is found, so an entry alone in its block keeps Compressed as it
        // was.
        Eintrag->Compressed()->Merge(Eintrag->Termin());
        Eintrag->Compressed()->Merge(other->Termin());
        Eintrag->Faecher()->Merge(other->Faecher());
        Eintrag->Klassen()->Merge(other->Klassen());
        Eintrag->Lehrer()->Merge(other->Lehrer());
        Eintrag->Raeume()->Merge(other->Raeume());
        Eintrag->NeueFaecher()->Merge(other->NeueFaecher());
        Eintrag->NeueKlassen()->Merge(other->NeueKlassen());
        Eintrag->NeueLehrer()->Merge(other->NeueLehrer());
        Eintrag->NeueRaeume()->Merge(other->NeueRaeume());
        Eintrag->FehlendeFaecher()->Merge(other->FehlendeFaecher());
        Eintrag->FehlendeKlassen()->Merge(other->FehlendeKlassen());
        Eintrag->FehlendeLehrer()->Merge(other->FehlendeLehrer());
        Eintrag->FehlendeRaeume()->Merge(other->FehlendeRaeume());
        // A remark of either side stays; two are joined.
        if (Eintrag->Bemerkung().isEmpty())
            Eintrag->SetBemerkung(other->Bemerkung());
        else if (!other->Bemerkung().isEmpty())
            Eintrag->SetBemerkung(Eintrag->Bemerkung() + GetDetailsSeparator() + other->Bemerkung());
        // Comes last because other may be freed here. The index stays, as the next entry moves
        // into slot i.
        Liste->Delete(i, Liste->ItemOwner());
    }
}

void TZETPlanEintragListe::BloeckeZusammenfassen()
{
    // From the first to the last: merging deletes only later entries.
    for (int32_t i = 0; i < Count(); ++i) {
        // Count() is read again on each pass because the list shrinks. Blocks A, B, A, B become A,
        // B, B after i = 0 and A, B after i = 1.
        TZETPlaneintrag* e = GetItem(i);
        if (!e->Aenderung() && !upn::BlockOf(e).isEmpty())
            BlockeintraegeZusammenfassen(e, i, this);
    }
}

bool IstDoppelterFacheintrag(int32_t Index, const TZETPlanEintragListe* Liste)
{
    if (!Liste || Index <= 0 || Index >= Liste->Count())
        return false;
    const TZETPlaneintrag* e = Liste->GetItem(Index);
    const TZETFach* subject = e->Fach();
    if (!subject)
        return false;
    for (int32_t i = 0; i < Index; ++i) {
        const TZETPlaneintrag* earlier = Liste->GetItem(i);
        if (earlier->Fach() != subject)
            continue;
        // An entry without teachers clashes with any earlier one of its subject. With teachers on
        // both sides, one in common is needed, so two groups of one subject under different
        // teachers both stay.
        if (e->Lehrer()->IsEmpty() || earlier->Lehrer()->IsEmpty() ||
            HatGemeinsameObjekte(e->Lehrer(), earlier->Lehrer()))
            return true;
    }
    return false;
}

void TZETPlanEintragListe::EntferneDoppelteFaecher()
{
    // Each entry is tested against the earlier ones still in the list, so the first of several
    // doubles survives. After a deletion the same index holds the next entry.
    for (int32_t i = 0; i < Count();) {
        if (IstDoppelterFacheintrag(i, this))
            Delete(i, ItemOwner());
        else
            ++i;
    }
    // Sorted only after the deletions, because the test depends on which entry stands earlier.
    SortFach();
}

void SammlePlaneintragObjekte(const TZETPlaneintrag* Eintrag, TMarletDataList* Liste, int32_t Ausschluss)
{
    if (!Eintrag || !Liste)
        return;
    namespace ohne = PlaneintragObjekteOhne;
    // Classes go in before teachers and teachers before rooms. GetPlaneintragZeitrahmenEx takes
    // the first fitting object, so this order is also its order of preference. An Ausschluss of 2
    // | 4 | 8 = 14 leaves only resources and students.
    if (!(Ausschluss & ohne::Klassen)) {
        Liste->Merge(Eintrag->Klassen());
        Liste->Merge(Eintrag->FehlendeKlassen());
    }
    if (!(Ausschluss & ohne::Lehrer)) {
        Liste->Merge(Eintrag->Lehrer());
        Liste->Merge(Eintrag->FehlendeLehrer());
    }
    if (!(Ausschluss & ohne::Raeume)) {
        Liste->Merge(Eintrag->Raeume());
        Liste->Merge(Eintrag->FehlendeRaeume());
    }
    const TZETTermin* termin = Eintrag->Termin();
    if (!termin)
        return;
    if (!(Ausschluss & ohne::Ressourcen))
        Liste->Merge(termin->Ressourcen());
    // Students hang on the lesson, not on the entry, so an appointment without lesson adds none.
    if (!(Ausschluss & ohne::Schueler) && termin->Veranstaltung())
        Liste->Merge(termin->Veranstaltung()->Schueler());
}

TZETPlanobjektliste* GetPlaneintragObjekte(const TZETPlaneintrag* Eintrag, int32_t Ausschluss)
{
    auto* result = NewDataList<TZETPlanobjektliste>(nullptr, false);
    // For a null Eintrag the call returns at once and the new list stays empty.
    SammlePlaneintragObjekte(Eintrag, result, Ausschluss);
    return result;
}

bool BeginntMitZeile(const TZETPlaneintrag* Planeintrag, const TZETZeitrahmen* Zeitrahmen)
{
    if (!Planeintrag || !Zeitrahmen || !Zeitrahmen->Zeilen())
        return false;
    // Both sides are reduced to the time of day, so the entry's date plays no part. An entry
    // starting inside a row doesn't count: 8:10 fails against rows at 8:00 and 8:45.
    const int64_t start = upn::MillisOfDay(Planeintrag->Start());
    const TZETZeitrahmenzeilenliste* rows = Zeitrahmen->Zeilen();
    for (int32_t i = 0; i < rows->Count(); ++i)
        if (upn::MillisOfDay(rows->GetItem(i)->Start()) == start)
            return true;
    return false;
}

TZETZeitrahmen* GetPlaneintragZeitrahmenEx(const TZETPlan* Plan, const TZETPlaneintrag* Planeintrag)
{
    if (Planeintrag) {
        // Students and resources are left out, so their time frames have no say. The pointer
        // object holds the temporary list for the length of the search.
        TMarletDataPtr<TZETPlanobjektliste> objects(
            GetPlaneintragObjekte(Planeintrag, PlaneintragObjekteOhne::Schueler | PlaneintragObjekteOhne::Ressourcen));
        for (int32_t i = 0; i < objects->Count(); ++i) {
            const auto* master = DataCast<TZETStammobjekt>(objects->Item(i));
            TZETZeitrahmen* frame = master ? master->Timeframe() : nullptr;
            // An object's frame is passed over when no row starts with the entry, and the next
            // object is tried. Only when none fits, or there is no entry, does the plan's frame
            // apply.
            if (frame && BeginntMitZeile(Planeintrag, frame))
                return frame;
        }
    }
    return Plan && Plan->Einstellungen() ? Plan->Einstellungen()->Zeitrahmen() : nullptr;
}

bool PlaneintragBetrifftObjekt(const TZETPlaneintrag* Eintrag, const TZETDataObject* Objekt)
{
    if (!Eintrag || !Objekt)
        return false;
    if (upn::HoldsObject(Eintrag->Klassen(), Objekt) || upn::HoldsObject(Eintrag->Lehrer(), Objekt))
        return true;
    // A room listed as missing counts only if it is also listed as new. Classes and teachers above
    // count even when missing.
    if (upn::HoldsObject(Eintrag->Raeume(), Objekt) &&
        (upn::HoldsObject(Eintrag->NeueRaeume(), Objekt) || !upn::HoldsObject(Eintrag->FehlendeRaeume(), Objekt)))
        return true;
    // The resources are those of the lesson, whereas SammlePlaneintragObjekte takes those of the
    // appointment.
    const TZETVeranstaltung* lesson = Eintrag->Termin() ? Eintrag->Termin()->Veranstaltung() : nullptr;
    return lesson && upn::HoldsObject(lesson->Ressourcen(), Objekt);
}

bool IstGleicherBlockWieListe(const TZETPlaneintrag* Eintrag, const TZETPlanEintragListe* Liste)
{
    const QString& block = upn::BlockOf(Eintrag);
    if (block.isEmpty())
        return false;
    for (int32_t i = 0; Liste && i < Liste->Count(); ++i) {
        const TZETPlaneintrag* e = Liste->GetItem(i);
        // One entry without appointment is enough for a no, as it has no block to share.
        if (!e->Termin() || e->Termin()->BlockID() != block)
            return false;
    }
    return true;
}

bool HatVorherGleicheRaeume(int32_t Index, const TZETPlanEintragListe* Liste)
{
    if (!Liste || Index <= 0 || Index >= Liste->Count() || !Liste->GetItem(Index)->Termin())
        return false;
    // Compares the rooms of the appointments, not of the entries, so a room changed only in an
    // entry isn't seen. Two appointments with empty room lists match as well.
    const QString rooms = GetObjektlistenText(Liste->GetItem(Index)->Termin()->Raeume(), true);
    for (int32_t i = Index - 1; i >= 0; --i) {
        const TZETTermin* t = Liste->GetItem(i)->Termin();
        if (t && GetObjektlistenText(t->Raeume(), true) == rooms)
            return true;
    }
    return false;
}

bool GetVertretungsbereitschaft(const TZETPlaneintrag* Eintrag)
{
    const TZETFach* subject = Eintrag && Eintrag->Termin() ? Eintrag->Termin()->Fach() : nullptr;
    return subject && subject->Vertretungsbereitschaft();
}

bool IstGleicherTerminMitLehrer(const TZETLehrer* Lehrer, const TZETPlaneintrag* Eintrag1,
                                const TZETPlaneintrag* Eintrag2)
{
    return Eintrag1 && Eintrag2 && Eintrag1->Termin() == Eintrag2->Termin() &&
           upn::HoldsObject(Eintrag1->Lehrer(), Lehrer);
}

namespace uPlaneintraegeNachbearbeitung_ {

// A substitution releases through absent classes, whoever the teacher is, or through a release
// that names him among the missing. Any other substitution ends in a no here and never reaches the
// room change test.
bool ReleasesTeacher(const TZETAenderung* C, const TZETLehrer* Lehrer)
{
    if (const auto* v = DataCast<TZETVertretung>(C)) {
        if (v->Fehlstellengrund() == TZETFehlstellengrund::vaKlassenFehlzeit && AenderungKlassenFehlen(v))
            return true;
        return v->Fehlstellengrund() == TZETFehlstellengrund::vaFreigestellt && HoldsObject(v->Fehlend(), Lehrer);
    }
    return DataCast<TZETRaumaenderung>(C) && C->Vertretungsentfall();
}

} // namespace uPlaneintraegeNachbearbeitung_

bool IstNurFreigestellt(const TZETLehrer* Lehrer, const TZETPlanEintragListe* Liste)
{
    if (!Lehrer || !Liste)
        return false;
    bool released = false;
    for (int32_t i = 0; i < Liste->Count(); ++i) {
        const TZETAenderung* c = Liste->GetItem(i)->Aenderung();
        // One such entry settles the answer, whatever the others say, since the teacher is still
        // needed there.
        if (!c || upn::HoldsObject(c->Neu(), Lehrer) || DataCast<TZETZusatzunterricht>(c))
            return false;
        // Other changes neither help nor harm: one release and one unrelated change still give
        // true. An empty list gives false because nothing releases.
        released = released || upn::ReleasesTeacher(c, Lehrer);
    }
    return released;
}

bool IstOffeneFehlstelle(const TZETAenderung* Aenderung)
{
    const auto* v = DataCast<TZETVertretung>(Aenderung);
    return v && !v->Termin() && v->Fehlstellengrund() == TZETFehlstellengrund::vaFehlstelle;
}
