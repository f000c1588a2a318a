/*
 * Shows calendar entries in a read-only grid, filtered, sorted and grouped by start date, with
 * commands to create, edit, delete, duplicate and export them. TKalendereintraegeDS holds the
 * entries, TElementsModel filters and sorts them, TGroupModel adds the caption rows, and the grid
 * shows the result. Rows are therefore numbered differently at each stage, and EntryAt leads from
 * a grid row to its entry. Commands that change entries check the right and then call
 * UpdateContent, which reloads the rows and looks the focused entry up again. The chain is built
 * from the data source upwards, because both models read it through the form.
 */
#include "calendar/fCalendarElementsView.h"

#include <QAbstractProxyModel>
#include <QAction>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>
#include <QFont>

#include <algorithm>
#include <cmath>

#include <vector>

#include "calendar/mZusatzkalenderModule.h"
#include "calendar/uCalendarUtils.h"
#include "calendar/uCalendarListView.h"
#include "calendar/uICalendarExchange.h"
#include "calendar/uKalenderEintraegeDataSource.h"
#include "foundation/MarletDataObjects.h"
#include "foundation/MarletDateTime.h"
#include "foundation/MarletExceptions.h"
#include "foundation/MarletI18n.h"
#include "foundation/MarletMsgBox.h"
#include "plan/uPlandaten.h"
#include "plan/uPlandaten_Kalender.h"
#include "plan/uPlaneintraege_Format.h"
#include "plan/uZusatzkalender.h"
#include "remote/uRechte.h"
#include "views/ViewsShell.h"
#include "views/uDialogUtils.h"
#include "views/uGridLayout.h"

// Read by the constructor and written by StoreLayout, together with GridName; a change to either
// value loses the column layouts users have stored.
const char* const TCalendarElementsViewForm::LayoutKey = "Software\\Korbel Systems\\Tesmar 6\\Main\\Calendar\\Events29";
// The command names are the lookup keys as well: the constructor registers the actions under them,
// and UpdateCommands and the double click find the actions again through Command.
const char* const TCalendarElementsViewForm::NeuesEreignisCommand = "NeuesEreignisCommand";
const char* const TCalendarElementsViewForm::NeuesGanztaegigesEreignisCommand = "NeuesGanztaegigesEreignisCommand";
const char* const TCalendarElementsViewForm::BearbeitenCommand = "KalenderTerminBearbeitenCommand";
const char* const TCalendarElementsViewForm::LoeschenCommand = "KalenderTerminLoeschenCommand";
const char* const TCalendarElementsViewForm::DuplizierenCommand = "TerminDuplizierenCommand";
const char* const TCalendarElementsViewForm::ExportierenCommand = "CalendarExportCommand";
const char* const TCalendarElementsViewForm::SpaltenCommand = "SpaltenEinblendenCommand";

namespace fCalendarElementsView_ {
MARLET_RESOURCESTRING(SEvKeinRecht, "Sie haben nicht das Recht, Kalendereinträge zu ändern.");
MARLET_RESOURCESTRING(SEvKeinEintrag, "Es ist kein Ereignis markiert.");
MARLET_RESOURCESTRING(SEvKeinDialog, "Der Termindialog steht in dieser Ausgabe noch nicht zur Verfügung.");
// The number is filled in by Loeschen, which passes the count of entries to the message box.
MARLET_RESOURCESTRING(SEvMarkiert, "%d Ereignisse markiert.");
MARLET_RESOURCESTRING(SEvLoeschenFrage, "Wollen Sie die Ereignisse wirklich löschen?");
MARLET_RESOURCESTRING(SEvFilter, "Filter");
MARLET_RESOURCESTRING(SEvExportCaption, "Exportieren");
MARLET_RESOURCESTRING(SEvExportFilter, "iCalendar-Dateien (*.ics);;Alle Dateien (*)");
MARLET_RESOURCESTRING(SEvKeineEreignisse, "Es gibt keine Ereignisse zum Exportieren.");
MARLET_RESOURCESTRING(SEvHinweis, "Hinweis");
MARLET_RESOURCESTRING(SEvDruckTitel, "Ereignisse");
MARLET_RESOURCESTRING(SEvOhneDatum, "Kein Datum");
MARLET_RESOURCESTRING(SEvAelter, "Älter");
MARLET_RESOURCESTRING(SEvLetzteWoche, "Letzte Woche");
MARLET_RESOURCESTRING(SEvFrueherDieseWoche, "Früher in dieser Woche");
MARLET_RESOURCESTRING(SEvGestern, "Gestern");
MARLET_RESOURCESTRING(SEvHeute, "Heute");
MARLET_RESOURCESTRING(SEvMorgen, "Morgen");
MARLET_RESOURCESTRING(SEvSpaeterDieseWoche, "Später in dieser Woche");
MARLET_RESOURCESTRING(SEvNaechsteWoche, "Nächste Woche");
MARLET_RESOURCESTRING(SEvSpaeter, "Später");

// Set by the constructor and cleared by the destructor; if several forms exist, it points to the
// one created last.
TCalendarElementsViewForm* GInstance = nullptr;
const QString GridName = QStringLiteral("ElementsGridView");
} // namespace fCalendarElementsView_

