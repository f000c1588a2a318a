#pragma once
// Moving calendar data between the open plan and an external calendar
// (Google Calendar, Outlook): the plan entries of a teacher, class or room,
// the plan calendar and additional calendars go out; an external calendar
// comes in as calendar entries. Entries remember their external copy in GID
// (Google) and OID (Outlook), so that a later run finds it again.
//
// Calendars this program makes carry a marker; a calendar of the same name
// without it belongs to the user and is replaced only when OnConfirmReplace
// agrees. Items made from plan entries carry the marker "P" (Google: a
// private extended property; Outlook: the category) and never come back on
// import.
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class TMarletGoogleCalendarClient;
class TMarletGoogleCalendarList;
class TMarletGoogleEvent;
class TMarletOutlook;
class TMarletOutlookAppointment;
class TZETKalender;
class TZETKalenderEintragList;
class TZETKalendereintrag;
class TZETPlan;
class TZETPlaneintrag;
class TZETPlanobjekt;
class TZETZusatzkalender;

// The description of calendars this program makes.
QString SCalSyncOwnCalendarMarker();
// The marker of items made from plan entries.
QString SCalSyncPlaneintragMarker();

class TCustomCalendarSynchronizer
{
public:
    using TNotifyEvent = std::function<void(TCustomCalendarSynchronizer* Sender)>;
    using TProgressEvent = std::function<void(TCustomCalendarSynchronizer* Sender, int32_t Percent)>;
    // Whether a calendar of that name that this program did not make may be
    // replaced; no handler means no.
    using TConfirmEvent = std::function<bool(TCustomCalendarSynchronizer* Sender, const QString& ACalendarName)>;

    TCustomCalendarSynchronizer();
    virtual ~TCustomCalendarSynchronizer();
    TCustomCalendarSynchronizer(const TCustomCalendarSynchronizer&) = delete;
    TCustomCalendarSynchronizer& operator=(const TCustomCalendarSynchronizer&) = delete;

    bool Aborted() const { return FAborted; }
    void Abort() { FAborted = true; }
    QString InfoText;

    TNotifyEvent BeforeConnect;
    TNotifyEvent AfterConnect;
    TNotifyEvent BeforeDisconnect;
    TNotifyEvent AfterDisconnect;
    TNotifyEvent BeforeSynchronize;
    TNotifyEvent AfterSynchronize;
    TProgressEvent OnSynchronize;
    TConfirmEvent OnConfirmReplace;

    virtual void Connect() = 0;
    virtual void Disconnect() = 0;
    // The plan entries of the object over the plan's validity.
    virtual void CreateCalendar(TZETPlanobjekt* Planobjekt, const QString& CalendarName) = 0;
    // The calendar entries (visible for Planobjekt; all without one). An
    // empty name or id makes these operations do nothing at all.
    virtual void CreateCalendar(TZETKalender* Kalender, const QString& CalendarName, TZETPlanobjekt* Planobjekt);
    virtual void CreateCalendar(TZETZusatzkalender* Zusatzkalender, const QString& CalendarName);
    // Entries into an existing external calendar.
    virtual void MergeCalendar(TZETKalender* Kalender, const QString& CalendarID);
    virtual void MergeCalendar(TZETZusatzkalender* Zusatzkalender, const QString& CalendarID);
    // An external calendar into the plan.
    virtual void MergeCalendar(const QString& CalendarID, TZETKalender* Kalender);
    virtual void MergeCalendar(const QString& CalendarID, TZETZusatzkalender* Zusatzkalender);

    // The object's plan entries into the calendar named by its code, and
    // its visible calendar entries into the one named by the code and "*".
    void CreateCalendar(TZETPlanobjekt* Planobjekt);

