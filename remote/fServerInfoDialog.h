#pragma once
// The dialog that tells which plan server the program is connected to, what
// it runs on, and who else is logged in.
#include "controls/fAbstractDialog.h"

class QLabel;
class QPushButton;
class QTreeWidget;
class TMarletRemoteServerInfoServiceProxy;

class TServerInfoDialog : public TAbstractDialog
{
    MARLET_FORM_CLASS(TServerInfoDialog, TAbstractDialog)
public:
    explicit TServerInfoDialog(QWidget* AOwner = nullptr);

    // Asks the server both questions and fills the controls; an error of
    // either request passes on.
    void Fill(TMarletRemoteServerInfoServiceProxy* AService);

    QLabel* ConnectionLabel() const { return FConnectionLabel; }
    QLabel* WindowsVersionLabel() const { return FWindowsVersionLabel; }
    QLabel* ServerVersionLabel() const { return FServerVersionLabel; }
    QLabel* ServerTimeStampLabel() const { return FServerTimeStampLabel; }
    QTreeWidget* SessionListView() const { return FSessionListView; }
    QPushButton* ExitButton() const { return FExitButton; }

private:
    QLabel* FConnectionLabel;
    QLabel* FWindowsVersionLabel;
    QLabel* FServerVersionLabel;
    QLabel* FServerTimeStampLabel;
    QTreeWidget* FSessionListView;
    QPushButton* FExitButton;
};

// The process-wide information service over RemoteClient; nil before
// InitializeServerInfoService and after FinalizeServerInfoService.
TMarletRemoteServerInfoServiceProxy* ServerInfoService();
void InitializeServerInfoService();
void FinalizeServerInfoService();
// Fills the dialog and shows it modally; an error leaves it unshown and
// passes on to the caller.
void ExecuteServerInfoDialog();
