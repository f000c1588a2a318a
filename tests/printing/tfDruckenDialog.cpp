// The print dialog on the fixture school: the formats and objects of a
// kind, the print buttons, the preview against the PDF of the same choice,
// the format taking its settings back into the saved print-format file,
// and a missing logo stopping the printout with its message.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include <QDateEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStandardItemModel>

#include "foundation/MarletMsgBox.h"
#include "foundation/MarletStorage.h"
#include "platform/Registry.h"
#include "tests/plan/PlanFixtureSupport.h"
#include "views/ViewsShell.h"
#include "views/uOptions.h"
#include "views/uReferences.h"
#include "printing/MarletDxReportLink.h"
#include "printing/ReportPreviewWindow.h"
#include "printing/fPlanDruckformatDialog.h"
#include "printing/uDruckformatEntwurf.h"
#include "printing/uPlanReportLink.h"
#include "printing/fDruckenDialog.h"
#include "printing/uListenDruckformate.h"
#include "printing/uPlanDruckformate.h"
#include "tests/plan/PlanFixture.h"
#include "tests/printing/PrintingTestSupport.h"

namespace tfDruckenDialog_ {

class TMessages : public platform::MessageBoxPresenter
{
public:
    QMessageBox::StandardButton Show(const platform::MessageBoxRequest& ARequest) override
    {
        Texts << ARequest.Text;
        return QMessageBox::Ok;
    }
    QStringList Texts;
};

struct DruckenDialog : ::testing::Test
{
    plantests::TDeutscheSprache Sprache;
    platform::ScopedClock Uhrzeit{plantests::DatumUhr(2025, 9, 10, 10, 0)};
    std::unique_ptr<plantests::TPlanBuilder> B;
    const plantests::TStandardSchule* S = nullptr;
    QTemporaryDir Dir;
    QString OldFileName;
    TMessages Messages;

