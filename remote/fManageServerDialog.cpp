/*
 * Shows the known servers in a sortable tree and lets the user add, edit and remove them. Each row
 * carries a plain pointer to its server object, so edits act on the network's own entries and no
 * copy has to be written back at the end. The tree's selection decides which row the edit and
 * delete handlers take and whether their buttons are enabled. ExecuteManageServerDialog fills the
 * tree, runs the dialog and then saves if the network reports a modification, whichever way the
 * dialog was closed.
 */
#include "remote/fManageServerDialog.h"

#include "foundation/MarletDataObjects.h"
#include "foundation/MarletI18n.h"
#include "foundation/MarletMsgBox.h"
#include "remote/fAddServerDialog.h"
#include "remote/fConnectToServerDialog.h"
#include "remote/fEditServerDialog.h"
#include "remote/fServerAutoDiscoveryDialog.h"
#include "remote/uNetwork.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

namespace fManageServerDialog_ {
MARLET_RESOURCESTRING(SManageCaption, "Tesmar Server verwalten");
MARLET_RESOURCESTRING(SManageGroup, "Liste der Tesmar Server");
MARLET_RESOURCESTRING(SManageName, "Name");
MARLET_RESOURCESTRING(SManageAddress, "Adresse");
MARLET_RESOURCESTRING(SManageAdd, "Neuen Server hinzufügen...");
MARLET_RESOURCESTRING(SManageEdit, "Bearbeiten...");
MARLET_RESOURCESTRING(SManageDelete, "Entfernen");
MARLET_RESOURCESTRING(SManageClose, "Schließen");
MARLET_RESOURCESTRING(SManageConfirmCaption, "Bestätigen");
MARLET_RESOURCESTRING(SManageConfirmDelete, "Möchten Sie den gewählten Tesmar Server \"%s\" wirklich löschen?");

// Qt leaves the roles from Qt::UserRole upwards to the application, so the pointer stored here
// does not collide with a row's text or icon.
constexpr int ServerRole = Qt::UserRole + 1;

// The pointer travels as void* because QVariant carries that type without a registration of
// TZETServer. AddRow stores it under the same role and type; a change there must be matched here.
// A null row gives a null server.
TZETServer* RowServer(const QTreeWidgetItem* ARow)
{
    return ARow ? static_cast<TZETServer*>(ARow->data(0, ServerRole).value<void*>()) : nullptr;
}
} // namespace fManageServerDialog_

