#pragma once
// The editor of a name pattern: a text with field names in brackets that
// can be inserted from a list at the cursor.
#include "controls/fAbstractDialog.h"

class QLineEdit;
class QListWidget;
class QPushButton;

class TNamePatternDialog : public TAbstractDialog
{
    MARLET_FORM_CLASS(TNamePatternDialog, TAbstractDialog)
public:
    explicit TNamePatternDialog(QWidget* AOwner = nullptr);

    QLineEdit* NamePatternEdit() const { return FNamePatternEdit; }
    QListWidget* FelderListBox() const { return FFelderListBox; }
    QPushButton* AddButton() const { return FAddButton; }
    QPushButton* OkButton() const { return FOkButton; }
    // Inserts the selected field name at the cursor and selects it.
    void InsertField();

protected:
    void UpdateControls() override;
    bool event(QEvent* AEvent) override;

private:
    QLineEdit* FNamePatternEdit;
    QListWidget* FFelderListBox;
    QPushButton* FAddButton;
    QPushButton* FOkButton;
};

// Shows the editor with Pattern; Result is the edit's text afterwards,
// whether the editor was confirmed or cancelled.
void EditNamePattern(const QString& Pattern, QString& Result);
