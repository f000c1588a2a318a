/*
 * Shows tasks in a grid through three layers: FDataSource holds the task list, TColorModel adds
 * colours, progress texts and the icon, and TAufgabenGrid displays the result and starts drags.
 * The proxy keeps the order, so a grid row number can be passed straight to the data source. The
 * commands check MayEdit themselves and end in UpdateContent, which rebuilds the rows and finds
 * the focused task again by its pointer. The layout key is shared state: SetTaskListLayoutKey has
 * to run before the constructor, which reads the key once and derives from it whether the list is
 * the pane.
 */
#include "calendar/fCalendarAufgabenView.h"

#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QPainter>
#include <QPixmap>
#include <QToolBar>
#include <QVBoxLayout>

#include <vector>

#include "calendar/fAufgabenDialog.h"
#include "calendar/mZusatzkalenderModule.h"
#include "calendar/uAufgabenDataSource.h"
#include "calendar/uCalendarListView.h"
#include "calendar/uCalendarUtils.h"
#include "controls/uColors.h"
#include "foundation/MarletI18n.h"
#include "foundation/MarletMsgBox.h"
#include "plan/PlanOptions.h"
#include "plan/uPlandaten.h"
#include "plan/uPlandaten_Kalender.h"
#include "plan/uPlaneintraege_Format.h"
#include "plan/uPlaneintraege_Kalender.h"
#include "plan/uZusatzkalender.h"
#include "remote/uRechte.h"
#include "views/ViewsShell.h"
#include "views/uDialogUtils.h"
#include "views/uGridLayout.h"

const char* const STaskListLayoutKey = "Software\\Korbel Systems\\Tesmar 6\\Main\\Calendar\\TaskList24";
const char* const STaskPaneLayoutKey = "Software\\Korbel Systems\\Tesmar 6\\Main\\Calendar\\TaskPane24";
const char* const TAufgabeDragObject::MimeType = "application/x-ondo-aufgabe";
const char* const TCalendarAufgabenViewForm::NeueAufgabeCommand = "NeueAufgabeCommand";
const char* const TCalendarAufgabenViewForm::BearbeitenCommand = "KalenderTerminBearbeitenCommand";
const char* const TCalendarAufgabenViewForm::LoeschenCommand = "KalenderTerminLoeschenCommand";
const char* const TCalendarAufgabenViewForm::DuplizierenCommand = "TerminDuplizierenCommand";

namespace fCalendarAufgabenView_ {
MARLET_RESOURCESTRING(SAvKeinRecht, "Sie haben nicht das Recht, Aufgaben zu ändern.");
MARLET_RESOURCESTRING(SAvKeineAufgabe, "Es ist keine Aufgabe markiert.");
MARLET_RESOURCESTRING(SAvLoeschenFrage, "Wollen Sie diesen Aufgabe wirklich löschen?");
MARLET_RESOURCESTRING(SAvDruckTitel, "Aufgaben");

QString GLayoutKey = QString::fromLatin1(STaskListLayoutKey);
// Each constructor puts its own list here, so the newest one wins; a destructor clears it only
// when it still names the list being destroyed.
TCalendarAufgabenViewForm* GCurrent = nullptr;

// Indexed by the number in the column aiFortschritt: 2 gives "50%", 5 gives "Abgebrochen". The
// order must therefore follow those numbers.
const char* const FortschrittTexts[] = {"0%", "25%", "50%", "75%", "100%", "Abgebrochen"};

// Falls back to the default colours while there are no plan options. An index outside the list
// gives clNone, and CellColors hands the result to ColorOrDefault together with the cell
// background.
TColor SchedulerColor(int32_t I)
{
    const QList<int32_t> colors =
        platform::PlanOptions() ? platform::PlanOptions()->SchedulerColors() : platform::DefaultSchedulerColors();
    return I >= 0 && I < colors.size() ? TColor(colors[I]) : clNone;
}

// Restoring and storing the layout both use this name; the two calls must agree.
const QString GridName = QStringLiteral("ElementsGridView");

QPixmap UnderWayIcon()
{
    // The half pixel offset puts the one pixel wide outline on pixel centres: from 0.5 to 11.5
    // within the 12 pixels.
    QPixmap icon(12, 12);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0x40, 0x40, 0x40));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRectF(0.5, 0.5, 11, 11));
    painter.setBrush(QColor(0x30, 0x90, 0x30));
    // Angles count in sixteenths of a degree, counterclockwise from three o'clock. The pie starts
    // at 90 degrees, the top, and spans 180, so the left half is filled.
    painter.drawPie(QRectF(0.5, 0.5, 11, 11), 90 * 16, 180 * 16);
    return icon;
}
} // namespace fCalendarAufgabenView_

