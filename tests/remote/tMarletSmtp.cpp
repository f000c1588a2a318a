// E-mail over SMTP against the loopback SMTP server; what arrives is read
// back with Python's email package.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "peers/LoopbackPeers.h"
#include "remote/MarletSmtp.h"

namespace tMarletSmtp_ {

using peers::TPeerTls;

// A test calls Start first and Account after it, because Account reads the port of the running
// peer. The store belongs to the test and not to the peer: messages and auth.log of several peers
// started in turn gather in the same folder.
class MarletSmtpTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs without the
    // certificates.
    void SetUp() override { ASSERT_TRUE(peers::TestCA::Shared().Made()); }

    void Start(const QString& Mode, const QString& Login = QStringLiteral("lehrer:geheim"),
               TPeerTls Tls = TPeerTls::Valid)
    {
        // The assignment ends the peer of an earlier Start, but only after the new one has been
        // made. Both use the same store, so nothing recorded before is lost.
        FPeer = peers::StartSmtp(FStore.path(), Mode, Login, Tls);
        ASSERT_TRUE(FPeer->Started()) << FPeer->Errors().toStdString();
    }

    // The user name and password match the default login of Start, and the CA file is the one that
    // signs the valid peer certificate. A test that wants a failure changes one thing, so the
    // cause stays clear.
    TMarletSmtpAccount Account(TMarletSmtpSecurity Security) const
    {
        TMarletSmtpAccount a;
        a.Server = QStringLiteral("127.0.0.1");
        a.Port = FPeer->Port();
        a.Security = Security;
        a.UserName = QStringLiteral("lehrer");
        a.Password = QStringLiteral("geheim");
        a.Sender = QStringLiteral("sekretariat@schule.example");
        a.CaFile = peers::TestCA::Shared().CaFile();
        a.TimeoutMs = 10000;
        return a;
    }

