/*
 * Offers WinINet-style sessions, FTP and HTTP connections and URL handling on top of libcurl, with
 * blocking calls that run the transfer on the caller's thread. A connection opens its session,
 * creates a TCurlTransfer and, for each command or request, resets that transfer, sets its
 * options, starts it and pumps it until the awaited data or answer is there. Since a connection
 * has one transfer, its buffers and response state belong to the latest request. A failed
 * transfer's curl result becomes a WinINet code, stored per thread and thrown as EMarletINetError.
 * TMarletINetUrl works apart from the transfers: it splits a URL into parts and rebuilds the text
 * when a part changes.
 */
#include "remote/MarletWinInet.h"

#include "platform/SystemErrors.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>
#include <QUrl>

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

// ---------------------------------------------------------------------------
// Errors

namespace MarletWinInet {

namespace {
// Kept per thread, so that a transfer failing on one thread cannot replace the code or the server
// text another thread is about to read.
thread_local uint32_t tLastError = 0;
thread_local QString tLastResponse;
} // namespace

uint32_t LastError()
{
    return tLastError;
}

void SetLastError(uint32_t AnErrorCode)
{
    tLastError = AnErrorCode;
}

QString LastResponseInfo()
{
    return tLastResponse;
}

void SetLastResponseInfo(const QString& Text)
{
    tLastResponse = Text;
}

// Gives an empty string for a code that has no text here, which ErrorMessageOf takes as the sign
// to ask the system instead. ERROR_INTERNET_EXTENDED_ERROR has no case because its text is the
// server's reply.
QString ErrorText(uint32_t AnErrorCode)
{
    switch (AnErrorCode) {
    case ERROR_INTERNET_OUT_OF_HANDLES:
        return QStringLiteral("Es sind keine weiteren Internet-Handles verfügbar.");
    case ERROR_INTERNET_TIMEOUT:
        return QStringLiteral("Das Zeitlimit für den Vorgang wurde überschritten.");
    case ERROR_INTERNET_INTERNAL_ERROR:
        return QStringLiteral("Interner Fehler beim Internetzugriff.");
    case ERROR_INTERNET_INVALID_URL:
        return QStringLiteral("Die URL ist ungültig.");
    case ERROR_INTERNET_UNRECOGNIZED_SCHEME:
        return QStringLiteral("Das URL-Schema wurde nicht erkannt oder wird nicht unterstützt.");
    case ERROR_INTERNET_NAME_NOT_RESOLVED:
        return QStringLiteral("Der Servername oder die Serveradresse konnte nicht aufgelöst werden.");
    case ERROR_INTERNET_INVALID_OPTION:
        return QStringLiteral("Die angegebene Option ist ungültig.");
    case ERROR_INTERNET_OPERATION_CANCELLED:
        return QStringLiteral("Der Vorgang wurde abgebrochen.");
    case ERROR_INTERNET_INCORRECT_HANDLE_STATE:
        return QStringLiteral("Der Vorgang ist im aktuellen Zustand nicht möglich.");
    case ERROR_INTERNET_LOGIN_FAILURE:
        return QStringLiteral("Die Anmeldung am Server ist fehlgeschlagen.");
    case ERROR_INTERNET_CANNOT_CONNECT:
        return QStringLiteral("Es konnte keine Verbindung mit dem Server hergestellt werden.");
    case ERROR_INTERNET_CONNECTION_ABORTED:
        return QStringLiteral("Die Verbindung mit dem Server wurde unterbrochen.");
    case ERROR_INTERNET_CONNECTION_RESET:
        return QStringLiteral("Die Verbindung mit dem Server wurde zurückgesetzt.");
    case ERROR_INTERNET_FORCE_RETRY:
        return QStringLiteral("Die Anforderung muss erneut gesendet werden.");
    case ERROR_INTERNET_SEC_CERT_DATE_INVALID:
        return QStringLiteral("Das Sicherheitszertifikat des Servers ist abgelaufen oder noch nicht gültig.");
    case ERROR_INTERNET_SEC_CERT_CN_INVALID:
        return QStringLiteral("Der Name im Sicherheitszertifikat stimmt nicht mit dem Servernamen überein.");
    case ERROR_INTERNET_HTTPS_TO_HTTP_ON_REDIR:
        return QStringLiteral("Die Weiterleitung von einer sicheren auf eine unverschlüsselte Verbindung wurde abgelehnt.");
    case ERROR_INTERNET_INVALID_CA:
        return QStringLiteral("Das Sicherheitszertifikat des Servers stammt von keiner vertrauenswürdigen Stelle.");
    case ERROR_FTP_TRANSFER_IN_PROGRESS:
        return QStringLiteral("Es läuft bereits eine Dateiübertragung.");
    case ERROR_HTTP_HEADER_NOT_FOUND:
        return QStringLiteral("Der angeforderte Header wurde nicht gefunden.");
    case ERROR_HTTP_INVALID_SERVER_RESPONSE:
        return QStringLiteral("Die Antwort des Servers ist ungültig.");
    case ERROR_HTTP_INVALID_HEADER:
        return QStringLiteral("Der angegebene Header ist ungültig.");
    case ERROR_HTTP_REDIRECT_FAILED:
        return QStringLiteral("Die Weiterleitung ist fehlgeschlagen.");
    case ERROR_INTERNET_SECURITY_CHANNEL_ERROR:
        return QStringLiteral("Die sichere Verbindung mit dem Server konnte nicht aufgebaut werden.");
    case ERROR_INTERNET_SEC_CERT_REVOKED:
        return QStringLiteral("Das Sicherheitszertifikat des Servers wurde widerrufen.");
    case ERROR_INTERNET_DECODING_FAILED:
        return QStringLiteral("Der Inhalt der Antwort konnte nicht entschlüsselt werden.");
    default:
        return QString();
    }
}

} // namespace MarletWinInet

namespace {

const QString SINetClosed = QStringLiteral("Operation kann nicht während einer geschlossenen Sitzung erfolgen.");
const QString SINetOpen = QStringLiteral("Operation kann nicht während einer offnen Sitzung erfolgen.");
const QString SINetUnknown = QStringLiteral("Unbekannter Fehler");

// The text of the extended error changes from case to case, so it is read from this thread's
// response text, which must be stored before the exception is built. Other codes try the table
// first and the system's text second; that second step serves plain system codes such as the 2, 80
// and 112 raised by GetFile and PutFile.
QString ErrorMessageOf(uint32_t Code)
{
    if (Code == MarletWinInet::ERROR_INTERNET_EXTENDED_ERROR)
        return MarletWinInet::LastResponseInfo();
    const QString text = MarletWinInet::ErrorText(Code);
    return text.isEmpty() ? platform::SystemErrorText(int(Code)) : text;
}

} // namespace

// Reads this thread's stored code but leaves it in place; clearing it is the work of
// RaiseLastINetError.
EMarletINetError::EMarletINetError() : EMarletINetError(MarletWinInet::LastError()) {}

EMarletINetError::EMarletINetError(uint32_t AnErrorCode)
    : FErrorCode(AnErrorCode), FErrorMsg(ErrorMessageOf(AnErrorCode))
{
    // The server's own words become the message unchanged, while other texts are formatted
    // together with their code. FErrorMsg holds the bare text in both cases.
    if (AnErrorCode == MarletWinInet::ERROR_INTERNET_EXTENDED_ERROR)
        SetMessage(FErrorMsg);
    else
        SetMessage(EMarletWin32Error::FormatMessage(int32_t(AnErrorCode), FErrorMsg));
}

// Takes the message as it is, with no table lookup and no formatting, for errors that bring their
// own wording, such as a call on a closed handle.
EMarletINetError::EMarletINetError(TMessageTag, const QString& AMessage, uint32_t AnErrorCode)
    : EMarletException(AMessage), FErrorCode(AnErrorCode), FErrorMsg(AMessage)
{
}

EMarletINetError EMarletINetError::WithMessage(const QString& AMessage, uint32_t AnErrorCode)
{
    return EMarletINetError(TMessageTag{}, AMessage, AnErrorCode);
}

// Does not return. A stored 0 or ERROR_IO_PENDING names no failure, so the exception then carries
// the "unknown error" text and code 0.
void RaiseLastINetError()
{
    const uint32_t code = MarletWinInet::LastError();
    if (code != 0 && code != MarletWinInet::ERROR_IO_PENDING) {
        // Cleared before the throw, so that a later failure that stores no code is not reported
        // under this one.
        MarletWinInet::SetLastError(0);
        throw EMarletINetError(code);
    }
    throw EMarletINetError::WithMessage(SINetUnknown, 0);
}

// ---------------------------------------------------------------------------
// The transfer engine: one curl handle driven through a multi handle, so that
// the blocking read and write calls above can pull and push the body a block
// at a time on the calling thread.

namespace platform {

// Expected order of calls: Reset, options, Start, one or more Pump-based calls, Stop. The
// callbacks run inside the curl calls made on the calling thread, so the buffers need no lock, but
// one object must not be driven from two threads at once. Received bytes wait in FRx from FRxPos
// on, and bytes to send wait in FTx from FTxPos on.
class TCurlTransfer
{
public:
    TCurlTransfer()
    {
        // curl's global set-up has to happen before the first handle is made, and once per process
        // is enough.
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        FEasy = curl_easy_init();
        FMulti = curl_multi_init();
    }

    ~TCurlTransfer()
    {
        // The easy handle must leave the multi handle before either is cleaned up, and the lists
        // may be freed only when no transfer can use them any more.
        Stop();
        FreeLists();
        if (FEasy)
            curl_easy_cleanup(FEasy);
        if (FMulti)
            curl_multi_cleanup(FMulti);
    }

    // curl holds this object's address as callback data and the address of FErrorBuffer, and the
    // object owns both handles: a copy would free them twice and leave the callbacks pointing at
    // the wrong object.
    TCurlTransfer(const TCurlTransfer&) = delete;
    TCurlTransfer& operator=(const TCurlTransfer&) = delete;

    CURL* Easy() const { return FEasy; }
    // Both curl init calls return null on failure. The connection checks this once after
    // construction, and the other methods rely on it.
    bool Valid() const { return FEasy && FMulti; }

