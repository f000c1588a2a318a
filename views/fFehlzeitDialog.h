#pragma once
// Creates or changes an absence: a teacher or a class that is absent, or a
// room that is not available. Posting does more than store it: plan logic
// creates the substitutions the absence causes, the teacher's overlapping
// hour accountings go, the changes the new span conflicts with can be
// undone, and for a class the class-absent dialog asks who goes along. The
// dialog can post several times before it closes ("Übernehmen").
#include "controls/fAbstractForm.h"
#include "plan/uDateTime.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimeEdit;
class QTreeWidget;
class QWidget;
class TMarletDataList;
class TZETAenderung;
class TZETFehlzeit;
class TZETPlanobjekt;
class TZETStammobjekt;
class TZETTermin;
class TZETVeranstaltung;
class TZETZeitrahmen;

class TFehlzeitDialog : public TAbstractForm
{
    MARLET_FORM_CLASS(TFehlzeitDialog, TAbstractForm)
public:
    explicit TFehlzeitDialog(QWidget* AOwner = nullptr);
    ~TFehlzeitDialog() override;

    enum class TArt : uint8_t { faLehrer, faKlasse, faRaum };

    // Set before the dialog shows (ExecuteFehlzeitDialog does).
    TZETFehlzeit* FFehlzeit = nullptr;
    TZETStammobjekt* FDefaultPlanobjekt = nullptr;
    TZETTermin* FTermin = nullptr;
    TZETVeranstaltung* FKurs = nullptr;
    TZETDateTime FStart = 0;
    TZETDateTime FFinish = 0;
    bool FPlanobjektChange = true;

    bool Neu() const { return FNeu; }
    bool DataChanged() const { return FDataChanged; }
    TArt Art() const;
    TZETPlanobjekt* SelectedObject() const;

    QRadioButton* LehrerFehltRadioButton() const { return FLehrerFehlt; }
    QRadioButton* KlasseFehltRadioButton() const { return FKlasseFehlt; }
    QRadioButton* RaumFehltRadioButton() const { return FRaumFehlt; }
    QWidget* TopPanel() const { return FTopPanel; }
    QLabel* HeaderPanel() const { return FHeader; }
    QLabel* lblMessage() const { return FMessage; }
    QComboBox* cbxName() const { return FName; }
    QCheckBox* cbxNurKurs() const { return FNurKurs; }
    QDateEdit* edtDateStart() const { return FDateStart; }
    QDateEdit* edtDateFinish() const { return FDateFinish; }
    QCheckBox* cbxStartAllDay() const { return FStartAllDay; }
    QCheckBox* cbxFinishAllDay() const { return FFinishAllDay; }
    QTimeEdit* edtWorkTimeStart() const { return FTimeStart; }
    QTimeEdit* edtWorkTimeFinish() const { return FTimeFinish; }
    QComboBox* cbxStartPos() const { return FStartPos; }
    QComboBox* cbxFinishPos() const { return FFinishPos; }
    QComboBox* cbxFehlgrund() const { return FFehlgrund; }
    QComboBox* cbxFehlgrundDetail() const { return FFehlgrundDetail; }
    QLineEdit* edtBemerkung() const { return FBemerkung; }
    QCheckBox* cbxVerrechnen() const { return FVerrechnen; }
    QDoubleSpinBox* edtAnrechenStd() const { return FAnrechenStd; }
    QPushButton* VorbesetzenButton() const { return FVorbesetzen; }
    QComboBox* cbxRaum() const { return FRaum; }
    QCheckBox* cbxNichtVerfuegbar() const { return FNichtVerfuegbar; }
    QCheckBox* cbxAbsenceNotPublic() const { return FNotPublic; }
    QTreeWidget* ResetListView() const { return FResetList; }
    QCheckBox* cbxREsetKonflikts() const { return FResetKonflikte; }
    QPushButton* PostButton() const { return FPostButton; }
    QPushButton* PostExitButton() const { return FPostExitButton; }
    // The changes the conflict list shows (not owned).
    TMarletDataList* Konflikte() const { return FKonflikte; }

    // Fills everything (run when the dialog shows) and the reload after a
    // change of kind.
    void FormShow();
    void UpdateContent();
    void Reload();
    // "Übernehmen": stores the absence; false when nothing was stored.
    bool Post();
    void btnPostClick();
    void btnPostExitClick();
    void VorbesetzenButtonClick();
    // Whether the dialog may close with OK (and posts on the way).
    bool CloseWithOk();

protected:
    void showEvent(QShowEvent* AEvent) override;
    void keyPressEvent(QKeyEvent* AEvent) override;

private:
    void SetArt(TArt AArt);
    void LoadControls();
    void UpdateControls();
    void UpdateMessage();
    void UpdateKonflikte();
    void DataChange();
    void PeriodsToTimes();
    void TimesToPeriods();
    void CreditPreset();
    void CreditDefault();
    bool ReadSpan(bool AMessage);
    void ResetKonflikte(TZETPlanobjekt* AObjekt);
    TZETZeitrahmen* Zeitrahmen() const;
    // Connects AHandler to run as an edit (not while the dialog fills).
    void Edit(const std::function<void()>& AHandler);

    bool FNeu = false;
    bool FDataChanged = false;
    bool FJustPosted = false;
    bool FDoEditChange = true;
    bool FShown = false;
    TMarletDataList* FKonflikte = nullptr;
    TZETZeitrahmen* FZeitrahmen = nullptr;

    QWidget* FTopPanel = nullptr;
    QRadioButton* FLehrerFehlt = nullptr;
    QRadioButton* FKlasseFehlt = nullptr;
    QRadioButton* FRaumFehlt = nullptr;
    QLabel* FHeader = nullptr;
    QLabel* FMessage = nullptr;
    QComboBox* FName = nullptr;
    QCheckBox* FNurKurs = nullptr;
    QDateEdit* FDateStart = nullptr;
    QDateEdit* FDateFinish = nullptr;
    QCheckBox* FStartAllDay = nullptr;
    QCheckBox* FFinishAllDay = nullptr;
    QTimeEdit* FTimeStart = nullptr;
    QTimeEdit* FTimeFinish = nullptr;
    QComboBox* FStartPos = nullptr;
    QComboBox* FFinishPos = nullptr;
    QComboBox* FFehlgrund = nullptr;
    QLabel* FDetailLabel = nullptr;
    QComboBox* FFehlgrundDetail = nullptr;
    QLineEdit* FBemerkung = nullptr;
    QCheckBox* FVerrechnen = nullptr;
    QLabel* FAnrechenStdLabel = nullptr;
    QDoubleSpinBox* FAnrechenStd = nullptr;
    QPushButton* FVorbesetzen = nullptr;
    QLabel* FErsatzraumLabel = nullptr;
    QComboBox* FRaum = nullptr;
    QCheckBox* FNichtVerfuegbar = nullptr;
    QCheckBox* FNotPublic = nullptr;
    QTreeWidget* FResetList = nullptr;
    QCheckBox* FResetKonflikte = nullptr;
    QPushButton* FPostButton = nullptr;
    QPushButton* FPostExitButton = nullptr;
};

// Creates or changes AFehlzeit (nil: a new one) for APlanobjekt, over
// AStart .. AFinish when AStart lies in the plan's validity (else today).
// True exactly when the dialog closed with OK; AFehlzeit is then nil, the
// posts having refreshed the views already.
bool ExecuteFehlzeitDialog(TZETFehlzeit*& AFehlzeit, TZETStammobjekt* APlanobjekt, TZETTermin* ATermin,
                           bool APlanobjektChange, TZETDateTime AStart, TZETDateTime AFinish);
