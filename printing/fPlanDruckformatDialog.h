#pragma once
// The design windows of the plan print formats (single, overall and
// supervision plans). Each edits one plan report link: every change of a
// control writes all controls into the link. Also the behaviour the list
// windows share with them: the change handlers, the logo, the name
// patterns, the cell paddings and the value lists of the choices.
#include <functional>
#include <vector>

#include "foundation/MarletDataObjects.h"
#include "printing/ReportDesignWindow.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QToolButton;
class QVBoxLayout;
class QWidget;
class TZETDruckformat;
class TZETPlanReportLink;
class TZETPlanTermininhalt;
enum class TAlignment;

// The common part of every print-format design window.
class TDruckformatDesignDialog : public platform::TReportLinkDesignWindow
{
public:
    TDruckformatDesignDialog(TMarletDxReportLink* ALink, QWidget* AParent);

    // Writes every control into the link.
    virtual void StoreControls() = 0;

    // The change handlers: nothing while the control-update lock is held,
    // else all controls go into the link and Modified is set.
    void EditChange();
    void ColorChange();
    void CheckBoxClick();
    void NameHeaderEditButtonClick();
    void NameCellEditButtonClick();
    void SelectLogoButtonClick();

    QCheckBox* PrintLogoCheckBox = nullptr;
    QLineEdit* LogoTextEdit = nullptr;
    QPushButton* SelectLogoButton = nullptr;
    QComboBox* LogoAlignComboBox = nullptr;
    QLabel* NameLabel = nullptr;
    QLineEdit* NameHeaderEdit = nullptr;
    QPushButton* NameHeaderButton = nullptr;
    QLabel* NameCellLabel = nullptr;
    QLineEdit* NameCellEdit = nullptr;
    QPushButton* NameCellButton = nullptr;
    QSpinBox* edtLeftPadding = nullptr;
    QSpinBox* edtRightPadding = nullptr;
    QSpinBox* edtTopPadding = nullptr;
    QSpinBox* edtBottomPadding = nullptr;

    // The file chosen in the logo's file dialog; tests set it in place of
    // the dialog (an empty result is a cancelled dialog).
    std::function<QString()> OnSelectLogoFile;

protected:
    // Controls wired to the handlers.
    QCheckBox* NewCheckBox(const QString& ACaption, QWidget* AParent);
    QSpinBox* NewSpinEdit(int AMin, int AMax, QWidget* AParent);
    QComboBox* NewComboBox(const QStringList& AItems, QWidget* AParent);
    QLineEdit* NewLineEdit(QWidget* AParent);
    platform::TReportColorComboBox* NewColorComboBox(QWidget* AParent);
    // The logo group, the name-pattern group and the padding group.
    QGroupBox* BuildLogoGroup(QWidget* AParent);
    QGroupBox* BuildNamePatternGroup(QWidget* AParent, bool AWithCell);
    QGroupBox* BuildPaddingGroup(QWidget* AParent);
    // The heading layout, the extra information, the page break (its text
    // given), the name patterns and the logo, one below the other.
    void AddHeadingRows(QWidget* APage, QVBoxLayout* ALayout, QLabel*& ALayoutLabel, QComboBox*& ALayoutComboBox,
                        QCheckBox*& AZusatzinfos, const QString& ASeitenumbruch);
    // A read-only font row: "Schriftart..." with its tag and the edit.
    platform::TReportFontEdit* AddFontRow(QGridLayout* AGrid, int ARow, const QString& ACaption, int ATag);
    virtual void SchriftartButtonClick(int ATag);
    // The font of a tag (null: the window has no such font) and its setter.
    virtual const platform::TFont* FontOfTag(int ATag) const = 0;
    virtual void SetFontOfTag(int ATag, const platform::TFont& AFont) = 0;
    std::vector<std::pair<int, platform::TReportFontEdit*>> FFontEdits;
    void LoadFontEdits();

