#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "app/ShellTestSupport.h"
#include "foundation/MarletDataObjects.h"
#include "foundation/TesmarPaths.h"
#include "support/ScopedTesmarPaths.h"
#include "remote/MarletAutoDiscovery.h"
#include "remote/MarletRemoteClient.h"
#include "remote/MarletRemoteUserWorkspace.h"
#include "remote/MarletTCPRemoteChannel.h"
#include "remote/fAddServerDialog.h"
#include "remote/fConnectToServerDialog.h"
#include "remote/fEditServerDialog.h"
#include "remote/fManageServerDialog.h"
#include "remote/fServerAutoDiscoveryDialog.h"
#include "remote/fServerFileOpenDialog.h"
#include "remote/fServerLoginDialog.h"
#include "remote/uLoginData.h"
#include "remote/uNetwork.h"
#include "remote/uRemoteClient.h"
#include "tools/TestPlanServer.h"

namespace tfServerDialogs_ {

using shelltest::WhenShown;

// Only the first field varies, so different numbers give different IDs, and a test can name an
// expected document by its number alone.
TGUID DialogGuid(uint32_t N)
{
    TGUID g{};
    g.Data1 = N;
    return g;
}

// The new folder is handed to the parent's list and not deleted by the tests. The returned pointer
// serves to hang sub-folders and documents below it, which is how the nested trees are built.
TMarletRemoteUserWorkspaceFolder* DialogFolder(TMarletRemoteUserWorkspaceAbstractFolder* AParent, uint32_t AnID,
                                               const char* AName, const char* ATenant)
{
    auto* folder = new TMarletRemoteUserWorkspaceFolder();
    folder->SetID(DialogGuid(AnID));
    folder->SetName(QString::fromUtf8(AName));
    folder->SetTenant(QString::fromUtf8(ATenant));
    AParent->Folders()->Add(folder);
    return folder;
}

void DialogDocument(TMarletRemoteUserWorkspaceAbstractFolder* AParent, uint32_t AnID, const char* AName,
                    const char* ADescription)
{
    auto* document = new TMarletRemoteUserWorkspaceDocument();
    document->SetID(DialogGuid(AnID));
    document->SetName(QString::fromUtf8(AName));
    document->SetDescription(QString::fromUtf8(ADescription));
    AParent->Documents()->Add(document);
}

// The entry goes into the process-wide list first and gets its values afterwards. The tests keep
// the returned pointer to look at the same object after a dialog has edited it.
TZETServer* DialogServer(const char* AName, const QString& AnAddress, uint16_t APort)
{
    auto* server = NewDataObject<TZETServer>(Network()->Servers());
    Network()->Servers()->Add(server);
    server->SetName(QString::fromUtf8(AName));
    server->SetAddress(AnAddress);
    server->SetPort(APort);
    return server;
}

// Reads the direct children only, in the order in which they are shown, so a comparison with a
// list also checks the sorting.
QStringList DialogTexts(const QTreeWidgetItem* AParent, int AColumn = 0)
{
    QStringList texts;
    for (int i = 0; i < AParent->childCount(); ++i)
        texts << AParent->child(i)->text(AColumn);
    return texts;
}

// The top-level rows of a tree widget are children of its invisible root, which lets DialogTexts
// serve for flat lists too.
QStringList DialogRows(const QTreeWidget* AList, int AColumn = 0)
{
    return DialogTexts(AList->invisibleRootItem(), AColumn);
}

// A file that can't be opened gives an empty array. A check that some text is absent would then
// pass as well, so it says something only beside a check for text that must be there.
QByteArray DialogFile(const QString& AFileName)
{
    QFile file(AFileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The settings files in a folder of the test, a recorder for the boxes, and
// a test plan server on 127.0.0.1 with the user "anna".
struct TServerDialogsFixture : ::testing::Test
{
    void SetUp() override
    {
        // The paths are redirected before anything else, so that the settings files of the dialogs
        // land in the test's own folder.
        Paths = std::make_unique<testsupport::TScopedTesmarPaths>(Dir.path());
        platform::SetMessageBoxPresenter(&Boxes);
        Network()->Servers()->Clear();
        Network()->SetModified(false);
        Server.ReadTimeout = 3000;
        Server.AddUser(QStringLiteral("anna"), QStringLiteral("Anna-Kennwort1"));
        // Port 0 lets the system pick a free port for discovery. The discovery test asks for the
        // real one through DiscoveryBoundPort once the server runs.
        Server.DiscoveryPort = 0;
        Server.Start();
        Channel.SetRemoteHost(QStringLiteral("127.0.0.1"));
        Channel.SetRemotePort(Server.Port());
        Channel.Deadline = 3000;
        Client.SetVersion(QStringLiteral("6.0.173"));
        // The connect dialog points the process-wide channel at the chosen server, so its former
        // target is kept for TearDown.
        OldHost = RemoteChannel()->RemoteHost();
        OldPort = RemoteChannel()->RemotePort();
    }
    void TearDown() override
    {
        // Steps still waiting for a dialog come first, since their callbacks may refer to this
        // fixture or to locals of the test. The redirected paths are released last, after the
        // process-wide objects have been reset.
        EXPECT_TRUE(shelltest::WaitForPendingSteps());
        Client.Logoff();
        RemoteChannel()->SetRemoteHost(OldHost);
        RemoteChannel()->SetRemotePort(OldPort);
        RemoteClient()->SetUserName(QString());
        RemoteClient()->SetPassword(QString());
        Network()->Servers()->Clear();
        Network()->SetModified(false);
        TZETLoginData* data = LoginData();
        data->SetServerName(QStringLiteral("127.0.0.1"));
        data->SetUserName(QString());
        data->SetSaveUserName(false);
        data->SetPlanFileID(TMarletGuid());
        data->SetPlanFileName(QString());
        // These are static members which the discovery test replaces; left as they were, they
        // would carry its ports and its destination list into the next test.
        TServerAutoDiscoveryDialog::LocalPort = 8101;
        TServerAutoDiscoveryDialog::ListenerPort = 8102;
        TServerAutoDiscoveryDialog::Destinations = nullptr;
        platform::SetMessageBoxPresenter(nullptr);
        Paths.reset();
    }

    // Declared before Paths, so the folder is removed only after the redirection to it has ended.
    QTemporaryDir Dir;
    std::unique_ptr<testsupport::TScopedTesmarPaths> Paths;
    testsupport::TBoxRecorder Boxes;
    platform::TTestPlanServer Server;
    TMarletTCPRemoteChannel Channel;
    TMarletRemoteClient Client{&Channel};
    QString OldHost;
    uint16_t OldPort = 0;
};

} // namespace tfServerDialogs_

using fServerDialogs = tfServerDialogs_::TServerDialogsFixture;
using tfServerDialogs_::DialogDocument;
using tfServerDialogs_::DialogFile;
using tfServerDialogs_::DialogFolder;
using tfServerDialogs_::DialogRows;
using tfServerDialogs_::DialogServer;
using tfServerDialogs_::DialogTexts;
using tfServerDialogs_::WhenShown;

TEST_F(fServerDialogs, TheConnectDialogRecordsTheChoiceAndConfirmsOnlyWhenComplete)
{
    // Saving comes first and not saving second, on the same file. After the first round the file
    // contains "bert"; the second round must get rid of it again, which a run with false alone
    // would not show.
    for (const bool save : {true, false}) {
        SCOPED_TRACE(save);
        Network()->Servers()->Clear();
        DialogServer("Schulserver", QStringLiteral("127.0.0.1"), 8123);
        DialogServer("Zweiter", QStringLiteral("localhost"), 8100);
        LoginData()->SetServerName(QStringLiteral("Zweiter"));
        LoginData()->SetUserName(QStringLiteral("anna"));
        LoginData()->SetSaveUserName(true);
        bool stayedOpen = false;
        // The callback is registered before the dialog is executed, because
        // ExecuteConnectToServerDialog returns only when the dialog has closed.
        WhenShown<TConnectToServerDialog>([&](TConnectToServerDialog* ADialog) {
            QComboBox* servers = ADialog->ServerComboBox();
            ASSERT_EQ(servers->count(), 2);
            EXPECT_EQ(servers->itemText(0), QStringLiteral("Schulserver"));
            EXPECT_EQ(servers->itemText(1), QStringLiteral("Zweiter"));
            EXPECT_EQ(servers->currentText(), QStringLiteral("Zweiter"));
            EXPECT_EQ(ADialog->UserNameEdit()->text(), QStringLiteral("anna"));
            EXPECT_TRUE(ADialog->SaveUserNameCheckBox()->isChecked());
            EXPECT_EQ(ADialog->PasswordEdit()->echoMode(), QLineEdit::Password);
            EXPECT_TRUE(ADialog->ManageServersButton()->isEnabled());
            // Leaves the preset "Zweiter" for "Schulserver", so the host and port checked below
            // can only come from the choice made in the dialog.
            servers->setCurrentIndex(0);
            // Without a user name OK is off, and Enter in the password
            // does not pass the incomplete choice.
            ADialog->UserNameEdit()->clear();
            EXPECT_FALSE(ADialog->OkButton()->isEnabled());
            QTest::keyClick(ADialog->PasswordEdit(), Qt::Key_Return);
            stayedOpen = ADialog->isVisible();
            QTest::keyClicks(ADialog->UserNameEdit(), QStringLiteral("bert"));
            EXPECT_TRUE(ADialog->OkButton()->isEnabled());
            ADialog->SaveUserNameCheckBox()->setChecked(save);
            QTest::keyClicks(ADialog->PasswordEdit(), QStringLiteral("Geheim-42"));
            QTest::keyClick(ADialog->PasswordEdit(), Qt::Key_Return);
        });
        ASSERT_TRUE(ExecuteConnectToServerDialog());
        EXPECT_TRUE(stayedOpen);
        const TZETLoginData* data = LoginData();
        EXPECT_EQ(data->ServerName(), QStringLiteral("Schulserver"));
        EXPECT_EQ(data->SaveUserName(), save);
        // Without saving, the login data keeps an empty user name, while the remote client still
        // gets "bert" for the connection. The two are therefore compared separately.
        EXPECT_EQ(data->UserName(), save ? QStringLiteral("bert") : QString());
        EXPECT_EQ(RemoteChannel()->RemoteHost(), QStringLiteral("127.0.0.1"));
        EXPECT_EQ(RemoteChannel()->RemotePort(), 8123);
        EXPECT_EQ(RemoteClient()->UserName(), QStringLiteral("bert"));
        EXPECT_EQ(RemoteClient()->Password(), QStringLiteral("Geheim-42"));
        // The login data went to its file; the password is in memory only.
        const QByteArray saved = DialogFile(ConfigurationFile());
        EXPECT_TRUE(saved.contains("Schulserver"));
        EXPECT_EQ(saved.contains("bert"), save);
        EXPECT_FALSE(saved.contains("Geheim-42"));
    }

    // An empty server list leaves nothing to choose: OK stays off.
    Network()->Servers()->Clear();
    // A user name is typed here too, so the missing server is the only thing that can keep OK off.
    WhenShown<TConnectToServerDialog>([](TConnectToServerDialog* ADialog) {
        EXPECT_EQ(ADialog->ServerComboBox()->count(), 0);
        QTest::keyClicks(ADialog->UserNameEdit(), QStringLiteral("anna"));
        EXPECT_FALSE(ADialog->OkButton()->isEnabled());
        ADialog->CancelButton()->click();
    });
    EXPECT_FALSE(ExecuteConnectToServerDialog());
    EXPECT_TRUE(Boxes.Texts.isEmpty()) << Boxes.Texts.join(QLatin1Char('\n')).toStdString();
}

TEST_F(fServerDialogs, TheLoginDialogShowsAFailedLoginAndStaysOpen)
{
    bool openAfterFailure = false;
    WhenShown<TServerLoginDialog>([&](TServerLoginDialog* ADialog) {
        EXPECT_FALSE(ADialog->OkButton()->isEnabled());
        QTest::keyClicks(ADialog->UserNameEdit(), QStringLiteral("anna"));
        QTest::keyClicks(ADialog->PasswordEdit(), QStringLiteral("falsch"));
        ADialog->OkButton()->click();
        // The click returns after the login attempt has failed and its message box has been
        // recorded, so the visibility can be read at once.
        openAfterFailure = ADialog->isVisible();
        // keyClicks adds to the text already there; without clearing, the second attempt would
        // send both passwords joined together.
        ADialog->PasswordEdit()->clear();
        QTest::keyClicks(ADialog->PasswordEdit(), QStringLiteral("Anna-Kennwort1"));
        QTest::keyClick(ADialog->PasswordEdit(), Qt::Key_Return);
    });
    EXPECT_TRUE(ExecuteServerLoginDialog(&Client));
    EXPECT_TRUE(openAfterFailure);
    // One box for two attempts: the refused login reports itself, the successful one just closes
    // the dialog.
    ASSERT_EQ(Boxes.Texts.size(), 1);
    EXPECT_TRUE(Client.Connected());
    EXPECT_EQ(Client.UserName(), QStringLiteral("anna"));
}

TEST_F(fServerDialogs, TheFileDialogShowsTheOwnTenantAndFoldersWithoutOneAndStoresTheChoice)
{
    // anna of the tenant "Nord": the top-level folders of another tenant
    // stay hidden, a visible folder brings all of its sub-folders.
    TMarletRemoteUserWorkspace profile;
    profile.SetUserName(QStringLiteral("anna"));
    profile.SetTenant(QStringLiteral("Nord"));
    TMarletRemoteUserWorkspaceFileSpace* space = profile.FileSpace();
    DialogDocument(space, 1, "Gesamtplan", "alle Schulen");
    TMarletRemoteUserWorkspaceFolder* common = DialogFolder(space, 10, "Allgemein", "");
    DialogFolder(space, 11, "Südschule", "Süd");
    TMarletRemoteUserWorkspaceFolder* north = DialogFolder(space, 12, "Nordschule", "Nord");
    TMarletRemoteUserWorkspaceFolder* archive = DialogFolder(north, 13, "Archiv", "Süd");
    DialogFolder(archive, 14, "2019", "");
    DialogDocument(north, 2, "Stundenplan", "Schuljahr 2020/21");
    DialogDocument(north, 3, "Entwurf", "");
    DialogDocument(common, 4, "Ferien", "");
    // The client receives its workspace with the login, so the profile has to be complete and set
    // before Login. The second half of the test logs off and on again for the same reason.
    Server.SetLoginProfile(&profile);
    Client.SetUserName(QStringLiteral("anna"));
    Client.SetPassword(QStringLiteral("Anna-Kennwort1"));
    Client.Login();

    WhenShown<TServerFileOpenDialog>([&](TServerFileOpenDialog* ADialog) {
        QTreeWidget* tree = ADialog->FolderTree();
        ASSERT_EQ(tree->topLevelItemCount(), 1);
        QTreeWidgetItem* root = tree->topLevelItem(0);
        EXPECT_EQ(root->text(0), QStringLiteral("Arbeitsbereich"));
        // Of three top-level folders two remain: "Allgemein" has no tenant and "Nordschule" has
        // the user's own. "Südschule" belongs to "Süd" and is left out, whereas "Archiv" of the
        // same tenant appears because its parent is visible.
        EXPECT_EQ(DialogTexts(root), (QStringList{QStringLiteral("Allgemein"), QStringLiteral("Nordschule")}));
        QTreeWidgetItem* northNode = root->child(1);
        // The folder of the user's own tenant is chosen on opening, ahead of "Allgemein", which
        // stands before it in the tree.
        EXPECT_EQ(tree->currentItem(), northNode);
        EXPECT_TRUE(northNode->isExpanded());
        ASSERT_EQ(northNode->childCount(), 1);
        EXPECT_TRUE(northNode->child(0)->isExpanded());
        EXPECT_EQ(DialogTexts(northNode->child(0)), QStringList{QStringLiteral("2019")});
        // The documents, sorted by name; the first row is chosen.
        EXPECT_EQ(DialogRows(ADialog->FileList()), (QStringList{QStringLiteral("Entwurf"), QStringLiteral("Stundenplan")}));
        EXPECT_EQ(DialogRows(ADialog->FileList(), 1), (QStringList{QString(), QStringLiteral("Schuljahr 2020/21")}));
        EXPECT_EQ(ADialog->FileList()->currentItem(), ADialog->FileList()->topLevelItem(0));
        EXPECT_TRUE(ADialog->OkButton()->isEnabled());
        // A folder without documents leaves nothing to open.
        tree->setCurrentItem(northNode->child(0));
        EXPECT_EQ(ADialog->FileList()->topLevelItemCount(), 0);
        EXPECT_FALSE(ADialog->OkButton()->isEnabled());
        ADialog->CollapseButton()->click();
        EXPECT_FALSE(root->isExpanded());
        ADialog->ExpandButton()->click();
        EXPECT_TRUE(northNode->child(0)->isExpanded());
        tree->setCurrentItem(northNode);
        // Row 0 is chosen by default, so row 1 is taken to show that the double click returns the
        // row it was made on. The signal is emitted directly, which spares the test from hitting
        // the row's position with the mouse.
        QTreeWidgetItem* row = ADialog->FileList()->topLevelItem(1);
        ADialog->FileList()->setCurrentItem(row);
        emit ADialog->FileList()->itemDoubleClicked(row, 0);
    });
    TGUID id{};
    // Starts with a text of its own, so that the name found afterwards must have been written by
    // the dialog.
    QString name = QStringLiteral("vorher");
    ASSERT_TRUE(ExecuteServerFileOpenDialog(&Client, id, name));
    EXPECT_EQ(TMarletGuid(id), TMarletGuid(tfServerDialogs_::DialogGuid(2)));
    EXPECT_EQ(name, QStringLiteral("Stundenplan"));
    EXPECT_EQ(LoginData()->PlanFileID(), TMarletGuid(tfServerDialogs_::DialogGuid(2)));
    EXPECT_EQ(LoginData()->PlanFileName(), QStringLiteral("Stundenplan"));
    EXPECT_TRUE(DialogFile(ConfigurationFile()).contains("Stundenplan"));

    // Without a folder of the own tenant the file space is chosen; a
    // cancel clears the name.
    profile.SetTenant(QString());
    // Empties the tenant and makes the user an administrator. All three top-level folders now
    // appear, none counts as the user's own, and so the root with its single document "Gesamtplan"
    // is chosen.
    profile.SetAdmin(true);
    Server.SetLoginProfile(&profile);
    Client.Logoff();
    Client.Login();
    WhenShown<TServerFileOpenDialog>([](TServerFileOpenDialog* ADialog) {
        QTreeWidgetItem* root = ADialog->FolderTree()->topLevelItem(0);
        EXPECT_EQ(DialogTexts(root).size(), 3); // the administrator sees every folder
        EXPECT_EQ(ADialog->FolderTree()->currentItem(), root);
        EXPECT_EQ(DialogRows(ADialog->FileList()), QStringList{QStringLiteral("Gesamtplan")});
        ADialog->CancelButton()->click();
    });
    EXPECT_FALSE(ExecuteServerFileOpenDialog(&Client, id, name));
    EXPECT_TRUE(name.isEmpty());
}

TEST_F(fServerDialogs, TheServerListIsEditedThroughItsDialogsAndSavedWhenChanged)
{
    TZETServer* kept = DialogServer("Schulserver", QStringLiteral("127.0.0.1"), 8100);
    kept->SetStartDocumentStrategy(TZETServerStartDocumentStrategy::sdsLastDocument);
    DialogServer("Alt", QStringLiteral("localhost"), 8200);
    // Filling the list may already have marked it as modified. The flag is cleared after the
    // setup, so that from here on it reflects only what the dialog does.
    Network()->SetModified(false);

    // Nothing changed: nothing saved.
    WhenShown<TManageServerDialog>([](TManageServerDialog* ADialog) {
        // "Alt" was added second but stands first: the rows are sorted by name, and the address
        // column must follow the same order.
        EXPECT_EQ(DialogRows(ADialog->ServerList()), (QStringList{QStringLiteral("Alt"), QStringLiteral("Schulserver")}));
        EXPECT_EQ(DialogRows(ADialog->ServerList(), 1),
                  (QStringList{QStringLiteral("localhost:8200"), QStringLiteral("127.0.0.1:8100")}));
        EXPECT_FALSE(ADialog->EditButton()->isEnabled());
        EXPECT_FALSE(ADialog->DeleteButton()->isEnabled());
        // A cancelled new entry leaves the list as it was.
        WhenShown<TAddServerDialog>([](TAddServerDialog* AnAdd) {
            EXPECT_EQ(AnAdd->windowTitle(), QStringLiteral("Server hinzufügen"));
            EXPECT_EQ(AnAdd->AddressEdit()->text(), QStringLiteral("localhost"));
            EXPECT_EQ(AnAdd->PortEdit()->value(), 8100);
            QTest::keyClicks(AnAdd->NameEdit(), QStringLiteral("Verworfen"));
            AnAdd->CancelButton()->click();
        });
        // This click returns only when the add dialog has closed, which is why the callback for
        // that dialog is registered just before it.
        ADialog->AddButton()->click();
        EXPECT_EQ(ADialog->ServerList()->topLevelItemCount(), 2);
        ADialog->CloseButton()->click();
    });
    // The result tells whether the list was changed, not how the dialog was closed: both this run
    // and the next end with the Close button, but only the next returns true.
    EXPECT_FALSE(ExecuteManageServerDialog());
    EXPECT_FALSE(Network()->Modified());
    EXPECT_EQ(Network()->Servers()->Count(), 2);
    EXPECT_FALSE(QFileInfo::exists(ServerListFile()));

    WhenShown<TManageServerDialog>([](TManageServerDialog* ADialog) {
        QTreeWidget* list = ADialog->ServerList();
        // A new entry; its address loses the slashes around it.
        WhenShown<TAddServerDialog>([](TAddServerDialog* AnAdd) {
            // Emptied first, whatever name the dialog may suggest, so that OK can be checked with
            // no name at all.
            AnAdd->NameEdit()->clear();
            EXPECT_FALSE(AnAdd->OkButton()->isEnabled());
            QTest::keyClicks(AnAdd->NameEdit(), QStringLiteral("Neu"));
            AnAdd->AddressEdit()->setText(QStringLiteral("//127.0.0.1/"));
            AnAdd->PortEdit()->setValue(8300);
            AnAdd->OkButton()->click();
        });
        ADialog->AddButton()->click();
        ASSERT_EQ(list->topLevelItemCount(), 3);
        EXPECT_EQ(list->currentItem()->text(1), QStringLiteral("127.0.0.1:8300"));
        // Editing the entry that opens the last document keeps that.
        list->setCurrentItem(list->findItems(QStringLiteral("Schulserver"), Qt::MatchExactly).front());
        WhenShown<TEditServerDialog>([](TEditServerDialog* AnEdit) {
            EXPECT_EQ(AnEdit->windowTitle(), QStringLiteral("Eigenschaften von \"Schulserver\""));
            // The dialog has no button for the strategy that opens the last document, so neither
            // of these two is checked. OK must then leave the strategy alone instead of replacing
            // it with one of them.
            EXPECT_FALSE(AnEdit->NoStartDocumentRadioButton()->isChecked());
            EXPECT_FALSE(AnEdit->StartSpecificDocumentRadioButton()->isChecked());
            EXPECT_FALSE(AnEdit->SelectDocumentButton()->isEnabled());
            AnEdit->PortEdit()->setValue(8101);
            AnEdit->OkButton()->click();
        });
        ADialog->EditButton()->click();
        EXPECT_EQ(list->currentItem()->text(1), QStringLiteral("127.0.0.1:8101"));
        // Removing asks first; No keeps the entry, Yes removes it.
        list->setCurrentItem(list->findItems(QStringLiteral("Alt"), Qt::MatchExactly).front());
        ADialog->DeleteButton()->click();
        EXPECT_EQ(list->topLevelItemCount(), 3);
        ADialog->CloseButton()->click();
    });
    // The answer is set before the dialog is executed, because the question comes up inside that
    // call when the callback presses Delete.
    Boxes.Answers = {QMessageBox::No};
    ASSERT_TRUE(ExecuteManageServerDialog());
    ASSERT_EQ(Boxes.Texts.size(), 1);
    EXPECT_EQ(Boxes.Texts.front(), QStringLiteral("Möchten Sie den gewählten Tesmar Server \"Alt\" wirklich löschen?"));
    EXPECT_EQ(Boxes.Captions.front(), QStringLiteral("Bestätigen"));
    // Two entries from the setup and "Neu" make three, since No has kept "Alt".
    ASSERT_EQ(Network()->Servers()->Count(), 3);
    const TZETServer* added = Network()->Servers()->Find(QStringLiteral("Neu"));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->Address(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(added->Port(), 8300);
    // The pointer from the setup shows the new port, so editing changes the entry in place and
    // does not exchange it for another object.
    EXPECT_EQ(kept->Port(), 8101);
    EXPECT_EQ(kept->StartDocumentStrategy(), TZETServerStartDocumentStrategy::sdsLastDocument);
    EXPECT_TRUE(DialogFile(ServerListFile()).contains("Neu"));

    WhenShown<TManageServerDialog>([](TManageServerDialog* ADialog) {
        QTreeWidget* list = ADialog->ServerList();
        list->setCurrentItem(list->findItems(QStringLiteral("Alt"), Qt::MatchExactly).front());
        ADialog->DeleteButton()->click();
        EXPECT_EQ(list->topLevelItemCount(), 2);
        ADialog->CloseButton()->click();
    });
    Boxes.Answers = {QMessageBox::Yes};
    ASSERT_TRUE(ExecuteManageServerDialog());
    EXPECT_EQ(Network()->Servers()->Find(QStringLiteral("Alt")), nullptr);
    EXPECT_EQ(Network()->Servers()->Count(), 2);
    // Only "Alt" had the address "localhost"; the other two use 127.0.0.1. Its absence from the
    // file shows that the removal was saved too.
    EXPECT_FALSE(DialogFile(ServerListFile()).contains("localhost"));
}

TEST_F(fServerDialogs, ThePropertiesDialogTestsTheConnectionAndChoosesTheStartDocument)
{
    TMarletRemoteUserWorkspace profile;
    profile.SetUserName(QStringLiteral("anna"));
    DialogDocument(profile.FileSpace(), 7, "Stundenplan", "");
    Server.SetLoginProfile(&profile);
    // A port nobody listens on any more.
    uint16_t closedPort = 0;
    {
        platform::TTestPlanServer gone;
        gone.Start();
        // The port is read while this server still runs and used after it has stopped, which gives
        // the second connection test a port that refuses.
        closedPort = gone.Port();
        gone.Stop();
    }
    TZETServer* server = DialogServer("Schulserver", QStringLiteral("127.0.0.1"), Server.Port());
    WhenShown<TEditServerDialog>([&](TEditServerDialog* AnEdit) {
        EXPECT_TRUE(AnEdit->NoStartDocumentRadioButton()->isChecked());
        AnEdit->TestButton()->click();
        AnEdit->PortEdit()->setValue(closedPort);
        AnEdit->TestButton()->click();
        // The running server's port is put back, because choosing a document further down logs in
        // with the values in these fields.
        AnEdit->PortEdit()->setValue(Server.Port());
        AnEdit->AddressEdit()->clear();
        EXPECT_FALSE(AnEdit->TestButton()->isEnabled());
        EXPECT_FALSE(AnEdit->OkButton()->isEnabled());
        AnEdit->AddressEdit()->setText(QStringLiteral("127.0.0.1"));
        AnEdit->StartSpecificDocumentRadioButton()->setChecked(true);
        EXPECT_TRUE(AnEdit->SelectDocumentButton()->isEnabled());
        WhenShown<TServerLoginDialog>([](TServerLoginDialog* ALogin) {
            QTest::keyClicks(ALogin->UserNameEdit(), QStringLiteral("anna"));
            QTest::keyClicks(ALogin->PasswordEdit(), QStringLiteral("Anna-Kennwort1"));
            ALogin->OkButton()->click();
        });
        WhenShown<TServerFileOpenDialog>([](TServerFileOpenDialog* AFiles) { AFiles->OkButton()->click(); }, 400);
        // One click opens the login dialog and then the file dialog, and returns when both have
        // closed. Their two callbacks therefore have to be registered beforehand.
        AnEdit->SelectDocumentButton()->click();
        // The file dialog was confirmed without touching its rows, so the name comes from the
        // first row, which is chosen by default.
        EXPECT_EQ(AnEdit->DocumentNameEdit()->text(), QStringLiteral("Stundenplan"));
        AnEdit->OkButton()->click();
    });
    ASSERT_TRUE(ExecuteEditServerDialog(server));
    ASSERT_EQ(Boxes.Texts.size(), 2);
    EXPECT_EQ(Boxes.Captions.at(0), QStringLiteral("Tesmar-Brovik"));
    EXPECT_EQ(Boxes.Texts.at(0), QStringLiteral("Es wurde erfolgreich eine Test-Verbindung zum Tesmar Server aufgebaut."));
    // The wording of a socket error depends on the system, so the second text is only required to
    // differ from the success message.
    EXPECT_NE(Boxes.Texts.at(1), Boxes.Texts.at(0)); // the socket error
    EXPECT_EQ(server->StartDocumentStrategy(), TZETServerStartDocumentStrategy::sdsSpecificDocument);
    EXPECT_EQ(server->StartDocumentID(), TMarletGuid(tfServerDialogs_::DialogGuid(7)));
    EXPECT_EQ(server->StartDocumentName(), QStringLiteral("Stundenplan"));
}

TEST_F(fServerDialogs, TheDiscoveryDialogListsTheLoopbackServerOnceAndTakesItIntoTheList)
{
    TServerAutoDiscoveryDialog::LocalPort = 0;
    // These settings are static and must be in place before the dialog opens. The requests go to
    // the port on which the test server really listens, and the destination list below keeps them
    // on this machine.
    TServerAutoDiscoveryDialog::ListenerPort = Server.DiscoveryBoundPort();
    TServerAutoDiscoveryDialog::Destinations = [] { return QStringList{QStringLiteral("127.0.0.1")}; };
    WhenShown<TServerAutoDiscoveryDialog>([&](TServerAutoDiscoveryDialog* ADialog) {
        EXPECT_EQ(ADialog->windowTitle(), QStringLiteral("Tesmar Server automatisch erkennen"));
        EXPECT_FALSE(ADialog->StopButton()->isEnabled());
        ADialog->StartButton()->click();
        EXPECT_FALSE(ADialog->StartButton()->isEnabled());
        EXPECT_TRUE(ADialog->StopButton()->isEnabled());
        EXPECT_FALSE(ADialog->Progress()->isHidden());
        QTreeWidget* list = ADialog->ServerList();
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->topLevelItemCount() > 0; }, 5000));
        // A second answer of the same server adds no row.
        ADialog->Discovery()->SendRequest();
        // The counter rises at the server when it answers, before the dialog need have read that
        // answer. The extra 100 ms give a wrongly added second row time to appear before the rows
        // are counted.
        ASSERT_TRUE(QTest::qWaitFor([&] { return Server.DiscoveryAnswers() >= 2; }, 5000));
        QTest::qWait(100);
        EXPECT_EQ(list->topLevelItemCount(), 1);
        list->setCurrentItem(list->topLevelItem(0));
        EXPECT_FALSE(ADialog->OkButton()->isEnabled()); // not while searching
        ADialog->StopButton()->click();
        EXPECT_TRUE(ADialog->Progress()->isHidden());
        EXPECT_TRUE(ADialog->StartButton()->isEnabled());
        EXPECT_TRUE(ADialog->OkButton()->isEnabled());
        EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("Testserver"));
        EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("127.0.0.1"));
        // The row shows the port for logging in, not the one that answered the discovery request.
        EXPECT_EQ(list->topLevelItem(0)->text(2), QString::number(Server.Port()));
        ADialog->OkButton()->click();
    });
    TZETServer* found = nullptr;
    ASSERT_TRUE(ExecuteServerAutoDiscoveryDialog(found));
    ASSERT_NE(found, nullptr);
    // The list was empty at the start, so the count of 1 is the entry taken over from the dialog,
    // and the returned pointer gives access to its values.
    EXPECT_EQ(Network()->Servers()->Count(), 1);
    EXPECT_EQ(found->Name(), QStringLiteral("Testserver"));
    EXPECT_EQ(found->Address(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(found->Port(), Server.Port());

    // Closed: no entry.
    WhenShown<TServerAutoDiscoveryDialog>([](TServerAutoDiscoveryDialog* ADialog) { ADialog->CloseButton()->click(); });
    EXPECT_FALSE(ExecuteServerAutoDiscoveryDialog(found));
    // The pointer still held the entry of the first run. Closing without a choice sets it to null,
    // and the entry itself stays in the list.
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(Network()->Servers()->Count(), 1);
    EXPECT_TRUE(Boxes.Texts.isEmpty()) << Boxes.Texts.join(QLatin1Char('\n')).toStdString();
}
