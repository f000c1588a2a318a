// The small dialogs of the shell: password prompt, recent-file editor,
// name-pattern editor, system information, the info window and the plan
// remark.
#include <gtest/gtest.h>

#include "ShellTestSupport.h"
#include "app/fAboutDialog.h"
#include "app/fBemerkungDialog.h"
#include "app/fMRUDialog.h"
#include "app/fMain.h"
#include "app/fNamePatternDialog.h"
#include "app/fPasswordDialog.h"
#include "app/fSystemInfoDialog.h"
#include "views/uOptions.h"
#include "app/uStorageModule.h"
#include "foundation/MarletFileLaunch.h"
#include "foundation/MarletMsgBox.h"
#include "foundation/TesmarPaths.h"
#include "plan/uPlandaten_Plan.h"
#include "platform/Registry.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTextBrowser>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace tfShellDialogs_ {

// Answers every box with one button and keeps the texts.
class TAnswerBoxes : public platform::MessageBoxPresenter
{
public:
    QMessageBox::StandardButton Answer = QMessageBox::Yes;
    QStringList Texts;
    // Keeps the preselected button of each box, so a test can check that pressing Return by
    // mistake would not delete anything.
    QList<QMessageBox::StandardButton> Defaults;
    // Answers at once, without opening a window, so code that asks a question does not block the
    // test. A test changes Answer before the step that leads to the question.
    QMessageBox::StandardButton Show(const platform::MessageBoxRequest& Request) override
    {
        Texts << Request.Text;
        Defaults << Request.DefaultButton;
        return Answer;
    }
};

// Records the addresses instead of opening them and reports success, so no browser or file manager
// starts during a test.
class TFakeDesktop : public platform::DesktopServices
{
public:
    QList<QUrl> Opened;
    bool OpenUrl(const QUrl& Url) override
    {
        Opened << Url;
        return true;
    }
};

// Unlike the storage module and the options, the process-wide plan is not reset here. Tests that
// create the main window clear the plan and its file name themselves.
struct TDialogFixture : ::testing::Test
{
    void SetUp() override
    {
        platform::SetRegistryFolder(platform::RegistryScope::CurrentUser, Dir.filePath(QStringLiteral("reg")));
        platform::SetMessageBoxPresenter(&Boxes);
        LoadOptions(Dir.filePath(QStringLiteral("TesmarOndo.opt")));
        Storage = std::make_unique<TStorageModule>();
    }
    void TearDown() override
    {
        // Comes first, while the storage module and the box presenter still exist, so a step
        // planned with WhenShown that is still open finds what it works on and does not run into
        // the next test.
        EXPECT_TRUE(shelltest::WaitForPendingSteps());
        FreeInfoWindow();
        Storage.reset();
        // The presenter points at a member of this fixture and has to be withdrawn before the
        // fixture is destroyed.
        platform::SetMessageBoxPresenter(nullptr);
        platform::SetRegistryFolder(platform::RegistryScope::CurrentUser, QString());
    }
    QTemporaryDir Dir;
    TAnswerBoxes Boxes;
    std::unique_ptr<TStorageModule> Storage;
};

// The names count from 1 but grid rows from 0, so row 1 is plan2 and row 4 is plan5.
QStringList FivePaths()
{
    QStringList paths;
    for (int i = 1; i <= 5; ++i)
        paths << QStringLiteral("/schule/plan%1.tesmar").arg(i);
    return paths;
}

