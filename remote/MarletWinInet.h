#pragma once
// Internet access in small classes: an error with an internet error code and
// its German text, an abstract handle with open and close events, a session
// (the root of the connections), an FTP connection, an HTTP connection with
// one request at a time, and a URL split into its parts.
//
// Beneath them sits libcurl. Every transfer runs on the calling thread and
// blocks it; a connection object keeps one transfer engine, so that its
// requests reuse one connection. Certificates are always checked (TLS 1.2
// or later); a redirect from https never goes to http, and a login is never
// sent on to another host. Error codes keep the internet numbering (12002
// time-out, 12003 the server's own answer text, 12029 no connection, 12037
// to 12045 certificate faults ...), so that callers and texts can tell the
// cases apart.
#include "foundation/MarletEvents.h"
#include "foundation/MarletExceptions.h"
#include "platform/TSet.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace platform {
class TCurlTransfer;
}

// Error codes in the internet numbering, and the few option and query
// numbers this layer knows.
namespace MarletWinInet {
constexpr uint32_t ERROR_IO_PENDING = 997;
constexpr uint32_t ERROR_INSUFFICIENT_BUFFER = 122;
constexpr uint32_t ERROR_INTERNET_OUT_OF_HANDLES = 12001;
constexpr uint32_t ERROR_INTERNET_TIMEOUT = 12002;
constexpr uint32_t ERROR_INTERNET_EXTENDED_ERROR = 12003;
constexpr uint32_t ERROR_INTERNET_INTERNAL_ERROR = 12004;
constexpr uint32_t ERROR_INTERNET_INVALID_URL = 12005;
constexpr uint32_t ERROR_INTERNET_UNRECOGNIZED_SCHEME = 12006;
constexpr uint32_t ERROR_INTERNET_NAME_NOT_RESOLVED = 12007;
constexpr uint32_t ERROR_INTERNET_INVALID_OPTION = 12009;
constexpr uint32_t ERROR_INTERNET_INCORRECT_HANDLE_STATE = 12019;
constexpr uint32_t ERROR_INTERNET_OPERATION_CANCELLED = 12017;
constexpr uint32_t ERROR_INTERNET_LOGIN_FAILURE = 12015;
constexpr uint32_t ERROR_INTERNET_CANNOT_CONNECT = 12029;
constexpr uint32_t ERROR_INTERNET_CONNECTION_ABORTED = 12030;
constexpr uint32_t ERROR_INTERNET_CONNECTION_RESET = 12031;
constexpr uint32_t ERROR_INTERNET_FORCE_RETRY = 12032;
constexpr uint32_t ERROR_INTERNET_SEC_CERT_DATE_INVALID = 12037;
constexpr uint32_t ERROR_INTERNET_SEC_CERT_CN_INVALID = 12038;
constexpr uint32_t ERROR_INTERNET_HTTPS_TO_HTTP_ON_REDIR = 12040;
constexpr uint32_t ERROR_INTERNET_INVALID_CA = 12045;
constexpr uint32_t ERROR_FTP_TRANSFER_IN_PROGRESS = 12110;
constexpr uint32_t ERROR_HTTP_HEADER_NOT_FOUND = 12150;
constexpr uint32_t ERROR_HTTP_INVALID_SERVER_RESPONSE = 12152;
constexpr uint32_t ERROR_HTTP_INVALID_HEADER = 12153;
constexpr uint32_t ERROR_HTTP_REDIRECT_FAILED = 12156;
constexpr uint32_t ERROR_INTERNET_SECURITY_CHANNEL_ERROR = 12157;
constexpr uint32_t ERROR_INTERNET_SEC_CERT_REVOKED = 12170;
constexpr uint32_t ERROR_INTERNET_DECODING_FAILED = 12175;

// Options of QueryInternetOption and SetInternetOption (4-byte values but
// the URL, which is UTF-16 text).
constexpr uint32_t INTERNET_OPTION_CONNECT_TIMEOUT = 2;
constexpr uint32_t INTERNET_OPTION_CONTROL_SEND_TIMEOUT = 5;
constexpr uint32_t INTERNET_OPTION_CONTROL_RECEIVE_TIMEOUT = 6;
constexpr uint32_t INTERNET_OPTION_SECURITY_FLAGS = 31;
constexpr uint32_t INTERNET_OPTION_URL = 34;
constexpr uint32_t INTERNET_OPTION_PROXY_USERNAME = 43;
constexpr uint32_t INTERNET_OPTION_PROXY_PASSWORD = 44;

// Queries of TMarletINetHttp::QueryInfo; the answer is UTF-16 text.
constexpr uint32_t HTTP_QUERY_CONTENT_TYPE = 1;
constexpr uint32_t HTTP_QUERY_CONTENT_LENGTH = 5;
constexpr uint32_t HTTP_QUERY_LAST_MODIFIED = 11;
constexpr uint32_t HTTP_QUERY_VERSION = 18;
constexpr uint32_t HTTP_QUERY_STATUS_CODE = 19;
constexpr uint32_t HTTP_QUERY_STATUS_TEXT = 20;
constexpr uint32_t HTTP_QUERY_RAW_HEADERS_CRLF = 22;
constexpr uint32_t HTTP_QUERY_LOCATION = 33;
constexpr uint32_t HTTP_QUERY_CONTENT_LOCATION = 52;

// Status notifications of OnCallback.
constexpr int32_t INTERNET_STATUS_SENDING_REQUEST = 30;
constexpr int32_t INTERNET_STATUS_REQUEST_SENT = 31;
constexpr int32_t INTERNET_STATUS_RESPONSE_RECEIVED = 41;
constexpr int32_t INTERNET_STATUS_HANDLE_CREATED = 60;
constexpr int32_t INTERNET_STATUS_HANDLE_CLOSING = 70;
constexpr int32_t INTERNET_STATUS_REDIRECT = 110;

// Access of TMarletINetFtp::OpenFile.
constexpr uint32_t GENERIC_READ = 0x80000000u;
constexpr uint32_t GENERIC_WRITE = 0x40000000u;

// The German text of an internet error code; empty for codes it does not know.
QString ErrorText(uint32_t AnErrorCode);

// The calling thread's last internet error and the last answer a server
// gave on it (an FTP reply, an HTTP status line).
uint32_t LastError();
void SetLastError(uint32_t AnErrorCode);
QString LastResponseInfo();
void SetLastResponseInfo(const QString& Text);
} // namespace MarletWinInet

