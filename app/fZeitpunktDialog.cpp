/*
 * Lists what rooms, teachers or classes are doing at a chosen moment. GetZeitpunktZeilen builds
 * the rows from the plan without touching any widget, and RefreshZeitpunkt reads the boxes, asks
 * for the rows and fills the grid. The opener's moment must be set before the dialog is shown,
 * because showing it copies that moment into the boxes and makes the first listing. The time box
 * and the slot box follow each other, with FSyncing keeping one from answering the change made by
 * the other. Changing the date, time or slot alone does not renew the list; the button or a change
 * of tab does.
 */
#include "app/fZeitpunktDialog.h"

#include "foundation/MarletDateTime.h"
#include "foundation/MarletI18n.h"
#include "foundation/MarletUtils.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege_Aufsichten.h"
#include "plan/uPlaneintraege_Texte.h"
#include "plan/uPlaneintraege_Zeit.h"
#include "views/uDialogUtils.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTabBar>
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace fZeitpunktDialog_ {
MARLET_RESOURCESTRING(SZeitpunktCaption, "Situation zum Zeitpunkt");
MARLET_RESOURCESTRING(SZeitpunktRefresh, "Anzeige aktualisieren");
MARLET_RESOURCESTRING(SZeitpunktDatum, "Datum:");
MARLET_RESOURCESTRING(SZeitpunktUhrzeit, "Uhrzeit:");
MARLET_RESOURCESTRING(SZeitpunktStunde, "Stunde:");
MARLET_RESOURCESTRING(SZeitpunktRaeume, "Räume");
MARLET_RESOURCESTRING(SZeitpunktLehrer, "Lehrer");
MARLET_RESOURCESTRING(SZeitpunktKlassen, "Klassen");
MARLET_RESOURCESTRING(SColName, "Name");
MARLET_RESOURCESTRING(SColVeranstaltung, "Veranstaltung");
MARLET_RESOURCESTRING(SColTeam, "Team");
MARLET_RESOURCESTRING(SColRaumart, "Raumart");
MARLET_RESOURCESTRING(SColKapazitaet, "Kapazität");
MARLET_RESOURCESTRING(SColGebaeude, "Gebäude");

// Grid columns: the hidden object column first.
enum { colObjekt, colName, colVeranstaltung, colTeam, colRaumart, colKapazitaet, colGebaeude, colCount };

// Null without a plan or without its settings, so callers have to reckon with a missing frame.
const TZETZeitrahmen* DefaultFrame(const TZETPlan* APlan)
{
    return APlan && APlan->Einstellungen() ? APlan->Einstellungen()->Zeitrahmen() : nullptr;
}

// Takes the fraction of a day value as a time, rounded to whole seconds: 0.33125 * 86400 = 28620
// seconds gives 07:57. A fraction just below 1, such as 0.999999, rounds up to 86400, and the
// modulo turns that into 00:00 instead of a second past the day's end.
QTime TimeOfDay(double ADayValue)
{
    const double fraction = ADayValue - std::floor(ADayValue);
    return QTime(0, 0).addSecs(int(std::lround(fraction * 86400.0)) % 86400);
}
} // namespace fZeitpunktDialog_

