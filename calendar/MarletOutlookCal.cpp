/*
 * Wraps a tree of calendar folders and appointments, supplied by a replaceable backend, in
 * short-lived objects, and adds helpers that tick and count the items of a check list.
 * TMarletOutlook::Connect takes the process-wide backend and its default folder; calendars are
 * reached from there and appointments from the calendars, so connecting comes first. Wrappers
 * share the underlying folder and item records, so two wrappers of one appointment see the same
 * unsaved values. Appointment setters change a working copy until Save, while folder changes take
 * effect at once. Deleting sets a flag on the record, which the Data and Folder accessors test
 * before they hand it out.
 */
#include "calendar/MarletOutlookCal.h"

#include <QListWidget>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <mutex>

#include "foundation/MarletDateTime.h"
#include "foundation/MarletI18n.h"

namespace MarletOutlookCal_ {
MARLET_RESOURCESTRING(SOutlookRegistrationFailed, "Outlook registration failed");
// Raised by a backend that cannot be reached and by a TMarletOutlook used while not connected.
// Connect replaces it with the registration message.
MARLET_RESOURCESTRING(SOutlookNotAvailable, "Microsoft Outlook ist auf diesem System nicht erreichbar.");
MARLET_RESOURCESTRING(SOutlookIndex, "Der Index %1 liegt außerhalb des gültigen Bereichs.");
MARLET_RESOURCESTRING(SOutlookGone, "Das Outlook-Element ist nicht mehr vorhanden.");
MARLET_RESOURCESTRING(SOutlookUnknownID, "Outlook kennt kein Element mit der ID \"%1\".");

// Being noreturn, it lets callers index the list right after their range check without an else
// branch.
[[noreturn]] void RaiseIndex(int32_t AIndex)
{
    throw EMarletOutlookError(platform::ResStr(SOutlookIndex).arg(AIndex));
}

// Searches depth first and tests a folder before its children, so AFolder itself can be the
// result. AFolder must not be null; nullptr comes back when the whole subtree has no match.
std::shared_ptr<platform::TOutlookFolder> FindFolder(const std::shared_ptr<platform::TOutlookFolder>& AFolder,
                                                     const QString& AnID)
{
    if (AFolder->EntryID == AnID)
        return AFolder;
    for (const auto& child : AFolder->Folders)
        if (auto found = FindFolder(child, AnID))
            return found;
    return nullptr;
}

// Refuses each folder request by raising, so TMarletOutlook::Connect fails with this backend and
// no wrapper ever gets a folder from it.
class TUnavailable : public platform::TOutlookBackend
{
public:
    std::shared_ptr<platform::TOutlookFolder> DefaultCalendar(const QString&) override
    {
        throw EMarletOutlookError(platform::ResStr(SOutlookNotAvailable));
    }
    std::shared_ptr<platform::TOutlookFolder> FolderFromID(const QString&, const QString&) override
    {
        throw EMarletOutlookError(platform::ResStr(SOutlookNotAvailable));
    }
    QString NewEntryID() override { return QString(); }
};

// Guards the pointer in BackendSlot, not the backend's own data. Folders and items have no lock
// here.
std::mutex& BackendLock()
{
    static std::mutex lock;
    return lock;
}

// A function-local static is built on first use, so the slot also works when other static
// initialisers ask for it. Read or write it only with BackendLock held.
std::shared_ptr<platform::TOutlookBackend>& BackendSlot()
{
    static std::shared_ptr<platform::TOutlookBackend> backend;
    return backend;
}

} // namespace MarletOutlookCal_

EMarletOutlookError::EMarletOutlookError(const QString& AMessage) : EMarletException(AMessage) {}

