#pragma once
// The task editor: topic, dates, duration, progress, priority, category,
// calendar, visibility, description and participants of one task. Changes
// go straight into the plan; ExecuteAufgabenDialog keeps a copy of the plan
// (and of the additional calendar holding the task) and puts it back when
// the dialog is not confirmed.
#include "controls/fAbstractDialog.h"

#include <QDate>
#include <QDateEdit>

#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QSplitter;
class QStackedWidget;
class QStatusBar;
class QTabWidget;
class QTableView;
class QTextEdit;
class TMarletMsgBox;
class TMarletRibbon;
class TTeilnehmerDataSource;
class TZETAufgabe;
class TZETDataObject;

// A date edit that may be empty: Delete clears it, and an empty edit shows
// no text. Empty is the edit's lowest date.
class TAufgabeDateEdit : public QDateEdit
{
public:
    explicit TAufgabeDateEdit(QWidget* AParent = nullptr);
    bool IsEmpty() const;
    void Clear();
    // The date as a day number (whole days since 30 December 1899), 0 when
    // empty; SetDay(0) empties the edit.
    double Day() const;
    void SetDay(double ADay);

protected:
    void keyPressEvent(QKeyEvent* AnEvent) override;
};

class TAufgabenDialog : public TAbstractDialog
{
    MARLET_FORM_CLASS(TAufgabenDialog, TAbstractDialog)
public:
    // The pages.
    static constexpr int TerminPage = 0;
    static constexpr int PlanungPage = 1;
    // The selection pages of the planning page, in their order.
    static constexpr int LehrerAuswahl = 0;
    static constexpr int SchuelerAuswahl = 1;
    static constexpr int RaeumeAuswahl = 2;
    static constexpr int RessourcenAuswahl = 3;

    explicit TAufgabenDialog(QWidget* AOwner = nullptr);
    ~TAufgabenDialog() override;

    // What ExecuteAufgabenDialog hands in: the task (nil asks for a new one),
    // the dates passed and whether it is all-day.
    void SetTermin(TZETAufgabe* AAufgabe, double AStart, double AFinish, bool AAllDay);
    TZETAufgabe* Termin() const { return FTermin; }
    // The dialog created the task.
    bool Neu() const { return FNeu; }
    // The task was deleted ("Aufgabe löschen"); Termin is nil then.
    bool Geloescht() const { return FGeloescht; }

    // The controls, for the views that open the dialog and for tests.
    QLabel* lblMEssage() const { return FMessageLabel; }
    QFrame* pnlMEssage() const { return FMessagePanel; }
    QStackedWidget* Pages() const { return FPages; }
    TAufgabeDateEdit* edtDateStart() const { return FDateStart; }
    TAufgabeDateEdit* edtDateFinish() const { return FDateFinish; }
    QComboBox* cbxDauer() const { return FDauer; }
    QComboBox* edtErfuellt() const { return FErfuellt; }
    QLineEdit* edtTitel() const { return FTitel; }
    QComboBox* edtKategorie() const { return FKategorie; }
    QComboBox* edtKalender() const { return FKalender; }
    QSpinBox* edtPrioritaet() const { return FPrioritaet; }
    QTextEdit* edtNotizen() const { return FNotizen; }
    QComboBox* edtVisible() const { return FVisible; }
    QListWidget* TeilnehmerListView() const { return FTeilnehmerListView; }
    QPushButton* TeilnehmerButton() const { return FTeilnehmerButton; }
    QTableView* TeilnehmerGridView() const { return FTeilnehmerGrid; }
    TTeilnehmerDataSource* TeilnehmerDataSource() const { return FTeilnehmerDataSource.get(); }
    QPushButton* NeueZeileButton() const { return FNeueZeile; }
    QPushButton* ZeileLoeschenButton() const { return FZeileLoeschen; }
    QPushButton* TeilnehmerHinzufuegenButton() const { return FHinzufuegen; }
    QPushButton* AuswahlButton() const { return FAuswahlButton; }
    QTabWidget* AuswahlPages() const { return FAuswahlPages; }
    QListWidget* AuswahlList(int APage) const;
    TMarletRibbon* Ribbon() const { return FRibbon; }
    QAction* SpeichernAction() const { return FSpeichern; }
    QAction* EmailAction() const { return FEmail; }
    QAction* LoeschenAction() const { return FLoeschen; }
    QAction* AufgabeAction() const { return FAufgabeView; }
    QAction* PlanungAction() const { return FPlanungView; }
    QAction* WiederholungAction() const { return FWiederholung; }
    QStatusBar* StatusBar() const { return FStatusBar; }
    TMarletMsgBox* LoeschenMsgBox() const { return FLoeschenMsgBox.get(); }