// Walks the plan's list of the given kind in its own order and keeps that order in the result.
// Without a plan the result is empty. The rows carry plain pointers to the plan's objects, so they
// must not be used after the plan is gone.
std::vector<TZeitpunktZeile> GetZeitpunktZeilen(const TZETPlan* APlan, TZeitpunktArt AArt, double ADateTime)
{
    std::vector<TZeitpunktZeile> rows;
    if (!APlan)
        return rows;
    // The casts bring the three list types to their common base, which the conditional needs to
    // have one type. A kind other than rooms or teachers ends at the classes.
    const TMarletDataList* list = AArt == TZeitpunktArt::zaRaeume  ? static_cast<TMarletDataList*>(APlan->Raeume())
                                  : AArt == TZeitpunktArt::zaLehrer ? static_cast<TMarletDataList*>(APlan->Lehrer())
                                                                    : static_cast<TMarletDataList*>(APlan->Klassen());
    for (int32_t i = 0; i < list->Count(); ++i) {
        auto* object = DataCast<TZETDataObject>(list->Item(i));
        TZETRaum* room = nullptr;
        QString text;
        // Fills both room and text by reference. An empty text means the object gets no row, while
        // room may stay null even when there is a text.
        GetAufenthaltText(object, 0, room, text, ADateTime);
        if (text.isEmpty())
            continue;
        // A fresh row per object, so cells not set below stay empty strings.
        TZeitpunktZeile row;
        row.Objekt = object;
        row.Name = GetObjektAnzeigetext(object, true);
        row.Veranstaltung = text;
        if (const auto* klasse = DataCast<TZETKlasse>(object))
            row.Team = klasse->Team() ? klasse->Team()->Kuerzel() : QString();
        else if (const auto* teacher = DataCast<TZETLehrer>(object))
            row.Team = GetObjektlistenText(teacher->Teams(), true);
        else if (const auto* ownRoom = DataCast<TZETRaum>(object))
            row.Team = GetObjektlistenText(ownRoom->Teams(), true);
        // The three room cells are taken from the room the call above reported, hence the null
        // test. For teachers and classes they stay empty, and RefreshZeitpunkt hides their
        // columns.
        if (AArt == TZeitpunktArt::zaRaeume && room) {
            row.Raumart = room->Raumtyp() ? room->Raumtyp()->Kuerzel() : QString();
            row.Kapazitaet = QString::number(room->Kapazitaet());
            row.Gebaeude = room->Gebaeude() ? room->Gebaeude()->Kuerzel() : QString();
        }
        rows.push_back(row);
    }
    return rows;
}

