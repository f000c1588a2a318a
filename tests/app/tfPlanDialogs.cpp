// The plan properties dialog and the plan's list dialogs: class teachers,
// conference lists and the situation at a point in time.
#include <gtest/gtest.h>

#include "app/fEigenschaftenDialog.h"
#include "app/fKlassenlehrerDialog.h"
#include "app/fKonferenzlisteDialog.h"
#include "app/fZeitpunktDialog.h"
#include "app/uStorageModule.h"
#include "controls/MarletListView.h"
#include "foundation/MarletDateTime.h"
#include "plan/PlanFixture.h"
#include "plan/PlanFixtureSupport.h"
#include "plan/uPlaneintraege_Texte.h"
#include "plan/uDataUtils.h"
#include "plan/uPlandaten.h"
#include "platform/Registry.h"
#include "support/BoxRecorder.h"
#include "views/mExport.h"
#include "views/uOptions.h"

#include <QApplication>
#include <QCheckBox>
#include <QSpinBox>
#include <QTextBrowser>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <memory>

namespace tfPlanDialogs_ {

using plantests::Datum;
using plantests::DatumUhr;
using plantests::Uhr;

// The dialogs read the process-wide plan: the builder fills it and the
// fixture empties it again.
struct TPlanDialogs : ::testing::Test
{
    // The registry folder is redirected into Dir before LoadOptions and the storage module run, so
    // what they read or write under CurrentUser stays inside the temporary directory. The
    // presenter is set early as well, so a message raised during the set-up is recorded instead of
    // waiting for an answer.
    void SetUp() override
    {
        platform::SetRegistryFolder(platform::RegistryScope::CurrentUser, Dir.filePath(QStringLiteral("reg")));
        platform::SetMessageBoxPresenter(&Boxes);
        LoadOptions(Dir.filePath(QStringLiteral("TesmarOndo.opt")));
        Storage = std::make_unique<TStorageModule>();
        GetPlan()->Clear();
        // The owner is the plan's own record and outlives a clear: start
        // from an empty one, whatever an earlier test loaded.
        GetPlan()->Besitzer()->InitProperties();
        // The builder works on the same process-wide plan that GetPlan() returns, so it is made
        // only after the plan and its owner have been emptied.
        B = std::make_unique<plantests::TPlanBuilder>(GetPlan());
    }
    // Runs against the order of SetUp: the builder goes before the plan it fills is cleared, and
    // the storage module goes after that. The presenter has to be taken back because it points at
    // Boxes, which dies with the fixture, and the registry folder because Dir deletes its
    // directory at the same moment.
    void TearDown() override
    {
        B.reset();
        GetPlan()->Clear();
        GetPlan()->Besitzer()->InitProperties();
        Storage.reset();
        platform::SetMessageBoxPresenter(nullptr);
        platform::SetRegistryFolder(platform::RegistryScope::CurrentUser, QString());
    }
    // Being members, the language and the clock below are constructed before SetUp and destroyed
    // after TearDown, so they are in force while the options are loaded and the storage module is
    // built.
    plantests::TDeutscheSprache Sprache;
    // Holds the time at Wednesday 10 September 2025, 10:00, so that no result depends on the day
    // the tests run.
    platform::ScopedClock Uhrzeit{DatumUhr(2025, 9, 10, 10, 0)};
    QTemporaryDir Dir;
    testsupport::TBoxRecorder Boxes;
    std::unique_ptr<TStorageModule> Storage;
    std::unique_ptr<plantests::TPlanBuilder> B;
};

// Lists compared as one text, so that a failure prints readably.
std::string Joined(const QStringList& ALines)
{
    return ALines.join(QLatin1Char('\n')).toStdString();
}

// Joins group, caption and value with bars. A row without a caption shows two bars in a row, as in
// "Allgemein||1 Veranstaltungen", so a caption that appears by mistake is noticed.
QStringList Texts(const std::vector<TEigenschaftZeile>& ARows)
{
    QStringList texts;
    for (const TEigenschaftZeile& row : ARows)
        texts << row.Gruppe + QLatin1Char('|') + row.Caption + QLatin1Char('|') + row.Wert;
    return texts;
}

// The object behind a line may be a teacher or a class, so it is cast to their common base only to
// read the short name. A line with no text keeps its equals sign: a teacher without classes reads
// "KRA=".
QStringList Lines(const TObjectLines& ALines)
{
    QStringList texts;
    for (const TObjectLine& line : ALines)
        texts << DataCast<TZETStammobjekt>(line.Object)->Kuerzel() + QLatin1Char('=') + line.Text;
    return texts;
}

// Opens the dialog as for editing but without a modal loop: the read-only flag is set before
// FormShow, and the tests then call FormCloseQuery themselves to take the way of the OK button.
// The plan has to be prepared before this call, because the controls show what it holds at that
// time.
std::unique_ptr<TEigenschaftenDialog> OpenEditing()
{
    std::unique_ptr<TEigenschaftenDialog> dialog(TMarletForm::CreateForm<TEigenschaftenDialog>());
    dialog->SetReadOnly(false);
    dialog->FormShow();
    return dialog;
}

} // namespace tfPlanDialogs_

