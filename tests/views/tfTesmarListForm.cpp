/*
 * Drives the application-wide list commands against one living view and checks that they go dead
 * with it. The fixture registers a command for each name in ListCommands and makes that registry
 * the main one before the test creates its form. The test then triggers commands by name and reads
 * the effect from the tree, the clipboard, an exported file and the column dialog. Static hooks of
 * TExportModule answer for the save dialog and the opening of the file, so TearDown has to reset
 * them.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QHeaderView>
#include <QListWidget>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTreeView>
#include <QVBoxLayout>

#include "controls/MarletCommands.h"
#include "views/fTesmarListForm.h"
#include "views/mExport.h"
#include "views/uViewHost.h"

namespace tfTesmarListForm_ {

// A list view over a tree: the groups "5a" (pupils Anna, Ben) and "5b"
// (Cem), with the columns "Name" and "Klasse".
class TTestListForm : public TTesmarListForm
{
    MARLET_FORM_CLASS(TTestListForm, TTesmarListForm)
public:
    explicit TTestListForm(QWidget* AOwner = nullptr)
        : TTesmarListForm(AOwner)
    {
    }
    // As a member it is destroyed before the base class deletes the child Tree; a Qt view lets go
    // of a model that dies first.
    QStandardItemModel Model;
    QTreeView* Tree = nullptr;

    void InitListView() override
    {
        Model.setHorizontalHeaderLabels({ QStringLiteral("Name"), QStringLiteral("Klasse") });
        for (const auto& [group, pupils] : { std::pair { "5a", QStringList { "Anna", "Ben" } },
                                             std::pair { "5b", QStringList { "Cem" } } }) {
            auto* item = new QStandardItem(QString::fromLatin1(group));
            // Pupils hang under the group's first item, so Ben is row 1 below the top-level row 0.
            for (const QString& pupil : pupils)
                item->appendRow({ new QStandardItem(pupil), new QStandardItem(QString::fromLatin1(group)) });
            // The empty second item gives the group row a blank "Klasse", seen in the export as
            // "5a;".
            Model.appendRow({ item, new QStandardItem });
        }
        Tree = new QTreeView(this);
        Tree->setModel(&Model);
        Tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(Tree);
        // Handed over last, when setModel has already given the tree its selection model.
        SetGrid(Tree);
    }
};

struct fTesmarListForm : ::testing::Test
{
    // Must stand before Commands, which takes its address; members are built in this order and
    // destroyed in reverse.
    QObject Owner;
    TCommandRegistry Commands { &Owner };
    QTemporaryDir Folder;

    void SetUp() override
    {
        // The tests use what Cmd returns without a null check, so each name they ask for must be
        // registered here.
        for (const char* name : TTesmarListForm::ListCommands)
            Commands.Add(QString::fromLatin1(name), QString::fromLatin1(name));
        SetMainCommands(&Commands);
    }
    void TearDown() override
    {
        // The registry is a member and dies after TearDown, so the global pointer to it is
        // withdrawn first.
        SetMainCommands(nullptr);
        TExportModule::OnSaveDialog = nullptr;
        // The test's hook refers to a local list that is gone by now.
        TExportModule::OnOpenFile = nullptr;
    }
    QAction* Cmd(const char* AName) { return Commands.Command(QString::fromLatin1(AName)); }
};

} // namespace tfTesmarListForm_

using tfTesmarListForm_::fTesmarListForm;
using tfTesmarListForm_::TTestListForm;

TEST_F(fTesmarListForm, TheListCommandsActOnTheListWhileTheViewLives)
{
    auto* form = TMarletForm::CreateForm<TTestListForm>(nullptr);
    form->show();
    // Expected is true for each name but the copy command; std::string makes the comparison go by
    // text, not by address.
    for (const char* name : TTesmarListForm::ListCommands) {
        // Copying waits for a selection.
        EXPECT_EQ(Cmd(name)->isEnabled(), std::string(name) != "CopyToClipboardCommand") << name;
        EXPECT_TRUE(Cmd(name)->property(ViewBoundCommandProperty).toBool()) << name;
    }
    QTreeView* tree = form->Tree;
    Cmd("ExpandAllCommand")->trigger();
    EXPECT_TRUE(tree->isExpanded(form->Model.index(0, 0)));
    EXPECT_TRUE(tree->isExpanded(form->Model.index(1, 0)));

    // The selected rows with their captions, tab between the values.
    const QModelIndex ben = form->Model.index(1, 0, form->Model.index(0, 0));
    // Rows widens the selection from Ben's first cell to his whole row, which brings "5a" into the
    // copied text.
    tree->selectionModel()->select(ben, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_TRUE(Cmd("CopyToClipboardCommand")->isEnabled());
    Cmd("CopyToClipboardCommand")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Name\tKlasse\nBen\t5a\n"));

    // The export writes the expanded rows.
    const QString file = Folder.filePath(QStringLiteral("liste.txt"));
    // Answers through the reference parameters and returns true, as for a dialog the user
    // accepted.
    TExportModule::OnSaveDialog = [file](const QStringList&, int32_t& AIndex, QString& AFileName) {
        AIndex = 4;
        AFileName = file;
        return true;
    };
    QStringList opened;
    TExportModule::OnOpenFile = [&opened](const QString& AFileName) { opened << AFileName; };
    Cmd("CollapseAllCommand")->trigger();
    EXPECT_FALSE(tree->isExpanded(form->Model.index(0, 0)));
    // Opens 5b alone, so that Anna and Ben under the closed 5a must be missing from the file.
    tree->expand(form->Model.index(1, 0));
    Cmd("ListeExportierenCommand")->trigger();
    EXPECT_EQ(opened, QStringList { file });
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The file is opened without the Text flag, so the bytes are compared as written, "\r\n"
    // included.
    EXPECT_EQ(written.readAll(), QByteArray("Name;Klasse\r\n5a;\r\n5b;\r\nCem;5b\r\n"));

    // The column chooser hides and shows columns, never the last one.
    Cmd("SpaltenEinblendenCommand")->trigger();
    ASSERT_NE(form->ColumnsDialog(), nullptr);
    auto* list = form->ColumnsDialog()->findChild<QListWidget*>(QStringLiteral("ColumnsList"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2);
    list->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_TRUE(tree->header()->isSectionHidden(1));
    // With column 1 hidden this is the last one showing: the header must keep it and the check
    // mark must come back.
    list->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(tree->header()->isSectionHidden(0));
    EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
    list->item(1)->setCheckState(Qt::Checked);
    EXPECT_FALSE(tree->header()->isSectionHidden(1));

    // Without a list the commands are off; so they are once the view is gone.
    form->SetGrid(nullptr);
    for (const char* name : TTesmarListForm::ListCommands)
        EXPECT_FALSE(Cmd(name)->isEnabled()) << name;
    // Giving the same tree back revives the commands without a new form.
    form->SetGrid(tree);
    EXPECT_TRUE(Cmd("ListeExportierenCommand")->isEnabled());
    TMarletForm::FreeForm(form);
    // The actions belong to the fixture's registry and can still be asked here, while form and
    // tree are dangling.
    for (const char* name : TTesmarListForm::ListCommands) {
        EXPECT_FALSE(Cmd(name)->isEnabled()) << name;
        EXPECT_FALSE(Cmd(name)->property(ViewBoundCommandProperty).toBool()) << name;
    }
    // A trigger after the view has gone reaches nothing.
    opened.clear();
    // Both export hooks are still set, so an export that got through would show up in opened.
    Cmd("ListeExportierenCommand")->trigger();
    EXPECT_TRUE(opened.isEmpty());
}
