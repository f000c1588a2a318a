// The rights of a connected user, with the test plan server as the peer: a
// user whom the server gives the login right only finds the editing
// commands disabled, and an edit forged past the user interface is refused
// by the server and reaches no other client.
#include <gtest/gtest.h>

#include "ConnectedShellSupport.h"
#include "ShellTestSupport.h"
#include "app/fMain.h"
#include "app/uStorageModule.h"
#include "controls/MarletCommands.h"
#include "foundation/MarletDataObjects.h"
#include "foundation/MarletDateTime.h"
#include "foundation/MarletMsgBox.h"
#include "plan/uPlandaten.h"
#include "platform/Registry.h"
#include "remote/MarletRemoteClient.h"
#include "remote/MarletRemoteStorageServiceProxy.h"
#include "remote/MarletRemoteWorkspace.h"
#include "remote/MarletTCPRemoteChannel.h"
#include "remote/uLoginData.h"
#include "remote/uRemoteClient.h"
#include "tests/remote/RemotePlanSupport.h"
#include "tools/TestPlanServer.h"
#include "views/fFehlzeitDialog.h"
#include "views/fRaumbuchungDialog.h"
#include "views/uImagesModule.h"
#include "views/uOptions.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace tfMain_Rights_ {

// The example plan as the one document of a workspace: "anna" may edit
// rooms, additional lessons and absences, "dora" may open the plan only.
struct TRightsFixture : ::testing::Test
{
    void SetUp() override
    {
        platform::SetRegistryFolder(platform::RegistryScope::CurrentUser, Dir.filePath(QStringLiteral("reg")));
        platform::SetMessageBoxPresenter(&Boxes);
        auto* workspace = NewDataObject<TMarletRemoteWorkspace>();
        workspace->SetRootFolder(Dir.path());
        auto* document = remotetest::AddNew<TMarletRemoteWorkspaceDocument>(workspace->FileSpace()->Documents());
        document->SetName(QStringLiteral("Beispiel"));
        document->SetFilePrefix(QStringLiteral("plan"));
        document->SetFileExtension(QStringLiteral("tesmar"));
        for (const char* name : {"anna", "dora"}) {
            auto* user = remotetest::AddNew<TMarletRemoteWorkspaceUser>(workspace->Users());
            user->SetName(QString::fromLatin1(name));
            user->SetPassword(QStringLiteral("Kennwort-") + QString::fromLatin1(name));
            auto* access = remotetest::AddNew<TMarletRemoteWorkspaceUserAccess>(document->UserAccess());
            access->SetUser(user);
            QStringList policies{QStringLiteral("TesmarOndo.Login")};
            if (user->Name() == QLatin1String("anna"))
                policies << QStringLiteral("TesmarOndo.EditRooms") << QStringLiteral("TesmarOndo.EditAdditionalLessons")
                         << QStringLiteral("TesmarOndo.EditAbsences");
            for (const QString& policy : policies) {
                auto* permission = remotetest::AddNew<TMarletRemoteWorkspacePermission>(access->Permissions());
                permission->SetPolicyName(policy);
                permission->SetValue(policy.endsWith(QLatin1String("Login")) ? 2 : 4);
            }
        }
        PlanID = document->ID();
        ASSERT_TRUE(QFile::copy(QStringLiteral(ONDO_TEST_DATA "/../../examples/Beispiel.tesmar"), document->FileName()));
        Server.ReadTimeout = 3000;
        Server.FailedLoginDelay = 10;
        Server.SetDocumentFactory([] { return static_cast<TMarletDataStorage*>(NewDataObject<TZETPlan>()); });
        Server.SetWorkspace(workspace);
        Server.Start();
        ModuleStorage = std::make_unique<TStorageModule>();
        shelltest::PointClientAt(Server.Port(), PlanID, QStringLiteral("Beispiel"), 5000,
                                 Dir.filePath(QStringLiteral("unsent")));
    }
    void TearDown() override
    {
        delete Form;
        ModuleStorage.reset();
        shelltest::ResetClient();
        platform::SetMessageBoxPresenter(nullptr);
        platform::SetRegistryFolder(platform::RegistryScope::CurrentUser, QString());
        GetPlan()->Clear();
        GetPlan()->SetFileName(QString());
    }

