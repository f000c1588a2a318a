// Building plan entries.
#include "plan/uPlaneintraege_Erzeugen.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "plan/PlanOptions.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege_Aenderungen.h"
#include "plan/uPlaneintraege_Anwenden.h"
#include "plan/uPlaneintraege_Eintrag.h"
#include "plan/uPlaneintraege_Kalender.h"
#include "plan/uPlaneintraege_Suche.h"
#include "plan/uPlaneintraege_Termine.h"
#include "plan/uPlaneintraege_Zeit.h"

namespace uPlaneintraege_Erzeugen_ {

// Rounds the time of day to whole minutes, so that two clock times compare equal despite the noise
// of fractional days: 0.34375 gives 495, which is 8:15. A time less than half a minute before
// midnight gives 1440.
int32_t Minutes(TZETDateTime D)
{
    return int32_t(std::lround((D - std::floor(D)) * 1440.0));
}

// The date part as whole days. A bare time of day gives 0, by which ErzeugeAenderungsPlaneintrag
// recognises a start or end without a date.
double Day(TZETDateTime D)
{
    return std::floor(D);
}

// Counts the time units of all rows, with at least one unit to a row: 10 rows of 2 units give 20.
// Without a frame or rows the result is 0, so the loops over units below do not run.
int32_t UnitCount(const TZETZeitrahmen* TZ)
{
    if (!TZ || !TZ->Zeilen())
        return 0;
    // A setting of 0 or less counts as one unit per row; otherwise the frame would seem to have no
    // units.
    const int32_t perRow = TZ->EinheitenProStd() > 0 ? TZ->EinheitenProStd() : 1;
    return TZ->Zeilen()->Count() * perRow;
}

// After a change ends exactly at the end of a time unit, the next part
// starts at the next unit: the break between them belongs to no part.
TZETDateTime SnapToNextUnit(const TZETZeitrahmen* TZ, TZETDateTime Pos)
{
    const int32_t n = UnitCount(TZ);
    const int32_t m = Minutes(Pos);
    // The last unit is left out because no unit follows it; a position at its end comes back
    // unchanged.
    for (int32_t u = 0; u + 1 < n; ++u) {
        // Compared in minutes, as the unit times carry no usable date. With units 8:00-8:45 and
        // 8:50-9:35, a position of 8:45 becomes 8:50 on the same day, while 8:30 matches no unit
        // end and stays.
        TZETTime s = 0, e = 0;
        if (!GetEinheitZeiten(TZ, u, s, e) || Minutes(e) != m)
            continue;
        TZETTime ns = 0, ne = 0;
        if (GetEinheitZeiten(TZ, u + 1, ns, ne))
            return Day(Pos) + double(Minutes(ns)) / 1440.0;
        break;
    }
    return Pos;
}

// An adaptive time frame ends the unchanged part before a change at the end
// of the unit before the change.
TZETDateTime GapEnd(const TZETZeitrahmen* TZ, TZETDateTime S)
{
    if (!TZ || !TZ->BookAdaptive())
        return S;
    // Keeps the last unit, in index order, that ends at or before the change. With units 8:00-8:45
    // and 8:50-9:35, a change at 8:50 ends the part before it at 8:45.
    const int32_t n = UnitCount(TZ);
    const int32_t m = Minutes(S);
    int32_t best = -1;
    for (int32_t u = 0; u < n; ++u) {
        TZETTime s = 0, e = 0;
        if (GetEinheitZeiten(TZ, u, s, e) && Minutes(e) <= m)
            best = Minutes(e);
    }
    // When no unit ends before the change, the part runs right up to it.
    return best < 0 ? S : Day(S) + double(best) / 1440.0;
}

// Exactly MaxAnzahl entries are still allowed; one more marks the list as cut short. Callers ask
// before adding further entries, so the answer also leaves the note for whoever shows the list.
bool IstUebervoll(TZETPlanEintragListe* Liste, int32_t MaxAnzahl)
{
    if (Liste->Count() <= MaxAnzahl)
        return false;
    Liste->SetGekappt(true);
    return true;
}

// Turns a date into a set with its one week, which can later be merged with the weeks of other
// occurrences. An index outside 0 to 63 does not fit the set and leaves it empty.
TZETWeeks WocheVon(const TZETPlan* Plan, TZETDateTime D)
{
    TZETWeeks result;
    const int32_t w = GetWochenIndex(Plan, D);
    if (w >= 0 && w <= 63)
        result.Include(w);
    return result;
}

const TZETPlanobjekt* AsPlanobjekt(const TZETDataObject* Objekt)
{
    return DataCast<TZETPlanobjekt>(Objekt);
}

// The lesson filter of a student's or a class's plan.
bool LessonFor(const TZETVeranstaltung* V, const TZETSchueler* Schueler, bool NurKlassenunterricht)
{
    // Class lessons alone takes precedence over the student: lessons that merely list the student
    // drop out then too.
    if (NurKlassenunterricht)
        return IstKlassenunterricht(V);
    if (!Schueler)
        return true;
    // A student takes part in the lessons of the whole class and in those whose student list names
    // them.
    return IstKlassenunterricht(V) || (V->Schueler() && V->Schueler()->Contains(Schueler));
}

// Hashes an identity by its 16 bytes.
struct TIdHash
{
    size_t operator()(const TGUID& AnId) const
    {
        // Copied byte by byte rather than read through a cast pointer, which alignment and
        // aliasing rules would not allow. The second half is multiplied first, so that two equal
        // halves do not simply cancel out in the exclusive or.
        uint64_t a = 0;
        uint64_t b = 0;
        std::memcpy(&a, &AnId, 8);
        std::memcpy(&b, reinterpret_cast<const char*>(&AnId) + 8, 8);
        return size_t(a ^ (b * 0x9E3779B97F4A7C15ull));
    }
};

// The positions of a change list's changes by the objects they list
// (original, new and missing objects, the new subject, the teacher of a
// supervision substitution), in list order, for the list last asked about;
// rebuilt when the list or any change was altered since. Messages and
// substitutions with a new appointment can name objects they do not list
// (all classes, the new appointment's classes, teachers and rooms): they
// stand in Alle and are looked at for every object. So a plan's entries
// look at the changes of their object instead of at every change of the
// week, whose number grows with the plan.
struct TObjektPositionen
{
    // List, both stamps and count together form the key of the cache; a difference in one of them
    // forces a rebuild.
    const TZETAenderungsliste* Liste = nullptr;
    uint64_t ListenStand = 0;
    uint64_t AenderungenStand = 0;
    int32_t Anzahl = -1;
    // Keyed by identity. The positions of each object rise, since they are filled in list order,
    // and the binary searches in SammleObjektAenderungen depend on that.
    std::unordered_map<TGUID, std::vector<int32_t>, TIdHash> Positionen;
    // Rising as well, and without overlap with Positionen: a change entered here is not filed
    // under its objects.
    std::vector<int32_t> Alle;
    // The changes' starts in list order, and whether they never fall.
    std::vector<TZETDateTime> Starts;
    // Decides whether the end of a time span may be found by binary search in Starts.
    bool Sortiert = true;
};

// Returns the one shared index, refilled in place when its key no longer fits. The reference must
// therefore not be used beyond a call for another list or a later state of the changes.
const TObjektPositionen& ObjektPositionen(const TZETAenderungsliste* AList)
{
    static TObjektPositionen cache;
    if (cache.Liste == AList && cache.ListenStand == AList->ListenStand()
        && cache.AenderungenStand == GetAenderungenStand() && cache.Anzahl == AList->Count())
        return cache;
    cache.Positionen.clear();
    cache.Alle.clear();
    cache.Starts.clear();
    cache.Sortiert = true;
    for (int32_t i = 0; i < AList->Count(); ++i) {
        const TZETAenderung* c = AList->GetItem(i);
        // One start earlier than its predecessor is enough to rule out binary search; equal starts
        // are in order.
        if (!cache.Starts.empty() && c->Start() < cache.Starts.back())
            cache.Sortiert = false;
        cache.Starts.push_back(c->Start());
        const auto* v = DataCast<TZETVertretung>(c);
        if (DataCast<TZETMitteilung>(c) || (v && v->NeuerTermin())) {
            cache.Alle.push_back(i);
            continue;
        }
        auto add = [&](const TMarletDataAbstractObject* AnObject) {
            if (!AnObject)
                return;
            std::vector<int32_t>& at = cache.Positionen[AnObject->ID()];
            // An object can stand in several lists of the same change, for example as original and
            // as new. As i only rises, a look at the last position suffices to enter the change
            // once.
            if (at.empty() || at.back() != i)
                at.push_back(i);
        };
        // The three lists have different types, so they are cast to their common base to share one
        // loop. A list that is absent is skipped.
        for (const TMarletDataList* list : {static_cast<const TMarletDataList*>(c->Original()),
                                            static_cast<const TMarletDataList*>(c->Neu()),
                                            static_cast<const TMarletDataList*>(c->Fehlend())})
            for (int32_t k = 0; list && k < list->Count(); ++k)
                add(list->Item(k));
        add(c->NeuesFach());
        if (const auto* a = DataCast<TZETAufsichtsVertretung>(c))
            add(a->Lehrer());
    }
    cache.Liste = AList;
    cache.ListenStand = AList->ListenStand();
    cache.AenderungenStand = GetAenderungenStand();
    cache.Anzahl = AList->Count();
    return cache;
}

// The changes of the plan over Von .. Bis that name the object (any change
// when none is given) and give it an entry of their own, without the
// appointment's occurrence: moved-in lessons, open gaps, teachers and rooms
// brought in from elsewhere, room changes of the room, messages, additional
// lessons and assignments.
bool SammleObjektAenderungen(const TZETPlan* Plan, const TZETDataObject* Objekt, TMarletDataList* Liste,
                             TZETDateTime Von, TZETDateTime Bis)
{
    using M = TZETVertretungsmerkmal;
    using L = TZETVertretungslehrermerkmal;
    const TZETAenderungsliste* changes = Plan ? Plan->Aenderungen() : nullptr;
    if (!changes || !Liste)
        return false;
    // The kind of object is settled once here, since it selects the branch for every substitution
    // below.
    const bool teacher = DataCast<TZETLehrer>(Objekt) != nullptr;
    const bool room = DataCast<TZETRaum>(Objekt) != nullptr;
    // The full test of one change. The index only narrows down the candidates, so period and
    // object are checked here for both ways of scanning.
    auto consider = [&](TZETAenderung* c) {
        if (!ZeitraeumeUeberschneiden(c->Start(), c->Ende(), Von, Bis))
            return;
        if (Objekt && !AenderungNenntObjekt(c, Objekt))
            return;
        const auto* v = DataCast<TZETVertretung>(c);
        if (!v) {
            // A room change gets an entry only in the plan of its own room. Without an object the
            // comparison fails, so none is collected.
            if (const auto* r = DataCast<TZETRaumaenderung>(c)) {
                if (r->Raum() && r->Raum() == Objekt)
                    Liste->Add(c);
            } else if (DataCast<TZETZusatzAenderung>(c)) {
                Liste->Add(c);
            }
            return;
        }
        const TZETTermin* own = v->Termin();
        const M mark = v->Vertretungsmerkmal();
        const L lmark = v->Vertretungslehrermerkmal();
        // The comparison relies on the order of the enumeration: the teacher marks up to
        // vlmVerschoben count.
        const bool vorgezogen = mark == M::vmVorgezogen && lmark <= L::vlmVerschoben;
        bool add = false;
        if (vorgezogen) {
            // If the object also belongs to the original appointment, the entry comes from
            // splitting that appointment's occurrence; adding it here as well would show the
            // lesson twice.
            add = !own || (Objekt && !TerminBetrifftPlanobjekt(own, Objekt));
        } else if (Objekt && v->Fehlend() && v->Fehlend()->Contains(Objekt) &&
                   v->Fehlstellengrund() == TZETFehlstellengrund::vaFehlstelle) {
            // Tested before the teacher and room branches, so the missing object keeps an entry
            // for its open gap whatever its kind.
            add = true;
        } else if (teacher) {
            // Teachers of the original appointment, and those released in this substitution, are
            // left out here. What remains are teachers who come in from elsewhere.
            if (TerminBetrifftPlanobjekt(own, Objekt) || IstFreigestelltIn(Objekt, v))
                return;
            // In a swap of teacher and room the teacher mark does not decide; what counts is
            // whether the teacher takes part in the swap.
            if (mark == M::vmLehrerRaumTausch)
                add = v->TauschTerminLehrer();
            else
                add = lmark == L::vlmKein || lmark == L::vlmZusaetzlich || lmark == L::vlmFreigestellt ||
                      lmark == L::vlmMehrfach ||
                      (v->TauschTerminLehrer() && v->NeuerTermin() &&
                       TerminBetrifftPlanobjekt(v->NeuerTermin(), Objekt));
        } else if (room) {
            // A room already used by the original appointment gets its entry from the occurrence.
            // Otherwise it must be among the new objects, or come in by a room swap whose new
            // appointment uses it.
            const bool ownConcerns = TerminBetrifftPlanobjekt(own, Objekt);
            add = (v->Neu() && v->Neu()->Contains(Objekt) && !ownConcerns) ||
                  (v->TauschTerminRaum() && !ownConcerns && v->NeuerTermin() &&
                   TerminBetrifftPlanobjekt(v->NeuerTermin(), Objekt));
        } else if (!own) {
            // Reached for classes, students and builds without an object. Only an additional
            // lesson without an original appointment stands alone; a substitution that has one is
            // shown through its occurrence.
            add = mark == M::vmAenderung && lmark == L::vlmZusaetzlich;
        }
        if (add)
            Liste->Add(c);
    };
    // The search may answer with a negative position, which must not be used as an index.
    const int32_t first = std::max(0, FindErsteAenderung(Plan, Von, Bis));
    if (!Objekt) {
        for (int32_t i = first; i < changes->Count(); ++i) {
            TZETAenderung* c = changes->GetItem(i);
            // Stops at the first change after the span, which counts on the list being ordered by
            // start.
            if (c->Start() > Bis)
                break;
            consider(c);
        }
        return Liste->Count() > 0;
    }
    // Only the changes that can name the object, in list order: those that
    // list it and those that may name any object, up to the first change
    // from the first one on that starts after Bis.
    const TObjektPositionen& index = ObjektPositionen(changes);
    // The position is limited to the size, as an iterator must not be moved past the end.
    const auto from = index.Starts.begin() + std::min<size_t>(size_t(first), index.Starts.size());
    // Both searches give the position at which the plain loop above would stop, so the two ways
    // agree even in a list out of order. With starts 1, 3, 5, 7 and Bis 5 the end is 3.
    const int32_t end =
        int32_t((index.Sortiert ? std::upper_bound(from, index.Starts.end(), Bis)
                                : std::find_if(from, index.Starts.end(), [Bis](TZETDateTime S) { return S > Bis; }))
                - index.Starts.begin());
    // An object without listed changes needs an empty list that outlives this expression, since
    // only a reference to it is kept.
    static const std::vector<int32_t> none;
    const auto found = index.Positionen.find(Objekt->ID());
    const std::vector<int32_t>& own = found == index.Positionen.end() ? none : found->second;
    auto a = std::lower_bound(own.begin(), own.end(), first);
    auto b = std::lower_bound(index.Alle.begin(), index.Alle.end(), first);
    // Merges the two rising position lists, so that changes are taken in list order. With own
    // positions 2, 5, 9, general positions 3, 7, first 3 and end 9, it looks at 3, 5 and 7 and
    // stops at 9. When both lists are used up, i becomes end.
    while (true) {
        const int32_t i = a == own.end() ? (b == index.Alle.end() ? end : *b)
                                         : (b == index.Alle.end() ? *a : std::min(*a, *b));
        if (i >= end)
            break;
        consider(changes->GetItem(i));
        if (a != own.end() && *a == i)
            ++a;
        if (b != index.Alle.end() && *b == i)
            ++b;
    }
    // The answer covers whatever the list held before the call too, so callers that rely on it
    // start with an empty list.
    return Liste->Count() > 0;
}

// While one build runs, the assignments indexed by appointment, so that an
// occurrence looks at its own appointment's few (its changes come from the
// index that GetTerminAenderungen keeps with the plan's change list).
struct TBuildIndex
{
    // The plan and span for which the index may answer; IndexCovers compares an occurrence with
    // them.
    const TZETPlan* Plan = nullptr;
    TZETDateTime Von = 0;
    TZETDateTime Bis = 0;
    // With their index in the plan's assignment list.
    const std::unordered_map<const TZETTermin*, std::vector<std::pair<int32_t, TZETZuweisung*>>>* Assignments =
        nullptr;
    // Reused for each occurrence: a new data list would draw a new identity.
    TMarletDataPtr<TMarletDataList> ChangesOfOccurrence;
    TMarletDataPtr<TMarletDataList> AbsencesOfOccurrence;
    // Set while one occurrence is being split. A split that starts in the meantime takes lists of
    // its own, as it would otherwise clear the ones still being read.
    bool ListsInUse = false;
};

// Nil when no build runs. It points into the TBuildIndexScope that set it, and only that scope
// resets it.
TBuildIndex* GIndex = nullptr;

// While GetPlaneintraege builds a list from which it drops every message
// entry after the sort, the messages the changes of the object would add
// to it are set aside with the place each would take, and built only when
// they could change the order of the others (IstZeitordnungStreng): a
// message entry costs as much as any entry to build, sort and free.
struct TMitteilungenAufschub
{
    // Limits the setting aside to this very list; a build into another list that runs meanwhile
    // adds its messages as usual.
    const TZETPlanEintragListe* Liste = nullptr;
    std::vector<std::pair<int32_t, TZETAenderung*>> Mitteilungen;
};

// Nil when no messages are to be set aside. GetPlaneintraege sets it and restores the previous
// value when it ends.
TMitteilungenAufschub* GAufschub = nullptr;

// The assignments of an assignment list by appointment, for the list last
// asked about; rebuilt when the list or any change was altered since, so
// that a build does not go through all of the plan's assignments again.
struct TZuweisungenNachTermin
{
    const TZETZuweisungsliste* Liste = nullptr;
    uint64_t ListenStand = 0;
    uint64_t AenderungenStand = 0;
    int32_t Anzahl = -1;
    // The assignments of one appointment stand in list order, each with its position in the whole
    // list, which IndexedTerminZuweisung needs to end its scan.
    std::unordered_map<const TZETTermin*, std::vector<std::pair<int32_t, TZETZuweisung*>>> Zuweisungen;
};

// Returns the shared map, which keeps its address when it is refilled. TBuildIndex can hold a
// pointer to it, but its contents follow the list asked about last.
const std::unordered_map<const TZETTermin*, std::vector<std::pair<int32_t, TZETZuweisung*>>>&
ZuweisungenNachTermin(const TZETZuweisungsliste* AList)
{
    static TZuweisungenNachTermin cache;
    if (cache.Liste != AList || cache.ListenStand != AList->ListenStand()
        || cache.AenderungenStand != GetAenderungenStand() || cache.Anzahl != AList->Count()) {
        cache.Zuweisungen.clear();
        // Assignments without an appointment are left out, as the map is searched by appointment
        // alone.
        for (int32_t i = 0; i < AList->Count(); ++i)
            if (const TZETTermin* t = AList->GetItem(i)->Termin())
                cache.Zuweisungen[t].emplace_back(i, AList->GetItem(i));
        cache.Liste = AList;
        cache.ListenStand = AList->ListenStand();
        cache.AenderungenStand = GetAenderungenStand();
        cache.Anzahl = AList->Count();
    }
    return cache.Zuweisungen;
}

// Opens the index for the length of a build. Builds nest, for instance when a caller's scope
// surrounds ErzeugePlaneintraege: the outermost one with a plan owns the index, and inner ones
// leave it alone.
class TBuildIndexScope
{
public:
    TBuildIndexScope(const TZETPlan* Plan, TZETDateTime Von, TZETDateTime Bis) : FFrei(Plan)
    {
        // The index stays that of the outer build, while the clock, free-day and absence scopes
        // below are still entered.
        if (GIndex || !Plan)
            return;
        FIndex.Plan = Plan;
        FIndex.Von = Von;
        // One day more, so that occurrences at some hour of the last day are covered: with Bis
        // 106, an occurrence ending at 106.4 still lies within 107.
        FIndex.Bis = Bis + 1;
        if (const TZETZuweisungsliste* assignments = Plan->Zuweisungen())
            FIndex.Assignments = &ZuweisungenNachTermin(assignments);
        FIndex.ChangesOfOccurrence.reset(NeueArbeitsliste<TMarletDataList>());
        FIndex.AbsencesOfOccurrence.reset(NeueArbeitsliste<TMarletDataList>());
        // Published last, when the map and both work lists are in place.
        GIndex = &FIndex;
        FOwner = true;
    }
    ~TBuildIndexScope()
    {
        // An inner scope must not switch off the index while the outer build still uses it.
        if (FOwner)
            GIndex = nullptr;
    }
    // GIndex points at a member of this object, so a copy would end with two scopes that both
    // believe they own it.
    TBuildIndexScope(const TBuildIndexScope&) = delete;
    TBuildIndexScope& operator=(const TBuildIndexScope&) = delete;

private:
    // Entries and their lists are stamped at one reading of the clock.
    TMarletDataClockFreeze FFreeze;
    TZETUnterrichtsfreiScope FFrei;
    TFehlzeitenIndexScope FFehlzeiten;
    TBuildIndex FIndex;
    bool FOwner = false;
};

// Tells whether the index may answer for an occurrence. For another plan, or times beyond the
// span, the caller has to search the plan itself.
bool IndexCovers(const TZETTermin* Termin, TZETDateTime Start, TZETDateTime Ende)
{
    return GIndex && Termin && GIndex->Plan == Termin->Plan() && Start >= GIndex->Von && Ende <= GIndex->Bis;
}

// FindTerminZuweisung over the index: from the last assignment, the scan
// ends with the last one of the whole list that starts before Von.
TZETZuweisung* IndexedTerminZuweisung(const TZETPlan* Plan, const TZETTermin* Termin, TZETDateTime Von,
                                      TZETDateTime Bis)
{
    if (!GIndex->Assignments)
        return nullptr;
    auto it = GIndex->Assignments->find(Termin);
    if (it == GIndex->Assignments->end())
        return nullptr;
    const TZETZuweisungsliste* list = Plan->Zuweisungen();
    // Binary search for the first assignment that starts at or after Von; it needs the assignment
    // list sorted by start. With starts 1, 4, 8, 12 and Von 8, lo ends at 2 and last is 1.
    int32_t lo = 0;
    int32_t hi = list->Count();
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (list->GetItem(mid)->Start() < Von)
            lo = mid + 1;
        else
            hi = mid;
    }
    const int32_t last = lo - 1;  // the last one that starts before Von, -1 when none
    // From the back, so that of several overlapping assignments the latest in the list wins. The
    // one at position last is still tested; a smaller position ends the scan.
    for (auto a = it->second.rbegin(); a != it->second.rend(); ++a) {
        if (a->first < last)
            break;
        if (ZeitraeumeUeberschneiden(a->second->Start(), a->second->Ende(), Von, Bis))
            return a->second;
    }
    return nullptr;
}

} // namespace uPlaneintraege_Erzeugen_

