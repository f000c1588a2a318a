/*
 * Lets the user pick one plan document from the workspace of a remote client. LoadControls builds
 * the folder tree from the client's file space, a change of the current node makes ListDocuments
 * refill the file list, and Confirm turns the current row back into a document, whose ID and name
 * it keeps. Tree nodes hold bare pointers into the client's workspace and file rows hold list
 * indexes, so that workspace must stay alive and unchanged while the dialog is in use. The client
 * has to be set before the controls are loaded; without one the tree stays empty.
 */
#include "remote/fServerFileOpenDialog.h"

#include "foundation/MarletI18n.h"
#include "remote/MarletRemoteClient.h"
#include "remote/MarletRemoteUserWorkspace.h"
#include "remote/fConnectToServerDialog.h"
#include "remote/uLoginData.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <memory>

namespace fServerFileOpenDialog_ {
MARLET_RESOURCESTRING(SFileOpenCaption, "Datei von Tesmar Server öffnen");
MARLET_RESOURCESTRING(SFileOpenFolders, "Planordner");
MARLET_RESOURCESTRING(SFileOpenFiles, "Plandateien");
MARLET_RESOURCESTRING(SFileOpenName, "Name");
MARLET_RESOURCESTRING(SFileOpenDescription, "Beschreibung");
MARLET_RESOURCESTRING(SFileOpenRoot, "Arbeitsbereich");
MARLET_RESOURCESTRING(SFileOpenExpand, "Alle Ordner expandieren");
MARLET_RESOURCESTRING(SFileOpenCollapse, "Alle Ordner schließen");

// The folder or file space a tree node stands for.
constexpr int FolderRole = Qt::UserRole + 1;
// The index of a document row in its folder's list.
constexpr int DocumentRole = Qt::UserRole + 2;

// The pointer travels through const void*, so its type is not checked on the way back: only a
// folder or the file space may be stored under FolderRole. A null node gives null, as does a node
// without that data.
const TMarletRemoteUserWorkspaceAbstractFolder* NodeFolder(const QTreeWidgetItem* ANode)
{
    return ANode ? static_cast<const TMarletRemoteUserWorkspaceAbstractFolder*>(
                       ANode->data(0, FolderRole).value<const void*>())
                 : nullptr;
}

// Goes down depth first and opens the node with all its descendants. Ancestors are left as they
// are.
void ExpandWithChildren(QTreeWidgetItem* ANode)
{
    ANode->setExpanded(true);
    for (int i = 0; i < ANode->childCount(); ++i)
        ExpandWithChildren(ANode->child(i));
}
} // namespace fServerFileOpenDialog_

