#pragma once
// The editor of the most-recent-file list: one row per file, rows can be
// deleted after a question; OK hands the remaining paths back.
#include "controls/fAbstractDialog.h"

#include <QStringList>

class QPushButton;
class QTableWidget;
class TMarletMsgBox;

class TMRUDialog : public TAbstractDialog
{
    MARLET_FORM_CLASS(TMRUDialog, TAbstractDialog)
public:
    explicit TMRUDialog(QWidget* AOwner = nullptr);

    void SetFiles(const QStringList& AFiles);
    // The paths of the rows, in order.
    QStringList Files() const;

    QTableWidget* Grid() const { return FGrid; }
    QPushButton* DeleteButton() const { return FDeleteButton; }
    QPushButton* OkButton() const { return FOkButton; }
    QPushButton* CancelButton() const { return FCancelButton; }
    // Asks about the selected rows and deletes them on yes.
    void DeleteSelected();

protected:
    void UpdateControls() override;

private:
    QTableWidget* FGrid;
    QPushButton* FDeleteButton;
    QPushButton* FOkButton;
    QPushButton* FCancelButton;
    TMarletMsgBox* FLoeschenMsgBox;
};

// Edits the main window's most-recent-file list; true when closed with OK
// (the list then holds the remaining rows).
bool ExecuteMRUDialog();
// The same on a list of paths.
bool ExecuteMRUDialog(QStringList& AFiles);
