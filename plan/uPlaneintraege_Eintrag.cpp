// The plan entry, the entry list and its comparers.
#include "plan/uPlaneintraege_Eintrag.h"

#include "plan/uPlaneintraege_Aenderungen.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "foundation/MarletDateTime.h"
#include "foundation/MarletI18n.h"
#include "foundation/MarletStrUtils.h"
#include "foundation/PlatformErrors.h"
#include "plan/uDataUtils.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege_Kalender.h"
#include "plan/uPlaneintraege_Suche.h"
#include "plan/uPlaneintraege_Termine.h"
#include "plan/uPlaneintraege_Texte.h"

namespace uPlaneintraege_Eintrag_ {

// Holds the working data of one plan entry, compares and sorts lists of such entries, and turns
// them into display text. An entry makes its lists at the first write; until then it is read
// through empty lists shared by all entries. A sort method goes through Sortiere, which builds
// keys per entry, works out an order, refills the list and installs the matching public comparer.
// Sort and comparer rest on the same comparison rules, so a change to one order has to reach both.
// The entry texts double as sort keys, so a change in their wording also moves entries in the
// sorted lists.
MARLET_RESOURCESTRING(SAufsicht, "Aufsicht");
MARLET_RESOURCESTRING(SZuweisung, "Zuweisung");
MARLET_RESOURCESTRING(SMitteilung, "Mitteilung");
MARLET_RESOURCESTRING(SAufsichtsvertretung, "Aufsichtsvertretung");
MARLET_RESOURCESTRING(SZusatzunterricht, "Zusatzunterricht");
MARLET_RESOURCESTRING(SRaumaenderung, "Raumänderung");
MARLET_RESOURCESTRING(SAenderung, "Änderung");
MARLET_RESOURCESTRING(SUnterrichtsausfall, "Unterrichtsausfall wegen");
MARLET_RESOURCESTRING(SKlasseFehlt, "Klasse fehlt");
// The %d takes the position in the list. The comparers don't know a position and pass -1.
MARLET_RESOURCESTRING(SKeinPlaneintrag, "Das Element %d der Liste ist kein Planeintrag.");

// An entry's list, made at its first write (NeueArbeitsliste: a random
// identity for each would cost more than filling the entry).
template <class L>
L* Mache(L*& AList)
{
    // An existing list is returned as it is, even when empty, so a pointer handed out earlier
    // stays valid until the entry is destroyed.
    if (!AList)
        AList = NeueArbeitsliste<L>();
    return AList;
}

// The empty list of class L that entries read as a list not made yet.
template <class L>
const L* Leer()
{
    // There is one instance per list class, not per field, and it lives until the program ends.
    // Anything put into it would show up in every entry that has not made its own list of that
    // class, hence the const.
    static const L* const empty = NeueArbeitsliste<L>();
    return empty;
}

// Copies Quelle's items into the entry's list, made only when there is
// something to copy: an empty copy of an empty list changes nothing.
template <class L>
void Kopiere(L*& Ziel, const TMarletDataList* Quelle)
{
    // A nil source leaves the target as it was and does not empty it. An empty source still goes
    // on to Assign when the target exists, so that old contents don't survive. The test for the
    // same list keeps a list from being assigned to itself.
    if (!Quelle || Quelle == Ziel || (!Ziel && Quelle->IsEmpty()))
        return;
    Mache(Ziel)->Assign(Quelle);
}

// Gives the list to a local owner that deletes it at the end of the function, and sets the field
// to nil. The listed objects live on, because working lists are made with SetItemOwner(false).
template <class L>
void Frei(L*& AList)
{
    TMarletDataPtr<L> owner(AList);
    AList = nullptr;
}

// The case-insensitive ordinal comparison: the difference of the first
// differing characters with ASCII letters upper-cased.
int32_t VergleicheText(const QString& A, const QString& B)
{
    // Only the common length is compared character by character; the lengths decide after that.
    const qsizetype n = std::min(A.size(), B.size());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t a = A.at(i).unicode(), b = B.at(i).unicode();
        // Just a to z are folded, so "ä" and "Ä" stay different. For "5a" and "5B" the first
        // characters tie, then 'A' (65) minus 'B' (66) gives -1 and "5a" comes first.
        if (a >= u'a' && a <= u'z')
            a = char16_t(a - 32);
        if (b >= u'a' && b <= u'z')
            b = char16_t(b - 32);
        if (a != b)
            return int32_t(a) - int32_t(b);
    }
    // With equal beginnings the shorter text comes first: "5A" against "5A, 5B" gives 2 - 6 = -4.
    // An empty text therefore precedes every other text.
    return int32_t(A.size() - B.size());
}

// Reduces a 64-bit difference to -1, 0 or 1. Cutting a difference in milliseconds down to 32 bits
// could flip its sign, and callers widen 32-bit values before subtracting so that the subtraction
// can't overflow.
int32_t Vorzeichen(int64_t Value)
{
    return Value < 0 ? -1 : Value > 0 ? 1 : 0;
}

// NaN, infinite values and values of a billion days or more count as 0, so they tie with each
// other and give the sort a defined number. The limit also keeps differences of two results far
// inside the 64-bit range.
int64_t Millisekunden(TZETDateTime D)
{
    return std::isfinite(D) && std::fabs(D) < 1e9 ? platform::DateTimeToMSecs(D) : 0;
}

// Compares whole milliseconds instead of the floating-point values, so two times that convert to
// the same millisecond are equal and the next criterion decides.
int32_t VergleicheZeitpunkt(TZETDateTime A, TZETDateTime B)
{
    return Vorzeichen(Millisekunden(A) - Millisekunden(B));
}

// Compares the day part alone: 45000.1 and 45000.9 both have floor 45000 and are equal here.
int32_t VergleicheDatum(TZETDateTime A, TZETDateTime B)
{
    return Vorzeichen(int64_t(std::floor(A)) - int64_t(std::floor(B)));
}

int32_t VergleicheUhrzeit(TZETDateTime A, TZETDateTime B)
{
    auto tod = [](TZETDateTime D) {
        // The remainder of a negative number is negative in C++. Adding one day brings it back
        // into the range of a day: -3,600,000 becomes 82,800,000, which is 23:00.
        const int64_t ms = Millisekunden(D) % platform::MSecsPerDay;
        return ms < 0 ? ms + platform::MSecsPerDay : ms;
    };
    return Vorzeichen(tod(A) - tod(B));
}

// The text keys of one entry, each made at its first use.
struct TSchluessel
{
    // An optional tells a key not made yet from one that is made and empty, so an empty text is
    // not built again at each comparison. Nothing refreshes a key, so the entries must not change
    // while their keys are in use.
    std::optional<QString> Klassen, Faecher, Lehrer, Raeume, NeueLehrer, NeueLehrerListe, LehrerListe, Fach;
    std::optional<int32_t> KlassenPosition;
};