    static QString GetCalendarName(const TZETPlanobjekt* Planobjekt);
    static QString GetPlaneintragSummary(const TZETPlaneintrag* Planeintrag, const TZETPlanobjekt* Planobjekt);
    static QString GetPlaneintragDescription(const TZETPlaneintrag* Planeintrag);
    static QString GetEintragSummary(const TZETKalendereintrag* Kalendereintrag);
    static QString GetEintragDescription(const TZETKalendereintrag* Kalendereintrag);
    static QString GetEintragLocation(const TZETKalendereintrag* Kalendereintrag);
    static TZETKalendereintrag* FindEintragByGID(const TZETKalenderEintragList* List, const QString& ID);
    static TZETKalendereintrag* FindEintragByOID(const TZETKalenderEintragList* List, const QString& ID);

protected:
    void Fire(const TNotifyEvent& AnEvent);
    void Progress(int32_t APercent);
    // Reports the progress of item AIndex of ACount.
    void ItemDone(int32_t AIndex, int32_t ACount);
    // Whether an existing calendar may go: ours, or the user agreed.
    bool MayReplace(bool IsOurs, const QString& ACalendarName);
    // Runs AWork between BeforeSynchronize and AfterSynchronize (also when
    // it raises).
    void Synchronize(const std::function<void()>& AWork);
    // The additional calendar to its file; a failure shows the module's box.
    static void SaveZusatzkalender(TZETZusatzkalender* AKalender);

    // What each service does for the operations above.
    // Removes the calendar of that name when allowed; false when it stays.
    virtual bool RemoveCalendar(const QString& AName) = 0;
    // A new calendar of that name with the entries (visible for AFilter).
    virtual void ExportEntries(const TZETKalenderEintragList* AList, const QString& AName, TZETPlanobjekt* AFilter) = 0;
    virtual void MergeEntries(const TZETKalenderEintragList* AList, const QString& ACalendarID) = 0;
    // AForAdditional: the target is an additional calendar.
    virtual void ImportEntries(const QString& ACalendarID, TZETKalenderEintragList* AList, const TZETPlan* APlan,
                               bool AForAdditional) = 0;

private:
    bool FAborted = false;
};

class TGoogleCalendarSynchronizer : public TCustomCalendarSynchronizer
{
public:
    TGoogleCalendarSynchronizer();
    ~TGoogleCalendarSynchronizer() override;

    // Set by the creator; not owned.
    TMarletGoogleCalendarClient* GoogleClient = nullptr;
    const TMarletGoogleCalendarList& Calendars() const { return *FCalendars; }

    void Connect() override;
    void Disconnect() override;
    using TCustomCalendarSynchronizer::CreateCalendar;
    void CreateCalendar(TZETPlanobjekt* Planobjekt, const QString& CalendarName) override;

private:
    TMarletGoogleCalendarClient& Client() const;
    QString InsertCalendar(const QString& AName);
    bool RemoveCalendar(const QString& AName) override;
    void ExportEntries(const TZETKalenderEintragList* AList, const QString& AName, TZETPlanobjekt* AFilter) override;
    void MergeEntries(const TZETKalenderEintragList* AList, const QString& ACalendarID) override;
    void ImportEntries(const QString& ACalendarID, TZETKalenderEintragList* AList, const TZETPlan* APlan,
                       bool AForAdditional) override;

    std::unique_ptr<TMarletGoogleCalendarList> FCalendars;
};

class TOutlookCalendarSynchronizer : public TCustomCalendarSynchronizer
{
public:
    TOutlookCalendarSynchronizer();
    ~TOutlookCalendarSynchronizer() override;

    TMarletOutlook* Outlook() const { return FOutlook.get(); }

    void Connect() override;
    void Disconnect() override;
    using TCustomCalendarSynchronizer::CreateCalendar;
    void CreateCalendar(TZETPlanobjekt* Planobjekt, const QString& CalendarName) override;

private:
    bool RemoveCalendar(const QString& AName) override;
    void ExportEntries(const TZETKalenderEintragList* AList, const QString& AName, TZETPlanobjekt* AFilter) override;
    void MergeEntries(const TZETKalenderEintragList* AList, const QString& ACalendarID) override;
    void ImportEntries(const QString& ACalendarID, TZETKalenderEintragList* AList, const TZETPlan* APlan,
                       bool AForAdditional) override;

    std::unique_ptr<TMarletOutlook> FOutlook;
};
