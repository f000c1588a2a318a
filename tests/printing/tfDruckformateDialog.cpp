// The print-format management on the process-wide storage: new, copy,
// rename, delete and import persist in "Tesmar.pfm"; the collective
// format's lists and their moves.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "foundation/MarletStorage.h"
#include "platform/Registry.h"
#include "printing/fDruckformateDialog.h"
#include "views/ViewsShell.h"
#include "printing/uListenDruckformate.h"
#include "printing/uPlanDruckformate.h"

namespace tfDruckformateDialog_ {

// Points the process-wide storage at an empty temporary file for each test. The dialogs work on
// that storage, and the tests look at the result twice: in the live objects and, through Saved, in
// the file.
struct DruckformateDialog : ::testing::Test
{
    QTemporaryDir Dir;
    QString OldFileName;
    QString OldTemplate;

    QString Path(const QString& AName) const { return Dir.filePath(AName); }
    void SetUp() override
    {
        TZETDruckformate* storage = GetDruckformate();
        OldFileName = storage->FileName();
        storage->Formate()->Clear();
        storage->SetFileName(Path(QStringLiteral("Tesmar.pfm")));
    }
    void TearDown() override
    {
        GetDruckformate()->Formate()->Clear();
        GetDruckformate()->SetFileName(OldFileName);
    }
    // The names and classes of the formats in the saved file, read back.
    static QStringList Saved(const QString& AFileName)
    {
        TMarletDataPtr<TZETDruckformate> other(NewDataObject<TZETDruckformate>());
        other->SetFileName(AFileName);
        other->SetTemplateFileName(AFileName);
        other->LoadFromFile(AFileName);
        QStringList out;
        for (int32_t i = 0; i < other->Formate()->Count(); ++i)
            out << other->Formate()->GetItem(i)->Name() + QStringLiteral(":")
                       + QString::fromLatin1(other->Formate()->GetItem(i)->DataClass()->ClassName);
        return out;
    }
    // Fills the dialog and accepts it without showing it; AType is the row in the type box.
    static TZETDruckformat* Neu(const QString& AName, int AType)
    {
        TDruckformatNameDialog dialog(TDruckformatNameDialog::TModus::Neu, nullptr);
        dialog.NameEdit->setText(AName);
        dialog.TypComboBox->setCurrentIndex(AType);
        dialog.accept();
        return dialog.Druckformat();
    }
};

TEST_F(DruckformateDialog, NewCopyRenameDeleteArePersisted)
{
    // OK only with a name.
    TDruckformatNameDialog leer(TDruckformatNameDialog::TModus::Neu, nullptr);
    EXPECT_FALSE(leer.OKButton->isEnabled());
    leer.NameEdit->setText(QStringLiteral("x"));
    EXPECT_TRUE(leer.OKButton->isEnabled());

    TZETDruckformat* a = Neu(QStringLiteral("Plan A"), 0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(Saved(Path(QStringLiteral("Tesmar.pfm"))), QStringList{"Plan A:TZETKlassenEinzelplanDruckformat"});
    // A new class format takes its page from its printout's link and keeps
    // its own cell contents.
    EXPECT_GT(a->PageWidth(), 0);
    EXPECT_GT(a->PageHeight(), 0);
    const TZETPlanTermininhalte* inhalte = static_cast<TZETPlanDruckformat*>(a)->Termin()->Inhalte();
    EXPECT_TRUE(inhalte->Fach()->Sichtbar() || inhalte->Lehrer()->Sichtbar() || inhalte->Raum()->Sichtbar());
    auto* sammel = Neu(QStringLiteral("Alles"), 23);
    EXPECT_NE(dynamic_cast<TZETSammeldruckformat*>(sammel), nullptr);

    // A mark on the source: finding the 1 in the copy shows that the settings were taken over and
    // not just the class.
    a->SetTimeFormat(1);
    TDruckformatNameDialog copy(TDruckformatNameDialog::TModus::Kopie, a);
    EXPECT_EQ(copy.windowTitle(), QStringLiteral("Druckformat \"Plan A\" duplizieren"));
    EXPECT_TRUE(copy.NameEdit->text().isEmpty());
    copy.NameEdit->setText(QStringLiteral("Plan B"));
    copy.accept();
    TZETDruckformat* b = copy.Druckformat();
    ASSERT_NE(b, a);
    EXPECT_EQ(b->DataClass(), a->DataClass());
    EXPECT_EQ(b->TimeFormat(), 1);
    // A copy needs an identity of its own, because import matches formats by ID and would
    // otherwise take the copy for its source.
    EXPECT_NE(b->ID(), a->ID());

    TDruckformatNameDialog rename(TDruckformatNameDialog::TModus::Umbenennen, b);
    EXPECT_EQ(rename.NameEdit->text(), QStringLiteral("Plan B"));
    rename.NameEdit->setText(QStringLiteral("Plan C"));
    rename.accept();
    // The renamed format keeps its place at the end, so renaming changes the object and does not
    // add another.
    EXPECT_EQ(Saved(Path(QStringLiteral("Tesmar.pfm"))),
              (QStringList{"Plan A:TZETKlassenEinzelplanDruckformat", "Alles:TZETSammeldruckformat",
                           "Plan C:TZETKlassenEinzelplanDruckformat"}));

    // Deleting a member of a collective format removes it there too.
    static_cast<TZETSammeldruckformat*>(sammel)->AddFormat(b);
    TDruckformateDialog dialog;
    ASSERT_EQ(dialog.ListView->topLevelItemCount(), 3);
    EXPECT_FALSE(dialog.DeleteButton->isEnabled());
    // Searched by name, so that the test does not depend on how the list is sorted.
    for (int i = 0; i < 3; ++i)
        if (dialog.ListView->topLevelItem(i)->text(0) == QStringLiteral("Plan C"))
            dialog.ListView->setCurrentItem(dialog.ListView->topLevelItem(i));
    EXPECT_TRUE(dialog.DeleteButton->isEnabled());
    // A plan format is edited in its design window.
    EXPECT_TRUE(dialog.EditButton->isEnabled());
    EXPECT_TRUE(dialog.EditButton->toolTip().isEmpty());
    // Takes "Plan C" out of the storage, the collective format and the file in one step; the test
    // does not touch b after this.
    dialog.Delete();
    EXPECT_EQ(dialog.ListView->topLevelItemCount(), 2);
    EXPECT_EQ(static_cast<TZETSammeldruckformat*>(sammel)->Formate()->Count(), 0);
    EXPECT_EQ(Saved(Path(QStringLiteral("Tesmar.pfm"))),
              (QStringList{"Plan A:TZETKlassenEinzelplanDruckformat", "Alles:TZETSammeldruckformat"}));
}

TEST_F(DruckformateDialog, ImportOverwritesByIdentityAndAddsTheRest)
{
    TZETDruckformat* a = Neu(QStringLiteral("A"), 0);
    // The other file: A under a new name, and a teacher format.
    TMarletDataPtr<TZETDruckformate> other(NewDataObject<TZETDruckformate>());
    other->SetFileName(Path(QStringLiteral("andere.pfm")));
    // Created with the ID of A, which makes it the same format under another name. The teacher
    // format below gets no ID passed in and so counts as new.
    auto* a2 = NewDataObject<TZETKlassenEinzelplanDruckformat>(other->Formate(), a->ID());
    a2->SetName(QStringLiteral("A neu"));
    other->Formate()->Add(a2);
    auto* t = NewDataObject<TZETLehrerEinzelplanDruckformat>(other->Formate());
    t->SetName(QStringLiteral("Lehrer"));
    other->Formate()->Add(t);
    other->SaveToFile();

    TDruckformateDialog dialog;
    dialog.Import(Path(QStringLiteral("andere.pfm")));
    const QStringList once = Saved(Path(QStringLiteral("Tesmar.pfm")));
    // One format was there and two came in, yet the result is two: "A neu" replaces A in its place
    // and "Lehrer" is added behind it. On the second import both IDs are known, so nothing is
    // added.
    EXPECT_EQ(once, (QStringList{"A neu:TZETKlassenEinzelplanDruckformat", "Lehrer:TZETLehrerEinzelplanDruckformat"}));
    EXPECT_EQ(dialog.ListView->topLevelItemCount(), 2);
    // Twice: the same list.
    dialog.Import(Path(QStringLiteral("andere.pfm")));
    EXPECT_EQ(Saved(Path(QStringLiteral("Tesmar.pfm"))), once);

    // An unreadable file raises and imports nothing.
    QFile broken(Path(QStringLiteral("kaputt.pfm")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("<kein xml");
    broken.close();
    EXPECT_THROW(ImportDruckformate(Path(QStringLiteral("kaputt.pfm"))), EMarletException);
    EXPECT_EQ(Saved(Path(QStringLiteral("Tesmar.pfm"))), once);
}

TEST_F(DruckformateDialog, CollectiveFormatListsAndMoves)
{
    TZETDruckformat* a = Neu(QStringLiteral("A"), 0);
    TZETDruckformat* b = Neu(QStringLiteral("B"), 1);
    TZETDruckformat* c = Neu(QStringLiteral("C"), 2);
    auto* sammel = static_cast<TZETSammeldruckformat*>(Neu(QStringLiteral("S"), 23));
    sammel->AddFormat(b);
    TSammeldruckformatDialog dialog(sammel);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Sammeldruckformat \"S\""));
    ASSERT_EQ(dialog.LeftListView->topLevelItemCount(), 1);
    // The right list: the others, no collective format, sorted.
    ASSERT_EQ(dialog.RightListView->topLevelItemCount(), 2);
    EXPECT_EQ(dialog.RightListView->topLevelItem(0)->text(0), QStringLiteral("A"));
    EXPECT_FALSE(dialog.AddButton->isEnabled());
    dialog.RightListView->selectAll();
    dialog.Hinzufuegen();
    ASSERT_EQ(dialog.LeftListView->topLevelItemCount(), 3);
    // The first up and the last down change nothing; C moves to the top.
    dialog.LeftListView->clearSelection();
    dialog.LeftListView->topLevelItem(0)->setSelected(true);
    // The left list is B, A, C at this point. Up on B and Down on C change nothing; the two Up
    // calls then give B, C, A and C, B, A, the order checked after accept. The moved row has to
    // stay selected for the second Up to act on C.
    dialog.Hoch();
    dialog.LeftListView->clearSelection();
    dialog.LeftListView->topLevelItem(2)->setSelected(true);
    dialog.Runter();
    dialog.Hoch();
    dialog.Hoch();
    dialog.accept();
    ASSERT_EQ(sammel->Formate()->Count(), 3);
    EXPECT_EQ(sammel->Formate()->GetItem(0), c);
    EXPECT_EQ(sammel->Formate()->GetItem(1), b);
    EXPECT_EQ(sammel->Formate()->GetItem(2), a);
}

// The list keeps its window where the user left it, under "Druckformate".
TEST_F(DruckformateDialog, TheListKeepsItsPlacement)
{
    // Sends the registry access to the temporary folder, so the test neither reads nor changes the
    // user's own settings.
    platform::SetRegistryFolder(platform::RegistryScope::CurrentUser, Path(QStringLiteral("reg")));
    TMarletStorage storage;
    storage.SetStoragePath(QStringLiteral("Korbel Systems\\Tesmar 6\\Ondo"));
    storage.SetActive(true);
    // The lambda refers to a local object, so the hook has to be cleared at the end of the test,
    // before that object goes away.
    ViewsShell().Storage = [&storage] { return &storage; };
    {
        TDruckformateDialog dialog;
        dialog.show();
        dialog.setGeometry(140, 120, 520, 410);
    }
    EXPECT_EQ(storage.ReadInteger(QStringLiteral("Druckformate"), QStringLiteral("FormLeft"), -1), 140);
    // The bottom edge is stored and not the height: 120 + 410 = 530. The default of -1 would show
    // a value that was never written.
    EXPECT_EQ(storage.ReadInteger(QStringLiteral("Druckformate"), QStringLiteral("FormBottom"), -1), 120 + 410);
    {
        TDruckformateDialog dialog;
        dialog.show();
        EXPECT_EQ(dialog.geometry(), QRect(140, 120, 520, 410));
    }
    ViewsShell().Storage = nullptr;
}

} // namespace tfDruckformateDialog_
