/*
 * Checks that the full-screen password dialog accepts nothing but the exact password set in the
 * options. The first test edits a directly built dialog and watches its OK button; the second runs
 * the dialog through its execute function and presses Enter. Neither hands the password over, so
 * both depend on the fixture having set it beforehand.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/ShellTestSupport.h"
#include "views/fFullScreenPasswordDialog.h"
#include "views/uOptions.h"

namespace tfFullScreenPasswordDialog_ {

class fFullScreenPasswordDialog : public ::testing::Test
{
protected:
    void SetUp() override { GetOptions()->SetPassword(QStringLiteral("Pausenhof")); }
    void TearDown() override { GetOptions()->SetPassword(QString()); }
};

} // namespace tfFullScreenPasswordDialog_

using tfFullScreenPasswordDialog_::fFullScreenPasswordDialog;

TEST_F(fFullScreenPasswordDialog, OkOnlyForTheExactPassword)
{
    struct TCase
    {
        const char* Typed;
        bool Enabled;
    };
    // The near misses differ by case, a missing last letter or a trailing blank. The match comes
    // last, so the same dialog must go from disabled to enabled.
    const TCase cases[] = {{"", false},          {"pausenhof", false},  {"PAUSENHOF", false},
                           {"Pausenho", false},  {"Pausenhof ", false}, {"Pausenhof", true}};
    TFullScreenPasswordDialog dialog;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Typed);
        dialog.PasswordEdit()->setText(QString::fromLatin1(c.Typed));
        EXPECT_EQ(dialog.OkButton()->isEnabled(), c.Enabled);
    }
    EXPECT_EQ(dialog.PasswordEdit()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Kennwort eingeben"));
}

TEST_F(fFullScreenPasswordDialog, EnterPassesOnlyWithThePassword)
{
    // Enter with a wrong text leaves the dialog open; cancelled it says no.
    bool stillOpen = false;
    // Queued before the execute call, which returns only once the dialog is closed.
    shelltest::WhenShown<TFullScreenPasswordDialog>([&](TFullScreenPasswordDialog* ADialog) {
        QTest::keyClicks(ADialog->PasswordEdit(), QStringLiteral("pausenhof"));
        QTest::keyClick(ADialog->PasswordEdit(), Qt::Key_Return);
        // Read before Cancel, which closes the dialog and would hide whether Enter had done so.
        stillOpen = ADialog->isVisible();
        ADialog->CancelButton()->click();
    });
    EXPECT_FALSE(ExecuteFullScreenPasswordDialog());
    EXPECT_TRUE(stillOpen);
    shelltest::WhenShown<TFullScreenPasswordDialog>([](TFullScreenPasswordDialog* ADialog) {
        QTest::keyClicks(ADialog->PasswordEdit(), QStringLiteral("Pausenhof"));
        QTest::keyClick(ADialog->PasswordEdit(), Qt::Key_Return);
    });
    EXPECT_TRUE(ExecuteFullScreenPasswordDialog());
    EXPECT_EQ(shelltest::PendingSteps(), 0);
}
