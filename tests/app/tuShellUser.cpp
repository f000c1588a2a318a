/*
 * Checks that the program's current user and the set of enabled views follow the options once
 * UpdateCurrentUser has run.
 */
#include <gtest/gtest.h>

#include "app/uShellUser.h"
#include "foundation/MarletDataObjects.h"
#include "plan/uPlandaten_Lehrer.h"
#include "plan/uPlandaten_Plan.h"
#include "remote/uRechte.h"
#include "views/uOptions.h"

#include <QTemporaryDir>

namespace tuShellUser_ {

struct ShellUserFixture : ::testing::Test
{
    void SetUp() override
    {
        LoadOptions(Dir.filePath(QStringLiteral("TesmarOndo.opt")));
        GetPlan()->Clear();
    }
    // The plan and the options are reset first and the user is worked out anew last, so that the
    // shared user does not keep the teacher of the cleared plan.
    void TearDown() override
    {
        GetPlan()->Clear();
        LoadOptions(Dir.filePath(QStringLiteral("TesmarOndo.opt")));
        ShellUser()->UpdateCurrentUser();
    }
    QTemporaryDir Dir;
};

} // namespace tuShellUser_

using uShellUser = tuShellUser_::ShellUserFixture;

TEST_F(uShellUser, TheProgramsUserFollowsTheRightsAndTheOptions)
{
    ASSERT_EQ(ShellUser(), RightsShellUser());
    auto* teacher = NewDataObject<TZETLehrer>(GetPlan()->Lehrer());
    GetPlan()->Lehrer()->Add(teacher);
    // The option UserKey below must equal this code, since that is how the teacher is found.
    teacher->SetKuerzel(QStringLiteral("MUE"));
    TTesmarOptions* options = GetOptions();
    options->SetUserKey(QStringLiteral("MUE"));
    options->SetCalendarViewVisible(false);
    options->SetMatrixViewVisible(false);
    ShellUser()->UpdateCurrentUser();
    // Offline: every right, the teacher of the option UserKey, no password
    // change; the hidden views clear their flags.
    EXPECT_TRUE(ShellUser()->HasRight(QStringLiteral("TesmarOndo.EditRooms"), 4));
    EXPECT_FALSE(ShellUser()->MayChangeOwnPassword());
    EXPECT_EQ(ShellUser()->CurrentLehrer(), teacher);
    EXPECT_EQ(ShellUser()->CurrentSchueler(), nullptr);
    EXPECT_FALSE(EnabledViews().test(uRechteView::Calendar));
    EXPECT_FALSE(EnabledViews().test(uRechteView::Matrix));
    EXPECT_TRUE(EnabledViews().test(uRechteView::Timetable));
    // The count shows that no view besides the two hidden ones lost its flag unnoticed.
    EXPECT_EQ(EnabledViews().count(), 17u);
}
