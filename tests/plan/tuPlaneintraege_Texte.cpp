/*
 * Pins the German display strings that the plan's text functions build for classes, teachers,
 * lessons, absences, changes and time preferences. Two fixtures supply the data: a small hand-made
 * plan for names, codes and labels, and the standard school for texts that carry days, times and
 * rows. The tests mostly walk a table of named rows and then change the same objects for a few
 * further checks, so the order of statements inside a test matters. Plan options and the
 * translation dictionary are reached through global access and outlive a test, so a test that
 * changes them puts them back at its end.
 */
#include <gtest/gtest.h>

#include "foundation/MarletI18n.h"
#include "plan/PlanOptions.h"
#include "plan/uDataUtils.h"
#include "plan/uPlaneintraege.h"
#include "tests/plan/PlanFixture.h"
#include "tests/plan/PlanFixtureSupport.h"

namespace tuPlaneintraegeTexte_ {

using plantests::AddTo;

// Options with another separator, as the shell may set them.
class TSlashOptions : public platform::TPlanOptions
{
public:
    // Differs from the ", " that the list texts show without these options, so a text that ignored
    // the option would be noticed.
    QString DetailsSeparator() const override { return QStringLiteral(" / "); }
};

// Holds matched pairs of objects, one with the detail and one without it: 5a and R101 have a long
// name while 5b and R102 have just a code, and SCH has a title while MUE has none. Expected
// strings in the tests spell these values out, so changing one here means changing them there as
// well.
struct TTexte : plantests::TPlanFixture
{
    TZETKlasse* K5a = nullptr;
    TZETKlasse* K5b = nullptr;
    TZETLehrer* MUE = nullptr;
    TZETLehrer* SCH = nullptr;
    TZETLehrer* KRA = nullptr;
    // Has a code but no surname, which forces the name functions to fall back to "XY".
    TZETLehrer* Namenlos = nullptr;
    TZETRaum* R101 = nullptr;
    TZETRaum* R102 = nullptr;
    TZETFach* Ma = nullptr;
    TZETSchueler* Anna = nullptr;
    // Has no name, number or class; its display text is the substitute "?-N.N." and its code is
    // empty.
    TZETSchueler* Leer = nullptr;
    TZETUnterrichtsart* Standard = nullptr;
    TZETUnterrichtsart* Leistung = nullptr;
    TZETUnterrichtsart* Andere = nullptr;

    void SetUp() override
    {
        K5a = B.Klasse(QStringLiteral("5a"), QStringLiteral("Klasse 5a"));
        K5b = B.Klasse(QStringLiteral("5b"));
        MUE = B.Lehrer(QStringLiteral("MUE"), QStringLiteral("Müller"), QStringLiteral("Anna"));
        MUE->SetMittelname(QStringLiteral("Maria"));
        // The number picks the salutation: 2 leads to "Frau" for MUE and 1, set for SCH below, to
        // "Herr". KRA gets no value, and no test asks for that teacher's salutation.
        MUE->SetGeschlecht(2);
        MUE->SetPersonalnummer(QStringLiteral("4711"));
        SCH = B.Lehrer(QStringLiteral("SCH"), QStringLiteral("Schmidt"), QStringLiteral("Bernd"));
        SCH->SetGeschlecht(1);
        SCH->SetTitel(QStringLiteral("Dr."));
        KRA = B.Lehrer(QStringLiteral("KRA"), QStringLiteral("Krause"));
        Namenlos = B.Lehrer(QStringLiteral("XY"));
        R101 = B.Raum(QStringLiteral("R101"), QStringLiteral("Raum 101"));
        R102 = B.Raum(QStringLiteral("R102"));
        Ma = B.Fach(QStringLiteral("Ma"), QStringLiteral("Mathematik"));
        Anna = B.Schueler(K5a, QStringLiteral("Abel"), QStringLiteral("Anna"));
        // For a student both [Key] and [PersonNr] resolve to this number, and the info line
        // repeats it as "Personen-Nr.: S1".
        Anna->SetSchuelerNr(QStringLiteral("S1"));
        Anna->SetGeschlecht(TZETGeschlecht::gWeiblich);
        Leer = plantests::AddTo<TZETSchueler>(Plan()->Schueler());
        // With no class there is nothing to put in brackets, so the display text must end after
        // "N.N.".
        Leer->SetKlasse(nullptr);

        TZETVerzeichnisse* tables = Plan()->Verzeichnisse();
        // Three types are needed to separate the label rules: one registered as the standard type,
        // one as an advanced type, and one that is in neither role and must keep the subject code
        // as written.
        Standard
            = plantests::AddSchluessel<TZETUnterrichtsart>(tables->Unterrichtsarten(), QStringLiteral("GK"));
        Leistung
            = plantests::AddSchluessel<TZETUnterrichtsart>(tables->Unterrichtsarten(), QStringLiteral("LK"));
        Andere
            = plantests::AddSchluessel<TZETUnterrichtsart>(tables->Unterrichtsarten(), QStringLiteral("AG"));
        TZETEinstellungen* settings = B.Einstellungen();
        settings->SetStandardUnterrichtsart(Standard);
        settings->SetLKUnterrichtsart1(Leistung);
        // Both case rules start switched on. CourseLabels sets them again for its rows, so that
        // test does not lean on these values.
        settings->SetStandardKursartLowerCase(true);
        settings->SetNonStandardKursartUpperCase(true);
    }
};

} // namespace tuPlaneintraegeTexte_

using uPlaneintraegeTexte = tuPlaneintraegeTexte_::TTexte;

