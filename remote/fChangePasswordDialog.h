#pragma once
// The dialog in which the logged-in user replaces the own password on the
// plan server. It rates the new password while it is typed; the server
// decides whether the old one is right and the new one acceptable.
#include "controls/fAbstractDialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TMarletRemoteClient;

class TChangePasswordDialog : public TAbstractDialog
{
    MARLET_FORM_CLASS(TChangePasswordDialog, TAbstractDialog)
public:
    // The minimum length the rating and OK ask for.
    static constexpr int MinPasswordLength = 8;

    explicit TChangePasswordDialog(QWidget* AOwner = nullptr);

    // The client whose user changes the password; RemoteClient() unless set.
    void SetClient(TMarletRemoteClient* AClient) { FClient = AClient; }

    QLineEdit* UserNameEdit() const { return FUserNameEdit; }
    QLineEdit* OldPasswordEdit() const { return FOldPasswordEdit; }
    QLineEdit* NewPasswordEdit() const { return FNewPasswordEdit; }
    QLineEdit* NewPassword2Edit() const { return FNewPassword2Edit; }
    QCheckBox* PasswordsAsPlainTextCheckBox() const { return FPlainCheckBox; }
    QLabel* PasswordComplexityLabel() const { return FComplexityLabel; }
    QPushButton* OkButton() const { return FOkButton; }
    QPushButton* CancelButton() const { return FCancelButton; }

protected:
    void LoadControls() override;
    void UpdateControls() override;

private:
    // OK: the confirmation must match, then the server must accept.
    void Confirm();
    TMarletRemoteClient* Client() const;

    TMarletRemoteClient* FClient = nullptr;
    QLineEdit* FUserNameEdit;
    QLineEdit* FOldPasswordEdit;
    QLineEdit* FNewPasswordEdit;
    QLineEdit* FNewPassword2Edit;
    QCheckBox* FPlainCheckBox;
    QLabel* FComplexityLabel;
    QPushButton* FOkButton;
    QPushButton* FCancelButton;
};

// True when the dialog ended with OK (the server took the new password).
bool ExecuteChangePasswordDialog();
