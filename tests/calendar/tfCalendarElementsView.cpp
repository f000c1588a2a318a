#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <libical/ical.h>

#include "calendar/fCalendarElementsView.h"
#include "calendar/mZusatzkalenderModule.h"
#include "calendar/uKalenderEintraegeDataSource.h"
#include "controls/uColors.h"
#include "controls/uSkinStyleSheets.h"
#include "foundation/MarletDateTime.h"
#include "plan/PlanOptions.h"
#include "plan/uDetailkalender.h"
#include "plan/uPlandaten.h"
#include "plan/uPlandaten_Kalender.h"
#include "plan/uPlandaten_Plan.h"
#include "plan/uZusatzkalender.h"
#include "tests/calendar/CalendarTestSupport.h"
#include "tests/plan/PlanFixture.h"
#include "tests/support/BoxRecorder.h"
#include "views/mExport.h"
#include "views/uOptions.h"

// The entries list: its rows and texts, the filter, the two exports, the
// deletion across calendars and the commands under the calendar right.
namespace tfCalendarElementsView_ {

using plantests::Datum;
using plantests::DatumUhr;

struct fCalendarElementsView : ::testing::Test
{
    plantests::TDeutscheSprache Sprache;
    calendartest::TScopedRegistry Registry;
    platform::ScopedClock Uhrzeit{DatumUhr(2024, 4, 20, 10, 0)};
    std::unique_ptr<plantests::TPlanBuilder> B;
    testsupport::TBoxRecorder Boxes;
    TMarletDataPtr<TZETDetailkalenderListe> Details{NewDataList<TZETDetailkalenderListe>(nullptr, true)};
    calendartest::TDetailOptions Options;
    QTemporaryDir Dir;
    TZETDetailkalender* Privat = nullptr;
    std::unique_ptr<TCalendarElementsViewForm> Form;
    bool CalendarRight = true;

