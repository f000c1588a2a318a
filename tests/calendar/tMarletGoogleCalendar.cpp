/*
 * Runs the Google calendar client against a fake server over HTTPS, and checks the event's JSON
 * reading and the stored settings without one. The fixture starts the fake, points clients at it
 * and plays the browser on a second thread, because GetTokens waits for the redirect that the
 * browser delivers. Tests steer the fake through /_/control and read what it saw from /_/state and
 * /_/requests. Log entries, tokens and codes are gathered along the way, and TearDown searches the
 * entries for those secrets. Results of the browser thread may be read only after JoinBrowser.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QUrlQuery>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "calendar/MarletGoogleCalendar.h"
#include "calendar/MarletGoogleUtils.h"
#include "foundation/MarletLogs.h"
#include "foundation/MarletStorage.h"
#include "platform/Registry.h"
#include "platform/SecretStore.h"
#include "remote/MarletWinInet.h"
#include "tests/calendar/CalendarTestSupport.h"
#include "tests/peers/LoopbackPeers.h"
#include "views/ViewsShell.h"

namespace tMarletGoogleCalendar_ {

struct TEntry
{
    TMarletLogEventType Type;
    QString Text;
    QString Namespace;
};

// Every entry the Google clients write, debug information included.
class TCaptureLog : public TMarletAbstractLog
{
public:
    // Holds bare pointers into the fixture, so the log must leave the log manager before the
    // fixture ends; ClearLogs in TearDown sees to that.
    TCaptureLog(std::mutex* ALock, std::vector<TEntry>* AnEntries)
        : TMarletAbstractLog(true, 0), FLock(ALock), FEntries(AnEntries)
    {
    }
    void AddEntry(TMarletLogEventType EventType, const QString& EventText, const QString& Namespace, double,
                  const QString&) override
    {
        // The browser thread uses an HTTP client of its own while the test thread is signing in,
        // so entries may come from two threads.
        std::lock_guard<std::mutex> guard(*FLock);
        FEntries->push_back({EventType, EventText, Namespace});
    }

private:
    std::mutex* FLock;
    std::vector<TEntry>* FEntries;
};

// The loopback fake of the sign-in, token and calendar endpoints over HTTPS
// (the test CA), a client pointed at it, and a browser that follows the
// authorization page's redirect back to the client's listener.
struct GoogleCalendar : ::testing::Test
{
    std::unique_ptr<peers::LoopbackPeer> Peer;
    QString Base;
    TMarletGoogleCalendarClient Client;
    // Holds one sign-in at a time and must be joined before it is destroyed or assigned again;
    // otherwise the program is terminated.
    std::thread Browser;
    std::atomic<int> BrowserOpened{0};
    // 0 means that no browser has answered yet and -1 that its request threw. The values stay from
    // one sign-in to the next.
    std::atomic<int> AuthorizeStatus{0};
    std::atomic<int> RedirectStatus{0};
    // Not atomic, unlike the numbers above, so it is read only after JoinBrowser.
    QByteArray RedirectPage;
    QUrl LastAuthorizationUrl;
    // Changes the browser's request before it is sent (a tampered challenge).
    std::function<QUrl(const QUrl&)> Tamper;
    std::mutex Lock;
    std::vector<TEntry> Entries;
    // Starts with the client secret that Configure sets; the token callbacks and the browser
    // thread add to it.
    QStringList Secrets{QStringLiteral("test-secret")};

    void SetUp() override
    {
        ASSERT_TRUE(peers::TestCA::Shared().Made());
        TMarletINetSession::SetDefaultCaFile(peers::TestCA::Shared().CaFile());
        Peer = std::make_unique<peers::LoopbackPeer>(QStringLiteral("google_peer.py"),
                                                     peers::TlsArguments(peers::TPeerTls::Valid));
        ASSERT_TRUE(Peer->Started()) << Peer->Errors().toStdString();
        // The port is known only after the start, so Base and the endpoints built from it come
        // after the check above.
        Base = QStringLiteral("https://127.0.0.1:%1").arg(Peer->Port());
        Configure(Client);
        ASSERT_NE(LogManager(), nullptr);
        LogManager()->AddLog(new TCaptureLog(&Lock, &Entries));
        LogManager()->AddNamespace(SMarletGoogleLogNamespace());
    }

    void TearDown() override
    {
        // Comes first, because the thread still writes to the fixture and may add a code to
        // Secrets until it has ended.
        JoinBrowser();
        LogManager()->ClearLogs();
        LogManager()->ClearNamespaces();
        TMarletINetSession::SetDefaultCaFile(QString());
        // No token, code or secret reached the log.
        std::lock_guard<std::mutex> guard(Lock);
        for (const TEntry& entry : Entries)
            for (const QString& secret : Secrets)
                EXPECT_FALSE(entry.Text.contains(secret)) << entry.Text.toStdString();
    }

    // Points a client at the fake and hangs the fixture's callbacks on it. Calling it again
    // restores what a test has changed, such as the browser callback or the timeout. The callbacks
    // capture the fixture, so the client must not be used after it.
    void Configure(TMarletGoogleClient& AClient)
    {
        AClient.SetClientId(QStringLiteral("test-client.apps"));
        AClient.SetClientSecret(QStringLiteral("test-secret"));
        AClient.AuthorizationEndpoint = Base + QStringLiteral("/o/oauth2/v2/auth");
        AClient.TokenEndpoint = Base + QStringLiteral("/oauth2/v4/token");
        AClient.AuthorizationTimeout = 15;
        AClient.OnOpenBrowser = [this](TMarletGoogleClient*, const QUrl& AUrl) { return OpenBrowser(AUrl); };
        AClient.OnNewAccessToken = [this](TMarletGoogleClient*, const QString& AToken) { Secrets << AToken; };
        AClient.OnNewRefreshToken = [this](TMarletGoogleClient*, const QString& AToken) { Secrets << AToken; };
        // The API address exists only in the calendar client; the plain client is used here for
        // sign-ins alone.
        if (auto* calendar = dynamic_cast<TMarletGoogleCalendarClient*>(&AClient))
            calendar->ApiEndpoint = Base;
    }

    // Returns at once and leaves the page to the thread, so that the client can go on to wait for
    // the redirect. Following it here would hold up the very client that has to answer.
    bool OpenBrowser(const QUrl& AUrl)
    {
        // Assigning to a thread that is still joinable would terminate the program.
        JoinBrowser();
        ++BrowserOpened;
        // Keeps the address as the client made it; Tamper changes only the copy that is sent.
        LastAuthorizationUrl = AUrl;
        const QUrl url = Tamper ? Tamper(AUrl) : AUrl;
        // The address is captured by value, since the thread outlives this call.
        Browser = std::thread([this, url] {
            try {
                platform::TGoogleHttpClient http(QStringLiteral("Browser"));
                const platform::THttpResponse page = http.Send("GET", url, {}, {});
                AuthorizeStatus = page.StatusCode;
                // The redirect comes back as a plain 302 and is followed by hand, which lets the
                // tests check the page's status and the listener's status separately.
                if (page.StatusCode == 302) {
                    const QUrlQuery code(QUrl(page.Location).query());
                    // Noted before the redirect is followed, so the code is in the list before the
                    // client receives it.
                    Secrets << code.queryItemValue(QStringLiteral("code"));
                    const platform::THttpResponse back = http.Send("GET", QUrl(page.Location), {}, {});
                    RedirectPage = back.Body;
                    RedirectStatus = back.StatusCode;
                }
            } catch (const std::exception&) {
                // An exception that left the thread function would end the whole program, so it
                // becomes a status instead.
                AuthorizeStatus = -1;
            }
        });
        return true;
    }

    void JoinBrowser()
    {
        // False when no browser was started or it was already joined, so tests may join and
        // TearDown may join again.
        if (Browser.joinable())
            Browser.join();
    }

    platform::THttpResponse Admin(const QByteArray& AVerb, const QString& APath, const QByteArray& ABody = {})
    {
        platform::TGoogleHttpClient http(QStringLiteral("Test"));
        return http.Send(AVerb, QUrl(Base + APath), {{"Content-Type", "application/json"}}, ABody);
    }
    void Control(const QJsonObject& AnOrder)
    {
        // An ASSERT leaves only the function it stands in: the test is marked as failed but runs
        // on after this helper.
        ASSERT_EQ(Admin("POST", QStringLiteral("/_/control"), QJsonDocument(AnOrder).toJson()).StatusCode, 200);
    }
    QJsonObject State() { return QJsonDocument::fromJson(Admin("GET", QStringLiteral("/_/state")).Body).object(); }
    // The API requests the fake received, in order (method and raw path).
    QJsonArray Requests()
    {
        QJsonArray api;
        // Leaves out the sign-in, the token requests and the test's own calls below /_/.
        for (const QJsonValue& r : QJsonDocument::fromJson(Admin("GET", QStringLiteral("/_/requests")).Body).array())
            if (r.toObject().value(QStringLiteral("path")).toString().startsWith(QStringLiteral("/calendar/v3/")))
                api.append(r);
        return api;
    }
    // The grant types in the order they were asked for. A refused exchange is listed too, which
    // lets tests count attempts.
    QStringList TokenRequests()
    {
        QStringList grants;
        for (const QJsonValue& v : State().value(QStringLiteral("token_requests")).toArray())
            grants << v.toString();
        return grants;
    }
    // Compares the whole text and the namespace, so a part of a message does not count.
    bool Logged(const QString& AText)
    {
        std::lock_guard<std::mutex> guard(Lock);
        for (const TEntry& entry : Entries)
            if (entry.Text == AText && entry.Namespace == SMarletGoogleLogNamespace())
                return true;
        return false;
    }
};

using calendartest::MessageOf;

// Turns a fixed instant into the local date number that the client uses, so the expected values
// hold in whatever time zone the tests run.
double Local(const QDateTime& AnInstant)
{
    return platform::QDateTimeToDateTime(AnInstant.toLocalTime());
}

// Takes the three ways to a token in turn: through the browser, with a kept refresh token, and
// through the browser again after that token was refused.
TEST_F(GoogleCalendar, SignInWithPkceAndLoopbackRedirectThenRefreshToken)
{
    Client.GetTokens();
    // GetTokens may return while the thread is still reading the closing page, so the results
    // below need the join.
    JoinBrowser();
    EXPECT_EQ(BrowserOpened, 1);
    EXPECT_EQ(AuthorizeStatus, 302);
    EXPECT_EQ(RedirectStatus, 200);
    EXPECT_TRUE(RedirectPage.contains("Die Anmeldung ist abgeschlossen"));
    EXPECT_FALSE(Client.AccessToken().isEmpty());
    EXPECT_FALSE(Client.RefreshToken().isEmpty());
    // The fake trades the code only for the verifier of the S256 challenge
    // and the redirect address the code was given for.
    EXPECT_EQ(TokenRequests(), QStringList{QStringLiteral("authorization_code")});
    const QUrlQuery asked(LastAuthorizationUrl.query());
    EXPECT_EQ(asked.queryItemValue(QStringLiteral("scope"), QUrl::FullyDecoded), GoogleCalendarScope());
    EXPECT_EQ(asked.queryItemValue(QStringLiteral("code_challenge_method")), QStringLiteral("S256"));
    EXPECT_TRUE(asked.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded)
                    .startsWith(QStringLiteral("http://127.0.0.1:")));
    EXPECT_TRUE(Logged(QStringLiteral("Post pending on %1").arg(Client.TokenEndpoint)));
    EXPECT_TRUE(Logged(QStringLiteral("Post was successfull.")));

    // A kept refresh token gives a new access token without the browser.
    TMarletGoogleCalendarClient later;
    Configure(later);
    later.SetRefreshToken(Client.RefreshToken());
    later.GetTokens();
    // The count is still 1 from the first sign-in, which shows that the refresh token was enough.
    EXPECT_EQ(BrowserOpened, 1);
    EXPECT_FALSE(later.AccessToken().isEmpty());
    EXPECT_NE(later.AccessToken(), Client.AccessToken());
    EXPECT_EQ(later.RefreshToken(), Client.RefreshToken());

    // A refused refresh token is dropped and the user signs in again.
    TMarletGoogleClient refused({QStringLiteral("scope-a"), QStringLiteral("scope-b")});
    Configure(refused);
    refused.SetRefreshToken(QStringLiteral("rt-unknown"));
    refused.GetTokens();
    JoinBrowser();
    // The refused token cost one more browser sign-in: 1 became 2.
    EXPECT_EQ(BrowserOpened, 2);
    EXPECT_NE(refused.RefreshToken(), QStringLiteral("rt-unknown"));
    // Several scopes go into the page's address separated by one blank.
    EXPECT_EQ(QUrlQuery(LastAuthorizationUrl.query()).queryItemValue(QStringLiteral("scope"), QUrl::FullyDecoded),
              QStringLiteral("scope-a scope-b"));
}

TEST_F(GoogleCalendar, FailedSignInsGiveTheirErrors)
{
    // A challenge that does not belong to the verifier: the fake refuses the code.
    Tamper = [](const QUrl& AUrl) {
        QUrlQuery q(AUrl.query());
        q.removeQueryItem(QStringLiteral("code_challenge"));
        // A SHA-256 value of 32 bytes takes 43 characters in unpadded base64url. The false
        // challenge has the right form and fails only because the verifier does not match it.
        q.addQueryItem(QStringLiteral("code_challenge"), QString(43, QLatin1Char('A')));
        QUrl url = AUrl;
        url.setQuery(q);
        return url;
    };
    // The browser part succeeds here; the error comes from the token endpoint when the code is
    // exchanged.
    EXPECT_EQ(MessageOf<EMarletGoogleServerError>([&] { Client.GetTokens(); }),
              QStringLiteral("[Server error] Bad Request"));
    EXPECT_TRUE(Client.AccessToken().isEmpty());

    // A request with a foreign state is no answer: the sign-in waits on
    // and ends without a code.
    Tamper = [](const QUrl& AUrl) {
        QUrlQuery q(AUrl.query());
        q.removeQueryItem(QStringLiteral("state"));
        q.addQueryItem(QStringLiteral("state"), QStringLiteral("forged"));
        QUrl url = AUrl;
        url.setQuery(q);
        return url;
    };
    // The forged answer does not end the wait, so a short limit keeps the test quick.
    Client.AuthorizationTimeout = 2;
    EXPECT_EQ(MessageOf<EMarletGoogleClientError>([&] { Client.GetTokens(); }),
              QStringLiteral("Object posted but no data back."));
    JoinBrowser();
    // The listener turned the forged request away with 400 and gave the client no code.
    EXPECT_EQ(RedirectStatus, 400);
    EXPECT_TRUE(Client.AccessToken().isEmpty());
    EXPECT_TRUE(Client.RefreshToken().isEmpty());

    // No browser: nothing is asked of the token endpoint.
    Tamper = nullptr;
    Client.OnOpenBrowser = [](TMarletGoogleClient*, const QUrl&) { return false; };
    EXPECT_NE(MessageOf<EMarletGoogleClientError>([&] { Client.GetTokens(); }), QStringLiteral("<nothing raised>"));
    // The one request is the refused exchange of the first step; neither the foreign state nor the
    // missing browser led to another.
    EXPECT_EQ(TokenRequests().size(), 1);

    // An exchange without a refresh token: "Error Message", the access token set.
    Configure(Client);
    // Configure has put back the browser callback and the timeout that the steps before had
    // changed.
    Control({{QStringLiteral("no_refresh_token"), true}});
    EXPECT_EQ(MessageOf<EMarletGoogleClientError>([&] { Client.GetTokens(); }), QStringLiteral("Error Message"));
    // The exchange raised an error, yet the access token it brought is kept.
    EXPECT_FALSE(Client.AccessToken().isEmpty());

    // Plain http is taken for loopback only.
    TMarletGoogleClient outside({GoogleCalendarScope()});
    // The host is not loopback, so the address is refused for its scheme and the error names
    // https.
    outside.TokenEndpoint = QStringLiteral("http://calendar.example.invalid/token");
    outside.SetRefreshToken(QStringLiteral("rt"));
    EXPECT_TRUE(MessageOf<EMarletGoogleClientError>([&] { outside.GetTokens(); }).contains(QStringLiteral("https")));
}

TEST_F(GoogleCalendar, EventsArriveOverAllPages)
{
    // With 251 events the fake needs pages of 100, 100 and 51, although the client asks for up to
    // 250 at once.
    Control({{QStringLiteral("seed"), QJsonArray{QStringLiteral("primary@example.test"), 251}}});
    TMarletGoogleEventList events;
    EXPECT_TRUE(Client.GetEvents(QStringLiteral("primary@example.test"), events));
    ASSERT_EQ(events.Count(), 251);
    EXPECT_EQ(events.Items(0)->Summary, QStringLiteral("Termin 1"));
    // The fake numbers its events from 1 and the list from 0, so index 250 is the last event of
    // the third page.
    EXPECT_EQ(events.Items(250)->Summary, QStringLiteral("Termin 251"));
    EXPECT_EQ(events.Items(250)->CalendarId(), QStringLiteral("primary@example.test"));
    // "+01:00" is read as that instant in local time.
    EXPECT_DOUBLE_EQ(events.Items(7)->StartDateTime().Value(),
                     Local(QDateTime(QDate(2026, 3, 2), QTime(8, 0), QTimeZone(3600))));
    EXPECT_FALSE(events.Items(7)->AllDayEvent());
    EXPECT_NE(events.GetById(events.Items(42)->ID()), nullptr);
    EXPECT_EQ(events.GetById(QStringLiteral("gibt-es-nicht")), nullptr);

    // Three pages (the fake's page is 100 items), the later ones by token.
    const QJsonArray requests = Requests();
    ASSERT_EQ(requests.size(), 3);
    const auto path = [&](int i) { return requests[i].toObject().value(QStringLiteral("path")).toString(); };
    // The @ of the calendar id is escaped as %40 in the path.
    EXPECT_EQ(path(0), QStringLiteral("/calendar/v3/calendars/primary%40example.test/events?maxResults=250"));
    EXPECT_EQ(path(1), path(0) + QStringLiteral("&pageToken=p100"));
    EXPECT_EQ(path(2), path(0) + QStringLiteral("&pageToken=p200"));
    // The test never called GetTokens, so GetEvents obtained the token itself before its first
    // request.
    for (const QJsonValue& r : requests)
        EXPECT_TRUE(r.toObject()
                        .value(QStringLiteral("headers"))
                        .toObject()
                        .value(QStringLiteral("Authorization"))
                        .toString()
                        .startsWith(QStringLiteral("Bearer ")));
    EXPECT_TRUE(Logged(QStringLiteral("Get successfull.")));

    TMarletGoogleCalendarList calendars;
    Client.MinAccessRole = TMarletGoogleCalendarMinAccessRole::marOwner;
    EXPECT_TRUE(Client.GetCalendars(calendars));
    EXPECT_EQ(calendars.Count(), 2);
    // The role set above adds its own parameter to the query.
    EXPECT_TRUE(Requests().last().toObject()[QStringLiteral("path")].toString().endsWith(
        QStringLiteral("calendarList?maxResults=250&minAccessRole=owner")));
    const TMarletGoogleCalendar* klasse = calendars.GetBySummary(QStringLiteral("Klasse 5a/b"));
    ASSERT_NE(klasse, nullptr);
    EXPECT_EQ(klasse->ID(), QStringLiteral("klasse#5a@group.example.test"));
    EXPECT_EQ(klasse->TimeZone, QStringLiteral("Europe/Berlin"));
    // The lookup is case-sensitive: "klasse" does not find "Klasse".
    EXPECT_EQ(calendars.GetBySummary(QStringLiteral("klasse 5a/b")), nullptr);

    // A last page that comes empty: false, although the list is full, and
    // deleting all events then deletes nothing.
    Control({{QStringLiteral("seed"), QJsonArray{QStringLiteral("voll@example.test"), 100}},
             {QStringLiteral("empty_last_page"), true}});
    EXPECT_FALSE(Client.GetEvents(QStringLiteral("voll@example.test"), events));
    // The list held 251 events before this call, so GetEvents empties it first instead of adding
    // to it.
    EXPECT_EQ(events.Count(), 100);
    Client.DeleteAllEvents(QStringLiteral("voll@example.test"));
    EXPECT_EQ(State()[QStringLiteral("calendars")][QStringLiteral("voll@example.test")][QStringLiteral("events")]
                  .toArray()
                  .size(),
              100);
}

TEST_F(GoogleCalendar, IdsReachTheFakeIntactAndEventsGoThereAndBack)
{
    // The # in this id would begin a fragment and cut the path short if it were sent unescaped;
    // the @ has to be escaped as well.
    const QString id = QStringLiteral("klasse#5a@group.example.test");
    TMarletGoogleEvent event(id);
    event.Summary = QStringLiteral("Prüfung \"Deutsch\"\n2. Stunde");
    event.SetStartDate(TMarletDate::Create(2026, 3, 2));
    // The end date of an all-day event is exclusive: a single day, 2 March, ends on 3 March.
    event.SetEndDate(TMarletDate::Create(2026, 3, 3));
    Client.InsertEvent(event);
    // The server's reply is read back into the same object, which is how it gets its id, link and
    // creation time.
    EXPECT_FALSE(event.ID().isEmpty());
    EXPECT_FALSE(event.HtmlLink.isEmpty());
    EXPECT_DOUBLE_EQ(event.Created().Value(), Local(QDateTime(QDate(2026, 12, 17), QTime(10, 0), QTimeZone::utc())));
    EXPECT_TRUE(event.AllDayEvent());
    EXPECT_EQ(event.StartDate(), TMarletDate::Create(2026, 3, 2));
    EXPECT_EQ(event.Summary, QStringLiteral("Prüfung \"Deutsch\"\n2. Stunde"));

    // The body: keys in order, no read-only or empty fields,
    // everything outside printable ASCII as \u.
    const QJsonObject posted = Requests().last().toObject();
    // # has become %23 and @ has become %40.
    EXPECT_EQ(posted[QStringLiteral("path")].toString(),
              QStringLiteral("/calendar/v3/calendars/klasse%235a%40group.example.test/events"));
    EXPECT_EQ(posted[QStringLiteral("body")].toString(),
              QStringLiteral("{\"status\":\"confirmed\",\"summary\":\"Pr\\u00fcfung \\\"Deutsch\\\"\\u000a2. Stunde\","
                             "\"start\":{\"date\":\"2026-03-02\"},\"end\":{\"date\":\"2026-03-03\"},"
                             "\"endTimeUnspecified\":false,\"transparency\":\"opaque\",\"visibility\":\"default\","
                             "\"sequence\":0,\"locked\":false}"));

    // A timed update with the local offset, and the event read back.
    const TMarletDateTime start = TMarletDateTime::Create(2026, 3, 2, 8, 0, 0, 0);
    event.SetStartDateTime(start);
    event.SetEndDateTime(TMarletDateTime::Create(2026, 3, 2, 8, 45, 0, 0));
    event.Visibility = TMarletGoogleEventVisibility::evPrivate;
    event.Sequence = 3;
    event.ColorId = QStringLiteral("5");
    event.Tag = QStringLiteral("P");
    EXPECT_FALSE(event.AllDayEvent());
    // Setting a time has removed the date, so start and end hold either dates or times.
    EXPECT_TRUE(event.StartDate().IsEmpty());
    Client.UpdateEvent(event);
    const std::unique_ptr<TMarletGoogleEvent> back = Client.GetEvent(id, event.ID());
    EXPECT_EQ(back->CalendarId(), id);
    EXPECT_FALSE(back->AllDayEvent());
    // The time went out with the local offset and was turned back into local time, so it is the
    // same number again.
    EXPECT_DOUBLE_EQ(back->StartDateTime().Value(), start.Value());
    EXPECT_EQ(back->Visibility, TMarletGoogleEventVisibility::evPrivate);
    EXPECT_EQ(back->Sequence, 3);
    EXPECT_EQ(back->ColorId, QStringLiteral("5"));
    // The tag travels as a private extended property.
    EXPECT_EQ(back->Tag, QStringLiteral("P"));
    EXPECT_EQ(back->ETag(), QStringLiteral("\"5\""));

    // The fake decoded every id it was named exactly as it was given.
    const QJsonArray named = State()[QStringLiteral("named_ids")].toArray();
    EXPECT_TRUE(named.contains(id));
    EXPECT_TRUE(named.contains(event.ID()));
    const std::unique_ptr<TMarletGoogleCalendar> calendar = Client.GetCalendar(id);
    EXPECT_EQ(calendar->Summary, QStringLiteral("Klasse 5a/b"));

    // A null event or calendar is accepted and deletes nothing.
    Client.DeleteEvent(nullptr);
    // The cast picks the overload that takes a calendar pointer.
    Client.DeleteCalendar(static_cast<const TMarletGoogleCalendar*>(nullptr));
    // The event read back knows its calendar and its id, so it can be deleted without naming
    // either.
    Client.DeleteEvent(back.get());
    EXPECT_TRUE(Logged(QStringLiteral("Delete was successfull.")));
    EXPECT_TRUE(State()[QStringLiteral("calendars")][id][QStringLiteral("events")].toArray().isEmpty());

    // A new calendar gets its id; deleting it removes it.
    TMarletGoogleCalendar created;
    created.Summary = QStringLiteral("Lehrer MÜ");
    Client.InsertCalendar(created);
    EXPECT_TRUE(created.ID().endsWith(QStringLiteral("@group.example.test")));
    created.Description = QStringLiteral("Stundenplan");
    Client.UpdateCalendar(created);
    // The update also reads the reply into the object, so this is the description the server
    // returned.
    EXPECT_EQ(created.Description, QStringLiteral("Stundenplan"));
    Client.DeleteCalendar(&created);
    EXPECT_FALSE(State()[QStringLiteral("calendars")].toObject().contains(created.ID()));
}

// Checks which errors the client mends itself: a first 401 is answered with a renewal and one more
// try, while a second 401, a 500 and unreadable data reach the caller.
TEST_F(GoogleCalendar, RefusedTokenIsRenewedOnceAndServerErrorsAreRaised)
{
    Client.GetTokens();
    JoinBrowser();
    // Kept for the comparison after the renewal.
    const QString first = Client.AccessToken();
    TMarletGoogleCalendarList calendars;

    // The access token expired: one 401, a renewal by the refresh token,
    // the call repeated.
    Control({{QStringLiteral("expire"), true}});
    EXPECT_TRUE(Client.GetCalendars(calendars));
    EXPECT_EQ(calendars.Count(), 2);
    EXPECT_NE(Client.AccessToken(), first);
    // One grant from the sign-in and one from the renewal; the browser was not needed again.
    EXPECT_EQ(TokenRequests(), (QStringList{QStringLiteral("authorization_code"), QStringLiteral("refresh_token")}));
    EXPECT_EQ(BrowserOpened, 1);

    // Refused again after the renewal.
    Control({{QStringLiteral("refuse"), 2}});
    // The fake refuses two requests: the first try and the one repeated with the new token. The
    // second 401 is raised, so the client does not renew in a loop.
    try {
        Client.GetCalendars(calendars);
        ADD_FAILURE() << "no error";
    } catch (const EMarletGoogleServerError& e) {
        EXPECT_EQ(e.StatusCode(), 401);
        EXPECT_EQ(e.Message(), QStringLiteral("[Server error] Unauthorized"));
    }
    EXPECT_TRUE(Logged(QStringLiteral("Unauthorized")));

    Control({{QStringLiteral("fail"), QJsonArray{500, 1}}});
    EXPECT_EQ(MessageOf<EMarletGoogleServerError>([&] { Client.GetCalendars(calendars); }),
              QStringLiteral("[Server error] Internal Server Error"));
    Control({{QStringLiteral("malformed"), 1}});
    TMarletGoogleEventList events;
    // The fake answers with damaged data, which counts as a client error, unlike the 500 before
    // it.
    EXPECT_EQ(MessageOf<EMarletGoogleClientError>([&] { Client.GetEvents(QStringLiteral("primary@example.test"), events); }),
              QStringLiteral("Object posted but no data back."));
    // The next call works again.
    EXPECT_TRUE(Client.GetCalendars(calendars));
}

// Without a peer: the event's date rules and its JSON reading.
TEST(GoogleEvent, DatePairsStayConsistentAndJsonReads)
{
    TMarletGoogleEvent event(QStringLiteral("c"));
    event.SetStartDateTime(TMarletDateTime::Create(2026, 3, 2, 8, 0, 0, 0));
    EXPECT_FALSE(event.AllDayEvent());
    // A date for the end makes the whole event all-day, so the start loses its time as well.
    event.SetEndDate(TMarletDate::Create(2026, 3, 3));
    EXPECT_TRUE(event.AllDayEvent());
    EXPECT_TRUE(event.StartDateTime().IsEmpty());
    event.SetAllDayEvent(true); // the same value changes nothing
    EXPECT_EQ(event.EndDate(), TMarletDate::Create(2026, 3, 3));
    // Switching to a timed event drops the dates.
    event.SetAllDayEvent(false);
    EXPECT_TRUE(event.EndDate().IsEmpty());

    // Set beforehand to show that the unknown text "Cancelled", with its capital C, leaves the
    // status alone.
    event.Status = TMarletGoogleEventStatus::esTentative;
    event.ReadJson(QJsonDocument::fromJson(R"({"status":"Cancelled","start":{"date":"2026-05-01"},
        "end":{"date":"2026-05-02"},"sequence":2,"locked":true,"visibility":"confidential","transparency":"x",
        "summary":7})")
                       .object());
    EXPECT_EQ(event.Status, TMarletGoogleEventStatus::esTentative); // texts compare exactly
    EXPECT_TRUE(event.AllDayEvent());
    EXPECT_EQ(event.StartDate(), TMarletDate::Create(2026, 5, 1));
    EXPECT_TRUE(event.StartDateTime().IsEmpty());
    EXPECT_EQ(event.Sequence, 2);
    EXPECT_TRUE(event.Locked);
    EXPECT_EQ(event.Visibility, TMarletGoogleEventVisibility::evConfidential);
    // "x" names no known value, so the transparency is still opaque.
    EXPECT_EQ(event.Transparency, TMarletGoogleEventTransparency::etOpaque);
    // The summary was the number 7, not a text, and is read as empty.
    EXPECT_TRUE(event.Summary.isEmpty());

    // Neither date nor time: the dates stay; a damaged time reads as empty.
    event.ReadJson(QJsonDocument::fromJson(R"({"end":{"dateTime":"morgen"}})").object());
    // The JSON had no "start", so that date is kept, while the "end" it did have replaced the old
    // end date.
    EXPECT_EQ(event.StartDate(), TMarletDate::Create(2026, 5, 1));
    EXPECT_TRUE(event.EndDateTime().IsEmpty());
    EXPECT_TRUE(event.EndDate().IsEmpty());
}

// The refresh token goes to the secret store, the settings hold only its
// stand-in; the credentials and endpoints come from the settings.
TEST(GoogleSettings, RefreshTokenIsKeptProtectedAndSettingsAreRead)
{
    QTemporaryDir folder;
    // Sends the storage's registry access to a temporary folder instead of the user's settings.
    platform::SetRegistryFolder(platform::RegistryScope::CurrentUser, folder.filePath(QStringLiteral("reg")));
    TMarletStorage storage;
    storage.SetStoragePath(QStringLiteral("Korbel Systems\\Tesmar 6\\Ondo"));
    storage.SetActive(true);
    // The shell now hands out a storage that lives only in this test, so the link is removed at
    // the end.
    ViewsShell().Storage = [&storage] { return &storage; };
    platform::SetSecretStore(platform::CreateFileSecretStore(folder.filePath(QStringLiteral("keys/o.key"))));

    EXPECT_TRUE(StoreGoogleRefreshToken(QStringLiteral("1//geheim")));
    const QString kept = storage.ReadString(QStringLiteral("Google"), QStringLiteral("RefreshToken"), QString());
    // What lies in the settings must be recognisable as protected, and the token's text must not
    // appear in it.
    EXPECT_TRUE(platform::IsProtectedSecret(kept));
    EXPECT_FALSE(kept.contains(QStringLiteral("geheim")));
    EXPECT_EQ(LoadGoogleRefreshToken(), QStringLiteral("1//geheim"));
    // A value in the clear (older settings) is not taken.
    storage.WriteString(QStringLiteral("Google"), QStringLiteral("RefreshToken"), QStringLiteral("1//offen"));
    EXPECT_TRUE(LoadGoogleRefreshToken().isEmpty());
    // Storing an empty token also clears the setting, so no stale value is left to load.
    EXPECT_TRUE(StoreGoogleRefreshToken(QString()));
    EXPECT_TRUE(storage.ReadString(QStringLiteral("Google"), QStringLiteral("RefreshToken"), QString()).isEmpty());

    storage.WriteString(QStringLiteral("Google"), QStringLiteral("ClientId"), QStringLiteral("123-abc.apps"));
    // The client secret is stored protected as well and must come out as "s3" when the settings
    // are loaded.
    storage.WriteString(QStringLiteral("Google"), QStringLiteral("ClientSecret"),
                        platform::SecretStore()->Protect(QStringLiteral("Google.ClientSecret"), QStringLiteral("s3")));
    storage.WriteString(QStringLiteral("Google"), QStringLiteral("ApiEndpoint"), QStringLiteral("https://127.0.0.1:1"));
    TMarletGoogleCalendarClient client;
    LoadGoogleCalendarSettings(client);
    EXPECT_EQ(client.ClientId(), QStringLiteral("123-abc.apps"));
    EXPECT_EQ(client.ClientSecret(), QStringLiteral("s3"));
    EXPECT_EQ(client.ApiEndpoint, QStringLiteral("https://127.0.0.1:1"));
    // No token endpoint was written to the settings, so the client keeps its default.
    EXPECT_EQ(client.TokenEndpoint, QStringLiteral("https://www.googleapis.com/oauth2/v4/token"));

    platform::SetSecretStore(nullptr);
    ViewsShell().Storage = nullptr;
}

} // namespace tMarletGoogleCalendar_