TExecuteKalendereintragDialog& ExecuteKalendereintragDialogHook()
{
    // Created on the first call and returned by reference, so assigning to the result installs the
    // editor for the whole program, whatever the order in which static objects are set up.
    static TExecuteKalendereintragDialog hook;
    return hook;
}

// Both arguments are day numbers with the time of day as fraction. The tests build on one another:
// a later one relies on the earlier ones having returned, so their order is part of the result.
TStartGruppe GetStartGruppe(double AStart, double AHeute)
{
    // Exactly 0 means no date. A start of 0.5 would be a real time on day 0 and is grouped by its
    // day.
    if (AStart == 0)
        return TStartGruppe::sgOhneDatum;
    // Rounding down drops the time of day, also for negative numbers: -0.5 belongs to day -1,
    // where a plain cast would give 0.
    const int64_t day = int64_t(std::floor(AStart));
    // For today = 9, a Monday, (9 + 5) % 7 is 0 and the week starts at 9. For today = 8, a Sunday,
    // it is 6 and the week starts at 2. Adding 7 and taking the remainder again keeps the offset
    // within 0 to 6 for negative sums too.
    const int64_t today = int64_t(std::floor(AHeute));
    // Day 0 (30 December 1899) was a Saturday: Monday is 0 here.
    const int64_t monday = today - ((today + 5) % 7 + 7) % 7;
    // The three single days are tested before the weeks, since they may lie in a neighbouring
    // week. On Monday 9, day 8 is "Gestern" and not "Letzte Woche"; on Sunday 8, day 9 is "Morgen"
    // and not "Nächste Woche".
    if (day == today)
        return TStartGruppe::sgHeute;
    if (day == today - 1)
        return TStartGruppe::sgGestern;
    if (day == today + 1)
        return TStartGruppe::sgMorgen;
    // From here on the upper limits rise. With today = monday = 9: below 2 is older, 2 to 7 last
    // week, 11 to 15 later this week, 16 to 22 next week, and from 23 on "Später".
    if (day < monday - 7)
        return TStartGruppe::sgAelter;
    if (day < monday)
        return TStartGruppe::sgLetzteWoche;
    if (day < today)
        return TStartGruppe::sgFrueherDieseWoche;
    if (day < monday + 7)
        return TStartGruppe::sgSpaeterDieseWoche;
    if (day < monday + 14)
        return TStartGruppe::sgNaechsteWoche;
    return TStartGruppe::sgSpaeter;
}

QString GetStartGruppeText(TStartGruppe AGruppe)
{
    using namespace fCalendarElementsView_;
    switch (AGruppe) {
    case TStartGruppe::sgOhneDatum: return platform::ResStr(SEvOhneDatum);
    case TStartGruppe::sgAelter: return platform::ResStr(SEvAelter);
    case TStartGruppe::sgLetzteWoche: return platform::ResStr(SEvLetzteWoche);
    case TStartGruppe::sgFrueherDieseWoche: return platform::ResStr(SEvFrueherDieseWoche);
    case TStartGruppe::sgGestern: return platform::ResStr(SEvGestern);
    case TStartGruppe::sgHeute: return platform::ResStr(SEvHeute);
    case TStartGruppe::sgMorgen: return platform::ResStr(SEvMorgen);
    case TStartGruppe::sgSpaeterDieseWoche: return platform::ResStr(SEvSpaeterDieseWoche);
    case TStartGruppe::sgNaechsteWoche: return platform::ResStr(SEvNaechsteWoche);
    case TStartGruppe::sgSpaeter: return platform::ResStr(SEvSpaeter);
    }
    // Reached only for a value outside the enumeration, as every case above returns. A new group
    // needs its case here, or its caption stays blank.
    return QString();
}

// ---------------------------------------------------------------------------
// The grid's rows: filtered by the filter text, sorted by start, the start
// and end cells as the data source shows them.

class TCalendarElementsViewForm::TElementsModel : public QSortFilterProxyModel
{
public:
    TElementsModel(TCalendarElementsViewForm* AForm) : QSortFilterProxyModel(AForm), FForm(AForm) {}

