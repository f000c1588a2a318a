// The single plans of the fixture school: the plates, blockings and
// supervision labels of a class and teacher week as a dump against tables
// worked out by hand, the page cuts and follow-up reports, and printed PDFs
// read back with poppler.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "plan/uPlaneintraege_Zeit.h"
#include "printing/MarletDxReportGrid.h"
#include "printing/MarletDxReportTable.h"
#include "printing/uPlanReportLink.h"
#include "tests/plan/PlanFixture.h"
#include "tests/printing/PrintingSchuleSupport.h"
#include "tests/printing/PrintingTestSupport.h"

namespace tuEinzelplanReportLink_ {

using plantests::Datum;

// The protected build step opened for the tests.
template <class TLink>
class TOpen : public TLink
{
public:
    using TLink::AddReportObjects;
};

// Every plate of a grid: "c<col> r<row> l<length>" and its labels as
// "line=text", plate lines as "line=~".
QStringList Dump(const TMarletDxReportGrid* AGrid)
{
    QStringList out;
    const TMarletDxReportGridCells* cells = AGrid->Cells();
    for (int i = 0; i < cells->PlateCount(); ++i) {
        const TMarletDxReportGridPlate* p = cells->GetPlate(i);
        QStringList parts{QStringLiteral("c%1 r%2 l%3").arg(p->Col()).arg(p->Row()).arg(p->Length())};
        for (int k = 0; k < p->LineCount(); ++k)
            parts << QStringLiteral("%1=~").arg(p->GetLine(k)->Line());
        for (int k = 0; k < p->LabelCount(); ++k)
            parts << QStringLiteral("%1=%2").arg(p->GetLabel(k)->Line()).arg(p->GetLabel(k)->Text());
        out << parts.join(QStringLiteral(" "));
    }
    return out;
}

QStringList Labels(const TMarletDxReportGrid* AGrid)
{
    QStringList out;
    for (int i = 0; i < AGrid->Cells()->LabelCount(); ++i) {
        const TMarletDxReportGridLabel* l = AGrid->Cells()->GetLabel(i);
        out << QStringLiteral("c%1 r%2 %3").arg(l->Col()).arg(l->Row()).arg(l->Text());
    }
    return out;
}

QStringList DayHeadings(const TMarletDxReportGrid* AGrid)
{
    QStringList out;
    const TMarletDxReportGridColHeader* h = AGrid->GetColHeader(0);
    for (int i = 0; i < h->PlateCount(); ++i)
        out << h->GetPlate(i)->Text();
    return out;
}

struct EinzelplanLink : plantests::TPlanFixture
{
    const plantests::TStandardSchule& S = B.Schule();

    // The appointments take their lesson's teachers, as the teachers'
    // plans find them there.
    void SetUp() override
    {
        printing_test::TermineMitLehrern(S);
    }

    // Subject on line 0, teacher on line 1, room on line 2, short names; a
    // week of the school from AVon to ABis with its changes.
    template <class TLink>
    void Prepare(TLink& ALink, TZETPlanAuswahl& AAuswahl, double AVon, double ABis)
    {
        ALink.SetComponent(&AAuswahl);
        ALink.SetScreenCanvas(printing_test::FakeMetrics());
        ALink.SetVon(AVon);
        ALink.SetBis(ABis);
        ALink.SetVertretungsplaninfos(true);
        ALink.SetSeitenumbruch(true);
        TZETPlanTermininhalte* inhalte = ALink.Termin()->Inhalte();
        inhalte->Fach()->SetSichtbar(true);
        inhalte->Fach()->SetZeile(0);
        inhalte->Lehrer()->SetSichtbar(true);
        inhalte->Lehrer()->SetZeile(1);
        inhalte->Raum()->SetSichtbar(true);
        inhalte->Raum()->SetZeile(2);
    }
    // Both classes, Monday to Friday, subjects only.
    template <class TLink>
    void PrepareGesamtplan(TLink& ALink, TZETPlanAuswahl& AAuswahl, double AVon, double ABis)
    {
        AAuswahl.Add(S.K5a);
        AAuswahl.Add(S.K5b);
        Prepare(ALink, AAuswahl, AVon, ABis);
        ALink.Tagesachse()->SetLetzterTag(TMarletDayOfWeek::Friday);
        ALink.Termin()->Inhalte()->Lehrer()->SetSichtbar(false);
        ALink.Termin()->Inhalte()->Raum()->SetSichtbar(false);
    }
    static TMarletDxReportGrid* Grid(const TMarletDxReportLink& ALink, int AIndex)
    {
        return dynamic_cast<TMarletDxReportGrid*>(ALink.GetObject(AIndex));
    }
};

TEST_F(EinzelplanLink, RegistryPicksTheLinkOfTheSelectionClass)
{
    struct Case
    {
        const char* Selection;
        const char* Link;
    };
    const Case cases[] = {
        {"TZETKlassenEinzelplanAuswahl", "TZETKlassenEinzelplanReportLink"},
        {"TZETLehrerEinzelplanAuswahl", "TZETLehrerEinzelplanReportLink"},
        {"TZETRaumEinzelplanAuswahl", "TZETRaumEinzelplanReportLink"},
        {"TZETFachEinzelplanAuswahl", "TZETFachEinzelplanReportLink"},
        {"TZETSchuelerEinzelplanAuswahl", "TZETSchuelerEinzelplanReportLink"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Selection);
        std::unique_ptr<TMarletDxReportLinkSelection> auswahl = CreateSelection(QString::fromLatin1(c.Selection));
        ASSERT_TRUE(auswahl);
        const TZETReportLinkRegistration* r = FindReportLinkRegistration(auswahl->ClassInfo());
        ASSERT_NE(r, nullptr);
        EXPECT_STREQ(r->LinkClass, c.Link);
        std::unique_ptr<TMarletDxReportLink> link = CreateReportLink(auswahl.get());
        ASSERT_TRUE(link);
        EXPECT_EQ(link->Component(), auswahl.get());
    }
    EXPECT_TRUE(dynamic_cast<TZETLehrerEinzelplanReportLink*>(
        CreateReportLink(CreateSelection(QStringLiteral("TZETLehrerEinzelplanAuswahl")).get()).get()));
    // No selection of an unknown class; the supervision plan is registered
    // for the base class and found for its own selection by the ancestor rule.
    EXPECT_FALSE(CreateSelection(QStringLiteral("TZETUnbekannteAuswahl")));
    EXPECT_STREQ(FindReportLinkRegistration(TZETAufsichtsPlanAuswahl::StaticClassInfo())->LinkClass,
                 "TZETAufsichtsplanReportLink");
    EXPECT_EQ(FindReportLinkRegistration(TMarletDxReportLinkSelection::StaticClassInfo()), nullptr);

    // The ancestor rule: the last link registered for an ancestor class.
    RegisterReportLink({"TTestBasisLink", TZETPlanAuswahl::StaticClassInfo(), "TTestDialog", nullptr});
    const TZETReportLinkRegistration* r = FindReportLinkRegistration(TZETAufsichtsPlanAuswahl::StaticClassInfo());
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r->LinkClass, "TTestBasisLink");
    EXPECT_STREQ(FindReportLinkRegistration(TZETKlassenEinzelplanAuswahl::StaticClassInfo())->LinkClass,
                 "TZETKlassenEinzelplanReportLink");
    UnregisterReportLink("TTestBasisLink", TZETPlanAuswahl::StaticClassInfo());
    EXPECT_STREQ(FindReportLinkRegistration(TZETAufsichtsPlanAuswahl::StaticClassInfo())->LinkClass,
                 "TZETAufsichtsplanReportLink");
}

