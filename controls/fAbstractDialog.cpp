/*
 * Gives each dialog its starting size, Segoe UI font and button-face background, and translates
 * its texts in DoCreate.
 */
#include "controls/fAbstractDialog.h"

#include "foundation/MarletI18n.h"

TAbstractDialog::TAbstractDialog(QWidget* AOwner) : TMarletDialog(AOwner)
{
    resize(624, 441);
    platform::ApplyFormDefaults(this, QStringLiteral("Segoe UI"), 0);
}

void TAbstractDialog::DoCreate()
{
    if (TMarletI18nManager* manager = I18nManager())
        manager->TranslateStrings(this, true);
}
