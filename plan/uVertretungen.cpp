// The substitution proposal engine.
#include "plan/uVertretungen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "foundation/MarletI18n.h"
#include "foundation/MarletLists.h"
#include "foundation/MarletStrUtils.h"
#include "plan/PlanOptions.h"
#include "plan/uDataUtils.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege.h"
#include "plan/uPlaneintraege_Aufsichten.h"
#include "plan/uPlaneintraege_Fehlzeitvertretungen.h"
#include "plan/uPlaneintraege_Konflikte.h"
#include "plan/uPlaneintraege_Nachbearbeitung.h"
#include "plan/uZusatzkalender.h"

namespace uVertretungen_ {

// SFach is a fragment for a candidate's note. The other texts are conflict messages, each taking
// the short code of a teacher or room, and AenderungsKonflikt passes them in groups of four whose
// order matters.
MARLET_RESOURCESTRING(SFach, "Fach");
MARLET_RESOURCESTRING(SLehrerNichtVerfuegbar, "Lehrer \"%s\" nicht verfügbar.");
MARLET_RESOURCESTRING(SLehrerFehlzeit, "Lehrer \"%s\" hat bereits Fehlzeit.");
MARLET_RESOURCESTRING(SLehrerSperrung, "Lehrer \"%s\" hat bereits Sperrung.");
MARLET_RESOURCESTRING(SLehrerEingesetzt, "Lehrer \"%s\" wurde bereits eingesetzt.");
MARLET_RESOURCESTRING(SRaumNichtVerfuegbar, "Raum \"%s\" nicht verfügbar.");
MARLET_RESOURCESTRING(SRaumFehlzeit, "Raum \"%s\" hat bereits Fehlzeit.");
MARLET_RESOURCESTRING(SRaumSperrung, "Raum \"%s\" hat bereits Sperrung.");
MARLET_RESOURCESTRING(SRaumEingesetzt, "Raum \"%s\" wurde bereits eingesetzt.");

// The static is created on the first call, so the accessor works no matter which function asks
// first. ZETVertreterEngine, InitializeVertretungen and FinalizeVertretungen all work on this one
// pointer.
std::unique_ptr<TZETVertreterEngine>& EngineInstance()
{
    static std::unique_ptr<TZETVertreterEngine> engine;
    return engine;
}

// Asks the change first, then the appointment, then the plan object. The first one present
// decides, even if its plan is null.
const TZETPlan* PlanVonEintrag(const TZETPlaneintrag* E)
{
    if (!E)
        return nullptr;
    if (const TZETAenderung* c = E->Aenderung())
        return c->Plan();
    if (const TZETTermin* t = E->Termin())
        return t->Plan();
    return E->Planobjekt() ? E->Planobjekt()->Plan() : nullptr;
}

// Null when the plan or its settings are missing; callers hand that on as the time frame.
const TZETZeitrahmen* EinstellungsZeitrahmen(const TZETPlan* Plan)
{
    return Plan && Plan->Einstellungen() ? Plan->Einstellungen()->Zeitrahmen() : nullptr;
}

const TZETFach* LessonFach(const TZETPlaneintrag* E)
{
    const TZETVeranstaltung* v = E ? E->Veranstaltung() : nullptr;
    return v ? v->Fach() : nullptr;
}

// The class text of a list: short codes, no limit.
QString KlassenText(const TMarletDataList* Liste, const TMarletDataClassInfo* Filter = nullptr)
{
    return GetObjektlistenText(Liste, true, QString(), Filter, 0);
}

// X's subject lets it be left for a substitution.
bool FachErlaubtVertretung(const TZETPlaneintrag* X)
{
    // An entry without an appointment or without subjects does not stand in the way of a
    // substitution.
    if (!X || !X->Termin() || !X->Faecher() || X->Faecher()->Count() == 0)
        return true;
    const TZETFach* fach = X->Termin()->Fach();
    // A subject blocks only if it is marked KeineVertretung and is not an on-call subject. With
    // both marks set it still allows the substitution.
    return !(fach && !fach->Vertretungsbereitschaft() && fach->KeineVertretung());
}

// With the class-group option, both lessons must belong to the same group.
bool GleicherKlassenverband(const TZETPlaneintrag* E, const TZETPlaneintrag* X)
{
    if (!platform::PlanOptions()->VKlassenverbandBeachten() || !E || !X || !E->Termin() || !X->Termin())
        return true;
    const TZETVeranstaltung* a = E->Termin()->Veranstaltung();
    const TZETVeranstaltung* b = X->Termin()->Veranstaltung();
    // An appointment without an event counts as having an empty group, so two of them match each
    // other.
    return (a ? a->Gruppe() : QString()) == (b ? b->Gruppe() : QString());
}

// Candidates without a kind get rank 100 in place of their enumerator; the other kinds rank in the
// order the enumeration declares them.
int32_t ArtRang(TZETVertreterArt A)
{
    return A == TZETVertreterArt::vaKeineAngabe ? 100 : int32_t(A);
}

int32_t PrioritaetRang(TZETVertreterPrioritaet P)
{
    return P == TZETVertreterPrioritaet::vpKeine ? 100 : int32_t(P);
}

// The position in the plan's teacher list serves as the last tie-break. A teacher without a plan
// gets -1 and so comes before the listed ones.
int32_t LehrerRang(const TZETLehrer* L)
{
    const TZETPlan* plan = L ? L->Plan() : nullptr;
    return plan ? plan->Lehrer()->IndexOf(L) : -1;
}

// Whether the change names the object among its new ones.
bool NeuEnthaelt(const TZETAenderung* A, const TZETDataObject* O)
{
    return A && ListeEnthaelt(O, A->Neu());
}

} // namespace uVertretungen_

