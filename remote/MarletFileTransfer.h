#pragma once
// Tests, downloads, uploads or deletes one resource named by a URL, over
// FTP, HTTP(S) or the file system, with one interface for all three.
#include "foundation/MarletEvents.h"
#include "foundation/MarletExceptions.h"

#include <QString>
#include <QStringList>

#include <cstdint>

class TMarletINetSession;
namespace platform {
class TStream;
}

enum class TMarletFileTransferResourceType { rtFTP, rtHTTP, rtFileSystem };

class EMarletFileTransferError : public EMarletException
{
public:
    using EMarletException::EMarletException;
    EMarletFileTransferError(const QString& AMessage, uint32_t AStatusCode)
        : EMarletException(AMessage), FStatusCode(AStatusCode)
    {
    }
    // The server's HTTP status when it refused the transfer, else 0.
    uint32_t StatusCode() const { return FStatusCode; }

private:
    uint32_t FStatusCode = 0;
};

class TMarletFileTransfer
{
public:
    TMarletFileTransfer() = default;
    TMarletFileTransfer(const TMarletFileTransfer&) = delete;
    TMarletFileTransfer& operator=(const TMarletFileTransfer&) = delete;
    ~TMarletFileTransfer() = default;

    const QString& URL() const { return FURL; }
    void SetURL(const QString& Value) { FURL = Value; }
    TMarletFileTransferResourceType ResourceType() const { return FResourceType; }
    void SetResourceType(TMarletFileTransferResourceType Value) { FResourceType = Value; }
    // 0 means the protocol's standard port (443 for https); the URL's own
    // port is not used.
    uint16_t Port() const { return FPort; }
    void SetPort(uint16_t Value) { FPort = Value; }
    const QString& UserName() const { return FUserName; }
    void SetUserName(const QString& Value) { FUserName = Value; }
    const QString& Password() const { return FPassword; }
    void SetPassword(const QString& Value) { FPassword = Value; }
    const QString& ProxyName() const { return FProxyName; }
    void SetProxyName(const QString& Value) { FProxyName = Value; }
    const QString& ProxyUserName() const { return FProxyUserName; }
    void SetProxyUserName(const QString& Value) { FProxyUserName = Value; }
    const QString& ProxyPassword() const { return FProxyPassword; }
    void SetProxyPassword(const QString& Value) { FProxyPassword = Value; }
    // Extra request header lines for HTTP, one header each.
    const QStringList& HttpHeaders() const { return FHttpHeaders; }
    void SetHttpHeaders(const QStringList& Value) { FHttpHeaders = Value; }
    // The certificate authorities for https (a PEM file); empty for the
    // process default.
    const QString& CaFile() const { return FCaFile; }
    void SetCaFile(const QString& Value) { FCaFile = Value; }
    bool Aborted() const { return FAborted; }

    TMarletNotifyEvent OnStart;
    TMarletNotifyEvent OnFinish;
    TMarletTransferProgressEvent OnProgress;

    void Test();
    void Download(platform::TStream& Stream);
    // The file appears only complete: the transfer goes into a temporary file
    // beside it, which replaces it at the end and is removed on failure or
    // abort.
    void Download(const QString& FileName, bool ReplaceExisting);
    void Upload(platform::TStream& Stream);
    void Upload(const QString& FileName);
    void Delete(bool CheckExistence);
    // Stops the transfer after the current block (from an OnProgress handler).
    void Abort() { FAborted = true; }

private:
    enum class TOperation { Test, Download, Upload, Delete };
    void Run(TOperation Operation, platform::TStream* Stream, bool CheckExistence);
    void RunFtp(TOperation Operation, platform::TStream* Stream, bool CheckExistence);
    void RunHttp(TOperation Operation, platform::TStream* Stream);
    void RunFileSystem(TOperation Operation, platform::TStream* Stream, bool CheckExistence);
    void PrepareSession(TMarletINetSession& Session) const;
    void Progress(uint64_t Total, uint64_t Done);
    void Started();
    void Finished();

    QString FURL;
    TMarletFileTransferResourceType FResourceType = TMarletFileTransferResourceType::rtHTTP;
    uint16_t FPort = 0;
    QString FUserName;
    QString FPassword;
    QString FProxyName;
    QString FProxyUserName;
    QString FProxyPassword;
    QStringList FHttpHeaders;
    QString FCaFile;
    bool FAborted = false;
};
