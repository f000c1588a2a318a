#pragma once
// The print preview: the pages of one report link or of a composition of
// links over Qt's preview widget, with a tool bar of its own: print, page
// setup, the format's design window, PDF export, zoom, the page views and
// page navigation, close. Page setup and design change the link; the
// preview then lays the report out again.
#include <QDialog>

#include <functional>

class QAction;
class QLabel;
class QPrinter;
class QPrintPreviewWidget;
class QSpinBox;
class QToolBar;

namespace platform {

class TReportComposition;
class TReportLinkBase;

class TReportPreviewWindow : public QDialog
{
public:
    // Over one link, or over a composition (no page setup and no design:
    // each of its links keeps the page of its own format). Neither is owned.
    TReportPreviewWindow(TReportLinkBase& ALink, const QString& ACaption, QWidget* AParent = nullptr);
    TReportPreviewWindow(TReportComposition& AComposition, const QString& ACaption, QWidget* AParent = nullptr);
    ~TReportPreviewWindow() override;

    // The design step of "Entwurf...": edits the link's settings and
    // answers whether it changed them. Without one the command is hidden.
    void SetDesign(std::function<bool(QWidget*)> ADesign);

    // Shows the window modally (or hands it to OnExecute).
    void Execute();

    QToolBar* ToolBar = nullptr;
    QToolBar* ViewBar = nullptr;
    QAction* PrintAction = nullptr;
    QAction* PageSetupAction = nullptr;
    QAction* DesignAction = nullptr;
    QAction* ExportPdfAction = nullptr;
    QAction* ZoomInAction = nullptr;
    QAction* ZoomOutAction = nullptr;
    QAction* ZoomFullAction = nullptr;
    QAction* FitWidthAction = nullptr;
    QAction* FitPageAction = nullptr;
    QAction* SinglePageAction = nullptr;
    QAction* FacingPagesAction = nullptr;
    QAction* AllPagesAction = nullptr;
    QAction* FirstPageAction = nullptr;
    QAction* PreviousPageAction = nullptr;
    QAction* NextPageAction = nullptr;
    QAction* LastPageAction = nullptr;
    QAction* CloseAction = nullptr;
    QSpinBox* PageEdit = nullptr;
    QLabel* PageCountLabel = nullptr;
    QPrintPreviewWidget* Preview = nullptr;

    // The pages shown and the page in view (from 1).
    int PageCount() const;
    int CurrentPage() const;

    // Stand-ins for the modal windows (tests): the print dialog (answering
    // whether to print), the choice of the PDF file (empty: cancelled), and
    // the run of the window itself.
    static std::function<bool(QPrinter&, QWidget*)> OnExecutePrintDialog;
    static std::function<QString(QWidget*)> OnChooseExportFile;
    static std::function<void(TReportPreviewWindow&)> OnExecute;

private:
    void Build(const QString& ACaption);
    void Paint(QPrinter* APrinter);
    // Lays the report out again and repaints the pages.
    void Relayout();
    void UpdateControls();
    void GoToPage(int APage);
    void DoPrint();
    void DoPageSetup();
    void DoDesign();
    void DoExportPdf();

    TReportLinkBase* FLink = nullptr;
    TReportComposition* FComposition = nullptr;
    std::function<bool(QWidget*)> FDesign;
    QPrinter* FPrinter = nullptr;
};

} // namespace platform
