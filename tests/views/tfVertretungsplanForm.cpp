#include <gtest/gtest.h>

#include <optional>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QListWidget>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>

#include <array>
#include <memory>

#include "controls/MarletPanels.h"
#include "foundation/MarletContainers.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege_Eintrag.h"
#include "plan/uPlaneintraege_Suche.h"
#include "platform/Registry.h"
#include "tests/plan/PlanFixture.h"
#include "views/fVertretungsplanForm.h"
#include "views/uAenderungenDataSource.h"
#include "views/uOptions.h"

namespace tfVertretungsplanForm_ {

using plantests::Datum;
using plantests::DatumUhr;
using plantests::Uhr;

// The standard school, and on Monday 8 September 2025 beside its
// substitution (MathA 1st) and supervision substitution (the break after
// the 2nd): a room change of DeutschA in the 3rd row, a cancellation of
// MathB in the 4th, a message to 5a in the 5th and one for the whole day. "Now" is that
// Monday at 7:30.
struct fVertretungsplanForm : ::testing::Test
{
    void SetUp() override
    {
        platform::SetRegistryFolder(platform::RegistryScope::CurrentUser, Folder.filePath(QStringLiteral("reg")));
        GetPlan()->Clear();
        B = std::make_unique<plantests::TPlanBuilder>(GetPlan());
        S = &B->Schule();
        const double mo = Datum(2025, 9, 8);
        TZETTermin* deutschMo = B->Termin(S->DeutschA, TZETDay::zetMonday, Uhr(9, 55), Uhr(10, 40));
        TZETTermin* mathBMo = B->Termin(S->MathB, TZETDay::zetMonday, Uhr(10, 45), Uhr(11, 30));
        Raumwechsel = B->Raumaenderung(deutschMo, mo, S->R102);
        Ausfall = B->Entfall(mathBMo, mo);
        Nachricht = B->Mitteilung(mo + Uhr(11, 50), mo + Uhr(12, 35), QStringLiteral("Elterngespräche"), { S->K5a });
        Ganztags = B->Mitteilung(mo, mo + 1, QStringLiteral("Wandertag der 5a"), { S->K5a });
        TTesmarOptions* options = GetOptions();
        options->SetAbsenceInfos(true);
        options->SetAbsentList(TZETAbsentList::abNoAbsentList);
        options->SetSortStandInList(TZETSortStandInList::soDayTimeClass);
        options->SetNamePatternCell(QString());
        options->SetNextPage(false);
        options->SetStandInColors(true);
        options->SetStandInGradient(false);
        options->SetVertretungsplanTage(1);
    }
    void TearDown() override
    {
        delete Form;
        TTesmarOptions* options = GetOptions();
        if (FontBefore)
            options->SetStandInFont(*FontBefore);
        options->SetNeueAenderungAb(TZETNeueAenderungAb::ncToday);
        options->SetAbsentList(TZETAbsentList::abNoAbsentList);
        options->SetSortStandInList(TZETSortStandInList::soDayTimeClass);
        options->SetNextPage(false);
        options->SetVertretungsplanTage(1);
        B.reset();
        GetPlan()->Clear();
        platform::SetRegistryFolder(platform::RegistryScope::CurrentUser, QString());
    }
    TVertretungsplanForm* Show(double AStart, double AFinish, QSize ASize = QSize(900, 600))
    {
        Form = TMarletForm::CreateForm<TVertretungsplanForm>(nullptr);
        Form->resize(ASize);
        Form->SetSpan(AStart, AFinish);
        Form->show();
        Form->UpdateContent();
        QApplication::processEvents();
        return Form;
    }
    // The substitution font at APoints for this test (a hall screen's size).
    void UseStandInFontSize(int32_t APoints)
    {
        platform::TFont font = GetOptions()->StandInFont();
        if (!FontBefore)
            FontBefore = font;
        font.Size = APoints;
        GetOptions()->SetStandInFont(font);
    }
    QString Cell(int32_t ARow, TAenderungenSpalte AColumn) const
    {
        return Form->DataSource()->index(ARow, int(AColumn)).data().toString();
    }

