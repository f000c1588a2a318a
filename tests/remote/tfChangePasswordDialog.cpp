/*
 * Runs the change-password dialog with a logged-in client against a test server on 127.0.0.1. The
 * fixture starts the server, logs the client in over TCP and hands it to the dialog; both tests
 * fill the three password fields through one helper. The first test only watches how the widgets
 * react to the text. The second runs the dialog modally, steers it from timer callbacks and then
 * proves the change with a second client. Message boxes end in a recorder, where their captions
 * and texts are compared.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "support/BoxRecorder.h"
#include "remote/MarletRemoteClient.h"
#include "remote/MarletRemoteUserWorkspace.h"
#include "remote/MarletRemoteUtils.h"
#include "remote/MarletTCPRemoteChannel.h"
#include "remote/fChangePasswordDialog.h"
#include "tools/TestPlanServer.h"

namespace tfChangePasswordDialog_ {

// The user "anna" with the password "Alt-Kennwort1", logged in.
struct ChangePwFixture : ::testing::Test
{
    // The server starts before its port is read, because the channel connects to the port that the
    // running server reports. The dialog gets the client only after its login.
    void SetUp() override
    {
        platform::SetMessageBoxPresenter(&Boxes);
        Server.ReadTimeout = 3000;
        Server.AddUser(QStringLiteral("anna"), QStringLiteral("Alt-Kennwort1"));
        TMarletRemoteUserWorkspace profile;
        profile.SetUserName(QStringLiteral("anna"));
        Server.SetLoginProfile(&profile);
        Server.Start();
        Channel.SetRemoteHost(QStringLiteral("127.0.0.1"));
        Channel.SetRemotePort(Server.Port());
        Channel.Deadline = 3000;
        Client.SetVersion(QStringLiteral("6.0.173"));
        Client.SetUserName(QStringLiteral("anna"));
        Client.SetPassword(QStringLiteral("Alt-Kennwort1"));
        Client.Login();
        Dialog.reset(TMarletForm::CreateForm<TChangePasswordDialog>());
        Dialog->SetClient(&Client);
    }
    // The presenter points to a member of this fixture, so it is taken back before the fixture is
    // destroyed.
    void TearDown() override { platform::SetMessageBoxPresenter(nullptr); }
    void Type(const QString& AOld, const QString& ANew, const QString& AConfirm)
    {
        Dialog->OldPasswordEdit()->setText(AOld);
        Dialog->NewPasswordEdit()->setText(ANew);
        Dialog->NewPassword2Edit()->setText(AConfirm);
    }

    testsupport::TBoxRecorder Boxes;
    platform::TTestPlanServer Server;
    TMarletTCPRemoteChannel Channel;
    TMarletRemoteClient Client{&Channel};
    std::unique_ptr<TChangePasswordDialog> Dialog;
};

} // namespace tfChangePasswordDialog_

using fChangePasswordDialog = tfChangePasswordDialog_::ChangePwFixture;

TEST_F(fChangePasswordDialog, RatesTheNewPasswordAndEnablesOkForTwoLongEntries)
{
    struct TCase
    {
        const char* New;
        const char* Confirm;
        const char* Rating;
        bool Ok;
    };
    // Scores by hand: 50 - 15 = 35; 50 + 8 * 5 - 35 = 55; 50 + 3 + 4 + 5
    // + 5 + 25 = 92; eight blanks 50 - 15 - 35 = 0; 4 upper-case, 4 digits,
    // 4 specials at length 12: 50 + 12 + 16 + 20 + 20 + 25 = 143.
    const std::vector<TCase> cases = {
        {"abcdefgh", "abcdefgh", "Kennwortstärke ist schwach.", true},
        {"12345678", "1234567", "Kennwortstärke ist durchschnittlich.", false},
        {"Abcdefg1!", "x", "Kennwortstärke ist gut.", false},
        {"        ", "        ", "Kennwort muss mindestens 8 Zeichen lang sein.", true},
        {"Abc1!de", "Abc1!de", "Kennwort muss mindestens 8 Zeichen lang sein.", false},
        {"ABCD1234!@#$", "anything", "Kennwortstärke ist herrvorragend.", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.New);
        Type(QString(), QString::fromUtf8(c.New), QString::fromUtf8(c.Confirm));
        EXPECT_EQ(Dialog->PasswordComplexityLabel()->text(), QString::fromUtf8(c.Rating));
        EXPECT_EQ(Dialog->OkButton()->isEnabled(), c.Ok);
    }
    EXPECT_EQ(Dialog->NewPasswordEdit()->echoMode(), QLineEdit::Password);
    Dialog->PasswordsAsPlainTextCheckBox()->setChecked(true);
    for (QLineEdit* edit : {Dialog->OldPasswordEdit(), Dialog->NewPasswordEdit(), Dialog->NewPassword2Edit()})
        EXPECT_EQ(edit->echoMode(), QLineEdit::Normal);
}

TEST_F(fChangePasswordDialog, StaysOpenOnAMismatchOrARefusalAndClosesWhenTheServerTakesIt)
{
    std::vector<bool> visible;
    int step = 0;
    // Called from the dialog's event loop, once for each step: a wrong confirmation, a wrong old
    // password, then correct entries. The visibility is noted before typing, so entry n tells
    // whether the dialog outlived the click of step n - 1. The lambda holds references to locals,
    // which live on because Execute blocks.
    std::function<void()> drive = [&] {
        visible.push_back(Dialog->isVisible());
        switch (step++) {
        case 0:
            EXPECT_EQ(Dialog->UserNameEdit()->text(), QStringLiteral("anna"));
            Type(QStringLiteral("Alt-Kennwort1"), QStringLiteral("Neu-Kennwort2"), QStringLiteral("Neu-Kennwort3"));
            break;
        case 1: Type(QStringLiteral("falsch-falsch"), QStringLiteral("Neu-Kennwort2"), QStringLiteral("Neu-Kennwort2")); break;
        default: Type(QStringLiteral("Alt-Kennwort1"), QStringLiteral("Neu-Kennwort2"), QStringLiteral("Neu-Kennwort2")); break;
        }
        QTest::mouseClick(Dialog->OkButton(), Qt::LeftButton);
        // The switch has already raised step, so this sees 1, 2 and 3. Two further calls are
        // queued; after the third click the dialog should be closed and needs no more input.
        if (step < 3)
            QTimer::singleShot(0, drive);
    };
    QTimer::singleShot(0, drive);
    EXPECT_TRUE(Dialog->Execute());
    EXPECT_EQ(visible, (std::vector<bool>{true, true, true}));
    ASSERT_EQ(Boxes.Captions.size(), 2);
    EXPECT_EQ(Boxes.Captions[0], QStringLiteral("Bestätigen"));
    EXPECT_TRUE(Boxes.Texts[0].startsWith(QStringLiteral("Kennwort und Kennwortbestätigung stimmen nicht überein.")));
    EXPECT_EQ(Boxes.Captions[1], QStringLiteral("Fehler"));
    EXPECT_FALSE(Dialog->isVisible());

    // The new password works at the next login, the old one no more.
    TMarletTCPRemoteChannel channel;
    channel.SetRemoteHost(QStringLiteral("127.0.0.1"));
    channel.SetRemotePort(Server.Port());
    channel.Deadline = 3000;
    TMarletRemoteClient fresh(&channel);
    fresh.SetVersion(QStringLiteral("6.0.173"));
    fresh.SetUserName(QStringLiteral("anna"));
    fresh.SetPassword(QStringLiteral("Alt-Kennwort1"));
    // A separate channel and client are used, so the answer depends on what the server stored and
    // not on the session that changed the password.
    EXPECT_THROW(fresh.Login(), EMarletRemoteError);
    fresh.SetPassword(QStringLiteral("Neu-Kennwort2"));
    fresh.Login();
    EXPECT_TRUE(fresh.Connected());
}
