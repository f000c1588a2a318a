/*
 * Builds and runs the dialog that replaces the password of the current user. The constructor lays
 * out the controls and routes their signals to UpdateControls, which rates the new password,
 * switches the echo mode and decides whether OK is enabled. OK leads to Confirm, which compares
 * the two new entries and then sends the old and new password through a service proxy. The dialog
 * ends with mrOk only after that call has returned without an exception; any failure is shown and
 * leaves it open for another try.
 */
#include "remote/fChangePasswordDialog.h"

#include "foundation/MarletExceptions.h"
#include "foundation/MarletI18n.h"
#include "foundation/MarletMsgBox.h"
#include "remote/MarletRemoteClient.h"
#include "remote/MarletRemoteUserWorkspace.h"
#include "remote/MarletRemoteWorkspaceServiceProxy.h"
#include "remote/uRemoteClient.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace fChangePasswordDialog_ {
MARLET_RESOURCESTRING(SChangePwCaption, "Eigenes Kennwort ändern");
MARLET_RESOURCESTRING(SChangePwGroup, "Kennwort");
MARLET_RESOURCESTRING(SChangePwText, "Legen Sie ihr neues Kennwort fest. Zur Sicherheit müssen Sie auch das alte "
                                     "Kennwort eingeben.");
MARLET_RESOURCESTRING(SChangePwUserName, "Benutzername");
MARLET_RESOURCESTRING(SChangePwOld, "Altes Kennwort");
MARLET_RESOURCESTRING(SChangePwNew, "Neues Kennwort");
MARLET_RESOURCESTRING(SChangePwNew2, "Kennwortbestätigung");
MARLET_RESOURCESTRING(SChangePwPlain, "Kennwörter als Klartext anzeigen");
MARLET_RESOURCESTRING(SChangePwInfo, "Geben Sie das neue Kennwort ein. Die Mindestlänge für das Kennwort beträgt 8 "
                                     "Zeichen. Ein sicheres Kennwort enthält mindestens einen Großbuchstaben, "
                                     "mindestens eine Zahl und mindestens ein Sonderzeichen.");
MARLET_RESOURCESTRING(SChangePwConfirmCaption, "Bestätigen");
MARLET_RESOURCESTRING(SChangePwMismatch, "Kennwort und Kennwortbestätigung stimmen nicht überein. Bitte "
                                         "korrigieren Sie ihre Eingabe.");
MARLET_RESOURCESTRING(SChangePwOk, "OK");
MARLET_RESOURCESTRING(SChangePwCancel, "Abbrechen");

// Makes an edit with an object name by which it can be found. APassword only sets the first echo
// mode: for the three password edits UpdateControls sets it again from the check box, while the
// user name stays readable.
QLineEdit* ChangePwEdit(QWidget* AParent, const char* AName, bool APassword)
{
    auto* edit = new QLineEdit(AParent);
    edit->setObjectName(QString::fromLatin1(AName));
    if (APassword)
        edit->setEchoMode(QLineEdit::Password);
    return edit;
}
} // namespace fChangePasswordDialog_

