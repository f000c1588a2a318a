#pragma once
// Creates or edits a room booking: a one-off additional lesson with date,
// start and end, title, message, remark and participants, at least one of
// them a room. A new booking is in the plan's changes from the moment the
// dialog opens and goes again unless the dialog is confirmed; every edit
// reaches the plan object and so its change log.
#include "controls/fAbstractDialog.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimeEdit;
class TMarletPanel;
class QFormLayout;
class QHBoxLayout;
class TZETAenderung;
class TZETPlan;
class TZETRaum;
class TZETTeam;
class TZETStammobjekt;
class TZETZeitrahmen;
class TZETZusatzunterricht;

class TRaumbuchungDialog : public TAbstractDialog
{
    MARLET_FORM_CLASS(TRaumbuchungDialog, TAbstractDialog)
public:
    explicit TRaumbuchungDialog(QWidget* AOwner = nullptr);
    ~TRaumbuchungDialog() override;

    // Before the dialog opens.
    void Setup(TZETAenderung* ATermin, bool AEditable, TZETStammobjekt* APlanobjekt, double AStart, double AFinish);
    // Opens: creates a new booking or shows the given one.
    void FormShow();
    TZETZusatzunterricht* Termin() const { return FTermin; }
    bool Neu() const { return FNeu; }
    // OK: writes span and texts; false when the dialog must stay open.
    bool Confirm();
    // Any close but OK: a new booking goes again.
    void Discard();

    void AddParticipant();
    void ReplaceParticipant();
    void RemoveParticipants();
    void ChooseDuration(int AIndex);
    void UpdateButtons();

    QLineEdit* InformationEdit() const { return FInformation; }
    QPlainTextEdit* MitteilungEdit() const { return FMitteilung; }
    QLineEdit* BemerkungEdit() const { return FBemerkung; }
    QDateEdit* DateEdit() const { return FDate; }
    QTimeEdit* StartTimeEdit() const { return FTimeStart; }
    QTimeEdit* FinishTimeEdit() const { return FTimeFinish; }
    QComboBox* StartPosBox() const { return FStartPos; }
    QComboBox* FinishPosBox() const { return FFinishPos; }
    QComboBox* DauerBox() const { return FDauer; }
    QListWidget* TeilnehmerList() const { return FTeilnehmer; }
    QTabWidget* AuswahlPages() const { return FPages; }
    QListWidget* RaeumeList() const { return FRaeume; }
    QListWidget* KlassenList() const { return FKlassen; }
    QListWidget* LehrerList() const { return FLehrer; }
    QListWidget* SchuelerList() const { return FSchueler; }
    QCheckBox* NurTeamraeume() const { return FNurTeamraeume; }
    QCheckBox* NurKapazitaet() const { return FNurKapazitaet; }
    QCheckBox* NurFachlehrer() const { return FNurFachlehrer; }
    QCheckBox* NurTeamlehrer() const { return FNurTeamlehrer; }
    QCheckBox* NurFreie() const { return FNurFreie; }
    QLabel* MessageLabel() const { return FMessageLabel; }
    QPushButton* OKButton() const { return FOKButton; }
    QPushButton* CancelButton() const { return FCancelButton; }
    QPushButton* AddButton() const { return FAddButton; }
    QPushButton* ReplaceButton() const { return FReplaceButton; }
    QPushButton* RemoveButton() const { return FRemoveButton; }
    // The object of a list item.
    static TZETStammobjekt* ItemObject(const QListWidgetItem* AItem);

protected:
    void keyPressEvent(QKeyEvent* AEvent) override;

    // What a twin of this dialog (the additional lesson) does otherwise.
    // A new booking's first participants.
    virtual void NeueTeilnehmer(TZETPlan* APlan);
    // Fills the twin's own controls at the end of opening.
    virtual void WerteAnzeigen() {}
    // Whether a room goes into the selection list.
    virtual bool RaumAnbieten(const TZETRaum* ARaum, const TZETTeam* ATeam, int32_t AGroesse, double AVon,
                              double ABis) const;
    // Whether the booking may be confirmed as it stands.
    virtual bool Bestaetigbar() const;
    // The warning line (AVergangen: the end lies before now).
    virtual QString Warnung(bool AVergangen) const;
    // Writes the rest on OK, after span and texts.
    virtual void Uebernehmen();

    double CurrentStart() const;
    double CurrentFinish() const;
    void FillTeilnehmer();
    void FillAuswahl();
    // Both lists anew after a participant came or went.
    void ParticipantsChanged();
    void UpdateMessage();
    void TimesToPositions();
    void PositionsToTimes();
    void RefreshDauer();
    QListWidget* ActiveList() const;

    TZETZusatzunterricht* FTermin = nullptr;
    TZETStammobjekt* FPlanobjekt = nullptr;
    const TZETZeitrahmen* FZeitrahmen = nullptr;
    double FStart = 0;
    double FFinish = 0;
    bool FEditable = true;
    bool FNeu = false;
    bool FDone = false;
    int FUpdating = 0;
    int FAktuelleDauer = 0;
    int32_t FLogMark = -1;
    bool FWarGeaendert = false;
    int64_t FDateiVersion = 0;
    int64_t FListenVersion = 0;
    double FGeaendertAm = 0;

    QFormLayout* FForm = nullptr;
    QHBoxLayout* FRaumChecks = nullptr;
    QPushButton* FEmailButton = nullptr;
    TMarletPanel* FMessagePanel = nullptr;
    QLabel* FMessageLabel = nullptr;
    QLineEdit* FInformation = nullptr;
    QPlainTextEdit* FMitteilung = nullptr;
    QLineEdit* FBemerkung = nullptr;
    QDateEdit* FDate = nullptr;
    QTimeEdit* FTimeStart = nullptr;
    QTimeEdit* FTimeFinish = nullptr;
    QComboBox* FStartPos = nullptr;
    QComboBox* FFinishPos = nullptr;
    QComboBox* FDauer = nullptr;
    QListWidget* FTeilnehmer = nullptr;
    QPushButton* FAddButton = nullptr;
    QPushButton* FReplaceButton = nullptr;
    QPushButton* FRemoveButton = nullptr;
    QWidget* FAuswahlGroup = nullptr;
    QTabWidget* FPages = nullptr;
    QListWidget* FRaeume = nullptr;
    QListWidget* FKlassen = nullptr;
    QListWidget* FLehrer = nullptr;
    QListWidget* FSchueler = nullptr;
    QCheckBox* FNurTeamraeume = nullptr;
    QCheckBox* FNurKapazitaet = nullptr;
    QCheckBox* FNurFachlehrer = nullptr;
    QCheckBox* FNurTeamlehrer = nullptr;
    QCheckBox* FNurFreie = nullptr;
    QLabel* FErstellt = nullptr;
    QLabel* FGeaendert = nullptr;
    QWidget* FButtonPanel = nullptr;
    QPushButton* FOKButton = nullptr;
    QPushButton* FCancelButton = nullptr;
};

// Runs the dialog; on OK true and the booking in ATermin.
bool ExecuteRaumbuchungDialog(TZETAenderung*& ATermin, bool AEditable, TZETStammobjekt* APlanobjekt, double AStart,
                              double AFinish);
