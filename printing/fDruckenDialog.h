#pragma once
// The print dialog: the kind of printout, a print format of that kind, the
// plan objects, the range and the remark; prints to a printer or a PDF file
// (Qt's print dialog) or shows the preview.
#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPrinter;
class QPushButton;
class QSpinBox;
class TMarletDxReportLink;
class TMarletDxReportLinkSelection;
class TZETDruckformat;

class TDruckenDialog : public QDialog
{
public:
    explicit TDruckenDialog(QWidget* AParent = nullptr);
    ~TDruckenDialog() override;

    QComboBox* AuswahlComboBox = nullptr;
    QComboBox* DruckformatComboBox = nullptr;
    QPushButton* DruckformateButton = nullptr;
    QPushButton* SelDruckformatButton = nullptr;
    QComboBox* ZeitraumComboBox = nullptr;
    QDateEdit* ZeitraumAbEdit = nullptr;
    QDateEdit* ZeitraumBisEdit = nullptr;
    QSpinBox* WorkDaysEdit = nullptr;
    QPushButton* HeuteButton = nullptr;
    QPushButton* MorgenButton = nullptr;
    QCheckBox* VertretungsplanInfosCheckBox = nullptr;
    QPlainTextEdit* BemerkungMemo = nullptr;
    QLineEdit* AuswahlfilterEdit = nullptr;
    QPushButton* AuswahlfilterButton = nullptr;
    QListWidget* AuswahlListView = nullptr;
    QPushButton* AlleMarkierenButton = nullptr;
    QPushButton* AlleDemarkierenButton = nullptr;
    QPushButton* PrintButton = nullptr;
    QPushButton* PreviewButton = nullptr;
    QPushButton* CancelButton = nullptr;

    // The format selected, null when none.
    TZETDruckformat* Druckformat() const;
    void RefillFormats();
    void RefillObjects();
    void UpdateControls();
    // The link of the selected format over the selected objects, prepared
    // as the dialog's choices say; ASelection receives the selection the
    // link prints. Null when the format's printout has no link.
    std::unique_ptr<TMarletDxReportLink> PrepareLink(std::unique_ptr<TMarletDxReportLinkSelection>& ASelection);
    // Print (Qt's print dialog chooses printer or PDF file) and preview;
    // an error of the printout is shown and printing stops before any page.
    bool DoPrint();
    void DoPreview();

    // Stand-ins for the modal windows (tests): the print dialog, answering
    // whether to print, and the preview of a link.
    static std::function<bool(QPrinter&, QWidget*)> OnExecutePrintDialog;
    static std::function<void(TMarletDxReportLink&, QWidget*)> OnPreview;

private:
    void TakeBack(TZETDruckformat* AFormat, TMarletDxReportLink& ALink);
    int FUpdating = 0;
};

// Shows the print dialog modally; true when it was closed after printing.
bool ExecuteDruckenDialog(QWidget* AParent = nullptr);
