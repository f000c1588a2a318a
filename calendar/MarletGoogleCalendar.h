#pragma once
// A small client of the Google Calendar API version 3 (HTTPS, JSON): the
// calendar-list entry and the event as objects that read themselves from
// and write themselves to JSON, lists that own them, and one method per
// REST call. Every call signs in as needed and renews a refused token once.
#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

#include "calendar/MarletGoogleUtils.h"
#include "foundation/MarletDateTime.h"

enum class TMarletGoogleEventStatus { esConfirmed, esTentative, esCancelled };
enum class TMarletGoogleEventTransparency { etOpaque, etTransparent };
enum class TMarletGoogleEventVisibility { evDefault, evPublic, evPrivate, evConfidential };
enum class TMarletGoogleCalendarMinAccessRole { marNoRestrictions, marFreeBusyReader, marReader, marWriter, marOwner };

// The JSON texts of the values.
QString GoogleEventStatusText(TMarletGoogleEventStatus Value);
QString GoogleEventTransparencyText(TMarletGoogleEventTransparency Value);
QString GoogleEventVisibilityText(TMarletGoogleEventVisibility Value);
QString GoogleMinAccessRoleText(TMarletGoogleCalendarMinAccessRole Value);

class TMarletGoogleCalendar
{
public:
    TMarletGoogleCalendar() = default;
    explicit TMarletGoogleCalendar(const QJsonObject& AJson);

    // "etag", "id", "summary", "description", "location", "timeZone",
    // "hidden", "primary", "deleted"; what is missing reads as empty.
    void ReadJson(const QJsonObject& AJson);
    // "summary", "description", "location" and "timeZone" (empty ones left out).
    QByteArray ToJson() const;

    const QString& ETag() const { return FETag; }
    const QString& ID() const { return FID; }
    bool Hidden() const { return FHidden; }
    bool Primary() const { return FPrimary; }
    bool Deleted() const { return FDeleted; }

    QString Summary;
    QString Description;
    QString Location;
    QString TimeZone;
    QString ColorId;
    QString BackgroundColor;
    QString ForegroundColor;
    QString Tag;
    bool Selected = false;

private:
    QString FETag;
    QString FID;
    bool FHidden = false;
    bool FPrimary = false;
    bool FDeleted = false;
};

class TMarletGoogleEvent
{
public:
    explicit TMarletGoogleEvent(const QString& ACalendarId);
    TMarletGoogleEvent(const QString& ACalendarId, const QJsonObject& AJson);

    void ReadJson(const QJsonObject& AJson);
    // The keys in Google's documented order; read-only fields and empty
    // texts are left out; every character below 32 and above 127
    // as \u.
    QByteArray ToJson() const;

    const QString& CalendarId() const { return FCalendarId; }
    const QString& ID() const { return FID; }
    const QString& ETag() const { return FETag; }
    TMarletDateTime Created() const { return FCreated; }
    TMarletDateTime Updated() const { return FUpdated; }

    // Setting one pair of dates empties the other and sets AllDayEvent.
    bool AllDayEvent() const { return FAllDayEvent; }
    void SetAllDayEvent(bool Value);
    TMarletDate StartDate() const { return FStartDate; }
    void SetStartDate(TMarletDate Value);
    TMarletDate EndDate() const { return FEndDate; }
    void SetEndDate(TMarletDate Value);
    TMarletDateTime StartDateTime() const { return FStartDateTime; }
    void SetStartDateTime(TMarletDateTime Value);
    TMarletDateTime EndDateTime() const { return FEndDateTime; }
    void SetEndDateTime(TMarletDateTime Value);

    QString HtmlLink;
    QString ICalUID;
    QString Summary;
    QString Description;
    QString Location;
    QString ColorId;
    // The caller's marker: kept by the service as a private extended
    // property of the event, so that it comes back on reading.
    QString Tag;
    bool EndTimeUnspecified = false;
    bool Locked = false;
    int32_t Sequence = 0;
    TMarletGoogleEventStatus Status = TMarletGoogleEventStatus::esConfirmed;
    TMarletGoogleEventTransparency Transparency = TMarletGoogleEventTransparency::etOpaque;
    TMarletGoogleEventVisibility Visibility = TMarletGoogleEventVisibility::evDefault;

private:
    QString FCalendarId;
    QString FID;
    QString FETag;
    TMarletDateTime FCreated;
    TMarletDateTime FUpdated;
    bool FAllDayEvent = false;
    TMarletDate FStartDate;
    TMarletDate FEndDate;
    TMarletDateTime FStartDateTime;
    TMarletDateTime FEndDateTime;
};