    QTemporaryDir Folder;
    plantests::TDeutscheSprache Deutsch;
    platform::ScopedClock Uhrzeit { DatumUhr(2025, 9, 8, 7, 30) };
    std::unique_ptr<plantests::TPlanBuilder> B;
    const plantests::TStandardSchule* S = nullptr;
    TZETRaumaenderung* Raumwechsel = nullptr;
    TZETVertretung* Ausfall = nullptr;
    TZETMitteilung* Nachricht = nullptr;
    TZETMitteilung* Ganztags = nullptr;
    TVertretungsplanForm* Form = nullptr;
    std::optional<platform::TFont> FontBefore;
};

} // namespace tfVertretungsplanForm_

using namespace tfVertretungsplanForm_;

TEST_F(fVertretungsplanForm, RowsOfTheDayAreTheDaysChangesWithTheirTexts)
{
    const double mo = Datum(2025, 9, 8);
    Show(mo, mo + 1);
    // By date and time; the message for the whole day is no row (it goes
    // to the footer). The supervision in the break gets the row after it,
    // with the blank that keeps its cell apart. The fixture gives each
    // change its lesson's subject as new subject, and the appointments have
    // no teachers of their own: so "+M (M)" for a substitution, the room
    // change's "D" followed by its new "+D", and no teachers but the new.
    struct TRow
    {
        const TZETAenderung* Change;
        const char* Pos;
        const char* Zeit;
        const char* Art;
        const char* Klasse;
        const char* Lehrer;
        const char* Fach;
        const char* Raum;
    };
    const TRow rows[] = {
        { S->Vertretung, "1", "08:00", "Vertreten", "5a", "+SCH", "+M (M)", "R101" },
        { S->AufsichtsVertretung, "3 ", "09:35", "HOF - Aufsicht", "Aufsicht", "+KRA (SCH)", "", "" },
        { Raumwechsel, "3", "09:55", "Raumänderung", "5a", "", "D+D", "+R102 (R101)" },
        { Ausfall, "4", "10:45", "Keine Vertretung", "5b", "", "+M (M)", "R102" },
        { Nachricht, "5", "11:50", "Mitteilung", "5a", "", "", "" },
    };
    ASSERT_EQ(Form->DataSource()->rowCount(), int(std::size(rows)));
    for (int32_t i = 0; i < int32_t(std::size(rows)); ++i) {
        SCOPED_TRACE(i);
        const TRow& r = rows[i];
        EXPECT_EQ(Form->DataSource()->Eintrag(i)->Aenderung(), r.Change);
        EXPECT_EQ(Cell(i, TAenderungenSpalte::Datum), QStringLiteral("08.09.2025"));
        EXPECT_EQ(Cell(i, TAenderungenSpalte::Tag), QStringLiteral("Mo."));
        EXPECT_EQ(Cell(i, TAenderungenSpalte::Pos), QString::fromUtf8(r.Pos));
        EXPECT_EQ(Cell(i, TAenderungenSpalte::Zeit), QString::fromUtf8(r.Zeit));
        EXPECT_EQ(Cell(i, TAenderungenSpalte::Art), QString::fromUtf8(r.Art));
        EXPECT_EQ(Cell(i, TAenderungenSpalte::Klasse), QString::fromUtf8(r.Klasse));
        EXPECT_EQ(Cell(i, TAenderungenSpalte::Lehrer), QString::fromUtf8(r.Lehrer));
        EXPECT_EQ(Cell(i, TAenderungenSpalte::Fach), QString::fromUtf8(r.Fach));
        EXPECT_EQ(Cell(i, TAenderungenSpalte::Raum), QString::fromUtf8(r.Raum));
    }
    EXPECT_EQ(Cell(4, TAenderungenSpalte::Mitteilung), QStringLiteral("Elterngespräche"));
    EXPECT_EQ(Cell(0, TAenderungenSpalte::Mitteilung), QString());
    EXPECT_EQ(Form->DataSource()->index(0, 12).data().toString(), QString());

    // Date and weekday merge over the whole day; the supervision keeps its
    // own slot cell beside the room change's.
    QTableView* grid = Form->AenderungenGrid();
    EXPECT_EQ(grid->rowSpan(0, int(TAenderungenSpalte::Datum)), 5);
    EXPECT_EQ(grid->rowSpan(0, int(TAenderungenSpalte::Tag)), 5);
    EXPECT_EQ(grid->rowSpan(2, int(TAenderungenSpalte::Pos)), 1);
    EXPECT_EQ(grid->rowSpan(3, int(TAenderungenSpalte::Pos)), 1);
    EXPECT_EQ(grid->rowSpan(0, int(TAenderungenSpalte::Klasse)), 1);
    EXPECT_TRUE(grid->isVisible());
    EXPECT_TRUE(grid->isColumnHidden(int(TAenderungenSpalte::Information)));
    EXPECT_FALSE(grid->isColumnHidden(int(TAenderungenSpalte::Art)));

    // By day, class and time: the three rows of 5a come together and their
    // class cell merges; "Art" and "Raum" never merge.
    GetOptions()->SetSortStandInList(TZETSortStandInList::soDayClassTime);
    Form->UpdateContent();
    ASSERT_EQ(Form->DataSource()->rowCount(), 5);
    // The supervision has no class, so its empty class text sorts first.
    const TZETAenderung* order[] = { S->AufsichtsVertretung, S->Vertretung, Raumwechsel, Nachricht, Ausfall };
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(Form->DataSource()->Eintrag(i)->Aenderung(), order[i]) << i;
    EXPECT_EQ(grid->rowSpan(1, int(TAenderungenSpalte::Klasse)), 3);
    EXPECT_EQ(grid->rowSpan(4, int(TAenderungenSpalte::Klasse)), 1);
    EXPECT_EQ(grid->rowSpan(1, int(TAenderungenSpalte::Art)), 1);
    EXPECT_EQ(grid->rowSpan(1, int(TAenderungenSpalte::Raum)), 1);

    // Clear detaches the rows.
    Form->Clear();
    EXPECT_EQ(Form->DataSource()->rowCount(), 0);
    EXPECT_EQ(Form->AenderungenListe()->Count(), 0);
}

