/*
 * Reads and writes Google calendars and their events through the service's v3 REST interface.
 * Every client call builds a path with percent-encoded ids and ends in Request, which sends it
 * with the access token, compares the status and parses the answer; calls that fetch lists get
 * there through ReadPages, which follows the page tokens. Insert and update turn the object into
 * JSON with ToJson and read the answer back into the same object with ReadJson, so it then holds
 * what the service stored. An event's time is either a pair of dates or a pair of date-times, and
 * its setters keep the two apart.
 */
#include "calendar/MarletGoogleCalendar.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonValue>
#include <QUrl>

#include "foundation/MarletJsonHelper.h"
#include "foundation/MarletLogs.h"
#include "foundation/MarletStorage.h"
#include "views/ViewsShell.h"

namespace MarletGoogleCalendar_ {

// The position of a text is the numeric value of its enumerator: ReadEnum casts the index to the
// enum, and the text functions below index with the enum value. Reordering a table or its enum
// alone would silently change what is read and sent.
const char* const StatusTexts[] = {"confirmed", "tentative", "cancelled"};
const char* const TransparencyTexts[] = {"opaque", "transparent"};
const char* const VisibilityTexts[] = {"default", "public", "private", "confidential"};
const char* const RoleTexts[] = {"noRestrictions", "freeBusyReader", "reader", "writer", "owner"};

// An unmatched or missing text leaves the value as it was.
template <class E, size_t N>
void ReadEnum(const QJsonObject& AJson, const char* AKey, const char* const (&ATexts)[N], E& AValue)
{
    const QJsonValue v = AJson.value(QLatin1String(AKey));
    // A missing key gives an undefined value, which is no string either, so both cases end here
    // without touching AValue.
    if (!v.isString())
        return;
    for (size_t i = 0; i < N; ++i)
        if (v.toString() == QLatin1String(ATexts[i])) {
            // The index becomes the value: for "tentative" in StatusTexts, i is 1 and AValue
            // becomes TMarletGoogleEventStatus(1). The comparison is case-sensitive.
            AValue = E(i);
            return;
        }
}

// A missing key, a null and a value of another type all give an empty string, so a caller cannot
// tell them from an empty text.
QString Str(const QJsonObject& AJson, const char* AKey)
{
    const QJsonValue v = AJson.value(QLatin1String(AKey));
    return v.isString() ? v.toString() : QString();
}

// Only a JSON true counts; a missing key, a number or the text "true" gives false.
bool True(const QJsonObject& AJson, const char* AKey)
{
    return AJson.value(QLatin1String(AKey)).toBool(false);
}

// Google writes RFC 3339 times with an offset or "Z"; they are turned into
// local clock time, not taken by position. An unreadable text is empty.
TMarletDateTime ReadDateTime(const QString& AText)
{
    QDateTime t = QDateTime::fromString(AText, Qt::ISODateWithMs);
    if (!t.isValid())
        return TMarletDateTime();
    // A text without offset is parsed as local time already and stays as it is. With "Z" or an
    // offset the clock time shifts: "2024-07-01T08:00:00Z" becomes 10:00 where local time is two
    // hours ahead of UTC.
    if (t.timeSpec() != Qt::LocalTime)
        t = t.toLocalTime();
    return TMarletDateTime(platform::QDateTimeToDateTime(t));
}

TMarletDate ReadDate(const QString& AText)
{
    // Only the first ten characters count, the length of "2024-07-01", so a time after the date
    // would not make it unreadable. A text that is no valid date gives an empty date.
    const QDate d = QDate::fromString(AText.left(10), Qt::ISODate);
    if (!d.isValid())
        return TMarletDate();
    return TMarletDate::Create(uint16_t(d.year()), uint16_t(d.month()), uint16_t(d.day()));
}

// A JSON string with every character below 32 and above 127 as \u (UTF-16
// units, so that characters outside the BMP become surrogate pairs).
void AppendString(QByteArray& AOut, const QString& AText)
{
    AOut += '"';
    for (const QChar c : AText) {
        const char16_t u = c.unicode();
        if (u == '"')
            AOut += "\\\"";
        else if (u == '\\')
            AOut += "\\\\";
        else if (u < 32 || u > 127)
            AOut += "\\u" + QByteArray::number(uint(u), 16).rightJustified(4, '0');
        else
            AOut += char(u);
    }
    AOut += '"';
}

// Writes an object's members in the order they are added.
class TJsonWriter
{
public:
    // Writes the member even when the text is empty; used where the field has to be present, such
    // as an event's status and its start and end.
    void String(const char* AKey, const QString& AValue)
    {
        Key(AKey);
        AppendString(FOut, AValue);
    }
    // Empty texts are left out: a missing field and an empty one mean the
    // same to the service, and read-only ones would be refused or ignored.
    void Text(const char* AKey, const QString& AValue)
    {
        if (!AValue.isEmpty())
            String(AKey, AValue);
    }
    void Bool(const char* AKey, bool AValue)
    {
        Key(AKey);
        FOut += AValue ? "true" : "false";
    }
    void Number(const char* AKey, int32_t AValue)
    {
        Key(AKey);
        FOut += QByteArray::number(AValue);
    }
    // The value is inserted unescaped, so it must be complete JSON already, as Done of another
    // writer returns it. This is how nested objects are built from the inside out.
    void Object(const char* AKey, const QByteArray& AnObject)
    {
        Key(AKey);
        FOut += AnObject;
    }
    // The braces are added only to the returned copy. FOut itself stays without them, which is
    // what lets Key recognise the first member by an empty buffer; a writer without members gives
    // {}.
    QByteArray Done() const { return '{' + FOut + '}'; }

private:
    void Key(const char* AKey)
    {
        // The comma goes in front of each member but the first, so none is left over at the end.
        // Every public writing method must therefore start with Key.
        if (!FOut.isEmpty())
            FOut += ',';
        AppendString(FOut, QLatin1String(AKey));
        FOut += ':';
    }
    QByteArray FOut;
};

// An id or page token as one path segment or query value.
QString Enc(const QString& AValue)
{
    // A slash, an "@" or a "#" in an id would otherwise split the path or end it: "a/b@c" becomes
    // "a%2Fb%40c". The result is plain ASCII, which the toLatin1 in Request relies on.
    return QString::fromLatin1(QUrl::toPercentEncoding(AValue));
}

// Log text for a request about to be sent; Request puts the URL in place of %1. Any verb other
// than the three tested is logged as a delete.
const char* PendingText(const QByteArray& AVerb)
{
    if (AVerb == "GET")
        return "Get pending on %1";
    if (AVerb == "POST")
        return "Post pending on %1";
    if (AVerb == "PUT")
        return "Put pending on %1";
    return "Delete pending on %1";
}

const char* DoneText(const QByteArray& AVerb)
{
    if (AVerb == "GET")
        return "Get successfull.";
    if (AVerb == "POST")
        return "Post was successfull.";
    if (AVerb == "PUT")
        return "Put successfull.";
    return "Delete was successfull.";
}

} // namespace MarletGoogleCalendar_

