// The print preview window over Qt's preview widget.
#include "printing/ReportPreviewWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QFileDialog>
#include <QGraphicsView>
#include <QLabel>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

#include "foundation/MarletExceptions.h"
#include "foundation/MarletMsgBox.h"
#include "printing/ReportLayer.h"

namespace platform {

// Shows a report link or a composition in Qt's preview widget, with commands to print, export, set
// up the page and edit the format. The constructor decides which of FLink and FComposition is in
// use, and the methods branch on it. The widget asks for its pages through Paint, which uses the
// same RenderPages as printing. Page setup and design change the link and lead to Relayout, which
// rebuilds it and refreshes the preview. UpdateControls then brings the page field and buttons in
// line with the widget, which alone holds the current page.
std::function<bool(QPrinter&, QWidget*)> TReportPreviewWindow::OnExecutePrintDialog;
// When set, this handler replaces the file dialog of the PDF export. An empty result counts as
// cancelled.
std::function<QString(QWidget*)> TReportPreviewWindow::OnChooseExportFile;
// When set, it gets the window in place of the modal exec, so the window can be driven without a
// user.
std::function<void(TReportPreviewWindow&)> TReportPreviewWindow::OnExecute;

// Only the address of the link is kept, so the link must outlive the window. The same holds for
// the composition below.
TReportPreviewWindow::TReportPreviewWindow(TReportLinkBase& ALink, const QString& ACaption, QWidget* AParent)
    : QDialog(AParent)
    , FLink(&ALink)
{
    Build(ACaption);
}

TReportPreviewWindow::TReportPreviewWindow(TReportComposition& AComposition, const QString& ACaption,
                                           QWidget* AParent)
    : QDialog(AParent)
    , FComposition(&AComposition)
{
    Build(ACaption);
}

TReportPreviewWindow::~TReportPreviewWindow()
{
    // The preview widget uses the printer without owning it, so the window has to delete it.
    delete FPrinter;
}

// Creates the printer, the widget on it, then the bars' contents. The first updatePreview stands
// near the end on purpose: it triggers previewChanged, whose handler reaches PageEdit and the
// actions, and these must exist by then.
void TReportPreviewWindow::Build(const QString& ACaption)
{
    setWindowTitle(ACaption.isEmpty() ? QStringLiteral("Druckvorschau") : ACaption);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    FPrinter = new QPrinter(QPrinter::HighResolution);
    FPrinter->setFullPage(true);
    // Set before the first painting, because a single link's RenderPages relies on the layout the
    // device already has for page one.
    if (FLink)
        FPrinter->setPageLayout(FLink->PageLayoutForDevice());
    else if (FComposition && !FComposition->Links().empty())
        FPrinter->setPageLayout(FComposition->Links().front()->PageLayoutForDevice());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Two rows: the commands, then zoom, page views and pages.
    ToolBar = new QToolBar(this);
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    layout->addWidget(ToolBar);
    ViewBar = new QToolBar(this);
    ViewBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    layout->addWidget(ViewBar);
    QToolBar* bar = ToolBar;
    Preview = new QPrintPreviewWidget(FPrinter, this);
    layout->addWidget(Preview, 1);
    connect(Preview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* APrinter) { Paint(APrinter); });
    connect(Preview, &QPrintPreviewWidget::previewChanged, this, [this] { UpdateControls(); });
    // The page in view changes as the pages scroll.
    if (auto* view = Preview->findChild<QGraphicsView*>()) {
        connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { UpdateControls(); });
        connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { UpdateControls(); });
    }

    // Takes bar by reference: assigning another tool bar to it sends the actions added afterwards
    // there. SP_CustomBase stands for an action without an icon.
    auto add = [this, &bar](const QString& AText, QStyle::StandardPixmap AIcon, const QString& AHint, auto ASlot) {
        QAction* action = bar->addAction(AIcon == QStyle::SP_CustomBase ? QIcon() : style()->standardIcon(AIcon),
                                             AText);
        action->setToolTip(AHint);
        connect(action, &QAction::triggered, this, ASlot);
        return action;
    };
    const auto none = QStyle::SP_CustomBase;
    PrintAction = add(QStringLiteral("Drucken..."), none, QStringLiteral("Auf einem Drucker oder in eine Datei drucken"),
                      [this] { DoPrint(); });
    PrintAction->setShortcut(QKeySequence::Print);
    PageSetupAction = add(QStringLiteral("Seite einrichten..."), none,
                          QStringLiteral("Papier, Ausrichtung und Ränder"), [this] { DoPageSetup(); });
    DesignAction = add(QStringLiteral("Entwurf..."), none, QStringLiteral("Das Druckformat bearbeiten"),
                       [this] { DoDesign(); });
    ExportPdfAction = add(QStringLiteral("Als PDF exportieren..."), QStyle::SP_DialogSaveButton,
                          QStringLiteral("Die Seiten als PDF-Datei speichern"), [this] { DoExportPdf(); });
    bar = ViewBar;
    ZoomOutAction = add(QStringLiteral("Verkleinern"), none, QStringLiteral("Verkleinern"),
                        [this] { Preview->zoomOut(); });
    ZoomOutAction->setShortcut(QKeySequence::ZoomOut);
    ZoomInAction = add(QStringLiteral("Vergrößern"), none, QStringLiteral("Vergrößern"), [this] { Preview->zoomIn(); });
    ZoomInAction->setShortcut(QKeySequence::ZoomIn);
    ZoomFullAction = add(QStringLiteral("100 %"), none, QStringLiteral("Originalgröße"), [this] {
        // Leaves the fitting modes first, so that the fixed factor is not replaced by a fit when
        // the window is resized.
        Preview->setZoomMode(QPrintPreviewWidget::CustomZoom);
        Preview->setZoomFactor(1.0);
    });
    FitWidthAction = add(QStringLiteral("Seitenbreite"), none, QStringLiteral("Auf Seitenbreite zoomen"),
                         [this] { Preview->fitToWidth(); });
    FitPageAction = add(QStringLiteral("Ganze Seite"), none, QStringLiteral("Die ganze Seite zeigen"),
                        [this] { Preview->fitInView(); });
    ViewBar->addSeparator();
    SinglePageAction = add(QStringLiteral("Eine Seite"), none, QStringLiteral("Eine Seite zeigen"),
                           [this] { Preview->setSinglePageViewMode(); });
    FacingPagesAction = add(QStringLiteral("Zwei Seiten"), none, QStringLiteral("Zwei Seiten nebeneinander"),
                            [this] { Preview->setFacingPagesViewMode(); });
    AllPagesAction = add(QStringLiteral("Alle Seiten"), none, QStringLiteral("Alle Seiten zeigen"),
                         [this] { Preview->setAllPagesViewMode(); });
    // The page view in use stands pressed.
    auto* views = new QActionGroup(this);
    for (QAction* view : {SinglePageAction, FacingPagesAction, AllPagesAction}) {
        view->setCheckable(true);
        views->addAction(view);
    }
    // Matches the mode in which the preview widget starts.
    SinglePageAction->setChecked(true);
    ViewBar->addSeparator();
    FirstPageAction = add(QString(), QStyle::SP_MediaSkipBackward, QStringLiteral("Erste Seite"),
                          [this] { GoToPage(1); });
    // May ask for page 0 or, further down, for one past the end; GoToPage limits the number.
    PreviousPageAction = add(QString(), QStyle::SP_MediaSeekBackward, QStringLiteral("Vorherige Seite"),
                             [this] { GoToPage(CurrentPage() - 1); });
    PageEdit = new QSpinBox(ViewBar);
    PageEdit->setMinimum(1);
    PageEdit->setToolTip(QStringLiteral("Seite"));
    ViewBar->addWidget(PageEdit);
    // Acts on input by the user. UpdateControls blocks the field's signals while setting it, and a
    // value equal to the current page needs no jump.
    connect(PageEdit, &QSpinBox::valueChanged, this, [this](int AValue) {
        if (AValue != CurrentPage())
            GoToPage(AValue);
    });
    PageCountLabel = new QLabel(ViewBar);
    ViewBar->addWidget(PageCountLabel);
    NextPageAction = add(QString(), QStyle::SP_MediaSeekForward, QStringLiteral("Nächste Seite"),
                         [this] { GoToPage(CurrentPage() + 1); });
    LastPageAction = add(QString(), QStyle::SP_MediaSkipForward, QStringLiteral("Letzte Seite"),
                         [this] { GoToPage(PageCount()); });
    bar = ToolBar;
    ToolBar->addSeparator();
    CloseAction = add(QStringLiteral("Schließen"), QStyle::SP_DialogCloseButton,
                      QStringLiteral("Die Vorschau schließen"), [this] { accept(); });

    // Page setup and design act on one link's format; a composition
    // prints each link with the page of its own format.
    PageSetupAction->setVisible(FLink != nullptr);
    // Stays hidden until SetDesign supplies a function to call.
    DesignAction->setVisible(false);
    resize(1000, 760);
    Preview->updatePreview();
    Preview->fitInView();
    UpdateControls();
}