namespace platform {

TOutlookBackend::~TOutlookBackend() = default;

std::shared_ptr<TOutlookBackend> CreateUnavailableOutlookBackend()
{
    return std::make_shared<MarletOutlookCal_::TUnavailable>();
}

TOutlookMemoryBackend::TOutlookMemoryBackend() : FRoot(std::make_shared<TOutlookFolder>())
{
    // FNextID already has its initial value when the constructor body runs, so the root takes
    // number 1 and later folders and items count on from there.
    FRoot->EntryID = NewEntryID();
    FRoot->StoreID = QStringLiteral("store-1");
    FRoot->Name = QStringLiteral("Kalender");
}

// The user name plays no part: each caller gets the same root folder. Available is tested before
// the counter goes up, so a refused attach is not counted.
std::shared_ptr<TOutlookFolder> TOutlookMemoryBackend::DefaultCalendar(const QString&)
{
    if (!Available)
        throw EMarletOutlookError(ResStr(MarletOutlookCal_::SOutlookNotAvailable));
    ++Connections;
    return FRoot;
}

// Searches the whole tree from the root, so nested folders and the root itself can be found. The
// store ID is ignored, and an empty ID counts as unknown without a search.
std::shared_ptr<TOutlookFolder> TOutlookMemoryBackend::FolderFromID(const QString& AnID, const QString&)
{
    std::shared_ptr<TOutlookFolder> found = AnID.isEmpty() ? nullptr : MarletOutlookCal_::FindFolder(FRoot, AnID);
    if (!found)
        throw EMarletOutlookError(ResStr(MarletOutlookCal_::SOutlookUnknownID).arg(AnID));
    return found;
}

QString TOutlookMemoryBackend::NewEntryID()
{
    // Eight fixed zeros are followed by the counter as eight hex digits: number 10 gives
    // 000000000000000A. Folders and items draw from the same counter, so their IDs do not collide
    // within one backend.
    return QStringLiteral("00000000%1").arg(FNextID++, 8, 16, QLatin1Char('0')).toUpper();
}

// Fills an empty slot with the unavailable backend on first demand, under the lock, so that two
// threads cannot each create one. The result is a shared pointer of its own, which keeps the
// backend alive even if SetOutlookBackend replaces it meanwhile.
std::shared_ptr<TOutlookBackend> OutlookBackend()
{
    std::lock_guard<std::mutex> guard(MarletOutlookCal_::BackendLock());
    auto& slot = MarletOutlookCal_::BackendSlot();
    if (!slot)
        slot = CreateUnavailableOutlookBackend();
    return slot;
}

// Affects later Connect calls only: a TMarletOutlook that is already connected keeps the backend
// it took. Passing null empties the slot, and the next OutlookBackend call puts the unavailable
// backend there.
void SetOutlookBackend(std::shared_ptr<TOutlookBackend> ABackend)
{
    std::lock_guard<std::mutex> guard(MarletOutlookCal_::BackendLock());
    MarletOutlookCal_::BackendSlot() = std::move(ABackend);
}

} // namespace platform

// ---------------------------------------------------------------------------

namespace MarletOutlookCal_ {
// Local day numbers and UTC ones (times after 1899, where the line is straight).
double ToUtc(double ALocal)
{
    // The offset is in seconds and a day number counts days, hence 86400. At UTC+1 the offset is
    // 3600, so noon, 45000.5, becomes 45000.4583, which is 11:00. The offset is the one in force
    // at that moment, so summer and winter dates can shift differently.
    return ALocal - double(platform::DateTimeToQDateTime(ALocal).offsetFromUtc()) / 86400.0;
}
double FromUtc(double AUtc)
{
    // The number must be read as UTC here; read as local time, toLocalTime would leave it
    // unshifted.
    const QDateTime utc = platform::DateTimeToQDateTime(AUtc, Qt::UTC);
    return platform::QDateTimeToDateTime(utc.toLocalTime());
}
} // namespace MarletOutlookCal_

