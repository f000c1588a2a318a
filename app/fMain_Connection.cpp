// The main window's side of the plan server: the login at start, the
// connect loop, loading a server document, the synchronisation that the
// load timer and the posted messages run, and the disconnect on close.
#include "app/fMain.h"

#include "app/fServerPasswordDialog.h"
#include "app/uMainStatusPanel.h"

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
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QSaveFile>
#include <QScopeGuard>
#include <QTextStream>
#include <QTimer>

#include "foundation/TesmarPaths.h"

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

MARLET_RESOURCESTRING(SConnSynchronizing, "Abgleich mit dem Tesmar SERVER läuft …");
MARLET_RESOURCESTRING(SConnLoading, "Das Dokument wird vom Tesmar SERVER geladen …");
MARLET_RESOURCESTRING(SConnLoggingIn, "Anmeldung beim Tesmar SERVER …");
MARLET_RESOURCESTRING(SConnLoggingOff, "Abmeldung vom Tesmar SERVER …");
MARLET_RESOURCESTRING(SConnCancel, "Abbrechen");
MARLET_RESOURCESTRING(SConnNotApplied,
                      "Folgende Ihrer Änderungen konnten nicht übernommen werden, weil inzwischen jemand anderes "
                      "dieselben Daten geändert hat:");
MARLET_RESOURCESTRING(SConnKeptDamaged,
                      "Die aufbewahrten, noch nicht übertragenen Änderungen können nicht gelesen werden: %s\n\n"
                      "Sie bleiben in der Datei \"%s\".");
MARLET_RESOURCESTRING(SConnKeepFailed,
                      "Die noch nicht übertragenen Änderungen konnten nicht aufbewahrt werden (\"%s\").");
MARLET_RESOURCESTRING(SConnDocumentGone,
                      "Das Dokument \"%s\" gibt es auf dem Tesmar SERVER nicht mehr. Tesmar Ondo trennt die "
                      "Verbindung.%s");
MARLET_RESOURCESTRING(SConnDocumentGoneKept,
                      "\n\nIhre noch nicht übertragenen Änderungen werden aufbewahrt und übertragen, sobald Sie "
                      "dieses Dokument wieder öffnen.");
MARLET_RESOURCESTRING(SConnUnsentOnClose,
                      "Einige Ihrer Änderungen sind noch nicht beim Tesmar SERVER angekommen.\n\n"
                      "Wenn Sie trotzdem schließen, werden sie aufbewahrt und beim nächsten Verbinden mit diesem "
                      "Dokument übertragen.");
MARLET_RESOURCESTRING(SConnRetry, "Erneut versuchen");
MARLET_RESOURCESTRING(SConnCloseAnyway, "Trotzdem schließen");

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
std::function<bool()> TMainForm::OnExecuteManageServerDialog;
int TMainForm::RemoteCancelDelay = 1500;
QString TMainForm::UnsentChangesFolder;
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
    if (TMarletTCPRemoteChannel* channel = RemoteChannel()) {
        // Short rounds, so that the window answers while a call waits; the
        // whole call is bounded by the channel's call deadline.
        channel->TimeOut = 100;
        channel->OnWait = [this](bool& Abort) { RemoteWait(Abort); };
    }
}

void TMainForm::BeginRemoteCall(const QString& AText)
{
    if (FRemoteCalls++ > 0)
        return;
    FRemoteCancel = false;
    FRemoteSince = QDeadlineTimer::current().deadline();
    FRemoteActivity = AText;
    if (FStatusPanels[2])
        FStatusPanels[2]->setText(AText);
}

void TMainForm::EndRemoteCall()
{
    if (FRemoteCalls == 0 || --FRemoteCalls > 0)
        return;
    FRemoteProgress.reset();
    FRemoteActivity.clear();
    UpdateStatusBar();
}