TEST_F(EinzelplanLink, SelectionRefusesAnObjectOfAnotherClass)
{
    TZETKlassenEinzelplanAuswahl auswahl;
    auswahl.Add(S.K5a);
    TMarletDxReportLinkSelection fremd;
    auswahl.Add(&fremd);
    EXPECT_EQ(auswahl.GetItem(0), S.K5a);
    EXPECT_THROW(auswahl.GetItem(1), platform::EInvalidCast);
}

TEST_F(EinzelplanLink, ClassWeekWithItsChanges)
{
    TOpen<TZETKlassenEinzelplanReportLink> link;
    TZETKlassenEinzelplanAuswahl auswahl;
    auswahl.Add(S.K5a);
    // Wednesday of week 2: the week from Monday 8 September.
    Prepare(link, auswahl, Datum(2025, 9, 10), Datum(2025, 9, 10));
    link.AddReportObjects();
    ASSERT_EQ(link.ObjectCount(), 1);
    const TMarletDxReportGrid* grid = Grid(link, 0);
    EXPECT_EQ(grid->Title()->Text(), QStringLiteral("5a"));
    EXPECT_TRUE(grid->PageBreak());
    // Monday to Saturday; six rows of one unit (the time frame ends at 6
    // although the axis asks for 10).
    EXPECT_EQ(grid->Cells()->ColCount(), 6);
    EXPECT_EQ(grid->Cells()->RowCount(), 6);
    EXPECT_EQ(DayHeadings(grid), (QStringList{"Mo. 08.09.25", "Di. 09.09.25", "Mi. 10.09.25", "Do. 11.09.25",
                                              "Fr. 12.09.25", "Sa. 13.09.25"}));
    ASSERT_EQ(grid->RowHeaderCount(), 1);
    ASSERT_EQ(grid->GetRowHeader(0)->PlateCount(), 6);
    EXPECT_EQ(grid->GetRowHeader(0)->GetPlate(0)->Text(), QStringLiteral("1 "));
    EXPECT_EQ(grid->GetRowHeader(0)->GetPlate(5)->Text(), QStringLiteral("6 "));

    const QStringList dump = Dump(grid);
    // Unchanged lessons: their texts on the lines of their contents.
    EXPECT_TRUE(dump.contains(QStringLiteral("c2 r1 l2 0=M 1=MUE 2=R101"))) << dump.join('\n').toStdString();
    EXPECT_TRUE(dump.contains(QStringLiteral("c3 r4 l2 0=SP 1=KRA 2=TH"))) << dump.join('\n').toStdString();
    // Changed lessons: a change text and a rule on line 0, the contents one
    // line further down.
    auto starting = [&](const QString& APrefix) {
        for (const QString& line : dump)
            if (line.startsWith(APrefix))
                return line;
        return QString();
    };
    const QString montag = starting(QStringLiteral("c0 r0 l1 "));
    EXPECT_TRUE(montag.startsWith(QStringLiteral("c0 r0 l1 0=~ 0="))) << montag.toStdString();
    EXPECT_TRUE(montag.contains(QStringLiteral(" 2=+SCH (MUE) "))) << montag.toStdString();
    EXPECT_TRUE(montag.endsWith(QStringLiteral(" 3=R101"))) << montag.toStdString();
    const QString dienstag = starting(QStringLiteral("c1 r0 l1 "));
    EXPECT_TRUE(dienstag.startsWith(QStringLiteral("c1 r0 l1 0=~ 0="))) << dienstag.toStdString();
    EXPECT_TRUE(dienstag.contains(QStringLiteral(" 1=D"))) << dienstag.toStdString();
    EXPECT_TRUE(dienstag.endsWith(QStringLiteral(" 3=+R102 (R101)"))) << dienstag.toStdString();
    // Nothing of 5b, nothing on Friday or Saturday.
    for (const QString& line : dump) {
        EXPECT_FALSE(line.startsWith(QStringLiteral("c4 ")) || line.startsWith(QStringLiteral("c5 ")))
            << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("R102")) && line.startsWith(QStringLiteral("c2 ")))
            << line.toStdString();
    }
}

