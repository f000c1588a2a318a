/*
 * Answers questions about calendar entries, their participants and lesson membership, mostly as
 * free functions that tolerate null arguments. Date-times are numbers of days, the whole part
 * being the date and the fraction the time of day. The searches for lesson-free entries share one
 * scan, which applies the time, all-day and visibility filters and leaves the last decision to a
 * callback. That scan reads the plan's calendar, or the short list that a living
 * TZETUnterrichtsfreiScope has put into a file-wide pointer. School-day counting and the test
 * whether an appointment takes place build on these searches.
 */
#include "plan/uPlaneintraege.h"

#include <QCollator>
#include <QLocale>

#include <cmath>
#include <vector>

#include "foundation/MarletDateTime.h"
#include "foundation/MarletI18n.h"
#include "foundation/MarletStrUtils.h"

#include "plan/PlanOptions.h"
#include "plan/uDataUtils.h"
#include "plan/uPlandaten.h"

// ---------------------------------------------------------------------------
// Visibility

bool IstKalendereintragSichtbar(const TZETDataObject* Planobjekt, const TZETKalendereintrag* Eintrag)
{
    if (!Eintrag)
        return false;
    // Without an object, an entry that has no participants counts as visible whatever its
    // Visibility; one with participants must be public.
    if (!Planobjekt && Eintrag->Teilnehmer()->Count() == 0)
        return true;
    if (Eintrag->Visibility() == TZETVisibility::zetPublic)
        return true;
    // Members-only entries need an object that is a TZETPlanobjekt and is itself in the
    // participant list, so a null object fails here.
    return DataCast<TZETPlanobjekt>(Planobjekt) && Eintrag->Visibility() == TZETVisibility::zetMembersOnly
        && IstTeilnehmer(Planobjekt, Eintrag);
}

QString GetDetailsSeparator()
{
    return platform::PlanOptions()->DetailsSeparator();
}

// ---------------------------------------------------------------------------
// Participants

int32_t CompareTeilnehmer(const TZETTeilnehmer* A, const TZETTeilnehmer* B)
{
    // The numeric order of the TZETTeilnehmerArt values decides which kind comes first, so
    // reordering that enum reorders the participant lists.
    if (A->Art() != B->Art())
        return int32_t(A->Art()) - int32_t(B->Art());
    // The collator is fixed to German, so names sort the same whatever the system locale, and it
    // is built once because sorting calls this for many pairs.
    static const QCollator collator { QLocale(QLocale::German, QLocale::Germany) };
    return collator.compare(A->Name(), B->Name());
}

// Adds the object as a participant and re-sorts the list. The steps build on each other: the name
// is derived from the data object, and the sort compares kind and name, so both must be set before
// it runs. Null arguments and an object already listed change nothing.
void AddTeilnehmer(TZETKalendereintrag* Eintrag, TZETDataObject* Objekt)
{
    if (!Eintrag || !Objekt)
        return;
    TZETTeilnehmerListe* participants = Eintrag->Teilnehmer();
    // A participant is listed once.
    if (FindTeilnehmerIndex(Eintrag, Objekt) != -1)
        return;
    auto* participant = NewDataObject<TZETTeilnehmer>(participants);
    participants->Add(participant);
    participant->SetDataObjectID(Objekt->ID());
    participant->SetDataObject(Objekt);
    // An object of none of these classes keeps the kind that a new participant starts with.
    if (DataCast<TZETLehrer>(Objekt))
        participant->SetArt(TZETTeilnehmerArt::tnLehrer);
    else if (DataCast<TZETKlasse>(Objekt))
        participant->SetArt(TZETTeilnehmerArt::tnGruppe);
    else if (DataCast<TZETSchueler>(Objekt))
        participant->SetArt(TZETTeilnehmerArt::tnSchueler);
    else if (DataCast<TZETRaum>(Objekt))
        participant->SetArt(TZETTeilnehmerArt::tnRaum);
    else if (DataCast<TZETRessource>(Objekt))
        participant->SetArt(TZETTeilnehmerArt::tnRessource);
    else if (DataCast<TZETVeranstaltung>(Objekt))
        participant->SetArt(TZETTeilnehmerArt::tnKurs);
    participant->SetName(GetTeilnehmerAnzeigetext(participant));
    participants->Sort([](TMarletDataAbstractObject* A, TMarletDataAbstractObject* B) {
        return CompareTeilnehmer(CheckedDataCast<TZETTeilnehmer>(A), CheckedDataCast<TZETTeilnehmer>(B));
    });
}

