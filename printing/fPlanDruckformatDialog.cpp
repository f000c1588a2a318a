/*
 * Builds the design windows in which a user sets how timetable plans are printed. Controls are
 * created by factory helpers that connect them to EditChange(), which stores the window's state
 * into the report link and marks it modified; LoadControls() is the way back from link to
 * controls. Both run in layers: shared link settings, then the plan, then the teacher's additions.
 * The class of the link decides which branches load, store and show. Fonts take a separate path,
 * keyed by a tag. While IsUpdatingControls() holds, control signals write nothing back.
 */
#include "printing/fPlanDruckformatDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/SchedGrd2.h"
#include "foundation/MarletI18n.h"
#include "foundation/PlatformErrors.h"
#include "plan/uPlandaten.h"
#include "printing/uListenDruckformate.h"
#include "printing/uPlanDruckformate.h"
#include "printing/uPlanReportLink.h"

namespace {

MARLET_RESOURCESTRING(SFensterPlan, "Plan-Druckformat");
MARLET_RESOURCESTRING(SFensterKlassenPlan, "Druckformat Plan (Klassen)");
MARLET_RESOURCESTRING(SFensterLehrerPlan, "Druckformat Plan (Lehrer)");
MARLET_RESOURCESTRING(SFensterRaumPlan, "Druckformat Plan (Räume)");
MARLET_RESOURCESTRING(SFensterFachPlan, "Druckformat Plan (Fächer)");
MARLET_RESOURCESTRING(SFensterAufsichtsPlan, "Druckformat Aufsichten");
// Message of the EInvalidCast that ReportLink() throws when the window's link is not a plan link.
MARLET_RESOURCESTRING(SFensterKeinPlanLink, "Das Fenster bearbeitet nur Planformate.");
MARLET_RESOURCESTRING(SFensterBilddatei, "Bilddatei auswählen");

// The index of a combo box, or -1 when the value is not among its entries.
int PlanFensterIndex(int AValue, const QComboBox* AComboBox)
{
    // With three entries, 2 stays 2 and 3 becomes -1. The store methods skip a combo box whose
    // index is -1, so a value that has no entry here is shown as an empty box and stays unchanged
    // in the link.
    return AValue >= 0 && AValue < AComboBox->count() ? AValue : -1;
}

} // namespace

namespace druckformat_dialog {

// The order matters: the index is cast to TAlignment when storing, and the TAlignment value
// becomes the index when loading. Reordering or inserting an entry would change the meaning of
// stored alignments.
QStringList PlanAlignments()
{
    return {QStringLiteral("Linksbündig"), QStringLiteral("Rechtsbündig"), QStringLiteral("Zentriert")};
}

// Starts with Monday, while the stored day numbers start with Sunday as 0. An index of this list
// must therefore pass through WeekdayOfIndex() and a stored day through WeekdayIndex().
QStringList Weekdays()
{
    return {QStringLiteral("Montag"),  QStringLiteral("Dienstag"), QStringLiteral("Mittwoch"),
            QStringLiteral("Donnerstag"), QStringLiteral("Freitag"), QStringLiteral("Samstag"),
            QStringLiteral("Sonntag")};
}

// Turns a stored day number into an index of Weekdays(): 1 (Monday) gives 0, 6 (Saturday) gives 5,
// and 0 (Sunday) moves to the end as 6. The input is expected to be 0 to 6.
int WeekdayIndex(int ADayOfWeek)
{
    return ADayOfWeek == 0 ? 6 : ADayOfWeek - 1;
}

// The inverse of WeekdayIndex(): index 0 gives (0 + 1) % 7 = 1 for Monday, and index 6 gives 7 % 7
// = 0 for Sunday. It expects a valid index, so callers test for -1 first.
int WeekdayOfIndex(int AIndex)
{
    return (AIndex + 1) % 7;
}

// Rebuilds the list from the format storage, keeping just the formats whose data class descends
// from AClass. Each entry carries the format's address as its data, so the entries own nothing and
// are usable only as long as those formats live. Without a storage the box stays empty.
void FillFormatComboBox(QComboBox* AComboBox, TMarletDataClass AClass)
{
    AComboBox->clear();
    const TZETDruckformate* storage = GetDruckformate();
    if (!storage)
        return;
    for (int32_t i = 0; i < storage->Formate()->Count(); ++i) {
        TZETDruckformat* format = storage->Formate()->GetItem(i);
        // This filter is what allows StoreControls() to apply CheckedDataCast to the selected
        // entry, since a format of a foreign class never gets into the list.
        if (format->DataClass()->InheritsFrom(AClass))
            AComboBox->addItem(format->Name(), QVariant::fromValue(static_cast<void*>(format)));
    }
    // Qt selects the first entry by itself when items are added to an empty box. Without this
    // reset the first format would look chosen although the link names none.
    AComboBox->setCurrentIndex(-1);
}

// Reads back the address stored by FillFormatComboBox(). The data was put in as a TZETDruckformat*
// turned into void*, so it must be cast back to exactly that type. Returns null when nothing is
// selected.
TZETDruckformat* SelectedFormat(const QComboBox* AComboBox)
{
    return AComboBox->currentIndex() < 0 ? nullptr
                                         : static_cast<TZETDruckformat*>(AComboBox->currentData().value<void*>());
}

// Finds the entry by comparing addresses, not names, so the box must have been filled beforehand.
// A null format, or one that is not in the list, leaves the box without a selection.
void SelectFormat(QComboBox* AComboBox, const void* AFormat)
{
    AComboBox->setCurrentIndex(AFormat ? AComboBox->findData(QVariant::fromValue(const_cast<void*>(AFormat))) : -1);
}

} // namespace druckformat_dialog

// ---------------------------------------------------------------------------
// The common part

TDruckformatDesignDialog::TDruckformatDesignDialog(TMarletDxReportLink* ALink, QWidget* AParent)
    : platform::TReportLinkDesignWindow(ALink, AParent)
{
}

// The common end point of the control signals. It stores the complete window state rather than the
// one changed control, so StoreControls() has to cope with controls that the user never touched.
void TDruckformatDesignDialog::EditChange()
{
    // Qt emits the change signals for values set by code as well. Without this test, loading the
    // first control would store the still unloaded others over the link's values.
    if (IsUpdatingControls())
        return;
    StoreControls();
    SetModified(true);
}

void TDruckformatDesignDialog::ColorChange()
{
    EditChange();
}

void TDruckformatDesignDialog::CheckBoxClick()
{
    EditChange();
}

// The edit is read-only for typing, yet setText() still works and emits textChanged when the text
// differs. The pattern therefore changes through this button or through loading, and is stored by
// the same path as other edits.
void TDruckformatDesignDialog::NameHeaderEditButtonClick()
{
    NameHeaderEdit->setText(platform::EditReportNamePattern(NameHeaderEdit->text()));
    EditChange();
}

void TDruckformatDesignDialog::NameCellEditButtonClick()
{
    NameCellEdit->setText(platform::EditReportNamePattern(NameCellEdit->text()));
    EditChange();
}

// Takes the file either from the OnSelectLogoFile hook, which replaces the file dialog when it is
// set, or from the dialog itself. An empty name means that nothing was chosen.
void TDruckformatDesignDialog::SelectLogoButtonClick()
{
    QString file;
    if (OnSelectLogoFile) {
        file = OnSelectLogoFile();
    } else {
        QFileDialog dialog(this, platform::ResStr(SFensterBilddatei));
        dialog.setNameFilters({QStringLiteral("PNG-Dateien (*.png)"), QStringLiteral("JPG-Dateien (*.jpg)"),
                               QStringLiteral("Bitmap-Dateien (*.bmp)"), QStringLiteral("Alle Dateien (*.*)")});
        dialog.setDefaultSuffix(QStringLiteral("png"));
        dialog.setFileMode(QFileDialog::ExistingFile);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            file = dialog.selectedFiles().first();
    }
    // A cancelled choice keeps the old logo. EditChange() needs no call here, because the new text
    // makes LogoTextEdit emit textChanged. The path is made absolute so that it does not depend on
    // the current directory.
    if (!file.isEmpty())
        LogoTextEdit->setText(QFileInfo(file).absoluteFilePath());
}

// The New... helpers create a control and connect it in one go. A control built without them would
// be shown and loaded, but changing it would not reach the link until some other control triggers
// a store.
QCheckBox* TDruckformatDesignDialog::NewCheckBox(const QString& ACaption, QWidget* AParent)
{
    auto* box = new QCheckBox(ACaption, AParent);
    connect(box, &QCheckBox::toggled, this, [this] { CheckBoxClick(); });
    return box;
}

