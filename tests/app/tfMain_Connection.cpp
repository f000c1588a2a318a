#include <gtest/gtest.h>

#include "app/fEigenschaftenDialog.h"
#include "app/fMain.h"
#include "app/fServerPasswordDialog.h"
#include "app/fWelcomeView.h"
#include "controls/MarletCommands.h"
#include "controls/MarletPanels.h"
#include "remote/fChangePasswordDialog.h"
#include "remote/fConnectToServerDialog.h"
#include "remote/fManageServerDialog.h"
#include "remote/fServerFileOpenDialog.h"
#include "support/ScopedTesmarPaths.h"
#include "views/fOndoMainView.h"
#include "views/fRaumbuchungDialog.h"
#include "plan/uPlandaten_Aenderungen.h"
#include "foundation/MarletDateTime.h"
#include "views/fStundenplanView.h"
#include "remote/fServerInfoDialog.h"
#include "app/uStorageModule.h"
#include "foundation/MarletDataObjects.h"
#include "foundation/MarletGuid.h"
#include "foundation/MarletMsgBox.h"
#include "plan/uPlandaten.h"
#include "platform/Registry.h"
#include "remote/MarletRemoteClient.h"
#include "remote/MarletRemoteStorageServiceProxy.h"
#include "remote/MarletRemoteUserWorkspace.h"
#include "remote/MarletTCPRemoteChannel.h"
#include "remote/uLoginData.h"
#include "remote/uNetwork.h"
#include "remote/uRemoteClient.h"
#include "tools/TestPlanServer.h"
#include "tools/TestPlanStorage.h"
#include "tests/remote/RemotePlanSupport.h"
#include "tests/remote/RemoteStallingPeer.h"
#include "tests/peers/LoopbackPeers.h"
#include "views/uImagesModule.h"
#include "views/uOptions.h"
#include "tests/app/ConnectedShellSupport.h"
#include "tests/app/ShellTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QTreeWidget>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QProgressDialog>
#include <QTimer>
#include <QPushButton>
#include <QComboBox>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

namespace tfMain_Connection_ {

QString ConnRoomOf(const TZETPlan* APlan)
{
    if (APlan->Veranstaltungen()->Count() == 0)
        return QString();
    const TZETTermin* appointment = APlan->Veranstaltungen()->GetItem(0)->Termine()->GetItem(0);
    return appointment->Raeume()->Count() == 1 ? appointment->Raeume()->GetItem(0)->Kuerzel() : QString();
}

void ConnMoveRoom(TZETPlan* APlan, const QString& AFrom, const QString& ATo)
{
    TZETTermin* appointment = APlan->Veranstaltungen()->GetItem(0)->Termine()->GetItem(0);
    appointment->Raeume()->Remove(APlan->Raeume()->Find(AFrom));
    appointment->Raeume()->Add(APlan->Raeume()->Find(ATo));
}

// Another client of the same server, with its own plan.
struct TConnOtherClient
{
    TConnOtherClient(uint16_t APort, const TMarletGuid& AnID)
    {
        Channel.SetRemoteHost(QStringLiteral("127.0.0.1"));
        Channel.SetRemotePort(APort);
        Channel.Deadline = 3000;
        Client.SetVersion(QStringLiteral("6.0.173"));
        Client.SetUserName(QStringLiteral("bert"));
        Client.SetPassword(QStringLiteral("Bert-Kennwort1"));
        Client.Login();
        Proxy.Load(AnID, QStringLiteral("Plan"));
    }
    TMarletRemoteStorageSynchronizeResult Sync()
    {
        QString message;
        return Proxy.Synchronize(message);
    }
    TMarletTCPRemoteChannel Channel;
    TMarletRemoteClient Client{&Channel};
    TMarletDataPtr<TZETPlan> Plan{NewDataObject<TZETPlan>()};
    TMarletRemoteStorageServiceProxy Proxy{&Client, Plan.get()};
};

// A test plan server with the users "anna" and "bert" and one plan
// document on which the login profile grants the login right; the login
// data names the server by address and the document as the last one, the
// options ask for the server start with anna's credentials.
struct TConnFixture : ::testing::Test
{
    void SetUp() override
    {
        platform::SetRegistryFolder(platform::RegistryScope::CurrentUser, Dir.filePath(QStringLiteral("reg")));
        platform::SetMessageBoxPresenter(&Boxes);
        LoadOptions(Dir.filePath(QStringLiteral("TesmarOndo.opt")));
        TTesmarOptions* options = GetOptions();
        options->SetStartFileMode(TTesmarStartFileMode::spmServer);
        options->SetServerUserName(QStringLiteral("anna"));
        options->SetServerUserPassword(QStringLiteral("Anna-Kennwort1"));
        options->SetReload(true);
        options->SetReloadEvery(1);
        options->SetConfirmServerDisconnect(false);
        Storage.AddDocument(PlanID, remotetest::TwoRoomPlanImage());
        Server.ReadTimeout = 3000;
        Server.SetStorage(&PlanStorage());
        Server.AddUser(QStringLiteral("anna"), QStringLiteral("Anna-Kennwort1"));
        Server.AddUser(QStringLiteral("bert"), QStringLiteral("Bert-Kennwort1"));
        SetProfile(PlanID, 2);
        Server.Start();
        ModuleStorage = std::make_unique<TStorageModule>();
        shelltest::PointClientAt(Server.Port(), PlanID, QStringLiteral("Plan"), 3000, Dir.filePath(QStringLiteral("unsent")));
    }
    void TearDown() override
    {
        delete Form;
        ModuleStorage.reset();
        shelltest::ResetClient();
        Network()->Servers()->Clear();
        platform::SetMessageBoxPresenter(nullptr);
        TMainForm::UnsentChangesFolder.clear();
        platform::SetRegistryFolder(platform::RegistryScope::CurrentUser, QString());
        GetPlan()->Clear();
        GetPlan()->SetFileName(QString());
    }
    platform::TTestPlanStorage& PlanStorage() { return Storage; }
    // The profile every login gets: the login right at a level on a document.
    void SetProfile(const TMarletGuid& AnID, int32_t ALevel)
    {
        TMarletRemoteUserWorkspace profile;
        profile.SetUserName(QStringLiteral("anna"));
        auto* document = new TMarletRemoteUserWorkspaceDocument();
        document->SetID(AnID);
        document->Permissions()->Add(new TMarletRemoteUserWorkspacePermission(QStringLiteral("TesmarOndo.Login"), ALevel));
        profile.FileSpace()->Documents()->Add(document);
        Server.SetLoginProfile(&profile);
    }
    TMainForm* Start()
    {
        Form = TMainForm::CreateForm<TMainForm>();
        Form->show();
        return Form;
    }