// ADesign opens the format editor and returns true if the report has to be laid out again. An
// empty function hides the command, as does a window over a composition.
void TReportPreviewWindow::SetDesign(std::function<bool(QWidget*)> ADesign)
{
    FDesign = std::move(ADesign);
    DesignAction->setVisible(FLink && FDesign);
}

void TReportPreviewWindow::Execute()
{
    if (OnExecute)
        OnExecute(*this);
    else
        exec();
}

// Limits the page to the existing ones: with 5 pages, 6 becomes 5 and 0 becomes 1. The upper bound
// is at least 1, since std::clamp needs a range that is not reversed even when there are no pages.
void TReportPreviewWindow::GoToPage(int APage)
{
    Preview->setCurrentPage(std::clamp(APage, 1, std::max(1, PageCount())));
    UpdateControls();
}

int TReportPreviewWindow::PageCount() const
{
    return Preview->pageCount();
}

int TReportPreviewWindow::CurrentPage() const
{
    return Preview->currentPage();
}

void TReportPreviewWindow::Paint(QPrinter* APrinter)
{
    APrinter->setFullPage(true);
    // An error while painting cannot leave the preview's paint request; it
    // is shown and the pages painted so far stay.
    try {
        // Calls RenderPages and not Print, which would run BeforePrint and a full rebuild for each
        // refresh of the preview.
        if (FLink)
            FLink->RenderPages(*APrinter);
        else if (FComposition)
            FComposition->RenderPages(*APrinter);
    } catch (const EMarletException& AError) {
        ShowErrorMessage(AError.Message());
    }
}

