#pragma once
// The plan properties: where the open plan comes from, its owner and
// author, how many objects of each kind it holds and its remark; opened for
// editing (from the options) it also edits the plan settings: planning and
// validity period, week days, statistics, timetable display, appointment
// styles, labels, publishing and course settings.
#include "controls/fAbstractForm.h"
#include "plan/uPlandaten_Basis.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTabBar;
class QTableWidget;
class QTextBrowser;
class QToolButton;
class QTreeWidget;
class TMarletListView;
class TZETPlan;

// One row of the lists on "Allgemein" and "Daten": its group, caption and
// value (empty caption for the owner's name lines).
struct TEigenschaftZeile
{
    QString Gruppe;
    QString Caption;
    QString Wert;
};

// The rows of "Allgemein" for the plan: its source (server or file), the
// product version, the owner and the author; rows with an empty value are
// left out.
std::vector<TEigenschaftZeile> GetAllgemeinZeilen(const TZETPlan* APlan);
// The rows of "Daten": the counts of the plan's lists, those with old items
// (ending before the validity start) as "12 Änderungen  (3 alte)"; rows with
// a count of 0 are left out.
std::vector<TEigenschaftZeile> GetDatenZeilen(const TZETPlan* APlan);
// "1.234 Klassen", with "  (12 alte)" when old items are counted.
QString CountItemText(int32_t ACount, const QString& AName, int32_t AOld = 0);

// The dialog's pages, in order.
enum class TEigenschaftenSeite {
    esAllgemein,
    esDaten,
    esBemerkung,
    esZeitraum,
    esStatistik,
    esStundenplan,
    esTermine,
    esBezeichnungen,
    esDatenschutz,
    esKursplan
};

class TEigenschaftenDialog : public TAbstractForm
{
    MARLET_FORM_CLASS(TEigenschaftenDialog, TAbstractForm)
public:
    explicit TEigenschaftenDialog(QWidget* AOwner = nullptr);

    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value) { FReadOnly = Value; }
    const QString& PlanGuid() const { return FPlanGuid; }

    // The page shown, and whether its tab is visible.
    void SetActivePage(TEigenschaftenSeite APage);
    TEigenschaftenSeite ActivePage() const;
    bool PageTabVisible(TEigenschaftenSeite APage) const;

    // Fills every page from the open plan (done on show).
    void FormShow();
    // The checks and the writing of OK; false keeps the dialog open.
    bool FormCloseQuery();

    // The week list and its summary.
    void UpdateWeekList();
    void UpdateWeekSummary();
    void ResetBezeichnungen();
    void CopyGUID();

    QTreeWidget* AllgemeinList() const { return FAllgemeinList; }
    QTreeWidget* DatenList() const { return FDatenList; }
    QTextBrowser* Kommentar() const { return FKommentar; }
    QCheckBox* ZeigeBemerkungBox() const { return FZeigeBemerkung; }
    QDateEdit* PlanungVon() const { return FPlanungVon; }
    QDateEdit* PlanungBis() const { return FPlanungBis; }
    QDateEdit* GueltigVon() const { return FGueltigVon; }
    QDateEdit* GueltigBis() const { return FGueltigBis; }
    QLabel* ZeitraumLabel() const { return FZeitraumLabel; }
    TMarletListView* WochenList() const { return FWochenList; }
    QLabel* WochenSummary() const { return FWochenSummary; }
    QCheckBox* AutoWochenfaktor() const { return FAutoWochenfaktor; }
    QDoubleSpinBox* WochenAnzahl() const { return FWochenAnzahl; }
    QComboBox* StatistikArtBox() const { return FStatistikArt; }
    QTableWidget* BezeichnungenGrid() const { return FBezeichnungen; }
    QLineEdit* GuidBox() const { return FGuidBox; }
    QPushButton* OKButton() const { return FOKButton; }
    QPushButton* CancelButton() const { return FCancelButton; }
    QPushButton* BesitzerButton() const { return FBesitzerButton; }
    // The control that edits a setting, by the setting's name ("Stundenplantitel",
    // "PublishDaysScope" ...): for tests and the keyboard.
    QWidget* Control(const QString& AProperty) const;

