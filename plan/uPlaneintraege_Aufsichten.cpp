/*
 * Finds a teacher's supervision duties and substitutions, turns them into plan entries and display
 * texts, and rates how free a teacher is for a further duty. The searches work in two ways: by
 * weekday and times of day for the week template, or by real dates, where validity, teaching weeks
 * and lesson-free days count as well. Entries found this way feed the minute totals, and sorted
 * lesson lists yield the lessons before and after a duty. Further functions count gap lessons, sum
 * appointment durations, and tell where an object or a movable resource is at a given time.
 * Results are computed afresh from the plan on each call, and nothing is cached between calls.
 */
#include "plan/uPlaneintraege_Aufsichten.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <QSet>

#include "foundation/MarletDateTime.h"
#include "foundation/MarletI18n.h"
#include "foundation/MarletStrUtils.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege.h"
#include "plan/uZusatzkalender.h"

namespace uPlaneintraege_Aufsichten_ {

// ResFormat is given the values in the order of the placeholders: here first the end of the lesson
// before, then the start of the lesson after. A translation has to keep that order.
MARLET_RESOURCESTRING(SFreiDavorDanach, "Frei. Unterricht davor bis %s und danach ab %s.");
MARLET_RESOURCESTRING(SUnterrichtsbeginnDanach, "Unterrichtsbeginn danach um %s.");
MARLET_RESOURCESTRING(SUnterrichtsendeDavor, "Unterrichtsende davor um %s.");
MARLET_RESOURCESTRING(SKeinUnterricht, "Kein Unterricht an diesem Tag.");
MARLET_RESOURCESTRING(SFehlt, "Fehlt zu dieser Zeit.");
MARLET_RESOURCESTRING(SGesperrt, "Gesperrt zu dieser Zeit.");
MARLET_RESOURCESTRING(SAufsichtVerboten, "Aufsicht unmittelbar nach \"%s\" verboten.");
MARLET_RESOURCESTRING(SHatAufsicht, "Hat bereits Aufsicht \"%s\" zu dieser Zeit.");
MARLET_RESOURCESTRING(SHatAufsichtAm, "Hat bereits am %s Aufsicht \"%s\" zu dieser Zeit.");
MARLET_RESOURCESTRING(SHatUnterricht, "Hat Unterricht zu dieser Zeit.");
MARLET_RESOURCESTRING(SInBereichsnaehe, "In Bereichsnähe.");
MARLET_RESOURCESTRING(SHatPause, "Hat Pause zu dieser Zeit.");

// Date-times count in days, so a difference times this factor is in minutes: 0.03125 days * 1440 =
// 45 minutes.
constexpr double MinutenProTag = 24.0 * 60.0;

// Null without a plan. The callers below differ in what they make of that: InGueltigkeit then
// answers false, while InLernwoche goes on with an empty week set.
const TZETEinstellungen* Einstellungen(const TZETPlan* Plan)
{
    return Plan ? Plan->Einstellungen() : nullptr;
}

// The validity from its first day to the end of its last day shares a day
// with the span.
bool InGueltigkeit(const TZETPlan* Plan, TZETDateTime Von, TZETDateTime Bis)
{
    const TZETEinstellungen* s = Einstellungen(Plan);
    return s && TageUeberschneiden(s->GueltigVon(), s->GueltigBis() + 1, Von, Bis);
}

// A date whose week index is 0 or less lies in no teaching week. An empty week set admits all
// other weeks; a filled one admits just the weeks it contains, so with {3, 4} a date in week 3
// passes and one in week 5 does not.
bool InLernwoche(const TZETPlan* Plan, TZETDateTime Datum)
{
    const int32_t w = GetWochenIndex(Plan, Datum);
    if (w <= 0)
        return false;
    const TZETEinstellungen* s = Einstellungen(Plan);
    const TZETWeeks weeks = s ? s->WochenAusgenommen() : TZETWeeks();
    return weeks.IsEmpty() || weeks.Contains(w);
}

// Joins the date of one value with the time of day of another: day 100.75 and time 7.5 give 100.5.
// This is how stored times are moved to another date.
TZETDateTime AmTag(TZETDateTime Tag, TZETDateTime Zeit)
{
    return std::floor(Tag) + GetTageszeit(Zeit);
}

// The occurrence of a supervision's times of day on the date; an end at or
// before the start runs to the next midnight.
void Vorkommen(const TZETAbstrakterTermin* A, TZETDateTime Tag, TZETDateTime& S, TZETDateTime& E)
{
    S = AmTag(Tag, A->Start());
    E = AmTag(Tag, A->Ende());
    // An end at midnight has the time of day 0 and would lie before the start: 23:00 to 0:00 on
    // day 100 gives E = 100, which is raised to 101. A span stored as 22:00 to 2:00 is likewise
    // cut off at midnight.
    if (E <= S)
        E = std::floor(Tag) + 1;
}

// With a weekday: a recurring supervision on it whose times of day meet
// the span; without: a one-off one whose span meets it.
bool AmWochentag(const TZETAufsicht* A, TZETDay Wochentag, TZETDateTime Von, TZETDateTime Bis)
{
    if (Wochentag != TZETDay::zetNoDay)
        return A->Reoccur() && A->Wochentag() == Wochentag &&
               TageszeitenUeberschneiden(A->Start(), A->Ende(), Von, Bis);
    // Here the dates count too, so Von and Bis must be real date-times; in the weekday case above
    // just their times of day matter.
    return !A->Reoccur() && ZeitraeumeUeberschneiden(A->Start(), A->Ende(), Von, Bis);
}

QString BereichKuerzel(const TZETAufsicht* A)
{
    return A && A->Aufsichtsbereich() ? A->Aufsichtsbereich()->Kuerzel() : QString();
}

// Scans the plan's supervision substitutions that may overlap Von .. Bis.
template <class Test>
TZETAufsichtsVertretung* ScanVertretungen(const TZETPlan* Plan, TZETDateTime Von, TZETDateTime Bis, Test ATest)
{
    const TZETAenderungsliste* list = Plan ? Plan->Aenderungen() : nullptr;
    if (!list)
        return nullptr;
    // A negative result of the search is raised to 0, so the scan then starts at the head of the
    // list. Stopping at the first change that starts at or after Bis relies on the list being
    // ordered by start.
    for (int32_t i = std::max(0, FindErsteAenderung(Plan, Von, Bis)); i < list->Count(); ++i) {
        TZETAenderung* c = list->GetItem(i);
        if (c->Start() >= Bis)
            break;
        // The list holds other kinds of changes as well; the cast gives null for them and they are
        // passed over.
        auto* a = dynamic_cast<TZETAufsichtsVertretung*>(c);
        // The scan ends with the first hit. A test that returns false throughout turns it into a
        // visit of all candidates, which GetLehrerAufsichten uses to collect entries.
        if (a && ATest(a))
            return a;
    }
    return nullptr;
}

// The teacher's lessons in the span: by the template (times of day on the
// weekday) or by the entries of the dates, cancelled ones left out.
void SammleUnterricht(const TZETLehrer* Lehrer, bool Datumsmodus, TZETDay Wochentag, TZETDateTime Von,
                      TZETDateTime Bis, TZETPlanEintragListe* Liste)
{
    if (!Datumsmodus) {
        // An end on the next midnight has the time of day 0 and would make the span empty or
        // reversed. With Von at 100.5 and Bis at 101 the distance from the day's start is 1, so
        // 1.0 is passed instead.
        const TZETTime bis = Bis - std::floor(Von) >= 1 ? 1.0 : GetTageszeit(Bis);
        ErzeugeObjektWochenvorlage(Lehrer, Wochentag, GetTageszeit(Von), bis, Liste);
    } else {
        GetPlaneintraege(Lehrer, true, false, Von, Bis, Liste, false, false, false);
        // Runs backwards so that a deletion does not shift the entries still to be visited. What
        // is left meets the exact span, not merely its day.
        for (int32_t i = Liste->Count() - 1; i >= 0; --i) {
            const TZETPlaneintrag* e = Liste->GetItem(i);
            if (!ZeitraeumeUeberschneiden(e->Start(), e->Finish(), Von, Bis))
                Liste->Delete(i, Liste->ItemOwner());
        }
    }
    // GetAufsichtVerfuegbarkeit takes the last or first item as the neighbouring lesson, so the
    // order is part of the result.
    Liste->SortDateTime();
}

const TZETRaum* ErsterRaum(const TZETPlaneintrag* E)
{
    return E && E->Raeume() && E->Raeume()->Count() > 0 ? E->Raeume()->GetItem(0) : nullptr;
}

// The dates are ignored because template entries lie in week 1 while the span may carry another
// date. From 9:30 to 9:45 gives 15; the result is negative when B is earlier in the day than A.
int32_t TageszeitMinuten(TZETDateTime A, TZETDateTime B)
{
    return int32_t(std::lround((GetTageszeit(B) - GetTageszeit(A)) * MinutenProTag));
}

QString EndeText(TZETDateTime D)
{
    return GetUhrzeitText(GetTageszeit(D));
}

} // namespace uPlaneintraege_Aufsichten_

