#pragma once
// The base of windows with a ribbon, the main window among them.
#include "controls/MarletDxRibbonForm.h"

class TAbstractRibbonForm : public TMarletDxRibbonForm
{
public:
    explicit TAbstractRibbonForm(QWidget* AOwner = nullptr);

protected:
    // Translates the form's texts, public members included.
    void DoCreate() override;
};
