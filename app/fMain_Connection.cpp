// The main window's side of the plan server: the login at start, the
// connect loop, loading a server document, the synchronisation that the
// load timer and the posted messages run, and the disconnect on close.
#include "app/fMain.h"

#include "app/fServerPasswordDialog.h"

#include "views/uOptions.h"
#include "foundation/MarletDataObjects.h"
#include "foundation/MarletExceptions.h"
#include "foundation/MarletGuid.h"
#include "foundation/MarletI18n.h"
#include "foundation/MarletMsgBox.h"
#include "foundation/MarletUtils.h"
#include "foundation/MarletSockets.h"
#include "platform/SystemErrors.h"
#include "plan/uPlandaten_Plan.h"
#include "remote/MarletRemoteClient.h"
#include "remote/MarletRemoteStorageServiceProxy.h"
#include "remote/MarletRemoteUserWorkspace.h"
#include "remote/MarletTCPRemoteChannel.h"
#include "remote/uLoginData.h"
#include "remote/uNetwork.h"
#include "remote/uRemoteClient.h"

#include <QApplication>
#include <QTextStream>
#include <QTimer>

#include <memory>

namespace fMain_Connection_ {

MARLET_RESOURCESTRING(SConnLoginCaption, "Tesmar SERVER Login");
MARLET_RESOURCESTRING(SConnLoginError, "%s. %s");
MARLET_RESOURCESTRING(SConnRightCaption, "Tesmar-Rechtesystem");
MARLET_RESOURCESTRING(SConnNoRight, "Sie haben keine Berechtigung diese Funktion auszuführen.\n\n"
                                    "Für weitere Informationen wenden Sie sich bitte an Ihren Tesmar-Administrator.");
MARLET_RESOURCESTRING(SConnTesmar, "Tesmar");
MARLET_RESOURCESTRING(SConnNotFound, "Die ausgewählte Datei existiert nicht auf dem Server.");
MARLET_RESOURCESTRING(SConnConfirmDisconnect,
                      "Möchten Sie die aktuelle Verbindung zum Tesmar SERVER wirklich trennen?");
MARLET_RESOURCESTRING(SConnConflict,
                      "Der Tesmar SERVER hat die Synchronisation mit folgender Meldung abgebrochen: \"%s\"");
MARLET_RESOURCESTRING(SConnOutOfSync,
                      "Die Verbindung zum Tesmar SERVER ist nicht mehr synchron. Entweder haben Sie seit mehr als "
                      "2 Stunden keine Anfrage mehr an den Server gestellt oder die Menge der in der Zwischenzeit "
                      "aufgelaufenen Änderungen auf dem Server ist zu groß.\n\n"
                      "Tesmar Ondo lädt daher die gesamte Datei erneut vom Server.");

// The policy that opens a server document, and the level it needs.
const char* const ConnLoginPolicy = "TesmarOndo.Login";
constexpr int32_t ConnLoginLevel = 2;

QString ConnErrorText(const std::exception& AError)
{
    // The socket layer keeps its English texts for the log; the user reads
    // the German text of the code.
    if (const auto* socket = dynamic_cast<const EMarletSocketError*>(&AError)) {
        const QString german = platform::SystemErrorText(socket->ErrorCode());
        if (!german.startsWith(QStringLiteral("Unbekannter")))
            return QStringLiteral("Socketfehler (Fehlercode: %1).\n%2").arg(socket->ErrorCode()).arg(german);
    }
    if (const auto* marlet = dynamic_cast<const EMarletException*>(&AError))
        return marlet->Message();
    return QString::fromLocal8Bit(AError.what());
}

TMarletMsgBoxResult ConnShowBox(const QString& ACaption, const QString& AText, TMarletMsgBoxIcon AIcon,
                                TMarletMsgBoxBtns AButtons = TMarletMsgBoxBtns::mbbOK)
{
    TMarletMsgBox box;
    box.Caption = ACaption;
    box.Icon = AIcon;
    box.Buttons = AButtons;
    box.Parent = TMarletMsgBoxParent::mbpMainWindow;
    box.SetMsgText(QStringList{AText});
    return box.Execute();
}

} // namespace fMain_Connection_

// A command-line switch's value: "-Name value", "-Name=value", "-Name:value"
// or "-Namevalue" (also with "--" or "/"), the name compared without case.
QString CommandLineSwitchValue(const QStringList& AArgs, const QString& AName)
{
    for (qsizetype i = 1; i < AArgs.size(); ++i) {
        QString arg = AArgs[i];
        if (arg.startsWith(QLatin1Char('/')))
            arg.remove(0, 1);
        else if (arg.startsWith(QLatin1Char('-')))
            arg.remove(0, arg.startsWith(QLatin1String("--")) ? 2 : 1);
        else
            continue;
        if (!arg.startsWith(AName, Qt::CaseInsensitive))
            continue;
        QString value = arg.mid(AName.size());
        if (value.startsWith(QLatin1Char('=')) || value.startsWith(QLatin1Char(':')))
            return value.mid(1);
        if (!value.isEmpty())
            return value;
        return i + 1 < AArgs.size() ? AArgs[i + 1] : QString();
    }
    return QString();
}