// Checks the one-line display text and its pattern argument. A pattern changes the text of a
// teacher; a class or a student is shown in its usual form even when a pattern is passed.
TEST_F(uPlaneintraegeTexte, DisplayTextsOfPlanObjects)
{
    // One call per row: the object, the short or long form, the pattern and the text expected. An
    // empty Muster means that no pattern applies.
    struct TCase
    {
        const char* Name;
        TZETDataObject* Objekt;
        bool Kurz;
        QString Muster;
        QString Text;
    };
    // Blanks left by an empty value are treated by position. "[Title] [Surname]" for MUE would
    // give " Müller", and the leading blank goes; "[Salutation] [Title] [Surname]" keeps both
    // inner blanks, giving "Frau  Müller". An initial brings its own dot, "Anna" becoming "A.",
    // and a missing first name leaves no stray dot. Placeholder names match in any case, and an
    // unknown one stays in the text as typed.
    const TCase cases[] = {
        { "teacher short", MUE, true, QString(), QStringLiteral("MUE") },
        { "teacher long is the code too", MUE, false, QString(), QStringLiteral("MUE") },
        { "salutation and surname", MUE, true, QStringLiteral("[Salutation] [Surname]"),
            QStringLiteral("Frau Müller") },
        { "title and surname without title", MUE, true, QStringLiteral("[Title] [Surname]"),
            QStringLiteral("Müller") },
        { "title and surname with title", SCH, true, QStringLiteral("[Title] [Surname]"),
            QStringLiteral("Dr. Schmidt") },
        { "empty title inside", MUE, true, QStringLiteral("[Salutation] [Title] [Surname]"),
            QStringLiteral("Frau  Müller") },
        { "initials and code", MUE, true, QStringLiteral("[Firstname1] [Middlename1] [Surname] ([Key])"),
            QStringLiteral("A. M. Müller (MUE)") },
        { "placeholders in any case", MUE, false, QStringLiteral("[surname], [FIRSTNAME] [middlename]"),
            QStringLiteral("Müller, Anna Maria") },
        { "no first name", KRA, true, QStringLiteral("[Firstname1][Surname]"), QStringLiteral("Krause") },
        { "unknown placeholder stays", MUE, true, QStringLiteral("[Unknown] [Key]"),
            QStringLiteral("[Unknown] MUE") },
        { "person number", MUE, true, QStringLiteral("[PersonNr]"), QStringLiteral("4711") },
        { "male salutation", SCH, true, QStringLiteral("[Salutation]"), QStringLiteral("Herr") },
        { "class short", K5a, true, QString(), QStringLiteral("5a") },
        { "class long", K5a, false, QString(), QStringLiteral("Klasse 5a") },
        { "class long without name", K5b, false, QString(), QStringLiteral("5b") },
        { "class ignores a pattern", K5a, false, QStringLiteral("[Surname]"), QStringLiteral("Klasse 5a") },
        { "room long", R101, false, QString(), QStringLiteral("Raum 101") },
        { "subject short", Ma, true, QString(), QStringLiteral("Ma") },
        { "student with class", Anna, true, QString(), QStringLiteral("Abel, Anna (5a)") },
        { "student never through a pattern", Anna, false, QStringLiteral("[Surname]"),
            QStringLiteral("Abel, Anna (5a)") },
        { "student without name", Leer, true, QString(), QStringLiteral("?-N.N.") },
        { "nothing", nullptr, true, QStringLiteral("[Key]"), QString() },
    };
    for (const TCase& c : cases) {
        // The rows share one EXPECT_EQ line, so a failure could not be traced to its row without
        // this name.
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(GetObjektAnzeigetext(c.Objekt, c.Kurz, c.Muster), c.Text);
    }
    // The identity is no fixed literal, so the expected text is derived from the object itself.
    EXPECT_EQ(GetObjektAnzeigetext(MUE, true, QStringLiteral("[GUID]")), GUIDToText(MUE->ID()));
}

// Covers the helpers beneath the display text: full names, codes, kinds and pattern texts. Unlike
// the display text, GetObjektMustertext does fill a pattern for a student.
TEST_F(uPlaneintraegeTexte, NamesAndPatternTexts)
{
    // Actual is a finished string: the calls run while the table is being built, before a row name
    // is on the trace, and later changes to the objects would not reach it.
    struct TCase
    {
        const char* Name;
        QString Actual;
        QString Expected;
    };
    // A teacher's name is surname, comma, first and middle name; KRA has just a surname, so the
    // comma goes too. Without a surname the code stands in, and asking for the code as well still
    // gives "XY", not "XY (XY)". "[Key]-[Surname] [Title]" for Anna ends in a blank, because the
    // empty title leaves its separator behind. The colon helper likewise keeps ": " when its
    // second part is empty. A lesson has neither a kind text nor a code.
    const TCase cases[] = {
        { "teacher name", GetLehrerName(MUE, false), QStringLiteral("Müller, Anna Maria") },
        { "teacher name with code", GetLehrerName(MUE, true), QStringLiteral("Müller, Anna Maria (MUE)") },
        { "surname only", GetLehrerName(KRA, false), QStringLiteral("Krause") },
        { "teacher without name", GetLehrerName(Namenlos, false), QStringLiteral("XY") },
        { "teacher without name with code", GetLehrerName(Namenlos, true), QStringLiteral("XY") },
        { "student without class", GetSchuelerName(Anna, false), QStringLiteral("Abel, Anna") },
        { "student with class", GetSchuelerName(Anna, true), QStringLiteral("Abel, Anna (5a)") },
        { "long name of a teacher", GetObjektBezeichnung(MUE), QStringLiteral("Müller, Anna Maria") },
        { "long name of a room", GetObjektBezeichnung(R101), QStringLiteral("Raum 101") },
        { "code and name", GetKuerzelUndName(R101), QStringLiteral("R101 - Raum 101") },
        { "code without name", GetKuerzelUndName(R102), QStringLiteral("R102") },
        { "student pattern", GetObjektMustertext(Anna, QStringLiteral("[Key]-[Surname] [Title]")),
            QStringLiteral("S1-Abel ") },
        { "student salutation", GetObjektMustertext(Anna, QStringLiteral("[Salutation] [PersonNr]")),
            QStringLiteral("Frau S1") },
        { "pattern text without pattern", GetObjektMustertext(K5a, QString()), QStringLiteral("5a") },
        { "teacher pattern text", GetObjektMustertext(SCH, QStringLiteral("[Title] [Firstname]")),
            QStringLiteral("Dr. Bernd") },
        { "kind of a class", GetObjektArtText(K5a), QStringLiteral("Klasse") },
        { "kind of a student", GetObjektArtText(Anna), QStringLiteral("Schüler") },
        { "kind of a subject", GetObjektArtText(Ma), QStringLiteral("Fach") },
        { "kind of a lesson", GetObjektArtText(B.Veranstaltung(Ma, { K5a }, { MUE })), QString() },
        { "code of a teacher", GetKuerzel(MUE), QStringLiteral("MUE") },
        { "code of a student without code", GetKuerzel(Leer), QString() },
        { "code of a lesson", GetKuerzel(B.Veranstaltung(Ma, { K5a }, { MUE })), QString() },
        { "code of nothing", GetKuerzel(nullptr), QString() },
        { "identity text", GetObjektIDText(K5b), GUIDToText(K5b->ID()) },
        { "identity text of nothing", GetObjektIDText(nullptr), QString() },
        { "first text", ErsterText(QString(), QStringLiteral("b")), QStringLiteral("b") },
        { "joined with a colon", VerbindeMitDoppelpunkt(QStringLiteral("a"), QString()),
            QStringLiteral("a: ") },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.Actual, c.Expected);
    }
}