    // The text is stored first, because invalidateFilter runs filterAcceptsRow over the rows at
    // once. The row signals that follow make TGroupModel rebuild its captions.
    void SetFilterText(const QString& AText)
    {
        FText = AText.trimmed();
        invalidateFilter();
    }
    // ARow counts this model's filtered and sorted rows, not the grid's rows, which include
    // captions. A row out of range gives nil.
    TZETKalendereintrag* Entry(int ARow) const
    {
        const QModelIndex source = mapToSource(index(ARow, 0));
        return source.isValid() ? FForm->DataSource()->GetRecordHandleByIndex(source.row()) : nullptr;
    }
    // Texts come from the data source's GetDisplayText, the same call the filter and the text sort
    // use, so what is shown, found and sorted agrees.
    QVariant data(const QModelIndex& AIndex, int ARole) const override
    {
        const int column = AIndex.column();
        if (ARole == Qt::DisplayRole || ARole == Qt::ToolTipRole) {
            const QModelIndex source = mapToSource(AIndex);
            // This column is drawn as a check box, so it gets no text beside it.
            if (column == TKalendereintraegeDS::kiFrei)
                return QVariant();
            return FForm->DataSource()->GetDisplayText(source.row(), column);
        }
        if (ARole == Qt::CheckStateRole && column == TKalendereintraegeDS::kiFrei) {
            const QModelIndex source = mapToSource(AIndex);
            return FForm->DataSource()->GetValue(source.row(), column).toBool() ? Qt::Checked : Qt::Unchecked;
        }
        return QSortFilterProxyModel::data(AIndex, ARole);
    }
    Qt::ItemFlags flags(const QModelIndex& AIndex) const override
    {
        // Without ItemIsUserCheckable the check box only displays its state, and a click on it
        // changes nothing.
        return QSortFilterProxyModel::flags(AIndex) & ~(Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
    }

protected:
    bool filterAcceptsRow(int ASourceRow, const QModelIndex&) const override
    {
        if (FText.isEmpty())
            return true;
        const TKalendereintraegeDS* ds = FForm->DataSource();
        // The loop covers the data source's columns whether or not the grid shows them, so a row
        // can match through a hidden column. One matching column is enough, and case doesn't
        // matter.
        for (int column = 0; column < ds->columnCount(); ++column)
            if (ds->GetDisplayText(ASourceRow, column).contains(FText, Qt::CaseInsensitive))
                return true;
        return false;
    }
    // The two indexes belong to the data source, so their rows go straight to
    // GetRecordHandleByIndex without mapping.
    bool lessThan(const QModelIndex& ALeft, const QModelIndex& ARight) const override
    {
        const TKalendereintraegeDS* ds = FForm->DataSource();
        const TZETKalendereintrag* a = ds->GetRecordHandleByIndex(ALeft.row());
        const TZETKalendereintrag* b = ds->GetRecordHandleByIndex(ARight.row());
        const int column = ALeft.column();
        // Dates are compared as numbers, since the order of their texts need not be the order in
        // time.
        if (a && b && (column == TKalendereintraegeDS::kiStart || column == TKalendereintraegeDS::kiEnde)) {
            const double va = column == TKalendereintraegeDS::kiStart ? a->Start() : a->Ende();
            const double vb = column == TKalendereintraegeDS::kiStart ? b->Start() : b->Ende();
            if (va != vb)
                return va < vb;
            // Equal times fall back on the data source's row, which gives entries with the same
            // start a fixed order from one sort to the next.
            return ALeft.row() < ARight.row();
        }
        return QString::localeAwareCompare(ds->GetDisplayText(ALeft.row(), column),
                                           ds->GetDisplayText(ARight.row(), column)) < 0;
    }

private:
    TCalendarElementsViewForm* FForm;
    QString FText;
};

// ---------------------------------------------------------------------------
// The rows as the grid shows them: the filtered and sorted rows under the
// caption rows of their start groups. The groups follow the order of the
// "Start" column when it is the sort column (ascending otherwise); within a
// group the rows keep their sorted order.

class TCalendarElementsViewForm::TGroupModel : public QAbstractProxyModel
{
public:
    TGroupModel(TCalendarElementsViewForm* AForm, TElementsModel* ASource)
        : QAbstractProxyModel(AForm), FForm(AForm), FSource(ASource)
    {
        // The base class doesn't pass on the source's row signals, so the connections below turn
        // each change of the rows into a full rebuild. Sorting arrives as layoutChanged, filtering
        // as rowsInserted and rowsRemoved.
        setSourceModel(ASource);
        connect(ASource, &QAbstractItemModel::modelReset, this, [this] { Rebuild(); });
        connect(ASource, &QAbstractItemModel::layoutChanged, this, [this] { Rebuild(); });
        connect(ASource, &QAbstractItemModel::rowsInserted, this, [this] { Rebuild(); });
        connect(ASource, &QAbstractItemModel::rowsRemoved, this, [this] { Rebuild(); });
        connect(ASource, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex& ATopLeft, const QModelIndex& ABottomRight) {
                    // Forwarded row by row, because neighbouring source rows may have a caption
                    // between them here: source rows 0 and 1 in different groups can be grid rows
                    // 1 and 3.
                    for (int row = ATopLeft.row(); row <= ABottomRight.row(); ++row) {
                        const QModelIndex from = mapFromSource(FSource->index(row, ATopLeft.column()));
                        const QModelIndex to = mapFromSource(FSource->index(row, ABottomRight.column()));
                        if (from.isValid() && to.isValid())
                            emit dataChanged(from, to);
                    }
                });
        // Runs while the form's FGroups is still nil, so SpanCaptions returns without doing
        // anything. The data source must exist by now, because Entry reads it through the form.
        Rebuild();
    }

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool AValue)
    {
        if (FEnabled != AValue) {
            FEnabled = AValue;
            Rebuild();
        }
    }
    // The caption rows.
    bool IsCaption(int ARow) const { return ARow >= 0 && ARow < int(FRows.size()) && FRows[ARow].Source < 0; }

    // Builds both row tables anew inside a model reset. The reset drops the view's selection and
    // current cell, so a caller that wants to keep the focus must remember the entry and focus it
    // again afterwards.
    void Rebuild()
    {
        beginResetModel();
        FRows.clear();
        FSourceToRow.assign(size_t(FSource->rowCount()), -1);
        const int count = FSource->rowCount();
        // Without groups the tables map each row to itself, and Group stays an unused 0.
        if (!FEnabled) {
            for (int row = 0; row < count; ++row) {
                FSourceToRow[size_t(row)] = row;
                FRows.push_back({0, row});
            }
        } else {
            // Read once, so that the rows of one rebuild are measured against the same day.
            const double today = platform::Clock::Now();
            // One bucket for each group, indexed by the enumeration's value. This needs sgSpaeter
            // to stay the last value and the enumeration to stay in date order.
            std::vector<std::vector<int>> groups(size_t(TStartGruppe::sgSpaeter) + 1);
            for (int row = 0; row < count; ++row) {
                // A row without a record counts as start 0 and lands under "Kein Datum".
                const TZETKalendereintrag* k = FSource->Entry(row);
                groups[size_t(GetStartGruppe(k ? k->Start() : 0, today))].push_back(row);
            }
            // Other sort columns keep the groups ascending, even when they sort downwards
            // themselves; their order shows within the groups.
            const bool descending = FSource->sortColumn() == TKalendereintraegeDS::kiStart
                                    && FSource->sortOrder() == Qt::DescendingOrder;
            if (descending)
                std::reverse(groups.begin(), groups.end());
            for (size_t g = 0; g < groups.size(); ++g) {
                if (groups[g].empty())
                    continue;
                // Reversing the buckets moved them away from their enumeration value, which is
                // worked out again here: with 10 buckets, g = 0 stands for 9, sgSpaeter.
                const int group = descending ? int(groups.size() - 1 - g) : int(g);
                FRows.push_back({group, -1});
                for (int row : groups[g]) {
                    // The size before the push is the grid row the entry is about to get. Two
                    // entries today and one tomorrow give caption 0, rows 1 and 2, caption 3, row
                    // 4, so FSourceToRow holds 1, 2, 4.
                    FSourceToRow[size_t(row)] = int(FRows.size());
                    FRows.push_back({group, row});
                }
            }
        }
        endResetModel();
        // Comes after the reset has ended, because the spans are set by the new row numbers.
        FForm->SpanCaptions();
    }

    QModelIndex index(int ARow, int AColumn, const QModelIndex& AParent = QModelIndex()) const override
    {
        if (AParent.isValid() || ARow < 0 || ARow >= int(FRows.size()) || AColumn < 0 || AColumn >= columnCount())
            return QModelIndex();
        return createIndex(ARow, AColumn);
    }
    QModelIndex parent(const QModelIndex&) const override { return QModelIndex(); }
    int rowCount(const QModelIndex& AParent = QModelIndex()) const override
    {
        return AParent.isValid() ? 0 : int(FRows.size());
    }
    int columnCount(const QModelIndex& AParent = QModelIndex()) const override
    {
        return AParent.isValid() ? 0 : FSource->columnCount();
    }
    QModelIndex mapToSource(const QModelIndex& AIndex) const override
    {
        // A caption has no source and gives an invalid index, which EntryAt turns into nil. The
        // range check is needed besides, as IsCaption says false for a row beyond the end.
        if (!AIndex.isValid() || IsCaption(AIndex.row()) || AIndex.row() >= int(FRows.size()))
            return QModelIndex();
        return FSource->index(FRows[size_t(AIndex.row())].Source, AIndex.column());
    }
    QModelIndex mapFromSource(const QModelIndex& AIndex) const override
    {
        if (!AIndex.isValid() || AIndex.row() >= int(FSourceToRow.size()) || FSourceToRow[size_t(AIndex.row())] < 0)
            return QModelIndex();
        return index(FSourceToRow[size_t(AIndex.row())], AIndex.column());
    }
    QVariant data(const QModelIndex& AIndex, int ARole) const override
    {
        // Entry rows take the base class's way, through mapToSource to TElementsModel::data.
        if (!IsCaption(AIndex.row()))
            return QAbstractProxyModel::data(AIndex, ARole);
        // The text belongs to column 0 alone, as the caption's span starts there and covers the
        // other columns.
        if (ARole == Qt::DisplayRole && AIndex.column() == 0)
            return GetStartGruppeText(TStartGruppe(FRows[size_t(AIndex.row())].Group));
        if (ARole == Qt::FontRole) {
            QFont font = FForm->font();
            font.setBold(true);
            return font;
        }
        return QVariant();
    }
    Qt::ItemFlags flags(const QModelIndex& AIndex) const override
    {
        // A caption is enabled but not selectable, so a user's selection takes in entries and not
        // the headings between them.
        return IsCaption(AIndex.row()) ? Qt::ItemIsEnabled : QAbstractProxyModel::flags(AIndex);
    }
    QVariant headerData(int ASection, Qt::Orientation AnOrientation, int ARole) const override
    {
        // Asked directly, because the base class finds the column through a cell in row 0, and
        // that row is a caption when grouped and missing when the list is empty.
        if (AnOrientation == Qt::Horizontal)
            return FSource->headerData(ASection, AnOrientation, ARole);
        return ARole == Qt::DisplayRole ? QVariant() : QAbstractProxyModel::headerData(ASection, AnOrientation, ARole);
    }
    // Header clicks end here. TElementsModel does the sorting, and its layoutChanged brings
    // Rebuild, which then reads the new sort column and direction.
    void sort(int AColumn, Qt::SortOrder AnOrder) override { FSource->sort(AColumn, AnOrder); }

