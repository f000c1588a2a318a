// Appointment occurrences and validity.
#include "plan/uPlaneintraege_Termine.h"

#include <algorithm>
#include <cmath>

#include "foundation/MarletDateTime.h"
#include "foundation/MarletI18n.h"
#include "foundation/MarletStrUtils.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege_Kalender.h"
#include "plan/uPlaneintraege_Suche.h"
#include "plan/uPlaneintraege_Zeit.h"

namespace uPlaneintraege_Termine_ {

MARLET_RESOURCESTRING(SEinmalig, "Einmalig");
MARLET_RESOURCESTRING(SJedeWoche, "Jede Woche");
MARLET_RESOURCESTRING(SDiese, "Diese");
MARLET_RESOURCESTRING(SVon, "von");
MARLET_RESOURCESTRING(SBis, "bis");

// The appointment attribute "breaks count" (sixth member of the set).
constexpr uint8_t PauseZaehltBit = uint8_t(1) << 5;
// Week indexes are taken modulo 128 when an occurrence is tested.
constexpr int32_t WochenModulo = 128;

const TZETPlan* PlanVon(const TZETTermin* Termin)
{
    return Termin ? Termin->Plan() : nullptr;
}

// A null appointment or plan comes out of PlanVon and Settings as null, so callers need only one
// test, on the settings pointer, before they use the plan's dates.
const TZETEinstellungen* Settings(const TZETPlan* Plan)
{
    return Plan ? Plan->Einstellungen() : nullptr;
}

double Tag(TZETDateTime D)
{
    return std::trunc(D);
}

// The mask is 32. When the bit is set, GetNettoMinuten leaves the break minutes in the duration.
bool PauseZaehlt(const TZETTermin* Termin)
{
    return Termin && (Termin->Attribute() & PauseZaehltBit) != 0;
}

// The span of the appointment's own times; an end at 0:00 of the start's
// day is the next midnight.
TZETDateTime EndeVon(const TZETTermin* Termin)
{
    return GetEndzeit(Termin->Start(), Termin->Ende());
}

// The occurrence of the appointment's times on the day.
void AmTag(const TZETTermin* Termin, double ADay, TZETDateTime& Start, TZETDateTime& Ende)
{
    Start = CombineDateTime(ADay, Termin->Start());
    // Combining with ADay drops the stored end's own date, so an end at 0:00 would lie before the
    // start. GetEndzeit moves it to the next midnight: 23:00 to 0:00 on day 100 ends at 101.0.
    Ende = GetEndzeit(Start, CombineDateTime(ADay, Termin->Ende()));
}

// Starts from the plan's range and narrows it step by step by the lesson's dates, the first
// class's window and own dates, and the lesson's window. The two public callers differ only in the
// plan range they pass in. Bis may come out as 0, which the tests on it read as open-ended.
void Gueltigkeit(const TZETPlan* Plan, const TZETTermin* Termin, TZETDate PlanVon, TZETDate PlanBis, TZETDate& Von,
                 TZETDate& Bis)
{
    (void)Plan;
    Von = PlanVon;
    Bis = PlanBis;
    const TZETVeranstaltung* lesson = Termin ? Termin->Veranstaltung() : nullptr;
    // An appointment without a lesson is bounded by the plan range alone.
    if (!lesson)
        return;
    Von = SpaeteresDatum(Von, lesson->GueltigVon());
    Bis = FrueheresDatum(Bis, lesson->GueltigBis());
    if (lesson->Klassen() && lesson->Klassen()->Count() > 0) {
        // Only the first class of the list narrows the range; further classes of the same lesson
        // have no influence here.
        const TZETKlasse* k = lesson->Klassen()->GetItem(0);
        if (const TZETZeitraum* window = k->Zeitraum()) {
            Von = SpaeteresDatum(window->Start(), Von);
            Bis = FrueheresDatum(window->Ende(), Bis);
        }
        Von = SpaeteresDatum(k->ZeitraumStart(), Von);
        Bis = FrueheresDatum(k->ZeitraumEnde(), Bis);
    }
    if (const TZETZeitraum* window = lesson->Zeitraum()) {
        Von = SpaeteresDatum(Von, window->Start());
        Bis = FrueheresDatum(Bis, window->Ende());
    }
}

// Whole days of the span overlap Von..Bis; an unset end bounds nothing.
bool UeberschneidetGueltigkeit(TZETDateTime Start, TZETDateTime Ende, TZETDate Von, TZETDate Bis)
{
    return TageUeberschneiden(Start, Ende, Von, Bis == 0 ? 2958465.0 : Bis); // 31.12.9999
}

// The validity range of a lesson as the lesson tests compare them.
void LessonRange(const TZETPlan* Plan, const TZETVeranstaltung* V, TZETDate& Von, TZETDate& Bis)
{
    // Uses just the lesson's own dates and the plan's validity. Unlike Gueltigkeit it leaves out
    // the classes and the time windows, so the two can give different ranges for one lesson.
    const TZETEinstellungen* s = Settings(Plan);
    Von = DatumNichtVor(V ? V->GueltigVon() : 0, s ? s->GueltigVon() : 0);
    Bis = FrueheresDatum(V ? V->GueltigBis() : 0, s ? s->GueltigBis() : 0);
}

const TZETStammobjekt* Stammobjekt(const TZETDataObject* Objekt)
{
    return DataCast<TZETStammobjekt>(Objekt);
}

// Makes a setting usable as a divisor. Zero, infinity and NaN become 1, so a duration of 90
// minutes divided by an unset value stays 90 instead of turning infinite.
float Teiler(float Value)
{
    return Value == 0 || !std::isfinite(Value) ? 1.0f : Value;
}

float MinProDefaultStd(const TZETPlan* Plan)
{
    const TZETEinstellungen* s = Settings(Plan);
    // Without settings a lesson unit counts 45 minutes; a setting of 0 gives the divisor 1.
    return Teiler(s ? s->MinProDefaultStd() : 45.0f);
}

} // namespace uPlaneintraege_Termine_