using tfPlanDialogs = tfPlanDialogs_::TPlanDialogs;

// This test does without the fixture, so it needs its own language object; the point in "1.234"
// comes from the German locale. Without a third argument the text has no bracket at all.
TEST(fEigenschaftenDialog, CountTextsUseTheLocaleAndTwoBlanksBeforeTheOldCount)
{
    plantests::TDeutscheSprache sprache;
    EXPECT_EQ(CountItemText(1234, QStringLiteral("Klassen")), QStringLiteral("1.234 Klassen"));
    EXPECT_EQ(CountItemText(40, QStringLiteral("Änderungen"), 12), QStringLiteral("40 Änderungen  (12 alte)"));
}

TEST_F(tfPlanDialogs, DataPageCountsEachListAndTheItemsEndingBeforeTheValidity)
{
    using namespace tfPlanDialogs_;
    // The validity starts on 1 February 2026, five months into the planning period. That leaves
    // room for a change that lies inside the period and still counts as old.
    B->Zeitraum(plantests::Datum(2025, 9, 1), plantests::Datum(2026, 7, 31)).Gueltigkeit(Datum(2026, 2, 1), plantests::Datum(2026, 7, 31));
    B->Raster(1, {{QStringLiteral("1"), Uhr(8, 0), Uhr(8, 45)}});
    TZETKlasse* k = B->Klasse(QStringLiteral("5a"));
    B->Klasse(QStringLiteral("5b"));
    TZETLehrer* mue = B->Lehrer(QStringLiteral("MUE"));
    TZETLehrer* sch = B->Lehrer(QStringLiteral("SCH"));
    TZETVeranstaltung* v = B->Veranstaltung(B->Fach(QStringLiteral("M")), {k}, {mue}, {B->Raum(QStringLiteral("R1"))});
    // The appointment falls on a Monday, and both dates given to Vertretung below are Mondays too,
    // so each change meets a real occurrence of the lesson.
    TZETTermin* mo = B->Termin(v, TZETDay::zetMonday, Uhr(8, 0), Uhr(8, 45));
    // One change in the first half year (old), one after the validity start.
    B->Vertretung(mo, Datum(2025, 9, 8), {mue}, {sch});
    B->Vertretung(mo, Datum(2026, 2, 9), {mue}, {sch});
    B->Lehrerfehlzeit(mue, DatumUhr(2026, 3, 2, 7, 0), DatumUhr(2026, 3, 2, 17, 0));

    // By hand: 1 lesson with 1 scheduled appointment, 2 classes, 2 teachers,
    // 1 subject, 1 room, the default frame, 1 absence, 2 changes of which 1
    // ends before 1 February 2026.
    EXPECT_EQ(Joined(Texts(GetDatenZeilen(GetPlan()))),
              Joined(QStringList{QStringLiteral("Allgemein||1 Veranstaltungen"),
                           QStringLiteral("Allgemein||1 verplant(e), 0 unverplant(e) Termine"),
                           QStringLiteral("Stammdaten||2 Klassen"), QStringLiteral("Stammdaten||2 Lehrer"),
                           QStringLiteral("Stammdaten||1 Fächer"), QStringLiteral("Stammdaten||1 Räume"),
                           QStringLiteral("Stammdaten||1 Zeitrahmen"),
                           QStringLiteral("Vertretungsplan||1 Fehlzeiträume"),
                           QStringLiteral("Vertretungsplan||2 Änderungen  (1 alte)")}));
}

