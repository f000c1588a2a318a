#pragma once
// The editor of one calendar entry of the plan calendar or of an additional
// calendar: title, times and fields on the page "Termin", the participants
// on the page "Planung" (chosen from the plan's teachers, classes, students,
// rooms, resources and lessons), the absences of the participants who have
// lessons at that time, the previous or next time at which all participants
// are free, the plan changes that collide with a lesson-free entry, and a
// mail to the participants. Every change is made on the plan objects
// directly; the plan backup taken around the dialog undoes them on Cancel.
#include "controls/fAbstractForm.h"
#include "plan/uDateTime.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <utility>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QSpinBox;
class QSplitter;
class QStackedWidget;
class QTabWidget;
class QTableView;
class QTextEdit;
class QTimeEdit;
class QToolButton;
class QTreeWidget;
class TMarletMsgBox;
class TTeilnehmerDataSource;
class TZETAenderung;
class TZETDataObject;
class TZETKalendereintrag;

class TKalendereintragDialog : public TAbstractForm
{
    MARLET_FORM_CLASS(TKalendereintragDialog, TAbstractForm)
public:
    explicit TKalendereintragDialog(QWidget* AOwner = nullptr);
    ~TKalendereintragDialog() override;

    // The pages of the selection lists, in their order.
    enum TAuswahlSeite { asLehrer = 0, asKlassen, asSchueler, asRaeume, asRessourcen, asKurse };
    // The state of an object in a selection list (item data role
    // StateRole): absent in the entry's span, a time conflict, or none.
    static constexpr int StateAbwesend = 8;
    static constexpr int StateKonflikt = 0;
    static constexpr int StateKeiner = -1;
    static constexpr int ObjectRole = 0x0100 + 1;
    static constexpr int StateRole = 0x0100 + 2;

    // Set before the dialog shows (ExecuteKalendereintragDialog does).
    TZETKalendereintrag* FTermin = nullptr;
    TZETDataObject* FPlanobjekt = nullptr;
    TZETDateTime FStart = 0;
    TZETDateTime FEnde = 0;
    bool FAllDay = false;

    bool Neu() const { return FNeu; }
    // Fills the editors and creates a requested new entry (the show step).
    void FormShow();

    // The rights check; the signed-in user's rights unless a caller (a test)
    // puts another in. Entering absences needs the absence right.
    std::function<bool(const QString& APolicy, int32_t ALevel)> HasRight;

    // Page "Termin".
    QDateEdit* edtDateStart() const { return FDateStart; }
    QDateEdit* edtDateFinish() const { return FDateFinish; }
    QTimeEdit* edtTimeStart() const { return FTimeStart; }
    QTimeEdit* edtTimeFinish() const { return FTimeFinish; }
    QCheckBox* cbxAllDay() const { return FAllDayBox; }
    QCheckBox* cbxUnterrichtsfrei() const { return FUnterrichtsfrei; }
    QComboBox* cbxDauer() const { return FDauer; }
    QLineEdit* edtTitel() const { return FTitel; }
    QComboBox* edtKategorie() const { return FKategorie; }
    QComboBox* edtKalender() const { return FKalender; }
    QComboBox* edtVisible() const { return FVisible; }
    QComboBox* edtStatus() const { return FStatus; }
    QComboBox* edtZeitkonto() const { return FZeitkonto; }
    QLineEdit* edtPruefung() const { return FPruefung; }
    QComboBox* edtKlasse() const { return FKlasse; }
    QSpinBox* edtStufe() const { return FStufe; }
    QTextEdit* edtNotizen() const { return FNotizen; }
    QTextEdit* edtAdresse() const { return FAdresse; }
    QTreeWidget* TeilnehmerListView() const { return FTeilnehmerListView; }
    QFrame* pnlMessage() const { return FMessagePanel; }
    QLabel* lblMessage() const { return FMessage; }

