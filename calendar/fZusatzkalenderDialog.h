#pragma once
// The dialog that creates an additional calendar or edits its title and
// file address.
#include "controls/fAbstractDialog.h"

#include <functional>

class QLineEdit;
class QPushButton;
class QToolButton;
class TZETDetailkalender;

class TZusatzkalenderDialog : public TAbstractDialog
{
    MARLET_FORM_CLASS(TZusatzkalenderDialog, TAbstractDialog)
public:
    explicit TZusatzkalenderDialog(QWidget* AOwner = nullptr);

    // The calendar edited; nullptr for a new one.
    TZETDetailkalender* Kalender() const { return FKalender; }
    void SetKalender(TZETDetailkalender* Value) { FKalender = Value; }

    QLineEdit* edttitel() const { return FTitel; }
    QLineEdit* edtAdresse() const { return FAdresse; }
    QToolButton* AdresseButton() const { return FAdresseButton; }
    QPushButton* OKButton() const { return FOKButton; }
    QPushButton* CancelButton() const { return FCancelButton; }

    // Runs the save dialog and puts the chosen file's full path into the
    // address; tests put a chooser of their own in its place.
    void ChooseFile();
    std::function<QString(QWidget* AParent, const QString& ACurrent)> OnChooseFile;

protected:
    void LoadControls() override;
    void UpdateControls() override;

private:
    void CloseWithOK();

    TZETDetailkalender* FKalender = nullptr;
    QLineEdit* FTitel;
    QLineEdit* FAdresse;
    QToolButton* FAdresseButton;
    QPushButton* FOKButton;
    QPushButton* FCancelButton;
};

// Creates or edits D (nullptr: a new calendar); true on OK.
bool ExecuteZusatzkalenderDialog(TZETDetailkalender* D);
