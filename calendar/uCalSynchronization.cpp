/*
 * Copies calendar entries and plan lessons between the program and Google Calendar or Outlook, in
 * both directions. The base class holds the public operations: each checks its arguments, wraps
 * the work in Synchronize for the before and after events, and calls the hooks RemoveCalendar,
 * ExportEntries, MergeEntries and ImportEntries that the two services fill in. The link between
 * both sides is an id kept in the entry, the GID for Google and the OID for Outlook; it decides
 * whether a later run updates or adds. For Google, Connect must run first, as it loads the
 * calendar list that the hooks search. Additional calendars are saved after each run so that the
 * new ids reach their files.
 */
#include "calendar/uCalSynchronization.h"

#include <QRegularExpression>

#include <cmath>

#include "calendar/MarletGoogleCalendar.h"
#include "calendar/MarletOutlookCal.h"
#include "calendar/mZusatzkalenderModule.h"
#include "calendar/uCalendarUtils.h"
#include "foundation/MarletStrUtils.h"
#include "plan/uPlandaten_Einstellungen.h"
#include "plan/uPlandaten_Kalender.h"
#include "plan/uPlandaten_Plan.h"
#include "plan/uPlandaten_Raeume.h"
#include "plan/uPlandaten_Ressourcen.h"
#include "plan/uPlaneintraege_Eintrag.h"
#include "plan/uPlaneintraege_Eintragtexte.h"
#include "plan/uPlaneintraege_Erzeugen.h"
#include "plan/uPlaneintraege_Kalender.h"
#include "plan/uPlaneintraege_Texte.h"
#include "plan/uZusatzkalender.h"

namespace uCalSynchronization_ {

// Splits text from a service into lines, whatever line break it uses. Empty text gives an empty
// list, where split alone would give one empty line.
QStringList Lines(const QString& AText)
{
    if (AText.isEmpty())
        return {};
    // The two-character break stands first so that it counts once: "a\r\nb\nc" gives three lines,
    // not four.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    return AText.split(breaks);
}

// Google counts an all-day event's end date as the first day after it; an
// entry that ends on its start day still covers that day.
TMarletDate AllDayEnd(double AStart, double AEnd)
{
    // With start 100.4 and end 100.9 both fall on day 100 and the result is 101; with end 102.0 it
    // is 102.
    const double start = std::floor(AStart);
    const double end = std::floor(AEnd);
    return TMarletDate::Create(end > start ? end : start + 1);
}

// Fills a Google event from a calendar entry; ACorrectEnd moves an end
// before the start to one day after it (a new event).
void FillEvent(TMarletGoogleEvent& AnEvent, const TZETKalendereintrag* AnEntry, bool ACorrectEnd)
{
    AnEvent.Summary = TCustomCalendarSynchronizer::GetEintragSummary(AnEntry);
    AnEvent.Description = TCustomCalendarSynchronizer::GetEintragDescription(AnEntry);
    AnEvent.SetAllDayEvent(AnEntry->Ganztaegig());
    const double start = AnEntry->Start();
    double end = AnEntry->Ende();
    if (AnEntry->Ganztaegig()) {
        AnEvent.SetStartDate(TMarletDate::Create(std::floor(start)));
        AnEvent.SetEndDate(AllDayEnd(start, end));
    } else {
        // Google is given no new event that ends before it starts: start 100.5 with end 100.25 is
        // sent as 100.5 to 101.5. An end equal to the start stays.
        if (ACorrectEnd && end < start)
            end = start + 1;
        AnEvent.SetStartDateTime(TMarletDateTime(start));
        AnEvent.SetEndDateTime(TMarletDateTime(end));
    }
    AnEvent.Location = TCustomCalendarSynchronizer::GetEintragLocation(AnEntry);
}

void FillAppointment(TMarletOutlookAppointment& AnAppointment, TZETKalendereintrag* AnEntry)
{
    // The entry travels with the appointment so that the AfterSaveAppointment handler can store
    // the new Outlook id in it; this has to be set before Save.
    AnAppointment.DataObject = AnEntry;
    AnAppointment.SetSubject(TCustomCalendarSynchronizer::GetEintragSummary(AnEntry));
    AnAppointment.SetBody(TCustomCalendarSynchronizer::GetEintragDescription(AnEntry));
    AnAppointment.SetStart(AnEntry->Start());
    AnAppointment.SetFinish(AnEntry->Ende());
    AnAppointment.SetAllDayEvent(AnEntry->Ganztaegig());
    AnAppointment.SetLocation(TCustomCalendarSynchronizer::GetEintragLocation(AnEntry));
}

TZETKalendereintrag* NewEntry(TZETKalenderEintragList* AList)
{
    auto* entry = NewDataObject<TZETKalendereintrag>(AList);
    AList->Add(entry);
    return entry;
}

// The plan entries of an object over the plan's validity.
void PlanEntriesOf(TZETPlanobjekt* AnObject, TZETPlanEintragListe& AList)
{
    TZETPlan* plan = AnObject ? AnObject->Plan() : nullptr;
    if (!plan)
        return;
    const TZETEinstellungen* settings = plan->Einstellungen();
    // One day is added to the last valid day because the value stands for its midnight; without it
    // the lessons of that day would fall outside the range.
    GetPlaneintraege(AnObject, true, false, TZETDateTime(double(settings->GueltigVon())),
                     TZETDateTime(double(settings->GueltigBis()) + 1), &AList, false, false, false);
}

} // namespace uCalSynchronization_

