#pragma once
// The update assistant: tells that an update is offered, downloads it with
// progress and starts the verified setup.
#include "controls/fAbstractForm.h"
#include "remote/MarletUpdate.h"

#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;

class TUpdateAssistForm : public TAbstractForm
{
    MARLET_FORM_CLASS(TUpdateAssistForm, TAbstractForm)
public:
    explicit TUpdateAssistForm(QWidget* AOwner = nullptr);
    ~TUpdateAssistForm() override;

    enum TPage { pgWelcome, pgDownload, pgReady, pgError };

    // The manager the assistant works with (made from the settings unless a
    // caller hands in its own).
    TMarletUpdateManager* UpdateManager() const { return FManager.get(); }
    void SetUpdateManager(std::unique_ptr<TMarletUpdateManager> AManager);

    QStackedWidget* Pages() const { return FPages; }
    QLabel* ProgressLabel() const { return FProgressLabel; }
    QLabel* ErrorLabel() const { return FErrorLabel; }
    QProgressBar* ProgressBar() const { return FProgressBar; }
    QPushButton* BackButton() const { return FBackButton; }
    QPushButton* NextButton() const { return FNextButton; }
    QPushButton* StartButton() const { return FStartButton; }
    QPushButton* CancelButton() const { return FCancelButton; }

    void ShowPage(TPage APage);
    void NextButtonClick();
    void StartButtonClick();
    void CancelButtonClick();

private:
    std::unique_ptr<TMarletUpdateManager> FManager;
    QStackedWidget* FPages;
    QLabel* FProgressLabel;
    QLabel* FErrorLabel;
    QProgressBar* FProgressBar;
    QPushButton* FBackButton;
    QPushButton* FNextButton;
    QPushButton* FStartButton;
    QPushButton* FCancelButton;
    bool FUserAbort = false;
};

// The manager of the settings: product "Tesmar6", the installed version,
// the option AutoUpdatePackage (else the default address) and the update
// key of the installation (registry value "UpdatePublicKey", base64).
std::unique_ptr<TMarletUpdateManager> CreateUpdateManagerFromSettings();

// Checks; when an update is offered, runs the assistant and answers whether
// the setup was started (the program then ends). Unless Silent, tells when
// there is none. Errors of the check pass on.
bool ExecuteUpdateAssist(bool Silent, std::unique_ptr<TMarletUpdateManager> AManager = nullptr);