    // Logo, paddings and the page-break switch of the link base.
    void LoadLinkBase();
    void StoreLinkBase();
    QCheckBox* FSeitenumbruch = nullptr;
};

// The value lists of the choices.
namespace druckformat_dialog {
// "Linksbündig", "Rechtsbündig", "Zentriert": the alignment ordinals.
QStringList PlanAlignments();
// "Montag" … "Samstag", "Sonntag".
QStringList Weekdays();
int WeekdayIndex(int ADayOfWeek);
int WeekdayOfIndex(int AIndex);
// Fills a format choice with the formats of a class from the storage, in
// storage order, none selected.
void FillFormatComboBox(QComboBox* AComboBox, TMarletDataClass AClass);
// The selected format of such a choice (null when none is selected).
TZETDruckformat* SelectedFormat(const QComboBox* AComboBox);
void SelectFormat(QComboBox* AComboBox, const void* AFormat);
} // namespace druckformat_dialog

class TPlanDruckformatDialog : public TDruckformatDesignDialog
{
public:
    explicit TPlanDruckformatDialog(TMarletDxReportLink* ALink, QWidget* AParent = nullptr);

    // The edited link; a link that is no plan link raises the invalid-cast error.
    TZETPlanReportLink* ReportLink() const;

    void UpdateControlStates() override;
    void StoreControls() override;
    void SchriftstilButtonClick();

    QWidget* StundenplanPage = nullptr;
    QWidget* TerminePage = nullptr;
    QWidget* SchriftartenPage = nullptr;
    QWidget* SeitePage = nullptr;
    QWidget* WeitereListenPage = nullptr;

    // "Stundenplan"
    QWidget* GesamtplanFormatPanel = nullptr;
    QComboBox* GesamtplanFormatComboBox = nullptr;
    QComboBox* TagVonComboBox = nullptr;
    QComboBox* TagBisComboBox = nullptr;
    platform::TReportColorComboBox* TagHintergrundfarbeComboBox = nullptr;
    QComboBox* TagAusrichtungComboBox = nullptr;
    QComboBox* TagFormatComboBox = nullptr;
    QComboBox* PositionFormatComboBox = nullptr;
    QComboBox* PositionAusrichtungComboBox = nullptr;
    platform::TReportColorComboBox* PositionHintergrundfarbeComboBox = nullptr;
    QSpinBox* PositionVonEdit = nullptr;
    QSpinBox* PositionBisMinEdit = nullptr;
    QSpinBox* PositionBisMaxEdit = nullptr;
    QCheckBox* TrennlinienCheckBox = nullptr;
    QGroupBox* TrennlinienGroupBox = nullptr;
    QCheckBox* TagestrennlinieCheckBox = nullptr;
    platform::TReportColorComboBox* TagtrennliniefarbeComboBox = nullptr;

    // "Termine": a row per content line.
    struct TInhaltZeile
    {
        QCheckBox* CheckBox = nullptr;
        QComboBox* FormatComboBox = nullptr; // Klasse, Raum and Fach only
        QSpinBox* ZeileEdit = nullptr;
        QComboBox* AusrichtungComboBox = nullptr;
        QToolButton* FettButton = nullptr;
        QToolButton* KursivButton = nullptr;
        QToolButton* UnterstrichenButton = nullptr;
        platform::TReportColorComboBox* FarbeComboBox = nullptr;
    };
    enum TZeile { Klasse, Lehrer, Raum, Fach, Block, Veranstaltung, Woche, Periode, Zeit, Titel, Bemerkung, Befristung,
                  ZeilenAnzahl };
    TInhaltZeile Zeilen[ZeilenAnzahl];
    platform::TReportColorComboBox* TerminfarbeComboBox = nullptr;
    platform::TReportColorComboBox* KeinTerminFarbeComboBox = nullptr;
    platform::TReportColorComboBox* SperrungenFarbeComboBox = nullptr;
    QCheckBox* FarbeAusPlanCheckBox = nullptr;
    QCheckBox* SperrungenCheckBox = nullptr;
    QCheckBox* BlockungenZusammenfassenCheckBox = nullptr;
    QCheckBox* KeineSchatteneintraegeCheckBox = nullptr;
    QCheckBox* ZeitBeiBedarfCheckBox = nullptr;
    QCheckBox* FixeBreiteCheckBox = nullptr;
    QComboBox* ZeitgleicheComboBox = nullptr;
    QSpinBox* SpaltenbreiteEdit = nullptr;
    QSpinBox* ZeilenhoeheEdit = nullptr;
    QCheckBox* LineWrapCheckBox = nullptr;