namespace upt = uPlaneintraege_Termine_;

// --- Occurrences and weeks --------------------------------------------------

bool FindTerminVorkommen(const TZETPlan* Plan, const TZETDataObject* Objekt, const TZETTermin* Termin,
                         TZETDateTime Ab, TZETDateTime Bis, TZETDateTime& Start, TZETDateTime& Ende)
{
    // A one-off appointment is tested once with its own times. A recurring one is laid on its
    // weekday and moved on week by week until an occurrence passes all tests. Start and Ende are
    // written only on success, so callers must not rely on them after false.
    if (!Termin || !Termin->Scheduled())
        return false;
    if (!Termin->Reoccur()) {
        const TZETDateTime start = Termin->Start(), end = Termin->Ende();
        TZETDateTime s = 0, e = 0;
        // A one-off that is already running at Ab does not count, even though it overlaps the
        // range. The intersection in s and e is not used further; the caller gets the full times,
        // not the part inside the range.
        if (start < Ab || !ZeitraeumeSchnitt(s, e, start, end, Ab, Bis))
            return false;
        Start = start;
        Ende = end;
        return true;
    }
    const TZETEinstellungen* settings = upt::Settings(Plan);
    const int32_t weekday = int32_t(Termin->Wochentag());
    // Weekdays run from 1 to 7; anything else would put the computed day into a wrong week.
    if (!settings || weekday < 1 || weekday > 7)
        return false;
    // An Ab below 1 stands for no date, and the search then begins with the timetable period.
    const double base = Ab < 1 ? settings->StundenplanZeitraumVon() : Ab;
    // Weekday 3 lies two days after the start of the week. If base is itself a weekday 5, that day
    // has passed, so the next step adds 7. On base's own weekday the candidate stays, even when
    // its time of day is before Ab.
    double day = platform::WochenstartDatum(base) + weekday - 1;
    if (weekday < int32_t(GetWochentag(base)))
        day += 7;
    TZETDateTime start = 0, end = 0;
    upt::AmTag(Termin, day, start, end);
    if (end < start)
        return false;
    // After the timetable period's last week no week index is set.
    const double lastWeek = platform::WochenstartDatum(settings->StundenplanZeitraumBis()) + 7;
    // Start and end move together, so the length stays the same. The second bound ends the loop in
    // the timetable period's last week even when Bis is far in the future.
    for (; start < Bis && start < lastWeek; start += 7, end += 7) {
        // The week set is tested first, then validity with excluded windows, then calendar entries
        // that block the object. A failing week is skipped and the search goes on with the next
        // one.
        if (TerminInWoche(Termin, GetWochenIndex(Plan, start) % upt::WochenModulo)
            && IstTerminGueltig(Plan, Termin, start, end) && !IstDurchKalendereintragGesperrt(Plan, Objekt, start, end)) {
            Start = start;
            Ende = end;
            return true;
        }
    }
    return false;
}

bool FindErstesTerminVorkommen(const TZETPlan* Plan, const TZETDataObject* Objekt, const TZETTermin* Termin,
                               TZETDateTime& Start, TZETDateTime& Ende)
{
    const TZETEinstellungen* s = upt::Settings(Plan);
    if (!s)
        return false;
    // FindTerminVorkommen treats its end as exclusive, so one day is added to let appointments on
    // the period's last day count.
    return FindTerminVorkommen(Plan, Objekt, Termin, s->StundenplanZeitraumVon(), s->StundenplanZeitraumBis() + 1,
                               Start, Ende);
}

bool FindTerminVorkommenImBereich(const TZETTermin* Termin, TZETDateTime& Start, TZETDateTime& Ende,
                                  TZETDateTime Von, TZETDateTime Bis)
{
    if (!Termin || !Termin->Scheduled())
        return false;
    const TZETPlan* plan = upt::PlanVon(Termin);
    if (!Termin->Reoccur()) {
        // For a one-off any overlap is enough, so one that began before Von is found here, while
        // FindTerminVorkommen would refuse it.
        if (!ZeitraeumeUeberschneiden(Termin->Start(), Termin->Ende(), Von, Bis))
            return false;
        Start = Termin->Start();
        Ende = Termin->Ende();
        return true;
    }
    // Weekday and week set are checked first, because they can rule the appointment out without
    // the walk through the weeks.
    if (!IstWochentagImZeitraum(Termin->Wochentag(), Von, Bis) || !TerminInWochenbereich(plan, Termin, Von, Bis))
        return false;
    // FindTerminVorkommen keeps an occurrence on Von's day whatever its time. Within a single day
    // the times must therefore be compared here: for a range from 10:00 to 11:00, an appointment
    // from 8:00 to 9:00 has to drop out.
    if (upt::Tag(Von) == upt::Tag(Bis) && !TerminTageszeitenUeberschneiden(Termin, Von, Bis))
        return false;
    return FindTerminVorkommen(plan, nullptr, Termin, Von, Bis, Start, Ende);
}

bool IstTerminImBereich(const TZETTermin* Termin, TZETDateTime Von, TZETDateTime Bis)
{
    TZETDateTime start = 0, end = 0;
    return FindTerminVorkommenImBereich(Termin, start, end, Von, Bis);
}

TZETTermin* FindTerminImBereich(const TZETVeranstaltung* Veranstaltung, TZETDateTime Von, TZETDateTime Bis)
{
    // The result is the first match in list order, which need not be the earliest in time.
    const TZETTerminliste* appointments = Veranstaltung ? Veranstaltung->Termine() : nullptr;
    for (int32_t i = 0; appointments && i < appointments->Count(); ++i) {
        TZETTermin* t = appointments->GetItem(i);
        if (t->Scheduled() && IstTerminImBereich(t, Von, Bis))
            return t;
    }
    return nullptr;
}