QString SCalSyncOwnCalendarMarker()
{
    // Written into the description of each calendar created here and compared on replacing. With a
    // changed text, calendars created earlier would count as foreign and need a confirmation.
    return QStringLiteral("Von Tesmar angelegt");
}

QString SCalSyncPlaneintragMarker()
{
    // Marks events made from plan lessons, as the tag in Google and as the category in Outlook, so
    // that an import does not bring them back as calendar entries.
    return QStringLiteral("P");
}

// ---------------------------------------------------------------------------

TCustomCalendarSynchronizer::TCustomCalendarSynchronizer() = default;
TCustomCalendarSynchronizer::~TCustomCalendarSynchronizer() = default;

// Produces two calendars for one plan object: its lessons under the object's name, and the plan
// calendar's entries visible to it under the same name with a star, such as "5a" and "5a*". Each
// part runs its own Synchronize, so the before and after events fire twice. An abort during the
// first part prevents the second.
void TCustomCalendarSynchronizer::CreateCalendar(TZETPlanobjekt* Planobjekt)
{
    const QString name = GetCalendarName(Planobjekt);
    CreateCalendar(Planobjekt, name);
    if (Aborted() || !Planobjekt || !Planobjekt->Plan())
        return;
    CreateCalendar(Planobjekt->Plan()->Kalender(), name + QLatin1Char('*'), Planobjekt);
}

void TCustomCalendarSynchronizer::CreateCalendar(TZETKalender* Kalender, const QString& CalendarName,
                                                 TZETPlanobjekt* Planobjekt)
{
    if (CalendarName.isEmpty() || !Kalender)
        return;
    Synchronize([&] {
        // The old calendar is removed before the count is looked at, so an empty source leaves no
        // calendar of that name behind. A refused replacement ends the work with nothing exported.
        if (!RemoveCalendar(CalendarName) || Kalender->Eintraege()->Count() == 0)
            return;
        ExportEntries(Kalender->Eintraege(), CalendarName, Planobjekt);
    });
}

void TCustomCalendarSynchronizer::CreateCalendar(TZETZusatzkalender* Zusatzkalender, const QString& CalendarName)
{
    if (CalendarName.isEmpty() || !Zusatzkalender)
        return;
    // A calendar of the same name stays: the service may then hold two.
    Synchronize([&] {
        ExportEntries(Zusatzkalender->Eintraege(), CalendarName, nullptr);
        // The export has just written the service's ids into the entries; without this save they
        // would be lost with the session and a later merge would add every entry again.
        SaveZusatzkalender(Zusatzkalender);
    });
}