// Exercises list texts in list order, then with a length limit, a pattern, a class filter and
// another separator.
TEST_F(uPlaneintraegeTexte, ListTextsHonourFilterSeparatorAndLength)
{
    // Teachers are added as MUE, SCH, KRA, which is not alphabetical, so the expected texts also
    // show that the list order is kept.
    TZETVeranstaltung* lesson = B.Veranstaltung(Ma, { K5a, K5b }, { MUE, SCH, KRA }, { R101 });
    EXPECT_EQ(GetObjektlistenText(lesson->Lehrer(), true), QStringLiteral("MUE, SCH, KRA"));
    // The limit is compared after a whole entry has been added, so codes are not cut in the
    // middle. With limit 5, "MUE" has 3 characters and the list goes on; "MUE, SCH" has 8, so the
    // dots follow and KRA is dropped.
    EXPECT_EQ(
        GetObjektlistenText(lesson->Lehrer(), true, QString(), nullptr, 5), QStringLiteral("MUE, SCH..."));
    // Reaching the limit exactly is enough: "MUE" has 3 characters.
    EXPECT_EQ(GetObjektlistenText(lesson->Lehrer(), true, QString(), nullptr, 3), QStringLiteral("MUE..."));
    // The full text "MUE, SCH, KRA" is 13 characters long, so the dots appear although no entry is
    // left out.
    EXPECT_EQ(GetObjektlistenText(lesson->Lehrer(), true, QString(), nullptr, 13),
        QStringLiteral("MUE, SCH, KRA..."));
    EXPECT_EQ(GetObjektlistenText(lesson->Lehrer(), true, QStringLiteral("[Surname]")),
        QStringLiteral("Müller, Schmidt, Krause"));
    // The long form falls back entry by entry: 5a has a long name, 5b shows its code.
    EXPECT_EQ(GetObjektlistenText(lesson->Klassen(), false), QStringLiteral("Klasse 5a, 5b"));
    EXPECT_EQ(GetObjektlistenText(nullptr, true), QString());

    // Mixes classes, teachers and a room so that the class filter has something to drop. The
    // teachers stand apart in the list, and the filtered text must join them without a gap or an
    // extra separator.
    TMarletDataPtr<TZETPlanobjektliste> mixed(NewDataList<TZETPlanobjektliste>(nullptr, false));
    mixed->Add(K5a);
    mixed->Add(MUE);
    mixed->Add(R101);
    mixed->Add(SCH);
    EXPECT_EQ(GetObjektlistenText(mixed.get(), true, QString(), TZETLehrer::StaticDataClass()),
        QStringLiteral("MUE, SCH"));

    // The options object is a local whose address is handed over, so the reset below has to be
    // reached before the scope ends. The checks between use EXPECT_EQ, which carries on after a
    // failure; an ASSERT would leave the test and skip the reset.
    tuPlaneintraegeTexte_::TSlashOptions options;
    platform::SetPlanOptions(&options);
    EXPECT_EQ(GetObjektlistenText(mixed.get(), true), QStringLiteral("5a / MUE / R101 / SCH"));
    // The same separator stands between the classes and before the subject. The lesson has no type
    // or number yet, so its label is the plain "Ma" even with the lower-case rule on.
    EXPECT_EQ(GetVeranstaltungText(lesson), QStringLiteral("5a / 5b / Ma"));
    // Other tests expect ", " between entries, so the slash options must not stay in force.
    platform::SetPlanOptions(nullptr);
}

// Checks how the type, the course number and the two case settings shape a subject label, then how
// lesson and appointment texts reuse that label.
TEST_F(uPlaneintraegeTexte, CourseLabels)
{
    // Lower and Upper are written to the settings before the row's call; Art and Nr are passed
    // directly, so no lesson is needed here.
    struct TCase
    {
        const char* Name;
        TZETUnterrichtsart* Art;
        int32_t Nr;
        bool Lower;
        bool Upper;
        QString Label;
    };
    // Lower acts on the standard type and Upper on the advanced one: "Ma" with number 2 becomes
    // "ma2" or "MA2". With the matching switch off the code stays as written, and the other type
    // gives "Ma1" with both switches on. Number 0 is left out, so the last row is "Ma" and not
    // "Ma0".
    const TCase cases[] = {
        { "standard type in lower case", Standard, 2, true, true, QStringLiteral("ma2") },
        { "standard type as written", Standard, 2, false, true, QStringLiteral("Ma2") },
        { "advanced type in upper case", Leistung, 2, true, true, QStringLiteral("MA2") },
        { "advanced type as written", Leistung, 2, true, false, QStringLiteral("Ma2") },
        { "other type", Andere, 1, true, true, QStringLiteral("Ma1") },
        { "no type, no number", nullptr, 0, true, true, QStringLiteral("Ma") },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The settings belong to the plan and keep the last row's values after the loop.
        B.Einstellungen()->SetStandardKursartLowerCase(c.Lower);
        B.Einstellungen()->SetNonStandardKursartUpperCase(c.Upper);
        EXPECT_EQ(GetFachKursText(Ma, c.Art, c.Nr), c.Label);
    }
    // Without a subject the text is empty, even though a type and a number are given.
    EXPECT_EQ(GetFachKursText(nullptr, Standard, 2), QString());

    // Set explicitly, so that the texts below do not depend on which table row came last.
    B.Einstellungen()->SetStandardKursartLowerCase(true);
    TZETVeranstaltung* lesson = B.Veranstaltung(Ma, { K5a, K5b }, { MUE });
    lesson->SetUnterrichtsart(Standard);
    lesson->SetKursNr(2);
    // The external suffix goes behind the number: "ma" + "2" + "x" gives "ma2x".
    lesson->SetExtern(QStringLiteral("x"));
    EXPECT_EQ(GetVeranstaltungsKursText(lesson), QStringLiteral("ma2x"));
    EXPECT_EQ(GetVeranstaltungText(lesson), QStringLiteral("5a, 5b, ma2x"));
    // The long form is the subject's name alone, without number or suffix; the short form is the
    // whole course label.
    EXPECT_EQ(GetVeranstaltungFachText(lesson, false), QStringLiteral("Mathematik"));
    EXPECT_EQ(GetVeranstaltungFachText(lesson, true), QStringLiteral("ma2x"));
    TZETTermin* appointment
        = B.Termin(lesson, TZETDay::zetMonday, plantests::Uhr(8, 0), plantests::Uhr(8, 45));
    // An appointment has no label of its own here; the text comes from the lesson it was made for.
    EXPECT_EQ(GetTerminFachText(appointment, true), QStringLiteral("ma2x"));
    EXPECT_EQ(GetVeranstaltungBezeichnung(lesson, true, false), QStringLiteral("5a, 5b, ma2x"));
    EXPECT_EQ(GetVeranstaltungBezeichnung(lesson, false, true, false), QStringLiteral("Mathematik"));
    // With no classes the text must start with the subject, not with a separator.
    TZETVeranstaltung* noClass = B.Veranstaltung(Ma, {}, { MUE });
    EXPECT_EQ(GetVeranstaltungText(noClass), QStringLiteral("Ma"));
}

