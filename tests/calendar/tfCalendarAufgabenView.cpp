#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QImage>
#include <QTest>

#include "calendar/MarletScheduler.h"
#include "calendar/fAufgabenDialog.h"
#include "calendar/fCalendarAufgabenView.h"
#include "calendar/fCalendarTimeView.h"
#include "calendar/mZusatzkalenderModule.h"
#include "calendar/uAufgabenDataSource.h"
#include "controls/VclColors.h"
#include "foundation/MarletDateTime.h"
#include "plan/PlanOptions.h"
#include "plan/uDetailkalender.h"
#include "plan/uPlandaten.h"
#include "plan/uPlandaten_Kalender.h"
#include "plan/uPlandaten_Plan.h"
#include "tests/app/ShellTestSupport.h"
#include "tests/calendar/CalendarTestSupport.h"
#include "tests/plan/PlanFixture.h"
#include "tests/support/BoxRecorder.h"
#include "views/uDialogUtils.h"

// The task list and its pane: the colours of the rows, the commands under
// the task right, and a task dragged from the pane onto the time view.
namespace tfCalendarAufgabenView_ {

using plantests::Datum;
using plantests::DatumUhr;
using plantests::Uhr;

struct fCalendarAufgabenView : ::testing::Test
{
    plantests::TDeutscheSprache Sprache;
    calendartest::TScopedRegistry Registry;
    platform::ScopedClock Uhrzeit{DatumUhr(2027, 9, 10, 10, 0)};
    std::unique_ptr<plantests::TPlanBuilder> B;
    testsupport::TBoxRecorder Boxes;
    TMarletDataPtr<TZETDetailkalenderListe> Details{NewDataList<TZETDetailkalenderListe>(nullptr, true)};
    calendartest::TDetailOptions Options;
    bool TaskRight = true;
    bool CalendarRight = true;

