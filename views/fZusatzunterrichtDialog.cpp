/*
 * Extends the room booking dialog into an editor for an additional lesson with subject, lesson
 * type, course number and credited hours. ExecuteZusatzunterrichtDialog runs SetupLesson, then
 * FormShow, then Execute, and this order matters because the display code reads the lesson, the
 * absence and FSetPublic. The overridden hooks plug into the base dialog: WerteAnzeigen fills the
 * controls, RaumAnbieten filters rooms, Bestaetigbar decides about OK, and Uebernehmen writes the
 * controls back to FTermin. FSetPublic switches the public flag off as a user choice: the box is
 * hidden, its state is ignored in message and colours, and the lesson is published.
 */
#include "views/fZusatzunterrichtDialog.h"

#include "controls/MarletPanels.h"
#include "controls/VclColors.h"
#include "foundation/MarletPropertySaver.h"
#include "foundation/MarletI18n.h"
#include "plan/uPlandaten_Aenderungen.h"
#include "plan/uPlandaten_Fehlzeiten.h"
#include "plan/uPlandaten_Gruppen.h"
#include "plan/uPlandaten_Plan.h"
#include "plan/uPlandaten_Raeume.h"
#include "plan/uPlaneintraege_Bloecke.h"
#include "plan/uPlaneintraege_Kalender.h"
#include "plan/uPlaneintraege_Konflikte.h"
#include "plan/uPlaneintraege_Texte.h"
#include "plan/uSchluessel.h"
#include "views/ViewsShell.h"
#include "views/uDialogUtils.h"
#include "views/uOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>

#include <memory>

namespace fZusatzunterrichtDialog_ {
MARLET_RESOURCESTRING(SZuCaption, "Zusatzunterricht");
MARLET_RESOURCESTRING(SZuNeu, "Neuer Zusatzunterricht");
MARLET_RESOURCESTRING(SZuFach, "Fach");
MARLET_RESOURCESTRING(SZuInfo, "Info");
MARLET_RESOURCESTRING(SZuUnterrichtsart, "Unterrichtsart");
MARLET_RESOURCESTRING(SZuKursNr, "Kurs-Nr.");
MARLET_RESOURCESTRING(SZuAnrechnen, "Anrechnen");
MARLET_RESOURCESTRING(SZuNichtOeffentlich, "Nicht öffentlich");
MARLET_RESOURCESTRING(SZuFehlzeitbezug, "Fehlzeitbezug");
MARLET_RESOURCESTRING(SZuNurFachraeume, "Nur Fachräume");
MARLET_RESOURCESTRING(SZuNurFreie, "Nur freie");
MARLET_RESOURCESTRING(SZuNichtOeffentlichText, "Dieser Termin ist nicht öffentlich.");

// Offers the option's strings while typing into AEdit.
void Suggest(QLineEdit* AEdit, const QStringList& AStrings)
{
    // The edit is the completer's parent. WerteAnzeigen may call this repeatedly, and setCompleter
    // deletes the previous completer when the edit owns it, so they do not pile up.
    auto* completer = new QCompleter(AStrings, AEdit);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    AEdit->setCompleter(completer);
}
} // namespace fZusatzunterrichtDialog_

