/*
 * Connects a list view to the main window's shared actions for as long as the view lives. Creation
 * lets the derived view set up its list, then looks the actions up in the command registry, hooks
 * handlers to them and remembers both; destruction unhooks and disables them. Enabled states are
 * computed from the current grid and its selection, and are refreshed when either changes.
 * Copying, exporting and the column chooser work on that grid directly, while printing is
 * forwarded to functions that other code installs in one table shared by all forms.
 */
#include "views/fTesmarListForm.h"

#include "controls/MarletCommands.h"
#include "foundation/MarletI18n.h"
#include "views/mExport.h"
#include "views/uViewHost.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTreeView>
#include <QVBoxLayout>

namespace fTesmarListForm_ {
MARLET_RESOURCESTRING(SLfSpalten, "Spalten ein-/ausblenden");
MARLET_RESOURCESTRING(SLfSchliessen, "Schließen");
MARLET_RESOURCESTRING(SLfKeinDruck, "Das Drucken von Listen fehlt in dieser Ausgabe.");

const QString ListBar = QStringLiteral("BarManager_ListBar");

// Gives nullptr for a null view and for views that are neither table nor tree, so callers must
// test the result.
QHeaderView* LfHeader(QAbstractItemView* AGrid)
{
    if (auto* table = qobject_cast<QTableView*>(AGrid))
        return table->horizontalHeader();
    if (auto* tree = qobject_cast<QTreeView*>(AGrid))
        return tree->header();
    return nullptr;
}
} // namespace fTesmarListForm_

// BindCommands pairs these names with its handlers by index, so a change of order or number here
// has to be made there too.
const char* const TTesmarListForm::ListCommands[5] = { "ExpandAllCommand", "CollapseAllCommand",
                                                       "CopyToClipboardCommand", "ListeExportierenCommand",
                                                       "SpaltenEinblendenCommand" };

const char* const TTesmarListForm::PrintCommands[4] = { "CalendarPrintCommand", "CalendarPreviewCommand",
                                                        "CalendarPageSetupCommand", "CalendarReportCommand" };

TTesmarListForm::TListPrinting& TTesmarListForm::Printing()
{
    // One table serves the whole process. It is returned by reference so that the printing
    // functions can be assigned into it; BindCommands reads it to choose the reason text, and the
    // print methods read it again on each call.
    static TListPrinting printing;
    return printing;
}

QString TTesmarListForm::PrintSettingsName() const
{
    // A form without an object name falls back to its class name, so unnamed forms of one class
    // share the same key.
    return objectName().isEmpty() ? QString::fromLatin1(metaObject()->className()) : objectName();
}

TTesmarListForm::TTesmarListForm(QWidget* AOwner)
    : TTesmarViewForm(AOwner)
{
}

TTesmarListForm::~TTesmarListForm()
{
    // The handlers capture this, so they are disconnected while the members still exist; QObject
    // would drop the connections only in its own destructor, after those members are gone.
    ReleaseCommands();
    if (TCommandRegistry* commands = MainCommands())
        commands->SetBarVisible(fTesmarListForm_::ListBar, false);
    if (TZETViewHost* host = ViewHost())
        host->HostDisableCommands();
}

void TTesmarListForm::DoCreate()
{
    TTesmarViewForm::DoCreate();
    // Runs before binding, so a view may call SetGrid here: FBound is still empty then, and the
    // update at the end of BindCommands catches up with the grid.
    InitListView();
    BindCommands();
}