    // Forgets the last transfer; the connections stay cached for the next.
    void Reset()
    {
        // Detached first, because neither the options nor the lists may change under a running
        // transfer.
        Stop();
        FreeLists();
        // This drops every option, so whatever a request needs has to be set after Reset.
        // CancelFlag, OnRedirect and FollowRedirects are not touched here: they keep their values
        // from the previous request until the caller assigns them again.
        curl_easy_reset(FEasy);
        FRx.clear();
        FRxPos = 0;
        FTx.clear();
        FTxPos = 0;
        FTxTotal = -1;
        FTxGiven = 0;
        FTxClosed = false;
        FReadPaused = false;
        FDone = false;
        FResult = CURLE_OK;
        FStatus = 0;
        FReason.clear();
        FVersion.clear();
        FHeaders.clear();
        FHeadersDone = false;
        FRedirects.clear();
        FReply.clear();
        FErrorBuffer[0] = 0;
        curl_easy_setopt(FEasy, CURLOPT_PRIVATE, this);
        curl_easy_setopt(FEasy, CURLOPT_WRITEFUNCTION, &TCurlTransfer::OnWrite);
        curl_easy_setopt(FEasy, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(FEasy, CURLOPT_HEADERFUNCTION, &TCurlTransfer::OnHeader);
        curl_easy_setopt(FEasy, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(FEasy, CURLOPT_ERRORBUFFER, FErrorBuffer);
        // Keeps curl from using signals for its time-outs, which would not work in a program with
        // several threads.
        curl_easy_setopt(FEasy, CURLOPT_NOSIGNAL, 1L);
    }

    // A list option: the strings live as long as this transfer.
    void SetList(CURLoption Option, const QList<QByteArray>& Items)
    {
        curl_slist* list = nullptr;
        for (const QByteArray& item : Items)
            list = curl_slist_append(list, item.constData());
        // curl stores only the pointer to a list, not a copy, so the list is held here until the
        // next Reset or the destructor frees it.
        FLists.push_back(list);
        curl_easy_setopt(FEasy, Option, list);
    }

    // A streamed request body of Total bytes (-1: unknown, ends at CloseBody).
    void StreamBody(int64_t Total)
    {
        // The known total lets OnRead end the body by itself once that many bytes are given; with
        // -1 it goes on asking until CloseBody.
        FTxTotal = Total;
        curl_easy_setopt(FEasy, CURLOPT_READFUNCTION, &TCurlTransfer::OnRead);
        curl_easy_setopt(FEasy, CURLOPT_READDATA, this);
    }

    // Only attaches the handle; connecting and sending begin with the first Pump. Http decides how
    // OnHeader reads the header lines: as an HTTP response, or as FTP replies.
    void Start(bool Http)
    {
        FHttp = Http;
        curl_multi_add_handle(FMulti, FEasy);
        FRunning = true;
    }

    // May be called at any time and more than once. The result, the buffers and the response
    // fields stay readable afterwards, which the FTP code uses when it stops first and then checks
    // Result. Stopping an unfinished transfer makes curl drop that connection.
    void Stop()
    {
        if (FRunning) {
            curl_multi_remove_handle(FMulti, FEasy);
            FRunning = false;
        }
    }

    bool Running() const { return FRunning; }
    bool Done() const { return FDone; }
    CURLcode Result() const { return FResult; }
    // Also true when the transfer has ended, since a failed one may never deliver a header block.
    // Callers therefore look at Result as well before they trust the headers.
    bool HeadersDone() const { return FHeadersDone || FDone; }

    // Drives the transfer until Until() holds or it ends.
    template <typename P> void Pump(P Until)
    {
        // Until is tested before any work, so a read that FRx can already satisfy causes no
        // network traffic. As the loop stops as soon as the condition holds, a caller that reads
        // block by block also holds back how much of the body piles up in memory.
        while (FRunning && !FDone && !Until()) {
            // A cancel ends the transfer with curl's own abort result, which INetCodeOf turns into
            // ERROR_INTERNET_OPERATION_CANCELLED. The flag is looked at once per round, so a
            // waiting transfer notices it after about 100 ms at the latest.
            if (CancelFlag && CancelFlag->load()) {
                FDone = true;
                FResult = CURLE_ABORTED_BY_CALLBACK;
                break;
            }
            int still = 0;
            curl_multi_perform(FMulti, &still);
            int queued = 0;
            // The result is copied out at once, because the message belongs to curl and does not
            // stay valid after later calls on the handle.
            while (CURLMsg* msg = curl_multi_info_read(FMulti, &queued)) {
                if (msg->msg == CURLMSG_DONE) {
                    FDone = true;
                    FResult = msg->data.result;
                }
            }
            // Tested again before the poll; otherwise data that has just arrived would wait for
            // the next socket event or for the time limit.
            if (FDone || Until())
                break;
            // A body that waits for the caller's next block: nothing to do.
            if (FReadPaused && FTxPos >= FTx.size() && !FTxClosed)
                break;
            // Sleeps until a socket is ready, 100 ms at most, which keeps the loop from spinning
            // and lets the cancel flag be seen on a silent connection.
            curl_multi_poll(FMulti, nullptr, 0, 100, nullptr);
        }
    }

    // A condition that never holds leaves the end of the transfer as the exit. The whole body then
    // gathers in FRx, so this suits commands, listings and closing, not large downloads.
    void RunToEnd()
    {
        Pump([] { return false; });
    }

    size_t Available() const { return FRx.size() - FRxPos; }

    // Like a blocking read of the platform: fills the buffer unless the body
    // ends first.
    size_t TakeFull(void* Buffer, size_t Count)
    {
        // With Count 16384, 10000 bytes waiting and a body that ends after 2000 more, the loop
        // takes 10000, pumps, takes 2000 and returns 12000. A result of 0 for a non-zero Count
        // means end or failure; the callers tell these apart by Done and Result.
        char* out = static_cast<char*>(Buffer);
        size_t taken = 0;
        while (taken < Count) {
            if (Available() == 0)
                WaitForData();
            if (Available() == 0)
                break;
            taken += Take(out + taken, Count - taken);
        }
        return taken;
    }

    // Waits for at least one byte of the body or the end of the transfer.
    void WaitForData()
    {
        Pump([this] { return Available() > 0; });
    }

    // Copies what is there without waiting; an empty buffer gives 0.
    size_t Take(void* Buffer, size_t Count)
    {
        const size_t n = std::min(Count, Available());
        if (n > 0)
            std::memcpy(Buffer, FRx.data() + FRxPos, n);
        FRxPos += n;
        // A fully read buffer is simply emptied. Otherwise the read bytes stay in front and only
        // FRxPos moves on, until more than 1 MiB (1048576 bytes) of them has gathered: erasing
        // after each small read would move the remaining bytes every time.
        if (FRxPos >= FRx.size()) {
            FRx.clear();
            FRxPos = 0;
        } else if (FRxPos > (1u << 20)) {
            FRx.erase(0, FRxPos);
            FRxPos = 0;
        }
        return n;
    }

    // Hands a block of the request body over and drives the transfer until
    // it has taken it.
    void Give(const char* Data, size_t Count)
    {
        // The block is copied into FTx, so the caller's buffer is free again on return. OnRead
        // empties FTx and sets FTxPos to 0 once all is taken, which makes the condition below 0 >=
        // 0. If the transfer ends early, the rest stays unsent, so callers check Done and Result
        // afterwards.
        FTx.append(Data, Count);
        Unpause();
        Pump([this] { return FTxPos >= FTx.size(); });
    }

    // Marks the end of the body and wakes a paused upload, but does not drive it: the caller has
    // to pump on, with RunToEnd for FTP or WaitForResponse for HTTP, before the server's verdict
    // is known.
    void CloseBody()
    {
        FTxClosed = true;
        Unpause();
    }

    int64_t BodyGiven() const { return FTxGiven; }

    // The response of the last status line (HTTP).
    long Status() const { return FStatus; }
    const QByteArray& Reason() const { return FReason; }
    const QByteArray& Version() const { return FVersion; }
    const QList<QByteArray>& Headers() const { return FHeaders; }
    const QList<QByteArray>& Redirects() const { return FRedirects; }
    // The server's last reply line (FTP), or status line (HTTP).
    const QByteArray& Reply() const { return FReply; }
    QString ErrorBuffer() const { return QString::fromUtf8(FErrorBuffer); }

    // Returns the first header of that name, compared without regard to case. A missing header and
    // one with an empty value both give an empty array; QueryInfoText makes the distinction
    // itself.
    QByteArray Header(const QByteArray& Name) const
    {
        for (const QByteArray& line : FHeaders) {
            const int colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().compare(Name, Qt::CaseInsensitive) == 0)
                return line.mid(colon + 1).trimmed();
        }
        return QByteArray();
    }

    // The redirect the header callback saw last (for the notification).
    std::function<void(const QByteArray& Location)> OnRedirect;
    // Not owned: the flag has to live as long as transfers run, and another thread may set it.
    const std::atomic<bool>* CancelFlag = nullptr;
    // Must agree with the curl option set in BeginRequest, since OnHeader decides by it whether a
    // 3xx answer is final.
    bool FollowRedirects = true;

private:
    void Unpause()
    {
        if (FReadPaused) {
            // Cleared before the call, so that a new pause requested by OnRead from within
            // curl_easy_pause is not wiped out afterwards.
            FReadPaused = false;
            curl_easy_pause(FEasy, CURLPAUSE_CONT);
        }
    }

    void FreeLists()
    {
        for (curl_slist* list : FLists)
            curl_slist_free_all(list);
        FLists.clear();
    }

    // Takes all that curl delivers; returning any other count would make curl fail the transfer.
    // Body bytes also prove that the headers are over.
    static size_t OnWrite(char* Data, size_t Size, size_t Count, void* User)
    {
        auto* self = static_cast<TCurlTransfer*>(User);
        self->FRx.append(Data, Size * Count);
        self->FHeadersDone = true;
        return Size * Count;
    }

    // Feeds the request body from FTx. With 20000 bytes waiting and room for 16384, the first call
    // gives 16384 and the second the remaining 3616, after which the buffer is emptied for the
    // next Give.
    static size_t OnRead(char* Buffer, size_t Size, size_t Count, void* User)
    {
        auto* self = static_cast<TCurlTransfer*>(User);
        const size_t left = self->FTx.size() - self->FTxPos;
        if (left > 0) {
            const size_t n = std::min(left, Size * Count);
            std::memcpy(Buffer, self->FTx.data() + self->FTxPos, n);
            self->FTxPos += n;
            self->FTxGiven += int64_t(n);
            if (self->FTxPos >= self->FTx.size()) {
                self->FTx.clear();
                self->FTxPos = 0;
            }
            return n;
        }
        // Returning 0 tells curl that the body is complete, so it may happen only after CloseBody
        // or once the announced total has been given.
        if (self->FTxClosed || (self->FTxTotal >= 0 && self->FTxGiven >= self->FTxTotal))
            return 0;
        // More is expected but not here yet. The pause stops curl from asking again, and the flag
        // lets Pump return to the caller, who alone can supply the next block.
        self->FReadPaused = true;
        return CURL_READFUNC_PAUSE;
    }

    // curl calls this once per header line, for every response of a request, including interim
    // answers and redirects.
    static size_t OnHeader(char* Data, size_t Size, size_t Count, void* User)
    {
        auto* self = static_cast<TCurlTransfer*>(User);
        const QByteArray line(Data, qsizetype(Size * Count));
        const QByteArray trimmed = line.trimmed();
        // FTP has no header block: the last non-empty reply line is kept, as it explains a refused
        // command.
        if (!self->FHttp) {
            if (!trimmed.isEmpty())
                self->FReply = trimmed;
            return Size * Count;
        }
        if (trimmed.startsWith("HTTP/")) {
            // A new response block: an interim answer or a redirect before it.
            self->FHeaders.clear();
            self->FHeadersDone = false;
            // "HTTP/1.1 404 Not Found" gives version "HTTP/1.1", status 404 and reason "Not
            // Found". The reason is cut after the second space because it may contain spaces
            // itself; with no second space, as in "HTTP/2 200", it stays empty.
            const QList<QByteArray> parts = trimmed.split(' ');
            self->FVersion = parts.value(0);
            self->FStatus = parts.value(1).toLong();
            const int second = trimmed.indexOf(' ', trimmed.indexOf(' ') + 1);
            self->FReason = second > 0 ? trimmed.mid(second + 1) : QByteArray();
            self->FReply = trimmed;
        } else if (trimmed.isEmpty()) {
            // The empty line ends a header block. A 1xx block matches neither branch below, so
            // waiting goes on for the real answer. A 3xx answer counts as a step on the way only
            // if redirects are followed and it names a Location; a 304 without one is final.
            const bool redirect = self->FollowRedirects && self->FStatus >= 300 && self->FStatus < 400
                                  && !self->Header("Location").isEmpty();
            if (self->FStatus >= 200 && !redirect) {
                self->FHeadersDone = true;
            } else if (redirect) {
                self->FRedirects.append(self->Header("Location"));
                if (self->OnRedirect)
                    self->OnRedirect(self->Header("Location"));
            }
        } else {
            self->FHeaders.append(trimmed);
        }
        return Size * Count;
    }

    CURL* FEasy = nullptr;
    CURLM* FMulti = nullptr;
    std::vector<curl_slist*> FLists;
    // Set by Start; selects between the HTTP and the FTP reading of header lines.
    bool FHttp = true;
    bool FRunning = false;
    bool FDone = false;
    CURLcode FResult = CURLE_OK;
    std::string FRx;
    size_t FRxPos = 0;
    std::string FTx;
    size_t FTxPos = 0;
    // Announced length of the request body, -1 when unknown. FTxGiven below counts what curl has
    // really taken, not what was handed to Give.
    int64_t FTxTotal = -1;
    int64_t FTxGiven = 0;
    bool FTxClosed = false;
    bool FReadPaused = false;
    long FStatus = 0;
    QByteArray FReason;
    QByteArray FVersion;
    QList<QByteArray> FHeaders;
    bool FHeadersDone = false;
    QList<QByteArray> FRedirects;
    QByteArray FReply;
    // curl writes into this buffer for as long as the handle has it set, so it has to be a member
    // and not a local.
    char FErrorBuffer[CURL_ERROR_SIZE] = {};
};

} // namespace platform

namespace {

// X509 verification results (OpenSSL's numbers) that have codes of their own.
constexpr long X509CertNotYetValid = 9;
constexpr long X509CertHasExpired = 10;
constexpr long X509CertRevoked = 23;
constexpr long X509HostnameMismatch = 62;

// Codes with an equivalent of their own are mapped directly; FTP refusals become the extended
// error, so that the server's reply serves as the message. Secure says whether the request began
// as https and matters only for a refused redirect.
uint32_t INetCodeOf(CURLcode Result, platform::TCurlTransfer& Transfer, bool Secure)
{
    using namespace MarletWinInet;
    switch (Result) {
    case CURLE_OK:
        return 0;
    case CURLE_UNSUPPORTED_PROTOCOL:
        // The same curl result covers a bad scheme in the first URL and one in a redirect. A
        // recorded redirect settles it: from https to a target starting with "http:" it is the
        // refused downgrade, otherwise a failed redirect.
        if (!Transfer.Redirects().isEmpty()) {
            const QByteArray to = Transfer.Redirects().last().toLower();
            return Secure && to.startsWith("http:") ? ERROR_INTERNET_HTTPS_TO_HTTP_ON_REDIR
                                                    : ERROR_HTTP_REDIRECT_FAILED;
        }
        return ERROR_INTERNET_UNRECOGNIZED_SCHEME;
    case CURLE_URL_MALFORMAT:
        return ERROR_INTERNET_INVALID_URL;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return ERROR_INTERNET_NAME_NOT_RESOLVED;
    case CURLE_COULDNT_CONNECT:
        return ERROR_INTERNET_CANNOT_CONNECT;
    case CURLE_OPERATION_TIMEDOUT:
        return ERROR_INTERNET_TIMEOUT;
    case CURLE_PEER_FAILED_VERIFICATION: {
        long verify = 0;
        // curl reports certificate problems under one result, so the verification number is read
        // from the handle to name the cause. What matches none of the tests below is reported as
        // an unknown issuer.
        curl_easy_getinfo(Transfer.Easy(), CURLINFO_SSL_VERIFYRESULT, &verify);
        if (verify == X509CertHasExpired || verify == X509CertNotYetValid)
            return ERROR_INTERNET_SEC_CERT_DATE_INVALID;
        if (verify == X509HostnameMismatch)
            return ERROR_INTERNET_SEC_CERT_CN_INVALID;
        if (verify == X509CertRevoked)
            return ERROR_INTERNET_SEC_CERT_REVOKED;
        // curl checks the name itself after a chain that verified.
        if (verify == 0 && Transfer.ErrorBuffer().contains(QLatin1String("subject"), Qt::CaseInsensitive))
            return ERROR_INTERNET_SEC_CERT_CN_INVALID;
        return ERROR_INTERNET_INVALID_CA;
    }
    case CURLE_SSL_CACERT_BADFILE:
        return ERROR_INTERNET_INVALID_CA;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_ENGINE_NOTFOUND:
        return ERROR_INTERNET_SECURITY_CHANNEL_ERROR;
    case CURLE_TOO_MANY_REDIRECTS:
        return ERROR_HTTP_REDIRECT_FAILED;
    case CURLE_ABORTED_BY_CALLBACK:
        return ERROR_INTERNET_OPERATION_CANCELLED;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
        return ERROR_INTERNET_CONNECTION_ABORTED;
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_FTP_WEIRD_PASS_REPLY:
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_WEIRD_227_FORMAT:
    case CURLE_HTTP2:
        return ERROR_HTTP_INVALID_SERVER_RESPONSE;
    case CURLE_BAD_CONTENT_ENCODING:
        return ERROR_INTERNET_DECODING_FAILED;
    // These are refusals by the server, such as a wrong login, a missing file or a full disk. The
    // reply line says more than a fixed text could.
    case CURLE_LOGIN_DENIED:
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_QUOTE_ERROR:
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_FTP_COULDNT_RETR_FILE:
    case CURLE_UPLOAD_FAILED:
    case CURLE_FTP_COULDNT_SET_TYPE:
    case CURLE_REMOTE_DISK_FULL:
    case CURLE_REMOTE_FILE_EXISTS:
    case CURLE_FTP_PORT_FAILED:
    case CURLE_FTP_COULDNT_USE_REST:
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_CANT_GET_HOST:
        return ERROR_INTERNET_EXTENDED_ERROR;
    case CURLE_OUT_OF_MEMORY:
        return 8; // not enough memory
    default:
        return ERROR_INTERNET_INTERNAL_ERROR;
    }
}

// Raises the error of a failed transfer, with the server's last reply as the
// response text.
[[noreturn]] void RaiseTransferError(platform::TCurlTransfer& Transfer, bool Secure)
{
    // Stored before the raise, because the exception's constructor reads the response text when
    // the code is the extended error.
    MarletWinInet::SetLastResponseInfo(QString::fromUtf8(Transfer.Reply()));
    MarletWinInet::SetLastError(INetCodeOf(Transfer.Result(), Transfer, Secure));
    RaiseLastINetError();
}

// Also finds the zero character, at which a C string taking over the text would end.
bool HasLineBreak(const QString& S)
{
    return S.contains(QLatin1Char('\r')) || S.contains(QLatin1Char('\n')) || S.contains(QChar(0));
}

// Raises through the stored code, so the error passes through the same steps as one from a
// transfer and the stored code is 0 again afterwards.
[[noreturn]] void RaiseCode(uint32_t Code)
{
    MarletWinInet::SetLastError(Code);
    RaiseLastINetError();
}

// International names become their ASCII form, as "bücher" becomes "xn--bcher-kva". A text that
// toAce turns down is used as it stands, and an IPv6 address gets the brackets a URL needs: "::1"
// becomes "[::1]", since its colons would otherwise read as a port.
QByteArray HostPart(const QString& Host)
{
    QByteArray h = QUrl::toAce(Host);
    if (h.isEmpty())
        h = Host.toUtf8();
    return h.contains(':') && !h.startsWith('[') ? "[" + h + "]" : h;
}

// The object name of a request as URL text: escapes as given stay, bytes a
// URL cannot hold (controls, spaces, quotes, non-ASCII ...) become %XX.
QByteArray EncodedObjectName(const QString& Object)
{
    QByteArray out;
    // Works on the UTF-8 bytes, so "ä" becomes "%C3%A4" and a space "%20". The percent sign is not
    // in the list, so an escape the caller has already made is not escaped twice.
    for (const char c : Object.toUtf8()) {
        const uchar b = uchar(c);
        if (b <= 0x20 || b >= 0x7F || std::strchr("\"<>\\^`{|}", c))
            out += '%' + QByteArray::number(b, 16).rightJustified(2, '0').toUpper();
        else
            out += c;
    }
    return out;
}

} // namespace

// ---------------------------------------------------------------------------
// Handles

TMarletINetHandle::~TMarletINetHandle() = default;

void TMarletINetHandle::SetActive(bool Value)
{
    if (Value)
        Open();
    else
        Close();
}

// Does nothing on an open handle. An exception from BeforeOpen or DoOpen leaves before AfterOpen,
// so that event tells of success only.
void TMarletINetHandle::Open()
{
    if (Active())
        return;
    if (BeforeOpen)
        BeforeOpen(this);
    DoOpen();
    if (AfterOpen)
        AfterOpen(this);
}

// The counterpart of Open: on a closed handle neither the events nor DoClose run, so the
// destructors may call it without asking first.
void TMarletINetHandle::Close()
{
    if (!Active())
        return;
    if (BeforeClose)
        BeforeClose(this);
    DoClose();
    if (AfterClose)
        AfterClose(this);
}

void TMarletINetHandle::DoOpen()
{
    DoClose();
    // Cleared so that a CreateHandle that returns null without storing a code is not blamed on an
    // older failure.
    MarletWinInet::SetLastError(0);
    void* handle = CreateHandle();
    if (!handle)
        RaiseLastINetError();
    // Assigned only now: if CreateHandle throws, the handle stays null and a later DoClose has
    // nothing to release.
    FHandle = handle;
    DoCallback(MarletWinInet::INTERNET_STATUS_HANDLE_CREATED, &FHandle, int32_t(sizeof(FHandle)));
}

void TMarletINetHandle::DoClose()
{
    if (!FHandle)
        return;
    // Reported while the handle is still valid. The member is then cleared before the release, so
    // the object already counts as having no handle while its resources go.
    DoCallback(MarletWinInet::INTERNET_STATUS_HANDLE_CLOSING, &FHandle, int32_t(sizeof(FHandle)));
    void* handle = FHandle;
    FHandle = nullptr;
    ReleaseHandle(handle);
}

void TMarletINetHandle::ReleaseHandle(void*) {}

void TMarletINetHandle::DoCallback(int32_t Status, void* Information, int32_t InformationLength)
{
    if (!OnCallback)
        return;
    try {
        OnCallback(this, Status, Information, InformationLength);
    } catch (const std::exception& e) {
        // A handler's failure must not unwind through the transfer.
        qWarning("Internet status handler failed: %s", e.what());
    } catch (...) {
        qWarning("Internet status handler failed");
    }
}

void TMarletINetHandle::CheckOpen() const
{
    if (!Active())
        throw EMarletINetError::WithMessage(SINetClosed);
}

void TMarletINetHandle::CheckClosed() const
{
    if (Active())
        throw EMarletINetError::WithMessage(SINetOpen);
}

// Returns the bytes the option needs, whether or not they were copied; a null or too small buffer
// is left untouched. Unknown options raise.
uint32_t TMarletINetHandle::QueryInternetOption(uint32_t Option, void* Buffer, uint32_t BufferLen)
{
    using namespace MarletWinInet;
    uint32_t value = 0;
    switch (Option) {
    case INTERNET_OPTION_CONNECT_TIMEOUT:
        value = FConnectTimeout;
        break;
    case INTERNET_OPTION_CONTROL_SEND_TIMEOUT:
        value = FSendTimeout;
        break;
    case INTERNET_OPTION_CONTROL_RECEIVE_TIMEOUT:
        value = FReceiveTimeout;
        break;
    case INTERNET_OPTION_URL: {
        const QString url = HandleUrl();
        // Counts UTF-16 units with the closing zero: a URL of 3 characters needs (3 + 1) * 2 = 8
        // bytes. QString's utf16 ends with that zero, so copying it along is in bounds.
        const uint32_t length = uint32_t((url.size() + 1) * 2);
        if (Buffer && BufferLen >= length)
            std::memcpy(Buffer, url.utf16(), length);
        return length;
    }
    default:
        RaiseCode(ERROR_INTERNET_INVALID_OPTION);
    }
    if (Buffer && BufferLen >= sizeof(value))
        std::memcpy(Buffer, &value, sizeof(value));
    return sizeof(value);
}

// The value has to be at least four bytes; it is copied out, which puts no demand on the buffer's
// alignment. The time-outs belong to this handle alone: a transfer reads those of its connection,
// not those of the session, and a change applies from the next transfer on.
void TMarletINetHandle::SetInternetOption(uint32_t Option, const void* Buffer, uint32_t BufferLen)
{
    using namespace MarletWinInet;
    uint32_t value = 0;
    if (!Buffer || BufferLen < sizeof(value))
        RaiseCode(ERROR_INSUFFICIENT_BUFFER);
    std::memcpy(&value, Buffer, sizeof(value));
    switch (Option) {
    case INTERNET_OPTION_CONNECT_TIMEOUT:
        FConnectTimeout = value;
        break;
    case INTERNET_OPTION_CONTROL_SEND_TIMEOUT:
        FSendTimeout = value;
        break;
    case INTERNET_OPTION_CONTROL_RECEIVE_TIMEOUT:
        FReceiveTimeout = value;
        break;
    default:
        RaiseCode(ERROR_INTERNET_INVALID_OPTION);
    }
}

QString TMarletINetHandle::QueryInternetUrl()
{
    // The first call, without a buffer, only asks for the size. 2 bytes are just the closing zero,
    // which means an empty URL. For 8 bytes the result has 8 / 2 - 1 = 3 characters.
    const uint32_t length = QueryInternetOption(MarletWinInet::INTERNET_OPTION_URL, nullptr, 0);
    if (length <= 2)
        return QString();
    std::vector<char16_t> buffer(length / 2 + 1);
    QueryInternetOption(MarletWinInet::INTERNET_OPTION_URL, buffer.data(), length);
    return QString::fromUtf16(buffer.data(), qsizetype(length / 2 - 1));
}

void TMarletINetHandle::SetConnectTimeout(uint32_t Timeout)
{
    SetInternetOption(MarletWinInet::INTERNET_OPTION_CONNECT_TIMEOUT, &Timeout, sizeof(Timeout));
}

void TMarletINetHandle::SetRecieveTimeout(uint32_t Timeout)
{
    SetInternetOption(MarletWinInet::INTERNET_OPTION_CONTROL_RECEIVE_TIMEOUT, &Timeout, sizeof(Timeout));
}

void TMarletINetHandle::SetSendTimeout(uint32_t Timeout)
{
    SetInternetOption(MarletWinInet::INTERNET_OPTION_CONTROL_SEND_TIMEOUT, &Timeout, sizeof(Timeout));
}

// ---------------------------------------------------------------------------
// Session

namespace {
// The mutex and the string live in functions, so each is created on first use, even if that comes
// from the set-up of another static object.
std::mutex& DefaultCaMutex()
{
    static std::mutex m;
    return m;
}
QString& DefaultCa()
{
    static QString ca;
    return ca;
}
} // namespace

TMarletINetSession::TMarletINetSession() : FAgent(QStringLiteral("Marlet WinINet Library")) {}

// Closed here and not left to the base class: once this destructor is done, virtual calls no
// longer reach the session's own overrides.
TMarletINetSession::~TMarletINetSession()
{
    Close();
}

// Setting the current value again is allowed even while the session is open; only a real change
// needs a closed one. The setters for access type, flags and proxy follow the same rule.
void TMarletINetSession::SetAgent(const QString& Value)
{
    if (Value == FAgent)
        return;
    CheckClosed();
    FAgent = Value;
}

void TMarletINetSession::SetAccessType(TMarletINetAccessType Value)
{
    if (Value == FAccessType)
        return;
    CheckClosed();
    FAccessType = Value;
}

void TMarletINetSession::SetFlags(TMarletINetSessionFlags Value)
{
    if (Value == FFlags)
        return;
    CheckClosed();
    FFlags = Value;
}

void TMarletINetSession::SetProxyName(const QString& Value)
{
    if (Value == FProxyName)
        return;
    CheckClosed();
    FProxyName = Value;
}

void TMarletINetSession::SetProxyBypass(const QString& Value)
{
    if (Value == FProxyBypass)
        return;
    CheckClosed();
    FProxyBypass = Value;
}

// Needs no closed session, because the file name is read anew for each transfer and so applies
// from the next one.
void TMarletINetSession::SetCaFile(const QString& Value)
{
    FCaFile = Value;
}

// The session's own file wins over the process-wide default. If both are empty, PrepareTransfer
// sets nothing and curl uses its built-in certificate store.
QString TMarletINetSession::EffectiveCaFile() const
{
    return FCaFile.isEmpty() ? DefaultCaFile() : FCaFile;
}

QString TMarletINetSession::DefaultCaFile()
{
    const std::lock_guard lock(DefaultCaMutex());
    // The copy to return is made before the lock is released, so the caller never shares the
    // guarded string.
    return DefaultCa();
}

void TMarletINetSession::SetDefaultCaFile(const QString& Value)
{
    const std::lock_guard lock(DefaultCaMutex());
    DefaultCa() = Value;
}

// A session owns no curl object, so its own address serves as the non-null handle that DoOpen
// requires. ReleaseHandle accordingly has nothing to free.
void* TMarletINetSession::CreateHandle()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    return this;
}