// The rows about the file depend on the file being on disk, not on the name stored in the plan:
// the name stays set after the removal, yet only the rows from the plan, its owner and the options
// are left.
TEST_F(tfPlanDialogs, GeneralPageOfAPlanWhoseFileWasDeletedShowsVersionOwnerAndAuthorOnly)
{
    using namespace tfPlanDialogs_;
    const QString path = Dir.filePath(QStringLiteral("weg.tesmar"));
    GetPlan()->SaveToFile(path);
    GetPlan()->SetFileName(path);
    GetPlan()->Besitzer()->SetDisplayName(QStringLiteral("Gymnasium Nord"));
    GetPlan()->Besitzer()->SetPLZ(QStringLiteral("12345"));
    GetPlan()->Besitzer()->SetStadt(QStringLiteral("Musterstadt"));
    // The author row is taken from the user name in the options, not from the plan, so both places
    // have to be filled.
    GetOptions()->SetUserName(QStringLiteral("Anna Müller"));
    // Looks at the rows while the file still exists. Without this step the later comparison would
    // also pass if the file name were never listed.
    QStringList withFile = Texts(GetAllgemeinZeilen(GetPlan()));
    EXPECT_TRUE(withFile.contains(QStringLiteral("Allgemein|Dateiname:|weg.tesmar"))) << withFile.join(u'\n').toStdString();
    ASSERT_TRUE(QFile::remove(path));
    const QStringList rows = Texts(GetAllgemeinZeilen(GetPlan()));
    QStringList expected;
    // The version row is expected only when the plan carries a version, so the test holds for a
    // plan with or without one.
    if (!GetPlan()->ProductVersion().isEmpty())
        expected << QStringLiteral("Allgemein|Produktversion:|") + GetPlan()->ProductVersion();
    expected << QStringLiteral("Besitzer|Name:|Gymnasium Nord") << QStringLiteral("Besitzer|Ort:|12345 Musterstadt")
             << QStringLiteral("Autor|Name:|Anna Müller");
    EXPECT_EQ(Joined(rows), Joined(expected));
}

TEST_F(tfPlanDialogs, ReadOnlyShowsThreeTabsAndNoCancel)
{
    std::unique_ptr<TEigenschaftenDialog> dialog(TMarletForm::CreateForm<TEigenschaftenDialog>());
    dialog->SetReadOnly(true);
    dialog->FormShow();
    // The loop relies on the ten pages being numbered 0 to 9, with the three that stay visible in
    // read-only mode as 0, 1 and 2. A page inserted in front of them shifts the condition.
    for (int page = 0; page < 10; ++page)
        EXPECT_EQ(dialog->PageTabVisible(TEigenschaftenSeite(page)), page < 3) << page;
    // isHidden() reports an explicit hide even while the dialog itself is not on screen;
    // isVisible() would then be false for each child and prove nothing.
    EXPECT_TRUE(dialog->CancelButton()->isHidden());
    EXPECT_TRUE(dialog->BesitzerButton()->isHidden());
    EXPECT_TRUE(dialog->Kommentar()->isReadOnly());
    // A page reached by number shows although its tab stays hidden.
    dialog->SetActivePage(TEigenschaftenSeite::esKursplan);
    EXPECT_EQ(dialog->ActivePage(), TEigenschaftenSeite::esKursplan);
    EXPECT_FALSE(dialog->PageTabVisible(TEigenschaftenSeite::esKursplan));
}