QSpinBox* TDruckformatDesignDialog::NewSpinEdit(int AMin, int AMax, QWidget* AParent)
{
    auto* edit = new QSpinBox(AParent);
    // The range is set before the signal is connected. With a minimum of 1, Qt raises the initial
    // 0 to 1 and emits valueChanged; if connected already, that would run EditChange() in the
    // middle of building the window, when other controls do not exist yet.
    edit->setRange(AMin, AMax);
    connect(edit, &QSpinBox::valueChanged, this, [this] { EditChange(); });
    return edit;
}

QComboBox* TDruckformatDesignDialog::NewComboBox(const QStringList& AItems, QWidget* AParent)
{
    auto* box = new QComboBox(AParent);
    // Items are added before connecting, because the first one moves the index from -1 to 0 and
    // emits currentIndexChanged. Connected earlier, this would start a store while the window is
    // still being built.
    box->addItems(AItems);
    connect(box, &QComboBox::currentIndexChanged, this, [this] { EditChange(); });
    return box;
}

QLineEdit* TDruckformatDesignDialog::NewLineEdit(QWidget* AParent)
{
    auto* edit = new QLineEdit(AParent);
    connect(edit, &QLineEdit::textChanged, this, [this] { EditChange(); });
    return edit;
}

platform::TReportColorComboBox* TDruckformatDesignDialog::NewColorComboBox(QWidget* AParent)
{
    auto* box = new platform::TReportColorComboBox(AParent);
    box->OnChange = [this] { ColorChange(); };
    return box;
}