    void SetUp() override
    {
        GetPlan()->Clear();
        B = std::make_unique<plantests::TPlanBuilder>(GetPlan());
        S = &B->Schule();
        TZETDruckformate* storage = GetDruckformate();
        OldFileName = storage->FileName();
        storage->Formate()->Clear();
        storage->SetFileName(Dir.filePath(QStringLiteral("Tesmar.pfm")));
        platform::SetMessageBoxPresenter(&Messages);
    }
    void TearDown() override
    {
        platform::SetMessageBoxPresenter(nullptr);
        TDruckenDialog::OnExecutePrintDialog = nullptr;
        TDruckenDialog::OnPreview = nullptr;
        TDruckenDialog::OnPreviewComposition = nullptr;
        platform::TReportPreviewWindow::OnExecute = nullptr;
        platform::TReportPreviewWindow::OnExecutePrintDialog = nullptr;
        platform::TReportPreviewWindow::OnChooseExportFile = nullptr;
        SetDruckformatEntwurfRunner(nullptr);
        GetDruckformate()->Formate()->Clear();
        GetDruckformate()->SetFileName(OldFileName);
        B.reset();
        GetPlan()->Clear();
    }
    template <class T>
    static T* Add(const QString& AName)
    {
        TZETDruckformate* storage = GetDruckformate();
        T* format = NewDataObject<T>(storage->Formate());
        format->SetName(AName);
        storage->Formate()->Add(format);
        return format;
    }
    // The print dialog's stand-in: prints into the PDF file *APdf and notes
    // that it was asked.
    static std::function<bool(QPrinter&, QWidget*)> PrintTo(const QString* APdf, bool* AAsked = nullptr)
    {
        return [APdf, AAsked](QPrinter& APrinter, QWidget*) {
            if (AAsked)
                *AAsked = true;
            APrinter.setOutputFormat(QPrinter::PdfFormat);
            APrinter.setOutputFileName(*APdf);
            return true;
        };
    }
    static QStringList Items(const QComboBox* ABox)
    {
        QStringList out;
        for (int i = 0; i < ABox->count(); ++i)
            out << ABox->itemText(i);
        return out;
    }
    // The texts of a column of the object list, top to bottom.
    static QStringList Items(const QTreeWidget* AList, int AColumn = 0)
    {
        QStringList out;
        for (int i = 0; i < AList->topLevelItemCount(); ++i)
            out << AList->topLevelItem(i)->text(AColumn);
        return out;
    }
    static QStringList Headings(const QTreeWidget* AList)
    {
        QStringList out;
        for (int i = 0; i < AList->columnCount(); ++i)
            out << AList->headerItem()->text(i);
        return out;
    }
};

TEST_F(DruckenDialog, KindsOfferTheirFormatsAndObjects)
{
    Add<TZETKlassenEinzelplanDruckformat>(QStringLiteral("Zimmer"));
    Add<TZETKlassenEinzelplanDruckformat>(QStringLiteral("Aushang"));
    Add<TZETLehrerEinzelplanDruckformat>(QStringLiteral("Lehrer"));
    Add<TZETKlassenVertretungslisteDruckformat>(QStringLiteral("Vertretungen"));
    Add<TZETAufsichtsplanDruckformat>(QStringLiteral("Pausen"));
    Add<TZETAufsichtsGesamtplanDruckformat>(QStringLiteral("Alle Pausen"));
    TDruckenDialog dialog;
    // "Klassenpläne": the class formats sorted by name, the classes in plan order.
    EXPECT_EQ(dialog.AuswahlComboBox->currentText(), QStringLiteral("Klassenpläne"));
    EXPECT_EQ(Items(dialog.DruckformatComboBox), (QStringList{"Aushang", "Zimmer"}));
    EXPECT_EQ(Items(dialog.AuswahlListView), (QStringList{"5a", "5b"}));
    EXPECT_EQ(Items(dialog.ZeitraumComboBox), (QStringList{"Alle Wochen", "Wochen von"}));
    // Nothing selected: nothing to print.
    EXPECT_FALSE(dialog.PrintButton->isEnabled());
    dialog.AlleMarkierenButton->click();
    EXPECT_TRUE(dialog.PrintButton->isEnabled());
    EXPECT_TRUE(dialog.PreviewButton->isEnabled());
    // The filter works on abbreviations.
    dialog.AuswahlfilterEdit->setText(QStringLiteral("5b*"));
    dialog.AuswahlfilterButton->click();
    EXPECT_EQ(Items(dialog.AuswahlListView), QStringList{"5b"});

    // "Lehrerpläne": the teacher format and the teachers.
    dialog.AuswahlfilterEdit->setText(QStringLiteral("*"));
    dialog.AuswahlComboBox->setCurrentIndex(2);
    EXPECT_EQ(Items(dialog.DruckformatComboBox), QStringList{"Lehrer"});
    EXPECT_EQ(Items(dialog.AuswahlListView).size(), 3);

    // A substitution list: every class is selected, only the range is
    // offered, and it can be printed.
    dialog.AuswahlComboBox->setCurrentIndex(1);
    EXPECT_EQ(Items(dialog.DruckformatComboBox), QStringList{"Vertretungen"});
    EXPECT_EQ(dialog.AuswahlListView->selectedItems().size(), 2);
    EXPECT_EQ(Items(dialog.ZeitraumComboBox), QStringList{"Zeitraum"});
    EXPECT_FALSE(dialog.VertretungsplanInfosCheckBox->isEnabled());
    EXPECT_TRUE(dialog.PrintButton->isEnabled());
    EXPECT_TRUE(dialog.PrintButton->toolTip().isEmpty());

    // "Aufsichtspläne": the areas, printed by the supervision plan and by
    // the overall supervision plan.
    dialog.AuswahlComboBox->setCurrentIndex(11);
    EXPECT_EQ(Items(dialog.DruckformatComboBox), (QStringList{"Alle Pausen", "Pausen"}));
    EXPECT_EQ(Items(dialog.AuswahlListView), QStringList{"HOF"});
    dialog.AlleMarkierenButton->click();
    for (int i = 0; i < 2; ++i) {
        dialog.DruckformatComboBox->setCurrentIndex(i);
        EXPECT_TRUE(dialog.PrintButton->isEnabled()) << i;
    }
}

TEST_F(DruckenDialog, PreviewHasThePagesOfThePdfAndTheFormatIsSaved)
{
    auto* format = Add<TZETKlassenEinzelplanDruckformat>(QStringLiteral("Aushang"));
    format->SetSeitenumbruch(true);
    format->Tagesachse()->SetLetzterTag(TMarletDayOfWeek::Friday);
    TDruckenDialog dialog;
    dialog.ZeitraumComboBox->setCurrentIndex(1);
    // The switch refills the list: the objects are chosen after it.
    dialog.VertretungsplanInfosCheckBox->setChecked(true);
    dialog.AlleMarkierenButton->click();

    int previewPages = -1;
    TDruckenDialog::OnPreview = [&](TMarletDxReportLink& ALink, QWidget*) {
        QPrinter printer(QPrinter::HighResolution);
        QPrintPreviewWidget preview(&printer);
        QObject::connect(&preview, &QPrintPreviewWidget::paintRequested,
                         [&](QPrinter* APrinter) { ALink.Print(*APrinter); });
        preview.updatePreview();
        previewPages = preview.pageCount();
    };
    dialog.PreviewButton->click();

    const QString pdf = Dir.filePath(QStringLiteral("klassen.pdf"));
    TDruckenDialog::OnExecutePrintDialog = PrintTo(&pdf);
    EXPECT_TRUE(dialog.DoPrint());
    printing_test::KeepPrint(pdf);
    EXPECT_TRUE(Messages.Texts.isEmpty()) << Messages.Texts.join('\n').toStdString();
    // A page a class.
    EXPECT_EQ(printing_test::PdfPageCount(pdf), 2);
    EXPECT_EQ(previewPages, 2);
    EXPECT_TRUE(printing_test::PdfText(pdf, 1, 1).contains(QStringLiteral("5a")));
    EXPECT_TRUE(printing_test::PdfText(pdf, 2, 2).contains(QStringLiteral("5b")));
    // The format's settings came back and the file was written.
    EXPECT_TRUE(QFileInfo::exists(Dir.filePath(QStringLiteral("Tesmar.pfm"))));
}

// The lists print through the dialog: a day's substitutions for the chosen
// day, a teacher's time account, and the time account after a teacher's
// single plan whose format names one.
TEST_F(DruckenDialog, ListsAndTheTimeAccountAfterASinglePlanPrint)
{
    Add<TZETTagesvertretungslisteNachStundenDruckformat>(QStringLiteral("Tag"));
    auto* konto = Add<TZETLehrerSollIstVergleichDruckformat>(QStringLiteral("Konto"));
    auto* lehrer = Add<TZETLehrerEinzelplanDruckformat>(QStringLiteral("Lehrer"));
    lehrer->SetLehrerSollIstVergleich(konto);
    lehrer->SetLehrerSollIstVergleichAufNeuerSeite(true);
    lehrer->SetSeitenumbruch(true);
    lehrer->Tagesachse()->SetLetzterTag(TMarletDayOfWeek::Friday);
    TDruckenDialog dialog;
    auto print = [&](const QString& AName) {
        const QString pdf = Dir.filePath(AName + QStringLiteral(".pdf"));
        TDruckenDialog::OnExecutePrintDialog = [pdf](QPrinter& APrinter, QWidget*) {
            APrinter.setOutputFormat(QPrinter::PdfFormat);
            APrinter.setOutputFileName(pdf);
            return true;
        };
        EXPECT_TRUE(dialog.PrintButton->isEnabled()) << AName.toStdString();
        EXPECT_TRUE(dialog.DoPrint()) << AName.toStdString();
        printing_test::KeepPrint(pdf);
        return pdf;
    };
    auto selectTeacher = [&](const QString& AKuerzel) {
        dialog.AuswahlListView->clearSelection();
        for (QTreeWidgetItem* item : dialog.AuswahlListView->findItems(AKuerzel, Qt::MatchExactly))
            item->setSelected(true);
    };

    // "Tagesvertretungen nach Stunden", Wednesday 10 September: the extra
    // German lesson of 5b with SCH.
    dialog.AuswahlComboBox->setCurrentIndex(9);
    dialog.ZeitraumAbEdit->setDate(QDate(2025, 9, 10));
    dialog.ZeitraumBisEdit->setDate(QDate(2025, 9, 10));
    const QString tag = printing_test::PdfText(print(QStringLiteral("tag")));
    EXPECT_TRUE(tag.contains(QStringLiteral("Mittwoch 10.09.2025"))) << tag.toStdString();
    EXPECT_TRUE(tag.contains(QStringLiteral("SCH")));
    EXPECT_FALSE(tag.contains(QStringLiteral("Dienstag")));

    // "Lehrer-Zeitkonto" of MUE.
    dialog.AuswahlComboBox->setCurrentIndex(16);
    selectTeacher(QStringLiteral("MUE"));
    const QString zeitkonto = printing_test::PdfText(print(QStringLiteral("konto")));
    EXPECT_TRUE(zeitkonto.contains(QStringLiteral("MUE")));
    EXPECT_TRUE(zeitkonto.contains(QStringLiteral("Ist + Anrechnungen")));

    // A teacher's single plan, then the time account on its own page.
    dialog.AuswahlComboBox->setCurrentIndex(2);
    selectTeacher(QStringLiteral("MUE"));
    const QString plan = print(QStringLiteral("lehrer"));
    ASSERT_EQ(printing_test::PdfPageCount(plan), 2);
    EXPECT_FALSE(printing_test::PdfText(plan, 1, 1).contains(QStringLiteral("Anrechnungen")));
    EXPECT_TRUE(printing_test::PdfText(plan, 2, 2).contains(QStringLiteral("Ist + Anrechnungen")));
    EXPECT_TRUE(Messages.Texts.isEmpty()) << Messages.Texts.join('\n').toStdString();
}

TEST_F(DruckenDialog, MissingLogoStopsBeforeAnyPage)
{
    auto* format = Add<TZETKlassenEinzelplanDruckformat>(QStringLiteral("Aushang"));
    format->SetPrintLogo(true);
    format->SetLogoFileName(Dir.filePath(QStringLiteral("fehlt.png")));
    TDruckenDialog dialog;
    dialog.AlleMarkierenButton->click();
    bool asked = false;
    TDruckenDialog::OnExecutePrintDialog = [&](QPrinter&, QWidget*) {
        asked = true;
        return true;
    };
    EXPECT_FALSE(dialog.DoPrint());
    EXPECT_FALSE(asked);
    ASSERT_EQ(Messages.Texts.size(), 1);
    EXPECT_TRUE(Messages.Texts[0].startsWith(QStringLiteral("Das Logo \""))) << Messages.Texts[0].toStdString();
    EXPECT_TRUE(Messages.Texts[0].endsWith(QStringLiteral("\" kann nicht gelesen werden.")));
    // The file is left alone.
    EXPECT_FALSE(QFileInfo::exists(Dir.filePath(QStringLiteral("Tesmar.pfm"))));
}

// The teams of the team filter: the classes of the checked teams only, and
// every class while no team is checked; the areas are filtered by their teams
// too. Only plans changed since a day: 5a's Monday maths changed after it.
TEST_F(DruckenDialog, TeamAndChangedSinceFilterTheObjects)
{
    TZETPlan* plan = GetPlan();
    auto* g1 = plantests::AddTo<TZETTeam>(plan->Teams(), QStringLiteral("G1"));
    plantests::AddTo<TZETTeam>(plan->Teams(), QStringLiteral("G2"));
    S->K5b->SetTeam(g1);
    TDruckenDialog dialog;
    ASSERT_EQ(dialog.TeamCombobox->count(), 2);
    EXPECT_FALSE(dialog.TeamCombobox->isEnabled());
    dialog.TeamCheckBox->setChecked(true);
    EXPECT_TRUE(dialog.TeamCombobox->isEnabled());
    EXPECT_EQ(Items(dialog.AuswahlListView), (QStringList{"5a", "5b"}));
    auto* teams = static_cast<QStandardItemModel*>(dialog.TeamCombobox->model());
    teams->item(0)->setCheckState(Qt::Checked);
    EXPECT_EQ(Items(dialog.AuswahlListView), QStringList{"5b"});
    dialog.AuswahlComboBox->setCurrentIndex(11);
    EXPECT_TRUE(Items(dialog.AuswahlListView).isEmpty());
    dialog.TeamCheckBox->setChecked(false);
    EXPECT_EQ(Items(dialog.AuswahlListView), QStringList{"HOF"});

    dialog.AuswahlComboBox->setCurrentIndex(0);
    dialog.GeaendertAbEdit->setDate(QDate(2025, 9, 11));
    EXPECT_FALSE(dialog.GeaendertAbEdit->isEnabled());
    S->MathAMo->SetChanged(plantests::DatumUhr(2025, 9, 12, 8, 0));
    S->MathAMo->Veranstaltung()->SetChanged(0);
    dialog.GeaendertAbCheckBox->setChecked(true);
    EXPECT_TRUE(dialog.GeaendertAbEdit->isEnabled());
    EXPECT_EQ(Items(dialog.AuswahlListView), QStringList{"5a"});
    dialog.GeaendertAbEdit->setDate(QDate(2025, 9, 13));
    EXPECT_TRUE(Items(dialog.AuswahlListView).isEmpty());
}

// Students and courses of the chosen grade: 5a is grade 5 with one student,
// 5b has no grade. The grade replaces the abbreviation filter there.
TEST_F(DruckenDialog, StudentsAndCoursesOfTheChosenGrade)
{
    S->K5a->SetStufe(5);
    B->Schueler(S->K5a, QStringLiteral("Berg"), QStringLiteral("Anna"))->SetTutor(S->KRA);
    B->Schueler(S->K5a, QStringLiteral("Ahrens"), QStringLiteral("Jan"));
    B->Schueler(S->K5b, QStringLiteral("Adler"), QStringLiteral("Ben"));
    TDruckenDialog dialog;
    dialog.show();
    ASSERT_EQ(Items(dialog.StufenComboBox), QStringList{"5"});
    EXPECT_EQ(Headings(dialog.AuswahlListView), QStringList{"Name"});
    dialog.AuswahlComboBox->setCurrentIndex(6);
    EXPECT_TRUE(dialog.StufenPanel->isVisible());
    EXPECT_FALSE(dialog.FilterPanel->isVisible());
    // The grade's students sorted by name, their tutor beside them.
    EXPECT_EQ(Headings(dialog.AuswahlListView), (QStringList{"Name", "Tutor"}));
    EXPECT_EQ(dialog.AuswahlListView->columnWidth(1), 60);
    const QStringList schueler = Items(dialog.AuswahlListView);
    ASSERT_EQ(schueler.size(), 2);
    EXPECT_TRUE(schueler[0].contains(QStringLiteral("Ahrens"))) << schueler[0].toStdString();
    EXPECT_TRUE(schueler[1].contains(QStringLiteral("Berg"))) << schueler[1].toStdString();
    EXPECT_EQ(Items(dialog.AuswahlListView, 1), (QStringList{"", "KRA"}));
    // A click on the tutor heading sorts by tutor, the next one the other way.
    QTest::mouseClick(dialog.AuswahlListView->header()->viewport(), Qt::LeftButton, {},
                      QPoint(dialog.AuswahlListView->header()->sectionViewportPosition(1) + 10,
                             dialog.AuswahlListView->header()->height() / 2));
    const QStringList tutoren = Items(dialog.AuswahlListView, 1);
    QTest::mouseClick(dialog.AuswahlListView->header()->viewport(), Qt::LeftButton, {},
                      QPoint(dialog.AuswahlListView->header()->sectionViewportPosition(1) + 10,
                             dialog.AuswahlListView->header()->height() / 2));
    EXPECT_EQ(tutoren, (QStringList{"", "KRA"}));
    EXPECT_EQ(Items(dialog.AuswahlListView, 1), (QStringList{"KRA", ""}));

    // The courses: an entry for the whole grade, then 5a's three lessons
    // with their teachers.
    dialog.AuswahlComboBox->setCurrentIndex(17);
    EXPECT_EQ(Headings(dialog.AuswahlListView), (QStringList{"Name", "Lehrer"}));
    const QStringList kurse = Items(dialog.AuswahlListView);
    ASSERT_EQ(kurse.size(), 4);
    EXPECT_EQ(kurse[0], QStringLiteral("5 / Alle Schüler des Jahrgangs"));
    EXPECT_EQ(dialog.AuswahlListView->topLevelItem(0)->data(0, Qt::UserRole).value<void*>(), nullptr);
    EXPECT_EQ(dialog.AuswahlListView->topLevelItem(0)->text(1), QString());
    QMap<void*, QString> lessons;
    for (int i = 1; i < 4; ++i)
        lessons.insert(dialog.AuswahlListView->topLevelItem(i)->data(0, Qt::UserRole).value<void*>(),
                       dialog.AuswahlListView->topLevelItem(i)->text(1));
    EXPECT_EQ(lessons, (QMap<void*, QString>{{S->MathAMo->Veranstaltung(), QStringLiteral("MUE")},
                                             {S->DeutschADi->Veranstaltung(), QStringLiteral("SCH")},
                                             {S->SportABDo->Veranstaltung(), QStringLiteral("KRA")}}));
    dialog.AuswahlComboBox->setCurrentIndex(0);
    EXPECT_FALSE(dialog.StufenPanel->isVisible());
    EXPECT_TRUE(dialog.FilterPanel->isVisible());
    EXPECT_EQ(Headings(dialog.AuswahlListView), QStringList{"Name"});
}

// What the dialog keeps between runs: the kind, format, filter, remark,
// period, days and switches under "PrintDialog6", the checked teams under
// "Teams".
TEST_F(DruckenDialog, TheChoicesComeBackInTheNextRun)
{
    QTemporaryDir ordner;
    platform::SetRegistryFolder(platform::RegistryScope::CurrentUser, ordner.filePath(QStringLiteral("reg")));
    TMarletStorage storage;
    storage.SetStoragePath(QStringLiteral("Korbel Systems\\Tesmar 6\\Ondo"));
    storage.SetActive(true);
    ViewsShell().Storage = [&storage] { return &storage; };
    plantests::AddTo<TZETTeam>(GetPlan()->Teams(), QStringLiteral("G1"));
    plantests::AddTo<TZETTeam>(GetPlan()->Teams(), QStringLiteral("G2"));
    Add<TZETLehrerEinzelplanDruckformat>(QStringLiteral("A"));
    Add<TZETLehrerEinzelplanDruckformat>(QStringLiteral("B"));
    {
        TDruckenDialog dialog;
        // Today (Wednesday) is preset at first.
        EXPECT_EQ(dialog.ZeitraumAbEdit->date(), QDate(2025, 9, 10));
        dialog.AuswahlComboBox->setCurrentIndex(2);
        dialog.DruckformatComboBox->setCurrentIndex(1);
        dialog.ZeitraumComboBox->setCurrentIndex(1);
        dialog.HeuteCheckBox->setChecked(false);
        dialog.ZeitraumAbEdit->setDate(QDate(2025, 9, 15));
        dialog.ZeitraumBisEdit->setDate(QDate(2025, 9, 19));
        dialog.WorkDaysEdit->setValue(4);
        dialog.AuswahlfilterEdit->setText(QStringLiteral("S*"));
        dialog.BemerkungMemo->setPlainText(QStringLiteral("Aushang"));
        dialog.TeamCheckBox->setChecked(true);
        static_cast<QStandardItemModel*>(dialog.TeamCombobox->model())->item(1)->setCheckState(Qt::Checked);
    }
    EXPECT_EQ(storage.ReadInteger(QStringLiteral("PrintDialog6\\AuswahlComboBox"), QStringLiteral("ItemIndex"), -1), 2);
    EXPECT_EQ(storage.ReadString(QStringLiteral("PrintDialog6\\BemerkungMemo"), QStringLiteral("Lines"), QString()),
              QStringLiteral("Aushang"));
    EXPECT_EQ(storage.ReadInteger(QStringLiteral("Teams"), QStringLiteral("Count"), 0), 2);
    EXPECT_FALSE(storage.ReadBoolean(QStringLiteral("Teams"), QStringLiteral("Team0"), true));
    EXPECT_TRUE(storage.ReadBoolean(QStringLiteral("Teams"), QStringLiteral("Team1"), false));
    {
        TDruckenDialog dialog;
        EXPECT_EQ(dialog.AuswahlComboBox->currentIndex(), 2);
        EXPECT_EQ(dialog.DruckformatComboBox->currentText(), QStringLiteral("B"));
        EXPECT_EQ(dialog.ZeitraumComboBox->currentIndex(), 1);
        EXPECT_FALSE(dialog.HeuteCheckBox->isChecked());
        EXPECT_EQ(dialog.ZeitraumAbEdit->date(), QDate(2025, 9, 15));
        EXPECT_EQ(dialog.ZeitraumBisEdit->date(), QDate(2025, 9, 19));
        EXPECT_EQ(dialog.WorkDaysEdit->value(), 4);
        EXPECT_EQ(dialog.AuswahlfilterEdit->text(), QStringLiteral("S*"));
        EXPECT_EQ(dialog.BemerkungMemo->toPlainText(), QStringLiteral("Aushang"));
        EXPECT_TRUE(dialog.TeamCheckBox->isChecked());
        EXPECT_EQ(dialog.TeamCombobox->itemData(0, Qt::CheckStateRole).toInt(), Qt::Unchecked);
        EXPECT_EQ(dialog.TeamCombobox->itemData(1, Qt::CheckStateRole).toInt(), Qt::Checked);
        // The teachers by the stored filter (SCH), no team given to any.
        EXPECT_TRUE(Items(dialog.AuswahlListView).isEmpty());
        dialog.TeamCheckBox->setChecked(false);
        EXPECT_EQ(Items(dialog.AuswahlListView), QStringList{"SCH"});
        dialog.HeuteCheckBox->setChecked(true);
    }
    // Preset today again: today and four school days after it (Wednesday
    // to the Tuesday after).
    {
        TDruckenDialog dialog;
        EXPECT_EQ(dialog.ZeitraumAbEdit->date(), QDate(2025, 9, 10));
        EXPECT_EQ(dialog.ZeitraumBisEdit->date(), QDate(2025, 9, 16));
    }
    ViewsShell().Storage = nullptr;
}

// A collection over a group of two classes and a teacher: the class plan
// for both classes, then the teachers' overall plan for the teacher, in one
// printout; "(Alle)" gives every class and no student. A list format in the
// collection stops it before the printer is asked.
TEST_F(DruckenDialog, CollectionPrintsItsFormatsOverTheGroup)
{
    if (!GetOptions())
        LoadOptions(Dir.filePath(QStringLiteral("Ondo.opt")));
    TTesmarOptions* options = GetOptions();
    ASSERT_TRUE(options);
    auto* gruppe = NewDataObject<TZETViewInfo>(options->Gruppen());
    gruppe->SetName(QStringLiteral("Aushang"));
    for (TZETStammobjekt* o : std::initializer_list<TZETStammobjekt*>{S->K5a, S->K5b, S->SCH})
        gruppe->StammobjektListe()->Add(o);
    options->Gruppen()->Add(gruppe);
    B->Schueler(S->K5a, QStringLiteral("Berg"), QStringLiteral("Anna"));

    auto* klassen = Add<TZETKlassenEinzelplanDruckformat>(QStringLiteral("Klassen"));
    klassen->SetSeitenumbruch(true);
    klassen->Tagesachse()->SetLetzterTag(TMarletDayOfWeek::Friday);
    auto* lehrer = Add<TZETLehrerGesamtplanDruckformat>(QStringLiteral("Lehrer"));
    lehrer->Tagesachse()->SetLetzterTag(TMarletDayOfWeek::Friday);
    auto* schueler = Add<TZETSchuelerEinzelplanDruckformat>(QStringLiteral("Schüler"));
    auto* sammlung = Add<TZETSammeldruckformat>(QStringLiteral("Woche"));
    sammlung->AddFormat(klassen);
    sammlung->AddFormat(lehrer);
    auto* alle = Add<TZETSammeldruckformat>(QStringLiteral("Alle"));
    alle->AddFormat(klassen);
    alle->AddFormat(schueler);

    TDruckenDialog dialog;
    dialog.AuswahlComboBox->setCurrentIndex(18);
    EXPECT_EQ(Items(dialog.DruckformatComboBox), (QStringList{"Alle", "Woche"}));
    const QStringList eintraege = Items(dialog.AuswahlListView);
    ASSERT_GE(eintraege.size(), 2);
    EXPECT_EQ(eintraege[0], QStringLiteral("(Alle)"));
    EXPECT_FALSE(dialog.AlleMarkierenButton->isEnabled());
    EXPECT_FALSE(dialog.PrintButton->isEnabled());
    dialog.AuswahlListView->setCurrentItem(
        dialog.AuswahlListView->topLevelItem(int(eintraege.indexOf(QStringLiteral("Aushang")))));
    dialog.DruckformatComboBox->setCurrentIndex(1);
    EXPECT_TRUE(dialog.PrintButton->isEnabled());

    QString pdf = Dir.filePath(QStringLiteral("woche.pdf"));
    bool asked = false;
    TDruckenDialog::OnExecutePrintDialog = PrintTo(&pdf, &asked);
    EXPECT_TRUE(dialog.DoPrint());
    printing_test::KeepPrint(pdf);
    EXPECT_TRUE(Messages.Texts.isEmpty()) << Messages.Texts.join('\n').toStdString();
    const int pages = printing_test::PdfPageCount(pdf);
    ASSERT_GE(pages, 3);
    EXPECT_TRUE(printing_test::PdfText(pdf, 1, 1).contains(QStringLiteral("5a")));
    EXPECT_TRUE(printing_test::PdfText(pdf, 2, 2).contains(QStringLiteral("5b")));
    EXPECT_TRUE(printing_test::PdfText(pdf, 3, pages).contains(QStringLiteral("SCH")));
    EXPECT_FALSE(printing_test::PdfText(pdf, 3, pages).contains(QStringLiteral("MUE")));
    // The preview shows the same pages.
    int previewPages = -1;
    TDruckenDialog::OnPreviewComposition = [&](platform::TReportComposition& AComposition, QWidget*) {
        QPrinter printer(QPrinter::HighResolution);
        QPrintPreviewWidget preview(&printer);
        QObject::connect(&preview, &QPrintPreviewWidget::paintRequested,
                         [&](QPrinter* APrinter) { AComposition.Print(*APrinter); });
        preview.updatePreview();
        previewPages = preview.pageCount();
    };
    dialog.PreviewButton->click();
    TDruckenDialog::OnPreviewComposition = nullptr;
    EXPECT_EQ(previewPages, pages);

    // "(Alle)": both classes, no student plan.
    dialog.AuswahlListView->setCurrentItem(dialog.AuswahlListView->topLevelItem(0));
    dialog.DruckformatComboBox->setCurrentIndex(0);
    pdf = Dir.filePath(QStringLiteral("alle.pdf"));
    EXPECT_TRUE(dialog.DoPrint());
    EXPECT_EQ(printing_test::PdfPageCount(pdf), 2);
    EXPECT_FALSE(printing_test::PdfText(pdf).contains(QStringLiteral("Berg")));

    // A list format read into a collection: refused before the printer.
    alle->Formate()->Add(Add<TZETKlassenVertretungslisteDruckformat>(QStringLiteral("Liste")));
    asked = false;
    EXPECT_FALSE(dialog.DoPrint());
    EXPECT_FALSE(asked);
    EXPECT_EQ(Messages.Texts.size(), 1);
    options->Gruppen()->Remove(gruppe);
}

// The preview window of the print dialog: its caption is the format's name,
// it shows the pages the PDF has, its tool bar moves through them, zooms,
// prints, exports, runs the format's design window and lays the pages out
// again, and closes.
TEST_F(DruckenDialog, PreviewWindowActsOnItsPages)
{
    auto* format = Add<TZETKlassenEinzelplanDruckformat>(QStringLiteral("Aushang"));
    format->SetSeitenumbruch(true);
    format->Tagesachse()->SetLetzterTag(TMarletDayOfWeek::Friday);
    TDruckenDialog dialog;
    dialog.AlleMarkierenButton->click();
    const QString exported = Dir.filePath(QStringLiteral("export"));
    const QString printed = Dir.filePath(QStringLiteral("gedruckt.pdf"));
    const QString redesigned = Dir.filePath(QStringLiteral("entwurf.pdf"));
    platform::TReportPreviewWindow::OnChooseExportFile = [&](QWidget*) { return exported; };
    platform::TReportPreviewWindow::OnExecutePrintDialog = PrintTo(&printed);
    bool designed = false;
    SetDruckformatEntwurfRunner([&](platform::TReportLinkDesignWindow& AWindow) {
        // Columns of 60 mm: five days no longer fit the width of a page.
        static_cast<TZETPlanReportLink*>(AWindow.Link())->Termin()->SetBreite(60);
        AWindow.accept();
        designed = true;
        return true;
    });
    bool ran = false;
    platform::TReportPreviewWindow::OnExecute = [&](platform::TReportPreviewWindow& W) {
        ran = true;
        W.show();
        EXPECT_EQ(W.windowTitle(), QStringLiteral("Aushang"));
        // A page a class: 5a, then 5b.
        ASSERT_EQ(W.PageCount(), 2);
        EXPECT_EQ(W.CurrentPage(), 1);
        EXPECT_FALSE(W.PreviousPageAction->isEnabled());
        EXPECT_TRUE(W.NextPageAction->isEnabled());
        W.NextPageAction->trigger();
        EXPECT_EQ(W.CurrentPage(), 2);
        EXPECT_EQ(W.PageEdit->value(), 2);
        EXPECT_FALSE(W.NextPageAction->isEnabled());
        EXPECT_FALSE(W.LastPageAction->isEnabled());
        W.FirstPageAction->trigger();
        EXPECT_EQ(W.CurrentPage(), 1);
        W.PageEdit->setValue(2);
        EXPECT_EQ(W.CurrentPage(), 2);
        W.LastPageAction->trigger();
        EXPECT_EQ(W.CurrentPage(), 2);
        W.PreviousPageAction->trigger();
        EXPECT_EQ(W.CurrentPage(), 1);
        EXPECT_EQ(W.PageCountLabel->text().trimmed(), QStringLiteral("von 2"));

        // Zoom: in grows, out shrinks, the fits choose their modes.
        W.ZoomFullAction->trigger();
        EXPECT_DOUBLE_EQ(W.Preview->zoomFactor(), 1.0);
        W.ZoomInAction->trigger();
        EXPECT_GT(W.Preview->zoomFactor(), 1.0);
        W.ZoomOutAction->trigger();
        W.ZoomOutAction->trigger();
        EXPECT_LT(W.Preview->zoomFactor(), 1.0);
        W.FitWidthAction->trigger();
        EXPECT_EQ(W.Preview->zoomMode(), QPrintPreviewWidget::FitToWidth);
        W.FitPageAction->trigger();
        EXPECT_EQ(W.Preview->zoomMode(), QPrintPreviewWidget::FitInView);
        W.FacingPagesAction->trigger();
        EXPECT_EQ(W.Preview->viewMode(), QPrintPreviewWidget::FacingPagesView);
        W.AllPagesAction->trigger();
        EXPECT_EQ(W.Preview->viewMode(), QPrintPreviewWidget::AllPagesView);
        W.SinglePageAction->trigger();
        EXPECT_EQ(W.Preview->viewMode(), QPrintPreviewWidget::SinglePageView);
        EXPECT_TRUE(W.SinglePageAction->isChecked());
        EXPECT_FALSE(W.AllPagesAction->isChecked());

        // Export (the extension is added) and print give the pages shown.
        W.ExportPdfAction->trigger();
        EXPECT_EQ(printing_test::PdfPageCount(exported + QStringLiteral(".pdf")), 2);
        W.PrintAction->trigger();
        EXPECT_EQ(printing_test::PdfPageCount(printed), 2);

        // The design window of a single link's format is there; with wide
        // columns each class's week spreads over more than one page.
        EXPECT_TRUE(W.PageSetupAction->isVisible());
        ASSERT_TRUE(W.DesignAction->isVisible());
        W.DesignAction->trigger();
        EXPECT_TRUE(designed);
        platform::TReportPreviewWindow::OnChooseExportFile = [&](QWidget*) { return redesigned; };
        W.ExportPdfAction->trigger();
        const int pages = printing_test::PdfPageCount(redesigned);
        EXPECT_GT(pages, 2);
        EXPECT_EQ(W.PageCount(), pages);
        EXPECT_TRUE(W.isVisible());
        W.CloseAction->trigger();
        EXPECT_FALSE(W.isVisible());
    };
    dialog.PreviewButton->click();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(Messages.Texts.isEmpty()) << Messages.Texts.join('\n').toStdString();
    // The format took the design back.
    EXPECT_EQ(format->Termin()->Breite(), 60);
}

// A collection's preview has neither page setup nor design (each link keeps
// its own format's page) and shows the pages of the collection's PDF.
TEST_F(DruckenDialog, CollectionPreviewShowsItsPagesWithoutDesign)
{
    if (!GetOptions())
        LoadOptions(Dir.filePath(QStringLiteral("Ondo.opt")));
    auto* klassen = Add<TZETKlassenEinzelplanDruckformat>(QStringLiteral("Klassen"));
    klassen->SetSeitenumbruch(true);
    klassen->Tagesachse()->SetLetzterTag(TMarletDayOfWeek::Friday);
    Add<TZETSammeldruckformat>(QStringLiteral("Alle"))->AddFormat(klassen);
    TDruckenDialog dialog;
    dialog.AuswahlComboBox->setCurrentIndex(18);
    dialog.AuswahlListView->setCurrentItem(dialog.AuswahlListView->topLevelItem(0)); // "(Alle)"
    const QString pdf = Dir.filePath(QStringLiteral("alle.pdf"));
    platform::TReportPreviewWindow::OnChooseExportFile = [&](QWidget*) { return pdf; };
    int shown = -1;
    platform::TReportPreviewWindow::OnExecute = [&](platform::TReportPreviewWindow& W) {
        EXPECT_EQ(W.windowTitle(), QStringLiteral("Alle"));
        EXPECT_FALSE(W.PageSetupAction->isVisible());
        EXPECT_FALSE(W.DesignAction->isVisible());
        W.ExportPdfAction->trigger();
        shown = W.PageCount();
    };
    dialog.PreviewButton->click();
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(printing_test::PdfPageCount(pdf), 2);
}

// The overall supervision plan's design window offers the layout; a layout
// chosen there is the one printed: with the areas as columns the area HOF
// heads SCH's duty, with the areas as rows it stands left of it.
TEST_F(DruckenDialog, OverallSupervisionLayoutChosenInTheDesignWindowIsPrinted)
{
    auto* format = Add<TZETAufsichtsGesamtplanDruckformat>(QStringLiteral("Pausen"));
    format->SetFormat(TZETGesamtplanFormat::gpfTageStdLinks);
    format->Tagesachse()->SetLetzterTag(TMarletDayOfWeek::Friday);
    TDruckenDialog dialog;
    dialog.AuswahlComboBox->setCurrentIndex(11);
    ASSERT_EQ(dialog.DruckformatComboBox->currentText(), QStringLiteral("Pausen"));
    dialog.AlleMarkierenButton->click();
    auto print = [&](const QString& AName) {
        const QString pdf = Dir.filePath(AName);
        TDruckenDialog::OnExecutePrintDialog = PrintTo(&pdf);
        EXPECT_TRUE(dialog.DoPrint());
        printing_test::KeepPrint(pdf);
        // The first HOF and SCH of the first page.
        printing_test::TPdfWord hof;
        printing_test::TPdfWord sch;
        for (const printing_test::TPdfWord& w : printing_test::PdfWords(pdf)) {
            if (w.Page == 1 && w.Text == QStringLiteral("HOF") && hof.Page == 0)
                hof = w;
            if (w.Page == 1 && w.Text == QStringLiteral("SCH") && sch.Page == 0)
                sch = w;
        }
        EXPECT_TRUE(hof.Page == 1 && sch.Page == 1) << AName.toStdString();
        return std::pair{hof, sch};
    };
    const auto overlaps = [](double A0, double A1, double B0, double B1) { return A0 < B1 && B0 < A1; };

    const auto [hofSpalte, schSpalte] = print(QStringLiteral("spalten.pdf"));
    EXPECT_LE(hofSpalte.YMax, schSpalte.YMin);
    EXPECT_TRUE(overlaps(hofSpalte.XMin, hofSpalte.XMax + 20, schSpalte.XMin, schSpalte.XMax + 20));

    bool shown = false;
    SetDruckformatEntwurfRunner([&](platform::TReportLinkDesignWindow& AWindow) {
        auto* w = dynamic_cast<TAufsichtsPlanDruckformatDialog*>(&AWindow);
        EXPECT_TRUE(w);
        if (!w)
            return false;
        shown = w->GesamtplanFormatPanel->isVisibleTo(w) && !w->TrennlinienGroupBox->isVisibleTo(w);
        EXPECT_EQ(w->GesamtplanFormatComboBox->currentIndex(), 0);
        w->GesamtplanFormatComboBox->setCurrentIndex(2); // "Tage und Stunden oben"
        w->accept();
        return true;
    });
    ASSERT_TRUE(dialog.SelDruckformatButton->isEnabled());
    dialog.SelDruckformatButton->click();
    EXPECT_TRUE(shown);
    EXPECT_EQ(format->Format(), TZETGesamtplanFormat::gpfTageStdOben);

    const auto [hofZeile, schZeile] = print(QStringLiteral("zeilen.pdf"));
    EXPECT_LE(hofZeile.XMax, schZeile.XMin);
    EXPECT_TRUE(overlaps(hofZeile.YMin, hofZeile.YMax, schZeile.YMin, schZeile.YMax + 20));
    EXPECT_TRUE(Messages.Texts.isEmpty()) << Messages.Texts.join('\n').toStdString();
}

} // namespace tfDruckenDialog_