TMarletOutlookTimezone::TMarletOutlookTimezone(double AnInstant)
{
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const QDateTime at = platform::DateTimeToQDateTime(AnInstant);
    const int standard = zone.standardTimeOffset(at);
    // Qt gives seconds east of UTC, while Bias is the minutes to add to local time to reach UTC,
    // so the sign flips: 3600 becomes -60.
    Bias = -standard / 60;
    DaylightBias = zone.hasDaylightTime() ? -(zone.daylightTimeOffset(at) / 60) : 0;
    // The daylight offset is 0 when AnInstant lies outside daylight time. One hour is then
    // assumed, so a zone with a one-hour change reports -60 in summer and winter alike.
    if (DaylightBias == 0 && zone.hasDaylightTime())
        DaylightBias = -60;
    ID = QString::fromUtf8(zone.id());
    Name = zone.displayName(at, QTimeZone::LongName);
    StandardDesignation = zone.displayName(QTimeZone::StandardTime, QTimeZone::LongName);
    DaylightDesignation = zone.displayName(QTimeZone::DaylightTime, QTimeZone::LongName);
    // Looks only at the calendar year of AnInstant. In a year without clock changes the list is
    // empty and both dates stay 0.
    const QTimeZone::OffsetDataList changes =
        zone.transitions(QDateTime(QDate(at.date().year(), 1, 1), QTime(0, 0)),
                         QDateTime(QDate(at.date().year(), 12, 31), QTime(23, 59)));
    for (const QTimeZone::OffsetData& change : changes) {
        const double when = platform::QDateTimeToDateTime(change.atUtc.toLocalTime());
        // A change into daylight time carries a non-zero daylight offset, a change back carries 0.
        // If a year has several changes of one kind, the last one wins.
        if (change.daylightTimeOffset != 0)
            DaylightDate = when;
        else
            StandardDate = when;
    }
}

TMarletOutlookRecurrencePattern::TMarletOutlookRecurrencePattern(TMarletOutlookAppointment* AnAppointment,
                                                                 std::shared_ptr<platform::TOutlookItem> AnItem)
    : FAppointment(AnAppointment), FItem(std::move(AnItem))
{
}

// Every getter and setter of the pattern comes through here. It returns part of the appointment's
// working copy, so pattern changes are stored by the appointment's Save and dropped by its
// Close(false).
platform::TOutlookRecurrenceData& TMarletOutlookRecurrencePattern::Data() const
{
    if (FItem->Deleted)
        throw EMarletOutlookError(platform::ResStr(MarletOutlookCal_::SOutlookGone));
    return FItem->Working.Recurrence;
}

TMarletOutlookDayOfWeeks TMarletOutlookRecurrencePattern::DayOfWeekMask() const
{
    // Only the seven weekday bits go into the set: 10 is 2 + 8, Monday and Wednesday.
    // DayOfWeekMaskValue returns the stored number unmasked.
    return TMarletOutlookDayOfWeeks::FromBits(Data().DayOfWeekMask & 0x7Fu);
}

void TMarletOutlookRecurrencePattern::SetDayOfWeekMask(TMarletOutlookDayOfWeeks Value)
{
    Data().DayOfWeekMask = Value.Bits();
}

// ---------------------------------------------------------------------------

TMarletOutlookAppointment::TMarletOutlookAppointment(TMarletOutlook* AnApplication,
                                                     std::shared_ptr<platform::TOutlookItem> AnItem)
    : FApplication(AnApplication), FItem(std::move(AnItem))
{
}

// Gives the working copy, never the saved one, so getters show unsaved changes. Methods that go
// through it raise once the item is deleted, even if that happened through another wrapper.
platform::TOutlookAppointmentData& TMarletOutlookAppointment::Data() const
{
    if (FItem->Deleted)
        throw EMarletOutlookError(platform::ResStr(MarletOutlookCal_::SOutlookGone));
    return FItem->Working;
}

