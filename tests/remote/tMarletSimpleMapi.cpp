// The mail-program hand-off against the fake composer in place of xdg-email.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "peers/LoopbackPeers.h"
#include "remote/MarletSimpleMapi.h"

namespace tMarletSimpleMapi_ {

// The composer is set through a static call and the fake gets its settings from the environment,
// so both outlive a single test. SetUp sets them afresh and TearDown takes them back. Each test
// has its own temporary folder, so its log starts out missing.
class MarletSimpleMapiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QStringList fake = peers::FakeComposer();
        // The first entry is the program, the rest are its leading arguments. The list must not be
        // empty, because first() needs an entry.
        MarletSimpleMapi::SetComposer(fake.first(), fake.mid(1));
        FLog = FDir.path() + QStringLiteral("/composer.log");
        // A child process inherits the environment, so the variable has to be in place before Send
        // starts the composer.
        qputenv("ONDO_FAKE_COMPOSER_LOG", FLog.toLocal8Bit());
        // An exit code left over in the environment would turn a plain Send into an error.
        qunsetenv("ONDO_FAKE_COMPOSER_EXIT");
    }
    void TearDown() override
    {
        MarletSimpleMapi::SetComposer(QString());
        qunsetenv("ONDO_FAKE_COMPOSER_LOG");
        qunsetenv("ONDO_FAKE_COMPOSER_EXIT");
    }

    // The arguments of each composer start.
    QList<QStringList> Calls() const
    {
        QList<QStringList> calls;
        QFile f(FLog);
        // Without a composer start there is no log file, so a failed open yields an empty list.
        // The test of the missing attachment relies on this.
        if (!f.open(QIODevice::ReadOnly))
            return calls;
        // One JSON array per line, one line per start. A closing line break leaves an empty last
        // piece; without the skip it would count as a start without arguments.
        for (const QByteArray& line : f.readAll().split('\n')) {
            if (line.isEmpty())
                continue;
            QStringList args;
            for (const QJsonValue& v : QJsonDocument::fromJson(line).array())
                args << v.toString();
            calls << args;
        }
        return calls;
    }

    QTemporaryDir FDir;
    QString FLog;
};

TEST_F(MarletSimpleMapiTest, TheComposerGetsEveryPartAsAnOptionValue)
{
    const QString a1 = FDir.path() + QStringLiteral("/eins.pdf");
    const QString a2 = FDir.path() + QStringLiteral("/zwei.ics");
    ASSERT_TRUE(peers::WriteBytes(a1, "1"));
    ASSERT_TRUE(peers::WriteBytes(a2, "2"));
    TMarletMapiSendMail mail;
    // The third recipient looks like an option. It must come out as the value behind its own --to
    // and not start an attachment.
    mail.Recipients = {QStringLiteral("a@schule.de"), QStringLiteral("Max Muster"), QStringLiteral("--attach")};
    mail.CcRecipients = {QStringLiteral("cc@schule.de")};
    mail.BccRecipients = {QStringLiteral("bcc@schule.de")};
    mail.Subject = QStringLiteral("Prüfung -morgen");
    mail.Body = {QStringLiteral("A"), QStringLiteral("B")};
    mail.Attachments = {a1, a2};
    ASSERT_NO_THROW(mail.Send());
    const QList<QStringList> calls = Calls();
    ASSERT_EQ(calls.size(), 1);
    // Three To, one Cc and one Bcc in that order; the body without a line
    // break after its last line; the attachments from the last to the first.
    EXPECT_EQ(calls.first(), (QStringList{QStringLiteral("--utf8"), QStringLiteral("--to"), QStringLiteral("a@schule.de"),
                                          QStringLiteral("--to"), QStringLiteral("Max Muster"), QStringLiteral("--to"),
                                          QStringLiteral("--attach"), QStringLiteral("--cc"), QStringLiteral("cc@schule.de"),
                                          QStringLiteral("--bcc"), QStringLiteral("bcc@schule.de"),
                                          QStringLiteral("--subject"), QStringLiteral("Prüfung -morgen"),
                                          QStringLiteral("--body"), QStringLiteral("A\nB"), QStringLiteral("--attach"), a2,
                                          QStringLiteral("--attach"), a1}));
}

