/*
 * Drives the modal search dialog with its on-screen keyboard as a user would, and checks the text
 * and the result it hands back. The steps are queued with WhenShown before
 * ExecuteKeyboardFindDialog is called, because that call blocks until the dialog closes and the
 * queued lambda has to run inside it. The checks after the call then read the returned text.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/ShellTestSupport.h"
#include "controls/MarletButton.h"
#include "controls/MarletTouchKeyboard.h"
#include "views/fKeyboardFindDialog.h"

namespace tfKeyboardFindDialog_ {

// Types a text on the on-screen keyboard, a key at a time.
void TypeOnScreen(TKeyboardFindDialog* ADialog, const QString& AText)
{
    TMarletTouchKeyboard* keyboard = ADialog->Keyboard();
    for (QChar c : AText) {
        // Keys are looked up by their lower-case letter, so "M" becomes Shift followed by the key
        // "m".
        if (c.isUpper())
            keyboard->KeyButton(Qt::Key_Shift)->click();
        QPushButton* key = c == QLatin1Char(' ') ? keyboard->KeyButton(Qt::Key_Space)
                                                 : keyboard->KeyButton(QString(c.toLower()));
        // ASSERT_NE leaves just this helper; the calling lambda goes on and can still close the
        // dialog.
        ASSERT_NE(key, nullptr) << c.toLatin1();
        key->click();
    }
}

} // namespace tfKeyboardFindDialog_

using tfKeyboardFindDialog_::TypeOnScreen;

TEST(fKeyboardFindDialog, OnScreenKeysTypeAndEnterOrGoCloseWithTheText)
{
    // The on-screen keys type into the focused edit (one shifted letter after
    // Shift, umlauts included); the on-screen Enter closes with OK.
    shelltest::WhenShown<TKeyboardFindDialog>([](TKeyboardFindDialog* ADialog) {
        EXPECT_TRUE(ADialog->windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_TRUE(ADialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        ADialog->activateWindow();
        ADialog->FindEdit()->setFocus();
        TypeOnScreen(ADialog, QStringLiteral("Mü 5a"));
        // Removes the "a" of "Mü 5a", so that the "b" typed next gives "Mü 5b".
        ADialog->Keyboard()->KeyButton(Qt::Key_Backspace)->click();
        ADialog->Keyboard()->KeyButton(QStringLiteral("b"))->click();
        ADialog->Keyboard()->KeyButton(Qt::Key_Return)->click();
    });
    QString text = QStringLiteral("old");
    EXPECT_TRUE(ExecuteKeyboardFindDialog(text));
    EXPECT_EQ(text, QStringLiteral("Mü 5b"));

    // The physical Enter and "Go" close with OK too.
    shelltest::WhenShown<TKeyboardFindDialog>([](TKeyboardFindDialog* ADialog) {
        QTest::keyClicks(ADialog->FindEdit(), QStringLiteral("KRA"));
        QTest::keyClick(ADialog->FindEdit(), Qt::Key_Return);
    });
    // The variable still holds "Mü 5b" here; getting exactly "KRA" back shows that the earlier
    // text is not kept in front of the new one.
    EXPECT_TRUE(ExecuteKeyboardFindDialog(text));
    EXPECT_EQ(text, QStringLiteral("KRA"));
    shelltest::WhenShown<TKeyboardFindDialog>([](TKeyboardFindDialog* ADialog) {
        QTest::keyClicks(ADialog->FindEdit(), QStringLiteral("R101"));
        ADialog->GoButton()->click();
    });
    EXPECT_TRUE(ExecuteKeyboardFindDialog(text));
    EXPECT_EQ(text, QStringLiteral("R101"));
    EXPECT_EQ(shelltest::PendingSteps(), 0);
}

TEST(fKeyboardFindDialog, CloseButtonGivesAnEmptyText)
{
    shelltest::WhenShown<TKeyboardFindDialog>([](TKeyboardFindDialog* ADialog) {
        QTest::keyClicks(ADialog->FindEdit(), QStringLiteral("5a"));
        QTest::mouseClick(ADialog->CloseButton(), Qt::LeftButton, {}, ADialog->CloseButton()->rect().center());
    });
    // Starts non-empty, so the empty text below must come from the cancelled dialog.
    QString text = QStringLiteral("old");
    EXPECT_FALSE(ExecuteKeyboardFindDialog(text));
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(shelltest::PendingSteps(), 0);
}
