#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSet>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege_Eintrag.h"
#include "platform/Registry.h"
#include "tests/plan/PlanFixture.h"
#include "views/fOndoMainView.h"
#include "views/fOndoRaumplanView.h"
#include "views/uOptions.h"

namespace tfOndoRaumplanView_ {

using plantests::Datum;
using plantests::DatumUhr;
using plantests::Uhr;

// The standard school, its appointments with their lessons' teachers (the
// plan fixture leaves them to the lessons); "now" is Wednesday 10 September
// 2025 at 10:00, during MathA's double lesson (08:50-10:40) of 5a.
struct fOndoRaumplanView : ::testing::Test
{
    void SetUp() override
    {
        platform::SetRegistryFolder(platform::RegistryScope::CurrentUser, Folder.filePath(QStringLiteral("reg")));
        GetPlan()->Clear();
        B = std::make_unique<plantests::TPlanBuilder>(GetPlan());
        S = &B->Schule();
        for (TZETTermin* t : { S->MathAMo, S->MathAMi, S->DeutschADi, S->SportABDo, S->MathBFr })
            for (int32_t i = 0; i < t->Veranstaltung()->Lehrer()->Count(); ++i)
                t->Lehrer()->Add(t->Veranstaltung()->Lehrer()->GetItem(i));
        TOndoMainViewForm::Host().SelectedLink = [this] { return Link; };
        TTesmarOptions* options = GetOptions();
        options->SetLayoutListeSpalten(1);
        options->SetJetztWeiterschalten(true);
        options->SetJetztSeitenIntervall(10);
    }
    void TearDown() override
    {
        delete Screen;
        TOndoMainViewForm::Host() = TOndoMainViewForm::THost();
        GetOptions()->SetLayoutListeSpalten(1);
        GetOptions()->SetJetztSeitenIntervall(10);
        B.reset();
        GetPlan()->Clear();
        platform::SetRegistryFolder(platform::RegistryScope::CurrentUser, QString());
    }
    TOndoRaumplanViewForm* Show(const QString& ALink, QSize ASize = QSize(1280, 720))
    {
        Link = ALink;
        Screen = TMarletForm::CreateForm<TOndoRaumplanViewForm>(nullptr);
        Screen->resize(ASize);
        Screen->show();
        QApplication::processEvents();
        Screen->UpdateContent(nullptr);
        return Screen;
    }
    // The rows of a list as "object: class subject from-to room teacher".
    static QStringList Rows(const TGridDataSource* ASource)
    {
        QStringList rows;
        for (int r = 0; r < ASource->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < 6; ++c)
                cells << ASource->index(r, c).data().toString();
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }

    QTemporaryDir Folder;
    plantests::TDeutscheSprache Deutsch;
    std::unique_ptr<platform::ScopedClock> Uhrzeit
        = std::make_unique<platform::ScopedClock>(DatumUhr(2025, 9, 10, 10, 0));
    std::unique_ptr<plantests::TPlanBuilder> B;
    const plantests::TStandardSchule* S = nullptr;
    QString Link;
    TOndoRaumplanViewForm* Screen = nullptr;
};

} // namespace tfOndoRaumplanView_

using namespace tfOndoRaumplanView_;

TEST_F(fOndoRaumplanView, EachObjectShowsWhatItDoesNowOrNextToday)
{
    // Classes: 5a is in its double lesson; 5b's next is the additional
    // lesson of the 4th row.
    Show(QStringLiteral("Klassen jetzt"));
    EXPECT_EQ(Rows(Screen->DataSource1()),
              QStringList({ QStringLiteral("5a|M|08:50|10:40|R101|MUE"), QStringLiteral("5b|D|10:45|11:30|R102|SCH") }));
    // Rooms: R101 has the double lesson, R102 the additional lesson; the gym
    // has nothing left today and gives no row.
    Link = QStringLiteral("Räume jetzt");
    Screen->UpdateContent(nullptr);
    const QStringList rooms = Rows(Screen->DataSource1());
    ASSERT_EQ(rooms.size(), 2);
    EXPECT_TRUE(rooms[0].startsWith(QStringLiteral("5a|M|08:50|10:40|R101|"))) << qPrintable(rooms[0]);
    EXPECT_TRUE(rooms[1].startsWith(QStringLiteral("5b|D|10:45|11:30|R102|"))) << qPrintable(rooms[1]);
    // Outside the three links nothing is listed.
    Link = QStringLiteral("Stundenplan");
    Screen->UpdateContent(nullptr);
    EXPECT_EQ(Screen->DataSource1()->rowCount(), 0);
    EXPECT_EQ(Screen->DataSource2()->rowCount(), 0);
}

TEST_F(fOndoRaumplanView, TheListsFollowTheClock)
{
    // Teachers at 10:00: MUE in MathA; at 12:00 MUE has nothing left on
    // Wednesday.
    Show(QStringLiteral("Lehrer jetzt"));
    const QStringList before = Rows(Screen->DataSource1());
    ASSERT_FALSE(before.isEmpty());
    EXPECT_TRUE(before.contains(QStringLiteral("5a|M|08:50|10:40|R101|MUE"))) << qPrintable(before.join(QLatin1Char('/')));
    Uhrzeit.reset();
    Uhrzeit = std::make_unique<platform::ScopedClock>(DatumUhr(2025, 9, 10, 12, 0));
    Screen->UpdateContent(nullptr);
    for (const QString& row : Rows(Screen->DataSource1()))
        EXPECT_FALSE(row.endsWith(QStringLiteral("|MUE"))) << qPrintable(row);
}