// Select only adds to a selection, so the old one is cleared first. The Rows flag widens the
// single cell in column 0 to its whole row.
void SelectRows(QTableWidget* AGrid, std::initializer_list<int> ARows)
{
    AGrid->clearSelection();
    for (int row : ARows)
        AGrid->selectionModel()->select(AGrid->model()->index(row, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

} // namespace tfShellDialogs_

using namespace tfShellDialogs_;
using fShellDialogs = TDialogFixture;

TEST_F(fShellDialogs, PasswordPromptOpensOnlyForTheExactPassword)
{
    GetOptions()->SetOptionsPassword(QStringLiteral("Schulamt"));
    struct TCase
    {
        const char* Typed;
        bool Enabled;
    };
    // Each refused entry is a near miss of its own kind: nothing typed, wrong case, last letter
    // missing, and a blank at the end, which shows that the input is not trimmed before the
    // comparison.
    const TCase cases[] = {{"", false}, {"schulamt", false}, {"SCHULAMT", false}, {"Schulam", false},
                           {"Schulamt ", false}, {"Schulamt", true}};
    TPasswordDialog dialog;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Typed);
        // The button follows the text at once, so the first part of the test needs no modal loop.
        // The good entry comes last, after five that must keep the button off.
        dialog.PasswordEdit()->setText(QString::fromLatin1(c.Typed));
        EXPECT_EQ(dialog.OkButton()->isEnabled(), c.Enabled);
    }
    EXPECT_EQ(dialog.PasswordEdit()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Kennwort eingeben"));

    // The step is planned before the call because ExecutePasswordDialog() returns only when the
    // dialog has closed; a line after it would come too late to type anything. The same order is
    // used for each modal dialog in these tests.
    shelltest::WhenShown<TPasswordDialog>([](TPasswordDialog* ADialog) {
        QTest::keyClicks(ADialog->PasswordEdit(), QStringLiteral("Schulamt"));
        // Return closes the dialog with success only because the typed text matches and OK is
        // enabled by then.
        QTest::keyClick(ADialog->PasswordEdit(), Qt::Key_Return);
    });
    EXPECT_TRUE(ExecutePasswordDialog());
    shelltest::WhenShown<TPasswordDialog>([](TPasswordDialog* ADialog) { ADialog->CancelButton()->click(); });
    EXPECT_FALSE(ExecutePasswordDialog());
}

TEST_F(fShellDialogs, RecentFileEditorDeletesSelectedRowsAfterAskingAndHandsBackTheRest)
{
    QStringList files = FivePaths();
    // Two of five selected, OK, "yes": three are left.
    Boxes.Answer = QMessageBox::Yes;
    shelltest::WhenShown<TMRUDialog>([](TMRUDialog* ADialog) {
        EXPECT_EQ(ADialog->Grid()->rowCount(), 5);
        EXPECT_FALSE(ADialog->DeleteButton()->isEnabled());
        // Rows 1 and 3 are plan2 and plan4. They are only marked, not deleted: OK is pressed with
        // the selection still standing, and that is what brings up the question about 2 entries.
        SelectRows(ADialog->Grid(), {1, 3});
        EXPECT_TRUE(ADialog->DeleteButton()->isEnabled());
        ADialog->OkButton()->click();
    });
    EXPECT_TRUE(ExecuteMRUDialog(files));
    ASSERT_EQ(Boxes.Texts.size(), 1);
    EXPECT_EQ(Boxes.Texts.front(),
              QStringLiteral("Sie haben 2 Verweise markiert.\n\nWollen Sie diese Verweise wirklich löschen?"));
    // Deleting cannot be taken back after OK, so No has to be the preselected answer.
    EXPECT_EQ(Boxes.Defaults.front(), QMessageBox::No);
    EXPECT_EQ(files, (QStringList{QStringLiteral("/schule/plan1.tesmar"), QStringLiteral("/schule/plan3.tesmar"),
                                  QStringLiteral("/schule/plan5.tesmar")}));

    // Answering no keeps the rows and still closes with OK.
    files = FivePaths();
    Boxes.Answer = QMessageBox::No;
    shelltest::WhenShown<TMRUDialog>([](TMRUDialog* ADialog) {
        SelectRows(ADialog->Grid(), {0});
        ADialog->OkButton()->click();
    });
    // The result is true although nothing was removed: it tells that the dialog was closed with
    // OK, not that the list has changed.
    EXPECT_TRUE(ExecuteMRUDialog(files));
    EXPECT_EQ(files, FivePaths());

    // Deleting with the button and cancelling leaves the list as it was.
    Boxes.Answer = QMessageBox::Yes;
    shelltest::WhenShown<TMRUDialog>([](TMRUDialog* ADialog) {
        SelectRows(ADialog->Grid(), {0, 1, 2});
        ADialog->DeleteButton()->click();
        // The grid shrinks from five rows to two straight away, but it is only a working copy:
        // after the cancel the caller's list still has all five.
        EXPECT_EQ(ADialog->Grid()->rowCount(), 2);
        ADialog->CancelButton()->click();
    });
    EXPECT_FALSE(ExecuteMRUDialog(files));
    EXPECT_EQ(files, FivePaths());
}

TEST_F(fShellDialogs, RecentFileEditorReplacesTheMainWindowsList)
{
    GetPlan()->Clear();
    GetPlan()->SetFileName(QString());
    // The window is created after the plan has been emptied, so no file name left by an earlier
    // test can enter its list.
    auto* form = TMainForm::CreateForm<TMainForm>();
    form->SetMRUFiles(FivePaths());
    Boxes.Answer = QMessageBox::Yes;
    shelltest::WhenShown<TMRUDialog>([](TMRUDialog* ADialog) {
        SelectRows(ADialog->Grid(), {0, 4});
        ADialog->OkButton()->click();
    });
    // The overload without an argument works on the list of the main window, so the form has to
    // exist before the call. Rows 0 and 4 are plan1 and plan5, which leaves plan2 to plan4.
    EXPECT_TRUE(ExecuteMRUDialog());
    EXPECT_EQ(form->MRUFiles(), (QStringList{QStringLiteral("/schule/plan2.tesmar"),
                                             QStringLiteral("/schule/plan3.tesmar"),
                                             QStringLiteral("/schule/plan4.tesmar")}));
    // The test owns the form and deletes it here, before TearDown releases the storage module.
    delete form;
}

TEST_F(fShellDialogs, NamePatternEditorInsertsTheFieldAtTheCursorAndReturnsTheTextEvenWhenCancelled)
{
    TNamePatternDialog dialog;
    EXPECT_EQ(dialog.FelderListBox()->count(), 10);
    EXPECT_EQ(dialog.FelderListBox()->item(2)->text(), QStringLiteral("[Surname]"));
    dialog.NamePatternEdit()->setText(QStringLiteral("[Firstname] "));
    EXPECT_FALSE(dialog.AddButton()->isEnabled());
    dialog.FelderListBox()->setCurrentRow(2);
    EXPECT_TRUE(dialog.AddButton()->isEnabled());
    // "[Firstname] " has 12 characters, 11 for the field and one blank, so position 12 is the end
    // of the text.
    dialog.NamePatternEdit()->setCursorPosition(12);
    dialog.AddButton()->click();
    EXPECT_EQ(dialog.NamePatternEdit()->text(), QStringLiteral("[Firstname] [Surname]"));
    // The new field stays selected, so clicking into the list by mistake can be put right by
    // typing over it.
    EXPECT_EQ(dialog.NamePatternEdit()->selectedText(), QStringLiteral("[Surname]"));

    // In the middle, by double-click.
    dialog.NamePatternEdit()->setText(QStringLiteral("AB"));
    // Position 1 lies between A and B, so the field must split the text and not be added at its
    // end.
    dialog.NamePatternEdit()->setCursorPosition(1);
    dialog.FelderListBox()->setCurrentRow(0);
    // The signal is sent directly, which spares the test the mouse position of the item; it must
    // lead to the same insertion as the button.
    emit dialog.FelderListBox()->itemDoubleClicked(dialog.FelderListBox()->item(0));
    EXPECT_EQ(dialog.NamePatternEdit()->text(), QStringLiteral("A[Key]B"));

    QString result;
    shelltest::WhenShown<TNamePatternDialog>([](TNamePatternDialog* ADialog) {
        ADialog->NamePatternEdit()->setText(QStringLiteral("[Title] [Surname]"));
        // The dialog ends as cancelled, and the changed text still reaches result. A caller of
        // EditNamePattern therefore cannot take an unchanged text for granted after a cancel.
        ADialog->SetModalResult(mrCancel);
    });
    EditNamePattern(QStringLiteral("[Surname]"), result);
    EXPECT_EQ(result, QStringLiteral("[Title] [Surname]"));
    shelltest::WhenShown<TNamePatternDialog>([](TNamePatternDialog* ADialog) {
        // The first argument has to be in the edit box when the dialog opens; OK without a change
        // hands it back as it was.
        EXPECT_EQ(ADialog->NamePatternEdit()->text(), QStringLiteral("[Key]"));
        ADialog->OkButton()->click();
    });
    EditNamePattern(QStringLiteral("[Key]"), result);
    EXPECT_EQ(result, QStringLiteral("[Key]"));
}

TEST_F(fShellDialogs, SystemInformationListsValuesByGroupWithMissingPathsInBrackets)
{
    platform::TTesmarPathsSources sources;
    for (const char* folder : {"bin", "common", "user", "docs"}) {
        QDir().mkpath(Dir.filePath(QString::fromLatin1(folder)));
    }
    sources.ProgramFolder = Dir.filePath(QStringLiteral("bin"));
    sources.CommonAppData = Dir.filePath(QStringLiteral("common"));
    sources.UserAppData = Dir.filePath(QStringLiteral("user"));
    sources.CommonDocuments = Dir.filePath(QStringLiteral("docs"));
    // The paths are process-wide and may already be set, so they are released before they are
    // built again from the four temporary folders.
    FinalizeTesmarPaths();
    InitializeTesmarPaths(sources);
    // Creates the data folder but no options file in it, which gives one path that exists and one
    // that does not for the two forms of display.
    QDir().mkpath(OndoUserDataFolder());
    TFakeDesktop desktop;
    platform::SetDesktopServices(&desktop);

    TSysteminfoDialog dialog;
    // A new dialog shows only a placeholder; the values arrive with Fill(), so the same label is
    // compared before and after it.
    EXPECT_EQ(dialog.OSLabel()->text(), QStringLiteral("unbekannt"));
    dialog.Fill();
    EXPECT_NE(dialog.OSLabel()->text(), QStringLiteral("unbekannt"));
    QTreeWidget* list = dialog.List();
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("Informationen"));
    EXPECT_EQ(list->topLevelItem(1)->text(0), QStringLiteral("Ordner"));
    EXPECT_EQ(list->topLevelItem(2)->text(0), QStringLiteral("Dateien"));
    // Searches a group by caption and returns nullptr when the row is missing. That result is also
    // used on purpose, to prove that a row was left out, so each use of a found row is preceded by
    // a check.
    auto row = [list](int AGroup, const QString& ACaption) -> QTreeWidgetItem* {
        QTreeWidgetItem* group = list->topLevelItem(AGroup);
        for (int i = 0; i < group->childCount(); ++i)
            if (group->child(i)->text(0) == ACaption)
                return group->child(i);
        return nullptr;
    };
    ASSERT_NE(row(0, QStringLiteral("TesmarDataformat")), nullptr);
    EXPECT_EQ(row(0, QStringLiteral("TesmarDataformat"))->text(1), QStringLiteral("6.0.173"));
    // Empty values are left out (no server installed).
    EXPECT_EQ(row(0, QStringLiteral("TesmarServerVersion")), nullptr);
    // An existing folder as it is, the missing options file in brackets.
    ASSERT_NE(row(1, QStringLiteral("TesmarOndoDataFolder")), nullptr);
    EXPECT_EQ(row(1, QStringLiteral("TesmarOndoDataFolder"))->text(1), OndoUserDataFolder());
    QTreeWidgetItem* options = row(2, QStringLiteral("TesmarOndoOptionsFile"));
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->text(1), QStringLiteral("(") + OndoOptionFile() + QStringLiteral(")"));
    // An empty file is enough: the brackets depend on whether the path exists, not on what the
    // file holds.
    QFile file(OndoOptionFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    dialog.Fill();
    // The row is looked up again because the pointer from before the second Fill() may no longer
    // be valid.
    options = row(2, QStringLiteral("TesmarOndoOptionsFile"));
    EXPECT_EQ(options->text(1), OndoOptionFile());

    // The folder of the selected row opens through the desktop.
    EXPECT_FALSE(dialog.OpenDirectoryButton()->isEnabled());
    list->setCurrentItem(options);
    EXPECT_TRUE(dialog.OpenDirectoryButton()->isEnabled());
    dialog.OpenDirectoryButton()->click();
    ASSERT_EQ(desktop.Opened.size(), 1);
    // For a row that names a file, the folder around it is opened and not the file itself.
    EXPECT_EQ(desktop.Opened.front(), QUrl::fromLocalFile(QFileInfo(OndoOptionFile()).absolutePath()));
    // A group heading is selected here; it stands for no path, so the button has to go off again.
    list->setCurrentItem(list->topLevelItem(1));
    EXPECT_FALSE(dialog.OpenDirectoryButton()->isEnabled());

    // The desktop object lives on the stack of this test, and the paths point into a directory
    // that is about to be deleted. Both settings are process-wide, so they are put back before the
    // test ends.
    platform::SetDesktopServices(nullptr);
    FinalizeTesmarPaths();
    InitializeTesmarPaths();
}