// Compares pointers, not IDs, so a different object with the same ID is not found. The null checks
// sit in the loop condition: with no entry or no object the loop does not run and the result is
// -1.
int32_t FindTeilnehmerIndex(const TZETKalendereintrag* Eintrag, const TZETDataObject* Objekt)
{
    const TZETTeilnehmerListe* participants = Eintrag ? Eintrag->Teilnehmer() : nullptr;
    for (int32_t i = 0; Objekt && participants && i < participants->Count(); ++i)
        if (participants->GetItem(i)->DataObject() == Objekt)
            return i;
    return -1;
}

bool IstTeilnehmer(const TZETDataObject* Objekt, const TZETKalendereintrag* Eintrag)
{
    return FindTeilnehmerIndex(Eintrag, Objekt) != -1;
}

// Compares role pointers without a null check on Rolle: a null Rolle finds the first participant
// whose role is null.
int32_t FindTeilnehmerByRolle(const TZETKalendereintrag* Eintrag, const TZETRolle* Rolle)
{
    const TZETTeilnehmerListe* participants = Eintrag ? Eintrag->Teilnehmer() : nullptr;
    for (int32_t i = 0; participants && i < participants->Count(); ++i)
        if (participants->GetItem(i)->Rolle() == Rolle)
            return i;
    return -1;
}

// Builds the text from the data object as it is now. The stored name serves just as the fallback
// when the data object has none of the classes tested here, or is missing.
QString GetTeilnehmerAnzeigetext(const TZETTeilnehmer* Teilnehmer)
{
    if (!Teilnehmer)
        return QString();
    const TZETDataObject* object = Teilnehmer->DataObject();
    if (DataCast<TZETLehrer>(object) || DataCast<TZETKlasse>(object) || DataCast<TZETRaum>(object)
        || DataCast<TZETRessource>(object) || DataCast<TZETSchueler>(object))
        return GetObjektAnzeigetext(object, true);
    if (const auto* lesson = DataCast<TZETVeranstaltung>(object))
        return GetVeranstaltungText(lesson);
    return Teilnehmer->Name();
}

// ---------------------------------------------------------------------------
// Lessons and additional lessons

bool VeranstaltungBetrifft(const TZETVeranstaltung* Veranstaltung, const TZETDataObject* Planobjekt)
{
    return VeranstaltungBetrifftPlanobjekt(Veranstaltung, Planobjekt, nullptr);
}

// Wider than VeranstaltungBetrifft: while the lesson still has unscheduled appointments, its
// default room and its teachers count as concerned too. Once all are scheduled, the first test
// alone decides.
bool BetrifftVeranstaltungObjekt(const TZETVeranstaltung* Veranstaltung, const TZETDataObject* Objekt)
{
    if (!Veranstaltung || !Objekt)
        return false;
    if (VeranstaltungBetrifftPlanobjekt(Veranstaltung, Objekt, nullptr))
        return true;
    if (AlleTermineVerplant(Veranstaltung))
        return false;
    // The default room is computed (and cached) by the lesson.
    auto* lesson = const_cast<TZETVeranstaltung*>(Veranstaltung);
    return Objekt == lesson->DefaultRoom() || (lesson->Lehrer() && lesson->Lehrer()->Contains(Objekt));
}