protected:
    void showEvent(QShowEvent* AEvent) override;

private:
    struct TInhaltRow
    {
        QComboBox* Farbe = nullptr;
        std::array<QToolButton*, 3> Stil{};
    };

    QWidget* BuildAllgemein();
    QWidget* BuildDaten();
    QWidget* BuildBemerkung();
    QWidget* BuildZeitraum();
    QWidget* BuildStatistik();
    QWidget* BuildStundenplan();
    QWidget* BuildTermine();
    QWidget* BuildBezeichnungen();
    QWidget* BuildDatenschutz();
    QWidget* BuildKursplan();
    void FillSettings();
    void WriteSettings();
    void FillWeekListFor(TZETWeeks AWochen);
    TZETWeeks TickedWeeks() const;
    void Register(const QString& AProperty, QWidget* AControl);

    bool FReadOnly = false;
    QString FPlanGuid;
    bool FFilling = false;

    QTabBar* FTabs;
    QStackedWidget* FPages;
    QTreeWidget* FAllgemeinList;
    QTreeWidget* FDatenList;
    QWidget* FBottomPanel;
    QLineEdit* FGuidBox;
    QPushButton* FCopyGuidButton;
    QPushButton* FBesitzerButton;
    QTextBrowser* FKommentar;
    QCheckBox* FZeigeBemerkung;
    QDateEdit* FPlanungVon;
    QDateEdit* FPlanungBis;
    QLineEdit* FStundenplantitel;
    QDateEdit* FGueltigVon;
    QDateEdit* FGueltigBis;
    QSpinBox* FVariante;
    QSpinBox* FAbschnitt;
    QComboBox* FWochenstart;
    QComboBox* FWochenende;
    QLabel* FZeitraumLabel;
    QDoubleSpinBox* FMinuten;
    QSpinBox* FNachkommastellen;
    QCheckBox* FStandardDauer;
    TMarletListView* FWochenList;
    QLabel* FWochenSummary;
    QComboBox* FStatistikArt;
    QCheckBox* FWertFaktoren;
    QDoubleSpinBox* FWochenAnzahl;
    QCheckBox* FAutoWochenfaktor;
    std::array<QRadioButton*, 3> FStdAnzeige{};
    QComboBox* FTerminfarbe;
    QComboBox* FTerminfarbverlauf;
    QCheckBox* FZeigeAufsichten;
    QCheckBox* FShowAlwaysTime;
    QCheckBox* FLineWrap;
    QCheckBox* FNullWocheEinmalige;
    QLineEdit* FZeigeWochen;
    QLineEdit* FWochenPrefix;
    QCheckBox* FZeigeLehrersymbole;
    std::vector<TInhaltRow> FInhalte;
    QTableWidget* FBezeichnungen;
    QCheckBox* FAenderungenFreigeben;
    QSpinBox* FPublishDays;
    QCheckBox* FNoMessage;
    QComboBox* FFehlgruende;
    QCheckBox* FFehlgrundInCaption;
    QCheckBox* FTeacherPrivacy;
    QComboBox* FStandardArt;
    QComboBox* FLKArt1;
    QComboBox* FLKArt2;
    QCheckBox* FUpperCase;
    QCheckBox* FLowerCase;
    std::array<QSpinBox*, 4> FTeilnehmer{};
    QPushButton* FOKButton;
    QPushButton* FCancelButton;
    std::vector<std::pair<QString, QWidget*>> FControls;
};

// Opens the dialog on the page of the number (1 "Zeitraum", 2 "Statistik",
// 3 "Kursplan", 4 "Stundenplan", 5 "Termine", else "Allgemein"); true when
// it was closed with OK.
bool ShowEigenschaftenDialog(int APage, bool AReadOnly);