TEST_F(fVertretungsplanForm, AnEmptySpanShowsItsTextAndNoListOrFooter)
{
    GetOptions()->SetAbsentList(TZETAbsentList::abAbsentTeachers);
    // A Saturday: nothing happens and nobody is away.
    const double sa = Datum(2025, 9, 13);
    Show(sa, sa + 1);
    EXPECT_EQ(Form->DataSource()->rowCount(), 0);
    EXPECT_FALSE(Form->AenderungenGrid()->isVisible());
    EXPECT_TRUE(Form->ClientPanel()->isVisible());
    EXPECT_EQ(Form->ClientPanel()->Caption(), QStringLiteral("<Keine Daten anzuzeigen>"));
    EXPECT_FALSE(Form->MissingGrid()->isVisible());
    EXPECT_FALSE(Form->FooterPanel()->isVisible());
    EXPECT_EQ(Form->MessageText(), QString());
    EXPECT_TRUE(Form->HeaderPanel()->Caption().startsWith(QStringLiteral("Sa. 13. ")));
}

TEST_F(fVertretungsplanForm, FooterAndAbsentListShowTheDaysAbsencesAndMessages)
{
    GetOptions()->SetAbsentList(TZETAbsentList::abAbsentClasses);
    const double mo = Datum(2025, 9, 8);
    Show(mo, mo + 1);
    // Messages first, then the absences.
    EXPECT_TRUE(Form->FooterPanel()->isVisible());
    EXPECT_TRUE(Form->MessageText().contains(QStringLiteral("Wandertag der 5a"))) << Form->MessageText().toStdString();
    EXPECT_TRUE(Form->MessageText().contains(QStringLiteral("abwesend")));
    EXPECT_TRUE(Form->MessageText().contains(QStringLiteral("MUE")));
    EXPECT_EQ(Form->FooterPanel()->height(), GetOptions()->StandInMessageHeight());
    // A screen reader reads the painted footer by its accessible name.
    EXPECT_EQ(Form->MessagePaintBox()->accessibleName(), Form->MessageText());
    // The classes of the rows, in plan order.
    ASSERT_TRUE(Form->MissingGrid()->isVisible());
    ASSERT_EQ(Form->MissingGrid()->count(), 2);
    EXPECT_EQ(Form->MissingGrid()->item(0)->text(), QStringLiteral("5a"));
    EXPECT_EQ(Form->MissingGrid()->item(1)->text(), QStringLiteral("5b"));

    GetOptions()->SetAbsenceInfos(false);
    GetOptions()->SetAbsentList(TZETAbsentList::abNoAbsentList);
    Form->UpdateContent();
    EXPECT_FALSE(Form->FooterPanel()->isVisible());
    EXPECT_EQ(Form->MessagePaintBox()->accessibleName(), QString());
    EXPECT_FALSE(Form->MissingGrid()->isVisible());
}

