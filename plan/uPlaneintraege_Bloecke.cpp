/*
 * Answers membership questions about teams, grades and subjects, and keeps lessons that share a
 * block identity chained into rings. The identity (BlockID) is the lasting key; the BlockNext
 * links are derived from it and can be dropped and rebuilt for the whole plan.
 * SetzeBlockVerkettung splices a single lesson out of its old ring and into a new one, while
 * ErneuereBlock relinks a whole block in sorted order. Appointments of blocked lessons are tied
 * together by an identity made of the block and a position, which the collecting functions match
 * along the ring or across the plan. Ring walks are bounded by a step count, so a damaged chain
 * cannot loop forever. The remaining functions write bands and grades to blocks and reset tags.
 */
#include "plan/uPlaneintraege.h"

#include <algorithm>
#include <vector>

#include "foundation/MarletI18n.h"
#include "foundation/MarletStrUtils.h"
#include "plan/uDataUtils.h"
#include "plan/uPlandaten.h"

namespace {

MARLET_RESOURCESTRING(SHerr, "Herr");
MARLET_RESOURCESTRING(SFrau, "Frau");

} // namespace

// ---------------------------------------------------------------------------
// Teams and grades

bool IstInTeam(const TZETDataObject* Stammobjekt, const TZETTeam* Team)
{
    // No team asked for means no restriction, so the answer is true before the object is looked
    // at.
    if (!Team)
        return true;
    // A class or a curriculum without a team of its own counts as belonging to whichever team is
    // asked for.
    if (const auto* klasse = DataCast<TZETKlasse>(Stammobjekt))
        return !klasse->Team() || klasse->Team() == Team;
    if (const auto* curriculum = DataCast<TZETStundentafel>(Stammobjekt))
        return !curriculum->Team() || curriculum->Team() == Team;
    const TZETTeamsliste* teams = nullptr;
    if (const auto* teacher = DataCast<TZETLehrer>(Stammobjekt))
        teams = teacher->Teams();
    else if (const auto* room = DataCast<TZETRaum>(Stammobjekt))
        teams = room->Teams();
    else if (const auto* subject = DataCast<TZETFach>(Stammobjekt))
        teams = subject->Teams();
    else if (const auto* area = DataCast<TZETAufsichtsbereich>(Stammobjekt))
        teams = area->Teams();
    else
        return true;
    // The same rule for kinds with a team list: a missing or empty list is no restriction,
    // otherwise the team must be in it.
    return !teams || teams->Count() == 0 || teams->Contains(Team);
}

// A null or empty list does not filter at all. A list with entries needs one match; entries that
// are not teams are skipped, so a list made only of those gives false.
bool IstInEinemTeam(const TZETDataObject* Objekt, const TMarletDataList* Teams)
{
    if (!Teams || Teams->Count() == 0)
        return true;
    for (int32_t i = 0; i < Teams->Count(); ++i)
        if (const auto* team = DataCast<TZETTeam>(Teams->Item(i)); team && IstInTeam(Objekt, team))
            return true;
    return false;
}

// Replaces the list's contents with the distinct teams of the object. Lessons and appointments
// have no teams here and take those of their classes, so two classes of one team yield it once. An
// object without a team leaves the list empty, which IstInEinemTeam would read as no restriction.
void GetObjektTeams(const TZETDataObject* Objekt, TMarletDataList* Liste)
{
    if (!Liste)
        return;
    Liste->Clear();
    auto add = [Liste](TZETTeam* ATeam) {
        if (ATeam && !Liste->Contains(ATeam))
            Liste->Add(ATeam);
    };
    auto addAll = [&add](const TZETTeamsliste* ATeams) {
        for (int32_t i = 0; ATeams && i < ATeams->Count(); ++i)
            add(ATeams->GetItem(i));
    };
    auto addClasses = [&add](const TZETKlassenliste* AClasses) {
        for (int32_t i = 0; AClasses && i < AClasses->Count(); ++i)
            add(AClasses->GetItem(i)->Team());
    };
    if (const auto* klasse = DataCast<TZETKlasse>(Objekt))
        add(klasse->Team());
    else if (const auto* teacher = DataCast<TZETLehrer>(Objekt))
        addAll(teacher->Teams());
    else if (const auto* room = DataCast<TZETRaum>(Objekt))
        addAll(room->Teams());
    else if (const auto* curriculum = DataCast<TZETStundentafel>(Objekt))
        add(curriculum->Team());
    else if (const auto* lesson = DataCast<TZETVeranstaltung>(Objekt))
        addClasses(lesson->Klassen());
    else if (const auto* appointment = DataCast<TZETTermin>(Objekt))
        addClasses(appointment->Veranstaltung() ? appointment->Veranstaltung()->Klassen() : nullptr);
}