    void SetUp() override
    {
        B = std::make_unique<plantests::TPlanBuilder>(GetPlan());
        B->Zeitraum(Datum(2023, 8, 1), Datum(2024, 7, 31));
        Options.List = Details.get();
        platform::SetPlanOptions(&Options);
        platform::SetMessageBoxPresenter(&Boxes);
        // An additional calendar that is loaded but hidden in the time view.
        Privat = NewDataObject<TZETDetailkalender>(Details.get());
        Details->AddItem(Privat);
        Privat->SetTitel(QStringLiteral("Privat"));
        Privat->SetAdresse(Dir.filePath(QStringLiteral("privat.TesmarCal")));
        Privat->Zusatzkalender()->SetFileName(Privat->Adresse());
        Privat->SetVisible(false);

        B->Kalendereintrag(QStringLiteral("Maifeiertag"), Datum(2024, 5, 1), Datum(2024, 5, 2), true, true);
        B->Kalendereintrag(QStringLiteral("Konferenz"), DatumUhr(2024, 4, 24, 14, 0), DatumUhr(2024, 4, 24, 16, 0),
                           false, false);
        B->Kalendereintrag(QStringLiteral("Ohne Datum"), 0, 0, false, false);
        auto* zahnarzt = NewDataObject<TZETKalendereintrag>(Privat->Zusatzkalender()->Eintraege());
        zahnarzt->SetAnzeige(QStringLiteral("Zahnarzt"));
        zahnarzt->SetStart(DatumUhr(2024, 4, 22, 8, 0));
        zahnarzt->SetEnde(DatumUhr(2024, 4, 22, 9, 0));
        Privat->Zusatzkalender()->Eintraege()->Add(zahnarzt);

        Form.reset(TMarletForm::CreateForm<TCalendarElementsViewForm>(nullptr));
        Form->HasRight = [this](const QString& APolicy, int32_t ALevel) {
            return ALevel == 2 && APolicy == QStringLiteral("Tesmar.EditCalendarEvents") && CalendarRight;
        };
        Form->resize(1200, 400);
        Form->show();
        // The tests below count the rows without the group captions.
        Form->SetGroupByStart(false);
        Form->UpdateContent();
    }
    void TearDown() override
    {
        Form.reset();
        ExecuteKalendereintragDialogHook() = nullptr;
        TExportModule::OnSaveDialog = nullptr;
        TExportModule::OnOpenFile = nullptr;
        platform::SetMessageBoxPresenter(nullptr);
        ZusatzkalenderModule()->ClearAllZusatzkalender();
        while (Details->Count() > 0)
            Details->RemoveItem(Details->GetItem(0));
        platform::SetPlanOptions(nullptr);
        B.reset();
        GetPlan()->Clear();
    }
    QString Cell(int ARow, int AColumn) const
    {
        return Form->ElementsGrid()->model()->index(ARow, AColumn).data().toString();
    }
    QStringList Titles() const
    {
        QStringList result;
        for (int row = 0; row < Form->RowCount(); ++row)
            result << Cell(row, TKalendereintraegeDS::kiTitel);
        return result;
    }
    QAction* Cmd(const char* AName) const { return Form->Command(QString::fromLatin1(AName)); }
};

// Every entry of the plan calendar and of the hidden additional calendar,
// sorted by start (the entry without a date first); an all-day entry of
// 1 May ends on 1 May, an entry without start shows neither start nor end.
TEST_F(fCalendarElementsView, RowsTextsAndTheFilter)
{
    ASSERT_EQ(Titles(), QStringList({QStringLiteral("Ohne Datum"), QStringLiteral("Zahnarzt"),
                                     QStringLiteral("Konferenz"), QStringLiteral("Maifeiertag")}));
    EXPECT_EQ(Cell(0, TKalendereintraegeDS::kiStart), QString());
    EXPECT_EQ(Cell(0, TKalendereintraegeDS::kiEnde), QString());
    EXPECT_EQ(Cell(1, TKalendereintraegeDS::kiStart), QStringLiteral("Mo 22.04.2024 08:00"));
    EXPECT_EQ(Cell(1, TKalendereintraegeDS::kiKalender), QStringLiteral("Privat"));
    EXPECT_EQ(Cell(2, TKalendereintraegeDS::kiEnde), QStringLiteral("Mi 24.04.2024 16:00"));
    EXPECT_EQ(Cell(2, TKalendereintraegeDS::kiKalender), QStringLiteral("Hauptkalender"));
    EXPECT_EQ(Cell(3, TKalendereintraegeDS::kiStart), QStringLiteral("Mi 01.05.2024"));
    EXPECT_EQ(Cell(3, TKalendereintraegeDS::kiEnde), QStringLiteral("Mi 01.05.2024"));
    EXPECT_EQ(Form->ElementsGrid()->model()->index(3, TKalendereintraegeDS::kiFrei).data(Qt::CheckStateRole),
              QVariant(Qt::Checked));
    const QStringList captions{QStringLiteral("Titel"), QStringLiteral("Notizen"), QStringLiteral("Prüfung"),
                               QStringLiteral("Ort"), QStringLiteral("Start"), QStringLiteral("Dauer"),
                               QStringLiteral("Ende"), QStringLiteral("Status"), QStringLiteral("Kategorie"),
                               QStringLiteral("Sichtbar"), QStringLiteral("Kalender"),
                               QStringLiteral("Unterrichtsfrei")};
    for (int column = 0; column < captions.size(); ++column)
        EXPECT_EQ(Form->ElementsGrid()->model()->headerData(column, Qt::Horizontal).toString(), captions[column]);

    calendartest::KeepPicture(Form.get(), QStringLiteral("entries"));
    // The filter keeps the rows with its text in any column, in any case.
    QTest::keyClicks(Form->FilterEdit(), QStringLiteral("privat"));
    EXPECT_EQ(Titles(), QStringList{QStringLiteral("Zahnarzt")});
    Form->FilterEdit()->clear();
    QTest::keyClicks(Form->FilterEdit(), QStringLiteral("24.04"));
    EXPECT_EQ(Titles(), QStringList{QStringLiteral("Konferenz")});
    Form->FilterEdit()->clear();
    EXPECT_EQ(Form->RowCount(), 4);
}

// "Exportieren" writes the shown rows' entries into an iCalendar file that
// another reader takes without error; the list export writes the table as
// shown.
TEST_F(fCalendarElementsView, ExportsToICalendarAndThroughTheListExport)
{
    // The plan calendar's three entries.
    QTest::keyClicks(Form->FilterEdit(), QStringLiteral("Hauptkalender"));
    ASSERT_EQ(Form->RowCount(), 3);
    const QString ics = Dir.filePath(QStringLiteral("ereignisse.ics"));
    Form->OnSaveICalendar = [ics](QWidget*) { return ics; };
    EXPECT_TRUE(Form->Exportieren());
    QFile file(ics);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    icalcomponent* root = icalparser_parse_string(bytes.constData());
    ASSERT_TRUE(root);
    EXPECT_EQ(icalcomponent_count_errors(root), 0);
    QStringList summaries;
    for (icalcomponent* e = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT); e;
         e = icalcomponent_get_next_component(root, ICAL_VEVENT_COMPONENT))
        summaries << QString::fromUtf8(icalcomponent_get_summary(e));
    icalcomponent_free(root);
    EXPECT_TRUE(summaries.contains(QStringLiteral("Konferenz")));
    EXPECT_TRUE(summaries.contains(QStringLiteral("Maifeiertag")));
    EXPECT_FALSE(summaries.contains(QStringLiteral("Zahnarzt")));

