/*
 * Asks for a user name and password and logs the given client in with them. The OK button and the
 * Enter key in the password field both lead to Confirm, which closes the dialog only after Login
 * returns without an exception. SetClient must be called first, because Confirm does nothing
 * without a client.
 */
#include "remote/fServerLoginDialog.h"

#include "foundation/MarletExceptions.h"
#include "foundation/MarletI18n.h"
#include "foundation/MarletMsgBox.h"
#include "foundation/MarletUtils.h"
#include "remote/MarletRemoteClient.h"
#include "remote/fConnectToServerDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace fServerLoginDialog_ {
MARLET_RESOURCESTRING(SLoginCaption, "Mit Tesmar Server verbinden");
MARLET_RESOURCESTRING(SLoginUserName, "Benutzername");
MARLET_RESOURCESTRING(SLoginPassword, "Kennwort");
} // namespace fServerLoginDialog_

TServerLoginDialog::TServerLoginDialog(QWidget* AOwner) : TAbstractDialog(AOwner)
{
    using namespace fServerLoginDialog_;
    setWindowTitle(platform::ResStr(SLoginCaption));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    FUserNameEdit = new QLineEdit(this);
    FUserNameEdit->setObjectName(QStringLiteral("UserNameEdit"));
    FPasswordEdit = new QLineEdit(this);
    FPasswordEdit->setObjectName(QStringLiteral("PasswordEdit"));
    FPasswordEdit->setEchoMode(QLineEdit::Password);
    grid->addWidget(new QLabel(platform::ResStr(SLoginUserName), this), 0, 0);
    grid->addWidget(FUserNameEdit, 0, 1);
    grid->addWidget(new QLabel(platform::ResStr(SLoginPassword), this), 1, 0);
    grid->addWidget(FPasswordEdit, 1, 1);
    layout->addLayout(grid);
    AddServerDialogButtons(this, layout, FOkButton, FCancelButton);
    resize(380, 150);

    // Both fields send their events through eventFilter, which gives the confirm key its meaning.
    FUserNameEdit->installEventFilter(this);
    FPasswordEdit->installEventFilter(this);
    connect(FOkButton, &QPushButton::clicked, this, [this] { Confirm(); });
    connect(FCancelButton, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    connect(FUserNameEdit, &QLineEdit::textChanged, this, [this] { UpdateControls(); });
    UpdateControls();
}

void TServerLoginDialog::UpdateControls()
{
    FOkButton->setEnabled(!FUserNameEdit->text().isEmpty());
}

// In the name field the confirm key moves on to the password; in the password field it submits.
// Returning true keeps the key from being handled a second time.
bool TServerLoginDialog::eventFilter(QObject* AWatched, QEvent* AnEvent)
{
    if (!IsConfirmKey(AnEvent))
        return TAbstractDialog::eventFilter(AWatched, AnEvent);
    if (AWatched == FUserNameEdit)
        FPasswordEdit->setFocus();
    else
        Confirm();
    return true;
}

void TServerLoginDialog::Confirm()
{
    // The key path does not go through the button, so the enabled state is brought up to date and
    // tested here.
    UpdateControls();
    if (!FOkButton->isEnabled() || !FClient)
        return;
    try {
        // Lives inside the try block, so it is gone before the handler shows the error message.
        const TMarletWaitCursorScope waitCursor;
        FClient->SetUserName(FUserNameEdit->text());
        FClient->SetPassword(FPasswordEdit->text());
        FClient->Login();
    } catch (const std::exception& error) {
        // After a failed login the dialog stays open with both entries kept, ready for another
        // try.
        ShowServerError(error);
        return;
    }
    SetModalResult(mrOk);
}

bool ExecuteServerLoginDialog(TMarletRemoteClient* AClient)
{
    std::unique_ptr<TServerLoginDialog> dialog(TMarletForm::CreateForm<TServerLoginDialog>());
    dialog->SetClient(AClient);
    return dialog->Execute();
}