namespace uvt = uVertretungen_;

// A negative result puts A first. Higher suitability wins; after that the lower rank of kind, the
// lower rank of priority, the earlier start and the earlier place in the teacher list decide in
// turn. A kind of rank 2 against no kind gives 2 - 100 = -98, so the candidate with a kind leads.
int32_t CompareVertreter(const TZETVertreter* A, const TZETVertreter* B)
{
    if (A->Eignung != B->Eignung)
        return A->Eignung > B->Eignung ? -1 : 1;
    if (const int32_t d = uvt::ArtRang(A->Art) - uvt::ArtRang(B->Art))
        return d;
    if (const int32_t d = uvt::PrioritaetRang(A->Prioritaet) - uvt::PrioritaetRang(B->Prioritaet))
        return d;
    if (A->Start != B->Start)
        return A->Start < B->Start ? -1 : 1;
    return uvt::LehrerRang(A->Lehrer) - uvt::LehrerRang(B->Lehrer);
}

void SortiereVertreter(TMarletArrayList* Liste)
{
    if (!Liste)
        return;
    std::vector<TZETVertreter*> items;
    for (int32_t i = 0; i < Liste->Count(); ++i)
        items.push_back(dynamic_cast<TZETVertreter*>(Liste->GetItem(i)));
    // The comparison dereferences its arguments, so a list holding an empty slot or an object of
    // another class is left in its old order.
    if (std::find(items.begin(), items.end(), nullptr) != items.end())
        return;
    // The stable sort keeps candidates that compare equal in the order they were added, for
    // example two entries of one teacher with the same start.
    std::stable_sort(items.begin(), items.end(),
                     [](const TZETVertreter* A, const TZETVertreter* B) { return CompareVertreter(A, B) < 0; });
    // Writes the same pointers back in their new order. Meanwhile an item can stand in the list
    // twice, so this needs SetItem to leave the replaced item alive.
    for (int32_t i = 0; i < Liste->Count(); ++i)
        Liste->SetItem(i, items[size_t(i)]);
}

// --- Candidates -------------------------------------------------------------------

void TZETVertreterEngine::ResetCache()
{
    // Each search starts with this, because a count kept from an earlier search may no longer fit
    // the plan. The null teacher alone makes the next lookup miss.
    PrevLehrer = nullptr;
    PrevStart = 0;
    PrevSpringstunden = 0;
}

// Returns the count AddVertreter kept if teacher and start are the same. The end is not compared;
// that works because a search handles a single entry and resets the cache first.
int32_t TZETVertreterEngine::GetVertreterSpringstunden(const TZETLehrer* L, const TZETPlaneintrag* E) const
{
    if (L == PrevLehrer && E->Start() == PrevStart)
        return PrevSpringstunden;
    return GetSpringstundenDifferenz(L, 1, E->Start(), E->Finish(), false, std::trunc(E->Start()));
}

// Turns a teacher, and the entry X he would give up, into a rated candidate and appends it. X is
// null for a teacher who has nothing in that span. Beginn differs from the start of E only when a
// lesson is to be moved.
void TZETVertreterEngine::AddVertreter(const TZETPlaneintrag* E, TZETLehrer* L, TMarletArrayList* Liste,
                                       const TZETPlaneintrag* X, TZETDateTime Beginn, TZETVertretung*)
{
    auto c = std::make_unique<TZETVertreter>();
    c->Lehrer = L;
    c->Start = Beginn;
    if (X) {
        c->Aenderung = X->Aenderung();
        c->Termin = X->Termin();
        // An entry that comes from a substitution may have no appointment of its own; then the new
        // appointment of that substitution stands in for it.
        if (!c->Termin)
            if (const auto* v = dynamic_cast<const TZETVertretung*>(X->Aenderung()))
                c->Termin = v->NeuerTermin();
    }
    // The rating reads the teacher, start, change and appointment set above, and it sets the kind
    // that decides below whether the moved lesson is counted too.
    BewerteVertreter(E, X, c.get());
    const int32_t g = GetVertreterSpringstunden(L, E);
    c->Springstunden = g;
    // Moving a lesson also changes the day it is taken from, so that difference is added. If the
    // cover counts 1 and the move 1, the candidate gets 2 while the cache keeps 1.
    if (c->Art == TZETVertreterArt::vaVorziehen)
        c->Springstunden += GetSpringstundenDifferenz(L, 2, Beginn, Beginn + (E->Finish() - E->Start()), false,
                                                      std::trunc(Beginn));
    // The cache keeps the count of the cover itself, so that a second
    // candidate of the teacher that moves a lesson does not add the move twice.
    PrevLehrer = L;
    PrevStart = E->Start();
    PrevSpringstunden = g;
    // The list takes over the raw pointer; Vertretungerstellen passes one that owns its items.
    Liste->Add(c.release());
}

