/*
 * Checks the searches, sort keys, novelty rules and group lookups of plan/uPlaneintraege.h against
 * a small standard school. TSuche takes that school from the builder in SetUp, and the test bodies
 * then add their own students, teachers, preferences or curricula before they ask. Larger checks
 * run as tables of cases in a loop, with the case put into the failure message. Object results are
 * compared by pointer, so a lookup must return the very entry expected and not an equal one. Plan
 * options are installed globally in one test, which has to take them out again before it ends.
 */
#include <gtest/gtest.h>

#include <functional>

#include "plan/PlanOptions.h"
#include "plan/uDataUtils.h"
#include "plan/uPlaneintraege.h"
#include "tests/plan/PlanFixture.h"
#include "tests/plan/PlanFixtureSupport.h"

namespace tuPlaneintraegeSuche_ {

// Options with a fixed rule, new since the last publication, and a publication time the test can
// move. They are installed by pointer, so an instance must outlive its installation.
class TPublishingOptions : public platform::TPlanOptions
{
public:
    TZETNeueAenderungAb NeueAenderungAb() const override { return TZETNeueAenderungAb::ncLastPublishing; }
    TZETDateTime LastPublishing() const override { return Published; }
    // Read anew on each LastPublishing call, so a change made after SetPlanOptions takes effect at
    // once. NewChangesByRule relies on this.
    TZETDateTime Published = plantests::DatumUhr(2025, 9, 10, 9, 0);
};

struct TSuche : plantests::TPlanFixture
{
    // Null until SetUp has run, so member initialisers of this fixture must not use it.
    const plantests::TStandardSchule* S = nullptr;

    // GoogleTest calls this on a new fixture object ahead of each test body, so the bodies can use
    // S without a null check.
    void SetUp() override { S = &B.Schule(); }

    // Adds an entry to the object's own list of preferences and fills only type and track. The two
    // helpers below set recurrence and times; an entry taken straight from here has neither.
    TZETZeitpraeferenz* Praeferenz(TZETPlanobjekt* AnObjekt, int32_t ATyp, int32_t ASchiene)
    {
        auto* item = plantests::AddTo<TZETZeitpraeferenz>(AnObjekt->Zeitpraeferenzen());
        item->SetTyp(ATyp);
        item->SetSchiene(ASchiene);
        return item;
    }

    // A weekly preference on the weekdays A..B from one time to another.
    TZETZeitpraeferenz* Woechentlich(TZETPlanobjekt* AnObjekt, int32_t ATyp, int32_t ASchiene, TZETDay A,
        TZETDay B, double AStart, double AnEnde)
    {
        TZETZeitpraeferenz* item = Praeferenz(AnObjekt, ATyp, ASchiene);
        // A weekly entry is matched by weekday and time of day, so AStart and AnEnde are bare
        // times such as Uhr(8, 0), without a date.
        item->SetReoccur(true);
        // The two weekdays are stored exactly as given, even when A comes after B. The Friday to
        // Monday case depends on that.
        item->SetWochenstart(A);
        item->SetWochenende(B);
        item->SetStart(AStart);
        item->SetEnde(AnEnde);
        return item;
    }

    // A one-off preference on track 0, with start and end as full dates. For an all-day entry the
    // end is the midnight after its last day: 8 September alone runs from Datum(2025, 9, 8) to
    // Datum(2025, 9, 9).
    TZETZeitpraeferenz* Einmalig(
        TZETPlanobjekt* AnObjekt, int32_t ATyp, double AStart, double AnEnde, bool AGanztaegig)
    {
        TZETZeitpraeferenz* item = Praeferenz(AnObjekt, ATyp, 0);
        item->SetReoccur(false);
        item->SetGanztaegig(AGanztaegig);
        item->SetStart(AStart);
        item->SetEnde(AnEnde);
        return item;
    }
};

} // namespace tuPlaneintraegeSuche_

using uPlaneintraegeSuche = tuPlaneintraegeSuche_::TSuche;