// The keys of the entries of one sort, or of one comparison.
class TSchluesselCache
{
public:
    // Looks at the pair given to Setze first and falls back to the map. The comparisons hold
    // references to the keys of two entries at once; this works because an unordered_map keeps
    // references to its elements valid when it grows.
    TSchluessel& Von(const TZETPlaneintrag* E)
    {
        // If the same entry stands twice in a list, both sides of the comparison use the first key
        // set. The texts are then equal, as they should be.
        if (E == FA)
            return *FKA;
        if (E == FB)
            return *FKB;
        return FKeys[E];
    }
    // The keys of the two entries of the next comparison, kept by the
    // caller: a sort keeps them by position instead of looking them up.
    void Setze(const TZETPlaneintrag* A, TSchluessel* KA, const TZETPlaneintrag* B, TSchluessel* KB)
    {
        // The key sets belong to the caller and must outlive the comparison. Sortiere sets a new
        // pair before each comparison, so a pair left from the one before is not read.
        FA = A;
        FKA = KA;
        FB = B;
        FKB = KB;
    }

    // Takes the entry's plain class list, without new or missing classes. The keys for subjects,
    // teachers and rooms below use the marked entry texts instead.
    const QString& Klassen(const TZETPlaneintrag* E)
    {
        auto& k = Von(E).Klassen;
        if (!k)
            k = GetObjektlistenText(E->Klassen(), true);
        return *k;
    }
    const QString& Faecher(const TZETPlaneintrag* E)
    {
        auto& k = Von(E).Faecher;
        if (!k)
            k = GetPlaneintragFaecherText(E, true);
        return *k;
    }
    // A marked text begins with "+" when there is a new teacher and with "(" when there is only a
    // missing one. By character code "(" sorts before "+", and both sort before digits and
    // letters.
    const QString& Lehrer(const TZETPlaneintrag* E)
    {
        auto& k = Von(E).Lehrer;
        if (!k)
            k = GetPlaneintragLehrerText(E, true, QString());
        return *k;
    }
    const QString& Raeume(const TZETPlaneintrag* E)
    {
        auto& k = Von(E).Raeume;
        if (!k)
            k = GetPlaneintragRaeumeText(E, true);
        return *k;
    }
    // The new teachers without the "+" mark, so a substitute sorts next to the entries the same
    // teacher gives regularly.
    const QString& NeueLehrer(const TZETPlaneintrag* E)
    {
        auto& k = Von(E).NeueLehrer;
        if (!k)
            k = GetPlaneintragNeueLehrerText(E, true, QString());
        return *k;
    }
    const QString& NeueLehrerListe(const TZETPlaneintrag* E)
    {
        auto& k = Von(E).NeueLehrerListe;
        if (!k)
            k = GetObjektlistenText(E->NeueLehrer(), true);
        return *k;
    }
    const QString& LehrerListe(const TZETPlaneintrag* E)
    {
        auto& k = Von(E).LehrerListe;
        if (!k)
            k = GetObjektlistenText(E->Lehrer(), true);
        return *k;
    }
    // Uses the subject of the appointment's lesson, even when a change brings a new subject.
    // Entries without appointment, lesson or subject get an empty key and come first.
    const QString& Fach(const TZETPlaneintrag* E)
    {
        auto& k = Von(E).Fach;
        if (!k) {
            const TZETVeranstaltung* lesson = E->Termin() ? E->Termin()->Veranstaltung() : nullptr;
            k = lesson && lesson->Fach() ? lesson->Fach()->Kuerzel() : QString();
        }
        return *k;
    }
    // The position of the entry's first class in the plan's class list, so classes follow the
    // order of the plan and not the alphabet. No class, no plan or a class that is not found gives
    // 0, the same as the plan's first class; the class text compared next then separates them.
    int32_t KlassenPosition(const TZETPlaneintrag* E)
    {
        auto& k = Von(E).KlassenPosition;
        if (!k) {
            const TZETKlasse* first = E->Klassen()->Count() > 0 ? E->Klassen()->GetItem(0) : nullptr;
            const TZETPlan* plan = first ? first->Plan() : nullptr;
            k = plan ? std::max(0, plan->Klassen()->IndexOf(first)) : 0;
        }
        return *k;
    }

private:
    std::unordered_map<const TZETPlaneintrag*, TSchluessel> FKeys;
    const TZETPlaneintrag* FA = nullptr;
    const TZETPlaneintrag* FB = nullptr;
    TSchluessel* FKA = nullptr;
    TSchluessel* FKB = nullptr;
};

// The caller must have checked that the entry has an appointment, since it is used here without a
// test. An appointment without lesson counts as rail 0.
int32_t Schiene(const TZETPlaneintrag* E)
{
    const TZETVeranstaltung* lesson = E->Termin()->Veranstaltung();
    return lesson ? lesson->Schiene() : 0;
}

// The text part of the time orders: classes, subjects, teachers, rooms.
int32_t PlaneintraegeTexteAb(const TZETPlaneintrag* A, const TZETPlaneintrag* B, TSchluesselCache& C)
{
    // A later text is built only when the earlier ones tie, which spares most of the work in lists
    // where the classes already differ.
    int32_t Result = VergleicheText(C.Klassen(A), C.Klassen(B));
    if (Result == 0)
        Result = VergleicheText(C.Faecher(A), C.Faecher(B));
    if (Result == 0)
        Result = VergleicheText(C.Lehrer(A), C.Lehrer(B));
    if (Result == 0)
        Result = VergleicheText(C.Raeume(A), C.Raeume(B));
    return Result;
}

// Result is the outcome of the caller's time comparison; the further criteria count only when it
// is 0. ZeitschluesselVon and VergleicheZeitschluessel repeat the week and rail steps for the sort
// and must be kept in line with this function.
int32_t PlaneintraegeAb(const TZETPlaneintrag* A, const TZETPlaneintrag* B, TSchluesselCache& C, int32_t Result)
{
    if (Result == 0)
        Result = Vorzeichen(int64_t(A->WochenSortIndex()) - B->WochenSortIndex());
    if (Result == 0 && A->Termin() && B->Termin())
        Result = Vorzeichen(int64_t(Schiene(A)) - Schiene(B));
    return Result != 0 ? Result : PlaneintraegeTexteAb(A, B, C);
}

// The number keys of the time orders, made once per entry for a sort: the
// time (of day for the order by day), the week sort index and the lesson's
// rail, which is compared only between two entries with appointments.
struct TZeitschluessel
{
    int64_t Zeit = 0;
    int32_t Woche = 0;
    int32_t Schiene = 0;
    bool MitTermin = false;
};

// Makes the numbers that PlaneintraegeAb would otherwise fetch at each comparison. NurUhrzeit
// drops the day in the same way as VergleicheUhrzeit, including the step for negative remainders.
TZeitschluessel ZeitschluesselVon(const TZETPlaneintrag* E, bool NurUhrzeit)
{
    TZeitschluessel k;
    k.Zeit = Millisekunden(E->Start());
    if (NurUhrzeit) {
        k.Zeit %= platform::MSecsPerDay;
        if (k.Zeit < 0)
            k.Zeit += platform::MSecsPerDay;
    }
    k.Woche = E->WochenSortIndex();
    k.MitTermin = E->Termin() != nullptr;
    // Schiene needs an appointment, so an entry without one gets 0 here. That 0 is not compared,
    // because MitTermin is false.
    k.Schiene = k.MitTermin ? Schiene(E) : 0;
    return k;
}