TEST_F(tfPlanDialogs, PeriodChecksRefuseWrongOrderAndMoreThan168Weeks)
{
    using namespace tfPlanDialogs_;
    const QString dateError = QStringLiteral(
        "Falsche Datumangaben. Das Startdatum muss kleiner als das Enddatum sein und die Planversionsdaten dürfen "
        "nicht außerhalb des Planungszeitraums liegen.");
    const QString spanError = QStringLiteral(
        "Die Zeitspanne zwischen Startdatum und Enddatum beträgt mehr als drei Jahre. Der Planungszeitraum darf "
        "nicht mehr als drei Jahre sein.");
    struct TCase
    {
        QDate PlanVon, PlanBis, GueltigVon, GueltigBis;
        QString Message; // empty: accepted
    };
    const QDate start(2025, 9, 1);
    // The first two rows enclose the limit: 168 weeks are 1176 days and pass, 169 weeks are 1183
    // days and give the span message. The others break one date rule each: validity starting a day
    // before the period, validity ending on day 400 of a period of 300 days, and a start ten days
    // after the end.
    const TCase cases[] = {
        {start, start.addDays(168 * 7), start, start.addDays(168 * 7), QString()},
        {start, start.addDays(169 * 7), start, start.addDays(10), spanError},
        {start, start.addDays(300), start.addDays(-1), start.addDays(200), dateError},
        {start, start.addDays(300), start.addDays(20), start.addDays(400), dateError},
        {start.addDays(10), start, start, start, dateError},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.PlanBis.toString().toStdString());
        // An accepted case writes to the plan, so each round starts again from a known period, the
        // old title and an empty box list. Otherwise the "neu" written by the first case would
        // still stand in the second.
        B->Zeitraum(plantests::Datum(2025, 9, 1), plantests::Datum(2026, 7, 31));
        GetPlan()->Einstellungen()->SetStundenplantitel(QStringLiteral("alt"));
        Boxes.Texts.clear();
        auto dialog = OpenEditing();
        dialog->PlanungVon()->setDate(c.PlanVon);
        dialog->PlanungBis()->setDate(c.PlanBis);
        dialog->GueltigVon()->setDate(c.GueltigVon);
        dialog->GueltigBis()->setDate(c.GueltigBis);
        // The title serves as a witness: it has nothing to do with the dates, so whether "neu"
        // reaches the plan shows if the dialog wrote anything at all.
        static_cast<QLineEdit*>(dialog->Control(QStringLiteral("Stundenplantitel")))->setText(QStringLiteral("neu"));
        const bool closed = dialog->FormCloseQuery();
        EXPECT_EQ(closed, c.Message.isEmpty());
        // Compares the whole list, so a refused case has to give exactly one message and an
        // accepted one none.
        EXPECT_EQ(Boxes.Texts, c.Message.isEmpty() ? QStringList() : QStringList{c.Message});
        // Nothing is written while a message stands.
        EXPECT_EQ(GetPlan()->Einstellungen()->Stundenplantitel(),
                  c.Message.isEmpty() ? QStringLiteral("neu") : QStringLiteral("alt"));
    }
}

TEST_F(tfPlanDialogs, WeekSummaryCountsTheTickedWeeksAndNamesTheExcludedOnes)
{
    // 40 weeks from Monday 1 September 2025 (ISO week 36) to Friday 5 June
    // 2026; weeks 3 and 5 of them unticked: 15 and 29 September, ISO weeks
    // 38 and 40.
    B->Zeitraum(plantests::Datum(2025, 9, 1), plantests::Datum(2026, 6, 5));
    TZETWeeks weeks;
    // The weeks are numbered from the start of the plan, not by the calendar: week 3 begins 14
    // days after 1 September. The loop runs on to 56, and the numbers above 40 lie beyond this
    // period, so they must not raise the count.
    for (int n = 1; n <= 56; ++n)
        if (n != 3 && n != 5)
            weeks.Include(n);
    // In spite of the name, the set holds the weeks that do take place. The two left out by the
    // loop, 3 and 5, are the ones the summary calls excluded.
    GetPlan()->Einstellungen()->SetWochenAusgenommen(weeks);
    // With the automatic factor on, the number of weeks is worked out from the ticks, 40 - 2 = 38,
    // and its box is locked against typing.
    GetPlan()->Einstellungen()->SetAutomWochenfaktor(true);
    auto dialog = tfPlanDialogs_::OpenEditing();
    ASSERT_EQ(dialog->WochenList()->ItemCount(), 40);
    EXPECT_EQ(dialog->WochenSummary()->text().toStdString(), "38 Unterrichtswochen, ausgenommen 2 Woche(n) 38, 40");
    EXPECT_DOUBLE_EQ(dialog->WochenAnzahl()->value(), 38);
    EXPECT_FALSE(dialog->WochenAnzahl()->isEnabled());
    // Unticking one more follows at once; OK stores the ticked weeks.
    dialog->WochenList()->Item(0)->setCheckState(0, Qt::Unchecked);
    EXPECT_DOUBLE_EQ(dialog->WochenAnzahl()->value(), 37);
    ASSERT_TRUE(dialog->FormCloseQuery());
    const TZETWeeks stored = GetPlan()->Einstellungen()->WochenAusgenommen();
    EXPECT_FALSE(stored.Contains(1));
    EXPECT_FALSE(stored.Contains(3));
    EXPECT_TRUE(stored.Contains(2));
    EXPECT_TRUE(stored.Contains(40));
    // The counted weeks are stored along with the set, so the statistics factor follows the tick
    // that was just removed.
    EXPECT_FLOAT_EQ(GetPlan()->Einstellungen()->StatistikWochenAnzahl(), 37);
}