    // Page "Planung".
    QTableView* TeilnehmerGridView() const { return FTeilnehmerGrid; }
    TTeilnehmerDataSource* TeilnehmerDataSource() const { return FTeilnehmerDataSource.get(); }
    QTabWidget* AuswahlPageControl() const { return FAuswahlPageControl; }
    QListWidget* AuswahlListe(TAuswahlSeite ASeite) const { return FAuswahlListen[ASeite]; }
    QCheckBox* cbxNurFachlehrer() const { return FNurFachlehrer; }
    QComboBox* edtFach() const { return FFach; }
    QCheckBox* cbxNurTeam() const { return FNurTeam; }
    QComboBox* edtTeam() const { return FTeam; }
    QCheckBox* cbxNurStufe() const { return FNurStufe; }
    QSpinBox* edtStufeVon() const { return FStufeVon; }
    QSpinBox* edtStufeBis() const { return FStufeBis; }
    QCheckBox* cbxNurPrueflinge() const { return FNurPrueflinge; }
    QCheckBox* cbxNurKlassenSchueler() const { return FNurKlassenSchueler; }
    QComboBox* edtKlassenFilter() const { return FKlassenFilter; }

    // The ribbon's commands and the buttons of the planning page.
    QAction* SpeichernCommand() const { return FSpeichern; }
    QAction* EmailCommand() const { return FEmail; }
    QAction* FehlzeitenCommand() const { return FFehlzeiten; }
    QAction* LoeschenCommand() const { return FLoeschen; }
    QAction* KonflikteLoeschenCommand() const { return FKonflikteLoeschen; }
    QAction* TerminPageCommand() const { return FTerminPage; }
    QAction* PlanungPageCommand() const { return FPlanungPage; }
    QAction* VorherigerCommand() const { return FVorheriger; }
    QAction* NaechsterCommand() const { return FNaechster; }
    QPushButton* NeueZeileButton() const { return FNeueZeile; }
    QPushButton* ZeileLoeschenButton() const { return FZeileLoeschen; }
    QPushButton* TeilnehmerHinzufuegenButton() const { return FHinzufuegen; }
    QPushButton* AuswahlAnzeigenButton() const { return FAuswahlAnzeigen; }
    QPushButton* UpButton() const { return FUp; }
    QPushButton* DownButton() const { return FDown; }
    QPushButton* TeilnehmerButton() const { return FTeilnehmerButton; }
    QLabel* StatusPanel(int AIndex) const { return FStatusPanels[AIndex]; }

    TMarletMsgBox* LoeschenMsgBox() const { return FLoeschenMsgBox.get(); }
    TMarletMsgBox* AenderungenMsgBox() const { return FAenderungenMsgBox.get(); }
    TMarletMsgBox* FehlzeitenMsgBox() const { return FFehlzeitenMsgBox.get(); }
    TMarletMsgBox* KeineFehlzeitenMsgBox() const { return FKeineFehlzeitenMsgBox.get(); }

    // The steps the Parts' commands run; public so that callers and tests
    // can run them as the controls do.
    void LoadTermin(const QString& AMessage);
    void SaveTermin();
    void ReadZeitspanne();
    void UpdateDauer();
    // The duration combo's drop-down closed on the chosen item.
    void DauerCloseUp();
    void UpdateMessage(const QString& AMessage);
    void UpdateTerminControls();
    void UpdateTeilnehmerListe();
    void ShowPlanung();
    void ShowTermin();
    void UpdateAuswahl();
    void FillAuswahlListe(TAuswahlSeite ASeite);
    void AddSelectedTeilnehmer();
    void NeueZeile();
    void ZeileLoeschen();
    void MoveTeilnehmer(int ADelta);
    void FehlzeitenEintragen();
    void GeheZuFreiemZeitpunkt(int32_t AStepMinutes);
    void TerminLoeschen();
    void AenderungskonflikteLoeschen();
    void EmailSchreiben();
    void SpeichernUndSchliessen();

    // The plan changes colliding with the lesson-free entry.
    const QList<std::pair<QString, TZETAenderung*>>& KonfliktListe() const { return FKonfliktListe; }
    // Whether the dialog saved the entry's additional calendar file.
    bool ZusatzkalenderGespeichert() const { return FZusatzkalenderGespeichert; }

protected:
    void LoadProperties() override;
    void keyPressEvent(QKeyEvent* AEvent) override;

private:
    void BeginUpdating() { ++FUpdating; }
    void EndUpdating()
    {
        if (FUpdating > 0)
            --FUpdating;
    }
    // The span the four editors hold (whole days for all-day), without a
    // message; false when a bound is missing.
    bool EditorSpan(TZETDateTime& AStart, TZETDateTime& AEnde) const;
    bool SpanValid() const;
    bool IstZusatzkalenderEintrag() const;
    void DateTimeChanged();
    void SelectPage(int AIndex);
    QListWidget* ActiveAuswahlListe() const;
    int32_t AuswahlState(const TZETDataObject* AObjekt) const;
    bool Auswaehlbar(TAuswahlSeite ASeite, TZETDataObject* AObjekt) const;
    void AbsenceFor(TZETDataObject* AObjekt);