    // A cancelled save dialog writes nothing.
    Form->OnSaveICalendar = [](QWidget*) { return QString(); };
    EXPECT_FALSE(Form->Exportieren());

    // The list export: Titel, Start and Ende only, as shown.
    QHeaderView* header = Form->ElementsGrid()->horizontalHeader();
    for (int column = 0; column < header->count(); ++column)
        header->setSectionHidden(column, column != TKalendereintraegeDS::kiTitel &&
                                             column != TKalendereintraegeDS::kiStart &&
                                             column != TKalendereintraegeDS::kiEnde);
    const QString txt = Dir.filePath(QStringLiteral("ereignisse.txt"));
    TExportModule::OnSaveDialog = [txt](const QStringList&, int32_t& AIndex, QString& AFileName) {
        AIndex = 4;
        AFileName = txt;
        return true;
    };
    QStringList opened;
    TExportModule::OnOpenFile = [&opened](const QString& AFileName) { opened << AFileName; };
    Form->ExportList();
    EXPECT_EQ(opened, QStringList{txt});
    QFile written(txt);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(written.readAll()),
              QStringLiteral("Titel;Start;Ende\r\nOhne Datum;;\r\nKonferenz;Mi 24.04.2024 14:00;Mi 24.04.2024 16:00\r\n"
                             "Maifeiertag;Mi 01.05.2024;Mi 01.05.2024\r\n"));
}