TEST_F(MarletSimpleMapiTest, WithoutRecipientsTheComposeWindowStillOpens)
{
    TMarletMapiSendMail mail;
    ASSERT_NO_THROW(mail.Send());
    ASSERT_EQ(Calls().size(), 1);
    // Parts that are not set leave out their option altogether: no empty --subject or --body
    // appears.
    EXPECT_EQ(Calls().first(), QStringList{QStringLiteral("--utf8")});
}

TEST_F(MarletSimpleMapiTest, ResultsBecomeTheCodesOfTheMailInterface)
{
    struct Case
    {
        const char* Exit;
        bool IgnoreUserAbort;
        int Code; // -1: no error
    };
    // Exit 3 counts as a user abort: with IgnoreUserAbort it passes silently, without it becomes
    // code 1. Exit 2 becomes 11 and exit 5 becomes 12, while 1, 4 and 77 become 2.
    const Case cases[] = {
        {"0", false, -1}, {"3", true, -1}, {"3", false, 1}, {"1", true, 2}, {"4", true, 2},
        {"2", true, 11},  {"5", true, 12}, {"77", true, 2},
    };
    for (const Case& c : cases) {
        qputenv("ONDO_FAKE_COMPOSER_EXIT", c.Exit);
        TMarletMapiSendMail mail;
        mail.IgnoreUserAbort = c.IgnoreUserAbort;
        mail.Recipients = {QStringLiteral("a@schule.de")};
        try {
            mail.Send();
            // Reached only when Send returned, so a row that names a code fails here. A row with
            // -1 fails in the catch branch instead.
            EXPECT_EQ(c.Code, -1) << "exit " << c.Exit;
        } catch (const EMarletMapiError& e) {
            EXPECT_EQ(int(e.ErrorCode()), c.Code) << "exit " << c.Exit;
        }
    }
    // No composer at all: like a system without a mail provider.
    MarletSimpleMapi::SetComposer(FDir.path() + QStringLiteral("/no-such-composer"));
    // The first Send keeps the default of IgnoreUserAbort and stays silent. With the flag off the
    // same mail throws, just as exit 3 does in the table.
    TMarletMapiSendMail mail;
    EXPECT_NO_THROW(mail.Send());
    mail.IgnoreUserAbort = false;
    EXPECT_THROW(mail.Send(), EMarletMapiError);
}

TEST_F(MarletSimpleMapiTest, AMissingAttachmentIsCode11WithoutStartingTheComposer)
{
    TMarletMapiSendMail mail;
    mail.Attachments = {FDir.path() + QStringLiteral("/fehlt.pdf")};
    try {
        mail.Send();
        FAIL();
    } catch (const EMarletMapiError& e) {
        EXPECT_EQ(e.ErrorCode(), 11u);
    }
    // Code 11 could also come from a composer that ended with exit 2. The empty log shows that the
    // error was raised before any start.
    EXPECT_TRUE(Calls().isEmpty());
}

TEST(MarletMapiError, MessageAndTexts)
{
    const EMarletMapiError e(1);
    EXPECT_EQ(e.Message(), QStringLiteral("MAPI-Error (Code: 1).\r\nThe user canceled one of the dialog boxes."));
    EXPECT_EQ(EMarletMapiError(14).ErrorMsg(),
              QStringLiteral("The recipient could not be resolved to any address. The recipient might not exist or "
                             "might be unknown."));
    // Codes without a text of their own, 0 among them, fall back to the same words.
    for (const uint32_t code : {7u, 99u, 0u})
        EXPECT_EQ(EMarletMapiError(code).ErrorMsg(), QStringLiteral("Unknown error.")) << code;
}

} // namespace tMarletSimpleMapi_
