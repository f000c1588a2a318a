// The calendar screen in the main window.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QTemporaryDir>

#include "app/fMain.h"
#include "app/uStorageModule.h"
#include "calendar/MarletScheduler.h"
#include "calendar/fCalendarTimeView.h"
#include "calendar/fCalendarView.h"
#include "controls/MarletCommands.h"
#include "views/fOndoMainView.h"
#include "views/fStundenplanView.h"
#include "views/uOptions.h"
#include "tests/plan/PlanFixture.h"
#include "tests/support/BoxRecorder.h"

namespace tfMain_Calendar_ {

// Each test gets its own temporary folder for registry data, options and plan, so runs don't share
// state through disk. Whatever SetUp redirects globally, TearDown has to put back, because the
// plan, presenter and registry folder outlive the fixture.
struct MainCalendar : ::testing::Test
{
    QTemporaryDir Dir;
    testsupport::TBoxRecorder Boxes;
    std::unique_ptr<TStorageModule> Storage;
    TMainForm* Form = nullptr;

    void SetUp() override
    {
        platform::SetRegistryFolder(platform::RegistryScope::CurrentUser, Dir.filePath(QStringLiteral("reg")));
        platform::SetMessageBoxPresenter(&Boxes);
        LoadOptions(Dir.filePath(QStringLiteral("TesmarOndo.opt")));
        Storage = std::make_unique<TStorageModule>();
        GetPlan()->Clear();
        const QString plan = Dir.filePath(QStringLiteral("Beispiel.tesmar"));
        // A failed copy ends SetUp here and skips the test body, but TearDown still runs, with
        // Form still null.
        ASSERT_TRUE(QFile::copy(QStringLiteral(ONDO_TEST_DATA "/../../examples/Beispiel.tesmar"), plan));
        // QFile::copy carries over the source's permissions, so a read-only example would
        // otherwise give a read-only plan.
        QFile::setPermissions(plan, QFile::ReadOwner | QFile::WriteOwner);
        // The plan is only named here, not loaded, and this must happen before a test creates the
        // form.
        GetOptions()->SetStartFile(plan);
    }
    void TearDown() override
    {
        // The form goes first, while the storage module and the box recorder still exist; deleting
        // null is harmless if no form was made.
        delete Form;
        Storage.reset();
        // Boxes is destroyed with the fixture after TearDown, so the global presenter pointer must
        // be cleared before then.
        platform::SetMessageBoxPresenter(nullptr);
        platform::SetRegistryFolder(platform::RegistryScope::CurrentUser, QString());
        GetPlan()->Clear();
        GetPlan()->SetFileName(QString());
    }
    // Dereferences Form, so it may be called only after the test has created it.
    QAction* Cmd(const char* AName) const { return Form->Commands()->Command(QString::fromLatin1(AName)); }
};

// "Kalender" in the navigation opens the calendar screen with its ribbon
// tab and commands; "Stundenplan" goes back and the calendar's tab goes.
TEST_F(MainCalendar, TheNavigationOpensAndLeavesTheCalendar)
{
    // Pins the current time to Wednesday, 16 September 2026, 10:00, so the week shown doesn't
    // depend on the day of the run.
    const platform::ScopedClock now(plantests::DatumUhr(2026, 9, 16, 10, 0));
    Form = TMainForm::CreateForm<TMainForm>();
    Form->show();
    ASSERT_TRUE(Cmd("NavBarItem_Kalender")->isEnabled());
    Cmd("NavBarItem_Kalender")->trigger();
    ASSERT_NE(Form->EmbeddedOndoMainView(), nullptr);
    // The cast gives null for any other screen type, and the assertion below stops the test before
    // it is dereferenced.
    auto* screen = dynamic_cast<TCalendarViewForm*>(Form->EmbeddedOndoMainView()->EmbeddedScreen());
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->TimeView(), nullptr);
    EXPECT_TRUE(Form->Commands()->TabVisible(QStringLiteral("CalendarRibbonTab")));
    EXPECT_FALSE(Form->Commands()->TabVisible(QStringLiteral("StundenplanRibbonTab")));
    // The shown object is the timetable's: a class with lessons this week.
    EXPECT_NE(screen->TimeView()->CurrentPlanobjekt(), nullptr);
    EXPECT_GT(screen->TimeView()->Scheduler()->EventCount(), 0);
    for (const char* name : {"TagesansichtCommand", "MonatsansichtCommand", "JahresansichtCommand",
                             "CalendarPrintCommand", "CalendarOnlyCommand", "GotoNextWeekCommand"})
        EXPECT_TRUE(Cmd(name)->isEnabled()) << name;
    Cmd("MonatsansichtCommand")->trigger();
    EXPECT_EQ(screen->TimeView()->Scheduler()->ViewType(), TSchedulerViewType::svMonth);
    // The switch must reach the stored option as well as the scheduler on screen.
    EXPECT_EQ(GetOptions()->ViewCalendar(), TZETViewCalendar::vcaMonth);

    Cmd("NavBarItem_Stundenplan")->trigger();
    // From here on the local screen pointer must not be used, as the calendar form is expected to
    // be gone.
    EXPECT_EQ(TCalendarViewForm::Instance(), nullptr);
    EXPECT_NE(dynamic_cast<TStundenplanViewForm*>(Form->EmbeddedOndoMainView()->EmbeddedScreen()), nullptr);
    EXPECT_FALSE(Form->Commands()->TabVisible(QStringLiteral("CalendarRibbonTab")));
}

} // namespace tfMain_Calendar_