// Follows the steps time, week index and rail in the order of PlaneintraegeAb. A result of 0
// leaves the decision to the texts. If the steps differed, a sorted list would not agree with the
// comparer installed on it.
int32_t VergleicheZeitschluessel(const TZeitschluessel& A, const TZeitschluessel& B)
{
    int32_t r = Vorzeichen(A.Zeit - B.Zeit);
    if (r == 0)
        r = Vorzeichen(int64_t(A.Woche) - B.Woche);
    if (r == 0 && A.MitTermin && B.MitTermin)
        r = Vorzeichen(int64_t(A.Schiene) - B.Schiene);
    return r;
}

// Each value stands for one order and is used by one public comparer and one sort method of the
// list.
enum class TVergleich {
    DateTime, Day, KlasseZeit, Fach, TagKlasseZeit, TagLehrerZeit, VertreterZeit, AufsichtWochentagZeit
};

// Negative means that A comes first. The size of the result has no meaning: text comparisons
// return character or length differences, the others -1, 0 or 1.
int32_t Vergleiche(TVergleich Art, const TZETPlaneintrag* A, const TZETPlaneintrag* B, TSchluesselCache& C)
{
    int32_t r = 0;
    switch (Art) {
    case TVergleich::DateTime:
        return PlaneintraegeAb(A, B, C, VergleicheZeitpunkt(A->Start(), B->Start()));
    // Compares the time of day and ignores the date, so all entries starting at 8:00 stand
    // together before those at 9:00, whatever their day. The week index, rail and texts then order
    // them.
    case TVergleich::Day:
        return PlaneintraegeAb(A, B, C, VergleicheUhrzeit(A->Start(), B->Start()));
    case TVergleich::TagKlasseZeit:
        r = VergleicheDatum(A->Start(), B->Start());
        if (r == 0)
            r = VergleicheText(C.Klassen(A), C.Klassen(B));
        return r != 0 ? r : VergleicheUhrzeit(A->Start(), B->Start());
    // Within a day the new teachers come before the regular ones as a criterion. An entry without
    // new teacher has an empty key there and so stands ahead of the substitutions of that day.
    case TVergleich::TagLehrerZeit:
        r = VergleicheDatum(A->Start(), B->Start());
        if (r == 0)
            r = VergleicheText(C.NeueLehrerListe(A), C.NeueLehrerListe(B));
        if (r == 0)
            r = VergleicheText(C.LehrerListe(A), C.LehrerListe(B));
        return r != 0 ? r : VergleicheUhrzeit(A->Start(), B->Start());
    case TVergleich::KlasseZeit:
        r = Vorzeichen(int64_t(C.KlassenPosition(A)) - C.KlassenPosition(B));
        if (r == 0)
            r = VergleicheText(C.Klassen(A), C.Klassen(B));
        return r != 0 ? r : VergleicheZeitpunkt(A->Start(), B->Start());
    case TVergleich::Fach:
        return VergleicheText(C.Fach(A), C.Fach(B));
    // Sorts by the teacher who gives the lesson: the new one if there is one, else the marked
    // teacher text. A missing teacher without replacement gives a text starting with "(", which
    // puts such entries ahead of names that start with a letter.
    case TVergleich::VertreterZeit: {
        const QString& a = C.NeueLehrer(A).isEmpty() ? C.Lehrer(A) : C.NeueLehrer(A);
        const QString& b = C.NeueLehrer(B).isEmpty() ? C.Lehrer(B) : C.NeueLehrer(B);
        r = VergleicheText(a, b);
        return r != 0 ? r : VergleicheZeitpunkt(A->Start(), B->Start());
    }
    // The order is supervision area, start, teacher. Area and teacher count only when both entries
    // have a supervision; otherwise the start alone decides. The start is compared with its date,
    // no weekday is worked out.
    case TVergleich::AufsichtWochentagZeit: {
        const bool both = A->Aufsicht() && B->Aufsicht();
        if (both) {
            const TZETAufsichtsbereich* a = A->Aufsicht()->Aufsichtsbereich();
            const TZETAufsichtsbereich* b = B->Aufsicht()->Aufsichtsbereich();
            r = VergleicheText(a ? a->Kuerzel() : QString(), b ? b->Kuerzel() : QString());
        }
        if (r == 0)
            r = VergleicheZeitpunkt(A->Start(), B->Start());
        if (r == 0 && both) {
            const TZETLehrer* a = A->Aufsicht()->Lehrer();
            const TZETLehrer* b = B->Aufsicht()->Lehrer();
            r = VergleicheText(a ? a->Kuerzel() : QString(), b ? b->Kuerzel() : QString());
        }
        return r;
    }
    }
    return 0;
}

// The item as a plan entry, nil when it is none. Entries are compared and
// fetched by the hundred thousand in a year's build: an entry's own class
// record answers without the run-time cast, which stays for the rest.
const TZETPlaneintrag* EintragOderNil(const TMarletObject* AnItem)
{
    if (AnItem && AnItem->ClassInfo() == TZETPlaneintrag::StaticClassInfo())
        return static_cast<const TZETPlaneintrag*>(AnItem);
    return dynamic_cast<const TZETPlaneintrag*>(AnItem);
}

// Nil passes through as nil, while an object of another class raises. The caller therefore has to
// handle nil only.
const TZETPlaneintrag* AlsEintrag(const TMarletObject* AnItem)
{
    const auto* entry = EintragOderNil(AnItem);
    if (!entry && AnItem)
        throw platform::EInvalidCast(platform::ResFormat(SKeinPlaneintrag, -1));
    return entry;
}

// Serves the list's compare event, one pair at a time. The cache lives for this one call, so the
// texts are built anew at each comparison; the sort methods avoid that cost. If either item is nil
// the two count as equal.
void VergleicheEinzeln(TVergleich Art, TMarletObject* AnItem1, TMarletObject* AnItem2, int32_t& CompareResult)
{
    TSchluesselCache cache;
    const TZETPlaneintrag* a = AlsEintrag(AnItem1);
    const TZETPlaneintrag* b = AlsEintrag(AnItem2);
    CompareResult = a && b ? Vergleiche(Art, a, b, cache) : 0;
}

