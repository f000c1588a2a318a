/*
 * Fetches one http, https or ftp address into a file and turns the transfer's exceptions into a
 * few result codes with German texts. DownloadToCacheFile takes its path from CacheFileName,
 * creates the folder and leaves the rest to DownloadToFile, which checks the scheme, passes the
 * address and its login to a file transfer and relays the progress. An abort by the progress
 * handler is no error and gives false.
 */
#include "remote/MarletURLDownload.h"

#include "remote/MarletFileTransfer.h"
#include "remote/MarletWinInet.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace MarletURLDownload {

QString GetDownloadErrorText(int32_t ACode)
{
    switch (ACode) {
    case 0:
        return QString();
    case E_ABORT:
        return QStringLiteral("Vorzeitiger Abbruch durch Benutzer.");
    case INET_E_RESOURCE_NOT_FOUND:
        return QStringLiteral("Domäne wurde nicht gefunden.");
    case INET_E_OBJECT_NOT_FOUND:
        return QStringLiteral("Datei wurde nicht gefunden.");
    // INET_E_DOWNLOAD_FAILURE has no text of its own and ends here, shown as the signed number
    // -2146697208.
    default:
        return QStringLiteral("Unbekannter Fehler (%1).").arg(ACode);
    }
}

QString CacheFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/Download");
}

} // namespace MarletURLDownload

// The exception's message carries the prefix, while ErrorMsg keeps the bare text for callers that
// build their own sentence.
EMarletURLDownloadError::EMarletURLDownloadError(int32_t AErrorCode)
    : EMarletException(QStringLiteral("Download-Fehler: %1").arg(MarletURLDownload::GetDownloadErrorText(AErrorCode))),
      FErrorCode(AErrorCode), FErrorMsg(MarletURLDownload::GetDownloadErrorText(AErrorCode))
{
}

bool TMarletURLDownload::IsDownloadURL(const QString& AnAddress)
{
    const QString scheme = AnAddress.section(QLatin1Char(':'), 0, 0).toLower();
    return scheme == QLatin1String("ftp") || scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

QString TMarletURLDownload::CacheFileName() const
{
    // One folder per address, the file under its own bare name (a plan
    // opened from the cache shows that name).
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(URL.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
    // What follows the last slash: the path /plans/a.bin gives a.bin, and a path ending in a slash
    // gives an empty name, which becomes "download" below.
    QString name = TMarletINetUrl(URL).UrlPath().section(QLatin1Char('/'), -1);
    name.remove(QLatin1Char('\\'));
    if (name.isEmpty() || name == QLatin1String("..") || name == QLatin1String("."))
        name = QStringLiteral("download");
    return MarletURLDownload::CacheFolder() + QLatin1Char('/') + hash + QLatin1Char('/') + name;
}

void TMarletURLDownload::DeleteCache()
{
    QFile::remove(CacheFileName());
}

bool TMarletURLDownload::DownloadToFile(const QString& AFileName)
{
    using namespace MarletURLDownload;
    if (!IsDownloadURL(URL))
        throw EMarletURLDownloadError(INET_E_RESOURCE_NOT_FOUND);
    bool abort = false;
    // Once the handler has asked to abort it is not called again, so it cannot take the abort
    // back.
    const auto report = [this, &abort](uint32_t ADone, uint32_t AExpected, TMarletURLDownloadStatus AStatus) {
        if (OnProgress && !abort)
            OnProgress(this, ADone, AExpected, AStatus, abort);
    };
    // An ftp address goes over FTP, with the login the address carries.
    const TMarletINetUrl url(URL);
    TMarletFileTransfer transfer;
    if (url.Scheme().compare(QLatin1String("ftp"), Qt::CaseInsensitive) == 0)
        transfer.SetResourceType(TMarletFileTransferResourceType::rtFTP);
    transfer.SetURL(URL);
    transfer.SetPort(url.Port());
    // The login inside an address is percent-encoded: p%40ss has to reach the server as p@ss.
    transfer.SetUserName(QUrl::fromPercentEncoding(url.UserName().toUtf8()));
    transfer.SetPassword(QUrl::fromPercentEncoding(url.Password().toUtf8()));
    uint64_t last = 0, total = 0;
    bool begun = false;
    // The transfer's first report counts as the beginning, the later ones as data. The last counts
    // are kept for the closing report, which is made after the transfer has returned.
    transfer.OnProgress = [&](void*, uint64_t ATotal, uint64_t ADone) {
        total = ATotal;
        last = ADone;
        report(uint32_t(ADone), uint32_t(ATotal),
               begun ? TMarletURLDownloadStatus::udsDownloadingData : TMarletURLDownloadStatus::udsBeginDownloadData);
        begun = true;
        if (abort)
            transfer.Abort();
    };
    report(0, 0, TMarletURLDownloadStatus::udsFindingResource);
    report(0, 0, TMarletURLDownloadStatus::udsConnecting);
    // The handler may have aborted in one of the two reports above, before anything was
    // transferred.
    if (abort)
        return false;
    try {
        transfer.Download(AFileName, true);
    } catch (const EMarletFileTransferError& error) {
        // 404 and 410 mean that the file itself is missing; another status, such as 500, counts as
        // a download failure.
        throw EMarletURLDownloadError(error.StatusCode() == 404 || error.StatusCode() == 410
                                          ? INET_E_OBJECT_NOT_FOUND
                                          : INET_E_DOWNLOAD_FAILURE);
    } catch (const EMarletINetError& error) {
        throw EMarletURLDownloadError(error.ErrorCode() == MarletWinInet::ERROR_INTERNET_NAME_NOT_RESOLVED
                                          ? INET_E_RESOURCE_NOT_FOUND
                                          : INET_E_DOWNLOAD_FAILURE);
    } catch (const EMarletException&) {
        throw EMarletURLDownloadError(INET_E_DOWNLOAD_FAILURE);
    }
    if (transfer.Aborted() || abort) {
        // Whatever an aborted transfer has left is removed, so that it is not taken for a complete
        // file.
        QFile::remove(AFileName);
        return false;
    }
    report(uint32_t(last), uint32_t(total), TMarletURLDownloadStatus::udsEndDownloadData);
    return true;
}

bool TMarletURLDownload::DownloadToCacheFile(QString& ACacheFileName)
{
    // Cleared first, so that the caller holds no path when the download is aborted or raises.
    ACacheFileName.clear();
    const QString file = CacheFileName();
    // The folder is named after the address's hash and does not exist before the first download of
    // that address.
    QDir().mkpath(QFileInfo(file).path());
    if (!DownloadToFile(file))
        return false;
    ACacheFileName = file;
    return true;
}
