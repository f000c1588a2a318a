// The list printouts on the fixture school: the substitution cell texts of
// each change kind, the daily and per-object substitution lists, the event
// list with its sum row, the teacher time account of the worked example,
// and their PDFs read back with poppler.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "controls/SchedGrd2.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege_Eintrag.h"
#include "plan/uPublishUtils.h"
#include "plan/uStatistik.h"
#include "printing/MarletDxReportTable.h"
#include "printing/uPlanReportLink.h"
#include "tests/plan/PlanFixture.h"
#include "tests/plan/PlanFixtureSupport.h"
#include "tests/printing/PrintingSchuleSupport.h"
#include "tests/printing/PrintingTestSupport.h"

namespace tuListenReportLinks_ {

using plantests::Datum;
using plantests::DatumUhr;
using plantests::Uhr;
using SI = TZETVertretungslisteSpalteninhalt;
using VI = TZETVeranstaltungslisteSpalteninhalt;
using LI = TZETLehrerSollIstVergleichSpalteninhalt;

// Lifts AddReportObjects into public access through a using-declaration, so that a test can have a
// link build its report objects and inspect them without exporting a PDF. It adds no state or
// behaviour, so TOpen<X> is set up and behaves just as X does.
template <class TLink>
class TOpen : public TLink
{
public:
    using TLink::AddReportObjects;
};

// The texts of a cell's plates, in creation order.
QStringList Cell(const TMarletDxReportTable* ATable, int ACol, int ARow)
{
    // Scans all plates for the given position. A cell without a plate gives an empty list, while a
    // plate with blank text gives a list holding one empty string. The tests rely on this
    // difference: QStringList{} means nothing was placed, QStringList{""} means a blank plate was.
    QStringList out;
    const TMarletDxReportTableCells* cells = ATable->Cells();
    for (int i = 0; i < cells->PlateCount(); ++i) {
        const TMarletDxReportTablePlate* p = cells->GetPlate(i);
        if (p->Col() == ACol && p->Row() == ARow)
            out << p->Text().trimmed();
    }
    return out;
}

// Every row as its cells' first texts joined by "|".
QStringList Rows(const TMarletDxReportTable* ATable)
{
    // Only the first plate of each cell counts, so the slot name that a position cell can carry as
    // a second plate does not show here. value(0) turns a missing plate into an empty string: a
    // row of four columns without plates reads "|||", the same as one with four blank plates. Use
    // Cell where that difference matters.
    QStringList out;
    for (int r = 0; r < ATable->Cells()->RowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < ATable->Cells()->ColCount(); ++c)
            row << Cell(ATable, c, r).value(0);
        out << row.join(QLatin1Char('|'));
    }
    return out;
}

// Gives the first plate at the position, for checks on colour, font and alignment that the text
// helpers cannot make. Null means that the cell has no plate, which the tests use to show that a
// row was left empty.
const TMarletDxReportTablePlate* Plate(const TMarletDxReportTable* ATable, int ACol, int ARow)
{
    const TMarletDxReportTableCells* cells = ATable->Cells();
    for (int i = 0; i < cells->PlateCount(); ++i)
        if (cells->GetPlate(i)->Col() == ACol && cells->GetPlate(i)->Row() == ARow)
            return cells->GetPlate(i);
    return nullptr;
}

// Reads the plates of the first column header in creation order and does not look at their column
// numbers. The texts are not trimmed, unlike those from Cell.
QStringList Headings(const TMarletDxReportTable* ATable)
{
    QStringList out;
    const TMarletDxReportTableColHeader* h = ATable->GetColHeader(0);
    for (int i = 0; i < h->PlateCount(); ++i)
        out << h->GetPlate(i)->Text();
    return out;
}

// The columns of a list table: contents and headings in this order.
void Spalten(TZETListenTabelle* ATabelle, std::initializer_list<std::pair<int, const char*>> AColumns)
{
    // Overwrites the leading columns in place and then drops the rest. It adds no column itself,
    // so it counts on the table already having at least as many as are passed.
    TZETListenSpalten* spalten = ATabelle->SpaltenListe();
    int i = 0;
    for (const auto& [inhalt, heading] : AColumns) {
        TZETListenSpalte* spalte = spalten->GetItem(i++);
        // The content arrives as a plain int so that the three enumerations SI, VI and LI can
        // share this helper. Nothing checks that the value belongs to the kind of table it is
        // given to.
        spalte->SetInhaltOrdinal(uint8_t(inhalt));
        spalte->SetÜberschrift(QString::fromUtf8(heading));
    }
    // Deleting from the end leaves the indices of the columns just set unchanged. With four
    // columns passed, i is 4 and the loop runs until Count() is 4.
    while (spalten->Count() > i)
        spalten->Delete(spalten->Count() - 1);
}

TMarletDxReportTable* Table(const TMarletDxReportLink& ALink, int AIndex)
{
    // Gives null when the object at this index is not a table, for example the grid of a single
    // plan. Tests on mixed reports therefore check the result before using it.
    return dynamic_cast<TMarletDxReportTable*>(ALink.GetObject(AIndex));
}

// The x positions of the words in the order given, on the line of the
// first word that reads AAnchor (page 1).
std::vector<double> XOrder(const std::vector<printing_test::TPdfWord>& AWords, const QString& AAnchor,
                           const QStringList& ATexts)
{
    std::vector<double> out;
    // A negative value marks the anchor as not found, and the function then returns an empty
    // vector.
    double y = -1;
    for (const printing_test::TPdfWord& w : AWords)
        if (w.Page == 1 && w.Text == AAnchor) {
            y = w.YMin;
            break;
        }
    if (y < 0)
        return out;
    // Each text takes the first word that matches it exactly and whose top lies less than 2 units
    // from the anchor's. A text that is not on that line adds nothing, so the result can be
    // shorter than ATexts and its indices then no longer match. Callers must compare the sizes
    // before pairing positions with texts.
    for (const QString& text : ATexts)
        for (const printing_test::TPdfWord& w : AWords)
            if (w.Page == 1 && w.Text == text && std::abs(w.YMin - y) < 2) {
                out.push_back(w.XMin);
                break;
            }
    return out;
}