// A list that owns its items.
template <class T>
class TMarletGoogleOwnedList
{
public:
    int32_t Count() const { return int32_t(FItems.size()); }
    T* Items(int32_t AIndex) const { return FItems[size_t(AIndex)].get(); }
    T* Add(std::unique_ptr<T> AnItem)
    {
        FItems.push_back(std::move(AnItem));
        return FItems.back().get();
    }
    void Clear() { FItems.clear(); }
    // The first item whose ID is AnId exactly; nullptr when none.
    T* GetById(const QString& AnId) const
    {
        for (const auto& item : FItems)
            if (item->ID() == AnId)
                return item.get();
        return nullptr;
    }
    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

protected:
    std::vector<std::unique_ptr<T>> FItems;
};

class TMarletGoogleCalendarList : public TMarletGoogleOwnedList<TMarletGoogleCalendar>
{
public:
    TMarletGoogleCalendar* GetBySummary(const QString& ASummary) const;
};

class TMarletGoogleEventList : public TMarletGoogleOwnedList<TMarletGoogleEvent>
{
};

// The full-access calendar scope.
QString GoogleCalendarScope();

class TMarletGoogleCalendarClient : public TMarletGoogleClient
{
public:
    TMarletGoogleCalendarClient();

    TMarletGoogleCalendarMinAccessRole MinAccessRole = TMarletGoogleCalendarMinAccessRole::marNoRestrictions;
    // The API host (a setting; Google's by default).
    QString ApiEndpoint = QStringLiteral("https://www.googleapis.com");

    // The lists are cleared and filled from every page; true when the last
    // page read held at least one item.
    bool GetCalendars(TMarletGoogleCalendarList& AList);
    std::unique_ptr<TMarletGoogleCalendar> GetCalendar(const QString& ACalendarId);
    void InsertCalendar(TMarletGoogleCalendar& ACalendar);
    void UpdateCalendar(TMarletGoogleCalendar& ACalendar);
    void DeleteCalendar(const QString& ACalendarId);
    void DeleteCalendar(const TMarletGoogleCalendar* ACalendar);
    void ClearCalendar(const QString& ACalendarId);
    void ClearCalendar(const TMarletGoogleCalendar* ACalendar);

    bool GetEvents(const QString& ACalendarId, TMarletGoogleEventList& AList);
    // Recurring events expanded into their occurrences between the times.
    bool GetEvents(const QString& ACalendarId, TMarletGoogleEventList& AList, TMarletDateTime ATimeMin,
                   TMarletDateTime ATimeMax);
    bool GetEvents(const TMarletGoogleCalendar& ACalendar, TMarletGoogleEventList& AList);
    std::unique_ptr<TMarletGoogleEvent> GetEvent(const QString& ACalendarId, const QString& AnEventId);
    void InsertEvent(TMarletGoogleEvent& AnEvent);
    void UpdateEvent(TMarletGoogleEvent& AnEvent);
    void DeleteEvent(const QString& ACalendarId, const QString& AnEventId);
    void DeleteEvent(const TMarletGoogleEvent* AnEvent);
    // Every listed event, in list order; nothing when the listing's last
    // page was empty.
    void DeleteAllEvents(const QString& ACalendarId);
    void DeleteAllEvents(const TMarletGoogleCalendar* ACalendar);

private:
    // One call: sign-in as needed, one renewal after 401 or 403, the answer
    // as a JSON object when AWantData.
    QJsonObject Request(const QByteArray& AVerb, const QString& APath, const QByteArray* ABody,
                        int32_t ASuccessStatus, bool AWantData);
    template <class TList, class TMake>
    bool ReadPages(const QString& APath, TList& AList, TMake AMake);
};

// LoadGoogleClientSettings and the API host ("Google", "ApiEndpoint").
void LoadGoogleCalendarSettings(TMarletGoogleCalendarClient& AClient);