    QTemporaryDir Dir;
    shelltest::TBoxRecorder Boxes;
    TMarletGuid PlanID = TMarletGuid::NewGuid();
    platform::TTestPlanStorage Storage{[] { return static_cast<TMarletDataStorage*>(NewDataObject<TZETPlan>()); }};
    platform::TTestPlanServer Server;
    std::unique_ptr<TStorageModule> ModuleStorage;
    TImagesModule Images;
    TMainForm* Form = nullptr;
};

} // namespace tfMain_Connection_

using fMainConnection = tfMain_Connection_::TConnFixture;
using tfMain_Connection_::ConnMoveRoom;
using tfMain_Connection_::ConnRoomOf;
using tfMain_Connection_::TConnOtherClient;

TEST_F(fMainConnection, ConnectedStartStaysInSyncAndKeepsThePlanWhenTheServerGoes)
{
    Start();
    ASSERT_TRUE(Boxes.Texts.isEmpty()) << Boxes.Texts.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(Form->Connected());
    EXPECT_EQ(ConnRoomOf(GetPlan()), QStringLiteral("R1"));
    EXPECT_TRUE(Form->LoadTimer()->isActive());
    EXPECT_EQ(Form->LoadTimer()->interval(), 60000);
    EXPECT_EQ(Form->StatusText(2), QStringLiteral("Online (angemeldet als anna)"));
    EXPECT_EQ(Form->StatusImage(2), 2);
    EXPECT_EQ(Form->StatusPicture(2), Images.ImageListSmall()->at(2));
    EXPECT_TRUE(Form->windowTitle().contains(QStringLiteral("\"Plan\" auf \"127.0.0.1\"")));
    // Changes the client logs carry the login name.
    EXPECT_EQ(GetPlan()->ChangeLog()->UserName(), QStringLiteral("anna"));

    // A room change on the other client arrives by the load timer.
    TConnOtherClient other(Server.Port(), PlanID);
    ConnMoveRoom(other.Plan.get(), QStringLiteral("R1"), QStringLiteral("R2"));
    ASSERT_EQ(other.Sync(), TMarletRemoteStorageSynchronizeResult::ssrNoNewData);
    Form->LoadTimer()->setInterval(20);
    EXPECT_TRUE(QTest::qWaitFor([] { return ConnRoomOf(GetPlan()) == QStringLiteral("R2"); }, 5000));
    EXPECT_TRUE(GetPlan()->ChangeLog()->IsEmpty()); // the playback is not logged again

    // A local change goes up with the posted update and reaches the other.
    Form->LoadTimer()->stop();
    ConnMoveRoom(GetPlan(), QStringLiteral("R2"), QStringLiteral("R1"));
    Form->PostUpdateContent(nullptr);
    QApplication::processEvents();
    EXPECT_TRUE(GetPlan()->ChangeLog()->IsEmpty());
    EXPECT_EQ(other.Sync(), TMarletRemoteStorageSynchronizeResult::ssrNewData);
    EXPECT_EQ(ConnRoomOf(other.Plan.get()), QStringLiteral("R1"));

    // The server goes: the plan stays, the status bar says so, no box.
    Server.Stop();
    ConnMoveRoom(GetPlan(), QStringLiteral("R1"), QStringLiteral("R2"));
    EXPECT_FALSE(Form->DoSynchronize(nullptr));
    EXPECT_TRUE(Form->ConnectionLost());
    EXPECT_TRUE(Form->Connected());
    EXPECT_EQ(ConnRoomOf(GetPlan()), QStringLiteral("R2"));
    EXPECT_FALSE(GetPlan()->ChangeLog()->IsEmpty()); // the edit waits
    EXPECT_EQ(Form->StatusText(2), QStringLiteral("Verbindung zum Server verloren"));
    EXPECT_EQ(Form->StatusImage(2), 3);
    EXPECT_EQ(Form->StatusPicture(2), Images.ImageListSmall()->at(3));
    EXPECT_TRUE(Boxes.Texts.isEmpty());
}

TEST_F(fMainConnection, ThePropertiesOfAServerPlanNameItsDocumentAndHost)
{
    Start();
    ASSERT_TRUE(Form->Connected()) << Boxes.Texts.join(QLatin1Char('\n')).toStdString();
    QStringList rows;
    for (const TEigenschaftZeile& row : GetAllgemeinZeilen(GetPlan()))
        rows << row.Caption + QLatin1Char(' ') + row.Wert;
    const QString text = rows.join(QLatin1Char('\n'));
    EXPECT_TRUE(rows.contains(QStringLiteral("Dateiname: Plan"))) << text.toStdString();
    EXPECT_TRUE(rows.contains(QStringLiteral("Datei GUID: ") + PlanID.ToString())) << text.toStdString();
    EXPECT_TRUE(rows.contains(QStringLiteral("Host: 127.0.0.1"))) << text.toStdString();
    EXPECT_TRUE(rows.contains(QStringLiteral("ETag: ") + QString::number(GetPlan()->FileVersion())))
        << text.toStdString();
}

