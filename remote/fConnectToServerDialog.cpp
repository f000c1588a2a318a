/*
 * Lets the user pick a server from the network's list and type a user name and password.
 * LoadControls fills the box and presets the last choice from LoginData; Enter leads from field to
 * field and finally to Confirm. Confirm writes the choice to three places: the login settings,
 * which are saved to disk, the remote channel, which gets host and port, and the remote client,
 * which gets the credentials. The free functions for buttons, keys, errors and saving are kept
 * outside the class, so that other server dialogs can use them too.
 */
#include "remote/fConnectToServerDialog.h"

#include "foundation/MarletDataObjects.h"
#include "foundation/MarletExceptions.h"
#include "foundation/MarletI18n.h"
#include "foundation/MarletMsgBox.h"
#include "remote/MarletRemoteClient.h"
#include "remote/MarletTCPRemoteChannel.h"
#include "remote/fManageServerDialog.h"
#include "remote/uLoginData.h"
#include "remote/uNetwork.h"
#include "remote/uRemoteClient.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace fConnectToServerDialog_ {
MARLET_RESOURCESTRING(SConnectCaption, "Mit Tesmar Server verbinden");
MARLET_RESOURCESTRING(SConnectServer, "Tesmar Server");
MARLET_RESOURCESTRING(SConnectUserName, "Benutzername");
MARLET_RESOURCESTRING(SConnectPassword, "Kennwort");
MARLET_RESOURCESTRING(SConnectSaveUserName, "Benutzername speichern");
MARLET_RESOURCESTRING(SConnectManage, "Tesmar Server verwalten");
MARLET_RESOURCESTRING(SConnectOk, "OK");
MARLET_RESOURCESTRING(SConnectCancel, "Abbrechen");
// The first placeholder takes the file name, the second the error text.
MARLET_RESOURCESTRING(SConnectSaveFailed, "Die Einstellungen konnten nicht in \"%s\" gespeichert werden: %s");
} // namespace fConnectToServerDialog_

