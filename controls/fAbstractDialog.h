#pragma once
// The base of dialogs run through Execute.
#include "controls/fAbstractForm.h"

class TAbstractDialog : public TMarletDialog
{
    MARLET_FORM_CLASS(TAbstractDialog, TMarletDialog)
public:
    explicit TAbstractDialog(QWidget* AOwner = nullptr);

protected:
    // Translates the dialog's texts, public members included.
    void DoCreate() override;
};
