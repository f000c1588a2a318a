/*
 * Finds, downloads, verifies and starts a newer setup of the program. The calls build on each
 * other: CheckForUpdate reads the update information, compares product and version and fills in
 * the setup's data, DownloadUpdate fetches the setup and its signature, and LaunchUpdate starts
 * the setup only if VerifyUpdate accepts it. In between, the setup lies in a temporary folder
 * owned by FFolder, which is deleted with the manager, so the same manager must live through all
 * the steps.
 */
#include "remote/MarletUpdate.h"

#include "foundation/MarletStrUtils.h"
#include "remote/MarletFileTransfer.h"
#include "remote/MarletWinInet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <openssl/evp.h>

#include <pugixml.hpp>
#include <sstream>

namespace {

const char* const SNoUpdateInfo = "Es stehen keine Update-Informationen zur Verfügung!";

QString UpdateAttribute(const pugi::xml_node& ANode, const char* AName)
{
    // pugixml gives an empty value for a missing attribute, so the caller sees an empty string and
    // no error.
    return QString::fromUtf8(ANode.attribute(AName).value());
}

// The setup's name without any folder; empty when nothing usable is left.
QString UpdateBareName(const QString& AName)
{
    QString name = AName;
    // Both kinds of slash count as separators on any system: C:\tmp\setup.exe gives setup.exe, and
    // a name ending in a slash gives an empty one.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = name.section(QLatin1Char('/'), -1);
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    return name.trimmed();
}

} // namespace

void TMarletUpdateInfo::LoadFromBytes(const QByteArray& ABytes)
{
    pugi::xml_document document;
    if (!document.load_buffer(ABytes.constData(), size_t(ABytes.size())))
        throw EMarletUpdateError(QStringLiteral("Die Update-Informationen sind kein gültiges XML."));
    // Each package found overwrites the fields, so the last one counts; without a package they
    // keep what they held. The element name is compared without regard to case, the attribute
    // names exactly.
    for (const pugi::xml_node& child : document.document_element().children()) {
        if (child.type() != pugi::node_element ||
            QString::fromUtf8(child.name()).compare(QLatin1String("UpdatePackage"), Qt::CaseInsensitive) != 0)
            continue;
        ProductID = UpdateAttribute(child, "Product");
        SetupProductVersion = UpdateAttribute(child, "ProductVersion");
        SetupFileName = UpdateAttribute(child, "SetupFileName");
        SetupURL = UpdateAttribute(child, "SetupURL");
        bool ok = false;
        const qlonglong size = UpdateAttribute(child, "SetupSize").trimmed().toLongLong(&ok);
        // A missing or unreadable size becomes 0 and does not make the information invalid.
        SetupSize = ok ? size : 0;
    }
}

// A null stream is read as an empty buffer, which pugixml rejects, so it raises the same error as
// broken XML.
void TMarletUpdateInfo::LoadFromStream(QIODevice* AStream)
{
    LoadFromBytes(AStream ? AStream->readAll() : QByteArray());
}

