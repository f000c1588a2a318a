/*
 * Gives the inherited full-screen prompt its own text and lets the options judge the typed
 * password; the caller gets only the yes or no of the prompt.
 */
#include "app/fPasswordDialog.h"

#include "foundation/MarletI18n.h"
#include "views/uOptions.h"

#include <QLabel>

#include <memory>

namespace fPasswordDialog_ {
MARLET_RESOURCESTRING(SPasswordText, "Bitte geben Sie das Kennwort ein und klicken Sie auf OK, um das "
                                     "Optionsfenster zu öffnen.");
} // namespace fPasswordDialog_

TPasswordDialog::TPasswordDialog(QWidget* AOwner) : TFullScreenPasswordDialog(AOwner)
{
    TextLabel()->setText(platform::ResStr(fPasswordDialog_::SPasswordText));
}

bool TPasswordDialog::IsPassword(const QString& AText) const
{
    // GetOptions() must return an object by the time a password is checked.
    return GetOptions()->CheckOptionsPassword(AText);
}

bool ExecutePasswordDialog()
{
    std::unique_ptr<TPasswordDialog> dialog(TMarletForm::CreateForm<TPasswordDialog>());
    return dialog->Execute();
}