TEST_F(fShellDialogs, InfoWindowShowsTheVersionAndClosesOnAClickOnlyAfterTheStart)
{
    ShowSplash();
    TInfoWindow* splash = InfoWindow();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_EQ(splash->size(), QSize(500, 500));
    EXPECT_TRUE(splash->VersionLabel()->text().startsWith(QStringLiteral("Version ")));
    // Two full stops mean a number of three parts; the word "Version" in front adds none.
    EXPECT_EQ(splash->VersionLabel()->text().count(QLatin1Char('.')), 2);
    // No main window yet: the splash stays.
    QTest::mouseClick(splash, Qt::LeftButton);
    // The wait gives a delayed close time to happen, so the check after it does not pass merely
    // because it came too early.
    QTest::qWait(200);
    EXPECT_TRUE(splash->isVisible());
    FreeInfoWindow();
    EXPECT_EQ(InfoWindow(), nullptr);

    GetPlan()->Clear();
    GetPlan()->SetFileName(QString());
    auto* form = TMainForm::CreateForm<TMainForm>();
    form->show(); // the start frees the splash it showed
    EXPECT_EQ(InfoWindow(), nullptr);
    // ShowAbout() blocks until the window closes. Now that a main window exists, one key press is
    // enough, and it counts as OK.
    shelltest::WhenShown<TInfoWindow>([](TInfoWindow* AWindow) { QTest::keyClick(AWindow, Qt::Key_Space); });
    EXPECT_EQ(ShowAbout(), mrOk);
    FreeInfoWindow();
    delete form;
}

