/*
 * Enters or edits the absence of a teacher, a class or a room and writes it to the plan together
 * with the changes that follow from it. ExecuteFehlzeitDialog sets the input fields first; the
 * first show then runs FormShow, which picks the kind and loads the controls. User input goes
 * through a guard to DataChange, which refreshes controls, message and the list of affected
 * changes, and on the way reads the fields back into FStart and FFinish. Post checks that span,
 * creates or updates the absence, undoes the listed changes if wanted and generates the
 * substitutions. FDoEditChange and FShown keep the dialog's own writes to the widgets from
 * counting as user input.
 */
#include "views/fFehlzeitDialog.h"

#include "foundation/MarletDataObjects.h"
#include "foundation/MarletDateTime.h"
#include "foundation/MarletI18n.h"
#include "foundation/MarletMsgBox.h"
#include "foundation/MarletStorage.h"
#include "plan/uPlandaten.h"
#include "plan/uPlandaten_Aenderungen.h"
#include "plan/uPlandaten_Fehlzeiten.h"
#include "plan/uPlaneintraege_Aenderungen.h"
#include "plan/uPlaneintraege_Fehlzeitvertretungen.h"
#include "plan/uPlaneintraege_Texte.h"
#include "plan/uPlaneintraege_Zeit.h"
#include "plan/uSchluessel.h"
#include "views/ViewsShell.h"
#include "views/fKlasseFehltDialog.h"
#include "views/fOndoStundenplanView.h"
#include "views/uDialogUtils.h"
#include "views/uOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>
#include <vector>
#include <memory>

namespace fFehlzeitDialog_ {

MARLET_RESOURCESTRING(SFZCaption, "Fehlzeit");
MARLET_RESOURCESTRING(SFZLehrerFehlt, "Lehrer fehlt");
MARLET_RESOURCESTRING(SFZKlasseFehlt, "Klasse  fehlt");
MARLET_RESOURCESTRING(SFZRaumFehlt, "Raum nicht verfügbar");
MARLET_RESOURCESTRING(SFZNurKurs, "Nur Kurs \"%1\"");
MARLET_RESOURCESTRING(SFZZeitkonflikt, "Es besteht eine zeitliche Überschneidung mit einer bestehenden Fehlzeit.");
MARLET_RESOURCESTRING(SFZNichtOeffentlich, "Dieser Termin ist nicht öffentlich.");
MARLET_RESOURCESTRING(SFZLehrerAendern, "Lehrer-Fehlzeit ändern");
MARLET_RESOURCESTRING(SFZRaumAendern, "Raum-Fehlzeit ändern");
MARLET_RESOURCESTRING(SFZKlasseAendern, "Klassen-Fehlzeit ändern");
MARLET_RESOURCESTRING(SFZLehrerNeu, "Neue Lehrer-Fehlzeit");
MARLET_RESOURCESTRING(SFZRaumNeu, "Neue Raum-Fehlzeit");
MARLET_RESOURCESTRING(SFZKlasseNeu, "Neue Klassen-Fehlzeit");
MARLET_RESOURCESTRING(SFZLehrerHinzu, "Lehrer-Fehlzeit hinzugefügt");
MARLET_RESOURCESTRING(SFZRaumHinzu, "Raum-Fehlzeit hinzugefügt");
MARLET_RESOURCESTRING(SFZKlasseHinzu, "Klassen-Fehlzeit hinzugefügt");
MARLET_RESOURCESTRING(SFZLehrerGeaendert, "Lehrer-Fehlzeit geändert");
MARLET_RESOURCESTRING(SFZRaumGeaendert, "Raum-Fehlzeit geändert");
MARLET_RESOURCESTRING(SFZKlasseGeaendert, "Klassen-Fehlzeit geändert");

// The time of day as a fraction of a day, with seconds dropped: 06:00 gives 360 / 1440 = 0.25.
TZETDateTime FZTimeValue(const QTime& ATime)
{
    return (ATime.hour() * 60 + ATime.minute()) / (24.0 * 60);
}

// Midnight doubles as the mark for "all day": LoadControls ticks the all-day boxes for a start or
// an end at 00:00.
bool FZMidnight(TZETDateTime AValue)
{
    return TagesZeit(AValue) == QTime(0, 0);
}

// The selector names the object lblMessage, so the style reaches just the label with that object
// name. The first colour is the left edge, the second the right edge.
QString FZPanelStyle(int R1, int G1, int B1, int R2, int G2, int B2, const QString& AFrame)
{
    return QStringLiteral("QLabel#lblMessage { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
                          "stop:0 rgb(%1,%2,%3), stop:1 rgb(%4,%5,%6)); border: 1px solid %7; padding: 4px; }")
        .arg(R1)
        .arg(G1)
        .arg(B1)
        .arg(R2)
        .arg(G2)
        .arg(B2)
        .arg(AFrame);
}

// Clears the selection for null and also for an object the box does not hold, because findData
// then returns -1.
void FZSelect(QComboBox* ABox, const TMarletDataAbstractObject* AObject)
{
    ABox->setCurrentIndex(AObject ? ABox->findData(ObjectToVar(AObject)) : -1);
}

// Gives null for a null list, an empty list or a first entry of another type, which FZSelect turns
// into an empty selection.
TZETStammobjekt* FZFirst(const TMarletDataList* AList)
{
    return AList && AList->Count() > 0 ? dynamic_cast<TZETStammobjekt*>(AList->Item(0)) : nullptr;
}

} // namespace fFehlzeitDialog_