void TMarletUpdateInfo::LoadFromFile(const QString& AFileName)
{
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EMarletUpdateError(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.").arg(AFileName));
    LoadFromStream(&file);
}

QByteArray TMarletUpdateInfo::SaveToBytes() const
{
    pugi::xml_document document;
    // With a declaration node in the document, pugixml writes this one instead of its default.
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    declaration.append_attribute("standalone") = "yes";
    // pugixml copies each value, so the temporary UTF-8 arrays below need to live only until the
    // end of their statement.
    pugi::xml_node package = document.append_child("UpdateInfo").append_child("UpdatePackage");
    package.append_attribute("Product") = ProductID.toUtf8().constData();
    package.append_attribute("ProductVersion") = SetupProductVersion.toUtf8().constData();
    package.append_attribute("SetupFileName") = SetupFileName.toUtf8().constData();
    package.append_attribute("SetupSize") = QByteArray::number(qlonglong(SetupSize)).constData();
    package.append_attribute("SetupURL") = SetupURL.toUtf8().constData();
    std::ostringstream out;
    document.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    return QByteArray::fromStdString(out.str());
}

void TMarletUpdateInfo::SaveToFile(const QString& AFileName) const
{
    QFile file(AFileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(SaveToBytes()) < 0)
        throw EMarletUpdateError(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.").arg(AFileName));
}

bool IsUpdateDownloadAddress(const QString& AnAddress)
{
    const qsizetype colon = AnAddress.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return false;
    const QString scheme = AnAddress.left(colon).toLower();
    return scheme == QLatin1String("ftp") || scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool VerifyEd25519Signature(const QByteArray& AData, const QByteArray& ASignature, const QByteArray& APublicKey)
{
    // OpenSSL is given the fixed lengths 64 and 32 below; shorter arrays would be read past their
    // end.
    if (ASignature.size() != 64 || APublicKey.size() != 32)
        return false;
    EVP_PKEY* key = EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                                reinterpret_cast<const unsigned char*>(APublicKey.constData()), 32);
    if (!key)
        return false;
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    // Ed25519 does its own hashing, hence no digest and one single call over all the data. Only 1
    // means success; OpenSSL reports failure with 0 or a negative value.
    bool ok = context && EVP_DigestVerifyInit(context, nullptr, nullptr, nullptr, key) == 1 &&
              EVP_DigestVerify(context, reinterpret_cast<const unsigned char*>(ASignature.constData()), 64,
                               reinterpret_cast<const unsigned char*>(AData.constData()), size_t(AData.size())) == 1;
    // Freeing a null context does nothing, so this also serves the case in which it could not be
    // created.
    EVP_MD_CTX_free(context);
    EVP_PKEY_free(key);
    return ok;
}

TMarletUpdateManager::TMarletUpdateManager(const QString& AProductID) : ProductID(AProductID)
{
    // By default the setup runs as a detached process, which goes on after this program has ended.
    Launcher = [](const QString& AFileName) { return QProcess::startDetached(AFileName, {}); };
}

TMarletUpdateManager::~TMarletUpdateManager() = default;

// False means that the progress handler aborted; failures are raised. A plain http or ftp address
// counts as a download address and is therefore refused below, not tried as a local file.
bool TMarletUpdateManager::Fetch(const QString& AnAddress, const QString& AFileName, bool AProgress)
{
    if (!IsUpdateDownloadAddress(AnAddress)) {
        // QFile::copy does not overwrite, so an old target has to go first.
        QFile::remove(AFileName);
        if (!QFile::copy(AnAddress, AFileName))
            throw EMarletUpdateError(QStringLiteral("Die Datei \"%1\" kann nicht kopiert werden.").arg(AnAddress));
        return true;
    }
    // Updates come over HTTPS only; a redirect elsewhere is refused by the
    // transfer.
    if (!AnAddress.startsWith(QLatin1String("https:"), Qt::CaseInsensitive))
        throw EMarletUpdateError(QStringLiteral("Updates werden nur über HTTPS geladen: %1").arg(AnAddress));
    TMarletFileTransfer transfer;
    transfer.SetURL(AnAddress);
    transfer.SetPort(TMarletINetUrl(AnAddress).Port());
    if (AProgress && OnDownloadProgress)
        transfer.OnProgress = [this, &transfer](void*, uint64_t ATotal, uint64_t ADone) {
            bool abort = false;
            OnDownloadProgress(this, int64_t(ATotal), int64_t(ADone), abort);
            if (abort)
                transfer.Abort();
        };
    transfer.Download(AFileName, true);
    return !transfer.Aborted();
}

bool TMarletUpdateManager::CheckForUpdate()
{
    try {
        TMarletUpdateInfo info;
        if (IsUpdateDownloadAddress(UpdateURL)) {
            QTemporaryDir scratch;
            const QString file = scratch.filePath(QStringLiteral("UpdateInfo.xml"));
            // Without progress there is no handler that could abort, so the result is not needed.
            // The scratch folder is deleted at the end of this block, so the file must be loaded
            // inside it.
            Fetch(UpdateURL, file, false);
            info.LoadFromFile(file);
        } else {
            info.LoadFromFile(UpdateURL);
        }
        // The same or an older version is no update, and neither is the setup of another product.
        if (info.ProductID.compare(ProductID, Qt::CaseInsensitive) != 0 ||
            CompareVersions(info.SetupProductVersion, ProductVersion) <= 0)
            return false;
        const QString name = UpdateBareName(info.SetupFileName);
        if (name.isEmpty())
            return false;
        // The X's are replaced by random characters. Assigning FFolder deletes the folder of an
        // earlier check together with the setup in it.
        FFolder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tesmar-update-XXXXXX"));
        if (!FFolder->isValid())
            throw EMarletUpdateError(QString::fromUtf8(SNoUpdateInfo));
        SetupFileName = FFolder->filePath(name);
        SetupSize = info.SetupSize;
        SetupURL = info.SetupURL;
        SetupProductVersion = info.SetupProductVersion;
        return true;
    } catch (const EMarletException&) {
        // Broken XML, an unreadable file and a refused address all end in this one text; the real
        // cause does not reach the caller.
        throw EMarletUpdateError(QString::fromUtf8(SNoUpdateInfo));
    }
}

bool TMarletUpdateManager::DownloadUpdate()
{
    if (SetupFileName.isEmpty() || SetupURL.isEmpty())
        return false;
    // A signature left from an earlier download must not be paired with the new setup.
    QFile::remove(SignatureFileName());
    if (!Fetch(SetupURL, SetupFileName, true)) {
        QFile::remove(SetupFileName);
        return false;
    }
    try {
        // The signature is expected next to the setup: for setup.exe it is setup.exe.sig.
        Fetch(SetupURL + QStringLiteral(".sig"), SignatureFileName(), false);
    } catch (const EMarletException&) {
        // No signature: the setup stays, but VerifyUpdate refuses it.
    }
    return true;
}

bool TMarletUpdateManager::VerifyUpdate(QString& AReason) const
{
    QFile setup(SetupFileName);
    if (SetupFileName.isEmpty() || !setup.open(QIODevice::ReadOnly)) {
        AReason = QStringLiteral("Das Update ist nicht vorhanden.");
        return false;
    }
    QFile signatureFile(SignatureFileName());
    if (!signatureFile.open(QIODevice::ReadOnly)) {
        AReason = QStringLiteral("Das Update ist nicht signiert und wird nicht gestartet.");
        return false;
    }
    // Either the 64 raw bytes or their base64 text: 88 characters, or 89 with a line feed, decode
    // to 64 bytes. A result of another length is refused by VerifyEd25519Signature.
    QByteArray signature = signatureFile.read(1024);
    if (signature.size() != 64)
        signature = QByteArray::fromBase64(signature.trimmed());
    // Tested separately, so that a missing key is not reported as an invalid signature.
    if (PublicKey.size() != 32) {
        AReason = QStringLiteral("Es ist kein Schlüssel zur Prüfung von Updates eingestellt.");
        return false;
    }
    if (!VerifyEd25519Signature(setup.readAll(), signature, PublicKey)) {
        AReason = QStringLiteral("Die Signatur des Updates ist ungültig; es wird nicht gestartet.");
        return false;
    }
    return true;
}

bool TMarletUpdateManager::LaunchUpdate()
{
    FLaunchError.clear();
    // Verified here whatever the caller has checked before; the reason for a refusal goes straight
    // into FLaunchError.
    if (!VerifyUpdate(FLaunchError))
        return false;
    // On Unix a newly written file is normally not executable and could not be started.
    QFile::setPermissions(SetupFileName, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!Launcher || !Launcher(SetupFileName)) {
        FLaunchError = QStringLiteral("Das Update konnte nicht gestartet werden.");
        return false;
    }
    return true;
}