void TMainForm::RemoteWait(bool& Abort)
{
    using namespace fMain_Connection_;
    if (FRemoteCalls == 0)
        return;
    if (!FRemoteProgress && QDeadlineTimer::current().deadline() - FRemoteSince >= RemoteCancelDelay) {
        FRemoteProgress = std::make_unique<QProgressDialog>(FRemoteActivity, platform::ResStr(SConnCancel), 0, 0, this);
        FRemoteProgress->setWindowTitle(platform::ResStr(SConnTesmar));
        FRemoteProgress->setWindowModality(Qt::ApplicationModal);
        FRemoteProgress->setMinimumDuration(0);
        FRemoteProgress->setAutoClose(false);
        FRemoteProgress->setAutoReset(false);
        QObject::connect(FRemoteProgress.get(), &QProgressDialog::canceled, this, [this] { FRemoteCancel = true; });
        FRemoteProgress->show();
    }
    // Until the modal box stands, no input reaches the window: a command
    // started now would interleave its own exchange with this one.
    QApplication::processEvents(FRemoteProgress ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    Abort = FRemoteCancel || (FRemoteProgress && FRemoteProgress->wasCanceled());
}

QString TMainForm::UnsentChangesFile(const TGUID& AFileID)
{
    QString id = TMarletGuid(AFileID).ToString();
    id.remove(u'{').remove(u'}');
    return QDir(UnsentChangesFolder.isEmpty() ? UserDataFolder() : UnsentChangesFolder)
        .filePath(QStringLiteral("Ondo-%1.unsent").arg(id));
}

bool TMainForm::KeepUnsentChanges()
{
    using namespace fMain_Connection_;
    TZETPlan* plan = GetPlan();
    if (!FRemoteStorage || !plan || plan->ChangeLog()->IsEmpty())
        return true;
    const QString fileName = UnsentChangesFile(FRemoteStorage->FileID());
    const QByteArray bytes = MarletRemoteStorage::ZippedChangeLog(plan->ChangeLog());
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QSaveFile file(fileName);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    ConnShowBox(platform::ResStr(SConnTesmar), platform::ResFormat(SConnKeepFailed, fileName),
                TMarletMsgBoxIcon::mbiError);
    return false;
}

void TMainForm::PlayBackUnsentChanges(const QByteArray& AZippedLog)
{
    using namespace fMain_Connection_;
    const QString fileName = FRemoteStorage ? UnsentChangesFile(FRemoteStorage->FileID()) : QString();
    if (!AZippedLog.isEmpty()) {
        QStringList notApplied;
        try {
            MarletRemoteStorage::ReplayChangeLog(GetPlan(), AZippedLog, notApplied);
        } catch (const std::exception& error) {
            // Kept where it is: a failed reading loses nothing of it.
            ConnShowBox(platform::ResStr(SConnTesmar),
                        platform::ResFormat(SConnKeptDamaged, ConnErrorText(error), fileName),
                        TMarletMsgBoxIcon::mbiError);
            return;
        }
        if (!notApplied.isEmpty())
            ConnShowBox(platform::ResStr(SConnTesmar),
                        platform::ResStr(SConnNotApplied) + QStringLiteral("\n\n\u2022 ")
                            + notApplied.join(QStringLiteral("\n\u2022 ")),
                        TMarletMsgBoxIcon::mbiExclamation);
    }
    // Now in the plan's own log: the next round sends them.
    if (!fileName.isEmpty())
        QFile::remove(fileName);
}

void TMainForm::ReloadKeepingChanges()
{
    // On disk first: should the reload fail half-way, they are still there
    // for the next connection.
    const QByteArray unsent = GetPlan()->ChangeLog()->IsEmpty()
                                  ? QByteArray()
                                  : MarletRemoteStorage::ZippedChangeLog(GetPlan()->ChangeLog());
    if (!unsent.isEmpty() && !KeepUnsentChanges())
        return; // they stay in the plan's log; the next round tries again
    FRemoteStorage->Load();
    PlayBackUnsentChanges(unsent);
}

void TMainForm::LoseServerDocument()
{
    using namespace fMain_Connection_;
    const bool kept = !GetPlan()->ChangeLog()->IsEmpty() && KeepUnsentChanges();
    ConnShowBox(platform::ResStr(SConnTesmar),
                platform::ResFormat(SConnDocumentGone, FServerDocumentName,
                                    kept ? platform::ResStr(SConnDocumentGoneKept) : QString()),
                TMarletMsgBoxIcon::mbiExclamation);
    DropConnection();
}

void TMainForm::FreeRemoteStorage()
{
    if (!FRemoteStorage)
        return;
    if (::RemoteStorage() == FRemoteStorage.get())
        SetRemoteStorage(nullptr);
    if (TMarletRemoteClient* client = RemoteClient())
        client->OnLogin = nullptr;
    if (TMarletTCPRemoteChannel* channel = RemoteChannel())
        channel->OnWait = nullptr;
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
        BeginRemoteCall(platform::ResStr(SConnLoggingIn));
        const auto endCall = qScopeGuard([this] { EndRemoteCall(); });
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
        BeginRemoteCall(platform::ResStr(SConnLoading));
        const auto endCall = qScopeGuard([this] { EndRemoteCall(); });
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
    // Changes of an earlier run that never reached the server go out now.
    QFile kept(UnsentChangesFile(AFileID));
    if (kept.exists() && kept.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = kept.read(int64_t(256) << 20);
        kept.close();
        PlayBackUnsentChanges(bytes);
        Synchronize(this);
    }
    PlanChanged(nullptr);
    return true;
}

bool TMainForm::DoSynchronize(QObject* Sender)
{
    using namespace fMain_Connection_;
    // The timer keeps firing while a box of this synchronisation waits for
    // the user, and while a call waits for the server; a second round inside
    // it would play back into a plan that is about to be reloaded, or
    // interleave its exchange with the running one.
    if (!Connected() || FSynchronizing || FRemoteCalls > 0)
        return false;
    // A modal window (an edit dialog above all) holds objects of the plan
    // that a round may free: a reload replaces them all, another user's
    // removal takes one away. The round waits until it is closed, looking
    // again every second, so that the edit it makes goes out soon after.
    if (QApplication::activeModalWidget()) {
        if (!FSyncDeferred) {
            FSyncDeferred = true;
            QTimer::singleShot(1000, this, [this] {
                FSyncDeferred = false;
                DoSynchronize(FLoadTimer);
            });
        }
        return false;
    }
    FSynchronizing = true;
    const std::unique_ptr<bool, void (*)(bool*)> done(&FSynchronizing, [](bool* AFlag) { *AFlag = false; });
    try {
        QString message;
        TMarletRemoteStorageSynchronizeResult result;
        {
            const TMarletWaitCursorScope waitCursor;
            BeginRemoteCall(platform::ResStr(SConnSynchronizing));
            const auto endCall = qScopeGuard([this] { EndRemoteCall(); });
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
            ReloadKeepingChanges();
            PlanChanged(Sender);
            return true;
        case TMarletRemoteStorageSynchronizeResult::ssrChangeLogOutOfSync:
            ConnShowBox(platform::ResStr(SConnTesmar), platform::ResStr(SConnOutOfSync),
                        TMarletMsgBoxIcon::mbiInformation);
            ReloadKeepingChanges();
            PlanChanged(Sender);
            return true;
        case TMarletRemoteStorageSynchronizeResult::ssrNoNewData: break;
        }
    } catch (const EMarletRemoteStorageServiceError& error) {
        // The server answered: the connection stands, unless the document
        // is gone from it.
        if (error.ErrorCode() == MarletRemoteStorageError::DocumentNotFound) {
            LoseServerDocument();
            return true;
        }
    } catch (const EMarletStreamAbort&) {
        // Cancelled by the user: nothing is lost, the next tick tries again.
    } catch (const std::exception&) {
        // The server is not reachable; the plan stays as it is and the next
        // tick tries again.
        SetConnectionLost(true);
    }
    return false;
}

bool TMainForm::CanCloseFile()
{
    using namespace fMain_Connection_;
    if (!Connected())
        return true;
    // Bounded: a user who asks to try again and again ends sometime.
    for (int attempt = 0; attempt < 100; ++attempt) {
        DoSynchronize(this);
        if (!Connected() || GetPlan()->ChangeLog()->IsEmpty())
            break;
        TMarletMsgBox box;
        box.Caption = platform::ResStr(SConnTesmar);
        box.Icon = TMarletMsgBoxIcon::mbiExclamation;
        box.Buttons = TMarletMsgBoxBtns::mbbAbortRetryIgnore;
        box.DefaultButton = 2;
        box.ButtonTexts = {{QMessageBox::Abort, platform::ResStr(SConnCancel)},
                           {QMessageBox::Retry, platform::ResStr(SConnRetry)},
                           {QMessageBox::Ignore, platform::ResStr(SConnCloseAnyway)}};
        box.Parent = TMarletMsgBoxParent::mbpMainWindow;
        box.SetMsgText(QStringList{platform::ResStr(SConnUnsentOnClose)});
        const TMarletMsgBoxResult answer = box.Execute();
        if (answer == TMarletMsgBoxResult::mbrRetry)
            continue;
        if (answer != TMarletMsgBoxResult::mbrIgnore || !KeepUnsentChanges())
            return false;
        // Kept on disk: the plan's log goes with the document.
        GetPlan()->ChangeLog()->Clear();
        break;
    }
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
    // Changes that did not reach the server wait for the next connection.
    if (Connected() && !GetPlan()->ChangeLog()->IsEmpty())
        KeepUnsentChanges();
    DropConnection();
    return true;
}

void TMainForm::DropConnection()
{
    using namespace fMain_Connection_;
    FLoadTimer->stop();
    FRemoteStorage->Close();
    PlanChanged(nullptr);
    {
        BeginRemoteCall(platform::ResStr(SConnLoggingOff));
        const auto endCall = qScopeGuard([this] { EndRemoteCall(); });
        RemoteClient()->Logoff();
    }
    RemoteClient()->ForgetSession(); // also when the server did not answer
    FServerDocumentName.clear();
    FConnectionLost = false;
    UpdateLoadTimer();
    UpdateCaption();
    UpdateStatusBar();
    UpdateCommands();
    PostWelcomeWhenNoPlan();
}