TFehlzeitDialog::TFehlzeitDialog(QWidget* AOwner) : TAbstractForm(AOwner)
{
    using namespace fFehlzeitDialog_;
    setObjectName(QStringLiteral("FehlzeitDialog"));
    setWindowTitle(platform::ResStr(SFZCaption));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    SetStorage(ShellStorage());
    SetStorageKey(QStringLiteral("FehlzeitDialog"));
    SetStorePlacement(true);
    // Lives as long as the dialog: UpdateKonflikte refills it, ResetKonflikte works through it and
    // the destructor lets go of it.
    FKonflikte = TMarletDataList::Create(false);

    auto* layout = new QVBoxLayout(this);
    FTopPanel = new QWidget(this);
    FTopPanel->setObjectName(QStringLiteral("TopPanel"));
    auto* top = new QHBoxLayout(FTopPanel);
    FLehrerFehlt = new QRadioButton(platform::ResStr(SFZLehrerFehlt), FTopPanel);
    FLehrerFehlt->setObjectName(QStringLiteral("LehrerFehltRadioButton"));
    // Set before the signals are connected, so it triggers no reload. Art also falls back to the
    // teacher when neither of the other two buttons is checked.
    FLehrerFehlt->setChecked(true);
    FKlasseFehlt = new QRadioButton(platform::ResStr(SFZKlasseFehlt), FTopPanel);
    FKlasseFehlt->setObjectName(QStringLiteral("KlasseFehltRadioButton"));
    FRaumFehlt = new QRadioButton(platform::ResStr(SFZRaumFehlt), FTopPanel);
    FRaumFehlt->setObjectName(QStringLiteral("RaumFehltRadioButton"));
    top->addWidget(FLehrerFehlt);
    top->addWidget(FKlasseFehlt);
    top->addWidget(FRaumFehlt);
    top->addStretch(1);
    layout->addWidget(FTopPanel);

    FHeader = new QLabel(platform::ResStr(SFZCaption), this);
    FHeader->setObjectName(QStringLiteral("HeaderPanel"));
    QFont headerFont = FHeader->font();
    headerFont.setBold(true);
    headerFont.setPixelSize(16);
    FHeader->setFont(headerFont);
    layout->addWidget(FHeader);
    FMessage = new QLabel(QStringLiteral("Bitte geben Sie die Lehrer-Fehlzeit ein."), this);
    FMessage->setObjectName(QStringLiteral("lblMessage"));
    layout->addWidget(FMessage);

    auto* grid = new QGridLayout;
    int row = 0;
    FName = new QComboBox(this);
    FName->setObjectName(QStringLiteral("cbxName"));
    grid->addWidget(new QLabel(QStringLiteral("Name"), this), row, 0);
    grid->addWidget(FName, row, 1, 1, 3);
    ++row;
    FNurKurs = new QCheckBox(this);
    FNurKurs->setObjectName(QStringLiteral("cbxNurKurs"));
    grid->addWidget(FNurKurs, row, 1, 1, 3);
    ++row;
    FDateStart = new QDateEdit(this);
    FDateStart->setObjectName(QStringLiteral("edtDateStart"));
    FDateStart->setCalendarPopup(true);
    FTimeStart = new QTimeEdit(this);
    FTimeStart->setObjectName(QStringLiteral("edtWorkTimeStart"));
    FTimeStart->setDisplayFormat(QStringLiteral("HH:mm"));
    FStartPos = new QComboBox(this);
    FStartPos->setObjectName(QStringLiteral("cbxStartPos"));
    FStartPos->setMaxVisibleItems(12);
    FStartAllDay = new QCheckBox(QStringLiteral("Beginnt ganztägig"), this);
    FStartAllDay->setObjectName(QStringLiteral("cbxStartAllDay"));
    grid->addWidget(new QLabel(QStringLiteral("Beginnt"), this), row, 0);
    grid->addWidget(FDateStart, row, 1);
    grid->addWidget(FTimeStart, row, 2);
    grid->addWidget(FStartPos, row, 3);
    grid->addWidget(FStartAllDay, row, 4);
    ++row;
    FDateFinish = new QDateEdit(this);
    FDateFinish->setObjectName(QStringLiteral("edtDateFinish"));
    FDateFinish->setCalendarPopup(true);
    FTimeFinish = new QTimeEdit(this);
    FTimeFinish->setObjectName(QStringLiteral("edtWorkTimeFinish"));
    FTimeFinish->setDisplayFormat(QStringLiteral("HH:mm"));
    FFinishPos = new QComboBox(this);
    FFinishPos->setObjectName(QStringLiteral("cbxFinishPos"));
    FFinishPos->setMaxVisibleItems(12);
    FFinishAllDay = new QCheckBox(QStringLiteral("Endet ganztägig"), this);
    FFinishAllDay->setObjectName(QStringLiteral("cbxFinishAllDay"));
    grid->addWidget(new QLabel(QStringLiteral("Endet"), this), row, 0);
    grid->addWidget(FDateFinish, row, 1);
    grid->addWidget(FTimeFinish, row, 2);
    grid->addWidget(FFinishPos, row, 3);
    grid->addWidget(FFinishAllDay, row, 4);
    ++row;
    FFehlgrund = new QComboBox(this);
    FFehlgrund->setObjectName(QStringLiteral("cbxFehlgrund"));
    grid->addWidget(new QLabel(QStringLiteral("Fehlgrund"), this), row, 0);
    grid->addWidget(FFehlgrund, row, 1);
    FDetailLabel = new QLabel(QStringLiteral("Detail"), this);
    FDetailLabel->setObjectName(QStringLiteral("lblDetail"));
    FFehlgrundDetail = new QComboBox(this);
    FFehlgrundDetail->setObjectName(QStringLiteral("cbxFehlgrundDetail"));
    grid->addWidget(FDetailLabel, row, 2);
    grid->addWidget(FFehlgrundDetail, row, 3);
    ++row;
    FBemerkung = new QLineEdit(this);
    FBemerkung->setObjectName(QStringLiteral("edtBemerkung"));
    grid->addWidget(new QLabel(QStringLiteral("Bemerkung"), this), row, 0);
    grid->addWidget(FBemerkung, row, 1, 1, 3);
    ++row;
    FVerrechnen = new QCheckBox(QStringLiteral("Anrechnen"), this);
    FVerrechnen->setObjectName(QStringLiteral("cbxVerrechnen"));
    FAnrechenStdLabel = new QLabel(QStringLiteral("Anrechenstd."), this);
    FAnrechenStdLabel->setObjectName(QStringLiteral("AnrechenStdLabel"));
    FAnrechenStd = new QDoubleSpinBox(this);
    FAnrechenStd->setObjectName(QStringLiteral("edtAnrechenStd"));
    // The spin box limits a computed credit to this range and rounds it to three decimals, so
    // 1.23456 becomes 1.235.
    FAnrechenStd->setRange(-999, 999);
    FAnrechenStd->setDecimals(3);
    FVorbesetzen = new QPushButton(QStringLiteral("Vorbesetzen"), this);
    FVorbesetzen->setObjectName(QStringLiteral("VorbesetzenButton"));
    grid->addWidget(FVerrechnen, row, 1);
    grid->addWidget(FAnrechenStdLabel, row, 2);
    grid->addWidget(FAnrechenStd, row, 3);
    grid->addWidget(FVorbesetzen, row, 4);
    ++row;
    FErsatzraumLabel = new QLabel(QStringLiteral("Ersatzraum"), this);
    FErsatzraumLabel->setObjectName(QStringLiteral("ErsatzraumLabel"));
    FRaum = new QComboBox(this);
    FRaum->setObjectName(QStringLiteral("cbxRaum"));
    grid->addWidget(FErsatzraumLabel, row, 0);
    grid->addWidget(FRaum, row, 1, 1, 3);
    // Hidden until UpdateControls finds the kind to be a room.
    FErsatzraumLabel->hide();
    FRaum->hide();
    ++row;
    FNichtVerfuegbar = new QCheckBox(QStringLiteral("Raum ist gesperrt"), this);
    FNichtVerfuegbar->setObjectName(QStringLiteral("cbxNichtVerfuegbar"));
    FNotPublic = new QCheckBox(QStringLiteral("Nicht öffentlich"), this);
    FNotPublic->setObjectName(QStringLiteral("cbxAbsenceNotPublic"));
    grid->addWidget(FNichtVerfuegbar, row, 1);
    grid->addWidget(FNotPublic, row, 2);
    layout->addLayout(grid);

    layout->addWidget(new QLabel(QStringLiteral("Folgende Änderungen betreffen diese Fehlzeit: "), this));
    FResetList = new QTreeWidget(this);
    FResetList->setObjectName(QStringLiteral("ResetListView"));
    FResetList->setRootIsDecorated(false);
    FResetList->setSelectionBehavior(QAbstractItemView::SelectRows);
    FResetList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FResetList->setHeaderLabels({QStringLiteral("Datum"), QStringLiteral("Änderung")});
    layout->addWidget(FResetList, 1);
    FResetKonflikte = new QCheckBox(QStringLiteral("Diese Änderungen zurücksetzen"), this);
    // The object name is also part of the key under which the box is stored, so changing its
    // spelling loses the remembered choice. The same holds for the other remembered buttons.
    FResetKonflikte->setObjectName(QStringLiteral("cbxREsetKonflikts"));
    FResetKonflikte->setChecked(true);
    layout->addWidget(FResetKonflikte);

    auto* buttons = new QHBoxLayout;
    FPostButton = new QPushButton(QStringLiteral("Übernehmen"), this);
    FPostButton->setObjectName(QStringLiteral("PostButton"));
    FPostExitButton = new QPushButton(QStringLiteral("Übernehmen und Schließen"), this);
    FPostExitButton->setObjectName(QStringLiteral("PostExitButton"));
    FPostExitButton->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(FPostButton);
    buttons->addWidget(FPostExitButton);
    layout->addLayout(buttons);

    // Kinds: each reloads the dialog.
    for (QRadioButton* button : {FLehrerFehlt, FKlasseFehlt, FRaumFehlt})
        connect(button, &QRadioButton::toggled, this, [this](bool AChecked) {
            // A switch of kind raises toggled twice, for the button released and the one pressed;
            // testing AChecked leaves one reload.
            if (AChecked && FDoEditChange && FShown)
                Reload();
        });
    // activated comes from user choices alone, not from setCurrentIndex. The toggled, timeChanged,
    // dateChanged and valueChanged signals below also fire when the code sets a value, which is
    // why they need the guard in Edit.
    connect(FName, &QComboBox::activated, this, [this] { Edit([] {}); });
    connect(FNurKurs, &QCheckBox::toggled, this, [this] { Edit([] {}); });
    connect(FStartAllDay, &QCheckBox::toggled, this, [this] { Edit([] {}); });
    connect(FFinishAllDay, &QCheckBox::toggled, this, [this] { Edit([] {}); });
    // Choosing a period sets the times from it, while typing a time looks up the period. Edit
    // closes the guard around both, so neither sets off the other.
    connect(FStartPos, &QComboBox::activated, this, [this] { Edit([this] { PeriodsToTimes(); CreditPreset(); }); });
    connect(FFinishPos, &QComboBox::activated, this, [this] { Edit([this] { PeriodsToTimes(); CreditPreset(); }); });
    connect(FTimeStart, &QTimeEdit::timeChanged, this, [this] { Edit([this] { TimesToPeriods(); CreditPreset(); }); });
    connect(FTimeFinish, &QTimeEdit::timeChanged, this, [this] { Edit([this] { TimesToPeriods(); CreditPreset(); }); });
    connect(FDateStart, &QDateEdit::dateChanged, this, [this] { Edit([this] { CreditPreset(); }); });
    connect(FDateFinish, &QDateEdit::dateChanged, this, [this] { Edit([this] { CreditPreset(); }); });
    connect(FFehlgrund, &QComboBox::activated, this, [this] {
        Edit([this] {
            // For a teacher the chosen reason carries its own default for crediting. Setting the
            // box raises its toggled signal, whose handler still adjusts the hours, while Edit
            // does the single DataChange afterwards.
            if (Art() == TArt::faLehrer)
                if (auto* grund = dynamic_cast<TZETLehrerfehlgrund*>(GetImageComboBoxValue(FFehlgrund)))
                    FVerrechnen->setChecked(grund->Verrechnen());
        });
    });
    connect(FFehlgrundDetail, &QComboBox::activated, this, [this] { Edit([] {}); });
    connect(FRaum, &QComboBox::activated, this, [this] { Edit([] {}); });
    connect(FBemerkung, &QLineEdit::textEdited, this, [this] { Edit([] {}); });
    connect(FAnrechenStd, &QDoubleSpinBox::valueChanged, this, [this] { Edit([] {}); });
    // The credit box and its group change the data without the fill guard.
    for (QCheckBox* box : {FNichtVerfuegbar, FNotPublic, FResetKonflikte})
        connect(box, &QCheckBox::toggled, this, [this] {
            if (FDoEditChange && FShown)
                DataChange();
        });
    // CreditDefault runs even while the guard is closed, because the box is also set from code, as
    // by the choice of a reason. DataChange is held back then, as loading must not mark the data
    // as changed.
    connect(FVerrechnen, &QCheckBox::toggled, this, [this] {
        if (!FShown)
            return;
        CreditDefault();
        if (FDoEditChange)
            DataChange();
    });
    connect(FVorbesetzen, &QPushButton::clicked, this, [this] { VorbesetzenButtonClick(); });
    // These choices come back the next time the dialog opens.
    const auto remembered = [this] {
        return std::vector<QAbstractButton*>{FNichtVerfuegbar, FNurKurs,    FResetKonflikte,
                                             FKlasseFehlt,     FLehrerFehlt, FRaumFehlt};
    };
    // The present state serves as the default, so a first start keeps what the constructor set.
    // The three radio buttons exclude one another, and Qt ignores unchecking the checked one: with
    // the teacher set and the room stored, the false for class and teacher changes nothing, then
    // the true for the room releases the teacher.
    OnLoadProperties = [this, remembered](TMarletForm*) {
        if (!Storage())
            return;
        for (QAbstractButton* button : remembered())
            button->setChecked(Storage()->ReadBoolean(StorageKey(), button->objectName() + QStringLiteral(".Checked"),
                                                      button->isChecked()));
    };
    // Must build the keys exactly as the loading above does, object name plus ".Checked".
    OnSaveProperties = [this, remembered](TMarletForm*) {
        if (!Storage())
            return;
        for (QAbstractButton* button : remembered())
            Storage()->WriteBoolean(StorageKey(), button->objectName() + QStringLiteral(".Checked"),
                                    button->isChecked());
    };
    connect(FPostButton, &QPushButton::clicked, this, [this] { btnPostClick(); });
    connect(FPostExitButton, &QPushButton::clicked, this, [this] { btnPostExitClick(); });
}