TEST_F(EinzelplanLink, TeacherWeekWithAbsenceAndSupervision)
{
    TOpen<TZETLehrerEinzelplanReportLink> link;
    TZETLehrerEinzelplanAuswahl auswahl;
    auswahl.Add(S.MUE);
    auswahl.Add(S.SCH);
    Prepare(link, auswahl, Datum(2025, 9, 8), Datum(2025, 9, 12));
    link.Aufsichten()->SetSichtbar(true);
    link.AddReportObjects();
    ASSERT_EQ(link.ObjectCount(), 2);

    // MUE is absent all Monday: an absence plate in every slot of the day,
    // its text only where the absence begins.
    const TMarletDxReportGrid* mue = Grid(link, 0);
    EXPECT_EQ(mue->Title()->Text(), QStringLiteral("MUE"));
    int absence = 0;
    for (int i = 0; i < mue->Cells()->PlateCount(); ++i) {
        const TMarletDxReportGridPlate* p = mue->Cells()->GetPlate(i);
        if (p->Col() != 0 || p->LabelCount() != 1 || p->LineCount() != 0)
            continue;
        ++absence;
    }
    EXPECT_EQ(absence, 6) << Dump(mue).join('\n').toStdString();
    EXPECT_TRUE(Dump(mue).contains(QStringLiteral("c2 r1 l2 0=M 1=MUE 2=R101"))) << Dump(mue).join('\n').toStdString();
    EXPECT_TRUE(Labels(mue).isEmpty());

    // SCH: the break supervision of Monday, taken over by KRA, as a label
    // between the second and third row; the extra lesson of 5b on
    // Wednesday's fourth.
    const TMarletDxReportGrid* sch = Grid(link, 1);
    EXPECT_EQ(Labels(sch), QStringList{QStringLiteral("c0 r2 +KRA (HOF)")});
    EXPECT_DOUBLE_EQ(sch->GetColHeader(0)->StretchFactor(), 1.5);
    const QStringList dump = Dump(sch);
    bool zusatz = false;
    for (const QString& line : dump)
        zusatz = zusatz || (line.startsWith(QStringLiteral("c2 r3 l1 ")) && line.contains(QStringLiteral("=D ")));
    EXPECT_TRUE(zusatz) << dump.join('\n').toStdString();

    // Without changes the supervision is SCH's own.
    TOpen<TZETLehrerEinzelplanReportLink> ohne;
    TZETLehrerEinzelplanAuswahl nurSch;
    nurSch.Add(S.SCH);
    Prepare(ohne, nurSch, Datum(2025, 9, 8), Datum(2025, 9, 8));
    ohne.SetVertretungsplaninfos(false);
    ohne.Aufsichten()->SetSichtbar(true);
    ohne.AddReportObjects();
    ASSERT_EQ(ohne.ObjectCount(), 1);
    EXPECT_EQ(Labels(Grid(ohne, 0)), QStringList{QStringLiteral("c0 r2 HOF")});
}

TEST_F(EinzelplanLink, WeeksOfTheRangeAndARangeOutsideThePlan)
{
    TOpen<TZETKlassenEinzelplanReportLink> link;
    TZETKlassenEinzelplanAuswahl auswahl;
    auswahl.Add(S.K5a);
    auswahl.Add(S.K5b);
    // Wednesday of week 2 to the Monday of week 3: both weeks, Monday first.
    Prepare(link, auswahl, Datum(2025, 9, 10), Datum(2025, 9, 15));
    link.AddReportObjects();
    ASSERT_EQ(link.ObjectCount(), 4);
    EXPECT_EQ(DayHeadings(Grid(link, 0)).first(), QStringLiteral("Mo. 08.09.25"));
    EXPECT_EQ(DayHeadings(Grid(link, 1)).first(), QStringLiteral("Mo. 15.09.25"));
    EXPECT_EQ(Grid(link, 2)->Title()->Text(), QStringLiteral("5b"));

    // A first week before the timetable period prints nothing at all.
    TOpen<TZETKlassenEinzelplanReportLink> vorher;
    Prepare(vorher, auswahl, Datum(2025, 8, 20), Datum(2025, 9, 15));
    vorher.AddReportObjects();
    EXPECT_EQ(vorher.ObjectCount(), 0);

    // No selection, no report.
    TOpen<TZETKlassenEinzelplanReportLink> leer;
    leer.AddReportObjects();
    EXPECT_EQ(leer.ObjectCount(), 0);
}

TEST_F(EinzelplanLink, SimultaneousEntriesOnePlateASlot)
{
    TOpen<TZETKlassenEinzelplanReportLink> link;
    TZETKlassenEinzelplanAuswahl auswahl;
    auswahl.Add(S.K5a);
    Prepare(link, auswahl, Datum(2025, 9, 10), Datum(2025, 9, 10));
    link.Termin()->SetZeitgleiche(1);
    link.Termin()->Inhalte()->Lehrer()->SetSichtbar(false);
    link.Termin()->Inhalte()->Raum()->SetSichtbar(false);
    link.AddReportObjects();
    const QStringList dump = Dump(Grid(link, 0));
    // Wednesday's double lesson: one plate in each of its two rows, each
    // with the full text.
    EXPECT_TRUE(dump.contains(QStringLiteral("c2 r1 l1 0=M")));
    EXPECT_TRUE(dump.contains(QStringLiteral("c2 r2 l1 0=M")));
    EXPECT_FALSE(dump.contains(QStringLiteral("c2 r1 l2 0=M")));
}

TEST_F(EinzelplanLink, AllWeeksWithLegendAndTimeAxis)
{
    TOpen<TZETKlassenEinzelplanReportLink> link;
    TZETKlassenEinzelplanAuswahl auswahl;
    auswahl.Add(S.K5a);
    Prepare(link, auswahl, 0, 0);
    link.SetAlleWochen(true);
    link.SetLegende(true);
    link.SetLegendeNextPage(true);
    link.Tagesachse()->SetLetzterTag(TMarletDayOfWeek::Friday);
    link.Tagesachse()->SetFormat(QStringLiteral("dddd"));
    link.Zeitachse()->SetFormat(TZETPlanZeitachsenFormat::zlfPosZeitraum);
    // No upper limit: the grid grows to the last used row (6), never past
    // the time frame, never below the lower limit.
    link.Zeitachse()->SetPositionBisMin(2);
    link.Zeitachse()->SetPositionBisMax(0);
    link.AddReportObjects();
    ASSERT_EQ(link.ObjectCount(), 2);
    const TMarletDxReportGrid* grid = Grid(link, 0);
    EXPECT_EQ(DayHeadings(grid), (QStringList{"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag"}));
    EXPECT_EQ(grid->Cells()->RowCount(), 6);
    EXPECT_TRUE(grid->PageBreak());
    // A second axis with start and end of each row.
    ASSERT_EQ(grid->RowHeaderCount(), 2);
    EXPECT_EQ(grid->GetRowHeader(0)->GetPlate(2)->Text(), QStringLiteral("3 "));
    EXPECT_EQ(grid->GetRowHeader(1)->GetPlate(2)->TextLines(), (QStringList{"09:55 ", " 10:40 "}));
    // The legend: one row per subject (M, D, SP), teachers beside them.
    const auto* table = dynamic_cast<const TMarletDxReportTable*>(link.GetObject(1));
    ASSERT_NE(table, nullptr);
    EXPECT_FALSE(table->Border());
    EXPECT_EQ(table->Cells()->ColCount(), 3);
    EXPECT_EQ(table->Cells()->RowCount(), 3);
    // The legend is the last object and takes the link's page break.
    EXPECT_TRUE(table->PageBreak());
}

