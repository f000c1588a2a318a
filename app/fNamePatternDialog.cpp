/*
 * Shows a small modal editor in which a name pattern is typed and field names from a list are put
 * into it. The constructor builds the controls and connects them; a double click and the add
 * button both end in InsertField, and UpdateControls keeps that button in step with the list.
 * EditNamePattern is the way in: it fills the edit, runs the dialog and reads the text back.
 */
#include "app/fNamePatternDialog.h"

#include "app/uStorageModule.h"
#include "foundation/MarletI18n.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace fNamePatternDialog_ {
MARLET_RESOURCESTRING(SNamePatternCaption, "Namenvorlage bearbeiten");
MARLET_RESOURCESTRING(SNamePatternLabel, "Namenvorlage:");
MARLET_RESOURCESTRING(SNamePatternFields, "Feldnamen:");
MARLET_RESOURCESTRING(SNamePatternAdd, "Feld einfügen");
MARLET_RESOURCESTRING(SNamePatternOk, "OK");
MARLET_RESOURCESTRING(SNamePatternCancel, "Abbrechen");
} // namespace fNamePatternDialog_

TNamePatternDialog::TNamePatternDialog(QWidget* AOwner) : TAbstractDialog(AOwner)
{
    using namespace fNamePatternDialog_;
    setWindowTitle(platform::ResStr(SNamePatternCaption));
    // Without a storage module the dialog still works, only no storage is attached to it.
    if (TStorageModule* module = StorageModule())
        SetStorage(module->Storage());
    SetStorageKey(QStringLiteral("NamePatternDialog"));
    SetStorePlacement(true);
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(platform::ResStr(SNamePatternLabel), this), 0, 0);
    FNamePatternEdit = new QLineEdit(this);
    FNamePatternEdit->setObjectName(QStringLiteral("NamePatternEdit"));
    layout->addWidget(FNamePatternEdit, 0, 1);
    layout->addWidget(new QLabel(platform::ResStr(SNamePatternFields), this), 1, 0, Qt::AlignTop);
    FFelderListBox = new QListWidget(this);
    FFelderListBox->setObjectName(QStringLiteral("FelderListBox"));
    // The brackets are part of the item text, because InsertField copies the text unchanged into
    // the pattern.
    FFelderListBox->addItems({QStringLiteral("[Key]"), QStringLiteral("[Salutation]"), QStringLiteral("[Surname]"),
                              QStringLiteral("[Firstname]"), QStringLiteral("[Firstname1]"),
                              QStringLiteral("[Middlename]"), QStringLiteral("[Middlename1]"),
                              QStringLiteral("[Title]"), QStringLiteral("[GUID]"), QStringLiteral("[PersonNr]")});
    layout->addWidget(FFelderListBox, 1, 1);
    FAddButton = new QPushButton(platform::ResStr(SNamePatternAdd), this);
    FAddButton->setObjectName(QStringLiteral("AddButton"));
    layout->addWidget(FAddButton, 1, 2, Qt::AlignTop);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    FOkButton = new QPushButton(platform::ResStr(SNamePatternOk), this);
    FOkButton->setDefault(true);
    auto* cancel = new QPushButton(platform::ResStr(SNamePatternCancel), this);
    buttons->addWidget(FOkButton);
    buttons->addWidget(cancel);
    layout->addLayout(buttons, 2, 0, 1, 3);
    resize(460, 300);

    connect(FNamePatternEdit, &QLineEdit::textChanged, this, [this] { UpdateControls(); });
    // A field picked in the list can be inserted at once.
    connect(FFelderListBox, &QListWidget::currentRowChanged, this, [this] { UpdateControls(); });
    connect(FFelderListBox, &QListWidget::itemDoubleClicked, this, [this] { InsertField(); });
    connect(FAddButton, &QPushButton::clicked, this, [this] { InsertField(); });
    // The buttons only set the modal result; the text stays in the edit, where EditNamePattern
    // reads it.
    connect(FOkButton, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
    connect(cancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
}

bool TNamePatternDialog::event(QEvent* AEvent)
{
    // Works out the button state again when the window becomes active, then leaves the event to
    // the base class.
    if (AEvent->type() == QEvent::WindowActivate)
        UpdateControls();
    return TAbstractDialog::event(AEvent);
}

void TNamePatternDialog::UpdateControls()
{
    // The list may have a current item that is not selected, so both are tested.
    FAddButton->setEnabled(FFelderListBox->currentItem() && FFelderListBox->currentItem()->isSelected());
}

void TNamePatternDialog::InsertField()
{
    const QListWidgetItem* item = FFelderListBox->currentItem();
    // A double click gets here without the button, so the missing item is checked again.
    if (!item)
        return;
    const QString field = item->text();
    const QString text = FNamePatternEdit->text();
    // The cursor is the start of a selection; the selected text stays.
    const int position = FNamePatternEdit->hasSelectedText() ? FNamePatternEdit->selectionStart()
                                                             : FNamePatternEdit->cursorPosition();
    // The position is read before setText, which moves the cursor to the end and drops the
    // selection.
    FNamePatternEdit->setText(text.left(position) + field + text.mid(position));
    FNamePatternEdit->setFocus();
    // With "[Title] " and the cursor at 8, "[Surname]" is inserted and selected from 8 over 9
    // characters.
    FNamePatternEdit->setSelection(position, int(field.size()));
}

void EditNamePattern(const QString& Pattern, QString& Result)
{
    // Result is read before the pointer deletes the dialog at the end of the function.
    std::unique_ptr<TNamePatternDialog> dialog(TMarletForm::CreateForm<TNamePatternDialog>());
    dialog->NamePatternEdit()->setText(Pattern);
    dialog->Execute();
    Result = dialog->NamePatternEdit()->text();
}