// The value indexes the table without a range check, so it must be one of the declared
// enumerators; the same holds for the three functions that follow.
QString GoogleEventStatusText(TMarletGoogleEventStatus Value)
{
    return QLatin1String(MarletGoogleCalendar_::StatusTexts[int(Value)]);
}

QString GoogleEventTransparencyText(TMarletGoogleEventTransparency Value)
{
    return QLatin1String(MarletGoogleCalendar_::TransparencyTexts[int(Value)]);
}

QString GoogleEventVisibilityText(TMarletGoogleEventVisibility Value)
{
    return QLatin1String(MarletGoogleCalendar_::VisibilityTexts[int(Value)]);
}

QString GoogleMinAccessRoleText(TMarletGoogleCalendarMinAccessRole Value)
{
    return QLatin1String(MarletGoogleCalendar_::RoleTexts[int(Value)]);
}

QString GoogleCalendarScope()
{
    return QStringLiteral("https://www.googleapis.com/auth/calendar");
}

// ---------------------------------------------------------------------------

TMarletGoogleCalendar::TMarletGoogleCalendar(const QJsonObject& AJson)
{
    ReadJson(AJson);
}

// Overwrites every field read here: a text missing from the answer becomes empty and a missing
// flag false, so nothing of the earlier state of these fields survives.
void TMarletGoogleCalendar::ReadJson(const QJsonObject& AJson)
{
    using namespace MarletGoogleCalendar_;
    FETag = Str(AJson, "etag");
    FID = Str(AJson, "id");
    Summary = Str(AJson, "summary");
    Description = Str(AJson, "description");
    Location = Str(AJson, "location");
    TimeZone = Str(AJson, "timeZone");
    FHidden = True(AJson, "hidden");
    FPrimary = True(AJson, "primary");
    FDeleted = True(AJson, "deleted");
}

