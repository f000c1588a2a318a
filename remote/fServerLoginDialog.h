#pragma once
// Logging a given remote client in: it stays open until the login succeeds
// or the user cancels.
#include "controls/fAbstractDialog.h"

class QLineEdit;
class QPushButton;
class TMarletRemoteClient;

class TServerLoginDialog : public TAbstractDialog
{
    MARLET_FORM_CLASS(TServerLoginDialog, TAbstractDialog)
public:
    explicit TServerLoginDialog(QWidget* AOwner = nullptr);
    void SetClient(TMarletRemoteClient* AClient) { FClient = AClient; }
    QLineEdit* UserNameEdit() const { return FUserNameEdit; }
    QLineEdit* PasswordEdit() const { return FPasswordEdit; }
    QPushButton* OkButton() const { return FOkButton; }
    QPushButton* CancelButton() const { return FCancelButton; }

protected:
    void UpdateControls() override;
    bool eventFilter(QObject* AWatched, QEvent* AnEvent) override;

private:
    void Confirm();
    TMarletRemoteClient* FClient = nullptr;
    QLineEdit* FUserNameEdit;
    QLineEdit* FPasswordEdit;
    QPushButton* FOkButton;
    QPushButton* FCancelButton;
};

// True when AClient logged in.
bool ExecuteServerLoginDialog(TMarletRemoteClient* AClient);