// Creates the logo controls that LoadLinkBase() and StoreLinkBase() use without a null test, so a
// window that calls these two must have built this group.
QGroupBox* TDruckformatDesignDialog::BuildLogoGroup(QWidget* AParent)
{
    auto* group = new QGroupBox(QStringLiteral("Logo"), AParent);
    auto* grid = new QGridLayout(group);
    PrintLogoCheckBox = NewCheckBox(QStringLiteral("Logo drucken"), group);
    grid->addWidget(PrintLogoCheckBox, 0, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Logo-Datei"), group), 1, 0);
    LogoTextEdit = NewLineEdit(group);
    grid->addWidget(LogoTextEdit, 1, 1);
    SelectLogoButton = new QPushButton(QStringLiteral("Bild-Datei auswählen..."), group);
    // Inside a dialog, Qt makes push buttons auto-default, so pressing Enter in another field
    // could trigger them. Switching this off keeps Enter from opening the file dialog; the other
    // buttons of this window do the same.
    SelectLogoButton->setAutoDefault(false);
    connect(SelectLogoButton, &QPushButton::clicked, this, [this] { SelectLogoButtonClick(); });
    grid->addWidget(SelectLogoButton, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Ausrichtung"), group), 2, 0);
    LogoAlignComboBox = NewComboBox(druckformat_dialog::PlanAlignments(), group);
    grid->addWidget(LogoAlignComboBox, 2, 1);
    grid->setColumnStretch(1, 1);
    return group;
}

// With AWithCell false the cell pattern's members are not set. The plan window reads NameCellEdit
// without a null test, so it needs the group built with true, as AddHeadingRows() does.
QGroupBox* TDruckformatDesignDialog::BuildNamePatternGroup(QWidget* AParent, bool AWithCell)
{
    auto* group = new QGroupBox(QStringLiteral("Bezeichnung (Lehrer)"), AParent);
    auto* grid = new QGridLayout(group);
    NameLabel = new QLabel(QStringLiteral("In Überschriften"), group);
    grid->addWidget(NameLabel, 0, 0);
    NameHeaderEdit = NewLineEdit(group);
    NameHeaderEdit->setReadOnly(true);
    grid->addWidget(NameHeaderEdit, 0, 1);
    NameHeaderButton = new QPushButton(QStringLiteral("Bearbeiten..."), group);
    NameHeaderButton->setAutoDefault(false);
    connect(NameHeaderButton, &QPushButton::clicked, this, [this] { NameHeaderEditButtonClick(); });
    grid->addWidget(NameHeaderButton, 0, 2);
    if (AWithCell) {
        NameCellLabel = new QLabel(QStringLiteral("In Zellen"), group);
        grid->addWidget(NameCellLabel, 1, 0);
        NameCellEdit = NewLineEdit(group);
        NameCellEdit->setReadOnly(true);
        grid->addWidget(NameCellEdit, 1, 1);
        NameCellButton = new QPushButton(QStringLiteral("Bearbeiten..."), group);
        NameCellButton->setAutoDefault(false);
        connect(NameCellButton, &QPushButton::clicked, this, [this] { NameCellEditButtonClick(); });
        grid->addWidget(NameCellButton, 1, 2);
    }
    grid->setColumnStretch(1, 1);
    return group;
}

// Creates the four padding spin boxes that LoadLinkBase() and StoreLinkBase() rely on.
QGroupBox* TDruckformatDesignDialog::BuildPaddingGroup(QWidget* AParent)
{
    auto* group = new QGroupBox(QStringLiteral("Textabstand in Zellen (in Pt)"), AParent);
    auto* row = new QHBoxLayout(group);
    const char* captions[4] = {"Links", "Rechts", "Oben", "Unten"};
    // The array holds the addresses of the member pointers, so the loop can assign the members
    // themselves. It runs in parallel with the captions: position 0 is "Links" and edtLeftPadding,
    // position 3 is "Unten" and edtBottomPadding.
    QSpinBox** edits[4] = {&edtLeftPadding, &edtRightPadding, &edtTopPadding, &edtBottomPadding};
    for (int i = 0; i < 4; ++i) {
        row->addWidget(new QLabel(QString::fromUtf8(captions[i]), group));
        *edits[i] = NewSpinEdit(0, 999, group);
        row->addWidget(*edits[i]);
    }
    row->addStretch(1);
    return group;
}

// Hands the created heading controls back through the reference parameters, but puts the
// page-break box directly into FSeitenumbruch, where the base load and store look for it. It also
// builds the name pattern and logo groups, so it should run once per window.
void TDruckformatDesignDialog::AddHeadingRows(QWidget* APage, QVBoxLayout* ALayout, QLabel*& ALayoutLabel,
                                              QComboBox*& ALayoutComboBox, QCheckBox*& AZusatzinfos,
                                              const QString& ASeitenumbruch)
{
    auto* row = new QHBoxLayout;
    ALayoutLabel = new QLabel(QStringLiteral("Überschrift"), APage);
    row->addWidget(ALayoutLabel);
    // The index is cast to TZETUeberschriftLayout when storing, so the entries must keep the order
    // of that enumeration.
    ALayoutComboBox = NewComboBox(
        {QStringLiteral("Kürzel"), QStringLiteral("Bezeichnung"), QStringLiteral("Kürzel und Bezeichnung")}, APage);
    row->addWidget(ALayoutComboBox);
    row->addStretch(1);
    ALayout->addLayout(row);
    AZusatzinfos = NewCheckBox(QStringLiteral("Zusatzinformationen drucken"), APage);
    ALayout->addWidget(AZusatzinfos);
    FSeitenumbruch = NewCheckBox(ASeitenumbruch, APage);
    ALayout->addWidget(FSeitenumbruch);
    ALayout->addWidget(BuildNamePatternGroup(APage, true));
    ALayout->addWidget(BuildLogoGroup(APage));
}

// Ties a caption, a button and a font display to one tag. The tag is the key under which
// FontOfTag() and SetFontOfTag() find the font in the link, so a new row needs a case in both.
platform::TReportFontEdit* TDruckformatDesignDialog::AddFontRow(QGridLayout* AGrid, int ARow, const QString& ACaption,
                                                                int ATag)
{
    // The new widgets take their parent from the grid, so the grid must already be set on a
    // widget; for a layout without one, parentWidget() is null.
    QWidget* parent = AGrid->parentWidget();
    AGrid->addWidget(new QLabel(ACaption, parent), ARow, 0);
    auto* button = new QPushButton(QStringLiteral("Schriftart..."), parent);
    button->setAutoDefault(false);
    button->setProperty("tag", ATag);
    connect(button, &QPushButton::clicked, this, [this, ATag] { SchriftartButtonClick(ATag); });
    AGrid->addWidget(button, ARow, 1);
    auto* edit = new platform::TReportFontEdit(parent);
    AGrid->addWidget(edit, ARow, 2);
    FFontEdits.emplace_back(ATag, edit);
    return edit;
}

// Fonts bypass EditChange(): StoreControls() does not write them, so the chosen font goes straight
// into the link, and the displays are then read from it again. A tag without a font in this link
// makes the button do nothing.
void TDruckformatDesignDialog::SchriftartButtonClick(int ATag)
{
    if (IsUpdatingControls())
        return;
    const platform::TFont* current = FontOfTag(ATag);
    if (!current)
        return;
    // The dialog works on a copy, so cancelling leaves the link's font as it was.
    platform::TFont font = *current;
    if (!platform::ExecuteReportFontDialog(font, this))
        return;
    SetFontOfTag(ATag, font);
    LoadFontEdits();
    SetModified(true);
}

// Refreshes the font displays from the link. FontOfTag() is virtual, so rows added by a derived
// window are covered too. A display whose tag has no font in the current link keeps its previous
// content.
void TDruckformatDesignDialog::LoadFontEdits()
{
    for (const auto& [tag, edit] : FFontEdits)
        if (const platform::TFont* font = FontOfTag(tag))
            edit->SetReportFont(*font);
}

// Loads the settings shared by all links of these windows. A spin box limits what it is given to
// its range, so a padding of 1200 appears as 999, and a later store writes that shown value.
void TDruckformatDesignDialog::LoadLinkBase()
{
    TMarletDxReportLink* link = Link();
    PrintLogoCheckBox->setChecked(link->PrintLogo());
    LogoTextEdit->setText(link->LogoFileName());
    LogoAlignComboBox->setCurrentIndex(PlanFensterIndex(int(link->LogoAlignment()), LogoAlignComboBox));
    edtLeftPadding->setValue(link->LeftPadding());
    edtRightPadding->setValue(link->RightPadding());
    edtTopPadding->setValue(link->TopPadding());
    edtBottomPadding->setValue(link->BottomPadding());
    // FSeitenumbruch exists only if AddHeadingRows() was called, hence the null test here and in
    // StoreLinkBase(). The logo and padding controls have no such test and must exist.
    if (FSeitenumbruch)
        FSeitenumbruch->setChecked(link->Seitenumbruch());
}

// The counterpart of LoadLinkBase(). A field added to one of the two must be added to the other;
// if it were only stored, the control's initial value would replace the link's value at the first
// change.
void TDruckformatDesignDialog::StoreLinkBase()
{
    TMarletDxReportLink* link = Link();
    link->SetPrintLogo(PrintLogoCheckBox->isChecked());
    link->SetLogoFileName(LogoTextEdit->text());
    if (LogoAlignComboBox->currentIndex() >= 0)
        link->SetLogoAlignment(TAlignment(LogoAlignComboBox->currentIndex()));
    link->SetLeftPadding(edtLeftPadding->value());
    link->SetRightPadding(edtRightPadding->value());
    link->SetTopPadding(edtTopPadding->value());
    link->SetBottomPadding(edtBottomPadding->value());
    if (FSeitenumbruch)
        link->SetSeitenumbruch(FSeitenumbruch->isChecked());
}

// ---------------------------------------------------------------------------
// The plan window

TPlanDruckformatDialog::TPlanDruckformatDialog(TMarletDxReportLink* ALink, QWidget* AParent)
    : TDruckformatDesignDialog(ALink, AParent)
{
    using namespace druckformat_dialog;
    // The general title. The derived windows set their own afterwards, since their constructor
    // bodies run after this one.
    setWindowTitle(platform::ResStr(SFensterPlan));

    // "Stundenplan"
    StundenplanPage = AddPage(QStringLiteral("Stundenplan"));
    {
        auto* page = new QVBoxLayout(StundenplanPage);
        GesamtplanFormatPanel = new QWidget(StundenplanPage);
        auto* layoutRow = new QHBoxLayout(GesamtplanFormatPanel);
        layoutRow->setContentsMargins(0, 0, 0, 0);
        layoutRow->addWidget(new QLabel(QStringLiteral("Gesamtplanformat"), GesamtplanFormatPanel));
        // The position of an entry is the TZETGesamtplanFormat value. The same box serves the
        // overall plan and the supervision overall plan, which both use that enumeration.
        GesamtplanFormatComboBox = NewComboBox({QStringLiteral("Tage und Stunden links"),
                                                QStringLiteral("Tage oben und Stunden links "),
                                                QStringLiteral("Tage und Stunden oben")},
                                               GesamtplanFormatPanel);
        layoutRow->addWidget(GesamtplanFormatComboBox);
        layoutRow->addStretch(1);
        page->addWidget(GesamtplanFormatPanel);

        auto* tage = new QGroupBox(QStringLiteral("Tage"), StundenplanPage);
        auto* tg = new QGridLayout(tage);
        tg->addWidget(new QLabel(QStringLiteral("Von"), tage), 0, 0);
        TagVonComboBox = NewComboBox(Weekdays(), tage);
        tg->addWidget(TagVonComboBox, 0, 1);
        tg->addWidget(new QLabel(QStringLiteral("Bis"), tage), 0, 2);
        TagBisComboBox = NewComboBox(Weekdays(), tage);
        tg->addWidget(TagBisComboBox, 0, 3);
        tg->addWidget(new QLabel(QStringLiteral("Format"), tage), 1, 0);
        // The two entries stand for the format strings "dd" and "dddd", which LoadControls() and
        // StoreControls() translate by index.
        TagFormatComboBox =
            NewComboBox({QStringLiteral("Mo, Di, Mi, ..."), QStringLiteral("Montag, Dienstag, ...")}, tage);
        tg->addWidget(TagFormatComboBox, 1, 1);
        tg->addWidget(new QLabel(QStringLiteral("Ausrichtung"), tage), 1, 2);
        TagAusrichtungComboBox = NewComboBox(PlanAlignments(), tage);
        tg->addWidget(TagAusrichtungComboBox, 1, 3);
        tg->addWidget(new QLabel(QStringLiteral("Hintergrundfarbe"), tage), 2, 0);
        TagHintergrundfarbeComboBox = NewColorComboBox(tage);
        tg->addWidget(TagHintergrundfarbeComboBox, 2, 1);
        page->addWidget(tage);

        auto* stunden = new QGroupBox(QStringLiteral("Stunden"), StundenplanPage);
        auto* sg = new QGridLayout(stunden);
        sg->addWidget(new QLabel(QStringLiteral("Format"), stunden), 0, 0);
        // The index is cast to TZETPlanZeitachsenFormat, so the five entries must follow the order
        // of that enumeration.
        PositionFormatComboBox =
            NewComboBox({QStringLiteral("Position"), QStringLiteral("Anfangszeit"), QStringLiteral("Anfangs- und Endzeit"),
                         QStringLiteral("Position und Anfangszeit"), QStringLiteral("Position, Anfangs- und Endzeit")},
                        stunden);
        sg->addWidget(PositionFormatComboBox, 0, 1);
        sg->addWidget(new QLabel(QStringLiteral("Ausrichtung"), stunden), 0, 2);
        PositionAusrichtungComboBox = NewComboBox(PlanAlignments(), stunden);
        sg->addWidget(PositionAusrichtungComboBox, 0, 3);
        sg->addWidget(new QLabel(QStringLiteral("Hintergrundfarbe"), stunden), 1, 0);
        PositionHintergrundfarbeComboBox = NewColorComboBox(stunden);
        sg->addWidget(PositionHintergrundfarbeComboBox, 1, 1);
        sg->addWidget(new QLabel(QStringLiteral("Von"), stunden), 2, 0);
        // The first position starts at 1, while the two end positions below also accept 0.
        PositionVonEdit = NewSpinEdit(1, 999, stunden);
        sg->addWidget(PositionVonEdit, 2, 1);
        sg->addWidget(new QLabel(QStringLiteral("Mindestens bis"), stunden), 3, 0);
        PositionBisMinEdit = NewSpinEdit(0, 999, stunden);
        sg->addWidget(PositionBisMinEdit, 3, 1);
        sg->addWidget(new QLabel(QStringLiteral("Höchstens bis"), stunden), 3, 2);
        PositionBisMaxEdit = NewSpinEdit(0, 999, stunden);
        sg->addWidget(PositionBisMaxEdit, 3, 3);
        page->addWidget(stunden);

        TrennlinienCheckBox = NewCheckBox(QStringLiteral("Trennlinien aus Zeitrahmen drucken"), StundenplanPage);
        page->addWidget(TrennlinienCheckBox);
        TrennlinienGroupBox = new QGroupBox(QStringLiteral("Trennlinien"), StundenplanPage);
        auto* tl = new QHBoxLayout(TrennlinienGroupBox);
        TagestrennlinieCheckBox = NewCheckBox(QStringLiteral("Tagestrennlinie "), TrennlinienGroupBox);
        tl->addWidget(TagestrennlinieCheckBox);
        TagtrennliniefarbeComboBox = NewColorComboBox(TrennlinienGroupBox);
        tl->addWidget(TagtrennliniefarbeComboBox);
        tl->addStretch(1);
        page->addWidget(TrennlinienGroupBox);
        page->addStretch(1);
    }

    // "Termine"
    TerminePage = AddPage(QStringLiteral("Termine"));
    {
        auto* page = new QVBoxLayout(TerminePage);
        auto* grid = new QGridLayout;
        grid->setVerticalSpacing(2);
        // The captions are indexed with the same row number as Zeilen and InhaltOfZeile(), so
        // their order must follow the row constants. A new row needs a caption here and a case
        // there.
        const char* captions[ZeilenAnzahl] = {"Klasse", "Lehrer", "Raum", "Fach", "Block",
                                              "Veranstaltungsnummer", "Woche", "Periode", "Zeit", "Titel",
                                              "Bemerkung", "Befristung"};
        for (int z = 0; z < ZeilenAnzahl; ++z) {
            TInhaltZeile& zeile = Zeilen[z];
            zeile.CheckBox = NewCheckBox(QString::fromUtf8(captions[z]), TerminePage);
            grid->addWidget(zeile.CheckBox, z, 0);
            // Just these three rows have a choice between short and long name. In the other rows
            // FormatComboBox remains unset, which is why loading, storing and enabling test it for
            // null first.
            if (z == Klasse || z == Raum || z == Fach) {
                zeile.FormatComboBox = NewComboBox({QStringLiteral("Kürzel"), QStringLiteral("Langname")}, TerminePage);
                grid->addWidget(zeile.FormatComboBox, z, 1);
            }
            auto* zeileLabel = new QLabel(QStringLiteral("Zeile"), TerminePage);
            grid->addWidget(zeileLabel, z, 2);
            zeile.ZeileEdit = NewSpinEdit(0, 99, TerminePage);
            grid->addWidget(zeile.ZeileEdit, z, 3);
            zeile.AusrichtungComboBox = NewComboBox(PlanAlignments(), TerminePage);
            grid->addWidget(zeile.AusrichtungComboBox, z, 4);
            // Creates one style button of the current row in the given column. The lambda captures
            // z and grid by reference, which holds because it is called within the same pass of
            // the loop and not kept.
            auto style = [&](const char* AText, const char* ATip, int ACol) {
                auto* button = new QToolButton(TerminePage);
                button->setText(QString::fromUtf8(AText));
                button->setToolTip(QString::fromUtf8(ATip));
                button->setCheckable(true);
                connect(button, &QToolButton::toggled, this, [this] { SchriftstilButtonClick(); });
                grid->addWidget(button, z, ACol);
                return button;
            };
            zeile.FettButton = style("F", "Fett", 5);
            zeile.KursivButton = style("K", "Kursiv", 6);
            zeile.UnterstrichenButton = style("U", "Unterstrichen", 7);
            zeile.FettButton->setStyleSheet(QStringLiteral("font-weight: bold;"));
            zeile.KursivButton->setStyleSheet(QStringLiteral("font-style: italic;"));
            zeile.UnterstrichenButton->setStyleSheet(QStringLiteral("text-decoration: underline;"));
            zeile.FarbeComboBox = NewColorComboBox(TerminePage);
            grid->addWidget(zeile.FarbeComboBox, z, 8);
        }
        // The rows use columns 0 to 8. The empty column 9 takes the spare width, so the controls
        // stay together on the left.
        grid->setColumnStretch(9, 1);
        page->addLayout(grid);

        auto* more = new QGridLayout;
        more->addWidget(new QLabel(QStringLiteral("Termin"), TerminePage), 0, 0);
        TerminfarbeComboBox = NewColorComboBox(TerminePage);
        more->addWidget(TerminfarbeComboBox, 0, 1);
        more->addWidget(new QLabel(QStringLiteral("Kein Termin"), TerminePage), 0, 2);
        KeinTerminFarbeComboBox = NewColorComboBox(TerminePage);
        more->addWidget(KeinTerminFarbeComboBox, 0, 3);
        more->addWidget(new QLabel(QStringLiteral("Sperrung"), TerminePage), 0, 4);
        SperrungenFarbeComboBox = NewColorComboBox(TerminePage);
        more->addWidget(SperrungenFarbeComboBox, 0, 5);
        FarbeAusPlanCheckBox = NewCheckBox(QStringLiteral("Farben aus Plan verwenden"), TerminePage);
        more->addWidget(FarbeAusPlanCheckBox, 1, 0, 1, 2);
        SperrungenCheckBox = NewCheckBox(QStringLiteral("Sperrungen/Fehlzeiten/Kalender drucken"), TerminePage);
        more->addWidget(SperrungenCheckBox, 1, 2, 1, 2);
        BlockungenZusammenfassenCheckBox = NewCheckBox(QStringLiteral("Blockungen zusammenfassen"), TerminePage);
        more->addWidget(BlockungenZusammenfassenCheckBox, 1, 4, 1, 2);
        KeineSchatteneintraegeCheckBox =
            NewCheckBox(QStringLiteral("Originaltermine bei Änderungen nicht anzeigen"), TerminePage);
        more->addWidget(KeineSchatteneintraegeCheckBox, 2, 0, 1, 2);
        ZeitBeiBedarfCheckBox = NewCheckBox(QStringLiteral("Zeit bei Bedarf anzeigen"), TerminePage);
        more->addWidget(ZeitBeiBedarfCheckBox, 2, 2, 1, 2);
        FixeBreiteCheckBox = NewCheckBox(QStringLiteral("Fixe Spaltenbreite"), TerminePage);
        more->addWidget(FixeBreiteCheckBox, 2, 4, 1, 2);
        LineWrapCheckBox = NewCheckBox(QStringLiteral("Terminzeilen umbrechen"), TerminePage);
        more->addWidget(LineWrapCheckBox, 3, 0, 1, 2);
        more->addWidget(new QLabel(QStringLiteral("Termine auf Zellen verteilen:"), TerminePage), 4, 0);
        // Here the index itself is stored as a plain number through SetZeitgleiche(), with no
        // enumeration between, so the order of the entries defines the stored values.
        ZeitgleicheComboBox = NewComboBox({QStringLiteral("Blocktermine, zeitgleiche nebeneinander"),
                                           QStringLiteral("Einzeltermine, zeitgleiche nebeneinander"),
                                           QStringLiteral("Einzeltermine, zeitgleiche untereinander")},
                                          TerminePage);
        more->addWidget(ZeitgleicheComboBox, 4, 1, 1, 3);
        more->addWidget(new QLabel(QStringLiteral("Spaltenbreite (mm)"), TerminePage), 5, 0);
        SpaltenbreiteEdit = NewSpinEdit(0, 9999, TerminePage);
        more->addWidget(SpaltenbreiteEdit, 5, 1);
        more->addWidget(new QLabel(QStringLiteral("Zeilenhöhe (mm)"), TerminePage), 5, 2);
        ZeilenhoeheEdit = NewSpinEdit(0, 9999, TerminePage);
        more->addWidget(ZeilenhoeheEdit, 5, 3);
        page->addLayout(more);
        page->addStretch(1);
    }

    // "Schriftarten"
    SchriftartenPage = AddPage(QStringLiteral("Schriftarten"));
    {
        auto* page = new QVBoxLayout(SchriftartenPage);
        // The grid gets a widget of its own because AddFontRow() creates its controls on the
        // grid's parent widget. The grid is kept as a member so that the teacher window can append
        // a row.
        auto* holder = new QWidget(SchriftartenPage);
        SchriftartenGrid = new QGridLayout(holder);
        SchriftartenGrid->setContentsMargins(0, 0, 0, 0);
        const char* captions[6] = {"Titel", "Untertitel", "Termine", "Bemerkung", "Kopftitel oben",
                                   "Titel vertikal links"};
        // The tag serves as row and as key alike: 0 is "Titel", 5 is "Titel vertikal links". The
        // order must match the cases of FontOfTag() and SetFontOfTag(). Tag 6 is taken by the
        // teacher window.
        for (int tag = 0; tag < 6; ++tag)
            AddFontRow(SchriftartenGrid, tag, QString::fromUtf8(captions[tag]), tag);
        SchriftartenGrid->setColumnStretch(2, 1);
        page->addWidget(holder);
        page->addWidget(BuildPaddingGroup(SchriftartenPage));
        auto* line = new QHBoxLayout;
        line->addWidget(new QLabel(QStringLiteral("Zeilenabstand"), SchriftartenPage));
        // Unlike the cell paddings, this value may be negative.
        edtCellLinePadding = NewSpinEdit(-999, 999, SchriftartenPage);
        line->addWidget(edtCellLinePadding);
        line->addStretch(1);
        page->addLayout(line);
        page->addStretch(1);
    }

    // "Seite"
    SeitePage = AddPage(QStringLiteral("Seite"));
    {
        auto* page = new QVBoxLayout(SeitePage);
        AddHeadingRows(SeitePage, page, UeberschriftLayoutLabel, UeberschriftLayoutComboBox, ZusatzinfosCheckBox,
                       QStringLiteral("Jeden Plan auf neuer Seite beginnen"));
        // Both names refer to the same check box. The base class loads and stores it through
        // FSeitenumbruch, and the teacher window changes its caption through
        // SeitenumbruchCheckBox.
        SeitenumbruchCheckBox = FSeitenumbruch;
        page->addStretch(1);
    }

    // "Weitere Listen"
    WeitereListenPage = AddPage(QStringLiteral("Weitere Listen"));
    {
        auto* page = new QVBoxLayout(WeitereListenPage);
        auto* holder = new QWidget(WeitereListenPage);
        // Kept as a member because the teacher window adds its own rows below. Rows 0 to 4 are
        // used here.
        WeitereListenGrid = new QGridLayout(holder);
        WeitereListenGrid->setContentsMargins(0, 0, 0, 0);
        VeranstaltungslisteCheckBox = NewCheckBox(QStringLiteral("Veranstaltungsliste unter Plan"), holder);
        WeitereListenGrid->addWidget(VeranstaltungslisteCheckBox, 0, 0, 1, 2);
        VeranstaltungslisteLabel = new QLabel(QStringLiteral("Veranstaltungsliste"), holder);
        WeitereListenGrid->addWidget(VeranstaltungslisteLabel, 1, 0);
        // Stays empty until LoadControls() fills it from the format storage, and that happens for
        // single plans only.
        VeranstaltungslisteComboBox = NewComboBox({}, holder);
        WeitereListenGrid->addWidget(VeranstaltungslisteComboBox, 1, 1);
        VeranstaltungslisteAufNeuerSeiteCheckBox =
            NewCheckBox(QStringLiteral("Nächsten Plan/nächste Liste auf neuer Seite beginnen"), holder);
        WeitereListenGrid->addWidget(VeranstaltungslisteAufNeuerSeiteCheckBox, 2, 0, 1, 2);
        LegendeCheckBox = NewCheckBox(QStringLiteral("Fach/Lehrer-Legende unter Plan"), holder);
        WeitereListenGrid->addWidget(LegendeCheckBox, 3, 0, 1, 2);
        LegendeNextPageCheckBox = NewCheckBox(QStringLiteral("Auf nächster Seite"), holder);
        WeitereListenGrid->addWidget(LegendeNextPageCheckBox, 4, 0, 1, 2);
        WeitereListenGrid->setColumnStretch(1, 1);
        page->addWidget(holder);
        page->addStretch(1);
    }
    PageControl->setCurrentIndex(0);
}

// Gives the link as a plan link and never returns null: dynamic_cast yields null for a foreign
// class as well as for a missing link, and both end in the exception. Code that must also run
// without a link tests Link() first instead.
TZETPlanReportLink* TPlanDruckformatDialog::ReportLink() const
{
    auto* link = dynamic_cast<TZETPlanReportLink*>(Link());
    if (!link)
        throw platform::EInvalidCast(platform::ResStr(SFensterKeinPlanLink));
    return link;
}

// Connects a row of the "Termine" page with its part of the link, so that loading and storing can
// share one loop. The result can be modified although the method is const, since it belongs to the
// link and not to the window.
TZETPlanTermininhalt* TPlanDruckformatDialog::InhaltOfZeile(int AZeile) const
{
    const TZETPlanTermininhalte* inhalte = ReportLink()->Termin()->Inhalte();
    switch (AZeile) {
    case Klasse:
        return inhalte->Klasse();
    case Lehrer:
        return inhalte->Lehrer();
    case Raum:
        return inhalte->Raum();
    case Fach:
        return inhalte->Fach();
    case Block:
        return inhalte->Block();
    case Veranstaltung:
        return inhalte->Veranstaltung();
    case Woche:
        return inhalte->Woche();
    case Periode:
        return inhalte->Periode();
    case Zeit:
        return inhalte->Zeit();
    case Titel:
        return inhalte->Titel();
    case Bemerkung:
        return inhalte->Bemerkung();
    // Stands for the last row, "Befristung". A row constant added without a case of its own would
    // also land here and overwrite that row's settings.
    default:
        return inhalte->Befristung();
    }
}

// Returns a pointer into the link rather than a copy, so callers should use it at once and not
// keep it. An unknown tag gives null, which the callers take as "no such font".
const platform::TFont* TPlanDruckformatDialog::FontOfTag(int ATag) const
{
    const TZETPlanReportLink* link = ReportLink();
    switch (ATag) {
    case 0:
        return &link->Titel()->Schriftart();
    case 1:
        return &link->Infos()->Schriftart();
    case 2:
        return &link->Termin()->Schriftart();
    case 3:
        return &link->Bemerkung()->Schriftart();
    case 4:
        return &link->Tagesachse()->Schriftart();
    case 5:
        return &link->Zeitachse()->Schriftart();
    default:
        return nullptr;
    }
}

// Must have the same tag mapping as FontOfTag(); otherwise the button would show one font and
// change another. Unknown tags are ignored.
void TPlanDruckformatDialog::SetFontOfTag(int ATag, const platform::TFont& AFont)
{
    TZETPlanReportLink* link = ReportLink();
    switch (ATag) {
    case 0:
        link->Titel()->SetSchriftart(AFont);
        break;
    case 1:
        link->Infos()->SetSchriftart(AFont);
        break;
    case 2:
        link->Termin()->SetSchriftart(AFont);
        break;
    case 3:
        link->Bemerkung()->SetSchriftart(AFont);
        break;
    case 4:
        link->Tagesachse()->SetSchriftart(AFont);
        break;
    case 5:
        link->Zeitachse()->SetSchriftart(AFont);
        break;
    default:
        break;
    }
}

// Fills the controls from the link. Setting the values emits change signals, so it must run while
// IsUpdatingControls() holds; otherwise EditChange() would store a half-loaded window.
void TPlanDruckformatDialog::LoadControls()
{
    using namespace druckformat_dialog;
    if (TMarletI18nManager* manager = I18nManager())
        manager->TranslateStrings(this, true);
    TZETPlanReportLink* link = ReportLink();

    // "Stundenplan"
    const TZETPlanTagesachse* tage = link->Tagesachse();
    // The link counts days from Sunday as 0, the box from Monday. A stored 1 selects entry 0,
    // "Montag", and a stored 0 selects entry 6, "Sonntag".
    TagVonComboBox->setCurrentIndex(WeekdayIndex(int(tage->ErsterTag())));
    TagBisComboBox->setCurrentIndex(WeekdayIndex(int(tage->LetzterTag())));
    TagHintergrundfarbeComboBox->SetValue(tage->Hintergrund());
    TagAusrichtungComboBox->setCurrentIndex(PlanFensterIndex(int(tage->Ausrichtung()), TagAusrichtungComboBox));
    // A format other than these two has no entry and clears the selection. StoreControls() then
    // leaves the format in the link alone.
    TagFormatComboBox->setCurrentIndex(tage->Format() == QLatin1String("dd")     ? 0
                                       : tage->Format() == QLatin1String("dddd") ? 1
                                                                                 : -1);
    const TZETPlanZeitachse* zeit = link->Zeitachse();
    PositionFormatComboBox->setCurrentIndex(PlanFensterIndex(int(zeit->Format()), PositionFormatComboBox));
    PositionAusrichtungComboBox->setCurrentIndex(PlanFensterIndex(int(zeit->Ausrichtung()), PositionAusrichtungComboBox));
    PositionHintergrundfarbeComboBox->SetValue(zeit->Farbe());
    PositionVonEdit->setValue(zeit->PositionVon());
    PositionBisMinEdit->setValue(zeit->PositionBisMin());
    PositionBisMaxEdit->setValue(zeit->PositionBisMax());
    TrennlinienCheckBox->setChecked(link->Trennlinien()->Sichtbar());
    TagestrennlinieCheckBox->setChecked(link->Tagestrennlinie()->Sichtbar());
    TagtrennliniefarbeComboBox->SetValue(link->Tagestrennlinie()->Farbe());

    // "Termine"
    for (int z = 0; z < ZeilenAnzahl; ++z) {
        const TZETPlanTermininhalt* inhalt = InhaltOfZeile(z);
        TInhaltZeile& zeile = Zeilen[z];
        zeile.CheckBox->setChecked(inhalt->Sichtbar());
        if (zeile.FormatComboBox) {
            // Class, room and subject contents each have their own format enumeration, so the
            // value is fetched through the concrete class. For a content of none of these classes
            // the first entry is shown.
            int format = 0;
            if (const auto* k = dynamic_cast<const TZETPlanKlasseninhalt*>(inhalt))
                format = int(k->Format());
            else if (const auto* r = dynamic_cast<const TZETPlanRauminhalt*>(inhalt))
                format = int(r->Format());
            else if (const auto* f = dynamic_cast<const TZETPlanFachinhalt*>(inhalt))
                format = int(f->Format());
            zeile.FormatComboBox->setCurrentIndex(PlanFensterIndex(format, zeile.FormatComboBox));
        }
        zeile.ZeileEdit->setValue(inhalt->Zeile());
        zeile.AusrichtungComboBox->setCurrentIndex(PlanFensterIndex(int(inhalt->Ausrichtung()), zeile.AusrichtungComboBox));
        // The style is a bit field: 1 is bold, 2 italic, 4 underlined. A value of 5 presses the
        // bold and underline buttons. Storing replaces just these three bits: 8 with bold pressed
        // becomes (8 & ~7) | 1 = 9.
        zeile.FettButton->setChecked(inhalt->Schriftstil() & 1);
        zeile.KursivButton->setChecked(inhalt->Schriftstil() & 2);
        zeile.UnterstrichenButton->setChecked(inhalt->Schriftstil() & 4);
        zeile.FarbeComboBox->SetValue(inhalt->Schriftfarbe());
    }
    const TZETPlanTermin* termin = link->Termin();
    TerminfarbeComboBox->SetValue(termin->Farbe());
    KeinTerminFarbeComboBox->SetValue(termin->FarbeKeinTermin());
    SperrungenFarbeComboBox->SetValue(termin->SperrungenFarbe());
    FarbeAusPlanCheckBox->setChecked(termin->FarbeAusPlan());
    SperrungenCheckBox->setChecked(termin->SperrungenSichtbar());
    BlockungenZusammenfassenCheckBox->setChecked(termin->BlockungenZusammenfassen());
    KeineSchatteneintraegeCheckBox->setChecked(termin->KeineSchatteneintraege());
    ZeitBeiBedarfCheckBox->setChecked(termin->ZeitBeiBedarf());
    FixeBreiteCheckBox->setChecked(termin->FixeBreite());
    ZeitgleicheComboBox->setCurrentIndex(PlanFensterIndex(termin->Zeitgleiche(), ZeitgleicheComboBox));
    SpaltenbreiteEdit->setValue(termin->Breite());
    ZeilenhoeheEdit->setValue(termin->Hoehe());
    LineWrapCheckBox->setChecked(termin->Inhalte()->WordBreak());

    // "Schriftarten" and "Seite"
    LoadFontEdits();
    // This value is loaded here and not in LoadLinkBase(), because it is read from the plan link.
    edtCellLinePadding->setValue(link->CellLinePadding());
    LoadLinkBase();
    NameHeaderEdit->setText(link->NamePatternHeader());
    NameCellEdit->setText(link->NamePatternCell());

    // By the link's class.
    if (const auto* gesamt = dynamic_cast<const TZETGesamtplanReportLink*>(link)) {
        GesamtplanFormatComboBox->setCurrentIndex(PlanFensterIndex(int(gesamt->Format()), GesamtplanFormatComboBox));
        ZusatzinfosCheckBox->setChecked(gesamt->Zusatzinfos());
    } else if (const auto* aufsichten = dynamic_cast<const TZETAufsichtsGesamtplanReportLink*>(link)) {
        // The supervision overall plan has its layout only.
        GesamtplanFormatComboBox->setCurrentIndex(
            PlanFensterIndex(int(aufsichten->Format()), GesamtplanFormatComboBox));
    } else if (const auto* einzel = dynamic_cast<const TZETEinzelplanReportLink*>(link)) {
        UeberschriftLayoutComboBox->setCurrentIndex(
            PlanFensterIndex(int(einzel->UeberschriftLayout()), UeberschriftLayoutComboBox));
        ZusatzinfosCheckBox->setChecked(einzel->Zusatzinfos());
        // The list is rebuilt on each load, which also drops the selection. It therefore has to
        // come before SelectFormat().
        druckformat_dialog::FillFormatComboBox(VeranstaltungslisteComboBox, TZETVeranstaltungslisteDruckformat::StaticDataClass());
        LegendeCheckBox->setChecked(einzel->Legende());
        LegendeNextPageCheckBox->setChecked(einzel->LegendeNextPage());
        // The link has no flag of its own for the list in this code: a set format means that the
        // box is ticked, null means that it is not.
        if (einzel->Veranstaltungsliste()) {
            VeranstaltungslisteCheckBox->setChecked(true);
            druckformat_dialog::SelectFormat(VeranstaltungslisteComboBox, einzel->Veranstaltungsliste());
            VeranstaltungslisteAufNeuerSeiteCheckBox->setChecked(einzel->VeranstaltungslisteAufNeuerSeite());
        } else {
            VeranstaltungslisteCheckBox->setChecked(false);
        }
    }
}

// Writes the controls into the link, as the mirror of LoadControls(). Combo boxes without a
// selection are skipped, so a value that could not be shown survives a change made elsewhere in
// the window.
void TPlanDruckformatDialog::StoreControls()
{
    using namespace druckformat_dialog;
    TZETPlanReportLink* link = ReportLink();

    TZETPlanTagesachse* tage = link->Tagesachse();
    // The test also protects the conversion: without it, index -1 would become (-1 + 1) % 7 = 0
    // and be stored as Sunday. Index 6 correctly gives 0, index 0 gives 1.
    if (TagVonComboBox->currentIndex() >= 0)
        tage->SetErsterTag(TMarletDayOfWeek(WeekdayOfIndex(TagVonComboBox->currentIndex())));
    if (TagBisComboBox->currentIndex() >= 0)
        tage->SetLetzterTag(TMarletDayOfWeek(WeekdayOfIndex(TagBisComboBox->currentIndex())));
    tage->SetHintergrund(TagHintergrundfarbeComboBox->Value());
    if (TagAusrichtungComboBox->currentIndex() >= 0)
        tage->SetAusrichtung(TAlignment(TagAusrichtungComboBox->currentIndex()));
    // An empty selection is excluded before, so an index other than 0 can only be 1 and means the
    // long form "dddd".
    if (TagFormatComboBox->currentIndex() >= 0)
        tage->SetFormat(TagFormatComboBox->currentIndex() == 0 ? QStringLiteral("dd") : QStringLiteral("dddd"));
    TZETPlanZeitachse* zeit = link->Zeitachse();
    if (PositionFormatComboBox->currentIndex() >= 0)
        zeit->SetFormat(TZETPlanZeitachsenFormat(PositionFormatComboBox->currentIndex()));
    if (PositionAusrichtungComboBox->currentIndex() >= 0)
        zeit->SetAusrichtung(TAlignment(PositionAusrichtungComboBox->currentIndex()));
    zeit->SetFarbe(PositionHintergrundfarbeComboBox->Value());
    zeit->SetPositionVon(PositionVonEdit->value());
    zeit->SetPositionBisMin(PositionBisMinEdit->value());
    zeit->SetPositionBisMax(PositionBisMaxEdit->value());
    link->Trennlinien()->SetSichtbar(TrennlinienCheckBox->isChecked());
    link->Tagestrennlinie()->SetSichtbar(TagestrennlinieCheckBox->isChecked());
    link->Tagestrennlinie()->SetFarbe(TagtrennliniefarbeComboBox->Value());

    for (int z = 0; z < ZeilenAnzahl; ++z) {
        TZETPlanTermininhalt* inhalt = InhaltOfZeile(z);
        const TInhaltZeile& zeile = Zeilen[z];
        inhalt->SetSichtbar(zeile.CheckBox->isChecked());
        // The null test comes first because most rows have no format box. The index is cast to the
        // enumeration of the concrete content class, matching the three cases in LoadControls().
        if (zeile.FormatComboBox && zeile.FormatComboBox->currentIndex() >= 0) {
            const int format = zeile.FormatComboBox->currentIndex();
            if (auto* k = dynamic_cast<TZETPlanKlasseninhalt*>(inhalt))
                k->SetFormat(TZETPlanKlasseninhaltformat(format));
            else if (auto* r = dynamic_cast<TZETPlanRauminhalt*>(inhalt))
                r->SetFormat(TZETPlanRauminhaltformat(format));
            else if (auto* f = dynamic_cast<TZETPlanFachinhalt*>(inhalt))
                f->SetFormat(TZETPlanFachinhaltformat(format));
        }
        inhalt->SetZeile(zeile.ZeileEdit->value());
        if (zeile.AusrichtungComboBox->currentIndex() >= 0)
            inhalt->SetAusrichtung(TAlignment(zeile.AusrichtungComboBox->currentIndex()));
        // Strike-out has no button and is kept.
        inhalt->SetSchriftstil(uint8_t((inhalt->Schriftstil() & ~7) | (zeile.FettButton->isChecked() ? 1 : 0)
                                       | (zeile.KursivButton->isChecked() ? 2 : 0)
                                       | (zeile.UnterstrichenButton->isChecked() ? 4 : 0)));
        inhalt->SetSchriftfarbe(zeile.FarbeComboBox->Value());
    }
    TZETPlanTermin* termin = link->Termin();
    termin->SetFarbe(TerminfarbeComboBox->Value());
    termin->SetFarbeKeinTermin(KeinTerminFarbeComboBox->Value());
    termin->SetSperrungenFarbe(SperrungenFarbeComboBox->Value());
    termin->SetFarbeAusPlan(FarbeAusPlanCheckBox->isChecked());
    termin->SetSperrungenSichtbar(SperrungenCheckBox->isChecked());
    termin->SetBlockungenZusammenfassen(BlockungenZusammenfassenCheckBox->isChecked());
    termin->SetKeineSchatteneintraege(KeineSchatteneintraegeCheckBox->isChecked());
    termin->SetZeitBeiBedarf(ZeitBeiBedarfCheckBox->isChecked());
    termin->SetFixeBreite(FixeBreiteCheckBox->isChecked());
    if (ZeitgleicheComboBox->currentIndex() >= 0)
        termin->SetZeitgleiche(ZeitgleicheComboBox->currentIndex());
    termin->SetBreite(SpaltenbreiteEdit->value());
    termin->SetHoehe(ZeilenhoeheEdit->value());
    termin->Inhalte()->SetWordBreak(LineWrapCheckBox->isChecked());

    link->SetCellLinePadding(edtCellLinePadding->value());
    StoreLinkBase();
    link->SetNamePatternHeader(NameHeaderEdit->text());
    link->SetNamePatternCell(NameCellEdit->text());

    // The same class order as in LoadControls(). Each branch writes only what its counterpart has
    // loaded; the supervision overall plan, for example, does not get the additional-information
    // setting.
    if (auto* gesamt = dynamic_cast<TZETGesamtplanReportLink*>(link)) {
        if (GesamtplanFormatComboBox->currentIndex() >= 0)
            gesamt->SetFormat(TZETGesamtplanFormat(GesamtplanFormatComboBox->currentIndex()));
        gesamt->SetZusatzinfos(ZusatzinfosCheckBox->isChecked());
    } else if (auto* aufsichten = dynamic_cast<TZETAufsichtsGesamtplanReportLink*>(link)) {
        if (GesamtplanFormatComboBox->currentIndex() >= 0)
            aufsichten->SetFormat(TZETGesamtplanFormat(GesamtplanFormatComboBox->currentIndex()));
    } else if (auto* einzel = dynamic_cast<TZETEinzelplanReportLink*>(link)) {
        if (UeberschriftLayoutComboBox->currentIndex() >= 0)
            einzel->SetUeberschriftLayout(TZETUeberschriftLayout(UeberschriftLayoutComboBox->currentIndex()));
        einzel->SetZusatzinfos(ZusatzinfosCheckBox->isChecked());
        einzel->SetLegende(LegendeCheckBox->isChecked());
        einzel->SetLegendeNextPage(LegendeNextPageCheckBox->isChecked());
        auto* liste = druckformat_dialog::SelectedFormat(VeranstaltungslisteComboBox);
        // A list is stored only when the box is ticked and a format is selected. Ticking alone
        // still stores null; choosing a format then triggers the next store and sets it.
        if (liste && VeranstaltungslisteCheckBox->isChecked()) {
            einzel->SetVeranstaltungsliste(CheckedDataCast<TZETVeranstaltungslisteDruckformat>(liste));
            einzel->SetVeranstaltungslisteAufNeuerSeite(VeranstaltungslisteAufNeuerSeiteCheckBox->isChecked());
        } else {
            // Without a list the new-page setting is reset too. The combo box is not cleared here,
            // so ticking the box again stores the format that is still selected in it.
            einzel->SetVeranstaltungsliste(nullptr);
            einzel->SetVeranstaltungslisteAufNeuerSeite(false);
        }
    }
}

// Does not need to know which button or row was toggled, because StoreControls() puts together the
// styles of all rows anew from their buttons.
void TPlanDruckformatDialog::SchriftstilButtonClick()
{
    EditChange();
}

// Adapts what is enabled and visible to the check boxes and to the class of the link. Without a
// link it stops after the base class's part, as nothing can be decided then.
void TPlanDruckformatDialog::UpdateControlStates()
{
    TDruckformatDesignDialog::UpdateControlStates();
    if (!Link())
        return;
    for (const TInhaltZeile& zeile : Zeilen) {
        const bool on = zeile.CheckBox->isChecked();
        // The list type is written out because the elements have different pointer types and must
        // be converted to QWidget*. FormatComboBox may be null in it. Switching off a row only
        // disables its controls; their values are still stored and come back when it is ticked
        // again.
        for (QWidget* w : std::initializer_list<QWidget*>{zeile.FormatComboBox, zeile.ZeileEdit,
                                                          zeile.AusrichtungComboBox, zeile.FettButton,
                                                          zeile.KursivButton, zeile.UnterstrichenButton,
                                                          zeile.FarbeComboBox})
            if (w)
                w->setEnabled(on);
    }
    VeranstaltungslisteLabel->setEnabled(VeranstaltungslisteCheckBox->isChecked());
    VeranstaltungslisteComboBox->setEnabled(VeranstaltungslisteCheckBox->isChecked());
    // These tests use Link() with dynamic_cast instead of ReportLink(), so a link of another class
    // simply gives false and throws nothing.
    const bool gesamt = dynamic_cast<const TZETGesamtplanReportLink*>(Link()) != nullptr;
    const bool einzel = dynamic_cast<const TZETEinzelplanReportLink*>(Link()) != nullptr;
    TrennlinienGroupBox->setVisible(gesamt);
    // The layout choice applies to both kinds of overall plan, which matches the two branches that
    // load and store it. The separator group above is meant for the first kind alone.
    GesamtplanFormatPanel->setVisible(gesamt
                                      || dynamic_cast<const TZETAufsichtsGesamtplanReportLink*>(Link()) != nullptr);
    // The further lists are loaded and stored in the single-plan branch only. For other links the
    // page would show controls without effect.
    ShowPage(WeitereListenPage, einzel);
    // The heading layout belongs to single plans only.
    UeberschriftLayoutLabel->setVisible(einzel);
    UeberschriftLayoutComboBox->setVisible(einzel);
}

// ---------------------------------------------------------------------------
// The family

TKlassenPlanDruckformatDialog::TKlassenPlanDruckformatDialog(TMarletDxReportLink* ALink, QWidget* AParent)
    : TPlanDruckformatDialog(ALink, AParent)
{
    // Replaces the general title set by the base constructor. This window, like those for rooms,
    // subjects and supervisions, differs from the plan window in nothing but the title.
    setWindowTitle(platform::ResStr(SFensterKlassenPlan));
}

TRaumPlanDruckformatDialog::TRaumPlanDruckformatDialog(TMarletDxReportLink* ALink, QWidget* AParent)
    : TPlanDruckformatDialog(ALink, AParent)
{
    setWindowTitle(platform::ResStr(SFensterRaumPlan));
}

TFachPlanDruckformatDialog::TFachPlanDruckformatDialog(TMarletDxReportLink* ALink, QWidget* AParent)
    : TPlanDruckformatDialog(ALink, AParent)
{
    setWindowTitle(platform::ResStr(SFensterFachPlan));
}

TAufsichtsPlanDruckformatDialog::TAufsichtsPlanDruckformatDialog(TMarletDxReportLink* ALink, QWidget* AParent)
    : TPlanDruckformatDialog(ALink, AParent)
{
    setWindowTitle(platform::ResStr(SFensterAufsichtsPlan));
}

TLehrerPlanDruckformatDialog::TLehrerPlanDruckformatDialog(TMarletDxReportLink* ALink, QWidget* AParent)
    : TPlanDruckformatDialog(ALink, AParent)
{
    setWindowTitle(platform::ResStr(SFensterLehrerPlan));
    // The base constructor has already created these three boxes. Only their captions change, so
    // loading and storing in the base class still apply to them.
    SeitenumbruchCheckBox->setText(QStringLiteral("Nächsten Plan auf neuer Seite beginnen"));
    VeranstaltungslisteAufNeuerSeiteCheckBox->setText(QStringLiteral("Auf neuer Seite beginnen"));
    LegendeNextPageCheckBox->setText(QStringLiteral("Auf neuer Seite beginnen"));
    // Continues the base window's rows and tags 0 to 5. The base does not know tag 6, so the
    // overrides of FontOfTag() and SetFontOfTag() below handle it.
    AddFontRow(SchriftartenGrid, 6, QStringLiteral("Aufsichten"), 6);

    // The new controls need the same parent as the rows already in the grid. They take rows 5 to
    // 7, directly below the base window's last row 4, so a row added there would collide with
    // them.
    QWidget* holder = WeitereListenGrid->parentWidget();
    LehrerSollIstVergleichCheckBox = NewCheckBox(QStringLiteral("Lehrer-Zeitkonto unter Plan"), holder);
    WeitereListenGrid->addWidget(LehrerSollIstVergleichCheckBox, 5, 0, 1, 2);
    LehrerSollIstVergleichLabel = new QLabel(QStringLiteral("Lehrer-Zeitkonto"), holder);
    WeitereListenGrid->addWidget(LehrerSollIstVergleichLabel, 6, 0);
    LehrerSollIstVergleichComboBox = NewComboBox({}, holder);
    WeitereListenGrid->addWidget(LehrerSollIstVergleichComboBox, 6, 1);
    LehrerSollIstVergleichAufNeuerSeiteCheckBox = NewCheckBox(QStringLiteral("Auf neuer Seite beginnen"), holder);
    WeitereListenGrid->addWidget(LehrerSollIstVergleichAufNeuerSeiteCheckBox, 7, 0, 1, 2);

    // The page is always created, even for a link without supervisions; LoadControls() then hides
    // it.
    AufsichtenPage = AddPage(QStringLiteral("Aufsichten"));
    auto* grid = new QGridLayout(AufsichtenPage);
    AufsichtenCheckBox = NewCheckBox(QStringLiteral("Aufsichten drucken"), AufsichtenPage);
    grid->addWidget(AufsichtenCheckBox, 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Ausrichtung"), AufsichtenPage), 1, 0);
    AufsichtenAusrichtungComboBox = NewComboBox(druckformat_dialog::PlanAlignments(), AufsichtenPage);
    grid->addWidget(AufsichtenAusrichtungComboBox, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Farbe"), AufsichtenPage), 2, 0);
    AufsichtenFarbeComboBox = NewColorComboBox(AufsichtenPage);
    grid->addWidget(AufsichtenFarbeComboBox, 2, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(3, 1);
}

namespace {

// Gets the supervision part from either kind of teacher link, trying one class after the other.
// For any other link, and for a null one, the result is null, and the callers treat that as a plan
// without supervisions.
TZETPlanAufsichten* PlanFensterAufsichten(TMarletDxReportLink* ALink)
{
    if (auto* einzel = dynamic_cast<TZETLehrerEinzelplanReportLink*>(ALink))
        return einzel->Aufsichten();
    if (auto* gesamt = dynamic_cast<TZETLehrerGesamtplanReportLink*>(ALink))
        return gesamt->Aufsichten();
    return nullptr;
}

} // namespace

// Adds tag 6 and passes the rest on to the base. Null for a link without supervisions makes the
// font button do nothing and LoadFontEdits() skip the row.
const platform::TFont* TLehrerPlanDruckformatDialog::FontOfTag(int ATag) const
{
    if (ATag == 6) {
        const TZETPlanAufsichten* aufsichten = PlanFensterAufsichten(Link());
        return aufsichten ? &aufsichten->Schriftart() : nullptr;
    }
    return TPlanDruckformatDialog::FontOfTag(ATag);
}

void TLehrerPlanDruckformatDialog::SetFontOfTag(int ATag, const platform::TFont& AFont)
{
    if (ATag == 6) {
        if (TZETPlanAufsichten* aufsichten = PlanFensterAufsichten(Link()))
            aufsichten->SetSchriftart(AFont);
        // Tag 6 ends here even when there is no supervision part to receive the font.
        return;
    }
    TPlanDruckformatDialog::SetFontOfTag(ATag, AFont);
}

// Loads the base window first, then the supervisions and the time account. The font of the
// supervisions needs no step here, because the base calls LoadFontEdits(), which reaches tag 6
// through the virtual FontOfTag().
void TLehrerPlanDruckformatDialog::LoadControls()
{
    const TZETPlanAufsichten* aufsichten = PlanFensterAufsichten(Link());
    ShowPage(AufsichtenPage, aufsichten != nullptr);
    TPlanDruckformatDialog::LoadControls();
    if (aufsichten) {
        AufsichtenCheckBox->setChecked(aufsichten->Sichtbar());
        AufsichtenAusrichtungComboBox->setCurrentIndex(
            PlanFensterIndex(int(aufsichten->Ausrichtung()), AufsichtenAusrichtungComboBox));
        AufsichtenFarbeComboBox->SetValue(aufsichten->Farbe());
    }
    if (const auto* einzel = dynamic_cast<const TZETLehrerEinzelplanReportLink*>(Link())) {
        // Handled like the event list in the base window: fill, which clears the selection, then
        // select the link's format. The check box shows whether the link has one.
        druckformat_dialog::FillFormatComboBox(LehrerSollIstVergleichComboBox, TZETLehrerSollIstVergleichDruckformat::StaticDataClass());
        if (einzel->LehrerSollIstVergleich()) {
            LehrerSollIstVergleichCheckBox->setChecked(true);
            druckformat_dialog::SelectFormat(LehrerSollIstVergleichComboBox, einzel->LehrerSollIstVergleich());
            LehrerSollIstVergleichAufNeuerSeiteCheckBox->setChecked(einzel->LehrerSollIstVergleichAufNeuerSeite());
        } else {
            LehrerSollIstVergleichCheckBox->setChecked(false);
        }
    }
}

// The base part runs first and throws for a link that is not a plan link, so nothing below is
// written in that case.
void TLehrerPlanDruckformatDialog::StoreControls()
{
    TPlanDruckformatDialog::StoreControls();
    TZETPlanAufsichten* aufsichten = PlanFensterAufsichten(Link());
    // Stops for links other than the two teacher classes known to PlanFensterAufsichten(). The
    // time account below belongs to one of these two, so such links lose nothing by it.
    if (!aufsichten)
        return;
    aufsichten->SetSichtbar(AufsichtenCheckBox->isChecked());
    if (AufsichtenAusrichtungComboBox->currentIndex() >= 0)
        aufsichten->SetAusrichtung(TAlignment(AufsichtenAusrichtungComboBox->currentIndex()));
    aufsichten->SetFarbe(AufsichtenFarbeComboBox->Value());
    if (auto* einzel = dynamic_cast<TZETLehrerEinzelplanReportLink*>(Link())) {
        auto* konto = druckformat_dialog::SelectedFormat(LehrerSollIstVergleichComboBox);
        // The same rule as for the event list: the time account needs a tick and a selected
        // format, otherwise the link gets null and its new-page setting is reset.
        if (konto && LehrerSollIstVergleichCheckBox->isChecked()) {
            einzel->SetLehrerSollIstVergleich(CheckedDataCast<TZETLehrerSollIstVergleichDruckformat>(konto));
            einzel->SetLehrerSollIstVergleichAufNeuerSeite(LehrerSollIstVergleichAufNeuerSeiteCheckBox->isChecked());
        } else {
            einzel->SetLehrerSollIstVergleich(nullptr);
            einzel->SetLehrerSollIstVergleichAufNeuerSeite(false);
        }
    }
}

void TLehrerPlanDruckformatDialog::UpdateControlStates()
{
    TPlanDruckformatDialog::UpdateControlStates();
    // The base version has also returned early without a link, so the test has to be repeated
    // here.
    if (!Link())
        return;
    LehrerSollIstVergleichLabel->setEnabled(LehrerSollIstVergleichCheckBox->isChecked());
    LehrerSollIstVergleichComboBox->setEnabled(LehrerSollIstVergleichCheckBox->isChecked());
    // With teachers' privacy no lists follow a teacher's plan.
    const TZETPlan* plan = GetPlan();
    // Without a plan there is no privacy setting to respect, so the lists count as allowed. They
    // are blocked only when a plan exists and its TeacherPrivacy() is set.
    const bool frei = !(plan && plan->Einstellungen()->TeacherPrivacy());
    VeranstaltungslisteCheckBox->setEnabled(frei);
    VeranstaltungslisteComboBox->setEnabled(frei);
    LehrerSollIstVergleichCheckBox->setEnabled(frei);
    LehrerSollIstVergleichComboBox->setEnabled(frei);
    // The time account follows single plans only.
    const bool einzel = dynamic_cast<const TZETLehrerEinzelplanReportLink*>(Link()) != nullptr;
    // Hidden in the overall plan, for which LoadControls() and StoreControls() do not touch these
    // four controls.
    LehrerSollIstVergleichCheckBox->setVisible(einzel);
    LehrerSollIstVergleichLabel->setVisible(einzel);
    LehrerSollIstVergleichComboBox->setVisible(einzel);
    LehrerSollIstVergleichAufNeuerSeiteCheckBox->setVisible(einzel);
}