// Holds only the four editable texts. The id is not in the body; UpdateCalendar puts it in the
// path. An emptied text is left out, not sent as "".
QByteArray TMarletGoogleCalendar::ToJson() const
{
    MarletGoogleCalendar_::TJsonWriter w;
    w.Text("summary", Summary);
    w.Text("description", Description);
    w.Text("location", Location);
    w.Text("timeZone", TimeZone);
    return w.Done();
}

// Returns the first calendar whose title matches exactly, case included, so with duplicate titles
// the order of the list decides. The list keeps ownership; the pointer is valid only as long as
// its item. Null when none matches.
TMarletGoogleCalendar* TMarletGoogleCalendarList::GetBySummary(const QString& ASummary) const
{
    for (const auto& item : FItems)
        if (item->Summary == ASummary)
            return item.get();
    return nullptr;
}

// ---------------------------------------------------------------------------

TMarletGoogleEvent::TMarletGoogleEvent(const QString& ACalendarId) : FCalendarId(ACalendarId) {}

// The calendar id comes from the caller, since ReadJson does not take it from the event's JSON.
// UpdateEvent and DeleteEvent need it later for the path.
TMarletGoogleEvent::TMarletGoogleEvent(const QString& ACalendarId, const QJsonObject& AJson)
    : FCalendarId(ACalendarId)
{
    ReadJson(AJson);
}

// Switching the kind empties the pair of the other kind, so no stale times remain beside dates or
// the reverse. The pair of the new kind is not filled here.
void TMarletGoogleEvent::SetAllDayEvent(bool Value)
{
    if (Value == FAllDayEvent)
        return;
    FAllDayEvent = Value;
    if (Value) {
        FStartDateTime = TMarletDateTime();
        FEndDateTime = TMarletDateTime();
    } else {
        FStartDate = TMarletDate();
        FEndDate = TMarletDate();
    }
}

void TMarletGoogleEvent::SetStartDate(TMarletDate Value)
{
    if (Value == FStartDate)
        return;
    // Stored before the switch, which is harmless because switching to all-day clears only the
    // date-times. On an event from 10:00 to 11:00, setting the start date empties both times, and
    // the end date stays empty until SetEndDate is called.
    FStartDate = Value;
    SetAllDayEvent(true);
}

void TMarletGoogleEvent::SetEndDate(TMarletDate Value)
{
    if (Value == FEndDate)
        return;
    FEndDate = Value;
    SetAllDayEvent(true);
}

void TMarletGoogleEvent::SetStartDateTime(TMarletDateTime Value)
{
    if (Value == FStartDateTime)
        return;
    // The mirror of the date setters: the switch to a timed event clears both dates and leaves the
    // time just stored.
    FStartDateTime = Value;
    SetAllDayEvent(false);
}

void TMarletGoogleEvent::SetEndDateTime(TMarletDateTime Value)
{
    if (Value == FEndDateTime)
        return;
    FEndDateTime = Value;
    SetAllDayEvent(false);
}