// A class is compared by its own grade. Another object belongs to a grade through the plan: one
// class of that grade for which KlasseHatVeranstaltungMit holds is enough, and without a plan the
// answer is false.
bool IstInStufe(const TZETDataObject* Objekt, int32_t Stufe)
{
    if (!Objekt)
        return false;
    if (const auto* klasse = DataCast<TZETKlasse>(Objekt))
        return klasse->Stufe() == Stufe;
    const auto* basis = DataCast<TZETBasisObject>(Objekt);
    const TZETPlan* plan = basis ? basis->Plan() : nullptr;
    const TZETKlassenliste* classes = plan ? plan->Klassen() : nullptr;
    for (int32_t i = 0; classes && i < classes->Count(); ++i)
        if (classes->GetItem(i)->Stufe() == Stufe && KlasseHatVeranstaltungMit(classes->GetItem(i), Objekt))
            return true;
    return false;
}

bool LehrerHatFach(const TZETLehrer* Lehrer, const TZETFach* Fach)
{
    const TZETLehrerfachliste* subjects = Lehrer ? Lehrer->Faecher() : nullptr;
    for (int32_t i = 0; subjects && i < subjects->Count(); ++i)
        if (subjects->GetItem(i)->Fach() == Fach)
            return true;
    return false;
}

// Compares by pointer. Null entries in the first list are skipped, so two lists that share only a
// null have nothing in common.
bool HatGemeinsameObjekte(const TMarletDataList* ListeA, const TMarletDataList* ListeB)
{
    for (int32_t i = 0; ListeA && ListeB && i < ListeA->Count(); ++i)
        if (ListeA->Item(i) && ListeB->Contains(ListeA->Item(i)))
            return true;
    return false;
}

// ---------------------------------------------------------------------------
// Block rings

namespace {

// The last lesson of the ring that starts at AStart: the one whose
// BlockNext is AStart or none. Bounded by the number of lessons.
TZETVeranstaltung* BloeckeRingEnd(TZETVeranstaltung* AStart, int32_t ALimit)
{
    TZETVeranstaltung* current = AStart;
    // The start must not be null. A lesson without a link is its own end. If the chain runs into a
    // loop that bypasses the start, the walk gives up after the limit and returns the lesson
    // reached by then.
    for (int32_t steps = 0; steps <= ALimit; ++steps) {
        TZETVeranstaltung* next = current->BlockNext();
        if (!next || next == AStart)
            return current;
        current = next;
    }
    return current;
}

int32_t BloeckeLessonCount(const TZETVeranstaltung* V)
{
    const TZETPlan* plan = V->Plan();
    return plan ? plan->Veranstaltungen()->Count() : 0;
}

} // namespace

