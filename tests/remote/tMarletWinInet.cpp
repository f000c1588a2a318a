/*
 * Checks URL handling, connection states, error texts, HTTP and FTP of the WinINet-style classes.
 * A session is created first, connections are attached to it, opened, and then carry requests or
 * file commands; failures come back as EMarletINetError with a code. The URL and state tests need
 * no server. The others use loopback peers that are started once for the suite and serve one
 * temporary folder, so a result can be compared with the file on disk. What one of these tests
 * writes stays there for the next unless it removes it, while the session is new for each test.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QUrl>

#include "peers/LoopbackPeers.h"
#include "remote/MarletWinInet.h"

namespace tMarletWinInet_ {

// Returns nothing because ASSERT_TRUE can only leave a void function.
void WriteFile(const QString& Path, const QByteArray& Bytes)
{
    ASSERT_TRUE(peers::WriteBytes(Path, Bytes));
}

QByteArray ReadFile(const QString& Path)
{
    return peers::ReadBytes(Path);
}

// One GET (or other verb) against a connection, the body read to its end.
struct TAnswer
{
    uint32_t Status = 0;
    QString StatusText;
    QByteArray Body;
};

// Runs one request in the order the class needs: open, send, ask for the status, read the body.
// The connection must be open already, otherwise OpenRequest throws. A status such as 404 or 401
// is returned as a normal answer and not as an exception.
TAnswer Request(TMarletINetHttp& Http, const QString& Verb, const QString& Object)
{
    TAnswer answer;
    Http.OpenRequest(Verb, Object);
    Http.SendRequest();
    answer.Status = Http.QueryStatus(answer.StatusText);
    answer.Body = Http.ReadData();
    return answer;
}

// Turns the outcome into a number: the code of the error, or 0 when nothing was thrown. Comparing
// with "not 0" therefore means that some EMarletINetError came. Exceptions of other types pass
// through and fail the test.
uint32_t ErrorCodeOf(const std::function<void()>& Body)
{
    try {
        Body();
    } catch (const EMarletINetError& e) {
        return e.ErrorCode();
    }
    return 0;
}

// Starting the servers takes processes and time, so the peers and their folder are static and
// shared by the suite. Files written over HTTP or FTP land in that same folder.
class MarletWinInetPeers : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        FRoot = new QTemporaryDir;
        QDir(FRoot->path()).mkpath(QStringLiteral("docs"));
        WriteFile(FRoot->filePath(QStringLiteral("docs/plan.txt")), "Stundenplan\nZeile 2\n");
        // release() hands the ownership to the static pointers. TearDownTestSuite has to delete
        // them.
        FHttp = peers::StartHttp(FRoot->path()).release();
        FHttps = peers::StartHttp(FRoot->path(), peers::TPeerTls::Valid).release();
        FFtp = peers::StartFtp(FRoot->path(), QStringLiteral("anna:geheim")).release();
    }

    static void TearDownTestSuite()
    {
        // The peers go before the folder they serve. The pointers are set to null afterwards, so
        // nothing refers to a deleted peer when the suite is run again in the same process.
        delete FHttp;
        delete FHttps;
        delete FFtp;
        delete FRoot;
        FHttp = FHttps = FFtp = nullptr;
        FRoot = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(peers::TestCA::Shared().Made());
        // SetUpTestSuite only starts the peers; whether they came up is checked here. A fatal
        // failure skips the test body, so no test talks to a dead port.
        ASSERT_TRUE(FHttp->Started()) << FHttp->Errors().toStdString();
        ASSERT_TRUE(FHttps->Started()) << FHttps->Errors().toStdString();
        ASSERT_TRUE(FFtp->Started()) << FFtp->Errors().toStdString();
        FSession.SetCaFile(peers::TestCA::Shared().CaFile());
    }

    static QTemporaryDir* FRoot;
    static peers::LoopbackPeer* FHttp;
    static peers::LoopbackPeer* FHttps;
    static peers::LoopbackPeer* FFtp;
    TMarletINetSession FSession;
};

// Static members need a definition outside the class. They stay null until SetUpTestSuite runs.
QTemporaryDir* MarletWinInetPeers::FRoot = nullptr;
peers::LoopbackPeer* MarletWinInetPeers::FHttp = nullptr;
peers::LoopbackPeer* MarletWinInetPeers::FHttps = nullptr;
peers::LoopbackPeer* MarletWinInetPeers::FFtp = nullptr;


TEST(MarletWinInet, UrlSplitsIntoItsPartsAndBuildsBack)
{
    // Extra holds the query and the fragment together, with their leading signs. File is the last
    // part of the path and Directory the rest without the closing separator: /a/b/c.txt gives /a/b
    // and c.txt, while /plan.tesmar gives an empty directory.
    struct TCase
    {
        const char* Url;
        const char* Scheme;
        const char* Host;
        uint16_t Port;
        const char* User;
        const char* Password;
        const char* Path;
        const char* Extra;
        const char* Directory;
        const char* File;
    };
    // A port that is not written comes from the scheme: 443 for https, 21 for ftp, and 0 where
    // there is none, as for file and mailto. 99999 does not fit into 16 bits, so that whole URL is
    // refused instead of being cut to another port.
    const TCase cases[] = {
        {"http://anna:pw@example.org:8080/a/b/c.txt?x=1#top", "http", "example.org", 8080, "anna", "pw", "/a/b/c.txt",
         "?x=1#top", "/a/b", "c.txt"},
        {"https://example.org/plan.tesmar", "https", "example.org", 443, "", "", "/plan.tesmar", "", "",
         "plan.tesmar"},
        {"ftp://ftp.example.org/c.txt", "ftp", "ftp.example.org", 21, "", "", "/c.txt", "", "", "c.txt"},
        {"mailto:c.txt", "mailto", "", 0, "", "", "c.txt", "", "", "c.txt"},
        // Two backslashes and a server name: a file URL whose host is the server.
        {"\\\\server\\share\\plan.tesmar", "file", "server", 0, "", "", "\\share\\plan.tesmar", "", "\\share",
         "plan.tesmar"},
        // A drive letter: a file URL too, the path keeps the drive.
        {"C:\\Plaene\\plan.tesmar", "file", "", 0, "", "", "C:\\Plaene\\plan.tesmar", "", "C:\\Plaene",
         "plan.tesmar"},
        // Not a URL: every part empty, port 0.
        {"kein url", "", "", 0, "", "", "", "", "", ""},
        {"http://host:99999/x", "", "", 0, "", "", "", "", "", ""},
    };
    for (const TCase& c : cases) {
        // Adds the URL to each failure message of this turn, since the checks themselves do not
        // name it.
        SCOPED_TRACE(c.Url);
        const TMarletINetUrl url(QString::fromUtf8(c.Url));
        EXPECT_EQ(url.Scheme(), QString::fromUtf8(c.Scheme));
        EXPECT_EQ(url.HostName(), QString::fromUtf8(c.Host));
        EXPECT_EQ(url.Port(), c.Port);
        EXPECT_EQ(url.UserName(), QString::fromUtf8(c.User));
        EXPECT_EQ(url.Password(), QString::fromUtf8(c.Password));
        EXPECT_EQ(url.UrlPath(), QString::fromUtf8(c.Path));
        EXPECT_EQ(url.ExtraInfo(), QString::fromUtf8(c.Extra));
        EXPECT_EQ(url.UrlDirectory(), QString::fromUtf8(c.Directory));
        EXPECT_EQ(url.UrlFile(), QString::fromUtf8(c.File));
    }
    EXPECT_TRUE(TMarletINetUrl(QStringLiteral("\\\\server\\share\\x")).Url().startsWith(QStringLiteral("file://")));
    EXPECT_TRUE(TMarletINetUrl(QStringLiteral("C:\\x")).Url().startsWith(QStringLiteral("file://")));

    // Setting a part builds the URL again; the standard port is left out.
    TMarletINetUrl url(QStringLiteral("http://example.org/a/b.txt"));
    url.SetPort(8080);
    EXPECT_EQ(url.Url(), QStringLiteral("http://example.org:8080/a/b.txt"));
    // 80 is the standard port of http, so it disappears from the URL again. The user name appears
    // without a colon, because no password is set.
    url.SetPort(80);
    url.SetUrlPath(QStringLiteral("/neu/datei.txt"));
    url.SetUserName(QStringLiteral("bert"));
    EXPECT_EQ(url.Url(), QStringLiteral("http://bert@example.org/neu/datei.txt"));
    // A scheme cannot contain a space. The setter does not throw; the URL becomes empty.
    url.SetScheme(QStringLiteral("kein schema"));
    EXPECT_TRUE(url.Url().isEmpty());

    // Canonical form: dot segments go, unsafe characters are escaped.
    const TMarletINetUrl dotted(QStringLiteral("http://example.org/a/./b/../Plan 1.txt?q=ä"));
    // The path /a/./b/../Plan 1.txt loses the single dot, then b together with the two dots after
    // it, which leaves /a/Plan 1.txt. The space becomes %20, and ä becomes its two UTF-8 bytes,
    // %C3%A4.
    EXPECT_EQ(dotted.CanonizedUrl(), QStringLiteral("http://example.org/a/Plan%201.txt?q=%C3%A4"));
}

TEST(MarletWinInet, StateChecksAndErrorTexts)
{
    TMarletINetSession session;
    TMarletINetHttp http(&session);
    try {
        // The connection has not been opened yet, and OpenRequest does not open it by itself.
        http.OpenRequest(QStringLiteral("GET"), QStringLiteral("/"));
        FAIL() << "a closed connection opened a request";
    } catch (const EMarletINetError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Operation kann nicht während einer geschlossenen Sitzung erfolgen."));
    }
    http.SetServerName(QStringLiteral("127.0.0.1"));
    http.Open(); // an HTTP connection reaches no server before a request
    EXPECT_TRUE(http.Active());
    // Opening the connection opened the session too, although nobody called Open on it.
    EXPECT_TRUE(session.Active());
    try {
        http.SetServerName(QStringLiteral("anderer.example"));
        FAIL() << "an open connection took a new server name";
    } catch (const EMarletINetError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Operation kann nicht während einer offnen Sitzung erfolgen."));
    }
    // The refused change must leave the old name in place.
    EXPECT_EQ(http.ServerName(), QStringLiteral("127.0.0.1"));
    // The session is still open because of the connection, so its agent is locked as well.
    EXPECT_THROW(session.SetAgent(QStringLiteral("anders")), EMarletINetError);
    http.Close();
    EXPECT_FALSE(http.Active());

    // The last error is kept outside the objects, so it is set to a known value first. Code 0
    // gives the text for an unknown error.
    MarletWinInet::SetLastError(0);
    try {
        RaiseLastINetError();
    } catch (const EMarletINetError& e) {
        EXPECT_EQ(e.ErrorCode(), 0u);
        EXPECT_EQ(e.Message(), QStringLiteral("Unbekannter Fehler"));
    }
    const EMarletINetError timeout(MarletWinInet::ERROR_INTERNET_TIMEOUT);
    // The message is a line with the code, a line break and then the text of the error.
    EXPECT_EQ(timeout.Message(), QStringLiteral("Systemfehler (Fehlercode: 12002).\r\n") + timeout.ErrorMsg());
    EXPECT_FALSE(timeout.ErrorMsg().isEmpty());
    // For an extended error the text comes from the last answer of a server, without the line that
    // gives the code. The answer has to be set before the error is made.
    MarletWinInet::SetLastResponseInfo(QStringLiteral("550 Datei fehlt."));
    const EMarletINetError extended(MarletWinInet::ERROR_INTERNET_EXTENDED_ERROR);
    EXPECT_EQ(extended.Message(), QStringLiteral("550 Datei fehlt."));

    // Time-outs go through the option interface as 4-byte values.
    http.SetConnectTimeout(1234);
    uint32_t value = 0;
    // Returns the number of bytes written to the buffer, 4 for a 32-bit value. It works although
    // the connection was closed above.
    EXPECT_EQ(http.QueryInternetOption(MarletWinInet::INTERNET_OPTION_CONNECT_TIMEOUT, &value, sizeof(value)), 4u);
    EXPECT_EQ(value, 1234u);
    EXPECT_EQ(ErrorCodeOf([&] { http.QueryInternetOption(999, &value, sizeof(value)); }),
              MarletWinInet::ERROR_INTERNET_INVALID_OPTION);

    const QDateTime t = TMarletINetSession::TimeToSystemTime(QStringLiteral("Sun, 06 Nov 1994 08:49:37 GMT"));
    // The text says GMT, so the expected value is in UTC and not in the zone of the machine.
    EXPECT_EQ(t, QDateTime(QDate(1994, 11, 6), QTime(8, 49, 37), QTimeZone::utc()));
    EXPECT_EQ(TMarletINetSession::TimeFromSystemTime(t), QStringLiteral("Sun, 06 Nov 1994 08:49:37 GMT"));
    // This date format has a fixed length, with two digits for the day: 06 and not 6.
    EXPECT_EQ(TMarletINetSession::TimeFromSystemTime(t).size(), 29);
}

TEST_F(MarletWinInetPeers, HttpRequestsStatusHeadersAndBody)
{
    TMarletINetHttp http(&FSession);
    http.SetServerName(QStringLiteral("127.0.0.1"));
    // The peer tells its own port, so it must not be fixed in the test.
    http.SetPort(FHttp->Port());
    http.Open();

    TAnswer answer = Request(http, QStringLiteral("GET"), QStringLiteral("/docs/plan.txt"));
    EXPECT_EQ(answer.Status, 200u);
    EXPECT_EQ(answer.StatusText, QStringLiteral("OK"));
    EXPECT_EQ(answer.Body, QByteArray("Stundenplan\nZeile 2\n"));
    // Eleven letters and a line break, then seven characters and a line break: 20 bytes.
    EXPECT_EQ(http.QueryContentLength(), 20u);
    // A header that the server did not send gives an empty string and not an error.
    EXPECT_TRUE(http.QueryContentLocation().isEmpty());
    EXPECT_EQ(http.QueryInternetUrl(), QStringLiteral("http://127.0.0.1:%1/docs/plan.txt").arg(FHttp->Port()));

    // The read up to a terminator stops after its first character.
    http.OpenRequest(QStringLiteral("GET"), QStringLiteral("/docs/plan.txt"));
    http.SendRequest();
    // The terminator is part of the result. The second line stays unread, and the next request
    // must not find it in front of its own answer.
    EXPECT_EQ(http.ReadData(QByteArray("\n")), QByteArray("Stundenplan\n"));

    answer = Request(http, QStringLiteral("GET"), QStringLiteral("/_/status/404"));
    EXPECT_EQ(answer.Status, 404u);
    EXPECT_EQ(answer.StatusText, QStringLiteral("Not Found"));

    // A body sent with the request, and the extra headers, arrive as given.
    http.OpenRequest(QStringLiteral("POST"), QStringLiteral("/_/echo"));
    // The line break that closes a header is accepted here.
    http.AddRequestHeader(QStringLiteral("X-Ondo: eins\r\n"));
    // Several headers may be passed at once, parted by CR and LF. They are added to those set
    // before and do not replace them.
    http.SendRequest(QStringLiteral("X-Zwei: zwei\r\nContent-Type: text/plain"), QByteArray("Grüße"));
    const QJsonObject echo = QJsonDocument::fromJson(http.ReadData()).object();
    EXPECT_EQ(echo.value(QStringLiteral("method")).toString(), QStringLiteral("POST"));
    EXPECT_EQ(echo.value(QStringLiteral("body")).toString(), QStringLiteral("Grüße"));
    const QJsonObject headers = echo.value(QStringLiteral("headers")).toObject();
    EXPECT_EQ(headers.value(QStringLiteral("X-Ondo")).toString(), QStringLiteral("eins"));
    EXPECT_EQ(headers.value(QStringLiteral("X-Zwei")).toString(), QStringLiteral("zwei"));
    // The session was given no agent, so the library's default name is sent.
    EXPECT_EQ(headers.value(QStringLiteral("User-Agent")).toString(), QStringLiteral("Marlet WinINet Library"));

    // A line break inside a header would smuggle in a header of its own.
    http.OpenRequest(QStringLiteral("GET"), QStringLiteral("/_/echo"));
    // The checks cover CR LF and a bare LF in AddRequestHeader. SendRequest does allow CR LF
    // between headers, as above, so only the bare LF is refused there.
    EXPECT_EQ(ErrorCodeOf([&] { http.AddRequestHeader(QStringLiteral("X-A: 1\r\nX-Injected: 2")); }),
              MarletWinInet::ERROR_HTTP_INVALID_HEADER);
    EXPECT_EQ(ErrorCodeOf([&] { http.AddRequestHeader(QStringLiteral("X-A: 1\nX-Injected: 2")); }),
              MarletWinInet::ERROR_HTTP_INVALID_HEADER);
    EXPECT_EQ(ErrorCodeOf([&] { http.SendRequest(QStringLiteral("X-A: 1\nX-Injected: 2")); }),
              MarletWinInet::ERROR_HTTP_INVALID_HEADER);

    // A streamed body of a known size.
    http.OpenRequest(QStringLiteral("PUT"), QStringLiteral("/docs/hochgeladen.txt"));
    // The size is announced before the body, and the writes have to add up to it: 5 + 0 + 5 = 10.
    http.SendRequestEx(10);
    EXPECT_EQ(http.WriteData(QByteArray("01234")), 5u);
    // An empty write returns 0 and must not end the body, since five more bytes follow.
    EXPECT_EQ(http.WriteData(QByteArray()), 0u);
    EXPECT_EQ(http.WriteData(QByteArray("56789")), 5u);
    // Completes the body. The status can be asked for only after this, because the server answers
    // once it has the whole request.
    http.EndRequest();
    EXPECT_EQ(http.QueryStatusCode(), 201u);
    // Read from the disk and not over HTTP, so the check does not depend on the class under test.
    EXPECT_EQ(ReadFile(FRoot->filePath(QStringLiteral("docs/hochgeladen.txt"))), QByteArray("0123456789"));

    // The proxy login is taken as given, apart from the server login.
    http.SetProxyUserName(QStringLiteral("proxy-user"));
    http.SetProxyPassword(QStringLiteral("proxy-pw"));
    EXPECT_EQ(http.ProxyUserName(), QStringLiteral("proxy-user"));
    EXPECT_EQ(http.ProxyPassword(), QStringLiteral("proxy-pw"));
    // The user name for the server must stay empty when only the proxy login is set.
    EXPECT_TRUE(http.UserName().isEmpty());
}

TEST_F(MarletWinInetPeers, CertificatesAreCheckedAndHttpsNeverRedirectsToHttp)
{
    // Each call makes its own session, so neither a CA file nor an open connection carries over
    // from one check to the next. The session is declared first because the connection points to
    // it and has to be destroyed before it. The answer is returned as a copy of its data.
    const auto get = [this](uint16_t Port, const QString& Object, bool Secure, const QString& CaFile) {
        TMarletINetSession session;
        session.SetCaFile(CaFile);
        TMarletINetHttp http(&session);
        http.SetServerName(QStringLiteral("127.0.0.1"));
        http.SetPort(Port);
        if (Secure)
            http.SetFlags({TMarletINetHttpFlag::flSecure});
        http.Open();
        return Request(http, QStringLiteral("GET"), Object);
    };
    const QString ca = peers::TestCA::Shared().CaFile();
    EXPECT_EQ(get(FHttps->Port(), QStringLiteral("/docs/plan.txt"), true, ca).Body,
              QByteArray("Stundenplan\nZeile 2\n"));

    // These peers live only for this test and serve the same folder, so the certificate is the
    // only thing that differs.
    const std::unique_ptr<peers::LoopbackPeer> expired =
        peers::StartHttp(FRoot->path(), peers::TPeerTls::Expired);
    const std::unique_ptr<peers::LoopbackPeer> untrusted =
        peers::StartHttp(FRoot->path(), peers::TPeerTls::Untrusted);
    ASSERT_TRUE(expired->Started() && untrusted->Started());
    // An expired certificate and an unknown issuer have different codes, so a caller can tell the
    // user which of them it was.
    EXPECT_EQ(ErrorCodeOf([&] { get(expired->Port(), QStringLiteral("/docs/plan.txt"), true, ca); }),
              MarletWinInet::ERROR_INTERNET_SEC_CERT_DATE_INVALID);
    EXPECT_EQ(ErrorCodeOf([&] { get(untrusted->Port(), QStringLiteral("/docs/plan.txt"), true, ca); }),
              MarletWinInet::ERROR_INTERNET_INVALID_CA);
    // Without the test CA even the good certificate is unknown.
    const QString system = QStringLiteral(ONDO_TEST_DATA "/../peers/no-such-ca.pem");
    // Any error will do here; the exact code is not laid down.
    EXPECT_NE(ErrorCodeOf([&] { get(FHttps->Port(), QStringLiteral("/docs/plan.txt"), true, system); }), 0u);

    // https may redirect to https; never to http.
    const QString toHttps = peers::PeerUrl(QStringLiteral("https"), FHttps->Port(), QStringLiteral("/docs/plan.txt"));
    const QString toHttp = peers::PeerUrl(QStringLiteral("http"), FHttp->Port(), QStringLiteral("/docs/plan.txt"));
    EXPECT_EQ(get(FHttps->Port(), QStringLiteral("/_/redirect?to=") + QString::fromLatin1(QUrl::toPercentEncoding(toHttps)),
                  true, ca)
                  .Body,
              QByteArray("Stundenplan\nZeile 2\n"));
    // A try block and not ErrorCodeOf, because the text is checked along with the code.
    try {
        get(FHttps->Port(), QStringLiteral("/_/redirect?to=") + QString::fromLatin1(QUrl::toPercentEncoding(toHttp)),
            true, ca);
        FAIL() << "followed a redirect from https to http";
    } catch (const EMarletINetError& e) {
        EXPECT_EQ(e.ErrorCode(), MarletWinInet::ERROR_INTERNET_HTTPS_TO_HTTP_ON_REDIR);
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Systemfehler (Fehlercode: 12040).\r\n")));
    }
    // http to http is followed.
    EXPECT_EQ(get(FHttp->Port(), QStringLiteral("/_/redirect?to=") + QString::fromLatin1(QUrl::toPercentEncoding(toHttp)),
                  false, ca)
                  .Body,
              QByteArray("Stundenplan\nZeile 2\n"));
}

TEST_F(MarletWinInetPeers, LoginIsNotForwardedOnARedirectToAnotherServer)
{
    // The fixture's HTTP peer asks for no login, so a guarded one is needed to see whether the
    // login is sent.
    const std::unique_ptr<peers::LoopbackPeer> guarded =
        peers::StartHttp(FRoot->path(), peers::TPeerTls::None, QStringLiteral("anna:geheim"));
    ASSERT_TRUE(guarded->Started());
    TMarletINetHttp http(&FSession);
    http.SetServerName(QStringLiteral("127.0.0.1"));
    http.SetPort(guarded->Port());
    http.SetUserName(QStringLiteral("anna"));
    http.SetPassword(QStringLiteral("geheim"));
    http.Open();
    // The login is accepted. The 401 further down shows that the server really checks it.
    EXPECT_EQ(Request(http, QStringLiteral("GET"), QStringLiteral("/docs/plan.txt")).Status, 200u);
    // SetActive(false) and SetActive(true) do the same here as Close and Open. The password is
    // changed in between, while the connection is closed.
    http.SetActive(false);
    http.SetPassword(QStringLiteral("falsch"));
    http.SetActive(true);
    EXPECT_EQ(Request(http, QStringLiteral("GET"), QStringLiteral("/docs/plan.txt")).Status, 401u);
    http.Close();
    // The right password again, otherwise the guarded server would answer 401 and not redirect.
    http.SetPassword(QStringLiteral("geheim"));
    http.Open();

    // The host is the same and only the port differs, which already counts as another server. The
    // echo returns the headers that arrived there.
    const QString elsewhere = peers::PeerUrl(QStringLiteral("http"), FHttp->Port(), QStringLiteral("/_/echo"));
    const TAnswer answer = Request(http, QStringLiteral("GET"),
                                   QStringLiteral("/_/redirect?to=") + QString::fromLatin1(QUrl::toPercentEncoding(elsewhere)));
    EXPECT_EQ(answer.Status, 200u);
    const QJsonObject headers =
        QJsonDocument::fromJson(answer.Body).object().value(QStringLiteral("headers")).toObject();
    EXPECT_FALSE(headers.contains(QStringLiteral("Authorization")));
    // Without this check, an answer that could not be parsed would pass as one without the
    // Authorization header.
    EXPECT_FALSE(headers.isEmpty());
}

TEST_F(MarletWinInetPeers, FtpFoldersFilesAndTheServersOwnAnswers)
{
    TMarletINetFtp ftp(&FSession);
    ftp.SetServerName(QStringLiteral("127.0.0.1"));
    ftp.SetPort(FFtp->Port());
    ftp.SetUserName(QStringLiteral("anna"));
    ftp.SetPassword(QStringLiteral("falsch"));
    ftp.SetFlags({TMarletINetFtpFlag::flPassive});
    try {
        // Unlike HTTP, an FTP connection logs in as soon as it is opened, so a wrong password
        // shows up here.
        ftp.Open();
        FAIL() << "a wrong password logged in";
    } catch (const EMarletINetError& e) {
        // The server's own answer is the message.
        EXPECT_EQ(e.ErrorCode(), MarletWinInet::ERROR_INTERNET_EXTENDED_ERROR);
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("530"))) << e.Message().toStdString();
        EXPECT_EQ(e.Message(), e.ErrorMsg());
    }
    // A failed Open leaves the connection closed, so the password can be set and Open called again
    // on the same object.
    EXPECT_FALSE(ftp.Active());
    ftp.SetPassword(QStringLiteral("geheim"));
    ftp.Open();
    EXPECT_EQ(ftp.GetCurrentDirectory(), QStringLiteral("/"));

    ftp.CreateDirectory(QStringLiteral("ablage"));
    // Names are taken relative to the current folder from here on, so eins.txt below ends up in
    // ablage.
    ftp.SetCurrentDirectory(QStringLiteral("ablage"));
    EXPECT_EQ(ftp.GetCurrentDirectory(), QStringLiteral("/ablage"));
    QTemporaryDir local;
    WriteFile(local.filePath(QStringLiteral("up.txt")), "hochgeladen");
    ftp.PutFile(local.filePath(QStringLiteral("up.txt")), QStringLiteral("eins.txt"));
    EXPECT_EQ(ReadFile(FRoot->filePath(QStringLiteral("ablage/eins.txt"))), QByteArray("hochgeladen"));
    ftp.RenameFile(QStringLiteral("eins.txt"), QStringLiteral("zwei.txt"));

    TMarletINetFindData found;
    ASSERT_TRUE(ftp.FindFirstFile(QStringLiteral("*.txt"), found));
    EXPECT_EQ(found.FileName, QStringLiteral("zwei.txt"));
    // "hochgeladen" has 11 letters.
    EXPECT_EQ(found.FileSize, 11u);
    EXPECT_FALSE(found.Directory);
    // There is one match, so the search ends with false and not with an exception. A pattern
    // without any match gives false at once.
    EXPECT_FALSE(ftp.FindNextFile(found));
    EXPECT_FALSE(ftp.FindFirstFile(QStringLiteral("*.tesmar"), found));

    ftp.OpenFile(QStringLiteral("zwei.txt"), MarletWinInet::GENERIC_READ);
    EXPECT_EQ(ftp.GetFileSize(), 11u);
    EXPECT_NE(ftp.FileHandle(), nullptr);
    char buffer[64] = {};
    EXPECT_EQ(ftp.ReadFile(buffer, 5), 5u);
    EXPECT_EQ(QByteArray(buffer, 5), QByteArray("hochg"));
    // Closed after 5 of 11 bytes. The rest of the transfer is given up, and the connection has to
    // stay usable for the commands that follow.
    ftp.CloseFile();
    EXPECT_EQ(ftp.FileHandle(), nullptr);

    // Back to the root, because the names below start with ablage/.
    ftp.SetCurrentDirectory(QStringLiteral(".."));
    ftp.GetFile(QStringLiteral("ablage/zwei.txt"), local.filePath(QStringLiteral("down.txt")), true);
    EXPECT_EQ(ReadFile(local.filePath(QStringLiteral("down.txt"))), QByteArray("hochgeladen"));
    // The last argument forbids overwriting. The file exists now, so the same call that worked
    // before has to fail.
    EXPECT_NE(ErrorCodeOf([&] {
                  ftp.GetFile(QStringLiteral("ablage/zwei.txt"), local.filePath(QStringLiteral("down.txt")), true);
              }),
              0u);

    // A missing file or folder: the server's answer.
    EXPECT_EQ(ErrorCodeOf([&] { ftp.SetCurrentDirectory(QStringLiteral("fehlt")); }),
              MarletWinInet::ERROR_INTERNET_EXTENDED_ERROR);
    // Holds the answer to the last failed command, so it is read before the next one replaces it.
    EXPECT_TRUE(MarletWinInet::LastResponseInfo().startsWith(QStringLiteral("550")));
    // The failed change must leave the current folder as it was.
    EXPECT_EQ(ftp.GetCurrentDirectory(), QStringLiteral("/"));
    EXPECT_EQ(ErrorCodeOf([&] { ftp.OpenFile(QStringLiteral("fehlt.txt"), MarletWinInet::GENERIC_READ); }),
              MarletWinInet::ERROR_INTERNET_EXTENDED_ERROR);
    // A line break would be a second command on the control connection.
    EXPECT_NE(ErrorCodeOf([&] { ftp.DeleteFile(QStringLiteral("x\r\nDELE ablage/zwei.txt")); }), 0u);
    // The second command names a file that exists, so its survival shows that the command was not
    // carried out.
    EXPECT_TRUE(QFile::exists(FRoot->filePath(QStringLiteral("ablage/zwei.txt"))));

    // The file has to go first, because a folder must be empty before it can be removed.
    // Afterwards the shared folder no longer holds anything of this test.
    ftp.DeleteFile(QStringLiteral("ablage/zwei.txt"));
    ftp.RemoveDirectory(QStringLiteral("ablage"));
    EXPECT_FALSE(QFileInfo::exists(FRoot->filePath(QStringLiteral("ablage"))));
    ftp.Close();
}

} // namespace tMarletWinInet_
