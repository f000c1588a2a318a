/*
 * Drives the task dialog through its modal entry function and checks what reaches the plan. Each
 * test first queues a step with WhenShown and then calls ExecuteAufgabenDialog, which blocks until
 * that step has closed the dialog by saving, deleting or setting a modal result; queued
 * afterwards, the step would come too late. The fixture fills the global plan and installs a fixed
 * clock, plan options and a message box recorder, all of which it has to undo. Cancelling restores
 * the plan with new objects, so pointers taken before a cancel must be fetched again.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include "calendar/fAufgabenDialog.h"
#include "calendar/mZusatzkalenderModule.h"
#include "calendar/uTeilnehmerDataSource.h"
#include "controls/MarletUrlEdit.h"
#include "foundation/MarletFileLaunch.h"
#include "foundation/MarletDateTime.h"
#include "plan/PlanOptions.h"
#include "plan/uDetailkalender.h"
#include "plan/uPlandaten.h"
#include "plan/uPlandaten_Kalender.h"
#include "plan/uPlandaten_Klassen.h"
#include "plan/uPlandaten_Lehrer.h"
#include "plan/uPlandaten_Plan.h"
#include "plan/uPlandaten_Ressourcen.h"
#include "plan/uPlaneintraege_Texte.h"
#include "plan/uSchluessel.h"
#include "plan/uZusatzkalender.h"
#include "tests/app/ShellTestSupport.h"
#include "tests/calendar/CalendarTestSupport.h"
#include "tests/plan/PlanFixture.h"
#include "tests/plan/PlanFixtureSupport.h"

// The task editor run as the views run it: modally, through
// ExecuteAufgabenDialog, with the plan put back when it is cancelled.
namespace tfAufgabenDialog_ {

using plantests::Datum;
using plantests::DatumUhr;

// Gives each test a small plan with one class, student, teacher, role and task category, on a
// clock standing at 10 September 2027, 10:00. Several tests rely on these exact numbers, for
// instance when they select row 0 or expect a single category, so adding fixture data changes
// their results.
struct fAufgabenDialog : ::testing::Test
{
    plantests::TDeutscheSprache Sprache;
    calendartest::TScopedRegistry Registry;
    platform::ScopedClock Uhr{DatumUhr(2027, 9, 10, 10, 0)};
    std::unique_ptr<plantests::TPlanBuilder> B;
    testsupport::TBoxRecorder Boxes;
    // The additional calendars offered by the dialog. The list starts empty, so the main calendar
    // is the sole choice until a test adds an entry.
    TMarletDataPtr<TZETDetailkalenderListe> Details{NewDataList<TZETDetailkalenderListe>(nullptr, true)};
    calendartest::TDetailOptions Options;
    TZETKalendereintragKategorie* Konferenz = nullptr;

    void SetUp() override
    {
        // The builder works on the global plan, which outlives the fixture; that is why TearDown
        // has to empty it.
        B = std::make_unique<plantests::TPlanBuilder>(GetPlan());
        B->Zeitraum(Datum(2027, 8, 2), Datum(2028, 7, 31));
        TZETLehrer* mue = B->Lehrer(QStringLiteral("MUE"), QStringLiteral("Müller"), QStringLiteral("Anna"));
        mue->SetEmail(QStringLiteral("mueller@schule.test"));
        TZETSchueler* lena = B->Schueler(B->Klasse(QStringLiteral("5a")), QStringLiteral("Berg"), QStringLiteral("Lena"));
        lena->SetEmail(QStringLiteral("lena.berg@schule.test"));
        plantests::AddSchluessel<TZETRolle>(GetPlan()->Verzeichnisse()->Rollen(), QStringLiteral("Leitung"));
        Konferenz = plantests::AddSchluessel<TZETKalendereintragKategorie>(
            GetPlan()->Verzeichnisse()->Kalendereintragkategorien(), QStringLiteral("Konferenz"));
        // Options gets a raw pointer to a list owned by the fixture, and is itself installed by
        // address. Both must stay alive until TearDown unregisters them.
        Options.List = Details.get();
        platform::SetPlanOptions(&Options);
        platform::SetMessageBoxPresenter(&Boxes);
    }
    void TearDown() override
    {
        // Comes first, because a step still pending would otherwise run against services and plan
        // data that the next lines take away.
        EXPECT_TRUE(shelltest::WaitForPendingSteps());
        platform::SetMessageBoxPresenter(nullptr);
        ZusatzkalenderModule()->ClearAllZusatzkalender();
        // Removes the entry at index 0 until none is left, as the indexes shift with each removal.
        while (Details->Count() > 0)
            Details->RemoveItem(Details->GetItem(0));
        platform::SetPlanOptions(nullptr);
        B.reset();
        // Runs after the builder is gone and leaves an empty plan for the next test.
        GetPlan()->Clear();
    }
    static TZETAufgabenListe* Tasks() { return GetPlan()->Kalender()->Aufgaben(); }
    // Adds a finished task to the main calendar, past the dialog. The start is fixed at 1
    // September 2027 and just the end varies, which decides whether the task counts as overdue on
    // the fixture's clock. The returned pointer is good until a cancelled dialog restores the
    // plan.
    TZETAufgabe* Task(const QString& AThema, double AnEnde)
    {
        auto* t = NewDataObject<TZETAufgabe>(Tasks());
        t->SetAnzeige(AThema);
        t->SetStart(Datum(2027, 9, 1));
        t->SetEnde(AnEnde);
        Tasks()->Add(t);
        return t;
    }
    // Finds the first task with exactly this topic, or nullptr. Needed after a cancel, when
    // earlier task pointers no longer belong to the plan.
    static TZETAufgabe* FindTask(const QString& AThema)
    {
        for (int32_t i = 0; i < Tasks()->Count(); ++i)
            if (Tasks()->GetItem(i)->Anzeige() == AThema)
                return Tasks()->GetItem(i);
        return nullptr;
    }
    // Types the text key by key, so the box sees the same edit events as from a user, which
    // setting the text in code would not produce. An empty text sends no keys and leaves the box
    // cleared.
    static void SetText(QComboBox* ABox, const QString& AText)
    {
        ABox->lineEdit()->clear();
        QTest::keyClicks(ABox->lineEdit(), AText);
    }
    static void SetText(QLineEdit* AnEdit, const QString& AText)
    {
        AnEdit->clear();
        QTest::keyClicks(AnEdit, AText);
    }
};

// A new task from the task list has no dates and the topic "Neue Aufgabe";
// the typed duration "1:30" is stored as 90 minutes with the other fields,
// "Privat" among them.
TEST_F(fAufgabenDialog, ANewTaskStoresItsFieldsAndTheDurationInMinutes)
{
    // Filled by the mail handler inside the dialog and compared once more after it has closed, so
    // it has to live outside the step.
    const TZETAufgabe* mailed = nullptr;
    shelltest::WhenShown<TAufgabenDialog>([&mailed](TAufgabenDialog* D) {
        EXPECT_EQ(D->edtTitel()->text(), QStringLiteral("Neue Aufgabe"));
        EXPECT_EQ(D->windowTitle(), QStringLiteral("Neue Aufgabe - Aufgabe"));
        EXPECT_TRUE(D->edtDateStart()->IsEmpty());
        EXPECT_TRUE(D->edtDateFinish()->IsEmpty());
        EXPECT_TRUE(D->pnlMEssage()->isHidden());
        EXPECT_FALSE(D->WiederholungAction()->isVisible());
        EXPECT_EQ(D->edtKalender()->currentText(), QStringLiteral("Hauptkalender"));
        // An empty topic cannot be saved.
        SetText(D->edtTitel(), QString());
        // The save command follows the topic while it is being typed; the next lines fill it again
        // and expect the command back.
        EXPECT_FALSE(D->SpeichernAction()->isEnabled());
        SetText(D->edtTitel(), QStringLiteral("Zeugnisse schreiben"));
        EXPECT_TRUE(D->SpeichernAction()->isEnabled());
        EXPECT_EQ(D->windowTitle(), QStringLiteral("Zeugnisse schreiben - Aufgabe"));
        // Hours and minutes: 1 * 60 + 30 gives the 90 checked after saving.
        SetText(D->cbxDauer(), QStringLiteral("1:30"));
        // Selected by position, so the order of the entries matters: index 2 has to be stored as
        // zet50Complete here, and index 2 of the next box as zetPrivate.
        D->edtErfuellt()->setCurrentIndex(2);
        D->edtVisible()->setCurrentIndex(2);
        D->edtPrioritaet()->setValue(3);
        D->edtNotizen()->setPlainText(QStringLiteral("Klasse 5a\nKlasse 6b"));
        D->edtDateFinish()->SetDay(Datum(2027, 9, 24));
        ASSERT_EQ(D->edtKategorie()->count(), 1);
        D->edtKategorie()->setCurrentIndex(0);
        D->OnMail = [&mailed](const TZETAufgabe* AAufgabe) { mailed = AAufgabe; };
        D->EmailAction()->trigger();
        // The handler gets the very task being edited, not a copy. The last line of the test
        // confirms that this same object ends up in the plan.
        EXPECT_EQ(mailed, D->Termin());
        calendartest::KeepPicture(D, QStringLiteral("taskdialog"));
        D->SpeichernAction()->trigger();
    });
    TZETAufgabe* neu = nullptr;
    // A null task asks for a new one, which comes back through neu. The two zeros mean no start
    // and no end.
    ASSERT_TRUE(ExecuteAufgabenDialog(nullptr, neu, false, 0, 0));
    ASSERT_TRUE(neu);
    ASSERT_EQ(Tasks()->Count(), 1);
    EXPECT_EQ(Tasks()->GetItem(0), neu);
    EXPECT_EQ(neu->Anzeige(), QStringLiteral("Zeugnisse schreiben"));
    EXPECT_FLOAT_EQ(neu->Dauer(), 90.0f);
    EXPECT_EQ(neu->Erfuellt(), TZETErfuellt::zet50Complete);
    EXPECT_EQ(neu->Visibility(), TZETVisibility::zetPrivate);
    EXPECT_EQ(neu->Prioritaet(), 3);
    EXPECT_EQ(neu->Beschreibung(), QStringList({QStringLiteral("Klasse 5a"), QStringLiteral("Klasse 6b")}));
    // Zero stands for "no date": the start field was left empty, and nothing was filled in while
    // saving.
    EXPECT_EQ(neu->Start(), 0.0);
    EXPECT_EQ(neu->Ende(), Datum(2027, 9, 24));
    EXPECT_EQ(neu->Kategorie(), Konferenz);
    EXPECT_EQ(mailed, neu);
}

// A new task for 17 September starts that day and is due the next; a
// cancel leaves no task behind.
TEST_F(fAufgabenDialog, ANewTaskForADayAndACancel)
{
    shelltest::WhenShown<TAufgabenDialog>([](TAufgabenDialog* D) {
        EXPECT_EQ(D->edtDateStart()->date(), QDate(2027, 9, 17));
        EXPECT_EQ(D->edtDateFinish()->date(), QDate(2027, 9, 18));
        D->SpeichernAction()->trigger();
    });
    TZETAufgabe* neu = nullptr;
    ASSERT_TRUE(ExecuteAufgabenDialog(nullptr, neu, false, Datum(2027, 9, 17), Datum(2027, 9, 18)));
    ASSERT_TRUE(neu);
    EXPECT_EQ(neu->Start(), Datum(2027, 9, 17));
    EXPECT_EQ(neu->Ende(), Datum(2027, 9, 18));

    shelltest::WhenShown<TAufgabenDialog>([](TAufgabenDialog* D) {
        // The task exists while the dialog is up.
        EXPECT_EQ(Tasks()->Count(), 2);
        D->SetModalResult(mrCancel);
    });
    EXPECT_FALSE(ExecuteAufgabenDialog(nullptr, neu, false, 0, 0));
    // neu still held the first task before this call, so a cancel actively sets it to null.
    EXPECT_FALSE(neu);
    ASSERT_EQ(Tasks()->Count(), 1);
    // Read from the list again, since the restored plan holds new task objects.
    EXPECT_EQ(Tasks()->GetItem(0)->Start(), Datum(2027, 9, 17));
}

// The desktop's URL handler, recording instead of opening.
struct TLinkDesktop : platform::DesktopServices
{
    QList<QUrl> Opened;
    bool OpenUrl(const QUrl& AUrl) override
    {
        Opened << AUrl;
        return true;
    }
};

// The description's web and mail addresses are links: a click on one hands
// it to the desktop, a click beside it or a selection dragged over it opens
// nothing, and the text is stored as typed.
TEST_F(fAufgabenDialog, LinksInTheDescriptionOpenThroughTheDesktop)
{
    TLinkDesktop desktop;
    // Installed by address although it is a local variable, so it is unregistered below before the
    // test ends.
    platform::SetDesktopServices(&desktop);
    TZETAufgabe* task = Task(QStringLiteral("Elternbrief"), Datum(2027, 9, 20));
    const QString line1 = QStringLiteral("Vorlage: https://schule.test/brief?id=7, bitte lesen");
    const QString line2 = QStringLiteral("Fragen an mailto:sek@schule.test oder www.schule.test.");
    task->SetBeschreibung({line1, line2});
    shelltest::WhenShown<TAufgabenDialog>([&](TAufgabenDialog* D) {
        auto* edit = dynamic_cast<TMarletUrlTextEdit*>(D->edtNotizen());
        // ASSERT macros return from the function around them: the step has to return void, and a
        // failure ends just the step while the test body continues.
        ASSERT_TRUE(edit);
        // Offset of the second line in the document: 52 characters plus one position for the
        // paragraph break gives 53. The mail link, at index 17 of its line, is therefore clicked
        // near position 53 + 17 = 70.
        const int32_t second = int32_t(line1.size()) + 1;
        const auto clickAt = [edit](int32_t APosition) {
            // LinkCharRect gives the rectangle of one character inside a link and an empty one
            // elsewhere. The check keeps a wrong position from turning into a click on some
            // unrelated spot.
            const QRect r = edit->LinkCharRect(APosition);
            EXPECT_FALSE(r.isEmpty()) << APosition;
            QTest::mouseClick(edit->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        };
        // Inside the first address, then the mail address and the "www." one.
        clickAt(int32_t(line1.indexOf(QStringLiteral("brief"))));
        clickAt(second + int32_t(line2.indexOf(QStringLiteral("sek@"))));
        clickAt(second + int32_t(line2.indexOf(QStringLiteral("www."))) + 2);
        // Plain words are no links.
        EXPECT_TRUE(edit->LinkCharRect(int32_t(line1.indexOf(QStringLiteral("bitte")))).isEmpty());
        // There is no link rectangle for a plain word, so the click position comes from a text
        // cursor two characters into it.
        QTextCursor plain(edit->document());
        plain.setPosition(int32_t(line1.indexOf(QStringLiteral("Vorlage"))) + 2);
        QTest::mouseClick(edit->viewport(), Qt::LeftButton, Qt::NoModifier, edit->cursorRect(plain).center());
        // Selecting across the address by dragging is no click.
        const QRect from = edit->LinkCharRect(int32_t(line1.indexOf(QStringLiteral("schule"))));
        const QRect to = edit->LinkCharRect(int32_t(line1.indexOf(QStringLiteral("id="))));
        QTest::mousePress(edit->viewport(), Qt::LeftButton, Qt::NoModifier, from.center());
        // Built by hand to look like a drag: no button caused the move, but the left one is
        // reported as held down.
        QMouseEvent move(QEvent::MouseMove, QPointF(to.center()), edit->viewport()->mapToGlobal(QPointF(to.center())),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit->viewport(), &move);
        QTest::mouseRelease(edit->viewport(), Qt::LeftButton, Qt::NoModifier, to.center());
        // Proves that the drag really selected text; otherwise "nothing opened" would also hold
        // for a gesture that did nothing.
        EXPECT_TRUE(edit->textCursor().hasSelection());
        D->SpeichernAction()->trigger();
    });
    TZETAufgabe* neu = nullptr;
    EXPECT_TRUE(ExecuteAufgabenDialog(task, neu, false, 0, 0));
    platform::SetDesktopServices(nullptr);
    EXPECT_EQ(desktop.Opened, QList<QUrl>({QUrl(QStringLiteral("https://schule.test/brief?id=7")),
                                          QUrl(QStringLiteral("mailto:sek@schule.test")),
                                          QUrl(QStringLiteral("http://www.schule.test"))}));
    EXPECT_EQ(task->Beschreibung(), QStringList({line1, line2}));
}

// A task due yesterday shows the overdue message; it stays when the end is
// moved to tomorrow, and after OK and reopening it is gone.
TEST_F(fAufgabenDialog, TheOverdueMessageFollowsTheStoredEnd)
{
    // Due on the 9th while the clock says the 10th: overdue by one day.
    TZETAufgabe* t = Task(QStringLiteral("Elternbriefe"), Datum(2027, 9, 9));
    shelltest::WhenShown<TAufgabenDialog>([](TAufgabenDialog* D) {
        EXPECT_FALSE(D->pnlMEssage()->isHidden());
        EXPECT_EQ(D->lblMEssage()->text(), QStringLiteral("Diese Aufgabe ist überfällig."));
        D->edtDateFinish()->setFocus();
        D->edtDateFinish()->SetDay(Datum(2027, 9, 11));
        // The field already says the 11th, but the task still holds the 9th, and the message goes
        // by the task.
        EXPECT_FALSE(D->pnlMEssage()->isHidden());
        D->SpeichernAction()->trigger();
    });
    TZETAufgabe* neu = nullptr;
    ASSERT_TRUE(ExecuteAufgabenDialog(t, neu, false, t->Start(), t->Ende()));
    // neu reports new tasks only; for an existing one it stays null even though the dialog was
    // saved.
    EXPECT_FALSE(neu);
    EXPECT_EQ(t->Ende(), Datum(2027, 9, 11));
    shelltest::WhenShown<TAufgabenDialog>([](TAufgabenDialog* D) {
        EXPECT_TRUE(D->pnlMEssage()->isHidden());
        EXPECT_TRUE(D->lblMEssage()->text().isEmpty());
        D->SetModalResult(mrCancel);
    });
    EXPECT_FALSE(ExecuteAufgabenDialog(t, neu, false, Datum(2027, 9, 1), Datum(2027, 9, 11)));
}

// A student added on the planning page brings the student's e-mail address
// and leaves the selection list; a cancel puts the task back as it was.
TEST_F(fAufgabenDialog, ParticipantsComeFromTheSelectionListsAndACancelTakesThemBack)
{
    TZETAufgabe* t = Task(QStringLiteral("Ausflug planen"), Datum(2027, 9, 20));
    // Shared by the cancelled and the saved run, which shows that the student is back in the
    // selection list after the cancel: the count of 1 would fail otherwise.
    const auto addLena = [](TAufgabenDialog* D) {
        D->TeilnehmerButton()->click();
        EXPECT_EQ(D->Pages()->currentIndex(), TAufgabenDialog::PlanungPage);
        EXPECT_TRUE(D->PlanungAction()->isChecked());
        // No rooms or resources in this plan: their pages are hidden.
        EXPECT_TRUE(D->AuswahlPages()->isTabVisible(TAufgabenDialog::LehrerAuswahl));
        EXPECT_TRUE(D->AuswahlPages()->isTabVisible(TAufgabenDialog::SchuelerAuswahl));
        EXPECT_FALSE(D->AuswahlPages()->isTabVisible(TAufgabenDialog::RaeumeAuswahl));
        EXPECT_FALSE(D->AuswahlPages()->isTabVisible(TAufgabenDialog::RessourcenAuswahl));
        D->AuswahlPages()->setCurrentIndex(TAufgabenDialog::SchuelerAuswahl);
        QListWidget* students = D->AuswahlList(TAufgabenDialog::SchuelerAuswahl);
        ASSERT_EQ(students->count(), 1);
        // The add button depends on a selected row, so it is off until the student is picked.
        EXPECT_FALSE(D->TeilnehmerHinzufuegenButton()->isEnabled());
        students->setCurrentRow(0);
        EXPECT_TRUE(D->TeilnehmerHinzufuegenButton()->isEnabled());
        D->TeilnehmerHinzufuegenButton()->click();
        EXPECT_EQ(students->count(), 0);
        EXPECT_EQ(D->TeilnehmerListView()->count(), 1);
    };
    shelltest::WhenShown<TAufgabenDialog>([addLena](TAufgabenDialog* D) {
        addLena(D);
        // Changes a plain field besides the participant, so the cancel has to restore both.
        SetText(D->edtTitel(), QStringLiteral("Ausflug absagen"));
        D->SetModalResult(mrCancel);
    });
    TZETAufgabe* neu = nullptr;
    EXPECT_FALSE(ExecuteAufgabenDialog(t, neu, false, t->Start(), t->Ende()));
    // The plan was put back: the task is the one of before, without
    // participant.
    ASSERT_EQ(Tasks()->Count(), 1);
    // The old pointer went with the discarded plan state. Finding the task by its former topic
    // also proves that the new one was not kept.
    t = FindTask(QStringLiteral("Ausflug planen"));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Teilnehmer()->Count(), 0);

    shelltest::WhenShown<TAufgabenDialog>([addLena](TAufgabenDialog* D) {
        addLena(D);
        QAbstractItemModel* grid = D->TeilnehmerGridView()->model();
        ASSERT_EQ(grid->rowCount(), 1);
        EXPECT_EQ(grid->index(0, TTeilnehmerDataSource::tiArt).data().toString(), QStringLiteral("Schüler"));
        // The role from its drop-down.
        QTableView* view = D->TeilnehmerGridView();
        const QModelIndex role = grid->index(0, TTeilnehmerDataSource::tiRolle);
        // Opens the cell's drop-down editor, which the view creates as a child of its viewport;
        // that is where it is looked up by object name.
        view->edit(role);
        auto* box = view->viewport()->findChild<QComboBox*>(QStringLiteral("ChoiceEditor"));
        ASSERT_TRUE(box);
        // The plan has one role, which stands at index 1 behind another entry at index 0.
        ASSERT_EQ(box->count(), 2);
        EXPECT_EQ(box->itemText(1), QStringLiteral("Leitung"));
        box->setCurrentIndex(1);
        // Hands the choice to the model directly through the delegate, so the test does not depend
        // on focus changes to commit the editor. Closing the editor comes after that, when its
        // value has been taken over.
        view->itemDelegateForColumn(TTeilnehmerDataSource::tiRolle)->setModelData(box, grid, role);
        view->closePersistentEditor(role);
        EXPECT_EQ(role.data().toString(), QStringLiteral("Leitung"));
        // A row typed in by hand, and taken away again.
        D->NeueZeileButton()->click();
        EXPECT_EQ(grid->rowCount(), 2);
        EXPECT_TRUE(D->ZeileLoeschenButton()->isEnabled());
        // Removes the row just added and not the student's, as the single participant checked
        // after saving shows.
        D->ZeileLoeschenButton()->click();
        EXPECT_EQ(grid->rowCount(), 1);
        calendartest::KeepPicture(D, QStringLiteral("taskdialog-planung"));
        D->SpeichernAction()->trigger();
    });
    ASSERT_TRUE(ExecuteAufgabenDialog(t, neu, false, t->Start(), t->Ende()));
    ASSERT_EQ(t->Teilnehmer()->Count(), 1);
    const TZETTeilnehmer* p = t->Teilnehmer()->GetItem(0);
    EXPECT_EQ(p->Art(), TZETTeilnehmerArt::tnSchueler);
    EXPECT_EQ(p->Email(), QStringLiteral("lena.berg@schule.test"));
    EXPECT_TRUE(DataCast<TZETSchueler>(p->DataObject()));
    // The role is the plan's (put back by the cancel above, so a new object).
    EXPECT_EQ(GetSchluesselKuerzel(p->Rolle()), QStringLiteral("Leitung"));
}

// A task moved into an additional calendar, with a teacher, lies in its
// file; a later cancel puts that calendar back as it was too.
TEST_F(fAufgabenDialog, TasksOfAnAdditionalCalendar)
{
    // Deleted with its contents when the test ends, so the calendar file is read back while this
    // object is still alive.
    QTemporaryDir dir;
    auto* privat = NewDataObject<TZETDetailkalender>(Details.get());
    Details->AddItem(privat);
    privat->SetTitel(QStringLiteral("Privat"));
    privat->SetAdresse(dir.filePath(QStringLiteral("privat.TesmarCal")));
    // The entry's address and the calendar's own file name are set separately. They must agree,
    // since the test reads the file back by the address.
    privat->Zusatzkalender()->SetFileName(privat->Adresse());
    TZETAufgabe* t = Task(QStringLiteral("Steuer"), Datum(2027, 9, 30));
    shelltest::WhenShown<TAufgabenDialog>([](TAufgabenDialog* D) {
        // The main calendar at index 0 and the added one at index 1.
        ASSERT_EQ(D->edtKalender()->count(), 2);
        EXPECT_EQ(D->edtKalender()->itemText(1), QStringLiteral("Privat"));
        D->edtKalender()->setCurrentIndex(1);
        D->TeilnehmerButton()->click();
        D->AuswahlPages()->setCurrentIndex(TAufgabenDialog::LehrerAuswahl);
        D->AuswahlList(TAufgabenDialog::LehrerAuswahl)->setCurrentRow(0);
        D->TeilnehmerHinzufuegenButton()->click();
        D->SpeichernAction()->trigger();
    });
    TZETAufgabe* neu = nullptr;
    ASSERT_TRUE(ExecuteAufgabenDialog(t, neu, false, t->Start(), t->Ende()));
    EXPECT_EQ(Tasks()->Count(), 0);
    TZETAufgabenListe* privatTasks = privat->Zusatzkalender()->Aufgaben();
    ASSERT_EQ(privatTasks->Count(), 1);
    // The same object as before: choosing another calendar moves the task instead of copying it,
    // and the main list is empty afterwards.
    EXPECT_EQ(privatTasks->GetItem(0), t);
    {
        // Loads the file into a separate calendar object, so the check sees what was written to
        // disk and not what is in memory.
        TMarletDataPtr<TZETZusatzkalender> file(NewDataObject<TZETZusatzkalender>());
        file->LoadFromFile(privat->Adresse());
        ASSERT_EQ(file->Aufgaben()->Count(), 1);
        EXPECT_EQ(file->Aufgaben()->GetItem(0)->Anzeige(), QStringLiteral("Steuer"));
    }

    shelltest::WhenShown<TAufgabenDialog>([](TAufgabenDialog* D) {
        EXPECT_EQ(D->edtKalender()->currentText(), QStringLiteral("Privat"));
        D->TeilnehmerButton()->click();
        D->AuswahlPages()->setCurrentIndex(TAufgabenDialog::SchuelerAuswahl);
        D->AuswahlList(TAufgabenDialog::SchuelerAuswahl)->setCurrentRow(0);
        D->TeilnehmerHinzufuegenButton()->click();
        // The teacher saved in the first run plus the student just added; the cancel must take
        // back the second one alone.
        EXPECT_EQ(D->Termin()->Teilnehmer()->Count(), 2);
        D->SetModalResult(mrCancel);
    });
    EXPECT_FALSE(ExecuteAufgabenDialog(t, neu, false, t->Start(), t->Ende()));
    // Fetched again, as the cancel also puts back the contents of the additional calendar.
    privatTasks = privat->Zusatzkalender()->Aufgaben();
    ASSERT_EQ(privatTasks->Count(), 1);
    EXPECT_EQ(privatTasks->GetItem(0)->Anzeige(), QStringLiteral("Steuer"));
    // The teacher stays, linked to the plan's teacher as it is now (the old
    // objects went with the rollback); the student is gone.
    ASSERT_EQ(privatTasks->GetItem(0)->Teilnehmer()->Count(), 1);
    EXPECT_EQ(privatTasks->GetItem(0)->Teilnehmer()->GetItem(0)->DataObject(), GetPlan()->Lehrer()->GetItem(0));
    EXPECT_EQ(Tasks()->Count(), 0);
}

// "Aufgabe löschen" asks first; on yes the task goes and the dialog closes
// with OK. A task the dialog has just made leaves nothing behind.
TEST_F(fAufgabenDialog, DeletingATask)
{
    TZETAufgabe* t = Task(QStringLiteral("Alt"), Datum(2027, 9, 20));
    // One answer for each question, used in order: the first attempt is refused, the second goes
    // through.
    Boxes.Answers = {QMessageBox::No, QMessageBox::Yes};
    shelltest::WhenShown<TAufgabenDialog>([](TAufgabenDialog* D) {
        D->LoeschenAction()->trigger();
        // No: the dialog stays.
        EXPECT_TRUE(D->isVisible());
        D->LoeschenAction()->trigger();
    });
    TZETAufgabe* neu = nullptr;
    // Deleting counts as OK and returns true. The task passed in is gone from the plan afterwards,
    // so it is not touched again here.
    EXPECT_TRUE(ExecuteAufgabenDialog(t, neu, false, t->Start(), t->Ende()));
    EXPECT_EQ(Tasks()->Count(), 0);
    ASSERT_EQ(Boxes.Texts.size(), 2);
    EXPECT_EQ(Boxes.Texts[0], QStringLiteral("Wollen Sie diesen Aufgabe wirklich löschen?"));
    EXPECT_EQ(Boxes.Captions[0], QStringLiteral("Bestätigen"));

    Boxes.Answers = {QMessageBox::Yes};
    shelltest::WhenShown<TAufgabenDialog>([](TAufgabenDialog* D) { D->LoeschenAction()->trigger(); });
    // Returns true although there is no task: it was made and then deleted in the same dialog. A
    // caller must therefore check neu as well and not rely on the result alone.
    EXPECT_TRUE(ExecuteAufgabenDialog(nullptr, neu, false, 0, 0));
    EXPECT_FALSE(neu);
    EXPECT_EQ(Tasks()->Count(), 0);
}

// Without the task right nothing can be saved or deleted, and the commands
// say why.
TEST_F(fAufgabenDialog, WithoutTheTaskRightNothingIsSaved)
{
    TZETAufgabe* t = Task(QStringLiteral("Fremd"), Datum(2027, 9, 20));
    shelltest::WhenShown<TAufgabenDialog>([](TAufgabenDialog* D) {
        // Refuses level 2 of the task policy and grants everything else, so the disabled commands
        // can be traced to this one right.
        D->HasRight = [](const QString& APolicy, int32_t ALevel) {
            return !(APolicy == QStringLiteral("Tesmar.EditCalendarTasks") && ALevel == 2);
        };
        // The right was replaced when the dialog was already up, so the controls have to be
        // brought up to date before they are checked.
        D->UpdateAufgabeControls();
        const QString reason = QStringLiteral("Sie haben nicht das Recht, Aufgaben zu ändern.");
        EXPECT_FALSE(D->SpeichernAction()->isEnabled());
        EXPECT_EQ(D->SpeichernAction()->toolTip(), reason);
        EXPECT_FALSE(D->LoeschenAction()->isEnabled());
        EXPECT_EQ(D->LoeschenAction()->toolTip(), reason);
        // In the first test typing a topic switches the save command on. Here it sets up the F7
        // check: a changed, valid topic must still not be saved.
        SetText(D->edtTitel(), QStringLiteral("Anders"));
        // F7 does nothing either.
        QTest::keyClick(D, Qt::Key_F7);
        // Saving would close the dialog, so its staying visible shows that the key had no effect.
        // The same holds for the delete command below.
        EXPECT_TRUE(D->isVisible());
        D->LoeschenAction()->trigger();
        EXPECT_TRUE(D->isVisible());
        D->SetModalResult(mrCancel);
    });
    TZETAufgabe* neu = nullptr;
    EXPECT_FALSE(ExecuteAufgabenDialog(t, neu, false, t->Start(), t->Ende()));
    // Still found under its old topic, so the typed one did not reach the plan.
    ASSERT_TRUE(FindTask(QStringLiteral("Fremd")));
    // Without the right, deleting stops before the confirmation question is asked.
    EXPECT_TRUE(Boxes.Texts.isEmpty());
}

} // namespace tfAufgabenDialog_
