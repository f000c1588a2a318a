// The update check against update information on disk and over HTTPS from
// the loopback server, with setups signed at test time (openssl, Ed25519).
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include "peers/LoopbackPeers.h"
#include "remote/MarletUpdate.h"
#include "remote/MarletWinInet.h"

namespace tMarletUpdate_ {

// Uses the product's own writer, so the bytes are in the form that LoadFromBytes reads. The size
// is a fixed 1234 whatever the setup really has; the setups of 300000 bytes below are downloaded
// all the same.
QByteArray InfoXml(const QString& AProduct, const QString& AVersion, const QString& AFile, const QString& AUrl)
{
    TMarletUpdateInfo info;
    info.ProductID = AProduct;
    info.SetupProductVersion = AVersion;
    info.SetupFileName = AFile;
    info.SetupURL = AUrl;
    info.SetupSize = 1234;
    return info.SaveToBytes();
}

TEST(MarletUpdateInfo, WritesAndReadsTheLastPackage)
{
    const QByteArray xml = InfoXml(QStringLiteral("Tesmar6"), QStringLiteral("6.1.0"), QStringLiteral("setup.bin"),
                                   QStringLiteral("https://x/setup.bin"));
    EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"));
    EXPECT_TRUE(xml.contains("\n  <UpdatePackage Product=\"Tesmar6\" ProductVersion=\"6.1.0\""));
    TMarletUpdateInfo back;
    back.LoadFromBytes(xml);
    EXPECT_EQ(back.SetupSize, 1234);
    EXPECT_EQ(back.SetupURL, QStringLiteral("https://x/setup.bin"));

    TMarletUpdateInfo info;
    // -1 stands for a size that has not been loaded yet.
    EXPECT_EQ(info.SetupSize, -1);
    // The name of the root element does not matter, the case of the package element does not
    // either, and other elements are passed over. With several packages the last one wins, here B.
    info.LoadFromBytes("<Whatever><updatepackage Product='A' SetupSize='viel'/><Other/>"
                       "<UPDATEPACKAGE Product='B' ProductVersion='2'/></Whatever>");
    EXPECT_EQ(info.ProductID, QStringLiteral("B"));
    // Neither a size that is not a number nor a missing one leaves the initial -1 in place.
    EXPECT_EQ(info.SetupSize, 0);
    // Broken XML is an error and not an empty result.
    EXPECT_THROW(info.LoadFromBytes("<nicht"), EMarletUpdateError);
    // The case of the scheme is ignored. A server share counts as a file, not as a download.
    EXPECT_TRUE(IsUpdateDownloadAddress(QStringLiteral("HTTPS://a/b")));
    EXPECT_FALSE(IsUpdateDownloadAddress(QStringLiteral("//server/share/info.xml")));
}

TEST(MarletUpdateManager, OffersOnlyAGreaterVersionOfTheSameProduct)
{
    QTemporaryDir dir;
    struct Case
    {
        const char* Product;
        const char* Offered;
        bool Update;
    };
    // Versions are compared number by number: 6.0.10 is greater than 6.0.9, although it sorts
    // before it as text. 7 is greater than 6.0.9 despite having fewer parts. The product name
    // ignores case, and another product is refused however high its version is.
    const Case cases[] = {
        {"Tesmar6", "6.0.10", true}, {"Tesmar6", "6.0.9", false}, {"Tesmar6", "6.0.8", false},
        {"tesmar6", "7", true},      {"Andere", "9.0", false},
    };
    for (const Case& c : cases) {
        const QString file = dir.filePath(QStringLiteral("info.xml"));
        // Each row overwrites the same file. The setup name tries to climb out of its folder, so
        // the checks below can tell whether the path part was dropped.
        ASSERT_TRUE(peers::WriteBytes(file, InfoXml(QString::fromLatin1(c.Product), QString::fromLatin1(c.Offered),
                                                    QStringLiteral("../../setup.bin"), dir.filePath("setup.bin"))));
        TMarletUpdateManager manager(QStringLiteral("Tesmar6"));
        manager.ProductVersion = QStringLiteral("6.0.9");
        manager.UpdateURL = file;
        EXPECT_EQ(manager.CheckForUpdate(), c.Update) << c.Product << " " << c.Offered;
        // Rows without an update skip this, since nothing is to be downloaded for them.
        if (c.Update) {
            // A bare name in a private folder.
            EXPECT_EQ(QFileInfo(manager.SetupFileName).fileName(), QStringLiteral("setup.bin"));
            EXPECT_FALSE(manager.SetupFileName.startsWith(dir.path()));
        }
    }
    TMarletUpdateManager manager(QStringLiteral("Tesmar6"));
    // A missing file must not pass for "no update": CheckForUpdate throws, with a text meant for
    // the user.
    manager.UpdateURL = dir.filePath(QStringLiteral("fehlt.xml"));
    try {
        manager.CheckForUpdate();
        FAIL();
    } catch (const EMarletUpdateError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Es stehen keine Update-Informationen zur Verfügung!"));
    }
}

// Each test gets a new signing key, a web folder and an HTTPS peer. The folder offers one setup
// with a matching signature, one with the signature of other content and one with none. Found
// leads a manager up to the point where DownloadUpdate and then LaunchUpdate can follow.
class MarletUpdateHttps : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(peers::TestCA::Shared().Made());
        // A signing key of this test and its raw public key.
        ASSERT_EQ(Run({QStringLiteral("genpkey"), QStringLiteral("-algorithm"), QStringLiteral("ed25519"),
                       QStringLiteral("-out"), Path("key.pem")}),
                  0);
        ASSERT_EQ(Run({QStringLiteral("pkey"), QStringLiteral("-in"), Path("key.pem"), QStringLiteral("-pubout"),
                       QStringLiteral("-outform"), QStringLiteral("DER"), QStringLiteral("-out"), Path("pub.der")}),
                  0);
        // The DER form of an Ed25519 public key is a 12-byte header followed by the 32 bytes of
        // the key, so the last 32 bytes are the raw key.
        PublicKey = peers::ReadBytes(Path("pub.der")).right(32);
        // Must come before the files are written, because they go into this folder.
        QDir().mkpath(Path("www"));
        Setup = QByteArray(300000, 'S');
        ASSERT_TRUE(peers::WriteBytes(Path("www/setup.bin"), Setup));
        ASSERT_TRUE(Sign(Path("www/setup.bin"), Path("www/setup.bin.sig")));
        ASSERT_TRUE(peers::WriteBytes(Path("www/bad.bin"), Setup));
        ASSERT_TRUE(peers::WriteBytes(Path("other.bin"), "anders"));
        // The signature is genuine and made with the right key, but over other.bin. Only a check
        // against the content of the setup can find the difference.
        ASSERT_TRUE(Sign(Path("other.bin"), Path("www/bad.bin.sig")));
        ASSERT_TRUE(peers::WriteBytes(Path("www/unsigned.bin"), Setup));
        FPeer = peers::StartHttp(Path("www"), peers::TPeerTls::Valid);
        ASSERT_TRUE(FPeer->Started()) << FPeer->Errors().toStdString();
        // The default applies to sessions the test does not create itself, such as those behind
        // the manager. It outlives the test, so TearDown clears it again.
        TMarletINetSession::SetDefaultCaFile(peers::TestCA::Shared().CaFile());
    }
    void TearDown() override { TMarletINetSession::SetDefaultCaFile(QString()); }

    QString Path(const char* AName) const { return FDir.filePath(QString::fromLatin1(AName)); }
    QString Url(const QString& APath) const { return peers::PeerUrl(QStringLiteral("https"), FPeer->Port(), APath); }
    static int Run(const QStringList& AArgs)
    {
        QProcess p;
        p.start(QStringLiteral("openssl"), AArgs);
        // Also -1 when openssl cannot be started or takes longer than 20 seconds. The callers
        // compare with 0, so each of these counts as a failure.
        return p.waitForFinished(20000) ? p.exitCode() : -1;
    }
    bool Sign(const QString& AFile, const QString& ASignature) const
    {
        // Ed25519 signs the message itself and not a digest made beforehand, hence -rawin.
        return Run({QStringLiteral("pkeyutl"), QStringLiteral("-sign"), QStringLiteral("-rawin"),
                    QStringLiteral("-inkey"), Path("key.pem"), QStringLiteral("-in"), AFile, QStringLiteral("-out"),
                    ASignature}) == 0;
    }
    // A manager that found the update of the setup named.
    std::unique_ptr<TMarletUpdateManager> Found(const char* ASetup)
    {
        const QString name = QString::fromLatin1(ASetup);
        // Each call overwrites info.xml, so the server offers the setup named last. EXPECT is used
        // because ASSERT cannot leave a function that returns a value.
        EXPECT_TRUE(peers::WriteBytes(Path("www/info.xml"),
                                      InfoXml(QStringLiteral("Tesmar6"), QStringLiteral("6.2"), name,
                                              Url(QLatin1Char('/') + name))));
        auto manager = std::make_unique<TMarletUpdateManager>(QStringLiteral("Tesmar6"));
        manager->ProductVersion = QStringLiteral("6.1");
        manager->UpdateURL = Url(QStringLiteral("/info.xml"));
        manager->PublicKey = PublicKey;
        // Only records the file name and starts nothing. It captures the fixture, so the manager
        // must not outlive the test.
        manager->Launcher = [this](const QString& AFile) {
            Launched << AFile;
            return true;
        };
        // The check fills in the details of the setup that the download needs, so it comes before
        // the manager is handed out.
        EXPECT_TRUE(manager->CheckForUpdate());
        return manager;
    }

    QTemporaryDir FDir;
    std::unique_ptr<peers::LoopbackPeer> FPeer;
    QByteArray PublicKey, Setup;
    QStringList Launched;
};