// Follows an absence reason from its code table entry to the absence text, for a teacher, a class
// and a room.
TEST_F(uPlaneintraegeTexte, CodeTablesReasonsAndAbsences)
{
    TZETVerzeichnisse* tables = Plan()->Verzeichnisse();
    auto* krank = plantests::AddSchluessel<TZETLehrerfehlgrund>(
        tables->Lehrerfehlgruende(), QStringLiteral("K"), QStringLiteral("Krank"));
    // Has a code but no name, so the designation falls back to "KF", while the entry above shows
    // its name "Krank".
    auto* fahrt
        = plantests::AddSchluessel<TZETKlassenfehlgrund>(tables->Klassenfehlgruende(), QStringLiteral("KF"));
    EXPECT_EQ(GetSchluesselBezeichnung(krank), QStringLiteral("Krank"));
    EXPECT_EQ(GetSchluesselBezeichnung(fahrt), QStringLiteral("KF"));
    EXPECT_EQ(GetSchluesselKuerzel(nullptr), QString());

    TZETLehrerfehlzeit* teacher = B.Lehrerfehlzeit(
        MUE, plantests::DatumUhr(2025, 9, 8, 8, 0), plantests::DatumUhr(2025, 9, 8, 12, 0));
    teacher->SetFehlgrund(krank);
    TZETKlassenfehlzeit* klasse = B.Klassenfehlzeit(
        K5a, plantests::DatumUhr(2025, 9, 8, 8, 0), plantests::DatumUhr(2025, 9, 8, 12, 0));
    klasse->SetFehlgrund(fahrt);
    // Stays without a reason on purpose: its text must then be just "R101", with no trailing
    // blank.
    TZETRaumfehlzeit* room
        = B.Raumfehlzeit(R101, plantests::DatumUhr(2025, 9, 8, 8, 0), plantests::DatumUhr(2025, 9, 8, 12, 0));
    struct TCase
    {
        const char* Name;
        QString Actual;
        QString Expected;
    };
    // These texts are taken before the class absence is linked to the teacher's absence below;
    // building the table after that step would change the teacher rows.
    const TCase before[] = {
        { "teacher reason", GetFehlgrundText(teacher, false), QStringLiteral("Krank") },
        { "teacher reason with teacher", GetFehlgrundText(teacher, true), QStringLiteral("MUE Krank") },
        { "class reason with class", GetFehlgrundText(klasse, true), QStringLiteral("5a KF") },
        { "room without reason", GetFehlgrundText(room, true), QStringLiteral("R101") },
        { "none", GetFehlgrundText(nullptr, true), QString() },
    };
    for (const TCase& c : before) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.Actual, c.Expected);
    }
    // Compares pointers, so the function must hand back the very object the absence was created
    // for.
    EXPECT_EQ(GetFehlzeitObjekt(teacher), MUE);
    EXPECT_EQ(GetFehlzeitObjekt(klasse), K5a);
    EXPECT_EQ(GetFehlzeitObjekt(room), R101);
    // Linking the class absence extends the teacher's text by a comma and "5a fehlt". The added
    // part names the class but not its reason "KF".
    teacher->SetKlassenFehlzeit(klasse);
    EXPECT_EQ(GetFehlgrundText(teacher, true), QStringLiteral("MUE Krank, 5a fehlt"));
}

// Walks the reason codes of a substitution and checks that a text of its own takes the place of
// the standard wording.
TEST_F(uPlaneintraegeTexte, SubstitutionReasons)
{
    TZETTermin* appointment = B.Termin(B.Veranstaltung(Ma, { K5a }, { MUE }), TZETDay::zetMonday,
        plantests::Uhr(8, 0), plantests::Uhr(8, 45));
    TZETVertretung* substitution = B.Vertretung(appointment, plantests::Datum(2025, 9, 8), { MUE }, { SCH });
    // The position in the array is the reason code, from 0 to 10; both ends have no wording. The
    // loop bound below must move together with the number of entries, or it would read past the
    // array.
    const char* const texts[] = { "", "Lehrer fehlt", "Klasse fehlt", "Raum nicht verfügbar", "Weggezogen",
        "Verschoben", "Freigestellt", "Fehlstelle", "Lehrer-Raum-Tausch", "Termin-Tausch", "" };
    for (int code = 0; code <= 10; ++code) {
        SCOPED_TRACE(code);
        substitution->SetFehlstellengrund(TZETFehlstellengrund(code));
        // The literals are plain char strings holding an umlaut, as in "verfügbar", so they are
        // decoded as UTF-8 before the comparison.
        EXPECT_EQ(GetFehlstellengrundText(substitution, QString()), QString::fromUtf8(texts[code]));
        // The caller's text wins for each code in the loop, including 0 and 10, which have no
        // wording of their own.
        EXPECT_EQ(GetFehlstellengrundText(substitution, QStringLiteral("eigener Text")),
            QStringLiteral("eigener Text"));
    }
    // A room change gives an empty text even when a text is passed in, so the override above does
    // not carry over to it.
    TZETRaumaenderung* roomChange = B.Raumaenderung(appointment, plantests::Datum(2025, 9, 9), R102);
    EXPECT_EQ(GetFehlstellengrundText(roomChange, QStringLiteral("Text")), QString());
}