    // Counts the messages in the store of the fixture only. A peer with a folder of its own has to
    // be counted separately.
    int Received() const { return int(QDir(FStore.path()).entryList({QStringLiteral("*.eml")}).size()); }
    QString AuthLog() const
    {
        QFile f(FStore.path() + QStringLiteral("/auth.log"));
        // A missing log reads as an empty string, and QString compares empty and null as equal.
        // Comparing with QString() therefore means that no login was recorded.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    QTemporaryDir FStore;
    std::unique_ptr<peers::LoopbackPeer> FPeer;
};

TEST(MarletSmtpMime, EncodesHeadersOnlyWhenNeeded)
{
    // UTF-8 of "Prüfung" is 50 72 C3 BC 66 75 6E 67, in base64 UHLDvGZ1bmc=.
    EXPECT_EQ(MarletSmtp::EncodeHeaderText(QStringLiteral("Prüfung")), QByteArray("=?UTF-8?B?UHLDvGZ1bmc=?="));
    // Plain ASCII stays readable and is passed through unchanged.
    EXPECT_EQ(MarletSmtp::EncodeHeaderText(QStringLiteral("Hallo Welt")), QByteArray("Hallo Welt"));
    // Something that looks like an encoded word is encoded itself.
    EXPECT_TRUE(MarletSmtp::EncodeHeaderText(QStringLiteral("=?x?=")).startsWith("=?UTF-8?B?"));
    EXPECT_EQ(MarletSmtp::FormatAddress(QStringLiteral("a@b.de"), QStringLiteral("Max \"M\" Muster")),
              QByteArray("\"Max \\\"M\\\" Muster\" <a@b.de>"));
    EXPECT_EQ(MarletSmtp::SenderDomain(QStringLiteral("info@schule.de")), QStringLiteral("schule.de"));
    // Without an @ the whole text is taken as the domain.
    EXPECT_EQ(MarletSmtp::SenderDomain(QStringLiteral("schule")), QStringLiteral("schule"));
    // A long subject becomes several words, each cut between characters.
    const QByteArray longSubject = MarletSmtp::EncodeHeaderText(QString(40, QChar(0x00FC)));
    // An encoded word may have 75 characters at most. The frame takes 12 of them, which leaves 60
    // characters of base64 or 45 bytes. Forty times ü is 80 bytes in UTF-8, and 22 whole
    // characters fit into a word, so the split is 22 and 18.
    EXPECT_EQ(longSubject.count("=?UTF-8?B?"), 2);
}

TEST(MarletSmtpMime, RefusesLineBreaksInAddressesNamesAndSubject)
{
    struct Case
    {
        const char* What;
        QString From, FromName, To, Subject;
    };
    const QString ok = QStringLiteral("a@b.de");
    // One field is bad in each row and the others are valid, so the exception can only come from
    // that field. The last row has no line break: its "> <" would close the address and open a
    // second one.
    const Case cases[] = {
        {"to", ok, QString(), QStringLiteral("x@y.de\r\nRCPT TO:<z@y.de>"), QStringLiteral("S")},
        {"to lf", ok, QString(), QStringLiteral("x@y.de\nBcc: z@y.de"), QStringLiteral("S")},
        {"from", QStringLiteral("a@b.de\r\nX: y"), QString(), ok, QStringLiteral("S")},
        {"name", ok, QStringLiteral("Max\r\nBcc: z@y.de"), ok, QStringLiteral("S")},
        {"subject", ok, QString(), ok, QStringLiteral("Hallo\r\nBcc: z@y.de")},
        {"subject cr", ok, QString(), ok, QStringLiteral("Hallo\rBcc: z@y.de")},
        {"angle", ok, QString(), QStringLiteral("x@y.de> <z@y.de"), QStringLiteral("S")},
    };
    for (const Case& c : cases) {
        TMarletMailMessage m;
        m.From = c.From;
        m.FromName = c.FromName;
        m.To = QStringList{c.To};
        m.Subject = c.Subject;
        // The refusal comes while the message is built, so no server is needed here.
        EXPECT_THROW(MarletSmtp::BuildMimeMessage(m), EMarletSmtpError) << c.What;
    }
}

TEST_F(MarletSmtpTest, AMessageToThreeTeachersArrivesOncePerTeacher)
{
    Start(QStringLiteral("starttls"));
    const QStringList teachers{QStringLiteral("mueller@schule.example"), QStringLiteral("meier@schule.example"),
                               QStringLiteral("schulze@schule.example")};
    // The bytes hold what a mail path may damage: control characters, a byte that is not valid
    // UTF-8, and a line with a single dot, which ends the data in SMTP. There is no zero byte,
    // because this constructor would stop at it.
    const QByteArray pdf("%PDF-1.4\n\x01\x02\xff binary \r\n.\r\n end");
    for (const QString& to : teachers) {
        TMarletMailMessage m;
        m.From = QStringLiteral("sekretariat@schule.example");
        m.FromName = QStringLiteral("Sekretariat Müller");
        m.To = QStringList{to};
        m.Subject = QStringLiteral("Änderung für Übermorgen");
        // The line with the single dot would end the message early if it were sent as it is. The
        // line with two dashes resembles a MIME boundary. Both have to come back unchanged.
        m.Body = QStringLiteral("Liebe Kollegen,\n.\nbitte beachten: Größe\n\n--\nCREATED BY Tesmar");
        m.Attachments.append({QStringLiteral("Plan Woche 12.pdf"), pdf, QStringLiteral("application/pdf")});
        m.Attachments.append({QStringLiteral("Übersicht.txt"), QByteArray("a\nb"), QString()});
        // A new client for each message, so the log must show three logins.
        TMarletSmtpClient client(Account(TMarletSmtpSecurity::scStartTls));
        ASSERT_NO_THROW(client.Send(m));
    }
    // The space before the name and the line break after it make sure that the user name ends its
    // log line, and that no longer name is counted.
    EXPECT_EQ(AuthLog().count(QStringLiteral(" lehrer\n")), 3) << AuthLog().toStdString();
    const QJsonArray mails = peers::ParseMails(FStore.path());
    ASSERT_EQ(mails.size(), 3);
    // Message i is compared with teacher i, so the parsed messages have to come in the order of
    // sending.
    for (int i = 0; i < 3; ++i) {
        const QJsonObject mail = mails.at(i).toObject();
        EXPECT_EQ(mail[QStringLiteral("from")].toString(),
                  QStringLiteral("Sekretariat Müller <sekretariat@schule.example>"));
        EXPECT_EQ(mail[QStringLiteral("to")].toString(), teachers.at(i));
        EXPECT_EQ(mail[QStringLiteral("subject")].toString(), QStringLiteral("Änderung für Übermorgen"));
        // The decoded subject alone would not tell whether raw UTF-8 had gone over the wire, so
        // the undecoded header is checked too.
        EXPECT_TRUE(mail[QStringLiteral("raw_subject")].toArray().at(0).toString().contains(
            QStringLiteral("=?UTF-8?B?")));
        EXPECT_EQ(mail[QStringLiteral("body")].toString(),
                  QStringLiteral("Liebe Kollegen,\n.\nbitte beachten: Größe\n\n--\nCREATED BY Tesmar"));
        const QJsonArray att = mail[QStringLiteral("attachments")].toArray();
        ASSERT_EQ(att.size(), 2);
        EXPECT_EQ(att.at(0)[QStringLiteral("name")].toString(), QStringLiteral("Plan Woche 12.pdf"));
        EXPECT_EQ(att.at(0)[QStringLiteral("type")].toString(), QStringLiteral("application/pdf"));
        // JSON strings cannot carry arbitrary bytes, so the data arrives as base64 and is decoded
        // before the comparison.
        EXPECT_EQ(QByteArray::fromBase64(att.at(0)[QStringLiteral("data")].toString().toLatin1()), pdf);
        EXPECT_EQ(att.at(1)[QStringLiteral("name")].toString(), QStringLiteral("Übersicht.txt"));
        EXPECT_EQ(mail[QStringLiteral("defects")].toArray().size(), 0);
        const QJsonObject env = mail[QStringLiteral("envelope")].toObject();
        // Shows that the connection had really been switched to TLS when the message came in.
        EXPECT_TRUE(env[QStringLiteral("tls")].toBool());
        EXPECT_EQ(env[QStringLiteral("rcpt_tos")].toArray().size(), 1);
    }
}

TEST_F(MarletSmtpTest, ImplicitTlsAndPlainWhenChosen)
{
    Start(QStringLiteral("implicit"));
    // Caught here so that a failure prints Cause(), which holds the technical reason.
    try {
        SendEmail(Account(TMarletSmtpSecurity::scImplicit), QStringLiteral("a@schule.example"), QStringLiteral("Test"),
                  {QStringLiteral("Hallo")});
    } catch (const EMarletSmtpError& e) {
        FAIL() << e.Cause().toStdString();
    }
    EXPECT_EQ(Received(), 1);

    // A folder of its own: the fixture's store already holds the message sent over implicit TLS.
    QTemporaryDir plainStore;
    auto plain = peers::StartSmtp(plainStore.path(), QStringLiteral("none"));
    ASSERT_TRUE(plain->Started());
    // Account fills in the port of the fixture's peer, so the port has to be replaced by that of
    // the plain server. The user name is cleared because this peer was started without naming a
    // login.
    TMarletSmtpAccount a = Account(TMarletSmtpSecurity::scNone);
    a.Port = plain->Port();
    a.UserName.clear();
    ASSERT_NO_THROW(SendEmail(a, QStringLiteral("b@schule.example"), QStringLiteral("Test"), {QStringLiteral("x")}));
    EXPECT_EQ(QDir(plainStore.path()).entryList({QStringLiteral("*.eml")}).size(), 1);
}

TEST_F(MarletSmtpTest, RequiredStartTlsFailsBeforeAnyPasswordIsSent)
{
    Start(QStringLiteral("none"));
    try {
        SendEmail(Account(TMarletSmtpSecurity::scStartTls), QStringLiteral("a@schule.example"),
                  QStringLiteral("Test"), {QStringLiteral("Hallo")});
        FAIL() << "sent without TLS";
    } catch (const EMarletSmtpError& e) {
        // The message for the user names the recipient only. The reason is kept apart in Cause(),
        // which must not be empty.
        EXPECT_EQ(e.Message(), QStringLiteral("The message was not sent successfully: a@schule.example"));
        EXPECT_FALSE(e.Cause().isEmpty());
    }
    // The server did answer, so the empty log means that the client gave up before it offered the
    // login.
    EXPECT_EQ(AuthLog(), QString());
    EXPECT_EQ(Received(), 0);
}

TEST_F(MarletSmtpTest, ABadCertificateFailsBeforeTheLogin)
{
    for (const TPeerTls tls : {TPeerTls::Untrusted, TPeerTls::Expired}) {
        // Two bad certificates times two ways into TLS give four runs. All of them share one
        // store, so the two checks after the loop cover each run.
        for (const auto& [mode, security] : {std::pair{QStringLiteral("starttls"), TMarletSmtpSecurity::scStartTls},
                                             std::pair{QStringLiteral("implicit"), TMarletSmtpSecurity::scImplicit}}) {
            Start(mode, QStringLiteral("lehrer:geheim"), tls);
            EXPECT_THROW(SendEmail(Account(security), QStringLiteral("a@schule.example"), QStringLiteral("Test"),
                                   {QStringLiteral("Hallo")}),
                         EMarletSmtpError)
                << mode.toStdString();
        }
    }
    EXPECT_EQ(AuthLog(), QString());
    EXPECT_EQ(Received(), 0);
}

TEST_F(MarletSmtpTest, AWrongPasswordAndARefusedRecipientAreErrors)
{
    Start(QStringLiteral("starttls"));
    TMarletSmtpAccount a = Account(TMarletSmtpSecurity::scStartTls);
    a.Password = QStringLiteral("falsch");
    EXPECT_THROW(SendEmail(a, QStringLiteral("a@schule.example"), QStringLiteral("T"), {QStringLiteral("x")}),
                 EMarletSmtpError);
    // The user name is in the log, so the attempt did reach the server and was turned down there.
    // The log must not show the password.
    EXPECT_TRUE(AuthLog().contains(QStringLiteral("lehrer")));
    EXPECT_FALSE(AuthLog().contains(QStringLiteral("falsch")));
    // A recipient with a line break is refused before the connection.
    EXPECT_THROW(SendEmail(Account(TMarletSmtpSecurity::scStartTls), QStringLiteral("a@x.de\r\nDATA"),
                           QStringLiteral("T"), {QStringLiteral("x")}),
                 EMarletSmtpError);
    // Covers both attempts above: neither may leave a message behind.
    EXPECT_EQ(Received(), 0);
}

} // namespace tMarletSmtp_