void Sortiere(TZETPlanEintragListe* Liste, TVergleich Art, TMarletCompareEvent Comparer)
{
    // Every item is taken as a plan entry before the order changes (a
    // foreign one raises with the list as it was). The sort compares the
    // entries with one set of text keys kept by position, stable, with the
    // old position as the last tie-break; afterwards the plain comparer is
    // the list's compare event.
    const int32_t n = Liste->Count();
    std::vector<TZETPlaneintrag*> entries(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        entries[size_t(i)] = Liste->GetItem(i);
    // A list with fewer than two entries is not rearranged, but its entries have been checked and
    // it still gets the comparer below.
    if (n >= 2) {
        std::vector<TSchluessel> keys(static_cast<size_t>(n));
        TSchluesselCache cache;
        std::vector<int32_t> order(static_cast<size_t>(n));
        std::iota(order.begin(), order.end(), 0);
        // The orders by time compare their number keys first, made once.
        const bool zeit = Art == TVergleich::DateTime || Art == TVergleich::Day;
        std::vector<TZeitschluessel> zeiten(zeit ? static_cast<size_t>(n) : 0);
        for (size_t i = 0; i < zeiten.size(); ++i)
            zeiten[i] = ZeitschluesselVon(entries[i], Art == TVergleich::Day);
        std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
            const TZETPlaneintrag* ea = entries[size_t(a)];
            const TZETPlaneintrag* eb = entries[size_t(b)];
            // The keys are picked by old position, so the comparison finds its texts without a map
            // lookup.
            cache.Setze(ea, &keys[size_t(a)], eb, &keys[size_t(b)]);
            int32_t c = 0;
            if (zeit) {
                c = VergleicheZeitschluessel(zeiten[size_t(a)], zeiten[size_t(b)]);
                if (c == 0)
                    c = PlaneintraegeTexteAb(ea, eb, cache);
            } else {
                c = Vergleiche(Art, ea, eb, cache);
            }
            return c != 0 ? c < 0 : a < b;
        });
        // Removing from the end leaves the positions of the remaining items unchanged. The entries
        // themselves must survive this, because the next loop puts the same objects back; until
        // then the vector holds the pointers.
        for (int32_t i = n - 1; i >= 0; --i)
            Liste->Delete(i, false);
        // order[i] is the old position of the entry that belongs at i. With order 2, 0, 1 the
        // former third entry becomes the first.
        for (int32_t i = 0; i < n; ++i)
            Liste->Insert(i, entries[size_t(order[size_t(i)])]);
    }
    Liste->SetOnCompare(std::move(Comparer));
}

// The list-text pattern of the entry texts: "+" and the new objects, the
// missing ones in parentheses (for rooms those that are not new), then the
// others.
QString Markiert(const TMarletDataList* Neu, const TMarletDataList* Fehlend, const TMarletDataList* Alle, bool Kurz,
                 const QString& Namensmuster, bool FehlendeOhneNeue = false)
{
    // With new room R2, missing room R1 and all rooms R1 and R3, the result is "+R2 (R1)" followed
    // by the details separator and R3. Nil lists count as empty.
    QString result;
    if (Neu && Neu->Count() > 0)
        result = QLatin1Char('+') + GetObjektlistenText(Neu, Kurz, Namensmuster);
    QString missing;
    // With FehlendeOhneNeue an object that is both new and missing appears once, behind the "+".
    // Without it the object appears in both places.
    for (int32_t i = 0; Fehlend && i < Fehlend->Count(); ++i)
        if (!FehlendeOhneNeue || !Neu || !Neu->Contains(Fehlend->Item(i)))
            missing = AppendWithSeparator(missing,
                                          GetObjektAnzeigetext(DataCast<TZETDataObject>(Fehlend->Item(i)), Kurz, Namensmuster),
                                          GetDetailsSeparator());
    if (!missing.isEmpty())
        result = AppendWithSeparator(result, QLatin1Char('(') + missing + QLatin1Char(')'), QStringLiteral(" "));
    for (int32_t i = 0; Alle && i < Alle->Count(); ++i) {
        const TMarletDataObject* item = Alle->Item(i);
        // New and missing objects are already in the text, so the full list adds just those that
        // are in neither.
        if ((Neu && Neu->Contains(item)) || (Fehlend && Fehlend->Contains(item)))
            continue;
        result = AppendWithSeparator(result, GetObjektAnzeigetext(DataCast<TZETDataObject>(item), Kurz, Namensmuster),
                                     GetDetailsSeparator());
    }
    return result;
}

} // namespace uPlaneintraege_Eintrag_

namespace upe = uPlaneintraege_Eintrag_;

// The class record must be that of a TMarletDataList or a class derived from it, since the cast is
// not checked. The list belongs to the caller, but its items do not belong to the list: deleting
// it leaves them alive.
TMarletDataList* NeueArbeitsliste(const TMarletDataClassInfo* AClass)
{
    auto* list = static_cast<TMarletDataList*>(AClass->Create(nullptr, TMarletGuid()));
    list->SetItemOwner(false);
    return list;
}

// --- TZETPlaneintrag --------------------------------------------------------

TZETPlaneintrag::~TZETPlaneintrag()
{
    // The entry owns its lists but not the objects in them, nor the appointment, supervision,
    // assignment or plan object it points to. A new list field needs a line here and has to be
    // considered in Clear, ResetAnderung and Assign.
    upe::Frei(FKlassen);
    upe::Frei(FLehrer);
    upe::Frei(FFaecher);
    upe::Frei(FRaeume);
    upe::Frei(FSchueler);
    upe::Frei(FNeueRaeume);
    upe::Frei(FNeueFaecher);
    upe::Frei(FNeueKlassen);
    upe::Frei(FNeueLehrer);
    upe::Frei(FFehlendeFaecher);
    upe::Frei(FFehlendeKlassen);
    upe::Frei(FFehlendeLehrer);
    upe::Frei(FFehlendeRaeume);
    upe::Frei(FCompressed);
    upe::Frei(FAenderungen);
    upe::Frei(FFehlzeiten);
}

// These sixteen methods are meant for writing. A call creates the list even if nothing is added
// afterwards, so code that only reads does better with the const getters.
TZETKlassenliste* TZETPlaneintrag::MacheKlassen() { return upe::Mache(FKlassen); }
TZETLehrerliste* TZETPlaneintrag::MacheLehrer() { return upe::Mache(FLehrer); }
TZETFachliste* TZETPlaneintrag::MacheFaecher() { return upe::Mache(FFaecher); }
TZETRaumliste* TZETPlaneintrag::MacheRaeume() { return upe::Mache(FRaeume); }
TZETSchuelerliste* TZETPlaneintrag::MacheSchueler() { return upe::Mache(FSchueler); }
TZETRaumliste* TZETPlaneintrag::MacheNeueRaeume() { return upe::Mache(FNeueRaeume); }
TZETFachliste* TZETPlaneintrag::MacheNeueFaecher() { return upe::Mache(FNeueFaecher); }
TZETKlassenliste* TZETPlaneintrag::MacheNeueKlassen() { return upe::Mache(FNeueKlassen); }
TZETLehrerliste* TZETPlaneintrag::MacheNeueLehrer() { return upe::Mache(FNeueLehrer); }
TZETFachliste* TZETPlaneintrag::MacheFehlendeFaecher() { return upe::Mache(FFehlendeFaecher); }
TZETKlassenliste* TZETPlaneintrag::MacheFehlendeKlassen() { return upe::Mache(FFehlendeKlassen); }
TZETLehrerliste* TZETPlaneintrag::MacheFehlendeLehrer() { return upe::Mache(FFehlendeLehrer); }
TZETRaumliste* TZETPlaneintrag::MacheFehlendeRaeume() { return upe::Mache(FFehlendeRaeume); }
TZETTerminliste* TZETPlaneintrag::MacheCompressed() { return upe::Mache(FCompressed); }
TZETAenderungsliste* TZETPlaneintrag::MacheAenderungen() { return upe::Mache(FAenderungen); }
TZETFehlzeitenliste* TZETPlaneintrag::MacheFehlzeiten() { return upe::Mache(FFehlzeiten); }