// Builds a net of links between classes, teachers, rooms and a resource and reads it from several
// sides, then covers configurable labels, calendar entries, participants and resource
// requirements.
TEST_F(uPlaneintraegeTexte, InfoLinesEntriesAndParticipants)
{
    // MUE is first teacher of 5a and second teacher of 5b, which the teacher's own line shows as
    // "5a, 5b(2)". 5b has no first teacher, so its line keeps the empty place: "Klassenleitung: |
    // MUE".
    K5a->SetLehrer1(MUE);
    K5a->SetLehrer2(SCH);
    K5a->SetRaum(R101);
    K5b->SetLehrer2(MUE);
    // Two separate links run between teacher and room: MUE's own room is R102, while MUE answers
    // for R101. Using different rooms keeps "Raum:" and "Verantwortlich:" from being mixed up
    // unnoticed.
    MUE->SetRaum(R102);
    MUE->SetSchulnummer(QStringLiteral("S7"));
    R101->SetLehrer(MUE);
    // Tied to the room through its own SetRaum below; the room's line must find it from the other
    // side and show "Ressourcen: BEAM".
    auto* beamer = plantests::AddTo<TZETRessource>(Plan()->Ressourcen(), QStringLiteral("BEAM"));
    beamer->SetRaum(R101);
    Anna->SetTutor(SCH);
    Anna->SetSchulnummer(QStringLiteral("123"));

    struct TCase
    {
        const char* Name;
        TZETDataObject* Objekt;
        QString Muster;
        QString Text;
    };
    // The pattern reaches the teachers named in a line and nothing else: with "[Surname]" the
    // class shows "Müller | Schmidt" but its room stays "R101". For a student it shapes the tutor,
    // here "Dr. Schmidt". Parts without a value are left out, and a subject has no line at all.
    const TCase cases[] = {
        { "class", K5a, QString(), QStringLiteral("Klassenleitung: MUE | SCH | Klassenraum: R101") },
        { "class with pattern", K5a, QStringLiteral("[Surname]"),
            QStringLiteral("Klassenleitung: Müller | Schmidt | Klassenraum: R101") },
        { "class with second teacher only", K5b, QString(), QStringLiteral("Klassenleitung: | MUE") },
        { "teacher", MUE, QString(),
            QStringLiteral("Raum: R102 | Schule: S7 | Klassenleitung: 5a, 5b(2) | Verantwortlich: R101") },
        { "room", R101, QString(),
            QStringLiteral("Klassenraum: 5a | Verantwortlich: MUE | Ressourcen: BEAM") },
        { "student", Anna, QString(), QStringLiteral("Tutor: SCH | Schulnummer: 123 | Personen-Nr.: S1") },
        { "student with pattern", Anna, QStringLiteral("[Title] [Surname]"),
            QStringLiteral("Tutor: Dr. Schmidt | Schulnummer: 123 | Personen-Nr.: S1") },
        { "subject", Ma, QString(), QString() },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(GetPlanobjektInfoText(c.Objekt, c.Muster), c.Text);
    }

    // Thirteen entries give the valid indexes 0 to 12. The list is set after the loop because the
    // table expects the default label "Klassenleitung".
    QStringList designations;
    for (int i = 0; i < 13; ++i)
        designations.append(QString());
    designations[12] = QStringLiteral("Tutorium");
    B.Einstellungen()->SetBezeichnungen(designations);
    // Index 12 holds a text and returns it. Index 11 exists but is empty, and the empty text is
    // returned instead of the default; index 13 lies past the end, and there the default "x" is
    // used.
    EXPECT_EQ(GetEinstellungsBezeichnung(Plan(), 12, QStringLiteral("x")), QStringLiteral("Tutorium"));
    EXPECT_EQ(GetEinstellungsBezeichnung(Plan(), 11, QStringLiteral("x")), QString());
    EXPECT_EQ(GetEinstellungsBezeichnung(Plan(), 13, QStringLiteral("x")), QStringLiteral("x"));
    // The class line takes its first label from entry 12, so "Klassenleitung" is now "Tutorium";
    // the other labels are unchanged.
    EXPECT_EQ(
        GetPlanobjektInfoText(K5a, QString()), QStringLiteral("Tutorium: MUE | SCH | Klassenraum: R101"));

    TZETKalendereintrag* entry = B.Kalendereintrag(QStringLiteral("Konferenz"),
        plantests::DatumUhr(2025, 9, 17, 14, 0), plantests::DatumUhr(2025, 9, 17, 16, 0), false, false);
    EXPECT_EQ(GetKalendereintragTitel(entry), QStringLiteral("Konferenz"));
    // Just the first line of the first address entry joins the title: the text is cut at the line
    // break, giving "Aula", and "Schulweg 1" does not appear.
    entry->SetAdresse({ QStringLiteral("Aula\r\nHaus 2"), QStringLiteral("Schulweg 1") });
    EXPECT_EQ(GetKalendereintragTitel(entry), QStringLiteral("Konferenz, Aula"));

    AddTeilnehmer(entry, MUE);
    // A participant known by name alone, without a role; the role form must then give "Gast" with
    // no trailing separator.
    auto* guest = plantests::AddTo<TZETTeilnehmer>(entry->Teilnehmer());
    guest->SetName(QStringLiteral("Gast"));
    auto* lead = plantests::AddSchluessel<TZETRolle>(
        Plan()->Verzeichnisse()->Rollen(), QStringLiteral("L"), QStringLiteral("Leitung"));
    // Looks the participant up by teacher instead of by a fixed position, so the order in which
    // the participants were added does not matter.
    TZETTeilnehmer* teacher = entry->Teilnehmer()->GetItem(FindTeilnehmerIndex(entry, MUE));
    teacher->SetRolle(lead);
    EXPECT_EQ(GetTeilnehmerRollenText(teacher, false), QStringLiteral("MUE"));
    // The role is shown by its name "Leitung", not by its code "L".
    EXPECT_EQ(GetTeilnehmerRollenText(teacher, true), QStringLiteral("MUE / Leitung"));
    EXPECT_EQ(GetTeilnehmerRollenText(guest, true), QStringLiteral("Gast"));

    auto* category = plantests::AddSchluessel<TZETRessourcenkategorie>(
        Plan()->Verzeichnisse()->Ressourcenkategorien(), QStringLiteral("BEA"));
    auto* requirement = plantests::AddTo<TZETRessourcenvorgabe>(
        B.Veranstaltung(Ma, { K5a }, { MUE })->Ressourcenvorgaben());
    // Without a category the text is the bare number; once a category is set, the "x" and its code
    // follow.
    requirement->SetAnzahl(2);
    EXPECT_EQ(GetRessourcenvorgabeText(requirement), QStringLiteral("2"));
    requirement->SetKategorie(category);
    EXPECT_EQ(GetRessourcenvorgabeText(requirement), QStringLiteral("2x BEA"));
}

