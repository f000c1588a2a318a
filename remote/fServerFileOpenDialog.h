#pragma once
// Picking a plan document of the logged-in client's file space: folders in
// a tree, their documents in a list.
#include "controls/fAbstractDialog.h"
#include "foundation/MarletGuid.h"

#include <QString>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TMarletRemoteClient;
class TMarletRemoteUserWorkspaceAbstractFolder;

class TServerFileOpenDialog : public TAbstractDialog
{
    MARLET_FORM_CLASS(TServerFileOpenDialog, TAbstractDialog)
public:
    explicit TServerFileOpenDialog(QWidget* AOwner = nullptr);
    void SetClient(TMarletRemoteClient* AClient) { FClient = AClient; }
    QTreeWidget* FolderTree() const { return FFolderTree; }
    QTreeWidget* FileList() const { return FFileList; }
    QPushButton* ExpandButton() const { return FExpandButton; }
    QPushButton* CollapseButton() const { return FCollapseButton; }
    QPushButton* OkButton() const { return FOkButton; }
    QPushButton* CancelButton() const { return FCancelButton; }
    // The chosen document after OK.
    const TGUID& ChosenID() const { return FChosenID; }
    const QString& ChosenName() const { return FChosenName; }

protected:
    void LoadControls() override;
    void UpdateControls() override;

private:
    void AddFolders(QTreeWidgetItem* AParent, const TMarletRemoteUserWorkspaceAbstractFolder* AFolder, bool AFilter);
    void ListDocuments();
    void Confirm();
    TMarletRemoteClient* FClient = nullptr;
    QTreeWidget* FFolderTree;
    QTreeWidget* FFileList;
    QPushButton* FExpandButton;
    QPushButton* FCollapseButton;
    QPushButton* FOkButton;
    QPushButton* FCancelButton;
    TGUID FChosenID{};
    QString FChosenName;
};

// True with a document of AClient's file space; LoginData keeps it (saved).
bool ExecuteServerFileOpenDialog(TMarletRemoteClient* AClient, TGUID& AFileID, QString& AFileName);