// Rows of the plan calendar and of the additional calendar deleted in one
// go: both go, after the question with their number, and the additional
// calendar's file is saved without its entry.
TEST_F(fCalendarElementsView, DeletingAcrossCalendarsSavesTheAdditionalCalendar)
{
    ASSERT_TRUE(ZusatzkalenderModule()->SaveZusatzkalender(Privat));
    QTableView* grid = Form->ElementsGrid();
    grid->selectionModel()->select(QItemSelection(grid->model()->index(1, 0), grid->model()->index(2, 0)),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    grid->selectionModel()->setCurrentIndex(grid->model()->index(2, 0), QItemSelectionModel::NoUpdate);
    Boxes.Answers = {QMessageBox::No, QMessageBox::Yes};
    Cmd(TCalendarElementsViewForm::LoeschenCommand)->trigger();
    EXPECT_EQ(Form->RowCount(), 4);
    Cmd(TCalendarElementsViewForm::LoeschenCommand)->trigger();
    EXPECT_EQ(Titles(), QStringList({QStringLiteral("Ohne Datum"), QStringLiteral("Maifeiertag")}));
    ASSERT_EQ(Boxes.Texts.size(), 2);
    EXPECT_TRUE(Boxes.Texts[0].startsWith(QStringLiteral("2 Ereignisse markiert.")));
    EXPECT_TRUE(Boxes.Texts[0].endsWith(QStringLiteral("Wollen Sie die Ereignisse wirklich löschen?")));
    EXPECT_EQ(Privat->Zusatzkalender()->Eintraege()->Count(), 0);
    EXPECT_EQ(GetPlan()->Kalender()->Eintraege()->Count(), 2);
    TMarletDataPtr<TZETZusatzkalender> reread(NewDataObject<TZETZusatzkalender>());
    reread->LoadFromFile(Privat->Adresse());
    EXPECT_EQ(reread->Eintraege()->Count(), 0);

    // Duplicating copies the focused entry and focuses the copy.
    ASSERT_TRUE(Form->FocusEintrag(GetPlan()->Kalender()->Eintraege()->GetItem(1)));
    Cmd(TCalendarElementsViewForm::DuplizierenCommand)->trigger();
    EXPECT_EQ(Titles(), QStringList({QStringLiteral("Ohne Datum"), QStringLiteral("Maifeiertag"),
                                     QStringLiteral("Maifeiertag")}));
    ASSERT_TRUE(Form->FocusedEintrag());
    EXPECT_EQ(GetPlan()->Kalender()->Eintraege()->Count(), 3);
}

// The commands under the calendar right and the focus; new entries and
// editing wait for the entry editor and say so.
TEST_F(fCalendarElementsView, CommandsFollowTheRightTheFocusAndTheEditor)
{
    const QString noRight = QStringLiteral("Sie haben nicht das Recht, Kalendereinträge zu ändern.");
    const QString noEditor = QStringLiteral("Der Termindialog steht in dieser Ausgabe noch nicht zur Verfügung.");
    const QString noEntry = QStringLiteral("Es ist kein Ereignis markiert.");
    const char* const all[] = {TCalendarElementsViewForm::NeuesEreignisCommand,
                               TCalendarElementsViewForm::NeuesGanztaegigesEreignisCommand,
                               TCalendarElementsViewForm::BearbeitenCommand, TCalendarElementsViewForm::LoeschenCommand,
                               TCalendarElementsViewForm::DuplizierenCommand};
    // Without the right nothing but the column chooser and the export.
    CalendarRight = false;
    Form->FocusEintrag(GetPlan()->Kalender()->Eintraege()->GetItem(0));
    Form->UpdateCommands();
    for (const char* name : all) {
        EXPECT_FALSE(Cmd(name)->isEnabled()) << name;
        EXPECT_EQ(Cmd(name)->toolTip(), noRight) << name;
    }
    EXPECT_TRUE(Cmd(TCalendarElementsViewForm::SpaltenCommand)->isEnabled());
    EXPECT_TRUE(Cmd(TCalendarElementsViewForm::ExportierenCommand)->isEnabled());

    // With the right but no editor: delete and duplicate only.
    CalendarRight = true;
    Form->UpdateCommands();
    EXPECT_FALSE(Cmd(TCalendarElementsViewForm::NeuesEreignisCommand)->isEnabled());
    EXPECT_EQ(Cmd(TCalendarElementsViewForm::NeuesEreignisCommand)->toolTip(), noEditor);
    EXPECT_FALSE(Cmd(TCalendarElementsViewForm::BearbeitenCommand)->isEnabled());
    EXPECT_EQ(Cmd(TCalendarElementsViewForm::BearbeitenCommand)->toolTip(), noEditor);
    EXPECT_TRUE(Cmd(TCalendarElementsViewForm::LoeschenCommand)->isEnabled());
    EXPECT_TRUE(Cmd(TCalendarElementsViewForm::DuplizierenCommand)->isEnabled());

    // With an editor: new entries run it (now, for an hour), and a double
    // click edits the focused entry.
    struct TCall
    {
        TZETKalendereintrag* Termin;
        double Start, End;
        bool AllDay;
    };
    std::vector<TCall> calls;
    ExecuteKalendereintragDialogHook() = [&calls](TZETKalendereintrag* ATermin, TZETDataObject*,
                                                  TZETKalendereintrag*& ANeu, double AStart, double AEnd,
                                                  bool AAllDay) {
        calls.push_back({ATermin, AStart, AEnd, AAllDay});
        ANeu = nullptr;
        return false;
    };
    Form->UpdateCommands();
    for (const char* name : all)
        EXPECT_TRUE(Cmd(name)->isEnabled()) << name;
    Cmd(TCalendarElementsViewForm::NeuesGanztaegigesEreignisCommand)->trigger();
    TZETKalendereintrag* focused = Form->FocusedEintrag();
    ASSERT_TRUE(focused);
    QTableView* grid = Form->ElementsGrid();
    emit grid->doubleClicked(grid->currentIndex());
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].Termin, nullptr);
    EXPECT_NEAR(calls[0].Start, DatumUhr(2024, 4, 20, 10, 0), 1e-6);
    EXPECT_NEAR(calls[0].End, DatumUhr(2024, 4, 20, 11, 0), 1e-6);
    EXPECT_TRUE(calls[0].AllDay);
    EXPECT_EQ(calls[1].Termin, focused);
    EXPECT_FALSE(calls[1].AllDay);

    // No focus: only the new-entry commands.
    grid->selectionModel()->clear();
    grid->setCurrentIndex(QModelIndex());
    Form->UpdateCommands();
    EXPECT_FALSE(Cmd(TCalendarElementsViewForm::BearbeitenCommand)->isEnabled());
    EXPECT_EQ(Cmd(TCalendarElementsViewForm::LoeschenCommand)->toolTip(), noEntry);
    EXPECT_TRUE(Cmd(TCalendarElementsViewForm::NeuesEreignisCommand)->isEnabled());
}