// Builds the boxes, tabs and grid in a content widget and connects the signals last. Nothing is
// listed yet, as the moment to show is set only after construction.
TZeitpunktDialog::TZeitpunktDialog(QWidget* AOwner) : TPlanListDialog(AOwner)
{
    using namespace fZeitpunktDialog_;
    setWindowTitle(platform::ResStr(SZeitpunktCaption));
    SetStorageKey(QStringLiteral("Zeitpunkt"));
    SetStorePlacement(true);
    setMinimumSize(555, 645);

    auto* content = new QWidget(this);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    auto label = [content](const QString& AText, QWidget* ABuddy) {
        auto* l = new QLabel(AText, content);
        l->setBuddy(ABuddy);
        return l;
    };
    FDateBox = new QDateEdit(content);
    FDateBox->setObjectName(QStringLiteral("DateBox"));
    FDateBox->setCalendarPopup(true);
    FDateBox->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    FTimeBox = new QTimeEdit(content);
    FTimeBox->setObjectName(QStringLiteral("TimeBox"));
    FTimeBox->setDisplayFormat(QStringLiteral("HH:mm"));
    FSlotBox = new QComboBox(content);
    FSlotBox->setObjectName(QStringLiteral("SlotBox"));
    FRefreshButton = new QPushButton(platform::ResStr(SZeitpunktRefresh), content);
    FRefreshButton->setObjectName(QStringLiteral("RefreshButton"));
    row->addWidget(label(platform::ResStr(SZeitpunktDatum), FDateBox));
    row->addWidget(FDateBox);
    row->addWidget(label(platform::ResStr(SZeitpunktUhrzeit), FTimeBox));
    row->addWidget(FTimeBox);
    row->addWidget(label(platform::ResStr(SZeitpunktStunde), FSlotBox));
    row->addWidget(FSlotBox, 1);
    row->addWidget(FRefreshButton);
    layout->addLayout(row);

    FTabs = new QTabBar(content);
    FTabs->setObjectName(QStringLiteral("Tabs"));
    // The order of the tabs must match TZeitpunktArt, because RefreshZeitpunkt casts the tab index
    // straight to the kind.
    FTabs->addTab(platform::ResStr(SZeitpunktRaeume));
    FTabs->addTab(platform::ResStr(SZeitpunktLehrer));
    FTabs->addTab(platform::ResStr(SZeitpunktKlassen));
    layout->addWidget(FTabs);

    FGrid = new QTableWidget(0, colCount, content);
    FGrid->setObjectName(QStringLiteral("Grid"));
    // The labels must follow the column enum; the first, empty one belongs to the hidden object
    // column.
    FGrid->setHorizontalHeaderLabels({QString(), platform::ResStr(SColName), platform::ResStr(SColVeranstaltung),
                                      platform::ResStr(SColTeam), platform::ResStr(SColRaumart),
                                      platform::ResStr(SColKapazitaet), platform::ResStr(SColGebaeude)});
    FGrid->setColumnHidden(colObjekt, true);
    FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    FGrid->setAlternatingRowColors(true);
    FGrid->verticalHeader()->hide();
    FGrid->horizontalHeader()->setSectionResizeMode(colVeranstaltung, QHeaderView::Stretch);
    layout->addWidget(FGrid, 1);
    SetContent(content);
    resize(640, 680);

    // Filled, and set back to no choice, before the signals are connected; otherwise these changes
    // would already run SetTimeFromSlot.
    FillZeitrahmenComboBox(FSlotBox, DefaultFrame(GetPlan()));
    // No row is chosen until the time of the opener picks one.
    FSlotBox->setCurrentIndex(-1);
    // Both signals also fire when the program changes a box, so each handler checks FSyncing
    // before it acts.
    connect(FSlotBox, &QComboBox::currentIndexChanged, this, [this] { SetTimeFromSlot(); });
    connect(FTimeBox, &QTimeEdit::timeChanged, this, [this] { SetSlotFromTime(); });
    connect(FRefreshButton, &QPushButton::clicked, this, [this] { RefreshZeitpunkt(); });
    // Connected after the tabs were added, since adding the first tab changes the current index
    // and would list too early.
    connect(FTabs, &QTabBar::currentChanged, this, [this] { RefreshZeitpunkt(); });
}

QTableView* TZeitpunktDialog::ShownGrid() const
{
    return FGrid;
}

void TZeitpunktDialog::Activate()
{
    using namespace fZeitpunktDialog_;
    // Holds off SetSlotFromTime while the time is being set; the two boxes are matched explicitly
    // afterwards.
    FSyncing = true;
    // The whole part of the day value is the date and the fraction the time of day, so each box
    // gets its own share.
    FDateBox->setDate(platform::DateTimeToQDateTime(std::floor(FDateTime)).date());
    FTimeBox->setTime(TimeOfDay(FDateTime));
    FSyncing = false;
    // On the first show no slot is chosen yet, so this call leaves the opener's time alone, and
    // the next one picks the slot that belongs to it.
    SetTimeFromSlot();
    SetSlotFromTime();
    RefreshZeitpunkt();
}

// Puts the start of the chosen slot into the time box. Without a frame, without a choice or with
// an index beyond the frame's rows, the time stays as it is.
void TZeitpunktDialog::SetTimeFromSlot()
{
    using namespace fZeitpunktDialog_;
    if (FSyncing)
        return;
    const TZETZeitrahmen* frame = DefaultFrame(GetPlan());
    const int index = FSlotBox->currentIndex();
    if (!frame || index < 0 || index >= frame->Zeilen()->Count())
        return;
    // Without the flag the new time would run SetSlotFromTime, which could move the choice the
    // user has just made.
    FSyncing = true;
    FTimeBox->setTime(TimeOfDay(frame->Zeilen()->GetItem(index)->Start()));
    FSyncing = false;
}