// ---------------------------------------------------------------------------
// Texts with times, on the standard school (Monday 1st 08:00-08:45 is row
// "1", 10:45-11:30 row "4"; week days as "Mo", "Di" ...).

namespace tuPlaneintraegeTexte_ {

// Rests on the standard school instead of a plan of its own. Expected days, times and rows come
// from that school, so a change to its timetable shows up in these tests.
struct TZeittexte : plantests::TPlanFixture
{
    const plantests::TStandardSchule* S = nullptr;

    void SetUp() override { S = &B.Schule(); }

    // Adds a preference to the owner's list and fills in its basic values. A weekly one takes
    // times of day and needs its weekday set by the caller afterwards; a one-off takes full dates
    // in AStart and AnEnde, so the weekday follows from the date.
    TZETZeitpraeferenz* Praeferenz(
        TZETDataObject* AnOwner, int32_t ATyp, bool AReoccur, bool AGanztaegig, double AStart, double AnEnde)
    {
        TZETZeitPraeferenzenliste* list = nullptr;
        // Plan objects and lessons are reached through different casts to get at their lists. An
        // owner that is not a plan object is taken to be a lesson, so other kinds must not be
        // passed in.
        if (auto* object = DataCast<TZETPlanobjekt>(AnOwner))
            list = object->Zeitpraeferenzen();
        else
            list = CheckedDataCast<TZETVeranstaltung>(AnOwner)->Zeitpraeferenzen();
        auto* item = plantests::AddTo<TZETZeitpraeferenz>(list);
        item->SetTyp(ATyp);
        item->SetReoccur(AReoccur);
        item->SetGanztaegig(AGanztaegig);
        item->SetStart(AStart);
        item->SetEnde(AnEnde);
        return item;
    }
};

} // namespace tuPlaneintraegeTexte_

using uPlaneintraegeZeittexte = tuPlaneintraegeTexte_::TZeittexte;