// Direction from the program to the service: entries with a known id are updated, the others
// added. The overloads with the id as first argument go the other way.
void TCustomCalendarSynchronizer::MergeCalendar(TZETKalender* Kalender, const QString& CalendarID)
{
    if (CalendarID.isEmpty() || !Kalender)
        return;
    Synchronize([&] { MergeEntries(Kalender->Eintraege(), CalendarID); });
}

void TCustomCalendarSynchronizer::MergeCalendar(TZETZusatzkalender* Zusatzkalender, const QString& CalendarID)
{
    if (CalendarID.isEmpty() || !Zusatzkalender)
        return;
    Synchronize([&] {
        MergeEntries(Zusatzkalender->Eintraege(), CalendarID);
        // Saving follows the merge because entries added to the service receive their id there.
        SaveZusatzkalender(Zusatzkalender);
    });
}

// Direction from the service into the plan calendar: the argument order, source first, is all that
// tells these overloads from the exporting ones.
void TCustomCalendarSynchronizer::MergeCalendar(const QString& CalendarID, TZETKalender* Kalender)
{
    if (CalendarID.isEmpty() || !Kalender)
        return;
    Synchronize([&] { ImportEntries(CalendarID, Kalender->Eintraege(), Kalender->Plan(), false); });
}

void TCustomCalendarSynchronizer::MergeCalendar(const QString& CalendarID, TZETZusatzkalender* Zusatzkalender)
{
    if (CalendarID.isEmpty() || !Zusatzkalender)
        return;
    Synchronize([&] {
        // The current plan is passed for its validity dates, which limit the import from Google;
        // the flag true selects the check for additional calendars.
        ImportEntries(CalendarID, Zusatzkalender->Eintraege(), GetPlan(), true);
        SaveZusatzkalender(Zusatzkalender);
    });
}

QString TCustomCalendarSynchronizer::GetCalendarName(const TZETPlanobjekt* Planobjekt)
{
    return Planobjekt ? Planobjekt->Kuerzel() : QString();
}

// Builds the title from course number, subjects, classes and teachers, joined by commas, and puts
// the text about a change in front, separated by a colon. The plan object is the one whose
// calendar is written, so the change text is made from its point of view.
QString TCustomCalendarSynchronizer::GetPlaneintragSummary(const TZETPlaneintrag* Planeintrag,
                                                           const TZETPlanobjekt* Planobjekt)
{
    const QString comma = QStringLiteral(", ");
    QString text = GetPlaneintragVeranstaltungsNr(Planeintrag);
    text = AppendWithSeparator(text, GetPlaneintragFaecherText(Planeintrag, true), comma);
    text = AppendWithSeparator(text, GetPlaneintragKlassenText(Planeintrag, true), comma);
    text = AppendWithSeparator(text, GetPlaneintragLehrerText(Planeintrag, true, QString()), comma);
    const TZETPlan* plan = Planobjekt ? Planobjekt->Plan() : nullptr;
    const QString caption = GetPlaneintragAenderungsTextEx(plan, Planeintrag, Planobjekt, false, false);
    return AppendWithSeparator(caption, text, QStringLiteral(": "));
}

QString TCustomCalendarSynchronizer::GetPlaneintragDescription(const TZETPlaneintrag* Planeintrag)
{
    return GetPlaneintragBemerkung(Planeintrag);
}

// The title is the entry's own text followed by its participants. An import therefore must not
// write such a title back into an entry with participants, or their names would end up in its
// text.
QString TCustomCalendarSynchronizer::GetEintragSummary(const TZETKalendereintrag* Kalendereintrag)
{
    QString text = Kalendereintrag->Anzeige();
    const TZETTeilnehmerListe* people = Kalendereintrag->Teilnehmer();
    for (int32_t i = 0; people && i < people->Count(); ++i)
        text = AppendWithSeparator(text, GetTeilnehmerRollenText(people->GetItem(i), false), QStringLiteral(", "));
    return text;
}