// Looks up objects by identity through the general search and the special ones, and checks that a
// search gives null for an identity of the wrong kind.
TEST_F(uPlaneintraegeSuche, ObjectsAreFoundByIdentityAndBarcode)
{
    TZETSchueler* anna = B.Schueler(S->K5b, QStringLiteral("Abel"), QStringLiteral("Anna"));
    // Added after the school was built, so the general search must look into the plan's resources
    // as well.
    auto* beamer = plantests::AddTo<TZETRessource>(Plan()->Ressourcen(), QStringLiteral("BEAM"));
    beamer->SetBarcode(QStringLiteral("AB-12"));
    EXPECT_EQ(FindStammobjektByGUID(Plan(), S->K5b->ID()), S->K5b);
    EXPECT_EQ(FindStammobjektByGUID(Plan(), S->KRA->ID()), S->KRA);
    EXPECT_EQ(FindStammobjektByGUID(Plan(), S->TH->ID()), S->TH);
    EXPECT_EQ(FindStammobjektByGUID(Plan(), S->SP->ID()), S->SP);
    EXPECT_EQ(FindStammobjektByGUID(Plan(), beamer->ID()), beamer);
    // Students are found only through their classes.
    EXPECT_EQ(FindStammobjektByGUID(Plan(), anna->ID()), nullptr);
    EXPECT_EQ(FindSchuelerByGUID(Plan(), anna->ID()), anna);
    // The student search does not fall back to other kinds: the identity of a class gives null.
    EXPECT_EQ(FindSchuelerByGUID(Plan(), S->K5b->ID()), nullptr);
    EXPECT_EQ(FindVeranstaltungByGUID(Plan(), S->SportAB->ID()), S->SportAB);
    EXPECT_EQ(FindTerminByGUID(Plan(), S->MathBFr->ID()), S->MathBFr);
    // MathB is the lesson and MathBFr its appointment; the appointment search does not accept the
    // lesson's identity.
    EXPECT_EQ(FindTerminByGUID(Plan(), S->MathB->ID()), nullptr);
    // A null plan is a permitted argument and finds nothing.
    EXPECT_EQ(FindStammobjektByGUID(nullptr, S->K5b->ID()), nullptr);
    EXPECT_EQ(FindRessourceByBarcode(Plan(), QStringLiteral("AB-12")), beamer);
    // Barcodes are compared with regard to case, unlike the codes in FindStammobjektByText, where
    // "kra" finds KRA.
    EXPECT_EQ(FindRessourceByBarcode(Plan(), QStringLiteral("ab-12")), nullptr);
    EXPECT_EQ(GetObjektArtNummer(anna), 5);
    EXPECT_EQ(GetObjektArtNummer(beamer), 6);
    // A lesson is no master object and gets 0, the number for everything without a kind of its own
    // here.
    EXPECT_EQ(GetObjektArtNummer(S->MathA), 0);
}

// Runs the text search with whole texts and prefixes, with and without teacher names. Case is
// ignored throughout, and where several objects fit, the first in the list is returned.
TEST_F(uPlaneintraegeSuche, ObjectsAreFoundByText)
{
    TZETSchueler* anna = B.Schueler(S->K5a, QStringLiteral("Abel"), QStringLiteral("Anna"));
    // Shares the prefix "mu" with MUE, in code and surname. It must be added after the school's
    // teachers, since the case with two matching codes expects the earlier one, MUE.
    TZETLehrer* mus = B.Lehrer(QStringLiteral("MUS"), QStringLiteral("Musterfrau"), QStringLiteral("Eva"));
    struct TCase
    {
        const char* Name;
        QString Text;
        // True accepts the text as the beginning of a code or name; false demands the whole of it.
        bool Anfang;
        // True leaves teacher names out and compares codes only: "Schmidt, Bernd" then finds
        // nobody, while "K" still finds KRA.
        bool OhneLehrername;
        // May be null, which finds nothing.
        const TMarletDataList* Liste;
        // Null where no match is expected.
        TZETStammobjekt* Found;
    };
    // A few rows come in pairs that differ in one flag, so a failure points to that flag. "MÜLLER"
    // must find Müller, which needs case folding beyond ASCII. "Mustermann" shares six letters
    // with Musterfrau but must not match. Students are matched by their display text, class
    // included: "abel, anna (5a)".
    const TCase cases[] = {
        { "code in another case", QStringLiteral("kra"), false, false, Plan()->Lehrer(), S->KRA },
        { "teacher by name", QStringLiteral("schmidt, BERND"), false, false, Plan()->Lehrer(), S->SCH },
        { "teacher by name without names", QStringLiteral("Schmidt, Bernd"), false, true, Plan()->Lehrer(),
            nullptr },
        { "prefix of a name", QStringLiteral("schm"), true, false, Plan()->Lehrer(), S->SCH },
        { "prefix of a name without names", QStringLiteral("schm"), true, true, Plan()->Lehrer(), nullptr },
        { "prefix of a code", QStringLiteral("K"), true, true, Plan()->Lehrer(), S->KRA },
        { "first of two codes with the prefix", QStringLiteral("mu"), true, true, Plan()->Lehrer(), S->MUE },
        { "name with an umlaut", QStringLiteral("MÜLLER"), true, false, Plan()->Lehrer(), S->MUE },
        { "name that is not a prefix", QStringLiteral("Mustermann"), true, false, Plan()->Lehrer(), nullptr },
        { "whole name of another", QStringLiteral("Musterfrau, Eva"), false, false, Plan()->Lehrer(), mus },
        { "student by full name", QStringLiteral("abel, anna (5a)"), false, false, S->K5a->Schueler(), anna },
        { "student by prefix", QStringLiteral("Abel"), true, false, S->K5a->Schueler(), anna },
        { "room code", QStringLiteral("r102"), false, false, Plan()->Raeume(), S->R102 },
        { "room prefix", QStringLiteral("R1"), true, false, Plan()->Raeume(), S->R101 },
        { "no list", QStringLiteral("R1"), true, false, nullptr, nullptr },
    };
    for (const TCase& c : cases) {
        // Adds the case name to a failure message; without it a failing row could not be told from
        // the others, as the line is the same for all.
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(FindStammobjektByText(c.Text, c.Anfang, c.OhneLehrername, c.Liste), c.Found);
    }
}

