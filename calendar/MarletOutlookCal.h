#pragma once
// The Outlook calendar wrapper: the connection with its calendar folders, a
// folder with its appointments, an appointment. Outlook's object model
// cannot be reached on Linux, so the wrapper speaks to a backend: the
// process-wide one reports Outlook as not available; the in-memory backend
// (tests) keeps folders and appointments as Outlook would. Indexes count
// from 0 everywhere. Every object that an operation returns is new and
// belongs to the caller; freeing a wrapper never deletes the Outlook item.
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/MarletExceptions.h"
#include "platform/TSet.h"

class QListWidget;

// What Outlook reports for a call it refuses (an item that is gone, an
// index out of range).
class EMarletOutlookError : public EMarletException
{
public:
    explicit EMarletOutlookError(const QString& AMessage);
};

enum class TMarletOutlookSensitivity { osNormal, osPersonal, osPrivate, osConfidential };
enum class TMarletOutlookRecurrenceState { orsApptMaster, orsApptNotRecurring, orsApptOccurrence, orsApptException };
// Outlook's weekday flags: Sunday 1, Monday 2, ... Saturday 64.
enum class TMarletOutlookDayOfWeek { odwSunday, odwMonday, odwTuesday, odwWednesday, odwThursday, odwFriday, odwSaturday };
using TMarletOutlookDayOfWeeks = TSet<TMarletOutlookDayOfWeek, uint32_t>;

namespace platform {

struct TOutlookRecurrenceData
{
    uint32_t DayOfMonth = 0;
    uint32_t Duration = 0;
    uint32_t Instance = 0;
    uint32_t Interval = 1;
    uint32_t MonthOfYear = 0;
    uint32_t Occurrences = 0;
    bool NoEndDate = true;
    double StartTime = 0;
    double EndTime = 0;
    double PatternStartDate = 0;
    double PatternEndDate = 0;
    uint32_t DayOfWeekMask = 0;
};

// The state of one appointment as Outlook keeps it.
struct TOutlookAppointmentData
{
    QString EntryID;
    QString GlobalID;
    QString Subject;
    QString Body;
    QString Location;
    QString Categories;
    double Start = 0;
    double End = 0;
    double CreationTime = 0;
    bool AllDayEvent = false;
    bool ReminderSet = true;
    bool IsRecurring = false;
    int32_t Sensitivity = 0;
    TOutlookRecurrenceData Recurrence;
};

struct TOutlookFolder;

// An appointment item: the saved state and the working copy the wrapper
// changes until it saves or closes.
struct TOutlookItem
{
    TOutlookAppointmentData Saved;
    TOutlookAppointmentData Working;
    std::weak_ptr<TOutlookFolder> Folder;
    bool Deleted = false;
};

struct TOutlookFolder
{
    QString EntryID;
    QString StoreID;
    QString Name;
    QString Description;
    bool IncludeRecurrences = false;
    bool Deleted = false;
    std::weak_ptr<TOutlookFolder> Parent;
    std::vector<std::shared_ptr<TOutlookFolder>> Folders;
    std::vector<std::shared_ptr<TOutlookItem>> Items;
};

class TOutlookBackend
{
public:
    virtual ~TOutlookBackend();
    // The default calendar folder of the profile (or of the shared calendar
    // of AUser); raises when Outlook cannot be reached.
    virtual std::shared_ptr<TOutlookFolder> DefaultCalendar(const QString& AUser) = 0;
    // A folder by its EntryID; raises for an id Outlook does not have.
    virtual std::shared_ptr<TOutlookFolder> FolderFromID(const QString& AnID, const QString& AStoreID) = 0;
    // A new EntryID for a saved item or a new folder.
    virtual QString NewEntryID() = 0;
};

// Outlook as not available (this platform).
std::shared_ptr<TOutlookBackend> CreateUnavailableOutlookBackend();

// Folders and appointments in memory, for tests. Connections counts the
// successful attaches.
class TOutlookMemoryBackend : public TOutlookBackend
{
public:
    TOutlookMemoryBackend();
    std::shared_ptr<TOutlookFolder> DefaultCalendar(const QString& AUser) override;
    std::shared_ptr<TOutlookFolder> FolderFromID(const QString& AnID, const QString& AStoreID) override;
    QString NewEntryID() override;

    std::shared_ptr<TOutlookFolder> Root() const { return FRoot; }
    int32_t Connections = 0;
    bool Available = true;

private:
    std::shared_ptr<TOutlookFolder> FRoot;
    int32_t FNextID = 1;
};

// The process-wide backend; the unavailable one when none was set.
std::shared_ptr<TOutlookBackend> OutlookBackend();
void SetOutlookBackend(std::shared_ptr<TOutlookBackend> ABackend);

} // namespace platform

class TMarletOutlook;
class TMarletOutlookAppointment;
class TMarletOutlookCalendar;

