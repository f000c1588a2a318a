#pragma once
// The choice of a term: all weeks, one of the plan's time windows or one
// plan week. The item index is the term index (0 all weeks, 1 .. N the time
// windows, N + k plan week k).
#include "controls/fAbstractDialog.h"

#include <cstdint>

class QPushButton;
class QTreeWidgetItem;
class TMarletListView;

class TWochenAuswahlDialog : public TAbstractDialog
{
    MARLET_FORM_CLASS(TWochenAuswahlDialog, TAbstractDialog)
public:
    explicit TWochenAuswahlDialog(QWidget* AOwner = nullptr);

    // The term selected when the dialog opens.
    void SetTermIndex(int32_t ATermIndex) { FTermIndex = ATermIndex; }
    // The chosen term after OK, else -1.
    int32_t Result() const { return FResult; }

    TMarletListView* ListView() const { return FListView; }
    QPushButton* OKButton() const { return FOKButton; }
    QPushButton* CancelButton() const { return FCancelButton; }
    QPushButton* AlleWochenButton() const { return FAlleWochenButton; }
    QPushButton* AktuelleButton() const { return FAktuelleButton; }

    // Fills the list and selects the starting term (the last item when the
    // term lies beyond the list).
    void FormActivate();
    // The info tip of item I.
    QString InfoTip(int32_t I) const;

protected:
    void LoadControls() override { FormActivate(); }
    void UpdateControls() override;

private:
    void SelectItem(int32_t AIndex);
    int32_t SelectedIndex() const;
    void CloseWithOK();

    TMarletListView* FListView;
    QPushButton* FOKButton;
    QPushButton* FCancelButton;
    QPushButton* FAlleWochenButton;
    QPushButton* FAktuelleButton;
    int32_t FTermIndex = 0;
    int32_t FResult = -1;
};

// Shows the dialog on ATermIndex; the chosen term index on OK, else -1.
int32_t ExecuteWochenAuswahlDialog(int32_t ATermIndex);
