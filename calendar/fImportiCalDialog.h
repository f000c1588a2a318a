#pragma once
// The dialog that asks for the iCalendar file to import and its encoding.
// It keeps the last file name in the settings storage.
#include "controls/fAbstractDialog.h"

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class TImportICALDialog : public TAbstractDialog
{
    MARLET_FORM_CLASS(TImportICALDialog, TAbstractDialog)
public:
    explicit TImportICALDialog(QWidget* AOwner = nullptr);

    QLineEdit* FileNameEdit() const { return FFileNameEdit; }
    QToolButton* FileNameButton() const { return FFileNameButton; }
    QComboBox* FiletypeComboBox() const { return FFiletypeComboBox; }
    QPushButton* OKButton() const { return FOKButton; }
    QPushButton* CancelButton() const { return FCancelButton; }

    // The folder the file dialog starts in: the installation's calendar
    // folder.
    QString InitialDir() const { return FInitialDir; }
    // Runs the file dialog and puts the chosen file into the edit. Tests put
    // a chooser of their own in place of the file dialog.
    void ChooseFile();
    std::function<QString(QWidget* AParent, const QString& ADir)> OnChooseFile;

protected:
    void LoadControls() override;
    void UpdateControls() override;

private:
    QLineEdit* FFileNameEdit;
    QToolButton* FFileNameButton;
    QComboBox* FFiletypeComboBox;
    QPushButton* FOKButton;
    QPushButton* FCancelButton;
    QString FInitialDir;
};

// Shows the dialog; on OK true with the file name and the file type text.
bool ExecuteImportICALDialog(QString& AFileName, QString& AFileType);