class TMarletOutlookObject
{
public:
    virtual ~TMarletOutlookObject() = default;
    // Free slots for the caller.
    void* DataObject = nullptr;
    uint32_t DataTag = 0;
};

// A time zone as Outlook describes it (this machine's zone); read-only.
class TMarletOutlookTimezone : public TMarletOutlookObject
{
public:
    // The zone in force at the local time AnInstant.
    explicit TMarletOutlookTimezone(double AnInstant);
    // Minutes to add to local time for UTC.
    int32_t Bias = 0;
    int32_t StandardBias = 0;
    int32_t DaylightBias = 0;
    double StandardDate = 0;
    double DaylightDate = 0;
    QString ID;
    QString Name;
    QString StandardDesignation;
    QString DaylightDesignation;
};

class TMarletOutlookRecurrencePattern : public TMarletOutlookObject
{
public:
    TMarletOutlookRecurrencePattern(TMarletOutlookAppointment* AnAppointment, std::shared_ptr<platform::TOutlookItem> AnItem);
    TMarletOutlookAppointment* Appointment() const { return FAppointment; }

    uint32_t DayOfMonth() const { return Data().DayOfMonth; }
    void SetDayOfMonth(uint32_t Value) { Data().DayOfMonth = Value; }
    uint32_t Duration() const { return Data().Duration; }
    void SetDuration(uint32_t Value) { Data().Duration = Value; }
    uint32_t Instance() const { return Data().Instance; }
    void SetInstance(uint32_t Value) { Data().Instance = Value; }
    uint32_t Interval() const { return Data().Interval; }
    void SetInterval(uint32_t Value) { Data().Interval = Value; }
    uint32_t MonthOfYear() const { return Data().MonthOfYear; }
    void SetMonthOfYear(uint32_t Value) { Data().MonthOfYear = Value; }
    uint32_t Occurrences() const { return Data().Occurrences; }
    void SetOccurrences(uint32_t Value) { Data().Occurrences = Value; }
    bool NoEndDate() const { return Data().NoEndDate; }
    void SetNoEndDate(bool Value) { Data().NoEndDate = Value; }
    double StartTime() const { return Data().StartTime; }
    void SetStartTime(double Value) { Data().StartTime = Value; }
    double EndTime() const { return Data().EndTime; }
    void SetEndTime(double Value) { Data().EndTime = Value; }
    double PatternStartDate() const { return Data().PatternStartDate; }
    void SetPatternStartDate(double Value) { Data().PatternStartDate = Value; }
    double PatternEndDate() const { return Data().PatternEndDate; }
    void SetPatternEndDate(double Value) { Data().PatternEndDate = Value; }
    // Sent and read as the sum of the weekday flags.
    TMarletOutlookDayOfWeeks DayOfWeekMask() const;
    void SetDayOfWeekMask(TMarletOutlookDayOfWeeks Value);
    uint32_t DayOfWeekMaskValue() const { return Data().DayOfWeekMask; }

private:
    platform::TOutlookRecurrenceData& Data() const;

    TMarletOutlookAppointment* FAppointment;
    std::shared_ptr<platform::TOutlookItem> FItem;
};

class TMarletOutlookAppointment : public TMarletOutlookObject
{
public:
    TMarletOutlookAppointment(TMarletOutlook* AnApplication, std::shared_ptr<platform::TOutlookItem> AnItem);

    TMarletOutlook* Application() const { return FApplication; }

    // BeforeSaveAppointment, Outlook's save, AfterSaveAppointment.
    void Save();
    // Saves (true) or discards (false) the unsaved changes.
    void Close(bool SaveChanges);
    void Delete();
    // The pattern makes the appointment recurring; clearing ends that.
    std::unique_ptr<TMarletOutlookRecurrencePattern> GetRecurrencePattern();
    void ClearRecurrencePattern();
    std::unique_ptr<TMarletOutlookTimezone> StartTimezone() const;
    std::unique_ptr<TMarletOutlookTimezone> FinishTimezone() const;
    // Outlook's UTC forms of Start and Finish.
    double StartUTC() const;
    void SetStartUTC(double Value);
    double FinishUTC() const;
    void SetFinishUTC(double Value);

    bool AllDayEvent() const;
    void SetAllDayEvent(bool Value);
    QString Body() const;
    void SetBody(const QString& Value);
    QString Categories() const;
    void SetCategories(const QString& Value);
    double CreationTime() const;
    // Minutes from Start to Finish.
    int32_t Duration() const;
    void SetDuration(int32_t Value);
    double Finish() const;
    void SetFinish(double Value);
    QString GlobalID() const;
    QString ID() const;
    bool IsRecurring() const;
    QString Location() const;
    void SetLocation(const QString& Value);
    TMarletOutlookRecurrenceState RecurrenceState() const;
    bool ReminderSet() const;
    void SetReminderSet(bool Value);
    TMarletOutlookSensitivity Sensitivity() const;
    void SetSensitivity(TMarletOutlookSensitivity Value);
    double Start() const;
    void SetStart(double Value);
    QString Subject() const;
    void SetSubject(const QString& Value);

private:
    platform::TOutlookAppointmentData& Data() const;