bool TerminInWoche(const TZETTermin* Termin, int32_t W)
{
    if (!Termin)
        return false;
    const TZETPlan* plan = upt::PlanVon(Termin);
    // The range test keeps indexes outside the set's width away from Contains. Stored weeks are
    // first cut to the plan's weeks, so a week that the plan does not have gives no match.
    if (Termin->Reoccur())
        return W >= 0 && W < TZETWeeks::Width && BeschraenkeAufPlanwochen(plan, Termin->Weeks()).Contains(W);
    // A one-off has just the week of its start date; its stored week set is not looked at.
    // Unscheduled one-offs lie in no week.
    return Termin->Scheduled() && W == GetWochenIndex(plan, Termin->Start());
}

// Turns both ends of the range into week indexes and tries each week between them. A match tells
// only that the week set fits; weekday and time are left to the callers.
bool TerminInWochenbereich(const TZETPlan* Plan, const TZETTermin* Termin, TZETDateTime Von, TZETDateTime Bis)
{
    // An end at exactly 0:00 belongs to the day before.
    const TZETDateTime last = Bis == upt::Tag(Bis) && Bis > Von ? Bis - 1 : Bis;
    int32_t first = GetWochenIndex(Plan, Von);
    int32_t end = GetWochenIndex(Plan, last);
    // A range that reaches beyond the timetable period is cut at its ends,
    // so that the weeks inside it are all tried.
    const TZETEinstellungen* s = upt::Settings(Plan);
    // Index 0 means that the date has no plan week. A range that starts before the period and
    // reaches into it begins with week 1.
    if (s && first == 0 && Von < s->StundenplanZeitraumVon() && last >= s->StundenplanZeitraumVon())
        first = 1;
    // In the same way a range that runs past the period ends with the last plan week: in a plan of
    // 40 weeks, indexes 38 and 0 become 38 to 40.
    if (s && end == 0 && last > s->StundenplanZeitraumBis() && Von <= s->StundenplanZeitraumBis())
        end = GetPlanWochenAnzahl(Plan);
    // Keeps the loop to at least one pass, so the week of Von is tried in any case.
    if (end < first)
        end = first;
    for (int32_t w = first; w <= end; ++w)
        if (TerminInWoche(Termin, w))
            return true;
    return false;
}

bool IstWochentagImZeitraum(TZETDay Wochentag, TZETDateTime Von, TZETDateTime Bis)
{
    // Seven steps meet every weekday.
    int32_t steps = 0;
    for (double d = Von; d <= Bis && steps < 7; d += 1, ++steps)
        if (GetWochentag(d) == Wochentag)
            return true;
    return false;
}

uint8_t GetTerminWochentag(const TZETTermin* Termin)
{
    // Weekday 0 stands for no weekday; GetTerminDaten relies on it to stop early.
    if (!Termin || !Termin->Scheduled())
        return 0;
    return Termin->Reoccur() ? uint8_t(Termin->Wochentag()) : uint8_t(GetWochentag(Termin->Start()));
}

bool IstTerminAmWochentag(const TZETTermin* Termin, TZETDay W)
{
    if (!Termin)
        return false;
    // The stored weekday matches even for an unscheduled appointment. A scheduled one-off passes
    // by the weekday of its date as well.
    return W == Termin->Wochentag() || (!Termin->Reoccur() && Termin->Scheduled() && W == GetWochentag(Termin->Start()));
}

bool GetTerminInPlanwoche(const TZETTermin* Termin, int32_t W, TZETDateTime& Start, TZETDateTime& Ende)
{
    // Places the appointment in plan week W without asking whether its week set holds W or whether
    // it is valid then. Callers that need this add TerminInWoche and a validity test, as the two
    // methods below do.
    if (!Termin || W == 0 || !Termin->Scheduled())
        return false;
    const TZETPlan* plan = upt::PlanVon(Termin);
    if (!Termin->Reoccur()) {
        if (W != GetWochenIndex(plan, Termin->Start()))
            return false;
        Start = Termin->Start();
        Ende = Termin->Ende();
        return true;
    }
    const TZETEinstellungen* s = upt::Settings(plan);
    // The weekday's date in the school week's own order.
    const double day = GetWochentagDatum(plan, W, Termin->Wochentag());
    // The first plan week can begin before the timetable period does; a weekday that falls before
    // the period's first day gives no occurrence.
    if (!s || day < upt::Tag(s->StundenplanZeitraumVon()))
        return false;
    upt::AmTag(Termin, day, Start, Ende);
    return true;
}

bool FindetTerminInWocheStatt(const TZETTermin* Termin, int32_t W)
{
    TZETDateTime start = 0, end = 0;
    // The order matters: GetTerminInPlanwoche fills start and end, which the last test reads. The
    // dates are measured against the timetable period, and days without lessons are not excluded.
    return GetTerminInPlanwoche(Termin, W, start, end) && TerminInWoche(Termin, W)
           && IstTerminImStundenplanzeitraum(upt::PlanVon(Termin), Termin, start, end);
}

bool FindetTerminInWocheGueltigStatt(const TZETTermin* Termin, int32_t W)
{
    TZETDateTime start = 0, end = 0;
    const TZETPlan* plan = upt::PlanVon(Termin);
    // Stricter than FindetTerminInWocheStatt in one respect: days free of lessons drop out. The
    // range tested is the plan's validity instead of its timetable period.
    return GetTerminInPlanwoche(Termin, W, start, end) && TerminInWoche(Termin, W)
           && IstTerminGueltig(plan, Termin, start, end) && !IstUnterrichtsfrei(plan, nullptr, start, end);
}

bool TerminTageszeitenUeberschneiden(const TZETTermin* Termin, TZETDateTime Von, TZETDateTime Bis)
{
    return Termin && Termin->Scheduled() && TageszeitenUeberschneiden(Termin->Start(), Termin->Ende(), Von, Bis);
}