// Sets kind, priority and note from the relation between the entry E and what the teacher has at
// that time. The cases are ordered: the same lesson or block and extra lessons return at once, and
// in the chain further down the first match wins. A candidate no case gives a priority to keeps
// vpKeine and ranks behind the others of its kind.
void TZETVertreterEngine::BewerteVertreter(const TZETPlaneintrag* E, const TZETPlaneintrag* X, TZETVertreter* C) const
{
    C->Art = TZETVertreterArt::vaKeineAngabe;
    C->Prioritaet = TZETVertreterPrioritaet::vpKeine;
    C->Bemerkung.clear();
    const TZETLehrer* l = C->Lehrer;
    const TZETFach* fach = uvt::LessonFach(E);
    const bool unterrichtetFach = E->Termin() && LehrerUnterrichtetFach(l, fach);
    const auto fachNotiz = [&]() {
        // Appends to the note already there, so it has to run after the class text is set; the
        // result reads like "7a + Fach".
        if (unterrichtetFach)
            C->Bemerkung = AppendWithSeparator(C->Bemerkung, platform::ResStr(uvt::SFach), QStringLiteral(" + "));
    };
    const auto klassenTreffer = [&]() {
        // Reports whether the teacher has one of the classes, so callers can try a weaker priority
        // only when this fails. On success it replaces the note instead of adding to it.
        if (!LehrerHatKlasseInListe(l, E->Klassen()))
            return false;
        C->Prioritaet = TZETVertreterPrioritaet::vpKlasse;
        C->Bemerkung = uvt::KlassenText(E->Klassen());
        fachNotiz();
        return true;
    };
    const auto fachTreffer = [&]() {
        // Leaves the priority alone when the teacher does not teach the subject.
        if (unterrichtetFach)
            C->Prioritaet = TZETVertreterPrioritaet::vpFach;
    };

    if (C->Termin && E->Termin() && IstGleicherTerminOderBlock(C->Termin, E->Termin())) {
        C->Art = TZETVertreterArt::vaUebernehmenDirekt;
        C->Prioritaet = TZETVertreterPrioritaet::vpKlasse;
        C->Bemerkung = uvt::KlassenText(C->Termin->Klassen());
        fachNotiz();
        return;
    }
    if (const auto* zusatz = dynamic_cast<const TZETZusatzunterricht*>(C->Aenderung)) {
        C->Art = TZETVertreterArt::vaUebernehmenDirekt;
        C->Prioritaet = TZETVertreterPrioritaet::vpKlasse;
        // The classes come from the new objects of the change here, and the filter keeps other
        // objects out of the text.
        C->Bemerkung = uvt::KlassenText(zusatz->Neu(), TZETKlasse::StaticDataClass());
        fachNotiz();
        return;
    }
    if (C->Termin && C->Termin->Klassen() && C->Termin->Klassen()->Count() > 0) {
        if (const auto* v = dynamic_cast<const TZETVertretung*>(C->Aenderung);
            v && v->Vertretungsmerkmal() != TZETVertretungsmerkmal::vmKein)
            C->Art = TZETVertreterArt::vaMehrfach;
    }
    const TZETFach* eigenesFach = C->Termin ? C->Termin->Fach() : nullptr;
    if (eigenesFach && eigenesFach->Vertretungsbereitschaft()) {
        C->Art = TZETVertreterArt::vaPraesenz;
        if (!klassenTreffer())
            fachTreffer();
    } else if (C->Termin && X && X->Shadow()) {
        C->Art = TZETVertreterArt::vaAusfallStdKlasse;
        if (!klassenTreffer())
            C->Prioritaet = TZETVertreterPrioritaet::vpFreistunde;
    } else if (!C->Termin) {
        // A month in which the negative hours outweigh the positive ones means the teacher still
        // owes hours: 2 - 5 = -3 gives vaAusfallStd. A balance of 0 or more gives vaZusaetzlich,
        // as does a missing teacher.
        C->Art = l && l->AnrechenStdPositivMonat - l->AnrechenStdNegativMonat < 0 ? TZETVertreterArt::vaAusfallStd
                                                                                 : TZETVertreterArt::vaZusaetzlich;
        if (!klassenTreffer())
            C->Prioritaet = unterrichtetFach ? TZETVertreterPrioritaet::vpFach
                                             : TZETVertreterPrioritaet::vpFreistunde;
    } else if (C->Start != E->Start()) {
        // A different start means the teacher's lesson is brought in from another time, so the
        // note first names that time. If he has one of the classes, the class text takes its
        // place.
        C->Art = TZETVertreterArt::vaVorziehen;
        C->Bemerkung = GetDatumStundeText(uvt::PlanVonEintrag(E), false, false, C->Start);
        if (E->Termin() && !klassenTreffer())
            fachTreffer();
    } else if (E->Termin() != C->Termin) {
        C->Art = TZETVertreterArt::vaUebernehmenIndirekt;
        // Without an appointment there are no classes or subject to compare, so only the kind is
        // set.
        if (E->Termin()) {
            if (LehrerHatKlasseInListe(l, E->Termin()->Klassen())) {
                C->Prioritaet = TZETVertreterPrioritaet::vpKlasse;
                C->Bemerkung = uvt::KlassenText(E->Termin()->Klassen());
                fachNotiz();
            } else {
                fachTreffer();
            }
        }
    }
}