// Checks the sound code itself first and then the search that falls back on it when no prefix
// fits.
TEST_F(uPlaneintraegeSuche, ObjectsAreFoundBySound)
{
    struct TCode
    {
        const char* Text;
        // Length of the whole code, letter included; short codes are filled with zeros, so Lee
        // with 4 gives L000.
        int32_t Laenge;
        const char* Code;
    };
    // The rows cover the merging of equal digits. In Ashcraft, s and c both give 2 and the h
    // between them does not part them, hence A261. In Tymczak the vowel before k does part them,
    // so the 2 comes twice: T522. In Pfister the f has the digit of the initial P and is dropped.
    // An empty text stays empty and gets no zeros.
    const TCode codes[] = {
        { "Robert", 4, "R163" },
        { "Rupert", 4, "R163" },
        { "Ashcraft", 4, "A261" },
        { "Tymczak", 4, "T522" },
        { "Pfister", 4, "P236" },
        { "Lee", 4, "L000" },
        { "abel", 2, "A1" },
        { "", 4, "" },
    };
    for (const TCode& c : codes) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(GetSoundex(QString::fromLatin1(c.Text), c.Laenge), QString::fromLatin1(c.Code));
    }
    TZETSchueler* anna = B.Schueler(S->K5a, QStringLiteral("Abel"), QStringLiteral("Anna"));
    // "Ape" sounds like "Abe" (A10) though it is no prefix of it.
    EXPECT_EQ(FindStammobjektByAnfang(QStringLiteral("Ape"), S->K5a->Schueler()), anna);
    // "Abl" gives A14 and "Abe" A10, so neither the prefix nor the sound fits.
    EXPECT_EQ(FindStammobjektByAnfang(QStringLiteral("Abl"), S->K5a->Schueler()), nullptr);
    EXPECT_EQ(FindStammobjektByAnfang(QStringLiteral("sch"), Plan()->Lehrer()), S->SCH);
    // "Kre" and the code KRA both give K60. "Krz" in the next line gives K62 and so finds nobody.
    EXPECT_EQ(FindStammobjektByAnfang(QStringLiteral("Kre"), Plan()->Lehrer()), S->KRA);
    EXPECT_EQ(FindStammobjektByAnfang(QStringLiteral("Krz"), Plan()->Lehrer()), nullptr);
    // An empty text finds nothing, although it is formally a prefix of every name.
    EXPECT_EQ(FindStammobjektByAnfang(QString(), Plan()->Lehrer()), nullptr);
}