// Missing texts become empty and missing flags false, but status, transparency and visibility keep
// their former value when the answer has none that is known. The calendar id is left alone. The
// fields are set directly and not through the setters, so that start and end can be taken over
// independently.
void TMarletGoogleEvent::ReadJson(const QJsonObject& AJson)
{
    using namespace MarletGoogleCalendar_;
    FETag = Str(AJson, "etag");
    FID = Str(AJson, "id");
    ReadEnum(AJson, "status", StatusTexts, Status);
    HtmlLink = Str(AJson, "htmlLink");
    FCreated = ReadDateTime(Str(AJson, "created"));
    FUpdated = ReadDateTime(Str(AJson, "updated"));
    Summary = Str(AJson, "summary");
    Description = Str(AJson, "description");
    Location = Str(AJson, "location");
    ColorId = Str(AJson, "colorId");
    const QJsonObject start = AJson.value(QLatin1String("start")).toObject();
    const QJsonObject end = AJson.value(QLatin1String("end")).toObject();
    // Google marks an all-day event by "date" and a timed one by "dateTime". The start alone
    // decides FAllDayEvent; with neither key, the kind and the start stay as they were.
    if (start.value(QLatin1String("date")).isString()) {
        FAllDayEvent = true;
        FStartDate = ReadDate(Str(start, "date"));
        FStartDateTime = TMarletDateTime();
    } else if (start.value(QLatin1String("dateTime")).isString()) {
        FAllDayEvent = false;
        FStartDate = TMarletDate();
        FStartDateTime = ReadDateTime(Str(start, "dateTime"));
    }
    if (end.value(QLatin1String("date")).isString()) {
        FEndDate = ReadDate(Str(end, "date"));
        FEndDateTime = TMarletDateTime();
    } else if (end.value(QLatin1String("dateTime")).isString()) {
        FEndDate = TMarletDate();
        FEndDateTime = ReadDateTime(Str(end, "dateTime"));
    }
    EndTimeUnspecified = True(AJson, "endTimeUnspecified");
    ReadEnum(AJson, "transparency", TransparencyTexts, Transparency);
    ReadEnum(AJson, "visibility", VisibilityTexts, Visibility);
    ICalUID = Str(AJson, "iCalUID");
    const QJsonValue sequence = AJson.value(QLatin1String("sequence"));
    // Anything but a number counts as 0, which is also the result for a number with a fraction.
    Sequence = sequence.isDouble() ? int32_t(sequence.toInteger(0)) : 0;
    Locked = True(AJson, "locked");
    // Each missing level turns into an empty object, so an event without this private property
    // simply gets an empty Tag.
    Tag = Str(AJson.value(QLatin1String("extendedProperties"))
                  .toObject()
                  .value(QLatin1String("private"))
                  .toObject(),
              "tesmarTag");
}

// Leaves out the etag, the id, the link and the created and updated times, which are only read.
// The id of an existing event travels in the path instead.
QByteArray TMarletGoogleEvent::ToJson() const
{
    using namespace MarletGoogleCalendar_;
    // Builds the object for one end of the event with exactly one key, chosen by FAllDayEvent:
    // {"date":...} or {"dateTime":...}. Both ends use the same flag and so are always of the same
    // kind.
    const auto when = [this](TMarletDate ADate, TMarletDateTime ADateTime) {
        TJsonWriter w;
        if (FAllDayEvent)
            w.String("date", ADate.ToISO8601());
        else
            w.String("dateTime", ADateTime.ToISO8601(true));
        return w.Done();
    };
    TJsonWriter w;
    w.String("status", GoogleEventStatusText(Status));
    w.Text("summary", Summary);
    w.Text("description", Description);
    w.Text("location", Location);
    w.Text("colorId", ColorId);
    w.Object("start", when(FStartDate, FStartDateTime));
    w.Object("end", when(FEndDate, FEndDateTime));
    w.Bool("endTimeUnspecified", EndTimeUnspecified);
    w.String("transparency", GoogleEventTransparencyText(Transparency));
    w.String("visibility", GoogleEventVisibilityText(Visibility));
    w.Text("iCalUID", ICalUID);
    w.Number("sequence", Sequence);
    w.Bool("locked", Locked);
    // With the tag "x" this adds "extendedProperties":{"private":{"tesmarTag":"x"}}, the same
    // nesting ReadJson looks in. Without a tag the whole member is left out.
    if (!Tag.isEmpty()) {
        TJsonWriter own;
        own.String("tesmarTag", Tag);
        TJsonWriter properties;
        properties.Object("private", own.Done());
        w.Object("extendedProperties", properties.Done());
    }
    return w.Done();
}

// ---------------------------------------------------------------------------

TMarletGoogleCalendarClient::TMarletGoogleCalendarClient() : TMarletGoogleClient({GoogleCalendarScope()}) {}