bool TermineInGleicherWoche(const TZETTermin* Termin1, const TZETTermin* Termin2)
{
    if (!Termin1 || !Termin2)
        return false;
    const TZETPlan* plan = upt::PlanVon(Termin1);
    if (Termin1->Reoccur() && Termin2->Reoccur()) {
        // Both week sets are cut to their plan's weeks before they are intersected, so weeks
        // outside the plan cannot count as shared.
        const TZETWeeks both = BeschraenkeAufPlanwochen(plan, Termin1->Weeks())
                               * BeschraenkeAufPlanwochen(upt::PlanVon(Termin2), Termin2->Weeks());
        if (both.IsEmpty())
            return false;
        // Without a scheduled day there is no date to compare, so a shared week is enough.
        if (!Termin1->Scheduled() || !Termin2->Scheduled())
            return true;
        // On different weekdays a shared week suffices. On the same weekday both would fall on the
        // same dates, so at least one date must really remain for both after validity and
        // lesson-free days.
        return Termin1->Wochentag() != Termin2->Wochentag() || HabenTermineGemeinsamesDatum(Termin1, Termin2);
    }
    // At least one of the two is a one-off here. It becomes first, since only its start gives a
    // definite week; the other is then tested against that week.
    const TZETTermin* first = Termin1->Reoccur() ? Termin2 : Termin1;
    const TZETTermin* other = first == Termin1 ? Termin2 : Termin1;
    return first->Scheduled() && TerminInWoche(other, GetWochenIndex(upt::PlanVon(first), first->Start()));
}

bool HabenTermineGemeinsamesDatum(const TZETTermin* Termin1, const TZETTermin* Termin2)
{
    // Compares the complete date lists over the plan's validity, so each call walks the weeks
    // twice. Use it only after cheaper tests, as TermineInGleicherWoche does.
    QList<TZETDate> first, second;
    GetTerminDaten(Termin1, first, 0);
    GetTerminDaten(Termin2, second, 0);
    for (TZETDate d : first)
        if (second.contains(d))
            return true;
    return false;
}

bool IstGleicherTerminOderBlock(const TZETTermin* Termin1, const TZETTermin* Termin2)
{
    if (Termin1 == Termin2)
        return true;
    if (!Termin1 || !Termin2)
        return false;
    // Two empty block IDs are equal too. Without the test for a filled ID, all appointments
    // outside blocks would count as one block.
    return (!Termin1->BlockID().isEmpty() || !Termin2->BlockID().isEmpty()) && Termin1->BlockID() == Termin2->BlockID();
}

// --- Validity ---------------------------------------------------------------

void GetTerminGueltigkeit(const TZETPlan* Plan, const TZETTermin* Termin, TZETDate& Von, TZETDate& Bis)
{
    // Without settings the plan's bounds are 0 and only the lesson, class and window dates have a
    // say.
    const TZETEinstellungen* s = upt::Settings(Plan);
    upt::Gueltigkeit(Plan, Termin, s ? s->GueltigVon() : 0, s ? s->GueltigBis() : 0, Von, Bis);
}

void GetTerminStundenplanGueltigkeit(const TZETPlan* Plan, const TZETTermin* Termin, TZETDate& Von, TZETDate& Bis)
{
    // Same narrowing as GetTerminGueltigkeit, but starting from the timetable period instead of
    // the plan's validity.
    const TZETEinstellungen* s = upt::Settings(Plan);
    upt::Gueltigkeit(Plan, Termin, s ? s->StundenplanZeitraumVon() : 0, s ? s->StundenplanZeitraumBis() : 0, Von, Bis);
}

bool SchliesstZeitraumAus(const TZETZeitraum* LessonZeitraum, const TZETZeitraum* Zeitraum, TZETDateTime Von,
                          TZETDateTime Bis)
{
    // A window shuts out lessons of its direct parent window. With B below A, a lesson in A does
    // not take place during B, while a lesson in B does. A lesson without a window passes null and
    // is shut out by windows that have no parent. Windows without a start date exclude nothing.
    return Zeitraum && Zeitraum->ParentZeitraum() == LessonZeitraum && Zeitraum->Start() != 0
           && TageUeberschneiden(Zeitraum->Start(), Zeitraum->Ende(), Von, Bis);
}

bool IstInAusgeschlossenemZeitraum(const TZETPlan* Plan, const TZETTermin* Termin, TZETDateTime Von,
                                   TZETDateTime Bis)
{
    if (!Plan)
        return false;
    const TZETVeranstaltung* lesson = Termin ? Termin->Veranstaltung() : nullptr;
    const TZETZeitraum* own = lesson ? lesson->Zeitraum() : nullptr;
    const TZETZeitraumliste* windows = Plan->Zeitraeume();
    for (int32_t i = 0; i < windows->Count(); ++i)
        if (SchliesstZeitraumAus(own, windows->GetItem(i), Von, Bis))
            return true;
    return false;
}

bool IstTerminGueltigAm(const TZETPlan* Plan, const TZETTermin* Termin, TZETDateTime Datum)
{
    // Exclusion comes first, because an excluded window overrides dates that are otherwise valid.
    if (IstInAusgeschlossenemZeitraum(Plan, Termin, Datum, Datum))
        return false;
    TZETDate von = 0, bis = 0;
    GetTerminGueltigkeit(Plan, Termin, von, bis);
    const double day = upt::Tag(Datum);
    // Both ends are inclusive and compared as whole days, so a time of day on the first or last
    // day does not matter. An end of 0 is open.
    return upt::Tag(von) <= day && (bis == 0 || day <= upt::Tag(bis));
}