void TMarletINetSession::ReleaseHandle(void*) {}

QDateTime TMarletINetSession::TimeToSystemTime(const QString& Time)
{
    const QString text = Time.trimmed();
    const QLocale c = QLocale::c();
    // The three forms in which HTTP dates occur are tried in turn, with the C locale so that day
    // and month names are read in English whatever the user's language. If none fits, the result
    // is an invalid QDateTime.
    for (const QString& format : {QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"),
                                  QStringLiteral("dddd, dd-MMM-yy HH:mm:ss 'GMT'"),
                                  QStringLiteral("ddd MMM d HH:mm:ss yyyy")}) {
        QDateTime t = c.toDateTime(text, format);
        if (t.isValid()) {
            // The parsed time has no zone yet; this labels the same clock time as UTC and does not
            // convert it.
            t.setTimeZone(QTimeZone::utc());
            return t;
        }
    }
    return QDateTime();
}

QString TMarletINetSession::TimeFromSystemTime(const QDateTime& SystemTime)
{
    // Converted to UTC first, because the "GMT" in the format is fixed text and would be false for
    // a local time.
    return QLocale::c().toString(SystemTime.toUTC(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
}

// ---------------------------------------------------------------------------
// Connections

TMarletINetConnection::TMarletINetConnection(TMarletINetSession* ASession) : FSession(ASession) {}

// Defined here, where TCurlTransfer is a complete type, as the destruction of the owned engine
// requires.
TMarletINetConnection::~TMarletINetConnection() = default;

// Unlike the session's setters, those of the connection raise on an open handle even when the
// value would not change.
void TMarletINetConnection::SetServerName(const QString& Value)
{
    CheckClosed();
    FServerName = Value;
}

void TMarletINetConnection::SetPort(uint16_t Value)
{
    CheckClosed();
    FPort = Value;
}

void TMarletINetConnection::SetUserName(const QString& Value)
{
    CheckClosed();
    FUserName = Value;
}

void TMarletINetConnection::SetPassword(const QString& Value)
{
    CheckClosed();
    FPassword = Value;
}

void* TMarletINetConnection::CreateHandle()
{
    if (!FSession)
        RaiseCode(MarletWinInet::ERROR_INTERNET_INCORRECT_HANDLE_STATE);
    // Opens the session if need be. Each transfer reads from the session again, so it has to
    // outlive the connection.
    FSession->Open();
    // Held locally until it has proved valid, so a failure leaves no half-made engine in the
    // member.
    auto engine = std::make_unique<platform::TCurlTransfer>();
    if (!engine->Valid())
        RaiseCode(MarletWinInet::ERROR_INTERNET_OUT_OF_HANDLES);
    FEngine = std::move(engine);
    return FEngine.get();
}

void TMarletINetConnection::ReleaseHandle(void*)
{
    FEngine.reset();
}

// The common way to the transfer. It tests the engine and not the handle, so it already works
// inside CreateHandle, before DoOpen has stored the handle.
platform::TCurlTransfer& TMarletINetConnection::Engine() const
{
    if (!FEngine)
        throw EMarletINetError::WithMessage(SINetClosed);
    return *FEngine;
}

// Common first step of every FTP and HTTP transfer. It begins with Reset, so it ends whatever is
// still running, discards unread data, and has to come before any option of the transfer itself.
void TMarletINetConnection::PrepareTransfer(const QByteArray& Url)
{
    platform::TCurlTransfer& t = Engine();
    t.Reset();
    t.CancelFlag = FCancelFlag;
    CURL* e = t.Easy();
    // curl copies string options, so the temporaries here may end with their statement.
    curl_easy_setopt(e, CURLOPT_URL, Url.constData());
    curl_easy_setopt(e, CURLOPT_USERAGENT, FSession->Agent().toUtf8().constData());
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, long(FConnectTimeout));
    // A stalled peer ends the transfer: less than one byte a second for the
    // receive time-out.
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // curl counts in whole seconds: 30500 ms become 30. Less than a second is raised to 1, because
    // 0 would switch the check off.
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, long(std::max<uint32_t>(1, FReceiveTimeout / 1000)));
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    // Sets the lowest version allowed; newer ones may still be agreed on.
    curl_easy_setopt(e, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    const QString ca = FSession->EffectiveCaFile();
    if (!ca.isEmpty())
        curl_easy_setopt(e, CURLOPT_CAINFO, QFile::encodeName(ca).constData());
    switch (FSession->AccessType()) {
    case TMarletINetAccessType::atDirect:
        // An empty proxy name tells curl to use none, even if the environment names one. Leaving
        // the option out would let the environment decide.
        curl_easy_setopt(e, CURLOPT_PROXY, "");
        break;
    case TMarletINetAccessType::atProxy:
        curl_easy_setopt(e, CURLOPT_PROXY, FSession->ProxyName().toUtf8().constData());
        if (!FSession->ProxyBypass().isEmpty())
            curl_easy_setopt(e, CURLOPT_NOPROXY, FSession->ProxyBypass().toUtf8().constData());
        break;
    default:
        break; // the system's settings (the environment's proxy variables)
    }
    if (!FProxyUserName.isEmpty() || !FProxyPassword.isEmpty()) {
        curl_easy_setopt(e, CURLOPT_PROXYUSERNAME, FProxyUserName.toUtf8().constData());
        curl_easy_setopt(e, CURLOPT_PROXYPASSWORD, FProxyPassword.toUtf8().constData());
    }
    // Without a user name no login is set at all; curl then logs in to an FTP server as anonymous.
    if (!FUserName.isEmpty()) {
        curl_easy_setopt(e, CURLOPT_USERNAME, FUserName.toUtf8().constData());
        curl_easy_setopt(e, CURLOPT_PASSWORD, FPassword.toUtf8().constData());
    }
    // A login goes to the host it was given for, never on to another one.
    curl_easy_setopt(e, CURLOPT_UNRESTRICTED_AUTH, 0L);
}

// ---------------------------------------------------------------------------
// FTP

namespace {

// Resolves a path to its full form: empty parts and "." vanish and ".." drops the part before it,
// so "/a/./b/../c" becomes "/a/c". A ".." at the root is ignored, and the result always starts
// with a slash.
QString NormalisedFtpPath(const QString& Path)
{
    QStringList out;
    for (const QString& part : Path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            if (!out.isEmpty())
                out.removeLast();
            continue;
        }
        out.append(part);
    }
    return QLatin1Char('/') + out.join(QLatin1Char('/'));
}

QByteArray EncodedFtpPath(const QString& AbsolutePath)
{
    // The path from the server's root: "%2F" first, each part encoded.
    QByteArray url("%2F");
    // "/pub/a b" becomes "%2Fpub/a%20b". The slashes between the parts must stay plain, which is
    // why the parts are encoded one by one. Without the leading "%2F", curl would take the path as
    // relative to the login folder.
    const QStringList parts = AbsolutePath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (int i = 0; i < parts.size(); ++i) {
        if (i > 0)
            url += '/';
        url += QUrl::toPercentEncoding(parts[i]);
    }
    return url;
}

void CheckFtpArgument(const QString& S)
{
    // A line break would start a command of its own on the control connection.
    if (HasLineBreak(S))
        RaiseCode(MarletWinInet::ERROR_INTERNET_INVALID_URL);
}

// Days since 30 December 1899 with the time as a fraction: "19000101120000" gives 2.5. Only the
// first 14 characters count, so fractions of a second are dropped, and an unreadable time gives 0.
double DayNumberOfMlsdTime(const QString& Text)
{
    QDateTime t = QDateTime::fromString(Text.left(14), QStringLiteral("yyyyMMddHHmmss"));
    if (!t.isValid())
        return 0;
    t.setTimeZone(QTimeZone::utc());
    const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0), QTimeZone::utc());
    return double(epoch.msecsTo(t)) / 86400000.0;
}

} // namespace

