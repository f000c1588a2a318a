#pragma once
// The password that guards leaving a full-screen mode and closing the
// program while a full-screen password is set: OK can be pressed only once
// the typed text is the password (exact, case-sensitive), so Enter presses
// it only then.
#include "controls/fAbstractDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TFullScreenPasswordDialog : public TAbstractDialog
{
    MARLET_FORM_CLASS(TFullScreenPasswordDialog, TAbstractDialog)
public:
    explicit TFullScreenPasswordDialog(QWidget* AOwner = nullptr);

    QLabel* TextLabel() const { return FTextLabel; }
    QLineEdit* PasswordEdit() const { return FPasswordEdit; }
    QPushButton* OkButton() const { return FOkButton; }
    QPushButton* CancelButton() const { return FCancelButton; }

protected:
    // Whether the typed text is the password; the full-screen password of
    // the options here.
    virtual bool IsPassword(const QString& AText) const;
    void UpdateControls() override;
    void showEvent(QShowEvent* AEvent) override;

private:
    QLabel* FTextLabel;
    QLineEdit* FPasswordEdit;
    QPushButton* FOkButton;
    QPushButton* FCancelButton;
};

// True when the dialog was closed with OK.
bool ExecuteFullScreenPasswordDialog();