QString TCustomCalendarSynchronizer::GetEintragDescription(const TZETKalendereintrag* Kalendereintrag)
{
    // Joined with the break that Lines splits again on import, so the single lines survive the
    // round trip.
    return Kalendereintrag->Beschreibung().join(QStringLiteral("\r\n"));
}

QString TCustomCalendarSynchronizer::GetEintragLocation(const TZETKalendereintrag* Kalendereintrag)
{
    QStringList rooms;
    const TZETTeilnehmerListe* people = Kalendereintrag->Teilnehmer();
    // Only participants that resolve to a room count; the cast gives nullptr for teachers, classes
    // and the like, and they are left out.
    for (int32_t i = 0; people && i < people->Count(); ++i)
        if (const auto* room = DataCast<TZETRaum>(FindTeilnehmerObjekt(people->GetItem(i))))
            rooms << room->Kuerzel();
    return rooms.join(QStringLiteral("\r\n"));
}

// Finds the entry linked to a Google event by a linear search; the first match wins, and a null
// list gives nullptr. The id should not be empty, as it would match entries that have never been
// exported.
TZETKalendereintrag* TCustomCalendarSynchronizer::FindEintragByGID(const TZETKalenderEintragList* List,
                                                                   const QString& ID)
{
    for (int32_t i = 0; List && i < List->Count(); ++i)
        if (List->GetItem(i)->GID() == ID)
            return List->GetItem(i);
    return nullptr;
}

// The same search by the Outlook id. An entry can carry both ids, so it can be linked to both
// services at once.
TZETKalendereintrag* TCustomCalendarSynchronizer::FindEintragByOID(const TZETKalenderEintragList* List,
                                                                   const QString& ID)
{
    for (int32_t i = 0; List && i < List->Count(); ++i)
        if (List->GetItem(i)->OID() == ID)
            return List->GetItem(i);
    return nullptr;
}

void TCustomCalendarSynchronizer::Fire(const TNotifyEvent& AnEvent)
{
    if (AnEvent)
        AnEvent(this);
}

void TCustomCalendarSynchronizer::Progress(int32_t APercent)
{
    if (OnSynchronize)
        OnSynchronize(this, APercent);
}

void TCustomCalendarSynchronizer::ItemDone(int32_t AIndex, int32_t ACount)
{
    // Counts the item just finished: index 0 of 4 reports 25 and index 3 reports 100. A count of
    // zero reports 100 and avoids the division.
    Progress(ACount > 0 ? (AIndex + 1) * 100 / ACount : 100);
}

bool TCustomCalendarSynchronizer::MayReplace(bool IsOurs, const QString& ACalendarName)
{
    // A calendar carrying the marker is replaced without asking. For others the handler decides,
    // and with no handler the answer is no, so a user's own calendar is not deleted unasked.
    return IsOurs || (OnConfirmReplace && OnConfirmReplace(this, ACalendarName));
}

// Runs the work between the two events. AfterSynchronize also fires when the work throws, so that
// a caller can take down its progress display, and the exception then goes on to the caller. The
// final call stands outside the try block, so a handler that throws there is not called a second
// time.
void TCustomCalendarSynchronizer::Synchronize(const std::function<void()>& AWork)
{
    Fire(BeforeSynchronize);
    try {
        AWork();
    } catch (...) {
        Fire(AfterSynchronize);
        throw;
    }
    Fire(AfterSynchronize);
}

void TCustomCalendarSynchronizer::SaveZusatzkalender(TZETZusatzkalender* AKalender)
{
    // The result is not passed on; on failure the module has already shown its own message box.
    if (AKalender)
        ZusatzkalenderModule()->SaveZusatzkalender(AKalender);
}

// ---------------------------------------------------------------------------
// Google