TZusatzunterrichtDialog::TZusatzunterrichtDialog(QWidget* AOwner) : TRaumbuchungDialog(AOwner)
{
    using namespace fZusatzunterrichtDialog_;
    using platform::ResStr;
    setObjectName(QStringLiteral("ZusatzunterrichtDialog"));
    setWindowTitle(ResStr(SZuCaption));
    SetStorageKey(QStringLiteral("AdditionalEventDialog"));

    FFach = new QComboBox(this);
    FFach->setObjectName(QStringLiteral("edtFach"));
    FUnterrichtsart = new QComboBox(this);
    FUnterrichtsart->setObjectName(QStringLiteral("edtUnterrichtsart"));
    FKursNr = new QSpinBox(this);
    FKursNr->setObjectName(QStringLiteral("edtKursNr"));
    FKursNr->setRange(0, 99);
    // 0 shows as an empty editor.
    FKursNr->setSpecialValueText(QStringLiteral(" "));
    FAnrechnen = new QDoubleSpinBox(this);
    FAnrechnen->setObjectName(QStringLiteral("edtAnrechenStd"));
    FAnrechnen->setDecimals(3);
    FAnrechnen->setRange(-999, 999);
    FNotPublic = new QCheckBox(ResStr(SZuNichtOeffentlich), this);
    FNotPublic->setObjectName(QStringLiteral("NotPublicCheckbox"));
    FFehlzeitLabel = new QLabel(this);
    FFehlzeitLabel->setObjectName(QStringLiteral("FehlzeitLabel"));
    FFehlzeitLabel->setToolTip(ResStr(SZuFehlzeitbezug));
    // The row belongs to the base dialog and is only renamed here. labelForField returns null when
    // the row has no label, and the cast passes that on.
    if (auto* label = qobject_cast<QLabel*>(FForm->labelForField(FInformation)))
        label->setText(ResStr(SZuInfo));
    // Inserting at 0, 1 and 2 pushes the rows of the base dialog down, while addRow puts the
    // remaining fields below them.
    FForm->insertRow(0, ResStr(SZuFach), FFach);
    FForm->insertRow(1, ResStr(SZuUnterrichtsart), FUnterrichtsart);
    FForm->insertRow(2, ResStr(SZuKursNr), FKursNr);
    FForm->addRow(ResStr(SZuAnrechnen), FAnrechnen);
    FForm->addRow(QString(), FNotPublic);
    FForm->addRow(ResStr(SZuFehlzeitbezug), FFehlzeitLabel);

    // Both boxes are children of the page that holds the room list. The first goes in front of the
    // checks already in that layout, the second behind them.
    FNurFachraeume = new QCheckBox(ResStr(SZuNurFachraeume), FRaeume->parentWidget());
    FNurFreieRaeume = new QCheckBox(ResStr(SZuNurFreie), FRaeume->parentWidget());
    FRaumChecks->insertWidget(0, FNurFachraeume);
    FRaumChecks->addWidget(FNurFreieRaeume);
    // RaumAnbieten reads these two boxes, so a toggle has to fill the selection again before the
    // buttons are updated.
    for (QCheckBox* box : { FNurFachraeume, FNurFreieRaeume })
        connect(box, &QCheckBox::toggled, this, [this] {
            FillAuswahl();
            UpdateButtons();
        });
    // Classes, teachers, rooms, students.
    FPages->tabBar()->moveTab(FPages->indexOf(FRaeume->parentWidget()), 2);

    // No record labels and no mail here.
    FErstellt->hide();
    FGeaendert->hide();
    FEmailButton->hide();

    // Lesson type, hours, the public flag and the filters come back the next
    // time; the lesson types are in the box already so that its stored index
    // finds its item.
    if (const TZETPlan* plan = GetPlan())
        FillImageComboBox(FUnterrichtsart, plan->Verzeichnisse()->Unterrichtsarten(), nullptr, true);
    SetStoreComponents(true);
    // Links one Qt property of a control to the form's storage. APath is the property's name and
    // must exist on the control. AKey is the name the value is stored under, so renaming a key
    // loses the value users have saved.
    auto keep = [this](QObject* AControl, const char* APath, const char* AKey) {
        TMarletComponentLink* link = StorageLinks()->Add();
        link->SetComponent(AControl);
        TMarletPropertyLink* property = link->Properties().Add();
        property->Path = QLatin1String(APath);
        property->StoredKey = QLatin1String(AKey);
        property->StoredName = QLatin1String(APath);
    };
    keep(FAnrechnen, "value", "edtAnrechenStd");
    keep(FUnterrichtsart, "currentIndex", "edtUnterrichtsart");
    keep(FNotPublic, "checked", "NotPublicCheckbox");
    keep(FNurKapazitaet, "checked", "NurAusreichendeKapazitaetCheckBox");
    keep(FNurFachlehrer, "checked", "NurFachLehrerCheckBox");
    keep(FNurFachraeume, "checked", "NurFachraeumeCheckBox");
    keep(FNurFreie, "checked", "NurFreieLehrerCheckBox");
    keep(FNurFreieRaeume, "checked", "NurFreieRaeumeCheckBox");
    keep(FNurTeamlehrer, "checked", "NurTeamLehrerCheckBox");
    keep(FNurTeamraeume, "checked", "NurTeamraeumeCheckBox");

    // The keyboard follows the rows: the subject (which OK needs) comes
    // first and has the focus when the dialog opens.
    setTabOrder(FFach, FUnterrichtsart);
    setTabOrder(FUnterrichtsart, FKursNr);
    setTabOrder(FKursNr, FInformation);
    FFach->setFocus();

    // The subject decides both whether OK is allowed (Bestaetigbar) and what the window title
    // says. WerteAnzeigen blocks this signal while it fills the box.
    connect(FFach, &QComboBox::currentIndexChanged, this, [this] {
        UpdateButtons();
        UpdateCaption();
    });
    connect(FNotPublic, &QCheckBox::toggled, this, [this] {
        UpdateMessage();
        UpdatePanelColors();
    });
}