// A list that already exists is not affected, because it keeps its own copy in FGridViewLayout.
// The key stays set for later lists until the next call.
void SetTaskListLayoutKey(bool AFullList)
{
    fCalendarAufgabenView_::GLayoutKey = QString::fromLatin1(AFullList ? STaskListLayoutKey : STaskPaneLayoutKey);
}

QString TaskListLayoutKey()
{
    return fCalendarAufgabenView_::GLayoutKey;
}

// ---------------------------------------------------------------------------
// The drag object

TAufgabeDragObject::TAufgabeDragObject(TCalendarAufgabenViewForm* AFromObject, TZETAufgabe* AAufgabe)
    : FFromObject(AFromObject), FAufgabe(AAufgabe)
{
    // Without a task the format holds empty data and no text is set.
    setData(QString::fromLatin1(MimeType), AAufgabe ? AAufgabe->ID().ToString().toLatin1() : QByteArray());
    if (AAufgabe)
        setText(AAufgabe->Anzeige());
}

TZETAufgabe* DraggedAufgabe(const QMimeData* AData)
{
    // The cast succeeds only for the drag object itself, so the GUID under MimeType is not enough
    // to get a task here.
    const auto* drag = dynamic_cast<const TAufgabeDragObject*>(AData);
    if (!drag || !drag->Aufgabe())
        return nullptr;
    QList<TZETAufgabe*> visible;
    GetAufgabenListe(visible, true);
    // The pointer is compared with the current tasks before anyone may use it, since the task
    // could have been freed after the drag object was made.
    return visible.contains(drag->Aufgabe()) ? drag->Aufgabe() : nullptr;
}

// ---------------------------------------------------------------------------
// The grid's colours and texts over the data source

class TCalendarAufgabenViewForm::TColorModel : public QIdentityProxyModel
{
public:
    TColorModel(TCalendarAufgabenViewForm* AForm) : QIdentityProxyModel(AForm), FForm(AForm) {}

    // Colour queries are answered from the task of the row, whatever the column, so a row has one
    // look throughout. Texts and the icon depend on the column, and the rest comes from the data
    // source.
    QVariant data(const QModelIndex& AIndex, int ARole) const override
    {
        if (ARole == Qt::BackgroundRole || ARole == Qt::ForegroundRole) {
            const TZETAufgabe* task = FForm->DataSource()->GetRecordHandleByIndex(AIndex.row());
            if (!task)
                return QVariant();
            const QColor base = FForm->ElementsGrid()->palette().color(QPalette::Base);
            // TColor keeps red in the lowest byte and blue in the third: red 0x10, green 0x20,
            // blue 0x30 becomes 0x302010.
            const TColor background = TColor(base.red() | (base.green() << 8) | (base.blue() << 16));
            TColor back = background;
            TColor font = clWindowText;
            CellColors(task, background, back, font);
            return ColorToQColor(ARole == Qt::BackgroundRole ? back : font);
        }
        if (ARole == Qt::DisplayRole && AIndex.column() == TAufgabenDS::aiFortschritt) {
            const int v = QIdentityProxyModel::data(AIndex, Qt::DisplayRole).toInt();
            // A number outside the table shows an empty cell instead of reading past its end.
            return v >= 0 && v < int(std::size(fCalendarAufgabenView_::FortschrittTexts))
                       ? QString::fromUtf8(fCalendarAufgabenView_::FortschrittTexts[v])
                       : QString();
        }
        if (AIndex.column() == TAufgabenDS::aiIcon) {
            // Image 2, a task under way: a half-filled circle.
            if (ARole == Qt::DecorationRole && QIdentityProxyModel::data(AIndex, Qt::DisplayRole).toInt() == 2 &&
                QIdentityProxyModel::data(AIndex, Qt::DisplayRole).isValid())
                return fCalendarAufgabenView_::UnderWayIcon();
            // Hides the image number, which would otherwise appear as text in the icon column.
            if (ARole == Qt::DisplayRole)
                return QVariant();
        }
        return QIdentityProxyModel::data(AIndex, ARole);
    }
    Qt::ItemFlags flags(const QModelIndex& AIndex) const override
    {
        // Editing is taken away here for all cells, whatever the data source allows; changes go
        // through the commands.
        Qt::ItemFlags f = QIdentityProxyModel::flags(AIndex) & ~Qt::ItemIsEditable;
        if (FForm->IsPane())
            f |= Qt::ItemIsDragEnabled;
        return f;
    }

private:
    TCalendarAufgabenViewForm* FForm;
};