// Shared ground for the list tests: a fresh fixture school for each test, the search for the entry
// of a given change, the common setup of the substitution lists and a teacher with known hours.
struct ListenLinks : plantests::TPlanFixture
{
    // The reference is const, but the objects reached through its pointers are not: tests set year
    // levels and add students or lessons through it. googletest builds a new fixture for each
    // test, so S refers to that test's own builder.
    const plantests::TStandardSchule& S = B.Schule();

    void SetUp() override
    {
        printing_test::TermineMitLehrern(S);
    }

    // Compares by pointer identity, so it finds the entry made for exactly this change and not one
    // that merely looks alike. The first match wins, and null means the list has no entry for the
    // change.
    static const TZETPlaneintrag* Find(const TZETPlanEintragListe& AListe, const TZETAenderung* AAenderung)
    {
        for (int32_t i = 0; i < AListe.Count(); ++i)
            if (AListe.Items(i)->Aenderung() == AAenderung)
                return AListe.Items(i);
        return nullptr;
    }

    // Common setup for every substitution link whose objects are inspected directly. The selection
    // is handed over by address, so it must outlive the link's use of it. The caller sets options
    // such as supervisions, absences and remarks afterwards, before AddReportObjects.
    template <class TLink>
    void PrepareVertretung(TLink& ALink, TZETPlanAuswahl& AAuswahl, double AVon, double ABis)
    {
        ALink.SetComponent(&AAuswahl);
        ALink.SetScreenCanvas(printing_test::FakeMetrics());
        ALink.SetVon(AVon);
        ALink.SetBis(ABis);
        ALink.SetSeitenumbruch(true);
        // The tests address these columns by number: 0 is the position, 1 the class, 2 the
        // original subject and 3 the substitute. Changing the order here changes the meaning of
        // every Cell and Rows check that builds on this setup.
        Spalten(ALink.Tabelle(), {{int(SI::siPos), "Std"},
                                  {int(SI::siKlasse), "Klasse"},
                                  {int(SI::siOFach), "Fach"},
                                  {int(SI::siVLehrerKuerzel), "Vertreter"}});
    }

    // A teacher with the obligation 25 ("P") and a reduction of 3 ("-"), and
    // 23 weekly lessons of one slot: under factor-based statistics the
    // planned hours are the 23 × 48 lessons of the timetable period's 48
    // weeks spread over 48 statistics weeks, 23.
    TZETLehrer* ZeitkontoLehrer()
    {
        // Changes the plan as well as adding a teacher: the lessons also count for class 5b, and
        // the statistics settings at the end apply to the whole fixture plan. Call it only where
        // the other expectations of the test allow for that.
        TZETLehrer* l = B.Lehrer(QStringLiteral("ZK"), QStringLiteral("Zeit"), QStringLiteral("Konto"));
        // Creates one key in the plan's directory and one entry at the teacher that refers to it.
        // The operator also serves as the key's name, which is why the time account later prints
        // rows such as "P|P|25|Schlüssel P".
        auto soll = [&](const QString& AOperator, float AStunden) {
            auto* key = plantests::AddSchluessel<TZETLehrerSollAenderungsSchluessel>(
                Plan()->Verzeichnisse()->LehrerSollSchluessel(), AOperator, QStringLiteral("Schlüssel ") + AOperator,
                AOperator);
            key->SetOperator(AOperator);
            auto* entry = plantests::AddTo<TZETLehrerSollAenderung>(l->LehrerSoll());
            entry->SetSollSchluessel(key);
            entry->SetStdAnzahl(AStunden);
        };
        soll(QStringLiteral("P"), 25);
        soll(QStringLiteral("-"), 3);
        TZETVeranstaltung* v = B.Veranstaltung(S.D, {S.K5b}, {l});
        const TZETDay tage[] = {TZETDay::zetMonday, TZETDay::zetTuesday, TZETDay::zetWednesday, TZETDay::zetThursday,
                                TZETDay::zetFriday};
        const double zeiten[][2] = {{Uhr(8, 0), Uhr(8, 45)},   {Uhr(8, 50), Uhr(9, 35)},   {Uhr(9, 55), Uhr(10, 40)},
                                   {Uhr(10, 45), Uhr(11, 30)}, {Uhr(11, 50), Uhr(12, 35)}, {Uhr(12, 40), Uhr(13, 25)}};
        // i % 6 picks the slot and i / 6 the day, so lessons 0 to 17 fill Monday to Wednesday with
        // six each, and 18 to 22 take the first five slots of Thursday. No two lessons share a
        // slot. The teacher is added to each appointment as well as to the event.
        for (int i = 0; i < 23; ++i)
            B.Termin(v, tage[i / 6 % 5], zeiten[i % 6][0], zeiten[i % 6][1])->Lehrer()->Add(l);
        B.Einstellungen()->SetStatistikArt(TZETStatistikArt::saFaktorbezogen);
        B.Einstellungen()->SetStatistikWochenAnzahl(48);
        // Without decimals the account prints whole numbers, so the tests can compare with "23" or
        // "22". The event list test leaves this setting alone and reads "0,000".
        B.Einstellungen()->SetNachkommastellen(0);
        return l;
    }
};