// The defaults are not offered while the dialog is open: with an empty list the grid has no rows,
// and the twenty names appear in the plan only when FormCloseQuery accepts.
TEST_F(tfPlanDialogs, APlanWithoutLabelsGetsTheTwentyDefaultsOnOK)
{
    B->Zeitraum(plantests::Datum(2025, 9, 1), plantests::Datum(2026, 7, 31));
    GetPlan()->Einstellungen()->SetBezeichnungen({});
    auto dialog = tfPlanDialogs_::OpenEditing();
    EXPECT_EQ(dialog->BezeichnungenGrid()->rowCount(), 0);
    ASSERT_TRUE(dialog->FormCloseQuery());
    EXPECT_EQ(GetPlan()->Einstellungen()->Bezeichnungen()->Count(), 20);

    // With labels: 20 rows; a replacement is written at its place, and the
    // reset copies each name into its replacement.
    auto again = tfPlanDialogs_::OpenEditing();
    // Column 0 holds the built-in name, column 1 its form such as "Plural", and column 2 the
    // replacement. Row numbers equal the positions in Bezeichnungen(), so row 2 is read back as
    // Strings(2); a sorted grid would break that link.
    QTableWidget* grid = again->BezeichnungenGrid();
    ASSERT_EQ(grid->rowCount(), 20);
    EXPECT_EQ(grid->item(5, 0)->text(), QStringLiteral("Räume"));
    EXPECT_EQ(grid->item(5, 1)->text(), QStringLiteral("Plural"));
    grid->item(2, 2)->setText(QStringLiteral("Lehrkraft"));
    ASSERT_TRUE(again->FormCloseQuery());
    EXPECT_EQ(GetPlan()->Einstellungen()->Bezeichnungen()->Strings(2), QStringLiteral("Lehrkraft"));
    // A third dialog is needed so that the reset starts from the stored "Lehrkraft". It is not
    // closed through OK, so only the grid is checked here, not the plan.
    auto third = tfPlanDialogs_::OpenEditing();
    third->ResetBezeichnungen();
    EXPECT_EQ(third->BezeichnungenGrid()->item(2, 2)->text(), QStringLiteral("Lehrer"));
    EXPECT_EQ(third->BezeichnungenGrid()->item(19, 2)->text(), QStringLiteral("Original Raum"));
}