TEST_F(EinzelplanLink, WeekPrintsEachLessonInItsColumnAndRows)
{
    TZETKlassenEinzelplanAuswahl auswahl;
    auswahl.Add(S.K5a);
    TZETKlassenEinzelplanReportLink link;
    link.SetComponent(&auswahl);
    link.SetVon(Datum(2025, 9, 15));
    link.SetBis(Datum(2025, 9, 15));
    link.SetSeitenumbruch(true);
    TZETPlanTermininhalte* inhalte = link.Termin()->Inhalte();
    inhalte->Fach()->SetSichtbar(true);
    inhalte->Lehrer()->SetSichtbar(true);
    inhalte->Lehrer()->SetZeile(1);
    inhalte->Raum()->SetSichtbar(true);
    inhalte->Raum()->SetZeile(2);
    link.Tagesachse()->SetLetzterTag(TMarletDayOfWeek::Friday);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("5a.pdf"));
    link.ExportToPDF(pdf);
    printing_test::KeepPrint(pdf);
    ASSERT_EQ(printing_test::PdfPageCount(pdf), 1);
    const std::vector<printing_test::TPdfWord> words = printing_test::PdfWords(pdf);
    auto find = [&](const QString& AText, int ANth = 0) {
        for (const auto& w : words)
            if (w.Text == AText && ANth-- == 0)
                return w;
        return printing_test::TPdfWord{};
    };
    // Column bounds from the day headings, row bounds from the time axis.
    const QStringList tage{"Mo.", "Di.", "Mi.", "Do.", "Fr."};
    auto colLeft = [&](int c) { return find(tage[c]).XMin - 4; };
    auto rowTop = [&](int r) { return find(QString::number(r + 1)).YMin - 4; };
    struct Lesson
    {
        int Col, Row, Length;
        QStringList Texts;
        int Nth;
    };
    const Lesson lessons[] = {
        {0, 0, 1, {"M", "MUE", "R101"}, 0},
        {1, 0, 1, {"D", "SCH", "R101"}, 0},
        {2, 1, 2, {"M", "MUE", "R101"}, 1},
        {3, 4, 2, {"SP", "KRA", "TH"}, 0},
    };
    for (const Lesson& l : lessons) {
        for (const QString& text : l.Texts) {
            SCOPED_TRACE(text.toStdString() + " in column " + std::to_string(l.Col));
            const int nth = text == QStringLiteral("R101") ? (l.Col == 0 ? 0 : l.Col == 1 ? 1 : 2)
                            : text == QStringLiteral("MUE") ? (l.Col == 0 ? 0 : 1)
                                                           : l.Nth;
            const printing_test::TPdfWord w = find(text, nth);
            ASSERT_EQ(w.Page, 1);
            EXPECT_GE(w.XMin, colLeft(l.Col));
            if (l.Col + 1 < tage.size()) {
                EXPECT_LE(w.XMax, colLeft(l.Col + 1));
            }
            EXPECT_GE(w.YMin, rowTop(l.Row));
            if (l.Row + l.Length < 6) {
                EXPECT_LE(w.YMax, rowTop(l.Row + l.Length));
            }
        }
    }
}

TEST_F(EinzelplanLink, SupervisionPlanOfAnArea)
{
    std::unique_ptr<TMarletDxReportLinkSelection> auswahl =
        CreateSelection(QStringLiteral("TZETAufsichtsPlanAuswahl"));
    auswahl->Add(S.Hof);
    ASSERT_TRUE(dynamic_cast<TZETAufsichtsplanReportLink*>(CreateReportLink(auswahl.get()).get()));
    auto owned = std::make_unique<TOpen<TZETAufsichtsplanReportLink>>();
    TOpen<TZETAufsichtsplanReportLink>* link = owned.get();
    link->SetComponent(auswahl.get());
    link->SetScreenCanvas(printing_test::FakeMetrics());
    // Week 2 (Von on a Wednesday): the Monday duty with its substitute.
    link->SetVon(Datum(2025, 9, 10));
    link->SetBis(Datum(2025, 9, 10));
    link->AddReportObjects();
    ASSERT_EQ(link->ObjectCount(), 1);
    const TMarletDxReportGrid* grid = Grid(*link, 0);
    EXPECT_EQ(grid->Title()->Text(), QStringLiteral("HOF"));
    EXPECT_EQ(DayHeadings(grid).first(), QStringLiteral("Mo. 08.09."));
    ASSERT_EQ(grid->Cells()->PlateCount(), 1);
    const TMarletDxReportGridPlate* plate = grid->Cells()->GetPlate(0);
    EXPECT_EQ(plate->Col(), 0);
    ASSERT_EQ(plate->LabelCount(), 1);
    EXPECT_EQ(plate->GetLabel(0)->Text(), QStringLiteral("+KRA (SCH)"));
    // Week 3 and the undated plan: the duty's own teacher.
    link->SetVon(Datum(2025, 9, 15));
    link->SetBis(Datum(2025, 9, 15));
    link->AddReportObjects();
    EXPECT_EQ(Grid(*link, link->ObjectCount() - 1)->Cells()->GetPlate(0)->GetLabel(0)->Text(), QStringLiteral("SCH"));
    link->SetAlleWochen(true);
    link->AddReportObjects();
    const TMarletDxReportGrid* undated = Grid(*link, link->ObjectCount() - 1);
    EXPECT_EQ(DayHeadings(undated).first(), QStringLiteral("Mo"));
    EXPECT_EQ(undated->Cells()->GetPlate(0)->GetLabel(0)->Text(), QStringLiteral("SCH"));
}

TEST_F(EinzelplanLink, OverallPlanWithDayBands)
{
    TOpen<TZETKlassenGesamtplanReportLink> link;
    TZETKlassenGesamtplanAuswahl auswahl;
    PrepareGesamtplan(link, auswahl, Datum(2025, 9, 8), Datum(2025, 9, 12));
    link.AddReportObjects();
    ASSERT_EQ(link.ObjectCount(), 1);
    const TMarletDxReportGrid* grid = Grid(link, 0);
    // A column per class, five day bands of six rows.
    EXPECT_EQ(grid->Cells()->ColCount(), 2);
    EXPECT_EQ(grid->Cells()->RowCount(), 30);
    EXPECT_EQ(grid->GetColHeader(0)->GetPlate(1)->Text(), QStringLiteral("5b"));
    EXPECT_EQ(grid->GetRowHeader(0)->GetPlate(2)->Text(), QStringLiteral("Mi. 10.09."));
    const QStringList dump = Dump(grid);
    // Wednesday (band 2): 5a's double maths from the second row, 5b's extra
    // German lesson in the fourth.
    EXPECT_TRUE(dump.contains(QStringLiteral("c0 r13 l2 0=M"))) << dump.join('\n').toStdString();
    bool zusatz = false;
    for (const QString& line : dump)
        zusatz = zusatz || (line.startsWith(QStringLiteral("c1 r15 l1 ")) && line.endsWith(QStringLiteral("=D")));
    EXPECT_TRUE(zusatz) << dump.join('\n').toStdString();

    // Printed: both classes' headings on the page.
    link.SetScreenCanvas(platform::CreateScreenTextMeasure(96));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("gesamtplan.pdf"));
    link.ExportToPDF(pdf);
    printing_test::KeepPrint(pdf);
    const QString text = printing_test::PdfText(pdf, 1, 1);
    EXPECT_TRUE(text.contains(QStringLiteral("5a")) && text.contains(QStringLiteral("5b")));
}