namespace upe_ = uPlaneintraege_Erzeugen_;

// Fills the indexes that builds would otherwise fill on first use, so that the first plan shown
// does not bear the cost. The calls are made for this effect and their results are dropped;
// altered changes or assignments make the indexes rebuild as usual.
void BereitePlaneintraegeVor(const TZETPlan* Plan)
{
    if (!Plan)
        return;
    if (const TZETAenderungsliste* changes = Plan->Aenderungen()) {
        changes->Vorbereiten();
        upe_::ObjektPositionen(changes);
    }
    if (const TZETZuweisungsliste* assignments = Plan->Zuweisungen())
        upe_::ZuweisungenNachTermin(assignments);
    if (const TZETKalender* calendar = Plan->Kalender(); calendar && calendar->Eintraege())
        calendar->Eintraege()->UnterrichtsfreiEintraege();
    // Absences are prepared for classes, teachers and rooms, which share a base list type. A list
    // that is absent is passed over.
    for (const TMarletDataList* objects : {static_cast<const TMarletDataList*>(Plan->Klassen()),
                                           static_cast<const TMarletDataList*>(Plan->Lehrer()),
                                           static_cast<const TMarletDataList*>(Plan->Raeume())})
        for (int32_t i = 0; objects && i < objects->Count(); ++i)
            BereiteFehlzeitenVor(DataCast<TZETDataObject>(objects->Item(i)));
}