// Fields of the same list class get the same object: the empty rooms, new rooms and missing rooms
// are one list. The address therefore does not tell which field was read.
const TZETKlassenliste* TZETPlaneintrag::LeereKlassen() { return upe::Leer<TZETKlassenliste>(); }
const TZETLehrerliste* TZETPlaneintrag::LeereLehrer() { return upe::Leer<TZETLehrerliste>(); }
const TZETFachliste* TZETPlaneintrag::LeereFaecher() { return upe::Leer<TZETFachliste>(); }
const TZETRaumliste* TZETPlaneintrag::LeereRaeume() { return upe::Leer<TZETRaumliste>(); }
const TZETSchuelerliste* TZETPlaneintrag::LeereSchueler() { return upe::Leer<TZETSchuelerliste>(); }
const TZETRaumliste* TZETPlaneintrag::LeereNeueRaeume() { return upe::Leer<TZETRaumliste>(); }
const TZETFachliste* TZETPlaneintrag::LeereNeueFaecher() { return upe::Leer<TZETFachliste>(); }
const TZETKlassenliste* TZETPlaneintrag::LeereNeueKlassen() { return upe::Leer<TZETKlassenliste>(); }
const TZETLehrerliste* TZETPlaneintrag::LeereNeueLehrer() { return upe::Leer<TZETLehrerliste>(); }
const TZETFachliste* TZETPlaneintrag::LeereFehlendeFaecher() { return upe::Leer<TZETFachliste>(); }
const TZETKlassenliste* TZETPlaneintrag::LeereFehlendeKlassen() { return upe::Leer<TZETKlassenliste>(); }
const TZETLehrerliste* TZETPlaneintrag::LeereFehlendeLehrer() { return upe::Leer<TZETLehrerliste>(); }
const TZETRaumliste* TZETPlaneintrag::LeereFehlendeRaeume() { return upe::Leer<TZETRaumliste>(); }
const TZETTerminliste* TZETPlaneintrag::LeereCompressed() { return upe::Leer<TZETTerminliste>(); }
const TZETAenderungsliste* TZETPlaneintrag::LeereAenderungen() { return upe::Leer<TZETAenderungsliste>(); }
const TZETFehlzeitenliste* TZETPlaneintrag::LeereFehlzeiten() { return upe::Leer<TZETFehlzeitenliste>(); }

// The setters copy the list but not the objects in it. Passing nil changes nothing; to empty a
// field, pass an empty list or call Clear.
void TZETPlaneintrag::SetKlassen(const TMarletDataList* Value) { upe::Kopiere(FKlassen, Value); }
void TZETPlaneintrag::SetLehrer(const TMarletDataList* Value) { upe::Kopiere(FLehrer, Value); }
void TZETPlaneintrag::SetFaecher(const TMarletDataList* Value) { upe::Kopiere(FFaecher, Value); }
void TZETPlaneintrag::SetRaeume(const TMarletDataList* Value) { upe::Kopiere(FRaeume, Value); }
void TZETPlaneintrag::SetSchueler(const TMarletDataList* Value) { upe::Kopiere(FSchueler, Value); }
void TZETPlaneintrag::SetNeueRaeume(const TMarletDataList* Value) { upe::Kopiere(FNeueRaeume, Value); }
void TZETPlaneintrag::SetNeueFaecher(const TMarletDataList* Value) { upe::Kopiere(FNeueFaecher, Value); }
void TZETPlaneintrag::SetNeueKlassen(const TMarletDataList* Value) { upe::Kopiere(FNeueKlassen, Value); }
void TZETPlaneintrag::SetNeueLehrer(const TMarletDataList* Value) { upe::Kopiere(FNeueLehrer, Value); }
void TZETPlaneintrag::SetFehlendeFaecher(const TMarletDataList* Value) { upe::Kopiere(FFehlendeFaecher, Value); }
void TZETPlaneintrag::SetFehlendeKlassen(const TMarletDataList* Value) { upe::Kopiere(FFehlendeKlassen, Value); }
void TZETPlaneintrag::SetFehlendeLehrer(const TMarletDataList* Value) { upe::Kopiere(FFehlendeLehrer, Value); }
void TZETPlaneintrag::SetFehlendeRaeume(const TMarletDataList* Value) { upe::Kopiere(FFehlendeRaeume, Value); }
void TZETPlaneintrag::SetCompressed(const TMarletDataList* Value) { upe::Kopiere(FCompressed, Value); }
void TZETPlaneintrag::SetAenderungen(const TMarletDataList* Value) { upe::Kopiere(FAenderungen, Value); }
void TZETPlaneintrag::SetFehlzeiten(const TMarletDataList* Value) { upe::Kopiere(FFehlzeiten, Value); }

// Prepares the entry for reuse. The lists are emptied but kept, which saves making them again.
// Start, finish, top index and plan object stay as they are, so whoever refills the entry has to
// set them.
void TZETPlaneintrag::Clear()
{
    // The fields are read directly and tested for nil, so clearing an entry does not create lists
    // it never had.
    for (TMarletDataList* list : std::initializer_list<TMarletDataList*>{
             FKlassen, FLehrer, FFaecher, FRaeume, FSchueler, FNeueRaeume, FNeueFaecher, FNeueKlassen, FNeueLehrer,
             FFehlendeFaecher, FFehlendeKlassen, FFehlendeLehrer, FFehlendeRaeume, FCompressed, FAenderungen,
             FFehlzeiten})
        if (list)
            list->Clear();
    FZuweisung = nullptr;
    FAufsicht = nullptr;
    FTermin = nullptr;
    FShadow = FMirror = FMissing = FKlasseFehlt = false;
    FModified = 0;
    FBemerkung.clear();
    FSidebySide = FSidebyIndex = FWochenSortIndex = 0;
    FWochen = TZETWeeks();
}

// Takes the effects of changes and absences off the entry: new and missing objects, changes,
// absences and the assignment. The regular lists, the appointment, supervision and times stay, so
// changes can be applied to the entry again.
void TZETPlaneintrag::ResetAnderung()
{
    for (TMarletDataList* list : std::initializer_list<TMarletDataList*>{
             FNeueRaeume, FNeueFaecher, FNeueKlassen, FNeueLehrer, FFehlendeFaecher, FFehlendeKlassen,
             FFehlendeLehrer, FFehlendeRaeume, FFehlzeiten, FAenderungen})
        if (list)
            list->Clear();
    FZuweisung = nullptr;
    FShadow = false;
    FChanges = false;
}