TEST_F(EinzelplanLink, OverallPlanWithDaysOnTop)
{
    TOpen<TZETKlassenGesamtplanReportLink> link;
    TZETKlassenGesamtplanAuswahl auswahl;
    // Von on a Wednesday: the week from its Monday.
    PrepareGesamtplan(link, auswahl, Datum(2025, 9, 10), Datum(2025, 9, 10));
    link.SetFormat(TZETGesamtplanFormat::gpfTageObenStdLinks);
    link.AddReportObjects();
    ASSERT_EQ(link.ObjectCount(), 1);
    const TMarletDxReportGrid* grid = Grid(link, 0);
    // Days × classes across, the six rows down.
    EXPECT_EQ(grid->Cells()->ColCount(), 10);
    EXPECT_EQ(grid->Cells()->RowCount(), 6);
    EXPECT_EQ(grid->GetColHeader(0)->GetPlate(2)->Text(), QStringLiteral("Mi. 10.09."));
    EXPECT_EQ(grid->GetColHeader(0)->GetPlate(2)->Length(), 2);
    EXPECT_EQ(grid->GetColHeader(1)->GetPlate(5)->Text(), QStringLiteral("5b"));
    const QStringList dump = Dump(grid);
    EXPECT_TRUE(dump.contains(QStringLiteral("c4 r1 l2 0=M"))) << dump.join('\n').toStdString();
    bool zusatz = false;
    for (const QString& line : dump)
        zusatz = zusatz || (line.startsWith(QStringLiteral("c5 r3 l1 ")) && line.endsWith(QStringLiteral("=D")));
    EXPECT_TRUE(zusatz) << dump.join('\n').toStdString();

    // With no upper limit of rows the layout shows no entries.
    TOpen<TZETKlassenGesamtplanReportLink> leer;
    Prepare(leer, auswahl, Datum(2025, 9, 10), Datum(2025, 9, 10));
    leer.SetFormat(TZETGesamtplanFormat::gpfTageObenStdLinks);
    leer.Zeitachse()->SetPositionBisMax(0);
    leer.AddReportObjects();
    EXPECT_EQ(Grid(leer, 0)->Cells()->PlateCount(), 0);
}

TEST_F(EinzelplanLink, OverallPlanWithDaysAndSlotsOnTop)
{
    TOpen<TZETKlassenGesamtplanReportLink> link;
    TZETKlassenGesamtplanAuswahl auswahl;
    // Wednesday of week 2 to Monday of week 3: a grid for each week.
    PrepareGesamtplan(link, auswahl, Datum(2025, 9, 10), Datum(2025, 9, 15));
    link.SetFormat(TZETGesamtplanFormat::gpfTageStdOben);
    link.AddReportObjects();
    ASSERT_EQ(link.ObjectCount(), 2);
    const TMarletDxReportGrid* grid = Grid(link, 0);
    // Five days of six slots across, a row per class.
    EXPECT_EQ(grid->Cells()->ColCount(), 30);
    EXPECT_EQ(grid->Cells()->RowCount(), 2);
    EXPECT_EQ(grid->GetColHeader(0)->GetPlate(2)->Text(), QStringLiteral("Mi. 10.09."));
    EXPECT_EQ(grid->GetColHeader(0)->GetPlate(2)->Length(), 6);
    EXPECT_EQ(grid->GetColHeader(1)->PlateCount(), 30);
    EXPECT_EQ(grid->GetRowHeader(0)->GetPlate(1)->TextLines(), QStringList{QStringLiteral("5b")});
    const QStringList dump = Dump(grid);
    // Wednesday starts at column 12: 5a's double maths from its second slot,
    // 5b's extra German lesson in the fourth.
    EXPECT_TRUE(dump.contains(QStringLiteral("c13 r0 l2 0=M"))) << dump.join('\n').toStdString();
    bool zusatz = false;
    for (const QString& line : dump)
        zusatz = zusatz || (line.startsWith(QStringLiteral("c15 r1 l1 ")) && line.endsWith(QStringLiteral("=D")));
    EXPECT_TRUE(zusatz) << dump.join('\n').toStdString();
    EXPECT_EQ(Grid(link, 1)->GetColHeader(0)->GetPlate(0)->Text(), QStringLiteral("Mo. 15.09."));

    // Printed: the classes head their rows.
    link.SetScreenCanvas(platform::CreateScreenTextMeasure(96));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("gesamtplan-oben.pdf"));
    link.ExportToPDF(pdf);
    printing_test::KeepPrint(pdf);
    const QString text = printing_test::PdfText(pdf, 1, 1);
    EXPECT_TRUE(text.contains(QStringLiteral("5a")) && text.contains(QStringLiteral("5b"))) << text.toStdString();
}

// SCH's Monday supervision, taken over by KRA, in each layout of the
// teachers' overall plan: below the second slot of Monday in SCH's column
// or row (as in SCH's single plan, worked out there).
TEST_F(EinzelplanLink, OverallTeacherPlanShowsSupervisionsInEveryLayout)
{
    const struct {
        TZETGesamtplanFormat Format;
        QString Label;
    } cases[] = {
        {TZETGesamtplanFormat::gpfTageStdLinks, QStringLiteral("c1 r2 +KRA (HOF)")},
        {TZETGesamtplanFormat::gpfTageObenStdLinks, QStringLiteral("c1 r2 +KRA (HOF)")},
        {TZETGesamtplanFormat::gpfTageStdOben, QStringLiteral("c2 r1 +KRA (HOF)")},
    };
    for (const auto& c : cases) {
        TOpen<TZETLehrerGesamtplanReportLink> link;
        TZETLehrerGesamtplanAuswahl auswahl;
        auswahl.Add(S.MUE);
        auswahl.Add(S.SCH);
        Prepare(link, auswahl, Datum(2025, 9, 8), Datum(2025, 9, 12));
        link.Tagesachse()->SetLetzterTag(TMarletDayOfWeek::Friday);
        link.SetFormat(c.Format);
        link.Aufsichten()->SetSichtbar(true);
        link.AddReportObjects();
        ASSERT_EQ(link.ObjectCount(), 1);
        EXPECT_EQ(Labels(Grid(link, 0)), QStringList{c.Label}) << int(c.Format);

        link.Aufsichten()->SetSichtbar(false);
        link.AddReportObjects();
        EXPECT_TRUE(Labels(Grid(link, link.ObjectCount() - 1)).isEmpty()) << int(c.Format);
    }
}