TFehlzeitDialog::~TFehlzeitDialog()
{
    // The local holder takes over the list and releases it at the end of the body; the field is
    // cleared so that it does not point to a released list.
    TMarletDataPtr<TMarletDataList> drop(FKonflikte);
    FKonflikte = nullptr;
}

// FormShow runs on the first show alone. A later show, for instance after the window was hidden,
// keeps what the user has entered.
void TFehlzeitDialog::showEvent(QShowEvent* AEvent)
{
    TAbstractForm::showEvent(AEvent);
    if (!FShown)
        FormShow();
}

void TFehlzeitDialog::keyPressEvent(QKeyEvent* AEvent)
{
    // Ends the dialog without going through Post, so entries not yet taken over are dropped.
    if (AEvent->key() == Qt::Key_Escape) {
        SetModalResult(mrCancel);
        hide();
        return;
    }
    // "Übernehmen und Schließen" is the default button: Enter presses it, as
    // the button shows. Only the keys the fields leave alone arrive here.
    if ((AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter)
        && !(AEvent->modifiers() & ~Qt::KeypadModifier)) {
        // Enter does nothing while the button is disabled, yet the key still counts as handled and
        // is not passed to the base class. The keypad modifier is tolerated because the keypad's
        // Enter carries it.
        if (FPostExitButton->isVisible() && FPostExitButton->isEnabled())
            FPostExitButton->click();
        AEvent->accept();
        return;
    }
    TAbstractForm::keyPressEvent(AEvent);
}

