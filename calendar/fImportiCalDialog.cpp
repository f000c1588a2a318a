/*
 * Asks for an iCalendar file and its text encoding before an import. ExecuteImportICALDialog
 * creates the form, runs it and hands back the two values only when the user confirms. Inside the
 * form, typing and the file chooser both end in the same edit field, whose change signal decides
 * whether OK is enabled. The file name is linked to the shell's storage so that it can be offered
 * again.
 */
#include "calendar/fImportiCalDialog.h"

#include <algorithm>

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

#include "foundation/MarletI18n.h"
#include "foundation/MarletPropertySaver.h"
#include "foundation/TesmarPaths.h"
#include "views/ViewsShell.h"

namespace fImportiCalDialog_ {
// The texts are looked up through ResStr when the dialog is built, so each new dialog asks for
// them afresh.
MARLET_RESOURCESTRING(SImportICalCaption, "Kalenderdaten importieren");
MARLET_RESOURCESTRING(SImportICalHinweis, "Bitte geben Sie die Datei an, die Sie importieren möchten");
MARLET_RESOURCESTRING(SImportICalDatei, "iCal-Datei");
MARLET_RESOURCESTRING(SImportICalDateityp, "Dateityp");
MARLET_RESOURCESTRING(SImportICalOK, "OK");
MARLET_RESOURCESTRING(SImportICalAbbrechen, "Abbrechen");
// The double semicolon separates the two filters, and the first one is preselected.
MARLET_RESOURCESTRING(SImportICalFilter, "iCalendar-Dateien (*.ical *.ics);;Alle Dateien (*)");
} // namespace fImportiCalDialog_