// Looks up the slot for the time in the box and takes the result directly as the row of the slot
// box, so the box must list the frame's rows in the same order. An index of -1 leaves no slot
// chosen.
void TZeitpunktDialog::SetSlotFromTime()
{
    using namespace fZeitpunktDialog_;
    if (FSyncing)
        return;
    const QTime time = FTimeBox->time();
    // Day values count in parts of a day, so minutes are divided by 1440: 07:55 is 475 minutes, or
    // about 0.3299.
    const double dayTime = (time.hour() * 60 + time.minute()) / 1440.0;
    FSyncing = true;
    FSlotBox->setCurrentIndex(FindZeitrahmenzeile(DefaultFrame(GetPlan()), dayTime));
    FSyncing = false;
}

// Takes the moment from the boxes, not from FDateTime, and stores it there. DateTime() therefore
// answers the moment listed last, not one the user is still entering.
void TZeitpunktDialog::RefreshZeitpunkt()
{
    using namespace fZeitpunktDialog_;
    const TMarletWaitCursorScope waitCursor;
    const QTime time = FTimeBox->time();
    // Midnight of the date plus the minutes of the time: 04.11.2025 07:55 becomes about
    // 45965.3299, counted from day 0 at 30.12.1899. Seconds are left out.
    FDateTime = platform::QDateTimeToDateTime(QDateTime(FDateBox->date(), QTime(0, 0))) + (time.hour() * 60 + time.minute()) / 1440.0;
    // Without a current tab the index is -1, which the clamp turns into the rooms.
    const auto art = TZeitpunktArt(std::clamp(FTabs->currentIndex(), 0, 2));
    const bool rooms = art == TZeitpunktArt::zaRaeume;
    // Held off until the rows are complete, so the grid does not repaint for each cell.
    FGrid->setUpdatesEnabled(false);
    // Dropping the rows first deletes the old items, and with them the object pointers they hold.
    FGrid->setRowCount(0);
    for (int c : {colRaumart, colKapazitaet, colGebaeude})
        FGrid->setColumnHidden(c, !rooms);
    const std::vector<TZeitpunktZeile> rows = GetZeitpunktZeilen(GetPlan(), art, FDateTime);
    FGrid->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        const TZeitpunktZeile& z = rows[size_t(r)];
        auto* object = new QTableWidgetItem;
        // Stored as void*, so a reader must cast back to TZETDataObject* and not directly to a
        // derived type. The grid does not own the object.
        object->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(z.Objekt)));
        FGrid->setItem(r, colObjekt, object);
        // Same order as the enum from colName on, so a column's cell lies at c - colName: colTeam
        // is 3, which gives index 2, the team.
        const QString cells[] = {z.Name, z.Veranstaltung, z.Team, z.Raumart, z.Kapazitaet, z.Gebaeude};
        for (int c = colName; c < colCount; ++c)
            FGrid->setItem(r, c, new QTableWidgetItem(cells[c - colName]));
    }
    // Only the name column is fitted to its content; the event column takes the spare width by its
    // stretch mode.
    FGrid->resizeColumnToContents(colName);
    FGrid->setUpdatesEnabled(true);
    // Typing in the grid searches the names.
    if (FGrid->rowCount() > 0)
        FGrid->setCurrentCell(0, colName);
}

void TZeitpunktDialog::showEvent(QShowEvent* AEvent)
{
    TPlanListDialog::showEvent(AEvent);
    // A spontaneous show comes from the window system, for instance when a minimised window is
    // restored. Skipping it keeps the user's date, time and list.
    if (!AEvent->spontaneous())
        Activate();
}

void ShowZeitpunktDialog(double ADateTime)
{
    std::unique_ptr<TZeitpunktDialog> dialog(TMarletForm::CreateForm<TZeitpunktDialog>());
    // Must come before ShowModal, as showing the dialog reads this value. The unique_ptr deletes
    // the dialog once it is closed.
    dialog->SetDateTime(ADateTime);
    dialog->ShowModal();
}