// Looks for teachers who can cover without giving up a lesson that takes place. Each teacher gets
// at most one candidate, built from nothing, from a lesson of the same block, or from an entry
// that leaves him free.
void TZETVertreterEngine::CreateDirekteVertreter(TZETPlaneintrag* E, bool, int32_t, TMarletArrayList* Liste)
{
    if (!E || !Liste || !E->Aenderung())
        return;
    const TZETAenderung* change = E->Aenderung();
    const TZETPlan* plan = uvt::PlanVonEintrag(E);
    TZETVertretung* prev = FindPlaneintragVertretung(E);
    ResetCache();
    const TZETDateTime von = change->Start(), bis = change->Ende();
    // A change whose span holds no net minutes has nothing to cover, so the search ends without
    // candidates. The value also serves below as the length a teacher's own entry must match.
    const float d = GetNettoMinuten(uvt::EinstellungsZeitrahmen(plan), false, von, bis);
    if (!(d > 0) || !plan)
        return;
    for (int32_t i = 0; i < plan->Lehrer()->Count(); ++i) {
        TZETLehrer* l = plan->Lehrer()->GetItem(i);
        if (l->NichtVerfuegbar() || IstAenderungsObjekt(l, change))
            continue;
        // One of these is enough to rule a teacher out, even when his timetable is empty in the
        // span.
        if (FindFehlzeit(l, nullptr, false, von, bis, nullptr) || FindSperrung(l, TZETDay::zetNoDay, nullptr, von, bis)
            || HatKalendereintrag(l, nullptr, von, bis) || HatAufsichtenImZeitraum(l, von, bis)
            || FindObjektZuweisung(l, von, bis))
            continue;
        TZETPlanEintragListe n;
        GetPlaneintraege(l, true, false, von, bis, &n, false, false, true);
        if (n.Count() == 0) {
            AddVertreter(E, l, Liste, nullptr, von, prev);
            continue;
        }
        const auto erlaubt = [&](const TZETPlaneintrag* X) {
            return uvt::FachErlaubtVertretung(X) && uvt::GleicherKlassenverband(E, X);
        };
        // For a lesson of the same block, or a teacher who is merely released, the first permitted
        // entry is taken. It must have the same net length as the change, unless the teacher is
        // free for the whole of E. The branch ends with the next teacher, so the checks below do
        // not apply to it.
        if (IstGleicherBlockWieListe(E, &n) || IstNurFreigestellt(l, &n)) {
            for (int32_t j = 0; j < n.Count(); ++j) {
                const TZETPlaneintrag* x = n.GetItem(j);
                if (!erlaubt(x))
                    continue;
                if (GetNettoMinuten(l->Timeframe(), false, x->Start(), x->Finish()) != d
                    && !IstFreiFuerVertretung(l, nullptr, nullptr, E->Start(), E->Finish()))
                    continue;
                AddVertreter(E, l, Liste, x, von, prev);
                break;
            }
            continue;
        }
        // Three things leave a teacher free during an entry: it is cancelled for him, it is
        // on-call time, or it is the same appointment as E held together with him.
        const auto frei = [&](const TZETPlaneintrag* X) {
            return IstEntfall(l, X, false, true) || GetVertretungsbereitschaft(X) || IstGleicherTerminMitLehrer(l, E, X);
        };
        // One permitted entry that does not leave him free rules the teacher out. With a cancelled
        // lesson and a real one he is skipped; with a cancelled lesson and on-call time he is
        // proposed once, from whichever comes first.
        bool echteStunde = false;
        for (int32_t j = 0; !echteStunde && j < n.Count(); ++j)
            echteStunde = erlaubt(n.GetItem(j)) && !frei(n.GetItem(j));
        if (echteStunde)
            continue;
        for (int32_t j = 0; j < n.Count(); ++j) {
            const TZETPlaneintrag* x = n.GetItem(j);
            if (erlaubt(x) && frei(x)) {
                AddVertreter(E, l, Liste, x, von, prev);
                break;
            }
        }
    }
    // Sorts the whole list, including candidates that were in it before the call.
    SortiereVertreter(Liste);
}

