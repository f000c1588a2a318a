/*
 * Shows the alarm dialog, gathers the recipients from the plan and sends one shared text by SMS,
 * by e-mail or both. The base class supplies the recipient grid, the edit fields and the sending
 * itself; this class fills the rows, adds the box that leaves the students out and keeps the text
 * in the options. Activate loads text and rows, RunSending stores the two result counts, and
 * ExecuteEmergencyMessageDialog reads them after an OK, while the dialog still exists.
 */
#include "views/fEmergencyMessageDialog.h"

#include "foundation/MarletI18n.h"
#include "foundation/MarletMsgBox.h"
#include "foundation/MarletStorage.h"
#include "plan/uPlandaten.h"
#include "views/uOptions.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace fEmergencyMessageDialog_ {
MARLET_RESOURCESTRING(SEmergencyCaption, "Notfallmitteilung senden");
MARLET_RESOURCESTRING(SNotfall, "Notfall");
MARLET_RESOURCESTRING(SErklaerung, "Diese Notfallmitteilung wird per SMS bzw. E-Mail an alle Personen (siehe "
                                   "\"Empfänger\") gesendet. Klicken Sie dazu auf \"Senden\".");
MARLET_RESOURCESTRING(SBemerkung, "Bemerkung");
MARLET_RESOURCESTRING(SSchuelerNicht, "Nicht den Schülern senden");
MARLET_RESOURCESTRING(SGesendetCaption, "Notfallmitteilungen gesendet");
// Read in the constructor and written in the destructor; both have to use the same key, or the
// stored layout is not found again.
const char* const EmergencyLayoutKey = "EmergencyMessageDialog\\SentToGrid10";
} // namespace fEmergencyMessageDialog_

TEmergencyMessageDialog::TEmergencyMessageDialog(QWidget* AOwner) : TMessageDialogBase(AOwner)
{
    using namespace fEmergencyMessageDialog_;
    setObjectName(QStringLiteral("EmergencyMessageDialog"));
    setWindowTitle(platform::ResStr(SEmergencyCaption));
    SetStorageKey(QStringLiteral("EmergencyMessageDialog"));
    resize(560, 600);
    // Works on the grid the base constructor has built, whose header item 4 must exist by now
    // because it is dereferenced at once.
    FSendToGrid->setColumnHidden(4, false);
    FSendToGrid->horizontalHeaderItem(4)->setText(platform::ResStr(SBemerkung));

    FHeaderPanel = new QLabel(platform::ResStr(SNotfall), this);
    FHeaderPanel->setObjectName(QStringLiteral("HeaderPanel"));
    QFont big = FHeaderPanel->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.6);
    FHeaderPanel->setFont(big);
    FHeaderPanel->setStyleSheet(QStringLiteral("color: #b00000;"));
    auto* explanation = new QLabel(platform::ResStr(SErklaerung), this);
    explanation->setWordWrap(true);
    FSchuelerNichtCheckBox = new QCheckBox(platform::ResStr(SSchuelerNicht), this);
    FSchuelerNichtCheckBox->setObjectName(QStringLiteral("SchuelerNichtCheckBox"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FHeaderPanel);
    layout->addWidget(explanation);
    LayoutMessageControls(layout, {}, FSchuelerNichtCheckBox);

    // Stored values are restored before the toggled signal is connected, so restoring the box does
    // not run UpdateControls on a half-built dialog.
    LoadStoredControls(QString::fromLatin1(EmergencyLayoutKey));
    if (TMarletStorage* storage = Storage())
        FSchuelerNichtCheckBox->setChecked(
            storage->ReadBoolean(StorageKey(), QStringLiteral("SchulerNichtCheckBox"), false));
    connect(FSchuelerNichtCheckBox, &QCheckBox::toggled, this, [this] { UpdateControls(); });
    // Send and Cancel write the text back first.
    disconnect(FSendButton, nullptr, this, nullptr);
    // The disconnect drops the base class's connections from this button to the dialog; without it
    // one click would also run the inherited handler.
    connect(FSendButton, &QPushButton::clicked, this, [this] {
        StoreMessage();
        SendButtonClick();
    });
    disconnect(FCancelButton, nullptr, this, nullptr);
    connect(FCancelButton, &QPushButton::clicked, this, [this] {
        StoreMessage();
        SetModalResult(mrCancel);
    });
}

// Saves the box and the layout whatever the modal result was, so a cancel keeps them too. The
// child widgets still exist here, since QObject deletes them after this body.
TEmergencyMessageDialog::~TEmergencyMessageDialog()
{
    if (TMarletStorage* storage = Storage())
        storage->WriteBoolean(StorageKey(), QStringLiteral("SchulerNichtCheckBox"),
                              FSchuelerNichtCheckBox->isChecked());
    SaveStoredControls(QString::fromLatin1(fEmergencyMessageDialog_::EmergencyLayoutKey));
}

void TEmergencyMessageDialog::StoreMessage()
{
    if (TTesmarOptions* options = GetOptions())
        options->SetEmergencyMessage(FMessageEdit->toPlainText());
}

// Stores before asking the base class, so the text is kept even when the base refuses to close.
bool TEmergencyMessageDialog::CloseQuery()
{
    StoreMessage();
    return TMessageDialogBase::CloseQuery();
}

void TEmergencyMessageDialog::Activate()
{
    if (const TTesmarOptions* options = GetOptions())
        FMessageEdit->setPlainText(options->EmergencyMessage());
    // Painting is held back while the rows are cleared and added again, and switched on before the
    // controls are refreshed.
    FSendToGrid->setUpdatesEnabled(false);
    ClearRows();
    if (TZETPlan* plan = GetPlan()) {
        for (int32_t i = 0; i < plan->Lehrer()->Count(); ++i)
            AddRow(plan->Lehrer()->GetItem(i), true);
        if (!FSchuelerNichtCheckBox->isChecked())
            for (int32_t i = 0; i < plan->Schueler()->Count(); ++i)
                AddRow(plan->Schueler()->GetItem(i), true);
    }
    FSendToGrid->setUpdatesEnabled(true);
    UpdateControls();
}

// A channel runs when its box is ticked and its count is above zero; otherwise its result count
// keeps its earlier value.
void TEmergencyMessageDialog::RunSending(const TCounts& ACounts)
{
    StoreMessage();
    if (FSMSCheckBox->isChecked() && ACounts.SMS > 0)
        ResSMSCount = SendSMSMessages(true);
    if (FEmailCheckBox->isChecked() && ACounts.Email > 0) {
        // The text is followed by an empty line, "--" and the footer. Both callbacks ignore their
        // recipient, so the mails share one subject and one body, read before sending starts.
        const QStringList lines{FMessageEdit->toPlainText(), QString(), QStringLiteral("--"), FooterLine()};
        const QString subject = FBetreffEdit->text();
        ResEmailCount = SendEmails(
            true, [&lines](TZETDataObject*) { return lines; }, [&subject](TZETDataObject*) { return subject; });
    }
}

void ExecuteEmergencyMessageDialog()
{
    using namespace fEmergencyMessageDialog_;
    std::unique_ptr<TEmergencyMessageDialog> dialog(TMarletForm::CreateForm<TEmergencyMessageDialog>(nullptr));
    if (dialog->ShowModal() == mrOk)
        ShowInfoMessage(platform::ResStr(SGesendetCaption),
                        platform::FormatTemplate(QStringLiteral("Folgende Notfallmitteilungen wurden gesendet:\n"
                                                                "%d E-Mail-Nachrichten und \n%d SMS-Nachrichten"),
                                                 {dialog->ResEmailCount, dialog->ResSMSCount}));
}