TEST_F(fShellDialogs, TheRemarkLinksItsAddressesAndOpensOnlyWebAndMailAddresses)
{
    // Addresses become links; a trailing full stop or bracket stays text,
    // and everything else is shown as written.
    struct TCase
    {
        const char* Line;
        const char* Html;
    };
    const TCase cases[] = {
        {"Siehe www.schule.example.",
         "Siehe <a href=\"http://www.schule.example\">www.schule.example</a>."},
        {"(https://schule.example/a?b=1&c=2)",
         "(<a href=\"https://schule.example/a?b=1&amp;c=2\">https://schule.example/a?b=1&amp;c=2</a>)"},
        {"Fragen an info@schule.example", "Fragen an <a href=\"mailto:info@schule.example\">info@schule.example</a>"},
        {"<b>fett</b> & mehr", "&lt;b&gt;fett&lt;/b&gt; &amp; mehr"},
        {"Raum 1.02", "Raum 1.02"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Line);
        const QString html = RemarkLinesToHtml({QString::fromUtf8(c.Line)});
        // Searches for the fragment and does not compare the whole text, because the function may
        // put further markup around the line.
        EXPECT_TRUE(html.contains(QString::fromUtf8(c.Html))) << html.toStdString();
    }

    TFakeDesktop desktop;
    platform::SetDesktopServices(&desktop);
    TBemerkungDialog dialog;
    dialog.SetLines({QStringLiteral("Plan: https://schule.example/plan")});
    EXPECT_TRUE(dialog.Memo()->isReadOnly());
    // A click on the link hands it to the desktop.
    emit dialog.Memo()->anchorClicked(QUrl(QStringLiteral("https://schule.example/plan")));
    // Tried in one go: mail and ftp addresses are passed on, while the file, javascript and smb
    // ones must leave no trace in the record.
    for (const char* url : {"mailto:info@schule.example", "ftp://schule.example/plan.tesmar", "file:///etc/passwd",
                            "javascript:alert(1)", "smb://server/freigabe"})
        TBemerkungDialog::OpenAddress(QUrl(QString::fromLatin1(url)));
    // The list is compared as a whole and in order: first the clicked link, then the two addresses
    // that were let through. One entry more means that a scheme was opened that should not have
    // been.
    EXPECT_EQ(desktop.Opened, (QList<QUrl>{QUrl(QStringLiteral("https://schule.example/plan")),
                                           QUrl(QStringLiteral("mailto:info@schule.example")),
                                           QUrl(QStringLiteral("ftp://schule.example/plan.tesmar"))}));
    platform::SetDesktopServices(nullptr);
}