// Builds the widgets but loads no servers; FillServers must be called before the dialog is shown.
TManageServerDialog::TManageServerDialog(QWidget* AOwner) : TAbstractForm(AOwner)
{
    using namespace fManageServerDialog_;
    setWindowTitle(platform::ResStr(SManageCaption));
    auto* layout = new QHBoxLayout(this);
    auto* group = new QGroupBox(platform::ResStr(SManageGroup), this);
    auto* groupLayout = new QVBoxLayout(group);
    FServerList = new QTreeWidget(group);
    FServerList->setObjectName(QStringLiteral("ServerList"));
    FServerList->setRootIsDecorated(false);
    FServerList->setHeaderLabels({platform::ResStr(SManageName), platform::ResStr(SManageAddress)});
    // Sorting stays on while rows are added and renamed, so a row's position can change at a text
    // update. The methods below therefore hold on to row pointers, not indexes.
    FServerList->setSortingEnabled(true);
    FServerList->sortByColumn(0, Qt::AscendingOrder);
    groupLayout->addWidget(FServerList);
    layout->addWidget(group, 1);
    auto* buttons = new QVBoxLayout;
    FAddButton = new QPushButton(platform::ResStr(SManageAdd), this);
    FAddButton->setObjectName(QStringLiteral("AddButton"));
    FEditButton = new QPushButton(platform::ResStr(SManageEdit), this);
    FEditButton->setObjectName(QStringLiteral("EditButton"));
    FDeleteButton = new QPushButton(platform::ResStr(SManageDelete), this);
    FDeleteButton->setObjectName(QStringLiteral("DeleteButton"));
    FCloseButton = new QPushButton(platform::ResStr(SManageClose), this);
    FCloseButton->setObjectName(QStringLiteral("CloseButton"));
    for (QPushButton* button : {FAddButton, FEditButton, FDeleteButton})
        buttons->addWidget(button);
    buttons->addStretch(1);
    buttons->addWidget(FCloseButton);
    layout->addLayout(buttons);
    resize(560, 320);

    connect(FAddButton, &QPushButton::clicked, this, [this] { AddServer(); });
    connect(FEditButton, &QPushButton::clicked, this, [this] { EditServer(); });
    connect(FDeleteButton, &QPushButton::clicked, this, [this] { DeleteServer(); });
    // The result is mrCancel although nothing is undone: edits and deletions have already reached
    // the server list by then.
    connect(FCloseButton, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    connect(FServerList, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    connect(FServerList, &QTreeWidget::itemDoubleClicked, this, [this] { EditServer(); });
    UpdateButtons();
}

// Can be called again to rebuild the tree from the current list. Without a network the tree simply
// stays empty.
void TManageServerDialog::FillServers()
{
    // Clearing the rows leaves the entries alone; only "Entfernen" deletes.
    FServerList->clear();
    const TZETNetwork* network = Network();
    const TZETServers* servers = network ? network->Servers() : nullptr;
    for (int32_t i = 0; servers && i < servers->Count(); ++i)
        AddRow(servers->Items(i));
    // Adding rows selects none of them, so edit and delete are disabled until the user picks one.
    UpdateButtons();
}

// Passing the tree to the constructor inserts the row and makes the tree its owner. The pointer
// must be stored before RefreshRow runs, because that reads the server back out of the row.
QTreeWidgetItem* TManageServerDialog::AddRow(TZETServer* AServer)
{
    using namespace fManageServerDialog_;
    auto* row = new QTreeWidgetItem(FServerList);
    row->setData(0, ServerRole, QVariant::fromValue(static_cast<void*>(AServer)));
    row->setIcon(0, style()->standardIcon(QStyle::SP_ComputerIcon));
    RefreshRow(row);
    return row;
}

// Needs a row whose server pointer is set, as it is used without a null check. A server "Plan" at
// address "planhost" with port 8100 shows as "Plan" and "planhost:8100".
void TManageServerDialog::RefreshRow(QTreeWidgetItem* ARow)
{
    using namespace fManageServerDialog_;
    const TZETServer* server = RowServer(ARow);
    ARow->setText(0, server->Name());
    ARow->setText(1, QStringLiteral("%1:%2").arg(server->Address()).arg(server->Port()));
}

// A QTreeWidget selects at most one row in its default mode, so the first entry is the whole
// selection.
QTreeWidgetItem* TManageServerDialog::SelectedRow() const
{
    const QList<QTreeWidgetItem*> rows = FServerList->selectedItems();
    return rows.isEmpty() ? nullptr : rows.front();
}

void TManageServerDialog::UpdateButtons()
{
    // The tree makes a row current when it takes the focus; only a row the
    // user selected counts.
    const bool selected = SelectedRow() != nullptr;
    FEditButton->setEnabled(selected);
    FDeleteButton->setEnabled(selected);
}

void TManageServerDialog::AddServer()
{
    TZETServer* server = nullptr;
    // Only the row is made here; the dialog called is relied on to have put the new entry into the
    // server list. Making the row current also selects it, which enables the edit and delete
    // buttons through the selection signal.
    if (ExecuteAddServerDialog(server))
        FServerList->setCurrentItem(AddRow(server));
}

void TManageServerDialog::AutoDiscoveryButtonClick()
{
    TZETServer* server = nullptr;
    // The discovery has already added the entry to the network's list when it returns true, so
    // adding it here again would duplicate it.
    if (ExecuteServerAutoDiscoveryDialog(server))
        FServerList->setCurrentItem(AddRow(server));
}

void TManageServerDialog::EditServer()
{
    using namespace fManageServerDialog_;
    QTreeWidgetItem* row = SelectedRow();
    if (!row)
        return;
    // The dialog works on the row's own server object; after OK the row's texts are read from it
    // afresh. A new name may move the row to another place in the sort order.
    if (ExecuteEditServerDialog(RowServer(row)))
        RefreshRow(row);
}

// Asks first, and anything but a clear yes, such as closing the box, leaves both row and entry
// alone.
void TManageServerDialog::DeleteServer()
{
    using namespace fManageServerDialog_;
    QTreeWidgetItem* row = SelectedRow();
    if (!row)
        return;
    TMarletMsgBox box;
    box.Caption = platform::ResStr(SManageConfirmCaption);
    box.Icon = TMarletMsgBoxIcon::mbiQuestion;
    box.Buttons = TMarletMsgBoxBtns::mbbYesNo;
    box.SetMsgText(QStringList{platform::ResFormat(SManageConfirmDelete, row->text(0))});
    if (box.Execute() != TMarletMsgBoxResult::mbrYes)
        return;
    // The pointer has to be read before the row that holds it is deleted. The row then goes before
    // the entry, so no row is left pointing to a server that was removed from the list.
    TZETServer* server = RowServer(row);
    delete row;
    if (TZETNetwork* network = Network())
        network->Servers()->Remove(server);
    UpdateButtons();
}

// The result tells whether the list was modified, not how the dialog ended. The flag belongs to
// the network, so a change still marked from before the dialog is saved here as well.
bool ExecuteManageServerDialog()
{
    std::unique_ptr<TManageServerDialog> dialog(TMarletForm::CreateForm<TManageServerDialog>());
    dialog->FillServers();
    dialog->ShowModal();
    // The dialog and its rows with their server pointers are gone before the list is checked and
    // saved.
    dialog.reset();
    TZETNetwork* network = Network();
    if (!network || !network->Modified())
        return false;
    SaveConnectionSettings(network);
    return true;
}