namespace upa8 = uPlaneintraege_Aufsichten_;

// Builds an entry for each recurring, scheduled appointment of the object that passes the weekday
// and time filters. zetNoDay lets all weekdays through. A null object or list leaves nothing to
// do.
void ErzeugeObjektWochenvorlage(const TZETPlanobjekt* Lehrer, TZETDay Wochentag, TZETDateTime TageszeitVon,
                                TZETDateTime TageszeitBis, TZETPlanEintragListe* Liste)
{
    const TZETVeranstaltungsliste* lessons = Lehrer && Liste ? Lehrer->Veranstaltungen() : nullptr;
    const TZETPlan* plan = Lehrer ? Lehrer->Plan() : nullptr;
    for (int32_t i = 0; lessons && i < lessons->Count(); ++i) {
        const TZETTerminliste* appointments = lessons->GetItem(i)->Termine();
        for (int32_t j = 0; appointments && j < appointments->Count(); ++j) {
            TZETTermin* t = appointments->GetItem(j);
            if (!t->Reoccur() || !t->Scheduled() || !TerminBetrifftPlanobjekt(t, Lehrer))
                continue;
            if (Wochentag != TZETDay::zetNoDay && uint8_t(Wochentag) != GetTerminWochentag(t))
                continue;
            TZETDateTime s = 0, e = 0;
            // Template entries get real dates in week 1 of the plan, so they can be sorted and
            // compared like dated ones.
            upa8::Vorkommen(t, GetWochentagDatum(plan, 1, TZETDay(GetTerminWochentag(t))), s, e);
            // Times of day as fractions, an end at midnight being 1.
            const TZETTime ts = GetTageszeit(t->Start());
            TZETTime te = GetTageszeit(t->Ende());
            if (te <= ts)
                te = 1;
            // Two bounds of 0 switch the time filter off and take the whole day. Otherwise both
            // sides are fractions of a day: 8:00 to 12:00 is 0.333 to 0.5.
            if (!(TageszeitVon == 0 && TageszeitBis == 0) &&
                !ZeitraeumeUeberschneiden(ts, te, TageszeitVon, TageszeitBis))
                continue;
            auto* entry = new TZETPlaneintrag();
            entry->SetPlanobjekt(const_cast<TZETPlanobjekt*>(Lehrer));
            entry->SetTermin(t);
            entry->SetStart(s);
            entry->SetFinish(e);
            Liste->Add(entry);
            // Must come after the appointment and the span are set, since the update derives
            // classes, teachers, subjects and rooms from them. Both flags are false, so absences
            // play no part in the template.
            AktualisierePlaneintrag(entry, false, false);
        }
    }
}

// --- Dates and searches -----------------------------------------------------------