// The order of the tests decides: a cancelled or completed task returns before the overdue test
// and so never gets the overdue font. Those two states leave AFont as the caller set it, therefore
// the caller must give both colours a starting value.
void TCalendarAufgabenViewForm::CellColors(const TZETAufgabe* AAufgabe, TColor ABackground, TColor& ABack,
                                           TColor& AFont)
{
    using fCalendarAufgabenView_::SchedulerColor;
    ABack = ABackground;
    if (!AAufgabe)
        return;
    switch (AAufgabe->Erfuellt()) {
    case TZETErfuellt::zetCancelled:
        ABack = clBtnFace;
        return;
    case TZETErfuellt::zetCompleted:
        ABack = clWindow;
        return;
    default:
        break;
    }
    if (IstTerminUeberfaellig(AAufgabe)) {
        // Only the font changes for an overdue task; ABack is still ABackground from the start of
        // the method.
        AFont = ColorOrDefault(SchedulerColor(25), ABackground);
        return;
    }
    ABack = ColorOrDefault(SchedulerColor(24), ABackground);
    AFont = GetContrastTextColor(ABack, AFont);
}

// ---------------------------------------------------------------------------
// The grid

TAufgabenGrid::TAufgabenGrid(TCalendarAufgabenViewForm* AForm, QWidget* AParent)
    : TCalendarListGrid(TAufgabenDS::aiThema, AParent), FForm(AForm)
{
}

// Does not call the inherited method. Qt's own version removes the selected rows after a move,
// whereas here a drop leaves the rows alone.
void TAufgabenGrid::startDrag(Qt::DropActions)
{
    if (!FForm->IsPane())
        return;
    std::unique_ptr<TAufgabeDragObject> object = FForm->CreateDragObject();
    if (!object)
        return;
    if (FForm->OnStartDrag) {
        // The receiver takes over the object, and no QDrag is started.
        FForm->OnStartDrag(std::move(object));
        return;
    }
    auto* drag = new QDrag(this);
    // The QDrag owns its mime data from here on, hence the release; Qt deletes the QDrag itself
    // after the drag.
    drag->setMimeData(object.release());
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
}

// ---------------------------------------------------------------------------
// The list

TCalendarAufgabenViewForm::TCalendarAufgabenViewForm(QWidget* AOwner) : TTesmarListForm(AOwner)
{
    using namespace fCalendarAufgabenView_;
    setObjectName(QStringLiteral("CalendarAufgabenView"));
    setWindowTitle(QStringLiteral("CalendarAufgabenView"));
    GCurrent = this;
    FGridViewLayout = GLayoutKey;
    // Any key other than the full list's makes this a pane.
    FPane = FGridViewLayout != QString::fromLatin1(STaskListLayoutKey);
    // The leading :: is needed, as the member of the same name hides the global function.
    HasRight = [](const QString& APolicy, int32_t ALevel) { return ::HasRight(APolicy, ALevel); };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    FToolBar = CreateCalendarListToolBar(this, {
        {NeueAufgabeCommand, "Neue Aufgabe", [this] { NeueAufgabe(); }},
        {BearbeitenCommand, "Bearbeiten", [this] { AufgabeBearbeiten(); }},
        {LoeschenCommand, "Löschen", [this] { AufgabenLoeschen(); }},
        {DuplizierenCommand, "Duplizieren", [this] { AufgabeDuplizieren(); }},
    });
    layout->addWidget(FToolBar);

    FGrid = new TAufgabenGrid(this, this);
    InitCalendarListGrid(FGrid);
    FGrid->setDragEnabled(FPane);
    FGrid->setDragDropMode(FPane ? QAbstractItemView::DragOnly : QAbstractItemView::NoDragDrop);
    layout->addWidget(FGrid, 1);

    FDataSource = std::make_unique<TAufgabenDS>();
    FColorModel = new TColorModel(this);
    FColorModel->setSourceModel(FDataSource.get());
    FGrid->setModel(FColorModel);
    FGrid->setColumnWidth(TAufgabenDS::aiIcon, 22);
    FGrid->setColumnWidth(TAufgabenDS::aiPrioritaet,
                          FGrid->fontMetrics().horizontalAdvance(FDataSource->Captions()[TAufgabenDS::aiPrioritaet]) + 16);
    FGrid->setColumnWidth(TAufgabenDS::aiThema, 200);
    // Comes after the default widths so that a stored layout can replace them, and after setModel
    // because the header has no columns before that.
    RestoreGridLayout(FGrid->horizontalHeader(), FGridViewLayout, QString(), GridName);
    SetGrid(FGrid);

    // setModel gives the grid a new selection model, so these connections must follow it; setting
    // another model later would lose them.
    connect(FGrid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { UpdateCommands(); });
    connect(FGrid->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateCommands(); });
    connect(FGrid, &QAbstractItemView::doubleClicked, this, [this] {
        // Goes by the state of the command, so a double click does nothing when the command is
        // disabled.
        if (QAction* edit = Command(QString::fromLatin1(BearbeitenCommand)); edit && edit->isEnabled())
            AufgabeBearbeiten();
    });

    FLoeschenMsgBox = CreateLoeschenMsgBox({platform::ResStr(SAvLoeschenFrage)});
    UpdateCommands();
}

