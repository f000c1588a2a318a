#pragma once
// The print dialog: the kind of printout, a print format of that kind, the
// plan objects, the range and the remark; prints to a printer or a PDF file
// (Qt's print dialog) or shows the preview.
#include <QDialog>

#include <functional>
#include <memory>

#include "foundation/MarletDataObjects.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPrinter;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class TMarletDxReportLink;
class TMarletDxReportLinkSelection;
class TZETDruckformat;
class TZETTeamsliste;
namespace platform {
class TReportComposition;
}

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
    QPushButton* VorherigerTagButton = nullptr;
    QPushButton* NaechsterTagButton = nullptr;
    QCheckBox* HeuteCheckBox = nullptr;
    QCheckBox* GeaendertAbCheckBox = nullptr;
    QDateEdit* GeaendertAbEdit = nullptr;
    QCheckBox* TeamCheckBox = nullptr;
    QComboBox* TeamCombobox = nullptr;
    QComboBox* StufenComboBox = nullptr;
    QWidget* StufenPanel = nullptr;
    QWidget* FilterPanel = nullptr;
    QCheckBox* VertretungsplanInfosCheckBox = nullptr;
    QPlainTextEdit* BemerkungMemo = nullptr;
    QLineEdit* AuswahlfilterEdit = nullptr;
    QPushButton* AuswahlfilterButton = nullptr;
    QTreeWidget* AuswahlListView = nullptr;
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
    static std::function<void(platform::TReportComposition&, QWidget*)> OnPreviewComposition;

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void TakeBack(TZETDruckformat* AFormat, TMarletDxReportLink& ALink);
    // Moves the format's settings and the dialog's choices into its link.
    void PrepareFormatLink(TZETDruckformat* AFormat, TMarletDxReportLink* ALink);
    // The teams checked while the team filter is on (empty otherwise).
    const TZETTeamsliste* CheckedTeams();
    // The grade chosen for students and courses, 0 when none.
    int32_t Stufe() const;
    // The settings kept between runs, under "PrintDialog6" and "Teams".
    // Returns the stored format index, applied once the formats are there.
    int LoadSettings();
    void SaveSettings();
    // Prints or previews the selected collective format over the chosen group.
    bool DoSammeldruck(bool APreview);
    int FUpdating = 0;
    TMarletDataPtr<TZETTeamsliste> FTeams;
};

// Shows the print dialog modally; true when it was closed after printing.
bool ExecuteDruckenDialog(QWidget* AParent = nullptr);