// Setup comes first because the check below reads FTermin. An absence already attached to the
// lesson wins over AFehlzeit, so editing an existing lesson keeps its own reference.
// NeueTeilnehmer and WerteAnzeigen use FFehlzeit and have to run after this.
void TZusatzunterrichtDialog::SetupLesson(TZETAenderung* ATermin, TZETStammobjekt* APlanobjekt,
                                          TZETFehlzeit* AFehlzeit, bool ASetPublic, double AStart, double AFinish)
{
    Setup(ATermin, true, APlanobjekt, AStart, AFinish);
    FFehlzeit = AFehlzeit;
    FSetPublic = ASetPublic;
    if (FTermin && FTermin->Fehlzeit())
        FFehlzeit = FTermin->Fehlzeit();
}

// Requires FTermin to be set. A null FFehlzeit is passed on as it is, so the lesson then stands in
// for no absence.
void TZusatzunterrichtDialog::NeueTeilnehmer(TZETPlan*)
{
    // The current user's teacher is not added to a lesson.
    FTermin->SetFehlzeit(FFehlzeit);
    if (FPlanobjekt)
        AddZusatzunterrichtOriginal(FTermin, FPlanobjekt);
}

void TZusatzunterrichtDialog::WerteAnzeigen()
{
    using namespace fZusatzunterrichtDialog_;
    TZETPlan* plan = GetPlan();
    if (!plan || !FTermin)
        return;
    // Without an absence both the text and its row label are hidden, so no empty row remains in
    // the form.
    FFehlzeitLabel->setText(FFehlzeit ? GetFehlzeitText(FFehlzeit) : QString());
    FFehlzeitLabel->setVisible(FFehlzeit != nullptr);
    if (QWidget* label = FForm->labelForField(FFehlzeitLabel))
        label->setVisible(FFehlzeit != nullptr);
    // A new lesson keeps the lesson type of the last use.
    const int art = FUnterrichtsart->currentIndex();
    FillImageComboBox(FUnterrichtsart, plan->Verzeichnisse()->Unterrichtsarten(), nullptr, true);
    FUnterrichtsart->setCurrentIndex(art < FUnterrichtsart->count() ? art : -1);
    // The teams found for the lesson are handed to the filling of the subject box.
    TMarletDataPtr<TZETTeamsliste> teams(NewDataList<TZETTeamsliste>(nullptr, false));
    GetObjektTeams(FTermin, teams.get());
    // Filling and selecting would otherwise fire currentIndexChanged in between and update buttons
    // and caption from a half-filled box. The caption is therefore refreshed explicitly at the
    // end.
    FFach->blockSignals(true);
    FillImageComboBox(FFach, plan->Faecher(), teams.get(), true);
    // Finds the item by object identity and stops at the first match. A null object skips the
    // loop, and like an object missing from the list it gives index -1, which means no selection.
    auto select = [](QComboBox* ABox, const TMarletDataAbstractObject* AObject) {
        int index = -1;
        for (int i = 0; AObject && i < ABox->count() && index < 0; ++i)
            if (VarToObject(ABox->itemData(i)) == AObject)
                index = i;
        ABox->setCurrentIndex(index);
    };
    select(FFach, FTermin->NeuesFach());
    FFach->blockSignals(false);
    Suggest(FInformation, GetOptions()->StandInInfos());
    Suggest(FBemerkung, GetOptions()->StandInRemarks());
    // The editor starts at 0, which it shows as blank, so a negative course number is displayed as
    // none.
    FKursNr->setValue(std::max(0, int(FTermin->KursNr())));
    // For a new lesson these three controls keep what they hold, including values restored from
    // the last use. An existing lesson overwrites them with its own data.
    if (!Neu()) {
        select(FUnterrichtsart, FTermin->Kursart());
        FAnrechnen->setValue(FTermin->VerrechneteStd());
        FNotPublic->setChecked(FTermin->NotPublic());
    }
    FNotPublic->setVisible(!FSetPublic);
    UpdateCaption();
    UpdateMessage();
    UpdatePanelColors();
}

void TZusatzunterrichtDialog::UpdatePanelColors()
{
    // Yellow with an olive frame for a lesson kept from the public, else the
    // booking's light red.
    const bool nichtOeffentlich = !FSetPublic && FNotPublic->isChecked();
    // A TColor holds blue, green and red from the high to the low byte. So 0x80FFFF has blue 80
    // and full green and red, a light yellow, and 0xC1C1FF has full red, a light red.
    FMessagePanel->Gradient().SetColorBegin(TColor(nichtOeffentlich ? 0x80FFFF : 0xC1C1FF));
    FMessagePanel->Gradient().SetColorEnd(TColor(nichtOeffentlich ? 0x00FFFF : 0xB0B0FF));
    FMessagePanel->SetFrameColor(nichtOeffentlich ? clOlive : clRed);
    FMessagePanel->update();
}

