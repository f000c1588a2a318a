/*
 * Sets the starting look of the base forms and translates a plain form's texts when DoCreate runs;
 * without a translation manager the texts stay as they are.
 */
#include "controls/fAbstractForm.h"

#include "controls/VclColors.h"
#include "foundation/MarletI18n.h"

#include <QFont>
#include <QPalette>

namespace platform {

void ApplyFormDefaults(QWidget* AForm, const QString& AFontFamily, int APixelSize)
{
    QPalette palette = AForm->palette();
    const TColor face = ColorToRGB(clBtnFace);
    palette.setColor(QPalette::Window, QColor(face & 0xFF, (face >> 8) & 0xFF, (face >> 16) & 0xFF));
    AForm->setPalette(palette);
    QFont font = AForm->font();
    font.setFamily(AFontFamily);
    // An APixelSize of 0 keeps the font size the form already has and changes only the family.
    if (APixelSize > 0)
        font.setPixelSize(APixelSize);
    AForm->setFont(font);
}

} // namespace platform

TAbstractForm::TAbstractForm(QWidget* AOwner) : TMarletForm(AOwner)
{
    resize(389, 81);
    platform::ApplyFormDefaults(this, QStringLiteral("Tahoma"), 12);
    SetPosition(TFormPosition::poScreenCenter);
}

void TAbstractForm::DoCreate()
{
    if (TMarletI18nManager* manager = I18nManager())
        manager->TranslateStrings(this, false);
}