// Checks sorting by name and by code, in both directions, then lists of mixed kinds and the
// comparator on its own.
TEST_F(uPlaneintraegeSuche, ListsSortByTheirTextsInGermanCollation)
{
    // Chosen so that plain code point order would fail: it would put "adler" after "Zander" and
    // the umlauts after all of them. German collation sorts Ä with A and Ö with O and lets case
    // decide late.
    const char* surnames[] = { "Zander", "Öztürk", "adler", "Ober", "Ärger", "Bauer" };
    // A list apart from the plan's own, so that the sort sees only these six teachers and not
    // those of the standard school.
    TMarletDataPtr<TZETLehrerliste> list(NewDataList<TZETLehrerliste>(nullptr, false));
    for (const char* surname : surnames) {
        // The code is the first three letters in upper case, so Öztürk becomes ÖZT. The cut is
        // made after the conversion to QString; on the UTF-8 bytes it would count the umlaut as
        // two.
        TZETLehrer* teacher
            = B.Lehrer(QString::fromUtf8(surname).left(3).toUpper(), QString::fromUtf8(surname));
        list->Add(teacher);
    }
    // Holds the list by reference and reads it anew on each call, so it shows the order after the
    // latest sort.
    auto surnamesOf = [&list] {
        QStringList result;
        for (int32_t i = 0; i < list->Count(); ++i)
            result.append(list->GetItem(i)->Nachname());
        return result;
    };
    SortiereNachAnzeigetext(list.get(), 1, true);
    EXPECT_EQ(surnamesOf(),
        (QStringList { QStringLiteral("adler"), QStringLiteral("Ärger"), QStringLiteral("Bauer"),
            QStringLiteral("Ober"), QStringLiteral("Öztürk"), QStringLiteral("Zander") }));
    // The same key with the direction reversed; the two ends of the list are enough to show it.
    SortiereNachAnzeigetext(list.get(), 1, false);
    EXPECT_EQ(surnamesOf().first(), QStringLiteral("Zander"));
    EXPECT_EQ(surnamesOf().last(), QStringLiteral("adler"));
    // By code: ADL, ÄRG, BAU, OBE, ÖZT, ZAN.
    SortiereNachAnzeigetext(list.get(), 2, true);
    // Ä counts as A here too, which puts ÄRG between ADL and BAU, and ÖZT between OBE and ZAN.
    EXPECT_EQ(list->GetItem(1)->Kuerzel(), QStringLiteral("ÄRG"));
    EXPECT_EQ(list->GetItem(4)->Kuerzel(), QStringLiteral("ÖZT"));

    // Mixed kinds group by kind: classes, teachers, rooms.
    TMarletDataPtr<TZETPlanobjektliste> mixed(NewDataList<TZETPlanobjektliste>(nullptr, false));
    // Added with the room first and the classes out of order, so neither the grouping nor the
    // order within a group can come from insertion.
    mixed->Add(S->R101);
    mixed->Add(S->SCH);
    mixed->Add(S->K5b);
    mixed->Add(S->MUE);
    mixed->Add(S->K5a);
    SortiereNachAnzeigetext(mixed.get(), 1, true);
    EXPECT_EQ(GetObjektlistenText(mixed.get(), true), QStringLiteral("5a, 5b, MUE, SCH, R101"));

    // Two comparators of other kinds work side by side.
    const TZETSortierVergleich byCode(2, true);
    // This comparator runs in descending order while byCode ascends. Each must keep its own key
    // and direction, or the interleaved calls below would disturb one another.
    const TZETSortierVergleich byName(1, false);
    EXPECT_LT(byCode(S->KRA, S->MUE), 0);
    // Descending by name, Schmidt comes before the teacher KRA, so the result is negative.
    EXPECT_LT(byName(S->SCH, S->KRA), 0);
    EXPECT_GT(byCode(S->SCH, S->KRA), 0);
    // An object compared with itself must give 0; a sort needs this to have a consistent order.
    EXPECT_EQ(byCode(S->KRA, S->KRA), 0);
}