    // The viewer started connected as AUser, on the first class's timetable.
    void StartAs(const QString& AUser)
    {
        delete Form;
        RemoteClient()->Logoff();
        LoadOptions(Dir.filePath(AUser + QStringLiteral(".opt")));
        TTesmarOptions* options = GetOptions();
        options->SetStartFileMode(TTesmarStartFileMode::spmServer);
        options->SetServerUserName(AUser);
        options->SetServerUserPassword(QStringLiteral("Kennwort-") + AUser);
        options->SetReload(false);
        options->SetConfirmServerDisconnect(false);
        Form = TMainForm::CreateForm<TMainForm>();
        Form->show();
        QTest::qWait(50);
    }
    bool Enabled(const char* AName) const { return Form->Commands()->Command(QString::fromLatin1(AName))->isEnabled(); }
    // Runs ACheck on the document as another client of the entitled user
    // loads it now.
    void AsAnotherClient(const std::function<void(const TZETPlan*)>& ACheck)
    {
        TMarletTCPRemoteChannel channel;
        channel.SetRemoteHost(QStringLiteral("127.0.0.1"));
        channel.SetRemotePort(Server.Port());
        channel.Deadline = 5000;
        TMarletRemoteClient client(&channel);
        client.SetVersion(QStringLiteral("6.0.173"));
        client.SetUserName(QStringLiteral("anna"));
        client.SetPassword(QStringLiteral("Kennwort-anna"));
        client.Login();
        TMarletDataPtr<TZETPlan> plan(NewDataObject<TZETPlan>());
        TMarletRemoteStorageServiceProxy proxy(&client, plan.get());
        proxy.Load(PlanID, QStringLiteral("Beispiel"));
        ACheck(plan.get());
        client.Logoff();
    }

    QTemporaryDir Dir;
    testsupport::TBoxRecorder Boxes;
    // A school week of the example plan: the editing commands need a week.
    platform::ScopedClock Clock{QDateTime(QDate(2026, 9, 15), QTime(10, 0), Qt::LocalTime)};
    TMarletGuid PlanID;
    platform::TTestPlanServer Server;
    std::unique_ptr<TStorageModule> ModuleStorage;
    TImagesModule Images;
    TMainForm* Form = nullptr;
};

} // namespace tfMain_Rights_

using fMainRights = tfMain_Rights_::TRightsFixture;

TEST_F(fMainRights, WithoutTheRightTheEditCommandsAreDisabledAndAForgedEditIsRefused)
{
    const char* const edits[] = {"RaumbuchungCommand", "NeuerZusatzunterrichtCommand", "NeueFehlzeitCommand"};
    // The entitled user has them, so the disabled state below is the right's.
    StartAs(QStringLiteral("anna"));
    ASSERT_TRUE(Form->Connected()) << Boxes.Texts.join(QLatin1Char('\n')).toStdString();
    for (const char* name : edits)
        EXPECT_TRUE(Enabled(name)) << name;

    StartAs(QStringLiteral("dora"));
    ASSERT_TRUE(Form->Connected()) << Boxes.Texts.join(QLatin1Char('\n')).toStdString();
    for (const char* name : edits)
        EXPECT_FALSE(Enabled(name)) << name;

    // The edit forged past the disabled commands: a room renamed in dora's
    // plan goes to the server in a synchronisation, which refuses it.
    const QString before = GetPlan()->Raeume()->GetItem(0)->Bezeichnung();
    GetPlan()->Raeume()->GetItem(0)->SetBezeichnung(QStringLiteral("Doras Raum"));
    Boxes.Texts.clear();
    Form->DoSynchronize(nullptr);
    EXPECT_TRUE(Boxes.Texts.join(QLatin1Char('\n')).contains(QStringLiteral("Sie haben keine Berechtigung, dieses Dokument zu ändern.")))
        << Boxes.Texts.join(QLatin1Char('\n')).toStdString();

    // Another client, entitled, reads the document as it was.
    AsAnotherClient([&](const TZETPlan* plan) {
        ASSERT_GT(plan->Raeume()->Count(), 0);
        EXPECT_EQ(plan->Raeume()->GetItem(0)->Bezeichnung(), before);
    });
}

// While the server is gone the user goes on editing: the commands stay,
// the edit waits in the change log for the server.
TEST_F(fMainRights, WhileTheServerIsGoneTheEditCommandsStayAndTheEditWaits)
{
    StartAs(QStringLiteral("anna"));
    ASSERT_TRUE(Form->Connected()) << Boxes.Texts.join(QLatin1Char('\n')).toStdString();
    Server.Stop();
    GetPlan()->Raeume()->GetItem(0)->SetBezeichnung(QStringLiteral("Annas Raum"));
    EXPECT_FALSE(Form->DoSynchronize(nullptr));
    EXPECT_TRUE(Form->ConnectionLost());
    EXPECT_FALSE(GetPlan()->ChangeLog()->IsEmpty());
    Form->UpdateCommands();
    for (const char* name : {"RaumbuchungCommand", "NeuerZusatzunterrichtCommand", "NeueFehlzeitCommand"})
        EXPECT_TRUE(Enabled(name)) << name;
}