bool KlasseHatVeranstaltungMit(const TZETKlasse* Klasse, const TZETDataObject* Planobjekt)
{
    // A null class or a class without a lesson list gives false, as the loop condition tests the
    // list.
    const TZETVeranstaltungsliste* lessons = Klasse ? Klasse->Veranstaltungen() : nullptr;
    for (int32_t i = 0; lessons && i < lessons->Count(); ++i)
        if (VeranstaltungBetrifftPlanobjekt(lessons->GetItem(i), Planobjekt, nullptr))
            return true;
    return false;
}

bool ZusatzunterrichtHatOriginal(const TZETZusatzunterricht* Zusatzunterricht, const TZETDataObject* Objekt)
{
    return Zusatzunterricht && Objekt && Zusatzunterricht->Original()->Contains(Objekt);
}

void AddZusatzunterrichtOriginal(TZETZusatzunterricht* Zusatzunterricht, TZETDataObject* Objekt)
{
    // An object is kept once in the originals, so adding it again is harmless.
    if (!Zusatzunterricht || !Objekt || ZusatzunterrichtHatOriginal(Zusatzunterricht, Objekt))
        return;
    Zusatzunterricht->Original()->Add(Objekt);
}

void RemoveZusatzunterrichtOriginal(TZETZusatzunterricht* Zusatzunterricht, const TZETDataObject* Objekt)
{
    if (ZusatzunterrichtHatOriginal(Zusatzunterricht, Objekt))
        Zusatzunterricht->Original()->Remove(Objekt);
}

// ---------------------------------------------------------------------------
// Lesson-free entries

namespace {

MARLET_RESOURCESTRING(SEinTag, "Tag");
MARLET_RESOURCESTRING(SMehrereTage, "Tage");
MARLET_RESOURCESTRING(SUeberfaellig, "Überfällig");

// The last day a span covers by whole days: an end at midnight after the
// start belongs to the day before.
TZETDateTime KalenderLetzterTag(TZETDateTime Start, TZETDateTime Ende)
{
    // Works on day numbers: from 10.0 to 12.0 the last day is 11, while an end of 12.5 stays in
    // day 12. The test Ende > Start keeps an empty span at midnight from ending before it starts.
    return Ende > Start && IstMitternacht(Ende) ? Ende - 1 : Ende;
}

// The lesson-free entries of the plan's calendar, in list order, that
// overlap the span and are visible to the object (for no object: public
// entries and entries without participants); Accept decides on each and
// ends the scan with true.
// The lesson-free entries of the plan of the outermost living
// TZETUnterrichtsfreiScope.
struct TKalenderUnterrichtsfreiCache
{
    // The scan compares this pointer with the plan it is asked about, so a list taken from one
    // plan is not used for another.
    const TZETPlan* Plan = nullptr;
    std::vector<TZETKalendereintrag*> Eintraege;
};
// Null while no scope lives. The scope that set it also deletes the cache; everything else just
// reads it.
TKalenderUnterrichtsfreiCache* GKalenderUnterrichtsfrei = nullptr;

template <class F>
TZETKalendereintrag* KalenderScanUnterrichtsfrei(const TZETPlan* Plan, const TZETDataObject* Planobjekt,
    TZETDateTime Von, TZETDateTime Bis, bool NurGanztaegig, F Accept)
{
    const TZETKalender* calendar = Plan ? Plan->Kalender() : nullptr;
    const TZETKalenderEintragList* entries = calendar ? calendar->Eintraege() : nullptr;
    // The cached list and the calendar walk pass through the same filters below, so an entry that
    // has lost its lesson-free flag since the list was taken is still skipped. An entry added
    // meanwhile is not seen.
    const bool cached = GKalenderUnterrichtsfrei && GKalenderUnterrichtsfrei->Plan == Plan;
    const int32_t n = cached ? int32_t(GKalenderUnterrichtsfrei->Eintraege.size()) : entries ? entries->Count() : 0;
    for (int32_t i = 0; i < n; ++i) {
        TZETKalendereintrag* entry =
            cached ? GKalenderUnterrichtsfrei->Eintraege[size_t(i)] : entries->GetItem(i);
        if (!entry->Unterrichtsfrei() || (NurGanztaegig && !entry->Ganztaegig()))
            continue;
        if (!ZeitraeumeUeberschneiden(entry->Start(), entry->Ende(), Von, Bis))
            continue;
        // With no object a public entry passes at once, without a look at its participants.
        const bool visible = (!Planobjekt && entry->Visibility() == TZETVisibility::zetPublic)
            || IstKalendereintragSichtbar(Planobjekt, entry);
        if (visible && Accept(entry))
            return entry;
    }
    return nullptr;
}

bool KalenderIstSchultag(const TZETPlan* Plan, TZETDateTime Tag)
{
    // A day counts when its weekday belongs to the plan and no all-day lesson-free entry overlaps
    // it. The null object limits this to public entries and those without participants, so one
    // group's day off leaves it a school day.
    const double day = std::floor(Tag);
    return IstPlanWochentag(Plan, GetWochentag(Tag)) && !FindGanztaegigUnterrichtsfreiEintrag(Plan, nullptr, day, day + 1);
}

// Whole days between two date-times, as the calendar texts count them.
int64_t KalenderTageZwischen(TZETDateTime A, TZETDateTime B)
{
    // The half millisecond, 0.5 / 86400000 of a day, absorbs rounding in the subtraction: a
    // difference of 2.999999999 days would otherwise be cut to 2 instead of 3.
    return int64_t(std::trunc(std::fabs(B - A) + 0.5 / 86400000.0));
}

} // namespace

