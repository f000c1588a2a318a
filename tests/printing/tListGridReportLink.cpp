// The list views' printout: the print commands of a list view print its
// visible columns and rows (read back from the PDF), the page setup and the
// design window keep the settings of that list, and without a list there
// is nothing to print.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QComboBox>
#include <QPrinter>
#include <QPushButton>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include "controls/MarletCommands.h"
#include "platform/Registry.h"
#include "printing/ReportDesignWindow.h"
#include "printing/ReportPreviewWindow.h"
#include "printing/uListGridReportLink.h"
#include "tests/printing/PrintingTestSupport.h"
#include "views/fTesmarListForm.h"

namespace tListGridReportLink_ {

// A list of three resources with the columns "Code", "Name" (umlauts, a
// line break), "Bemerkung" (hidden) and "Raum".
class TResourceList : public TTesmarListForm
{
    MARLET_FORM_CLASS(TResourceList, TTesmarListForm)
public:
    explicit TResourceList(QWidget* AOwner = nullptr) : TTesmarListForm(AOwner) {}
    QStandardItemModel Model;
    QTableView* Table = nullptr;

    QString ListTitle() const override { return QStringLiteral("Ressourcen in R101"); }
    void InitListView() override
    {
        setObjectName(QStringLiteral("RessourcenListe"));
        Model.setHorizontalHeaderLabels(
            {QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Bemerkung"), QStringLiteral("Raum")});
        const char* rows[][4] = {{"B-01", "Beamer Süd", "geheim", "R101"},
                                 {"L-07", "Laptopwagen\nGroß", "geheim", "R101"},
                                 {"K-12", "Kamera Öffentlich", "geheim", "R102"}};
        for (const auto& row : rows) {
            QList<QStandardItem*> items;
            for (const char* cell : row)
                items << new QStandardItem(QString::fromUtf8(cell));
            Model.appendRow(items);
        }
        Table = new QTableView(this);
        Table->setModel(&Model);
        Table->horizontalHeader()->setSectionHidden(2, true);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(Table);
        SetGrid(Table);
    }
};

struct ListGridReportLink : ::testing::Test
{
    QObject Owner;
    TCommandRegistry Commands{&Owner};
    QTemporaryDir Folder;
    QString Pdf;
    TResourceList* Form = nullptr;

    void SetUp() override
    {
        platform::SetRegistryFolder(platform::RegistryScope::CurrentUser, Folder.filePath(QStringLiteral("reg")));
        for (const char* name : TTesmarListForm::PrintCommands)
            Commands.Add(QString::fromLatin1(name), QString::fromLatin1(name));
        SetMainCommands(&Commands);
        Pdf = Folder.filePath(QStringLiteral("liste.pdf"));
        TListGridReportLink::OnExecutePrintDialog = [this](QPrinter& APrinter, QWidget*) {
            APrinter.setOutputFormat(QPrinter::PdfFormat);
            APrinter.setOutputFileName(Pdf);
            return true;
        };
        Form = TMarletForm::CreateForm<TResourceList>(nullptr);
    }
    void TearDown() override
    {
        delete Form;
        SetMainCommands(nullptr);
        TListGridReportLink::OnExecutePrintDialog = nullptr;
        platform::SetRegistryFolder(platform::RegistryScope::CurrentUser, QString());
    }
    QAction* Cmd(const char* AName) const { return Commands.Command(QString::fromLatin1(AName)); }
    // Runs ACommand while a timer hands the modal window of type T to AUser.
    template <class T>
    bool WithWindow(const char* ACommand, const std::function<void(T*)>& AUser)
    {
        bool seen = false;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (auto* window = dynamic_cast<T*>(QApplication::activeModalWidget()); window && !seen) {
                seen = true;
                AUser(window);
            }
        });
        timer.start(20);
        Cmd(ACommand)->trigger();
        timer.stop();
        return seen;
    }
};

} // namespace tListGridReportLink_

using tListGridReportLink_::ListGridReportLink;