TEST_F(fVertretungsplanForm, TheFooterFitsItsTextInALargeFont)
{
    // A hall screen's large font in the footer's 42 pixels: the text is
    // drawn smaller, so that no line runs out at the bottom.
    UseStandInFontSize(36);
    const double mo = Datum(2025, 9, 8);
    Show(mo, mo + 1);
    QWidget* box = Form->FooterPanel()->findChild<QWidget*>(QStringLiteral("MessagePaintBox"));
    const QImage picture = box ? box->grab().toImage().convertToFormat(QImage::Format_RGB32) : QImage();
    ASSERT_TRUE(Form->FooterPanel()->isVisible());
    ASSERT_FALSE(picture.isNull());
    const QRgb back = picture.pixel(picture.width() - 4, picture.height() / 2);
    // Text pixels (not the background) in the box's first rows, none in its
    // lowest rows inside the frame.
    auto textIn = [&](int AFromY, int AToY) {
        for (int y = AFromY; y <= AToY; ++y)
            for (int x = 3; x < picture.width() - 3; ++x)
                if (picture.pixel(x, y) != back)
                    return true;
        return false;
    };
    EXPECT_TRUE(textIn(3, picture.height() / 2));
    EXPECT_FALSE(textIn(picture.height() - 4, picture.height() - 3));
}

TEST_F(fVertretungsplanForm, ALargeFontOnANarrowGridKeepsEveryColumnInside)
{
    UseStandInFontSize(36);
    const double mo = Datum(2025, 9, 8);
    Show(mo, mo + 1, QSize(640, 500));
    const QTableView* grid = Form->AenderungenGrid();
    int sum = 0;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (!grid->isColumnHidden(c))
            sum += grid->columnWidth(c);
    EXPECT_LE(sum, grid->viewport()->width());
    EXPECT_LT(grid->font().pointSizeF(), 36.0);
}

TEST_F(fVertretungsplanForm, HeaderNamesTodayAndTomorrow)
{
    const double mo = Datum(2025, 9, 8);
    Show(mo, mo + 1);
    EXPECT_TRUE(Form->HeaderPanel()->Caption().startsWith(QStringLiteral("Heute Mo. 8. ")))
        << Form->HeaderPanel()->Caption().toStdString();
    Form->SetSpan(mo + 1, mo + 2);
    Form->UpdateContent();
    EXPECT_TRUE(Form->HeaderPanel()->Caption().startsWith(QStringLiteral("Morgen Di. 9. ")));
    Form->SetSpan(mo + 2, mo + 3);
    Form->UpdateContent();
    EXPECT_TRUE(Form->HeaderPanel()->Caption().startsWith(QStringLiteral("Mi. 10. ")));
    // Several days: first and last shown day.
    GetOptions()->SetVertretungsplanTage(3);
    Form->SetSpan(mo, mo + 3);
    Form->UpdateContent();
    EXPECT_TRUE(Form->HeaderPanel()->Caption().startsWith(QStringLiteral("Mo. 8. ")));
    EXPECT_TRUE(Form->HeaderPanel()->Caption().contains(QStringLiteral(" - Mi. 10. ")));
}

TEST_F(fVertretungsplanForm, PagingStepsByPageOrRowAndWrapsToTheTop)
{
    const double mo = Datum(2025, 9, 8);
    // The whole week: a few more rows than a low grid shows.
    Show(mo, mo + 5, QSize(900, 170));
    const int32_t rows = Form->DataSource()->rowCount();
    ASSERT_GE(rows, 6);
    const int32_t visible = Form->VisibleRowCount();
    ASSERT_LT(visible, rows);
    EXPECT_EQ(Form->TopRow(), 0);

    // One row at a time, then back to the top once the last row shows.
    GetOptions()->SetNextPage(false);
    Form->NextPage();
    EXPECT_EQ(Form->TopRow(), 1);
    for (int32_t i = 0; i < rows && Form->TopRow() != 0; ++i)
        Form->NextPage();
    EXPECT_EQ(Form->TopRow(), 0);

    // A whole page at a time.
    GetOptions()->SetNextPage(true);
    const int32_t page = Form->VisibleRowCount();
    Form->NextPage();
    EXPECT_EQ(Form->TopRow(), page);

    // Rows that all fit: every step stays at the top.
    Form->resize(900, 1000);
    QApplication::processEvents();
    Form->NextPage();
    EXPECT_EQ(Form->TopRow(), 0);
    Form->NextPage();
    EXPECT_EQ(Form->TopRow(), 0);
}

