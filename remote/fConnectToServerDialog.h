#pragma once
// Choosing a plan server of the list and typing the credentials. The dialog
// only records the choice; the caller logs in.
#include "controls/fAbstractDialog.h"

#include <exception>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QWidget;
class TMarletDataStorage;

class TConnectToServerDialog : public TAbstractDialog
{
    MARLET_FORM_CLASS(TConnectToServerDialog, TAbstractDialog)
public:
    explicit TConnectToServerDialog(QWidget* AOwner = nullptr);
    QComboBox* ServerComboBox() const { return FServerComboBox; }
    QLineEdit* UserNameEdit() const { return FUserNameEdit; }
    QLineEdit* PasswordEdit() const { return FPasswordEdit; }
    QCheckBox* SaveUserNameCheckBox() const { return FSaveUserNameCheckBox; }
    QPushButton* ManageServersButton() const { return FManageServersButton; }
    QPushButton* OkButton() const { return FOkButton; }
    QPushButton* CancelButton() const { return FCancelButton; }

protected:
    void LoadControls() override;
    void UpdateControls() override;
    bool eventFilter(QObject* AWatched, QEvent* AnEvent) override;

private:
    void FillServers();
    void Confirm();
    QComboBox* FServerComboBox;
    QLineEdit* FUserNameEdit;
    QLineEdit* FPasswordEdit;
    QCheckBox* FSaveUserNameCheckBox;
    QPushButton* FManageServersButton;
    QPushButton* FOkButton;
    QPushButton* FCancelButton;
};

// True on OK; LoginData (saved), RemoteChannel and RemoteClient then hold
// the choice. No login yet.
bool ExecuteConnectToServerDialog();

// Saves a settings storage to its usual file; a failure is shown and the
// values stay in memory.
void SaveConnectionSettings(TMarletDataStorage* AStorage);
// True for Return and Enter key presses.
bool IsConfirmKey(const QEvent* AnEvent);
// Shows a failed server request in the application's error box.
void ShowServerError(const std::exception& AError);
// The OK and "Abbrechen" buttons of a server dialog, right-aligned below
// ALayout's content.
void AddServerDialogButtons(QWidget* ADialog, QBoxLayout* ALayout, QPushButton*& AnOk, QPushButton*& ACancel);
