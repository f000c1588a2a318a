/*
 * Drives the iCal import dialog through two openings in one test: the first is filled in and
 * accepted, the second cancelled. Each set of checks is queued with WhenShown before
 * ExecuteImportICALDialog is called, and it acts on the dialog while that call is running. Both
 * openings share the fixture's storage, which is how the file name from the first reaches the
 * second.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "calendar/fImportiCalDialog.h"
#include "foundation/MarletStorage.h"
#include "platform/Registry.h"
#include "tests/app/ShellTestSupport.h"
#include "views/ViewsShell.h"

namespace tfImportiCalDialog_ {

// The dialog keeps its file name in a settings storage of its own folder.
struct fImportiCalDialog : ::testing::Test
{
    // Declared before Storage, so it is destroyed after it and the folder outlives the storage
    // object.
    QTemporaryDir Folder;
    TMarletStorage Storage;

    void SetUp() override
    {
        platform::SetRegistryFolder(platform::RegistryScope::CurrentUser, Folder.filePath(QStringLiteral("reg")));
        Storage.SetStoragePath(QStringLiteral("Korbel Systems\\Tesmar 6\\Ondo"));
        Storage.SetActive(true);
        // The lambda captures this fixture, so it must not outlast the test; TearDown clears it.
        ViewsShell().Storage = [this] { return &Storage; };
    }
    void TearDown() override
    {
        // A failed EXPECT does not return, so the shell's storage hook is still reset below.
        EXPECT_TRUE(shelltest::WaitForPendingSteps());
        ViewsShell().Storage = nullptr;
    }
};


TEST_F(fImportiCalDialog, OKNeedsAFileAndGivesNameAndType)
{
    shelltest::WhenShown<TImportICALDialog>([](TImportICALDialog* ADialog) {
        EXPECT_EQ(ADialog->windowTitle(), QStringLiteral("Kalenderdaten importieren"));
        QStringList types;
        for (int i = 0; i < ADialog->FiletypeComboBox()->count(); ++i)
            types << ADialog->FiletypeComboBox()->itemText(i);
        EXPECT_EQ(types, QStringList({QStringLiteral("UTF8"), QStringLiteral("UTF8BOM"), QStringLiteral("ANSI"),
                                      QStringLiteral("ASCII"), QStringLiteral("BigEndianUnicode"),
                                      QStringLiteral("Unicode")}));
        EXPECT_EQ(ADialog->FiletypeComboBox()->currentText(), QStringLiteral("UTF8"));
        EXPECT_FALSE(ADialog->OKButton()->isEnabled());
        QTest::keyClicks(ADialog->FileNameEdit(), QStringLiteral("/tmp/ferien.ics"));
        EXPECT_TRUE(ADialog->OKButton()->isEnabled());
        ADialog->FileNameEdit()->clear();
        EXPECT_FALSE(ADialog->OKButton()->isEnabled());
        // The ellipsis button's chooser fills the edit.
        ADialog->OnChooseFile = [](QWidget*, const QString&) { return QStringLiteral("/tmp/ferien.ics"); };
        // The edit was just cleared, so the path checked next can only come from the chooser.
        ADialog->FileNameButton()->click();
        EXPECT_EQ(ADialog->FileNameEdit()->text(), QStringLiteral("/tmp/ferien.ics"));
        // Index 2 counts from zero in the list checked above, giving "ANSI". It differs from the
        // initial "UTF8", so the second opening can show that the type is not kept.
        ADialog->FiletypeComboBox()->setCurrentIndex(2);
        ADialog->OKButton()->click();
    });
    QString name, type;
    EXPECT_TRUE(ExecuteImportICALDialog(name, type));
    EXPECT_EQ(name, QStringLiteral("/tmp/ferien.ics"));
    EXPECT_EQ(type, QStringLiteral("ANSI"));

    // The file name comes back next time; the type does not. Cancel gives false.
    shelltest::WhenShown<TImportICALDialog>([](TImportICALDialog* ADialog) {
        EXPECT_EQ(ADialog->FileNameEdit()->text(), QStringLiteral("/tmp/ferien.ics"));
        EXPECT_EQ(ADialog->FiletypeComboBox()->currentText(), QStringLiteral("UTF8"));
        // The restored name alone enables OK, with no typing.
        EXPECT_TRUE(ADialog->OKButton()->isEnabled());
        ADialog->CancelButton()->click();
    });
    // Still holds the path from the first run; emptied so the last check shows that Cancel passes
    // no name back.
    name.clear();
    EXPECT_FALSE(ExecuteImportICALDialog(name, type));
    EXPECT_TRUE(name.isEmpty());
}

} // namespace tfImportiCalDialog_
