#pragma once
// The prompt for the password of a plan-server user name that the start
// was given without one. OK needs a non-empty text; the password stays in
// memory only.
#include "controls/fAbstractDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TServerPasswordDialog : public TAbstractDialog
{
    MARLET_FORM_CLASS(TServerPasswordDialog, TAbstractDialog)
public:
    explicit TServerPasswordDialog(QWidget* AOwner = nullptr);
    void SetUserName(const QString& AUserName);

    QLineEdit* PasswordEdit() const { return FPasswordEdit; }
    QPushButton* OkButton() const { return FOkButton; }
    QPushButton* CancelButton() const { return FCancelButton; }

protected:
    void UpdateControls() override;

private:
    QLabel* FTextLabel;
    QLineEdit* FPasswordEdit;
    QPushButton* FOkButton;
    QPushButton* FCancelButton;
};

// True with the typed password when the prompt was closed with OK.
bool ExecuteServerPasswordDialog(const QString& AUserName, QString& APassword);