TEST_F(MarletUpdateHttps, ASignedSetupIsDownloadedAndStarted)
{
    // right(32) returns less when the file is short or missing, so the length is checked before
    // the key is relied on.
    ASSERT_EQ(PublicKey.size(), 32);
    auto manager = Found("setup.bin");
    int64_t last = 0;
    manager->OnDownloadProgress = [&last](void*, int64_t, int64_t ADone, bool&) { last = ADone; };
    ASSERT_TRUE(manager->DownloadUpdate());
    // The last report has to give the full size, 300000 bytes.
    EXPECT_EQ(last, Setup.size());
    EXPECT_EQ(peers::ReadBytes(manager->SetupFileName), Setup);
    EXPECT_TRUE(manager->LaunchUpdate()) << manager->LaunchError().toStdString();
    // The launcher was called once, with the very file that was downloaded.
    EXPECT_EQ(Launched, QStringList{manager->SetupFileName});
}

TEST_F(MarletUpdateHttps, AWronglySignedOrUnsignedSetupIsNeverStarted)
{
    for (const char* setup : {"bad.bin", "unsigned.bin"}) {
        auto manager = Found(setup);
        // A bad or missing signature does not stop the download. The refusal comes in
        // LaunchUpdate, which also has to give a reason.
        ASSERT_TRUE(manager->DownloadUpdate()) << setup;
        EXPECT_FALSE(manager->LaunchUpdate()) << setup;
        EXPECT_FALSE(manager->LaunchError().isEmpty()) << setup;
    }
    // Without a key in the settings nothing verifies.
    auto manager = Found("setup.bin");
    manager->PublicKey.clear();
    ASSERT_TRUE(manager->DownloadUpdate());
    EXPECT_FALSE(manager->LaunchUpdate());
    // Covers the three attempts above: the launcher was not reached in any of them.
    EXPECT_TRUE(Launched.isEmpty());
}