TGoogleCalendarSynchronizer::TGoogleCalendarSynchronizer() : FCalendars(std::make_unique<TMarletGoogleCalendarList>())
{
}

TGoogleCalendarSynchronizer::~TGoogleCalendarSynchronizer() = default;

// Every access to the service goes through here, so a client that was not set raises an
// EMarletGoogleClientError instead of a null access.
TMarletGoogleCalendarClient& TGoogleCalendarSynchronizer::Client() const
{
    if (!GoogleClient)
        throw EMarletGoogleClientError(SMarletGoogleNoData());
    return *GoogleClient;
}

void TGoogleCalendarSynchronizer::Connect()
{
    Fire(BeforeConnect);
    try {
        // Fills the list in which RemoveCalendar, MergeEntries and ImportEntries look up
        // calendars. Before this call they find nothing: a replacement would take the name as
        // free, and a merge would return without doing anything.
        Client().GetCalendars(*FCalendars);
    } catch (...) {
        Fire(AfterConnect);
        throw;
    }
    Fire(AfterConnect);
}

// There is no connection to close for Google; the events fire so that callers can treat both
// services alike. The loaded calendar list stays.
void TGoogleCalendarSynchronizer::Disconnect()
{
    Fire(BeforeDisconnect);
    Fire(AfterDisconnect);
}

// True means that the caller may go on, either because no calendar of that name was listed or
// because it was deleted. False means that the user's calendar is kept and nothing may be written.
bool TGoogleCalendarSynchronizer::RemoveCalendar(const QString& AName)
{
    const TMarletGoogleCalendar* old = FCalendars->GetBySummary(AName);
    if (!old)
        return true;
    if (!MayReplace(old->Description == SCalSyncOwnCalendarMarker(), AName))
        return false;
    Client().DeleteCalendar(old);
    return true;
}

QString TGoogleCalendarSynchronizer::InsertCalendar(const QString& AName)
{
    TMarletGoogleCalendar calendar;
    calendar.Summary = AName;
    calendar.Description = SCalSyncOwnCalendarMarker();
    Client().InsertCalendar(calendar);
    // The client fills in the id during the insert; it is needed as the target of every event that
    // follows.
    return calendar.ID();
}

void TGoogleCalendarSynchronizer::CreateCalendar(TZETPlanobjekt* Planobjekt, const QString& CalendarName)
{
    Synchronize([&] {
        if (!RemoveCalendar(CalendarName))
            return;
        const QString id = InsertCalendar(GetCalendarName(Planobjekt));
        TZETPlanEintragListe entries;
        uCalSynchronization_::PlanEntriesOf(Planobjekt, entries);
        Progress(0);
        // The abort is checked before each event. Events sent until then stay in the service, as
        // nothing is rolled back.
        for (int32_t i = 0; i < entries.Count() && !Aborted(); ++i) {
            const TZETPlaneintrag* entry = entries.Items(i);
            TMarletGoogleEvent event(id);
            event.Summary = GetPlaneintragSummary(entry, Planobjekt);
            event.Description = GetPlaneintragDescription(entry);
            event.SetStartDateTime(TMarletDateTime(double(entry->Start())));
            event.SetEndDateTime(TMarletDateTime(double(entry->Finish())));
            event.Location = GetPlaneintragRaeumeText(entry, true);
            // The tag lets ImportEntries recognise the lesson and pass over it.
            event.Tag = SCalSyncPlaneintragMarker();
            Client().InsertEvent(event);
            ItemDone(i, entries.Count());
        }
    });
}

void TGoogleCalendarSynchronizer::ExportEntries(const TZETKalenderEintragList* AList, const QString& AName,
                                                TZETPlanobjekt* AFilter)
{
    const QString id = InsertCalendar(AName);
    Progress(0);
    const int32_t count = AList->Count();
    for (int32_t i = 0; i < count && !Aborted(); ++i) {
        TZETKalendereintrag* entry = AList->GetItem(i);
        // With a plan object given, only entries visible to it are sent. Skipped ones report no
        // progress but still count in the index: with the second of four left out, the reports are
        // 25, 75 and 100.
        if (AFilter && !IstKalendereintragSichtbar(AFilter, entry))
            continue;
        TMarletGoogleEvent event(id);
        uCalSynchronization_::FillEvent(event, entry, true);
        Client().InsertEvent(event);
        // The id exists only after the insert; storing it lets MergeEntries update this event
        // later.
        entry->SetGID(event.ID());
        ItemDone(i, count);
    }
}