private:
    struct TRow
    {
        int Group;
        // A row number of TElementsModel, not of the data source.
        int Source;   // -1: the group's caption
    };
    TCalendarElementsViewForm* FForm;
    TElementsModel* FSource;
    bool FEnabled = true;
    // Indexed by grid row; FSourceToRow is the inverse, indexed by the row of TElementsModel.
    // Rebuild fills the two together, and they must stay in step.
    std::vector<TRow> FRows;
    std::vector<int> FSourceToRow;
};

// ---------------------------------------------------------------------------

TCalendarElementsViewForm::TCalendarElementsViewForm(QWidget* AOwner) : TTesmarListForm(AOwner)
{
    using namespace fCalendarElementsView_;
    setObjectName(QStringLiteral("CalendarElementsView"));
    setWindowTitle(QStringLiteral("CalendarElementsView"));
    GInstance = this;
    // The member hides the function of the same name, hence the leading colons; without them the
    // lambda would call itself.
    HasRight = [](const QString& APolicy, int32_t ALevel) { return ::HasRight(APolicy, ALevel); };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    FToolBar = CreateCalendarListToolBar(this, {
        {NeuesEreignisCommand, "Neues Ereignis", [this] { NeuesEreignis(false); }},
        {NeuesGanztaegigesEreignisCommand, "Neues ganztägiges Ereignis", [this] { NeuesEreignis(true); }},
        {BearbeitenCommand, "Bearbeiten", [this] { Bearbeiten(); }},
        {LoeschenCommand, "Löschen", [this] { Loeschen(); }},
        {DuplizierenCommand, "Ereignis duplizeren", [this] { Duplizieren(); }},
        {ExportierenCommand, "Exportieren", [this] { Exportieren(); }},
        {SpaltenCommand, "Spalten ein-/ausblenden", [this] { CustomizeColumns(); }},
    });
    FFilter = new QLineEdit(this);
    FFilter->setObjectName(QStringLiteral("edtFilter"));
    FFilter->setPlaceholderText(platform::ResStr(SEvFilter));
    FFilter->setClearButtonEnabled(true);
    FFilter->setMaximumWidth(240);
    FToolBar->addSeparator();
    FToolBar->addWidget(FFilter);
    layout->addWidget(FToolBar);

    FGrid = new TCalendarListGrid(TKalendereintraegeDS::kiTitel, this);
    InitCalendarListGrid(FGrid);
    FGrid->setSortingEnabled(true);
    layout->addWidget(FGrid, 1);

    // The order matters from here: the data source first, then TElementsModel, then TGroupModel,
    // whose constructor already reads entries through the form. The grid comes last, as its header
    // has no columns before setModel.
    FDataSource = std::make_unique<TKalendereintraegeDS>();
    FModel = new TElementsModel(this);
    FModel->setSourceModel(FDataSource.get());
    FModel->setDynamicSortFilter(true);
    FGroups = new TGroupModel(this, FModel);
    FGrid->setModel(FGroups);
    // Widths and sort order are set before RestoreGridLayout, so that a stored layout is applied
    // over these defaults.
    FGrid->setColumnWidth(TKalendereintraegeDS::kiTitel, 200);
    FGrid->setColumnWidth(TKalendereintraegeDS::kiStart, 150);
    FGrid->setColumnWidth(TKalendereintraegeDS::kiEnde, 150);
    FGrid->sortByColumn(TKalendereintraegeDS::kiStart, Qt::AscendingOrder);
    RestoreGridLayout(FGrid->horizontalHeader(), QString::fromLatin1(LayoutKey), QString(), GridName);
    SetGrid(FGrid);

    connect(FFilter, &QLineEdit::textChanged, this, [this](const QString& AText) {
        FModel->SetFilterText(AText);
        // Needed explicitly: the filter may reset the grid's model, and a selection model that is
        // reset this way sends no signals.
        UpdateCommands();
    });
    // setModel gave the grid a new selection model, so these connections have to come after it.
    // Another setModel would need them made again.
    connect(FGrid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { UpdateCommands(); });
    connect(FGrid->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateCommands(); });
    connect(FGrid, &QAbstractItemView::doubleClicked, this, [this] {
        // Asks the action rather than the focus alone, so a double click obeys the same conditions
        // as the tool bar, and one on a caption opens nothing.
        if (QAction* edit = Command(QString::fromLatin1(BearbeitenCommand)); edit && edit->isEnabled())
            Bearbeiten();
    });

    FTermineLoeschenMsgBox =
        CreateLoeschenMsgBox({platform::ResStr(SEvMarkiert), QString(), platform::ResStr(SEvLoeschenFrage)});
    FExportMsgBox = std::make_unique<TMarletMsgBox>();
    FExportMsgBox->Caption = platform::ResStr(SEvHinweis);
    FExportMsgBox->Icon = TMarletMsgBoxIcon::mbiInformation;
    FExportMsgBox->SetMsgText({platform::ResStr(SEvKeineEreignisse)});
    UpdateCommands();
}

