/*
 * Converts calendar entries to iCalendar events and back. An export gathers the events in memory,
 * from one list or from the plan calendar and the additional ones, and writes the file only when
 * at least one event came together. An import reads the whole file first, derives an identity from
 * each event's UID and then either overwrites the entry found under it or creates a new one; both
 * ways go through ICalExApply. The import counts its outcomes in a TICalImportErgebnis, which
 * ICalImportErgebnisText turns into the message for the user.
 */
#include "calendar/uICalendarExchange.h"

#include <QCryptographicHash>
#include <QRegularExpression>

#include <cmath>

#include "calendar/MarletICalendar.h"
#include "foundation/MarletDataObjects.h"
#include "foundation/MarletGuid.h"
#include "foundation/MarletI18n.h"
#include "plan/PlanOptions.h"
#include "plan/uDetailkalender.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege_Zeit.h"
#include "plan/uZusatzkalender.h"

namespace uICalendarExchange_ {
MARLET_RESOURCESTRING(SICalImportErgebnis, "%1 Einträge neu, %2 aktualisiert.");
MARLET_RESOURCESTRING(SICalImportUebersprungen, "%1 Einträge konnten nicht gelesen werden und wurden übersprungen.");
MARLET_RESOURCESTRING(SICalImportAusserhalb, "%1 Einträge liegen außerhalb des Planungszeitraums.");
} // namespace uICalendarExchange_