// Does nothing for nil, for an object of another class or for the entry itself. Lists are copied
// into the entry's own lists; the appointment, supervision, assignment and plan object are shared
// with the source.
void TZETPlaneintrag::Assign(const TMarletObject* Source)
{
    const auto* source = dynamic_cast<const TZETPlaneintrag*>(Source);
    if (!source || source == this)
        return;
    // A source list that was never made reads as empty. The setter then empties an existing list
    // here, but makes none when this entry has none either.
    SetCompressed(source->Compressed());
    FAufsicht = source->FAufsicht;
    FTermin = source->FTermin;
    SetAenderungen(source->Aenderungen());
    FZuweisung = source->FZuweisung;
    SetFehlzeiten(source->Fehlzeiten());
    FStart = source->FStart;
    FFinish = source->FFinish;
    FBemerkung = source->FBemerkung;
    SetKlassen(source->Klassen());
    SetLehrer(source->Lehrer());
    SetFaecher(source->Faecher());
    SetRaeume(source->Raeume());
    SetSchueler(source->Schueler());
    SetNeueRaeume(source->NeueRaeume());
    SetNeueFaecher(source->NeueFaecher());
    SetNeueKlassen(source->NeueKlassen());
    SetNeueLehrer(source->NeueLehrer());
    SetFehlendeFaecher(source->FehlendeFaecher());
    SetFehlendeKlassen(source->FehlendeKlassen());
    SetFehlendeLehrer(source->FehlendeLehrer());
    SetFehlendeRaeume(source->FehlendeRaeume());
    FShadow = source->FShadow;
    FMirror = source->FMirror;
    FMissing = source->FMissing;
    FKlasseFehlt = source->FKlasseFehlt;
    FWochen = source->FWochen;
    FWochenSortIndex = source->FWochenSortIndex;
    FModified = source->FModified;
    FSidebySide = source->FSidebySide;
    FSidebyIndex = source->FSidebyIndex;
    FTopIndex = source->FTopIndex;
    FPlanobjekt = source->FPlanobjekt;
}

// The first change in the list speaks for the entry. Veranstaltung, Fach, LessonArt and the
// subject text rely on it, so the order in which changes are added matters.
TZETAenderung* TZETPlaneintrag::Aenderung() const
{
    return Aenderungen()->Count() > 0 ? Aenderungen()->GetItem(0) : nullptr;
}

TZETFehlzeit* TZETPlaneintrag::Fehlzeit() const
{
    return Fehlzeiten()->Count() > 0 ? Fehlzeiten()->GetItem(0) : nullptr;
}

// Nil when the first change is of another kind, even if a substitution follows later in the list.
TZETVertretung* TZETPlaneintrag::Vertretung() const
{
    return DataCast<TZETVertretung>(Aenderung());
}

// Searches all changes, unlike Vertretung, but accepts substitutions only. With nil it finds the
// first substitution that has no absence.
TZETAenderung* TZETPlaneintrag::GetAenderung(const TZETFehlzeit* AFehlzeit) const
{
    for (int32_t i = 0; i < Aenderungen()->Count(); ++i) {
        TZETAenderung* change = Aenderungen()->GetItem(i);
        if (DataCast<TZETVertretung>(change) && change->Fehlzeit() == AFehlzeit)
            return change;
    }
    return nullptr;
}

// The entry's own appointment has precedence. If it has no lesson the result is nil, and the
// change is not asked.
TZETVeranstaltung* TZETPlaneintrag::Veranstaltung() const
{
    if (FTermin)
        return FTermin->Veranstaltung();
    const TZETAenderung* change = Aenderung();
    const TZETTermin* appointment = change ? change->Termin() : nullptr;
    return appointment ? appointment->Veranstaltung() : nullptr;
}

// For additional teaching the subject of the change is final, even if it is nil. Otherwise the
// first new subject goes before the subject of the regular lesson.
TZETFach* TZETPlaneintrag::Fach() const
{
    if (const auto* extra = DataCast<TZETZusatzunterricht>(Aenderung()))
        return extra->NeuesFach();
    if (NeueFaecher()->Count() > 0)
        return NeueFaecher()->GetItem(0);
    const TZETVeranstaltung* lesson = FTermin ? FTermin->Veranstaltung() : nullptr;
    return lesson ? lesson->Fach() : nullptr;
}

// The plan object decides when there is one; the appointment is asked only without it.
TZETZeitrahmen* TZETPlaneintrag::Zeitrahmen() const
{
    if (FPlanobjekt)
        return FPlanobjekt->Timeframe();
    return FTermin ? GetTerminZeitrahmen(FTermin) : nullptr;
}

// True with any recorded change, or without one when classes, teachers or rooms are missing or the
// entry is marked as lacking its class. Missing subjects alone don't count.
bool TZETPlaneintrag::Geaendert() const
{
    return FehlendeKlassen()->Count() > 0 || FehlendeLehrer()->Count() > 0 || FehlendeRaeume()->Count() > 0
           || FKlasseFehlt || Aenderung() != nullptr;
}

// An entry without lesson, such as a supervision, counts as relevant; only a lesson can rule
// itself out.
bool TZETPlaneintrag::StatistikRelevant() const
{
    const TZETVeranstaltung* lesson = Veranstaltung();
    return !lesson || IstStatistikRelevant(lesson);
}

// Converts the net minutes into lessons of the plan's standard length: 90 minutes at 45 per lesson
// give 2. Without settings 45 is used, and a setting of 0 is replaced by 1 to avoid dividing by
// zero. Without plan object the result is 0.
float TZETPlaneintrag::Lektionen() const
{
    if (!FPlanobjekt)
        return 0;
    const TZETPlan* plan = FPlanobjekt->Plan();
    const float perLesson = plan && plan->Einstellungen() ? plan->Einstellungen()->MinProDefaultStd() : 45.0f;
    const float minutes = GetNettoMinuten(FPlanobjekt->Zeitrahmen(), false, FStart, FFinish);
    return minutes / (perLesson == 0 ? 1.0f : perLesson);
}