// Checks the texts of appointments, changes, messages, assignments and absences, first as the
// school supplies them and then after more people, rooms and flags have been added.
TEST_F(uPlaneintraegeZeittexte, AppointmentsAndChanges)
{
    using plantests::Datum;
    using plantests::DatumUhr;
    // Puts MUE into the Monday lesson, which is why its texts read "5a > MUE > R101". The Friday
    // lesson is left alone, and its title goes from the class straight to the room: "M / 5b >
    // R102".
    S->MathAMo->Lehrer()->Add(S->MUE);
    // Lists MUE as missing with no replacement, and then loses its appointment. Its title must
    // therefore be built from the reason and the teacher, "Fehlstelle MUE", while the change text
    // still shows 08.09. and 08:00 without the appointment.
    TZETVertretung* gap = B.Vertretung(S->MathAMo, Datum(2025, 9, 8), { S->MUE }, {});
    gap->SetATermin(nullptr);
    gap->SetFehlstellengrund(TZETFehlstellengrund(7));
    // Has neither an appointment nor a teacher, so nothing is left to describe and the title
    // shrinks to "Änderung".
    TZETVertretung* plain = B.Vertretung(S->MathAMo, Datum(2025, 9, 8), {}, {});
    plain->SetATermin(nullptr);
    TZETMitteilung* message = S->Mitteilung;
    message->SetInformation(QStringLiteral("Wandertag"));
    auto* credit = plantests::AddTo<TZETAnrechnung>(Plan()->Anrechnungen());
    credit->SetStart(Datum(2025, 9, 1));
    // The end is exclusive: midnight of 1 October is written as the last day covered, "30.09.2025
    // Di".
    credit->SetEnde(Datum(2025, 10, 1));
    credit->SetLehrer(S->MUE);
    credit->SetStunden(2);

    // Text is a function, so the call runs inside the loop under its row name. The lambdas capture
    // by reference and see the objects as they are at that moment.
    struct TCase
    {
        const char* Name;
        std::function<QString()> Text;
        QString Expected;
    };
    // Passing the class adds the row to the day: "Mo" becomes "Mo-1". A span shows its first row
    // alone, so Wednesday 08:50-10:40 is "Mi-2". An all-day message has a date but no times, and
    // an absence within one day names its date once.
    const TCase cases[] = {
        { "appointment", [&] { return GetTerminText(nullptr, S->MathAMo, false, 0); },
            QStringLiteral("M / 5a > MUE > R101") },
        { "appointment with time", [&] { return GetTerminText(nullptr, S->MathAMo, true, 0); },
            QStringLiteral("Mo 08:00-08:45 > M / 5a > MUE > R101") },
        { "appointment with rows of the class",
            [&] { return GetTerminText(S->K5a, S->MathAMo, true, Datum(2025, 9, 8)); },
            QStringLiteral("Mo-1 08:00-08:45 > M / 5a > MUE > R101") },
        { "appointment time", [&] { return GetTerminZeitText(S->K5a, S->MathAMi, 0, 0); },
            QStringLiteral("Mi-2 08:50-10:40") },
        { "supervision", [&] { return GetAufsichtsterminText(S->AufsichtMo); },
            QStringLiteral("Mo 09:35-09:55 > SCH > SCH, HOF") },
        { "title of a substitution", [&] { return GetAenderungsTitel(nullptr, S->Vertretung); },
            QStringLiteral("Änderung Mo 08:00-08:45 > M / 5a > MUE > R101") },
        { "title of a cancellation", [&] { return GetAenderungsTitel(nullptr, S->Entfall); },
            QStringLiteral("Änderung Fr 08:00-08:45 > M / 5b > R102") },
        { "title of a gap", [&] { return GetAenderungsTitel(nullptr, gap); },
            QStringLiteral("Fehlstelle MUE") },
        { "title of a change without anything", [&] { return GetAenderungsTitel(nullptr, plain); },
            QStringLiteral("Änderung") },
        { "title of a room change", [&] { return GetAenderungsTitel(nullptr, S->Raumaenderung); },
            QStringLiteral("Raumänderung: 09.09.2025 Di 08:00-08:45") },
        { "title of an additional lesson", [&] { return GetAenderungsTitel(nullptr, S->Zusatzunterricht); },
            QStringLiteral("Zusatzunterricht: 10.09.2025 Mi 10:45-11:30") },
        { "title of a supervision change",
            [&] { return GetAenderungsTitel(nullptr, S->AufsichtsVertretung); },
            QStringLiteral("Aufsichtsänderung: 08.09.2025 Mo 09:35-09:55") },
        { "title of an assignment", [&] { return GetAenderungsTitel(nullptr, S->Zuweisung); },
            QStringLiteral("Zuweisung: 10.09.2025 Mi 11:50-12:35") },
        { "title of an all-day message", [&] { return GetAenderungsTitel(nullptr, message); },
            QStringLiteral("Mitteilung: 11.09.2025 Do") },
        { "change text of a substitution",
            [&] { return GetAenderungTerminText(S->K5a, S->Vertretung, Datum(2025, 9, 8)); },
            QStringLiteral("Mo-1 08:00-08:45 > M / 5a > MUE > R101") },
        { "change text of a supervision change",
            [&] { return GetAenderungTerminText(nullptr, S->AufsichtsVertretung, 0); },
            QStringLiteral("Mo 09:35-09:55 > SCH > SCH, HOF") },
        { "change text of an additional lesson",
            [&] { return GetAenderungTerminText(nullptr, S->Zusatzunterricht, 0); },
            QStringLiteral("Mi-4 10:45-11:30, 5b, SCH, R102") },
        { "change text of a gap", [&] { return GetAenderungTerminText(nullptr, gap, 0); },
            QStringLiteral("08.09. Montag 08:00 > Fehlstelle MUE") },
        { "change text of a message", [&] { return GetAenderungTerminText(nullptr, message, 0); },
            QString() },
        { "message", [&] { return GetMitteilungText(message); },
            QStringLiteral("Wandertag, 11.09.2025 Do, 5a") },
        { "assignment", [&] { return GetZuweisungText(S->Zuweisung); },
            QStringLiteral("Zuweisung: 10.09.2025 Mi 11:50-12:35, KRA") },
        { "accounting", [&] { return GetAnrechnungText(credit); },
            QStringLiteral("01.09.2025 Mo-30.09.2025 Di, MUE, 2") },
        { "absence", [&] { return GetFehlzeitText(S->FehlzeitMUE); },
            QStringLiteral("MUE, 08.09.2025 Mo 07:00-17:00") },
        { "absence title", [&] { return GetFehlzeitTitel(S->FehlzeitMUE); },
            QStringLiteral("Lehrer-Fehlzeit MUE: 08.09.2025 Mo 07:00-17:00") },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.Text(), c.Expected);
    }

    // The two flags replace the listed class: "5a" gives way to "alle Klassen, alle Lehrer".
    message->SetAlleKlassen(true);
    message->SetAlleLehrer(true);
    EXPECT_EQ(
        GetMitteilungText(message), QStringLiteral("Wandertag, 11.09.2025 Do, alle Klassen, alle Lehrer"));
    // The room is added before the class, yet the text reads "5b, KRA, R101": entries are ordered
    // by kind, class then teacher then room, not by when they were added.
    S->Zuweisung->Neu()->Add(S->R101);
    S->Zuweisung->Neu()->Add(S->K5b);
    EXPECT_EQ(GetZuweisungText(S->Zuweisung),
        QStringLiteral("Zuweisung: 10.09.2025 Mi 11:50-12:35, 5b, KRA, R101"));
    // The new teacher follows the information after a plus sign and the missing one stands in
    // brackets: "Ersatz+KRA (SCH)". Before these changes the same lesson listed SCH as an ordinary
    // teacher after the class.
    TZETZusatzunterricht* extra = S->Zusatzunterricht;
    extra->SetInformation(QStringLiteral("Ersatz"));
    extra->Neu()->Add(S->KRA);
    extra->Fehlend()->Add(S->SCH);
    EXPECT_EQ(
        GetZusatzunterrichtText(extra, true), QStringLiteral("Mi-4 10:45-11:30, Ersatz+KRA (SCH), 5b, R102"));
    // The long form changes the class to "Klasse 5b"; the room still reads "R102".
    EXPECT_EQ(GetZusatzunterrichtText(extra, false),
        QStringLiteral("Mi-4 10:45-11:30, Ersatz+KRA (SCH), Klasse 5b, R102"));
    // Runs from midnight to the next midnight, so it covers one day and the title shows a single
    // date.
    TZETKlassenfehlzeit* trip = B.Klassenfehlzeit(S->K5b, Datum(2025, 9, 15), Datum(2025, 9, 16));
    EXPECT_EQ(GetFehlzeitTitel(trip), QStringLiteral("Klassen-Fehlzeit 5b: 15.09.2025 Mo"));
    // Two days up to midnight of the 17th: the title runs from the 15th to the 16th.
    TZETRaumfehlzeit* closed = B.Raumfehlzeit(S->TH, Datum(2025, 9, 15), Datum(2025, 9, 17));
    EXPECT_EQ(GetFehlzeitTitel(closed), QStringLiteral("Raumänderung TH: 15.09.2025 Mo-16.09.2025 Di"));
}

