/*
 * Provides the table model, the clipboard text and the button row shared by the plan's list
 * dialogs. A derived dialog fills its lines, shows them through a `TObjectLinesDS` in a grid from
 * `NewGrid`, and places it with `SetContent`. After a refill it calls `Reload` and then
 * `FitColumns`, so that widths are measured on the new rows. Copy and export both act on whatever
 * grid `ShownGrid` returns at that moment.
 */
#include "app/uPlanListDialog.h"

#include "app/uStorageModule.h"
#include "foundation/MarletI18n.h"
#include "views/mExport.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace uPlanListDialog_ {
MARLET_RESOURCESTRING(SListClose, "Schließen");
MARLET_RESOURCESTRING(SListCopy, "In Ablage kopieren");
MARLET_RESOURCESTRING(SListExport, "Exportieren...");
} // namespace uPlanListDialog_

// The lines are not copied: `ALines` must outlive the model, and changes to the vector show
// through it at once.
TObjectLinesDS::TObjectLinesDS(const TObjectLines* ALines, const QStringList& AHeaders, TObjectText AObjectText,
                               QObject* AParent)
    : QAbstractTableModel(AParent), FLines(ALines), FHeaders(AHeaders), FObjectText(std::move(AObjectText))
{
}

// The rows have already changed when this runs; the reset makes the views discard their old
// indexes and row count and read everything again.
void TObjectLinesDS::Reload()
{
    beginResetModel();
    endResetModel();
}

int TObjectLinesDS::rowCount(const QModelIndex& AParent) const
{
    // A valid parent is a cell, and cells have no children in a flat table. A null line list
    // counts as empty.
    return AParent.isValid() || !FLines ? 0 : int(FLines->size());
}

int TObjectLinesDS::columnCount(const QModelIndex& AParent) const
{
    return AParent.isValid() ? 0 : 2;
}

QVariant TObjectLinesDS::data(const QModelIndex& AIndex, int ARole) const
{
    // The row check also covers an index kept from before the list shrank.
    if (ARole != Qt::DisplayRole || !AIndex.isValid() || AIndex.row() >= rowCount())
        return QVariant();
    const TObjectLine& line = (*FLines)[size_t(AIndex.row())];
    // A row without an object, or a model without a text function, leaves the first column blank;
    // calling an empty `std::function` would throw.
    if (AIndex.column() == 0)
        return line.Object && FObjectText ? FObjectText(line.Object) : QString();
    return line.Text;
}

QVariant TObjectLinesDS::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
    // Row headers, other roles and sections beyond the given headers fall back to Qt's defaults,
    // which for display are the section number counted from 1.
    if (ARole != Qt::DisplayRole || AOrientation != Qt::Horizontal || ASection < 0 || ASection >= FHeaders.size())
        return QAbstractTableModel::headerData(ASection, AOrientation, ARole);
    return FHeaders[ASection];
}

QString GridClipboardText(const QAbstractItemModel* AModel, const QTableView* AView)
{
    if (!AModel)
        return QString();
    // Columns are collected once in model order, so the header and every row have the same cells.
    // Columns the user has dragged elsewhere keep their model position.
    QList<int> columns;
    for (int c = 0; c < AModel->columnCount(); ++c)
        if (!AView || !AView->isColumnHidden(c))
            columns << c;
    QStringList lines;
    QStringList cells;
    for (int c : columns)
        cells << AModel->headerData(c, Qt::Horizontal).toString();
    lines << cells.join(QLatin1Char('\t'));
    for (int r = 0; r < AModel->rowCount(); ++r) {
        cells.clear();
        for (int c : columns) {
            // A tab or line break inside a cell would split it in the
            // program it is pasted into.
            QString cell = AModel->data(AModel->index(r, c)).toString();
            cell.replace(QLatin1Char('\t'), QLatin1Char(' '));
            cell.replace(QLatin1Char('\n'), QLatin1Char(' '));
            cells << cell;
        }
        lines << cells.join(QLatin1Char('\t'));
    }
    // Each line ends in a line break, the last included. Headers "A" and "B" with one row "x", "y"
    // give "A\tB\nx\ty\n"; a model without rows still gives the header line.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

TPlanListDialog::TPlanListDialog(QWidget* AOwner) : TAbstractForm(AOwner)
{
    using namespace uPlanListDialog_;
    if (TStorageModule* module = StorageModule())
        SetStorage(module->Storage());
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    FCopyButton = new QPushButton(platform::ResStr(SListCopy), this);
    FCopyButton->setObjectName(QStringLiteral("CopyButton"));
    FExportButton = new QPushButton(platform::ResStr(SListExport), this);
    FExportButton->setObjectName(QStringLiteral("ExportButton"));
    FCloseButton = new QPushButton(platform::ResStr(SListClose), this);
    FCloseButton->setObjectName(QStringLiteral("CloseButton"));
    FCloseButton->setDefault(true);
    buttons->addWidget(FCopyButton);
    buttons->addWidget(FExportButton);
    buttons->addStretch(1);
    buttons->addWidget(FCloseButton);
    layout->addLayout(buttons);
    connect(FCloseButton, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    connect(FCopyButton, &QPushButton::clicked, this, [this] { CopyToClipboard(); });
    connect(FExportButton, &QPushButton::clicked, this, [this] { Export(); });
}

void TPlanListDialog::SetContent(QWidget* AContent)
{
    // Position 0 is above the button row, and stretch 1 gives the content all spare height. The
    // cast holds because the constructor installed a `QVBoxLayout`.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, AContent, 1);
}

QTableView* TPlanListDialog::NewGrid(QWidget* AParent, QAbstractItemModel* AModel, const QString& AName)
{
    auto* grid = new QTableView(AParent);
    grid->setObjectName(AName);
    // The view does not take ownership of the model; the caller must keep it alive while the grid
    // uses it.
    grid->setModel(AModel);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setAlternatingRowColors(true);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    return grid;
}

void TPlanListDialog::FitColumns(QTableView* AGrid)
{
    const int columns = AGrid->model() ? AGrid->model()->columnCount() : 0;
    // The last column is left out because `NewGrid` stretches it over the remaining width: of two
    // columns only column 0 is fitted. A grid without a model has none to fit.
    for (int c = 0; c + 1 < columns; ++c)
        AGrid->resizeColumnToContents(c);
}

void TPlanListDialog::CopyToClipboard()
{
    // The base `ShownGrid` returns null, so the button has no effect until a derived dialog
    // overrides it.
    if (QTableView* grid = ShownGrid())
        QApplication::clipboard()->setText(GridClipboardText(grid->model(), grid));
}

void TPlanListDialog::Export()
{
    QTableView* grid = ShownGrid();
    if (grid)
        ExportGridOrTell(grid, false);
}
