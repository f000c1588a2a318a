/*
 * Edits title and address of one additional calendar, or creates a new one when none was set.
 * LoadControls copies the calendar into the two fields, and nothing flows back until CloseWithOK,
 * so cancelling leaves the calendar and the list of the options untouched. The enabled state of
 * the OK button doubles as the validity check: UpdateControls sets it from the fields and
 * CloseWithOK obeys it. SetKalender has to come before Execute, as ExecuteZusatzkalenderDialog
 * does.
 */
#include "calendar/fZusatzkalenderDialog.h"

#include <algorithm>

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

#include "calendar/mZusatzkalenderModule.h"
#include "foundation/MarletI18n.h"
#include "plan/PlanOptions.h"
#include "plan/uDetailkalender.h"
#include "views/ViewsShell.h"

namespace fZusatzkalenderDialog_ {
MARLET_RESOURCESTRING(SZusatzkalenderCaption, "Zusatzkalender");
MARLET_RESOURCESTRING(SZusatzkalenderNeu, "Neuer Zusatzkalender");
MARLET_RESOURCESTRING(SZusatzkalenderTitel, "Titel");
MARLET_RESOURCESTRING(SZusatzkalenderAdresse, "Adresse");
MARLET_RESOURCESTRING(SZusatzkalenderOK, "OK");
MARLET_RESOURCESTRING(SZusatzkalenderAbbrechen, "Abbrechen");
// Two semicolons separate the filters for Qt. The extension has to match the default suffix set in
// ChooseFile.
MARLET_RESOURCESTRING(SZusatzkalenderFilter, "Tesmar-Kalenderdateien (*.TesmarCal);;Alle Dateien (*)");
} // namespace fZusatzkalenderDialog_