class EMarletINetError : public EMarletException
{
public:
    // The error of the calling thread's last internet error code.
    EMarletINetError();
    explicit EMarletINetError(uint32_t AnErrorCode);
    // A state error or another failure with a text of its own (code 0).
    static EMarletINetError WithMessage(const QString& AMessage, uint32_t AnErrorCode = 0);

    uint32_t ErrorCode() const { return FErrorCode; }
    const QString& ErrorMsg() const { return FErrorMsg; }

private:
    struct TMessageTag {};
    EMarletINetError(TMessageTag, const QString& AMessage, uint32_t AnErrorCode);

    uint32_t FErrorCode = 0;
    QString FErrorMsg;
};

// Raises the calling thread's last error: EMarletINetError(code) when it is
// neither 0 nor ERROR_IO_PENDING (and resets it), else "Unbekannter Fehler".
[[noreturn]] void RaiseLastINetError();

using TMarletINetCallbackEvent =
    std::function<void(void* Sender, int32_t Status, void* Information, int32_t InformationLength)>;

class TMarletINetHandle
{
public:
    TMarletINetHandle() = default;
    TMarletINetHandle(const TMarletINetHandle&) = delete;
    TMarletINetHandle& operator=(const TMarletINetHandle&) = delete;
    // Descendants close in their own destructors (no virtual dispatch here).
    virtual ~TMarletINetHandle();

    void* Handle() const { return FHandle; }
    bool Active() const { return FHandle != nullptr; }
    void SetActive(bool Value);
    void Open();
    void Close();

    TMarletNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TMarletINetCallbackEvent OnCallback;

    // The length the option's value needs, also when Buffer is too small
    // (then nothing is copied). Unknown options raise.
    uint32_t QueryInternetOption(uint32_t Option, void* Buffer, uint32_t BufferLen);
    void SetInternetOption(uint32_t Option, const void* Buffer, uint32_t BufferLen);
    QString QueryInternetUrl();
    void SetConnectTimeout(uint32_t Timeout);
    void SetRecieveTimeout(uint32_t Timeout);
    void SetSendTimeout(uint32_t Timeout);

    uint32_t ConnectTimeout() const { return FConnectTimeout; }
    uint32_t ReceiveTimeout() const { return FReceiveTimeout; }
    uint32_t SendTimeout() const { return FSendTimeout; }

protected:
    virtual void DoOpen();
    virtual void* CreateHandle() = 0;
    virtual void DoClose();
    virtual void DoCallback(int32_t Status, void* Information, int32_t InformationLength);
    // What the handle releases when it closes (the base frees nothing).
    virtual void ReleaseHandle(void* AHandle);
    // The URL of the handle (option INTERNET_OPTION_URL).
    virtual QString HandleUrl() const { return QString(); }

