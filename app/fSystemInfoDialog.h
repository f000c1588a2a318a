#pragma once
// The system information dialog: the operating system and the versions,
// folders and files of the installation, with missing paths in brackets.
#include "controls/fAbstractDialog.h"

class QLabel;
class QPushButton;
class QTreeWidget;

class TSysteminfoDialog : public TAbstractDialog
{
    MARLET_FORM_CLASS(TSysteminfoDialog, TAbstractDialog)
public:
    explicit TSysteminfoDialog(QWidget* AOwner = nullptr);

    QLabel* OSLabel() const { return FOSLabel; }
    QTreeWidget* List() const { return FList; }
    QPushButton* OpenDirectoryButton() const { return FOpenDirectoryButton; }
    // Fills the label and the list (done on show).
    void Fill();
    // Opens the folder of the selected row.
    void OpenDirectory();

protected:
    void UpdateControls() override;
    void showEvent(QShowEvent* AEvent) override;

private:
    QLabel* FOSLabel;
    QTreeWidget* FList;
    QPushButton* FOpenDirectoryButton;
};

// Shows the system information dialog.
void ExecuteSysteminfoDialog();