TEST_F(tfPlanDialogs, SettingsRoundTripThroughTheirControls)
{
    // The period has to be valid even though this test is about other settings, because
    // FormCloseQuery checks the dates before it writes anything.
    B->Zeitraum(plantests::Datum(2025, 9, 1), plantests::Datum(2026, 7, 31));
    auto dialog = tfPlanDialogs_::OpenEditing();
    // Control() finds a control by the name of its setting and returns a general type. The
    // static_cast is not checked at run time, so the class named here has to match the control
    // that the dialog really uses.
    static_cast<QComboBox*>(dialog->Control(QStringLiteral("Terminfarbe")))->setCurrentIndex(3);
    // The day boxes start with Monday at index 0: index 6 is read back as Sunday and index 3 as
    // Thursday.
    static_cast<QComboBox*>(dialog->Control(QStringLiteral("Wochenstart")))->setCurrentIndex(6);
    static_cast<QComboBox*>(dialog->Control(QStringLiteral("Wochenende")))->setCurrentIndex(3);
    static_cast<QSpinBox*>(dialog->Control(QStringLiteral("PublishDaysScope")))->setValue(3);
    static_cast<QSpinBox*>(dialog->Control(QStringLiteral("MaxLKSchuelerAnzahl")))->setValue(24);
    static_cast<QCheckBox*>(dialog->Control(QStringLiteral("TeacherPrivacy")))->setChecked(true);
    ASSERT_TRUE(dialog->FormCloseQuery());
    const TZETEinstellungen* e = GetPlan()->Einstellungen();
    EXPECT_EQ(e->Terminfarbe(), 3);
    EXPECT_EQ(e->Wochenstart(), TZETDay::zetSunday);
    EXPECT_EQ(e->Wochenende(), TZETDay::zetThursday);
    EXPECT_EQ(e->PublishDaysScope(), 3);
    EXPECT_EQ(e->MaxLKSchuelerAnzahl(), 24);
    EXPECT_TRUE(e->TeacherPrivacy());
    // A second dialog tests the way back, from the stored day to the index. Reading the plan alone
    // would miss a shift made only while loading.
    auto again = tfPlanDialogs_::OpenEditing();
    EXPECT_EQ(static_cast<QComboBox*>(again->Control(QStringLiteral("Wochenstart")))->currentIndex(), 6);
    EXPECT_EQ(static_cast<QSpinBox*>(again->Control(QStringLiteral("MaxLKSchuelerAnzahl")))->value(), 24);
}

TEST_F(tfPlanDialogs, ClassTeacherListNamesFirstAndSecondClassTeachers)
{
    using namespace tfPlanDialogs_;
    TObjectLines lines;
    // An empty plan has to give an empty list and no error.
    FillKlassenlehrerListe(GetPlan(), lines);
    EXPECT_TRUE(lines.empty());
    TZETKlasse* k5a = B->Klasse(QStringLiteral("5a"));
    TZETKlasse* k6b = B->Klasse(QStringLiteral("6b"));
    TZETLehrer* mue = B->Lehrer(QStringLiteral("MUE"), QStringLiteral("Müller"));
    B->Lehrer(QStringLiteral("KRA"));
    TZETLehrer* sch = B->Lehrer(QStringLiteral("SCH"));
    // MUE is first teacher of 5a and second of 6b, which gives "5a, 6b(2)"; only the second place
    // gets the mark. KRA has neither and must not appear, so the list and later the grid have two
    // rows.
    k5a->SetLehrer1(mue);
    k6b->SetLehrer1(sch);
    k6b->SetLehrer2(mue);
    FillKlassenlehrerListe(GetPlan(), lines);
    EXPECT_EQ(Joined(Lines(lines)), Joined({QStringLiteral("MUE=5a, 6b(2)"), QStringLiteral("SCH=6b")}));

    std::unique_ptr<TKlassenlehrerDialog> dialog(TMarletForm::CreateForm<TKlassenlehrerDialog>());
    dialog->Fill();
    ASSERT_EQ(dialog->Grid()->model()->rowCount(), 2);
    EXPECT_EQ(dialog->Grid()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("in Klassen"));
    dialog->CopyToClipboard();
    // A heading and two teachers make three lines; a closing line break may add an empty one,
    // hence the "at least" below. The exact match on the heading also means that the lines end in
    // a plain "\n".
    const QStringList clip = QApplication::clipboard()->text().split(QLatin1Char('\n'));
    ASSERT_GE(clip.size(), 3);
    EXPECT_EQ(clip[0], QStringLiteral("Klassenlehrer\tin Klassen"));
    EXPECT_TRUE(clip[1].endsWith(QStringLiteral("\t5a, 6b(2)"))) << clip[1].toStdString();

    // "Exportieren..." hands the grid to the export module: a text file
    // with ";" between the values.
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("klassenlehrer.txt"));
    // Stands in for the save dialog: it picks the text format and a path, and returns true as if
    // the user had confirmed. It captures file by reference, so giving the variable a new path is
    // enough to redirect the next export.
    TExportModule::OnSaveDialog = [&](const QStringList&, int32_t& AIndex, QString& AFileName) {
        AIndex = int32_t(TExportFormat::efText);
        AFileName = file;
        return true;
    };
    // Does nothing on purpose, so that the export does not hand the written file to another
    // program during the test.
    TExportModule::OnOpenFile = [](const QString&) {};
    ASSERT_TRUE(dialog->ExportButton()->isEnabled());
    dialog->ExportButton()->click();
    // A file that cannot be written is told in a box; the dialog goes on.
    const QString written0 = file;
    const int boxes = int(Boxes.Texts.size());
    // The folder "fehlt" is not created, so the file cannot be opened for writing. The number of
    // boxes is compared with the one before the click, which keeps earlier messages out of the
    // result.
    file = dir.filePath(QStringLiteral("fehlt/klassenlehrer.txt"));
    dialog->ExportButton()->click();
    EXPECT_EQ(int(Boxes.Texts.size()), boxes + 1);
    file = written0;
    // The hooks are static and outlive the test, while the first one refers to the local file
    // variable, so both are removed before that variable goes out of scope.
    TExportModule::OnSaveDialog = nullptr;
    TExportModule::OnOpenFile = nullptr;
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(written.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("Klassenlehrer;in Klassen"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(";5a, 6b(2)"))) << text.toStdString();
}