    // "Operation kann nicht während einer geschlossenen/offnen Sitzung erfolgen."
    void CheckOpen() const;
    void CheckClosed() const;

    uint32_t FConnectTimeout = 60000;
    uint32_t FReceiveTimeout = 60000;
    uint32_t FSendTimeout = 60000;

private:
    void* FHandle = nullptr;
};

enum class TMarletINetAccessType { atDirect, atPreconfig, atPreconfigWithNoAutoProxy, atProxy };
enum class TMarletINetSessionFlag { flOffline };
using TMarletINetSessionFlags = TSet<TMarletINetSessionFlag, uint8_t>;

class TMarletINetSession : public TMarletINetHandle
{
public:
    TMarletINetSession();
    ~TMarletINetSession() override;

    const QString& Agent() const { return FAgent; }
    void SetAgent(const QString& Value);
    TMarletINetAccessType AccessType() const { return FAccessType; }
    void SetAccessType(TMarletINetAccessType Value);
    TMarletINetSessionFlags Flags() const { return FFlags; }
    void SetFlags(TMarletINetSessionFlags Value);
    const QString& ProxyName() const { return FProxyName; }
    void SetProxyName(const QString& Value);
    const QString& ProxyBypass() const { return FProxyBypass; }
    void SetProxyBypass(const QString& Value);

    // The certificate authorities trusted for TLS: a PEM file, empty for
    // the process default (DefaultCaFile, else the system's store).
    const QString& CaFile() const { return FCaFile; }
    void SetCaFile(const QString& Value);
    QString EffectiveCaFile() const;
    static QString DefaultCaFile();
    static void SetDefaultCaFile(const QString& Value);

    // HTTP date texts (RFC 1123, 29 characters); times as UTC QDateTime
    // stand in for the system time record. An unreadable text gives an
    // invalid time.
    static QDateTime TimeToSystemTime(const QString& Time);
    static QString TimeFromSystemTime(const QDateTime& SystemTime);

protected:
    void* CreateHandle() override;
    void ReleaseHandle(void* AHandle) override;

private:
    QString FAgent;
    TMarletINetAccessType FAccessType = TMarletINetAccessType::atPreconfig;
    TMarletINetSessionFlags FFlags;
    QString FProxyName;
    QString FProxyBypass;
    QString FCaFile;
};

enum class TMarletINetFtpFlag { flPassive };
using TMarletINetFtpFlags = TSet<TMarletINetFtpFlag, uint8_t>;
enum class TMarletINetFtpCacheFlag { cfHyperLink, cfNeedFile, cfNoCacheWrite, cfReload, cfResynchronize };
using TMarletINetFtpCacheFlags = TSet<TMarletINetFtpCacheFlag, uint8_t>;
enum class TMarletINetFtpTransferType { ttUnknown, ttASCII, ttBinary };

// One entry of a directory search.
struct TMarletINetFindData
{
    QString FileName;
    uint64_t FileSize = 0;
    bool Directory = false;
    double LastWriteTime = 0; // day number, UTC; 0 when the server gave none
};

// The connection of a session's FTP or HTTP object, shared by both.
class TMarletINetConnection : public TMarletINetHandle
{
public:
    ~TMarletINetConnection() override;

    TMarletINetSession* Session() const { return FSession; }
    const QString& ServerName() const { return FServerName; }
    void SetServerName(const QString& Value);
    uint16_t Port() const { return FPort; }
    void SetPort(uint16_t Value);
    const QString& UserName() const { return FUserName; }
    void SetUserName(const QString& Value);
    const QString& Password() const { return FPassword; }
    void SetPassword(const QString& Value);

    // A flag another thread may set to end a transfer that is under way:
    // the call then fails with ERROR_INTERNET_OPERATION_CANCELLED. The flag
    // must outlive the connection.
    void SetCancelFlag(const std::atomic<bool>* AFlag) { FCancelFlag = AFlag; }

protected:
    explicit TMarletINetConnection(TMarletINetSession* ASession);
    void* CreateHandle() override;
    void ReleaseHandle(void* AHandle) override;
    // The transfer engine of the open connection.
    platform::TCurlTransfer& Engine() const;
    // Prepares the engine for a new transfer with the connection's settings.
    void PrepareTransfer(const QByteArray& Url);
    // Raises the error of the engine's failed transfer.
    [[noreturn]] void RaiseEngineError(bool Secure = false);

