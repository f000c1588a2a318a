/*
 * Checks the process-wide plan options: the defaults in force when nothing is installed, and the
 * overrides of an installed object. Both tests go through platform::SetPlanOptions and read back
 * with platform::PlanOptions, so they share one global setting, and each puts the defaults in
 * force itself where it relies on them.
 */
#include <gtest/gtest.h>

#include "plan/PlanOptions.h"

namespace tPlanOptions_ {

// Options as the shell offers them: a few values of its own, the rest from
// the defaults.
class TShellOptions : public platform::TPlanOptions
{
public:
    QString DetailsSeparator() const override { return Separator; }
    TZETNeueAenderungAb NeueAenderungAb() const override { return TZETNeueAenderungAb::nc2Hours; }
    QString Separator = QStringLiteral(" / ");
};

} // namespace tPlanOptions_

TEST(PlanOptions, DefaultsAreThoseOfNewOptions)
{
    // Null selects the defaults, so the result does not depend on options installed earlier in the
    // same process.
    platform::SetPlanOptions(nullptr);
    const platform::TPlanOptions* options = platform::PlanOptions();
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->DetailsSeparator(), QStringLiteral(", "));
    EXPECT_EQ(options->NeueAenderungKennzeichen(), QStringLiteral("*"));
    EXPECT_EQ(options->NeueAenderungAb(), TZETNeueAenderungAb::ncToday);
    EXPECT_EQ(options->LastPublishing(), 0.0);
    EXPECT_TRUE(options->NamePatternHeader().isEmpty());
    EXPECT_TRUE(options->NamePatternCell().isEmpty());
    EXPECT_EQ(options->DurationDisplayFormat(), TZETDurationDisplayFormat::diEventHours);
    EXPECT_TRUE(options->SplitLessonBlock());
    EXPECT_FALSE(options->VKlassenverbandBeachten());
    EXPECT_EQ(options->DisplayLehrerIst(), TZETDisplayLehrerIst::liDefault);
    EXPECT_FALSE(options->ShowKursdetails());
    EXPECT_EQ(options->Skin(), 0);
    EXPECT_EQ(options->ColorScheme(), 0);
    EXPECT_EQ(options->Detailkalender(), nullptr);

    const QList<int32_t> colours = options->SchedulerColors();
    // Fatal on a mismatch, because the indexes below reach 49.
    ASSERT_EQ(colours.size(), 50);
    EXPECT_EQ(colours[0], 0xF1DBCD);
    EXPECT_EQ(colours[3], 0x0045FF);
    // As int32_t this value is negative (-16777194), so it is compared as unsigned.
    EXPECT_EQ(uint32_t(colours[28]), 0xFF000016u);
    EXPECT_EQ(colours[49], 0xFF6600);
}

TEST(PlanOptions, InstalledOptionsAreReadAtEachCall)
{
    tPlanOptions_::TShellOptions shell;
    platform::SetPlanOptions(&shell);
    EXPECT_EQ(platform::PlanOptions(), &shell);
    EXPECT_EQ(platform::PlanOptions()->DetailsSeparator(), QStringLiteral(" / "));
    // Changed without installing again: the new text must show through the pointer already held.
    shell.Separator = QStringLiteral("; ");
    EXPECT_EQ(platform::PlanOptions()->DetailsSeparator(), QStringLiteral("; "));
    EXPECT_EQ(platform::PlanOptions()->NeueAenderungAb(), TZETNeueAenderungAb::nc2Hours);
    // What the shell leaves alone keeps its default.
    EXPECT_TRUE(platform::PlanOptions()->SplitLessonBlock());

    // The shell is a local object, so it must be uninstalled before it goes out of scope.
    platform::SetPlanOptions(nullptr);
    EXPECT_EQ(platform::PlanOptions()->DetailsSeparator(), QStringLiteral(", "));
}