// With the subject Mathematik a new lesson is titled "Mathematik - Neuer Zusatzunterricht".
// Without a subject the title is the kind alone.
void TZusatzunterrichtDialog::UpdateCaption()
{
    using namespace fZusatzunterrichtDialog_;
    const QString art = platform::ResStr(Neu() ? SZuNeu : SZuCaption);
    const QString fach = FFach->currentIndex() >= 0 ? FFach->currentText() : QString();
    setWindowTitle(fach.isEmpty() ? art : fach + QStringLiteral(" - ") + art);
}

// Each checked filter can only reject a room; a room that passes all checked ones is offered, and
// with no box checked every room is.
bool TZusatzunterrichtDialog::RaumAnbieten(const TZETRaum* ARaum, const TZETTeam* ATeam, int32_t AGroesse,
                                           double AVon, double ABis) const
{
    if (FNurFachraeume->isChecked()) {
        // Without a subject no room is a subject room.
        const auto* fach = dynamic_cast<const TZETFach*>(GetImageComboBoxValue(FFach));
        if (!fach || !fach->Raeume() || !fach->Raeume()->Contains(const_cast<TZETRaum*>(ARaum)))
            return false;
    }
    // Without a team there is nothing to compare with, so this filter is skipped.
    if (FNurTeamraeume->isChecked() && ATeam && !IstInTeam(ARaum, ATeam))
        return false;
    if (FNurFreieRaeume->isChecked() && HatZeitkonflikt(ARaum, true, true, FTermin, true, AVon, ABis))
        return false;
    // A room exactly as large as the group still fits: for 28 people, capacity 28 passes and 27 is
    // rejected.
    return !(FNurKapazitaet->isChecked() && ARaum->Kapazitaet() < AGroesse);
}

// The subject alone decides. The base dialog's own condition is not consulted, so whatever it asks
// for does not apply to a lesson.
bool TZusatzunterrichtDialog::Bestaetigbar() const
{
    return GetImageComboBoxValue(FFach) != nullptr;
}

// Keeps the base dialog's warning in front and appends the notice about the public flag, separated
// by one space. With neither, the result is empty. The notice is left out under FSetPublic because
// Uebernehmen clears the flag in that case.
QString TZusatzunterrichtDialog::Warnung(bool AVergangen) const
{
    QStringList parts;
    const QString vergangen = TRaumbuchungDialog::Warnung(AVergangen);
    if (!vergangen.isEmpty())
        parts << vergangen;
    if (!FSetPublic && FNotPublic->isChecked())
        parts << platform::ResStr(fZusatzunterrichtDialog_::SZuNichtOeffentlichText);
    return parts.join(QLatin1Char(' '));
}

// Writes just the fields this dialog adds; the information and remark texts are not handled here.
// An empty lesson type box yields null and clears the type. The subject is set when OK was allowed
// through Bestaetigbar.
void TZusatzunterrichtDialog::Uebernehmen()
{
    FTermin->SetNeuesFach(dynamic_cast<TZETFach*>(GetImageComboBoxValue(FFach)));
    FTermin->SetKursNr(FKursNr->value());
    FTermin->SetKursart(dynamic_cast<TZETUnterrichtsart*>(GetImageComboBoxValue(FUnterrichtsart)));
    FTermin->SetVerrechneteStd(float(FAnrechnen->value()));
    if (!FSetPublic) {
        // The status stays as it is.
        FTermin->SetNotPublic(FNotPublic->isChecked());
    } else {
        // The caller asked for a public lesson, so the status is set to published and the flag is
        // cleared, whatever the hidden box holds.
        FTermin->SetAenderungsstatus(TZETAenderungsStatus::aePublished);
        FTermin->SetNotPublic(false);
    }
}

// ATermin is both input and output. On cancel it keeps the caller's pointer, because it is
// assigned only after Execute succeeds. True also guarantees that the returned lesson is not null.
bool ExecuteZusatzunterrichtDialog(TZETAenderung*& ATermin, TZETStammobjekt* APlanobjekt, TZETFehlzeit* AFehlzeit,
                                   bool ASetPublic, double AStart, double AFinish)
{
    std::unique_ptr<TZusatzunterrichtDialog, void (*)(TZusatzunterrichtDialog*)> dialog(
        TMarletForm::CreateForm<TZusatzunterrichtDialog>(ShellMainWindow()),
        [](TZusatzunterrichtDialog* ADialog) { TMarletForm::FreeForm(ADialog); });
    dialog->SetupLesson(ATermin, APlanobjekt, AFehlzeit, ASetPublic, AStart, AFinish);
    dialog->FormShow();
    if (!dialog->Execute())
        return false;
    ATermin = dialog->Termin();
    return ATermin != nullptr;
}