TEST_F(fMainConnection, ClosingSendsTheLastEditThenDisconnects)
{
    Start();
    ASSERT_TRUE(Form->Connected()) << Boxes.Texts.join(QLatin1Char('\n')).toStdString();
    TConnOtherClient other(Server.Port(), PlanID);
    ConnMoveRoom(GetPlan(), QStringLiteral("R1"), QStringLiteral("R2"));
    EXPECT_TRUE(Form->close());
    EXPECT_FALSE(Form->Connected());
    EXPECT_FALSE(RemoteClient()->Connected());
    EXPECT_EQ(GetPlan()->Raeume()->Count(), 0); // closed on the server side too
    EXPECT_EQ(other.Sync(), TMarletRemoteStorageSynchronizeResult::ssrNewData);
    EXPECT_EQ(ConnRoomOf(other.Plan.get()), QStringLiteral("R2"));
}

TEST_F(fMainConnection, AFailedAutomaticLoginShowsOneBoxAndStartsOffline)
{
    struct TCase
    {
        const char* What;
        const char* Password;
        int32_t Level;
        bool OtherDocument;
        const char* Caption;
        const char* Text;
    };
    const std::vector<TCase> cases = {
        {"wrong password", "falsch", 2, false, "Tesmar SERVER Login", ""},
        {"login right too low", "Anna-Kennwort1", 1, false, "Tesmar-Rechtesystem",
         "Sie haben keine Berechtigung diese Funktion auszuführen."},
        {"document not on the server", "Anna-Kennwort1", 2, true, "Tesmar",
         "Die ausgewählte Datei existiert nicht auf dem Server."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        Boxes.Captions.clear();
        Boxes.Texts.clear();
        const TMarletGuid missing = TMarletGuid::NewGuid();
        SetProfile(c.OtherDocument ? missing : PlanID, c.Level);
        LoginData()->SetPlanFileID(c.OtherDocument ? missing : PlanID);
        GetOptions()->SetServerUserPassword(QString::fromUtf8(c.Password));
        Start();
        ASSERT_EQ(Boxes.Captions, QStringList{QString::fromUtf8(c.Caption)});
        EXPECT_TRUE(Boxes.Texts.front().startsWith(QString::fromUtf8(c.Text)));
        EXPECT_FALSE(Form->Connected());
        EXPECT_FALSE(RemoteClient()->Connected()); // logged off again
        EXPECT_EQ(Form->StatusText(2), QStringLiteral("Offline"));
        delete Form;
        Form = nullptr;
    }
}

TEST_F(fMainConnection, AServerOfTheListWithItsSpecificStartDocument)
{
    // The login data names a list entry; its address, port and start
    // document are used, not the login data's last document.
    auto* server = NewDataObject<TZETServer>(Network()->Servers());
    Network()->Servers()->Add(server);
    server->SetName(QStringLiteral("Schulserver"));
    server->SetAddress(QStringLiteral("127.0.0.1"));
    server->SetPort(Server.Port());
    server->SetStartDocumentStrategy(TZETServerStartDocumentStrategy::sdsSpecificDocument);
    server->SetStartDocumentID(PlanID);
    server->SetStartDocumentName(QStringLiteral("Stundenplan"));
    LoginData()->SetServerName(QStringLiteral("Schulserver"));
    LoginData()->SetServerPort(1);
    LoginData()->SetPlanFileID(TMarletGuid::NewGuid());
    Start();
    ASSERT_TRUE(Form->Connected()) << Boxes.Texts.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(TMarletGuid(Form->RemoteStorage()->FileID()), PlanID);
    EXPECT_TRUE(Form->windowTitle().contains(QStringLiteral("\"Stundenplan\" auf \"Schulserver\"")));
}

namespace tfMain_Connection_ {

TZETRaum* ConnRoom(const TZETPlan* APlan, const QString& ACode)
{
    return static_cast<TZETRaum*>(APlan->Raeume()->Find(ACode));
}

} // namespace tfMain_Connection_

// A conflict or a lost log reloads the document, and the changes not sent
// yet are played back onto it: those that still fit go out with the next
// round, those that another user's change overtook are named.
TEST_F(fMainConnection, AConflictOrALostLogReloadsAndKeepsTheUnsentChanges)
{
    using tfMain_Connection_::ConnRoom;
    Start();
    ASSERT_TRUE(Form->Connected());
    TConnOtherClient other(Server.Port(), PlanID);
    auto boxes = [&](const QStringList& AStarts) {
        ASSERT_EQ(Boxes.Texts.size(), AStarts.size()) << Boxes.Texts.join(u'\n').toStdString();
        for (qsizetype i = 0; i < AStarts.size(); ++i)
            EXPECT_TRUE(Boxes.Texts[i].startsWith(AStarts[i])) << Boxes.Texts[i].toStdString();
        EXPECT_TRUE(Form->Connected());
        EXPECT_FALSE(Form->ConnectionLost());
        Boxes.Captions.clear();
        Boxes.Texts.clear();
    };
    // Both rename R2; this client also renames R1. Its R2 is refused and
    // named, its R1 survives the reload and reaches the other.
    ConnRoom(other.Plan.get(), QStringLiteral("R2"))->SetBezeichnung(QStringLiteral("Zwei"));
    ASSERT_EQ(other.Sync(), TMarletRemoteStorageSynchronizeResult::ssrNoNewData);
    ConnRoom(GetPlan(), QStringLiteral("R2"))->SetBezeichnung(QStringLiteral("Drei"));
    ConnRoom(GetPlan(), QStringLiteral("R1"))->SetBezeichnung(QStringLiteral("Eins"));
    // A tick while the box is up does not start a second round.
    bool nested = true;
    Boxes.WhileShown = [&] { nested = Form->DoSynchronize(nullptr); };
    EXPECT_TRUE(Form->DoSynchronize(nullptr));
    EXPECT_FALSE(nested);
    Boxes.WhileShown = nullptr;
    boxes({QStringLiteral("Der Tesmar SERVER hat die Synchronisation mit folgender Meldung abgebrochen: \""),
           QStringLiteral("Folgende Ihrer Änderungen konnten nicht übernommen werden")});
    EXPECT_EQ(ConnRoom(GetPlan(), QStringLiteral("R2"))->Bezeichnung(), QStringLiteral("Zwei"));
    EXPECT_EQ(ConnRoom(GetPlan(), QStringLiteral("R1"))->Bezeichnung(), QStringLiteral("Eins"));
    EXPECT_FALSE(Form->DoSynchronize(nullptr));
    EXPECT_TRUE(GetPlan()->ChangeLog()->IsEmpty());
    EXPECT_EQ(other.Sync(), TMarletRemoteStorageSynchronizeResult::ssrNewData);
    EXPECT_EQ(ConnRoom(other.Plan.get(), QStringLiteral("R1"))->Bezeichnung(), QStringLiteral("Eins"));

    // A server that forgot the change logs: the same reload, nothing lost.
    ConnMoveRoom(GetPlan(), QStringLiteral("R1"), QStringLiteral("R2"));
    Storage.ForgetChangeLogs(PlanID);
    EXPECT_TRUE(Form->DoSynchronize(nullptr));
    boxes({QStringLiteral("Die Verbindung zum Tesmar SERVER ist nicht mehr synchron.")});
    EXPECT_EQ(ConnRoomOf(GetPlan()), QStringLiteral("R2"));
    EXPECT_FALSE(Form->DoSynchronize(nullptr));
    other.Proxy.Load();
    EXPECT_EQ(ConnRoomOf(other.Plan.get()), QStringLiteral("R2"));
}

// The server takes a change, but its answer is lost: the change goes again
// with a later one and meets itself there. The reload that follows keeps
// the later change, and both arrive.
TEST_F(fMainConnection, ALostAnswerCostsNoLaterEdit)
{
    using tfMain_Connection_::ConnRoom;
    Start();
    ASSERT_TRUE(Form->Connected());
    ConnRoom(GetPlan(), QStringLiteral("R1"))->SetBezeichnung(QStringLiteral("Eins"));
    Server.ScriptLostAnswer();
    EXPECT_FALSE(Form->DoSynchronize(nullptr));
    EXPECT_TRUE(Form->ConnectionLost());
    ConnRoom(GetPlan(), QStringLiteral("R2"))->SetBezeichnung(QStringLiteral("Zwei"));
    Form->DoSynchronize(nullptr);
    EXPECT_EQ(Boxes.Texts.filter(QStringLiteral("nicht übernommen")), QStringList()) << "nothing was overtaken";
    EXPECT_EQ(ConnRoom(GetPlan(), QStringLiteral("R2"))->Bezeichnung(), QStringLiteral("Zwei"));
    Form->DoSynchronize(nullptr);
    EXPECT_TRUE(GetPlan()->ChangeLog()->IsEmpty());
    TConnOtherClient other(Server.Port(), PlanID);
    EXPECT_EQ(ConnRoom(other.Plan.get(), QStringLiteral("R1"))->Bezeichnung(), QStringLiteral("Eins"));
    EXPECT_EQ(ConnRoom(other.Plan.get(), QStringLiteral("R2"))->Bezeichnung(), QStringLiteral("Zwei"));
}

// A document the server no longer has: the user is told, the client goes
// offline instead of showing a stale plan as current, and the unsent
// changes are kept for the document.
TEST_F(fMainConnection, ADocumentGoneFromTheServerIsSaidAndTheClientGoesOffline)
{
    Start();
    ASSERT_TRUE(Form->Connected());
    ConnMoveRoom(GetPlan(), QStringLiteral("R1"), QStringLiteral("R2"));
    Server.ScriptResponseError(MarletRemoteStorageError::DocumentNotFound, QStringLiteral("weg"));
    EXPECT_TRUE(Form->DoSynchronize(nullptr));
    ASSERT_EQ(Boxes.Texts.size(), 1);
    EXPECT_TRUE(Boxes.Texts[0].startsWith(QStringLiteral("Das Dokument \"Plan\" gibt es auf dem Tesmar SERVER nicht mehr.")))
        << Boxes.Texts[0].toStdString();
    EXPECT_TRUE(Boxes.Texts[0].contains(QStringLiteral("aufbewahrt")));
    EXPECT_FALSE(Form->Connected());
    EXPECT_EQ(Form->StatusText(2), QStringLiteral("Offline"));
    EXPECT_FALSE(Form->LoadTimer()->isActive() && Form->Connected());
    EXPECT_TRUE(QFile::exists(TMainForm::UnsentChangesFile(PlanID)));
}

// Closing while changes are unsent asks (in German), may try again, and
// when the user closes anyway keeps them: the next connection to the
// document sends them.
TEST_F(fMainConnection, ClosingWithUnsentChangesAsksAndKeepsThemForTheNextConnection)
{
    Start();
    ASSERT_TRUE(Form->Connected());
    const uint16_t port = Server.Port();
    ConnMoveRoom(GetPlan(), QStringLiteral("R1"), QStringLiteral("R2"));
    Server.Stop();
    Boxes.Answers = {QMessageBox::Retry, QMessageBox::Abort};
    EXPECT_FALSE(Form->CanCloseFile());
    ASSERT_EQ(Boxes.Texts.size(), 2);
    EXPECT_TRUE(Boxes.Texts[0].startsWith(QStringLiteral("Einige Ihrer Änderungen sind noch nicht beim Tesmar SERVER")));
    EXPECT_TRUE(Boxes.LastButtonTexts.contains(qMakePair(QMessageBox::Ignore, QStringLiteral("Trotzdem schließen"))));
    EXPECT_TRUE(Boxes.LastButtonTexts.contains(qMakePair(QMessageBox::Retry, QStringLiteral("Erneut versuchen"))));
    EXPECT_TRUE(Form->Connected()) << "cancelled: the document stays open";

    Boxes.Answers = {QMessageBox::Ignore};
    EXPECT_TRUE(Form->CanCloseFile());
    EXPECT_FALSE(Form->Connected());
    EXPECT_TRUE(QFile::exists(TMainForm::UnsentChangesFile(PlanID)));
    delete Form;
    Form = nullptr;

    // The server is back: the next start sends the kept changes.
    Server.RequestedPort = port;
    Server.Start();
    Boxes.Texts.clear();
    Start();
    ASSERT_TRUE(Form->Connected()) << Boxes.Texts.join(u'\n').toStdString();
    EXPECT_TRUE(shelltest::WaitForPendingSteps());
    EXPECT_TRUE(QTest::qWaitFor([] { return GetPlan()->ChangeLog()->IsEmpty(); }, 5000));
    EXPECT_FALSE(QFile::exists(TMainForm::UnsentChangesFile(PlanID)));
    TConnOtherClient other(Server.Port(), PlanID);
    EXPECT_EQ(ConnRoomOf(other.Plan.get()), QStringLiteral("R2"));
}

// A server that accepts and then says nothing: the window keeps answering
// (timers run), the status bar says what it waits for, a modal box offers to
// cancel, and cancelling keeps the changes for the next round.
TEST_F(fMainConnection, AStalledServerKeepsTheWindowAnsweringAndCanBeCancelled)
{
    Start();
    ASSERT_TRUE(Form->Connected());
    ConnMoveRoom(GetPlan(), QStringLiteral("R1"), QStringLiteral("R2"));
    remotetest::TStallingPeer peer;
    RemoteChannel()->SetRemotePort(peer.Port());
    TMainForm::RemoteCancelDelay = 300;
    QString during;
    bool cancelled = false;
    QTimer::singleShot(100, Form, [&] { during = Form->StatusText(2); });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, Form, [&] {
        if (auto* box = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget())) {
            cancelled = true;
            box->cancel();
        }
    });
    poll.start(50);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(Form->DoSynchronize(nullptr));
    poll.stop();
    TMainForm::RemoteCancelDelay = 1500;
    RemoteChannel()->SetRemotePort(Server.Port());
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(during, QStringLiteral("Abgleich mit dem Tesmar SERVER läuft …"));
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(Form->ConnectionLost());
    EXPECT_EQ(Form->StatusText(2), QStringLiteral("Online (angemeldet als anna)"));
    EXPECT_FALSE(GetPlan()->ChangeLog()->IsEmpty());
    EXPECT_FALSE(Form->DoSynchronize(nullptr));
    EXPECT_TRUE(GetPlan()->ChangeLog()->IsEmpty());
}

