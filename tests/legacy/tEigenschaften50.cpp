// Code tables and plan settings of version-5 files: their release gates and
// their conversion into the plan (expected values from the layouts and the
// conversion rules, computed by hand).
#include "ZetTestSupport.h"

#include "foundation/MarletDataObjects.h"
#include "legacy/ZetValueReader.h"
#include "plan/uPlandaten.h"
#include "plan/uSchluessel.h"

#include <cmath>

namespace tEigenschaften50_ {

using zetfixture::TEntry;
using zetfixture::TZetFile;

// These tests check how version-5 settings and code tables are read and then turned into plan
// data. Most build a TZetFile from Base(), write it with Save() and read it back with Load(),
// which hands out the settings as Eigenschaft and the code tables as Schluessel. The release
// number decides which fields and tables the reader expects, so the gate tests run the same
// content through several releases. The conversion tests go on to ConvertSchluessel5To6 for the
// tables and ConvertTo6 for the settings, then inspect the plan. Others call the number maps
// directly or pass settings through a writer and back in memory.
class TEigenschaften50Test : public zettest::TZetTest
{
protected:
    // GoogleTest builds a new fixture object for each test, so entries or settings that one test
    // puts into the plan never reach the next.
    TMarletDataPtr<TZETPlan> Plan{NewDataObject<TZETPlan>()};
};

// Plan times are fractions of a day, while the file counts minutes since midnight: 8:00 is 480 /
// 1440 = 0.3333.
double Clock(int h, int m)
{
    return (h * 60 + m) / 1440.0;
}

// Gives two lessons, 8:00 to 8:45 and 8:50 to 9:35. Only the second has its double-lesson flag and
// a line colour set, so tests can see that both belong to the right row. Tests that need another
// grid replace Rows or Planraster afterwards.
TZetFile Base(int release)
{
    TZetFile f;
    f.Release = uint16_t(release);
    f.Settings.Rows = {{480, 525, false, false, 0}, {530, 575, true, false, 0x00FF00}};
    return f;
}

TEST_F(TEigenschaften50Test, CodeTablesFollowTheirReleaseGates)
{
    // The releases stand on both sides of each gate: 105/106 for the focus table, 109/110 for the
    // stored colour and 120/121 for the features table.
    struct Case { int release; bool focus; bool features; uint32_t colour; };
    const Case cases[] = {
        {105, false, false, 0x008000}, {106, true, false, 0x008000}, {109, true, false, 0x008000},
        {110, true, false, 0x0000FF}, {120, true, false, 0x0000FF}, {121, true, true, 0x0000FF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.release);
        TZetFile f = Base(c.release);
        f.Codes[zetfixture::ctFachschwerpunkte] = {{20, -1, QStringLiteral("NW"), {}, QStringLiteral("Natur")}};
        f.Codes[zetfixture::ctUnterrichtsmerkmale] = {{21, -1, QStringLiteral("M"), {}, {}}};
        // The file entry has colour 0x0000FF, but below release 110 the loaded entry must show
        // 0x008000, which proves that the colour did not come from the file.
        f.Codes[zetfixture::ctFehlgruendeLehrer] = {{22, -1, {}, {}, QStringLiteral("krank"), 0x0000FF}};
        f.Codes[zetfixture::ctVertretungsqualitaeten] = {{23, -1, QStringLiteral("Q"), {}, {}}};
        // The references taken below point into the loaded file, so it has to stay alive until the
        // end of the loop body.
        const auto file = Load(Save(f));
        const TSchluessel5& s = *file->Schluessel;
        EXPECT_EQ(s.Fachschwerpunkte.Count(), c.focus ? 1 : 0);
        EXPECT_EQ(s.Unterrichtsmerkmale.Count(), c.features ? 1 : 0);
        ASSERT_EQ(s.FehlgruendeLehrer.Count(), 1);
        EXPECT_EQ(static_cast<TFarbSchluesselEintrag5*>(s.FehlgruendeLehrer.Entry(0))->FColor, c.colour);
        // The last table is in its place whatever came before it.
        ASSERT_EQ(s.Vertretungsqualitaeten.Count(), 1);
        // A table read or skipped at the wrong release would shift the data after it, and this
        // entry would come out wrong or missing.
        EXPECT_EQ(s.Vertretungsqualitaeten.Entry(0)->FKuerzel, QStringLiteral("Q"));
    }
}

// Builds the old tables in memory, so the conversion is tested apart from file reading. Covered
// are the fallback for an empty short name, the custom IDs, the colours, and the choice between
// replacing and keeping a plan table.
TEST_F(TEigenschaften50Test, CodeTablesConvert)
{
    TSchluessel5 t;
    // Returns the new entry so that a caller can go on to set fields the lambda does not cover,
    // such as the colour.
    auto add = [](TSchluesselVerzeichnis5& table, int32_t custom, const char* kuerzel, const char* name) {
        TSchluesselEintrag5* e = table.NewEntry();
        e->FCustomID = custom;
        e->FKuerzel = QString::fromUtf8(kuerzel);
        e->FSchluessel = QStringLiteral("S");
        e->FBezeichnung = QString::fromUtf8(name);
        return e;
    };
    // With no short name the converted entry takes its name for both texts, hence "krank" twice
    // below. Its colour is left as the entry was created, 0x008000.
    add(t.FehlgruendeLehrer, 42, "", "krank");
    auto* black = static_cast<TFarbSchluesselEintrag5*>(add(t.FehlgruendeLehrer, 0, "K", "Kur"));
    // Colour 0 is not carried over as 0: the plan entry must hold 0x1FFFFFFF.
    black->FColor = 0;
    add(t.Raumarten, -1, "FR", "Fachraum");
    TZETVerzeichnisse* v = Plan->Verzeichnisse();
    // A table the file leaves empty keeps what the plan holds.
    auto* kept = NewDataObject<TZETBildungsgang>(v->Bildungsgaenge());
    kept->SetKuerzel(QStringLiteral("alt"));
    v->Bildungsgaenge()->Add(kept);
    auto* replaced = NewDataObject<TZETRaumtyp>(v->Raumtypen());
    v->Raumtypen()->Add(replaced);
    replaced->SetKuerzel(QStringLiteral("weg"));

    // Runs once both plan tables hold an entry. Raumarten has one entry in the source, so "weg"
    // gives way to "FR"; Bildungsgaenge has none, so "alt" survives.
    ConvertSchluessel5To6(t, v);

    ASSERT_EQ(v->Bildungsgaenge()->Count(), 1);
    EXPECT_EQ(v->Bildungsgaenge()->GetItem(0)->Kuerzel(), QStringLiteral("alt"));
    ASSERT_EQ(v->Raumtypen()->Count(), 1);
    EXPECT_EQ(v->Raumtypen()->GetItem(0)->Kuerzel(), QStringLiteral("FR"));
    EXPECT_NE(dynamic_cast<TZETRaumtyp*>(v->Raumtypen()->GetItem(0)), nullptr);
    // Only a positive custom ID becomes text here: 42 turns into "42", while -1 and 0 leave the
    // field empty.
    EXPECT_TRUE(v->Raumtypen()->GetItem(0)->CustomID().isEmpty());
    ASSERT_EQ(v->Lehrerfehlgruende()->Count(), 2);
    auto* krank = dynamic_cast<TZETLehrerfehlgrund*>(v->Lehrerfehlgruende()->GetItem(0));
    ASSERT_NE(krank, nullptr);
    EXPECT_EQ(krank->Kuerzel(), QStringLiteral("krank"));
    EXPECT_EQ(krank->Bezeichnung(), QStringLiteral("krank"));
    EXPECT_EQ(krank->CustomID(), QStringLiteral("42"));
    EXPECT_EQ(krank->Farbe(), int32_t(0x008000));
    auto* kur = dynamic_cast<TZETLehrerfehlgrund*>(v->Lehrerfehlgruende()->GetItem(1));
    ASSERT_NE(kur, nullptr);
    EXPECT_EQ(kur->Farbe(), int32_t(0x1FFFFFFF));
    EXPECT_TRUE(kur->CustomID().isEmpty());
    // The old entry keeps a pointer to the plan object made from it, which leads from old data to
    // its converted counterpart.
    EXPECT_EQ(t.FehlgruendeLehrer.Entry(0)->Node6, krank);
}

// Plain functions need neither plan nor file, so this is a TEST without the fixture. The function
// pointer in each case lets one table cover all three maps.
TEST(unitSchluessel50, OldNumbersMapToPositions)
{
    struct Case { int (*map)(int); int in; int out; };
    // Numbers without a counterpart give 0, such as 15 in the first map and 8 or 24 in the last.
    // 129 and -127 are the same byte, 0x81, whose low seven bits are 1; that is why 129 gives the
    // same 10 as 1 does.
    const Case cases[] = {
        {MapFachstatusAlt, 1, 10}, {MapFachstatusAlt, 14, 12}, {MapFachstatusAlt, 15, 0},
        {MapFachstatusAlt, 129, 10}, {MapUnterrichtsartAlt, 15, 2}, {MapUnterrichtsartAlt, 0, 0},
        {MapUnterrichtsart, 8, 0}, {MapUnterrichtsart, 9, 2}, {MapUnterrichtsart, 23, 22},
        {MapUnterrichtsart, 24, 0}, {MapUnterrichtsart, -127, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.map(c.in), c.out) << c.in;
}

TEST_F(TEigenschaften50Test, SettingsFollowTheirReleaseGates)
{
    // The flag defaults means the built-in tables are expected, oldTables those stored among the
    // settings. At 108 and 109 neither is set, and the counts of these two tables are not checked.
    struct Case { int release; bool validity; bool ends; bool oldTables; bool defaults; };
    const Case cases[] = {
        {50, false, false, false, true}, {51, false, false, true, false}, {76, false, false, true, false},
        {77, true, false, true, false}, {108, true, false, false, false}, {109, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.release);
        TZetFile f = Base(c.release);
        // Both dates differ from the fallback period 38579 to 38898, so the result shows whether
        // the file or the default supplied them.
        f.Settings.GueltigVon = 38600;
        f.Settings.GueltigBis = 38700;
        f.Settings.AufsichtsZeiten = {470, 580};
        f.Settings.AufsichtsEnde = {485, 600};
        f.Settings.OldLessonTypes = {QStringLiteral("GK;G")};
        f.Settings.OldSubjectStatuses = {QStringLiteral("P;Pf"), QStringLiteral("W;Wa")};
        f.Settings.MitWertfaktoren = true;
        const auto file = Load(Save(f));
        const TEigenschaft5& e = *file->Eigenschaft;
        EXPECT_EQ(e.FGueltigVon, c.validity ? 38600.0 : 38579.0);
        EXPECT_EQ(e.FGueltigBis, c.validity ? 38700.0 : 38898.0);
        // Up to release 108 the ends are start + 15 minutes of the default grid.
        EXPECT_EQ(e.FAufsichtsEnde.Values(0), c.ends ? 485 : 485);
        // This entry tells the two sources apart: the file says 600, while the computed end is 580
        // + 15 = 595.
        EXPECT_EQ(e.FAufsichtsEnde.Values(1), c.ends ? 600 : 595);
        // From release 64 the rows carry their ends and line colours.
        EXPECT_EQ(e.FRowInfos[1].Stundenende, c.release >= 64 ? 575 : 575);
        EXPECT_EQ(e.FRowInfos[1].Trennlinie, c.release >= 64 ? 0x00FF00u : 0u);
        EXPECT_EQ(e.FMitWertfaktoren, c.release >= 64);
        const TSchluessel5& s = *file->Schluessel;
        if (c.defaults) {
            EXPECT_EQ(s.Unterrichtsarten.Count(), 29);
            EXPECT_EQ(s.Fachstati.Count(), 22);
        } else if (c.oldTables) {
            ASSERT_EQ(s.Fachstati.Count(), 2);
            // The old tables store each entry as one text with a semicolon. For "W;Wa" the part
            // behind it, "Wa", becomes FSchluessel.
            EXPECT_EQ(s.Fachstati.Entry(1)->FSchluessel, QStringLiteral("Wa"));
        }
        // Room kinds come from the defaults before release 105, later from
        // the code-table section (empty here).
        EXPECT_EQ(s.Raumarten.Count(), c.release < 105 ? 6 : 0);
    }
}

TEST_F(TEigenschaften50Test, SettingsConvertIntoThePlan)
{
    TZetFile f = Base(124);
    zetfixture::TSettings& s = f.Settings;
    s.UserName = QStringLiteral("Gymnasium");
    s.UserSite = QStringLiteral("Köln");
    s.ProgramVersion = QStringLiteral("5.2");
    s.BuildStamp = QStringLiteral("2005-07-01");
    s.Skript11 = QStringLiteral("skript");
    s.Kommentar = QStringLiteral("Zeile 1\r\nZeile 2");
    s.KommentarAnzeigen = false;
    // Bit n stands for week n: 0x10 is 1 << 4, so only week 4 is marked.
    s.Wochen = 0x10;                     // week 4 without lessons
    s.MitWertfaktoren = true;
    s.Nachkommastellen = 2;
    s.MinutenProAnzeigeStd = 50;
    s.WochenAnzahl = 38.5;
    s.CustomPlanID = 7;
    s.Titel = QStringLiteral("Plan 05/06");
    s.GueltigVon = 38500;                // before the timetable start
    s.GueltigBis = 38560;                // ends before it too
    s.Terminfarbe = 0x123456;
    s.WochentagBis = 6;
    s.PausenaufsichtenAnzeigen = false;
    // The third number is the lesson count and the fourth the number of the first lesson, so the
    // rows are named "0" to "6".
    s.Planraster = {45, 2, 7, 0, 0};     // seven lessons, numbered from 0
    s.VormittagBis = 5;
    s.StdSichtbarDefault = 6;
    // Row 2 has no start: previous start + 45; row 3 starts at 24:00 (clock 0).
    s.Rows = {{480, 525, false, false, 0}, {530, 575, true, false, 0x00FF00}, {0, 0, false, false, 0},
              {1440, 1485, false, false, 0}, {700, 745, false, false, 0}, {750, 795, false, false, 0},
              {800, 840, false, false, 0}};
    s.Aufsichtsraster = {20, 1, 2, 1, 0};
    s.AufsichtsZeiten = {460, 575};
    s.AufsichtsEnde = {475, 595};
    for (int i = 0; i < 18; ++i)
        s.Bezeichnungen.append(QStringLiteral("L%1").arg(i));
    f.Codes[zetfixture::ctUnterrichtsarten] = {{30, -1, QStringLiteral("LK"), {}, {}},
                                                {31, -1, QStringLiteral("GK"), {}, {}}};
    const auto file = Load(Save(f));
    // The tables go first, because the settings refer to an entry of the converted lesson kinds:
    // the standard kind checked below is "GK" from this file.
    ConvertSchluessel5To6(*file->Schluessel, Plan->Verzeichnisse());
    file->Eigenschaft->ConvertTo6(Plan.get());

    const TZETEinstellungen* e = Plan->Einstellungen();
    EXPECT_EQ(Plan->Besitzer()->Name(), QStringLiteral("Gymnasium"));
    EXPECT_EQ(Plan->Besitzer()->Site(), QStringLiteral("Köln"));
    EXPECT_EQ(Plan->Besitzer()->Remarks(), QStringLiteral("Konvertiert von Tesmar 5.2  (2005-07-01)"));
    EXPECT_EQ(e->Fachwahlskript(), QStringLiteral("skript"));
    EXPECT_EQ(e->Bemerkung()->Lines(), QStringList({QStringLiteral("Zeile 1"), QStringLiteral("Zeile 2")}));
    ASSERT_NE(e->StandardUnterrichtsart(), nullptr);
    EXPECT_EQ(e->StandardUnterrichtsart()->Kuerzel(), QStringLiteral("GK"));
    // 2005-08-15 .. 2006-06-30: 46 weeks; week 4 has no lessons.
    const TZETWeeks weeks = e->WochenAusgenommen();
    // The set holds the weeks that have lessons, not the marked ones. The period covers 320 days
    // from a Monday, 45 full weeks and 5 days, so 46 is the last week and 47 is outside.
    EXPECT_TRUE(weeks.Contains(1));
    EXPECT_FALSE(weeks.Contains(4));
    EXPECT_TRUE(weeks.Contains(46));
    EXPECT_FALSE(weeks.Contains(47));
    EXPECT_FALSE(weeks.Contains(0));
    // The single flag MitWertfaktoren drives two plan settings, the kind of statistics and the
    // teachers' value factors.
    EXPECT_EQ(e->StatistikArt(), TZETStatistikArt::saFaktorbezogen);
    EXPECT_TRUE(e->LehrerWertFaktoren());
    EXPECT_EQ(e->Nachkommastellen(), 2);
    EXPECT_EQ(e->MinProDefaultStd(), 50.0f);
    EXPECT_EQ(e->StatistikWochenAnzahl(), 38.5f);
    QStringList labels;
    // Label 12 is dropped and three fixed labels are appended, so 18 labels become 17 + 3 = 20.
    // The order of the others must hold.
    for (int i = 0; i < 18; ++i)
        if (i != 12)
            labels.append(QStringLiteral("L%1").arg(i));
    labels << QStringLiteral("Original Lehrer") << QStringLiteral("Original Fach") << QStringLiteral("Original Raum");
    EXPECT_EQ(e->Bezeichnungen()->Lines(), labels);
    EXPECT_EQ(e->StdAnzeige(), TZETStdAnzeige::dtStdPosUndZeit);
    EXPECT_EQ(e->StundenplanID(), 7);
    EXPECT_EQ(e->Stundenplantitel(), QStringLiteral("Plan 05/06"));
    EXPECT_EQ(double(e->StundenplanZeitraumVon()), 38579.0);
    // A validity start of 38500 lies before the timetable and moves up to 38579. The end 38560
    // would lie before that start, so the end of the period, 38898, takes its place.
    EXPECT_EQ(double(e->GueltigVon()), 38579.0);
    EXPECT_EQ(double(e->GueltigBis()), 38898.0);
    EXPECT_EQ(e->Terminfarbe(), 0x123456);
    EXPECT_EQ(e->Wochenstart(), TZETDay::zetMonday);
    EXPECT_EQ(e->Wochenende(), TZETDay::zetSaturday);
    EXPECT_FALSE(e->ZeigeAufsichten());
    EXPECT_FALSE(e->ZeigeBemerkung());
    // Seven lessons: gaps count up to the end of the sixth (13:15).
    EXPECT_NEAR(double(Plan->Automatik()->CountLehrerGapHoursUntil()), Clock(13, 15), 1e-9);

    const TZETZeitrahmen* frame = e->Zeitrahmen();
    EXPECT_EQ(frame->Kuerzel(), QStringLiteral("Standard"));
    EXPECT_EQ(frame->EinheitenProStd(), 2);
    EXPECT_EQ(frame->StdProTag(), 7);
    EXPECT_EQ(frame->VormittagBisStd(), 5);
    EXPECT_EQ(frame->DefaultStdSichtbar(), 6);
    ASSERT_EQ(frame->Zeilen()->Count(), 7);
    struct Row { const char* name; double start, end; bool doppel; int32_t line; };
    // Names count from 0 as the grid says. A line colour of 0 in the file arrives as 0x1FFFFFFF,
    // any other as it stands.
    const Row rows[] = {
        {"0", Clock(8, 0), Clock(8, 45), false, 0x1FFFFFFF},
        {"1", Clock(8, 50), Clock(9, 35), true, 0x00FF00},
        {"2", Clock(9, 35), Clock(10, 20), false, 0x1FFFFFFF},   // 530 + 45
        {"3", 0, 0, false, 0x1FFFFFFF},                          // 24:00 and later: 0
        {"4", Clock(11, 40), Clock(12, 25), false, 0x1FFFFFFF},
    };
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const TZETZeitrahmenzeile* z = frame->Zeilen()->GetItem(i);
        EXPECT_EQ(z->Bezeichnung(), QString::fromLatin1(rows[i].name));
        // The tolerance of 1e-9 days is below a tenth of a millisecond, enough for rounding in the
        // division but not for a wrong minute.
        EXPECT_NEAR(double(z->Start()), rows[i].start, 1e-9);
        EXPECT_NEAR(double(z->Ende()), rows[i].end, 1e-9);
        EXPECT_EQ(z->DoppelStd(), rows[i].doppel);
        EXPECT_EQ(z->Trennlinienfarbe(), rows[i].line);
    }

    // The lesson grid belongs to the settings, so this list holds only the supervision grid.
    ASSERT_EQ(Plan->Zeitrahmen()->Count(), 1);
    const TZETZeitrahmen* sup = Plan->Zeitrahmen()->GetItem(0);
    EXPECT_EQ(sup->Kuerzel(), QStringLiteral("Aufsichten"));
    EXPECT_EQ(sup->Bemerkung(), QStringLiteral("Für Aufsichtsbereiche"));
    EXPECT_EQ(sup->MinutenProStd(), 20);
    EXPECT_EQ(sup->StdProTag(), 2);
    EXPECT_EQ(sup->DefaultStdSichtbar(), 2);
    ASSERT_EQ(sup->Zeilen()->Count(), 2);
    // Supervision rows are numbered from 1 here, so the second is "2". It runs from minute 575 to
    // 595, which is 9:35 to 9:55.
    EXPECT_EQ(sup->Zeilen()->GetItem(1)->Bezeichnung(), QStringLiteral("2"));
    EXPECT_NEAR(double(sup->Zeilen()->GetItem(1)->Start()), Clock(9, 35), 1e-9);
    EXPECT_NEAR(double(sup->Zeilen()->GetItem(1)->Ende()), Clock(9, 55), 1e-9);
}

TEST_F(TEigenschaften50Test, ShortGridsAndLabelsConvertWithoutFault)
{
    // Five lessons keep the gap setting; a first row without a start starts
    // one lesson after midnight; fewer stored rows than lessons and fewer
    // labels than 18 give what there is.
    TZetFile f = Base(124);
    f.Settings.Planraster = {45, 1, 5, 1, 0};
    f.Settings.Rows = {{0, 0, false, false, 0}};
    f.Settings.Bezeichnungen = {QStringLiteral("a"), QStringLiteral("b")};
    f.Settings.GueltigVon = 38600;
    f.Settings.GueltigBis = 38700;
    const auto file = Load(Save(f));
    // Has to be read before the conversion, since the test compares the setting with its own
    // earlier value.
    const double gaps = double(Plan->Automatik()->CountLehrerGapHoursUntil());
    file->Eigenschaft->ConvertTo6(Plan.get());
    EXPECT_EQ(double(Plan->Automatik()->CountLehrerGapHoursUntil()), gaps);
    const TZETZeitrahmen* frame = Plan->Einstellungen()->Zeitrahmen();
    ASSERT_EQ(frame->Zeilen()->Count(), 5);
    EXPECT_NEAR(double(frame->Zeilen()->GetItem(0)->Start()), Clock(0, 45), 1e-9);
    // Every row without a start begins 45 minutes after the one before: 45, 90, 135, 180, 225, and
    // 225 minutes is 3:45.
    EXPECT_NEAR(double(frame->Zeilen()->GetItem(4)->Start()), Clock(3, 45), 1e-9);
    // Two stored labels and the three appended ones; there is no label 12 to drop.
    EXPECT_EQ(Plan->Einstellungen()->Bezeichnungen()->Count(), 5);
    EXPECT_EQ(double(Plan->Einstellungen()->GueltigVon()), 38600.0);
    EXPECT_EQ(double(Plan->Einstellungen()->GueltigBis()), 38700.0);
    // No excluded weeks: every week of the period has lessons.
    for (int w = 1; w <= 46; ++w)
        EXPECT_TRUE(Plan->Einstellungen()->WochenAusgenommen().Contains(w)) << w;
}

TEST_F(TEigenschaften50Test, AGridWithMoreLessonsThanMinutesIsDamaged)
{
    // One lesson per minute of the day is the most a grid can hold; a
    // damaged count would otherwise make millions of rows.
    for (int32_t lessons : {1440, 1441, -1, 0x7FFFFFFF}) {
        SCOPED_TRACE(lessons);
        // Both grids have a lesson count of their own, so each is given the bad values in turn
        // while the other stays valid.
        for (bool supervision : {false, true}) {
            TZetFile f = Base(124);
            (supervision ? f.Settings.Aufsichtsraster : f.Settings.Planraster) = {1, 1, lessons, 1, 0};
            // Writing the file stays outside the expectations, so that only Load() can satisfy or
            // break them.
            const QString path = Save(f);
            if (lessons == 1440)
                EXPECT_NO_THROW(Load(path));
            else
                EXPECT_THROW(Load(path), EMarletException);
        }
    }
}

TEST_F(TEigenschaften50Test, SaveWritesWhatTheReaderReads)
{
    TZetFile f = Base(124);
    f.Settings.UserName = QStringLiteral("Name");
    f.Settings.Password2 = QStringLiteral("geheim");
    f.Settings.Bezeichnungen = {QStringLiteral("x")};
    f.Settings.MarkLines = {{3, 2, 0xFF}};
    f.Settings.AufsichtsZeiten = {470};
    f.Settings.AufsichtsEnde = {480};
    f.Settings.Kommentar = QStringLiteral("a\r\nb");
    // 39.25 has an exact binary form, so the value read back can be compared without a tolerance.
    f.Settings.WochenAnzahl = 39.25;
    f.Settings.CustomPlanID = 12;
    const auto file = Load(Save(f));
    const TEigenschaft5& a = *file->Eigenschaft;
    TZetValueWriter w;
    a.Save(w);
    // The saved layout is the newest up to the custom plan ID: release 122.
    TPlandatei50 other;
    other.SetRelease(122);
    // Load() takes the release from the current file, so this scope has to be in force while b is
    // read. It is declared after the file it points to and therefore ends before it.
    const TCurrentFile5Scope current(&other);
    TEigenschaft5 b;
    TZetValueReader r(w.Data);
    b.Load(r);
    // Nothing may be left over: a field that only one of Save() and Load() handles would leave
    // bytes behind or read past the end.
    EXPECT_EQ(r.Left(), 0);
    EXPECT_EQ(b.FUserName, a.FUserName);
    EXPECT_EQ(b.FPassword2, QStringLiteral("geheim"));
    EXPECT_EQ(b.FKommentar, a.FKommentar);
    EXPECT_EQ(b.FWochenAnzahl, 39.25);
    EXPECT_EQ(b.FCustomPlanID, 12);
    EXPECT_EQ(b.FRowInfos.size(), a.FRowInfos.size());
    EXPECT_EQ(b.FRowInfos[1].Trennlinie, a.FRowInfos[1].Trennlinie);
    EXPECT_EQ(b.FMarkLines.size(), 1u);
    EXPECT_EQ(b.FAufsichtsEnde.Values(0), 480);
    EXPECT_EQ(b.FBezeichnungen, a.FBezeichnungen);
    EXPECT_EQ(b.FZeitraumBis, a.FZeitraumBis);
    // The user texts are not stored as they stand.
    EXPECT_FALSE(w.Data.contains(QByteArray("g\0e\0h\0e\0i\0m", 11)));
}

} // namespace tEigenschaften50_
