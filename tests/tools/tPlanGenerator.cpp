/*
 * Checks the plan generator from its random numbers up to the example files. Options() describes a
 * plan by kind, seed and factor; BuildPlan makes it as objects and can report its counts, while
 * GeneratePlanXml gives the document as bytes. Since a seed fixes the result, documents can be
 * compared byte for byte, and the bounds on sizes are met or missed alike in every run. The
 * example plans are written to a temporary folder and compared with the committed ones, which are
 * then loaded.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "foundation/MarletDateTime.h"
#include "foundation/MarletIO.h"
#include "plan/uPlandaten.h"
#include "plan/uPlandaten_Aenderungen.h"
#include "tools/PlanGenerator.h"
#include "tools/PlanGeneratorRandom.h"

using namespace platform;

namespace {

// Gives an empty array when the file cannot be opened, so a missing example shows up as a
// difference in the comparison and not as an error here.
QByteArray ReadFile(const QString& AFileName)
{
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Goes two levels up from the test data: with data in root/tests/data this is root/examples.
QString ExamplesFolder()
{
    return QDir(QStringLiteral(ONDO_TEST_DATA)).absoluteFilePath(QStringLiteral("../../examples"));
}

TPlanGeneratorOptions Options(TPlanKind AKind, uint64_t ASeed, double AFactor = 1.0)
{
    TPlanGeneratorOptions o;
    o.Kind = AKind;
    o.Seed = ASeed;
    o.Factor = AFactor;
    return o;
}

} // namespace

// The generator's numbers must not depend on the standard library: the
// split-mix sequence has published values, and the derived ranges stay in
// bounds and repeat for a seed.
TEST(PlanGenerator, RandomNumbersArePortableAndInRange)
{
    // Each call moves the state on, so the three values only come out in this order from a start
    // at 0.
    uint64_t state = 0;
    EXPECT_EQ(SplitMix64(state), 0xE220A8397B1DCDAFull);
    EXPECT_EQ(SplitMix64(state), 0x6E789E6AA1B965F4ull);
    EXPECT_EQ(SplitMix64(state), 0x06C45D188009454Full);

    // a and b draw in step. The second comparison sets the second number of seed 42 against the
    // first of seed 43.
    TPlanRandom a(42), b(42), c(43);
    EXPECT_EQ(a.Next(), b.Next());
    EXPECT_NE(a.Next(), c.Next());
    int seen[7] = {};
    for (int i = 0; i < 7000; ++i) {
        const int v = a.Range(3, 9);
        // Both ends belong to the range. These have to be ASSERTs: a value outside 3 to 9 would
        // make the index v - 3 leave the seven counters.
        ASSERT_GE(v, 3);
        ASSERT_LE(v, 9);
        ++seen[v - 3];
    }
    // 7000 draws over 7 values give 1000 each with a standard deviation of about 29, so 800 is
    // missed only by a generator that is clearly uneven.
    for (int n : seen)
        EXPECT_GT(n, 800); // every value is drawn about 1000 times
    // A bound of 0 leaves no value to draw and has to give 0, not a division by zero.
    EXPECT_EQ(a.Below(0), 0u);
    EXPECT_EQ(a.Below(1), 0u);
    EXPECT_EQ(a.Range(5, 5), 5);

    TPlanGuids g1(7), g2(7);
    const TMarletGuid first = g1.Next();
    EXPECT_EQ(first, g2.Next());
    EXPECT_NE(first, g1.Next());
    // The version is in the top four of the 16 bits: 0x4A1B >> 12 gives 4.
    EXPECT_EQ(first.FValue.Data3 >> 12, 4); // a version-4 layout
}

TEST(PlanGenerator, SameSeedGivesTheSameDocumentAnotherSeedAnother)
{
    const QByteArray a = GeneratePlanXml(Options(TPlanKind::Gesamtschule, 5, 0.3));
    const QByteArray b = GeneratePlanXml(Options(TPlanKind::Gesamtschule, 5, 0.3));
    const QByteArray c = GeneratePlanXml(Options(TPlanKind::Gesamtschule, 6, 0.3));
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // Stamps come from the fixed clock, whatever time it is now.
    EXPECT_TRUE(a.contains("2026-08-01T08:00:00.000Z"));
}

TEST(PlanGenerator, LargePlanHasTheAskedSizesAndScales)
{
    TPlanGeneratorCounts full, half;
    {
        // The reported counts are checked against the lists of the plan, as the size checks
        // further down use the counts alone.
        auto plan = BuildPlan(Options(TPlanKind::Large, 1, 1.0), &full);
        EXPECT_EQ(plan->Klassen()->Count(), full.Klassen);
        EXPECT_EQ(plan->Aenderungen()->Count(), full.Aenderungen);
        EXPECT_EQ(plan->Fehlzeiten()->Count(), full.Fehlzeiten);
        EXPECT_EQ(plan->Kalender()->Eintraege()->Count(), full.Kalendereintraege);
        // Every code table holds entries.
        TZETVerzeichnisse* v = plan->Verzeichnisse();
        for (TZETSchluesselverzeichnis* table :
             {v->Ausfallgruende(), v->Bildungsgaenge(), v->Dienststellen(), v->Fachschwerpunkte(), v->Fachstatus(),
              v->Kalendereintragkategorien(), v->Klassenfehlgruende(), v->Klassenmerkmale(), v->Lehrbereiche(),
              v->Lehrerfehlgruende(), v->LehrerfehlgrundDetails(), v->LehrerSollAenderungsgruende(),
              v->LehrerSollArten(), v->LehrerSollSchluessel(), v->Lehrertypen(), v->Profile(), v->Raumfehlgruende(),
              v->Raumtypen(), v->Ressourcenkategorien(), v->Ressourcenmerkmale(), v->Rollen(), v->Schulformen(),
              v->Schulstellen(), v->Schultypen(), v->Schulzweige(), v->Sperrungskategorien(), v->Unterrichtsarten(),
              v->Unterrichtsformen(), v->Veranstaltungskategorien(), v->Veranstaltungsmerkmale(),
              v->Vertretungsentfaelle(), v->Vertretungslehrerarten(), v->Vertretungsqualitaeten(),
              v->Zeitpraeferenzkategorien()})
            EXPECT_GT(table->Count(), 0) << table->GetListDisplayName().toStdString();
    }
    // Only the counts are wanted; the plan itself is dropped at once.
    BuildPlan(Options(TPlanKind::Large, 1, 0.5), &half);

    struct TCase
    {
        const char* Name;
        int Count;
        int Low;
        int High;
    };
    // Low and High both count as allowed, so equal bounds, as for the absences, ask for exactly
    // that number.
    const TCase cases[] = {
        {"classes", full.Klassen, 95, 105},         {"teachers", full.Lehrer, 145, 155},
        {"rooms", full.Raeume, 78, 84},             {"students", full.Schueler, 1850, 2150},
        {"lessons", full.Veranstaltungen, 2900, 3300}, {"appointments", full.Termine, 5000, 7000},
        {"changes", full.Aenderungen, 19000, 20000}, {"absences", full.Fehlzeiten, 1500, 1500},
        {"calendar entries", full.Kalendereintraege, 1000, 1000},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_GE(c.Count, c.Low);
        EXPECT_LE(c.Count, c.High);
    }
    // The cast keeps the fraction: 3100 / 1600 would be 1 in whole numbers but is 1.94 here,
    // inside 1.75 to 2.25.
    EXPECT_NEAR(double(full.Veranstaltungen) / half.Veranstaltungen, 2.0, 0.25);
    EXPECT_NEAR(double(full.Aenderungen) / half.Aenderungen, 2.0, 0.1);
    EXPECT_NEAR(double(full.Schueler) / half.Schueler, 2.0, 0.25);
}

// Messages to all classes come from the school: a plan scaled for
// measurements keeps about as many of them, so that each class's week keeps
// its share, while the other messages grow with the plan.
TEST(PlanGenerator, ScaledPlansKeepTheSchoolsMessagesToAllClasses)
{
    struct TMessages
    {
        int All = 0;
        int Others = 0;
    };
    // Counts only the changes that are a TZETMitteilung, split by whether they go to all classes;
    // other kinds of change are passed over.
    auto count = [](double AFactor) {
        TMessages n;
        auto plan = BuildPlan(Options(TPlanKind::Gesamtschule, 7, AFactor));
        for (int32_t i = 0; i < plan->Aenderungen()->Count(); ++i)
            if (const auto* m = dynamic_cast<const TZETMitteilung*>(plan->Aenderungen()->GetItem(i)))
                ++(m->AlleKlassen() ? n.All : n.Others);
        return n;
    };
    const TMessages normal = count(1.0);
    // Keeps the tolerance below meaningful: with 3 messages it would be 3.05 and accept none at
    // all, with 6 it is 4.1 and asks for at least 2.
    ASSERT_GT(normal.All, 5);
    for (const double factor : {0.5, 2.0, 4.0}) {
        SCOPED_TRACE(factor);
        const TMessages scaled = count(factor);
        // The expected number does not contain the factor. With 20 messages the tolerance is 9, so
        // 11 to 29 pass, while growth with the plan would give 80 at factor 4.
        EXPECT_NEAR(scaled.All, normal.All, 0.35 * normal.All + 2);
        // The total includes the messages that do not grow, hence the wide margin: 20 fixed and
        // 180 growing ones make 740 at factor 4, a ratio of 3.7 where 3 to 5 is allowed.
        EXPECT_NEAR(double(scaled.All + scaled.Others) / (normal.All + normal.Others), factor, 0.25 * factor);
    }
}

// The committed example plans are what the generator makes today (run
// "ondo-plangen --examples examples" after a change of the plan model), and
// each loads as a plan file.
TEST(PlanGenerator, ExamplePlansAreCommittedAsGeneratedAndLoad)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    WriteExamplePlans(dir.path());
    const QStringList expected = {QStringLiteral("Beispiel.tesmar"), QStringLiteral("SEKII.tesmar"),
                                  QStringLiteral("Gymnasium.tesmar"), QStringLiteral("BBS.tesmar"),
                                  QStringLiteral("GymnasiumBozen.tesmar")};
    // An example added to the generator fails here until its name is in the list above, so none
    // goes unchecked.
    ASSERT_EQ(int(ExamplePlans().size()), expected.size());
    for (const QString& name : expected) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray generated = ReadFile(QDir(dir.path()).filePath(name));
        const QByteArray committed = ReadFile(QDir(ExamplesFolder()).filePath(name));
        // Two files that cannot be read would both be empty and compare as equal.
        ASSERT_FALSE(generated.isEmpty());
        EXPECT_TRUE(committed == generated) << "examples/ is out of date: regenerate it with ondo-plangen";

        // Loads the committed file, not the one just generated. The lower bounds hold for all the
        // examples, so the smallest plan decides how high they can be.
        TMarletDataPtr<TZETPlan> plan(NewDataObject<TZETPlan>());
        EXPECT_NO_THROW(plan->LoadFromFile(QDir(ExamplesFolder()).filePath(name)));
        EXPECT_GT(plan->Klassen()->Count(), 5);
        EXPECT_GT(plan->Lehrer()->Count(), 20);
        EXPECT_GT(plan->Veranstaltungen()->Count(), 100);
        EXPECT_GT(plan->Aenderungen()->Count(), 300);
        EXPECT_GT(plan->Fehlzeiten()->Count(), 50);
    }
}

TEST(PlanGenerator, ExamplesIntoAFolderThatCannotBeMadeRaiseAGermanError)
{
    QTemporaryDir dir;
    // A plain file stands where a folder is needed, so creating one below it fails whatever rights
    // the test runs with.
    const QString blocker = QDir(dir.path()).filePath(QStringLiteral("datei"));
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    try {
        WriteExamplePlans(QDir(blocker).filePath(QStringLiteral("unter")));
        // Reached only when nothing was thrown. An exception of another type is not caught below
        // and fails the test too.
        FAIL() << "no error";
    } catch (const EMarletException& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Der Ordner"))) << e.Message().toStdString();
    }
}