bool IstTerminGueltig(const TZETPlan* Plan, const TZETTermin* Termin, TZETDateTime Start, TZETDateTime Ende)
{
    if (IstInAusgeschlossenemZeitraum(Plan, Termin, Start, Ende))
        return false;
    TZETDate von = 0, bis = 0;
    GetTerminGueltigkeit(Plan, Termin, von, bis);
    // It is enough that the span touches the valid range on one day; it need not lie inside it.
    return upt::UeberschneidetGueltigkeit(Start, Ende, von, bis);
}

bool IstTerminImStundenplanzeitraum(const TZETPlan* Plan, const TZETTermin* Termin, TZETDateTime Start,
                                    TZETDateTime Ende)
{
    if (IstInAusgeschlossenemZeitraum(Plan, Termin, Start, Ende))
        return false;
    TZETDate von = 0, bis = 0;
    GetTerminStundenplanGueltigkeit(Plan, Termin, von, bis);
    return upt::UeberschneidetGueltigkeit(Start, Ende, von, bis);
}

bool TerminGueltigkeitenUeberschneiden(const TZETPlan* Plan, const TZETTermin* Termin1, const TZETTermin* Termin2)
{
    if (!Termin1 || !Termin2)
        return false;
    if (Termin1->Reoccur() && Termin2->Reoccur()) {
        TZETDate v1 = 0, b1 = 0, v2 = 0, b2 = 0;
        // For two recurring appointments only the lessons' date ranges are compared, not their
        // weeks or weekdays.
        upt::LessonRange(Plan, Termin1->Veranstaltung(), v1, b1);
        upt::LessonRange(Plan, Termin2->Veranstaltung(), v2, b2);
        // UeberschneidetGueltigkeit replaces an open end only in its last argument, so b1 must be
        // filled here; as 0 it would end the first range before it starts.
        return upt::UeberschneidetGueltigkeit(v1, b1 == 0 ? 2958465.0 : b1, v2, b2);
    }
    const TZETTermin* first = Termin1->Reoccur() ? Termin2 : Termin1;
    const TZETTermin* other = first == Termin1 ? Termin2 : Termin1;
    // An unscheduled one-off has no date that could contradict, so the overlap is assumed.
    if (!first->Scheduled())
        return true;
    TZETDate von = 0, bis = 0;
    upt::LessonRange(Plan, other->Veranstaltung(), von, bis);
    // Only the date of first is tested against the other lesson's range. When both are one-offs,
    // first is Termin1 and the date of Termin2 plays no part.
    const double day = upt::Tag(first->Start());
    return upt::Tag(von) <= day && (bis == 0 || day <= upt::Tag(bis));
}

// --- Durations --------------------------------------------------------------

float GetNettoMinuten(const TZETZeitrahmen* Zeitrahmen, bool PauseZaehlt, TZETDateTime Start, TZETDateTime Ende)
{
    float minutes = float(MinutenZwischen(Start, Ende));
    // Breaks come off only when the frame books adaptively and the appointment does not count
    // them. From 8:00 to 9:45 with a break of 15 minutes, 105 becomes 90.
    if (Zeitrahmen && !PauseZaehlt && Zeitrahmen->BookAdaptive())
        minutes -= GetPausenMinuten(Zeitrahmen, Start, Ende);
    return minutes;
}

float GetNettoStunden(const TZETZeitrahmen* Zeitrahmen, TZETDateTime Start, TZETDateTime Ende, float MinProStd)
{
    // No appointment is known here, so breaks are treated as not counting. With 45 minutes per
    // unit, 90 net minutes give 2.
    return GetNettoMinuten(Zeitrahmen, false, Start, Ende) / upt::Teiler(MinProStd);
}

float GetNettoPlanStunden(const TZETPlan* Plan, const TZETZeitrahmen* Zeitrahmen, TZETDateTime Start,
                          TZETDateTime Ende)
{
    return GetNettoStunden(Zeitrahmen, Start, Ende, upt::MinProDefaultStd(Plan));
}

float GetTerminDauer(const TZETTermin* Termin, const TZETZeitrahmen* Zeitrahmen)
{
    if (!Termin)
        return 0;
    // Unscheduled appointments have no times, so their target duration in minutes stands in.
    if (!Termin->Scheduled())
        return Termin->SollDauer();
    // The adjusted end is needed for appointments up to midnight: 23:00 to 0:00 gives 60 minutes
    // instead of a negative number.
    const TZETDateTime end = upt::EndeVon(Termin);
    if (Zeitrahmen)
        return GetNettoMinuten(Zeitrahmen, upt::PauseZaehlt(Termin), Termin->Start(), end);
    return float(MinutenZwischen(Termin->Start(), end));
}

float GetTerminDauerFuerObjekt(const TZETDataObject* Objekt, const TZETTermin* Termin)
{
    const TZETVeranstaltung* lesson = Termin ? Termin->Veranstaltung() : nullptr;
    const TZETZeitrahmen* frame = nullptr;
    // The first class decides the frame and so the breaks; the object's own frame serves only
    // lessons without classes. If that class has no frame, the gross duration is used, with no
    // fallback to the object.
    if (lesson && lesson->Klassen() && lesson->Klassen()->Count() > 0)
        frame = lesson->Klassen()->GetItem(0)->Timeframe();
    else if (const TZETStammobjekt* master = upt::Stammobjekt(Objekt))
        frame = master->Timeframe();
    return GetTerminDauer(Termin, frame);
}

float GetTerminLektionen(const TZETTermin* Termin, const TZETZeitrahmen* Zeitrahmen)
{
    if (!Termin)
        return 0;
    const TZETZeitrahmen* frame = Zeitrahmen ? Zeitrahmen : Termin->Zeitrahmen();
    // The divisor is the plan's default unit, not that of the frame; the frame only affects the
    // breaks. 90 minutes at 45 per unit give 2.
    return GetTerminDauer(Termin, frame) / upt::MinProDefaultStd(upt::PlanVon(Termin));
}