// The greatest number of entries for a list, at least 1 even if the option holds 0 or less.
int32_t GetMaxPlaneintraege()
{
    return std::max(1, platform::PlanOptions()->MaxPlaneintraege());
}

// Builds the entries a plan view shows and drops what it leaves out: messages whenever changes are
// included, and shadow entries unless MitSchatten asks for them. Returns whether the list holds an
// entry afterwards.
bool GetPlaneintraege(const TZETDataObject* Objekt, bool MitAenderungen, bool NurVeroeffentlichte, TZETDateTime Von,
                      TZETDateTime Bis, TZETPlanEintragListe* Liste, bool Wochenmodus, bool StopBeiUnveraendert,
                      bool MitSchatten)
{
    if (!Liste)
        return false;
    upe_::TMitteilungenAufschub aufschub;
    // Restores the previous pointer on every way out, exceptions included. It is declared after
    // aufschub and so destroyed before it, which keeps the global from pointing at a dead object.
    struct TAufschub
    {
        upe_::TMitteilungenAufschub* Vorher = upe_::GAufschub;
        ~TAufschub() { upe_::GAufschub = Vorher; }
    } scope;
    // Without changes no message entries are removed at the end, so there is nothing to set aside.
    if (MitAenderungen) {
        aufschub.Liste = Liste;
        upe_::GAufschub = &aufschub;
    }
    GetObjektPlaneintraege(Objekt, MitAenderungen, NurVeroeffentlichte, Von, Bis, Liste, nullptr, false,
                           GetMaxPlaneintraege(), Wochenmodus, StopBeiUnveraendert);
    if (MitAenderungen) {
        // Still needed although messages were set aside: some may have been inserted for the sort
        // order, and a student's class messages are added directly.
        EntferneMitteilungseintraege(Liste);
        if (!MitSchatten)
            EntferneSchatteneintraege(Objekt, Liste);
    }
    return Liste->Count() > 0;
}