TCalendarAufgabenViewForm::~TCalendarAufgabenViewForm()
{
    // Must come before the model is removed, since the header loses its columns with it.
    StoreLayout();
    // FDataSource is a member and is destroyed before the child widgets are. Detaching the model
    // keeps the grid from reading it in between.
    FGrid->setModel(nullptr);
    if (fCalendarAufgabenView_::GCurrent == this)
        fCalendarAufgabenView_::GCurrent = nullptr;
}

TCalendarAufgabenViewForm* TCalendarAufgabenViewForm::Current()
{
    return fCalendarAufgabenView_::GCurrent;
}

void TCalendarAufgabenViewForm::StoreLayout()
{
    StoreGridLayout(FGrid->horizontalHeader(), FGridViewLayout, QString(), fCalendarAufgabenView_::GridName);
}

QAction* TCalendarAufgabenViewForm::Command(const QString& AName) const
{
    return FindCalendarListCommand(FToolBar, AName);
}

bool TCalendarAufgabenViewForm::MayEdit() const
{
    // With an empty HasRight editing is allowed.
    return !HasRight || HasRight(QStringLiteral("Tesmar.EditCalendarTasks"), 2);
}

// Goes by the current index, not by the selection; the two can differ, for instance when several
// rows are selected.
TZETAufgabe* TCalendarAufgabenViewForm::Aufgabe() const
{
    const QModelIndex current = FGrid->currentIndex();
    return current.isValid() ? FDataSource->GetRecordHandleByIndex(current.row()) : nullptr;
}

// Compares addresses only and never looks into AAufgabe, so it may be given a pointer whose task
// has already been freed.
int32_t TCalendarAufgabenViewForm::RowOf(const TZETAufgabe* AAufgabe) const
{
    const QList<TZETAufgabe*>& items = FDataSource->ItemList();
    for (int32_t i = 0; i < items.size(); ++i)
        if (items[i] == AAufgabe)
            return i;
    return -1;
}

bool TCalendarAufgabenViewForm::FocusAufgabe(const TZETAufgabe* AAufgabe)
{
    const int32_t row = RowOf(AAufgabe);
    if (row < 0)
        return false;
    FocusGridRecord(FGrid, row);
    return true;
}

void TCalendarAufgabenViewForm::UpdateContent(QObject*)
{
    ApplyCalendarListSkin(FGrid);
    // Must be read before UpdateItemList, because afterwards the same row number can stand for
    // another task.
    const TZETAufgabe* focused = Aufgabe();
    FDataSource->UpdateItemList();
    // The rows are new objects' rows now: the focus follows its task.
    const int32_t row = RowOf(focused);
    if (row >= 0)
        FocusGridRecord(FGrid, row);
    else
        FGrid->selectionModel()->clear();
    // Needed even when the focus was set again: Qt sends no currentChanged if the index stays the
    // same, though the task behind it may have changed.
    UpdateCommands();
}

void TCalendarAufgabenViewForm::RefreshContent()
{
    LoadDetailkalenderListe();
    UpdateContent(nullptr);
}