TCalendarElementsViewForm::~TCalendarElementsViewForm()
{
    // Stored before the model is taken away, while the header still has its columns.
    StoreLayout();
    // The data source goes with the form's members, but the grid and the models are child objects
    // deleted later by the base class. Detached, the grid no longer reads through a chain whose
    // end is gone.
    FGrid->setModel(nullptr);
    // A newer form may have taken over the pointer in the meantime and must keep it.
    if (fCalendarElementsView_::GInstance == this)
        fCalendarElementsView_::GInstance = nullptr;
}

TCalendarElementsViewForm* TCalendarElementsViewForm::Instance()
{
    return fCalendarElementsView_::GInstance;
}

void TCalendarElementsViewForm::StoreLayout()
{
    StoreGridLayout(FGrid->horizontalHeader(), QString::fromLatin1(LayoutKey), QString(),
                    fCalendarElementsView_::GridName);
}

QAction* TCalendarElementsViewForm::Command(const QString& AName) const
{
    return FindCalendarListCommand(FToolBar, AName);
}

bool TCalendarElementsViewForm::MayEdit() const
{
    // An empty HasRight counts as permission.
    return !HasRight || HasRight(QStringLiteral("Tesmar.EditCalendarEvents"), 2);
}

bool TCalendarElementsViewForm::GroupByStart() const
{
    return FGroups->Enabled();
}