float GetSollStunden(const TZETTermin* Termin)
{
    if (!Termin)
        return 0;
    const TZETZeitrahmen* frame = GetTerminZeitrahmen(Termin);
    // Here the frame's own minutes per unit divide, unlike in GetTerminLektionen. Without a frame
    // Teiler turns 0 into 1, and the result is the target duration in minutes.
    return Termin->SollDauer() / upt::Teiler(frame ? float(frame->MinutenProStd()) : 0.0f);
}

bool IstDoppelstunde(const TZETTermin* Termin)
{
    // An exact comparison: 90 target minutes at 45 per unit match, 85 do not. Without a frame only
    // a target of 2 minutes would.
    return Termin && GetSollStunden(Termin) == 2.0f;
}

TZETDateTime GetSollEnde(const TZETTermin* Termin, TZETDateTime Start)
{
    return Termin ? AddMinuten(Start, Termin->SollDauer()) : Start;
}

TZETDateTime GetSollEndeImZeitrahmen(const TZETTermin* Termin, const TZETZeitrahmen* Zeitrahmen, TZETDateTime Start)
{
    const TZETDateTime end = GetSollEnde(Termin, Start);
    // Without adaptive booking the end is simply the start plus the target minutes.
    if (!Termin || !Zeitrahmen || !Zeitrahmen->BookAdaptive())
        return end;
    const float units = MinutenInEinheiten(upt::PlanVon(Termin), Zeitrahmen, Termin->SollDauer());
    // Rounds to whole units, halves upward, and takes at least one: 1.5 becomes 2 and 0.3 becomes
    // 1.
    const int32_t count = std::max(1, int32_t(std::lround(double(units))));
    int32_t first = 0, last = 0;
    GetZeitrahmenBereich(Zeitrahmen, first, last, Start, end);
    // The end is that of the last unit covered, counted from the unit in which the start lies.
    // With first 3 and count 2 it is the end of unit 4, so breaks between the units are included.
    return CombineDateTime(Start, GetEinheitEnde(Zeitrahmen, first + count - 1));
}

bool GetTerminAnteil(const TZETTermin* Termin, TZETDateTime& Start, TZETDateTime& Ende, TZETDateTime Von,
                     TZETDateTime Bis)
{
    // Lays the appointment's times of day on Von's day and cuts them by the times of Von and Bis.
    // Weekday, week and validity are not tested; the caller must know that the appointment takes
    // place.
    if (!Termin || !Termin->Scheduled())
        return false;
    const double appointmentStart = GetTageszeit(Termin->Start());
    // An end at 0:00 means the end of the day and becomes 1.0; as 0.0 it would lie before every
    // start.
    const double appointmentEnd = Termin->Ende() - upt::Tag(Termin->Ende()) == 0 ? 1.0 : GetTageszeit(Termin->Ende());
    const bool vonTimed = Von != upt::Tag(Von);
    const double vonTime = GetTageszeit(Von);
    // A Von at 0:00 carries no time and cuts nothing. For an appointment from 8:00 to 10:00, a Von
    // of 9:00 gives a start of 9:00, and a Von of 10:00 leaves nothing.
    if (!vonTimed || appointmentStart >= vonTime)
        Start = upt::Tag(Von) + appointmentStart;
    else if (appointmentEnd > vonTime)
        Start = Von;
    else
        return false;
    const bool bisTimed = Bis != upt::Tag(Bis);
    // Bis cuts only when it has a time of day before the appointment's end; a Bis at exactly 0:00
    // leaves the end as it is.
    Ende = bisTimed && GetTageszeit(Bis) < appointmentEnd ? Bis : upt::Tag(Von) + appointmentEnd;
    return true;
}

float GetTerminAnteilLektionen(const TZETPlan* Plan, const TZETTermin* Termin, const TZETZeitrahmen* Zeitrahmen,
                               TZETDateTime Von, TZETDateTime Bis)
{
    TZETDateTime start = 0, end = 0;
    if (!GetTerminAnteil(Termin, start, end, Von, Bis))
        return 0;
    const TZETZeitrahmen* frame = Zeitrahmen ? Zeitrahmen : Termin->Zeitrahmen();
    return GetNettoMinuten(frame, upt::PauseZaehlt(Termin), start, end) / upt::MinProDefaultStd(Plan);
}

float GetVeranstaltungsStunden(const TZETVeranstaltung* Veranstaltung, const TZETDataObject* Objekt, int32_t Modus,
                               int32_t W)
{
    // Modus 0 takes all appointments, 1 only scheduled and 2 only unscheduled ones; other values
    // give 0. The sum is in minutes, as GetTerminDauer returns it.
    if (!Veranstaltung || Modus < 0 || Modus > 2)
        return 0;
    const TZETStammobjekt* master = upt::Stammobjekt(Objekt);
    float sum = 0;
    const TZETTerminliste* appointments = Veranstaltung->Termine();
    for (int32_t i = 0; appointments && i < appointments->Count(); ++i) {
        const TZETTermin* t = appointments->GetItem(i);
        if (Objekt && !TerminBetrifftPlanobjekt(t, Objekt))
            continue;
        if ((Modus == 1 && !t->Scheduled()) || (Modus == 2 && t->Scheduled()))
            continue;
        // W 0 switches the week filter off. Otherwise a scheduled appointment must really take
        // place in the week, while an unscheduled one needs only the week in its set. An
        // unscheduled one-off belongs to no week and so counts only with W 0.
        if (W != 0 && (t->Scheduled() ? !FindetTerminInWocheGueltigStatt(t, W) : !TerminInWoche(t, W)))
            continue;
        // A given master object's frame decides which breaks are taken off; otherwise the
        // appointment's own does.
        sum += GetTerminDauer(t, master ? master->Timeframe() : t->Zeitrahmen());
    }
    return sum;
}