// Builds like GetPlaneintraege but removes nothing, so a message or a cancelled lesson alone is
// enough for a true result. The list keeps those entries.
bool HatPlaneintraege(const TZETDataObject* Planobjekt, bool MitAenderungen, bool NurVeroeffentlichte,
                      TZETDateTime Von, TZETDateTime Bis, TZETPlanEintragListe* Liste, bool Wochenmodus)
{
    if (!Liste)
        return false;
    GetObjektPlaneintraege(Planobjekt, MitAenderungen, NurVeroeffentlichte, Von, Bis, Liste, nullptr, false,
                           GetMaxPlaneintraege(), Wochenmodus, false);
    return Liste->Count() > 0;
}

// Finds the plan for the object: its own if it belongs to one, else the current plan, which also
// serves a call without an object.
void GetObjektPlaneintraege(const TZETDataObject* Objekt, bool MitAenderungen, bool NurVeroeffentlichte,
                            TZETDateTime Von, TZETDateTime Bis, TZETPlanEintragListe* Liste,
                            TZETPlaneintragBesucht* Besucht, bool NurKlassenunterricht, int32_t MaxAnzahl,
                            bool Wochenmodus, bool StopBeiUnveraendert)
{
    const auto* basis = DataCast<TZETBasisObject>(Objekt);
    ErzeugePlaneintraege(basis ? basis->Plan() : GetPlan(), Objekt, MitAenderungen, NurVeroeffentlichte, Von, Bis,
                         Liste, Besucht, NurKlassenunterricht, MaxAnzahl, Wochenmodus, StopBeiUnveraendert);
}

// The central build. It walks lessons and their appointments, then adds changes, assignments and
// class messages that have no occurrence of their own, and sorts at the end. Besucht lets several
// calls for different objects fill one list without showing an appointment twice.
void ErzeugePlaneintraege(const TZETPlan* Plan, const TZETDataObject* Objekt, bool MitAenderungen,
                          bool NurVeroeffentlichte, TZETDateTime Von, TZETDateTime Bis, TZETPlanEintragListe* Liste,
                          TZETPlaneintragBesucht* Besucht, bool NurKlassenunterricht, int32_t MaxAnzahl,
                          bool Wochenmodus, bool StopBeiUnveraendert)
{
    if (!Plan || !Liste || upe_::IstUebervoll(Liste, MaxAnzahl))
        return;
    upe_::TBuildIndexScope index(Plan, Von, Bis);
    const TZETPlanobjekt* planObject = upe_::AsPlanobjekt(Objekt);
    // Without an object all lessons of the plan are taken. An object that is not a plan object has
    // no lessons, but can still get entries from changes and assignments.
    const TZETVeranstaltungsliste* lessons =
        Objekt ? (planObject ? planObject->Veranstaltungen() : nullptr) : Plan->Veranstaltungen();
    // MaxAnzahl has been tested on entry; from here on the appointments are held to the general
    // maximum.
    const int32_t cap = GetMaxPlaneintraege();
    for (int32_t i = 0; lessons && i < lessons->Count(); ++i) {
        const TZETVeranstaltung* lesson = lessons->GetItem(i);
        if (NurKlassenunterricht && !IstKlassenunterricht(lesson))
            continue;
        const TZETTerminliste* appointments = lesson->Termine();
        if (!appointments || appointments->Count() == 0)
            continue;
        for (int32_t j = 0; j < appointments->Count(); ++j) {
            const TZETTermin* t = appointments->GetItem(j);
            if (Besucht && Besucht->Contains(t))
                continue;
            // Tested before the appointment is marked as visited: one that does not concern this
            // object, or lies outside the span, stays open for the next object of the same run.
            if (Objekt && (!TerminBetrifftPlanobjekt(t, Objekt) || !IstTerminImBereich(t, Von, Bis)))
                continue;
            if (Besucht)
                Besucht->Add(t);
            ErzeugeTerminPlaneintraege(Plan, Objekt, t, Von, Bis, MitAenderungen, NurVeroeffentlichte, Liste, cap,
                                       Wochenmodus, StopBeiUnveraendert);
        }
    }
    if (MitAenderungen) {
        AddAenderungsPlaneintraege(Plan, Objekt, NurVeroeffentlichte, Besucht, Liste, Von, Bis);
        AddZuweisungsPlaneintraege(Plan, Objekt, NurVeroeffentlichte, Besucht, Liste, Von, Bis);
        // A student's plan also shows the messages to the class, which the collection for the
        // student does not look up by class.
        if (const auto* student = DataCast<TZETSchueler>(Objekt); student && student->Klasse())
            AddKlassenMitteilungen(student->Klasse(), Liste, Von, Bis);
    }
    if (upe_::GAufschub && upe_::GAufschub->Liste == Liste && !upe_::GAufschub->Mitteilungen.empty()) {
        // Set aside, a message entry has the message's start, no week sort
        // index and the message's appointment, if any.
        std::vector<std::pair<int32_t, TZETAenderung*>> messages;
        // Emptied by the swap before anything is built, so that no message can be taken up a
        // second time.
        messages.swap(upe_::GAufschub->Mitteilungen);
        std::vector<TZETZeitordnungsSchluessel> keys;
        keys.reserve(messages.size());
        for (const auto& [at, c] : messages)
            keys.push_back({c->Start(), 0, c->Termin() != nullptr});
        // If the others keep their order anyway, the messages need not be built. Otherwise each
        // goes to the place it would have had, moved on by the k entries inserted before it:
        // places 5, 5 and 7 become 5, 6 and 9.
        if (!IstZeitordnungStreng(Liste, keys))
            for (size_t k = 0; k < messages.size(); ++k)
                Liste->Insert(messages[k].first + int32_t(k),
                              ErzeugeAenderungsPlaneintragOhneTermin(messages[k].second, Objekt));
    }
    Liste->SortDateTime();
}