// The duties of two areas, HOF (SCH on Monday 09:35-09:55, in the break:
// the third row, KRA stands in on 8 September) and FLUR (MUE on Thursday
// 08:00-09:35: the first two rows), in each layout of the overall
// supervision plan for week 2, Monday to Friday, six rows a day.
TEST_F(EinzelplanLink, OverallSupervisionPlanInEveryLayout)
{
    TZETAufsichtsbereich* flur = B.Aufsichtsbereich(QStringLiteral("FLUR"));
    B.Aufsicht(flur, S.MUE, TZETDay::zetThursday, plantests::Uhr(8, 0), plantests::Uhr(9, 35));
    std::unique_ptr<TMarletDxReportLinkSelection> auswahl =
        CreateSelection(QStringLiteral("TZETAufsichtsGesamtplanAuswahl"));
    ASSERT_TRUE(auswahl);
    auswahl->Add(S.Hof);
    auswahl->Add(flur);
    ASSERT_TRUE(dynamic_cast<TZETAufsichtsGesamtplanReportLink*>(CreateReportLink(auswahl.get()).get()));
    const struct {
        TZETGesamtplanFormat Format;
        int Cols, Rows;
        QStringList Plates;
    } cases[] = {
        // A column per area, five day bands of six rows: Thursday's band from row 18.
        {TZETGesamtplanFormat::gpfTageStdLinks, 2, 30, {"c0 r2 l1 0=+KRA (SCH)", "c1 r18 l2 0=MUE"}},
        // Days × areas across: Thursday's FLUR is column 3 × 2 + 1.
        {TZETGesamtplanFormat::gpfTageObenStdLinks, 10, 6, {"c0 r2 l1 0=+KRA (SCH)", "c7 r0 l2 0=MUE"}},
        // Days × six slots across, a row per area: Thursday from column 18.
        {TZETGesamtplanFormat::gpfTageStdOben, 30, 2, {"c2 r0 l1 0=+KRA (SCH)", "c18 r1 l2 0=MUE"}},
    };
    for (const auto& c : cases) {
        TOpen<TZETAufsichtsGesamtplanReportLink> link;
        link.SetComponent(auswahl.get());
        link.SetScreenCanvas(printing_test::FakeMetrics());
        link.Tagesachse()->SetLetzterTag(TMarletDayOfWeek::Friday);
        link.SetFormat(c.Format);
        // Von on a Wednesday: the week from its Monday.
        link.SetVon(Datum(2025, 9, 10));
        link.SetBis(Datum(2025, 9, 10));
        link.AddReportObjects();
        ASSERT_EQ(link.ObjectCount(), 1) << int(c.Format);
        const TMarletDxReportGrid* grid = Grid(link, 0);
        EXPECT_EQ(grid->Cells()->ColCount(), c.Cols) << int(c.Format);
        EXPECT_EQ(grid->Cells()->RowCount(), c.Rows) << int(c.Format);
        EXPECT_EQ(Dump(grid), c.Plates) << int(c.Format);

        // The undated plan: the duty's own teacher.
        link.SetAlleWochen(true);
        link.AddReportObjects();
        const QStringList undated = Dump(Grid(link, link.ObjectCount() - 1));
        ASSERT_EQ(undated.size(), 2) << int(c.Format);
        EXPECT_TRUE(undated[0].endsWith(QStringLiteral(" 0=SCH"))) << undated[0].toStdString();
    }

    // Days and slots on top, Wednesday of week 2 to Monday of week 3: a grid
    // a week, the Monday heading of the second one on 15 September, with SCH
    // back on duty.
    TOpen<TZETAufsichtsGesamtplanReportLink> link;
    link.SetComponent(auswahl.get());
    link.SetScreenCanvas(printing_test::FakeMetrics());
    link.Tagesachse()->SetLetzterTag(TMarletDayOfWeek::Friday);
    link.SetFormat(TZETGesamtplanFormat::gpfTageStdOben);
    link.SetVon(Datum(2025, 9, 10));
    link.SetBis(Datum(2025, 9, 15));
    link.AddReportObjects();
    ASSERT_EQ(link.ObjectCount(), 2);
    EXPECT_EQ(Grid(link, 1)->GetColHeader(0)->GetPlate(0)->Text(), QStringLiteral("Mo. 15.09."));
    EXPECT_EQ(Dump(Grid(link, 1)), (QStringList{"c2 r0 l1 0=SCH", "c18 r1 l2 0=MUE"}));
    EXPECT_EQ(Grid(link, 1)->GetRowHeader(0)->GetPlate(1)->TextLines(), QStringList{QStringLiteral("FLUR")});

    // The format hands its layout to the link and takes it back.
    TMarletDataPtr<TZETAufsichtsGesamtplanDruckformat> format(NewDataObject<TZETAufsichtsGesamtplanDruckformat>());
    format->SetFormat(TZETGesamtplanFormat::gpfTageObenStdLinks);
    TZETAufsichtsGesamtplanReportLink fresh;
    format->AssignToReportLink(&fresh);
    EXPECT_EQ(fresh.Format(), TZETGesamtplanFormat::gpfTageObenStdLinks);
    fresh.SetFormat(TZETGesamtplanFormat::gpfTageStdOben);
    format->AssignFromReportLink(&fresh);
    EXPECT_EQ(format->Format(), TZETGesamtplanFormat::gpfTageStdOben);
}

