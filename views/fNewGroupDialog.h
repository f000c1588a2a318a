#pragma once
// Asks for the name of a new collection, or a new name for one.
#include "controls/fAbstractDialog.h"

#include <QString>

class QKeyEvent;
class QLineEdit;
class QPushButton;

class TNewGroupDialog : public TAbstractDialog
{
    MARLET_FORM_CLASS(TNewGroupDialog, TAbstractDialog)
public:
    explicit TNewGroupDialog(QWidget* AOwner = nullptr);

    QString Name() const;
    void SetName(const QString& AName);
    QLineEdit* NameEdit() const { return FNameEdit; }
    QPushButton* OKButton() const { return FOKButton; }
    QPushButton* CancelButton() const { return FCancelButton; }

protected:
    // Escape cancels.
    void keyPressEvent(QKeyEvent* AEvent) override;

private:
    QLineEdit* FNameEdit;
    QPushButton* FOKButton;
    QPushButton* FCancelButton;
};

// "Neue Sammlung" for an empty AName, else "Sammlung umbenennen"; on OK
// the typed name goes to AName and the result is true.
bool ExecuteNewGroupDialog(QString& AName);