// Adds the teachers who would have to give something up: a lesson of their own, a blocked time or,
// with IncAufsichten, a supervision. It complements CreateDirekteVertreter, and both can fill the
// same list.
void TZETVertreterEngine::CreateIndirekteVertreter(TZETPlaneintrag* E, bool IncAufsichten, TMarletArrayList* Liste)
{
    if (!E || !Liste || !E->Aenderung())
        return;
    const TZETAenderung* change = E->Aenderung();
    const TZETPlan* plan = uvt::PlanVonEintrag(E);
    if (!plan)
        return;
    TZETVertretung* prev = FindPlaneintragVertretung(E);
    ResetCache();
    const TZETDateTime von = change->Start(), bis = change->Ende();
    for (int32_t i = 0; i < plan->Lehrer()->Count(); ++i) {
        TZETLehrer* l = plan->Lehrer()->GetItem(i);
        if (l->NichtVerfuegbar() || IstAenderungsObjekt(l, change) || FindFehlzeit(l, nullptr, false, von, bis, nullptr))
            continue;
        TZETPlanEintragListe n;
        GetPlaneintraege(l, true, false, von, bis, &n, false, false, false);
        // A teacher with no entries was already proposed by the direct search unless something
        // else ruled him out. So he is added here only for a blocked time or a supervision, the
        // two obstacles this search may override.
        if (n.Count() == 0) {
            if (FindSperrung(l, TZETDay::zetNoDay, nullptr, von, bis))
                AddVertreter(E, l, Liste, nullptr, von, prev);
            else if (IncAufsichten && FindLehrerAufsichtZurZeit(l, von, bis))
                AddVertreter(E, l, Liste, nullptr, von, prev);
            continue;
        }
        // Teachers who are merely released are handled by the direct search and would otherwise
        // appear twice.
        if (IstNurFreigestellt(l, &n))
            continue;
        for (int32_t j = 0; j < n.Count(); ++j) {
            const TZETPlaneintrag* x = n.GetItem(j);
            // On-call time and a shared appointment are again the direct search's business, and an
            // entry that repeats the rooms of an earlier one is passed over.
            if (HatVorherGleicheRaeume(j, &n) || GetVertretungsbereitschaft(x)
                || IstGleicherTerminMitLehrer(l, E, x))
                continue;
            // There is no break after a hit, so a teacher with two suitable lessons in the span
            // becomes two candidates.
            if (!PlaneintragKlassenFehlen(x, nullptr) && uvt::GleicherKlassenverband(E, x))
                AddVertreter(E, l, Liste, x, von, prev);
        }
    }
    SortiereVertreter(Liste);
}

// Collects lessons of the same classes from other times that could be moved into the gap, with
// their teachers as candidates. ASameLesson narrows this to one appointment. The list is not
// sorted here, so candidates stay in the order they were found.
void TZETVertreterEngine::VorziehbareVertreter(TZETPlaneintrag* E, TZETDateTime AStart, TZETVertretung* APrev,
                                               float ATerminDauer, const TZETVertreter* ASameLesson,
                                               bool OnlyFirstLesson, TMarletArrayList* VertreterListe)
{
    if (!E || !VertreterListe || !E->Aenderung() || ATerminDauer < 0)
        return;
    const TZETAenderung* change = E->Aenderung();
    const TZETPlan* plan = uvt::PlanVonEintrag(E);
    ResetCache();
    const TZETDateTime von = change->Start(), bis = change->Ende();
    // One day is added so that the last valid day is searched up to its end. Without settings the
    // search stops at the end of the change.
    const TZETDateTime suchBis = plan && plan->Einstellungen() ? plan->Einstellungen()->GueltigBis() + 1 : bis;
    TZETPlanEintragListe m;
    for (int32_t i = 0; E->Klassen() && i < E->Klassen()->Count(); ++i)
        FindVorziehbarePlaneintraege(E->Klassen()->GetItem(i), OnlyFirstLesson, E, &m, von, bis, AStart,
                                     suchBis);
    const int32_t d = int32_t(ATerminDauer);
    for (int32_t i = 0; i < m.Count(); ++i) {
        const TZETPlaneintrag* x = m.GetItem(i);
        // A lesson that is already changed is not moved again; a mere change of room does no harm.
        if (!x->Termin() || (x->Aenderung() && !dynamic_cast<const TZETRaumaenderung*>(x->Aenderung())))
            continue;
        if (ASameLesson && x->Termin() != ASameLesson->Termin)
            continue;
        const TZETZeitrahmen* z = GetTerminZeitrahmen(x->Termin());
        const float a = GetNettoMinuten(nullptr, false, von, bis);
        const float b = GetNettoMinuten(z, false, x->Start(), x->Finish());
        // The gap must fit into the lesson, or be at most 12 minutes longer if the time frame is
        // adaptive. A gap of 45 minutes passes with a lesson of 40 only when adaptive; a gap of 60
        // fails with 45 in both cases.
        if (!(a <= b || (std::fabs(a - b) <= 12 && z && z->BookAdaptive())))
            continue;
        // A long lesson is offered at several starts, one for each part of the given duration. The
        // limit of 1000 steps ends the loop even for very short durations.
        TZETDateTime beginn = x->Start();
        // Each step moves on by the lesson and the breaks behind it; a
        // duration of 0 looks at the first start only.
        for (int32_t schritt = 0; beginn < x->Finish() && schritt < 1000; ++schritt) {
            for (int32_t j = 0; j < x->Lehrer()->Count(); ++j) {
                TZETLehrer* l = x->Lehrer()->GetItem(j);
                if (l->NichtVerfuegbar() || ListeEnthaelt(l, x->FehlendeLehrer()))
                    continue;
                if (FindFehlzeit(l, nullptr, false, von, bis, nullptr) || IstAenderungsObjekt(l, change))
                    continue;
                if (uvt::FachErlaubtVertretung(x) && uvt::GleicherKlassenverband(E, x))
                    AddVertreter(E, l, VertreterListe, x, beginn, APrev);
            }
            if (d <= 0)
                break;
            const TZETDateTime s = AddMinuten(beginn, float(d));
            // Looks for breaks over two durations, because the break lies behind the first part
            // and one duration alone would end before it. With 45 minutes from 8:00 and a break of
            // 5 minutes before 9:30, the next start is 8:50.
            const float p = GetPausenMinuten(z, beginn, AddMinuten(beginn, float(2 * d)));
            beginn = AddMinuten(s, std::floor(p));
        }
    }
}

