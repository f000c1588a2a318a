/*
 * Lets the user prune a list of file paths. The grid is the only working copy: SetFiles fills it,
 * DeleteSelected takes rows out after a question, and Files reads back what is left. The caller's
 * list changes only when the dialog closes with OK, so Cancel also discards deletions that were
 * already confirmed. The version without parameters wraps this around the main window's list and
 * writes the result back there.
 */
#include "app/fMRUDialog.h"

#include "app/fMain.h"
#include "foundation/MarletI18n.h"
#include "foundation/MarletMsgBox.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace fMRUDialog_ {
MARLET_RESOURCESTRING(SMRUCaption, "Zuletzt benutzte Plandateien");
MARLET_RESOURCESTRING(SMRUColumn, "Dateipfad");
MARLET_RESOURCESTRING(SMRUDelete, "Verweis(e) löschen");
MARLET_RESOURCESTRING(SMRUOk, "OK");
MARLET_RESOURCESTRING(SMRUCancel, "Abbrechen");
MARLET_RESOURCESTRING(SMRUConfirm, "Bestätigen");
MARLET_RESOURCESTRING(SMRUDeleteLine1, "Sie haben %d Verweise markiert.");
MARLET_RESOURCESTRING(SMRUDeleteLine3, "Wollen Sie diese Verweise wirklich löschen?");
} // namespace fMRUDialog_

TMRUDialog::TMRUDialog(QWidget* AOwner) : TAbstractDialog(AOwner)
{
    using namespace fMRUDialog_;
    setWindowTitle(platform::ResStr(SMRUCaption));
    auto* layout = new QVBoxLayout(this);
    FGrid = new QTableWidget(0, 1, this);
    FGrid->setHorizontalHeaderLabels({platform::ResStr(SMRUColumn)});
    FGrid->horizontalHeader()->setStretchLastSection(true);
    FGrid->verticalHeader()->hide();
    FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    FGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(FGrid);
    auto* buttons = new QHBoxLayout;
    FDeleteButton = new QPushButton(platform::ResStr(SMRUDelete), this);
    buttons->addWidget(FDeleteButton);
    buttons->addStretch(1);
    FOkButton = new QPushButton(platform::ResStr(SMRUOk), this);
    FCancelButton = new QPushButton(platform::ResStr(SMRUCancel), this);
    FCancelButton->setDefault(true);
    buttons->addWidget(FOkButton);
    buttons->addWidget(FCancelButton);
    layout->addLayout(buttons);

    FLoeschenMsgBox = new TMarletMsgBox(this);
    FLoeschenMsgBox->Caption = platform::ResStr(SMRUConfirm);
    FLoeschenMsgBox->Buttons = TMarletMsgBoxBtns::mbbYesNo;
    FLoeschenMsgBox->DefaultButton = 2;
    FLoeschenMsgBox->Icon = TMarletMsgBoxIcon::mbiQuestion;
    FLoeschenMsgBox->SetMsgText({platform::ResStr(SMRUDeleteLine1), QString(), platform::ResStr(SMRUDeleteLine3)});

    connect(FGrid, &QTableWidget::cellClicked, this, [this] { UpdateControls(); });
    connect(FGrid, &QTableWidget::itemSelectionChanged, this, [this] { UpdateControls(); });
    connect(FDeleteButton, &QPushButton::clicked, this, [this] { DeleteSelected(); });
    // OK also offers to delete rows that are still selected. Answering no keeps those rows but
    // still closes with OK.
    connect(FOkButton, &QPushButton::clicked, this, [this] {
        DeleteSelected();
        SetModalResult(mrOk);
    });
    connect(FCancelButton, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    resize(560, 320);
}

void TMRUDialog::SetFiles(const QStringList& AFiles)
{
    // Going through zero rows drops the items of an earlier call. The loop then gives each row an
    // item, which Files() relies on when it dereferences item(row, 0).
    FGrid->setRowCount(0);
    FGrid->setRowCount(int(AFiles.size()));
    for (qsizetype i = 0; i < AFiles.size(); ++i)
        FGrid->setItem(int(i), 0, new QTableWidgetItem(AFiles[i]));
    UpdateControls();
}

QStringList TMRUDialog::Files() const
{
    QStringList files;
    for (int row = 0; row < FGrid->rowCount(); ++row)
        files << FGrid->item(row, 0)->text();
    return files;
}

void TMRUDialog::UpdateControls()
{
    FDeleteButton->setEnabled(!FGrid->selectionModel()->selectedRows().isEmpty());
}

void TMRUDialog::DeleteSelected()
{
    const QModelIndexList selected = FGrid->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    if (FLoeschenMsgBox->Execute({int(selected.size())}) != TMarletMsgBoxResult::mbrYes)
        return;
    // Plain row numbers are kept because the model indexes go stale once rows are removed.
    std::vector<int> rows;
    for (const QModelIndex& index : selected)
        rows.push_back(index.row());
    // Removal runs from the bottom up, since each removed row moves the ones below it up by one.
    // With rows 1 and 3 selected, 3 goes first and 1 is still right; the other way round, removing
    // 1 would make 3 hit the former row 4.
    std::sort(rows.rbegin(), rows.rend());
    for (int row : rows)
        FGrid->removeRow(row);
    UpdateControls();
}

bool ExecuteMRUDialog(QStringList& AFiles)
{
    std::unique_ptr<TMRUDialog> dialog(TMarletForm::CreateForm<TMRUDialog>());
    dialog->SetFiles(AFiles);
    // Leaves AFiles untouched on cancel.
    if (!dialog->Execute())
        return false;
    AFiles = dialog->Files();
    return true;
}

bool ExecuteMRUDialog()
{
    TMainForm* main = TMainForm::Instance();
    // Works on a copy; without a main window the dialog opens empty and its result goes nowhere.
    QStringList files = main ? main->MRUFiles() : QStringList();
    if (!ExecuteMRUDialog(files))
        return false;
    // Replaces the whole list and rebuilds the menu made from it.
    if (main)
        main->SetMRUFiles(files);
    return true;
}