// The gate for user input: runs the handler, then DataChange, with the guard closed throughout.
// Picking a period, for example, sets a time, whose timeChanged lands here again and returns at
// once; without that the time would be turned back into a period in the middle of the first
// change. Calls before the first show are dropped.
void TFehlzeitDialog::Edit(const std::function<void()>& AHandler)
{
    if (!FDoEditChange || !FShown)
        return;
    FDoEditChange = false;
    AHandler();
    DataChange();
    FDoEditChange = true;
}

// The kind is not stored separately; the radio buttons are its one source, and LoadControls,
// UpdateControls, UpdateMessage and Post ask here.
TFehlzeitDialog::TArt TFehlzeitDialog::Art() const
{
    if (FKlasseFehlt->isChecked())
        return TArt::faKlasse;
    if (FRaumFehlt->isChecked())
        return TArt::faRaum;
    return TArt::faLehrer;
}

// Checks one button and lets the exclusive group release the others. In FormShow the guard is
// closed, so this does not set off the reload of the toggled handler.
void TFehlzeitDialog::SetArt(TArt AArt)
{
    (AArt == TArt::faKlasse ? FKlasseFehlt : AArt == TArt::faRaum ? FRaumFehlt : FLehrerFehlt)->setChecked(true);
}

// Gives null when no plan object is selected; the callers test for that before they compute or
// post.
TZETPlanobjekt* TFehlzeitDialog::SelectedObject() const
{
    return dynamic_cast<TZETPlanobjekt*>(GetImageComboBoxValue(FName));
}

// The frame of the object found by UpdateContent goes before the general one of the plan settings.
// Without either the result is null.
TZETZeitrahmen* TFehlzeitDialog::Zeitrahmen() const
{
    if (FZeitrahmen)
        return FZeitrahmen;
    const TZETPlan* plan = GetPlan();
    return plan ? plan->Einstellungen()->Zeitrahmen() : nullptr;
}

void TFehlzeitDialog::FormShow()
{
    // Set at the start so that showEvent does not come here twice. As it also opens the signal
    // handlers, the guard is closed right after it.
    FShown = true;
    FDoEditChange = false;
    FNeu = FFehlzeit == nullptr;
    // A new absence counts as changed from the start, so its buttons are enabled as soon as an
    // object and valid dates are there. An existing one waits for an edit.
    FDataChanged = FNeu;
    const auto* objekt = FDefaultPlanobjekt;
    // The absence or the default object decides the kind, the teacher being tested first. When
    // none of the tests fits, the radio buttons stay as they are.
    if (dynamic_cast<TZETLehrerfehlzeit*>(FFehlzeit) || dynamic_cast<const TZETLehrer*>(objekt))
        SetArt(TArt::faLehrer);
    else if (dynamic_cast<TZETKlassenfehlzeit*>(FFehlzeit) || dynamic_cast<const TZETKlasse*>(objekt))
        SetArt(TArt::faKlasse);
    else if (dynamic_cast<TZETRaumfehlzeit*>(FFehlzeit) || dynamic_cast<const TZETRaum*>(objekt))
        SetArt(TArt::faRaum);
    // Without the right to choose, the kind row goes; otherwise the kind
    // can only change for a new absence.
    FTopPanel->setVisible(FPlanobjektChange);
    for (QRadioButton* button : {FLehrerFehlt, FKlasseFehlt, FRaumFehlt})
        button->setEnabled(FNeu);
    UpdateContent();
    FDoEditChange = true;
    // Comes after UpdateContent, because that has read the fields into FStart and FFinish, from
    // which the credit is computed. isVisibleTo asks whether the box is hidden within the dialog,
    // regardless of whether the dialog itself is on screen yet.
    if (FNeu && FVerrechnen->isVisibleTo(this) && FVerrechnen->isChecked())
        CreditPreset();
}

// On opening the name box is still empty, so the default object supplies the time frame. The
// period boxes must be filled before Reload, which selects rows in them by index.
void TFehlzeitDialog::UpdateContent()
{
    const auto* objekt = SelectedObject() ? SelectedObject() : dynamic_cast<TZETPlanobjekt*>(FDefaultPlanobjekt);
    FZeitrahmen = objekt ? objekt->Zeitrahmen() : nullptr;
    FillZeitrahmenComboBox(FStartPos, Zeitrahmen());
    FillZeitrahmenComboBox(FFinishPos, Zeitrahmen());
    Reload();
}

// Puts the guard back as it found it, since FormShow calls with it closed and a switch of kind
// with it open. The order matters: the controls depend on the object just loaded, and the list of
// changes on the dates and times as UpdateControls leaves them.
void TFehlzeitDialog::Reload()
{
    const bool doEdit = FDoEditChange;
    FDoEditChange = false;
    LoadControls();
    UpdateControls();
    UpdateMessage();
    UpdateKonflikte();
    FDoEditChange = doEdit;
}