// Moves V into the ring of BlockID but does not write the identity itself, so it works whether or
// not V already carries it. The old ring is closed before the new one is searched.
void SetzeBlockVerkettung(TZETVeranstaltung* V, const QString& BlockID)
{
    if (!V)
        return;
    const int32_t limit = BloeckeLessonCount(V) + 1;
    // Unlink: the lesson whose BlockNext is V skips V. Only a real
    // predecessor is relinked; a chain that never comes back to V is left
    // as it is, and a predecessor that would point at itself is alone.
    if (TZETVeranstaltung* successor = V->BlockNext(); successor && successor != V) {
        // In the ring A, B, C with V = B, the walk starts at C, goes on to A, finds that A points
        // to B and links A to C. In a ring of only A and B, A is both successor and predecessor,
        // so its link becomes null.
        TZETVeranstaltung* current = successor;
        for (int32_t steps = 0; steps <= limit && current; ++steps) {
            TZETVeranstaltung* next = current->BlockNext();
            if (next == V) {
                current->SetBlockNext(successor == current ? nullptr : successor);
                break;
            }
            if (!next || next == successor)
                break;
            current = next;
        }
    }
    TZETPlan* plan = V->Plan();
    const int32_t index = FindVeranstaltungMitBlockID(plan, BlockID);
    TZETVeranstaltung* first = index < 0 ? nullptr : plan->Veranstaltungen()->GetItem(index);
    if (first == V) {
        // V is the plan's first lesson of the identity: the next one is.
        first = nullptr;
        const TZETVeranstaltungsliste* lessons = plan->Veranstaltungen();
        for (int32_t i = index + 1; i < lessons->Count() && !first; ++i)
            if (lessons->GetItem(i)->BlockID() == BlockID)
                first = lessons->GetItem(i);
    }
    // No other lesson holds the identity, so V stands alone. Its link must be cleared because the
    // unlinking above changed only the predecessor and V still points into its old ring.
    if (!first) {
        V->SetBlockNext(nullptr);
        return;
    }
    TZETVeranstaltung* last = BloeckeRingEnd(first, limit);
    // V goes in between the ring's end and its first lesson: A, C becomes A, C, V and back to A.
    // If the first lesson was alone it is also the end, and the two point at each other.
    V->SetBlockNext(first);
    last->SetBlockNext(V);
}

// The list is emptied even when there is no appointment or lesson. Otherwise it starts with Termin
// itself, followed by the others with the same BlockID; without an identity Termin stays the only
// entry.
void SammleVerbundeneTermine(TZETTermin* Termin, TMarletDataList* Liste)
{
    if (!Liste)
        return;
    Liste->Clear();
    TZETVeranstaltung* lesson = Termin ? Termin->Veranstaltung() : nullptr;
    if (!lesson)
        return;
    // Sorting and comparison are switched off so that entries stay in the order they are added,
    // with Termin first.
    Liste->SetSorted(false);
    Liste->SetOnCompare(nullptr);
    Liste->Add(Termin);
    const QString id = Termin->BlockID();
    if (id.isEmpty())
        return;
    auto collect = [&](const TZETVeranstaltung* ALesson) {
        const TZETTerminliste* appointments = ALesson->Termine();
        for (int32_t i = 0; appointments && i < appointments->Count(); ++i) {
            TZETTermin* other = appointments->GetItem(i);
            if (other != Termin && other->BlockID() == id && !Liste->Contains(other))
                Liste->Add(other);
        }
    };
    QString rest;
    const QString blockPart = SplitFirst(id, QStringLiteral("."), rest);
    TZETPlan* plan = lesson->Plan();
    // An identity such as K.3 belongs to block K. If that is the block of the appointment's own
    // lesson, walking its ring is enough; otherwise the partners may be in other lessons and the
    // whole plan is searched. Without a plan only the ring is left to walk.
    if (blockPart == lesson->BlockID() || !plan) {
        // The ring of the lesson, bounded by the number of lessons should
        // it be broken.
        const int32_t limit = BloeckeLessonCount(lesson) + 1;
        TZETVeranstaltung* current = lesson;
        for (int32_t steps = 0; steps <= limit && current; ++steps) {
            collect(current);
            current = current->BlockNext();
            if (current == lesson)
                break;
        }
    } else {
        const TZETVeranstaltungsliste* lessons = plan->Veranstaltungen();
        for (int32_t i = 0; i < lessons->Count(); ++i)
            collect(lessons->GetItem(i));
    }
}

TZETTerminliste* GetVerbundeneTermine(TZETTermin* Termin)
{
    auto* result = NewDataList<TZETTerminliste>(nullptr, false);
    SammleVerbundeneTermine(Termin, result);
    return result;
}

// Copies the atoms of the appointment's molecule into a new list. Without a molecule the list is
// empty and does not contain Termin, unlike the result of GetVerbundeneTermine.
TZETTerminliste* GetTerminGruppe(const TZETTermin* Termin)
{
    auto* result = NewDataList<TZETTerminliste>(nullptr, false);
    const TZETMolecule* molecule = Termin ? Termin->Molecule() : nullptr;
    const TZETTerminliste* atoms = molecule ? molecule->Atoms() : nullptr;
    for (int32_t i = 0; atoms && i < atoms->Count(); ++i)
        result->Add(atoms->GetItem(i));
    return result;
}