// --- Filling a change -----------------------------------------------------------

TZETDateTime TZETVertreterEngine::GetVertreterVerlegungsEnde(const TZETPlaneintrag* E, const TZETVertreter* C) const
{
    const TZETZeitrahmen* z = uvt::EinstellungsZeitrahmen(uvt::PlanVonEintrag(E));
    const float m = float(MinutenZwischen(E->Start(), E->Finish()));
    const float k = GetTerminDauer(C->Termin, z);
    // The shorter of the two lengths decides: a lesson of 90 minutes moved into a gap of 45 takes
    // 45, plus the breaks the time frame adds from the candidate's start.
    return GetEndeMitPausen(z, C->Start, std::min(k, m));
}

// Writes the candidate into the substitution and marks it as finished. What follows depends on the
// kind: taking over another lesson needs nothing more, a move creates the linked changes, and the
// remaining kinds are marked as additional work.
void TZETVertreterEngine::UebernimmVertreter(TZETPlaneintrag* E, TZETVertretung* V, const TZETVertreter* C)
{
    // The previous choice is dropped, so applying a second candidate replaces the first instead of
    // adding a teacher.
    V->Neu()->Clear();
    V->Neu()->Add(C->Lehrer);
    V->SetVertretungsmerkmal(TZETVertretungsmerkmal::vmAenderung);
    V->SetAenderungsstatus(TZETAenderungsStatus::aeFinished);
    if (C->Art == TZETVertreterArt::vaUebernehmenDirekt || C->Art == TZETVertreterArt::vaMehrfach
        || C->Art == TZETVertreterArt::vaUebernehmenIndirekt)
        return;
    TZETPlan* plan = V->Plan();
    // Only additional cover of a real appointment is credited, with the net hours of E. The kinds
    // that returned above get no credit here.
    if (C->Art == TZETVertreterArt::vaZusaetzlich && V->Termin())
        V->SetVerrechneteStd(GetNettoPlanStunden(plan, nullptr, E->Start(), E->Finish()));
    if (C->Art == TZETVertreterArt::vaVorziehen) {
        TZETVertretung* ziel = nullptr;
        TZETVertretung* quelle = nullptr;
        ErzeugeVerlegung(plan, V, C->Termin, E->Termin(), C->Start, GetVertreterVerlegungsEnde(E, C), V->Start(),
                         V->Ende(), ziel, quelle, TZETVertretungslehrermerkmal::vlmVerschoben, nullptr, false, false,
                         false);
    } else {
        V->SetVertretungslehrermerkmal(TZETVertretungslehrermerkmal::vlmZusaetzlich);
    }
}

// Lists the plan's rooms that are free for the span of the change, in the plan's order. The rooms
// belong to the plan, so the caller should pass a list that does not own its items.
void TZETVertreterEngine::CreateAlternativRaeume(TZETPlaneintrag* E, TMarletArrayList* AlternativRaeume)
{
    if (!AlternativRaeume)
        return;
    AlternativRaeume->Clear(false);
    if (!E || !E->Aenderung())
        return;
    const TZETPlan* plan = uvt::PlanVonEintrag(E);
    if (!plan)
        return;
    const TZETDateTime von = E->Aenderung()->Start(), bis = E->Aenderung()->Ende();
    for (int32_t i = 0; i < plan->Raeume()->Count(); ++i) {
        TZETRaum* r = plan->Raeume()->GetItem(i);
        // A room the entry already uses is no alternative.
        if (BetrifftPlaneintrag(r, E))
            continue;
        if (IstFreiFuerVertretung(r, E->Vertretung(), nullptr, von, bis)
            && !HatZeitkonflikt(r, true, true, nullptr, true, von, bis))
            AlternativRaeume->Add(r);
    }
}