TEST_F(fOndoRaumplanView, ParallelEntriesAtTheNextStartAllShow)
{
    // Two lessons of 5a start at 10:45: both are its rows; the one at 11:50
    // is not.
    TZETVeranstaltung* sport = B->Veranstaltung(S->SP, { S->K5a }, { S->KRA }, { S->TH });
    B->Termin(sport, TZETDay::zetWednesday, Uhr(10, 45), Uhr(11, 30))->Lehrer()->Add(S->KRA);
    TZETVeranstaltung* deutsch = B->Veranstaltung(S->D, { S->K5a }, { S->SCH }, { S->R102 });
    B->Termin(deutsch, TZETDay::zetWednesday, Uhr(10, 45), Uhr(11, 30))->Lehrer()->Add(S->SCH);
    TZETVeranstaltung* later = B->Veranstaltung(S->M, { S->K5a }, { S->MUE }, { S->R101 });
    B->Termin(later, TZETDay::zetWednesday, Uhr(11, 50), Uhr(12, 35));
    Uhrzeit.reset();
    Uhrzeit = std::make_unique<platform::ScopedClock>(DatumUhr(2025, 9, 10, 10, 41));
    Show(QStringLiteral("Klassen jetzt"));
    QStringList rows = Rows(Screen->DataSource1());
    ASSERT_GE(rows.size(), 2);
    rows = rows.filter(QRegularExpression(QStringLiteral("^5a\\|")));
    rows.sort();
    EXPECT_EQ(rows, QStringList({ QStringLiteral("5a|D|10:45|11:30|R102|SCH"), QStringLiteral("5a|SP|10:45|11:30|TH|KRA") }));
}

TEST_F(fOndoRaumplanView, RebuildsPageThroughAllRowsAndStartAgain)
{
    // Enough classes for three pages of a low list.
    for (int i = 0; i < 12; ++i) {
        TZETKlasse* k = B->Klasse(QStringLiteral("6%1").arg(QChar(u'a' + i)));
        TZETVeranstaltung* v = B->Veranstaltung(S->M, { k }, { S->KRA }, { S->R101 });
        B->Termin(v, TZETDay::zetWednesday, Uhr(11, 50), Uhr(12, 35));
    }
    Show(QStringLiteral("Klassen jetzt"), QSize(800, 200));
    const int32_t rows = Screen->RowsPerPage();
    ASSERT_GE(rows, 1);
    const int32_t total = Screen->CombinedCount();
    ASSERT_EQ(total, 14);
    ASSERT_LT(rows, total);
    // One list: page after page, no row skipped, then the first page again.
    QStringList seen = Rows(Screen->DataSource1());
    EXPECT_EQ(seen.size(), rows);
    for (int page = 1; page * rows < total; ++page) {
        Screen->UpdateContent(nullptr);
        seen += Rows(Screen->DataSource1());
    }
    EXPECT_EQ(seen.size(), total);
    EXPECT_EQ(QSet<QString>(seen.begin(), seen.end()).size(), total);
    Screen->UpdateContent(nullptr);
    EXPECT_EQ(Rows(Screen->DataSource1()), seen.mid(0, rows));

    // Two lists: the second takes the page's following rows.
    GetOptions()->SetLayoutListeSpalten(2);
    delete Screen;
    Show(QStringLiteral("Klassen jetzt"), QSize(800, 200));
    EXPECT_TRUE(Screen->PlanGrid2()->isVisible());
    EXPECT_EQ(Screen->DataSource1()->rowCount(), Screen->RowsPerPage());
    EXPECT_EQ(Rows(Screen->DataSource2()).value(0), seen.value(Screen->RowsPerPage()));
    Screen->UpdateContent(nullptr);
    const int32_t next = 2 * Screen->RowsPerPage() < total ? 2 * Screen->RowsPerPage() : 0;
    EXPECT_EQ(Rows(Screen->DataSource1()).value(0), seen.value(next));
}

TEST_F(fOndoRaumplanView, TheTimerTurnsAPageOnceEveryInterval)
{
    Show(QStringLiteral("Klassen jetzt"));
    // Ten minutes a page, in the bar's 500 steps.
    ASSERT_TRUE(Screen->PageTimer()->isActive());
    EXPECT_EQ(int64_t(Screen->PageTimer()->interval()) * TOndoRaumplanViewForm::ProgressMax, 10 * 60000);
    EXPECT_TRUE(Screen->ProgressbarPanel()->isVisible());
    Screen->PageTimer()->stop();
    const int32_t page = Screen->SelPageIndex();
    for (int i = 0; i < TOndoRaumplanViewForm::ProgressMax; ++i)
        Screen->Timer();
    EXPECT_EQ(Screen->SelPageIndex(), page);
    Screen->Timer();
    EXPECT_EQ(Screen->ProgressBar()->value(), 0);
    EXPECT_EQ(Screen->SelPageIndex(), 1); // all rows on one page: the first again

    // No interval: no timer and no bar, pages still turn on a rebuild.
    GetOptions()->SetJetztSeitenIntervall(0);
    Screen->UpdateContent(nullptr);
    EXPECT_FALSE(Screen->PageTimer()->isActive());
    EXPECT_FALSE(Screen->ProgressbarPanel()->isVisible());
}