// Printed with the days on top: each duty's teacher stands under the heading
// of its area on its day, in its row of the time axis.
TEST_F(EinzelplanLink, OverallSupervisionPlanPrintsEachDutyUnderItsHeading)
{
    TZETAufsichtsbereich* flur = B.Aufsichtsbereich(QStringLiteral("FLUR"));
    B.Aufsicht(flur, S.MUE, TZETDay::zetThursday, plantests::Uhr(8, 0), plantests::Uhr(9, 35));
    TZETAufsichtsGesamtplanAuswahl auswahl;
    auswahl.Add(S.Hof);
    auswahl.Add(flur);
    TOpen<TZETAufsichtsGesamtplanReportLink> link;
    link.SetComponent(&auswahl);
    link.SetScreenCanvas(platform::CreateScreenTextMeasure(96));
    link.Tagesachse()->SetLetzterTag(TMarletDayOfWeek::Friday);
    link.SetFormat(TZETGesamtplanFormat::gpfTageObenStdLinks);
    // Narrow columns: the whole week on one page.
    link.Termin()->SetBreite(15);
    link.SetVon(Datum(2025, 9, 15));
    link.SetBis(Datum(2025, 9, 15));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("aufsichten-gesamt.pdf"));
    link.ExportToPDF(pdf);
    printing_test::KeepPrint(pdf);
    const std::vector<printing_test::TPdfWord> words = printing_test::PdfWords(pdf);
    std::vector<printing_test::TPdfWord> koepfe;
    std::vector<printing_test::TPdfWord> zeilen;
    const printing_test::TPdfWord* sch = nullptr;
    const printing_test::TPdfWord* mue = nullptr;
    for (const printing_test::TPdfWord& w : words) {
        if (w.Page != 1)
            continue;
        if (w.Text == QStringLiteral("HOF") || w.Text == QStringLiteral("FLUR"))
            koepfe.push_back(w);
        else if (w.Text == QStringLiteral("1") || w.Text == QStringLiteral("3") || w.Text == QStringLiteral("4"))
            zeilen.push_back(w);
        else if (w.Text == QStringLiteral("SCH"))
            sch = &w;
        else if (w.Text == QStringLiteral("MUE"))
            mue = &w;
    }
    ASSERT_TRUE(sch && mue);
    // Ten area headings left to right: HOF, FLUR for each day.
    ASSERT_EQ(koepfe.size(), 10u);
    std::sort(koepfe.begin(), koepfe.end(), [](const auto& a, const auto& b) { return a.XMin < b.XMin; });
    const auto nearest = [&](const printing_test::TPdfWord& AWord) {
        const double x = (AWord.XMin + AWord.XMax) / 2;
        size_t best = 0;
        for (size_t i = 1; i < koepfe.size(); ++i)
            if (std::abs((koepfe[i].XMin + koepfe[i].XMax) / 2 - x) < std::abs((koepfe[best].XMin + koepfe[best].XMax) / 2 - x))
                best = i;
        return best;
    };
    EXPECT_EQ(nearest(*sch), 0u);   // Monday, HOF
    EXPECT_EQ(nearest(*mue), 7u);   // Thursday, FLUR
    EXPECT_GT(sch->YMin, koepfe[0].YMax);
    EXPECT_GT(mue->YMin, koepfe[7].YMax);
    // SCH in row 3 (between the labels 3 and 4), MUE from row 1 (above 3).
    double y1 = -1, y3 = -1, y4 = -1;
    for (const auto& z : zeilen) {
        if (z.XMin > koepfe[0].XMin)
            continue;
        (z.Text == QStringLiteral("1") ? y1 : z.Text == QStringLiteral("3") ? y3 : y4) = z.YMin;
    }
    ASSERT_TRUE(y1 > 0 && y3 > y1 && y4 > y3);
    EXPECT_GT(sch->YMin + 1, y3);
    EXPECT_LT(sch->YMin, y4);
    EXPECT_GT(mue->YMin + 1, y1);
    EXPECT_LT(mue->YMin, y3);
}

// The formats with the position and its times: a further heading with the
// start time (and the end) beside the positions in every overall layout.
TEST_F(EinzelplanLink, OverallPlanTimeAxisWithItsTimes)
{
    TZETKlassenGesamtplanAuswahl auswahl;
    const TMarletCellSides ohneLinks{TMarletCellSide::csTop, TMarletCellSide::csRight, TMarletCellSide::csBottom};
    const TMarletCellSides ohneRechts{TMarletCellSide::csLeft, TMarletCellSide::csTop, TMarletCellSide::csBottom};
    {
        TOpen<TZETKlassenGesamtplanReportLink> link;
        PrepareGesamtplan(link, auswahl, Datum(2025, 9, 8), Datum(2025, 9, 12));
        link.Zeitachse()->SetFormat(TZETPlanZeitachsenFormat::zlfPosZeitraum);
        link.AddReportObjects();
        const TMarletDxReportGrid* grid = Grid(link, 0);
        // The day bands, the positions, their times: six rows for each day.
        ASSERT_EQ(grid->RowHeaderCount(), 3);
        EXPECT_EQ(grid->GetRowHeader(1)->PlateCount(), 30);
        EXPECT_EQ(grid->GetRowHeader(2)->PlateCount(), 30);
        // Tuesday's third row.
        EXPECT_EQ(grid->GetRowHeader(1)->GetPlate(8)->Text(), QStringLiteral("3 "));
        EXPECT_EQ(grid->GetRowHeader(1)->GetPlate(8)->Sides(), ohneRechts);
        EXPECT_EQ(grid->GetRowHeader(2)->GetPlate(8)->TextLines(), (QStringList{"09:55 ", " 10:40 "}));
        EXPECT_EQ(grid->GetRowHeader(2)->GetPlate(8)->Sides(), ohneLinks);

        // Printed: each day's first row with its start above its end, right of the position.
        link.SetScreenCanvas(platform::CreateScreenTextMeasure(96));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("gesamtplan-zeiten.pdf"));
        link.ExportToPDF(pdf);
        printing_test::KeepPrint(pdf);
        std::vector<printing_test::TPdfWord> starts;
        std::vector<printing_test::TPdfWord> enden;
        for (const printing_test::TPdfWord& w : printing_test::PdfWords(pdf)) {
            if (w.Text == QStringLiteral("08:00"))
                starts.push_back(w);
            else if (w.Text == QStringLiteral("08:45"))
                enden.push_back(w);
        }
        ASSERT_EQ(starts.size(), 5u);
        ASSERT_EQ(enden.size(), 5u);
        for (size_t i = 0; i < starts.size(); ++i) {
            EXPECT_EQ(starts[i].Page, enden[i].Page);
            EXPECT_GT(enden[i].YMin, starts[i].YMin);
        }
    }
    // Days on top: the positions and their start times down the left; days
    // and slots on top: the days, the positions under each, their times.
    for (const TZETGesamtplanFormat format : {TZETGesamtplanFormat::gpfTageObenStdLinks, TZETGesamtplanFormat::gpfTageStdOben}) {
        TOpen<TZETKlassenGesamtplanReportLink> link;
        PrepareGesamtplan(link, auswahl, Datum(2025, 9, 8), Datum(2025, 9, 12));
        link.SetFormat(format);
        link.Zeitachse()->SetFormat(TZETPlanZeitachsenFormat::zlfPosAnfangszeit);
        link.AddReportObjects();
        const TMarletDxReportGrid* grid = Grid(link, 0);
        const bool oben = format == TZETGesamtplanFormat::gpfTageStdOben;
        ASSERT_EQ(oben ? grid->ColHeaderCount() : grid->RowHeaderCount(), oben ? 3 : 2);
        // The second row (of Tuesday when the slots are on top).
        const int plate = oben ? 7 : 1;
        const TMarletDxReportGridHeaderPlate* pos =
            oben ? static_cast<const TMarletDxReportGridHeaderPlate*>(grid->GetColHeader(1)->GetPlate(plate))
                 : grid->GetRowHeader(0)->GetPlate(plate);
        const TMarletDxReportGridHeaderPlate* zeit =
            oben ? static_cast<const TMarletDxReportGridHeaderPlate*>(grid->GetColHeader(2)->GetPlate(plate))
                 : grid->GetRowHeader(1)->GetPlate(plate);
        EXPECT_EQ(pos->Text(), QStringLiteral("2 ")) << int(format);
        EXPECT_EQ(zeit->TextLines(), QStringList{QStringLiteral("08:50 ")}) << int(format);
    }
}