TEST_F(fVertretungsplanForm, CellsTakeTheColourOfTheirChange)
{
    TMarletIntegerArray* colors = GetOptions()->SchedulerColors();
    ASSERT_GE(colors->Count(), 47);
    const int32_t saved[] = { colors->GetValue(1), colors->GetValue(3), colors->GetValue(6), colors->GetValue(9),
                              colors->GetValue(46) };
    colors->SetValue(1, int32_t(clNone));
    colors->SetValue(3, 0x0000FF);  // new: red
    colors->SetValue(6, 0x00FF00);  // message: green
    colors->SetValue(9, 0xFF0000);  // supervision: blue
    colors->SetValue(46, 0x00FFFF); // room change: yellow
    // Changes of the last 15 minutes are new: only the message, touched at
    // 9:00, while the others date from the plan's making.
    const platform::ScopedClock later(DatumUhr(2025, 9, 8, 9, 0));
    Nachricht->SetMitteilung(QStringLiteral("Elterngespräche, Raum 2"));
    GetOptions()->SetNeueAenderungAb(TZETNeueAenderungAb::nc15min);
    const double mo = Datum(2025, 9, 8);
    Show(mo, mo + 1);

    struct TCase
    {
        int32_t Row;
        TAenderungenSpalte Column;
        bool StandInColors;
        TColor Expected;
    };
    const TCase cases[] = {
        { 2, TAenderungenSpalte::Zeit, true, clWhite },   // leading columns: default (unset: white)
        { 2, TAenderungenSpalte::Art, true, 0x00FFFF },   // room change
        { 1, TAenderungenSpalte::Art, true, 0xFF0000 },   // supervision
        { 0, TAenderungenSpalte::Art, true, clWhite },    // plain substitution
        { 1, TAenderungenSpalte::Lehrer, true, 0xFF0000 },
        { 1, TAenderungenSpalte::Lehrer, false, clWhite },
        { 4, TAenderungenSpalte::Klasse, true, 0x00FF00 }, // message
        { 2, TAenderungenSpalte::Raum, true, clWhite },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Row * 100 + int(c.Column));
        EXPECT_EQ(AenderungenZellfarbe(Form->DataSource()->Eintrag(c.Row), int32_t(c.Column), c.StandInColors),
                  c.Expected);
    }
    EXPECT_EQ(AenderungenZellfarbe(Form->DataSource()->Eintrag(4), int32_t(TAenderungenSpalte::Art), true),
              TColor(0x0000FF));

    // On the screen: the centre of the room change's "Art" cell is yellow.
    QTableView* grid = Form->AenderungenGrid();
    const QRect cell = grid->visualRect(Form->DataSource()->index(2, int(TAenderungenSpalte::Art)));
    const QImage image = grid->viewport()->grab().toImage();
    const QColor probe = image.pixelColor(cell.left() + 3, cell.bottom() - 3);
    EXPECT_EQ(probe, QColor(255, 255, 0)) << probe.name().toStdString();

    for (int32_t i = 0; i < 5; ++i)
        colors->SetValue(std::array<int32_t, 5> { 1, 3, 6, 9, 46 }[size_t(i)], saved[i]);
}

TEST_F(fVertretungsplanForm, ColumnLayoutIsKeptInTheRegistry)
{
    const double mo = Datum(2025, 9, 8);
    Show(mo, mo + 1);
    QHeaderView* header = Form->AenderungenGrid()->horizontalHeader();
    // The user moves "Raum" to the front.
    header->moveSection(header->visualIndex(int(TAenderungenSpalte::Raum)), 0);
    delete Form;
    Form = nullptr;
    platform::Registry registry(platform::RegistryScope::CurrentUser, true);
    ASSERT_TRUE(registry.OpenKey(TVertretungsplanForm::LayoutKey + QStringLiteral("\\VertretungsplanForm"), false));
    EXPECT_TRUE(registry.ReadBinary(QStringLiteral("AenderungenGridView")).has_value());

    Show(mo, mo + 1);
    EXPECT_EQ(Form->AenderungenGrid()->horizontalHeader()->visualIndex(int(TAenderungenSpalte::Raum)), 0);
}