std::function<bool()> TMainForm::OnExecuteConnectToServerDialog;
std::function<bool(TMarletRemoteClient* AClient, TGUID& AFileID, QString& AFileName)>
    TMainForm::OnExecuteServerFileOpenDialog;

void TMainForm::CreateRemoteStorage()
{
    TMarletRemoteClient* client = RemoteClient();
    if (!client)
        return;
    // Logged changes carry the name the user logged in with.
    client->OnLogin = [](TMarletRemoteClient* Sender) {
        if (TZETPlan* plan = GetPlan())
            plan->ChangeLog()->SetUserName(Sender->UserName());
    };
    FRemoteStorage = std::make_unique<TMarletRemoteStorageServiceProxy>(client, GetPlan());
    SetRemoteStorage(FRemoteStorage.get());
}

void TMainForm::FreeRemoteStorage()
{
    if (!FRemoteStorage)
        return;
    if (::RemoteStorage() == FRemoteStorage.get())
        SetRemoteStorage(nullptr);
    if (TMarletRemoteClient* client = RemoteClient())
        client->OnLogin = nullptr;
    FRemoteStorage.reset();
}

bool TMainForm::Connected() const
{
    // Connected means a server document is open over a session.
    const TMarletRemoteClient* client = RemoteClient();
    return FRemoteStorage && FRemoteStorage->Status() == TMarletRemoteStorageStatus::ssOnline && client
           && client->Connected();
}

void TMainForm::SetConnectionLost(bool AValue)
{
    if (FConnectionLost == AValue)
        return;
    FConnectionLost = AValue;
    UpdateStatusBar();
}

void TMainForm::StartServerLogin()
{
    const TTesmarOptions* options = GetOptions();
    if (PlanFileOpen() || options->StartFileMode() != TTesmarStartFileMode::spmServer)
        return;
    QString user = options->ServerUserName();
    QString password = options->ServerUserPassword();
    if (user.isEmpty()) {
        const QStringList args = QCoreApplication::arguments();
        user = CommandLineSwitchValue(args, QStringLiteral("UserName"));
        password = CommandLineSwitchValue(args, QStringLiteral("Password"));
        // "-" reads it from the first line of the standard input, so that
        // it need not stand in the process list.
        if (password == QLatin1String("-")) {
            QTextStream in(stdin);
            password = in.readLine();
        }
    }
    ConnectToServer(user, password);
}

void TMainForm::ConnectToServer(const QString& AUserName, const QString& APassword)
{
    if (!RemoteClient() || !RemoteChannel() || !FRemoteStorage)
        return;
    bool automatic = true;
    // Bounded: a dialog that is confirmed again and again ends sometime.
    for (int attempt = 0; attempt < 100; ++attempt)
        if (TryConnect(automatic, AUserName, APassword))
            break;
    UpdateLoadTimer();
    UpdateCaption();
    UpdateStatusBar();
    UpdateCommands();
}

bool TMainForm::TryConnect(bool& AAutomatic, const QString& AUserName, const QString& APassword)
{
    using namespace fMain_Connection_;
    TZETLoginData* data = LoginData();
    TZETNetwork* network = Network();
    TMarletRemoteClient* client = RemoteClient();
    TMarletTCPRemoteChannel* channel = RemoteChannel();
    const bool automatic = AAutomatic && data && !data->ServerName().isEmpty() && !AUserName.isEmpty();
    AAutomatic = false;
    const QString serverName = data ? data->ServerName() : QString();
    TZETServer* server = network ? network->Servers()->Find(serverName) : nullptr;
    if (automatic) {
        // A login-data server that is not in the server list is an address
        // itself, reached on the login data's port.
        channel->SetRemoteHost(server ? server->Address() : serverName);
        channel->SetRemotePort(server ? server->Port() : data->ServerPort());
        QString password = APassword;
        if (password.isEmpty() && !ExecuteServerPasswordDialog(AUserName, password))
            return true;
        client->SetUserName(AUserName);
        client->SetPassword(password);
    } else if (!OnExecuteConnectToServerDialog || !OnExecuteConnectToServerDialog()) {
        return true;
    }
    try {
        // A session left from a server that went away would make the login
        // a no-op with the old profile; every connect starts afresh.
        if (client->Connected()) {
            client->Logoff();
            client->ForgetSession();
        }
        client->Login();
        data = LoginData();
        server = network ? network->Servers()->Find(data ? data->ServerName() : QString()) : nullptr;
        TMarletGuid id;
        QString name;
        if (server && server->StartDocumentStrategy() == TZETServerStartDocumentStrategy::sdsSpecificDocument) {
            id = server->StartDocumentID();
            name = server->StartDocumentName();
        } else if (data && (!server || server->StartDocumentStrategy() == TZETServerStartDocumentStrategy::sdsLastDocument)) {
            id = data->PlanFileID();
            name = data->PlanFileName();
        }
        if (!name.isEmpty() && LoadServerDocument(id, name))
            return true;
        TGUID chosen{};
        QString chosenName;
        if (!OnExecuteServerFileOpenDialog || !OnExecuteServerFileOpenDialog(client, chosen, chosenName)
            || !LoadServerDocument(chosen, chosenName))
            client->Logoff();
        return true;
    } catch (const std::exception& error) {
        ConnShowBox(platform::ResStr(SConnLoginCaption),
                    platform::ResFormat(SConnLoginError, ConnErrorText(error), QString()), TMarletMsgBoxIcon::mbiError);
        if (client->Connected() && FRemoteStorage->Status() != TMarletRemoteStorageStatus::ssOnline)
            client->Logoff();
        return automatic;
    }
}