bool GetAufsichtZeiten(const TZETAufsicht* Aufsicht, int32_t Woche, TZETDateTime& Start, TZETDateTime& Ende)
{
    // Cleared first, so a missing supervision yields 0 for both. A false result further down can
    // still leave the times filled in, so callers have to go by the return value.
    Start = 0;
    Ende = 0;
    if (!Aufsicht)
        return false;
    const TZETPlan* plan = Aufsicht->Plan();
    // Week 0 or less asks for the template: a recurring supervision is placed in week 1 without
    // any check of validity or free days, and a one-off one has no place there.
    if (Woche <= 0) {
        if (!Aufsicht->Reoccur())
            return false;
        upa8::Vorkommen(Aufsicht, GetWochentagDatum(plan, 1, Aufsicht->Wochentag()), Start, Ende);
        return true;
    }
    if (Aufsicht->Reoccur()) {
        upa8::Vorkommen(Aufsicht, GetWochentagDatum(plan, Woche, Aufsicht->Wochentag()), Start, Ende);
    } else {
        Start = Aufsicht->Start();
        Ende = Aufsicht->Ende();
        // A one-off supervision keeps its own date and belongs to the week in which it starts.
        if (GetWochenIndex(plan, Start) != Woche)
            return false;
    }
    // The occurrence must fall into the validity and must not be lesson-free for its teacher. The
    // times stay set even when this is false.
    return upa8::InGueltigkeit(plan, Start, Ende) && !IstUnterrichtsfrei(plan, Aufsicht->Lehrer(), Start, Ende);
}

// Returns the teacher's first own duty in list order that takes place on the day of Von and meets
// the times of day. Substitutions are not looked at; callers ask for them separately.
TZETAufsicht* FindLehrerAufsichtZurZeit(const TZETLehrer* Lehrer, TZETDateTime Von, TZETDateTime Bis)
{
    const TZETAufsichtsliste* list = Lehrer ? Lehrer->Aufsichten() : nullptr;
    const TZETPlan* plan = Lehrer ? Lehrer->Plan() : nullptr;
    if (!list || !upa8::InGueltigkeit(plan, Von, Bis))
        return nullptr;
    const TZETDay day = GetWochentag(Von);
    for (int32_t i = 0; i < list->Count(); ++i) {
        TZETAufsicht* a = list->GetItem(i);
        // A recurring duty matches by weekday, a one-off one by its date. After that, comparing
        // times of day is enough for both.
        if (a->Reoccur() ? a->Wochentag() != day : std::floor(a->Start()) != std::floor(Von))
            continue;
        if (!TageszeitenUeberschneiden(a->Start(), a->Ende(), Von, Bis) || !upa8::InLernwoche(plan, Von))
            continue;
        TZETDateTime s = 0, e = 0;
        // The duty is moved to the date of Von before the free-day test, because a recurring one
        // is stored without regard to the date being asked about.
        upa8::Vorkommen(a, Von, s, e);
        if (!IstUnterrichtsfrei(plan, Lehrer, s, e))
            return a;
    }
    return nullptr;
}

// The template search: unlike FindLehrerAufsichtZurZeit it checks neither validity nor teaching
// weeks nor free days. With zetNoDay it looks for one-off duties instead, and Von and Bis are then
// compared as full date-times.
TZETAufsicht* FindLehrerAufsichtAmWochentag(const TZETLehrer* Lehrer, TZETDay Wochentag, TZETDateTime Von,
                                            TZETDateTime Bis)
{
    const TZETAufsichtsliste* list = Lehrer ? Lehrer->Aufsichten() : nullptr;
    for (int32_t i = 0; list && i < list->Count(); ++i) {
        TZETAufsicht* a = list->GetItem(i);
        if (upa8::AmWochentag(a, Wochentag, Von, Bis))
            return a;
    }
    return nullptr;
}

// Lehrer is the teacher to whom the substituted duty belongs, not the substitute;
// FindVertreterAufsichtAmWochentag matches the substitute.
TZETAufsichtsVertretung* FindAufsichtsVertretungZurZeit(const TZETLehrer* Lehrer, TZETDateTime Von,
                                                        TZETDateTime Bis)
{
    const TZETPlan* plan = Lehrer ? Lehrer->Plan() : nullptr;
    if (!plan || !upa8::InGueltigkeit(plan, Von, Bis))
        return nullptr;
    // Scanning from the start of the day also reaches a substitution that began before Von and
    // still overlaps it.
    return upa8::ScanVertretungen(plan, std::floor(Von), Bis, [&](const TZETAufsichtsVertretung* v) {
        const TZETAufsicht* a = v->Aufsicht();
        return a && a->Lehrer() == Lehrer && std::floor(v->Start()) == std::floor(Von) &&
               TageszeitenUeberschneiden(v->Start(), v->Ende(), Von, Bis) && upa8::InLernwoche(plan, Von) &&
               !IstUnterrichtsfrei(plan, Lehrer, v->Start(), v->Ende());
    });
}

// Finds a substitution in which Lehrer is the substitute. Weekday and times are tested on the
// supervision behind it, but the validity on the substitution's own span. The whole list of
// changes is searched, as a weekday gives no date to start from.
TZETAufsichtsVertretung* FindVertreterAufsichtAmWochentag(const TZETLehrer* Lehrer, TZETDay Wochentag,
                                                          TZETDateTime Von, TZETDateTime Bis)
{
    const TZETPlan* plan = Lehrer ? Lehrer->Plan() : nullptr;
    const TZETAenderungsliste* list = plan ? plan->Aenderungen() : nullptr;
    for (int32_t i = 0; list && i < list->Count(); ++i) {
        auto* v = dynamic_cast<TZETAufsichtsVertretung*>(list->GetItem(i));
        const TZETAufsicht* a = v ? v->Aufsicht() : nullptr;
        if (!a || v->Lehrer() != Lehrer || !upa8::InGueltigkeit(plan, v->Start(), v->Ende()))
            continue;
        if (upa8::AmWochentag(a, Wochentag, Von, Bis))
            return v;
    }
    return nullptr;
}