TZusatzkalenderDialog::TZusatzkalenderDialog(QWidget* AOwner)
    : TAbstractDialog(AOwner)
{
    using namespace fZusatzkalenderDialog_;
    setObjectName(QStringLiteral("ZusatzkalenderDialog"));
    setWindowTitle(platform::ResStr(SZusatzkalenderCaption));
    SetStorage(ShellStorage());
    SetStorageKey(QStringLiteral("ZusatzkalenderBearbeitenDialog1"));
    SetStorePlacement(true);

    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    FTitel = new QLineEdit(this);
    FTitel->setObjectName(QStringLiteral("edttitel"));
    FTitel->setMinimumWidth(320);
    FAdresse = new QLineEdit(this);
    FAdresse->setObjectName(QStringLiteral("edtAdresse"));
    FAdresseButton = new QToolButton(this);
    FAdresseButton->setObjectName(QStringLiteral("edtAdresseButton"));
    FAdresseButton->setText(QStringLiteral("…"));
    auto* titleLabel = new QLabel(platform::ResStr(SZusatzkalenderTitel), this);
    titleLabel->setBuddy(FTitel);
    auto* addressLabel = new QLabel(platform::ResStr(SZusatzkalenderAdresse), this);
    addressLabel->setBuddy(FAdresse);
    auto* addressRow = new QHBoxLayout;
    addressRow->setSpacing(2);
    addressRow->addWidget(FAdresse, 1);
    addressRow->addWidget(FAdresseButton);
    grid->addWidget(titleLabel, 0, 0);
    grid->addWidget(FTitel, 0, 1);
    grid->addWidget(addressLabel, 1, 0);
    grid->addLayout(addressRow, 1, 1);
    layout->addLayout(grid);
    layout->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    FOKButton = new QPushButton(platform::ResStr(SZusatzkalenderOK), this);
    FOKButton->setObjectName(QStringLiteral("OKButton"));
    FOKButton->setDefault(true);
    FCancelButton = new QPushButton(platform::ResStr(SZusatzkalenderAbbrechen), this);
    FCancelButton->setObjectName(QStringLiteral("CancelButton"));
    buttons->addWidget(FOKButton);
    buttons->addWidget(FCancelButton);
    layout->addLayout(buttons);
    // A small form: as high as its rows, not the default window size.
    resize(std::max(480, sizeHint().width()), sizeHint().height());

    for (QLineEdit* edit : {FTitel, FAdresse})
        connect(edit, &QLineEdit::textChanged, this, [this] {
            // While updates are locked, changes to the text leave the OK button as it is.
            if (!LockControlsUpdate())
                UpdateControls();
        });
    connect(FAdresseButton, &QToolButton::clicked, this, [this] { ChooseFile(); });
    connect(FOKButton, &QPushButton::clicked, this, [this] { CloseWithOK(); });
    connect(FCancelButton, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    // Both fields are still empty here, so OK starts out disabled.
    UpdateControls();
}

// Without a calendar the fields stay empty and only the window title changes to mark a new entry.
void TZusatzkalenderDialog::LoadControls()
{
    if (FKalender) {
        FTitel->setText(FKalender->Titel());
        FAdresse->setText(FKalender->Adresse());
    } else {
        setWindowTitle(platform::ResStr(fZusatzkalenderDialog_::SZusatzkalenderNeu));
    }
}

void TZusatzkalenderDialog::UpdateControls()
{
    // Blanks do not count as input. CloseWithOK trims in the same way, so a value accepted here
    // cannot become empty when it is stored.
    FOKButton->setEnabled(!FTitel->text().trimmed().isEmpty() && !FAdresse->text().trimmed().isEmpty());
}

// Gets a path from OnChooseFile if that is set, otherwise from a file dialog. An empty result
// means that nothing was chosen and keeps the present address.
void TZusatzkalenderDialog::ChooseFile()
{
    QString chosen;
    if (OnChooseFile) {
        chosen = OnChooseFile(this, FAdresse->text());
    } else {
        using namespace fZusatzkalenderDialog_;
        QFileDialog dialog(this, platform::ResStr(SZusatzkalenderCaption), FAdresse->text(),
                           platform::ResStr(SZusatzkalenderFilter));
        // Save mode also accepts a file that does not exist yet, which a new calendar needs. A
        // name typed without an extension gets the suffix, so "Schule" becomes "Schule.TesmarCal".
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("TesmarCal"));
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().front();
    }
    if (!chosen.isEmpty())
        FAdresse->setText(QFileInfo(chosen).absoluteFilePath());
}

void TZusatzkalenderDialog::CloseWithOK()
{
    // Repeats the check for callers other than a click on the button, which Qt would not deliver
    // while it is disabled.
    if (!FOKButton->isEnabled())
        return;
    TZETDetailkalender* kalender = FKalender;
    // A new calendar is created only now. If the options have no list to hold it, the method
    // returns and the dialog stays open.
    if (!kalender) {
        TZETDetailkalenderListe* details = platform::PlanOptions()->Detailkalender();
        if (!details)
            return;
        kalender = NewDataObject<TZETDetailkalender>(details);
        details->AddItem(kalender);
        // Remembered so that a further call would change this entry instead of adding a second
        // one.
        FKalender = kalender;
    }
    kalender->SetTitel(FTitel->text().trimmed());
    kalender->SetAdresse(FAdresse->text().trimmed());
    // The dialog closes also when the file cannot be written: the error box
    // says so, and the calendar stays in the options.
    ZusatzkalenderModule()->SaveZusatzkalender(kalender);
    SetModalResult(mrOk);
}

bool ExecuteZusatzkalenderDialog(TZETDetailkalender* D)
{
    // The deleter hands the form to FreeForm, the counterpart of CreateForm, on every way out of
    // the function.
    std::unique_ptr<TZusatzkalenderDialog, void (*)(TZusatzkalenderDialog*)> dialog(
        TMarletForm::CreateForm<TZusatzkalenderDialog>(ShellMainWindow()),
        [](TZusatzkalenderDialog* ADialog) { TMarletForm::FreeForm(ADialog); });
    // A null D makes the dialog create a new calendar; otherwise D itself is changed on OK.
    dialog->SetKalender(D);
    return dialog->Execute();
}
