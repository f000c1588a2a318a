// The plan fixture itself: the standard school holds what its description
// promises, with the back-references the plan model keeps, and survives a
// round trip through the plan file.
#include "tests/plan/PlanFixture.h"

#include "tests/plan/PlanFixtureSupport.h"

namespace tPlanFixture_ {

using namespace plantests;

struct PlanFixture : TPlanFixture
{
};

TEST_F(PlanFixture, TheStandardSchoolHoldsEveryKindOfObject)
{
    const TStandardSchule& s = B.Schule();
    EXPECT_EQ(Plan()->Klassen()->Count(), 2);
    EXPECT_EQ(Plan()->Lehrer()->Count(), 3);
    EXPECT_EQ(Plan()->Raeume()->Count(), 3);
    EXPECT_EQ(Plan()->Faecher()->Count(), 3);
    EXPECT_EQ(Plan()->Veranstaltungen()->Count(), 4);
    EXPECT_EQ(s.MathA->Termine()->Count(), 2);
    // Six changes in the change list (sorted by start), the assignment in its own.
    ASSERT_EQ(Plan()->Aenderungen()->Count(), 6);
    EXPECT_EQ(Plan()->Aenderungen()->Item(0), s.Vertretung);
    for (int32_t i = 1; i < Plan()->Aenderungen()->Count(); ++i)
        EXPECT_LE(Plan()->Aenderungen()->GetItem(i - 1)->Start(), Plan()->Aenderungen()->GetItem(i)->Start());
    EXPECT_EQ(Plan()->Zuweisungen()->Count(), 1);
    EXPECT_EQ(Plan()->Fehlzeiten()->Count(), 1);
    EXPECT_EQ(Plan()->Kalender()->Eintraege()->Count(), 3);
    EXPECT_EQ(s.Vertretung->Termin(), s.MathAMo);
    EXPECT_EQ(s.AufsichtsVertretung->Aufsicht(), s.AufsichtMo);
    EXPECT_EQ(s.AufsichtMo->Aufsichtsbereich(), s.Hof);
    // Back-references of the lessons and of the absence.
    EXPECT_EQ(s.MUE->Veranstaltungen()->Count(), 2);
    EXPECT_TRUE(s.K5b->Veranstaltungen()->Contains(s.SportAB));
    EXPECT_TRUE(s.MUE->Fehlzeiten()->Contains(s.FehlzeitMUE));
    EXPECT_EQ(s.MathAMo->Raeume()->GetItem(0), s.R101);
    EXPECT_EQ(B.Zeitrahmen()->Zeilen()->Count(), 6);
    EXPECT_EQ(s.K5a->Timeframe(), B.Zeitrahmen());
    // Calling it again gives the same school, not a second one.
    EXPECT_EQ(&B.Schule(), &s);
    EXPECT_EQ(Plan()->Klassen()->Count(), 2);
}

TEST_F(PlanFixture, TheStandardSchoolSurvivesTheXmlRoundTrip)
{
    B.Schule();
    TMarletDataPtr<TZETPlan> copy(NewDataObject<TZETPlan>());
    LoadXml(copy.get(), SaveXml(Plan()));
    EXPECT_EQ(copy->Veranstaltungen()->Count(), 4);
    EXPECT_EQ(copy->Aenderungen()->Count(), 6);
    EXPECT_EQ(copy->Einstellungen()->StundenplanZeitraumVon(), Datum(2025, 9, 1));
    EXPECT_EQ(copy->Einstellungen()->Zeitrahmen()->Zeilen()->Count(), 6);
}

TEST_F(PlanFixture, NowIsFixedAndTextsAreGerman)
{
    EXPECT_EQ(platform::Clock::Now(), DatumUhr(2025, 9, 10, 10, 0));
    Jetzt(DatumUhr(2026, 1, 1, 0, 0));
    EXPECT_EQ(platform::Clock::Today(), Datum(2026, 1, 1));
    EXPECT_EQ(QLocale().language(), QLocale::German);
}

} // namespace tPlanFixture_