TZETUnterrichtsfreiScope::TZETUnterrichtsfreiScope(const TZETPlan* Plan)
{
    // A nested scope does nothing, even when it names another plan; searches in that other plan
    // then walk its calendar as usual.
    if (GKalenderUnterrichtsfrei || !Plan)
        return;
    auto* cache = new TKalenderUnterrichtsfreiCache;
    cache->Plan = Plan;
    // The list keeps its lesson-free entries: a scope takes them without
    // walking the calendar, which the first week after a load would find
    // out of the processor's caches.
    const TZETKalender* calendar = Plan->Kalender();
    if (const TZETKalenderEintragList* entries = calendar ? calendar->Eintraege() : nullptr)
        cache->Eintraege = entries->UnterrichtsfreiEintraege();
    // The cache is installed even when the plan has no calendar; its list is then empty and the
    // searches find nothing, as they would without it.
    GKalenderUnterrichtsfrei = cache;
    FOwner = true;
}

TZETUnterrichtsfreiScope::~TZETUnterrichtsfreiScope()
{
    // A nested scope leaves FOwner false, so its end does not take the cache away from the outer
    // one.
    if (!FOwner)
        return;
    delete GKalenderUnterrichtsfrei;
    GKalenderUnterrichtsfrei = nullptr;
}

TZETKalendereintrag* FindUnterrichtsfreiEintrag(
    const TZETPlan* Plan, const TZETDataObject* Planobjekt, TZETDateTime Von, TZETDateTime Bis)
{
    return KalenderScanUnterrichtsfrei(
        Plan, Planobjekt, Von, Bis, false, [](const TZETKalendereintrag*) { return true; });
}

TZETKalendereintrag* FindGanztaegigUnterrichtsfreiEintrag(
    const TZETPlan* Plan, const TZETDataObject* Planobjekt, TZETDateTime Von, TZETDateTime Bis)
{
    return KalenderScanUnterrichtsfrei(
        Plan, Planobjekt, Von, Bis, true, [](const TZETKalendereintrag*) { return true; });
}

bool IstUnterrichtsfrei(
    const TZETPlan* Plan, const TZETDataObject* Planobjekt, TZETDateTime Von, TZETDateTime Bis)
{
    return FindUnterrichtsfreiEintrag(Plan, Planobjekt, Von, Bis) != nullptr;
}