TMarletINetFtp::TMarletINetFtp(TMarletINetSession* ASession) : TMarletINetConnection(ASession) {}

TMarletINetFtp::~TMarletINetFtp()
{
    Close();
}

void TMarletINetFtp::SetFlags(TMarletINetFtpFlags Value)
{
    CheckClosed();
    FFlags = Value;
}

QByteArray TMarletINetFtp::BaseUrl() const
{
    return "ftp://" + HostPart(FServerName) + ':' + QByteArray::number(FPort == 0 ? 21 : FPort) + '/';
}

// The closing slash makes curl treat the URL as a folder to list and not as a file to fetch.
QByteArray TMarletINetFtp::DirUrl(const QString& Directory) const
{
    QByteArray url = BaseUrl() + EncodedFtpPath(Directory);
    if (!url.endsWith('/'))
        url += '/';
    return url;
}

QByteArray TMarletINetFtp::FileUrl(const QString& FileName) const
{
    return BaseUrl() + EncodedFtpPath(Resolve(FileName));
}

// Turns any path from a caller into a full path with forward slashes; a relative one starts at
// FCurrentDir. With "/pub" as the current folder, "..\x" becomes "/x". Because it also refuses
// line breaks, the commands built from its result stay one line each.
QString TMarletINetFtp::Resolve(const QString& Path) const
{
    CheckFtpArgument(Path);
    QString p = Path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (p.startsWith(QLatin1Char('/')))
        return NormalisedFtpPath(p);
    return NormalisedFtpPath(FCurrentDir + QLatin1Char('/') + p);
}