// Checks the text behind each sort kind. In nearly all rows the object's code follows the text, so
// that objects with equal texts still have a fixed order.
TEST_F(uPlaneintraegeSuche, SortKeys)
{
    TZETSchueler* anna = B.Schueler(S->K5a, QStringLiteral("Abel"), QStringLiteral("Anna"));
    // Set explicitly because the student rows expect S1 at the end of their keys.
    anna->SetKuerzel(QStringLiteral("S1"));
    anna->SetTutor(S->SCH);
    S->MUE->SetHalvikID(42);
    auto* nat = plantests::AddTo<TZETTeam>(Plan()->Teams(), QStringLiteral("NAT"));
    auto* spr = plantests::AddTo<TZETTeam>(Plan()->Teams(), QStringLiteral("SPR"));
    S->MUE->Teams()->Add(nat);
    // Two teams, to show that a teacher's key joins them with a comma: "NAT, SPR" and then MUE.
    S->MUE->Teams()->Add(spr);
    S->K5a->SetTeam(nat);
    struct TCase
    {
        const char* Name;
        // Typed as the general data object, so that the lesson MathA can stand in the table as
        // well; it has no key.
        TZETDataObject* Objekt;
        // The sort kind. A value without a meaning, such as 9, falls back to the name.
        uint8_t Art;
        QString Key;
    };
    // The import number is filled to twelve digits, 42 becoming 000000000042, because the keys are
    // compared as text; unpadded, 100 would sort before 42. A teacher has no class, so kind 4
    // leaves only the code MUE.
    const TCase cases[] = {
        { "import number", S->MUE, 0, QStringLiteral("000000000042MUE") },
        { "name of a teacher", S->MUE, 1, QStringLiteral("Müller, AnnaMUE") },
        { "name of a student", anna, 1, QStringLiteral("Abel, Anna (5a)S1") },
        { "name of a class", S->K5a, 1, QStringLiteral("5a") },
        { "code", S->R101, 2, QStringLiteral("R101R101") },
        { "long name", S->TH, 3, QStringLiteral("TurnhalleTH") },
        { "class of a student", anna, 4, QStringLiteral("5aS1") },
        { "class of a teacher", S->MUE, 4, QStringLiteral("MUE") },
        { "teams of a teacher", S->MUE, 5, QStringLiteral("NAT, SPRMUE") },
        { "team of a class", S->K5a, 5, QStringLiteral("NAT5a") },
        { "tutor of a student", anna, 6, QStringLiteral("SCHS1") },
        { "unknown kind", S->MUE, 9, QStringLiteral("Müller, AnnaMUE") },
        { "no master object", S->MathA, 1, QString() },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(GetSortierSchluessel(c.Objekt, c.Art), c.Key);
    }
    // The sort text is the key for the code, MUEMUE, with a digit in front.
    EXPECT_EQ(GetSortierText(S->MUE, 2), QStringLiteral("2MUEMUE"));
    EXPECT_EQ(GetTelefon(S->MUE), QString());
    S->MUE->SetTelefon(QStringLiteral("0815"));
    EXPECT_EQ(GetTelefon(S->MUE), QStringLiteral("0815"));
    // A room has no telephone and gives an empty text, not an error.
    EXPECT_EQ(GetTelefon(S->R101), QString());
}