TChangePasswordDialog::TChangePasswordDialog(QWidget* AOwner) : TAbstractDialog(AOwner)
{
    using namespace fChangePasswordDialog_;
    setWindowTitle(platform::ResStr(SChangePwCaption));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(platform::ResStr(SChangePwGroup), this);
    auto* grid = new QGridLayout(group);
    auto* text = new QLabel(platform::ResStr(SChangePwText), group);
    text->setWordWrap(true);
    grid->addWidget(text, 0, 0, 1, 2);
    FUserNameEdit = ChangePwEdit(group, "UserNameEdit", false);
    // The server changes the password of the session's user; the name only
    // shows who that is.
    FUserNameEdit->setReadOnly(true);
    FOldPasswordEdit = ChangePwEdit(group, "OldPasswordEdit", true);
    FNewPasswordEdit = ChangePwEdit(group, "NewPasswordEdit", true);
    FNewPassword2Edit = ChangePwEdit(group, "NewPassword2Edit", true);
    // Pairs each label with its edit so that one loop places both. The array order is the order on
    // screen, and the labels are stored as pointers to the resource strings, whose text is fetched
    // in the loop.
    const std::pair<const platform::ResString*, QLineEdit*> rows[] = {{&SChangePwUserName, FUserNameEdit},
                                                                       {&SChangePwOld, FOldPasswordEdit},
                                                                       {&SChangePwNew, FNewPasswordEdit},
                                                                       {&SChangePwNew2, FNewPassword2Edit}};
    // Row 0 holds the introduction. The loop fills rows 1 to 4, and the same counter then puts the
    // hint in row 5, the rating in row 6 and the check box in row 7, so a further pair in the
    // array moves the rest down by itself.
    int row = 1;
    for (const auto& [label, edit] : rows) {
        grid->addWidget(new QLabel(label->Text(), group), row, 0);
        grid->addWidget(edit, row++, 1);
    }
    auto* info = new QLabel(platform::ResStr(SChangePwInfo), group);
    info->setObjectName(QStringLiteral("NewPasswordInfoLabel"));
    info->setWordWrap(true);
    grid->addWidget(info, row++, 0, 1, 2);
    FComplexityLabel = new QLabel(group);
    FComplexityLabel->setObjectName(QStringLiteral("PasswordComplexityLabel"));
    grid->addWidget(FComplexityLabel, row++, 0, 1, 2);
    FPlainCheckBox = new QCheckBox(platform::ResStr(SChangePwPlain), group);
    FPlainCheckBox->setObjectName(QStringLiteral("PasswordsAsPlainTextCheckBox"));
    grid->addWidget(FPlainCheckBox, row++, 0, 1, 2);
    layout->addWidget(group);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    FOkButton = new QPushButton(platform::ResStr(SChangePwOk), this);
    FOkButton->setDefault(true);
    FCancelButton = new QPushButton(platform::ResStr(SChangePwCancel), this);
    buttons->addWidget(FOkButton);
    buttons->addWidget(FCancelButton);
    layout->addLayout(buttons);
    resize(460, 380);

    connect(FOkButton, &QPushButton::clicked, this, [this] {
        if (FOkButton->isEnabled())
            Confirm();
    });
    connect(FCancelButton, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    // The old password is left out because neither the rating nor the state of OK depends on it;
    // an empty one is left for the server to judge.
    for (QLineEdit* edit : {FUserNameEdit, FNewPasswordEdit, FNewPassword2Edit})
        connect(edit, &QLineEdit::textChanged, this, [this] { UpdateControls(); });
    connect(FPlainCheckBox, &QCheckBox::toggled, this, [this] { UpdateControls(); });
    // Gives rating, echo mode and OK their first state; with both new entries still empty, OK
    // starts disabled.
    UpdateControls();
}

// A client given by SetClient goes before the global one. The global one is looked up again on
// each call, so the result is not tied to the moment the dialog was built.
TMarletRemoteClient* TChangePasswordDialog::Client() const
{
    return FClient ? FClient : RemoteClient();
}

void TChangePasswordDialog::LoadControls()
{
    const TMarletRemoteClient* client = Client();
    // Without a client or a user workspace the name field is simply left empty.
    const TMarletRemoteUserWorkspace* profile = client ? client->UserWorkspace() : nullptr;
    FUserNameEdit->setText(profile ? profile->UserName() : QString());
}

// Derives the rating text, the echo mode and the state of OK from the current input, so it can be
// called at any time and in any order. The length counts for both new entries: with
// MinPasswordLength 8, entries of 8 and 7 characters keep OK disabled, 8 and 8 enable it even if
// they differ, since the comparison is left to Confirm.
void TChangePasswordDialog::UpdateControls()
{
    // While updates are locked the controls may be only half filled, so nothing is computed from
    // them.
    if (LockControlsUpdate())
        return;
    const int score =
        TMarletRemoteWorkspaceServiceProxy::GetPasswordStrength(FNewPasswordEdit->text(), MinPasswordLength);
    FComplexityLabel->setText(TMarletRemoteWorkspaceServiceProxy::PasswordStrengthText(score));
    const QLineEdit::EchoMode mode = FPlainCheckBox->isChecked() ? QLineEdit::Normal : QLineEdit::Password;
    for (QLineEdit* edit : {FOldPasswordEdit, FNewPasswordEdit, FNewPassword2Edit})
        edit->setEchoMode(mode);
    // The rating does not block OK; the length of both new entries does.
    FOkButton->setEnabled(FNewPasswordEdit->text().size() >= MinPasswordLength
                          && FNewPassword2Edit->text().size() >= MinPasswordLength);
}

void TChangePasswordDialog::Confirm()
{
    using namespace fChangePasswordDialog_;
    // Checked before any contact with the server. The comparison is exact, so a difference in
    // upper and lower case counts as a mismatch; the entries are kept and the dialog stays open.
    if (FNewPasswordEdit->text() != FNewPassword2Edit->text()) {
        TMarletMsgBox box;
        box.Caption = platform::ResStr(SChangePwConfirmCaption);
        box.Icon = TMarletMsgBoxIcon::mbiExclamation;
        box.SetMsgText(QStringList{platform::ResStr(SChangePwMismatch)});
        box.Execute();
        return;
    }
    try {
        // A proxy without workspace only changes passwords.
        TMarletRemoteWorkspaceServiceProxy proxy(Client(), nullptr);
        // Failure is reported by exception. Both handlers return before SetModalResult, so a
        // refused password never closes the dialog as a success.
        proxy.ChangePassword(FOldPasswordEdit->text(), FNewPasswordEdit->text());
    } catch (const EMarletException& error) {
        ShowErrorMessage(error.Message());
        return;
    } catch (const std::exception& error) {
        // Other exceptions offer only a plain char text, which is read in the local 8-bit
        // encoding.
        ShowErrorMessage(QString::fromLocal8Bit(error.what()));
        return;
    }
    SetModalResult(mrOk);
}

bool ExecuteChangePasswordDialog()
{
    // The dialog is owned here and destroyed on return, and the typed passwords held in its edits
    // go with it.
    std::unique_ptr<TChangePasswordDialog> dialog(TMarletForm::CreateForm<TChangePasswordDialog>());
    return dialog->Execute();
}
