/*
 * Checks the SMS status dialog against a loopback gateway, with its message log in a temporary
 * folder. A broker sends two messages and saves them; the dialog meets them again only through
 * that log file, queries their states and writes the result back on closing. The fixture's account
 * carries the login, the gateway address and the log file name that both sides share. The tests
 * cover an empty log, two passes over pending messages, stopping a slow pass and a failed balance
 * request.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "controls/MarletListView.h"
#include "peers/LoopbackPeers.h"
#include "remote/MarletSMSBroker.h"
#include "remote/MarletWinInet.h"
#include "remote/fSMSStatusDialog.h"
#include "tests/remote/InetTestSupport.h"

namespace tfSMSStatusDialog_ {

class fSMSStatusDialog : public inettest::TSmsGatewayTest
{
protected:
    void SetUp() override
    {
        inettest::TSmsGatewayTest::SetUp();
        // A fatal failure in the base class only leaves its own SetUp. Without this check the
        // account would be filled from a gateway that may not have started.
        if (HasFatalFailure())
            return;
        FAccount.ApiID = QStringLiteral("api1");
        FAccount.Username = QStringLiteral("schule");
        FAccount.Password = QStringLiteral("geheim");
        FAccount.LogFileName = FDir.filePath(QStringLiteral("Tesmar.sms"));
        FAccount.BaseUrl = GatewayUrl();
    }

    // Two messages sent through the gateway and logged.
    void SendTwo()
    {
        // This broker is gone when the method returns, so SaveMessages is what carries the
        // messages over to the dialog. The login has to come before the two sends.
        TMarletSMSBroker broker;
        broker.ApiID = FAccount.ApiID;
        broker.Username = FAccount.Username;
        broker.Password = FAccount.Password;
        broker.BaseUrl = FAccount.BaseUrl;
        broker.LogFileName = FAccount.LogFileName;
        broker.Authenticate();
        broker.SendMessage(QStringLiteral("+491701"), QStringLiteral("Müller, Anna"), QStringLiteral("Lehrer"),
                           QStringLiteral("Vertretung 3. Stunde"));
        broker.SendMessage(QStringLiteral("+491702"), QStringLiteral("Bert"), QStringLiteral("Lehrer"),
                           QStringLiteral("Ausfall"));
        broker.SaveMessages();
    }

    static bool WaitIdle(TSMSStatusDialog& ADialog)
    {
        // The refresh button is disabled during a pass, so its return marks the end. At most 500
        // waits of 10 ms, about 5 seconds, keep the event loop running; after that the result is
        // false.
        for (int i = 0; i < 500 && !ADialog.RefreshButton()->isEnabled(); ++i)
            QTest::qWait(10);
        return ADialog.RefreshButton()->isEnabled();
    }

    static QStringList StatusColumn(TSMSStatusDialog& ADialog)
    {
        QStringList texts;
        for (int i = 0; i < ADialog.ListView()->ItemCount(); ++i)
            texts << ADialog.ListView()->Item(i)->text(4);
        // Sorting makes the comparison independent of the order of the rows.
        texts.sort();
        return texts;
    }

    QTemporaryDir FDir;
    TSMSAccount FAccount;
};

TEST_F(fSMSStatusDialog, WithoutALogTheListIsEmptyAndThePassAsksNothing)
{
    {
        TSMSStatusDialog dialog;
        dialog.Start(FAccount);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("SMS Protokoll"));
        EXPECT_EQ(dialog.BalanceInfoLabel()->text(), QStringLiteral("Verfügbare Kreditpunkte: 12.5"));
        EXPECT_TRUE(WaitIdle(dialog));
        EXPECT_EQ(dialog.ListView()->ItemCount(), 0);
        // The dialog was not shown here, so isVisible would be false in any case; isVisibleTo
        // tells whether the label itself is hidden.
        EXPECT_FALSE(dialog.RefreshInfoLabel()->isVisibleTo(&dialog));
    }
    int queries = 0;
    for (const QJsonValue& r : inettest::PeerJson(FPeer->Port(), QStringLiteral("/_/requests")))
        queries += r.toObject().value(QStringLiteral("path")).toString().contains(QStringLiteral("querymsg")) ? 1 : 0;
    EXPECT_EQ(queries, 0);
}

TEST_F(fSMSStatusDialog, PendingMessagesGetTheirStatesInTheirRowsAndTheFile)
{
    SendTwo();
    {
        TSMSStatusDialog dialog;
        dialog.Start(FAccount);
        ASSERT_EQ(dialog.ListView()->ItemCount(), 2);
        const QStringList header{QStringLiteral("Telefonnummer"), QStringLiteral("Empfänger"), QStringLiteral("Typ"),
                                 QStringLiteral("Text"), QStringLiteral("Status"), QStringLiteral("Zeitstempel")};
        for (int i = 0; i < header.size(); ++i)
            EXPECT_EQ(dialog.ListView()->headerItem()->text(i), header[i]);
        EXPECT_TRUE(WaitIdle(dialog));
        EXPECT_EQ(StatusColumn(dialog),
                  (QStringList{QStringLiteral("An Gateway versendet"), QStringLiteral("An Gateway versendet")}));
        QTest::mouseClick(dialog.RefreshButton(), Qt::LeftButton);
        EXPECT_TRUE(WaitIdle(dialog));
        // Start has run the first pass by itself and the click runs the second, in which the
        // gateway reports both messages as delivered.
        EXPECT_EQ(StatusColumn(dialog), (QStringList{QStringLiteral("Empfänger hat Mitteilung erhalten"),
                                                     QStringLiteral("Empfänger hat Mitteilung erhalten")}));
        const QTreeWidgetItem* row = dialog.ListView()->Item(0);
        // Both numbers begin with this prefix, so the check holds whichever message stands in the
        // first row.
        EXPECT_TRUE(row->text(0).startsWith(QStringLiteral("+49170")));
        EXPECT_EQ(row->text(2), QStringLiteral("Lehrer"));
    }
    // Closing wrote the states back.
    TMarletSMSBroker back;
    back.LogFileName = FAccount.LogFileName;
    back.LoadMessages();
    TMarletSMSMessageList* list = back.LockMessages();
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ(list->GetItem(0)->StatusCode, QStringLiteral("004"));
    EXPECT_EQ(list->GetItem(1)->StatusCode, QStringLiteral("004"));
    back.UnlockMessages();
}

TEST_F(fSMSStatusDialog, TheDialogStaysResponsiveDuringASlowPassAndThePictureStopsIt)
{
    SendTwo();
    TSMSStatusDialog dialog;
    dialog.show();
    dialog.Start(FAccount);
    inettest::PeerGet(FPeer->Port(), QStringLiteral("/_/mode?slow=2"), true);
    QTest::mouseClick(dialog.RefreshButton(), Qt::LeftButton);
    // Timers fire while the pass waits on the gateway.
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(20);
    QTest::qWait(300);
    // In 300 ms a 20 ms timer can fire about 15 times. Asking for 8 leaves room for a busy machine
    // but still fails if the pass blocks the event loop.
    EXPECT_GE(ticks, 8);
    EXPECT_FALSE(dialog.RefreshButton()->isEnabled());
    EXPECT_TRUE(dialog.RefreshInfoLabel()->isVisible());
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(dialog.GroupBoxImage(), Qt::LeftButton);
    // The time covers the whole handling of the click. The button and the broker are checked
    // straight afterwards without another wait, so the pass must have ended by the time the click
    // returns.
    EXPECT_LT(clock.elapsed(), 1500);
    EXPECT_TRUE(dialog.RefreshButton()->isEnabled());
    EXPECT_FALSE(dialog.SMSBroker()->IsStatusQueryRunning());
}

TEST_F(fSMSStatusDialog, ABalanceErrorLeavesTheListFilledAndNoPassRunning)
{
    SendTwo();
    // Changed only after SendTwo, which needs the right password for its own login.
    FAccount.Password = QStringLiteral("falsch");
    TSMSStatusDialog dialog;
    try {
        dialog.Start(FAccount);
        FAIL() << "the balance came without a login";
    } catch (const EMarletException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("001, Authentication failed"));
    }
    // Two rows after the exception show that the log was loaded before the balance request failed.
    EXPECT_EQ(dialog.ListView()->ItemCount(), 2);
    EXPECT_TRUE(dialog.RefreshButton()->isEnabled());
    EXPECT_FALSE(dialog.SMSBroker()->IsStatusQueryRunning());
}

} // namespace tfSMSStatusDialog_