// The one way to the service. ASuccessStatus is the only status taken as success; any other ends
// in EMarletGoogleServerError, after one retry for 401 and 403. With AWantData the body must parse
// as a JSON object, otherwise EMarletGoogleClientError is thrown; without it the body is ignored
// and an empty object returned.
QJsonObject TMarletGoogleCalendarClient::Request(const QByteArray& AVerb, const QString& APath,
                                                 const QByteArray* ABody, int32_t ASuccessStatus, bool AWantData)
{
    using namespace MarletGoogleCalendar_;
    CheckTokens();
    // The path is already percent-encoded, so it is parsed as encoded; encoding it again would
    // turn "%40" into "%2540". APath begins with a slash and is simply appended to ApiEndpoint.
    const QUrl url = QUrl::fromEncoded(ApiEndpoint.toUtf8() + APath.toLatin1());
    for (int attempt = 0;; ++attempt) {
        LogDebug(QString::fromLatin1(PendingText(AVerb)).arg(url.toString()));
        // Built anew in each round, so that the retry carries the token that GetTokens has renewed
        // and not the refused one.
        QList<QPair<QByteArray, QByteArray>> headers{{"Authorization", "Bearer " + AccessToken().toUtf8()},
                                                     {"Accept", "application/json"}};
        // The pointer decides, not the length: a body that is present but empty, as ClearCalendar
        // passes, still gets the content type.
        if (ABody)
            headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
        const platform::THttpResponse answer = Http()->Send(AVerb, url, headers, ABody ? *ABody : QByteArray());
        if (answer.StatusCode == ASuccessStatus) {
            QJsonObject json;
            if (AWantData && !TMarletJSONObjectHelper::TryParse(QString::fromUtf8(answer.Body), json))
                throw EMarletGoogleClientError(SMarletGoogleNoData());
            LogDebug(QString::fromLatin1(DoneText(AVerb)));
            return json;
        }
        // A refused token can have been revoked or have run out although CheckTokens let it pass,
        // so the first 401 or 403 fetches tokens and repeats the request. The attempt count limits
        // this to one retry; a second refusal is thrown, which keeps the loop from running
        // forever.
        if ((answer.StatusCode == 401 || answer.StatusCode == 403) && attempt == 0) {
            GetTokens();
            continue;
        }
        throw EMarletGoogleServerError(answer.StatusCode, answer.StatusText);
    }
}

// Fetches all pages of a listing into AList; AMake turns one JSON item into the object the list
// takes over. When a later page fails, the exception leaves the items of the earlier pages in the
// list.
template <class TList, class TMake>
bool TMarletGoogleCalendarClient::ReadPages(const QString& APath, TList& AList, TMake AMake)
{
    AList.Clear();
    bool result = false;
    QString token;
    do {
        QString path = APath;
        // Joined with "&", so APath must already contain a query; the callers' maxResults sees to
        // that. The token is encoded because it may hold characters with a meaning in a query.
        if (!token.isEmpty())
            path += QStringLiteral("&pageToken=") + MarletGoogleCalendar_::Enc(token);
        const QJsonObject page = Request("GET", path, nullptr, 200, true);
        // An empty array is a valid page, but an answer without the array is an error. Entries in
        // it that are not objects are skipped.
        const QJsonValue items = page.value(QLatin1String("items"));
        if (!items.isArray())
            throw EMarletGoogleClientError(SMarletGoogleNoData());
        const QJsonArray array = items.toArray();
        for (const QJsonValue& item : array)
            if (item.isObject())
                AList.Add(AMake(item.toObject()));
        result = !array.isEmpty();
        // The last page carries no token; Str then gives an empty text and the loop ends.
        token = MarletGoogleCalendar_::Str(page, "nextPageToken");
    } while (!token.isEmpty());
    return result;
}

bool TMarletGoogleCalendarClient::GetCalendars(TMarletGoogleCalendarList& AList)
{
    QString path = QStringLiteral("/calendar/v3/users/me/calendarList?maxResults=250");
    // The parameter is sent only for a real restriction; without it the service applies none.
    if (MinAccessRole != TMarletGoogleCalendarMinAccessRole::marNoRestrictions)
        path += QStringLiteral("&minAccessRole=") + GoogleMinAccessRoleText(MinAccessRole);
    return ReadPages(path, AList,
                     [](const QJsonObject& AJson) { return std::make_unique<TMarletGoogleCalendar>(AJson); });
}