TImportICALDialog::TImportICALDialog(QWidget* AOwner)
    : TAbstractDialog(AOwner)
{
    using namespace fImportiCalDialog_;
    setObjectName(QStringLiteral("ImportICALDialog"));
    setWindowTitle(platform::ResStr(SImportICalCaption));
    SetStorage(ShellStorage());
    // The key under which this dialog's values are kept; changing it would lose the stored file
    // name.
    SetStorageKey(QStringLiteral("ImportCalDialog"));
    SetStoreComponents(true);

    auto* layout = new QVBoxLayout(this);
    auto* hint = new QLabel(platform::ResStr(SImportICalHinweis), this);
    hint->setWordWrap(true);
    layout->addWidget(hint);

    auto* grid = new QGridLayout;
    auto* fileLabel = new QLabel(platform::ResStr(SImportICalDatei), this);
    FFileNameEdit = new QLineEdit(this);
    FFileNameEdit->setObjectName(QStringLiteral("FileNameEdit"));
    FFileNameEdit->setMinimumWidth(320);
    fileLabel->setBuddy(FFileNameEdit);
    FFileNameButton = new QToolButton(this);
    FFileNameButton->setObjectName(QStringLiteral("FileNameButton"));
    FFileNameButton->setText(QStringLiteral("…"));
    auto* fileRow = new QHBoxLayout;
    fileRow->setSpacing(2);
    fileRow->addWidget(FFileNameEdit, 1);
    fileRow->addWidget(FFileNameButton);
    grid->addWidget(fileLabel, 0, 0);
    grid->addLayout(fileRow, 0, 1);

    auto* typeLabel = new QLabel(platform::ResStr(SImportICalDateityp), this);
    FFiletypeComboBox = new QComboBox(this);
    FFiletypeComboBox->setObjectName(QStringLiteral("FiletypeComboBox"));
    // These names are not only labels: the chosen text is returned as the file type and handed on
    // to the import. Renaming or translating an entry changes what the import receives, which is
    // why they are not resource strings.
    FFiletypeComboBox->addItems({QStringLiteral("UTF8"), QStringLiteral("UTF8BOM"), QStringLiteral("ANSI"),
                                 QStringLiteral("ASCII"), QStringLiteral("BigEndianUnicode"),
                                 QStringLiteral("Unicode")});
    // Each new dialog starts with UTF8; no storage link is added for this box below.
    FFiletypeComboBox->setCurrentIndex(0);
    typeLabel->setBuddy(FFiletypeComboBox);
    grid->addWidget(typeLabel, 1, 0);
    // Left alignment keeps the box at its natural width instead of stretching it across the
    // column.
    grid->addWidget(FFiletypeComboBox, 1, 1, Qt::AlignLeft);
    layout->addLayout(grid);
    layout->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    FOKButton = new QPushButton(platform::ResStr(SImportICalOK), this);
    FOKButton->setObjectName(QStringLiteral("OKButton"));
    FOKButton->setDefault(true);
    FCancelButton = new QPushButton(platform::ResStr(SImportICalAbbrechen), this);
    FCancelButton->setObjectName(QStringLiteral("CancelButton"));
    buttons->addWidget(FOKButton);
    buttons->addWidget(FCancelButton);
    layout->addLayout(buttons);
    // A small form: as high as its rows, not the default window size.
    resize(std::max(480, sizeHint().width()), sizeHint().height());

    // The last file name comes back the next time.
    TMarletComponentLink* link = StorageLinks()->Add();
    // The link ties the edit's Qt property "text" to the stored name "Text". The path must match
    // the Qt property, while key and name only have to stay the same between runs.
    link->SetComponent(FFileNameEdit);
    TMarletPropertyLink* property = link->Properties().Add();
    property->Path = QStringLiteral("text");
    property->StoredKey = QStringLiteral("FileNameEdit");
    property->StoredName = QStringLiteral("Text");

    // Fires for typing and for setText alike, so a chosen file needs no extra call. The lock lets
    // the base class hold such updates back.
    connect(FFileNameEdit, &QLineEdit::textChanged, this, [this] {
        if (!LockControlsUpdate())
            UpdateControls();
    });
    connect(FFileNameButton, &QToolButton::clicked, this, [this] { ChooseFile(); });
    connect(FOKButton, &QPushButton::clicked, this, [this] {
        if (FOKButton->isEnabled())
            SetModalResult(mrOk);
    });
    connect(FCancelButton, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    // Sets the starting state, as no change signal has come yet: with an empty field, OK starts
    // disabled.
    UpdateControls();
}

void TImportICALDialog::LoadControls()
{
    // Only the folder in which the file chooser opens; the edit field is not touched.
    FInitialDir = CalendarFolder();
}

void TImportICALDialog::UpdateControls()
{
    // Blanks alone do not count as a name. Whether the file exists is not checked here, so a typed
    // path may still fail in the import.
    FOKButton->setEnabled(!FFileNameEdit->text().trimmed().isEmpty());
}

void TImportICALDialog::ChooseFile()
{
    QString chosen;
    // A set hook replaces the system dialog and gets the same starting folder; an empty result
    // means that nothing was chosen.
    if (OnChooseFile) {
        chosen = OnChooseFile(this, FInitialDir);
    } else {
        using namespace fImportiCalDialog_;
        QFileDialog dialog(this, platform::ResStr(SImportICalCaption), FInitialDir,
                           platform::ResStr(SImportICalFilter));
        dialog.setObjectName(QStringLiteral("OpenDialog"));
        // The chooser returns a single file that exists, unlike a path typed by hand.
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setDefaultSuffix(QStringLiteral("ical"));
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().front();
    }
    // Cancelling keeps the name that is already in the field.
    if (!chosen.isEmpty())
        FFileNameEdit->setText(chosen);
}

// Returns true only after OK. On cancel both parameters keep their old values, so callers must
// look at the result first.
bool ExecuteImportICALDialog(QString& AFileName, QString& AFileType)
{
    // Forms made with CreateForm are given back through FreeForm, so the pointer carries that as
    // its deleter instead of a plain delete. It runs on both ways out.
    std::unique_ptr<TImportICALDialog, void (*)(TImportICALDialog*)> dialog(
        TMarletForm::CreateForm<TImportICALDialog>(ShellMainWindow()),
        [](TImportICALDialog* ADialog) { TMarletForm::FreeForm(ADialog); });
    if (!dialog->Execute())
        return false;
    // Trimmed like the check in UpdateControls, so the returned name is not empty when OK was
    // enabled by it.
    AFileName = dialog->FileNameEdit()->text().trimmed();
    AFileType = dialog->FiletypeComboBox()->currentText();
    return true;
}
