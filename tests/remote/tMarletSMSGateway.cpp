/*
 * Tests the SMS gateway client on two levels. The parsing of answers, the decoding and the status
 * texts are checked from a table without a network; the commands then run against a fake gateway
 * on a local https peer. Authenticate obtains a session, the later commands work within it, and
 * the peer's record of requests and messages shows what really arrived. Errors come back as
 * exceptions, which the tests mostly compare by their message text.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <thread>

#include "peers/LoopbackPeers.h"
#include "remote/MarletSMSGateway.h"
#include "remote/MarletWinInet.h"
#include "tests/remote/InetTestSupport.h"

namespace tMarletSMSGateway_ {

// Turns the expected exception into its text, so one comparison covers both raising and wording.
// The marker at the end makes a missing exception visible; exceptions of other types pass through
// and fail the test.
QString ErrorOf(const std::function<void()>& Body)
{
    try {
        Body();
    } catch (const EMarletException& e) {
        return e.Message();
    }
    return QStringLiteral("<no error>");
}

using inettest::PeerJson;

TEST(MarletSMSGateway, AnswersAreParsedByTheCommandsRules)
{
    // The kind of command decides what an answer without a known marker means: auth and send raise
    // "Unbekannter Fehler", balance and plain return an empty text. "ERR: " raises the rest of the
    // answer for each kind. A query compares the message number without regard to case, so "M1"
    // fits "m1"; a foreign number gives an empty result, but a missing status is an error.
    struct TCase
    {
        const char* Kind;
        const char* Answer;
        const char* MsgID;
        const char* Result; // nullptr: raises Error
        const char* Error;
    };
    const TCase cases[] = {
        {"auth", "OK: abc", "", "abc", nullptr},
        {"auth", "ERR: 001, Authentication failed", "", nullptr, "001, Authentication failed"},
        {"auth", "Willkommen", "", nullptr, "Unbekannter Fehler"},
        {"send", "ID: 4711\r\n", "", "4711", nullptr},
        {"send", "ERR: 114, Cannot route message", "", nullptr, "114, Cannot route message"},
        {"send", "", "", nullptr, "Unbekannter Fehler"},
        {"query", "ID: M1 Status: 004", "m1", "004", nullptr},
        {"query", "ID: m2 Status: 004", "m1", "", nullptr},
        {"query", "ID: m1", "m1", nullptr, "Unbekannter Fehler"},
        {"query", "ERR: 116, Invalid Message ID", "m1", nullptr, "116, Invalid Message ID"},
        {"query", "Status: 004 ID: m1", "m1", "", nullptr},
        {"balance", "Credit: 12.5", "", "12.5", nullptr},
        {"balance", "", "", "", nullptr},
        {"balance", "ERR: 003, Session ID expired", "", nullptr, "003, Session ID expired"},
        {"plain", "irgendwas", "", "", nullptr},
        {"plain", "ERR: 201, Invalid voucher", "", nullptr, "201, Invalid voucher"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Answer);
        const QString kind = QString::fromLatin1(c.Kind);
        const QString answer = QString::fromUtf8(c.Answer);
        const QString id = QString::fromLatin1(c.MsgID);
        // A null Result means an exception, while an empty one is a valid result that must be
        // returned.
        if (c.Result) {
            EXPECT_EQ(TMarletSMSGateway::ParseAnswer(kind, answer, id), QString::fromUtf8(c.Result));
        } else {
            EXPECT_EQ(ErrorOf([&] { TMarletSMSGateway::ParseAnswer(kind, answer, id); }), QString::fromUtf8(c.Error));
        }
    }
    // A plus sign decodes to a blank, and %C3%BC is ü in UTF-8.
    EXPECT_EQ(TMarletSMSGateway::DecodeAnswer("ID:+m%C3%BCller%26"), QStringLiteral("ID: müller&"));
    // A lone %FC is not valid UTF-8, so the text is read as Latin-1, where it is ü.
    EXPECT_EQ(TMarletSMSGateway::DecodeAnswer("M%FCller"), QStringLiteral("Müller"));

    EXPECT_EQ(TMarletSMSGateway::GetStatusDescription(QStringLiteral("004")),
              QStringLiteral("Empfänger hat Mitteilung erhalten"));
    // The code is read as a number, so leading zeros may be missing: "12" is found although the
    // codes come with three digits.
    EXPECT_EQ(TMarletSMSGateway::GetStatusDescription(QStringLiteral("12")), QStringLiteral("Kein Kredit mehr"));
    EXPECT_EQ(TMarletSMSGateway::GetStatusDescription(QStringLiteral("014")),
              QStringLiteral("Maximum MT limit exceeded"));
    // Codes without a text, out of range or not numeric give an empty description and no
    // exception.
    for (const char* none : {"013", "", "abc", "-1", "15"})
        EXPECT_TRUE(TMarletSMSGateway::GetStatusDescription(QString::fromLatin1(none)).isEmpty()) << none;
}

class MarletSMSGatewayPeer : public inettest::TSmsGatewayTest
{
protected:
    void SetUp() override
    {
        inettest::TSmsGatewayTest::SetUp();
        // A failed ASSERT in the base SetUp does not stop this one, so the failure has to be
        // checked before the gateway's address is used.
        if (HasFatalFailure())
            return;
        FGateway.SetBaseUrl(GatewayUrl());
        FGateway.SetApiID(QStringLiteral("api1"));
        FGateway.SetUsername(QStringLiteral("schule"));
        FGateway.SetPassword(QStringLiteral("geheim"));
    }

    TMarletSMSGateway FGateway;
};

TEST_F(MarletSMSGatewayPeer, EveryCommandAgainstTheFakeGateway)
{
    EXPECT_TRUE(TMarletSMSGateway::DefaultBaseUrl().startsWith(QStringLiteral("https://")));

    FGateway.SetPassword(QStringLiteral("falsch"));
    EXPECT_EQ(ErrorOf([&] { FGateway.Authenticate(); }), QStringLiteral("001, Authentication failed"));
    // A refused login leaves no session behind, and the same object can log in afterwards with the
    // right password.
    EXPECT_TRUE(FGateway.SessionID().isEmpty());
    FGateway.SetPassword(QStringLiteral("geheim"));
    FGateway.Authenticate();
    EXPECT_EQ(FGateway.SessionID(), QStringLiteral("s1"));

    // Blanks, ampersands, plus and number signs, umlauts: all arrive whole.
    const QString text = QStringLiteral("Müller & Söhne, +49 … #3 50% a=b");
    const QString first = FGateway.SendSMS(QStringLiteral("+49 170 1234567"), text);
    EXPECT_EQ(first, QStringLiteral("m1"));
    // Sender and delivery time are set after the first send. The first message therefore shows
    // that unset values are left out of the request, the second that they are passed on.
    FGateway.SetSender(QStringLiteral("Gymnasium"));
    FGateway.SetDeliveryTime(30);
    EXPECT_EQ(FGateway.SendSMS(QStringLiteral("+491701234567"), QStringLiteral("zwei")), QStringLiteral("m2"));
    const QJsonArray sms = PeerJson(FPeer->Port(), QStringLiteral("/_/sms"));
    ASSERT_EQ(sms.size(), 2);
    EXPECT_EQ(sms[0].toObject().value(QStringLiteral("text")).toString(), text);
    EXPECT_EQ(sms[0].toObject().value(QStringLiteral("to")).toString(), QStringLiteral("+49 170 1234567"));
    EXPECT_TRUE(sms[0].toObject().value(QStringLiteral("from")).isNull());
    EXPECT_TRUE(sms[0].toObject().value(QStringLiteral("deliv_time")).isNull());
    EXPECT_EQ(sms[1].toObject().value(QStringLiteral("from")).toString(), QStringLiteral("Gymnasium"));
    EXPECT_EQ(sms[1].toObject().value(QStringLiteral("deliv_time")).toString(), QStringLiteral("30"));
    QString sendPath;
    for (const QJsonValue& r : PeerJson(FPeer->Port(), QStringLiteral("/_/requests"))) {
        const QJsonObject o = r.toObject();
        // The peer also records the test's own control requests under other paths; they are
        // skipped, as the POST rule is for gateway commands. The parameters stand in the path even
        // though the method is POST.
        if (!o.value(QStringLiteral("path")).toString().startsWith(QStringLiteral("/http/")))
            continue;
        EXPECT_EQ(o.value(QStringLiteral("method")).toString(), QStringLiteral("POST"));
        if (o.value(QStringLiteral("path")).toString().contains(QStringLiteral("text=zwei")))
            sendPath = o.value(QStringLiteral("path")).toString();
    }
    // This fixes the order of the parameters as well: the optional ones follow the text, sender
    // before delivery time.
    EXPECT_TRUE(sendPath.endsWith(QStringLiteral("&text=zwei&from=Gymnasium&deliv_time=30"))) << sendPath.toStdString();

    EXPECT_EQ(FGateway.QueryMessage(QStringLiteral("m1")), QStringLiteral("003"));
    // The second query for the same message, spelled in upper case, gets the next state from the
    // fake gateway. With a comparison by case the result would be empty.
    EXPECT_EQ(FGateway.QueryMessage(QStringLiteral("M1")), QStringLiteral("004"));
    EXPECT_EQ(FGateway.StopMessage(QStringLiteral("m2")), QStringLiteral("006"));
    EXPECT_EQ(ErrorOf([&] { FGateway.QueryMessage(QStringLiteral("m9")); }), QStringLiteral("116, Invalid Message ID"));
    EXPECT_EQ(FGateway.QueryBalance(), QStringLiteral("12.5"));
    // Ping and PayVoucher are tested for not raising; a result is not looked at.
    FGateway.Ping();
    FGateway.PayVoucher(QStringLiteral("GUTSCHEIN-1"));

    EXPECT_EQ(ErrorOf([&] { FGateway.SendSMS(QStringLiteral("+4900err"), QStringLiteral("x")); }),
              QStringLiteral("114, Cannot route message"));
    // This number makes the peer fail with HTTP status 500, where the one before gets an ordinary
    // answer with "ERR: ". Both end in an exception, but the text here comes from the HTTP status.
    EXPECT_EQ(ErrorOf([&] { FGateway.SendSMS(QStringLiteral("+4900500"), QStringLiteral("x")); }),
              QStringLiteral("Serverstatus: 500 - Internal Server Error."));
    // Failed commands do not end the session.
    EXPECT_EQ(FGateway.SessionID(), QStringLiteral("s1"));
}

TEST_F(MarletSMSGatewayPeer, ASlowAnswerCanBeCancelledAndHttpIsRefusedWhereHttpsIsGiven)
{
    // The login comes before the slow mode, so that the delay hits the balance query.
    FGateway.Authenticate();
    PeerJson(FPeer->Port(), QStringLiteral("/_/mode?slow=5"));
    std::atomic<bool> cancel{false};
    FGateway.SetCancelFlag(&cancel);
    std::thread canceller([&cancel] {
        // The pause gives QueryBalance time to send its request, so the flag is raised while it
        // waits for the answer.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        cancel = true;
    });
    QElapsedTimer timer;
    timer.start();
    try {
        FGateway.QueryBalance();
        ADD_FAILURE() << "a cancelled request answered";
    } catch (const EMarletINetError& e) {
        EXPECT_EQ(e.ErrorCode(), MarletWinInet::ERROR_INTERNET_OPERATION_CANCELLED);
    }
    // The thread must be joined before its object is destroyed, as the destructor of a running
    // std::thread ends the program. It also uses the local flag.
    canceller.join();
    // The cancelled call has to return without waiting for the slow answer.
    EXPECT_LT(timer.elapsed(), 3000);

    // The gateway speaks https: a plain address at its port fails.
    TMarletSMSGateway plain;
    plain.SetBaseUrl(peers::PeerUrl(QStringLiteral("http"), FPeer->Port(), QString()));
    EXPECT_ANY_THROW(plain.Authenticate());
}

} // namespace tMarletSMSGateway_