// Rates a teacher for a supervision; lower is better and -1 means he cannot be used. The status
// weighs 1000 per step, so it normally outweighs the supervision minutes and the gap: 120 minutes,
// status 2 and a gap of 15 give 2135, behind a teacher with status 1 and 300 minutes at 1300.
int32_t TZETVertreterEngine::GetAufsichtsWertung(const TZETLehrer* T, const TZETAufsichtsbereich* Bereich, int32_t W,
                                                 TZETDateTime Von, TZETDateTime Bis) const
{
    int32_t luecke = 0;
    TZETAufsicht* aufsicht = nullptr;
    QString text;
    TZETAufsichtStatus status = TZETAufsichtStatus::asKeinUnterricht;
    GetAufsichtVerfuegbarkeit(T, Bereich, TZETDay::zetNoDay, true, Von, Bis, luecke, aufsicht, text, status);
    if (int32_t(status) >= 6)
        return -1;
    int32_t minuten = 0;
    return GetAufsichtenMinuten(T, W, minuten) + int32_t(status) * 1000 + luecke;
}

// Returns the teacher with the lowest score, leaving out the one to be replaced. On equal scores
// the earlier one in the plan's list stays, since only a smaller score replaces him. The result is
// null if there is no plan or nobody is usable.
TZETLehrer* TZETVertreterEngine::FindAufsichtVertreter(const TZETAufsichtsbereich* Bereich, const TZETLehrer* Lehrer,
                                                       TZETDateTime Von, TZETDateTime Bis) const
{
    const TZETPlan* plan = Bereich ? Bereich->Plan() : (Lehrer ? Lehrer->Plan() : nullptr);
    if (!plan)
        return nullptr;
    const int32_t w = GetWochenNummer(plan, Von) % 128;
    TZETLehrer* best = nullptr;
    // Also acts as an upper limit: a score of 900000 or more is not accepted.
    int32_t min = 900000;
    for (int32_t i = 0; i < plan->Lehrer()->Count(); ++i) {
        TZETLehrer* t = plan->Lehrer()->GetItem(i);
        if (t->NichtVerfuegbar() || t == Lehrer)
            continue;
        const int32_t score = GetAufsichtsWertung(t, Bereich, w, Von, Bis);
        if (score >= 0 && score < min) {
            min = score;
            best = t;
        }
    }
    return best;
}

// Fills the change of an entry with the best proposal and tells whether it did. A substitution, a
// room change and a supervision each have their own search; when that finds nothing, the method
// returns false before touching the change.
bool TZETVertreterEngine::Vertretungerstellen(TZETPlaneintrag* E, bool IncAufsichten, int32_t DaysAdvanceCount)
{
    if (!E || !E->Aenderung())
        return false;
    TZETAenderung* change = E->Aenderung();
    if (auto* v = dynamic_cast<TZETVertretung*>(change)) {
        // The list owns the candidates and frees them on return, so UebernimmVertreter must copy
        // what it needs. Both searches add to it, and the second sorts the whole, which puts the
        // best of both at index 0.
        TMarletArrayList liste(true);
        CreateDirekteVertreter(E, IncAufsichten, DaysAdvanceCount, &liste);
        CreateIndirekteVertreter(E, IncAufsichten, &liste);
        if (liste.Count() == 0)
            return false;
        UebernimmVertreter(E, v, static_cast<const TZETVertreter*>(liste.GetItem(0)));
        return true;
    }
    if (auto* r = dynamic_cast<TZETRaumaenderung*>(change)) {
        // Does not own its items, because the rooms must outlive it.
        TMarletArrayList raeume(false);
        CreateAlternativRaeume(E, &raeume);
        if (raeume.Count() == 0)
            return false;
        r->Neu()->Clear();
        r->Neu()->Add(static_cast<TZETRaum*>(raeume.GetItem(0)));
        r->SetAenderungsstatus(TZETAenderungsStatus::aeFinished);
        return true;
    }
    // A supervision change whose entry carries no supervision falls through to the false at the
    // end, as there is no area to search for.
    if (auto* s = dynamic_cast<TZETAufsichtsVertretung*>(change); s && E->Aufsicht()) {
        TZETLehrer* t =
            FindAufsichtVertreter(E->Aufsicht()->Aufsichtsbereich(), E->Aufsicht()->Lehrer(), s->Start(), s->Ende());
        if (!t)
            return false;
        s->Neu()->Clear();
        s->Neu()->Add(t);
        s->SetAenderungsstatus(TZETAenderungsStatus::aeFinished);
        return true;
    }
    return false;
}

// --- Conflicts of a filled change ---------------------------------------------------

