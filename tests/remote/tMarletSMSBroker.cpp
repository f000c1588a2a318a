/*
 * Tests the SMS broker against a fake gateway that runs as a local peer. The broker sends
 * messages, keeps them in a list that is read and changed between LockMessages and UnlockMessages,
 * and saves that list to a log file which a second broker can load. A status query then asks the
 * gateway about the messages still pending and reports its begin, the new states and its end
 * through callbacks. Those callbacks arrive while the test runs the Qt event loop, so the tests
 * wait with qWait and not with a plain sleep.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include "foundation/MarletDataStorage.h"
#include "foundation/MarletDateTime.h"
#include "peers/LoopbackPeers.h"
#include "remote/MarletSMSBroker.h"
#include "remote/MarletSMSGateway.h"
#include "remote/MarletWinInet.h"
#include "tests/remote/InetTestSupport.h"

namespace tMarletSMSBroker_ {

// Counts over the peer's whole record of requests, not since the last call, so a check for zero
// has to come before the first matching request. The path includes the query string, which lets a
// caller search for a parameter such as a message number.
int PeerRequests(uint16_t Port, const QString& Containing)
{
    int count = 0;
    for (const QJsonValue& r : inettest::PeerJson(Port, QStringLiteral("/_/requests")))
        count += r.toObject().value(QStringLiteral("path")).toString().contains(Containing) ? 1 : 0;
    return count;
}

class MarletSMSBrokerPeer : public inettest::TSmsGatewayTest
{
protected:
    void SetUp() override
    {
        inettest::TSmsGatewayTest::SetUp();
        // A failed ASSERT in the base SetUp leaves just that function. Without this check the code
        // would go on and ask for the address of a gateway that may not have started.
        if (HasFatalFailure())
            return;
        Fill(FBroker);
    }

    // A second broker filled here shares the log file with FBroker, so it can load what FBroker
    // saved.
    void Fill(TMarletSMSBroker& ABroker)
    {
        ABroker.ApiID = QStringLiteral("api1");
        ABroker.Username = QStringLiteral("schule");
        ABroker.Password = QStringLiteral("geheim");
        ABroker.BaseUrl = GatewayUrl();
        ABroker.LogFileName = FDir.filePath(QStringLiteral("Tesmar.sms"));
    }

    // Runs one status pass to its end; the events in the order they came.
    QStringList Pass(TMarletSMSBroker& ABroker)
    {
        QStringList events;
        bool ended = false;
        ABroker.OnBeginQueryStatus = [&](void*) { events << QStringLiteral("begin"); };
        ABroker.OnEndQueryStatus = [&](void*) {
            events << QStringLiteral("end");
            ended = true;
        };
        ABroker.OnNewStatus = [&](void*, TMarletSMSMessage* AMessage) {
            events << AMessage->MsgID + QLatin1Char('=') + AMessage->StatusCode;
        };
        ABroker.StartStatusQuery();
        // Waits up to 500 times 10 ms, about 5 s, and lets the event loop deliver the callbacks
        // meanwhile.
        for (int i = 0; i < 500 && !ended; ++i)
            QTest::qWait(10);
        EXPECT_TRUE(ended);
        // The end event closes one pass, not the query: it still counts as running until it is
        // aborted.
        EXPECT_TRUE(ABroker.IsStatusQueryRunning());
        // The callbacks hold references to events and ended, which are gone after the return. The
        // query therefore has to be stopped first.
        ABroker.AbortStatusQuery();
        EXPECT_FALSE(ABroker.IsStatusQueryRunning());
        return events;
    }

    // FDir stands before FBroker, so the directory with the log file is removed after the broker
    // is destroyed.
    QTemporaryDir FDir;
    TMarletSMSBroker FBroker;
};

TEST_F(MarletSMSBrokerPeer, SentMessagesAreLoggedTrimmedStoredAndReadBack)
{
    // With room for two messages the third send pushes out the oldest: m1 goes, m2 and m3 stay in
    // their order.
    FBroker.MaxMessageCount = 2;
    FBroker.Authenticate();
    FBroker.SendMessage(QStringLiteral("+491701"), QStringLiteral("Müller, Anna"), QStringLiteral("Lehrer"),
                        QStringLiteral("eins"));
    FBroker.SendMessage(QStringLiteral("+491702"), QString(), QString(), QStringLiteral("zwei"));
    FBroker.SendMessage(QStringLiteral("+491703"), QStringLiteral("Bert"), QStringLiteral("Schüler"),
                        QStringLiteral("drei & mehr"));
    // A failed send records nothing.
    EXPECT_THROW(FBroker.SendMessage(QStringLiteral("+4900err"), QString(), QString(), QStringLiteral("x")),
                 EMarletSMSGatewayError);
    ASSERT_EQ(FBroker.MessageCount(), 2);
    {
        TMarletSMSMessageList* list = FBroker.LockMessages();
        EXPECT_EQ(list->GetItem(0)->MsgID, QStringLiteral("m2"));
        EXPECT_EQ(list->GetItem(1)->MsgID, QStringLiteral("m3"));
        // A new message has no status yet, and an empty status counts as pending, so the next
        // status pass would ask for it.
        EXPECT_TRUE(list->GetItem(0)->StatusCode.isEmpty());
        EXPECT_TRUE(list->GetItem(0)->IsPending());
        FBroker.UnlockMessages();
    }
    FBroker.SaveMessages();
    const QByteArray xml = peers::ReadBytes(FBroker.LogFileName);
    EXPECT_TRUE(xml.contains("SMSList"));
    EXPECT_TRUE(xml.contains("<RecipientNo>+491703</RecipientNo>")) << xml.toStdString();
    // The empty recipient name and kind are left out.
    EXPECT_EQ(xml.count("<RecipientName>"), 1);

    TMarletSMSBroker back;
    Fill(back);
    // Loading works on the file alone, so this broker needs no login.
    back.LoadMessages();
    ASSERT_EQ(back.MessageCount(), 2);
    TMarletSMSMessageList* list = back.LockMessages();
    const TMarletSMSMessage* m2 = list->GetItem(0);
    const TMarletSMSMessage* m3 = list->GetItem(1);
    EXPECT_EQ(m2->RecipientNo, QStringLiteral("+491702"));
    EXPECT_TRUE(m2->RecipientName.isEmpty());
    EXPECT_TRUE(m2->RecipientType.isEmpty());
    EXPECT_EQ(m3->RecipientName, QStringLiteral("Bert"));
    EXPECT_EQ(m3->RecipientType, QStringLiteral("Schüler"));
    EXPECT_EQ(m3->Text, QStringLiteral("drei & mehr"));
    EXPECT_GT(m3->TimeStamp, 40000.0);
    back.UnlockMessages();

    // A missing file leaves the list as it is.
    TMarletSMSBroker none;
    none.LogFileName = FDir.filePath(QStringLiteral("fehlt.sms"));
    none.LoadMessages();
    EXPECT_EQ(none.MessageCount(), 0);
}

TEST_F(MarletSMSBrokerPeer, ADamagedLogGivesTheReadErrorAndIsKeptAsBackup)
{
    // The text breaks off inside a closing tag, as after an interrupted write. The message m1
    // begun in it must not end up in the list.
    const QByteArray damaged = "<?xml version=\"1.0\"?><Storage><SMSList><SMS><MsgID>m1</Ms";
    ASSERT_TRUE(peers::WriteBytes(FBroker.LogFileName, damaged));
    try {
        FBroker.LoadMessages();
        FAIL() << "a damaged log was read";
    } catch (const MarletDataStorage::EMarletDataObjectReaderError& e) {
        EXPECT_FALSE(e.Message().isEmpty());
    }
    EXPECT_EQ(FBroker.MessageCount(), 0);
    // The backup holds the damaged bytes unchanged, so they are still there after SaveMessages has
    // written a new log.
    EXPECT_EQ(peers::ReadBytes(FBroker.LogFileName + QStringLiteral(".bak")), damaged);
    // The broker goes on: it sends, and saving replaces the damaged file.
    FBroker.Authenticate();
    FBroker.SendMessage(QStringLiteral("+491701"), QString(), QString(), QStringLiteral("neu"));
    FBroker.SaveMessages();
    TMarletSMSBroker back;
    Fill(back);
    back.LoadMessages();
    // The new message alone is counted; nothing from the damaged log is mixed in.
    EXPECT_EQ(back.MessageCount(), 1);
}

TEST_F(MarletSMSBrokerPeer, StatusPassesFollowPendingMessagesToTheirFinalState)
{
    // An empty list: begin and end only, no request at all.
    EXPECT_EQ(Pass(FBroker), (QStringList{QStringLiteral("begin"), QStringLiteral("end")}));
    // This has to be checked before the test itself logs in, because the count covers the peer's
    // whole record.
    EXPECT_EQ(PeerRequests(FPeer->Port(), QStringLiteral("/http/auth")), 0);

    FBroker.Authenticate();
    for (const char* no : {"+491701", "+491702", "+491703"})
        FBroker.SendMessage(QString::fromLatin1(no), QString(), QString(), QStringLiteral("Text"));
    // The second is final already: it is not asked for again.
    FBroker.LockMessages()->GetItem(1)->StatusCode = QStringLiteral("004");
    FBroker.UnlockMessages();

    // The fake gateway moves a message on with each query: 003 in this pass, 004 in the next. As
    // 004 is final, the third pass finds nothing pending and reports just begin and end.
    EXPECT_EQ(Pass(FBroker), (QStringList{QStringLiteral("begin"), QStringLiteral("m1=003"), QStringLiteral("m3=003"),
                                          QStringLiteral("end")}));
    EXPECT_EQ(Pass(FBroker), (QStringList{QStringLiteral("begin"), QStringLiteral("m1=004"), QStringLiteral("m3=004"),
                                          QStringLiteral("end")}));
    EXPECT_EQ(Pass(FBroker), (QStringList{QStringLiteral("begin"), QStringLiteral("end")}));
    EXPECT_EQ(PeerRequests(FPeer->Port(), QStringLiteral("apimsgid=m2")), 0);
    TMarletSMSMessageList* list = FBroker.LockMessages();
    EXPECT_EQ(list->GetItem(0)->Status(), QStringLiteral("Empfänger hat Mitteilung erhalten"));
    EXPECT_FALSE(list->GetItem(0)->IsPending());
    FBroker.UnlockMessages();

    // "008" is still pending and asked for; a failed login changes nothing.
    FBroker.LockMessages()->GetItem(0)->StatusCode = QStringLiteral("008");
    FBroker.UnlockMessages();
    // The pass logs in with the password set at that moment, so the earlier login does not help
    // it. It still reports begin and end, and the status stays "008".
    FBroker.Password = QStringLiteral("falsch");
    EXPECT_EQ(Pass(FBroker), (QStringList{QStringLiteral("begin"), QStringLiteral("end")}));
    EXPECT_EQ(FBroker.LockMessages()->GetItem(0)->StatusCode, QStringLiteral("008"));
    FBroker.UnlockMessages();
}

TEST_F(MarletSMSBrokerPeer, AbortingAPassDuringASlowAnswerReturnsAtOnce)
{
    FBroker.Authenticate();
    FBroker.SendMessage(QStringLiteral("+491701"), QString(), QString(), QStringLiteral("Text"));
    TMarletSMSBroker other;
    Fill(other);
    bool began = false, ended = false;
    other.OnBeginQueryStatus = [&](void*) { began = true; };
    other.OnEndQueryStatus = [&](void*) { ended = true; };
    FBroker.SaveMessages();
    other.LoadMessages();
    // The peer is slowed down after the login and the send, so that the delay hits the status
    // query and not the preparation.
    inettest::PeerGet(FPeer->Port(), QStringLiteral("/_/mode?slow=5"), true);
    other.StartStatusQuery();
    // The event loop runs while the pass waits on the gateway.
    QElapsedTimer timer;
    timer.start();
    // Waits for the begin event for at most 20 times 10 ms, so the abort comes while the gateway
    // still holds back its answer.
    for (int i = 0; i < 20 && !began; ++i)
        QTest::qWait(10);
    EXPECT_TRUE(began);
    other.AbortStatusQuery();
    // The abort must not wait for the slow answer; otherwise the time would run past this limit.
    EXPECT_LT(timer.elapsed(), 3000);
    // The pass's end arrives with the abort.
    EXPECT_TRUE(ended);
    EXPECT_FALSE(other.IsStatusQueryRunning());
    // The interrupted query leaves no status behind, so the message is still pending for a later
    // pass.
    EXPECT_TRUE(other.LockMessages()->GetItem(0)->StatusCode.isEmpty());
    other.UnlockMessages();
}

} // namespace tMarletSMSBroker_