void TCalendarElementsViewForm::SetGroupByStart(bool AValue)
{
    // Captions appearing or vanishing shift the row numbers, so the focus is carried over by entry
    // instead of by row.
    const TZETKalendereintrag* focused = FocusedEintrag();
    FGroups->SetEnabled(AValue);
    FocusEintrag(focused);
    UpdateCommands();
}

void TCalendarElementsViewForm::SpanCaptions()
{
    // Rebuild calls this already from the constructor of TGroupModel, when FGroups is unset, and
    // later before the grid has its model; there is nothing to span then.
    if (!FGrid || !FGroups || FGrid->model() != FGroups)
        return;
    // The old spans sit at the row numbers of the previous rebuild and would otherwise join the
    // cells of entry rows.
    FGrid->clearSpans();
    for (int row = 0; row < FGroups->rowCount(); ++row)
        if (FGroups->IsCaption(row))
            FGrid->setSpan(row, 0, 1, FGroups->columnCount());
}

int32_t TCalendarElementsViewForm::RowCount() const
{
    return FGroups->rowCount();
}

TZETKalendereintrag* TCalendarElementsViewForm::EntryAt(int32_t ARow) const
{
    // Two steps: TGroupModel turns the grid row into a row of TElementsModel, and Entry turns that
    // into the data source's record. Captions and rows out of range drop out at the first step.
    const QModelIndex source = FGroups->mapToSource(FGroups->index(ARow, 0));
    return source.isValid() ? FModel->Entry(source.row()) : nullptr;
}