// Walks the occurrences of one appointment through the span. Parts with changes or absences go
// straight into Liste, unchanged occurrences first into temp, from where they are handed over at
// the end. An unscheduled appointment or a reversed span gives nothing.
void ErzeugeTerminPlaneintraege(const TZETPlan* Plan, const TZETDataObject* Objekt, const TZETTermin* Termin,
                                TZETDateTime Von, TZETDateTime Bis, bool Geteilt, bool NurVeroeffentlichte,
                                TZETPlanEintragListe* Liste, int32_t MaxAnzahl, bool Wochenmodus,
                                bool StopBeiUnveraendert)
{
    if (!Termin || !Liste || upe_::IstUebervoll(Liste, MaxAnzahl) || !Termin->Scheduled() || Bis < Von)
        return;
    TZETPlanEintragListe temp;
    // The entries pass on to Liste, so temp must not free them when it goes out of scope.
    temp.SetItemOwner(false);
    // Room for one entry a week of the span at once (a year of a weekly
    // appointment takes some forty): growing by four and sixteen at a time
    // cost more than the entries' own list adds.
    if (Termin->Reoccur()) {
        // A span of 28 days reserves 4 + 2 places; from 62 weeks on it starts with 64 and grows
        // when needed.
        const double weeks = (Bis - Von) / 7.0;
        temp.SetCapacity(weeks >= 0 && weeks < 62 ? int32_t(weeks) + 2 : 64);
    }
    TZETDateTime pos = Von;
    bool stop = false;
    do {
        TZETDateTime start = 0, ende = 0;
        if (!FindTerminVorkommen(Plan, Objekt, Termin, pos, Bis, start, ende))
            break;
        bool found = false;
        if (Geteilt)
            ErzeugeGeteiltePlaneintraege(Plan, Objekt, Termin, start, ende, Liste, &temp, false, NurVeroeffentlichte,
                                         Wochenmodus, found);
        else
            AddTerminPlaneintrag(Termin, &temp, start, ende);
        // A single appointment has one occurrence. With StopBeiUnveraendert the walk ends after
        // the first occurrence without change or absence; without Geteilt found stays false, so
        // that is the first one.
        if (!Termin->Reoccur() || (StopBeiUnveraendert && !found))
            stop = true;
        // Counted from the occurrence found, not from the old position. One found on day 10 at
        // 8:00 continues the search on day 17 at 8:00.
        pos = start + 7;
    } while (!stop && pos < Bis && !upe_::IstUebervoll(Liste, MaxAnzahl) && temp.Count() <= MaxAnzahl);
    // The loop may stop because of temp alone, before Liste itself is too long, so the mark is set
    // here as well.
    if (temp.Count() > MaxAnzahl)
        Liste->SetGekappt(true);
    for (int32_t i = 0; i < temp.Count(); ++i)
        Liste->Add(temp.GetItem(i));
}