void TGoogleCalendarSynchronizer::MergeEntries(const TZETKalenderEintragList* AList, const QString& ACalendarID)
{
    // A calendar that Connect did not list is passed over silently.
    if (!FCalendars->GetById(ACalendarID))
        return;
    TMarletGoogleEventList events;
    Client().GetEvents(ACalendarID, events);
    Progress(0);
    const int32_t count = AList->Count();
    for (int32_t i = 0; i < count && !Aborted(); ++i) {
        TZETKalendereintrag* entry = AList->GetItem(i);
        // An entry without an id has never been sent. One whose id is no longer among the events
        // was removed in the service; both cases lead to a new event, and the entry takes over its
        // id.
        TMarletGoogleEvent* event = entry->GID().isEmpty() ? nullptr : events.GetById(entry->GID());
        if (event) {
            // For an event that already exists the end is sent as it stands in the entry; only new
            // events get the end corrected.
            uCalSynchronization_::FillEvent(*event, entry, false);
            Client().UpdateEvent(*event);
        } else {
            TMarletGoogleEvent added(ACalendarID);
            uCalSynchronization_::FillEvent(added, entry, true);
            Client().InsertEvent(added);
            entry->SetGID(added.ID());
        }
        ItemDone(i, count);
    }
}

void TGoogleCalendarSynchronizer::ImportEntries(const QString& ACalendarID, TZETKalenderEintragList* AList,
                                                const TZETPlan* APlan, bool AForAdditional)
{
    // Into the plan calendar the service is asked (and raises for an id it
    // does not know); into an additional calendar only what Connect listed.
    if (AForAdditional) {
        if (!FCalendars->GetById(ACalendarID))
            return;
    } else {
        // The result is not used; the call is made for the exception it raises on an unknown id,
        // before any entry is changed.
        Client().GetCalendar(ACalendarID);
    }
    // Recurring events come as their occurrences within the plan's validity.
    TMarletGoogleEventList events;
    const TZETPlan* plan = APlan;
    // The range is used only if the validity is set and in order. The extra day again includes the
    // last valid day. Otherwise all events of the calendar are read.
    if (plan && plan->Einstellungen()->GueltigBis() >= plan->Einstellungen()->GueltigVon()
        && double(plan->Einstellungen()->GueltigVon()) > 0)
        Client().GetEvents(ACalendarID, events, TMarletDateTime(double(plan->Einstellungen()->GueltigVon())),
                           TMarletDateTime(double(plan->Einstellungen()->GueltigBis()) + 1));
    else
        Client().GetEvents(ACalendarID, events);
    Progress(0);
    for (int32_t i = 0; i < events.Count() && !Aborted(); ++i) {
        const TMarletGoogleEvent& event = *events.Items(i);
        // Lessons exported from the plan are already in it, and cancelled events no longer take
        // place, so neither becomes an entry.
        if (event.Tag == SCalSyncPlaneintragMarker() || event.Status == TMarletGoogleEventStatus::esCancelled)
            continue;
        TZETKalendereintrag* entry = FindEintragByGID(AList, event.ID());
        // An entry with participants is left untouched, because its exported title and location
        // contain them as plain text and would overwrite the entry's own fields.
        if (entry && entry->Teilnehmer() && entry->Teilnehmer()->Count() > 0)
            continue;
        if (!entry)
            entry = uCalSynchronization_::NewEntry(AList);
        // From here new and known entries are treated alike: the service's values replace title,
        // description, times and address. Entries whose event has vanished from the service are
        // not deleted.
        entry->SetGID(event.ID());
        entry->SetAnzeige(event.Summary);
        entry->SetBeschreibung(uCalSynchronization_::Lines(event.Description));
        entry->SetGanztaegig(event.AllDayEvent());
        if (event.AllDayEvent()) {
            entry->SetStart(event.StartDate().Value());
            entry->SetEnde(event.EndDate().Value());
        } else {
            entry->SetStart(event.StartDateTime().Value());
            entry->SetEnde(event.EndDateTime().Value());
        }
        entry->SetAdresse(uCalSynchronization_::Lines(event.Location));
        ItemDone(i, events.Count());
    }
}