// A supervision is named first, whatever changes the entry has. Then the class of the first change
// decides, and the mark of a substitution is looked at last, when none of the more special classes
// matched. Without a supervision or change the text is empty.
QString TZETPlaneintrag::LessonArt() const
{
    if (FAufsicht)
        return platform::ResStr(upe::SAufsicht);
    const TZETAenderung* change = Aenderung();
    if (!change)
        return QString();
    if (DataCast<TZETZuweisung>(change))
        return platform::ResStr(upe::SZuweisung);
    if (DataCast<TZETMitteilung>(change))
        return platform::ResStr(upe::SMitteilung);
    if (DataCast<TZETAufsichtsVertretung>(change))
        return platform::ResStr(upe::SAufsichtsvertretung);
    if (DataCast<TZETZusatzunterricht>(change))
        return platform::ResStr(upe::SZusatzunterricht);
    if (DataCast<TZETRaumaenderung>(change))
        return platform::ResStr(upe::SRaumaenderung);
    const auto* substitution = DataCast<TZETVertretung>(change);
    if (!substitution)
        return QString();
    using M = TZETVertretungsmerkmal;
    switch (substitution->Vertretungsmerkmal()) {
    case M::vmKein:
        return QString();
    case M::vmAenderung:
        // Also with a released object: the mark says a change.
        return platform::ResStr(::IstRaumaenderung(change) ? upe::SRaumaenderung : upe::SAenderung);
    case M::vmZusaetzlich:
        return platform::ResStr(upe::SZusatzunterricht);
    // Three marks share one text. It ends in "wegen", so it reads as complete only when a reason
    // follows.
    case M::vmFaelltAus:
    case M::vmKlasseFrei:
    case M::vmEntfaellt:
        return platform::ResStr(upe::SUnterrichtsausfall);
    case M::vmKlasseFehlt:
        return platform::ResStr(upe::SKlasseFehlt);
    // A mark not named above still reports a change, in contrast to vmKein, which gives an empty
    // text.
    default:
        return platform::ResStr(upe::SAenderung);
    }
}

// --- Comparers --------------------------------------------------------------

void ComparePlaneintraege(TMarletAbstractList*, TMarletObject* AnItem1, TMarletObject* AnItem2, int32_t& CompareResult)
{
    // Matches SortDateTime. Like the other comparers here it raises for an item that is not a plan
    // entry and reports nil as equal.
    upe::VergleicheEinzeln(upe::TVergleich::DateTime, AnItem1, AnItem2, CompareResult);
}

// Matches SortDay: the time of day leads and the date plays no part in the time comparison.
void ComparePlaneintraegeTag(TMarletAbstractList*, TMarletObject* AnItem1, TMarletObject* AnItem2,
                             int32_t& CompareResult)
{
    upe::VergleicheEinzeln(upe::TVergleich::Day, AnItem1, AnItem2, CompareResult);
}

void CompareKlasseZeit(TMarletAbstractList*, TMarletObject* AnItem1, TMarletObject* AnItem2, int32_t& CompareResult)
{
    upe::VergleicheEinzeln(upe::TVergleich::KlasseZeit, AnItem1, AnItem2, CompareResult);
}

// Compares the subject's short name and nothing else. Entries with the same subject count as
// equal; SortFach leaves them in their previous order.
void CompareFach(TMarletAbstractList*, TMarletObject* AnItem1, TMarletObject* AnItem2, int32_t& CompareResult)
{
    upe::VergleicheEinzeln(upe::TVergleich::Fach, AnItem1, AnItem2, CompareResult);
}

void CompareTagKlasseZeit(TMarletAbstractList*, TMarletObject* AnItem1, TMarletObject* AnItem2, int32_t& CompareResult)
{
    upe::VergleicheEinzeln(upe::TVergleich::TagKlasseZeit, AnItem1, AnItem2, CompareResult);
}

void CompareTagLehrerZeit(TMarletAbstractList*, TMarletObject* AnItem1, TMarletObject* AnItem2, int32_t& CompareResult)
{
    upe::VergleicheEinzeln(upe::TVergleich::TagLehrerZeit, AnItem1, AnItem2, CompareResult);
}

// The teacher compared here is the new one, or the regular one when the entry has no new teacher.
void CompareVertreterZeit(TMarletAbstractList*, TMarletObject* AnItem1, TMarletObject* AnItem2, int32_t& CompareResult)
{
    upe::VergleicheEinzeln(upe::TVergleich::VertreterZeit, AnItem1, AnItem2, CompareResult);
}

void CompareAufsichtWochentagZeit(TMarletAbstractList*, TMarletObject* AnItem1, TMarletObject* AnItem2,
                                  int32_t& CompareResult)
{
    upe::VergleicheEinzeln(upe::TVergleich::AufsichtWochentagZeit, AnItem1, AnItem2, CompareResult);
}

// --- TZETPlanEintragListe ---------------------------------------------------

TZETPlaneintrag* TZETPlanEintragListe::GetItem(int32_t Index) const
{
    // A nil item is returned as nil, but an object of another class raises with its position in
    // the message. Sortiere depends on this to reject a foreign item before it touches the list.
    TMarletObject* item = TMarletArrayList::GetItem(Index);
    auto* entry = const_cast<TZETPlaneintrag*>(upe::EintragOderNil(item));
    if (item && !entry)
        throw platform::EInvalidCast(platform::ResFormat(upe::SKeinPlaneintrag, Index));
    return entry;
}

// Compares the entry's own appointment, not those merged into Compressed. With nil it finds the
// first entry without appointment. The list must not contain nil items.
int32_t TZETPlanEintragListe::FindTermin(const TZETTermin* ATermin) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (GetItem(i)->Termin() == ATermin)
            return i;
    return -1;
}

// Tells whether the time order is free of contradictions for these entries. Rails count only
// between two entries with appointments. Take rail 2 with class 5A, no appointment with 5B, and
// rail 1 with 5C, all at the same time and week: the texts put 5A before 5B before 5C, but the
// rails put 5C before 5A. So the result is false as soon as entries with and without appointment
// share time and week index.
bool IstZeitordnungStreng(const TZETPlanEintragListe* Liste, const std::vector<TZETZeitordnungsSchluessel>& Weitere)
{
    if (!Liste)
        return false;
    std::vector<std::tuple<int64_t, int32_t, bool>> keys;
    keys.reserve(size_t(Liste->Count()) + Weitere.size());
    try {
        for (int32_t i = 0; i < Liste->Count(); ++i) {
            const TZETPlaneintrag* e = Liste->GetItem(i);
            if (!e)
                return false;
            keys.emplace_back(upe::Millisekunden(e->Start()), e->WochenSortIndex(), e->Termin() != nullptr);
        }
    } catch (const platform::EInvalidCast&) {
        // A foreign item makes the answer false instead of raising, as a nil item does above.
        return false;
    }
    // The further keys stand for entries that need not be in the list, so a caller can ask about
    // them before inserting anything.
    for (const TZETZeitordnungsSchluessel& k : Weitere)
        keys.emplace_back(upe::Millisekunden(k.Start), k.WochenSortIndex, k.MitTermin);
    // After sorting, equal times and week indexes are neighbours, with entries without appointment
    // (false) ahead of those with one (true). A mixed group thus shows at one pair of neighbours,
    // and comparing adjacent keys is enough. No keys or a single key give true.
    std::sort(keys.begin(), keys.end());
    for (size_t i = 1; i < keys.size(); ++i)
        if (std::get<0>(keys[i]) == std::get<0>(keys[i - 1]) && std::get<1>(keys[i]) == std::get<1>(keys[i - 1]) &&
            std::get<2>(keys[i]) != std::get<2>(keys[i - 1]))
            return false;
    return true;
}