namespace {

bool ICalExNoTime(double AValue)
{
    // The time of day is rounded to whole seconds before the test, so a small floating-point error
    // on either side of midnight does no harm: a fraction of 0.999999 gives 86400 seconds, which
    // the modulo turns into 0.
    return std::llround(std::fabs(AValue - std::trunc(AValue)) * 86400.0) % 86400 == 0;
}

// The identity an imported event gets: its UID when that is a GUID text,
// else a name-based GUID (version 5) of the UID, so that the same event of
// another program's file meets the same entry on the next import.
TMarletGuid ICalExIdentity(const QString& AUID)
{
    const QString uid = AUID.trimmed();
    // Without a UID there is nothing to recognise the event by, so each import of it makes a new
    // identity and with it a new entry.
    if (uid.isEmpty())
        return TMarletGuid::NewGuid();
    if (IsGUIDText(uid))
        return TMarletGuid::FromString(uid);
    QCryptographicHash sha(QCryptographicHash::Sha1);
    sha.addData(TMarletGuid::UrlNamespace().ToByteArray());
    sha.addData(uid.toUtf8());
    QByteArray bytes = sha.result().left(16);
    // Byte 6 gets the version 5 in its high half and byte 8 the variant bits 10 at its top: 0xAB
    // becomes 0x5B in byte 6, and 0xEB becomes 0xAB in byte 8. Any change to this computation
    // would give known events new identities, and the next import would add them a second time.
    bytes[6] = char((uint8_t(bytes[6]) & 0x0F) | 0x50);
    bytes[8] = char((uint8_t(bytes[8]) & 0x3F) | 0x80);
    return TMarletGuid::FromByteArray(bytes);
}

// The plan whose settings and code tables an import into AList uses: the
// plan that holds the list, else the program's plan (additional calendars
// belong to none).
TZETPlan* ICalExPlanOf(const TZETKalenderEintragList* AList)
{
    if (auto* plan = DataCast<TZETPlan>(AList->Storage()))
        return plan;
    return GetPlan();
}

QStringList ICalExLines(const QString& AText)
{
    if (AText.isEmpty())
        return {};
    // The pair \r\n stands first in the pattern so that it counts as one break and not as two.
    // Empty lines at the end are dropped below, those in between stay: "a\n\nb\n" gives "a", ""
    // and "b".
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = AText.split(breaks);
    while (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

void ICalExApply(TZETKalendereintrag* AEntry, const TMarletICalendarEvent& AEvent, TZETPlan* APlan)
{
    double start = AEvent.DateStart;
    double end = AEvent.DateEnd;
    // All-day is decided by the two times alone; the event's FullTime is not consulted. Start and
    // end both at 45000.0 give an all-day entry that ends at 45001.0, while 45000.5 to 45001.0
    // remains an entry with times.
    const bool allDay = ICalExNoTime(start) && ICalExNoTime(end);
    // A one-day holiday written with equal start and end is a whole day.
    if (allDay && std::floor(end) <= std::floor(start))
        end = std::floor(start) + 1;
    AEntry->SetStart(start);
    AEntry->SetEnde(end);
    AEntry->SetGanztaegig(allDay);
    AEntry->SetAnzeige(AEvent.Summary);
    AEntry->SetAdresse(ICalExLines(AEvent.Location));
    AEntry->SetBeschreibung(ICalExLines(AEvent.Description));
    const QString categories = AEvent.Categories.trimmed();
    AEntry->SetUnterrichtsfrei(AEvent.NoLessons || categories == QLatin1String("School")
                               || categories == QLatin1String("Public"));
    // The category starts as null and is set in any case, so an event without categories also
    // takes the category away from an entry that an earlier import had given one. The class below
    // is handled the same way.
    TZETKalendereintragKategorie* category = nullptr;
    if (!categories.isEmpty() && APlan) {
        const QString code = categories == QLatin1String("School")   ? QStringLiteral("Ferien")
                             : categories == QLatin1String("Public") ? QStringLiteral("Feiertag")
                                                                     : categories;
        category = DataCast<TZETKalendereintragKategorie>(
            APlan->Verzeichnisse()->Kalendereintragkategorien()->FindKuerzel(code));
    }
    AEntry->SetKategorie(category);
    // Our own files name the class in X-TESMAR-CLASS; older ones put its
    // GUID in CLASS, which other programs read as the access class.
    QString classId = AEvent.TesmarClass;
    if (!IsGUIDText(classId))
        classId = AEvent.Classes.trimmed();
    TZETKlasse* klasse = nullptr;
    if (IsGUIDText(classId) && APlan)
        klasse = DataCast<TZETKlasse>(APlan->Klassen()->Find(TMarletGuid::FromString(classId)));
    AEntry->SetKlasse(klasse);
}

} // namespace

bool IsGUIDText(const QString& S)
{
    // The braced form has 32 hexadecimal digits, 4 hyphens and 2 braces, together 38 characters.
    if (S.size() != 38)
        return false;
    const TMarletGuid none;
    // The null GUID serves as the fallback for text that cannot be parsed, so getting it back is
    // ambiguous. Comparing S with the null GUID's own text tells a genuine null GUID from a
    // failure.
    const TMarletGuid parsed = TMarletGuid::FromString(S, none);
    return parsed != none || S == none.ToString();
}

void KalendereintraegeToICalendar(TMarletICalendar* ACalendar, const TZETKalenderEintragList* AList)
{
    if (!ACalendar || !AList)
        return;
    for (int32_t i = 0; i < AList->Count(); ++i) {
        const TZETKalendereintrag* entry = AList->GetItem(i);
        if (!entry)
            continue;
        auto event = std::make_unique<TMarletICalendarEvent>();
        event->UID = entry->IDAsString();
        event->DateStart = entry->Start();
        event->DateEnd = entry->Ende();
        event->FullTime = entry->Ganztaegig();
        event->Summary = entry->Anzeige();
        event->Location = entry->Ort();
        event->Location.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        event->Description = entry->Beschreibung().join(QStringLiteral("\r\n"));
        event->NoLessons = entry->Unterrichtsfrei();
        if (entry->Kategorie())
            event->Categories = entry->Kategorie()->Kuerzel();
        if (entry->Klasse())
            event->TesmarClass = entry->Klasse()->IDAsString();
        event->Created = entry->Created();
        event->LastModified = entry->Changed();
        ACalendar->Events()->Add(event.release());
    }
}

bool ExportKalendereintraege(const TZETKalenderEintragList* AList, const QString& AFileName)
{
    TMarletICalendar calendar;
    KalendereintraegeToICalendar(&calendar, AList);
    // A null list adds no events either and ends here, before the file is touched.
    if (calendar.Events()->GetCount() == 0)
        return false;
    calendar.SaveToFile(AFileName);
    return true;
}

bool ExportKalender(const QString& AFileName)
{
    TMarletICalendar calendar;
    KalendereintraegeToICalendar(&calendar, GetPlan()->Kalender()->Eintraege());
    if (TZETDetailkalenderListe* details = platform::PlanOptions()->Detailkalender()) {
        for (int32_t i = 0; i < details->Count(); ++i) {
            TZETDetailkalender* detail = details->GetItem(i);
            if (detail && detail->Visible() && detail->Zusatzkalender())
                KalendereintraegeToICalendar(&calendar, detail->Zusatzkalender()->Eintraege());
        }
    }
    if (calendar.Events()->GetCount() == 0)
        return false;
    calendar.SaveToFile(AFileName);
    return true;
}

int32_t ImportKalendereintraege(TZETKalenderEintragList* AList, const QString& AFileName, const QString& AFileType,
                                TICalImportErgebnis* AResult)
{
    TICalImportErgebnis result;
    // The caller's counts are reset before the first return, so a null list leaves zeros there and
    // not the numbers of an earlier import.
    if (AResult)
        *AResult = result;
    if (!AList)
        return 0;
    // Read whole before anything changes: a file that cannot be read leaves
    // the list as it was.
    TMarletICalendar calendar;
    calendar.LoadFromFile(AFileName, AFileType);
    result.Uebersprungen = calendar.Skipped();
    TZETPlan* plan = ICalExPlanOf(AList);
    const double rangeStart = plan ? double(plan->Einstellungen()->StundenplanZeitraumVon()) : 0;
    // The last day counts in full, so the range ends at the midnight after it: a last day of 45100
    // gives 45101.
    const double rangeEnd = plan ? double(plan->Einstellungen()->StundenplanZeitraumBis()) + 1 : 0;
    TMarletDataStorage* storage = AList->Storage();
    const bool wasSorted = AList->Sorted();
    // Sorting is suspended while entries get new start times and others are added. The former
    // setting comes back after the loop, and the list is then put in order once.
    AList->SetSorted(false);
    for (int32_t i = 0; i < calendar.Events()->GetCount(); ++i) {
        const TMarletICalendarEvent& event = *calendar.Events()->GetItem(i);
        if (event.EventType != TMarletICalendarEventType::etEvent) {
            ++result.Uebersprungen;
            continue;
        }
        if (!ZeitraeumeUeberschneiden(rangeStart, rangeEnd, event.DateStart, event.DateEnd)) {
            ++result.Ausserhalb;
            continue;
        }
        const TMarletGuid id = ICalExIdentity(event.UID);
        TZETKalendereintrag* entry = DataCast<TZETKalendereintrag>(AList->Find(id));
        // A task carrying this identity is not overwritten; the event goes on to the creation of
        // an entry below.
        if (entry && !DataCast<TZETAufgabe>(entry)) {
            ICalExApply(entry, event, plan);
            ++result.Aktualisiert;
            continue;
        }
        // An identity that something else of the storage already carries
        // is not taken twice.
        const bool taken = storage && storage->ObjectRegistry()->GetObject(id);
        entry = taken ? NewDataObject<TZETKalendereintrag>(AList) : NewDataObject<TZETKalendereintrag>(AList, id);
        // The values are set before Add, so the list receives an entry that is already filled.
        ICalExApply(entry, event, plan);
        AList->Add(entry);
        ++result.Neu;
    }
    AList->SetSorted(wasSorted);
    AList->Sort();
    if (AResult)
        *AResult = result;
    return result.Neu;
}

QString ICalImportErgebnisText(const TICalImportErgebnis& AResult)
{
    using namespace uICalendarExchange_;
    QString text = platform::ResStr(SICalImportErgebnis).arg(AResult.Neu).arg(AResult.Aktualisiert);
    // The further lines appear only for counts above 0: 3 new, 2 updated, 1 skipped and 0 outside
    // give two lines.
    if (AResult.Uebersprungen > 0)
        text += QLatin1Char('\n') + platform::ResStr(SICalImportUebersprungen).arg(AResult.Uebersprungen);
    if (AResult.Ausserhalb > 0)
        text += QLatin1Char('\n') + platform::ResStr(SICalImportAusserhalb).arg(AResult.Ausserhalb);
    return text;
}