// Checks each rule at its limit, mostly with one time just inside and one just outside, and then
// the functions that take rule and publication time from the installed options.
TEST_F(uPlaneintraegeSuche, NewChangesByRule)
{
    // Now is Wednesday 10 September 2025 10:00; the last publication 9:00.
    using R = TZETNeueAenderungAb;
    auto at
        = [](int ADay, int AHour, int AMinute) { return plantests::DatumUhr(2025, 9, ADay, AHour, AMinute); };
    const double published = at(10, 9, 0);
    struct TCase
    {
        R Regel;
        double Datum;
        bool Neu;
    };
    // The minute rules include their limit: 9:45 is exactly 15 minutes ago and new, 9:44 is not.
    // The last publication excludes it: a change at 9:00 itself is not new. Today means the
    // calendar day, so 23:59 on the 9th is out. R(11) is no known rule and finds nothing new, even
    // for a change made this moment.
    const TCase cases[] = {
        { R::ncToday, at(10, 8, 0), true },
        { R::ncToday, at(9, 23, 59), false },
        { R::ncLastPublishing, at(10, 9, 0), false },
        { R::ncLastPublishing, at(10, 9, 1), true },
        { R::nc15min, at(10, 9, 45), true },
        { R::nc15min, at(10, 9, 44), false },
        { R::nc30min, at(10, 9, 30), true },
        { R::nc30min, at(10, 9, 29), false },
        { R::nc45min, at(10, 9, 15), true },
        { R::nc45min, at(10, 9, 14), false },
        { R::nc1Hour, at(10, 9, 0), true },
        { R::nc1Hour, at(10, 8, 59), false },
        // Whole hours and days: 2 hours 59 minutes are 2 whole hours.
        { R::nc2Hours, at(10, 7, 1), true },
        { R::nc2Hours, at(10, 7, 0), false },
        { R::nc4Hours, at(10, 5, 1), true },
        { R::nc4Hours, at(10, 5, 0), false },
        { R::nc8Hours, at(10, 2, 0), true },
        { R::nc8Hours, at(10, 1, 0), false },
        { R::nc1Day, at(8, 10, 1), true },
        { R::nc1Day, at(8, 10, 0), false },
        { R::nc2Days, at(8, 10, 0), true },
        { R::nc2Days, at(7, 10, 0), false },
        { R(11), at(10, 10, 0), false },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(QStringLiteral("rule %1").arg(int(c.Regel)).toStdString());
        EXPECT_EQ(IstNeuNachRegel(c.Regel, published, c.Datum), c.Neu);
    }

    // No object means no change.
    EXPECT_FALSE(IstNeueAenderung(nullptr));
    // A change made now (its stamp is the clock's) is new today and after
    // the last publication, not before it.
    S->Vertretung->SetInformation(QStringLiteral("neu"));
    EXPECT_TRUE(IstNeueAenderung(S->Vertretung));
    tuPlaneintraegeSuche_::TPublishingOptions options;
    // The options are kept by pointer; the later change of Published shows through without a
    // second call.
    platform::SetPlanOptions(&options);
    EXPECT_TRUE(IstNeueAenderung(S->Vertretung));
    EXPECT_TRUE(IstNeuesDatum(at(10, 9, 30)));
    EXPECT_FALSE(IstNeuesDatum(at(10, 8, 30)));
    // Moves the publication to 11:00, after the clock's 10:00, so the change made above no longer
    // counts as new.
    options.Published = at(10, 11, 0);
    EXPECT_FALSE(IstNeueAenderung(S->Vertretung));
    // Must run before options goes out of scope, or the global pointer would dangle into the
    // following tests. The checks above are EXPECT and not ASSERT, so a failure among them does
    // not skip this line.
    platform::SetPlanOptions(nullptr);
}