// All classes of the example plan: a page each, in plan order, each with
// its class as the title.
TEST(EinzelplanLinkBeispiel, EveryClassOnAPageOfItsOwn)
{
    plantests::TDeutscheSprache sprache;
    TMarletDataPtr<TZETPlan> plan(NewDataObject<TZETPlan>());
    plan->LoadFromFile(QStringLiteral(ONDO_TEST_DATA "/../../examples/Beispiel.tesmar"));
    ASSERT_GT(plan->Klassen()->Count(), 1);
    TMarletDataPtr<TZETKlassenEinzelplanDruckformat> format(NewDataObject<TZETKlassenEinzelplanDruckformat>());
    TZETKlassenEinzelplanAuswahl auswahl;
    for (int i = 0; i < plan->Klassen()->Count(); ++i)
        auswahl.Add(plan->Klassen()->GetItem(i));
    std::unique_ptr<TMarletDxReportLink> link = CreateReportLink(&auswahl);
    ASSERT_TRUE(link);
    format->AssignToReportLink(link.get());
    auto* einzelplan = dynamic_cast<TZETEinzelplanReportLink*>(link.get());
    ASSERT_NE(einzelplan, nullptr);
    einzelplan->SetAlleWochen(true);
    einzelplan->SetSeitenumbruch(true);
    einzelplan->Tagesachse()->SetLetzterTag(TMarletDayOfWeek::Friday);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("klassen.pdf"));
    link->ExportToPDF(pdf);
    printing_test::KeepPrint(pdf);
    ASSERT_EQ(printing_test::PdfPageCount(pdf), plan->Klassen()->Count());
    for (int i = 0; i < plan->Klassen()->Count(); ++i) {
        const QString kuerzel = plan->Klassen()->GetItem(i)->Kuerzel();
        const QString text = printing_test::PdfText(pdf, i + 1, i + 1);
        const QString firstLine = text.trimmed().section('\n', 0, 0).trimmed();
        EXPECT_EQ(firstLine, kuerzel) << "page " << i + 1;
    }
}

// All teachers of the example plan in one overall plan, days and slots down:
// wider and taller than a page, it is cut into page columns and rows. Every
// page keeps inside its paper, and each one that continues the plan repeats
// its headings: the teachers above the rows continued, the days and slots
// beside the columns continued.
TEST(EinzelplanLinkBeispiel, OverallPlanOfAllTeachersRepeatsItsHeadings)
{
    plantests::TDeutscheSprache sprache;
    TMarletDataPtr<TZETPlan> plan(NewDataObject<TZETPlan>());
    plan->LoadFromFile(QStringLiteral(ONDO_TEST_DATA "/../../examples/Beispiel.tesmar"));
    TMarletDataPtr<TZETLehrerGesamtplanDruckformat> format(NewDataObject<TZETLehrerGesamtplanDruckformat>());
    TZETLehrerGesamtplanAuswahl auswahl;
    for (int i = 0; i < plan->Lehrer()->Count(); ++i)
        auswahl.Add(plan->Lehrer()->GetItem(i));
    std::unique_ptr<TMarletDxReportLink> link = CreateReportLink(&auswahl);
    ASSERT_TRUE(link);
    format->AssignToReportLink(link.get());
    auto* gesamt = dynamic_cast<TZETLehrerGesamtplanReportLink*>(link.get());
    ASSERT_NE(gesamt, nullptr);
    // The third week of the plan's validity, Monday to Friday.
    const double von = double(plan->Einstellungen()->GueltigVon()) + 14;
    gesamt->SetVon(von);
    gesamt->SetBis(von + 4);
    gesamt->Tagesachse()->SetLetzterTag(TMarletDayOfWeek::Friday);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("lehrer-gesamt.pdf"));
    link->ExportToPDF(pdf);
    printing_test::KeepPrint(pdf);
    const platform::TReportPagination& pages = link->Pagination();
    ASSERT_GT(dynamic_cast<TMarletDxReportGrid*>(link->GetObject(0))->Cells()->PlateCount(), 0);
    ASSERT_GT(pages.Columns.size(), 1u);
    ASSERT_GT(pages.Rows.size(), 1u);
    ASSERT_EQ(printing_test::PdfPageCount(pdf), int(pages.Columns.size() * pages.Rows.size()));

    // The paper of the format (A4 portrait, in points).
    const QSizeF paper = link->RealPrinterPage().PageLayout().fullRect(QPageLayout::Point).size();
    const std::vector<printing_test::TPdfWord> words = printing_test::PdfWords(pdf);
    for (int page = 1; page <= printing_test::PdfPageCount(pdf); ++page) {
        bool tag = false;
        int lehrer = 0;
        for (const printing_test::TPdfWord& w : words) {
            if (w.Page != page)
                continue;
            EXPECT_LE(w.XMax, paper.width() + 0.5) << "page " << page;
            EXPECT_LE(w.YMax, paper.height() + 0.5) << "page " << page;
            // The slots of the time axis ("1. Stunde" ...).
            tag = tag || w.Text == QStringLiteral("Stunde");
            for (int i = 0; i < plan->Lehrer()->Count(); ++i)
                if (w.Text == plan->Lehrer()->GetItem(i)->Kuerzel())
                    ++lehrer;
        }
        // Every page shows the time axis on its left and teachers above its columns.
        EXPECT_TRUE(tag) << "page " << page;
        EXPECT_GT(lehrer, 0) << "page " << page;
    }
}

} // namespace tuEinzelplanReportLink_
