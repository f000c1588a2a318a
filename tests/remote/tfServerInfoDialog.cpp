/*
 * Runs the server information dialog against a plan server started inside the test process. The
 * fixture stacks a TCP channel, a client and a service proxy, and Fill pulls its data through that
 * chain after Login. The login data is global state, so the fixture saves its server name and port
 * and puts them back afterwards.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QTreeWidget>

#include "remote/MarletRemoteClient.h"
#include "remote/MarletRemoteServerInfo.h"
#include "remote/MarletRemoteServerInfoServiceProxy.h"
#include "remote/MarletRemoteUtils.h"
#include "remote/MarletTCPRemoteChannel.h"
#include "remote/fServerInfoDialog.h"
#include "remote/uLoginData.h"
#include "tools/TestPlanServer.h"

namespace tfServerInfoDialog_ {

struct ServerInfoFixture : ::testing::Test
{
    void SetUp() override
    {
        Server.ReadTimeout = 3000;
        Server.ServerVersion = QStringLiteral("6.0 (Prüfserver)");
        Server.Start();
        Channel.SetRemoteHost(QStringLiteral("127.0.0.1"));
        // The port is asked of the server after Start, so the tests depend on no fixed number.
        Channel.SetRemotePort(Server.Port());
        Channel.Deadline = 3000;
        Client.SetVersion(QStringLiteral("6.0.173"));
        Client.SetUserName(QStringLiteral("anna"));
        Client.SetPassword(QStringLiteral("x"));
        InitializeLoginData();
        SavedName = LoginData()->ServerName();
        SavedPort = LoginData()->ServerPort();
    }
    void TearDown() override
    {
        LoginData()->SetServerName(SavedName);
        LoginData()->SetServerPort(SavedPort);
    }

    // Declaration order matters: Client takes the address of Channel and Service that of Client,
    // and destruction runs backwards, so a user goes before what it points to.
    platform::TTestPlanServer Server;
    TMarletTCPRemoteChannel Channel;
    TMarletRemoteClient Client{&Channel};
    TMarletRemoteServerInfoServiceProxy Service{&Client};
    QString SavedName;
    uint16_t SavedPort = 0;
};

} // namespace tfServerInfoDialog_

using fServerInfoDialog = tfServerInfoDialog_::ServerInfoFixture;

TEST_F(fServerInfoDialog, ShowsTheConnectionTheServerAndItsSessions)
{
    // The connection line shows the login data's server name and port,
    // also when the channel reached the server otherwise.
    LoginData()->SetServerName(QStringLiteral("Schulserver"));
    LoginData()->SetServerPort(8100);
    Client.Login();
    std::unique_ptr<TServerInfoDialog> dialog(TMarletForm::CreateForm<TServerInfoDialog>());
    dialog->Fill(&Service);
    EXPECT_EQ(dialog->ConnectionLabel()->text(), QStringLiteral("Schulserver auf Port 8100"));
    EXPECT_EQ(dialog->ServerVersionLabel()->text(), QStringLiteral("6.0 (Prüfserver)"));
    EXPECT_FALSE(dialog->WindowsVersionLabel()->text().isEmpty());
    EXPECT_FALSE(dialog->ServerTimeStampLabel()->text().isEmpty());
    // Stops the test unless there is a row, because topLevelItem gives null for an index out of
    // range and row is dereferenced below.
    ASSERT_EQ(dialog->SessionListView()->topLevelItemCount(), 1);
    const QTreeWidgetItem* row = dialog->SessionListView()->topLevelItem(0);
    EXPECT_EQ(row->text(0), QStringLiteral("anna"));
    EXPECT_FALSE(row->text(1).isEmpty());
    EXPECT_EQ(dialog->SessionListView()->headerItem()->text(2), QStringLiteral("Letzter Zugriff"));

    // A server that sends no time stamp and no sessions: both stay empty.
    Server.SetRequestHandler([](TMarletRemoteRequest& Request, TMarletRemoteResponse& Response) {
        if (Request.ID() == 1)
            Response.ParamsQueue()->PushObject(new TMarletRemoteServerInfo(), true);
        else
            Response.ParamsQueue()->PushObject(new TMarletRemoteSessionInfoList(), true);
    });
    // Fills the same dialog again, so the row of the first Fill has to disappear: the count goes
    // from 1 to 0.
    dialog->Fill(&Service);
    EXPECT_EQ(dialog->ServerTimeStampLabel()->text(), QString());
    EXPECT_EQ(dialog->SessionListView()->topLevelItemCount(), 0);
}

TEST_F(fServerInfoDialog, AFailedRequestPassesOn)
{
    Client.Login();
    // Scripted after Login, so the login gets its normal answer and the error meets the request
    // that Fill sends.
    Server.ScriptResponseError(5, QStringLiteral("Nicht verfügbar"));
    std::unique_ptr<TServerInfoDialog> dialog(TMarletForm::CreateForm<TServerInfoDialog>());
    EXPECT_THROW(dialog->Fill(&Service), EMarletRemoteServerInfoError);
}