    TMarletINetSession* FSession;
    std::unique_ptr<platform::TCurlTransfer> FEngine;
    QString FServerName = QStringLiteral("localhost");
    uint16_t FPort = 0;
    QString FUserName;
    QString FPassword;
    QString FProxyUserName;
    QString FProxyPassword;
    const std::atomic<bool>* FCancelFlag = nullptr;
};

class TMarletINetFtp : public TMarletINetConnection
{
public:
    explicit TMarletINetFtp(TMarletINetSession* ASession);
    ~TMarletINetFtp() override;

    TMarletINetFtpFlags Flags() const { return FFlags; }
    void SetFlags(TMarletINetFtpFlags Value);
    TMarletINetFtpCacheFlags CacheFlags() const { return FCacheFlags; }
    void SetCacheFlags(TMarletINetFtpCacheFlags Value) { FCacheFlags = Value; }
    TMarletINetFtpTransferType TransferType() const { return FTransferType; }
    void SetTransferType(TMarletINetFtpTransferType Value) { FTransferType = Value; }
    void* FileHandle() const { return FFileOpen ? Handle() : nullptr; }
    void* FindFileHandle() const { return FFindOpen ? Handle() : nullptr; }

    void CreateDirectory(const QString& DirectoryName);
    void RemoveDirectory(const QString& DirectoryName);
    void DeleteFile(const QString& FileName);
    void RenameFile(const QString& OldFileName, const QString& NewFileName);
    void SetCurrentDirectory(const QString& DirectoryName);
    QString GetCurrentDirectory();
    void GetFile(const QString& RemoteFileName, const QString& LocalFileName, bool FailIfExists,
                 uint32_t LocalFileAttributes = 0);
    void PutFile(const QString& LocalFileName, const QString& RemoteFileName);
    // SearchFile may hold the wildcards * and ?; empty means every entry.
    bool FindFirstFile(const QString& SearchFile, TMarletINetFindData& FindFileData);
    bool FindNextFile(TMarletINetFindData& FindFileData);
    void CompleteFindFile();
    void OpenFile(const QString& FileName, uint32_t Access);
    void CloseFile();
    uint32_t ReadFile(void* Buffer, uint32_t BufferLen);
    uint32_t WriteFile(const void* Buffer, uint32_t BufferLen);
    uint32_t AvailableData();
    uint64_t GetFileSize();
    void LockFile();
    void UnlockFile();
    // Sends a raw command; with ExpectResponse the answer's data connection
    // becomes the open file (read it with ReadFile).
    void SendCommand(const QString& Command, bool ExpectResponse);

protected:
    void* CreateHandle() override;
    void DoClose() override;
    QString HandleUrl() const override;

private:
    QByteArray BaseUrl() const;
    QByteArray DirUrl(const QString& Directory) const;
    QByteArray FileUrl(const QString& FileName) const;
    QString Resolve(const QString& Path) const;
    // A command on the server in the current folder (after the transfer's
    // folder changes); its reply is kept as the last response.
    void Command(const QByteArray& Line);
    void PrepareFtp(const QByteArray& Url);

    TMarletINetFtpFlags FFlags;
    TMarletINetFtpCacheFlags FCacheFlags{TMarletINetFtpCacheFlag::cfReload};
    TMarletINetFtpTransferType FTransferType = TMarletINetFtpTransferType::ttBinary;
    QString FCurrentDir; // "" is the login folder; "/..." absolute
    bool FFileOpen = false;
    bool FFileWrite = false;
    uint64_t FFileSize = 0;
    bool FFindOpen = false;
    QList<TMarletINetFindData> FFindEntries;
    int FFindIndex = 0;
};

enum class TMarletINetHttpFlag {
    flCacheIfNetFail,
    flHyperlink,
    flIgnoreCertCnInvalid,
    flIgnoreCertDateInvalid,
    flIgnoreRedirectToHttp,
    flIgnoreRedirectToHttps,
    flKeepConnection,
    flNeedFile,
    flNoAuth,
    flNoAutoRedirect,
    flNoCacheWrite,
    flNoCookies,
    flNoUi,
    flPragmaNoCache,
    flReload,
    flResynchronize,
    flSecure
};
using TMarletINetHttpFlags = TSet<TMarletINetHttpFlag, uint32_t>;

class TMarletINetHttp : public TMarletINetConnection
{
public:
    explicit TMarletINetHttp(TMarletINetSession* ASession);
    ~TMarletINetHttp() override;