int32_t TCalendarElementsViewForm::RowOf(const TZETKalendereintrag* AEintrag) const
{
    // The pointer is compared and not followed, so an entry that may no longer exist can be
    // passed; UpdateContent relies on this. Nil ends the loop at once and gives -1.
    for (int32_t row = 0; AEintrag && row < RowCount(); ++row)
        if (EntryAt(row) == AEintrag)
            return row;
    return -1;
}

TZETKalendereintrag* TCalendarElementsViewForm::FocusedEintrag() const
{
    const QModelIndex current = FGrid->currentIndex();
    // Also nil when the current row is a caption.
    return current.isValid() ? EntryAt(current.row()) : nullptr;
}

bool TCalendarElementsViewForm::FocusEintrag(const TZETKalendereintrag* AEintrag)
{
    const int32_t row = RowOf(AEintrag);
    if (row < 0)
        return false;
    FocusGridRecord(FGrid, row);
    return true;
}

void TCalendarElementsViewForm::UpdateContent(QObject*)
{
    ApplyCalendarListSkin(FGrid);
    // Taken before UpdateItemList, since the reload may move the rows.
    const TZETKalendereintrag* focused = FocusedEintrag();
    FDataSource->UpdateItemList();
    // When the entry is gone or filtered out, selection and current cell are cleared, so that the
    // next command doesn't hit whatever entry has moved into its place.
    if (!FocusEintrag(focused))
        FGrid->selectionModel()->clear();
    UpdateCommands();
}

void TCalendarElementsViewForm::RefreshContent()
{
    LoadDetailkalenderListe();
    UpdateContent(nullptr);
}

// Must run whenever the right, the focus or the editor hook may have changed. The reasons have a
// fixed rank: missing right first, then missing entry, then missing editor. Export and column
// choice are not touched here.
void TCalendarElementsViewForm::UpdateCommands()
{
    using namespace fCalendarElementsView_;
    const bool may = MayEdit();
    const bool dialog = bool(ExecuteKalendereintragDialogHook());
    const bool focused = FocusedEintrag() != nullptr;
    const QString noRight = platform::ResStr(SEvKeinRecht);
    const auto set = [this](const char* AName, bool AEnabled, const QString& AReason) {
        SetCalendarListCommand(Command(QString::fromLatin1(AName)), AEnabled, AReason);
    };
    const QString newReason = !may ? noRight : platform::ResStr(SEvKeinDialog);
    set(NeuesEreignisCommand, may && dialog, newReason);
    set(NeuesGanztaegigesEreignisCommand, may && dialog, newReason);
    // Editing needs all three conditions. With the right but no focused entry it says "Es ist kein
    // Ereignis markiert."; with both but no editor it names the missing dialog.
    const QString focusReason = !may ? noRight : platform::ResStr(SEvKeinEintrag);
    set(BearbeitenCommand, may && focused && dialog,
        !may || !focused ? focusReason : platform::ResStr(SEvKeinDialog));
    set(LoeschenCommand, may && focused, focusReason);
    set(DuplizierenCommand, may && focused, focusReason);
}