namespace uVertretungen_ {

// Another change of the object in the span whose appointment is neither A's
// nor of its block.
bool HatAndereAenderungImZeitraum(const TZETDataObject* O, const TZETAenderung* A)
{
    TMarletDataPtr<TZETAenderungsliste> liste(NewDataList<TZETAenderungsliste>(nullptr, false));
    GetObjektAenderungen(O, liste.get(), A->Start(), A->Ende());
    for (int32_t i = 0; i < liste->Count(); ++i) {
        const TZETAenderung* c = liste->GetItem(i);
        // Changes of the same appointment or block are passed over, which also keeps A from
        // conflicting with itself. If either side has no appointment, the pair is not counted.
        if (c->Termin() && A->Termin() && !IstGleicherTerminOderBlock(c->Termin(), A->Termin()))
            return true;
    }
    return false;
}

void Melde(QString& Text, const platform::ResString& Muster, const TZETDataObject* O)
{
    // Joins the message to the earlier ones, so one text can report several conflicts.
    Text = AppendWithSeparator(Text, platform::ResFormat(Muster, GetKuerzel(O)), GetDetailsSeparator());
}

// The four texts of each new object of the list that is not available,
// absent, blocked or already deployed in A's span.
void MeldeKonflikte(QString& Text, const TZETPlanobjektliste* Liste, const TZETAenderung* A,
                    const std::array<const platform::ResString*, 4>& Muster)
{
    for (int32_t i = 0; Liste && i < Liste->Count(); ++i) {
        const TZETPlanobjekt* o = Liste->GetItem(i);
        // The four checks are independent, so one object can add up to four messages. Their places
        // in Muster are fixed: not available, absent, blocked, deployed.
        if (o->NichtVerfuegbar())
            Melde(Text, *Muster[0], o);
        if (FindFehlzeit(o, nullptr, false, A->Start(), A->Ende(), nullptr))
            Melde(Text, *Muster[1], o);
        if (FindSperrung(o, TZETDay::zetNoDay, nullptr, A->Start(), A->Ende()))
            Melde(Text, *Muster[2], o);
        if (HatAndereAenderungImZeitraum(o, A))
            Melde(Text, *Muster[3], o);
    }
}

} // namespace uVertretungen_

// Collects the conflicts of a change that has been filled and returns whether there are some. The
// message is cleared first, so it is empty whenever the result is false. Supervisions are only
// checked for a second deployment; changes that are neither substitution nor room change have no
// conflicts here.
bool TZETVertreterEngine::AenderungsKonflikt(const TZETAenderung* A, QString& AConflictMsg)
{
    AConflictMsg.clear();
    if (!A)
        return false;
    if (dynamic_cast<const TZETAufsichtsVertretung*>(A)) {
        if (!HatGleicheAufsichtsVertretung(A))
            return false;
        uvt::Melde(AConflictMsg, uvt::SLehrerEingesetzt, FindErstesObjekt(A->Neu(), nullptr));
        return true;
    }
    const bool vertretung = dynamic_cast<const TZETVertretung*>(A) != nullptr;
    const bool raum = dynamic_cast<const TZETRaumaenderung*>(A) != nullptr;
    if (!vertretung && !raum)
        return false;
    // Builds a temporary entry just to obtain the lists of new teachers and rooms; it is freed on
    // return. The cast is needed because the function takes a change that is not const.
    std::unique_ptr<TZETPlaneintrag> eintrag(
        ErzeugeAenderungsPlaneintragOhneTermin(const_cast<TZETAenderung*>(A), nullptr));
    if (!eintrag)
        return false;
    if (vertretung)
        uvt::MeldeKonflikte(AConflictMsg, eintrag->NeueLehrer(), A,
                            {&uvt::SLehrerNichtVerfuegbar, &uvt::SLehrerFehlzeit, &uvt::SLehrerSperrung,
                             &uvt::SLehrerEingesetzt});
    else
        uvt::MeldeKonflikte(AConflictMsg, eintrag->NeueRaeume(), A,
                            {&uvt::SRaumNichtVerfuegbar, &uvt::SRaumFehlzeit, &uvt::SRaumSperrung,
                             &uvt::SRaumEingesetzt});
    return !AConflictMsg.isEmpty();
}

// --- The engine of the run --------------------------------------------------------

TZETVertreterEngine* ZETVertreterEngine()
{
    // Creates the engine if start-up has not done so or it has been freed, so the result is not
    // null. The caller does not own it.
    auto& e = uvt::EngineInstance();
    if (!e)
        e = std::make_unique<TZETVertreterEngine>();
    return e.get();
}

void InitializeVertretungen()
{
    // Replaces an engine that already exists, so pointers fetched before this call must not be
    // used afterwards.
    uvt::EngineInstance() = std::make_unique<TZETVertreterEngine>();
}

void FinalizeVertretungen()
{
    // Frees the engine and ends the validity of the pointers handed out. A later call of
    // ZETVertreterEngine would create a new one.
    uvt::EngineInstance().reset();
}