bool IsConfirmKey(const QEvent* AnEvent)
{
    // The type must be checked first, because the cast to QKeyEvent below is valid only for key
    // events.
    if (AnEvent->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent*>(AnEvent)->key();
    // Qt reports the main Enter key as Key_Return and the one on the keypad as Key_Enter.
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

void ShowServerError(const std::exception& AError)
{
    // The program's own exceptions carry their text in Message(); for others only what() is
    // available, read in the local 8-bit encoding.
    if (const auto* marlet = dynamic_cast<const EMarletException*>(&AError))
        ShowErrorMessage(marlet->Message());
    else
        ShowErrorMessage(QString::fromLocal8Bit(AError.what()));
}

// Hands both buttons back through the reference parameters but connects nothing: each dialog must
// attach its own click handlers. The buttons become children of ADialog, which therefore deletes
// them.
void AddServerDialogButtons(QWidget* ADialog, QBoxLayout* ALayout, QPushButton*& AnOk, QPushButton*& ACancel)
{
    using namespace fConnectToServerDialog_;
    auto* buttons = new QHBoxLayout;
    // The stretch in front takes up the spare width and so pushes the buttons to the right.
    buttons->addStretch(1);
    AnOk = new QPushButton(platform::ResStr(SConnectOk), ADialog);
    AnOk->setObjectName(QStringLiteral("OkButton"));
    AnOk->setDefault(true);
    ACancel = new QPushButton(platform::ResStr(SConnectCancel), ADialog);
    ACancel->setObjectName(QStringLiteral("CancelButton"));
    buttons->addWidget(AnOk);
    buttons->addWidget(ACancel);
    ALayout->addLayout(buttons);
}

// A null storage or an empty default file name means there is nowhere to save, and the call
// returns without a message. Errors end here and are not passed on, so Confirm carries on with the
// connection even if the settings could not be written.
void SaveConnectionSettings(TMarletDataStorage* AStorage)
{
    using namespace fConnectToServerDialog_;
    const QString fileName = AStorage ? AStorage->GetDefaultFileName() : QString();
    if (fileName.isEmpty())
        return;
    try {
        // The folder may not exist yet, for instance at the first save, and saving into it would
        // then fail.
        QDir().mkpath(QFileInfo(fileName).absolutePath());
        AStorage->SaveToFile(fileName);
    } catch (const std::exception& error) {
        const auto* marlet = dynamic_cast<const EMarletException*>(&error);
        ShowErrorMessage(platform::ResFormat(SConnectSaveFailed, QDir::toNativeSeparators(fileName),
                                             marlet ? marlet->Message() : QString::fromLocal8Bit(error.what())));
    }
}

TConnectToServerDialog::TConnectToServerDialog(QWidget* AOwner) : TAbstractDialog(AOwner)
{
    using namespace fConnectToServerDialog_;
    setWindowTitle(platform::ResStr(SConnectCaption));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    FServerComboBox = new QComboBox(this);
    FServerComboBox->setObjectName(QStringLiteral("ServerComboBox"));
    FManageServersButton = new QPushButton(QStringLiteral("…"), this);
    FManageServersButton->setObjectName(QStringLiteral("ManageServersButton"));
    FManageServersButton->setToolTip(platform::ResStr(SConnectManage));
    FUserNameEdit = new QLineEdit(this);
    FUserNameEdit->setObjectName(QStringLiteral("UserNameEdit"));
    FPasswordEdit = new QLineEdit(this);
    FPasswordEdit->setObjectName(QStringLiteral("PasswordEdit"));
    FPasswordEdit->setEchoMode(QLineEdit::Password);
    FSaveUserNameCheckBox = new QCheckBox(platform::ResStr(SConnectSaveUserName), this);
    FSaveUserNameCheckBox->setObjectName(QStringLiteral("SaveUserNameCheckBox"));
    grid->addWidget(new QLabel(platform::ResStr(SConnectServer), this), 0, 0);
    grid->addWidget(FServerComboBox, 0, 1);
    grid->addWidget(FManageServersButton, 0, 2);
    grid->addWidget(new QLabel(platform::ResStr(SConnectUserName), this), 1, 0);
    grid->addWidget(FUserNameEdit, 1, 1, 1, 2);
    grid->addWidget(new QLabel(platform::ResStr(SConnectPassword), this), 2, 0);
    grid->addWidget(FPasswordEdit, 2, 1, 1, 2);
    grid->addWidget(FSaveUserNameCheckBox, 3, 1, 1, 2);
    layout->addLayout(grid);
    AddServerDialogButtons(this, layout, FOkButton, FCancelButton);
    resize(420, 200);

    // The three input fields report their events to eventFilter, which gives Enter its own meaning
    // in each of them.
    for (QObject* control : {static_cast<QObject*>(FServerComboBox), static_cast<QObject*>(FUserNameEdit),
                             static_cast<QObject*>(FPasswordEdit)})
        control->installEventFilter(this);
    connect(FOkButton, &QPushButton::clicked, this, [this] { Confirm(); });
    connect(FCancelButton, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    connect(FManageServersButton, &QPushButton::clicked, this, [this] {
        // False leaves the box as it is; only a confirmed change of the list needs a refill.
        if (!ExecuteManageServerDialog())
            return;
        // Must be read before FillServers, which clears the box and with it the current choice.
        const QString chosen = FServerComboBox->currentData().toString();
        FillServers();
        // If the chosen server was removed or renamed, findData returns -1. The box then shows no
        // choice and OK is disabled, instead of another server being picked silently.
        FServerComboBox->setCurrentIndex(FServerComboBox->findData(chosen));
        UpdateControls();
    });
    connect(FUserNameEdit, &QLineEdit::textChanged, this, [this] { UpdateControls(); });
    connect(FServerComboBox, &QComboBox::currentIndexChanged, this, [this] { UpdateControls(); });
    UpdateControls();
}

// Rebuilds the box from the network's list, or leaves it empty when there is no network. The name
// is stored both as text and as item data, and the data is what later lookups use. Qt selects the
// first item added to an empty box, so callers set the index they want afterwards.
void TConnectToServerDialog::FillServers()
{
    FServerComboBox->clear();
    const TZETNetwork* network = Network();
    const TZETServers* servers = network ? network->Servers() : nullptr;
    for (int32_t i = 0; servers && i < servers->Count(); ++i)
        FServerComboBox->addItem(servers->Items(i)->Name(), servers->Items(i)->Name());
}

void TConnectToServerDialog::LoadControls()
{
    FillServers();
    const TZETLoginData* data = LoginData();
    // A saved name that is no longer in the list gives -1, the same as having no login data:
    // nothing is selected and the user must choose.
    FServerComboBox->setCurrentIndex(data ? FServerComboBox->findData(data->ServerName()) : -1);
    FUserNameEdit->setText(data ? data->UserName() : QString());
    FSaveUserNameCheckBox->setChecked(data && data->SaveUserName());
}

void TConnectToServerDialog::UpdateControls()
{
    // Execute fills the controls with updates locked and calls this while
    // still locked; the states are cheap, so they are always computed.
    FOkButton->setEnabled(FServerComboBox->currentIndex() >= 0 && !FUserNameEdit->text().isEmpty());
}

// Makes Enter walk through the fields: from the server to the user name, from there to the
// password, and from the password to Confirm. Other events go on to the base class.
bool TConnectToServerDialog::eventFilter(QObject* AWatched, QEvent* AnEvent)
{
    if (!IsConfirmKey(AnEvent))
        return TAbstractDialog::eventFilter(AWatched, AnEvent);
    if (AWatched == FServerComboBox)
        FUserNameEdit->setFocus();
    else if (AWatched == FUserNameEdit)
        FPasswordEdit->setFocus();
    else
        Confirm();
    // True marks the key press as handled, so it does not also reach the field or the default
    // button.
    return true;
}

// Records the choice and closes the dialog. Login data, channel and client are each skipped when
// absent, and the dialog still ends with OK.
void TConnectToServerDialog::Confirm()
{
    // A disabled OK means the choice is incomplete; Enter must not pass it.
    UpdateControls();
    if (!FOkButton->isEnabled())
        return;
    const QString serverName = FServerComboBox->currentData().toString();
    if (TZETLoginData* data = LoginData()) {
        data->SetServerName(serverName);
        const bool save = FSaveUserNameCheckBox->isChecked();
        data->SetSaveUserName(save);
        // Without the check mark an empty name is stored, which also wipes a name saved earlier.
        // The client below still gets the typed name, so this login is not affected.
        data->SetUserName(save ? FUserNameEdit->text() : QString());
        SaveConnectionSettings(data);
    }
    const TZETNetwork* network = Network();
    if (TMarletTCPRemoteChannel* channel = RemoteChannel()) {
        // The box holds only the name, so address and port are looked up in the list now. Without
        // a network the channel gets an empty host and port 0, so no earlier address remains in
        // it.
        channel->SetRemoteHost(network ? network->GetServerAddress(serverName) : QString());
        channel->SetRemotePort(network ? network->GetServerPort(serverName) : 0);
    }
    if (TMarletRemoteClient* client = RemoteClient()) {
        client->SetUserName(FUserNameEdit->text());
        // Kept in memory only, for the login that follows.
        client->SetPassword(FPasswordEdit->text());
    }
    SetModalResult(mrOk);
}

bool ExecuteConnectToServerDialog()
{
    // The dialog is destroyed on return, so the choice has to be in the shared objects by then;
    // Confirm puts it there before it sets the result.
    std::unique_ptr<TConnectToServerDialog> dialog(TMarletForm::CreateForm<TConnectToServerDialog>());
    return dialog->Execute();
}