void TTesmarListForm::BindCommands()
{
    TCommandRegistry* commands = MainCommands();
    if (!commands)
        return;
    commands->SetBarVisible(fTesmarListForm_::ListBar, true);
    // A name the registry doesn't know is skipped, so FBound may hold fewer actions than the two
    // name lists together.
    const auto bind = [&](const char* AName, const QString& AReason, std::function<void()> AHandler) {
        const QString name = QString::fromLatin1(AName);
        QAction* action = commands->Find(name);
        if (!action)
            return;
        action->setProperty(ViewBoundCommandProperty, true);
        commands->SetUnavailable(name, AReason);
        commands->SetVisible(name, true);
        FBound.emplace_back(action);
        FConnections.push_back(connect(action, &QAction::triggered, this, std::move(AHandler)));
    };
    const std::function<void()> handlers[5] = { [this] { ExpandAllGroups(); }, [this] { CollapseAllGroups(); },
                                                [this] { CopyListToClipboard(); }, [this] { ExportList(); },
                                                [this] { CustomizeColumns(); } };
    for (size_t i = 0; i < std::size(ListCommands); ++i)
        bind(ListCommands[i], QString(), handlers[i]);
    const TListPrinting& printing = Printing();
    // Same order as PrintCommands. The first part is a pointer to the installed function, tested
    // below for being empty; the second is the method the action triggers.
    const std::pair<const std::function<void(TTesmarListForm&)>*, void (TTesmarListForm::*)()> print[4] = {
        { &printing.Print, &TTesmarListForm::PrintList }, { &printing.Preview, &TTesmarListForm::PreviewList },
        { &printing.PageSetup, &TTesmarListForm::PageSetupList }, { &printing.Design, &TTesmarListForm::DesignList } };
    for (size_t i = 0; i < std::size(PrintCommands); ++i)
        bind(PrintCommands[i], *print[i].first ? QString() : platform::ResStr(fTesmarListForm_::SLfKeinDruck),
             [this, operation = print[i].second] { (this->*operation)(); });
    // Bound commands act at once, so they show whether there is a list;
    // views that keep the states themselves start from here too.
    TTesmarListForm::UpdateListCommands();
}

void TTesmarListForm::ReleaseCommands()
{
    for (const QMetaObject::Connection& connection : FConnections)
        disconnect(connection);
    FConnections.clear();
    TCommandRegistry* commands = MainCommands();
    // Without their list the commands would look enabled and do nothing.
    for (const QPointer<QAction>& action : FBound)
        if (action) {
            action->setProperty(ViewBoundCommandProperty, false);
            // The registry is addressed by name, so it is used only if it still holds this very
            // action under that name; otherwise the action is disabled directly. Actions already
            // destroyed have become null in FBound.
            if (commands && commands->Find(action->objectName()) == action)
                commands->SetEnabled(action->objectName(), false);
            else
                action->setEnabled(false);
        }
    FBound.clear();
}

void TTesmarListForm::SetGrid(QAbstractItemView* AGrid)
{
    // Setting the same view again does nothing, not even a new hook to its selection model. A view
    // has no selection model before it has a model, so the model should be set before the view is
    // passed here.
    if (FGrid == AGrid)
        return;
    disconnect(FSelectionConnection);
    FGrid = AGrid;
    // "In Ablage kopieren" copies the selection: it follows it.
    if (FGrid && FGrid->selectionModel())
        FSelectionConnection = connect(FGrid->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                                       [this] { TTesmarListForm::UpdateListCommands(); });
    // The qualified call applies the base states first; the virtual call after it lets a derived
    // view adjust them.
    TTesmarListForm::UpdateListCommands();
    UpdateListCommands();
}

void TTesmarListForm::UpdateListCommands()
{
    const bool list = FGrid != nullptr;
    // Only a tree has groups to expand and collapse; only selected rows are
    // copied.
    const bool tree = qobject_cast<QTreeView*>(FGrid.data()) != nullptr;
    const bool selected = list && FGrid->selectionModel() && FGrid->selectionModel()->hasSelection();
    for (const QPointer<QAction>& action : FBound)
        if (action) {
            const QString name = action->objectName();
            bool enabled = list;
            if (name == QLatin1String("ExpandAllCommand") || name == QLatin1String("CollapseAllCommand"))
                enabled = tree;
            else if (name == QLatin1String("CopyToClipboardCommand"))
                enabled = selected;
            if (TCommandRegistry* commands = MainCommands(); commands && commands->Find(name) == action)
                commands->SetEnabled(name, enabled);
            else
                action->setEnabled(enabled);
        }
}

void TTesmarListForm::ExportList()
{
    if (FGrid)
        ExportGridOrTell(FGrid, false);
}

