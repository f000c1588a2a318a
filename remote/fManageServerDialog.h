#pragma once
// The list of known plan servers: add, edit and remove entries. The list is
// saved when the dialog changed it.
#include "controls/fAbstractForm.h"

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TZETServer;

class TManageServerDialog : public TAbstractForm
{
    MARLET_FORM_CLASS(TManageServerDialog, TAbstractForm)
public:
    explicit TManageServerDialog(QWidget* AOwner = nullptr);
    QTreeWidget* ServerList() const { return FServerList; }
    QPushButton* AddButton() const { return FAddButton; }
    QPushButton* EditButton() const { return FEditButton; }
    QPushButton* DeleteButton() const { return FDeleteButton; }
    QPushButton* CloseButton() const { return FCloseButton; }
    // Fills the list from the server list.
    void FillServers();
    // Adds an entry found by the discovery (no control calls it).
    void AutoDiscoveryButtonClick();

private:
    QTreeWidgetItem* AddRow(TZETServer* AServer);
    void RefreshRow(QTreeWidgetItem* ARow);
    QTreeWidgetItem* SelectedRow() const;
    void UpdateButtons();
    void AddServer();
    void EditServer();
    void DeleteServer();
    QTreeWidget* FServerList;
    QPushButton* FAddButton;
    QPushButton* FEditButton;
    QPushButton* FDeleteButton;
    QPushButton* FCloseButton;
};

// True when the server list was modified (it is then saved).
bool ExecuteManageServerDialog();