// A new task needs only the right, the other commands also a focused task. If both are missing,
// the tool tip names the missing right.
void TCalendarAufgabenViewForm::UpdateCommands()
{
    using namespace fCalendarAufgabenView_;
    const bool may = MayEdit();
    const bool focused = Aufgabe() != nullptr;
    const QString noRight = platform::ResStr(SAvKeinRecht);
    SetCalendarListCommand(Command(QString::fromLatin1(NeueAufgabeCommand)), may, noRight);
    for (const char* name : {BearbeitenCommand, LoeschenCommand, DuplizierenCommand})
        SetCalendarListCommand(Command(QString::fromLatin1(name)), may && focused,
                               !may ? noRight : platform::ResStr(SAvKeineAufgabe));
}

void TCalendarAufgabenViewForm::NeueAufgabe()
{
    if (!MayEdit())
        return;
    TZETAufgabe* neu = nullptr;
    const bool ok = ExecuteAufgabenDialog(nullptr, neu, false, 0, 0);
    if (ok)
        ShellUpdateContent(nullptr);
    // Also after a cancel: the plan was put back, its objects are new.
    UpdateContent(nullptr);
    // The new task has a row only after UpdateContent, so focusing it earlier would fail.
    if (ok)
        FocusAufgabe(neu);
    UpdateCommands();
}

void TCalendarAufgabenViewForm::AufgabeBearbeiten()
{
    TZETAufgabe* task = Aufgabe();
    if (!task || !MayEdit())
        return;
    TZETAufgabe* neu = nullptr;
    // The dates are read before the dialog opens. Afterwards the task must not be used: the dialog
    // can delete it, and a cancel replaces the plan's objects.
    if (ExecuteAufgabenDialog(task, neu, false, task->Start(), task->Ende()))
        ShellPostUpdateContent(nullptr);
    // Cancelled, the plan was put back: its objects are new.
    UpdateContent(nullptr);
}

void TCalendarAufgabenViewForm::AufgabenLoeschen()
{
    if (!MayEdit())
        return;
    // All tasks are collected before the first one goes, because deleting shifts the row numbers
    // that the selected indexes refer to.
    std::vector<TZETAufgabe*> tasks;
    for (const QModelIndex& index : FGrid->selectionModel()->selectedRows())
        if (TZETAufgabe* t = FDataSource->GetRecordHandleByIndex(index.row()))
            tasks.push_back(t);
    // The command is enabled by focus alone, so with nothing selected the focused task is taken.
    if (tasks.empty())
        if (TZETAufgabe* t = Aufgabe())
            tasks.push_back(t);
    // The question comes once for all collected tasks, and not at all when there are none.
    if (tasks.empty() || FLoeschenMsgBox->Execute() != TMarletMsgBoxResult::mbrYes)
        return;
    // Drops the current row too, so no row is focused when UpdateContent runs and none is focused
    // after it.
    FGrid->selectionModel()->clear();
    for (TZETAufgabe* t : tasks)
        FDataSource->DeleteRecord(t);
    UpdateContent(nullptr);
}

void TCalendarAufgabenViewForm::AufgabeDuplizieren()
{
    TZETAufgabe* task = Aufgabe();
    if (!task || !MayEdit())
        return;
    TZETAufgabe* copy = CopyAufgabe(task);
    // A copy in an additional calendar is kept in its file at once.
    if (auto* z = copy ? DataCast<TZETZusatzkalender>(copy->Kalender()) : nullptr)
        ZusatzkalenderModule()->SaveZusatzkalender(z);
    ShellUpdateContent(nullptr);
    UpdateContent(nullptr);
    // Has to follow UpdateContent, which brings the copy into the list.
    FocusAufgabe(copy);
    UpdateCommands();
}

std::unique_ptr<TAufgabeDragObject> TCalendarAufgabenViewForm::CreateDragObject()
{
    TZETAufgabe* task = Aufgabe();
    // A focused row alone is not enough: after the selection is removed the current index can
    // remain, and then no drag starts.
    if (!task || !FGrid->selectionModel()->hasSelection())
        return nullptr;
    return std::make_unique<TAufgabeDragObject>(this, task);
}

QString TCalendarAufgabenViewForm::ListTitle() const
{
    return platform::ResStr(fCalendarAufgabenView_::SAvDruckTitel);
}

QString TCalendarAufgabenViewForm::PrintSettingsName() const
{
    return QStringLiteral("CalendarTasksGrid");
}