TEST_F(ListGridReportLink, DruckenPrintsTheVisibleColumnsAndEveryRow)
{
    ASSERT_TRUE(Cmd("CalendarPrintCommand")->isEnabled());
    Cmd("CalendarPrintCommand")->trigger();
    printing_test::KeepPrint(Pdf);
    ASSERT_EQ(printing_test::PdfPageCount(Pdf), 1);
    const QString text = printing_test::PdfText(Pdf);
    for (const char* expected : {"Ressourcen in R101", "Code", "Name", "Raum", "B-01", "Beamer Süd", "R101", "L-07",
                                 "Laptopwagen", "Groß", "K-12", "Kamera Öffentlich", "R102"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    // The hidden column stays out; the page number stands in the footer.
    EXPECT_FALSE(text.contains(QStringLiteral("Bemerkung")));
    EXPECT_FALSE(text.contains(QStringLiteral("geheim")));
    EXPECT_TRUE(text.trimmed().endsWith(QLatin1Char('1'))) << text.toStdString();
    // Rows in the list's order.
    EXPECT_LT(text.indexOf(QStringLiteral("B-01")), text.indexOf(QStringLiteral("L-07")));
    EXPECT_LT(text.indexOf(QStringLiteral("L-07")), text.indexOf(QStringLiteral("K-12")));
}

// The page setup and the design window keep their choice for this list:
// the next printout is on landscape paper in the chosen font size.
TEST_F(ListGridReportLink, PageSetupAndDesignKeepTheSettingsOfTheList)
{
    // No printer is installed here: the page setup of our own.
    EXPECT_TRUE(WithWindow<QDialog>("CalendarPageSetupCommand", [](QDialog* ADialog) {
        auto* orientation = ADialog->findChild<QComboBox*>(QStringLiteral("OrientationComboBox"));
        EXPECT_NE(orientation, nullptr);
        if (orientation)
            orientation->setCurrentIndex(1);
        ADialog->accept();
    }));
    platform::Registry registry(platform::RegistryScope::CurrentUser, true);
    ASSERT_TRUE(registry.OpenKey(QStringLiteral("\\Software\\Korbel Systems\\Tesmar 6\\LinkSettings\\RessourcenListe"),
                                 false));
    EXPECT_TRUE(registry.ValueExists(QStringLiteral("Orientation")));

    TListGridReportLink link;
    link.LoadSettings(QStringLiteral("RessourcenListe"));
    link.SetContentFont({QStringLiteral("Arial"), 0, 14, 0});
    link.SaveSettings(QStringLiteral("RessourcenListe"));
    // The design window shows the table's font and, confirmed, keeps it.
    EXPECT_TRUE(WithWindow<platform::TReportLinkDesignWindow>(
        "CalendarReportCommand", [](platform::TReportLinkDesignWindow* AWindow) {
            auto* edit = AWindow->findChild<QLineEdit*>(QStringLiteral("SchriftEdit"));
            EXPECT_NE(edit, nullptr);
            if (edit) {
                EXPECT_TRUE(edit->text().startsWith(QStringLiteral("Arial, 14"))) << edit->text().toStdString();
            }
            AWindow->OKButton->click();
        }));

    Cmd("CalendarPrintCommand")->trigger();
    const QString info = printing_test::RunTool(QStringLiteral("pdfinfo"), {Pdf});
    // A4 landscape: 842 x 595 points.
    EXPECT_TRUE(info.contains(QStringLiteral("842 x 595"))) << info.toStdString();
    EXPECT_TRUE(printing_test::PdfText(Pdf).contains(QStringLiteral("Kamera Öffentlich")));
}

TEST_F(ListGridReportLink, VorschauShowsThePagesAndWithoutAListNothingPrints)
{
    int pages = 0;
    bool design = false;
    platform::TReportPreviewWindow::OnExecute = [&](platform::TReportPreviewWindow& AWindow) {
        pages = AWindow.PageCount();
        design = AWindow.DesignAction && AWindow.DesignAction->isVisible();
    };
    Cmd("CalendarPreviewCommand")->trigger();
    platform::TReportPreviewWindow::OnExecute = nullptr;
    EXPECT_EQ(pages, 1);
    // "Entwurf..." opens the list's design window.
    EXPECT_TRUE(design);
    Form->SetGrid(nullptr);
    EXPECT_FALSE(Cmd("CalendarPrintCommand")->isEnabled());
    EXPECT_FALSE(Cmd("CalendarPreviewCommand")->isEnabled());
    Cmd("CalendarPrintCommand")->trigger();
    EXPECT_FALSE(QFile::exists(Pdf));
    // Gone, the view takes its commands along.
    delete Form;
    Form = nullptr;
    EXPECT_FALSE(Cmd("CalendarPrintCommand")->isEnabled());
}