void TMarletOutlookAppointment::Save()
{
    // Runs before the data is fetched, so changes made by the handler are part of this save, and
    // an item the handler deletes is caught by Data below.
    if (FApplication && FApplication->BeforeSaveAppointment)
        FApplication->BeforeSaveAppointment(FApplication, this);
    platform::TOutlookAppointmentData& data = Data();
    // The item refers to its folder weakly, so the folder may be gone by now. Raising here leaves
    // the saved state untouched and skips AfterSaveAppointment.
    std::shared_ptr<platform::TOutlookFolder> folder = FItem->Folder.lock();
    if (!folder || folder->Deleted)
        throw EMarletOutlookError(platform::ResStr(MarletOutlookCal_::SOutlookGone));
    // An empty EntryID marks an item that was never saved. Only then does it get its IDs and
    // creation time and join the folder's list; a later save just copies the data.
    if (data.EntryID.isEmpty()) {
        platform::TOutlookBackend* backend = FApplication ? FApplication->Backend() : nullptr;
        data.EntryID = backend ? backend->NewEntryID() : QString();
        data.GlobalID = QStringLiteral("040000008200E00074C5B7101A82E008") + data.EntryID;
        data.CreationTime = platform::QDateTimeToDateTime(platform::Clock::CurrentDateTime());
        folder->Items.push_back(FItem);
    }
    // Must follow the assignment of the IDs. Otherwise Close(false) would bring back an empty
    // EntryID, and the next Save would add the item to the folder a second time.
    FItem->Saved = data;
    // The saved copy is already made, so whatever this handler changes stays unsaved until the
    // next Save.
    if (FApplication && FApplication->AfterSaveAppointment)
        FApplication->AfterSaveAppointment(FApplication, this);
}

void TMarletOutlookAppointment::Close(bool SaveChanges)
{
    if (SaveChanges)
        Save();
    else
        FItem->Working = FItem->Saved;
}

void TMarletOutlookAppointment::Delete()
{
    // Called only for its check, so deleting twice raises.
    Data();
    if (std::shared_ptr<platform::TOutlookFolder> folder = FItem->Folder.lock()) {
        auto& items = folder->Items;
        // Removes the item by pointer. An unsaved item is not in the list, and the erase then
        // covers an empty range.
        items.erase(std::remove(items.begin(), items.end(), FItem), items.end());
    }
    // Other wrappers may still hold the item, so it outlives its place in the folder; the flag
    // makes their next access raise.
    FItem->Deleted = true;
}

// Asking for the pattern, even just to read it, sets IsRecurring in the working copy. The pattern
// shares the item but keeps a plain pointer to this wrapper, so its Appointment() is valid only
// while the wrapper lives.
std::unique_ptr<TMarletOutlookRecurrencePattern> TMarletOutlookAppointment::GetRecurrencePattern()
{
    Data().IsRecurring = true;
    return std::make_unique<TMarletOutlookRecurrencePattern>(this, FItem);
}

void TMarletOutlookAppointment::ClearRecurrencePattern()
{
    Data().IsRecurring = false;
    // Patterns handed out earlier read this same structure, so they now show the defaults, such as
    // Interval 1 and NoEndDate true.
    Data().Recurrence = platform::TOutlookRecurrenceData();
}

std::unique_ptr<TMarletOutlookTimezone> TMarletOutlookAppointment::StartTimezone() const
{
    return std::make_unique<TMarletOutlookTimezone>(Data().Start);
}

std::unique_ptr<TMarletOutlookTimezone> TMarletOutlookAppointment::FinishTimezone() const
{
    return std::make_unique<TMarletOutlookTimezone>(Data().End);
}

double TMarletOutlookAppointment::StartUTC() const
{
    return MarletOutlookCal_::ToUtc(Data().Start);
}

// Goes through SetStart, so the finish moves along. To set both ends, set the start first and the
// finish after it.
void TMarletOutlookAppointment::SetStartUTC(double Value)
{
    SetStart(MarletOutlookCal_::FromUtc(Value));
}

double TMarletOutlookAppointment::FinishUTC() const
{
    return MarletOutlookCal_::ToUtc(Data().End);
}

void TMarletOutlookAppointment::SetFinishUTC(double Value)
{
    SetFinish(MarletOutlookCal_::FromUtc(Value));
}

bool TMarletOutlookAppointment::AllDayEvent() const { return Data().AllDayEvent; }
void TMarletOutlookAppointment::SetAllDayEvent(bool Value) { Data().AllDayEvent = Value; }
QString TMarletOutlookAppointment::Body() const { return Data().Body; }
void TMarletOutlookAppointment::SetBody(const QString& Value) { Data().Body = Value; }
QString TMarletOutlookAppointment::Categories() const { return Data().Categories; }
void TMarletOutlookAppointment::SetCategories(const QString& Value) { Data().Categories = Value; }
double TMarletOutlookAppointment::CreationTime() const { return Data().CreationTime; }