// Repeats preparation, build and page layout after the link's format has changed. The preview is
// refreshed even after an error, so that the window shows the state the link is now in.
void TReportPreviewWindow::Relayout()
{
    try {
        if (FLink) {
            FLink->BeforePrint();
            FLink->RebuildReport();
            // The first page takes its paper from the printer, so without this line a new size or
            // orientation would only show from page two on.
            FPrinter->setPageLayout(FLink->PageLayoutForDevice());
        }
    } catch (const EMarletException& AError) {
        ShowErrorMessage(AError.Message());
    }
    Preview->updatePreview();
    UpdateControls();
}

// Reads count and position from the preview widget and never moves it, so it can be called from
// any of the widget's signals.
void TReportPreviewWindow::UpdateControls()
{
    const int count = PageCount();
    const int current = CurrentPage();
    {
        // Lowering the maximum can change the field's value. Unblocked, that would call GoToPage
        // and, through it, this method again.
        const QSignalBlocker block(PageEdit);
        PageEdit->setMaximum(std::max(1, count));
        // The field starts at 1, so a current page of 0, as with an empty preview, is shown as 1
        // while the label gives the true count.
        PageEdit->setValue(std::max(1, current));
    }
    PageEdit->setEnabled(count > 1);
    PageCountLabel->setText(QStringLiteral(" von %1 ").arg(count));
    FirstPageAction->setEnabled(current > 1);
    PreviousPageAction->setEnabled(current > 1);
    NextPageAction->setEnabled(current < count);
    LastPageAction->setEnabled(current < count);
    PrintAction->setEnabled(count > 0);
    ExportPdfAction->setEnabled(count > 0);
}

void TReportPreviewWindow::DoPrint()
{
    // A printer of its own keeps the choices made in the print dialog away from FPrinter and so
    // from the preview.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(windowTitle());
    if (FLink)
        printer.setPageLayout(FLink->PageLayoutForDevice());
    // The handler, if set, takes the place of the dialog and may adjust the printer in the same
    // way; false means cancelled.
    const bool go = OnExecutePrintDialog ? OnExecutePrintDialog(printer, this)
                                         : QPrintDialog(&printer, this).exec() == QDialog::Accepted;
    if (!go)
        return;
    try {
        if (FLink)
            FLink->Print(printer);
        else
            FComposition->Print(printer);
    } catch (const EMarletException& AError) {
        ShowErrorMessage(AError.Message());
    }
}

// A cancelled dialog returns false and saves the rebuild.
void TReportPreviewWindow::DoPageSetup()
{
    if (FLink && ExecutePageSetupDialog(*FLink, this))
        Relayout();
}

void TReportPreviewWindow::DoDesign()
{
    if (FLink && FDesign && FDesign(this))
        Relayout();
}

void TReportPreviewWindow::DoExportPdf()
{
    // A slash in the title would be read as a folder, so the suggested name replaces it: \"Plan
    // 3/4\" becomes \"Plan 3_4.pdf\". The title is copied first because replace changes the string
    // in place.
    QString file = OnChooseExportFile
                       ? OnChooseExportFile(this)
                       : QFileDialog::getSaveFileName(this, QStringLiteral("Als PDF exportieren"),
                                                      QString(windowTitle()).replace(QLatin1Char('/'), QLatin1Char('_'))
                                                          + QStringLiteral(".pdf"),
                                                      QStringLiteral("PDF-Dateien (*.pdf)"));
    if (file.isEmpty())
        return;
    // The comparison ignores case, so \"Plan.PDF\" stays as it is, while \"Plan.old\" becomes
    // \"Plan.old.pdf\".
    if (!file.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        file += QStringLiteral(".pdf");
    // The export builds the report anew and writes through its own PDF writer, leaving the
    // preview's printer alone. A file that cannot be written arrives here as an exception and is
    // shown, and the window stays open.
    try {
        if (FLink)
            FLink->ExportToPDF(file);
        else
            FComposition->ExportToPDF(file);
    } catch (const EMarletException& AError) {
        ShowErrorMessage(AError.Message());
    }
}

} // namespace platform
