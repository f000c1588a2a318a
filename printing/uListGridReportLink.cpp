/*
 * Prints a list view as a report table, with page settings and a table font kept per list in the
 * registry. InstallListPrinting puts four callbacks into the static printing hooks of
 * TTesmarListForm. Each callback builds its own link through LgMakeLink, which takes grid and
 * title from the form and loads the stored settings over the defaults. AddReportObjects collects
 * the grid's captions and rows and turns them into plates. Page setup and design change that link
 * in memory; only SaveSettings carries the changes over to the next callback, because the link
 * ends with the one that made it.
 */
#include "printing/uListGridReportLink.h"

#include "platform/Registry.h"
#include "printing/MarletDxReportTable.h"
#include "printing/ReportDesignWindow.h"
#include "printing/ReportPreviewWindow.h"
#include "views/fTesmarListForm.h"
#include "views/mExport.h"

#include <QAbstractItemView>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

namespace uListGridReportLink_ {

// The list's name is appended directly, so the closing backslash must stay: the name "X" opens the
// key "...\LinkSettings\X". Without it the name would run into the last key name.
const QString LgSettingsKey = QStringLiteral("\\Software\\Korbel Systems\\Tesmar 6\\LinkSettings\\");

platform::TFont LgFont(const char* AName, int ASize)
{
    platform::TFont font;
    font.Name = QString::fromLatin1(AName);
    font.Size = ASize;
    return font;
}

// Plate text uses bare line feeds: "a\r\nb" becomes "a\nb", while a lone carriage return stays. An
// invalid variant gives an empty string.
QString LgCellText(const QVariant& AValue)
{
    return AValue.toString().replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The design window of a list: the table's font beside the page setup and
// the page titles of every design window.
class TListDesignWindow : public platform::TReportLinkDesignWindow
{
public:
    // ALink must outlive the window, which keeps a plain pointer to it. The font edit gets no font
    // here; LoadControls fills it from the link.
    TListDesignWindow(TListGridReportLink* ALink, QWidget* AParent)
        : TReportLinkDesignWindow(ALink, AParent), FListLink(ALink)
    {
        setWindowTitle(QStringLiteral("Druckformat"));
        QWidget* page = AddPage(QStringLiteral("Tabelle"));
        auto* form = new QFormLayout(page);
        auto* row = new QHBoxLayout();
        FFontEdit = new platform::TReportFontEdit(page);
        FFontEdit->setObjectName(QStringLiteral("SchriftEdit"));
        auto* button = new QPushButton(QStringLiteral("Schrift..."), page);
        row->addWidget(FFontEdit, 1);
        row->addWidget(button);
        form->addRow(QStringLiteral("Schrift der Tabelle:"), row);
        // The font dialog works on a copy. When it is confirmed, the font goes into the link at
        // once, not when the design window closes; a cancelled dialog leaves link and edit as they
        // were.
        connect(button, &QPushButton::clicked, this, [this] {
            platform::TFont font = FListLink->ContentFont();
            if (platform::ExecuteReportFontDialog(font, this)) {
                FListLink->SetContentFont(font);
                FFontEdit->SetReportFont(font);
                SetModified(true);
            }
        });
    }

protected:
    void LoadControls() override { FFontEdit->SetReportFont(FListLink->ContentFont()); }

private:
    TListGridReportLink* FListLink;
    platform::TReportFontEdit* FFontEdit = nullptr;
};

// The link of a list with its title, grid and stored settings.
std::unique_ptr<TListGridReportLink> LgMakeLink(TTesmarListForm& AForm)
{
    // The constructor has set the defaults already, so LoadSettings goes on top of them and a list
    // without a stored key prints with the defaults.
    auto link = std::make_unique<TListGridReportLink>(AForm.Grid());
    link->SetTitle(AForm.ListTitle());
    link->SetCaption(AForm.ListTitle());
    link->LoadSettings(AForm.PrintSettingsName());
    return link;
}

} // namespace uListGridReportLink_

// Empty unless someone assigns it; the Print callback then shows a QPrintDialog.
std::function<bool(QPrinter&, QWidget*)> TListGridReportLink::OnExecutePrintDialog;

TListGridReportLink::TListGridReportLink(const QAbstractItemView* AGrid) : FGrid(AGrid)
{
    SetDefaults();
}

void TListGridReportLink::SetDefaults()
{
    using namespace uListGridReportLink_;
    platform::TReportPrinterPage& page = RealPrinterPage();
    // Assigning a fresh page drops titles, margins and paper left from earlier settings. Paper
    // size and orientation are not set below, so they are those of a new TReportPrinterPage.
    page = platform::TReportPrinterPage();
    page.GrayShading = true;
    page.PageHeader.Font = LgFont("Tahoma", 8);
    page.PageFooter.Font = LgFont("Tahoma", 8);
    page.PageFooter.RightTitle = QStringList{QStringLiteral("[Seite]")};
    FContentFont = LgFont("Arial", 8);
}

void TListGridReportLink::LoadSettings(const QString& AName)
{
    using namespace uListGridReportLink_;
    platform::Registry registry(platform::RegistryScope::CurrentUser, true);
    if (!registry.OpenKey(LgSettingsKey + AName, false))
        return;
    platform::TReportPrinterPage& page = RealPrinterPage();
    // A missing value keeps what the link holds now, so a key with only some of the values still
    // loads, and a later call does not go back to the defaults by itself.
    auto integer = [&registry](const char* AValue, int ADefault) {
        return registry.ReadInteger(QString::fromLatin1(AValue)).value_or(ADefault);
    };
    page.DMPaper = integer("DMPaper", page.DMPaper);
    page.PageSize = QSize(integer("PaperWidth", page.PageSize.width()), integer("PaperHeight", page.PageSize.height()));
    const int orientation = integer("Orientation", int(page.Orientation));
    // The range is tested before the cast, so a number outside the enumeration leaves the current
    // orientation in place.
    if (orientation >= 0 && orientation <= int(TdxPrinterOrientation::poAuto))
        page.Orientation = TdxPrinterOrientation(orientation);
    page.Margins.Left = integer("MarginLeft", page.Margins.Left);
    page.Margins.Top = integer("MarginTop", page.Margins.Top);
    page.Margins.Right = integer("MarginRight", page.Margins.Right);
    page.Margins.Bottom = integer("MarginBottom", page.Margins.Bottom);
    // Only a missing value falls back to the default. A stored empty text is split like others, so
    // a footer the user cleared does not get its page number back.
    auto lines = [&registry](const char* AValue, const QStringList& ADefault) {
        const std::optional<QString> text = registry.ReadString(QString::fromLatin1(AValue));
        return text ? MarletDxSplitLines(*text) : ADefault;
    };
    page.PageHeader.LeftTitle = lines("HeaderLeft", page.PageHeader.LeftTitle);
    page.PageHeader.CenterTitle = lines("HeaderCenter", page.PageHeader.CenterTitle);
    page.PageHeader.RightTitle = lines("HeaderRight", page.PageHeader.RightTitle);
    page.PageFooter.LeftTitle = lines("FooterLeft", page.PageFooter.LeftTitle);
    page.PageFooter.CenterTitle = lines("FooterCenter", page.PageFooter.CenterTitle);
    page.PageFooter.RightTitle = lines("FooterRight", page.PageFooter.RightTitle);
    if (const std::optional<QString> name = registry.ReadString(QStringLiteral("FontName")); name && !name->isEmpty())
        FContentFont.Name = *name;
    const int size = integer("FontSize", FContentFont.Size);
    // A damaged value gives no font of no size.
    if (size >= 4 && size <= 72)
        FContentFont.Size = size;
    // The mask keeps the four low style bits: a stored 0x13 becomes 0x03.
    FContentFont.Style = uint8_t(integer("FontStyle", FContentFont.Style) & 0x0F);
}

void TListGridReportLink::SaveSettings(const QString& AName) const
{
    using namespace uListGridReportLink_;
    platform::Registry registry(platform::RegistryScope::CurrentUser);
    if (!registry.OpenKey(LgSettingsKey + AName, true))
        return;
    const platform::TReportPrinterPage& page = RealPrinterPage();
    // The value names here and in LoadSettings must match exactly. A name changed on one side only
    // raises no error; the setting just falls back to its default on the next load.
    registry.WriteInteger(QStringLiteral("DMPaper"), page.DMPaper);
    registry.WriteInteger(QStringLiteral("PaperWidth"), page.PageSize.width());
    registry.WriteInteger(QStringLiteral("PaperHeight"), page.PageSize.height());
    registry.WriteInteger(QStringLiteral("Orientation"), int(page.Orientation));
    registry.WriteInteger(QStringLiteral("MarginLeft"), page.Margins.Left);
    registry.WriteInteger(QStringLiteral("MarginTop"), page.Margins.Top);
    registry.WriteInteger(QStringLiteral("MarginRight"), page.Margins.Right);
    registry.WriteInteger(QStringLiteral("MarginBottom"), page.Margins.Bottom);
    registry.WriteString(QStringLiteral("HeaderLeft"), MarletDxJoinLines(page.PageHeader.LeftTitle));
    registry.WriteString(QStringLiteral("HeaderCenter"), MarletDxJoinLines(page.PageHeader.CenterTitle));
    registry.WriteString(QStringLiteral("HeaderRight"), MarletDxJoinLines(page.PageHeader.RightTitle));
    registry.WriteString(QStringLiteral("FooterLeft"), MarletDxJoinLines(page.PageFooter.LeftTitle));
    registry.WriteString(QStringLiteral("FooterCenter"), MarletDxJoinLines(page.PageFooter.CenterTitle));
    registry.WriteString(QStringLiteral("FooterRight"), MarletDxJoinLines(page.PageFooter.RightTitle));
    registry.WriteString(QStringLiteral("FontName"), FContentFont.Name);
    registry.WriteInteger(QStringLiteral("FontSize"), FContentFont.Size);
    registry.WriteInteger(QStringLiteral("FontStyle"), FContentFont.Style);
    registry.Flush();
}

void TListGridReportLink::AddReportObjects()
{
    using namespace uListGridReportLink_;
    if (!FGrid)
        return;
    const TExportTable list = TExportModule::Collect(FGrid, false);
    // Leaving before AddTable keeps an empty table out of the report.
    if (list.Captions.isEmpty())
        return;
    TMarletDxReportTable* table = AddTable();
    if (!FTitle.isEmpty()) {
        platform::TFont titleFont = FContentFont;
        // The title follows the table font in name but is four sizes larger, so 8 gives 12, and
        // drops its styles.
        titleFont.Size = FContentFont.Size + 4;
        titleFont.Style = 0;
        table->Title()->SetText(FTitle);
        table->Title()->SetFont(titleFont);
    }
    TMarletDxReportTableColHeader* header = table->AddColHeader();
    platform::TFont headingFont = FContentFont;
    // Setting the lowest style bit keeps the styles the user chose: 2 becomes 3, and 1 stays 1.
    headingFont.Style = uint8_t(headingFont.Style | 1);
    for (const QString& caption : list.Captions) {
        TMarletDxReportTableColHeaderPlate* plate = header->AddPlate();
        plate->SetFont(headingFont);
        plate->SetColor(RealPrinterPage().GrayShading ? TColor(0xE0E0E0) : clWhite);
        plate->SetText(caption);
    }
    TMarletDxReportTableCells* cells = table->Cells();
    cells->SetColCount(int(list.Captions.size()));
    cells->SetRowCount(int(list.Rows.size()));
    // The captions set the width. With three captions, a row of five cells prints its first three,
    // and a row of two leaves the third column without a plate.
    for (size_t r = 0; r < list.Rows.size(); ++r)
        for (size_t c = 0; c < list.Rows[r].size() && c < size_t(list.Captions.size()); ++c) {
            TMarletDxReportTablePlate* plate = cells->AddPlate(int(c), int(r));
            plate->SetFont(FContentFont);
            plate->SetText(LgCellText(list.Rows[r][c]));
        }
}

void InstallListPrinting()
{
    using namespace uListGridReportLink_;
    TTesmarListForm::TListPrinting& printing = TTesmarListForm::Printing();
    printing.Print = [](TTesmarListForm& AForm) {
        auto link = LgMakeLink(AForm);
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(link->Title());
        // The layout is set before the dialog opens, so the dialog starts from the list's stored
        // page. What the user changes there stays in the printer object and is not saved.
        printer.setPageLayout(link->PageLayoutForDevice());
        const bool go = TListGridReportLink::OnExecutePrintDialog
                            ? TListGridReportLink::OnExecutePrintDialog(printer, &AForm)
                            : QPrintDialog(&printer, &AForm).exec() == QDialog::Accepted;
        if (go)
            link->Print(printer);
    };
    // The preview's page setup and design change the list's printout as the
    // commands do, and are kept for it likewise.
    printing.Preview = [](TTesmarListForm& AForm) {
        auto link = LgMakeLink(AForm);
        // The report is built before the preview window receives the link.
        link->BeforePrint();
        link->RebuildReport();
        platform::TReportPreviewWindow window(*link, link->Title(), &AForm);
        // Capturing the link by reference works because the window is declared after it and is
        // therefore destroyed first. Returning false tells the window that the design was not
        // accepted, and nothing is stored.
        window.SetDesign([&link, &AForm](QWidget* AParent) {
            TListDesignWindow design(link.get(), AParent);
            if (!design.Execute())
                return false;
            link->SaveSettings(AForm.PrintSettingsName());
            return true;
        });
        window.Execute();
    };
    printing.PageSetup = [](TTesmarListForm& AForm) {
        auto link = LgMakeLink(AForm);
        if (platform::ExecutePageSetupDialog(*link, &AForm))
            link->SaveSettings(AForm.PrintSettingsName());
    };
    printing.Design = [](TTesmarListForm& AForm) {
        auto link = LgMakeLink(AForm);
        TListDesignWindow window(link.get(), &AForm);
        if (window.Execute())
            link->SaveSettings(AForm.PrintSettingsName());
    };
}

void UninstallListPrinting()
{
    // Replaces the whole set with a default-constructed one, so callbacks that others put there go
    // as well.
    TTesmarListForm::Printing() = TTesmarListForm::TListPrinting();
}
