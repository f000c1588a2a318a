#pragma once
// Sign-in to Google for an installed desktop program (OAuth 2.0, RFC 8252):
// the system browser opens the authorization page, Google sends the browser
// back to a one-time listener on 127.0.0.1 with the code, and the code is
// traded for tokens with the PKCE verifier (RFC 7636, S256). A kept refresh
// token gives new access tokens without asking the user. The endpoints are
// settings, so that tests point them at a loopback fake. Tokens and the
// client secret never reach a log.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <memory>

#include "foundation/MarletExceptions.h"

// An error found on this side: no code, an answer that is no JSON object,
// a failed transport.
class EMarletGoogleClientError : public EMarletException
{
public:
    explicit EMarletGoogleClientError(const QString& AMessage);
};

// An HTTP answer with an unexpected status: "[Server error] %s" with the
// status text.
class EMarletGoogleServerError : public EMarletException
{
public:
    EMarletGoogleServerError(int32_t AStatusCode, const QString& AStatusText);
    int32_t StatusCode() const { return FStatusCode; }
    const QString& StatusText() const { return FStatusText; }

private:
    int32_t FStatusCode;
    QString FStatusText;
};

// "Object posted but no data back."
QString SMarletGoogleNoData();
// The namespace of the Google clients' log entries.
QString SMarletGoogleLogNamespace();

namespace platform {

struct THttpResponse
{
    int32_t StatusCode = 0;
    QString StatusText;
    QByteArray Body;
    // The "Location" header of a redirect; empty without one.
    QString Location;
};

// One HTTPS request at a time over the internet layer, certificates
// checked. Plain http is taken only for loopback addresses (the tests'
// fakes); no redirect is followed.
class TGoogleHttpClient
{
public:
    explicit TGoogleHttpClient(const QString& AUserAgent);
    ~TGoogleHttpClient();
    TGoogleHttpClient(const TGoogleHttpClient&) = delete;
    TGoogleHttpClient& operator=(const TGoogleHttpClient&) = delete;

    // Raises EMarletGoogleClientError when the request cannot be made.
    THttpResponse Send(const QByteArray& AMethod, const QUrl& AUrl, const QList<QPair<QByteArray, QByteArray>>& AHeaders,
                       const QByteArray& ABody);
    // Seconds a request may take in all.
    int32_t TimeoutSeconds = 60;

private:
    QString FUserAgent;
};

// RFC 7636: a verifier of 43 characters of [A-Za-z0-9-_] and its S256
// challenge, base64url without padding.
QString MakePkceVerifier();
QString PkceChallenge(const QString& AVerifier);
// A random value for "state".
QString MakeOAuthState();
// Percent-encoding of a value in a URL or a form body (every character but
// the unreserved ones of RFC 3986).
QString UrlEncode(const QString& AValue);

} // namespace platform

class TMarletGoogleClient
{
public:
    using TTokenEvent = std::function<void(TMarletGoogleClient* Sender, const QString& AToken)>;
    // Opens the authorization page in the user's browser; false when no
    // browser could be started.
    using TOpenBrowserEvent = std::function<bool(TMarletGoogleClient* Sender, const QUrl& AUrl)>;

    explicit TMarletGoogleClient(const QStringList& SomeScopes);
    virtual ~TMarletGoogleClient();
    TMarletGoogleClient(const TMarletGoogleClient&) = delete;
    TMarletGoogleClient& operator=(const TMarletGoogleClient&) = delete;

    const QString& AccessToken() const { return FAccessToken; }
    void SetAccessToken(const QString& Value) { FAccessToken = Value; }
    const QString& ClientId() const { return FClientId; }
    void SetClientId(const QString& Value) { FClientId = Value; }
    const QString& ClientSecret() const { return FClientSecret; }
    void SetClientSecret(const QString& Value) { FClientSecret = Value; }
    const QString& RefreshToken() const { return FRefreshToken; }
    void SetRefreshToken(const QString& Value) { FRefreshToken = Value; }
    const QStringList& Scopes() const { return FScopes; }

    // The endpoints (settings; Google's by default).
    QString AuthorizationEndpoint = QStringLiteral("https://accounts.google.com/o/oauth2/v2/auth");
    QString TokenEndpoint = QStringLiteral("https://www.googleapis.com/oauth2/v4/token");
    // How long the sign-in waits for the browser to come back, in seconds.
    int32_t AuthorizationTimeout = 300;

    // The browser; QDesktopServices when not assigned.
    TOpenBrowserEvent OnOpenBrowser;
    TTokenEvent OnNewAccessToken;
    TTokenEvent OnNewRefreshToken;

    // GetTokens when there is no access token yet.
    void CheckTokens();
    // A fresh access token: by the refresh token when it is still taken,
    // else by signing in. Raises EMarletGoogleClientError ("Object posted
    // but no data back.") when the user did not sign in.
    void GetTokens();

protected:
    platform::TGoogleHttpClient* Http() const { return FHttp.get(); }
    static void LogDebug(const QString& AText);

private:
    bool RefreshAccessToken();
    // The code of the sign-in (empty when none came back) and the redirect
    // address it was given for.
    QString Authorize(const QString& AVerifier, QString& ARedirectUri);
    void TradeCode(const QString& ACode, const QString& AVerifier, const QString& ARedirectUri);
    platform::THttpResponse PostForm(const QList<QPair<QString, QString>>& AFields);

    QString FAccessToken;
    QString FClientId;
    QString FClientSecret;
    QString FRefreshToken;
    QStringList FScopes;
    std::unique_ptr<platform::TGoogleHttpClient> FHttp;
};

// The refresh token in the secret store (never in the clear in a file):
// kept under the user's settings key "Google", "RefreshToken"; an empty
// token removes what was kept. False when it cannot be kept.
bool StoreGoogleRefreshToken(const QString& AToken);
QString LoadGoogleRefreshToken();

// The Google project's credentials and the endpoints from the user's
// settings (key "Google": "ClientId", "ClientSecret", and, where set,
// "AuthorizationEndpoint" and "TokenEndpoint"). The client secret may be
// kept in the secret store; a value in the clear is taken as it is, since
// an installed program's secret is no real secret.
void LoadGoogleClientSettings(TMarletGoogleClient& AClient);