// Each change kind of the Part's table, per-object and daily, on the
// entries of SCH's week 2 (substitution, room change, additional lesson,
// supervision substitution) and a short message to 5a, R101 and SCH.
TEST_F(ListenLinks, SubstitutionCellTextsFollowTheKindOfChange)
{
    // One message goes to a class, a room and a teacher at once, so that the class, room and
    // teacher columns each have a name of their own to show in the cases below.
    TZETMitteilung* mitteilung = B.Mitteilung(DatumUhr(2025, 9, 11, 8, 50), DatumUhr(2025, 9, 11, 9, 35),
                                              QStringLiteral("Elternabend"), {S.K5a, S.R101, S.SCH});
    // Two queries are needed: the four changes are looked up in the teacher's entries for the
    // week, the message in those of the class from Thursday on.
    TZETPlanEintragListe lehrer;
    GetObjektVertretungen(S.SCH, &lehrer, nullptr, nullptr, true, false, false, Datum(2025, 9, 8),
                          Datum(2025, 9, 13));
    TZETPlanEintragListe klasse;
    GetObjektVertretungen(S.K5a, &klasse, nullptr, nullptr, false, false, false, Datum(2025, 9, 11),
                          Datum(2025, 9, 12));
    const TZETPlaneintrag* V = Find(lehrer, S.Vertretung);
    const TZETPlaneintrag* R = Find(lehrer, S.Raumaenderung);
    const TZETPlaneintrag* Z = Find(lehrer, S.Zusatzunterricht);
    const TZETPlaneintrag* A = Find(lehrer, S.AufsichtsVertretung);
    const TZETPlaneintrag* M = Find(klasse, mitteilung);
    // Stops the test here if an entry was not found, because the cases below hand these pointers
    // on without checking them again.
    ASSERT_TRUE(V && R && Z && A && M);

    // One expected cell. Name only labels a failure, Tagesliste chooses between the daily and the
    // per-object form of the text, and Soll must match in number as well as in content: {} means
    // no text at all, {""} one blank text.
    struct Case
    {
        const char* Name;
        const TZETPlaneintrag* Eintrag;
        SI Inhalt;
        bool Tagesliste;
        QStringList Soll;
    };
    // The pairs that differ only in the daily flag are the ones to watch. A substitution's
    // position has two texts per object but one in the daily list. A supervision's subject reads
    // "Aufsicht" per object and is blank in the daily list, and its original subject changes from
    // one blank text to none.
    const Case cases[] = {
        {"V date", V, SI::siDatum, false, {"08.09.2025"}},
        {"V position with slot name", V, SI::siPos, false, {"1", "1"}},
        {"V position, daily", V, SI::siPos, true, {"1"}},
        {"V original subject: the appointment's", V, SI::siOFach, false, {"M"}},
        {"V substitute", V, SI::siVLehrerKuerzel, false, {"SCH"}},
        {"V hours column", V, SI::siStunden, false, {}},
        {"R position", R, SI::siPos, false, {"1"}},
        {"R class", R, SI::siKlasse, false, {"5a"}},
        {"R substitute", R, SI::siVLehrerKuerzel, false, {""}},
        {"R new room", R, SI::siVRaum, false, {"R102"}},
        {"Z teacher as substitute", Z, SI::siVLehrerKuerzel, false, {"SCH"}},
        {"Z teacher as substitute, daily", Z, SI::siVLehrerKuerzel, true, {"SCH"}},
        {"Z subject", Z, SI::siFach, false, {"D"}},
        {"Z original subject, daily", Z, SI::siOFach, true, {"D"}},
        {"Z class", Z, SI::siKlasse, false, {"5b"}},
        {"Z missing", Z, SI::siFehlt, false, {""}},
        {"Z substitute room", Z, SI::siVRaum, false, {""}},
        {"Z original room", Z, SI::siORaum, false, {"R102"}},
        {"A subject", A, SI::siFach, false, {"Aufsicht"}},
        {"A subject, daily", A, SI::siFach, true, {""}},
        {"A original subject", A, SI::siOFach, false, {""}},
        {"A original subject, daily", A, SI::siOFach, true, {}},
        {"A class", A, SI::siKlasse, false, {""}},
        {"A place", A, SI::siRaum, false, {"HOF"}},
        {"A substitute", A, SI::siVLehrerKuerzel, false, {"KRA"}},
        {"M subject", M, SI::siFach, false, {"Mitteilung"}},
        {"M subject, daily", M, SI::siFach, true, {""}},
        {"M original subject", M, SI::siOFach, false, {"Mitteilung"}},
        {"M classes of the message", M, SI::siKlasse, false, {"5a"}},
        {"M rooms of the message", M, SI::siRaum, false, {"R101"}},
        {"M teachers of the message", M, SI::siLehrerKuerzel, false, {"SCH"}},
        {"M teachers of the message, original", M, SI::siOLehrerKuerzel, false, {"SCH"}},
        {"M substitute", M, SI::siVLehrerKuerzel, false, {""}},
        {"M kind", M, SI::siArt, false, {""}},
        {"M text", M, SI::siMerkmal, false, {"Elternabend"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // SCH is passed as the object for every case, including the message that was found through
        // the class. The texts are trimmed before comparing, so padding does not count.
        QStringList texts = GetVertretungslisteZelltexte(c.Inhalt, c.Eintrag, S.SCH, c.Tagesliste, QString());
        for (QString& t : texts)
            t = t.trimmed();
        EXPECT_EQ(texts, c.Soll);
    }
    // Every column of every kind gives at most the two plates of a position.
    for (const TZETPlaneintrag* e : {V, R, Z, A, M})
        for (int inhalt = 0; inhalt <= int(SI::siVLehrerArt); ++inhalt)
            for (bool tagesliste : {false, true})
                EXPECT_LE(GetVertretungslisteZelltexte(SI(inhalt), e, S.SCH, tagesliste, QStringLiteral("%N")).size(),
                          inhalt == int(SI::siPos) ? 2 : 1);
}

// Monday to Thursday of week 2 for both classes, by time: each school day
// with changes or messages gets its table, titled by weekday (today and
// tomorrow by name) and date; Monday lists the class substitution and the
// supervision substitution in time order and names the absent MUE.
TEST_F(ListenLinks, DailyListPrintsEveryChangeOfTheDayUnderItsHeading)
{
    TZETTagesvertretungslisteNachStundenAuswahl auswahl;
    auswahl.Add(S.K5a);
    auswahl.Add(S.K5b);
    TOpen<TZETTagesvertretungslisteReportLink> link;
    PrepareVertretung(link, auswahl, Datum(2025, 9, 8), Datum(2025, 9, 11));
    // The names for today and tomorrow depend on the current day the fixture supplies: the
    // expectations below only hold when that day is 10.09.2025.
    link.SetHeuteMorgen(true);
    link.Tabelle()->SetAufsichten(true);
    link.Infos()->SetFehlendeLehrer(true);
    link.Infos()->SetFehlendeLehrerUeberschrift(QStringLiteral("Es fehlen:"));
    link.Bemerkung()->SetText(QStringLiteral("Aushang"));
    link.AddReportObjects();

    // One object per school day from Monday to Thursday, in date order. The indices 0 to 3 below
    // rely on this.
    ASSERT_EQ(link.ObjectCount(), 4);
    const TMarletDxReportTable* mo = Table(link, 0);
    EXPECT_EQ(mo->Title()->Text(), QStringLiteral("Montag 08.09.2025"));
    EXPECT_EQ(Headings(mo), (QStringList{"Std", "Klasse", "Fach", "Vertreter"}));
    ASSERT_EQ(mo->Cells()->RowCount(), 2);
    // The first row can be compared as a whole. The supervision row below is checked cell by cell,
    // because its class is a blank plate while its subject has no plate, and Rows would show both
    // alike.
    EXPECT_EQ(Rows(mo)[0], QStringLiteral("1|5a|M|SCH"));
    EXPECT_EQ(Cell(mo, 1, 1), QStringList{""});
    EXPECT_EQ(Cell(mo, 2, 1), QStringList{});
    EXPECT_EQ(Cell(mo, 3, 1), QStringList{"KRA"});
    EXPECT_TRUE(mo->Header()->Text().contains(QStringLiteral("Es fehlen:")));
    EXPECT_TRUE(mo->Header()->Text().contains(QStringLiteral("MUE")));
    EXPECT_EQ(mo->Footer()->Text(), QStringLiteral("Aushang"));
    // Follows from the page break that PrepareVertretung switches on.
    EXPECT_TRUE(mo->PageBreak());

    const TMarletDxReportTable* di = Table(link, 1);
    EXPECT_EQ(di->Title()->Text(), QStringLiteral("Dienstag 09.09.2025"));
    // The room change: it has a position and a class, but its substitute cell is a blank plate
    // because the teacher stays the same.
    ASSERT_EQ(di->Cells()->RowCount(), 1);
    EXPECT_EQ(Cell(di, 0, 0), QStringList{"1"});
    EXPECT_EQ(Cell(di, 1, 0), QStringList{"5a"});
    EXPECT_EQ(Cell(di, 3, 0), QStringList{""});
    // The heading for absent teachers is set on the link for all days, yet the header is empty on
    // this one: the heading is not printed without names to follow it.
    EXPECT_TRUE(di->Header()->Text().isEmpty());

    const TMarletDxReportTable* mi = Table(link, 2);
    EXPECT_EQ(mi->Title()->Text(), QStringLiteral("Heute 10.09.2025"));
    EXPECT_EQ(Rows(mi), QStringList{"4|5b|D|SCH"});

    // Thursday's all-day message is no row: it stands in the footer of an
    // otherwise empty table.
    const TMarletDxReportTable* don = Table(link, 3);
    EXPECT_EQ(don->Title()->Text(), QStringLiteral("Morgen 11.09.2025"));
    EXPECT_EQ(don->Cells()->RowCount(), 0);
    // The two checks together fix the order within the footer: the day's message comes first and
    // the link's remark last.
    EXPECT_TRUE(don->Footer()->Text().startsWith(QStringLiteral("Wandertag")));
    EXPECT_TRUE(don->Footer()->Text().endsWith(QStringLiteral("Aushang")));

    // Without HeuteMorgen the weekday names stay.
    TOpen<TZETTagesvertretungslisteReportLink> plain;
    // Uses the same Wednesday that was titled "Heute" above, so only the missing switch can
    // account for the weekday name.
    PrepareVertretung(plain, auswahl, Datum(2025, 9, 10), Datum(2025, 9, 10));
    plain.AddReportObjects();
    ASSERT_EQ(plain.ObjectCount(), 1);
    EXPECT_EQ(Table(plain, 0)->Title()->Text(), QStringLiteral("Mittwoch 10.09.2025"));
}

// The class list of one day: 5a's substitution with the day's absences in
// the header and the remark in the footer; 5b has no change and no table.
TEST_F(ListenLinks, PerObjectListOfOneDay)
{
    TZETKlassenVertretungslisteAuswahl auswahl;
    auswahl.Add(S.K5a);
    auswahl.Add(S.K5b);
    TOpen<TZETKlassenVertretungslisteReportLink> link;
    PrepareVertretung(link, auswahl, Datum(2025, 9, 8), Datum(2025, 9, 8));
    link.Infos()->SetFehlendeLehrer(true);
    link.Bemerkung()->SetText(QStringLiteral("Aushang"));
    link.AddReportObjects();
    // Both classes were selected, so a count of one shows that an object without changes is
    // skipped and does not get an empty table.
    ASSERT_EQ(link.ObjectCount(), 1);
    const TMarletDxReportTable* t = Table(link, 0);
    EXPECT_EQ(t->Title()->Text(), QStringLiteral("5a"));
    EXPECT_EQ(Rows(t), QStringList{"1|5a|M|SCH"});
    // The substitution's position carries the slot name as a second plate.
    EXPECT_EQ(Cell(t, 0, 0), (QStringList{"1", "1"}));
    // The absent teacher must stand below the first header line and not in it. The size is
    // asserted first because the next line reads entry 0.
    ASSERT_GE(t->Header()->TextLines().size(), 2);
    EXPECT_FALSE(t->Header()->TextLines()[0].contains(QStringLiteral("MUE")));
    EXPECT_TRUE(t->Header()->TextLines().mid(1).join(QLatin1Char(' ')).contains(QStringLiteral("MUE")));
    EXPECT_EQ(t->Footer()->Text(), QStringLiteral("Aushang"));

    // Over a week the header is the date range alone.
    TOpen<TZETKlassenVertretungslisteReportLink> woche;
    // With the range extended to Friday, 5b gets a table too, since Wednesday's additional lesson
    // now falls within it. The absences stay switched on, so the single header line shows that
    // they are left out for a range of several days.
    PrepareVertretung(woche, auswahl, Datum(2025, 9, 8), Datum(2025, 9, 12));
    woche.Infos()->SetFehlendeLehrer(true);
    woche.AddReportObjects();
    ASSERT_EQ(woche.ObjectCount(), 2);
    EXPECT_EQ(Table(woche, 0)->Header()->TextLines().size(), 1);
    EXPECT_EQ(Table(woche, 1)->Title()->Text(), QStringLiteral("5b"));
}

// SCH's week 2: the teacher list leaves out where SCH stands in for MUE,
// the substitute-teacher list where KRA takes SCH's supervision.
TEST_F(ListenLinks, TeacherListsFilterByHowTheTeacherTakesPart)
{
    // Reads one column from top to bottom, first texts only. A blank plate and a missing one both
    // come out as an empty string.
    auto spalten = [](const TMarletDxReportTable* ATable, int ACol) {
        QStringList out;
        for (int r = 0; r < ATable->Cells()->RowCount(); ++r)
            out << Cell(ATable, ACol, r).value(0);
        return out;
    };
    TZETLehrerVertretungslisteAuswahl lehrerAuswahl;
    lehrerAuswahl.Add(S.SCH);
    TOpen<TZETLehrerVertretungslisteReportLink> lehrer;
    PrepareVertretung(lehrer, lehrerAuswahl, Datum(2025, 9, 8), Datum(2025, 9, 12));
    // Supervisions are switched on for both lists. The missing supervision in the second list is
    // therefore due to that list's own filter and not to this option.
    lehrer.Tabelle()->SetAufsichten(true);
    lehrer.AddReportObjects();
    ASSERT_EQ(lehrer.ObjectCount(), 1);
    // The supervision on Monday, the room change on Tuesday, the extra lesson on Wednesday.
    EXPECT_EQ(spalten(Table(lehrer, 0), 1), (QStringList{"", "5a", "5b"}));
    // Read together with the class column, the rows are ("", KRA), (5a, "") and (5b, SCH). The
    // additional lesson names its own teacher in the substitute column.
    EXPECT_EQ(spalten(Table(lehrer, 0), 3), (QStringList{"KRA", "", "SCH"}));

    TZETVertretungslehrerlisteAuswahl vertreterAuswahl;
    vertreterAuswahl.Add(S.SCH);
    TOpen<TZETVertretungslehrerlisteReportLink> vertreter;
    PrepareVertretung(vertreter, vertreterAuswahl, Datum(2025, 9, 8), Datum(2025, 9, 12));
    vertreter.Tabelle()->SetAufsichten(true);
    vertreter.AddReportObjects();
    ASSERT_EQ(vertreter.ObjectCount(), 1);
    // The substitution on Monday, the room change, the extra lesson.
    EXPECT_EQ(spalten(Table(vertreter, 0), 1), (QStringList{"5a", "5a", "5b"}));
    // The other two rows equal those of the teacher list. Only the Monday row differs: here SCH
    // takes a lesson of 5a, there KRA takes SCH's supervision.
    EXPECT_EQ(spalten(Table(vertreter, 0), 3), (QStringList{"SCH", "", "SCH"}));
}

// MUE's lessons ordered by first class, subject and label (a German lesson
// of 5a added last goes before the maths of 5b), then the sum row with the
// heading colour and two empty rows.
TEST_F(ListenLinks, TeacherEventListEndsWithTheSumRow)
{
    // Added last so that the expected order cannot come from the order of creation alone: this
    // event must move up to second place, before the maths of 5b.
    B.Termin(B.Veranstaltung(S.D, {S.K5a}, {S.MUE}), TZETDay::zetFriday, Uhr(8, 50), Uhr(9, 35))->Lehrer()->Add(S.MUE);
    TZETLehrerVeranstaltungslisteAuswahl auswahl;
    auswahl.Add(S.MUE);
    TOpen<TZETLehrerVeranstaltungslisteReportLink> link;
    link.SetComponent(&auswahl);
    link.SetScreenCanvas(printing_test::FakeMetrics());
    // Set to a recognisable colour so that the sum row can be shown below to take its background
    // from the heading.
    link.Tabelle()->SetÜberschriftHintergrundfarbe(clSilver);
    Spalten(link.Tabelle(), {{int(VI::vsiZeile), "Nr."},
                             {int(VI::vsiKlasse), "Klassen"},
                             {int(VI::vsiFach), "Kurs"},
                             {int(VI::vsiIstW), "Ist"}});
    link.AddReportObjects();
    ASSERT_EQ(link.ObjectCount(), 1);
    const TMarletDxReportTable* t = Table(link, 0);
    EXPECT_EQ(t->Title()->Text(), QStringLiteral("MUE"));
    // Three events, then one sum row and two empty rows.
    EXPECT_EQ(t->Cells()->RowCount(), 3 + 3);
    QStringList firstThree;
    for (int r = 0; r < 3; ++r)
        firstThree << Cell(t, 0, r).value(0) + QLatin1Char('|') + Cell(t, 1, r).value(0) + QLatin1Char('|')
                          + Cell(t, 2, r).value(0);
    // Within 5a, M stands before D, so subjects are not ordered alphabetically by their short
    // names. The class comes first: 5b follows both lessons of 5a.
    EXPECT_EQ(firstThree, (QStringList{"1.|5a|M", "2.|5a|D", "3.|5b|M"}));
    EXPECT_EQ(Cell(t, 0, 3), QStringList{"Summe"});
    // Only the beginning is compared, which fixes the target and its three decimals but leaves the
    // actual hours open.
    EXPECT_TRUE(Cell(t, 3, 3).value(0).startsWith(QStringLiteral("Soll: 0,000 Ist: ")));
    const TMarletDxReportTablePlate* summe = Plate(t, 0, 3);
    // Must be an ASSERT, since the next check dereferences the plate.
    ASSERT_NE(summe, nullptr);
    EXPECT_EQ(summe->Color(), clSilver);
    EXPECT_EQ(Plate(t, 3, 3)->Alignment(), TAlignment::taRightJustify);
    EXPECT_EQ(Plate(t, 0, 4), nullptr);

    // A class list has no sum row.
    TZETKlassenVeranstaltungslisteAuswahl klassen;
    klassen.Add(S.K5b);
    TOpen<TZETKlassenVeranstaltungslisteReportLink> kl;
    kl.SetComponent(&klassen);
    Spalten(kl.Tabelle(), {{int(VI::vsiZeile), "Nr."}, {int(VI::vsiFach), "Kurs"}});
    kl.AddReportObjects();
    ASSERT_EQ(kl.ObjectCount(), 1);
    // Two events of 5b and again three further rows. The rows after the events exist here as well,
    // but the place of the sum label, row 2 in the first column, has no plate.
    EXPECT_EQ(Table(kl, 0)->Cells()->RowCount(), 2 + 3);
    EXPECT_EQ(Plate(Table(kl, 0), 0, 2), nullptr);
}

// The worked example: obligation 25, reduction 3, actual 23 give the
// accountings 3, the target 22, the actual 23, 26 with the accountings and
// a balance of 1 in a larger font.
TEST_F(ListenLinks, TimeAccountOfTheWorkedExample)
{
    TZETLehrer* zk = ZeitkontoLehrer();
    TZETLehrerSollIstVergleichAuswahl auswahl;
    auswahl.Add(zk);
    TOpen<TZETLehrerSollIstVergleichReportLink> link;
    link.SetComponent(&auswahl);
    link.SetScreenCanvas(printing_test::FakeMetrics());
    // The font is changed in a local copy and takes effect only once it is set on the table again.
    // The size is fixed at 10 so that the larger font of the balance has a known starting point.
    platform::TFont font = link.Tabelle()->Schriftart();
    font.Size = 10;
    link.Tabelle()->SetSchriftart(font);
    Spalten(link.Tabelle(), {{int(LI::lsivKuerzel), "Kürzel"},
                             {int(LI::lsivOperator), "Op"},
                             {int(LI::lsivStunden), "Stunden"},
                             {int(LI::lsivBezeichnung), "Bezeichnung"}});
    link.Bemerkung()->SetText(QStringLiteral("Stand September"));
    link.AddReportObjects();
    ASSERT_EQ(link.ObjectCount(), 1);
    const TMarletDxReportTable* t = Table(link, 0);
    EXPECT_EQ(t->Title()->Text(), QStringLiteral("ZK"));
    EXPECT_EQ(t->Header()->Text(), QStringLiteral("Stand September"));
    // Two obligation entries, five calculated rows and one empty row at the end.
    EXPECT_EQ(t->Cells()->RowCount(), 2 + 6);
    // The calculated rows follow from the two entries and the actual hours: 25 - 3 = 22 for the
    // target, 23 + 3 = 26 with the accountings, and 26 - 25 = 1 for the balance, which is the same
    // as 23 - 22. In these rows the first column holds the label, and the operator column shows
    // "=".
    EXPECT_EQ(Rows(t), (QStringList{"P|P|25|Schlüssel P", "-|-|3|Schlüssel -", "Anrechnungen|=|3|",
                                    "Pflicht - Anrechnungen = Soll|=|22|", "Ist|=|23|", "Ist + Anrechnungen|=|26|",
                                    "Ist + Anrechnungen - Pflicht|=|1|", "|||"}));
    // Row 6 is the balance and row 5 the sum above it. Checking both shows that the enlargement
    // applies to the balance and not to the calculated rows in general.
    EXPECT_EQ(Plate(t, 2, 6)->Font().Size, 12);
    EXPECT_EQ(Plate(t, 2, 5)->Font().Size, 10);
    EXPECT_EQ(Plate(t, 2, 2)->Alignment(), TAlignment::taRightJustify);
}

// After a teacher's single plan: the event list and the time account
// follow where the plan's format asks for them, and neither under
// TeacherPrivacy.
TEST_F(ListenLinks, SinglePlanOfATeacherIsFollowedByItsListAndAccount)
{
    TZETLehrer* zk = ZeitkontoLehrer();
    // The link receives the two formats as raw pointers through get(), so these holders must stay
    // in scope until the objects have been built.
    TMarletDataPtr<TZETLehrerVeranstaltungslisteDruckformat> liste(
        NewDataObject<TZETLehrerVeranstaltungslisteDruckformat>());
    Spalten(liste->Tabelle(), {{int(VI::vsiZeile), "Nr."}, {int(VI::vsiFach), "Kurs"}});
    TMarletDataPtr<TZETLehrerSollIstVergleichDruckformat> konto(NewDataObject<TZETLehrerSollIstVergleichDruckformat>());
    Spalten(konto->Tabelle(), {{int(LI::lsivKuerzel), "Kürzel"}, {int(LI::lsivStunden), "Stunden"}});

    TZETLehrerEinzelplanAuswahl auswahl;
    auswahl.Add(zk);
    TOpen<TZETLehrerEinzelplanReportLink> link;
    link.SetComponent(&auswahl);
    link.SetScreenCanvas(printing_test::FakeMetrics());
    link.SetVon(Datum(2025, 9, 8));
    link.SetBis(Datum(2025, 9, 8));
    link.SetSeitenumbruch(true);
    link.SetVeranstaltungsliste(liste.get());
    // The two new-page options are set differently on purpose. Each shows up in the PageBreak of
    // the object before it: the grid has none because the list stays on its page, and the list has
    // one because the account starts a new page.
    link.SetVeranstaltungslisteAufNeuerSeite(false);
    link.SetLehrerSollIstVergleich(konto.get());
    link.SetLehrerSollIstVergleichAufNeuerSeite(true);
    link.AddReportObjects();
    ASSERT_EQ(link.ObjectCount(), 3);
    ASSERT_NE(dynamic_cast<TMarletDxReportGrid*>(link.GetObject(0)), nullptr);
    EXPECT_FALSE(link.GetObject(0)->PageBreak());
    const TMarletDxReportTable* ereignisse = Table(link, 1);
    ASSERT_NE(ereignisse, nullptr);
    EXPECT_EQ(Cell(ereignisse, 1, 0), QStringList{"D"});
    EXPECT_EQ(Cell(ereignisse, 0, 1), QStringList{"Summe"});
    EXPECT_TRUE(ereignisse->PageBreak());
    const TMarletDxReportTable* zeitkonto = Table(link, 2);
    ASSERT_NE(zeitkonto, nullptr);
    // Row 6 is the balance, as in the worked example, but the hours stand in column 1 here because
    // this format has only two columns.
    EXPECT_EQ(Cell(zeitkonto, 1, 6), QStringList{"1"});
    EXPECT_TRUE(zeitkonto->PageBreak());

    B.Einstellungen()->SetTeacherPrivacy(true);
    TOpen<TZETLehrerEinzelplanReportLink> privat;
    // Assign carries over the settings, including the format of the event list: it is not set on
    // this link again, yet the list still follows. The selection, the canvas and the dates are
    // then set explicitly.
    privat.Assign(&link);
    privat.SetComponent(&auswahl);
    privat.SetScreenCanvas(printing_test::FakeMetrics());
    privat.SetVon(Datum(2025, 9, 8));
    privat.SetBis(Datum(2025, 9, 8));
    privat.AddReportObjects();
    // The event list still follows (as for any plan), the account does not.
    ASSERT_EQ(privat.ObjectCount(), 2);
    EXPECT_NE(Table(privat, 1), nullptr);
}

// A course's students sorted by name, "hhhhh" for a student without number;
// the year level's entry counts and lists the students of all its classes;
// a course without class shows empty parentheses.
TEST_F(ListenLinks, CourseListOfACourseAndOfTheYearLevel)
{
    // Both classes need the same level as the link's SetStufe(5) below, since the year level's
    // entry collects the students through their classes.
    S.K5a->SetStufe(5);
    S.K5b->SetStufe(5);
    TZETSchueler* berg = B.Schueler(S.K5a, QStringLiteral("Berg"), QStringLiteral("Anna"));
    berg->SetGeschlecht(TZETGeschlecht::gWeiblich);
    TZETSchueler* adler = B.Schueler(S.K5a, QStringLiteral("Adler"), QStringLiteral("Ben"));
    adler->SetGeschlecht(TZETGeschlecht::gMaennlich);
    adler->SetHalvikID(17);
    B.Schueler(S.K5b, QStringLiteral("Cramer"), QStringLiteral("Cem"))->SetGeschlecht(TZETGeschlecht::gMaennlich);
    // Berg is created and added before Adler, so the expected order can only come from sorting by
    // name. Cramer is in no course, which shows later that the year level's list does not depend
    // on courses.
    S.MathA->Schueler()->Add(berg);
    S.MathA->Schueler()->Add(adler);
    TZETVeranstaltung* ohneKlasse = B.Veranstaltung(S.SP, {}, {S.KRA});

    TZETKurslisteAuswahl auswahl;
    auswahl.Add(S.MathA);
    // A null entry in the selection stands for the whole year level and not for a course. It takes
    // its place in the order of the selection and so becomes table 1.
    auswahl.Add(nullptr);
    auswahl.Add(ohneKlasse);
    TOpen<TZETKurslisteReportLink> link;
    link.SetComponent(&auswahl);
    link.SetStufe(5);
    Spalten(link.Tabelle(), {{int(VI::vsiZeile), "Nr."},
                             {int(VI::vsiSchueler), "Name"},
                             {int(VI::vsiNr), "ID"},
                             {int(VI::vsiKlasse), "Klasse"}});
    link.AddReportObjects();
    ASSERT_EQ(link.ObjectCount(), 3);

    const TMarletDxReportTable* kurs = Table(link, 0);
    EXPECT_EQ(kurs->Title()->Text(), QStringLiteral("M  (5a)"));
    EXPECT_EQ(kurs->Header()->Text(), QStringLiteral("MUE / Schüler: 1 / Schülerinnen: 1"));
    EXPECT_EQ(Rows(kurs), (QStringList{"1.|Adler, Ben|17|5a", "2.|Berg, Anna|hhhhh|5a"}));

    const TMarletDxReportTable* jahrgang = Table(link, 1);
    EXPECT_EQ(jahrgang->Title()->Text(), QStringLiteral("Jahrgang 5"));
    EXPECT_EQ(jahrgang->Header()->Text(), QStringLiteral("Schüler: 2 / Schülerinnen: 1"));
    // The number column stays blank for the whole year level, even for Adler, who has the number
    // 17 in the course list above.
    EXPECT_EQ(Rows(jahrgang), (QStringList{"1.|Adler, Ben||5a", "2.|Berg, Anna||5a", "3.|Cramer, Cem||5b"}));

    EXPECT_EQ(Table(link, 2)->Title()->Text(), QStringLiteral("SP  ()"));
    // Without students the table has no rows at all; unlike the event lists, a course list has no
    // extra rows at its end.
    EXPECT_EQ(Table(link, 2)->Cells()->RowCount(), 0);
}

// Each list's PDF shows its headings left to right in the column order and
// the cells under them.
TEST_F(ListenLinks, PdfsShowTheColumnsInTheirOrder)
{
    // The directory and the PDFs in it are deleted at the end of the test, so everything read from
    // them has to be read before that.
    QTemporaryDir dir;
    // Exports one link and compares the positions of a heading line and one body line. AAnchor
    // must be a word whose first occurrence on page 1 lies in the wanted row. A failed ASSERT only
    // leaves this lambda, so the remaining lists are still checked.
    auto check = [&](TMarletDxReportLink& ALink, const QString& AName, const QStringList& AHeadings,
                     const QString& AAnchor, const QStringList& ARow) {
        SCOPED_TRACE(AName.toStdString());
        const QString pdf = dir.filePath(AName + QStringLiteral(".pdf"));
        ALink.ExportToPDF(pdf);
        printing_test::KeepPrint(pdf);
        const std::vector<printing_test::TPdfWord> words = printing_test::PdfWords(pdf);
        const std::vector<double> heads = XOrder(words, AHeadings[0], AHeadings);
        // Guards the index access below: a heading that was not found would shorten the vector and
        // shift the pairs.
        ASSERT_EQ(heads.size(), size_t(AHeadings.size()));
        EXPECT_TRUE(std::is_sorted(heads.begin(), heads.end()));
        const std::vector<double> cells = XOrder(words, AAnchor, ARow);
        ASSERT_EQ(cells.size(), size_t(ARow.size()));
        for (size_t i = 0; i < cells.size(); ++i) {
            // Each cell begins in its heading's column.
            EXPECT_GE(cells[i] + 1, heads[i]);
            // The last column has no right neighbour to compare with. For the others, a cell must
            // start before the next heading, while the check above allows it to begin up to one
            // unit left of its own.
            if (i + 1 < heads.size()) {
                EXPECT_LT(cells[i], heads[i + 1]);
            }
        }
    };

    TZETTagesvertretungslisteNachStundenAuswahl tagesAuswahl;
    tagesAuswahl.Add(S.K5a);
    tagesAuswahl.Add(S.K5b);
    // The plain link class is enough from here on, since ExportToPDF is called instead of
    // AddReportObjects.
    TZETTagesvertretungslisteReportLink tages;
    tages.SetComponent(&tagesAuswahl);
    tages.SetVon(Datum(2025, 9, 10));
    tages.SetBis(Datum(2025, 9, 10));
    Spalten(tages.Tabelle(), {{int(SI::siPos), "Std"},
                              {int(SI::siKlasse), "Klasse"},
                              {int(SI::siFach), "Fach"},
                              {int(SI::siVLehrerKuerzel), "Vertreter"}});
    // On this Wednesday 5b has the only row, and its name does not occur in the title or the
    // headings, so it leads to the right line.
    check(tages, QStringLiteral("tages"), {"Std", "Klasse", "Fach", "Vertreter"}, QStringLiteral("5b"),
          {"4", "5b", "D", "SCH"});
    EXPECT_TRUE(printing_test::PdfText(dir.filePath(QStringLiteral("tages.pdf"))).contains(
        QStringLiteral("Mittwoch 10.09.2025")));

    TZETLehrerVeranstaltungslisteAuswahl listeAuswahl;
    listeAuswahl.Add(S.SCH);
    TZETLehrerVeranstaltungslisteReportLink liste;
    liste.SetComponent(&listeAuswahl);
    Spalten(liste.Tabelle(), {{int(VI::vsiZeile), "Nr."}, {int(VI::vsiKlasse), "Klassen"}, {int(VI::vsiFach), "Kurs"}});
    check(liste, QStringLiteral("liste"), {"Nr.", "Klassen", "Kurs"}, QStringLiteral("5a"), {"1.", "5a", "D"});
    // The sum row is looked for in the whole text, because check compares only the first event's
    // row.
    EXPECT_TRUE(printing_test::PdfText(dir.filePath(QStringLiteral("liste.pdf"))).contains(QStringLiteral("Summe")));

    TZETKlassenVertretungslisteAuswahl klassenAuswahl;
    klassenAuswahl.Add(S.K5a);
    TZETKlassenVertretungslisteReportLink klassen;
    klassen.SetComponent(&klassenAuswahl);
    klassen.SetVon(Datum(2025, 9, 9));
    klassen.SetBis(Datum(2025, 9, 9));
    Spalten(klassen.Tabelle(), {{int(SI::siDatum), "Datum"},
                                {int(SI::siKlasse), "Klasse"},
                                {int(SI::siVRaum), "Raum"},
                                {int(SI::siLehrerKuerzel), "Lehrer"}});
    // The new room serves as anchor because "5a" is also the title of this table: it would be
    // found there first, and the row's other words are not on that line.
    check(klassen, QStringLiteral("klassen"), {"Datum", "Klasse", "Raum", "Lehrer"}, QStringLiteral("R102"),
          {"09.09.2025", "5a", "R102", "SCH"});

    // Gives the course a student, since the list has a row only for each student.
    TZETSchueler* adler = B.Schueler(S.K5a, QStringLiteral("Adler"), QStringLiteral("Ben"));
    S.MathA->Schueler()->Add(adler);
    TZETKurslisteAuswahl kursAuswahl;
    kursAuswahl.Add(S.MathA);
    TZETKurslisteReportLink kurs;
    kurs.SetComponent(&kursAuswahl);
    Spalten(kurs.Tabelle(), {{int(VI::vsiZeile), "Nr."}, {int(VI::vsiKlasse), "Klasse"}, {int(VI::vsiSchueler), "Name"}});
    // Words are compared whole and the name is split at the space, so the anchor is "Adler," with
    // its comma and without the first name.
    check(kurs, QStringLiteral("kurs"), {"Nr.", "Klasse", "Name"}, QStringLiteral("Adler,"), {"1.", "5a", "Adler,"});

    TZETLehrerSollIstVergleichAuswahl kontoAuswahl;
    // Called only now, after the other lists have been exported, because it adds lessons to 5b and
    // changes the statistics settings of the plan.
    kontoAuswahl.Add(ZeitkontoLehrer());
    TZETLehrerSollIstVergleichReportLink konto;
    konto.SetComponent(&kontoAuswahl);
    Spalten(konto.Tabelle(), {{int(LI::lsivKuerzel), "Kürzel"}, {int(LI::lsivOperator), "Op"}, {int(LI::lsivStunden), "Stunden"}});
    // "Ist" also begins three other rows' labels or parts of them, so the number 23, which stands
    // in the row of the actual hours alone, picks the line.
    check(konto, QStringLiteral("konto"), {"Kürzel", "Op", "Stunden"}, QStringLiteral("23"), {"Ist", "=", "23"});
}

} // namespace tuListenReportLinks_