bool IstDurchKalendereintragGesperrt(
    const TZETPlan* Plan, const TZETDataObject* Planobjekt, TZETDateTime Von, TZETDateTime Bis)
{
    // Every visible lesson-free entry is judged, so that a members-only entry
    // found first does not hide a public one that covers the span.
    return KalenderScanUnterrichtsfrei(Plan, Planobjekt, Von, Bis, false,
               [Von, Bis](const TZETKalendereintrag* e) {
                   return e->Visibility() == TZETVisibility::zetPublic && Von >= e->Start()
                       && Bis < e->Ende();
               })
        != nullptr;
}

bool FindetTerminStatt(const TZETAbstrakterTermin* Termin, TZETDateTime Von, TZETDateTime Bis)
{
    if (!Termin)
        return false;
    // Steps through the range day by day. A weekly appointment is placed on each day with its
    // weekday, so one on Mondays at 8:00 gets one occurrence in a seven-day range; a single one
    // keeps its own date. Lesson-free time is judged without an object, so an entry for certain
    // participants does not cancel it unless it is public.
    const TZETPlan* plan = Termin->Plan();
    for (TZETDateTime day = Von; day < Bis; day += 1) {
        TZETDateTime start = Termin->Start();
        TZETDateTime end = Termin->Ende();
        if (Termin->Reoccur()) {
            if (Termin->Wochentag() != GetWochentag(day))
                continue;
            start = MergeDateTime(day, start);
            end = MergeDateTime(day, end);
        }
        if (ZeitraeumeUeberschneiden(start, end, Von, Bis) && !IstUnterrichtsfrei(plan, nullptr, start, end))
            return true;
        // A single appointment has the same occurrence on every day.
        if (!Termin->Reoccur())
            return false;
    }
    return false;
}

bool KalendereintragUeberschneidet(const TZETKalendereintrag* Eintrag, TZETDateTime Von, TZETDateTime Bis)
{
    if (!Eintrag)
        return false;
    // All-day entries are compared by days, and both ends first go through KalenderLetzterTag. An
    // entry from 10.0 to 12.0 covers days 10 and 11, so a span starting at 12.0 does not touch it.
    if (Eintrag->Ganztaegig())
        return TageUeberschneiden(Von, KalenderLetzterTag(Von, Bis), Eintrag->Start(),
            KalenderLetzterTag(Eintrag->Start(), Eintrag->Ende()));
    return ZeitraeumeUeberschneiden(Von, Bis, Eintrag->Start(), Eintrag->Ende());
}

bool GetKalendereintragTagesbereich(
    const TZETKalendereintrag* Eintrag, TZETDate Datum, TZETDateTime& Von, TZETDateTime& Bis)
{
    // Von and Bis stay unwritten for a null entry; on the other paths they are set, even when the
    // result is false.
    if (!Eintrag)
        return false;
    const double day = std::floor(Datum);
    if (KalendereintragUeberschneidet(Eintrag, day, day + 1)) {
        Von = day;
        Bis = day + 1;
        return true;
    }
    if (Eintrag->Ganztaegig()) {
        Von = std::floor(Eintrag->Start());
        Bis = Von + 1;
        return false;
    }
    Von = std::floor(Eintrag->Start()) == day ? Eintrag->Start() : day;
    Bis = std::floor(Eintrag->Ende()) == day ? Eintrag->Ende() : day + 1;
    return false;
}

TZETDateTime AddUnterrichtstage(
    const TZETPlan* Plan, int32_t Anzahl, TZETDateTime Datum, TZETDateTime Vorgabe)
{
    if (!Plan)
        return Vorgabe;
    // Moves one calendar day at a time and counts just the school days. Two days on from a Friday,
    // in a Monday-to-Friday plan without days off, skips Saturday and Sunday, counts Monday and
    // ends on Tuesday. The time of day of Datum is kept.
    const TZETEinstellungen* settings = Plan->Einstellungen();
    TZETDateTime day = Datum;
    int32_t counter = 0;
    if (Anzahl > 0) {
        // The period's limit can end the loop before Anzahl is reached; the day reached then is
        // returned even if it is no school day.
        while (counter < Anzahl && settings->StundenplanZeitraumBis() > day) {
            day += 1;
            if (KalenderIstSchultag(Plan, day))
                ++counter;
        }
    } else if (Anzahl < 0) {
        while (counter > Anzahl && day > settings->StundenplanZeitraumVon()) {
            day -= 1;
            if (KalenderIstSchultag(Plan, day))
                --counter;
        }
    }
    // An Anzahl of 0, or a start already at the limit, leaves day equal to Datum and so yields
    // Vorgabe.
    return day != Datum ? day : Vorgabe;
}