    // "Schriftarten"
    QGridLayout* SchriftartenGrid = nullptr;
    QSpinBox* edtCellLinePadding = nullptr;

    // "Seite"
    QLabel* UeberschriftLayoutLabel = nullptr;
    QComboBox* UeberschriftLayoutComboBox = nullptr;
    QCheckBox* ZusatzinfosCheckBox = nullptr;
    QCheckBox* SeitenumbruchCheckBox = nullptr;

    // "Weitere Listen"
    QCheckBox* VeranstaltungslisteCheckBox = nullptr;
    QLabel* VeranstaltungslisteLabel = nullptr;
    QComboBox* VeranstaltungslisteComboBox = nullptr;
    QCheckBox* VeranstaltungslisteAufNeuerSeiteCheckBox = nullptr;
    QCheckBox* LegendeCheckBox = nullptr;
    QCheckBox* LegendeNextPageCheckBox = nullptr;
    QGridLayout* WeitereListenGrid = nullptr;

protected:
    void LoadControls() override;
    const platform::TFont* FontOfTag(int ATag) const override;
    void SetFontOfTag(int ATag, const platform::TFont& AFont) override;
    // The content line of a row of "Termine".
    TZETPlanTermininhalt* InhaltOfZeile(int AZeile) const;
};

class TKlassenPlanDruckformatDialog : public TPlanDruckformatDialog
{
public:
    explicit TKlassenPlanDruckformatDialog(TMarletDxReportLink* ALink, QWidget* AParent = nullptr);
};
class TRaumPlanDruckformatDialog : public TPlanDruckformatDialog
{
public:
    explicit TRaumPlanDruckformatDialog(TMarletDxReportLink* ALink, QWidget* AParent = nullptr);
};
class TFachPlanDruckformatDialog : public TPlanDruckformatDialog
{
public:
    explicit TFachPlanDruckformatDialog(TMarletDxReportLink* ALink, QWidget* AParent = nullptr);
};
class TAufsichtsPlanDruckformatDialog : public TPlanDruckformatDialog
{
public:
    explicit TAufsichtsPlanDruckformatDialog(TMarletDxReportLink* ALink, QWidget* AParent = nullptr);
};

// The teacher window adds the supervision settings and the time account.
class TLehrerPlanDruckformatDialog : public TPlanDruckformatDialog
{
public:
    explicit TLehrerPlanDruckformatDialog(TMarletDxReportLink* ALink, QWidget* AParent = nullptr);

    void UpdateControlStates() override;
    void StoreControls() override;

    QWidget* AufsichtenPage = nullptr;
    QCheckBox* AufsichtenCheckBox = nullptr;
    QComboBox* AufsichtenAusrichtungComboBox = nullptr;
    platform::TReportColorComboBox* AufsichtenFarbeComboBox = nullptr;
    QCheckBox* LehrerSollIstVergleichCheckBox = nullptr;
    QLabel* LehrerSollIstVergleichLabel = nullptr;
    QComboBox* LehrerSollIstVergleichComboBox = nullptr;
    QCheckBox* LehrerSollIstVergleichAufNeuerSeiteCheckBox = nullptr;

protected:
    void LoadControls() override;
    const platform::TFont* FontOfTag(int ATag) const override;
    void SetFontOfTag(int ATag, const platform::TFont& AFont) override;
};

// Registers the plan and list design windows by their class names.
void RegisterDruckformatDesignWindows();
