/*
 * Runs the screen that moves resources into and out of rooms on the program's global plan. SetUp
 * builds a school with three resources, a test arranges what else it needs, and Show then creates
 * the form and fills it. Moves are driven by typed barcodes, a selected row, a button or a direct
 * call, and are checked on the resource's room and on the two lists. Posted counts the calls of
 * the shell's update hook, which tells a real move from an attempt that changed nothing.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "foundation/MarletDataObjects.h"
#include "plan/uPlandaten.h"
#include "plan/uPlandaten_Ressourcen.h"
#include "platform/Registry.h"
#include "tests/plan/PlanFixture.h"
#include "tests/plan/PlanFixtureSupport.h"
#include "views/ViewsShell.h"
#include "views/fOndoRessourcenView.h"
#include "views/uOptions.h"
#include "views/uReferences.h"
#include "views/uRessourcenEinsatzDataSource.h"

namespace tfOndoRessourcenView_ {

// The standard school's rooms R101, R102, TH; the resources BEAMER (in
// R101), LAPTOP (in no room) and KAPUTT (not available), with barcodes.
struct fOndoRessourcenView : ::testing::Test
{
    QTemporaryDir Folder;
    std::unique_ptr<plantests::TPlanBuilder> B;
    const plantests::TStandardSchule* S = nullptr;
    TZETRessource* Beamer = nullptr;
    TZETRessource* Laptop = nullptr;
    TOndoRessourcenViewForm* Form = nullptr;
    // Raised by the hook that SetUp installs. The tests expect one call for each completed move
    // and none for rejected input or for changing the room.
    int Posted = 0;

    void SetUp() override
    {
        // Registry access goes to the temporary folder from here on, so the test neither reads nor
        // changes the settings of the user who runs it.
        platform::SetRegistryFolder(platform::RegistryScope::CurrentUser, Folder.filePath(QStringLiteral("reg")));
        GetPlan()->Clear();
        GetOptions()->ViewInfo1()->Clear();
        B = std::make_unique<plantests::TPlanBuilder>(GetPlan());
        S = &B->Schule();
        TZETPlan* plan = GetPlan();
        Beamer = plantests::AddTo<TZETRessource>(plan->Ressourcen(), QStringLiteral("BEAMER"));
        Beamer->SetBarcode(QStringLiteral("4006381333931"));
        Beamer->SetRaum(S->R101);
        Laptop = plantests::AddTo<TZETRessource>(plan->Ressourcen(), QStringLiteral("LAPTOP"));
        Laptop->SetBarcode(QStringLiteral("4006381333948"));
        auto* kaputt = plantests::AddTo<TZETRessource>(plan->Ressourcen(), QStringLiteral("KAPUTT"));
        kaputt->SetBarcode(QStringLiteral("4006381333955"));
        kaputt->SetNichtVerfuegbar(true);
        // The lambda holds this fixture's address, so TearDown has to take it out of the global
        // shell before the fixture is destroyed.
        ViewsShell().PostUpdateContent = [this](QObject*) { ++Posted; };
    }
    void TearDown() override
    {
        // The form goes first because it still points at rooms and resources of the plan that is
        // cleared below. Form is null when a test ended before Show, and deleting null does
        // nothing.
        delete Form;
        ViewsShell().PostUpdateContent = nullptr;
        GetOptions()->ViewInfo1()->Clear();
        B.reset();
        GetPlan()->Clear();
        platform::SetRegistryFolder(platform::RegistryScope::CurrentUser, QString());
    }
    TOndoRessourcenViewForm* Show()
    {
        // Call Show once per test: a second call would overwrite the pointer to the first form,
        // and TearDown deletes just the one in Form.
        Form = TMarletForm::CreateForm<TOndoRessourcenViewForm>(nullptr);
        Form->resize(1200, 700);
        Form->show();
        Form->UpdateContent(nullptr);
        return Form;
    }
    QString RoomList() const
    {
        // Needs Show to have run. Joins column 0 of the rows in their order, so two resources read
        // as "BEAMER LAPTOP" and a room without any gives an empty string.
        QStringList codes;
        for (int r = 0; r < Form->RoomModel()->rowCount(); ++r)
            codes << Form->RoomModel()->item(r, 0)->text();
        return codes.join(QLatin1Char(' '));
    }
    QString Others() const
    {
        QStringList codes;
        for (TZETRessource* r : Form->DataSource()->Ressourcen())
            codes << r->Kuerzel();
        return codes.join(QLatin1Char(' '));
    }
};

} // namespace tfOndoRessourcenView_

using tfOndoRessourcenView_::fOndoRessourcenView;

TEST_F(fOndoRessourcenView, TheRoomsResourcesAndTheOthers)
{
    Show();
    EXPECT_EQ(Form->Raum(), S->R101);
    EXPECT_EQ(Form->HeaderButton()->text(), QStringLiteral("R101"));
    EXPECT_EQ(RoomList(), QStringLiteral("BEAMER"));
    // Not available never shows; the room's own are not among the others.
    EXPECT_EQ(Others(), QStringLiteral("LAPTOP"));
    // The name box offers the same choice as the list of the others, here one entry, so it can be
    // compared by index after the count is asserted.
    ASSERT_EQ(Form->NameComboBox()->count(), 1);
    EXPECT_EQ(Form->NameComboBox()->itemText(0), QStringLiteral("LAPTOP"));
    EXPECT_FALSE(Form->AddButton()->isEnabled());
    EXPECT_EQ(Form->MarkiertLabel()->text(), QStringLiteral("0 ausgewählt"));
    // The next room lists the beamer among the others, with its room.
    Form->GotoNext();
    EXPECT_EQ(Form->Raum(), S->R102);
    EXPECT_EQ(Others(), QStringLiteral("BEAMER LAPTOP"));
    // Row 0 is the beamer, as the list above reads "BEAMER LAPTOP"; column 9 holds the room it is
    // in at present, which is still R101.
    EXPECT_EQ(Form->DataSource()->index(0, 9).data().toString(), QStringLiteral("R101"));
    EXPECT_EQ(Form->DataSource()->headerData(9, Qt::Horizontal).toString(), QStringLiteral("Aktuell"));
    EXPECT_FALSE(Form->DataSource()->index(0, 0).data().toString().isEmpty());
}

TEST_F(fOndoRessourcenView, BarcodesAndRowsMoveResourcesAsPlanChanges)
{
    // The log is switched on before the form exists, so that its operation count can show whether
    // the plan was really changed.
    TMarletDataChangeLog* log = GetPlan()->ChangeLog();
    log->SetActive(true);
    Show();
    const int32_t before = log->OperationCount();
    QLineEdit* barcode = Form->BarcodeTextEdit();
    // 12 and 14 characters choose nothing; 13 unknown ones clear the choice.
    for (const char* text : { "400638133394", "40063813339480", "4006381333999" }) {
        SCOPED_TRACE(text);
        // The first text is the laptop's barcode without its last digit, the second is that
        // barcode with a 0 appended. Neither a prefix nor a longer text may count as a match.
        barcode->setText(QString::fromLatin1(text));
        EXPECT_EQ(Form->ChosenRessource(), nullptr);
        EXPECT_FALSE(Form->AddButton()->isEnabled());
    }
    EXPECT_EQ(log->OperationCount(), before);
    EXPECT_EQ(Posted, 0);
    // The laptop's barcode and Enter: it moves into R101.
    barcode->clear();
    // The keys arrive one by one, so the field passes through twelve incomplete texts before the
    // thirteenth digit completes the laptop's code.
    QTest::keyClicks(barcode, QStringLiteral("4006381333948"));
    EXPECT_EQ(Form->ChosenRessource(), Laptop);
    EXPECT_TRUE(Form->AddButton()->isEnabled());
    QTest::keyClick(barcode, Qt::Key_Return);
    EXPECT_EQ(Laptop->Raum(), S->R101);
    EXPECT_GT(log->OperationCount(), before);
    EXPECT_EQ(Posted, 1);
    EXPECT_EQ(RoomList(), QStringLiteral("BEAMER LAPTOP"));
    EXPECT_TRUE(barcode->text().isEmpty());

    // The beamer from R101 to R102 by its selected row: both rooms show it.
    Form->GotoNext();
    ASSERT_EQ(Others(), QStringLiteral("BEAMER LAPTOP"));
    // Index (0, 0) is the beamer's; the Rows flag extends the selection from that cell to its
    // whole row.
    Form->RessourcenGridView()->selectionModel()->select(Form->DataSource()->index(0, 0),
                                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(Form->MarkiertLabel()->text(), QStringLiteral("1 ausgewählt"));
    ASSERT_TRUE(Form->AddButton()->isEnabled());
    Form->AddButton()->click();
    EXPECT_EQ(Beamer->Raum(), S->R102);
    EXPECT_EQ(RoomList(), QStringLiteral("BEAMER"));
    Form->GotoPrev();
    EXPECT_EQ(Form->Raum(), S->R101);
    EXPECT_EQ(RoomList(), QStringLiteral("LAPTOP"));
    EXPECT_EQ(Others(), QStringLiteral("BEAMER"));

    // "Entfernen" takes the laptop out of every room.
    auto* remove = Form->RoomGridView()->findChild<QPushButton*>(QStringLiteral("Entfernen_LAPTOP"));
    // The button is looked up by its object name, the caption plus the resource's code. It is
    // asserted because the next lines dereference it.
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->text(), QStringLiteral("Entfernen"));
    remove->click();
    EXPECT_EQ(Laptop->Raum(), nullptr);
    EXPECT_EQ(RoomList(), QString());
    // Three moves so far: the laptop into R101, the beamer into R102 and the laptop out again. The
    // room changes in between added nothing.
    EXPECT_EQ(Posted, 3);
    log->SetActive(false);
}

TEST_F(fOndoRessourcenView, APlanWithoutRoomsShowsNoRoomAndMovesNothing)
{
    // The beamer leaves its room first, so that no resource of this test refers to a room deleted
    // in the loop below.
    Beamer->SetRaum(nullptr);
    while (GetPlan()->Raeume()->Count() > 0)
        GetPlan()->Raeume()->Delete(0);
    Show();
    EXPECT_EQ(Form->Raum(), nullptr);
    EXPECT_TRUE(Form->HeaderButton()->text().isEmpty());
    EXPECT_EQ(RoomList(), QString());
    // This is the laptop's valid code, so the missing target room alone keeps the button disabled.
    Form->BarcodeTextEdit()->setText(QStringLiteral("4006381333948"));
    EXPECT_FALSE(Form->AddButton()->isEnabled());
    // The direct call goes past the disabled button, so the method itself has to cope with there
    // being no room.
    Form->AddResources();
    EXPECT_EQ(Laptop->Raum(), nullptr);
    EXPECT_EQ(Posted, 0);
}
