/*
 * Runs uploads, downloads, deletes and the connection test against local HTTP, HTTPS, FTP and FTPS
 * peers and plain folders, and compares the files left on both sides. The peers serve one shared
 * folder, so a test can put a file there directly and fetch it through a transfer, or upload it
 * and read it back from disk. They start once for the suite, while the local folder is new for
 * each test, which lets tests count its files. Progress handlers record what was reported or abort
 * at a chosen point.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "foundation/MarletFileSystem.h"
#include "foundation/PlatformStreams.h"
#include "peers/LoopbackPeers.h"
#include "remote/MarletFileTransfer.h"
#include "remote/MarletWinInet.h"
#include "tests/remote/InetTestSupport.h"

namespace tMarletFileTransfer_ {

// ASSERT_TRUE leaves just this helper when writing fails; the test is marked as failed but goes on
// with its next line.
void WriteFile(const QString& Path, const QByteArray& Bytes)
{
    ASSERT_TRUE(peers::WriteBytes(Path, Bytes));
}

QByteArray ReadFile(const QString& Path)
{
    return peers::ReadBytes(Path);
}

// The pattern the HTTP peer serves below "/_/": byte i is i*7 mod 251.
QByteArray Pattern(int Size)
{
    // The uninitialised bytes are all set by the loop. Byte 35 is 245, and byte 36 is 252 mod 251
    // = 1.
    QByteArray bytes(Size, Qt::Uninitialized);
    for (int i = 0; i < Size; ++i)
        bytes[i] = char((i * 7) % 251);
    return bytes;
}

QByteArray Content(int Size)
{
    // The alphabet over and over, so byte 26 is 'a' again. Neither 2048 nor 8192 is a multiple of
    // 26, so a block lost, doubled or out of place shifts the letters and shows in a comparison.
    QByteArray bytes(Size, Qt::Uninitialized);
    for (int i = 0; i < Size; ++i)
        bytes[i] = char('a' + i % 26);
    return bytes;
}

// The files below the folder, as names relative to it (the partial files
// of a download included).
QStringList FilesBelow(const QString& Folder)
{
    return QDir(Folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Each pair holds the total first and the bytes done second, in the order the reports came.
struct TProgress
{
    QList<QPair<uint64_t, uint64_t>> Reports;
};

// Replaces the transfer's progress handler with one that holds Progress by reference, so Progress
// has to live as long as reports can come.
void Record(TMarletFileTransfer& Transfer, TProgress& Progress)
{
    Transfer.OnProgress = [&Progress](void*, uint64_t Total, uint64_t Done) { Progress.Reports.append({Total, Done}); };
}

// The peers and their folder are static and shared by the tests of the suite, so files left in the
// folder are still there for the next test; FLocal is a member and starts empty for each one.
class MarletFileTransferPeers : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        FRoot = new QTemporaryDir;
        QDir(FRoot->path()).mkpath(QStringLiteral("ablage"));
        FHttp = peers::StartHttp(FRoot->path()).release();
        FHttps = peers::StartHttp(FRoot->path(), peers::TPeerTls::Valid).release();
        FFtp = peers::StartFtp(FRoot->path(), QStringLiteral("anna:geheim")).release();
        FFtps = peers::StartFtp(FRoot->path(), QStringLiteral("anna:geheim"), peers::TPeerTls::Valid).release();
    }

    static void TearDownTestSuite()
    {
        // std::ref makes the loop variable refer to the static pointer itself, so that setting it
        // to nullptr clears the member and not a copy. The peers go before the folder they serve.
        for (peers::LoopbackPeer*& p : {std::ref(FHttp), std::ref(FHttps), std::ref(FFtp), std::ref(FFtps)}) {
            delete p;
            p = nullptr;
        }
        delete FRoot;
        FRoot = nullptr;
    }

    // A fatal failure here keeps the test body from running, so tests may use the shared peers
    // without checking them again. The CA file has to be the session default because the tests
    // give their transfers none.
    void SetUp() override
    {
        ASSERT_TRUE(peers::TestCA::Shared().Made());
        for (peers::LoopbackPeer* p : {FHttp, FHttps, FFtp, FFtps})
            ASSERT_TRUE(p->Started()) << p->Errors().toStdString();
        TMarletINetSession::SetDefaultCaFile(peers::TestCA::Shared().CaFile());
    }

    // The default is static and would otherwise reach tests outside this fixture.
    void TearDown() override { TMarletINetSession::SetDefaultCaFile(QString()); }

    QString Served(const QString& Name) const { return FRoot->filePath(Name); }

    static QTemporaryDir* FRoot;
    static peers::LoopbackPeer* FHttp;
    static peers::LoopbackPeer* FHttps;
    static peers::LoopbackPeer* FFtp;
    static peers::LoopbackPeer* FFtps;
    QTemporaryDir FLocal;
};

QTemporaryDir* MarletFileTransferPeers::FRoot = nullptr;
peers::LoopbackPeer* MarletFileTransferPeers::FHttp = nullptr;
peers::LoopbackPeer* MarletFileTransferPeers::FHttps = nullptr;
peers::LoopbackPeer* MarletFileTransferPeers::FFtp = nullptr;
peers::LoopbackPeer* MarletFileTransferPeers::FFtps = nullptr;

TEST_F(MarletFileTransferPeers, TestUploadDownloadAndDeleteOnEveryKindOfResource)
{
    struct TTarget
    {
        const char* Name;
        TMarletFileTransferResourceType Type;
        QString Url;
        uint16_t Port;
    };
    const TTarget targets[] = {
        {"http", TMarletFileTransferResourceType::rtHTTP,
         peers::PeerUrl(QStringLiteral("http"), 1, QStringLiteral("/ablage/http.bin")), FHttp->Port()},
        {"https", TMarletFileTransferResourceType::rtHTTP,
         peers::PeerUrl(QStringLiteral("https"), 1, QStringLiteral("/ablage/https.bin")), FHttps->Port()},
        {"ftp", TMarletFileTransferResourceType::rtFTP, QStringLiteral("ftp://127.0.0.1/ablage/ftp.bin"),
         FFtp->Port()},
        {"file", TMarletFileTransferResourceType::rtFileSystem, FRoot->filePath(QStringLiteral("ablage/file.bin")),
         0},
    };
    // 10000 bytes are four blocks of 2048 or one of 8192, with 1808 left over in both cases, so
    // the last block is a short one for every target.
    const QByteArray content = Content(10000);
    WriteFile(FLocal.filePath(QStringLiteral("quelle.bin")), content);
    for (const TTarget& target : targets) {
        SCOPED_TRACE(target.Name);
        TMarletFileTransfer transfer;
        transfer.SetResourceType(target.Type);
        transfer.SetURL(target.Url); // the URL's own port (1) is not used
        transfer.SetPort(target.Port);
        transfer.SetUserName(QStringLiteral("anna"));
        transfer.SetPassword(QStringLiteral("geheim"));
        int started = 0, finished = 0;
        transfer.OnStart = [&started](void*) { ++started; };
        transfer.OnFinish = [&finished](void*) { ++finished; };

        transfer.Test();
        transfer.Upload(FLocal.filePath(QStringLiteral("quelle.bin")));
        // The four uploads land in the same folder, whichever way they went, so the last part of
        // the URL is enough to find the file on disk, for example ablage/http.bin.
        const QString served = FRoot->filePath(QStringLiteral("ablage/") + QFileInfo(target.Url).fileName());
        EXPECT_EQ(ReadFile(served), content);

        TProgress progress;
        Record(transfer, progress);
        const QString local = FLocal.filePath(QStringLiteral("ziel-%1.bin").arg(QString::fromLatin1(target.Name)));
        transfer.Download(local, false);
        EXPECT_EQ(ReadFile(local), content);
        ASSERT_FALSE(progress.Reports.isEmpty());
        EXPECT_EQ(progress.Reports.last(), qMakePair(uint64_t(10000), uint64_t(10000)));
        // Blocks of 2048 bytes over the network, 8192 from files.
        const uint64_t block = target.Type == TMarletFileTransferResourceType::rtFileSystem ? 8192 : 2048;
        uint64_t last = 0;
        for (const auto& report : progress.Reports) {
            // The start at 0 and the end at 10000 are left out, as the end is not a multiple of
            // the block size: 10000 % 2048 is 1808.
            if (report.second > 0 && report.second < 10000) {
                EXPECT_EQ(report.second % block, 0u) << report.second;
            }
            EXPECT_GE(report.second, last);
            last = report.second;
        }

        transfer.Delete(false);
        EXPECT_FALSE(QFile::exists(served));
        // Test, Upload, Download and Delete give one start and one finish each. The check stands
        // before the download of the deleted file, which is expected to fail and is not counted
        // here.
        EXPECT_EQ(started, 4);
        EXPECT_EQ(finished, 4);
        EXPECT_ANY_THROW(transfer.Download(local + QStringLiteral(".2"), true));
        EXPECT_FALSE(QFile::exists(local + QStringLiteral(".2")));
    }
    // The source and four downloads. Hidden files are listed too, so a leftover partial file would
    // raise the number.
    EXPECT_EQ(FilesBelow(FLocal.path()).size(), 5);

    // FTPS: the server takes logins over TLS only, with the test CA's
    // certificate checked (its data connections cannot carry TLS here).
    TMarletFileTransfer ftps;
    ftps.SetResourceType(TMarletFileTransferResourceType::rtFTP);
    ftps.SetPort(FFtps->Port());
    ftps.SetUserName(QStringLiteral("anna"));
    ftps.SetPassword(QStringLiteral("geheim"));
    // Put on the server's disk directly, because an upload would need a data connection; Test and
    // Delete get by with the control connection.
    WriteFile(FRoot->filePath(QStringLiteral("ablage/ftps.bin")), content);
    ftps.SetURL(QStringLiteral("ftp://127.0.0.1/ablage/ftps.bin"));
    ftps.Test();
    ftps.Delete(false);
    EXPECT_FALSE(QFile::exists(FRoot->filePath(QStringLiteral("ablage/ftps.bin"))));
}

TEST_F(MarletFileTransferPeers, HttpStatusTestRequestAndMissingLength)
{
    TMarletFileTransfer transfer;
    transfer.SetPort(FHttp->Port());
    // Gives the error message, or an empty string when the download succeeds, so a missing error
    // fails the comparison. An exception of another type passes through and fails the test.
    const auto downloadError = [&transfer](const QString& Path) {
        transfer.SetURL(QStringLiteral("http://127.0.0.1") + Path);
        platform::TMemoryStream stream;
        try {
            transfer.Download(stream);
        } catch (const EMarletFileTransferError& e) {
            return e.Message();
        }
        return QString();
    };
    EXPECT_EQ(downloadError(QStringLiteral("/_/status/404")), QStringLiteral("Serverstatus: 404 - Not Found."));
    EXPECT_EQ(downloadError(QStringLiteral("/_/status/500")),
              QStringLiteral("Serverstatus: 500 - Internal Server Error."));
    EXPECT_EQ(downloadError(QStringLiteral("/fehlt.txt")), QStringLiteral("Serverstatus: 404 - Not Found."));

    // The test asks for the folder of the path with HEAD, not for the file.
    transfer.SetURL(QStringLiteral("http://127.0.0.1/ablage/gibt-es-nicht.txt"));
    transfer.Test();
    transfer.SetURL(QStringLiteral("http://127.0.0.1/fehlt/datei.txt"));
    EXPECT_THROW(transfer.Test(), EMarletFileTransferError);
    {
        // Asks the peer for its own log over plain HTTP, hence the false. This request is a GET
        // and drops out of the HEAD filter.
        const QJsonArray requests = inettest::PeerJson(FHttp->Port(), QStringLiteral("/_/requests"), false);
        QStringList heads;
        for (const QJsonValue& r : requests)
            if (r.toObject().value(QStringLiteral("method")).toString() == QStringLiteral("HEAD"))
                heads << r.toObject().value(QStringLiteral("path")).toString();
        EXPECT_TRUE(heads.contains(QStringLiteral("/ablage"))) << heads.join(QLatin1Char(' ')).toStdString();
        EXPECT_FALSE(heads.contains(QStringLiteral("/ablage/gibt-es-nicht.txt")));
    }

    // Without Content-Length the size is 0, and the whole body still comes.
    TProgress progress;
    Record(transfer, progress);
    transfer.SetURL(QStringLiteral("http://127.0.0.1/_/nolength/5000"));
    platform::TMemoryStream stream;
    transfer.Download(stream);
    EXPECT_EQ(stream.Size(), 5000);
    EXPECT_EQ(QByteArray(static_cast<const char*>(stream.Memory()), 5000), Pattern(5000));
    for (const auto& report : progress.Reports)
        EXPECT_EQ(report.first, 0u);

    // Header lines go with every request; one with a line break is refused.
    transfer.OnProgress = nullptr;
    transfer.SetHttpHeaders({QStringLiteral("X-Schule: Gymnasium")});
    // This path answers with JSON that holds the received headers, so the check sees what arrived
    // and not what was set.
    transfer.SetURL(QStringLiteral("http://127.0.0.1/_/echo"));
    platform::TMemoryStream echo;
    transfer.Download(echo);
    const QJsonObject headers = QJsonDocument::fromJson(QByteArray(static_cast<const char*>(echo.Memory()), int(echo.Size())))
                                    .object()
                                    .value(QStringLiteral("headers"))
                                    .toObject();
    EXPECT_EQ(headers.value(QStringLiteral("X-Schule")).toString(), QStringLiteral("Gymnasium"));
    // Sent as it stands, this value would add X-Boese as a second header line.
    transfer.SetHttpHeaders({QStringLiteral("X-Schule: a\r\nX-Boese: b")});
    try {
        transfer.Download(echo);
        FAIL() << "a header with a line break was sent";
    } catch (const EMarletINetError& e) {
        EXPECT_EQ(e.ErrorCode(), MarletWinInet::ERROR_HTTP_INVALID_HEADER);
    }
}

TEST_F(MarletFileTransferPeers, BadCertificatesFailEveryOperation)
{
    // These peers belong to this test alone and end with it; they serve the same folder as the
    // shared ones, so damage by a wrongly accepted operation would be visible on disk.
    const std::unique_ptr<peers::LoopbackPeer> expired =
        peers::StartHttp(FRoot->path(), peers::TPeerTls::Expired);
    const std::unique_ptr<peers::LoopbackPeer> untrusted =
        peers::StartHttp(FRoot->path(), peers::TPeerTls::Untrusted);
    const std::unique_ptr<peers::LoopbackPeer> badFtps =
        peers::StartFtp(FRoot->path(), QStringLiteral("anna:geheim"), peers::TPeerTls::Untrusted);
    ASSERT_TRUE(expired->Started() && untrusted->Started() && badFtps->Started());
    WriteFile(Served(QStringLiteral("ablage/da.txt")), "da");
    WriteFile(FLocal.filePath(QStringLiteral("hoch.txt")), "hoch");
    struct TCase
    {
        const char* Name;
        TMarletFileTransferResourceType Type;
        QString Url;
        uint16_t Port;
        uint32_t Code;
    };
    const TCase cases[] = {
        {"expired", TMarletFileTransferResourceType::rtHTTP, QStringLiteral("https://127.0.0.1/ablage/da.txt"),
         expired->Port(), MarletWinInet::ERROR_INTERNET_SEC_CERT_DATE_INVALID},
        {"untrusted", TMarletFileTransferResourceType::rtHTTP, QStringLiteral("https://127.0.0.1/ablage/da.txt"),
         untrusted->Port(), MarletWinInet::ERROR_INTERNET_INVALID_CA},
        {"ftps untrusted", TMarletFileTransferResourceType::rtFTP, QStringLiteral("ftp://127.0.0.1/ablage/da.txt"),
         badFtps->Port(), MarletWinInet::ERROR_INTERNET_INVALID_CA},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TMarletFileTransfer transfer;
        transfer.SetResourceType(c.Type);
        transfer.SetURL(c.Url);
        transfer.SetPort(c.Port);
        transfer.SetUserName(QStringLiteral("anna"));
        transfer.SetPassword(QStringLiteral("geheim"));
        // The operations share one transfer, so a failed one must leave it able to run the next
        // and fail with the same code. Delete comes last, or a wrongly accepted one would take the
        // file away from the download.
        const std::function<void()> operations[] = {
            [&] { transfer.Test(); },
            [&] { transfer.Download(FLocal.filePath(QStringLiteral("neu.txt")), true); },
            [&] { transfer.Upload(FLocal.filePath(QStringLiteral("hoch.txt"))); },
            [&] { transfer.Delete(false); },
        };
        for (const auto& operation : operations) {
            try {
                operation();
                ADD_FAILURE() << "an operation passed a bad certificate";
            } catch (const EMarletINetError& e) {
                EXPECT_EQ(e.ErrorCode(), c.Code);
                EXPECT_EQ(e.Message(), QStringLiteral("Systemfehler (Fehlercode: %1).\r\n%2").arg(c.Code).arg(e.ErrorMsg()));
            }
        }
    }
    // An accepted upload would have left "hoch" here, an accepted delete no file.
    EXPECT_EQ(ReadFile(Served(QStringLiteral("ablage/da.txt"))), QByteArray("da"));
    EXPECT_FALSE(QFile::exists(FLocal.filePath(QStringLiteral("neu.txt"))));
}

TEST_F(MarletFileTransferPeers, AbortedOrFailedDownloadsLeaveNoPartialFile)
{
    const QString target = FLocal.filePath(QStringLiteral("plan.tesmar"));
    WriteFile(Served(QStringLiteral("ablage/gross.bin")), Content(100000));

    // An existing file without ReplaceExisting: refused, file untouched.
    WriteFile(target, "alt");
    TMarletFileTransfer transfer;
    transfer.SetPort(FHttp->Port());
    transfer.SetURL(QStringLiteral("http://127.0.0.1/ablage/gross.bin"));
    try {
        transfer.Download(target, false);
        FAIL() << "an existing file was replaced";
    } catch (const EMarletFileTransferError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Die Datei %1 existiert bereits.").arg(target));
    }
    EXPECT_EQ(ReadFile(target), QByteArray("alt"));

    struct TCase
    {
        const char* Name;
        TMarletFileTransferResourceType Type;
        QString Url;
        uint16_t Port;
        int AbortAtReport; // 1: the first report; 0: never (the body breaks off)
    };
    const TCase cases[] = {
        {"http first report", TMarletFileTransferResourceType::rtHTTP,
         QStringLiteral("http://127.0.0.1/ablage/gross.bin"), FHttp->Port(), 1},
        {"http mid-body", TMarletFileTransferResourceType::rtHTTP,
         QStringLiteral("http://127.0.0.1/_/slow/200000?chunk=4096&delay=0.01"), FHttp->Port(), 8},
        {"ftp mid-body", TMarletFileTransferResourceType::rtFTP, QStringLiteral("ftp://127.0.0.1/ablage/gross.bin"),
         FFtp->Port(), 10},
        {"file first report", TMarletFileTransferResourceType::rtFileSystem, Served(QStringLiteral("ablage/gross.bin")),
         0, 1},
        {"http truncated", TMarletFileTransferResourceType::rtHTTP,
         QStringLiteral("http://127.0.0.1/_/truncated/100000"), FHttp->Port(), 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TMarletFileTransfer t;
        t.SetResourceType(c.Type);
        t.SetURL(c.Url);
        t.SetPort(c.Port);
        t.SetUserName(QStringLiteral("anna"));
        t.SetPassword(QStringLiteral("geheim"));
        int reports = 0;
        uint64_t copied = 0;
        // Counts up before comparing, so the first report is 1 and an AbortAtReport of 0 is never
        // met. copied keeps the value of the latest report.
        t.OnProgress = [&](void*, uint64_t, uint64_t Done) {
            copied = Done;
            if (++reports == c.AbortAtReport)
                t.Abort();
        };
        // The two ways to stop differ for the caller: a body that breaks off throws, while an
        // abort returns normally and has to be read from Aborted().
        if (c.AbortAtReport == 0) {
            EXPECT_THROW(t.Download(target, true), EMarletINetError);
        } else {
            t.Download(target, true);
            EXPECT_TRUE(t.Aborted());
            // The first report comes with 0 bytes done. As copied is the latest value, this also
            // shows that no later report told of more.
            if (c.AbortAtReport == 1) {
                EXPECT_EQ(copied, 0u);
            }
        }
        // The old file stays as it was; nothing half-written lies beside it.
        EXPECT_EQ(ReadFile(target), QByteArray("alt"));
        EXPECT_EQ(FilesBelow(FLocal.path()), QStringList{QStringLiteral("plan.tesmar")});
    }

    // Without the old file an aborted download leaves nothing at all.
    QFile::remove(target);
    transfer.OnProgress = [&transfer](void*, uint64_t, uint64_t) { transfer.Abort(); };
    transfer.Download(target, true);
    EXPECT_TRUE(FilesBelow(FLocal.path()).isEmpty());
}

TEST_F(MarletFileTransferPeers, FtpDeleteAndFileSystemTest)
{
    TMarletFileTransfer ftp;
    ftp.SetResourceType(TMarletFileTransferResourceType::rtFTP);
    ftp.SetPort(FFtp->Port());
    ftp.SetUserName(QStringLiteral("anna"));
    ftp.SetPassword(QStringLiteral("geheim"));
    // A file name at the root: no folder to change into, the login is the test.
    ftp.SetURL(QStringLiteral("ftp://127.0.0.1/datei.txt"));
    ftp.Test();
    ftp.SetURL(QStringLiteral("ftp://127.0.0.1/fehlt/datei.txt"));
    EXPECT_THROW(ftp.Test(), EMarletINetError);
    ftp.SetURL(QStringLiteral("ftp://127.0.0.1/ablage/fehlt.txt"));
    // true puts up with a missing file, false makes the same delete throw.
    ftp.Delete(true);
    try {
        ftp.Delete(false);
        FAIL() << "deleting a missing file succeeded";
    } catch (const EMarletINetError& e) {
        // The code says that the server itself refused, and the message then carries its reply;
        // 550 is the FTP reply for a file that is not available.
        EXPECT_EQ(e.ErrorCode(), MarletWinInet::ERROR_INTERNET_EXTENDED_ERROR);
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("550")));
    }
    // The URL is the one that passed above, so the failure can come from the password alone.
    ftp.SetPassword(QStringLiteral("falsch"));
    ftp.SetURL(QStringLiteral("ftp://127.0.0.1/datei.txt"));
    EXPECT_THROW(ftp.Test(), EMarletINetError);

    // The file-system test checks the folder; the current folder stays.
    const QString before = QDir::currentPath();
    TMarletFileTransfer files;
    files.SetResourceType(TMarletFileTransferResourceType::rtFileSystem);
    // neu.tesmar does not exist: the test is about the folder a later upload would go to.
    files.SetURL(Served(QStringLiteral("ablage/neu.tesmar")));
    files.Test();
    EXPECT_EQ(QDir::currentPath(), before);
    files.SetURL(Served(QStringLiteral("fehlt/neu.tesmar")));
    EXPECT_THROW(files.Test(), EMarletException);
    files.Delete(true);
    EXPECT_THROW(files.Delete(false), EMarletException);

    // An aborted file-system upload removes what it wrote.
    WriteFile(FLocal.filePath(QStringLiteral("quelle.bin")), Content(50000));
    files.SetURL(Served(QStringLiteral("ablage/abgebrochen.bin")));
    // Waits for a report with bytes done, so that the abort comes when there is already something
    // to remove.
    files.OnProgress = [&files](void*, uint64_t, uint64_t Done) {
        if (Done > 0)
            files.Abort();
    };
    files.Upload(FLocal.filePath(QStringLiteral("quelle.bin")));
    EXPECT_FALSE(QFile::exists(Served(QStringLiteral("ablage/abgebrochen.bin"))));
}

} // namespace tMarletFileTransfer_