// The list holds V and, if V has an identity, the lessons reached through its ring. An empty
// identity yields V alone, even if a link is set.
void GetBlockVeranstaltungen(TZETVeranstaltung* V, TMarletDataList* Liste)
{
    if (!Liste)
        return;
    Liste->Clear();
    if (!V)
        return;
    Liste->SetSorted(false);
    Liste->SetOnCompare(nullptr);
    Liste->Add(V);
    if (!V->BlockID().isEmpty()) {
        const int32_t limit = BloeckeLessonCount(V) + 1;
        TZETVeranstaltung* current = V->BlockNext();
        // The Contains test ends the walk when a broken chain loops among other lessons without
        // coming back to V.
        for (int32_t steps = 0; steps <= limit && current && current != V && !Liste->Contains(current);
             ++steps) {
            Liste->Add(current);
            current = current->BlockNext();
        }
    }
    // Sorting is turned on only after the walk, so V need not be the first entry in the result.
    Liste->SetOnCompare(&TZETVeranstaltungsliste::CompareItems);
    Liste->SetSorted(true);
}

QString ErzeugeTerminBlockID(const TZETTermin* Termin)
{
    const TZETVeranstaltung* lesson = Termin ? Termin->Veranstaltung() : nullptr;
    if (!lesson || lesson->BlockID().isEmpty())
        return QString();
    // The position counts from 1: the third appointment of a lesson in block K gets K.3.
    // Appointments at the same position in the lessons of a block therefore get the same identity,
    // which is what SammleVerbundeneTermine matches. Reordering a lesson's appointments changes
    // the result.
    return lesson->BlockID() + QLatin1Char('.') + QString::number(lesson->Termine()->IndexOf(Termin) + 1);
}

// Rebuilds the ring from the identities alone and overwrites the existing links of the lessons it
// finds.
void ErneuereBlock(TZETVeranstaltung* V)
{
    if (!V || V->BlockID().isEmpty())
        return;
    TZETPlan* plan = V->Plan();
    if (!plan)
        return;
    std::vector<TZETVeranstaltung*> ring;
    const TZETVeranstaltungsliste* lessons = plan->Veranstaltungen();
    for (int32_t i = 0; i < lessons->Count(); ++i) {
        TZETVeranstaltung* lesson = lessons->GetItem(i);
        if (lesson == V || lesson->BlockID() == V->BlockID())
            ring.push_back(lesson);
    }
    // V takes part even if the plan's list does not contain it.
    if (std::find(ring.begin(), ring.end(), V) == ring.end())
        ring.push_back(V);
    // A stable sort keeps lessons that compare equal in plan order, so repeated runs give the same
    // ring.
    std::stable_sort(ring.begin(), ring.end(), [](TZETVeranstaltung* a, TZETVeranstaltung* b) {
        return TZETVeranstaltungsliste::CompareItems(a, b) < 0;
    });
    // A single lesson forms no ring, and its link is left as it is.
    if (ring.size() < 2)
        return;
    // The modulo closes the ring: with three lessons the links are 0 to 1, 1 to 2 and 2 to 0.
    for (size_t i = 0; i < ring.size(); ++i)
        ring[i]->SetBlockNext(ring[(i + 1) % ring.size()]);
}

void VerketteBloecke(TZETPlan* Plan)
{
    if (!Plan)
        return;
    TZETVeranstaltungsliste* lessons = Plan->Veranstaltungen();
    for (int32_t i = 0; i < lessons->Count(); ++i) {
        TZETVeranstaltung* lesson = lessons->GetItem(i);
        // A copy of the identity, needed because the lesson's own is cleared before it is set
        // again.
        const QString id = lesson->BlockID();
        if (id.isEmpty())
            continue;
        lesson->SetBlockID(QString());
        SetzeVeranstaltungBlockID(lesson, id, false);
        // A lesson still without a link gets its whole block relinked; if it is the only one of
        // its block, it stays unlinked.
        if (!lesson->BlockNext())
            ErneuereBlock(lesson);
    }
}