// Covers the short mark of a preference, its long text, its owner and its title, for weekly and
// one-off, timed and all-day entries.
TEST_F(uPlaneintraegeZeittexte, PreferenceTexts)
{
    using plantests::DatumUhr;
    using plantests::Uhr;
    // 08:00 to 09:30 appears as the length "2" in the long text. The weekday is not part of these
    // times and comes from SetWochenstart below.
    TZETZeitpraeferenz* weekly = Praeferenz(S->KRA, 1, true, false, Uhr(8, 0), Uhr(9, 30));
    weekly->SetSystemCreated(true);
    weekly->SetName(QStringLiteral("Konferenz"));
    weekly->SetWochenstart(TZETDay::zetMonday);
    TZETZeitpraeferenz* core
        = Praeferenz(S->SCH, 0, false, false, DatumUhr(2025, 9, 8, 8, 0), DatumUhr(2025, 9, 8, 9, 30));
    // The title at the end of this test shows track 5 as "X", whereas the weekly preference, whose
    // track is not set here, shows "A".
    core->SetSchiene(5);
    TZETZeitpraeferenz* allWeek = Praeferenz(S->KRA, 1, true, true, 0, 0);
    allWeek->SetWochenstart(TZETDay::zetTuesday);
    // The end day counts here: the 8th to the 9th gives "2T", and the weekly entry above, with
    // equal start and end, gives "1T". Absences differ, as their end at midnight is not counted.
    TZETZeitpraeferenz* allDay
        = Praeferenz(S->SCH, 1, false, true, plantests::Datum(2025, 9, 8), plantests::Datum(2025, 9, 9));
    TZETZeitpraeferenz* ofLesson = Praeferenz(S->MathA, 3, true, false, Uhr(8, 0), Uhr(9, 30));
    ofLesson->SetWochenstart(TZETDay::zetFriday);
    struct TCase
    {
        const char* Name;
        TZETZeitpraeferenz* Praeferenz;
        QString Kurz;
        QString Lang;
    };
    // The mark is put together from parts. Type 1 gives "X", type 3 "x3" and type 0 "_0"; a
    // one-off adds "E", and a system-made blocking has an "A" in front. The name follows after a
    // blank, as in "AX Konferenz". The long text then adds the owner, the day or date, the start
    // time if there is one, and the length.
    const TCase cases[] = {
        { "weekly system blocking", weekly, QStringLiteral("AX Konferenz"),
            QStringLiteral("AX Konferenz, KRA, Mo 08:00, 2") },
        { "one-off core time", core, QStringLiteral("_0E"),
            QStringLiteral("_0E, SCH, 08.09.2025 Mo 08:00, 2") },
        { "weekly all day", allWeek, QStringLiteral("X"), QStringLiteral("X, KRA, Di, 1T") },
        { "one-off all day", allDay, QStringLiteral("XE"), QStringLiteral("XE, SCH, 08.09.2025, 2T") },
        { "of a lesson", ofLesson, QStringLiteral("x3"), QStringLiteral("x3, 5a, M, Fr 08:00, 2") },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(GetPraeferenzText(c.Praeferenz, true), c.Kurz);
        EXPECT_EQ(GetPraeferenzText(c.Praeferenz, false), c.Lang);
    }
    // A negative type is written with an underscore and no minus sign, so -2 gives "_2E". The
    // system flag adds no "A" here, unlike for the weekly blocking. The change waits until after
    // the loop because the table expects "_0E".
    core->SetTyp(-2);
    core->SetSystemCreated(true);
    EXPECT_EQ(GetPraeferenzText(core, true), QStringLiteral("_2E"));
    auto* category = plantests::AddSchluessel<TZETSperrungskategorie>(
        Plan()->Verzeichnisse()->Sperrungskategorien(), QStringLiteral("S"), QStringLiteral("Sitzung"));
    auto* team = plantests::AddTo<TZETTeam>(Plan()->Teams(), QStringLiteral("NAT"));
    // Category and team are appended at the end of the long text, the category by its name
    // "Sitzung" and not its code.
    weekly->SetKategorie(category);
    weekly->SetTeam(team);
    EXPECT_EQ(
        GetPraeferenzText(weekly, false), QStringLiteral("AX Konferenz, KRA, Mo 08:00, 2, Sitzung, NAT"));

    // A lesson as owner is named by its classes and its subject.
    EXPECT_EQ(GetPraeferenzBesitzerText(ofLesson), QStringLiteral("5a, M"));
    // The type also chooses the word in the title: type 1 reads "Sperrung" and type -2 "Kernzeit".
    // The short mark goes into the quotes.
    EXPECT_EQ(GetPraeferenzTitel(weekly), QStringLiteral("KRA Sperrung \"AX Konferenz\" auf Schiene \"A\""));
    EXPECT_EQ(GetPraeferenzTitel(core), QStringLiteral("SCH Kernzeit \"_2E\" auf Schiene \"X\""));
}

// Checks that a translated title pattern is used when its placeholders fit the German one and is
// passed over when they do not.
TEST_F(uPlaneintraegeZeittexte, TranslatedPatternsAreFilledBySubstitution)
{
    TZETZeitpraeferenz* blocking
        = Praeferenz(S->KRA, 1, true, false, plantests::Uhr(8, 0), plantests::Uhr(9, 30));
    // Track 1 appears as "B" in the title, so the two inserted values, mark and track, cannot be
    // mistaken for each other.
    blocking->SetSchiene(1);
    // Serves as the lookup key through its hash, so it must match the pattern used for the title
    // character for character; otherwise the translation added below would not be found.
    const QString german = QStringLiteral("Sperrung \"%s\" auf Schiene \"%s\"");
    TMarletI18nManager* dictionary = I18nManager();
    // An ASSERT, because the pointer is used straight away and the test cannot go on without a
    // dictionary.
    ASSERT_NE(dictionary, nullptr);
    const int32_t key = TMarletI18nManager::GetStringHash(german);

    // A translation with the German text's placeholders is used, in the
    // order its indexes give; a value with a percent sign stays as it is.
    dictionary->AddString(key, QStringLiteral("Blocking on track \"%1:s\" (\"%0:s\")"));
    blocking->SetName(QStringLiteral("100%"));
    // Index 1 is the track and index 0 the mark, so "B" comes first and "X 100%" second. The owner
    // "KRA" stands in front in both languages, outside the translated pattern.
    EXPECT_EQ(GetPraeferenzTitel(blocking), QStringLiteral("KRA Blocking on track \"B\" (\"X 100%\")"));
    // One with other placeholders falls back to the German text.
    dictionary->AddString(key, QStringLiteral("Blocking %d"));
    // "%d" does not match the two text placeholders, so the title is whole and German again
    // instead of half filled.
    EXPECT_EQ(GetPraeferenzTitel(blocking), QStringLiteral("KRA Sperrung \"X 100%\" auf Schiene \"B\""));
    // The dictionary is shared beyond this test, and other tests expect the German titles, so the
    // added entry must not remain.
    dictionary->ClearStrings();
}