TServerFileOpenDialog::TServerFileOpenDialog(QWidget* AOwner) : TAbstractDialog(AOwner)
{
    using namespace fServerFileOpenDialog_;
    setWindowTitle(platform::ResStr(SFileOpenCaption));
    auto* layout = new QVBoxLayout(this);
    auto* splitter = new QSplitter(this);
    auto* left = new QWidget(splitter);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto* treeBar = new QHBoxLayout;
    treeBar->addWidget(new QLabel(platform::ResStr(SFileOpenFolders), left), 1);
    FExpandButton = new QPushButton(QStringLiteral("+"), left);
    FExpandButton->setObjectName(QStringLiteral("ExpandButton"));
    FExpandButton->setToolTip(platform::ResStr(SFileOpenExpand));
    FCollapseButton = new QPushButton(QStringLiteral("−"), left);
    FCollapseButton->setObjectName(QStringLiteral("CollapseButton"));
    FCollapseButton->setToolTip(platform::ResStr(SFileOpenCollapse));
    treeBar->addWidget(FExpandButton);
    treeBar->addWidget(FCollapseButton);
    leftLayout->addLayout(treeBar);
    FFolderTree = new QTreeWidget(left);
    FFolderTree->setObjectName(QStringLiteral("FolderTree"));
    FFolderTree->setHeaderHidden(true);
    leftLayout->addWidget(FFolderTree);
    auto* right = new QWidget(splitter);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(new QLabel(platform::ResStr(SFileOpenFiles), right));
    FFileList = new QTreeWidget(right);
    FFileList->setObjectName(QStringLiteral("FileList"));
    FFileList->setRootIsDecorated(false);
    FFileList->setHeaderLabels({platform::ResStr(SFileOpenName), platform::ResStr(SFileOpenDescription)});
    // The user can re-sort the rows at will, so the position of a row says nothing about its
    // document; that is why each row carries an index under DocumentRole.
    FFileList->setSortingEnabled(true);
    FFileList->sortByColumn(0, Qt::AscendingOrder);
    rightLayout->addWidget(FFileList);
    // Index 1 is the right pane, so the file list takes the spare width when the dialog grows.
    splitter->setStretchFactor(1, 2);
    layout->addWidget(splitter, 1);
    // Fills in FOkButton and FCancelButton, so it has to come before the connections and before
    // UpdateControls, which use them.
    AddServerDialogButtons(this, layout, FOkButton, FCancelButton);
    resize(640, 420);

    connect(FOkButton, &QPushButton::clicked, this, [this] { Confirm(); });
    connect(FCancelButton, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    connect(FExpandButton, &QPushButton::clicked, FFolderTree, &QTreeWidget::expandAll);
    connect(FCollapseButton, &QPushButton::clicked, FFolderTree, &QTreeWidget::collapseAll);
    connect(FFolderTree, &QTreeWidget::currentItemChanged, this, [this] { ListDocuments(); });
    connect(FFileList, &QTreeWidget::currentItemChanged, this, [this] { UpdateControls(); });
    // A double click bypasses the OK button, so it goes through Confirm and its checks as well.
    connect(FFileList, &QTreeWidget::itemDoubleClicked, this, [this] { Confirm(); });
    UpdateControls();
}

// Adds a node for each sub-folder of AFolder and recurses with the filter off. With the filter on,
// a non-admin of tenant "A" gets the folders marked "A" and those without a tenant, while a folder
// marked "B" is skipped along with everything below it. A non-admin without a tenant sees just the
// unmarked folders. A missing folder list counts as empty.
void TServerFileOpenDialog::AddFolders(QTreeWidgetItem* AParent,
                                       const TMarletRemoteUserWorkspaceAbstractFolder* AFolder, bool AFilter)
{
    using namespace fServerFileOpenDialog_;
    const TMarletRemoteUserWorkspace* profile = FClient ? FClient->UserWorkspace() : nullptr;
    const TMarletRemoteUserWorkspaceFolderList* folders = AFolder->Folders();
    for (int32_t i = 0; folders && i < folders->Count(); ++i) {
        const TMarletRemoteUserWorkspaceFolder* folder = folders->Items(i);
        // Only the top level is filtered by tenant; a visible folder brings
        // all of its sub-folders.
        if (AFilter && profile && !profile->IsAdmin() && !folder->Tenant().isEmpty()
            && folder->Tenant() != profile->Tenant())
            continue;
        auto* node = new QTreeWidgetItem(AParent, {folder->Name()});
        node->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
        // The node only borrows the folder, which still belongs to the client's workspace.
        node->setData(0, FolderRole, QVariant::fromValue(static_cast<const void*>(folder)));
        AddFolders(node, folder, false);
    }
}

// Rebuilds the tree from scratch and forgets an earlier chosen name. Without a client, a workspace
// or a file space it stops after clearing the tree.
void TServerFileOpenDialog::LoadControls()
{
    using namespace fServerFileOpenDialog_;
    FFolderTree->clear();
    FChosenName.clear();
    const TMarletRemoteUserWorkspace* profile = FClient ? FClient->UserWorkspace() : nullptr;
    const TMarletRemoteUserWorkspaceFileSpace* space = profile ? profile->FileSpace() : nullptr;
    if (!space)
        return;
    // The root node carries the file space itself, so selecting it lists the documents that lie
    // directly in the file space.
    auto* root = new QTreeWidgetItem(FFolderTree, {platform::ResStr(SFileOpenRoot)});
    root->setIcon(0, style()->standardIcon(QStyle::SP_DriveNetIcon));
    root->setData(0, FolderRole, QVariant::fromValue(static_cast<const void*>(space)));
    AddFolders(root, space, true);
    // The user's own tenant comes first; without one the whole file space.
    QTreeWidgetItem* selected = nullptr;
    // Walks the nodes from the root, parents before children, and stops at the first match. The
    // test for an empty tenant matters: without it, a user who has none would match the first
    // folder that has none either.
    for (QTreeWidgetItemIterator it(root); *it && !selected && !profile->Tenant().isEmpty(); ++it) {
        // The tenant is read from the concrete folder class, so the cast passes over nodes of
        // another kind.
        const auto* folder = dynamic_cast<const TMarletRemoteUserWorkspaceFolder*>(NodeFolder(*it));
        if (folder && folder->Tenant() == profile->Tenant())
            selected = *it;
    }
    if (selected) {
        ExpandWithChildren(selected);
    } else {
        // With no folder of the user's tenant, only the root is opened and its sub-folders stay
        // closed.
        selected = root;
        root->setExpanded(true);
    }
    FFolderTree->setCurrentItem(selected);
    // Qt opens closed parents while scrolling, so a match deep in the tree becomes visible too.
    FFolderTree->scrollToItem(selected);
    // Changing the current node already refills the list through the signal; the direct call
    // covers the case where no signal comes. A second run gives the same list, because
    // ListDocuments starts by clearing it.
    ListDocuments();
}

void TServerFileOpenDialog::ListDocuments()
{
    using namespace fServerFileOpenDialog_;
    FFileList->clear();
    const TMarletRemoteUserWorkspaceAbstractFolder* folder = NodeFolder(FFolderTree->currentItem());
    const TMarletRemoteUserWorkspaceDocumentList* documents = folder ? folder->Documents() : nullptr;
    for (int32_t i = 0; documents && i < documents->Count(); ++i) {
        const TMarletRemoteUserWorkspaceDocument* document = documents->Items(i);
        auto* row = new QTreeWidgetItem(FFileList, {document->Name(), document->Description()});
        row->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon));
        // The index refers to the folder's list and not to the sorted view. If document 0 is
        // "Winter" and document 1 is "Herbst", sorting by name shows "Herbst" first, and its row
        // still carries 1 for Confirm to look up.
        row->setData(0, DocumentRole, i);
    }
    // Selects the first row in sorted order, so OK is usable at once in a folder that has
    // documents.
    if (FFileList->topLevelItemCount() > 0)
        FFileList->setCurrentItem(FFileList->topLevelItem(0));
    UpdateControls();
}