// A weekday asks for the template, where substitution and absence stay null whatever MitVertretung
// says. With zetNoDay the span is taken by date and both are looked up on request. An absence
// alone does not make the result true.
bool FindLehrerAufsicht(const TZETLehrer* Lehrer, TZETDay Wochentag, bool MitVertretung, TZETFehlzeit*& Fehlzeit,
                        TZETAufsichtsVertretung*& Vertretung, TZETAufsicht*& Aufsicht, TZETDateTime Von,
                        TZETDateTime Bis)
{
    Fehlzeit = nullptr;
    Vertretung = nullptr;
    Aufsicht = nullptr;
    if (!Lehrer)
        return false;
    if (Wochentag != TZETDay::zetNoDay) {
        Aufsicht = FindLehrerAufsichtAmWochentag(Lehrer, Wochentag, Von, Bis);
    } else {
        Aufsicht = FindLehrerAufsichtZurZeit(Lehrer, Von, Bis);
        if (MitVertretung) {
            // Aufsicht may be null here; the lookup is made all the same, so a substitution can be
            // the sole find.
            Vertretung = FindAufsichtsVertretung(Lehrer->Plan(), Lehrer, Aufsicht, Von, Bis);
            Fehlzeit = FindFehlzeit(Lehrer, nullptr, false, Von, Bis, nullptr);
        }
    }
    return Aufsicht || Vertretung;
}

// --- Entries ----------------------------------------------------------------------

TZETPlaneintrag* ErzeugeAufsichtsPlaneintrag(TZETAufsicht* Aufsicht, TZETAufsichtsVertretung* Vertretung,
                                             TZETFehlzeit* Fehlzeit)
{
    // The new entry passes to the caller, which adds it to a list in the functions below.
    auto* entry = new TZETPlaneintrag();
    entry->SetAufsicht(Aufsicht);
    if (Vertretung)
        entry->Aenderungen()->Add(Vertretung);
    if (Fehlzeit)
        entry->Fehlzeiten()->Add(Fehlzeit);
    // A substitution wins over the supervision passed in: it supplies the supervision, the teacher
    // and the span. If it names no substitute, the entry has no teacher.
    if (Vertretung) {
        entry->SetAufsicht(Vertretung->Aufsicht());
        if (TZETLehrer* t = Vertretung->Lehrer())
            entry->Lehrer()->Add(t);
        entry->SetStart(Vertretung->Start());
        entry->SetFinish(Vertretung->Ende());
    } else if (Aufsicht) {
        if (Aufsicht->Lehrer())
            entry->Lehrer()->Add(Aufsicht->Lehrer());
        if (Aufsicht->Reoccur()) {
            const TZETEinstellungen* s = upa8::Einstellungen(Aufsicht->Plan());
            // Places a recurring duty in the first week of the validity. The weekday counts from
            // 1, so weekday 3 lands two days after the start of the week. Callers that mean
            // another week must set the span afterwards.
            const TZETDate week = platform::WochenstartDatum(s ? s->GueltigVon() : 0);
            TZETDateTime start = 0, ende = 0;
            upa8::Vorkommen(Aufsicht, week + int32_t(Aufsicht->Wochentag()) - 1, start, ende);
            entry->SetStart(start);
            entry->SetFinish(ende);
        } else {
            entry->SetStart(Aufsicht->Start());
            entry->SetFinish(Aufsicht->Ende());
        }
    }
    return entry;
}

// Adds the plain template duties, without substitutions or absences; their dates all lie in the
// first week of the validity.
void AddWiederkehrendeAufsichten(const TZETLehrer* Lehrer, TZETPlanEintragListe* Liste)
{
    const TZETAufsichtsliste* list = Lehrer ? Lehrer->Aufsichten() : nullptr;
    for (int32_t i = 0; Liste && list && i < list->Count(); ++i)
        if (list->GetItem(i)->Reoccur())
            Liste->Add(ErzeugeAufsichtsPlaneintrag(list->GetItem(i), nullptr, nullptr));
}

void GetLehrerAufsichten(const TZETLehrer* Lehrer, int32_t Modus, bool NurVeroeffentlichte,
                         TZETPlanEintragListe* Liste, TZETDateTime Von, TZETDateTime Bis)
{
    const TZETAufsichtsliste* list = Lehrer ? Lehrer->Aufsichten() : nullptr;
    const TZETPlan* plan = Lehrer ? Lehrer->Plan() : nullptr;
    if (!list || !Liste || !plan)
        return;
    // A duty whose substitution is not yet published is left out altogether when just published
    // changes are wanted; it is not shown as if unchanged.
    auto zeigen = [NurVeroeffentlichte](const TZETAufsichtsVertretung* v) {
        return !NurVeroeffentlichte || !v || IstAenderungVeroeffentlicht(v);
    };
    for (int32_t i = 0; i < list->Count(); ++i) {
        TZETAufsicht* a = list->GetItem(i);
        if (a->Reoccur()) {
            // Starts with the occurrence in the week of Von, which may lie before the span: if Von
            // is the third day of the week and the duty is on weekday 1, the first date is two
            // days early. The overlap test drops it and the next try is seven days later.
            const TZETDate first = platform::WochenstartDatum(Von) + int32_t(a->Wochentag()) - 1;
            for (TZETDate d = first; d < Bis; d += 7) {
                TZETDateTime s = 0, e = 0;
                upa8::Vorkommen(a, d, s, e);
                if (!ZeitraeumeUeberschneiden(s, e, Von, Bis) || !upa8::InGueltigkeit(plan, s, e) ||
                    !upa8::InLernwoche(plan, s) || IstUnterrichtsfrei(plan, Lehrer, s, e))
                    continue;
                TZETAufsichtsVertretung* v = FindAufsichtsVertretung(plan, Lehrer, a, s, e);
                // Modes 0 and 2 keep unchanged duties as well, mode 1 just those with a
                // substitution.
                if (zeigen(v) && (Modus == 0 || Modus == 2 || v)) {
                    TZETPlaneintrag* entry = ErzeugeAufsichtsPlaneintrag(a, v, nullptr);
                    // The builder has set the span from the substitution or from the first week of
                    // the validity, so the actual occurrence must be written over it.
                    entry->SetStart(s);
                    entry->SetFinish(e);
                    Liste->Add(entry);
                }
            }
        } else if (ZeitraeumeUeberschneiden(a->Start(), a->Ende(), Von, Bis) && upa8::InLernwoche(plan, a->Start()) &&
                   !IstUnterrichtsfrei(plan, Lehrer, a->Start(), a->Ende())) {
            TZETAufsichtsVertretung* v = nullptr;
            TZETFehlzeit* f = nullptr;
            // For one-off duties mode 2 skips both lookups and yields the plain duty. In mode 1 an
            // absence is enough to keep the entry, even without a substitution.
            if (Modus == 0 || Modus == 1) {
                v = FindAufsichtsVertretung(plan, Lehrer, a, a->Start(), a->Ende());
                f = FindFehlzeit(Lehrer, nullptr, false, a->Start(), a->Ende(), nullptr);
            }
            if ((Modus == 0 || Modus == 2 || v || f) && zeigen(v))
                Liste->Add(ErzeugeAufsichtsPlaneintrag(a, v, f));
        }
    }
    // Duties taken over as a substitute belong to other teachers and are missing from the list
    // above, so they are gathered from the changes. Returning false keeps the scan going to the
    // end of the span.
    upa8::ScanVertretungen(plan, Von, Bis, [&](TZETAufsichtsVertretung* v) {
        if (v->Lehrer() == Lehrer && ZeitraeumeUeberschneiden(v->Start(), v->Ende(), Von, Bis))
            Liste->Add(ErzeugeAufsichtsPlaneintrag(
                v->Aufsicht(), v, FindFehlzeit(Lehrer, nullptr, false, v->Start(), v->Ende(), nullptr)));
        return false;
    });
}