QString TMarletINetFtp::HandleUrl() const
{
    return QString::fromUtf8(BaseUrl());
}

// Builds on PrepareTransfer, so it starts from a clean transfer too. Upload, custom command and
// similar options are to be set after it.
void TMarletINetFtp::PrepareFtp(const QByteArray& Url)
{
    PrepareTransfer(Url);
    CURL* e = Engine().Easy();
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "ftp");
    // Every command names the full path, so that the server's current folder
    // never matters to a transfer.
    curl_easy_setopt(e, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_NOCWD));
    // TLS where the server offers it, with its certificate checked.
    curl_easy_setopt(e, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    // For passive data connections curl then uses the address of the control connection instead of
    // the one the server names, which can be unreachable behind address translation.
    curl_easy_setopt(e, CURLOPT_FTP_SKIP_PASV_IP, 1L);
    // Asks for active mode, where the server connects back; "-" lets curl choose the local
    // address.
    if (!FFlags.Contains(TMarletINetFtpFlag::flPassive))
        curl_easy_setopt(e, CURLOPT_FTPPORT, "-");
    if (FTransferType == TMarletINetFtpTransferType::ttASCII)
        curl_easy_setopt(e, CURLOPT_TRANSFERTEXT, 1L);
}

void TMarletINetConnection::RaiseEngineError(bool Secure)
{
    RaiseTransferError(Engine(), Secure);
}

void* TMarletINetFtp::CreateHandle()
{
    void* handle = TMarletINetConnection::CreateHandle();
    // An open FTP connection has logged in; the folder the server puts the
    // login in is the current folder.
    try {
        PrepareFtp(BaseUrl());
        platform::TCurlTransfer& t = Engine();
        // No body means that nothing is listed or fetched: the transfer connects, logs in and
        // ends.
        curl_easy_setopt(t.Easy(), CURLOPT_NOBODY, 1L);
        t.Start(false);
        t.RunToEnd();
        if (t.Result() != CURLE_OK)
            RaiseEngineError();
        char* entry = nullptr;
        curl_easy_getinfo(t.Easy(), CURLINFO_FTP_ENTRY_PATH, &entry);
        // A server that tells no login folder gives the root. Later relative paths build on this
        // value.
        FCurrentDir = NormalisedFtpPath(entry ? QString::fromUtf8(entry) : QStringLiteral("/"));
        t.Stop();
    } catch (...) {
        // DoOpen has not stored the handle yet, so no later DoClose would free the engine; it is
        // dropped here.
        ReleaseHandle(handle);
        throw;
    }
    return handle;
}

// Ends an open file without the final check CloseFile makes: an upload that is to count has to be
// finished with CloseFile before the connection is closed.
void TMarletINetFtp::DoClose()
{
    if (Active()) {
        if (FFileOpen)
            Engine().Stop();
        FFileOpen = false;
        FFindOpen = false;
        FFindEntries.clear();
    }
    TMarletINetConnection::DoClose();
}

// Sends one control command, with no data connection. An open file uses the same transfer, and
// PrepareFtp would cut it off, so that case is refused first.
void TMarletINetFtp::Command(const QByteArray& Line)
{
    CheckOpen();
    if (FFileOpen)
        RaiseCode(MarletWinInet::ERROR_FTP_TRANSFER_IN_PROGRESS);
    PrepareFtp(BaseUrl());
    platform::TCurlTransfer& t = Engine();
    curl_easy_setopt(t.Easy(), CURLOPT_NOBODY, 1L);
    t.SetList(CURLOPT_QUOTE, {Line});
    t.Start(false);
    t.RunToEnd();
    t.Stop();
    // Stored on success as well, so that the caller can read the server's answer through
    // LastResponseInfo.
    MarletWinInet::SetLastResponseInfo(QString::fromUtf8(t.Reply()));
    if (t.Result() != CURLE_OK)
        RaiseEngineError();
}

void TMarletINetFtp::CreateDirectory(const QString& DirectoryName)
{
    Command("MKD " + Resolve(DirectoryName).toUtf8());
}

void TMarletINetFtp::RemoveDirectory(const QString& DirectoryName)
{
    Command("RMD " + Resolve(DirectoryName).toUtf8());
}

void TMarletINetFtp::DeleteFile(const QString& FileName)
{
    Command("DELE " + Resolve(FileName).toUtf8());
}

void TMarletINetFtp::RenameFile(const QString& OldFileName, const QString& NewFileName)
{
    CheckOpen();
    PrepareFtp(BaseUrl());
    platform::TCurlTransfer& t = Engine();
    curl_easy_setopt(t.Easy(), CURLOPT_NOBODY, 1L);
    // Both commands go in one list, because the server accepts RNTO only directly after RNFR on
    // the same connection.
    t.SetList(CURLOPT_QUOTE, {"RNFR " + Resolve(OldFileName).toUtf8(), "RNTO " + Resolve(NewFileName).toUtf8()});
    t.Start(false);
    t.RunToEnd();
    t.Stop();
    if (t.Result() != CURLE_OK)
        RaiseEngineError();
}

void TMarletINetFtp::SetCurrentDirectory(const QString& DirectoryName)
{
    // FCurrentDir changes only after the server has accepted the folder; a refusal raises and
    // leaves the old one in force.
    const QString target = Resolve(DirectoryName);
    Command("CWD " + target.toUtf8());
    FCurrentDir = target;
}

QString TMarletINetFtp::GetCurrentDirectory()
{
    CheckOpen();
    return FCurrentDir.left(260);
}

void TMarletINetFtp::SendCommand(const QString& Command, bool ExpectResponse)
{
    CheckOpen();
    CheckFtpArgument(Command);
    if (!ExpectResponse) {
        // The caller's command may hold relative names. Since transfers use full paths and do not
        // move the server's folder, it is set to FCurrentDir just before.
        this->Command("CWD " + FCurrentDir.toUtf8());
        this->Command(Command.toUtf8());
        return;
    }
    // The answer comes over a data connection: it becomes the open file.
    if (FFileOpen)
        CloseFile();
    PrepareFtp(DirUrl(FCurrentDir));
    platform::TCurlTransfer& t = Engine();
    // The command takes the place of the listing command curl would send for a folder URL, and its
    // output is then read with ReadFile. Its size is not known in advance, so GetFileSize gives 0.
    curl_easy_setopt(t.Easy(), CURLOPT_CUSTOMREQUEST, Command.toUtf8().constData());
    t.Start(false);
    FFileOpen = true;
    FFileWrite = false;
    FFileSize = 0;
}