    bool FNeu = false;
    int32_t FUpdating = 0;
    int32_t FAktuelleDauer = 0;
    bool FZusatzkalenderGespeichert = false;
    QList<std::pair<QString, TZETAenderung*>> FKonfliktListe;
    // The plan objects that get absences (referencing).
    QList<TZETDataObject*> Liste;
    std::unique_ptr<TTeilnehmerDataSource> FTeilnehmerDataSource;

    QFrame* FMessagePanel;
    QLabel* FMessage;
    QSplitter* FMessageSplitter;
    QStackedWidget* FPages;
    QDateEdit* FDateStart;
    QDateEdit* FDateFinish;
    QTimeEdit* FTimeStart;
    QTimeEdit* FTimeFinish;
    QCheckBox* FAllDayBox;
    QCheckBox* FUnterrichtsfrei;
    QComboBox* FDauer;
    QLineEdit* FTitel;
    QComboBox* FKategorie;
    QComboBox* FKalender;
    QComboBox* FVisible;
    QComboBox* FStatus;
    QComboBox* FZeitkonto;
    QLineEdit* FPruefung;
    QComboBox* FKlasse;
    QSpinBox* FStufe;
    QTextEdit* FNotizen;
    QTextEdit* FAdresse;
    QTreeWidget* FTeilnehmerListView;
    QPushButton* FTeilnehmerButton;

    QSplitter* FPlanungSplitter;
    QTableView* FTeilnehmerGrid;
    QTabWidget* FAuswahlPageControl;
    QListWidget* FAuswahlListen[6];
    QCheckBox* FNurFachlehrer;
    QComboBox* FFach;
    QCheckBox* FNurTeam;
    QComboBox* FTeam;
    QCheckBox* FNurStufe;
    QSpinBox* FStufeVon;
    QSpinBox* FStufeBis;
    QCheckBox* FNurPrueflinge;
    QCheckBox* FNurKlassenSchueler;
    QComboBox* FKlassenFilter;
    QPushButton* FNeueZeile;
    QPushButton* FZeileLoeschen;
    QPushButton* FHinzufuegen;
    QPushButton* FAuswahlAnzeigen;
    QPushButton* FUp;
    QPushButton* FDown;
    QLabel* FStatusPanels[2];

    QAction* FSpeichern;
    QAction* FEmail;
    QAction* FFehlzeiten;
    QAction* FLoeschen;
    QAction* FKonflikteLoeschen;
    QAction* FTerminPage;
    QAction* FPlanungPage;
    QAction* FWiederholung;
    QAction* FVorheriger;
    QAction* FNaechster;
    QToolButton* FKonflikteLoeschenButton = nullptr;

    std::unique_ptr<TMarletMsgBox> FLoeschenMsgBox;
    std::unique_ptr<TMarletMsgBox> FAenderungenMsgBox;
    std::unique_ptr<TMarletMsgBox> FFehlzeitenMsgBox;
    std::unique_ptr<TMarletMsgBox> FKeineFehlzeitenMsgBox;
};

// Creates (ATermin nil) or edits an entry under a plan backup; APlanobjekt
// becomes the first participant of a new entry, which spans AStart .. AEnd
// (whole days with AAllDay). True on OK; ANeu is then the entry the dialog
// created, nil otherwise. On Cancel the backup is rolled back.
bool ExecuteKalendereintragDialog(TZETKalendereintrag* ATermin, TZETDataObject* APlanobjekt, TZETKalendereintrag*& ANeu,
                                  TZETDateTime AStart, TZETDateTime AEnd, bool AAllDay);
// A test (or the calendar screen) may put a presenter of its own in place
// of the modal run: it gets the shown dialog and returns the modal result.
void SetKalendereintragDialogRunner(std::function<int32_t(TKalendereintragDialog* ADialog)> ARunner);