bool HatAufsichtenImZeitraum(const TZETLehrer* Lehrer, TZETDateTime Von, TZETDateTime Bis)
{
    TZETPlanEintragListe list;
    GetLehrerAufsichten(Lehrer, 0, true, &list, Von, Bis);
    return list.Count() > 0;
}

// Counts by way of the areas, so a supervision that is in no area's list is not included. A
// recurring one counts once.
int32_t GetAufsichtenAnzahl(const TZETPlan* Plan)
{
    const TZETAufsichtsbereichsliste* areas = Plan ? Plan->Aufsichtsbereiche() : nullptr;
    int32_t n = 0;
    for (int32_t i = 0; areas && i < areas->Count(); ++i)
        if (const TZETAufsichtsliste* list = areas->GetItem(i)->Aufsichten())
            n += list->Count();
    return n;
}

int32_t GetAufsichtenMinuten(const TZETLehrer* Lehrer, int32_t Woche, int32_t& Minuten)
{
    Minuten = 0;
    if (!Lehrer)
        return 0;
    TZETPlanEintragListe list;
    // A positive week takes the seven days from its start, with substitutions and free days
    // considered; otherwise the recurring duties of the template are summed.
    if (Woche > 0) {
        const TZETDate start = GetWochenDatum(Lehrer->Plan(), Woche);
        GetLehrerAufsichten(Lehrer, 0, false, &list, start, start + 7);
    } else {
        AddWiederkehrendeAufsichten(Lehrer, &list);
    }
    // Each entry is rounded to whole minutes before it is added, which keeps rounding errors of
    // the day fractions out of the sum. Duties of 15 and 20 minutes give 35 and a return value of
    // 2.
    for (int32_t i = 0; i < list.Count(); ++i)
        Minuten += int32_t(std::lround((list.GetItem(i)->Finish() - list.GetItem(i)->Start()) * upa8::MinutenProTag));
    return list.Count();
}

// --- Texts ------------------------------------------------------------------------

QString GetAufsichtText(const TZETLehrer* Lehrer, const TZETAufsicht* Aufsicht,
                        const TZETAufsichtsVertretung* Vertretung, bool MitZeiten, const TZETFehlzeit* Fehlzeit)
{
    if (!Aufsicht && !Vertretung)
        return QString();
    QString text;
    if (Aufsicht) {
        text = upa8::BereichKuerzel(Aufsicht);
        // Brackets mark a duty that is substituted or whose teacher is absent.
        if (Vertretung || Fehlzeit)
            text = QLatin1Char('(') + text + QLatin1Char(')');
    } else {
        text = upa8::BereichKuerzel(Vertretung->Aufsicht());
        if (Fehlzeit)
            text = QLatin1Char('(') + text + QLatin1Char(')');
    }
    const TZETLehrer* substitute = Vertretung ? Vertretung->Lehrer() : nullptr;
    // With area HOF and substitute MUE, the original teacher sees "+MUE (HOF)" and the substitute
    // sees "+(HOF)". Without a supervision passed in it is "+HOF". A substitution without a
    // substitute stays "(HOF)".
    if (substitute) {
        if (!Aufsicht || Lehrer == substitute)
            text = QLatin1Char('+') + text;
        else
            text = QLatin1Char('+') + GetKuerzel(substitute) + QLatin1Char(' ') + text;
    }
    if (MitZeiten) {
        // Puts the times in front, unless the span is a break in the teacher's time frame, where
        // the break itself already tells the time.
        auto mitZeiten = [&text](const TZETZeitrahmen* Zeitrahmen, TZETDateTime S, TZETDateTime E) {
            if (!IstPause(Zeitrahmen, S, E))
                text = GetUhrzeitText(GetTageszeit(S)) + QLatin1Char('-') + GetUhrzeitText(GetTageszeit(E)) +
                       QLatin1Char(' ') + text;
        };
        // Without a substitution the duty's own times and teacher count, otherwise those of the
        // substitute. A substitution that names nobody gets no times.
        if (!Vertretung && Aufsicht)
            mitZeiten(Aufsicht->Lehrer() ? Aufsicht->Lehrer()->Timeframe() : nullptr, Aufsicht->Start(),
                      Aufsicht->Ende());
        else if (substitute)
            mitZeiten(substitute->Timeframe(), Vertretung->Start(), Vertretung->Ende());
    }
    return text;
}

QString GetPlaneintragAufsichtText(const TZETLehrer* Lehrer, const TZETPlaneintrag* Eintrag, bool MitZeiten)
{
    if (!Eintrag)
        return QString();
    // A change of another kind becomes null in the cast, and the duty is then shown as
    // unsubstituted.
    return GetAufsichtText(Lehrer, Eintrag->Aufsicht(), dynamic_cast<TZETAufsichtsVertretung*>(Eintrag->Aenderung()),
                           MitZeiten, Eintrag->Fehlzeit());
}

// --- Availability -----------------------------------------------------------------