void TMarletINetFtp::OpenFile(const QString& FileName, uint32_t Access)
{
    CheckOpen();
    // A connection has one transfer, so a file still open is closed first; for an upload this can
    // raise the error of that earlier file.
    if (FFileOpen)
        CloseFile();
    const QByteArray url = FileUrl(FileName);
    platform::TCurlTransfer& t = Engine();
    if (Access & MarletWinInet::GENERIC_WRITE) {
        PrepareFtp(url);
        curl_easy_setopt(t.Easy(), CURLOPT_UPLOAD, 1L);
        // The length is unknown, so the upload runs until CloseFile ends the body. Nothing is sent
        // yet: a refusal by the server shows up in WriteFile or CloseFile.
        t.StreamBody(-1);
        t.Start(false);
        FFileWrite = true;
        FFileSize = 0;
    } else {
        // The size first: a missing file fails here, as opening it should.
        PrepareFtp(url);
        curl_easy_setopt(t.Easy(), CURLOPT_NOBODY, 1L);
        t.Start(false);
        t.RunToEnd();
        t.Stop();
        if (t.Result() != CURLE_OK)
            RaiseEngineError();
        curl_off_t size = -1;
        curl_easy_getinfo(t.Easy(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size);
        // A server that does not tell the size leaves -1, which is stored as 0. A size of 0
        // therefore means either empty or unknown.
        FFileSize = size > 0 ? uint64_t(size) : 0;
        // Prepared a second time, because the size query set the option for no body; the reset
        // removes it.
        PrepareFtp(url);
        t.Start(false);
        FFileWrite = false;
    }
    FFileOpen = true;
}

void TMarletINetFtp::CloseFile()
{
    CheckOpen();
    if (!FFileOpen)
        return;
    // Set first, so that the file counts as closed even when the end of the upload raises.
    FFileOpen = false;
    platform::TCurlTransfer& t = Engine();
    if (FFileWrite) {
        // Only after the body has ended does the server confirm that it stored the file, so an
        // upload has succeeded only when this returns without an exception.
        t.CloseBody();
        t.RunToEnd();
        t.Stop();
        if (t.Result() != CURLE_OK)
            RaiseEngineError();
    } else {
        // A read that stops early drops its data connection.
        t.Stop();
    }
}

uint32_t TMarletINetFtp::ReadFile(void* Buffer, uint32_t BufferLen)
{
    CheckOpen();
    if (!FFileOpen || FFileWrite)
        RaiseCode(MarletWinInet::ERROR_INTERNET_INCORRECT_HANDLE_STATE);
    platform::TCurlTransfer& t = Engine();
    const size_t taken = t.TakeFull(Buffer, BufferLen);
    // Bytes that arrived before a failure are handed out first; the error is raised by the call
    // that gets nothing more. Without an error, 0 is the normal end of the file.
    if (taken == 0 && t.Done() && t.Result() != CURLE_OK)
        RaiseEngineError();
    return uint32_t(taken);
}

uint32_t TMarletINetFtp::WriteFile(const void* Buffer, uint32_t BufferLen)
{
    CheckOpen();
    if (!FFileOpen || !FFileWrite)
        RaiseCode(MarletWinInet::ERROR_INTERNET_INCORRECT_HANDLE_STATE);
    if (BufferLen == 0)
        return 0;
    platform::TCurlTransfer& t = Engine();
    t.Give(static_cast<const char*>(Buffer), BufferLen);
    // An upload the server breaks off ends the transfer before the block is taken, so the error is
    // raised here and not only at CloseFile.
    if (t.Done() && t.Result() != CURLE_OK)
        RaiseEngineError();
    return BufferLen;
}

uint32_t TMarletINetFtp::AvailableData()
{
    CheckOpen();
    if (!FFileOpen || FFileWrite)
        RaiseCode(MarletWinInet::ERROR_INTERNET_INCORRECT_HANDLE_STATE);
    platform::TCurlTransfer& t = Engine();
    // Blocks until something arrives. 0 means that the transfer has ended; whether by failure is
    // told by the next ReadFile, which raises.
    t.WaitForData();
    return uint32_t(std::min<size_t>(t.Available(), UINT32_MAX));
}

uint64_t TMarletINetFtp::GetFileSize()
{
    CheckOpen();
    if (!FFileOpen)
        RaiseCode(MarletWinInet::ERROR_INTERNET_INCORRECT_HANDLE_STATE);
    return FFileSize;
}

void TMarletINetFtp::LockFile()
{
    // Nothing is cached, so there is no cached copy to keep.
    CheckOpen();
}

void TMarletINetFtp::UnlockFile()
{
    CheckOpen();
}

void TMarletINetFtp::GetFile(const QString& RemoteFileName, const QString& LocalFileName, bool FailIfExists,
                             uint32_t LocalFileAttributes)
{
    Q_UNUSED(LocalFileAttributes);
    CheckOpen();
    if (FailIfExists && QFile::exists(LocalFileName))
        RaiseCode(80); // the file exists
    OpenFile(RemoteFileName, MarletWinInet::GENERIC_READ);
    // Written under a name of its own first, so a download that breaks off leaves an existing
    // local file alone and only the ".part" file is removed.
    QFile out(LocalFileName + QStringLiteral(".part"));
    try {
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            RaiseCode(uint32_t(platform::WindowsErrorFromErrno(EACCES)));
        char buffer[16384];
        while (const uint32_t n = ReadFile(buffer, sizeof(buffer)))
            if (out.write(buffer, n) != qint64(n))
                RaiseCode(112); // disk full
        out.close();
        CloseFile();
        // QFile's rename does not replace an existing file, so the old one has to go first, and
        // only after the download is complete and closed.
        QFile::remove(LocalFileName);
        if (!out.rename(LocalFileName))
            RaiseCode(uint32_t(platform::WindowsErrorFromErrno(EACCES)));
    } catch (...) {
        out.remove();
        if (FFileOpen)
            CloseFile();
        throw;
    }
}

void TMarletINetFtp::PutFile(const QString& LocalFileName, const QString& RemoteFileName)
{
    CheckOpen();
    QFile in(LocalFileName);
    // Opened before the remote file, so that a missing local file does not leave an empty one on
    // the server.
    if (!in.open(QIODevice::ReadOnly))
        RaiseCode(2); // file not found
    OpenFile(RemoteFileName, MarletWinInet::GENERIC_WRITE);
    try {
        char buffer[16384];
        for (qint64 n; (n = in.read(buffer, sizeof(buffer))) > 0;)
            WriteFile(buffer, uint32_t(n));
        CloseFile();
    } catch (...) {
        // Stopped, not closed: CloseFile would end the body in the regular way, and the server
        // would take the partial file as complete. If CloseFile itself raised, FFileOpen is
        // already false and nothing is left to do.
        if (FFileOpen) {
            FFileOpen = false;
            Engine().Stop();
        }
        throw;
    }
}

// Fetches the whole listing, filters it and keeps the matches, so FindNextFile needs no network
// and other commands may run in between. Returns false when nothing matches.
bool TMarletINetFtp::FindFirstFile(const QString& SearchFile, TMarletINetFindData& FindFileData)
{
    CheckOpen();
    CompleteFindFile();
    // The folder of the pattern, listed with MLSD, then filtered by the
    // pattern's name part.
    QString pattern = SearchFile;
    pattern.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString folder = FCurrentDir;
    const int slash = pattern.lastIndexOf(QLatin1Char('/'));
    if (slash >= 0) {
        folder = Resolve(pattern.left(slash + 1).isEmpty() ? QStringLiteral("/") : pattern.left(slash + 1));
        pattern = pattern.mid(slash + 1);
    }
    if (pattern.isEmpty())
        pattern = QStringLiteral("*");
    CheckFtpArgument(pattern);
    PrepareFtp(DirUrl(folder));
    platform::TCurlTransfer& t = Engine();
    curl_easy_setopt(t.Easy(), CURLOPT_CUSTOMREQUEST, "MLSD");
    t.Start(false);
    t.RunToEnd();
    t.Stop();
    if (t.Result() != CURLE_OK)
        RaiseEngineError();
    // RunToEnd has left the complete listing in the buffer, so one Take of that size empties it.
    QByteArray listing(int(t.Available()), Qt::Uninitialized);
    t.Take(listing.data(), size_t(listing.size()));
    const QRegularExpression match(QRegularExpression::wildcardToRegularExpression(pattern),
                                   QRegularExpression::CaseInsensitiveOption);
    FFindEntries.clear();
    for (const QByteArray& raw : listing.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        // In "type=file;size=1024; a b.txt" the first space parts the facts from the name, so
        // spaces within the name survive. Lines without facts are passed over.
        const int space = line.indexOf(QLatin1Char(' '));
        if (space <= 0)
            continue;
        TMarletINetFindData entry;
        entry.FileName = line.mid(space + 1);
        bool skip = false;
        for (const QString& fact : line.left(space).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString key = fact.section(QLatin1Char('='), 0, 0).toLower();
            const QString value = fact.section(QLatin1Char('='), 1);
            if (key == QLatin1String("type")) {
                entry.Directory = value.compare(QLatin1String("dir"), Qt::CaseInsensitive) == 0;
                // "cdir" and "pdir" are the listed folder itself and its parent, not entries in
                // it.
                skip = value.compare(QLatin1String("cdir"), Qt::CaseInsensitive) == 0
                       || value.compare(QLatin1String("pdir"), Qt::CaseInsensitive) == 0;
            } else if (key == QLatin1String("size")) {
                entry.FileSize = value.toULongLong();
            } else if (key == QLatin1String("modify")) {
                entry.LastWriteTime = DayNumberOfMlsdTime(value);
            }
        }
        if (!skip && match.match(entry.FileName).hasMatch())
            FFindEntries.append(entry);
    }
    FFindOpen = true;
    FFindIndex = 0;
    return FindNextFile(FindFileData);
}

bool TMarletINetFtp::FindNextFile(TMarletINetFindData& FindFileData)
{
    // Past the last match, and after CompleteFindFile, this returns false and leaves the caller's
    // structure unchanged.
    CheckOpen();
    if (!FFindOpen || FFindIndex >= FFindEntries.size())
        return false;
    FindFileData = FFindEntries[FFindIndex++];
    return true;
}

void TMarletINetFtp::CompleteFindFile()
{
    FFindOpen = false;
    FFindEntries.clear();
    FFindIndex = 0;
}

// ---------------------------------------------------------------------------
// HTTP

TMarletINetHttp::TMarletINetHttp(TMarletINetSession* ASession) : TMarletINetConnection(ASession) {}

// As in the FTP class, closing has to happen while the overridden DoClose can still be reached.
TMarletINetHttp::~TMarletINetHttp()
{
    Close();
}

void TMarletINetHttp::DoClose()
{
    if (Active())
        CloseRequest();
    TMarletINetConnection::DoClose();
}

QString TMarletINetHttp::HandleUrl() const
{
    // Port 0 stands for the scheme's default and is left out here, while BeginRequest writes the
    // number. The object name is added only while a request is open.
    const bool secure = FFlags.Contains(TMarletINetHttpFlag::flSecure);
    QString url = QStringLiteral("%1://%2").arg(secure ? QStringLiteral("https") : QStringLiteral("http"),
                                                QString::fromUtf8(HostPart(FServerName)));
    if (FPort != 0)
        url += QLatin1Char(':') + QString::number(FPort);
    if (FRequestOpen)
        url += FObjectName.startsWith(QLatin1Char('/')) ? FObjectName : QLatin1Char('/') + FObjectName;
    return url;
}

void TMarletINetHttp::CheckRequest() const
{
    CheckOpen();
    if (!FRequestOpen)
        RaiseCode(MarletWinInet::ERROR_INTERNET_INCORRECT_HANDLE_STATE);
}

// Only records the request; nothing is sent before one of the send methods. Verb and object name
// end up in the request line, so a line break in either, or a space in the verb, is refused. An
// empty verb means GET.
void TMarletINetHttp::OpenRequest(const QString& Verb, const QString& ObjectName)
{
    CheckOpen();
    CloseRequest();
    if (HasLineBreak(Verb) || HasLineBreak(ObjectName) || Verb.contains(QLatin1Char(' ')))
        RaiseCode(MarletWinInet::ERROR_INTERNET_INVALID_URL);
    FVerb = Verb.isEmpty() ? QStringLiteral("GET") : Verb.toUpper();
    FObjectName = ObjectName;
    FRequestHeaders.clear();
    FRequestOpen = true;
    FSent = false;
}

void TMarletINetHttp::AddRequestHeader(const QString& Header)
{
    CheckRequest();
    QString line = Header;
    // Closing line breaks are accepted and cut off, since callers may pass "Name: value" with its
    // line end. One left inside would turn a single header into two.
    while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    if (HasLineBreak(line) || !line.contains(QLatin1Char(':')))
        RaiseCode(MarletWinInet::ERROR_HTTP_INVALID_HEADER);
    FRequestHeaders.append(line);
}

void TMarletINetHttp::CloseRequest()
{
    if (!FRequestOpen)
        return;
    FRequestOpen = false;
    FSent = false;
    // Uses the member directly, because Engine() would raise when there is no engine.
    if (FEngine)
        FEngine->Stop();
}

// Common start of every send method. A Body is sent from memory, a StreamedSize of 0 or more
// announces a body that follows through WriteData, and null with -1 means no body. The headers are
// checked before the transfer is touched. It returns once the transfer is attached, without
// waiting for an answer.
void TMarletINetHttp::BeginRequest(const QString& Headers, const QByteArray* Body, int64_t StreamedSize)
{
    CheckRequest();
    QStringList lines = FRequestHeaders;
    for (const QString& line : Headers.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        if (HasLineBreak(line) || !line.contains(QLatin1Char(':')))
            RaiseCode(MarletWinInet::ERROR_HTTP_INVALID_HEADER);
        lines.append(line);
    }
    const bool secure = FFlags.Contains(TMarletINetHttpFlag::flSecure);
    QByteArray url = QByteArray(secure ? "https://" : "http://") + HostPart(FServerName) + ':'
                     + QByteArray::number(FPort != 0 ? FPort : (secure ? 443 : 80));
    const QByteArray object = EncodedObjectName(FObjectName);
    url += object.startsWith('/') ? object : '/' + object;
    PrepareTransfer(url);
    platform::TCurlTransfer& t = Engine();
    CURL* e = t.Easy();
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // From https a redirect may only go to https; from http to either.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    t.FollowRedirects = !FFlags.Contains(TMarletINetHttpFlag::flNoAutoRedirect);
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, t.FollowRedirects ? 1L : 0L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
    // Keeps a POST a POST after a 301, 302 or 303 answer, where curl would otherwise go on with a
    // GET.
    curl_easy_setopt(e, CURLOPT_POSTREDIR, long(CURL_REDIR_POST_ALL));
    if (!FUserName.isEmpty() && !FFlags.Contains(TMarletINetHttpFlag::flNoAuth))
        curl_easy_setopt(e, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
    // PrepareTransfer has already set the login if there is one, so it is taken back here.
    if (FFlags.Contains(TMarletINetHttpFlag::flNoAuth)) {
        curl_easy_setopt(e, CURLOPT_USERNAME, nullptr);
        curl_easy_setopt(e, CURLOPT_PASSWORD, nullptr);
    }
    // Any version text other than "HTTP/1.0" means 1.1; curl is not left to negotiate HTTP/2.
    if (FVersion.compare(QLatin1String("HTTP/1.0"), Qt::CaseInsensitive) == 0)
        curl_easy_setopt(e, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_0));
    else
        curl_easy_setopt(e, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    if (!FReferer.isEmpty())
        curl_easy_setopt(e, CURLOPT_REFERER, FReferer.toUtf8().constData());
    QList<QByteArray> headerList;
    bool contentType = false;
    for (const QString& line : lines) {
        // Whether the caller brought a content type is noted, because curl adds the one for web
        // forms to a POST by itself.
        headerList.append(line.toUtf8());
        contentType = contentType || line.section(QLatin1Char(':'), 0, 0).trimmed().compare(
                                         QLatin1String("Content-Type"), Qt::CaseInsensitive) == 0;
    }
    // No waiting for an interim "100 Continue" before the body.
    headerList.append("Expect:");
    if (FFlags.Contains(TMarletINetHttpFlag::flPragmaNoCache) || FFlags.Contains(TMarletINetHttpFlag::flReload))
        headerList.append("Cache-Control: no-cache");
    if (Body) {
        // A header name with nothing after the colon tells curl to leave that header out.
        if (!contentType)
            headerList.append("Content-Type:");
        // The size has to be set before the copy is made: curl would otherwise measure the body as
        // a C string and cut it at its first zero byte.
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(Body->size()));
        curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, Body->constData());
        // Changes only the word in the request line; the body is still sent the way of a POST.
        if (FVerb != QLatin1String("POST"))
            curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, FVerb.toUtf8().constData());
    } else if (StreamedSize >= 0) {
        // An upload is a PUT for curl, so only another verb needs naming.
        curl_easy_setopt(e, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(e, CURLOPT_INFILESIZE_LARGE, curl_off_t(StreamedSize));
        t.StreamBody(StreamedSize);
        if (FVerb != QLatin1String("PUT"))
            curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, FVerb.toUtf8().constData());
    } else if (FVerb == QLatin1String("POST") || FVerb == QLatin1String("PUT")) {
        // No body: an empty one, with its length 0 said.
        headerList.append("Content-Type:");
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(0));
        curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, "");
        if (FVerb != QLatin1String("POST"))
            curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, FVerb.toUtf8().constData());
    } else if (FVerb == QLatin1String("HEAD")) {
        // Not sent as a custom verb, because curl would then wait for a body that an answer to
        // HEAD does not have.
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else if (FVerb != QLatin1String("GET")) {
        curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, FVerb.toUtf8().constData());
    }
    // Set once, after the branches above have added their lines: a second list would replace the
    // first.
    t.SetList(CURLOPT_HTTPHEADER, headerList);
    t.OnRedirect = [this](const QByteArray& Location) {
        QString to = QString::fromUtf8(Location);
        // The length is in bytes, two per UTF-16 unit. The text is a local copy, so the handler
        // may use the pointer only during the call.
        DoCallback(MarletWinInet::INTERNET_STATUS_REDIRECT, to.data(),
                   int32_t(to.size() * 2));
    };
    DoCallback(MarletWinInet::INTERNET_STATUS_SENDING_REQUEST, nullptr, 0);
    t.Start(true);
    FSent = true;
}