    void SetUp() override
    {
        B = std::make_unique<plantests::TPlanBuilder>(GetPlan());
        B->Zeitraum(Datum(2027, 8, 2), Datum(2028, 7, 31));
        Options.List = Details.get();
        platform::SetPlanOptions(&Options);
        platform::SetMessageBoxPresenter(&Boxes);
    }
    void TearDown() override
    {
        SetTaskListLayoutKey(true);
        platform::SetMessageBoxPresenter(nullptr);
        ZusatzkalenderModule()->ClearAllZusatzkalender();
        while (Details->Count() > 0)
            Details->RemoveItem(Details->GetItem(0));
        platform::SetPlanOptions(nullptr);
        B.reset();
        GetPlan()->Clear();
    }
    bool Right(const QString& APolicy, int32_t ALevel) const
    {
        if (ALevel != 2)
            return false;
        if (APolicy == QStringLiteral("Tesmar.EditCalendarTasks"))
            return TaskRight;
        if (APolicy == QStringLiteral("Tesmar.EditCalendarEvents"))
            return CalendarRight;
        return false;
    }
    std::unique_ptr<TCalendarAufgabenViewForm> List(bool AFullList)
    {
        SetTaskListLayoutKey(AFullList);
        auto form = std::unique_ptr<TCalendarAufgabenViewForm>(
            TMarletForm::CreateForm<TCalendarAufgabenViewForm>(nullptr));
        form->HasRight = [this](const QString& APolicy, int32_t ALevel) { return Right(APolicy, ALevel); };
        form->resize(900, 300);
        form->show();
        form->UpdateContent(nullptr);
        return form;
    }
    static TZETAufgabenListe* Tasks() { return GetPlan()->Kalender()->Aufgaben(); }
    TZETAufgabe* Task(const QString& AThema, int32_t APrio, double AnEnde, TZETErfuellt AState)
    {
        auto* t = NewDataObject<TZETAufgabe>(Tasks());
        t->SetAnzeige(AThema);
        t->SetPrioritaet(APrio);
        t->SetStart(Datum(2027, 9, 1));
        t->SetEnde(AnEnde);
        t->SetErfuellt(AState);
        Tasks()->Add(t);
        return t;
    }
};

// Background of a cell, probed right of its text; the font colour as the
// grid gets it.
QColor CellBackground(QTableView* AGrid, int ARow, int AColumn)
{
    const QRect cell = AGrid->visualRect(AGrid->model()->index(ARow, AColumn));
    const QImage picture = AGrid->viewport()->grab().toImage();
    return picture.pixelColor(cell.right() - 4, cell.center().y());
}

// Four tasks by priority as a number (1, 2, 10), the one without priority
// last. Cancelled ones lie on the button
// face, completed ones on the window background, an overdue one keeps the
// background in red letters (scheduler colour 25), an open one lies on the
// yellow of scheduler colour 24 (0x00F2F2, blue-green-red).
TEST_F(fCalendarAufgabenView, RowsAreOrderedAndColouredByStateAndPriority)
{
    Task(QStringLiteral("Abgebrochen"), 2, Datum(2027, 9, 20), TZETErfuellt::zetCancelled);
    Task(QStringLiteral("Erledigt"), 10, Datum(2027, 9, 8), TZETErfuellt::zetCompleted);
    Task(QStringLiteral("Offen"), 0, Datum(2027, 9, 20), TZETErfuellt::zet25Complete);
    Task(QStringLiteral("Überfällig"), 1, Datum(2027, 9, 9), TZETErfuellt::zetNotStarted);
    auto form = List(true);
    QTableView* grid = form->ElementsGrid();
    ASSERT_EQ(grid->model()->rowCount(), 4);
    const QStringList order{QStringLiteral("Überfällig"), QStringLiteral("Abgebrochen"), QStringLiteral("Erledigt"),
                            QStringLiteral("Offen")};
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(grid->model()->index(row, TAufgabenDS::aiThema).data().toString(), order[row]) << row;
    EXPECT_EQ(grid->model()->index(1, TAufgabenDS::aiFortschritt).data().toString(), QStringLiteral("Abgebrochen"));
    EXPECT_EQ(grid->model()->index(2, TAufgabenDS::aiFortschritt).data().toString(), QStringLiteral("100%"));

    const QColor base = grid->palette().color(QPalette::Base);
    EXPECT_EQ(CellBackground(grid, 0, TAufgabenDS::aiThema), base);
    EXPECT_EQ(grid->model()->index(0, TAufgabenDS::aiThema).data(Qt::ForegroundRole).value<QColor>(),
              QColor(255, 0, 0));
    EXPECT_EQ(CellBackground(grid, 1, TAufgabenDS::aiThema), ColorToQColor(clBtnFace));
    EXPECT_EQ(CellBackground(grid, 2, TAufgabenDS::aiThema), ColorToQColor(clWindow));
    EXPECT_EQ(CellBackground(grid, 3, TAufgabenDS::aiThema), QColor(0xF2, 0xF2, 0x00));
    EXPECT_EQ(CellBackground(grid, 3, TAufgabenDS::aiNotizen), QColor(0xF2, 0xF2, 0x00));
    // Only the task under way (25 %) has the progress icon.
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(grid->model()->index(row, TAufgabenDS::aiIcon).data(Qt::DecorationRole).isValid(), row == 3) << row;
    calendartest::KeepPicture(form.get(), QStringLiteral("tasklist"));
    // Dark text on the light yellow.
    EXPECT_LT(grid->model()->index(3, TAufgabenDS::aiThema).data(Qt::ForegroundRole).value<QColor>().lightness(), 80);
    // Typing searches the topics.
    QTest::keyClicks(grid, QStringLiteral("o"));
    EXPECT_EQ(grid->currentIndex().row(), 3);
    EXPECT_EQ(form->Aufgabe()->Anzeige(), QStringLiteral("Offen"));
}

// The commands follow the focus and the task right; a disabled one says why.
TEST_F(fCalendarAufgabenView, CommandsFollowTheFocusAndTheTaskRight)
{
    Task(QStringLiteral("Eins"), 1, Datum(2027, 9, 20), TZETErfuellt::zetNotStarted);
    auto form = List(true);
    const QString noRight = QStringLiteral("Sie haben nicht das Recht, Aufgaben zu ändern.");
    const QString noTask = QStringLiteral("Es ist keine Aufgabe markiert.");
    struct TCase
    {
        bool Right;
        bool Focus;
        bool New, Others;
        QString Reason;
    };
    const TCase cases[] = {
        {true, false, true, false, noTask},
        {true, true, true, true, QString()},
        {false, true, false, false, noRight},
        {false, false, false, false, noRight},
    };
    for (const TCase& c : cases) {
        TaskRight = c.Right;
        FocusGridRecord(form->ElementsGrid(), c.Focus ? 0 : -1);
        form->UpdateCommands();
        QAction* neu = form->Command(QString::fromLatin1(TCalendarAufgabenViewForm::NeueAufgabeCommand));
        EXPECT_EQ(neu->isEnabled(), c.New) << c.Right << c.Focus;
        // An action without a tool tip of its own shows its text.
        EXPECT_EQ(neu->toolTip(), c.Right ? neu->text() : noRight);
        for (const char* name : {TCalendarAufgabenViewForm::BearbeitenCommand, TCalendarAufgabenViewForm::LoeschenCommand,
                                 TCalendarAufgabenViewForm::DuplizierenCommand}) {
            QAction* a = form->Command(QString::fromLatin1(name));
            EXPECT_EQ(a->isEnabled(), c.Others) << name << c.Right << c.Focus;
            EXPECT_EQ(a->toolTip(), c.Reason.isEmpty() ? a->text() : c.Reason) << name;
        }
    }
}

// Duplicating copies the focused task and focuses the copy; deleting asks
// and takes the selected tasks out of the plan calendar.
TEST_F(fCalendarAufgabenView, DuplicateAndDelete)
{
    Task(QStringLiteral("Eins"), 1, Datum(2027, 9, 20), TZETErfuellt::zetNotStarted);
    Task(QStringLiteral("Zwei"), 2, Datum(2027, 9, 20), TZETErfuellt::zetNotStarted);
    auto form = List(true);
    ASSERT_TRUE(form->FocusAufgabe(Tasks()->GetItem(1)));
    form->Command(QString::fromLatin1(TCalendarAufgabenViewForm::DuplizierenCommand))->trigger();
    ASSERT_EQ(Tasks()->Count(), 3);
    EXPECT_EQ(form->DataSource()->GetRecordCount(), 3);
    ASSERT_TRUE(form->Aufgabe());
    EXPECT_EQ(form->Aufgabe(), Tasks()->GetItem(2));
    EXPECT_EQ(form->Aufgabe()->Anzeige(), QStringLiteral("Zwei"));

    // Both "Zwei" rows selected; No keeps them, Yes deletes them.
    QTableView* grid = form->ElementsGrid();
    grid->selectionModel()->select(QItemSelection(grid->model()->index(1, 0), grid->model()->index(2, 0)),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    Boxes.Answers = {QMessageBox::No, QMessageBox::Yes};
    QAction* loeschen = form->Command(QString::fromLatin1(TCalendarAufgabenViewForm::LoeschenCommand));
    loeschen->trigger();
    EXPECT_EQ(Tasks()->Count(), 3);
    loeschen->trigger();
    ASSERT_EQ(Tasks()->Count(), 1);
    EXPECT_EQ(Tasks()->GetItem(0)->Anzeige(), QStringLiteral("Eins"));
    EXPECT_EQ(form->DataSource()->GetRecordCount(), 1);
    ASSERT_EQ(Boxes.Texts.size(), 2);
    EXPECT_EQ(Boxes.Texts[1], QStringLiteral("Wollen Sie diesen Aufgabe wirklich löschen?"));
}

// A cancelled editor puts the plan back with new objects: the list shows
// those, whether it was opened for a new task or to edit one.
TEST_F(fCalendarAufgabenView, ACancelledEditorLeavesTheListOnThePlan)
{
    Task(QStringLiteral("Eins"), 1, Datum(2027, 9, 20), TZETErfuellt::zetNotStarted);
    auto form = List(true);
    for (const char* command : {TCalendarAufgabenViewForm::BearbeitenCommand,
                                TCalendarAufgabenViewForm::NeueAufgabeCommand}) {
        ASSERT_TRUE(form->FocusAufgabe(Tasks()->GetItem(0)));
        form->UpdateCommands();
        shelltest::WhenShown<TAufgabenDialog>([](TAufgabenDialog* D) { D->SetModalResult(mrCancel); });
        form->Command(QString::fromLatin1(command))->trigger();
        EXPECT_TRUE(shelltest::WaitForPendingSteps());
        ASSERT_EQ(Tasks()->Count(), 1) << command;
        ASSERT_EQ(form->DataSource()->GetRecordCount(), 1) << command;
        EXPECT_EQ(form->DataSource()->GetRecordHandleByIndex(0), Tasks()->GetItem(0)) << command;
        EXPECT_EQ(form->DataSource()->GetValue(0, TAufgabenDS::aiThema).toString(), QStringLiteral("Eins"));
    }
}

// The full list and the pane keep their layouts under their own keys, and
// only the pane starts drags.
TEST_F(fCalendarAufgabenView, FullListAndPane)
{
    Task(QStringLiteral("Eins"), 1, Datum(2027, 9, 20), TZETErfuellt::zetNotStarted);
    {
        auto full = List(true);
        EXPECT_FALSE(full->IsPane());
        EXPECT_EQ(full->GridViewLayout(), QStringLiteral("Software\\Korbel Systems\\Tesmar 6\\Main\\Calendar\\TaskList24"));
        EXPECT_EQ(TCalendarAufgabenViewForm::Current(), full.get());
        full->FocusAufgabe(Tasks()->GetItem(0));
        EXPECT_FALSE(full->ElementsGrid()->model()->flags(full->ElementsGrid()->model()->index(0, 2)) &
                     Qt::ItemIsDragEnabled);
    }
    EXPECT_EQ(TCalendarAufgabenViewForm::Current(), nullptr);
    {
        auto pane = List(false);
        EXPECT_TRUE(pane->IsPane());
        EXPECT_EQ(pane->GridViewLayout(),
                  QStringLiteral("Software\\Korbel Systems\\Tesmar 6\\Main\\Calendar\\TaskPane24"));
        EXPECT_TRUE(pane->ElementsGrid()->model()->flags(pane->ElementsGrid()->model()->index(0, 2)) &
                    Qt::ItemIsDragEnabled);
        // The pane hides the description; the full list keeps it.
        pane->ElementsGrid()->horizontalHeader()->setSectionHidden(TAufgabenDS::aiNotizen, true);
    }
    EXPECT_FALSE(List(true)->ElementsGrid()->horizontalHeader()->isSectionHidden(TAufgabenDS::aiNotizen));
    EXPECT_TRUE(List(false)->ElementsGrid()->horizontalHeader()->isSectionHidden(TAufgabenDS::aiNotizen));
}

// "Drucken" prints the task list in its order under the heading "Aufgaben",
// with the shown columns only.
TEST_F(fCalendarAufgabenView, DruckenPrintsTheTasks)
{
    Task(QStringLiteral("Zeugnisse schreiben"), 2, Datum(2027, 9, 20), TZETErfuellt::zetNotStarted)
        ->SetBeschreibung({QStringLiteral("Entwurf im Lehrerzimmer")});
    Task(QStringLiteral("Elternbrief"), 1, Datum(2027, 9, 24), TZETErfuellt::zet50Complete);
    calendartest::TListPrintCommands printing;
    auto form = List(true);
    form->ElementsGrid()->horizontalHeader()->setSectionHidden(TAufgabenDS::aiNotizen, true);
    const QString text = printing.Print();
    for (const char* expected : {"Aufgaben", "Elternbrief", "Zeugnisse schreiben", "50%"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Beschreibung")));
    EXPECT_FALSE(text.contains(QStringLiteral("Lehrerzimmer")));
    EXPECT_LT(text.indexOf(QStringLiteral("Elternbrief")), text.indexOf(QStringLiteral("Zeugnisse schreiben")));
}

// ---------------------------------------------------------------------------
// Dragging a task from the pane onto the time view

struct DropOnTimeView : fCalendarAufgabenView
{
    std::unique_ptr<TCalendarTimeViewForm> View;
    std::unique_ptr<TCalendarAufgabenViewForm> Pane;
    TZETAufgabe* Bericht = nullptr;

    void SetUp() override
    {
        fCalendarAufgabenView::SetUp();
        Bericht = Task(QStringLiteral("Bericht schreiben"), 3, Datum(2027, 9, 24), TZETErfuellt::zetNotStarted);
        View = std::make_unique<TCalendarTimeViewForm>();
        View->HasRight = [this](const QString& APolicy, int32_t ALevel) { return Right(APolicy, ALevel); };
        View->resize(1000, 700);
        View->show();
        View->Scheduler()->SetViewType(TSchedulerViewType::svWorkWeek);
        View->Scheduler()->SetDate(Datum(2027, 9, 15));
        View->UpdateContent();
        Pane = List(false);
    }
    void TearDown() override
    {
        Pane.reset();
        View.reset();
        fCalendarAufgabenView::TearDown();
    }
    // The drag the pane starts when its row is pulled with the mouse.
    std::unique_ptr<TAufgabeDragObject> PullRow(int ARow)
    {
        std::unique_ptr<TAufgabeDragObject> started;
        Pane->OnStartDrag = [&started](std::unique_ptr<TAufgabeDragObject> AnObject) { started = std::move(AnObject); };
        QTableView* grid = Pane->ElementsGrid();
        const QPoint at = grid->visualRect(grid->model()->index(ARow, TAufgabenDS::aiThema)).center();
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, at);
        // The first move makes the list ready to drag, the next one far
        // enough away starts it.
        QTest::mouseMove(grid->viewport(), at + QPoint(2, 0));
        QTest::mouseMove(grid->viewport(), at + QPoint(QApplication::startDragDistance() + 20, 0));
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, at + QPoint(QApplication::startDragDistance() + 20, 0));
        return started;
    }
    // Enter, move and drop at APoint of the scheduler; whether the drop was
    // taken.
    bool DropAt(const QMimeData* AData, QPoint APoint)
    {
        TMarletScheduler* s = View->Scheduler();
        const Qt::DropActions actions = Qt::MoveAction | Qt::CopyAction;
        QDragEnterEvent enter(APoint, actions, AData, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(s, &enter);
        if (!enter.isAccepted())
            return false;
        QDragMoveEvent move(APoint, actions, AData, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(s, &move);
        if (!move.isAccepted())
            return false;
        QDropEvent drop(QPointF(APoint), actions, AData, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(s, &drop);
        return drop.isAccepted();
    }
    QPoint Cell(double ATime) const { return View->Scheduler()->CellBounds(ATime).center(); }
};

// Dropped on Thursday 16 September at 10:00, the task becomes an entry of
// the plan calendar over that cell (10:00 to 10:15), leaves the task list
// and shows in the scheduler.
TEST_F(DropOnTimeView, ADroppedTaskBecomesAnEntryOfTheCell)
{
    ASSERT_TRUE(Pane->FocusAufgabe(Bericht));
    std::unique_ptr<TAufgabeDragObject> drag = PullRow(0);
    ASSERT_TRUE(drag);
    EXPECT_EQ(drag->Aufgabe(), Bericht);
    EXPECT_EQ(drag->FromObject(), Pane.get());
    EXPECT_TRUE(drag->hasFormat(QString::fromLatin1(TAufgabeDragObject::MimeType)));

    // Not onto the day header.
    EXPECT_FALSE(DropAt(drag.get(), QPoint(300, 5)));
    EXPECT_EQ(Tasks()->Count(), 1);

    ASSERT_TRUE(DropAt(drag.get(), Cell(DatumUhr(2027, 9, 16, 10, 0))));
    calendartest::KeepPicture(View.get(), QStringLiteral("dropped"));
    EXPECT_EQ(Tasks()->Count(), 0);
    TZETKalenderEintragList* entries = GetPlan()->Kalender()->Eintraege();
    ASSERT_EQ(entries->Count(), 1);
    TZETKalendereintrag* k = entries->GetItem(0);
    EXPECT_FALSE(DataCast<TZETAufgabe>(k));
    EXPECT_EQ(k->Anzeige(), QStringLiteral("Bericht schreiben"));
    EXPECT_NEAR(k->Start(), DatumUhr(2027, 9, 16, 10, 0), 1e-6);
    EXPECT_NEAR(k->Ende(), DatumUhr(2027, 9, 16, 10, 15), 1e-6);
    EXPECT_EQ(k->Prioritaet(), 3);
    EXPECT_EQ(Pane->DataSource()->GetRecordCount(), 0);
    bool shown = false;
    for (int32_t i = 0; i < View->Scheduler()->EventCount(); ++i)
        shown = shown || View->Scheduler()->Event(i)->Data == k;
    EXPECT_TRUE(shown);
}

// Without the calendar right or without the task right the drop is refused
// and the task stays a task.
TEST_F(DropOnTimeView, WithoutTheRightsTheDropIsRefused)
{
    ASSERT_TRUE(Pane->FocusAufgabe(Bericht));
    std::unique_ptr<TAufgabeDragObject> drag = Pane->CreateDragObject();
    ASSERT_TRUE(drag);
    for (const auto& [calendar, task] : {std::pair{false, true}, std::pair{true, false}}) {
        CalendarRight = calendar;
        TaskRight = task;
        EXPECT_FALSE(DropAt(drag.get(), Cell(DatumUhr(2027, 9, 16, 10, 0))));
        EXPECT_FALSE(View->DropAufgabe(Bericht, DatumUhr(2027, 9, 16, 10, 0), DatumUhr(2027, 9, 16, 10, 15)));
    }
    EXPECT_EQ(Tasks()->Count(), 1);
    EXPECT_EQ(GetPlan()->Kalender()->Eintraege()->Count(), 0);
    // Other data is never taken.
    CalendarRight = TaskRight = true;
    QMimeData text;
    text.setText(QStringLiteral("Bericht schreiben"));
    EXPECT_FALSE(DropAt(&text, Cell(DatumUhr(2027, 9, 16, 10, 0))));
    EXPECT_EQ(Tasks()->Count(), 1);
}

} // namespace tfCalendarAufgabenView_

namespace tfCalendarAufgabenView_ {

// The time view's "Neue Aufgabe" opens the task editor for the selected day
// (start that day, due the next); without the task right it is disabled
// and says why.
TEST_F(DropOnTimeView, NewTaskFromTheTimeView)
{
    View->Scheduler()->SetSelection(DatumUhr(2027, 9, 16, 10, 0), DatumUhr(2027, 9, 16, 10, 15));
    View->UpdateCommands();
    QAction* neu = View->PopupAction(QStringLiteral("Neue Aufgabe"));
    ASSERT_TRUE(neu);
    EXPECT_TRUE(neu->isEnabled());
    shelltest::WhenShown<TAufgabenDialog>([](TAufgabenDialog* D) {
        EXPECT_EQ(D->edtDateStart()->date(), QDate(2027, 9, 16));
        EXPECT_EQ(D->edtDateFinish()->date(), QDate(2027, 9, 17));
        D->SpeichernAction()->trigger();
    });
    neu->trigger();
    EXPECT_TRUE(shelltest::WaitForPendingSteps());
    ASSERT_EQ(Tasks()->Count(), 2);
    EXPECT_EQ(Pane->DataSource()->GetRecordCount(), 2);

    TaskRight = false;
    View->UpdateCommands();
    EXPECT_FALSE(neu->isEnabled());
    EXPECT_EQ(neu->toolTip(), QStringLiteral("Sie haben nicht das Recht, Aufgaben zu ändern."));
}

} // namespace tfCalendarAufgabenView_