// Fills the boxes for the current kind, sets defaults and overwrites them with the values of an
// existing absence, then loads the span. Expects the guard to be closed, as Reload does, or the
// many set calls would count as edits.
void TFehlzeitDialog::LoadControls()
{
    using namespace fFehlzeitDialog_;
    TZETPlan* plan = GetPlan();
    if (!plan)
        return;
    TZETVerzeichnisse* codes = plan->Verzeichnisse();
    switch (Art()) {
    case TArt::faLehrer: {
        FNurKurs->hide();
        FillComboBox(FName, plan->Lehrer());
        // The default object wins if it is a teacher; otherwise the first teacher of the given
        // FTermin is taken, and failing that nothing is selected. Room and class follow the same
        // pattern.
        FZSelect(FName, dynamic_cast<TZETLehrer*>(FDefaultPlanobjekt)
                            ? FDefaultPlanobjekt
                            : (FTermin ? FZFirst(FTermin->Lehrer()) : nullptr));
        FillComboBox(FFehlgrund, codes->Lehrerfehlgruende());
        // A new absence starts with the first reason of the list, or with none if the list is
        // empty; the detail stays unselected.
        FFehlgrund->setCurrentIndex(FFehlgrund->count() > 0 ? 0 : -1);
        FillComboBox(FFehlgrundDetail, codes->LehrerfehlgrundDetails());
        FFehlgrundDetail->setCurrentIndex(-1);
        if (auto* f = dynamic_cast<TZETLehrerfehlzeit*>(FFehlzeit)) {
            FZSelect(FFehlgrund, f->Fehlgrund());
            FZSelect(FFehlgrundDetail, f->FehlgrundDetail());
            // The box goes before the hours: unticking it runs CreditDefault, which sets the hours
            // to 0, and the next line then puts the stored value in. The other way round the
            // stored hours could be lost.
            FVerrechnen->setChecked(f->Verrechnung());
            FAnrechenStd->setValue(f->AnrechenStd());
        }
        break;
    }
    case TArt::faRaum: {
        FNurKurs->hide();
        FillComboBox(FName, plan->Raeume());
        FZSelect(FName, dynamic_cast<TZETRaum*>(FDefaultPlanobjekt)
                            ? FDefaultPlanobjekt
                            : (FTermin ? FZFirst(FTermin->Raeume()) : nullptr));
        FillComboBox(FRaum, plan->Raeume());
        FRaum->setCurrentIndex(-1);
        FillComboBox(FFehlgrund, codes->Raumfehlgruende());
        FFehlgrund->setCurrentIndex(FFehlgrund->count() > 0 ? 0 : -1);
        if (auto* f = dynamic_cast<TZETRaumfehlzeit*>(FFehlzeit)) {
            FZSelect(FRaum, f->NeuerRaum());
            FZSelect(FFehlgrund, f->Fehlgrund());
            FNichtVerfuegbar->setChecked(f->NichtVerfuegbar());
        }
        break;
    }
    case TArt::faKlasse: {
        // The course comes from the given FTermin if it has one. Otherwise an existing absence
        // supplies its own, and the box then shows whether that absence was limited to a course.
        if (FTermin && FTermin->Veranstaltung())
            FKurs = FTermin->Veranstaltung();
        if (auto* f = dynamic_cast<TZETKlassenfehlzeit*>(FFehlzeit); f && !FTermin) {
            FKurs = f->Kurs();
            FNurKurs->setChecked(FKurs != nullptr);
        }
        FNurKurs->setText(FKurs ? platform::ResStr(SFZNurKurs).arg(GetVeranstaltungsKursText(FKurs)) : QString());
        // Without a course the box is hidden but may still be ticked from the stored settings;
        // Post then passes a null FKurs, so the tick has no effect.
        FNurKurs->setVisible(FKurs != nullptr);
        FillComboBox(FName, plan->Klassen());
        FZSelect(FName, dynamic_cast<TZETKlasse*>(FDefaultPlanobjekt)
                            ? FDefaultPlanobjekt
                            : (FTermin && FTermin->Veranstaltung() ? FZFirst(FTermin->Klassen()) : nullptr));
        FillComboBox(FFehlgrund, codes->Klassenfehlgruende());
        FFehlgrund->setCurrentIndex(FFehlgrund->count() > 0 ? 0 : -1);
        if (auto* f = dynamic_cast<TZETKlassenfehlzeit*>(FFehlzeit))
            FZSelect(FFehlgrund, f->Fehlgrund());
        break;
    }
    }

    OrdneVonBis(FStart, FFinish);
    // The span has three sources: the existing absence, else the span handed in if an object is
    // selected, else the working hours from the options.
    if (FFehlzeit) {
        const TZETDateTime start = FFehlzeit->Start();
        const TZETDateTime ende = FFehlzeit->Ende();
        FDateStart->setDate(TagesDatum(start));
        // An end at midnight is the end of the day before: shown as that day.
        FDateFinish->setDate(TagesDatum(FZMidnight(ende) ? ende - 1 : ende));
        // An end of 13 March 00:00 thus appears as 12 March with this box ticked.
        FFinishAllDay->setChecked(FZMidnight(ende));
        FTimeStart->setTime(TagesZeit(start));
        FTimeFinish->setTime(TagesZeit(ende));
        FBemerkung->setText(FFehlzeit->Bemerkung());
        FNotPublic->setChecked(FFehlzeit->NotPublic());
        FStartAllDay->setChecked(FZMidnight(start));
    } else if (SelectedObject()) {
        // A start of 0 means that no span was given, and today is shown for both dates.
        if (FStart != 0) {
            FDateStart->setDate(TagesDatum(FStart));
            // An end at midnight goes back a day only if it lies after the start. When both are
            // the same midnight, as for a single all-day absence, stepping back would show an end
            // one day before the start.
            FDateFinish->setDate(TagesDatum(FZMidnight(FFinish) && FFinish > FStart ? FFinish - 1 : FFinish));
        } else {
            FDateStart->setDate(TagesDatum(platform::Clock::Today()));
            FDateFinish->setDate(TagesDatum(platform::Clock::Today()));
        }
        FTimeStart->setTime(TagesZeit(FStart));
        FTimeFinish->setTime(TagesZeit(FFinish));
        FStartAllDay->setChecked(FZMidnight(FStart));
        FFinishAllDay->setChecked(FZMidnight(FFinish));
    } else {
        if (FStart > 0)
            FDateStart->setDate(TagesDatum(FStart));
        if (FFinish > 0)
            FDateFinish->setDate(TagesDatum(FFinish));
        FTimeStart->setTime(TagesZeit(GetOptions()->WorkTimeStart()));
        FTimeFinish->setTime(TagesZeit(GetOptions()->WorkTimeFinish()));
    }
    // Comes last, because it reads the times and the all-day boxes set above.
    TimesToPeriods();
}

// Takes the beginning of the first period and the end of the last one. A box without a selection
// leaves its time untouched, so a time outside the periods is kept.
void TFehlzeitDialog::PeriodsToTimes()
{
    const TZETZeitrahmen* zr = Zeitrahmen();
    if (FStartPos->currentIndex() >= 0)
        FTimeStart->setTime(TagesZeit(GetZeileStart(zr, FStartPos->currentIndex())));
    if (FFinishPos->currentIndex() >= 0)
        FTimeFinish->setTime(TagesZeit(GetZeileEnde(zr, FFinishPos->currentIndex())));
}

void TFehlzeitDialog::TimesToPeriods()
{
    using namespace fFehlzeitDialog_;
    const TZETZeitrahmen* zr = Zeitrahmen();
    // An all-day start has no period, so the box is emptied. Setting the index here does not raise
    // activated, hence PeriodsToTimes does not answer.
    FStartPos->setCurrentIndex(FStartAllDay->isChecked() ? -1 : FindZeitrahmenzeile(zr, FZTimeValue(FTimeStart->time())));
    // The end is looked up one minute earlier so that it falls into the period it closes: with
    // periods 08:00 to 08:45 and 08:45 to 09:30, an end of 08:45 is searched as 08:44 and finds
    // the first.
    FFinishPos->setCurrentIndex(
        FFinishAllDay->isChecked() ? -1 : FindZeitrahmenzeile(zr, FZTimeValue(FTimeFinish->time()) - 1.0 / (24 * 60)));
}

