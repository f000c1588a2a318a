#pragma once
// One address fetched into a file of the caller's choice or into the
// program's download cache, with progress that can abort the transfer.
#include "foundation/MarletExceptions.h"

#include <QString>

#include <cstdint>
#include <functional>

enum class TMarletURLDownloadStatus {
    udsUnknown,
    udsFindingResource,
    udsConnecting,
    udsBeginDownloadData,
    udsDownloadingData,
    udsEndDownloadData
};

namespace MarletURLDownload {
// The result codes the download reports.
inline constexpr int32_t E_ABORT = int32_t(0x80004004);
inline constexpr int32_t INET_E_RESOURCE_NOT_FOUND = int32_t(0x800C0005);
inline constexpr int32_t INET_E_OBJECT_NOT_FOUND = int32_t(0x800C0006);
inline constexpr int32_t INET_E_DOWNLOAD_FAILURE = int32_t(0x800C0008);
QString GetDownloadErrorText(int32_t ACode);
// The folder of the download cache (below the user's cache folder).
QString CacheFolder();
} // namespace MarletURLDownload

class EMarletURLDownloadError : public EMarletException
{
public:
    explicit EMarletURLDownloadError(int32_t AErrorCode);
    int32_t ErrorCode() const { return FErrorCode; }
    const QString& ErrorMsg() const { return FErrorMsg; }

private:
    int32_t FErrorCode;
    QString FErrorMsg;
};

class TMarletURLDownload
{
public:
    QString URL;
    // (Sender, transferred, expected, status, user abort)
    std::function<void(TMarletURLDownload*, uint32_t, uint32_t, TMarletURLDownloadStatus, bool&)> OnProgress;

    // Forgets the cached copy of URL, so that the newest one is fetched.
    void DeleteCache();
    // False when OnProgress aborted; raises EMarletURLDownloadError for any
    // other failure. The file appears only complete.
    bool DownloadToFile(const QString& AFileName);
    bool DownloadToCacheFile(QString& ACacheFileName);
    // The cache file of URL.
    QString CacheFileName() const;

    // ftp, http or https before the first colon (without regard to case).
    static bool IsDownloadURL(const QString& AnAddress);
};