void GetAufsichtVerfuegbarkeit(const TZETLehrer* Lehrer, const TZETAufsichtsbereich* Bereich, TZETDay Wochentag,
                               bool Datumsmodus, TZETDateTime Von, TZETDateTime Bis, int32_t& Minuten,
                               TZETAufsicht*& Aufsicht, QString& Text, TZETAufsichtStatus& Status)
{
    // The checks below run in order and the first hit decides, so moving one changes the reported
    // status. All results are set beforehand, so an early return leaves defined values; Minuten
    // stays 0 unless a neighbouring lesson is measured.
    Minuten = 0;
    Aufsicht = nullptr;
    Text.clear();
    Status = TZETAufsichtStatus::asKeinUnterricht;
    if (!Lehrer)
        return;
    // Returns void, which allows "return belegt(...)" to fill the results and leave the function
    // in one step.
    auto belegt = [&](TZETAufsicht* A, const QString& AText) {
        Aufsicht = A;
        Text = AText;
        Status = TZETAufsichtStatus::asBelegt;
    };
    TZETPlanEintragListe lessons;
    if (!Datumsmodus) {
        if (TZETAufsicht* a = FindLehrerAufsichtAmWochentag(Lehrer, Wochentag, Von, Bis))
            return belegt(a, platform::ResFormat(upa8::SHatAufsicht, upa8::BereichKuerzel(a)));
        if (TZETAufsichtsVertretung* v = FindAufsichtsVertretungZurZeit(Lehrer, Von, Bis))
            return belegt(v->Aufsicht(), platform::ResFormat(upa8::SHatAufsicht, upa8::BereichKuerzel(v->Aufsicht())));
        // zetNoDay selects one-off duties here, compared by their full date-times. The message
        // therefore names the date as well.
        if (TZETAufsicht* a = FindLehrerAufsichtAmWochentag(Lehrer, TZETDay::zetNoDay, Von, Bis))
            return belegt(a, platform::ResFormat(upa8::SHatAufsichtAm, GetDatumKurzText(std::floor(Von)),
                                                 upa8::BereichKuerzel(a)));
        if (TZETAufsichtsVertretung* v = FindVertreterAufsichtAmWochentag(Lehrer, TZETDay::zetNoDay, Von, Bis))
            return belegt(v->Aufsicht(), platform::ResFormat(upa8::SHatAufsicht, upa8::BereichKuerzel(v->Aufsicht())));
    } else {
        // Absence is tested before the duties, so an absent teacher is reported as missing even if
        // a duty is entered for that time.
        if (IstAbwesend(Lehrer, nullptr, Von, Bis)) {
            Text = platform::ResStr(upa8::SFehlt);
            Status = TZETAufsichtStatus::asAbwesend;
            return;
        }
        if (TZETAufsicht* a = FindLehrerAufsichtZurZeit(Lehrer, Von, Bis))
            return belegt(a, platform::ResFormat(upa8::SHatAufsicht, upa8::BereichKuerzel(a)));
        if (TZETAufsichtsVertretung* v = FindAufsichtsVertretungZurZeit(Lehrer, Von, Bis))
            return belegt(v->Aufsicht(), platform::ResFormat(upa8::SHatAufsicht, upa8::BereichKuerzel(v->Aufsicht())));
    }
    upa8::SammleUnterricht(Lehrer, Datumsmodus, Wochentag, Von, Bis, &lessons);
    if (lessons.Count() > 0) {
        Text = platform::ResStr(upa8::SHatUnterricht);
        Status = TZETAufsichtStatus::asBelegt;
        return;
    }
    if (FindSperrung(Lehrer, Wochentag, nullptr, Von, Bis)) {
        Text = platform::ResStr(upa8::SGesperrt);
        Status = TZETAufsichtStatus::asGesperrt;
        return;
    }
    const TZETDateTime day = std::floor(Datumsmodus ? Bis : Von);
    TZETPlanEintragListe before, after;
    // No lesson meets the span itself at this point, so the last lesson up to Bis is the one
    // before the duty and the first from Von on is the one after it. For 9:35 to 9:55 with lessons
    // until 9:30 and from 10:15, these two are p and n.
    upa8::SammleUnterricht(Lehrer, Datumsmodus, Wochentag, day, Bis, &before);
    upa8::SammleUnterricht(Lehrer, Datumsmodus, Wochentag, Von, day + 1, &after);
    const TZETPlaneintrag* p = before.Count() > 0 ? before.GetItem(before.Count() - 1) : nullptr;
    const TZETPlaneintrag* n = after.Count() > 0 ? after.GetItem(0) : nullptr;
    if (!p && !n) {
        Text = platform::ResStr(upa8::SKeinUnterricht);
        Status = TZETAufsichtStatus::asKeinUnterricht;
        return;
    }
    // The ban hangs on the subject of the lesson before, however long ago that lesson ended, and
    // comes before any rating by minutes.
    if (p && p->Fach() && p->Fach()->KeineAufsicht()) {
        Text = platform::ResFormat(upa8::SAufsichtVerboten, p->Fach()->Kuerzel());
        Status = TZETAufsichtStatus::asAufsichtsverbot;
        return;
    }
    const TZETRaum* room = nullptr;
    if (p && !n) {
        Minuten = upa8::TageszeitMinuten(p->Finish(), Von);
        Text = platform::ResFormat(upa8::SUnterrichtsendeDavor, upa8::EndeText(p->Finish()));
        // Fewer than 5 minutes between lesson and duty count as tight: a lesson ending at 9:32
        // before a duty at 9:35 leaves 3 and gives asDavorKnapp.
        Status = Minuten < 5 ? TZETAufsichtStatus::asDavorKnapp : TZETAufsichtStatus::asDavorUnterricht;
        room = upa8::ErsterRaum(p);
    } else if (n && !p) {
        Minuten = upa8::TageszeitMinuten(Bis, n->Start());
        Text = platform::ResFormat(upa8::SUnterrichtsbeginnDanach, upa8::EndeText(n->Start()));
        Status = Minuten < 5 ? TZETAufsichtStatus::asDanachKnapp : TZETAufsichtStatus::asDanachUnterricht;
        room = upa8::ErsterRaum(n);
    } else {
        // The longer of the two gaps counts: lessons until 9:30 and from 10:15 around 9:35 to 9:55
        // leave 5 and 20 minutes, so Minuten is 20 and the status asFrei. It is tight when both
        // gaps are under 5.
        Minuten = std::max(upa8::TageszeitMinuten(p->Finish(), Von), upa8::TageszeitMinuten(Bis, n->Start()));
        Text = platform::ResFormat(upa8::SFreiDavorDanach, upa8::EndeText(p->Finish()), upa8::EndeText(n->Start()));
        Status = Minuten < 5 ? TZETAufsichtStatus::asFreiKnapp : TZETAufsichtStatus::asFrei;
        // The room of the lesson before has priority, as the teacher comes from there; the next
        // lesson's room stands in if there is none.
        room = upa8::ErsterRaum(p);
        if (!room)
            room = upa8::ErsterRaum(n);
    }
    // The note on nearness and the one on the break extend just the text; status and minutes stay
    // as they are.
    if (room && Bereich && Bereich->Raeume() && Bereich->Raeume()->Contains(room))
        Text = AppendWithSeparator(Text, platform::ResStr(upa8::SInBereichsnaehe), QStringLiteral(" "));
    if (Status == TZETAufsichtStatus::asFreiKnapp && LiegtInPause(Lehrer->Timeframe(), Von, Bis))
        Text = AppendWithSeparator(Text, platform::ResStr(upa8::SHatPause), QStringLiteral(" "));
}