// Cuts one occurrence into parts: a part for each change, or else for each absence, and unchanged
// parts between them unless NurGeaenderte is set. An occurrence with neither stays whole and goes
// to TempListe if there is one. Gefunden reports whether changes or absences exist.
void ErzeugeGeteiltePlaneintraege(const TZETPlan* Plan, const TZETDataObject* Objekt, const TZETTermin* Termin,
                                  TZETDateTime Start, TZETDateTime Ende, TZETPlanEintragListe* Liste,
                                  TZETPlanEintragListe* TempListe, bool NurGeaenderte, bool NurVeroeffentlichte,
                                  bool Wochenmodus, bool& Gefunden)
{
    Gefunden = false;
    if (!Termin || !Liste)
        return;
    // A master object's own time frame decides where units begin and end; for other objects it is
    // that of the appointment.
    const auto* master = DataCast<TZETStammobjekt>(Objekt);
    const TZETZeitrahmen* tz = master ? master->Timeframe() : GetTerminZeitrahmen(Termin);
    // The lists of the running build when free, else lists of this call.
    TMarletDataPtr<TMarletDataList> ownChanges;
    TMarletDataPtr<TMarletDataList> ownAbsences;
    TMarletDataList* changes = nullptr;
    TMarletDataList* absences = nullptr;
    const bool shared = upe_::GIndex && !upe_::GIndex->ListsInUse;
    if (shared) {
        upe_::GIndex->ListsInUse = true;
        changes = upe_::GIndex->ChangesOfOccurrence.get();
        absences = upe_::GIndex->AbsencesOfOccurrence.get();
        // The shared lists still hold the results of the previous occurrence.
        changes->Clear();
        absences->Clear();
    } else {
        ownChanges.reset(NeueArbeitsliste<TMarletDataList>());
        ownAbsences.reset(NeueArbeitsliste<TMarletDataList>());
        changes = ownChanges.get();
        absences = ownAbsences.get();
    }
    // Frees the shared lists for the next occurrence on each of the returns below, and only if
    // this call had claimed them.
    struct TRelease
    {
        bool Shared;
        ~TRelease()
        {
            if (Shared && upe_::GIndex)
                upe_::GIndex->ListsInUse = false;
        }
    } release{shared};
    GetTerminAenderungen(Termin, changes, NurVeroeffentlichte, Start, Ende);
    TZETZuweisung* assignment = upe_::IndexCovers(Termin, Start, Ende)
                                    ? upe_::IndexedTerminZuweisung(upe_::GIndex->Plan, Termin, Start, Ende)
                                    : FindTerminZuweisung(Termin, Start, Ende);
    SammleTerminFehlzeiten(Termin, nullptr, NurVeroeffentlichte, Start, Ende, absences);
    Gefunden = changes->Count() > 0 || absences->Count() > 0;

    // Every part goes into Liste with the same assignment; only the period and the change differ.
    auto part = [&](TZETDateTime S, TZETDateTime E, TZETAenderung* C) {
        ErzeugeAenderungsPlaneintrag(Plan, Objekt, Termin, C, assignment, S, E, Liste, NurVeroeffentlichte);
    };
    TZETDateTime pos = Start;
    if (changes->Count() > 0) {
        for (int32_t i = 0; i < changes->Count(); ++i) {
            auto* c = static_cast<TZETAenderung*>(changes->Item(i));
            const TZETDateTime s = c->Start();
            const TZETDateTime e = c->Ende();
            // A change over the whole occurrence gets its entry even when an earlier one has
            // covered the time. Other changes that begin before pos are passed over, as that time
            // already has a part.
            if (s == Start && e == Ende) {
                part(Start, Ende, c);
                pos = e;
            } else if (s == pos && e == Ende) {
                part(pos, Ende, c);
                pos = e;
            } else if (s >= pos) {
                // With adaptive units 8:00-8:45 and 8:50-9:35 and a change to the second, this
                // gives an unchanged part 8:00-8:45 and the changed part 8:50-9:35.
                if (s > pos && !NurGeaenderte)
                    part(pos, upe_::GapEnd(tz, s), nullptr);
                part(s, e, c);
                pos = e;
            }
            // After a change to 8:00-8:45 the rest begins at 8:50 instead of 8:45, so the break
            // does not appear as the start of a lesson.
            pos = upe_::SnapToNextUnit(tz, pos);
        }
        if (!NurGeaenderte && pos < Ende)
            part(pos, Ende, nullptr);
        // Where there are changes, the absences do not cut the occurrence any further.
        return;
    }
    if (absences->Count() > 0) {
        for (int32_t i = 0; i < absences->Count(); ++i) {
            const auto* f = static_cast<const TZETFehlzeit*>(absences->Item(i));
            // An absence may last for days; only its share within the occurrence counts. One from
            // 7:00 to 8:45 cuts 8:00-9:35 into 8:00-8:45 and a rest.
            const TZETDateTime s = std::max(f->Start(), Start);
            const TZETDateTime e = std::min(f->Ende(), Ende);
            if (s >= e)
                continue;
            // The parts carry no change. They are separate so that each entry is brought up to
            // date for a period that is either wholly absent or not.
            if (s == Start && e == Ende) {
                part(Start, Ende, nullptr);
                pos = Ende;
            } else if (s == pos && e == Ende) {
                part(pos, Ende, nullptr);
                pos = e;
            } else if (s >= pos) {
                // Absences keep to the exact clock time: neither GapEnd nor SnapToNextUnit applies
                // here.
                if (s > pos && !NurGeaenderte)
                    part(pos, s, nullptr);
                part(s, e, nullptr);
                pos = e;
            }
        }
        if (!NurGeaenderte && pos < Ende)
            part(pos, Ende, nullptr);
        return;
    }
    // In week mode the unchanged occurrences of an appointment share one entry: the first creates
    // it, the later ones add their week. Weeks 3, 4 and 5 thus give one entry with three weeks.
    // TempListe must therefore belong to this one appointment.
    if (Wochenmodus && TempListe) {
        if (TempListe->Count() == 0) {
            ErzeugeAenderungsPlaneintrag(Plan, Objekt, Termin, nullptr, assignment, Start, Ende, TempListe,
                                         NurVeroeffentlichte);
        } else {
            TZETPlaneintrag* first = TempListe->GetItem(0);
            // A start without a date would give no proper week, so the end supplies the day.
            const TZETDateTime d = upe_::Day(Start) != 0 ? Start : Ende;
            first->SetWochen(first->Wochen() + upe_::WocheVon(Plan, d));
        }
        return;
    }
    ErzeugeAenderungsPlaneintrag(Plan, Objekt, Termin, nullptr, assignment, Start, Ende, TempListe ? TempListe : Liste,
                                 NurVeroeffentlichte);
}

// Makes the entry for one part and adds it to Liste, which takes it over. Change and assignment
// may be nil. The returned pointer is for further settings by the caller, not for freeing.
TZETPlaneintrag* ErzeugeAenderungsPlaneintrag(const TZETPlan* Plan, const TZETDataObject* Objekt,
                                              const TZETTermin* Termin, TZETAenderung* Aenderung,
                                              TZETZuweisung* Zuweisung, TZETDateTime Start, TZETDateTime Ende,
                                              TZETPlanEintragListe* Liste, bool NurVeroeffentlichte)
{
    if (!Liste)
        return nullptr;
    auto* entry = new TZETPlaneintrag();
    entry->SetTermin(const_cast<TZETTermin*>(Termin));
    entry->SetZuweisung(Zuweisung);
    entry->SetPlanobjekt(const_cast<TZETPlanobjekt*>(upe_::AsPlanobjekt(Objekt)));
    if (Aenderung)
        entry->Aenderungen()->Add(Aenderung);
    entry->SetWochen(upe_::WocheVon(Plan, Start));
    TZETDateTime s = Start;
    TZETDateTime e = Ende;
    // A start or end given as a bare time takes the day of the other: 0.25 with an end of 45000.5
    // becomes 45000.25. If both lack a day, they stay bare times.
    if (upe_::Day(s) == 0 && s >= 0)
        s += upe_::Day(e);
    if (upe_::Day(e) == 0 && e >= 0)
        e += upe_::Day(s);
    entry->SetStart(s);
    entry->SetFinish(GetEndzeit(s, e));
    Liste->Add(entry);
    // Runs while the entry still has the original appointment; the new appointment of a
    // substitution is put in place only afterwards.
    AktualisierePlaneintrag(entry, true, NurVeroeffentlichte);
    if (const auto* v = DataCast<TZETVertretung>(Aenderung)) {
        using M = TZETVertretungsmerkmal;
        const M mark = v->Vertretungsmerkmal();
        // In a pure swap of teachers, rooms or both, the lesson stays where it is and the entry
        // keeps its own appointment.
        if (mark != M::vmLehrerRaumTausch && mark != M::vmLehrerTausch && mark != M::vmRaumTausch && v->NeuerTermin())
            entry->SetTermin(v->NeuerTermin());
        // What was moved away remains as a shadow at its old place. The early return keeps the
        // cancellation test below from overwriting that.
        if (mark == M::vmWeggezogen || v->Fehlstellengrund() == TZETFehlstellengrund::vaWeggezogen) {
            entry->SetShadow(true);
            entry->SetMirror(true);
            return entry;
        }
    }
    entry->SetShadow(IstEntfall(Objekt, entry, false, true));
    return entry;
}

// Makes a single entry that stands in no list; the caller owns it. Changes are not attached, and
// unpublished data is not held back.
TZETPlaneintrag* ErzeugePlaneintrag(const TZETTermin* Termin, bool MitFehlzeiten, TZETDateTime Start,
                                    TZETDateTime Ende)
{
    auto* entry = new TZETPlaneintrag();
    entry->SetTermin(const_cast<TZETTermin*>(Termin));
    entry->SetStart(Start);
    entry->SetFinish(GetEndzeit(Start, Ende));
    AktualisierePlaneintrag(entry, MitFehlzeiten, false);
    return entry;
}

// Adds a plain occurrence without changes or absences. Without a list it returns nil before
// anything is created.
TZETPlaneintrag* AddTerminPlaneintrag(const TZETTermin* Termin, TZETPlanEintragListe* Liste, TZETDateTime Start,
                                      TZETDateTime Ende)
{
    if (!Liste)
        return nullptr;
    TZETPlaneintrag* entry = ErzeugePlaneintrag(Termin, false, Start, Ende);
    Liste->Add(entry);
    return entry;
}