int32_t TMarletOutlookAppointment::Duration() const
{
    const platform::TOutlookAppointmentData& d = Data();
    // Day fractions are rarely exact in binary, so the result is rounded, not cut off: 0.0625 day
    // times 1440 is 90 minutes. It is negative when End lies before Start.
    return int32_t(std::llround((d.End - d.Start) * 1440.0));
}

void TMarletOutlookAppointment::SetDuration(int32_t Value)
{
    platform::TOutlookAppointmentData& d = Data();
    // Start stays and End moves: 45 minutes add 0.03125 day.
    d.End = d.Start + double(Value) / 1440.0;
}

double TMarletOutlookAppointment::Finish() const { return Data().End; }
void TMarletOutlookAppointment::SetFinish(double Value) { Data().End = Value; }
QString TMarletOutlookAppointment::GlobalID() const { return Data().GlobalID; }
QString TMarletOutlookAppointment::ID() const { return Data().EntryID; }
bool TMarletOutlookAppointment::IsRecurring() const { return Data().IsRecurring; }
QString TMarletOutlookAppointment::Location() const { return Data().Location; }
void TMarletOutlookAppointment::SetLocation(const QString& Value) { Data().Location = Value; }

// Only two of the four states are reported here, since items hold whole appointments and no single
// occurrences.
TMarletOutlookRecurrenceState TMarletOutlookAppointment::RecurrenceState() const
{
    return Data().IsRecurring ? TMarletOutlookRecurrenceState::orsApptMaster
                              : TMarletOutlookRecurrenceState::orsApptNotRecurring;
}

bool TMarletOutlookAppointment::ReminderSet() const { return Data().ReminderSet; }
void TMarletOutlookAppointment::SetReminderSet(bool Value) { Data().ReminderSet = Value; }

TMarletOutlookSensitivity TMarletOutlookAppointment::Sensitivity() const
{
    // The stored number is a plain integer, so it is limited to the range of the enumeration
    // before the cast: 7 reads as osConfidential, -1 as osNormal.
    return TMarletOutlookSensitivity(std::clamp(Data().Sensitivity, 0, 3));
}

void TMarletOutlookAppointment::SetSensitivity(TMarletOutlookSensitivity Value)
{
    Data().Sensitivity = int32_t(Value);
}

double TMarletOutlookAppointment::Start() const { return Data().Start; }

void TMarletOutlookAppointment::SetStart(double Value)
{
    // Outlook keeps the duration when the start moves.
    platform::TOutlookAppointmentData& d = Data();
    // End has to be computed while Start still holds the old value. With Start 10, End 10.5 and
    // Value 12 this gives 12.5; with the two lines swapped, End would stay at 10.5.
    d.End = Value + (d.End - d.Start);
    d.Start = Value;
}

QString TMarletOutlookAppointment::Subject() const { return Data().Subject; }
void TMarletOutlookAppointment::SetSubject(const QString& Value) { Data().Subject = Value; }

// ---------------------------------------------------------------------------

TMarletOutlookCalendar::TMarletOutlookCalendar(TMarletOutlook* AnApplication,
                                               std::shared_ptr<platform::TOutlookFolder> AFolder)
    : FApplication(AnApplication), FFolder(std::move(AFolder))
{
}

// The folder record outlives its removal as long as a wrapper holds it, so the flag, not the
// pointer, tells whether it still exists.
platform::TOutlookFolder& TMarletOutlookCalendar::Folder() const
{
    if (FFolder->Deleted)
        throw EMarletOutlookError(platform::ResStr(MarletOutlookCal_::SOutlookGone));
    return *FFolder;
}

// The new item is not in the folder's list yet: AppointmentCount stays the same until the first
// Save, and an appointment freed before that leaves no trace.
std::unique_ptr<TMarletOutlookAppointment> TMarletOutlookCalendar::AddAppointment()
{
    Folder();
    auto item = std::make_shared<platform::TOutlookItem>();
    // A weak reference, because the folder owns its items through Items; a strong one would form a
    // cycle that is never freed.
    item->Folder = FFolder;
    return std::make_unique<TMarletOutlookAppointment>(FApplication, std::move(item));
}