void TCalendarElementsViewForm::NeuesEreignis(bool AAllDay)
{
    TExecuteKalendereintragDialog& dialog = ExecuteKalendereintragDialogHook();
    // Checked again here, because the method is public and can be called without its action.
    if (!MayEdit() || !dialog)
        return;
    const double now = platform::Clock::Now();
    TZETKalendereintrag* neu = nullptr;
    // Times are in days and a day has 1440 minutes, so 60 / 1440 is one hour: 45000.5, noon, gives
    // an end at 13:00.
    const bool ok = dialog(nullptr, nullptr, neu, now, now + 60.0 / 1440.0, AAllDay);
    if (ok)
        ShellUpdateContent(nullptr);
    // Also after a cancel: the editor put the plan back, its objects are new.
    UpdateContent(nullptr);
    // Comes after UpdateContent, because the new entry has no grid row before that. If the filter
    // hides it, the focus stays as it is.
    if (ok)
        FocusEintrag(neu);
}

void TCalendarElementsViewForm::Bearbeiten()
{
    TExecuteKalendereintragDialog& dialog = ExecuteKalendereintragDialogHook();
    TZETKalendereintrag* entry = FocusedEintrag();
    if (!entry || !MayEdit() || !dialog)
        return;
    TZETKalendereintrag* neu = nullptr;
    // The entry's times are read before the editor opens. After it returns, the entry must not be
    // used any more, since a cancel replaces the plan's objects.
    if (dialog(entry, nullptr, neu, entry->Start(), entry->Ende(), false))
        ShellUpdateContent(nullptr);
    // A cancelled editor puts the plan back: its objects are new.
    UpdateContent(nullptr);
}

void TCalendarElementsViewForm::Loeschen()
{
    if (!MayEdit())
        return;
    // The entries are collected as pointers first, because row numbers shift as soon as the first
    // one is deleted.
    std::vector<TZETKalendereintrag*> entries;
    for (const QModelIndex& index : FGrid->selectionModel()->selectedRows())
        if (TZETKalendereintrag* k = EntryAt(index.row()))
            entries.push_back(k);
    if (entries.empty())
        return;
    if (FTermineLoeschenMsgBox->Execute({int(entries.size())}) != TMarletMsgBoxResult::mbrYes)
        return;
    // Cleared while the rows still stand, so the grid holds no selection on rows about to vanish.
    FGrid->selectionModel()->clear();
    for (TZETKalendereintrag* k : entries)
        FDataSource->DeleteRecord(k);
    // Saved once after the whole batch, not after each entry.
    ZusatzkalenderModule()->SaveAllZusatzkalender();
    ShellUpdateContent(nullptr);
    UpdateContent(nullptr);
}

void TCalendarElementsViewForm::Duplizieren()
{
    TZETKalendereintrag* entry = FocusedEintrag();
    if (!entry || !MayEdit())
        return;
    // May be nil; saving is then skipped, and the closing FocusEintrag finds no row and does
    // nothing.
    TZETKalendereintrag* copy = CopyKalendereintrag(entry);
    // A copy in an additional calendar is kept in its file at once.
    if (auto* z = copy ? DataCast<TZETZusatzkalender>(copy->Kalender()) : nullptr)
        ZusatzkalenderModule()->SaveZusatzkalender(z);
    ShellUpdateContent(nullptr);
    UpdateContent(nullptr);
    FocusEintrag(copy);
}

bool TCalendarElementsViewForm::Exportieren()
{
    using namespace fCalendarElementsView_;
    TMarletDataPtr<TZETKalenderEintragList> list(NewDataList<TZETKalenderEintragList>(nullptr, false));
    // Takes the rows in the order shown, without those the filter hides. The selection plays no
    // part, and captions drop out because they have no entry.
    for (int32_t row = 0; row < RowCount(); ++row)
        if (TZETKalendereintrag* k = EntryAt(row))
            list->Add(k);
    if (list->Count() == 0) {
        FExportMsgBox->Execute();
        return false;
    }
    QString fileName;
    // A handler set here replaces the file dialog completely; its empty result ends the export
    // just like a cancel.
    if (OnSaveICalendar) {
        fileName = OnSaveICalendar(this);
    } else {
        QFileDialog dialog(this, platform::ResStr(SEvExportCaption), QString(), platform::ResStr(SEvExportFilter));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("ics"));
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            fileName = dialog.selectedFiles().front();
    }
    if (fileName.isEmpty())
        return false;
    // An EMarletException becomes an error box and false; other exceptions pass on to the caller.
    try {
        return ExportKalendereintraege(list.get(), fileName);
    } catch (const EMarletException& error) {
        ShowErrorMessage(error.Message());
        return false;
    }
}

QString TCalendarElementsViewForm::ListTitle() const
{
    return platform::ResStr(fCalendarElementsView_::SEvDruckTitel);
}

QString TCalendarElementsViewForm::PrintSettingsName() const
{
    return QStringLiteral("CalendarElementsGrid");
}
