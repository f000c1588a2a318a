// The URL download and its dialog against the loopback HTTPS server.
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/fDownloadDialog.h"
#include "foundation/MarletMsgBox.h"
#include "support/BoxRecorder.h"
#include "peers/LoopbackPeers.h"
#include "remote/MarletURLDownload.h"
#include "remote/MarletWinInet.h"

namespace tfDownloadDialog_ {


TEST(MarletURLDownload, AddressesAndErrorTexts)
{
    EXPECT_TRUE(TMarletURLDownload::IsDownloadURL(QStringLiteral("HTTP://schule/plan.tesmar")));
    EXPECT_TRUE(TMarletURLDownload::IsDownloadURL(QStringLiteral("ftp://schule/plan.tesmar")));
    EXPECT_TRUE(TMarletURLDownload::IsDownloadURL(QStringLiteral("https://schule/plan.tesmar")));
    EXPECT_FALSE(TMarletURLDownload::IsDownloadURL(QStringLiteral("C:\\Plaene\\plan.tesmar")));
    EXPECT_FALSE(TMarletURLDownload::IsDownloadURL(QStringLiteral("/home/plan.tesmar")));
    EXPECT_EQ(EMarletURLDownloadError(int32_t(0x800C0006)).Message(),
              QStringLiteral("Download-Fehler: Datei wurde nicht gefunden."));
    EXPECT_EQ(EMarletURLDownloadError(int32_t(0x80070005)).ErrorMsg(),
              QStringLiteral("Unbekannter Fehler (-2147024891)."));
    EXPECT_EQ(EMarletURLDownloadError(int32_t(0x80004004)).ErrorMsg(),
              QStringLiteral("Vorzeitiger Abbruch durch Benutzer."));
    EXPECT_EQ(MarletURLDownload::GetDownloadErrorText(0), QString());
}

class fDownloadDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(peers::TestCA::Shared().Made());
        ASSERT_TRUE(peers::WriteBytes(FRoot.filePath(QStringLiteral("plan.tesmar")), QByteArray(100000, 'P')));
        FPeer = peers::StartHttp(FRoot.path(), peers::TPeerTls::Valid);
        ASSERT_TRUE(FPeer->Started()) << FPeer->Errors().toStdString();
        TMarletINetSession::SetDefaultCaFile(peers::TestCA::Shared().CaFile());
        FBoxes.Answer = QMessageBox::Yes; // every question answered Yes
        platform::SetMessageBoxPresenter(&FBoxes);
        // The download cache of the test mode, not the user's.
        QStandardPaths::setTestModeEnabled(true);
    }
    void TearDown() override
    {
        QStandardPaths::setTestModeEnabled(false);
        platform::SetMessageBoxPresenter(nullptr);
        TMarletINetSession::SetDefaultCaFile(QString());
    }
    QString Url(const char* APath) const
    {
        return peers::PeerUrl(QStringLiteral("https"), FPeer->Port(), QString::fromLatin1(APath));
    }
    // Runs AUser on the dialog once it is up (every 20 ms until it acts).
    static void WhileShown(QTimer& ATimer, const std::function<bool(TDownloadDialog*)>& AUser)
    {
        QObject::connect(&ATimer, &QTimer::timeout, [AUser] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = dynamic_cast<TDownloadDialog*>(w); d && d->isVisible())
                    AUser(d);
        });
        ATimer.start(20);
    }

    QTemporaryDir FRoot;
    std::unique_ptr<peers::LoopbackPeer> FPeer;
    testsupport::TBoxRecorder FBoxes;
};

TEST_F(fDownloadDialog, ADownloadGoesIntoTheCacheAndClosesTheDialog)
{
    QString cacheFile;
    ASSERT_TRUE(ShowDownloadDialog(Url("/plan.tesmar"), cacheFile));
    EXPECT_EQ(peers::ReadBytes(cacheFile), QByteArray(100000, 'P'));
    // A second download fetches the newest copy again.
    ASSERT_TRUE(peers::WriteBytes(FRoot.filePath(QStringLiteral("plan.tesmar")), "neu"));
    QString again;
    ASSERT_TRUE(ShowDownloadDialog(Url("/plan.tesmar"), again));
    EXPECT_EQ(again, cacheFile);
    EXPECT_EQ(peers::ReadBytes(again), QByteArray("neu"));
}

TEST_F(fDownloadDialog, AMissingFileShowsTheErrorPage)
{
    QTimer user;
    QString shown;
    WhileShown(user, [&shown](TDownloadDialog* d) {
        if (d->Pages()->currentIndex() != 1)
            return false;
        shown = d->ErrorLabel()->text();
        d->CancelButton()->click();
        return true;
    });
    QString cacheFile = QStringLiteral("alt");
    EXPECT_FALSE(ShowDownloadDialog(Url("/fehlt.tesmar"), cacheFile));
    EXPECT_EQ(shown, QStringLiteral("Download-Fehler: Datei wurde nicht gefunden."));
    EXPECT_EQ(cacheFile, QString());
}

TEST_F(fDownloadDialog, CancellingDuringTheTransferLeavesNoFile)
{
    QTimer user;
    bool clicked = false;
    WhileShown(user, [&clicked](TDownloadDialog* d) {
        if (clicked || d->StatusLabel()->text() != QStringLiteral("Download"))
            return false;
        clicked = true;
        d->CancelButton()->click();
        return true;
    });
    QString cacheFile;
    EXPECT_FALSE(ShowDownloadDialog(Url("/_/slow/400000?chunk=4000&delay=0.02"), cacheFile));
    EXPECT_TRUE(clicked);
    EXPECT_EQ(cacheFile, QString());
    TMarletURLDownload download;
    download.URL = Url("/_/slow/400000?chunk=4000&delay=0.02");
    EXPECT_FALSE(QFile::exists(download.CacheFileName()));
}

// An ftp address goes over FTP with the login it carries (the fixed start
// file may name one).
TEST_F(fDownloadDialog, AnFtpAddressIsFetchedOverFtpWithItsLogin)
{
    const std::unique_ptr<peers::LoopbackPeer> ftp = peers::StartFtp(FRoot.path(), QStringLiteral("anna:geheim"));
    ASSERT_TRUE(ftp->Started()) << ftp->Errors().toStdString();
    TMarletURLDownload download;
    download.URL = QStringLiteral("ftp://anna:geheim@127.0.0.1:%1/plan.tesmar").arg(ftp->Port());
    QString cached;
    ASSERT_TRUE(download.DownloadToCacheFile(cached));
    EXPECT_EQ(QFileInfo(cached).fileName(), QStringLiteral("plan.tesmar"));
    EXPECT_EQ(peers::ReadBytes(cached), QByteArray(100000, 'P'));
    // A wrong login is a failure, not an empty file.
    download.URL = QStringLiteral("ftp://anna:falsch@127.0.0.1:%1/plan.tesmar").arg(ftp->Port());
    EXPECT_THROW(download.DownloadToCacheFile(cached), EMarletURLDownloadError);
    EXPECT_TRUE(cached.isEmpty());
}

} // namespace tfDownloadDialog_