TEST_F(tfPlanDialogs, ConferenceListsFilterBySubjectClassAndAvailability)
{
    using namespace tfPlanDialogs_;
    B->Zeitraum(plantests::Datum(2025, 9, 1), plantests::Datum(2026, 7, 31));
    TZETKlasse* k5a = B->Klasse(QStringLiteral("5a"));
    TZETKlasse* k5b = B->Klasse(QStringLiteral("5b"));
    TZETKlasse* k6c = B->Klasse(QStringLiteral("6c"));
    TZETLehrer* mue = B->Lehrer(QStringLiteral("MUE"));
    TZETLehrer* sch = B->Lehrer(QStringLiteral("SCH"));
    TZETLehrer* kra = B->Lehrer(QStringLiteral("KRA"));
    TZETLehrer* wag = B->Lehrer(QStringLiteral("WAG"));
    TZETFach* m = B->Fach(QStringLiteral("M"));
    TZETFach* mu = B->Fach(QStringLiteral("MU"));
    TZETFach* d = B->Fach(QStringLiteral("D"));
    // 5b is passed before 5a, yet the expected texts name 5a first, so the order within a line
    // does not depend on the order in which the classes were given.
    B->Veranstaltung(m, {k5b, k5a}, {mue});
    B->Veranstaltung(mu, {k6c}, {mue});
    B->Veranstaltung(d, {k5a}, {sch});
    B->Veranstaltung(m, {k6c}, {wag});
    // KRA teaches nothing but has music among its subjects; WAG is away.
    plantests::AddTo<TZETLehrerfach>(kra->Faecher())->SetFach(mu);
    // WAG teaches M and would match the filter, so only this flag keeps him out of the lists. The
    // same flag on 6c takes the class out of the class conference, but not out of the line of a
    // teacher who teaches it.
    wag->SetNichtVerfuegbar(true);
    k6c->SetNichtVerfuegbar(true);

    TObjectLines lines;
    // "M*" matches M and MU but not D, which leaves out SCH. MUE reaches 6c through MU, and KRA is
    // listed for the subject alone, with no classes behind the equals sign.
    FillFachkonferenz(GetPlan(), QStringLiteral("M*"), QStringLiteral("*"), nullptr, lines);
    EXPECT_EQ(Joined(Lines(lines)), Joined({QStringLiteral("MUE=5a, 5b, 6c"), QStringLiteral("KRA=")}));
    // The pattern ignores case, and without the star "m" no longer covers MU, so KRA drops out;
    // "5?" removes 6c. The same list is passed again, and the single line in it shows that each
    // call replaces the old content.
    FillFachkonferenz(GetPlan(), QStringLiteral("m"), QStringLiteral("5?"), nullptr, lines);
    EXPECT_EQ(Joined(Lines(lines)), Joined({QStringLiteral("MUE=5a, 5b")}));
    // Here the lines are classes and the texts are their teachers: 5a has MUE for M and SCH for D.
    FillKlassenkonferenz(GetPlan(), QStringLiteral("*"), QStringLiteral("*"), nullptr, lines);
    EXPECT_EQ(Joined(Lines(lines)), Joined({QStringLiteral("5a=MUE, SCH"), QStringLiteral("5b=MUE")}));

    // Clearing the subject box disables the refresh; the list stays.
    std::unique_ptr<TKonferenzlisteDialog> dialog(TMarletForm::CreateForm<TKonferenzlisteDialog>());
    dialog->Prepare();
    EXPECT_TRUE(dialog->FilterButton()->isEnabled());
    EXPECT_EQ(dialog->FachKonferenzliste().size(), 3u); // MUE, SCH, KRA with "*"
    dialog->FachBox()->setCurrentText(QString());
    EXPECT_FALSE(dialog->FilterButton()->isEnabled());
    EXPECT_EQ(dialog->FachKonferenzliste().size(), 3u);
    // ShownGrid() has to follow the tab, so switching to page 1 must turn it to the grid of
    // classes.
    dialog->Pages()->setCurrentIndex(1);
    EXPECT_EQ(dialog->ShownGrid(), dialog->KlassenGrid());
}