TEST(fMainSwitches, TheValueFollowsOrIsAppendedAndTheNameIgnoresCase)
{
    struct TCase
    {
        QStringList Args;
        const char* Value;
    };
    const QString program = QStringLiteral("ondo");
    const std::vector<TCase> cases = {
        {{program, QStringLiteral("-UserName"), QStringLiteral("anna")}, "anna"},
        {{program, QStringLiteral("/username"), QStringLiteral("anna")}, "anna"},
        {{program, QStringLiteral("--USERNAME=anna")}, "anna"},
        {{program, QStringLiteral("-UserName:anna")}, "anna"},
        {{program, QStringLiteral("-UserNameanna")}, "anna"},
        {{program, QStringLiteral("plan.tesmar"), QStringLiteral("-Password"), QStringLiteral("x"),
          QStringLiteral("-UserName"), QStringLiteral("bert")},
         "bert"},
        {{program, QStringLiteral("UserName"), QStringLiteral("anna")}, ""}, // not a switch
        {{program, QStringLiteral("-UserName")}, ""},                         // no value
        {{program}, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Args.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(CommandLineSwitchValue(c.Args, QStringLiteral("UserName")), QString::fromLatin1(c.Value));
    }
}

TEST_F(fMainConnection, AUserNameWithoutPasswordAsksForItAndACancelStaysOffline)
{
    GetOptions()->SetServerUserPassword(QString());
    shelltest::WhenShown<TServerPasswordDialog>([](TServerPasswordDialog* ADialog) {
        EXPECT_FALSE(ADialog->OkButton()->isEnabled());
        QTest::keyClicks(ADialog->PasswordEdit(), QStringLiteral("Anna-Kennwort1"));
        QTest::keyClick(ADialog->PasswordEdit(), Qt::Key_Return);
    });
    Start();
    EXPECT_TRUE(shelltest::WaitForPendingSteps());
    EXPECT_TRUE(Form->Connected()) << Boxes.Texts.join(QLatin1Char('\n')).toStdString();
    delete Form;
    Form = nullptr;

    shelltest::WhenShown<TServerPasswordDialog>([](TServerPasswordDialog* ADialog) { ADialog->CancelButton()->click(); });
    Start();
    EXPECT_TRUE(shelltest::WaitForPendingSteps());
    EXPECT_FALSE(Form->Connected());
    EXPECT_TRUE(Boxes.Texts.isEmpty());
}

TEST_F(fMainConnection, TheServerCommandsWorkWhileConnected)
{
    Start();
    ASSERT_TRUE(Form->Connected());
    TCommandRegistry* commands = Form->Commands();
    for (const char* name : {"ServerSynchronizeCommand", "ServerInfoCommand", "ServerDisconnectCommand",
                             "ChangePasswordCommand"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(commands->Command(QString::fromLatin1(name))->isEnabled());
    }
    int sessions = -1;
    shelltest::WhenShown<TServerInfoDialog>([&](TServerInfoDialog* ADialog) {
        sessions = ADialog->SessionListView()->topLevelItemCount();
        ADialog->ExitButton()->click();
    });
    commands->Command(QStringLiteral("ServerInfoCommand"))->trigger();
    EXPECT_TRUE(shelltest::WaitForPendingSteps());
    EXPECT_EQ(sessions, 1);
    shelltest::WhenShown<TChangePasswordDialog>([](TChangePasswordDialog* ADialog) {
        EXPECT_EQ(ADialog->UserNameEdit()->text(), QStringLiteral("anna"));
        ADialog->CancelButton()->click();
    });
    commands->Command(QStringLiteral("ChangePasswordCommand"))->trigger();
    EXPECT_TRUE(shelltest::WaitForPendingSteps());

    commands->Command(QStringLiteral("ServerDisconnectCommand"))->trigger();
    EXPECT_FALSE(Form->Connected());
    EXPECT_FALSE(commands->Command(QStringLiteral("ServerDisconnectCommand"))->isEnabled());
    EXPECT_EQ(Form->StatusText(2), QStringLiteral("Offline"));
    // The server document closed, no plan is open: the welcome page stands in.
    QCoreApplication::processEvents();
    EXPECT_NE(dynamic_cast<TWelcomeViewForm*>(Form->FormContainer()->EmbeddedForm()), nullptr);
}

TEST_F(fMainConnection, StartedWithoutAPlanItConnectsThroughTheDialogsAndAWrongPasswordOpensNothing)
{
    // The dialogs save the login data: into the test's folder.
    const testsupport::TScopedTesmarPaths paths(Dir.path());
    TMainForm::OnExecuteConnectToServerDialog = [] { return ExecuteConnectToServerDialog(); };
    TMainForm::OnExecuteServerFileOpenDialog = ExecuteServerFileOpenDialog;
    TMainForm::OnExecuteManageServerDialog = [] { return ExecuteManageServerDialog(); };
    const auto restore = qScopeGuard([] {
        TMainForm::OnExecuteConnectToServerDialog = nullptr;
        TMainForm::OnExecuteServerFileOpenDialog = nullptr;
        TMainForm::OnExecuteManageServerDialog = nullptr;
    });
    // The example school's plan as a document of the server.
    const TMarletGuid schoolID = TMarletGuid::NewGuid();
    Storage.AddDocumentFile(schoolID, QStringLiteral(ONDO_TEST_DATA "/../../examples/Beispiel.tesmar"));
    TMarletRemoteUserWorkspace profile;
    profile.SetUserName(QStringLiteral("anna"));
    auto* document = new TMarletRemoteUserWorkspaceDocument();
    document->SetID(schoolID);
    document->SetName(QStringLiteral("Beispiel"));
    document->SetDescription(QStringLiteral("Stundenplan der Schule"));
    document->Permissions()->Add(new TMarletRemoteUserWorkspacePermission(QStringLiteral("TesmarOndo.Login"), 2));
    profile.FileSpace()->Documents()->Add(document);
    Server.SetLoginProfile(&profile);
    auto* server = NewDataObject<TZETServer>(Network()->Servers());
    Network()->Servers()->Add(server);
    server->SetName(QStringLiteral("Schulserver"));
    server->SetAddress(QStringLiteral("127.0.0.1"));
    server->SetPort(Server.Port());
    LoginData()->SetServerName(QStringLiteral("Schulserver"));
    LoginData()->SetPlanFileID(TMarletGuid());
    LoginData()->SetPlanFileName(QString());
    GetOptions()->SetStartFileMode(TTesmarStartFileMode::spmNone);
    Start();
    ASSERT_FALSE(Form->Connected());
    QAction* connectCommand = Form->Commands()->Command(QStringLiteral("ServerConnectCommand"));
    ASSERT_TRUE(connectCommand->isEnabled());
    // "Server verwalten" shows the server list.
    QAction* manageCommand = Form->Commands()->Command(QStringLiteral("ServerManageCommand"));
    ASSERT_TRUE(manageCommand->isEnabled());
    QStringList listed;
    shelltest::WhenShown<TManageServerDialog>([&](TManageServerDialog* ADialog) {
        for (int i = 0; i < ADialog->ServerList()->topLevelItemCount(); ++i)
            listed << ADialog->ServerList()->topLevelItem(i)->text(0);
        ADialog->CloseButton()->click();
    });
    manageCommand->trigger();
    EXPECT_TRUE(shelltest::WaitForPendingSteps());
    EXPECT_EQ(listed, QStringList{QStringLiteral("Schulserver")});

    const auto typeCredentials = [](const QString& APassword) {
        shelltest::WhenShown<TConnectToServerDialog>([APassword](TConnectToServerDialog* ADialog) {
            EXPECT_EQ(ADialog->ServerComboBox()->currentText(), QStringLiteral("Schulserver"));
            ADialog->UserNameEdit()->clear();
            QTest::keyClicks(ADialog->UserNameEdit(), QStringLiteral("anna"));
            QTest::keyClicks(ADialog->PasswordEdit(), APassword);
            QTest::keyClick(ADialog->PasswordEdit(), Qt::Key_Return);
        });
    };
    // A wrong password: the login error, the dialog again (cancelled), no
    // document, no file dialog.
    typeCredentials(QStringLiteral("falsch"));
    shelltest::WhenShown<TConnectToServerDialog>([](TConnectToServerDialog* ADialog) { ADialog->CancelButton()->click(); },
                                                 400);
    connectCommand->trigger();
    EXPECT_TRUE(shelltest::WaitForPendingSteps());
    ASSERT_EQ(Boxes.Texts.size(), 1);
    EXPECT_EQ(Boxes.Captions.front(), QStringLiteral("Tesmar SERVER Login"));
    EXPECT_TRUE(Boxes.Texts.front().startsWith(QStringLiteral("Login konnte nicht erfolgreich ausgeführt werden. "
                                                              "Möglicherweise ist der Benutzername oder das "
                                                              "Kennwort falsch.")))
        << Boxes.Texts.front().toStdString();
    EXPECT_FALSE(Form->Connected());
    EXPECT_EQ(GetPlan()->Raeume()->Count(), 0);

    // The right one: the server file dialog lists the document; OK opens it
    // and the timetable shows.
    Boxes.Texts.clear();
    typeCredentials(QStringLiteral("Anna-Kennwort1"));
    shelltest::WhenShown<TServerFileOpenDialog>(
        [](TServerFileOpenDialog* ADialog) {
            ASSERT_EQ(ADialog->FileList()->topLevelItemCount(), 1);
            EXPECT_EQ(ADialog->FileList()->topLevelItem(0)->text(0), QStringLiteral("Beispiel"));
            EXPECT_EQ(ADialog->FileList()->topLevelItem(0)->text(1), QStringLiteral("Stundenplan der Schule"));
            ADialog->OkButton()->click();
        },
        400);
    connectCommand->trigger();
    EXPECT_TRUE(shelltest::WaitForPendingSteps());
    EXPECT_TRUE(Boxes.Texts.isEmpty()) << Boxes.Texts.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(Form->Connected());
    EXPECT_EQ(Form->StatusText(2), QStringLiteral("Online (angemeldet als anna)"));
    EXPECT_EQ(LoginData()->PlanFileID(), schoolID);
    EXPECT_EQ(LoginData()->PlanFileName(), QStringLiteral("Beispiel"));
    ASSERT_GT(GetPlan()->Klassen()->Count(), 0);
    // As after opening a file, the user picks the timetable.
    QAction* timetableCommand = Form->Commands()->Command(QStringLiteral("NavBarItem_Stundenplan"));
    ASSERT_TRUE(timetableCommand->isEnabled());
    timetableCommand->trigger();
    ASSERT_NE(Form->EmbeddedOndoMainView(), nullptr);
    auto* timetable = dynamic_cast<TStundenplanViewForm*>(Form->EmbeddedOndoMainView()->EmbeddedScreen());
    ASSERT_NE(timetable, nullptr);
    EXPECT_EQ(timetable->Stammobjekt(), GetPlan()->Klassen()->GetItem(0));
}

// The server dies while a change is on its way, before taking it, and comes
// back without its sessions: the change stays on the screen meanwhile and
// arrives after the restart.
TEST_F(fMainConnection, AChangeTheServerDiedOnArrivesAfterItsRestart)
{
    Start();
    ASSERT_TRUE(Form->Connected());
    ConnMoveRoom(GetPlan(), QStringLiteral("R1"), QStringLiteral("R2"));
    Server.ScriptRawResponse(QByteArray(), true);
    Form->PostUpdateContent(nullptr);
    QApplication::processEvents();
    EXPECT_TRUE(Form->ConnectionLost());
    EXPECT_EQ(ConnRoomOf(GetPlan()), QStringLiteral("R2"));
    Server.DropSessions();
    Form->LoadTimer()->setInterval(20);
    Form->LoadTimer()->start();
    EXPECT_TRUE(QTest::qWaitFor([this] { return !Form->ConnectionLost() && GetPlan()->ChangeLog()->IsEmpty(); }, 5000));
    Form->LoadTimer()->stop();
    EXPECT_EQ(ConnRoomOf(GetPlan()), QStringLiteral("R2"));
    TConnOtherClient other(Server.Port(), PlanID);
    EXPECT_EQ(ConnRoomOf(other.Plan.get()), QStringLiteral("R2"));
}

namespace tfMain_Connection_ {

// The booking of the room with this title in a plan's change list.
const TZETZusatzunterricht* ConnBooking(const TZETPlan* APlan, const QString& ATitle)
{
    const TZETAenderungsliste* list = APlan->Aenderungen();
    for (int32_t i = 0; i < list->Count(); ++i)
        if (auto* booking = dynamic_cast<const TZETZusatzunterricht*>(list->GetItem(i)))
            if (booking->Information() == ATitle)
                return booking;
    return nullptr;
}

} // namespace tfMain_Connection_

// While an edit dialog is open, the load timer's rounds wait: a round that
// reloads the document (here the server lost its change logs) would free the
// booking the dialog is writing, and OK would write into nothing. After the
// dialog, the round runs and the whole booking arrives.
TEST_F(fMainConnection, TheLoadTimerWaitsWhileAnEditDialogIsOpenAndTheEditArrivesWhole)
{
    using tfMain_Connection_::ConnBooking;
    using tfMain_Connection_::ConnRoom;
    Start();
    ASSERT_TRUE(Form->Connected());
    Storage.ForgetChangeLogs(PlanID);
    Form->LoadTimer()->setInterval(20);
    Form->LoadTimer()->start();
    int reloads = -1;
    shelltest::WhenShown<TRaumbuchungDialog>([&](TRaumbuchungDialog* ADialog) {
        const qsizetype boxes = Boxes.Texts.size();
        // Several ticks of the load timer pass while the dialog is open.
        QTest::qWait(300);
        reloads = int(Boxes.Texts.size() - boxes);
        ADialog->InformationEdit()->setText(QStringLiteral("Elternabend"));
        ADialog->OKButton()->click();
    });
    TZETAenderung* booking = nullptr;
    const double monday = platform::EncodeDate(2026, 9, 14);
    EXPECT_TRUE(ExecuteRaumbuchungDialog(booking, true, ConnRoom(GetPlan(), QStringLiteral("R1")),
                                         monday + 8.0 / 24, monday + 9.5 / 24));
    EXPECT_TRUE(shelltest::WaitForPendingSteps());
    EXPECT_EQ(reloads, 0) << Boxes.Texts.join(u'\n').toStdString();
    // Now the round runs: the reload (said in its box) keeps the booking, and
    // the next round sends it.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !Boxes.Texts.isEmpty() && GetPlan()->ChangeLog()->IsEmpty(); }, 5000));
    Form->LoadTimer()->stop();
    EXPECT_EQ(Boxes.Texts.filter(QStringLiteral("nicht mehr synchron")).size(), 1) << Boxes.Texts.join(u'\n').toStdString();
    TConnOtherClient other(Server.Port(), PlanID);
    const TZETZusatzunterricht* arrived = ConnBooking(other.Plan.get(), QStringLiteral("Elternabend"));
    ASSERT_NE(arrived, nullptr) << "the booking did not arrive whole";
    EXPECT_EQ(arrived->Aenderungsstatus(), TZETAenderungsStatus::aePublished);
    EXPECT_DOUBLE_EQ(arrived->Start(), monday + 8.0 / 24);
    EXPECT_DOUBLE_EQ(arrived->Ende(), monday + 9.5 / 24);
}

// A proxy between client and server cuts the connection in the middle of a
// round: before the server has the whole request, or after the server took
// it but before its answer reached the client. Either way the edit stays, a
// fresh edit made meanwhile is not lost, and after the reconnect both
// arrive, each once.
TEST_F(fMainConnection, ACutInTheMiddleOfARoundLosesNoEditAndSendsNoneTwice)
{
    using tfMain_Connection_::ConnRoom;
    peers::LoopbackPeer proxy(QStringLiteral("cutting_proxy.py"),
                              {QStringLiteral("--target"), QString::number(Server.Port()), QStringLiteral("--lifetime"),
                               QStringLiteral("120")});
    ASSERT_TRUE(proxy.Started()) << proxy.Errors().toStdString();
    LoginData()->SetServerPort(proxy.Port());
    Start();
    ASSERT_TRUE(Form->Connected());
    // A request is longer than 40 bytes (command, session and the request
    // object); a round's answer starts with one status byte for the command
    // before the request is read.
    const char* rules[] = {"REQUEST 40", "ANSWER 1"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(rules[i]);
        const QString added = QStringLiteral("N%1").arg(i);
        const QString renamed = QStringLiteral("Eins-%1").arg(i);
        remotetest::AddCoded<TZETRaum>(GetPlan()->Raeume(), added);
        proxy.Send(rules[i]);
        ASSERT_TRUE(proxy.WaitForLine("ARMED"));
        EXPECT_FALSE(Form->DoSynchronize(nullptr));
        EXPECT_TRUE(proxy.WaitForLine("CUT"));
        EXPECT_TRUE(Form->ConnectionLost());
        const auto copiesOf = [&added](const TZETPlan* APlan) {
            int copies = 0;
            for (int32_t r = 0; r < APlan->Raeume()->Count(); ++r)
                copies += APlan->Raeume()->GetItem(r)->Kuerzel() == added ? 1 : 0;
            return copies;
        };
        // Cut before the answer, the server has the room already; cut in
        // the request, it has not.
        EXPECT_EQ(copiesOf(TConnOtherClient(Server.Port(), PlanID).Plan.get()), i);
        // The fresh edit, while the client counts itself cut off.
        ConnRoom(GetPlan(), QStringLiteral("R1"))->SetBezeichnung(renamed);
        // Rounds until everything went out (bounded).
        for (int round = 0; round < 5 && (!GetPlan()->ChangeLog()->IsEmpty() || Form->ConnectionLost()); ++round)
            Form->DoSynchronize(nullptr);
        EXPECT_TRUE(GetPlan()->ChangeLog()->IsEmpty());
        EXPECT_FALSE(Form->ConnectionLost());
        EXPECT_EQ(Boxes.Texts.filter(QStringLiteral("nicht übernommen")), QStringList()) << "nothing was overtaken";
        TConnOtherClient other(Server.Port(), PlanID);
        EXPECT_EQ(copiesOf(other.Plan.get()), 1) << "the room added before the cut";
        ASSERT_NE(ConnRoom(other.Plan.get(), QStringLiteral("R1")), nullptr);
        EXPECT_EQ(ConnRoom(other.Plan.get(), QStringLiteral("R1"))->Bezeichnung(), renamed);
        EXPECT_EQ(ConnRoom(GetPlan(), QStringLiteral("R1"))->Bezeichnung(), renamed);
        Boxes.Texts.clear();
    }
}