void TMarletINetHttp::WaitForResponse()
{
    platform::TCurlTransfer& t = Engine();
    // Stops at the final headers; the body is left for ReadData. An answer such as 404 is no error
    // here: only a failed transfer raises, and the status has to be asked for.
    t.Pump([&t] { return t.HeadersDone(); });
    if (t.Done() && t.Result() != CURLE_OK)
        RaiseEngineError(FFlags.Contains(TMarletINetHttpFlag::flSecure));
    DoCallback(MarletWinInet::INTERNET_STATUS_REQUEST_SENT, nullptr, 0);
    DoCallback(MarletWinInet::INTERNET_STATUS_RESPONSE_RECEIVED, nullptr, 0);
}

void TMarletINetHttp::SendRequest(const QString& Headers)
{
    BeginRequest(Headers, nullptr, -1);
    WaitForResponse();
}

void TMarletINetHttp::SendRequest(const QString& Headers, const void* Buffer, uint32_t BufferLen)
{
    // A null buffer counts as an empty one, whatever length is given.
    const QByteArray data(static_cast<const char*>(Buffer), qsizetype(Buffer ? BufferLen : 0));
    SendRequest(Headers, data);
}

void TMarletINetHttp::SendRequest(const QString& Headers, const QByteArray& Data)
{
    // Empty data takes the path without a body, where POST and PUT still announce a length of 0.
    if (Data.isEmpty())
        BeginRequest(Headers, nullptr, -1);
    else
        BeginRequest(Headers, &Data, -1);
    WaitForResponse();
}

// Starts a body sent in pieces: after it come any number of WriteData calls and then EndRequest,
// which fetches the answer. The sum of the pieces should be the size announced here, as curl sends
// it as the content length.
void TMarletINetHttp::SendRequestEx(uint64_t TotalBufferSize)
{
    BeginRequest(QString(), nullptr, int64_t(TotalBufferSize));
}

void TMarletINetHttp::EndRequest()
{
    CheckRequest();
    if (!FSent)
        RaiseCode(MarletWinInet::ERROR_INTERNET_INCORRECT_HANDLE_STATE);
    // Ends the body before waiting; an upload paused for its next block would otherwise never get
    // to the answer.
    Engine().CloseBody();
    WaitForResponse();
}

uint32_t TMarletINetHttp::WriteData(const QByteArray& Data)
{
    return WriteData(Data.constData(), uint32_t(Data.size()));
}

uint32_t TMarletINetHttp::WriteData(const void* Buffer, uint32_t BufferLen)
{
    CheckRequest();
    if (BufferLen == 0)
        return 0;
    if (!FSent)
        RaiseCode(MarletWinInet::ERROR_INTERNET_INCORRECT_HANDLE_STATE);
    platform::TCurlTransfer& t = Engine();
    t.Give(static_cast<const char*>(Buffer), BufferLen);
    // The server can end the exchange before the body is through; a failure is reported here
    // instead of accepting further blocks.
    if (t.Done() && t.Result() != CURLE_OK)
        RaiseEngineError(FFlags.Contains(TMarletINetHttpFlag::flSecure));
    return BufferLen;
}

uint32_t TMarletINetHttp::AvailableData()
{
    CheckRequest();
    if (!FSent)
        RaiseCode(MarletWinInet::ERROR_INTERNET_INCORRECT_HANDLE_STATE);
    platform::TCurlTransfer& t = Engine();
    t.WaitForData();
    // Raises on a failure only when no bytes are left, so data received before it can still be
    // read. 0 means the end of the body.
    if (t.Available() == 0 && t.Done() && t.Result() != CURLE_OK)
        RaiseEngineError(FFlags.Contains(TMarletINetHttpFlag::flSecure));
    return uint32_t(std::min<size_t>(t.Available(), UINT32_MAX));
}

uint32_t TMarletINetHttp::ReadData(void* Buffer, uint32_t BufferLen)
{
    CheckRequest();
    if (!FSent)
        RaiseCode(MarletWinInet::ERROR_INTERNET_INCORRECT_HANDLE_STATE);
    platform::TCurlTransfer& t = Engine();
    const size_t taken = t.TakeFull(Buffer, BufferLen);
    // The same rule as in AvailableData: what was read counts first, the error comes with the call
    // that gets nothing.
    if (taken == 0 && t.Done() && t.Result() != CURLE_OK)
        RaiseEngineError(FFlags.Contains(TMarletINetHttpFlag::flSecure));
    return uint32_t(taken);
}

QByteArray TMarletINetHttp::ReadData(const QByteArray& Terminator)
{
    QByteArray result;
    for (;;) {
        const uint32_t available = std::max<uint32_t>(1, AvailableData());
        QByteArray chunk(qsizetype(available), Qt::Uninitialized);
        const uint32_t n = ReadData(chunk.data(), available);
        if (n == 0)
            break;
        chunk.truncate(n);
        if (!Terminator.isEmpty()) {
            const int at = chunk.indexOf(Terminator.at(0));
            if (at >= 0 && chunk.mid(at).startsWith(Terminator.left(chunk.size() - at))) {
                result += chunk.left(at + 1);
                break;
            }
        }
        result += chunk;
    }
    return result;
}

uint32_t TMarletINetHttp::QueryInfo(uint32_t Info, void* Buffer, uint32_t BufferLen)
{
    const QString text = QueryInfoText(Info);
    // Sizes are in bytes: "text/html" has 9 characters, so 18 bytes are returned on success and
    // the buffer must hold 20 with the closing zero. A missing or smaller buffer gives 20 and
    // stores ERROR_INSUFFICIENT_BUFFER, without an exception.
    const uint32_t length = uint32_t(text.size() * 2);
    if (Buffer && BufferLen >= length + 2) {
        std::memcpy(Buffer, text.utf16(), length + 2);
    } else {
        MarletWinInet::SetLastError(MarletWinInet::ERROR_INSUFFICIENT_BUFFER);
        return length + 2;
    }
    return length;
}