// In each sort method the order and the comparer must belong together, because the comparer stays
// on the list after the sort.
void TZETPlanEintragListe::SortDateTime() { upe::Sortiere(this, upe::TVergleich::DateTime, ComparePlaneintraege); }
void TZETPlanEintragListe::SortDay() { upe::Sortiere(this, upe::TVergleich::Day, ComparePlaneintraegeTag); }
void TZETPlanEintragListe::SortKlasseDateTime() { upe::Sortiere(this, upe::TVergleich::KlasseZeit, CompareKlasseZeit); }
void TZETPlanEintragListe::SortFach() { upe::Sortiere(this, upe::TVergleich::Fach, CompareFach); }
void TZETPlanEintragListe::SortTagKlasseZeit()
{
    upe::Sortiere(this, upe::TVergleich::TagKlasseZeit, CompareTagKlasseZeit);
}
void TZETPlanEintragListe::SortTagLehrerZeit()
{
    upe::Sortiere(this, upe::TVergleich::TagLehrerZeit, CompareTagLehrerZeit);
}
void TZETPlanEintragListe::SortVertreterDateTime()
{
    upe::Sortiere(this, upe::TVergleich::VertreterZeit, CompareVertreterZeit);
}
void TZETPlanEintragListe::SortAufsichtWochentagZeit()
{
    upe::Sortiere(this, upe::TVergleich::AufsichtWochentagZeit, CompareAufsichtWochentagZeit);
}

// --- Entry texts ------------------------------------------------------------

QString GetPlaneintragKlassenText(const TZETPlaneintrag* Eintrag, bool Kurz)
{
    return Eintrag ? upe::Markiert(Eintrag->NeueKlassen(), Eintrag->FehlendeKlassen(), Eintrag->Klassen(), Kurz, QString())
                   : QString();
}

// Also the teacher key of the sorts, which call it in the short form with an empty name pattern.
QString GetPlaneintragLehrerText(const TZETPlaneintrag* Eintrag, bool Kurz, const QString& Namensmuster)
{
    return Eintrag ? upe::Markiert(Eintrag->NeueLehrer(), Eintrag->FehlendeLehrer(), Eintrag->Lehrer(), Kurz, Namensmuster)
                   : QString();
}

QString GetPlaneintragNeueLehrerText(const TZETPlaneintrag* Eintrag, bool Kurz, const QString& Namensmuster)
{
    return Eintrag ? GetObjektlistenText(Eintrag->NeueLehrer(), Kurz, Namensmuster) : QString();
}

QString GetPlaneintragRaeumeText(const TZETPlaneintrag* Eintrag, bool Kurz)
{
    // The last argument leaves a room that is both new and missing out of the parentheses, so it
    // is shown as new only.
    return Eintrag ? upe::Markiert(Eintrag->NeueRaeume(), Eintrag->FehlendeRaeume(), Eintrag->Raeume(), Kurz, QString(),
                                   true)
                   : QString();
}

QString GetPlaneintragFaecherText(const TZETPlaneintrag* Eintrag, bool Kurz)
{
    if (!Eintrag)
        return QString();
    const TZETAenderung* change = Eintrag->Aenderung();
    const auto* substitution = DataCast<TZETVertretung>(change);
    const TZETTermin* appointment = Eintrag->Termin();
    const TZETFachliste* added = Eintrag->NeueFaecher();
    const TZETFachliste* missing = Eintrag->FehlendeFaecher();
    // For a substitution that points to a new appointment and brings no new subject, the text
    // shows the subject of the entry's own appointment without any marks. An entry without
    // appointment then has no subject text.
    if (substitution && substitution->NeuerTermin() && added->Count() == 0) {
        if (!appointment)
            return QString();
        const TZETVeranstaltung* lesson = appointment->Veranstaltung();
        return Kurz ? GetTerminFachText(appointment, true)
                    : GetObjektBezeichnung(lesson ? lesson->Fach() : nullptr);
    }
    QString result;
    // Changes other than substitutions start the text with their own new subject, without a "+".
    if (change && !substitution)
        result = GetObjektAnzeigetext(change->NeuesFach(), Kurz);
    // Supplies course type and number for a new subject. The new appointment of the substitution
    // is preferred to the entry's own.
    const TZETVeranstaltung* lesson = substitution && substitution->NeuerTermin()
                                          ? substitution->NeuerTermin()->Veranstaltung()
                                          : (appointment ? appointment->Veranstaltung() : nullptr);
    // A single new subject is written as a course when a lesson is known, else with its short
    // name. Several subjects are written as a plain list, since one lesson's course number can't
    // apply to all of them.
    if (added->Count() == 1) {
        const TZETFach* subject = added->GetItem(0);
        result += QLatin1Char('+') + (lesson ? GetFachKursText(subject, lesson->Unterrichtsart(), lesson->KursNr())
                                             : subject->Kuerzel());
    } else if (added->Count() > 1) {
        result += QLatin1Char('+') + GetObjektlistenText(added, Kurz);
    }
    if (missing->Count() > 0) {
        const TZETVeranstaltung* own = appointment ? appointment->Veranstaltung() : nullptr;
        // If the first missing subject is that of the entry's own lesson, the parentheses hold the
        // course text of that lesson; otherwise they hold the list of missing subjects.
        const QString text = own && own->Fach() == missing->GetItem(0) ? GetVeranstaltungsKursText(own)
                                                                       : GetObjektlistenText(missing, Kurz);
        result = AppendWithSeparator(result, QLatin1Char('(') + text + QLatin1Char(')'), QStringLiteral(" "));
    }
    auto neitherNewNorMissing = [&](const TZETFach* subject) {
        return subject && !added->Contains(subject) && !missing->Contains(subject);
    };
    if (Eintrag->Compressed()->Count() == 0) {
        const TZETVeranstaltung* own = appointment ? appointment->Veranstaltung() : nullptr;
        // The regular subject goes in front of the marks. A lesson in M with the new subject E
        // gives "M +E"; if M is missing as well, the filter drops it here and the text is "+E
        // (M)".
        if (own && neitherNewNorMissing(own->Fach()))
            result = AppendWithSeparator(GetVeranstaltungsKursText(own), result, QStringLiteral(" "));
    } else {
        // For a merged entry the subjects of the merged appointments go behind the marks. The
        // entry's own appointment is not added separately, so it appears only if it is in this
        // list. Lessons with the same course text are repeated.
        const TZETTerminliste* merged = Eintrag->Compressed();
        for (int32_t i = 0; i < merged->Count(); ++i) {
            const TZETVeranstaltung* own = merged->GetItem(i)->Veranstaltung();
            if (own && neitherNewNorMissing(own->Fach()))
                result = AppendWithSeparator(result, GetVeranstaltungsKursText(own), GetDetailsSeparator());
        }
    }
    return result;
}