void ErneuereBlockverkettung(TZETPlan* Plan)
{
    if (!Plan)
        return;
    TZETVeranstaltungsliste* lessons = Plan->Veranstaltungen();
    // The links are cleared in a pass of their own. Doing it lesson by lesson while chaining would
    // cut links that an earlier lesson's block had already set on later ones.
    for (int32_t i = 0; i < lessons->Count(); ++i)
        lessons->GetItem(i)->SetBlockNext(nullptr);
    VerketteBloecke(Plan);
}

// Writes the band to the block and to the lessons whose BlockID equals the block's name, so both
// hold the same value.
void SetzeBlockBand(TZETPlan* Plan, TZETBlock* Block, int32_t Wert)
{
    if (!Plan || !Block)
        return;
    Block->SetBand(Wert);
    TZETVeranstaltungsliste* lessons = Plan->Veranstaltungen();
    for (int32_t i = 0; i < lessons->Count(); ++i)
        if (lessons->GetItem(i)->BlockID() == Block->Name())
            lessons->GetItem(i)->SetBand(Wert);
}

// Numbers the kinds from 1 in the order in which the blocks first show them: blocks of kinds X, Y,
// X get the bands 1, 2, 1. Blocks without a kind share one number, as null is treated like a kind.
void NummeriereBlockKursarten(TZETPlan* Plan)
{
    if (!Plan)
        return;
    std::vector<const TZETUnterrichtsart*> kinds;
    TZETBlockliste* blocks = Plan->Blockungen();
    for (int32_t i = 0; i < blocks->Count(); ++i) {
        TZETBlock* block = blocks->GetItem(i);
        auto found = std::find(kinds.begin(), kinds.end(), block->_Art());
        if (found == kinds.end())
            found = kinds.insert(kinds.end(), block->_Art());
        SetzeBlockBand(Plan, block, int32_t(found - kinds.begin()) + 1);
    }
}

// Removes blocks without a class and gives the others the grade of their class. If neither the
// grade nor the code decides, the block keeps the grade it had.
void SetzeBlockStufen(TZETPlan* Plan)
{
    if (!Plan)
        return;
    TZETBlockliste* blocks = Plan->Blockungen();
    int32_t i = 0;
    while (i < blocks->Count()) {
        TZETBlock* block = blocks->GetItem(i);
        const TZETKlasse* klasse = block->Klasse();
        if (!klasse) {
            blocks->Delete(i);
            // The index stays, since the next block has moved into the deleted place.
            continue;
        }
        // A grade below 1 is not set (the file's default is -1), so the
        // code of the class decides.
        if (klasse->Stufe() > 0)
            block->SetStufe(klasse->Stufe());
        else if (klasse->Kuerzel().contains(QLatin1String("11")))
            block->SetStufe(11);
        else if (klasse->Kuerzel().contains(QLatin1String("12")))
            block->SetStufe(12);
        else if (klasse->Kuerzel().contains(QLatin1String("13")))
            block->SetStufe(13);
        ++i;
    }
}

void LoescheTerminMarkierungen(TZETPlan* Plan)
{
    if (!Plan)
        return;
    TZETVeranstaltungsliste* lessons = Plan->Veranstaltungen();
    for (int32_t i = 0; i < lessons->Count(); ++i) {
        TZETTerminliste* appointments = lessons->GetItem(i)->Termine();
        for (int32_t j = 0; j < appointments->Count(); ++j)
            appointments->GetItem(j)->SetTag(0);
    }
}

void LoescheAenderungMarkierungen(TZETPlan* Plan)
{
    const TZETAenderungsliste* changes = Plan ? Plan->Aenderungen() : nullptr;
    for (int32_t i = 0; changes && i < changes->Count(); ++i)
        changes->GetItem(i)->SetTag(0);
}

void LoescheFehlzeitMarkierungen(TZETPlan* Plan)
{
    const TZETFehlzeitenliste* absences = Plan ? Plan->Fehlzeiten() : nullptr;
    for (int32_t i = 0; absences && i < absences->Count(); ++i)
        absences->GetItem(i)->SetTag(0);
}

// Codes other than 1 and 2 give an empty string.
QString GetAnredeText(uint8_t Geschlecht)
{
    if (Geschlecht == 1)
        return platform::ResStr(SHerr);
    if (Geschlecht == 2)
        return platform::ResStr(SFrau);
    return QString();
}
