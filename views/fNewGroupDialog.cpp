/*
 * Asks for one name in a modal dialog whose OK button is enabled only while the edit holds text.
 * The edit's textChanged signal keeps the button in step, and Enter and Escape click the OK and
 * Cancel buttons, so the keys follow the same handlers as the mouse. ExecuteNewGroupDialog chooses
 * the title from the name passed in and changes that name only after OK.
 */
#include "views/fNewGroupDialog.h"

#include "foundation/MarletI18n.h"
#include "views/ViewsShell.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace fNewGroupDialog_ {
MARLET_RESOURCESTRING(SNgNeueSammlung, "Neue Sammlung");
MARLET_RESOURCESTRING(SNgUmbenennen, "Sammlung umbenennen");
MARLET_RESOURCESTRING(SNgName, "Name:");
MARLET_RESOURCESTRING(SNgOK, "OK");
MARLET_RESOURCESTRING(SNgAbbrechen, "Abbrechen");
} // namespace fNewGroupDialog_

TNewGroupDialog::TNewGroupDialog(QWidget* AOwner)
    : TAbstractDialog(AOwner)
{
    using namespace fNewGroupDialog_;
    setObjectName(QStringLiteral("NewGroupDialog"));
    setWindowTitle(platform::ResStr(SNgNeueSammlung));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(platform::ResStr(SNgName), this));
    FNameEdit = new QLineEdit(this);
    FNameEdit->setObjectName(QStringLiteral("NameEdit"));
    FNameEdit->setMinimumWidth(260);
    layout->addWidget(FNameEdit);
    auto* buttons = new QDialogButtonBox(this);
    FOKButton = buttons->addButton(platform::ResStr(SNgOK), QDialogButtonBox::AcceptRole);
    FOKButton->setObjectName(QStringLiteral("OKButton"));
    FOKButton->setDefault(true);
    FCancelButton = buttons->addButton(platform::ResStr(SNgAbbrechen), QDialogButtonBox::RejectRole);
    FCancelButton->setObjectName(QStringLiteral("CancelButton"));
    layout->addWidget(buttons);
    connect(FOKButton, &QPushButton::clicked, this, [this] {
        // Nothing is trimmed, so a name made of blanks counts as text here.
        if (!FNameEdit->text().isEmpty())
            SetModalResult(mrOk);
    });
    connect(FCancelButton, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    connect(FNameEdit, &QLineEdit::textChanged, this,
            [this](const QString& AText) { FOKButton->setEnabled(!AText.isEmpty()); });
    // A click on a disabled button does nothing, so Enter in an empty edit leaves the dialog open.
    connect(FNameEdit, &QLineEdit::returnPressed, FOKButton, &QPushButton::click);
    // Needed as the starting state: setting an empty text in an empty edit raises no textChanged,
    // so the handler above would not disable the button for a new name.
    FOKButton->setEnabled(false);
}

void TNewGroupDialog::keyPressEvent(QKeyEvent* AEvent)
{
    if (AEvent->key() == Qt::Key_Escape) {
        // Goes through the button so that Escape gives the same mrCancel as a click.
        FCancelButton->click();
        AEvent->accept();
        return;
    }
    TAbstractDialog::keyPressEvent(AEvent);
}

QString TNewGroupDialog::Name() const
{
    return FNameEdit->text();
}

void TNewGroupDialog::SetName(const QString& AName)
{
    FNameEdit->setText(AName);
    // With the old name selected, the first typed character replaces it.
    FNameEdit->selectAll();
}

bool ExecuteNewGroupDialog(QString& AName)
{
    std::unique_ptr<TNewGroupDialog, void (*)(TNewGroupDialog*)> dialog(
        TMarletForm::CreateForm<TNewGroupDialog>(ShellMainWindow()),
        [](TNewGroupDialog* ADialog) { TMarletForm::FreeForm(ADialog); });
    // The constructor has already set the title for a new collection, so it is replaced just for
    // renaming.
    if (!AName.isEmpty())
        dialog->setWindowTitle(platform::ResStr(fNewGroupDialog_::SNgUmbenennen));
    dialog->SetName(AName);
    if (!dialog->Execute())
        return false;
    AName = dialog->Name();
    return true;
}