void TTesmarListForm::CustomizeColumns()
{
    using namespace fTesmarListForm_;
    QHeaderView* header = LfHeader(FGrid);
    if (!header || !FGrid->model())
        return;
    // Only one chooser is open per form. The dialog deletes itself on close, which clears the
    // QPointer, and the next call builds a fresh one.
    if (FColumnsDialog) {
        FColumnsDialog->raise();
        return;
    }
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("ColumnsDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(platform::ResStr(SLfSpalten));
    auto* layout = new QVBoxLayout(dialog);
    auto* list = new QListWidget(dialog);
    list->setObjectName(QStringLiteral("ColumnsList"));
    const QAbstractItemModel* model = FGrid->model();
    // Lists the columns as they appear on screen but stores the logical index with each item,
    // since hiding works on logical indexes. If column 2 was dragged to the front of three, the
    // items carry 2, 0, 1.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        auto* item = new QListWidgetItem(model->headerData(logical, Qt::Horizontal).toString(), list);
        item->setData(Qt::UserRole, logical);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(header->isSectionHidden(logical) ? Qt::Unchecked : Qt::Checked);
    }
    // Connected after the list is filled, so the initial check states don't reach this handler.
    // The header is held weakly because the grid may go away while the dialog is open.
    connect(list, &QListWidget::itemChanged, dialog, [header = QPointer<QHeaderView>(header)](QListWidgetItem* AItem) {
        if (!header)
            return;
        const int logical = AItem->data(Qt::UserRole).toInt();
        const bool hide = AItem->checkState() != Qt::Checked;
        // The last visible column stays.
        if (hide && header->count() - header->hiddenSectionCount() <= 1) {
            // With 4 columns and 3 hidden, 4 - 3 = 1, so hiding is refused and the tick restored.
            // That fires itemChanged again, but the nested call sees a checked item and merely
            // shows a column that is already visible.
            AItem->setCheckState(Qt::Checked);
            return;
        }
        header->setSectionHidden(logical, hide);
    });
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* close = buttons->addButton(platform::ResStr(SLfSchliessen), QDialogButtonBox::AcceptRole);
    // Each tick has already changed the header, so closing has nothing to apply or undo.
    connect(close, &QPushButton::clicked, dialog, &QDialog::close);
    layout->addWidget(buttons);
    FColumnsDialog = dialog;
    dialog->show();
}

void TTesmarListForm::CopyListToClipboard()
{
    if (!FGrid)
        return;
    const TExportTable table = TExportModule::Collect(FGrid, true);
    // Without rows the clipboard keeps its former content.
    if (table.Rows.empty())
        return;
    QStringList lines;
    lines << table.Captions.join(QLatin1Char('\t'));
    for (const auto& row : table.Rows) {
        QStringList cells;
        // Line feeds inside a cell become spaces, so each row stays on one line. Captions A and B
        // with a row of 1 and "x\ny" give "A\tB\n1\tx y\n".
        for (const QVariant& cell : row)
            cells << cell.toString().replace(QLatin1Char('\n'), QLatin1Char(' '));
        lines << cells.join(QLatin1Char('\t'));
    }
    QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

void TTesmarListForm::PrintList()
{
    // Calling an empty std::function throws, hence the test. Printing and preview also need a
    // grid, whereas page setup and design do not.
    if (FGrid && Printing().Print)
        Printing().Print(*this);
}

void TTesmarListForm::PreviewList()
{
    if (FGrid && Printing().Preview)
        Printing().Preview(*this);
}

void TTesmarListForm::PageSetupList()
{
    if (Printing().PageSetup)
        Printing().PageSetup(*this);
}

void TTesmarListForm::DesignList()
{
    if (Printing().Design)
        Printing().Design(*this);
}

void TTesmarListForm::ExpandAllGroups()
{
    // The cast gives null for a table or when no grid is set, and the call then does nothing.
    if (auto* tree = qobject_cast<QTreeView*>(FGrid.data()))
        tree->expandAll();
}

void TTesmarListForm::CollapseAllGroups()
{
    if (auto* tree = qobject_cast<QTreeView*>(FGrid.data()))
        tree->collapseAll();
}