QString TMarletINetHttp::QueryInfoText(uint32_t Info)
{
    using namespace MarletWinInet;
    CheckRequest();
    platform::TCurlTransfer& t = Engine();
    // Before the final header block is in, the fields may still belong to an interim answer or a
    // redirect, so asking then is an error.
    if (!FSent || !t.HeadersDone())
        RaiseCode(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
    long status = t.Status();
    if (status == 0)
        curl_easy_getinfo(t.Easy(), CURLINFO_RESPONSE_CODE, &status);
    const auto header = [&t](const char* Name) {
        const QByteArray value = t.Header(Name);
        bool present = false;
        // Header returns an empty value for a missing header too. The names are searched again, so
        // that an absent header raises while one that is present but empty gives an empty text.
        for (const QByteArray& line : t.Headers())
            present = present || line.toLower().startsWith(QByteArray(Name).toLower() + ':');
        if (!present)
            RaiseCode(ERROR_HTTP_HEADER_NOT_FOUND);
        return QString::fromUtf8(value);
    };
    switch (Info) {
    case HTTP_QUERY_STATUS_CODE:
        return QString::number(status);
    case HTTP_QUERY_STATUS_TEXT:
        return QString::fromUtf8(t.Reason());
    case HTTP_QUERY_VERSION:
        return QString::fromUtf8(t.Version());
    case HTTP_QUERY_CONTENT_TYPE:
        return header("Content-Type");
    case HTTP_QUERY_CONTENT_LENGTH:
        return header("Content-Length");
    case HTTP_QUERY_LAST_MODIFIED:
        return header("Last-Modified");
    case HTTP_QUERY_LOCATION:
        return header("Location");
    case HTTP_QUERY_CONTENT_LOCATION:
        return header("Content-Location");
    case HTTP_QUERY_RAW_HEADERS_CRLF: {
        // Puts the block together again: the status line, each header in its order and an empty
        // line at the end.
        QString raw = QString::fromUtf8(t.Reply()) + QStringLiteral("\r\n");
        for (const QByteArray& line : t.Headers())
            raw += QString::fromUtf8(line) + QStringLiteral("\r\n");
        return raw + QStringLiteral("\r\n");
    }
    default:
        RaiseCode(ERROR_HTTP_HEADER_NOT_FOUND);
    }
}

QString TMarletINetHttp::QueryHeader(const QString& Name)
{
    CheckRequest();
    platform::TCurlTransfer& t = Engine();
    if (!FSent || !t.HeadersDone())
        RaiseCode(MarletWinInet::ERROR_INTERNET_INCORRECT_HANDLE_STATE);
    // Unlike QueryInfoText, this gives an empty text for a missing header and does not raise.
    return QString::fromUtf8(t.Header(Name.toUtf8()));
}

uint32_t TMarletINetHttp::QueryStatusCode()
{
    return QueryInfoText(MarletWinInet::HTTP_QUERY_STATUS_CODE).toUInt();
}

QString TMarletINetHttp::QueryStatusText()
{
    return QueryInfoText(MarletWinInet::HTTP_QUERY_STATUS_TEXT);
}

uint32_t TMarletINetHttp::QueryStatus(QString& StatusText)
{
    StatusText = QueryStatusText();
    return QueryStatusCode();
}

uint64_t TMarletINetHttp::QueryContentLength()
{
    // Raises when the server sent no length, as with a chunked answer; a value that is no number
    // gives 0.
    return QueryInfoText(MarletWinInet::HTTP_QUERY_CONTENT_LENGTH).trimmed().toULongLong();
}

QString TMarletINetHttp::QueryContentLocation()
{
    try {
        return QueryInfoText(MarletWinInet::HTTP_QUERY_CONTENT_LOCATION);
    } catch (const EMarletINetError& e) {
        // This header is optional in an answer, so its absence becomes an empty text; other errors
        // pass through.
        if (e.ErrorCode() == MarletWinInet::ERROR_HTTP_HEADER_NOT_FOUND)
            return QString();
        throw;
    }
}

void TMarletINetHttp::SetProxyUserName(const QString& Value)
{
    // May change while the connection is open, because PrepareTransfer reads it anew for each
    // request.
    FProxyUserName = Value;
}

void TMarletINetHttp::SetProxyPassword(const QString& Value)
{
    FProxyPassword = Value;
}

void TMarletINetHttp::SetSecurityFlags(uint32_t Value)
{
    CheckRequest();
    FSecurityFlags = Value;
}

// ---------------------------------------------------------------------------
// URLs

namespace {

uint16_t DefaultPortOf(const QString& Scheme)
{
    const QString s = Scheme.toLower();
    if (s == QLatin1String("http"))
        return 80;
    if (s == QLatin1String("https"))
        return 443;
    if (s == QLatin1String("ftp"))
        return 21;
    // 0 stands for "no default known". Build compares with it, so a port set for such a scheme is
    // always written out.
    return 0;
}

// A letter first, then ASCII letters, digits, "+", "-" or ".". The loop covers the first character
// as well and so refuses a letter outside ASCII.
bool ValidScheme(const QString& S)
{
    if (S.isEmpty() || !S.at(0).isLetter())
        return false;
    for (const QChar c : S)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('+') && c != QLatin1Char('-')
            && c != QLatin1Char('.'))
            return false;
    return true;
}

QString PercentDecoded(const QString& S)
{
    return QUrl::fromPercentEncoding(S.toUtf8());
}

// The unsafe characters of a URL (spaces, controls, quotes, angle brackets,
// braces, the bar, backslash, caret, back quote, non-ASCII) as %XX.
QString PercentEscaped(const QString& S, bool SpacesOnly, bool Percent)
{
    QString out;
    for (const QChar c : S) {
        // SpacesOnly limits the work to the space character. Percent decides about "%" itself:
        // with it "%20" becomes "%2520", without it an existing escape stays as it is.
        const ushort u = c.unicode();
        const bool unsafe = SpacesOnly ? u == ' '
                                       : (u <= 0x20 || u >= 0x7F || u == '"' || u == '<' || u == '>' || u == '{'
                                          || u == '}' || u == '|' || u == '^' || u == '`'
                                          || (Percent && u == '%'));
        if (!unsafe) {
            out += c;
            continue;
        }
        // In "%%1" the first percent sign is plain text and "%1" takes the value, as two hex
        // digits: "<" gives "%3C".
        for (const char b : QString(c).toUtf8())
            out += QStringLiteral("%%1").arg(uint(uchar(b)), 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

QString WithoutDotSegments(const QString& Path)
{
    QStringList out;
    const QStringList parts = Path.split(QLatin1Char('/'));
    for (int i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        if (part == QLatin1String(".")) {
            // A "." or ".." at the very end names a folder, so an empty part keeps the closing
            // slash: "/a/b/.." becomes "/a/".
            if (i == parts.size() - 1)
                out.append(QString());
            continue;
        }
        if (part == QLatin1String("..")) {
            // The first part is never removed. For a path that starts with a slash it is the empty
            // text before that slash, so "/../a" becomes "/a".
            if (out.size() > 1)
                out.removeLast();
            if (i == parts.size() - 1)
                out.append(QString());
            continue;
        }
        out.append(part);
    }
    return out.join(QLatin1Char('/'));
}

} // namespace

TMarletINetUrl::TMarletINetUrl(const QString& AnURL)
{
    SetUrl(AnURL);
}

void TMarletINetUrl::SetUrl(const QString& Value)
{
    QString url = Value;
    // Windows paths are turned into file URLs: "\\server\share" becomes the file URL of host
    // "server", and "C:\x" one with a drive. The second test takes any text with a colon in second
    // place as a drive, so a scheme of one letter is not possible.
    if (url.startsWith(QStringLiteral("\\\\")))
        url = QStringLiteral("file://") + url.mid(2);
    else if (url.size() >= 2 && url.at(1) == QLatin1Char(':'))
        url = QStringLiteral("file://") + url;
    if (url == FUrl)
        return;
    // The text is kept as given; only changing a part or the flag rebuilds it.
    FUrl = url;
    Crack();
}

void TMarletINetUrl::Crack()
{
    // All parts are emptied first and filled only at the very end from local values, so each early
    // return leaves a URL without parts and not a half-split one.
    FScheme.clear();
    FHostName.clear();
    FPort = 0;
    FUserName.clear();
    FPassword.clear();
    FUrlPath.clear();
    FExtraInfo.clear();
    const int colon = FUrl.indexOf(QLatin1Char(':'));
    if (colon <= 0 || !ValidScheme(FUrl.left(colon)))
        return;
    const QString scheme = FUrl.left(colon);
    QString rest = FUrl.mid(colon + 1);
    const bool file = scheme.compare(QLatin1String("file"), Qt::CaseInsensitive) == 0;
    QString host, user, password, path;
    uint16_t port = DefaultPortOf(scheme);
    if (rest.startsWith(QStringLiteral("//"))) {
        rest = rest.mid(2);
        int end = 0;
        // The host section ends at the first slash, "?" or "#". For file URLs a backslash ends it
        // too, so "server\share" splits into host and path.
        while (end < rest.size() && rest.at(end) != QLatin1Char('/') && rest.at(end) != QLatin1Char('?')
               && rest.at(end) != QLatin1Char('#') && !(file && rest.at(end) == QLatin1Char('\\')))
            ++end;
        QString authority = rest.left(end);
        path = rest.mid(end);
        if (file && authority.size() == 2 && authority.at(1) == QLatin1Char(':') && authority.at(0).isLetter()) {
            // A drive letter, not a host.
            path = authority + path;
            authority.clear();
        }
        // The last "@" counts, so a user name or password may contain one. The first colon before
        // it parts the two: "user:p:w" gives the password "p:w".
        const int at = authority.lastIndexOf(QLatin1Char('@'));
        if (at >= 0) {
            const QString info = authority.left(at);
            authority = authority.mid(at + 1);
            const int sep = info.indexOf(QLatin1Char(':'));
            user = sep >= 0 ? info.left(sep) : info;
            password = sep >= 0 ? info.mid(sep + 1) : QString();
        }
        // The search for the port starts at the closing bracket of an IPv6 address, so in
        // "[::1]:8080" the colons inside the brackets are passed over.
        const int bracket = authority.indexOf(QLatin1Char(']'));
        const int portColon = authority.indexOf(QLatin1Char(':'), bracket >= 0 ? bracket : 0);
        if (portColon >= 0) {
            bool ok = false;
            const uint value = authority.mid(portColon + 1).toUInt(&ok);
            // "host:" keeps the scheme's default port, "host:8080" sets 8080, and "host:99999" or
            // "host:abc" makes the whole URL invalid.
            if (!authority.mid(portColon + 1).isEmpty() && (!ok || value > 65535))
                return; // not a URL: every part stays empty
            if (ok)
                port = uint16_t(value);
            authority = authority.left(portColon);
        }
        host = authority;
    } else {
        path = rest;
    }
    int extra = -1;
    // Everything from the first "?" or "#" on stays together as one piece, with that character, so
    // Build can simply append it.
    for (int i = 0; i < path.size() && extra < 0; ++i)
        if (path.at(i) == QLatin1Char('?') || path.at(i) == QLatin1Char('#'))
            extra = i;
    QString extraInfo;
    if (extra >= 0) {
        extraInfo = path.mid(extra);
        path = path.left(extra);
    }
    // In these two modes the parts are held decoded. The splitting is over by now, so a decoded
    // slash or "@" cannot shift the borders between the parts.
    if (FFlag == TMarletINetUrlFlag::flDecode || FFlag == TMarletINetUrlFlag::flEscape) {
        user = PercentDecoded(user);
        password = PercentDecoded(password);
        path = PercentDecoded(path);
        extraInfo = PercentDecoded(extraInfo);
    }
    FScheme = scheme;
    FHostName = host;
    FPort = port;
    FUserName = user;
    FPassword = password;
    FUrlPath = path;
    FExtraInfo = extraInfo;
}

// Rebuilds FUrl from the parts and does not split it again, so the parts stay exactly as they were
// set. With no valid scheme the URL becomes empty; when the parts are set one by one, it appears
// once the scheme is there.
void TMarletINetUrl::Build()
{
    if (!ValidScheme(FScheme)) {
        FUrl.clear();
        return;
    }
    QString url = FScheme + QLatin1Char(':');
    const bool file = FScheme.compare(QLatin1String("file"), Qt::CaseInsensitive) == 0;
    // A file URL gets its two slashes even without a host. For other schemes without a host, user
    // and port are left out as well.
    if (!FHostName.isEmpty() || file) {
        url += QStringLiteral("//");
        if (!FUserName.isEmpty()) {
            url += FUserName;
            if (!FPassword.isEmpty())
                url += QLatin1Char(':') + FPassword;
            url += QLatin1Char('@');
        }
        url += FHostName;
        if (FPort != 0 && FPort != DefaultPortOf(FScheme))
            url += QLatin1Char(':') + QString::number(FPort);
    }
    QString path = FUrlPath;
    // Without this a path such as "dir" would run into the host name.
    if (!FHostName.isEmpty() && !path.isEmpty() && !path.startsWith(QLatin1Char('/'))
        && !path.startsWith(QLatin1Char('\\')))
        path.prepend(QLatin1Char('/'));
    if (FFlag == TMarletINetUrlFlag::flEscape)
        path = PercentEscaped(path, false, false);
    url += path + FExtraInfo;
    FUrl = url;
}

void TMarletINetUrl::SetFlag(TMarletINetUrlFlag Value)
{
    // A new flag rebuilds the text from the present parts; they are not decoded or split again
    // under the new mode.
    if (Value == FFlag)
        return;
    FFlag = Value;
    Build();
}

// Makes one setter per part. Each rebuilds the URL, but only for a real change, so assigning the
// present value leaves a text given through SetUrl as it was written.
#define ONDO_INET_URL_SETTER(Name, Field, Type)                                                                    \
    void TMarletINetUrl::Set##Name(Type Value)                                                                     \
    {                                                                                                              \
        if (Value == Field)                                                                                        \
            return;                                                                                                \
        Field = Value;                                                                                             \
        Build();                                                                                                   \
    }
ONDO_INET_URL_SETTER(Scheme, FScheme, const QString&)
ONDO_INET_URL_SETTER(HostName, FHostName, const QString&)
ONDO_INET_URL_SETTER(Port, FPort, uint16_t)
ONDO_INET_URL_SETTER(UserName, FUserName, const QString&)
ONDO_INET_URL_SETTER(Password, FPassword, const QString&)
ONDO_INET_URL_SETTER(UrlPath, FUrlPath, const QString&)
ONDO_INET_URL_SETTER(ExtraInfo, FExtraInfo, const QString&)
#undef ONDO_INET_URL_SETTER

QString TMarletINetUrl::CanonizedUrl() const
{
    if (FUrl.isEmpty())
        return QString();
    QString url = FUrl;
    QString tail;
    // The query and fragment are split off first, so that dots and slashes in them are not taken
    // for path segments.
    const int cut = [&url] {
        for (int i = 0; i < url.size(); ++i)
            if (url.at(i) == QLatin1Char('?') || url.at(i) == QLatin1Char('#'))
                return i;
        return int(url.size());
    }();
    tail = url.mid(cut);
    url = url.left(cut);
    switch (FFlag) {
    case TMarletINetUrlFlag::flDecode:
        // Decoding before escaping keeps existing escapes from being doubled: "a%20b" becomes "a
        // b" and then "a%20b" again.
        return PercentEscaped(PercentDecoded(WithoutDotSegments(url) + tail), false, false);
    case TMarletINetUrlFlag::flDecodeWithoutReencoding:
        return PercentDecoded(WithoutDotSegments(url) + tail);
    case TMarletINetUrlFlag::flEncodePercent:
        return PercentEscaped(WithoutDotSegments(url), false, true) + PercentEscaped(tail, false, true);
    case TMarletINetUrlFlag::flEncodeSpacesOnly:
        return PercentEscaped(WithoutDotSegments(url) + tail, true, false);
    case TMarletINetUrlFlag::flNoEncode:
        return WithoutDotSegments(url) + tail;
    case TMarletINetUrlFlag::flNoMeta:
        // The one mode that leaves "." and ".." in the path.
        return PercentEscaped(url + tail, false, false);
    case TMarletINetUrlFlag::flBrowserMode:
        // The part after "#" or "?" stays as it is.
        return PercentEscaped(WithoutDotSegments(url), false, false) + tail;
    case TMarletINetUrlFlag::flNone:
    case TMarletINetUrlFlag::flEscape:
        break;
    }
    return PercentEscaped(WithoutDotSegments(url) + tail, false, false);
}

QString TMarletINetUrl::UrlDirectory() const
{
    // Either kind of slash may be the last one, as file URLs can hold backslashes. "/a/b.txt"
    // gives "/a", while "/b.txt" and a path without a slash both give an empty text.
    const int at = std::max(FUrlPath.lastIndexOf(QLatin1Char('/')), FUrlPath.lastIndexOf(QLatin1Char('\\')));
    return at < 0 ? QString() : FUrlPath.left(at);
}

QString TMarletINetUrl::UrlFile() const
{
    // Complements UrlDirectory: "/a/b.txt" gives "b.txt", "/a/" gives an empty text, and a path
    // without a slash is returned whole.
    const int at = std::max(FUrlPath.lastIndexOf(QLatin1Char('/')), FUrlPath.lastIndexOf(QLatin1Char('\\')));
    return at < 0 ? FUrlPath : FUrlPath.mid(at + 1);
}