std::unique_ptr<TMarletGoogleCalendar> TMarletGoogleCalendarClient::GetCalendar(const QString& ACalendarId)
{
    // Asks the user's calendar list, as GetCalendars does, whereas insert, update and delete
    // address the calendar itself under /calendars.
    const QJsonObject json = Request(
        "GET", QStringLiteral("/calendar/v3/users/me/calendarList/") + MarletGoogleCalendar_::Enc(ACalendarId),
        nullptr, 200, true);
    return std::make_unique<TMarletGoogleCalendar>(json);
}

void TMarletGoogleCalendarClient::InsertCalendar(TMarletGoogleCalendar& ACalendar)
{
    // The body is a local because Request takes a pointer to it. If Request throws, ReadJson is
    // not reached and ACalendar stays unchanged; on success it gets the id the service assigned.
    const QByteArray body = ACalendar.ToJson();
    ACalendar.ReadJson(Request("POST", QStringLiteral("/calendar/v3/calendars"), &body, 200, true));
}

void TMarletGoogleCalendarClient::UpdateCalendar(TMarletGoogleCalendar& ACalendar)
{
    // Needs a calendar whose id is already filled by an earlier read or insert, because the id
    // forms the path.
    const QByteArray body = ACalendar.ToJson();
    ACalendar.ReadJson(Request(
        "PUT", QStringLiteral("/calendar/v3/calendars/") + MarletGoogleCalendar_::Enc(ACalendar.ID()), &body, 200,
        true));
}

void TMarletGoogleCalendarClient::DeleteCalendar(const QString& ACalendarId)
{
    // Successful deletion answers 204 without content, so no JSON is asked for; with AWantData
    // true the empty body would raise an error.
    Request("DELETE", QStringLiteral("/calendar/v3/calendars/") + MarletGoogleCalendar_::Enc(ACalendarId), nullptr,
            204, false);
}

void TMarletGoogleCalendarClient::DeleteCalendar(const TMarletGoogleCalendar* ACalendar)
{
    // A null calendar is ignored without a request.
    if (ACalendar)
        DeleteCalendar(ACalendar->ID());
}

void TMarletGoogleCalendarClient::ClearCalendar(const QString& ACalendarId)
{
    // A POST without fields: the empty body is passed by address, so that Request treats it as
    // present.
    const QByteArray empty;
    Request("POST",
            QStringLiteral("/calendar/v3/calendars/") + MarletGoogleCalendar_::Enc(ACalendarId)
                + QStringLiteral("/clear"),
            &empty, 200, false);
}

void TMarletGoogleCalendarClient::ClearCalendar(const TMarletGoogleCalendar* ACalendar)
{
    if (ACalendar)
        ClearCalendar(ACalendar->ID());
}

bool TMarletGoogleCalendarClient::GetEvents(const QString& ACalendarId, TMarletGoogleEventList& AList)
{
    // Without singleEvents a recurring event arrives as one entry and not as its single
    // occurrences; the overload with a time span asks for the occurrences.
    return ReadPages(QStringLiteral("/calendar/v3/calendars/") + MarletGoogleCalendar_::Enc(ACalendarId)
                         + QStringLiteral("/events?maxResults=250"),
                     AList, [&ACalendarId](const QJsonObject& AJson) {
                         // The reference to ACalendarId is enough, since ReadPages calls the
                         // lambda only before it returns. Each event keeps the id of the calendar
                         // it was read from.
                         return std::make_unique<TMarletGoogleEvent>(ACalendarId, AJson);
                     });
}

bool TMarletGoogleCalendarClient::GetEvents(const QString& ACalendarId, TMarletGoogleEventList& AList,
                                            TMarletDateTime ATimeMin, TMarletDateTime ATimeMax)
{
    using MarletGoogleCalendar_::Enc;
    // singleEvents=true makes the service expand recurring events into their occurrences within
    // the span. The times go through Enc because a bare "+" in a query would be read as a space.
    return ReadPages(QStringLiteral("/calendar/v3/calendars/") + Enc(ACalendarId)
                         + QStringLiteral("/events?maxResults=250&singleEvents=true&timeMin=")
                         + Enc(ATimeMin.ToISO8601(true)) + QStringLiteral("&timeMax=") + Enc(ATimeMax.ToISO8601(true)),
                     AList, [&ACalendarId](const QJsonObject& AJson) {
                         return std::make_unique<TMarletGoogleEvent>(ACalendarId, AJson);
                     });
}