TEST_F(MarletUpdateHttps, AnAbortedDownloadLeavesNoFile)
{
    auto manager = Found("setup.bin");
    // Asks for the abort in the first report.
    manager->OnDownloadProgress = [](void*, int64_t, int64_t, bool& AAbort) { AAbort = true; };
    EXPECT_FALSE(manager->DownloadUpdate());
    EXPECT_FALSE(QFile::exists(manager->SetupFileName));
    // Hidden files are listed too, so a partial download under another name would be found as
    // well.
    EXPECT_EQ(QDir(QFileInfo(manager->SetupFileName).path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
}

TEST_F(MarletUpdateHttps, PlainHttpAndARedirectToHttpAreRefused)
{
    auto plain = peers::StartHttp(Path("www"));
    ASSERT_TRUE(plain->Started());
    // Both servers share the folder, so they serve the same information. Version 9 is greater than
    // 6.1, so a failure below can only come from the address.
    ASSERT_TRUE(peers::WriteBytes(Path("www/info.xml"), InfoXml(QStringLiteral("Tesmar6"), QStringLiteral("9"),
                                                                QStringLiteral("setup.bin"), Url("/setup.bin"))));
    const QString httpInfo = peers::PeerUrl(QStringLiteral("http"), plain->Port(), QStringLiteral("/info.xml"));
    // The first address is plain HTTP from the start. The second begins with HTTPS and is
    // redirected to the first; that one is percent-encoded because it travels as a query value.
    for (const QString& address :
         {httpInfo, Url(QStringLiteral("/_/redirect?to=") + QString::fromLatin1(QUrl::toPercentEncoding(httpInfo)))}) {
        TMarletUpdateManager manager(QStringLiteral("Tesmar6"));
        manager.ProductVersion = QStringLiteral("6.1");
        manager.UpdateURL = address;
        EXPECT_THROW(manager.CheckForUpdate(), EMarletUpdateError) << address.toStdString();
    }
    // The https address itself works.
    TMarletUpdateManager manager(QStringLiteral("Tesmar6"));
    manager.ProductVersion = QStringLiteral("6.1");
    manager.UpdateURL = Url(QStringLiteral("/info.xml"));
    // The counter-check: without it, information that cannot be used at all would pass the loop
    // too.
    EXPECT_TRUE(manager.CheckForUpdate());
}

} // namespace tMarletUpdate_
