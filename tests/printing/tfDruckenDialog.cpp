// The print dialog on the fixture school: the formats and objects of a
// kind, the print buttons, the preview against the PDF of the same choice,
// the format taking its settings back into the saved print-format file,
// and a missing logo stopping the printout with its message.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>

#include "foundation/MarletMsgBox.h"
#include "printing/MarletDxReportLink.h"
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
    static QStringList Items(const QComboBox* ABox)
    {
        QStringList out;
        for (int i = 0; i < ABox->count(); ++i)
            out << ABox->itemText(i);
        return out;
    }
    static QStringList Items(const QListWidget* AList)
    {
        QStringList out;
        for (int i = 0; i < AList->count(); ++i)
            out << AList->item(i)->text();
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

    // A substitution list has no printout yet: its buttons stay disabled
    // and say why; every class is selected and only the range is offered.
    dialog.AuswahlComboBox->setCurrentIndex(1);
    EXPECT_EQ(Items(dialog.DruckformatComboBox), QStringList{"Vertretungen"});
    EXPECT_EQ(dialog.AuswahlListView->selectedItems().size(), 2);
    EXPECT_EQ(Items(dialog.ZeitraumComboBox), QStringList{"Zeitraum"});
    EXPECT_FALSE(dialog.VertretungsplanInfosCheckBox->isEnabled());
    EXPECT_FALSE(dialog.PrintButton->isEnabled());
    EXPECT_EQ(dialog.PrintButton->toolTip(), QStringLiteral("Diese Druckart gibt es noch nicht."));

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
    dialog.AlleMarkierenButton->click();
    dialog.ZeitraumComboBox->setCurrentIndex(1);
    dialog.VertretungsplanInfosCheckBox->setChecked(true);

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
    TDruckenDialog::OnExecutePrintDialog = [&](QPrinter& APrinter, QWidget*) {
        APrinter.setOutputFormat(QPrinter::PdfFormat);
        APrinter.setOutputFileName(pdf);
        return true;
    };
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

} // namespace tfDruckenDialog_