    // Page switching (the "Anzeigen" toggles and the button "Teilnehmer").
    void ShowPage(int APage);
    // The overdue message, judged by the task's stored end.
    void UpdateMessage();
    void UpdateAufgabeControls();
    // Adds the focused object of the active selection list as participant.
    void TeilnehmerHinzufuegen();
    void NeueZeile();
    void ZeileLoeschen();
    // "Aufgabe löschen": after the question the task goes and the dialog
    // closes with OK.
    void AufgabeLoeschen();
    // "E-Mail schreiben".
    void EmailSchreiben();
    // "Speichern & schließen".
    void SpeichernUndSchliessen();

    // The rights check ("Tesmar.EditCalendarTasks" at level 2 for saving
    // and deleting); the signed-in user's rights unless a test puts another
    // in.
    std::function<bool(const QString& APolicy, int32_t ALevel)> HasRight;
    // Hands the task to the mail program; MailKalendereintrag by default.
    std::function<void(const TZETAufgabe* AAufgabe)> OnMail;

protected:
    void LoadControls() override;
    void SaveControls() override;
    void UpdateControls() override;

private:
    bool MayEdit() const;
    void FillTeilnehmerListView();
    void FillAuswahlLists();
    void SortTeilnehmer();
    TZETDataObject* FocusedAuswahlObject() const;
    void SetAuswahlOpen(bool AOpen);

    TZETAufgabe* FTermin = nullptr;
    bool FNeu = false;
    bool FGeloescht = false;
    double FStart = 0;
    double FFinish = 0;
    bool FAllDay = false;
    int32_t FAktuelleDauer = 0;
    bool FUeberfaellig = false;

    TMarletRibbon* FRibbon;
    QAction* FSpeichern;
    QAction* FEmail;
    QAction* FLoeschen;
    QAction* FAufgabeView;
    QAction* FPlanungView;
    QAction* FWiederholung;
    QFrame* FMessagePanel;
    QLabel* FMessageLabel;
    QStackedWidget* FPages;
    TAufgabeDateEdit* FDateStart;
    TAufgabeDateEdit* FDateFinish;
    QComboBox* FDauer;
    QComboBox* FErfuellt;
    QLineEdit* FTitel;
    QComboBox* FKategorie;
    QComboBox* FKalender;
    QSpinBox* FPrioritaet;
    QTextEdit* FNotizen;
    QComboBox* FVisible;
    QListWidget* FTeilnehmerListView;
    QPushButton* FTeilnehmerButton;
    QTableView* FTeilnehmerGrid;
    QPushButton* FNeueZeile;
    QPushButton* FZeileLoeschen;
    QPushButton* FHinzufuegen;
    QPushButton* FAuswahlButton;
    QSplitter* FSplitter;
    QTabWidget* FAuswahlPages;
    QListWidget* FAuswahlLists[4];
    QStatusBar* FStatusBar;
    std::unique_ptr<TTeilnehmerDataSource> FTeilnehmerDataSource;
    std::unique_ptr<TMarletMsgBox> FLoeschenMsgBox;
};

// Creates (AAufgabe nil) or edits a task. ANeu gets the task the dialog
// created, nil otherwise. True on OK; otherwise the plan (and the task's
// additional calendar) are put back as they were before, which frees a task
// the dialog created, and the views are told to refresh.
bool ExecuteAufgabenDialog(TZETAufgabe* AAufgabe, TZETAufgabe*& ANeu, bool AAllDay, double AStart, double AFinish);
