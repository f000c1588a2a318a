/*
 * Sets up a ribbon window's frame buttons, font and screen position, and translates its texts in
 * DoCreate.
 */
#include "controls/fAbstractRibbonForm.h"

#include "controls/fAbstractForm.h"
#include "foundation/MarletI18n.h"

TAbstractRibbonForm::TAbstractRibbonForm(QWidget* AOwner) : TMarletDxRibbonForm(AOwner)
{
    // This replaces the whole flag set, so a button left out here disappears.
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    platform::ApplyFormDefaults(this, QStringLiteral("Tahoma"), 0);
    SetPosition(TFormPosition::poScreenCenter);
}

void TAbstractRibbonForm::DoCreate()
{
    if (TMarletI18nManager* manager = I18nManager())
        manager->TranslateStrings(this, true);
}