float GetVeranstaltungsLektionen(const TZETKlasse* Klasse, const TZETVeranstaltung* Veranstaltung,
                                 const TZETDataObject* Objekt, bool OhneGeplante, bool ProWoche)
{
    if (!Veranstaltung)
        return 0;
    // A lesson that does not recur has no weekly amount.
    if (ProWoche && !Veranstaltung->Reoccur())
        return 0;
    float sum = 0;
    const TZETTerminliste* appointments = Veranstaltung->Termine();
    for (int32_t i = 0; appointments && i < appointments->Count(); ++i) {
        const TZETTermin* t = appointments->GetItem(i);
        // Class and object are separate filters; when both are given, an appointment must concern
        // both.
        if ((Klasse && !TerminBetrifftPlanobjekt(t, Klasse)) || (Objekt && !TerminBetrifftPlanobjekt(t, Objekt)))
            continue;
        if (OhneGeplante && t->Scheduled())
            continue;
        // Without a class null is passed, and GetTerminLektionen falls back to the appointment's
        // own frame.
        sum += GetTerminLektionen(t, Klasse ? Klasse->Timeframe() : nullptr);
    }
    // For a recurring lesson the sum so far is that of one week and is converted to the statistics
    // weeks. A lesson that does not recur already has its total.
    if (!ProWoche && Veranstaltung->Reoccur())
        sum = AufStatistikWochenRechnen(Veranstaltung->Plan(), sum);
    return sum;
}

TZETTime GetZeitrahmenSchluss(const TZETZeitrahmen* Zeitrahmen)
{
    return GetZeitrahmenEnde(Zeitrahmen);
}

// --- Dates and texts --------------------------------------------------------

int32_t GetTerminDaten(const TZETTermin* Termin, QList<TZETDate>& Liste, TZETDateTime Ab)
{
    const TZETPlan* plan = upt::PlanVon(Termin);
    const TZETEinstellungen* s = upt::Settings(plan);
    const int32_t weekday = GetTerminWochentag(Termin);
    // Dates are appended without clearing the list, and the return value is the size of the whole
    // list, including what the caller had in it.
    if (!s || weekday == 0)
        return int32_t(Liste.size());
    // The school week in its own order: Sunday to Thursday holds Monday.
    const bool inPlanWeek = IstPlanWochentag(plan, TZETDay(weekday));
    // Ab 0 begins with the plan's validity. The time is cut off so that day stays a whole number
    // and the last day of the validity is still reached.
    double day = upt::Tag(Ab == 0 ? s->GueltigVon() : Ab);
    const double last = s->GueltigBis();
    while (day <= last) {
        // Goes day by day, at most six steps, to the first matching weekday. From there the loop
        // moves by sevens and stays on it.
        if (int32_t(GetWochentag(day)) != weekday) {
            day += 1;
            continue;
        }
        TZETDateTime start = 0, end = 0;
        upt::AmTag(Termin, day, start, end);
        // For a one-off TerminInWoche accepts only the week of its start, so the same loop yields
        // at most one date for it.
        if (inPlanWeek && TerminInWoche(Termin, GetWochenIndex(plan, day) % upt::WochenModulo)
            && IstTerminGueltigAm(plan, Termin, day) && !IstUnterrichtsfrei(plan, nullptr, start, end))
            Liste.append(day);
        day += 7;
    }
    return int32_t(Liste.size());
}

QString FormatTerminDatum(const TZETTermin* Termin, const QString& Format, TZETDateTime Datum)
{
    QString pattern = Format;
    const qsizetype w = pattern.indexOf(QLatin1Char('W'));
    if (w >= 0) {
        const TZETPlan* plan = upt::PlanVon(Termin);
        // The first capital W is replaced by the calendar week's number before the date is
        // formatted: in week 12 the pattern "W dd" becomes "12 dd". Further capitals W stay in the
        // pattern.
        pattern = pattern.left(w) + GetKalenderwocheNummerText(plan, GetWochenIndex(plan, Datum)) + pattern.mid(w + 1);
    }
    return platform::FormatDateTime(pattern, Datum, platform::PlanFormatSettings());
}

int32_t GetTerminDatenText(const TZETTermin* Termin, const QString& Format, QString& Text)
{
    QList<TZETDate> dates;
    const TZETEinstellungen* s = upt::Settings(upt::PlanVon(Termin));
    GetTerminDaten(Termin, dates, s ? s->GueltigVon() : 0);
    QStringList texts;
    for (TZETDate d : dates)
        texts << FormatTerminDatum(Termin, Format, d);
    // An earlier content of Text is replaced; without dates it becomes empty and the result is 0.
    Text = texts.join(QStringLiteral(", "));
    return int32_t(dates.size());
}

QString GetTerminDatenTextNachEinstellung(const TZETTermin* Termin)
{
    const TZETEinstellungen* s = upt::Settings(upt::PlanVon(Termin));
    QString text;
    // Without settings the pattern is a lone W, so the text lists week numbers only.
    GetTerminDatenText(Termin, s ? s->ZeigeWochen() : QStringLiteral("W"), text);
    return text;
}

QString GetGueltigkeitText(const TZETTermin* Termin)
{
    const TZETPlan* plan = upt::PlanVon(Termin);
    const TZETEinstellungen* s = upt::Settings(plan);
    if (!s)
        return QString();
    TZETDate von = 0, bis = 0;
    GetTerminGueltigkeit(plan, Termin, von, bis);
    const platform::TFormatSettings& fs = platform::PlanFormatSettings();
    QString result;
    // Only a bound that differs from the plan's own is shown. An appointment valid for the plan's
    // whole range therefore gives an empty text.
    if (von != s->GueltigVon())
        result = platform::ResStr(upt::SVon) + QLatin1Char(' ') + platform::FormatDateTime(QStringLiteral("dd.mm.yyyy"), von, fs);
    // An open end has no date to print, so 0 is left out.
    if (bis != 0 && bis != s->GueltigBis())
        result = AppendWithSeparator(result,
                                     platform::ResStr(upt::SBis) + QLatin1Char(' ')
                                         + platform::FormatDateTime(QStringLiteral("dd.mm.yyyy"), bis, fs),
                                     QStringLiteral(" "));
    return result;
}

