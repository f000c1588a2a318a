/*
 * Drives the additional-calendar dialog through its own widgets and checks what it leaves in the
 * list of detail calendars. The fixture publishes a fresh list through the global plan options,
 * and a temporary directory holds the calendar file. One test creates a calendar, then reopens the
 * dialog on that same object and cancels.
 */
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "calendar/fZusatzkalenderDialog.h"
#include "calendar/mZusatzkalenderModule.h"
#include "plan/PlanOptions.h"
#include "tests/calendar/CalendarTestSupport.h"
#include "plan/uDetailkalender.h"
#include "plan/uZusatzkalender.h"
#include "tests/app/ShellTestSupport.h"

namespace tfZusatzkalenderDialog_ {

using calendartest::TDetailOptions;

struct fZusatzkalenderDialog : ::testing::Test
{
    QTemporaryDir Dir;
    TMarletDataPtr<TZETDetailkalenderListe> Details{NewDataList<TZETDetailkalenderListe>(nullptr, true)};
    TDetailOptions Options;

    void SetUp() override
    {
        Options.List = Details.get();
        platform::SetPlanOptions(&Options);
    }
    void TearDown() override
    {
        EXPECT_TRUE(shelltest::WaitForPendingSteps());
        while (Details->Count() > 0)
            Details->RemoveItem(Details->GetItem(0));
        // The global pointer refers to a fixture member, so it has to be cleared before the
        // fixture is destroyed.
        platform::SetPlanOptions(nullptr);
    }
};

TEST_F(fZusatzkalenderDialog, ANewCalendarIsAddedAndWritten)
{
    const QString file = Dir.filePath(QStringLiteral("privat.TesmarCal"));
    // Registered before the Execute call below, because these steps need the open dialog and the
    // call's result depends on the button they click.
    shelltest::WhenShown<TZusatzkalenderDialog>([file](TZusatzkalenderDialog* ADialog) {
        EXPECT_EQ(ADialog->windowTitle(), QStringLiteral("Neuer Zusatzkalender"));
        EXPECT_FALSE(ADialog->OKButton()->isEnabled());
        QTest::keyClicks(ADialog->edttitel(), QStringLiteral("Privat"));
        // A title alone is not enough; OK becomes enabled only once the address is filled too.
        EXPECT_FALSE(ADialog->OKButton()->isEnabled());
        // Stands in for the file picker, so clicking the address button yields the temporary path
        // without user input.
        ADialog->OnChooseFile = [file](QWidget*, const QString&) { return file; };
        ADialog->AdresseButton()->click();
        EXPECT_EQ(ADialog->edtAdresse()->text(), file);
        EXPECT_TRUE(ADialog->OKButton()->isEnabled());
        ADialog->OKButton()->click();
    });
    EXPECT_TRUE(ExecuteZusatzkalenderDialog(nullptr));
    ASSERT_EQ(Details->Count(), 1);
    TZETDetailkalender* d = Details->GetItem(0);
    EXPECT_EQ(d->Titel(), QStringLiteral("Privat"));
    EXPECT_EQ(d->Adresse(), file);
    ASSERT_TRUE(d->Zusatzkalender());
    // The temporary directory started out empty, so the file's existence shows that confirming the
    // dialog wrote it.
    EXPECT_TRUE(QFileInfo::exists(file));

    // Editing: the fields come from the calendar; Cancel changes nothing.
    shelltest::WhenShown<TZusatzkalenderDialog>([file](TZusatzkalenderDialog* ADialog) {
        EXPECT_EQ(ADialog->windowTitle(), QStringLiteral("Zusatzkalender"));
        EXPECT_EQ(ADialog->edttitel()->text(), QStringLiteral("Privat"));
        EXPECT_EQ(ADialog->edtAdresse()->text(), file);
        ADialog->edttitel()->setText(QStringLiteral("Anders"));
        ADialog->CancelButton()->click();
    });
    EXPECT_FALSE(ExecuteZusatzkalenderDialog(d));
    EXPECT_EQ(d->Titel(), QStringLiteral("Privat"));
}

} // namespace tfZusatzkalenderDialog_