// Brings visibility, enabling and the dependent times in line with the kind, the rights and the
// all-day boxes. It also writes to the time fields, so most callers hold the guard closed around
// it.
void TFehlzeitDialog::UpdateControls()
{
    using namespace fFehlzeitDialog_;
    const TArt art = Art();
    const TZETStammobjekt* objekt = SelectedObject();
    FHeader->setText((objekt ? GetKuerzel(objekt) + QStringLiteral(" - ") : QString()) + platform::ResStr(SFZCaption));
    // The object of an existing absence is fixed; for a new one it can be chosen if the caller
    // granted that through FPlanobjektChange.
    FName->setEnabled(FNeu && FPlanobjektChange);
    FNurKurs->setEnabled(FNeu && FPlanobjektChange);
    FDetailLabel->setVisible(art == TArt::faLehrer);
    FFehlgrundDetail->setVisible(art == TArt::faLehrer);
    const TZETZeitrahmen* zr = Zeitrahmen();
    // All day is held as 00:00 without a period. When the box is unticked, the 00:00 left behind
    // is replaced by the beginning of the time frame, so a start at midnight exists just as an
    // all-day one.
    if (FStartAllDay->isChecked()) {
        FTimeStart->setTime(QTime(0, 0));
        FStartPos->setCurrentIndex(-1);
    } else if (FTimeStart->time() == QTime(0, 0)) {
        FTimeStart->setTime(TagesZeit(GetZeitrahmenBeginn(zr)));
    }
    FTimeStart->setEnabled(!FStartAllDay->isChecked());
    FStartPos->setEnabled(!FStartAllDay->isChecked());
    // The same for the end, which falls back to the end of the time frame.
    if (FFinishAllDay->isChecked()) {
        FTimeFinish->setTime(QTime(0, 0));
        FFinishPos->setCurrentIndex(-1);
    } else if (FTimeFinish->time() == QTime(0, 0)) {
        FTimeFinish->setTime(TagesZeit(GetZeitrahmenEnde(zr)));
    }
    FTimeFinish->setEnabled(!FFinishAllDay->isChecked());
    FFinishPos->setEnabled(!FFinishAllDay->isChecked());
    // The times may have been changed just above, so the period boxes are looked up again.
    TimesToPeriods();
    FNichtVerfuegbar->setVisible(art == TArt::faRaum && FPlanobjektChange);
    FNotPublic->setVisible(FPlanobjektChange);
    for (QWidget* w : std::initializer_list<QWidget*>{FVerrechnen, FAnrechenStd, FAnrechenStdLabel}) {
        w->setVisible(art == TArt::faLehrer);
        w->setEnabled(FPlanobjektChange);
    }
    FVorbesetzen->setVisible(art == TArt::faLehrer && FPlanobjektChange);
    FErsatzraumLabel->setVisible(art == TArt::faRaum);
    FRaum->setVisible(art == TArt::faRaum);
    // Posting needs a change, an object and two valid dates. After a successful Post FDataChanged
    // is false, which disables both buttons until the next edit.
    const bool ready = FDataChanged && objekt && FDateStart->date().isValid() && FDateFinish->date().isValid();
    FPostButton->setEnabled(ready);
    FPostExitButton->setEnabled(ready);
}

void TFehlzeitDialog::UpdateMessage()
{
    using namespace fFehlzeitDialog_;
    const TArt art = Art();
    QString text;
    if (!FNeu)
        text = platform::ResStr(art == TArt::faLehrer ? SFZLehrerAendern
                                : art == TArt::faRaum ? SFZRaumAendern
                                                      : SFZKlasseAendern);
    else
        text = platform::ResStr(art == TArt::faLehrer ? SFZLehrerNeu : art == TArt::faRaum ? SFZRaumNeu : SFZKlasseNeu);
    // The private note and its yellow panel depend on the box being offered at all; a tick in a
    // hidden box does not show.
    if (FNotPublic->isVisibleTo(this) && FNotPublic->isChecked()) {
        text += QStringLiteral(". ") + platform::ResStr(SFZNichtOeffentlich);
        FMessage->setStyleSheet(FZPanelStyle(255, 255, 128, 255, 255, 0, QStringLiteral("rgb(128,128,0)")));
    } else {
        FMessage->setStyleSheet(FZPanelStyle(136, 188, 247, 166, 202, 240, QStringLiteral("rgb(0,128,192)")));
    }
    FMessage->setText(text);
}

// Turns dates, times and all-day boxes into FStart and FFinish, which the credit, the list of
// changes and Post then work with. UpdateKonflikte and Post stop when it returns false.
bool TFehlzeitDialog::ReadSpan(bool AMessage)
{
    (void)AMessage;
    return GetZeitspanne(FDateStart->date(), FDateFinish->date(), FTimeStart->time(), FTimeFinish->time(),
                         FStartAllDay->isChecked(), FFinishAllDay->isChecked(), FStart, FFinish);
}

// Rebuilds the list of changes that collide with the absence. As a side effect it refreshes FStart
// and FFinish from the fields, which FormShow relies on before it computes the credit.
void TFehlzeitDialog::UpdateKonflikte()
{
    // The tree and FKonflikte are emptied together and before the early return, so without an
    // object or a usable span there is nothing left to show or to reset.
    FResetList->clear();
    FKonflikte->Clear();
    TZETStammobjekt* objekt = SelectedObject();
    if (!objekt || !ReadSpan(true))
        return;
    TMarletDataPtr<TMarletDataList> aenderungen(TMarletDataList::Create(false));
    GetObjektAenderungen(objekt, aenderungen.get(), FStart, FFinish);
    const bool klasse = dynamic_cast<TZETKlasse*>(objekt) != nullptr;
    for (int32_t i = 0; i < aenderungen->Count(); ++i) {
        auto* a = dynamic_cast<TZETAenderung*>(aenderungen->Item(i));
        if (!a)
            continue;
        bool listed = false;
        if (auto* v = dynamic_cast<TZETVertretung*>(a)) {
            // A substitution that belongs to the absence being edited is its own result and no
            // conflict.
            const bool eigene = FFehlzeit && v->Fehlzeit() == FFehlzeit;
            const auto* kf = dynamic_cast<const TZETKlassenfehlzeit*>(v->Fehlzeit());
            // Also left out are, for a class, substitutions that AenderungKlassenFehlen does not
            // accept, and those caused by a class absence limited to a course. What remains needs
            // an old or a new appointment and must overlap the span.
            if (!eigene && !(klasse && !AenderungKlassenFehlen(v)) && !(kf && kf->Kurs()))
                listed = (v->ATermin() || v->NeuerTermin())
                         && ZeitraeumeUeberschneiden(v->Start(), v->Ende(), FStart, FFinish);
        } else if (dynamic_cast<TZETRaumaenderung*>(a)) {
            listed = AenderungBetrifft(a, objekt) && !(FFehlzeit && a->Fehlzeit() == FFehlzeit);
        } else if (auto* av = dynamic_cast<TZETAufsichtsVertretung*>(a)) {
            // A supervision substitution counts if the chosen teacher is the one entered in it.
            listed = av->Lehrer() == objekt;
        }
        if (!listed)
            continue;
        // Whatever is shown also goes into FKonflikte, the list ResetKonflikte works on; the tree
        // is for display.
        FKonflikte->Add(a);
        auto* item = new QTreeWidgetItem(FResetList);
        item->setText(0, GetVonBisText(a->Start(), a->Ende()));
        item->setText(1, a->GetDisplayName());
    }
}

// The flag is set first because UpdateControls enables the buttons by it. Clearing FJustPosted
// ends the state in which the dialog counts as already posted.
void TFehlzeitDialog::DataChange()
{
    FDataChanged = true;
    FJustPosted = false;
    UpdateControls();
    UpdateMessage();
    UpdateKonflikte();
}

// Puts the lost hours of the selected object between FStart and FFinish into the credit field. It
// works from those two fields, not from the widgets. The guard is closed around the write, so the
// new number does not count as a user edit, and then put back as it was.
void TFehlzeitDialog::CreditPreset()
{
    const TZETStammobjekt* objekt = SelectedObject();
    if (!objekt)
        return;
    float stunden = 0;
    BerechneAusfallStunden(stunden, objekt, nullptr, nullptr, FStart, FFinish);
    const bool doEdit = FDoEditChange;
    FDoEditChange = false;
    FAnrechenStd->setValue(stunden);
    FDoEditChange = doEdit;
}

// Without crediting the hours are 0. With it a new absence gets the computed hours, while an
// existing one keeps the value in the field, which may have been entered by hand.
void TFehlzeitDialog::CreditDefault()
{
    if (!FVerrechnen->isVisibleTo(this) || !FVerrechnen->isChecked()) {
        const bool doEdit = FDoEditChange;
        FDoEditChange = false;
        FAnrechenStd->setValue(0);
        FDoEditChange = doEdit;
    } else if (FNeu) {
        CreditPreset();
    }
}