QString GetWochenText(const TZETPlan* Plan, bool Wiederholt, TZETWeeks Wochen, bool Lang)
{
    // The order decides the text: a one-off is named as such whatever its week set holds, and only
    // then are complete and partial sets told apart.
    if (!Wiederholt)
        return platform::ResStr(upt::SEinmalig);
    if (IstAlleWochen(Plan, Wochen))
        return platform::ResStr(upt::SJedeWoche);
    const QString range = GetWochenBereichText(Plan, BeschraenkeAufPlanwochen(Plan, Wochen));
    const TZETEinstellungen* s = upt::Settings(Plan);
    if (!Lang || !s)
        return range;
    // The prefix is a setting: one that cannot be filled shows the bare range.
    bool ok = false;
    const QString text = platform::FormatPattern(s->WochenPrefix(), {range}, &ok);
    return ok ? text : range;
}

QString GetVeranstaltungsWochenText(const TZETVeranstaltung* Veranstaltung)
{
    if (!Veranstaltung)
        return QString();
    return GetWochenText(Veranstaltung->Plan(), Veranstaltung->Reoccur(), GetVeranstaltungWochen(Veranstaltung), true);
}

QString GetTerminWochenbeschreibung(const TZETTermin* Termin, int32_t W)
{
    if (!Termin)
        return QString();
    const TZETPlan* plan = upt::PlanVon(Termin);
    const TZETWeeks weeks = GetTerminWochen(Termin);
    const QString text = GetWochenText(plan, Termin->Reoccur(), weeks, true);
    // With a week given, the text comes back only if the appointment's weeks hold it, for example
    // "Diese, Jede Woche". An empty text tells the caller that it does not.
    if (W != 0)
        return W > 0 && W < TZETWeeks::Width && weeks.Contains(W)
                   ? platform::ResStr(upt::SDiese) + QStringLiteral(", ") + text
                   : QString();
    if (Termin->Reoccur())
        return text;
    // The weeks text of a one-off says only that it happens once, so its day and time are added.
    return text + QLatin1Char(' ') + GetTerminTagZeitText(plan, Termin, true);
}

QString GetTerminTagZeitText(const TZETPlan* Plan, const TZETTermin* Termin, bool MitWochentag)
{
    if (!Termin || !Termin->Scheduled())
        return QString();
    const platform::TFormatSettings& fs = platform::PlanFormatSettings();
    // A one-off shows its date as well, regardless of MitWochentag.
    if (!Termin->Reoccur())
        return platform::FormatDateTime(QStringLiteral("dd.mm ddd"), Termin->Start(), fs) + QLatin1Char(' ')
               + GetZeitspanneText(Termin->Start(), Termin->Ende());
    TZETDateTime start = 0, end = 0;
    // Without an occurrence in the period the appointment's own weekday and times.
    const bool found = FindErstesTerminVorkommen(Plan, nullptr, Termin, start, end);
    if (!found) {
        start = Termin->Start();
        end = Termin->Ende();
    }
    // Without a found occurrence the weekday's name comes from the stored weekday, not from the
    // date part of the stored start.
    const QString day = !MitWochentag ? QString()
                        : found       ? platform::FormatDateTime(QStringLiteral("ddd"), start, fs)
                                      : GetWochentagName(Termin->Wochentag());
    return AppendWithSeparator(day, GetZeitspanneText(start, end), QStringLiteral(" "));
}

QString GetTerminPeriodeText(const TZETTermin* Termin)
{
    if (!Termin)
        return QString();
    // The appointment's own period is shown bare; one taken over from the lesson stands in
    // brackets, so the two can be told apart.
    if (const TZETPeriode* own = Termin->Periode())
        return own->Kuerzel();
    const TZETVeranstaltung* lesson = Termin->Veranstaltung();
    if (lesson && lesson->Periode())
        return QLatin1Char('(') + lesson->Periode()->Kuerzel() + QLatin1Char(')');
    return QString();
}

// --- Changing appointments ----------------------------------------------------

namespace uPlaneintraege_Termine_ {

// Runs the action on each atom of the appointment's molecule. Without a molecule or atoms nothing
// happens, and the appointment itself is reached only if it is among the atoms.
template <typename Action>
void FuerAtome(TZETTermin* Termin, Action AnAction)
{
    TZETMolecule* molecule = Termin ? Termin->Molecule() : nullptr;
    TZETTerminliste* atoms = molecule ? molecule->Atoms() : nullptr;
    for (int32_t i = 0; atoms && i < atoms->Count(); ++i)
        AnAction(atoms->GetItem(i));
}

} // namespace uPlaneintraege_Termine_

void EntplaneMolekuel(TZETTermin* Termin)
{
    // The times are saved before ClearSchedule, so that StelleMolekuelZeitenWiederHer can bring
    // them back. A second call without restoring in between overwrites the saved times with the
    // state after the first.
    upt::FuerAtome(Termin, [](TZETTermin* t) {
        t->SetOrgStart(t->Start());
        t->SetOrgEnde(t->Ende());
        t->SetOrgWochentag(t->Wochentag());
        t->ClearSchedule();
        t->Sort();
    });
}

void StelleMolekuelZeitenWiederHer(TZETTermin* Termin)
{
    // Needs an earlier EntplaneMolekuel, which fills the saved values. Only start, end and weekday
    // are written back.
    upt::FuerAtome(Termin, [](TZETTermin* t) {
        t->SetStart(t->OrgStart());
        t->SetEnde(t->OrgEnde());
        t->SetWochentag(t->OrgWochentag());
    });
}
