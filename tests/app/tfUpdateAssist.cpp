// The update assistant with update information and setups on disk, signed
// at test time (openssl, Ed25519).
#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/fUpdateAssist.h"
#include "foundation/MarletMsgBox.h"
#include "support/BoxRecorder.h"
#include "tests/app/ShellTestSupport.h"
#include "peers/LoopbackPeers.h"
#include "remote/MarletUpdate.h"

namespace tfUpdateAssist_ {


// Each test gets a key pair of its own, so a setup verifies only against the public key made in
// the same run.
class fUpdateAssist : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FBoxes.Answer = QMessageBox::Yes; // every question answered Yes
        platform::SetMessageBoxPresenter(&FBoxes);
        // The order matters: the public key and the signature below are both derived from key.pem.
        ASSERT_EQ(Openssl({"genpkey", "-algorithm", "ed25519", "-out", "key.pem"}), 0);
        ASSERT_EQ(Openssl({"pkey", "-in", "key.pem", "-pubout", "-outform", "DER", "-out", "pub.der"}), 0);
        ASSERT_TRUE(peers::WriteBytes(Path("setup.bin"), QByteArray(50000, 'S')));
        ASSERT_EQ(Openssl({"pkeyutl", "-sign", "-rawin", "-inkey", "key.pem", "-in", "setup.bin", "-out",
                           "setup.bin.sig"}),
                  0);
    }
    // The presenter is a member of this fixture, so it is withdrawn before it is destroyed.
    void TearDown() override { platform::SetMessageBoxPresenter(nullptr); }

    QString Path(const char* AName) const { return FDir.filePath(QString::fromLatin1(AName)); }
    int Openssl(std::initializer_list<const char*> AArgs) const
    {
        QStringList args;
        for (const char* a : AArgs)
            args << QString::fromLatin1(a);
        QProcess p;
        p.setWorkingDirectory(FDir.path());
        p.start(QStringLiteral("openssl"), args);
        // A program that does not start or finish within 20 seconds gives -1, which the checks for
        // 0 in SetUp turn into a failure.
        return p.waitForFinished(20000) ? p.exitCode() : -1;
    }
    std::unique_ptr<TMarletUpdateManager> Manager(const char* AOffered)
    {
        TMarletUpdateInfo info;
        info.ProductID = QStringLiteral("TESMAR6");
        info.SetupProductVersion = QString::fromLatin1(AOffered);
        info.SetupFileName = QStringLiteral("setup.bin");
        info.SetupURL = Path("setup.bin");
        info.SaveToFile(Path("info.xml"));
        auto m = std::make_unique<TMarletUpdateManager>(QStringLiteral("Tesmar6"));
        m->ProductVersion = QStringLiteral("6.0.9");
        m->UpdateURL = Path("info.xml");
        // An Ed25519 public key in DER form is a 12-byte header followed by the raw key, so the
        // last 32 of its 44 bytes are the key itself.
        m->PublicKey = peers::ReadBytes(Path("pub.der")).right(32);
        // Notes the path instead of running the file; true reports a successful start to the
        // manager.
        m->Launcher = [this](const QString& AFile) {
            FLaunched << AFile;
            return true;
        };
        return m;
    }
    // Clicks Next, then Start once the assistant has reached that page.
    static void UserGoesThrough(QTimer& ATimer) { shelltest::GoThroughUpdateAssist(ATimer); }

    QTemporaryDir FDir;
    testsupport::TBoxRecorder FBoxes;
    QStringList FLaunched;
};

TEST_F(fUpdateAssist, AVerifiedSetupIsStartedAndTheAssistantSaysSo)
{
    QTimer user;
    // The clicks are set up first, because the next call returns only with the assistant's result.
    UserGoesThrough(user);
    // 6.0.10 counts as newer than the installed 6.0.9, so the parts compare as numbers; as text,
    // "6.0.10" would sort before "6.0.9".
    EXPECT_TRUE(ExecuteUpdateAssist(false, Manager("6.0.10")));
    ASSERT_EQ(FLaunched.size(), 1);
    EXPECT_TRUE(FLaunched.first().endsWith(QStringLiteral("/setup.bin")));
}

TEST_F(fUpdateAssist, AWronglySignedSetupIsNotStartedAndTheUserIsTold)
{
    // Replaces the setup after SetUp signed it. The length stays at 50000 bytes, so the content
    // alone makes the signature wrong.
    ASSERT_TRUE(peers::WriteBytes(Path("setup.bin"), QByteArray(50000, 'X')));
    QTimer user;
    UserGoesThrough(user);
    EXPECT_FALSE(ExecuteUpdateAssist(false, Manager("6.1")));
    EXPECT_TRUE(FLaunched.isEmpty());
    EXPECT_TRUE(FBoxes.Texts.contains(QStringLiteral("Die Signatur des Updates ist ungültig; es wird nicht gestartet.")));
}

TEST_F(fUpdateAssist, WithoutAnUpdateOnlyTheNonSilentCheckSaysSo)
{
    // The offered version equals the installed one. The silent check runs first, while the
    // recorder is still empty, so the single text at the end can come only from the second call.
    EXPECT_FALSE(ExecuteUpdateAssist(true, Manager("6.0.9")));
    EXPECT_TRUE(FBoxes.Texts.isEmpty());
    EXPECT_FALSE(ExecuteUpdateAssist(false, Manager("6.0.9")));
    EXPECT_EQ(FBoxes.Texts, QStringList{QStringLiteral("Es ist keine aktualisierte Version von Tesmar-Ondo verfügbar.")});
}

} // namespace tfUpdateAssist_