// Takes the last entry as the lesson before the duty, so the list must be sorted by time and end
// before the duty.
TZETFach* GetAufsichtsverbotFach(const TZETPlanEintragListe* Liste)
{
    if (!Liste || Liste->Count() == 0)
        return nullptr;
    TZETFach* subject = Liste->GetItem(Liste->Count() - 1)->Fach();
    return subject && subject->KeineAufsicht() ? subject : nullptr;
}

// --- Gap lessons ------------------------------------------------------------------

int32_t ZaehleSpringstunden(const TZETLehrer* Lehrer, int32_t Modus, TZETDateTime SlotVon, TZETDateTime SlotBis,
                            bool Gesehen, TZETDateTime Tag)
{
    // Free rows count as gaps once an occupied row follows them. Occupied, free, free, occupied,
    // free gives 2, because the last free row is never closed. Without a teacher or without
    // entries on the day the result is 0.
    if (!Lehrer)
        return 0;
    const TZETDateTime day = std::floor(Tag);
    TZETPlanEintragListe entries;
    GetPlaneintraege(Lehrer, true, false, day, day + 1, &entries, false, true, false);
    if (entries.Count() == 0)
        return 0;
    entries.SortDateTime();
    const TZETPlan* plan = Lehrer->Plan();
    const TZETTime until = plan && plan->Automatik() ? plan->Automatik()->CountLehrerGapHoursUntil() : 1.0;
    const TZETZeitrahmen* frame = Lehrer->Timeframe();
    const TZETZeitrahmenzeilenliste* rows = frame ? frame->Zeilen() : nullptr;
    int32_t free = 0, total = 0;
    // With Gesehen true, free rows at the start of the day count too, as if a lesson had come
    // before them.
    bool seen = Gesehen;
    for (int32_t r = 0; rows && r < rows->Count(); ++r) {
        const TZETZeitrahmenzeile* row = rows->GetItem(r);
        if (GetTageszeit(row->Start()) >= GetTageszeit(until))
            break;
        // A SlotVon of 0 means that no slot is given.
        const bool slot = SlotVon != 0 && TageszeitenUeberschneiden(row->Start(), row->Ende(), SlotVon, SlotBis);
        bool occupied = false;
        // In modes 1 and 2 the rows of the slot count as free, whatever entries lie there; in mode
        // 0 they count as occupied.
        if (!((Modus == 2 || Modus == 1) && slot)) {
            for (int32_t i = 0; !occupied && i < entries.Count(); ++i)
                occupied = TageszeitenUeberschneiden(entries.GetItem(i)->Start(), entries.GetItem(i)->Finish(),
                                                     row->Start(), row->Ende());
            occupied = occupied || (slot && (Modus == 0 || Modus == 1));
        }
        // An occupied row closes the open gap: the free rows collected since the last occupied one
        // move into the total.
        if (occupied) {
            seen = true;
            total += free;
            free = 0;
        } else if (seen) {
            ++free;
        }
    }
    return total;
}

// How many gap lessons the day gains if the slot is taken. Filling the middle of occupied, free,
// occupied turns 1 into 0 and gives -1; taking a slot one free row after the last lesson gives +1.
int32_t GetSpringstundenDifferenz(const TZETLehrer* Lehrer, int32_t Modus, TZETDateTime SlotVon,
                                  TZETDateTime SlotBis, bool Gesehen, TZETDateTime Tag)
{
    return ZaehleSpringstunden(Lehrer, 0, SlotVon, SlotBis, Gesehen, Tag) -
           ZaehleSpringstunden(Lehrer, Modus, 0, 0, Gesehen, Tag);
}

// --- Appointments and whereabouts -------------------------------------------------

float GetTermineDauer(const TZETDataObject* Objekt, int32_t Art)
{
    const auto* object = dynamic_cast<const TZETPlanobjekt*>(Objekt);
    const TZETVeranstaltungsliste* lessons = object ? object->Veranstaltungen() : nullptr;
    float minutes = 0;
    // An appointment can be reached through more than one lesson; the set makes its duration count
    // once.
    QSet<const TZETTermin*> seen;
    for (int32_t i = 0; lessons && i < lessons->Count(); ++i) {
        const TZETTerminliste* appointments = lessons->GetItem(i)->Termine();
        for (int32_t j = 0; appointments && j < appointments->Count(); ++j) {
            const TZETTermin* t = appointments->GetItem(j);
            // Art 1 keeps unscheduled appointments, Art 2 scheduled ones, and other values keep
            // both.
            if (seen.contains(t) || !TerminBetrifftPlanobjekt(t, Objekt) || (Art == 1 && t->Scheduled()) ||
                (Art == 2 && !t->Scheduled()))
                continue;
            seen.insert(t);
            minutes += t->SollDauer();
        }
    }
    // The sum is in minutes and is converted into lessons of the object's time frame. An object
    // that is not a plan object gives 0.
    return object ? MinutenInPlanStunden(object->Plan(), object->Timeframe(), minutes) : 0;
}