// The widgets are read first, since CreditPreset computes from FStart and FFinish.
void TFehlzeitDialog::VorbesetzenButtonClick()
{
    ReadSpan(false);
    CreditPreset();
}

// Undoes the changes gathered by UpdateKonflikte as far as they involve AObjekt; how far depends
// on the kind of change and of object.
void TFehlzeitDialog::ResetKonflikte(TZETPlanobjekt* AObjekt)
{
    TZETPlan* plan = GetPlan();
    const bool raum = dynamic_cast<TZETRaum*>(AObjekt) != nullptr;
    const bool klasse = dynamic_cast<TZETKlasse*>(AObjekt) != nullptr;
    // A copy: undoing one change may remove others from the list.
    std::vector<TZETAenderung*> liste;
    // The static_cast holds because UpdateKonflikte adds nothing but TZETAenderung objects.
    for (int32_t i = 0; i < FKonflikte->Count(); ++i)
        liste.push_back(static_cast<TZETAenderung*>(FKonflikte->Item(i)));
    for (TZETAenderung* a : liste) {
        // An earlier pass may already have taken this change out of the plan; it is skipped before
        // its type is examined.
        if (!plan->Aenderungen()->Contains(a))
            continue;
        if (auto* v = dynamic_cast<TZETVertretung*>(a)) {
            // For a room just the room is taken out of the new side and the substitution stays.
            // For a class the substitution is deleted whole. Otherwise vmVorgezogen substitutions
            // are reset and the rest are lifted for this object.
            if (raum) {
                v->Neu()->Remove(AObjekt);
            } else if (klasse) {
                LoescheVertretung(v);
            } else if (v->Vertretungsmerkmal() == TZETVertretungsmerkmal::vmVorgezogen) {
                VertretungZuruecksetzen(v);
            } else {
                HebeVertretungAuf(v, AObjekt, nullptr);
            }
        } else if (dynamic_cast<TZETRaumaenderung*>(a)) {
            HebeVertretungAuf(a, nullptr, nullptr);
            // The change itself goes if the object is no longer on its new side; the second test
            // is needed because lifting it may already have removed it.
            if (!IstNeuInAenderung(AObjekt, a) && plan->Aenderungen()->Contains(a))
                plan->Aenderungen()->Remove(a);
        } else if (dynamic_cast<TZETAufsichtsVertretung*>(a)) {
            if (IstNeuInAenderung(AObjekt, a))
                HebeVertretungAuf(a, nullptr, nullptr);
        } else if (dynamic_cast<TZETZusatzAenderung*>(a)) {
            a->Neu()->Remove(AObjekt);
        }
    }
}

