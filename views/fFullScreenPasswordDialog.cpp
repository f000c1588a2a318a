/*
 * Asks for a password in a small modal dialog and reports whether the user confirmed it, as the
 * step before full screen mode is left. Each change of the text runs the check again, and its
 * outcome switches the OK button on or off. Nothing is therefore compared when OK is pressed: an
 * enabled button already means that the current text passed.
 */
#include "views/fFullScreenPasswordDialog.h"

#include "foundation/MarletI18n.h"
#include "views/uOptions.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace fFullScreenPasswordDialog_ {
MARLET_RESOURCESTRING(SFullScreenPasswordCaption, "Kennwort eingeben");
MARLET_RESOURCESTRING(SFullScreenPasswordLabel, "Kennwort");
MARLET_RESOURCESTRING(SFullScreenPasswordText, "Bitte geben Sie das Kennwort ein und klicken Sie auf OK, um den "
                                               "Vollbildmodus zu verlassen.");
MARLET_RESOURCESTRING(SFullScreenPasswordOk, "OK");
MARLET_RESOURCESTRING(SFullScreenPasswordCancel, "Abbrechen");
} // namespace fFullScreenPasswordDialog_

TFullScreenPasswordDialog::TFullScreenPasswordDialog(QWidget* AOwner) : TAbstractDialog(AOwner)
{
    using namespace fFullScreenPasswordDialog_;
    setWindowTitle(platform::ResStr(SFullScreenPasswordCaption));
    // A fixed dialog with the close box only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* layout = new QGridLayout(this);
    FTextLabel = new QLabel(platform::ResStr(SFullScreenPasswordText), this);
    FTextLabel->setWordWrap(true);
    layout->addWidget(FTextLabel, 0, 0, 1, 2);
    layout->addWidget(new QLabel(platform::ResStr(SFullScreenPasswordLabel), this), 1, 0);
    FPasswordEdit = new QLineEdit(this);
    FPasswordEdit->setObjectName(QStringLiteral("PasswordEdit"));
    FPasswordEdit->setEchoMode(QLineEdit::Password);
    layout->addWidget(FPasswordEdit, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    FOkButton = new QPushButton(platform::ResStr(SFullScreenPasswordOk), this);
    FOkButton->setObjectName(QStringLiteral("OkButton"));
    FOkButton->setDefault(true);
    FCancelButton = new QPushButton(platform::ResStr(SFullScreenPasswordCancel), this);
    FCancelButton->setObjectName(QStringLiteral("CancelButton"));
    buttons->addWidget(FOkButton);
    buttons->addWidget(FCancelButton);
    layout->addLayout(buttons, 2, 0, 1, 2);
    setFixedSize(380, 150);
    connect(FOkButton, &QPushButton::clicked, this, [this] {
        // Ties mrOk to the state UpdateControls set last, whichever way the signal was raised.
        if (FOkButton->isEnabled())
            SetModalResult(mrOk);
    });
    connect(FCancelButton, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    connect(FPasswordEdit, &QLineEdit::textChanged, this, [this] { UpdateControls(); });
    // Enter goes through click(), which does nothing on a disabled button, so a wrong text leaves
    // the dialog open.
    connect(FPasswordEdit, &QLineEdit::returnPressed, FOkButton, &QPushButton::click);
    // Nothing typed yet: OK stays disabled (during construction the check of
    // a derived prompt is not reachable, the empty text decides alone).
    FOkButton->setEnabled(false);
}

// Runs on each edit, not once at the end, so it has to stay quick and free of side effects.
bool TFullScreenPasswordDialog::IsPassword(const QString& AText) const
{
    return GetOptions()->CheckPassword(AText);
}

void TFullScreenPasswordDialog::UpdateControls()
{
    // An empty text never opens; the check compares exactly.
    const QString text = FPasswordEdit->text();
    // The empty test comes first and skips the check. If "abc" were the password, "ab" keeps OK
    // disabled, "abc" enables it and "abcd" disables it again.
    FOkButton->setEnabled(!text.isEmpty() && IsPassword(text));
}

void TFullScreenPasswordDialog::showEvent(QShowEvent* AEvent)
{
    // Construction is complete here, so a derived check is reached, and a text set before showing
    // counts too.
    UpdateControls();
    TAbstractDialog::showEvent(AEvent);
}

bool ExecuteFullScreenPasswordDialog()
{
    // The dialog is freed on return, so each call starts with an empty field.
    std::unique_ptr<TFullScreenPasswordDialog> dialog(TMarletForm::CreateForm<TFullScreenPasswordDialog>());
    return dialog->Execute();
}