// ---------------------------------------------------------------------------
// Outlook

TOutlookCalendarSynchronizer::TOutlookCalendarSynchronizer() : FOutlook(std::make_unique<TMarletOutlook>())
{
    // Outlook gives an appointment its id on saving, so the id is fetched in this handler rather
    // than after each Save call. The static_cast checks nothing: DataObject must hold a calendar
    // entry or nullptr.
    FOutlook->AfterSaveAppointment = [](TMarletOutlook*, TMarletOutlookAppointment* AnAppointment) {
        if (auto* entry = static_cast<TZETKalendereintrag*>(AnAppointment->DataObject))
            entry->SetOID(AnAppointment->ID());
    };
}

TOutlookCalendarSynchronizer::~TOutlookCalendarSynchronizer() = default;

void TOutlookCalendarSynchronizer::Connect()
{
    Fire(BeforeConnect);
    try {
        FOutlook->Connect();
    } catch (...) {
        Fire(AfterConnect);
        throw;
    }
    Fire(AfterConnect);
}

// Mirrors Connect: the after event fires on success and on failure alike, and an exception still
// reaches the caller.
void TOutlookCalendarSynchronizer::Disconnect()
{
    Fire(BeforeDisconnect);
    try {
        FOutlook->Disconnect();
    } catch (...) {
        Fire(AfterDisconnect);
        throw;
    }
    Fire(AfterDisconnect);
}

bool TOutlookCalendarSynchronizer::RemoveCalendar(const QString& AName)
{
    // Outlook itself is asked for the name at this moment, so there is no list loaded beforehand
    // as with Google. The result means the same as there.
    std::unique_ptr<TMarletOutlookCalendar> old = FOutlook->FindCalendarByName(AName);
    if (!old)
        return true;
    if (!MayReplace(old->Description() == SCalSyncOwnCalendarMarker(), AName))
        return false;
    old->Delete();
    return true;
}

void TOutlookCalendarSynchronizer::CreateCalendar(TZETPlanobjekt* Planobjekt, const QString& CalendarName)
{
    Synchronize([&] {
        if (!RemoveCalendar(CalendarName))
            return;
        std::unique_ptr<TMarletOutlookCalendar> folder = FOutlook->AddCalendar();
        folder->SetName(GetCalendarName(Planobjekt));
        folder->SetDescription(SCalSyncOwnCalendarMarker());
        TZETPlanEintragListe entries;
        uCalSynchronization_::PlanEntriesOf(Planobjekt, entries);
        Progress(0);
        for (int32_t i = 0; i < entries.Count(); ++i) {
            const TZETPlaneintrag* entry = entries.Items(i);
            std::unique_ptr<TMarletOutlookAppointment> appointment = folder->AddAppointment();
            appointment->SetSubject(GetPlaneintragSummary(entry, Planobjekt));
            appointment->SetBody(GetPlaneintragDescription(entry));
            appointment->SetStart(double(entry->Start()));
            appointment->SetFinish(double(entry->Finish()));
            appointment->SetLocation(GetPlaneintragRaeumeText(entry, true));
            // The category plays the part that the tag has in Google: ImportEntries skips
            // appointments that carry one.
            appointment->SetCategories(SCalSyncPlaneintragMarker());
            // Without this a reminder could pop up for every single lesson of the plan.
            appointment->SetReminderSet(false);
            // The fields are all set before Save, which is what stores the appointment.
            appointment->Save();
            ItemDone(i, entries.Count());
        }
    });
}