// An absence posted through its dialog reaches the server with the next
// round, and another client loads it.
TEST_F(fMainRights, AnAbsencePostedThroughItsDialogReachesTheServer)
{
    StartAs(QStringLiteral("anna"));
    ASSERT_TRUE(Form->Connected()) << Boxes.Texts.join(QLatin1Char('\n')).toStdString();
    const int32_t before = GetPlan()->Fehlzeiten()->Count();
    shelltest::WhenShown<TFehlzeitDialog>([](TFehlzeitDialog* ADialog) { ADialog->PostExitButton()->click(); });
    TZETFehlzeit* absence = nullptr;
    const double day = platform::EncodeDate(2026, 9, 15);
    EXPECT_TRUE(ExecuteFehlzeitDialog(absence, GetPlan()->Lehrer()->GetItem(0), nullptr, false, day + 8.0 / 24,
                                      day + 12.0 / 24));
    EXPECT_TRUE(shelltest::WaitForPendingSteps());
    ASSERT_EQ(GetPlan()->Fehlzeiten()->Count(), before + 1);
    EXPECT_FALSE(GetPlan()->ChangeLog()->IsEmpty()) << "the absence is not in the change log";
    QTest::qWait(1500);
    Form->DoSynchronize(nullptr);
    EXPECT_TRUE(GetPlan()->ChangeLog()->IsEmpty()) << Boxes.Texts.join(QLatin1Char('\n')).toStdString();

    AsAnotherClient([&](const TZETPlan* plan) {
        EXPECT_EQ(plan->Fehlzeiten()->Count(), before + 1);
    });
}

// A booking made through its dialog while the server is gone waits in the
// change log; the server comes back on its port without the sessions and
// without the round's log, the client reloads, plays the booking back, and
// another client loads it.
TEST_F(fMainRights, ABookingMadeWhileTheServerIsGoneArrivesAfterItsRestart)
{
    StartAs(QStringLiteral("anna"));
    ASSERT_TRUE(Form->Connected()) << Boxes.Texts.join(QLatin1Char('\n')).toStdString();
    const uint16_t port = Server.Port();
    Server.Stop();
    EXPECT_FALSE(Form->DoSynchronize(nullptr));
    ASSERT_TRUE(Form->ConnectionLost());
    const int32_t before = GetPlan()->Aenderungen()->Count();
    shelltest::WhenShown<TRaumbuchungDialog>([](TRaumbuchungDialog* ADialog) {
        ADialog->InformationEdit()->setText(QStringLiteral("Elternabend"));
        ADialog->OKButton()->click();
    });
    TZETAenderung* booking = nullptr;
    const double day = platform::EncodeDate(2026, 9, 16);
    EXPECT_TRUE(ExecuteRaumbuchungDialog(booking, true, GetPlan()->Raeume()->GetItem(0), day + 8.0 / 24,
                                         day + 9.5 / 24));
    EXPECT_TRUE(shelltest::WaitForPendingSteps());
    ASSERT_EQ(GetPlan()->Aenderungen()->Count(), before + 1);

    Server.RequestedPort = port;
    Server.Start();
    ASSERT_EQ(Server.Port(), port);
    for (int round = 0; round < 5 && (Form->ConnectionLost() || !GetPlan()->ChangeLog()->IsEmpty()); ++round)
        Form->DoSynchronize(nullptr);
    EXPECT_FALSE(Form->ConnectionLost());
    EXPECT_TRUE(GetPlan()->ChangeLog()->IsEmpty()) << Boxes.Texts.join(QLatin1Char('\n')).toStdString();

    AsAnotherClient([&](const TZETPlan* plan) {
        int found = 0;
        for (int32_t i = 0; i < plan->Aenderungen()->Count(); ++i)
            found += plan->Aenderungen()->GetItem(i)->Information() == QStringLiteral("Elternabend") ? 1 : 0;
        EXPECT_EQ(found, 1) << Boxes.Texts.join(QLatin1Char('\n')).toStdString();
    });
}