// Makes an entry whose time comes from the change itself, for changes without an occurrence to
// split. The caller owns the result, which is nil without a change.
TZETPlaneintrag* ErzeugeAenderungsPlaneintragOhneTermin(TZETAenderung* Aenderung, const TZETDataObject* Objekt)
{
    if (!Aenderung)
        return nullptr;
    auto* entry = new TZETPlaneintrag();
    entry->Aenderungen()->Add(Aenderung);
    entry->SetPlanobjekt(const_cast<TZETPlanobjekt*>(upe_::AsPlanobjekt(Objekt)));
    entry->SetStart(Aenderung->Start());
    entry->SetFinish(Aenderung->Ende());
    // A supervision substitution refers to a supervision instead of an appointment, and the entry
    // carries the one or the other.
    if (DataCast<TZETAufsichtsVertretung>(Aenderung))
        entry->SetAufsicht(Aenderung->Aufsicht());
    else
        entry->SetTermin(Aenderung->Termin());
    AktualisierePlaneintrag(entry, true, false);
    // Whether something is cancelled depends on whose plan is shown, so without an object the
    // shadow is not set here.
    if (Objekt)
        entry->SetShadow(IstEntfall(Objekt, entry, false, true));
    return entry;
}

TZETPlaneintrag* AddAenderungsPlaneintragOhneTermin(TZETAenderung* Aenderung, TZETPlanEintragListe* Liste,
                                                    const TZETDataObject* Objekt)
{
    if (!Liste || !Aenderung)
        return nullptr;
    TZETPlaneintrag* entry = ErzeugeAenderungsPlaneintragOhneTermin(Aenderung, Objekt);
    Liste->Add(entry);
    return entry;
}

// Adds the entries for changes that no occurrence of the object's own appointments shows.
// SammleObjektAenderungen selects them; here visited and unpublished ones are dropped.
void AddAenderungsPlaneintraege(const TZETPlan* Plan, const TZETDataObject* Objekt, bool NurVeroeffentlichte,
                                TZETPlaneintragBesucht* Besucht, TZETPlanEintragListe* Liste, TZETDateTime Von,
                                TZETDateTime Bis)
{
    if (!Plan || !Liste)
        return;
    TMarletDataPtr<TMarletDataList> changes(NeueArbeitsliste<TMarletDataList>());
    upe_::SammleObjektAenderungen(Plan, Objekt, changes.get(), Von, Bis);
    for (int32_t i = 0; i < changes->Count(); ++i) {
        auto* c = static_cast<TZETAenderung*>(changes->Item(i));
        if (Besucht && Besucht->Contains(c))
            continue;
        if (Besucht)
            Besucht->Add(c);
        if (!NurVeroeffentlichte || IstAenderungVeroeffentlicht(c)) {
            // Set aside only for the list GetPlaneintraege named, and only without Besucht. The
            // current length is noted as the place where the entry would have been added.
            if (!Besucht && upe_::GAufschub && upe_::GAufschub->Liste == Liste && DataCast<TZETMitteilung>(c)) {
                upe_::GAufschub->Mitteilungen.emplace_back(Liste->Count(), c);
                continue;
            }
            AddAenderungsPlaneintragOhneTermin(c, Liste, Objekt);
        }
    }
}

// Adds the assignments that bring the object in as new, each with the assignment's own period and
// appointment. The list is walked from the back; the caller's sort sets the final order.
void AddZuweisungsPlaneintraege(const TZETPlan* Plan, const TZETDataObject* Objekt, bool NurVeroeffentlichte,
                                TZETPlaneintragBesucht* Besucht, TZETPlanEintragListe* Liste, TZETDateTime Von,
                                TZETDateTime Bis)
{
    if (!Plan || !Liste || !Plan->Zuweisungen())
        return;
    const TZETZuweisungsliste* assignments = Plan->Zuweisungen();
    for (int32_t i = assignments->Count() - 1; i >= 0; --i) {
        TZETZuweisung* z = assignments->GetItem(i);
        if (Besucht && Besucht->Contains(z))
            continue;
        if (Besucht)
            Besucht->Add(z);
        if (z->Neu() && z->Neu()->Contains(Objekt) && ZeitraeumeUeberschneiden(z->Start(), z->Ende(), Von, Bis))
            ErzeugeAenderungsPlaneintrag(Plan, Objekt, z->Termin(), nullptr, z, z->Start(), z->Ende(), Liste,
                                         NurVeroeffentlichte);
    }
}

// Adds the messages that name the object, here mostly a student's class, and tells whether it
// added one. They become entries at once and are not set aside.
bool AddKlassenMitteilungen(const TZETDataObject* Objekt, TZETPlanEintragListe* Liste, TZETDateTime Von,
                            TZETDateTime Bis)
{
    const auto* basis = DataCast<TZETBasisObject>(Objekt);
    const TZETPlan* plan = basis ? basis->Plan() : GetPlan();
    if (!plan || !Liste || !plan->Aenderungen())
        return false;
    const TZETAenderungsliste* changes = plan->Aenderungen();
    // One day further, so that messages during the last day are included when Bis is given as a
    // date.
    const TZETDateTime bis = Bis + 1;
    bool added = false;
    for (int32_t i = std::max(0, FindErsteAenderung(plan, Von, bis)); i < changes->Count(); ++i) {
        TZETAenderung* c = changes->GetItem(i);
        // Relies on changes ordered by start, as nothing after this point is looked at.
        if (c->Start() > bis)
            break;
        auto* message = DataCast<TZETMitteilung>(c);
        if (!message || !ZeitraeumeUeberschneiden(c->Start(), c->Ende(), Von, bis))
            continue;
        if (Objekt && !AenderungNenntObjekt(message, Objekt))
            continue;
        Liste->Add(ErzeugeAenderungsPlaneintragOhneTermin(message, Objekt));
        added = true;
    }
    return added;
}

// Builds the plan of a class or of a student, either for one calendar week or, when the choice
// names no week, as a weekly template. For a student the lessons of the class are walked and
// filtered; objects without a class give nothing.
void GetSchuelerPlaneintraege(const TZETDataObject* Objekt, int32_t Wochenauswahl, bool MitAenderungen,
                              bool NurVeroeffentlichte, TZETPlanEintragListe* Liste, bool NurKlassenunterricht,
                              int32_t Anzahl)
{
    if (!Liste || !Objekt || Anzahl > GetMaxPlaneintraege())
        return;
    const auto* student = DataCast<TZETSchueler>(Objekt);
    const TZETKlasse* klasse = student ? student->Klasse() : DataCast<TZETKlasse>(Objekt);
    if (!klasse)
        return;
    const TZETPlan* plan = klasse->Plan();
    int32_t woche = 0;
    TZETZeitraum* zeitraum = nullptr;
    GetWochenauswahl(plan, Wochenauswahl, woche, zeitraum);
    // The choice is resolved into a week number or a period; a number above 0 means a real week
    // with dates.
    if (woche > 0) {
        TZETDateTime von = 0, bis = 0;
        GetPlanWochenZeitraum(plan, woche, von, bis);
        upe_::TBuildIndexScope index(plan, von, bis);
        const TZETVeranstaltungsliste* lessons = klasse->Veranstaltungen();
        for (int32_t i = 0; lessons && i < lessons->Count(); ++i) {
            const TZETVeranstaltung* lesson = lessons->GetItem(i);
            if (!upe_::LessonFor(lesson, student, NurKlassenunterricht))
                continue;
            const TZETTerminliste* appointments = lesson->Termine();
            for (int32_t j = 0; appointments && j < appointments->Count(); ++j) {
                const TZETTermin* t = appointments->GetItem(j);
                if (!t->Scheduled() || !TerminBetrifftPlanobjekt(t, klasse))
                    continue;
                TZETDateTime s = 0, e = 0;
                // One search is enough, since the span is a single week.
                if (!FindTerminVorkommen(plan, klasse, t, von, bis, s, e))
                    continue;
                if (MitAenderungen) {
                    bool found = false;
                    // Without a TempListe, changed and unchanged parts alike go straight into
                    // Liste.
                    ErzeugeGeteiltePlaneintraege(plan, Objekt, t, s, e, Liste, nullptr, false, NurVeroeffentlichte,
                                                 false, found);
                } else {
                    AddTerminPlaneintrag(t, Liste, s, e);
                }
            }
        }
        if (MitAenderungen) {
            AddAenderungsPlaneintraege(plan, Objekt, NurVeroeffentlichte, nullptr, Liste, von, bis);
            AddZuweisungsPlaneintraege(plan, Objekt, NurVeroeffentlichte, nullptr, Liste, von, bis);
            // For a class itself, the messages have already come with its changes above.
            if (student)
                AddKlassenMitteilungen(klasse, Liste, von, bis);
        }
    } else {
        // The zeros mean no limit by time of day or weekday. Changes play no part in the template,
        // whatever MitAenderungen says.
        ErzeugeWochenvorlage(klasse, student, zeitraum, 0, 0, 0, Anzahl, NurKlassenunterricht, Liste);
    }
    Liste->SortDateTime();
}

