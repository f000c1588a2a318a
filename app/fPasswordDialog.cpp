#include "app/fPasswordDialog.h"

#include "views/uOptions.h"
#include "foundation/MarletI18n.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace fPasswordDialog_ {
MARLET_RESOURCESTRING(SPasswordCaption, "Kennwort eingeben");
MARLET_RESOURCESTRING(SPasswordLabel, "Kennwort");
MARLET_RESOURCESTRING(SPasswordText, "Bitte geben Sie das Kennwort ein und klicken Sie auf OK, um das "
                                     "Optionsfenster zu öffnen.");
MARLET_RESOURCESTRING(SPasswordOk, "OK");
MARLET_RESOURCESTRING(SPasswordCancel, "Abbrechen");
} // namespace fPasswordDialog_

TPasswordDialog::TPasswordDialog(QWidget* AOwner) : TAbstractDialog(AOwner)
{
    using namespace fPasswordDialog_;
    setWindowTitle(platform::ResStr(SPasswordCaption));
    auto* layout = new QGridLayout(this);
    FTextLabel = new QLabel(platform::ResStr(SPasswordText), this);
    FTextLabel->setWordWrap(true);
    layout->addWidget(FTextLabel, 0, 0, 1, 2);
    layout->addWidget(new QLabel(platform::ResStr(SPasswordLabel), this), 1, 0);
    FPasswordEdit = new QLineEdit(this);
    FPasswordEdit->setObjectName(QStringLiteral("PasswordEdit"));
    FPasswordEdit->setEchoMode(QLineEdit::Password);
    layout->addWidget(FPasswordEdit, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    FOkButton = new QPushButton(platform::ResStr(SPasswordOk), this);
    FOkButton->setDefault(true);
    FCancelButton = new QPushButton(platform::ResStr(SPasswordCancel), this);
    buttons->addWidget(FOkButton);
    buttons->addWidget(FCancelButton);
    layout->addLayout(buttons, 2, 0, 1, 2);
    resize(380, 150);
    FCheck = [](const QString& AText) { return GetOptions()->CheckOptionsPassword(AText); };
    connect(FOkButton, &QPushButton::clicked, this, [this] {
        if (FOkButton->isEnabled())
            SetModalResult(mrOk);
    });
    connect(FCancelButton, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    connect(FPasswordEdit, &QLineEdit::textChanged, this, [this] { UpdateControls(); });
    connect(FPasswordEdit, &QLineEdit::returnPressed, FOkButton, &QPushButton::click);
    UpdateControls();
}

void TPasswordDialog::SetPrompt(const QString& AText, std::function<bool(const QString&)> ACheck)
{
    FTextLabel->setText(AText);
    FCheck = std::move(ACheck);
    UpdateControls();
}

void TPasswordDialog::UpdateControls()
{
    // An empty text never opens; the check compares exactly.
    const QString text = FPasswordEdit->text();
    FOkButton->setEnabled(!text.isEmpty() && FCheck && FCheck(text));
}

bool ExecutePasswordDialog()
{
    std::unique_ptr<TPasswordDialog> dialog(TMarletForm::CreateForm<TPasswordDialog>());
    return dialog->Execute();
}

bool ExecutePasswordPrompt(const QString& AText, std::function<bool(const QString&)> ACheck)
{
    std::unique_ptr<TPasswordDialog> dialog(TMarletForm::CreateForm<TPasswordDialog>());
    dialog->SetPrompt(AText, std::move(ACheck));
    return dialog->Execute();
}