// The "Start" groups relative to today, on a Saturday (20 April 2024, the
// week from Monday 15 April), a Monday and a Sunday: yesterday, today and
// tomorrow win over the weeks they lie in.
TEST(StartGruppe, GroupsRelativeToToday)
{
    using plantests::Datum;
    struct TCase
    {
        double Heute;
        double Start;
        const char* Gruppe;
    };
    const double sa = Datum(2024, 4, 20), mo = Datum(2024, 4, 22), so = Datum(2024, 4, 21);
    const TCase cases[] = {
        {sa, 0, "Kein Datum"},
        {sa, plantests::DatumUhr(2024, 4, 20, 23, 59), "Heute"},
        {sa, Datum(2024, 4, 19), "Gestern"},
        {sa, Datum(2024, 4, 21), "Morgen"},
        {sa, Datum(2024, 4, 15), "Früher in dieser Woche"},
        {sa, Datum(2024, 4, 18), "Früher in dieser Woche"},
        {sa, Datum(2024, 4, 14), "Letzte Woche"},
        {sa, Datum(2024, 4, 8), "Letzte Woche"},
        {sa, Datum(2024, 4, 7), "Älter"},
        {sa, Datum(2024, 4, 22), "Nächste Woche"},
        {sa, Datum(2024, 4, 28), "Nächste Woche"},
        {sa, Datum(2024, 4, 29), "Später"},
        {mo, Datum(2024, 4, 21), "Gestern"},
        {mo, Datum(2024, 4, 20), "Letzte Woche"},
        {mo, Datum(2024, 4, 14), "Älter"},
        {mo, Datum(2024, 4, 23), "Morgen"},
        {mo, Datum(2024, 4, 24), "Später in dieser Woche"},
        {mo, Datum(2024, 4, 28), "Später in dieser Woche"},
        {mo, Datum(2024, 4, 29), "Nächste Woche"},
        {so, Datum(2024, 4, 22), "Morgen"},
        {so, Datum(2024, 4, 23), "Nächste Woche"},
        {so, Datum(2024, 4, 15), "Früher in dieser Woche"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(GetStartGruppeText(GetStartGruppe(c.Start, c.Heute)), QString::fromUtf8(c.Gruppe))
            << c.Heute << " " << c.Start;
}

// On the fixed clock's Saturday 20 April 2024 the list stands under its
// group captions in date order; a caption row spans the grid, holds no
// entry and cannot be selected. Sorted by start downwards, the groups turn
// round too; a week later the same entries fall into other groups.
TEST_F(fCalendarElementsView, RowsStandUnderTheirStartGroups)
{
    B->Kalendereintrag(QStringLiteral("Elternabend"), DatumUhr(2024, 4, 20, 18, 0), DatumUhr(2024, 4, 20, 20, 0), false,
                       false);
    B->Kalendereintrag(QStringLiteral("Sitzung"), DatumUhr(2024, 4, 19, 8, 0), DatumUhr(2024, 4, 19, 9, 0), false,
                       false);
    Form->SetGroupByStart(true);
    Form->UpdateContent();
    EXPECT_EQ(Titles(), QStringList({"Kein Datum", "Ohne Datum", "Gestern", "Sitzung", "Heute", "Elternabend",
                                     "Nächste Woche", "Zahnarzt", "Konferenz", "Später", "Maifeiertag"}));
    QTableView* grid = Form->ElementsGrid();
    for (int row : {0, 2, 4, 6, 9}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(Form->EntryAt(row), nullptr);
        EXPECT_EQ(grid->columnSpan(row, 0), TKalendereintraegeDS::kiFrei + 1);
        EXPECT_FALSE(grid->model()->flags(grid->model()->index(row, 0)) & Qt::ItemIsSelectable);
    }
    EXPECT_EQ(Form->EntryAt(5)->Anzeige(), QStringLiteral("Elternabend"));
    EXPECT_EQ(grid->columnSpan(5, 0), 1);
    // A caption row in focus is no entry to act on; selecting everything
    // counts the six entries, not the captions.
    grid->setCurrentIndex(grid->model()->index(4, 0));
    EXPECT_FALSE(Cmd(TCalendarElementsViewForm::LoeschenCommand)->isEnabled());
    grid->selectionModel()->setCurrentIndex(grid->model()->index(5, 0), QItemSelectionModel::NoUpdate);
    grid->selectAll();
    Boxes.Answers = {QMessageBox::No};
    Cmd(TCalendarElementsViewForm::LoeschenCommand)->trigger();
    ASSERT_EQ(Boxes.Texts.size(), 1);
    EXPECT_TRUE(Boxes.Texts[0].startsWith(QStringLiteral("6 Ereignisse markiert."))) << Boxes.Texts[0].toStdString();
    EXPECT_EQ(Form->RowCount(), 11);
    calendartest::KeepPicture(Form.get(), QStringLiteral("entries-grouped"));

    // Typing searches the titles from the row after the focused one, with
    // the focus in any column, and passes over the captions: "k" finds the
    // Konferenz, never the caption "Kein Datum".
    const int interval = QApplication::keyboardInputInterval();
    grid->setCurrentIndex(grid->model()->index(0, TKalendereintraegeDS::kiStart));
    QApplication::setKeyboardInputInterval(60000);
    QTest::keyClicks(grid, QStringLiteral("kon"));
    EXPECT_EQ(grid->currentIndex().row(), 8);
    EXPECT_EQ(grid->currentIndex().column(), int(TKalendereintraegeDS::kiTitel));
    QApplication::setKeyboardInputInterval(20);
    for (const auto& [key, row] : {std::pair{"z", 7}, std::pair{"k", 8}, std::pair{"e", 5}}) {
        QTest::qWait(60);
        QTest::keyClicks(grid, QString::fromLatin1(key));
        EXPECT_EQ(grid->currentIndex().row(), row) << key;
    }
    QApplication::setKeyboardInputInterval(interval);
    EXPECT_EQ(Form->FocusedEintrag()->Anzeige(), QStringLiteral("Elternabend"));

    grid->sortByColumn(TKalendereintraegeDS::kiStart, Qt::DescendingOrder);
    EXPECT_EQ(Titles(), QStringList({"Später", "Maifeiertag", "Nächste Woche", "Konferenz", "Zahnarzt", "Heute",
                                     "Elternabend", "Gestern", "Sitzung", "Kein Datum", "Ohne Datum"}));
    // The filter keeps only the groups that still have rows.
    grid->sortByColumn(TKalendereintraegeDS::kiStart, Qt::AscendingOrder);
    QTest::keyClicks(Form->FilterEdit(), QStringLiteral("Privat"));
    EXPECT_EQ(Titles(), QStringList({"Nächste Woche", "Zahnarzt"}));
    Form->FilterEdit()->clear();

    // Saturday 27 April: Monday 22 April is earlier this week, 1 May next week.
    platform::ScopedClock later(DatumUhr(2024, 4, 27, 9, 0));
    Form->UpdateContent();
    EXPECT_EQ(Titles(), QStringList({"Kein Datum", "Ohne Datum", "Letzte Woche", "Sitzung", "Elternabend",
                                     "Früher in dieser Woche", "Zahnarzt", "Konferenz", "Nächste Woche",
                                     "Maifeiertag"}));
}

// "Drucken" prints the list as it stands, with its group captions, under
// the heading "Ereignisse".
TEST_F(fCalendarElementsView, DruckenPrintsTheGroupedRows)
{
    calendartest::TListPrintCommands printing;
    Form.reset(TMarletForm::CreateForm<TCalendarElementsViewForm>(nullptr));
    Form->resize(1200, 400);
    Form->show();
    Form->UpdateContent();
    ASSERT_TRUE(Form->GroupByStart());
    const QString text = printing.Print();
    for (const char* expected : {"Ereignisse", "Titel", "Start", "Kein Datum", "Ohne Datum", "Nächste Woche",
                                 "Zahnarzt", "Mo 22.04.2024 08:00", "Konferenz", "Später", "Maifeiertag"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    EXPECT_LT(text.indexOf(QStringLiteral("Zahnarzt")), text.indexOf(QStringLiteral("Maifeiertag")));
    EXPECT_LT(text.indexOf(QStringLiteral("Nächste Woche")), text.indexOf(QStringLiteral("Zahnarzt")));
}

// The grid's scroll bars wear the options' skin, as the timetable grid's
// do, and follow a change of it with the next update.
TEST_F(fCalendarElementsView, ScrollBarsFollowTheSkin)
{
    const uint8_t before = GetOptions()->Skin();
    QTableView* grid = Form->ElementsGrid();
    for (const uint8_t skin : {uint8_t(10), uint8_t(0)}) {
        GetOptions()->SetSkin(skin);
        Form->UpdateContent();
        const QString sheet = platform::SkinScrollBarStyleSheet(platform::SkinControlColorsByName(GetSkinNameByIndex(skin)));
        EXPECT_FALSE(sheet.isEmpty());
        EXPECT_EQ(grid->verticalScrollBar()->styleSheet(), sheet) << int(skin);
        EXPECT_EQ(grid->horizontalScrollBar()->styleSheet(), sheet) << int(skin);
    }
    EXPECT_NE(platform::SkinScrollBarStyleSheet(platform::SkinControlColorsByName(GetSkinNameByIndex(10))),
              grid->verticalScrollBar()->styleSheet());
    GetOptions()->SetSkin(before);
}

} // namespace tfCalendarElementsView_