bool TMainForm::LoadServerDocument(const TGUID& AFileID, const QString& AFileName)
{
    using namespace fMain_Connection_;
    const TMarletRemoteClient* client = RemoteClient();
    const TMarletRemoteUserWorkspace* profile = client ? client->UserWorkspace() : nullptr;
    const int32_t value =
        profile ? profile->GetPolicyValue(AFileID, QString::fromLatin1(ConnLoginPolicy)) : -1;
    if (value < ConnLoginLevel) {
        ConnShowBox(platform::ResStr(SConnRightCaption), platform::ResStr(SConnNoRight),
                    TMarletMsgBoxIcon::mbiInformation);
        return false;
    }
    try {
        const TMarletWaitCursorScope waitCursor;
        FRemoteStorage->Load(AFileID, AFileName);
    } catch (const EMarletRemoteStorageServiceError& error) {
        if (error.ErrorCode() != MarletRemoteStorageError::DocumentNotFound)
            throw;
        ConnShowBox(platform::ResStr(SConnTesmar), platform::ResStr(SConnNotFound),
                    TMarletMsgBoxIcon::mbiInformation);
        return false;
    }
    FServerDocumentName = AFileName;
    FServerName = LoginData() ? LoginData()->ServerName() : QString();
    SetConnectionLost(false);
    PlanChanged(nullptr);
    return true;
}

bool TMainForm::DoSynchronize(QObject* Sender)
{
    using namespace fMain_Connection_;
    // The timer keeps firing while a box of this synchronisation waits for
    // the user; a second round inside it would play back into a plan that
    // is about to be reloaded.
    if (!Connected() || FSynchronizing)
        return false;
    FSynchronizing = true;
    const std::unique_ptr<bool, void (*)(bool*)> done(&FSynchronizing, [](bool* AFlag) { *AFlag = false; });
    try {
        QString message;
        TMarletRemoteStorageSynchronizeResult result;
        {
            const TMarletWaitCursorScope waitCursor;
            result = FRemoteStorage->Synchronize(message);
        }
        SetConnectionLost(false);
        switch (result) {
        case TMarletRemoteStorageSynchronizeResult::ssrNewData:
            PlanChanged(Sender);
            return true;
        case TMarletRemoteStorageSynchronizeResult::ssrConflict:
            ConnShowBox(platform::ResStr(SConnTesmar), platform::ResFormat(SConnConflict, message),
                        TMarletMsgBoxIcon::mbiError);
            FRemoteStorage->Load();
            PlanChanged(Sender);
            return true;
        case TMarletRemoteStorageSynchronizeResult::ssrChangeLogOutOfSync:
            ConnShowBox(platform::ResStr(SConnTesmar), platform::ResStr(SConnOutOfSync),
                        TMarletMsgBoxIcon::mbiInformation);
            FRemoteStorage->Load();
            PlanChanged(Sender);
            return true;
        case TMarletRemoteStorageSynchronizeResult::ssrNoNewData: break;
        }
    } catch (const EMarletRemoteStorageServiceError&) {
        // The server answered: the connection stands.
    } catch (const std::exception&) {
        // The server is not reachable; the plan stays as it is and the next
        // tick tries again.
        SetConnectionLost(true);
    }
    return false;
}

bool TMainForm::CanCloseFile()
{
    if (!Connected())
        return true;
    Synchronize(this);
    return DisconnectFromServer();
}

bool TMainForm::DisconnectFromServer()
{
    using namespace fMain_Connection_;
    if (!Connected())
        return true;
    if (GetOptions()->ConfirmServerDisconnect()
        && ConnShowBox(platform::ResStr(SConnTesmar), platform::ResStr(SConnConfirmDisconnect),
                       TMarletMsgBoxIcon::mbiQuestion, TMarletMsgBoxBtns::mbbYesNo)
               != TMarletMsgBoxResult::mbrYes)
        return false;
    FLoadTimer->stop();
    // Runs the synchronisation that closing posted before the plan goes.
    QApplication::processEvents();
    FRemoteStorage->Close();
    PlanChanged(nullptr);
    RemoteClient()->Logoff();
    RemoteClient()->ForgetSession(); // also when the server did not answer
    FServerDocumentName.clear();
    FConnectionLost = false;
    UpdateCaption();
    UpdateStatusBar();
    UpdateCommands();
    return true;
}