// Adds one entry per appointment, at its first occurrence, in place of entries for each week. The
// filters narrow by period, student, weekday and time of day; sorting is left to the caller.
void ErzeugeWochenvorlage(const TZETKlasse* Klasse, const TZETSchueler* Schueler, const TZETZeitraum* Zeitraum,
                          TZETDateTime TageszeitVon, TZETDateTime TageszeitBis, uint8_t Wochentag, int32_t Anzahl,
                          bool NurKlassenunterricht, TZETPlanEintragListe* Liste)
{
    if (!Klasse || !Liste || Anzahl > GetMaxPlaneintraege())
        return;
    const TZETVeranstaltungsliste* lessons = Klasse->Veranstaltungen();
    if (!lessons || lessons->Count() == 0)
        return;
    const TZETPlan* plan = Klasse->Plan();
    // A plan setting decides whether appointments that happen once appear in the template too.
    const bool einmalige = plan && plan->Einstellungen() && plan->Einstellungen()->NullWocheEinmalige();
    for (int32_t i = 0; i < lessons->Count(); ++i) {
        const TZETVeranstaltung* lesson = lessons->GetItem(i);
        if (Zeitraum && lesson->Zeitraum() != Zeitraum)
            continue;
        if (!upe_::LessonFor(lesson, Schueler, NurKlassenunterricht))
            continue;
        const TZETTerminliste* appointments = lesson->Termine();
        for (int32_t j = 0; appointments && j < appointments->Count(); ++j) {
            const TZETTermin* t = appointments->GetItem(j);
            if ((!t->Reoccur() && !einmalige) || !t->Scheduled() || !TerminBetrifftPlanobjekt(t, Klasse))
                continue;
            // Weekday 0 lets all days through.
            if (Wochentag != 0 && Wochentag != GetTerminWochentag(t))
                continue;
            // The time of day is compared for recurring appointments, and two zeros switch that
            // off. A single appointment must instead be valid on its own date.
            if (t->Reoccur()) {
                if (!(TageszeitVon == 0 && TageszeitBis == 0) &&
                    !TerminTageszeitenUeberschneiden(t, TageszeitVon, TageszeitBis))
                    continue;
            } else if (!IstTerminGueltigAm(plan, t, t->Start())) {
                continue;
            }
            auto* entry = new TZETPlaneintrag();
            entry->SetPlanobjekt(const_cast<TZETKlasse*>(Klasse));
            entry->SetTermin(const_cast<TZETTermin*>(t));
            TZETDateTime s = 0, e = 0;
            // An appointment without an occurrence still gets its entry, only without start and
            // end being set.
            if (FindErstesTerminVorkommen(plan, Klasse, t, s, e)) {
                entry->SetStart(s);
                entry->SetFinish(GetEndzeit(s, e));
            }
            Liste->Add(entry);
            AktualisierePlaneintrag(entry, false, false);
        }
    }
}

namespace uPlaneintraege_Erzeugen_ {

// Drops the entries ATest picks, freed from the last to the first as
// deleting them one by one would, and closes the gaps once at the end:
// deleting each in turn moved all later entries of a year's list down each
// time. Should reading an item raise, the list is as the deletions up to
// there would have left it.
template <class Test>
void EntferneEintraege(TZETPlanEintragListe* Liste, Test ATest)
{
    if (!Liste)
        return;
    const bool owner = Liste->ItemOwner();
    bool dropped = false;
    try {
        // Replacing by nil keeps all positions stable while the loop runs.
        for (int32_t i = Liste->Count() - 1; i >= 0; --i) {
            TZETPlaneintrag* entry = Liste->GetItem(i);
            if (!ATest(entry))
                continue;
            // Taken out of the list before it is freed, so the list does not hold a dead pointer
            // even for a moment.
            Liste->SetItem(i, nullptr);
            dropped = true;
            if (owner)
                delete entry;
        }
    } catch (...) {
        // The gaps are closed before the exception goes on, so that callers do not meet nil
        // entries.
        if (dropped)
            Liste->Pack();
        throw;
    }
    if (dropped)
        Liste->Pack();
}

} // namespace uPlaneintraege_Erzeugen_

// Removes what is marked as a shadow, that is, cancelled lessons and those moved away.
void EntferneSchatteneintraege(const TZETDataObject*, TZETPlanEintragListe* Liste)
{
    upe_::EntferneEintraege(Liste, [](const TZETPlaneintrag* E) { return E->Shadow(); });
}

// Removes the entries whose change is a message; entries without a change stay.
void EntferneMitteilungseintraege(TZETPlanEintragListe* Liste)
{
    upe_::EntferneEintraege(Liste, [](const TZETPlaneintrag* E) { return DataCast<TZETMitteilung>(E->Aenderung()); });
}

// Builds the published entries of the object and looks for one that was altered at or after
// Zeitpunkt. With ImZeitraum the dates count; otherwise the weekly choice 0 of
// GetSchuelerPlaneintraege does, which gives entries for classes and students alone.
bool IstGeaendertSeit(const TZETDataObject* Objekt, bool MitAenderungen, bool ImZeitraum, TZETDateTime Zeitpunkt,
                      TZETDateTime Von, TZETDateTime Bis)
{
    if (!Objekt)
        return false;
    TZETPlanEintragListe liste;
    if (ImZeitraum)
        GetObjektPlaneintraege(Objekt, MitAenderungen, true, Von, Bis + 1, &liste, nullptr, false,
                               GetMaxPlaneintraege(), false, false);
    else
        GetSchuelerPlaneintraege(Objekt, 0, MitAenderungen, true, &liste, false, GetMaxPlaneintraege());
    // From the last entry back: the newest changes stand at the end.
    for (int32_t i = liste.Count() - 1; i >= 0; --i) {
        const TZETPlaneintrag* eintrag = liste.Items(i);
        // The entry's own stamp counts only when changes are asked for; the appointment and its
        // lesson are compared either way. A stamp equal to Zeitpunkt counts as altered.
        if (MitAenderungen && eintrag->Modified() >= Zeitpunkt)
            return true;
        if (const TZETTermin* termin = eintrag->Termin()) {
            if (termin->Changed() >= Zeitpunkt)
                return true;
            if (const TZETVeranstaltung* veranstaltung = termin->Veranstaltung();
                veranstaltung && veranstaltung->Changed() >= Zeitpunkt)
                return true;
        }
    }
    return false;
}
