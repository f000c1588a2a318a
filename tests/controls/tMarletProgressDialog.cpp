/*
 * Checks a progress dialog's texts, scaling and cancel state, and a folder browser's path handling
 * and results. The progress test reads the underlying Qt dialog while it is active. The browser
 * test closes its dialog from a callback, so no user is needed.
 */
#include <gtest/gtest.h>

#include "controls/MarletFolderBrowser.h"
#include "controls/MarletProgressDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QProgressDialog>
#include <QTemporaryDir>

TEST(MarletProgressDialog, ReportsProgressLinesAndCancel)
{
    TMarletProgressDialog progress;
    EXPECT_FALSE(progress.HasUserCanceled());
    EXPECT_EQ(progress.Total(), 100);
    EXPECT_TRUE(progress.Flags().Contains(TMarletProgressDialogFlag::pdfModal));
    // The title and first line are set before Start() and must appear in the dialog it opens.
    progress.SetTitle(QStringLiteral("Bereinigen"));
    progress.SetLine1(QStringLiteral("Schritt 1"));
    progress.Start();
    ASSERT_TRUE(progress.IsActive());
    QProgressDialog* dialog = progress.Dialog();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Bereinigen"));
    EXPECT_EQ(dialog->labelText(), QStringLiteral("Schritt 1"));

    const int32_t updates = progress.LineUpdates();
    progress.SetLine2(QStringLiteral("Klassen"));
    // Setting the same text again must not count as an update, so the counter rises by 1 and not
    // by 2.
    progress.SetLine2(QStringLiteral("Klassen"));
    EXPECT_EQ(progress.LineUpdates(), updates + 1);
    EXPECT_EQ(dialog->labelText(), QStringLiteral("Schritt 1\nKlassen"));

    progress.SetCompleted(50);
    // Compares the ratio and not the raw value, so the check holds whatever range the dialog uses:
    // 50 of 100 is half.
    EXPECT_EQ(dialog->value() * 2, dialog->maximum());
    // Above 32 bits only the low bits count: 2^32 + 200 is 200.
    progress.SetTotal((int64_t(1) << 32) + 200);
    progress.SetCompleted(100);
    EXPECT_EQ(dialog->value() * 2, dialog->maximum());

    EXPECT_FALSE(progress.HasUserCanceled());
    dialog->cancel();
    EXPECT_TRUE(progress.HasUserCanceled());
    progress.Stop();
    EXPECT_FALSE(progress.IsActive());
    // Stop() also clears the cancel state, which was true just before.
    EXPECT_FALSE(progress.HasUserCanceled());
}

TEST(MarletFolderBrowser, SelectedPathLosesTrailingSeparatorsButRootsKeepThem)
{
    TMarletFolderBrowser browser;
    browser.SetSelectedPath(QStringLiteral("/home/lehrer/plaene/"));
    EXPECT_EQ(browser.SelectedPath(), QStringLiteral("/home/lehrer/plaene"));
    browser.SetSelectedPath(QStringLiteral("/"));
    EXPECT_EQ(browser.SelectedPath(), QStringLiteral("/"));
    // The backslash must stay here, since "D:" alone means the current directory on that drive and
    // not its root.
    browser.SetSelectedPath(QStringLiteral("D:\\"));
    EXPECT_EQ(browser.SelectedPath(), QStringLiteral("D:\\"));
    browser.SetSelectedPath(QStringLiteral("D:\\Plaene\\"));
    EXPECT_EQ(browser.SelectedPath(), QStringLiteral("D:\\Plaene"));
    EXPECT_EQ(browser.Position(), TMarletFolderBrowserPosition::bpScreenCenter);
    EXPECT_EQ(browser.RootFolder(), TMarletFolderBrowserRoot::brDesktop);
}

TEST(MarletFolderBrowser, ExecuteReturnsTheChosenFolderOrEmptiesOnCancel)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("Plaene"));
    const QString chosen = dir.filePath(QStringLiteral("Plaene"));

    TMarletFolderBrowser browser;
    browser.SetCaption(QStringLiteral("Ordner wählen"));
    browser.SetSelectedPath(chosen + QStringLiteral("/"));
    QString seenTitle;
    // Runs while Execute() has the dialog open; closing it here is what lets Execute() return.
    browser.OnDialogShown = [&](QFileDialog* Dialog) {
        seenTitle = Dialog->windowTitle();
        Dialog->selectFile(chosen);
        // QFileDialog makes accept() protected, so the slot is called by name; the direct
        // connection runs it at once.
        QMetaObject::invokeMethod(Dialog, "accept", Qt::DirectConnection);
    };
    EXPECT_TRUE(browser.Execute());
    EXPECT_EQ(seenTitle, QStringLiteral("Ordner wählen"));
    EXPECT_EQ(QDir::cleanPath(browser.SelectedPath()), QDir::cleanPath(chosen));

    browser.OnDialogShown = [](QFileDialog* Dialog) { Dialog->reject(); };
    EXPECT_FALSE(browser.Execute());
    // Cancelling also discards the path chosen in the first run.
    EXPECT_TRUE(browser.SelectedPath().isEmpty());
}