void TMarletOutlookCalendar::Delete()
{
    Folder();
    // Only a folder with a living parent has a list to be taken from. FFolder keeps the record
    // alive through the erase.
    if (std::shared_ptr<platform::TOutlookFolder> parent = FFolder->Parent.lock()) {
        auto& folders = parent->Folders;
        folders.erase(std::remove(folders.begin(), folders.end(), FFolder), folders.end());
    }
    FFolder->Deleted = true;
}

int32_t TMarletOutlookCalendar::AppointmentCount() const
{
    return int32_t(Folder().Items.size());
}

// The order is that of the first saves, since Save appends. Each call makes a new wrapper around
// the shared item.
std::unique_ptr<TMarletOutlookAppointment> TMarletOutlookCalendar::GetAppointment(int32_t AIndex) const
{
    const auto& items = Folder().Items;
    if (AIndex < 0 || size_t(AIndex) >= items.size())
        MarletOutlookCal_::RaiseIndex(AIndex);
    return std::make_unique<TMarletOutlookAppointment>(FApplication, items[size_t(AIndex)]);
}

void TMarletOutlookCalendar::RemoveAppointment(int32_t AIndex)
{
    auto& items = Folder().Items;
    if (AIndex < 0 || size_t(AIndex) >= items.size())
        MarletOutlookCal_::RaiseIndex(AIndex);
    // Flagged before the erase, while the index still points at it. Later items then move down by
    // one, so remove several from the highest index to the lowest.
    items[size_t(AIndex)]->Deleted = true;
    items.erase(items.begin() + AIndex);
}

// Wraps one item after another until an ID matches, so the cost grows with the folder. The walking
// cursor is not touched.
std::unique_ptr<TMarletOutlookAppointment> TMarletOutlookCalendar::FindAppointmentByID(const QString& AnID) const
{
    for (int32_t i = 0; i < AppointmentCount(); ++i) {
        std::unique_ptr<TMarletOutlookAppointment> appointment = GetAppointment(i);
        if (appointment->ID() == AnID)
            return appointment;
    }
    return nullptr;
}

std::unique_ptr<TMarletOutlookAppointment> TMarletOutlookCalendar::AppointmentAt(int32_t AIndex)
{
    // The cursor is stored even when it lies outside the list: -1 stands before the first item and
    // the count stands after the last, so a walk can turn round at either end.
    FCursor = AIndex;
    if (AIndex < 0 || AIndex >= AppointmentCount())
        return nullptr;
    return GetAppointment(AIndex);
}

std::unique_ptr<TMarletOutlookAppointment> TMarletOutlookCalendar::GetFirstAppointment()
{
    return AppointmentAt(0);
}

std::unique_ptr<TMarletOutlookAppointment> TMarletOutlookCalendar::GetLastAppointment()
{
    // In an empty folder this asks for -1 and gets nullptr.
    return AppointmentAt(AppointmentCount() - 1);
}

std::unique_ptr<TMarletOutlookAppointment> TMarletOutlookCalendar::GetNextAppointment()
{
    // Capped at the count, so repeated calls at the end do not run further. With 3 items and the
    // cursor at 2, the first call gives nullptr at 3, another stays at 3, and
    // GetPreviousAppointment then returns item 2.
    return AppointmentAt(std::min(FCursor + 1, AppointmentCount()));
}

std::unique_ptr<TMarletOutlookAppointment> TMarletOutlookCalendar::GetPreviousAppointment()
{
    // Stops at -1, which is also the cursor's initial value, so GetNextAppointment on a fresh
    // calendar object starts with item 0.
    return AppointmentAt(std::max(FCursor - 1, -1));
}

QString TMarletOutlookCalendar::Name() const { return Folder().Name; }
// Writes straight to the shared folder record. Folders have no working copy, so there is nothing
// to save or discard.
void TMarletOutlookCalendar::SetName(const QString& Value) { Folder().Name = Value; }
QString TMarletOutlookCalendar::Description() const { return Folder().Description; }
void TMarletOutlookCalendar::SetDescription(const QString& Value) { Folder().Description = Value; }
QString TMarletOutlookCalendar::ID() const { return Folder().EntryID; }
QString TMarletOutlookCalendar::StoreID() const { return Folder().StoreID; }
bool TMarletOutlookCalendar::IncludeRecurrences() const { return Folder().IncludeRecurrences; }
void TMarletOutlookCalendar::SetIncludeRecurrences(bool Value) { Folder().IncludeRecurrences = Value; }

