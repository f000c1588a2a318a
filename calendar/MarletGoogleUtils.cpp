/*
 * Signs a client in to Google by OAuth and carries its HTTP requests. GetTokens first trades a
 * held refresh token for an access token; when that yields none, Authorize opens the browser and
 * waits on a local listener for the code, which TradeCode exchanges for both tokens. The PKCE
 * verifier and the redirect address made for Authorize must reach TradeCode unchanged. Token
 * requests go through PostForm to Send, which turns transport failures into client errors but
 * hands HTTP error statuses back to its caller. The functions at the end keep the refresh token in
 * protected form and load the client's settings.
 */
#include "calendar/MarletGoogleUtils.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QUrlQuery>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "foundation/MarletI18n.h"
#include "foundation/MarletJsonHelper.h"
#include "foundation/MarletLogs.h"
#include "foundation/MarletStorage.h"
#include "platform/SecretStore.h"
#include "remote/MarletWinInet.h"
#include "views/ViewsShell.h"

namespace MarletGoogleUtils_ {
MARLET_RESOURCESTRING(SGoogleNoData, "Object posted but no data back.");
// Filled by replacing the literal %s, unlike the %1 texts below, which go through arg().
MARLET_RESOURCESTRING(SGoogleServerError, "[Server error] %s");
MARLET_RESOURCESTRING(SGoogleTransport, "Die Verbindung zu %1 ist fehlgeschlagen: %2");
MARLET_RESOURCESTRING(SGoogleInsecure, "Die Adresse %1 ist nicht verschlüsselt (https) und wird nicht verwendet.");
MARLET_RESOURCESTRING(SGoogleNoListener, "Die Anmeldung bei Google kann nicht empfangen werden: %1");
MARLET_RESOURCESTRING(SGoogleNoBrowser, "Der Browser für die Anmeldung bei Google konnte nicht geöffnet werden.");
MARLET_RESOURCESTRING(SGoogleSignedIn,
                      "Die Anmeldung ist abgeschlossen. Sie können dieses Fenster schließen und zum Programm "
                      "zurückkehren.");
MARLET_RESOURCESTRING(SGoogleSignInFailed, "Die Anmeldung wurde nicht abgeschlossen.");

// Does nothing when there is no log manager, so errors can be raised before logging exists.
void LogError(const QString& AText)
{
    if (TMarletLogManager* log = LogManager())
        log->AddEntry(TMarletLogEventType::letError, AText, SMarletGoogleLogNamespace());
}

// A tentative reason phrase where the answer gave none (HTTP/2).
QString ReasonOf(int32_t ACode)
{
    // A code outside the list still gives a non-empty text: 418 becomes "HTTP 418".
    switch (ACode) {
    case 200: return QStringLiteral("OK");
    case 204: return QStringLiteral("No Content");
    case 400: return QStringLiteral("Bad Request");
    case 401: return QStringLiteral("Unauthorized");
    case 403: return QStringLiteral("Forbidden");
    case 404: return QStringLiteral("Not Found");
    case 409: return QStringLiteral("Conflict");
    case 410: return QStringLiteral("Gone");
    case 429: return QStringLiteral("Too Many Requests");
    case 500: return QStringLiteral("Internal Server Error");
    case 502: return QStringLiteral("Bad Gateway");
    case 503: return QStringLiteral("Service Unavailable");
    default: return QStringLiteral("HTTP %1").arg(ACode);
    }
}

bool IsLoopback(const QUrl& AUrl)
{
    const QString host = AUrl.host();
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

// The one-time listener on 127.0.0.1 that the browser comes back to.
class TRedirectListener
{
public:
    // On failure the object is still constructed, with FSocket at -1; the caller has to ask
    // Listening() before it uses Port() or Wait().
    TRedirectListener()
    {
        FSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (FSocket < 0)
            return;
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port; getsockname below reads back which one it was.
        addr.sin_port = 0;
        socklen_t len = sizeof addr;
        if (::bind(FSocket, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(FSocket, 4) != 0
            || ::getsockname(FSocket, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
            ::close(FSocket);
            // Marks the listener as unusable and keeps the destructor from closing the same
            // descriptor a second time.
            FSocket = -1;
            return;
        }
        FPort = ntohs(addr.sin_port);
    }
    ~TRedirectListener()
    {
        if (FSocket >= 0)
            ::close(FSocket);
    }
    // The object owns its descriptor; a copy would close it twice.
    TRedirectListener(const TRedirectListener&) = delete;
    TRedirectListener& operator=(const TRedirectListener&) = delete;

    bool Listening() const { return FSocket >= 0; }
    uint16_t Port() const { return FPort; }

    // Waits for the browser's request carrying "state" AState; answers it
    // with a short page. The query of that request, or none after the time.
    std::optional<QUrlQuery> Wait(const QString& AState, int32_t ATimeoutSeconds)
    {
        QElapsedTimer clock;
        clock.start();
        const qint64 limit = qint64(ATimeoutSeconds) * 1000;
        // The time is checked between steps of at most 100 ms of polling, so the wait can overrun
        // by one step, or by the roughly two seconds a slow request may take. A timeout of zero or
        // less returns none without polling.
        while (clock.elapsed() < limit) {
            pollfd p{FSocket, POLLIN, 0};
            const int ready = ::poll(&p, 1, 100);
            // Covers both an elapsed step and a failed poll. Input events stay out, but timers,
            // repaints and other events are handled here, so their handlers can run before
            // Authorize has returned.
            if (ready <= 0) {
                // The window stays alive while the user signs in.
                if (QCoreApplication::instance())
                    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                continue;
            }
            // The close-on-exec flag keeps programs started meanwhile, such as a browser, from
            // inheriting the connection.
            const int client = ::accept4(FSocket, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            const QByteArray request = ReadRequest(client, 2000);
            // "GET /?code=...&state=... HTTP/1.1"
            const QList<QByteArray> words = request.left(request.indexOf('\r')).split(' ');
            QUrlQuery query;
            bool ours = false;
            // The word count is checked first because the request may be empty or cut short; then
            // words[1] would not exist.
            if (words.size() >= 2 && words[0] == "GET") {
                query = QUrlQuery(QUrl::fromEncoded(words[1]).query());
                // Compares the decoded value with the state made for this sign-in, which ties the
                // answer to the request that Authorize sent.
                ours = query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded) == AState;
            }
            // A matching state without a code, as when the user declines, shows the failure page
            // but still ends the wait. Authorize then returns an empty code and GetTokens throws.
            const bool signedIn = ours && query.hasQueryItem(QStringLiteral("code"));
            const QByteArray page = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body><p>"
                + platform::ResStr(signedIn ? SGoogleSignedIn : SGoogleSignInFailed).toHtmlEscaped().toUtf8()
                + "</p></body></html>";
            // The length is taken from the UTF-8 bytes, not the characters: an umlaut in the
            // message counts as two, and a smaller number would cut the page off in the browser.
            const QByteArray answer = (ours ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 400 Bad Request\r\n")
                + QByteArray("Content-Type: text/html; charset=utf-8\r\nConnection: close\r\nContent-Length: ")
                + QByteArray::number(page.size()) + "\r\n\r\n" + page;
            (void)!::write(client, answer.constData(), size_t(answer.size()));
            ::close(client);
            // A request of something else (a favicon, a stranger) is no
            // answer; the wait goes on.
            if (ours)
                return query;
        }
        return std::nullopt;
    }

private:
    // Reads up to the blank line that ends the headers and returns what has arrived by then,
    // possibly nothing, when the time runs out, the peer closes or a read fails. The size is
    // tested before each read, so the result can exceed 16384: 16383 bytes plus a full buffer of
    // 4096 make 20479.
    static QByteArray ReadRequest(int AClient, int ATimeoutMs)
    {
        QByteArray data;
        QElapsedTimer clock;
        clock.start();
        char buffer[4096];
        while (!data.contains("\r\n\r\n") && data.size() < 16384 && clock.elapsed() < ATimeoutMs) {
            pollfd p{AClient, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0)
                continue;
            const ssize_t got = ::read(AClient, buffer, sizeof buffer);
            if (got <= 0)
                break;
            data.append(buffer, got);
        }
        return data;
    }

    int FSocket = -1;
    uint16_t FPort = 0;
};

// The URL-safe alphabet without padding needs no escaping in a query or form. 32 bytes give 43
// characters, 16 bytes give 22.
QString Base64Url(const QByteArray& ABytes)
{
    return QString::fromLatin1(ABytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Draws from the operating system's generator, since the verifier and the state must not be
// predictable. The buffer starts uninitialized, but each byte is overwritten before it is
// returned.
QByteArray RandomBytes(int ACount)
{
    QByteArray bytes(ACount, Qt::Uninitialized);
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    return bytes;
}

} // namespace MarletGoogleUtils_

// Raised when the sign-in brings no code and when a token answer with status 200 is not a JSON
// object.
QString SMarletGoogleNoData()
{
    return platform::ResStr(MarletGoogleUtils_::SGoogleNoData);
}

QString SMarletGoogleLogNamespace()
{
    return QStringLiteral("Marlet.System.GoogleApi");
}

// Constructing the exception already writes the log entry, so code that throws it need not log the
// message as well.
EMarletGoogleClientError::EMarletGoogleClientError(const QString& AMessage) : EMarletException(AMessage)
{
    MarletGoogleUtils_::LogError(AMessage);
}

// The message wraps the status text, the log gets it bare: for 404 "Not Found" the message is
// "[Server error] Not Found". The number itself is kept only in FStatusCode.
EMarletGoogleServerError::EMarletGoogleServerError(int32_t AStatusCode, const QString& AStatusText)
    : EMarletException(platform::ResStr(MarletGoogleUtils_::SGoogleServerError).replace(QStringLiteral("%s"), AStatusText)),
      FStatusCode(AStatusCode), FStatusText(AStatusText)
{
    MarletGoogleUtils_::LogError(AStatusText);
}

namespace platform {

TGoogleHttpClient::TGoogleHttpClient(const QString& AUserAgent) : FUserAgent(AUserAgent) {}

TGoogleHttpClient::~TGoogleHttpClient() = default;

// Returns for whatever status the server sends, so callers must check StatusCode themselves. An
// exception means that the address was refused or that the transport failed.
THttpResponse TGoogleHttpClient::Send(const QByteArray& AMethod, const QUrl& AUrl,
                                      const QList<QPair<QByteArray, QByteArray>>& AHeaders, const QByteArray& ABody)
{
    using namespace MarletGoogleUtils_;
    // This form goes into error messages, which are also logged; user info and query are removed
    // because they can carry credentials.
    const QString shown = AUrl.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery);
    const bool secure = AUrl.scheme() == QLatin1String("https");
    if (!secure && !(AUrl.scheme() == QLatin1String("http") && IsLoopback(AUrl)))
        throw EMarletGoogleClientError(ResStr(SGoogleInsecure).arg(shown));
    QString headers;
    for (const auto& h : AHeaders) {
        // A header value with a line break would add headers of its own.
        if (h.second.contains('\r') || h.second.contains('\n'))
            continue;
        // Testing the collected text rather than the loop position keeps a skipped header from
        // leaving an empty line. Two headers become "A: 1\r\nB: 2", with no break at the end.
        if (!headers.isEmpty())
            headers += QStringLiteral("\r\n");
        headers += QString::fromLatin1(h.first) + QStringLiteral(": ") + QString::fromUtf8(h.second);
    }
    THttpResponse response;
    try {
        TMarletINetSession session;
        session.SetAgent(FUserAgent);
        session.Open();
        TMarletINetHttp http(&session);
        http.SetServerName(AUrl.host());
        // A port written in the address wins; 443 or 80 applies only when there is none.
        http.SetPort(uint16_t(AUrl.port(secure ? 443 : 80)));
        // Redirects are not followed: the caller gets the 3xx status together with Location and
        // decides for itself.
        TMarletINetHttpFlags flags{TMarletINetHttpFlag::flNoAutoRedirect, TMarletINetHttpFlag::flNoCookies,
                                   TMarletINetHttpFlag::flNoUi};
        if (secure)
            flags.Include(TMarletINetHttpFlag::flSecure);
        http.SetFlags(flags);
        // At least one second, in milliseconds. A setting of 60 gives 60000 for sending and
        // receiving but 15000 for connecting; a setting of 0 gives 1000 for all three.
        const uint32_t timeout = uint32_t(std::max(1, TimeoutSeconds)) * 1000u;
        http.SetConnectTimeout(std::min<uint32_t>(timeout, 15000u));
        http.SetRecieveTimeout(timeout);
        http.SetSendTimeout(timeout);
        http.Open();
        // The fully encoded path is plain ASCII, so the detour through Latin-1 loses nothing. An
        // address without a path is requested as "/".
        QString object = QString::fromLatin1(AUrl.path(QUrl::FullyEncoded).toLatin1());
        if (object.isEmpty())
            object = QStringLiteral("/");
        if (AUrl.hasQuery())
            object += QLatin1Char('?') + AUrl.query(QUrl::FullyEncoded);
        http.OpenRequest(QString::fromLatin1(AMethod), object);
        http.SendRequest(headers, ABody);
        QString statusText;
        response.StatusCode = int32_t(http.QueryStatus(statusText));
        response.StatusText = statusText.isEmpty() ? ReasonOf(response.StatusCode) : statusText;
        response.Location = http.QueryHeader(QStringLiteral("Location"));
        response.Body = http.ReadData();
        http.CloseRequest();
    } catch (const EMarletINetError& e) {
        throw EMarletGoogleClientError(ResStr(SGoogleTransport).arg(shown, e.Message()));
    }
    return response;
}

// 32 random bytes become 43 characters, the shortest verifier that PKCE permits; fewer bytes would
// break that rule.
QString MakePkceVerifier()
{
    return MarletGoogleUtils_::Base64Url(MarletGoogleUtils_::RandomBytes(32));
}

// Hashes the verifier's text, not the 32 bytes behind it, because the server repeats the
// calculation on the code_verifier that TradeCode sends.
QString PkceChallenge(const QString& AVerifier)
{
    return MarletGoogleUtils_::Base64Url(QCryptographicHash::hash(AVerifier.toLatin1(), QCryptographicHash::Sha256));
}

QString MakeOAuthState()
{
    return MarletGoogleUtils_::Base64Url(MarletGoogleUtils_::RandomBytes(16));
}

// Escapes everything but letters, digits and "-", ".", "_", "~": a space becomes %20 and "/"
// becomes %2F.
QString UrlEncode(const QString& AValue)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(AValue));
}

} // namespace platform

TMarletGoogleClient::TMarletGoogleClient(const QStringList& SomeScopes)
    : FScopes(SomeScopes), FHttp(std::make_unique<platform::TGoogleHttpClient>(QStringLiteral("Marlet HTTP Client")))
{
}

TMarletGoogleClient::~TMarletGoogleClient() = default;

void TMarletGoogleClient::LogDebug(const QString& AText)
{
    if (TMarletLogManager* log = LogManager())
        log->AddEntry(TMarletLogEventType::letDebugInfo, AText, SMarletGoogleLogNamespace());
}

// Tests only whether a token is held, not whether it is still accepted. After a refusal the caller
// has to call GetTokens, which discards the old one.
void TMarletGoogleClient::CheckTokens()
{
    if (FAccessToken.isEmpty())
        GetTokens();
}

// Returns with an access token in place or throws. It can block for the whole browser sign-in. The
// old token is cleared first, so after a failed refresh or authorization CheckTokens starts over
// instead of reusing it.
void TMarletGoogleClient::GetTokens()
{
    FAccessToken.clear();
    if (RefreshAccessToken())
        return;
    // Not reached when RefreshAccessToken throws, so a connection failure leaves the refresh token
    // in place for the next attempt.
    FRefreshToken.clear();
    const QString verifier = platform::MakePkceVerifier();
    QString redirectUri;
    const QString code = Authorize(verifier, redirectUri);
    if (code.isEmpty())
        throw EMarletGoogleClientError(SMarletGoogleNoData());
    TradeCode(code, verifier, redirectUri);
    if (FAccessToken.isEmpty())
        throw EMarletGoogleClientError(SMarletGoogleNoData());
}

platform::THttpResponse TMarletGoogleClient::PostForm(const QList<QPair<QString, QString>>& AFields)
{
    QByteArray body;
    for (const auto& field : AFields) {
        if (!body.isEmpty())
            body += '&';
        body += field.first.toUtf8() + '=' + platform::UrlEncode(field.second).toLatin1();
    }
    // Logs the endpoint alone; the body holds the client secret and tokens.
    LogDebug(QStringLiteral("Post pending on %1").arg(TokenEndpoint));
    return FHttp->Send("POST", QUrl(TokenEndpoint),
                       {{"Content-Type", "application/x-www-form-urlencoded"}, {"Accept", "application/json"}}, body);
}

// Returning false sends GetTokens on to the browser sign-in; an exception stops it. The first
// happens without a refresh token or on a status other than 200, the second on a failed transport
// or an unusable 200 answer.
bool TMarletGoogleClient::RefreshAccessToken()
{
    if (FRefreshToken.isEmpty())
        return false;
    const platform::THttpResponse answer = PostForm({{QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
                                                     {QStringLiteral("client_id"), FClientId},
                                                     {QStringLiteral("client_secret"), FClientSecret},
                                                     {QStringLiteral("refresh_token"), FRefreshToken}});
    if (answer.StatusCode != 200)
        return false; // the token is no longer taken: sign in again
    QJsonObject json;
    if (!TMarletJSONObjectHelper::TryParse(QString::fromUtf8(answer.Body), json))
        throw EMarletGoogleClientError(SMarletGoogleNoData());
    QString token;
    if (!TMarletJSONObjectHelper::TryGetString(json, QStringLiteral("access_token"), token) || token.isEmpty())
        throw EMarletGoogleClientError(QStringLiteral("Error Message"));
    // Only the access token is replaced; the refresh token used for the call stays in force.
    FAccessToken = token;
    if (OnNewAccessToken)
        OnNewAccessToken(this, FAccessToken);
    LogDebug(QStringLiteral("Post was successfull."));
    return true;
}

// The listener has to exist before the address is built, as its port is part of it, and it lives
// until the answer is read. An empty result means that no matching request came in time or that it
// carried no code.
QString TMarletGoogleClient::Authorize(const QString& AVerifier, QString& ARedirectUri)
{
    using namespace MarletGoogleUtils_;
    TRedirectListener listener;
    if (!listener.Listening())
        throw EMarletGoogleClientError(ResStr(SGoogleNoListener).arg(QString::fromLocal8Bit(strerror(errno))));
    // Handed back to the caller because the token request must repeat exactly this address, port
    // included.
    ARedirectUri = QStringLiteral("http://127.0.0.1:%1/").arg(listener.Port());
    const QString state = platform::MakeOAuthState();
    QUrl url(AuthorizationEndpoint);
    // Starts from the endpoint's own query, so parameters in a configured address survive.
    QUrlQuery query(url);
    // QUrlQuery expects values that are already encoded; a raw "+" would stay as it is and could
    // be read as a space by the server.
    const auto add = [&query](const QString& AName, const QString& AValue) {
        query.addQueryItem(AName, platform::UrlEncode(AValue));
    };
    add(QStringLiteral("scope"), FScopes.join(QLatin1Char(' ')));
    add(QStringLiteral("redirect_uri"), ARedirectUri);
    add(QStringLiteral("response_type"), QStringLiteral("code"));
    add(QStringLiteral("client_id"), FClientId);
    add(QStringLiteral("code_challenge"), platform::PkceChallenge(AVerifier));
    add(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
    add(QStringLiteral("state"), state);
    // Asks Google for a refresh token along with the access token; TradeCode fails without one.
    add(QStringLiteral("access_type"), QStringLiteral("offline"));
    url.setQuery(query);
    // A handler takes the place of the system browser, and its result decides whether the wait
    // begins.
    const bool opened = OnOpenBrowser ? OnOpenBrowser(this, url) : QDesktopServices::openUrl(url);
    if (!opened)
        throw EMarletGoogleClientError(ResStr(SGoogleNoBrowser));
    const std::optional<QUrlQuery> answer = listener.Wait(state, AuthorizationTimeout);
    if (!answer)
        return QString();
    return answer->queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
}

// Redeems the code. Unlike a refresh, a status other than 200 is an exception here, as there is no
// further way to sign in, and the answer must hold both tokens.
void TMarletGoogleClient::TradeCode(const QString& ACode, const QString& AVerifier, const QString& ARedirectUri)
{
    const platform::THttpResponse answer =
        PostForm({{QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
                  {QStringLiteral("client_id"), FClientId},
                  {QStringLiteral("client_secret"), FClientSecret},
                  {QStringLiteral("redirect_uri"), ARedirectUri},
                  {QStringLiteral("code"), ACode},
                  {QStringLiteral("code_verifier"), AVerifier}});
    if (answer.StatusCode != 200)
        throw EMarletGoogleServerError(answer.StatusCode, answer.StatusText);
    QJsonObject json;
    if (!TMarletJSONObjectHelper::TryParse(QString::fromUtf8(answer.Body), json))
        throw EMarletGoogleClientError(SMarletGoogleNoData());
    QString access, refresh;
    if (!TMarletJSONObjectHelper::TryGetString(json, QStringLiteral("access_token"), access) || access.isEmpty())
        throw EMarletGoogleClientError(QStringLiteral("Error Message"));
    FAccessToken = access;
    if (!TMarletJSONObjectHelper::TryGetString(json, QStringLiteral("refresh_token"), refresh) || refresh.isEmpty())
        throw EMarletGoogleClientError(QStringLiteral("Error Message"));
    FRefreshToken = refresh;
    // The handlers run only after both fields are set, so either of them sees the complete pair in
    // the client.
    if (OnNewAccessToken)
        OnNewAccessToken(this, FAccessToken);
    if (OnNewRefreshToken)
        OnNewRefreshToken(this, FRefreshToken);
    LogDebug(QStringLiteral("Post was successfull."));
}

// Returns true only when the setting has been written. An empty token erases the stored one.
bool StoreGoogleRefreshToken(const QString& AToken)
{
    platform::TSecretStore* secrets = platform::SecretStore();
    TMarletStorage* settings = ShellStorage();
    if (!settings)
        return false;
    // Erasing works without a secret store; only saving a real token needs one.
    if (AToken.isEmpty()) {
        if (secrets)
            secrets->Protect(QStringLiteral("Google.RefreshToken"), QString());
        settings->WriteString(QStringLiteral("Google"), QStringLiteral("RefreshToken"), QString());
        return true;
    }
    // Without a secret store the token is not saved at all rather than written in the clear.
    if (!secrets)
        return false;
    const QString stored = secrets->Protect(QStringLiteral("Google.RefreshToken"), AToken);
    // An empty result counts as failure and leaves the earlier setting untouched.
    if (stored.isEmpty())
        return false;
    settings->WriteString(QStringLiteral("Google"), QStringLiteral("RefreshToken"), stored);
    return true;
}

// An empty result stands for each way of having no token: no store, nothing saved, an unprotected
// value or one that cannot be revealed. The client then has to sign in through the browser.
QString LoadGoogleRefreshToken()
{
    platform::TSecretStore* secrets = platform::SecretStore();
    TMarletStorage* settings = ShellStorage();
    if (!secrets || !settings)
        return QString();
    const QString stored = settings->ReadString(QStringLiteral("Google"), QStringLiteral("RefreshToken"), QString());
    // A value in the clear (older settings) is not taken: it is dropped.
    if (stored.isEmpty() || !platform::IsProtectedSecret(stored))
        return QString();
    // The name must be the one StoreGoogleRefreshToken passes to Protect.
    return secrets->Reveal(QStringLiteral("Google.RefreshToken"), stored).value_or(QString());
}

// Overrides only what the settings provide; without storage the client keeps its present values.
void LoadGoogleClientSettings(TMarletGoogleClient& AClient)
{
    TMarletStorage* settings = ShellStorage();
    if (!settings)
        return;
    const QString key = QStringLiteral("Google");
    AClient.SetClientId(settings->ReadString(key, QStringLiteral("ClientId"), AClient.ClientId()));
    QString secret = settings->ReadString(key, QStringLiteral("ClientSecret"), QString());
    // The client secret may be stored protected or plain, and a plain one is used as it stands. A
    // protected one that cannot be revealed becomes empty, so the check below keeps the secret the
    // client already has.
    if (platform::IsProtectedSecret(secret)) {
        platform::TSecretStore* secrets = platform::SecretStore();
        secret = secrets ? secrets->Reveal(QStringLiteral("Google.ClientSecret"), secret).value_or(QString())
                         : QString();
    }
    if (!secret.isEmpty())
        AClient.SetClientSecret(secret);
    // An empty entry counts as not set, so the client's own endpoint remains; the token endpoint
    // follows the same rule.
    const QString authorization = settings->ReadString(key, QStringLiteral("AuthorizationEndpoint"), QString());
    if (!authorization.isEmpty())
        AClient.AuthorizationEndpoint = authorization;
    const QString token = settings->ReadString(key, QStringLiteral("TokenEndpoint"), QString());
    if (!token.isEmpty())
        AClient.TokenEndpoint = token;
}
