#include "app/fServerPasswordDialog.h"

#include "foundation/MarletI18n.h"

#include <QLabel>
#include <QLineEdit>

#include <memory>

namespace fServerPasswordDialog_ {
MARLET_RESOURCESTRING(SServerPwCaption, "Tesmar SERVER Login");
MARLET_RESOURCESTRING(SServerPwText, "Bitte geben Sie das Kennwort für \"%s\" ein und klicken Sie auf OK, um sich "
                                     "am Tesmar SERVER anzumelden.");
} // namespace fServerPasswordDialog_

TServerPasswordDialog::TServerPasswordDialog(QWidget* AOwner) : TFullScreenPasswordDialog(AOwner)
{
    setWindowTitle(platform::ResStr(fServerPasswordDialog_::SServerPwCaption));
    SetUserName(QString());
}

void TServerPasswordDialog::SetUserName(const QString& AUserName)
{
    TextLabel()->setText(platform::ResFormat(fServerPasswordDialog_::SServerPwText, AUserName));
}

bool TServerPasswordDialog::IsPassword(const QString&) const
{
    // The server decides; any text may be tried.
    return true;
}

bool ExecuteServerPasswordDialog(const QString& AUserName, QString& APassword)
{
    std::unique_ptr<TServerPasswordDialog> dialog(TMarletForm::CreateForm<TServerPasswordDialog>());
    dialog->SetUserName(AUserName);
    if (!dialog->Execute())
        return false;
    APassword = dialog->PasswordEdit()->text();
    return true;
}
