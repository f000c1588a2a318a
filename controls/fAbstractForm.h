#pragma once
// The base of plain forms and most dialogs.
#include "controls/MarletForms.h"

namespace platform {
// The colour and font every base form starts with.
void ApplyFormDefaults(QWidget* AForm, const QString& AFontFamily, int APixelSize);
} // namespace platform

class TAbstractForm : public TMarletForm
{
    MARLET_FORM_CLASS(TAbstractForm, TMarletForm)
public:
    explicit TAbstractForm(QWidget* AOwner = nullptr);

protected:
    // Translates the form's texts, public members excluded.
    void DoCreate() override;
};
