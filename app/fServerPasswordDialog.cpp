/*
 * Asks for the password of a given user name and hands it back through a reference. Each change of
 * the text runs UpdateControls, which enables OK only while the box holds something, and Return
 * goes through the OK button, so both ways of confirming obey the same rule. The text is read from
 * the box after Execute, while the dialog object still exists.
 */
#include "app/fServerPasswordDialog.h"

#include "foundation/MarletI18n.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace fServerPasswordDialog_ {
MARLET_RESOURCESTRING(SServerPwCaption, "Tesmar SERVER Login");
MARLET_RESOURCESTRING(SServerPwText, "Bitte geben Sie das Kennwort für \"%s\" ein und klicken Sie auf OK, um sich "
                                     "am Tesmar SERVER anzumelden.");
MARLET_RESOURCESTRING(SServerPwLabel, "Kennwort");
MARLET_RESOURCESTRING(SServerPwOk, "OK");
MARLET_RESOURCESTRING(SServerPwCancel, "Abbrechen");
} // namespace fServerPasswordDialog_

TServerPasswordDialog::TServerPasswordDialog(QWidget* AOwner) : TAbstractDialog(AOwner)
{
    using namespace fServerPasswordDialog_;
    setWindowTitle(platform::ResStr(SServerPwCaption));
    auto* grid = new QGridLayout(this);
    FTextLabel = new QLabel(this);
    FTextLabel->setWordWrap(true);
    grid->addWidget(FTextLabel, 0, 0, 1, 2);
    grid->addWidget(new QLabel(platform::ResStr(SServerPwLabel), this), 1, 0);
    FPasswordEdit = new QLineEdit(this);
    FPasswordEdit->setObjectName(QStringLiteral("PasswordEdit"));
    FPasswordEdit->setEchoMode(QLineEdit::Password);
    grid->addWidget(FPasswordEdit, 1, 1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    FOkButton = new QPushButton(platform::ResStr(SServerPwOk), this);
    FOkButton->setDefault(true);
    FCancelButton = new QPushButton(platform::ResStr(SServerPwCancel), this);
    row->addWidget(FOkButton);
    row->addWidget(FCancelButton);
    grid->addLayout(row, 2, 0, 1, 2);
    resize(380, 150);
    connect(FOkButton, &QPushButton::clicked, this, [this] {
        if (FOkButton->isEnabled())
            SetModalResult(mrOk);
    });
    connect(FCancelButton, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    connect(FPasswordEdit, &QLineEdit::textChanged, this, [this] { UpdateControls(); });
    // QPushButton::click does nothing on a disabled button, so Return in an empty box does not
    // close the dialog.
    connect(FPasswordEdit, &QLineEdit::returnPressed, FOkButton, &QPushButton::click);
    // Comes last because it reaches UpdateControls, which needs the box and the OK button; it also
    // leaves OK disabled until something is typed.
    SetUserName(QString());
}

void TServerPasswordDialog::SetUserName(const QString& AUserName)
{
    FTextLabel->setText(platform::ResFormat(fServerPasswordDialog_::SServerPwText, AUserName));
    UpdateControls();
}

void TServerPasswordDialog::UpdateControls()
{
    // The text is not trimmed, so a single blank already counts as a password.
    FOkButton->setEnabled(!FPasswordEdit->text().isEmpty());
}

// APassword is written only on OK; after a cancel the caller's string is unchanged.
bool ExecuteServerPasswordDialog(const QString& AUserName, QString& APassword)
{
    std::unique_ptr<TServerPasswordDialog> dialog(TMarletForm::CreateForm<TServerPasswordDialog>());
    dialog->SetUserName(AUserName);
    if (!dialog->Execute())
        return false;
    APassword = dialog->PasswordEdit()->text();
    return true;
}