// ---------------------------------------------------------------------------

TMarletOutlook::TMarletOutlook() = default;

// Calendars and appointments keep a plain pointer to this object and use it in Save, so it must
// outlive them.
TMarletOutlook::~TMarletOutlook()
{
    Disconnect();
}

void TMarletOutlook::Connect()
{
    Connect(QString());
}

void TMarletOutlook::Connect(const QString& AUsername)
{
    // A second call does nothing, even with another user name; call Disconnect first to switch.
    if (Connected())
        return;
    try {
        std::shared_ptr<platform::TOutlookBackend> backend = platform::OutlookBackend();
        std::shared_ptr<platform::TOutlookFolder> folder = backend->DefaultCalendar(AUsername);
        // Raised inside the try block so that a missing folder ends in the same failure as a
        // raising backend; the empty message does not reach the caller.
        if (!folder)
            throw EMarletOutlookError(QString());
        // The members are set only after both steps succeeded, so FBackend is present whenever
        // FDefault is.
        FBackend = std::move(backend);
        FDefault = std::move(folder);
    } catch (const std::exception&) {
        FBackend.reset();
        FDefault.reset();
        // This is the base class, so a handler for EMarletOutlookError does not catch a failed
        // Connect.
        throw EMarletException(platform::ResStr(MarletOutlookCal_::SOutlookRegistrationFailed));
    }
}

// May be called when not connected, since resetting an empty pointer does nothing. Wrappers
// already handed out keep their folders and items.
void TMarletOutlook::Disconnect()
{
    FDefault.reset();
    FBackend.reset();
}

// The test for a connection. Methods that use FBackend call this first, because a default folder
// implies a backend.
platform::TOutlookFolder& TMarletOutlook::Default() const
{
    if (!FDefault)
        throw EMarletOutlookError(platform::ResStr(MarletOutlookCal_::SOutlookNotAvailable));
    return *FDefault;
}

int32_t TMarletOutlook::CalendarCount() const
{
    // Counts only the direct subfolders; the default calendar itself and deeper folders are not
    // included.
    return int32_t(Default().Folders.size());
}

std::unique_ptr<TMarletOutlookCalendar> TMarletOutlook::GetCalendar(int32_t AIndex) const
{
    const auto& folders = Default().Folders;
    if (AIndex < 0 || size_t(AIndex) >= folders.size())
        MarletOutlookCal_::RaiseIndex(AIndex);
    // The wrapper needs a non-const application, because Save passes it to the event handlers as
    // Sender.
    return std::make_unique<TMarletOutlookCalendar>(const_cast<TMarletOutlook*>(this), folders[size_t(AIndex)]);
}

std::unique_ptr<TMarletOutlookCalendar> TMarletOutlook::GetCalendarFromID(const QString& AnID,
                                                                         const QString& AStoreID) const
{
    // Raises if not connected, before FBackend is dereferenced below.
    Default();
    return std::make_unique<TMarletOutlookCalendar>(const_cast<TMarletOutlook*>(this),
                                                    FBackend->FolderFromID(AnID, AStoreID));
}

std::unique_ptr<TMarletOutlookCalendar> TMarletOutlook::GetDefaultCalendar() const
{
    Default();
    return std::make_unique<TMarletOutlookCalendar>(const_cast<TMarletOutlook*>(this), FDefault);
}