void TOutlookCalendarSynchronizer::ExportEntries(const TZETKalenderEintragList* AList, const QString& AName,
                                                 TZETPlanobjekt* AFilter)
{
    std::unique_ptr<TMarletOutlookCalendar> folder = FOutlook->AddCalendar();
    folder->SetName(AName);
    folder->SetDescription(SCalSyncOwnCalendarMarker());
    Progress(0);
    const int32_t count = AList->Count();
    for (int32_t i = 0; i < count; ++i) {
        TZETKalendereintrag* entry = AList->GetItem(i);
        if (AFilter && !IstKalendereintragSichtbar(AFilter, entry))
            continue;
        std::unique_ptr<TMarletOutlookAppointment> appointment = folder->AddAppointment();
        // No id is stored in this loop; Save triggers the handler set in the constructor, which
        // writes it into the entry through DataObject.
        uCalSynchronization_::FillAppointment(*appointment, entry);
        appointment->Save();
        ItemDone(i, count);
    }
}

void TOutlookCalendarSynchronizer::MergeEntries(const TZETKalenderEintragList* AList, const QString& ACalendarID)
{
    std::unique_ptr<TMarletOutlookCalendar> folder = FOutlook->GetCalendarFromID(ACalendarID, QString());
    Progress(0);
    const int32_t count = AList->Count();
    for (int32_t i = 0; i < count; ++i) {
        TZETKalendereintrag* entry = AList->GetItem(i);
        // An entry without an id is not searched for. If the search finds nothing, a new
        // appointment is added below, and saving it replaces the outdated id in the entry.
        std::unique_ptr<TMarletOutlookAppointment> appointment =
            entry->OID().isEmpty() ? nullptr : folder->FindAppointmentByID(entry->OID());
        if (!appointment)
            appointment = folder->AddAppointment();
        uCalSynchronization_::FillAppointment(*appointment, entry);
        appointment->SetReminderSet(false);
        appointment->Save();
        ItemDone(i, count);
    }
}

// The plan and the flag have no effect for Outlook: all appointments of the folder are gone
// through, without a limit to the plan's validity.
void TOutlookCalendarSynchronizer::ImportEntries(const QString& ACalendarID, TZETKalenderEintragList* AList,
                                                 const TZETPlan*, bool)
{
    std::unique_ptr<TMarletOutlookCalendar> folder = FOutlook->GetCalendarFromID(ACalendarID, QString());
    Progress(0);
    const int32_t count = folder->AppointmentCount();
    for (int32_t i = 0; i < count; ++i) {
        std::unique_ptr<TMarletOutlookAppointment> appointment = folder->GetAppointment(i);
        // Any category excludes the appointment, not just the plan marker, so one that the user
        // has put into a category is not imported either.
        if (!appointment->Categories().isEmpty())
            continue;
        TZETKalendereintrag* entry = FindEintragByOID(AList, appointment->ID());
        // As with Google, entries with participants keep their own content, since the appointment
        // holds the participants only as text.
        if (entry && entry->Teilnehmer() && entry->Teilnehmer()->Count() > 0)
            continue;
        if (!entry)
            entry = uCalSynchronization_::NewEntry(AList);
        // Needed for a new entry, so that the next import finds it by this id instead of adding it
        // again; for a known one the value is the same.
        entry->SetOID(appointment->ID());
        entry->SetAnzeige(appointment->Subject());
        entry->SetBeschreibung(uCalSynchronization_::Lines(appointment->Body()));
        entry->SetStart(appointment->Start());
        entry->SetEnde(appointment->Finish());
        entry->SetGanztaegig(appointment->AllDayEvent());
        entry->SetAdresse(uCalSynchronization_::Lines(appointment->Location()));
        ItemDone(i, count);
    }
}