TEST_F(tfPlanDialogs, SituationAtAMomentListsWhatEachObjectDoes)
{
    using namespace tfPlanDialogs_;
    const plantests::TStandardSchule& S = B->Schule();
    // Gives the room row a value to show. The class row of the same lesson has to leave the
    // capacity empty.
    S.R101->SetKapazitaet(30);
    // Monday 15 September 2025 08:20: MathA, 5a with MUE in R101.
    struct TCase
    {
        TZeitpunktArt Art;
        QString Name;
        QString Kapazitaet;
    };
    for (const TCase& c : {TCase{TZeitpunktArt::zaRaeume, GetObjektAnzeigetext(S.R101, true), QStringLiteral("30")},
                           TCase{TZeitpunktArt::zaKlassen, GetObjektAnzeigetext(S.K5a, true), QString()}}) {
        const auto rows = GetZeitpunktZeilen(GetPlan(), c.Art, DatumUhr(2025, 9, 15, 8, 20));
        // Stops here if the count is wrong, since rows[0] below would otherwise read past the end
        // of an empty list.
        ASSERT_EQ(rows.size(), 1u) << int(c.Art);
        EXPECT_EQ(rows[0].Name, c.Name);
        EXPECT_FALSE(rows[0].Veranstaltung.isEmpty());
        EXPECT_EQ(rows[0].Kapazitaet, c.Kapazitaet);
    }
    // Sunday: nothing is happening.
    EXPECT_TRUE(GetZeitpunktZeilen(GetPlan(), TZeitpunktArt::zaKlassen, DatumUhr(2025, 9, 14, 8, 20)).empty());

    // Thursday 18 September 12:37 lies between rows 5 and 6: no row chosen,
    // the grid still lists the sports lesson that runs on (5a and 5b).
    std::unique_ptr<TZeitpunktDialog> dialog(TMarletForm::CreateForm<TZeitpunktDialog>());
    // The moment is set before Activate() so that the dialog opens on it and not on another time.
    dialog->SetDateTime(DatumUhr(2025, 9, 18, 12, 37));
    dialog->Activate();
    EXPECT_EQ(dialog->SlotBox()->currentIndex(), -1);
    EXPECT_EQ(dialog->Grid()->rowCount(), 1);
    EXPECT_FALSE(dialog->Grid()->isColumnHidden(6));
    // The same lesson now fills two rows because this tab lists classes, and 5a and 5b attend it
    // together. Column 6, shown on the tab the dialog opened with, is hidden here.
    dialog->Tabs()->setCurrentIndex(2);
    EXPECT_TRUE(dialog->Grid()->isColumnHidden(6));
    EXPECT_EQ(dialog->Grid()->rowCount(), 2);
    // Choosing a row sets the time to its start.
    dialog->SlotBox()->setCurrentIndex(1);
    // Index 1 is the second row of the time grid, which starts at 8:50; the old 12:37 must be
    // gone.
    EXPECT_EQ(dialog->TimeBox()->time(), QTime(8, 50));
}