    TMarletOutlook* FApplication;
    std::shared_ptr<platform::TOutlookItem> FItem;
};

class TMarletOutlookCalendar : public TMarletOutlookObject
{
public:
    TMarletOutlookCalendar(TMarletOutlook* AnApplication, std::shared_ptr<platform::TOutlookFolder> AFolder);

    TMarletOutlook* Application() const { return FApplication; }

    // A new appointment of this folder, not saved yet.
    std::unique_ptr<TMarletOutlookAppointment> AddAppointment();
    void Delete();
    int32_t AppointmentCount() const;
    std::unique_ptr<TMarletOutlookAppointment> GetAppointment(int32_t AIndex) const;
    void RemoveAppointment(int32_t AIndex);
    // The first appointment whose ID is AnID exactly; nullptr when none.
    std::unique_ptr<TMarletOutlookAppointment> FindAppointmentByID(const QString& AnID) const;
    // Walking the items: First and Last set the cursor, Next and Previous
    // move it; nullptr past either end.
    std::unique_ptr<TMarletOutlookAppointment> GetFirstAppointment();
    std::unique_ptr<TMarletOutlookAppointment> GetLastAppointment();
    std::unique_ptr<TMarletOutlookAppointment> GetNextAppointment();
    std::unique_ptr<TMarletOutlookAppointment> GetPreviousAppointment();

    QString Name() const;
    void SetName(const QString& Value);
    QString Description() const;
    void SetDescription(const QString& Value);
    QString ID() const;
    QString StoreID() const;
    bool IncludeRecurrences() const;
    void SetIncludeRecurrences(bool Value);

private:
    platform::TOutlookFolder& Folder() const;

    std::unique_ptr<TMarletOutlookAppointment> AppointmentAt(int32_t AIndex);

    TMarletOutlook* FApplication;
    std::shared_ptr<platform::TOutlookFolder> FFolder;
    int32_t FCursor = -1;
};

class TMarletOutlook
{
public:
    using TAppointmentEvent = std::function<void(TMarletOutlook* Sender, TMarletOutlookAppointment* Appointment)>;

    TMarletOutlook();
    ~TMarletOutlook();
    TMarletOutlook(const TMarletOutlook&) = delete;
    TMarletOutlook& operator=(const TMarletOutlook&) = delete;

    TAppointmentEvent BeforeSaveAppointment;
    TAppointmentEvent AfterSaveAppointment;

    // Raises "Outlook registration failed" for every failure.
    void Connect();
    void Connect(const QString& AUsername);
    void Disconnect();
    bool Connected() const { return FDefault != nullptr; }

    int32_t CalendarCount() const;
    std::unique_ptr<TMarletOutlookCalendar> GetCalendar(int32_t AIndex) const;
    std::unique_ptr<TMarletOutlookCalendar> GetCalendarFromID(const QString& AnID, const QString& AStoreID) const;
    std::unique_ptr<TMarletOutlookCalendar> GetDefaultCalendar() const;
    // A new calendar folder below the default one; the caller names it.
    std::unique_ptr<TMarletOutlookCalendar> AddCalendar();
    void RemoveCalendar(int32_t AIndex);
    // The first calendar whose Name is AName exactly; nullptr when none.
    std::unique_ptr<TMarletOutlookCalendar> FindCalendarByName(const QString& AName) const;
    // Walking the calendars below the default one, as for appointments.
    std::unique_ptr<TMarletOutlookCalendar> GetFirstCalendar();
    std::unique_ptr<TMarletOutlookCalendar> GetLastCalendar();
    std::unique_ptr<TMarletOutlookCalendar> GetNextCalendar();
    std::unique_ptr<TMarletOutlookCalendar> GetPreviousCalendar();

    platform::TOutlookBackend* Backend() const { return FBackend.get(); }

private:
    platform::TOutlookFolder& Default() const;
    std::unique_ptr<TMarletOutlookCalendar> CalendarAt(int32_t AIndex);

    int32_t FCursor = -1;
    std::shared_ptr<platform::TOutlookBackend> FBackend;
    std::shared_ptr<platform::TOutlookFolder> FDefault;
};

// The check lists of the synchronisation wizards (checkable list items).
void CheckAllItems(QListWidget* ABox);
void UncheckAllItems(QListWidget* ABox);
int32_t CheckedItemCount(const QListWidget* ABox);
bool HasCheckedItem(const QListWidget* ABox);