// ---------------------------------------------------------------------------
// Entry and task texts

TZETDateTime GetKalendereintragAnzeigeEnde(const TZETKalendereintrag* Eintrag)
{
    if (!Eintrag)
        return 0;
    // An all-day entry ends at the midnight after its last day, so an end of 12.0 is shown as day
    // 11.
    return Eintrag->Ganztaegig() ? std::floor(Eintrag->Ende()) - 1 : Eintrag->Ende();
}

QString GetKalendereintragDauerText(const TZETKalendereintrag* Termin)
{
    if (!Termin || (Termin->Start() == 0 && Termin->Ende() == 0))
        return QString();
    const TZETDateTime start = Termin->Start();
    const TZETDateTime end = Termin->Ende();
    const bool sameDay = std::floor(start) == std::floor(end);
    // An evening entry that ends at midnight has its end on the next date but is still measured in
    // hours: 18:00 to 24:00 gives 0.25 * 1440 = 360 minutes, shown as 06:00. One that also starts
    // at midnight is left to the day count.
    const bool toMidnight
        = !IstMitternacht(start) && IstMitternacht(end) && std::floor(end - 1) == std::floor(start);
    if (sameDay || toMidnight) {
        const int64_t minutes = qRound64(std::fabs(end - start) * 1440.0);
        return QStringLiteral("%1:%2")
            .arg((minutes / 60) % 24, 2, 10, QLatin1Char('0'))
            .arg(minutes % 60, 2, 10, QLatin1Char('0'));
    }
    const int64_t days = KalenderTageZwischen(start, end);
    return QString::number(days) + QLatin1Char(' ') + platform::ResStr(days == 1 ? SEinTag : SMehrereTage);
}

QString GetAufgabeFaelligText(const TZETKalendereintrag* Termin)
{
    if (!Termin || Termin->Erfuellt() == TZETErfuellt::zetCompleted
        || Termin->Erfuellt() == TZETErfuellt::zetCancelled)
        return QString();
    const double today = platform::Clock::Today();
    // The start is shown just while it lies ahead; once it is reached, the text speaks of the end
    // alone.
    const QString start
        = Termin->Start() != 0 && today < Termin->Start() ? GetDatumKurzText(Termin->Start()) : QString();
    // The comparison is with the current date, so a task due today is not yet overdue.
    if (Termin->Ende() != 0 && today > Termin->Ende())
        return AppendWithSeparator(start, platform::ResStr(SUeberfaellig), QStringLiteral(" "));
    if (Termin->Ende() != 0)
        return AppendWithSeparator(start, GetDatumKurzText(Termin->Ende()), QStringLiteral("-"));
    return start;
}

bool IstTerminUeberfaellig(const TZETKalendereintrag* Termin)
{
    // Unlike GetAufgabeFaelligText this ignores Erfuellt, so a completed entry with a past end
    // counts too.
    return Termin && Termin->Ende() != 0 && Termin->Ende() < platform::Clock::Today();
}

bool IstAufgabeAktiv(const TZETKalendereintrag* Aufgabe)
{
    if (!Aufgabe || Aufgabe->Erfuellt() == TZETErfuellt::zetCompleted
        || Aufgabe->Erfuellt() == TZETErfuellt::zetCancelled)
        return false;
    // The end plays no part: an overdue task that is neither completed nor cancelled stays active.
    return !(Aufgabe->Start() != 0 && platform::Clock::Today() < Aufgabe->Start());
}
