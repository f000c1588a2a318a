#pragma once
// Sending one message to teachers and students by e-mail over SMTP and by
// SMS through the gateway: the recipient grid, the counting, the
// confirmation, the progress and both sending runs, shared by the
// send-message dialog ("Mitteilung senden", recipients from the object
// handed in or from a filter over the plan) and the emergency dialog.
#include "controls/fAbstractDialog.h"

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QToolButton;
class QVBoxLayout;
class TMarletProgressDialog;
class TMarletSMSBroker;
class TZETDataObject;
class TZETKlasse;
class TZETTeam;
struct TMarletSmtpAccount;

// The part the two message dialogs share.
class TMessageDialogBase : public TAbstractDialog
{
    MARLET_FORM_CLASS(TMessageDialogBase, TAbstractDialog)
public:
    explicit TMessageDialogBase(QWidget* AOwner = nullptr);
    ~TMessageDialogBase() override;

    int32_t ResEmailCount = 0;
    int32_t ResSMSCount = 0;

    struct TCounts
    {
        int32_t Email = 0;
        int32_t SMS = 0;
        int32_t Rows = 0; // rows that get something
    };

    int32_t ReceiverCount() const;
    TZETDataObject* ReceiverObject(int32_t ARow) const;
    bool RowHasEmail(int32_t ARow) const;
    bool RowHasSMS(int32_t ARow) const;
    // Whether a row gets anything under the current check boxes.
    bool RowGetsSomething(int32_t ARow) const;
    TCounts CountReceivers() const;
    int32_t MaxMessageLength() const { return FMaxLength; }

    QTableWidget* SendToGrid() const { return FSendToGrid; }
    QLineEdit* BetreffEdit() const { return FBetreffEdit; }
    QPlainTextEdit* MessageEdit() const { return FMessageEdit; }
    QCheckBox* EmailCheckBox() const { return FEmailCheckBox; }
    QCheckBox* SMSCheckBox() const { return FSMSCheckBox; }
    QLabel* ZeichenUebrigLabel() const { return FLblZeichenUebrig; }
    QPushButton* SendButton() const { return FSendButton; }
    QPushButton* CancelButton() const { return FCancelButton; }
    TMarletProgressDialog* ProgressDialog() const { return FProgressDialog.get(); }

    // The Send button: count, confirm, send; closes with OK when the runs
    // ended without error.
    void SendButtonClick();

    // The product's web address in the footer of every e-mail.
    static void SetProductWebAddress(const QString& AValue);
    static QString FooterLine();

protected:
    // Appends a row for the object (teacher, student, or only the object).
    void AddRow(TZETDataObject* AObject, bool AWithRemark = false);
    void ClearRows();
    // The grid, the subject row (with the extra buttons), the message, the
    // check boxes (with the extra one) and the buttons, below what ALayout
    // already holds.
    void LayoutMessageControls(QVBoxLayout* ALayout, const QList<QWidget*>& ASubjectExtras,
                               QWidget* AOptionExtra);
    virtual void UpdateControls();
    // The grey of rows that get nothing; the send dialog keeps the focused
    // row as it is.
    void PaintRows();
    virtual bool GreyFocusedRow() const { return false; }

    // The two runs; each reports how many it sent.
    int32_t SendSMSMessages(bool AWithRecipientNames);
    // Lines gives the body of a row's object, Subject its subject.
    int32_t SendEmails(bool ANeedLogin, const std::function<QStringList(TZETDataObject*)>& ALines,
                       const std::function<QString(TZETDataObject*)>& ASubject);
    virtual void RunSending(const TCounts& ACounts) { (void)ACounts; }

    // Reads the stored check boxes and the grid's column layout, and writes
    // them back (key of the form, key of the layout).
    void LoadStoredControls(const QString& ALayoutKey);
    void SaveStoredControls(const QString& ALayoutKey);
    void showEvent(QShowEvent* AEvent) override;
    virtual void Activate() { UpdateControls(); }

    QTableWidget* FSendToGrid;
    QLineEdit* FBetreffEdit;
    QPlainTextEdit* FMessageEdit;
    QCheckBox* FEmailCheckBox;
    QCheckBox* FSMSCheckBox;
    QLabel* FLblZeichenUebrig;
    QPushButton* FSendButton;
    QPushButton* FCancelButton;
    std::unique_ptr<TMarletProgressDialog> FProgressDialog;
    int32_t FMaxLength = 159;

private:
    void LimitMessage();
};

class TSendMessageDialog : public TMessageDialogBase
{
    MARLET_FORM_CLASS(TSendMessageDialog, TMessageDialogBase)
public:
    explicit TSendMessageDialog(QWidget* AOwner = nullptr);
    ~TSendMessageDialog() override;

    // The selections and restrictions of the filter.
    enum TAuswahl {
        auLehrer,
        auSchueler,
        auKlassenleiter,
        auKlassenschueler,
        auKlassenlehrer,
        auTeammitglieder,
        auAnwesendeSchueler,
        auAnwesendeLehrer
    };
    enum TDetails { deKeine = -1, deStufe = 0, deTeam = 1, deKlasse = 2 };

    void AddReceiver(TZETDataObject* S);

    QGroupBox* FilterGroupBox() const { return FFilterGroupBox; }
    QComboBox* AuswahlComboBox() const { return FAuswahlComboBox; }
    QComboBox* Details1ComboBox() const { return FDetails1ComboBox; }
    QSpinBox* StufeEdit() const { return FStufeEdit; }
    QComboBox* StammobjektComboBox() const { return FStammobjektComboBox; }
    QToolButton* MessageParamsButton() const { return FMessageParamsButton; }
    QToolButton* ClearButton() const { return FClearButton; }

    // The filter: choose a selection, a restriction, a grade, a team or class
    // (by its code); each refills the grid as a user's choice does.
    void SetAuswahl(int AValue);
    void SetDetails(int AValue);
    void SetStufe(int AValue);
    void SetStammobjekt(const QString& AKuerzel);

    void MessageParamsButtonClick();
    void ClearButtonClick();

    // The name-pattern editor the pattern button opens (the main window
    // installs it); false when cancelled.
    using TNamePatternEditor = std::function<bool(const QString& APattern, QString& AResult)>;
    static void SetNamePatternEditor(TNamePatternEditor AEditor);

protected:
    void UpdateControls() override;
    bool GreyFocusedRow() const override { return false; }
    void RunSending(const TCounts& ACounts) override;
    void Activate() override;
    // The Delete key clears the restriction.
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void FilterChanged();
    void FillStammobjekte();
    void FillReceivers();
    bool MatchesFilter(const TZETDataObject* O) const;
    TZETDataObject* ChosenStammobjekt() const;
    bool InPrintObjects(const TZETDataObject* O) const;
    void AddCandidate(TZETDataObject* O);

    QList<TZETDataObject*> FPrintObjects;
    QGroupBox* FFilterGroupBox;
    QComboBox* FAuswahlComboBox;
    QComboBox* FDetails1ComboBox;
    QSpinBox* FStufeEdit;
    QComboBox* FStammobjektComboBox;
    QToolButton* FMessageParamsButton;
    QToolButton* FClearButton;
    bool FFilling = false;
    bool FActivated = false;
    int FStoredStammobjekt = -1;
};

// Opens the dialog (for AObject alone when given) and, after OK, reports
// what was sent.
void ExecuteSendMessageDialog(TZETDataObject* AObject);

// The accounts of the SMTP and the SMS options (with the installation's
// gateway settings and the SMS message file).
TMarletSmtpAccount SMTPAccountFromOptions();
struct TSMSAccount SMSAccountFromOptions();