QString GetTerminWochenText(const TZETTermin* Termin, bool MitDatum)
{
    if (!Termin)
        return QString();
    if (MitDatum && !Termin->Reoccur() && Termin->Scheduled())
        return GetTerminWochenbeschreibung(Termin, 0);
    // The appointment's own week set (its period's, else its own, else its
    // lesson's); empty stands for every week.
    const TZETWeeks weeks = Termin->Weeks();
    // A set that covers all weeks says no more than an empty one, so both give no text.
    if (weeks.IsEmpty() || ZaehleWochen(weeks) == ZETLastWeek)
        return QString();
    const TZETEinstellungen* s = upa8::Einstellungen(Termin->Plan());
    const QString prefix = s ? s->WochenPrefix() : QString();
    // The prefix is a pattern whose %s takes the week text; a pattern without %s appears
    // unchanged. The copy is needed because replace works in place.
    const QString weekText = QString(prefix).replace(QLatin1String("%s"), GetTerminDatenTextNachEinstellung(Termin));
    // A period is shown by its abbreviation, followed by the weeks if the settings ask for them.
    if (const TZETPeriode* period = Termin->GetPeriode())
        return s && !s->ZeigeWochen().isEmpty() ? period->Kuerzel() + QLatin1Char(' ') + weekText
                                                : period->Kuerzel();
    return weekText;
}

void GetAufenthaltText(const TZETDataObject* Objekt, int32_t Minuten, TZETRaum*& Raum, QString& Text,
                       TZETDateTime Zeitpunkt)
{
    Raum = nullptr;
    Text.clear();
    if (!Objekt)
        return;
    // Looks back by Minuten and one minute ahead: for 10:00 and 5 minutes the span is 9:55 to
    // 10:01. The extra minute keeps the span from being empty when Minuten is 0.
    const TZETDateTime von = Zeitpunkt - Minuten / upa8::MinutenProTag;
    const TZETDateTime bis = Zeitpunkt + 1 / upa8::MinutenProTag;
    TZETPlanEintragListe entries;
    GetObjektPlaneintraege(Objekt, true, true, von, bis, &entries, nullptr, false, 0, false, false);
    // Plan entries come first, then a teacher's duty, then the calendar. Once an entry is found,
    // the others are no longer asked.
    if (entries.Count() > 0) {
        entries.SortDateTime();
        const TZETPlaneintrag* e = entries.GetItem(0);
        const auto* v = dynamic_cast<const TZETVertretung*>(e->Aenderung());
        // The earliest entry has been moved away: text and room stay empty, and no other source is
        // tried.
        if (v && v->Vertretungsmerkmal() == TZETVertretungsmerkmal::vmWeggezogen)
            return;
        Text = GetPlaneintragText(e, Objekt, true);
        // A changed room replaces the regular one; the first of several is reported.
        if (e->NeueRaeume() && e->NeueRaeume()->Count() > 0)
            Raum = e->NeueRaeume()->GetItem(0);
        else if (e->Raeume() && e->Raeume()->Count() > 0)
            Raum = e->Raeume()->GetItem(0);
        return;
    }
    const auto* Lehrer = DataCast<TZETLehrer>(Objekt);
    if (TZETAufsicht* a = Lehrer ? FindLehrerAufsichtZurZeit(Lehrer, von, bis) : nullptr) {
        TZETAufsichtsVertretung* v = FindAufsichtsVertretung(Lehrer->Plan(), Lehrer, a, von, bis);
        // A duty handed to a substitute is not where the teacher is.
        if (!v || v->Lehrer() == Lehrer) {
            Text = GetAufsichtText(Lehrer, a, v, true, nullptr);
            return;
        }
    }
    if (const TZETKalendereintrag* k = FindKalendereintrag(Objekt, nullptr, von, bis)) {
        Text = GetKalendereintragTitel(k);
        Raum = k->Raum();
    }
}

// --- Resources --------------------------------------------------------------------

namespace uPlaneintraege_Aufsichten_ {

// The latest entry up to now today in the room where the resource stands. An entry still running
// ends in the future, so the result can lie after now. 0 means no room or no use today.
TZETDateTime LetztesEinsatzende(const TZETRessource* Ressource)
{
    const TZETRaum* room = Ressource ? Ressource->Raum() : nullptr;
    if (!room)
        return 0;
    TZETPlanEintragListe entries;
    const TZETDateTime now = platform::Clock::Now();
    GetPlaneintraege(room, true, false, std::floor(now), now, &entries, false, false, false);
    entries.SortDateTime();
    return entries.Count() > 0 ? entries.GetItem(entries.Count() - 1)->Finish() : 0;
}

// A resource without a current room counts as being at home. Callers must have ruled out null
// before.
bool IstZuhause(const TZETRessource* Ressource)
{
    return !Ressource->Raum() || Ressource->Raum() == Ressource->Stammraum();
}

} // namespace uPlaneintraege_Aufsichten_

// Gives the end of the last use, or 0 if the resource is at home, has no return time set, or was
// not used today. The return time itself is not added here.
TZETDateTime GetRueckgabezeit(const TZETRessource* Ressource)
{
    if (!Ressource || upa8::IstZuhause(Ressource) || Ressource->Ruecklaufzeit() == 0)
        return 0;
    return upa8::LetztesEinsatzende(Ressource);
}

// 1 is at home or no resource, 2 away and in use or without a known end, 3 past its last use but
// within the return time, 4 overdue.
int32_t GetEinsatzStatus(const TZETRessource* Ressource)
{
    if (!Ressource || upa8::IstZuhause(Ressource))
        return 1;
    const TZETDateTime end = Ressource->Ruecklaufzeit() != 0 ? upa8::LetztesEinsatzende(Ressource) : 0;
    if (end == 0)
        return 2;
    const TZETDateTime now = platform::Clock::Now();
    // The return time counts in minutes. With an end at 10:00 and 15 minutes, 9:50 gives 2, 10:10
    // gives 3 and 10:20 gives 4.
    if (now > end + std::lround(Ressource->Ruecklaufzeit()) / upa8::MinutenProTag)
        return 4;
    return now > end ? 3 : 2;
}