bool TMarletGoogleCalendarClient::GetEvents(const TMarletGoogleCalendar& ACalendar, TMarletGoogleEventList& AList)
{
    return GetEvents(ACalendar.ID(), AList);
}

std::unique_ptr<TMarletGoogleEvent> TMarletGoogleCalendarClient::GetEvent(const QString& ACalendarId,
                                                                         const QString& AnEventId)
{
    const QJsonObject json =
        Request("GET",
                QStringLiteral("/calendar/v3/calendars/") + MarletGoogleCalendar_::Enc(ACalendarId)
                    + QStringLiteral("/events/") + MarletGoogleCalendar_::Enc(AnEventId),
                nullptr, 200, true);
    return std::make_unique<TMarletGoogleEvent>(ACalendarId, json);
}

void TMarletGoogleCalendarClient::InsertEvent(TMarletGoogleEvent& AnEvent)
{
    // Goes to the calendar named by the event's own CalendarId. The answer then supplies the id
    // and etag, so the same object can be passed to UpdateEvent or DeleteEvent.
    const QByteArray body = AnEvent.ToJson();
    AnEvent.ReadJson(Request("POST",
                             QStringLiteral("/calendar/v3/calendars/") + MarletGoogleCalendar_::Enc(AnEvent.CalendarId())
                                 + QStringLiteral("/events"),
                             &body, 200, true));
}

void TMarletGoogleCalendarClient::UpdateEvent(TMarletGoogleEvent& AnEvent)
{
    // Both ids must be set, as they form the path. The body is the event as ToJson writes it, not
    // a difference to the stored one; the answer replaces the local fields.
    const QByteArray body = AnEvent.ToJson();
    AnEvent.ReadJson(Request("PUT",
                             QStringLiteral("/calendar/v3/calendars/") + MarletGoogleCalendar_::Enc(AnEvent.CalendarId())
                                 + QStringLiteral("/events/") + MarletGoogleCalendar_::Enc(AnEvent.ID()),
                             &body, 200, true));
}

void TMarletGoogleCalendarClient::DeleteEvent(const QString& ACalendarId, const QString& AnEventId)
{
    Request("DELETE",
            QStringLiteral("/calendar/v3/calendars/") + MarletGoogleCalendar_::Enc(ACalendarId)
                + QStringLiteral("/events/") + MarletGoogleCalendar_::Enc(AnEventId),
            nullptr, 204, false);
}

void TMarletGoogleCalendarClient::DeleteEvent(const TMarletGoogleEvent* AnEvent)
{
    // Null is ignored; otherwise the event supplies both ids itself, which works for events from
    // GetEvents because they were created with their calendar's id.
    if (AnEvent)
        DeleteEvent(AnEvent->CalendarId(), AnEvent->ID());
}

void TMarletGoogleCalendarClient::DeleteAllEvents(const QString& ACalendarId)
{
    // The complete list is read before the first deletion, so deleting cannot disturb the paging.
    TMarletGoogleEventList events;
    if (!GetEvents(ACalendarId, events))
        return;
    // One request per event. A failure throws out of the loop: the events before it are gone,
    // those after it remain.
    for (const auto& event : events)
        DeleteEvent(event.get());
}

void TMarletGoogleCalendarClient::DeleteAllEvents(const TMarletGoogleCalendar* ACalendar)
{
    if (ACalendar)
        DeleteAllEvents(ACalendar->ID());
}

// Loads the general client settings first, then the calendar's own endpoint. Without a storage, or
// with an empty entry, ApiEndpoint keeps its present value. A configured endpoint should not end
// in a slash, since every path begins with one.
void LoadGoogleCalendarSettings(TMarletGoogleCalendarClient& AClient)
{
    LoadGoogleClientSettings(AClient);
    if (TMarletStorage* settings = ShellStorage()) {
        const QString api = settings->ReadString(QStringLiteral("Google"), QStringLiteral("ApiEndpoint"), QString());
        if (!api.isEmpty())
            AClient.ApiEndpoint = api;
    }
}