std::unique_ptr<TMarletOutlookCalendar> TMarletOutlook::AddCalendar()
{
    platform::TOutlookFolder& parent = Default();
    auto folder = std::make_shared<platform::TOutlookFolder>();
    folder->EntryID = FBackend->NewEntryID();
    folder->StoreID = parent.StoreID;
    folder->Name = QStringLiteral("Neuer Kalender");
    // Lets TMarletOutlookCalendar::Delete find the list to remove the folder from. The link is
    // weak because the parent already owns the child.
    folder->Parent = FDefault;
    // Stores a copy of the pointer, so it has to come before the move below, which empties folder.
    // The calendar counts from here on, without a save.
    parent.Folders.push_back(folder);
    return std::make_unique<TMarletOutlookCalendar>(this, std::move(folder));
}

void TMarletOutlook::RemoveCalendar(int32_t AIndex)
{
    auto& folders = Default().Folders;
    if (AIndex < 0 || size_t(AIndex) >= folders.size())
        MarletOutlookCal_::RaiseIndex(AIndex);
    // Wrappers of this calendar raise from now on. The calendars behind it move down by one index.
    folders[size_t(AIndex)]->Deleted = true;
    folders.erase(folders.begin() + AIndex);
}

// The comparison is case-sensitive. Names need not be unique, and the lowest index wins.
std::unique_ptr<TMarletOutlookCalendar> TMarletOutlook::FindCalendarByName(const QString& AName) const
{
    for (int32_t i = 0; i < CalendarCount(); ++i) {
        std::unique_ptr<TMarletOutlookCalendar> calendar = GetCalendar(i);
        if (calendar->Name() == AName)
            return calendar;
    }
    return nullptr;
}

// Works like the appointment walk, but the cursor belongs to the connection object, so all users
// of one TMarletOutlook share a single walk. Disconnect does not reset it; begin with
// GetFirstCalendar or GetLastCalendar.
std::unique_ptr<TMarletOutlookCalendar> TMarletOutlook::CalendarAt(int32_t AIndex)
{
    FCursor = AIndex;
    if (AIndex < 0 || AIndex >= CalendarCount())
        return nullptr;
    return GetCalendar(AIndex);
}

std::unique_ptr<TMarletOutlookCalendar> TMarletOutlook::GetFirstCalendar()
{
    return CalendarAt(0);
}

std::unique_ptr<TMarletOutlookCalendar> TMarletOutlook::GetLastCalendar()
{
    return CalendarAt(CalendarCount() - 1);
}

std::unique_ptr<TMarletOutlookCalendar> TMarletOutlook::GetNextCalendar()
{
    return CalendarAt(std::min(FCursor + 1, CalendarCount()));
}

std::unique_ptr<TMarletOutlookCalendar> TMarletOutlook::GetPreviousCalendar()
{
    return CalendarAt(std::max(FCursor - 1, -1));
}

// ---------------------------------------------------------------------------

namespace MarletOutlookCal_ {
void SetAllChecked(QListWidget* ABox, Qt::CheckState AState)
{
    if (!ABox || ABox->count() == 0)
        return;
    // Holds back repainting so that a long list is drawn once and not after each item. Signals are
    // not blocked: itemChanged still fires for items whose state changes.
    ABox->setUpdatesEnabled(false);
    for (int i = 0; i < ABox->count(); ++i)
        ABox->item(i)->setCheckState(AState);
    ABox->setUpdatesEnabled(true);
}
} // namespace MarletOutlookCal_

void CheckAllItems(QListWidget* ABox)
{
    MarletOutlookCal_::SetAllChecked(ABox, Qt::Checked);
}

void UncheckAllItems(QListWidget* ABox)
{
    MarletOutlookCal_::SetAllChecked(ABox, Qt::Unchecked);
}

int32_t CheckedItemCount(const QListWidget* ABox)
{
    int32_t count = 0;
    // The null test sits in the loop condition, so a missing list counts as 0. Partially checked
    // items are not counted.
    for (int i = 0; ABox && i < ABox->count(); ++i)
        if (ABox->item(i)->checkState() == Qt::Checked)
            ++count;
    return count;
}

// Stops at the first checked item, which makes it cheaper than comparing CheckedItemCount with 0.
// A null or empty list gives false.
bool HasCheckedItem(const QListWidget* ABox)
{
    for (int i = 0; ABox && i < ABox->count(); ++i)
        if (ABox->item(i)->checkState() == Qt::Checked)
            return true;
    return false;
}