// Puts several preferences on one teacher, differing in type, track and day, and checks which of
// them the two searches return for a given day and span.
TEST_F(uPlaneintraegeSuche, PreferencesAndBlockingsAreFound)
{
    using plantests::Uhr;
    TZETLehrer* t = S->KRA;
    // The weekdays are given as Friday to Monday on purpose; the search must read them as Monday
    // to Friday.
    TZETZeitpraeferenz* weekly
        = Woechentlich(t, 1, 0, TZETDay::zetFriday, TZETDay::zetMonday, Uhr(8, 0), Uhr(10, 0));
    // On Saturday from 8:00 only the search that names track 2 may return this one; FindSperrung
    // must pass it over.
    TZETZeitpraeferenz* track2
        = Woechentlich(t, 2, 2, TZETDay::zetSaturday, TZETDay::zetSaturday, Uhr(8, 0), Uhr(10, 0));
    TZETZeitpraeferenz* track5
        = Woechentlich(t, 1, 5, TZETDay::zetSunday, TZETDay::zetSunday, Uhr(8, 0), Uhr(10, 0));
    // Type 0 is a core time. It shares its Saturday with track2 but not its hours, so the cases
    // cannot mix the two up.
    TZETZeitpraeferenz* core
        = Woechentlich(t, 0, 0, TZETDay::zetSaturday, TZETDay::zetSaturday, Uhr(12, 0), Uhr(14, 0));
    TZETLehrer* u = S->SCH;
    // Monday 8 September 2025 (plan week 2): all day, and 8:00 to 12:00.
    TZETZeitpraeferenz* allDay
        = Einmalig(u, 1, plantests::Datum(2025, 9, 8), plantests::Datum(2025, 9, 9), true);
    TZETZeitpraeferenz* morning = Einmalig(
        S->MUE, 1, plantests::DatumUhr(2025, 9, 8, 8, 0), plantests::DatumUhr(2025, 9, 8, 12, 0), false);
    using D = TZETDay;
    struct TCase
    {
        const char* Name;
        // The search as a closure, run only in the loop below. It captures by reference, which
        // holds because table and loop live in the same test body.
        std::function<TZETAbstraktePraeferenz*()> Find;
        TZETAbstraktePraeferenz* Found;
    };
    const TCase cases[] = {
        { "weekly, weekdays stored the wrong way round",
            [&] { return FindSperrung(t, D::zetWednesday, nullptr, Uhr(9, 0), Uhr(9, 30)); }, weekly },
        { "weekly, day outside",
            [&] { return FindSperrung(t, D::zetSaturday, nullptr, Uhr(9, 0), Uhr(9, 30)); }, nullptr },
        { "weekly, time outside",
            [&] { return FindSperrung(t, D::zetMonday, nullptr, Uhr(10, 0), Uhr(11, 0)); }, nullptr },
        { "weekly, weekday from the date",
            [&] {
                // 9 September 2025 is a Tuesday. With zetNoDay the search takes the weekday from
                // the date and finds the weekly entry for Monday to Friday.
                return FindSperrung(t, D::zetNoDay, nullptr, plantests::DatumUhr(2025, 9, 9, 9, 0),
                    plantests::DatumUhr(2025, 9, 9, 9, 30));
            },
            weekly },
        { "a blocking on another track is no blocking",
            [&] { return FindSperrung(t, D::zetSaturday, nullptr, Uhr(8, 0), Uhr(9, 0)); }, nullptr },
        { "a blocking on track 5 is",
            [&] { return FindSperrung(t, D::zetSunday, nullptr, Uhr(8, 0), Uhr(9, 0)); }, track5 },
        { "a preference on the track asked",
            [&] { return FindZeitpraeferenz(t, D::zetSaturday, 2, nullptr, Uhr(8, 0), Uhr(9, 0)); }, track2 },
        { "core times are no blockings",
            [&] { return FindSperrung(t, D::zetSaturday, nullptr, Uhr(12, 0), Uhr(13, 0)); }, nullptr },
        { "core times are preferences",
            [&] { return FindZeitpraeferenz(t, D::zetSaturday, 0, nullptr, Uhr(12, 0), Uhr(13, 0)); }, core },
        { "all day covers its day",
            [&] {
                return FindSperrung(u, D::zetNoDay, nullptr, plantests::DatumUhr(2025, 9, 8, 9, 0),
                    plantests::DatumUhr(2025, 9, 8, 10, 0));
            },
            allDay },
        { "all day ends before the next day",
            [&] {
                // The all-day entry ends on 9 September at 0:00, and the end does not belong to
                // it.
                return FindSperrung(u, D::zetNoDay, nullptr, plantests::DatumUhr(2025, 9, 9, 9, 0),
                    plantests::DatumUhr(2025, 9, 9, 10, 0));
            },
            nullptr },
        { "one-off, overlapping",
            [&] {
                // 11:00 to 13:00 shares the hour before 12:00 with the entry, and a partial
                // overlap is enough.
                return FindSperrung(S->MUE, D::zetNoDay, nullptr, plantests::DatumUhr(2025, 9, 8, 11, 0),
                    plantests::DatumUhr(2025, 9, 8, 13, 0));
            },
            morning },
        { "one-off, touching",
            [&] {
                // Starts at 12:00, exactly when the entry ends; touching is no overlap.
                return FindSperrung(S->MUE, D::zetNoDay, nullptr, plantests::DatumUhr(2025, 9, 8, 12, 0),
                    plantests::DatumUhr(2025, 9, 8, 13, 0));
            },
            nullptr },
        { "one-off by weekday",
            [&] { return FindSperrung(S->MUE, D::zetMonday, nullptr, Uhr(9, 0), Uhr(10, 0)); }, morning },
        { "one-off by another weekday",
            [&] { return FindSperrung(S->MUE, D::zetTuesday, nullptr, Uhr(9, 0), Uhr(10, 0)); }, nullptr },
        { "one-off in the weeks of an appointment",
            [&] { return FindSperrung(S->MUE, D::zetMonday, S->MathAMo, Uhr(8, 0), Uhr(8, 45)); }, morning },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.Find(), c.Found);
    }
    // Outside the plan's lesson weeks a one-off blocking is not found.
    TZETWeeks weeks = B.Einstellungen()->WochenAusgenommen();
    // Week 2 holds Monday 8 September, the day of the one-off entry.
    weeks.Exclude(2);
    // The change was made to a local value and reaches the plan only through this call. The search
    // below, which found morning in the table, then finds nothing.
    B.Einstellungen()->SetWochenAusgenommen(weeks);
    EXPECT_EQ(FindSperrung(S->MUE, D::zetNoDay, nullptr, plantests::DatumUhr(2025, 9, 8, 11, 0),
                  plantests::DatumUhr(2025, 9, 8, 13, 0)),
        nullptr);
    // Weekly ones do not ask the weeks.
    EXPECT_EQ(FindSperrung(t, D::zetMonday, nullptr, Uhr(9, 0), Uhr(9, 30)), weekly);
}