void TServerFileOpenDialog::UpdateControls()
{
    FOkButton->setEnabled(FFileList->currentItem() != nullptr);
}

// Takes the current row as the choice; it is the common end of the OK button and the double click.
// Without a row or a folder it returns and the dialog stays open.
void TServerFileOpenDialog::Confirm()
{
    using namespace fServerFileOpenDialog_;
    UpdateControls();
    const QTreeWidgetItem* row = FFileList->currentItem();
    const TMarletRemoteUserWorkspaceAbstractFolder* folder = NodeFolder(FFolderTree->currentItem());
    if (!FOkButton->isEnabled() || !row || !folder)
        return;
    // The row index fits this folder's list because a change of the current node refills the rows.
    const TMarletRemoteUserWorkspaceDocument* document = folder->Documents()->Items(row->data(0, DocumentRole).toInt());
    FChosenID = document->ID();
    FChosenName = document->Name();
    // The choice is also written to the shared login data and saved when such data exists; the
    // caller gets the ID and name either way.
    if (TZETLoginData* data = LoginData()) {
        data->SetPlanFileID(FChosenID);
        data->SetPlanFileName(FChosenName);
        SaveConnectionSettings(data);
    }
    SetModalResult(mrOk);
}

// On cancel AFileName comes back empty while AFileID keeps the value it had, so the caller should
// go by the result.
bool ExecuteServerFileOpenDialog(TMarletRemoteClient* AClient, TGUID& AFileID, QString& AFileName)
{
    AFileName.clear();
    std::unique_ptr<TServerFileOpenDialog> dialog(TMarletForm::CreateForm<TServerFileOpenDialog>());
    dialog->SetClient(AClient);
    if (!dialog->Execute())
        return false;
    AFileID = dialog->ChosenID();
    AFileName = dialog->ChosenName();
    return true;
}