    TMarletINetHttpFlags Flags() const { return FFlags; }
    void SetFlags(TMarletINetHttpFlags Value) { FFlags = Value; }
    const QString& Referer() const { return FReferer; }
    void SetReferer(const QString& Value) { FReferer = Value; }
    const QString& Version() const { return FVersion; }
    void SetVersion(const QString& Value) { FVersion = Value; }
    void* HttpHandle() const { return FRequestOpen ? Handle() : nullptr; }

    void OpenRequest(const QString& Verb, const QString& ObjectName);
    // One header line ("Name: value"); a trailing CR LF is dropped, any
    // other CR or LF is refused (ERROR_HTTP_INVALID_HEADER).
    void AddRequestHeader(const QString& Header);
    // Headers: extra header lines separated by CR LF.
    void SendRequest(const QString& Headers = QString());
    void SendRequest(const QString& Headers, const void* Buffer, uint32_t BufferLen);
    void SendRequest(const QString& Headers, const QByteArray& Data);
    void SendRequestEx(uint64_t TotalBufferSize);
    void EndRequest();
    void CloseRequest();

    uint32_t QueryInfo(uint32_t Info, void* Buffer, uint32_t BufferLen);
    QString QueryInfoText(uint32_t Info);
    uint32_t QueryStatusCode();
    QString QueryStatusText();
    uint32_t QueryStatus(QString& StatusText);
    uint64_t QueryContentLength();
    QString QueryContentLocation();
    // A response header by name (case-insensitive); empty when missing.
    QString QueryHeader(const QString& Name);

    uint32_t AvailableData();
    uint32_t ReadData(void* Buffer, uint32_t BufferLen);
    // The body up to and including the first byte of Terminator, or the
    // whole body without one.
    QByteArray ReadData(const QByteArray& Terminator = QByteArray());
    uint32_t WriteData(const QByteArray& Data);
    uint32_t WriteData(const void* Buffer, uint32_t BufferLen);

    void SetProxyUserName(const QString& Value);
    void SetProxyPassword(const QString& Value);
    const QString& ProxyUserName() const { return FProxyUserName; }
    const QString& ProxyPassword() const { return FProxyPassword; }
    // Security flags are kept and reported; certificate checks stay on
    // whatever they say.
    void SetSecurityFlags(uint32_t Value);

protected:
    void DoClose() override;
    QString HandleUrl() const override;

private:
    void CheckRequest() const;
    void BeginRequest(const QString& Headers, const QByteArray* Body, int64_t StreamedSize);
    void WaitForResponse();

    TMarletINetHttpFlags FFlags;
    QString FReferer;
    QString FVersion;
    bool FRequestOpen = false;
    bool FSent = false;
    QString FVerb;
    QString FObjectName;
    QStringList FRequestHeaders;
    uint32_t FSecurityFlags = 0;
};

enum class TMarletINetUrlFlag {
    flNone,
    flBrowserMode,
    flDecode,
    flDecodeWithoutReencoding,
    flEncodePercent,
    flEncodeSpacesOnly,
    flEscape,
    flNoEncode,
    flNoMeta
};

class TMarletINetUrl
{
public:
    TMarletINetUrl() = default;
    explicit TMarletINetUrl(const QString& AnURL);

    const QString& Url() const { return FUrl; }
    void SetUrl(const QString& Value);
    TMarletINetUrlFlag Flag() const { return FFlag; }
    void SetFlag(TMarletINetUrlFlag Value);
    const QString& Scheme() const { return FScheme; }
    void SetScheme(const QString& Value);
    const QString& HostName() const { return FHostName; }
    void SetHostName(const QString& Value);
    uint16_t Port() const { return FPort; }
    void SetPort(uint16_t Value);
    const QString& UserName() const { return FUserName; }
    void SetUserName(const QString& Value);
    const QString& Password() const { return FPassword; }
    void SetPassword(const QString& Value);
    const QString& UrlPath() const { return FUrlPath; }
    void SetUrlPath(const QString& Value);
    const QString& ExtraInfo() const { return FExtraInfo; }
    void SetExtraInfo(const QString& Value);

    QString CanonizedUrl() const;
    QString UrlDirectory() const;
    QString UrlFile() const;

private:
    void Crack();
    void Build();

    QString FUrl;
    TMarletINetUrlFlag FFlag = TMarletINetUrlFlag::flNone;
    QString FScheme;
    QString FHostName;
    uint16_t FPort = 0;
    QString FUserName;
    QString FPassword;
    QString FUrlPath;
    QString FExtraInfo;
};