// Covers the search for curriculum entries by subject and type, the time frame of a lesson, and
// the lookups over a whole block of appointments.
TEST_F(uPlaneintraegeSuche, CurriculumEntriesAndGroups)
{
    auto* table = plantests::AddTo<TZETStundentafel>(Plan()->Stundentafeln(), QStringLiteral("ST5"));
    auto* gk = plantests::AddSchluessel<TZETUnterrichtsart>(
        Plan()->Verzeichnisse()->Unterrichtsarten(), QStringLiteral("GK"));
    // Has no lesson type, as opposed to the entry after it for the same subject. The searches
    // below must tell the two apart by type alone.
    auto* plain = plantests::AddTo<TZETStundentafelEintrag>(table->Eintraege());
    plain->SetFach(S->M);
    auto* typed = plantests::AddTo<TZETStundentafelEintrag>(table->Eintraege());
    typed->SetFach(S->M);
    typed->SetUnterrichtsart(gk);
    // The class has no curriculum yet, so nothing is found although the table already exists in
    // the plan.
    EXPECT_EQ(FindStundentafelEintrag(S->K5a, S->M, nullptr, nullptr, nullptr), nullptr);
    S->K5a->SetStundentafel(table);
    EXPECT_EQ(FindStundentafelEintrag(S->K5a, S->M, nullptr, nullptr, nullptr), plain);
    EXPECT_EQ(FindStundentafelEintrag(S->K5a, S->M, gk, nullptr, nullptr), typed);
    EXPECT_EQ(FindStundentafelEintrag(S->K5a, S->D, nullptr, nullptr, nullptr), nullptr);
    S->MathA->SetUnterrichtsart(gk);
    // Takes subject and type from the lesson. Without the type set just above, the plain entry
    // would be the match.
    EXPECT_EQ(FindVeranstaltungStundentafelEintrag(S->K5a, S->MathA), typed);

    EXPECT_EQ(GetTerminZeitrahmen(S->MathAMo), B.Zeitrahmen());
    EXPECT_EQ(GetVeranstaltungZeitrahmen(S->MathA), B.Zeitrahmen());

    // Appointments of one block form one molecule: what concerns one of
    // them concerns the group.
    TZETVeranstaltung* other = B.Veranstaltung(S->D, { S->K5b }, { S->SCH }, { S->R102 });
    // On Monday from 8:00 to 8:45, the same time as MathAMo, as two parts of one block.
    TZETTermin* parallel = B.Termin(other, TZETDay::zetMonday, plantests::Uhr(8, 0), plantests::Uhr(8, 45));
    SetzeVeranstaltungBlockID(S->MathA, QStringLiteral("B1"), true);
    SetzeVeranstaltungBlockID(other, QStringLiteral("B1"), true);
    // Builds the molecules from the block identities, so it has to come after both are set and
    // before Molecule() is read.
    Plan()->Molecules()->Update();
    // Without a molecule the group checks below would say nothing, so the test stops here.
    ASSERT_NE(S->MathAMo->Molecule(), nullptr);
    EXPECT_TRUE(TerminGruppeBetrifft(S->MathAMo, S->R102));
    EXPECT_TRUE(TerminGruppeBetrifft(parallel, S->K5a));
    // The single appointment does not concern 5a; only the group in the line above does, by way of
    // MathAMo.
    EXPECT_FALSE(TerminBetrifftPlanobjekt(parallel, S->K5a));
    EXPECT_FALSE(TerminGruppeBetrifft(S->MathAMo, S->KRA));
    EXPECT_FALSE(TerminGruppeBetrifft(nullptr, S->K5a));
    TMarletDataPtr<TZETTerminliste> group(GetTerminGruppe(S->MathAMo));
    EXPECT_TRUE(group->Contains(parallel));
}
