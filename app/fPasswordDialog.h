#pragma once
// The password prompt: OK can be pressed only once the typed text is the
// password (exact, case-sensitive). The options password guards the options
// dialog; the main window also asks it with its own text and check before
// leaving the full screen.
#include "controls/fAbstractDialog.h"

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

class TPasswordDialog : public TAbstractDialog
{
    MARLET_FORM_CLASS(TPasswordDialog, TAbstractDialog)
public:
    // The prompt for the options password.
    explicit TPasswordDialog(QWidget* AOwner = nullptr);
    // A prompt with its own text and check.
    void SetPrompt(const QString& AText, std::function<bool(const QString&)> ACheck);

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
    std::function<bool(const QString&)> FCheck;
};

// True when the options-password prompt was closed with OK.
bool ExecutePasswordDialog();
// A prompt with its own text and check; true when closed with OK.
bool ExecutePasswordPrompt(const QString& AText, std::function<bool(const QString&)> ACheck);
