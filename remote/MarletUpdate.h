#pragma once
// The update check: the update information (an XML document naming the
// offered setup), the setup fetched over HTTPS into a private temporary
// folder under a bare file name, and started only after its detached
// Ed25519 signature ("<setup address>.sig", the 64 signature bytes raw or in
// base64) checks against the public key of the settings. Nothing else is
// ever run.
#include "foundation/MarletExceptions.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class QIODevice;
class QTemporaryDir;

class EMarletUpdateError : public EMarletException
{
public:
    using EMarletException::EMarletException;
};

class TMarletUpdateInfo
{
public:
    QString ProductID;
    QString SetupProductVersion;
    QString SetupFileName;
    QString SetupURL;
    int64_t SetupSize = -1;

    // The last "UpdatePackage" child of the root counts (name without regard
    // to case); raises EMarletUpdateError for a document that is no XML.
    void LoadFromBytes(const QByteArray& ABytes);
    void LoadFromStream(QIODevice* AStream);
    void LoadFromFile(const QString& AFileName);
    QByteArray SaveToBytes() const;
    void SaveToFile(const QString& AFileName) const;
};

// True when the text before the first colon is ftp, http or https.
bool IsUpdateDownloadAddress(const QString& AnAddress);

// Whether ASignature (64 bytes) is the Ed25519 signature of AData under the
// 32-byte public key.
bool VerifyEd25519Signature(const QByteArray& AData, const QByteArray& ASignature, const QByteArray& APublicKey);

class TMarletUpdateManager
{
public:
    explicit TMarletUpdateManager(const QString& AProductID);
    ~TMarletUpdateManager();

    QString ProductID;
    QString ProductVersion; // the installed version
    QString UpdateURL;
    QByteArray PublicKey; // Ed25519, 32 bytes (from the settings)

    // The results of the check and the download.
    QString SetupFileName; // full local path
    int64_t SetupSize = 0;
    QString SetupURL;
    QString SetupProductVersion;

    // (Sender, total, transferred, user abort)
    std::function<void(void*, int64_t, int64_t, bool&)> OnDownloadProgress;
    // Starts the verified setup; the default starts the file itself with no
    // arguments.
    std::function<bool(const QString&)> Launcher;

    // True when a greater version of this product is offered (field by
    // field); raises "Es stehen keine Update-Informationen zur Verfügung!"
    // when the information cannot be had.
    bool CheckForUpdate();
    // True when the setup and its signature are now in the private folder;
    // false when the user aborted (nothing stays behind).
    bool DownloadUpdate();
    // True only when the setup's signature checks; else AReason tells why.
    bool VerifyUpdate(QString& AReason) const;
    // Verifies, then starts; false (with LaunchError) when either fails.
    bool LaunchUpdate();
    const QString& LaunchError() const { return FLaunchError; }

private:
    QString SignatureFileName() const { return SetupFileName + QStringLiteral(".sig"); }
    bool Fetch(const QString& AnAddress, const QString& AFileName, bool AProgress);

    std::unique_ptr<QTemporaryDir> FFolder;
    QString FLaunchError;
};