// Checks first, then creates, fills, resets conflicts and generates substitutions. It returns
// false without a plan, a valid span or an object, on an overlap, or when the class dialog is
// cancelled. On success FFehlzeit is cleared, so a further Post starts a new absence.
bool TFehlzeitDialog::Post()
{
    using namespace fFehlzeitDialog_;
    TZETPlan* plan = GetPlan();
    if (!plan)
        return false;
    if (!ReadSpan(true))
        return false;
    TZETPlanobjekt* objekt = SelectedObject();
    if (!objekt)
        return false;
    const TArt art = Art();
    TZETFehlzeit* ueberschneidung = FindFehlzeit(objekt, nullptr, false, FStart, FFinish, nullptr);
    // The absence being edited may overlap itself, and a class absence limited to a course does
    // not block another one. Other overlaps end with the error message before anything is changed.
    if (ueberschneidung && ueberschneidung != FFehlzeit) {
        const auto* kf = dynamic_cast<const TZETKlassenfehlzeit*>(ueberschneidung);
        if (!(kf && kf->Kurs())) {
            ShowErrorMessage(platform::ResStr(SFZZeitkonflikt));
            return false;
        }
    }
    // Where the change log stands: a new absence whose class-absent dialog is
    // cancelled leaves no trace in the log or the plan.
    TMarletDataChangeLog* log = plan->ChangeLog();
    const int32_t logMark = log ? log->OperationCount() : -1;
    const bool warGeaendert = plan->Modified();
    const auto dateiVersion = plan->FileVersion();
    const auto geaendertAm = plan->Changed();
    const auto listenVersion = plan->Fehlzeiten()->Version();
    const auto objektVersion = objekt->Version();
    const auto objektListenVersion = objekt->Fehlzeiten()->Version();

    // Decided by FFehlzeit, whereas FNeu keeps the state from opening: after one absence is
    // posted, the next can be entered in the same dialog.
    const bool neu = FFehlzeit == nullptr;
    TZETFehlzeit* fehlzeit = FFehlzeit;
    if (neu) {
        switch (art) {
        case TArt::faLehrer:
            fehlzeit = NewDataObject<TZETLehrerfehlzeit>(plan->Fehlzeiten());
            break;
        case TArt::faKlasse:
            fehlzeit = NewDataObject<TZETKlassenfehlzeit>(plan->Fehlzeiten());
            break;
        case TArt::faRaum:
            fehlzeit = NewDataObject<TZETRaumfehlzeit>(plan->Fehlzeiten());
            break;
        }
    }
    // An end before the start pulls the start back to it instead of swapping the two: start 10.5
    // and end 10.25 become 10.25 for both. An end of 0 is left alone.
    if (FFinish > 0 && FFinish < FStart)
        FStart = FFinish;
    if (auto* kf = dynamic_cast<TZETKlassenfehlzeit*>(fehlzeit)) {
        // A null course makes the absence count for the whole class, also when the box is ticked
        // but no course is known.
        kf->SetKurs(FNurKurs->isChecked() ? FKurs : nullptr);
        // The class-absent dialog weighs the lessons the class misses, so a
        // new absence must already stand for the class over its span.
        if (neu) {
            kf->SetKlasse(static_cast<TZETKlasse*>(objekt));
            kf->SetStart(FStart);
            kf->SetEnde(FFinish);
            // Entered in the plan and in the class already here, ahead of the other kinds; the
            // Contains tests further down keep it from being added a second time.
            plan->Fehlzeiten()->Add(kf);
            if (!objekt->Fehlzeiten()->Contains(kf))
                objekt->Fehlzeiten()->Add(kf);
        }
        if (!ExecuteKlasseFehltDialog(static_cast<TZETKlasse*>(objekt), kf, FStart, FFinish)) {
            if (neu) {
                if (log && logMark >= 0 && log->OperationCount() >= logMark) {
                    // The log is locked while the absence is taken out again, so the undoing is
                    // not logged itself. The operations written since the mark are then dropped
                    // one by one: with the mark at 40 and a count of 43, three go.
                    log->Lock();
                    objekt->Fehlzeiten()->Remove(kf);
                    plan->Fehlzeiten()->Remove(kf);
                    log->Unlock();
                    while (log->Enabled() && log->OperationCount() > logMark)
                        log->DropLastOperation();
                    // Put back after the removals, since those touch the plan and its lists as
                    // well. The modified flag is cleared just when the plan was unmodified before,
                    // so earlier unsaved work stays marked.
                    plan->SetFileVersion(dateiVersion);
                    plan->SetChanged(geaendertAm);
                    plan->Fehlzeiten()->SetVersion(listenVersion);
                    objekt->SetVersion(objektVersion);
                    objekt->Fehlzeiten()->SetVersion(objektListenVersion);
                    if (!warGeaendert)
                        plan->SetModified(false);
                } else {
                    // Without a usable log mark the absence is simply removed from both lists.
                    objekt->Fehlzeiten()->Remove(kf);
                    plan->Fehlzeiten()->Remove(kf);
                }
            } else {
                FFehlzeit = nullptr;
            }
            return false;
        }
    }
    fehlzeit->SetStart(FStart);
    fehlzeit->SetEnde(FFinish);
    fehlzeit->SetBemerkung(FBemerkung->text());
    // Written just when the box is offered, so a user without the right to see it does not
    // overwrite the stored setting. The credit and the room lock below are handled the same way.
    if (FNotPublic->isVisibleTo(this))
        fehlzeit->SetNotPublic(FNotPublic->isChecked());
    if (auto* rf = dynamic_cast<TZETRaumfehlzeit*>(fehlzeit)) {
        if (FNichtVerfuegbar->isVisibleTo(this))
            rf->SetNichtVerfuegbar(FNichtVerfuegbar->isChecked());
        rf->SetRaum(static_cast<TZETRaum*>(objekt));
        rf->SetFehlgrund(dynamic_cast<TZETRaumfehlgrund*>(GetImageComboBoxValue(FFehlgrund)));
        rf->SetNeuerRaum(dynamic_cast<TZETRaum*>(GetImageComboBoxValue(FRaum)));
    } else if (auto* lf = dynamic_cast<TZETLehrerfehlzeit*>(fehlzeit)) {
        lf->SetLehrer(static_cast<TZETLehrer*>(objekt));
        lf->SetFehlgrund(dynamic_cast<TZETLehrerfehlgrund*>(GetImageComboBoxValue(FFehlgrund)));
        lf->SetFehlgrundDetail(dynamic_cast<TZETLehrerfehlgrunddetail*>(GetImageComboBoxValue(FFehlgrundDetail)));
        if (FVerrechnen->isVisibleTo(this)) {
            lf->SetVerrechnung(FVerrechnen->isChecked());
            // With crediting off the stored hours are left as they were.
            if (FVerrechnen->isChecked())
                lf->SetAnrechenStd(float(FAnrechenStd->value()));
        }
    } else if (auto* kf = dynamic_cast<TZETKlassenfehlzeit*>(fehlzeit)) {
        kf->SetKlasse(static_cast<TZETKlasse*>(objekt));
        kf->SetFehlgrund(dynamic_cast<TZETKlassenfehlgrund*>(GetImageComboBoxValue(FFehlgrund)));
    }
    if (dynamic_cast<TZETLehrerfehlzeit*>(fehlzeit))
        EntferneFehlzeitAnrechnungen(fehlzeit);
    // Comes before the new substitutions are generated, so these are built on a plan from which
    // the colliding changes are gone.
    if (FResetKonflikte->isChecked())
        ResetKonflikte(objekt);
    ErzeugeFehlzeitVertretungen(fehlzeit, false, GetOptions()->SplitLessonBlock(), nullptr, nullptr);
    // A teacher or room absence enters the lists here; a class absence is in them since before its
    // dialog and is skipped by the tests.
    if (neu) {
        if (!plan->Fehlzeiten()->Contains(fehlzeit))
            plan->Fehlzeiten()->Add(fehlzeit);
        if (!objekt->Fehlzeiten()->Contains(fehlzeit))
            objekt->Fehlzeiten()->Add(fehlzeit);
    }
    // Sorting waits until the absence and its substitutions are in the lists.
    plan->Aenderungen()->Sort();
    plan->Fehlzeiten()->Sort();
    objekt->Fehlzeiten()->Sort();
    // Applies to a dialog opened on an existing absence, whose earlier substitutions may no longer
    // fit the changed span; for a class the derived absences are brought up to date too.
    if (!FNeu) {
        int32_t konflikte = 0;
        BereinigeFehlzeitAenderungen(fehlzeit, konflikte);
        if (dynamic_cast<TZETKlassenfehlzeit*>(fehlzeit))
            AktualisiereAbgeleiteteFehlzeiten(fehlzeit);
    }
    FDataChanged = false;
    const bool hinzu = neu;
    FMessage->setText(platform::ResStr(art == TArt::faLehrer ? (hinzu ? SFZLehrerHinzu : SFZLehrerGeaendert)
                                       : art == TArt::faRaum ? (hinzu ? SFZRaumHinzu : SFZRaumGeaendert)
                                                             : (hinzu ? SFZKlasseHinzu : SFZKlasseGeaendert)));
    FMessage->setStyleSheet(FZPanelStyle(138, 251, 125, 124, 251, 111, QStringLiteral("rgb(0,128,0)")));
    FFehlzeit = nullptr;
    FJustPosted = true;
    // Calls UpdateControls and not DataChange, which would replace the success message and mark
    // the data as changed again.
    UpdateControls();
    ShellUpdateContent(nullptr);
    return true;
}

// The dialog stays open whatever the result; on failure the entries remain for correction.
void TFehlzeitDialog::btnPostClick()
{
    Post();
}

// Pending changes are posted first. Without any, FJustPosted tells whether the last Post still
// stands. Both dates must be valid in either case.
bool TFehlzeitDialog::CloseWithOk()
{
    const bool posted = FDataChanged ? Post() : FJustPosted;
    return (posted || FNeu) && FDateStart->date().isValid() && FDateFinish->date().isValid();
}

void TFehlzeitDialog::btnPostExitClick()
{
    if (CloseWithOk())
        SetModalResult(mrOk);
}

// Shows the dialog modally; the span, the objects and the rights must be set before ShowModal, as
// FormShow reads them on the first show. AFehlzeit is written on OK and left untouched on cancel.
bool ExecuteFehlzeitDialog(TZETFehlzeit*& AFehlzeit, TZETStammobjekt* APlanobjekt, TZETTermin* ATermin,
                           bool APlanobjektChange, TZETDateTime AStart, TZETDateTime AFinish)
{
    // The form is given back through FreeForm, the counterpart of CreateForm, on every way out of
    // the function.
    std::unique_ptr<TFehlzeitDialog, void (*)(TFehlzeitDialog*)> dialog(
        TMarletForm::CreateForm<TFehlzeitDialog>(ShellMainWindow()),
        [](TFehlzeitDialog* ADialog) { TMarletForm::FreeForm(ADialog); });
    dialog->FFehlzeit = AFehlzeit;
    dialog->FPlanobjektChange = APlanobjektChange;
    const TZETPlan* plan = GetPlan();
    // A start before the plan's GueltigVon, or a missing plan, discards both ends of the given
    // span and uses today for each.
    if (plan && AStart >= plan->Einstellungen()->GueltigVon()) {
        dialog->FStart = AStart;
        dialog->FFinish = AFinish;
    } else {
        dialog->FStart = platform::Clock::Today();
        dialog->FFinish = platform::Clock::Today();
    }
    dialog->FDefaultPlanobjekt = APlanobjekt;
    dialog->FTermin = ATermin;
    const bool ok = dialog->ShowModal() == mrOk;
    if (ok)
        AFehlzeit = dialog->FFehlzeit;
    return ok;
}
